#include "platform/canvas.h"

#include "platform/bitmap.h"
#include "platform/canvas_raster.h"
#include "platform/pascal_math.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

void TCanvasDeleter::operator()(TCanvas *canvas) const
{
    delete canvas;
}

TCanvas &TBitmap::Canvas()
{
    if (!FCanvas)
        FCanvas.reset(new TCanvas(*this));
    return *FCanvas;
}

namespace {

int32_t Resolve(TColor color)
{
    return ColorToRGB(color) & 0xFFFFFF;
}

// Hatch lines are one pixel wide, 8 pixels apart, and pass through the device origin, so hatches
// drawn at different places and origins line up.
bool HatchBit(TBrushStyle style, int x, int y)
{
    const bool h = (y & 7) == 0;
    const bool v = (x & 7) == 0;
    const bool f = ((x - y) & 7) == 0; // "\" from top left down to bottom right
    const bool b = ((x + y) & 7) == 0; // "/"
    switch (style) {
    case TBrushStyle::bsHorizontal:
        return h;
    case TBrushStyle::bsVertical:
        return v;
    case TBrushStyle::bsFDiagonal:
        return f;
    case TBrushStyle::bsBDiagonal:
        return b;
    case TBrushStyle::bsCross:
        return h || v;
    case TBrushStyle::bsDiagCross:
        return f || b;
    default:
        return true;
    }
}

} // namespace

// Logical to device with the sums held inside int, so absurd rectangles cannot overflow.
TRect ToDevice(const TRect &r, TPoint origin)
{
    auto add = [](int a, int b) {
        return int(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN / 2, INT32_MAX / 2));
    };
    return TRect{add(r.Left, origin.X), add(r.Top, origin.Y), add(r.Right, origin.X),
                 add(r.Bottom, origin.Y)};
}

// --- Pen, brush, font, path ---

void TBrush::SetPattern(const uint8_t rows[8], TRasterOp op)
{
    std::memcpy(FPattern, rows, 8);
    FPatternOp = op;
    FHasPattern = true;
}

int TFont::Size() const
{
    return -MulDiv(FHeight, 72, 96);
}

void TFont::SetSize(int points)
{
    FHeight = -MulDiv(points, 96, 72);
}

void TPath::MoveTo(int x, int y)
{
    FElements.push_back(Element{Element::Move, {TPoint{x, y}, {}, {}}});
}

void TPath::LineTo(int x, int y)
{
    FElements.push_back(Element{Element::Line, {TPoint{x, y}, {}, {}}});
}

void TPath::BezierTo(TPoint c1, TPoint c2, TPoint end)
{
    FElements.push_back(Element{Element::Bezier, {c1, c2, end}});
}

void TPath::Close()
{
    FElements.push_back(Element{Element::CloseFigure, {}});
}

bool TPath::IsEmpty() const
{
    return FElements.empty();
}

// --- Region ---

TRegion TRegion::FromRect(const TRect &r, const TRect &limit)
{
    const TRect normal{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                       std::max(r.Top, r.Bottom)};
    const TRect b = IntersectRect(normal, limit);
    if (b.IsEmpty())
        return TRegion();
    if (int64_t(b.Bottom) - b.Top > MaxRows)
        throw std::length_error("Region too large");
    TRegion region;
    region.FBounds = b;
    region.FRowStart.resize(size_t(b.Bottom - b.Top) + 1);
    std::iota(region.FRowStart.begin(), region.FRowStart.end(), size_t(0)); // one run per row
    region.FRuns.assign(size_t(b.Bottom - b.Top), TRun{b.Left, b.Right});
    return region;
}

TRegion TRegion::FromEllipse(const TRect &r, const TRect &limit)
{
    return TRegionBuilder::FromFigures(EllipseFigures(r.Left, r.Top, r.Right, r.Bottom),
                                       TFillMode::fmAlternate, limit);
}

TRegion TRegion::FromRoundRect(const TRect &r, int ellipseWidth, int ellipseHeight, const TRect &limit)
{
    return TRegionBuilder::FromFigures(
        RoundRectFigures(r.Left, r.Top, r.Right, r.Bottom, ellipseWidth, ellipseHeight),
        TFillMode::fmAlternate, limit);
}

TRegion TRegion::FromPolygon(const std::vector<TPoint> &points, TFillMode mode, const TRect &limit)
{
    return TRegionBuilder::FromFigures(PolygonFigures(points, true), mode, limit);
}

TRegion TRegion::FromPath(const TPath &path, TFillMode mode, const TRect &limit)
{
    return TRegionBuilder::FromFigures(PathFigures(path), mode, limit);
}

bool TRegion::IsEmpty() const
{
    return FBounds.IsEmpty();
}

TRect TRegion::BoundsRect() const
{
    return FBounds;
}

bool TRegion::Contains(int x, int y) const
{
    if (x < FBounds.Left || y < FBounds.Top || x >= FBounds.Right || y >= FBounds.Bottom)
        return false;
    const size_t row = size_t(y - FBounds.Top);
    const auto first = FRuns.begin() + ptrdiff_t(FRowStart[row]);
    const auto last = FRuns.begin() + ptrdiff_t(FRowStart[row + 1]);
    const auto after = std::upper_bound(first, last, x, [](int v, const TRun &run) { return v < run.Left; });
    return after != first && x < std::prev(after)->Right;
}

std::span<const TRegion::TRun> TRegion::RowRuns(int y) const
{
    if (y < FBounds.Top || y >= FBounds.Bottom)
        return {};
    const size_t row = size_t(y - FBounds.Top);
    return std::span<const TRun>(FRuns.data() + FRowStart[row], FRowStart[row + 1] - FRowStart[row]);
}

void TRegion::Offset(int dx, int dy)
{
    if (IsEmpty())
        return;
    const int64_t l = int64_t(FBounds.Left) + dx, t = int64_t(FBounds.Top) + dy;
    const int64_t r = int64_t(FBounds.Right) + dx, b = int64_t(FBounds.Bottom) + dy;
    if (l < INT32_MIN || t < INT32_MIN || r > INT32_MAX || b > INT32_MAX)
        throw std::out_of_range("Region moved out of the coordinate range");
    FBounds = TRect{int(l), int(t), int(r), int(b)};
    for (TRun &run : FRuns) {
        run.Left += dx;
        run.Right += dx;
    }
}

TRegion TRegion::Intersected(const TRegion &other) const
{
    std::vector<TRunSink::TRowRun> runs;
    const int top = std::max(FBounds.Top, other.FBounds.Top);
    const int bottom = std::min(FBounds.Bottom, other.FBounds.Bottom);
    for (int y = top; y < bottom; ++y) {
        const size_t ra = size_t(y - FBounds.Top), rb = size_t(y - other.FBounds.Top);
        size_t i = FRowStart[ra], j = other.FRowStart[rb];
        while (i < FRowStart[ra + 1] && j < other.FRowStart[rb + 1]) {
            const TRun &a = FRuns[i], &b = other.FRuns[j];
            const int l = std::max(a.Left, b.Left), r = std::min(a.Right, b.Right);
            if (l < r)
                runs.push_back({y, l, r});
            if (a.Right < b.Right)
                ++i;
            else
                ++j;
        }
    }
    return TRegionBuilder::FromRuns(std::move(runs));
}

TRegion TRegion::United(const TRegion &other) const
{
    if (IsEmpty())
        return other;
    if (other.IsEmpty())
        return *this;
    std::vector<TRunSink::TRowRun> runs;
    for (const TRegion *region : {this, &other})
        for (int y = region->FBounds.Top; y < region->FBounds.Bottom; ++y) {
            const size_t row = size_t(y - region->FBounds.Top);
            for (size_t k = region->FRowStart[row]; k < region->FRowStart[row + 1]; ++k)
                runs.push_back({y, region->FRuns[k].Left, region->FRuns[k].Right});
        }
    return TRegionBuilder::FromRuns(std::move(runs));
}

// --- Canvas ---

TCanvas::TCanvas(TBitmap &bitmap) : FBitmap(bitmap) {}

TCanvas::~TCanvas() = default;

void TCanvas::SetClipRegion(const TRegion *region)
{
    if (!region) {
        FClip.reset();
        return;
    }
    auto clip = std::make_unique<TRegion>(*region);
    clip->Offset(FOrigin.X, FOrigin.Y);
    FClip = std::move(clip);
}

bool TCanvas::HasClip() const
{
    return FClip != nullptr;
}

TRect TCanvas::DeviceLimit() const
{
    const TRect all{0, 0, FBitmap.Width(), FBitmap.Height()};
    if (!FClip)
        return all.IsEmpty() ? TRect{} : all;
    return IntersectRect(all, FClip->BoundsRect());
}

bool TCanvas::Writable(int dx, int dy) const
{
    if (dx < 0 || dy < 0 || dx >= FBitmap.Width() || dy >= FBitmap.Height())
        return false;
    return !FClip || FClip->Contains(dx, dy);
}

// Calls paint(x1, x2, y) for every run [x1, x2) of pixels of the mask that this canvas may write:
// on the bitmap and inside the clip. Rows are walked along the clip's runs, so a pixel costs no
// region look-up.
template <class F> void TCanvas::ForEachWritableRun(const TMask &mask, F &&paint) const
{
    const TRect b = IntersectRect(mask.Bounds(), TRect{0, 0, FBitmap.Width(), FBitmap.Height()});
    if (b.IsEmpty())
        return;
    const TRegion::TRun whole{b.Left, b.Right};
    for (int y = b.Top; y < b.Bottom; ++y) {
        const auto [first, last] = mask.Extent(y);
        if (first >= last)
            continue;
        const uint8_t *bits = mask.Row(y) - mask.Bounds().Left;
        const std::span<const TRegion::TRun> runs = FClip ? FClip->RowRuns(y) : std::span(&whole, 1);
        for (const TRegion::TRun &run : runs)
            for (int x = std::max({run.Left, b.Left, first}), end = std::min({run.Right, b.Right, last}); x < end;) {
                if (!bits[x]) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < end && bits[x])
                    ++x;
                paint(start, x, y);
            }
    }
}

template <class F> void TCanvas::ForEachWritable(const TMask &mask, F &&paint) const
{
    ForEachWritableRun(mask, [&](int x1, int x2, int y) {
        for (int x = x1; x < x2; ++x)
            paint(x, y);
    });
}

// Fills pixels [x1, x2) of a 24-bit row with one colour: the first pixel is written, then copied in
// doubling blocks, a handful of block copies a row instead of three stores a pixel.
void TCanvas::FillRun24(int x1, int x2, int y, int32_t rgb)
{
    uint8_t *px = FBitmap.ScanLine(y) + 3 * size_t(x1);
    px[0] = uint8_t(rgb >> 16), px[1] = uint8_t(rgb >> 8), px[2] = uint8_t(rgb);
    const size_t n = size_t(x2 - x1);
    for (size_t done = 1; done < n;) {
        const size_t more = std::min(done, n - done);
        std::memcpy(px + 3 * done, px, 3 * more);
        done += more;
    }
}

void TCanvas::PaintMaskWithColor(const TMask &mask, TColor color)
{
    const int32_t rgb = Resolve(color);
    if (FBitmap.PixelFormat() == TPixelFormat::pf24bit)
        ForEachWritableRun(mask, [&](int x1, int x2, int y) { FillRun24(x1, x2, y, rgb); });
    else
        ForEachWritable(mask, [&](int x, int y) { FBitmap.SetPixel(x, y, rgb); });
    FBitmap.Changed();
}

void TCanvas::PaintMaskWithBrush(const TMask &mask)
{
    const bool pattern = FBrush.HasPattern();
    const TBrushStyle style = FBrush.Style();
    if (!pattern && style == TBrushStyle::bsClear)
        return;
    const int32_t rgb = Resolve(FBrush.Color());
    if (!pattern && style == TBrushStyle::bsSolid && FBitmap.PixelFormat() == TPixelFormat::pf24bit) {
        // Every solid fill of a 24-bit picture: its bytes go straight into the rows, a run at a time.
        ForEachWritableRun(mask, [&](int x1, int x2, int y) { FillRun24(x1, x2, y, rgb); });
        FBitmap.Changed();
        return;
    }
    const uint8_t *bits = FBrush.Pattern();
    const TRasterOp op = FBrush.PatternOp();
    ForEachWritable(mask, [&](int x, int y) {
        if (pattern) {
            // Pattern anchored at the device origin: bit 7 of row byte (y mod 8) is column 0.
            if (!((bits[y & 7] >> (7 - (x & 7))) & 1))
                return;
            const int32_t old = FBitmap.GetPixel(x, y);
            int32_t v = rgb;
            switch (op) {
            case TRasterOp::ropCopy:
                break;
            case TRasterOp::ropAnd:
                v = old & rgb;
                break;
            case TRasterOp::ropOr:
                v = old | rgb;
                break;
            case TRasterOp::ropXor:
                v = old ^ rgb;
                break;
            }
            FBitmap.SetPixel(x, y, v);
        } else if (style == TBrushStyle::bsSolid || HatchBit(style, x, y)) {
            FBitmap.SetPixel(x, y, rgb);
        }
    });
    FBitmap.Changed();
}

// Fill (brush) first, then the outline (pen), as GDI's shape calls do. The fill covers the whole
// area, outline pixels included, so a clear pen leaves exactly the shape's region filled.
void TCanvas::DrawFigures(const std::vector<TFigure> &figures, TFillMode mode, bool fill, bool boxShape)
{
    // Rasterized where the shape's region is built, in logical space, and moved by whole pixels.
    const TRect limit = DeviceLimit();
    if (limit.IsEmpty() || figures.empty())
        return;
    auto deviceBounds = [&](const std::vector<TFigure> &f, int pad) {
        return IntersectRect(limit, ToDevice(FiguresBounds(f, pad), FOrigin));
    };
    if (fill && (FBrush.HasPattern() || FBrush.Style() != TBrushStyle::bsClear)) {
        TMask mask(deviceBounds(figures, 0));
        TOffsetSink sink(mask, FOrigin.X, FOrigin.Y);
        RasterArea(figures, mode, sink);
        PaintMaskWithBrush(mask);
    }
    if (FPen.Style() == TPenStyle::psClear)
        return;
    const int width = FPen.Width();
    if (width <= 1) {
        TMask mask(deviceBounds(figures, 0));
        TOffsetSink sink(mask, FOrigin.X, FOrigin.Y);
        RasterThinStroke(figures, DashPattern(FPen.Style()), sink);
        PaintMaskWithColor(mask, FPen.Color());
        return;
    }
    // Wide pens are solid whatever their style, as in GDI. An inside-frame pen keeps the whole
    // stroke within the box of a box shape.
    std::vector<TFigure> stroke = figures;
    if (boxShape && FPen.Style() == TPenStyle::psInsideFrame) {
        stroke.clear();
        for (const TFigure &f : figures) {
            QRectF r = f.Points.boundingRect();
            const double in = std::min({(width - 1) / 2.0, r.width() / 2, r.height() / 2});
            const QPointF c = r.center();
            TFigure g = f;
            for (QPointF &p : g.Points) {
                // Pull every point toward the centre so the box shrinks by `in` on each side.
                const double sx = r.width() > 0 ? (r.width() - 2 * in) / r.width() : 1;
                const double sy = r.height() > 0 ? (r.height() - 2 * in) / r.height() : 1;
                p = QPointF(c.x() + (p.x() - c.x()) * sx, c.y() + (p.y() - c.y()) * sy);
            }
            stroke.push_back(g);
        }
    }
    TMask mask(deviceBounds(stroke, width / 2 + 2));
    TOffsetSink sink(mask, FOrigin.X, FOrigin.Y);
    RasterWideStroke(stroke, width, sink);
    PaintMaskWithColor(mask, FPen.Color());
}

void TCanvas::MoveTo(int x, int y)
{
    FPenPos = TPoint{x, y};
}

void TCanvas::LineTo(int x, int y)
{
    Polyline({FPenPos, TPoint{x, y}});
    FPenPos = TPoint{x, y};
}

void TCanvas::Polyline(const std::vector<TPoint> &points)
{
    if (points.size() < 2)
        return;
    DrawFigures(PolygonFigures(points, false), TFillMode::fmAlternate, false, false);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    DrawFigures(BoxFigures(x1, y1, x2, y2), TFillMode::fmAlternate, true, true);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight)
{
    DrawFigures(RoundRectFigures(x1, y1, x2, y2, ellipseWidth, ellipseHeight), TFillMode::fmAlternate, true,
                true);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    DrawFigures(EllipseFigures(x1, y1, x2, y2), TFillMode::fmAlternate, true, true);
}

void TCanvas::Polygon(const std::vector<TPoint> &points, TFillMode mode)
{
    DrawFigures(PolygonFigures(points, true), mode, true, false);
}

void TCanvas::DrawPath(const TPath &path)
{
    DrawFigures(PathFigures(path), TFillMode::fmAlternate, true, false);
}

namespace {

// Marks the pixels a shape covers with its number in a map of the device limit, for shapes taken
// from the topmost down: a pixel keeps the first number it gets, the one of the shape that would
// have painted it last. The bounds are those the shape's own mask would have, so the rasterizer
// sees exactly what a drawing call gives it. Each row remembers one stretch it knows to be wholly
// marked, so that a stack of nested shapes costs the rings between them, not their areas.
class TLayerSink final : public TPixelSink
{
public:
    TLayerSink(std::vector<uint16_t> &map, const TRect &limit)
        : FMap(map), FLimit(limit), FLeft(size_t(limit.Height()), 0), FRight(size_t(limit.Height()), 0)
    {
    }
    void Next(const TRect &bounds, uint16_t layer)
    {
        FBounds = bounds;
        FLayer = layer;
    }
    // Whether every pixel of bounds (inside the limit) is marked already, so that a layer cut to
    // them has nothing left to mark.
    bool Covers(const TRect &bounds) const
    {
        for (int y = bounds.Top; y < bounds.Bottom; ++y) {
            const size_t r = size_t(y - FLimit.Top);
            if (FLeft[r] > bounds.Left || FRight[r] < bounds.Right)
                return false;
        }
        return true;
    }
    void Set(int x, int y) override { SetSpan(y, x, int64_t(x) + 1); }
    void SetSpan(int y, int64_t x1, int64_t x2) override
    {
        if (!ClipSpan(y, x1, x2))
            return;
        const size_t r = size_t(y - FLimit.Top);
        uint16_t *row = FMap.data() + r * size_t(FLimit.Width());
        int &left = FLeft[r], &right = FRight[r];
        const auto mark = [&](int64_t from, int64_t to) {
            for (int64_t x = from; x < to; ++x)
                if (uint16_t &pixel = row[x - FLimit.Left]; !pixel)
                    pixel = FLayer;
        };
        if (left >= right || x2 < left || x1 > right) {
            mark(x1, x2);
            if (x2 - x1 > right - left)
                left = int(x1), right = int(x2);
            return;
        }
        // Touching or overlapping the marked stretch: only what lies outside it is new.
        mark(x1, left);
        mark(right, x2);
        left = int(std::min<int64_t>(left, x1));
        right = int(std::max<int64_t>(right, x2));
    }

private:
    std::vector<uint16_t> &FMap;
    TRect FLimit;
    std::vector<int> FLeft, FRight; // per row: [left, right) is wholly marked
    uint16_t FLayer = 0;
};

} // namespace

template <class TDrawOne, class TBoundsOf, class TRasterOne>
void TCanvas::FillLayers(size_t count, std::span<const TColor> colors, TDrawOne &&draw, TBoundsOf &&deviceBounds,
                         TRasterOne &&raster)
{
    if (count == 0)
        return;
    const TBrushStyle style = FBrush.Style();
    if (FBrush.HasPattern() || count >= UINT16_MAX) {
        // A pattern's raster operation may depend on what lies below, so each shape is drawn.
        const TPenStyle pen = FPen.Style();
        FPen.SetStyle(TPenStyle::psClear);
        for (size_t i = 0; i < count; ++i) {
            FBrush.SetColor(colors[i]);
            draw(i);
        }
        FPen.SetStyle(pen);
        return;
    }
    FBrush.SetColor(colors[count - 1]);
    const TRect limit = DeviceLimit();
    if (limit.IsEmpty() || style == TBrushStyle::bsClear)
        return;
    // Which shape paints each pixel last: 0 for none, else its number plus one.
    std::vector<uint16_t> map(size_t(limit.Width()) * size_t(limit.Height()), 0);
    TLayerSink layers(map, limit);
    for (size_t i = count; i-- > 0;) {
        const TRect bounds = IntersectRect(limit, deviceBounds(i));
        // The outer shapes of a gradient often hold the whole limit inside the inner ones.
        if (bounds.IsEmpty() || layers.Covers(bounds))
            continue;
        layers.Next(bounds, uint16_t(i + 1));
        TOffsetSink sink(layers, FOrigin.X, FOrigin.Y);
        raster(i, sink);
    }
    std::vector<int32_t> rgb(count);
    for (size_t i = 0; i < count; ++i)
        rgb[i] = Resolve(colors[i]);
    const bool direct = FBitmap.PixelFormat() == TPixelFormat::pf24bit;
    for (int y = limit.Top; y < limit.Bottom; ++y) {
        const uint16_t *row = map.data() + size_t(y - limit.Top) * size_t(limit.Width());
        uint8_t *line = direct ? FBitmap.ScanLine(y) : nullptr;
        const auto paint = [&](int from, int to) {
            for (int x = std::max(from, limit.Left); x < std::min(to, limit.Right); ++x) {
                const uint16_t layer = row[x - limit.Left];
                if (!layer || !(style == TBrushStyle::bsSolid || HatchBit(style, x, y)))
                    continue;
                const int32_t c = rgb[layer - 1];
                if (line) {
                    uint8_t *px = line + 3 * size_t(x); // blue, green, red
                    px[0] = uint8_t(c >> 16), px[1] = uint8_t(c >> 8), px[2] = uint8_t(c);
                } else {
                    FBitmap.SetPixel(x, y, c);
                }
            }
        };
        if (!FClip) {
            paint(limit.Left, limit.Right);
            continue;
        }
        for (const TRegion::TRun &run : FClip->RowRuns(y))
            paint(run.Left, run.Right);
    }
    FBitmap.Changed();
}

void TCanvas::FillEllipses(std::span<const TRect> boxes, std::span<const TColor> colors)
{
    FillLayers(
        std::min(boxes.size(), colors.size()), colors,
        [&](size_t i) { Ellipse(boxes[i].Left, boxes[i].Top, boxes[i].Right, boxes[i].Bottom); },
        [&](size_t i) {
            const TRect &b = boxes[i];
            return ToDevice(EllipseBounds(b.Left, b.Top, b.Right, b.Bottom), FOrigin);
        },
        [&](size_t i, TOffsetSink &sink) {
            // The outer ellipses of a gradient reach far above and below the limit; only the
            // points near its rows are computed.
            const TRect &b = boxes[i];
            RasterArea(
                EllipseFiguresInRows(b.Left, b.Top, b.Right, b.Bottom, sink.Bounds().Top, sink.Bounds().Bottom),
                TFillMode::fmAlternate, sink);
        });
}

void TCanvas::FillPolygons(std::span<const std::vector<TPoint>> polygons, std::span<const TColor> colors)
{
    const size_t count = std::min(polygons.size(), colors.size());
    std::vector<std::vector<TFigure>> figures;
    figures.reserve(count);
    for (size_t i = 0; i < count; ++i)
        figures.push_back(PolygonFigures(polygons[i], true));
    FillLayers(
        count, colors, [&](size_t i) { Polygon(polygons[i]); },
        [&](size_t i) { return ToDevice(FiguresBounds(figures[i], 0), FOrigin); },
        [&](size_t i, TOffsetSink &sink) { RasterArea(figures[i], TFillMode::fmAlternate, sink); });
}

void TCanvas::FillRect(const TRect &r)
{
    if (r.IsEmpty())
        return;
    const TRect device = ToDevice(r, FOrigin);
    TMask mask(IntersectRect(device, DeviceLimit()));
    const TRect &b = mask.Bounds();
    for (int y = b.Top; y < b.Bottom; ++y)
        mask.SetSpan(y, b.Left, b.Right);
    PaintMaskWithBrush(mask);
}

void TCanvas::FillRegion(const TRegion &region)
{
    TRegion device = region;
    device.Offset(FOrigin.X, FOrigin.Y);
    PaintMaskWithBrush(TRegionBuilder::ToMask(device, DeviceLimit()));
}

void TCanvas::FrameRect(const TRect &r)
{
    if (r.IsEmpty())
        return;
    const TRect device = ToDevice(r, FOrigin);
    TMask mask(IntersectRect(device, DeviceLimit()));
    const TRect &b = mask.Bounds();
    for (int y = b.Top; y < b.Bottom; ++y) {
        if (y == device.Top || y == device.Bottom - 1) {
            mask.SetSpan(y, b.Left, b.Right);
        } else {
            mask.Set(device.Left, y);
            mask.Set(device.Right - 1, y);
        }
    }
    PaintMaskWithBrush(mask);
}

int32_t TCanvas::Pixel(int x, int y) const
{
    const int64_t dx = int64_t(x) + FOrigin.X, dy = int64_t(y) + FOrigin.Y;
    if (dx < 0 || dy < 0 || dx > INT32_MAX || dy > INT32_MAX)
        return -1;
    if (!Writable(int(dx), int(dy)))
        return -1;
    return FBitmap.GetPixel(int(dx), int(dy));
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    const int64_t dx = int64_t(x) + FOrigin.X, dy = int64_t(y) + FOrigin.Y;
    if (dx < 0 || dy < 0 || dx > INT32_MAX || dy > INT32_MAX)
        return;
    if (Writable(int(dx), int(dy))) {
        FBitmap.SetPixel(int(dx), int(dy), Resolve(color));
        FBitmap.Changed();
    }
}

// Nearest-neighbour copy of src (in the source's device pixels) onto dest (in ours). Either
// rectangle may run backwards (Right < Left or Bottom < Top); when exactly one of a pair does, the
// copy is mirrored along that axis. A backwards rectangle covers the same pixels as its forward form.
void TCanvas::Blit(const TRect &dest, const TBitmap &source, const TRect &src, int32_t key)
{
    const int64_t dw = int64_t(dest.Right) - dest.Left, dh = int64_t(dest.Bottom) - dest.Top;
    const int64_t sw = int64_t(src.Right) - src.Left, sh = int64_t(src.Bottom) - src.Top;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return;
    const bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
    const int64_t dL = std::min<int64_t>(dest.Left, dest.Right),
                  dT = std::min<int64_t>(dest.Top, dest.Bottom);
    const int64_t sL = std::min<int64_t>(src.Left, src.Right), sT = std::min<int64_t>(src.Top, src.Bottom);
    const int64_t DW = std::llabs(dw), DH = std::llabs(dh), SW = std::llabs(sw), SH = std::llabs(sh);

    const TRect limit = DeviceLimit();
    const int64_t x0 = std::max<int64_t>(limit.Left, dL), x1 = std::min<int64_t>(limit.Right, dL + DW);
    const int64_t y0 = std::max<int64_t>(limit.Top, dT), y1 = std::min<int64_t>(limit.Bottom, dT + DH);
    if (x1 <= x0 || y1 <= y0)
        return;
    auto srcX = [&](int64_t x) {
        int64_t u = x - dL;
        if (mirrorX)
            u = DW - 1 - u;
        return sL + int64_t((__int128(2 * u + 1) * SW) / (2 * DW));
    };
    auto srcY = [&](int64_t y) {
        int64_t v = y - dT;
        if (mirrorY)
            v = DH - 1 - v;
        return sT + int64_t((__int128(2 * v + 1) * SH) / (2 * DH));
    };
    if (key < 0 && !mirrorX && !mirrorY && DW == SW && DH == SH && &source != &FBitmap &&
        source.PixelFormat() == TPixelFormat::pf24bit && FBitmap.PixelFormat() == TPixelFormat::pf24bit) {
        // A 24-bit picture drawn at its size onto a 24-bit one (a base's surface picture): the
        // pixels a call each would read and write again are the bytes of the rows, so the stretches
        // of each row the clip lets through are copied whole.
        const int64_t from = std::max(x0, dL - sL), to = std::min(x1, dL - sL + source.Width());
        const TRegion::TRun whole{int(x0), int(x1)};
        for (int64_t y = y0; y < y1 && from < to; ++y) {
            const int64_t sy = sT + (y - dT);
            if (sy < 0 || sy >= source.Height())
                continue;
            const uint8_t *in = source.ScanLine(int(sy));
            uint8_t *out = FBitmap.ScanLine(int(y));
            const std::span<const TRegion::TRun> runs = FClip ? FClip->RowRuns(int(y)) : std::span(&whole, 1);
            for (const TRegion::TRun &run : runs) {
                const int64_t a = std::max<int64_t>(run.Left, from), b = std::min<int64_t>(run.Right, to);
                if (a < b)
                    std::memcpy(out + 3 * a, in + 3 * (sL + a - dL), size_t(3 * (b - a)));
            }
        }
        FBitmap.Changed();
        return;
    }
    const auto read = [&](int64_t x, int64_t sy) {
        const int64_t sx = srcX(x);
        return (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height())
                   ? -1
                   : source.GetPixel(int(sx), int(sy));
    };
    // When the source is this very bitmap, everything is read first. Otherwise pixels go straight
    // across: a buffer the size of the area, made and zeroed on every call (and faulted in, once
    // it is large), cost more than the copy itself.
    const int64_t w = x1 - x0;
    const bool aliased = &source == &FBitmap;
    std::vector<int32_t> pixels(aliased ? size_t(w) * size_t(y1 - y0) : 0);
    if (aliased)
        for (int64_t y = y0; y < y1; ++y) {
            const int64_t sy = srcY(y);
            for (int64_t x = x0; x < x1; ++x)
                pixels[size_t(y - y0) * w + (x - x0)] = read(x, sy);
        }
    // Key pixels are collected and handed to the brush in one go, so hatches and patterns keep
    // their anchoring at the device origin.
    TMask keyed;
    if (key >= 0)
        keyed = TMask(TRect{int(x0), int(y0), int(x1), int(y1)});
    for (int64_t y = y0; y < y1; ++y) {
        const int64_t sy = aliased ? 0 : srcY(y);
        for (int64_t x = x0; x < x1; ++x) {
            const int32_t c = aliased ? pixels[size_t(y - y0) * w + (x - x0)] : read(x, sy);
            if (c < 0)
                continue;
            if (c == key)
                keyed.Set(int(x), int(y));
            else if (Writable(int(x), int(y)))
                FBitmap.SetPixel(int(x), int(y), c);
        }
    }
    if (key >= 0)
        PaintMaskWithBrush(keyed);
    FBitmap.Changed();
}

void TCanvas::CopyRect(const TRect &dest, const TCanvas &source, const TRect &src)
{
    Blit(ToDevice(dest, FOrigin), source.FBitmap, ToDevice(src, source.FOrigin));
}

void TCanvas::BrushCopy(const TRect &dest, const TBitmap &source, const TRect &src, TColor key)
{
    Blit(ToDevice(dest, FOrigin), source, src, Resolve(key));
}

void TCanvas::StretchDraw(const TRect &dest, const TBitmap &source)
{
    if (source.Empty())
        return;
    Blit(ToDevice(dest, FOrigin), source, TRect{0, 0, source.Width(), source.Height()});
}

void TCanvas::Draw(int x, int y, const TBitmap &source)
{
    StretchDraw(Bounds(x, y, source.Width(), source.Height()), source);
}
