/*
 * Builds the two lookup tables that the animation code dispatches through. AFXEffectTable expands
 * EffectNumbers, which holds eight numbers per operation, into rows that each pair an effect
 * number with its operation, modifier and reverse flag. AFXOperationTable gives, for each
 * operation, its forward and reverse procedures, and for the two random-bar operations a factory
 * for their state. Both tables are laid out in TAnimationOperation order. An operation added needs
 * a row at its ordinal's place in EffectNumbers and in AFXOperationTable, and AFXEffectCount must
 * stay AFXOperationCount times 8.
 */
#include "animation/afx_tables.h"

#include "animation/afx_effects.h"
#include "animation/afx_state.h"

namespace {

// A pointer to Make<T> fits TAFXStateClass; each call creates a new state object of type T.
template <typename T> std::unique_ptr<TAFXState> Make()
{
    return std::make_unique<T>();
}

// Numbers per operation: amLeft, amLeft reversed, amRight, amRight reversed, amUp, amUp reversed,
// amDown, amDown reversed.
constexpr int32_t EffectNumbers[AFXOperationCount][8] = {
    {1, 2, 2, 1, 3, 4, 4, 3},                 // aoMarquee
    {5, 6, 7, 8, 9, 10, 11, 12},              // aoBlinds
    {13, 14, 13, 14, 13, 14, 13, 14},         // aoCheckerboard
    {15, 16, 17, 18, 19, 20, 21, 22},         // aoCrush
    {23, 24, 25, 26, 27, 28, 29, 30},         // aoCrushReveal
    {31, 32, 33, 34, 31, 32, 33, 34},         // aoIris
    {35, 36, 35, 36, 37, 38, 37, 38},         // aoSlider
    {39, 40, 39, 40, 41, 42, 41, 42},         // aoStrip
    {43, 44, 43, 44, 43, 44, 43, 44},         // aoZoom
    {45, 46, 45, 46, 45, 46, 45, 46},         // aoFade
    {47, 48, 47, 48, 47, 48, 47, 48},         // aoMosaic
    {49, 49, 49, 49, 50, 50, 50, 50},         // aoTwister
    {51, 52, 51, 52, 51, 52, 51, 52},         // aoWave
    {53, 54, 55, 56, 57, 58, 59, 60},         // aoMonoSlider
    {61, 61, 62, 62, 63, 63, 64, 64},         // aoBands
    {65, 66, 67, 68, 69, 70, 71, 72},         // aoMonoReveal
    {73, 74, 73, 74, 73, 74, 73, 74},         // aoRGB
    {75, 76, 75, 76, 75, 76, 75, 76},         // aoSpiral
    {77, 78, 79, 80, 81, 82, 83, 84},         // aoCheckerBlinds
    {85, 86, 85, 86, 87, 88, 87, 88},         // aoRandomBars
    {89, 90, 89, 90, 89, 90, 89, 90},         // aoTwinRandomBars
    {91, 92, 93, 94, 95, 96, 97, 98},         // aoSwarm
    {99, 100, 101, 102, 99, 100, 101, 102},   // aoStripedIris
    {103, 104, 105, 106, 107, 108, 109, 110}, // aoPixelate
    {111, 112, 113, 114, 115, 116, 117, 118}, // aoRoll
    {119, 120, 120, 119, 121, 122, 122, 121}, // aoScroll
    {123, 124, 125, 126, 127, 128, 129, 130}, // aoStretch
    {131, 132, 133, 134, 135, 136, 137, 138}, // aoGlide
    {139, 140, 141, 142, 143, 144, 145, 146}, // aoPull
    {147, 148, 147, 148, 149, 150, 149, 150}, // aoStretchOut
    {151, 152, 151, 152, 153, 154, 153, 154}, // aoStretchIn
    {155, 156, 155, 156, 155, 156, 155, 156}, // aoZoomOut
    {157, 158, 157, 158, 157, 158, 157, 158}, // aoZoomIn
};

// Row index is operation times 8 plus column. For example, aoIris with amUp reversed is row 5 * 8
// + 5 = 45, and it carries number 32.
constexpr std::array<TAFXEffectRow, AFXEffectCount> BuildEffectTable()
{
    std::array<TAFXEffectRow, AFXEffectCount> rows{};
    // i reaches 33 * 8 = 264, exactly AFXEffectCount, so each row is written once.
    int i = 0;
    // column / 2 gives the modifier in enum order (columns 0 and 1 give amLeft, up to columns 6
    // and 7, which give amDown), and an odd column is the reversed form. So column 3 gives
    // amRight, reversed.
    for (int op = 0; op < AFXOperationCount; ++op)
        for (int column = 0; column < 8; ++column)
            rows[i++] = TAFXEffectRow{EffectNumbers[op][column], TAnimationOperation(op),
                                      TAnimationModifier(column / 2), column % 2 == 1};
    return rows;
}

} // namespace

// Numbers repeat across rows. aoMarquee with amLeft forward and with amRight reversed both carry
// 1, so a number names a look rather than a single row.
const std::array<TAFXEffectRow, AFXEffectCount> AFXEffectTable = BuildEffectTable();

// Where both entries name the same procedure, one procedure serves both directions. StateClass is
// set only for aoRandomBars and aoTwinRandomBars, whose state keeps the pool of bars between
// frames.
const std::array<TAFXOperationRow, AFXOperationCount> AFXOperationTable = {{
    {MarqueeFX, MarqueeFX, nullptr},
    {BlindsFX, BlindsReverseFX, nullptr},
    {CheckerboardFX, CheckerboardFX, nullptr},
    {CrushFX, CrushReverseFX, nullptr},
    {CrushRevealFX, CrushRevealReverseFX, nullptr},
    {IrisFX, IrisReverseFX, nullptr},
    {SliderFX, SliderReverseFX, nullptr},
    {StripFX, StripReverseFX, nullptr},
    {ZoomFX, ZoomFX, nullptr},
    {FadeFX, FadeFX, nullptr},
    {MosaicFX, MosaicFX, nullptr},
    {TwisterFX, TwisterFX, nullptr},
    {WaveFX, WaveFX, nullptr},
    {MonoSliderFX, MonoSliderReverseFX, nullptr},
    {BandsFX, BandsFX, nullptr},
    {MonoRevealFX, MonoRevealReverseFX, nullptr},
    {RGBFX, RGBFX, nullptr},
    {SpiralFX, SpiralFX, nullptr},
    {CheckerBlindsFX, CheckerBlindsReverseFX, nullptr},
    {RandomBarsFX, RandomBarsFX, Make<TAFXRandomBarsFXState>},
    {TwinRandomBarsFX, TwinRandomBarsFX, Make<TAFXTwinRandomBarsFXState>},
    {SwarmFX, SwarmReverseFX, nullptr},
    {StripedIrisFX, StripedIrisReverseFX, nullptr},
    {PixelateFX, PixelateFX, nullptr},
    {RollFX, RollFX, nullptr},
    {ScrollFX, ScrollFX, nullptr},
    {StretchFX, StretchReverseFX, nullptr},
    {GlideFX, GlideReverseFX, nullptr},
    {PullFX, PullReverseFX, nullptr},
    {StretchOutFX, StretchOutReverseFX, nullptr},
    {StretchInFX, StretchInReverseFX, nullptr},
    {ZoomOutFX, ZoomOutReverseFX, nullptr},
    {ZoomInFX, ZoomInReverseFX, nullptr},
}};
