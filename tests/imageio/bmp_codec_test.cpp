/*
 * Checks the BMP reader and writer. Unusual layouts are assembled byte by byte in BuildBmp, read
 * with ReadBmpFile and compared as TPixels, while written files are checked field by field through
 * Field16 and Field32 at fixed byte offsets. Written files are also read by ImageMagick and
 * netpbm, and files made by those tools are read here. Damaged files must fail with a message and
 * leave the target image as it was, while a stop from the progress callback fails without one. The
 * last tests go through the stream entry points and TPictorIO, where failure shows as the aborting
 * flag instead of a result.
 */
#include "codec_test_util.h"

#include "image/px_mask.h"
#include "imageio/bmp_codec.h"
#include "imageio/io_codec.h"
#include "imageio/io_params.h"
#include "imageio/io_stream.h"
#include "imageio/pictor_io.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

using namespace codec_test;

namespace {

// A bitmap file put together field by field, for the layouts our writer never produces.
struct TBmpSpec
{
    // 40 gives the full set of fields written below; 12 gives the short layout with 16-bit width
    // and height and 3-byte palette entries. Other sizes still get the 40-byte fields, cut or
    // zero-padded to this size.
    uint32_t HeaderSize = 40;
    int32_t Width = 2;
    // A negative height stores the rows top-down, as the tests use it; the 12-byte layout keeps
    // only its low 16 bits.
    int32_t Height = 2;
    uint16_t Bits = 24;
    // 0 plain, 1 RLE8, 2 RLE4, 3 bit masks, 4 JPEG, as the tests name them.
    uint32_t Compression = 0;
    // Written as the colours-used field; with 0 the reader takes the palette size from the bit
    // depth.
    uint32_t ColorsUsed = 0;
    std::vector<TRgbRecord> Palette;
    std::vector<uint32_t> Masks; // written after the palette
    // Stored exactly as given, so callers pad their rows themselves, usually through Rows.
    QByteArray Pixels;
    int64_t DataOffset = -1; // -1: right after the palette and masks
    uint32_t FileSize = 0;   // 0: the real size
};

// Fills a zeroed header, keeps its first HeaderSize bytes, then appends the palette, the masks,
// zero padding up to the data offset and the pixels; the file header's size and offset fields are
// patched last, once both are known.
QByteArray BuildBmp(const TBmpSpec &s)
{
    // At least 64 bytes, so the field writes below stay inside the buffer even for a header size
    // of 4 or 12; bytes past the fields stay zero, which is where a 108-byte header's masks lie
    // unless a test patches them.
    QByteArray header(std::max<int>(int(s.HeaderSize), 64), '\0');
    uint8_t *h = reinterpret_cast<uint8_t *>(header.data());
    PutLE32(h, s.HeaderSize);
    if (s.HeaderSize == 12) {
        PutLE16(h + 4, uint16_t(s.Width));
        PutLE16(h + 6, uint16_t(s.Height));
        PutLE16(h + 8, 1);
        PutLE16(h + 10, s.Bits);
    } else {
        PutLE32(h + 4, uint32_t(s.Width));
        PutLE32(h + 8, uint32_t(s.Height));
        PutLE16(h + 12, 1);
        PutLE16(h + 14, s.Bits);
        PutLE32(h + 16, s.Compression);
        // The image size field counts the pixel bytes as given, compressed or not.
        PutLE32(h + 20, uint32_t(s.Pixels.size()));
        // 2835 pixels per metre is 72 dpi: 72 / 0.0254 = 2834.6, rounded.
        PutLE32(h + 24, 2835);
        PutLE32(h + 28, 2835);
        PutLE32(h + 32, s.ColorsUsed);
    }
    QByteArray body = header.left(int(s.HeaderSize));
    for (const TRgbRecord &c : s.Palette) {
        // Entries go blue, green, red, matching TRgbRecord's field order; the 12-byte layout has
        // no fourth byte.
        body.append(char(c.Blue)).append(char(c.Green)).append(char(c.Red));
        if (s.HeaderSize != 12)
            body.append('\0');
    }
    for (uint32_t m : s.Masks) {
        uint8_t b[4];
        PutLE32(b, m);
        body.append(reinterpret_cast<const char *>(b), 4);
    }
    // By default the pixels start right after everything before them: a 40-byte header with two
    // palette entries gives 14 + 40 + 8 = 62.
    const int64_t offset = s.DataOffset >= 0 ? s.DataOffset : 14 + body.size();
    QByteArray file("BM", 2);
    // Twelve placeholder bytes for the file size, the reserved words and the data offset, filled
    // in at the end.
    file.append(12, '\0');
    file.append(body);
    // An offset past the body is reached with zeros; one that falls inside the body is written as
    // given, and the pixels still follow the body.
    if (file.size() < offset)
        file.append(int(offset - file.size()), '\0');
    file.append(s.Pixels);
    uint8_t *f = reinterpret_cast<uint8_t *>(file.data());
    // A nonzero FileSize is written unchanged, so a test can state a wrong size.
    PutLE32(f + 2, s.FileSize ? s.FileSize : uint32_t(file.size()));
    PutLE32(f + 10, uint32_t(offset));
    return file;
}

// Rows of bytes, each padded to 4.
QByteArray Rows(std::initializer_list<std::vector<uint8_t>> rows)
{
    // Padding goes by the running total, which works because every earlier row already ends on a
    // multiple of 4: a 6-byte row takes 8 bytes, a 2-byte row 4.
    QByteArray out;
    for (const auto &row : rows) {
        out.append(reinterpret_cast<const char *>(row.data()), qsizetype(row.size()));
        while (out.size() % 4)
            out.append('\0');
    }
    return out;
}

// Reads a whole file from its start as colours, or as palette indices when native is set, and
// fails the current test without stopping it if the read fails; the fifth argument stays false,
// since true asks only for the parameters, as the preview test shows.
TPixels Read(const QByteArray &file, TBmpFileInfo *info = nullptr, bool native = false)
{
    TPxBitmap image;
    TBmpFileInfo found;
    const TCodecResult result = ReadBmpFile(file, 0, &image, native, false, found);
    EXPECT_TRUE(result.Ok) << result.Error.toStdString();
    if (info)
        *info = found;
    return PixelsOf(image);
}

// TRgbRecord takes blue, green, red, so Red is {0, 0, 255}.
const TRgbRecord Red{0, 0, 255}, Green{0, 255, 0}, Blue{255, 0, 0}, White{255, 255, 255}, Black{};

TEST(BmpReader, BottomUpAndTopDownGiveTheSameImage)
{
    TBmpSpec bottomUp;
    bottomUp.Pixels = Rows({{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}}); // bottom row first
    TBmpSpec topDown = bottomUp;
    topDown.Height = -2;
    topDown.Pixels = Rows({{0, 0, 255, 255, 255, 255}, {255, 0, 0, 0, 255, 0}});
    // Listed top row first: Red and White above Blue and Green.
    const TPixels expected{2, 2, {Red, White, Blue, Green}};
    EXPECT_EQ(Read(BuildBmp(bottomUp)), expected);
    EXPECT_EQ(Read(BuildBmp(topDown)), expected);
    // The same with RLE8 codes, which follow the storage order too.
    TBmpSpec rle;
    rle.Bits = 8;
    rle.Compression = 1;
    rle.Palette = {Red, White, Blue, Green};
    rle.ColorsUsed = 4;
    // A run of 1 of index 2 (Blue), a run of 1 of index 3 (Green), end of line, then Red, White
    // and end of bitmap; with a positive height the first coded row is the bottom one.
    rle.Pixels = QByteArray("\x01\x02\x01\x03\x00\x00\x01\x00\x01\x01\x00\x01", 12);
    EXPECT_EQ(Read(BuildBmp(rle)), expected);
    rle.Height = -2;
    // With a negative height the first coded row, Red and White, is the top one.
    rle.Pixels = QByteArray("\x01\x00\x01\x01\x00\x00\x01\x02\x01\x03\x00\x01", 12);
    EXPECT_EQ(Read(BuildBmp(rle)), expected);
}

TEST(BmpReader, HeaderOf108BytesUsesItsFirst64AndFindsTheMasksInside)
{
    TBmpSpec v4;
    v4.HeaderSize = 108;
    v4.Bits = 16;
    v4.Compression = 3;
    v4.Width = 2;
    v4.Height = 1;
    // 0xF800 in the first pixel is full red and 0x001F in the second full blue; 5 bits scaled up
    // give 31 << 3 = 248.
    v4.Pixels = Rows({{0x00, 0xF8, 0x1F, 0x00}}); // 5-6-5: red, blue
    QByteArray file = BuildBmp(v4);
    uint8_t *h = reinterpret_cast<uint8_t *>(file.data()) + 14;
    // The masks go into the header at offsets 40, 44 and 48, where BuildBmp left zeros.
    PutLE32(h + 40, 0xF800);
    PutLE32(h + 44, 0x07E0);
    PutLE32(h + 48, 0x001F);
    TBmpFileInfo info;
    EXPECT_EQ(Read(file, &info), (TPixels{2, 1, {TRgbRecord{0, 0, 248}, TRgbRecord{248, 0, 0}}}));
    EXPECT_EQ(info.BMPVersion, 0);
    EXPECT_EQ(info.BitsPerSample, 5);
    EXPECT_EQ(info.SamplesPerPixel, 3);

    // Without a data offset the pixels follow at byte 14 + 108.
    TBmpSpec plain;
    plain.HeaderSize = 108;
    plain.Width = 1;
    plain.Height = 1;
    plain.Pixels = Rows({{1, 2, 3}});
    QByteArray noOffset = BuildBmp(plain);
    PutLE32(reinterpret_cast<uint8_t *>(noOffset.data()) + 10, 0);
    // Bytes 1, 2 and 3 read as blue 1, green 2, red 3.
    EXPECT_EQ(Read(noOffset), (TPixels{1, 1, {TRgbRecord{1, 2, 3}}}));
}

TEST(BmpReader, SixteenBitPixels)
{
    TBmpSpec s;
    s.Bits = 16;
    s.Width = 3;
    s.Height = 1;
    s.Pixels = Rows({{0xFF, 0x7F, 0x1F, 0x00, 0x00, 0x7C}}); // 7FFFh, 001Fh, 7C00h as 5-5-5
    // Plain 16-bit pixels are 5-5-5: 7FFFh has all three channels at 31, read as 248, and 001Fh is
    // blue alone.
    EXPECT_EQ(Read(BuildBmp(s)),
              (TPixels{3, 1, {TRgbRecord{248, 248, 248}, TRgbRecord{248, 0, 0}, TRgbRecord{0, 0, 248}}}));
    // With compression 3 the masks after the header give 5-6-5: FFFFh reads 248, 252, 248 because
    // the 6-bit green scales as 63 << 2; 07E0h is green alone and 0000h black.
    s.Compression = 3;
    s.Masks = {0xF800, 0x07E0, 0x001F};
    s.Pixels = Rows({{0xFF, 0xFF, 0xE0, 0x07, 0x00, 0x00}});
    EXPECT_EQ(Read(BuildBmp(s)), (TPixels{3, 1, {TRgbRecord{248, 252, 248}, TRgbRecord{0, 252, 0}, Black}}));
}

TEST(BmpReader, OneBitPalettes)
{
    TBmpSpec s;
    s.Bits = 1;
    s.Width = 10;
    s.Height = 1;
    // Bits 1010 0000 0100 0000: pixels 0 and 9 have bit 1, pixel 1 has bit 0.
    s.Pixels = Rows({{0xA0, 0x40}});
    s.Palette = {White, Black};
    TBmpFileInfo info;
    TPixels p = Read(BuildBmp(s), &info);
    // Inverted: bit 0 (white in the file) is white in the image.
    EXPECT_EQ(p.At(0, 0), Black);
    EXPECT_EQ(p.At(1, 0), White);
    EXPECT_EQ(p.At(9, 0), Black);
    // Black then white is read as stored: bit 1 is white.
    s.Palette = {Black, White};
    p = Read(BuildBmp(s), &info);
    EXPECT_EQ(p.At(0, 0), White);
    EXPECT_EQ(p.At(1, 0), Black);
    EXPECT_EQ(p.At(9, 0), White);
    // Any other pair also reads bit 1 as white; the colours survive only in ColorMap.
    s.Palette = {Red, Blue};
    p = Read(BuildBmp(s), &info);
    EXPECT_EQ(p.At(0, 0), White);
    EXPECT_EQ(info.ColorMap, (std::vector<TRgbRecord>{Red, Blue}));
}

TEST(BmpReader, PaletteFilesNativeAndAsColours)
{
    TBmpSpec s;
    s.Bits = 4;
    s.Width = 3;
    s.Height = 1;
    s.ColorsUsed = 2;
    s.Palette = {Red, Green};
    // Nibbles 0, 1 and 5 give Red, Green, and black for the entry that does not exist.
    s.Pixels = Rows({{0x01, 0x50}}); // index 5 lies past the palette
    TBmpFileInfo info;
    EXPECT_EQ(Read(BuildBmp(s), &info), (TPixels{3, 1, {Red, Green, Black}}));
    EXPECT_EQ(info.ColorMap.size(), 2u);
    TPxBitmap image;
    // With native set the indices stay as stored, 5 included, in an 8-bit palette image whose 16
    // colours follow from the 4-bit depth.
    ASSERT_TRUE(ReadBmpFile(BuildBmp(s), 0, &image, true, false, info).Ok);
    EXPECT_EQ(image.PixelFormat(), TPxPixelFormat::px8p);
    EXPECT_EQ(image.QuantizeColors(), 16);
    EXPECT_EQ(image.ScanLine(0)[2], 5);
    EXPECT_EQ(image.GetRgbPixel(1, 0), Green);
}

TEST(BmpReader, PreviewFillsTheParametersAndLeavesTheImage)
{
    TBmpSpec s;
    s.HeaderSize = 12;
    s.Bits = 8;
    s.Palette.assign(256, Blue);
    // The 12-byte header carries no resolution, so DpiX reads 0, and 256 three-byte entries follow
    // it.
    s.Pixels = Rows({{1, 2}, {3, 4}});
    TPxBitmap image;
    image.Allocate(5, 5, TPxPixelFormat::px24RGB);
    TBmpFileInfo info;
    // The fifth argument true fills info but leaves the 5 x 5 image unchanged.
    const TCodecResult result = ReadBmpFile(BuildBmp(s), 0, &image, false, true, info);
    ASSERT_TRUE(result.Ok);
    EXPECT_EQ(image.Width(), 5);
    EXPECT_EQ(info.Width, 2);
    EXPECT_EQ(info.BMPVersion, 2);
    EXPECT_EQ(info.DpiX, 0);
    EXPECT_EQ(info.ColorMap.size(), 256u);
    // BytesUsed stops where the pixels begin: 14 + 12 + 256 * 3 = 794.
    EXPECT_EQ(result.BytesUsed, 14 + 12 + 768);
}

// Each of these would once have read or written outside a buffer, or reported garbage as success.
TEST(BmpReader, DamagedFilesAreRefusedAndTheImageKept)
{
    // Builds a valid 2 x 2 8-bit file with a two-colour palette, lets the case alter the spec, and
    // encodes it.
    auto with = [](auto change) {
        TBmpSpec s;
        s.Bits = 8;
        s.ColorsUsed = 2;
        s.Palette = {Red, Green};
        s.Pixels = Rows({{0, 1}, {1, 0}});
        change(s);
        return BuildBmp(s);
    };
    QByteArray truncated = with([](TBmpSpec &) {});
    truncated.chop(3);
    QByteArray hugeHeader = with([](TBmpSpec &) {});
    // Byte 14 is the header size field; byte 10, patched below, is the data offset.
    PutLE32(reinterpret_cast<uint8_t *>(hugeHeader.data()) + 14, 0xFFFFFFF0);
    QByteArray farOffset = with([](TBmpSpec &) {});
    PutLE32(reinterpret_cast<uint8_t *>(farOffset.data()) + 10, 0x7FFFFFFF);
    const std::pair<const char *, QByteArray> cases[] = {
        {"not BM", QByteArray("BA") + with([](TBmpSpec &) {}).mid(2)},
        {"only the signature", QByteArray("BM")},
        {"rows cut short", truncated},
        {"header longer than the file", hugeHeader},
        {"data offset past the end", farOffset},
        {"header of 4 bytes", with([](TBmpSpec &s) { s.HeaderSize = 4; })},
        {"negative width", with([](TBmpSpec &s) { s.Width = -2; })},
        {"height of -2^31", with([](TBmpSpec &s) { s.Height = INT32_MIN; })},
        {"2^31 x 2^31 pixels", with([](TBmpSpec &s) { s.Width = s.Height = 0x7FFFFFFF; })},
        {"bit count 7", with([](TBmpSpec &s) { s.Bits = 7; })},
        {"RLE4 with 8 bits", with([](TBmpSpec &s) { s.Compression = 2; })},
        {"JPEG compression", with([](TBmpSpec &s) { s.Compression = 4; })},
        {"zero mask", with([](TBmpSpec &s) {
             s.Bits = 16;
             s.Compression = 3;
             s.Palette.clear();
             s.ColorsUsed = 0;
             s.Masks = {0xF800, 0, 0x1F};
         })},
        {"mask of 10 bits", with([](TBmpSpec &s) {
             s.Bits = 16;
             s.Compression = 3;
             s.Palette.clear();
             s.ColorsUsed = 0;
             s.Masks = {0xFFC0, 0x20, 0x1F};
         })},
        {"masks missing", with([](TBmpSpec &s) {
             s.Bits = 16;
             s.Compression = 3;
             s.Palette.clear();
             s.ColorsUsed = 0;
             // Palette and pixels are gone, so nothing follows the header where compression 3
             // expects its three masks.
             s.Pixels.clear();
         })},
    };
    // Each case must fail with a message and leave the 3 x 3 image as it was.
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        TPxBitmap image;
        // Allocated beforehand so that a failed read can be seen to have left it alone.
        image.Allocate(3, 3, TPxPixelFormat::px24RGB);
        TBmpFileInfo info;
        const TCodecResult result = ReadBmpFile(bytes, 0, &image, false, false, info);
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.Error.isEmpty());
        EXPECT_EQ(image.Width(), 3);
    }
}

TEST(BmpReader, PaletteIsCutWhereThePixelsBegin)
{
    // 8 bits with "colours used" 0 claims 256 entries; only 2 lie before the pixel data.
    TBmpSpec s;
    s.Bits = 8;
    s.Width = 2;
    s.Height = 1;
    s.Palette = {Red, Green};
    // Index 1 is Green; 200 falls past the two entries kept and reads as black.
    s.Pixels = Rows({{1, 200}});
    TBmpFileInfo info;
    EXPECT_EQ(Read(BuildBmp(s), &info), (TPixels{2, 1, {Green, Black}}));
    EXPECT_EQ(info.ColorMap.size(), 2u);
}

TEST(BmpReader, ProgressStopsTheRead)
{
    TBmpSpec s;
    s.Height = 4;
    s.Pixels = Rows({{1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}});
    std::vector<int> seen;
    TPxBitmap image;
    TBmpFileInfo info;
    // The callback is called with 0, then with 25 after the first of four rows; returning false on
    // its second call stops the read.
    const TCodecResult result = ReadBmpFile(BuildBmp(s), 0, &image, false, false, info, [&](int percent) {
        seen.push_back(percent);
        return seen.size() < 2;
    });
    // A stopped read is not Ok yet carries no error text, unlike a damaged file.
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Error.isEmpty());
    EXPECT_EQ(seen, (std::vector<int>{0, 25}));
}

// Writes with the given depth, header version and compression, failing the current test if the
// write fails; the colour map the writer fills is dropped.
TCodecWriteResult Write(TPxBitmap &image, int bps, int spp, int version = 1, int compression = 0)
{
    TBmpWriteOptions options;
    options.BitsPerSample = bps;
    options.SamplesPerPixel = spp;
    options.BMPVersion = version;
    options.BMPCompression = compression;
    std::vector<TRgbRecord> map;
    TCodecWriteResult result = WriteBmpFile(image, options, map);
    EXPECT_TRUE(result.Ok);
    return result;
}

// Little-endian field at a byte offset from the file's start: for the 40-byte header, 2 is the
// file size, 10 the data offset, 14 the header size, 22 the height, 30 the compression and 46 the
// colours used.
uint32_t Field32(const QByteArray &file, int offset)
{
    return GetLE32(reinterpret_cast<const uint8_t *>(file.constData()) + offset);
}

uint16_t Field16(const QByteArray &file, int offset)
{
    return GetLE16(reinterpret_cast<const uint8_t *>(file.constData()) + offset);
}

TEST(BmpReader, AReducedReadTakesEveryStepthPixelOfEveryStepthRow)
{
    // Each depth and coding, bottom-up and top-down, against the whole picture read and sampled.
    TPxBitmap image;
    FillImage(image, BandedPixels(37, 23, 9));
    struct TCase
    {
        int Bps, Spp, Compression;
    };
    const TCase cases[] = {{8, 3, 0}, {8, 1, 0}, {4, 1, 0}, {1, 1, 0}, {8, 1, 1}, {4, 1, 1}};
    for (const TCase &c : cases) {
        // Version 1 with the depth, sample count and compression of the case.
        QByteArray file = Write(image, c.Bps, c.Spp, 1, c.Compression).Bytes;
        for (const bool topDown : {false, true}) {
            if (topDown) { // the rows in the other order, as the height's sign says
                const int offset = int(Field32(file, 10));
                // Plain rows all have one length, so the pixel bytes divided by the 23 rows give
                // the stride.
                const qsizetype stride = (file.size() - offset) / 23;
                // RLE rows have no fixed length and cannot be reordered this way, so compressed
                // files are tested bottom-up only.
                if (c.Compression != 0)
                    continue;
                QByteArray flipped = file.left(offset);
                for (int y = 22; y >= 0; --y)
                    flipped += file.mid(offset + y * stride, stride);
                // Byte 22 is the height field; -23 marks the reversed rows as top-down.
                PutLE32(reinterpret_cast<uint8_t *>(flipped.data()) + 22, uint32_t(-23));
                file = flipped;
            }
            // The full read is the reference that the reduced reads are sampled from.
            const TPixels whole = Read(file);
            for (const int step : {2, 3, 8, 40}) {
                SCOPED_TRACE(testing::Message() << c.Bps << "x" << c.Spp << " coding " << c.Compression
                                                << (topDown ? " top-down" : "") << " step " << step);
                TPxBitmap reduced;
                TBmpFileInfo info;
                // The last argument is the step; the empty one before it is the progress callback.
                ASSERT_TRUE(ReadBmpFile(file, 0, &reduced, false, false, info, {}, step).Ok);
                // Sizes round up: step 8 gives (37 + 7) / 8 = 5 columns and (23 + 7) / 8 = 3 rows,
                // and step 40 leaves only the pixel at 0, 0.
                const TPixels sampled = MakePixels((37 + step - 1) / step, (23 + step - 1) / step,
                                                   [&](int x, int y) { return whole.At(x * step, y * step); });
                EXPECT_EQ(PixelsOf(reduced), sampled);
                // info keeps the file's own width, not the reduced one.
                EXPECT_EQ(info.Width, 37);
            }
        }
    }
}

TEST(BmpWriter, DepthAndHeaderFieldsFromTheParameters)
{
    TPxBitmap image;
    FillImage(image, BandedPixels(9, 4, 5));
    struct TCase
    {
        int Bps, Spp, Bits;
        uint32_t Used, Important;
    };
    // A depth of 6 becomes an 8-bit palette of 256; 8 x 3 becomes 24 bits with no palette and 2^24
    // important colours; 4 or 1 bits per sample give palettes of 16 or 2 whatever the sample
    // count.
    const TCase cases[] = {
        {6, 1, 8, 256, 256}, {8, 3, 24, 0, 16777216}, {4, 3, 4, 16, 16}, {4, 1, 4, 16, 16}, {1, 3, 1, 2, 2},
    };
    for (const TCase &c : cases) {
        // Traced as a two-digit number, such as 83 for 8 bits and 3 samples.
        SCOPED_TRACE(c.Bps * 10 + c.Spp);
        const QByteArray file = Write(image, c.Bps, c.Spp).Bytes;
        // The bit count sits at byte 24 after a 12-byte header and at byte 28 after a longer one.
        EXPECT_EQ(Field16(file, Field32(file, 14) == 12 ? 24 : 28), c.Bits);
        EXPECT_EQ(Field32(file, 46), c.Used);
        EXPECT_EQ(Field32(file, 50), c.Important);
        EXPECT_EQ(Field32(file, 2), uint32_t(file.size()));
        // Pixels start after 14 + 40 header bytes and 4 bytes per palette entry: 256 colours give
        // 1078.
        EXPECT_EQ(Field32(file, 10), 54 + 4 * c.Used);
        // The image size field at byte 34 covers everything from the data offset to the end.
        EXPECT_EQ(Field32(file, 34), uint32_t(file.size()) - Field32(file, 10));
    }
}

TEST(BmpWriter, RunLengthRowsAndEndCodes)
{
    TPxBitmap image;
    // x is always below 300, so every pixel is Red and one palette index fills both rows.
    FillImage(image, MakePixels(300, 2, [](int x, int) { return x < 300 ? Red : Blue; }));
    const QByteArray rle = Write(image, 8, 1, 1, 1).Bytes;
    EXPECT_EQ(Field32(rle, 30), 1u);
    const QByteArray data = rle.mid(int(Field32(rle, 10)));
    // Each row: 255 + 45 pixels of index 0, end of line; then the end of the bitmap.
    EXPECT_EQ(data, QByteArray("\xFF\x00\x2D\x00\x00\x00\xFF\x00\x2D\x00\x00\x00\x00\x01", 14));
    // With version 2 the same request gives the 12-byte header and uncompressed rows: 256
    // three-byte entries, then 2 rows of 300 index bytes, already a multiple of 4.
    const QByteArray core = Write(image, 8, 1, 2, 1).Bytes;
    EXPECT_EQ(Field32(core, 14), 12u);
    EXPECT_EQ(core.size(), 14 + 12 + 768 + 2 * 300);
    // A 24-bit file gets compression 0 even when RLE is asked for.
    EXPECT_EQ(Field32(Write(image, 8, 3, 1, 1).Bytes, 30), 0u);
}

TEST(BmpWriter, ResolutionInPixelsPerMetre)
{
    TPxBitmap image;
    FillImage(image, BandedPixels(2, 2, 2));
    TBmpWriteOptions options;
    options.DpiX = 72;
    options.DpiY = 300;
    std::vector<TRgbRecord> map;
    const QByteArray file = WriteBmpFile(image, options, map).Bytes;
    // Pixels per metre at bytes 38 and 42: 72 dpi gives 2835 and 300 dpi gives 11811, each dpi /
    // 0.0254 rounded.
    EXPECT_EQ(Field32(file, 38), 2835u);
    EXPECT_EQ(Field32(file, 42), 11811u);
    TBmpFileInfo info;
    Read(file, &info);
    // Read back, the pixels per metre convert to the same dpi values.
    EXPECT_EQ(info.DpiX, 72);
    EXPECT_EQ(info.DpiY, 300);
}

TEST(BmpWriter, FourBitFileOfAPaletteImageWithHighIndices)
{
    TPxBitmap image;
    image.Allocate(3, 1, TPxPixelFormat::px8p);
    for (int i = 0; i < 256; ++i)
        image.SetPaletteColor(i, TRgbRecord{uint8_t(i), uint8_t(i), uint8_t(i)});
    // Entry 200 has no place among the 16 written; entry 5 is nearest to its colour.
    image.SetPaletteColor(200, TRgbRecord{0, 0, 14});
    image.SetPaletteColor(5, TRgbRecord{0, 0, 15});
    uint8_t *row = image.ScanLine(0);
    row[0] = 1;
    row[1] = 200;
    row[2] = 15;
    TBmpWriteOptions options;
    options.BitsPerSample = 4;
    std::vector<TRgbRecord> map;
    const TCodecWriteResult result = WriteBmpFile(image, options, map);
    ASSERT_TRUE(result.Ok);
    ASSERT_EQ(map.size(), 16u);
    // Index 1 keeps grey 1, index 200 takes entry 5's colour, and index 15 keeps grey 15.
    EXPECT_EQ(Read(result.Bytes),
              (TPixels{3, 1, {TRgbRecord{1, 1, 1}, TRgbRecord{0, 0, 15}, TRgbRecord{15, 15, 15}}}));
}

TEST(BmpWriter, TwoColourImagesBecomeOneBitWithTheirColours)
{
    TPxBitmap image;
    // Pixels where (x + y) % 3 is 0 are Red, the rest Blue.
    FillImage(image, MakePixels(11, 3, [](int x, int y) { return (x + y) % 3 ? Blue : Red; }));
    TBmpWriteOptions options;
    options.BitsPerSample = 1;
    std::vector<TRgbRecord> map;
    const TCodecWriteResult result = WriteBmpFile(image, options, map);
    ASSERT_TRUE(result.Ok);
    EXPECT_EQ(map, (std::vector<TRgbRecord>{Blue, Red})); // blue is darker by the luminance weights
    TBmpFileInfo info;
    TPxBitmap back;
    // Read back, the file is 1-bit grey, with the two colours in ColorMap.
    ASSERT_TRUE(ReadBmpFile(result.Bytes, 0, &back, false, false, info).Ok);
    EXPECT_EQ(back.PixelFormat(), TPxPixelFormat::px1g);
    EXPECT_EQ(info.ColorMap, map);
    EXPECT_EQ(back.GetRgbPixel(0, 0), White); // red is the lighter one: bit 1
    EXPECT_EQ(back.GetRgbPixel(1, 0), Black);
}

TEST(BmpWriter, StoppedWritingLeavesNothing)
{
    TPxBitmap image;
    FillImage(image, BandedPixels(4, 4, 3));
    std::vector<TRgbRecord> map;
    const TCodecWriteResult result =
        WriteBmpFile(image, TBmpWriteOptions{}, map, [](int percent) { return percent < 50; });
    EXPECT_FALSE(result.Ok);
    // A stopped write returns no partial file.
    EXPECT_TRUE(result.Bytes.isEmpty());
}

// Every depth we write, with and without RLE, in all three header kinds, reads back the same in our
// reader, ImageMagick and netpbm; the files stay in bmp_samples/ for anyone to open.
TEST(BmpWriter, SamplesReadBackHereAndInImageMagick)
{
    const QString dir = SamplesDir(QStringLiteral("bmp_samples"));
    struct TCase
    {
        const char *Name;
        int Bps, Spp, Version, Compression, Colors;
    };
    // Version 1 is the 40-byte header, 2 the 12-byte one and 3 the 64-byte OS/2 2.x header; Colors
    // goes to BandedPixels, and 2 sends the comparison through ThroughTwoColors.
    const TCase cases[] = {
        {"1bit", 1, 1, 1, 0, 2},
        {"4bit", 4, 1, 1, 0, 16},
        {"4bit_rle", 4, 1, 1, 1, 16},
        {"8bit", 8, 1, 1, 0, 200},
        {"8bit_rle", 8, 1, 1, 1, 200},
        {"24bit", 8, 3, 1, 0, 1000},
        {"8bit_os2", 8, 1, 2, 0, 200},
        {"24bit_os2v2", 8, 3, 3, 0, 1000},
        {"4bit_os2v2_rle", 4, 1, 3, 1, 16},
        {"8bit_os2v2", 8, 1, 3, 0, 200},
        {"4bit_os2v2", 4, 1, 3, 0, 16},
        {"8bit_os2v2_rle", 8, 1, 3, 1, 200},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TPixels pixels = BandedPixels(37, 13, c.Colors);
        TPxBitmap image;
        FillImage(image, pixels);
        const QByteArray file = Write(image, c.Bps, c.Spp, c.Version, c.Compression).Bytes;
        const QString path = dir + QStringLiteral("/%1.bmp").arg(QLatin1String(c.Name));
        ASSERT_TRUE(WriteFile(path, file));
        const TPixels &expected = pixels;
        TBmpFileInfo info;
        TPixels ours = Read(file, &info);
        // A 1-bit file reads back as black and white, so the result is mapped onto the file's two
        // colours before comparing.
        if (c.Colors == 2)
            ours = ThroughTwoColors(ours, info.ColorMap);
        EXPECT_EQ(ours, expected);
        // ImageMagick takes 3-byte palette entries after a 64-byte header; the OS/2 2.x layout has 4.
        if (c.Version != 3 || c.Bps * c.Spp >= 24) {
            EXPECT_EQ(ImageMagickPixels(path), expected);
        }
        // netpbm reads no 64-byte headers.
        if (c.Version != 3) {
            EXPECT_EQ(NetpbmPixels(QStringLiteral("bmptopnm"), path), expected);
        }
    }
}

// Files written by ImageMagick and netpbm from one picture read back as that picture.
TEST(BmpReader, FilesFromImageMagickAndNetpbm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct TCase
    {
        const char *Name;
        int Colors;
        QString Program;
        QStringList Arguments; // the PPM comes on standard input
        int Bits;
        int Compression;
    };
    // convert is run from an absolute path, ppmtobmp from the search path.
    const QString convert = QStringLiteral("/usr/bin/convert"), ppmtobmp = QStringLiteral("ppmtobmp");
    const QStringList fromStdin = {QStringLiteral("ppm:-")};
    const TCase cases[] = {
        {"ppmtobmp 1 bit", 2, ppmtobmp, {QStringLiteral("-bpp"), QStringLiteral("1")}, 1, 0},
        {"ppmtobmp 4 bits", 16, ppmtobmp, {QStringLiteral("-bpp"), QStringLiteral("4")}, 4, 0},
        {"ppmtobmp 8 bits", 100, ppmtobmp, {QStringLiteral("-bpp"), QStringLiteral("8")}, 8, 0},
        {"ppmtobmp 24 bits", 1000, ppmtobmp, {QStringLiteral("-bpp"), QStringLiteral("24")}, 24, 0},
        {"ppmtobmp OS/2 8 bits",
         100,
         ppmtobmp,
         {QStringLiteral("-os2"), QStringLiteral("-bpp"), QStringLiteral("8")},
         8,
         0},
        {"ppmtobmp OS/2 24 bits",
         1000,
         ppmtobmp,
         {QStringLiteral("-os2"), QStringLiteral("-bpp"), QStringLiteral("24")},
         24,
         0},
        {"ImageMagick 8-bit RLE", 100, convert,
         fromStdin + QStringList{QStringLiteral("-type"), QStringLiteral("Palette"),
                                 QStringLiteral("-compress"), QStringLiteral("RLE"),
                                 QStringLiteral("BMP3:-")},
         8, 1},
        {"ImageMagick 4-bit", 16, convert,
         fromStdin + QStringList{QStringLiteral("-type"), QStringLiteral("Palette"),
                                 QStringLiteral("-colors"), QStringLiteral("16"), QStringLiteral("BMP3:-")},
         4, 0},
        {"ImageMagick 24-bit, 124-byte header", 1000, convert,
         fromStdin + QStringList{QStringLiteral("BMP:-")}, 24, 0},
        {"ImageMagick 16-bit 5-6-5 masks", 64, convert,
         fromStdin + QStringList{QStringLiteral("-define"), QStringLiteral("bmp:subtype=RGB565"),
                                 QStringLiteral("BMP:-")},
         16, 3},
        {"ImageMagick 16-bit 5-5-5 masks", 64, convert,
         fromStdin + QStringList{QStringLiteral("-define"), QStringLiteral("bmp:subtype=RGB555"),
                                 QStringLiteral("BMP:-")},
         16, 3},
        {"ImageMagick 32-bit with alpha", 1000, convert,
         fromStdin + QStringList{QStringLiteral("-alpha"), QStringLiteral("set"), QStringLiteral("BMP:-")},
         32, 3},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // 16-bit files hold 5 or 6 bits a channel: a picture of full and empty channels reads back as
        // 248 (252 for a 6-bit green) where it had 255.
        const bool sixteen = c.Bits == 16;
        // For 16 bits each channel is full or empty, cycling through all 8 mixes along (x + 3y) %
        // 8: bit 0 sets blue, bit 1 green, bit 2 red.
        const TPixels pixels =
            sixteen ? MakePixels(29, 7,
                                 [](int x, int y) {
                                     const int i = (x + 3 * y) % 8;
                                     return TRgbRecord{uint8_t(i & 1 ? 255 : 0), uint8_t(i & 2 ? 255 : 0),
                                                       uint8_t(i & 4 ? 255 : 0)};
                                 })
                    : BandedPixels(29, 7, c.Colors);
        TPixels expected = pixels;
        // Masking by 0xF8 keeps 5 bits, so 255 becomes 248; green keeps 6 bits, giving 252, only
        // in the 5-6-5 case.
        if (sixteen)
            for (TRgbRecord &p : expected.Colors)
                p = TRgbRecord{uint8_t(p.Blue & 0xF8),
                               uint8_t(p.Green & (QByteArray(c.Name).contains("5-6-5") ? 0xFC : 0xF8)),
                               uint8_t(p.Red & 0xF8)};
        QString errors;
        // The picture as PPM goes to the tool's standard input; the tool's output is the BMP file.
        const QByteArray file = RunTool(c.Program, c.Arguments, ToPpm(pixels), &errors);
        ASSERT_FALSE(file.isEmpty()) << errors.toStdString();
        TPxBitmap image;
        TBmpFileInfo info;
        const TCodecResult result = ReadBmpFile(file, 0, &image, false, false, info);
        ASSERT_TRUE(result.Ok) << result.Error.toStdString();
        EXPECT_EQ(Field16(file, Field32(file, 14) == 12 ? 24 : 28), c.Bits);
        // Only the RLE case reports 1; the bit-mask files report 0, as plain ones do.
        EXPECT_EQ(info.BMPCompression, c.Compression == 1 ? 1 : 0);
        TPixels ours = PixelsOf(image);
        if (c.Bits == 1)
            ours = ThroughTwoColors(ours, info.ColorMap);
        EXPECT_EQ(ours, expected);
    }
}

} // namespace

namespace {

// Through the dispatcher's entry points: a stream holding more than the file, the parameters both ways.
TEST(BmpStream, SaveAndLoadThroughTheParameters)
{
    TPxBitmap image;
    FillImage(image, BandedPixels(21, 5, 40));
    TIOParamsVals params;
    params.BitsPerSample = 6; // the animation's request for 8-bit palette frames
    params.SamplesPerPixel = 1;
    params.SetDpiX(72);
    params.SetDpiY(72);
    bool aborting = false;
    // The last member points at the flag that the stream functions set on failure.
    TIOProgressRecord progress{{}, nullptr, 0, &aborting};
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // Four bytes ahead of the file check that the encoder writes from the current position.
    buffer.write("lead");
    EncodeBmpStream(buffer, image, params, progress, nullptr);
    ASSERT_FALSE(aborting);
    EXPECT_EQ(params.ColorMapCount, 256);
    // The encoder leaves the position at the end of the file it wrote.
    const qint64 end = buffer.pos();
    EXPECT_EQ(end, buffer.size());
    // Bytes after the file must not be taken into the image.
    buffer.write("trailing bytes");

    TIOParamsVals read;
    TPxBitmap back;
    TIOReadContext context;
    // Decoding starts after the four lead bytes and must stop exactly at the file's last byte.
    buffer.seek(4);
    DecodeBmpStream(buffer, back, read, progress, context);
    ASSERT_FALSE(aborting);
    EXPECT_EQ(buffer.pos(), end);
    EXPECT_EQ(PixelsOf(back), PixelsOf(image));
    EXPECT_EQ(read.Width, 21);
    // The 6 bits asked for come back as an 8-bit palette of 256 colours.
    EXPECT_EQ(read.BitsPerSample, 8);
    EXPECT_EQ(read.SamplesPerPixel, 1);
    EXPECT_EQ(read.DpiX(), 72);
    EXPECT_EQ(read.ColorMapCount, 256);
    EXPECT_EQ(read.BMPVersion, 1);

    // Only the parameters: the image stays as it was.
    TIOParamsVals only;
    TPxBitmap untouched;
    context.ParamsOnly = true;
    buffer.seek(4);
    DecodeBmpStream(buffer, untouched, only, progress, context);
    EXPECT_FALSE(aborting);
    EXPECT_EQ(only.Height, 5);
    EXPECT_EQ(untouched.Width(), 0);
}

TEST(BmpStream, CoreHeaderGetsTheDefaultResolutionAndDamageSetsAborting)
{
    TPxBitmap image;
    FillImage(image, BandedPixels(3, 3, 3));
    TIOParamsVals params;
    // Version 2 writes the 12-byte header, which has no resolution fields.
    params.BMPVersion = 2;
    bool aborting = false;
    TIOProgressRecord progress{{}, nullptr, 0, &aborting};
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EncodeBmpStream(buffer, image, params, progress, nullptr);
    TIOParamsVals read;
    TIOReadContext context;
    buffer.seek(0);
    DecodeBmpStream(buffer, image, read, progress, context);
    EXPECT_FALSE(aborting);
    // Without a stored resolution the decoder reports 300 dpi.
    EXPECT_EQ(read.DpiX(), 300);
    EXPECT_EQ(read.BMPVersion, 2);

    QByteArray damaged = buffer.data();
    // A header size of 7 makes the file unreadable.
    PutLE32(reinterpret_cast<uint8_t *>(damaged.data()) + 14, 7);
    QBuffer bad(&damaged);
    bad.open(QIODevice::ReadOnly);
    TIOParamsVals kept;
    // Set beforehand, so it shows that a failed decode leaves the parameters alone.
    kept.Width = 99;
    DecodeBmpStream(bad, image, kept, progress, context);
    // Failure shows only as the aborting flag.
    EXPECT_TRUE(aborting);
    EXPECT_EQ(kept.Width, 99);
    EXPECT_EQ(image.Width(), 3);
}

} // namespace

namespace {

// The program's own road: the image component picks the codec by extension.
TEST(BmpStream, ImageComponentSavesAndLoadsBmpFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TPixels pixels = BandedPixels(33, 9, 50);
    // All three extensions must reach the BMP codec, which reports file type 5.
    for (const char *name : {"picture.bmp", "picture.dib", "picture.rle"}) {
        SCOPED_TRACE(name);
        TPictorIO reader;
        // The callback sets the save parameters: an 8-bit palette with RLE.
        ASSERT_TRUE(SaveAndLoadByName(dir.filePath(QString::fromLatin1(name)), pixels, reader,
                                      [](TIOParamsVals &params) {
                                          params.BitsPerSample = 8;
                                          params.SamplesPerPixel = 1;
                                          params.BMPCompression = 1;
                                      }));
        EXPECT_EQ(PixelsOf(*reader.PxBitmap()), pixels);
        EXPECT_EQ(reader.Params().BMPCompression, 1);
        EXPECT_EQ(reader.Params().FileType, 5);
    }
    // A damaged file fails and the image already loaded stays.
    const QString damaged = dir.filePath(QStringLiteral("damaged.bmp"));
    // BM followed by 40 bytes of 0xFF, so every header field is filled with 0xFF bytes.
    ASSERT_TRUE(WriteFile(damaged, QByteArray("BM") + QByteArray(40, '\xFF')));
    TPictorIO reader;
    // An image loaded beforehand must survive the failed load.
    FillImage(*reader.PxBitmap(), pixels);
    reader.LoadFromFile(damaged);
    EXPECT_TRUE(reader.Aborting());
    EXPECT_EQ(PixelsOf(*reader.PxBitmap()), pixels);
}

} // namespace
