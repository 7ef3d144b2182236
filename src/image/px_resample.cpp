#include "image/px_resample.h"

#include "image/px_bitmap.h"
#include "image/px_color_ops.h"
#include "platform/bitmap.h"
#include "platform/pascal_math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <numbers>
#include <vector>

// The row loops below are written so the compiler can vectorise them, which GCC does at -O2 only
// for loops it can prove need no remainder handling. Raised here alone, the Lanczos3 reduction of
// 2048 x 2048 to 50 % goes from 87 ms to 53 ms (one thread).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

// The kernel routines work on whole rows: pass 1 filters each source row into a work bitmap,
// pass 2 accumulates whole work rows for each destination row. Pass 2 filters columns, but
// walking them row by row gives the same pixels (each is a sum over its own column) and runs
// several times faster, because every weighted row is one contiguous multiply-add that the
// compiler vectorises. Progress is still reported once per destination column, spread evenly
// over the rows.

namespace {

// --- kernels ------------------------------------------------------------------------------------

double Sinc(double x)
{
    if (x == 0)
        return 1;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double TriangleKernel(double x)
{
    const double t = std::fabs(x);
    return t < 1 ? 1 - t : 0;
}

double HermiteKernel(double x)
{
    const double t = std::fabs(x);
    return t < 1 ? (2 * t - 3) * t * t + 1 : 0;
}

double BellKernel(double x)
{
    const double t = std::fabs(x);
    if (t < 0.5)
        return 0.75 - t * t;
    if (t < 1.5)
        return 0.5 * (t - 1.5) * (t - 1.5);
    return 0;
}

double BSplineKernel(double x)
{
    const double t = std::fabs(x);
    if (t < 1)
        return t * t * t / 2 - t * t + 2.0 / 3;
    if (t < 2)
        return (2 - t) * (2 - t) * (2 - t) / 6;
    return 0;
}

double Lanczos3Kernel(double x)
{
    const double t = std::fabs(x);
    return t < 3 ? Sinc(t) * Sinc(t / 3) : 0;
}

double MitchellKernel(double x)
{
    const double t = std::fabs(x);
    if (t < 1)
        return (7 * t * t * t - 12 * t * t + 16.0 / 3) / 6;
    if (t < 2)
        return (-7.0 / 3 * t * t * t + 12 * t * t - 20 * t + 32.0 / 3) / 6;
    return 0;
}

// A box that takes the left neighbour at exactly half-way: -0.5 gives 0, 0.5 gives 1.
double NearestKernel(double x)
{
    return x > -0.5 && x <= 0.5 ? 1 : 0;
}

double LinearKernel(double x)
{
    if (x >= -1 && x < 0)
        return 1 + x;
    if (x >= 0 && x < 1)
        return 1 - x;
    return 0;
}

struct TFilterEntry
{
    double (*Kernel)(double);
    double Support;
};

// Values 1 to 8 of TResampleFilter, in their order.
constexpr TFilterEntry FilterTable[8] = {
    {TriangleKernel, 1.0}, {HermiteKernel, 1.0},  {BellKernel, 1.5},    {BSplineKernel, 2.0},
    {Lanczos3Kernel, 3.0}, {MitchellKernel, 2.0}, {NearestKernel, 1.0}, {LinearKernel, 1.0},
};

bool IsKernelFilter(TResampleFilter filter)
{
    return filter >= TResampleFilter::rfTriangle && filter <= TResampleFilter::rfLinear;
}

void Report(const TPxProgressEvent &onProgress, void *sender, int64_t percent)
{
    if (onProgress)
        onProgress(sender, int(percent));
}

// --- contributor lists --------------------------------------------------------------------------

// All lists of one axis in flat arrays: list i holds entries Start[i] .. Start[i + 1] - 1. Pixel
// is already mirrored and limited to the source, and multiplied by the channel count.
struct TContributors
{
    std::vector<int32_t> Start;
    std::vector<int32_t> Pixel;
    std::vector<int32_t> Weight;
    std::vector<int32_t> WeightSum;
    // Lists whose rounded weights cancel out (strong reductions round every weight to 0) keep
    // their unrounded weights, divided by their sum: such a pixel then averages its sources
    // instead of coming out black.
    std::vector<uint8_t> Exact;
    std::vector<double> Real;
};

TContributors BuildContributors(int dstSize, int srcSize, double scale, const TFilterEntry &filter,
                                int channels)
{
    TContributors c;
    c.Start.reserve(size_t(dstSize) + 1);
    c.WeightSum.resize(size_t(dstSize));
    c.Exact.resize(size_t(dstSize));
    const bool reducing = scale < 1;
    const double w = reducing ? filter.Support / scale : filter.Support;
    const double f = reducing ? 1 / scale : 1.0;
    struct TCandidate
    {
        int32_t Pixel;
        double Unrounded;
        int32_t Rounded;
    };
    std::vector<TCandidate> candidates;
    for (int i = 0; i < dstSize; ++i) {
        c.Start.push_back(int32_t(c.Pixel.size()));
        const double center = i / scale;
        const int64_t lo = int64_t(std::floor(center - w)), hi = int64_t(std::ceil(center + w));
        candidates.clear();
        int64_t sum = 0;
        double realSum = 0;
        for (int64_t j = lo; j <= hi; ++j) {
            double u, weight;
            if (reducing) {
                u = filter.Kernel((center - double(j)) / f);
                weight = u * 256 / f;
                u /= f;
            } else {
                u = filter.Kernel(center - double(j));
                weight = u * 256;
            }
            if (u == 0)
                continue;
            int64_t pixel = j < 0 ? -j : (j >= srcSize ? 2 * int64_t(srcSize) - j - 1 : j);
            pixel = std::clamp<int64_t>(pixel, 0, srcSize - 1);
            const int32_t rounded = int32_t(Round(weight));
            candidates.push_back({int32_t(pixel * channels), u, rounded});
            sum += rounded;
            realSum += u;
        }
        const bool exact = sum == 0 && realSum != 0;
        c.Exact[size_t(i)] = exact;
        c.WeightSum[size_t(i)] = int32_t(sum);
        for (const TCandidate &cand : candidates) {
            if (!exact && cand.Rounded == 0)
                continue;
            c.Pixel.push_back(cand.Pixel);
            c.Weight.push_back(cand.Rounded);
            c.Real.push_back(exact ? cand.Unrounded / realSum : 0.0);
        }
    }
    c.Start.push_back(int32_t(c.Pixel.size()));
    return c;
}

// The lists for one pair of sizes, from the few made last: the wizard resamples layer after layer
// between the same two sizes, and working out the kernel's weights again each time took a tenth
// of its drawing. Shared, so that a list in use outlives its place in the cache.
std::shared_ptr<const TContributors> CachedContributors(int dstSize, int srcSize, double scale,
                                                        const TFilterEntry &filter, int channels)
{
    struct TEntry
    {
        int Dst, Src;
        double Scale;
        double (*Kernel)(double);
        double Support;
        int Channels;
        std::shared_ptr<const TContributors> Lists;
    };
    thread_local std::deque<TEntry> recent;
    for (const TEntry &e : recent)
        if (e.Dst == dstSize && e.Src == srcSize && e.Scale == scale && e.Kernel == filter.Kernel &&
            e.Support == filter.Support && e.Channels == channels)
            return e.Lists;
    if (recent.size() == 4)
        recent.pop_back();
    recent.push_front({dstSize, srcSize, scale, filter.Kernel, filter.Support, channels,
                       std::make_shared<const TContributors>(
                           BuildContributors(dstSize, srcSize, scale, filter, channels))});
    return recent.front().Lists;
}

// Sum div weight sum, or the sum shifted right by 8 when the weights add up to 0; limited to a byte.
inline uint8_t Finish(int32_t sum, int32_t weightSum)
{
    if (weightSum != 0) {
        if (weightSum > 0 && sum <= 0)
            return 0;
        return uint8_t(std::clamp(sum / weightSum, 0, 255));
    }
    return uint8_t(std::min<uint32_t>(uint32_t(sum) >> 8, 255));
}

inline uint8_t FinishReal(double value)
{
    return uint8_t(std::clamp<int64_t>(Round(value), 0, 255));
}

// --- row access ---------------------------------------------------------------------------------

using TRowReader = std::function<const uint8_t *(int row)>;
using TRowWriter = std::function<void(int row, const uint8_t *values)>;

// A 1-bit row as bytes 0 and 255.
void ExpandBits(const uint8_t *bits, int width, uint8_t *out)
{
    for (int x = 0; x < width; ++x)
        out[x] = (bits[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
}

TRowReader BitRowReader(TPxBitmap &source, std::vector<uint8_t> &buffer)
{
    const int w = source.Width();
    buffer.resize(size_t(w));
    return [&source, &buffer, w](int row) {
        ExpandBits(source.ScanLine(row), w, buffer.data());
        return buffer.data();
    };
}

TRowReader ByteRowReader(TPxBitmap &source)
{
    return [&source](int row) { return static_cast<const uint8_t *>(source.ScanLine(row)); };
}

TRowWriter ByteRowWriter(TPxBitmap &dest, int bytes)
{
    return [&dest, bytes](int row, const uint8_t *values) {
        std::memcpy(dest.ScanLine(row), values, size_t(bytes));
    };
}

// One grey byte per pixel into the three channels of a px24RGB row.
TRowWriter GreyTo24Writer(TPxBitmap &dest)
{
    const int w = dest.Width();
    return [&dest, w](int row, const uint8_t *values) {
        uint8_t *out = dest.ScanLine(row);
        for (int x = 0; x < w; ++x)
            std::memset(out + 3 * x, values[x], 3);
    };
}

// --- the two-pass kernel filter -----------------------------------------------------------------

template <int C> void FilterRow(const uint8_t *src, uint8_t *out, const TContributors &h, int dw)
{
    const int32_t *pixel = h.Pixel.data();
    const int32_t *weight = h.Weight.data();
    for (int i = 0; i < dw; ++i) {
        const int b = h.Start[size_t(i)], e = h.Start[size_t(i) + 1];
        if (h.Exact[size_t(i)]) {
            double s[C] = {};
            for (int k = b; k < e; ++k)
                for (int ch = 0; ch < C; ++ch)
                    s[ch] += src[pixel[k] + ch] * h.Real[size_t(k)];
            for (int ch = 0; ch < C; ++ch)
                out[i * C + ch] = FinishReal(s[ch]);
            continue;
        }
        int32_t s[C] = {};
        for (int k = b; k < e; ++k) {
            const uint8_t *p = src + pixel[k];
            const int32_t w = weight[k];
            for (int ch = 0; ch < C; ++ch)
                s[ch] += p[ch] * w;
        }
        const int32_t ws = h.WeightSum[size_t(i)];
        for (int ch = 0; ch < C; ++ch)
            out[i * C + ch] = Finish(s[ch], ws);
    }
}

double AxisScale(int dst, int src)
{
    if (src == 1 || dst == 1)
        return double(dst) / src;
    return double(dst - 1) / (src - 1);
}

// C channels per pixel; progress only when Report is wanted (the 24-bit routine). wholeWidth and
// wholeHeight, when given, make dw x dh the top left corner of the source resampled to that size:
// each pixel is worked out as there, from the rows it needs only.
template <int C>
void KernelResample(const TRowReader &read, int sw, int sh, int dw, int dh, const TRowWriter &write,
                    const TFilterEntry &filter, const TPxProgressEvent &onProgress, void *sender,
                    int wholeWidth = 0, int wholeHeight = 0)
{
    if (sw == 0 || sh == 0 || (sw < 2 && sh < 2) || dw <= 0 || dh <= 0)
        return;
    const double xscale = AxisScale(wholeWidth > 0 ? wholeWidth : dw, sw),
                 yscale = AxisScale(wholeHeight > 0 ? wholeHeight : dh, sh);
    const std::shared_ptr<const TContributors> vertical = CachedContributors(dh, sh, yscale, filter, 1);
    const TContributors &v = *vertical;
    const int rows = wholeHeight > 0 && !v.Pixel.empty() ? *std::max_element(v.Pixel.begin(), v.Pixel.end()) + 1 : sh;
    TPxWorkBitmap work(dw, rows, 8 * C);
    const double total = sh + dw + 0.5;
    {
        const std::shared_ptr<const TContributors> horizontal = CachedContributors(dw, sw, xscale, filter, C);
        const TContributors &h = *horizontal;
        for (int r = 0; r < rows; ++r) {
            FilterRow<C>(read(r), work.ScanLine(r), h, dw);
            if (onProgress)
                Report(onProgress, sender, Trunc((r + 1) * 100 / total));
        }
    }
    const int n = dw * C;
    std::vector<int32_t> acc(static_cast<size_t>(n));
    std::vector<double> real;
    std::vector<uint8_t> out(static_cast<size_t>(n));
    int reported = 0;
    for (int y = 0; y < dh; ++y) {
        const int b = v.Start[size_t(y)], e = v.Start[size_t(y) + 1];
        if (v.Exact[size_t(y)]) {
            real.assign(size_t(n), 0.0);
            for (int k = b; k < e; ++k) {
                const uint8_t *row = work.ScanLine(v.Pixel[size_t(k)]);
                const double w = v.Real[size_t(k)];
                for (int i = 0; i < n; ++i)
                    real[size_t(i)] += row[i] * w;
            }
            for (int i = 0; i < n; ++i)
                out[size_t(i)] = FinishReal(real[size_t(i)]);
        } else {
            int32_t *a = acc.data();
            std::fill(acc.begin(), acc.end(), 0);
            for (int k = b; k < e; ++k) {
                const uint8_t *row = work.ScanLine(v.Pixel[size_t(k)]);
                const int32_t w = v.Weight[size_t(k)];
                for (int i = 0; i < n; ++i)
                    a[i] += row[i] * w;
            }
            const int32_t ws = v.WeightSum[size_t(y)];
            uint8_t *o = out.data();
            for (int i = 0; i < n; ++i)
                o[i] = Finish(a[i], ws);
        }
        write(y, out.data());
        if (onProgress) {
            const int columns = int(int64_t(y + 1) * dw / dh);
            for (; reported < columns; ++reported)
                Report(onProgress, sender, Trunc((sh + reported + 1) * 100 / total));
        }
    }
}

template <int C>
void KernelPass(TPxBitmap &source, TPxBitmap &dest, TResampleFilter filter, const TRowReader &read,
                const TRowWriter &write, const TPxProgressEvent &onProgress, void *sender)
{
    if (!IsKernelFilter(filter))
        return;
    const TPxAccessGuard guard(source, dest);
    KernelResample<C>(read, source.Width(), source.Height(), dest.Width(), dest.Height(), write,
                      FilterTable[int(filter) - 1], onProgress, sender);
}

// --- fixed-point linear / box -------------------------------------------------------------------

constexpr int FracOne = 131072; // 17-bit fractions

// Both passes interpolate when ForceInterpolation (the 1-bit variant enlarging on either axis).
template <int C>
void FastLinear(const TRowReader &read, int sw, int sh, int dw, int dh, const TRowWriter &write,
                bool forceInterpolation, const TPxProgressEvent &onProgress, void *sender)
{
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    const double sx = double(dw) / sw, sy = double(dh) / sh;
    std::vector<int> x0(static_cast<size_t>(dw)), x1(static_cast<size_t>(dw)), frac(static_cast<size_t>(dw));
    for (int i = 0; i < dw; ++i) {
        const double p = i / sx;
        x0[size_t(i)] = std::min(int(Trunc(p)), sw - 1);
        frac[size_t(i)] = int(Trunc((p - x0[size_t(i)]) * FracOne));
        x1[size_t(i)] = std::clamp(int(Trunc(std::min(i + 1, dw - 1) / sx + 1e-10)), x0[size_t(i)], sw - 1);
    }
    TPxWorkBitmap work(dw, sh, 8 * C);
    const double factor = 100 / (sh + dh + 0.5);
    const bool interpolateX = forceInterpolation || sx > 1;
    for (int r = 0; r < sh; ++r) {
        const uint8_t *src = read(r);
        uint8_t *out = work.ScanLine(r);
        for (int i = 0; i < dw; ++i) {
            const int a0 = x0[size_t(i)];
            if (interpolateX) {
                const int b0 = std::min(a0 + 1, sw - 1);
                for (int ch = 0; ch < C; ++ch) {
                    const int a = src[a0 * C + ch], b = src[b0 * C + ch];
                    out[i * C + ch] = uint8_t(a + (((b - a) * frac[size_t(i)]) >> 17));
                }
            } else {
                const int a1 = x1[size_t(i)], count = a1 - a0 + 1;
                for (int ch = 0; ch < C; ++ch) {
                    int sum = 0;
                    for (int x = a0; x <= a1; ++x)
                        sum += src[x * C + ch];
                    out[i * C + ch] = uint8_t(sum / count);
                }
            }
        }
        if (onProgress)
            Report(onProgress, sender, Trunc(r * factor));
    }
    const int n = dw * C;
    std::vector<uint8_t> out(static_cast<size_t>(n));
    std::vector<int> sum(static_cast<size_t>(n));
    const bool interpolateY = forceInterpolation || sy > 1;
    for (int y = 0; y < dh; ++y) {
        if (interpolateY) {
            const double p = y / sy;
            const int y0 = std::min(int(Trunc(p)), sh - 1);
            const int f = int(Trunc((p - y0) * FracOne));
            const uint8_t *ra = work.ScanLine(y0);
            const uint8_t *rb = work.ScanLine(y0 + 1 < sh ? y0 + 1 : y0);
            for (int i = 0; i < n; ++i)
                out[size_t(i)] = uint8_t(ra[i] + (((rb[i] - ra[i]) * f) >> 17));
        } else {
            const int y0 = std::min(int(Trunc(y / sy)), sh - 1);
            const int y1 = std::clamp(int(Trunc(std::min(y + 1, dh - 1) / sy)), y0, sh - 1);
            std::fill(sum.begin(), sum.end(), 0);
            for (int r = y0; r <= y1; ++r) {
                const uint8_t *row = work.ScanLine(r);
                for (int i = 0; i < n; ++i)
                    sum[size_t(i)] += row[i];
            }
            const int count = y1 - y0 + 1;
            for (int i = 0; i < n; ++i)
                out[size_t(i)] = uint8_t(sum[size_t(i)] / count);
        }
        write(y, out.data());
        if (onProgress)
            Report(onProgress, sender, Trunc((sh + y) * factor));
    }
}

bool SameSize(TPxBitmap &a, TPxBitmap &b)
{
    return a.Width() == b.Width() && a.Height() == b.Height();
}

// The grey that transparent pixels get before filtering, in as many bytes as the format has;
// formats without a grey level (1-bit, palette) are left alone.
void GreyTransparentPixels(TPxBitmap &image)
{
    const TPxPixelFormat format = image.PixelFormat();
    if (format == TPxPixelFormat::px1g || format == TPxPixelFormat::px8p || format == TPxPixelFormat::pxNone)
        return;
    TPxBitmap &alpha = *image.AlphaChannel();
    const int w = image.Width(), h = image.Height();
    std::vector<uint8_t> a(static_cast<size_t>(w));
    const float grey = 128.0f / 255.0f;
    for (int y = 0; y < h; ++y) {
        std::memcpy(a.data(), alpha.ScanLine(y), size_t(w));
        if (std::find(a.begin(), a.end(), 0) == a.end())
            continue;
        uint8_t *row = image.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (a[size_t(x)] != 0)
                continue;
            switch (format) {
            case TPxPixelFormat::px8g:
                row[x] = 128;
                break;
            case TPxPixelFormat::px16g:
                row[2 * x] = 0x80;
                row[2 * x + 1] = 0x80;
                break;
            case TPxPixelFormat::px24RGB:
                std::memset(row + 3 * x, 128, 3);
                break;
            case TPxPixelFormat::px32f:
                std::memcpy(row + 4 * x, &grey, 4);
                break;
            default:
                break;
            }
        }
    }
}

} // namespace

// --- TPxWorkBitmap ------------------------------------------------------------------------------

TPxWorkBitmap::TPxWorkBitmap(int width, int height, int bitsPerPixel)
{
    if (width >= 1 && height >= 1)
        Allocate(width, height, bitsPerPixel);
}

void TPxWorkBitmap::Allocate(int width, int height, int bitsPerPixel)
{
    if (FBits && width == FWidth && height == FHeight && bitsPerPixel == FBitsPerPixel)
        return;
    FreeBits();
    if (width < 0 || height < 0 || bitsPerPixel <= 0 || int64_t(width) * height > TPxBitmap::MaxPixels)
        throw EPxImageError("Image too large");
    const int64_t rowLen = ((int64_t(width) * bitsPerPixel + 31) >> 5) << 2;
    FBits.reset(new uint8_t[size_t(std::max<int64_t>(rowLen * height, 1))]);
    FWidth = width;
    FHeight = height;
    FBitsPerPixel = bitsPerPixel;
    FRowLen = int(rowLen);
}

void TPxWorkBitmap::FreeBits()
{
    FBits.reset();
    FWidth = FHeight = FBitsPerPixel = FRowLen = 0;
}

// --- the routines -------------------------------------------------------------------------------

void ResampleNearest(TPxBitmap &source, TPxBitmap &dest, void *sender, const TPxProgressEvent &onProgress)
{
    const TPxPixelFormat format = source.PixelFormat();
    const int sw = source.Width(), sh = source.Height(), dw = dest.Width(), dh = dest.Height();
    // Rows of another format in Dest would be too short for the pixels copied into them.
    if (dest.PixelFormat() != format || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    const int bytes = PxBitCount(format) / 8; // 0 for 1-bit rows, copied bit by bit
    if (format == TPxPixelFormat::pxNone)
        return;
    const TPxAccessGuard guard(source, dest);
    const double xs = double(sw) / dw, ys = double(sh) / dh;
    std::vector<int> columns(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x)
        columns[size_t(x)] = std::min(int(Trunc(x * xs)), sw - 1);
    std::vector<uint8_t> src(size_t(source.RowLen())), out(size_t(dest.RowLen()));
    int lastRow = -1;
    for (int y = 0; y < dh; ++y) {
        const int sy = std::min(int(Trunc(y * ys)), sh - 1);
        if (sy != lastRow) {
            std::memcpy(src.data(), source.ScanLine(sy), src.size());
            std::fill(out.begin(), out.end(), 0);
            if (bytes == 0) {
                for (int x = 0; x < dw; ++x)
                    if (GetRowBit(src.data(), columns[size_t(x)]))
                        SetRowBit(out.data(), x, 1);
            } else {
                for (int x = 0; x < dw; ++x)
                    std::memcpy(&out[size_t(x) * bytes], &src[size_t(columns[size_t(x)]) * bytes],
                                size_t(bytes));
            }
            lastRow = sy;
        }
        std::memcpy(dest.ScanLine(y), out.data(), out.size());
        if (onProgress)
            Report(onProgress, sender, Trunc(y * 100 / (dh + 0.5)));
    }
}

void ResampleFiltered(TPxBitmap &source, TPxBitmap &dest, TResampleFilter filter,
                      const TPxProgressEvent &onProgress, void *sender)
{
    if (source.PixelFormat() != TPxPixelFormat::px24RGB || dest.PixelFormat() != TPxPixelFormat::px24RGB)
        return;
    if (filter == TResampleFilter::rfFastLinear) {
        ResampleFastLinear(source, dest, sender, onProgress);
        return;
    }
    if (filter == TResampleFilter::rfBicubic || filter == TResampleFilter::rfBilinear) {
        ResampleArea(source, dest, filter == TResampleFilter::rfBicubic, onProgress, sender);
        return;
    }
    KernelPass<3>(source, dest, filter, ByteRowReader(source), ByteRowWriter(dest, dest.Width() * 3),
                  onProgress, sender);
}

void ResampleCorner(const TBitmap &source, int wholeWidth, int wholeHeight, TBitmap &dest, TResampleFilter filter)
{
    if (source.PixelFormat() != TPixelFormat::pf24bit || dest.PixelFormat() != TPixelFormat::pf24bit ||
        !IsKernelFilter(filter) || dest.Width() > wholeWidth || dest.Height() > wholeHeight)
        return;
    KernelResample<3>([&source](int row) { return source.ScanLine(row); }, source.Width(), source.Height(),
                      dest.Width(), dest.Height(),
                      [&dest](int row, const uint8_t *values) {
                          std::memcpy(dest.ScanLine(row), values, size_t(dest.Width()) * 3);
                      },
                      FilterTable[int(filter) - 1], nullptr, nullptr, wholeWidth, wholeHeight);
}

void ResampleFilteredGray(TPxBitmap &source, TPxBitmap &dest, TResampleFilter filter)
{
    if (source.BitCount() != 8 || dest.BitCount() != 8)
        return;
    if (filter >= TResampleFilter::rfFastLinear) {
        ResampleFastLinearGray(source, dest, nullptr, nullptr);
        return;
    }
    KernelPass<1>(source, dest, filter, ByteRowReader(source), ByteRowWriter(dest, dest.Width()), nullptr,
                  nullptr);
}

void ResampleFilteredBW(TPxBitmap &source, TPxBitmap &dest, TResampleFilter filter)
{
    if (source.PixelFormat() != TPxPixelFormat::px1g || dest.PixelFormat() != TPxPixelFormat::px24RGB)
        return;
    if (filter >= TResampleFilter::rfFastLinear) {
        ResampleFastLinearBW(source, dest, nullptr, nullptr);
        return;
    }
    std::vector<uint8_t> buffer;
    KernelPass<1>(source, dest, filter, BitRowReader(source, buffer), GreyTo24Writer(dest), nullptr, nullptr);
}

void ResampleFastLinear(TPxBitmap &source, TPxBitmap &dest, void *sender, const TPxProgressEvent &onProgress)
{
    if (source.PixelFormat() != TPxPixelFormat::px24RGB || dest.PixelFormat() != TPxPixelFormat::px24RGB)
        return;
    if (SameSize(source, dest)) {
        dest.Assign(source);
        return;
    }
    const TPxAccessGuard guard(source, dest);
    FastLinear<3>(ByteRowReader(source), source.Width(), source.Height(), dest.Width(), dest.Height(),
                  ByteRowWriter(dest, dest.Width() * 3), false, onProgress, sender);
}

void ResampleFastLinearGray(TPxBitmap &source, TPxBitmap &dest, void *sender,
                            const TPxProgressEvent &onProgress)
{
    if (source.BitCount() != 8 || dest.BitCount() != 8)
        return;
    if (SameSize(source, dest)) {
        dest.Assign(source);
        return;
    }
    const TPxAccessGuard guard(source, dest);
    FastLinear<1>(ByteRowReader(source), source.Width(), source.Height(), dest.Width(), dest.Height(),
                  ByteRowWriter(dest, dest.Width()), false, onProgress, sender);
}

void ResampleFastLinearBW(TPxBitmap &source, TPxBitmap &dest, void *sender,
                          const TPxProgressEvent &onProgress)
{
    if (source.PixelFormat() != TPxPixelFormat::px1g)
        return;
    if (SameSize(source, dest)) {
        dest.Assign(source);
        return;
    }
    if (dest.PixelFormat() != TPxPixelFormat::px24RGB)
        return;
    const int sw = source.Width(), sh = source.Height(), dw = dest.Width(), dh = dest.Height();
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    const double sx = double(dw) / sw, sy = double(dh) / sh;
    if (sx >= 1 || sy >= 1) {
        const TPxAccessGuard guard(source, dest);
        std::vector<uint8_t> buffer;
        FastLinear<1>(BitRowReader(source, buffer), sw, sh, dw, dh, GreyTo24Writer(dest), true, onProgress,
                      sender);
    } else {
        ShrinkBWToGray(source, 0, 0, sw - 1, sh - 1, dest);
    }
}

void ShrinkBWToGray(TPxBitmap &source, int x1, int y1, int x2, int y2, TPxBitmap &dest)
{
    const int sw = source.Width(), sh = source.Height(), dw = dest.Width(), dh = dest.Height();
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || source.PixelFormat() != TPxPixelFormat::px1g ||
        dest.PixelFormat() != TPxPixelFormat::px24RGB)
        return;
    const double zx = double(int64_t(x2) - x1 + 1) / dw, zy = double(int64_t(y2) - y1 + 1) / dh;
    const TPxAccessGuard guard(source, dest);
    std::vector<int> colFrom(static_cast<size_t>(dw)), colTo(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x) {
        colFrom[size_t(x)] = int(std::clamp<int64_t>(x1 + Trunc(x * zx - zx / 2), 0, sw - 1));
        colTo[size_t(x)] = int(std::clamp<int64_t>(x1 + Trunc(x * zx + zx / 2), 0, sw - 1));
    }
    // Per source row, the running count of set bits, so a box row costs two look-ups.
    std::vector<uint8_t> out(size_t(dw) * 3);
    std::vector<int> counts(static_cast<size_t>(dw));
    std::vector<uint8_t> bits(size_t(source.RowLen()));
    std::vector<int> rowPrefix(size_t(sw) + 1);
    for (int y = 0; y < dh; ++y) {
        const int from = int(std::clamp<int64_t>(y1 + Trunc(y * zy - zy / 2), 0, sh - 1));
        const int to = int(std::clamp<int64_t>(y1 + Trunc(y * zy + double(Trunc(zy)) / 2), 0, sh - 1));
        std::fill(counts.begin(), counts.end(), 0);
        for (int r = from; r <= to; ++r) {
            std::memcpy(bits.data(), source.ScanLine(r), bits.size());
            rowPrefix[0] = 0;
            for (int x = 0; x < sw; ++x)
                rowPrefix[size_t(x) + 1] = rowPrefix[size_t(x)] + (GetRowBit(bits.data(), x) ? 1 : 0);
            for (int x = 0; x < dw; ++x)
                counts[size_t(x)] +=
                    rowPrefix[size_t(colTo[size_t(x)]) + 1] - rowPrefix[size_t(colFrom[size_t(x)])];
        }
        const int rows = std::max(to - from + 1, 1);
        for (int x = 0; x < dw; ++x) {
            const int pixels = std::max(colTo[size_t(x)] - colFrom[size_t(x)] + 1, 1) * rows;
            std::memset(&out[size_t(x) * 3], 255 * counts[size_t(x)] / pixels, 3);
        }
        std::memcpy(dest.ScanLine(y), out.data(), out.size());
    }
}

namespace {

// The weights CubicInterpolate gives its four samples at offset t, in the order it adds them up.
struct TCubicWeights
{
    double W[4];
};

TCubicWeights CubicWeights(double t)
{
    auto f = [](double d) { return d * d * d - 2 * d * d + 1; };
    auto g = [](double d) { return -d * d * d + 5 * d * d - 8 * d + 4; };
    return {{g(std::fabs(t + 1)), f(std::fabs(t)), f(std::fabs(t - 1)), g(std::fabs(t - 2))}};
}

// The area resampling keeps a pixel's three channels and a spare lane as four doubles, so that
// one vector operation (or two without AVX) handles a whole pixel. The spare lane stays zero.
constexpr size_t kLanes = 4;
typedef double TLanes __attribute__((vector_size(32)));
// The helpers on lanes are always inlined, so no vector crosses a call and the warning that one
// passed without AVX would not match the AVX build's convention has nothing to warn of.
#pragma GCC diagnostic ignored "-Wpsabi"

[[gnu::always_inline]] inline TLanes LoadLanes(const double *p)
{
    TLanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void StoreLanes(double *p, TLanes v)
{
    std::memcpy(p, &v, sizeof v);
}

// std::clamp(v, 0.0, 255.0) lane by lane.
[[gnu::always_inline]] inline TLanes ClampLevels(TLanes v)
{
    const TLanes zero = {0, 0, 0, 0}, top = {255, 255, 255, 255};
    v = v < zero ? zero : v;
    return top < v ? top : v;
}

// The functions below come in an AVX2 build beside the plain one, picked when the program
// starts. The file is built without fused multiply-adds, so both give the same sums.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define PX_WITH_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define PX_WITH_AVX2
#endif

// One source row (four lanes a pixel) sampled at every segment: by cubic convolution at the
// segment's end (cut to whole levels when the cubic goes on down the column), linearly, or as
// the pixel the segment lies in. Taps are lane offsets of the columns xk - 1 .. xk + 2.
PX_WITH_AVX2
void SampleRow(const double *row, const int *taps, const double *weights, size_t segments, int how,
               double *into)
{
    for (size_t s = 0; s < segments; ++s) {
        const int *tap = &taps[s * 4];
        const double *w = &weights[s * 4];
        TLanes v;
        if (how == 0) {
            v = LoadLanes(row + tap[1]);
        } else if (how == 3) {
            v = LoadLanes(row + tap[1]) * w[0] + LoadLanes(row + tap[2]) * w[1];
        } else {
            v = ClampLevels(LoadLanes(row + tap[0]) * w[0] + LoadLanes(row + tap[1]) * w[1] +
                            LoadLanes(row + tap[2]) * w[2] + LoadLanes(row + tap[3]) * w[3]);
            if (how == 2) { // with the same nudge as the final division
                typedef int TWhole __attribute__((vector_size(16)));
                v = __builtin_convertvector(__builtin_convertvector(v + 1e-7, TWhole), TLanes);
            }
        }
        StoreLanes(&into[s * kLanes], v);
    }
}

// The cubic down a column for a whole row of samples.
PX_WITH_AVX2
void WeighRows(const double *r0, const double *r1, const double *r2, const double *r3, const double *w,
               double *out, size_t count)
{
    const double w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3];
    for (size_t i = 0; i < count; ++i)
        out[i] = std::clamp(r0[i] * w0 + r1[i] * w1 + r2[i] * w2 + r3[i] * w3, 0.0, 255.0);
}

// Each segment's samples, weighed by its area in the strip, added to its destination pixel. A
// reduction's samples are the source pixels themselves: given taps, each is read where its
// segment's column lies in the widened row (the segment's taps[1]), with no copy of them made.
PX_WITH_AVX2
void AddSegments(const double *strip, const int *taps, const double *lengths, const int *destPixels,
                 double height, size_t segments, double *acc)
{
    for (size_t s = 0; s < segments; ++s) {
        const double area = lengths[s] * height;
        if (area == 0)
            continue;
        double *a = &acc[size_t(destPixels[s]) * kLanes];
        const double *sample = taps ? &strip[taps[s * 4 + 1]] : &strip[s * kLanes];
        StoreLanes(a, LoadLanes(a) + area * LoadLanes(sample));
    }
}

// A destination row from its sums, which are left at zero for the next row. The areas of a pixel
// add up to sx·sy only up to rounding, so a level can come out a hair below itself; the nudge keeps
// a flat area flat without changing any other result. Then the level is cut and limited as Trunc
// does (not a number gives 0). A pixel at a time in vectors, where a byte at a time with a branch
// each took a third of a reduction's time.
PX_WITH_AVX2
void FinishRow(double *acc, size_t pixels, double norm, uint8_t *out)
{
    const TLanes zero = {0, 0, 0, 0}, top = {255, 255, 255, 255};
    for (size_t p = 0; p < pixels; ++p) {
        TLanes v = LoadLanes(&acc[p * kLanes]) * norm + 1e-7;
        v = v > zero ? v : zero;
        v = v >= top ? top : v;
        typedef int TWhole __attribute__((vector_size(16)));
        const TWhole level = __builtin_convertvector(v, TWhole);
        out[3 * p] = uint8_t(level[0]);
        out[3 * p + 1] = uint8_t(level[1]);
        out[3 * p + 2] = uint8_t(level[2]);
        StoreLanes(&acc[p * kLanes], zero);
    }
}

} // namespace

double CubicInterpolate(int p0, int p1, int p2, int p3, double t)
{
    const TCubicWeights w = CubicWeights(t);
    return std::clamp(p0 * w.W[0] + p1 * w.W[1] + p2 * w.W[2] + p3 * w.W[3], 0.0, 255.0);
}

// Every destination pixel is the area-weighted sum of samples taken where its area meets the
// source pixel grid, so a pixel of an enlarged row gets one or two segments per source row it
// meets. The samples of one source row along the whole row (its horizontal interpolation, or the
// pixel of each segment's column) are the same for every strip of destination rows that reads
// that row, so they are worked out once per source row and kept for the four rows the vertical
// interpolation reads; each strip then only weighs those rows together. Every sum is still made
// of the same terms in the same order as sample by sample, so the pictures come out byte for
// byte as before. Enlarging 2048 x 2048 to 3072 x 3072 went from 2.3 s to 0.15 s (one thread, a
// made-up photo; bench_resample compares it with vips).
void ResampleArea(TPxBitmap &source, TPxBitmap &dest, bool bicubic, const TPxProgressEvent &onProgress,
                  void *sender)
{
    const int sw = source.Width(), sh = source.Height(), dw = dest.Width(), dh = dest.Height();
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || source.PixelFormat() != TPxPixelFormat::px24RGB ||
        dest.PixelFormat() != TPxPixelFormat::px24RGB)
        return;
    const TPxAccessGuard guard(source, dest);
    const double sx = double(sw) / dw, sy = double(sh) / dh, eps = 0.0001;
    const bool growX = sx < 1, growY = sy < 1;

    // The walk along a row, the same for every strip: where each segment lies and how it ends.
    std::vector<double> lengths, fxs;
    std::vector<int> columns, destPixels;
    for (auto *v : {&lengths, &fxs})
        v->reserve(size_t(sw) + size_t(dw));
    for (auto *v : {&columns, &destPixels})
        v->reserve(size_t(sw) + size_t(dw));
    {
        double pos = 0, prev = 0;
        int k = 0, d = 0;
        for (int64_t n = 0; n < int64_t(sw) + dw; ++n) {
            const int column = k, destPixel = d;
            double length, fx;
            if (k + 1 + eps < pos + sx) {
                ++k;
                length = k - prev;
                fx = 1;
            } else {
                pos += sx;
                length = pos - prev;
                fx = pos - column;
                ++d;
            }
            prev += length;
            if (destPixel < dw && column < sw) {
                lengths.push_back(length);
                fxs.push_back(fx);
                columns.push_back(column);
                destPixels.push_back(destPixel);
            }
        }
    }
    const size_t segmentCount = lengths.size(), values = segmentCount * kLanes;

    // Where each segment's four columns xk - 1 .. xk + 2 start in a row (edges repeated), and its
    // horizontal weights: the cubic's four, or the linear pair (1 - fx, fx) in the first two.
    std::vector<int> taps(segmentCount * 4);
    std::vector<double> weights(segmentCount * 4);
    for (size_t s = 0; s < segmentCount; ++s) {
        for (int i = 0; i < 4; ++i)
            taps[s * 4 + size_t(i)] = std::clamp(columns[s] - 1 + i, 0, sw - 1) * int(kLanes);
        if (bicubic) {
            const TCubicWeights w = CubicWeights(fxs[s]);
            std::copy(w.W, w.W + 4, &weights[s * 4]);
        } else {
            weights[s * 4] = 1 - fxs[s];
            weights[s * 4 + 1] = fxs[s];
        }
    }
    const int how = !growX ? 0 : !bicubic ? 3 : growY ? 2 : 1;

    // The sampled rows yk - 1 .. yk + 2 as they are needed, by source row (edges repeated). Rows
    // are asked for in rising order, so the one with the lowest number is never wanted again.
    struct TSampledRow
    {
        int Y = -1;
        std::vector<double> Values;
    };
    // Reducing on both axes, a row's samples are its own pixels: the row is only widened, and the
    // strips read its pixels by column.
    const bool direct = how == 0 && !growY;
    TSampledRow cache[4];
    for (TSampledRow &r : cache)
        r.Values.resize(direct ? size_t(sw) * kLanes : values);
    std::vector<double> wide(direct ? 0 : size_t(sw) * kLanes, 0.0);
    auto sampled = [&](int y) -> const double * {
        y = std::clamp(y, 0, sh - 1);
        TSampledRow *oldest = &cache[0];
        for (TSampledRow &r : cache) {
            if (r.Y == y)
                return r.Values.data();
            if (r.Y < oldest->Y)
                oldest = &r;
        }
        const uint8_t *row = source.ScanLine(y);
        double *into = direct ? oldest->Values.data() : wide.data();
        for (int x = 0; x < sw; ++x)
            for (int ch = 0; ch < 3; ++ch)
                into[size_t(x) * kLanes + size_t(ch)] = row[3 * x + ch];
        oldest->Y = y;
        if (!direct)
            SampleRow(wide.data(), taps.data(), weights.data(), segmentCount, how, oldest->Values.data());
        return oldest->Values.data();
    };

    std::vector<double> samples(growY ? values : 0);
    std::vector<double> acc(size_t(dw) * kLanes, 0.0);
    const double norm = 1 / (sx * sy);
    double ypos = 0, yprev = 0;
    int yk = 0, done = 0;
    while (done < dh) {
        double fy, height;
        bool endsAtSource;
        if (yk + 1 + eps < ypos + sy) {
            fy = 1;
            height = yk + 1 - yprev;
            endsAtSource = true;
        } else {
            ypos += sy;
            fy = ypos - yk;
            height = ypos - yprev;
            endsAtSource = false;
        }
        yprev += height;
        if (height > 0) {
            const double *strip = samples.data();
            if (!growY || fy == 0) {
                strip = sampled(yk);
            } else if (fy == 1) {
                // Both interpolations weigh the rows 0, 0, 1, 0 here: the sums are exactly row yk + 1.
                strip = sampled(yk + 1);
            } else if (bicubic) {
                const double *r0 = sampled(yk - 1), *r1 = sampled(yk), *r2 = sampled(yk + 1),
                             *r3 = sampled(yk + 2);
                WeighRows(r0, r1, r2, r3, CubicWeights(fy).W, samples.data(), values);
            } else {
                const double *r1 = sampled(yk), *r2 = sampled(yk + 1);
                double *v = samples.data();
                for (size_t i = 0; i < values; ++i)
                    v[i] = (1 - fy) * r1[i] + fy * r2[i];
            }
            AddSegments(strip, direct ? taps.data() : nullptr, lengths.data(), destPixels.data(), height,
                        segmentCount, acc.data());
        }
        if (endsAtSource) {
            ++yk;
            if (yk >= sh + 2) // only drift in the boundaries could get here; the rows are used up
                break;
        } else {
            FinishRow(acc.data(), size_t(dw), norm, dest.ScanLine(done));
            ++done;
            if (onProgress)
                Report(onProgress, sender, Trunc(double(done) / dh * 100));
        }
    }
}

void ResampleBitmap(TPxBitmap &source, TPxBitmap &dest, TResampleFilter filter,
                    const TPxProgressEvent &onProgress, void *sender)
{
    const bool hasAlpha = source.HasAlphaChannel();
    if (hasAlpha)
        GreyTransparentPixels(source);
    const TPxPixelFormat format = source.PixelFormat();
    const bool single = source.Width() < 2 && source.Height() < 2;
    if (filter == TResampleFilter::rfNone) {
        ResampleNearest(source, dest, sender, onProgress);
    } else if (format == TPxPixelFormat::px1g) {
        if (dest.PixelFormat() != TPxPixelFormat::px24RGB)
            dest.Allocate(dest.Width(), dest.Height(), TPxPixelFormat::px24RGB);
        if (single)
            dest.Fill(source.GetRgbPixel(0, 0).Red ? 0xFFFFFF : 0);
        else
            ResampleFilteredBW(source, dest, filter);
    } else if (format == TPxPixelFormat::px24RGB && !single) {
        ResampleFiltered(source, dest, filter, onProgress, sender);
    } else if (format == TPxPixelFormat::px8g && !single) {
        ResampleFilteredGray(source, dest, filter);
    } else {
        // The filters work on 24-bit colour and 8-bit grey only, and need two pixels; anything
        // else is still scaled, by nearest neighbour, rather than left as an empty picture.
        ResampleNearest(source, dest, sender, onProgress);
    }
    if (hasAlpha) {
        TPxBitmap &sourceAlpha = *source.AlphaChannel();
        TPxBitmap &destAlpha = *dest.AlphaChannel();
        if (filter == TResampleFilter::rfNone || single)
            ResampleNearest(sourceAlpha, destAlpha, nullptr, nullptr);
        else
            ResampleFilteredGray(sourceAlpha, destAlpha, filter);
        destAlpha.SetFullyOpaque(sourceAlpha.FullyOpaque());
    }
}
