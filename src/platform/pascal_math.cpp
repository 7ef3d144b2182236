#include "platform/pascal_math.h"

#include <cmath>
#include <limits>

namespace {

// A whole-valued double as int64_t. Converting one out of range is undefined, and sizes read from
// damaged files can be anything, so those saturate and NaN gives 0.
int64_t Saturated(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 9223372036854775808.0) // 2^63
        return std::numeric_limits<int64_t>::max();
    if (x < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
}

} // namespace

int64_t Round(double x)
{
    return Saturated(std::nearbyint(x)); // default rounding mode is to-nearest-even
}

int64_t Trunc(double x)
{
    return Saturated(std::trunc(x));
}

int64_t Div(int64_t a, int64_t b)
{
    if (b == 0)
        return 0;
    if (b == -1 && a == std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::max(); // the one quotient that does not fit traps
    return a / b;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const int64_t p = static_cast<int64_t>(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const int64_t ap = p < 0 ? -p : p;
    const int64_t ac = c < 0 ? -static_cast<int64_t>(c) : c;
    int64_t q = (ap + ac / 2) / ac;
    if (negative)
        q = -q;
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int32_t>(q);
}
