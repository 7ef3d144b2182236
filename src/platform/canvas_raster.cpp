#include "platform/canvas_raster.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>

namespace {

// Coordinates beyond this are nonsense for any bitmap we can hold; clamping them keeps all the
// integer arithmetic below inside 64 bits.
constexpr double kCoordLimit = double(1 << 28);

double ClampCoord(double v)
{
    if (std::isnan(v))
        return 0;
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

// floor and ceil of a value within the coordinate limit. Without SSE4.1 the library calls cost
// as much as the rest of rasterizing a curve's edge; truncation and one comparison give the same.
int64_t FloorOf(double v)
{
    const int64_t t = int64_t(v);
    return double(t) > v ? t - 1 : t;
}

int64_t CeilOf(double v)
{
    const int64_t t = int64_t(v);
    return double(t) < v ? t + 1 : t;
}

int64_t PixelOf(double v)
{
    return FloorOf(ClampCoord(v));
}

int ClampInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, -(int64_t(1) << 29), int64_t(1) << 29));
}

// Floor of a / b for b > 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}

// num / den rounded to nearest (halves up), den > 0.
int64_t RoundDiv(int64_t num, int64_t den)
{
    return FloorDiv(2 * num + den, 2 * den);
}

struct TDashState
{
    const std::vector<int> &Dashes;
    int Period = 0;
    explicit TDashState(const std::vector<int> &d) : Dashes(d)
    {
        for (int v : d)
            Period += v;
    }
    bool On(int64_t count) const
    {
        if (Period <= 0)
            return true;
        int64_t pos = count % Period;
        for (size_t i = 0; i < Dashes.size(); ++i) {
            if (pos < Dashes[i])
                return i % 2 == 0;
            pos -= Dashes[i];
        }
        return true;
    }
};

struct TIPoint
{
    int64_t X, Y;
};

// Pixels of the segment a -> b, start included, end excluded. Pixel positions follow from the
// segment alone, never from where drawing was cut off, so a clipped line lands on the same pixels.
void ThinSegment(TIPoint a, TIPoint b, const TDashState &dash, int64_t count, TPixelSink &sink)
{
    const int64_t dx = b.X - a.X, dy = b.Y - a.Y;
    const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    if (steps == 0)
        return;
    const TRect &bounds = sink.Bounds();
    if (bounds.IsEmpty())
        return;
    if (steps == 1) {
        // One pixel: the start (most segments of a flattened curve).
        if (a.X >= bounds.Left && a.X < bounds.Right && a.Y >= bounds.Top && a.Y < bounds.Bottom &&
            dash.On(count))
            sink.Set(ClampInt(a.X), ClampInt(a.Y));
        return;
    }
    // Every pixel of the segment lies in the box of its ends.
    if (std::max(a.X, b.X) < bounds.Left || std::min(a.X, b.X) >= bounds.Right ||
        std::max(a.Y, b.Y) < bounds.Top || std::min(a.Y, b.Y) >= bounds.Bottom)
        return;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    // Limit k to the steps whose major coordinate lies in the mask.
    const int64_t start = xMajor ? a.X : a.Y;
    const int64_t dir = xMajor ? (dx > 0 ? 1 : -1) : (dy > 0 ? 1 : -1);
    const int64_t lo = xMajor ? bounds.Left : bounds.Top;
    const int64_t hi = (xMajor ? bounds.Right : bounds.Bottom) - 1;
    int64_t k0 = 0, k1 = steps - 1;
    if (dir > 0) {
        k0 = std::max(k0, lo - start);
        k1 = std::min(k1, hi - start);
    } else {
        k0 = std::max(k0, start - hi);
        k1 = std::min(k1, start - lo);
    }
    if (xMajor && dash.Period <= 0) {
        // A solid, mostly flat segment goes a row at a time: its cost follows its height, not
        // its length. The row is monotonic in k, so the end of each row's stretch is found by
        // halving.
        for (int64_t k = k0; k <= k1;) {
            const int64_t row = RoundDiv(k * dy, steps);
            int64_t lo = k, hi = k1;
            while (lo < hi) {
                const int64_t mid = lo + (hi - lo + 1) / 2;
                if (RoundDiv(mid * dy, steps) == row)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            const int64_t xa = a.X + k * dir, xb = a.X + lo * dir;
            sink.SetSpan(ClampInt(a.Y + row), std::min(xa, xb), std::max(xa, xb) + 1);
            k = lo + 1;
        }
        return;
    }
    for (int64_t k = k0; k <= k1; ++k) {
        if (!dash.On(count + k))
            continue;
        int64_t x, y;
        if (xMajor) {
            x = a.X + k * dir;
            y = a.Y + RoundDiv(k * dy, steps);
        } else {
            y = a.Y + k * dir;
            x = a.X + RoundDiv(k * dx, steps);
        }
        sink.Set(ClampInt(x), ClampInt(y));
    }
}

void AddArc(QPolygonF &poly, double cx, double cy, double rx, double ry, double from, double to, int steps)
{
    for (int i = 0; i <= steps; ++i) {
        const double a = from + (to - from) * i / steps;
        poly << QPointF(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
}

int ArcSteps(double rx, double ry)
{
    // Chord error r * (1 - cos(pi / 2n)) stays well under half a pixel.
    return std::clamp(int(std::ceil(std::max(rx, ry))) + 1, 2, 1024);
}

struct TCentreBox
{
    double L, T, R, B;
    bool Valid = false;
};

TCentreBox CentreBox(int x1, int y1, int x2, int y2, double inset)
{
    TCentreBox box;
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x2 == x1 || y2 == y1)
        return box;
    box.L = x1 + 0.5 + inset;
    box.T = y1 + 0.5 + inset;
    box.R = x2 - 0.5 - inset;
    box.B = y2 - 0.5 - inset;
    if (box.R < box.L)
        box.L = box.R = (x1 + x2) / 2.0;
    if (box.B < box.T)
        box.T = box.B = (y1 + y2) / 2.0;
    box.Valid = true;
    return box;
}

} // namespace

TMask::TMask(const TRect &bounds) : TPixelSink(bounds)
{
    if (FBounds.IsEmpty())
        return;
    if (int64_t(FBounds.Width()) * FBounds.Height() > TRegionBuilder::MaxPixels) {
        FBounds = TRect{};
        throw std::length_error("Drawing area too large");
    }
    FBits = std::make_unique_for_overwrite<uint8_t[]>(size_t(FBounds.Width()) * size_t(FBounds.Height()));
    FExtents.assign(size_t(FBounds.Height()), {0, 0});
}

void TMask::SetSpan(int y, int64_t x1, int64_t x2)
{
    if (!ClipSpan(y, x1, x2))
        return;
    uint8_t *row = FBits.get() + size_t(y - FBounds.Top) * size_t(FBounds.Width());
    const int a = int(x1 - FBounds.Left), b = int(x2 - FBounds.Left);
    auto &[left, right] = FExtents[size_t(y - FBounds.Top)];
    std::fill(row + a, row + b, uint8_t(1));
    if (left >= right) {
        left = a, right = b;
        return;
    }
    // The columns between the span and what the row held before become known to be clear.
    if (b < left)
        std::fill(row + b, row + left, uint8_t(0));
    if (a > right)
        std::fill(row + right, row + a, uint8_t(0));
    left = std::min(left, a);
    right = std::max(right, b);
}

TRunSink::TRunSink(const TRect &bounds) : TPixelSink(bounds)
{
    if (int64_t(FBounds.Bottom) - FBounds.Top > TRegion::MaxRows) {
        FBounds = TRect{};
        throw std::length_error("Region too large");
    }
}

void TRunSink::SetSpan(int y, int64_t x1, int64_t x2)
{
    if (!ClipSpan(y, x1, x2))
        return;
    // A flat stroke arrives a pixel at a time along its row; growing the last run keeps the
    // memory in step with the outline's height rather than its length.
    if (!Runs.empty()) {
        TRowRun &last = Runs.back();
        if (last.Y == y && x1 <= last.Right && x2 >= last.Left) {
            last.Left = std::min(last.Left, int(x1));
            last.Right = std::max(last.Right, int(x2));
            return;
        }
    }
    Runs.push_back(TRowRun{y, int(x1), int(x2)});
}

namespace {

TRect Unshift(const TRect &r, int dx, int dy)
{
    if (r.IsEmpty())
        return TRect{};
    return TRect{ClampInt(int64_t(r.Left) - dx), ClampInt(int64_t(r.Top) - dy),
                 ClampInt(int64_t(r.Right) - dx), ClampInt(int64_t(r.Bottom) - dy)};
}

} // namespace

TOffsetSink::TOffsetSink(TPixelSink &target, int dx, int dy)
    : TPixelSink(Unshift(target.Bounds(), dx, dy)), FTarget(target), FDx(dx), FDy(dy)
{
}

void TOffsetSink::Set(int x, int y)
{
    SetSpan(y, x, int64_t(x) + 1);
}

void TOffsetSink::SetSpan(int y, int64_t x1, int64_t x2)
{
    if (!ClipSpan(y, x1, x2))
        return;
    const int64_t ty = int64_t(y) + FDy;
    if (ty >= INT32_MIN && ty <= INT32_MAX)
        FTarget.SetSpan(int(ty), x1 + FDx, x2 + FDx);
}

std::vector<int> DashPattern(TPenStyle style)
{
    switch (style) {
    case TPenStyle::psDash:
        return {18, 6};
    case TPenStyle::psDot:
        return {3, 3};
    case TPenStyle::psDashDot:
        return {9, 6, 3, 6};
    case TPenStyle::psDashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

TRect IntersectRect(const TRect &a, const TRect &b)
{
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty())
        return TRect{};
    return r;
}

TRect FiguresBounds(const std::vector<TFigure> &figures, int pad)
{
    bool any = false;
    int64_t l = 0, t = 0, r = 0, b = 0;
    for (const TFigure &f : figures)
        for (const QPointF &p : f.Points) {
            const int64_t x = PixelOf(p.x()), y = PixelOf(p.y());
            if (!any) {
                l = r = x;
                t = b = y;
                any = true;
            }
            l = std::min(l, x);
            r = std::max(r, x);
            t = std::min(t, y);
            b = std::max(b, y);
        }
    if (!any)
        return TRect{};
    return TRect{ClampInt(l - pad), ClampInt(t - pad), ClampInt(r + 1 + pad), ClampInt(b + 1 + pad)};
}

void RasterFill(const std::vector<TFigure> &figures, TFillMode mode, TPixelSink &sink)
{
    struct TEdge
    {
        double X0, Y0, X1, Y1;
        int Dir;
        int64_t FirstRow; // the first row whose centre y + 0.5 the edge reaches (Lo <= y + 0.5)
        double Lo() const { return std::min(Y0, Y1); }
        double Hi() const { return std::max(Y0, Y1); }
    };
    const TRect &bounds = sink.Bounds();
    if (bounds.IsEmpty())
        return;
    std::vector<TEdge> edges;
    size_t points = 0;
    for (const TFigure &f : figures)
        points += size_t(f.Points.size());
    edges.reserve(points);
    for (const TFigure &f : figures) {
        const int n = int(f.Points.size());
        for (int i = 0; i < n; ++i) {
            const QPointF &p = f.Points[i];
            const QPointF &q = f.Points[i + 1 < n ? i + 1 : 0]; // no division a point: curves have many
            const double py = ClampCoord(p.y()), qy = ClampCoord(q.y());
            if (py == qy)
                continue;
            TEdge e{ClampCoord(p.x()), py, ClampCoord(q.x()), qy, qy > py ? 1 : -1, 0};
            // Edges wholly above or below the sink never cross a row of it.
            if (e.Hi() <= bounds.Top + 0.5 || e.Lo() >= bounds.Bottom + 0.5)
                continue;
            // Nor does an edge between two row centres (most edges of a flattened curve): the
            // sweep would take it in and drop it on the same row. y + 0.5 is exact where
            // Lo - 0.5 may round, so the row is checked on it.
            int64_t y = CeilOf(e.Lo() - 0.5);
            while (e.Lo() <= double(y - 1) + 0.5)
                --y;
            while (!(e.Lo() <= double(y) + 0.5))
                ++y;
            if (!(double(y) + 0.5 < e.Hi()))
                continue;
            e.FirstRow = y;
            edges.push_back(e);
        }
    }
    if (edges.empty())
        return;
    double minY = edges.front().Lo(), maxY = edges.front().Hi();
    for (const TEdge &e : edges) {
        minY = std::min(minY, e.Lo());
        maxY = std::max(maxY, e.Hi());
    }
    const int yFirst = int(std::max<int64_t>(bounds.Top, int64_t(std::ceil(minY - 0.5))));
    const int yEnd = int(std::min<int64_t>(bounds.Bottom, int64_t(std::ceil(maxY - 0.5))));
    // Rows are swept downward with the edges that span them, so a row costs what crosses it,
    // not every edge of the outline. The sweep takes the edges in the order of the first row
    // whose centre they reach; when the rows are not many more than the edges, that order comes
    // from counting them per row rather than from a sort (an ellipse has an edge per pixel of its
    // outline, and sorting them cost more than the rest of the fill).
    if (yFirst < yEnd && int64_t(yEnd) - yFirst <= 4 * int64_t(edges.size()) + 4096) {
        const auto firstRow = [&](const TEdge &e) {
            return size_t(std::clamp<int64_t>(e.FirstRow, yFirst, yEnd) - yFirst);
        };
        std::vector<uint32_t> start(size_t(yEnd - yFirst) + 2, 0);
        std::vector<uint32_t> rowOf(edges.size());
        for (size_t i = 0; i < edges.size(); ++i) {
            rowOf[i] = uint32_t(firstRow(edges[i]));
            ++start[rowOf[i] + 1];
        }
        for (size_t r = 1; r < start.size(); ++r)
            start[r] += start[r - 1];
        std::vector<TEdge> ordered(edges.size());
        for (size_t i = 0; i < edges.size(); ++i)
            ordered[start[rowOf[i]]++] = edges[i];
        edges.swap(ordered);
    } else {
        std::sort(edges.begin(), edges.end(), [](const TEdge &a, const TEdge &b) { return a.Lo() < b.Lo(); });
    }
    std::vector<const TEdge *> active;
    size_t next = 0;
    std::vector<std::pair<double, int>> crossings;
    for (int y = yFirst; y < yEnd; ++y) {
        const double sy = y + 0.5;
        // An edge covers the rows whose centre lies in [Lo, Hi).
        while (next < edges.size() && edges[next].Lo() <= sy)
            active.push_back(&edges[next++]);
        std::erase_if(active, [sy](const TEdge *e) { return e->Hi() <= sy; });
        crossings.clear();
        for (const TEdge *e : active)
            crossings.emplace_back(e->X0 + (sy - e->Y0) * (e->X1 - e->X0) / (e->Y1 - e->Y0), e->Dir);
        std::sort(crossings.begin(), crossings.end());
        // A pixel is inside when its centre is: the span [xa, xb) holds centres i + 0.5.
        auto span = [&](double xa, double xb) { sink.SetSpan(y, CeilOf(xa - 0.5), CeilOf(xb - 0.5)); };
        if (mode == TFillMode::fmAlternate) {
            for (size_t i = 0; i + 1 < crossings.size(); i += 2)
                span(crossings[i].first, crossings[i + 1].first);
        } else {
            int winding = 0;
            double start = 0;
            for (const auto &[x, dir] : crossings) {
                const int before = winding;
                winding += dir;
                if (before == 0 && winding != 0)
                    start = x;
                else if (before != 0 && winding == 0)
                    span(start, x);
            }
        }
    }
}

namespace {

// The pixels a stroke sets one by one, gathered into a span while they follow each other along a
// row: a flat stretch of a curve's outline then costs one call through the sinks instead of one a
// pixel. Every sink holds the union of what it is given, so the spans set the same pixels.
class TSpanGatherer final : public TPixelSink
{
public:
    explicit TSpanGatherer(TPixelSink &target) : TPixelSink(target.Bounds()), FTarget(target) {}
    void Set(int x, int y) override
    {
        if (FOpen && y == FY && x >= FLeft - 1 && x <= FRight) {
            FLeft = std::min<int64_t>(FLeft, x);
            FRight = std::max<int64_t>(FRight, int64_t(x) + 1);
            return;
        }
        Flush();
        FOpen = true, FY = y, FLeft = x, FRight = int64_t(x) + 1;
    }
    void SetSpan(int y, int64_t x1, int64_t x2) override
    {
        Flush();
        FTarget.SetSpan(y, x1, x2);
    }
    void Flush()
    {
        if (FOpen)
            FTarget.SetSpan(FY, FLeft, FRight);
        FOpen = false;
    }

private:
    TPixelSink &FTarget;
    bool FOpen = false;
    int FY = 0;
    int64_t FLeft = 0, FRight = 0;
};

void StrokeThin(const std::vector<TFigure> &figures, const std::vector<int> &dashes, TPixelSink &sink)
{
    const TDashState dash(dashes);
    for (const TFigure &f : figures) {
        const int n = int(f.Points.size());
        if (n == 0)
            continue;
        std::vector<TIPoint> pts(n);
        bool allSame = true;
        for (int i = 0; i < n; ++i) {
            pts[i] = TIPoint{PixelOf(f.Points[i].x()), PixelOf(f.Points[i].y())};
            allSame = allSame && pts[i].X == pts[0].X && pts[i].Y == pts[0].Y;
        }
        if (allSame) {
            if (f.Closed)
                sink.Set(ClampInt(pts[0].X), ClampInt(pts[0].Y));
            continue;
        }
        int64_t count = 0;
        const int segments = f.Closed ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            const TIPoint a = pts[i], b = pts[i + 1 < n ? i + 1 : 0];
            ThinSegment(a, b, dash, count, sink);
            count += std::max(std::llabs(b.X - a.X), std::llabs(b.Y - a.Y));
        }
    }
}

} // namespace

void RasterThinStroke(const std::vector<TFigure> &figures, const std::vector<int> &dashes, TPixelSink &target)
{
    TSpanGatherer sink(target);
    StrokeThin(figures, dashes, sink);
    sink.Flush();
}

void RasterWideStroke(const std::vector<TFigure> &figures, int width, TPixelSink &sink)
{
    const TRect &bounds = sink.Bounds();
    if (bounds.IsEmpty())
        return;
    // A round pen holds the disc of half its width around every point of the outline. When that
    // disc around one point reaches every corner of the sink, the whole sink is covered, and the
    // stroker, whose joins grow with the width, is spared a pen as wide as a damaged design says.
    for (const TFigure &f : figures) {
        if (f.Points.isEmpty())
            continue;
        const QPointF c(ClampCoord(f.Points.front().x()), ClampCoord(f.Points.front().y()));
        double reach = 0;
        for (const double x : {double(bounds.Left), double(bounds.Right)})
            for (const double y : {double(bounds.Top), double(bounds.Bottom)})
                reach = std::max(reach, std::hypot(x - c.x(), y - c.y()));
        if (width / 2.0 >= reach + 1) {
            for (int y = bounds.Top; y < bounds.Bottom; ++y)
                sink.SetSpan(y, bounds.Left, bounds.Right);
            return;
        }
        break;
    }
    QPainterPath path;
    std::vector<TFigure> dots;
    for (const TFigure &f : figures) {
        if (f.Points.isEmpty())
            continue;
        const bool point = std::all_of(f.Points.begin(), f.Points.end(),
                                       [&](const QPointF &p) { return p == f.Points.front(); });
        if (point) {
            // The stroker draws nothing for a zero-length figure; a round pen still leaves a dot.
            TFigure dot;
            const QPointF c = f.Points.front();
            AddArc(dot.Points, c.x(), c.y(), width / 2.0, width / 2.0, 0, 2 * std::numbers::pi,
                   ArcSteps(width, width) * 4);
            dots.push_back(dot);
            continue;
        }
        path.moveTo(f.Points.front());
        for (int i = 1; i < f.Points.size(); ++i)
            path.lineTo(f.Points[i]);
        if (f.Closed)
            path.closeSubpath();
    }
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    std::vector<TFigure> outline = dots;
    if (!path.isEmpty()) {
        const QPainterPath stroke = stroker.createStroke(path);
        for (const QPolygonF &poly : stroke.toSubpathPolygons())
            outline.push_back(TFigure{poly, true});
    }
    RasterFill(outline, TFillMode::fmWinding, sink);
}

void RasterArea(const std::vector<TFigure> &figures, TFillMode mode, TPixelSink &sink)
{
    RasterFill(figures, mode, sink);
    std::vector<TFigure> closed = figures;
    for (TFigure &f : closed)
        f.Closed = true;
    RasterThinStroke(closed, {}, sink);
}

std::vector<TFigure> BoxFigures(int x1, int y1, int x2, int y2, double inset)
{
    const TCentreBox b = CentreBox(x1, y1, x2, y2, inset);
    if (!b.Valid)
        return {};
    TFigure f;
    f.Points << QPointF(b.L, b.T) << QPointF(b.R, b.T) << QPointF(b.R, b.B) << QPointF(b.L, b.B);
    return {f};
}

namespace {

// The outline of an ellipse: four quarter arcs of Steps points each, so that the extreme points
// are exact vertices and the outline is symmetric. Point k is computed alone, so that an outline
// cut to some rows holds exactly the points of the whole one.
struct TEllipseArcs
{
    double Cx = 0, Cy = 0, Rx = 0, Ry = 0;
    int Steps = 0;
    bool Valid = false;

    TEllipseArcs(int x1, int y1, int x2, int y2, double inset)
    {
        const TCentreBox b = CentreBox(x1, y1, x2, y2, inset);
        if (!b.Valid)
            return;
        Cx = (b.L + b.R) / 2, Cy = (b.T + b.B) / 2, Rx = (b.R - b.L) / 2, Ry = (b.B - b.T) / 2;
        Steps = ArcSteps(Rx, Ry);
        Valid = true;
    }
    int Count() const { return 4 * Steps; }
    QPointF Point(int k) const { return Point(k / Steps, k % Steps); }
    // Point i of quarter q.
    QPointF Point(int q, int i) const
    {
        const double pi = std::numbers::pi;
        const double a = q * pi / 2 + (pi / 2) * i / Steps;
        double c, s;
        if (i == 0) {
            c = (q == 0) ? 1 : (q == 2 ? -1 : 0);
            s = (q == 1) ? 1 : (q == 3 ? -1 : 0);
        } else {
            c = std::cos(a), s = std::sin(a);
        }
        return QPointF(Cx + Rx * c, Cy + Ry * s);
    }
};

} // namespace

std::vector<TFigure> EllipseFigures(int x1, int y1, int x2, int y2, double inset)
{
    const TEllipseArcs arcs(x1, y1, x2, y2, inset);
    if (!arcs.Valid)
        return {};
    TFigure f;
    f.Points.resize(arcs.Count());
    QPointF *point = f.Points.data();
    for (int k = 0; k < arcs.Count(); ++k)
        *point++ = arcs.Point(k);
    return {f};
}

TRect EllipseBounds(int x1, int y1, int x2, int y2)
{
    const TEllipseArcs arcs(x1, y1, x2, y2, 0);
    if (!arcs.Valid)
        return TRect{};
    // A cosine or sine never leaves [-1, 1] and rounding keeps order, so no point of the arcs
    // lies beyond the four exact extremes.
    TFigure extremes;
    for (int q = 0; q < 4; ++q)
        extremes.Points << arcs.Point(q * arcs.Steps);
    return FiguresBounds({extremes}, 0);
}

std::vector<TFigure> EllipseFiguresInRows(int x1, int y1, int x2, int y2, int top, int bottom)
{
    const TEllipseArcs arcs(x1, y1, x2, y2, 0);
    if (!arcs.Valid)
        return {};
    // Each point is above the rows by more than a pixel (-1), below them by more than a pixel
    // (+1) or near them (0). Within a quarter y only rises or only falls, so the classes change
    // at two places at most, found by halving; only those few points are computed here.
    const auto classOf = [&](double y) { return y < top - 1.0 ? -1 : (y > bottom + 1.0 ? 1 : 0); };
    const int steps = arcs.Steps;
    int firstNear[4], firstBelow[4]; // per quarter, in the order of rising y
    for (int q = 0; q < 4; ++q) {
        const bool rising = q == 0 || q == 3;
        const auto rank = [&](int i) {
            const int c = classOf(arcs.Point(q, i).y());
            return rising ? c : -c;
        };
        const auto first = [&](int atLeast) {
            int lo = 0, hi = steps;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (rank(mid) >= atLeast)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            return lo;
        };
        firstNear[q] = first(0);
        firstBelow[q] = first(1);
    }
    const int n = arcs.Count();
    std::vector<int8_t> classes(static_cast<size_t>(n));
    for (int q = 0; q < 4; ++q) {
        const int8_t sign = (q == 0 || q == 3) ? 1 : -1;
        int8_t *c = classes.data() + size_t(q) * size_t(steps);
        std::fill(c, c + firstNear[q], int8_t(-sign));
        std::fill(c + firstNear[q], c + firstBelow[q], int8_t(0));
        std::fill(c + firstBelow[q], c + steps, sign);
    }
    // A point goes when it and both its neighbours lie on the same far side: the chord that
    // then joins the points kept around it stays on that side too, so it neither crosses a row
    // centre of the rows nor puts a pixel of the stroke on them.
    TFigure f;
    f.Points.resize(n);
    QPointF *point = f.Points.data();
    for (int q = 0, k = 0; q < 4; ++q)
        for (int i = 0; i < steps; ++i, ++k) {
            const int8_t c = classes[size_t(k)];
            if (c != 0 && classes[size_t(k > 0 ? k - 1 : n - 1)] == c &&
                classes[size_t(k + 1 < n ? k + 1 : 0)] == c)
                continue;
            *point++ = arcs.Point(q, i);
        }
    f.Points.resize(point - f.Points.data());
    return {f};
}

std::vector<TFigure> RoundRectFigures(int x1, int y1, int x2, int y2, int ew, int eh, double inset)
{
    const TCentreBox b = CentreBox(x1, y1, x2, y2, inset);
    if (!b.Valid)
        return {};
    // The corner ellipse spans ew pixels, so in centre space its radius is (ew - 1) / 2, which makes
    // a round rectangle with corners as big as the box the same as the ellipse in that box.
    const double rx = std::clamp((std::abs(ew) - 1) / 2.0, 0.0, (b.R - b.L) / 2);
    const double ry = std::clamp((std::abs(eh) - 1) / 2.0, 0.0, (b.B - b.T) / 2);
    if (rx <= 0 || ry <= 0)
        return BoxFigures(x1, y1, x2, y2, inset);
    const double pi = std::numbers::pi;
    const int steps = ArcSteps(rx, ry);
    TFigure f;
    AddArc(f.Points, b.R - rx, b.T + ry, rx, ry, -pi / 2, 0, steps);
    AddArc(f.Points, b.R - rx, b.B - ry, rx, ry, 0, pi / 2, steps);
    AddArc(f.Points, b.L + rx, b.B - ry, rx, ry, pi / 2, pi, steps);
    AddArc(f.Points, b.L + rx, b.T + ry, rx, ry, pi, 3 * pi / 2, steps);
    return {f};
}

std::vector<TFigure> PolygonFigures(const std::vector<TPoint> &points, bool closed)
{
    if (points.empty())
        return {};
    TFigure f;
    f.Closed = closed;
    for (const TPoint &p : points)
        f.Points << QPointF(p.X + 0.5, p.Y + 0.5);
    return {f};
}

std::vector<TFigure> PathFigures(const TPath &path)
{
    // Filling a path closes every figure, and so does its outline (as GDI's stroke-and-fill does).
    std::vector<TFigure> figures;
    auto centre = [](TPoint p) { return QPointF(p.X + 0.5, p.Y + 0.5); };
    for (const TPath::Element &e : path.Elements()) {
        switch (e.kind) {
        case TPath::Element::Move:
            figures.push_back(TFigure{});
            figures.back().Points << centre(e.p[0]);
            break;
        case TPath::Element::Line:
            if (figures.empty())
                figures.push_back(TFigure{});
            figures.back().Points << centre(e.p[0]);
            break;
        case TPath::Element::Bezier: {
            if (figures.empty())
                figures.push_back(TFigure{});
            QPolygonF &poly = figures.back().Points;
            const QPointF p0 = poly.isEmpty() ? centre(e.p[0]) : poly.back();
            const QPointF p1 = centre(e.p[0]), p2 = centre(e.p[1]), p3 = centre(e.p[2]);
            const double len = QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
            const int n = std::clamp(int(std::ceil(std::min(len, 1e6) / 2)), 4, 1024);
            // De Casteljau's lerps rather than the Bernstein sum: a coordinate shared by all four
            // control points comes out exact, so a straight edge stays on its line. The sum's
            // weights need not add up to exactly 1, and a wide pen whose edge falls on pixel
            // centres turns that error into whole rows.
            auto lerp = [](QPointF a, QPointF b, double t) { return a + (b - a) * t; };
            for (int i = 1; i < n; ++i) {
                const double t = double(i) / n;
                const QPointF a = lerp(p0, p1, t), b = lerp(p1, p2, t), c = lerp(p2, p3, t);
                const QPointF d = lerp(a, b, t), e = lerp(b, c, t);
                poly << lerp(d, e, t);
            }
            poly << p3;
            break;
        }
        case TPath::Element::CloseFigure:
            break;
        }
    }
    return figures;
}

TRegion TRegionBuilder::FromRuns(std::vector<TRunSink::TRowRun> runs)
{
    TRegion region;
    if (runs.empty())
        return region;
    std::sort(runs.begin(), runs.end(), [](const TRunSink::TRowRun &a, const TRunSink::TRowRun &b) {
        return a.Y != b.Y ? a.Y < b.Y : a.Left < b.Left;
    });
    const int top = runs.front().Y, bottom = runs.back().Y + 1;
    if (int64_t(bottom) - top > TRegion::MaxRows)
        throw std::length_error("Region too large");
    int left = runs.front().Left, right = runs.front().Right;
    region.FRowStart.assign(size_t(bottom - top) + 1, 0);
    size_t i = 0;
    for (int y = top; y < bottom; ++y) {
        region.FRowStart[size_t(y - top)] = region.FRuns.size();
        // Overlapping and touching runs of a row become one.
        while (i < runs.size() && runs[i].Y == y) {
            TRegion::TRun run{runs[i].Left, runs[i].Right};
            for (++i; i < runs.size() && runs[i].Y == y && runs[i].Left <= run.Right; ++i)
                run.Right = std::max(run.Right, runs[i].Right);
            left = std::min(left, run.Left);
            right = std::max(right, run.Right);
            region.FRuns.push_back(run);
        }
    }
    region.FRowStart.back() = region.FRuns.size();
    region.FBounds = TRect{left, top, right, bottom};
    return region;
}

TRegion TRegionBuilder::FromFigures(const std::vector<TFigure> &figures, TFillMode mode, const TRect &limit)
{
    TRunSink sink(IntersectRect(FiguresBounds(figures, 0), limit));
    RasterArea(figures, mode, sink);
    return FromRuns(std::move(sink.Runs));
}

TMask TRegionBuilder::ToMask(const TRegion &region, const TRect &limit)
{
    TMask mask(IntersectRect(region.FBounds, limit));
    const TRect &b = mask.Bounds();
    for (int y = b.Top; y < b.Bottom; ++y) {
        const size_t row = size_t(y - region.FBounds.Top);
        for (size_t k = region.FRowStart[row]; k < region.FRowStart[row + 1]; ++k)
            mask.SetSpan(y, region.FRuns[k].Left, region.FRuns[k].Right);
    }
    return mask;
}
