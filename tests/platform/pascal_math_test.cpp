/*
 * Checks the integer conversions against fixed tables. Round sends exact halves to the even
 * neighbour, while Trunc and Div cut toward zero. Values outside the int64 range saturate instead
 * of wrapping, and NaN gives 0. MulDiv rounds halves away from zero and reports a zero divisor or
 * an overflowing quotient as -1.
 */
#include "platform/pascal_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PascalMath, RoundHalvesToEven)
{
    // The 2.4999 and 2.5001 entries show that only an exact half goes to even; anything off it
    // rounds to the nearer integer.
    const struct
    {
        double in;
        int64_t out;
    } cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},   {-0.5, 0},
                 {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (auto c : cases)
        EXPECT_EQ(Round(c.in), c.out) << c.in;
}

TEST(PascalMath, TruncAndDivCutTowardZero)
{
    EXPECT_EQ(Trunc(2.9), 2);
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_EQ(Div(7, 2), 3);
    EXPECT_EQ(Div(-7, 2), -3);
    // A zero divisor gives 0 here rather than trapping, unlike MulDiv below.
    EXPECT_EQ(Div(5, 0), 0);
}

TEST(PascalMath, ValuesBeyondRangeSaturate)
{
    constexpr int64_t max = std::numeric_limits<int64_t>::max(), min = std::numeric_limits<int64_t>::min();
    const struct
    {
        double in;
        int64_t out;
    } cases[] = {
        {1e300, max},
        {-1e300, min},
        {HUGE_VAL, max},
        {-HUGE_VAL, min},
        {std::nan(""), 0},
        {9223372036854775808.0, max},
        {-9223372036854775808.0, min},
        {4503599627370497.0, 4503599627370497},
    };
    for (auto c : cases) {
        EXPECT_EQ(Round(c.in), c.out) << c.in;
        EXPECT_EQ(Trunc(c.in), c.out) << c.in;
    }
    // Dividing the smallest int64 by -1 would overflow by one, so the result is held at the
    // largest value.
    EXPECT_EQ(Div(min, -1), max);
    EXPECT_EQ(Div(min, 1), min);
}

TEST(PascalMath, MulDivRoundsHalfAwayFromZero)
{
    EXPECT_EQ(MulDiv(1, 1, 2), 1);
    EXPECT_EQ(MulDiv(-1, 1, 2), -1);
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(10, 10, 3), 33);
    // 25500 / 200 is 127.5, which goes away from zero to 128, while 100 / 3 above drops its third
    // to give 33.
    EXPECT_EQ(MulDiv(255, 100, 200), 128);
    EXPECT_EQ(MulDiv(2000000000, 2, 4), 1000000000); // needs the 64-bit product
    EXPECT_EQ(MulDiv(5, 5, 0), -1);
    // Negative divisors and results round the same way, away from zero; overflow gives -1.
    EXPECT_EQ(MulDiv(1, 1, -2), -1);
    EXPECT_EQ(MulDiv(-3, 1, -2), 2);
    EXPECT_EQ(MulDiv(7, 1, -3), -2);
    EXPECT_EQ(MulDiv(INT32_MAX, 2, 1), -1);
    EXPECT_EQ(MulDiv(INT32_MIN, -1, 1), -1);
    EXPECT_EQ(MulDiv(INT32_MAX, INT32_MAX, INT32_MAX), INT32_MAX);
}
