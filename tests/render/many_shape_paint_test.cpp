#include "many_shape_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

using enum TGPShapeType;

TEST(ManyShapePaint, PaintToPlacesShapeAndRestoresTarget)
{
    TManyShape s;
    s.SetBounds(5, 5, 20, 10);
    s.SetBackColor(clRed);
    TBitmap c = Surface(60, 60, clWhite);
    s.PaintTo(c.Canvas(), 10, 20);
    EXPECT_EQ(c.GetPixel(10, 20), clBlack); // outline corner
    EXPECT_EQ(c.GetPixel(15, 25), clRed);
    EXPECT_EQ(c.GetPixel(29, 29), clBlack);
    EXPECT_EQ(c.GetPixel(9, 19), clWhite);
    EXPECT_EQ(c.GetPixel(30, 30), clWhite);
    EXPECT_EQ(c.Canvas().Origin(), (TPoint{0, 0}));
    EXPECT_EQ(s.Origin(), (TPoint{5, 5}));

    // The next plain paint goes to the control's own canvas again.
    c.Canvas().SetOrigin(3, 3);
    s.Paint();
    EXPECT_EQ(s.Bitmap().GetPixel(5, 5), clRed);
    EXPECT_EQ(c.Canvas().Origin(), (TPoint{3, 3}));
    EXPECT_EQ(c.GetPixel(40, 40), clWhite);
}

TEST(ManyShapePaint, DitherFollowsDeviceCoordinates)
{
    // A 50 % surface ANDed with black leaves a checkerboard anchored at the target's (0, 0),
    // whatever the shape's position: at an odd X the local pattern flips.
    for (int x0 : {3, 4}) {
        TManyShape s;
        MakeBare(s, 16, 8);
        s.SetSurfaceType(TSurfaceType::stBrush50PercentOpaque);
        s.SetBackColor(clBlack);
        TBitmap c = Surface(30, 20, clWhite);
        s.PaintTo(c.Canvas(), x0, 5);
        for (int y = 5; y < 13; ++y)
            for (int x = x0; x < x0 + 16; ++x)
                ASSERT_EQ(c.GetPixel(x, y), (x + y) % 2 == 0 ? clBlack : clWhite)
                    << x0 << ": " << x << "," << y;
        EXPECT_EQ(c.GetPixel(x0 - 1, 6), clWhite);
    }

    // The 25 % dither sets every other pixel of every other row.
    TManyShape s;
    MakeBare(s, 8, 4);
    s.SetSurfaceType(TSurfaceType::stBrush25PercentOpaque);
    s.SetBackColor(RGB(0, 255, 255)); // AND keeps green and blue
    TBitmap c = Surface(8, 4, clWhite);
    s.PaintTo(c.Canvas(), 0, 0);
    EXPECT_EQ(c.GetPixel(0, 0), RGB(0, 255, 255));
    EXPECT_EQ(c.GetPixel(1, 0), clWhite);
    EXPECT_EQ(c.GetPixel(0, 1), clWhite);
    EXPECT_EQ(c.GetPixel(2, 2), RGB(0, 255, 255));
}

TEST(ManyShapePaint, TransparentShadowShadesOrDithers)
{
    // 40 x 40, depth 10, lower right: the shadow alone covers (30..39, 10..39).
    auto paint = [](bool blur, bool bright, TShadowFill fill) {
        TManyShape s;
        MakeBare(s, 40, 40);
        s.SetShadowOrient(TShadowOrient::soLowerRight);
        s.SetShadowDepth(10);
        s.SetShadowFill(fill);
        s.SetShadowBlur(blur);
        s.SetShadowBright(bright);
        s.SetShadowColor(RGB(0, 0, 255));
        TBitmap c = Surface(40, 40, Gray(128));
        s.PaintTo(c.Canvas(), 0, 0);
        return c;
    };
    EXPECT_EQ(paint(true, false, TShadowFill::sf50Percent).GetPixel(35, 35), Gray(28));
    EXPECT_EQ(paint(true, true, TShadowFill::sf50Percent).GetPixel(35, 35), Gray(228));
    EXPECT_EQ(paint(true, false, TShadowFill::sf25Percent).GetPixel(35, 35), Gray(78));
    EXPECT_EQ(paint(true, false, TShadowFill::sf50Percent).GetPixel(5, 5), Gray(128)); // under the shape

    const TBitmap dither = paint(false, false, TShadowFill::sf50Percent);
    EXPECT_EQ(dither.GetPixel(34, 34), RGB(0, 0, 128));
    EXPECT_EQ(dither.GetPixel(35, 34), Gray(128));

    const TBitmap solid = paint(false, false, TShadowFill::sfSolid);
    EXPECT_EQ(solid.GetPixel(35, 35), RGB(0, 0, 255));
}

namespace {

TBitmap PaintGradient(TFillDirection dir, int w, int h, TColor from, TColor to)
{
    TManyShape s;
    MakeBare(s, w, h);
    s.SetSurfaceType(TSurfaceType::stGradientFill);
    s.SetFillDirection(dir);
    s.SetBackColor(from);
    s.SetGradientToColor(to);
    TBitmap c = Surface(w, h, clWhite);
    s.PaintTo(c.Canvas(), 0, 0);
    return c;
}

} // namespace

TEST(ManyShapePaint, LinearGradientsHitBothColoursExactly)
{
    const TColor from = RGB(10, 200, 0), to = RGB(250, 0, 255);
    const TBitmap up = PaintGradient(TFillDirection::gdUp, 4, 256, from, to);
    EXPECT_EQ(up.GetPixel(2, 0), from);
    EXPECT_EQ(up.GetPixel(2, 255), to);
    EXPECT_EQ(up.GetPixel(2, 128), RGB(10 + 120, 200 - 100, 128)); // MulDiv(128, d, 255) rounded

    const TBitmap down = PaintGradient(TFillDirection::gdDown, 4, 256, clRed, clBlue);
    EXPECT_EQ(down.GetPixel(1, 0), clBlue);
    EXPECT_EQ(down.GetPixel(1, 255), clRed);
    // On other heights some steps get no row: 100 rows start at step 1.
    EXPECT_EQ(PaintGradient(TFillDirection::gdDown, 4, 100, clRed, clBlue).GetPixel(1, 0), RGB(1, 0, 254));

    const TBitmap left = PaintGradient(TFillDirection::gdLeft, 300, 3, from, to);
    EXPECT_EQ(left.GetPixel(0, 1), from);
    EXPECT_EQ(left.GetPixel(299, 1), to);
}

TEST(ManyShapePaint, CentreGradients)
{
    const TColor from = clBlack, to = RGB(200, 100, 40);
    const TBitmap nine = PaintGradient(TFillDirection::gdVerticalCenter, 9, 5, from, to);
    EXPECT_EQ(nine.GetPixel(0, 2), from);
    EXPECT_EQ(nine.GetPixel(8, 2), from);
    EXPECT_EQ(nine.GetPixel(4, 2), to);
    EXPECT_EQ(nine.GetPixel(1, 2), nine.GetPixel(7, 2));
    EXPECT_EQ(nine.GetPixel(2, 2), RGB(100, 50, 20));

    // A side of one pixel gives no steps at all: the start colour, not a divide by zero.
    EXPECT_EQ(PaintGradient(TFillDirection::gdVerticalCenter, 1, 5, from, to).GetPixel(0, 2), from);
    EXPECT_EQ(PaintGradient(TFillDirection::gdHorizontalCenter, 5, 1, from, to).GetPixel(2, 0), from);

    // The elliptic gradient ends in the end colour at its centre, (nearly) the start colour in
    // the corners, which only the outermost ellipses reach.
    const TBitmap ell = PaintGradient(TFillDirection::gdElliptic, 100, 40, from, to);
    EXPECT_EQ(ell.GetPixel(51, 21), to);
    EXPECT_LE(GetRValue(ell.GetPixel(0, 0)), 8);
    // The ellipses start at (-24, -9, 128, 53) and shrink by 75/155 a side per step, so the left
    // edge at mid-height is last covered by about step 50: red near MulDiv(50, 200, 155) = 65.
    EXPECT_NEAR(GetRValue(ell.GetPixel(0, 22)), 65, 4);
}

TEST(ManyShapePaint, EveryGradientCoversTheShape)
{
    // No direction may leave holes in the middle of the control nor reach past its clip.
    for (int d = 0; d <= int(TFillDirection::gdVerticalTube); ++d) {
        TManyShape s;
        MakeBare(s, 60, 30);
        s.SetSurfaceType(TSurfaceType::stGradientFill);
        s.SetFillDirection(TFillDirection(d));
        s.SetBackColor(clRed);
        s.SetGradientToColor(clBlue);
        s.SetGradientHighlightColor(clLime);
        s.SetGradientHighlightPosition(50);
        TBitmap c = Surface(80, 50, clWhite);
        s.PaintTo(c.Canvas(), 10, 10);
        EXPECT_NE(c.GetPixel(40, 25), clWhite) << d;
        EXPECT_EQ(c.GetPixel(9, 9), clWhite) << d;
        EXPECT_EQ(c.GetPixel(70, 40), clWhite) << d;
    }
}

TEST(ManyShapePaint, TubeSections)
{
    auto tube = [](int pos, TColor back, TColor high, TColor to) {
        TManyShape s;
        MakeBare(s, 100, 6);
        s.SetSurfaceType(TSurfaceType::stGradientFill);
        s.SetFillDirection(TFillDirection::gdVerticalTube);
        s.SetGradientHighlightPosition(pos);
        s.SetBackColor(back);
        s.SetGradientHighlightColor(high);
        s.SetGradientToColor(to);
        TBitmap c = Surface(100, 6, clFuchsia);
        s.PaintTo(c.Canvas(), 0, 0);
        return c;
    };
    // Split at 30: columns 0..29 run from black toward white, 30..99 from white toward red.
    const TBitmap split = tube(30, clBlack, clWhite, clRed);
    EXPECT_EQ(split.GetPixel(0, 3), clBlack);
    EXPECT_EQ(split.GetPixel(30, 3), clWhite);
    EXPECT_LT(GetRValue(split.GetPixel(29, 3)), 255);
    EXPECT_GT(GetRValue(split.GetPixel(29, 3)), 200);
    EXPECT_EQ(GetRValue(split.GetPixel(99, 3)), 255);
    EXPECT_LT(GetGValue(split.GetPixel(99, 3)), 10);
    for (int x = 1; x < 30; ++x)
        EXPECT_GE(GetRValue(split.GetPixel(x, 3)), GetRValue(split.GetPixel(x - 1, 3))) << x;

    // At 100 the end colour takes no part.
    const TBitmap full = tube(100, clBlack, clWhite, clRed);
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(GetRValue(full.GetPixel(x, 3)), GetBValue(full.GetPixel(x, 3))) << x;
    EXPECT_GT(GetRValue(full.GetPixel(99, 3)), 240);

    // Equal colours fill plainly.
    const TBitmap white = tube(40, clWhite, clWhite, clWhite);
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(white.GetPixel(x, 3), clWhite) << x;

    // Positions outside 0..100 only move the split; what lands inside is still drawn.
    EXPECT_EQ(tube(150, clBlack, clWhite, clRed).GetPixel(0, 3), clBlack);
    EXPECT_EQ(tube(-50, clBlack, clWhite, clRed).GetPixel(99, 3) & 0xFF, 255);
    EXPECT_EQ(tube(INT_MAX, clBlack, clWhite, clRed).GetPixel(0, 3), clBlack);
    EXPECT_EQ(tube(INT_MIN, clBlack, clWhite, clRed).GetPixel(99, 3) & 0xFF, 255);
}

TEST(ManyShapePaint, BevelShadesEdgesToDepth)
{
    auto bevel = [](int depth, TBevelDir dir, TColor ground) {
        TManyShape s;
        MakeBare(s, 20, 10);
        s.SetUseBevel(dir);
        s.SetBevelDepth(depth);
        TBitmap c = Surface(20, 10, ground);
        s.PaintTo(c.Canvas(), 0, 0);
        return c;
    };
    for (int depth : {0, 1}) {
        const TBitmap b = bevel(depth, TBevelDir::bvTopLeft, Gray(128));
        EXPECT_EQ(b.GetPixel(10, 0), Gray(228)) << depth;
        EXPECT_EQ(b.GetPixel(0, 5), Gray(228)) << depth;
        EXPECT_EQ(b.GetPixel(10, 1), Gray(128)) << depth;
        EXPECT_EQ(b.GetPixel(1, 5), Gray(128)) << depth;
        EXPECT_EQ(b.GetPixel(19, 5), Gray(28)) << depth;
        EXPECT_EQ(b.GetPixel(10, 9), Gray(28)) << depth;
        EXPECT_EQ(b.GetPixel(18, 5), Gray(128)) << depth;
    }
    // Depth 3 lights +100, +105, +110 inward and darkens -100, -95, -90.
    const TBitmap three = bevel(3, TBevelDir::bvTopLeft, Gray(128));
    EXPECT_EQ(three.GetPixel(10, 0), Gray(228));
    EXPECT_EQ(three.GetPixel(10, 1), Gray(233));
    EXPECT_EQ(three.GetPixel(10, 2), Gray(238));
    EXPECT_EQ(three.GetPixel(10, 3), Gray(128));
    EXPECT_EQ(three.GetPixel(19, 5), Gray(28));
    EXPECT_EQ(three.GetPixel(18, 5), Gray(33));
    EXPECT_EQ(three.GetPixel(17, 5), Gray(38));
    // The other direction swaps the sides.
    const TBitmap br = bevel(1, TBevelDir::bvBottomRight, Gray(128));
    EXPECT_EQ(br.GetPixel(10, 0), Gray(28));
    EXPECT_EQ(br.GetPixel(10, 9), Gray(228));

    // On white the corner is lit twice and stays at 254; the far corner is darkened twice.
    const TBitmap white = bevel(3, TBevelDir::bvTopLeft, clWhite);
    EXPECT_EQ(white.GetPixel(0, 0), Gray(254));
    EXPECT_EQ(white.GetPixel(19, 9), Gray(255 - 100 - 100));
}

TEST(ManyShapePaint, DiamondBevelIsSwapped)
{
    auto top = [](TGPShapeType kind) {
        TManyShape s;
        MakeBare(s, 21, 21);
        s.SetShape(kind);
        s.SetUseBevel(TBevelDir::bvTopLeft);
        s.SetBevelDepth(1);
        TBitmap c = Surface(21, 21, Gray(128));
        s.PaintTo(c.Canvas(), 0, 0);
        return c.GetPixel(10, 0);
    };
    // The apex is the first pixel of both the top and the left pass: lit twice for a
    // triangle, darkened twice for the diamond.
    EXPECT_EQ(top(gstTriangleUp), Gray(254));
    EXPECT_EQ(top(gstDiamond), Gray(1));
}

TEST(ManyShapePaint, BlendSoftensInsideShapeRect)
{
    TManyShape s;
    MakeBare(s, 40, 40);
    s.SetOutlineWidth(3); // shape rectangle (1, 1, 38, 38): a white column and row before it
    s.SetUseBevel(TBevelDir::bvTopLeft);
    s.SetBevelDepth(1);
    s.SetBlendBevel(true);
    TBitmap c = Surface(60, 60, clBlack);
    s.PaintTo(c.Canvas(), 10, 10);
    // The black inside mixes with the white margin left of and above the shape...
    EXPECT_GT(GetRValue(c.GetPixel(11, 20)), 40);
    // ...but not far inside, and nothing outside the shape rectangle changes.
    EXPECT_LT(GetRValue(c.GetPixel(30, 30)), 3);
    EXPECT_EQ(c.GetPixel(9, 20), clBlack);
    EXPECT_EQ(c.GetPixel(55, 55), clBlack);
}

TEST(ManyShapePaint, GlassColumnProfile)
{
    auto glass = [](int depth) {
        TManyShape s;
        MakeBare(s, 100, 40);
        s.SetGlassDepth(depth);
        TBitmap c = Surface(100, 40, Gray(128));
        s.PaintTo(c.Canvas(), 0, 0);
        return c;
    };
    // Depth 50 on 40 rows: g = 20 for the highlight, 10 for the shade. The glass area is the
    // shape shrunk by 5: rows 5..34.
    const TBitmap c = glass(50);
    const int x = 50;
    const int top[] = {75, 80, 90, 105, 75, 73, 71};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(c.GetPixel(x, 5 + i), Gray(128 + top[i])) << i;
    EXPECT_EQ(c.GetPixel(x, 23), Gray(128 + 75 - 2 * 14)); // the 19th pixel
    EXPECT_EQ(c.GetPixel(x, 24), Gray(128));
    const int bottom[] = {-45, -40, -30, -15, -45, -47};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c.GetPixel(x, 34 - i), Gray(128 + bottom[i])) << i;
    EXPECT_EQ(c.GetPixel(x, 26), Gray(128 - 45 - 2 * 4)); // the 9th pixel
    EXPECT_EQ(c.GetPixel(x, 25), Gray(128));
    EXPECT_EQ(c.GetPixel(x, 4), Gray(128));

    const TBitmap none = glass(0);
    for (int y = 0; y < 40; ++y)
        ASSERT_EQ(none.GetPixel(x, y), Gray(128)) << y;
}

TEST(ManyShapePaint, PictureSurface)
{
    TBitmap pic = Surface(3, 2, clRed);
    pic.SetPixel(1, 1, clBlue);
    for (bool tiled : {true, false}) {
        TManyShape s;
        MakeBare(s, 10, 10);
        s.SetSurfaceType(TSurfaceType::stBrushImage);
        s.SetImage(&pic);
        s.SetImageTiled(tiled);
        s.SetOutlineWidth(2);
        s.SetOutlineStyle(TPenStyle::psSolid);
        s.SetOutlineColor(clLime);
        TBitmap c = Surface(10, 10, clWhite);
        s.PaintTo(c.Canvas(), 0, 0);
        // A solid outline of 2 starts the tiles at (2, 2).
        EXPECT_EQ(c.GetPixel(3, 3), clBlue) << tiled;
        EXPECT_EQ(c.GetPixel(4, 3), clRed) << tiled;
        EXPECT_EQ(c.GetPixel(6, 5), tiled ? clBlue : clWhite) << tiled;
    }
}

TEST(ManyShapePaint, ExtremePropertiesStayInsideTheBitmap)
{
    // Whatever the numbers, painting touches only the target's pixels (the sanitizer build
    // checks the accesses) and the target's canvas comes back at origin (0, 0).
    for (int kind = 0; kind <= int(gstTopTab); ++kind) {
        for (int variant = 0; variant < 3; ++variant) {
            TManyShape s;
            s.SetBounds(0, 0, 30, 20);
            s.SetShape(TGPShapeType(kind));
            s.SetShadowOrient(TShadowOrient(1 + variant));
            s.SetShadowDepth(variant == 0 ? -40 : variant == 1 ? 10 : -5);
            s.SetShadowFill(TShadowFill(variant));
            s.SetShadowBlur(variant == 2);
            s.SetOutlineWidth(variant == 0 ? 0 : variant == 1 ? -7 : 50);
            s.SetSurfaceType(TSurfaceType(variant == 0 ? 3 : variant == 1 ? 4 : 1));
            s.SetFillDirection(TFillDirection::gdVerticalTube);
            s.SetGradientHighlightPosition(variant == 0 ? -1000 : 1000);
            s.SetUseBevel(TBevelDir::bvTopLeft);
            s.SetBevelDepth(variant == 0 ? -3 : 1000);
            s.SetBlendBevel(true);
            s.SetGlassDepth(variant == 1 ? 1000 : 30);
            s.SetRoundPerc(variant == 0 ? -50 : 500);
            s.SetHorzDogEar(-10);
            TBitmap c = Surface(24, 16, clWhite);
            EXPECT_NO_THROW(s.PaintTo(c.Canvas(), variant == 0 ? -7 : 5, variant == 2 ? -9 : 3));
            EXPECT_EQ(c.Canvas().Origin(), (TPoint{0, 0}));
        }
    }
    // A control with no area paints nothing and does not fail.
    TManyShape empty;
    empty.SetBounds(0, 0, 0, 0);
    empty.SetUseBevel(TBevelDir::bvTopLeft);
    empty.SetBlendBevel(true);
    TBitmap c = Surface(4, 4, clWhite);
    EXPECT_NO_THROW(empty.PaintTo(c.Canvas(), 0, 0));
}

TEST(ManyShapePaint, HostileNumbersNeitherOverflowNorThrow)
{
    // Values a damaged design file can carry: the setters take them (no range test, or no lower
    // bound), and painting must neither overflow nor build areas too large to hold.
    struct Case
    {
        int outlineWidth, shadowDepth, roundPerc, dogEar;
    };
    const Case cases[] = {
        {1, INT_MIN, 25, 10},     {INT_MIN, 5, 25, 10},     {INT_MAX, 5, 25, 10},
        {1, 5, INT_MAX, INT_MAX}, {1, 5, INT_MIN, INT_MIN}, {1, -100000, -100000, -100000},
    };
    for (const Case &v : cases) {
        for (int kind = 0; kind <= int(gstTopTab); ++kind) {
            TManyShape s;
            s.SetBounds(0, 0, 30, 20);
            s.SetShape(TGPShapeType(kind));
            s.SetShadowOrient(TShadowOrient::soUpperLeft);
            s.SetShadowDepth(v.shadowDepth);
            s.SetShadowFill(TShadowFill::sf50Percent);
            s.SetOutlineWidth(v.outlineWidth);
            s.SetRoundPerc(v.roundPerc);
            s.SetHorzDogEar(v.dogEar);
            s.SetVertDogEar(v.dogEar);
            s.SetSurfaceType(TSurfaceType::stGradientFill);
            s.SetUseBevel(TBevelDir::bvTopLeft);
            s.SetBlendBevel(true);
            s.SetGlassDepth(40);
            TBitmap c = Surface(40, 30, clWhite);
            EXPECT_NO_THROW(s.PaintTo(c.Canvas(), 5, 5))
                << kind << " " << v.outlineWidth << " " << v.shadowDepth;
            s.SetShadowBlur(true);
            EXPECT_NO_THROW(s.PaintTo(c.Canvas(), 5, 5)) << kind;
        }
    }
}

TEST(ManyShapePaint, HugeShapesPaintWhatTheTargetShows)
{
    // A shape far larger than the target it is painted on: its areas and scratch bitmaps may not
    // grow with the shape, only what lands on the 50 x 50 target is drawn.
    TBitmap pic = Surface(2, 2, clLime);
    pic.SetPixel(1, 1, clBlue);
    struct Case
    {
        const char *name;
        TGPShapeType kind;
        int size, x, y;
        std::function<void(TManyShape &)> setup;
        std::function<TColor(int x, int y)> expected; // -1: anything but the white ground
    };
    const Case cases[] = {
        {"gradient rectangle", gstRectangle, 17000, 0, 0,
         [](TManyShape &s) {
             s.SetSurfaceType(TSurfaceType::stGradientFill);
             s.SetBackColor(clRed);
             s.SetGradientToColor(clBlue);
         },
         [](int, int) { return clRed; }}, // the first band is 66 rows high
        {"gradient ellipse, middle", gstEllipse, 17000, -8475, -8475,
         [](TManyShape &s) {
             s.SetSurfaceType(TSurfaceType::stGradientFill);
             s.SetFillDirection(TFillDirection::gdElliptic);
         },
         [](int, int) { return TColor(-1); }},
        {"bevel", gstRectangle, 17000, 0, 0,
         [](TManyShape &s) {
             s.SetSurfaceType(TSurfaceType::stBrushOpaque);
             s.SetBackColor(Gray(128));
             s.SetUseBevel(TBevelDir::bvTopLeft);
             s.SetBevelDepth(2);
         },
         [](int x, int y) {
             // Rows 0 and 1 lit by the top pass, columns 0 and 1 by the left pass, in that order.
             const auto shade = [](int v, int a) { return v + a > 255 ? 254 : v + a; };
             int v = 128;
             if (y < 2)
                 v = shade(v, 100 + 5 * y);
             if (x < 2)
                 v = shade(v, 100 + 5 * x);
             return Gray(v);
         }},
        {"blended bevel", gstRoundRect, 17000, -3000, -3000,
         [](TManyShape &s) {
             s.SetSurfaceType(TSurfaceType::stBrushOpaque);
             s.SetBackColor(Gray(128));
             s.SetUseBevel(TBevelDir::bvTopLeft);
             s.SetBevelDepth(2);
             s.SetBlendBevel(true);
         },
         [](int, int) { return TColor(-1); }},
        {"tiled picture", gstRectangle, 17000, -9001, -9001,
         [&](TManyShape &s) {
             s.SetSurfaceType(TSurfaceType::stBrushImage);
             s.SetImage(&pic);
         },
         [](int x, int y) { return (x + 1) % 2 == 1 && (y + 1) % 2 == 1 ? clBlue : clLime; }},
        // Depth -18000 puts the shape at (0, 0, 27000, 27000) and its shadow at (-18000, -18000,
        // 9000, 9000); the target corner lies in the shadow ellipse only.
        {"deep shadow", gstEllipse, 9000, 0, 0,
         [](TManyShape &s) {
             s.SetShadowOrient(TShadowOrient::soLowerRight);
             s.SetShadowDepth(-18000);
             s.SetShadowColor(clNavy);
         },
         [](int, int) { return clNavy; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TManyShape s;
        MakeBare(s, c.size, c.size);
        s.SetShape(c.kind);
        c.setup(s);
        TBitmap target = Surface(50, 50, clWhite);
        ASSERT_NO_THROW(s.PaintTo(target.Canvas(), c.x, c.y));
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                const TColor want = c.expected(x, y);
                if (want < 0)
                    ASSERT_NE(target.GetPixel(x, y), clWhite) << x << "," << y;
                else
                    ASSERT_EQ(target.GetPixel(x, y), want) << x << "," << y;
            }
    }
}

TEST(ManyShapePaint, DamagedValuesKeepTheSpecifiedGeometry)
{
    // Writes are cut to the target; the outline itself stays where the numbers put it, however far
    // that reaches beyond the control. Each case fills the shape black on white, shadow unseen.
    struct Case
    {
        const char *name;
        int w, h, x;
        std::function<void(TManyShape &)> setup;
        TRegion expected; // in target coordinates
    };
    const Case cases[] = {
        // Depth -200 on 100 x 40, lower right: the shape rectangle is (0, 0, 300, 240).
        {"ellipse under a deep shadow", 100, 40, 0,
         [](TManyShape &s) {
             s.SetShape(gstEllipse);
             s.SetShadowOrient(TShadowOrient::soLowerRight);
             s.SetShadowDepth(-200);
         },
         TRegion::FromEllipse(Rect(0, 0, 300, 240))},
        // A negative cut of -100 pulls the top-left corner out to (-100, 0); the control sits at
        // x = 120 of the target, so the corner shows at 20.
        {"negative dog ear", 60, 40, 120,
         [](TManyShape &s) {
             s.SetShape(gstTLDogEars);
             s.SetHorzDogEar(-100);
         },
         TRegion::FromPolygon({{20, 0}, {179, 0}, {179, 39}, {120, 39}, {120, 10}}, TFillMode::fmAlternate)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TManyShape s;
        MakeBare(s, c.w, c.h);
        s.SetSurfaceType(TSurfaceType::stBrushOpaque);
        s.SetBackColor(clBlack);
        s.SetShadowColor(clWhite);
        s.SetShadowOutlineColor(clWhite);
        c.setup(s);
        TBitmap target = Surface(c.x + c.w, c.h, clWhite);
        s.PaintTo(target.Canvas(), c.x, 0);
        int mismatches = 0, filled = 0;
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x) {
                const bool black = target.GetPixel(x, y) == clBlack;
                filled += black;
                mismatches += black != c.expected.Contains(x, y);
            }
        EXPECT_EQ(mismatches, 0) << filled << " filled";
    }
}

TEST(ManyShapePaint, OwnCanvasPaintsAsOnTheParentAndAfreshEachTime)
{
    // On its own canvas the control stands at (Left, Top) of its parent: the dither lies as it
    // would there, and every paint starts from the same fresh surface, so layers that shade what
    // is beneath (a bevel here) do not pile up from one paint to the next.
    TManyShape s;
    MakeBare(s, 20, 12);
    s.SetLeft(3);
    s.SetShadowOrient(TShadowOrient::soLowerRight);
    s.SetShadowDepth(3);
    s.SetShadowColor(clWhite); // a white ground for the dither to show on
    s.SetShadowOutlineColor(clWhite);
    s.SetSurfaceType(TSurfaceType::stBrush50PercentOpaque);
    s.SetBackColor(clBlack);
    s.SetUseBevel(TBevelDir::bvTopLeft);
    s.SetBevelDepth(2);

    TBitmap parent(23, 12); // zero-filled, as a fresh own canvas
    s.PaintTo(parent.Canvas(), 3, 0);
    for (int pass = 0; pass < 2; ++pass) {
        s.Paint();
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(s.Bitmap().GetPixel(x, y), parent.GetPixel(x + 3, y))
                    << "paint " << pass << " at " << x << "," << y;
    }
    // Local pixel (4, 3) lies on parent column 7: an even sum, so the dither set it black.
    EXPECT_EQ(s.Bitmap().GetPixel(4, 3), clBlack);
    EXPECT_EQ(s.Bitmap().GetPixel(3, 3), clWhite);
}

TEST(ManyShapePaint, BackToFrontGlassAreaIsTheSameForEveryBoxKind)
{
    // 8 wide: the glass area, the shape shrunk by 5, is (5, 5, 3, 35), back to front. Like GDI,
    // the rectangle region takes it as (3, 5, 5, 35), as the drawn rounded and elliptic kinds do.
    auto glass = [](TGPShapeType kind) {
        TManyShape s;
        MakeBare(s, 8, 40);
        s.SetShape(kind);
        s.SetRoundPerc(0);
        s.SetGlassDepth(50);
        TBitmap c = Surface(8, 40, Gray(128));
        s.PaintTo(c.Canvas(), 0, 0);
        return c;
    };
    const TBitmap rect = glass(gstRectangle);
    const TBitmap round = glass(gstRoundRect);
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(rect.GetPixel(x, y), round.GetPixel(x, y)) << x << "," << y;
            changed += rect.GetPixel(x, y) != Gray(128);
        }
    EXPECT_GT(changed, 0);
    EXPECT_NE(rect.GetPixel(3, 6), Gray(128));
    EXPECT_EQ(rect.GetPixel(2, 6), Gray(128));
}

TEST(ManyShapePaint, EvenOutlinesOfCurvedKindsPaintTheSameAtEveryOrigin)
{
    for (TGPShapeType kind : {gstBullet, gstTopTab})
        for (int width : {2, 4}) {
            auto paint = [&](int x0, int y0) {
                TManyShape s;
                s.SetBounds(0, 0, 132, 70);
                s.SetShape(kind);
                s.SetOutlineWidth(width);
                s.SetBackColor(clRed);
                TBitmap c = Surface(160, 150, clWhite);
                s.PaintTo(c.Canvas(), x0, y0);
                return std::make_pair(std::move(c), TPoint{x0, y0});
            };
            const auto [home, _] = paint(0, 0);
            for (TPoint at : {TPoint{9, 65}, TPoint{1, 1}, TPoint{27, 3}, TPoint{-5, 78}}) {
                const auto [moved, o] = paint(at.X, at.Y);
                int differ = 0;
                for (int y = 0; y < 70; ++y)
                    for (int x = 0; x < 132; ++x)
                        if (x + o.X >= 0 && y + o.Y < 150)
                            differ += home.GetPixel(x, y) != moved.GetPixel(x + o.X, y + o.Y);
                EXPECT_EQ(differ, 0) << int(kind) << " width " << width << " at " << at.X << "," << at.Y;
            }
        }
}

TEST(ManyShapePaint, DithersCoverABackToFrontShapeRectLikeTheOtherSurfaces)
{
    // An outline wider than the control turns the surface rectangle back to front; opaque and
    // gradient surfaces fill its forward form, and so must the dithers.
    auto paint = [](TSurfaceType surface) {
        TManyShape s;
        s.SetBounds(0, 0, 50, 50);
        s.SetShape(gstRectangle);
        s.SetOutlineWidth(60);
        s.SetOutlineStyle(TPenStyle::psClear);
        s.SetSurfaceType(surface);
        s.SetBackColor(clBlack);
        TBitmap c = Surface(50, 50, clWhite);
        s.PaintTo(c.Canvas(), 0, 0);
        return c;
    };
    const TBitmap opaque = paint(TSurfaceType::stBrushOpaque);
    const TBitmap half = paint(TSurfaceType::stBrush50PercentOpaque);
    const TBitmap quarter = paint(TSurfaceType::stBrush25PercentOpaque);
    int filled = 0, halfSet = 0, quarterSet = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            const bool in = opaque.GetPixel(x, y) != clWhite;
            filled += in;
            halfSet += half.GetPixel(x, y) != clWhite;
            quarterSet += quarter.GetPixel(x, y) != clWhite;
            ASSERT_TRUE(in || half.GetPixel(x, y) == clWhite) << x << "," << y;
            ASSERT_TRUE(in || quarter.GetPixel(x, y) == clWhite) << x << "," << y;
        }
    EXPECT_EQ(filled, 900);
    EXPECT_EQ(halfSet, 450);
    EXPECT_EQ(quarterSet, 225);
}

namespace {

// How deep the shadow shows beyond the shape along one line of the painted control: the run of
// shadow pixels next to the shape's outer edge on the side the shadow lies, and whether every
// shadow pixel of that side belongs to the run (no blank gap between shadow and shape).
struct TShadowRun
{
    int Depth = 0;
    bool Unbroken = false;
};

TShadowRun ShadowRunBeyondShape(const TBitmap &c, bool vertical, int line, bool fromStart, TColor ground,
                                TColor shadow)
{
    const int n = vertical ? c.Height() : c.Width();
    auto at = [&](int i) {
        const int k = fromStart ? i : n - 1 - i;
        return vertical ? c.GetPixel(line, k) : c.GetPixel(k, line);
    };
    int edge = 0; // the first shape pixel seen from the shadow's side
    while (edge < n && (at(edge) == ground || at(edge) == shadow))
        ++edge;
    TShadowRun r;
    while (r.Depth < edge && at(edge - 1 - r.Depth) == shadow)
        ++r.Depth;
    int all = 0;
    for (int i = 0; i < edge; ++i)
        all += at(i) == shadow;
    r.Unbroken = all == r.Depth;
    return r;
}

} // namespace

TEST(ManyShapePaint, ShadowShowsAsDeepInEveryDirectionAsLowerRight)
{
    // The base's defaults are a 2-pixel outline and a 3-pixel solid shadow. The outline's pen
    // reaches further out on the left and top than on the right and bottom when its width is even;
    // a shadow that lies up or left must still show as many pixels beyond the outline on that side
    // as a lower-right one does on its own, with nothing blank between them.
    const TColor ground = clWhite, shadow = clBlue;
    auto paint = [&](TGPShapeType kind, int width, TPenStyle style, TShadowOrient orient) {
        TManyShape s;
        s.SetBounds(0, 0, 60, 40);
        s.SetShape(kind);
        s.SetOutlineWidth(width);
        s.SetOutlineStyle(style);
        s.SetShadowDepth(3);
        s.SetShadowOrient(orient);
        s.SetShadowColor(shadow);
        s.SetShadowOutlineColor(shadow);
        s.SetBackColor(clRed);
        TBitmap c = Surface(60, 40, ground);
        s.PaintTo(c.Canvas(), 0, 0);
        return c;
    };
    // Where each direction's shadow lies: from the start of a row (left) and of a column (top).
    struct Direction
    {
        TShadowOrient orient;
        const char *name;
        bool left, up;
    };
    const Direction directions[] = {
        {TShadowOrient::soUpperLeft, "upper left", true, true},
        {TShadowOrient::soUpperRight, "upper right", false, true},
        {TShadowOrient::soLowerLeft, "lower left", true, false},
    };
    for (TGPShapeType kind : {gstRectangle, gstRoundRect, gstDogEars, gstDiamond})
        for (int width : {1, 2, 3, 4})
            for (TPenStyle style : {TPenStyle::psSolid, TPenStyle::psClear}) {
                const TBitmap lowerRight = paint(kind, width, style, TShadowOrient::soLowerRight);
                for (const Direction &d : directions) {
                    SCOPED_TRACE(testing::Message() << d.name << ", kind " << int(kind) << ", outline " << width
                                                    << (style == TPenStyle::psClear ? " clear" : " solid"));
                    const TBitmap painted = paint(kind, width, style, d.orient);
                    for (bool vertical : {false, true}) {
                        // The diamond's shadow lies sideways only and shows its depth on the row
                        // through the side corners, which a pen wider than 2 cuts unevenly.
                        if (kind == gstDiamond && (vertical || width > 2))
                            continue;
                        const bool fromStart = vertical ? d.up : d.left;
                        const TShadowRun run = ShadowRunBeyondShape(painted, vertical, 20, fromStart, ground, shadow);
                        const TShadowRun lr = ShadowRunBeyondShape(lowerRight, vertical, 20, false, ground, shadow);
                        const char *side = vertical ? (d.up ? "top" : "bottom") : (d.left ? "left" : "right");
                        EXPECT_EQ(run.Depth, lr.Depth) << side;
                        EXPECT_TRUE(run.Unbroken) << side;
                        EXPECT_TRUE(lr.Unbroken) << side;
                        if (width <= 2 || style == TPenStyle::psClear) {
                            EXPECT_EQ(run.Depth, 3) << side;
                        }
                    }
                }
            }
}
