#include "render/gblur.h"

#include "platform/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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

// Blurs n pixels of 3 bytes at line; out must hold 3 * n bytes. Edge pixels repeat outward.
void BlurLine(const TGaussKernel &k, uint8_t *line, int n, uint8_t *out)
{
    const float *w = k.Weights + MaxKernelSize;
    for (int j = 0; j < n; ++j) {
        double b = 0, g = 0, r = 0;
        for (int t = -k.Size; t <= k.Size; ++t) {
            int c = j - t;
            if (c < 0)
                c = 0;
            else if (c > n - 1)
                c = n - 1;
            const uint8_t *p = line + 3 * c;
            const double wt = w[t];
            b += wt * p[0];
            g += wt * p[1];
            r += wt * p[2];
        }
        out[3 * j] = ToByte(b);
        out[3 * j + 1] = ToByte(g);
        out[3 * j + 2] = ToByte(r);
    }
    std::memcpy(line, out, size_t(3) * n);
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
    std::vector<uint8_t> out(size_t(3) * std::max(w, h));

    for (int y = 0; y < h; ++y)
        BlurLine(k, bitmap.ScanLine(y), w, out.data());

    std::vector<uint8_t *> rows(h);
    for (int y = 0; y < h; ++y)
        rows[y] = bitmap.ScanLine(y);
    std::vector<uint8_t> column(size_t(3) * h);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            std::memcpy(&column[size_t(3) * y], rows[y] + 3 * x, 3);
        BlurLine(k, column.data(), h, out.data());
        for (int y = 0; y < h; ++y)
            std::memcpy(rows[y] + 3 * x, &column[size_t(3) * y], 3);
    }
}
