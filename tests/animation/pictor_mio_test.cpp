// The multi-image view and its loader: GIF frames composed as a viewer shows them (checked against
// ImageMagick's -coalesce), video frames (checked against ffmpeg's decoding), and what stays when a
// file breaks off.

#include "animation/avi_reader.h"
#include "animation/pictor_mio.h"
#include "animation/pictor_mview.h"
#include "gif_test_util.h"
#include "image/px_bitmap.h"
#include "imageio/io_codec.h"
#include "imageio/io_stream.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Inputs live under the source tree's tests/animation/avi directory, where each AVI sits beside
// its reference .bgr dump.
QString Fixture(const char *name)
{
    return QStringLiteral(QUILLORA_SOURCE_DIR "/tests/animation/avi/") + QLatin1String(name);
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, which callers assert against.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// View is declared before IO, so IO binds to the MIO of an already built view. The constructor
// runs InitializeImageIO before loading, and the frames land in View.
struct Loaded
{
    TPictorMView View;
    TPictorMIO &IO = View.MIO();
    explicit Loaded(const QString &path)
    {
        InitializeImageIO();
        IO.LoadFramesFromFile(path);
    }
};

// The convert and gifsicle commands beside the files they make: partial frames, each of the
// disposals, a first frame with transparent pixels on a screen larger than itself.
QString ConvertGif()
{
    const QString path = AnimationSamples() + QStringLiteral("split-convert.gif");
    // Other tests, such as the cut-file test, rely on the file existing once this function has
    // run.
    static bool made = false; // once per run: the tool is slow to start
    if (made)
        return path;
    made = true;
    int exit = -1;
    // One full first frame and four partial frames at offsets, with background, none, previous and
    // none disposals and 20 hundredths each.
    RunTool("/usr/bin/convert",
            {"-delay", "20", "-size", "40x30", "xc:#3060A0", "-dispose", "Background", "-page", "+5+4", "-size",
             "12x10", "xc:red", "-dispose", "None", "-page", "+20+10", "-size", "10x10", "xc:lime", "-dispose",
             "Previous", "-page", "+8+12", "-size", "16x8", "xc:blue", "-dispose", "None", "-page", "+2+2",
             "-size", "6x6", "xc:yellow", "-loop", "0", path},
            &exit);
    EXPECT_EQ(exit, 0);
    return path;
}

QString GifsicleGif()
{
    const QString dir = AnimationSamples();
    int exit = -1;
    // Each input is an opaque rectangle with a transparent block copied in, so the frames carry
    // transparent pixels.
    RunTool("/usr/bin/convert", {"-size", "20x20", "xc:orange", "-alpha", "set", "(", "-size", "8x8", "xc:none", ")", "-geometry",
                                 "+6+6", "-compose", "copy", "-composite", dir + "split-f0.gif"},
            &exit);
    EXPECT_EQ(exit, 0);
    RunTool("/usr/bin/convert", {"-size", "12x12", "xc:purple", "-alpha", "set", "(", "-size", "6x12", "xc:none", ")", "-geometry",
                                 "+0+0", "-compose", "copy", "-composite", dir + "split-f1.gif"},
            &exit);
    EXPECT_EQ(exit, 0);
    RunTool("/usr/bin/convert", {"-size", "9x7", "xc:teal", dir + "split-f2.gif"}, &exit);
    EXPECT_EQ(exit, 0);
    const QString path = dir + QStringLiteral("split-gifsicle.gif");
    // The first frame, 20x20, is placed at 3,2 on a 30x25 screen. The second frame gets delay 0,
    // which the loader turns into the previous frame's 50 ms.
    RunTool("/usr/bin/gifsicle",
            {"--logical-screen", "30x25", "--disposal", "previous", "--delay", "5", "--position", "3,2",
             dir + "split-f0.gif", "--disposal", "background", "--delay", "0", "--position", "10,10",
             dir + "split-f1.gif", "--disposal", "asis", "--position", "14,12", dir + "split-f2.gif", "--position",
             "0,0", dir + "split-f1.gif", "-o", path},
            &exit);
    EXPECT_EQ(exit, 0);
    return path;
}

// Every image equals ImageMagick's coalesced frame where that is opaque and shows the view's
// background colour where it is transparent.
void ExpectCoalesced(const QString &path, TPictorMView &view, int frames)
{
    const QByteArray rgba = CoalescedFrames(path);
    ASSERT_EQ(view.ImageCount(), frames);
    for (int i = 0; i < frames; ++i) {
        TPxBitmap &image = view.Image(i);
        const int w = image.Width(), h = image.Height();
        // Every composed image is the size of the logical screen, so the dump holds frames × w × h
        // × 4 bytes.
        ASSERT_EQ(rgba.size(), qsizetype(w) * h * 4 * frames);
        const TColor bg = view.ImageBackground(i);
        // The background colour is split into the record's fields from bits 16, 8 and 0, the same
        // order in which ImageMagick's bytes 2, 1 and 0 fill the record below.
        const TRgbRecord bgRecord{uint8_t((bg >> 16) & 0xFF), uint8_t((bg >> 8) & 0xFF), uint8_t(bg & 0xFF)};
        int mismatches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto *p = reinterpret_cast<const uint8_t *>(rgba.constData()) +
                                (qsizetype(i) * w * h + qsizetype(y) * w + x) * 4;
                const TRgbRecord got = image.GetRgbPixel(x, y);
                // Only fully opaque pixels are compared with ImageMagick; any alpha below 255 must
                // show the background.
                const TRgbRecord want = p[3] == 255 ? TRgbRecord{p[2], p[1], p[0]} : bgRecord;
                // At most three mismatches are reported per frame, while the count still catches
                // the rest.
                if (!(got == want) && ++mismatches < 4)
                    ADD_FAILURE() << "frame " << i << " at " << x << "," << y;
            }
        EXPECT_EQ(mismatches, 0) << "frame " << i;
    }
}

} // namespace

TEST(PictorMIOGif, FramesAreComposedAsImageMagickCoalescesThem)
{
    const QString convertGif = ConvertGif();
    Loaded a(convertGif);
    EXPECT_FALSE(a.IO.Aborting());
    ExpectCoalesced(convertGif, a.View, 5);
    // A delay of 20 hundredths is stored as 200 ms.
    EXPECT_EQ(a.View.ImageDelayTime(0), 200);
    EXPECT_EQ(a.IO.ParamsCount(), 5);
    // Frame 3 was made with Previous disposal, and its record holds 3.
    EXPECT_EQ(a.IO.Params(3)->GIFAction, 3);
    EXPECT_EQ(a.IO.Params(4)->FileType, 2);

    const QString gifsicleGif = GifsicleGif();
    Loaded b(gifsicleGif);
    EXPECT_FALSE(b.IO.Aborting());
    ExpectCoalesced(gifsicleGif, b.View, 4);
    // A frame without a delay keeps the one before it.
    EXPECT_EQ(b.View.ImageDelayTime(0), 50);
    EXPECT_EQ(b.View.ImageDelayTime(1), 50);
}

TEST(PictorMIOGif, OneFrameIsStoredAsDecodedWithTheFirstDelay)
{
    const QString path = AnimationSamples() + QStringLiteral("split-one.gif");
    int exit = -1;
    RunTool("/usr/bin/convert", {"-size", "7x5", "xc:red", path}, &exit);
    ASSERT_EQ(exit, 0);
    Loaded one(path);
    ASSERT_EQ(one.View.ImageCount(), 1);
    EXPECT_EQ(one.View.Image(0).Width(), 7);
    // convert was given no delay, yet the single frame still gets 10.
    EXPECT_EQ(one.View.ImageDelayTime(0), 10);
    // Red reads as {0, 0, 255}, the same field order that ExpectCoalesced builds from bytes 2, 1
    // and 0.
    EXPECT_TRUE((one.View.Image(0).GetRgbPixel(6, 4) == TRgbRecord{0, 0, 255}));
}

TEST(PictorMIOGif, ACutFileKeepsTheFramesBeforeTheCut)
{
    const QByteArray whole = ReadAll(ConvertGif());
    ASSERT_FALSE(whole.isEmpty());
    QTemporaryDir dir;
    // Cut inside the fourth image descriptor: three frames are whole, and come in as they are.
    int descriptors = 0;
    qsizetype cut = -1;
    // A 0 byte followed by ',' is taken as a block end plus the next image separator; starting at
    // 1 keeps i - 1 in range. Cutting 5 bytes in keeps the separator, left and top, but drops the
    // width, height and flags.
    for (qsizetype i = 1; i + 1 < whole.size(); ++i)
        if (whole[i] == ',' && whole[i - 1] == 0 && ++descriptors == 4) {
            cut = i + 5;
            break;
        }
    ASSERT_GT(cut, 0);
    const QString path = dir.filePath("cut.gif");
    WriteFile(path, whole.left(cut));
    Loaded loaded(path);
    Loaded full(AnimationSamples() + QStringLiteral("split-convert.gif"));
    ASSERT_EQ(loaded.View.ImageCount(), 3);
    EXPECT_EQ(loaded.IO.ParamsCount(), 3);
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 30; ++y)
            ASSERT_EQ(std::memcmp(loaded.View.Image(i).ScanLine(y), full.View.Image(i).ScanLine(y), 40 * 3), 0);

    // Not a GIF at all, no name, no file: nothing comes in, and each says so.
    WriteFile(dir.filePath("text.gif"), "hello");
    // A text file, a blank name, a missing file and a directory.
    for (const QString &name : {dir.filePath("text.gif"), QStringLiteral("  "), dir.filePath("none.gif"), dir.path()}) {
        Loaded none(name);
        EXPECT_TRUE(none.IO.Aborting()) << name.toStdString();
        EXPECT_FALSE(none.IO.ErrorText().isEmpty());
        EXPECT_EQ(none.View.ImageCount(), 0);
    }
}

TEST(PictorMIOGif, FramesGoInAtTheSelectedImageAndRecordsFollowTheView)
{
    TPictorMView view;
    TPictorMIO io;
    io.SetAttachedMView(&view);
    // Two images whose records have widths 11 and 22 mark where the loaded frames land.
    view.InsertImage(0);
    view.InsertImage(1);
    io.Params(0)->Width = 11;
    io.Params(1)->Width = 22;
    // Frames go in at the selected image, so the new frames land between the two existing ones.
    view.SetSelectedImage(1);
    int progressCalls = 0;
    io.OnProgress = [&](int) {
        // Stopping after the second frame keeps the two made.
        if (++progressCalls == 2)
            io.SetAborting(true);
    };
    InitializeImageIO();
    io.LoadFramesFromFile(ConvertGif());
    // Two new frames plus two existing ones. The new frames take records 1 and 2 with GIF indexes
    // 0 and 1, and the width-22 record moves to 3.
    ASSERT_EQ(view.ImageCount(), 4);
    ASSERT_EQ(io.ParamsCount(), 4);
    EXPECT_EQ(io.Params(0)->Width, 11);
    EXPECT_EQ(io.Params(1)->GIFImageIndex, 0);
    EXPECT_EQ(io.Params(2)->GIFImageIndex, 1);
    EXPECT_EQ(io.Params(3)->Width, 22);
    // A loaded frame is as large as the 40x30 screen.
    EXPECT_EQ(view.Image(1).Width(), 40);

    view.DeleteImage(0);
    // Deleting image 0 drops its record. The former record 1, GIF index 0, moves to 0, and index 3
    // is now out of range and gives null.
    EXPECT_EQ(io.ParamsCount(), 3);
    EXPECT_EQ(io.Params(0)->GIFImageIndex, 0);
    EXPECT_EQ(io.Params(3), nullptr);
    // An image inserted takes a copy of the record before it.
    view.InsertImage(1);
    EXPECT_EQ(io.Params(1)->GIFImageIndex, 0);
    view.Clear();
    EXPECT_EQ(io.ParamsCount(), 0);
    {
        TPictorMView gone;
        io.SetAttachedMView(&gone);
    }
    // Destroying the attached view leaves the IO with no view.
    EXPECT_EQ(io.AttachedMView(), nullptr);
}

// ---- Video ---------------------------------------------------------------------------------------

namespace {

// Every frame against ffmpeg's decoding, each channel (its bits in mask) within tolerance.
void ExpectLikeFfmpeg(const char *name, int tolerance, int delay, uint8_t mask = 0xFF)
{
    // Each X.avi has a reference X.bgr holding ffmpeg's decoding of three 32x24 frames as rows of
    // 3-byte pixels.
    Loaded loaded(Fixture((std::string(name) + ".avi").c_str()));
    ASSERT_FALSE(loaded.IO.Aborting()) << name << ": " << loaded.IO.ErrorText().toStdString();
    const QByteArray reference = ReadAll(Fixture((std::string(name) + ".bgr").c_str()));
    const int w = 32, h = 24;
    ASSERT_EQ(loaded.View.ImageCount(), 3) << name;
    ASSERT_EQ(reference.size(), 3 * w * h * 3);
    int worst = 0;
    for (int i = 0; i < 3; ++i) {
        TPxBitmap &image = loaded.View.Image(i);
        ASSERT_EQ(image.Width(), w);
        ASSERT_EQ(image.Height(), h);
        EXPECT_EQ(loaded.View.ImageDelayTime(i), delay) << name;
        for (int y = 0; y < h; ++y) {
            const uint8_t *row = image.ScanLine(y);
            // Row y of frame i starts at (i * 24 + y) * 32 * 3 bytes into the reference.
            const auto *want = reinterpret_cast<const uint8_t *>(reference.constData()) + (i * h + y) * w * 3;
            for (int x = 0; x < w * 3; ++x)
                worst = std::max(worst, std::abs(int(row[x] & mask) - int(want[x] & mask)));
        }
    }
    EXPECT_LE(worst, tolerance) << name;
}

QByteArray ReplaceAt(QByteArray bytes, qsizetype at, const QByteArray &with)
{
    // Overwrites with.size() bytes in place, so the length and every later offset stay the same.
    bytes.replace(at, with.size(), with);
    return bytes;
}

// Byte offset of the stream header's fields: after "strh" and its size.
qsizetype StrhData(const QByteArray &avi)
{
    // If "strh" is missing this gives 7, which the damaged-file test rejects with its
    // greater-than-8 check.
    return avi.indexOf("strh") + 8;
}

} // namespace

TEST(PictorMIOVideo, FramesEqualFfmpegsDecoding)
{
    // The uncompressed formats must match exactly, while MJPEG is allowed a difference of up to 3.
    ExpectLikeFfmpeg("bgr24", 0, 40);
    ExpectLikeFfmpeg("pal8", 0, 100);
    // ffmpeg repeats the top bits of a 5-bit channel in the low three.
    ExpectLikeFfmpeg("rgb555", 0, 100, 0xF8);
    ExpectLikeFfmpeg("mjpeg", 3, 100);

    Loaded pal8(Fixture("pal8.avi"));
    EXPECT_EQ(pal8.IO.Params(0)->BitsPerSample, 8);
    EXPECT_EQ(pal8.IO.Params(0)->SamplesPerPixel, 1);
    EXPECT_EQ(pal8.IO.Params(2)->FileType, 15);
}

TEST(PictorMIOVideo, MotionJpegFramesWithoutHuffmanTablesGetTheStandardOnes)
{
    QByteArray avi = ReadAll(Fixture("mjpeg.avi"));
    ASSERT_FALSE(avi.isEmpty());
    // Each DHT segment is overwritten by a comment segment of the same length.
    int segments = 0;
    // 0xFF 0xC4 starts a DHT segment, and turning the second byte into 0xFE makes it a comment
    // segment of unchanged length whose contents decoders skip.
    for (qsizetype i = avi.indexOf("\xFF\xC4"); i >= 0; i = avi.indexOf("\xFF\xC4", i + 2)) {
        avi[i + 1] = char(0xFE);
        ++segments;
    }
    ASSERT_GE(segments, 3);
    QTemporaryDir dir;
    WriteFile(dir.filePath("nodht.avi"), avi);
    Loaded without(dir.filePath("nodht.avi"));
    Loaded with(Fixture("mjpeg.avi"));
    ASSERT_FALSE(without.IO.Aborting()) << without.IO.ErrorText().toStdString();
    ASSERT_EQ(without.View.ImageCount(), 3);
    // With the tables gone, every frame must decode byte for byte like the original file.
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 24; ++y)
            ASSERT_EQ(std::memcmp(without.View.Image(i).ScanLine(y), with.View.Image(i).ScanLine(y), 32 * 3), 0);
}

TEST(PictorMIOVideo, DamagedFilesGiveWhatIsThereAndSayWhy)
{
    QTemporaryDir dir;
    const QByteArray avi = ReadAll(Fixture("bgr24.avi"));
    const qsizetype strh = StrhData(avi);
    ASSERT_GT(strh, 8);
    // This finds the second "00dc" chunk after "movi", so the cut below falls 100 bytes into that
    // chunk.
    const qsizetype frame2 = avi.indexOf("00dc", avi.indexOf("00dc", avi.indexOf("movi")) + 4);
    ASSERT_GT(frame2, 0);
    // Returns the four bytes PutLE32 writes for v, used as a replacement field.
    const auto le32 = [](uint32_t v) {
        uint8_t b[4];
        PutLE32(b, v);
        return QByteArray(reinterpret_cast<const char *>(b), 4);
    };
    // In strf's bitmap header, width is at +4, height at +8 and the compression code at +16. In
    // strh, scale is at +20, rate at +24 and length at +32.
    const qsizetype strf = avi.indexOf("strf") + 8;
    struct Case
    {
        const char *Name;
        QByteArray Bytes;
        int Frames;
        bool Aborting;
        int Delay;
        const char *Reason;
    };
    // Each case gives a name, the file bytes, the expected image count, whether the load aborts,
    // the first delay in ms, and text the error must contain; an empty text always matches.
    const std::vector<Case> cases = {
        // Cut inside the second frame: the first comes in.
        {"cut", avi.left(frame2 + 100), 1, true, 40, "frame 2"},
        // Rate 0 and scale 0: 100 ms.
        {"rate0", ReplaceAt(avi, strh + 24, le32(0)), 3, false, 100, ""},
        {"scale0", ReplaceAt(avi, strh + 20, le32(0)), 3, false, 100, ""},
        // A length that claims more frames than there are: the frames present.
        {"length", ReplaceAt(avi, strh + 32, le32(1000000)), 3, false, 40, ""},
        {"codec", ReplaceAt(avi, strf + 16, "XVID"), 0, true, 0, "XVID"},
        {"huge", ReplaceAt(ReplaceAt(avi, strf + 4, le32(65536)), strf + 8, le32(65536)), 0, true, 0, "large"},
        {"zero", ReplaceAt(avi, strf + 4, le32(0)), 0, true, 0, "size"},
        {"novideo", ReplaceAt(avi, strh, "auds"), 0, true, 0, "no video"},
        {"notriff", avi.mid(4), 0, true, 0, "not an AVI"},
        {"empty", QByteArray(), 0, true, 0, "not an AVI"},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.Name) + ".avi");
        WriteFile(path, c.Bytes);
        Loaded loaded(path);
        EXPECT_EQ(loaded.View.ImageCount(), c.Frames) << c.Name;
        EXPECT_EQ(loaded.IO.Aborting(), c.Aborting) << c.Name;
        EXPECT_TRUE(loaded.IO.ErrorText().contains(QLatin1String(c.Reason), Qt::CaseInsensitive))
            << c.Name << ": " << loaded.IO.ErrorText().toStdString();
        // The delay is checked only when at least one frame came in.
        if (c.Frames > 0) {
            EXPECT_EQ(loaded.View.ImageDelayTime(0), c.Delay) << c.Name;
        }
    }
}
