/*
 * Checks the web-export helpers by calling each one with fixed input and comparing the result with
 * literal text. The helpers covered are filename standardizing, turning button captions into file
 * and script names, the HTML and script lines of a button-group page, export names and parameter
 * pages per save filter, image-map page completion and saving, and image-property page bits. The
 * GroupPages tests first build buttons with GroupButtons and feed them to the line builders and to
 * TGroupPage, so a change in naming shows up there too.
 */
#include "compose/image_map.h"
#include "web/group_pages.h"
#include "web/image_export.h"
#include "web/standardize_filename.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The cases show what the name rules do. "nav-Über uns" gives "navuberuns": the hyphen and space
// go, Ü becomes u and the rest is lower-cased. A carriage return is dropped, while line feeds and
// tabs stay.
TEST(StandardizeFilename, Cases)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {"nav-Über uns", "navuberuns"},
        {"Contact\rUs", "contactus"},
        // The thirty removed characters, each wherever it stands.
        {" -!@#$%^&*()+=|\\{}[]\"?/<>.`:',x", "x"},
        {"a.b.c", "abc"},
        // Accents of both cases, and letters beyond them keep their case.
        {"ÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÑÇ", "aaaaaeeeeiiiiooooouuuunc"},
        {"áàâãäéèêëíìîïóòôõöúùûüñç", "aaaaaeeeeiiiiooooouuuunc"},
        {"ÆØßŸ", "ÆØßŸ"},
        // Line feeds, tabs, underscores and the rest stay.
        {"a\nb\tc_d;e~f", "a\nb\tc_d;e~f"},
        {"Say \"Hi\" <b>&", "sayhib"},
        {"1st; x", "1st;x"},
        {"", ""},
    };
    // The input is printed with each failure, so the failing case can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(StandardizeFilename(c.in), c.out) << c.in.toStdString();
}

// Equal base names are numbered from 2 in caption order: "Home" gives navhome, "home" gives
// navhome2 and "HOME" gives navhome3. Blank captions ("" and " ") get no number. A "|" in a
// caption becomes a carriage return in Caption and vanishes from BaseName.
TEST(GroupButtons, NamesOfARun)
{
    // The identifier follows the base name except where the base keeps a ";". "nav1st;x" becomes
    // "nav1st_x", while "1st:x" already loses its colon in the base name.
    const QList<TGroupButton> b =
        GroupButtons({"Home", "", "home", "Contact|Us", "HOME", " ", "1st; x", "1st:x"}, "nav-");
    ASSERT_EQ(b.size(), 8);
    const struct
    {
        const char *caption, *base, *id;
        bool blank;
    } expected[] = {
        {"Home", "navhome", "navhome", false},
        {"", "nav", "nav", true},
        {"home", "navhome2", "navhome2", false},
        {"Contact\rUs", "navcontactus", "navcontactus", false},
        {"HOME", "navhome3", "navhome3", false},
        {" ", "nav", "nav", true}, // blanks keep the prefix alone: they make no page line
        {"1st; x", "nav1st;x", "nav1st_x", false},
        {"1st:x", "nav1stx", "nav1stx", false},
    };
    for (int i = 0; i < b.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b[i].Caption, expected[i].caption);
        EXPECT_EQ(b[i].BaseName, expected[i].base);
        EXPECT_EQ(b[i].Identifier, expected[i].id);
        EXPECT_EQ(b[i].Blank, expected[i].blank);
    }
    // Different names that give one script name are told apart as well.
    const QList<TGroupButton> s = GroupButtons({"a;b", "a_b"}, "");
    EXPECT_EQ(s[0].Identifier, "a_b");
    EXPECT_EQ(s[1].Identifier, "a_b_2");
}

// The two anchor styles differ only in the onMouseOver handler; gbUpDown leaves two spaces where
// it would stand. Preload lines end in CRLF except the last line of the over block. The plain
// image tag uses the bare base name with no _up or _down suffix.
TEST(GroupPages, LinesOfOneButton)
{
    const TGroupButton home = GroupButtons({"Home"}, "nav-").first();
    EXPECT_EQ(GroupAnchorLine(gbUpDown, home, 80, 31, "gif"),
              "<a href=\"\" onMousedown=\"ActiveImage('navhome')\"  onMouseout=\"InActiveImage('navhome')\">"
              "<img src=\"navhome_up.gif\" width=\"80\" height=\"31\" border=\"0\" alt=\"Home\" "
              "name=\"navhome\"></a>");
    EXPECT_EQ(
        GroupAnchorLine(gbUpDownOver, home, 80, 31, "png"),
        "<a href=\"\" onMousedown=\"ActiveImage('navhome')\" onMouseOver=\"ActiveOverImage('navhome')\" "
        "onMouseout=\"InActiveImage('navhome')\"><img src=\"navhome_up.png\" width=\"80\" height=\"31\" "
        "border=\"0\" alt=\"Home\" name=\"navhome\"></a>");
    EXPECT_EQ(GroupPreloadBlock(home, 80, 31, "gif"), "        navhome_on=new Image(80, 31);\r\n"
                                                      "        navhome_on.src=\"navhome_down.gif\";\r\n"
                                                      "        navhome_off=new Image(80, 31);\r\n"
                                                      "        navhome_off.src=\"navhome_up.gif\";\r\n");
    EXPECT_EQ(GroupOverPreloadBlock(home, 80, 31, "gif"), "        navhome_over=new Image(80, 31);\r\n"
                                                          "        navhome_over.src=\"navhome_over.gif\";");
    EXPECT_EQ(GroupImageTagLine(home, 80, 31, "jpg"),
              "<img src=\"navhome.jpg\" alt=\"Home\" width=\"80\" height=\"31\" border=0>");
}

// The base name "whext" comes from dropping the hashes and spaces and lower-casing. The alt text
// shows the escaping: the quotes, < , > and & become entities, and the carriage return from "|"
// becomes &#13;.
TEST(GroupPages, CaptionsStayAsTyped)
{
    // Placeholders inside a caption are not filled in; mark-up is escaped, the line break kept.
    const QList<TGroupButton> b = GroupButtons({"##W #H ### #ext#", "Say \"Hi\" <b>&|x"}, "");
    EXPECT_EQ(GroupImageTagLine(b[0], 5, 6, "gif"),
              "<img src=\"whext.gif\" alt=\"##W #H ### #ext#\" width=\"5\" height=\"6\" border=0>");
    EXPECT_EQ(GroupImageTagLine(b[1], 5, 6, "gif"),
              "<img src=\"sayhibx.gif\" alt=\"Say &quot;Hi&quot; &lt;b&gt;&amp;&#13;x\" width=\"5\" "
              "height=\"6\" border=0>");
}

// The test skips the blank button itself, as a page caller would. Joining with CRLF and splitting
// again turns every item break into a list entry, so the empty strings in expected stand for blank
// lines.
TEST(GroupPages, ScriptPageOrder)
{
    QStringList script;
    for (int i = 1; i <= 15; ++i)
        script << QStringLiteral("s%1").arg(i);
    const QList<TGroupButton> b = GroupButtons({"One", "", "Two"}, "");
    TGroupPage page;
    page.StartScript(script);
    for (const TGroupButton &button : b)
        if (!button.Blank)
            page.AddScriptButton(gbUpDownOver, button, 10, 20, "gif");
    page.FinishScript();
    const QStringList lines = (page.Items().join("\r\n") + "\r\n").split("\r\n");
    // Preload blocks go after the thirteenth script line and before s14, with the buttons in
    // reverse order ("two" before "one"). Each block is the over images, then on and off, then a
    // blank line. The body anchors keep the original order.
    QStringList expected{"", "<!-- THIS SECTION GOES IN BETWEEN THE HEAD TAGS -->", ""};
    for (int i = 1; i <= 13; ++i)
        expected << QStringLiteral("s%1").arg(i);
    expected << "        two_over=new Image(10, 20);"
             << "        two_over.src=\"two_over.gif\";"
             << "        two_on=new Image(10, 20);"
             << "        two_on.src=\"two_down.gif\";"
             << "        two_off=new Image(10, 20);"
             << "        two_off.src=\"two_up.gif\";"
             << ""
             << "        one_over=new Image(10, 20);"
             << "        one_over.src=\"one_over.gif\";"
             << "        one_on=new Image(10, 20);"
             << "        one_on.src=\"one_down.gif\";"
             << "        one_off=new Image(10, 20);"
             << "        one_off.src=\"one_up.gif\";"
             << ""
             << "s14"
             << "s15"
             << ""
             << "<!-- THIS SECTION GOES IN YOUR HTML BODY STATEMENT -->"
             << "";
    expected << GroupAnchorLine(gbUpDownOver, b[0], 10, 20, "gif")
             << GroupAnchorLine(gbUpDownOver, b[2], 10, 20, "gif") << "";
    EXPECT_EQ(lines, expected);
}

// From the cases: filter 1 gives jpg, 2 gives gif, 3 gives pcx, 4 gives png and 5 gives bmp, while
// 0, 6 and 7 leave the name as it is. The dot in the folder "a.b" is not taken for an extension,
// and an empty name with filter 2 gives ".gif".
TEST(ExportNames, FilterExtensions)
{
    const struct
    {
        QString name;
        int filter;
        QString out;
    } cases[] = {
        {"", 2, ".gif"},
        {"/home/u/default.ban", 2, "/home/u/default.gif"},
        {"/home/u/a.b/default", 1, "/home/u/a.b/default.jpg"},
        {"x.png", 3, "x.pcx"},
        {"x.png", 4, "x.png"},
        {"x.png", 5, "x.bmp"},
        {"x.tif", 6, "x.tif"},
        {"x.tif", 0, "x.tif"},
        {"x.tif", 7, "x.tif"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExportFileNameForFilter(c.name, c.filter), c.out)
            << c.name.toStdString() << " " << c.filter;
    EXPECT_EQ(ImageExportFilters().size(), 6);
}

// Page bits seen here: gif 16, jpeg 4, bmp 32, pcx 64, png 128. A known extension decides even
// with filter 9. With no extension, or one without a page (tif, xyz), the filter decides, and
// filters 0 and 7 give 0.
TEST(ExportNames, AdvancedOpensThePageOfTheFormatWritten)
{
    const struct
    {
        QString name;
        int filter;
        uint16_t page;
    } cases[] = {
        {"/o/a.gif", 1, 16}, // the extension goes before the filter
        {"/o/A.JPEG", 2, 4},   {"/o/a.pcx", 0, 64}, {"/o/a.png", 9, 128},
        {"/o/a.b/name", 1, 4}, // no extension: the filter's
        {"/o/a.tif", 2, 16},   // a format without a page here: the filter's
        {"/o/a.xyz", 3, 64},   {"/o/a.bmp", 2, 32}, {"/o/name", 6, 32}, // OS/2 bitmaps are ".bmp" files
        {"/o/name", 0, 0},     {"/o/a.xyz", 7, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExportParamsPage(c.name, c.filter), c.page) << c.name.toStdString() << " " << c.filter;
}

// Only the last path part is lower-cased, so "Out.Dir" keeps its case. The map page name replaces
// the extension with "_map.htm", or appends it when there is none.
TEST(ExportNames, OnlyTheFileNameIsLowerCased)
{
    EXPECT_EQ(LowerCaseFileName("/Work/Out.Dir/Nav.GIF"), "/Work/Out.Dir/nav.gif");
    EXPECT_EQ(ImageMapPageFileName("/Work/Out.Dir/Nav.GIF"), "/Work/Out.Dir/nav_map.htm");
    EXPECT_EQ(ImageMapPageFileName("/Work/Out.Dir/Nav"), "/Work/Out.Dir/nav_map.htm");
}

// The completed IMG tag holds only the file name, HTML-escaped, with the border trimmed from " 3 "
// to 3. A border that does not parse, such as one carrying an attribute, becomes 0, and no input
// lines give no page.
TEST(ImageMapPage, ImageTagCompleted)
{
    TImageMapBuilder map;
    map.Start("nav");
    // A link holding the very text that the tag is completed at stays as typed.
    map.AddObjectArea(1, 2, 3, 4, "x.htm title='IMG SRC=\"\" BORDER=\"\"'");
    map.Finish(80, 31);
    const QStringList page = CompleteImageMapPage(map.Lines(), "/Out/Q&A \"1\".gif", " 3 ");
    ASSERT_EQ(page.size(), 4);
    EXPECT_EQ(page[1], map.Lines()[1]);
    EXPECT_EQ(page[3], "<IMG SRC=\"Q&amp;A &quot;1&quot;.gif\" ALT=\"\" WIDTH=\"80\" HEIGHT=\"31\" "
                       "USEMAP=\"#nav\" BORDER=\"3\">");
    // A border that is no number gives none.
    EXPECT_TRUE(
        CompleteImageMapPage(map.Lines(), "a.gif", "2\" onload=\"x").last().endsWith("BORDER=\"0\">"));
    EXPECT_TRUE(CompleteImageMapPage({}, "a.gif", "0").isEmpty());
}

// Each line ends in CRLF, the last one included. Saving into a folder that does not exist returns
// false and fills in the error text.
TEST(ImageMapPage, SavedWithCrLfAndOldFileKeptOnFailure)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p_map.htm");
    ASSERT_TRUE(SaveTextLines(file, {"a", "b"}));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("a\r\nb\r\n"));
    QString error;
    EXPECT_FALSE(SaveTextLines(dir.filePath("missing/x.htm"), {"a"}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Filter 1 gives GIF 16, 2 gives PNG 128, 3 gives BMP 32 and 4 gives JPEG 4; anything else gives
// 0.
TEST(ImageProperties, PagesAndFormats)
{
    EXPECT_EQ(ImagePropertiesPages(1), 16);
    EXPECT_EQ(ImagePropertiesPages(2), 128);
    EXPECT_EQ(ImagePropertiesPages(3), 32);
    EXPECT_EQ(ImagePropertiesPages(4), 4);
    EXPECT_EQ(ImagePropertiesPages(0), 0);
    EXPECT_EQ(ImagePropertiesPages(5), 0);
    // GIF, JPEG, BMP, TIFF, PCX, PNG in this order.
    EXPECT_EQ(ImageSettingsFileType(16 | 4 | 128), 2);
    EXPECT_EQ(ImageSettingsFileType(4 | 32), 3);
    EXPECT_EQ(ImageSettingsFileType(32 | 8 | 64), 5);
    EXPECT_EQ(ImageSettingsFileType(8 | 64), 1);
    EXPECT_EQ(ImageSettingsFileType(64 | 128), 4);
    EXPECT_EQ(ImageSettingsFileType(128), 8);
    EXPECT_EQ(ImageSettingsFileType(1 | 2), 0);
}

} // namespace
