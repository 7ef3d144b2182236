/*
 * Tests TImage by painting a 3x2 picture onto white bitmaps and reading them back as letter grids
 * through kLegend. One test covers placement at the picture's own size, transparency and clipping.
 * The other checks that picture changes call OnInvalidate and that an empty picture paints without
 * failing.
 */
#include "platform/canvas_grid.h"
#include "platform/image.h"

#include <gtest/gtest.h>

namespace {

// r r b        lower-left pixel: green
// g b g
TBitmap Picture()
{
    TBitmap b(3, 2, TPixelFormat::pf32bit);
    const int32_t pixels[2][3] = {{clRed, clRed, clBlue}, {clLime, clBlue, clLime}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            b.SetPixel(x, y, pixels[y][x]);
    return b;
}

// Gives each colour in the picture, and the white background, the letter that Grid uses for it in
// the expected rows.
const std::map<int32_t, char> kLegend = {{0xFFFFFF, '.'}, {clRed, 'r'}, {clBlue, 'b'}, {clLime, 'g'}};

TEST(Image, PaintsThePictureAtItsOwnSizeAndLeavesOutTheLowerLeftColourWhenTransparent)
{
    TImage image;
    const TBitmap picture = Picture();
    image.SetPicture(&picture);
    // Setting the picture turns it into 24-bit and takes the lower-left pixel, clLime, as its
    // transparent colour.
    EXPECT_EQ(image.Picture().PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(image.TransparentColor(), clLime);
    image.SetBounds(0, 0, 5, 5); // larger than the picture: nothing is stretched

    TBitmap target = WhiteBitmap(6, 4);
    image.PaintTo(target.Canvas(), 1, 1);
    EXPECT_EQ(Grid(target, kLegend), (std::vector<std::string>{"......", ".rrb..", ".gbg..", "......"}));

    target = WhiteBitmap(6, 4);
    image.SetTransparent(true);
    image.PaintTo(target.Canvas(), 1, 1);
    // With transparency on, both green pixels of the bottom row leave the white target showing.
    EXPECT_EQ(Grid(target, kLegend), (std::vector<std::string>{"......", ".rrb..", "..b...", "......"}));

    // Cut at the control's bounds and at the target's edges.
    target = WhiteBitmap(3, 3);
    image.SetBounds(0, 0, 2, 2);
    // The 2x2 bounds keep the first two columns, and x = -1 pushes column 0 off the target, so
    // column 1 ("r" over "b") lands at x = 0, y = 1.
    image.PaintTo(target.Canvas(), -1, 1);
    EXPECT_EQ(Grid(target, kLegend), (std::vector<std::string>{"...", "r..", "b.."}));
}

TEST(Image, PictureChangesAskForARepaint)
{
    TImage image;
    int repaints = 0;
    image.OnInvalidate = [&](TGraphicControl &) { ++repaints; };
    const TBitmap picture = Picture();
    image.SetPicture(&picture);
    EXPECT_EQ(repaints, 1);
    image.Picture().Canvas().SetPixel(0, 0, clBlue);
    // This only checks for at least two calls, so one pixel change may ask for more than one
    // repaint.
    EXPECT_GE(repaints, 2);
    image.SetPicture(nullptr);
    EXPECT_TRUE(image.Picture().Empty());
    EXPECT_EQ(image.TransparentColor(), -1);
    image.SetBounds(0, 0, 4, 4);
    image.Paint(); // an empty picture paints nothing and does not fail
}

} // namespace
