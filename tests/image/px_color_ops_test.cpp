/*
 * Checks the pixel helpers and colour conversions of px_color_ops, and the operations TPictorProc
 * runs on an attached image. The helper tests pin clamping, rounding, bit addressing in 1-bit
 * rows, HSL and HSV both ways, palette lookup, two-colour reduction, mirroring and inversion with
 * worked values. The processor tests attach a TPxBitmap or a TBitmap before each call, then read
 * back pixels, alpha and the OnProgress, OnChange and OnUndo callbacks to see what the call did.
 * TRgbRecord fields run blue, green, red, so {0, 0, 255} is red, the same colour as TColor
 * 0x0000FF.
 */
#include "image/pictor_proc.h"
#include "image/px_color_ops.h"
#include "image/px_mask.h"

#include "image_fixtures.h"

#include "platform/bitmap.h"

#include <gtest/gtest.h>

using namespace fixtures;

// The arguments run value, low, high; the later cases show an in-range value passing through and
// an overflow stopping at the high bound.
TEST(ColorOps, IntegerHelpers)
{
    EXPECT_EQ(IntClamp(5, 10, 0), 10); // Lo wins when the bounds cross
    EXPECT_EQ(IntClamp(5, 0, 10), 5);
    EXPECT_EQ(IntClamp(12, 0, 10), 10);
    EXPECT_EQ(ByteClamp(-3), 0);
    EXPECT_EQ(ByteClamp(300), 255);
    EXPECT_EQ(CeilToInt(1.2L), 2);
    // Ceiling of a negative moves toward zero, while the floor below moves away from it.
    EXPECT_EQ(CeilToInt(-1.2L), -1);
    EXPECT_EQ(FloorToInt(-1.2L), -2);
    EXPECT_EQ(FloorToInt(3.0L), 3);
    int x1 = 5, y1 = 1, x2 = 2, y2 = 4;
    // Only the x pair is out of order here, so the swap shows on x while y1 stays 1.
    OrderCorners(x1, y1, x2, y2);
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(x2, 5);
    EXPECT_EQ(y1, 1);
    EXPECT_EQ(RgbLuminance(TRgbRecord{255, 255, 255}), 255);
    uint8_t row[2] = {0, 0};
    // Bits are addressed from the most significant end: pixel 9 is in byte 1 at bit 1, so the mask
    // read back is 0x80 >> 1 = 0x40.
    SetRowBit(row, 9, 1);
    EXPECT_EQ(GetRowBit(row, 9), 0x40);
    EXPECT_EQ(GetRowBit(row, 8), 0);
}

TEST(ColorOps, HslBothWays)
{
    double h, s, l;
    // Pure red in blue-green-red order: hue 0, full saturation and lightness 0.5, with all three
    // given on a 0 to 1 scale.
    RgbToHsl(TRgbRecord{0, 0, 255}, h, s, l);
    EXPECT_DOUBLE_EQ(h, 0);
    EXPECT_DOUBLE_EQ(s, 1);
    EXPECT_DOUBLE_EQ(l, 0.5);
    RgbToHsl(TRgbRecord{128, 128, 128}, h, s, l);
    EXPECT_DOUBLE_EQ(s, 0);
    EXPECT_DOUBLE_EQ(l, 128 / 255.0);
    EXPECT_EQ(HslToRgb(0, 1, 0.5), (TRgbRecord{0, 0, 255}));
    // Hue is measured in turns, so 1.2 wraps to 0.2.
    EXPECT_EQ(HslToRgb(1.2, 1, 0.5), HslToRgb(0.2, 1, 0.5));
    // With no saturation the hue is ignored and lightness 0.4 gives grey 0.4 * 255 = 102.
    EXPECT_EQ(HslToRgb(0.7, 0, 0.4), (TRgbRecord{102, 102, 102}));
    // Every colour survives the round trip within a level.
    for (int c = 0; c < 256; c += 15) {
        // Steps of 15 reach 255 exactly, so both extremes of each channel are covered.
        const TRgbRecord rgb{uint8_t(c), uint8_t(255 - c), uint8_t(c / 2)};
        RgbToHsl(rgb, h, s, l);
        const TRgbRecord back = HslToRgb(h, s, l);
        EXPECT_NEAR(back.Red, rgb.Red, 1);
        EXPECT_NEAR(back.Green, rgb.Green, 1);
        EXPECT_NEAR(back.Blue, rgb.Blue, 1);
    }
}

TEST(ColorOps, HsvBothWaysAndHueModulo)
{
    int h, s, v;
    // The input is pure blue; hue is in degrees while saturation and value top out at 99, not 100.
    RgbToHsv(TRgbRecord{255, 0, 0}, h, s, v);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(s, 99);
    EXPECT_EQ(v, 99);
    RgbToHsv(TRgbRecord{0, 0, 0}, h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(HsvToRgb(0, 99, 99), (TRgbRecord{0, 0, 255}));
    EXPECT_EQ(HsvToRgb(360, 99, 99), (TRgbRecord{0, 0, 255}));
    // Negative hues wrap forward: -60 + 360 = 300.
    EXPECT_EQ(HsvToRgb(-60, 99, 99), HsvToRgb(300, 99, 99));
    // Hues several turns away land in the same sector instead of past the last one.
    EXPECT_EQ(HsvToRgb(720 + 120, 99, 99), HsvToRgb(120, 99, 99));
    // -700 + 2 * 360 = 20, so two whole turns are removed.
    EXPECT_EQ(HsvToRgb(-700, 99, 99), HsvToRgb(20, 99, 99));
}

TEST(ColorOps, NearestPaletteIndexAndRedBlueSwap)
{
    // Entries 1 and 2 are identical, so the lookup below shows a tie resolving to the lower index.
    TRgbRecord palette[] = {{0, 0, 0}, {10, 10, 10}, {10, 10, 10}, {200, 0, 0}};
    EXPECT_EQ(FindNearestColorIndex(palette, 4, TRgbRecord{11, 11, 11}), 1);
    EXPECT_EQ(FindNearestColorIndex(palette, 1, TRgbRecord{200, 0, 0}), 0);
    // An empty palette still yields index 0 rather than a failure value.
    EXPECT_EQ(FindNearestColorIndex(palette, 0, TRgbRecord{200, 0, 0}), 0);
    SwapRedBlueArray(palette + 3, 1);
    EXPECT_EQ(palette[3], (TRgbRecord{0, 0, 200}));
    EXPECT_EQ(palette[0], (TRgbRecord{0, 0, 0}));
}

TEST(ColorOps, TwoColourReductionPutsTheDarkerFirst)
{
    // White picture with black "text" appearing second.
    TPxBitmap image;
    // Twelve by three white pixels with a single black one at (5, 1); the scan meets white first.
    Make24(image, 12, 3, [](int x, int y) {
        return x == 5 && y == 1 ? TRgbRecord{0, 0, 0} : TRgbRecord{255, 255, 255};
    });
    TRgbRecord c1, c2;
    auto bits = ConvertToTwoColorBitmap(image, c1, c2);
    ASSERT_TRUE(bits);
    EXPECT_EQ(c1, (TRgbRecord{0, 0, 0}));
    EXPECT_EQ(c2, (TRgbRecord{255, 255, 255}));
    // The darker colour maps to a clear bit and the lighter one to a set bit.
    EXPECT_FALSE(Bit(*bits, 5, 1));
    EXPECT_TRUE(Bit(*bits, 0, 0));
    EXPECT_TRUE(Bit(*bits, 11, 2));

    image.Fill(0x808080);
    // A single colour gives no pair to split, so the conversion returns nothing; three colours
    // below fail the same way.
    EXPECT_FALSE(ConvertToTwoColorBitmap(image, c1, c2));
    SetPixel24(image, 0, 0, TRgbRecord{1, 2, 3});
    SetPixel24(image, 1, 2, TRgbRecord{4, 5, 6});
    EXPECT_FALSE(ConvertToTwoColorBitmap(image, c1, c2));
}

TEST(ColorOps, FlipMirrorsBitsAndPixels)
{
    TPxBitmap image;
    // Ten pixels need two bytes per row, leaving six padding bits at the low end of byte 1.
    image.Allocate(10, 2, TPxPixelFormat::px1g);
    for (int x : {0, 1, 9})
        SetBit(image, x, 0, true);
    FlipBitmap(image, TFlipDirection::fdLeftRight);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(Bit(image, x, 0), x == 0 || x == 8 || x == 9) << x;
    EXPECT_EQ(image.ScanLine(0)[1] & 0x3F, 0); // nothing beyond the last pixel
    FlipBitmap(image, TFlipDirection::fdUpsideDown);
    // Turning upside down moves row 0 to row 1 in a two-row image.
    EXPECT_TRUE(Bit(image, 8, 1));
    EXPECT_FALSE(Bit(image, 8, 0));

    TPxBitmap rgb;
    Make24(rgb, 3, 2, [](int x, int y) { return TRgbRecord{uint8_t(x), uint8_t(y), 0}; });
    rgb.AlphaChannel()->SetAlpha(0, 0, 7);
    FlipBitmap(rgb, TFlipDirection::fdLeftRight);
    // Mirroring a row three wide swaps columns 0 and 2, so (0, 1) takes the old (2, 1) value {2,
    // 1, 0}.
    EXPECT_EQ(Pixel24(rgb, 0, 1), (TRgbRecord{2, 1, 0}));
    EXPECT_EQ(rgb.AlphaChannel()->GetPixel8(2, 0), 7); // the alpha channel goes with its pixels

    TPxBitmap grey;
    grey.Allocate(3, 1, TPxPixelFormat::px8g);
    grey.ScanLine(0)[0] = 5;
    FlipBitmap(grey, TFlipDirection::fdLeftRight);
    EXPECT_EQ(grey.ScanLine(0)[0], 5); // only 24-bit and 1-bit images are mirrored
}

TEST(ColorOps, NegativeInvertsWholeRows)
{
    TPxBitmap image;
    image.Allocate(3, 2, TPxPixelFormat::px1g);
    SetBit(image, 1, 1, true);
    Negative1Bit(image);
    // 0xBF is every bit set except bit 1, the pixel that was on; the padding bits are inverted as
    // well.
    EXPECT_EQ(image.ScanLine(1)[0], 0xBF);
    // Byte 3 of an all-zero row lies past the three pixels yet comes out 0xFF, so the whole stored
    // row is inverted.
    EXPECT_EQ(image.ScanLine(0)[3], 0xFF);
}

// --- operations of the processor ----------------------------------------------------------------

TEST(PictorProc, MergeBlendsByPercentRoundingHalvesToEven)
{
    TPxBitmap image, picture;
    // Blue 200, green 1 in column 0 and 3 elsewhere, red 1; the picture is half as wide and tall,
    // yet the results below reach (3, 1).
    Make24(image, 4, 2, [](int x, int) { return TRgbRecord{200, uint8_t(x == 0 ? 1 : 3), 1}; });
    Make24(picture, 2, 1, [](int, int) { return TRgbRecord{100, 0, 2}; });
    TPictorProc proc;
    proc.SetAttachedImage(&image);
    proc.Merge(picture, 50);
    // The percent is the weight kept by the image: (200 + 100) / 2 = 150.
    EXPECT_EQ(Pixel24(image, 0, 0).Blue, 150);
    EXPECT_EQ(Pixel24(image, 0, 0).Green, 0); // 0.5 -> 0
    EXPECT_EQ(Pixel24(image, 3, 1).Green, 2); // 1.5 -> 2
    EXPECT_EQ(Pixel24(image, 0, 0).Red, 2);   // 0.5 + 1 = 1.5 -> 2

    // At 100 the picture has no weight, so the previous 150 stays.
    proc.Merge(picture, 100);
    EXPECT_EQ(Pixel24(image, 0, 0).Blue, 150);
    // At 0 the image takes the picture's colour outright.
    proc.Merge(picture, 0);
    EXPECT_EQ(Pixel24(image, 2, 1), (TRgbRecord{100, 0, 2}));
    proc.Merge(picture, -100); // extrapolates, caught by the limit
    // After the 0% merge both blues are 100, so -1 * 100 + 2 * 100 still gives 100.
    EXPECT_EQ(Pixel24(image, 2, 1).Blue, 100);
}

TEST(PictorProc, MergeConvertsOtherFormatsFirst)
{
    TPxBitmap image, picture;
    Make24(image, 4, 4, [](int, int) { return TRgbRecord{0, 0, 0}; });
    picture.Allocate(4, 4, TPxPixelFormat::px8g);
    picture.Fill(200);
    TPictorProc proc;
    proc.SetAttachedImage(&image);
    proc.Merge(picture, 0);
    // Grey 200 in an 8-bit picture becomes 200 in each of the three channels.
    EXPECT_EQ(Pixel24(image, 3, 3), (TRgbRecord{200, 200, 200}));

    TBitmap bitmap(2, 2, TPixelFormat::pf24bit);
    bitmap.SetPixel(0, 0, 0x0000FF);
    bitmap.SetPixel(1, 0, 0x0000FF);
    bitmap.SetPixel(0, 1, 0x0000FF);
    bitmap.SetPixel(1, 1, 0x0000FF);
    proc.Merge(bitmap, 0);
    // A 2 by 2 bitmap still reaches pixel (3, 3) of the 4 by 4 image; TColor 0x0000FF arrives as
    // red.
    EXPECT_EQ(Pixel24(image, 3, 3), (TRgbRecord{0, 0, 255}));
}

TEST(PictorProc, AreaOperationsStayInsideTheSelection)
{
    TPxBitmap image;
    Make24(image, 6, 4, [](int, int) { return TRgbRecord{10, 20, 30}; });
    TPxMask mask;
    // A 1-bit mask of the image's size; only (1, 1) and (3, 2) are selected, giving a box from (1,
    // 1) to (3, 2).
    mask.AllocBits(6, 4, 1);
    mask.SetPixel(1, 1, 1);
    mask.SetPixel(3, 2, 1);
    TPictorProc proc;
    proc.SetAttachedImage(&image);
    proc.SetSelection(&mask);
    std::vector<int> progress;
    proc.OnProgress = [&](void *sender, int p) {
        // The processor passes itself as the sender.
        EXPECT_EQ(sender, &proc);
        progress.push_back(p);
    };
    // A range of one colour: only pixels exactly {10, 20, 30} are recast.
    proc.CastColorRange(TRgbRecord{10, 20, 30}, TRgbRecord{10, 20, 30}, TRgbRecord{1, 2, 3});
    EXPECT_EQ(Pixel24(image, 1, 1), (TRgbRecord{1, 2, 3}));
    EXPECT_EQ(Pixel24(image, 3, 2), (TRgbRecord{1, 2, 3}));
    EXPECT_EQ(Pixel24(image, 2, 1), (TRgbRecord{10, 20, 30})); // in the box, not selected
    EXPECT_EQ(Pixel24(image, 0, 0), (TRgbRecord{10, 20, 30}));
    // Two reports are expected, 40 and 80.
    EXPECT_EQ(progress, (std::vector<int>{int(100 / 2.5), int(200 / 2.5)}));

    // Pixels from {0, 0, 0} to {5, 5, 5} get alpha 0, which is only the two recast pixels; the
    // call also creates the alpha channel.
    proc.SetTransparentColors(TRgbRecord{0, 0, 0}, TRgbRecord{5, 5, 5}, 0);
    ASSERT_TRUE(image.HasAlphaChannel());
    EXPECT_EQ(image.AlphaChannel()->GetPixel8(1, 1), 0);
    EXPECT_EQ(image.AlphaChannel()->GetPixel8(2, 1), 255);
    EXPECT_FALSE(image.AlphaChannel()->FullyOpaque());
}

TEST(PictorProc, TransparentColoursAndRecolouring)
{
    TPxBitmap image;
    Make24(image, 3, 1, [](int x, int) { return TRgbRecord{uint8_t(x * 100), 0, 0}; });
    TPictorProc proc;
    proc.SetAttachedImage(&image);
    // Blues are 0, 100 and 200, and only 200 lies in 150 to 255.
    proc.SetTransparentColors(TRgbRecord{150, 0, 0}, TRgbRecord{255, 0, 0}, 300);
    // Pixels outside the range are set fully opaque.
    EXPECT_EQ(image.AlphaChannel()->GetPixel8(0, 0), 255);
    // The alpha of 300 is kept to its low byte: 300 & 0xFF = 44.
    EXPECT_EQ(image.AlphaChannel()->GetPixel8(2, 0), 300 & 0xFF);
    EXPECT_FALSE(image.AlphaChannel()->FullyOpaque());
    // A range covering every colour with alpha 255 makes the channel fully opaque again.
    proc.SetTransparentColors(TRgbRecord{0, 0, 0}, TRgbRecord{255, 255, 255}, 255);
    EXPECT_TRUE(image.AlphaChannel()->FullyOpaque());

    TPxBitmap bits;
    bits.Allocate(2, 1, TPxPixelFormat::px1g);
    SetBit(bits, 0, 0, true);
    proc.SetAttachedImage(&bits);
    proc.SetTransparentColors(TRgbRecord{0, 0, 0}, TRgbRecord{}, 0); // red 0: clear bits
    EXPECT_EQ(bits.AlphaChannel()->GetPixel8(0, 0), 255);
    EXPECT_EQ(bits.AlphaChannel()->GetPixel8(1, 0), 0);
}

TEST(PictorProc, ClearResizeAndFlip)
{
    TPxBitmap image;
    Make24(image, 2, 2, [](int x, int) { return TRgbRecord{uint8_t(x), 0, 0}; });
    TPictorProc proc;
    int changes = 0;
    // Four operations below change the image, but only three notifications are expected.
    proc.OnChange = [&] { ++changes; };
    QString caption;
    proc.SetAutoUndo(true);
    proc.OnUndo = [&](const QString &c) { caption = c; };
    proc.SetAttachedImage(&image);
    proc.SetBackground(0x0000FF); // red
    // Widening from 2 to 3 fills the new column with the background colour.
    proc.ImageResize(3, 2, 0, 0);
    EXPECT_EQ(caption, QStringLiteral("ImageResize 3,2"));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(Pixel24(image, 2, 0), (TRgbRecord{0, 0, 255}));
    // A zero width leaves the image as it was.
    proc.ImageResize(0, 5, 0, 0);
    EXPECT_EQ(image.Width(), 3);
    // The background column moves from x = 2 to x = 0.
    proc.Flip(TFlipDirection::fdLeftRight);
    EXPECT_EQ(Pixel24(image, 0, 0), (TRgbRecord{0, 0, 255}));
    proc.Clear();
    EXPECT_EQ(caption, QStringLiteral("Clear"));
    EXPECT_EQ(Pixel24(image, 1, 1), (TRgbRecord{0, 0, 255}));
    EXPECT_EQ(changes, 3);
}

TEST(PictorProc, WorksOnAnAttachedClassLibraryBitmap)
{
    TBitmap bitmap(40, 20, TPixelFormat::pf24bit);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            bitmap.SetPixel(x, y, 0x00336699);
    TPictorProc proc;
    // The bitmap itself is attached, and the calls below change its size and pixels directly.
    proc.SetAttachedBitmap(&bitmap);
    EXPECT_EQ(proc.AttachedBitmap(), &bitmap);
    // A width of -1 keeps the aspect ratio: height 20 to 10 halves the width from 40 to 20.
    proc.Resample(-1, 10, TResampleFilter::rfLanczos3);
    EXPECT_EQ(bitmap.Width(), 20);
    EXPECT_EQ(bitmap.Height(), 10);
    // A uniform picture stays exactly uniform after resampling, even at the corner.
    EXPECT_EQ(bitmap.GetPixel(19, 9), 0x00336699);
    proc.CastColorRange(TRgbRecord{0x33, 0x66, 0x99}, TRgbRecord{0x33, 0x66, 0x99}, TRgbRecord{0, 0, 255});
    // The record {0, 0, 255} is red, which reads back as TColor 0x000000FF.
    EXPECT_EQ(bitmap.GetPixel(3, 3), 0x000000FF);
    proc.SetAttachedImage(nullptr);
    // Detaching the image detaches the bitmap too.
    EXPECT_EQ(proc.AttachedBitmap(), nullptr);
    proc.Clear(); // nothing attached: nothing happens
}
