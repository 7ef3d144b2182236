#include "platform/bitmap.h"
#include "platform/canvas.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

TEST(Bitmap, RowsAreFourByteAlignedForEveryDepth)
{
    const struct
    {
        TPixelFormat pf;
        int width;
        int rowBytes;
    } cases[] = {
        {TPixelFormat::pf1bit, 1, 4},  {TPixelFormat::pf1bit, 33, 8},  {TPixelFormat::pf4bit, 9, 8},
        {TPixelFormat::pf8bit, 5, 8},  {TPixelFormat::pf15bit, 3, 8},  {TPixelFormat::pf16bit, 2, 4},
        {TPixelFormat::pf24bit, 1, 4}, {TPixelFormat::pf24bit, 7, 24}, {TPixelFormat::pf32bit, 3, 12}};
    for (auto c : cases) {
        TBitmap b(c.width, 2, c.pf);
        EXPECT_EQ(b.RowBytes(), c.rowBytes) << int(c.pf) << " " << c.width;
        EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), c.rowBytes);
    }
}

TEST(Bitmap, PixelsRoundTripInEveryDepth)
{
    for (TPixelFormat pf :
         {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit, TPixelFormat::pf15bit,
          TPixelFormat::pf16bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
        TBitmap b(9, 3, pf);
        b.SetPixel(8, 2, 0xFFFFFF);
        b.SetPixel(0, 0, 0);
        EXPECT_EQ(b.GetPixel(8, 2), 0xFFFFFF) << int(pf);
        EXPECT_EQ(b.GetPixel(0, 0), 0) << int(pf);
        EXPECT_EQ(b.GetPixel(9, 0), -1);
    }
}

TEST(Bitmap, ScanLineIsTopDownInDibByteOrder)
{
    TBitmap b(2, 2, TPixelFormat::pf24bit);
    b.SetPixel(1, 0, 0x332211); // $00BBGGRR: red 0x11, green 0x22, blue 0x33
    const uint8_t *row = b.ScanLine(0);
    EXPECT_EQ(row[3], 0x33);
    EXPECT_EQ(row[4], 0x22);
    EXPECT_EQ(row[5], 0x11);
}

TEST(Bitmap, ResizeKeepsTopLeftAndZeroesNewPixels)
{
    TBitmap b(2, 2, TPixelFormat::pf24bit);
    b.SetPixel(0, 0, 0x0000FF);
    b.SetPixel(1, 1, 0x00FF00);
    b.SetSize(3, 1);
    EXPECT_EQ(b.GetPixel(0, 0), 0x0000FF);
    EXPECT_EQ(b.GetPixel(2, 0), 0);
    EXPECT_THROW(b.SetSize(1 << 16, 1 << 16), std::length_error);
}

TEST(Bitmap, ShrinkingThenGrowingBringsNoCutOffPixelsBack)
{
    // The cut-off pixels must not survive in a row's padding or its last partial byte.
    for (TPixelFormat pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit,
                            TPixelFormat::pf16bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
        for (auto [wide, narrow] : {std::pair{9, 5}, std::pair{40, 3}, std::pair{8, 7}}) {
            TBitmap b(wide, 2, pf);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < wide; ++x)
                    b.SetPixel(x, y, 0xFFFFFF);
            b.SetWidth(narrow);
            b.SetWidth(wide);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < wide; ++x)
                    ASSERT_EQ(b.GetPixel(x, y), x < narrow ? 0xFFFFFF : 0)
                        << int(pf) << " " << wide << "->" << narrow << " at " << x << "," << y;
        }
    }
}

TEST(Bitmap, PaintWorksOnPalettedAndDirectFormats)
{
    for (TPixelFormat pf : {TPixelFormat::pf8bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
        TBitmap b(4, 4, pf);
        b.Paint([](QPainter &p) { p.fillRect(1, 1, 2, 2, Qt::white); });
        EXPECT_EQ(b.GetPixel(0, 0), 0) << int(pf);
        EXPECT_EQ(b.GetPixel(1, 1), 0xFFFFFF) << int(pf);
        EXPECT_EQ(b.GetPixel(3, 3), 0) << int(pf);
    }
}

// Pure red, green and blue at x = 0, 1, 2 of row 0, read back as the raw DIB bytes of that row.
TEST(Bitmap, DirectColourDepthsStoreDibLayouts)
{
    const struct
    {
        TPixelFormat pf;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {TPixelFormat::pf15bit, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}}, // 0RRRRRGGGGGBBBBB
        {TPixelFormat::pf16bit, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}}, // RRRRRGGGGGGBBBBB
        {TPixelFormat::pf24bit, {0, 0, 255, 0, 255, 0, 255, 0, 0}},
        {TPixelFormat::pf32bit, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}},
    };
    for (const auto &k : cases) {
        TBitmap b(3, 1, k.pf);
        b.SetPixel(0, 0, 0x0000FF);
        b.SetPixel(1, 0, 0x00FF00);
        b.SetPixel(2, 0, 0xFF0000);
        EXPECT_EQ(std::vector<uint8_t>(b.ScanLine(0), b.ScanLine(0) + k.bytes.size()), k.bytes) << int(k.pf);
        EXPECT_EQ(b.GetPixel(0, 0), 0x0000FF) << int(k.pf);
        EXPECT_EQ(b.GetPixel(1, 0), 0x00FF00) << int(k.pf);
        EXPECT_EQ(b.GetPixel(2, 0), 0xFF0000) << int(k.pf);
    }
}

// Palette indexes: leftmost pixel in the high bits, entries blue, green, red.
TEST(Bitmap, PalettedDepthsPackIndexesLeftmostHigh)
{
    TBitmap mono(10, 1, TPixelFormat::pf1bit);
    mono.SetPixel(1, 0, 0xFFFFFF);
    mono.SetPixel(9, 0, 0xFFFFFF);
    EXPECT_EQ(mono.ScanLine(0)[0], 0x40);
    EXPECT_EQ(mono.ScanLine(0)[1], 0x40);

    TBitmap nibbles(3, 1, TPixelFormat::pf4bit);
    ASSERT_EQ(nibbles.Palette().size(), 16u);
    nibbles.Palette()[6] = TRGBQuad{0x30, 0x20, 0x10, 0};
    nibbles.SetPixel(0, 0, 0x302010);
    nibbles.SetPixel(1, 0, 0xFFFFFF); // entry 15 of the default palette
    nibbles.SetPixel(2, 0, 0x302010);
    EXPECT_EQ(nibbles.ScanLine(0)[0], 0x6F);
    EXPECT_EQ(nibbles.ScanLine(0)[1], 0x60);
    EXPECT_EQ(nibbles.GetPixel(2, 0), 0x302010);

    TBitmap bytes(2, 1, TPixelFormat::pf8bit);
    ASSERT_EQ(bytes.Palette().size(), 256u);
    bytes.Palette()[200] = TRGBQuad{0x12, 0x34, 0x56, 0};
    bytes.SetPixel(1, 0, 0x123456);
    EXPECT_EQ(bytes.ScanLine(0)[1], 200);
}

TEST(Bitmap, ImpossibleSizesAreRefusedEvenWhenEmpty)
{
    TBitmap b;
    EXPECT_THROW(b.SetSize(-1, 5), std::invalid_argument);
    // A zero height would otherwise leave a row length that no int can hold.
    EXPECT_THROW(b.SetSize(INT32_MAX, 0), std::length_error);
    EXPECT_THROW(TBitmap(0, INT32_MAX, TPixelFormat::pf32bit), std::length_error);
    EXPECT_THROW(TBitmap::Solid24(-1, 5, 0), std::invalid_argument);
    EXPECT_THROW(TBitmap::Solid24(INT32_MAX, 0, 0), std::length_error);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.RowBytes(), 0);
    b.SetSize(7, 0); // an empty bitmap keeps its other dimension
    EXPECT_EQ(b.Width(), 7);
    EXPECT_TRUE(b.Empty());
}

// Every row padding there is (widths 1 to 4 leave 1, 2, 3 and 0 bytes), and an empty one.
TEST(Bitmap, SolidBitmapHasTheBytesOfAZeroedOneFilledThroughItsCanvas)
{
    const int32_t color = 0x00123456;
    for (int width : {1, 2, 3, 4, 5, 0}) {
        SCOPED_TRACE(width);
        TBitmap filled(width, 3);
        filled.Canvas().Brush().SetColor(TColor(color));
        filled.Canvas().FillRect(TRect{0, 0, width, 3});
        const TBitmap solid = TBitmap::Solid24(width, 3, color);
        ASSERT_EQ(solid.Width(), width);
        ASSERT_EQ(solid.Height(), 3);
        ASSERT_EQ(solid.RowBytes(), filled.RowBytes());
        EXPECT_EQ(solid.PixelFormat(), TPixelFormat::pf24bit);
        EXPECT_TRUE(std::equal(solid.Bits(), solid.Bits() + solid.RowBytes() * 3, filled.Bits()));
    }
}

// A move hands the pixels over and announces the change on both sides; the canvas and the
// observer stay with their own bitmap.
TEST(Bitmap, MoveTakesThePixelsAndLeavesTheOtherEmpty)
{
    TBitmap from(5, 2, TPixelFormat::pf8bit);
    from.SetPixel(4, 1, 0x0000FF);
    from.Canvas(); // a canvas of its own that must not follow the pixels
    int fromChanges = 0, toChanges = 0;
    from.OnChange = [&](TBitmap &) { ++fromChanges; };
    TBitmap to(1, 1);
    to.OnChange = [&](TBitmap &) { ++toChanges; };
    to = std::move(from);
    EXPECT_EQ(to.Width(), 5);
    EXPECT_EQ(to.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(to.Palette().size(), 256u);
    EXPECT_EQ(to.GetPixel(4, 1), 0x0000FF);
    EXPECT_TRUE(from.Empty());
    EXPECT_EQ(from.RowBytes(), 0);
    EXPECT_EQ(fromChanges, 1);
    EXPECT_EQ(toChanges, 1);
    to.Canvas().SetPixel(0, 0, TColor(0x0000FF)); // the moved-to bitmap draws on its own pixels
    EXPECT_EQ(to.GetPixel(0, 0), 0x0000FF);
    from.SetSize(2, 2); // the emptied one is a usable bitmap again
    EXPECT_EQ(from.GetPixel(1, 1), 0);

    const TBitmap built(std::move(to));
    EXPECT_EQ(built.Width(), 5);
    EXPECT_EQ(built.GetPixel(4, 1), 0x0000FF);
    EXPECT_FALSE(built.OnChange);
    EXPECT_TRUE(to.Empty());
}
