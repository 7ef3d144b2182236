/*
 * Draws a rectangle of a TPxBitmap into a 24-bit platform bitmap, either by nearest-pixel lookup
 * or, when a resampling filter is asked for and the sizes differ, by resampling into a temporary
 * 24-bit image that is then drawn one to one. RenderToTBitmap trims the destination to the bitmap
 * and the optional clip rectangle, shrinking the source by the same proportion, then builds or
 * reuses column and row maps. It then picks a per-format colour function that DrawRows calls for
 * each destination pixel, either copying the result or alpha-blending it. 24-bit images with
 * channel offsets, contrast or a blend operation first pass through TAdjustment tables and
 * ApplyBlendOperation. Grey and float pixels go through the display range. Maps computed here are
 * handed back to the caller when freeMaps is false.
 */
#include "image/px_render.h"

#include "image/px_bitmap.h"
#include "image/px_color_ops.h"
#include "image/px_resample.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/pascal_math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

// Stretched drawing works in 14-bit fixed point: a destination column x shows source column
// ((x - XDst) · RatioX) shr 14 + XSrc, RatioX = Trunc(SrcWidth / DstWidth · 16384). The maps are
// computed once per call; the row loop then only looks pixels up. Blending uses
// d + ((S - d) · (a shl 10)) sar 18, i.e. d + Floor((S - d) · a / 256), so alpha 255 leaves a
// difference of up to one level: 0 under 255 becomes 254.

const std::array<int, 256> CosineBlendTable = [] {
    // Entry i is Round(64 - 64·cos(i·π/255)), rising from 0 at i = 0 to 128 at i = 255, with about
    // 64 in the middle; case 29 adds two entries, so the sum can reach 256 and is capped at 255.
    std::array<int, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = int(Round(64 - std::cos(i * std::numbers::pi / 255) * 64));
    return table;
}();

namespace {

// Clamps to the byte range for operations whose sum or difference can leave 0..255.
inline int Lim(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Combines one channel, with s from the source and d from the destination, both 0..255. Operations
// outside 0..30 return d unchanged, and the multiply-like cases shift by 8 rather than dividing by
// 255, so 255·255 gives 254.
uint8_t BlendChannel(int op, int s, int d)
{
    switch (op) {
    case 0:
        return uint8_t(s);
    case 1:
        return uint8_t(Lim(d + s));
    case 2:
        return uint8_t(std::abs(d - s));
    case 3:
        // A zero source is treated as one so that the division stays defined: d = 200 and s = 0
        // give 200.
        return uint8_t(Lim(d / std::max(s, 1)));
    case 4:
        return uint8_t(d * s >> 8);
    case 5:
        return uint8_t(d | s);
    case 6:
        return uint8_t(d & s);
    case 7:
        return uint8_t(d ^ s);
    case 8:
        return uint8_t(std::max(d, s));
    case 9:
        return uint8_t(std::min(d, s));
    case 10:
        return uint8_t((d + s) >> 1);
    case 11:
        return uint8_t(255 - ((255 - d) * (255 - s) >> 8));
    case 12:
        return uint8_t(255 - std::abs(255 - s - d));
    case 13:
        return uint8_t(s + d - (s * d >> 7));
    case 14:
        return uint8_t(d >= 128 ? 255 - ((255 - s) * (255 - d) >> 7) : s * d >> 7);
    case 15:
        return uint8_t(s >= 128 ? 255 - ((255 - s) * (255 - d) >> 7) : s * d >> 7);
    case 16: {
        const double a = s / 255.0, b = d / 255.0;
        const double v =
            a < 0.5 ? 2 * a * b + b * b * (1 - 2 * a) : 2 * b * (1 - a) + std::sqrt(b) * (2 * a - 1);
        return uint8_t(Trunc(v * 255));
    }
    case 17: {
        const int m = s * d >> 8, q = (255 - d) * (255 - s) >> 8;
        return uint8_t(m + (d * (255 - q - m) >> 8));
    }
    // Cases 18 to 27 test the would-be divisor first and return 255 or 0 when it is zero, rather
    // than dividing.
    case 18:
        return uint8_t(s == 255 ? 255 : std::min((d << 8) / (255 - s), 255));
    case 19:
        return uint8_t(s == 0 ? 0 : std::max(255 - ((255 - d) << 8) / s, 0));
    case 20:
        return uint8_t(d == 255 ? 255 : std::min((s << 8) / (255 - d), 255));
    case 21:
        return uint8_t(d == 0 ? 0 : std::max(255 - ((255 - s) << 8) / d, 0));
    case 22:
        // Since s is at most 255, s + d >= 256 forces d >= 1, so this division is defined; the
        // other branch guards 255 - s itself.
        if (s + d >= 256)
            return uint8_t(std::max(255 - ((255 - s) << 7) / d, 0));
        return uint8_t(s != 255 ? std::min((d << 7) / (255 - s), 255) : 255);
    case 23:
        if (s + d >= 256)
            return uint8_t(std::max(255 - ((255 - d) << 7) / s, 0));
        return uint8_t(d != 255 ? std::min((s << 7) / (255 - d), 255) : 255);
    case 24:
        return uint8_t(s == 255 ? 255 : std::min(d * d / (255 - s), 255));
    case 25:
        return uint8_t(d == 255 ? 255 : std::min(s * s / (255 - d), 255));
    case 26:
        return uint8_t(s == 0 ? 0 : std::max(255 - (255 - d) * (255 - d) / s, 0));
    case 27:
        return uint8_t(d == 0 ? 0 : std::max(255 - (255 - s) * (255 - s) / d, 0));
    case 28:
        return uint8_t(Lim(d + s - 256));
    case 29:
        return uint8_t(std::min(CosineBlendTable[size_t(s)] + CosineBlendTable[size_t(d)], 255));
    case 30:
        return uint8_t(Lim(d + 2 * s - 256));
    default:
        return uint8_t(d);
    }
}

} // namespace

TRgbRecord ApplyBlendOperation(const TRgbRecord &source, const TRgbRecord &dest, int operation)
{
    // Operations 0..30 work channel by channel in blue, green, red order. 31..33 replace one
    // channel of dest. 34..37 mix HSL components. Any other value returns dest.
    if (operation >= 0 && operation <= 30)
        return TRgbRecord{BlendChannel(operation, source.Blue, dest.Blue),
                          BlendChannel(operation, source.Green, dest.Green),
                          BlendChannel(operation, source.Red, dest.Red)};
    TRgbRecord result = dest;
    switch (operation) {
    case 31:
        result.Red = source.Red;
        return result;
    case 32:
        result.Green = source.Green;
        return result;
    case 33:
        result.Blue = source.Blue;
        return result;
    case 34:
    case 35:
    case 36:
    case 37: {
        double hs, ss, ls, hd, sd, ld;
        RgbToHsl(source, hs, ss, ls);
        RgbToHsl(dest, hd, sd, ld);
        // 34 takes the hue from the source, 35 the saturation, 36 the hue and saturation, and 37
        // the hue and lightness, keeping the rest from dest.
        if (operation == 34)
            return HslToRgb(hs, sd, ld);
        if (operation == 35)
            return HslToRgb(hd, ss, ld);
        if (operation == 36)
            return HslToRgb(hs, ss, ld);
        return HslToRgb(hs, sd, ls);
    }
    default:
        return dest;
    }
}

namespace {

// Everything the row renderers share for one call.
struct TRenderJob
{
    TBitmap &Bitmap;
    TPxBitmap &Image;
    TPxBitmap *Alpha; // the alpha channel when it is used
    int X1, Y1, X2, Y2;
    const int *Columns; // source column of destination column X1 + j
    const int *Rows;    // source row of destination row Y1 + k
    // Lets DrawRows copy the previous destination row when two destination rows map to the same
    // source row.
    bool RepeatRows;
    bool Blend;
    // Already clamped to 0..255; it caps the per-pixel alpha, and 255 with no alpha channel means
    // no blending.
    int Transparency;
};

// Channels are stored blue, green, red in memory. With a = 0 the factor is 0 and d is left as it
// was.
inline void BlendPixel(uint8_t *d, const TRgbRecord &s, int a)
{
    const int f = a << 10;
    d[0] = uint8_t(d[0] + (((s.Blue - d[0]) * f) >> 18));
    d[1] = uint8_t(d[1] + (((s.Green - d[1]) * f) >> 18));
    d[2] = uint8_t(d[2] + (((s.Red - d[2]) * f) >> 18));
}

// The row loop of every renderer; Colour(sourceRow, sourceColumn, destPixel) gives the colour
// S of one source pixel (the 24-bit renderer with an operation reads the destination too).
template <class Colour> void DrawRows(const TRenderJob &job, bool canRepeat, Colour colour)
{
    // When the clip leaves X2 < X1, n is at most 0 and no pixels are written, though the
    // row-repeat copy can still run.
    const int n = job.X2 - job.X1 + 1;
    const int rowBytes = job.Bitmap.RowBytes();
    // -1 matches no source row, so the first row is always drawn rather than copied.
    int lastRow = -1;
    for (int y = job.Y1; y <= job.Y2; ++y) {
        const int sr = job.Rows[y - job.Y1];
        uint8_t *dst = job.Bitmap.ScanLine(y);
        // Copies the whole previous scan line, so columns outside X1..X2 of row y also take row
        // y-1's content.
        if (canRepeat && job.RepeatRows && lastRow >= 0 && sr == lastRow) {
            std::memcpy(dst, job.Bitmap.ScanLine(y - 1), size_t(rowBytes));
            continue;
        }
        lastRow = sr;
        if (n <= 0)
            continue;
        const uint8_t *src = job.Image.ScanLine(sr);
        const uint8_t *alpha = job.Alpha ? job.Alpha->ScanLine(sr) : nullptr;
        uint8_t *d = dst + size_t(job.X1) * 3;
        if (!job.Blend) {
            for (int j = 0; j < n; ++j, d += 3) {
                const TRgbRecord s = colour(src, job.Columns[j], d);
                std::memcpy(d, &s, 3);
            }
        } else {
            for (int j = 0; j < n; ++j, d += 3) {
                const int sc = job.Columns[j];
                // The source column's alpha is capped by Transparency: alpha 200 under
                // transparency 128 blends at 128.
                const int a = alpha ? std::min<int>(job.Transparency, alpha[sc]) : job.Transparency;
                BlendPixel(d, colour(src, sc, d), a);
            }
        }
    }
}

// The display range of grey and float images: Low and below black, High and above white.
struct TRange
{
    // Active only when High differs from Low, so Grey divides by a nonzero span whenever it is
    // used.
    bool Active;
    double Low, High;
    int64_t Lo, Hi;
    // V counted from Low (floats) or from Trunc(Low) (integers), as the levels are.
    uint8_t Grey(double v) const
    {
        // Example: with Low 0 and High 1000, v 500 gives Trunc(0.5·255) = 127; values at or beyond
        // the span clamp to 255.
        return uint8_t(std::clamp<int64_t>(Trunc(v / (High - Low) * 255), 0, 255));
    }
    // Integers are held to [Lo, max(Lo, Hi)] before the offset: with Lo 100 and Hi 4000, v 50
    // gives 0 and v 5000 gives Grey(3900).
    uint8_t GreyOf(int64_t v) const { return Grey(double(std::clamp(v, Lo, std::max(Lo, Hi)) - Lo)); }
};

// Channel offsets and contrast as 256-entry tables per channel (blue, green, red).
struct TAdjustment
{
    uint8_t Table[3][256];
    explicit TAdjustment(TPxBitmap &image)
    {
        const int contrast = image.Contrast();
        // Positive contrast scales by 1 + c/10 (10 gives 2.0). Negative contrast scales by 1 -
        // √(-c)/10, so -25 gives 0.5 and -100 gives 0. The factor is kept in 16.16 fixed point.
        const double f = contrast >= 0 ? contrast / 10.0 + 1 : 1 - std::sqrt(-double(contrast)) / 10;
        const int64_t factor = Trunc(f * 65536);
        const bool offsets = image.ChannelOffsetsEnabled();
        for (int ch = 0; ch < 3; ++ch) {
            // Offsets: [0] red, [1] green, [2] blue.
            const int64_t offset = offsets ? image.ChannelOffsets(2 - ch) : 0;
            for (int c = 0; c < 256; ++c) {
                __int128 t = __int128(c + offset - 128) * factor;
                // Adding 65535 before the shift makes it round toward zero like a division by
                // 65536: a product of -1 becomes 0 rather than -1.
                if (t < 0)
                    t += 65535;
                const __int128 v = (t >> 16) + 128;
                // Example with factor 2.0 and no offset: level 100 gives (-28·2) + 128 = 72, and
                // level 200 gives 272, clamped to 255.
                Table[ch][c] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : int(v)));
            }
        }
    }
    TRgbRecord Apply(const uint8_t *p) const
    {
        return TRgbRecord{Table[0][p[0]], Table[1][p[1]], Table[2][p[2]]};
    }
};

// Map entries outside the image would read past its rows; they are held to its edge.
void FillMap(std::vector<int> &local, const std::vector<int> *passed, int64_t from, int first, int count,
             int64_t origin, int64_t ratio, int64_t sourceOrigin, int limit)
{
    // A count of zero or less leaves the map empty.
    local.resize(size_t(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        const int64_t index = from + k;
        int64_t v;
        // A passed map is indexed from the unclipped destination start (from = X1 - XDst); entries
        // beyond its end fall back to the computed value.
        if (passed && index >= 0 && index < int64_t(passed->size()))
            v = (*passed)[size_t(index)];
        else
            v = (((first + k - origin) * ratio) >> 14) + sourceOrigin;
        local[size_t(k)] = int(std::clamp<int64_t>(v, 0, limit - 1));
    }
}

void RenderFiltered(TPxBitmap &image, TBitmap &bitmap, const TRect *clipRect, int xDst, int yDst,
                    int dstWidth, int dstHeight, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    bool enableAlpha, bool repeatRows, int transparency, TResampleFilter filter,
                    uint8_t operation)
{
    const TPxPixelFormat format = image.PixelFormat();
    const bool withAlpha = enableAlpha && image.HasAlphaChannel();
    // The temporary image is drawn at its own size with rfNone and no maps, so RenderToTBitmap
    // takes its unfiltered path and cannot recurse into filtering.
    auto drawOneToOne = [&](TPxBitmap &temp) {
        temp.RenderToTBitmap(bitmap, nullptr, clipRect, xDst, yDst, dstWidth, dstHeight, 0, 0, dstWidth,
                             dstHeight, enableAlpha, repeatRows, transparency, TResampleFilter::rfNone, true,
                             operation);
    };
    if (dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return;
    // A 1-bit image that is shrunk or kept in width without alpha is reduced straight to grey
    // levels at the destination size, skipping the copy and the filter.
    if (format == TPxPixelFormat::px1g && dstWidth <= srcWidth && !withAlpha) {
        TPxBitmap grey;
        grey.Allocate(dstWidth, dstHeight, TPxPixelFormat::px24RGB);
        ShrinkBWToGray(image, xSrc, ySrc, xSrc + srcWidth - 1, ySrc + srcHeight - 1, grey);
        drawOneToOne(grey);
        return;
    }
    TPxBitmap part;
    part.Allocate(srcWidth, srcHeight, format);
    // The source rectangle is copied out so that the resamplers work on a whole image of exactly
    // that size.
    image.CopyRectTo(part, xSrc, ySrc, 0, 0, srcWidth, srcHeight);
    if (withAlpha) {
        image.AlphaChannel()->CopyRectTo(*part.AlphaChannel(), xSrc, ySrc, 0, 0, srcWidth, srcHeight);
        part.AlphaChannel()->SetFullyOpaque(image.AlphaChannel()->FullyOpaque());
    }
    TPxBitmap scaled;
    scaled.Allocate(dstWidth, dstHeight, TPxPixelFormat::px24RGB);
    // The filters need two pixels; a single one is simply spread over the area.
    const bool single = srcWidth < 2 && srcHeight < 2;
    if (single)
        scaled.Fill(double(RgbRecordToColor(part.GetRgbPixel(0, 0))));
    else if (format == TPxPixelFormat::px1g)
        ResampleFilteredBW(part, scaled, filter);
    else
        ResampleFiltered(part, scaled, filter, nullptr, nullptr);
    if (withAlpha) {
        if (single)
            scaled.AlphaChannel()->Fill(part.AlphaChannel()->GetPixel8(0, 0));
        else
            ResampleFilteredGray(*part.AlphaChannel(), *scaled.AlphaChannel(), filter);
        scaled.AlphaChannel()->SetFullyOpaque(part.AlphaChannel()->FullyOpaque());
    }
    // All four channel offsets, their enable flag and the contrast are carried over so that the
    // one-to-one draw applies them after resampling, as the unfiltered path would.
    for (int i = 0; i < 4; ++i)
        scaled.SetChannelOffsets(i, image.ChannelOffsets(i));
    scaled.SetChannelOffsetsEnabled(image.ChannelOffsetsEnabled());
    scaled.SetContrast(image.Contrast());
    drawOneToOne(scaled);
}

} // namespace

void TPxBitmap::RenderToTBitmap(TBitmap &bitmap, TPxRenderMaps *maps, const TRect *clipRect, int xDst,
                                int yDst, int dstWidth, int dstHeight, int xSrc, int ySrc, int srcWidth,
                                int srcHeight, bool enableAlpha, bool repeatRows, int transparency,
                                TResampleFilter filter, bool freeMaps, uint8_t operation)
{
    const TPxPixelFormat format = PixelFormat();
    const int64_t width = Width(), height = Height();
    // Rows of 3 bytes per pixel are written; any other bitmap is refused rather than overrun.
    if (format == TPxPixelFormat::pxNone || width <= 0 || height <= 0 || bitmap.Empty() ||
        bitmap.BitsPerPixel() != 24)
        return;
    const TPxAccessScope readOnly(*this, paRead);
    const int64_t bw = bitmap.Width(), bh = bitmap.Height();
    int64_t XDst = xDst, YDst = yDst, DW = dstWidth, DH = dstHeight;
    int64_t XSrc = xSrc, YSrc = ySrc, SW = srcWidth, SH = srcHeight;
    // A destination that starts beyond the bitmap's right or bottom edge draws nothing.
    if (DW == 0 || DH == 0 || SW == 0 || SH == 0 || YDst > bh - 1 || XDst > bw - 1)
        return;
    // Source pixels per destination pixel; the clipping steps below trim the source by this same
    // proportion.
    const double ry = double(SH) / double(DH), rx = double(SW) / double(DW);
    // Example: YDst -10, DH 100 and SH 50 give ry 0.5, so YDst becomes 0, DH 90, YSrc +5 and SH
    // 45.
    if (YDst < 0) {
        const int64_t d = -YDst, s = Trunc(double(d) * ry);
        YDst = 0;
        DH -= d;
        YSrc += s;
        SH -= s;
    }
    if (XDst < 0) {
        const int64_t d = -XDst, s = Trunc(double(d) * rx);
        XDst = 0;
        DW -= d;
        XSrc += s;
        SW -= s;
    }
    // Overflow past the bottom or right edge trims the source end in proportion, leaving its start
    // unchanged.
    if (YDst + DH > bh) {
        const int64_t e = YDst + DH - bh;
        DH = bh - YDst;
        SH -= Trunc(double(e) * ry);
    }
    if (XDst + DW > bw) {
        const int64_t e = XDst + DW - bw;
        DW = bw - XDst;
        SW -= Trunc(double(e) * rx);
    }
    // These clamps are independent, so XSrc + SW can still reach past the image's edge.
    XDst = std::clamp<int64_t>(XDst, 0, bw - 1);
    YDst = std::clamp<int64_t>(YDst, 0, bh - 1);
    DW = std::clamp<int64_t>(DW, 0, bw);
    DH = std::clamp<int64_t>(DH, 0, bh);
    XSrc = std::clamp<int64_t>(XSrc, 0, width - 1);
    YSrc = std::clamp<int64_t>(YSrc, 0, height - 1);
    SW = std::clamp<int64_t>(SW, 0, width);
    SH = std::clamp<int64_t>(SH, 0, height);
    transparency = std::clamp(transparency, 0, 255);

    // Filtering applies only to 1-bit and 24-bit images and only when the size changes; every
    // other case falls through to the nearest-pixel maps.
    if (filter != TResampleFilter::rfNone && (DW != SW || DH != SH) &&
        (format == TPxPixelFormat::px1g || format == TPxPixelFormat::px24RGB)) {
        // The rectangle that fits the image is resampled; SW, SH may reach past its edge.
        SW = std::min(SW, width - XSrc);
        SH = std::min(SH, height - YSrc);
        RenderFiltered(*this, bitmap, clipRect, int(XDst), int(YDst), int(DW), int(DH), int(XSrc), int(YSrc),
                       int(SW), int(SH), enableAlpha, repeatRows, transparency, filter, operation);
        return;
    }
    // The clipping and clamping above can bring a size to zero.
    if (DW == 0 || DH == 0 || SW == 0 || SH == 0)
        return;

    // Example: SW 100 and DW 200 give ratio 8192, so every source column covers two destination
    // columns.
    const int64_t ratioX = Trunc(double(SW) / double(DW) * 16384);
    const int64_t ratioY = Trunc(double(SH) / double(DH) * 16384);
    const int64_t yEnd = std::min(YDst + DH - 1, bh - 1), xEnd = std::min(XDst + DW - 1, bw - 1);
    // The clip rectangle's right and bottom are exclusive, as everywhere in the drawing layer.
    int64_t L = -2147483646, T = -2147483646, R = 2147483646, B = 2147483646;
    if (clipRect) {
        L = clipRect->Left;
        T = clipRect->Top;
        R = int64_t(clipRect->Right) - 1;
        B = int64_t(clipRect->Bottom) - 1;
    }
    // Only the outer ends are held to the bitmap: a clip lying wholly beside it leaves X2 < X1
    // (nothing drawn) instead of being pulled onto its edge column.
    const int X1 = int(std::max<int64_t>(std::max(L, XDst), 0));
    const int X2 = int(std::min<int64_t>(std::min(R, xEnd), bw - 1));
    const int Y1 = int(std::max<int64_t>(std::max(T, YDst), 0));
    const int Y2 = int(std::min<int64_t>(std::min(B, yEnd), bh - 1));

    // A fully opaque alpha channel, or one whose size differs from the image, is ignored, so such
    // pixels are copied rather than blended.
    TPxBitmap *alpha = nullptr;
    if (enableAlpha && HasAlphaChannel() && !AlphaChannel()->FullyOpaque() &&
        AlphaChannel()->Width() == width && AlphaChannel()->Height() == height)
        alpha = AlphaChannel();
    const bool blend = transparency < 255 || alpha;
    // Only 24-bit images have an adjustment path; the other formats ignore offsets, contrast and
    // the operation.
    const bool adjust =
        format == TPxPixelFormat::px24RGB && (ChannelOffsetsEnabled() || Contrast() != 0 || operation != 0);
    // The alpha channel's read scope lasts until the end of the call, alongside the image's own.
    std::optional<TPxAccessScope> alphaReadOnly;
    if (alpha)
        alphaReadOnly.emplace(*alpha, paRead);

    // This fast path returns before the maps are built, so the caller's maps are neither read nor
    // filled.
    if (ratioX == 16384 && ratioY == 16384 && format == TPxPixelFormat::px24RGB && !blend && !adjust) {
        // 1:1 without blending: straight row copies.
        const int64_t srcCol = X1 - XDst + XSrc;
        // The copy is limited to the columns the source row still has from srcCol.
        const int64_t n = std::min<int64_t>(X2 - X1 + 1, width - srcCol);
        for (int y = Y1; y <= Y2 && n > 0; ++y) {
            const int64_t sr = y - YDst + YSrc;
            // Rows mapping outside the image are skipped, leaving the destination as it was.
            if (sr < 0 || sr >= height)
                continue;
            std::memcpy(bitmap.ScanLine(y) + size_t(X1) * 3, ScanLine(int(sr)) + srcCol * 3, size_t(n) * 3);
        }
        return;
    }
    // A clip above or below the destination leaves no rows; an empty column range still reaches
    // DrawRows.
    if (Y2 < Y1)
        return;

    std::vector<int> columns, rows;
    // A non-empty map in maps is used as given; an empty one is computed here.
    const bool passedColumns = maps && !maps->ColumnMap.empty();
    const bool passedRows = maps && !maps->RowMap.empty();
    FillMap(columns, passedColumns ? &maps->ColumnMap : nullptr, X1 - XDst, X1, X2 - X1 + 1, XDst, ratioX,
            XSrc, int(width));
    FillMap(rows, passedRows ? &maps->RowMap : nullptr, Y1 - YDst, Y1, Y2 - Y1 + 1, YDst, ratioY, YSrc,
            int(height));

    const TRenderJob job{bitmap, *this,          alpha,       X1,         Y1,    X2,
                         Y2,     columns.data(), rows.data(), repeatRows, blend, transparency};
    // Built once for all the grey and float formats; it stays inactive when Low equals High.
    const TRange range{DisplayRangeHigh() - DisplayRangeLow() != 0, DisplayRangeLow(), DisplayRangeHigh(),
                       Trunc(DisplayRangeLow()), Trunc(DisplayRangeHigh())};
    switch (format) {
    case TPxPixelFormat::px24RGB:
        if (adjust) {
            const TAdjustment adjustment(*this);
            // The operation reads the destination pixel, and DrawRows may then blend the result
            // with that same pixel again by alpha.
            DrawRows(job, true, [&](const uint8_t *src, int x, const uint8_t *d) {
                TRgbRecord dest;
                std::memcpy(&dest, d, 3);
                return ApplyBlendOperation(adjustment.Apply(src + 3 * x), dest, operation);
            });
        } else {
            DrawRows(job, true, [](const uint8_t *src, int x, const uint8_t *) {
                return TRgbRecord{src[3 * x], src[3 * x + 1], src[3 * x + 2]};
            });
        }
        break;
    case TPxPixelFormat::px1g:
        DrawRows(job, true, [](const uint8_t *src, int x, const uint8_t *) {
            const uint8_t g = GetRowBit(src, x) ? 255 : 0;
            return TRgbRecord{g, g, g};
        });
        break;
    case TPxPixelFormat::px8p: {
        // Entries past PaletteCount stay zero, so out-of-range indices draw black.
        TRgbRecord palette[256] = {};
        for (int i = 0; i < std::min(PaletteCount(), 256); ++i)
            GetPaletteColor(i, palette[i]);
        DrawRows(job, false, [&](const uint8_t *src, int x, const uint8_t *) { return palette[src[x]]; });
        break;
    }
    case TPxPixelFormat::px8g: {
        uint8_t grey[256];
        for (int v = 0; v < 256; ++v)
            grey[v] = range.Active ? range.GreyOf(v) : uint8_t(v);
        DrawRows(job, false, [&](const uint8_t *src, int x, const uint8_t *) {
            const uint8_t g = grey[src[x]];
            return TRgbRecord{g, g, g};
        });
        break;
    }
    case TPxPixelFormat::px16g:
        DrawRows(job, false, [&](const uint8_t *src, int x, const uint8_t *) {
            // Pixels are little-endian. Without a range the high byte is shown, so 0x1234 draws as
            // 0x12.
            const int v = src[2 * x] | src[2 * x + 1] << 8;
            const uint8_t g = range.Active ? range.GreyOf(v) : uint8_t(v >> 8);
            return TRgbRecord{g, g, g};
        });
        break;
    case TPxPixelFormat::px32f:
        DrawRows(job, false, [&](const uint8_t *src, int x, const uint8_t *) {
            float f;
            std::memcpy(&f, src + 4 * x, 4);
            uint8_t g;
            if (!range.Active)
                g = uint8_t(Trunc(double(f) * 255));
            else
                g = range.Grey(std::clamp(double(f), range.Low, std::max(range.Low, range.High)) - range.Low);
            return TRgbRecord{g, g, g};
        });
        break;
    case TPxPixelFormat::pxNone:
        break;
    }
    // Only maps computed in this call are stored, and only when freeMaps is false; maps the caller
    // passed in stay as they were.
    if (maps && !freeMaps) {
        if (!passedColumns)
            maps->ColumnMap = std::move(columns);
        if (!passedRows)
            maps->RowMap = std::move(rows);
    }
}
