#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise of a reader is a finding like a crash: abort, so that libFuzzer keeps the input
// and the replay test fails on it.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition);          \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
