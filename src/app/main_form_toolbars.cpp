#include "app/main_form.h"

#include "compose/quick_format.h"
#include "editor/edit_canvas.h"
#include "model/random_design.h"
#include "platform/image.h"
#include "platform/random.h"
#include "render/ez_label.h"
#include "widgets/color_combo_box.h"
#include "widgets/control_sizer.h"
#include "widgets/dialog_runner.h"
#include "widgets/file_menu_handler.h"
#include "widgets/pictor.h"
#include "widgets/graphic_host.h"
#include "widgets/tool_icons.h"
#include "wizard/gui/button_wiz_form.h"

#include <QActionGroup>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>

#include <algorithm>
#include <numeric>

namespace {

// Hands the mouse releases of a tool bar to a function; lives and dies with the tool bar.
class TToolBarMouseUp : public QObject
{
public:
    TToolBarMouseUp(QToolBar *bar, std::function<void()> onMouseUp)
        : QObject(bar), FOnMouseUp(std::move(onMouseUp))
    {
        bar->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            FOnMouseUp();
        return false;
    }

private:
    std::function<void()> FOnMouseUp;
};

// Button heights of the captioned bars, with and without their captions.
constexpr int CaptionedButtonHeight = 37;
constexpr int PlainButtonHeight = 22;

const char *const CaptionedBars[] = {"GeneralToolBar", "ObjectToolBar", "FrameToolBar"};

} // namespace

QMenu *TForm1::AddRadioPopup(const char *name, const char *buttonName, const QStringList &captions,
                             void (TForm1::*handler)(int))
{
    auto *popup = new QMenu(this);
    popup->setObjectName(QString::fromLatin1(name));
    auto *group = new QActionGroup(popup);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int tag = 0; tag < captions.size(); ++tag) {
        QAction *item = popup->addAction(captions.at(tag));
        item->setCheckable(true);
        item->setData(tag);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, handler, tag] { (this->*handler)(tag); });
    }
    AttachDropDown(buttonName, popup);
    return popup;
}

void TForm1::AttachDropDown(const char *buttonName, QMenu *popup)
{
    QAction *button = Action(QString::fromLatin1(buttonName));
    QToolBar *bar = button ? qobject_cast<QToolBar *>(button->parent()) : nullptr;
    if (!bar)
        return;
    button->setMenu(popup);
    if (auto *tool = qobject_cast<QToolButton *>(bar->widgetForAction(button)))
        tool->setPopupMode(QToolButton::MenuButtonPopup);
}

void TForm1::BuildToolBarExtras()
{
    // The shape and gradient drop-downs take their items from the base rows each time they open.
    FShapePopupMenu = new QMenu(this);
    FShapePopupMenu->setObjectName("ShapePopupMenu");
    connect(FShapePopupMenu, &QMenu::aboutToShow, this, [this] {
        FillPopupFromRow(FShapePopupMenu, QStringLiteral("Btn_Shape"), &TForm1::AssignShapefromMenu);
    });
    AttachDropDown("ShapeToolBtn", FShapePopupMenu);
    FGradientPopupMenu = new QMenu(this);
    FGradientPopupMenu->setObjectName("GradientPopupMenu");
    connect(FGradientPopupMenu, &QMenu::aboutToShow, this, [this] {
        FillPopupFromRow(FGradientPopupMenu, QStringLiteral("Btn_Gradient_Direction"),
                         &TForm1::AssignGradientfromMenu);
    });
    AttachDropDown("GradRightBtn", FGradientPopupMenu);
    FButtonShadowPopup =
        AddRadioPopup("ButtonShadowPopup", "NoShadowBtn",
                      {QStringLiteral("None"), QStringLiteral("Upper Left"), QStringLiteral("Upper Right"),
                       QStringLiteral("Lower Left"), QStringLiteral("Lower Right")},
                      &TForm1::NoShadowBtnClick);
    connect(FButtonShadowPopup, &QMenu::aboutToShow, this, &TForm1::ButtonShadowPopupPopup);
    FCaptionStylePopup = AddRadioPopup("CaptionStylePopup", "ShadowAttributesBtn",
                                       {QStringLiteral("Normal"), QStringLiteral("Recessed"),
                                        QStringLiteral("Raised"), QStringLiteral("Shadowed")},
                                       &TForm1::ShadowAttributesBtnClick);

    QToolBar *buttonOptions = ToolBar("ButtonOptionsToolbar");
    FStartingColorCBx = new TColorComboBox(buttonOptions);
    FStartingColorCBx->setObjectName("StartingColorCBx");
    FStartingColorCBx->setToolTip(QStringLiteral("Solid color or initial gradient color"));
    FStartingColorCBx->setStatusTip(FStartingColorCBx->toolTip());
    FStartingColorCBx->CustomColors = [this] { return &Ini.CustomColors; };
    FStartingColorCBx->OnChange = [this](TColor c) { StartingColorCBxChange(c); };
    buttonOptions->addWidget(FStartingColorCBx)->setObjectName("StartingColorCBxItem");
    QToolBar *objectOptions = ToolBar("ObjectOptionsToolbar");
    FCaptionColorCBx = new TColorComboBox(objectOptions);
    FCaptionColorCBx->setObjectName("CaptionColorCBx");
    FCaptionColorCBx->setToolTip(QStringLiteral("Solid color or initial gradient color"));
    FCaptionColorCBx->setStatusTip(FCaptionColorCBx->toolTip());
    FCaptionColorCBx->CustomColors = [this] { return &Ini.CustomColors; };
    FCaptionColorCBx->OnChange = [this](TColor c) { CaptionColorCBxChange(c); };
    objectOptions->addWidget(FCaptionColorCBx)->setObjectName("CaptionColorCBxItem");
    FCaptionColorCBx->setEnabled(false);

    for (QToolBar *bar : findChildren<QToolBar *>()) {
        new TToolBarMouseUp(bar, [this, bar] { AdjustToolBar(bar); });
        bar->setIconSize(QSize(16, 16));
        for (QAction *a : bar->actions())
            if (!a->isSeparator() && !qobject_cast<QWidgetAction *>(a))
                a->setIcon(ToolButtonIcon(a->objectName()));
        // The option bars have small buttons without captions.
        const bool captioned =
            std::find_if(std::begin(CaptionedBars), std::end(CaptionedBars), [bar](const char *n) {
                return bar->objectName() == QLatin1String(n);
            }) != std::end(CaptionedBars);
        if (!captioned)
            bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Captions in the small print of tool bars, so that the bars stay about as wide as the window.
        QFont small = bar->font();
        small.setPointSizeF(std::max(6.0, small.pointSizeF() - 2));
        bar->setFont(small);
        SetToolButtonHeight(bar, captioned ? CaptionedButtonHeight : PlainButtonHeight);
    }
}

void TForm1::SetToolButtonHeight(QToolBar *bar, int height)
{
    for (QAction *a : bar->actions())
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
            button->setFixedHeight(height);
}

int TForm1::ToolBarButtonsWidth(QToolBar *bar) const
{
    int width = 0;
    for (QAction *a : bar->actions())
        if (a->isVisible())
            if (QWidget *w = bar->widgetForAction(a))
                width += w->sizeHint().width();
    return width;
}

void TForm1::AdjustToolBar(QToolBar *bar)
{
    if (!bar)
        return;
    // The buttons side by side, plus what the bar itself draws around them (its grip and margins).
    int visible = 0;
    for (QAction *a : bar->actions())
        visible += a->isVisible() && bar->widgetForAction(a) ? 1 : 0;
    const QMargins margins = bar->layout() ? bar->layout()->contentsMargins() : QMargins();
    const int spacing = bar->layout() ? std::max(bar->layout()->spacing(), 0) : 0;
    const int grip =
        bar->isMovable() ? bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar) : 0;
    const int chrome = margins.left() + margins.right() + grip + spacing * std::max(visible, 1);
    // The bar takes the width of its buttons where the band has room; where it has not, the bar is
    // cut and its extension button lists the rest, so no bar holds the window wider than the user
    // wants it (the desktop's buttons may be wider than the ones the band was laid out for).
    const int width = ToolBarButtonsWidth(bar) + chrome;
    bar->setMinimumWidth(0);
    bar->setMaximumWidth(width);
    bar->resize(width, bar->height());
}

void TForm1::AdjustMinimumFormWidth()
{
    // The widest the band needs: each bar at the least it can be cut to.
    int widest = 0;
    for (QToolBar *bar : findChildren<QToolBar *>())
        if (!bar->isHidden())
            widest = std::max(widest, bar->minimumSizeHint().width());
    setMinimumWidth(widest + 25);
}

void TForm1::AdjustAllToolBars()
{
    for (const char *name :
         {"ObjectOptionsToolbar", "ButtonOptionsToolbar", "GeneralToolBar", "ObjectToolBar", "FrameToolBar"})
        AdjustToolBar(ToolBar(QString::fromLatin1(name)));
}

void TForm1::ClearPopupMenu(QMenu *item)
{
    if (!item)
        return;
    while (!item->actions().isEmpty()) {
        QAction *a = item->actions().constLast();
        item->removeAction(a);
        if (a->parent() == item)
            delete a;
    }
}

void TForm1::CheckPopupItem(QMenu *popup, int tag)
{
    if (!popup)
        return;
    for (QAction *item : popup->actions())
        if (item->isCheckable())
            item->setChecked(item->data().toInt() == tag);
}

// View switches.

void TForm1::ToolbarMenuClick(const char *actionName, const char *barName)
{
    QAction *action = Action(QString::fromLatin1(actionName));
    QToolBar *bar = ToolBar(QString::fromLatin1(barName));
    if (!action || !bar)
        return;
    bar->setVisible(action->isChecked());
    if (action->isChecked())
        AdjustToolBar(bar);
}

void TForm1::ToolbarCaptionsMenuClick()
{
    const bool on = Action("ToolbarCaptionsMenu")->isChecked();
    // Without captions the buttons are 22 high; captions need the height the bars were designed with.
    // The bars keep the width of what they now show.
    for (const char *name : CaptionedBars)
        if (QToolBar *bar = ToolBar(QString::fromLatin1(name))) {
            bar->setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
            SetToolButtonHeight(bar, on ? CaptionedButtonHeight : PlainButtonHeight);
            AdjustToolBar(bar);
        }
    AdjustMinimumFormWidth();
}

void TForm1::ImageSpeedbarMenuClick()
{
    FImageScrollBox->setVisible(Action("ImageSpeedbarMenu")->isChecked());
}

void TForm1::AnimatedCellViewMenuClick()
{
    // The splitter's handle goes with the cell view.
    FAnimatedCellScrollBox->setVisible(Action("AnimatedCellViewMenu")->isChecked());
}

void TForm1::ShowHintsMenuClick()
{
    FShowHints = Action("ShowHintsMenu")->isChecked();
}

// Modes.

void TForm1::AdvancedModeMenuClick()
{
    // The simple mode has no base page to show: it shows the first frame instead.
    if (!Action("AdvancedModeMenu")->isChecked() && FPageControl1->currentIndex() == 0 &&
        FPageControl1->count() > 1) {
        ShowPage(1);
        FormatFrameObjects(false);
    }
    ApplyAdvancedMode();
    // The commands and the preview follow the page now shown, not the one that was.
    SetEnabledStatus();
    DrawFinalImageWhenShown();
}

void TForm1::ApplyAdvancedMode()
{
    if (!FActivated)
        return;
    const bool advanced = Action("AdvancedModeMenu")->isChecked();
    if (Forms.ObjectOptionsForm) {
        if (!advanced)
            Forms.ObjectOptionsForm->ShowBannerOptions();
        Forms.ObjectOptionsForm->setVisible(!advanced);
    }
    FPageControl1->setVisible(advanced);
    FFrameTV->setVisible(!advanced);
    ApplySplitter();
    ApplyModeToToolBars();
}

void TForm1::ApplyModeToToolBars()
{
    const bool advanced = Action("AdvancedModeMenu")->isChecked();
    for (const char *name : {"ObjectOptionsToolbarMenu", "ButtonOptionsToolbarMenu"})
        Action(QString::fromLatin1(name))->setVisible(advanced);
    ToolBar("ObjectOptionsToolbar")->setVisible(advanced && Action("ObjectOptionsToolbarMenu")->isChecked());
    ToolBar("ButtonOptionsToolbar")->setVisible(advanced && Action("ButtonOptionsToolbarMenu")->isChecked());
    AdjustMinimumFormWidth();
}

void TForm1::ApplySplitter()
{
    auto *splitter = findChild<QSplitter *>(QStringLiteral("Splitter1"));
    if (!splitter || !FPageControl1->isVisibleTo(this))
        return;
    // The splitter shares out space by the weight of the sizes it is given: the work area takes
    // what the grids and the tree leave.
    QList<int> sizes = splitter->sizes();
    if (sizes.size() < 3)
        return;
    int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    if (total <= 0)
        total = splitter->width() - (splitter->count() - 1) * splitter->handleWidth();
    sizes[0] = Ini.Splitter;
    sizes[1] = FFrameTV->isVisibleTo(this) ? FFrameTV->width() : 0;
    sizes[2] = std::max(1, total - sizes[0] - sizes[1]);
    splitter->setSizes(sizes);
}

int TForm1::PreviewNotebookPage() const
{
    return FPreviewNotebook->currentIndex();
}

void TForm1::SetPreviewNotebookPage(int index)
{
    const bool was = std::exchange(FChangingPreviewPage, true);
    FPreviewNotebook->setCurrentIndex(index);
    FChangingPreviewPage = was;
}

void TForm1::PreviewNotebookChange()
{
    if (!Action("AdvancedModeMenu")->isChecked() && Forms.ObjectOptionsForm)
        Forms.ObjectOptionsForm->setWindowTitle(QStringLiteral("Box Options"));
    RefreshFrameMenuClick();
}

// Quick-format buttons of the base.

void TForm1::FormatBaseAndRefresh()
{
    FTemplateModified = true;
    FormatButtonBase(false);
    RefreshFrameMenuClick();
}

void TForm1::ShapeToolBtnClick(int tag)
{
    TPropGridModel &base = *FDesign->BaseGrid();
    switch (ApplyShapeTool(base, tag)) {
    case TShapeToolAction::staNone:
        return;
    case TShapeToolAction::staLoadPicture:
        if (TPropGridTextRow *row = base.RowByName(QStringLiteral("Btn_Fill_Image")))
            Btn_Fill_ImageCustomClick(*FButtonBaseInspector, *row);
        break;
    case TShapeToolAction::staPlasma:
        CreatePlasmaFill();
        break;
    case TShapeToolAction::staFormat:
        break;
    }
    FormatBaseAndRefresh();
}

void TForm1::FillPopupFromRow(QMenu *popup, const QString &rowName, void (TForm1::*assign)(const QString &))
{
    ClearPopupMenu(popup);
    const QStringList items = PickRowItems(*FDesign->BaseGrid(), rowName);
    for (int tag = 0; tag < items.size(); ++tag) {
        QAction *item = popup->addAction(items.at(tag));
        item->setToolTip(items.at(tag));
        item->setStatusTip(items.at(tag));
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, assign, item] { (this->*assign)(item->toolTip()); });
    }
}

void TForm1::AssignShapefromMenu(const QString &hint)
{
    if (AssignRowFromMenu(*FDesign->BaseGrid(), QStringLiteral("Btn_Shape"), hint))
        FormatBaseAndRefresh();
}

void TForm1::AssignGradientfromMenu(const QString &hint)
{
    if (AssignRowFromMenu(*FDesign->BaseGrid(), QStringLiteral("Btn_Gradient_Direction"), hint))
        FormatBaseAndRefresh();
}

void TForm1::NoShadowBtnClick(int tag)
{
    const int checked = ApplyShadowDirection(*FDesign->BaseGrid(), tag);
    if (checked < 0)
        return;
    CheckPopupItem(FButtonShadowPopup, checked);
    FormatBaseAndRefresh();
}

void TForm1::BtnMakerBtnClick()
{
    // The wizard runs inside the program, so the program's command line is its own.
    TButtonWizForm wizard(*this, FFileMenuHandler->Params, this);
    wizard.setWindowTitle(QStringLiteral("Tessarine"));
    if (TDialogRunner::Run(wizard) != QDialog::Accepted)
        return;
    // A wizard that never rendered has nothing to give; an empty picture would shrink the base to
    // nothing.
    const TBitmap &picture = wizard.ButtonWizImage()->Bitmap();
    if (picture.Empty())
        return;
    FPreloadedImage = picture;
    LoadImageFromPreloadedImage(*FButtonBase);
    if (TPropGridTextRow *glass = FDesign->BaseGrid()->RowByName(QStringLiteral("Btn_Glass_Depth")))
        glass->SetTextString(QStringLiteral("0"));
    if (TControlSizer *sizer = TextSizer())
        sizer->RepositionHandles();
    FormatButtonBase(false);
}

void TForm1::ButtonShadowPopupPopup()
{
    CheckPopupItem(FButtonShadowPopup, CheckedShadowDirection(*FDesign->BaseGrid()));
}

void TForm1::StartingColorCBxChange(TColor color)
{
    ApplyStartingColor(*FDesign->BaseGrid(), color);
    FormatBaseAndRefresh();
}

void TForm1::ShowStartingColor(const QByteArray &colorText)
{
    TColor color = 0;
    if (TryStringToColor(QString::fromUtf8(colorText), color))
        FStartingColorCBx->SetSelected(color);
}

// Text and image buttons: they change the selected control and write it back; no refresh. With a
// selection of another kind they do nothing, and their buttons show what SetEnabledStatus gave them.

void TForm1::ObjectOptionWrittenBack(TGraphicControl &control)
{
    UpdateInspectorFromObjectAdjustment(control);
    FTemplateModified = true;
}

void TForm1::TransparentImageBtnClick()
{
    auto *image = dynamic_cast<TImage *>(TextMoverControl());
    Action("TransparentImageBtn")->setChecked(image && ToggleImageTransparency(*image));
    if (image)
        ObjectOptionWrittenBack(*image);
}

void TForm1::FontBoldBtnClick(int tag)
{
    static const char *const buttons[] = {"FontBoldBtn", "FontItalicsBtn", "FontUnderlineBtn"};
    auto *label = dynamic_cast<TEZLabel *>(TextMoverControl());
    if (tag < 0 || tag > 2)
        return;
    Action(QString::fromLatin1(buttons[tag]))->setChecked(label && ToggleFontStyle(*label, tag));
    if (label)
        ObjectOptionWrittenBack(*label);
}

void TForm1::LeftAlignBtnClick(int tag)
{
    static const char *const buttons[] = {"LeftAlignBtn", "CenterAlignBtn", "RightAlignBtn"};
    auto *label = dynamic_cast<TEZLabel *>(TextMoverControl());
    if (tag < 0 || tag > 2)
        return;
    // Grouped buttons: the pressed one stays down, the others come up.
    for (int i = 0; i < 3; ++i)
        Action(QString::fromLatin1(buttons[i]))->setChecked(label && i == tag);
    if (!label)
        return;
    ApplyTextAlignment(*label, tag);
    ObjectOptionWrittenBack(*label);
}

void TForm1::ShadowAttributesBtnClick(int tag)
{
    if (auto *label = dynamic_cast<TEZLabel *>(TextMoverControl())) {
        ApplyCaptionStyle(*label, ActiveGrid(), tag);
        CheckPopupItem(FCaptionStylePopup, tag);
        ObjectOptionWrittenBack(*label);
    }
}

void TForm1::CaptionColorCBxChange(TColor color)
{
    if (auto *label = dynamic_cast<TEZLabel *>(TextMoverControl())) {
        FCaptionColorCBx->SetSelected(color); // what the write-back reads
        ApplyCaptionColor(*label, color);
        // The colour the user chose is the text's own, even while the mouse-over colours are shown.
        FEditCanvas->UpdateInspectorFromObjectAdjustment(*label, true);
        FTemplateModified = true;
    }
}

// The random design commands (hidden at start).

void TForm1::RandomButtonFillMenuClick()
{
    Randomize();
    RandomButtonFill(*FDesign->BaseGrid());
    FTemplateModified = true;
    RefreshFrameMenuClick();
}

void TForm1::RandomButtonDesignMenuClick()
{
    Randomize();
    RandomButtonDesign(*FDesign->BaseGrid());
    FTemplateModified = true;
    RefreshFrameMenuClick();
}
