#pragma once

// The rasterizer behind TCanvas and TRegion. Shapes, clip regions and pixel tests all come out of
// these few functions, which is what keeps a shape's region identical to the pixels it fills.
//
// Geometry works in "centre space": pixel (i, j) covers [i, i+1) x [j, j+1) and its centre is
// (i + 0.5, j + 0.5). An outline drawn through integer points p is laid through the centres p + 0.5,
// so a one-pixel pen lands on exactly those pixels and a wider pen is centred on them.
//
//   fill:        pixels whose centre lies inside the outline (on an edge: left/top in, right/bottom out)
//   thin stroke: a one-pixel line through the pixels of the outline's points
//   area:        fill + thin stroke; this is what a shape covers and what its region holds
//
// With that, Rectangle(0, 0, 4, 3) covers x 0..3 and y 0..2 with its pen inside the box:
//
//     x 0 1 2 3
//     P P P P    y 0      P = pen, b = brush
//     P b b P    y 1
//     P P P P    y 2

#include "platform/canvas.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// One figure of an outline in centre space; closed figures join their last point to their first.
struct TFigure
{
    QPolygonF Points;
    bool Closed = true;
};

// Where the rasterizers put the pixels they cover. They touch nothing outside Bounds() and cost in
// proportion to its size and the number of edges, however far the geometry reaches beyond it.
class TPixelSink
{
public:
    TPixelSink() = default;
    explicit TPixelSink(const TRect &bounds) : FBounds(bounds.IsEmpty() ? TRect{} : bounds) {}
    virtual ~TPixelSink() = default;
    const TRect &Bounds() const { return FBounds; }
    virtual void Set(int x, int y) = 0;
    // Sets the pixels [x1, x2) of row y that lie in the bounds.
    virtual void SetSpan(int y, int64_t x1, int64_t x2) = 0;

protected:
    // Cuts a span of row y to the bounds; false when nothing of it is left.
    bool ClipSpan(int y, int64_t &x1, int64_t &x2) const
    {
        if (y < FBounds.Top || y >= FBounds.Bottom)
            return false;
        x1 = std::max<int64_t>(x1, FBounds.Left);
        x2 = std::min<int64_t>(x2, FBounds.Right);
        return x2 > x1;
    }

    TRect FBounds;
};

// A byte per pixel over a device rectangle; the scratch form of what a drawing call covers.
class TMask final : public TPixelSink
{
public:
    TMask() = default;
    explicit TMask(const TRect &bounds);
    bool Test(int x, int y) const
    {
        if (x < FBounds.Left || y < FBounds.Top || x >= FBounds.Right || y >= FBounds.Bottom)
            return false;
        const auto [left, right] = Extent(y);
        return x >= left && x < right && Row(y)[x - FBounds.Left];
    }
    void Set(int x, int y) override { SetSpan(y, x, int64_t(x) + 1); }
    void SetSpan(int y, int64_t x1, int64_t x2) override;
    // The bytes of row y (within the bounds) from column Bounds().Left on; only those of the
    // columns Extent(y) hold anything.
    const uint8_t *Row(int y) const
    {
        return FBits.get() + size_t(y - FBounds.Top) * size_t(FBounds.Width());
    }
    // The columns [first, second) of row y that may be set; empty when none is.
    std::pair<int, int> Extent(int y) const
    {
        const std::pair<int, int> &e = FExtents[size_t(y - FBounds.Top)];
        return {FBounds.Left + e.first, FBounds.Left + e.second};
    }

private:
    // Each row's bytes are written only from its first set pixel to its last: a shape drawn in a
    // wide box costs what it covers, not the box (a gradient is 256 of them over the same box,
    // several times for each button), and nothing is cleared that is never read.
    std::unique_ptr<uint8_t[]> FBits;
    std::vector<std::pair<int, int>> FExtents; // per row, columns from Bounds().Left
};

// Collects what the rasterizers cover as runs, for a region; memory follows the outline, not the
// area, so its bounds may be far larger than any mask.
class TRunSink final : public TPixelSink
{
public:
    struct TRowRun
    {
        int Y;
        int Left;
        int Right;
    };
    // Throws std::length_error when the bounds span more rows than a region may.
    explicit TRunSink(const TRect &bounds);
    void Set(int x, int y) override { SetSpan(y, x, int64_t(x) + 1); }
    void SetSpan(int y, int64_t x1, int64_t x2) override;
    std::vector<TRowRun> Runs;
};

// Rasterizes in one coordinate space and writes to a sink in another, shifted by whole pixels.
// Drawing at an origin goes through this rather than moving the outline, so that ties at pixel
// centres break the same way wherever a shape is drawn, and the same way as its region.
class TOffsetSink final : public TPixelSink
{
public:
    TOffsetSink(TPixelSink &target, int dx, int dy);
    void Set(int x, int y) override;
    void SetSpan(int y, int64_t x1, int64_t x2) override;

private:
    TPixelSink &FTarget;
    int FDx, FDy;
};

// Dash lengths in pixels of one-pixel pens, alternating on and off; empty for a solid pen.
std::vector<int> DashPattern(TPenStyle style);

// The pixels that the figures may touch, widened by pad on every side (for wide pens).
TRect FiguresBounds(const std::vector<TFigure> &figures, int pad);
TRect IntersectRect(const TRect &a, const TRect &b);
// Logical to device coordinates, the sums held well inside int.
TRect ToDevice(const TRect &r, TPoint origin);

// All of these draw only inside the sink's bounds and cost in proportion to that area (for a run
// sink, its height) and the number of edges, however far the geometry reaches outside it.
void RasterFill(const std::vector<TFigure> &figures, TFillMode mode, TPixelSink &sink);
// Each segment covers its start and not its end; the next segment (or, in a closed figure, the
// first) covers that. A closed figure of one point still marks its pixel.
void RasterThinStroke(const std::vector<TFigure> &figures, const std::vector<int> &dashes, TPixelSink &sink);
// A pen of the given width centred on the outline, with round ends and joins.
void RasterWideStroke(const std::vector<TFigure> &figures, int width, TPixelSink &sink);
// fill + thin stroke: the pixels a shape covers with a one-pixel pen.
void RasterArea(const std::vector<TFigure> &figures, TFillMode mode, TPixelSink &sink);

// Outlines of the canvas shapes, in centre space, from logical box coordinates plus an offset.
std::vector<TFigure> BoxFigures(int x1, int y1, int x2, int y2, double inset = 0);
std::vector<TFigure> EllipseFigures(int x1, int y1, int x2, int y2, double inset = 0);
// FiguresBounds(EllipseFigures(x1, y1, x2, y2), 0), without computing the whole outline.
TRect EllipseBounds(int x1, int y1, int x2, int y2);
// An outline that fills and strokes rows [top, bottom) exactly as EllipseFigures does, leaving
// out the points far above or below them: a large ellipse seen through a few rows costs those.
std::vector<TFigure> EllipseFiguresInRows(int x1, int y1, int x2, int y2, int top, int bottom);
std::vector<TFigure> RoundRectFigures(int x1, int y1, int x2, int y2, int ew, int eh, double inset = 0);
std::vector<TFigure> PolygonFigures(const std::vector<TPoint> &points, bool closed);
std::vector<TFigure> PathFigures(const TPath &path);

class TRegionBuilder
{
public:
    // The largest mask in pixels a drawing call may need; larger ones throw std::length_error.
    static constexpr int64_t MaxPixels = int64_t(1) << 28;
    // Runs in any order, overlapping or not.
    static TRegion FromRuns(std::vector<TRunSink::TRowRun> runs);
    // Only the part of the figures inside limit.
    static TRegion FromFigures(const std::vector<TFigure> &figures, TFillMode mode, const TRect &limit);
    static TMask ToMask(const TRegion &region, const TRect &limit);
};
