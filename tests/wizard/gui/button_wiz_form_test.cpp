#include "wizard/gui/button_wiz_form.h"

#include "platform/paths.h"
#include "support/rollover_check.h"
#include "support/tool_run.h"
#include "widgets/color_combo_box.h"
#include "widgets/color_dialog.h"
#include "widgets/control_sizer.h"
#include "widgets/dialog_runner.h"
#include "widgets/file_menu_handler.h"
#include "widgets/hsv_box.h"
#include "widgets/my_status.h"
#include "widgets/pictor.h"

#include "editor/fake_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

// The window's colour dialog offers the custom colours shipped beside the program, not the
// editor's.
TEST_F(WizardWindowTest, CustomColorsFileBesideTheProgramReachesTheColourDialog)
{
    const QString file = ProgramFolder() + "cstmcolors.txt";
    struct Removed
    {
        QString File;
        ~Removed() { QFile::remove(File); }
    } removed{file};
    Editor.CustomColors() = {"ColorA=FFFFFF"};
    QStringList offered;
    TColorDialog::SetExecutor([&](QWidget *, TColor &, QStringList &custom) {
        offered = custom;
        return false;
    });
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present);
        QFile::remove(file);
        if (present)
            WriteAll(file, "ColorA=0000FF\r\nColorB=00FF00\r\n");
        TButtonWizForm form(Editor, {});
        form.KeyboardModifiers = [] { return Qt::KeyboardModifiers(); };
        auto *box = form.findChild<TColorComboBox *>("BackgroundColorCbx");
        ASSERT_TRUE(box);
        offered = {"not run"};
        form.SelectColorForListBox(box);
        EXPECT_EQ(offered, present ? (QStringList{"ColorA=0000FF", "ColorB=00FF00"}) : QStringList{});
    }
    TColorDialog::SetExecutor(nullptr);
    EXPECT_EQ(Editor.CustomColors(), QStringList{"ColorA=FFFFFF"});
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
}

// A pipe or an oversized file under the name is reported and passed by: the window still comes
// up, and a pipe does not hang it. Run through a copy of the driver in a folder of its own, so
// that no other test's program folder holds such a file.
TEST(WizardCommandLineDriver, UnreadableCustomColorsFileIsReportedAndPassedBy)
{
    const QString program = QCoreApplication::applicationDirPath() + "/wizard_command_line";
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe);
        const QString dir = SamplesFolder(pipe ? "cstmcolors_pipe" : "cstmcolors_large");
        ASSERT_TRUE(QFile::copy(program, dir + "wizard_command_line"));
        if (pipe)
            ASSERT_EQ(mkfifo(QFile::encodeName(dir + "cstmcolors.txt").constData(), 0600), 0);
        else
            WriteAll(dir + "cstmcolors.txt", QByteArray(1 << 20, 'C'));
        const TToolRun run = RunTool(dir + "wizard_command_line", {}, 30000);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(pipe ? "cstmcolors.txt is not a file" : "cstmcolors.txt is too large"))
            << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains("The colour dialog starts without custom colours.")) << run.Err.toStdString();
    }
}

// The preview's sizing handles: a double-click shows them around the picture, dragging the corner
// sets the button's size from the label, an automatic size stays automatic; another double-click
// hides them.
TEST_F(WizardWindowTest, PreviewHandlesResizeTheButton)
{
    TButtonWizForm form(Editor, {});
    form.show();
    TPictor *preview = form.ButtonWizImage();
    auto *sizer = form.findChild<TControlSizer *>("ControlSizer1");
    auto *label = form.findChild<QLabel *>("SizerLabel");
    auto *widthSE = form.findChild<QSpinBox *>("ButtonWidthSE");
    auto *heightSE = form.findChild<QSpinBox *>("ButtonHeightSE");
    ASSERT_TRUE(sizer && label && widthSE && heightSE);
    const auto send = [](QWidget &to, QEvent::Type type, QPoint global) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, to.mapFromGlobal(global).toPointF(), global.toPointF(), Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(&to, &e);
    };
    const auto doubleClick = [&] { send(*preview, QEvent::MouseButtonDblClick, preview->mapToGlobal(QPoint(5, 5))); };
    // Drags the bottom right handle by (dx, dy).
    const auto dragCorner = [&](int dx, int dy) {
        TGrabHandle &corner = sizer->Handle(4);
        const QPoint from = preview->mapToGlobal(label->geometry().bottomRight() + QPoint(1, 1));
        send(corner, QEvent::MouseButtonPress, from);
        send(corner, QEvent::MouseMove, from + QPoint(dx, dy));
        send(corner, QEvent::MouseButtonRelease, from + QPoint(dx, dy));
    };
    TWizardDesign &d = form.Wizard().Design;
    ASSERT_EQ(d.ButtonWidth.Value(), 80);
    ASSERT_EQ(d.ButtonHeight.Value(), 55);
    EXPECT_FALSE(sizer->Visible());

    doubleClick();
    ASSERT_TRUE(sizer->Visible());
    const int w = preview->Bitmap().Width(), h = preview->Bitmap().Height();
    EXPECT_EQ(label->geometry(), QRect(0, 0, w, h));
    EXPECT_TRUE(sizer->Handle(4).isVisible());
    EXPECT_EQ(sizer->Handle(4).geometry().center(), QPoint(w, h));

    dragCorner(30, 12);
    EXPECT_EQ(d.ButtonWidth.Value(), w + 30);
    EXPECT_EQ(d.ButtonHeight.Value(), h + 12);
    EXPECT_EQ(widthSE->value(), w + 30);
    EXPECT_EQ(heightSE->value(), h + 12);
    EXPECT_FALSE(d.Busy);
    // Rendered at the new size, and the label and handles moved to the new picture.
    const int w2 = preview->Bitmap().Width(), h2 = preview->Bitmap().Height();
    EXPECT_GT(w2, w + 20);
    EXPECT_GT(h2, h + 6);
    EXPECT_EQ(label->geometry(), QRect(0, 0, w2, h2));
    EXPECT_EQ(sizer->Handle(4).geometry().center(), QPoint(w2, h2));

    // An automatic width stays automatic; the height follows the label.
    d.ButtonWidth.Set(0);
    form.LoadControls();
    form.RenderBtnClick();
    const int h3 = preview->Bitmap().Height();
    dragCorner(-10, -5);
    EXPECT_EQ(d.ButtonWidth.Value(), 0);
    EXPECT_EQ(d.ButtonHeight.Value(), h3 - 5);

    doubleClick();
    EXPECT_FALSE(sizer->Visible());
    EXPECT_FALSE(sizer->Handle(4).isVisible());
}

// The pickers, the direction list and the tube controls show the design that the start-up load
// gave: "new.3db" without a command line, else the template the command line names. A stale picker
// would be written back by the next click on it: Shift-click with the hexadecimal dialog cancelled
// or "<>".
TEST_F(WizardWindowTest, StartUpLoadReachesTheColourControls)
{
    const QString dir = SamplesFolder("startup");
    WriteAll(dir + "red tube.3db", "[Defaults]\nButtonVersion=1\nCapFromColor=255\nCapToColor=128\nCapGradient=6\n"
                                   "CapTubeHighlightVar=3\nCapTubePercentagePos=40\n");
    const struct
    {
        QStringList Params;
        TColor From, To;
        int Direction;
        bool Tube;
        int TubePos, Highlight;
    } cases[] = {
        {{}, 12615680, 4194304, 1, false, 0, 0},
        {{"/profile=" + dir + "red tube.3db", "/widthoverride=0"}, clRed, 128, 6, true, 40, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Params.join(' ').toStdString());
        TButtonWizForm form(Editor, c.Params);
        auto *from = form.findChild<THSVBox *>("HSVBox1");
        auto *to = form.findChild<THSVBox *>("HSVBox2");
        auto *direction = form.findChild<QComboBox *>("Btn_Gradient_Direction");
        auto *tube = form.findChild<QWidget *>("tubeinfopanel");
        auto *swap = form.findChild<QPushButton *>("SwapColorsBtn");
        ASSERT_TRUE(from && to && direction && tube && swap);
        const TManyShape &cap = form.Wizard().Design.ButtonTopShape;
        ASSERT_EQ(cap.BackColor(), c.From);
        EXPECT_EQ(from->Color(), c.From);
        EXPECT_EQ(to->Color(), c.To);
        EXPECT_EQ(direction->currentIndex(), c.Direction);
        EXPECT_EQ(!tube->isHidden(), c.Tube);
        EXPECT_EQ(form.findChild<QSpinBox *>("TubePosUD")->value(), c.TubePos);
        EXPECT_EQ(form.findChild<QSpinBox *>("HighlightAdjustmentUD")->value(), c.Highlight);
        EXPECT_FALSE(form.Wizard().Design.Modified);

        // The editor's hexadecimal dialog, cancelled, gives back the colour it was given.
        form.KeyboardModifiers = [] { return Qt::KeyboardModifiers(Qt::ShiftModifier); };
        form.HSVBox1Click();
        EXPECT_EQ(cap.BackColor(), c.From);
        EXPECT_EQ(cap.GradientToColor(), c.To);
        form.KeyboardModifiers = [] { return Qt::KeyboardModifiers(); };
        swap->click();
        EXPECT_EQ(cap.BackColor(), c.To);
        EXPECT_EQ(cap.GradientToColor(), c.From);
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
}

// A "WIZARD3D.INI" of the settings folder becomes its "calvento.ini" when there is none, before
// the window reads its recent templates from it; an existing "calvento.ini" is kept and the old
// file left alone.
TEST_F(WizardWindowTest, OldSettingsFileIsRenamedWhenThereIsNoNewOne)
{
    const QString dir = SamplesFolder("old_settings");
    WriteAll(dir + "old.3db", "[Defaults]\n");
    WriteAll(dir + "current.3db", "[Defaults]\n");
    const QByteArray old = "[RecentFiles]\nFile0=" + (dir + "old.3db").toUtf8() + "\n";
    const QByteArray current = "[RecentFiles]\nFile0=" + (dir + "current.3db").toUtf8() + "\n";
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const struct
    {
        const char *OldName;
        bool WithCurrent;
        QString Recent;
    } cases[] = {
        {"WIZARD3D.INI", false, dir + "old.3db"},
        {"wizard3d.ini", false, dir + "old.3db"},
        {"WIZARD3D.INI", true, dir + "current.3db"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.OldName) + (c.WithCurrent ? " with calvento.ini" : ""));
        const QString config = SamplesFolder(QStringLiteral("old_settings_config_%1_%2")
                                                 .arg(QString::fromLatin1(c.OldName))
                                                 .arg(c.WithCurrent));
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        const QString settings = SettingsFolder();
        WriteAll(settings + c.OldName, old);
        if (c.WithCurrent)
            WriteAll(settings + "calvento.ini", current);
        {
            TButtonWizForm form(Editor, {});
            form.show();
            EXPECT_EQ(form.FMHandler()->RecentList().Items(), QStringList{c.Recent});
        }
        EXPECT_EQ(QFile::exists(settings + c.OldName), c.WithCurrent);
        EXPECT_TRUE(ReadAll(settings + "calvento.ini").contains(c.Recent.toUtf8()));
    }
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

// Without "/auto" a template or captions file that is missing is passed by as before; in an
// automatic run it is an error that writes nothing.
TEST(WizardCommandLineDriver, MissingTemplateOrCaptionsFailsAnAutomaticRunOnly)
{
    const QString dir = SamplesFolder("driver_missing");
    WriteAll(dir + "caps.txt", "Home\n");
    const QString program = QCoreApplication::applicationDirPath() + "/wizard_command_line";
    const QString output = "/output=" + dir + "out.gif";
    const struct
    {
        QStringList Params;
        int ExitCode;
        QString Error;
    } cases[] = {
        {{"/profile=" + dir + "none.3db", output, "/auto"}, 1, dir + "none.3db does not exist"},
        {{"/profile=" + ProgramFolder() + "new.3db", "/captions=" + dir + "none.txt", output, "/auto"}, 1,
         dir + "none.txt does not exist"},
        {{"/profile=" + dir + "none.3db", output}, 0, ""},
        {{"/profile=" + dir + "none.3db", "/captions=" + dir + "caps.txt", output}, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Params.join(' ').toStdString());
        const TToolRun run = RunTool(program, c.Params);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err.toStdString();
        if (c.Error.isEmpty())
            EXPECT_FALSE(run.Err.contains("does not exist")) << run.Err.toStdString();
        else
            EXPECT_TRUE(run.Err.contains(c.Error)) << run.Err.toStdString();
        EXPECT_EQ(QDir(dir).entryList({"*.gif", "*.htm"}, QDir::Files), QStringList{});
    }
}
