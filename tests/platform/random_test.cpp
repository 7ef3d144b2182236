/*
 * Tests the seeded random source. The same seed repeats the same mixed run of Random and
 * RandomReal draws, and a different seed changes it. Every result stays in its range, and a range
 * of zero, one or below gives 0.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Interleaves 50 integer and 50 real draws, so both calls are shown to share one seeded state.
std::vector<double> Draws()
{
    std::vector<double> values;
    for (int i = 0; i < 50; ++i) {
        values.push_back(Random(1000));
        values.push_back(RandomReal());
    }
    return values;
}

TEST(Random, SameSeedSameSequence)
{
    SetRandSeed(1234);
    EXPECT_EQ(RandSeed(), 1234u);
    const auto first = Draws();
    SetRandSeed(1234);
    EXPECT_EQ(Draws(), first);
    SetRandSeed(1235);
    EXPECT_NE(Draws(), first);
    // The mapping is ours, so the sequence is fixed across library versions.
    SetRandSeed(0);
    // A fixed result for seed 0 catches any change in how the seed maps to numbers.
    EXPECT_EQ(Random(100), 54);
}

TEST(Random, RangesHold)
{
    SetRandSeed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int r = Random(5);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 5);
        seen.insert(r);
        const double x = RandomReal();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
    }
    // All five values turn up within 2000 draws.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-3), 0);
    EXPECT_EQ(Random(1), 0);
}

} // namespace
