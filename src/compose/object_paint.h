#pragma once

#include "platform/bitmap.h"

#include <QSize>

#include <cstdint>
#include <optional>

class TGraphicControl;

// Object controls painted into the work bitmap of a composition at the working size (k = 1, or 2
// while font smoothing is on). Every value scaled for it is given back on every path.

// Text (TEZLabel), line (TviArrowEx) and shape (TManyShape) objects: position and size times k,
// and the font size of text, the line width of lines. In the down state (mode 2) text is painted one
// working pixel further right and down. False for any other control, which is not painted here.
bool PaintScaledObject(TGraphicControl &control, TBitmap &work, int k, uint8_t mode);

// An image object's picture, drawn at (left, top) x k and sized width x height x k: resampled
// without filtering at k = 2 and with the triangle filter at k = 1, given the opacity translucent
// (0 invisible .. 255 opaque; opaque when the object has none), and with every pixel of the lower-
// left pixel's colour left out when transparent. Returns the size it was drawn at.
QSize DrawImageObject(const TBitmap &picture, int left, int top, int width, int height, int k,
                      std::optional<int> translucent, bool transparent, TBitmap &work);
