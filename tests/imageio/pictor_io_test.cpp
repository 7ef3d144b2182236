/*
 * Tests the image load and save dispatcher TPictorIO by swapping small test codecs into the format
 * registry for several file types, so that its handling of paths, extensions, stream headers, GIF
 * frames, resolution and attachments can be seen apart from real decoders. The fixture's SetUp
 * records the registry's codecs for five types and installs the test ones, and TearDown puts each
 * recorded codec back or removes the type, so every fixture test starts from the same registry.
 * Tests drive the dispatcher through files in a temporary directory or through QBuffer streams,
 * then check its Aborting flag, the bitmap it filled and its Params. The last tests use Qt's own
 * image writers and an external converter to reach formats that no test codec covers.
 */
#include "imageio/pictor_io.h"

#include "image/px_bitmap.h"
#include "image/px_mask.h"
#include "imageio/format_registry.h"
#include "imageio/io_codec.h"
#include "imageio/io_stream.h"
#include "platform/bitmap.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <optional>
#include <stdexcept>

// The dispatcher is checked with stand-in codecs in a made-up format, so that what it does around a
// codec (file handling, stream headers, frames, resolution, attachments) is seen apart from any real
// reader or writer. "QXIM": the signature, width, height (Int32 each), then rows of blue-green-red.
// A width of 0x0BAD makes the reader throw; a width of 0x0DEAD makes the writer give up half-way.

namespace {

// Writes the 12-byte header and then every row at 3 bytes per pixel, after switching the bitmap to
// px24RGB so each ScanLine row is exactly Width() * 3 bytes. The local aborting flag is passed to
// each SafeStreamWrite and only checked after the loop, where it becomes a call to Abort.
void WriteQxim(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &, TIOProgressRecord &progress,
               const TPxMask *)
{
    bool aborting = false;
    uint8_t header[12] = {'Q', 'X', 'I', 'M'};
    PutLE32(header + 4, uint32_t(bitmap.Width()));
    PutLE32(header + 8, uint32_t(bitmap.Height()));
    SafeStreamWrite(stream, aborting, header, 12);
    bitmap.SetPixelFormat(TPxPixelFormat::px24RGB);
    for (int y = 0; y < bitmap.Height(); ++y) {
        // Row 1 is the second row, so one full row has already reached the stream when the abort
        // happens; the failed-save test checks that this partial output does not replace an
        // existing file.
        if (bitmap.Width() == 0xDEAD && y == 1) {
            progress.Abort();
            return;
        }
        SafeStreamWrite(stream, aborting, bitmap.ScanLine(y), int64_t(bitmap.Width()) * 3);
    }
    if (aborting)
        progress.Abort();
    progress.Report(100);
}

// Checks the signature, then refuses any size whose pixel data would not fit in the bytes the
// context reports, all before the bitmap is touched, so a failed read leaves the caller's image as
// it was. For example a 5 x 5 header needs 75 pixel bytes; with ctx.Size of 12 + 10 the check
// fails and Allocate never runs.
void ReadQxim(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params, TIOProgressRecord &progress,
              TIOReadContext &ctx)
{
    uint8_t header[12];
    // ctx.Size is tested first, so a stream shorter than the header aborts without any read.
    if (ctx.Size < 12 || !ReadExactly(stream, header, 12) || std::memcmp(header, "QXIM", 4) != 0) {
        progress.Abort();
        return;
    }
    const int w = int(GetLE32(header + 4)), h = int(GetLE32(header + 8));
    if (w == 0x0BAD)
        throw std::runtime_error("reader failure");
    // The product is formed in 64 bits so a large width and height cannot overflow int before the
    // comparison.
    if (w <= 0 || h <= 0 || int64_t(w) * h * 3 > ctx.Size - 12) {
        progress.Abort();
        return;
    }
    params.Width = w;
    params.Height = h;
    // Parameter-only reads stop once the size is known and before any pixel memory is allocated.
    if (ctx.ParamsOnly)
        return;
    bitmap.Allocate(w, h, TPxPixelFormat::px24RGB);
    for (int y = 0; y < h; ++y)
        if (!ReadExactly(stream, bitmap.ScanLine(y), int64_t(w) * 3)) {
            progress.Abort();
            return;
        }
}

// Frames: "QXGF", frame count, screen width and height, then per frame x, y, width, height,
// disposal (Int32 each) and rows of blue-green-red where magenta is transparent.
QByteArray GifLike(int screenW, int screenH,
                   const std::vector<std::tuple<int, int, int, int, int, uint32_t>> &frames)
{
    // Each Int32 is appended little-endian through put, matching the reader's GetLE32 offsets: the
    // count at 4, the screen size at 8 and 12, and each frame's five fields in the 20 bytes before
    // its pixels.
    QByteArray out("QXGF");
    const auto put = [&](int v) {
        uint8_t b[4];
        PutLE32(b, uint32_t(v));
        out.append(reinterpret_cast<const char *>(b), 4);
    };
    put(int(frames.size()));
    put(screenW);
    put(screenH);
    for (const auto &[x, y, w, h, disposal, color] : frames) {
        put(x);
        put(y);
        put(w);
        put(h);
        put(disposal);
        // The w * h pixels go in row order; i % w is the column, so column 0 of every row gets the
        // magenta key.
        for (int i = 0; i < w * h; ++i) {
            // The left column of every frame is transparent.
            const uint32_t c = (i % w == 0) ? 0xFF00FFu : color;
            // Bytes go out blue, green, red, so 0xFF0000 is stored as 00 00 FF and reads back as
            // TRgbRecord{0, 0, 255}.
            out.append(char(c & 0xFF));
            out.append(char((c >> 8) & 0xFF));
            out.append(char(c >> 16));
        }
    }
    return out;
}

// Reads the whole stream, reports the frame count in ctx.ImageCount and the screen size and a
// background of TRgbRecord{0, 0, 200} in params, then walks the frames, skipping w * h * 3 pixel
// bytes for each until it reaches the one named by params.GIFImageIndex. Only that frame is
// decoded, with its position and disposal, into a bitmap of the frame's own size plus an 8-bit
// mask that is 0 on magenta and 255 elsewhere, so the full-screen results the GIF test checks are
// built outside this reader. An index outside 0 to count - 1 ends in Abort.
void ReadGifLike(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params, TIOProgressRecord &progress,
                 TIOReadContext &ctx)
{
    const QByteArray all = stream.readAll();
    const auto get = [&](qsizetype at) {
        return int(GetLE32(reinterpret_cast<const uint8_t *>(all.constData()) + at));
    };
    if (!all.startsWith("QXGF")) {
        progress.Abort();
        return;
    }
    const int n = get(4);
    ctx.ImageCount = n;
    params.GIFWinWidth = get(8);
    params.GIFWinHeight = get(12);
    params.GIFBackground = TRgbRecord{0, 0, 200};
    qsizetype p = 16;
    for (int i = 0; i < n; ++i) {
        const int x = get(p), y = get(p + 4), w = get(p + 8), h = get(p + 12), disposal = get(p + 16);
        p += 20;
        if (i == params.GIFImageIndex) {
            params.GIFXPos = x;
            params.GIFYPos = y;
            params.GIFAction = uint8_t(disposal);
            bitmap.Allocate(w, h, TPxPixelFormat::px24RGB);
            ctx.Mask = std::make_unique<TPxMask>();
            ctx.Mask->AllocBits(w, h, 8);
            for (int row = 0; row < h; ++row) {
                // p still points at the first pixel byte of this frame, and row r starts r * w * 3
                // bytes further on.
                std::memcpy(bitmap.ScanLine(row), all.constData() + p + qsizetype(row) * w * 3,
                            size_t(w) * 3);
                for (int col = 0; col < w; ++col) {
                    const uint8_t *px = bitmap.ScanLine(row) + col * 3;
                    // The key test reads the copied bytes, and FF 00 FF matches the magenta
                    // GifLike stored whatever the byte order.
                    const bool key = px[0] == 0xFF && px[1] == 0 && px[2] == 0xFF;
                    ctx.Mask->ScanLine(row)[col] = key ? 0 : 255;
                }
            }
            return;
        }
        p += qsizetype(w) * h * 3;
    }
    progress.Abort();
}

// Reads pixel (x, y) of a 24-bit bitmap as its three bytes in memory order, blue first, the order
// every TRgbRecord literal in these tests uses.
TRgbRecord Pixel(TPxBitmap &bitmap, int x, int y)
{
    const uint8_t *p = bitmap.ScanLine(y) + x * 3;
    return TRgbRecord{p[0], p[1], p[2]};
}

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file yields an empty array, which then fails any startsWith or
    // equality check.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts the stand-in codecs in for the test and the real ones back afterwards.
class PictorIOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each type's current codec is copied, or nullopt recorded when there is none, before
        // anything is replaced; GIF is among them because it is replaced too.
        for (int type :
             {TIOFileType::GIF, TIOFileType::JPEG, TIOFileType::PCX, TIOFileType::BMP, TIOFileType::PNG}) {
            const TIOCodec *codec = FindCodec(type);
            FSaved.emplace_back(type, codec ? std::optional<TIOCodec>(*codec) : std::nullopt);
        }
        // Four types share the QXIM codecs, so a picture saved as .bmp or .png reads back under
        // that type, and JPEG and PCX streams carry the same payload.
        for (int type : {TIOFileType::JPEG, TIOFileType::PCX, TIOFileType::BMP, TIOFileType::PNG})
            InstallCodec(TIOCodec{type, &ReadQxim, &WriteQxim});
        // GIF gets a reader and no writer, which makes it a format that can be loaded but not
        // saved.
        InstallCodec(TIOCodec{TIOFileType::GIF, &ReadGifLike, nullptr});
        ASSERT_TRUE(FDir.isValid());
    }
    void TearDown() override
    {
        // Types that had no codec before the test are uninstalled rather than left holding a test
        // codec.
        for (const auto &[type, codec] : FSaved) {
            if (codec)
                InstallCodec(*codec);
            else
                UninstallCodec(type);
        }
    }
    QString Path(const char *name) const { return FDir.filePath(QString::fromLatin1(name)); }
    // The picture below saved under that name by the stand-in writer of its extension.
    void WritePicture(const char *name)
    {
        TPictorIO writer;
        Picture(*writer.PxBitmap());
        // The extension picks the codec, so names ending in .bmp and .png both produce QXIM bytes
        // here.
        writer.SaveToFile(Path(name));
        ASSERT_FALSE(writer.Aborting());
    }

    // A 3 x 2 image with distinct pixels.
    static void Picture(TPxBitmap &bitmap)
    {
        // Pixel (x, y) is {10x, 100 + y, 200} in memory order, so (2, 1) is {20, 101, 200}, the
        // value the load and attachment tests check.
        bitmap.Allocate(3, 2, TPxPixelFormat::px24RGB);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                uint8_t *p = bitmap.ScanLine(y) + x * 3;
                p[0] = uint8_t(10 * x);
                p[1] = uint8_t(100 + y);
                p[2] = 200;
            }
    }

    QTemporaryDir FDir;
    // Pairs of file type and the codec it had at SetUp, walked by TearDown.
    std::vector<std::pair<int, std::optional<TIOCodec>>> FSaved;
};

} // namespace

TEST_F(PictorIOTest, SavesByExtensionIgnoringCase)
{
    TPictorIO io;
    Picture(*io.PxBitmap());
    int finished = 0;
    // Counts OnFinishWork calls, so the check below proves one save reports its end exactly once.
    io.OnFinishWork = [&](TPictorIO *) { ++finished; };
    // The upper-case extension still selects the JPEG codec, so the file starts with the QXIM
    // signature.
    io.SaveToFile(Path("a.JPG"));
    EXPECT_FALSE(io.Aborting());
    EXPECT_TRUE(FileBytes(Path("a.JPG")).startsWith("QXIM"));
    EXPECT_EQ(finished, 1);

    // No extension, an unknown one, a format only read, one without a writer: nothing is written.
    for (const char *name : {"noext", "a.xyz", "a.tif", "a.cur", "a.wmf", "a.emf", "a.pdf", "dir.d/noext"}) {
        // Otherwise Aborting would still be set from the previous name, so it is cleared to see
        // that this name sets it again.
        io.SetAborting(false);
        io.SaveToFile(Path(name));
        EXPECT_TRUE(io.Aborting()) << name;
        EXPECT_FALSE(QFile::exists(Path(name))) << name;
    }
}

TEST_F(PictorIOTest, FormatsWithoutACodecAbortAndCreateNoFile)
{
    // Removing PNG after SetUp leaves a type known by its extension that has no codec; TearDown
    // reinstalls the saved one.
    UninstallCodec(TIOFileType::PNG);
    TPictorIO io;
    Picture(*io.PxBitmap());
    io.SaveToFile(Path("a.png"));
    EXPECT_TRUE(io.Aborting());
    EXPECT_FALSE(QFile::exists(Path("a.png")));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    io.SaveToStream(buffer, TIOFileType::PNG);
    EXPECT_TRUE(io.Aborting());
    // The stream variant must write nothing either, not even a header.
    EXPECT_EQ(buffer.size(), 0);
}

TEST_F(PictorIOTest, FailedSaveLeavesTheOldFileWhole)
{
    const QString path = Path("keep.bmp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    TPictorIO io;
    // A width of 0xDEAD makes WriteQxim abort after one row, so this save fails after bytes were
    // already written.
    io.PxBitmap()->Allocate(0xDEAD, 2, TPxPixelFormat::px24RGB);
    io.SaveToFile(path);
    EXPECT_TRUE(io.Aborting());
    EXPECT_EQ(FileBytes(path), QByteArray("old contents"));
    // Only the original file remains in the directory, so no partial output is left under another
    // name either.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.bmp")});
}

TEST_F(PictorIOTest, LoadSetsTypeNameAndDefaultResolution)
{
    WritePicture("a.bmp");

    TPictorIO io;
    // Settings from an earlier load are planted first to show that loading replaces them: the
    // resolution falls back to 300 and the comments are cleared.
    io.Params().SetDpiX(1);
    io.Params().GIFComments << "from an earlier file";
    io.LoadFromFile(Path("a.bmp"));
    ASSERT_FALSE(io.Aborting());
    EXPECT_EQ(io.PxBitmap()->Width(), 3);
    EXPECT_EQ(Pixel(*io.PxBitmap(), 2, 1), (TRgbRecord{20, 101, 200}));
    EXPECT_EQ(io.Params().FileType, TIOFileType::BMP);
    EXPECT_EQ(io.Params().FileName, Path("a.bmp"));
    EXPECT_EQ(io.Params().DpiX(), 300);
    EXPECT_EQ(io.Params().DpiY(), 300);
    EXPECT_TRUE(io.Params().GIFComments.isEmpty());

    QFile file(Path("a.bmp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Loading from a stream by type keeps working but clears FileName, as no path is involved.
    io.LoadFromStreamBMP(file);
    EXPECT_FALSE(io.Aborting());
    EXPECT_TRUE(io.Params().FileName.isEmpty());
}

TEST_F(PictorIOTest, DamagedInputLeavesTheImageAndSetsAborting)
{
    TPictorIO io;
    Picture(*io.PxBitmap());
    // The header claims 5 x 5, which needs 75 pixel bytes, but only 10 follow, so ReadQxim aborts
    // before Allocate and the 3 x 2 picture survives.
    QByteArray bytes = QByteArray("QXIM") + QByteArray("\x05\0\0\0\x05\0\0\0", 8) + QByteArray(10, 'x');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    io.LoadFromStreamBMP(buffer);
    EXPECT_TRUE(io.Aborting());
    EXPECT_EQ(io.PxBitmap()->Width(), 3);
    EXPECT_EQ(Pixel(*io.PxBitmap(), 0, 0), (TRgbRecord{0, 100, 200}));

    // A reader that throws ends the same way.
    QByteArray throwing = QByteArray("QXIM") + QByteArray("\xAD\x0B\0\0\x01\0\0\0", 8);
    // The width bytes AD 0B read little-endian as 0x0BAD, the value that makes ReadQxim throw; the
    // exception must not escape LoadFromStreamBMP.
    QBuffer b2(&throwing);
    b2.open(QIODevice::ReadOnly);
    io.LoadFromStreamBMP(b2);
    EXPECT_TRUE(io.Aborting());
    EXPECT_EQ(io.PxBitmap()->Width(), 3);

    // Files of 200 filler bytes under names whose extensions the dispatcher is expected not to
    // load.
    for (const char *name : {"a.unknownext", "a.wmf", "a.jp2"}) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200, 'x'));
    }
    // A missing file, an empty name, a web address and the filler files must each set Aborting and
    // leave the bitmap alone.
    for (const QString &name : {Path("missing.bmp"), QString(), QStringLiteral("http://example.com/a.png"),
                                Path("a.unknownext"), Path("a.wmf"), Path("a.jp2")}) {
        io.SetAborting(false);
        io.LoadFromFile(name);
        EXPECT_TRUE(io.Aborting()) << name.toStdString();
    }
    EXPECT_EQ(io.PxBitmap()->Width(), 3);
}

TEST_F(PictorIOTest, StreamHeadersAroundJpegAndPcx)
{
    TPictorIO io;
    Picture(*io.PxBitmap());
    // With stream headers on, JPEG output gets a 12-byte header in front of the codec's bytes.
    io.SetStreamHeaders(true);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    io.SaveToStreamJpeg(buffer);
    ASSERT_FALSE(io.Aborting());
    const QByteArray data = buffer.data();
    // 12 bytes of stream header, the 12-byte QXIM header and 3 x 2 pixels of 3 bytes each: 42 in
    // all.
    ASSERT_EQ(data.size(), 12 + 12 + 18);
    EXPECT_EQ(data.left(5), QByteArray("JFIF\0", 5));
    // The Int32 at offset 8 is the length of what follows the stream header: 12 + 18 = 30.
    EXPECT_EQ(GetLE32(reinterpret_cast<const uint8_t *>(data.constData()) + 8), 30u);
    EXPECT_EQ(data.mid(12, 4), QByteArray("QXIM"));

    // Read back with something after it: the position ends just past the data. Detection sees the
    // header as JPEG.
    QByteArray withTail = data + "tail";
    QBuffer in(&withTail);
    in.open(QIODevice::ReadOnly);
    TPictorIO reader;
    // LoadFromStream detects the type from the header, and the length lets it stop before the
    // trailing bytes, leaving pos at 42.
    reader.LoadFromStream(in);
    EXPECT_FALSE(reader.Aborting());
    EXPECT_EQ(reader.Params().FileType, TIOFileType::JPEG);
    EXPECT_EQ(in.pos(), data.size());
    // A plain stream reads as well, without the flag.
    QByteArray plain = data.mid(12);
    // plain is the payload without its stream header, which LoadFromStreamJpeg accepts while this
    // reader's flag is still off.
    QBuffer plainIn(&plain);
    plainIn.open(QIODevice::ReadOnly);
    reader.LoadFromStreamJpeg(plainIn);
    EXPECT_FALSE(reader.Aborting());

    // PCX: "PCX2" with a length, the older 4-byte header, or nothing, which fails while the flag is set.
    buffer.buffer().clear();
    // The byte array is emptied and the position reset so the PCX output starts at offset 0 of the
    // same buffer.
    buffer.seek(0);
    io.SaveToStreamPCX(buffer);
    EXPECT_EQ(buffer.data().left(5), QByteArray("PCX2\0", 5));
    reader.SetStreamHeaders(true);
    // Three inputs: the new header with its length, the older four-byte header before a bare
    // payload, and a bare payload that fails because the set flag expects a header.
    for (const auto &[bytes, ok] : std::vector<std::pair<QByteArray, bool>>{
             {buffer.data(), true}, {QByteArray("PCX\0", 4) + plain, true}, {plain, false}}) {
        QByteArray copy = bytes;
        QBuffer pcx(&copy);
        pcx.open(QIODevice::ReadOnly);
        reader.LoadFromStreamPCX(pcx);
        EXPECT_EQ(reader.Aborting(), !ok);
    }
    // Without the flag PCX streams have no header, and files never do.
    io.SaveToFilePCX(Path("a.pcx"));
    EXPECT_TRUE(FileBytes(Path("a.pcx")).startsWith("QXIM"));
}

TEST_F(PictorIOTest, GifFramesAreComposedAsTheyPlay)
{
    // Frame 0 fills the 4 x 3 screen green; frame 1 (2 x 2 at 2,1) is red with a transparent left column.
    const QByteArray gif = GifLike(4, 3, {{0, 0, 4, 3, 0, 0x00FF00}, {2, 1, 2, 2, 0, 0xFF0000}});
    // Both frames use disposal 0, so nothing is cleared between them and frame 1 is drawn over
    // frame 0.
    QFile out(Path("a.gif"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(gif);
    out.close();

    TPictorIO io;
    // Asking for frame 1 yields frames 0 and 1 composed on the 4 x 3 screen rather than the bare 2
    // x 2 frame.
    io.Params().GIFImageIndex = 1;
    io.LoadFromFile(Path("a.gif"));
    ASSERT_FALSE(io.Aborting());
    TPxBitmap &b = *io.PxBitmap();
    EXPECT_EQ(io.Params().GIFImageIndex, 1);
    ASSERT_EQ(b.Width(), 4);
    ASSERT_EQ(b.Height(), 3);
    EXPECT_EQ(Pixel(b, 3, 2), (TRgbRecord{0, 0, 255})); // frame 1
    EXPECT_EQ(Pixel(b, 2, 2), (TRgbRecord{0, 255, 0})); // frame 1 transparent: frame 0 shows
    EXPECT_EQ(Pixel(b, 1, 0), (TRgbRecord{0, 255, 0})); // frame 0's opaque part
    EXPECT_EQ(Pixel(b, 0, 1), (TRgbRecord{0, 0, 200})); // frame 0's transparent column: background
    // Alpha follows the composed masks: 0 where no frame drew an opaque pixel, 255 elsewhere.
    EXPECT_EQ(b.GetAlpha(0, 1), 0);
    EXPECT_EQ(b.GetAlpha(3, 2), 255);
    EXPECT_EQ(b.GetAlpha(1, 0), 255);
    EXPECT_EQ(io.Params().FileType, TIOFileType::GIF);

    // Frame 0 restores to background: its area is background and transparent under frame 1.
    QByteArray restore = GifLike(4, 3, {{0, 0, 4, 3, 2, 0x00FF00}, {2, 1, 2, 2, 0, 0xFF0000}});
    // With frame 0 disposed to background, the frame-1 pixels are the only opaque ones left.
    QBuffer in(&restore);
    in.open(QIODevice::ReadOnly);
    io.LoadFromStreamGIF(in);
    ASSERT_FALSE(io.Aborting());
    // (1, 1) lies in frame 0 but left of frame 1's columns 2 and 3, so after the restore it shows
    // the background.
    EXPECT_EQ(Pixel(b, 1, 1), (TRgbRecord{0, 0, 200}));
    EXPECT_EQ(b.GetAlpha(1, 1), 0);
    EXPECT_EQ(b.GetAlpha(2, 1), 0); // frame 1's own transparent column
    EXPECT_EQ(b.GetAlpha(3, 1), 255);

    // Frame 1 restores to previous: frame 2 (1 x 1 at 0,0) shows frame 0 where frame 1 was.
    QByteArray previous = GifLike(
        4, 3, {{0, 0, 4, 3, 0, 0x00FF00}, {1, 0, 3, 3, 3, 0xFF0000}, {0, 0, 1, 1, 0, 0x0000FF}});
    // Frame 2's single pixel is in column 0, so it is the magenta key and fully transparent; what
    // shows is the screen as restored before it.
    QBuffer third(&previous);
    third.open(QIODevice::ReadOnly);
    io.Params().GIFImageIndex = 2;
    io.LoadFromStreamGIF(third);
    ASSERT_FALSE(io.Aborting());
    // (3, 2) was covered by frame 1, whose restore-to-previous brings back frame 0's green.
    EXPECT_EQ(Pixel(b, 3, 2), (TRgbRecord{0, 255, 0}));
    EXPECT_EQ(b.GetAlpha(3, 2), 255);
    EXPECT_EQ(Pixel(b, 0, 1), (TRgbRecord{0, 0, 200})); // frame 0's transparent column, as it was
    EXPECT_EQ(b.GetAlpha(0, 1), 0);

    // A single frame is the result as decoded, with its transparency.
    QByteArray single = GifLike(0, 0, {{0, 0, 2, 1, 0, 0x123456}});
    // The screen size here is 0 x 0, and the result still takes the frame's own 2 x 1 size.
    QBuffer one(&single);
    one.open(QIODevice::ReadOnly);
    io.Params().GIFImageIndex = 0;
    io.LoadFromStreamGIF(one);
    ASSERT_FALSE(io.Aborting());
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.GetAlpha(0, 0), 0);
    // 0x123456 is stored as 56 34 12, so the opaque pixel reads back in that order.
    EXPECT_EQ(Pixel(b, 1, 0), (TRgbRecord{0x56, 0x34, 0x12}));
}

TEST_F(PictorIOTest, AdjustDpiMakesPixelsSquare)
{
    TPictorIO io;
    TPxBitmap &b = *io.PxBitmap();
    // 10 x 4 at 100 by 200 dpi: the higher vertical resolution is brought down to the horizontal
    // one, so the height becomes 4 * 100 / 200 = 2.
    b.Allocate(10, 4, TPxPixelFormat::px24RGB);
    // A filled alpha channel shows that the mask is resized alongside and keeps its values.
    b.AlphaChannel()->Fill(0);
    io.Params().SetDpiX(100);
    io.Params().SetDpiY(200);
    io.AdjustDpi();
    EXPECT_EQ(b.Width(), 10);
    EXPECT_EQ(b.Height(), 2);
    ASSERT_TRUE(b.HasAlphaChannel()); // resized alongside
    EXPECT_EQ(b.AlphaChannel()->Height(), 2);
    EXPECT_EQ(b.GetAlpha(9, 1), 0);
    EXPECT_EQ(io.Params().DpiY(), 100);

    // 3 x 8 at 100 by 50: now the horizontal resolution is the higher, so the width becomes 3 * 50
    // / 100 = 1.5, expected as 1, and DpiX drops to 50.
    b.Allocate(3, 8, TPxPixelFormat::px1g);
    io.Params().SetDpiX(100);
    io.Params().SetDpiY(50);
    // With filtering on, the 1-bit bitmap comes back as px24RGB.
    io.SetFilteredAdjustDPI(true);
    io.AdjustDpi();
    EXPECT_EQ(b.Width(), 1);
    EXPECT_EQ(b.PixelFormat(), TPxPixelFormat::px24RGB);
    EXPECT_EQ(io.Params().DpiX(), 50);

    // Equal, missing or absurd resolutions change nothing.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{72, 72}, {0, 72}, {72, -1}, {1, 2000000000}}) {
        // A zero or negative value, or a ratio as extreme as 1 to 2000000000, leaves each fresh 5
        // x 3 bitmap as it is.
        b.Allocate(5, 3, TPxPixelFormat::px24RGB);
        io.Params().SetDpiX(x);
        io.Params().SetDpiY(y);
        io.AdjustDpi();
        EXPECT_EQ(b.Width(), 5);
        EXPECT_EQ(b.Height(), 3);
    }
}

TEST_F(PictorIOTest, AttachedBitmapReceivesTheLoad)
{
    WritePicture("a.png");

    // A 1 x 1 platform bitmap whose OnChange counts the updates the load makes.
    TBitmap target(1, 1);
    int changes = 0;
    target.OnChange = [&](TBitmap &) { ++changes; };
    TPictorIO io;
    io.SetAttachedBitmap(&target);
    io.LoadFromFile(Path("a.png"));
    ASSERT_FALSE(io.Aborting());
    EXPECT_EQ(target.Width(), 3);
    EXPECT_EQ(target.Height(), 2);
    EXPECT_EQ(target.GetPixel(2, 1), 0x1465C8); // red 200, green 101, blue 20
    EXPECT_GT(changes, 0);
    EXPECT_EQ(io.GetBitmap(), &target);

    // Saving writes the attached bitmap's pixels, also after it was resized behind our back.
    target.SetSize(5, 5);
    io.SaveToFile(Path("b.png"));
    ASSERT_FALSE(io.Aborting());
    // Offset 4 of the written file is the QXIM width field, which holds the resized width 5.
    EXPECT_EQ(GetLE32(reinterpret_cast<const uint8_t *>(FileBytes(Path("b.png")).constData()) + 4), 5u);
}

TEST_F(PictorIOTest, AttachedBufferIsReadIntoInPlace)
{
    WritePicture("a.bmp");
    TPxBitmap mine;
    TPictorIO io;
    // Attaching a caller's TPxBitmap makes the dispatcher read into it instead of into a buffer of
    // its own.
    io.SetAttachedPxBitmap(&mine);
    EXPECT_FALSE(io.OwnsPxBitmap());
    io.LoadFromFile(Path("a.bmp"));
    ASSERT_FALSE(io.Aborting());
    EXPECT_EQ(mine.Width(), 3);
    // Detaching gives the dispatcher a fresh owned buffer; its width 0 shows the loaded picture
    // stayed in mine.
    io.SetAttachedPxBitmap(nullptr);
    EXPECT_TRUE(io.OwnsPxBitmap());
    EXPECT_EQ(io.PxBitmap()->Width(), 0);
}

namespace {

// Records what the dispatcher does to an attached view: which TPictorIO registered, how many
// change notices came and the resolution passed on, while supplying a fixed background and 96 by
// 97 dpi.
class TFakeView : public TIOAttachableView
{
public:
    TBitmap Bitmap{2, 2};
    TPxBitmap Buffer;
    TPictorIO *Registered = nullptr;
    int Changes = 0;
    int DpiX = 0, DpiY = 0;
    TBitmap *ViewBitmap() override { return &Bitmap; }
    TPxBitmap *ViewPxBitmap() override { return &Buffer; }
    TColor ViewBackground() const override { return 0x123456; }
    void SetViewDpi(int x, int y) override { DpiX = x, DpiY = y; }
    int ViewDpiX() const override { return 96; }
    int ViewDpiY() const override { return 97; }
    void ViewImageChanged() override { ++Changes; }
    void RegisterIO(TPictorIO *io) override { Registered = io; }
    void UnregisterIO(TPictorIO *) override { Registered = nullptr; }
};

} // namespace

TEST_F(PictorIOTest, AttachedViewUsesItsBufferAndBackground)
{
    WritePicture("a.bmp");

    TFakeView view;
    {
        TPictorIO io;
        // Attaching registers the dispatcher with the view, switches its buffer to the view's and
        // makes the view's background its own.
        io.SetAttachedPictor(&view);
        EXPECT_EQ(view.Registered, &io);
        EXPECT_EQ(io.PxBitmap(), &view.Buffer);
        EXPECT_EQ(io.Background(), 0x123456);
        io.SetBackground(clBlack); // no effect while a view is attached
        EXPECT_EQ(io.Background(), 0x123456);
        io.SetAttachedBitmap(nullptr); // likewise
        EXPECT_EQ(io.AttachedPictor(), &view);

        io.LoadFromFile(Path("a.bmp"));
        ASSERT_FALSE(io.Aborting());
        EXPECT_EQ(view.Buffer.Width(), 3);
        // One load makes one ViewImageChanged call, and the file's default resolution of 300
        // reaches the view.
        EXPECT_EQ(view.Changes, 1);
        EXPECT_EQ(view.DpiX, 300);

        // Params built from the dispatcher take their resolution from the view, 96, and their
        // width from the loaded buffer.
        TIOParamsVals params(&io);
        EXPECT_EQ(params.DpiX(), 96);
        EXPECT_EQ(params.Width, 3);
    }
    EXPECT_EQ(view.Registered, nullptr); // the component unregisters when it goes
    TPictorIO io;
    io.SetAttachedPictor(&view);
    io.AttachmentDestroyed(&view);
    EXPECT_EQ(io.AttachedPictor(), nullptr);
    EXPECT_TRUE(io.OwnsPxBitmap());
}

TEST_F(PictorIOTest, FormatsReadThroughQt)
{
    // Pixel (x, y) is red 40x, green 50y, blue 7, so (4, 3) is {7, 150, 160} in blue-first order.
    QImage image(5, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgb(40 * x, 50 * y, 7));
    image.setDotsPerMeterX(2835); // 72 dpi
    image.setDotsPerMeterY(2835);
    struct TCase
    {
        const char *Name;
        const char *Format;
        int Type;
    };
    // Qt writes no Targa: an uncompressed 24-bit one, top row first, by hand. Qt reads only files with
    // the footer of the format's second version.
    {
        // The 18-byte header: byte 2 selects uncompressed true colour, the 16-bit little-endian
        // fields at 12 and 14 give width 5 and height 4, byte 16 gives 24 bits per pixel and bit
        // 0x20 of byte 17 puts the top row first.
        QByteArray tga(18, '\0');
        tga[2] = 2;
        tga[12] = 5;
        tga[14] = 4;
        tga[16] = 24;
        tga[17] = 0x20;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                tga += QByteArray(1, char(7)) + QByteArray(1, char(50 * y)) + QByteArray(1, char(40 * x));
        // Eight zero bytes for the extension and developer offsets, then the signature that marks
        // the second version.
        tga += QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.\0", 18);
        QFile f(Path("a.tga"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tga);
    }
    for (const TCase &c :
         {TCase{"a.tif", "tiff", TIOFileType::TIFF}, TCase{"a.tga", nullptr, TIOFileType::TGA},
          TCase{"a.ppm", "ppm", TIOFileType::PXM}, TCase{"a.ico", "ico", TIOFileType::ICO}}) {
        SCOPED_TRACE(c.Name);
        // Targa has no Format, so the file built above is read instead of one written here.
        if (c.Format) {
            ASSERT_TRUE(QImageWriter(Path(c.Name), c.Format).write(image));
        }
        TPictorIO io;
        io.LoadFromFile(Path(c.Name));
        ASSERT_FALSE(io.Aborting());
        TPxBitmap &b = *io.PxBitmap();
        ASSERT_EQ(b.Width(), 5);
        ASSERT_EQ(b.Height(), 4);
        EXPECT_EQ(Pixel(b, 4, 3), (TRgbRecord{7, 150, 160}));
        EXPECT_EQ(io.Params().FileType, c.Type);
        // Only TIFF keeps the resolution; the others have none and get the default.
        EXPECT_EQ(io.Params().DpiX(), c.Type == TIOFileType::TIFF ? 72 : 300);

        QFile file(Path(c.Name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TPictorIO fromStream;
        // ParamsFromStream fills Width without decoding pixels and leaves the stream at 0, so the
        // LoadFromStream that follows reads from the start.
        fromStream.ParamsFromStream(file);
        EXPECT_FALSE(fromStream.Aborting());
        EXPECT_EQ(fromStream.Params().Width, 5);
        EXPECT_EQ(fromStream.PxBitmap()->Width(), 0);
        EXPECT_EQ(file.pos(), 0);
        fromStream.LoadFromStream(file);
        EXPECT_FALSE(fromStream.Aborting());
        EXPECT_EQ(fromStream.PxBitmap()->Height(), 4);
    }
    // Targa files as ImageMagick writes them, without the closing footer, plain and run-length coded.
    for (const char *compress : {"None", "RLE"}) {
        const QString tga = Path("im.tga");
        // An external converter writes a 5 x 4 image of one colour; the test needs it at
        // /usr/bin/convert.
        ASSERT_EQ(
            QProcess::execute("/usr/bin/convert", {"-size", "5x4", "xc:#A07010", "-compress", compress, tga}),
            0);
        TPictorIO io;
        io.LoadFromFile(tga);
        ASSERT_FALSE(io.Aborting()) << compress;
        EXPECT_EQ(io.PxBitmap()->Width(), 5);
        EXPECT_EQ(Pixel(*io.PxBitmap(), 4, 3), (TRgbRecord{0x10, 0x70, 0xA0}));
    }
    // A 1-bit picture stays 1-bit when the native format is asked for.
    QImage mono(9, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Index 1 is white, and only pixel (0, 0) is set to black, so row 0 starts with one black
    // pixel and eight white ones.
    mono.fill(1);
    mono.setPixel(0, 0, 0);
    ASSERT_TRUE(QImageWriter(Path("m.pbm"), "pbm").write(mono));
    ASSERT_TRUE(QImageWriter(Path("m.wbmp"), "wbmp").write(mono));
    for (const char *name : {"m.pbm", "m.wbmp"}) {
        TPictorIO io;
        io.SetNativePixelFormat(true);
        EXPECT_TRUE(io.NativePixelFormat());
        io.LoadFromFile(Path(name));
        ASSERT_FALSE(io.Aborting()) << name;
        EXPECT_EQ(io.PxBitmap()->PixelFormat(), TPxPixelFormat::px1g);
        // The expected 0x7F is the black first pixel as a 0 bit followed by seven set bits for
        // white pixels.
        EXPECT_EQ(io.PxBitmap()->ScanLine(0)[0], 0x7F);
    }
}

// A FIFO, a directory and a symbolic link to a device must each fail at once: opening a FIFO for
// reading can wait for a writer, and reading /dev/zero never ends.
TEST(PictorIONamedFiles, AnythingButARegularFileIsRefusedAtOnceWithItsName)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.png"), folder = dir.filePath("folder.bmp"),
                  zero = dir.filePath("zero.gif");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    TPictorIO io;
    for (const QString &name : {fifo, folder, zero}) {
        SCOPED_TRACE(name.toStdString());
        io.LoadFromFile(name);
        EXPECT_TRUE(io.Aborting());
        EXPECT_EQ(io.LastError(), QDir::toNativeSeparators(name) + " is not a file");
        // The typed loader, parameter reading and the params' own loader refuse the same names.
        io.LoadFromFileGIF(name);
        EXPECT_TRUE(io.Aborting());
        io.ParamsFromFile(name);
        EXPECT_EQ(io.Params().FileType, 0);
        EXPECT_FALSE(io.Params().LoadFromFile(name));
    }
}
