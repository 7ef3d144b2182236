#pragma once

#include "platform/color.h"

#include <cstdint>

// The colour record of the image code: blue, green, red, the byte order of a 24-bit pixel and of
// a palette entry, so a row of pixels and a palette can be read through the same type.
struct TRgbRecord
{
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    bool operator==(const TRgbRecord &) const = default;
};
static_assert(sizeof(TRgbRecord) == 3, "TRgbRecord must stay three packed bytes");

inline void MakeRgbRecord(uint8_t red, uint8_t green, uint8_t blue, TRgbRecord &color)
{
    color.Blue = blue;
    color.Green = green;
    color.Red = red;
}

// System colours are resolved first, so a fill with clBtnFace uses the colour currently set for it.
inline TRgbRecord ColorToRgbRecord(TColor color)
{
    const TColor c = ColorToRGB(color);
    return TRgbRecord{GetBValue(c), GetGValue(c), GetRValue(c)};
}

inline TColor RgbRecordToColor(const TRgbRecord &color)
{
    return RGB(color.Red, color.Green, color.Blue);
}

inline bool EqualRgb(const TRgbRecord &a, const TRgbRecord &b)
{
    return a == b;
}
