/*
 * Builds small test pictures in 24-bit form and reads or writes single pixels through ScanLine,
 * copying the first three bytes of a TRgbRecord in blue, green, red order. The one-bit helpers put
 * the leftmost pixel in the high bit of each byte. Each helper uses a row address right after
 * asking for it.
 */
#pragma once

#include "image/px_bitmap.h"

#include <cstring>
#include <functional>
#include <random>

// Small images built by code for the imaging tests.
namespace fixtures {

inline void Make24(TPxBitmap &image, int w, int h, const std::function<TRgbRecord(int x, int y)> &pixel)
{
    image.Allocate(w, h, TPxPixelFormat::px24RGB);
    for (int y = 0; y < h; ++y) {
        uint8_t *row = image.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const TRgbRecord c = pixel(x, y);
            std::memcpy(row + 3 * x, &c, 3);
        }
    }
}

inline void MakeNoise24(TPxBitmap &image, int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    // Braced initialisation is evaluated left to right, so the three draws always go to blue,
    // green and red in that order and one seed always gives the same picture.
    Make24(image, w, h, [&](int, int) { return TRgbRecord{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())}; });
}

inline TRgbRecord Pixel24(TPxBitmap &image, int x, int y)
{
    TRgbRecord c;
    std::memcpy(&c, image.ScanLine(y) + 3 * x, 3);
    return c;
}

inline void SetPixel24(TPxBitmap &image, int x, int y, TRgbRecord c)
{
    std::memcpy(image.ScanLine(y) + 3 * x, &c, 3);
}

inline bool Bit(TPxBitmap &image, int x, int y)
{
    // For x = 10 this reads byte 1 shifted right by 7 - 2 = 5, the third bit from the top.
    return (image.ScanLine(y)[x >> 3] >> (7 - (x & 7))) & 1;
}

inline void SetBit(TPxBitmap &image, int x, int y, bool on)
{
    uint8_t &b = image.ScanLine(y)[x >> 3];
    // Builds the same high-bit-first mask as Bit, so the two helpers agree on which bit holds
    // pixel x.
    const uint8_t m = uint8_t(0x80 >> (x & 7));
    b = on ? uint8_t(b | m) : uint8_t(b & ~m);
}

} // namespace fixtures
