// The PNG reader and writer, checked against pngcheck, netpbm's pnmtopng and pngtopnm, and
// ImageMagick. The files written are kept in png_samples/ beside the test executable.

#include "jpeg_png_support.h"
#include "peak_cost.h"

#include "image/px_mask.h"
#include "imageio/io_params.h"
#include "imageio/png_codec.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <zlib.h>

#include <map>

namespace {

// Fixed paths of the external tools; a test that runs one names it in REQUIRE_TOOL first.
const QString PngCheck = "/usr/bin/pngcheck";
const QString PnmToPng = "/usr/bin/pnmtopng";
const QString PngToPnm = "/usr/bin/pngtopnm";
const QString Convert = "/usr/bin/convert";

// Reads four bytes as an unsigned big-endian number, the byte order of PNG lengths and header
// fields. Each byte goes through uint8_t first, so a char above 127 does not sign-extend into the
// upper bits. For example, the bytes 00 00 0B 13 give 2835.
uint32_t BigEndian(const QByteArray &bytes, qsizetype at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

// The chunks of a PNG file by type (the first of each), their data only.
std::map<QByteArray, QByteArray> ChunksOf(const QByteArray &file)
{
    std::map<QByteArray, QByteArray> chunks;
    // Starts after the 8-byte signature and walks length(4), type(4), data and CRC(4), so each
    // chunk takes 12 bytes plus its length. A tail shorter than 12 bytes ends the walk. A declared
    // length that runs past the end yields only the bytes present, because QByteArray::mid clamps.
    for (qsizetype at = 8; at + 12 <= file.size();) {
        const uint32_t length = BigEndian(file, at);
        const QByteArray type = file.mid(at + 4, 4);
        // Only the first chunk of each type is kept, so when there are several IDAT chunks the map
        // holds the first one's data alone.
        if (!chunks.count(type))
            chunks[type] = file.mid(at + 8, length);
        at += 12 + qsizetype(length);
    }
    return chunks;
}

// Writes into an in-memory buffer and returns the bytes. If the writer reported an abort through
// the progress record, the EXPECT fails the running test, but the possibly partial bytes are still
// returned.
QByteArray Encode(TPxBitmap &image, TIOParamsVals &params, const TPxMask *mask = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TTestProgress progress;
    EncodePngStream(buffer, image, params, mask, progress.Record);
    EXPECT_FALSE(progress.Aborting);
    return buffer.data();
}

// Holds what one decode yields. Image and Params start allocated and empty, Mask stays null unless
// the reader creates one, and Aborting copies the progress record's flag.
struct TDecoded
{
    std::unique_ptr<TPxBitmap> Image = std::make_unique<TPxBitmap>();
    std::unique_ptr<TIOParamsVals> Params = std::make_unique<TIOParamsVals>();
    std::unique_ptr<TPxMask> Mask;
    bool Aborting = false;
};

// setUp runs on the fresh params before decoding, so a test can preset values the reader consults,
// such as NativePixelFormat or PNGBackground. noMask and paramsOnly go straight to
// DecodePngStream.
TDecoded Decode(const QByteArray &bytes, const std::function<void(TIOParamsVals &)> &setUp = {},
                bool noMask = false, bool paramsOnly = false)
{
    TDecoded d;
    if (setUp)
        setUp(*d.Params);
    TReadBuffer buffer(bytes);
    TTestProgress progress;
    DecodePngStream(buffer, *d.Image, *d.Params, noMask, d.Mask, paramsOnly, progress.Record);
    d.Aborting = progress.Aborting;
    return d;
}

// 200 colours, each first met in order along the rows.
std::unique_ptr<TPxBitmap> TwoHundredColours()
{
    // i = (y * 20 + x) % 200 runs from 0 to 199 over rows 0 to 9 and again over rows 10 to 19. Red
    // equals i, so all 200 colours differ. For example, pixel (3,1) has i = 23.
    return MakeImage(20, 20, [](int x, int y) {
        const int i = (y * 20 + x) % 200;
        return Rgb(i, 255 - i, (i * 7) % 256);
    });
}

// Alpha is 255 everywhere except where (x + y) % 5 == 0; there it is 0 at odd x and 128 at even x.
// For example, (0,0) is 128, (1,4) is 0 and (1,0) is 255. SetFull(false) marks the mask as not
// wholly opaque after the direct scan-line writes.
std::unique_ptr<TPxMask> MaskWithHoles(int width, int height)
{
    auto mask = std::make_unique<TPxMask>();
    mask->AllocBits(width, height, 8);
    mask->Fill(255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x + y) % 5 == 0)
                mask->ScanLine(y)[x] = uint8_t(x % 2 ? 0 : 128);
    mask->SetFull(false);
    return mask;
}

// A MaxDifference of 0 means every pixel matches exactly, not just closely.
void ExpectSamePixels(TPxBitmap &a, TPxBitmap &b)
{
    EXPECT_EQ(MaxDifference(a, b), 0);
}

// Every layout the writer chooses: the header and palette chunks it writes, pngcheck's verdict,
// our reader's pixels and pngtopnm's pixels, exactly.
TEST(PngCodec, EveryLayoutIsWrittenReadBackAndAcceptedByPngcheck)
{
    REQUIRE_TOOL(PngCheck);
    REQUIRE_TOOL(PngToPnm);
    const QString folder = SamplesFolder("png_samples");
    enum class Source { Gradient, TwoHundred, Gray, TenColours, FourColours, TwoColours };
    // The last three fields are what the header and palette must show: the PNG colour type (0
    // grey, 2 RGB, 3 palette, 6 RGB with alpha), the bit depth and the PLTE entry count. In
    // palette8_transparent_4_bits, 17 entries cannot be indexed in 4 bits, so depth 8 is expected.
    // palette8_from_16_bits and gray1_from_3_samples expect a layout other than the samples and
    // bits requested.
    const struct
    {
        const char *Name;
        Source Picture;
        int Samples, Bits;
        bool Mask, Interlaced;
        int ColorType, BitDepth, PaletteEntries;
    } cases[] = {
        {"rgb", Source::Gradient, 3, 8, false, false, 2, 8, 0},
        {"rgb_interlaced", Source::Gradient, 3, 8, false, true, 2, 8, 0},
        {"rgba", Source::Gradient, 3, 8, true, false, 6, 8, 0},
        {"rgba_interlaced", Source::Gradient, 3, 8, true, true, 6, 8, 0},
        {"palette8", Source::TwoHundred, 1, 8, false, false, 3, 8, 256},
        {"palette8_from_16_bits", Source::TwoHundred, 1, 16, false, false, 3, 8, 256},
        {"palette8_transparent", Source::TwoHundred, 1, 8, true, false, 3, 8, 256},
        {"palette8_transparent_interlaced", Source::TwoHundred, 1, 8, true, true, 3, 8, 256},
        {"palette8_transparent_4_bits", Source::TenColours, 1, 4, true, false, 3, 8, 17},
        {"gray8", Source::Gray, 1, 8, false, false, 0, 8, 0},
        {"palette4", Source::TenColours, 1, 4, false, false, 3, 4, 16},
        {"palette2", Source::FourColours, 1, 2, false, true, 3, 2, 4},
        {"gray1", Source::TwoColours, 1, 1, false, false, 0, 1, 0},
        {"gray1_from_3_samples", Source::TwoColours, 3, 1, false, true, 0, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TPxBitmap> image;
        switch (c.Picture) {
        case Source::Gradient:
            image = Gradient(37, 23);
            break;
        case Source::TwoHundred:
            image = TwoHundredColours();
            break;
        case Source::Gray:
            // Grey x * 8 + y stays within 0 to 240 for 30 by 9 pixels, so no value overflows a
            // byte.
            image = MakeImage(30, 9, [](int x, int y) { return Rgb(x * 8 + y, x * 8 + y, x * 8 + y); });
            break;
        case Source::TenColours:
            // (x + y) % 10 * 25 gives ten reds from 0 to 225 with green and blue fixed, so the
            // picture has ten colours.
            image = MakeImage(13, 11, [](int x, int y) { return Rgb((x + y) % 10 * 25, 40, 200); });
            break;
        case Source::FourColours:
            // (x * y) % 4 * 60 gives the reds 0, 60, 120 and 180, so the picture has four colours.
            image = MakeImage(13, 11, [](int x, int y) { return Rgb((x * y) % 4 * 60, 100, 0); });
            break;
        case Source::TwoColours:
            image = MakeImage(19, 5,
                              [](int x, int y) { return (x + y) % 3 ? Rgb(200, 180, 0) : Rgb(10, 20, 90); });
            break;
        }
        TIOParamsVals params;
        params.SamplesPerPixel = c.Samples;
        params.BitsPerSample = c.Bits;
        params.PNGInterlaced = c.Interlaced;
        // The background (1,2,3) is easy to recognise both in bKGD and in palette entry 0.
        params.PNGBackground = Rgb(1, 2, 3);
        // pHYs stores pixels per metre, so 72 dpi becomes 72 / 0.0254 ≈ 2834.6 → 2835 and 300 dpi
        // becomes 300 / 0.0254 ≈ 11811.02 → 11811. Both are checked below and read back as 72 and
        // 300.
        params.SetDpiX(72);
        params.SetDpiY(300);
        const auto mask = c.Mask ? MaskWithHoles(image->Width(), image->Height()) : nullptr;
        const QByteArray file = Encode(*image, params, mask.get());
        const QString path = folder + "/" + c.Name + ".png";
        // The file goes to disk because pngcheck and pngtopnm take a path.
        ASSERT_TRUE(WriteFile(path, file));

        auto chunks = ChunksOf(file);
        // IHDR data is width(4), height(4), bit depth, colour type, compression, filter and
        // interlace method, so offsets 8, 9 and 12 hold depth, type and interlace.
        const QByteArray ihdr = chunks["IHDR"];
        ASSERT_EQ(ihdr.size(), 13);
        EXPECT_EQ(int(ihdr[8]), c.BitDepth);
        EXPECT_EQ(int(ihdr[9]), c.ColorType);
        EXPECT_EQ(int(ihdr[12]), c.Interlaced ? 1 : 0);
        // PLTE holds three bytes per entry. A chunk that is absent reads from the map as an empty
        // array, so non-palette cases expect size 0.
        EXPECT_EQ(chunks["PLTE"].size(), c.PaletteEntries * 3);
        const QByteArray phys = chunks["pHYs"];
        ASSERT_EQ(phys.size(), 9);
        EXPECT_EQ(BigEndian(phys, 0), 2835u);
        EXPECT_EQ(BigEndian(phys, 4), 11811u);
        // Unit byte 1 means the two pHYs numbers are per metre.
        EXPECT_EQ(int(phys[8]), 1);
        // Only a palette file with a mask gets tRNS, and then as the single byte 0: entry 0 is
        // fully transparent, and every later entry has no tRNS byte and so stays opaque. The rgba
        // cases carry alpha in their pixels instead.
        const bool transparentPalette = c.Mask && c.ColorType == 3;
        EXPECT_EQ(chunks["tRNS"], transparentPalette ? QByteArray(1, '\0') : QByteArray());
        if (transparentPalette) {
            EXPECT_EQ(chunks["PLTE"].left(3), QByteArray("\1\2\3", 3)); // entry 0 is the background
            EXPECT_EQ(chunks["bKGD"], QByteArray(1, '\0'));
        }
        if (c.ColorType == 3) {
            // In a palette file bKGD is one index byte, which must point inside PLTE. In RGB and
            // RGBA files it is three 16-bit samples, so (1,2,3) becomes 00 01 00 02 00 03.
            EXPECT_LT(uint8_t(chunks["bKGD"][0]), c.PaletteEntries);
        } else if (c.ColorType == 2 || c.ColorType == 6) {
            EXPECT_EQ(chunks["bKGD"], QByteArray("\0\1\0\2\0\3", 6));
        }

        const TToolResult check = RunTool(PngCheck, {"-q", path});
        EXPECT_EQ(check.ExitCode, 0) << check.Output.constData();

        // The pixels as written: a two-coloured picture became black and white.
        std::unique_ptr<TPxBitmap> expected = MakeImage(image->Width(), image->Height(), [&](int x, int y) {
            const TRgbRecord p = image->GetRgbPixel(x, y);
            // At depth 1 the pixels of colour (200,180,0) are expected as white and those of
            // (10,20,90) as black.
            if (c.BitDepth == 1)
                return p.Red == 200 ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
            // With a single transparent palette entry, every pixel whose alpha is below 255 is
            // expected as entry 0, the background colour. This includes the half-transparent 128
            // pixels.
            if (transparentPalette && mask->GetPixel(x, y) < 255)
                return Rgb(1, 2, 3);
            return p;
        });
        TDecoded d = Decode(file);
        ASSERT_FALSE(d.Aborting);
        EXPECT_EQ(d.Params->PNGInterlaced, c.Interlaced);
        EXPECT_EQ(d.Params->DpiX(), 72);
        EXPECT_EQ(d.Params->DpiY(), 300);
        // Every layout here is expected to read as 24-bit RGB, except 1-bit grey, which stays
        // packed.
        EXPECT_EQ(d.Image->PixelFormat(), c.BitDepth == 1 ? TPxPixelFormat::px1g : TPxPixelFormat::px24RGB);
        ExpectSamePixels(*d.Image, *expected);
        if (c.Mask) {
            ASSERT_TRUE(d.Mask);
            EXPECT_FALSE(d.Mask->Full());
            for (int y = 0; y < image->Height(); ++y)
                for (int x = 0; x < image->Width(); ++x) {
                    const int m = mask->GetPixel(x, y);
                    // In palette files any alpha under 255 reads back as 0, since only entry 0 is
                    // transparent; rgba keeps 0, 128 and 255 exactly. For example, (0,0) with
                    // alpha 128 reads 0 from palette8_transparent but 128 from rgba.
                    ASSERT_EQ(d.Mask->GetPixel(x, y), transparentPalette && m < 255 ? 0 : m) << x << "," << y;
                }
        }
        const TToolResult theirs = RunTool(PngToPnm, {path});
        ASSERT_EQ(theirs.ExitCode, 0) << theirs.Errors.constData();
        // pngtopnm's PNM output carries colours only, so it is compared with the same expected
        // picture, background included.
        auto theirImage = FromPnm(theirs.Output);
        ASSERT_TRUE(theirImage);
        ExpectSamePixels(*theirImage, *expected);
    }
}

// A palette picture of 200 colours keeps them in the order they are first met.
TEST(PngCodec, PaletteHoldsTheColoursInOrderOfFirstOccurrence)
{
    auto image = TwoHundredColours();
    TIOParamsVals params;
    params.SamplesPerPixel = 1;
    params.BitsPerSample = 8;
    // 768 bytes is 256 entries of three bytes each; only the first 200 are checked here.
    const QByteArray plte = ChunksOf(Encode(*image, params))["PLTE"];
    ASSERT_EQ(plte.size(), 768);
    for (int i = 0; i < 200; ++i) {
        // Colour i is first met at pixel (i % 20, i / 20), within the first ten rows.
        const TRgbRecord c = image->GetRgbPixel(i % 20, i / 20);
        ASSERT_EQ(plte.mid(3 * i, 3), QByteArray(1, char(c.Red)) + char(c.Green) + char(c.Blue)) << i;
    }
    const TDecoded d = Decode(Encode(*image, params));
    // The reader reports all 256 PLTE entries, not just the 200 colours used. Entry 5 is pixel
    // (5,0)'s colour because that is where it was first met.
    EXPECT_EQ(d.Params->ColorMapCount, 256);
    EXPECT_EQ(d.Params->ColorMap[5], image->GetRgbPixel(5, 0));
    EXPECT_EQ(d.Params->BitsPerSample, 8);
    EXPECT_EQ(d.Params->SamplesPerPixel, 1);
}

// Files of the independent encoders read as the picture they were made from: 16-bit RGB (high
// bytes), 1-bit grey (kept packed), a 1-bit palette of two colours that are not black and white
// (kept in its colours), a palette with a transparent entry (alpha into the mask), an interlaced
// grey file with alpha.
TEST(PngCodec, ReadsFilesOfIndependentEncoders)
{
    REQUIRE_TOOL(PnmToPng);
    REQUIRE_TOOL(Convert);
    QTemporaryDir temp;
    const auto pnm = [&](const QString &name, const QByteArray &bytes) {
        EXPECT_TRUE(WriteFile(temp.filePath(name), bytes));
        return temp.filePath(name);
    };

    // 16 bits per sample: the high bytes are the picture.
    QByteArray ppm16 = "P6\n3 2\n65535\n";
    // P6 with maxval 65535 stores each sample as two bytes, high byte first, hence the split
    // below. The 18 samples fill the 3 by 2 picture.
    const int samples16[] = {0xFF00, 0x0100, 0x8080, 0x1234, 0xABCD, 0x00FF, 0,      65535,  0x7F7F,
                             0x4000, 0x2000, 0x1000, 0x0800, 0x0400, 0x0200, 0x0100, 0x0080, 0x0040};
    for (const int s : samples16)
        ppm16.append(char(s >> 8)).append(char(s & 0xFF));
    TToolResult made = RunTool(PnmToPng, {pnm("deep.ppm", ppm16)});
    ASSERT_EQ(made.ExitCode, 0) << made.Errors.constData();
    TDecoded d = Decode(made.Output);
    ASSERT_FALSE(d.Aborting);
    EXPECT_EQ(d.Params->BitsPerSample, 16);
    EXPECT_EQ(d.Params->SamplesPerPixel, 3);
    // Pixel i sits at (i % 3, i / 3) and owns samples 3i to 3i+2. For example, pixel 1 at (1,0)
    // expects red 0x12, green 0xAB and blue 0x00.
    for (int i = 0; i < 6; ++i) {
        const TRgbRecord p = d.Image->GetRgbPixel(i % 3, i / 3);
        EXPECT_EQ(p.Red, samples16[3 * i] >> 8);
        EXPECT_EQ(p.Green, samples16[3 * i + 1] >> 8);
        EXPECT_EQ(p.Blue, samples16[3 * i + 2] >> 8);
    }

    // 1-bit grey from a PBM (1 is black there, white in PNG's grey).
    made = RunTool(PnmToPng,
                   {pnm("bw.pbm", QByteArray("P1\n10 2\n1 0 1 0 1 0 1 0 1 1\n0 0 0 0 0 0 0 0 0 1\n"))});
    ASSERT_EQ(made.ExitCode, 0);
    d = Decode(made.Output);
    ASSERT_FALSE(d.Aborting);
    EXPECT_EQ(d.Image->PixelFormat(), TPxPixelFormat::px1g);
    EXPECT_EQ(d.Params->BitsPerSample, 1);
    // Row 0 starts 1 0, so (0,0) is black and (1,0) is white. Row 1 ends in 1, so (9,1) is black.
    EXPECT_EQ(d.Image->GetRgbPixel(0, 0), Rgb(0, 0, 0));
    EXPECT_EQ(d.Image->GetRgbPixel(1, 0), Rgb(255, 255, 255));
    EXPECT_EQ(d.Image->GetRgbPixel(9, 1), Rgb(0, 0, 0));

    // Two colours that are not black and white: pnmtopng writes a 1-bit palette.
    auto twoColours =
        MakeImage(9, 3, [](int x, int y) { return (x + y) % 2 ? Rgb(255, 0, 0) : Rgb(0, 128, 0); });
    made = RunTool(PnmToPng, {pnm("two.ppm", ToPpm(*twoColours))});
    ASSERT_EQ(made.ExitCode, 0);
    // Depth 1 with colour type 3 confirms a 1-bit palette, so the reader's palette path is
    // exercised rather than its grey path.
    ASSERT_EQ(ChunksOf(made.Output)["IHDR"][8], 1);
    ASSERT_EQ(ChunksOf(made.Output)["IHDR"][9], 3);
    d = Decode(made.Output);
    ASSERT_FALSE(d.Aborting);
    EXPECT_EQ(d.Params->ColorMapCount, 2);
    ExpectSamePixels(*d.Image, *twoColours);

    // A palette with one transparent colour.
    auto spots =
        MakeImage(8, 8, [](int x, int y) { return x == y ? Rgb(255, 255, 255) : Rgb(x * 30, y * 30, 77); });
    // The diagonal pixels are the white ones, and those are named transparent.
    made = RunTool(PnmToPng, {"-transparent", "rgb:ff/ff/ff", pnm("spots.ppm", ToPpm(*spots))});
    ASSERT_EQ(made.ExitCode, 0);
    ASSERT_FALSE(ChunksOf(made.Output)["tRNS"].isEmpty());
    d = Decode(made.Output);
    ASSERT_FALSE(d.Aborting);
    ASSERT_TRUE(d.Mask);
    EXPECT_FALSE(d.Mask->Full());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Only off-diagonal colours are compared; the colour stored under a transparent pixel
            // is not part of the expectation.
            EXPECT_EQ(d.Mask->GetPixel(x, y), x == y ? 0 : 255);
            if (x != y) {
                EXPECT_EQ(d.Image->GetRgbPixel(x, y), spots->GetRgbPixel(x, y));
            }
        }

    // ImageMagick: interlaced grey with alpha, every row whole.
    made = RunTool(Convert, {"-size",
                             "23x17",
                             "gradient:white-black",
                             "(",
                             "-size",
                             "23x17",
                             "gradient:black-white",
                             "-rotate",
                             "90",
                             ")",
                             "-alpha",
                             "off",
                             "-compose",
                             "CopyOpacity",
                             "-composite",
                             "-interlace",
                             "PNG",
                             "-depth",
                             "8",
                             "-define",
                             "png:color-type=4",
                             "png:-"});
    ASSERT_EQ(made.ExitCode, 0) << made.Errors.constData();
    // Interlace byte 1 means Adam7, so the reader's pass handling is what this case exercises.
    ASSERT_EQ(ChunksOf(made.Output)["IHDR"][12], 1);
    d = Decode(made.Output);
    ASSERT_FALSE(d.Aborting);
    // Colour type 4 is grey plus alpha, two samples per pixel.
    EXPECT_EQ(d.Params->SamplesPerPixel, 2);
    // ImageMagick splits its own file into an alpha PGM and a grey PGM, which serve as references
    // for the mask and the pixels. The file is written once and its path reused for the second
    // run.
    const TToolResult alpha =
        RunTool(Convert, {"png:" + pnm("ga.png", made.Output), "-alpha", "extract", "-depth", "8", "pgm:-"});
    const TToolResult grey =
        RunTool(Convert, {"png:" + temp.filePath("ga.png"), "-alpha", "off", "-depth", "8", "pgm:-"});
    auto alphaImage = FromPnm(alpha.Output), greyImage = FromPnm(grey.Output);
    ASSERT_TRUE(alphaImage && greyImage);
    ExpectSamePixels(*d.Image, *greyImage);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ(d.Mask->GetPixel(x, y), alphaImage->GetRgbPixel(x, y).Red) << x << "," << y;
}

// Read without a mask, transparent pixels are laid over the file's background colour, which
// becomes PNGBackground.
TEST(PngCodec, WithoutMaskTransparencyFallsOnTheBackground)
{
    auto image = MakeImage(4, 1, [](int, int) { return Rgb(200, 100, 0); });
    auto mask = std::make_unique<TPxMask>();
    mask->AllocBits(4, 1, 8);
    // The four pixels are opaque, fully transparent, about half transparent and opaque.
    const uint8_t alphas[] = {255, 0, 128, 255};
    std::copy(alphas, alphas + 4, mask->ScanLine(0));
    mask->SetFull(false);
    TIOParamsVals params;
    params.PNGBackground = Rgb(0, 0, 255);
    const QByteArray file = Encode(*image, params, mask.get());
    // PNGBackground is preset to (9,9,9) to show that the file's bKGD replaces it. The true
    // argument is noMask.
    const TDecoded d = Decode(
        file, [](TIOParamsVals &p) { p.PNGBackground = Rgb(9, 9, 9); }, true);
    ASSERT_FALSE(d.Aborting);
    EXPECT_FALSE(d.Mask);
    EXPECT_EQ(d.Params->PNGBackground, Rgb(0, 0, 255));
    EXPECT_EQ(d.Image->GetRgbPixel(0, 0), Rgb(200, 100, 0));
    EXPECT_EQ(d.Image->GetRgbPixel(1, 0), Rgb(0, 0, 255));
    // Alpha 128 blends the colour over the background: 200·128/255 ≈ 100, 100·128/255 ≈ 50 and
    // 255·127/255 = 127, giving (100,50,127).
    EXPECT_EQ(d.Image->GetRgbPixel(2, 0), Rgb(100, 50, 127));
}

// With NativePixelFormat, 8-bit palette and grey files keep their indices and grey values.
TEST(PngCodec, NativeLayoutsKeepIndicesAndGreyValues)
{
    TIOParamsVals params;
    params.SamplesPerPixel = 1;
    params.BitsPerSample = 8;
    auto colours = TwoHundredColours();
    const TDecoded palette =
        Decode(Encode(*colours, params), [](TIOParamsVals &p) { p.NativePixelFormat = true; });
    ASSERT_FALSE(palette.Aborting);
    ASSERT_EQ(palette.Image->PixelFormat(), TPxPixelFormat::px8p);
    EXPECT_EQ(palette.Image->PaletteCount(), 256);
    // Row 1, column 3 holds index 23 = 20 + 3, the position where that colour was first met.
    EXPECT_EQ(palette.Image->ScanLine(1)[3], 23);
    ExpectSamePixels(*palette.Image, *colours);

    auto grey = MakeImage(30, 2, [](int x, int y) { return Rgb(x * 8 + y, x * 8 + y, x * 8 + y); });
    const TDecoded gray = Decode(Encode(*grey, params), [](TIOParamsVals &p) { p.NativePixelFormat = true; });
    ASSERT_FALSE(gray.Aborting);
    ASSERT_EQ(gray.Image->PixelFormat(), TPxPixelFormat::px8g);
    // The grey value 29 * 8 + 1 = 233 is kept as it was written.
    EXPECT_EQ(gray.Image->ScanLine(1)[29], 29 * 8 + 1);
}

// A header announcing more pixels than an image may hold is refused before anything is allocated.
TEST(PngCodec, ImpossibleSizeSetsAborting)
{
    auto image = Gradient(4, 4);
    TIOParamsVals params;
    QByteArray file = Encode(*image, params);
    // 100000 × 100000 is 10^10 pixels, and 0 × 4 has no pixels at all.
    for (const auto &[width, height] : {std::pair{100000u, 100000u}, std::pair{0u, 4u}}) {
        SCOPED_TRACE(width);
        QByteArray big = file;
        for (int i = 0; i < 4; ++i) {
            // Width and height are IHDR bytes 16 to 19 and 20 to 23, written big-endian.
            big[16 + i] = char(width >> (24 - 8 * i));
            big[20 + i] = char(height >> (24 - 8 * i));
        }
        // The CRC covers the chunk type and data, the 17 bytes from offset 12, and sits at bytes
        // 29 to 32. Recomputing it means the reader must refuse the size itself, not a damaged
        // chunk.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(big.constData() + 12), 17);
        for (int i = 0; i < 4; ++i)
            big[29 + i] = char(crc >> (24 - 8 * i));
        EXPECT_TRUE(Decode(big).Aborting);
    }
}

// Progress counts the rows of every pass; a handler that cancels halfway stops the reader and the
// writer, and the writer then leaves the end of the file out.
TEST(PngCodec, ProgressReachesHundredAndCancelStops)
{
    auto image = Gradient(9, 10);
    TIOParamsVals params;
    params.PNGInterlaced = true;
    const QByteArray file = Encode(*image, params);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        std::vector<int> seen;
        TTestProgress progress;
        progress.Record.OnProgress = [&](TPictorIO *, int percent) {
            seen.push_back(percent);
            if (cancel && percent >= 50)
                progress.Aborting = true;
        };
        TReadBuffer input(file);
        TPxBitmap read;
        TIOParamsVals readParams;
        std::unique_ptr<TPxMask> mask;
        DecodePngStream(input, read, readParams, false, mask, false, progress.Record);
        EXPECT_EQ(progress.Aborting, cancel);
        // Seven Adam7 passes of ten rows each make 70 reports. The handler sets Aborting once 50
        // is reported, which leaves 35 reports.
        EXPECT_EQ(seen.size(), cancel ? 35u : 70u);
        EXPECT_EQ(seen.back(), cancel ? 50 : 100);

        seen.clear();
        // The flag is cleared so the writer starts uncancelled.
        progress.Aborting = false;
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        EncodePngStream(output, *image, params, nullptr, progress.Record);
        EXPECT_EQ(progress.Aborting, cancel);
        EXPECT_EQ(seen.back(), cancel ? 50 : 100);
        // A finished file ends with IEND and its fixed CRC. A cancelled write must not, so
        // truncated output does not end like a complete PNG.
        EXPECT_EQ(output.data().endsWith(QByteArray("IEND\xAE\x42\x60\x82")), !cancel);
    }
}

TEST(PngCodec, ParamsOnlyLeavesTheBitmapAlone)
{
    auto image = Gradient(9, 7);
    TIOParamsVals params;
    params.PNGInterlaced = true;
    // noMask and paramsOnly are both true. Width, height and interlacing come from the header,
    // while the bitmap stays 0 wide.
    const TDecoded d = Decode(Encode(*image, params), {}, true, true);
    ASSERT_FALSE(d.Aborting);
    EXPECT_EQ(d.Params->Width, 9);
    EXPECT_EQ(d.Params->Height, 7);
    EXPECT_TRUE(d.Params->PNGInterlaced);
    EXPECT_EQ(d.Image->Width(), 0);
}

TEST(PngCodec, DamagedOrForeignFilesSetAborting)
{
    auto image = Gradient(40, 40);
    TIOParamsVals params;
    const QByteArray file = Encode(*image, params);
    QByteArray badCrc = file;
    badCrc[33 + 20] = char(badCrc[33 + 20] ^ 0x55); // inside the first IDAT
    // The cases are empty input, a GIF header, the signature alone, half a file, the file without
    // its last 12 bytes (IEND's length, type and CRC) and a CRC mismatch.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("GIF89a"), file.left(8),
                                    file.left(file.size() / 2), file.left(file.size() - 12), badCrc}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_TRUE(Decode(bytes).Aborting);
    }
    TReadBuffer buffer(file);
    EXPECT_TRUE(IsPngSignature(buffer));
    // Detection must leave the read position at 0, so the same device can then be decoded in full.
    EXPECT_EQ(buffer.pos(), 0);
    TReadBuffer gif("GIF89a..");
    EXPECT_FALSE(IsPngSignature(gif));
}

// A chunk the reader has no use for, declaring far more than the file holds, is passed over in
// small pieces: the library would make room for all it declares before reading a byte of it.
TEST(PngCodec, UnusedChunksAreNotMadeRoomFor)
{
    auto image = Gradient(4, 4);
    TIOParamsVals params;
    const QByteArray file = Encode(*image, params);
    for (const char *type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL", "eXIf"}) {
        SCOPED_TRACE(type);
        // After the header: 1 GiB declared, 40 bytes there.
        const QByteArray bomb = file.left(33) + QByteArray("\x40\0\0\0", 4) + type + QByteArray(40, 'x');
        // The limit and the assertion both use 64 MiB. Outcome is the lambda's return value, so
        // true means the decode aborted on the short chunk.
        const TPeakCost cost = MeasurePeakCost([&] { return Decode(bomb).Aborting; }, int64_t(64) << 20, false);
        EXPECT_TRUE(cost.Finished);
        EXPECT_TRUE(cost.Outcome);
        EXPECT_LT(cost.PeakReservedBytes, int64_t(64) << 20);
    }
}

TEST(PngCodec, WriterFailuresAreReported)
{
    auto image = Gradient(200, 200);
    TIOParamsVals params;

    TPxBitmap empty;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TTestProgress progress;
    // An empty bitmap makes the writer abort, and nothing reaches the buffer.
    EncodePngStream(buffer, empty, params, nullptr, progress.Record);
    EXPECT_TRUE(progress.Aborting);
    EXPECT_TRUE(buffer.data().isEmpty());

    TShortDevice device(100);
    TTestProgress shortWrite;
    // zlib level 0 stores the data uncompressed, so a 200 by 200 RGB picture gives about 120000
    // bytes of image data, far more than the 100 passed to TShortDevice.
    params.PNGCompression = 0;
    EncodePngStream(device, *image, params, nullptr, shortWrite.Record);
    EXPECT_TRUE(shortWrite.Aborting);

    params.PNGCompression = 42; // zlib refuses the level
    TTestProgress refused;
    // A refused level surfaces as an EInvalidGraphic exception, not through Aborting.
    try {
        EncodePngStream(buffer, *image, params, nullptr, refused.Record);
        FAIL() << "no exception";
    } catch (const EInvalidGraphic &e) {
        EXPECT_STREQ(e.what(), "Error on creating PNG");
    }
}

} // namespace
