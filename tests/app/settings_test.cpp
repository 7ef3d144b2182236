/*
 * Checks that settings last from one session to the next and survive bad files: export parameters
 * in "quillora.prm", the INI file, window places and custom colours. Each test drives MainFormTest
 * through Start, close and Form.reset: closing and destroying the form write the files, and a
 * second Start reads what the first session left. The failure cases put something other than a
 * plain file under a settings name, such as a truncated file, a named pipe or a folder, and expect
 * the program to start and end anyway. In those cases the defaults must hold, the odd file must
 * stay in place, and any failure must reach the fixture's message log.
 */
#include "main_form_fixture.h"

#include "app/long_lived_forms.h"
#include "helper/gui/orvel_helper.h"
#include "imageio/pictor_io.h"
#include "model/tessarine_ini.h"
#include "widgets/color_dialog.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The export parameter file lives beside the other settings under this name.
QString ParameterFile()
{
    return SettingsFile("quillora.prm");
}

TEST_F(MainFormTest, ExportParametersLastFromOneSessionToTheNext)
{
    {
        TForm1 &form = Start();
        // Both values differ from the defaults, so reading them back proves they came from the
        // file.
        form.PictorIO1().Params().JPEGQuality = 55;
        form.PictorIO1().Params().GIFTransparent = true;
        ASSERT_TRUE(form.close());
        Form.reset();
    }
    // Closing must have written the parameter file before the second session starts.
    ASSERT_TRUE(QFileInfo(ParameterFile()).isFile());
    TForm1 &form = Start();
    EXPECT_EQ(form.PictorIO1().Params().JPEGQuality, 55);
    EXPECT_TRUE(form.PictorIO1().Params().GIFTransparent);
}

TEST_F(MainFormTest, DamagedParameterFileLeavesTheDefaults)
{
    TIOParamsVals written;
    written.JPEGQuality = 55;
    QByteArray bytes = written.SaveToBytes();
    // Dropping the last three bytes makes the file incomplete, so reading it has to fail as a
    // whole.
    bytes.chop(3);
    {
        QFile f(ParameterFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TForm1 &form = Start();
    // Nothing from the damaged file is taken; the quality stays at its default of 80, not the 55
    // that was written.
    EXPECT_EQ(form.PictorIO1().Params().JPEGQuality, 80);
    ASSERT_TRUE(form.close());
    // Written anew at exit, whole.
    TIOParamsVals read;
    // The rewritten file loads completely, so the damaged one was replaced at exit.
    EXPECT_TRUE(read.LoadFromFile(ParameterFile()));
}

TEST_F(MainFormTest, ParameterFileThatIsNoPlainFileIsLeftAlone)
{
    // A pipe under the name would block the start until someone writes into it. The watcher
    // notices a reader on the pipe (and releases it, so that a fault cannot hang the test).
    const QByteArray pipe = QFile::encodeName(ParameterFile());
    // A FIFO with owner read and write access, under the parameter file's name.
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    std::atomic<bool> stop = false;
    std::atomic<bool> opened = false;
    std::thread watcher([&] {
        while (!stop) {
            // A non-blocking write open of a FIFO succeeds only while a reader has it open, so
            // success means the program opened the pipe; the open also releases a reader that
            // would block.
            const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
            }
            // Polls every 2 ms throughout both start and exit.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    TForm1 &form = Start();
    const bool closed = form.close();
    Form.reset();
    // The watcher stops only after the form is destroyed, so reads made while closing are watched
    // too.
    stop = true;
    watcher.join();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(opened);
    struct stat info = {};
    ASSERT_EQ(stat(pipe.constData(), &info), 0);
    // The pipe must still be a FIFO, neither removed nor replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "kept, not replaced";
    EXPECT_TRUE(std::any_of(Messages.begin(), Messages.end(), [](const QString &m) {
        return m.contains("quillora.prm");
    })) << "reported as not saved";
}

TEST_F(MainFormTest, SettingsThatCannotBeWrittenAreReportedOnceAtExit)
{
    // A folder at the settings path makes every attempt to write the settings file fail.
    ASSERT_TRUE(QDir().mkpath(IniPath())); // a folder where the settings file belongs
    TForm1 &form = Start();
    Messages.clear();
    EXPECT_TRUE(form.close()) << "the program still ends";
    Form.reset(); // the helper writes its section as the main form goes
    // Both the form and the helper write settings at exit, yet exactly one message is expected,
    // and it must name the file.
    ASSERT_EQ(Messages.size(), 1) << Messages.join('\n').toStdString();
    EXPECT_TRUE(Messages[0].contains(IniPath()));
    EXPECT_TRUE(QFileInfo(IniPath()).isDir());
}

TEST_F(MainFormTest, HelperReportsWhetherItsSettingsWereWritten)
{
    QTemporaryDir folder;
    const QString good = folder.filePath("good.ini");
    const QString bad = folder.filePath("bad.ini");
    ASSERT_TRUE(QDir().mkpath(bad));
    // A fresh helper for each case writes to a plain file, which succeeds, and to a folder, which
    // must report failure.
    for (const auto &[file, written] : {std::pair{good, true}, std::pair{bad, false}}) {
        TOrvelHelper helper;
        helper.SetINIFilename(file);
        EXPECT_EQ(helper.WriteSettings(), written) << file.toStdString();
    }
}

TEST_F(MainFormTest, WindowsPlacedBeyondTheScreenComeBackOntoIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_FALSE(screen.isEmpty());
    // Both asserts ensure the stored values really lie beyond this screen, or the test would prove
    // nothing.
    ASSERT_LT(screen.right(), 16000);
    ASSERT_LT(screen.height(), 16384);
    {
        TIniFile ini(IniPath());
        // The main window goes off to the right and below, the preview window above, and both
        // splitters past the screen's size.
        ini.WriteInteger("MainWindow", "Top", 16000);
        ini.WriteInteger("MainWindow", "left", 16000);
        ini.WriteInteger("PreviewWindow", "Top", -16000);
        ini.WriteInteger("Defaults", "Splitter", 16384);
        ini.WriteInteger("Defaults", "CellSplitter", 16384);
        ini.WriteBool("Defaults", "CellViewScrollBox", true);
    }
    TForm1 &form = Start();
    // An off-screen main window falls back to the top-left corner of the available area.
    EXPECT_EQ(form.pos(), screen.topLeft()) << "the main window's default place";
    const std::pair<const char *, QWidget *> windows[] = {{"main", &form},
                                                          {"object", Form->Forms.ObjectOptionsForm},
                                                          {"position", Form->Forms.ObjectPositionForm},
                                                          {"preview", Form->Forms.PreviewImageForm}};
    for (const auto &[name, window] : windows) {
        ASSERT_NE(window, nullptr);
        // Each window must at least overlap the screen; an exact position is not required.
        EXPECT_TRUE(window->frameGeometry().intersects(screen)) << name;
    }
    auto *cells = form.findChild<QScrollArea *>("AnimatedCellScrollBox");
    ASSERT_NE(cells, nullptr);
    EXPECT_LE(cells->height(), screen.height());
    EXPECT_LE(form.PageControl1()->width(), screen.width());

    ASSERT_TRUE(form.close());
    Form.reset();
    const TIniFile ini(IniPath());
    // The values written at exit must lie on the screen again, so a bad place is not carried into
    // the next session.
    EXPECT_TRUE(
        screen.contains(ini.ReadInteger("MainWindow", "left", -1), ini.ReadInteger("MainWindow", "Top", -1)));
    EXPECT_LE(ini.ReadInteger("Defaults", "CellSplitter", 0), screen.height());
    EXPECT_LE(ini.ReadInteger("Defaults", "Splitter", 0), screen.width());
}

TEST_F(MainFormTest, HelperWindowStoredBeyondTheScreenOpensOnIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        TIniFile ini(IniPath());
        ini.WriteInteger("OrvelHelper", "Top", 16000);
        ini.WriteInteger("OrvelHelper", "Left", 16000);
    }
    QTemporaryDir folder;
    const QString pages = folder.filePath("helper.hp");
    // An empty pages file is enough for the helper to open its window.
    QFile f(pages);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QWidget base;
    TOrvelHelper helper;
    // The helper needs a base form and a pages file before ShowHelper can build its window.
    helper.SetBaseForm(&base);
    helper.SetHelperFilename(pages);
    helper.SetINIFilename(IniPath());
    helper.ShowHelper();
    ASSERT_NE(helper.HelperWindow(), nullptr);
    EXPECT_TRUE(helper.HelperWindow()->frameGeometry().intersects(screen));
    helper.SetINIFilename(QString()); // nothing to write back
}

TEST_F(MainFormTest, CustomColoursSurviveTheColourDialogAcceptedUnchanged)
{
    // A mix of forms: hexadecimal, a colour name, a decimal number, eight digits, an empty entry,
    // a "$" form and a system colour name.
    const QStringList stored = {"00FF00", "clRed", "8421504", "FFFFFFFF", "", "$00102030", "clBtnFace"};
    {
        TIniFile ini(IniPath());
        for (int i = 0; i < stored.size(); ++i)
            ini.WriteString("CustomColors", TessarineIniCustomColorKey(i), stored[i]);
    }
    TForm1 &form = Start();
    // No modifier keys are pressed, so the colour edit takes the path that shows the colour
    // dialog.
    form.KeyboardModifiers = [] { return Qt::KeyboardModifiers(); };
    int colourDialogs = 0;
    // Accepts every dialog as it stands and counts the colour dialogs among them.
    OnDialog = [&](QDialog &dialog) {
        colourDialogs += qobject_cast<QColorDialog *>(&dialog) != nullptr;
        return int(QDialog::Accepted);
    };
    TPropGridTextRow *row = form.Design().BaseGrid()->RowByName("Btn_BackgroundColor");
    ASSERT_NE(row, nullptr);
    form.ColorEditButtonClick(*form.ButtonBaseInspector(), *row);
    EXPECT_EQ(colourDialogs, 1);
    // The flag is cleared so closing asks nothing about unsaved changes.
    form.SetTemplateModified(false);
    ASSERT_TRUE(form.close());
    Form.reset();

    const TIniFile ini(IniPath());
    // Sixteen keys are checked while seven were stored, and value() gives "" past the list. Since
    // the read's default is "?", keys 7 to 15 must exist with empty values, just like the stored
    // empty one.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ini.ReadString("CustomColors", TessarineIniCustomColorKey(i), "?").toStdString(),
                  stored.value(i).toStdString())
            << TessarineIniCustomColorKey(i).toStdString();
}

} // namespace
