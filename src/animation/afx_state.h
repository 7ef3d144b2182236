#pragma once

#include "animation/afx_types.h"

#include <cstdint>
#include <vector>

// What an operation keeps from one frame of a run to the next. Only the random bars keep anything.
class TAFXState
{
public:
    virtual ~TAFXState() = default;
    virtual void Initialize(TAFXFrameParams &params);
    virtual void Finalize(TAFXFrameParams &params);
};

// The bars not yet shown (Pool, ascending at the start of a run) and those shown so far, in the
// order they were picked. Picked counts the moves from the pool, minus one.
class TAFXRandomBarsFXState : public TAFXState
{
public:
    void Initialize(TAFXFrameParams &params) override;
    void Finalize(TAFXFrameParams &params) override;

    // Kept in vectors: picking walks to the r-th bar and unlinks it, which a vector does with
    // one block move instead of a pointer chase per bar.
    std::vector<int32_t> Pool;
    std::vector<int32_t> Chosen;
    int32_t Picked = -1;
    int32_t Count = 0;
};

class TAFXTwinRandomBarsFXState : public TAFXRandomBarsFXState
{
};
