#pragma once

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "render/many_shape.h"

// A 24-bit surface of one colour to paint shapes on.
inline TBitmap Surface(int w, int h, TColor fill)
{
    TBitmap b(w, h, TPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, fill);
    return b;
}

// A shape of the given size that draws only what a test turns on: no outline, no surface.
inline void MakeBare(TManyShape &s, int w, int h)
{
    s.SetBounds(0, 0, w, h);
    s.SetOutlineStyle(TPenStyle::psClear);
    s.SetSurfaceType(TSurfaceType::stBrushTransparent);
}

inline TColor Gray(int v)
{
    return RGB(uint8_t(v), uint8_t(v), uint8_t(v));
}
