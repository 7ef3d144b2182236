#include "platform/pascal_math.h"

#include <cmath>

int64_t Round(double x)
{
    return static_cast<int64_t>(std::nearbyint(x)); // default rounding mode is to-nearest-even
}

int64_t Trunc(double x)
{
    return static_cast<int64_t>(std::trunc(x));
}

int64_t Div(int64_t a, int64_t b)
{
    return b == 0 ? 0 : a / b;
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
