#pragma once

#include "platform/canvas.h"
#include "platform/color.h"

#include <cstdint>

// The kinds, directions and parameters of a transition; the ordinals are stored in form data and
// index the operation and effect tables, so the order of the items matters.
enum class TAnimationOperation : uint8_t {
    aoMarquee,
    aoBlinds,
    aoCheckerboard,
    aoCrush,
    aoCrushReveal,
    aoIris,
    aoSlider,
    aoStrip,
    aoZoom,
    aoFade,
    aoMosaic,
    aoTwister,
    aoWave,
    aoMonoSlider,
    aoBands,
    aoMonoReveal,
    aoRGB,
    aoSpiral,
    aoCheckerBlinds,
    aoRandomBars,
    aoTwinRandomBars,
    aoSwarm,
    aoStripedIris,
    aoPixelate,
    aoRoll,
    aoScroll,
    aoStretch,
    aoGlide,
    aoPull,
    aoStretchOut,
    aoStretchIn,
    aoZoomOut,
    aoZoomIn
};
constexpr int AFXOperationCount = 33;

enum class TAnimationModifier : uint8_t { amLeft, amRight, amUp, amDown };
enum class TRGBOrder : uint8_t { coRGB, coRBG, coGRB, coGBR, coBRG, coBGR };

// 1 .. 2147483647 by contract; the control reads anything below 1 as 1.
using TPositiveInteger = int32_t;

class TAFXState;

// What an effect procedure sees of the control. Procedures get it by value: clamping their copy
// of CurrentFrame never reaches the control.
struct TAFXFrameParams
{
    TColor Color = clBtnFace;
    TColor TransparentColor = clWhite;
    bool Transparent = false;
    int32_t Delta = 10;
    TAnimationModifier Modifier = TAnimationModifier::amLeft;
    bool Reverse = false;
    TRGBOrder RGBOrder = TRGBOrder::coRGB;
    int32_t CurrentFrame = 0;
    TAFXState *State = nullptr;
    TRect FrameRect;
};
