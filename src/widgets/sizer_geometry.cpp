/*
 * Computes where the eight sizing handles of a control sit, the rectangle a handle drag produces,
 * and a move position kept within limits. All of it works on plain rectangles and points in the
 * parent's coordinates and keeps no state.
 */
#include "widgets/sizer_geometry.h"

#include <algorithm>
#include <utility>

TPoint GrabHandlePoint(const TRect &b, int position)
{
    // Integer division puts middle handles on the lower half-pixel: with Left 0 and width 21,
    // handle 1 sits at x 10.
    const int w = b.Right - b.Left, h = b.Bottom - b.Top;
    switch (position) {
    case 0:
        return {b.Left, b.Top};
    case 1:
        return {b.Left + w / 2, b.Top};
    case 2:
        return {b.Left + w, b.Top};
    case 3:
        return {b.Left + w, b.Top + h / 2};
    case 4:
        return {b.Left + w, b.Top + h};
    case 5:
        return {b.Left + w / 2, b.Top + h};
    case 6:
        return {b.Left, b.Top + h};
    // Any position outside 0..6 lands here, on the left-middle point.
    default:
        return {b.Left, b.Top + h / 2};
    }
}

TRect GrabHandleRect(const TRect &bounds, int position)
{
    const TPoint p = GrabHandlePoint(bounds, position);
    // half is 2, so the square starts two pixels left of and above the point.
    const int half = GrabHandleSize / 2;
    return Bounds(p.X - half, p.Y - half, GrabHandleSize, GrabHandleSize);
}

TRect SizedRect(const TRect &bounds, int position, TPoint point, const TRect &clip)
{
    TRect r = bounds;
    switch (position) {
    case 0:
        r.Left = point.X, r.Top = point.Y;
        break;
    case 1:
        r.Top = point.Y;
        break;
    case 2:
        r.Right = point.X, r.Top = point.Y;
        break;
    case 3:
        r.Right = point.X;
        break;
    case 4:
        r.Right = point.X, r.Bottom = point.Y;
        break;
    case 5:
        r.Bottom = point.Y;
        break;
    case 6:
        r.Left = point.X, r.Bottom = point.Y;
        break;
    // Position 7, and any other value, moves the left edge.
    default:
        r.Left = point.X;
        break;
    }
    // Example: bounds (10, 10, 50, 40) dragged by handle 4 to (5, 5) give Right 5 and Bottom 5,
    // and the swaps turn that into (5, 5, 10, 10) before clipping.
    if (r.Right < r.Left)
        std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top)
        std::swap(r.Top, r.Bottom);
    TRect cut{std::max(r.Left, clip.Left), std::max(r.Top, clip.Top), std::min(r.Right, clip.Right),
              std::min(r.Bottom, clip.Bottom)};
    // Edges that are equal after the cut still pass, giving an empty but placed rectangle.
    if (cut.Right < cut.Left || cut.Bottom < cut.Top)
        return TRect{};
    return cut;
}

TPoint LimitedMove(TPoint place, const TMoveLimits &l)
{
    if (l.IgnoreMinMax)
        return place;
    // Minimums are applied before maximums, so when MaxLeft 5 lies below MinLeft 10, an X of 7
    // goes to 10 and then to 5.
    if (place.Y <= l.MinTop)
        place.Y = l.MinTop;
    if (place.Y >= l.MaxTop)
        place.Y = l.MaxTop;
    if (place.X <= l.MinLeft)
        place.X = l.MinLeft;
    if (place.X >= l.MaxLeft)
        place.X = l.MaxLeft;
    return place;
}
