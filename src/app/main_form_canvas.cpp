// The main form's side of the edit canvas: its handlers are the canvas's, and the canvas reaches the
// form through the editor services implemented here.
#include "app/main_form.h"

#include "widgets/control_sizer.h"
#include "editor/edit_canvas.h"
#include "widgets/my_status.h"
#include "model/frame_objects.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "widgets/graphic_host.h"

#include <QAction>
#include <algorithm>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

void TForm1::CreateCanvasTools()
{
    FEditCanvas = new TEditCanvas(*this, *this, *FBackgroundScrollBox, *FButtonBase, *FHGraphicRuler,
                                  *FVGraphicRuler, *FMyStatusBar1);
    // The form's own KeyboardModifiers function, when one is set, takes the place of Qt's live
    // modifier state, so whoever sets it decides which modifiers the canvas sees; without it the
    // canvas reads QGuiApplication::keyboardModifiers().
    FEditCanvas->KeyboardModifiers = [this] {
        return KeyboardModifiers ? KeyboardModifiers() : QGuiApplication::keyboardModifiers();
    };
    // The canvas pop-up opens with the text frame's fitting and the centring.
    if (FObjectPopup && !FObjectPopup->findChild<QAction *>("AutoAdjustObjectPop")) {
        // The new items go ahead of this action; when the pop-up is still empty it is null, and
        // Qt's insertAction then appends.
        QAction *first = FObjectPopup->actions().value(0);
        auto *autoAdjust = new QAction(QStringLiteral("Auto Adjust Text Object Frame"), FObjectPopup);
        // This name is what the guard above tests, so a second call adds nothing; OrderObjectPopup
        // also ranks by it.
        autoAdjust->setObjectName("AutoAdjustObjectPop");
        connect(autoAdjust, &QAction::triggered, this, &TForm1::AutoAdjustObjectPopClick);
        FObjectPopup->insertAction(first, autoAdjust);
        auto *center = new QMenu(QStringLiteral("Center object"), FObjectPopup);
        center->setObjectName("CenterObjectPop");
        // Each row's Tag is captured by value and handed to CenterAll1Click: 0 with "Center All",
        // 1 with "Center Horizontally", 2 with "Center Vertically".
        const struct
        {
            const char *Name, *Caption;
            int Tag;
        } centring[] = {{"CenterAll1", "Center All", 0},
                        {"CenterHorizontally1", "Center Horizontally", 1},
                        {"CenterVertically1", "Center Vertically", 2}};
        for (const auto &c : centring) {
            QAction *item = AddAction(center, QString::fromLatin1(c.Name), QString::fromLatin1(c.Caption));
            connect(item, &QAction::triggered, this, [this, tag = c.Tag] { CenterAll1Click(tag); });
        }
        // Inserted before the same action as the fitting item, so it lands right after it.
        FObjectPopup->insertMenu(first, center);
    }
}

void TForm1::OrderObjectPopup()
{
    // FObjectPopup is made by BuildFrameCommands; before that there is nothing to order.
    if (!FObjectPopup)
        return;
    // Fitting and placing first, then the picture commands, then deleting and stacking.
    static const char *const order[] = {"AutoAdjustObjectPop", "CenterObjectPop",   "LoadPictureObjPop",
                                        "EditImageObjPop",     "AnimateImageObjPop", "ConvertToImagePop",
                                        "DeleteSelectedObjectObjPop", "BringtoFrontObjPop", "SendtoBackObjPop"};
    // The rank is an action's position in the list above, from 0 to 8. A name not in the list gets
    // the list's length, 9, so unknown items sort after all listed ones.
    const auto rank = [](const QAction *action) {
        // A sub-menu's own QAction is unnamed, so its rank comes from the menu's object name; the
        // centring sub-menu is found as "CenterObjectPop".
        const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
        const auto at = std::find_if(std::begin(order), std::end(order),
                                     [&](const char *n) { return name == QLatin1String(n); });
        return int(at - std::begin(order));
    };
    QList<QAction *> items = FObjectPopup->actions();
    // The stable sort keeps items of equal rank, such as several unlisted ones, in their present
    // order.
    std::stable_sort(items.begin(), items.end(),
                     [&](const QAction *a, const QAction *b) { return rank(a) < rank(b); });
    // QMenu cannot reorder its actions, so all are removed and added back in sorted order.
    for (QAction *item : items)
        FObjectPopup->removeAction(item);
    FObjectPopup->addActions(items);
}

// --- Handlers: the canvas's ---

TGraphicControl *TForm1::TextSizerControl() const
{
    // This and every handler down to SendtoBackPopClick pass their call unchanged to FEditCanvas.
    // They dereference it without a check, so CreateCanvasTools must have run first.
    return FEditCanvas->TextSizerControl();
}

TGraphicControl *TForm1::TextMoverControl() const
{
    return FEditCanvas->TextMoverControl();
}

TControlSizer *TForm1::TextSizer() const
{
    return FEditCanvas->TextSizer();
}

void TForm1::SetSelection(TGraphicControl *sizer, TGraphicControl *mover)
{
    // The page and frame code calls this with two nulls to drop the selection.
    FEditCanvas->SetSelection(sizer, mover);
}

bool TForm1::IsFrameObject(const TGraphicControl *control) const
{
    return FEditCanvas->IsFrameObject(control);
}

int TForm1::VisibleObjectOrdinal(const TGraphicControl *control) const
{
    return FEditCanvas->VisibleObjectOrdinal(control);
}

void TForm1::SelectObject(TGraphicControl *control)
{
    FEditCanvas->SelectObject(control);
}

void TForm1::ButtonObjectMouseDown(TGraphicControl &control, Qt::MouseButton button,
                                   Qt::KeyboardModifiers shift, int x, int y)
{
    // FrameTVChange replays a click on a frame object through this and ButtonObjectMouseUp.
    FEditCanvas->ButtonObjectMouseDown(control, button, shift, x, y);
}

void TForm1::ButtonObjectMouseUp(TGraphicControl &control, Qt::MouseButton button,
                                 Qt::KeyboardModifiers shift, int x, int y)
{
    FEditCanvas->ButtonObjectMouseUp(control, button, shift, x, y);
}

void TForm1::ButtonObjectMouseMove(TGraphicControl &control, Qt::KeyboardModifiers shift, int x, int y)
{
    FEditCanvas->ButtonObjectMouseMove(control, shift, x, y);
}

void TForm1::ButtonBaseMouseUp()
{
    FEditCanvas->ButtonBaseMouseUp();
}

void TForm1::BackgroundScrollBoxClick()
{
    FEditCanvas->BackgroundScrollBoxClick();
}

void TForm1::TextMoverMouseAction(int action)
{
    FEditCanvas->TextMoverMouseAction(action);
}

void TForm1::TextSizerEndSize()
{
    FEditCanvas->TextSizerEndSize();
}

void TForm1::ShowSelectionOnRulers(TGraphicControl *control)
{
    FEditCanvas->ShowSelectionOnRulers(control);
}

void TForm1::UpdateInspectorFromObjectAdjustment(TGraphicControl &control)
{
    FEditCanvas->UpdateInspectorFromObjectAdjustment(control);
}

void TForm1::FormKeyUp(int key, Qt::KeyboardModifiers shift)
{
    FEditCanvas->FormKeyUp(key, shift);
}

void TForm1::CenterAll1Click(int tag)
{
    // The tag is 0, 1 or 2, as set by the centring items in CreateCanvasTools.
    FEditCanvas->CenterAll1Click(tag);
}

void TForm1::AutoAdjustObjectPopClick()
{
    FEditCanvas->AutoAdjustObjectPopClick();
}

void TForm1::DeleteSelectedObjectPopClick()
{
    FEditCanvas->DeleteSelectedObjectPopClick();
}

void TForm1::BringtoFrontPopClick()
{
    FEditCanvas->BringtoFrontPopClick();
}

void TForm1::SendtoBackPopClick()
{
    FEditCanvas->SendtoBackPopClick();
}

// --- Services the canvas asks for ---

bool TForm1::AdvancedMode() const
{
    // Without an action of that name the mode reads as off.
    const QAction *advanced = Action("AdvancedModeMenu");
    return advanced && advanced->isChecked();
}

void TForm1::ShowObjectOptions(TObjectOptionsPage page, bool show)
{
    // Nothing happens when the options form does not exist.
    TObjectOptionsForm *options = Forms.ObjectOptionsForm;
    if (!options)
        return;
    switch (page) {
    case TObjectOptionsPage::opBanner:
        options->ShowBannerOptions();
        break;
    case TObjectOptionsPage::opText:
        options->ShowTextOptions();
        break;
    case TObjectOptionsPage::opImage:
        options->ShowImageOptions();
        break;
    case TObjectOptionsPage::opLine:
        options->ShowLineOptions();
        break;
    case TObjectOptionsPage::opShape:
        options->ShowShapeOptions();
        break;
    }
    // With show false the form's page is switched but not shown, so a hidden form stays hidden.
    if (show)
        options->show();
}

QString TForm1::SelectedControlName() const
{
    const TGraphicControl *control = TextSizerControl();
    // Returns an empty name when nothing is selected.
    return control ? control->Name() : QString();
}

void TForm1::RepositionHandles()
{
    // Does nothing when the canvas has no sizer.
    if (TControlSizer *sizer = TextSizer())
        sizer->RepositionHandles();
}

void TForm1::AutoAdjustSelectedObject()
{
    // Runs the same path as the pop-up's fitting item.
    AutoAdjustObjectPopClick();
}

void TForm1::ShowChangeInPreview()
{
    // The composition writes the last image's size where the selection's geometry shows; after a
    // change on the canvas the geometry of what was changed is what the user looks for there.
    const QString geometry = FMyStatusBar1->PanelText(1);
    DrawFinalImageWhenShown();
    FMyStatusBar1->SetPanelText(1, geometry);
}

void TForm1::ReloadReadouts()
{
    // Without a selection the status bar's geometry is the base's, the one control always there.
    TGraphicControl *selected = TextSizerControl();
    // TextSizerControl is null when nothing is selected, and the base then stands in.
    FEditCanvas->UpdateSizeStatus(selected ? *selected : static_cast<TGraphicControl &>(*FButtonBase));
    FEditCanvas->UpdatePositionDialog();
    // Only a visible options form is refreshed; a hidden one is left alone.
    if (TObjectOptionsForm *options = Forms.ObjectOptionsForm; options && options->isVisible())
        options->ReloadShownPage();
}

TPropGridTextRow *TForm1::FocusedRow()
{
    TPropGrid *grid = GetActiveObjectInspector();
    // Null when no inspector is active.
    return grid ? grid->FocusedNode() : nullptr;
}

void TForm1::ShowRowAtTop(TPropGridTextRow &row)
{
    TPropGrid *grid = GetActiveObjectInspector();
    if (!grid)
        return;
    // Expands first so the row is laid out before it is scrolled to the top and given the focus.
    grid->ExpandRow(&row);
    grid->ScrollRowToTop(&row);
    grid->SetFocusedNode(&row);
}

void TForm1::UpdateActiveFrameTreeNode()
{
    // Rebuilds the tree node of the active page from the active grid.
    UpdateFrameTreeNode(ActiveGrid(), ActivePageIndex());
}

std::optional<TColor> TForm1::CaptionColor() const
{
    // The box shows the selected text's colour, or one the user chose for it.
    return FCaptionColorCBx && FCaptionColorCBx->HasColor()
               ? std::optional<TColor>(FCaptionColorCBx->Selected())
               : std::nullopt;
}
