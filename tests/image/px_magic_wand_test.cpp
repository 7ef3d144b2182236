/*
 * Tests the magic wand. FillColorRegion marks the 4-connected pixels around a seed whose colour
 * differs from the seed's by less than the tolerance. GlobalColorRegion marks every such pixel,
 * connected or not. OutlineColorRegion returns the region's border as pairs of pixel-corner
 * points. FromPicture builds images from strings and MaskPicture turns masks back into strings, so
 * each expected result reads as a drawing. TPictorViewSelection is set up through SetImage and its
 * mode, base, tolerance and coordinate fields, then driven by SelectColorRegion, which rebuilds
 * its Mask and reports through OnSelectionChange.
 */
#include "image/px_bitmap.h"
#include "image/px_magic_wand.h"
#include "image/px_mask.h"

#include "image_fixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace fixtures;

namespace {

// '#' pixels are black, '.' white, other letters their own grey levels.
void FromPicture(TPxBitmap &image, const std::vector<std::string> &rows)
{
    // Width is taken from the first row and rows are indexed unchecked, so every row must be at
    // least that long.
    Make24(image, int(rows[0].size()), int(rows.size()), [&](int x, int y) {
        const char c = rows[size_t(y)][size_t(x)];
        // Any character other than '#' or '.' becomes a grey whose level is that character's own
        // byte value.
        const uint8_t v = c == '#' ? 0 : (c == '.' ? 255 : uint8_t(c));
        return TRgbRecord{v, v, v};
    });
}

// One string per mask row, top row first: 'x' for any nonzero mask value, '.' for zero, so 8-bit
// and 1-bit masks print alike.
std::vector<std::string> MaskPicture(TPxMask &mask)
{
    std::vector<std::string> rows;
    for (int y = 0; y < mask.Height(); ++y) {
        std::string row;
        for (int x = 0; x < mask.Width(); ++x)
            row += mask.GetPixel(x, y) ? 'x' : '.';
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// Only pixel (5, 7) differs from the red background, so the region is that one pixel.
TEST(MagicWand, SinglePixelOutlineHasEightVertices)
{
    TPxBitmap image;
    Make24(image, 12, 10, [](int x, int y) {
        return x == 5 && y == 7 ? TRgbRecord{9, 9, 9} : TRgbRecord{200, 0, 0};
    });
    const std::vector<TPoint> outline = OutlineColorRegion(image, 5, 7, 15, false);
    // Points are pixel corners, so pixel (5, 7) spans corners 5..6 by 7..8. Its four edges run
    // top, right, bottom, left, each given as start and end, which repeats every shared corner and
    // makes 8 points.
    const std::vector<TPoint> expected = {{5, 7}, {6, 7}, {6, 7}, {6, 8}, {6, 8}, {5, 8}, {5, 8}, {5, 7}};
    EXPECT_EQ(outline, expected);
    EXPECT_TRUE(OutlineColorRegion(image, 5, 7, 0, false).empty()); // tolerance 0 matches nothing
    // x = 12 equals the width, so the seed lies outside the image.
    EXPECT_TRUE(OutlineColorRegion(image, 12, 7, 15, false).empty());
}

// A one-pixel black ring around a white centre, seeded on the ring's top-left pixel.
TEST(MagicWand, OutlineOfABlockRunsAlongItsOuterEdges)
{
    TPxBitmap image;
    FromPicture(image, {"......", ".###..", ".#.#..", ".###..", "......"});
    const std::vector<TPoint> outline = OutlineColorRegion(image, 1, 1, 15, false);
    ASSERT_FALSE(outline.empty());
    int minX = 99, minY = 99, maxX = 0, maxY = 0;
    for (const TPoint &p : outline) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    // The ring covers pixels 1..3, whose far edges lie on corner 4, so the outline spans 1..4 on
    // both axes.
    EXPECT_EQ(minX, 1);
    EXPECT_EQ(minY, 1);
    EXPECT_EQ(maxX, 4);
    EXPECT_EQ(maxY, 4);
    // Through the view: the hole inside the ring is selected with it.
    TPictorViewSelection view;
    view.SetImage(&image);
    // With the bitmap base, the click coordinates are used as pixel coordinates.
    view.SelectionBase = TPxSelectionBase::pxsbBitmap;
    int changes = 0;
    view.OnSelectionChange = [&] { ++changes; };
    // The mask then includes the white centre (2, 2), so this selection is the area the outline
    // encloses, not just the colour-matched ring.
    view.SelectColorRegion(1, 1, false);
    EXPECT_TRUE(view.HasSelection());
    // A single click raises exactly one change notification.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(MaskPicture(view.Mask()),
              (std::vector<std::string>{"......", ".xxx..", ".xxx..", ".xxx..", "......"}));
    // Growing does not change an outline whose box is already full.
    EXPECT_EQ(OutlineColorRegion(image, 1, 1, 15, true), outline);
}

TEST(MagicWand, DiagonalPixelsAreNotConnected)
{
    TPxBitmap image;
    FromPicture(image, {"#...", ".#..", "....", "...#"});
    TPxMask mask;
    mask.AllocBits(4, 4, 1);
    // Fill stops at (0, 0): (1, 1) touches it only at a corner, and only 4-neighbours are
    // followed.
    FillColorRegion(image, 0, 0, mask, 15, false);
    EXPECT_EQ(MaskPicture(mask), (std::vector<std::string>{"x...", "....", "....", "...."}));
    mask.Clear();
    // The global mode ignores connection and marks all three black pixels.
    GlobalColorRegion(image, 0, 0, mask, 15);
    EXPECT_EQ(MaskPicture(mask), (std::vector<std::string>{"x...", ".x..", "....", "...x"}));
    // Eight points is a single pixel's outline, as in the first test, so the diagonal pixels add
    // no edges.
    EXPECT_EQ(OutlineColorRegion(image, 0, 0, 15, false).size(), 8u);
}

TEST(MagicWand, ToleranceIsStrict)
{
    TPxBitmap image;
    Make24(image, 3, 1, [](int x, int) {
        // Blue rises by 14 per column while the other channels stay at 100.
        return TRgbRecord{100, 100, uint8_t(100 + 14 * x)};
    }); // 100, 114, 128
    TPxMask mask;
    mask.AllocBits(3, 1, 1);
    // Column 1 is 14 from the seed, which is under 15. Column 2 is 28 from the seed and is
    // rejected, although it is only 14 from column 1, so distance is measured from the seed, not
    // from the neighbour.
    FillColorRegion(image, 0, 0, mask, 15, false);
    EXPECT_EQ(MaskPicture(mask)[0], "xx.");
    mask.Clear();
    FillColorRegion(image, 0, 0, mask, 14, false); // 14 apart is not less than 14
    EXPECT_EQ(MaskPicture(mask)[0], "x..");
    mask.Clear();
    FillColorRegion(image, 0, 0, mask, 1, false);
    EXPECT_EQ(MaskPicture(mask)[0], "x..");
    mask.Clear();
    // With tolerance 0 even the seed fails, since its distance 0 is not less than 0.
    FillColorRegion(image, 0, 0, mask, 0, false);
    EXPECT_TRUE(mask.IsEmpty());
}

TEST(MagicWand, FillFindsWindingRegionsAndGrows)
{
    // A spiral forces runs that turn back on themselves.
    TPxBitmap image;
    FromPicture(image, {"#########", "........#", "#######.#", "#.....#.#", "#.###.#.#", "#.#...#.#",
                        "#.#####.#", "#.......#", "#########"});
    TPxMask mask;
    mask.AllocBits(9, 9, 1);
    // The seed (0, 1) is the white pixel at the start of the corridor, which winds inward as one
    // connected path.
    FillColorRegion(image, 0, 1, mask, 15, false);
    int count = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool white = image.GetRgbPixel(x, y).Red == 255;
            EXPECT_EQ(mask.GetPixel(x, y) != 0, white) << x << "," << y;
            count += white;
        }
    // Guards against a picture so small that the per-pixel checks above would prove little.
    EXPECT_GT(count, 20);

    FromPicture(image, {"#...", "....", "...."});
    mask.AllocBits(4, 3, 1);
    // Growing widens the single black pixel by one to the right, below and diagonally to (1, 1).
    // Left and above lie outside the image.
    FillColorRegion(image, 0, 0, mask, 15, true);
    EXPECT_EQ(MaskPicture(mask), (std::vector<std::string>{"xx..", "xx..", "...."}));
}

TEST(MagicWand, ViewModesAddAndAlpha)
{
    TPxBitmap image;
    FromPicture(image, {"##..", "##..", "...#"});
    TPictorViewSelection view;
    view.SetImage(&image);
    // Each client coordinate is divided by 10, so the click at (5, 5) lands on pixel (0, 0),
    // inside the black 2x2 block.
    view.ClientToBitmap = [](TPoint p) { return TPoint{p.X / 10, p.Y / 10}; }; // a view zoomed 10 times
    view.MagicWandMode = TMagicWandMode::mwFill;
    view.SelectColorRegion(5, 5, false);
    EXPECT_EQ(MaskPicture(view.Mask()), (std::vector<std::string>{"xx..", "xx..", "...."}));
    view.SelectionBase = TPxSelectionBase::pxsbBitmap;
    // (3, 2) is taken as a pixel, the lone black one. True adds it to the existing selection
    // instead of replacing it.
    view.SelectColorRegion(3, 2, true);
    EXPECT_EQ(MaskPicture(view.Mask()), (std::vector<std::string>{"xx..", "xx..", "...x"}));
    // This click is not additive, so it replaces the selection, here with an empty one.
    view.SelectColorRegion(4, 0, false); // the width itself passes the bounds test but selects nothing
    EXPECT_TRUE(view.Mask().IsEmpty());
    EXPECT_FALSE(view.HasSelection());

    view.SetSelectionAlpha(0); // nothing selected: the whole image
    // (3, 2), a pixel the earlier selection had covered, now has alpha 0 like every other pixel.
    EXPECT_EQ(image.AlphaChannel()->GetPixel8(3, 2), 0);
    view.MagicWandMode = TMagicWandMode::mwGlobal;
    // The global mode from (0, 0) selects the black 2x2 block and the unconnected black (3, 2).
    view.SelectColorRegion(0, 0, false);
    // Resetting to 255 first means only the selected pixels can end with alpha 7.
    image.AlphaChannel()->Fill(255);
    view.SetSelectionAlpha(7);
    EXPECT_EQ(image.AlphaChannel()->GetPixel8(1, 1), 7);
    EXPECT_EQ(image.AlphaChannel()->GetPixel8(3, 2), 7);
    // (2, 0) is white and unselected, so it keeps its 255.
    EXPECT_EQ(image.AlphaChannel()->GetPixel8(2, 0), 255);
    EXPECT_FALSE(image.AlphaChannel()->FullyOpaque());

    // An outline click that finds nothing keeps the selection.
    view.MagicWandMode = TMagicWandMode::mwOutline;
    // Tolerance 0 matches nothing, as shown in ToleranceIsStrict, so this outline comes back
    // empty.
    view.MagicWandTolerance = 0;
    view.SelectColorRegion(0, 0, false);
    EXPECT_FALSE(view.Mask().IsEmpty());
}

TEST(MagicWand, OtherFormatsAreReadAsColours)
{
    TPxBitmap image;
    // A 1-bit greyscale image. Set bits 3 and 4 form a run that differs from the unset pixels
    // around it.
    image.Allocate(10, 2, TPxPixelFormat::px1g);
    SetBit(image, 3, 0, true);
    SetBit(image, 4, 0, true);
    TPxMask mask;
    mask.AllocBits(10, 2, 1);
    // Only the two set pixels are selected and row 1 stays clear, so 1-bit pixels are compared by
    // colour like any other format.
    FillColorRegion(image, 3, 0, mask, 15, false);
    EXPECT_EQ(MaskPicture(mask)[0], "...xx.....");
    EXPECT_EQ(MaskPicture(mask)[1], "..........");
}

TEST(MagicWand, RandomPicturesAgreeWithAPlainFloodFill)
{
    // Blotchy two-colour pictures; the region must be what a breadth-first 4-neighbour fill
    // finds, and the outline, turned into a mask, must cover it and nothing outside its box.
    std::mt19937 rng(4242);
    for (int i = 0; i < 200; ++i) {
        // Widths and heights run from 1 to 14, which covers one-pixel rows and columns.
        const int w = 1 + int(rng() % 14), h = 1 + int(rng() % 14);
        TPxBitmap image;
        Make24(image, w, h, [&](int, int) {
            // About three pixels in five are black. The grey is 90 from black in every channel,
            // far beyond tolerance 15, so tolerance matching and exact equality agree.
            return rng() % 5 < 3 ? TRgbRecord{0, 0, 0} : TRgbRecord{90, 90, 90};
        });
        const int sx = int(rng() % unsigned(w)), sy = int(rng() % unsigned(h));
        const TRgbRecord seed = Pixel24(image, sx, sy);
        std::vector<uint8_t> expected(size_t(w * h), 0);
        std::vector<std::pair<int, int>> queue{{sx, sy}};
        expected[size_t(sy * w + sx)] = 1;
        // The vector serves as the queue. Index q walks forward while new cells are appended, so
        // nothing is popped.
        for (size_t q = 0; q < queue.size(); ++q) {
            const auto [x, y] = queue[q];
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                // Skips neighbours outside the image, already marked, or of another colour than
                // the seed.
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || expected[size_t(ny * w + nx)] ||
                    !(Pixel24(image, nx, ny) == seed))
                    continue;
                expected[size_t(ny * w + nx)] = 1;
                queue.push_back({nx, ny});
            }
        }
        TPxMask mask;
        mask.AllocBits(w, h, 1);
        FillColorRegion(image, sx, sy, mask, 15, false);
        TPictorViewSelection view;
        view.SetImage(&image);
        view.SelectionBase = TPxSelectionBase::pxsbBitmap;
        // The view uses its default mode, which may include enclosed holes. It is therefore
        // checked only for covering the region and staying within the region's box.
        view.SelectColorRegion(sx, sy, false);
        // The box starts inverted so the first marked pixel sets it. The seed is always marked, so
        // the box is never left empty.
        int minX = w, minY = h, maxX = -1, maxY = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (expected[size_t(y * w + x)]) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = expected[size_t(y * w + x)];
                ASSERT_EQ(mask.GetPixel(x, y) != 0, in) << i << " at " << x << "," << y;
                if (in) {
                    ASSERT_TRUE(view.Mask().GetPixel(x, y)) << i << " at " << x << "," << y;
                }
                if (x < minX || x > maxX || y < minY || y > maxY) {
                    ASSERT_FALSE(view.Mask().GetPixel(x, y)) << i << " at " << x << "," << y;
                }
            }
    }
}
