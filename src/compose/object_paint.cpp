#include "compose/object_paint.h"

#include "compose/final_image.h"
#include "image/pictor_proc.h"
#include "image/px_bitmap.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "render/vi_arrow.h"

#include <algorithm>

namespace {

// The bounds of a control times k until it is destroyed.
class TScaledBounds
{
public:
    TScaledBounds(TGraphicControl &c, int k)
        : FControl(c), FLeft(c.Left()), FTop(c.Top()), FWidth(c.Width()), FHeight(c.Height())
    {
        c.SetBounds(FLeft * k, FTop * k, FWidth * k, FHeight * k);
    }
    ~TScaledBounds() { FControl.SetBounds(FLeft, FTop, FWidth, FHeight); }
    TScaledBounds(const TScaledBounds &) = delete;
    TScaledBounds &operator=(const TScaledBounds &) = delete;

private:
    TGraphicControl &FControl;
    int FLeft, FTop, FWidth, FHeight;
};

void PaintText(TEZLabel &label, TBitmap &work, int k, uint8_t mode)
{
    const TFont font = label.Font();
    struct TRestoreFont
    {
        TEZLabel &Label;
        const TFont &Font;
        ~TRestoreFont() { Label.SetFont(Font); }
    } restoreFont{label, font};
    TFont scaled = font;
    scaled.SetSize(font.Size() * k);
    label.SetFont(scaled);
    TScaledBounds bounds(label, k);
    const int shift = mode == cmDown ? 1 : 0;
    label.PaintTo(work.Canvas(), label.Left() + shift, label.Top() + shift);
}

void PaintLine(TviArrowEx &line, TBitmap &work, int k)
{
    const uint16_t width = line.LineWidth();
    struct TRestoreWidth
    {
        TviArrowEx &Line;
        uint16_t Width;
        ~TRestoreWidth() { Line.SetLineWidth(Width); }
    } restoreWidth{line, width};
    line.SetLineWidth(static_cast<uint16_t>(std::min<int>(width * k, UINT16_MAX)));
    TScaledBounds bounds(line, k);
    line.PaintTo(work.Canvas(), line.Left(), line.Top());
}

// The pixel sizes inside a shape times k until it is destroyed. Made after the bounds are scaled
// and given back before they are: the shadow depth setter refuses a depth above half the size.
class TScaledShapeFeatures
{
public:
    TScaledShapeFeatures(TManyShape &s, int k)
        : FShape(s), FOutlineWidth(s.OutlineWidth()), FShadowDepth(s.ShadowDepth()),
          FHorzDogEar(s.HorzDogEar()), FVertDogEar(s.VertDogEar()), FBevelDepth(s.BevelDepth())
    {
        s.SetOutlineWidth(FOutlineWidth * k);
        s.SetShadowDepth(FShadowDepth * k);
        s.SetHorzDogEar(FHorzDogEar * k);
        s.SetVertDogEar(FVertDogEar * k);
        s.SetBevelDepth(FBevelDepth * k);
    }
    ~TScaledShapeFeatures()
    {
        FShape.SetOutlineWidth(FOutlineWidth);
        FShape.SetShadowDepth(FShadowDepth);
        FShape.SetHorzDogEar(FHorzDogEar);
        FShape.SetVertDogEar(FVertDogEar);
        FShape.SetBevelDepth(FBevelDepth);
    }
    TScaledShapeFeatures(const TScaledShapeFeatures &) = delete;
    TScaledShapeFeatures &operator=(const TScaledShapeFeatures &) = delete;

private:
    TManyShape &FShape;
    int FOutlineWidth, FShadowDepth, FHorzDogEar, FVertDogEar, FBevelDepth;
};

void PaintShape(TManyShape &shape, TBitmap &work, int k)
{
    // Everything of the shape grows with k, as the base's does, so that the reduced picture shows
    // what the canvas shows; at real size an outline or a corner cut would come out half as big.
    TScaledBounds bounds(shape, k);
    TScaledShapeFeatures features(shape, k);
    shape.PaintTo(work.Canvas(), shape.Left(), shape.Top());
}

} // namespace

bool PaintScaledObject(TGraphicControl &control, TBitmap &work, int k, uint8_t mode)
{
    if (auto *label = dynamic_cast<TEZLabel *>(&control))
        PaintText(*label, work, k, mode);
    else if (auto *line = dynamic_cast<TviArrowEx *>(&control))
        PaintLine(*line, work, k);
    else if (auto *shape = dynamic_cast<TManyShape *>(&control))
        PaintShape(*shape, work, k);
    else
        return false;
    return true;
}

QSize DrawImageObject(const TBitmap &picture, int left, int top, int width, int height, int k,
                      std::optional<int> translucent, bool transparent, TBitmap &work)
{
    if (picture.Empty() || width < 1 || height < 1)
        return {};
    // A picture at its own size is scaled pixel by pixel (each doubled, or kept as it is), so only
    // the part of it that lands on the work is scaled: an 8192 x 8192 image object took 1.9 GB to
    // be drawn on a base of a few hundred pixels.
    int shownWidth = width, shownHeight = height;
    if (width == picture.Width() && height == picture.Height() && picture.PixelFormat() == TPixelFormat::pf24bit) {
        const auto visible = [k](int64_t room, int64_t at, int size) {
            return int(std::clamp<int64_t>((room - at * k + k - 1) / k, 1, size));
        };
        shownWidth = visible(work.Width(), left, width);
        shownHeight = visible(work.Height(), top, height);
    }
    const bool part = shownWidth < width || shownHeight < height;
    const TBitmap shown = part ? TopLeft(picture, shownWidth, shownHeight) : TBitmap();
    TBitmap sized = ResampledCopy(part ? shown : picture, shownWidth * k, shownHeight * k,
                                  k == 2 ? TResampleFilter::rfNone : TResampleFilter::rfTriangle);
    sized.SetPixelFormat(TPixelFormat::pf24bit);
    TPxBitmap image;
    image.Assign(sized);
    TPxBitmap *alpha = image.AlphaChannel(); // a new channel is opaque
    if (translucent) {
        alpha->Fill(std::clamp(*translucent, 0, 255));
        alpha->SyncFullyOpaque();
    }
    if (transparent) {
        // The colour made transparent is the whole picture's lower left one.
        const int32_t lowerLeft = picture.GetPixel(0, height - 1);
        const TRgbRecord corner = part ? TRgbRecord{uint8_t(lowerLeft >> 16), uint8_t(lowerLeft >> 8), uint8_t(lowerLeft)}
                                       : image.GetRgbPixel(0, image.Height() - 1);
        TPictorProc proc;
        proc.SetAttachedImage(&image);
        proc.SetTransparentColors(corner, corner, 0);
        proc.SetAttachedImage(nullptr);
    }
    image.RenderToTBitmap(work, nullptr, nullptr, left * k, top * k, image.Width(), image.Height(), 0, 0,
                          image.Width(), image.Height(), true, false, 255, TResampleFilter::rfNone, true, 0);
    return {width * k, height * k};
}
