/*
 * Tests the PCX codec from the line coder up. EncodePcxLine and TPcxLineDecoder handle the
 * run-length coding of single lines, WritePcxFile and ReadPcxFile turn whole images into file
 * bytes and back, EncodePcxStream and DecodePcxStream carry them through a device and the
 * parameter set, and TPictorIO saves and loads by file name. Header fields are checked at their
 * fixed offsets: byte 3 for bits per pixel, 65 for planes, 66 for bytes per line, and 8 and 10 for
 * the largest x and y. Files written here are also read by ImageMagick and netpbm, and files they
 * write are read here, each compared pixel for pixel with its source picture.
 */
#include "codec_test_util.h"

#include "image/px_mask.h"
#include "imageio/io_codec.h"
#include "imageio/io_params.h"
#include "imageio/io_stream.h"
#include "imageio/pcx_codec.h"
#include "imageio/pictor_io.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

using namespace codec_test;

namespace {

// The initialisers list blue first, so Red sets only the last field; Black is all zero.
const TRgbRecord Red{0, 0, 255}, Green{0, 255, 0}, Blue{255, 0, 0}, White{255, 255, 255}, Black{};

// Turns int literals into bytes, so codes such as 0xC5 can be written without casts.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(uint8_t(v));
    return out;
}

TEST(PcxLine, RunsAndLiterals)
{
    struct TCase
    {
        const char *Name;
        std::vector<uint8_t> Samples;
        std::vector<uint8_t> Codes;
    };
    // One hundred 7s: a run code holds at most 63, so the run splits into FFh (63) and E5h (37).
    std::vector<uint8_t> hundred(100, 7);
    // A byte of C0h or more would read as a run code, so even a single one is written as a run of
    // one (C1h); lines are padded with 00h to an even length.
    const TCase cases[] = {
        {"100 equal bytes as 63 + 37", hundred, Bytes({0xFF, 7, 0xE5, 7})},
        {"a lone C5h is counted", Bytes({0xC5, 1}), Bytes({0xC1, 0xC5, 1})},
        {"odd length gets 00h", Bytes({1, 2, 3}), Bytes({1, 2, 3, 0})},
        {"pair of equal bytes is a run", Bytes({9, 9, 1, 2}), Bytes({0xC2, 9, 1, 2})},
        {"bytes below C0h stand alone", Bytes({0xBF, 0x00}), Bytes({0xBF, 0x00})},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> out;
        // EncodePcxLine appends to out and returns the number of bytes it wrote; here every sample
        // is taken, with stride 1 from offset 0.
        EXPECT_EQ(EncodePcxLine(out, c.Samples.data(), int(c.Samples.size()), 1, 0), int(c.Codes.size()));
        EXPECT_EQ(out, c.Codes);
    }
    // Every third byte from an offset: the red plane of a 24-bit row (blue, green, red).
    const std::vector<uint8_t> row = Bytes({1, 2, 3, 4, 5, 3, 7, 8, 3});
    std::vector<uint8_t> out;
    // Three samples at stride 3 from offset 2 take the bytes 3, 3, 3: one run C3h 3, then the pad
    // byte for the odd count.
    EncodePcxLine(out, row.data(), 3, 3, 2);
    EXPECT_EQ(out, Bytes({0xC3, 3, 0}));
}

TEST(PcxLine, RunCrossingTheEndOfALineFillsTheNext)
{
    // Lines of 4: a run of 6 fills one line and half of the next; a run of 10 spans lines 3 to 5.
    const std::vector<uint8_t> data = Bytes({0xC6, 1, 2, 3, 0xCA, 4, 5, 6});
    TPcxLineDecoder decoder(data.data(), data.size(), true);
    std::vector<std::vector<uint8_t>> lines;
    // Five lines of 4 use exactly the 16 decoded bytes: six 1s, the 2 and the 3, ten 4s, the 5 and
    // the 6.
    for (int i = 0; i < 5; ++i) {
        std::vector<uint8_t> line(4);
        EXPECT_TRUE(decoder.DecodeLine(line.data(), 4));
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::vector<uint8_t>>{Bytes({1, 1, 1, 1}), Bytes({1, 1, 2, 3}),
                                                        Bytes({4, 4, 4, 4}), Bytes({4, 4, 4, 4}),
                                                        Bytes({4, 4, 5, 6})}));
    std::vector<uint8_t> line(4, 9);
    // Once the data is used up, DecodeLine returns false and the line is filled with zeros rather
    // than left at 9.
    EXPECT_FALSE(decoder.DecodeLine(line.data(), 4));
    EXPECT_EQ(line, Bytes({0, 0, 0, 0}));
    // A run code as the last byte has no value: the data has ended.
    const std::vector<uint8_t> cut = Bytes({5, 0xC3});
    TPcxLineDecoder cutDecoder(cut.data(), cut.size(), true);
    // The literal 5 is stored before the decoder meets the run code C3h that has no value after
    // it.
    EXPECT_FALSE(cutDecoder.DecodeLine(line.data(), 2));
    EXPECT_EQ(line[0], 5);
}

// Writes through WritePcxFile at the given depth; a failure is recorded, but the result is still
// returned, so the caller gets whatever Bytes came back.
TCodecWriteResult Write(TPxBitmap &image, int bps, int spp, int compression = 1)
{
    TPcxWriteOptions options;
    options.BitsPerSample = bps;
    options.SamplesPerPixel = spp;
    options.PCXCompression = compression;
    TCodecWriteResult result = WritePcxFile(image, options);
    EXPECT_TRUE(result.Ok) << result.Error.toStdString();
    return result;
}

// Reads file bytes into a fresh bitmap and returns its pixels; info, when given, receives what the
// header told.
TPixels Read(const QByteArray &file, TPcxFileInfo *info = nullptr)
{
    TPxBitmap image;
    TPcxFileInfo found;
    const TCodecResult result = ReadPcxFile(file, &image, false, found);
    EXPECT_TRUE(result.Ok) << result.Error.toStdString();
    if (info)
        *info = found;
    return PixelsOf(image);
}

// A little-endian 16-bit header field at a byte offset.
int Field16(const QByteArray &file, int offset)
{
    return GetLE16(reinterpret_cast<const uint8_t *>(file.constData()) + offset);
}

TEST(PcxWriter, DepthFromTheParameters)
{
    TPxBitmap image;
    // A 5 by 3 picture, so Xmax is 4 and Ymax is 2 in every case.
    FillImage(image, BandedPixels(5, 3, 7));
    struct TCase
    {
        int Bps, Spp;
        int Bpp, Planes, BytesPerLine;
    };
    // Bytes per line round up to an even count: 5 pixels at 8 bits take 5 bytes, padded to 6; at 4
    // bits, 20 bits take 3 bytes, padded to 4; at 1 bit, 1 byte, padded to 2.
    const TCase cases[] = {
        {8, 3, 8, 3, 6},
        {8, 1, 8, 1, 6},
        {1, 3, 1, 1, 2},
        {4, 1, 4, 1, 4},
        // Depths a PCX file cannot have take the nearest that holds the colours.
        {2, 1, 4, 1, 4},
        {6, 1, 8, 1, 6},
        {5, 3, 8, 3, 6},
        {8, 4, 8, 3, 6},
    };
    for (const TCase &c : cases) {
        // The trace shows bits and samples run together, 83 for 8 bits by 3 samples.
        SCOPED_TRACE(c.Bps * 10 + c.Spp);
        const QByteArray file = Write(image, c.Bps, c.Spp).Bytes;
        EXPECT_EQ(file[3], c.Bpp);
        EXPECT_EQ(file[65], c.Planes);
        EXPECT_EQ(Field16(file, 66), c.BytesPerLine);
        EXPECT_EQ(Field16(file, 8), 4);
        EXPECT_EQ(Field16(file, 10), 2);
    }
}

TEST(PcxWriter, OddWidthPlaneLinesDecodeToTheEvenLength)
{
    TPxBitmap image;
    // Three red pixels then two blue, so each 8-bit plane line has 5 bytes and one pad byte.
    FillImage(image, MakePixels(5, 1, [](int x, int) { return x < 3 ? Red : Blue; }));
    // The coded planes after the 128-byte header show the pad byte written as its own literal 00h
    // after each plane's runs, even where the line ends in a run of zeros.
    const QByteArray file = Write(image, 8, 3).Bytes;
    // Red plane 255 255 255 0 0 + pad, green all 0, blue 0 0 0 255 255.
    EXPECT_EQ(file.mid(128), QByteArray("\xC3\xFF\xC2\x00\x00\xC5\x00\x00\xC3\x00\xC2\xFF\x00", 13));
    // With compression 0 the planes are stored as they are: the 128-byte header and three lines of
    // 6 bytes.
    const QByteArray raw = Write(image, 8, 3, 0).Bytes;
    EXPECT_EQ(raw.size(), 128 + 3 * 6);
    EXPECT_EQ(Read(raw), PixelsOf(image));
}

TEST(PcxWriter, EightBitFilesEndWithTheirPalette)
{
    TPxBitmap image;
    FillImage(image, BandedPixels(6, 2, 3));
    const QByteArray file = Write(image, 8, 1).Bytes;
    // An 8-bit file ends with 769 bytes: the 0Ch marker and 256 colours of three bytes each.
    ASSERT_GT(file.size(), 128 + 769);
    EXPECT_EQ(file[file.size() - 769], '\x0C');
    // Found by position, not by the marker.
    QByteArray unmarked = file;
    // With the marker cleared, the reader still takes the last 768 bytes as the palette.
    unmarked[unmarked.size() - 769] = 0;
    EXPECT_EQ(Read(unmarked), PixelsOf(image));
}

TEST(PcxReader, SixteenColourFourPlaneFiles)
{
    // 3 pixels with indices 1, 10 and 15, the 16-colour header palette giving them colours.
    QByteArray file(128, '\0');
    // A hand-made header: the 0Ah signature, version 5, 1 bit per pixel, Xmax 2 for three pixels,
    // 4 planes and 2 bytes per line.
    uint8_t *h = reinterpret_cast<uint8_t *>(file.data());
    h[0] = 0x0A;
    h[1] = 5;
    h[3] = 1;
    PutLE16(h + 8, 2);
    h[65] = 4;
    PutLE16(h + 66, 2);
    const std::pair<int, TRgbRecord> colors[] = {{1, Red}, {10, Green}, {15, Blue}};
    for (const auto &[index, c] : colors) {
        // Header palette entries start at byte 16, three bytes each, red first.
        h[16 + 3 * index] = c.Red;
        h[16 + 3 * index + 1] = c.Green;
        h[16 + 3 * index + 2] = c.Blue;
    }
    // Plane p holds bit p of each index: 1 = 0001, 10 = 1010, 15 = 1111.
    file.append(QByteArray("\xA0\x00\x60\x00\x20\x00\x60\x00", 8));
    // Every plane byte is below C0h, so each reads as a literal: plane 0 (A0h) sets pixels 0 and
    // 2, plane 1 (60h) pixels 1 and 2, plane 2 (20h) pixel 2 and plane 3 (60h) pixels 1 and 2,
    // giving indices 1, 10 and 15.
    TPcxFileInfo info;
    EXPECT_EQ(Read(file, &info), (TPixels{3, 1, {Red, Green, Blue}}));
    EXPECT_EQ(info.BitsPerSample, 4);
    EXPECT_EQ(info.SamplesPerPixel, 1);
    EXPECT_EQ(info.ColorMap.size(), 16u);
    EXPECT_EQ(info.DpiX, 0); // none given: the caller's default
}

TEST(PcxReader, DamagedFilesAreRefused)
{
    TPxBitmap image;
    FillImage(image, BandedPixels(7, 3, 5));
    // An 8-bit picture 7 pixels wide, so its lines hold 8 bytes; each case changes one header
    // field or cuts the file short.
    const QByteArray good = Write(image, 8, 1).Bytes;
    // Sets one byte, or a little-endian 16-bit field when size is 2, in a copy of the good file.
    auto changed = [&](int offset, int value, int size = 2) {
        QByteArray b = good;
        if (size == 1)
            b[offset] = char(value);
        else
            PutLE16(reinterpret_cast<uint8_t *>(b.data()) + offset, uint16_t(value));
        return b;
    };
    // Xmin and Ymin of 10 pass the maxima of 6 and 2, 6 bytes per line cannot hold 7 pixels, and
    // 128 + 500 bytes leave no room for the trailing palette.
    const std::pair<const char *, QByteArray> cases[] = {
        {"not a PCX file", changed(0, 0x0B, 1)}, {"header cut short", good.left(100)},
        {"encoding 2", changed(2, 2, 1)},        {"16 bits per pixel", changed(3, 16, 1)},
        {"2 bits per pixel", changed(3, 2, 1)},  {"Xmax below Xmin", changed(4, 10)},
        {"Ymax below Ymin", changed(6, 10)},     {"bytes per line below the width", changed(66, 6)},
        {"two planes", changed(65, 2, 1)},       {"too short for its palette", good.left(128 + 500)},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        TPxBitmap target;
        target.Allocate(2, 2, TPxPixelFormat::px24RGB);
        TPcxFileInfo info;
        const TCodecResult result = ReadPcxFile(bytes, &target, false, info);
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.Error.isEmpty());
        // A refused file leaves the target bitmap as it was, still 2 pixels wide.
        EXPECT_EQ(target.Width(), 2);
    }
    // Rows cut short: what was decoded stays, the failure is reported.
    const QByteArray raw = Write(image, 8, 3, 0).Bytes;
    TPxBitmap target;
    TPcxFileInfo info;
    const TCodecResult result = ReadPcxFile(raw.left(128 + 2 * 24 + 5), &target, false, info);
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Error.isEmpty());
    // Pixel (6, 1), the last of the second row, was decoded in full before the data ran out.
    EXPECT_EQ(target.GetRgbPixel(6, 1), image.GetRgbPixel(6, 1));
}

// Every depth we write, run-length coded or not, reads back the same in our reader, ImageMagick and
// netpbm; the files stay in pcx_samples/ for anyone to open.
TEST(PcxWriter, SamplesReadBackHereAndInOtherPrograms)
{
    const QString dir = SamplesDir(QStringLiteral("pcx_samples"));
    struct TCase
    {
        const char *Name;
        int Bps, Spp, Compression, Colors;
    };
    const TCase cases[] = {
        {"1bit", 1, 1, 1, 2},      {"1bit_raw", 1, 1, 0, 2},    {"4bit", 4, 1, 1, 16},
        {"4bit_raw", 4, 1, 0, 16}, {"8bit", 8, 1, 1, 200},      {"8bit_raw", 8, 1, 0, 200},
        {"24bit", 8, 3, 1, 500},   {"24bit_raw", 8, 3, 0, 500},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // An odd width of 37 gives an odd byte count at every depth, so every line needs its pad
        // byte.
        const TPixels pixels = BandedPixels(37, 13, c.Colors);
        TPxBitmap image;
        FillImage(image, pixels);
        const QByteArray file = Write(image, c.Bps, c.Spp, c.Compression).Bytes;
        const QString path = dir + QStringLiteral("/%1.pcx").arg(QLatin1String(c.Name));
        ASSERT_TRUE(WriteFile(path, file));
        TPcxFileInfo info;
        TPixels ours = Read(file, &info);
        // For two-colour files, ThroughTwoColors maps our pixels with the palette the file holds
        // before the comparison.
        if (c.Colors == 2)
            ours = ThroughTwoColors(ours, info.ColorMap);
        EXPECT_EQ(ours, pixels);
        // ImageMagick shows 1-bit files in black and white whatever their palette.
        if (c.Colors != 2) {
            EXPECT_EQ(ImageMagickPixels(path), pixels);
        }
        // netpbm reads run-length coded files only.
        if (c.Compression) {
            EXPECT_EQ(NetpbmPixels(QStringLiteral("pcxtoppm"), path), pixels);
        }
    }
}

// Files written by ImageMagick and netpbm from one picture read back as that picture.
TEST(PcxReader, FilesFromImageMagickAndNetpbm)
{
    struct TCase
    {
        const char *Name;
        int Colors;
        QString Program;
        QStringList Arguments; // the PPM comes on standard input
        int Bpp, Planes;
    };
    // convert is given by its full path, ppmtopcx by name.
    const QString convert = QStringLiteral("/usr/bin/convert"), ppmtopcx = QStringLiteral("ppmtopcx");
    const QStringList fromStdin = {QStringLiteral("ppm:-")};
    // Each case gives the bits per pixel and planes the tool is expected to write, so the reader
    // meets each layout; the 16-colour cases cover both four 1-bit planes and packed 4-bit pixels.
    const TCase cases[] = {
        {"ppmtopcx 24 bits", 1000, ppmtopcx, {QStringLiteral("-24bit")}, 8, 3},
        {"ppmtopcx 8 bits", 100, ppmtopcx, {QStringLiteral("-8bit")}, 8, 1},
        {"ppmtopcx 16 colours in 4 planes",
         16,
         ppmtopcx,
         {QStringLiteral("-planes"), QStringLiteral("4")},
         1,
         4},
        {"ppmtopcx 16 colours packed", 16, ppmtopcx, {QStringLiteral("-packed")}, 4, 1},
        {"ppmtopcx 2 colours", 2, ppmtopcx, {}, 1, 1},
        {"ImageMagick 24 bits", 1000, convert, fromStdin + QStringList{QStringLiteral("PCX:-")}, 8, 3},
        {"ImageMagick palette", 100, convert,
         fromStdin + QStringList{QStringLiteral("-type"), QStringLiteral("Palette"), QStringLiteral("PCX:-")},
         8, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TPixels pixels = BandedPixels(29, 7, c.Colors);
        QString errors;
        // The tool takes the picture as PPM on standard input and gives its PCX on standard
        // output; an empty result means it failed, and its messages are shown.
        const QByteArray file = RunTool(c.Program, c.Arguments, ToPpm(pixels), &errors);
        ASSERT_FALSE(file.isEmpty()) << errors.toStdString();
        EXPECT_EQ(file[3], c.Bpp);
        EXPECT_EQ(file[65], c.Planes);
        TPcxFileInfo info;
        TPixels ours = Read(file, &info);
        if (c.Bpp == 1 && c.Planes == 1)
            ours = ThroughTwoColors(ours, info.ColorMap);
        EXPECT_EQ(ours, pixels);
    }
}

} // namespace

namespace {

TEST(PcxStream, SaveAndLoadThroughTheParameters)
{
    TPxBitmap image;
    FillImage(image, BandedPixels(21, 5, 12));
    TIOParamsVals params;
    // Asks for 4-bit output with one sample, which the 12-colour picture fits.
    params.BitsPerSample = 4;
    params.SamplesPerPixel = 1;
    params.SetDpiX(0);
    bool aborting = false;
    // The progress record points at aborting, the flag checked after each call.
    TIOProgressRecord progress{{}, nullptr, 0, &aborting};
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EncodePcxStream(buffer, image, params, progress, nullptr);
    ASSERT_FALSE(aborting);

    TIOParamsVals read;
    TPxBitmap back;
    TIOReadContext context;
    // Rewinds the buffer so the decoder starts at the first byte.
    buffer.seek(0);
    DecodePcxStream(buffer, back, read, progress, context);
    ASSERT_FALSE(aborting);
    EXPECT_EQ(PixelsOf(back), PixelsOf(image));
    EXPECT_EQ(read.Width, 21);
    EXPECT_EQ(read.BitsPerSample, 4);
    EXPECT_EQ(read.SamplesPerPixel, 1);
    // Four bits per sample give a 16-colour palette.
    EXPECT_EQ(read.ColorMapCount, 16);
    EXPECT_EQ(read.DpiX(), 300); // a file without a horizontal resolution has the default on both axes
    EXPECT_EQ(read.DpiY(), 300);

    QByteArray damaged = buffer.data();
    // Byte 3 set to 9 bits per pixel, a depth the reader refuses.
    damaged[3] = 9;
    QBuffer bad(&damaged);
    bad.open(QIODevice::ReadOnly);
    TIOParamsVals kept;
    kept.Width = 99;
    DecodePcxStream(bad, back, kept, progress, context);
    EXPECT_TRUE(aborting);
    // The failed decode leaves the parameter set as it was, Width still 99.
    EXPECT_EQ(kept.Width, 99);
}

} // namespace

namespace {

TEST(PcxStream, ImageComponentSavesAndLoadsPcxFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 300 colours are more than a 256-colour palette holds, so the file is written with 3 samples.
    const TPixels pixels = BandedPixels(33, 9, 300);
    const QString path = dir.filePath(QStringLiteral("picture.pcx"));
    TPictorIO reader;
    ASSERT_TRUE(SaveAndLoadByName(path, pixels, reader));
    EXPECT_EQ(PixelsOf(*reader.PxBitmap()), pixels);
    EXPECT_EQ(reader.Params().SamplesPerPixel, 3);
    EXPECT_EQ(reader.Params().FileType, 4);

    const QString damaged = dir.filePath(QStringLiteral("damaged.pcx"));
    QByteArray bytes = ReadFile(path);
    // Xmax FFFFh asks for far more pixels per line than the stored bytes per line hold.
    PutLE16(reinterpret_cast<uint8_t *>(bytes.data()) + 8, 0xFFFF); // wider than its lines
    ASSERT_TRUE(WriteFile(damaged, bytes));
    reader.LoadFromFile(damaged);
    EXPECT_TRUE(reader.Aborting());
    // The failed load keeps the pixels of the previous load in the bitmap.
    EXPECT_EQ(PixelsOf(*reader.PxBitmap()), pixels);
}

} // namespace
