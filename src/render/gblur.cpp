#include "render/gblur.h"

#include "platform/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int MaxKernelSize = 100;
// Weights whose combined effect stays under half a level of 255 are cut off.
constexpr double MaxData = 255.0;
constexpr double DataGranularity = 1.0;

uint8_t ToByte(double v)
{
    if (v < 0)
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<uint8_t>(v); // truncation, not rounding: a uniform area may drop by one
}

// Both passes work along whole rows of bytes: each block of 16 neighbouring bytes (channels are
// independent) keeps its sums in registers while the taps go by, so there is no clamp per tap, no
// column copied down the rows, and the multiply-adds run several lanes at once. Each byte still
// sums its taps in double from the leftmost (topmost) tap on, in the order a pixel-at-a-time loop
// takes, so the results are the same bytes as before: a float weight times a byte is exact in
// double, and only the order of the sums decides the rounding (this file is built without fused
// multiply-adds for the same reason).
typedef double Lanes __attribute__((vector_size(16)));
constexpr int Block = 16;

Lanes Load(const double *p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

#ifndef __SSE2__
Lanes Load(const uint8_t *p)
{
    return Lanes{double(p[0]), double(p[1])};
}
#endif

template <typename T> void StoreBytes(const T &sums, uint8_t *out, int len)
{
    for (int i = 0; i < len; ++i)
        out[i] = ToByte(sums[i / 2][i % 2]);
}

// Horizontal pass over n pixels of line into out (3 * n bytes). pad holds 3 * (n + 2 * Size) + Block
// doubles: the line with its edge pixels repeated Size times outward, and room for a last block.
void BlurRow(const TGaussKernel &k, const uint8_t *line, int n, uint8_t *out, double *pad)
{
    const int s = k.Size;
    for (int j = 0; j < s; ++j)
        for (int c = 0; c < 3; ++c) {
            pad[3 * j + c] = line[c];
            pad[3 * (n + s + j) + c] = line[3 * (n - 1) + c];
        }
    for (int i = 0; i < 3 * n; ++i)
        pad[3 * s + i] = line[i];
    const float *w = k.Weights + MaxKernelSize;
    for (int start = 0; start < 3 * n; start += Block) {
        Lanes sums[Block / 2] = {};
        for (int t = -s; t <= s; ++t) {
            const double wt = w[t];
            const double *src = pad + start + 3 * (s - t);
            for (int b = 0; b < Block / 2; ++b)
                sums[b] += wt * Load(src + 2 * b);
        }
        StoreBytes(sums, out + start, std::min(Block, 3 * n - start));
    }
}

// Vertical pass producing one row from the rows of the horizontal results (3 * width bytes each,
// plus Block bytes of slack); taps[t + Size] is the row tap t reads, edges already repeated.
void BlurColumns(const TGaussKernel &k, const uint8_t *const *taps, int bytes, uint8_t *out)
{
    const float *w = k.Weights + MaxKernelSize;
    for (int start = 0; start < bytes; start += Block) {
        Lanes sums[Block / 2] = {};
        for (int t = -k.Size; t <= k.Size; ++t) {
            const double wt = w[t];
            const uint8_t *src = taps[t + k.Size] + start;
#ifdef __SSE2__
            // Sixteen bytes widened to doubles in registers; the generic form goes byte by byte.
            const __m128i zero = _mm_setzero_si128();
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
            const __m128i halves[2] = {_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero)};
            for (int q = 0; q < 4; ++q) {
                const __m128i ints =
                    q % 2 ? _mm_unpackhi_epi16(halves[q / 2], zero) : _mm_unpacklo_epi16(halves[q / 2], zero);
                sums[2 * q] += wt * Lanes(_mm_cvtepi32_pd(ints));
                sums[2 * q + 1] += wt * Lanes(_mm_cvtepi32_pd(_mm_shuffle_epi32(ints, 0xEE)));
            }
#else
            for (int b = 0; b < Block / 2; ++b)
                sums[b] += wt * Load(src + 2 * b);
#endif
        }
        StoreBytes(sums, out + start, std::min(Block, bytes - start));
    }
}

} // namespace

TGaussKernel MakeGaussianKernel(double radius)
{
    TGaussKernel k;
    for (int j = -MaxKernelSize; j <= MaxKernelSize; ++j) {
        const double t = j / radius;
        k.Weights[j + MaxKernelSize] = static_cast<float>(std::exp(-t * t / 2));
    }
    double sum = 0;
    for (float w : k.Weights)
        sum += w;
    for (float &w : k.Weights)
        w = static_cast<float>(w / sum);

    int size = MaxKernelSize;
    double cut = 0;
    const double delta = DataGranularity / (2 * MaxData);
    while (cut < delta && size > 1) {
        cut += 2.0 * k.Weights[size + MaxKernelSize];
        --size;
    }
    k.Size = size;

    sum = 0;
    for (int j = -size; j <= size; ++j)
        sum += k.Weights[j + MaxKernelSize];
    for (int j = -size; j <= size; ++j)
        k.Weights[j + MaxKernelSize] = static_cast<float>(k.Weights[j + MaxKernelSize] / sum);
    return k;
}

void GBlur(TBitmap &bitmap, double radius)
{
    if (bitmap.PixelFormat() != TPixelFormat::pf24bit)
        throw EGBlurError("GBlur only works for 24-bit bitmaps");
    // A radius of zero would divide by zero in the kernel; there is nothing to blur anyway.
    if (!(radius > 0) || bitmap.Empty())
        return;

    const TGaussKernel k = MakeGaussianKernel(radius);
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    const size_t bytes = size_t(3) * w;
    std::vector<double> pad(size_t(3) * (w + 2 * k.Size) + Block);

    // The horizontal results go to a separate picture: the vertical pass reads rows above and
    // below the one it writes.
    std::vector<uint8_t> across(bytes * h + Block);
    for (int y = 0; y < h; ++y)
        BlurRow(k, bitmap.ScanLine(y), w, &across[bytes * y], pad.data());
    std::vector<const uint8_t *> taps(2 * k.Size + 1);
    for (int y = 0; y < h; ++y) {
        for (int t = -k.Size; t <= k.Size; ++t)
            taps[t + k.Size] = &across[bytes * std::clamp(y - t, 0, h - 1)];
        BlurColumns(k, taps.data(), int(bytes), bitmap.ScanLine(y));
    }
}
