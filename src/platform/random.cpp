#include "platform/random.h"

#include <chrono>
#include <mutex>
#include <random>

namespace {

// The animator may draw from its worker thread, so the shared generator is guarded.
struct TRandomSource
{
    std::mutex Lock;
    uint32_t Seed = 0;
    std::mt19937 Generator{0};
};

TRandomSource &Source()
{
    static TRandomSource source;
    return source;
}

} // namespace

int Random(int n)
{
    if (n <= 0)
        return 0;
    TRandomSource &s = Source();
    std::lock_guard guard(s.Lock);
    // Scaling the 32-bit draw keeps the result below n without a loop, like Pascal's Random.
    return static_cast<int>((static_cast<uint64_t>(s.Generator()) * static_cast<uint64_t>(n)) >> 32);
}

double RandomReal()
{
    TRandomSource &s = Source();
    std::lock_guard guard(s.Lock);
    // 53 random bits: every double in [0, 1) on a 2^-53 grid, never 1.0.
    const uint64_t high = s.Generator() >> 5; // 27 bits
    const uint64_t low = s.Generator() >> 6;  // 26 bits
    return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);
}

void Randomize()
{
    std::random_device device;
    const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    SetRandSeed(device() ^ static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32));
}

uint32_t RandSeed()
{
    TRandomSource &s = Source();
    std::lock_guard guard(s.Lock);
    return s.Seed;
}

void SetRandSeed(uint32_t seed)
{
    TRandomSource &s = Source();
    std::lock_guard guard(s.Lock);
    s.Seed = seed;
    s.Generator.seed(seed);
}
