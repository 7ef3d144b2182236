#include "platform/paths.h"
#include "wizard/button_wizard.h"
#include "wizard/wizard_command_line.h"
#include "wizard/wizard_export.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString SamplesFolder(const QString &sub)
{
    const QString dir =
        QCoreApplication::applicationDirPath() + QStringLiteral("/wizard_command_line_samples/") + sub + u'/';
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

void WriteAll(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(WizardCommandLine, Switches)
{
    const QString dir = SamplesFolder("switches");
    WriteAll(dir + "a", "[Defaults]\n");
    WriteAll(dir + "caps.txt", "One\nTwo\n");
    using C = TWizardCommandLine;
    // Switches in any letter case, values as typed.
    C c = C::Parse({"/WidthOverride=120", "/HEIGHTOVERRIDE=40", "/Output=Nav Bar.GIF"});
    EXPECT_EQ(c.WidthOverride, 120);
    EXPECT_EQ(c.HeightOverride, 40);
    EXPECT_EQ(c.OutputName, "Nav Bar.GIF");
    EXPECT_FALSE(c.Auto);
    // A value ends at the second "="; a profile or captions file counts only when it exists.
    c = C::Parse({"/profile=" + dir + "a=b.3db", "/captions=" + dir + "caps.txt"});
    EXPECT_EQ(c.TemplateName, dir + "a");
    EXPECT_EQ(c.CaptionsFile, dir + "caps.txt");
    c = C::Parse({"/profile=" + dir + "missing.3db", "/captions=" + dir + "missing.txt"});
    EXPECT_EQ(c.TemplateName, "");
    EXPECT_EQ(c.CaptionsFile, "");
    // A lone parameter is no command line, not even "/auto".
    EXPECT_FALSE(C::Parse({"/auto"}).Auto);
    EXPECT_TRUE(C::Parse({"x", "/AUTO"}).Auto);
    // Switches count only at a parameter's start, "/auto" only whole: paths holding them are paths.
    c = C::Parse({"/output=/srv/auto/nav.gif", "x/widthoverride=5", "/autox"});
    EXPECT_FALSE(c.Auto);
    EXPECT_EQ(c.WidthOverride, -1);
    EXPECT_EQ(c.OutputName, "/srv/auto/nav.gif");
    try {
        C::Parse({"/widthoverride=12a", "x"});
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
}

TEST(WizardCommandLine, InitializeLoad)
{
    const QString dir = SamplesFolder("load");
    WriteAll(dir + "t.3db", "[Defaults]\nButtonVersion=1\nWidth=90\nHeight=30\nBackgroundColor=255\n"
                            "[Captions]\nItem0=Home\n");
    const struct
    {
        QStringList Params;
        int Width, Height;
        TColor Background;
        QStringList Captions;
        bool Modified;
    } cases[] = {
        // The profile with its sizes; overrides above 0 replace them within the spin edits' limits.
        {{"/profile=" + dir + "t.3db", "/widthoverride=120"}, 120, 30, clRed, {"Home"}, true},
        {{"/profile=" + dir + "t.3db", "/widthoverride=0", "/heightoverride=-3"}, 90, 30, clRed, {"Home"}, false},
        {{"/profile=" + dir + "t.3db", "/widthoverride=5000", "/heightoverride=5000"}, 1000, 250, clRed, {"Home"}, true},
        // No profile: the reader's defaults and no captions.
        {{"/widthoverride=100", "x"}, 100, 55, clWhite, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Params.join(' ').toStdString());
        TButtonWizard wizard;
        wizard.Design.BackgroundColor = clBlue;
        wizard.Design.Captions = {"Before"};
        TWizardExport exporter(wizard);
        EXPECT_FALSE(InitializeLoad(wizard, exporter, c.Params));
        EXPECT_EQ(wizard.Design.ButtonWidth.Value(), c.Width);
        EXPECT_EQ(wizard.Design.ButtonHeight.Value(), c.Height);
        EXPECT_EQ(wizard.Design.BackgroundColor, c.Background);
        EXPECT_EQ(wizard.Design.Captions, c.Captions);
        EXPECT_EQ(wizard.Design.Modified, c.Modified);
        EXPECT_FALSE(wizard.Design.Busy);
    }

    // Fewer than two parameters: the shipped "new.3db".
    TButtonWizard wizard;
    TWizardExport exporter(wizard);
    EXPECT_FALSE(InitializeLoad(wizard, exporter, {"/auto"}));
    EXPECT_EQ(QFileInfo(wizard.Templates.TemplateFileName).fileName(), "new.3db");
}

TEST(WizardCommandLine, AutomaticExport)
{
    const QString dir = SamplesFolder("auto");
    WriteAll(dir + "caps.txt", "Home\nContact|Us\n");
    TButtonWizard wizard;
    TWizardExport exporter(wizard);
    int questions = 0;
    exporter.AskExportAll = [&] { return ++questions, false; };
    ASSERT_TRUE(InitializeLoad(wizard, exporter,
                               {"/profile=" + ProgramFolder() + "new.3db", "/captions=" + dir + "caps.txt",
                                "/widthoverride=120", "/output=" + dir + "Nav Bar.png", "/auto"}));
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(wizard.Design.Modified);
    QStringList files = QDir(dir).entryList({"*.png"}, QDir::Files, QDir::Name);
    QStringList expected = {"navbar_contactus.png", "navbar_home.png"};
    if (wizard.Design.CreateJava)
        expected = QStringList{"navbar_contactus.png", "navbar_contactus_over.png", "navbar_home.png",
                               "navbar_home_over.png"};
    EXPECT_EQ(files, expected);
    EXPECT_EQ(wizard.Renderer.Preview().Width(), 119);

    // A bad number skips the rest: nothing loaded, nothing exported.
    TButtonWizard other;
    TWizardExport otherExport(other);
    EXPECT_THROW(InitializeLoad(other, otherExport, {"/widthoverride=x", "/output=" + dir + "y.png", "/auto"}),
                 std::exception);
    EXPECT_FALSE(QFile::exists(dir + "y.png"));

    // A template or captions file that is missing stops an automatic run before anything is
    // loaded or written, naming every file missing; a later value replaces an earlier one.
    const QString caps = "/captions=" + dir + "caps.txt", out = "/output=" + dir + "z.png";
    const QString newTemplate = "/profile=" + ProgramFolder() + "new.3db";
    const struct
    {
        QStringList Params;
        QString Error;
    } missing[] = {
        {{"/profile=" + dir + "none.3db", caps, out, "/auto"}, dir + "none.3db does not exist"},
        {{newTemplate, "/captions=" + dir + "none.txt", out, "/auto"}, dir + "none.txt does not exist"},
        {{"/profile=" + dir, caps, out, "/auto"}, dir + " is not a file"},
        {{"/profile=" + dir + "a.3db", "/captions=" + dir + "b.txt", out, "/auto"},
         dir + "a.3db does not exist\n" + dir + "b.txt does not exist"},
        {{newTemplate, "/profile=" + dir + "none.3db", out, "/auto"}, dir + "none.3db does not exist"},
    };
    for (const auto &c : missing) {
        SCOPED_TRACE(c.Params.join(' ').toStdString());
        TButtonWizard w;
        w.Design.ButtonWidth.Set(77);
        TWizardExport x(w);
        try {
            InitializeLoad(w, x, c.Params);
            ADD_FAILURE() << "no error";
        } catch (const std::exception &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.Error);
        }
        EXPECT_EQ(w.Design.ButtonWidth.Value(), 77);
        EXPECT_EQ(QDir(dir).entryList({"z*"}, QDir::Files), QStringList{});
    }
    // The last of them names a file again: the design it asks for is exported.
    TButtonWizard last;
    TWizardExport lastExport(last);
    ASSERT_TRUE(InitializeLoad(last, lastExport, {"/profile=" + dir + "none.3db", newTemplate, caps, out, "/auto"}));
    EXPECT_FALSE(QDir(dir).entryList({"z*"}, QDir::Files).isEmpty());
}
