/*
 * Checks the main window's shell: menu and tool bar layout, hidden commands, enabled and checked
 * states for each page and selection, tool bar widths, simple and advanced mode, Paste following
 * the clipboard, the quick format buttons, help commands and status hints. ShellTest starts a form
 * in SetUp and replaces its URL opener with one that records each target in Launched and reports
 * success, so help commands open nothing on the desktop. Commands are looked up through A by
 * action object name, which marks a missing action as a failure. Enabled and Down give false for a
 * missing action.
 */
#include "main_form_fixture.h"

#include "widgets/my_status.h"
#include "platform/control_surface.h"
#include "platform/image.h"
#include "platform/opener.h"
#include "platform/paths.h"
#include "render/ez_label.h"
#include "widgets/color_combo_box.h"
#include "widgets/graphic_host.h"

#include <QAction>
#include <QGuiApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSet>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace {

class ShellTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        Start();
        // Records targets instead of opening them, and reports success so the help commands take
        // their normal path.
        Form->UrlOpener = [this](const QString &target) {
            Launched << target;
            return true;
        };
        // Cleared after replacing the opener, so anything logged while starting is not counted.
        Messages.clear();
        Dialogs.clear();
    }
    // The non-fatal check lets the test continue when an action is missing, and null is returned
    // in that case.
    QAction *A(const char *name) const
    {
        QAction *a = Form->Action(QString::fromLatin1(name));
        EXPECT_TRUE(a) << name;
        return a;
    }
    bool Enabled(const char *name) const { return A(name) && A(name)->isEnabled(); }
    bool Down(const char *name) const { return A(name) && A(name)->isChecked(); }
    // Reads from the grid of the current page, so its result changes with the page; BaseRow always
    // reads the base grid.
    QByteArray Row(const QString &name) const { return Form->ActiveGrid()->RowByName(name)->Text(); }
    QByteArray BaseRow(const char *name) const
    {
        return Form->Design().BaseGrid()->RowByName(QString::fromLatin1(name))->Text();
    }
    QStringList Launched;
};

TEST_F(ShellTest, MenusAndBarsInTheirOrderWithTheStartCommandsHidden)
{
    QStringList menus;
    for (QAction *a : Form->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "&Options", "&Properties", "&Help"}));
    QStringList bars;
    for (QToolBar *bar : Form->findChildren<QToolBar *>())
        bars << bar->objectName();
    EXPECT_EQ(bars, QStringList({"GeneralToolBar", "ObjectToolBar", "FrameToolBar", "ButtonOptionsToolbar",
                                 "ObjectOptionsToolbar"}));
    QStringList general;
    // Separators are listed as "-" so their positions are checked along with the button texts.
    for (QAction *a : Form->ToolBar("GeneralToolBar")->actions())
        general << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(general, QStringList({"Open", "Save", "Save as", "-", "Refresh", "MouseOver", "Export", "Group",
                                    "-", "Exit"}));

    // Hidden commands must stay invisible while their action objects still exist.
    for (const char *hidden :
         {"RandomButtonDesignMenu", "RandomButtonFillMenu", "GenerateButtonGrpBtn", "GenerateButtonGroupMenu",
          "PlasmaBtn", "BtnMakerBtn", "RefreshasMouseOver1", "ImportAVIMenu"})
        EXPECT_FALSE(A(hidden)->isVisible()) << hidden;
    // The button of the same command stays; the hidden ones stay hidden whatever the page.
    EXPECT_TRUE(A("RefreshMouseOverBtn")->isVisible());
    EXPECT_EQ(A("RefreshMouseOverBtn")->data().toInt(), 1);
    // Changing the page and refreshing the states must not show the hidden commands again.
    Form->PageControl1()->setCurrentIndex(0);
    Form->SetEnabledStatus();
    EXPECT_FALSE(A("GenerateButtonGrpBtn")->isVisible());

    EXPECT_EQ(A("AdvancedModeMenu")->shortcut(), QKeySequence("Ctrl+M"));
    EXPECT_EQ(A("CenterHorizontallyMenu")->shortcut(), QKeySequence("Ctrl+Shift+H"));
    EXPECT_EQ(A("RandomButtonFillMenu")->shortcut(), QKeySequence("F7"));
    // Hints are tool and status tips alike.
    EXPECT_EQ(A("DeleteFrameBtn")->toolTip(), "Delete current frame");
    EXPECT_EQ(A("DeleteFrameBtn")->statusTip(), "Delete current frame");
    // Every command of the menus and tool bars has its handler now.
    QStringList unbound;
    // Skips unnamed actions, separators and submenu entries; every other named action needs a
    // handler.
    for (const QAction *a : Form->findChildren<QAction *>())
        if (!a->objectName().isEmpty() && !a->isSeparator() && !a->menu() && !Form->CommandBound(a->objectName()))
            unbound << a->objectName();
    EXPECT_TRUE(unbound.isEmpty()) << unbound.join(' ').toStdString();
    Form->PageControl1()->setCurrentIndex(1);
    Form->SetEnabledStatus();
    EXPECT_TRUE(Enabled("InsertCaptionMenu"));
}

TEST_F(ShellTest, CommandStatesFollowPageAndSelection)
{
    // The base page: nothing to insert into, no frame command that needs a frame.
    Form->PageControl1()->setCurrentIndex(0);
    // On the base page no object can be inserted and no frame command applies.
    for (const char *off : {"InsertCaptionMenu", "InsertTextBtn", "InsertImageBtn", "DuplicateFrameMenu",
                            "DeleteFrameMenu", "PreviousFrameBtn", "NextFrameBtn"})
        EXPECT_FALSE(Enabled(off)) << off;
    EXPECT_FALSE(Form->Menu("InsertObjectMenu")->isEnabled());

    // One frame: it cannot be deleted or moved.
    Form->PageControl1()->setCurrentIndex(1);
    // With a single frame, insert and duplicate are enabled but delete, previous and next are not.
    EXPECT_TRUE(Enabled("InsertTextBtn"));
    EXPECT_TRUE(Enabled("DuplicateFrameMenu"));
    for (const char *off : {"DeleteFrameMenu", "DeleteFrameBtn", "PreviousFrameBtn", "NextFrameBtn"})
        EXPECT_FALSE(Enabled(off)) << off;

    // A text object: the text buttons show it; the image button is off.
    Form->InsertCaptionPopClick();
    // Inserting a caption selects it, so the mover control is the new label.
    auto *label = dynamic_cast<TEZLabel *>(Form->TextMoverControl());
    ASSERT_TRUE(label);
    TFont font = label->Font();
    font.SetStyle(fsBold);
    font.SetColor(clRed);
    label->SetFont(font);
    label->SetAlignment(TAlignment::taRightJustify);
    // Refreshing the states reads bold, right alignment and the red colour back from the label
    // itself.
    Form->SetEnabledStatus();
    EXPECT_TRUE(Enabled("FontBoldBtn"));
    EXPECT_TRUE(Down("FontBoldBtn"));
    EXPECT_FALSE(Down("FontItalicsBtn"));
    EXPECT_TRUE(Down("RightAlignBtn"));
    EXPECT_FALSE(Down("CenterAlignBtn"));
    EXPECT_TRUE(Form->CaptionColorCBx()->isEnabled());
    EXPECT_EQ(Form->CaptionColorCBx()->Selected(), clRed);
    EXPECT_FALSE(Enabled("TransparentImageBtn"));

    // The text buttons change the control, not the preview.
    int refreshes = 0;
    Form->OnRefreshFrame = [&] { ++refreshes; };
    // The argument picks the style button: 1 is italics, and it is added to the label's font.
    Form->FontBoldBtnClick(1);
    EXPECT_TRUE(label->Font().Style() & fsItalic);
    EXPECT_TRUE(Down("FontItalicsBtn"));
    Form->LeftAlignBtnClick(0);
    EXPECT_EQ(label->Alignment(), TAlignment::taLeftJustify);
    EXPECT_TRUE(Down("LeftAlignBtn"));
    EXPECT_FALSE(Down("RightAlignBtn"));
    // Index 2 of the shadow buttons sets the raised 3D effect.
    Form->ShadowAttributesBtnClick(2);
    EXPECT_EQ(label->AStyle3D(), T3DEffect::Raised3d);
    // None of the text buttons asked for a refresh.
    EXPECT_EQ(refreshes, 0);

    // An image: the text buttons go off and up, the transparency button shows the image.
    Form->InsertImagePopClick();
    // Inserting an image selects it instead of the label.
    auto *image = dynamic_cast<TImage *>(Form->TextMoverControl());
    ASSERT_TRUE(image);
    Form->SetEnabledStatus();
    EXPECT_FALSE(Enabled("FontBoldBtn"));
    EXPECT_FALSE(Down("FontBoldBtn"));
    EXPECT_FALSE(Form->CaptionColorCBx()->isEnabled());
    EXPECT_TRUE(Enabled("TransparentImageBtn"));
    EXPECT_EQ(Down("TransparentImageBtn"), image->Transparent());
    const bool before = image->Transparent();
    // The button changes the image's transparency, its own check mark and the grid row all
    // together.
    Form->TransparentImageBtnClick();
    EXPECT_NE(image->Transparent(), before);
    EXPECT_EQ(Down("TransparentImageBtn"), image->Transparent());
    // Row names say "Graphic" where the control name says "Image": Button_Image_0, for example,
    // gives Button_Graphic_0_Transparent.
    QString category = image->Name();
    category.replace("Image", "Graphic");
    EXPECT_EQ(Row(category + "_Transparent"), image->Transparent() ? "True" : "False");
    // A text button with an image selected does nothing.
    Form->FontBoldBtnClick(0);
    // Index 0 is bold, which stays unchecked while an image is selected.
    EXPECT_FALSE(Down("FontBoldBtn"));
}

TEST_F(ShellTest, ToolBarTakesTheWidthOfItsVisibleButtons)
{
    // The bar's width where the band has room; it is cut where the band has not.
    QToolBar *bar = Form->ToolBar("FrameToolBar");
    // The bar's width before the change and the sum of its buttons are taken as the reference.
    const int full = bar->maximumWidth();
    const int buttons = Form->ToolBarButtonsWidth(bar);
    QWidget *duplicate = bar->widgetForAction(A("DuplicateFrameBtn"));
    const int duplicateWidth = duplicate->sizeHint().width();
    // Hiding a button alone does not resize the bar; hiding and showing the bar recomputes its
    // width.
    A("DuplicateFrameBtn")->setVisible(false);
    A("FrameToolbarMenu")->trigger();
    EXPECT_FALSE(bar->isVisibleTo(Form.get()));
    A("FrameToolbarMenu")->trigger();
    EXPECT_TRUE(bar->isVisibleTo(Form.get()));
    // The buttons' sum drops by exactly the hidden button's size hint width, while the bar's width
    // drops by at least that much.
    EXPECT_EQ(Form->ToolBarButtonsWidth(bar), buttons - duplicateWidth);
    EXPECT_LT(bar->maximumWidth(), full);
    EXPECT_GE(full - bar->maximumWidth(), duplicateWidth);
    // A mouse-up on the bar does the same.
    A("DuplicateFrameBtn")->setVisible(true);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // After the button is shown again, the mouse-up recomputes the width and restores the full
    // size.
    QCoreApplication::sendEvent(bar, &release);
    EXPECT_EQ(bar->maximumWidth(), full);
    // No bar holds the window wider than the least the bars can be cut to.
    int leastBand = 0;
    // Only bars that are not hidden count toward the least width.
    for (QToolBar *any : Form->findChildren<QToolBar *>())
        if (!any->isHidden())
            leastBand = std::max(leastBand, any->minimumSizeHint().width());
    Form->AdjustMinimumFormWidth();
    // The window's minimum is the widest bar minimum plus 25; for example, a widest minimum of 300
    // gives 325.
    EXPECT_EQ(Form->minimumWidth(), leastBand + 25);
    EXPECT_LT(Form->minimumWidth(), full + 25);
}

TEST_F(ShellTest, SimpleModeOnTheBasePageMovesToTheFirstFrame)
{
    if (!A("AdvancedModeMenu")->isChecked()) // a first start is in simple mode
        A("AdvancedModeMenu")->trigger();
    EXPECT_TRUE(Form->PageControl1()->isVisibleTo(Form.get()));
    // Simple mode is then entered from the base page, which must switch to frame 1.
    Form->PageControl1()->setCurrentIndex(0);
    A("AdvancedModeMenu")->trigger();
    EXPECT_EQ(Form->ActivePageIndex(), 1);
    // Simple mode hides the object options bar and its menu item, while keeping the frame tree.
    EXPECT_FALSE(Form->ToolBar("ObjectOptionsToolbar")->isVisibleTo(Form.get()));
    EXPECT_FALSE(A("ButtonOptionsToolbarMenu")->isVisible());
    EXPECT_TRUE(Form->FrameTV()->isVisibleTo(Form.get()));
    A("AdvancedModeMenu")->trigger();
    EXPECT_TRUE(Form->ToolBar("ObjectOptionsToolbar")->isVisibleTo(Form.get()));
    EXPECT_EQ(Form->ActivePageIndex(), 1);

    // The mode is kept at exit.
    A("AdvancedModeMenu")->trigger();
    // After these toggles the form ends in simple mode, which is written as "0".
    ASSERT_TRUE(Form->close());
    EXPECT_EQ(TIniFile(IniPath()).ReadString("Defaults", "AdvancedMode", ""), "0");
}

TEST_F(ShellTest, SimpleModeFromTheBasePageEnablesTheFramesCommandsAndShowsTheFrameInThePreview)
{
    if (!A("AdvancedModeMenu")->isChecked())
        A("AdvancedModeMenu")->trigger();
    Form->PageControl1()->setCurrentIndex(0);
    ASSERT_FALSE(A("InsertImageBtn")->isEnabled());
    QList<int> previewPages;
    // Forcing the preview as shown makes the mode change compose, and each composition records the
    // page it saw.
    Form->PreviewShown = [] { return true; };
    Form->OnDrawFinalImage = [&] { previewPages << Form->ActivePageIndex(); };
    A("AdvancedModeMenu")->trigger();
    ASSERT_EQ(Form->ActivePageIndex(), 1);
    for (const char *name : {"InsertTextBtn", "InsertImageBtn", "InsertShapeBtn", "InsertLineBtn",
                             "InsertCaptionMenu", "DuplicateFrameMenu"})
        EXPECT_TRUE(A(name)->isEnabled()) << name;
    // Exactly one composition, made after the move to frame 1 and not on the base page.
    EXPECT_EQ(previewPages, QList<int>{1});

    // Back to advanced mode on a frame: the frame's commands stay.
    A("AdvancedModeMenu")->trigger();
    EXPECT_TRUE(A("InsertImageBtn")->isEnabled());
    Form->OnDrawFinalImage = nullptr;
}

// Ctrl+V acts only while Paste is enabled: a copy enables it without the Edit menu being opened.
TEST_F(ShellTest, PasteIsEnabledByACopyMadeAfterTheEditMenuClosed)
{
    // Paste is judged on a frame page.
    Form->SetActivePageIndex(1);
    QGuiApplication::clipboard()->clear();
    Form->SetEnabledStatus();
    ASSERT_FALSE(A("PasteMenu")->isEnabled());
    // No SetEnabledStatus follows the clipboard change, so Paste's state must be updated by the
    // clipboard change alone.
    QGuiApplication::clipboard()->setText("Sale");
    EXPECT_TRUE(A("PasteMenu")->isEnabled());
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(A("PasteMenu")->isEnabled());
}

TEST_F(ShellTest, QuickFormatButtonsChangeTheBaseRows)
{
    int refreshes = 0;
    Form->OnRefreshFrame = [&] { ++refreshes; };
    // Index 0 of the quick shape buttons sets "Solid" and index 1 sets "Gradient".
    Form->ShapeToolBtnClick(0);
    EXPECT_EQ(BaseRow("Btn_Fill_Style"), "Solid");
    Form->ShapeToolBtnClick(1);
    EXPECT_EQ(BaseRow("Btn_Fill_Style"), "Gradient");
    // One refresh per click, and the design counts as changed.
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(Form->TemplateModified());

    // Index 4 sets "Lower Right" and checks the popup's fifth entry.
    Form->NoShadowBtnClick(4);
    EXPECT_EQ(BaseRow("Btn_Shadow_Direction"), "Lower Right");
    QMenu *shadow = Form->ButtonShadowPopup();
    EXPECT_TRUE(shadow->actions().at(4)->isChecked());
    // Changing the row directly and then opening the popup moves the check to index 1, so the
    // popup reads the row each time it opens.
    Form->Design().BaseGrid()->RowByName("Btn_Shadow_Direction")->SetText("Upper Left");
    emit shadow->aboutToShow();
    EXPECT_TRUE(shadow->actions().at(1)->isChecked());
    EXPECT_FALSE(shadow->actions().at(4)->isChecked());

    // The shape drop-down is built from the row's list as it opens; an item's hint is its value.
    QMenu *shapes = Form->ShapePopupMenu();
    emit shapes->aboutToShow();
    const QStringList items =
        Form->Design().BaseGrid()->RowByNameAs<TPropGridTextPickRow>("Btn_Shape")->Items();
    ASSERT_EQ(shapes->actions().size(), items.size());
    // A second opening must rebuild the entries rather than add to them, keeping the count equal
    // to the row's list.
    emit shapes->aboutToShow();
    ASSERT_EQ(shapes->actions().size(), items.size());
    shapes->actions().last()->trigger();
    EXPECT_EQ(BaseRow("Btn_Shape"), items.last().toUtf8());

    // The colour is written to the row under its name.
    Form->StartingColorCBxChange(clYellow);
    EXPECT_EQ(BaseRow("Btn_Fill_StartingColor"), "clYellow");
}

TEST_F(ShellTest, RandomButtonFillReversesTheMouseOverColours)
{
    // The mouse-over gradient runs the other way from the fill: its start is the fill's end and
    // its end is the fill's start.
    Form->RandomButtonFillMenuClick();
    EXPECT_EQ(BaseRow("Btn_MouseOver_StartingColor"), BaseRow("Btn_Fill_EndingColor"));
    EXPECT_EQ(BaseRow("Btn_MouseOver_EndingColor"), BaseRow("Btn_Fill_StartingColor"));
}

TEST_F(ShellTest, HelpCommands)
{
    // Our own help page and guide ship beside the program and open through the opener.
    A("ContentsMenu")->trigger();
    // Both files ship in the program folder and must have real content, more than 1000 bytes.
    A("QuickstartGuideMenu")->trigger();
    ASSERT_EQ(Launched.size(), 2);
    EXPECT_EQ(Launched[0], ProgramFolder() + "quillora_help.html");
    EXPECT_EQ(Launched[1], ProgramFolder() + "quickstart_banners.txt");
    EXPECT_TRUE(QFileInfo(Launched[0]).size() > 1000 && QFileInfo(Launched[1]).size() > 1000);
    EXPECT_TRUE(Messages.isEmpty());
    // Help that cannot act says so: a file that is missing, a desktop that cannot show it.
    Form->OpenHelpFile("no_such_help.html");
    // A help file that is missing produces one message and opens nothing.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("was not found")) << Messages[0].toStdString();
    // An opener that fails adds a second message.
    Form->UrlOpener = [](const QString &) { return false; };
    A("ContentsMenu")->trigger();
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[1].contains("could not be opened"));
    // The recording opener is restored for the section checks.
    Form->UrlOpener = [this](const QString &target) {
        Launched << target;
        return true;
    };
    Messages.clear();
    Launched.clear();

    // Support and the demos are sections of our help page, each a heading that is there, opened
    // through the same safe opener; nothing leads to an address that never answers.
    QFile page(ProgramFolder() + "quillora_help.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // Each command opens the help page at its own section anchor.
    const struct
    {
        const char *Command;
        const char *Section;
    } places[] = {{"OnlineSupportForumsMenu", "support"},
                  {"DemoOverviewMenu", "demo-overview"},
                  {"DemoLEDMenu", "demo-led"},
                  {"DemoListMenu", "demos"}};
    for (const auto &p : places) {
        SCOPED_TRACE(p.Command);
        Launched.clear();
        A(p.Command)->trigger();
        ASSERT_EQ(Launched.size(), 1);
        // The target is a local file URL with a fragment, and UrlToOpen must give the same URL
        // back.
        const QUrl url(Launched[0]);
        EXPECT_EQ(url.toLocalFile(), ProgramFolder() + "quillora_help.html");
        EXPECT_EQ(url.fragment(), p.Section);
        EXPECT_EQ(UrlToOpen(Launched[0]), url);
        // The section named by the fragment must exist as an id on the page.
        EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(p.Section)));
    }
    // Two of the four commands show a message before opening, the two demo sections, while support
    // and the list do not.
    ASSERT_EQ(Messages.size(), 2) << "support and the list open without the message";
    EXPECT_TRUE(Messages[0].startsWith("The demo opens in the help"));
    EXPECT_FALSE(Messages[0].contains("NEXT"));
    // The page's own links lead to headings that are there.
    const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    // Every in-page link must point to an id that exists on the page.
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QString id = it.next().captured(1);
        EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(id))) << id.toStdString();
    }

    // The About command shows its dialog, which the fixture records by class name.
    A("AboutMenu")->trigger();
    EXPECT_TRUE(Dialogs.contains("TAboutBox"));
}

TEST_F(ShellTest, HintsShowInTheStatusBar)
{
    // A status tip sent to the form must land in panel 2 of the status bar.
    QStatusTipEvent tip("Add new frame");
    QCoreApplication::sendEvent(Form.get(), &tip);
    EXPECT_EQ(Form->myStatusBar1()->PanelText(2), "Add new frame");
}

} // namespace

namespace {

TEST_F(ShellTest, PreviewNotebookPagesFromCodeRunNoChangeWork)
{
    QTabWidget *notebook = Form->PreviewNotebook();
    QStringList tabs;
    for (int i = 0; i < notebook->count(); ++i)
        tabs << notebook->tabText(i);
    // The second tab exists but is hidden.
    EXPECT_EQ(tabs, QStringList({"Edit", "P&review", "&Animation"}));
    EXPECT_FALSE(notebook->tabBar()->isTabVisible(1));

    int refreshes = 0;
    Form->OnRefreshFrame = [&] { ++refreshes; };
    // Setting the page through the editor services interface is a change from code, so it must not
    // refresh.
    TEditorServices &services = *Form;
    services.SetPreviewNotebookPage(2);
    EXPECT_EQ(services.PreviewNotebookPage(), 2);
    EXPECT_EQ(refreshes, 0);
    // The user's change refreshes; in simple mode the object options window becomes the box options.
    if (A("AdvancedModeMenu")->isChecked())
        A("AdvancedModeMenu")->trigger();
    // Only a change the user makes refreshes, and in simple mode it also retitles the object
    // options window.
    notebook->setCurrentIndex(0);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(Form->Forms.ObjectOptionsForm->windowTitle(), "Box Options");
    // A direct refresh through the services counts as well, bringing the total to 2.
    services.RefreshFrame();
    EXPECT_EQ(refreshes, 2);
}

} // namespace

namespace {

TEST_F(ShellTest, ToolbarCaptionsOffGivesSmallButtons)
{
    QToolBar *bar = Form->ToolBar("ObjectToolBar");
    QWidget *button = bar->widgetForAction(A("InsertTextBtn"));
    const int wide = bar->maximumWidth();
    // Turning captions off makes the buttons icon-only at 22 pixels high and the bar narrower.
    A("ToolbarCaptionsMenu")->trigger();
    EXPECT_FALSE(A("ToolbarCaptionsMenu")->isChecked());
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(button->height(), 22);
    EXPECT_LT(bar->maximumWidth(), wide);
    A("ToolbarCaptionsMenu")->trigger();
    // Turning captions back on restores text under the icons and the bar's original width.
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(bar->maximumWidth(), wide);
}

} // namespace
