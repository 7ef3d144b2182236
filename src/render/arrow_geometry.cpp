#include "render/arrow_geometry.h"

#include "platform/pascal_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// Huge line widths times rates give heads far beyond any bitmap; keeping the corners inside this
// range keeps the integer conversion defined and the polygon cheap to clip.
constexpr double MaxHeadOffset = 1 << 24;

// Trigonometry leaves noise in the last bits (cos(pi/2) is 6e-17), which would decide the
// rounding of exact halves. Snapping to a billionth first lets 2.5 round to 2 as it should.
int RoundOffset(double v)
{
    v = std::clamp(v, -MaxHeadOffset, MaxHeadOffset);
    v = std::nearbyint(v * 1e9) / 1e9;
    return static_cast<int>(Round(v));
}

// A corner of the head: the tip moved by the offset, saturating at the ends of int, since a box as
// wide as an int can hold puts the tip itself there.
int Corner(int tip, double offset)
{
    return int(std::clamp<int64_t>(int64_t(tip) + RoundOffset(offset), INT32_MIN, INT32_MAX));
}

} // namespace

TArrowEnd ArrowEndPoints(TArrowDirection direction, int w, int h, bool secondEnd)
{
    TArrowEnd e;
    switch (direction) {
    case TArrowDirection::adTopToTop:
        e = {{0, 0}, {w, 0}, {}};
        break;
    case TArrowDirection::adTopToBottom:
        e = {{0, 0}, {w, h}, {}};
        break;
    case TArrowDirection::adBottomToTop:
        e = {{0, h}, {w, 0}, {}};
        break;
    case TArrowDirection::adBottomToBottom:
        e = {{0, h}, {w, h}, {}};
        break;
    case TArrowDirection::adLeftToLeft:
        e = {{0, 0}, {0, h}, {}};
        break;
    case TArrowDirection::adRightToRight:
        e = {{w, 0}, {w, h}, {}};
        break;
    }
    e.Tip = secondEnd ? e.To : e.From;
    return e;
}

TArrowEnd CentreArrowEnd(TArrowDirection direction, int w, int h, TArrowEnd e)
{
    switch (direction) {
    case TArrowDirection::adTopToTop:
    case TArrowDirection::adBottomToBottom:
        e.From.Y = e.To.Y = e.Tip.Y = h / 2;
        break;
    case TArrowDirection::adLeftToLeft:
    case TArrowDirection::adRightToRight:
        e.From.X = e.To.X = e.Tip.X = w / 2;
        break;
    default:
        break;
    }
    return e;
}

TArrowStroke ArrowStroke(TArrowDirection direction, TArrowEnd e, bool reversed, uint16_t lineWidth,
                         uint16_t thicknessRate, uint16_t headLengthRate)
{
    // Lines on the right and bottom edges would fall just outside the box (right and bottom
    // edges are exclusive), so they move one pixel inward; the tip stays.
    if (direction == TArrowDirection::adRightToRight) {
        --e.From.X;
        --e.To.X;
    } else if (direction == TArrowDirection::adBottomToBottom) {
        --e.From.Y;
        --e.To.Y;
    }

    TArrowStroke stroke;
    stroke.From = e.From;
    stroke.To = e.To;

    const int64_t w = (int64_t(lineWidth) * thicknessRate) >> 1;
    const double l = double(headLengthRate) * double(w);
    const double s = std::sqrt(double(w) * double(w) / 4 + l * l);

    double a = e.To.X != e.From.X ? std::atan(double(e.To.Y - e.From.Y) / double(e.To.X - e.From.X))
                                  : std::numbers::pi / 2;
    TPoint tip = e.Tip;
    if (reversed) {
        a -= std::numbers::pi;
        --tip.X;
        --tip.Y;
    }

    // A head of width 0 has no opening angle (0 / 0); it is left out.
    if (w == 0 || l == 0) {
        stroke.Head = {tip, tip, tip};
        return stroke;
    }
    const double b = std::atan(double(w) / l / 2);
    stroke.Head = {tip, TPoint{Corner(tip.X, std::cos(a + b) * s), Corner(tip.Y, std::sin(a + b) * s)},
                   TPoint{Corner(tip.X, std::cos(a - b) * s), Corner(tip.Y, std::sin(a - b) * s)}};
    stroke.HasHead = true;
    return stroke;
}
