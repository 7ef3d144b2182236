#pragma once

#include "image/px_bitmap.h"

#include <cstdint>
#include <vector>

class TIOParamsVals;

// The logical screen of an animated GIF as a viewer shows it, built frame after frame: each frame
// is drawn through its transparency at its place after what the frame before asked to be done with
// its own area (left, cleared to the background, or put back as it was before it). Frames are
// given in file order, so a whole file is composed in one pass.
//
// The picture is 24 bits with an alpha channel: the background colour and alpha 0 where nothing
// has been drawn (or where a frame's area was cleared).
class TGifScreen
{
public:
    // frame: as decoded, its transparency in the alpha channel (when it has one); converted to 24
    // bits in place. params: what the reader filled for this frame (screen size, background
    // colour, position, disposal in GIFAction).
    void Add(TPxBitmap &frame, const TIOParamsVals &params);
    bool Empty() const { return !FHave; }
    TPxBitmap &Picture() { return FCanvas; }
    int FramesAdded() const { return FFrames; }

private:
    struct TArea
    {
        int X = 0, Y = 0, W = 0, H = 0;
    };
    TArea Clipped(int x, int y, int w, int h) const;
    void SaveArea(const TArea &area);
    void RestoreArea();

    TPxBitmap FCanvas;
    bool FHave = false;
    int FFrames = 0;
    int FPreviousDisposal = 0;
    TArea FPrevious;
    // Disposal 3: the area as it was before the frame that asked for it, colour and alpha.
    TArea FSavedArea;
    std::vector<uint8_t> FSavedColor, FSavedAlpha;
};
