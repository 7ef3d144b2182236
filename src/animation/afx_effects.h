#pragma once

// The effect procedures behind the operations: each draws frame CurrentFrame of its transition
// from Source into Frame (already sized to Source and filled with Color) and says whether that
// was the last frame. The operation table says which serves which direction of Reverse.

#include "animation/afx_types.h"

#include <cstdint>

class TBitmap;

#define AFX_EFFECT(name) bool name(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)

AFX_EFFECT(MarqueeFX);
AFX_EFFECT(BlindsFX);
AFX_EFFECT(BlindsReverseFX);
AFX_EFFECT(CheckerboardFX);
AFX_EFFECT(CrushFX);
AFX_EFFECT(CrushReverseFX);
AFX_EFFECT(CrushRevealFX);
AFX_EFFECT(CrushRevealReverseFX);
AFX_EFFECT(IrisFX);
AFX_EFFECT(IrisReverseFX);
AFX_EFFECT(SliderFX);
AFX_EFFECT(SliderReverseFX);
AFX_EFFECT(StripFX);
AFX_EFFECT(StripReverseFX);
AFX_EFFECT(ZoomFX);
AFX_EFFECT(FadeFX);
AFX_EFFECT(MosaicFX);
AFX_EFFECT(TwisterFX);
AFX_EFFECT(WaveFX);
AFX_EFFECT(MonoSliderFX);
AFX_EFFECT(MonoSliderReverseFX);
AFX_EFFECT(BandsFX);
AFX_EFFECT(MonoRevealFX);
AFX_EFFECT(MonoRevealReverseFX);
AFX_EFFECT(RGBFX);

AFX_EFFECT(SpiralFX);
AFX_EFFECT(CheckerBlindsFX);
AFX_EFFECT(CheckerBlindsReverseFX);
AFX_EFFECT(RandomBarsFX);
AFX_EFFECT(TwinRandomBarsFX);
AFX_EFFECT(SwarmFX);
AFX_EFFECT(SwarmReverseFX);
AFX_EFFECT(StripedIrisFX);
AFX_EFFECT(StripedIrisReverseFX);
AFX_EFFECT(PixelateFX);
AFX_EFFECT(RollFX);
AFX_EFFECT(ScrollFX);
AFX_EFFECT(StretchFX);
AFX_EFFECT(StretchReverseFX);
AFX_EFFECT(GlideFX);
AFX_EFFECT(GlideReverseFX);
AFX_EFFECT(PullFX);
AFX_EFFECT(PullReverseFX);
AFX_EFFECT(StretchOutFX);
AFX_EFFECT(StretchOutReverseFX);
AFX_EFFECT(StretchInFX);
AFX_EFFECT(StretchInReverseFX);
AFX_EFFECT(ZoomOutFX);
AFX_EFFECT(ZoomOutReverseFX);
AFX_EFFECT(ZoomInFX);
AFX_EFFECT(ZoomInReverseFX);

#undef AFX_EFFECT

// The square-spiral region of aoSpiral for n steps, in cell coordinates with both corners
// inclusive: A always, B when A alone holds fewer than n cells (UseB). Exposed for its test.
struct TAFXSpiralRect
{
    int64_t Left = 0;
    int64_t Top = 0;
    int64_t Right = 0;
    int64_t Bottom = 0;
    bool operator==(const TAFXSpiralRect &) const = default;
};
struct TAFXSpiralRegion
{
    TAFXSpiralRect A;
    TAFXSpiralRect B;
    bool UseB = false;
};
TAFXSpiralRegion AFXSpiralRegion(int64_t delta, int64_t n);
