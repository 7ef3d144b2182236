/*
 * Tests TPxQuantizer. Built from an image, a caller's colour map, a bound on how much of the map
 * may be written and a wanted colour count, it fills the map and then answers ColorIndex for any
 * colour. Images with few enough distinct colours keep them exactly. Grey images get a grey ramp
 * and palette images their palette. Other images go to one of two methods reported by Method(): 0
 * for the network, whose sampling comes from NeuQuantSamplingFactor, and 1 for box splitting. Map
 * entries are preset to kSentinel so WrittenEntries can count how far the quantizer wrote.
 */
#include "image/px_bitmap.h"
#include "image/px_quantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

namespace {

using PF = TPxPixelFormat;

// Marks map entries the quantizer has not written.
const TRgbRecord kSentinel{1, 2, 3};

// A 24-bit image whose pixels take the given colours in turn, row by row.
void FillWith(TPxBitmap &img, int width, int height, const std::vector<TRgbRecord> &colors)
{
    // Colours repeat cyclically through i % size. For 400 pixels and 200 colours, each colour
    // appears twice.
    img.Allocate(width, height, PF::px24RGB);
    size_t i = 0;
    for (int y = 0; y < height; ++y) {
        uint8_t *row = img.ScanLine(y);
        for (int x = 0; x < width; ++x, ++i)
            std::memcpy(row + 3 * x, &colors[i % colors.size()], 3);
    }
}

std::vector<TRgbRecord> DistinctColors(int n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::set<int> seen;
    std::vector<TRgbRecord> out;
    while (int(out.size()) < n) {
        const int v = int(rng() & 0xFFFFFF);
        // Keep red, green and blue apart so no colour is grey.
        TRgbRecord c{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)};
        // Grey colours are skipped so the grey-ramp path is never chosen.
        if (c.Red == c.Green && c.Green == c.Blue)
            continue;
        // Duplicate values are dropped, so exactly n distinct colours come back.
        if (seen.insert(v).second)
            out.push_back(c);
    }
    return out;
}

// Counts entries up to the first sentinel, which is the number of entries the quantizer wrote.
int WrittenEntries(const std::vector<TRgbRecord> &map)
{
    int n = 0;
    while (n < int(map.size()) && !(map[size_t(n)] == kSentinel))
        ++n;
    return n;
}

} // namespace

TEST(PxQuantizer, ExactColoursInOrderOfFirstOccurrence)
{
    const auto colors = DistinctColors(200, 1);
    TPxBitmap img;
    FillWith(img, 20, 20, colors);
    std::vector<TRgbRecord> map(256, kSentinel);
    TPxQuantizer q(&img, map.data(), 255, 256);
    EXPECT_TRUE(q.HasExactColors());
    EXPECT_EQ(WrittenEntries(map), 200);
    for (int i = 0; i < 200; ++i) {
        // Entries follow the order in which colours first occur, and each colour's index is its
        // map position.
        ASSERT_EQ(map[size_t(i)], colors[size_t(i)]);
        ASSERT_EQ(q.ColorIndex(colors[size_t(i)]), i);
    }
    const TRgbRecord absent{0, 0, 1};
    EXPECT_EQ(q.ColorIndex(absent), -1);
    const TRgbRecord &c = colors[7];
    // The packed overload places the first field in the low byte and the third field in bits
    // 16..23.
    EXPECT_EQ(q.ColorIndex(int32_t(c.Blue | (c.Green << 8) | (c.Red << 16))), 7);
}

// N distinct colours are kept exactly; N + 1 go to the engine for that N, which writes at most N.
TEST(PxQuantizer, NAndNPlusOneColours)
{
    for (int n : {2, 16, 127, 128, 256}) {
        for (int extra : {0, 1}) {
            const auto colors = DistinctColors(n + extra, uint32_t(n));
            TPxBitmap img;
            // 33 x 9 = 297 pixels, at least as many as the 257 colours of the largest case, so
            // every colour occurs.
            FillWith(img, 33, 9, colors);
            std::vector<TRgbRecord> map(256, kSentinel);
            TPxQuantizer q(&img, map.data(), 255, n);
            SCOPED_TRACE(testing::Message() << "N " << n << " colours " << n + extra);
            EXPECT_EQ(q.HasExactColors(), extra == 0);
            EXPECT_LE(WrittenEntries(map), n);
            if (extra) {
                // With one colour too many, counts of 128 or more use the network and smaller ones
                // use box splitting.
                EXPECT_EQ(q.Method(), n >= 128 ? 0 : 1);
                if (n < 128) {
                    for (int i = 0; i < WrittenEntries(map); ++i)
                        EXPECT_EQ(map[size_t(i)].Red % 8, 0);
                }
            }
            std::set<int> used;
            for (const auto &c : colors) {
                const int index = q.ColorIndex(c);
                ASSERT_GE(index, 0);
                ASSERT_LT(index, n);
                used.insert(index);
            }
            EXPECT_LE(int(used.size()), n);
        }
    }
}

TEST(PxQuantizer, GrayImagesGetTheGrayRamp)
{
    TPxBitmap img;
    img.Allocate(3, 3, PF::px24RGB);
    img.Fill(RGB(255, 255, 255));
    // Pixels 255 and 17 are both grey, so the image takes the grey-ramp path.
    img.FillRect(0, 0, 0, 0, RGB(17, 17, 17));
    std::vector<TRgbRecord> map(256, kSentinel);
    TPxQuantizer q(&img, map.data(), 255, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(map[size_t(i)], (TRgbRecord{uint8_t(16 * i), uint8_t(16 * i), uint8_t(16 * i)}));
    EXPECT_EQ(map[16], kSentinel);
    // 255 is nearest the top level, 240, at index 15. 17 is nearest 16, at index 1.
    EXPECT_EQ(q.ColorIndex(TRgbRecord{255, 255, 255}), 15);
    EXPECT_EQ(q.ColorIndex(TRgbRecord{17, 17, 17}), 1);

    TPxBitmap gray16;
    gray16.Allocate(2, 2, PF::px16g);
    std::vector<TRgbRecord> full(256, kSentinel);
    // A 16-bit grey image with 256 colours asked gets one level per green value from 0 to 255.
    TPxQuantizer ramp(&gray16, full.data(), 255, 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(full[size_t(i)].Green, i);
}

TEST(PxQuantizer, PaletteImagesGiveTheirPalette)
{
    TPxBitmap img;
    img.Allocate(2, 2, PF::px8p);
    img.SetPaletteColor(3, TRgbRecord{9, 8, 7});
    std::vector<TRgbRecord> map(256, kSentinel);
    TPxQuantizer q(&img, map.data(), 255, 256);
    // A palette image's map comes straight from its palette.
    EXPECT_EQ(map[3], (TRgbRecord{9, 8, 7}));
    EXPECT_EQ(q.ColorIndex(TRgbRecord{9, 8, 7}), 3);
}

// Fewer pixels than the network's step: learning must stay inside the image.
TEST(PxQuantizer, NetworkOnAnImageSmallerThanItsStep)
{
    // 143 distinct colours, each used once, exceed 128 and so go to the network.
    const auto colors = DistinctColors(143, 5);
    TPxBitmap img;
    FillWith(img, 13, 11, colors);
    std::vector<TRgbRecord> map(256, kSentinel);
    TPxQuantizer q(&img, map.data(), 255, 128);
    EXPECT_EQ(q.Method(), 0);
    EXPECT_EQ(WrittenEntries(map), 128);
    for (const auto &c : colors) {
        const int index = q.ColorIndex(c);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 128);
    }
    // With -1 as the second argument, the factor is 1 for 1999 pixels, 15 for 150000 and 30 for a
    // million. With 100 asked on zero pixels it is still 1.
    EXPECT_EQ(NeuQuantSamplingFactor(1999, -1), 1);
    EXPECT_EQ(NeuQuantSamplingFactor(1000000, -1), 30);
    EXPECT_EQ(NeuQuantSamplingFactor(150000, -1), 15);
    EXPECT_EQ(NeuQuantSamplingFactor(0, 100), 1);
}

// The network's answers are remembered per colour; asked in other orders, with repeats and more
// colours than share a remembered slot, they must stay those of the search itself.
TEST(PxQuantizer, RememberedNetworkAnswersMatchFreshOnes)
{
    // 280 x 250 = 70000 pixels, so each colour appears once and far exceeds 256.
    const auto colors = DistinctColors(70000, 9);
    TPxBitmap img;
    FillWith(img, 280, 250, colors);
    std::vector<TRgbRecord> map1(256), map2(256);
    TPxQuantizer first(&img, map1.data(), 255, 256);
    TPxQuantizer second(&img, map2.data(), 255, 256);
    ASSERT_EQ(first.Method(), 0);
    // Two quantizers built from one image must produce the same map.
    ASSERT_EQ(map1, map2);
    std::vector<int> answers(colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
        answers[i] = first.ColorIndex(colors[i]);
    std::vector<size_t> order(colors.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    int differing = 0;
    // Interleaving the two quantizers and repeating the shuffled pass means the second round
    // answers from remembered slots. Those answers must match the ones computed first.
    for (int round = 0; round < 2; ++round)
        for (const size_t i : order) {
            differing += second.ColorIndex(colors[i]) != answers[i];
            differing += first.ColorIndex(colors[i]) != answers[i];
        }
    EXPECT_EQ(differing, 0);
}

TEST(PxQuantizer, BoxesNeverExceedTheOccupiedCells)
{
    // 40 colours that share only three 5-bit cells.
    std::vector<TRgbRecord> colors;
    for (int i = 0; i < 40; ++i) {
        const int cell = i % 3;
        // Each colour's first field divided by 8 is cell * 8. Its second field is 100 or 101, both
        // in 5-bit cell 12, and its third field is fixed per cell, so the 40 colours fall into
        // three cells.
        colors.push_back(
            TRgbRecord{uint8_t(cell * 64 + (i / 3) % 8), uint8_t(100 + (i / 24)), uint8_t(200 - cell * 80)});
    }
    TPxBitmap img;
    FillWith(img, 10, 8, colors);
    std::vector<TRgbRecord> map(256, kSentinel);
    TPxQuantizer q(&img, map.data(), 255, 16);
    EXPECT_FALSE(q.HasExactColors());
    EXPECT_EQ(q.Method(), 1);
    // Asked for 16, only three entries are written, because no box can be split below one occupied
    // cell.
    EXPECT_EQ(WrittenEntries(map), 3);
    EXPECT_EQ(q.ColorIndex(TRgbRecord{255, 0, 0}), 0); // a cell in no box
    std::set<int> used;
    for (const auto &c : colors)
        used.insert(q.ColorIndex(c));
    EXPECT_EQ(used.size(), 3u);
}

TEST(PxQuantizer, ConversionToPaletteUsesAtMostTheAskedColours)
{
    std::mt19937 rng(7);
    TPxBitmap img;
    img.Allocate(40, 30, PF::px24RGB);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t *p = img.ScanLine(y) + 3 * x;
            p[0] = uint8_t(x * 6 + rng() % 8);
            p[1] = uint8_t(y * 8 + rng() % 8);
            p[2] = uint8_t((x + y) * 3);
        }
    // 1200 pixels of noisy gradient have more distinct colours than either count, so both
    // conversions must reduce them.
    for (int n : {16, 256}) {
        TPxBitmap copy;
        copy.Assign(img);
        copy.SetQuantizeColors(n);
        copy.SetPixelFormat(PF::px8p);
        std::set<int> used;
        double error = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                used.insert(copy.GetPixel8(x, y));
                const TRgbRecord a = img.GetRgbPixel(x, y), b = copy.GetRgbPixel(x, y);
                error += (a.Red - b.Red) * (a.Red - b.Red) + (a.Green - b.Green) * (a.Green - b.Green) +
                         (a.Blue - b.Blue) * (a.Blue - b.Blue);
            }
        EXPECT_LE(int(used.size()), n);
        // A wrong index or a palette far from the pixels shows as an error in the thousands.
        EXPECT_LT(error / (40 * 30 * 3), n == 256 ? 200 : 800) << n;
    }
}

TEST(PxQuantizer, EmptyImageAndOddCounts)
{
    TPxBitmap img;
    img.Allocate(0, 0, PF::px24RGB);
    std::vector<TRgbRecord> map(16, kSentinel);
    // An empty image asked for 0 colours still reports a count of 1.
    TPxQuantizer q(&img, map.data(), 15, 0);
    EXPECT_EQ(q.ColorCount(), 1);
    TPxQuantizer big(&img, map.data(), 15, 1000); // never past the caller's map
    // 1000 colours asked are capped at 16 by the bound of 15 passed with the 16-entry map.
    EXPECT_EQ(big.ColorCount(), 16);
}

// Worked by hand: 12 pixels, 11 colours, N = 4. The reds 0, 8 .. 40 fill cells 0..5; three greens
// sit in cells 12, 14, 16; the three yellowish pixels share cell (25, 25, 5). Three splits give
// the reds 0..3 and 4..5, the greens and the yellows. Box means of 1.5 and 4.5 cells round to
// even: 2 and 4, so reds 16 and 32 rather than 16 and 40.
TEST(PxQuantizer, BoxSplittingWorkedExample)
{
    std::vector<TRgbRecord> pixels;
    for (int i = 0; i < 6; ++i)
        pixels.push_back(TRgbRecord{0, 0, uint8_t(8 * i)});
    for (int i = 0; i < 3; ++i)
        pixels.push_back(TRgbRecord{0, uint8_t(100 + 16 * i), 0});
    pixels.push_back(TRgbRecord{40, 200, 200});
    pixels.push_back(TRgbRecord{40, 200, 200});
    pixels.push_back(TRgbRecord{40, 200, 201});
    TPxBitmap img;
    FillWith(img, 4, 3, pixels);
    std::vector<TRgbRecord> map(256, kSentinel);
    TPxQuantizer q(&img, map.data(), 255, 4);
    ASSERT_EQ(q.Method(), 1);
    // The greens 100, 116 and 132 lie in cells 12, 14 and 16. Their box mean, cell 14, gives green
    // 112.
    const std::vector<TRgbRecord> expected = {{0, 0, 16}, {40, 200, 200}, {0, 112, 0}, {0, 0, 32}};
    EXPECT_EQ(std::vector<TRgbRecord>(map.begin(), map.begin() + 5),
              (std::vector<TRgbRecord>{expected[0], expected[1], expected[2], expected[3], kSentinel}));
    // 24 is in cell 3, inside the first red box 0..3. 40 is in cell 5, inside the box 4..5 at
    // index 3.
    EXPECT_EQ(q.ColorIndex(TRgbRecord{0, 0, 24}), 0);
    EXPECT_EQ(q.ColorIndex(TRgbRecord{0, 0, 40}), 3);
    EXPECT_EQ(q.ColorIndex(TRgbRecord{0, 132, 0}), 2);
    // 201 shares cell 25 with the two 200s, so it maps to their entry.
    EXPECT_EQ(q.ColorIndex(TRgbRecord{40, 200, 201}), 1);
}
