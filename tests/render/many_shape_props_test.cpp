/*
 * Tests how TManyShape's properties behave: the values it is created with, setters that drop
 * out-of-range input, repaint requests through OnInvalidate that happen only when a value really
 * changes, the star correction and the shape catalogue, how square kinds interact with alignment,
 * and ShadeColor's per-channel limiting. Each test builds its own shapes, so no state passes from
 * one test to the next.
 */
#include "many_shape_test_util.h"

#include <gtest/gtest.h>

#include <functional>

using enum TGPShapeType;

TEST(ManyShapeProps, CreationValues)
{
    TManyShape s;
    EXPECT_EQ(s.Width(), 25);
    EXPECT_EQ(s.Height(), 25);
    EXPECT_EQ(s.BackColor(), clWhite);
    EXPECT_EQ(s.SurfaceType(), TSurfaceType::stBrushOpaque);
    EXPECT_EQ(s.Pattern(), TBrushStyle::bsClear);
    EXPECT_EQ(s.ShadowDepth(), 5);
    EXPECT_EQ(s.InVectorPercent(), 50);
    EXPECT_EQ(s.Vectors(), 10);
    EXPECT_EQ(s.StartingAngle(), 90);
    EXPECT_EQ(s.RoundPerc(), 25);
    EXPECT_TRUE(s.ImageTiled());
    EXPECT_TRUE(s.Image().Empty());
}

TEST(ManyShapeProps, RangedSettersIgnoreValuesOutside)
{
    // Holds pointers to member functions, so that one loop can check each ranged setter against
    // its matching getter.
    struct Case
    {
        const char *name;
        void (TManyShape::*set)(int);
        int (TManyShape::*get)() const;
        int value;
        bool accepted;
    };
    const Case cases[] = {
        {"Vectors", &TManyShape::SetVectors, &TManyShape::Vectors, 2, false},
        {"Vectors", &TManyShape::SetVectors, &TManyShape::Vectors, 101, false},
        {"Vectors", &TManyShape::SetVectors, &TManyShape::Vectors, 3, true},
        {"Vectors", &TManyShape::SetVectors, &TManyShape::Vectors, 100, true},
        {"StartingAngle", &TManyShape::SetStartingAngle, &TManyShape::StartingAngle, 360, false},
        {"StartingAngle", &TManyShape::SetStartingAngle, &TManyShape::StartingAngle, -1, false},
        {"StartingAngle", &TManyShape::SetStartingAngle, &TManyShape::StartingAngle, 0, true},
        {"StartingAngle", &TManyShape::SetStartingAngle, &TManyShape::StartingAngle, 359, true},
        {"InVectorPercent", &TManyShape::SetInVectorPercent, &TManyShape::InVectorPercent, 101, false},
        {"InVectorPercent", &TManyShape::SetInVectorPercent, &TManyShape::InVectorPercent, -1, false},
        {"InVectorPercent", &TManyShape::SetInVectorPercent, &TManyShape::InVectorPercent, 0, true},
        // On 40 x 30 the depth may reach 30 div 2 = 15, and has no lower bound.
        {"ShadowDepth", &TManyShape::SetShadowDepth, &TManyShape::ShadowDepth, 16, false},
        {"ShadowDepth", &TManyShape::SetShadowDepth, &TManyShape::ShadowDepth, 15, true},
        {"ShadowDepth", &TManyShape::SetShadowDepth, &TManyShape::ShadowDepth, -3, true},
    };
    for (const Case &c : cases) {
        // Each case starts from a new shape sized 40 x 30. This fixes the limit for ShadowDepth,
        // which depends on the shape's size.
        TManyShape s;
        s.SetBounds(0, 0, 40, 30);
        // The value is read before setting, so a rejected input is compared with the creation
        // value. For example, SetVectors(2) leaves 10, while SetVectors(3) gives 3.
        const int before = (s.*c.get)();
        (s.*c.set)(c.value);
        EXPECT_EQ((s.*c.get)(), c.accepted ? c.value : before) << c.name << " := " << c.value;
    }

    TManyShape s;
    // The value 5 is cast to the enum but is not one of its named values. The shape is expected to
    // keep its creation orientation, soNone.
    s.SetShadowOrient(static_cast<TShadowOrient>(5));
    EXPECT_EQ(s.ShadowOrient(), TShadowOrient::soNone);
    s.SetShadowOrient(TShadowOrient::soLowerLeft);
    EXPECT_EQ(s.ShadowOrient(), TShadowOrient::soLowerLeft);
}

TEST(ManyShapeProps, SettersRequestRepaintOnlyOnChange)
{
    TManyShape s;
    int requests = 0;
    s.OnInvalidate = [&](TGraphicControl &) { ++requests; };
    // The creation colour, the creation vector count and a rejected vector count all leave the
    // shape unchanged, so none of them should ask for a repaint.
    s.SetBackColor(clWhite);
    s.SetVectors(10);
    s.SetVectors(200); // ignored
    EXPECT_EQ(requests, 0);
    s.SetBackColor(clRed);
    s.SetRoundPerc(40);
    s.SetImage(nullptr);
    // There are three requests: the colour change, RoundPerc going from 25 to 40, and
    // SetImage(nullptr). The last one counts even though the image was already empty.
    EXPECT_EQ(requests, 3);
    // Bevel and glass depth are stored without asking for a repaint.
    s.SetBevelDepth(7); // stored only
    s.SetGlassDepth(7);
    EXPECT_EQ(requests, 3);
}

TEST(ManyShapeProps, ChangingThePictureInPlaceRequestsRepaint)
{
    TManyShape s;
    int requests = 0;
    s.OnInvalidate = [&](TGraphicControl &) { ++requests; };
    const TBitmap pic = Surface(3, 2, clRed);
    struct Case
    {
        const char *what;
        std::function<void(TBitmap &)> change;
        int requests;
    } cases[] = {
        {"assigned", [&](TBitmap &b) { b.Assign(pic); }, 1},
        {"resized", [](TBitmap &b) { b.SetSize(4, 4); }, 1},
        {"resized to its size", [](TBitmap &b) { b.SetSize(4, 4); }, 0},
        {"new pixel format", [](TBitmap &b) { b.SetPixelFormat(TPixelFormat::pf8bit); }, 1},
        {"drawn on", [](TBitmap &b) { b.Canvas().FillRect(Rect(0, 0, 2, 2)); }, 1},
        {"pixels announced", [](TBitmap &b) { b.Changed(); }, 1},
    };
    // The cases run in order on the same picture. "Resized to its size" counts no request only
    // because the case before it has already made the picture 4 x 4.
    for (const Case &c : cases) {
        requests = 0;
        // The picture is changed through the reference from Image(), without any setter, yet the
        // shape still has to notice the change.
        c.change(s.Image());
        EXPECT_EQ(requests, c.requests) << c.what;
    }
    // Setting the picture is one request, however many steps the copy takes.
    requests = 0;
    // Copying a picture in and clearing it with null are one request each.
    s.SetImage(&pic);
    s.SetImage(nullptr);
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(s.Image().Empty());
}

TEST(ManyShapeProps, StarCorrectionAndCatalogue)
{
    TManyShape s;
    s.SetInVectorPercent(0);
    s.SetVectors(4);
    s.SetStartingAngle(45);
    // A polygon keeps 0, 4 and 45. Switching to gstStar resets them to 50, 10 and 90, the creation
    // values.
    s.SetShape(gstPolyGon); // no correction for polygons
    EXPECT_EQ(s.InVectorPercent(), 0);
    EXPECT_EQ(s.Vectors(), 4);
    EXPECT_EQ(s.StartingAngle(), 45);
    s.SetShape(gstStar);
    EXPECT_EQ(s.InVectorPercent(), 50);
    EXPECT_EQ(s.Vectors(), 10);
    EXPECT_EQ(s.StartingAngle(), 90);

    // The entry's own settings come after the shape, so the correction never survives.
    s.SetShapeByIndex(7);
    EXPECT_EQ(s.Shape(), gstStar);
    EXPECT_EQ(s.InVectorPercent(), 37);
    EXPECT_EQ(s.StartingAngle(), 64);
    EXPECT_EQ(s.Vectors(), 7);
    EXPECT_EQ(TManyShape::ShapeCatalogueName(7), "Trapezoid");

    s.SetShapeByIndex(13);
    EXPECT_EQ(s.Shape(), gstPolyGon);
    EXPECT_EQ(s.Vectors(), 5);
    s.SetShapeByIndex(24);
    EXPECT_EQ(s.Shape(), gstBLDogEars);
    EXPECT_EQ(s.Vectors(), 15);
    // Indices outside 0..24 leave the current shape in place and have an empty name.
    for (int bad : {25, -1}) {
        s.SetShapeByIndex(bad);
        EXPECT_EQ(s.Shape(), gstBLDogEars);
        EXPECT_TRUE(TManyShape::ShapeCatalogueName(bad).isEmpty());
    }
    EXPECT_EQ(TManyShape::ShapeCatalogueName(0), "Circle");
    EXPECT_EQ(TManyShape::ShapeCatalogueName(24), "BL Dog Ear");
}

TEST(ManyShapeProps, SquareKindsAndAlignment)
{
    TManyShape s;
    // Picking gstCircle while aligned to the client resets the alignment to alNone.
    s.SetAlign(TAlign::alClient);
    s.SetShape(gstCircle);
    EXPECT_EQ(s.Align(), TAlign::alNone);

    // Aligned after the fact: paints as an ellipse and keeps that.
    s.SetAlign(TAlign::alClient);
    TBitmap target = Surface(40, 40, clWhite);
    s.PaintTo(target.Canvas(), 0, 0);
    EXPECT_EQ(s.Shape(), gstEllipse);

    struct Case
    {
        TGPShapeType kind;
        int w, h, paintedW;
    };
    // In these cases a square kind narrows its width to its smaller side and keeps its height (60
    // x 40 paints as 40 wide, 40 x 60 stays 40 wide). A rectangle keeps its 60.
    for (const Case c : {Case{gstSquare, 60, 40, 40}, Case{gstSquare, 40, 60, 40},
                         Case{gstRoundSquare, 30, 20, 20}, Case{gstRectangle, 60, 40, 60}}) {
        TManyShape q;
        q.SetShape(c.kind);
        q.SetBounds(0, 0, c.w, c.h);
        TBitmap t = Surface(70, 70, clWhite);
        q.PaintTo(t.Canvas(), 0, 0);
        EXPECT_EQ(q.Width(), c.paintedW) << int(c.kind) << " " << c.w << "x" << c.h;
        EXPECT_EQ(q.Height(), c.h);
        EXPECT_EQ(q.Shape(), c.kind);
    }
}

TEST(ManyShapeProps, ShadeColorStopsOneShortOnOverflow)
{
    struct Case
    {
        int channel, amount, expected;
    };
    // A channel that would pass 255 stops at 254, and one that would go below 0 stops at 1. An
    // exact 255 or 0 is kept. For example, 200 + 100 gives 254, 50 − 100 gives 1, and 155 + 100
    // gives 255.
    for (const Case c : {Case{200, 100, 254}, Case{50, -100, 1}, Case{155, 100, 255}, Case{100, -100, 0},
                         Case{10, 5, 15}, Case{10, 0, 10}, Case{0, 0, 0}}) {
        EXPECT_EQ(TManyShape::ShadeColor(Gray(c.channel), c.amount), Gray(c.expected))
            << c.channel << " + " << c.amount;
    }
    // Channels are independent; system colours are resolved first.
    EXPECT_EQ(TManyShape::ShadeColor(RGB(250, 100, 0), 10), RGB(254, 110, 10));
    // clWindow goes through ColorToRGB before each channel is lowered by one.
    EXPECT_EQ(TManyShape::ShadeColor(clWindow, -1), ColorToRGB(clWindow) - 0x010101);
}
