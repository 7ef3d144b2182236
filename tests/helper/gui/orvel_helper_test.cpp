/*
 * Drives TOrvelHelper through page files written into the build tree. Loading a file decides
 * whether the page tabs show and where the scroll box sits, Next and Prev wrap around the pages,
 * and an anchor click runs its '#'-separated actions on controls found by object name on the base
 * form. The header picture sets the window width, and the settings round-trip through an INI file.
 * The fixture routes every dialog through a recording runner that answers Ok, and its callbacks
 * log file opens, actions and completions so each test can check them.
 */
#include "helper/gui/format_label.h"
#include "helper/gui/orvel_helper.h"
#include "platform/ini_file.h"
#include "platform/picture_reader.h"
#include "widgets/dialog_runner.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One Helper_Page element with its caption and text, ended by CRLF so pages can be concatenated
// into one file.
QByteArray Page(const QByteArray &caption, const QByteArray &text)
{
    return "<Helper_Page><Page_Caption>" + caption + "</Page_Caption><Page_Text>" + text +
           "</Page_Text></Helper_Page>\r\n";
}

// A page file in the build tree; its anchors' mark-up written with entities, as the format asks.
QString PageFile(const QString &name, const QByteArray &pages, const QByteArray &info = QByteArray())
{
    // The absolute path is returned; the anchor test expects a FileLink target to resolve against
    // this folder.
    QDir().mkpath(QStringLiteral("helper_pages"));
    const QString path = QDir(QStringLiteral("helper_pages")).absoluteFilePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The header carries the window and button captions; extra tags such as the picture are
    // spliced in just before it closes.
    file.write("<Helper>\r\n<Dialog_Information>\r\n<Window_Caption>Guide</Window_Caption>\r\n"
               "<Next_Button_Caption>Next</Next_Button_Caption><Prev_Button_Caption>Prev"
               "</Prev_Button_Caption><Close_Button_Caption>Close</Close_Button_Caption>\r\n" +
               info + "</Dialog_Information>\r\n" + pages + "</Helper>\r\n");
    return path;
}

// Shared fixture: a base form with the helper built on it, plus logs filled by the helper's
// callbacks.
struct OrvelHelperTest : ::testing::Test
{
    QWidget base;
    // Built on base, so named actions look for their controls among base's children.
    TOrvelHelper helper{&base};
    QStringList messages;
    QStringList opened;
    QStringList actions;
    int completed = 0;

    void SetUp() override
    {
        // Every dialog shown through TDialogRunner is intercepted: a message box's text is logged
        // and Ok returned at once, so no test blocks on a modal window.
        TDialogRunner::SetRunner([this](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                messages << box->text();
            return int(QMessageBox::Ok);
        });
        helper.OpenFile = [this](const QString &target) {
            opened << target;
            return true;
        };
        helper.OnActionClick = [this](QObject *sender, const QString &link, const QString &, const QString &,
                                      const QString &, const QString &) {
            // Logs the link, plus " @" and the sender's object name when there is a sender; the
            // expectations below show the sender is the named control when one was found and null
            // otherwise.
            actions << link + (sender ? QStringLiteral(" @") + sender->objectName() : QString());
        };
        helper.OnActionComplete = [this](QObject *) { ++completed; };
    }
    // Removes the recording runner that SetUp installed.
    void TearDown() override { TDialogRunner::SetRunner(nullptr); }

    QByteArray ThreePages()
    {
        return Page("One", "first") + Page("Two", "second") + Page("Three", "third");
    }
};

TEST_F(OrvelHelperTest, OnePageHidesTheTabsAndSeveralBringThemBack)
{
    // With no page file loaded the window keeps its default size and ShowHelper refuses to show.
    EXPECT_EQ(helper.Version(), "1.03");
    EXPECT_EQ(helper.BaseForm(), &base);
    EXPECT_EQ(helper.HelperWindow()->size(), QSize(490, 260));
    EXPECT_FALSE(helper.ShowHelper()) << "no page file yet";

    helper.SetHelperFilename(PageFile("one.hp", Page("Only", "the text")));
    ASSERT_TRUE(helper.HelperLoaded());
    QWidget *window = helper.HelperWindow();
    EXPECT_EQ(window->windowTitle(), "Guide");
    // One page: the tabs stay hidden and the scroll box sits directly on the window.
    EXPECT_FALSE(helper.PageTabs()->isVisibleTo(window));
    EXPECT_EQ(helper.ScrollBox()->parentWidget(), window);
    EXPECT_EQ(helper.ScrollBox()->geometry(), QRect(6, 10, 366, 175));
    EXPECT_EQ(helper.Panel()->width(), 350); // the page label's width less 10 before the page is shown
    EXPECT_EQ(helper.PageLabel()->Caption(), "the text");

    helper.SetHelperFilename(PageFile("three.hp", ThreePages()));
    // Several pages: the tabs show and the scroll box moves into them, with a smaller rectangle
    // and a narrower panel.
    EXPECT_TRUE(helper.PageTabs()->isVisibleTo(window));
    EXPECT_EQ(helper.ScrollBox()->parentWidget(), helper.PageTabs());
    EXPECT_EQ(helper.ScrollBox()->geometry(), QRect(8, 25, 360, 155));
    EXPECT_EQ(helper.Panel()->width(), 275);
    EXPECT_EQ(helper.TabBar()->count(), 3);
    EXPECT_EQ(helper.PageName(), "One");

    // A missing file unloads the pages, keeps the previous filename and shows no message box.
    helper.SetHelperFilename(QStringLiteral("helper_pages/none.hp"));
    EXPECT_FALSE(helper.HelperLoaded());
    EXPECT_TRUE(helper.HelperFilename().endsWith("three.hp"));
    EXPECT_FALSE(helper.ShowHelper());
    EXPECT_TRUE(messages.isEmpty());
}

// Prev on the first page wraps to the last and Next on the last wraps to the first; each move
// loads the page text and fires OnPageChange with the tab bar as sender.
TEST_F(OrvelHelperTest, NextAndPrevWrapAndSelectingOnlySelects)
{
    helper.SetHelperFilename(PageFile("three.hp", ThreePages()));
    int changes = 0;
    helper.OnPageChange = [&](QObject *sender) {
        EXPECT_EQ(sender, helper.TabBar());
        ++changes;
    };
    helper.PrevPage();
    EXPECT_EQ(helper.PageIndex(), 2);
    EXPECT_EQ(helper.PageLabel()->Caption(), "third");
    helper.NextPage();
    EXPECT_EQ(helper.PageIndex(), 0);
    EXPECT_EQ(helper.PageLabel()->Caption(), "first");
    QTest::mouseClick(helper.NextButton(), Qt::LeftButton);
    EXPECT_EQ(helper.PageLabel()->Caption(), "second");
    EXPECT_EQ(changes, 3);

    // The name matches the caption "Three" regardless of case.
    helper.SetPageName("three");
    EXPECT_EQ(helper.PageIndex(), 2);
    // Setting the index or the name selects the tab only: the label keeps "second" and no change
    // event fires.
    helper.SetPageIndex(0);
    EXPECT_EQ(helper.PageIndex(), 0);
    EXPECT_EQ(helper.PageLabel()->Caption(), "second");
    EXPECT_EQ(changes, 3);
}

TEST_F(OrvelHelperTest, ATallPageGetsAScrollBarAndANarrowerText)
{
    // Text repeated 120 times, so the second page wraps far past the scroll box's height.
    const QByteArray longText = QByteArray("Many words to wrap ").repeated(120);
    helper.SetHelperFilename(PageFile("tall.hp", Page("Short", "a line") + Page("Tall", longText)));
    EXPECT_EQ(helper.PageLabel()->width(), helper.ScrollBox()->width());
    EXPECT_EQ(helper.ScrollBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    helper.NextPage();
    // With the vertical bar on, the label is 17 pixels narrower than the scroll box so the bar
    // doesn't cover the text.
    EXPECT_EQ(helper.PageLabel()->width(), helper.ScrollBox()->width() - 17);
    EXPECT_GT(helper.PageLabel()->height(), helper.ScrollBox()->height());
    EXPECT_EQ(helper.ScrollBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    helper.NextPage();
    // Next wraps back to the short first page, which turns the bar off and restores the full
    // width.
    EXPECT_EQ(helper.PageLabel()->width(), helper.ScrollBox()->width());
}

TEST_F(OrvelHelperTest, AnAnchorRunsItsActionsInOrder)
{
    // A child of base, so the action "TCheckBox:Box:togglecheck" can find it by object name.
    auto *box = new QCheckBox(&base);
    box->setObjectName("Box");
    int boxClicks = 0;
    QObject::connect(box, &QCheckBox::clicked, [&] { ++boxClicks; });
    // The page text writes the anchor's mark-up as entities; its go value holds a FileLink and a
    // checkbox action joined by '#'.
    helper.SetHelperFilename(PageFile(
        "anchor.hp",
        Page("One", "Read &lt;A go=\"FileLink:notes.txt#TCheckBox:Box:togglecheck\"&gt;the notes&lt;/A&gt; now")));
    helper.HelperWindow()->resize(490, 260);
    TFormatLabel *label = helper.PageLabel();
    label->Picture(); // draws, and so records the anchor
    ASSERT_EQ(label->Anchors().size(), 1u);
    const TRect r = label->Anchors()[0].Rect;
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));

    ASSERT_EQ(opened.size(), 1);
    // The FileLink target is resolved against the page file's folder before being handed to
    // OpenFile.
    EXPECT_EQ(opened[0], QDir(QStringLiteral("helper_pages")).absoluteFilePath("notes.txt"));
    // togglecheck both checks the box and emits its clicked signal once.
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(boxClicks, 1);
    EXPECT_EQ(actions, QStringList({"FileLink:notes.txt", "TCheckBox:Box:togglecheck @Box"}));
    // OnActionComplete fires once per anchor click, not once per action.
    EXPECT_EQ(completed, 1);

    // Beside the text a click does nothing.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(r.Left - 1, r.Top + 1));
    // The count is unchanged, so no action chain ran.
    EXPECT_EQ(completed, 1);
}

TEST_F(OrvelHelperTest, ActionsOnControlsAndTheirFailures)
{
    auto *edit = new QLineEdit(&base);
    edit->setObjectName("NameEdit");
    auto *button = new QPushButton(&base);
    button->setObjectName("Go");
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });

    // The surrounding quotes are dropped, and class names and keywords such as TEXT or tbutton
    // match regardless of case; a missing control is still logged, with a null sender, and raises
    // no message.
    helper.AnchorClick(nullptr, "\"TEdit:NameEdit:TEXT:hello#tbutton:Go:click#TEdit:Missing:text:x\"");
    EXPECT_EQ(edit->text(), "hello");
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(actions, QStringList({"TEdit:NameEdit:TEXT:hello @NameEdit", "tbutton:Go:click @Go",
                                    "TEdit:Missing:text:x"}));
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(messages.isEmpty());

    // A class the control is not of does nothing; a bad index stops the actions after it.
    actions.clear();
    // The TCheckBox action names a line edit and the TPageControl action names a button; both are
    // logged, and the final click still runs.
    helper.AnchorClick(nullptr, "TCheckBox:NameEdit:checked#TPageControl:Go:PageIndex:x#TButton:Go:click");
    EXPECT_EQ(actions.size(), 3);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(messages.isEmpty()) << "a button is no page control";
    auto *tabs = new QTabBar(&base);
    tabs->setObjectName("Tabs");
    tabs->addTab("a");
    actions.clear();
    // A real tab bar with a non-integer index raises a message and stops the click after it, yet
    // completion is still counted.
    helper.AnchorClick(nullptr, "TTabControl:Tabs:TabIndex:x#TButton:Go:click");
    EXPECT_EQ(actions, QStringList({"TTabControl:Tabs:TabIndex:x @Tabs"}));
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(completed, 3);
    EXPECT_EQ(messages, QStringList({"'x' is not a valid integer value"}));

    messages.clear();
    actions.clear();
    // A helper with no base form shows one message for the click and still fires OnActionComplete.
    TOrvelHelper alone;
    alone.OnActionComplete = [this](QObject *) { ++completed; };
    alone.AnchorClick(nullptr, "TButton:Go:click");
    EXPECT_EQ(messages, QStringList({"No Base Form Assigned."}));
    EXPECT_EQ(completed, 4);
}

TEST_F(OrvelHelperTest, ThePictureSetsTheWindowWidth)
{
    // A white 60x40 picture with one red pixel, so transparency can be told apart from opaque
    // content.
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(10, 10, qRgb(255, 0, 0));
    // PictureRowBytes gives the picture file bytes, which the page file stores as base64.
    const QByteArray picture = PictureRowBytes(image).toBase64();
    helper.SetHelperFilename(PageFile("picture.hp", ThreePages(),
                                      "<Helper_Image>" + picture + "</Helper_Image>"
                                      "<Helper_Image_Transparency>True</Helper_Image_Transparency>"));
    // The picture widget's size and the window's width are expected to follow from this 60x40
    // picture.
    EXPECT_EQ(helper.Picture()->size(), QSize(90, 40));
    EXPECT_EQ(helper.HelperWindow()->width(), 489);
    EXPECT_TRUE(helper.HelperImageTransparent());
    // With transparency on, the white corner becomes fully transparent while the red pixel stays
    // opaque.
    EXPECT_EQ(qAlpha(helper.Picture()->pixmap().toImage().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(helper.Picture()->pixmap().toImage().pixel(10, 10)), 255);

    // "true" in lower case doesn't turn transparency on; only "True" does.
    helper.SetHelperFilename(PageFile("opaque.hp", ThreePages(),
                                      "<Helper_Image>" + picture + "</Helper_Image>"
                                      "<Helper_Image_Transparency>true</Helper_Image_Transparency>"));
    EXPECT_FALSE(helper.HelperImageTransparent());
    EXPECT_TRUE(messages.isEmpty());

    // Not a picture: the rest of the file loads, then the user is told.
    helper.SetHelperFilename(PageFile("broken.hp", ThreePages(), "<Helper_Image>QUJD=</Helper_Image>"));
    // The one message comes from the undecodable picture, while the pages and caption still load.
    EXPECT_EQ(messages, QStringList({"Error while calculating streamlength"}));
    EXPECT_TRUE(helper.Picture()->pixmap().isNull());
    EXPECT_EQ(helper.TabBar()->count(), 3);
    EXPECT_EQ(helper.HelperWindow()->windowTitle(), "Guide");
}

TEST_F(OrvelHelperTest, DoNotShowAndTheSettings)
{
    // OnDNShowClick is expected to fire only on a change to the "do not show" setting, with the
    // helper as sender.
    int dnShow = 0;
    helper.OnDNShowClick = [&](QObject *sender) {
        EXPECT_EQ(sender, &helper);
        ++dnShow;
    };
    QDir().mkpath(QStringLiteral("helper_pages"));
    const QString ini = QStringLiteral("helper_pages/settings.ini");
    QFile::remove(ini);
    {
        TIniFile file(ini);
        file.WriteBool("OrvelHelper", "StopShowingHelper", true);
        file.WriteInteger("OrvelHelper", "Top", 120);
        // A Left value far off any screen, which reading is expected to reject.
        file.WriteInteger("OrvelHelper", "Left", 99999);
        file.WriteBool("OrvelHelper", "FirstTime", false);
    }
    helper.SetINIFilename(ini);
    EXPECT_TRUE(helper.StopShowing());
    EXPECT_EQ(dnShow, 0) << "reading fires nothing";
    EXPECT_EQ(helper.DlgTop(), 120);
    EXPECT_EQ(helper.DlgLeft(), 200) << "a damaged place is ignored";
    EXPECT_FALSE(helper.FirstTime());

    // The first call changes the value and fires once; repeating the same value fires nothing.
    helper.SetStopShowing(false);
    EXPECT_EQ(dnShow, 1);
    helper.SetStopShowing(false);
    EXPECT_EQ(dnShow, 1);
    // Clicking the check box flips the setting back to true and fires the callback again.
    QTest::mouseClick(helper.DNShowCheck(), Qt::LeftButton);
    EXPECT_TRUE(helper.StopShowing());
    EXPECT_EQ(dnShow, 2);

    helper.SetHelperFilename(PageFile("three.hp", ThreePages()));
    // Showing the helper clears FirstTime.
    helper.SetFirstTime(true);
    ASSERT_TRUE(helper.ShowHelper());
    EXPECT_TRUE(helper.IsShowing());
    EXPECT_FALSE(helper.FirstTime());
    int closes = 0;
    helper.OnClose = [&](QObject *sender, TCloseAction &) {
        EXPECT_EQ(sender, &helper);
        ++closes;
    };
    // Escape closes the window and fires OnClose once, with the helper as sender.
    QTest::keyClick(helper.HelperWindow(), Qt::Key_Escape);
    EXPECT_FALSE(helper.IsShowing());
    EXPECT_EQ(closes, 1);
    helper.SetDlgLeft(150);
    // WriteSettings stores the current values back into the same INI file, read back below.
    ASSERT_TRUE(helper.WriteSettings());
    const TIniFile file(ini);
    EXPECT_TRUE(file.ReadBool("OrvelHelper", "StopShowingHelper", false));
    EXPECT_EQ(file.ReadInteger("OrvelHelper", "Left", 0), 150);
    EXPECT_FALSE(file.ReadBool("OrvelHelper", "FirstTime", true));
    helper.SetINIFilename(QString());
}

} // namespace
