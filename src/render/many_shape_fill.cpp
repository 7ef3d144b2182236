// The inner layers of TManyShape: gradient, tube and picture surfaces, the dithers, the bevel with
// its blur, the glass highlight and the pixel shading they share.

#include "render/gblur.h"
#include "render/many_shape.h"

#include "platform/pascal_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <utility>
#include <vector>

namespace {

const uint8_t Pattern50[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
const uint8_t Pattern25[8] = {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00};

int HeldInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
}

// Single pixels of the target in local coordinates. Reads outside the bitmap give -1 and writes
// there are dropped, so no property value can reach past the bitmap. Without a clip the bitmap is
// used directly; with one, the canvas decides what may be touched.
class TTargetPixels
{
public:
    explicit TTargetPixels(TCanvas &canvas)
        : FCanvas(canvas), FBitmap(canvas.Bitmap()), FOx(canvas.Origin().X), FOy(canvas.Origin().Y),
          FDirect(!canvas.HasClip())
    {
    }

    int32_t Get(int x, int y) const
    {
        if (!FDirect)
            return FCanvas.Pixel(x, y);
        const int64_t dx = int64_t(x) + FOx, dy = int64_t(y) + FOy;
        if (dx < 0 || dy < 0 || dx >= FBitmap.Width() || dy >= FBitmap.Height())
            return -1;
        return FBitmap.GetPixel(int(dx), int(dy));
    }
    void Set(int x, int y, TColor color)
    {
        if (!FDirect) {
            FCanvas.SetPixel(x, y, color);
            return;
        }
        const int64_t dx = int64_t(x) + FOx, dy = int64_t(y) + FOy;
        if (dx >= 0 && dy >= 0 && dx < FBitmap.Width() && dy < FBitmap.Height())
            FBitmap.SetPixel(int(dx), int(dy), color);
    }
    void Shade(int x, int y, int64_t amount)
    {
        const int32_t v = Get(x, y);
        if (v >= 0)
            Set(x, y, TManyShape::ShadeColor(v, static_cast<int>(std::clamp<int64_t>(amount, -1000, 1000))));
    }
    // The bitmap in local coordinates.
    TRect Bounds() const
    {
        return Rect(HeldInt(-int64_t(FOx)), HeldInt(-int64_t(FOy)), HeldInt(int64_t(FBitmap.Width()) - FOx),
                    HeldInt(int64_t(FBitmap.Height()) - FOy));
    }

private:
    TCanvas &FCanvas;
    TBitmap &FBitmap;
    int FOx, FOy;
    bool FDirect;
};

TRect Intersect(const TRect &a, const TRect &b)
{
    return Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom));
}

// For every column x of [0, width), the first (fromTop) or the last row y of [0, height) whose
// pixel (x, y) lies in area, or -1. The column passes of the bevel and the glass start there:
// the pixels above (or below) are outside the area and would only be tested, so on a shape much
// larger than its target they are not walked one by one. Each column is settled once, by the
// first run that covers it.
std::vector<int> ColumnEnds(const TRegion &area, int width, int height, bool fromTop)
{
    std::vector<int> ends(size_t(std::max(width, 0)), -1);
    std::vector<int> open(ends.size() + 1); // open[x]: a column >= x still unsettled, or width
    std::iota(open.begin(), open.end(), 0);
    const auto nextOpen = [&open](int x) {
        while (open[size_t(x)] != x) {
            open[size_t(x)] = open[size_t(open[size_t(x)])];
            x = open[size_t(x)];
        }
        return x;
    };
    int unsettled = width;
    for (int i = 0; i < height && unsettled > 0; ++i) {
        const int y = fromTop ? i : height - 1 - i;
        for (const TRegion::TRun &run : area.RowRuns(y)) {
            const int to = std::min(run.Right, width);
            for (int x = nextOpen(std::clamp(run.Left, 0, width)); x < to; x = nextOpen(x + 1)) {
                ends[size_t(x)] = y;
                open[size_t(x)] = x + 1;
                --unsettled;
            }
        }
    }
    return ends;
}

// Colour i of n steps from start to end, per channel (start + MulDiv(i, end - start, n)) mod 256.
// n = 0 (a centre gradient over a side of one pixel) gives the start colour.
TColor StepColor(TColor start, TColor end, int i, int n)
{
    if (n == 0)
        return start;
    auto ch = [&](int shift) {
        const int s = (start >> shift) & 0xFF;
        const int e = (end >> shift) & 0xFF;
        return ((s + MulDiv(i, e - s, n)) & 0xFF) << shift;
    };
    return ch(0) | ch(8) | ch(16);
}

int TruncInt(double v)
{
    return static_cast<int>(std::clamp<double>(std::trunc(v), -1e9, 1e9));
}

TPoint TruncPoint(double x, double y)
{
    return {TruncInt(x), TruncInt(y)};
}

} // namespace

TColor TManyShape::ShadeColor(TColor color, int amount)
{
    const TColor rgb = ColorToRGB(color);
    auto ch = [amount](int c) {
        int64_t v = int64_t(c) + amount;
        if (amount > 0) {
            if (v > 255)
                v = 254;
        } else if (v < 0) {
            v = 1;
        }
        return static_cast<uint8_t>(v);
    };
    return RGB(ch(GetRValue(rgb)), ch(GetGValue(rgb)), ch(GetBValue(rgb)));
}

TRect TManyShape::TargetBounds() const
{
    return TTargetPixels(Target()).Bounds();
}

TRect TManyShape::ScanBounds() const
{
    return Rect(0, 0, HeldInt(int64_t(Width()) + 1), HeldInt(int64_t(Height()) + 1));
}

void TManyShape::ShadeRegion(const TRegion &area, int amount)
{
    const int a = FShadowBright ? -amount : amount;
    TTargetPixels px(Target());
    // Only pixels of the area can change; its bounds spare the tests of the rest.
    const TRect box = Intersect(Intersect(ScanBounds(), area.BoundsRect()), px.Bounds());
    for (int x = box.Left; x < box.Right; ++x)
        for (int y = box.Top; y < box.Bottom; ++y)
            if (area.Contains(x, y))
                px.Shade(x, y, a);
}

void TManyShape::AndPattern(const TRect &r, const TRegion *area, bool quarter, TColor color)
{
    const uint8_t *pattern = quarter ? Pattern25 : Pattern50;
    const TColor mask = ColorToRGB(color) & 0xFFFFFF;
    TTargetPixels px(Target());
    // A back-to-front rectangle covers what its forward form does, as for the canvas's Rectangle
    // and a region made from it.
    const TRect forward = Rect(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom),
                               std::max(r.Left, r.Right), std::max(r.Top, r.Bottom));
    const TRect box = Intersect(forward, px.Bounds());
    // Only the low three bits of a device coordinate matter; unsigned sums keep them on overflow.
    const auto phase = [](int local, int origin) { return (uint32_t(local) + uint32_t(origin)) & 7; };
    for (int y = box.Top; y < box.Bottom; ++y) {
        const uint8_t row = pattern[phase(y, FOrigin.Y)];
        for (int x = box.Left; x < box.Right; ++x) {
            if (!(row & (0x80 >> phase(x, FOrigin.X))))
                continue;
            if (area && !area->Contains(x, y))
                continue;
            const int32_t v = px.Get(x, y);
            if (v >= 0)
                px.Set(x, y, v & mask);
        }
    }
}

// ---- gradients -------------------------------------------------------------------------------

void TManyShape::PaintGradient()
{
    using enum TFillDirection;
    TCanvas &c = Target();
    const int W = Width();
    const int H = Height();
    TColor start = ColorToRGB(FBackColor);
    TColor end = ColorToRGB(FGradientToColor);
    if (FFillDirection == gdDown || FFillDirection == gdRight)
        std::swap(start, end);

    c.Pen().SetStyle(TPenStyle::psSolid);
    auto band = [&](const TRect &r, TColor color) {
        c.Brush().SetColor(color);
        c.FillRect(r);
    };
    // The polygons of a gradient are drawn over each other in one go, each pixel once: the later
    // ones of most directions lie over most of the earlier ones.
    std::vector<std::vector<TPoint>> polygons;
    std::vector<TColor> polygonColors;
    auto polygon = [&](std::vector<TPoint> points, TColor color) {
        polygons.push_back(std::move(points));
        polygonColors.push_back(color);
    };

    switch (FFillDirection) {
    case gdUp:
    case gdDown:
        for (int i = 0; i <= 255; ++i)
            band(Rect(0, MulDiv(i, H, 256), W, MulDiv(i + 1, H, 256)), StepColor(start, end, i, 255));
        break;
    case gdLeft:
    case gdRight:
        for (int i = 0; i <= 255; ++i)
            band(Rect(MulDiv(i, W, 256), 0, MulDiv(i + 1, W, 256), H), StepColor(start, end, i, 255));
        break;
    case gdElliptic: {
        c.Pen().SetStyle(TPenStyle::psClear);
        double x1 = -W / 4.0, y1 = -H / 4.0, x2 = W + W / 4.0 + 4, y2 = H + H / 4.0 + 4;
        const double dx = (W / 4.0 + W / 2.0) / 155, dy = (H / 4.0 + H / 2.0) / 155;
        std::array<TRect, 156> boxes;
        std::array<TColor, 156> colors;
        for (int i = 0; i <= 155; ++i) {
            x1 += dx, y1 += dy, x2 -= dx, y2 -= dy;
            boxes[size_t(i)] = Rect(TruncInt(x1), TruncInt(y1), TruncInt(x2), TruncInt(y2));
            colors[size_t(i)] = StepColor(start, end, i, 155);
        }
        c.FillEllipses(boxes, colors);
        break;
    }
    case gdRectangle: {
        double x1 = 0, y1 = 0, x2 = W + 2, y2 = H + 2;
        const double dx = (W / 2.0) / 255, dy = (H / 2.0) / 255;
        for (int i = 0; i <= 255; ++i) {
            x1 += dx, y1 += dy, x2 -= dx, y2 -= dy;
            band(Rect(TruncInt(x1), TruncInt(y1), TruncInt(x2), TruncInt(y2)), StepColor(start, end, i, 255));
        }
        break;
    }
    case gdVerticalCenter: {
        const int n = W / 2;
        for (int i = 0; i <= n; ++i) {
            const TColor color = StepColor(start, end, i, n);
            band(Rect(i, 0, i + 1, H), color);
            band(Rect(W - 1 - i, 0, W - i, H), color);
        }
        break;
    }
    case gdHorizontalCenter: {
        const int n = H / 2;
        for (int i = 0; i <= n; ++i) {
            const TColor color = StepColor(start, end, i, n);
            band(Rect(0, i, W, i + 1), color);
            band(Rect(0, H - 1 - i, W, H - i), color);
        }
        break;
    }
    case gdNWSE:
    case gdNWSW:
    case gdSENW:
    case gdSWNE: {
        c.Pen().SetStyle(TPenStyle::psClear);
        const double w1 = W - 1, h1 = H - 1;
        // A runs along one pair of edges and C along the other, both starting at the Start corner.
        auto pointA = [&](double v) -> TPoint {
            switch (FFillDirection) {
            case gdNWSE:
                return v < W ? TruncPoint(v, 0) : TruncPoint(w1, v - W);
            case gdNWSW:
                return v < H ? TruncPoint(w1, v) : TruncPoint(w1 - (v - H), h1);
            case gdSENW:
                return h1 - v > 0 ? TruncPoint(w1, h1 - v) : TruncPoint(w1 - (v - h1), 0);
            default:
                return h1 - v > 0 ? TruncPoint(0, h1 - v) : TruncPoint(v - h1, 0);
            }
        };
        auto pointC = [&](double v) -> TPoint {
            switch (FFillDirection) {
            case gdNWSE:
                return v < H ? TruncPoint(0, v) : TruncPoint(v - H, h1);
            case gdNWSW:
                return w1 - v > 0 ? TruncPoint(w1 - v, 0) : TruncPoint(0, v - w1);
            case gdSENW:
                return w1 - v > 0 ? TruncPoint(w1 - v, h1) : TruncPoint(0, h1 - (v - w1));
            default:
                return v < W ? TruncPoint(v, h1) : TruncPoint(w1, h1 - (v - W));
            }
        };
        const double s = (W + H) / 255.0;
        for (int i = 0; i <= 254; ++i) {
            const double a = i * s, b = (i + 1) * s;
            polygon({pointA(a), pointA(b), pointC(b), pointC(a)}, StepColor(start, end, i, 255));
        }
        break;
    }
    case gdSweet: {
        c.Pen().SetStyle(TPenStyle::psClear);
        const TPoint m{W / 2, H / 2};
        for (int i = 0; i <= 255; ++i) {
            const int xa = MulDiv(i, W, 255), xb = MulDiv(i + 1, W, 255);
            const int ya = MulDiv(i, H, 255), yb = MulDiv(i + 1, H, 255);
            const TColor color = StepColor(start, end, i, 255);
            polygon({m, {0, ya}, {0, yb}}, color);
            polygon({m, {W, H - ya}, {W, H - yb}}, color);
            polygon({m, {xa, 0}, {xb, 0}}, color);
            polygon({m, {W - xa, H}, {W - xb, H}}, color);
        }
        break;
    }
    case gdSquiggle:
        c.Pen().SetStyle(TPenStyle::psClear);
        for (int i = 0; i <= 255; ++i) {
            const int x = MulDiv(i, W, 255), y = MulDiv(i, H, 255);
            polygon({{x, y}, {0, H - y}, {W, H}, {W, 0}}, StepColor(start, end, i, 255));
        }
        break;
    case gdNeo:
        c.Pen().SetStyle(TPenStyle::psClear);
        for (int i = 0; i <= 255; ++i) {
            const int x = MulDiv(i, W / 2, 255), y = MulDiv(i, H / 2, 255);
            polygon({{x, y}, {0, H}, {W - x, H - y}, {W, 0}}, StepColor(start, end, i, 255));
        }
        break;
    case gdHorizontalTube:
    case gdVerticalTube:
        PaintTubeGradient();
        break;
    }
    if (!polygons.empty())
        c.FillPolygons(polygons, polygonColors);
}

void TManyShape::PaintTubeGradient()
{
    const bool vertical = FFillDirection == TFillDirection::gdVerticalTube;
    const int64_t len = vertical ? Width() : Height();
    const int64_t p = FGradientHighlightPosition;
    if (p == 100) {
        PaintTubeSection(FBackColor, FGradientHighlightColor, 0, len, vertical);
        return;
    }
    int64_t split = len * p / 100;
    if (split == 0)
        split = 1;
    PaintTubeSection(FBackColor, FGradientHighlightColor, 0, split, vertical);
    PaintTubeSection(FGradientHighlightColor, FGradientToColor, split, len - split, vertical);
}

void TManyShape::PaintTubeSection(TColor c1, TColor c2, int64_t start, int64_t length, bool vertical)
{
    if (length <= 0)
        return;
    TCanvas &c = Target();
    const int64_t len = vertical ? Width() : Height();
    auto band = [&](int64_t from, int64_t width, TColor color) {
        // A highlight position outside 0..100 puts bands far outside the control; only the
        // visible part is drawn, the colours stay those of the full section.
        const int a = static_cast<int>(std::clamp<int64_t>(from, -1, len + 1));
        const int b = static_cast<int>(std::clamp<int64_t>(from + width, -1, len + 1));
        if (b <= a)
            return;
        c.Brush().SetColor(color);
        c.FillRect(vertical ? Rect(a, 0, b, Height()) : Rect(0, a, Width(), b));
    };
    const TColor rgb1 = ColorToRGB(c1) & 0xFFFFFF;
    const TColor rgb2 = ColorToRGB(c2) & 0xFFFFFF;
    if (rgb1 == rgb2) {
        band(start, length, rgb1);
        return;
    }
    const int64_t d[3] = {(int64_t(GetRValue(rgb2)) - GetRValue(rgb1)) * 100,
                          (int64_t(GetGValue(rgb2)) - GetGValue(rgb1)) * 100,
                          (int64_t(GetBValue(rgb2)) - GetBValue(rgb1)) * 100};
    const int64_t m = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
    const int64_t bw = m < length * 100 ? ((m / 100) + length - 1) * 100 / m : 1;
    const int64_t n = length / bw;
    const int64_t first = start >= 0 ? 0 : std::max<int64_t>(0, -start / bw - 1);
    const int64_t last = std::min<int64_t>(n, (len - start) / bw + 1);
    for (int64_t i = first; i <= last; ++i) {
        auto ch = [&](int k, int c0) { return static_cast<uint8_t>(c0 + ((d[k] / n) * i) / 100); };
        const TColor color = RGB(ch(0, GetRValue(rgb1)), ch(1, GetGValue(rgb1)), ch(2, GetBValue(rgb1)));
        band(start + bw * i, i == n ? length - bw * n : bw, color);
    }
}

void TManyShape::PaintImageSurface()
{
    const TBitmap &image = std::as_const(*this).Image();
    if (image.Width() < 1 || image.Height() < 1)
        return;
    TCanvas &c = Target();
    // A solid outline wider than a pixel would cover the picture's first rows and columns.
    const int s = (FOutlineWidth > 1 && FOutlineStyle == TPenStyle::psSolid) ? FOutlineWidth : 0;
    if (!FImageTiled) {
        c.Draw(s, s, image);
        return;
    }
    // Tiles that miss the target would land nowhere; the first one drawn is the one over the
    // target's first row or column, so the cost follows the target, not the control.
    const TRect t = TargetBounds();
    const int64_t w = image.Width(), h = image.Height();
    const auto first = [](int64_t start, int64_t step, int64_t from) {
        return from > start ? start + (from - start) / step * step : start;
    };
    const int64_t right = std::min<int64_t>(Width(), t.Right), bottom = std::min<int64_t>(Height(), t.Bottom);
    for (int64_t y = first(s, h, t.Top); y < bottom; y += h)
        for (int64_t x = first(s, w, t.Left); x < right; x += w)
            c.Draw(static_cast<int>(x), static_cast<int>(y), image);
}

// ---- bevel, blend, glass ---------------------------------------------------------------------

void TManyShape::BevelRegion(const TRegion &area, int amount, TBevelDir direction)
{
    TTargetPixels px(Target());
    const int W = Width();
    const int H = Height();
    const int sign = direction == TBevelDir::bvTopLeft ? 1 : -1;

    // Counter and amount carry over from line to line: a line that runs out of area before the
    // depth is reached hands its progress to the next.
    struct TEdgePass
    {
        TTargetPixels &Px;
        const TRegion &Area;
        int Depth;
        int64_t A0;
        int64_t A = A0;
        int K = 0;
        // True when the line is done.
        bool Step(int x, int y)
        {
            if (!Area.Contains(x, y))
                return false;
            Px.Shade(x, y, A);
            if (++K >= Depth) {
                K = 0;
                A = A0;
                return true;
            }
            A += 5;
            return false;
        }
    };

    // Each line starts at its first pixel in the area: the ones before it leave the pass as it
    // is. A line without any ends at once.
    const std::vector<int> firstRow = ColumnEnds(area, W + 1, H + 1, true);
    const std::vector<int> lastRow = ColumnEnds(area, W + 1, H + 1, false);
    TEdgePass top{px, area, FBevelDepth, int64_t(sign) * amount};
    for (int x = 0; x <= W; ++x)
        for (int y = firstRow[size_t(x)]; y >= 0 && y <= H; ++y)
            if (top.Step(x, y))
                break;
    TEdgePass left{px, area, FBevelDepth, int64_t(sign) * amount};
    for (int y = 0; y <= H; ++y) {
        const auto runs = area.RowRuns(y);
        for (int x = runs.empty() ? W + 1 : std::max(runs.front().Left, 0); x <= W; ++x)
            if (left.Step(x, y))
                break;
    }
    TEdgePass right{px, area, FBevelDepth, -int64_t(sign) * amount};
    for (int y = H; y >= 1; --y) {
        const auto runs = area.RowRuns(y);
        for (int x = runs.empty() ? 0 : std::min(runs.back().Right - 1, W); x >= 1; --x)
            if (right.Step(x, y))
                break;
    }
    TEdgePass bottom{px, area, FBevelDepth, -int64_t(sign) * amount};
    for (int x = W; x >= 1; --x)
        for (int y = lastRow[size_t(x)]; y >= 1; --y)
            if (bottom.Step(x, y))
                break;
}

void TManyShape::BlendBevelArea(const TRect &r)
{
    // The blur works on a white bitmap reaching from the local origin to r's far corner, so that
    // r's left and top edges mix with white. Only the part of r on the target is copied in, so
    // only that part can differ from white, and white further than the kernel's reach from it
    // changes nothing: the scratch covers that part and the reach around it, cut to the bitmap
    // it stands for (whose own edges must stay edges for the blur).
    constexpr int Reach = 16; // above the kernel size of radius 3.0
    if (r.Right <= 0 || r.Bottom <= 0 || r.IsEmpty())
        return;
    TTargetPixels px(Target());
    const TRect copy = Intersect(Intersect(r, Rect(0, 0, r.Right, r.Bottom)), px.Bounds());
    if (copy.IsEmpty())
        return;
    const int x0 = std::max(0, copy.Left - Reach);
    const int y0 = std::max(0, copy.Top - Reach);
    const int x1 = std::min(r.Right, copy.Right + Reach);
    const int y1 = std::min(r.Bottom, copy.Bottom + Reach);
    TBitmap scratch(x1 - x0, y1 - y0, TPixelFormat::pf24bit);
    for (int y = 0; y < scratch.Height(); ++y)
        std::fill_n(scratch.ScanLine(y), 3 * scratch.Width(), uint8_t(0xFF));
    for (int y = copy.Top; y < copy.Bottom; ++y)
        for (int x = copy.Left; x < copy.Right; ++x)
            scratch.SetPixel(x - x0, y - y0, px.Get(x, y));
    GBlur(scratch, 3.0);
    for (int y = copy.Top; y < copy.Bottom; ++y)
        for (int x = copy.Left; x < copy.Right; ++x)
            px.Set(x, y, scratch.GetPixel(x - x0, y - y0));
}

void TManyShape::GlassTopPass(const TRegion &area, int amount, int percent)
{
    GlassPass(area, amount, percent, true);
}

void TManyShape::GlassBottomPass(const TRegion &area, int amount, int percent)
{
    GlassPass(area, amount, percent, false);
}

void TManyShape::GlassPass(const TRegion &area, int amount, int percent, bool top)
{
    TTargetPixels px(Target());
    const int W = Width();
    const int H = Height();
    const int64_t wp = Round(W * (percent * 0.01));
    int64_t g = Round(H * (FGlassDepth * 0.01));
    const int64_t q = (W - wp) / 3;
    // The highlight leans to the left, the shade to the right.
    int64_t from, to, step;
    if (amount >= 0) {
        from = top ? q : W - 2 * q;
        to = top ? W - 2 * q : q + 1;
    } else {
        g /= 2;
        from = top ? 2 * q : W - q;
        to = top ? W - q : 2 * q + 1;
    }
    step = top ? 1 : -1;

    // A column entered outside the area may start at its first (last) area pixel: the pixels
    // before it change nothing. Entered inside (carried over), its first pixel ends that.
    const std::vector<int> ends = ColumnEnds(area, W + 1, H + 1, top);
    int k = 0;
    int64_t a = amount;
    bool inside = false;
    for (int64_t x = from; top ? x <= to : x >= to; x += step) {
        int y = top ? 5 : H - 5;
        if (!inside) {
            const int end = x >= 0 && x <= W ? ends[size_t(x)] : -1;
            if (end < 0)
                continue;
            y = top ? std::max(y, end) : std::min(y, end);
        }
        for (; top ? y < H : y > 0; y += step) {
            if (area.Contains(int(x), y)) {
                inside = true;
                ++k;
                if (k < 5) {
                    px.Shade(int(x), y, a);
                    a += 5 * k;
                } else if (k < g) {
                    if (k == 5)
                        a = amount;
                    px.Shade(int(x), y, a);
                    a -= 2;
                } else {
                    k = 0;
                    a = amount;
                    inside = false;
                    break;
                }
            } else if (inside) {
                k = 0;
                a = amount;
                inside = false;
                break;
            }
        }
    }
}
