#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TCanvas;

// Lets the bitmap own its canvas without seeing the canvas's definition.
struct TCanvasDeleter
{
    void operator()(TCanvas *canvas) const;
};

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// A palette entry in the byte order of a device-independent bitmap: blue, green, red, reserved.
struct TRGBQuad
{
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
    bool operator==(const TRGBQuad &) const = default;
};

// The class library's bitmap: a device-independent pixel buffer with rows stored top row first,
// each row padded to a multiple of 4 bytes, pixels in DIB byte order (24-bit is B,G,R; 32-bit is
// B,G,R,X; 15-bit is 0RRRRRGGGGGBBBBB and 16-bit RRRRRGGGGGGBBBBB, little-endian; in 1- and 4-bit
// rows the leftmost pixel is in the high bits). pfDevice is stored as 24-bit.
class TBitmap
{
public:
    // The largest bitmap we agree to allocate; larger requests throw std::length_error.
    static constexpr int64_t MaxPixels = int64_t(1) << 28;

    TBitmap();
    TBitmap(int width, int height, TPixelFormat format = TPixelFormat::pf24bit);
    TBitmap(const TBitmap &other);
    TBitmap &operator=(const TBitmap &other);
    // Takes the pixels and palette and leaves the other bitmap empty (announced as changed); like a
    // copy, the canvas and OnChange stay with their bitmap.
    TBitmap(TBitmap &&other);
    TBitmap &operator=(TBitmap &&other);
    // A 24-bit bitmap with every pixel the colour $00BBGGRR: each byte is written once, where a
    // new bitmap would be zeroed and then filled again.
    static TBitmap Solid24(int width, int height, int32_t color);
    ~TBitmap();

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    // Keeps the pixels that still fit at the top left; new pixels are zero (black / palette 0).
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);

    TPixelFormat PixelFormat() const { return FFormat; }
    // Converts the existing pixels to the new format (to fewer colours by nearest palette entry).
    void SetPixelFormat(TPixelFormat format);
    int BitsPerPixel() const;
    static int BitsPerPixel(TPixelFormat format);
    int RowBytes() const { return FRowBytes; }
    static int RowBytesFor(int width, TPixelFormat format);

    uint8_t *ScanLine(int y);
    const uint8_t *ScanLine(int y) const;
    uint8_t *Bits() { return FData.data(); }
    const uint8_t *Bits() const { return FData.data(); }

    // 1-, 4- and 8-bit bitmaps have a palette of 2, 16 and 256 entries; setting the format
    // installs the default one (black/white, the 16 VGA colours, a 3-3-2 colour cube).
    std::vector<TRGBQuad> &Palette() { return FPalette; }
    const std::vector<TRGBQuad> &Palette() const { return FPalette; }

    // Pixel as a colour $00BBGGRR, whatever the format; outside the bitmap reads -1 and writes nothing.
    int32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, int32_t color);

    void Assign(const TBitmap &other);
    void Clear(); // width and height 0

    // A 32-bit copy of the pixels (Format_RGB32), and the reverse that keeps this bitmap's format.
    QImage ToImage() const;
    void FromImage(const QImage &image);

    // Runs painter on the pixels: 24- and 32-bit directly, other formats through a temporary
    // 32-bit image written back afterwards.
    void Paint(const std::function<void(QPainter &)> &painter);

    // The drawing layer on this bitmap, created on first use.
    TCanvas &Canvas();

    // Called after the picture changed: its size or format, the whole picture (Assign, Clear,
    // FromImage, Paint), or pixels drawn through its canvas. Writes through SetPixel, ScanLine and
    // Palette stay unannounced (they come a pixel or a row at a time); Changed() announces them
    // when done. Belongs to the bitmap's owner: copying a bitmap does not copy it.
    std::function<void(TBitmap &)> OnChange;
    void Changed()
    {
        if (OnChange)
            OnChange(*this);
    }

private:
    static void CheckSize(int width, int height);
    void Allocate(int width, int height, TPixelFormat format, bool keep);
    void SetDefaultPalette();

    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FFormat = TPixelFormat::pf24bit;
    int FRowBytes = 0;
    std::vector<uint8_t> FData;
    std::vector<TRGBQuad> FPalette;
    std::unique_ptr<TCanvas, TCanvasDeleter> FCanvas;
};
