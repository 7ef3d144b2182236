// The short ways the drawing layer takes must land on the pixels of the long ways: FillEllipses
// and FillPolygons (each pixel painted once, from a map of which shape covers it last) against
// Ellipse and Polygon calls in turn, the fill's edge order by counting rows against its order by
// sorting, and 24-bit rows written whole against pixel calls.

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <vector>

namespace {

std::vector<TColor> LayerColors(size_t count)
{
    std::vector<TColor> colors;
    for (size_t i = 0; i < count; ++i)
        colors.push_back(RGB(uint8_t(25 * i), uint8_t(255 - 20 * i), uint8_t(7 * i)));
    return colors;
}

// On canvases with and without an origin and a clip, 24 and 8 bits, with solid, hatch and clear
// brushes: shape i drawn by drawOne in colours[i] with a clear pen, in turn, against drawAll.
void ExpectLikeCallsInTurn(const std::vector<TColor> &colors, const std::function<void(TCanvas &, size_t)> &drawOne,
                           const std::function<void(TCanvas &)> &drawAll)
{
    const TRegion clips[] = {TRegion(), TRegion::FromEllipse(Rect(3, 2, 40, 33)),
                             TRegion::FromPolygon({{0, 0}, {44, 5}, {10, 30}}, TFillMode::fmAlternate)};
    for (const TBrushStyle brush : {TBrushStyle::bsSolid, TBrushStyle::bsDiagCross, TBrushStyle::bsClear})
        for (const TPoint origin : {TPoint{0, 0}, TPoint{-7, 4}})
            for (size_t clip = 0; clip < std::size(clips); ++clip)
                for (const TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf8bit}) {
                    SCOPED_TRACE(testing::Message() << int(brush) << " origin " << origin.X << " clip "
                                                    << clip << " format " << int(format));
                    TBitmap expected = WhiteBitmap(48, 38), painted = WhiteBitmap(48, 38);
                    expected.SetPixelFormat(format);
                    painted.SetPixelFormat(format);
                    for (TBitmap *b : {&expected, &painted}) {
                        TCanvas &c = b->Canvas();
                        c.SetOrigin(origin.X, origin.Y);
                        c.SetClipRegion(clip ? &clips[clip] : nullptr);
                        c.Brush().SetStyle(brush);
                        c.Pen().SetStyle(TPenStyle::psClear);
                    }
                    for (size_t i = 0; i < colors.size(); ++i) {
                        expected.Canvas().Brush().SetColor(colors[i]);
                        drawOne(expected.Canvas(), i);
                    }
                    drawAll(painted.Canvas());
                    for (int y = 0; y < 38; ++y)
                        for (int x = 0; x < 48; ++x)
                            ASSERT_EQ(painted.GetPixel(x, y), expected.GetPixel(x, y)) << x << ", " << y;
                    EXPECT_EQ(painted.Canvas().Brush().Color(), colors.back());
                    EXPECT_EQ(painted.Canvas().Pen().Style(), TPenStyle::psClear);
                }
}

} // namespace

TEST(FillEllipses, PaintsWhatEllipseCallsInTurnPaint)
{
    // Boxes that nest, cross, run back to front, collapse to a line or reach far past the bitmap.
    const std::vector<TRect> boxes = {Rect(-40, -30, 90, 70), Rect(5, 5, 45, 35),   Rect(30, 2, 2, 30),
                                      Rect(10, 10, 10, 40),   Rect(12, 8, 50, 9),   Rect(-5000, 20, 5000, 25),
                                      Rect(20, 15, 23, 19),   Rect(21, 16, 22, 17), Rect(0, 0, 48, 38)};
    const std::vector<TColor> colors = LayerColors(boxes.size());
    ExpectLikeCallsInTurn(
        colors, [&](TCanvas &c, size_t i) { c.Ellipse(boxes[i].Left, boxes[i].Top, boxes[i].Right, boxes[i].Bottom); },
        [&](TCanvas &c) { c.FillEllipses(boxes, colors); });
}

TEST(FillPolygons, PaintsWhatPolygonCallsInTurnPaint)
{
    // Quadrilaterals that shrink into each other (as a gradient's do), triangles from one centre,
    // a self-crossing star with its hole, a line, a point, one reaching far past the bitmap.
    std::vector<std::vector<TPoint>> polygons;
    for (int i = 0; i < 6; ++i)
        polygons.push_back({{4 * i, 3 * i}, {0, 38}, {48 - 4 * i, 38 - 3 * i}, {48, 0}});
    polygons.push_back({{24, 19}, {0, 5}, {0, 12}});
    polygons.push_back({{24, 19}, {48, 30}, {48, 20}});
    polygons.push_back({{20, 1}, {30, 37}, {2, 14}, {46, 14}, {10, 37}});
    polygons.push_back({{3, 30}, {40, 2}});
    polygons.push_back({{17, 17}});
    polygons.push_back({{-4000, 25}, {4000, 28}, {0, 33}});
    const std::vector<TColor> colors = LayerColors(polygons.size());
    ExpectLikeCallsInTurn(
        colors, [&](TCanvas &c, size_t i) { c.Polygon(polygons[i]); },
        [&](TCanvas &c) { c.FillPolygons(polygons, colors); });
}

TEST(FillRows, CountedEdgeOrderFillsAsTheSortedOne)
{
    // An outline 6000 rows tall sorts its edges; the same outline cut to 50 rows counts them
    // per row. Both must give those 50 rows alike, for either fill rule.
    std::mt19937 random(20261212);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 60; ++round) {
        std::vector<TPoint> points(size_t(pick(3, 40)));
        for (TPoint &p : points)
            p = TPoint{pick(-400, 400), pick(-3000, 3000)};
        const TFillMode mode = round % 2 ? TFillMode::fmWinding : TFillMode::fmAlternate;
        const int top = pick(-200, 150);
        const TRect band = Rect(TRegion::Everywhere.Left, top, TRegion::Everywhere.Right, top + 50);
        const TRegion whole = TRegion::FromPolygon(points, mode);
        const TRegion cut = TRegion::FromPolygon(points, mode, band);
        for (int y = band.Top; y < band.Bottom; ++y) {
            const auto a = whole.RowRuns(y), b = cut.RowRuns(y);
            ASSERT_EQ(a.size(), b.size()) << round << " row " << y;
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].Left, b[i].Left);
                EXPECT_EQ(a[i].Right, b[i].Right);
            }
        }
    }
}

TEST(DrawAndFill, TwentyFourBitRowsTakeWhatPixelCallsTake)
{
    // A 24-bit picture drawn at its size onto a 24-bit bitmap is copied a row at a time, and a solid
    // brush writes a 24-bit bitmap's bytes directly; onto a 32-bit bitmap both go pixel by pixel.
    // The pixels must agree, with the picture partly off the bitmap, at origins, through clips.
    TBitmap picture(9, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            picture.SetPixel(x, y, RGB(uint8_t(30 * x), uint8_t(35 * y), uint8_t(x * y + 1)));
    const TRegion clips[] = {TRegion(), TRegion::FromEllipse(Rect(1, 0, 14, 11)),
                             TRegion::FromPolygon({{0, 0}, {16, 3}, {3, 12}}, TFillMode::fmAlternate)};
    for (const TPoint at : {TPoint{2, 1}, TPoint{-4, -3}, TPoint{10, 6}, TPoint{-20, 0}})
        for (const TPoint origin : {TPoint{0, 0}, TPoint{3, -2}})
            for (size_t clip = 0; clip < std::size(clips); ++clip) {
                SCOPED_TRACE(testing::Message()
                             << "at " << at.X << "," << at.Y << " origin " << origin.X << " clip " << clip);
                TBitmap bytes = WhiteBitmap(15, 12), pixels = WhiteBitmap(15, 12);
                pixels.SetPixelFormat(TPixelFormat::pf32bit);
                for (TBitmap *b : {&bytes, &pixels}) {
                    TCanvas &c = b->Canvas();
                    c.SetOrigin(origin.X, origin.Y);
                    c.SetClipRegion(clip ? &clips[clip] : nullptr);
                    c.Brush().SetColor(RGB(200, 100, 50));
                    c.FillRect(Rect(at.Y, at.X, at.Y + 6, at.X + 5));
                    c.Draw(at.X, at.Y, picture);
                }
                for (int y = 0; y < 12; ++y)
                    for (int x = 0; x < 15; ++x)
                        ASSERT_EQ(bytes.GetPixel(x, y), pixels.GetPixel(x, y)) << x << ", " << y;
            }
}
