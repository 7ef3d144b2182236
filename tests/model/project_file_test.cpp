/*
 * Tests the project file: the byte form of single rows, whole designs written and read back,
 * repairs made to rows and base pages from older files, refusal of damaged or unsuitable files,
 * and saving a project together with its preview. The helpers build designs row by row, so each
 * test controls every name, level, class and value. A design is written as a page count followed
 * by the pages, each a row count followed by rows stored as a level and a component, and the
 * damaged-file cases patch bytes at those places. A design that has been read once must write and
 * read again to the same bytes.
 */
#include "model/base_page.h"
#include "model/design.h"
#include "model/project_file.h"
#include "platform/component_stream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes a 32-bit value low byte first, the form used for counts and levels. For example, 304
// gives the bytes 0x30, 0x01, 0, 0, and -1 gives four 0xFF bytes.
QByteArray Int32(int32_t v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return out;
}

// Creates a row of the given class, fills in its name, caption and value, and hands it to the
// grid, which owns it. The returned pointer is only for further setup, and a null parent makes the
// row top-level.
template <class Row>
Row *AddRow(TPropGridModel &grid, TPropGridTextRow *parent, const QString &name, const QString &caption,
            const QString &value = QString())
{
    auto row = std::make_unique<Row>();
    row->SetName(name);
    row->SetCaption(caption);
    row->SetTextString(value);
    return grid.Add(std::move(row), parent);
}

// A text object shaped as the editor builds one: its shadow group holds an offset group whose rows
// sit four levels down.
void AddTextObject(TPropGridModel &grid, int n)
{
    const QString name = QStringLiteral("Button_Text_%1").arg(n);
    auto *category = AddRow<TPropGridTextRow>(grid, nullptr, name, "Text Object");
    category->SetIsCategory(true);
    // A caption outside ASCII, to exercise the text encoding in a round trip.
    AddRow<TPropGridTextRow>(grid, category, name + "_Caption", "Caption", "Héllo €");
    auto *font = AddRow<TPropGridTextRow>(grid, category, name + "_Font", "Font");
    auto *shadow = AddRow<TPropGridTextRow>(grid, font, name + "_Shadow", "Shadow");
    auto *offset = AddRow<TPropGridTextRow>(grid, shadow, name + "_Shadow_Offset", "Offset");
    // Levels run from 0 for the category to 4 for these offset rows, the depth checked after
    // saving.
    auto *x = AddRow<TPropGridTextSpinRow>(grid, offset, name + "_Shadow_OffsetX", "X", "2");
    x->SetMinValue(-20);
    x->SetMaxValue(20);
    AddRow<TPropGridTextSpinRow>(grid, offset, name + "_Shadow_OffsetY", "Y", "2");
    AddRow<TPropGridTextRow>(grid, category, name + "_Image_Map_URL", "Image Map URL", "a.html");
}

void AddImageObject(TPropGridModel &grid, int n, const QByteArray &picture)
{
    const QString name = QStringLiteral("Button_Graphic_%1").arg(n);
    auto *category = AddRow<TPropGridTextRow>(grid, nullptr, name, "Image Object");
    category->SetIsCategory(true);
    // The picture row is named Button_Image_n rather than taking the object's Button_Graphic_n
    // prefix.
    auto *image =
        AddRow<TPropGridTextGraphicRow>(grid, category, QStringLiteral("Button_Image_%1").arg(n), "Image");
    image->SetText(picture);
    image->SetPopupToolBarButtons({"pbLoad", "pbCustom"});
    AddRow<TPropGridTextCheckRow>(grid, category, name + "_Transparent", "Transparent", "False");
    AddRow<TPropGridTextRow>(grid, category, name + "_Image_Map_URL", "Image Map URL");
    AddRow<TPropGridTextSpinRow>(grid, category, name + "_Translucent", "Translucent", "128")
        ->SetMaxValue(255);
}

std::unique_ptr<TDesign> SampleDesign()
{
    // The base page plus three frames, four pages in all; frames 1 and 2 hold objects, and frame 3
    // stays empty.
    auto design = std::make_unique<TDesign>(true);
    FillBasePickLists(*design->BaseGrid());
    SetBaseStartValues(*design->BaseGrid());
    for (int f = 0; f < 3; ++f)
        design->AddFramePage();
    AddTextObject(*design->Grid(1), 0);
    AddImageObject(*design->Grid(1), 0, QByteArray("BM") + QByteArray(400, '\x7f'));
    AddTextObject(*design->Grid(2), 1);
    return design;
}

// Kept in the build tree for a look, and as seeds of the project reader's fuzz target.
void WriteSample(const QString &name, const QByteArray &bytes)
{
    // The path is relative, so samples land in the working directory of the test run. A failed
    // open ends only this helper with a failure, not the calling test.
    QDir().mkpath("project_samples");
    QFile sample("project_samples/" + name);
    ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
    sample.write(bytes);
}

// The tree of a grid as names and levels, in pre-order.
QStringList Tree(const TPropGridModel &grid)
{
    QStringList out;
    for (const TPropGridTextRow *row : grid.AllRows())
        out << QStringLiteral("%1:%2:%3").arg(row->Level()).arg(row->Name(), row->ClassName());
    return out;
}

TEST(ProjectFile, CategoryRowIsStoredAsTheEditorAlwaysDid)
{
    TDesign design(true);
    const TPropGridTextRow *gif = design.BaseGrid()->RowByName("Btn_GIF_Info");
    ASSERT_NE(gif, nullptr);
    // Each name and string is preceded by its length, such as 16 for TPropGridTextRow and 12 for
    // Btn_GIF_Info, and the whole row must match byte for byte.
    const QByteArray expected = QByteArray("TPF0") + char(16) + "TPropGridTextRow" + char(12) +
                                "Btn_GIF_Info" + char(7) + "Caption" + char(6) + char(8) + "GIF Info" +
                                char(10) + "IsCategory" + char(9) + QByteArray(2, '\0');
    EXPECT_EQ(WriteComponent(RowToComponent(*gif)), expected);
}

TEST(ProjectFile, RowsKeepTheirValuesAndWhatWeDoNotKnow)
{
    // An unknown property between two known ones, an integer stored wider than it needs, a picture.
    QByteArray stored = QByteArray("TPF0") + char(20) + "TPropGridTextSpinRow" + char(9) + "Btn_Width";
    stored += QByteArray(char(7) + QByteArray("Caption")) + char(6) + char(5) + "Width";
    stored += QByteArray(char(5) + QByteArray("Color")) + char(7) + char(8) + "clYellow";
    stored += QByteArray(char(9) + QByteArray("MaxLength")) + QByteArray::fromHex("0405000000");
    stored += QByteArray(char(4) + QByteArray("Text")) + char(6) + char(3) + "468";
    stored += QByteArray(char(8) + QByteArray("MinValue")) + QByteArray::fromHex("0205");
    stored += QByteArray(char(8) + QByteArray("MaxValue")) + QByteArray::fromHex("05"
                                                                                 "0000000000000000"
                                                                                 "0000");
    stored += QByteArray(char(9) + QByteArray("Increment")) + QByteArray::fromHex("05"
                                                                                  "0000000000000080"
                                                                                  "ff3f");
    stored += QByteArray(char(3) + QByteArray("Tag")) + QByteArray::fromHex("0400010000");
    stored += QByteArray(2, '\0');
    qsizetype pos = 0;
    // pos is the read position in the buffer, reset to 0 below before a second buffer is read.
    std::unique_ptr<TPropGridTextRow> row = RowFromComponent(ReadComponent(stored, pos));
    auto *spin = dynamic_cast<TPropGridTextSpinRow *>(row.get());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->TextString(), "468");
    EXPECT_EQ(spin->MaxLength(), 5);
    EXPECT_EQ(spin->MinValue(), 5); // an integer is taken for a limit
    // Color and Tag are not properties of a spin row, so both are kept aside to be written back.
    ASSERT_EQ(spin->ExtraProperties().size(), 2);
    // Written back: the known ones in our order and smallest form, the unknown ones where they were.
    QByteArray expected = stored;
    expected.replace(QByteArray::fromHex("0405000000"), QByteArray::fromHex("0205"));
    expected.replace(QByteArray("MinValue") + QByteArray::fromHex("0205"),
                     QByteArray("MinValue") + QByteArray::fromHex("05"
                                                                  "00000000000000a0"
                                                                  "0140"));
    EXPECT_EQ(WriteComponent(RowToComponent(*spin)), expected);

    TPropGridTextGraphicRow picture;
    picture.SetName("Button_Image_0");
    const QByteArray bmp = QByteArray("BM\x80\xff", 4) + QByteArray(300, '\0');
    picture.SetText(bmp);
    const QByteArray bytes = WriteComponent(RowToComponent(picture));
    // The picture is stored with a length of 304, its 4 header bytes plus 300 zeros, followed by
    // the bytes themselves unchanged.
    EXPECT_TRUE(bytes.contains(QByteArray("Text\x0c", 5) + Int32(304) + bmp));

    TPropGridTextRow text;
    text.SetTextString(QString::fromUtf8("Prix 5 € — ok"));
    const QByteArray textBytes = WriteComponent(RowToComponent(text));
    EXPECT_TRUE(textBytes.contains("Prix 5 \x80")) << "Windows-1252 where it fits";
    pos = 0;
    // Reading the encoded bytes back gives the original string.
    EXPECT_EQ(RowFromComponent(ReadComponent(textBytes, pos))->TextString(), text.TextString());
}

TEST(ProjectFile, PagesAndLevelsRoundTrip)
{
    std::unique_ptr<TDesign> design = SampleDesign();
    const QByteArray bytes = SaveDesignToBytes(*design);
    // The first four bytes are the page count: the base page and three frames.
    EXPECT_EQ(bytes.left(4), Int32(4));
    EXPECT_EQ(design->Grid(1)->RowByName("Button_Text_0_Shadow_OffsetX")->Level(), 4);
    // A row is stored as its level, here 4, then its component, with a length of 20 before the
    // class name and 28 before the row name.
    EXPECT_TRUE(bytes.contains(Int32(4) + "TPF0" + char(20) + "TPropGridTextSpinRow" + char(28) +
                               "Button_Text_0_Shadow_OffsetX"));

    WriteSample("three-frames.ban", bytes);

    std::unique_ptr<TDesign> loaded = LoadDesignFromBytes(bytes);
    ASSERT_EQ(loaded->PageCount(), 4);
    // Frame pages 1 to 3, the empty one included, must match row for row in level, name and class.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Tree(*loaded->Grid(i)), Tree(*design->Grid(i))) << i;
    EXPECT_EQ(loaded->Page(0)->Caption(), "Banner");
    EXPECT_EQ(loaded->Page(2)->Caption(), "Frame 2");
    EXPECT_EQ(loaded->BaseGrid()->Name(), "ButtonBaseInspector");
    EXPECT_EQ(loaded->Grid(1)->RowByName("Button_Text_0_Caption")->TextString(),
              QString::fromUtf8("Héllo €"));
    EXPECT_EQ(loaded->Grid(1)->RowByName("Button_Image_0")->Text(),
              design->Grid(1)->RowByName("Button_Image_0")->Text());
    EXPECT_EQ(loaded->BaseGrid()->RowByName("Btn_Width")->TextString(), "468");
    // Top-level rows open, groups closed.
    EXPECT_TRUE(loaded->Grid(1)->RowByName("Button_Text_0")->Expanded());
    EXPECT_FALSE(loaded->Grid(1)->RowByName("Button_Text_0_Font")->Expanded());

    // Once read, a design is written and read again without change.
    const QByteArray again = SaveDesignToBytes(*loaded);
    EXPECT_EQ(SaveDesignToBytes(*LoadDesignFromBytes(again)), again);
}

// A one-frame project whose base page holds the given rows.
QByteArray ProjectWithBase(const std::function<void(TPropGridModel &)> &fill)
{
    // The base page is added by hand here, so it holds only the rows that fill creates. One frame
    // page follows because a project with no frame is refused.
    TDesign design(false);
    auto base = std::make_unique<TPropGridModel>("ButtonBaseInspector");
    fill(*base);
    design.AddPage("Button", std::move(base));
    design.AddFramePage();
    return SaveDesignToBytes(design);
}

TEST(ProjectFile, RowFixUps)
{
    const QByteArray bytes = ProjectWithBase([](TPropGridModel &g) {
        AddRow<TPropGridTextButtonRow>(g, nullptr, "Btn_Shadow_Color", "Color", "$FFFFFFFF");
        auto *style =
            AddRow<TPropGridTextPickRow>(g, nullptr, "Button_Text_0_Attributes_Style", "Style", "Raised");
        style->SetItems({"Normal", "Raised", "Recessed", "Shadowed"});
        // The four-item style list is reordered when loaded, while this two-item list is left as
        // it was stored.
        auto *twoItems = AddRow<TPropGridTextPickRow>(g, nullptr, "Button_Text_1_Attributes_Style", "Style");
        twoItems->SetItems({"Normal", "Raised"});
        auto *spin = AddRow<TPropGridTextSpinRow>(g, nullptr, "Button_Text_0_Size", "Size", "12");
        // Limits outside what the row allows are expected back as 0 and 1500.
        spin->SetMinValue(-1);
        spin->SetMaxValue(7);
        AddRow<TPropGridTextPickRow>(g, nullptr, "Button_Text_0_Font_Name", "Font", "Arial")
            ->SetItems({"Arial"});
    });
    TProjectLoadOptions options;
    // The font row's stored items are replaced by the screen fonts given in the options.
    options.ScreenFonts = {"Liberation Sans", "DejaVu Sans"};
    std::unique_ptr<TDesign> d = LoadDesignFromBytes(bytes, options);
    const TPropGridModel &g = *d->BaseGrid();
    auto *color = g.RowByNameAs<TPropGridTextButtonRow>("Btn_Shadow_Color");
    EXPECT_EQ(color->TextString(), "clblack");
    EXPECT_TRUE(color->HideEditCursor());
    EXPECT_EQ(color->OnEditButtonClick(), "ColorEditButtonClick");
    EXPECT_EQ(g.RowByNameAs<TPropGridTextPickRow>("Button_Text_0_Attributes_Style")->Items(),
              (QStringList{"Normal", "Recessed", "Raised", "Shadowed"}));
    EXPECT_EQ(g.RowByNameAs<TPropGridTextPickRow>("Button_Text_1_Attributes_Style")->Items(),
              (QStringList{"Normal", "Raised"}));
    auto *spin = g.RowByNameAs<TPropGridTextSpinRow>("Button_Text_0_Size");
    EXPECT_EQ(spin->MinValue(), 0);
    EXPECT_EQ(spin->MaxValue(), 1500);
    EXPECT_EQ(g.RowByNameAs<TPropGridTextPickRow>("Button_Text_0_Font_Name")->Items(), options.ScreenFonts);
}

TEST(ProjectFile, OlderBasePagesGainTheirMissingRowsOnce)
{
    const QByteArray bytes = ProjectWithBase([](TPropGridModel &g) {
        AddRow<TPropGridTextSpinRow>(g, nullptr, "Btn_Width", "Width", "120");
        AddRow<TPropGridTextRow>(g, nullptr, "Btn_Fill_Info", "Fill")->SetIsCategory(true);
        // Only three rows are stored, so the reader must create the rest of the base page, placing
        // each created row around these.
        AddRow<TPropGridTextRow>(g, nullptr, "Btn_Outline_Info", "Outline")->SetIsCategory(true);
    });
    WriteSample("older-base-page.ban", bytes);
    std::unique_ptr<TDesign> d = LoadDesignFromBytes(bytes);
    const TPropGridModel &g = *d->BaseGrid();
    QStringList tops;
    for (int i = 0; i < g.TopCount(); ++i)
        tops << g.TopRow(i)->Name();
    // Rows placed before the first category come before it, in the order they were created.
    EXPECT_EQ(tops, (QStringList{"Btn_Width", "Btn_RoundedCorner", "Btn_Glass_Depth", "Btn_Glass_Direction",
                                 "Btn_BackgroundImage", "Btn_GIF_Info", "Btn_Image_Map_Info", "Btn_Fill_Info",
                                 "Btn_Outline_Info", "Btn_MouseOver_Info"}));
    const TPropGridTextRow *gif = g.RowByName("Btn_GIF_Info");
    ASSERT_EQ(gif->ChildCount(), 3);
    EXPECT_EQ(gif->Child(0)->Caption(), "Make Transparent");
    EXPECT_EQ(gif->Child(2)->TextString(), "clgray");
    EXPECT_EQ(g.RowByName("Btn_Fill_Image_Tiled")->Parent()->Name(), "Btn_Fill_Info");
    EXPECT_EQ(g.RowByName("Btn_Outline_Width")->TextString(), "1");
    EXPECT_EQ(g.RowByName("Btn_MouseOver_Info")->ChildCount(), 4);
    EXPECT_EQ(g.RowByNameAs<TPropGridTextSpinRow>("Btn_Highlight_Position")->MaxValue(), 100);

    // Read again, nothing is added (a created corner row takes the caption of a present one).
    std::unique_ptr<TDesign> again = LoadDesignFromBytes(SaveDesignToBytes(*d));
    EXPECT_EQ(Tree(*again->BaseGrid()), Tree(g));
    EXPECT_EQ(again->BaseGrid()->RowByName("Btn_RoundedCorner")->Caption(), "Rounded/Dog Ear");
}

TEST(ProjectFile, OlderFrameObjectsGainTheirMissingRows)
{
    TDesign design(true);
    TPropGridModel &frame = *design.AddFramePage()->Grid();
    // Bare categories with no children, as an older frame page would hold them.
    AddRow<TPropGridTextRow>(frame, nullptr, "Button_Graphic_0", "Image")->SetIsCategory(true);
    AddRow<TPropGridTextRow>(frame, nullptr, "Button_Text_0", "Text")->SetIsCategory(true);
    AddRow<TPropGridTextRow>(frame, nullptr, "Animation_Properties_0", "Animation")->SetIsCategory(true);
    std::unique_ptr<TDesign> d = LoadDesignFromBytes(SaveDesignToBytes(design));
    const TPropGridModel &g = *d->Grid(1);
    const TPropGridTextRow *image = g.RowByName("Button_Graphic_0");
    // Repairs depend on the kind: an image gains an image map row and a translucency row, a text
    // gains one row, and the animation group gains nothing.
    ASSERT_EQ(image->ChildCount(), 2);
    EXPECT_EQ(image->Child(0)->Name(), "Button_Graphic_0_Image_Map_URL");
    EXPECT_EQ(image->Child(0)->Caption(), "Image Map URL");
    auto *translucent = dynamic_cast<const TPropGridTextSpinRow *>(image->Child(1));
    ASSERT_NE(translucent, nullptr);
    EXPECT_EQ(translucent->TextString(), "255");
    EXPECT_EQ(translucent->MaxValue(), 255);
    EXPECT_EQ(translucent->Increment(), 10);
    EXPECT_EQ(g.RowByName("Button_Text_0")->ChildCount(), 1);
    EXPECT_EQ(g.RowByName("Animation_Properties_0")->ChildCount(), 0);
}

TEST(ProjectFile, DamagedFilesAreRefused)
{
    const QByteArray good = SaveDesignToBytes(*SampleDesign());
    ASSERT_NO_THROW(LoadDesignFromBytes(good));
    // Every cut of a good file must be refused: each length through the first 2000 bytes, then
    // every 97th to keep the run short.
    for (qsizetype cut = 0; cut < good.size(); cut += (cut < 2000 ? 1 : 97))
        EXPECT_THROW(LoadDesignFromBytes(good.left(cut)), EProjectError) << cut;

    auto patched = [&](qsizetype at, const QByteArray &with) {
        return QByteArray(good).replace(at, with.size(), with);
    };
    const qsizetype firstRow = 8; // page count, row count of page 0
    // The first row's level is at byte 8, its signature at 12, its class-name length at 16 and its
    // class name from 17. The cases cover negative, huge or too-small counts, a wrong signature, a
    // level too deep, an unknown class, a trailing byte, and a project with no frame.
    const QByteArray cases[] = {
        patched(0, Int32(-1)),
        patched(0, Int32(0x7fffffff)),
        patched(0, Int32(1)) /* then bytes after the last page */,
        patched(4, Int32(-3)),
        patched(4, Int32(0x10000000)),
        patched(firstRow, Int32(-1)),
        patched(firstRow + 4, "TPF9"),
        patched(firstRow, Int32(33)), // deeper than any row the editor makes
        patched(firstRow + 9, "X"),   // class XPropGridTextPickRow
        good + "x",
        Int32(1) + Int32(0), // no frame
    };
    for (const QByteArray &bad : cases)
        EXPECT_THROW(LoadDesignFromBytes(bad), EProjectError);

    // Two rows of one name.
    const QByteArray twice = ProjectWithBase([](TPropGridModel &g) {
        AddRow<TPropGridTextRow>(g, nullptr, "Btn_Width", "Width");
        AddRow<TPropGridTextRow>(g, nullptr, "Btn_Widtx", "Height");
    });
    ASSERT_NO_THROW(LoadDesignFromBytes(twice));
    EXPECT_THROW(LoadDesignFromBytes(QByteArray(twice).replace("Btn_Widtx", "Btn_Width")), EProjectError);

    // Any byte changed: refused or read, never a crash; what is read is a design we can write again.
    for (qsizetype i = 0; i < good.size(); i += 7) {
        QByteArray flipped = good;
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
        try {
            SaveDesignToBytes(*LoadDesignFromBytes(flipped));
        } catch (const EProjectError &) {
        }
    }
}

TEST(ProjectFile, FailedSaveLeavesTheOldFiles)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("design.ban");
    // The project bytes go to the given name and the preview to the same name with .bmp added.
    SaveProjectFiles(name, "first", "BMfirst");
    ASSERT_TRUE(QFile::exists(name + ".bmp"));
    SaveProjectFiles(name, "second", "BMsecond");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "second");
    f.close();

    // The preview cannot be written (its name is taken by a folder): neither file changes.
    ASSERT_TRUE(QFile::remove(name + ".bmp"));
    // A folder put in place of the removed preview makes the preview write fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir("design.ban.bmp"));
    EXPECT_THROW(SaveProjectFiles(name, "third", "BMthird"), EProjectError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "second");
    f.close();
    // Only the project file is left: the old preview was removed above, and the failed save left
    // no temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"design.ban"}) << "no temporary file left";
    // A folder that does not exist refuses the save whoever we are.
    EXPECT_THROW(SaveProjectFiles(dir.filePath("missing/design.ban"), "x", "y"), EProjectError);
}

// A save on a full disk: in a child of its own with a private view of the mounts, a tmpfs of
// 64 KB is put over a folder of the build tree and the preview no longer fits on it. Making one
// needs the right to mount; without it the case is skipped (the writer's own test covers the
// message with a file that runs out of room).
TEST(ProjectFile, ASaveOnAFullDiskSaysSoAndLeavesTheOldFiles)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/full_disk");
    QDir().mkpath(folder);
    // The child reports through this pipe as text, and through its exit code: 0 for the expected
    // error, 1 if the save succeeded, 77 if no tmpfs could be mounted.
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit, so its inherited copy of the test framework never runs
    // teardown or reports on its own.
    if (child == 0) {
        close(channel[0]);
        const auto report = [&](const QString &text, int code) {
            const QByteArray bytes = text.toUtf8();
            (void)!write(channel[1], bytes.constData(), size_t(bytes.size()));
            _exit(code);
        };
        const QByteArray where = QFile::encodeName(folder);
        // A new mount namespace, with every mount made private, keeps the tmpfs out of the
        // parent's view of the mounts; the tmpfs goes away when the child exits.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0)
            report(QStringLiteral("cannot mount a tmpfs here"), 77);
        const QString name = folder + QStringLiteral("/design.ban");
        // The first save fits in 64 KB; the 200 KB preview of the second cannot.
        SaveProjectFiles(name, "first", "BMfirst");
        try {
            SaveProjectFiles(name, "second", QByteArray(200 * 1024, 'B'));
        } catch (const EProjectError &e) {
            QFile project(name), preview(name + ".bmp");
            const bool kept = project.open(QIODevice::ReadOnly) && project.readAll() == "first" &&
                              preview.open(QIODevice::ReadOnly) && preview.readAll() == "BMfirst" &&
                              QDir(folder).entryList(QDir::Files).size() == 2;
            report(QString::fromUtf8(e.what()) + (kept ? QString() : QStringLiteral(" (old files changed)")),
                   0);
        }
        // Reached only if the second save did not throw.
        report(QStringLiteral("saved"), 1);
    }
    // The parent must close its own write end, or read would never see end of file after the child
    // exits.
    close(channel[1]);
    QByteArray said;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << said.constData();
    EXPECT_EQ(QString::fromUtf8(said),
              QStringLiteral("Cannot save %1/design.ban.bmp: the disk is full").arg(folder));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProjectFile, Names)
{
    // A trailing .bmp is removed whatever its case, but only at the end of the name. For saving,
    // any extension of the file name is replaced by .ban, while a dot in a folder name is left
    // alone.
    EXPECT_EQ(ProjectCaption("/home/a/My Banner.ban"), "Tessarine: My Banner.ban");
    EXPECT_EQ(ProjectNameFromOpenedFile("/a/x.ban.BMP"), "/a/x.ban");
    EXPECT_EQ(ProjectNameFromOpenedFile("/a/x.bmp.ban"), "/a/x.bmp.ban");
    EXPECT_EQ(ProjectNameForSave("/a/name"), "/a/name.ban");
    EXPECT_EQ(ProjectNameForSave("/a/name.txt"), "/a/name.ban");
    EXPECT_EQ(ProjectNameForSave("/a.b/name"), "/a.b/name.ban");
    EXPECT_EQ(ProjectNameForSave("/a/name.ban"), "/a/name.ban");
}

} // namespace

namespace {

std::string LoadError(const QString &fileName)
{
    // Turns a load into text, the error message or loaded on success, so tests can compare
    // messages directly.
    try {
        LoadDesignFromFile(fileName);
    } catch (const EProjectError &e) {
        return e.what();
    }
    return "loaded";
}

} // namespace

TEST(ProjectFile, OnlyRegularFilesOfASensibleSizeAreRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.ban"), folder = dir.filePath("folder.ban");
    // A named pipe, a folder and /dev/zero must each be refused as not a file, before any read
    // that could block or never end.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString &name : {fifo, folder, QStringLiteral("/dev/zero")})
        EXPECT_EQ(LoadError(name), (QDir::toNativeSeparators(name) + " is not a file").toStdString());

    // Files of holes cost nothing: one past the limit is refused unread, one within it by its count.
    const QString huge = dir.filePath("huge.ban"), holes = dir.filePath("holes.ban");
    // resize leaves holes, so neither file costs disk space; 1 << 29 bytes is 512 MiB.
    for (const auto &[name, size] : {std::pair{huge, MaxProjectFileSize + 1}, std::pair{holes, qint64(1) << 29}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size));
    }
    EXPECT_NE(LoadError(huge).find("too large to be a project"), std::string::npos);
    EXPECT_EQ(LoadError(holes),
              (QDir::toNativeSeparators(holes) + "\n\nThe project file is damaged: it holds no frame").toStdString());
}
