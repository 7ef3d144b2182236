#pragma once

#include <cstdint>

// The program's one random source. Seeding it makes every later draw repeat exactly, on every
// machine: the mapping from generator output to results is ours, not the standard library's
// distributions (whose output may differ between library versions).

// A whole number in 0 .. n-1; 0 when n <= 0 (as Pascal's Random does).
int Random(int n);
// A real number in [0, 1).
double RandomReal();
// Seeds the source from the clock and the system's entropy.
void Randomize();
// The seed last set by SetRandSeed or Randomize.
uint32_t RandSeed();
void SetRandSeed(uint32_t seed);
