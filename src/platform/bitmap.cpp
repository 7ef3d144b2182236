/*
 * Implements a bitmap kept as one byte vector of rows, each padded to a multiple of four bytes,
 * with a palette for the 1-, 4- and 8-bit formats. Colours pass in and out as packed integers with
 * red in the low byte, and GetPixel and SetPixel translate them to and from every format, so
 * format changes, loading from images into non-24-bit bitmaps and painting on formats Qt cannot
 * draw on all go through them. Every size goes through CheckSize; copies, moves, resizes, format
 * changes, loading and painting end with Changed().
 */
#include "platform/bitmap.h"

#include "platform/canvas.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// Red goes to the low byte and blue to bits 16 to 23, the form GetPixel returns and SetPixel
// takes: pure red packs to 0x0000FF, pure blue to 0xFF0000.
int32_t PackColor(uint8_t r, uint8_t g, uint8_t b)
{
    return r | (g << 8) | (b << 16);
}

// The 16 colours of the standard VGA palette, as the class library installs for 4-bit bitmaps.
const uint8_t kVga16[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                               {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                               {192, 192, 192}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                               {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

} // namespace

TBitmap::TBitmap() = default;

// The pixels start zeroed and an indexed format gets its default palette, whose entry 0 is black
// in all three, so a new bitmap is black.
TBitmap::TBitmap(int width, int height, TPixelFormat format)
{
    Allocate(width, height, format, false);
    SetDefaultPalette();
}

TBitmap::TBitmap(const TBitmap &other)
{
    Assign(other);
}

TBitmap &TBitmap::operator=(const TBitmap &other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

TBitmap::TBitmap(TBitmap &&other)
{
    *this = std::move(other);
}

TBitmap &TBitmap::operator=(TBitmap &&other)
{
    if (this == &other)
        return *this;
    // The other is left 0 by 0 with no data but keeps its format and palette, so it can be sized
    // again in that format.
    FWidth = std::exchange(other.FWidth, 0);
    FHeight = std::exchange(other.FHeight, 0);
    FFormat = other.FFormat;
    FRowBytes = std::exchange(other.FRowBytes, 0);
    FData = std::move(other.FData);
    other.FData.clear();
    FPalette = other.FPalette; // the other keeps the palette of its format
    other.Changed();
    Changed();
    return *this;
}

TBitmap::~TBitmap() = default;

// Builds one padded row of the colour and appends it height times. Channels go blue first:
// 0x0000FF (red) writes the bytes 00 00 FF for each pixel.
TBitmap TBitmap::Solid24(int width, int height, int32_t color)
{
    CheckSize(width, height);
    TBitmap bitmap;
    if (width == 0 || height == 0) {
        bitmap.Allocate(width, height, TPixelFormat::pf24bit, false);
        return bitmap;
    }
    const int rowBytes = RowBytesFor(width, TPixelFormat::pf24bit);
    std::vector<uint8_t> row(size_t(rowBytes), 0);
    for (int x = 0; x < width; ++x) {
        row[3 * size_t(x)] = uint8_t(color >> 16);
        row[3 * size_t(x) + 1] = uint8_t(color >> 8);
        row[3 * size_t(x) + 2] = uint8_t(color);
    }
    bitmap.FData.reserve(size_t(rowBytes) * size_t(height));
    for (int y = 0; y < height; ++y)
        bitmap.FData.insert(bitmap.FData.end(), row.begin(), row.end());
    bitmap.FWidth = width;
    bitmap.FHeight = height;
    bitmap.FRowBytes = rowBytes;
    return bitmap;
}

int TBitmap::BitsPerPixel(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::pf1bit:
        return 1;
    case TPixelFormat::pf4bit:
        return 4;
    case TPixelFormat::pf8bit:
        return 8;
    case TPixelFormat::pf15bit:
    case TPixelFormat::pf16bit:
        return 16;
    case TPixelFormat::pf32bit:
        return 32;
    case TPixelFormat::pfDevice:
    case TPixelFormat::pf24bit:
        break;
    }
    return 24;
}

int TBitmap::BitsPerPixel() const
{
    return BitsPerPixel(FFormat);
}

int TBitmap::RowBytesFor(int width, TPixelFormat format)
{
    // Rows round up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, 16 bytes; 3 pixels at 1 bit take one word, 4 bytes. The product is formed in 64 bits
    // so it cannot overflow int.
    const int64_t bits = int64_t(width) * BitsPerPixel(format);
    return static_cast<int>(((bits + 31) / 32) * 4);
}

void TBitmap::CheckSize(int width, int height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("Bitmap size cannot be negative");
    // Each side alone is checked too: an empty bitmap keeps its other side, and a row of an
    // absurd width would have a length no int can hold.
    if (int64_t(width) * height > MaxPixels || width > MaxPixels || height > MaxPixels)
        throw std::length_error("Bitmap too large");
}

void TBitmap::Allocate(int width, int height, TPixelFormat format, bool keep)
{
    CheckSize(width, height);
    if (width == 0 || height == 0) {
        // An empty bitmap keeps its other dimension, as the class library's does.
        FWidth = width;
        FHeight = height;
        FFormat = format;
        FRowBytes = RowBytesFor(width, format);
        FData.clear();
        return;
    }
    const int rowBytes = RowBytesFor(width, format);
    std::vector<uint8_t> data(size_t(rowBytes) * size_t(height), 0);
    // Pixels are carried over only on a resize in the same format with data to carry; otherwise,
    // and in any new area, the pixels are zero.
    if (keep && !FData.empty() && format == FFormat) {
        // Only the pixels both sizes share are kept: a row's padding and the bits past the narrower
        // width may hold pixels cut off earlier, which would come back as the bitmap grows.
        const int rows = std::min(height, FHeight);
        const int64_t usedBits = int64_t(std::min(width, FWidth)) * BitsPerPixel(format);
        const int bytes = int((usedBits + 7) / 8);
        // The mask keeps the bits of the last shared pixel: at 4 bits with 3 shared pixels,
        // usedBits is 12, bytes 2 and the mask 0xF0, clearing the nibble of a fourth pixel the
        // narrower side had cut off.
        const uint8_t lastMask = usedBits % 8 ? uint8_t(0xFF << (8 - usedBits % 8)) : uint8_t(0xFF);
        for (int y = 0; y < rows; ++y) {
            uint8_t *row = data.data() + size_t(y) * rowBytes;
            std::memcpy(row, FData.data() + size_t(y) * FRowBytes, size_t(bytes));
            if (bytes > 0)
                row[bytes - 1] &= lastMask;
        }
    }
    FWidth = width;
    FHeight = height;
    FFormat = format;
    FRowBytes = rowBytes;
    FData.swap(data);
}

void TBitmap::SetDefaultPalette()
{
    FPalette.clear();
    switch (FFormat) {
    case TPixelFormat::pf1bit:
        FPalette = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
        break;
    case TPixelFormat::pf4bit:
        for (auto &c : kVga16)
            FPalette.push_back(TRGBQuad{c[2], c[1], c[0], 0});
        break;
    case TPixelFormat::pf8bit:
        for (int i = 0; i < 256; ++i) {
            // The index splits 3-3-2: three bits of red, three of green, two of blue, each spread
            // over 0..255. Index 0xE0 gives red 255, green 0, blue 0; 0xFF gives white.
            const uint8_t r = uint8_t(((i >> 5) & 7) * 255 / 7);
            const uint8_t g = uint8_t(((i >> 2) & 7) * 255 / 7);
            const uint8_t b = uint8_t((i & 3) * 255 / 3);
            FPalette.push_back(TRGBQuad{b, g, r, 0});
        }
        break;
    default:
        break;
    }
}

void TBitmap::SetWidth(int width)
{
    SetSize(width, FHeight);
}

void TBitmap::SetHeight(int height)
{
    SetSize(FWidth, height);
}

void TBitmap::SetSize(int width, int height)
{
    // The same size returns without Changed(); otherwise the shared top-left pixels are kept.
    if (width == FWidth && height == FHeight)
        return;
    Allocate(width, height, FFormat, true);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == TPixelFormat::pfDevice)
        format = TPixelFormat::pf24bit;
    if (format == FFormat)
        return;
    // With no pixels, only the format, the palette and the row length of the side that remains
    // change.
    if (Empty()) {
        FFormat = format;
        FRowBytes = RowBytesFor(FWidth, format);
        SetDefaultPalette();
        Changed();
        return;
    }
    // The copy keeps the old pixels while Allocate replaces the buffer; each is read as a packed
    // colour and written in the new format, so an indexed target picks the nearest entry of its
    // new default palette and a 15-bit target drops each channel's low three bits.
    TBitmap old(*this);
    Allocate(FWidth, FHeight, format, false);
    SetDefaultPalette();
    for (int y = 0; y < FHeight; ++y)
        for (int x = 0; x < FWidth; ++x)
            SetPixel(x, y, old.GetPixel(x, y));
    Changed();
}

uint8_t *TBitmap::ScanLine(int y)
{
    if (y < 0 || y >= FHeight || FData.empty())
        throw std::out_of_range("Scan line index out of range");
    return FData.data() + size_t(y) * FRowBytes;
}

const uint8_t *TBitmap::ScanLine(int y) const
{
    return const_cast<TBitmap *>(this)->ScanLine(y);
}

int32_t TBitmap::GetPixel(int x, int y) const
{
    // Outside the bitmap the result is -1, which no packed colour equals, since their top byte is
    // always zero. An index past the palette reads as black.
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return -1;
    const uint8_t *row = FData.data() + size_t(y) * FRowBytes;
    auto fromPalette = [this](int index) -> int32_t {
        if (index >= int(FPalette.size()))
            return 0;
        const TRGBQuad &q = FPalette[index];
        return PackColor(q.rgbRed, q.rgbGreen, q.rgbBlue);
    };
    switch (FFormat) {
    case TPixelFormat::pf1bit:
        // 1-bit rows put the leftmost pixel in the high bit: x = 9 reads byte 1, bit 6. 4-bit rows
        // hold two pixels a byte, the even one in the high nibble.
        return fromPalette((row[x >> 3] >> (7 - (x & 7))) & 1);
    case TPixelFormat::pf4bit:
        return fromPalette((x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4));
    case TPixelFormat::pf8bit:
        return fromPalette(row[x]);
    case TPixelFormat::pf15bit: {
        const uint16_t v = uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
        // Each 5-bit channel is widened by repeating its top bits below it, so 31 gives 255: r =
        // 16 gives 128 | 4 = 132. The 16-bit case does the same with a 6-bit green.
        const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return PackColor(uint8_t(r << 3 | r >> 2), uint8_t(g << 3 | g >> 2), uint8_t(b << 3 | b >> 2));
    }
    case TPixelFormat::pf16bit: {
        const uint16_t v = uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
        const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        return PackColor(uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2));
    }
    case TPixelFormat::pf32bit:
        return PackColor(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    case TPixelFormat::pfDevice:
    case TPixelFormat::pf24bit:
        break;
    }
    return PackColor(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
}

void TBitmap::SetPixel(int x, int y, int32_t color)
{
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return;
    const uint8_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    uint8_t *row = FData.data() + size_t(y) * FRowBytes;
    auto nearest = [this, r, g, b]() {
        // Picks the palette entry with the least squared RGB distance; a tie keeps the earlier
        // entry, an exact match ends the search, and an empty palette gives 0.
        int best = 0;
        int bestDist = INT32_MAX;
        for (int i = 0; i < int(FPalette.size()); ++i) {
            const TRGBQuad &q = FPalette[i];
            const int dr = q.rgbRed - r, dg = q.rgbGreen - g, db = q.rgbBlue - b;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDist) {
                bestDist = d;
                best = i;
                if (d == 0)
                    break;
            }
        }
        return best;
    };
    switch (FFormat) {
    case TPixelFormat::pf1bit: {
        const uint8_t bit = uint8_t(0x80 >> (x & 7));
        // Any index but 0 sets the bit; in the default palette, index 1 is white.
        if (nearest())
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= uint8_t(~bit);
        return;
    }
    case TPixelFormat::pf4bit: {
        // Masked to a nibble, so an index from a longer palette cannot spill into the neighbouring
        // pixel.
        const int i = nearest() & 0x0F;
        uint8_t &byte = row[x >> 1];
        byte = (x & 1) ? uint8_t((byte & 0xF0) | i) : uint8_t((byte & 0x0F) | (i << 4));
        return;
    }
    case TPixelFormat::pf8bit:
        row[x] = uint8_t(nearest());
        return;
    case TPixelFormat::pf15bit: {
        // Each channel keeps its top five bits: 255 stores as 31 and reads back as 255, 100 stores
        // as 12 and reads back as 99.
        const uint16_t v = uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        row[2 * x] = uint8_t(v);
        row[2 * x + 1] = uint8_t(v >> 8);
        return;
    }
    case TPixelFormat::pf16bit: {
        const uint16_t v = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        row[2 * x] = uint8_t(v);
        row[2 * x + 1] = uint8_t(v >> 8);
        return;
    }
    case TPixelFormat::pf32bit:
        row[4 * x] = b;
        row[4 * x + 1] = g;
        row[4 * x + 2] = r;
        return;
    case TPixelFormat::pfDevice:
    case TPixelFormat::pf24bit:
        break;
    }
    row[3 * x] = b;
    row[3 * x + 1] = g;
    row[3 * x + 2] = r;
}

void TBitmap::Assign(const TBitmap &other)
{
    if (this == &other)
        return;
    FWidth = other.FWidth;
    FHeight = other.FHeight;
    FFormat = other.FFormat;
    FRowBytes = other.FRowBytes;
    FData = other.FData;
    FPalette = other.FPalette;
    Changed();
}

void TBitmap::Clear()
{
    FWidth = FHeight = 0;
    FRowBytes = 0;
    FData.clear();
    Changed();
}

QImage TBitmap::ToImage() const
{
    // A zero side gives a null image, returned as it is. 24-bit rows are read straight from their
    // BGR bytes; other formats go through GetPixel.
    QImage image(std::max(FWidth, 0), std::max(FHeight, 0), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < FHeight; ++y) {
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (FFormat == TPixelFormat::pf24bit || FFormat == TPixelFormat::pfDevice) {
            const uint8_t *src = ScanLine(y);
            for (int x = 0; x < FWidth; ++x, src += 3)
                dst[x] = qRgb(src[2], src[1], src[0]);
        } else {
            for (int x = 0; x < FWidth; ++x) {
                const int32_t c = GetPixel(x, y);
                dst[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            }
        }
    }
    return image;
}

void TBitmap::FromImage(const QImage &source)
{
    // The bitmap takes the picture's size but keeps its own format; an indexed format with no
    // palette gets its default one before SetPixel matches colours against it.
    Allocate(source.width(), source.height(), FFormat, false);
    if (FPalette.empty())
        SetDefaultPalette();
    // A picture of another form is turned to 32 bits a band of rows at a time, each pixel on its
    // own as a whole conversion would: at once, an 8192 x 8192 picture took 256 MB more on its way.
    constexpr int BandRows = 64;
    // An RGB32 source is read in place and indexed by its own row; any other is copied a 64-row
    // band at a time, converted to RGB32 and indexed from 0. A 150-row picture makes bands of 64,
    // 64 and 22 rows.
    const bool direct = source.format() == QImage::Format_RGB32;
    const bool wide = FFormat == TPixelFormat::pf24bit || FFormat == TPixelFormat::pfDevice;
    for (int top = 0; top < FHeight; top += BandRows) {
        const int rows = std::min(BandRows, FHeight - top);
        const QImage band =
            direct ? source : source.copy(0, top, FWidth, rows).convertToFormat(QImage::Format_RGB32);
        const int from = direct ? top : 0;
        for (int y = top; y < top + rows; ++y) {
            const auto *src = reinterpret_cast<const QRgb *>(band.constScanLine(y - top + from));
            // The usual case, a 24-bit bitmap, is copied a row at a time: going through SetPixel
            // took seconds for the largest pictures the program takes.
            if (wide) {
                uint8_t *dst = FData.data() + size_t(y) * FRowBytes;
                for (int x = 0; x < FWidth; ++x, dst += 3) {
                    dst[0] = uint8_t(qBlue(src[x]));
                    dst[1] = uint8_t(qGreen(src[x]));
                    dst[2] = uint8_t(qRed(src[x]));
                }
            } else {
                for (int x = 0; x < FWidth; ++x)
                    SetPixel(x, y,
                             PackColor(uint8_t(qRed(src[x])), uint8_t(qGreen(src[x])), uint8_t(qBlue(src[x]))));
            }
        }
    }
    Changed();
}

void TBitmap::Paint(const std::function<void(QPainter &)> &painter)
{
    if (Empty())
        return;
    // Formats whose bytes Qt can read are drawn on a QImage that wraps FData without copying; the
    // painter is destroyed before the view, both before Changed().
    if (FFormat == TPixelFormat::pf24bit || FFormat == TPixelFormat::pfDevice ||
        FFormat == TPixelFormat::pf32bit) {
        // DIB byte order matches Qt's BGR888 and (little-endian) RGB32, so QPainter can draw in place.
        const QImage::Format qf =
            FFormat == TPixelFormat::pf32bit ? QImage::Format_RGB32 : QImage::Format_BGR888;
        {
            QImage view(FData.data(), FWidth, FHeight, FRowBytes, qf);
            QPainter p(&view);
            painter(p);
        }
        Changed();
        return;
    }
    // Other formats are drawn on a 32-bit copy and loaded back through FromImage, so indexed
    // formats are matched again to their nearest palette entries and 15- and 16-bit ones lose
    // their low bits.
    QImage temp = ToImage();
    {
        QPainter p(&temp);
        painter(p);
    }
    FromImage(temp); // announces the change
}
