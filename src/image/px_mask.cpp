/*
 * Keeps a selection or opacity mask as bottom-up rows of 1- or 8-bit pixels, each row padded to 4
 * bytes, together with a bounding box that grows only through SetPixel. AllocBits must come before
 * any pixel access, and FreeBits drops both the mask and its zoomed copy. CopyBitmap and CopyAlpha
 * walk only the box, copying or blending the selected source pixels into the destination and then
 * its alpha channel. DrawInverted XORs screen pixels under selected mask pixels. DrawOutline and
 * DrawUnselectedShading both rebuild a zoomed one-byte-per-pixel copy through StretchMaskRect and
 * then read it back with ZoomPixel.
 */
#include "image/px_mask.h"

#include "image/px_bitmap.h"

#include "platform/bitmap.h"
#include "platform/canvas.h"

#include <algorithm>
#include <cstring>
#include <optional>

TPxMask::TPxMask() = default;

TPxMask::~TPxMask()
{
    FreeBits();
}

void TPxMask::AllocBits(int width, int height, int bitsPerPixel)
{
    // Each side is bounded as well, or a mask without rows could have a row length no int holds.
    if (width < 0 || height < 0 || int64_t(width) * height > TPxBitmap::MaxPixels ||
        width > TPxBitmap::MaxPixels || height > TPxBitmap::MaxPixels)
        throw EPxImageError("Mask size out of range");
    FreeBits();
    FWidth = width;
    FHeight = height;
    FBitsPerPixel = bitsPerPixel;
    // Rows are padded to whole 32-bit words. For width 10 this gives 4 bytes at 1 bit per pixel
    // ((10+31)/32 = 1 word) and 12 bytes at 8 bits ((80+31)/32 = 3 words). A negative depth counts
    // as 0 so the length cannot go negative.
    FRowLen = int(((int64_t(width) * std::max(bitsPerPixel, 0) + 31) / 32) * 4);
    const int64_t size = int64_t(FRowLen) * height;
    // A zero size, from no rows or a zero depth, leaves FBits null. After that ScanLine throws and
    // GetPixel returns 0.
    if (size > 0)
        FBits.reset(new uint8_t[size_t(size)]()); // zero-filled
    // The fresh mask has an empty box. X1 and Y1 at EmptyBox make IsEmpty true, so the first
    // SetPixel's min and max start from its own point.
    FX1 = FY1 = EmptyBox;
    FX2 = FY2 = 0;
    FFull = false;
}

void TPxMask::FreeBits()
{
    // Zero zoom sizes force the next StretchMaskRect to reallocate its buffer.
    FZoomBits.clear();
    FZoomWidth = FZoomHeight = 0;
    FBits.reset();
    FWidth = FHeight = FBitsPerPixel = FRowLen = 0;
}

uint8_t *TPxMask::ScanLine(int row)
{
    if (!FBits || row < 0 || row >= FHeight)
        throw std::out_of_range("Mask row out of range");
    // Rows are stored bottom-up, so row 0 is the last in the buffer. With height 4, row 0 starts
    // at 3 × RowLen.
    return FBits.get() + int64_t(FHeight - row - 1) * FRowLen;
}

void TPxMask::SetPixel(int x, int y, int value)
{
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight || !FBits)
        return;
    if (value != 0) {
        // Only non-zero writes grow the box, clamped to the mask, and clearing a pixel never
        // shrinks it.
        FX1 = std::max(std::min(FX1, x), 0);
        FY1 = std::max(std::min(FY1, y), 0);
        FX2 = std::min(std::max(FX2, x), FWidth - 1);
        FY2 = std::min(std::max(FY2, y), FHeight - 1);
    }
    // Full can only be switched off here. It survives a 1-bit write or an 8-bit write of 255.
    if (FFull)
        FFull = FBitsPerPixel != 8 || value == 255;
    uint8_t *row = ScanLine(y);
    if (FBitsPerPixel == 1) {
        // Bit 7 is the leftmost pixel. For x = 10 that is byte 1, bit 0x20.
        const uint8_t bit = uint8_t(0x80 >> (x & 7));
        row[x >> 3] = value != 0 ? uint8_t(row[x >> 3] | bit) : uint8_t(row[x >> 3] & ~bit);
    } else if (FBitsPerPixel == 8) {
        row[x] = uint8_t(value);
    }
}

int TPxMask::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight || !FBits)
        return 0;
    // This is the same bottom-up addressing as ScanLine, usable from const code. The bounds check
    // above replaces ScanLine's throw.
    const uint8_t *row = FBits.get() + int64_t(FHeight - y - 1) * FRowLen;
    // A 1-bit mask returns the masked bit itself (0x80 down to 0x01), not 1, so callers test for
    // non-zero.
    if (FBitsPerPixel == 1)
        return row[x >> 3] & (0x80 >> (x & 7));
    if (FBitsPerPixel == 8)
        return row[x];
    return 0;
}

// The byte value is repeated over the whole buffer, padding included. On a 1-bit mask 255 selects
// every pixel and 0 none. The box is not changed here.
void TPxMask::Fill(int value)
{
    if (FBits)
        std::memset(FBits.get(), value & 0xFF, size_t(FRowLen) * FHeight);
    FFull = FBitsPerPixel != 8 || value == 255;
}

void TPxMask::Clear()
{
    // Besides zeroing, the box is reset to empty so IsEmpty turns true.
    Fill(0);
    FX1 = FY1 = EmptyBox;
    FX2 = FY2 = 0;
}

// Returns the number of pixels in the clipped span. The box is not touched, so IsEmpty and the
// box-limited copies only see these pixels once X1..Y2 are set through the setters.
int TPxMask::DrawHorizontalLine(int value, int x1, int x2, int y)
{
    if (!FBits || FHeight <= 0)
        return 0;
    // A line above or below the mask is not there; moved onto the edge row it would select
    // pixels nobody asked for.
    if (y < 0 || y >= FHeight)
        return 0;
    // Clipping example: x1 = -5 and x2 = 500 on a 100-wide mask give 0..99, and the call returns
    // 100.
    x1 = std::max(x1, 0);
    x2 = std::min(x2, FWidth - 1);
    if (FFull)
        FFull = FBitsPerPixel != 8 || value == 255;
    if (x2 < x1)
        return 0;
    uint8_t *row = ScanLine(y);
    // On a 1-bit mask the span's bits are set whatever the value.
    if (FBitsPerPixel == 1) {
        for (int x = x1; x <= x2; ++x)
            row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    } else if (FBitsPerPixel == 8) {
        std::memset(row + x1, value & 0xFF, size_t(x2 - x1 + 1));
    }
    return x2 - x1 + 1;
}

void TPxMask::CopyBitmap(TPxBitmap &dest, TPxBitmap &source, bool destAtBoxOrigin, bool sourceAtBoxOrigin,
                         bool copyAlpha)
{
    // X1 and Y1 at EmptyBox lie above X2 and Y2 at 0, so an empty box returns here.
    if (FX1 > FX2 && FY1 > FY2)
        return;
    const TPxPixelFormat sf = source.PixelFormat(), df = dest.PixelFormat();
    // Colours are copied only between two 24-bit RGB images or two 1-bit images. Any other pair
    // goes straight to the optional alpha copy.
    const bool rgb = sf == TPxPixelFormat::px24RGB && df == TPxPixelFormat::px24RGB;
    const bool bits = sf == TPxPixelFormat::px1g && df == TPxPixelFormat::px1g;
    if ((rgb || bits) && (FBitsPerPixel == 1 || FBitsPerPixel == 8)) {
        // The box lies inside the mask, but the images may be smaller: pixels outside either are skipped.
        const int sw = source.Width(), sh = source.Height(), dw = dest.Width(), dh = dest.Height();
        // The destination keeps reading its rows: only the selected pixels of them change.
        const TPxAccessScope readOnly(source, &source == &dest ? source.Access() : uint8_t(paRead));
        // Each source row is copied into this buffer before the destination row is fetched. Values
        // are then read as they were, even when both images are the same bitmap shifted by the
        // box-origin offsets.
        std::vector<uint8_t> srcRow(size_t(std::max(source.RowLen(), 0)));
        for (int y = std::max(FY1, 0); y <= std::min(FY2, FHeight - 1); ++y) {
            // With AtBoxOrigin the box's top-left maps to image (0, 0). For a box at (40, 30),
            // mask pixel (45, 32) becomes image pixel (5, 2).
            const int sy = sourceAtBoxOrigin ? y - FY1 : y;
            const int dy = destAtBoxOrigin ? y - FY1 : y;
            if (sy < 0 || sy >= sh || dy < 0 || dy >= dh)
                continue;
            std::memcpy(srcRow.data(), source.ScanLine(sy), srcRow.size());
            uint8_t *d = dest.ScanLine(dy);
            for (int x = std::max(FX1, 0); x <= std::min(FX2, FWidth - 1); ++x) {
                const int m = GetPixel(x, y);
                if (m == 0)
                    continue;
                const int sx = sourceAtBoxOrigin ? x - FX1 : x;
                const int dx = destAtBoxOrigin ? x - FX1 : x;
                if (sx < 0 || sx >= sw || dx < 0 || dx >= dw)
                    continue;
                if (rgb) {
                    for (int c = 0; c < 3; ++c) {
                        const int s = srcRow[size_t(3 * sx + c)];
                        uint8_t &t = d[3 * dx + c];
                        // A 1-bit mask copies the source byte. An 8-bit mask blends by m/256,
                        // since (m << 10) >> 18 = m / 256: with t = 0, s = 200 and m = 128 the
                        // result is 100.
                        if (FBitsPerPixel == 1)
                            t = uint8_t(s);
                        else
                            t = uint8_t(t + (((s - t) * (m << 10)) >> 18));
                    }
                } else {
                    // Source and destination bits are both read most-significant first, matching
                    // the mask's own layout.
                    const bool set = (srcRow[size_t(sx >> 3)] >> (7 - (sx & 7))) & 1;
                    const uint8_t bit = uint8_t(0x80 >> (dx & 7));
                    d[dx >> 3] = set ? uint8_t(d[dx >> 3] | bit) : uint8_t(d[dx >> 3] & ~bit);
                }
            }
        }
    }
    if (copyAlpha)
        CopyAlpha(dest, source, destAtBoxOrigin, sourceAtBoxOrigin);
}

void TPxMask::CopyAlpha(TPxBitmap &dest, TPxBitmap &source, bool destAtBoxOrigin, bool sourceAtBoxOrigin)
{
    if (FX1 > FX2 && FY1 > FY2)
        return;
    if (FBitsPerPixel != 1 && FBitsPerPixel != 8)
        return;
    // A destination without an alpha channel gets nothing.
    TPxBitmap *destAlpha = dest.AlphaChannel();
    if (!destAlpha)
        return;
    // A source without an alpha channel counts as fully opaque (a = 255).
    TPxBitmap *sourceAlpha = source.HasAlphaChannel() ? source.AlphaChannel() : nullptr;
    const int dw = destAlpha->Width(), dh = destAlpha->Height();
    const int sw = sourceAlpha ? sourceAlpha->Width() : 0, sh = sourceAlpha ? sourceAlpha->Height() : 0;
    std::optional<TPxAccessScope> readOnly;
    // The read-only scope is only taken when the two channels differ, so a shared channel stays
    // writable.
    if (sourceAlpha && sourceAlpha != destAlpha)
        readOnly.emplace(*sourceAlpha, paRead);
    std::vector<uint8_t> srcRow;
    for (int y = std::max(FY1, 0); y <= std::min(FY2, FHeight - 1); ++y) {
        const int sy = sourceAtBoxOrigin ? y - FY1 : y;
        const int dy = destAtBoxOrigin ? y - FY1 : y;
        if (dy < 0 || dy >= dh)
            continue;
        // Destination pixels whose source row falls outside the source alpha also take a = 255.
        const bool haveSourceRow = sourceAlpha && sy >= 0 && sy < sh;
        if (haveSourceRow) {
            // One fetch only: a second ScanLine of a file-backed channel would release the first row.
            const uint8_t *row = sourceAlpha->ScanLine(sy);
            srcRow.assign(row, row + sourceAlpha->RowLen());
        }
        uint8_t *d = destAlpha->ScanLine(dy);
        for (int x = std::max(FX1, 0); x <= std::min(FX2, FWidth - 1); ++x) {
            const int sx = sourceAtBoxOrigin ? x - FX1 : x;
            const int dx = destAtBoxOrigin ? x - FX1 : x;
            if (dx < 0 || dx >= dw)
                continue;
            int a = 255;
            if (sourceAlpha && haveSourceRow && sx >= 0 && sx < sw)
                a = srcRow[size_t(sx)];
            const int m = GetPixel(x, y);
            // An unselected pixel inside the box becomes fully transparent. A 1-bit mask keeps the
            // source alpha, and an 8-bit mask caps it at the mask value: a = 200 with m = 128
            // gives 128. Pixels outside the box are left untouched.
            if (FBitsPerPixel == 1)
                d[dx] = uint8_t(m ? std::min(a, 255) : 0);
            else
                d[dx] = uint8_t(m ? std::min(a, m) : 0);
        }
    }
    // Zeros may have been written, so the channel can no longer claim to be fully opaque.
    destAlpha->SetFullyOpaque(false);
}

void TPxMask::DrawInverted(TCanvas &canvas, int xDst, int yDst, int dstWidth, int dstHeight, int xSrc,
                           int ySrc, int srcWidth, int srcHeight)
{
    // Only 1-bit masks are drawn this way.
    if (FBitsPerPixel != 1 || IsEmpty() || dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return;
    TBitmap &bitmap = canvas.Bitmap();
    const TPoint origin = canvas.Origin();
    for (int dy = 0; dy < dstHeight; ++dy) {
        // Nearest-neighbour scaling: with 50 source rows drawn on 200 screen rows, dy = 7 reads
        // mask row ySrc + 7·50/200 = ySrc + 1.
        const int my = ySrc + int(int64_t(dy) * srcHeight / dstHeight);
        for (int dx = 0; dx < dstWidth; ++dx) {
            const int mx = xSrc + int(int64_t(dx) * srcWidth / dstWidth);
            if (!GetPixel(mx, my))
                continue;
            const int px = origin.X + xDst + dx, py = origin.Y + yDst + dy;
            const int32_t c = bitmap.GetPixel(px, py);
            // Negative colours from the bitmap are skipped. XOR with 0xFFFFFF flips all three
            // channels, so a second call restores them.
            if (c >= 0)
                bitmap.SetPixel(px, py, c ^ 0xFFFFFF);
        }
    }
}

void TPxMask::StretchMaskRect(int zoomWidth, int zoomHeight, int viewX, int viewY, int srcWidth,
                              int srcHeight)
{
    // The buffer is reallocated only when the zoom size changes, but every entry is recomputed on
    // each call.
    if (zoomWidth != FZoomWidth || zoomHeight != FZoomHeight) {
        FZoomBits.assign(size_t(zoomWidth) * zoomHeight, 0);
        FZoomWidth = zoomWidth;
        FZoomHeight = zoomHeight;
    }
    // Source positions in 14-bit fixed point, as the nearest mask pixel for each zoomed pixel.
    const int64_t stepX = (int64_t(srcWidth) << 14) / zoomWidth;
    const int64_t stepY = (int64_t(srcHeight) << 14) / zoomHeight;
    for (int zy = 0; zy < zoomHeight; ++zy) {
        const int my = viewY + int((zy * stepY) >> 14);
        uint8_t *row = FZoomBits.data() + size_t(zy) * zoomWidth;
        for (int zx = 0; zx < zoomWidth; ++zx) {
            const int mx = viewX + int((zx * stepX) >> 14);
            // The box test skips GetPixel for unselected areas, and positions outside the mask
            // read as 0 anyway.
            const bool inBox = mx >= FX1 && mx <= FX2 && my >= FY1 && my <= FY2;
            row[zx] = inBox && GetPixel(mx, my) ? 1 : 0;
        }
    }
}

bool TPxMask::ZoomPixel(int x, int y) const
{
    // Positions outside the zoomed copy count as unselected.
    if (x < 0 || y < 0 || x >= FZoomWidth || y >= FZoomHeight)
        return false;
    return FZoomBits[size_t(y) * FZoomWidth + x] != 0;
}

void TPxMask::DrawOutline(TCanvas &canvas, int zoomWidth, int zoomHeight, int viewX, int viewY, int srcWidth,
                          int srcHeight, int phase, TColor color1, TColor color2)
{
    if (zoomWidth < 1 || zoomHeight < 1 || IsEmpty() || srcWidth < 1 || srcHeight < 1)
        return;
    // The area cap bounds the zoomed buffer that StretchMaskRect allocates.
    if (int64_t(zoomWidth) * zoomHeight > TPxBitmap::MaxPixels)
        return;
    StretchMaskRect(zoomWidth, zoomHeight, viewX, viewY, srcWidth, srcHeight);
    TBitmap &bitmap = canvas.Bitmap();
    const TPoint origin = canvas.Origin();
    for (int y = 0; y < zoomHeight; ++y) {
        for (int x = 0; x < zoomWidth; ++x) {
            if (!ZoomPixel(x, y))
                continue;
            // A selected pixel is drawn as outline when it lies on the view's border or when any
            // of its eight neighbours is unselected.
            bool edge = x == 0 || y == 0 || x == zoomWidth - 1 || y == zoomHeight - 1;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx)
                    edge = !ZoomPixel(x + dx, y + dy);
            if (!edge)
                continue;
            // Outline pixels form runs of four per colour along the diagonals, and the double
            // modulo keeps negative phases in 0..7. Phase -3 at (0, 0) gives 5, which selects
            // color2.
            const int step = ((x + y + phase) % 8 + 8) % 8;
            bitmap.SetPixel(origin.X + x, origin.Y + y, ColorToRGB(step < 4 ? color1 : color2));
        }
    }
}

void TPxMask::DrawUnselectedShading(TBitmap &bitmap, int dstX, int dstY, int zoomWidth, int zoomHeight,
                                    int viewX, int viewY, int srcWidth, int srcHeight)
{
    if (zoomWidth < 1 || zoomHeight < 1 || IsEmpty() || srcWidth < 1 || srcHeight < 1)
        return;
    // Direct row writes assume 3 bytes per pixel, so other formats are left alone.
    if (bitmap.PixelFormat() != TPixelFormat::pf24bit ||
        int64_t(zoomWidth) * zoomHeight > TPxBitmap::MaxPixels)
        return;
    StretchMaskRect(zoomWidth, zoomHeight, viewX, viewY, srcWidth, srcHeight);
    for (int y = 0; y < zoomHeight; ++y) {
        const int by = dstY + y;
        if (by < 0 || by >= bitmap.Height())
            continue;
        uint8_t *row = bitmap.ScanLine(by);
        for (int x = 0; x < zoomWidth; ++x) {
            const int bx = dstX + x;
            // Selected pixels and pixels with odd bx XOR by are skipped, which leaves a one-pixel
            // checkerboard on the unselected area.
            if (bx < 0 || bx >= bitmap.Width() || ZoomPixel(x, y) || ((bx ^ by) & 1))
                continue;
            // Each shaded pixel becomes mid-dark grey, 97 in every channel.
            std::memset(row + 3 * bx, 97, 3);
        }
    }
}
