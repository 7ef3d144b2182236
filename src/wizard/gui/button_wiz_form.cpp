/*
 * Builds and runs the button wizard's dialog. Its widgets are made in code. BindControls connects
 * them so that each edit writes the TWizardDesign inside FWizard and renders the preview, and
 * LoadControls and LoadColorControls push design values back into the widgets. FLoadingControls is
 * the shared guard: most bindings return at once while it is set, so a reload does not echo values
 * back or render once per widget. The constructor must run BuildWindow, then BindControls, then
 * FormCreate. Templates open and save through TFileMenuHandler, images export through
 * TWizardExport, and the template tab is filled through TemplateBrowser.
 */
#include "wizard/gui/button_wiz_form.h"

#include "compose/editor_services.h"
#include "platform/opener.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "widgets/about_box.h"
#include "widgets/color_combo_box.h"
#include "widgets/color_dialog.h"
#include "widgets/control_sizer.h"
#include "widgets/dialog_runner.h"
#include "widgets/file_menu_handler.h"
#include "widgets/font_combo_box.h"
#include "widgets/hsv_box.h"
#include "widgets/my_status.h"
#include "widgets/pictor.h"
#include "wizard/color_themes.h"
#include "wizard/template_browser.h"
#include "wizard/wizard_command_line.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace {

// CheckToSave asks this before opening a template, starting a new one or following a template link
// while the design is modified.
const char *const SaveQuestion = "Save current button before loading new button?";
// Tool-button images of the tab and base toggles.
constexpr int ImageMouseOverOn = 15, ImageMouseOverOff = 17, ImageBaseOn = 15, ImageBaseOff = 16;

// The themes list refills itself each time it opens, as the themes file may have changed.
class TThemeComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // BuildColorPage sets this to refill the list from the themes file. Left unset, the popup
    // opens as a plain combo box.
    std::function<void()> OnDropDown;
    void showPopup() override
    {
        if (OnDropDown)
            OnDropDown();
        // The refill runs first, so the popup shows and sizes itself to the items just read.
        QComboBox::showPopup();
    }
};

// These small factories make unparented widgets with an object name. Each widget is parented when
// a layout or row takes it.
QSpinBox *Spin(const char *name, int min, int max)
{
    auto *s = new QSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    return s;
}

QComboBox *List(const char *name, const QStringList &items)
{
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

TColorComboBox *ColorBox(const char *name)
{
    auto *c = new TColorComboBox;
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QCheckBox *Check(const char *name, const QString &text)
{
    auto *c = new QCheckBox(text);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QToolButton *Tool(const char *name, const QString &text, bool checkable = false)
{
    auto *b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setCheckable(checkable);
    return b;
}

QAction *Act(QMenu *menu, const char *name, const QString &text, const QKeySequence &keys = {})
{
    QAction *a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    // An empty key sequence sets no shortcut, so menu items made without keys keep none.
    if (!keys.isEmpty())
        a->setShortcut(keys);
    return a;
}

// Memo lines as the class library counts them: an empty last line does not count.
QStringList MemoLines(const QString &text)
{
    // Empty text gives no lines rather than one empty line, so an empty memo compares equal to an
    // empty caption list.
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    // Examples: "A\nB\n" splits to [A, B, ""] and becomes [A, B]. "\n" splits to ["", ""] and
    // becomes [""]. A lone "" is kept, because size must be above one.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool SpinStops(QObject *sender)
{
    auto *spin = qobject_cast<QSpinBox *>(sender);
    // True for a spin box whose text is empty or whose value is 0, and the caller then skips the
    // render. Any sender that is not a QSpinBox, the form included, gives false.
    return spin && (spin->cleanText().isEmpty() || spin->value() == 0);
}

QString WithSlash(const QString &folder)
{
    // An empty folder stays empty rather than becoming "/", so appending a name to it does not
    // make a root path.
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

TButtonWizForm::TButtonWizForm(TEditorServices &editor, const QStringList &params, QWidget *parent)
    : QDialog(parent), FEditor(editor), FWizard(std::make_unique<TButtonWizard>()),
      FExport(std::make_unique<TWizardExport>(*FWizard))
{
    setObjectName(QStringLiteral("ButtonWizForm"));
    // This title stays until UpdateCaption finds a non-empty template caption.
    setWindowTitle(QStringLiteral("Calvento"));
    // The order matters. BindControls connects widgets that BuildWindow creates, and FormCreate
    // loads the design through those bindings and the guard.
    BuildWindow();
    BindControls();
    FormCreate(params);
}

TButtonWizForm::~TButtonWizForm() = default;

// --- Building ---

void TButtonWizForm::BuildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // BuildMenus must run first, because it creates FMainMenu2, which the layout takes next.
    BuildMenus();
    layout->setMenuBar(FMainMenu2);

    FToolBar1 = new QToolBar(this);
    FToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(FToolBar1);

    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);
    FPageControl1 = new QTabWidget;
    FPageControl1->setObjectName(QStringLiteral("PageControl1"));
    body->addWidget(FPageControl1, 3);
    // The tab order fixes the indices used elsewhere: 1 button details, 2 captions, 3 JavaScript
    // source, 4 templates. RenderBtnClick, the View menu, FormCreate and the tab binding all test
    // these numbers.
    FPageControl1->addTab(BuildColorPage(), QStringLiteral("Color Schemes"));
    FPageControl1->addTab(BuildButtonPage(), QStringLiteral("Button Details"));
    FPageControl1->addTab(BuildCaptionPage(), QStringLiteral("Caption Info"));
    FJavascriptSourceCodeMemo = new QPlainTextEdit;
    FJavascriptSourceCodeMemo->setObjectName(QStringLiteral("JavascriptSourceCodeMemo"));
    FJavascriptSourceCodeMemo->setReadOnly(true);
    FJavascriptSourceCodeMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FPageControl1->addTab(FJavascriptSourceCodeMemo, QStringLiteral("JavaScript Source"));
    // The memo is itself the fourth tab's page, so the sheet name is set on it.
    FPageControl1->widget(3)->setObjectName(QStringLiteral("JSTabsheet"));
    FPageControl1->addTab(BuildTemplatePage(), QStringLiteral("Button Templates"));

    auto *right = new QVBoxLayout;
    body->addLayout(right, 2);
    FButtonWizImage = new TPictor;
    FButtonWizImage->setObjectName(QStringLiteral("ButtonWizImage"));
    FButtonWizImage->SetBackground(clWhite);
    FButtonWizImage->setMinimumSize(160, 120);
    FButtonWizImage->setAcceptDrops(true);
    // The form filters the preview's events. A double-click toggles the sizer, and a drag with
    // URLs is accepted and its drop opened (see eventFilter).
    FButtonWizImage->installEventFilter(this);
    right->addWidget(FButtonWizImage, 1);
    // The label is a child of the preview, sized to the picture by PlaceSizerLabel, and is the
    // control the sizer's handles resize. It ignores the mouse so that clicks and drops reach the
    // preview.
    FSizerLabel = new QLabel(FButtonWizImage);
    FSizerLabel->setObjectName(QStringLiteral("SizerLabel"));
    FSizerLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    FSizerLabel->hide();
    FControlSizer1 = new TControlSizer(this);
    FControlSizer1->setObjectName(QStringLiteral("ControlSizer1"));
    FControlSizer1->SetVisible(false);
    // When the user finishes a resize, the label's new size is written back as the button size.
    FControlSizer1->OnEndSize = [this] { ControlSizer1EndSize(); };

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    FRenderBtn = new QPushButton(QStringLiteral("&Refresh"));
    FRenderBtn->setObjectName(QStringLiteral("RenderBtn"));
    FInsertBtn = new QPushButton(QStringLiteral("&Insert"));
    FInsertBtn->setObjectName(QStringLiteral("InsertBtn"));
    FCancelBtn = new QPushButton(QStringLiteral("&Cancel"));
    FCancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    for (QPushButton *b : {FRenderBtn, FInsertBtn, FCancelBtn}) {
        // With autoDefault off, Enter in a field does not press Refresh, Insert or Cancel, which
        // QDialog would otherwise do.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);

    FStatusBar = new TmyStatusBar(this);
    FStatusBar->setObjectName(QStringLiteral("myStatusBar1"));
    FStatusBar->AddPanel(200);
    FStatusBar->AddPanel(50);
    layout->addWidget(FStatusBar);

    // Tool bar, left to right.
    auto *open = Tool("ToolButton2", QStringLiteral("Open"));
    auto *save = Tool("ToolButton3", QStringLiteral("Save"));
    FToggleMouseOver = Tool("ToggleMouseOver", QStringLiteral("MouseOver"));
    FToggleBaseBtn = Tool("ToggleBaseBtn", QStringLiteral("Base"));
    auto *shadow = Tool("ShadowBtn", QStringLiteral("Shadow"));
    auto *bevel = Tool("BevelBtn", QStringLiteral("Bevel"));
    auto *glass = Tool("ToolButton1", QStringLiteral("Glass"));
    auto *refresh = Tool("RefreshBtn", QStringLiteral("Refresh"));
    FToolBar1->addWidget(open);
    FToolBar1->addWidget(save);
    FToolBar1->addSeparator();
    for (QToolButton *b : {FToggleMouseOver, FToggleBaseBtn, shadow, bevel, glass, refresh})
        FToolBar1->addWidget(b);
    // Open and Save share their handlers with the hidden menu's items, so the toolbar is how these
    // commands are reached.
    connect(open, &QToolButton::clicked, this, [this] { OpenTemplate1Click(); });
    connect(save, &QToolButton::clicked, this, [this] { SaveTemplate1Click(); });
    connect(FToggleMouseOver, &QToolButton::clicked, this, [this] { ToggleMouseOverClick(); });
    connect(FToggleBaseBtn, &QToolButton::clicked, this, [this] { ToggleBaseBtnClick(); });
    connect(shadow, &QToolButton::clicked, this, [this] { ShadowBtnClick(); });
    connect(bevel, &QToolButton::clicked, this, [this] { BevelBtnClick(); });
    connect(glass, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    connect(refresh, &QToolButton::clicked, this, [this] { RenderBtnClick(); });

    TWizardDesign &d = FWizard->Design;
    auto *shadowPopup = new QMenu(shadow);
    shadowPopup->setObjectName(QStringLiteral("ShadowPopup"));
    QAction *noShadow = shadowPopup->addAction(QStringLiteral("None"));
    noShadow->setCheckable(true);
    // None zeroes the depth only. The stored direction stays, and aboutToShow then checks None.
    connect(noShadow, &QAction::triggered, this, [this, &d] {
        d.ShadowDepth.Set(0);
        LoadControls();
        // Passing the form as sender means SpinStops is false, so this path always renders.
        ColorCbxChange(this);
    });
    const QStringList shadowItems = TWizardDesign::ShadowDirItems();
    for (int t = 0; t < shadowItems.size(); ++t) {
        QAction *a = shadowPopup->addAction(shadowItems[t]);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, &d, t] {
            // Choosing a direction while there is no shadow also turns the shadow on, at depth 3,
            // the same depth ShadowBtnClick uses.
            if (d.ShadowDepth == 0)
                d.ShadowDepth.Set(3);
            d.ShadowDirection.Set(t);
            LoadControls();
            ColorCbxChange(this);
        });
    }
    connect(shadowPopup, &QMenu::aboutToShow, this, [shadowPopup, &d] {
        const QList<QAction *> items = shadowPopup->actions();
        // Item 0 is None, and item t+1 is direction t. Example: depth 3 with direction 1 checks
        // item 2, and depth 0 checks None whatever the direction.
        const int checked = d.ShadowDepth != 0 ? d.ShadowDirection + 1 : 0;
        for (int i = 0; i < items.size(); ++i)
            items[i]->setChecked(i == checked);
    });
    shadow->setMenu(shadowPopup);
    // In MenuButtonPopup mode, a click on the button runs ShadowBtnClick's toggle and only the
    // arrow opens this menu.
    shadow->setPopupMode(QToolButton::MenuButtonPopup);

    auto *bevelPopup = new QMenu(bevel);
    bevelPopup->setObjectName(QStringLiteral("BevelPopup"));
    QAction *noBevel = bevelPopup->addAction(QStringLiteral("None"));
    noBevel->setCheckable(true);
    connect(noBevel, &QAction::triggered, this, [this, &d] {
        d.ButtonBevel.Set(0);
        LoadControls();
        ColorCbxChange(this);
    });
    const QStringList bevelItems = {QStringLiteral("Top/Left"), QStringLiteral("Bottom/Right")};
    for (int t = 0; t < 2; ++t) {
        QAction *a = bevelPopup->addAction(bevelItems[t]);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, &d, t] {
            // Height 4 matches BevelBtnClick's default, so choosing a light direction on a flat
            // button raises a bevel as well.
            if (d.ButtonBevel == 0)
                d.ButtonBevel.Set(4);
            d.BevelDir.Set(t);
            LoadControls();
            ColorCbxChange(this);
        });
    }
    connect(bevelPopup, &QMenu::aboutToShow, this, [bevelPopup, &d] {
        const QList<QAction *> items = bevelPopup->actions();
        // Same mapping as the shadow menu: None is item 0, and direction t is item t+1.
        const int checked = d.ButtonBevel != 0 ? d.BevelDir + 1 : 0;
        for (int i = 0; i < items.size(); ++i)
            items[i]->setChecked(i == checked);
    });
    bevel->setMenu(bevelPopup);
    bevel->setPopupMode(QToolButton::MenuButtonPopup);

    auto *glassPopup = new QMenu(glass);
    glassPopup->setObjectName(QStringLiteral("GlassPopup"));
    // The glass entries are not checkable. A tag of 0 turns refraction off, and the others write
    // their percentage directly.
    for (int tag : {0, 5, 10, 15, 20, 25}) {
        QAction *a = glassPopup->addAction(tag == 0 ? QStringLiteral("No effect") : QStringLiteral("%1%").arg(tag));
        connect(a, &QAction::triggered, this, [this, &d, tag] {
            d.GlassRefraction.Set(tag);
            LoadControls();
            ColorCbxChange(this);
        });
    }
    glass->setMenu(glassPopup);
    glass->setPopupMode(QToolButton::MenuButtonPopup);

    connect(FRenderBtn, &QPushButton::clicked, this, [this] { RenderBtnClick(); });
    connect(FInsertBtn, &QPushButton::clicked, this, [this] {
        // Insert and Cancel both render before closing, so the renderer holds the last edits
        // whichever result the dialog returns.
        RenderBtnClick();
        accept();
    });
    connect(FCancelBtn, &QPushButton::clicked, this, [this] {
        RenderBtnClick();
        reject();
    });
    resize(760, 520);
}

void TButtonWizForm::BuildMenus()
{
    // The full command set: its menu bar is never shown, so its items and their shortcuts do not
    // act; the commands it shares with tool buttons stay reachable through them.
    FMainMenu1 = new QMenuBar(this);
    FMainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Not native, so on desktops with a global menu this bar stays inside the window, where it is
    // hidden.
    FMainMenu1->setNativeMenuBar(false);
    FMainMenu1->hide();
    QMenu *file = FMainMenu1->addMenu(QStringLiteral("&File"));
    // Named so that FormCreate can find it with findChild and hand it to the file menu handler.
    file->setObjectName(QStringLiteral("File1"));
    connect(Act(file, "New1", QStringLiteral("New...")), &QAction::triggered, this, [this] { New1Click(); });
    FExportAction = Act(file, "SaveAs1", QStringLiteral("Export Image As..."));
    // false exports the current caption only. Export All passes true.
    connect(FExportAction, &QAction::triggered, this, [this] { ExportImageAs1Click(false); });
    connect(Act(file, "ExportAllAs1", QStringLiteral("Export All As...")), &QAction::triggered, this,
            [this] { ExportImageAs1Click(true); });
    connect(Act(file, "OpenTemplate1", QStringLiteral("Open Template...")), &QAction::triggered, this,
            [this] { OpenTemplate1Click(); });
    FSaveTemplateAction = Act(file, "SaveTemplate1", QStringLiteral("Save Template"), QKeySequence(Qt::Key_F2));
    connect(FSaveTemplateAction, &QAction::triggered, this, [this] { SaveTemplate1Click(); });
    connect(Act(file, "Save1", QStringLiteral("Save Template As...")), &QAction::triggered, this,
            [this] { Save1Click(); });
    connect(Act(file, "Exit1", QStringLiteral("Exit")), &QAction::triggered, this, [this] { reject(); });
    connect(file, &QMenu::aboutToShow, this, [this] {
        // Refreshed at each opening. Save Template needs a template file name, and the label turns
        // plural once there are two captions or more.
        FSaveTemplateAction->setEnabled(!FWizard->Templates.TemplateFileName.isEmpty());
        FExportAction->setText(FWizard->Design.Captions.size() < 2 ? QStringLiteral("Export Image As...")
                                                                   : QStringLiteral("Export Images As..."));
    });
    QMenu *edit = FMainMenu1->addMenu(QStringLiteral("&Edit"));
    connect(Act(edit, "Copy1", QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C"))), &QAction::triggered,
            this, [this] { QApplication::clipboard()->setImage(FWizard->Renderer.Preview().ToImage()); });
    QMenu *options = FMainMenu1->addMenu(QStringLiteral("&Options"));
    FUseTransparency = Act(options, "UseTransparency1", QStringLiteral("Use Transparency"));
    FUseTransparency->setCheckable(true);
    // Hidden, yet it stays checkable, and LoadControls keeps it in step with the design.
    FUseTransparency->setVisible(false);
    connect(FUseTransparency, &QAction::triggered, this, [this](bool on) {
        FWizard->Design.UseTransparency = on;
        RenderBtnClick();
    });
    FUseLongestCaption = Act(options, "UseLongestCaption1", QStringLiteral("Use Longest Caption"));
    FUseLongestCaption->setCheckable(true);
    connect(FUseLongestCaption, &QAction::triggered, this, [this](bool on) {
        FWizard->Design.UseLongestCaption = on;
        RenderBtnClick();
    });
    FTransparentGIF = Act(options, "transparentGIFMenu", QStringLiteral("Transparent GIF"));
    FTransparentGIF->setCheckable(true);
    // This flag lives on the exporter, not the design, so LoadControls does not reload it.
    connect(FTransparentGIF, &QAction::triggered, this, [this](bool on) { FExport->TransparentGIF = on; });
    // step captures the address of the member pointer, not its value. The spin boxes are still
    // null here, because BuildButtonPage runs after BuildMenus, so they are read when the item
    // triggers.
    auto step = [this](QSpinBox *const *spin, int by) {
        return [spin, by] {
            QSpinBox *s = *spin;
            // Clamped to the box's range: +5 at 998 of 1000 gives 1000. setValue then fires the
            // spin binding, which writes the design and renders.
            s->setValue(std::clamp(s->value() + by, s->minimum(), s->maximum()));
        };
    };
    connect(Act(options, "ButtonWidth1", QStringLiteral("+ Button Width"), QKeySequence(QStringLiteral("Ctrl+W"))),
            &QAction::triggered, this, step(&FButtonWidthSE, 5));
    connect(Act(options, "DecreaseButtonWidth1", QStringLiteral("- Button Width"),
                QKeySequence(QStringLiteral("Ctrl+Alt+W"))),
            &QAction::triggered, this, step(&FButtonWidthSE, -5));
    connect(Act(options, "IncreaseButtonHeight1", QStringLiteral("+ Button Height"),
                QKeySequence(QStringLiteral("Ctrl+H"))),
            &QAction::triggered, this, step(&FButtonHeightSE, 5));
    connect(Act(options, "ButtonHeight1", QStringLiteral("- Button Height"), QKeySequence(QStringLiteral("Ctrl+Alt+H"))),
            &QAction::triggered, this, step(&FButtonHeightSE, -5));
    connect(Act(options, "SetTemplateDirectory1", QStringLiteral("Set Template Directory...")), &QAction::triggered,
            this, [this] { SetTemplateDirectory1Click(); });
    QMenu *view = FMainMenu1->addMenu(QStringLiteral("&View"));
    connect(Act(view, "ButtonInfo1", QStringLiteral("Button Options"), QKeySequence(QStringLiteral("Ctrl+B"))),
            &QAction::triggered, this, [this] { FPageControl1->setCurrentIndex(1); });
    connect(Act(view, "CaptionInfo1", QStringLiteral("Text Options"), QKeySequence(QStringLiteral("Ctrl+T"))),
            &QAction::triggered, this, [this] {
                // FormCreate hides the caption tab, and this item shows it again.
                FPageControl1->setTabVisible(2, true);
                FPageControl1->setCurrentIndex(2);
            });
    connect(Act(view, "Refresh1", QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5)), &QAction::triggered, this,
            [this] { RenderBtnClick(); });
    connect(Act(view, "RandomButtonDesign1", QStringLiteral("Random Button Design"), QKeySequence(Qt::Key_F7)),
            &QAction::triggered, this, [this] { RandomButtonDesign1Click(); });
    Act(view, "ButtonControlCenterMenu", QStringLiteral("Button Production Center..."))->setVisible(false);
    QMenu *help = FMainMenu1->addMenu(QStringLiteral("&Help"));
    Act(help, "Contents1", QStringLiteral("Contents..."), QKeySequence(Qt::Key_F1));
    QAction *hints = Act(help, "ShowHints1", QStringLiteral("Show Hints"));
    hints->setCheckable(true);
    hints->setChecked(true);
    // Hints off sets the dialog's own tool-tip duration to 1 ms. -1 restores Qt's default, which
    // depends on the text's length.
    connect(hints, &QAction::triggered, this, [this](bool on) { setToolTipDuration(on ? -1 : 1); });
    Act(help, "ShowWizard1", QStringLiteral("Show Wizard..."));
    connect(Act(help, "OnlineSupportForums1", QStringLiteral("Online Support Forums...")), &QAction::triggered, this,
            [] { OpenUrlOrFile(HelpPageAddress(QStringLiteral("support"))); });
    connect(Act(help, "About1", QStringLiteral("About...")), &QAction::triggered, this,
            [this] { TAboutBox::Execute(this); });

    // The window's menu.
    FMainMenu2 = new QMenuBar(this);
    // The visible menu bar, which BuildWindow hands to the layout. Its items repeat commands
    // reachable elsewhere.
    FMainMenu2->setObjectName(QStringLiteral("MainMenu2"));
    FMainMenu2->setNativeMenuBar(false);
    QMenu *file2 = FMainMenu2->addMenu(QStringLiteral("&File"));
    connect(Act(file2, "OpenProfileMenu", QStringLiteral("Open Profile...")), &QAction::triggered, this,
            [this] { OpenTemplate1Click(); });
    // Save Profile exports the image. It does not save the template.
    connect(Act(file2, "SaveProfileMenu", QStringLiteral("Save Profile")), &QAction::triggered, this,
            [this] { ExportImageAs1Click(false); });
    // These items click the buttons, so they share the render-then-close lambdas.
    connect(Act(file2, "Insertandclose1", QStringLiteral("Insert and close")), &QAction::triggered, this,
            [this] { FInsertBtn->click(); });
    connect(Act(file2, "Close1", QStringLiteral("Close")), &QAction::triggered, this, [this] { FCancelBtn->click(); });
}

QWidget *TButtonWizForm::BuildColorPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *grid = new QGridLayout(page);
    FColorControlNotebook = new QTabBar;
    FColorControlNotebook->setObjectName(QStringLiteral("ColorControlNotebook"));
    // The tab index is the colour set: 0 cap, 1 base, 2 mouse-over. FormShow trims the strip to
    // two tabs once the window is shown.
    for (const char *t : {"Cap Colors", "Base Colors", "MouseOver Colors"})
        FColorControlNotebook->addTab(QString::fromLatin1(t));
    grid->addWidget(FColorControlNotebook, 0, 0, 1, 3);
    FHSVBox1 = new THSVBox;
    FHSVBox1->setObjectName(QStringLiteral("HSVBox1"));
    FHSVBox2 = new THSVBox;
    FHSVBox2->setObjectName(QStringLiteral("HSVBox2"));
    grid->addWidget(new QLabel(QStringLiteral("Gradient From")), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Gradient To")), 1, 2);
    grid->addWidget(FHSVBox1, 2, 0);
    grid->addWidget(FHSVBox2, 2, 2);
    auto *middle = new QVBoxLayout;
    auto *swap = new QPushButton(QStringLiteral("<>"));
    swap->setObjectName(QStringLiteral("SwapColorsBtn"));
    auto *toLeft = new QPushButton(QStringLiteral("<"));
    toLeft->setObjectName(QStringLiteral("Button1"));
    auto *toRight = new QPushButton(QStringLiteral(">"));
    toRight->setObjectName(QStringLiteral("Button3"));
    for (QPushButton *b : {swap, toLeft, toRight}) {
        b->setAutoDefault(false);
        middle->addWidget(b);
    }
    grid->addLayout(middle, 2, 1);
    connect(swap, &QPushButton::clicked, this, [this] {
        const TColor from = FHSVBox1->Color();
        FHSVBox1->SetColor(FHSVBox2->Color());
        FHSVBox2->SetColor(from);
        HSVBox1Click();
        // Both handlers run, each writing one end of the gradient into the design and rendering.
        HSVBox2Click();
    });
    connect(toLeft, &QPushButton::clicked, this, [this] {
        FHSVBox1->SetColor(FHSVBox2->Color());
        HSVBox1Click();
    });
    connect(toRight, &QPushButton::clicked, this, [this] {
        FHSVBox2->SetColor(FHSVBox1->Color());
        HSVBox2Click();
    });

    auto *themes = new TThemeComboBox;
    themes->setObjectName(QStringLiteral("ColorThemesCBx"));
    FColorThemesCBx = themes;
    // A non-file themes name is reported first. The current text is then reselected by name, and a
    // theme that has gone leaves no item selected, because findText gives -1.
    themes->OnDropDown = [this, themes] {
        if (const QString error = TColorThemes::FileError(); !error.isEmpty())
            ShowError(error);
        const QString current = themes->currentText();
        // Signals are blocked so that clearing and refilling send no index changes while the items
        // are replaced.
        const QSignalBlocker quiet(themes);
        themes->clear();
        themes->addItems(TColorThemes::Names());
        themes->setCurrentIndex(themes->findText(current));
    };
    auto *addTheme = new QToolButton;
    addTheme->setObjectName(QStringLiteral("AddThemeBtn"));
    addTheme->setText(QStringLiteral("+"));
    addTheme->setToolTip(QStringLiteral("Add new theme"));
    auto *deleteTheme = new QToolButton;
    deleteTheme->setObjectName(QStringLiteral("SpeedButton5"));
    deleteTheme->setText(QStringLiteral("-"));
    deleteTheme->setToolTip(QStringLiteral("Delete current theme"));
    auto *themeRow = new QHBoxLayout;
    themeRow->addWidget(new QLabel(QStringLiteral("Default Themes:")));
    themeRow->addWidget(themes, 1);
    themeRow->addWidget(addTheme);
    themeRow->addWidget(deleteTheme);
    grid->addLayout(themeRow, 3, 0, 1, 3);
    // activated fires only on a user's choice, not on the refill's setCurrentIndex, so a refill
    // does not overwrite the pickers.
    connect(themes, qOverload<int>(&QComboBox::activated), this, [this, themes](int) {
        const auto [c1, c2] = TColorThemes::Colors(themes->currentText());
        FHSVBox1->SetColor(c1);
        FHSVBox2->SetColor(c2);
        HSVBox1Click();
        HSVBox2Click();
    });
    connect(addTheme, &QToolButton::clicked, this, [this, themes] {
        QInputDialog input(this);
        input.setWindowTitle(QStringLiteral("Theme Name"));
        input.setLabelText(QStringLiteral("Enter Name:"));
        // The dialog starts with the current theme's name, so confirming it unchanged overwrites
        // that theme with the pickers' colours.
        input.setTextValue(themes->currentText());
        if (TDialogRunner::Run(input) != QDialog::Accepted)
            return;
        const QString name = input.textValue();
        if (!TColorThemes::Add(name, FHSVBox1->Color(), FHSVBox2->Color()))
            ShowError(TColorThemes::FileError().isEmpty() ? QStringLiteral("The theme could not be saved.")
                                                          : TColorThemes::FileError());
        // The new name is selected only if the list already holds it. A brand-new theme appears at
        // the next drop-down refill.
        const int at = themes->findText(name);
        if (at >= 0)
            themes->setCurrentIndex(at);
    });
    connect(deleteTheme, &QToolButton::clicked, this, [this, themes] {
        const QString name = themes->currentText();
        if (name.isEmpty())
            return;
        if (TDialogRunner::Message(this, QMessageBox::Warning, windowTitle(),
                                   QStringLiteral("Delete ") + name + QStringLiteral(" theme?"),
                                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok)
            return;
        // The item leaves the list only when the file was written. On failure the list stays as it
        // was.
        if (!TColorThemes::Delete(name))
            ShowError(TColorThemes::FileError().isEmpty() ? QStringLiteral("The theme could not be deleted.")
                                                          : TColorThemes::FileError());
        else
            themes->removeItem(themes->findText(name));
    });

    // FormCreate fills this list with the guard set, so selecting the first item writes nothing
    // into the design.
    FBtnGradientDirection = List("Btn_Gradient_Direction", {});
    grid->addWidget(new QLabel(QStringLiteral("Gradient:")), 4, 0);
    grid->addWidget(FBtnGradientDirection, 4, 1, 1, 2);
    FCreateJAVA = Check("CreateJAVA", QStringLiteral("Create JavaScript"));
    grid->addWidget(FCreateJAVA, 5, 0, 1, 3);

    // Its visibility follows the current layer, through LoadColorControls and the gradient list's
    // binding.
    FTubeInfoPanel = new QWidget;
    FTubeInfoPanel->setObjectName(QStringLiteral("tubeinfopanel"));
    auto *tube = new QFormLayout(FTubeInfoPanel);
    FTubePosUD = Spin("TubePosUD", 0, 100);
    FTubePosUD->setSuffix(QStringLiteral(" %"));
    FHighlightAdjustmentUD = Spin("HighlightAdjustmentUD", -10, 10);
    tube->addRow(QStringLiteral("Highlight Pos:"), FTubePosUD);
    tube->addRow(QStringLiteral("Highlight Luminosity:"), FHighlightAdjustmentUD);
    grid->addWidget(FTubeInfoPanel, 6, 0, 1, 3);

    FImageFilenamePanel = new QWidget;
    FImageFilenamePanel->setObjectName(QStringLiteral("ImageFilenamePanel"));
    auto *fill = new QHBoxLayout(FImageFilenamePanel);
    // LoadColorControls replaces this text with the current layer's own image name.
    FImageFilenameEdit = new QLineEdit(QStringLiteral("samplebackground.bmp"));
    FImageFilenameEdit->setObjectName(QStringLiteral("ImageFilenameEdit"));
    auto *browse = new QToolButton;
    browse->setObjectName(QStringLiteral("SpeedButton9"));
    browse->setText(QStringLiteral("..."));
    fill->addWidget(FImageFilenameEdit, 1);
    fill->addWidget(browse);
    grid->addWidget(FImageFilenamePanel, 7, 0, 1, 3);
    connect(browse, &QToolButton::clicked, this, [this] {
        QFileDialog dialog(this, QString(), QString(),
                           QStringLiteral("Button Bitmaps (*.bmp);;Button Template Files (*.3db)"));
        dialog.setObjectName(QStringLiteral("OpenPictorDialog1x"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (TDialogRunner::Run(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            FImageFilenameEdit->setText(dialog.selectedFiles().first());
    });
    grid->setRowStretch(8, 1);
    return page;
}

QWidget *TButtonWizForm::BuildButtonPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ButtonTabSheet"));
    auto *form = new QFormLayout(page);
    FShapeOptionCBx = List("shapeoptionCBx", TWizardDesign::ShapeItems());
    FCapShapeCbx = List("CapShapeCbx", TWizardDesign::ShapeItems());
    // These maxima bound user input. LoadControls raises each minimum to the design field's own
    // Min, and CapInsetSEChange does the same for width and height.
    FButtonWidthSE = Spin("ButtonWidthSE", 0, 1000);
    FButtonHeightSE = Spin("ButtonHeightSE", 0, 250);
    FCapInsetSE = Spin("CapInsetSE", 0, 25);
    FGlassRefractionSE = Spin("GlassRefractionSE", 0, 30);
    FBevelDirCBx = List("BevelDirCBx", TWizardDesign::BevelDirItems());
    FButtonBevelSE = Spin("ButtonBevelSE", 0, 5);
    FButtonShadowDirectionCBx = List("ButtonShadowDirectionCBx", TWizardDesign::ShadowDirItems());
    FShadowDepthSE = Spin("ShadowDepthSE", 0, 15);
    // INT_MAX leaves the corner values with no upper limit from the spin box itself.
    FBaseCornersSE = Spin("BaseCornersSE", 0, INT_MAX);
    FCapCornersSE = Spin("CapCornersSE", 0, INT_MAX);
    FBackgroundColorCbx = ColorBox("BackgroundColorCbx");
    FButtonShadowColorCbx = ColorBox("ButtonShadowColorCbx");
    FBaseOutlineColorCBx = ColorBox("BaseOutlineColorCBx");
    // No text, because colorRow places the check box beside its outline colour.
    FDrawBaseOutlineCB = Check("DrawBaseOutlineCB", QString());
    FCapOutlineColorCBx = ColorBox("CapOutlineColorCBx");
    FDrawCapOutlineCB = Check("DrawCapOutlineCB", QString());
    FBaseOutlineSizeSE = Spin("BaseOutlineSizeSE", 0, 10);
    FCapOutlineSizeSE = Spin("CapOutlineSizeSE", 0, 10);
    FUseBaseCB = Check("UseBaseCB", QStringLiteral("Show Base"));
    FUseInsetCB = Check("UseInsetCB", QStringLiteral("Show Inset"));

    // A colour box with its chooser button (and a check box where the Part has one).
    auto colorRow = [this](TColorComboBox *box, const char *button, QCheckBox *check = nullptr) {
        auto *row = new QHBoxLayout;
        row->addWidget(box, 1);
        auto *b = Tool(button, QStringLiteral("..."));
        row->addWidget(b);
        // The chooser sets the box and then calls its OnChange, the callback BindControls
        // installs.
        connect(b, &QToolButton::clicked, this, [this, box] { SelectColorForListBox(box); });
        if (check)
            row->addWidget(check);
        return row;
    };
    form->addRow(QStringLiteral("Base Shape:"), FShapeOptionCBx);
    form->addRow(QStringLiteral("Cap Shape:"), FCapShapeCbx);
    form->addRow(QStringLiteral("Width:"), FButtonWidthSE);
    form->addRow(QStringLiteral("Height:"), FButtonHeightSE);
    form->addRow(QStringLiteral("Cap Inset:"), FCapInsetSE);
    form->addRow(QStringLiteral("Glass Refraction %:"), FGlassRefractionSE);
    form->addRow(QStringLiteral("Bevel Light:"), FBevelDirCBx);
    form->addRow(QStringLiteral("Bevel Height:"), FButtonBevelSE);
    form->addRow(QStringLiteral("Shadow Position:"), FButtonShadowDirectionCBx);
    form->addRow(QStringLiteral("Shadow Depth:"), FShadowDepthSE);
    form->addRow(QStringLiteral("Base Corners:"), FBaseCornersSE);
    form->addRow(QStringLiteral("Cap Corners:"), FCapCornersSE);
    form->addRow(QStringLiteral("Background:"), colorRow(FBackgroundColorCbx, "ULShadeBtn"));
    form->addRow(QStringLiteral("Button Shadow:"), colorRow(FButtonShadowColorCbx, "SpeedButton4"));
    form->addRow(QStringLiteral("Base Outline:"), colorRow(FBaseOutlineColorCBx, "SpeedButton6", FDrawBaseOutlineCB));
    form->addRow(QStringLiteral("Cap Outline:"), colorRow(FCapOutlineColorCBx, "SpeedButton7", FDrawCapOutlineCB));
    form->addRow(QStringLiteral("Base Outline Size:"), FBaseOutlineSizeSE);
    form->addRow(QStringLiteral("Cap Outline Size"), FCapOutlineSizeSE);
    auto *shows = new QHBoxLayout;
    shows->addWidget(FUseBaseCB);
    shows->addWidget(FUseInsetCB);
    form->addRow(shows);
    return page;
}

QWidget *TButtonWizForm::BuildCaptionPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("CaptionTabSheet"));
    auto *form = new QFormLayout(page);
    FButtonCaptionsMemo = new QPlainTextEdit;
    FButtonCaptionsMemo->setObjectName(QStringLiteral("ButtonCaptionsMemo"));
    FButtonCaptionsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    form->addRow(FButtonCaptionsMemo);
    FFontNameCombo = new TFontComboBox;
    FFontNameCombo->setObjectName(QStringLiteral("FontNameCombo"));
    form->addRow(QStringLiteral("Font:"), FFontNameCombo);
    FFontSizeCombo = List("FontSizeCombo", TWizardDesign::FontSizeItems());
    // Editable, so a typed size reaches the design as text through currentTextChanged.
    FFontSizeCombo->setEditable(true);
    form->addRow(QStringLiteral("Size:"), FFontSizeCombo);
    FFontColorCbx = ColorBox("fontcolorcbx");
    FMouseOverFontColorCbx = ColorBox("mouseoverfontcolorcbx");
    auto colorRow = [this](TColorComboBox *box, const char *button) {
        auto *row = new QHBoxLayout;
        row->addWidget(box, 1);
        auto *b = Tool(button, QStringLiteral("..."));
        row->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, box] { SelectColorForListBox(box); });
        return row;
    };
    form->addRow(QStringLiteral("Color:"), colorRow(FFontColorCbx, "FontColorSB"));
    form->addRow(QStringLiteral("MouseOver Color:"), colorRow(FMouseOverFontColorCbx, "SpeedButton8"));
    // Bold, italic and underline are independent toggles. The three justify buttons are also
    // checkable, and they act as one group only because LoadControls re-checks exactly one of them
    // after each click.
    FEZBoldSB = Tool("EZBoldSB", QStringLiteral("B"), true);
    FEZItalicsSB = Tool("EZItalicsSB", QStringLiteral("I"), true);
    FEZUnderlineSB = Tool("EZUnderlineSB", QStringLiteral("U"), true);
    FEZLeftJustifySB = Tool("EZLeftJustifySB", QStringLiteral("Left"), true);
    FEZCenterSB = Tool("EZCenterSB", QStringLiteral("Center"), true);
    FEZRightJustifySB = Tool("EZRightJustifySB", QStringLiteral("Right"), true);
    auto *styles = new QHBoxLayout;
    for (QToolButton *b : {FEZBoldSB, FEZItalicsSB, FEZUnderlineSB, FEZLeftJustifySB, FEZCenterSB, FEZRightJustifySB})
        styles->addWidget(b);
    form->addRow(styles);
    FMOLeftOffsetSE = Spin("MOLeftOffsetSE", -5, 5);
    FMOTopOffsetSE = Spin("MOTopOffsetSE", -5, 5);
    form->addRow(QStringLiteral("MouseOver Left Offset:"), FMOLeftOffsetSE);
    form->addRow(QStringLiteral("MouseOver Top Offset:"), FMOTopOffsetSE);
    // The item index is cast straight to TCaptionStyle by the binding, so these items must keep
    // the enum's order.
    FStyleCbx = List("Style_Cbx", TWizardDesign::CaptionStyleItems());
    form->addRow(QStringLiteral("Style:"), FStyleCbx);
    // Page 0 is Shadowed and page 1 is Offset, in the order they are added. LoadControls picks the
    // page from StylePageShadowed and shows the stack only when StylePagesVisible is set.
    FFontStyleNotebook = new QStackedWidget;
    FFontStyleNotebook->setObjectName(QStringLiteral("FontStyleNotebook"));
    auto *shadowed = new QWidget;
    shadowed->setObjectName(QStringLiteral("Shadowed"));
    auto *shadowedForm = new QFormLayout(shadowed);
    FShadowColorCBx = ColorBox("ShadowColorCBx");
    shadowedForm->addRow(QStringLiteral("Shadow:"), colorRow(FShadowColorCBx, "SpeedButton1"));
    FHShadowTB = new QSlider(Qt::Horizontal);
    FHShadowTB->setObjectName(QStringLiteral("HShadow_TB"));
    FVShadowTB = new QSlider(Qt::Horizontal);
    FVShadowTB->setObjectName(QStringLiteral("VShadow_TB"));
    for (QSlider *s : {FHShadowTB, FVShadowTB})
        s->setRange(-5, 5);
    shadowedForm->addRow(QStringLiteral("Horizontal:"), FHShadowTB);
    shadowedForm->addRow(QStringLiteral("Vertical:"), FVShadowTB);
    FBlurShadowCB = Check("BlurShadow_CB", QStringLiteral("Blur Shadow"));
    shadowedForm->addRow(FBlurShadowCB);
    auto *offset = new QWidget;
    offset->setObjectName(QStringLiteral("Offset"));
    auto *offsetForm = new QFormLayout(offset);
    FULColorCBx = ColorBox("ULColorCBx");
    FLRColorCBx = ColorBox("LRColorCBx");
    offsetForm->addRow(QStringLiteral("Upper Left:"), colorRow(FULColorCBx, "SpeedButton2"));
    offsetForm->addRow(QStringLiteral("Lower Right:"), colorRow(FLRColorCBx, "SpeedButton3"));
    FFontStyleNotebook->addWidget(shadowed);
    FFontStyleNotebook->addWidget(offset);
    FFontStyleNotebook->setCurrentIndex(1);
    FFontStyleNotebook->hide();
    form->addRow(FFontStyleNotebook);
    return page;
}

QWidget *TButtonWizForm::BuildTemplatePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TemplateTabSheet"));
    auto *row = new QHBoxLayout(page);
    FTemplateDirLB = new QListWidget;
    FTemplateDirLB->setObjectName(QStringLiteral("TemplateDirLB"));
    FTemplateDirLB->setMaximumWidth(140);
    row->addWidget(FTemplateDirLB);
    FHTMLViewer1 = new QTextBrowser;
    FHTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    // The viewer does not follow links itself. anchorClicked hands them to
    // HTMLViewer1HotSpotClick, which loads the template a link names.
    FHTMLViewer1->setOpenLinks(false);
    FHTMLViewer1->setOpenExternalLinks(false);
    FHTMLViewer1->document()->setDefaultFont(QFont(QStringLiteral("Times New Roman")));
    // A fixed white base and black text, so the pages keep their look under a dark desktop
    // palette.
    QPalette white = FHTMLViewer1->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    FHTMLViewer1->setPalette(white);
    row->addWidget(FHTMLViewer1, 1);
    connect(FTemplateDirLB, &QListWidget::itemClicked, this, [this] { TemplateDirsChange(); });
    connect(FHTMLViewer1, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &url) { HTMLViewer1HotSpotClick(QString::fromUtf8(url.toEncoded())); });
    connect(FHTMLViewer1, qOverload<const QUrl &>(&QTextBrowser::highlighted), this,
            [this](const QUrl &url) { StatusText(url.toString()); });
    return page;
}

// --- Binding: every control writes the design and runs its handler ---

void TButtonWizForm::BindControls()
{
    TWizardDesign &d = FWizard->Design;
    // The connection holds field by reference, so it writes the TRangedInt inside the design
    // directly. The guard stops LoadControls's setValue calls from writing back.
    auto spin = [this](QSpinBox *box, TRangedInt &field, std::function<void(QObject *)> after) {
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, [this, box, &field, after](int v) {
            if (FLoadingControls)
                return;
            field.Set(v);
            after(box);
        });
    };
    auto colorChange = [this](QObject *sender) { ColorCbxChange(sender); };
    // These values go through ColorCbxChange, which marks the design modified but skips the render
    // when the box reads empty or 0. Example: typing 0 into Shadow Depth stores 0 and renders
    // nothing until the next change.
    for (auto [box, field] : {std::pair{FButtonBevelSE, &d.ButtonBevel}, std::pair{FGlassRefractionSE, &d.GlassRefraction},
                              std::pair{FShadowDepthSE, &d.ShadowDepth}, std::pair{FBaseCornersSE, &d.BaseCorners},
                              std::pair{FCapCornersSE, &d.CapCorners}, std::pair{FBaseOutlineSizeSE, &d.BaseOutlineSize},
                              std::pair{FCapOutlineSizeSE, &d.CapOutlineSize}})
        spin(box, *field, colorChange);
    // ButtonSizeSEChange checks SpinStops before it marks the design. A width of 0 is therefore
    // stored, but neither marks the design modified nor renders.
    spin(FButtonWidthSE, d.ButtonWidth, [this](QObject *s) { ButtonSizeSEChange(s); });
    spin(FButtonHeightSE, d.ButtonHeight, [this](QObject *s) { ButtonSizeSEChange(s); });
    // Cap inset has no field binding. CapInsetSEChange passes the value through SetCapInset and
    // then moves the width and height minimums.
    connect(FCapInsetSE, qOverload<int>(&QSpinBox::valueChanged), this, [this](int) {
        if (!FLoadingControls)
            CapInsetSEChange();
    });
    auto list = [this](QComboBox *box, TRangedInt &field) {
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, box, &field](int i) {
            // i < 0 comes from a cleared list. Without this check it would be written into the
            // design as an index.
            if (FLoadingControls || i < 0)
                return;
            field.Set(i);
            ColorCbxChange(box);
        });
    };
    list(FBevelDirCBx, d.BevelDir);
    list(FButtonShadowDirectionCBx, d.ShadowDirection);
    auto check = [this](QCheckBox *box, bool &field, std::function<void(QObject *)> after) {
        connect(box, &QCheckBox::toggled, this, [this, box, &field, after](bool on) {
            if (FLoadingControls)
                return;
            field = on;
            after(box);
        });
    };
    check(FDrawBaseOutlineCB, d.DrawBaseOutline, colorChange);
    check(FDrawCapOutlineCB, d.DrawCapOutline, colorChange);
    check(FUseBaseCB, d.UseBase, colorChange);
    check(FUseInsetCB, d.UseInset, colorChange);
    // Blur bypasses ColorCbxChange: it marks the design modified and renders directly.
    check(FBlurShadowCB, d.BlurShadow, [this](QObject *) {
        FWizard->Design.Modified = true;
        RenderBtnClick();
    });
    // Only the modified flag is set here; there is no render.
    check(FCreateJAVA, d.CreateJava, [this](QObject *) { FWizard->Design.Modified = true; });
    auto color = [this](TColorComboBox *box, TColor &field) {
        // OnChange is a plain callback, not a signal, so SelectColorForListBox calls it itself
        // after SetSelected.
        box->OnChange = [this, box, &field](TColor c) {
            if (FLoadingControls)
                return;
            field = c;
            ColorCbxChange(box);
        };
    };
    color(FBackgroundColorCbx, d.BackgroundColor);
    color(FButtonShadowColorCbx, d.ButtonShadowColor);
    color(FBaseOutlineColorCBx, d.BaseOutlineColor);
    color(FCapOutlineColorCBx, d.CapOutlineColor);
    color(FFontColorCbx, d.FontColor);
    color(FMouseOverFontColorCbx, d.MouseOverFontColor);
    color(FShadowColorCBx, d.CaptionShadowColor);
    color(FULColorCBx, d.ULColor);
    color(FLRColorCBx, d.LRColor);

    connect(FShapeOptionCBx, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (FLoadingControls)
            return;
        // Shape indices go through the design's setters, not a field, and render directly rather
        // than through ColorCbxChange.
        FWizard->Design.SetBaseShapeIndex(i);
        RenderBtnClick();
    });
    connect(FCapShapeCbx, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (FLoadingControls)
            return;
        FWizard->Design.SetCapShapeIndex(i);
        RenderBtnClick();
    });
    connect(FStyleCbx, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (FLoadingControls || i < 0)
            return;
        FWizard->Design.CaptionStyle = static_cast<TCaptionStyle>(i);
        // The renderer handles the new style first. LoadControls then reloads the style page stack
        // and its visibility from the design.
        FWizard->Renderer.Style_CbxChange();
        FWizard->Design.Modified = true;
        LoadControls();
        RenderBtnClick();
    });
    auto fontChanged = [this] {
        if (FLoadingControls)
            return;
        FWizard->Design.Modified = true;
        RenderBtnClick();
    };
    FFontNameCombo->OnChange = [this, fontChanged](const QString &name) {
        // Unlike the other bindings, the name is stored before fontChanged tests the guard. Only
        // the modified mark and the render are skipped while loading.
        FWizard->Design.FontName = name;
        fontChanged();
    };
    connect(FFontSizeCombo, &QComboBox::currentTextChanged, this, [this, fontChanged](const QString &text) {
        if (FLoadingControls)
            return;
        FWizard->Design.FontSizeText = text;
        fontChanged();
    });
    // Each toggle writes its bool through a pointer into the design.
    for (auto [button, field] : {std::pair{FEZBoldSB, &d.Bold}, std::pair{FEZItalicsSB, &d.Italic},
                                 std::pair{FEZUnderlineSB, &d.Underline}})
        connect(button, &QToolButton::toggled, this, [this, field, fontChanged](bool on) {
            if (FLoadingControls)
                return;
            *field = on;
            fontChanged();
        });
    // Connected to clicked rather than toggled, so LoadControls's setChecked on these buttons does
    // not come back here.
    for (auto [button, justify] :
         {std::pair{FEZLeftJustifySB, TCaptionJustify::cjLeft}, std::pair{FEZCenterSB, TCaptionJustify::cjCenter},
          std::pair{FEZRightJustifySB, TCaptionJustify::cjRight}})
        connect(button, &QToolButton::clicked, this, [this, justify, fontChanged] {
            if (FLoadingControls)
                return;
            FWizard->Design.Justify = justify;
            LoadControls();
            fontChanged();
        });
    // Mouse-over offsets mark the design modified without a render.
    spin(FMOLeftOffsetSE, d.MOLeftOffset, [this](QObject *) { FWizard->Design.Modified = true; });
    spin(FMOTopOffsetSE, d.MOTopOffset, [this](QObject *) { FWizard->Design.Modified = true; });
    for (auto [slider, field] : {std::pair{FHShadowTB, &d.HShadow}, std::pair{FVShadowTB, &d.VShadow}})
        connect(slider, &QSlider::valueChanged, this, [this, field](int v) {
            if (FLoadingControls)
                return;
            // Both sliders range from -5 to 5. Each move writes the design, marks it and renders.
            field->Set(v);
            FWizard->Design.Modified = true;
            RenderBtnClick();
        });
    connect(FButtonCaptionsMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (FLoadingControls)
            return;
        // The captions are rewritten on each keystroke without a render. The next render receives
        // the caret's line from RenderBtnClick.
        SetCaptionsFromMemo();
        FWizard->Design.Modified = true;
    });

    // The strip's index is the colour set. ToggleMouseOverClick blocks this signal on one path and
    // calls the handler itself.
    connect(FColorControlNotebook, &QTabBar::currentChanged, this, [this](int) {
        if (!FLoadingControls)
            ColorControlNotebookChange();
    });
    // The modifiers passed in are ignored. HSVBox1Click and HSVBox2Click read them through Keys().
    FHSVBox1->OnClick = [this](Qt::KeyboardModifiers) { HSVBox1Click(); };
    FHSVBox2->OnClick = [this](Qt::KeyboardModifiers) { HSVBox2Click(); };
    for (THSVBox *box : {FHSVBox1, FHSVBox2}) {
        box->OnDblClick = [this, box] {
            TColor c = box->Color();
            // The dialog opens with the shared custom colours. Cancelling it leaves the picker
            // unchanged.
            if (!TColorDialog::Execute(this, c, FCustomColors))
                return;
            box->SetColor(c);
            box == FHSVBox1 ? HSVBox1Click() : HSVBox2Click();
        };
        // "Copy from ..." copies the colour of another set into this picker.
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint &at) {
            QMenu popup(this);
            popup.setObjectName(QStringLiteral("CopyColorPopup"));
            const char *items[] = {"Copy from Cap", "Copy from Base", "Copy from Mouseover"};
            for (int tag = 0; tag < 3; ++tag) {
                QAction *a = popup.addAction(QString::fromLatin1(items[tag]));
                // An entry's tag is its TColorSet value. The current set's entry is disabled, so a
                // set cannot copy from itself.
                a->setEnabled(tag != int(FWizard->Design.ColorSet));
                connect(a, &QAction::triggered, this, [this, box, tag] {
                    // The From picker takes the source's back colour and the To picker its
                    // gradient-to colour. HSVBox1Click or HSVBox2Click then stores the colour and
                    // renders.
                    TManyShape &from = FWizard->Design.SetReadLayer(static_cast<TColorSet>(tag));
                    if (box == FHSVBox1) {
                        FHSVBox1->SetColor(from.BackColor());
                        HSVBox1Click();
                    } else {
                        FHSVBox2->SetColor(from.GradientToColor());
                        HSVBox2Click();
                    }
                });
            }
            popup.exec(box->mapToGlobal(at));
        });
    }
    connect(FBtnGradientDirection, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (FLoadingControls || i < 0)
            return;
        TWizardDesign &d = FWizard->Design;
        TManyShape &layer = d.SetReadLayer(d.ColorSet);
        // Writes the current colour set's layer and updates both panels from the new direction
        // without a full LoadColorControls.
        d.SetGradientDirection(layer, i);
        FImageFilenamePanel->setVisible(layer.CustomFill());
        FTubeInfoPanel->setVisible(TWizardDesign::TubeControlsVisible(layer));
        RenderBtnClick();
    });
    for (QSpinBox *ud : {FTubePosUD, FHighlightAdjustmentUD})
        connect(ud, qOverload<int>(&QSpinBox::valueChanged), this, [this](int) {
            if (FLoadingControls)
                return;
            // Both tube values are passed together, whichever box changed.
            FWizard->Design.SetTubeValues(FTubePosUD->value(), FHighlightAdjustmentUD->value());
            RenderBtnClick();
        });
    // Not guarded by FLoadingControls. LoadColorControls blocks this edit's signals instead, and
    // ColorControlNotebookChange writes a differing name through SetImageFilename itself.
    connect(FImageFilenameEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        FWizard->Design.SetImageFilename(text);
        RenderBtnClick();
    });
    connect(FPageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { FRenderBtn->setVisible(index >= 0 && index <= 2); });
}

void TButtonWizForm::LoadControls()
{
    TWizardDesign &d = FWizard->Design;
    // The guard's previous value is restored at the end rather than cleared. A reload nested
    // inside another guarded section therefore does not end that section's guard early.
    const bool was = FLoadingControls;
    FLoadingControls = true;
    FShapeOptionCBx->setCurrentIndex(d.BaseShapeIndex);
    FCapShapeCbx->setCurrentIndex(d.CapShapeIndex);
    const std::pair<QSpinBox *, const TRangedInt *> spins[] = {
        {FButtonWidthSE, &d.ButtonWidth},   {FButtonHeightSE, &d.ButtonHeight},
        {FCapInsetSE, &d.CapInset},         {FGlassRefractionSE, &d.GlassRefraction},
        {FButtonBevelSE, &d.ButtonBevel},   {FShadowDepthSE, &d.ShadowDepth},
        {FBaseCornersSE, &d.BaseCorners},   {FCapCornersSE, &d.CapCorners},
        {FBaseOutlineSizeSE, &d.BaseOutlineSize}, {FCapOutlineSizeSE, &d.CapOutlineSize},
        {FMOLeftOffsetSE, &d.MOLeftOffset}, {FMOTopOffsetSE, &d.MOTopOffset}};
    for (const auto &[box, field] : spins) {
        // The minimum is set before the value, so QSpinBox clamps the value against the field's
        // current minimum rather than a stale one.
        box->setMinimum(field->Min());
        box->setValue(field->Value());
    }
    FBevelDirCBx->setCurrentIndex(d.BevelDir);
    FButtonShadowDirectionCBx->setCurrentIndex(d.ShadowDirection);
    FBackgroundColorCbx->SetSelected(d.BackgroundColor);
    FButtonShadowColorCbx->SetSelected(d.ButtonShadowColor);
    FBaseOutlineColorCBx->SetSelected(d.BaseOutlineColor);
    FCapOutlineColorCBx->SetSelected(d.CapOutlineColor);
    FFontColorCbx->SetSelected(d.FontColor);
    FMouseOverFontColorCbx->SetSelected(d.MouseOverFontColor);
    FShadowColorCBx->SetSelected(d.CaptionShadowColor);
    FULColorCBx->SetSelected(d.ULColor);
    FLRColorCBx->SetSelected(d.LRColor);
    FDrawBaseOutlineCB->setChecked(d.DrawBaseOutline);
    FDrawCapOutlineCB->setChecked(d.DrawCapOutline);
    FUseBaseCB->setChecked(d.UseBase);
    FUseInsetCB->setChecked(d.UseInset);
    FBlurShadowCB->setChecked(d.BlurShadow);
    FCreateJAVA->setChecked(d.CreateJava);
    // The memo is rewritten only when its lines differ from the captions, so an unchanged memo
    // keeps its caret and undo history. By MemoLines, "A\nB\n" equals [A, B].
    if (MemoLines(FButtonCaptionsMemo->toPlainText()) != d.Captions)
        FButtonCaptionsMemo->setPlainText(d.Captions.join(u'\n'));
    FFontNameCombo->SetFontName(d.FontName);
    FFontSizeCombo->setEditText(d.FontSizeText);
    FEZBoldSB->setChecked(d.Bold);
    FEZItalicsSB->setChecked(d.Italic);
    FEZUnderlineSB->setChecked(d.Underline);
    FEZLeftJustifySB->setChecked(d.Justify == TCaptionJustify::cjLeft);
    FEZCenterSB->setChecked(d.Justify == TCaptionJustify::cjCenter);
    FEZRightJustifySB->setChecked(d.Justify == TCaptionJustify::cjRight);
    FStyleCbx->setCurrentIndex(static_cast<int>(d.CaptionStyle));
    FFontStyleNotebook->setVisible(d.StylePagesVisible);
    FFontStyleNotebook->setCurrentIndex(d.StylePageShadowed ? 0 : 1);
    FHShadowTB->setValue(d.HShadow);
    FVShadowTB->setValue(d.VShadow);
    FUseTransparency->setChecked(d.UseTransparency);
    FUseLongestCaption->setChecked(d.UseLongestCaption);
    // The base toggle's image follows UseBase here as well as in ColorCbxChange.
    SetToolImage(FToggleBaseBtn, d.UseBase ? ImageBaseOn : ImageBaseOff);
    // The colour-set controls load last. LoadColorControls sees the guard already set and leaves
    // it set.
    LoadColorControls();
    FLoadingControls = was;
}

// --- Creation and showing ---

void TButtonWizForm::FormCreate(const QStringList &params)
{
    FActivated = false;
    FFMHandler = new TFileMenuHandler(this);
    FFMHandler->setObjectName(QStringLiteral("FMHandler"));
    // This must run before SetIniFileName, so that a renamed old file is the one the handler
    // reads.
    AdoptOldWizardSettings();
    FFMHandler->SetIniFileName(WizardSettingsFile());
    FFMHandler->SetMaxList(10);
    FFMHandler->SetFileMenu(FMainMenu1->findChild<QMenu *>(QStringLiteral("File1")));
    FFMHandler->SaveDialog.Name = QStringLiteral("SaveDialog1");
    FFMHandler->SaveDialog.Filter = QStringLiteral("Button Template Files|*.3DB");
    FFMHandler->SaveDialog.DefaultExt = QStringLiteral(".3DB");
    FFMHandler->OpenDialog.Name = QStringLiteral("OpenTemplateDlg");
    FFMHandler->OpenDialog.Filter = QStringLiteral("Button Bitmaps|*.bmp|Button Template Files|*.3db");
    // The filters are name|pattern pairs, and index 2 selects the second pair, the template files.
    FFMHandler->OpenDialog.FilterIndex = 2;
    FFMHandler->OnOpen = [this](const QString &f) { return FMHandlerOpen(f); };
    FFMHandler->OnSave = [this](const QString &f) { return FMHandlerSave(f); };
    // FormShow is handed to the handler as OwnerShow. The form itself does not call it.
    FFMHandler->OwnerShow = [this] { FormShow(); };
    // Only a template or its preview is opened at the first showing: any other first parameter
    // (the editor's own ".ban") would read as a missing template and replace the design.
    const QString first = params.value(0);
    const QString ext = QFileInfo(first).suffix().toLower();
    // The suffix is lower-cased before the test. Example: "Logo.BMP" is passed on, while
    // "menu.ban" leaves Params empty.
    if (ext == QLatin1String("3db") || ext == QLatin1String("bmp"))
        FFMHandler->Params = {first};

    FPageControl1->setCurrentIndex(0);
    // The JavaScript tab stays hidden until an export fills the memo.
    FPageControl1->setTabVisible(3, false);
    setSizeGripEnabled(true);
    LoadCustomColors();

    // The direction list, the first colour set, the hidden caption page.
    FLoadingControls = true;
    FBtnGradientDirection->addItems(TWizardDesign::DirectionItems());
    FLoadingControls = false;
    TWizardDesign &d = FWizard->Design;
    // Busy makes RenderBtnClick return at once, so the set-up steps below render nothing.
    d.Busy = true;
    FColorControlNotebook->setCurrentIndex(0);
    ColorControlNotebookChange();
    FPageControl1->setTabVisible(2, false);
    FColorThemesCBx->setCurrentIndex(4);
    FillTemplateDirs();
    d.Busy = false;

    // The exporter asks this when several captions are listed. Yes exports all of them.
    FExport->AskExportAll = [this] {
        return TDialogRunner::Message(this, QMessageBox::Question, windowTitle(),
                                      QStringLiteral("You have multiple captions listed, would you like to "
                                                     "generate and save all of them?"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
    };
    FExport->OnStatus = [this](const QString &text) {
        StatusText(text);
        // repaint paints at once, so the text shows while the export holds the event loop.
        FStatusBar->repaint();
    };
    FExport->ProcessMessages = [] { QCoreApplication::processEvents(); };
    FExport->Refresh = [this] { RenderBtnClick(); };

    try {
        FCloseRequested = InitializeLoad(*FWizard, *FExport, params);
    } catch (const std::exception &e) {
        // Busy is cleared in case the failed load left it set. The controls below still load from
        // whatever the design holds.
        d.Busy = false;
        ShowError(QString::fromUtf8(e.what()));
    }
    LoadControls();
    // The preview is assigned directly, since the renders above were held off.
    FButtonWizImage->Assign(FWizard->Renderer.Preview());
    UpdateCaption();
}

void TButtonWizForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show runs the handler's hook. Later shows, such as after a hide, do nothing
    // more.
    if (FShownOnce)
        return;
    FShownOnce = true;
    FFMHandler->HookedShow();
    FActivated = true;
}

void TButtonWizForm::FormShow()
{
    // Loads the page for the selected folder row, which is row 0 (Main) after FillTemplateDirs.
    TemplateDirsChange();
    // Two colour sets while the window is shown; the mouse-over set is reached by templates and
    // the random design only.
    const QSignalBlocker quiet(FColorControlNotebook);
    // The strip's signals are blocked, so removing the mouse-over tab while it is current does not
    // run ColorControlNotebookChange.
    while (FColorControlNotebook->count() > 2)
        FColorControlNotebook->removeTab(FColorControlNotebook->count() - 1);
    FColorControlNotebook->setTabText(0, QStringLiteral("Cap Colors"));
    FColorControlNotebook->setTabText(1, QStringLiteral("Base Colors"));
}

void TButtonWizForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        // F5 is handled here because the hidden menu bar's Refresh shortcut does not act. click()
        // takes the button's own path.
        FRenderBtn->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TButtonWizForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FButtonWizImage) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            // A double-click toggles the handles. PlaceSizerLabel fits the label to the picture
            // and attaches the sizer when it is shown.
            FControlSizer1->SetVisible(!FControlSizer1->Visible());
            PlaceSizerLabel();
            return true;
        case QEvent::DragEnter: {
            auto *e = static_cast<QDragEnterEvent *>(event);
            // Any drag carrying URLs is accepted here. Non-local ones are dropped at Drop and
            // leave files empty.
            if (e->mimeData()->hasUrls()) {
                e->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto *e = static_cast<QDropEvent *>(event);
            QStringList files;
            for (const QUrl &url : e->mimeData()->urls())
                if (url.isLocalFile())
                    files << url.toLocalFile();
            e->acceptProposedAction();
            // DropFiles uses only the first local file.
            DropFiles(files);
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Helpers ---

void TButtonWizForm::LoadCustomColors()
{
    const QString file = ProgramFolder() + QStringLiteral("cstmcolors.txt");
    // A missing custom colours file is not reported.
    if (!QFileInfo::exists(file))
        return;
    // Not worth stopping the wizard for: the dialog works without custom colours.
    if (const QString error = TColorDialog::LoadCustomColors(file, FCustomColors); !error.isEmpty())
        TDialogRunner::Message(this, QMessageBox::Warning, windowTitle(),
                               error + QStringLiteral("\nThe colour dialog starts without custom colours."),
                               QMessageBox::Ok, QMessageBox::Ok);
}

void TButtonWizForm::ShowError(const QString &text)
{
    TDialogRunner::Message(this, QMessageBox::Critical, windowTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

// Only std::exception is caught and shown. Any other exception passes on to the caller.
bool TButtonWizForm::RunGuarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

Qt::KeyboardModifiers TButtonWizForm::Keys() const
{
    // KeyboardModifiers, when set, replaces the live keyboard query.
    return KeyboardModifiers ? KeyboardModifiers() : QGuiApplication::queryKeyboardModifiers();
}

bool TButtonWizForm::PickSpecialColor(TColor &color)
{
    const Qt::KeyboardModifiers keys = Keys();
    // Ctrl takes a colour from the screen and Shift an HTML colour, with Ctrl winning when both
    // are held. True means the editor's picker ran, whatever it left in color.
    if (keys & Qt::ControlModifier)
        return FEditor.PickScreenColor(color), true;
    if (keys & Qt::ShiftModifier)
        return FEditor.PickHtmlColor(color), true;
    return false;
}

void TButtonWizForm::SetToolImage(QToolButton *button, int image)
{
    // Only the property is stored. The button's icon is not changed here.
    button->setProperty("ImageIndex", image);
}

void TButtonWizForm::StatusText(const QString &text)
{
    // Panel 1 is the second, 50-pixel panel.
    FStatusBar->SetPanelText(1, text);
}

void TButtonWizForm::UpdateCaption()
{
    // An empty template caption keeps the current title.
    if (!FWizard->Templates.Caption.isEmpty())
        setWindowTitle(FWizard->Templates.Caption);
}

void TButtonWizForm::SetCaptionsFromMemo()
{
    FWizard->Design.Captions = MemoLines(FButtonCaptionsMemo->toPlainText());
}

// --- Rendering ---

void TButtonWizForm::RenderBtnClick()
{
    // The status is cleared even when Busy makes the method return straight away.
    StatusText(QString());
    TWizardDesign &d = FWizard->Design;
    if (d.Busy)
        return;
    // The page and the caret line are captured now and passed to the renderer along with the
    // render request.
    const bool onCaptionPage = FPageControl1->currentIndex() == 2;
    const int caretLine = FButtonCaptionsMemo->textCursor().blockNumber();
    // On the template tab, Refresh rescans instead of rendering, unless a template link is loading
    // or the folder is on read-only storage. Example: F5 on tab 4 searches FLastSearched, or the
    // browser folder before any search.
    if (FPageControl1->currentIndex() == 4 && !FLoadingTemplate && !TemplateBrowser::OnReadOnlyStorage(BrowserFolder())) {
        SearchTemplates(FLastSearched.isEmpty() ? BrowserFolder() : FLastSearched);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored after an error too, because RunGuarded catches std::exception.
    RunGuarded([&] { FWizard->Renderer.RenderBtnClick(onCaptionPage, caretLine); });
    QApplication::restoreOverrideCursor();
    // The preview is copied after each render attempt, failed ones included.
    FButtonWizImage->Assign(FWizard->Renderer.Preview());
}

void TButtonWizForm::LoadColorControls()
{
    TWizardDesign &d = FWizard->Design;
    const TManyShape &layer = d.SetReadLayer(d.ColorSet);
    const bool was = FLoadingControls;
    FLoadingControls = true;
    FHSVBox1->SetColor(layer.BackColor());
    FHSVBox2->SetColor(layer.GradientToColor());
    // A layer whose direction maps to no item leaves the list where it is.
    if (const std::optional<int> item = TWizardDesign::GetGradientDirection(layer))
        FBtnGradientDirection->setCurrentIndex(*item);
    FTubeInfoPanel->setVisible(TWizardDesign::TubeControlsVisible(layer));
    // The spin boxes clamp these values: the highlight to -10..10 and the position to 0..100.
    FHighlightAdjustmentUD->setValue(layer.Tag());
    FTubePosUD->setValue(layer.InVectorPercent());
    {
        // Signals are blocked here as well as guarded, because the edit's textChanged binding
        // ignores FLoadingControls.
        const QSignalBlocker quiet(FImageFilenameEdit);
        FImageFilenameEdit->setText(layer.ImageFilename());
    }
    FImageFilenamePanel->setVisible(layer.CustomFill());
    FLoadingControls = was;
}

void TButtonWizForm::ColorControlNotebookChange()
{
    TWizardDesign &d = FWizard->Design;
    const int tab = FColorControlNotebook->currentIndex();
    // The clamp maps -1 (no tab) to the cap set and any index above 2 to mouse-over.
    d.ColorSet = static_cast<TColorSet>(std::clamp(tab, 0, 2));
    // A name that differs from the edit's counts as typed into it: written back, the design marked
    // modified.
    const QString imageName = d.SetReadLayer(d.ColorSet).ImageFilename();
    if (FImageFilenameEdit->text() != imageName)
        d.SetImageFilename(imageName);
    LoadColorControls();
    // Create JavaScript is shown only for the mouse-over set.
    FCreateJAVA->setVisible(tab == 2);
    SetToolImage(FToggleMouseOver, tab < 2 ? ImageMouseOverOff : ImageMouseOverOn);
    // Pending events, such as the tab's repaint, run before the render.
    QCoreApplication::processEvents();
    RenderBtnClick();
}

void TButtonWizForm::HSVBox1Click()
{
    TColor c = FHSVBox1->Color();
    // Ctrl or Shift held at click time replaces the picked colour with the editor's pick before it
    // is stored.
    if (PickSpecialColor(c))
        FHSVBox1->SetColor(c);
    FWizard->Design.SetFromColor(FHSVBox1->Color());
    RenderBtnClick();
}

void TButtonWizForm::HSVBox2Click()
{
    TColor c = FHSVBox2->Color();
    if (PickSpecialColor(c))
        FHSVBox2->SetColor(c);
    FWizard->Design.SetToColor(FHSVBox2->Color());
    RenderBtnClick();
}

void TButtonWizForm::SelectColorForListBox(TColorComboBox *box)
{
    TColor c = box->Selected();
    bool chosen;
    if (!PickSpecialColor(c))
        chosen = TColorDialog::Execute(this, c, FCustomColors);
    else
        chosen = true;
    // A pick equal to the current colour changes nothing, but the preview still renders below.
    if (chosen && c != box->Selected()) {
        box->SetSelected(c);
        // OnChange is called by hand, because SetSelected does not run the binding.
        if (box->OnChange)
            box->OnChange(box->Selected());
    }
    RenderBtnClick();
}

void TButtonWizForm::ColorCbxChange(QObject *sender)
{
    TWizardDesign &d = FWizard->Design;
    // Modified is set before the spin check, so a zero still counts as a change even though it
    // does not render.
    d.Modified = true;
    if (SpinStops(sender))
        return;
    // UseBase may have just changed, so the base toggle's image is refreshed before the render.
    SetToolImage(FToggleBaseBtn, d.UseBase ? ImageBaseOn : ImageBaseOff);
    RenderBtnClick();
}

void TButtonWizForm::ButtonSizeSEChange(QObject *sender)
{
    if (SpinStops(sender))
        return;
    FWizard->Design.Modified = true;
    RenderBtnClick();
}

void TButtonWizForm::CapInsetSEChange()
{
    TWizardDesign &d = FWizard->Design;
    d.SetCapInset(FCapInsetSE->value());
    // The guard stops raised minimums, which can push a value up, from writing back through the
    // width and height bindings.
    FLoadingControls = true;
    FButtonWidthSE->setMinimum(d.ButtonWidth.Min());
    FButtonHeightSE->setMinimum(d.ButtonHeight.Min());
    FLoadingControls = false;
    RenderBtnClick();
}

void TButtonWizForm::ToggleMouseOverClick()
{
    if (FColorControlNotebook->currentIndex() == 2) {
        // Leaving the mouse-over set goes back to the cap colours. This index change also reaches
        // the strip's binding.
        FColorControlNotebook->setCurrentIndex(0);
        SetToolImage(FToggleMouseOver, ImageMouseOverOn);
    } else {
        // While the window is shown the strip has two tabs and keeps its selection.
        const QSignalBlocker quiet(FColorControlNotebook);
        // The signal is blocked, so only the call at the end handles the switch to the mouse-over
        // set.
        FColorControlNotebook->setCurrentIndex(2);
        SetToolImage(FToggleMouseOver, ImageMouseOverOff);
    }
    ColorControlNotebookChange();
}

void TButtonWizForm::ToggleBaseBtnClick()
{
    TWizardDesign &d = FWizard->Design;
    d.UseBase = !d.UseBase;
    // LoadControls under the guard updates the Show Base box, then ColorCbxChange marks the design
    // and renders.
    LoadControls();
    ColorCbxChange(this);
}

void TButtonWizForm::ShadowBtnClick()
{
    TWizardDesign &d = FWizard->Design;
    // Turning the shadow on gives depth 3 at direction 1. Turning it off keeps the direction
    // stored.
    if (d.ShadowDepth == 0) {
        d.ShadowDepth.Set(3);
        d.ShadowDirection.Set(1);
    } else {
        d.ShadowDepth.Set(0);
    }
    LoadControls();
    ColorCbxChange(this);
}

void TButtonWizForm::BevelBtnClick()
{
    TWizardDesign &d = FWizard->Design;
    // Turning the bevel on gives height 4 lit from direction 0. Turning it off keeps the direction
    // stored.
    if (d.ButtonBevel == 0) {
        d.ButtonBevel.Set(4);
        d.BevelDir.Set(0);
    } else {
        d.ButtonBevel.Set(0);
    }
    LoadControls();
    ColorCbxChange(this);
}

void TButtonWizForm::ToolButton1Click()
{
    TWizardDesign &d = FWizard->Design;
    // Toggles glass refraction between 0 and 15%.
    d.GlassRefraction.Set(d.GlassRefraction != 0 ? 0 : 15);
    LoadControls();
    ColorCbxChange(this);
}

void TButtonWizForm::RandomButtonDesign1Click()
{
    // The generator is seeded before each random design.
    Randomize();
    FWizard->Design.RandomDesign();
    LoadControls();
    // ColorControlNotebookChange loads the current set's pickers from the new design and renders.
    ColorControlNotebookChange();
}

void TButtonWizForm::PlaceSizerLabel()
{
    const TBitmap &picture = FButtonWizImage->Bitmap();
    // At least 1x1, so an empty picture still gives the sizer a control.
    FSizerLabel->setGeometry(0, 0, std::max(1, picture.Width()), std::max(1, picture.Height()));
    if (FControlSizer1->Visible()) {
        FControlSizer1->SetControl(FSizerLabel);
        FControlSizer1->RepositionHandles();
    }
}

void TButtonWizForm::ControlSizer1EndSize()
{
    TWizardDesign &d = FWizard->Design;
    FControlSizer1->RepositionHandles();
    // Busy keeps renders away while the size is written back, so that only the draw below follows.
    d.Busy = true;
    // A dimension at 0 stays 0, and only sizes already set follow the handles. Example: 120x0
    // dragged to 150x40 becomes 150x0.
    if (d.ButtonWidth != 0)
        d.ButtonWidth.Set(FSizerLabel->width());
    if (d.ButtonHeight != 0)
        d.ButtonHeight.Set(FSizerLabel->height());
    LoadControls();
    d.Busy = false;
    // Draws directly, with the mouse-over flag taken from the tab, instead of going through
    // RenderBtnClick.
    RunGuarded([&] { FWizard->Renderer.DrawButtonImage(0, FColorControlNotebook->currentIndex() == 2); });
    FButtonWizImage->Assign(FWizard->Renderer.Preview());
    // The label is fitted again to the new picture, so the handles sit on its edges.
    PlaceSizerLabel();
}

// --- Templates ---

bool TButtonWizForm::CheckToSave()
{
    // An unmodified design is replaced without asking.
    if (!FWizard->Design.Modified)
        return true;
    switch (TDialogRunner::Message(this, QMessageBox::Warning, windowTitle(), QString::fromLatin1(SaveQuestion),
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        // A save that is cancelled or fails keeps the design: nothing replaces it unsaved.
        return Save1Click();
    // No discards the changes and lets the caller go on.
    case QMessageBox::No:
        return true;
    // Cancel, or closing the box, stops the caller.
    default:
        return false;
    }
}

bool TButtonWizForm::Save1Click()
{
    // The filter is reset each time, so the dialog offers template files only.
    FFMHandler->SaveDialog.Filter = QStringLiteral("Button Template Files|*.3DB");
    // The handler's result goes back to CheckToSave, so a cancelled save also cancels the
    // replacement.
    return FFMHandler->SaveAs();
}

void TButtonWizForm::OpenTemplate1Click()
{
    if (CheckToSave())
        FFMHandler->Open();
}

void TButtonWizForm::SaveTemplate1Click()
{
    const QString name = FWizard->Templates.TemplateFileName;
    // With no template name there is nothing to save to. SaveFormatFile returns an error text,
    // which is empty on success.
    const QString message = name.isEmpty() ? QStringLiteral("Problem saving template.")
                                           : FWizard->Templates.SaveFormatFile(name);
    if (!message.isEmpty())
        ShowError(message);
    // The status is shown even after an error.
    StatusText(FWizard->Templates.StatusText);
    UpdateCaption();
}

bool TButtonWizForm::FMHandlerSave(const QString &fileName)
{
    const QFileInfo info(fileName);
    // The suffix is always replaced by .3db. Examples: "/a/b.png" gives "/a/b.3db", and
    // "/a/b.tar.gz" gives "/a/b.tar.3db". "/a/.cfg" has an empty complete base name, so the whole
    // name is kept: "/a/.cfg.3db".
    const QString file = info.path() + u'/' + (info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName()) +
                         QStringLiteral(".3db");
    const QString message = FWizard->Templates.SaveFormatFile(file);
    if (!message.isEmpty()) {
        ShowError(message);
        return false;
    }
    // The file saved is the template F2 saves to from now on.
    FWizard->Templates.TemplateFileName = file;
    // The status text comes from the template just written.
    StatusText(FWizard->Templates.StatusText);
    UpdateCaption();
    return true;
}

bool TButtonWizForm::FMHandlerOpen(const QString &fileName)
{
    // The chosen name goes through TemplateFileFor, so the file loaded can differ from the one
    // picked.
    const QString file = TemplateBrowser::TemplateFileFor(fileName);
    if (!QFileInfo(file).isFile()) {
        // Said so, and the design stays: a missing template would otherwise read as all defaults.
        ShowError(QStringLiteral("Template %1 not found.").arg(file));
        return false;
    }
    LoadTemplateGuarded(file);
    // True after any load attempt, because LoadTemplateGuarded reports its own errors.
    return true;
}

void TButtonWizForm::LoadTemplateGuarded(const QString &fileName)
{
    // A failed load is reported, yet the controls still reload and the design is still marked
    // unmodified.
    RunGuarded([&] { FWizard->Templates.LoadFormatFile(fileName); });
    LoadControls();
    // Brings the current set's pickers and panels up to date with the template and renders.
    ColorControlNotebookChange();
    // This must come after ColorControlNotebookChange, which can mark the design modified when it
    // writes the image name.
    FWizard->Design.Modified = false;
    UpdateCaption();
    PlaceSizerLabel();
}

void TButtonWizForm::New1Click()
{
    if (!CheckToSave())
        return;
    // The search ignores letter case. Without new.3db, New does nothing, and nothing is reported.
    const QString name = FindFileIgnoringCase(ProgramFolder(), QStringLiteral("new.3db"));
    if (!name.isEmpty())
        LoadTemplateGuarded(name);
}

// --- Export ---

void TButtonWizForm::ExportImageAs1Click(bool exportAll)
{
    TWizardExport &x = *FExport;
    QFileDialog dialog(this, QString(), QString(), TWizardExport::DialogFilter());
    dialog.setObjectName(QStringLiteral("SavePictorDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("gif"));
    // The filter index counts from 1 and is chosen from the current extension, with the last used
    // index as the fallback.
    FExportFilterIndex = TWizardExport::FilterIndexFor(x.ImageExtension, FExportFilterIndex);
    // value() gives an empty string for an out-of-range index, so a bad index selects no filter.
    dialog.selectNameFilter(dialog.nameFilters().value(FExportFilterIndex - 1));
    dialog.selectFile(x.ProposedFileName());
    if (TDialogRunner::Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // indexOf gives -1 when the selected filter is not in the list, and the stored index is then
    // kept.
    const int chosenFilter = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    if (chosenFilter >= 0)
        FExportFilterIndex = chosenFilter + 1;
    const QString chosen = dialog.selectedFiles().first();
    // The target folder is created, since a typed name may point into a folder that does not exist
    // yet.
    QDir().mkpath(QFileInfo(chosen).absolutePath());
    const QString suffix = QFileInfo(chosen).suffix();
    // The default suffix adds gif to a name typed without one. Example: "btn" becomes "btn.gif",
    // so the extension is ".gif", and "btn.png" gives ".png".
    x.ImageExtension = suffix.isEmpty() ? QString() : u'.' + suffix;
    // The window waits while the export lets messages through, so nothing changes the design
    // half-way.
    setEnabled(false);
    // The JavaScript tab appears only when the export reports success.
    RunGuarded([&] {
        if (x.ExportImageFiles(chosen, exportAll)) {
            FJavascriptSourceCodeMemo->setPlainText(x.PageLines.join(u'\n'));
            FPageControl1->setTabVisible(3, true);
        }
    });
    setEnabled(true);
}

// --- Template browser ---

QString TButtonWizForm::BrowserFolder() const
{
    // An empty FTemplateFolder means the shipped templates.
    return FTemplateFolder.isEmpty() ? TemplateBrowser::ShippedTemplateFolder() : FTemplateFolder;
}

void TButtonWizForm::FillTemplateDirs()
{
    const QSignalBlocker quiet(FTemplateDirLB);
    FTemplateDirLB->clear();
    FTemplateDirLB->addItems(TemplateBrowser::TemplateDirs(BrowserFolder()));
    // Row 0, Main, stands for the base folder itself. Rows from 1 on are its subfolders.
    FTemplateDirLB->insertItem(0, QStringLiteral("Main"));
    FTemplateDirLB->setCurrentRow(0);
}

void TButtonWizForm::TemplateDirsChange()
{
    const int row = FTemplateDirLB->currentRow();
    QString folder = BrowserFolder();
    // Example: folder "/t/" with row 2 reading "Metal" gives "/t/Metal".
    if (row > 0)
        folder = WithSlash(folder) + FTemplateDirLB->item(row)->text();
    const QString page = QDir(folder).filePath(QStringLiteral("templates.htm"));
    // A folder without templates.htm gets a page built by searching it.
    if (!QFileInfo(page).isFile()) {
        SearchTemplates(folder);
        return;
    }
    FBaseFolder = WithSlash(folder);
    FTemplateDirLB->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StatusText(QStringLiteral("Loading template file..."));
    QFile file(page);
    // A page over 4 MiB, or one that fails to open, is not shown, and the viewer keeps its
    // previous page.
    if (file.size() <= 4 * 1024 * 1024 && file.open(QIODevice::ReadOnly)) {
        // The search path lets relative image links in the page resolve against the folder.
        FHTMLViewer1->setSearchPaths({FBaseFolder});
        FHTMLViewer1->setHtml(QString::fromUtf8(file.readAll()));
    }
    QApplication::restoreOverrideCursor();
    FTemplateDirLB->setEnabled(true);
    if (FPageControl1->currentIndex() == 4)
        FTemplateDirLB->setFocus();
    StatusText(QString());
}

void TButtonWizForm::SearchTemplates(const QString &folder)
{
    // Remembered so that Refresh on the template tab rescans the same folder.
    FLastSearched = folder;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StatusText(QStringLiteral("Loading templates..."));
    FStatusBar->repaint();
    // The second argument is true when a subfolder row is selected.
    const QStringList previews = TemplateBrowser::SearchPreviews(folder, FTemplateDirLB->currentRow() > 0);
    StatusText(QStringLiteral("Building displaying list...(%1 templates)").arg(previews.size()));
    FStatusBar->repaint();
    const QStringList lines = TemplateBrowser::PageLines(folder, previews);
    FBaseFolder = WithSlash(folder);
    // The shipped templates are shown, never written into.
    if (!FTemplateFolder.isEmpty())
        TemplateBrowser::SavePage(folder, lines);
    // The built page is shown whether or not it was saved.
    FHTMLViewer1->setSearchPaths({FBaseFolder});
    // The page's lines are joined with CRLF.
    FHTMLViewer1->setHtml(lines.join(QStringLiteral("\r\n")));
    StatusText(QStringLiteral("%1 Templates.").arg(previews.size()));
    FStatusBar->repaint();
    QApplication::restoreOverrideCursor();
}

void TButtonWizForm::HTMLViewer1HotSpotClick(const QString &link)
{
    if (!CheckToSave())
        return;
    const QString file = TemplateBrowser::TemplateForLink(FBaseFolder, link);
    if (file.isEmpty())
        return;
    // FLoadingTemplate stops RenderBtnClick from rescanning the template tab while the template
    // loads.
    FLoadingTemplate = true;
    // Loading starts on the cap colours.
    FColorControlNotebook->setCurrentIndex(0);
    // The file is added to the recent list even when it turns out to be missing.
    FFMHandler->AddToRecentFiles(file);
    if (QFileInfo(file).isFile())
        LoadTemplateGuarded(file);
    else
        ShowError(QStringLiteral("Template %1 not found.").arg(file));
    FLoadingTemplate = false;
}

void TButtonWizForm::SetTemplateDirectory1Click()
{
    QString chosen;
    // ChooseFolder, when set, replaces the folder dialog.
    if (ChooseFolder) {
        chosen = ChooseFolder(FTemplateFolder);
    } else {
        QFileDialog dialog(this, QStringLiteral("Template Directory"), FTemplateFolder);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (TDialogRunner::Run(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    // A cancelled choice keeps the current folder.
    if (chosen.isEmpty())
        return;
    FTemplateFolder = WithSlash(chosen);
    FillTemplateDirs();
}

void TButtonWizForm::DropFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    // Only the first dropped file is used.
    const QString file = TemplateBrowser::TemplateFileFor(files.first());
    // The drop does something only when the mapped template exists.
    if (QFileInfo(file).isFile())
        FMHandlerOpen(file);
}
