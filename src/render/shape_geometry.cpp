#include "render/shape_geometry.h"

#include "platform/pascal_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace {

constexpr float BulletKappa = 0.5522848f; // 4/3 (sqrt 2 - 1): cubic quarter circle
constexpr float TabKappa = 0.9f;

int Nearest(double v)
{
    return static_cast<int>(Round(v));
}

} // namespace

bool IsDogEarKind(TGPShapeType kind)
{
    return kind >= TGPShapeType::gstDogEars && kind <= TGPShapeType::gstBLDogEars;
}

bool IsTriangleKind(TGPShapeType kind)
{
    return kind >= TGPShapeType::gstTriangleLeft && kind <= TGPShapeType::gstTriangleDown;
}

namespace {

// Outline width, shadow depth and the corner cuts have no lower (and some no upper) bound, so a
// damaged design can put an outline anywhere. The geometry is taken as it is and only the writes
// are cut to the target; values are held within the drawing layer's coordinate range, far beyond
// any bitmap, so that sums of a few of them stay inside int.
constexpr int64_t CoordLimit = int64_t(1) << 28;

int HeldCoord(int64_t v)
{
    return static_cast<int>(std::clamp(v, -CoordLimit, CoordLimit));
}

} // namespace

TShapeRects CalcShapeRects(TGPShapeType kind, TShadowOrient orient, int width, int height, int outlineWidth,
                           int shadowDepth, bool centredOutline)
{
    const int64_t h = outlineWidth / 2;
    const int64_t R = int64_t(width) - outlineWidth + 1;
    const int64_t B = int64_t(height) - outlineWidth + 1;
    const int64_t d = shadowDepth;
    auto Rect = [](int64_t l, int64_t t, int64_t r, int64_t b) {
        return ::Rect(HeldCoord(l), HeldCoord(t), HeldCoord(r), HeldCoord(b));
    };
    TShapeRects r;
    using enum TShadowOrient;
    switch (orient) {
    case soNone:
        r = {Rect(h, h, R, B), Rect(0, 0, 0, 0)};
        break;
    case soLowerRight:
        r = {Rect(h, h, R - d, B - d), Rect(h + d, h + d, R, B)};
        break;
    case soUpperRight:
        r = {Rect(h, h + d, R - d, B), Rect(h + d, h, R, B - d)};
        break;
    case soUpperLeft:
        r = {Rect(h + d, h + d, R, B), Rect(h, h, R - d, B - d)};
        break;
    case soLowerLeft:
        r = {Rect(h + d, h, R, B - d), Rect(h, h + d, R - d, B)};
        break;
    }

    if (kind == TGPShapeType::gstDiamond && orient != soNone) {
        // The diamond's shadow only moves sideways.
        if (orient == soLowerRight || orient == soUpperRight)
            r = {Rect(h, h, R - d, B), Rect(h + d, h, R, B)};
        else
            r = {Rect(h + d, h, R, B), Rect(h, h, R - d, B)};
    } else if (kind == TGPShapeType::gstBullet || kind == TGPShapeType::gstTopTab) {
        switch (orient) {
        case soNone:
            break;
        case soLowerRight:
            --r.Shadow.Right, --r.Shadow.Bottom;
            break;
        case soUpperRight:
            --r.Shadow.Right, --r.Shape.Bottom;
            break;
        case soUpperLeft:
            --r.Shape.Right, --r.Shape.Bottom;
            break;
        case soLowerLeft:
            --r.Shadow.Bottom, --r.Shape.Right, --r.Shape.Bottom;
            break;
        }
    } else if (IsDogEarKind(kind)) {
        --r.Shape.Right, --r.Shape.Bottom, --r.Shadow.Right, --r.Shadow.Bottom;
    }

    // The shadow is stroked with a one-pixel pen, the outline with a centred wide one, and a pen of
    // even width reaches one pixel further beyond the outline on the left and top than on the
    // right and bottom. Laid by the formulas, a shadow that lies up or left would start a pixel in
    // from the control's edge on that side and lose its last pixel there under the outline; moved
    // out by that pixel, up where it lies up and left where it lies left, it shows as deep as a
    // lower-right one does. The diamond's shadow lies sideways only, so it never moves up.
    if (centredOutline && outlineWidth >= 2 && outlineWidth % 2 == 0) {
        const bool left = orient == soUpperLeft || orient == soLowerLeft;
        const bool up = (orient == soUpperLeft || orient == soUpperRight) && kind != TGPShapeType::gstDiamond;
        const int64_t dx = left ? 1 : 0, dy = up ? 1 : 0;
        const TRect &s = r.Shadow;
        r.Shadow = Rect(s.Left - dx, s.Top - dy, s.Right - dx, s.Bottom - dy);
    }
    return r;
}

int CornerSize(int width, int height, int roundPerc)
{
    // The size times the percentage, cut toward zero. Integer arithmetic gives the exact value: in
    // binary floating point 100 * (29 / 100.0) comes out just under 29 and would cut to 28.
    // RoundPerc has no range test; beyond a few times the control's size a corner is all the same.
    const int64_t limit = int64_t(1) << 29;
    return static_cast<int>(
        std::clamp<int64_t>(int64_t(std::max(width, height)) * roundPerc / 100, -limit, limit));
}

std::vector<TPoint> CalcStarPoints(int left, int top, int w, int hgt, int ox, int oy, int vectors,
                                   int inVectorPercent, int startingAngle)
{
    const int n = vectors;
    std::vector<TPoint> points;
    if (n < 1)
        return points;
    const int r = std::min(w / 2, hgt / 2) - 4;
    const double k = (100 - inVectorPercent) / 100.0;
    const int cx = left + w / 2 + ox;
    const int cy = top + hgt / 2 + oy;
    points.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double angle = (360.0 / n * i - startingAngle) * std::numbers::pi / 180.0;
        const double radius = (i % 2 == 0) ? r : r * k;
        points.push_back({Nearest(std::cos(angle) * radius) + cx, Nearest(std::sin(angle) * radius) + cy});
    }
    return points;
}

std::vector<TPoint> TrianglePoints(TGPShapeType kind, int l, int t, int w, int h)
{
    using enum TGPShapeType;
    switch (kind) {
    case gstTriangleLeft:
        return {{l + w - 1, t}, {l + w - 1, t + h - 1}, {l, t + h / 2}};
    case gstTriangleRight:
        return {{l, t}, {l + w - 1, t + h / 2}, {l, t + h - 1}};
    case gstTriangleUp:
        return {{l + w / 2, t}, {l, t + h - 1}, {l + w - 1, t + h - 1}};
    case gstTriangleDown:
        return {{l, t}, {l + w / 2, t + h - 1}, {l + w - 1, t}};
    default:
        return {};
    }
}

std::vector<TPoint> DiamondPoints(int l, int t, int w, int h)
{
    return {{l + w / 2, t}, {l + w - 1, t + h / 2}, {l + w / 2, t + h - 1}, {l, t + h / 2}};
}

int DogEarSize(int wanted, int side)
{
    // A negative cut (a damaged design) pulls the corner outward by that much.
    return HeldCoord(side < 2 * int64_t(wanted) ? side / 2 : wanted);
}

std::vector<TPoint> DogEarPoints(TGPShapeType kind, const TRect &r, int hx, int vy)
{
    using enum TGPShapeType;
    bool tl = false, tr = false, br = false, bl = false;
    switch (kind) {
    case gstDogEars:
        tl = tr = br = bl = true;
        break;
    case gstTopDogEars:
        tl = tr = true;
        break;
    case gstBottomDogEars:
        br = bl = true;
        break;
    case gstLeftDogEars:
        tl = bl = true;
        break;
    case gstRightDogEars:
        tr = br = true;
        break;
    case gstTLDogEars:
        tl = true;
        break;
    case gstTRDogEars:
        tr = true;
        break;
    case gstBRDogEars:
        br = true;
        break;
    case gstBLDogEars:
        bl = true;
        break;
    default:
        break;
    }
    const int L = r.Left, T = r.Top, Rt = r.Right, Bt = r.Bottom;
    std::vector<TPoint> p(9);
    p[0] = tl ? TPoint{L + hx, T} : TPoint{L, T};
    p[7] = tl ? TPoint{L, T + vy} : TPoint{L, T};
    p[1] = tr ? TPoint{Rt - hx, T} : TPoint{Rt, T};
    p[2] = tr ? TPoint{Rt, T + vy} : TPoint{Rt, T};
    p[3] = br ? TPoint{Rt, Bt - vy} : TPoint{Rt, Bt};
    p[4] = br ? TPoint{Rt - hx, Bt} : TPoint{Rt, Bt};
    p[5] = bl ? TPoint{L + hx, Bt} : TPoint{L, Bt};
    p[6] = bl ? TPoint{L, Bt - vy} : TPoint{L, Bt};
    p[8] = p[0];
    return p;
}

std::optional<std::array<TPoint, 16>> CalcBulletPoints(TPoint p, TPoint q, int rad)
{
    // A negative radius (RoundPerc has no range test) bulges the end outward.
    const int r = HeldCoord(std::min<int64_t>(rad, int64_t(q.X) - p.X));
    const double ry = (q.Y - p.Y) / 2.0;
    if (ry < 4)
        return std::nullopt;
    const int m = Nearest(p.Y + ry);
    const int e = q.X - r;
    const int rk = Nearest(r * double(BulletKappa));
    const int ryk = Nearest(ry * double(BulletKappa));
    std::array<TPoint, 16> pt;
    pt[0] = pt[1] = {e, q.Y};
    pt[2] = pt[3] = pt[4] = {p.X, q.Y};
    pt[5] = pt[6] = pt[7] = {p.X, p.Y};
    pt[8] = pt[9] = {e, p.Y};
    pt[10] = {e + rk, p.Y};
    pt[11] = {q.X, m - ryk};
    pt[12] = {q.X, m};
    pt[13] = {q.X, m + ryk};
    pt[14] = {e + rk, q.Y};
    pt[15] = pt[0];
    return pt;
}

std::optional<std::array<TPoint, 16>> CalcTabPoints(TPoint p, TPoint q, int rad)
{
    const int r = HeldCoord(std::min<int64_t>(rad, int64_t(q.Y) - p.Y));
    const double rx = (q.X - p.X) / 2.0;
    if (rx < 4)
        return std::nullopt;
    const int m = Nearest(p.X + rx);
    const int t = p.Y + r;
    const int rk = Nearest(r * double(TabKappa));
    const int rxk = Nearest(rx * double(TabKappa));
    std::array<TPoint, 16> pt;
    pt[0] = pt[1] = {q.X, t};
    pt[2] = pt[3] = pt[4] = {q.X, q.Y};
    pt[5] = pt[6] = pt[7] = {p.X, q.Y};
    pt[8] = pt[9] = {p.X, t};
    pt[10] = {p.X, p.Y + rk};
    pt[11] = {m - rxk, p.Y + 2};
    pt[12] = {m, p.Y + 2};
    pt[13] = {m + rxk, p.Y + 2};
    pt[14] = {q.X, p.Y + 2 + rk};
    pt[15] = pt[0];
    return pt;
}
