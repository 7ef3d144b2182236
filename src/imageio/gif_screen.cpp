#include "imageio/gif_screen.h"

#include "imageio/io_params.h"
#include "platform/color.h"

#include <algorithm>
#include <cstring>

// The rules of disposal: 2 clears the frame's area to the background (transparent), 3 puts it back
// as it was before the frame, anything else leaves the frame in place. The first frame, and a frame
// after a clear, bring their own transparency into the picture's alpha; later frames only make
// their opaque pixels opaque.

TGifScreen::TArea TGifScreen::Clipped(int x, int y, int w, int h) const
{
    TArea a;
    a.X = std::clamp(x, 0, FCanvas.Width());
    a.Y = std::clamp(y, 0, FCanvas.Height());
    a.W = std::clamp(x + w, 0, FCanvas.Width()) - a.X;
    a.H = std::clamp(y + h, 0, FCanvas.Height()) - a.Y;
    // A frame wholly off the canvas covers nothing: no row of it is looked at, where its first
    // column would lie left of the frame.
    if (a.W <= 0 || a.H <= 0)
        a.W = a.H = 0;
    return a;
}

void TGifScreen::SaveArea(const TArea &area)
{
    FSavedArea = area;
    FSavedColor.resize(size_t(area.W) * area.H * 3);
    FSavedAlpha.resize(size_t(area.W) * area.H);
    TPxBitmap *alpha = FCanvas.AlphaChannel();
    for (int y = 0; y < area.H; ++y) {
        std::memcpy(&FSavedColor[size_t(y) * area.W * 3], FCanvas.ScanLine(area.Y + y) + size_t(area.X) * 3,
                    size_t(area.W) * 3);
        std::memcpy(&FSavedAlpha[size_t(y) * area.W], alpha->ScanLine(area.Y + y) + area.X, size_t(area.W));
    }
}

void TGifScreen::RestoreArea()
{
    const TArea &area = FSavedArea;
    TPxBitmap *alpha = FCanvas.AlphaChannel();
    for (int y = 0; y < area.H; ++y) {
        std::memcpy(FCanvas.ScanLine(area.Y + y) + size_t(area.X) * 3, &FSavedColor[size_t(y) * area.W * 3],
                    size_t(area.W) * 3);
        std::memcpy(alpha->ScanLine(area.Y + y) + area.X, &FSavedAlpha[size_t(y) * area.W], size_t(area.W));
    }
}

void TGifScreen::Add(TPxBitmap &frame, const TIOParamsVals &params)
{
    // Frames of a GIF each have their own palette, so they are composed in 24 bits.
    frame.SetPixelFormat(TPxPixelFormat::px24RGB);
    const int w = std::max(params.GIFWinWidth, frame.Width());
    const int h = std::max(params.GIFWinHeight, frame.Height());
    const double bgValue = double(RgbRecordToColor(params.GIFBackground));
    const bool afterClear = FHave && FPreviousDisposal == 2;
    if (afterClear) {
        const TArea &p = FPrevious;
        if (p.W > 0 && p.H > 0) {
            FCanvas.FillRect(p.X, p.Y, p.X + p.W - 1, p.Y + p.H - 1, bgValue);
            FCanvas.AlphaChannel()->FillRect(p.X, p.Y, p.X + p.W - 1, p.Y + p.H - 1, 0);
        }
    } else if (FHave && FPreviousDisposal == 3) {
        RestoreArea();
    }
    const bool first = !FHave;
    if (first) {
        FCanvas.Allocate(w, h, TPxPixelFormat::px24RGB);
        FCanvas.Fill(bgValue);
        FCanvas.AlphaChannel()->Fill(0);
        FHave = true;
    } else if (FCanvas.Width() < w || FCanvas.Height() < h) {
        FCanvas.Resize(std::max(w, FCanvas.Width()), std::max(h, FCanvas.Height()), int(bgValue), 0, 0, 0);
    }
    const int fx = params.GIFXPos, fy = params.GIFYPos;
    const TArea area = Clipped(fx, fy, frame.Width(), frame.Height());
    if (params.GIFAction == 3)
        SaveArea(area);

    TPxBitmap *canvasAlpha = FCanvas.AlphaChannel();
    TPxBitmap *frameAlpha = frame.HasAlphaChannel() ? frame.AlphaChannel() : nullptr;
    std::vector<uint8_t> srcRow, alphaRow;
    for (int y = area.Y; y < area.Y + area.H; ++y) {
        // Rows are copied out first: a buffer may keep only a few rows at hand at a time.
        const uint8_t *src = frame.ScanLine(y - fy);
        srcRow.assign(src + size_t(area.X - fx) * 3, src + size_t(area.X - fx + area.W) * 3);
        alphaRow.assign(size_t(area.W), 255);
        if (frameAlpha) {
            const uint8_t *a = frameAlpha->ScanLine(y - fy);
            alphaRow.assign(a + (area.X - fx), a + (area.X - fx + area.W));
        }
        uint8_t *dst = FCanvas.ScanLine(y) + size_t(area.X) * 3;
        for (int x = 0; x < area.W; ++x)
            if (alphaRow[size_t(x)] != 0)
                std::memcpy(dst + size_t(x) * 3, srcRow.data() + size_t(x) * 3, 3);
        uint8_t *ca = canvasAlpha->ScanLine(y) + area.X;
        for (int x = 0; x < area.W; ++x) {
            if (first || afterClear)
                ca[x] = alphaRow[size_t(x)];
            else if (alphaRow[size_t(x)] != 0)
                ca[x] = 255;
        }
    }
    canvasAlpha->SyncFullyOpaque();
    FPrevious = area;
    FPreviousDisposal = params.GIFAction;
    ++FFrames;
}
