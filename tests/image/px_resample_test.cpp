/*
 * Tests for the resampling functions of px_resample and for TPictorProc::Resample. Most tests
 * resize through Resize, which allocates the destination in the source format and calls
 * ResampleBitmap with a filter. They then check exact bytes, constant colours, edge rows, alpha
 * handling or gradients that keep their order. Other tests call ResampleFiltered, ResampleNearest,
 * ResampleArea, ShrinkBWToGray and ResampleCorner directly, check the bottom-up rows of
 * TPxWorkBitmap, pin area-resampling output to stored hashes, and run random sizes and formats.
 */
#include "image/pictor_proc.h"
#include "image/px_bitmap.h"
#include "image/px_resample.h"
#include "platform/bitmap.h"

#include "image_fixtures.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include <vector>

using namespace fixtures;

namespace {

// All twelve filters in one list, so loops can run every one and random rounds can pick one by i %
// 12.
const TResampleFilter AllFilters[] = {
    TResampleFilter::rfNone,       TResampleFilter::rfTriangle, TResampleFilter::rfHermite,
    TResampleFilter::rfBell,       TResampleFilter::rfBSpline,  TResampleFilter::rfLanczos3,
    TResampleFilter::rfMitchell,   TResampleFilter::rfNearest,  TResampleFilter::rfLinear,
    TResampleFilter::rfFastLinear, TResampleFilter::rfBilinear, TResampleFilter::rfBicubic,
};

// Allocates dest at w by h in the source format, then resamples into it. ResampleBitmap may still
// change dest's format: a filtered 1-bit image comes back as px24RGB.
void Resize(TPxBitmap &source, TPxBitmap &dest, int w, int h, TResampleFilter filter)
{
    dest.Allocate(w, h, source.PixelFormat());
    ResampleBitmap(source, dest, filter, nullptr, nullptr);
}

} // namespace

TEST(Resample, TriangleAndLanczos3KeepTheImageAtEqualSize)
{
    TPxBitmap source, dest;
    MakeNoise24(source, 9, 7, 11);
    // Triangle and Lanczos3 must reproduce every byte when the size does not change. Rows are 9
    // pixels of 3 bytes, hence the 27-byte compares.
    for (TResampleFilter filter : {TResampleFilter::rfTriangle, TResampleFilter::rfLanczos3}) {
        Resize(source, dest, 9, 7, filter);
        for (int y = 0; y < 7; ++y)
            ASSERT_EQ(std::memcmp(source.ScanLine(y), dest.ScanLine(y), 27), 0)
                << int(filter) << " row " << y;
    }
    // The smoother kernels blur even at equal size.
    Resize(source, dest, 9, 7, TResampleFilter::rfBSpline);
    bool changed = false;
    for (int y = 0; y < 7; ++y)
        changed |= std::memcmp(source.ScanLine(y), dest.ScanLine(y), 27) != 0;
    EXPECT_TRUE(changed);
}

TEST(Resample, ConstantImageStaysConstantUnderEveryFilter)
{
    const TRgbRecord colour{37, 180, 255};
    TPxBitmap source, dest;
    // This first image is replaced in the loop below before it is used.
    Make24(source, 30, 20, [&](int, int) { return colour; });
    // Enlarging, reducing, one axis each way, and reductions strong enough to round every
    // kernel weight to zero (20 -> 1, 1200 -> 2).
    const struct
    {
        int sw, sh, dw, dh;
    } sizes[] = {{30, 20, 71, 53}, {30, 20, 7, 3}, {30, 20, 12, 40}, {30, 20, 1, 1}, {1200, 3, 2, 5}};
    for (const auto &s : sizes) {
        Make24(source, s.sw, s.sh, [&](int, int) { return colour; });
        for (TResampleFilter filter : AllFilters) {
            // Exact equality means no filter may shift a flat colour by even one level, including
            // the 255 in one channel.
            Resize(source, dest, s.dw, s.dh, filter);
            for (int y = 0; y < s.dh; ++y)
                for (int x = 0; x < s.dw; ++x)
                    ASSERT_EQ(Pixel24(dest, x, y), colour)
                        << "filter " << int(filter) << " " << s.sw << "x" << s.sh << " -> " << s.dw << "x"
                        << s.dh << " at " << x << "," << y;
        }
    }
}

TEST(Resample, NearestNeighbourHasNoHalfPixelOffset)
{
    TPxBitmap source, dest;
    // Blue is the column and green is the row.
    Make24(source, 4, 2, [](int x, int y) { return TRgbRecord{uint8_t(x), uint8_t(y), 0}; });
    // Halving columns from 4 to 2 sends destination 1 to source column 2, not 1. Doubling rows
    // from 2 to 4 reads source rows 0, 0, 1, 1.
    Resize(source, dest, 2, 4, TResampleFilter::rfNone);
    EXPECT_EQ(Pixel24(dest, 0, 0).Blue, 0);
    EXPECT_EQ(Pixel24(dest, 1, 0).Blue, 2);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(Pixel24(dest, 0, y).Green, y / 2); // rows 0, 0, 1, 1

    // Every format is copied in its own layout; 1-bit stays 1-bit.
    TPxBitmap bits, bitsOut;
    bits.Allocate(2, 1, TPxPixelFormat::px1g);
    SetBit(bits, 1, 0, true);
    // Two 1-bit pixels are doubled to 4 with only pixel 1 set. The first pixel is the byte's top
    // bit, so pixels 2 and 3 give 0x30.
    Resize(bits, bitsOut, 4, 1, TResampleFilter::rfNone);
    ASSERT_EQ(bitsOut.PixelFormat(), TPxPixelFormat::px1g);
    EXPECT_EQ(bitsOut.ScanLine(0)[0], 0x30); // pixels 0, 0, 1, 1
}

TEST(Resample, BoxKernelTakesTheLeftPixelHalfWay)
{
    // 3 -> 5 columns: destination 1 sits exactly between sources 0 and 1.
    TPxBitmap source, dest;
    // The source blues are 10, 110 and 210.
    Make24(source, 3, 2, [](int x, int) { return TRgbRecord{uint8_t(10 + 100 * x), 0, 0}; });
    Resize(source, dest, 5, 2, TResampleFilter::rfNearest);
    // Destination 3 likewise sits halfway, between sources 1 and 2, and takes the left one, 110.
    EXPECT_EQ(Pixel24(dest, 1, 0).Blue, 10);
    EXPECT_EQ(Pixel24(dest, 3, 0).Blue, 110);
}

TEST(Resample, StrongReductionAveragesInsteadOfTurningBlack)
{
    // With weights rounded to 1/256 a Triangle reduction below 1/512 has only zero weights.
    TPxBitmap source, dest;
    // Alternating 100 and 200 across 2048 columns averages 150. Reducing to 2 columns is a factor
    // of 1/1024, and each result must stay within 10 of that average.
    Make24(source, 2048, 2, [](int x, int) {
        return x % 2 ? TRgbRecord{200, 200, 200} : TRgbRecord{100, 100, 100};
    });
    Resize(source, dest, 2, 2, TResampleFilter::rfTriangle);
    for (int x = 0; x < 2; ++x) {
        const int v = Pixel24(dest, x, 0).Blue;
        EXPECT_GE(v, 140) << x;
        EXPECT_LE(v, 160) << x;
    }
}

TEST(Resample, EnlargingATwoRowImageReadsTheEdgeRows)
{
    TPxBitmap source, dest;
    // Row 0 is black and row 1 is 250. Enlarging 2 rows to 9 with Lanczos3 spans more rows than
    // exist, so the taps past either end must land on these edge rows.
    Make24(source, 3, 2, [](int, int y) { return y ? TRgbRecord{250, 250, 250} : TRgbRecord{0, 0, 0}; });
    Resize(source, dest, 3, 9, TResampleFilter::rfLanczos3);
    EXPECT_EQ(Pixel24(dest, 1, 0).Red, 0);
    EXPECT_EQ(Pixel24(dest, 1, 8).Red, 250);
    // Each row may fall at most 8 below the one above it, which allows slight ringing but no
    // reversal of the ramp from 0 to 250.
    for (int y = 1; y < 9; ++y)
        EXPECT_GE(Pixel24(dest, 1, y).Red + 8, Pixel24(dest, 1, y - 1).Red) << y; // no wild swings
}

TEST(Resample, FastLinearCopiesAtEqualSizeAndAveragesThreeColumnsAtHalf)
{
    TPxBitmap source, dest;
    // Eight pixels of 3 bytes give the 24 bytes compared per row.
    MakeNoise24(source, 8, 3, 5);
    Resize(source, dest, 8, 3, TResampleFilter::rfFastLinear);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(source.ScanLine(y), dest.ScanLine(y), 24), 0);

    // The blues are 0, 30, …, 210. Halving gives destination x the average of source columns 2x,
    // 2x+1 and 2x+2, so neighbours share a column. Destination 3 would need column 8, which does
    // not exist, and keeps column 6's 180 instead of averaging in 210.
    Make24(source, 8, 1, [](int x, int) { return TRgbRecord{uint8_t(x * 30), 0, 0}; });
    Resize(source, dest, 4, 1, TResampleFilter::rfFastLinear);
    EXPECT_EQ(Pixel24(dest, 0, 0).Blue, (0 + 30 + 60) / 3);
    EXPECT_EQ(Pixel24(dest, 1, 0).Blue, (60 + 90 + 120) / 3);
    EXPECT_EQ(Pixel24(dest, 3, 0).Blue, 180); // the last column keeps its start column only
}

TEST(Resample, TransparentPixelsTurnGreyAndAlphaFollows)
{
    TPxBitmap source, dest;
    // The image is red (third field) throughout, with the left 4 columns made fully transparent.
    Make24(source, 8, 8, [](int, int) { return TRgbRecord{0, 0, 255}; });
    TPxBitmap &alpha = *source.AlphaChannel();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            alpha.SetAlpha(x, y, 0);
    // Halving puts destination columns 0 and 1 over the transparent half and 2 and 3 over the
    // opaque one. (0,0) becomes mid grey 128 with alpha 0, and (3,3) keeps red with alpha 255.
    Resize(source, dest, 4, 4, TResampleFilter::rfTriangle);
    EXPECT_EQ(Pixel24(dest, 0, 0), (TRgbRecord{128, 128, 128}));
    EXPECT_EQ(Pixel24(dest, 3, 3), (TRgbRecord{0, 0, 255}));
    ASSERT_TRUE(dest.HasAlphaChannel());
    EXPECT_EQ(dest.AlphaChannel()->GetPixel8(0, 0), 0);
    EXPECT_EQ(dest.AlphaChannel()->GetPixel8(3, 3), 255);
    // The destination gets its own alpha channel holding both levels, so it is not fully opaque.
    EXPECT_FALSE(dest.AlphaChannel()->FullyOpaque());
}

TEST(Resample, OneBitImagesBecomeGreyWhenFiltered)
{
    TPxBitmap source, dest;
    source.Allocate(8, 8, TPxPixelFormat::px1g);
    // 0xFF in the first byte sets all 8 pixels of a row, giving a white image.
    for (int y = 0; y < 8; ++y)
        source.ScanLine(y)[0] = 0xFF;
    Resize(source, dest, 4, 4, TResampleFilter::rfTriangle);
    // Filtering a 1-bit image makes the destination px24RGB even though Resize allocated px1g.
    ASSERT_EQ(dest.PixelFormat(), TPxPixelFormat::px24RGB);
    EXPECT_EQ(Pixel24(dest, 1, 1), (TRgbRecord{255, 255, 255}));

    TPxBitmap grey;
    grey.Allocate(1, 1, TPxPixelFormat::px24RGB);
    // The all-set block from (0,0) to (7,7) shrinks to one grey pixel of 255.
    ShrinkBWToGray(source, 0, 0, 7, 7, grey);
    EXPECT_EQ(Pixel24(grey, 0, 0).Red, 255);

    // A transparent 1-bit pixel has no grey level: the fill must leave the packed bits alone.
    source.AlphaChannel()->SetAlpha(0, 0, 0);
    for (TResampleFilter filter :
         {TResampleFilter::rfLanczos3, TResampleFilter::rfFastLinear, TResampleFilter::rfNone}) {
        Resize(source, dest, 3, 5, filter);
        EXPECT_TRUE(Bit(source, 0, 0));
    }
}

TEST(Resample, FormatsWithoutAFilterAreStillScaled)
{
    // A single pixel and grey images would otherwise come out as an empty (black) picture.
    TPxBitmap source, dest;
    // A single pixel enlarged to 3x2 with Lanczos3 must repeat its colour everywhere, checked at
    // the far corner.
    Make24(source, 1, 1, [](int, int) { return TRgbRecord{9, 99, 199}; });
    Resize(source, dest, 3, 2, TResampleFilter::rfLanczos3);
    EXPECT_EQ(Pixel24(dest, 2, 1), (TRgbRecord{9, 99, 199}));

    // The source is reallocated as 4x4 8-bit grey, and Mitchell must keep the flat 77.
    source.Allocate(4, 4, TPxPixelFormat::px8g);
    source.Fill(77);
    Resize(source, dest, 2, 2, TResampleFilter::rfMitchell);
    EXPECT_EQ(dest.GetPixel8(1, 1), 77);
    // Sixteen-bit grey is read back through GetRgbPixel as its high byte, 0x12.
    source.Allocate(4, 4, TPxPixelFormat::px16g);
    source.Fill(0x1234);
    Resize(source, dest, 2, 2, TResampleFilter::rfLanczos3);
    EXPECT_EQ(dest.GetRgbPixel(1, 1).Red, 0x12);
}

TEST(Resample, ProgressOncePerRowAndColumn)
{
    TPxBitmap source, dest;
    MakeNoise24(source, 10, 6, 3);
    // Reducing 10x6 to 4x12 with Lanczos3 reports once per source row, then once per destination
    // column, 10 times in all.
    dest.Allocate(4, 12, TPxPixelFormat::px24RGB);
    std::vector<int> seen;
    ResampleFiltered(
        source, dest, TResampleFilter::rfLanczos3, [&](void *, int p) { seen.push_back(p); }, nullptr);
    ASSERT_EQ(seen.size(), 6u + 4u); // source rows, then destination columns
    // With these sizes the first report is int(100/10.5) = 9 and the last is int(1000/10.5) = 95.
    // The values must never go down.
    EXPECT_EQ(seen.front(), int(1 * 100 / 10.5));
    EXPECT_EQ(seen.back(), int(10 * 100 / 10.5));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    seen.clear();
    // ResampleNearest takes the callback as its fourth argument and reports once per destination
    // row: 12 times, starting at 0.
    ResampleNearest(source, dest, nullptr, [&](void *, int p) { seen.push_back(p); });
    ASSERT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen.front(), 0);
}

TEST(Resample, AreaAveragingKeepsGradientsInOrder)
{
    TPxBitmap source, dest;
    // Blue rises with x and green with y, by 16 levels per pixel, so every output row and column
    // should rise too.
    Make24(source, 16, 16, [](int x, int y) { return TRgbRecord{uint8_t(x * 16), uint8_t(y * 16), 0}; });
    for (bool bicubic : {false, true}) {
        // The sizes enlarge both axes, reduce both, and mix the two each way.
        for (auto size : {std::pair{5, 7}, std::pair{40, 33}, std::pair{40, 7}, std::pair{5, 33}}) {
            dest.Allocate(size.first, size.second, TPxPixelFormat::px24RGB);
            ResampleArea(source, dest, bicubic, nullptr, nullptr);
            // A step may drop by at most 2, which leaves room for rounding but not for reversals.
            for (int x = 1; x < size.first; ++x)
                EXPECT_GE(Pixel24(dest, x, 0).Blue + 2, Pixel24(dest, x - 1, 0).Blue) << bicubic;
            for (int y = 1; y < size.second; ++y)
                EXPECT_GE(Pixel24(dest, 0, y).Green + 2, Pixel24(dest, 0, y - 1).Green) << bicubic;
        }
    }
}

TEST(Resample, AspectRatioRulesOfTheProcessor)
{
    const struct
    {
        // Each case gives the requested width and height and the size expected from a 400x200
        // image. -1 keeps the aspect ratio from the other side (-1 by 100 gives 200 by 100), and 0
        // keeps that side's current size. -1 by -1 leaves the image as it is, -20 with 0 gives
        // width 20, and 1 by -1 gives 1 by 1.
        int w, h, expectW, expectH;
    } cases[] = {{-1, 100, 200, 100}, {300, -1, 300, 150}, {0, 50, 400, 50}, {-1, -1, 400, 200},
                 {5, 0, 5, 200},      {-20, 0, 20, 200},   {1, -1, 1, 1}};
    for (const auto &c : cases) {
        TPxBitmap image;
        Make24(image, 400, 200, [](int, int) { return TRgbRecord{1, 2, 3}; });
        TPictorProc proc;
        // Attaching the image makes Resample change it in place. With auto undo on, each call
        // reports exactly one caption naming the requested values as given, such as Resample
        // -1,100.
        proc.SetAttachedImage(&image);
        QStringList captions;
        proc.SetAutoUndo(true);
        proc.OnUndo = [&](const QString &caption) { captions << caption; };
        proc.Resample(c.w, c.h, TResampleFilter::rfTriangle);
        EXPECT_EQ(image.Width(), c.expectW) << c.w << "," << c.h;
        EXPECT_EQ(image.Height(), c.expectH) << c.w << "," << c.h;
        EXPECT_EQ(captions, QStringList{QStringLiteral("Resample %1,%2").arg(c.w).arg(c.h)});
    }
}

TEST(Resample, WorkBitmapRowsAreBottomUpAndAligned)
{
    // A 5-pixel 24-bit row holds 15 bytes and is padded to 16. Row 0 lies 16 bytes above row 1,
    // and the last row, 2, starts at Bits(), so the rows are stored bottom-up.
    TPxWorkBitmap work(5, 3, 24);
    EXPECT_EQ(work.RowLen(), 16);
    EXPECT_EQ(work.ScanLine(0) - work.ScanLine(1), 16);
    EXPECT_EQ(work.ScanLine(2), work.Bits());
    // After FreeBits the buffer is null and the width is 0.
    work.FreeBits();
    EXPECT_EQ(work.Bits(), nullptr);
    EXPECT_EQ(work.Width(), 0);
    // A 2^20 by 2^20 allocation must raise EPxImageError instead of returning.
    EXPECT_THROW(work.Allocate(1 << 20, 1 << 20, 24), EPxImageError);
}

TEST(Resample, AnySizeAndFormatStaysInsideItsBuffers)
{
    std::mt19937 rng(77);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const TPxPixelFormat formats[] = {TPxPixelFormat::px1g,  TPxPixelFormat::px8p,    TPxPixelFormat::px8g,
                                      TPxPixelFormat::px16g, TPxPixelFormat::px24RGB, TPxPixelFormat::px32f};
    for (int i = 0; i < 300; ++i) {
        TPxBitmap source, dest;
        // Sources of random size from 1 to 9 come in all six formats, with a transparent first
        // pixel every fourth round and each filter in turn.
        source.Allocate(pick(1, 9), pick(1, 9), formats[i % 6]);
        if (i % 4 == 0)
            source.AlphaChannel()->SetAlpha(0, 0, 0);
        Resize(source, dest, pick(1, 25), pick(1, 25), AllFilters[i % 12]);
        // Every size and format must still produce a destination of positive width.
        EXPECT_GT(dest.Width(), 0);
    }
}

namespace {

// Hashes the first 3·width bytes of each row, so it suits 24-bit images and ignores row padding.
// Each byte is folded in by xor and then a multiply, with the 64-bit FNV-1a constants.
uint64_t Fnv1a(TPxBitmap &bitmap)
{
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t *row = bitmap.ScanLine(y);
        for (int i = 0; i < 3 * bitmap.Width(); ++i)
            hash = (hash ^ row[i]) * 1099511628211ull;
    }
    return hash;
}

} // namespace

// Fingerprints of the area resampling's output, taken from the code before any speed work on it:
// a faster enlarging or reducing must keep every byte.
TEST(Resample, AreaResamplingKeepsItsBytes)
{
    // A fixed picture mixing a sine wave, a ramp and a small repeating grain, so the bytes vary in
    // both directions.
    const auto photo = [](int x, int y) {
        const uint8_t grain = uint8_t((x * 7919 + y * 104729) % 23);
        return TRgbRecord{uint8_t(128 + 100 * std::sin(0.21 * x + 0.13 * y) + grain),
                          uint8_t(x * 255 / 36 ^ grain), uint8_t(y * 9 + (x * y % 5 == 0 ? 90 : 0))};
    };
    // A flat colour and a checkerboard of two close colours complete the three pictures.
    const auto flat = [](int, int) { return TRgbRecord{200, 37, 255}; };
    const auto dithered = [](int x, int y) {
        return (x + y) & 1 ? TRgbRecord{101, 102, 103} : TRgbRecord{102, 152, 202};
    };
    const std::function<TRgbRecord(int, int)> pictures[] = {photo, flat, dithered};
    // From 37x29, 55x61 enlarges both sides and 23x17 reduces both, while 55x17 and 9x80 mix the
    // two.
    const std::pair<int, int> sizes[] = {{55, 61}, {23, 17}, {55, 17}, {9, 80}};
    // The expected hashes are indexed by picture, then size, then bicubic off (0) or on (1).
    const uint64_t expected[3][4][2] = {
        {{0x3cc46e415dcd9c4bull, 0x7b82a9d35d67374dull},
         {0x3fd090839069ed0aull, 0x3fd090839069ed0aull},
         {0xa38edbb24ff5ac1dull, 0x10967a79dd0b4f19ull},
         {0xdb021d41208ba0a7ull, 0xbb035d91960d1150ull}},
        {{0xc1977f2be430968full, 0xc1977f2be430968full},
         {0x3c27998e1d2d0867ull, 0x3c27998e1d2d0867ull},
         {0x2f25c04bd3cef2a7ull, 0x2f25c04bd3cef2a7ull},
         {0xca8ae78c631f8085ull, 0xca8ae78c631f8085ull}},
        {{0xf5cbc11c631af027ull, 0x37938591be1ff9e5ull},
         {0x696f1bd46b9ba280ull, 0x696f1bd46b9ba280ull},
         {0x5de482a87bf4339dull, 0xd6812c7fbf77fa3cull},
         {0xfa5b932976fdfc68ull, 0x1eec993578960d2aull}},
    };
    for (int p = 0; p < 3; ++p) {
        TPxBitmap source, dest;
        Make24(source, 37, 29, pictures[p]);
        for (int s = 0; s < 4; ++s)
            for (int bicubic = 0; bicubic < 2; ++bicubic) {
                dest.Allocate(sizes[s].first, sizes[s].second, TPxPixelFormat::px24RGB);
                ResampleArea(source, dest, bicubic != 0, nullptr, nullptr);
                EXPECT_EQ(Fnv1a(dest), expected[p][s][bicubic]) << p << " " << s << " " << bicubic;
            }
    }
}

// A corner of a picture resampled whole is worked out alone, pixel for pixel the same: enlarged
// twice (the wizard's fill pictures), three times and reduced, the corner smaller than the whole
// or as large.
TEST(Resample, ACornerIsWhatTheWholeResampleGivesThere)
{
    std::mt19937 random(28);
    // Random colours from a fixed seed, so every run compares the same picture.
    TBitmap picture(37, 23);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetPixel(x, y, int32_t(random() & 0xFFFFFF));
    struct Case
    {
        int WholeWidth, WholeHeight, Width, Height;
    };
    // 74x46 and 111x69 are exactly two and three times 37x23, and 20x11 reduces it. The corners
    // range from 1x1 to the full result.
    for (const Case c : {Case{74, 46, 30, 20}, {74, 46, 74, 46}, {74, 46, 1, 1}, {111, 69, 50, 69}, {20, 11, 13, 7}}) {
        SCOPED_TRACE(c.Width);
        // The whole picture is resampled through TPictorProc in a copy, which is then detached, so
        // picture itself is left unchanged for ResampleCorner.
        TBitmap whole = picture;
        TPictorProc proc;
        proc.SetAttachedBitmap(&whole);
        proc.Resample(c.WholeWidth, c.WholeHeight, TResampleFilter::rfLanczos3);
        proc.SetAttachedBitmap(nullptr);
        TBitmap corner(c.Width, c.Height);
        // ResampleCorner computes only the top-left Width by Height of the WholeWidth by
        // WholeHeight result. That must equal the first Width pixels of each row of the whole.
        ResampleCorner(picture, c.WholeWidth, c.WholeHeight, corner, TResampleFilter::rfLanczos3);
        for (int y = 0; y < c.Height; ++y)
            ASSERT_EQ(std::memcmp(corner.ScanLine(y), whole.ScanLine(y), size_t(c.Width) * 3), 0) << y;
    }
}
