#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class TBitmap;
class TPxBitmap;

enum class TResampleFilter : uint8_t {
    rfNone = 0,
    rfTriangle = 1,
    rfHermite = 2,
    rfBell = 3,
    rfBSpline = 4,
    rfLanczos3 = 5,
    rfMitchell = 6,
    rfNearest = 7,
    rfLinear = 8,
    rfFastLinear = 9,
    rfBilinear = 10,
    rfBicubic = 11
};

// Called once per processed row or column, only when assigned.
using TPxProgressEvent = std::function<void(void *sender, int percent)>;

// The bare pixel block that holds the intermediate image of the two-pass routines: no palette, no
// alpha, no file backing; rows bottom-up and 32-bit aligned.
class TPxWorkBitmap
{
public:
    TPxWorkBitmap() = default;
    TPxWorkBitmap(int width, int height, int bitsPerPixel);
    TPxWorkBitmap(const TPxWorkBitmap &) = delete;
    TPxWorkBitmap &operator=(const TPxWorkBitmap &) = delete;
    ~TPxWorkBitmap() { FreeBits(); }

    // Throws EPxImageError when the block would pass the image size cap.
    void Allocate(int width, int height, int bitsPerPixel);
    void FreeBits();
    uint8_t *ScanLine(int row) { return FBits.get() + int64_t(FHeight - row - 1) * FRowLen; }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int BitsPerPixel() const { return FBitsPerPixel; }
    int RowLen() const { return FRowLen; }
    uint8_t *Bits() { return FBits.get(); }

private:
    int FWidth = 0;
    int FHeight = 0;
    int FBitsPerPixel = 0;
    int FRowLen = 0;
    std::unique_ptr<uint8_t[]> FBits;
};

// Fills Dest (allocated at the new size in Source's format) from Source, alpha channel included.
// Transparent pixels of Source are first set to grey, so their colour does not bleed into the
// opaque ones.
void ResampleBitmap(TPxBitmap &source, TPxBitmap &dest, TResampleFilter filter,
                    const TPxProgressEvent &onProgress, void *sender);
// Nearest neighbour without half-pixel offset, any pixel format (Dest in Source's format).
void ResampleNearest(TPxBitmap &source, TPxBitmap &dest, void *sender, const TPxProgressEvent &onProgress);
// The two-pass kernel filter on px24RGB, or the fast linear and area routines for their filters.
void ResampleFiltered(TPxBitmap &source, TPxBitmap &dest, TResampleFilter filter,
                      const TPxProgressEvent &onProgress, void *sender);
// The top left corner of a 24-bit source resampled to wholeWidth x wholeHeight by the kernel filter,
// into the 24-bit dest at the corner's size: the pixels resampling it whole gives there, worked
// out from the rows the corner needs only. A picture enlarged to be shown in part (a fill
// picture doubled) needs no more: an 8192 x 8192 one doubled whole took 805 MB.
void ResampleCorner(const TBitmap &source, int wholeWidth, int wholeHeight, TBitmap &dest, TResampleFilter filter);
// The same filter on one 8-bit channel (alpha channels), no progress.
void ResampleFilteredGray(TPxBitmap &source, TPxBitmap &dest, TResampleFilter filter);
// The same filter on a px1g source, written as grey into a px24RGB Dest.
void ResampleFilteredBW(TPxBitmap &source, TPxBitmap &dest, TResampleFilter filter);
void ResampleFastLinear(TPxBitmap &source, TPxBitmap &dest, void *sender, const TPxProgressEvent &onProgress);
void ResampleFastLinearGray(TPxBitmap &source, TPxBitmap &dest, void *sender,
                            const TPxProgressEvent &onProgress);
void ResampleFastLinearBW(TPxBitmap &source, TPxBitmap &dest, void *sender,
                          const TPxProgressEvent &onProgress);
// Grey box reduction of the inclusive source rectangle into a px24RGB Dest.
void ShrinkBWToGray(TPxBitmap &source, int x1, int y1, int x2, int y2, TPxBitmap &dest);
// Area averaging; axes that grow are sampled bilinearly or by cubic convolution.
void ResampleArea(TPxBitmap &source, TPxBitmap &dest, bool bicubic, const TPxProgressEvent &onProgress,
                  void *sender);
// Cubic convolution (a = -1) of four samples at offsets -1..2, limited to 0..255.
double CubicInterpolate(int p0, int p1, int p2, int p3, double t);
