#pragma once

#include "platform/color.h"

#include <cstdint>
#include <memory>
#include <vector>

class TBitmap;
class TCanvas;
class TPxBitmap;

// A selection or opacity mask the size of an image: 1 bit per pixel (bit 7 of a byte is the
// leftmost pixel, a set bit is selected) or 8 bits per pixel. It keeps the bounding box of the
// pixels set through SetPixel so work can be limited to that box.
class TPxMask
{
public:
    static constexpr int32_t EmptyBox = 2147483647;

    TPxMask();
    ~TPxMask();
    TPxMask(const TPxMask &) = delete;
    TPxMask &operator=(const TPxMask &) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int BitsPerPixel() const { return FBitsPerPixel; }
    int RowLen() const { return FRowLen; }
    uint8_t *Bits() { return FBits.get(); }

    int X1() const { return FX1; }
    int Y1() const { return FY1; }
    int X2() const { return FX2; }
    int Y2() const { return FY2; }
    void SetX1(int value) { FX1 = value; }
    void SetY1(int value) { FY1 = value; }
    void SetX2(int value) { FX2 = value; }
    void SetY2(int value) { FY2 = value; }
    bool Full() const { return FFull; }
    void SetFull(bool value) { FFull = value; }

    // Throws EPxImageError for an impossible size or depth.
    void AllocBits(int width, int height, int bitsPerPixel);
    void FreeBits();
    uint8_t *ScanLine(int row);
    void SetPixel(int x, int y, int value);
    int GetPixel(int x, int y) const;
    bool IsSelected(int x, int y) const { return GetPixel(x, y) != 0; }
    void Fill(int value);
    void Clear();
    bool IsEmpty() const { return FX1 == EmptyBox; }
    int DrawHorizontalLine(int value, int x1, int x2, int y);

    void CopyBitmap(TPxBitmap &dest, TPxBitmap &source, bool destAtBoxOrigin, bool sourceAtBoxOrigin,
                    bool copyAlpha);
    void CopyAlpha(TPxBitmap &dest, TPxBitmap &source, bool destAtBoxOrigin, bool sourceAtBoxOrigin);

    // Drawing for image views, on the canvas's bitmap at its origin. The source rectangle is in
    // mask pixels (Y counted from the top); it is stretched onto the destination rectangle and
    // every selected pixel inverts the colour under it, so drawing twice restores the canvas.
    void DrawInverted(TCanvas &canvas, int xDst, int yDst, int dstWidth, int dstHeight, int xSrc, int ySrc,
                      int srcWidth, int srcHeight);
    // The mask rectangle (viewX, viewY, srcWidth, srcHeight) is shown zoomed to zoomWidth x
    // zoomHeight at the canvas origin; outline pixels alternate between the colours along the
    // diagonals, stepping with phase.
    void DrawOutline(TCanvas &canvas, int zoomWidth, int zoomHeight, int viewX, int viewY, int srcWidth,
                     int srcHeight, int phase, TColor color1, TColor color2);
    // The same zoomed view drawn into a 24-bit bitmap at (dstX, dstY): unselected pixels get a
    // grey checkerboard.
    void DrawUnselectedShading(TBitmap &bitmap, int dstX, int dstY, int zoomWidth, int zoomHeight, int viewX,
                               int viewY, int srcWidth, int srcHeight);

private:
    void StretchMaskRect(int zoomWidth, int zoomHeight, int viewX, int viewY, int srcWidth, int srcHeight);
    bool ZoomPixel(int x, int y) const;

    int FWidth = 0;
    int FHeight = 0;
    int FBitsPerPixel = 0;
    int FRowLen = 0;
    std::unique_ptr<uint8_t[]> FBits;
    int FX1 = EmptyBox;
    int FY1 = EmptyBox;
    int FX2 = 0;
    int FY2 = 0;
    // Zoomed copy reused between repaints at one zoom: one byte per pixel, top row first.
    std::vector<uint8_t> FZoomBits;
    int FZoomWidth = 0;
    int FZoomHeight = 0;
    bool FFull = false;
};
