/*
 * Implements the scratch picture that effect procedures draw a frame into. The constructor sizes
 * it to the frame and sets the background brush. The copy methods bring pieces of the source
 * across, and Finish puts the result over the frame. When Transparent is set, the piece copies and
 * Finish use BrushCopy with TransparentColor instead of CopyRect.
 */
#include "animation/afx_scratch.h"

#include "platform/canvas.h"

namespace afx {

TScratch::TScratch(TBitmap &source, TBitmap &frame, const TAFXFrameParams &params, bool fillBg)
    : W(frame.Width()), H(frame.Height()), FSource(source), FFrame(frame), FParams(params)
{
    Picture.SetSize(W, H);
    TCanvas &c = Picture.Canvas();
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    // This brush stays set for Fill and BrushCopy, so fillBg false skips only the first fill.
    c.Brush().SetColor(Background(params));
    if (fillBg)
        c.FillRect(TRect{0, 0, W, H});
}

void TScratch::Move(const TRect &src, const TRect &dest)
{
    Picture.Canvas().CopyRect(dest, FSource.Canvas(), src);
}

void TScratch::MovePiece(const TRect &src, const TRect &dest)
{
    if (FParams.Transparent)
        Picture.Canvas().BrushCopy(dest, FSource, src, FParams.TransparentColor);
    else
        Move(src, dest);
}

void TScratch::Fill(const TRect &r)
{
    Picture.Canvas().FillRect(TRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom),
                                    std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)});
}

void TScratch::CopyPixel(int64_t x, int64_t y)
{
    // The source may be smaller than the frame, so both sizes are checked, and this is done on the
    // 64-bit values before they are cast to int.
    if (x < 0 || y < 0 || x >= W || y >= H || x >= FSource.Width() || y >= FSource.Height())
        return;
    Picture.SetPixel(int(x), int(y), FSource.GetPixel(int(x), int(y)));
}

void TScratch::Finish(const TRect &src)
{
    // The destination is always the whole frame, so a src smaller than W by H is stretched over
    // it.
    const TRect all{0, 0, FFrame.Width(), FFrame.Height()};
    if (FParams.Transparent)
        FFrame.Canvas().BrushCopy(all, Picture, src, FParams.TransparentColor);
    else
        FFrame.Canvas().CopyRect(all, Picture.Canvas(), src);
}

} // namespace afx
