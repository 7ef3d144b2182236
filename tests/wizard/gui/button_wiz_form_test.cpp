#include "wizard/gui/button_wiz_form.h"

#include "platform/paths.h"
#include "support/rollover_check.h"
#include "support/tool_run.h"
#include "widgets/dialog_runner.h"
#include "widgets/my_status.h"
#include "widgets/pictor.h"

#include "editor/fake_editor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

QString SamplesFolder(const QString &sub)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/wizard_window_samples/") + sub + u'/';
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

void WriteAll(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Message boxes are answered from a list (the default button once it runs out) and recorded.
class WizardWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TDialogRunner::SetRunner([this](QDialog &dialog) {
            auto *box = qobject_cast<QMessageBox *>(&dialog);
            if (!box)
                return int(QDialog::Rejected);
            Messages << box->text();
            if (!Answers.isEmpty())
                return int(Answers.takeFirst());
            return int(box->standardButton(box->defaultButton()));
        });
    }
    void TearDown() override { TDialogRunner::SetRunner(nullptr); }

    FakeEditor Editor;
    QStringList Messages;
    QList<QMessageBox::StandardButton> Answers;
};

} // namespace

TEST_F(WizardWindowTest, CreatedWithoutCommandLineAndShown)
{
    TButtonWizForm form(Editor, {});
    EXPECT_EQ(form.objectName(), "ButtonWizForm");
    // The shipped starting template, rendered at its size.
    EXPECT_EQ(QFileInfo(form.Wizard().Templates.TemplateFileName).fileName(), "new.3db");
    EXPECT_GT(form.ButtonWizImage()->Bitmap().Width(), 10);
    EXPECT_FALSE(form.CloseRequested());
    form.show();
    auto *tabs = form.findChild<QTabBar *>("ColorControlNotebook");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Cap Colors");
    // The mouse-over set is out of reach: the toggle keeps the tab.
    form.ToggleMouseOverClick();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(form.Wizard().Design.ColorSet, TColorSet::csCap);
    // The template browser shows the shipped folders and writes nothing into them.
    auto *dirs = form.findChild<QListWidget *>("TemplateDirLB");
    ASSERT_TRUE(dirs);
    QStringList names;
    for (int i = 0; i < dirs->count(); ++i)
        names << dirs->item(i)->text();
    EXPECT_EQ(names, (QStringList{"Main", "Classic", "Dog Ears", "Tubes"}));
    dirs->setCurrentRow(1);
    form.TemplateDirsChange();
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "templates/Classic/templates.htm"));
    EXPECT_EQ(form.StatusBar()->PanelText(1), "2 Templates.");
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

TEST_F(WizardWindowTest, TypedZeroShadowDoesNotRender)
{
    TButtonWizForm form(Editor, {});
    auto *depth = form.findChild<QSpinBox *>("ShadowDepthSE");
    ASSERT_TRUE(depth);
    depth->setValue(3);
    const QImage withShadow = form.ButtonWizImage()->Bitmap().ToImage();
    depth->setValue(0);
    EXPECT_EQ(form.Wizard().Design.ShadowDepth.Value(), 0);
    EXPECT_TRUE(form.Wizard().Design.Modified);
    EXPECT_EQ(form.ButtonWizImage()->Bitmap().ToImage(), withShadow) << "a typed 0 does not render";
    // The shadow button does.
    form.ShadowBtnClick();
    EXPECT_EQ(depth->value(), 3);
    form.ShadowBtnClick();
    EXPECT_EQ(depth->value(), 0);
    EXPECT_NE(form.ButtonWizImage()->Bitmap().ToImage(), withShadow);
    // The cap inset raises the minimums of sizes that are not automatic.
    form.findChild<QSpinBox *>("CapInsetSE")->setValue(20);
    EXPECT_EQ(form.findChild<QSpinBox *>("ButtonWidthSE")->minimum(), 40);
}

TEST_F(WizardWindowTest, TemplateBrowserFolderPageAndQuestion)
{
    const QString root = SamplesFolder("browser");
    // Chrome has a page of its own that names one preview only: it is used as it is.
    for (const char *f : {"Chrome/a.bmp", "Chrome/b.bmp", "Glass/g.bmp", "m.bmp"})
        WriteAll(root + f, ReadAll(ProgramFolder() + "new.bmp"));
    WriteAll(root + "Glass/g.3db", "[Defaults]\nButtonVersion=1\nWidth=70\n");
    WriteAll(root + "Chrome/templates.htm", "<a href=\"a.bmp\"><img src=\"a.bmp\" border=\"0\"></a>\r\n");
    TButtonWizForm form(Editor, {});
    form.show();
    form.ChooseFolder = [&](const QString &) { return root; };
    form.SetTemplateDirectory1Click();
    auto *dirs = form.findChild<QListWidget *>("TemplateDirLB");
    QStringList names;
    for (int i = 0; i < dirs->count(); ++i)
        names << dirs->item(i)->text();
    EXPECT_EQ(names, (QStringList{"Main", "Chrome", "Glass"}));

    dirs->setCurrentRow(1);
    form.TemplateDirsChange();
    auto *view = form.findChild<QTextBrowser *>("HTMLViewer1");
    EXPECT_FALSE(view->toHtml().contains("b.bmp"));
    EXPECT_EQ(ReadAll(root + "Chrome/templates.htm"),
              "<a href=\"a.bmp\"><img src=\"a.bmp\" border=\"0\"></a>\r\n");

    dirs->setCurrentRow(2);
    form.TemplateDirsChange();
    EXPECT_EQ(ReadAll(root + "Glass/templates.htm"), "<a href=\"g.bmp\"><img src=\"g.bmp\" border=\"0\"></a>\r\n");

    // A modified design asks first; Cancel loads nothing.
    form.Wizard().Design.Modified = true;
    const int width = form.Wizard().Design.ButtonWidth;
    Answers = {QMessageBox::Cancel};
    form.HTMLViewer1HotSpotClick("g.bmp");
    EXPECT_EQ(Messages, QStringList{"Save current button before loading new button?"});
    EXPECT_EQ(form.Wizard().Design.ButtonWidth.Value(), width);
    // No loads it.
    Answers = {QMessageBox::No};
    form.HTMLViewer1HotSpotClick("g.bmp");
    EXPECT_EQ(form.Wizard().Design.ButtonWidth.Value(), 70);
    EXPECT_FALSE(form.Wizard().Design.Modified);
    // A preview without its template says so and keeps the design.
    Messages.clear();
    form.Wizard().Design.ButtonWidth.Set(90);
    form.HTMLViewer1HotSpotClick("../m.bmp");
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(form.Wizard().Design.ButtonWidth.Value(), 90);
}

// The driver runs the window's command line from outside, as the editor's wizard command would.
TEST(WizardCommandLineDriver, AutomaticExportWritesPicturesTwinsAndPage)
{
    const QString dir = SamplesFolder("driver");
    {
        TButtonWizard wizard;
        ASSERT_TRUE(wizard.New1Click());
        wizard.Design.CreateJava = true;
        wizard.Design.MouseOverShape.SetBackColor(clYellow);
        wizard.Design.Captions = {"Buy|Now!", "Home", "Previous"};
        ASSERT_EQ(wizard.Templates.SaveFormatFile(dir + "nav.3db"), "");
    }
    QDir().mkpath(dir + "out");
    const QString program = QCoreApplication::applicationDirPath() + "/wizard_command_line";
    const TToolRun run = RunTool(program, {"/profile=" + dir + "nav.3db", "/widthoverride=120",
                                           "/output=" + dir + "out/Nav Bar.GIF", "/auto"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QStringList files = QDir(dir + "out").entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    EXPECT_EQ(files, (QStringList{"javabtns.htm", "navbar_buynow.GIF", "navbar_buynow_over.GIF", "navbar_home.GIF",
                                  "navbar_home_over.GIF", "navbar_previous.GIF", "navbar_previous_over.GIF"}));
    for (const QString &f : files.filter(".GIF")) {
        EXPECT_EQ(RunTool("/usr/bin/identify", {"-format", "%m %w", dir + "out/" + f}).Out, "GIF 119");
        EXPECT_EQ(RunTool("/usr/bin/gifsicle", {"--info", dir + "out/" + f}).ExitCode, 0);
    }
    EXPECT_EQ(RunTool("/usr/bin/xmllint", {"--html", "--noout", dir + "out/javabtns.htm"}).ExitCode, 0);
    ExpectRollOversWork(dir + "out/javabtns.htm", 3);

    // An error shown gives exit code 1: here a folder that does not exist.
    const TToolRun failed = RunTool(program, {"/profile=" + dir + "nav.3db", "/output=" + dir + "none/x.gif", "/auto"});
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_TRUE(failed.Err.contains("Cannot create file")) << failed.Err.toStdString();
}
