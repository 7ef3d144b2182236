#include "vips_library.h"

#ifdef QUILLORA_BENCH_VIPS
// Kept apart from Qt: glib's headers use names Qt's headers make into macros.
#include <vips/vips.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace bench {

bool VipsLibrary()
{
    static const bool started = [] {
        setenv("VIPS_CONCURRENCY", "1", 1);
        if (VIPS_INIT("bench"))
            return false;
        vips_concurrency_set(1);
        // Repeating an operation would otherwise hand back the cached result of the last round.
        vips_cache_set_max(0);
        return true;
    }();
    return started;
}

int VipsGaussTaps(double sigma, double minAmplitude)
{
    if (!VipsLibrary())
        return 0;
    VipsImage *mask = nullptr;
    if (vips_gaussmat(&mask, sigma, minAmplitude, "separable", TRUE, "precision", VIPS_PRECISION_INTEGER,
                      nullptr))
        return 0;
    const int taps = vips_image_get_width(mask);
    g_object_unref(mask);
    return taps;
}

namespace {

// The buffer vips writes its results into: made and touched once, outside the timing, as the
// picture ours writes into is. A result buffer made afresh each round cost vips the page faults of
// 12 MB, and how many depended on what the process held: with the photos loaded its blur of the
// 2048 x 2048 pictures took twice as long as alone.
std::vector<uint8_t> &Result(size_t size)
{
    static std::vector<uint8_t> result;
    if (result.size() < size)
        result.resize(size, 1);
    return result;
}

// Seconds from wrapping the pixels to having the whole result in memory, less making the buffer;
// -1 unless the result is outWidth x outHeight 3-byte pixels, like ours.
template <typename Operation>
double Time(const uint8_t *pixels, int width, int height, int outWidth, int outHeight, Operation operation)
{
    if (!VipsLibrary())
        return -1;
    const auto start = std::chrono::steady_clock::now();
    VipsImage *in =
        vips_image_new_from_memory(pixels, size_t(3) * width * height, width, height, 3, VIPS_FORMAT_UCHAR);
    if (!in)
        return -1;
    VipsImage *out = nullptr;
    double seconds = -1;
    if (!operation(in, &out) && vips_image_get_width(out) == outWidth &&
        vips_image_get_height(out) == outHeight && vips_image_get_bands(out) == 3 &&
        vips_image_get_format(out) == VIPS_FORMAT_UCHAR) {
        const auto made = std::chrono::steady_clock::now();
        const size_t size = VIPS_IMAGE_SIZEOF_IMAGE(out);
        uint8_t *buffer = Result(size).data();
        const auto writing = std::chrono::steady_clock::now();
        VipsImage *target =
            vips_image_new_from_memory(buffer, size, outWidth, outHeight, 3, VIPS_FORMAT_UCHAR);
        if (target && !vips_image_write(out, target))
            seconds = std::chrono::duration<double>(made - start + std::chrono::steady_clock::now() - writing)
                          .count();
        if (target)
            g_object_unref(target);
    }
    if (out)
        g_object_unref(out);
    g_object_unref(in);
    return seconds;
}

} // namespace

double VipsGaussBlurSeconds(const uint8_t *pixels, int width, int height, double sigma, double minAmplitude)
{
    return Time(pixels, width, height, width, height, [&](VipsImage *in, VipsImage **out) {
        return vips_gaussblur(in, out, sigma, "min_ampl", minAmplitude, nullptr);
    });
}

double VipsResizeCubicSeconds(const uint8_t *pixels, int width, int height, double scale)
{
    const int outWidth = int(width * scale + 0.5), outHeight = int(height * scale + 0.5);
    return Time(pixels, width, height, outWidth, outHeight, [&](VipsImage *in, VipsImage **out) {
        return vips_resize(in, out, scale, "kernel", VIPS_KERNEL_CUBIC, nullptr);
    });
}

} // namespace bench

#else

namespace bench {

bool VipsLibrary()
{
    return false;
}
int VipsGaussTaps(double, double)
{
    return 0;
}
double VipsGaussBlurSeconds(const uint8_t *, int, int, double, double)
{
    return -1;
}
double VipsResizeCubicSeconds(const uint8_t *, int, int, double)
{
    return -1;
}

} // namespace bench

#endif
