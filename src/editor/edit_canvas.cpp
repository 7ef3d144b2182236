/*
 * Ties the canvas host to a sizer, which shows handles, and a mover, which drags. Host mouse
 * events select a control, the mover drags it and the sizer resizes it. Each finished change is
 * then written back to property grid rows, the rulers, the status bar and the Size & Location
 * window, and reported to the editor services. The selection lives in two raw pointers, handed out
 * only while the host's surface owns them. Keys arrive through an event filter and act on release,
 * and the geometry comes from canvas_rules.
 */
#include "editor/edit_canvas.h"

#include "compose/frame_format.h"
#include "editor/canvas_rules.h"
#include "widgets/control_sizer.h"
#include "editor/custom_ruler.h"
#include "editor/move_control.h"
#include "widgets/my_status.h"
#include "editor/object_position_form.h"
#include "model/design.h"
#include "model/frame_objects.h"
#include "model/prop_grid_model.h"
#include "platform/application_title.h"
#include "platform/bitmap.h"
#include "platform/image.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "render/vi_arrow.h"
#include "widgets/dialog_runner.h"
#include "widgets/graphic_host.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

namespace {

// The status bar's panel for the selection's geometry.
constexpr int kGeometryPanel = 1;

// A null grid, or a name with no row, writes nothing.
void WriteRow(TPropGridModel *grid, const QString &name, const QByteArray &value)
{
    if (TPropGridTextRow *row = grid ? grid->RowByName(name) : nullptr)
        row->SetText(value);
}

void WriteRow(TPropGridModel *grid, const QString &name, int value)
{
    // The value is written as decimal text, so 80 becomes "80".
    WriteRow(grid, name, QByteArray::number(value));
}

// A pick row takes the item at index of its own list; a row without one, or an index beyond it,
// keeps its value.
void WriteItem(TPropGridModel *grid, const QString &name, int index)
{
    auto *row = grid ? grid->RowByNameAs<TPropGridTextPickRow>(name) : nullptr;
    if (!row)
        return;
    const QStringList items = row->Items();
    if (index >= 0 && index < items.size())
        row->SetTextString(items[index]);
}

QByteArray Bool(bool v)
{
    // A check row reads back as set only when it holds exactly "True".
    return v ? QByteArrayLiteral("True") : QByteArrayLiteral("False");
}

int AlignmentItem(TAlignment alignment)
{
    switch (alignment) {
    case TAlignment::taLeftJustify:
        return 0;
    case TAlignment::taCenter:
        return 1;
    case TAlignment::taRightJustify:
        return 2;
    }
    // The three alignments map to item positions 0 to 2; any other value falls back to 1, the
    // centre.
    return 1;
}

TObjectOptionsPage OptionsPageOf(const QString &controlName)
{
    // The tests run in this order, so a name containing both "Caption" and "Image" opens the text
    // page. A name matching none of them opens the banner page.
    if (controlName.contains(QLatin1String("Caption")))
        return TObjectOptionsPage::opText;
    if (controlName.contains(QLatin1String("_Line")))
        return TObjectOptionsPage::opLine;
    if (controlName.contains(QLatin1String("_Shape")))
        return TObjectOptionsPage::opShape;
    if (controlName.contains(QLatin1String("Image")))
        return TObjectOptionsPage::opImage;
    return TObjectOptionsPage::opBanner;
}

} // namespace

TEditCanvas::TEditCanvas(TEditorServices &editor, QWidget &form, TGraphicHost &host, TManyShape &base,
                         TGraphicRuler &hRuler, TGraphicRuler &vRuler, TmyStatusBar &status)
    : QObject(&form), FEditor(editor), FForm(form), FHost(host), FBase(base), FHRuler(hRuler),
      FVRuler(vRuler), FStatus(status)
{
    // Kept as a replaceable function rather than a direct call; TextSizerEndSize reads the Ctrl
    // key through it.
    KeyboardModifiers = [] { return QGuiApplication::keyboardModifiers(); };
    FTextSizer = new TControlSizer(this);
    FTextSizer->OnStartSize = [this] {
        // Records the bounds at press time so TextSizerEndSize can tell whether the resize changed
        // anything.
        if (TGraphicControl *c = TextSizerControl())
            FSizeAtPress = c->BoundsRect();
    };
    FTextSizer->OnEndSize = [this] { TextSizerEndSize(); };
    FTextMover = new TMove(&form);
    // The mover reports actions by number, and TextMoverMouseAction acts on 1 and 3 only.
    FTextMover->OnMouseAction = [this](TMove &, int action) { TextMoverMouseAction(action); };

    FHost.OnControlMouseDown = [this](TGraphicControl &c, Qt::MouseButton b, Qt::KeyboardModifiers s, int x,
                                      int y) {
        // The base is never dragged or pressed as an object; it is selected on release instead.
        if (&c != &FBase)
            ButtonObjectMouseDown(c, b, s, x, y);
    };
    FHost.OnControlMouseMove = [this](TGraphicControl &c, Qt::MouseButton, Qt::KeyboardModifiers s, int x,
                                      int y) {
        if (&c != &FBase)
            ButtonObjectMouseMove(c, s, x, y);
    };
    FHost.OnControlMouseUp = [this](TGraphicControl &c, Qt::MouseButton b, Qt::KeyboardModifiers s, int x,
                                    int y) {
        if (&c == &FBase)
            ButtonBaseMouseUp();
        else
            ButtonObjectMouseUp(c, b, s, x, y);
    };
    // A double click on the base edits its fill picture; the press before it selected the base.
    FHost.OnControlDblClick = [this](TGraphicControl &c, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        if (&c == &FBase)
            FEditor.BeginEditSelectedImage();
    };
    // A click on the host itself clears the selection.
    FHost.OnClick = [this] { BackgroundScrollBoxClick(); };
    // Key presses and focus changes of the host pass through eventFilter first.
    FHost.installEventFilter(this);
}

TEditCanvas::~TEditCanvas()
{
    // The canvas is told of nothing once it goes.
    FTextSizerControl = FTextMoverControl = nullptr;
}

// --- Selection ---

TGraphicControl *TEditCanvas::TextSizerControl() const
{
    // The stored pointer is handed out only while the host's surface owns it. Otherwise callers
    // get nullptr and treat that as no selection.
    return FHost.Surface().Owns(FTextSizerControl) ? FTextSizerControl : nullptr;
}

TGraphicControl *TEditCanvas::TextMoverControl() const
{
    return FHost.Surface().Owns(FTextMoverControl) ? FTextMoverControl : nullptr;
}

void TEditCanvas::SetSelection(TGraphicControl *sizer, TGraphicControl *mover)
{
    FTextSizerControl = sizer;
    FTextMoverControl = mover;
    FTextSizer->SetControl(sizer, &FHost);
    FTextMover->SetControl(mover, &FHost);
    // The Size & Location window shows what is selected now, also when that is nothing.
    UpdatePositionDialog();
}

void TEditCanvas::SetTextMoverControl(TGraphicControl *control)
{
    // Only the mover changes here. The sizer, its handles and the Size & Location window keep the
    // current selection.
    FTextMoverControl = control;
    FTextMover->SetControl(control, &FHost);
}

bool TEditCanvas::IsFrameObject(const TGraphicControl *control) const
{
    // Null, the base and controls the surface does not own are never frame objects; only the four
    // object classes below count.
    if (!control || control == &FBase || !FHost.Surface().Owns(control))
        return false;
    return dynamic_cast<const TviArrowEx *>(control) || dynamic_cast<const TEZLabel *>(control) ||
           dynamic_cast<const TImage *>(control) || dynamic_cast<const TManyShape *>(control);
}

int TEditCanvas::VisibleObjectOrdinal(const TGraphicControl *control) const
{
    // An unowned control gives -1 here, just as a control without a parent does inside
    // VisibleObjectOrdinal.
    if (!control || !FHost.Surface().Owns(control))
        return -1;
    return ::VisibleObjectOrdinal(control, [this](const TGraphicControl &c) { return IsFrameObject(&c); });
}

bool TEditCanvas::IsFirstVisibleObject(const TGraphicControl *control) const
{
    return ::IsFirstVisibleObject(control, [this](const TGraphicControl &c) { return IsFrameObject(&c); });
}

bool TEditCanvas::IsLastVisibleObject(const TGraphicControl *control) const
{
    return ::IsLastVisibleObject(control, [this](const TGraphicControl &c) { return IsFrameObject(&c); });
}

void TEditCanvas::ButtonObjectMouseDown(TGraphicControl &control, Qt::MouseButton button,
                                        Qt::KeyboardModifiers shift, int x, int y)
{
    // The host takes the focus so that the arrow keys that follow reach the event filter.
    FHost.setFocus();
    FTextMoverControl = &control;
    FTextMover->SetControl(&control, &FHost);
    FTextMover->Move = mwControl;
    // The mover's limits are set 10 pixels inside the host's current size.
    FTextMover->MaxLeft = FHost.width() - 10;
    FTextMover->MaxTop = FHost.height() - 10;
    UpdateSizeStatus(control);
    FTextSizerControl = &control;
    FTextSizer->SetControl(&control, &FHost);
    ShowSelectionOnRulers(&control);
    // In simple mode, the options window opens at the page that matches the control's name.
    if (!FEditor.AdvancedMode())
        FEditor.ShowObjectOptions(OptionsPageOf(control.Name()), true);
    if (TPropGridModel *grid = FEditor.ActiveGrid())
        if (TPropGridTextRow *row = grid->RowByName(RowNameFromControlName(control.Name()));
            row && !row->Parent())
            FEditor.ShowRowAtTop(*row);
    FEditor.SetEnabledStatus();
    // The options window or the grid may have let the control go.
    if (TextMoverControl() != &control)
        return;
    // The drag starts only after the checks above. The handles stay hidden until
    // ButtonObjectMouseUp shows them again.
    FTextMover->MouseDown(button, shift, x, y);
    FTextSizer->SetVisible(false);
}

void TEditCanvas::ButtonObjectMouseMove(TGraphicControl &, Qt::KeyboardModifiers shift, int x, int y)
{
    FTextMover->MouseMove(shift, x, y);
}

void TEditCanvas::ButtonObjectMouseUp(TGraphicControl &, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                      int x, int y)
{
    FTextMover->MouseUp(button, shift, x, y);
    // The handles come back only if the sizer's control is still owned.
    if (TextSizerControl()) {
        FTextSizer->RepositionHandles();
        FTextSizer->SetVisible(true);
    }
    FForm.raise();
    FHost.setFocus();
    // The frame tree is synced only on a frame page and only for a positive ordinal, so an
    // invisible or non-frame control selects nothing there.
    if (FEditor.ActivePageIndex() > 0)
        if (const int ordinal = VisibleObjectOrdinal(TextSizerControl()); ordinal > 0)
            FEditor.SelectFrameTreeObject(ordinal);
}

void TEditCanvas::ButtonBaseMouseUp()
{
    // The mover gets nothing, so the base can be sized by its handles but not dragged.
    SetSelection(&FBase, nullptr);
    FTextSizer->SetVisible(true);
    ShowSelectionOnRulers(&FBase);
    FEditor.ShowObjectOptions(TObjectOptionsPage::opBanner, false);
    FEditor.SetEnabledStatus();
}

void TEditCanvas::BackgroundScrollBoxClick()
{
    SetSelection(nullptr, nullptr);
    FBase.Invalidate();
    FEditor.ShowObjectOptions(TObjectOptionsPage::opBanner, false);
    FEditor.SetEnabledStatus();
}

void TEditCanvas::SelectObject(TGraphicControl *control)
{
    if (!control)
        return;
    if (IsFrameObject(control)) {
        // Replays a left press and release at the control's own Left and Top, so selecting from
        // code runs the same path as a click. Controls that are neither objects nor the base are
        // ignored.
        ButtonObjectMouseDown(*control, Qt::LeftButton, {}, control->Left(), control->Top());
        ButtonObjectMouseUp(*control, Qt::LeftButton, {}, control->Left(), control->Top());
    } else if (control == &FBase) {
        ButtonBaseMouseUp();
    }
}

// --- Selection display ---

void TEditCanvas::SetPositionForm(TObjectPositionForm *form)
{
    FPositionForm = form;
}

void TEditCanvas::UpdateSizeStatus(const TGraphicControl &control)
{
    FStatus.SetPanelText(kGeometryPanel, SizeStatusText(control.BoundsRect()));
}

void TEditCanvas::UpdatePositionDialog()
{
    if (!FPositionForm)
        return;
    // Passes false for the base and true for an object.
    if (TGraphicControl *c = TextSizerControl())
        FPositionForm->ShowBounds(c->BoundsRect(), c != &FBase);
    else
        FPositionForm->ShowNoSelection();
}

void TEditCanvas::ShowSelectionOnRulers(TGraphicControl *control)
{
    if (control) {
        // Markers 0 and 1 on each ruler mark the near and far edges in red, 1 pixel wide and 10
        // long. A null control changes no marker but still takes the focus.
        FHRuler.SetMarker(0, control->Left(), clRed, 1, 10);
        FHRuler.SetMarker(1, control->Left() + control->Width(), clRed, 1, 10);
        FVRuler.SetMarker(0, control->Top(), clRed, 1, 10);
        FVRuler.SetMarker(1, control->Top() + control->Height(), clRed, 1, 10);
        UpdateSizeStatus(*control);
        UpdatePositionDialog();
    }
    FHost.setFocus();
}

// --- Write-back ---

void TEditCanvas::UpdateInspectorFromObjectAdjustment(TGraphicControl &control, bool colorChosen)
{
    if (&control == &FBase) {
        // The base's size goes to the base grid, not to the active frame's grid, and the handles
        // follow the new size.
        TPropGridModel *base = FEditor.Design().BaseGrid();
        WriteRow(base, QStringLiteral("Btn_Width"), control.Width());
        WriteRow(base, QStringLiteral("Btn_Height"), control.Height());
        FTextSizer->RepositionHandles();
        return;
    }
    TPropGridModel *grid = FEditor.ActiveGrid();
    // Row names are the control's row category plus a suffix for each property.
    const QString prefix = RowNameFromControlName(control.Name());
    if (auto *label = dynamic_cast<TEZLabel *>(&control)) {
        WriteRow(grid, prefix + QStringLiteral("_Position_Top"), control.Top());
        WriteRow(grid, prefix + QStringLiteral("_Position_Left"), control.Left());
        WriteRow(grid, prefix + QStringLiteral("_Position_Width"), control.Width());
        WriteRow(grid, prefix + QStringLiteral("_Position_Height"), control.Height());
        const TFontStyles style = label->Font().Style();
        WriteRow(grid, prefix + QStringLiteral("_Font_Style_Bold"), Bool(style & fsBold));
        WriteRow(grid, prefix + QStringLiteral("_Font_Style_Italics"), Bool(style & fsItalic));
        WriteRow(grid, prefix + QStringLiteral("_Font_Style_Underline"), Bool(style & fsUnderline));
        // The alignment and the 3D style are written as item positions of their pick rows; the
        // style uses its enumerator value.
        WriteItem(grid, prefix + QStringLiteral("_Alignment"), AlignmentItem(label->Alignment()));
        WriteItem(grid, prefix + QStringLiteral("_Attributes_Style"), int(label->AStyle3D()));
        // After a mouse-over refresh the box shows the mouse-over colour; a move must not make it
        // the text's own colour.
        if (colorChosen || !FEditor.MouseOverShown())
            if (const std::optional<TColor> color = FEditor.CaptionColor())
                WriteRow(grid, prefix + QStringLiteral("_Font_Color"), ColorToString(*color).toUtf8());
    } else if (auto *image = dynamic_cast<TImage *>(&control)) {
        // An image always has its picture's size, so only its place is written.
        WriteRow(grid, prefix + QStringLiteral("_Top"), control.Top());
        WriteRow(grid, prefix + QStringLiteral("_Left"), control.Left());
        WriteRow(grid, prefix + QStringLiteral("_Transparent"), Bool(image->Transparent()));
    } else {
        // Any other control gets plain _Top, _Left, _Width and _Height rows, without the text
        // object's _Position_ part.
        WriteRow(grid, prefix + QStringLiteral("_Top"), control.Top());
        WriteRow(grid, prefix + QStringLiteral("_Left"), control.Left());
        WriteRow(grid, prefix + QStringLiteral("_Width"), control.Width());
        WriteRow(grid, prefix + QStringLiteral("_Height"), control.Height());
    }
}

void TEditCanvas::SetBounds(TGraphicControl &control, const TRect &r)
{
    // TRect holds two corners, while SetBounds takes a corner and a size.
    control.SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

void TEditCanvas::TextMoverMouseAction(int action)
{
    TGraphicControl *control = TextMoverControl();
    if (!control)
        return;
    // Action 1 only moves the rulers. Action 3 writes the rows, marks the design modified and
    // refreshes the preview. Other actions do nothing.
    if (action == 1) {
        ShowSelectionOnRulers(control);
    } else if (action == 3) {
        UpdateInspectorFromObjectAdjustment(*control);
        ShowSelectionOnRulers(control);
        FEditor.SetTemplateModified(true);
        FEditor.ShowChangeInPreview();
    }
}

void TEditCanvas::TextSizerEndSize()
{
    TGraphicControl *control = TextSizerControl();
    if (!control)
        return;
    if (auto *image = dynamic_cast<TImage *>(control)) {
        // Image objects cannot be resized on the canvas: they keep their picture's size.
        image->SetBounds(image->Left(), image->Top(), image->Picture().Width(), image->Picture().Height());
        FTextSizer->RepositionHandles();
    } else if (control == &FBase) {
        int width = control->Width(), height = control->Height();
        const TPropGridTextRow *style =
            FEditor.Design().BaseGrid() ? FEditor.Design().BaseGrid()->RowByName("Btn_Fill_Style") : nullptr;
        // Ctrl snaps the size only when the base's fill style row reads exactly "Graphic". A
        // missing row counts as no picture fill.
        if (style && style->Text() == "Graphic" && (KeyboardModifiers() & Qt::ControlModifier)) {
            width = SnappedBaseExtent(width, std::as_const(FBase).Image().Width());
            height = SnappedBaseExtent(height, std::as_const(FBase).Image().Height());
        }
        // The base keeps sizes its rows accept: a larger one could not be composed.
        control->SetBounds(control->Left(), control->Top(), AcceptedBaseExtent(width),
                           AcceptedBaseExtent(height));
    } else {
        SetBounds(*control, AtLeastOnePixel(control->BoundsRect()));
    }
    // ApplyBaseResize runs after the clamping, so the rows it writes hold the accepted size.
    ApplyBaseResize();
    UpdateInspectorFromObjectAdjustment(*control);
    // A resize changes rows: without the flag the change would be lost at exit unasked.
    if (control->BoundsRect() != FSizeAtPress) {
        FEditor.SetTemplateModified(true);
        FEditor.ShowChangeInPreview();
    }
}

void TEditCanvas::ApplyBaseResize()
{
    TGraphicControl *control = TextSizerControl();
    if (!control)
        return;
    if (control == &FBase) {
        TPropGridModel *base = FEditor.Design().BaseGrid();
        WriteRow(base, QStringLiteral("Btn_Width"), control->Width());
        WriteRow(base, QStringLiteral("Btn_Height"), control->Height());
        UpdatePositionDialog();
        // The size is written to the rows first; then the base is put back at 0, 0, whichever
        // handle was dragged.
        control->SetBounds(0, 0, control->Width(), control->Height());
        FTextSizer->RepositionHandles();
    }
    // The rulers are updated and the base repainted for any control, the base included.
    ShowSelectionOnRulers(control);
    FBase.Invalidate();
}

// --- Keys ---

bool TEditCanvas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &FHost)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return CanvasKeyEvent(static_cast<QKeyEvent *>(event));
    // A key held while the focus went elsewhere (a modal window opened from the canvas) ends there.
    if (event->type() == QEvent::FocusOut)
        FKeysPressed.clear();
    return QObject::eventFilter(watched, event);
}

bool TEditCanvas::CanvasKeyEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool arrow =
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    if (event->type() == QEvent::KeyPress) {
        // A press is only recorded; the action comes with the release.
        FKeysPressed.insert(key);
        return arrow; // arrows move objects, never the scroll area
    }
    // The release of a key pressed in another window, such as the Esc that closed a dialog
    // opened from the canvas, is no key stroke of the canvas.
    if (!FKeysPressed.contains(key))
        return arrow;
    // One step per press: a held key repeats its release on some systems.
    if (event->isAutoRepeat())
        return arrow;
    FKeysPressed.remove(key);
    FormKeyUp(key, event->modifiers());
    // On a counted release, Escape and Delete are consumed like the arrows, whether or not a
    // selection let them act.
    return arrow || key == Qt::Key_Escape || key == Qt::Key_Delete;
}

void TEditCanvas::FormKeyUp(int key, Qt::KeyboardModifiers shift)
{
    TGraphicControl *c = TextSizerControl();
    if (!c)
        return;
    const bool object = IsFrameObject(c);
    if (key == Qt::Key_Escape) {
        // Shift+Esc walks up from any selection, the base included. Plain Esc walks down only from
        // an object and may land on the base. SelectObject ignores nullptr at either end.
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
    // Only objects move. With the base selected the bounds stay, but the handle, row, ruler and
    // modified steps below still run.
    if (object)
        SetBounds(*c, SteppedBounds(c->BoundsRect(), k, shift & Qt::ControlModifier,
                                    shift & Qt::ShiftModifier, FBase.Width(), FBase.Height()));
    FTextSizer->RepositionHandles();
    UpdateInspectorFromObjectAdjustment(*c);
    ShowSelectionOnRulers(c);
    FEditor.SetTemplateModified(true);
    FEditor.ShowChangeInPreview();
    // Replaces the full geometry text that ShowSelectionOnRulers just wrote with the place alone.
    FStatus.SetPanelText(kGeometryPanel, PlaceStatusText(c->BoundsRect()));
}

// --- Commands ---

void TEditCanvas::CenterAll1Click(int tag)
{
    TGraphicControl *c = TextSizerControl();
    if (!c)
        return;
    // Works on whatever the sizer holds, the base included.
    SetBounds(*c, CenteredBounds(c->BoundsRect(), tag, FBase.Width(), FBase.Height()));
    ShowSelectionOnRulers(c);
    FTextSizer->RepositionHandles();
    UpdateInspectorFromObjectAdjustment(*c);
    FEditor.SetTemplateModified(true);
}

void TEditCanvas::AutoAdjustObjectPopClick()
{
    auto *label = dynamic_cast<TEZLabel *>(TextSizerControl());
    if (!label)
        return;
    QString text = label->Caption();
    // Lines are counted on the text after CR LF has become "|".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    // The text is measured on a 1 x 1 scratch bitmap whose canvas takes the label's font. Any fit
    // direction other than normal counts as vertical.
    TBitmap scratch(1, 1);
    TCanvas &canvas = scratch.Canvas();
    canvas.SetFont(label->Font());
    const TFrameSize size = AutoAdjustedSize(
        text, TextObjectLineCount(text), label->AFitDirection() != TFitDirection::fdNormal,
        [&canvas](const QString &piece) { return canvas.TextWidth(piece); },
        canvas.TextHeight(QStringLiteral("Wy")));
    // FSizeAtPress is taken here, before the new size is set, so TextSizerEndSize compares against
    // the size before the adjustment.
    FSizeAtPress = label->BoundsRect();
    label->SetBounds(label->Left(), label->Top(), size.Width, size.Height);
    FTextSizer->RepositionHandles();
    // TextSizerEndSize then keeps at least 1 x 1, writes the rows, and marks the design modified
    // only if the size changed.
    TextSizerEndSize();
}

void TEditCanvas::DeleteSelectedObjectPopClick()
{
    TGraphicControl *control = TextSizerControl();
    if (!IsFrameObject(control))
        return;
    if (TDialogRunner::Message(&FForm, QMessageBox::Question, ApplicationTitle(),
                               QStringLiteral("Delete the selected object?"),
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The row name is read while the control still exists.
    const QString category = RowNameFromControlName(control->Name());
    // The sizer and the mover let go of the control before the surface frees it.
    SetSelection(nullptr, nullptr);
    FHost.Surface().Free(control);
    FEditor.ShowObjectOptions(TObjectOptionsPage::opBanner, false);
    if (TPropGridModel *grid = FEditor.ActiveGrid())
        if (TPropGridTextRow *row = grid->RowByName(category); row && !row->Parent())
            grid->RemoveRow(row);
    FEditor.UpdateActiveFrameTreeNode();
    FEditor.SetEnabledStatus();
    FEditor.SetTemplateModified(true);
}

void TEditCanvas::BringtoFrontPopClick()
{
    TPropGridModel *grid = FEditor.ActiveGrid();
    TPropGridTextRow *row = FEditor.FocusedRow();
    // Works only on a frame page with a top-level row focused in the active grid.
    if (FEditor.ActivePageIndex() < 1 || !grid || !row || row->Parent())
        return;
    // Row 0 of the top-level rows is the front, which matches the control's BringToFront.
    grid->MoveRow(row, nullptr, 0);
    if (TGraphicControl *control = FHost.Surface().FindComponent(ControlNameFromRowName(row->Name()))) {
        control->BringToFront();
        FEditor.SetEnabledStatus();
        FEditor.UpdateActiveFrameTreeNode();
    }
    // The order of the objects is part of the design.
    FEditor.SetTemplateModified(true);
}

void TEditCanvas::SendtoBackPopClick()
{
    TPropGridModel *grid = FEditor.ActiveGrid();
    TPropGridTextRow *row = FEditor.FocusedRow();
    if (FEditor.ActivePageIndex() < 1 || !grid || !row || row->Parent())
        return;
    // The row moves past the last top-level row, the back of the order.
    grid->MoveRow(row, nullptr, grid->TopCount());
    if (TGraphicControl *control = FHost.Surface().FindComponent(ControlNameFromRowName(row->Name()))) {
        control->SendToBack();
        // The base is then sent back too, so it stays below every object.
        FBase.SendToBack();
        FEditor.SetEnabledStatus();
        FEditor.UpdateActiveFrameTreeNode();
    }
    FEditor.SetTemplateModified(true);
}
