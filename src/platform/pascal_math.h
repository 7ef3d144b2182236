#pragma once

#include <cstdint>

// The arithmetic the image and layout code was designed around. Using these everywhere keeps
// pixel results identical to what the rules say, rather than what C++'s own rounding happens to do.

// Round to nearest, halves to the even neighbour (Round(2.5) = 2, Round(3.5) = 4). Values beyond
// the int64_t range saturate; NaN gives 0 (this and Trunc).
int64_t Round(double x);
// Cut toward zero.
int64_t Trunc(double x);
// Integer division toward zero; a zero divisor gives 0 rather than trapping, and the one overflowing
// quotient (INT64_MIN div -1) saturates.
int64_t Div(int64_t a, int64_t b);
// a * b / c computed in 64 bits, rounded half away from zero. A zero divisor returns -1, as the
// system call did; callers that would use the result must treat c == 0 themselves.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);
