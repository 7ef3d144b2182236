#pragma once

// vips timed through its library, in this process, on one thread, on pictures already in memory, so
// that its figures hold its work alone: no start-up, no files, none of a command's wander on a busy
// machine. Only when the benchmarks were built with libvips-dev (found by pkg-config); otherwise
// VipsLibrary() is false and the benchmarks time the `vips` command instead.

#include <cstdint>

namespace bench {

// Whether vips's library is linked in and started (one thread, no cache of results).
bool VipsLibrary();

// The taps of vips's separable Gaussian mask for sigma and min_ampl (0 when unavailable): the blur
// is only compared with a mask as wide as ours.
int VipsGaussTaps(double sigma, double minAmplitude);

// Seconds vips took for the whole result, from width x height 3-byte pixels (rows packed), written
// into a buffer made beforehand, as ours writes into a picture that is already there; -1 when it
// failed, its result is not 3-byte pixels of our result's size, or the library is absent. The blur is `gaussblur` at its default precision
// (integer, for bytes); the resize is `resize` with the cubic kernel.
double VipsGaussBlurSeconds(const uint8_t *pixels, int width, int height, double sigma, double minAmplitude);
double VipsResizeCubicSeconds(const uint8_t *pixels, int width, int height, double scale);

} // namespace bench
