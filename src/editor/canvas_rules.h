#pragma once

#include "platform/canvas.h"

#include <QString>

#include <functional>

class TGraphicControl;
class TGraphicControlList;

// The arithmetic of the edit canvas, apart from its widgets.

// Status bar texts: the whole geometry ("12:4 / 80x31") and, after a keyboard step, the place ("12:4").
QString SizeStatusText(const TRect &bounds);
QString PlaceStatusText(const TRect &bounds);

enum class TCanvasKey { Up, Down, Left, Right };
// An arrow key on an object: Ctrl steps 5, else 1; Shift sizes instead of moving. The top-left corner
// stays within 0 .. the base's width and height, and an object keeps at least 1 x 1.
TRect SteppedBounds(const TRect &bounds, TCanvasKey key, bool ctrl, bool shift, int baseWidth,
                    int baseHeight);

// Centring on the base with whole-number halves: tag 0 both ways, 1 across, 2 up and down.
TRect CenteredBounds(const TRect &bounds, int tag, int baseWidth, int baseHeight);

// A base resized with Ctrl over a picture fill: the largest whole number of pictures not above the
// dragged size, at least one; a picture without size leaves the size as dragged.
int SnappedBaseExtent(int dragged, int pictureExtent);
// The sizes the base's rows accept, whatever the handles or the position window give.
int AcceptedBaseExtent(int extent);
// An object resized by a handle or the position window keeps at least 1 x 1.
TRect AtLeastOnePixel(const TRect &bounds);

// The frame of a text object fitted to its text: each of the first lineCount lines of the caption
// (CR LF read as "|", split at "|") is as wide as the widths of its one-character pieces at
// positions 0 to its length, the first character counted twice; the widest gives W. The frame is
// W along the text and lineCount x the height of "Wy" + 1 across it.
struct TFrameSize
{
    int Width = 0;
    int Height = 0;
    bool operator==(const TFrameSize &) const = default;
};
TFrameSize AutoAdjustedSize(const QString &caption, int lineCount, bool vertical,
                            const std::function<int(const QString &)> &textWidth, int wyHeight);

// Stacking neighbours among the host's controls, lowest first: the next visible control below or
// above (any control, so walking down can end on the base); nullptr when none.
TGraphicControl *PreviousVisibleObject(const TGraphicControl *control);
TGraphicControl *NextVisibleObject(const TGraphicControl *control);
// 1-based position among the visible frame objects from the bottom; -1 without a list.
using TIsFrameObject = std::function<bool(const TGraphicControl &)>;
int VisibleObjectOrdinal(const TGraphicControl *control, const TIsFrameObject &isFrameObject);
bool IsFirstVisibleObject(const TGraphicControl *control, const TIsFrameObject &isFrameObject);
bool IsLastVisibleObject(const TGraphicControl *control, const TIsFrameObject &isFrameObject);
