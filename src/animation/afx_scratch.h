#pragma once

// Shared steps of the effect procedures: the scratch picture they draw a frame into, rectangles
// from 64-bit arithmetic, and the done tests.

#include "animation/afx_types.h"
#include "platform/bitmap.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace afx {

inline int Sat(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Large parameters push positions past the range of int; such a rectangle lies far outside any
// picture whichever way it is cut, so saturating keeps what is visible.
inline TRect R(int64_t l, int64_t t, int64_t r, int64_t b)
{
    return TRect{Sat(l), Sat(t), Sat(r), Sat(b)};
}

inline bool Horizontal(TAnimationModifier m)
{
    return m == TAnimationModifier::amLeft || m == TAnimationModifier::amRight;
}

inline TColor Background(const TAFXFrameParams &p)
{
    return p.Transparent ? p.TransparentColor : p.Color;
}

// "done if L <= F" and "done if L < F": F is clamped to L and the frame is drawn as frame L.
inline bool DoneAtLast(int64_t &f, int64_t last)
{
    if (last <= f) {
        f = last;
        return true;
    }
    return false;
}
inline bool DoneAfterLast(int64_t &f, int64_t last)
{
    if (last < f) {
        f = last;
        return true;
    }
    return false;
}

// A picture the size of the frame that starts as Bg; the procedure copies pieces of the source
// into it and Finish puts it over the whole frame.
class TScratch
{
public:
    TScratch(TBitmap &source, TBitmap &frame, const TAFXFrameParams &params, bool fillBg = true);

    int W = 0;
    int H = 0;
    TBitmap Picture;

    // Source rectangle to the same place, and source to another place (stretched or mirrored).
    void Copy(const TRect &r) { Move(r, r); }
    void Move(const TRect &src, const TRect &dest);
    // As Copy and Move, but the transparent colour of the source takes Bg when Transparent is set.
    void CopyPiece(const TRect &r) { MovePiece(r, r); }
    void MovePiece(const TRect &src, const TRect &dest);
    // Bg over r, also when r is given back to front.
    void Fill(const TRect &r);
    // One source pixel to the same place, for the operations that copy many single pixels.
    void CopyPixel(int64_t x, int64_t y);
    // Stretches rectangle src of the scratch picture over the whole frame.
    void Finish(const TRect &src);
    void Finish() { Finish(TRect{0, 0, W, H}); }

private:
    TBitmap &FSource;
    TBitmap &FFrame;
    const TAFXFrameParams &FParams;
};

} // namespace afx

namespace afx {

// The edge a picture travels toward: Modifier, turned round by Reverse (aoMarquee, aoScroll).
inline TAnimationModifier Travel(TAnimationModifier m, bool reverse)
{
    if (!reverse)
        return m;
    switch (m) {
    case TAnimationModifier::amLeft:
        return TAnimationModifier::amRight;
    case TAnimationModifier::amRight:
        return TAnimationModifier::amLeft;
    case TAnimationModifier::amUp:
        return TAnimationModifier::amDown;
    case TAnimationModifier::amDown:
        return TAnimationModifier::amUp;
    }
    return m;
}

// Delta and the frame counter as the procedures use them: 64 bits, so products and sums of
// large values stay exact, and Delta at least 1, since strips step and divide by it.
inline int64_t DeltaOf(const TAFXFrameParams &p)
{
    return std::max<int64_t>(p.Delta, 1);
}

} // namespace afx
