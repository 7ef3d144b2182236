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
// results). Summing that way is slow; the blur gets the same bytes in integers:
// - Each weight w_t is a float, so w_t = M_t / 2^K for whole numbers M_t, with K the largest of
//   24 - e_t over the taps (w_t = f * 2^e_t, 0.5 <= f < 1, 24 bits of f). A product w_t * b is exact
//   in double and so is every sum of them, as long as all are whole multiples of 2^-K below 2^(53-K):
//   255 * sum M_t < 2^53, which holds for every kernel with K up to about 44 (radius 0.2 and up:
//   K is 30, 32 and 34 at radius 2, 3 and 8). Then D is the real sum S = T / 2^K with
//   T = sum M_t * b_t, and the byte is min(255, floor(T / 2^K)) ("exact kernels").
// - T is split as T = V * 2^m + R, m = K - 22: q_t = M_t >> m, r_t = M_t - q_t * 2^m (0 <= r_t < 2^m),
//   V = sum q_t * b_t and R = sum r_t * b_t, both exact in int32. The byte is then
//   min(255, (V + (R >> m)) >> 22), since floor divisions by powers of two nest.
// - V alone settles most bytes: R >> m lies in [0, Above] with Above = (255 * sum r_t) >> m, so when
//   V and V + Above (limited to 255 * 2^22) give the same byte, that is the byte ("sure"). Only blocks
//   with a byte left in doubt ("unsure": a sum on or just under a whole level, as on flat stretches,
//   ramps and mirrored patterns) also sum R, for the whole block at once. On bench_blur's four real
//   photos that is 22-38 % of the blocks at radius 2, 8-16 % at 3 and about 6 % at 8.
// - The kernel is symmetric (w_t = w_(N-1-t)), so taps are taken in mirrored pairs: the two bytes are
//   added before the one multiplication.
// - Kernels that are not exact (radii under about 0.17, where the cut leaves three taps and the outer
//   two weigh under 2^-29) sum D in double as defined: three taps cost little.
// The reference test keeps the pixel-at-a-time blur and compares byte for byte on photo-like, flat,
// dithered and two-level pictures, through the AVX2 code and the plain code, exact kernels and not.
// Measured with bench_blur (one thread, 8-core AMD EPYC loaded 7-10 by other builds, vips 8.14
// through its library with a mask as wide as ours): the sums in integers with the earlier doubt
// margin and the double sum for doubtful bytes took 19-26, 23-27 and 57-72 ms at radius 2, 3 and 8
// on the 2048 x 2048 made-up photo, and up to 1.13-1.35 times vips's time at radius 2 (2048 x 1362
// photos); this way takes 13, 19 and 54 ms there and at most 0.57, 0.39 and 0.39 times vips's time
// on every picture. With vips writing into a buffer made beforehand (its 2048 x 2048 blurs had paid
// for the page faults of a fresh one), at most 0.72, 0.49 and 0.42 times (four runs, load 6-12).
constexpr int Shift = 22;
constexpr int Block = 32; // bytes per block of sums; rows and buffers get this much slack
constexpr int32_t Top = 255 << Shift;

struct TPass
{
    int N = 0;                // taps
    const float *W = nullptr; // the float weights in tap order
    int32_t Q[2 * MaxKernelSize + 1] = {};
    int32_t R[2 * MaxKernelSize + 1] = {}; // exact kernels: the low bits of M_t
    bool Exact = false;
    bool Mirrored = false; // Q and R read the same both ways, so taps can be paired
    int RShift = 0;        // m
    int32_t Above = 0;
};

void MakePass(const TGaussKernel &k, TPass &p)
{
    p.N = 2 * k.Size + 1;
    p.W = k.Weights + MaxKernelSize - k.Size;
    int scale = Shift; // K
    for (int t = 0; t < p.N; ++t) {
        int e = 0;
        if (std::frexp(double(p.W[t]), &e) != 0)
            scale = std::max(scale, 24 - e);
    }
    // R >> m must stay a shift of an int32; kernels with K above 52 are far from exact anyway.
    p.Exact = scale <= 30 + Shift;
    if (p.Exact) {
        uint64_t total = 0, low = 0;
        p.RShift = scale - Shift;
        for (int t = 0; t < p.N; ++t) {
            const uint64_t m = uint64_t(std::ldexp(double(p.W[t]), scale)); // whole, see above
            p.Q[t] = int32_t(m >> p.RShift);
            p.R[t] = int32_t(m & ((uint64_t(1) << p.RShift) - 1));
            total += m;
            low += uint64_t(p.R[t]);
        }
        p.Exact = 255 * double(total) < 0x1p53 && 255 * low < (uint64_t(1) << 31);
        p.Above = int32_t(std::min<uint64_t>((255 * low) >> p.RShift, Top));
    }
    p.Mirrored = true;
    for (int t = 0; t < p.N; ++t)
        p.Mirrored = p.Mirrored && p.Q[t] == p.Q[p.N - 1 - t] && p.R[t] == p.R[p.N - 1 - t];
}

// out[i] = the byte from the taps src[t][i] as defined, for kernels that are not exact.
void BlurSpanDouble(const TPass &p, const uint8_t *const *src, int bytes, uint8_t *out)
{
    for (int i = 0; i < bytes; ++i) {
        double sum = 0;
        for (int t = 0; t < p.N; ++t)
            sum += p.W[t] * double(src[t][i]);
        out[i] = ToByte(sum);
    }
}

typedef int32_t I32x8 __attribute__((vector_size(32)));
typedef uint64_t U64x4 __attribute__((vector_size(32)));

// Eight bytes widened to int32 lanes, and four vectors of lanes (each 0..255) narrowed to 32 bytes:
// single instructions with AVX2, unpacking and packing with SSE2 (the compiler goes byte by byte when
// left to itself).
#if defined(__x86_64__) || defined(__i386__)
struct TSimdAvx2
{
    __attribute__((target("avx2"))) static void Get(const uint8_t *p, I32x8 &v)
    {
        v = I32x8(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p))));
    }
    __attribute__((target("avx2"))) static void Put(const I32x8 *v, uint8_t *out)
    {
        const __m256i words01 = _mm256_packus_epi32(__m256i(v[0]), __m256i(v[1]));
        const __m256i words23 = _mm256_packus_epi32(__m256i(v[2]), __m256i(v[3]));
        // Packing works within each half of the register: put the groups of four back in order.
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words01, words23),
                                                          _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), bytes);
    }
};
struct TSimdSse2
{
    static void Get(const uint8_t *p, I32x8 &v)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i words = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), zero);
        const __m128i halves[2] = {_mm_unpacklo_epi16(words, zero), _mm_unpackhi_epi16(words, zero)};
        std::memcpy(&v, halves, sizeof v);
    }
    static void Put(const I32x8 *v, uint8_t *out)
    {
        __m128i halves[8];
        std::memcpy(halves, v, sizeof halves);
        for (int i = 0; i < 2; ++i) {
            const __m128i first = _mm_packs_epi32(halves[4 * i], halves[4 * i + 1]);
            const __m128i second = _mm_packs_epi32(halves[4 * i + 2], halves[4 * i + 3]);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16 * i), _mm_packus_epi16(first, second));
        }
    }
};
#endif
struct TSimdPlain
{
    static void Get(const uint8_t *p, I32x8 &v) { v = I32x8{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]}; }
    static void Put(const I32x8 *v, uint8_t *out)
    {
        for (int i = 0; i < Block; ++i)
            out[i] = uint8_t(v[i / 8][i % 8]);
    }
};

// Adds q times the 32 bytes at s (plus those at mirror, when given) to the sums a0..a3.
template <typename Simd>
inline __attribute__((always_inline)) void AddTap(const uint8_t *s, const uint8_t *mirror, int32_t q,
                                                  I32x8 &a0, I32x8 &a1, I32x8 &a2, I32x8 &a3)
{
    I32x8 v0, v1, v2, v3;
    Simd::Get(s, v0);
    Simd::Get(s + 8, v1);
    Simd::Get(s + 16, v2);
    Simd::Get(s + 24, v3);
    if (mirror) {
        I32x8 m0, m1, m2, m3;
        Simd::Get(mirror, m0);
        Simd::Get(mirror + 8, m1);
        Simd::Get(mirror + 16, m2);
        Simd::Get(mirror + 24, m3);
        v0 += m0;
        v1 += m1;
        v2 += m2;
        v3 += m3;
    }
    a0 += v0 * q;
    a1 += v1 * q;
    a2 += v2 * q;
    a3 += v3 * q;
}

// a[0..3] = the sums of weight[t] times the bytes src[t][start..start + Block) over the taps.
template <typename Simd>
inline __attribute__((always_inline)) void SumBlock(const TPass &p, const int32_t *weight,
                                                    const uint8_t *const *src, int start, I32x8 *a)
{
    I32x8 a0 = {}, a1 = {}, a2 = {}, a3 = {}; // four separate sums so that they stay in registers
    if (p.Mirrored) {
        const int half = p.N / 2;
        for (int t = 0; t < half; ++t)
            AddTap<Simd>(src[t] + start, src[p.N - 1 - t] + start, weight[t], a0, a1, a2, a3);
        AddTap<Simd>(src[half] + start, nullptr, weight[half], a0, a1, a2, a3);
    } else {
        for (int t = 0; t < p.N; ++t)
            AddTap<Simd>(src[t] + start, nullptr, weight[t], a0, a1, a2, a3);
    }
    a[0] = a0;
    a[1] = a1;
    a[2] = a2;
    a[3] = a3;
}

// out[i] = the blurred byte from the taps src[t][i], for i in 0..bytes; every src[t] may be read up to
// Block bytes past bytes. Written once with vectors of eight int32 and compiled twice, for AVX2 and
// for the plain instruction set.
template <typename Simd>
inline __attribute__((always_inline)) void BlurSpanBody(const TPass &p, const uint8_t *const *src, int bytes,
                                                        uint8_t *out)
{
    const I32x8 TopLanes = I32x8{} + Top;
    for (int start = 0; start < bytes; start += Block) {
        I32x8 acc[Block / 8];
        SumBlock<Simd>(p, p.Q, src, start, acc);
        I32x8 result[Block / 8];
        I32x8 unsure = {};
        for (int b = 0; b < Block / 8; ++b) {
            I32x8 hi = acc[b] + p.Above;
            hi = hi > TopLanes ? TopLanes : hi;
            result[b] = acc[b] >> Shift;
            unsure |= result[b] != (hi >> Shift);
        }
        U64x4 any;
        std::memcpy(&any, &unsure, sizeof any);
        if (any[0] | any[1] | any[2] | any[3]) {
            I32x8 low[Block / 8];
            SumBlock<Simd>(p, p.R, src, start, low);
            for (int b = 0; b < Block / 8; ++b) {
                const I32x8 byte = (acc[b] + (low[b] >> p.RShift)) >> Shift;
                result[b] = byte > 255 ? I32x8{} + 255 : byte;
            }
        }
        const int len = std::min(Block, bytes - start);
        if (len == Block) {
            Simd::Put(result, out + start);
        } else {
            uint8_t last[Block];
            Simd::Put(result, last);
            std::memcpy(out + start, last, len);
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void BlurSpanAvx2(const TPass &p, const uint8_t *const *src, int bytes,
                                                  uint8_t *out)
{
    BlurSpanBody<TSimdAvx2>(p, src, bytes, out);
}
#endif

void BlurSpanPlain(const TPass &p, const uint8_t *const *src, int bytes, uint8_t *out)
{
#if defined(__SSE2__)
    BlurSpanBody<TSimdSse2>(p, src, bytes, out);
#else
    BlurSpanBody<TSimdPlain>(p, src, bytes, out);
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
    if (!pass.Exact)
        span = BlurSpanDouble;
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
