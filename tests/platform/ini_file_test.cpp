#include "platform/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    QString Path = Dir.filePath("settings.ini");

    void SetContent(const QByteArray &bytes)
    {
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The file's lines without the blank ones, for tests about which lines there are and in what order.
    QList<QByteArray> Lines() const
    {
        QList<QByteArray> lines = Content().split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }

    QByteArray Content() const
    {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, NamesIgnoreCaseAndValuesStayRaw)
{
    SetContent("[MainWindow]\nTop = 12\nCaption=\"quoted\"\nSingle='one'\nInner=a \"b\" c\n"
               "Half=\"open\nEmpty=\nPath=C:\\dir\\file.txt;x,y\n");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("mainwindow", "TOP", 0), 12);
    EXPECT_EQ(ini.ReadString("MAINWINDOW", "caption", "d"), "quoted");
    EXPECT_EQ(ini.ReadString("MainWindow", "Single", "d"), "one");
    EXPECT_EQ(ini.ReadString("MainWindow", "Inner", "d"), "a \"b\" c");
    EXPECT_EQ(ini.ReadString("MainWindow", "Half", "d"), "\"open");
    EXPECT_EQ(ini.ReadString("MainWindow", "Empty", "d"), "");
    EXPECT_EQ(ini.ReadString("MainWindow", "Path", "d"), "C:\\dir\\file.txt;x,y");
    EXPECT_EQ(ini.ReadString("MainWindow", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("Nowhere", "Top", "d"), "d");

    // Written as given: no spaces around "=", no quoting, no escaping, UTF-8.
    ASSERT_TRUE(ini.WriteString("Defaults", "Last Opened", "/home/u/a b,c=d \u00e9.ban"));
    EXPECT_TRUE(Content().contains("Last Opened=/home/u/a b,c=d \xc3\xa9.ban\n"));
    EXPECT_EQ(ini.ReadString("defaults", "last opened", ""), QString("/home/u/a b,c=d \u00e9.ban"));
}

TEST_F(IniFileTest, BooleansAndIntegers)
{
    SetContent("[D]\nOne=1\nTwo=2\nZero=0\nNeg=-3\nWord=False\nTrueWord=True\nHex=0x1F\nBigHex=0xFFFFFFFF\n"
               "Bad=12abc\nSpace=1 2\nHuge=99999999999\nBlank=\nDollar=$ff\nNegDollar=-$10\nPlus=+7\n"
               "Padded=  7  \nQuoted=\"5\"\nMin=-2147483648\nOver=2147483648\nSign=-\nBareDollar=$\n");
    TIniFile ini(Path);
    const struct
    {
        const char *key;
        bool def;
        bool expected;
    } bools[] = {
        {"One", false, true},    {"Two", false, true},   {"Zero", true, false},      {"Neg", false, true},
        {"Word", true, true},    {"Word", false, false}, {"TrueWord", false, false}, {"TrueWord", true, true},
        {"Missing", true, true}, {"Blank", true, true},
    };
    for (const auto &c : bools)
        EXPECT_EQ(ini.ReadBool("D", c.key, c.def), c.expected) << c.key << " default " << c.def;

    const struct
    {
        const char *key;
        int expected;
    } ints[] = {
        {"Two", 2},         {"Neg", -3},        {"Hex", 31},  {"BigHex", -1},     {"Bad", 77},
        {"Space", 77},      {"Huge", 77},       {"Word", 77}, {"Blank", 77},      {"Missing", 77},
        {"Dollar", 255},    {"NegDollar", -16}, {"Plus", 7},  {"Padded", 7},      {"Quoted", 5},
        {"Min", INT32_MIN}, {"Over", 77},       {"Sign", 77}, {"BareDollar", 77},
    };
    for (const auto &c : ints)
        EXPECT_EQ(ini.ReadInteger("D", c.key, 77), c.expected) << c.key;

    ASSERT_TRUE(ini.WriteBool("W", "On", true));
    ASSERT_TRUE(ini.WriteBool("W", "Off", false));
    ASSERT_TRUE(ini.WriteInteger("W", "Num", -42));
    EXPECT_TRUE(Content().endsWith("[W]\nOn=1\nOff=0\nNum=-42\n")) << Content().toStdString();
}

TEST_F(IniFileTest, UpdatesInPlaceKeepingCommentsOrderAndSpelling)
{
    SetContent("; Quillora settings\n\n[MainWindow]\n; where the window was\nTop=1\nleft=2\n"
               "[Defaults]\nShowTips=1\n\n; a closing remark\n");
    TIniFile ini(Path);
    ASSERT_TRUE(ini.WriteInteger("MAINWINDOW", "TOP", 50));
    ASSERT_TRUE(ini.WriteInteger("mainwindow", "width", 570));
    ASSERT_TRUE(ini.WriteString("New", "Key", "v"));
    const QList<QByteArray> expected = {"; Quillora settings",
                                        "[MainWindow]",
                                        "; where the window was",
                                        "Top=50",
                                        "left=2",
                                        "width=570",
                                        "[Defaults]",
                                        "ShowTips=1",
                                        "[New]",
                                        "Key=v",
                                        "; a closing remark"};
    EXPECT_EQ(Lines(), expected) << Content().toStdString();
    EXPECT_EQ(ini.ReadSections(), QStringList({"MainWindow", "Defaults", "New"}));
    EXPECT_EQ(ini.ReadSection("mainwindow"), QStringList({"Top", "left", "width"}));
}

TEST_F(IniFileTest, AFileOfCommentsOnlyKeepsThem)
{
    SetContent("; written by hand\r\n# another note\r\n");
    TIniFile ini(Path);
    ASSERT_TRUE(ini.WriteBool("Defaults", "ShowTips", true));
    EXPECT_EQ(Content(),
              QByteArray("; written by hand\r\n# another note\r\n\r\n[Defaults]\r\nShowTips=1\r\n"));
}

TEST_F(IniFileTest, DuplicateKeysReadTheFirst)
{
    SetContent("[S]\nK=first\nK=second\nk=third\n");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "first");
    EXPECT_EQ(ini.ReadSection("S"), QStringList({"K"}));
    ASSERT_TRUE(ini.WriteString("S", "k", "new"));
    EXPECT_EQ(ini.ReadString("S", "K", ""), "new");
    EXPECT_EQ(Content(), QByteArray("[S]\nK=new\nK=second\nk=third\n")); // the unread repeats stay
    // A deleted key is gone, repeats and all.
    ASSERT_TRUE(ini.DeleteKey("s", "K"));
    EXPECT_FALSE(ini.ValueExists("S", "K"));
    EXPECT_EQ(Content(), QByteArray("[S]\n"));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    SetContent("[RecentFiles]\nFile0=a\nFile1=b\n[Other]\nX=1\nY=2\n[Bare]\n");
    TIniFile ini(Path);
    EXPECT_TRUE(ini.SectionExists("recentfiles"));
    EXPECT_FALSE(ini.SectionExists("Bare")); // a header alone holds nothing
    ASSERT_TRUE(ini.EraseSection("bare"));
    ASSERT_TRUE(ini.EraseSection("RECENTFILES"));
    EXPECT_FALSE(ini.SectionExists("RecentFiles"));
    EXPECT_EQ(ini.ReadString("RecentFiles", "File0", "none"), "none");
    ASSERT_TRUE(ini.DeleteKey("other", "x"));
    EXPECT_FALSE(ini.ValueExists("Other", "X"));
    EXPECT_TRUE(ini.ValueExists("Other", "Y"));
    EXPECT_EQ(Content(), QByteArray("[Other]\nY=2\n"));

    // Erasing what is not there leaves the file untouched (and creates none).
    const QString missing = Dir.filePath("missing.ini");
    TIniFile none(missing);
    EXPECT_TRUE(none.EraseSection("X"));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(IniFileTest, TwoObjectsOnOneFileKeepEachOthersWrites)
{
    TIniFile a(Path), b(Path);
    EXPECT_EQ(a.ReadString("S", "K", "none"), "none"); // missing file reads as empty
    ASSERT_TRUE(a.WriteString("S", "A", "1"));
    ASSERT_TRUE(b.WriteString("S", "B", "2"));
    ASSERT_TRUE(a.WriteString("T", "C", "3"));
    EXPECT_EQ(b.ReadString("S", "A", ""), "1");
    EXPECT_EQ(a.ReadString("S", "B", ""), "2");
    EXPECT_EQ(b.ReadString("T", "C", ""), "3");
}

TEST_F(IniFileTest, WritesCannotInjectLines)
{
    TIniFile ini(Path);
    ASSERT_TRUE(ini.WriteString("S", "K", "a\n[Evil]\nX=1"));
    EXPECT_FALSE(ini.SectionExists("Evil"));
    EXPECT_EQ(ini.ReadString("S", "K", ""), "a [Evil] X=1");
    EXPECT_FALSE(ini.WriteString("S", "a=b", "v"));
    EXPECT_FALSE(ini.WriteString("S]x", "k", "v"));
    EXPECT_FALSE(ini.WriteString("S", "", "v"));
}

TEST_F(IniFileTest, DamagedFilesReadWhatTheyCan)
{
    QByteArray garbage("[Good]\nKey=value\n");
    for (int i = 0; i < 4096; ++i)
        garbage.append(static_cast<char>((i * 37 + 11) % 256));
    garbage += "\n[Tail]\nLong=" + QByteArray(2 * 1024 * 1024, 'x') + "\n[unclosed\n=novalue\n";
    SetContent(garbage);
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("Good", "Key", ""), "value");
    EXPECT_EQ(ini.ReadString("Tail", "Long", "").size(), 2 * 1024 * 1024);
    EXPECT_TRUE(ini.WriteInteger("Good", "Key", 5));
    EXPECT_EQ(ini.ReadInteger("Good", "Key", 0), 5);
    EXPECT_EQ(ini.ReadString("Tail", "Long", "").size(), 2 * 1024 * 1024);
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenKeepsItsContent)
{
    // A folder in the file's place cannot be read or replaced: reads give defaults, writes fail.
    ASSERT_TRUE(QDir(Dir.path()).mkdir("settings.ini"));
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("S", "K", 3), 3);
    EXPECT_FALSE(ini.WriteInteger("S", "K", 4));

    TIniFile noFolder(Dir.filePath("no/such/folder.ini"));
    EXPECT_FALSE(noFolder.WriteInteger("S", "K", 4));
}

TEST_F(IniFileTest, OnlyRegularFilesAreReadOrWritten)
{
    // A named pipe would block the open; it reads as defaults and is never written.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path).constData(), 0600), 0);
    {
        TIniFile ini(Path);
        EXPECT_EQ(ini.ReadInteger("S", "K", 3), 3);
        EXPECT_FALSE(ini.WriteInteger("S", "K", 4));
    }
    // A link to a device is not followed; a dangling link is not turned into a file.
    const QString device = Dir.filePath("device.ini");
    ASSERT_TRUE(QFile::link("/dev/null", device));
    TIniFile toDevice(device);
    EXPECT_EQ(toDevice.ReadString("S", "K", "d"), "d");
    EXPECT_FALSE(toDevice.WriteString("S", "K", "v"));
    EXPECT_EQ(QFile::symLinkTarget(device), "/dev/null");
    const QString dangling = Dir.filePath("dangling.ini");
    ASSERT_TRUE(QFile::link(Dir.filePath("nowhere.ini"), dangling));
    EXPECT_FALSE(TIniFile(dangling).WriteInteger("S", "K", 1));
    EXPECT_FALSE(QFile::exists(Dir.filePath("nowhere.ini")));

    // A link to a regular file is read and written through, and stays a link.
    const QString real = Dir.filePath("real.ini");
    const QString link = Dir.filePath("link.ini");
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[S]\nK=1\n");
    }
    ASSERT_TRUE(QFile::link(real, link));
    TIniFile viaLink(link);
    EXPECT_EQ(viaLink.ReadInteger("S", "K", 0), 1);
    EXPECT_TRUE(viaLink.WriteInteger("S", "K", 2));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TIniFile(real).ReadInteger("S", "K", 0), 2);
}

TEST_F(IniFileTest, ReadsWindows1252Values)
{
    SetContent("[S]\nName=Caf\xe9\n");
    EXPECT_EQ(TIniFile(Path).ReadString("S", "Name", ""), QString("Caf\u00e9"));
}

TEST_F(IniFileTest, Windows1252NamesAreFoundAsTheyAreListed)
{
    SetContent("[Caf\xe9]\nNa\xefve=1\n");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadSections(), QStringList({QString("Caf\u00e9")}));
    EXPECT_EQ(ini.ReadSection(QString("CAF\u00c9")), QStringList({QString("Na\u00efve")}));
    EXPECT_TRUE(ini.SectionExists(QString("caf\u00e9")));
    EXPECT_TRUE(ini.ValueExists(QString("Caf\u00e9"), QString("NA\u00cfVE")));
    EXPECT_EQ(ini.ReadInteger(QString("Caf\u00e9"), QString("Na\u00efve"), 0), 1);
    // The update lands on the line that is there, in the file's own encoding.
    ASSERT_TRUE(ini.WriteInteger(QString("caf\u00e9"), QString("na\u00efve"), 2));
    EXPECT_EQ(Content(), QByteArray("[Caf\xe9]\nNa\xefve=2\n"));
    ASSERT_TRUE(ini.DeleteKey(QString("Caf\u00e9"), QString("Na\u00efve")));
    ASSERT_TRUE(ini.EraseSection(QString("Caf\u00e9")));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

TEST_F(IniFileTest, OnlyTheFirstOfRepeatedSectionsCounts)
{
    SetContent("[Main]\nx=1\n[Other]\nz=0\n[MAIN]\nx=2\ny=2\n[]\nw=3\n");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("main", "x", "d"), "1");
    EXPECT_EQ(ini.ReadString("main", "y", "d"), "d");
    EXPECT_FALSE(ini.ValueExists("Main", "y"));
    EXPECT_EQ(ini.ReadSections(), QStringList({"Main", "Other"}));
    EXPECT_EQ(ini.ReadSection("main"), QStringList({"x"}));

    // A write goes to the first and leaves the later ones where and as they are.
    ASSERT_TRUE(ini.WriteString("main", "y", "new"));
    const QList<QByteArray> expected = {"[Main]", "x=1", "y=new", "[Other]", "z=0",
                                        "[MAIN]", "x=2", "y=2",   "[]",      "w=3"};
    EXPECT_EQ(Lines(), expected) << Content().toStdString();

    // With the first gone, the next one of that name is the one read.
    ASSERT_TRUE(ini.EraseSection("Main"));
    EXPECT_EQ(ini.ReadString("main", "y", "d"), "2");
}

TEST_F(IniFileTest, AnUpdateChangesOnlyItsOwnLine)
{
    // As a Windows editor leaves a file: signature, CR LF, a remark after a header, free layout.
    const QByteArray before = "\xEF\xBB\xBF; Quillora settings\r\n"
                              "\r\n"
                              "[MainWindow] placement of the main window\r\n"
                              "  Top = 12  \r\n"
                              "\tleft=3\r\n"
                              "\r\n"
                              "   ; indented remark\r\n"
                              "[ Defaults ]\r\n"
                              "ShowTips=1\r\n"
                              "\r\n"
                              "\r\n"
                              "[MAINWINDOW]\r\n"
                              "Top=99\r\n"
                              "no equals sign\r\n"
                              "; closing remark\r\n";
    SetContent(before);
    TIniFile ini(Path);
    ASSERT_TRUE(ini.WriteInteger("mainwindow", "top", 5));
    QByteArray expected = before;
    expected.replace("  Top = 12  \r\n", "  Top = 5\r\n");
    EXPECT_EQ(Content(), expected);
    ASSERT_TRUE(ini.WriteInteger("Defaults", "ShowTips", 0));
    expected.replace("ShowTips=1\r\n", "ShowTips=0\r\n");
    EXPECT_EQ(Content(), expected);

    // Added lines end as the file's lines do and leave the others where they were.
    ASSERT_TRUE(ini.WriteInteger("MainWindow", "width", 570));
    expected.replace("\tleft=3\r\n", "\tleft=3\r\nwidth=570\r\n");
    ASSERT_TRUE(ini.WriteString("Toolbars", "GeneralToolbarTop", "7"));
    expected.replace("no equals sign\r\n", "\r\n[Toolbars]\r\nGeneralToolbarTop=7\r\nno equals sign\r\n");
    EXPECT_EQ(Content(), expected);
    EXPECT_EQ(ini.ReadSections(), QStringList({"MainWindow", "Defaults", "Toolbars"}));
    EXPECT_EQ(ini.ReadInteger("MainWindow", "Top", 0), 5);
}

TEST_F(IniFileTest, AddedLinesFollowTheFileLayout)
{
    const struct
    {
        const char *name;
        QByteArray before;
        const char *section;
        QByteArray after;
    } cases[] = {
        {"empty file", "", "S", "[S]\nK=v\n"},
        {"CR LF", "[S]\r\nA=1\r\n", "S", "[S]\r\nA=1\r\nK=v\r\n"},
        {"lone CR", "[S]\rA=1\r", "S", "[S]\rA=1\rK=v\r"},
        {"first line decides", "[S]\r\nA=1\n[T]\n", "S", "[S]\r\nA=1\nK=v\r\n[T]\n"},
        {"no final line end", "[S]\nA=1", "S", "[S]\nA=1\nK=v\n"},
        {"bare header at the end", "[S]", "S", "[S]\nK=v\n"},
        {"new section after a key", "[S]\nA=1", "T", "[S]\nA=1\n\n[T]\nK=v\n"},
        {"new section after a blank line", "[S]\nA=1\n\n", "T", "[S]\nA=1\n\n[T]\nK=v\n\n"},
        {"signature only", "\xEF\xBB\xBF", "T", "\xEF\xBB\xBF\n[T]\nK=v\n"},
        {"remarks only, no line end", "; note", "T", "; note\n\n[T]\nK=v\n"},
        {"ahead of the next section's remark", "[S]\nA=1\n\n; about T\n[T]\n", "S",
         "[S]\nA=1\nK=v\n\n; about T\n[T]\n"},
        {"key before any header belongs to none", "K=old\n", "S", "K=old\n\n[S]\nK=v\n"},
    };
    for (const auto &c : cases) {
        SetContent(c.before);
        TIniFile ini(Path);
        ASSERT_TRUE(ini.WriteString(c.section, "K", "v")) << c.name;
        EXPECT_EQ(Content(), c.after) << c.name;
        EXPECT_EQ(ini.ReadString(c.section, "k", ""), "v") << c.name;
    }
}

TEST_F(IniFileTest, ErasingASectionKeepsWhatFollowsItsLastKey)
{
    // The section goes from its header to its last key, with the blank lines after it. What follows
    // introduces the next section or closes the file, or cannot be read: it stays.
    SetContent("[A]\r\na=1\r\n\r\n[B] old\r\n; about b\r\nb=2\r\n\r\nno equals sign\r\n; about C\r\n\r\n"
               "; more\r\n[C]\r\nc=3\r\n\r\n[D]\r\nd=4\r\n\r\n; closing\r\n");
    TIniFile ini(Path);
    ASSERT_TRUE(ini.EraseSection("b"));
    EXPECT_EQ(Content(),
              QByteArray("[A]\r\na=1\r\n\r\nno equals sign\r\n; about C\r\n\r\n; more\r\n[C]\r\nc=3\r\n\r\n"
                         "[D]\r\nd=4\r\n\r\n; closing\r\n"));
    ASSERT_TRUE(ini.EraseSection("D"));
    EXPECT_EQ(Content(),
              QByteArray("[A]\r\na=1\r\n\r\nno equals sign\r\n; about C\r\n\r\n; more\r\n[C]\r\nc=3\r\n\r\n"
                         "; closing\r\n"));
    EXPECT_EQ(ini.ReadSections(), QStringList({"A", "C"}));
    EXPECT_EQ(ini.ReadInteger("C", "c", 0), 3);
}

TEST_F(IniFileTest, ChangesByOthersAreSeenEvenWhenTheSizeStays)
{
    // Values of one length, so only the content tells the versions apart; several rounds, so a
    // replaced file's inode number can come back.
    TIniFile a(Path), b(Path);
    for (int round = 0; round < 6; ++round) {
        const QString mine = QString::number(round), theirs = QString::number(9 - round);
        ASSERT_TRUE(a.WriteString("S", "K", mine));
        EXPECT_EQ(b.ReadString("S", "K", ""), mine) << round;
        ASSERT_TRUE(b.WriteString("S", "K", theirs));
        EXPECT_EQ(a.ReadString("S", "K", ""), theirs) << round;
    }
    // Another program writing in place, or removing the file.
    SetContent("[S]\nK=x\n");
    EXPECT_EQ(a.ReadString("S", "K", ""), "x");
    ASSERT_TRUE(a.WriteString("S", "L", "1"));
    EXPECT_EQ(Content(), QByteArray("[S]\nK=x\nL=1\n"));
    ASSERT_TRUE(QFile::remove(Path));
    EXPECT_EQ(a.ReadString("S", "K", "gone"), "gone");
    EXPECT_FALSE(a.SectionExists("S"));
}

} // namespace

TEST_F(IniFileTest, EmptyValuesAndStrayLinesSurviveWrites)
{
    // An empty value must stay "key=" on disk, or the next read would take some other line for it;
    // a bracket line that never closes must not swallow the lines after it. Lines that hold no
    // value are read by nobody but stay in the file as they were.
    SetContent(
        "[CustomColors]\nColorA=\n[broken\nColorB=1\n  no equals sign\n=orphan\nColorE=2\nlast words\n");
    TIniFile ini(Path);
    ASSERT_TRUE(ini.WriteString("CustomColors", "ColorC", ""));
    ASSERT_TRUE(ini.WriteString("CustomColors", "ColorD", "x"));
    EXPECT_EQ(ini.ReadString("CustomColors", "ColorA", "def"), "");
    EXPECT_EQ(ini.ReadString("CustomColors", "ColorC", "def"), "");
    EXPECT_EQ(ini.ReadString("CustomColors", "ColorD", "def"), "x");
    EXPECT_TRUE(Content().contains("ColorC=\n"));
    EXPECT_EQ(ini.ReadString("CustomColors", "ColorB", "def"), "1");
    EXPECT_EQ(ini.ReadString("CustomColors", "ColorE", "def"), "2");
    EXPECT_EQ(ini.ReadSection("CustomColors"),
              QStringList({"ColorA", "ColorB", "ColorE", "ColorC", "ColorD"}));
    for (const QByteArray line : {"[broken", "  no equals sign", "=orphan", "last words"})
        EXPECT_TRUE(Lines().contains(line)) << line.toStdString() << "\n" << Content().toStdString();
    const qint64 size = Content().size();
    ASSERT_TRUE(ini.WriteString("CustomColors", "ColorD", "x"));
    EXPECT_EQ(Content().size(), size);
}

TEST_F(IniFileTest, AFileReadOnceStillShowsEveryChange)
{
    // A settled file is trusted while its stamps stay; a change of the same length gives new stamps.
    SetContent("[S]\nK=1\n");
    const auto settle = [this] {
        struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(Path).constData(), old, 0), 0);
    };
    settle();
    TIniFile reader(Path);
    EXPECT_EQ(reader.ReadInteger("S", "K", 0), 1);
    SetContent("[S]\nK=2\n");
    EXPECT_EQ(reader.ReadInteger("S", "K", 0), 2);
    settle();
    EXPECT_EQ(reader.ReadInteger("S", "K", 0), 2);
    TIniFile(Path).WriteInteger("S", "K", 3);
    EXPECT_EQ(reader.ReadInteger("S", "K", 0), 3);
    // Keys found through the index: the first of a name, in any case, and none that is not there.
    SetContent("[S]\nA=1\nb=2\nB=3\n[T]\nA=4\n");
    EXPECT_EQ(reader.ReadInteger("S", "B", 0), 2);
    EXPECT_EQ(reader.ReadInteger("T", "a", 0), 4);
    EXPECT_FALSE(reader.ValueExists("S", "C"));
    EXPECT_TRUE(reader.WriteInteger("S", "c", 5));
    EXPECT_EQ(reader.ReadInteger("S", "C", 0), 5);
}

// A text in memory follows the file's rules: the same edits of the same damaged texts leave the
// same bytes and read the same.
TEST_F(IniFileTest, TextInMemoryEditsAsTheFileDoes)
{
    const QByteArray texts[] = {
        "",
        "\xEF\xBB\xBF[Main]\r\nTop = 1\r\n; note\r\n[Main]\r\nTop=2",
        "no header=1\n[unclosed\nkey\n=novalue\n[S] tail\nK=\"q\"\n\n; end\n",
        QByteArray("[A]\nK=1\0\n[a]\nk=2\r[B]\r", 22),
    };
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        SetContent(text);
        TIniFile file(Path);
        TIniFile memory(TIniFile::TInMemory{text});
        EXPECT_TRUE(memory.FileName().isEmpty());
        const auto same = [&] {
            EXPECT_EQ(memory.Bytes(), file.Bytes());
            EXPECT_EQ(memory.Bytes(), Content());
            EXPECT_EQ(memory.ReadSections(), file.ReadSections());
            for (const QString &section : file.ReadSections())
                for (const QString &key : file.ReadSection(section))
                    EXPECT_EQ(memory.ReadString(section, key, "?"), file.ReadString(section, key, "?"));
        };
        same();
        const auto edit = [&](const std::function<bool(TIniFile &)> &change) {
            EXPECT_EQ(change(memory), change(file));
            same();
        };
        edit([](TIniFile &ini) { return ini.WriteInteger("Main", "Top", 7); });
        edit([](TIniFile &ini) { return ini.WriteString("S", "K", "new value"); });
        edit([](TIniFile &ini) { return ini.WriteBool("Added", "Flag", true); });
        edit([](TIniFile &ini) { return ini.DeleteKey("A", "K"); });
        edit([](TIniFile &ini) { return ini.EraseSection("Main"); });
        edit([](TIniFile &ini) {
            ini.BeginUpdate();
            ini.WriteInteger("Batch", "One", 1);
            ini.WriteInteger("Batch", "Two", 2);
            return ini.EndUpdate();
        });
    }
    // Nothing was written beside the settings file.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
}

// Past the size of any settings file, a text in memory is what such a file reads as: its first
// 16 MiB, never written over. A write that grows it past that lands, and then the same holds.
TEST(IniFileInMemory, PastTheSizeLimitItIsReadOnly)
{
    const qsizetype limit = 16 * 1024 * 1024;
    const QByteArray nearLimit = "[Big]\nV=" + QByteArray(limit - 16, 'x') + "\n";
    TIniFile over(TIniFile::TInMemory{nearLimit + "[Over]\nK=1\n"});
    EXPECT_EQ(over.Bytes(), (nearLimit + "[Over]\nK=1\n").left(limit));
    EXPECT_FALSE(over.WriteInteger("Big", "K", 1));
    EXPECT_EQ(over.Bytes().size(), limit);

    TIniFile growing(TIniFile::TInMemory{nearLimit});
    EXPECT_TRUE(growing.WriteString("Big", "W", QString(64, u'y')));
    EXPECT_EQ(growing.Bytes().size(), limit);
    EXPECT_EQ(growing.ReadString("Big", "V", "").size(), limit - 16);
    EXPECT_FALSE(growing.WriteInteger("Big", "K", 1));
    EXPECT_EQ(growing.Bytes().size(), limit);
}

// Writes move the indexes of what they leave alone: after updates that grow and shrink values and
// add keys and sections, looked into between the writes, every name reads as a fresh reading of the
// same text finds it (the first of repeated names included).
TEST(IniFileInMemory, WritesKeepTheIndexesTrue)
{
    TIniFile ini(TIniFile::TInMemory{"[A]\nk=1\nK=repeat\nm=2\n; remark\n\n[B]\r\nx=10\r\n[a]\nk=other\n"});
    const auto expectLikeFresh = [&] {
        const TIniFile fresh(TIniFile::TInMemory{ini.Bytes()});
        ASSERT_EQ(ini.ReadSections(), fresh.ReadSections());
        for (const QString &section : fresh.ReadSections()) {
            ASSERT_EQ(ini.ReadSection(section), fresh.ReadSection(section)) << section.toStdString();
            for (const QString &key : fresh.ReadSection(section))
                EXPECT_EQ(ini.ReadString(section, key, "?"), fresh.ReadString(section, key, "?"))
                    << section.toStdString() << "/" << key.toStdString();
        }
    };
    expectLikeFresh();
    const std::function<void()> writes[] = {
        [&] { ini.WriteString("A", "k", "a much longer value than before"); },
        [&] { ini.WriteString("B", "x", ""); },
        [&] { ini.WriteInteger("A", "new", 5); },
        [&] { ini.WriteInteger("B", "y", 6); },
        [&] { ini.WriteString("A", "m", "3"); },
        [&] { ini.WriteBool("C", "flag", true); },
        [&] { ini.WriteString("a", "k", "first of its name is updated"); },
        [&] { ini.WriteInteger("C", "more", 7); },
        [&] { ini.WriteString("A", "NEW", "x"); },
    };
    for (const auto &write : writes) {
        write();
        expectLikeFresh();
    }
    EXPECT_EQ(ini.ReadString("A", "k", "?"), "first of its name is updated");
    EXPECT_EQ(ini.ReadInteger("A", "new", 0), 0); // "x" now
    EXPECT_EQ(ini.ReadInteger("C", "more", 0), 7);
}

// Case folding takes some letters to ASCII: the Kelvin sign folds to "k", and a name spelled with
// it is the same name as "k", whichever of the two the file holds.
TEST(IniFileInMemory, NamesThatFoldToAsciiMatchTheirAsciiSpelling)
{
    const QString kelvin = QString(QChar(0x212A));
    TIniFile ascii(TIniFile::TInMemory{"[S]\nk=ascii\n"});
    EXPECT_EQ(ascii.ReadString("S", kelvin, "?"), "ascii");
    TIniFile folded(TIniFile::TInMemory{"[S]\n" + kelvin.toUtf8() + "=kelvin\n"});
    EXPECT_EQ(folded.ReadString("s", "K", "?"), "kelvin");
    EXPECT_TRUE(folded.WriteString("S", "k", "updated"));
    EXPECT_EQ(folded.Bytes(), "[S]\n" + kelvin.toUtf8() + "=updated\n");
}
