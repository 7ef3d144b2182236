#include "animation/afx_state.h"

#include <algorithm>

void TAFXState::Initialize(TAFXFrameParams &) {}

void TAFXState::Finalize(TAFXFrameParams &) {}

void TAFXRandomBarsFXState::Initialize(TAFXFrameParams &params)
{
    params.CurrentFrame = -1;
    Picked = -1;
    Pool.clear();
    Chosen.clear();
    Pool.reserve(size_t(std::max(Count, 1)));
    // A control of size 0 or 1 still gets bar 0, so the first frame has something to pick.
    const int32_t n = std::max(Count, 1);
    for (int32_t i = 0; i < n; ++i)
        Pool.push_back(i);
}

void TAFXRandomBarsFXState::Finalize(TAFXFrameParams &)
{
    Picked = -1;
    Pool = {};
    Chosen = {};
}
