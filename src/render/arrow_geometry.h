#pragma once

#include "platform/canvas.h"

#include <array>
#include <cstdint>

enum class TArrowPosition { apLeft, apRight, apBoth, apNone };
enum class TArrowDirection {
    adTopToTop,
    adTopToBottom,
    adBottomToTop,
    adBottomToBottom,
    adLeftToLeft,
    adRightToRight
};

// One line with (at most) one head, as DrawArrow puts it on the canvas.
struct TArrowStroke
{
    TPoint From;
    TPoint To;
    std::array<TPoint, 3> Head{}; // tip, then the two back corners
    bool HasHead = false;         // false when the head would have no width
};

// The three points a Paint hands to DrawArrow for one end of the line in a W x H box.
struct TArrowEnd
{
    TPoint From;
    TPoint To;
    TPoint Tip;
};
TArrowEnd ArrowEndPoints(TArrowDirection direction, int width, int height, bool secondEnd);

// Moves horizontal lines to the middle row and vertical lines to the middle column of the box;
// diagonals are left alone.
TArrowEnd CentreArrowEnd(TArrowDirection direction, int width, int height, TArrowEnd end);

// Line and head for one end. The head is a triangle whose width is LineWidth * ThicknessRate / 2
// and whose length is HeadLengthRate times that, opening from the tip back into the line.
TArrowStroke ArrowStroke(TArrowDirection direction, TArrowEnd end, bool reversed, uint16_t lineWidth,
                         uint16_t thicknessRate, uint16_t headLengthRate);
