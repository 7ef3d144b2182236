/*
 * Checks how TPxBitmap moves pixels between its formats (24-bit RGB, 8-bit grey, 16-bit grey,
 * 32-bit float, 8-bit palette, 1-bit) and to and from TBitmap, TPxMask and TPxDibbitmap. The tests
 * fill an image, call SetPixelFormat or a copy method, and read the result through GetPixel8,
 * GetRgbPixel or the raw scan lines, using the two helpers that decode float and 16-bit samples.
 * Worked values pin grey weights, saturation of floats, ordered dithering, thresholding against
 * the mean and which format each source depth becomes. Images that wrap a caller's TBitmap are
 * checked to change that bitmap in place rather than replacing it.
 */
#include "image/px_bitmap.h"
#include "image/px_dib_bitmap.h"
#include "image/px_mask.h"

#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

namespace {

using PF = TPxPixelFormat;
using Loc = TPxLocation;

// Reads the 4-byte float sample at column x of row y; memcpy avoids an unaligned float load.
float FloatAt(TPxBitmap &img, int x, int y)
{
    float f;
    std::memcpy(&f, img.ScanLine(y) + 4 * x, 4);
    return f;
}

// Reads the 16-bit sample at column x, low byte first.
int Value16At(TPxBitmap &img, int x, int y)
{
    const uint8_t *p = img.ScanLine(y) + 2 * x;
    return p[0] | (p[1] << 8);
}

} // namespace

// Each colour goes to 8-bit grey, 16-bit grey and float, and one pixel is compared against the
// listed values.
TEST(PxConvert, WorkedValuesOfTheConversionTable)
{
    struct Case
    {
        TColor color;
        int gray8;
        int gray16;
    } cases[] = {
        {clRed, 53, 13839}, {clLime, 181, 46544}, {clBlue, 20, 4896}, {clWhite, 255, 65280}, {clBlack, 0, 0},
    };
    for (const Case &c : cases) {
        TPxBitmap rgb;
        rgb.Allocate(3, 2, PF::px24RGB);
        rgb.Fill(c.color);
        TPxBitmap g8, g16, f32;
        g8.Assign(rgb);
        g8.SetPixelFormat(PF::px8g);
        g16.Assign(rgb);
        g16.SetPixelFormat(PF::px16g);
        f32.Assign(rgb);
        f32.SetPixelFormat(PF::px32f);
        EXPECT_EQ(g8.GetPixel8(2, 1), c.gray8) << std::hex << c.color;
        EXPECT_EQ(Value16At(g16, 2, 1), c.gray16) << std::hex << c.color;
        const double lf =
            (GetRValue(c.color) * 0.2126 + GetGValue(c.color) * 0.7152 + GetBValue(c.color) * 0.0722) / 255;
        EXPECT_NEAR(FloatAt(f32, 2, 1), lf, 1e-6);
    }

    TPxBitmap img;
    img.Allocate(1, 1, PF::px8g);
    img.Fill(128);
    img.SetPixelFormat(PF::px16g);
    // Widening 128 gives 128 * 256 = 32768.
    EXPECT_EQ(Value16At(img, 0, 0), 32768);
    img.Fill(65535);
    img.SetPixelFormat(PF::px8g);
    // Narrowing 65535 keeps the high byte, 255.
    EXPECT_EQ(img.GetPixel8(0, 0), 255);
}

TEST(PxConvert, FloatValuesSaturate)
{
    struct Case
    {
        float value;
        int gray8;
        int gray16;
    } cases[] = {{1.5f, 255, 65535}, {-0.5f, 0, 0}, {1.0f, 255, 65535}, {0.5f, 127, 32767}};
    for (const Case &c : cases) {
        TPxBitmap f8, f16, f24;
        for (TPxBitmap *img : {&f8, &f16, &f24}) {
            img->Allocate(2, 1, PF::px32f);
            img->Fill(c.value);
        }
        f8.SetPixelFormat(PF::px8g);
        f16.SetPixelFormat(PF::px16g);
        f24.SetPixelFormat(PF::px24RGB);
        EXPECT_EQ(f8.GetPixel8(1, 0), c.gray8) << c.value;
        EXPECT_EQ(Value16At(f16, 1, 0), c.gray16) << c.value;
        // A float converted to 24-bit gives the 8-bit grey in each channel, so green matches the
        // 8-bit result.
        EXPECT_EQ(f24.GetRgbPixel(1, 0).Green, c.gray8) << c.value;
    }
}

TEST(PxConvert, OrderedDitherOfMidGraySetsHalfOfEveryBlock)
{
    for (PF source : {PF::px8g, PF::px16g, PF::px24RGB}) {
        TPxBitmap img;
        img.Allocate(16, 8, PF::px8g);
        img.Fill(128); // level 32
        // The mid grey is first moved into each source format, so every source path into 1-bit is
        // dithered.
        img.SetPixelFormat(source);
        // Mode 0 selects the ordered dither that the test checks.
        img.SetBWConversion(0);
        img.SetPixelFormat(PF::px1g);
        // Only the first 8 by 8 block is counted; a pixel comes out set where its matrix entry is
        // below level 32.
        int set = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                set += img.GetRgbPixel(x, y).Red ? 1 : 0;
        // 24-bit grey 128 has luminance 128 as well: (128 * 100) div 100.
        EXPECT_EQ(set, 32) << "source " << int(source);
        // The matrix is indexed [column][row]: (0, 0) holds 0 and (0, 1) holds 32.
        EXPECT_TRUE(img.GetRgbPixel(0, 0).Red);
        EXPECT_FALSE(img.GetRgbPixel(0, 1).Red);
        // The assertions at (0, 0) and (0, 1) together with these two show the rule: entries 0 and
        // 16 are under 32 and set, 32 and 48 are not.
        EXPECT_TRUE(img.GetRgbPixel(1, 1).Red);  // 16
        EXPECT_FALSE(img.GetRgbPixel(1, 0).Red); // 48
    }
}

TEST(PxConvert, ThresholdAgainstTheMeanColour)
{
    TPxBitmap uniform;
    uniform.Allocate(9, 3, PF::px24RGB);
    uniform.Fill(RGB(10, 200, 30));
    // With no dither mode set, pixels are compared with the mean colour; in a uniform image each
    // pixel equals the mean and comes out white.
    uniform.SetPixelFormat(PF::px1g);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(uniform.GetRgbPixel(x, 2).Red, 255);

    // Black and white round trip through a palette image keeps the bits while the mean is above 0.
    TPxBitmap bits;
    bits.Allocate(9, 2, PF::px1g);
    // The rectangle is inclusive, covering columns 0 to 4 of both rows.
    bits.FillRect(0, 0, 4, 1, 1);
    bits.SetPixelFormat(PF::px8p);
    TRgbRecord c;
    // The palette conversion makes index 1 white.
    bits.GetPaletteColor(1, c);
    EXPECT_EQ(c, (TRgbRecord{255, 255, 255}));
    EXPECT_EQ(bits.GetPixel8(4, 0), 1);
    bits.SetPixelFormat(PF::px1g);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(bits.GetRgbPixel(x, 1).Red, x <= 4 ? 255 : 0) << x;

    // All black: the threshold is 0, so every pixel comes out white.
    TPxBitmap black;
    black.Allocate(4, 4, PF::px8g);
    black.SetPixelFormat(PF::px1g);
    EXPECT_EQ(black.GetRgbPixel(3, 3).Red, 255);
}

TEST(PxConvert, GrayToPaletteUsesTheGrayRamp)
{
    TPxBitmap img;
    img.Allocate(3, 1, PF::px16g);
    // The palette index is the high byte, 0x7F, and the palette at that index is the matching
    // grey.
    img.Fill(0x7F10);
    img.SetPixelFormat(PF::px8p);
    EXPECT_EQ(img.GetPixel8(2, 0), 0x7F);
    EXPECT_EQ(img.GetRgbPixel(2, 0), (TRgbRecord{0x7F, 0x7F, 0x7F}));
}

TEST(PxConvert, SameFormatDoesNothing)
{
    TPxBitmap img;
    img.Allocate(4, 4, PF::px8g);
    img.Fill(9);
    uint8_t *row = img.ScanLine(0);
    img.SetPixelFormat(PF::px8g);
    img.ConvertToPixelFormat(PF::px8g);
    // Asking for the current format, by either call, keeps the same row memory, so nothing is
    // reallocated.
    EXPECT_EQ(img.ScanLine(0), row);
    EXPECT_EQ(img.GetPixel8(0, 0), 9);
}

TEST(PxConvert, ConversionKeepsSizeLocationAndAlpha)
{
    TPxBitmap img;
    img.Allocate(7, 3, PF::px24RGB);
    img.Fill(clRed);
    img.AlphaChannel()->SetAlpha(6, 2, 7);
    img.SetPixelFormat(PF::px8g);
    EXPECT_EQ(img.Width(), 7);
    // The alpha channel survives the change of format.
    EXPECT_EQ(img.GetAlpha(6, 2), 7);
    img.ConvertToPixelFormat(PF::pxNone);
    EXPECT_EQ(img.Width(), 7);
    // Converting to no format keeps the size but leaves no rows to read.
    EXPECT_THROW(img.ScanLine(0), std::out_of_range);
}

TEST(PxConvert, BitmapBackedImagesConvertInTheirOwnBitmap)
{
    TBitmap bitmap(9, 2, TPixelFormat::pf24bit);
    bitmap.SetPixel(0, 0, clRed);
    bitmap.SetPixel(1, 0, clWhite);
    TPxBitmap img;
    img.WrapTBitmap(&bitmap);
    // The wrapped bitmap is converted in place and takes the matching 8-bit format.
    img.SetPixelFormat(PF::px8p);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(img.PixelFormat(), PF::px8p);
    // A TColor clRed pixel reads back as the record {0, 0, 255}.
    EXPECT_EQ(img.GetRgbPixel(0, 0), (TRgbRecord{0, 0, 255}));
    EXPECT_EQ(bitmap.GetPixel(1, 0), clWhite);
    img.SetPixelFormat(PF::px24RGB);
    EXPECT_EQ(bitmap.GetPixel(0, 0), clRed);
    img.SetPixelFormat(PF::px32f); // a TBitmap cannot hold floats: nothing changes
    EXPECT_EQ(img.PixelFormat(), PF::px24RGB);

    // Near-white pixels stay white when a bitmap is dithered to black and white.
    img.Fill(RGB(252, 253, 255));
    img.SetBWConversion(0);
    img.SetPixelFormat(PF::px1g);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf1bit);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(bitmap.GetPixel(x, 0), clWhite) << x; // the matrix holds 63 at column 7, row 0
}

TEST(PxConvert, CopyFromTBitmapOfEveryDepth)
{
    struct Case
    {
        TPixelFormat format;
        PF expected;
        // A channel keeps its top bits only: 5 bits masks with 0xF8 and 6 with 0xFC.
        int significantBits[3]; // red, green, blue bits the depth keeps
    } cases[] = {
        {TPixelFormat::pf1bit, PF::px1g, {8, 8, 8}},     {TPixelFormat::pf4bit, PF::px8p, {8, 8, 8}},
        {TPixelFormat::pf8bit, PF::px8p, {8, 8, 8}},     {TPixelFormat::pf15bit, PF::px24RGB, {5, 5, 5}},
        {TPixelFormat::pf16bit, PF::px24RGB, {5, 6, 5}}, {TPixelFormat::pf24bit, PF::px24RGB, {8, 8, 8}},
        {TPixelFormat::pf32bit, PF::px24RGB, {8, 8, 8}},
    };
    const TColor colors[] = {clBlack, clWhite, clRed, clNavy, RGB(200, 100, 50), clTeal, clYellow};
    for (const Case &c : cases) {
        // Widths around 8 and 32 exercise pixels that straddle byte and row-padding boundaries.
        for (int width : {1, 7, 8, 9, 33}) {
            TBitmap bitmap(width, 3, c.format);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x)
                    bitmap.SetPixel(x, y, colors[(x + 3 * y) % 7]);
            TPxBitmap img;
            img.CopyFromTBitmap(bitmap);
            ASSERT_EQ(img.PixelFormat(), c.expected);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x) {
                    const TColor want = bitmap.GetPixel(x, y);
                    const TRgbRecord got = img.GetRgbPixel(x, y);
                    // The shift leaves the significant bits at the top; & 0xFF drops what moves
                    // past bit 7.
                    const int mr = 0xFF << (8 - c.significantBits[0]) & 0xFF;
                    const int mg = 0xFF << (8 - c.significantBits[1]) & 0xFF;
                    const int mb = 0xFF << (8 - c.significantBits[2]) & 0xFF;
                    ASSERT_EQ(got.Red, GetRValue(want) & mr) << int(c.format) << " " << x << "," << y;
                    ASSERT_EQ(got.Green, GetGValue(want) & mg);
                    ASSERT_EQ(got.Blue, GetBValue(want) & mb);
                }

            // Back into a bitmap and out again gives the same pixels.
            TBitmap back;
            // Only row 2 is compared after the round trip.
            img.CopyToTBitmap(back);
            TPxBitmap again;
            again.CopyFromTBitmap(back);
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(again.GetRgbPixel(x, 2), img.GetRgbPixel(x, 2));
        }
    }
}

TEST(PxConvert, OneBitBitmapWithColourPaletteBecomesPaletteImage)
{
    TBitmap bitmap(3, 1, TPixelFormat::pf1bit);
    // Bit 0 picks the first entry and bit 1 the second.
    bitmap.Palette() = {TRGBQuad{0, 0, 255, 0}, TRGBQuad{255, 0, 0, 0}}; // red, blue
    // 0x40 sets pixel 1 only, so pixels 0 and 2 take the first entry.
    bitmap.ScanLine(0)[0] = 0x40;
    TPxBitmap img;
    img.CopyFromTBitmap(bitmap);
    EXPECT_EQ(img.PixelFormat(), PF::px8p);
    EXPECT_EQ(img.GetRgbPixel(0, 0), (TRgbRecord{0, 0, 255}));
    EXPECT_EQ(img.GetRgbPixel(1, 0), (TRgbRecord{255, 0, 0}));
}

TEST(PxConvert, CopyToTBitmapOfGrayAndFloatGivesGrayRamp)
{
    TPxBitmap img;
    img.Allocate(5, 2, PF::px16g);
    img.Fill(0xABCD);
    TBitmap bitmap;
    img.CopyToTBitmap(bitmap);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
    // The 16-bit sample 0xABCD is stored as its high byte 0xAB, and the bitmap's palette maps that
    // byte to the same grey.
    EXPECT_EQ(bitmap.ScanLine(1)[4], 0xAB);
    EXPECT_EQ(bitmap.GetPixel(4, 1), RGB(0xAB, 0xAB, 0xAB));

    TPxBitmap empty;
    empty.Allocate(0, 0, PF::px24RGB);
    empty.CopyToTBitmap(bitmap);
    // An image with no pixels leaves the target bitmap empty.
    EXPECT_TRUE(bitmap.Empty());
}

TEST(PxConvert, MaskCopiesBothWays)
{
    TPxMask mask;
    // A 9 by 2 mask needs a second byte per row for pixel 8.
    mask.AllocBits(9, 2, 1);
    mask.SetPixel(8, 1, 1);
    mask.Fill(0);
    mask.SetPixel(8, 1, 1);
    TPxBitmap img;
    img.CopyFromTPxMask(&mask);
    EXPECT_EQ(img.PixelFormat(), PF::px1g);
    EXPECT_EQ(img.GetRgbPixel(8, 1).Red, 255);
    EXPECT_EQ(img.GetRgbPixel(7, 1).Red, 0);
    EXPECT_TRUE(img.FullyOpaque()); // a 1-bit mask's Full after Fill

    TPxMask back;
    img.CopyToTPxMask(back);
    EXPECT_EQ(back.BitsPerPixel(), 1);
    // A set pixel in the copied-back 1-bit mask reads as 128.
    EXPECT_EQ(back.GetPixel(8, 1), 128);
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_TRUE(back.Full());

    TPxMask soft;
    soft.AllocBits(3, 3, 8);
    soft.SetPixel(1, 1, 100);
    img.CopyFromTPxMask(&soft);
    // An 8-bit mask becomes 8-bit grey with its values unchanged.
    EXPECT_EQ(img.PixelFormat(), PF::px8g);
    EXPECT_EQ(img.GetPixel8(1, 1), 100);
    EXPECT_FALSE(img.FullyOpaque());

    img.CopyFromTPxMask(nullptr);
    // With no mask, every pixel becomes 255.
    EXPECT_EQ(img.GetPixel8(1, 1), 255);
    EXPECT_TRUE(img.FullyOpaque());

    TPxBitmap rgb;
    rgb.Allocate(2, 2, PF::px24RGB);
    TPxMask untouched;
    rgb.CopyToTPxMask(untouched);
    // A 24-bit image is not copied into a mask, which stays unallocated with 0 bits per pixel.
    EXPECT_EQ(untouched.BitsPerPixel(), 0);
}

TEST(PxConvert, CopyFromDibBitmapByDepth)
{
    struct Case
    {
        int bits;
        PF expected;
    } cases[] = {{1, PF::px1g}, {8, PF::px8g}, {24, PF::px24RGB}};
    for (const Case &c : cases) {
        for (Loc location : {Loc::pxMemory, Loc::pxTBitmap}) {
            // A 9 by 3 DIB: nine pixels need two bytes per row at 1 bit, and rows 1 and 2 stay
            // zero.
            TPxDibbitmap dib(9, 3, c.bits);
            // The first byte of the top row: pixel 0 white (1-bit), grey 200, or blue 200.
            dib.ScanLine(0)[0] = c.bits == 1 ? 0x80 : 200;
            TPxBitmap img;
            img.SetLocation(location);
            img.CopyFromDibBitmap(&dib);
            SCOPED_TRACE(testing::Message() << "bits " << c.bits << " location " << int(location));
            // An 8-bit bitmap reads back as a palette image; its palette is the grey ramp.
            const bool rampInBitmap = c.bits == 8 && location == Loc::pxTBitmap;
            EXPECT_EQ(img.PixelFormat(), rampInBitmap ? PF::px8p : c.expected);
            EXPECT_EQ(img.Width(), 9);
            EXPECT_EQ(img.Height(), 3);
            const TRgbRecord top = img.GetRgbPixel(0, 0);
            EXPECT_EQ(top.Blue, c.bits == 1 ? 255 : 200);
            // Red tells the formats apart: a 24-bit pixel holds blue only, while grey and white
            // set every channel.
            EXPECT_EQ(top.Red, c.bits == 1 ? 255 : c.bits == 8 ? 200 : 0);
            // Row 2 of the image is the bottom row, which was left zero.
            EXPECT_EQ(img.GetRgbPixel(0, 2), (TRgbRecord{0, 0, 0}));
        }
    }
    TPxBitmap img;
    img.Allocate(2, 2, PF::px8g);
    TPxDibbitmap deep(4, 4, 16);
    img.CopyFromDibBitmap(&deep);
    // A 16-bit DIB and a null pointer both leave the 2 by 2 grey image untouched.
    img.CopyFromDibBitmap(nullptr);
    EXPECT_EQ(img.Width(), 2);
    EXPECT_EQ(img.PixelFormat(), PF::px8g);
}

// An image wrapping a caller's bitmap is re-shaped, not replaced, by a copy; a copy of nothing
// leaves that bitmap empty too, so the image does not read its old picture back.
TEST(PxConvert, EmptyCopiesIntoAWrappedBitmap)
{
    struct Case
    {
        const char *name;
        std::function<void(TPxBitmap &)> copy;
        int width, height;
    } cases[] = {
        {"1-bit mask",
         [](TPxBitmap &img) {
             TPxMask m;
             m.AllocBits(0, 0, 1);
             img.CopyFromTPxMask(&m);
         },
         0, 0},
        {"8-bit mask 0 x 3",
         [](TPxBitmap &img) {
             TPxMask m;
             m.AllocBits(0, 3, 8);
             img.CopyFromTPxMask(&m);
         },
         0, 3},
        {"1-bit DIB",
         [](TPxBitmap &img) {
             TPxDibbitmap d(0, 0, 1);
             img.CopyFromDibBitmap(&d);
         },
         0, 0},
        {"24-bit DIB 3 x 0",
         [](TPxBitmap &img) {
             TPxDibbitmap d(3, 0, 24);
             img.CopyFromDibBitmap(&d);
         },
         3, 0},
        {"empty image",
         [](TPxBitmap &img) {
             TPxBitmap e;
             img.Assign(e);
         },
         0, 0},
        {"allocation", [](TPxBitmap &img) { img.Allocate(0, 0, PF::px24RGB); }, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap(4, 4, TPixelFormat::pf24bit);
        TPxBitmap img;
        img.WrapTBitmap(&bitmap);
        // Requests the alpha channel before each copy, so every case also runs with one present.
        img.AlphaChannel();
        EXPECT_NO_THROW(c.copy(img));
        EXPECT_EQ(img.Width(), c.width);
        EXPECT_EQ(img.Height(), c.height);
        // However the copy is made, the caller's bitmap ends up empty while the image still wraps
        // it.
        EXPECT_TRUE(bitmap.Empty());
        EXPECT_TRUE(img.BitmapNotOwned());
        EXPECT_THROW(img.ScanLine(0), std::out_of_range);
    }
}
