#include "app/main_form.h"
#include "helper/gui/format_label.h"
#include "helper/gui/orvel_helper.h"
#include "helper/helper_pages.h"
#include "main_form_fixture.h"
#include "model/design.h"
#include "platform/paths.h"
#include "widgets/prop_grid.h"

#include <QAction>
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

} // namespace
