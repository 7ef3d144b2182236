// The elliptic gradient paints each pixel once, from a map of which ellipse covers it last. It
// must leave exactly what drawing its 156 ellipses one over the other left; the reference below
// is that drawing, kept as it was, and the shape painter is compared against it with every layer
// a base can have on top.

#include "many_shape_test_util.h"

#include "platform/pascal_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

int TruncInt(double v)
{
    return static_cast<int>(std::trunc(v));
}

TColor StepColor(TColor start, TColor end, int i, int n)
{
    auto ch = [&](int shift) {
        const int s = (start >> shift) & 0xFF;
        const int e = (end >> shift) & 0xFF;
        return ((s + MulDiv(i, e - s, n)) & 0xFF) << shift;
    };
    return ch(0) | ch(8) | ch(16);
}

// The gradient as 156 filled ellipses, outermost first, over a picture the size of the control.
TBitmap ReferenceGradient(int w, int h, TColor start, TColor end)
{
    TBitmap picture = Surface(w, h, clWhite);
    TCanvas &c = picture.Canvas();
    c.Pen().SetStyle(TPenStyle::psClear);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    double x1 = -w / 4.0, y1 = -h / 4.0, x2 = w + w / 4.0 + 4, y2 = h + h / 4.0 + 4;
    const double dx = (w / 4.0 + w / 2.0) / 155, dy = (h / 4.0 + h / 2.0) / 155;
    for (int i = 0; i <= 155; ++i) {
        x1 += dx, y1 += dy, x2 -= dx, y2 -= dy;
        c.Brush().SetColor(StepColor(start, end, i, 155));
        c.Ellipse(TruncInt(x1), TruncInt(y1), TruncInt(x2), TruncInt(y2));
    }
    return picture;
}

struct TBase
{
    TGPShapeType Shape;
    int W, H;
    int K; // the composition's factor: sizes, outline, bevel and shadow grow with it
    TColor From, To;
    bool Layers; // bevel with its blur, glass, shadow
};

// The base painted with its surface from `picture` (the reference) or as the gradient itself.
TBitmap PaintBase(const TBase &b, const TBitmap *picture)
{
    TManyShape s;
    s.SetBounds(0, 0, b.W, b.H);
    s.SetShape(b.Shape);
    s.SetBackColor(b.From);
    s.SetGradientToColor(b.To);
    s.SetOutlineWidth(1); // wider solid outlines start a picture inside them, a gradient not
    s.SetOutlineColor(RGB(20, 20, 20));
    if (b.Layers) {
        s.SetUseBevel(TBevelDir::bvTopLeft);
        s.SetBevelDepth(3 * b.K);
        s.SetBlendBevel(true);
        s.SetGlassDepth(40);
        s.SetShadowOrient(TShadowOrient::soLowerRight);
        s.SetShadowDepth(4 * b.K);
        s.SetShadowFill(TShadowFill::sf50Percent);
    }
    if (picture) {
        s.SetSurfaceType(TSurfaceType::stBrushImage);
        s.SetImage(picture);
        s.SetImageTiled(false);
    } else {
        s.SetSurfaceType(TSurfaceType::stGradientFill);
        s.SetFillDirection(TFillDirection::gdElliptic);
    }
    TBitmap target = Surface(b.W + 12, b.H + 12, RGB(230, 240, 250));
    s.PaintTo(target.Canvas(), 3, 2);
    return target;
}

} // namespace

TEST(EllipticGradient, PaintsWhatTheNestedEllipsesPainted)
{
    using enum TGPShapeType;
    const TColor blue = RGB(40, 90, 200), navy = RGB(10, 20, 90);
    const TBase cases[] = {
        {gstRoundRect, 468, 60, 1, blue, navy, true},  // the banner
        {gstRoundRect, 936, 120, 2, blue, navy, true}, // the banner with font smoothing
        {gstRectangle, 400, 100, 1, clRed, clBlue, false},
        {gstRectangle, 401, 101, 1, clRed, clBlue, true}, // odd sides
        {gstEllipse, 121, 77, 1, clWhite, clBlack, true},
        {gstEllipse, 242, 154, 2, clWhite, clBlack, false},
        {gstCircle, 90, 90, 1, RGB(255, 0, 128), RGB(0, 255, 128), true},
        {gstStar, 150, 140, 1, RGB(250, 250, 0), RGB(5, 5, 5), true},
        {gstDiamond, 88, 45, 2, RGB(0, 0, 0), RGB(255, 255, 255), false},
        {gstBullet, 200, 41, 1, RGB(200, 10, 10), RGB(10, 200, 10), true},
        {gstTRDogEars, 63, 30, 1, RGB(1, 2, 3), RGB(250, 251, 252), true},
        {gstRoundSquare, 7, 7, 1, clRed, clBlue, false}, // ellipses smaller than a pixel
        {gstRectangle, 1, 300, 1, clRed, clBlue, false},
        {gstRectangle, 300, 1, 2, clRed, clBlue, false},
        {gstRectangle, 2, 2, 1, clRed, clBlue, false},
    };
    for (const TBase &b : cases) {
        SCOPED_TRACE(testing::Message() << int(b.Shape) << " " << b.W << " x " << b.H << " k " << b.K);
        const TBitmap picture = ReferenceGradient(b.W, b.H, b.From, b.To);
        const TBitmap expected = PaintBase(b, &picture);
        const TBitmap painted = PaintBase(b, nullptr);
        int differ = 0;
        for (int y = 0; y < expected.Height(); ++y)
            for (int x = 0; x < expected.Width(); ++x)
                differ += expected.GetPixel(x, y) != painted.GetPixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}
