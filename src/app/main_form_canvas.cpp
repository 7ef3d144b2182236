// The edit canvas's direct manipulation: the grab handles and the mover on the selected control, the
// rulers' markers, the keys, and the write-back of what changed into the object's rows.
#include "app/main_form.h"

#include "editor/canvas_rules.h"
#include "editor/control_sizer.h"
#include "editor/custom_ruler.h"
#include "editor/move_control.h"
#include "platform/image.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "render/vi_arrow.h"
#include "widgets/graphic_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStatusBar>

void TForm1::CreateCanvasTools()
{
    FTextSizer = new TControlSizer(this);
    FTextSizer->OnStartSize = [this] {
        if (TGraphicControl *c = TextSizerControl())
            FSizeAtPress = c->BoundsRect();
    };
    FTextSizer->OnEndSize = [this] { TextSizerEndSize(); };
    FTextMover = new TMove(this);
    FTextMover->OnMouseAction = [this](TMove &, int action) { TextMoverMouseAction(action); };
    FBackgroundScrollBox->OnControlMouseMove = [this](TGraphicControl &c, Qt::MouseButton,
                                                      Qt::KeyboardModifiers s, int x, int y) {
        if (&c != FButtonBase)
            ButtonObjectMouseMove(c, s, x, y);
    };
    FBackgroundScrollBox->installEventFilter(this);
}

void TForm1::ButtonObjectMouseMove(TGraphicControl &, Qt::KeyboardModifiers shift, int x, int y)
{
    FTextMover->MouseMove(shift, x, y);
}

void TForm1::TextMoverMouseAction(int action)
{
    TGraphicControl *control = TextMoverControl();
    if (!control)
        return;
    if (action == 1) {
        ShowSelectionOnRulers(control);
    } else if (action == 3) {
        UpdateInspectorFromObjectAdjustment(*control);
        ShowSelectionOnRulers(control);
        FTemplateModified = true;
    }
}

void TForm1::ShowSelectionOnRulers(TGraphicControl *control)
{
    if (control) {
        FHGraphicRuler->SetMarker(0, control->Left(), clRed, 1, 10);
        FHGraphicRuler->SetMarker(1, control->Left() + control->Width(), clRed, 1, 10);
        FVGraphicRuler->SetMarker(0, control->Top(), clRed, 1, 10);
        FVGraphicRuler->SetMarker(1, control->Top() + control->Height(), clRed, 1, 10);
        UpdateSizeStatus(*control);
    }
    FBackgroundScrollBox->setFocus();
}

void TForm1::UpdateInspectorFromObjectAdjustment(TGraphicControl &control)
{
    auto write = [](TPropGridModel *grid, const QString &name, int value) {
        if (TPropGridTextRow *row = grid ? grid->RowByName(name) : nullptr)
            row->SetText(QByteArray::number(value));
    };
    if (&control == FButtonBase) {
        TPropGridModel *base = FButtonBaseInspector->Model();
        write(base, QStringLiteral("Btn_Width"), control.Width());
        write(base, QStringLiteral("Btn_Height"), control.Height());
        FTextSizer->RepositionHandles();
        return;
    }
    TPropGrid *grid = GetActiveObjectInspector();
    TPropGridModel *model = grid ? grid->Model() : nullptr;
    const QString prefix = RowNameFromControlName(control.Name());
    const bool text = dynamic_cast<TEZLabel *>(&control) != nullptr;
    const QString place = text ? QStringLiteral("_Position") : QString();
    write(model, prefix + place + QStringLiteral("_Top"), control.Top());
    write(model, prefix + place + QStringLiteral("_Left"), control.Left());
    if (auto *image = dynamic_cast<TImage *>(&control)) {
        if (TPropGridTextRow *row =
                model ? model->RowByName(prefix + QStringLiteral("_Transparent")) : nullptr)
            row->SetText(image->Transparent() ? "True" : "False");
        return;
    }
    write(model, prefix + place + QStringLiteral("_Width"), control.Width());
    write(model, prefix + place + QStringLiteral("_Height"), control.Height());
}

void TForm1::TextSizerEndSize()
{
    TGraphicControl *control = TextSizerControl();
    if (!control)
        return;
    if (auto *image = dynamic_cast<TImage *>(control)) {
        // An image object always has its picture's size.
        image->SetBounds(image->Left(), image->Top(), image->Picture().Width(), image->Picture().Height());
    } else if (control == FButtonBase) {
        int width = control->Width(), height = control->Height();
        const TPropGridTextRow *style = FButtonBaseInspector->Model()
                                            ? FButtonBaseInspector->Model()->RowByName("Btn_Fill_Style")
                                            : nullptr;
        if (style && style->Text() == "Graphic" &&
            (QApplication::keyboardModifiers() & Qt::ControlModifier)) {
            width = SnappedBaseExtent(width, FButtonBase->Image().Width());
            height = SnappedBaseExtent(height, FButtonBase->Image().Height());
        }
        // The base keeps sizes its rows accept, and its place.
        control->SetBounds(0, 0, AcceptedBaseExtent(width), AcceptedBaseExtent(height));
    } else {
        const TRect r = AtLeastOnePixel(control->BoundsRect());
        control->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    }
    const TRect before = control->BoundsRect();
    FTextSizer->RepositionHandles();
    ShowSelectionOnRulers(control);
    FButtonBase->Invalidate();
    UpdateInspectorFromObjectAdjustment(*control);
    // A resize changes rows: without the flag the change would be lost at exit unasked.
    if (before != FSizeAtPress)
        FTemplateModified = true;
}

bool TForm1::CanvasKeyEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool arrow =
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    if (event->type() == QEvent::KeyPress)
        return arrow; // arrows move objects, never the scroll area
    if (event->isAutoRepeat())
        return arrow;
    FormKeyUp(key, event->modifiers());
    return arrow || key == Qt::Key_Escape || key == Qt::Key_Delete;
}

void TForm1::FormKeyUp(int key, Qt::KeyboardModifiers shift)
{
    TGraphicControl *c = TextSizerControl();
    if (!c)
        return;
    const bool object = IsFrameObject(c);
    if (key == Qt::Key_Escape) {
        if (shift & Qt::ShiftModifier)
            SelectObject(NextVisibleObject(c));
        else if (object)
            SelectObject(PreviousVisibleObject(c));
        return;
    }
    if (key == Qt::Key_Delete) {
        if (object)
            DeleteSelectedObjectPopClick();
        return;
    }
    TCanvasKey k;
    switch (key) {
    case Qt::Key_Up:
        k = TCanvasKey::Up;
        break;
    case Qt::Key_Down:
        k = TCanvasKey::Down;
        break;
    case Qt::Key_Left:
        k = TCanvasKey::Left;
        break;
    case Qt::Key_Right:
        k = TCanvasKey::Right;
        break;
    default:
        return;
    }
    if (object) {
        const TRect r = SteppedBounds(c->BoundsRect(), k, shift & Qt::ControlModifier,
                                      shift & Qt::ShiftModifier, FButtonBase->Width(), FButtonBase->Height());
        c->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    }
    FTextSizer->RepositionHandles();
    UpdateInspectorFromObjectAdjustment(*c);
    ShowSelectionOnRulers(c);
    FTemplateModified = true;
    statusBar()->showMessage(PlaceStatusText(c->BoundsRect()));
}

void TForm1::CenterAll1Click(int tag)
{
    TGraphicControl *c = TextSizerControl();
    if (!c)
        return;
    const TRect r = CenteredBounds(c->BoundsRect(), tag, FButtonBase->Width(), FButtonBase->Height());
    c->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    ShowSelectionOnRulers(c);
    FTextSizer->RepositionHandles();
    UpdateInspectorFromObjectAdjustment(*c);
    FTemplateModified = true;
}
