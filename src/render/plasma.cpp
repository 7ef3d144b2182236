/*
 * Builds a plasma texture by midpoint displacement on a 769 x 769 byte grid and turns it into a
 * 256 x 256 picture. MakePlasma seeds the four corners, then Subdivide recurses into quarters, and
 * Adjust fills each edge midpoint only while it still holds 0. The grid must therefore be cleared
 * before a second MakePlasma, or earlier values survive. PixelColor reads three 256 x 256 windows
 * along the grid's diagonal, one per colour channel. PlasmaToBitmap writes that picture column by
 * column.
 */
#include "render/plasma.h"

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/random.h"

#include <cmath>
#include <cstdlib>

TPlasmaGrid::TPlasmaGrid() : FCells(size_t(Size) * Size, 0) {}

void TPlasmaGrid::Clear()
{
    std::fill(FCells.begin(), FCells.end(), uint8_t(0));
}

void TPlasmaGrid::MakePlasma()
{
    // e is 768, the last index, so the four corners span the whole grid.
    const int e = Size - 1;
    Set(0, e, uint8_t(Random(192)));
    Set(e, e, uint8_t(Random(192)));
    Set(e, 0, uint8_t(Random(192)));
    Set(0, 0, uint8_t(Random(192)));
    Subdivide(0, 0, e, e);
}

void TPlasmaGrid::Subdivide(int x1, int y1, int x2, int y2)
{
    // A square at most one cell wide in both directions has no inner point left to fill, which
    // ends the recursion.
    if (x2 - x1 < 2 && y2 - y1 < 2)
        return;
    const int xm = (x1 + x2) / 2;
    const int ym = (y1 + y2) / 2;
    Adjust(x1, y1, x2, y1, xm, y1);
    Adjust(x2, y1, x2, y2, x2, ym);
    Adjust(x1, y2, x2, y2, xm, y2);
    Adjust(x1, y1, x1, y2, x1, ym);
    // A centre already set by a neighbouring square keeps its value; otherwise it gets the plain
    // mean of the four corners, with no random displacement.
    if (At(xm, ym) == 0)
        Set(xm, ym, uint8_t((At(x1, y1) + At(x2, y1) + At(x2, y2) + At(x1, y2)) / 4));
    Subdivide(x1, y1, xm, ym);
    Subdivide(xm, y1, x2, ym);
    Subdivide(xm, ym, x2, y2);
    Subdivide(x1, ym, xm, y2);
}

void TPlasmaGrid::Adjust(int xa, int ya, int xb, int yb, int x, int y)
{
    if (At(x, y) != 0)
        return;
    // The displacement scales with the Manhattan distance between the ends. For ends (0, 0) and
    // (768, 0) it is 768, so v may move by up to 768 either way before the clamp.
    const int distance = std::abs(xa - xb) + std::abs(ya - yb);
    double v = (RandomReal() - 0.5) * distance * 2 + (At(xa, ya) + At(xb, yb)) / 2.0;
    // The clamp keeps every filled point in 1..192, so it never returns to 0 and is never filled
    // twice. For example, ends of 100 and 50 with a draw of 0.75 give 75 + 384 = 459, which
    // becomes 192.
    if (v < 1)
        v = 1;
    if (v >= 193)
        v = 192;
    Set(x, y, uint8_t(std::trunc(v)));
}

int32_t TPlasmaGrid::PixelColor(TPlasmaScheme scheme, int x, int y) const
{
    const uint8_t a = At(x, y);
    // With x and y in 0..255 the three windows reach at most index 767, inside the grid.
    const uint8_t b = At(x + 256, y + 256);
    const uint8_t c = At(x + 512, y + 512);
    switch (scheme) {
    case TPlasmaScheme::psAll:
        return RGB(a, b, c);
    case TPlasmaScheme::psRed:
        return RGB(c, 0, 0);
    case TPlasmaScheme::psGreen:
        return RGB(0, c, 0);
    case TPlasmaScheme::psBlue:
        return RGB(0, 0, c);
    case TPlasmaScheme::psRedBlue:
        return RGB(a, 0, c);
    case TPlasmaScheme::psRedGreen:
        return RGB(a, c, 0);
    case TPlasmaScheme::psGreenBlue:
        return RGB(0, a, c);
    case TPlasmaScheme::psViolet:
        return RGB(a, 0, a);
    case TPlasmaScheme::psYellow:
        return RGB(a, a, 0);
    }
    // Only reached for a value outside the enumeration; it yields black.
    return 0;
}

void PlasmaToBitmap(const TPlasmaGrid &grid, TPlasmaScheme scheme, TBitmap &bitmap,
                    const std::function<void(int column)> &afterColumn)
{
    constexpr int n = TPlasmaGrid::PictureSize;
    // The bitmap is replaced with a new 256 x 256 image of 24 bits per pixel.
    bitmap = TBitmap(n, n, TPixelFormat::pf24bit);
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y)
            bitmap.SetPixel(x, y, grid.PixelColor(scheme, x, y));
        if (afterColumn)
            afterColumn(x);
    }
}
