/*
 * Tests TPxMask, a 1-bit or 8-bit selection mask whose rows are stored bottom-up. SetPixel keeps a
 * bounding box (X1..Y2) that IsEmpty reports on; Fill, Clear and line drawing work on the bits
 * with their own rules for that box. It also tests copying pixels and alpha from one bitmap to
 * another through the mask, drawing the mask onto a platform canvas as an inversion, a dashed
 * outline or shading, reading alpha kept in a temporary file, and refusing sizes beyond
 * TPxBitmap::MaxPixels.
 */
#include "image/px_bitmap.h"
#include "image/px_mask.h"

#include "platform/bitmap.h"
#include "platform/canvas.h"

#include <gtest/gtest.h>

TEST(PxMask, AllocationRowsAndBox)
{
    TPxMask mask;
    mask.AllocBits(10, 2, 1);
    // Ten 1-bit pixels need 2 bytes, and the row is padded to 4. The loop checks that both rows, 8
    // bytes, start cleared.
    EXPECT_EQ(mask.RowLen(), 4);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mask.Bits()[i], 0);
    // IsEmpty reports the bounding box, which no write has opened yet.
    EXPECT_TRUE(mask.IsEmpty());
    EXPECT_FALSE(mask.Full());
    mask.AllocBits(10, 2, 8);
    // Ten 8-bit pixels take 10 bytes, padded to 12.
    EXPECT_EQ(mask.RowLen(), 12);
    EXPECT_EQ(mask.ScanLine(0) - mask.ScanLine(1), 12); // bottom-up
    EXPECT_THROW(mask.AllocBits(-1, 2, 8), EPxImageError);

    // The first nonzero write makes the box exactly that one pixel.
    mask.SetPixel(3, 1, 255);
    EXPECT_EQ(mask.X1(), 3);
    EXPECT_EQ(mask.Y1(), 1);
    EXPECT_EQ(mask.X2(), 3);
    EXPECT_EQ(mask.Y2(), 1);
    mask.SetPixel(1, 0, 0);   // clearing never narrows or widens the box
    mask.SetPixel(50, 50, 9); // outside: ignored
    EXPECT_EQ(mask.X1(), 3);
    EXPECT_EQ(mask.Y2(), 1);
    // Clear empties both the bits and the box.
    mask.Clear();
    EXPECT_TRUE(mask.IsEmpty());
    EXPECT_EQ(mask.GetPixel(3, 1), 0);
}

TEST(PxMask, OneBitPixelsReadAsTheirBitWeight)
{
    TPxMask mask;
    mask.AllocBits(17, 1, 1);
    // SetPixel with value 1 sets the bit.
    for (int x = 0; x < 17; ++x)
        mask.SetPixel(x, 0, 1);
    for (int x = 0; x < 17; ++x)
        EXPECT_EQ(mask.GetPixel(x, 0), 128 >> (x % 8)) << x;
    // Reads outside the mask give 0 rather than failing.
    EXPECT_EQ(mask.GetPixel(-1, 0), 0);
    EXPECT_EQ(mask.GetPixel(17, 0), 0);
    mask.SetPixel(9, 0, 0);
    EXPECT_FALSE(mask.IsSelected(9, 0));
}

TEST(PxMask, FullFollowsWhatIsWritten)
{
    TPxMask soft, hard;
    soft.AllocBits(4, 4, 8);
    hard.AllocBits(4, 4, 1);
    // Full becomes true once every value is 255, even though the box stays empty.
    soft.Fill(255);
    EXPECT_TRUE(soft.Full());
    EXPECT_TRUE(soft.IsEmpty()); // Fill leaves the box alone
    soft.SetPixel(0, 0, 255);
    EXPECT_TRUE(soft.Full());
    // Full follows every write: one value of 254 clears it again.
    soft.SetPixel(0, 0, 254);
    EXPECT_FALSE(soft.Full());
    soft.Fill(128);
    EXPECT_FALSE(soft.Full());
    hard.Fill(0);
    EXPECT_TRUE(hard.Full());
}

TEST(PxMask, HorizontalLineClipsAndCounts)
{
    TPxMask mask;
    mask.AllocBits(10, 3, 8);
    // Arguments are value, first x, last x and row. x from -4 to 3 clips to 0..3, which is 4
    // pixels on row 1.
    EXPECT_EQ(mask.DrawHorizontalLine(7, -4, 3, 1), 4);
    // x from 8 to 20 clips to 8..9, which is 2 pixels on row 2.
    EXPECT_EQ(mask.DrawHorizontalLine(7, 8, 20, 2), 2);
    // A first x beyond the last x draws nothing, so row 0 stays 0.
    EXPECT_EQ(mask.DrawHorizontalLine(7, 5, 4, 0), 0);
    // Rows outside the mask are skipped, not moved onto the first or last row.
    EXPECT_EQ(mask.DrawHorizontalLine(9, 0, 9, 3), 0);
    EXPECT_EQ(mask.DrawHorizontalLine(9, 0, 9, -1), 0);
    EXPECT_EQ(mask.GetPixel(0, 1), 7);
    EXPECT_EQ(mask.GetPixel(9, 2), 7);
    EXPECT_EQ(mask.GetPixel(0, 2), 0);
    EXPECT_EQ(mask.GetPixel(0, 0), 0);
    // Line drawing writes bits without opening the bounding box.
    EXPECT_TRUE(mask.IsEmpty());
}

TEST(PxMask, CopyThroughTheMask)
{
    TPxBitmap src, dst;
    src.Allocate(4, 4, TPxPixelFormat::px24RGB);
    src.Fill(clWhite);
    dst.Allocate(4, 4, TPxPixelFormat::px24RGB);
    dst.Fill(clBlack);

    TPxMask hard;
    hard.AllocBits(4, 4, 1);
    // The box becomes (1, 1)..(2, 2). Clearing (2, 1) below leaves it unselected but still inside
    // the box.
    hard.SetPixel(1, 1, 1);
    hard.SetPixel(2, 2, 1);
    hard.SetPixel(2, 1, 0);
    // With the last flag set, alpha is written as well: 255 where the mask is set, 0 where it is
    // clear inside the box.
    hard.CopyBitmap(dst, src, false, false, true);
    EXPECT_EQ(dst.GetRgbPixel(1, 1), (TRgbRecord{255, 255, 255}));
    EXPECT_EQ(dst.GetRgbPixel(2, 1), (TRgbRecord{0, 0, 0}));
    EXPECT_EQ(dst.GetAlpha(2, 2), 255);
    EXPECT_EQ(dst.GetAlpha(2, 1), 0);
    EXPECT_EQ(dst.GetAlpha(0, 0), 255); // outside the box
    EXPECT_FALSE(dst.AlphaChannel()->FullyOpaque());

    // An 8-bit value blends: 0 + ((255 - 0) * (128 shl 10)) sar 18 = 127.
    TPxMask soft;
    soft.AllocBits(4, 4, 8);
    soft.SetPixel(3, 3, 128);
    soft.SetPixel(0, 3, 100);
    TPxBitmap plain;
    plain.Allocate(4, 4, TPxPixelFormat::px24RGB);
    // (3, 3) gets 127 on red, the blend worked out above for a mask value of 128.
    soft.CopyBitmap(plain, src, false, false, false);
    EXPECT_EQ(plain.GetRgbPixel(3, 3).Red, 127);
    soft.CopyAlpha(plain, src, false, false);
    EXPECT_EQ(plain.GetAlpha(0, 3), 100); // source without alpha counts as 255
    // (1, 3) lies inside the soft mask's box but has mask value 0, so its alpha becomes 0.
    EXPECT_EQ(plain.GetAlpha(1, 3), 0);

    // At the box origin: the box's corner meets the destination's (0, 0).
    TPxBitmap small;
    small.Allocate(1, 1, TPxPixelFormat::px24RGB);
    // The hard mask's box corner (1, 1) is a selected pixel, so the white source pixel reaches
    // small's (0, 0).
    hard.CopyBitmap(small, src, true, false, false);
    EXPECT_EQ(small.GetRgbPixel(0, 0), (TRgbRecord{255, 255, 255}));
}

TEST(PxMask, DrawInvertedTwiceRestoresTheCanvas)
{
    TBitmap bitmap(6, 6, TPixelFormat::pf24bit);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            bitmap.SetPixel(x, y, RGB(uint8_t(x * 40), uint8_t(y * 40), 7));
    const TBitmap before(bitmap);
    TPxMask mask;
    mask.AllocBits(3, 3, 1);
    mask.SetPixel(0, 0, 1);
    mask.SetPixel(2, 1, 1);
    TCanvas &canvas = bitmap.Canvas();
    // A 3x3 mask is drawn over a 6x6 area, so each mask pixel covers a 2x2 block. (1, 1) lies
    // under mask (0, 0), (5, 3) under mask (2, 1), and (2, 2) under the unset mask (1, 1).
    mask.DrawInverted(canvas, 0, 0, 6, 6, 0, 0, 3, 3);
    EXPECT_EQ(bitmap.GetPixel(1, 1), before.GetPixel(1, 1) ^ 0xFFFFFF);
    EXPECT_EQ(bitmap.GetPixel(5, 3), before.GetPixel(5, 3) ^ 0xFFFFFF);
    EXPECT_EQ(bitmap.GetPixel(2, 2), before.GetPixel(2, 2));
    // Inverting with 0xFFFFFF twice cancels, so the canvas must return pixel for pixel.
    mask.DrawInverted(canvas, 0, 0, 6, 6, 0, 0, 3, 3);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(bitmap.GetPixel(x, y), before.GetPixel(x, y));
}

TEST(PxMask, ZoomedOutlineAndShading)
{
    TPxMask mask;
    mask.AllocBits(4, 4, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            mask.SetPixel(x, y, 1);
    TBitmap bitmap(8, 8, TPixelFormat::pf24bit);
    // The 3x3 block in a 4x4 mask is drawn at twice the size on an 8x8 canvas. Edge pixels
    // alternate red and blue in the dashes shown below.
    mask.DrawOutline(bitmap.Canvas(), 8, 8, 0, 0, 4, 4, 0, clRed, clBlue);
    EXPECT_EQ(bitmap.GetPixel(0, 0), clRed);   // (0 + 0) mod 8 < 4
    EXPECT_EQ(bitmap.GetPixel(5, 0), clBlue);  // on the top edge, (5 + 0) mod 8 >= 4
    EXPECT_EQ(bitmap.GetPixel(2, 2), clBlack); // inside, no unset neighbour
    EXPECT_EQ(bitmap.GetPixel(7, 7), clBlack); // unselected

    TBitmap shade(8, 8, TPixelFormat::pf24bit);
    mask.DrawUnselectedShading(shade, 0, 0, 8, 8, 0, 0, 4, 4);
    // Unselected (7, 7) is shaded while unselected (6, 7) is not, so the shading covers only some
    // of the unselected pixels.
    EXPECT_EQ(shade.GetPixel(7, 7), RGB(97, 97, 97));
    EXPECT_EQ(shade.GetPixel(6, 7), clBlack);
    EXPECT_EQ(shade.GetPixel(0, 0), clBlack); // selected
}

// Large images keep their alpha channel in a temporary file, where a row address is only valid
// until the next row is fetched.
TEST(PxMask, CopyAlphaFromAFileBackedChannel)
{
    // A threshold of 1 byte sends the alpha channel created by AlphaChannel() to a file. Resetting
    // to -1 straight afterwards keeps later allocations in memory.
    TPxBitmap::SetDefaultMemoryThreshold(1);
    TPxBitmap src, dst;
    src.Allocate(5, 3, TPxPixelFormat::px24RGB);
    dst.Allocate(5, 3, TPxPixelFormat::px24RGB);
    src.AlphaChannel();
    TPxBitmap::SetDefaultMemoryThreshold(-1);
    ASSERT_EQ(src.AlphaChannel()->Location(), TPxLocation::pxFile);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            src.AlphaChannel()->SetAlpha(x, y, 10 * y + x);
    TPxMask soft;
    soft.AllocBits(5, 3, 8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            soft.SetPixel(x, y, 15);
    // With every mask value at 15, the copied alpha never exceeds the mask, as the expected
    // std::min shows.
    soft.CopyAlpha(dst, src, false, false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(dst.GetAlpha(x, y), std::min(10 * y + x, 15)) << x << "," << y;
}

// A mask with no rows can still be asked for an absurd width; its row length must stay exact.
TEST(PxMask, OneHugeSideIsRefusedEvenWithoutRows)
{
    // Each too-large side is tried with the other side 0, so no pixel count limits it. Only the
    // side itself can be refused.
    for (int side : {int(TPxBitmap::MaxPixels + 1), INT32_MAX}) {
        for (int bits : {1, 8}) {
            TPxMask mask;
            EXPECT_THROW(mask.AllocBits(side, 0, bits), EPxImageError) << side << " " << bits;
            EXPECT_THROW(mask.AllocBits(0, side, bits), EPxImageError) << side << " " << bits;
            // A refused allocation leaves the row length at 0.
            EXPECT_EQ(mask.RowLen(), 0);
        }
    }
    TPxMask edge;
    // Exactly MaxPixels is accepted for an 8-bit mask with no rows.
    edge.AllocBits(int(TPxBitmap::MaxPixels), 0, 8);
    EXPECT_EQ(edge.RowLen(), int(TPxBitmap::MaxPixels));
    TPxBitmap img;
    // Copying it into a bitmap keeps that width and the zero height.
    img.CopyFromTPxMask(&edge);
    EXPECT_EQ(img.Width(), int(TPxBitmap::MaxPixels));
    EXPECT_EQ(img.Height(), 0);
}
