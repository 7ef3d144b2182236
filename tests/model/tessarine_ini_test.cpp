/*
 * Checks how the settings file is read at start and written at shut-down: the defaults for a
 * missing or damaged file, booleans stored as digits, the order of sections and keys, and a full
 * round trip. Each fixture test writes raw bytes into a fresh temporary folder with SetContent and
 * reads them back through Read. Out-of-range or non-numeric values fall back one by one to
 * defaults, and the defaults of the dependent windows are computed from TTessarineIniContext and
 * from the main window as mended. Replaced values are named in Mended as section/key. Custom
 * colours are checked both as parsed texts and as lines kept for writing back.
 */
#include "model/tessarine_ini.h"

#include "platform/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A new fixture, and so a new empty temporary folder, is built for each test; the settings file
// does not exist there until SetContent or a write creates it.
class TessarineIniTest : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    // Dir must be declared before Path, because members are built in declaration order and Path
    // asks Dir for its folder.
    QString Path = Dir.filePath(TessarineIniName);
    // Inputs that the file does not hold but that the defaults are computed from: folders, window
    // sizes, toolbar places and, in some tests, the screen areas.
    TTessarineIniContext Context;

    void SetUp() override
    {
        // These values surface in the defaults: CaptionsFile is ProgramFolder plus captions.txt,
        // ExportDir is HomeFolder, and PositionWindowHeight 120 is part of the preview window's
        // default top.
        Context.ProgramFolder = "/opt/quillora/";
        Context.HomeFolder = "/home/u/";
        Context.ObjectWindowHeight = 300;
        Context.PositionWindowHeight = 120;
        // Toolbar places are given as {Top, Left}; a file without them gives these back, as
        // GeneralToolbarPos.Top 2 and ObjectOptionsToolbarPos.Left 400 show.
        Context.GeneralToolbarPos = {2, 11};
        Context.ObjectOptionsToolbarPos = {30, 400};
    }

    void SetContent(const QByteArray &bytes)
    {
        // The file is closed when f goes out of scope, so the bytes are on disk before Read opens
        // it.
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    TTessarineIni Read()
    {
        TIniFile ini(Path);
        // The two reads run in this order on one TIniFile, so each test sees the settings as they
        // stand after startup and the first activation, including MainWidthAtActivate.
        TTessarineIni s = ReadTessarineIni(ini, Context);
        ReadTessarineIniAtActivation(ini, s);
        return s;
    }
};

TEST_F(TessarineIniTest, MissingFileGivesTheDefaults)
{
    const TTessarineIni s = Read();
    EXPECT_TRUE(s.Mended.isEmpty());
    EXPECT_FALSE(s.MainMaximized);
    EXPECT_EQ(s.MainTop, 0);
    EXPECT_EQ(s.MainWidth, 570);
    EXPECT_EQ(s.MainWidthAtActivate, 480);
    EXPECT_EQ(s.MainHeight, 402);
    EXPECT_EQ(s.GroupWidth, 277);
    EXPECT_EQ(s.GroupHeight, 366);
    // The dependent windows follow the main window.
    EXPECT_EQ(s.ObjectWindowTop, 55);
    // Beside and below each other, with room for the frames.
    EXPECT_EQ(s.ObjectWindowLeft, 570 + 10);
    // The position window's default top is the main window's bottom plus 32: 0 + 402 + 32 = 434;
    // the preview window's adds the position window's height from Context and another 32, 434 +
    // 120 + 32 = 586; both keep the left of 10.
    EXPECT_EQ(s.PositionWindowTop, 402 + 32);
    EXPECT_EQ(s.PositionWindowLeft, 10);
    EXPECT_EQ(s.PreviewWindowTop, 402 + 32 + 120 + 32);
    EXPECT_EQ(s.PreviewWindowLeft, 10);
    EXPECT_TRUE(s.PositionWindowVisible);
    EXPECT_TRUE(s.PreviewWindowVisible);
    // The captions file is derived from ProgramFolder, while the export folder is HomeFolder as
    // given.
    EXPECT_EQ(s.CaptionsFile, "/opt/quillora/captions.txt");
    EXPECT_EQ(s.ExportDir, "/home/u/");
    EXPECT_TRUE(s.ShowTips);
    EXPECT_EQ(s.ImageExportFilter, 2);
    EXPECT_TRUE(s.AutoAddAnimProp);
    EXPECT_TRUE(s.AutoAddTextObject);
    EXPECT_FALSE(s.AutoOpenFD);
    EXPECT_EQ(s.ReplaceMode, 1);
    EXPECT_EQ(s.AnimationSpeed, 25);
    EXPECT_EQ(s.BitmapSize, 32);
    EXPECT_FALSE(s.CellViewScrollBox);
    EXPECT_TRUE(s.ImageSpeedbar && s.ShowToolButtonCaptions && s.ObjectToolbar && s.GeneralToolbar);
    EXPECT_EQ(s.Splitter, 230);
    EXPECT_EQ(s.CellSplitter, 55);
    EXPECT_TRUE(s.AntiAlias);
    EXPECT_TRUE(s.ShowHints);
    EXPECT_TRUE(s.LastOpened.isEmpty());
    // Toolbar places not in the file come from Context as SetUp set it.
    EXPECT_EQ(s.GeneralToolbarPos.Top, 2);
    EXPECT_EQ(s.ObjectOptionsToolbarPos.Left, 400);
    ASSERT_EQ(s.CustomColors.size(), 16);
    // All 16 custom colour keys are present even without a file, each with an empty value, from
    // ColorA to ColorP.
    EXPECT_EQ(s.CustomColors.first(), "ColorA=");
    EXPECT_EQ(s.CustomColors.last(), "ColorP=");
    EXPECT_FALSE(QFile::exists(Path)) << "reading creates nothing";

    // Viewed through TGlobalSettings, the shared options hold the same defaults as the fields
    // checked above.
    const TGlobalSettings &globals = s;
    EXPECT_EQ(
        std::tie(globals.ImageExportFilter, globals.BitmapSize, globals.ReplaceMode, globals.AnimationSpeed),
        std::make_tuple(2, 32, 1, 25));
    EXPECT_TRUE(globals.ShowTips && globals.AutoAddAnimProp && globals.AutoAddTextObject &&
                !globals.AutoOpenFD);
}

TEST_F(TessarineIniTest, WordsUnderBooleanKeysGiveTheDefault)
{
    // Only digits count under a boolean key: a word gives the key's default, so ShowTips stays
    // true and AutoOpenFD false, while 0 gives false and any other number, such as 7, gives true.
    SetContent("[Defaults]\nShowTips=False\nAutoOpenFD=True\nAntiAlias=0\nAdvancedMode=7\n"
               "[PreviewWindow]\nVisible=no\n");
    const TTessarineIni s = Read();
    EXPECT_TRUE(s.ShowTips);
    EXPECT_FALSE(s.AutoOpenFD);
    EXPECT_FALSE(s.AntiAlias);
    EXPECT_TRUE(s.AdvancedMode);
    EXPECT_TRUE(s.PreviewWindowVisible);
}

TEST_F(TessarineIniTest, EveryKeyRoundTrips)
{
    TTessarineIni s;
    s.MainMaximized = true;
    // Fields get values other than their defaults, including a negative top, so a key that is not
    // written or not read back shows up as a mismatch.
    s.MainTop = -8, s.MainLeft = 1920, s.MainWidth = 1024, s.MainHeight = 700;
    s.GroupTop = 11, s.GroupLeft = 12, s.GroupWidth = 300, s.GroupHeight = 400;
    s.ObjectWindowTop = 21, s.ObjectWindowLeft = 22;
    s.PositionWindowTop = 23, s.PositionWindowLeft = 24, s.PositionWindowVisible = false;
    s.PreviewWindowTop = 25, s.PreviewWindowLeft = 26, s.PreviewWindowVisible = false;
    s.AdvancedMode = true, s.ShowTips = false, s.SavedFirstTemplate = true, s.ImageExportFilter = 4;
    s.AutoOpenFD = true, s.AutoAddAnimProp = false, s.AutoAddTextObject = false;
    s.ReplaceMode = 2, s.AnimationSpeed = 1000, s.BitmapSize = 48;
    // A semicolon and an equals sign inside a value, and below a non-ASCII letter and a hash sign,
    // must read back unchanged.
    s.ExportDir = "/home/u/Bilder; out=1", s.DefaultImageType = 3;
    s.ObjectToolbar = false, s.GeneralToolbar = false, s.FrameToolbar = false;
    s.ObjectOptionsToolbar = false, s.ButtonOptionsToolbar = false, s.ImageSpeedbar = false;
    s.ShowToolButtonCaptions = false, s.CellViewScrollBox = true;
    s.Splitter = 300, s.CellSplitter = 80, s.AntiAlias = false, s.ShowHints = false;
    s.LastOpened = "/home/u/Projekte/Fähre #1.ban";
    s.GeneralToolbarPos = {1, 2}, s.ObjectToolbarPos = {3, 4}, s.FrameToolbarPos = {5, 6};
    s.ButtonToolbarPos = {7, 8}, s.ObjectOptionsToolbarPos = {9, 10};
    // Each entry is key=value with the value in capital hex digits: i = 1 gives 10101 and i = 15
    // gives F0F0F.
    for (int i = 0; i < 16; ++i)
        s.CustomColors << TessarineIniCustomColorKey(i) + "=" + QString::number(0x10101 * i, 16).toUpper();
    {
        // The writer's TIniFile lives only in this scope, so it is gone before Read opens the same
        // file.
        TIniFile ini(Path);
        ASSERT_TRUE(WriteTessarineIni(ini, s));
    }
    TTessarineIni r = Read();
    r.MainWidthAtActivate = s.MainWidthAtActivate = 0; // the same key, checked below
    // A file written by WriteTessarineIni must read back with nothing mended; the message lists
    // any keys that were.
    EXPECT_TRUE(r.Mended.isEmpty()) << r.Mended.join(',').toStdString();
    EXPECT_EQ(r.MainMaximized, s.MainMaximized);
    EXPECT_EQ(std::tie(r.MainTop, r.MainLeft, r.MainWidth, r.MainHeight),
              std::tie(s.MainTop, s.MainLeft, s.MainWidth, s.MainHeight));
    EXPECT_EQ(std::tie(r.GroupTop, r.GroupLeft, r.GroupWidth, r.GroupHeight),
              std::tie(s.GroupTop, s.GroupLeft, s.GroupWidth, s.GroupHeight));
    EXPECT_EQ(std::tie(r.ObjectWindowTop, r.ObjectWindowLeft),
              std::tie(s.ObjectWindowTop, s.ObjectWindowLeft));
    EXPECT_EQ(std::tie(r.PositionWindowTop, r.PositionWindowLeft, r.PositionWindowVisible),
              std::tie(s.PositionWindowTop, s.PositionWindowLeft, s.PositionWindowVisible));
    EXPECT_EQ(std::tie(r.PreviewWindowTop, r.PreviewWindowLeft, r.PreviewWindowVisible),
              std::tie(s.PreviewWindowTop, s.PreviewWindowLeft, s.PreviewWindowVisible));
    EXPECT_EQ(std::tie(r.AdvancedMode, r.ShowTips, r.SavedFirstTemplate, r.ImageExportFilter, r.AutoOpenFD,
                       r.AutoAddAnimProp, r.AutoAddTextObject, r.ReplaceMode, r.AnimationSpeed, r.BitmapSize,
                       r.ExportDir, r.DefaultImageType),
              std::tie(s.AdvancedMode, s.ShowTips, s.SavedFirstTemplate, s.ImageExportFilter, s.AutoOpenFD,
                       s.AutoAddAnimProp, s.AutoAddTextObject, s.ReplaceMode, s.AnimationSpeed, s.BitmapSize,
                       s.ExportDir, s.DefaultImageType));
    EXPECT_EQ(
        std::tie(r.ObjectToolbar, r.GeneralToolbar, r.FrameToolbar, r.ObjectOptionsToolbar,
                 r.ButtonOptionsToolbar, r.ImageSpeedbar, r.ShowToolButtonCaptions, r.CellViewScrollBox),
        std::tie(s.ObjectToolbar, s.GeneralToolbar, s.FrameToolbar, s.ObjectOptionsToolbar,
                 s.ButtonOptionsToolbar, s.ImageSpeedbar, s.ShowToolButtonCaptions, s.CellViewScrollBox));
    EXPECT_EQ(std::tie(r.Splitter, r.CellSplitter, r.AntiAlias, r.ShowHints, r.LastOpened),
              std::tie(s.Splitter, s.CellSplitter, s.AntiAlias, s.ShowHints, s.LastOpened));
    for (auto [a, b] : {std::pair{r.GeneralToolbarPos, s.GeneralToolbarPos},
                        {r.ObjectToolbarPos, s.ObjectToolbarPos},
                        {r.FrameToolbarPos, s.FrameToolbarPos},
                        {r.ButtonToolbarPos, s.ButtonToolbarPos},
                        {r.ObjectOptionsToolbarPos, s.ObjectOptionsToolbarPos}})
        EXPECT_EQ(std::tie(a.Top, a.Left), std::tie(b.Top, b.Left));
    EXPECT_EQ(r.CustomColors, s.CustomColors);

    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("MainWindow", "Maximized", ""), "1") << "Booleans are stored as digits";
    EXPECT_EQ(ini.ReadInteger("MainWindow", "width", 0), 1024);
    EXPECT_FALSE(ini.ValueExists("Defaults", "CaptionsFile")) << "never written";
}

TEST_F(TessarineIniTest, WritesSectionsAndKeysInShutDownOrder)
{
    TIniFile ini(Path);
    // A default-built TTessarineIni is written so that only the layout of the file is looked at.
    ASSERT_TRUE(WriteTessarineIni(ini, TTessarineIni{}));
    EXPECT_EQ(ini.ReadSections(), QStringList({"MainWindow", "GroupWindow", "ObjectWindow", "PositionWindow",
                                               "PreviewWindow", "Defaults", "Toolbars", "CustomColors"}));
    // Key names keep their mixed case as written: Top is capitalised, while left, width and height
    // are not.
    EXPECT_EQ(ini.ReadSection("MainWindow"), QStringList({"Top", "left", "width", "height", "Maximized"}));
    const QStringList defaults = ini.ReadSection("Defaults");
    // The Defaults section holds 25 keys; ShowTips opens it, and the three auto-options close it
    // at indexes 22 to 24.
    ASSERT_EQ(defaults.size(), 25);
    EXPECT_EQ(defaults.first(), "ShowTips");
    EXPECT_EQ(defaults.mid(22), QStringList({"AutoOpenFD", "AutoAddAnimProp", "AutoAddTextObject"}));
    // Toolbar keys come in Top/Left pairs, the general toolbar first and the frame toolbar after
    // it.
    EXPECT_EQ(ini.ReadSection("Toolbars").mid(0, 4), QStringList({"GeneralToolbarTop", "GeneralToolbarLeft",
                                                                  "FrameToolbarTop", "FrameToolbarLeft"}));
    EXPECT_EQ(ini.ReadSection("CustomColors").size(), 16);
}

TEST_F(TessarineIniTest, AbsurdOrDamagedValuesFallBackOneByOne)
{
    // Each bad value falls back on its own while good neighbours are kept: left 40 survives beside
    // a top of -99999, a width of -5 and a height too large for an int.
    SetContent("[MainWindow]\nTop=-99999\nleft=40\nwidth=-5\nheight=99999999999\n"
               "[GroupWindow]\nwidth=3\nheight=500\n"
               "[ObjectWindow]\nTop=1e9\n"
               "[Defaults]\nImageExportFilter=9\nReplaceMode=-1\nAnimationSpeed=100000\nBitmapSize=0\n"
               "DefaultImageType=4\nSplitter=-1\nCellSplitter=70\nLast Opened=/x/y.ban\n"
               "[Toolbars]\nFrameToolbarTop=-3\nFrameToolbarLeft=12\n"
               "[CustomColors]\nColorA=00FF00\nColorB=clRed\nColorC=not a colour\nColorD=ABCDEF012\n");
    const TTessarineIni s = Read();
    EXPECT_EQ(s.MainTop, 0);
    EXPECT_EQ(s.MainLeft, 40);
    // With width mended to 570, the activation width also falls back, to its default of 480.
    EXPECT_EQ(s.MainWidth, 570);
    EXPECT_EQ(s.MainWidthAtActivate, 480);
    EXPECT_EQ(s.MainHeight, 402);
    // A width of 3 is too small and falls back to 277, while the group height of 500 is kept.
    EXPECT_EQ(s.GroupWidth, 277);
    EXPECT_EQ(s.GroupHeight, 500);
    EXPECT_EQ(s.ObjectWindowTop, 55); // non-numeric counts as missing
    // The object window's default is computed from the main window as mended: left 40 + width 570
    // + 10 = 620, and top 55 is MainTop 0 + 55.
    EXPECT_EQ(s.ObjectWindowLeft, 40 + 570 + 10);
    // Out-of-range numbers in Defaults give the defaults: filter 9 gives 2, ReplaceMode -1 gives
    // 1, speed 100000 gives 25, BitmapSize 0 gives 32, image type 4 gives 0 and Splitter -1 gives
    // 230, while CellSplitter 70 is in range and kept.
    EXPECT_EQ(s.ImageExportFilter, 2);
    EXPECT_EQ(s.ReplaceMode, 1);
    EXPECT_EQ(s.AnimationSpeed, 25);
    EXPECT_EQ(s.BitmapSize, 32);
    EXPECT_EQ(s.DefaultImageType, 0);
    EXPECT_EQ(s.Splitter, 230);
    EXPECT_EQ(s.CellSplitter, 70);
    // The key is written as Last Opened, with a space, as in the file content above.
    EXPECT_EQ(s.LastOpened, "/x/y.ban");
    // A negative toolbar top gives 0 while the left of 12 is kept, each coordinate being checked
    // on its own.
    EXPECT_EQ(s.FrameToolbarPos.Top, 0) << "the bar keeps its current place";
    EXPECT_EQ(s.FrameToolbarPos.Left, 12);
    // CustomColorValue finds a key without regard to case, so colora finds ColorA.
    EXPECT_EQ(CustomColorValue(s.CustomColors, "colora"), "00FF00");
    EXPECT_EQ(CustomColorValue(s.CustomColors, "ColorB"), "clRed");
    // Texts that name no colour are kept, to be written back as they were.
    EXPECT_EQ(CustomColorValue(s.CustomColors, "ColorC"), "not a colour");
    EXPECT_EQ(CustomColorValue(s.CustomColors, "ColorD"), "ABCDEF012");
    // Mended names replaced values as section/key; a kept text under CustomColors and a kept value
    // such as left do not appear.
    EXPECT_TRUE(s.Mended.contains("MainWindow/width"));
    EXPECT_FALSE(s.Mended.contains("CustomColors/ColorC"));
    EXPECT_FALSE(s.Mended.contains("MainWindow/left"));
}

// The windows placed under a tall main window low on a large desktop get default places past
// the places a file may hold; they are held to those, so that what shut-down writes reads back as
// written and is not mended at every start.
TEST_F(TessarineIniTest, DefaultsPastTheLimitsReadBackAsWritten)
{
    // 14163 + 4805 + 32 = 19000 would be the position window's default top, and the preview
    // window's lies 120 + 32 lower still; the checks below expect both held to MaxCoordinate.
    SetContent("[MainWindow]\nTop=14163\nleft=20\nwidth=640\nheight=4805\n");
    TIniFile ini(Path);
    // The file is read here without Read, so the same ini object can be written back below.
    TTessarineIni first = ReadTessarineIni(ini, Context);
    ReadTessarineIniAtActivation(ini, first);
    // Holding a default to the limit is not listed as mended.
    EXPECT_TRUE(first.Mended.isEmpty()) << first.Mended.join(' ').toStdString();
    EXPECT_EQ(first.MainHeight, 4805);
    EXPECT_EQ(first.PositionWindowTop, TessarineIniLimits::MaxCoordinate);
    EXPECT_EQ(first.PreviewWindowTop, TessarineIniLimits::MaxCoordinate);
    ASSERT_TRUE(WriteTessarineIni(ini, first));
    const TTessarineIni again = Read();
    // Once written, the held tops are stored values, and they must pass the read's range checks
    // unchanged.
    EXPECT_TRUE(again.Mended.isEmpty()) << again.Mended.join(' ').toStdString();
    EXPECT_EQ(again.PositionWindowTop, first.PositionWindowTop);
    EXPECT_EQ(again.PreviewWindowTop, first.PreviewWindowTop);
}

TEST_F(TessarineIniTest, BinaryGarbageReadsAsDefaults)
{
    QByteArray junk;
    // The file gets a repeatable 4096-byte pattern; the read must still give the defaults and all
    // 16 custom colour keys.
    for (int i = 0; i < 4096; ++i)
        junk.append(static_cast<char>((i * 131 + 7) & 0xFF));
    SetContent(junk);
    const TTessarineIni s = Read();
    EXPECT_EQ(s.MainWidth, 570);
    EXPECT_EQ(s.ImageExportFilter, 2);
    EXPECT_EQ(s.CustomColors.size(), 16);
}

} // namespace

namespace {

TEST(CustomColorTest, ValuesAndWhatTheColourDialogCanShow)
{
    // The dialog keeps its custom colours as the hexadecimal digits of $00BBGGRR. Other values
    // that name a colour are kept as they are; only the 24-bit colours can be shown.
    struct Case
    {
        const char *Value;
        TCustomColor Kind;
        TColor Color;
    };
    // The cases read a text as hexadecimal digits, at most eight and with an optional $, so
    // 00102030 and $00102030 both give 0x102030, while nine digits or a lone $ are invalid. A
    // value with bits above the low 24, such as FFFFFFFF, 8421504 or -1, is ccOther; of the names,
    // clRed and clWhite give colours while clBtnFace and clNone are ccOther.
    const Case cases[] = {
        {"", TCustomColor::ccEmpty, 0},
        {"00FF00", TCustomColor::ccColor, 0x00FF00},
        {"abcdef", TCustomColor::ccColor, 0xABCDEF},
        {"ff", TCustomColor::ccColor, 0xFF},
        {"00102030", TCustomColor::ccColor, 0x102030},
        {"$00102030", TCustomColor::ccColor, 0x102030},
        {"clRed", TCustomColor::ccColor, clRed},
        {"CLWHITE", TCustomColor::ccColor, clWhite},
        {"8421504", TCustomColor::ccOther, 0}, // hexadecimal, so $08421504: no 24-bit colour
        {"FFFFFFFF", TCustomColor::ccOther, 0},
        {"clBtnFace", TCustomColor::ccOther, 0},
        {"clNone", TCustomColor::ccOther, 0},
        {"-1", TCustomColor::ccOther, 0},
        {"not a colour", TCustomColor::ccInvalid, 0},
        {"ABCDEF012", TCustomColor::ccInvalid, 0},
        {"$", TCustomColor::ccInvalid, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Value);
        // color starts at -2, so a result left unset is not mistaken for a colour of 0; it is
        // compared only for ccColor.
        TColor color = -2;
        EXPECT_EQ(ParseCustomColor(c.Value, color), c.Kind);
        if (c.Kind == TCustomColor::ccColor) {
            EXPECT_EQ(color, c.Color);
        }
    }
    // Output is six capital hex digits with leading zeros, so 0x7 gives 000007.
    EXPECT_EQ(CustomColorToString(0x00FF00), "00FF00");
    EXPECT_EQ(CustomColorToString(0xABCDEF), "ABCDEF");
    EXPECT_EQ(CustomColorToString(0x7), "000007");
}

// Colours the dialog cannot show, and texts that name none, are kept as read, are not mended, and
// are written back as the same text.
TEST_F(TessarineIniTest, CustomColoursTheDialogCannotShowAreKeptAsTheyAre)
{
    SetContent("[CustomColors]\nColorA=8421504\nColorB=FFFFFFFF\nColorC=clBtnFace\nColorD=garbage\n");
    const TTessarineIni s = Read();
    EXPECT_EQ(CustomColorValue(s.CustomColors, "ColorA"), "8421504");
    EXPECT_EQ(CustomColorValue(s.CustomColors, "ColorB"), "FFFFFFFF");
    EXPECT_EQ(CustomColorValue(s.CustomColors, "ColorC"), "clBtnFace");
    EXPECT_EQ(CustomColorValue(s.CustomColors, "ColorD"), "garbage");
    EXPECT_TRUE(s.Mended.isEmpty());

    // Written back, every text is what the file had.
    TIniFile ini(Path);
    ASSERT_TRUE(WriteTessarineIni(ini, s));
    EXPECT_EQ(ini.ReadString("CustomColors", "ColorD", ""), "garbage");
    EXPECT_EQ(ini.ReadString("CustomColors", "ColorB", ""), "FFFFFFFF");
}

TEST_F(TessarineIniTest, WindowsNoScreenShowsGoToTheirDefaultPlaceOnAScreen)
{
    // Two screens side by side; the primary one on the right, as docked laptops often have it.
    Context.ScreenAreas = {QRect(1920, 0, 1280, 800), QRect(0, 0, 1920, 1080)};
    // Tool window sizes are given so their default places can be tested against the screens;
    // ScreenAreas lists the primary screen first, and its corner is the last fallback.
    Context.ObjectWindowWidth = 200;
    Context.PositionWindowWidth = 150;
    Context.PreviewWindowWidth = 120;
    Context.PreviewWindowHeight = 80;
    struct Case
    {
        const char *Content;
        int MainTop, MainLeft;
        int ObjectTop, ObjectLeft;
        int PreviewTop, PreviewLeft;
        int GroupTop, GroupLeft;
    };
    // For the first case: ObjectTop 155 = 100 + 55, ObjectLeft 2580 = 2000 + 570 + 10, PreviewTop
    // 686 = 100 + 402 + 32 + 120 + 32 and PreviewLeft 2010 = 2000 + 10.
    const Case cases[] = {
        // On a screen, if only in part: kept.
        {"[MainWindow]\nTop=100\nleft=2000\n[GroupWindow]\nTop=-300\nleft=-200\n", 100, 2000, 155, 2580, 686,
         2010, -300, -200},
        // Beyond every screen: the default place; the windows that follow the main window follow
        // it there.
        {"[MainWindow]\nTop=16000\nleft=16000\n[GroupWindow]\nTop=9000\nleft=0\n", 0, 0, 55, 580, 586, 10, 0,
         0},
        // Stored places of the tool windows are checked on their own.
        {"[ObjectWindow]\nTop=-5000\nleft=200\n[PreviewWindow]\nTop=900\nleft=3300\n", 0, 0, 55, 580, 586,
         10, 0, 0},
        // A default place that no screen shows either (right of a main window at the screen's
        // edge): the primary screen's corner.
        {"[MainWindow]\nTop=100\nleft=3000\n", 100, 3000, 0, 1920, 686, 3010, 0, 0},
    };
    // In the last case the main window at left 3000 and 570 wide still overlaps the primary
    // screen, which ends at 3200, so it is kept; the object window's default left of 3000 + 570 +
    // 10 = 3580 lies on no screen and goes to the primary screen's corner, top 0 and left 1920.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Content);
        SetContent(c.Content);
        const TTessarineIni s = Read();
        EXPECT_EQ(std::tie(s.MainTop, s.MainLeft), std::tie(c.MainTop, c.MainLeft));
        EXPECT_EQ(std::tie(s.ObjectWindowTop, s.ObjectWindowLeft), std::tie(c.ObjectTop, c.ObjectLeft));
        EXPECT_EQ(std::tie(s.PreviewWindowTop, s.PreviewWindowLeft), std::tie(c.PreviewTop, c.PreviewLeft));
        EXPECT_EQ(std::tie(s.GroupTop, s.GroupLeft), std::tie(c.GroupTop, c.GroupLeft));
    }
}

TEST_F(TessarineIniTest, FirstStartPlacesNoWindowOverAnotherOnA1280By1024Screen)
{
    // The windows' sizes as the program has them on a first start (the options window showing the
    // base's page, the preview at the size of a new banner), and a lower options window.
    Context.ScreenAreas = {QRect(0, 0, 1280, 1024)};
    Context.PositionWindowWidth = 230, Context.PositionWindowHeight = 160;
    Context.PreviewWindowWidth = 478, Context.PreviewWindowHeight = 70;
    for (const int objectHeight : {682, 300}) {
        SCOPED_TRACE(objectHeight);
        Context.ObjectWindowWidth = 240, Context.ObjectWindowHeight = objectHeight;
        const TTessarineIni s = Read();
        EXPECT_TRUE(s.Mended.isEmpty());
        // The main window as read and as narrowed at its first activation.
        for (const int mainWidth : {s.MainWidth, s.MainWidthAtActivate}) {
            const auto framed = [](int left, int top, int width, int height) {
                return QRect(left, top, width + WindowFrameAllowance.width(), height + WindowFrameAllowance.height());
            };
            const QRect windows[] = {
                framed(s.MainLeft, s.MainTop, mainWidth, s.MainHeight),
                framed(s.ObjectWindowLeft, s.ObjectWindowTop, Context.ObjectWindowWidth, objectHeight),
                framed(s.PositionWindowLeft, s.PositionWindowTop, Context.PositionWindowWidth,
                       Context.PositionWindowHeight),
                framed(s.PreviewWindowLeft, s.PreviewWindowTop, Context.PreviewWindowWidth,
                       Context.PreviewWindowHeight),
            };
            // Each window, grown by the frame allowance, must lie wholly on the screen, and each
            // pair is checked once, i against every later j; the indexes in the messages follow
            // the order of windows.
            for (size_t i = 0; i < std::size(windows); ++i) {
                EXPECT_TRUE(Context.ScreenAreas.first().contains(windows[i])) << i;
                for (size_t j = i + 1; j < std::size(windows); ++j)
                    EXPECT_FALSE(windows[i].intersects(windows[j])) << i << " and " << j;
            }
        }
    }
}

TEST_F(TessarineIniTest, SplittersAreLimitedToTheWindowAndTheScreen)
{
    Context.ScreenAreas = {QRect(0, 0, 800, 600)};
    struct Case
    {
        const char *Content;
        int Splitter, CellSplitter;
    };
    // On an 800 by 600 screen a splitter is held to the main window, so 16384 gives the default
    // width and height of 570 and 402; with a 2000 by 2000 main window the screen's 800 and 600
    // are the limit instead, and in-range values of 300 and 80 are kept.
    const Case cases[] = {
        {"[Defaults]\nSplitter=300\nCellSplitter=80\n", 300, 80},
        {"[Defaults]\nSplitter=16384\nCellSplitter=16384\n", 570, 402},
        {"[MainWindow]\nwidth=2000\nheight=2000\n[Defaults]\nSplitter=16384\nCellSplitter=16384\n", 800, 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Content);
        SetContent(c.Content);
        const TTessarineIni s = Read();
        EXPECT_EQ(s.Splitter, c.Splitter);
        EXPECT_EQ(s.CellSplitter, c.CellSplitter);
    }
}

} // namespace
