/*
 * Tests the skin helpers. ListSkins names the skins in a folder, ParseSkin reads skin text into a
 * TSkinData of palette colours and a style sheet, and ReadSkinFile does the same from disk.
 * Success returns an empty string. A failure returns an error naming the file and leaves the skin
 * as it was. The last test reads the skin shipped in the skins folder beside the tests.
 */
#include "platform/skin_data.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Bytes default to empty, since listing needs only the names.
void Touch(const QString &path, const QByteArray &bytes = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(SkinData, AFolderListsItsSkinsByThePartBeforeTheFinalSuffix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : {"WinXPBlue_d.dsf", "WinXPBlue.dsf", "Mac_OS_d.dsf", ".hidden_d.dsf", "_d.dsf",
                             "notes.txt", "Plain.dsf"})
        Touch(dir.filePath(name));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Folder_d.dsf"));
    // Only Mac_OS_d.dsf and WinXPBlue_d.dsf are listed, sorted and without their _d.dsf ending. An
    // empty stem, a hidden name, other endings and a folder are all passed over.
    EXPECT_EQ(ListSkins(dir.path()), (QStringList{"Mac_OS", "WinXPBlue"}));
    // A missing folder or an empty name gives an empty list, not an error.
    EXPECT_TRUE(ListSkins(dir.filePath("missing")).isEmpty());
    EXPECT_TRUE(ListSkins("").isEmpty());
}

TEST(SkinData, ASkinFileGivesItsColoursAndStyleSheet)
{
    TSkinData skin;
    const QByteArray text = "; blue\r\n[Palette]\r\nWindow=#ece9d8\r\nDisabled.Text=#aca899\r\n"
                            "[StyleSheet]\r\nQLabel { color: #0046d5; }\r\n[Palette] stays in the sheet\r\n";
    // The leading comment line and CRLF endings are accepted. Once in [StyleSheet], later lines
    // are kept as sheet text even when they look like a section header.
    ASSERT_EQ(ParseSkin(text, "a.dsf", skin), "");
    ASSERT_EQ(skin.Colors.size(), 2);
    // Palette starts from the palette it is given and overlays the skin's colours. A colour
    // without a group prefix is set in Active and Inactive alike, as the two Window checks show.
    const QPalette p = skin.Palette(QPalette(Qt::red));
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Window), QColor(0xec, 0xe9, 0xd8));
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Window), QColor(0xec, 0xe9, 0xd8));
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), QColor(0xac, 0xa8, 0x99));
    // Sheet lines are rejoined with \n, with no newline at the end.
    EXPECT_EQ(skin.StyleSheet, "QLabel { color: #0046d5; }\n[Palette] stays in the sheet");
}

TEST(SkinData, AnythingElseIsNotASkinAndLeavesTheSkinAsItWas)
{
    // Each must be refused: empty or header-less text, a key before any section, colours other
    // than six-digit #rrggbb, unknown roles or groups, a line without '=', bytes that are not
    // UTF-8, and a NUL byte.
    const QByteArray cases[] = {
        "",
        "just text",
        "Window=#ffffff\n[Palette]",
        "[Palette]\nWindow=red",
        "[Palette]\nWindow=#fff",
        "[Palette]\nNoSuchRole=#ffffff",
        "[Palette]\nNColorRoles=#ffffff",
        "[Palette]\nActive2.Window=#ffffff",
        "[Palette]\nWindow #ffffff",
        QByteArray("[StyleSheet]\nQLabel { color: \xff; }"),
        QByteArray("[Palette]\0", 10),
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        TSkinData skin;
        skin.StyleSheet = "kept";
        EXPECT_EQ(ParseSkin(bytes, "/x/bad.dsf", skin), "/x/bad.dsf is not a skin file");
        EXPECT_EQ(skin.StyleSheet, "kept");
        EXPECT_TRUE(skin.Colors.isEmpty());
    }
}

TEST(SkinData, FilesAreReadOnlyWhenTheyAreRegularAndSmall)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSkinData skin;
    // A missing file, a folder and a file one byte over MaxSkinFileBytes each give an error.
    EXPECT_NE(ReadSkinFile(dir.filePath("none.dsf"), skin), "");
    EXPECT_NE(ReadSkinFile(dir.path(), skin), "");
    Touch(dir.filePath("big.dsf"), QByteArray(MaxSkinFileBytes + 1, ' '));
    EXPECT_NE(ReadSkinFile(dir.filePath("big.dsf"), skin), "");
    Touch(dir.filePath("ok.dsf"), "[Palette]\nWindow=#000080\n");
    EXPECT_EQ(ReadSkinFile(dir.filePath("ok.dsf"), skin), "");
    EXPECT_EQ(skin.Colors.size(), 1);
}

TEST(SkinData, TheShippedSkinReadsAndIsListed)
{
    // The tests run beside a copy of the program's data.
    EXPECT_EQ(ListSkins("skins"), QStringList{"WinXPBlue"});
    TSkinData skin;
    ASSERT_EQ(ReadSkinFile("skins/WinXPBlue.dsf", skin), "");
    EXPECT_EQ(skin.Palette(QPalette()).color(QPalette::Highlight), QColor(0x31, 0x6a, 0xc5));
    EXPECT_TRUE(skin.StyleSheet.contains("SkinDataName=\"hscrollbar\""));
}
