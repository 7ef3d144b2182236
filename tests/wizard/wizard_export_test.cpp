/*
 * Tests TWizardExport, which writes one picture per caption of a TButtonWizard's design,
 * mouse-over twins named with "_over", and a javabtns.htm roll-over page beside them.
 * TExportFixture prepares a three-caption design with the page turned on. It records every status
 * message and counts each "export all?" question, answering it with Answer. Results are checked
 * through file listings, a stored expected page, outside tools run through RunTool, and
 * ExpectRollOversWork in a browser. Refused exports must throw before writing any file.
 */
#include "platform/paths.h"
#include "support/rollover_check.h"
#include "support/tool_run.h"
#include "wizard/button_wizard.h"
#include "wizard/wizard_export.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString SamplesFolder(const QString &sub)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/wizard_export_samples/") + sub + u'/';
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Files(const QString &dir)
{
    // Names sorted ignoring case, which is the order the expected lists are written in.
    return QDir(dir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// The design as created with three captions and the roll-over page asked for.
struct TExportFixture
{
    TButtonWizard Wizard;
    // Declared after Wizard, so Wizard is already constructed when Export takes it.
    TWizardExport Export{Wizard};
    QStringList Statuses;
    int Questions = 0;
    // The reply given to every question; Questions counts how often one was asked.
    bool Answer = true;

    TExportFixture()
    {
        Wizard.Design.Captions = {"Buy|Now!", "Home", "Previous"};
        Wizard.Design.CreateJava = true;
        // A mouse-over cap of its own colours, so that the twins differ from the pictures.
        Wizard.Design.MouseOverShape.SetBackColor(clYellow);
        Wizard.Design.MouseOverShape.SetGradientToColor(clRed);
        Export.OnStatus = [this](const QString &s) { Statuses << s; };
        Export.AskExportAll = [this] {
            ++Questions;
            return Answer;
        };
    }
};

} // namespace

TEST(WizardExport, StandardizeFilename)
{
    // Standardizing keeps letters, digits, "_", "~", ";", LF and tab, lower-cases ASCII, and drops
    // spaces, CR and other punctuation; "a\r\nB\t9_~;" becomes "a\nb\t9_~;".
    const struct
    {
        QString in, out;
    } cases[] = {
        {"Buy|Now!", "buynow"},
        {"Über uns", "Überuns"}, // accented letters stay, unlike the editor's rule
        {"Nav Bar_Buy|Now!", "navbar_buynow"},
        {" -!@#$%^&*()+=|\\{}[]\"?/<>,.`:'", ""},
        {"a\r\nB\t9_~;", "a\nb\t9_~;"},
    };
    // The input caption is streamed on failure so the failing case can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(TWizardExport::StandardizeFilename(c.in), c.out) << c.in.toStdString();

    TExportFixture f;
    // Proposed from the first caption, standardized, with no extension until ImageExtension is
    // set.
    EXPECT_EQ(f.Export.ProposedFileName(), "buynow");
    f.Export.ImageExtension = ".PNG";
    EXPECT_EQ(f.Export.ProposedFileName(), "buynow.PNG");
    f.Wizard.Design.Captions = {"", "Home"};
    // An empty first caption, or no captions at all, falls back to "button".
    EXPECT_EQ(f.Export.ProposedFileName(), "button.PNG");
    f.Wizard.Design.Captions.clear();
    EXPECT_EQ(f.Export.ProposedFileName(), "button.PNG");
    // The extension is matched regardless of case; an unknown or empty extension keeps the index
    // passed in.
    EXPECT_EQ(TWizardExport::FilterIndexFor(".PNG", 2), 4);
    EXPECT_EQ(TWizardExport::FilterIndexFor(".bmp", 2), 1);
    EXPECT_EQ(TWizardExport::FilterIndexFor(".pcx", 3), 3);
    EXPECT_EQ(TWizardExport::FilterIndexFor("", 3), 3);
}

// The example run: "Nav Bar.GIF", three captions, Yes, JavaScript.
TEST(WizardExport, AllCaptionsWithRollOverPage)
{
    TExportFixture f;
    const QString dir = SamplesFolder("navbar");
    // With false, the question is asked because there are several captions; Answer true exports
    // them all.
    ASSERT_TRUE(f.Export.ExportImageFiles(dir + "Nav Bar.GIF", false));
    EXPECT_EQ(f.Questions, 1);
    // Each name is the standardized chosen name ("navbar"), "_", the standardized caption, then
    // the extension as typed.
    EXPECT_EQ(Files(dir), (QStringList{"javabtns.htm", "navbar_buynow.GIF", "navbar_buynow_over.GIF",
                                       "navbar_home.GIF", "navbar_home_over.GIF", "navbar_previous.GIF",
                                       "navbar_previous_over.GIF"}));
    // One status per picture, then one per twin, then an empty one at the end.
    EXPECT_EQ(f.Statuses, (QStringList{"Saving image 1 of 3", "Saving image 2 of 3", "Saving image 3 of 3",
                                       "Saving mouseover image 1 of 3", "Saving mouseover image 2 of 3",
                                       "Saving mouseover image 3 of 3", ""}));
    const QByteArray expected = ReadAll(QStringLiteral(QUILLORA_SOURCE_DIR) + "/tests/wizard/fixtures/javabtns_navbar.htm");
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(ReadAll(dir + "javabtns.htm").toStdString(), expected.toStdString());
    // PageLines holds the written page, joined by CR LF with a final CR LF.
    EXPECT_EQ(f.Export.PageLines.join("\r\n") + "\r\n", QString::fromUtf8(expected));

    // Every picture at the rendered size in independent readers; the over twins differ.
    for (const QString &name : Files(dir).filter(".GIF")) {
        SCOPED_TRACE(name.toStdString());
        // Every picture, twin or not, must be 79 x 54.
        EXPECT_EQ(RunTool("/usr/bin/identify", {"-format", "%m %w %h", dir + name}).Out, "GIF 79 54");
        const TToolRun info = RunTool("/usr/bin/gifsicle", {"--info", dir + name});
        EXPECT_EQ(info.ExitCode, 0) << info.Err.toStdString();
        EXPECT_TRUE(info.Out.contains("logical screen 79x54")) << info.Out.toStdString();
    }
    EXPECT_NE(ReadAll(dir + "navbar_home.GIF"), ReadAll(dir + "navbar_home_over.GIF"));

    // The page's script is valid JavaScript.
    const QString page = QString::fromUtf8(ReadAll(dir + "javabtns.htm"));
    const QRegularExpression scriptBlock("<SCRIPT[^>]*>(.*)</SCRIPT>",
                                         QRegularExpression::DotMatchesEverythingOption |
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = scriptBlock.match(page);
    ASSERT_TRUE(m.hasMatch());
    QFile js(dir + "../navbar_script.js");
    ASSERT_TRUE(js.open(QIODevice::WriteOnly | QIODevice::Truncate));
    js.write(m.captured(1).toUtf8());
    js.close();
    // node --check only parses the script without running it, so a syntax error fails the exit
    // code.
    const TToolRun node = RunTool("/usr/bin/node", {"--check", js.fileName()});
    EXPECT_EQ(node.ExitCode, 0) << node.Err.toStdString();
    const TToolRun lint = RunTool("/usr/bin/xmllint", {"--html", "--noout", dir + "javabtns.htm"});
    EXPECT_EQ(lint.ExitCode, 0) << lint.Err.toStdString();

    // In a real browser every button shows its twin under the mouse and its picture again after.
    ExpectRollOversWork(dir + "javabtns.htm", 3);
}

// Answer No: only the first caption, under exactly the chosen name, and its twin with "_over";
// every format the dialog offers reads back in an independent reader at the rendered size.
TEST(WizardExport, FirstCaptionOnlyInEveryFormat)
{
    const struct
    {
        const char *Ext;
        QString Program;
        QStringList Args;
        const char *Expect;
    } cases[] = {
        {".gif", "/usr/bin/gifsicle", {"--info"}, "logical screen 79x54"},
        {".png", "/usr/bin/pngcheck", {"-v"}, "79 x 54 image"},
        {".jpg", "/usr/bin/djpeg", {"-pnm"}, "79 54"},
        {".bmp", "/usr/bin/identify", {"-format", "%m %w %h"}, "BMP3 79 54"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Ext);
        TExportFixture f;
        // Answering No exports only the first caption, under the chosen name itself.
        f.Answer = false;
        const QString dir = SamplesFolder(QStringLiteral("first%1").arg(c.Ext));
        const QString chosen = dir + "My Nav" + c.Ext;
        f.Statuses.clear();
        ASSERT_TRUE(f.Export.ExportImageFiles(chosen, false));
        EXPECT_EQ(f.Questions, 1);
        EXPECT_EQ(Files(dir), (QStringList{"javabtns.htm", QStringLiteral("My Nav%1").arg(c.Ext),
                                           QStringLiteral("My Nav_over%1").arg(c.Ext)}));
        for (const QString &picture : {chosen, dir + "My Nav_over" + c.Ext}) {
            const TToolRun run = RunTool(c.Program, c.Args + QStringList{picture});
            EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
            // djpeg's PNM output puts the sizes on its second line, which is the line taken here.
            const QString out = c.Program.endsWith("djpeg") ? run.Out.section('\n', 1, 1) : run.Out;
            EXPECT_TRUE(out.contains(c.Expect)) << out.left(300).toStdString();
        }
        // The script names follow the caption, the pictures named are the ones written.
        const QString page = QString::fromUtf8(ReadAll(dir + "javabtns.htm"));
        // The extension without its dot, as it appears inside the page's src attributes.
        const QString ext = QString::fromLatin1(c.Ext).mid(1);
        EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"My Nav.%1\" width=\"79\" height=\"54\" border=\"0\" "
                                                 "alt=\"Buy|Now!\" name=\"buynow\">")
                                      .arg(ext)))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("buynow_over.src=\"My Nav_over.%1\";").arg(ext)));
    }
}

TEST(WizardExport, WithoutScriptNoPageAndOneCaptionAsksNothing)
{
    TExportFixture f;
    f.Wizard.Design.CreateJava = false;
    f.Wizard.Design.Captions = {"Only"};
    // A path that cannot be read shows that the script file is never opened when the page is off.
    f.Export.ScriptFile = "/nonexistent/javacode.txt"; // not read without JavaScript
    const QString dir = SamplesFolder("plain");
    // With one caption the file gets exactly the chosen name, no question is asked, and the call
    // reports false.
    EXPECT_FALSE(f.Export.ExportImageFiles(dir + "x.png", false));
    EXPECT_EQ(f.Questions, 0);
    EXPECT_EQ(Files(dir), QStringList{"x.png"});

    // All captions without the question; blank lines get pictures of their own names.
    f.Wizard.Design.Captions = {"A", "", "B"};
    EXPECT_FALSE(f.Export.ExportImageFiles(dir + "n.png", true));
    EXPECT_EQ(f.Questions, 0);
    // The empty caption yields "n_", since nothing of it survives standardizing.
    EXPECT_EQ(Files(dir), (QStringList{"n_.png", "n_a.png", "n_b.png", "x.png"}));
}

// Checks that stop an export before anything is written, the page included.
TEST(WizardExport, RefusedBeforeWriting)
{
    const QString dir = SamplesFolder("refused");
    QFile shortScript(dir + "short.txt");
    ASSERT_TRUE(shortScript.open(QIODevice::WriteOnly));
    // Twelve lines, one short of the thirteen the export requires.
    shortScript.write(QByteArray("<SCRIPT>\n").repeated(12));
    shortScript.close();
    const struct
    {
        QString Script;
        QString Name;
        const char *Message;
    } cases[] = {
        {dir + "missing.txt", dir + "out/nav.gif", "Cannot open file"},
        {dir + "short.txt", dir + "out/nav.gif", "fewer than 13 lines"},
        {QString(), dir + "out/nav", "extension of a picture format"},
        {QString(), dir + "out/nav.tif", "extension of a picture format"},
        {QString(), QString(), "extension of a picture format"},
        {QString(), dir + "no such folder/nav.gif", "Cannot create file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        // Each case starts from an empty "out" folder, which a successful case would fill.
        QDir().mkpath(dir + "out");
        TExportFixture f;
        if (!c.Script.isEmpty())
            f.Export.ScriptFile = c.Script;
        try {
            f.Export.ExportImageFiles(c.Name, true);
            ADD_FAILURE() << "no error";
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.Message)) << e.what();
        }
        // Neither a picture nor the page may exist after a refusal.
        EXPECT_TRUE(Files(dir + "out").isEmpty());
        EXPECT_FALSE(QFile::exists(dir + "javabtns.htm"));
    }
}

// Captions with mark-up and script characters cannot break out of the page's attributes or
// script strings, and placeholders in a caption stay as typed.
TEST(WizardExport, HostileCaptionsStayText)
{
    TExportFixture f;
    // Quotes, mark-up, an ampersand, placeholder-like "#" text, and a semicolon with a space.
    f.Wizard.Design.Captions = {"Say \"Hi\" <b>&", "##W #H", "1st; x"};
    const QString dir = SamplesFolder("hostile");
    ASSERT_TRUE(f.Export.ExportImageFiles(dir + "n.gif", true));
    // xmllint parses the page as HTML, so it reads attributes the way a browser would; its
    // trailing newline is dropped before comparing.
    auto xpath = [&](const QString &expr) {
        QString out = RunTool("/usr/bin/xmllint", {"--html", "--xpath", expr, dir + "javabtns.htm"}).Out;
        if (out.endsWith('\n'))
            out.chop(1);
        return out;
    };
    EXPECT_EQ(xpath("count(//img)"), "3");
    EXPECT_EQ(xpath("string((//img)[1]/@alt)"), "Say \"Hi\" <b>&");
    EXPECT_EQ(xpath("string((//img)[2]/@alt)"), "##W #H");
    // The image name loses the "; " but the file name keeps the ";", so script and file name
    // differ here.
    EXPECT_EQ(xpath("string((//img)[3]/@name)"), "n_1st_x");
    EXPECT_EQ(xpath("string((//img)[3]/@src)"), "n_1st;x.gif");
    ExpectRollOversWork(dir + "javabtns.htm", 3);
}
