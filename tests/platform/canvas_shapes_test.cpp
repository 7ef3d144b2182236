/*
 * Tests for the canvas drawing layer: shapes, pens, brushes, hatches and patterns, clipping,
 * origins, copying and stretching, fonts, and the regions, run sinks and masks behind them. Most
 * tests draw on a white bitmap through its canvas and then read it back, either pixel by pixel
 * with GetPixel or as rows of characters through Grid and kLegend. Expected rows are either
 * written out by hand or taken from a TRegion built from the same shape. The CanvasTest fixture
 * shares one bitmap and a canvas bound to it. Its tests assign new bitmaps to that member and rely
 * on the canvas keeping the pen and brush colours set in SetUp.
 */
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_grid.h"
#include "platform/canvas_raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>

namespace {

// '.' untouched white, 'P' pen (black), 'b' brush (red), 'g' green.
const std::map<int32_t, char> kLegend = {{0xFFFFFF, '.'}, {0x000000, 'P'}, {clRed, 'b'}, {clLime, 'g'}};

// bmp is declared before c on purpose: members are initialised in declaration order, so the bitmap
// exists before c takes a reference to its canvas.
struct CanvasTest : ::testing::Test
{
    TBitmap bmp = WhiteBitmap(12, 10);
    // c is bound once. When a test assigns a new bitmap to bmp, the canvas stays with bmp and
    // draws on the new pixels, keeping its pen and brush settings.
    TCanvas &c = bmp.Canvas();
    void SetUp() override
    {
        c.Pen().SetColor(clBlack);
        c.Brush().SetColor(clRed);
    }
    // Any colour missing from kLegend shows as '?', so a stray colour never passes as white.
    std::vector<std::string> Rows() const { return Grid(bmp, kLegend); }
};

// Right and bottom are exclusive. The outline takes columns 1..5 and rows 1..3, which leaves only
// columns 2..4 of row 2 for the brush.
TEST_F(CanvasTest, RectangleKeepsOnePixelPenInsideExclusiveBox)
{
    bmp = WhiteBitmap(7, 5);
    c.Rectangle(1, 1, 6, 4);
    EXPECT_EQ(Rows(), (std::vector<std::string>{".......", //
                                                ".PPPPP.", //
                                                ".PbbbP.", //
                                                ".PPPPP.", //
                                                "......."}));
}

TEST_F(CanvasTest, WidePenIsCentredOnTheOutlinePixels)
{
    bmp = WhiteBitmap(12, 12);
    c.Pen().SetWidth(3);
    c.Rectangle(2, 2, 10, 10); // outline pixels at 2 and 9; a 3-pixel pen covers 1..3 and 8..10
    // Row 6 runs across the box: pen on columns 1..3, brush on 4..7, pen on 8..10, with columns 0
    // and 11 still white.
    EXPECT_EQ(Rows()[6], ".PPPbbbbPPP.");
    EXPECT_EQ(Rows()[0], "............");
    // Row 1 is the top outline at row 2 widened up by one pixel, so it is pen from column 1
    // through column 10.
    EXPECT_EQ(Rows()[1].substr(1, 10), "PPPPPPPPPP");
}

TEST_F(CanvasTest, ClearPenFillsExactlyTheBoxAndClearBrushLeavesTheInside)
{
    bmp = WhiteBitmap(6, 4);
    c.Pen().SetStyle(TPenStyle::psClear);
    // With no pen, the brush fills exactly columns 1..4 of rows 1..2.
    c.Rectangle(1, 1, 5, 3);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"......", ".bbbb.", ".bbbb.", "......"}));

    bmp = WhiteBitmap(6, 4);
    c.Pen().SetStyle(TPenStyle::psSolid);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    // A clear brush leaves the inside white, and the pen lies on the outermost pixels of the 6 x 4
    // box.
    c.Rectangle(0, 0, 6, 4);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"PPPPPP", "P....P", "P....P", "PPPPPP"}));
}

TEST_F(CanvasTest, LineToLeavesOutItsEndPointAndDashesRepeat)
{
    bmp = WhiteBitmap(30, 3);
    c.MoveTo(0, 0);
    // The line from (0,0) to (4,2) sets (0,0), (1,1), (2,1) and (3,2) but not its end point, yet
    // the pen position still moves to (4,2).
    c.LineTo(4, 2);
    EXPECT_EQ(Rows()[0].substr(0, 5), "P....");
    EXPECT_EQ(Rows()[1].substr(0, 5), ".PP..");
    EXPECT_EQ(Rows()[2].substr(0, 5), "...P.");
    EXPECT_EQ(c.PenPos(), (TPoint{4, 2}));

    bmp = WhiteBitmap(30, 3);
    c.Pen().SetStyle(TPenStyle::psDot);
    // The dotted pen repeats three pixels on and three off from the start of the line.
    c.Polyline({{0, 2}, {30, 2}});
    EXPECT_EQ(Rows()[2].substr(0, 12), "PPP...PPP...");
}

TEST_F(CanvasTest, HatchLinesStayAnchoredToTheDeviceOriginAndLeaveGaps)
{
    bmp = WhiteBitmap(20, 3);
    c.Brush().SetStyle(TBrushStyle::bsVertical);
    c.SetOrigin(3, 0);
    c.FillRect(Rect(0, 0, 17, 3)); // device columns 3..19
    // The vertical hatch lands on device columns 8 and 16, both multiples of 8. Counting from the
    // fill's left edge at device column 3 would move them.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(Rows()[y], "........b.......b...") << y;

    bmp = WhiteBitmap(9, 9);
    c.SetOrigin(0, 0);
    c.Brush().SetStyle(TBrushStyle::bsFDiagonal);
    // The forward diagonal hatch passes through every pixel of the main diagonal, while (1,0) next
    // to it stays white.
    c.FillRect(Rect(0, 0, 9, 9));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(bmp.GetPixel(i, i), clRed) << i;
    EXPECT_EQ(bmp.GetPixel(1, 0), 0xFFFFFF);
}

TEST_F(CanvasTest, PatternBrushCombinesSetBitsAndLeavesClearBits)
{
    bmp = WhiteBitmap(4, 2);
    for (int x = 0; x < 4; ++x)
        bmp.SetPixel(x, 0, 0x3366CC);
    // Going by the checks below, pixel x takes bit x of its row's byte counted from the high bit.
    // 0xAA sets x = 0 in even rows and 0x55 sets x = 1 in odd rows.
    const uint8_t checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    c.Brush().SetColor(0x0F0F0F);
    // With ropAnd, a set bit ANDs the brush colour into the pixel already there.
    c.Brush().SetPattern(checker, TRasterOp::ropAnd);
    c.FillRect(Rect(0, 0, 4, 2));
    EXPECT_EQ(bmp.GetPixel(0, 0), 0x3366CC & 0x0F0F0F); // bit set
    EXPECT_EQ(bmp.GetPixel(1, 0), 0x3366CC);            // bit clear: untouched
    // Row 1 starts white. Its clear bit leaves (0,1) white, while (1,1) becomes 0xFFFFFF AND
    // 0x0F0F0F, which is 0x0F0F0F.
    EXPECT_EQ(bmp.GetPixel(0, 1), 0xFFFFFF);
    EXPECT_EQ(bmp.GetPixel(1, 1), 0x0F0F0F);
    c.Brush().SetStyle(TBrushStyle::bsSolid); // a style ends the pattern
    EXPECT_FALSE(c.Brush().HasPattern());
}

// What a region holds must be exactly what the same shape fills, for every shape kind.
TEST(CanvasRegion, RegionEqualsFilledPixelsOfTheSameShape)
{
    // Straight sides plus two Bezier curves make a closed outline with a rounded right end, so the
    // region test also covers curves.
    TPath bullet;
    bullet.MoveTo(4, 18);
    bullet.LineTo(2, 18);
    bullet.LineTo(2, 3);
    bullet.LineTo(12, 3);
    bullet.BezierTo({16, 3}, {19, 7}, {19, 10});
    bullet.BezierTo({19, 14}, {16, 18}, {12, 18});
    bullet.Close();
    // Joined in order, the five points cross each other and enclose the centre twice.
    const std::vector<TPoint> star = {{10, 1}, {15, 19}, {1, 7}, {19, 7}, {5, 19}};
    const struct
    {
        const char *name;
        std::function<void(TCanvas &)> draw;
        TRegion region;
    } cases[] = {
        {"ellipse", [](TCanvas &c) { c.Ellipse(2, 3, 19, 16); }, TRegion::FromEllipse(Rect(2, 3, 19, 16))},
        {"tiny ellipse", [](TCanvas &c) { c.Ellipse(5, 5, 7, 6); }, TRegion::FromEllipse(Rect(5, 5, 7, 6))},
        {"round rect", [](TCanvas &c) { c.RoundRect(1, 2, 20, 17, 9, 6); },
         TRegion::FromRoundRect(Rect(1, 2, 20, 17), 9, 6)},
        {"star alternate", [&](TCanvas &c) { c.Polygon(star, TFillMode::fmAlternate); },
         TRegion::FromPolygon(star, TFillMode::fmAlternate)},
        {"star winding", [&](TCanvas &c) { c.Polygon(star, TFillMode::fmWinding); },
         TRegion::FromPolygon(star, TFillMode::fmWinding)},
        {"bezier path", [&](TCanvas &c) { c.DrawPath(bullet); }, TRegion::FromPath(bullet)},
        {"rect", [](TCanvas &c) { c.Rectangle(3, 4, 9, 6); }, TRegion::FromRect(Rect(3, 4, 9, 6))},
    };
    // Each shape is drawn with and without a pen. A pixel counts as drawn when it reads 0, so the
    // solid-pen case passes only if the outline lands in black and inside the region.
    for (const auto &k : cases) {
        for (TPenStyle pen : {TPenStyle::psSolid, TPenStyle::psClear}) {
            TBitmap bmp = WhiteBitmap(21, 21);
            TCanvas &c = bmp.Canvas();
            c.Pen().SetStyle(pen);
            c.Brush().SetColor(clBlack);
            k.draw(c);
            int mismatches = 0, inside = 0;
            // The scan reaches one pixel past every edge. GetPixel gives -1 there, never 0, so the
            // region must hold nothing outside the bitmap either.
            for (int y = -1; y < 22; ++y)
                for (int x = -1; x < 22; ++x) {
                    const bool drawn = bmp.GetPixel(x, y) == 0;
                    inside += k.region.Contains(x, y);
                    mismatches += drawn != k.region.Contains(x, y);
                }
            EXPECT_EQ(mismatches, 0) << k.name << " pen " << int(pen);
            // This keeps the check from passing on nothing: an empty region with nothing drawn
            // would also count zero mismatches.
            EXPECT_GT(inside, 1) << k.name;
        }
    }
    // The star's centre is enclosed twice: a hole for the alternate rule, filled for winding.
    EXPECT_FALSE(TRegion::FromPolygon(star, TFillMode::fmAlternate).Contains(10, 10));
    EXPECT_TRUE(TRegion::FromPolygon(star, TFillMode::fmWinding).Contains(10, 10));
}

TEST(CanvasRegion, BoundsOffsetAndSetOperations)
{
    TRegion e = TRegion::FromEllipse(Rect(0, 0, 10, 6));
    EXPECT_EQ(e.BoundsRect(), Rect(0, 0, 10, 6));
    EXPECT_TRUE(e.Contains(5, 0));
    // The box corner (0,0) lies outside the ellipse, while the top middle (5,0) lies inside, as
    // the two checks above show.
    EXPECT_FALSE(e.Contains(0, 0));
    // Offset moves every pixel by (10,20), so (5,0) becomes (15,20).
    e.Offset(10, 20);
    EXPECT_TRUE(e.Contains(15, 20));
    EXPECT_FALSE(e.Contains(5, 0));

    const TRegion a = TRegion::FromRect(Rect(0, 0, 4, 4)), b = TRegion::FromRect(Rect(2, 2, 6, 6));
    // The overlap of columns and rows [0,4) and [2,6) is [2,4) on both axes.
    EXPECT_EQ(a.Intersected(b).BoundsRect(), Rect(2, 2, 4, 4));
    const TRegion u = a.United(b);
    EXPECT_EQ(u.BoundsRect(), Rect(0, 0, 6, 6));
    EXPECT_TRUE(u.Contains(5, 5));
    // (5,0) lies within the union's bounding box but in neither rectangle.
    EXPECT_FALSE(u.Contains(5, 0));
    EXPECT_TRUE(a.Intersected(TRegion::FromRect(Rect(10, 10, 12, 12))).IsEmpty());
    // A zero width gives an empty region whatever the height.
    EXPECT_TRUE(TRegion::FromRect(Rect(5, 5, 5, 9)).IsEmpty());
    // Back to front, as GDI takes a rectangle region: the pixels of the forward form.
    const TRegion backwards = TRegion::FromRect(Rect(5, 35, 3, 5));
    EXPECT_EQ(backwards.BoundsRect(), Rect(3, 5, 5, 35));
    EXPECT_TRUE(backwards.Contains(3, 5));
    // After the rectangle is put in order, its right edge at 5 is still exclusive.
    EXPECT_FALSE(backwards.Contains(5, 5));
    EXPECT_TRUE(TRegion::FromPolygon({}, TFillMode::fmAlternate).IsEmpty());
    // Without a limit, a box about four billion pixels across is refused with length_error. The
    // same box with a limit builds in the check further down.
    EXPECT_THROW(TRegion::FromEllipse(Rect(-2000000000, -2000000000, 2000000000, 2000000000)),
                 std::length_error);
}

TEST(CanvasRegion, ALimitBuildsOnlyItsPartOfTheArea)
{
    // Within the limit, a limited region holds exactly what the whole one does, and nothing
    // outside it; a shape far beyond any bitmap costs only its limited part.
    const TRect limit = Rect(-3, 2, 40, 17);
    const struct
    {
        const char *name;
        TRegion whole, limited;
    } cases[] = {
        {"ellipse", TRegion::FromEllipse(Rect(-20, 0, 60, 30)),
         TRegion::FromEllipse(Rect(-20, 0, 60, 30), limit)},
        {"round rect", TRegion::FromRoundRect(Rect(0, 0, 50, 20), 30, 12),
         TRegion::FromRoundRect(Rect(0, 0, 50, 20), 30, 12, limit)},
        {"polygon", TRegion::FromPolygon({{0, 0}, {50, 5}, {10, 30}}, TFillMode::fmWinding),
         TRegion::FromPolygon({{0, 0}, {50, 5}, {10, 30}}, TFillMode::fmWinding, limit)},
        {"rect", TRegion::FromRect(Rect(-10, 4, 20, 100)), TRegion::FromRect(Rect(-10, 4, 20, 100), limit)},
    };
    // The scan covers more than the limit on every side, so pixels outside it are checked as well.
    for (const auto &k : cases)
        for (int y = -5; y < 35; ++y)
            for (int x = -25; x < 65; ++x) {
                const bool inLimit = x >= limit.Left && x < limit.Right && y >= limit.Top && y < limit.Bottom;
                ASSERT_EQ(k.limited.Contains(x, y), inLimit && k.whole.Contains(x, y))
                    << k.name << " " << x << "," << y;
            }

    const TRegion huge = TRegion::FromEllipse(Rect(-2000000000, -2000000000, 2000000000, 2000000000), limit);
    // The ellipse covers the whole limit, so the bounds come out exactly the limit.
    EXPECT_EQ(huge.BoundsRect(), limit);
    // Runs, not a mask: an area of 10^14 pixels is as exact as a small one.
    const TRegion vast = TRegion::FromRect(Rect(0, 0, 1 << 29, 100000));
    // The last pixel held is (2^29 - 1, 99999), since right and bottom are exclusive.
    EXPECT_TRUE(vast.Contains((1 << 29) - 1, 99999));
    EXPECT_FALSE(vast.Contains(1 << 29, 0));
    EXPECT_FALSE(vast.Contains(0, 100000));
}

TEST_F(CanvasTest, ClipRestrictsEveryWriteAndPixelReads)
{
    bmp = WhiteBitmap(12, 10);
    c.SetOrigin(2, 1);
    const TRegion ellipse = TRegion::FromEllipse(Rect(0, 0, 8, 6)); // logical: device (2,1)-(10,7)
    c.SetClipRegion(&ellipse);
    c.SetOrigin(0, 0); // the clip stays where it was set
    EXPECT_TRUE(c.HasClip());
    c.FillRect(Rect(0, 0, 12, 10));
    c.Rectangle(0, 0, 12, 10);
    // (0,0) is outside the clip, which covers device pixels (2,1) through (9,6), so this write is
    // dropped.
    c.SetPixel(0, 0, clLime);
    TRegion device = ellipse;
    device.Offset(2, 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            // A pixel changes if and only if it lies in the clip moved to device coordinates.
            EXPECT_EQ(bmp.GetPixel(x, y) != 0xFFFFFF, device.Contains(x, y)) << x << "," << y;
            // Pixel reads -1 wherever the clip excludes a pixel, just as it does off the bitmap.
            EXPECT_EQ(c.Pixel(x, y) == -1, !device.Contains(x, y));
        }
    c.SetClipRegion(nullptr);
    EXPECT_FALSE(c.HasClip());
    // With the clip gone, the same write lands.
    c.SetPixel(0, 0, clLime);
    EXPECT_EQ(bmp.GetPixel(0, 0), clLime);
}

TEST_F(CanvasTest, OriginOffsetsShapesAndPixels)
{
    bmp = WhiteBitmap(6, 5);
    c.SetOrigin(2, 1);
    c.Rectangle(0, 0, 3, 3);
    // Coordinates are logical, so (-2,-1) plus the origin (2,1) is device pixel (0,0).
    c.SetPixel(-2, -1, clLime);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"g.....", "..PPP.", "..PbP.", "..PPP.", "......"}));
    // Logical (1,1) is device (3,2), the one brush pixel inside the outline.
    EXPECT_EQ(c.Pixel(1, 1), clRed);
    // Logical (-3,0) is device (-1,1), which is off the bitmap.
    EXPECT_EQ(c.Pixel(-3, 0), -1);
}

TEST_F(CanvasTest, CopyRectMirrorsOnNegativeExtentAndSkipsEmptyOnes)
{
    TBitmap src(3, 1);
    src.SetPixel(0, 0, clRed);
    src.SetPixel(1, 0, clLime);
    src.SetPixel(2, 0, clBlack);
    bmp = WhiteBitmap(5, 2);
    // The three source pixels are copied one to one onto columns 1..3 of row 0.
    c.CopyRect(Rect(1, 0, 4, 1), src.Canvas(), Rect(0, 0, 3, 1));
    c.CopyRect(Rect(4, 1, 1, 2), src.Canvas(), Rect(0, 0, 3, 1)); // backwards: mirrored
    // Row 1 is the mirrored copy: black, lime, red on columns 1..3.
    EXPECT_EQ(Rows(), (std::vector<std::string>{".bgP.", ".Pgb."}));

    const auto before = Rows();
    c.CopyRect(Rect(1, 0, 1, 2), src.Canvas(), Rect(0, 0, 3, 1));
    c.CopyRect(Rect(0, 0, 5, 2), src.Canvas(), Rect(0, 0, 3, 0));
    // A zero-width destination, a zero-height source and an empty stretch target all leave the
    // bitmap unchanged.
    c.StretchDraw(Rect(0, 0, 0, 0), src);
    EXPECT_EQ(Rows(), before);

    // Stretching doubles each pixel; a copy onto itself reads the pixels before it writes.
    bmp = WhiteBitmap(6, 1);
    c.StretchDraw(Rect(0, 0, 6, 1), src);
    EXPECT_EQ(Rows()[0], "bbggPP");
    // The destination runs from 6 back to 0, so the copy is mirrored. Source and destination are
    // the same canvas.
    c.CopyRect(Rect(6, 0, 0, 1), c, Rect(0, 0, 6, 1));
    EXPECT_EQ(Rows()[0], "PPggbb");
}

TEST_F(CanvasTest, BrushCopyPaintsTheKeyColourWithTheBrush)
{
    TBitmap src(3, 1);
    src.SetPixel(0, 0, clRed);
    src.SetPixel(1, 0, clLime);
    src.SetPixel(2, 0, clBlack);
    bmp = WhiteBitmap(5, 3);
    c.Brush().SetColor(clBlue);
    // Only the lime key pixel takes the blue brush; red and black are copied as they are.
    c.BrushCopy(Rect(1, 0, 4, 1), src, Rect(0, 0, 3, 1), clLime);
    c.BrushCopy(Rect(4, 1, 1, 2), src, Rect(0, 0, 3, 1), clLime); // backwards: mirrored
    c.Brush().SetStyle(TBrushStyle::bsClear);
    // Three source pixels stretch to six, of which columns 0..4 fit on the bitmap. With a clear
    // brush the red key pixels leave columns 0 and 1 white.
    c.BrushCopy(Rect(0, 2, 6, 3), src, Rect(0, 0, 3, 1), clRed); // stretched; red pixels left alone
    // '?' is the blue brush.
    EXPECT_EQ(Rows(), (std::vector<std::string>{".b?P.", ".P?b.", "..ggP"}));
}

TEST_F(CanvasTest, WritesOutsideTheBitmapAreDropped)
{
    bmp = WhiteBitmap(4, 3);
    c.SetPixel(-1, 0, clBlack);
    c.SetPixel(4, 0, clBlack);
    // These coordinates lie far outside the bitmap, and the writes at the INT_MAX origin below
    // reach device positions past the int range. Nothing may land on the bitmap.
    c.SetPixel(INT_MAX, INT_MIN, clBlack);
    c.SetOrigin(INT_MAX, INT_MAX);
    c.SetPixel(INT_MAX, 5, clBlack);
    c.FillRect(Rect(0, 0, INT_MAX, INT_MAX));
    c.SetOrigin(0, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"....", "....", "...."}));
    EXPECT_EQ(c.Pixel(-1, 0), -1);
    EXPECT_EQ(c.Pixel(0, 3), -1);

    // Shapes far larger than the bitmap draw only what falls on it, and quickly.
    c.Pen().SetWidth(5);
    // Nothing is checked after this line. The test asks only that these calls with extreme
    // coordinates return.
    c.Ellipse(-1000000000, -1000000000, 1000000000, 1000000000);
    c.Pen().SetWidth(1);
    c.Rectangle(-1, -1, 1 << 30, 1 << 30);
    c.MoveTo(INT_MIN, INT_MIN);
    c.LineTo(INT_MAX, INT_MAX);
    c.Polygon({{INT_MIN, 0}, {INT_MAX, 1}, {0, INT_MAX}});
    c.CopyRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), c, Rect(0, 0, 4, 3));
    SUCCEED();
}

TEST_F(CanvasTest, APenWiderThanTheBitmapCoversItAll)
{
    // From a width whose disc around the line reaches every corner on, whatever the width.
    for (int width : {30, 1000, INT_MAX}) {
        bmp = WhiteBitmap(10, 10);
        // Widths up to INT_MAX must still cover the bitmap rather than draw nothing.
        c.Pen().SetWidth(width);
        c.Pen().SetColor(clBlack);
        c.MoveTo(0, 0);
        c.LineTo(0, 1);
        c.Ellipse(-1000000000, 5, 1000000000, 1000000000);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(bmp.GetPixel(x, y), clBlack) << width << " at " << x << "," << y;
    }
}

TEST_F(CanvasTest, FillRectUsesBrushOnlyAndFrameRectDrawsOnePixelInBrushColour)
{
    bmp = WhiteBitmap(5, 4);
    c.Pen().SetColor(clLime);
    // FrameRect uses the brush colour (red), not the lime pen, for a one-pixel border.
    c.FrameRect(Rect(0, 0, 5, 4));
    c.Brush().SetColor(clBlack);
    // FillRect uses only the brush: column 2 of rows 1..2 turns black, with no pen outline.
    c.FillRect(Rect(2, 1, 3, 3));
    c.FillRect(Rect(3, 1, 2, 3)); // backwards: nothing
    EXPECT_EQ(Rows(), (std::vector<std::string>{"bbbbb", "b.P.b", "b.P.b", "bbbbb"}));
}

TEST_F(CanvasTest, LessThanTwentyFourBitBitmapsAreDrawnToo)
{
    // Eight pixels at one bit each fill exactly one byte of the row.
    TBitmap mono(8, 1, TPixelFormat::pf1bit);
    TCanvas &m = mono.Canvas();
    m.Brush().SetColor(clWhite);
    m.Pen().SetStyle(TPenStyle::psClear);
    // Pixels 2, 3 and 4 are set. With the leftmost pixel in the high bit that is 00111000, or
    // 0x38.
    m.Rectangle(2, 0, 5, 1);
    EXPECT_EQ(mono.ScanLine(0)[0], 0x38);
}

TEST(CanvasFont, SizeAndHeightFollowNinetySixDotsPerInch)
{
    TFont f;
    EXPECT_EQ(f.Size(), 8);
    // The height is minus the point size times 96/72, rounded: 8 points gives 10.67, so -11. 10
    // points gives 13.33, so -13.
    EXPECT_EQ(f.Height(), -11);
    const struct
    {
        int points, height;
    } cases[] = {{12, -16}, {10, -13}, {9, -12}, {36, -48}, {0, 0}};
    for (auto k : cases) {
        f.SetSize(k.points);
        EXPECT_EQ(f.Height(), k.height) << k.points;
        EXPECT_EQ(f.Size(), k.points);
    }
}

} // namespace

// A shape drawn at an origin covers the pixels of its region moved by that origin, even where
// the outline passes exactly through pixel centres and the tie could break either way.
TEST(CanvasRegion, FilledPixelsMatchTheRegionAtAnyOrigin)
{
    // round picks RoundRect over Ellipse. ew and eh are the corner size and are used only for
    // round rectangles.
    struct TCase
    {
        bool round;
        TRect box;
        int ew, eh;
        TPoint origin;
    };
    // One fixed case comes first, then 150 drawn from a fixed seed so that a failure repeats.
    std::vector<TCase> cases = {{false, Rect(17, -15, 58, 20), 0, 0, {-19, 11}}};
    std::mt19937 rng(20240517);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 150; ++i) {
        const int x = pick(-30, 40), y = pick(-30, 40);
        // Odd cases are round rectangles and even ones ellipses. Every box is at least one pixel
        // in each direction.
        cases.push_back({i % 2 == 1,
                         Rect(x, y, x + pick(1, 60), y + pick(1, 60)),
                         pick(0, 40),
                         pick(0, 40),
                         {pick(-40, 40), pick(-40, 40)}});
    }
    for (const TCase &k : cases) {
        TBitmap bmp = WhiteBitmap(48, 48);
        TCanvas &c = bmp.Canvas();
        c.Pen().SetStyle(TPenStyle::psClear);
        c.Brush().SetColor(clBlack);
        c.SetOrigin(k.origin.X, k.origin.Y);
        TRegion area;
        if (k.round) {
            c.RoundRect(k.box.Left, k.box.Top, k.box.Right, k.box.Bottom, k.ew, k.eh);
            area = TRegion::FromRoundRect(k.box, k.ew, k.eh);
        } else {
            c.Ellipse(k.box.Left, k.box.Top, k.box.Right, k.box.Bottom);
            area = TRegion::FromEllipse(k.box);
        }
        // The region is built in logical coordinates, so it is moved by the origin to compare
        // device pixels.
        area.Offset(k.origin.X, k.origin.Y);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                ASSERT_EQ(bmp.GetPixel(x, y) == 0, area.Contains(x, y))
                    << (k.round ? "round rect " : "ellipse ") << k.box.Left << "," << k.box.Top << ","
                    << k.box.Right << "," << k.box.Bottom << " at " << k.origin.X << "," << k.origin.Y
                    << ": pixel " << x << "," << y;
    }
}

// Straight Bezier edges must lie on their line: an even pen puts its edges on pixel centres,
// where the slightest drift decides whole rows or columns.
TEST_F(CanvasTest, StraightBezierEdgesStrokeLikeLinesWithEvenPens)
{
    // at shifts the whole path to larger coordinates, and the origin -at brings it back onto the
    // bitmap, so drift that grows with coordinate size would show.
    for (int width : {2, 4})
        for (int at : {3, 37, 101, 650}) {
            auto draw = [&](bool curves) {
                TBitmap b = WhiteBitmap(60, 60);
                TCanvas &k = b.Canvas();
                k.Pen().SetWidth(width);
                k.Brush().SetStyle(TBrushStyle::bsClear);
                k.SetOrigin(-at, -at);
                const int l = at + 8, t = at + 5, r = at + 50, bt = at + 43;
                TPath p;
                p.MoveTo(l, t);
                if (curves) {
                    // Every control point lies on its edge, so each curve is a straight segment.
                    // The last curve returns to the start, while the line version leaves that edge
                    // to Close.
                    p.BezierTo({l + 13, t}, {l + 29, t}, {r, t});
                    p.BezierTo({r, t + 7}, {r, t + 30}, {r, bt});
                    p.BezierTo({r - 20, bt}, {r - 21, bt}, {l, bt});
                    p.BezierTo({l, bt - 3}, {l, t + 11}, {l, t});
                } else {
                    p.LineTo(r, t);
                    p.LineTo(r, bt);
                    p.LineTo(l, bt);
                }
                p.Close();
                k.DrawPath(p);
                return Grid(b, kLegend);
            };
            EXPECT_EQ(draw(true), draw(false)) << "width " << width << " at " << at;
        }
}

// A flat outline's area is collected a row at a time, however long the outline: a region ten
// million pixels wide and three rows high must not pass through a run per pixel.
TEST(CanvasRegion, FlatOutlinesCollectRunsPerRowNotPerPixel)
{
    TRunSink sink(Rect(0, 0, 10000000, 3));
    TFigure flat;
    flat.Closed = false;
    // The open line descends one row over ten million columns inside a sink three rows high.
    flat.Points << QPointF(0.5, 0.5) << QPointF(10000000.5, 1.5);
    RasterThinStroke({flat}, {}, sink);
    // A run per pixel would give millions of runs here; at most four are allowed.
    EXPECT_LE(sink.Runs.size(), 4u);
    // Pixels handed over one at a time along a row grow a single run.
    TRunSink pixels(Rect(0, 0, 1000, 2));
    for (int x = 0; x < 1000; ++x)
        pixels.Set(x, 1);
    // Setting a pixel that is already held must not add a run.
    pixels.Set(500, 1);
    ASSERT_EQ(pixels.Runs.size(), 1u);
    EXPECT_EQ(pixels.Runs[0].Left, 0);
    EXPECT_EQ(pixels.Runs[0].Right, 1000);

    const TRegion wide = TRegion::FromPolygon({{0, 0}, {10000000, 1}, {0, 2}}, TFillMode::fmAlternate);
    // The bounds reach one past the tip at x = 10000000 and one past row 2.
    EXPECT_EQ(wide.BoundsRect(), Rect(0, 0, 10000001, 3));
    EXPECT_TRUE(wide.Contains(9999999, 1));
    // Near the tip, only the middle row is still inside the thin triangle.
    EXPECT_FALSE(wide.Contains(9999999, 0));
}

// A mask holds exactly the pixels set in it, in whatever order the spans arrive: a span left of
// what a row holds, one right of it with a gap, overlapping ones, single pixels, and spans that
// reach out of the bounds.
TEST(CanvasMask, HoldsExactlyWhatWasSetInAnyOrder)
{
    const TRect bounds = Rect(-5, 2, 45, 12);
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        TMask mask(bounds);
        std::set<std::pair<int, int>> expected;
        // From one to six spans per round. y runs 1..12 and x1 runs -8..47, so some spans fall
        // partly or wholly outside bounds.
        const int spans = 1 + int(random() % 6);
        for (int k = 0; k < spans; ++k) {
            const int y = 1 + int(random() % 12), x1 = -8 + int(random() % 56);
            const bool pixel = random() % 4 == 0;
            // A remainder of 0 gives x2 == x1, an empty span that adds nothing to expected.
            const int x2 = pixel ? x1 + 1 : x1 + int(random() % 12);
            if (pixel)
                mask.Set(x1, y);
            else
                mask.SetSpan(y, x1, x2);
            // Expected keeps only the pixels inside bounds, whose right and bottom are exclusive.
            for (int x = x1; x < x2; ++x)
                if (x >= bounds.Left && x < bounds.Right && y >= bounds.Top && y < bounds.Bottom)
                    expected.insert({x, y});
        }
        // The check reaches one pixel past each side of bounds, where Test must be false.
        for (int y = bounds.Top - 1; y <= bounds.Bottom; ++y)
            for (int x = bounds.Left - 1; x <= bounds.Right; ++x)
                ASSERT_EQ(mask.Test(x, y), expected.count({x, y}) == 1) << "round " << round << " at " << x << "," << y;
    }
}
