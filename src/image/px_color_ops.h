#pragma once

#include "image/rgb_record.h"

#include <cstdint>
#include <memory>

class TPxBitmap;

// The small colour toolkit of the image code: integer helpers, bit access to 1-bit rows, colour
// spaces, and the services the image readers and writers share.

// (R·21 + G·71 + B·8) div 100.
int RgbLuminance(const TRgbRecord &rgb);

inline int IntMax(int a, int b)
{
    return a > b ? a : b;
}
inline int IntMin(int a, int b)
{
    return a < b ? a : b;
}
// Lo when V <= Lo, else V when V < Hi, else Hi: Lo wins when the bounds are crossed.
inline int IntClamp(int v, int lo, int hi)
{
    if (v <= lo)
        return lo;
    return v < hi ? v : hi;
}
inline int ByteClamp(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
inline double FloatMin(double a, double b)
{
    return a < b ? a : b;
}
inline double FloatMax(double a, double b)
{
    return a > b ? a : b;
}
int CeilToInt(long double x);
int FloorToInt(long double x);
void SwapInts(int &a, int &b);
void SwapBytes(uint8_t &a, uint8_t &b);
void OrderCorners(int &x1, int &y1, int &x2, int &y2);

// Pixel X of a 1-bit row: 0 when clear, else its mask 128 shr (X and 7).
inline uint8_t GetRowBit(const uint8_t *row, int x)
{
    return uint8_t(row[x >> 3] & (0x80 >> (x & 7)));
}
inline void SetRowBit(uint8_t *row, int x, int value)
{
    const uint8_t mask = uint8_t(0x80 >> (x & 7));
    row[x >> 3] = value != 0 ? uint8_t(row[x >> 3] | mask) : uint8_t(row[x >> 3] & ~mask);
}

void MaxMin3(int a, int b, int c, int &max, int &min);

// Hue, saturation and lightness each 0..1 (hue below 1, 0 for greys).
void RgbToHsl(const TRgbRecord &rgb, double &h, double &s, double &l);
TRgbRecord HslToRgb(double h, double s, double l);
double HueToRgb(double m1, double m2, double h);
// Hue 0..359, saturation and value 0..99.
void RgbToHsv(const TRgbRecord &rgb, int &h, int &s, int &v);
TRgbRecord HsvToRgb(int h, int s, int v);

// The first of the Count entries with the least sum of absolute channel differences; 0 when Count <= 0.
int FindNearestColorIndex(const TRgbRecord *palette, int count, const TRgbRecord &color);
void SwapRedBlueArray(TRgbRecord *items, int count);
// Inverts every byte of every row, the alignment bytes included.
void Negative1Bit(TPxBitmap &bitmap);
// For an image of exactly two colours, a px1g image in which clear bits stand for the darker one
// (Color1) and set bits for the lighter (Color2); nullptr for any other number of colours.
std::unique_ptr<TPxBitmap> ConvertToTwoColorBitmap(TPxBitmap &source, TRgbRecord &color1, TRgbRecord &color2);

enum class TFlipDirection : uint8_t { fdLeftRight = 0, fdUpsideDown = 1 };
// Mirrors px24RGB and px1g images (and their alpha channel); other formats stay as they are.
void FlipBitmap(TPxBitmap &bitmap, TFlipDirection direction);
// Turns the image (and its alpha channel) by a multiple of 90 degrees, counter-clockwise for a
// positive angle, without anti-aliasing; the sides swap at 90 and 270. Other angles and the
// formats Flip leaves alone (4-bit and the like) change nothing; false then.
bool RotateBitmap(TPxBitmap &bitmap, int angle);
