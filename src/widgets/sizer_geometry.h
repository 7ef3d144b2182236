#pragma once

#include "platform/canvas.h"

// The arithmetic of sizing and moving a control with the mouse, apart from any window so that it
// can be checked on its own.

constexpr int GrabHandleCount = 8;
constexpr int GrabHandleSize = 5;

// The point of the control a handle sits on: 0 top-left, then clockwise to 7 left-middle.
TPoint GrabHandlePoint(const TRect &bounds, int position);
// Where the 5 x 5 handle goes: centred on its point.
TRect GrabHandleRect(const TRect &bounds, int position);

// The rectangle a handle drag gives: the edges of the pressed handle take the point (in the
// parent's coordinates), the rectangle is flipped where it crossed its opposite edge, then cut to
// clip. A rectangle wholly outside clip becomes (0, 0, 0, 0).
TRect SizedRect(const TRect &bounds, int position, TPoint point, const TRect &clip);

struct TMoveLimits
{
    int MinLeft = 0;
    int MinTop = 0;
    int MaxLeft = 0;
    int MaxTop = 0;
    bool IgnoreMinMax = false;
};

// A new place kept within the limits; with the upper limit below the lower one the upper wins.
TPoint LimitedMove(TPoint place, const TMoveLimits &limits);
