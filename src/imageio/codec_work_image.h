#pragma once

#include "image/px_bitmap.h"
#include "image/rgb_record.h"

#include <memory>

// The images the writers store rows from. Each returns the caller's image when it already has what
// the file needs, or a copy held in `copy` (which the caller keeps alive while writing).

// The image itself when it has `format`, else a copy converted to it.
TPxBitmap *WorkImageAs(TPxBitmap &image, TPxPixelFormat format, std::unique_ptr<TPxBitmap> &copy);

// A 1-bit image and its two palette entries: a px1g image as it is with black and white; an image of
// exactly two colours as bit 0 for the darker (by red 21, green 71, blue 8) and bit 1 for the
// lighter; any other image converted to px1g, again with black and white.
TPxBitmap *OneBitWorkImage(TPxBitmap &image, std::unique_ptr<TPxBitmap> &copy, TRgbRecord palette[2]);

// The index of the palette entry nearest to a colour (sum of squared channel differences).
int NearestIndex(const TRgbRecord *palette, int count, const TRgbRecord &color);
