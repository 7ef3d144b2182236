#include "render/gblur.h"

#include "platform/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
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

// Each output byte is, by definition, ToByte of D = the float weights times the bytes under the taps,
// summed in double from the first tap to the last (horizontally, then vertically on the horizontal
// results). Summing that way is slow, so each byte is first worked out in fixed point and D is only
// summed where the fixed-point value cannot tell which byte D gives:
// - q_t = round(w_t * 2^Shift) and V = sum q_t * b_t, exact in int32 (V <= 255 * 2^22 * (1 + tiny)).
// - The real sum S = sum w_t * b_t lies within E = sum |q_t - w_t * 2^Shift| * 255 of V (in units of
//   2^-Shift). D differs from S by at most N * 255 * 2^-53 (each product is exact, float times byte;
//   each of the N additions rounds by at most half an ulp of a value under 256), under 1/1000 of a
//   unit. So D lies in [V - Margin, V + Margin] / 2^Shift with Margin = ceil(E) + 2, and D >= 0.
// - If floor(max(V - Margin, 0) / 2^Shift) equals floor(min(V + Margin, 255 * 2^Shift) / 2^Shift),
//   every value D can take gives that byte (the clamp at 255 is a boundary like any other), so the
//   byte is sure. Otherwise ("unsure": about 2 * Margin / 2^Shift of the bytes of a photo, 0.03 %,
//   0.06 % and 0.14 % at radius 2, 3 and 8, 0.6 % at 40) D is summed for that byte alone, in the
//   original order.
// - A flat stretch (all taps the same byte b) sums to b * sum w_t, which sits on a boundary and is
//   always unsure: its byte is Flat[b], D for b worked out once per kernel, when the whole block of
//   taps is flat; otherwise each unsure byte checks its own taps before summing.
// The reference test keeps the pixel-at-a-time blur and compares byte for byte on photo-like, flat,
// dithered and two-level pictures, through the AVX2 code and the plain code. Measured with bench_blur
// (2048 x 2048 made-up photo, one thread, an 8-core AMD EPYC loaded 12-14 by other builds): radius
// 2, 3 and 8 went from 196, 294 and 541 ms (blocks of sums in double) to 23-36, 38-46 and 100-120 ms,
// and the bevel's 468 x 60 blur from 1.17 to 0.16 ms.
constexpr int Shift = 22;
constexpr int Block = 32; // bytes per block of sums; rows and buffers get this much slack
constexpr int32_t Top = 255 << Shift;

struct TPass
{
    int N = 0;            // taps
    const float *W = nullptr; // the float weights in tap order
    int32_t Q[2 * MaxKernelSize + 1] = {};
    int32_t Margin = 0;
    uint8_t Flat[256] = {};
};

void MakePass(const TGaussKernel &k, TPass &p)
{
    p.N = 2 * k.Size + 1;
    p.W = k.Weights + MaxKernelSize - k.Size;
    double e = 0;
    for (int t = 0; t < p.N; ++t) {
        const double scaled = std::ldexp(double(p.W[t]), Shift); // exact: a float times a power of two
        p.Q[t] = int32_t(std::lround(scaled));
        e += std::fabs(p.Q[t] - scaled);
    }
    p.Margin = int32_t(std::ceil(e * 255)) + 2;
    for (int b = 0; b < 256; ++b) {
        double sum = 0;
        for (int t = 0; t < p.N; ++t)
            sum += p.W[t] * double(b);
        p.Flat[b] = ToByte(sum);
    }
}

// The byte at i from the taps src[t][i], exactly as defined.
uint8_t ExactByte(const TPass &p, const uint8_t *const *src, size_t i)
{
    const uint8_t b = src[0][i];
    int t = 1;
    while (t < p.N && src[t][i] == b)
        ++t;
    if (t == p.N)
        return p.Flat[b];
    double sum = 0;
    for (t = 0; t < p.N; ++t)
        sum += p.W[t] * double(src[t][i]);
    return ToByte(sum);
}

typedef int32_t I32x8 __attribute__((vector_size(32)));
typedef uint64_t U64x4 __attribute__((vector_size(32)));

// Eight bytes widened to int32 lanes: one instruction with AVX2, unpacking otherwise (the compiler
// does it byte by byte when left to itself).
#if defined(__x86_64__) || defined(__i386__)
struct TWidenAvx2
{
    __attribute__((target("avx2"))) static void Get(const uint8_t *p, I32x8 &v)
    {
        v = I32x8(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p))));
    }
};
struct TWidenSse2
{
    static void Get(const uint8_t *p, I32x8 &v)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i words = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), zero);
        const __m128i halves[2] = {_mm_unpacklo_epi16(words, zero), _mm_unpackhi_epi16(words, zero)};
        std::memcpy(&v, halves, sizeof v);
    }
};
#endif
struct TWidenPlain
{
    static void Get(const uint8_t *p, I32x8 &v)
    {
        v = I32x8{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]};
    }
};

// out[i] = the blurred byte from the taps src[t][i], for i in 0..bytes; every src[t] may be read up to
// Block bytes past bytes. Written once with vectors of eight int32 and compiled twice, for AVX2 and
// for the plain instruction set.
template <typename Widen> inline __attribute__((always_inline)) void
BlurSpanBody(const TPass &p, const uint8_t *const *src, int bytes, uint8_t *out)
{
    const I32x8 TopLanes = I32x8{} + Top;
    for (int start = 0; start < bytes; start += Block) {
        // Four separate sums so that they stay in registers.
        I32x8 a0 = {}, a1 = {}, a2 = {}, a3 = {};
        for (int t = 0; t < p.N; ++t) {
            const int32_t q = p.Q[t];
            const uint8_t *s = src[t] + start;
            I32x8 v0, v1, v2, v3;
            Widen::Get(s, v0);
            Widen::Get(s + 8, v1);
            Widen::Get(s + 16, v2);
            Widen::Get(s + 24, v3);
            a0 += v0 * q;
            a1 += v1 * q;
            a2 += v2 * q;
            a3 += v3 * q;
        }
        const I32x8 acc[Block / 8] = {a0, a1, a2, a3};
        const int len = std::min(Block, bytes - start);
        int32_t sure[Block];
        I32x8 unsure_any = {};
        I32x8 unsure[Block / 8];
        for (int b = 0; b < Block / 8; ++b) {
            I32x8 lo = acc[b] - p.Margin;
            lo &= lo >= 0;
            I32x8 hi = acc[b] + p.Margin;
            hi = hi > TopLanes ? TopLanes : hi;
            lo >>= Shift;
            unsure[b] = lo != (hi >> Shift);
            unsure_any |= unsure[b];
            std::memcpy(sure + 8 * b, &lo, sizeof lo);
        }
        uint8_t bytes_out[Block];
        for (int i = 0; i < Block; ++i)
            bytes_out[i] = uint8_t(sure[i]);
        U64x4 any;
        std::memcpy(&any, &unsure_any, sizeof any);
        if (any[0] | any[1] | any[2] | any[3]) {
            int32_t flags[Block];
            std::memcpy(flags, unsure, sizeof flags);
            bool flat = true;
            for (int t = 1; t < p.N && flat; ++t)
                flat = std::memcmp(src[t] + start, src[0] + start, len) == 0;
            for (int i = 0; i < len; ++i)
                if (flags[i])
                    bytes_out[i] = flat ? p.Flat[src[0][start + i]] : ExactByte(p, src, size_t(start + i));
        }
        if (len == Block)
            std::memcpy(out + start, bytes_out, Block);
        else
            std::memcpy(out + start, bytes_out, len);
    }
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void BlurSpanAvx2(const TPass &p, const uint8_t *const *src, int bytes,
                                                  uint8_t *out)
{
    BlurSpanBody<TWidenAvx2>(p, src, bytes, out);
}
#endif

void BlurSpanPlain(const TPass &p, const uint8_t *const *src, int bytes, uint8_t *out)
{
#if defined(__SSE2__)
    BlurSpanBody<TWidenSse2>(p, src, bytes, out);
#else
    BlurSpanBody<TWidenPlain>(p, src, bytes, out);
#endif
}

using TBlurSpan = void (*)(const TPass &, const uint8_t *const *, int, uint8_t *);

TBlurSpan ChooseSpan(bool allow_avx2)
{
#if defined(__x86_64__) || defined(__i386__)
    if (allow_avx2 && __builtin_cpu_supports("avx2"))
        return BlurSpanAvx2;
#endif
    (void)allow_avx2;
    return BlurSpanPlain;
}

void Blur(TBitmap &bitmap, double radius, TBlurSpan span)
{
    if (bitmap.PixelFormat() != TPixelFormat::pf24bit)
        throw EGBlurError("GBlur only works for 24-bit bitmaps");
    // A radius of zero would divide by zero in the kernel; there is nothing to blur anyway.
    if (!(radius > 0) || bitmap.Empty())
        return;

    const TGaussKernel k = MakeGaussianKernel(radius);
    TPass pass;
    MakePass(k, pass);
    const int s = k.Size;
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    const size_t bytes = size_t(3) * w;
    std::vector<const uint8_t *> src(pass.N);

    // Horizontal pass: the row with its edge pixels repeated s times outward, so no tap is clamped;
    // tap t reads pixel x - t. Its results go to a ring of the last N rows (row r in slot r mod N),
    // made just ahead of the vertical pass, which writes row y in place once rows y - s .. y + s are
    // in the ring: the rows it overwrites are never read again. The ring stays in cache, where a
    // picture-sized buffer cost page faults on every call.
    std::vector<uint8_t> pad(size_t(3) * (w + 2 * s) + Block);
    std::vector<uint8_t> ring(bytes * pass.N + Block);
    const auto across = [&](int r) { return &ring[bytes * size_t(r % pass.N)]; };
    int made = 0; // rows of the ring made so far
    for (int y = 0; y < h; ++y) {
        for (; made < h && made <= y + s; ++made) {
            const uint8_t *line = bitmap.ScanLine(made);
            for (int j = 0; j < s; ++j) {
                std::memcpy(&pad[3 * j], line, 3);
                std::memcpy(&pad[3 * (w + s + j)], line + 3 * (w - 1), 3);
            }
            std::memcpy(&pad[3 * s], line, bytes);
            for (int t = -s; t <= s; ++t)
                src[t + s] = &pad[3 * (s - t)];
            span(pass, src.data(), int(bytes), across(made));
        }
        // Vertical pass: tap t reads row y - t, edges repeated.
        for (int t = -s; t <= s; ++t)
            src[t + s] = across(std::clamp(y - t, 0, h - 1));
        span(pass, src.data(), int(bytes), bitmap.ScanLine(y));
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
    Blur(bitmap, radius, ChooseSpan(true));
}

void GBlurPlain(TBitmap &bitmap, double radius)
{
    Blur(bitmap, radius, ChooseSpan(false));
}
