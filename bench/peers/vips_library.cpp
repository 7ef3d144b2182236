#include "vips_library.h"

#ifdef QUILLORA_BENCH_VIPS
// Kept apart from Qt: glib's headers use names Qt's headers make into macros.
#include <vips/vips.h>

#include <chrono>
#include <cstdlib>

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

// Seconds from wrapping the pixels to having the whole result in memory.
template <typename Operation> double Time(const uint8_t *pixels, int width, int height, Operation operation)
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
    if (!operation(in, &out)) {
        size_t size = 0;
        if (void *result = vips_image_write_to_memory(out, &size)) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            g_free(result);
        }
        g_object_unref(out);
    }
    g_object_unref(in);
    return seconds;
}

} // namespace

double VipsGaussBlurSeconds(const uint8_t *pixels, int width, int height, double sigma, double minAmplitude)
{
    return Time(pixels, width, height, [&](VipsImage *in, VipsImage **out) {
        return vips_gaussblur(in, out, sigma, "min_ampl", minAmplitude, nullptr);
    });
}

double VipsResizeCubicSeconds(const uint8_t *pixels, int width, int height, double scale)
{
    return Time(pixels, width, height, [&](VipsImage *in, VipsImage **out) {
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
