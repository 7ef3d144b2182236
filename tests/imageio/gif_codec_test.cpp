/*
 * Tests the GIF codec at three levels: EncodeGifStream and DecodeGifStream on in-memory buffers,
 * checked against the GiflibFrame reference decoders, files checked by giftext, gifsicle and
 * ImageMagick, and the image component that picks the codec by extension. ReadGif and WriteGif
 * install the default LZW procedures when the parameters carry none and route progress into a
 * vector and an abort flag, so each test reads its outcome from TGifRead or the returned bytes.
 * Writer tests read header bytes at fixed offsets: 13 for header and screen descriptor, 3 per
 * colour entry, 8 for the graphic control extension and 10 for the image descriptor. Tests that
 * clear a global LZW procedure restore it, because later tests rely on it.
 */
#include "imageio/gif_codec.h"

#include "image/px_bitmap.h"
#include "image/px_mask.h"
#include "imageio/gif_lzw.h"
#include "imageio/io_codec.h"
#include "imageio/io_params.h"
#include "imageio/pictor_io.h"

#include "gif_reference.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Everything one DecodeGifStream call leaves behind; ImageCount stays -1 unless the decoder sets
// it, and Progress collects each percent reported, in order.
struct TGifRead
{
    TPxBitmap Bitmap;
    TIOParamsVals Params;
    std::unique_ptr<TPxMask> Mask;
    int ImageCount = -1;
    bool Aborting = false;
    std::vector<int> Progress;
};

// Decodes frame number frame of bytes into read; native asks for the file's own pixel format where
// the decoder offers one, and paramsOnly asks for parameters without pixels, which the corpus test
// uses to learn the frame count cheaply.
void ReadGif(const QByteArray &bytes, TGifRead &read, int frame = 0, bool native = false,
             bool paramsOnly = false)
{
    InitializeImageIO();
    // QBuffer needs a mutable array, so the decoder reads a copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    read.Params.GIFImageIndex = frame;
    read.Params.NativePixelFormat = native;
    // A test may set its own decoder beforehand; only an empty slot gets GifLzwDecode.
    if (!read.Params.GIFLZWDecompress)
        read.Params.GIFLZWDecompress = GifLzwDecode;
    TIOProgressRecord progress;
    // The decoder signals failure by setting this flag, which the tests then read as
    // read.Aborting.
    progress.Aborting = &read.Aborting;
    progress.OnProgress = [&](TPictorIO *, int percent) { read.Progress.push_back(percent); };
    DecodeGifStream(buffer, &read.Bitmap, read.ImageCount, false, read.Mask, paramsOnly, progress,
                    read.Params);
}

QByteArray WriteGif(TPxBitmap &bitmap, TIOParamsVals &params, bool *aborted = nullptr,
                    std::vector<int> *reports = nullptr)
{
    InitializeImageIO();
    // As in ReadGif, only an empty encoder slot is filled, so a test that sets its own keeps it.
    if (!params.GIFLZWCompress)
        params.GIFLZWCompress = GifLzwEncode;
    bool aborting = false;
    TIOProgressRecord progress;
    progress.Aborting = &aborting;
    progress.OnProgress = [&](TPictorIO *, int percent) {
        if (reports)
            reports->push_back(percent);
    };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EncodeGifStream(buffer, bitmap, params, progress);
    // Tests that expect a failure pass aborted and check it themselves; all others fail here if
    // the encoder gave up.
    if (aborted)
        *aborted = aborting;
    else
        EXPECT_FALSE(aborting);
    return buffer.data();
}

// Fills a 24-bit bitmap in memory from color(x, y), storing each pixel blue first, then green,
// then red, which is the byte order GetRgbPixel reads back.
void MakeRgb(TPxBitmap &bitmap, int width, int height, const std::function<TRgbRecord(int, int)> &color)
{
    bitmap.SetLocation(TPxLocation::pxMemory);
    bitmap.Allocate(width, height, TPxPixelFormat::px24RGB);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const TRgbRecord c = color(x, y);
            row[3 * x] = c.Blue;
            row[3 * x + 1] = c.Green;
            row[3 * x + 2] = c.Red;
        }
    }
}

void SetAlpha(TPxBitmap &bitmap, int x, int y, int value)
{
    // Writes one value into the bitmap's alpha channel; the writer treats any value below 255 as
    // transparent, as the 254 pixels of the alpha test show.
    bitmap.AlphaChannel()->ScanLine(y)[x] = uint8_t(value);
}

TRgbRecord Rgb(int red, int green, int blue)
{
    // TRgbRecord's members are initialised blue first, so this takes the usual red, green, blue
    // order and reverses it.
    return TRgbRecord{uint8_t(blue), uint8_t(green), uint8_t(red)};
}

// Twelve colours in stripes; the first occurrences run 0 .. 11 from the top-left.
TRgbRecord Twelve(int x, int /*y*/)
{
    // Stripe number x % 12; x = 5 gives red 100, green 155 and blue 385 % 256 = 129. Red differs
    // for every i, so the twelve colours are distinct.
    const int i = x % 12;
    return Rgb(i * 20, 255 - i * 20, (i * 77) % 256);
}

uint32_t Packed(const TRgbRecord &c)
{
    // 0xRRGGBB, the form in which GiflibFrameRgb's colours are compared.
    return uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
}

std::vector<uint8_t> Bytes(const QByteArray &data)
{
    return {data.begin(), data.end()};
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString CorpusFolder()
{
    return QStringLiteral(QUILLORA_SOURCE_DIR "/fuzz/corpus/gif/");
}

// Where the files the tests write stay, for anyone to open with other programs.
QString SampleFolder()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/gif_samples");
    QDir().mkpath(dir);
    return dir + '/';
}

// Returns standard output followed by standard error, so either can be printed on failure;
// exitCode gets -1 when the process did not exit normally.
QByteArray RunTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput() + process.readAllStandardError();
}

TEST(GifWriter, ScreenTableAndCodeSizeFollowTheBitsPerSample)
{
    TPxBitmap twelve, redYellow;
    MakeRgb(twelve, 24, 6, Twelve);
    MakeRgb(redYellow, 8, 4, [](int x, int y) { return (x + y) % 3 ? Rgb(255, 0, 0) : Rgb(255, 255, 0); });
    struct TCase
    {
        TPxBitmap *Bitmap;
        int Bits;
        uint8_t Packed;
        int Entries;
        int MinCodeSize;
    };
    // Packed byte 0xF7 is the global table flag 0x80, colour resolution 7 and size 7, so 2^(7+1) =
    // 256 entries; 0xB3 gives 16 and 0x80 gives 2. The LZW minimum code size is never below 2,
    // hence 2 in the 1-bit case.
    const TCase cases[] = {
        {&twelve, 8, 0xF7, 256, 8}, {&twelve, 4, 0xB3, 16, 4}, {&redYellow, 1, 0x80, 2, 2}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Bits);
        TIOParamsVals params;
        params.BitsPerSample = c.Bits;
        const QByteArray file = WriteGif(*c.Bitmap, params);
        ASSERT_GT(file.size(), 13 + 3 * c.Entries);
        EXPECT_EQ(file.left(6), "GIF89a");
        EXPECT_EQ(uint8_t(file[10]), c.Packed);
        // Graphic control extension, then the descriptor, then the minimum code size.
        const int control = 13 + 3 * c.Entries;
        // Extension introducer 21, label F9, block size 4 and packed 0x08, which is disposal
        // method 2 with the transparency flag clear.
        EXPECT_EQ(file.mid(control, 4), QByteArray::fromHex("21F90408"));
        // The control extension takes 8 bytes; byte 9 of the descriptor that follows is its packed
        // field, 0 for no local table and no interlace, and byte 10 is the LZW minimum code size.
        EXPECT_EQ(uint8_t(file[control + 8 + 9]), 0x00);
        EXPECT_EQ(uint8_t(file[control + 8 + 10]), c.MinCodeSize);
        // Block terminator 00, then the trailer 3B.
        EXPECT_TRUE(file.endsWith(QByteArray::fromHex("003B")));
        // Table entries keep the order in which colours first appear, which for Twelve is x = 0 to
        // 11 along the top row.
        if (c.Bitmap == &twelve) {
            for (int i = 0; i < 12; ++i) {
                const TRgbRecord expected = Twelve(i, 0);
                EXPECT_EQ(uint8_t(file[13 + 3 * i]), expected.Red) << i;
                EXPECT_EQ(uint8_t(file[13 + 3 * i + 2]), expected.Blue) << i;
            }
        } else {
            EXPECT_EQ(file.mid(13, 6), QByteArray::fromHex("000000FFFFFF"));
            // Red is the darker colour: index 0, black; yellow index 1, white.
            const std::vector<uint8_t> indices = GiflibFrame(Bytes(file), 0);
            ASSERT_EQ(indices.size(), 32u);
            // (0,0) has (x + y) % 3 == 0 and so is yellow, index 1; (1,0) is red, index 0.
            EXPECT_EQ(indices[0], 1);
            EXPECT_EQ(indices[1], 0);
        }
    }
}

TEST(GifWriter, AlphaBecomesTheLastIndexAndTheTransparencyFlag)
{
    TPxBitmap image;
    MakeRgb(image, 20, 20, [](int x, int y) { return Rgb(x * 12, y * 12, 7); });
    // Columns 0 to 4 are transparent: alpha 0 in the top ten rows and 254 in the bottom ten, so
    // 254 must count as transparent too.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            SetAlpha(image, x, y, x < 5 ? (y < 10 ? 0 : 254) : 255);
    TIOParamsVals params;
    params.BitsPerSample = 8;
    const QByteArray file = WriteGif(image, params);
    EXPECT_TRUE(params.GIFTransparent);
    const int control = 13 + 3 * 256;
    // 0x09 is disposal 0x08 plus the transparency flag; the transparent index is the last of the
    // 256 entries.
    EXPECT_EQ(uint8_t(file[control + 3]), 0x09);
    EXPECT_EQ(uint8_t(file[control + 6]), 255);
    const std::vector<uint8_t> indices = GiflibFrame(Bytes(file), 0);
    ASSERT_EQ(indices.size(), 400u);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(indices[size_t(y * 20 + x)] == 255, x < 5) << x << "," << y;

    // Read back, the transparent pixels are the mask's zeros.
    TGifRead read;
    ReadGif(file, read);
    ASSERT_FALSE(read.Aborting);
    ASSERT_TRUE(read.Mask);
    // (2,15) had alpha 254 and reads back transparent; (7,15) had alpha 255 and stays opaque.
    EXPECT_EQ(read.Mask->GetPixel(2, 15), 0);
    EXPECT_EQ(read.Mask->GetPixel(7, 15), 255);
    // Left in the sample folder for other programs to open.
    QFile sample(SampleFolder() + "alpha_transparent.gif");
    ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
    sample.write(file);
}

TEST(GifWriter, BlackAndWhiteWithAlphaKeepsWhiteOpaque)
{
    TPxBitmap image;
    MakeRgb(image, 8, 2, [](int x, int) { return x % 2 ? Rgb(255, 255, 255) : Rgb(0, 0, 0); });
    SetAlpha(image, 0, 1, 0);
    TIOParamsVals params;
    params.BitsPerSample = 1;
    const QByteArray file = WriteGif(image, params);
    // Two bits: black, white, and index 3 for the transparent pixel.
    EXPECT_EQ(uint8_t(file[10]), 0x91);
    // The table has 4 entries here, so the control extension starts at 13 + 12 = 25.
    const int control = 13 + 3 * 4;
    EXPECT_EQ(uint8_t(file[control + 6]), 3);
    const std::vector<uint8_t> indices = GiflibFrame(Bytes(file), 0);
    ASSERT_EQ(indices.size(), 16u);
    EXPECT_EQ(indices[1], 1);
    // Pixel 8 is (0,1), the only transparent one; its neighbour (1,1) stays white at index 1.
    EXPECT_EQ(indices[8], 3);
    EXPECT_EQ(indices[9], 1);
}

TEST(GifWriter, TransparentColourOutsideTheExactColoursGetsIndex255)
{
    TPxBitmap twelve;
    MakeRgb(twelve, 24, 2, Twelve);
    TIOParamsVals params;
    params.BitsPerSample = 8;
    // Not one of the twelve colours, and the image has no alpha: the index byte below is 255 but
    // the flag stays clear (0x08).
    params.GIFTranspColor = Rgb(1, 2, 3);
    params.GIFBackground = Twelve(5, 0);
    const QByteArray file = WriteGif(twelve, params);
    // The background byte is the colour's table position: Twelve(5, 0) first appears at x = 5.
    EXPECT_EQ(uint8_t(file[11]), 5);
    EXPECT_EQ(uint8_t(file[13 + 3 * 256 + 6]), 255);
    EXPECT_EQ(uint8_t(file[13 + 3 * 256 + 3]), 0x08);
}

TEST(GifWriter, PaletteIndicesPastTheTableAreMappedByColour)
{
    TPxBitmap image;
    image.SetLocation(TPxLocation::pxMemory);
    image.Allocate(4, 1, TPxPixelFormat::px8p);
    image.SetPaletteColor(0, Rgb(0, 0, 0));
    image.SetPaletteColor(1, Rgb(250, 250, 250));
    image.SetPaletteColor(2, Rgb(200, 0, 0));
    image.SetPaletteColor(3, Rgb(0, 0, 200));
    image.SetPaletteColor(200, Rgb(240, 255, 255)); // nearest to entry 1
    image.SetPaletteColor(201, Rgb(210, 10, 0));    // nearest to entry 2
    const uint8_t row[4] = {200, 3, 201, 0};
    std::memcpy(image.ScanLine(0), row, 4);
    TIOParamsVals params;
    // Two bits give a four-entry table, so pixels using indices 200 and 201 cannot be written as
    // they are.
    params.BitsPerSample = 2;
    const QByteArray file = WriteGif(image, params);
    // The row 200, 3, 201, 0 comes out 1, 3, 2, 0: entries past the table go to their nearest
    // table colour.
    EXPECT_EQ(GiflibFrame(Bytes(file), 0), (std::vector<uint8_t>{1, 3, 2, 0}));
}

TEST(GifWriter, EmptyImagesAndOddSettingsAreHandled)
{
    TPxBitmap empty;
    TIOParamsVals params;
    bool aborted = false;
    // An empty bitmap yields no bytes at all and sets the abort flag.
    EXPECT_TRUE(WriteGif(empty, params, &aborted).isEmpty());
    EXPECT_TRUE(aborted);

    // Bits per sample outside 1..8 are brought into range; a short version falls back to GIF89a.
    TPxBitmap twelve;
    MakeRgb(twelve, 12, 3, Twelve);
    for (const int bits : {0, -3, 9, 32}) {
        TIOParamsVals odd;
        odd.BitsPerSample = bits;
        odd.GIFVersion = "GIF";
        const QByteArray file = WriteGif(twelve, odd);
        EXPECT_EQ(file.left(6), "GIF89a");
        // 0 and -3 are raised to 1 bit (0x80), 9 and 32 lowered to 8 (0xF7); 12 x 3 pixels give 36
        // indices either way.
        EXPECT_EQ(uint8_t(file[10]), bits < 1 ? 0x80 : 0xF7) << bits;
        EXPECT_EQ(GiflibFrame(Bytes(file), 0).size(), 36u);
    }

    // Without an encoder nothing past the image descriptor is written.
    TIOParamsVals none;
    none.GIFLZWCompress = nullptr;
    // The encoder falls back to this global, so it is cleared too and restored right after the
    // call so that later tests have it again.
    const TGifLzwEncodeProc installed = GIFLZWCompressProc;
    GIFLZWCompressProc = nullptr;
    bool aborting = false;
    TIOProgressRecord progress;
    progress.Aborting = &aborting;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EncodeGifStream(buffer, twelve, none, progress);
    GIFLZWCompressProc = installed;
    EXPECT_TRUE(aborting);
    // Header and screen 13, a default 256-entry table 768, control extension 8 and descriptor 10:
    // 799 bytes, then nothing more.
    EXPECT_EQ(buffer.data().size(), 13 + 3 * 256 + 8 + 10);
}

TEST(GifWriter, ReportsProgressAtItsFourPoints)
{
    TPxBitmap twelve;
    MakeRgb(twelve, 12, 3, Twelve);
    TIOParamsVals params;
    std::vector<int> reports;
    WriteGif(twelve, params, nullptr, &reports);
    // Writer and reader both report 0, 30, 70 and 100, in that order.
    EXPECT_EQ(reports, (std::vector<int>{0, 30, 70, 100}));
    TGifRead read;
    ReadGif(WriteGif(twelve, params), read);
    EXPECT_EQ(read.Progress, (std::vector<int>{0, 30, 70, 100}));
}

TEST(GifWriter, FileSaveReplacesOnlyOnSuccess)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.gif");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old contents");
    }
    TPxBitmap empty;
    TIOParamsVals params;
    bool aborting = false;
    TIOProgressRecord progress;
    progress.Aborting = &aborting;
    // Writing an empty bitmap fails, and the file that was there must keep its old bytes.
    EncodeGifFile(path, empty, params, progress);
    EXPECT_TRUE(aborting);
    EXPECT_EQ(FileBytes(path), "old contents");
    TPxBitmap twelve;
    MakeRgb(twelve, 12, 3, Twelve);
    aborting = false;
    EncodeGifFile(path, twelve, params, progress);
    EXPECT_FALSE(aborting);
    // A successful write replaces the old bytes with a readable GIF of one frame.
    EXPECT_EQ(GifFileFrameCount(path), 1);
}

TEST(GifReader, FrameTwoOfFiveTakesItsOwnControlExtensionAndAllComments)
{
    const QByteArray file = FileBytes(CorpusFolder() + "gb_five_frames.gif");
    TGifRead read;
    // Frame index 2 of the five-frame corpus file.
    ReadGif(file, read, 2);
    ASSERT_FALSE(read.Aborting);
    EXPECT_EQ(read.ImageCount, 5);
    EXPECT_EQ(read.Params.GIFImageCount, 5);
    // Delay, disposal action, transparency, interlace, position and size come from frame 2's own
    // control extension and descriptor, while the screen size, background and version come from
    // the file header.
    EXPECT_EQ(read.Params.GIFDelayTime, 30);
    EXPECT_EQ(read.Params.GIFAction, 2);
    EXPECT_TRUE(read.Params.GIFTransparent);
    EXPECT_EQ(read.Params.GIFTranspColor, Rgb(255, 0, 0));
    EXPECT_TRUE(read.Params.GIFInterlaced);
    EXPECT_EQ(read.Params.GIFXPos, 2);
    EXPECT_EQ(read.Params.GIFYPos, 1);
    EXPECT_EQ(read.Params.Width, 7);
    EXPECT_EQ(read.Params.Height, 5);
    EXPECT_EQ(read.Params.GIFWinWidth, 8);
    EXPECT_EQ(read.Params.GIFWinHeight, 6);
    EXPECT_EQ(read.Params.GIFBackground, Rgb(255, 255, 255));
    // The version is kept as seven bytes, with a trailing zero.
    EXPECT_EQ(read.Params.GIFVersion, QByteArray("GIF89a\0", 7));
    EXPECT_EQ(read.Params.BitsPerSample, 2);
    EXPECT_EQ(read.Params.ColorMapCount, 4);
    EXPECT_EQ(read.Params.SamplesPerPixel, 1);
    // Both comments of the file are returned when frame 2 is read.
    EXPECT_EQ(read.Params.GIFComments, (QList<QByteArray>{"first comment", "comment of frame 2"}));
    // Index 2 is transparent in this frame.
    const std::vector<uint32_t> colors = GiflibFrameRgb(Bytes(file), 2);
    ASSERT_EQ(colors.size(), 35u);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(Packed(read.Bitmap.GetRgbPixel(x, y)), colors[size_t(y * 7 + x)]);
            // This frame's transparent index 2 sits where (x + y + 2) % 4 == 2; exactly those mask
            // pixels are 0.
            EXPECT_EQ(read.Mask->GetPixel(x, y) == 0, (x + y + 2) % 4 == 2) << x << "," << y;
        }

    // The last frame has no transparency: its mask stays whole.
    TGifRead last;
    ReadGif(file, last, 4);
    EXPECT_FALSE(last.Params.GIFTransparent);
    // Two corners stand for the whole mask, which stays at 255.
    EXPECT_TRUE(last.Mask && last.Mask->GetPixel(0, 0) == 255 && last.Mask->GetPixel(5, 4) == 255);

    // A frame past the last one leaves the bitmap alone and is no failure.
    TGifRead past;
    // Frame 9 does not exist in a five-frame file.
    ReadGif(file, past, 9);
    EXPECT_FALSE(past.Aborting);
    EXPECT_EQ(past.Bitmap.Width(), 0);
    EXPECT_EQ(past.Params.GIFImageCount, 5);

    QTemporaryDir dir;
    QFile copy(dir.filePath("five.gif"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(file);
    copy.close();
    EXPECT_EQ(GifFileFrameCount(copy.fileName()), 5);
    // A file that is not a GIF counts as zero frames.
    EXPECT_EQ(GifFileFrameCount(QStringLiteral(QUILLORA_SOURCE_DIR "/fuzz/corpus/gif/README.md")), 0);
}

TEST(GifReader, FilesOfOtherToolsReadPixelForPixelAsGiflibReadsThem)
{
    const QStringList files = QDir(CorpusFolder()).entryList({"*.gif"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 10);
    for (const QString &name : files) {
        const QByteArray file = FileBytes(CorpusFolder() + name);
        TGifRead first;
        // A parameters-only read of frame 0 gives the frame count without decoding pixels.
        ReadGif(file, first, 0, false, true);
        ASSERT_FALSE(first.Aborting) << name.toStdString();
        for (int frame = 0; frame < first.ImageCount; ++frame) {
            SCOPED_TRACE(name.toStdString() + " frame " + std::to_string(frame));
            // Each frame is decoded both as RGB and in its native format; GetRgbPixel must give
            // the reference colours in both.
            for (const bool native : {false, true}) {
                TGifRead read;
                ReadGif(file, read, frame, native);
                ASSERT_FALSE(read.Aborting);
                const std::vector<uint32_t> expected = GiflibFrameRgb(Bytes(file), frame);
                const int w = read.Bitmap.Width(), h = read.Bitmap.Height();
                ASSERT_EQ(size_t(w) * size_t(h), expected.size());
                // Counting mismatches reports one failure per frame instead of one per pixel.
                int wrong = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        wrong += Packed(read.Bitmap.GetRgbPixel(x, y)) != expected[size_t(y * w + x)];
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

TEST(GifReader, DamagedFilesFailCleanlyOrGiveDefinedPixels)
{
    // A 2 x 2 frame whose pixel data is the indices 0, 1, 2, 3 after a given screen and descriptor.
    auto frame = [](const QByteArray &screenTable, uint8_t screenPacked, uint8_t descriptorPacked,
                    const QByteArray &localTable, int transparentIndex) {
        QByteArray f = "GIF89a";
        // Logical screen 2 x 2, then screenPacked, background index 0 and aspect 0.
        f += QByteArray::fromHex("0200 0200");
        f += char(screenPacked);
        f += QByteArray::fromHex("0000");
        f += screenTable;
        f += QByteArray::fromHex("21F904");
        // Control extension: flag 1 only when a transparent index is given, delay 0, the index
        // clamped to 0 when there is none, then the terminator.
        f += char(transparentIndex < 0 ? 0 : 1);
        f += QByteArray::fromHex("0000");
        f += char(std::max(transparentIndex, 0));
        f += char(0);
        // Descriptor at (0,0), 2 x 2, then descriptorPacked and any local table.
        f += QByteArray::fromHex("2C 0000 0000 0200 0200");
        f += char(descriptorPacked);
        f += localTable;
        QBuffer data;
        data.open(QIODevice::WriteOnly);
        const uint8_t indices[4] = {0, 1, 2, 3};
        // LZW data for the indices 0, 1, 2, 3, after which the ';' trailer ends the file.
        GifLzwEncode(data, 2, 2, false, indices, 2);
        return f + data.data() + ";";
    };
    const QByteArray twoColours = QByteArray::fromHex("FF0000 00FF00");
    {
        SCOPED_TRACE("indices and transparent index past a two-entry table");
        TGifRead read;
        // Indices 2 and 3 and transparent index 3 all lie past the two colours: those pixels read
        // black, the transparent colour is black, and (1,1) is masked.
        ReadGif(frame(twoColours, 0x80, 0, {}, 3), read);
        ASSERT_FALSE(read.Aborting);
        EXPECT_EQ(read.Bitmap.GetRgbPixel(0, 0), Rgb(255, 0, 0));
        EXPECT_EQ(read.Bitmap.GetRgbPixel(1, 0), Rgb(0, 255, 0));
        EXPECT_EQ(read.Bitmap.GetRgbPixel(0, 1), Rgb(0, 0, 0));
        EXPECT_EQ(read.Params.GIFTranspColor, Rgb(0, 0, 0));
        EXPECT_EQ(read.Mask->GetPixel(1, 1), 0);
        TGifRead native;
        ReadGif(frame(twoColours, 0x80, 0, {}, 3), native, 0, true);
        EXPECT_EQ(native.Bitmap.PixelFormat(), TPxPixelFormat::px8p);
        EXPECT_EQ(native.Bitmap.GetRgbPixel(1, 1), Rgb(0, 0, 0));
    }
    {
        SCOPED_TRACE("no colour table at all");
        TGifRead read;
        // Screen packed 0 and descriptor packed 0 mean no colour table at all: BitsPerSample
        // becomes 8 and index 3 reads as (3, 3, 3).
        ReadGif(frame({}, 0x00, 0, {}, 0), read);
        ASSERT_FALSE(read.Aborting);
        EXPECT_EQ(read.Params.BitsPerSample, 8);
        EXPECT_EQ(read.Bitmap.GetRgbPixel(1, 1), Rgb(3, 3, 3));
    }
    {
        SCOPED_TRACE("black and white table gives a 1-bit image");
        TGifRead read;
        // -1 leaves the control extension without a transparency flag.
        ReadGif(frame(QByteArray::fromHex("000000 FFFFFF"), 0x80, 0, {}, -1), read);
        EXPECT_EQ(read.Bitmap.PixelFormat(), TPxPixelFormat::px1g);
        EXPECT_EQ(read.Bitmap.GetRgbPixel(1, 0), Rgb(255, 255, 255));
        EXPECT_EQ(read.Bitmap.GetRgbPixel(0, 1), Rgb(0, 0, 0));
        EXPECT_EQ(read.Mask->GetPixel(0, 0), 255); // no transparency flag
    }
    const QByteArray good = frame(twoColours, 0x80, 0, {}, 0);
    struct TCase
    {
        const char *Name;
        QByteArray File;
    };
    QByteArray badLzw = good;
    // The 10-byte descriptor ends with packed 0; the byte after it is the LZW minimum code size,
    // set here to 12.
    badLzw[badLzw.indexOf(QByteArray::fromHex("2C000000000200020000")) + 10] = char(12);
    QByteArray huge = good;
    const qsizetype descriptor = huge.indexOf(QByteArray::fromHex("2C0000000002000200"));
    // Width and height become 65535 each, over the reader's pixel cap.
    huge.replace(descriptor + 5, 4, QByteArray::fromHex("FFFF FFFF"));
    // The header is cut at 10 of its 13 bytes, the global table at 15 of the 19 bytes it needs.
    const TCase failures[] = {
        {"not a GIF", "PNG89a" + good.mid(6)},     {"header cut short", good.left(10)},
        {"global table cut short", good.left(15)}, {"minimum code size 12", badLzw},
        {"frame beyond the pixel cap", huge},
    };
    for (const TCase &c : failures) {
        SCOPED_TRACE(c.Name);
        TGifRead read;
        // A 3 x 3 bitmap allocated beforehand must still be 3 wide after each failure: a failing
        // read leaves the caller's bitmap alone.
        read.Bitmap.SetLocation(TPxLocation::pxMemory);
        read.Bitmap.Allocate(3, 3, TPxPixelFormat::px24RGB);
        ReadGif(c.File, read);
        EXPECT_TRUE(read.Aborting);
        EXPECT_EQ(read.Bitmap.Width(), 3);
    }
    // Without a decoder the frame cannot be read.
    const TGifLzwDecodeProc installed = GIFLZWDecompressProc;
    // Both the global and the parameter decoder are cleared; the global one is restored right
    // after the call so later tests have it again.
    GIFLZWDecompressProc = nullptr;
    TGifRead none;
    none.Params.GIFLZWDecompress = nullptr;
    QByteArray copy = good;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TIOProgressRecord progress;
    progress.Aborting = &none.Aborting;
    DecodeGifStream(buffer, &none.Bitmap, none.ImageCount, true, none.Mask, false, progress, none.Params);
    GIFLZWDecompressProc = installed;
    EXPECT_TRUE(none.Aborting);
}

// Our files as other programs see them: giftext and gifsicle take them, and ImageMagick decodes
// the same pixels and transparency.
TEST(GifWriter, OtherProgramsReadOurFiles)
{
    struct TSample
    {
        const char *Name;
        int Bits;
        bool Interlaced;
        bool Alpha;
    };
    const TSample samples[] = {{"colors256.gif", 8, false, false},
                               {"colors256_interlaced.gif", 8, true, false},
                               {"colors16_interlaced_transparent.gif", 4, true, true},
                               {"black_white.gif", 1, false, false},
                               {"black_white_transparent.gif", 1, true, true}};
    // Fixed seed, so the images, and the sample files, are the same on each run.
    std::mt19937 rng(11);
    for (const TSample &s : samples) {
        SCOPED_TRACE(s.Name);
        TPxBitmap image;
        // Smooth colours with noise: many more colours than the table holds, so the quantizer works.
        MakeRgb(image, 61, 37, [&](int x, int y) {
            return Rgb(x * 4 + int(rng() % 9), y * 6 + int(rng() % 9), (x + y) * 2 + int(rng() % 9));
        });
        if (s.Alpha)
            for (int y = 0; y < 37; ++y)
                for (int x = 0; x < 61; ++x)
                    SetAlpha(image, x, y, (x / 7 + y / 5) % 3 == 0 ? 0 : 255);
        TIOParamsVals params;
        params.BitsPerSample = s.Bits;
        params.GIFInterlaced = s.Interlaced;
        // The 300-byte comment is longer than the 255 bytes one GIF data sub-block holds, so the
        // writer must split it across sub-blocks.
        params.GIFComments = {"written by the GIF tests", QByteArray(300, 'x')};
        const QByteArray file = WriteGif(image, params);
        const QString path = SampleFolder() + s.Name;
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        int exit = -1;
        const QByteArray text = RunTool("giftext", {path}, &exit);
        EXPECT_EQ(exit, 0) << text.toStdString();
        EXPECT_TRUE(text.contains(s.Interlaced ? "Image is Interlaced" : "Image is Non Interlaced"));
        const QByteArray info = RunTool("gifsicle", {"--info", path}, &exit);
        EXPECT_EQ(exit, 0) << info.toStdString();
        EXPECT_FALSE(info.contains("warning")) << info.toStdString();
        EXPECT_TRUE(info.contains("61x37"));

        // Our own reading of the file is the reference the others must match.
        TGifRead read;
        ReadGif(file, read);
        ASSERT_FALSE(read.Aborting);
        EXPECT_EQ(read.Params.GIFComments.value(0), "written by the GIF tests");
        // ImageMagick's RGBA output, 4 bytes per pixel, is compared with our read: masked pixels
        // must have alpha 0, the others the same RGB with alpha 255.
        const QByteArray rgba = RunTool("/usr/bin/convert", {path, "-depth", "8", "rgba:-"}, &exit);
        ASSERT_EQ(exit, 0);
        ASSERT_EQ(rgba.size(), 61 * 37 * 4);
        int wrong = 0, transparent = 0;
        for (int y = 0; y < 37; ++y)
            for (int x = 0; x < 61; ++x) {
                const uint8_t *p = reinterpret_cast<const uint8_t *>(rgba.constData()) + 4 * (y * 61 + x);
                const bool clear = read.Mask->GetPixel(x, y) == 0;
                transparent += clear;
                if (clear) {
                    wrong += p[3] != 0;
                } else {
                    const TRgbRecord c = read.Bitmap.GetRgbPixel(x, y);
                    wrong += p[0] != c.Red || p[1] != c.Green || p[2] != c.Blue || p[3] != 255;
                }
                if (s.Alpha) {
                    // With alpha in the source, the mask read back must follow it exactly, pixel
                    // by pixel.
                    EXPECT_EQ(clear, image.GetAlpha(x, y) == 0) << x << "," << y;
                }
            }
        EXPECT_EQ(wrong, 0);
        // Samples without alpha must have no transparent pixel, and samples with alpha at least
        // one.
        EXPECT_EQ(transparent > 0, s.Alpha);
    }
}

// The image component finds the codec by extension and turns the mask into the alpha channel.
TEST(GifCodec, SavesAndLoadsThroughTheImageComponent)
{
    QTemporaryDir dir;
    // An uppercase extension: the component must still find the GIF codec.
    const QString path = dir.filePath("through.GIF");
    TPictorIO writer;
    MakeRgb(*writer.PxBitmap(), 24, 5, Twelve);
    // One transparent pixel, which must come back as alpha 0 through the mask while its neighbour
    // stays 255.
    SetAlpha(*writer.PxBitmap(), 3, 2, 0);
    writer.Params().BitsPerSample = 8;
    writer.SaveToFile(path);
    ASSERT_FALSE(writer.Aborting());
    TPictorIO reader;
    // A file says nothing of its resolution: the default comes back, not what was there before.
    reader.Params().SetDpiX(72);
    reader.Params().SetDpiY(96);
    reader.LoadFromFile(path);
    ASSERT_FALSE(reader.Aborting());
    EXPECT_EQ(reader.Params().DpiX(), 300);
    EXPECT_EQ(reader.Params().DpiY(), 300);
    TPxBitmap &loaded = *reader.PxBitmap();
    ASSERT_EQ(loaded.Width(), 24);
    ASSERT_EQ(loaded.Height(), 5);
    EXPECT_EQ(reader.Params().FileType, 2);
    EXPECT_EQ(reader.Params().GIFImageCount, 1);
    EXPECT_TRUE(reader.Params().GIFTransparent);
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(loaded.GetRgbPixel(x, 0), Twelve(x, 0)) << x;
    ASSERT_TRUE(loaded.HasAlphaChannel());
    EXPECT_EQ(loaded.GetAlpha(3, 2), 0);
    EXPECT_EQ(loaded.GetAlpha(4, 2), 255);
}

// The image component reads a frame by reading the file once per frame up to it; the file's
// comments are still there once each.
TEST(GifCodec, ImageComponentKeepsTheCommentsOnceWhateverTheFrame)
{
    // Frame 4 is the last; every load must still report the two comments once each, not once per
    // pass over the file.
    for (const int frame : {0, 2, 4}) {
        TPictorIO io;
        io.Params().GIFImageIndex = frame;
        io.LoadFromFile(CorpusFolder() + "gb_five_frames.gif");
        ASSERT_FALSE(io.Aborting()) << frame;
        EXPECT_EQ(io.Params().GIFImageCount, 5);
        EXPECT_EQ(io.Params().GIFComments, (QList<QByteArray>{"first comment", "comment of frame 2"}))
            << frame;
    }
}

} // namespace
