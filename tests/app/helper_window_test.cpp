#include "app/main_form.h"
#include "editor/object_options_form.h"
#include "helper/gui/format_label.h"
#include "helper/gui/orvel_helper.h"
#include "helper/helper_pages.h"
#include "main_form_fixture.h"
#include "model/design.h"
#include "platform/paths.h"
#include "render/many_shape.h"
#include "widgets/prop_grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// The page file the program ships, read the way the helper reads it.
TEST_F(MainFormTest, TheShippedPageFileFitsTheMainWindow)
{
    const QString pageFile = ProgramFolder() + QStringLiteral("helper.hp");
    THelperPages pages;
    ASSERT_TRUE(pages.Load(pageFile));
    const QStringList captions = pages.PageCaptions();
    ASSERT_GE(captions.size(), 4);
    EXPECT_FALSE(pages.WindowCaption().isEmpty());
    EXPECT_FALSE(pages.Paragraph().isEmpty());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_FALSE(pages.PageText(i).trimmed().isEmpty()) << captions[i].toStdString();
    QString error;
    const QImage picture = pages.Picture(&error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(picture.isNull());

    // Every action of every anchor names a design row or a control of the main form of its class.
    TForm1 &form = Start();
    int actions = 0, rows = 0;
    for (int i = 0; i < captions.size(); ++i) {
        TFormatLabel label;
        label.setGeometry(0, 0, 360, 400);
        label.SetWordWrap(true);
        label.SetCaption(pages.PageText(i));
        label.Picture();
        for (const TAnchorInfo &anchor : label.Anchors())
            for (const QString &action : AnchorActions(anchor.Value)) {
                const THelperAction a = SplitHelperAction(action);
                ++actions;
                if (a.ClassName.toLower().startsWith("tpropgridtext")) {
                    EXPECT_EQ(a.Modify, "ActiveRow");
                    EXPECT_NE(form.Design().FindRow(a.ControlName), nullptr) << action.toStdString();
                    ++rows;
                    continue;
                }
                QObject *control = form.findChild<QObject *>(a.ControlName);
                ASSERT_NE(control, nullptr) << action.toStdString();
                const char *qtClass = a.ClassName == "TPageControl" ? "QTabWidget" : "QAction";
                EXPECT_TRUE(control->inherits(qtClass)) << action.toStdString();
            }
    }
    EXPECT_GE(rows, 4);
    EXPECT_GT(actions, rows);

    // The independent tools agree: well-formed XML, and a bitmap ImageMagick opens.
    if (QFile::exists("/usr/bin/xmllint")) {
        EXPECT_EQ(QProcess::execute("/usr/bin/xmllint", {"--noout", pageFile}), 0);
    }
    QDir().mkpath("helper_samples");
    const QString bmp = QDir("helper_samples").absoluteFilePath("helper_picture.bmp");
    {
        QFile f(bmp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::fromBase64(pages.PictureText().toLatin1()));
    }
    if (QFile::exists("/usr/bin/identify")) {
        QProcess identify;
        identify.start("/usr/bin/identify", {bmp});
        ASSERT_TRUE(identify.waitForFinished(30000));
        EXPECT_EQ(identify.exitCode(), 0);
        EXPECT_TRUE(identify.readAllStandardOutput().contains("BMP"));
    }
}

TEST_F(MainFormTest, HelperAnchorsFocusRowsAndBringTheMainWindowBack)
{
    TForm1 &form = StartAnsweringYes();
    TOrvelHelper *helper = form.OrvelHelper1();
    ASSERT_TRUE(helper->HelperLoaded());
    EXPECT_TRUE(helper->IsShowing());
    // The base page is a page of the advanced mode; a first start is in simple mode.
    form.Action("AdvancedModeMenu")->trigger();
    ASSERT_TRUE(form.AdvancedMode());
    helper->AnchorClick(nullptr, "\"TPageControl:PageControl1:PageIndex:0#TPropGridTextRow:Btn_Height:ActiveRow\"");
    EXPECT_EQ(form.PageControl1()->currentIndex(), 0);
    ASSERT_NE(form.ButtonBaseInspector()->FocusedNode(), nullptr);
    EXPECT_EQ(form.ButtonBaseInspector()->FocusedNode()->Name(), "Btn_Height");
    // Letter case of the verb does not count; an unknown row changes nothing.
    helper->AnchorClick(nullptr, "tpropgridtextrow:Btn_Width:activerow#TPropGridTextRow:NoSuchRow:ActiveRow");
    EXPECT_EQ(form.ButtonBaseInspector()->FocusedNode()->Name(), "Btn_Width");

    // A tool button of the main window, pressed by name.
    int refreshed = 0;
    QObject::connect(form.findChild<QAction *>("RefreshBtn"), &QAction::triggered, [&] { ++refreshed; });
    helper->AnchorClick(nullptr, "TToolButton:RefreshBtn:click");
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(Messages.size() == 1) << "only the offer";
}

// The links of the shipped pages, in both modes: a base row is shown where that mode shows the
// base's settings, and the work area stays on a frame whose commands are available.
TEST_F(MainFormTest, HelperLinksToBaseRowsKeepTheFrameInSimpleModeAndShowTheRowInAdvancedMode)
{
    TForm1 &form = StartAnsweringYes();
    TOrvelHelper *helper = form.OrvelHelper1();
    QAction *advanced = form.Action("AdvancedModeMenu");
    QAction *addImage = form.Action("InsertImageBtn");
    TObjectOptionsForm *options = form.Forms.ObjectOptionsForm;
    ASSERT_TRUE(options);
    const struct
    {
        const char *Link, *Row;
    } links[] = {
        {"TPropGridTextRow:Btn_Shape:ActiveRow", "Btn_Shape"},
        {"TPropGridTextRow:Btn_Width:ActiveRow", "Btn_Width"},
        // The form older page files use: the notebook is turned to the base page first.
        {"TPageControl:PageControl1:PageIndex:0#TPropGridTextRow:Btn_Shadow_Depth:ActiveRow", "Btn_Shadow_Depth"},
    };
    for (bool simple : {true, false}) {
        if (advanced->isChecked() == simple)
            advanced->trigger();
        for (const auto &l : links) {
            form.SetActivePageIndex(1);
            helper->AnchorClick(nullptr, QString::fromLatin1(l.Link));
            EXPECT_EQ(form.ButtonBaseInspector()->FocusedNode()->Name(), l.Row);
            if (simple) {
                EXPECT_EQ(form.ActivePageIndex(), 1) << l.Link;
                EXPECT_TRUE(addImage->isEnabled()) << l.Link;
                EXPECT_EQ(form.TextSizerControl(), &form.ButtonBase()) << l.Link;
                EXPECT_TRUE(options->isVisible()) << l.Link;
                EXPECT_EQ(options->ObjectPC->currentWidget(), options->ButtonSheet) << l.Link;
            } else {
                EXPECT_EQ(form.ActivePageIndex(), 0) << l.Link;
                EXPECT_EQ(form.PageControl1()->currentIndex(), 0) << l.Link;
            }
        }
    }
    EXPECT_EQ(options->BannerControlOf("Btn_Shape"), options->Btn_Shape_CBx);
    EXPECT_EQ(options->BannerControlOf("Btn_Width"), nullptr);
}

// A click on the frame tree's node that is already the current one shows its frame again, also
// when the work area went to the base page meanwhile.
TEST_F(MainFormTest, AClickOnTheCurrentFrameNodeShowsItsFrameAgain)
{
    TForm1 &form = StartAnsweringYes();
    if (form.Action("AdvancedModeMenu")->isChecked())
        form.Action("AdvancedModeMenu")->trigger();
    QTreeWidget *tree = form.FrameTV();
    QTreeWidgetItem *frame = tree->topLevelItem(0);
    ASSERT_TRUE(frame);
    tree->setCurrentItem(frame);
    ASSERT_EQ(form.ActivePageIndex(), 1);
    form.SetActivePageIndex(0);
    ASSERT_EQ(tree->currentItem(), frame);
    ASSERT_FALSE(form.Action("InsertImageBtn")->isEnabled());
    const QPoint at = tree->visualItemRect(frame).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), tree->viewport()->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), tree->viewport()->mapToGlobal(QPointF(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &release);
    EXPECT_EQ(form.ActivePageIndex(), 1);
    EXPECT_TRUE(form.Action("InsertImageBtn")->isEnabled());
    EXPECT_EQ(form.TextSizerControl(), &form.ButtonBase());
}

// The helper stays on top: the note that ticking "Do not show" raises must open above it, not
// under it with its OK button covered.
TEST_F(MainFormTest, DoNotShowNoteOpensAboveTheHelper)
{
    TForm1 &form = StartAnsweringYes();
    TOrvelHelper *helper = form.OrvelHelper1();
    ASSERT_TRUE(helper->IsShowing());
    QStringList notes;
    TDialogRunner::SetRunner([&](QDialog &dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog))
            notes << box->text().section('\r', 0, 0) + (box->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? " (on top)" : "");
        return int(QMessageBox::Ok);
    });
    auto *check = helper->HelperWindow()->findChild<QCheckBox *>("DNShowCB");
    ASSERT_TRUE(check);
    check->click();
    EXPECT_EQ(notes, QStringList{"If you would like to bring up the helper dialog in (on top)"});
}

} // namespace
