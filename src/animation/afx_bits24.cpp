/*
 * Converts a picture to and from a 24-bit, bottom-up byte buffer described by a DIB-style header,
 * so that effects can change raw bytes and put the result back. GetBitmapBits24 fills the header
 * and the buffer. SetBitmapBits24 consumes such a buffer into a picture that keeps its own size.
 * PixelAddress24 finds a pixel inside the buffer. All of them pad each row to a multiple of 4
 * bytes.
 */
#include "animation/afx_bits24.h"

#include "platform/bitmap.h"

#include <algorithm>
#include <new>

namespace {

// Rounds 24 bits a pixel up to whole 32-bit words: width 5 gives 120 bits, 128 after rounding, so
// 16 bytes a row.
int64_t RowBytes24(int64_t width)
{
    return ((24 * width + 31) & ~int64_t(31)) / 8;
}

} // namespace

void GetBitmapBits24(const TBitmap &picture, std::vector<uint8_t> &bits, uint32_t &size,
                     TBitmapInfoHeader &info)
{
    info = TBitmapInfoHeader{};
    info.biWidth = picture.Width();
    info.biHeight = picture.Height();
    const int64_t rowBytes = RowBytes24(picture.Width());
    // Worked out in 64 bits so the check below can see a size the 32-bit header could not hold.
    const int64_t bytes = rowBytes * picture.Height();
    info.biSizeImage = uint32_t(bytes);
    size = info.biSizeImage;
    bits.clear();
    // Pictures are capped far below 4 GB of 24-bit pixels; anything the header cannot count fails.
    if (picture.Empty() || bytes > int64_t(UINT32_MAX)) {
        bits.shrink_to_fit();
        throw EBitmapConvert("Unable to get bitmap.");
    }
    try {
        bits.assign(size_t(bytes), 0);
    } catch (const std::bad_alloc &) {
        bits = {};
        throw EBitmapConvert("Unable to get bitmap.");
    }
    const int w = picture.Width(), h = picture.Height();
    for (int row = 0; row < h; ++row) {
        uint8_t *p = bits.data() + size_t(rowBytes) * size_t(row);
        // Buffer row 0 is the picture's bottom row.
        const int y = h - 1 - row;
        if (picture.PixelFormat() == TPixelFormat::pf24bit ||
            picture.PixelFormat() == TPixelFormat::pfDevice) {
            std::copy_n(picture.ScanLine(y), size_t(w) * 3, p);
            continue;
        }
        // Other formats go pixel by pixel: bits 16 to 23 of the colour are stored first and bits 0
        // to 7 last.
        for (int x = 0; x < w; ++x, p += 3) {
            const int32_t c = picture.GetPixel(x, y);
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
        }
    }
}

void SetBitmapBits24(TBitmap &picture, std::vector<uint8_t> &bits, const TBitmapInfoHeader &info)
{
    // Taking the caller's buffer here releases it on every way out, the throw included.
    std::vector<uint8_t> taken;
    taken.swap(bits);
    const int64_t rowBytes = RowBytes24(info.biWidth);
    const int w = std::min(picture.Width(), std::max(info.biWidth, 0));
    int64_t rows = std::min<int64_t>(picture.Height(), std::max(info.biHeight, 0));
    // Never reads past the buffer: a buffer holding 3 whole rows under a header height of 4 writes
    // 3 rows and then throws.
    if (rowBytes > 0)
        rows = std::min<int64_t>(rows, int64_t(taken.size()) / rowBytes);
    const int h = picture.Height();
    for (int64_t row = 0; row < rows; ++row) {
        const uint8_t *p = taken.data() + size_t(rowBytes) * size_t(row);
        const int y = int(h - 1 - row);
        if (picture.PixelFormat() == TPixelFormat::pf24bit ||
            picture.PixelFormat() == TPixelFormat::pfDevice) {
            std::copy_n(p, size_t(w) * 3, picture.ScanLine(y));
            continue;
        }
        for (int x = 0; x < w; ++x, p += 3)
            picture.SetPixel(x, y, int32_t(p[0]) << 16 | int32_t(p[1]) << 8 | p[2]);
    }
    picture.Changed();
    if (rows != info.biHeight)
        throw EBitmapConvert("Unable to set bitmap.");
}

uint8_t *PixelAddress24(uint8_t *bits, const TBitmapInfoHeader &info, int row, int column)
{
    // The stride follows the header's bit count, but each column steps 3 bytes; at width 5 and 24
    // bits, row 2, column 1 is byte 35.
    const int64_t rowBytes = ((int64_t(info.biWidth) * info.biBitCount + 31) & ~int64_t(31)) / 8;
    return bits + rowBytes * row + 3 * int64_t(column);
}
