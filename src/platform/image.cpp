#include "platform/image.h"

#include "platform/canvas.h"

#include <algorithm>

TImage::TImage()
{
    FPicture.OnChange = [this](TBitmap &) { Invalidate(); };
}

void TImage::SetPicture(const TBitmap *picture)
{
    // One repaint for the whole copy, asked for at the end.
    auto onChange = std::move(FPicture.OnChange);
    if (picture)
        FPicture.Assign(*picture);
    else
        FPicture.Clear();
    if (FPicture.PixelFormat() != TPixelFormat::pf24bit)
        FPicture.SetPixelFormat(TPixelFormat::pf24bit);
    FPicture.OnChange = std::move(onChange);
    Invalidate();
}

void TImage::SetTransparent(bool v)
{
    if (v == FTransparent)
        return;
    FTransparent = v;
    Invalidate();
}

int32_t TImage::TransparentColor() const
{
    return FPicture.Empty() ? -1 : FPicture.GetPixel(0, FPicture.Height() - 1);
}

void TImage::Paint()
{
    BeginOwnPaint();
    const int width = std::min(Width(), FPicture.Width());
    const int height = std::min(Height(), FPicture.Height());
    if (width <= 0 || height <= 0)
        return;
    TCanvas &c = TargetCanvas();
    if (!FTransparent) {
        c.CopyRect(Rect(0, 0, width, height), FPicture.Canvas(), Rect(0, 0, width, height));
        return;
    }
    // Only the part that lands on the target is visited, so a picture far larger than the surface
    // costs no more than the surface.
    const TPoint origin = c.Origin();
    const int x0 = std::max(0, -origin.X), y0 = std::max(0, -origin.Y);
    const int x1 = int(std::min<int64_t>(width, int64_t(c.Bitmap().Width()) - origin.X));
    const int y1 = int(std::min<int64_t>(height, int64_t(c.Bitmap().Height()) - origin.Y));
    const int32_t key = TransparentColor();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int32_t pixel = FPicture.GetPixel(x, y);
            if (pixel != key)
                c.SetPixel(x, y, TColor(pixel));
        }
}
