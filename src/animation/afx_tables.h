#pragma once

#include "animation/afx_types.h"

#include <array>
#include <cstdint>
#include <memory>

class TBitmap;

// Draws frame Params.CurrentFrame into Frame; true when it was the last frame of the run.
using TAFXEffectProc = bool (*)(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params);
// Makes the state object an operation keeps over a run.
using TAFXStateClass = std::unique_ptr<TAFXState> (*)();

struct TAFXOperationRow
{
    TAFXEffectProc Forward;
    TAFXEffectProc Reverse;
    TAFXStateClass StateClass; // none for operations without state
};
extern const std::array<TAFXOperationRow, AFXOperationCount> AFXOperationTable;

// Every combination of operation, modifier and reverse, with the effect number it is known by;
// combinations that look alike share a number (1 .. 158).
struct TAFXEffectRow
{
    int32_t Effect;
    TAnimationOperation Operation;
    TAnimationModifier Modifier;
    bool Reverse;
};
constexpr int AFXEffectCount = 264;
constexpr int32_t AFXMaxEffect = 158;
extern const std::array<TAFXEffectRow, AFXEffectCount> AFXEffectTable;
