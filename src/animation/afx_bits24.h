#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

class TBitmap;

// A picture's pixels could not be taken out or put back.
class EBitmapConvert : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The header of a device-independent bitmap, as far as the 24-bit copies use it.
struct TBitmapInfoHeader
{
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 24;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    uint32_t biClrUsed = 0;
};

// A 24-bit copy of the picture laid out as a DIB: bottom row first, blue, green, red per pixel,
// rows padded to 4 bytes. Size is the byte count. Throws EBitmapConvert "Unable to get bitmap."
// (Bits then empty).
void GetBitmapBits24(const TBitmap &picture, std::vector<uint8_t> &bits, uint32_t &size,
                     TBitmapInfoHeader &info);
// Writes such a copy into the picture, which keeps its size; Bits is released in every case.
// Throws EBitmapConvert "Unable to set bitmap." when fewer rows than the header's height were written.
void SetBitmapBits24(TBitmap &picture, std::vector<uint8_t> &bits, const TBitmapInfoHeader &info);
// The first byte of pixel (Column, Row), rows counted from the bottom.
uint8_t *PixelAddress24(uint8_t *bits, const TBitmapInfoHeader &info, int row, int column);
