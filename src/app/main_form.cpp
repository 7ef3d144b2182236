#include "app/main_form.h"

#include "animation/gui/animation_forms.h"

#include "widgets/control_sizer.h"
#include "editor/custom_ruler.h"
#include "editor/edit_canvas.h"
#include "editor/move_control.h"
#include "widgets/my_status.h"
#include "widgets/page_control.h"

#include "app/long_lived_forms.h"
#include "app/options_form.h"
#include "helper/gui/orvel_helper.h"
#include "compose/base_format.h"
#include "compose/frame_format.h"
#include "imageio/pictor_io.h"
#include "model/base_page.h"
#include "model/startup_rules.h"
#include "platform/application_title.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/picture_reader.h"
#include "render/many_shape.h"
#include "widgets/open_pictor_dialog.h"
#include "widgets/dialog_runner.h"
#include "widgets/file_menu_handler.h"
#include "widgets/graphic_host.h"
#include "widgets/pictor.h"
#include "widgets/tips_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// Tells its owner after it took a new size, so the grids can keep their width, as a panel aligned
// to the window's left does, and leave the difference to the work area.
class TResizeNotifyingSplitter : public QSplitter
{
public:
    using QSplitter::QSplitter;
    std::function<void()> OnResized;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QSplitter::resizeEvent(event);
        if (OnResized)
            OnResized();
    }
};

const QStringList &DesignedTips()
{
    static const QStringList tips = {
        "If you have an object selected in the edit window press ESCAPE to select the object behind it. "
        "Press "
        "SHIFT + ESCAPE to select the object in front of it.",
        "To move an object select it and use the mouse or use the ARROW keys. Press CONTROL + ARROW to "
        "increment "
        "the movement by 5 spaces.",
        "To resize an object select it and use the mouse or use the ARROW keys while depressing the SHIFT "
        "key. "
        "Pressing the CONTROL key will increment the resize by 5 spaces.",
        "Use the toolbars to quickly access button and object attributes.",
        "Objects must appear within the base graphic to appear when generated. Objects outside can be moved "
        "and "
        "saved but will not appear.",
        "If you like a particular frame but still want to tweek it try duplicating it and editing the new "
        "frame. "
        "This leaves your original frame untouched.",
        "To use a custom color from the color selectors in the toolbars scroll down to the last one that "
        "reads "
        "\"Custom Color...\" and select this one.",
        "If you like a particular image from a web site simply drag it from your browser to the program to "
        "copy "
        "it to your frame.",
        "If you are going to normally create animated buttons you may wish to toggle on the setting that "
        "adds the "
        "animation setting from the options menu.",
        "If you export your image you cannot load and edit it, you must save it as a template.",
        "To quickly delete an object right click on it and select the delete menu item or press the DELETE "
        "key.",
        "To quickly resize the base click on it and drag the grab handle to the size you wish it to be.",
        "To resize a base with an image fill and keep it in exact multiples in size hold down the CTRL key "
        "and "
        "drag the sizer grips.",
        "If you change the caption in a text object you can right click on the object and click the Auto "
        "Adjust "
        "menu item to have the region resized to fit the text.",
        "To adjust the properties of an exported image click on the Properties|Image Properties menu and "
        "select "
        "the output type you wish to modify.",
        "To force a caption to appear on multiple lines use the | character where you want the line break to "
        "occur. Such as \"Line 1|Line 2\".",
        "If you want to use the character & in your caption you will need to enter && for the text. Such as "
        "\"This && That\".",
    };
    return tips;
}

} // namespace

TForm1::TForm1(const QStringList &params, QWidget *parent)
    : QMainWindow(parent), KeyboardModifiers([] { return QGuiApplication::queryKeyboardModifiers(); })
{
    setObjectName("Form1");
    setMinimumHeight(350);
    FDesign = std::make_unique<TDesign>(true);
    FPictorIO1 = std::make_unique<TPictorIO>();
    FPictorIOTemp = std::make_unique<TPictorIO>();
    OpenPictorDialog1 = [this] { return ExecuteOpenPictorDialog(this); };
    FTipsDlg1 = new TTipsDlg(this);
    FOrvelHelper1 = new TOrvelHelper(this);
    FOrvelHelper1->OnActionClick = [this](QObject *sender, const QString &link, const QString &className,
                                          const QString &controlName, const QString &modify,
                                          const QString &value) {
        OrvelHelper1ActionClick(sender, link, className, controlName, modify, value);
    };
    FOrvelHelper1->OnActionComplete = [this](QObject *sender) { OrvelHelper1ActionComplete(sender); };
    FOrvelHelper1->OnDNShowClick = [this](QObject *sender) { OrvelHelper1DNShowClick(sender); };
    BuildHandlers();
    BuildLayout();
    BuildProjectViews();
    FFileMenuHandler->Params = params;
    BuildMenus();
    CreateCanvasTools();
    BuildAnimationPage();
    BuildAnimationCommands();
    BuildPictureSources();
    OrderObjectPopup();
    // Hints of everything in this window follow the Show Hints command.
    qApp->installEventFilter(this);
    FormCreate(params);
}

TForm1::~TForm1()
{
    // The canvas is told of nothing once the window goes; the grids watch the design's rows, let
    // them go before the design does.
    if (FEditCanvas)
        FEditCanvas->SetSelection(nullptr, nullptr);
    if (FPageControl1) {
        for (TPropGrid *grid : FPageControl1->findChildren<TPropGrid *>())
            grid->SetModel(nullptr);
    }
}

TPropGrid *TForm1::AttachGrid(TPropGridModel *grid, QWidget *page)
{
    auto *widget = new TPropGrid(page);
    widget->setObjectName(grid->Name());
    page->layout()->addWidget(widget);
    widget->SetHandlers(&FHandlers);
    widget->SetModel(grid);
    // Grid events are bound by the names the grid carries.
    if (grid->OnEdited() == QLatin1String("GeneralInspectorEdited"))
        widget->OnEdited = [this](TPropGrid &g) { GeneralInspectorEdited(g); };
    if (grid->OnDblClick() == QLatin1String("ButtonBaseInspectorDblClick"))
        widget->OnDblClick = [this](TPropGrid &g) { ButtonBaseInspectorDblClick(g); };
    if (grid->OnMouseUp() == QLatin1String("InspectorMouseUp"))
        widget->OnMouseUp = [this](TPropGrid &g, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
            InspectorMouseUp(g, b, s, x, y);
        };
    if (grid->OnGetEditColor() == QLatin1String("ButtonBaseInspectorGetEditColor"))
        widget->OnGetEditColor = [this](TPropGrid &, TPropGridTextRow &row, QColor &c) {
            ButtonBaseInspectorGetEditColor(row, c);
        };
    return widget;
}

void TForm1::BuildLayout()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new TResizeNotifyingSplitter(Qt::Horizontal, central);
    splitter->setObjectName("Splitter1");
    splitter->OnResized = [this] { ApplySplitter(); };

    FPageControl1 = new TPageControl(splitter);
    FPageControl1->setObjectName("PageControl1");
    FPageControl1->setMinimumWidth(175);
    // Hidden as designed; FormCreate shows it.
    FPageControl1->setVisible(false);
    auto *basePage = new QWidget;
    basePage->setObjectName("ButtonBaseTabSheet");
    basePage->setLayout(new QVBoxLayout);
    basePage->layout()->setContentsMargins(0, 0, 0, 0);
    FButtonBaseInspector = AttachGrid(FDesign->BaseGrid(), basePage);
    FPageControl1->addTab(basePage, FDesign->Page(0)->Caption());

    FFrameTV = new QTreeWidget(splitter);
    FFrameTV->setObjectName("FrameTV");
    FFrameTV->setHeaderHidden(true);
    FFrameTV->setFixedWidth(145);
    FFrameTV->hide();

    auto *work = new QWidget(splitter);
    work->setObjectName("PositionPage");
    auto *workLayout = new QHBoxLayout(work);
    workLayout->setContentsMargins(0, 0, 0, 0);
    // The rulers frame the canvas: a white corner, the horizontal ruler above, the vertical one left.
    auto *ruled = new QWidget(work);
    auto *ruledLayout = new QGridLayout(ruled);
    ruledLayout->setContentsMargins(0, 0, 0, 0);
    ruledLayout->setSpacing(0);
    auto *corner = new QWidget(ruled);
    corner->setFixedSize(17, 17);
    corner->setAutoFillBackground(true);
    corner->setPalette(QPalette(Qt::white));
    TFont rulerFont;
    rulerFont.SetName(QStringLiteral("MS Serif"));
    rulerFont.SetHeight(-9);
    rulerFont.SetColor(clBlack);
    FHGraphicRuler = new TGraphicRuler(ruled);
    FHGraphicRuler->setObjectName("HGraphicRuler");
    FHGraphicRuler->SetFont(rulerFont);
    FHGraphicRuler->setFixedHeight(17);
    FHGraphicRuler->setMinimumWidth(0);
    FVGraphicRuler = new TGraphicRuler(ruled);
    FVGraphicRuler->setObjectName("VGraphicRuler");
    FVGraphicRuler->SetDirection(rdVertical);
    FVGraphicRuler->SetFont(rulerFont);
    FVGraphicRuler->setFixedWidth(15);
    FVGraphicRuler->setMinimumHeight(0);
    auto *canvas = new QScrollArea(ruled);
    canvas->setObjectName("BackgroundScrollArea");
    canvas->setWidgetResizable(true);
    FBackgroundScrollBox = new TGraphicHost;
    FBackgroundScrollBox->setObjectName("BackgroundScrollBox");
    canvas->setWidget(FBackgroundScrollBox);
    ruledLayout->addWidget(corner, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    ruledLayout->addWidget(FHGraphicRuler, 0, 1);
    ruledLayout->addWidget(FVGraphicRuler, 1, 0, Qt::AlignRight);
    ruledLayout->addWidget(canvas, 1, 1);
    workLayout->addWidget(ruled, 1);
    FButtonBase = FBackgroundScrollBox->Surface().Add(std::make_unique<TManyShape>());
    FButtonBase->SetName(QStringLiteral("ButtonBase"));
    FImageScrollBox = new QScrollArea(work);
    FImageScrollBox->setObjectName("ImageScrollBox");
    FImageScrollBox->setFixedWidth(48);
    static_cast<QScrollArea *>(FImageScrollBox)->setWidget(new QWidget);
    workLayout->addWidget(FImageScrollBox);
    splitter->setStretchFactor(2, 1);
    // The grids and the frame tree never shrink to nothing: a fresh start would otherwise show
    // the tree of simple mode at no width at all.
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    // The grids' width is the user's choice; it is kept as the splitter leaves it.
    connect(splitter, &QSplitter::splitterMoved, this, [this] { Ini.Splitter = FPageControl1->width(); });

    // The animated cell view along the bottom, under its splitter.
    auto *cellSplitter = new QSplitter(Qt::Vertical, central);
    cellSplitter->setObjectName("CellSplitter");
    cellSplitter->setChildrenCollapsible(false);
    cellSplitter->addWidget(splitter);
    FAnimatedCellScrollBox = new QScrollArea(cellSplitter);
    FAnimatedCellScrollBox->setObjectName("AnimatedCellScrollBox");
    FAnimatedCellScrollBox->setMinimumHeight(35);
    FAnimatedCellScrollBox->setFixedHeight(55);
    cellSplitter->addWidget(FAnimatedCellScrollBox);
    cellSplitter->setStretchFactor(0, 1);

    outer->addWidget(cellSplitter, 1);
    setCentralWidget(central);

    // Panels by index: the selection's geometry in 1, hints and progress in 2.
    FMyStatusBar1 = new TmyStatusBar(this);
    FMyStatusBar1->setObjectName("myStatusBar1");
    for (int width : {50, 75, 50})
        FMyStatusBar1->AddPanel(width);
    auto *statusButton = new QPushButton(FMyStatusBar1);
    statusButton->setObjectName("StatusBarButton");
    statusButton->hide();
    setStatusBar(FMyStatusBar1);

    FInspectorPopup = new QMenu(this);
    FInspectorPopup->setObjectName("InspectorPopup");
    QAction *insert = FInspectorPopup->addAction(tr("Insert Object"));
    insert->setObjectName("InsertObjectPop");
    // The user's page changes; the program shows pages itself and runs the handler when it should.
    connect(FPageControl1->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index != FPageControl1->currentIndex())
            PageControl1Changing();
    });
    connect(FPageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!FChangingPage)
            PageControl1Change();
    });
}

QAction *TForm1::AddAction(QMenu *menu, const QString &name, const QString &caption, bool checkable,
                           bool checked)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(checkable);
    action->setChecked(checked);
    return action;
}

QAction *TForm1::Action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

QToolBar *TForm1::ToolBar(const QString &objectName) const
{
    return findChild<QToolBar *>(objectName);
}

void TForm1::FormCreate(const QStringList &params)
{
    FCommandLineFile = CommandLineBanFile(params);
    FTipsDlg1->SetHeaderCaption(QStringLiteral("TessarineTips"));
    FTipsDlg1->SetTitleCaption(QStringLiteral("Tessarine Tips and Tricks"));
    FTipsDlg1->Tips() = DesignedTips();
    FTipsDlg1->Tips() << QStringLiteral(
        "Add \"skinned\" Window controls by clicking the Insert Control button or menu.");
    FPageControl1->setVisible(true);
    FActivated = false;
    SetApplicationTitle(QStringLiteral("Tessarine"));
    setWindowTitle(QStringLiteral("Tessarine: "));
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!FShown) {
        FShown = true;
        FFileMenuHandler->HookedShow();
        ApplyFirstWidth();
        // Activation may not be reported on every platform; the first one runs once either way.
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
}

bool TForm1::event(QEvent *event)
{
    if (event->type() == WMDeferredRefreshEvent) {
        WMDeferredRefresh(*static_cast<TDeferredRefreshEvent *>(event));
        return true;
    }
    if (event->type() == QEvent::StatusTip) {
        DisplayHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    if (event->type() == QEvent::WindowActivate && FShown && !FActivated)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    return QMainWindow::event(event);
}

void TForm1::FormShow()
{
    FFileMenuHandler->SetIniFileName(QString::fromLatin1(TessarineIniName));
    FImageScrollBox->setVisible(true);
    Action("ImageSpeedbarMenu")->setVisible(true);
    HideStartCommands();
    FImageMapLines.emplace();
    TPropGridModel &base = *FDesign->BaseGrid();
    FillBasePickLists(base);
    SetBaseStartValues(base);
    if (TPropGridTextRow *start = base.RowByName("Btn_Fill_StartingColor"))
        ShowStartingColor(start->Text());
    ReadINI();
    AddInstantImagesToScrollView(FindFolderIgnoringCase(ProgramFolder(), QStringLiteral("BitmapImages")));
    if (FPageControl1->count() > 1)
        FPageControl1->setCurrentIndex(1);
    RefreshFrameMenuClick();
    FButtonBaseInspector->SetDivider(105);
    SetPreviewNotebookPage(0);
    FormatButtonBase(false);
    AdjustAllToolBars();
    FOrvelHelper1->SetBaseForm(this);
    FOrvelHelper1->SetHelperFilename(ProgramFolder() + QStringLiteral("helper.hp"));
    FOrvelHelper1->SetINIFilename(SettingsFile(QString::fromLatin1(TessarineIniName)));
}

void TForm1::ApplyFirstWidth()
{
    // The width the first activation gives, and the least width of the bars that activation shows,
    // are given before the window system maps the window. Changed once the window manager has the
    // window, the size raced with the window manager's answer to the size the window was mapped
    // with; on a busy machine that answer came last and the window kept the size read before.
    ApplyModeToToolBars();
    TTessarineIni first = Ini;
    ReadTessarineIniAtActivation(TIniFile(SettingsFile(QString::fromLatin1(TessarineIniName))), first);
    if (!isMaximized())
        resize(first.MainWidthAtActivate, height());
}

void TForm1::FormActivate()
{
    if (FActivated || !FShown)
        return;
    FActivated = true;
    ApplyAdvancedMode();
    // The base starts selected, as if it had been clicked; the Size & Location window shows it.
    ButtonBaseMouseUp();

    {
        const TIniFile ini(SettingsFile(QString::fromLatin1(TessarineIniName)));
        ReadTessarineIniAtActivation(ini, Ini);
    }
    if (!isMaximized())
        resize(Ini.MainWidthAtActivate, height());
    ApplySplitter();

    if (Forms.PreviewImageForm) {
        // The preview fits the base with a small margin.
        auto rowInt = [this](const char *name, int def) {
            const TPropGridTextRow *row = FDesign->BaseGrid()->RowByName(QString::fromLatin1(name));
            bool ok = false;
            const int v = row ? row->TextString().trimmed().toInt(&ok) : 0;
            return ok && IsBaseSize(v) ? v : def;
        };
        Forms.PreviewImageForm->resize(rowInt("Btn_Width", 468) + 10, rowInt("Btn_Height", 60) + 10);
    }
    if (Ini.PreviewWindowVisible)
        PreviewWindowMenuClick();
    if (Ini.PositionWindowVisible)
        PositionWindowMenuClick();

    FTipsDlg1->SetShowAtStart(G.ShowTips);
    FTipsDlg1->SetMode(TTipsDlg::TTipsMode::tmStartup);
    FTipsDlg1->Execute();
    G.ShowTips = FTipsDlg1->ShowAtStart();

    if (FOrvelHelper1->FirstTime() && !FOrvelHelper1->StopShowing()) {
        const QString text = QStringLiteral("We have a built-in helper window that can guide\r\n"
                                            "you through many features of Tessarine.\r\n"
                                            "Would you like to open it now?");
        if (TDialogRunner::Message(this, QMessageBox::Information, ApplicationTitle(), text,
                                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
            FOrvelHelper1->SetDlgTop(y() + 65);
            FOrvelHelper1->SetDlgLeft(x() + 275);
            FOrvelHelper1->ShowHelper();
        } else {
            FOrvelHelper1->SetStopShowing(true);
        }
    } else if (!FOrvelHelper1->FirstTime() && !FOrvelHelper1->StopShowing()) {
        FOrvelHelper1->ShowHelper();
    }
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !FShowHints && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this)
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Not while an animation build runs: it lets events through and still uses the pages.
    if (FAnimationBuilding) {
        event->ignore();
        return;
    }
    if (FClosed) {
        event->accept();
        return;
    }
    // A value still in an editor counts as entered: it may be what makes the design modified.
    for (TPropGrid *grid : findChildren<TPropGrid *>())
        grid->PostEditor();
    bool canClose = true;
    FFileMenuHandler->HookedCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    FClosed = true;
    event->accept();
    // Tool windows belong to the main window's life; closing it ends the program.
    for (QWidget *w :
         {static_cast<QWidget *>(Forms.ObjectOptionsForm), static_cast<QWidget *>(Forms.ObjectPositionForm),
          static_cast<QWidget *>(Forms.PreviewImageForm)})
        if (w)
            w->hide();
    QCoreApplication::quit();
}

void TForm1::FormCloseQuery(bool &canClose)
{
    canClose = true;
    if (!FTemplateModified)
        return;
    const auto answer = TDialogRunner::Message(
        this, QMessageBox::Question, ApplicationTitle(),
        QStringLiteral(
            "Current template has been modified. Do you wish to save your changes before exiting?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    switch (answer) {
    case QMessageBox::Yes:
        // Closing after a save that did not happen would lose the design.
        canClose = SaveAsMenuClick();
        break;
    case QMessageBox::No:
        break;
    default:
        canClose = false;
        break;
    }
}

void TForm1::FormClose()
{
    FImageMapLines.reset();
    QStringList unsaved = SaveINI();
    // The helper writes its section into the settings file only as it goes, too late to tell
    // anyone; writing it now as well finds out in time whether the file takes it.
    if (!FOrvelHelper1->INIFilename().isEmpty() && !FOrvelHelper1->WriteSettings())
        unsaved << FOrvelHelper1->INIFilename();
    // The recent files go last, into the same file.
    if (!FFileMenuHandler->WriteRecentFiles())
        unsaved << FFileMenuHandler->IniFilePath();
    unsaved.removeDuplicates();
    // The program still ends; the user should know that the settings of this session are lost.
    if (!unsaved.isEmpty())
        TDialogRunner::Message(
            this, QMessageBox::Warning, ApplicationTitle(),
            QStringLiteral("The settings could not be saved to:\n%1").arg(unsaved.join(u'\n')),
            QMessageBox::Ok);
}

TPropGrid *TForm1::GetFrameObjectInspector(int pageIndex) const
{
    QWidget *page = FPageControl1->widget(pageIndex);
    if (!page)
        return nullptr;
    const QList<TPropGrid *> grids = page->findChildren<TPropGrid *>(Qt::FindDirectChildrenOnly);
    return grids.isEmpty() ? nullptr : grids.last();
}

int TForm1::ActivePageIndex() const
{
    return FPageControl1->currentIndex();
}

TPropGridModel *TForm1::ActiveGrid()
{
    return FDesign->Grid(ActivePageIndex());
}

TPropGrid *TForm1::GetActiveObjectInspector() const
{
    return FPageControl1->currentIndex() < 0 ? nullptr
                                             : GetFrameObjectInspector(FPageControl1->currentIndex());
}

TPropGrid *TForm1::GridWidgetOf(const TPropGridModel *grid) const
{
    if (!grid)
        return nullptr;
    for (TPropGrid *widget : FPageControl1->findChildren<TPropGrid *>())
        if (widget->Model() == grid)
            return widget;
    return nullptr;
}

void TForm1::RefreshFrameMenuClick(int tag)
{
    // A value still being typed belongs to what is refreshed. An editor that holds nothing new stays
    // open: handlers of the grid's own buttons refresh while their row's editor is showing.
    if (TPropGrid *grid = GetActiveObjectInspector();
        grid && grid->EditorRow() && grid->EditorText() != grid->EditorRow()->Text())
        grid->PostEditor();
    const bool mouseOver = tag == 1;
    FormatButtonBase(mouseOver);
    if (ActivePageIndex() > 0)
        FormatFrameObjects(mouseOver);
    DrawFinalImageWhenShown();
    SetEnabledStatus();
    if (OnRefreshFrame)
        OnRefreshFrame();
}

void TForm1::DrawFinalImageWhenShown()
{
    if (!PreviewShown || !PreviewShown() || !OnDrawFinalImage)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct TRestoreCursor
    {
        ~TRestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    OnDrawFinalImage();
}

void TForm1::FormatButtonBase(bool mouseOver)
{
    try {
        ::FormatButtonBase(*FDesign->BaseGrid(), *FButtonBase, mouseOver, &FBackgroundColor);
    } catch (const EPictureError &e) {
        // The base is formatted without its picture, whose cell says what is wrong with it; the
        // user hears of it once, not on every refresh.
        ShowFormatError(e);
    }
    FBackgroundScrollBox->Surface().SetColor(FBackgroundColor);
    // The preview shows the final image on the same colour as the canvas.
    if (FPictor1)
        FPictor1->SetBackground(FBackgroundColor);
    // And so does the animation page around the animation.
    if (FImageAnimate)
        FImageAnimate->SetBackground(FBackgroundColor);
    // Room around the base, for its shadow and for clicks beside it; larger bases scroll.
    FBackgroundScrollBox->setMinimumSize(FButtonBase->Width() + 20, FButtonBase->Height() + 20);
}

void TForm1::FormatFrameObjects(bool mouseOver)
{
    // Every object of the page is formatted even when one of them cannot be; the first error is
    // shown once all are back on the canvas.
    FMouseOverShown = mouseOver;
    ::FormatFrameObjects(ActivePageIndex() > 0 ? ActiveGrid() : nullptr, FBackgroundScrollBox->Surface(),
                         mouseOver);
}

void TForm1::OptionsMenuClick()
{
    TOptionsForm options(G, this);
    options.Execute();
}

void TForm1::ShowTipsMenuClick()
{
    FTipsDlg1->SetShowAtStart(G.ShowTips);
    FTipsDlg1->SetMode(TTipsDlg::TTipsMode::tmNormal);
    FTipsDlg1->Execute();
    G.ShowTips = FTipsDlg1->ShowAtStart();
}

void TForm1::ExitMenuClick()
{
    close();
}

void TForm1::PreviewWindowMenuClick()
{
    if (!Forms.PreviewImageForm)
        return;
    if (Forms.PreviewImageForm->isHidden()) {
        Forms.PreviewImageForm->show();
        RefreshFrameMenuClick();
    } else {
        Forms.PreviewImageForm->hide();
    }
}

void TForm1::PositionWindowMenuClick()
{
    if (!Forms.ObjectPositionForm)
        return;
    Forms.ObjectPositionForm->setVisible(Forms.ObjectPositionForm->isHidden());
}
