/*
 * Tests for TPxBitmap::RenderToTBitmap, which draws a rectangle of an image into a 24-bit TBitmap,
 * and for ApplyBlendOperation. Each test builds a small image with the fixtures, draws it into a
 * bitmap filled with a known colour, and reads the bytes back with At. The tests cover one-to-one
 * copies, clipping by destination and by clip rectangle, the nearest column and row maps and their
 * reuse, and transparency and alpha blending. They also cover grey, float and 1-bit conversion
 * with a display range, resampling filters, repeated rows, blend operations, colour adjustments
 * and random geometry.
 */
#include "image/px_bitmap.h"
#include "image/px_render.h"
#include "image/px_resample.h"

#include "image_fixtures.h"

#include "platform/bitmap.h"
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <random>

using namespace fixtures;

namespace {

// Draws with the usual arguments: no clip, no repeat, opaque, nearest, maps freed, copy.
void Draw(TPxBitmap &image, TBitmap &bitmap, int xDst, int yDst, int dw, int dh, int xSrc, int ySrc, int sw,
          int sh, bool alpha = false, int transparency = 255,
          TResampleFilter filter = TResampleFilter::rfNone, uint8_t operation = 0)
{
    // No maps are passed, so every call builds fresh ones. The false between alpha and
    // transparency is the repeated-rows switch, which ClipRectAndRepeatedRows turns on.
    image.RenderToTBitmap(bitmap, nullptr, nullptr, xDst, yDst, dw, dh, xSrc, ySrc, sw, sh, alpha, false,
                          transparency, filter, true, operation);
}

// Reads the three bytes of pixel x straight from row y, so it is only valid for 24-bit bitmaps.
// TRgbRecord is laid out Blue, Green, Red, as the expectations below show: Blue follows x in
// NegativeDestinationClipsTheSource.
TRgbRecord At(const TBitmap &bitmap, int x, int y)
{
    TRgbRecord c;
    std::memcpy(&c, bitmap.ScanLine(y) + 3 * x, 3);
    return c;
}

// A 24-bit bitmap with every pixel set to colour. 0 gives black and 0x00FFFFFF white, so any pixel
// a draw leaves alone can be told apart.
TBitmap Filled(int w, int h, TColor colour)
{
    TBitmap bitmap(w, h, TPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.SetPixel(x, y, colour);
    return bitmap;
}

} // namespace

TEST(Render, OneToOneCopiesPixelsExactly)
{
    TPxBitmap image;
    // A 7x5 noise image drawn at (2,1) must land on destination columns 2 to 8 and rows 1 to 5,
    // byte for byte.
    MakeNoise24(image, 7, 5, 1);
    TBitmap bitmap = Filled(10, 8, 0);
    Draw(image, bitmap, 2, 1, 7, 5, 0, 0, 7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(At(bitmap, x + 2, y + 1), Pixel24(image, x, y));
    // The pixels just left of and beyond the drawn rectangle stay black, so nothing spills past dw
    // by dh.
    EXPECT_EQ(At(bitmap, 1, 1), (TRgbRecord{0, 0, 0}));
    EXPECT_EQ(At(bitmap, 9, 7), (TRgbRecord{0, 0, 0}));
}

TEST(Render, NegativeDestinationClipsTheSource)
{
    TPxBitmap image;
    // Blue equals the column number, so each destination pixel tells which source column it came
    // from.
    Make24(image, 100, 100, [](int x, int) { return TRgbRecord{uint8_t(x), 0, 0}; });
    TBitmap bitmap = Filled(100, 10, 0x00FFFFFF);
    // Starting 50 pixels left of the bitmap, destination columns 0 to 49 take source columns 50 to
    // 99. The 100-row height is also cut to the bitmap's 10 rows.
    Draw(image, bitmap, -50, 0, 100, 100, 0, 0, 100, 100);
    EXPECT_EQ(At(bitmap, 0, 0).Blue, 50);
    EXPECT_EQ(At(bitmap, 49, 9).Blue, 99);
    // Column 50 onward would need source column 100 and beyond, so the white background remains.
    EXPECT_EQ(At(bitmap, 50, 0), (TRgbRecord{255, 255, 255}));
    // Entirely outside: nothing.
    Draw(image, bitmap, 100, 0, 10, 10, 0, 0, 10, 10);
    Draw(image, bitmap, 0, 10, 10, 10, 0, 0, 10, 10);
    EXPECT_EQ(At(bitmap, 99, 9), (TRgbRecord{255, 255, 255}));
}

TEST(Render, EnlargingMapsColumnsByFixedPoint)
{
    TPxBitmap image;
    // Blue is 100 in source column 1 and green is 100 in source row 1, so each output pixel names
    // the source pixel it came from.
    Make24(image, 2, 2, [](int x, int y) { return TRgbRecord{uint8_t(x * 100), uint8_t(y * 100), 0}; });
    TBitmap bitmap = Filled(4, 4, 0);
    TPxRenderMaps maps;
    // Passing maps with the free flag false keeps the computed maps in the struct. Doubling 2 to 4
    // maps each source index onto two destination indices.
    image.RenderToTBitmap(bitmap, &maps, nullptr, 0, 0, 4, 4, 0, 0, 2, 2, false, false, 255,
                          TResampleFilter::rfNone, false, 0);
    EXPECT_EQ(maps.ColumnMap, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(maps.RowMap, (std::vector<int>{0, 0, 1, 1}));
    // Destination (2,1) reads source (1,0), and destination (1,3) reads source (0,1).
    EXPECT_EQ(At(bitmap, 2, 1), (TRgbRecord{100, 0, 0}));
    EXPECT_EQ(At(bitmap, 1, 3), (TRgbRecord{0, 100, 0}));

    // Passed-in maps are used as they are; entries beyond the image are held to its edge.
    maps.ColumnMap = {1, 1, 0, 7};
    // With ColumnMap {1,1,0,7}, destination columns 0 and 1 read source column 1 and column 2
    // reads column 0. Entry 7 is clamped to the last column, 1. RowMap is kept from the first
    // call.
    image.RenderToTBitmap(bitmap, &maps, nullptr, 0, 0, 4, 4, 0, 0, 2, 2, false, false, 255,
                          TResampleFilter::rfNone, false, 0);
    EXPECT_EQ(At(bitmap, 0, 0).Blue, 100);
    EXPECT_EQ(At(bitmap, 2, 0).Blue, 0);
    EXPECT_EQ(At(bitmap, 3, 0).Blue, 100);
    // The call reads the supplied map without rewriting it, even its out-of-range entry.
    EXPECT_EQ(maps.ColumnMap, (std::vector<int>{1, 1, 0, 7}));
}

TEST(Render, BlendingThroughTransparencyAndAlpha)
{
    TPxBitmap image;
    // A white 2x1 image over black makes every blended level easy to check against 255.
    Make24(image, 2, 1, [](int, int) { return TRgbRecord{255, 255, 255}; });
    TBitmap bitmap = Filled(2, 1, 0);
    // Transparency 128 gives 255·128/256 = 127.5, taken down to 127.
    Draw(image, bitmap, 0, 0, 2, 1, 0, 0, 2, 1, false, 128);
    EXPECT_EQ(At(bitmap, 0, 0).Red, 127);

    // Alpha 255 under transparency 255 still leaves one level.
    bitmap = Filled(2, 1, 0);
    // Pixel 1 gets alpha 0 while pixel 0 keeps 255, and 255·255/256 = 254.00… gives the 254
    // checked next. With alpha enabled, pixel 1 stays black.
    image.AlphaChannel()->SetAlpha(1, 0, 0);
    Draw(image, bitmap, 0, 0, 2, 1, 0, 0, 2, 1, true);
    EXPECT_EQ(At(bitmap, 0, 0).Red, 254);
    EXPECT_EQ(At(bitmap, 1, 0).Red, 0);
    // A fully opaque alpha channel, or alpha not enabled, copies.
    bitmap = Filled(2, 1, 0);
    // With alpha disabled, pixel 1 is copied as white despite its alpha of 0.
    Draw(image, bitmap, 0, 0, 2, 1, 0, 0, 2, 1, false);
    EXPECT_EQ(At(bitmap, 1, 0).Red, 255);
    // Filling the alpha with 255 makes it fully opaque, so pixel 0 is copied at 255 instead of the
    // 254 blended earlier.
    image.AlphaChannel()->Fill(255);
    bitmap = Filled(2, 1, 0);
    Draw(image, bitmap, 0, 0, 2, 1, 0, 0, 2, 1, true);
    EXPECT_EQ(At(bitmap, 0, 0).Red, 255);
    // Blending darker over lighter floors: 255 + Floor(-255·128/256) = 127.
    bitmap = Filled(1, 1, 0x00FFFFFF);
    image.Fill(0);
    Draw(image, bitmap, 0, 0, 1, 1, 0, 0, 1, 1, false, 128);
    EXPECT_EQ(At(bitmap, 0, 0).Red, 127);
}

TEST(Render, GreyFormatsAndDisplayRange)
{
    // One 3x1 black target is reused for each format below. Each draw overwrites only the columns
    // it covers.
    TBitmap bitmap = Filled(3, 1, 0);
    TPxBitmap grey16;
    grey16.Allocate(1, 1, TPxPixelFormat::px16g);
    // Sixteen-bit grey shows its high byte, 0x12 of 0x1234, in all three channels.
    grey16.Fill(0x1234);
    Draw(grey16, bitmap, 0, 0, 1, 1, 0, 0, 1, 1);
    EXPECT_EQ(At(bitmap, 0, 0), (TRgbRecord{0x12, 0x12, 0x12}));

    TPxBitmap grey8;
    grey8.Allocate(3, 1, TPxPixelFormat::px8g);
    grey8.ScanLine(0)[0] = 90;
    grey8.ScanLine(0)[1] = 150;
    grey8.ScanLine(0)[2] = 230;
    // With a display range of 100 to 200, 90 lies below it and goes to 0, 150 lies halfway and
    // gives 127, and 230 lies above it and goes to 255.
    grey8.SetDisplayRangeLow(100);
    grey8.SetDisplayRangeHigh(200);
    Draw(grey8, bitmap, 0, 0, 3, 1, 0, 0, 3, 1);
    EXPECT_EQ(At(bitmap, 0, 0).Red, 0);
    EXPECT_EQ(At(bitmap, 1, 0).Red, 127);
    EXPECT_EQ(At(bitmap, 2, 0).Red, 255);

    TPxBitmap floats;
    floats.Allocate(2, 1, TPxPixelFormat::px32f);
    const float values[2] = {0.5f, 2.0f};
    // The 8 bytes are the two floats. 0.5 gives 127, which is half of 255 taken down.
    std::memcpy(floats.ScanLine(0), values, 8);
    Draw(floats, bitmap, 0, 0, 2, 1, 0, 0, 2, 1);
    EXPECT_EQ(At(bitmap, 0, 0).Red, 127);
    EXPECT_EQ(At(bitmap, 1, 0).Red, 510 & 0xFF); // no range: the low byte

    TPxBitmap bits;
    bits.Allocate(2, 1, TPxPixelFormat::px1g);
    // Only pixel 1 is set. An unset bit draws black and a set bit draws white.
    SetBit(bits, 1, 0, true);
    Draw(bits, bitmap, 0, 0, 2, 1, 0, 0, 2, 1);
    EXPECT_EQ(At(bitmap, 0, 0).Red, 0);
    EXPECT_EQ(At(bitmap, 1, 0).Red, 255);
}

TEST(Render, FilterAppliesOnlyToOneBitAndColourImages)
{
    TPxBitmap image;
    // Enlarging a 4x4 noise image to 8x8 with Lanczos3 must give the same bytes as
    // ResampleFiltered into an 8x8 24-bit image, so the draw uses that resampler rather than the
    // maps.
    MakeNoise24(image, 4, 4, 9);
    TBitmap bitmap = Filled(8, 8, 0);
    Draw(image, bitmap, 0, 0, 8, 8, 0, 0, 4, 4, false, 255, TResampleFilter::rfLanczos3);
    TPxBitmap expected;
    expected.Allocate(8, 8, TPxPixelFormat::px24RGB);
    ResampleFiltered(image, expected, TResampleFilter::rfLanczos3, nullptr, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(At(bitmap, x, y), Pixel24(expected, x, y)) << x << "," << y;

    // A palette image ignores the filter and is drawn by the maps.
    TPxBitmap palette;
    // Palette entry 1 is given a colour and only pixel 1 uses it. Pixel 0 keeps index 0, which
    // draws black here.
    palette.Allocate(2, 1, TPxPixelFormat::px8p);
    palette.SetPaletteColor(1, TRgbRecord{10, 20, 30});
    palette.ScanLine(0)[1] = 1;
    // Drawing 2 columns into 4 puts source 0 in columns 0 and 1 and source 1 in columns 2 and 3.
    // Column 1 staying exactly black shows that no blending happens at the seam.
    Draw(palette, bitmap, 0, 0, 4, 1, 0, 0, 2, 1, false, 255, TResampleFilter::rfLanczos3);
    EXPECT_EQ(At(bitmap, 1, 0), (TRgbRecord{0, 0, 0}));
    EXPECT_EQ(At(bitmap, 2, 0), (TRgbRecord{10, 20, 30}));

    // A 1-bit image reduced with a filter becomes grey.
    TPxBitmap bits;
    bits.Allocate(4, 4, TPxPixelFormat::px1g);
    // 0xA0 in the first byte sets pixels 0 and 2 of each 4-pixel row, because the first pixel is
    // the top bit.
    for (int y = 0; y < 4; ++y)
        bits.ScanLine(y)[0] = 0xA0; // every other pixel
    // Halving with Triangle averages set and unset pixels, so the result must fall strictly
    // between black and white.
    Draw(bits, bitmap, 0, 0, 2, 2, 0, 0, 4, 4, false, 255, TResampleFilter::rfTriangle);
    EXPECT_GT(At(bitmap, 0, 0).Red, 60);
    EXPECT_LT(At(bitmap, 0, 0).Red, 200);
}

TEST(Render, ClipRectAndRepeatedRows)
{
    TPxBitmap image;
    // Blue is 1 + x and green is 1 + y, so the source column and row can be read off each pixel.
    // Red 9 marks the drawn pixels.
    Make24(image, 2, 2, [](int x, int y) { return TRgbRecord{uint8_t(1 + x), uint8_t(1 + y), 9}; });
    TBitmap bitmap = Filled(6, 4, 0);
    const TRect clip = Rect(1, 0, 3, 4); // columns 1 and 2
    // Doubling 2 to 4 sends columns 0 and 1 to source 0 and columns 2 and 3 to source 1, but the
    // clip lets only columns 1 and 2 be written.
    image.RenderToTBitmap(bitmap, nullptr, &clip, 0, 0, 4, 4, 0, 0, 2, 2, false, false, 255,
                          TResampleFilter::rfNone, true, 0);
    // Column 0 lies outside the clip and stays black. Column 1 gets source column 0, and (2,3)
    // gets source (1,1).
    EXPECT_EQ(At(bitmap, 0, 0), (TRgbRecord{0, 0, 0}));
    EXPECT_EQ(At(bitmap, 1, 0), (TRgbRecord{1, 1, 9}));
    EXPECT_EQ(At(bitmap, 2, 3), (TRgbRecord{2, 2, 9}));
    EXPECT_EQ(At(bitmap, 3, 0), (TRgbRecord{0, 0, 0}));

    // A repeated row is copied whole from the row above, also outside the drawn columns.
    bitmap = Filled(6, 4, 0);
    // A white mark in column 5, right of the 4 drawn columns, shows what a repeated row carries
    // along.
    bitmap.SetPixel(5, 0, 0x00FFFFFF);
    // With repeated rows on, row 1 maps to the same source row as row 0 and takes the mark. Row 2
    // maps to source row 1 and is drawn anew, so its column 5 stays black.
    image.RenderToTBitmap(bitmap, nullptr, nullptr, 0, 0, 4, 4, 0, 0, 2, 2, false, true, 255,
                          TResampleFilter::rfNone, true, 0);
    EXPECT_EQ(At(bitmap, 5, 1), (TRgbRecord{255, 255, 255}));
    EXPECT_EQ(At(bitmap, 5, 2), (TRgbRecord{0, 0, 0}));
    EXPECT_EQ(At(bitmap, 3, 3), (TRgbRecord{2, 2, 9}));

    // A clip that misses the destination draws nothing, on either side of the bitmap.
    for (const TRect &away : {Rect(5, 0, 6, 4), Rect(-9, 0, -2, 4)}) {
        bitmap = Filled(6, 4, 0);
        // Rect(5,0,6,4) lies inside the bitmap but right of the drawn columns 0 to 3.
        // Rect(-9,0,-2,4) lies wholly left of the bitmap.
        image.RenderToTBitmap(bitmap, nullptr, &away, 0, 0, 4, 4, 0, 0, 2, 2, false, false, 255,
                              TResampleFilter::rfNone, true, 0);
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(At(bitmap, x, 0), (TRgbRecord{0, 0, 0})) << x;
    }
}

TEST(Render, BlendOperationsAndAdjustments)
{
    const TRgbRecord s{200, 100, 30}, d{50, 100, 250};
    // Fields are Blue, Green, Red. Operation 1 adds and saturates (30 + 250 caps at 255), 2 takes
    // the absolute difference, 10 the average and 31 the per-channel minimum. Operation 38 returns
    // the destination unchanged.
    EXPECT_EQ(ApplyBlendOperation(s, d, 0), s);
    EXPECT_EQ(ApplyBlendOperation(s, d, 1), (TRgbRecord{250, 200, 255}));
    EXPECT_EQ(ApplyBlendOperation(s, d, 2), (TRgbRecord{150, 0, 220}));
    EXPECT_EQ(ApplyBlendOperation(s, d, 10), (TRgbRecord{125, 100, 140}));
    EXPECT_EQ(ApplyBlendOperation(s, d, 28), (TRgbRecord{0, 0, 24}));
    EXPECT_EQ(ApplyBlendOperation(s, d, 31), (TRgbRecord{50, 100, 30}));
    EXPECT_EQ(ApplyBlendOperation(s, d, 38), d);
    EXPECT_EQ(CosineBlendTable[0], 0);
    EXPECT_EQ(CosineBlendTable[255], 128);
    // Every operation on every pair of levels stays a byte without trapping.
    for (int op = 0; op <= 37; ++op)
        for (int a = 0; a < 256; a += 17)
            for (int b = 0; b < 256; b += 15)
                ApplyBlendOperation(TRgbRecord{uint8_t(a), uint8_t(b), uint8_t(a)},
                                    TRgbRecord{uint8_t(b), uint8_t(a), 255}, op);
    // Hue of the source on the destination's saturation and lightness.
    const TRgbRecord hue = ApplyBlendOperation(TRgbRecord{0, 0, 255}, TRgbRecord{0, 255, 0}, 34);
    // Pure red (third field) over pure green keeps red's hue at green's full saturation and
    // lightness, which is red again.
    EXPECT_EQ(hue, (TRgbRecord{0, 0, 255}));

    TPxBitmap image;
    Make24(image, 1, 1, [](int, int) { return TRgbRecord{100, 100, 100}; });
    TBitmap bitmap = Filled(1, 1, 0x00505050);
    // A 1x1 grey of 100 drawn with operation 1 over 0x50, which is 80, gives 100 + 80 = 180.
    Draw(image, bitmap, 0, 0, 1, 1, 0, 0, 1, 1, false, 255, TResampleFilter::rfNone, 1);
    EXPECT_EQ(At(bitmap, 0, 0), (TRgbRecord{180, 180, 180}));
    image.SetContrast(10); // f = 2: 100 -> (100 - 128)·2 + 128 = 72
    Draw(image, bitmap, 0, 0, 1, 1, 0, 0, 1, 1);
    EXPECT_EQ(At(bitmap, 0, 0), (TRgbRecord{72, 72, 72}));
    image.SetContrast(0);
    // Contrast goes back to 0, so only the offset changes the result. The offset on channel 0
    // lands in the third field, Red: 100 + 10 = 110.
    image.SetChannelOffsetsEnabled(true);
    image.SetChannelOffsets(0, 10); // red
    Draw(image, bitmap, 0, 0, 1, 1, 0, 0, 1, 1);
    EXPECT_EQ(At(bitmap, 0, 0), (TRgbRecord{100, 100, 110}));
}

TEST(Render, RefusesBitmapsItCannotWrite)
{
    TPxBitmap image;
    MakeNoise24(image, 4, 4, 2);
    // The renderer does not write 8-bit bitmaps, so the bytes (RowBytes per row for 4 rows) must
    // come back unchanged.
    TBitmap eight(4, 4, TPixelFormat::pf8bit);
    const std::vector<uint8_t> before(eight.Bits(), eight.Bits() + eight.RowBytes() * 4);
    Draw(image, eight, 0, 0, 4, 4, 0, 0, 4, 4);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), eight.Bits()));
    // An image with nothing allocated must draw nothing and return normally.
    TPxBitmap empty;
    TBitmap bitmap = Filled(2, 2, 0);
    Draw(empty, bitmap, 0, 0, 2, 2, 0, 0, 2, 2);
    // Source rectangles past the image read its edge, never beyond it.
    Draw(image, bitmap, 0, 0, 2, 2, 3, 3, 40, 40);
    Draw(image, bitmap, 0, 0, 2, 2, 3, 3, 40, 40, false, 255, TResampleFilter::rfLanczos3);
}

TEST(Render, AnyGeometryStaysInsideBitmapAndImage)
{
    // Random rectangles, partly or wholly outside either side, over every format; the sanitizer
    // build checks that no read or write leaves its buffer.
    std::mt19937 rng(20261212);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Each of the six formats is used in turn through i % 6.
    const TPxPixelFormat formats[] = {TPxPixelFormat::px1g,  TPxPixelFormat::px8p,    TPxPixelFormat::px8g,
                                      TPxPixelFormat::px16g, TPxPixelFormat::px24RGB, TPxPixelFormat::px32f};
    TBitmap bitmap = Filled(23, 17, 0x00808080);
    // The flags use different moduli so their combinations differ over the 400 rounds. Alpha is
    // enabled on even rounds, a pixel is made translucent every third, maps are kept every fourth,
    // a clip is used every fifth and rows repeat every seventh.
    for (int i = 0; i < 400; ++i) {
        TPxBitmap image;
        image.Allocate(pick(1, 12), pick(1, 12), formats[i % 6]);
        if (i % 3 == 0)
            image.AlphaChannel()->SetAlpha(0, 0, 100);
        const TRect clip = Rect(pick(-10, 30), pick(-10, 30), pick(-10, 30), pick(-10, 30));
        TPxRenderMaps maps;
        image.RenderToTBitmap(bitmap, i % 4 == 0 ? &maps : nullptr, i % 5 == 0 ? &clip : nullptr,
                              pick(-30, 30), pick(-30, 30), pick(-5, 50), pick(-5, 50), pick(-5, 15),
                              pick(-5, 15), pick(-5, 20), pick(-5, 20), i % 2 == 0, i % 7 == 0, pick(0, 255),
                              i % 3 == 1 ? TResampleFilter::rfLanczos3 : TResampleFilter::rfNone, i % 4 != 0,
                              uint8_t(pick(0, 40)));
        // When maps were kept, they are reused for a second draw of the whole image at a new
        // random destination, so the map lengths need not match its size.
        if (!maps.ColumnMap.empty())
            image.RenderToTBitmap(bitmap, &maps, nullptr, pick(-30, 30), pick(-30, 30), pick(-5, 50),
                                  pick(-5, 50), 0, 0, image.Width(), image.Height(), false, false, 255,
                                  TResampleFilter::rfNone, false, 0);
    }
}
