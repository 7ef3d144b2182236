#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

// A device-independent image of 1, 4, 8, 16, 24 or 32 bits per pixel: rows 32-bit aligned and
// stored bottom-up, as a DIB section keeps them; ScanLine addresses them top row first.
class TPxDibbitmap
{
public:
    TPxDibbitmap(int width, int height, int bitsPerPixel)
    {
        const bool depthOk = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 ||
                             bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
        // Each side is bounded as well, or a DIB without rows could have a row length no int holds.
        constexpr int64_t maxPixels = int64_t(1) << 28;
        if (!depthOk || width < 0 || height < 0 || int64_t(width) * height > maxPixels || width > maxPixels ||
            height > maxPixels)
            throw std::invalid_argument("Unsupported DIB size or depth");
        FWidth = width;
        FHeight = height;
        FBitsPerPixel = bitsPerPixel;
        FRowLen = int(((int64_t(width) * bitsPerPixel + 31) / 32) * 4);
        FBits.reset(new uint8_t[size_t(int64_t(FRowLen) * height) + 1]()); // zero-filled
    }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int BitsPerPixel() const { return FBitsPerPixel; }
    int RowLen() const { return FRowLen; }
    uint8_t *ScanLine(int row)
    {
        if (row < 0 || row >= FHeight)
            throw std::out_of_range("DIB row out of range");
        return FBits.get() + int64_t(FHeight - 1 - row) * FRowLen;
    }

private:
    int FWidth = 0;
    int FHeight = 0;
    int FBitsPerPixel = 0;
    int FRowLen = 0;
    std::unique_ptr<uint8_t[]> FBits;
};
