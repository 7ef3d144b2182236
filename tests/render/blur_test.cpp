#include "platform/bitmap.h"
#include "platform/color.h"
#include "render/gblur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

TBitmap Filled(int w, int h, int32_t color)
{
    TBitmap bmp(w, h, TPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.SetPixel(x, y, color);
    return bmp;
}

int Red(const TBitmap &bmp, int x, int y)
{
    return bmp.GetPixel(x, y) & 0xFF;
}

} // namespace

TEST(GaussKernel, CutKeepsSizeForCommonRadii)
{
    struct Case
    {
        double radius;
        int size;
    };
    for (const Case c : {Case{2.0, 5}, Case{3.0, 8}, Case{0.01, 1}, Case{1000.0, 99}}) {
        const TGaussKernel k = MakeGaussianKernel(c.radius);
        EXPECT_EQ(k.Size, c.size) << c.radius;
        double sum = 0;
        for (int j = -k.Size; j <= k.Size; ++j) {
            sum += k.Weights[100 + j];
            EXPECT_FLOAT_EQ(k.Weights[100 + j], k.Weights[100 - j]);
        }
        EXPECT_NEAR(sum, 1.0, 1e-5) << c.radius;
    }
}

TEST(GBlur, SingleBlackPixelSpreadsSymmetricallyUpToKernelSize)
{
    const int n = 31, c = 15;
    TBitmap bmp = Filled(n, n, 0xFFFFFF);
    bmp.SetPixel(c, c, 0);
    GBlur(bmp, 2.0); // reach 5 on each side

    EXPECT_LT(Red(bmp, c, c), 248); // about 4 % of the dark stays at the centre
    // White itself may come out a level or two lower (the kept weights sum to a hair under 1 and
    // each pass truncates), so "untouched" means "like a far corner".
    const int background = Red(bmp, 0, 0);
    EXPECT_GE(background, 253);
    for (int d = 0; d <= 7; ++d)
        for (int e = 0; e <= 7; ++e) {
            const int v = Red(bmp, c + d, c + e);
            // Mirrored and transposed positions agree (one level of rounding allowed).
            for (int m : {Red(bmp, c - d, c + e), Red(bmp, c + d, c - e), Red(bmp, c - d, c - e),
                          Red(bmp, c + e, c + d)})
                EXPECT_NEAR(v, m, 1) << d << "," << e;
            if (d > 5 || e > 5) {
                EXPECT_EQ(v, background) << "beyond the kernel's reach " << d << "," << e;
            }
        }
    EXPECT_LT(Red(bmp, c + 3, c), background); // still within reach, visibly darker
    // Darkness falls off with distance along a row.
    for (int d = 0; d < 5; ++d)
        EXPECT_LE(Red(bmp, c + d, c), Red(bmp, c + d + 1, c));
}

TEST(GBlur, UniformAreaStaysUniformAndEdgesRepeat)
{
    TBitmap bmp = Filled(20, 7, RGB(10, 128, 255));
    GBlur(bmp, 3.0);
    const int32_t first = bmp.GetPixel(0, 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(bmp.GetPixel(x, y), first);
    EXPECT_NEAR(GetRValue(first), 10, 1);
    EXPECT_NEAR(GetGValue(first), 128, 1);
    EXPECT_NEAR(GetBValue(first), 255, 1);

    // A black left half and white right half: the edge columns repeat outward, so column 0
    // stays black and the last column white even though the kernel reaches past them.
    TBitmap split = Filled(30, 3, 0xFFFFFF);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 15; ++x)
            split.SetPixel(x, y, 0);
    GBlur(split, 3.0);
    EXPECT_EQ(Red(split, 0, 1), 0);
    EXPECT_GE(Red(split, 29, 1), 253);
    EXPECT_NEAR(Red(split, 14, 1) + Red(split, 15, 1), 255, 2);
}

TEST(GBlur, RejectsOtherFormatsUntouched)
{
    for (TPixelFormat f : {TPixelFormat::pf32bit, TPixelFormat::pf8bit}) {
        TBitmap bmp(4, 4, f);
        bmp.SetPixel(1, 1, 0xFFFFFF);
        const TBitmap before(bmp);
        try {
            GBlur(bmp, 2.0);
            FAIL() << "no exception";
        } catch (const EGBlurError &e) {
            EXPECT_STREQ(e.what(), "GBlur only works for 24-bit bitmaps");
        }
        EXPECT_EQ(std::memcmp(bmp.Bits(), before.Bits(), size_t(bmp.RowBytes()) * 4), 0);
    }
}

TEST(GBlur, DegenerateInputsChangeNothing)
{
    TBitmap bmp = Filled(5, 5, 0xFFFFFF);
    bmp.SetPixel(2, 2, 0);
    for (double r : {0.0, -1.0, std::nan("")}) {
        GBlur(bmp, r);
        EXPECT_EQ(bmp.GetPixel(2, 2), 0) << r;
        EXPECT_EQ(bmp.GetPixel(1, 2), 0xFFFFFF) << r;
    }
    TBitmap empty(0, 0, TPixelFormat::pf24bit);
    EXPECT_NO_THROW(GBlur(empty, 2.0));
    TBitmap line = Filled(1, 9, 0x808080); // one column: the row pass works on single pixels
    EXPECT_NO_THROW(GBlur(line, 3.0));
}

namespace {

// The blur as it was before the row-at-a-time passes: one pixel at a time, clamping every tap.
// Kept as the reference the faster passes must match byte for byte.
uint8_t ReferenceToByte(double v)
{
    return v < 0 ? 0 : v >= 255 ? 255 : static_cast<uint8_t>(v);
}

void ReferenceBlurLine(const TGaussKernel &k, uint8_t *line, int n, uint8_t *out)
{
    const float *w = k.Weights + 100;
    for (int j = 0; j < n; ++j) {
        double b = 0, g = 0, r = 0;
        for (int t = -k.Size; t <= k.Size; ++t) {
            const int c = std::clamp(j - t, 0, n - 1);
            const uint8_t *p = line + 3 * c;
            const double wt = w[t];
            b += wt * p[0];
            g += wt * p[1];
            r += wt * p[2];
        }
        out[3 * j] = ReferenceToByte(b);
        out[3 * j + 1] = ReferenceToByte(g);
        out[3 * j + 2] = ReferenceToByte(r);
    }
    std::memcpy(line, out, size_t(3) * n);
}

void ReferenceGBlur(TBitmap &bitmap, double radius)
{
    const TGaussKernel k = MakeGaussianKernel(radius);
    const int w = bitmap.Width(), h = bitmap.Height();
    std::vector<uint8_t> out(size_t(3) * std::max(w, h)), column(size_t(3) * h);
    for (int y = 0; y < h; ++y)
        ReferenceBlurLine(k, bitmap.ScanLine(y), w, out.data());
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            std::memcpy(&column[size_t(3) * y], bitmap.ScanLine(y) + 3 * x, 3);
        ReferenceBlurLine(k, column.data(), h, out.data());
        for (int y = 0; y < h; ++y)
            std::memcpy(bitmap.ScanLine(y) + 3 * x, &column[size_t(3) * y], 3);
    }
}

// Photo-like (smooth shapes with grain), flat, and dithered (a 2 x 2 checker of two close colours)
// pictures; the flat one is where double rounding decides whether a level drops by one. The last
// two put many sums on or next to a whole level, where the blur's fixed-point shortcut must give way
// to the exact sum: a random dither of two levels, and flat panels with hard edges as on a banner.
TBitmap Picture(int kind, int w, int h)
{
    TBitmap bmp(w, h, TPixelFormat::pf24bit);
    std::mt19937 rng(unsigned(kind * 7919 + w * 31 + h));
    std::uniform_int_distribution<int> grain(-12, 12);
    for (int y = 0; y < h; ++y) {
        uint8_t *row = bmp.ScanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int v;
                if (kind == 0)
                    v = int(128 + 100 * std::sin(0.05 * x * (c + 1) + 0.03 * y) +
                            (x * y % 97 < 3 ? 120 : 0)) +
                        grain(rng);
                else if (kind == 1)
                    v = c == 0 ? 200 : c == 1 ? 37 : 255;
                else if (kind == 2)
                    v = ((x + y) & 1) ? 101 + c : 102 + 50 * c;
                else if (kind == 3)
                    v = rng() & 1 ? 255 : c * 60;
                else
                    v = (x / 7 + y / 5) % 3 == 0 ? 255 : (x / 11) % 2 ? 0 : 17 + 80 * c;
                row[3 * x + c] = uint8_t(std::clamp(v, 0, 255));
            }
    }
    return bmp;
}

} // namespace

TEST(GBlur, SameBytesAsThePixelAtATimeBlur)
{
    const struct
    {
        int w, h;
    } sizes[] = {{67, 53}, {1, 40}, {40, 1}, {1, 1}, {3, 90}, {468, 60}};
    // GBlurPlain is the code a processor without AVX2 runs. Radii 0.1 and 0.15 have tail weights too
    // small for the blur's integer sums to hold exactly, so they take its other way.
    for (int kind = 0; kind < 5; ++kind)
        for (const auto &s : sizes)
            for (double radius : {0.1, 0.15, 0.3, 1.0, 2.0, 3.0, 8.0, 40.0}) {
                TBitmap reference = Picture(kind, s.w, s.h);
                ReferenceGBlur(reference, radius);
                for (auto blur : {GBlur, GBlurPlain}) {
                    TBitmap ours = Picture(kind, s.w, s.h);
                    blur(ours, radius);
                    bool same = true;
                    for (int y = 0; y < s.h && same; ++y)
                        same = std::memcmp(ours.ScanLine(y), reference.ScanLine(y), size_t(3) * s.w) == 0;
                    EXPECT_TRUE(same) << "picture " << kind << ", " << s.w << " x " << s.h << ", radius "
                                      << radius << (blur == GBlur ? "" : ", plain code");
                }
            }
}
