#include "platform/bitmap.h"

#include <QPainter>
#include <gtest/gtest.h>

TEST(Bitmap, RowsAreFourByteAlignedForEveryDepth)
{
    const struct { TPixelFormat pf; int width; int rowBytes; } cases[] = {
        {TPixelFormat::pf1bit, 1, 4},   {TPixelFormat::pf1bit, 33, 8},  {TPixelFormat::pf4bit, 9, 8},
        {TPixelFormat::pf8bit, 5, 8},   {TPixelFormat::pf15bit, 3, 8},  {TPixelFormat::pf16bit, 2, 4},
        {TPixelFormat::pf24bit, 1, 4},  {TPixelFormat::pf24bit, 7, 24}, {TPixelFormat::pf32bit, 3, 12}};
    for (auto c : cases) {
        TBitmap b(c.width, 2, c.pf);
        EXPECT_EQ(b.RowBytes(), c.rowBytes) << int(c.pf) << " " << c.width;
        EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), c.rowBytes);
    }
}

TEST(Bitmap, PixelsRoundTripInEveryDepth)
{
    for (TPixelFormat pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit,
                            TPixelFormat::pf15bit, TPixelFormat::pf16bit, TPixelFormat::pf24bit,
                            TPixelFormat::pf32bit}) {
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
