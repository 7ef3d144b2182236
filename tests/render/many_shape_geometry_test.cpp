#include "render/shape_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

using enum TGPShapeType;
using enum TShadowOrient;

TEST(ShapeRects, RectangleWithWideOutlineAndLowerRightShadow)
{
    const TShapeRects r = CalcShapeRects(gstRectangle, soLowerRight, 100, 40, 3, 5);
    EXPECT_EQ(r.Shape, Rect(1, 1, 93, 33));
    EXPECT_EQ(r.Shadow, Rect(6, 6, 98, 38));
}

TEST(ShapeRects, DamagedDepthsAndWidthsKeepTheFormulas)
{
    // However far the rectangles reach beyond the control, they are the formulas' own; only
    // values beyond the drawing layer's coordinate range are held at its edge.
    const TShapeRects deep = CalcShapeRects(gstEllipse, soLowerRight, 100, 40, 1, -200);
    EXPECT_EQ(deep.Shape, Rect(0, 0, 300, 240));
    EXPECT_EQ(deep.Shadow, Rect(-200, -200, 100, 40));
    const TShapeRects wide = CalcShapeRects(gstRectangle, soNone, 100, 40, -3000, 0);
    EXPECT_EQ(wide.Shape, Rect(-1500, -1500, 3101, 3041));
    const int edge = 1 << 28;
    const TShapeRects hostile = CalcShapeRects(gstDogEars, soUpperLeft, 30, 20, INT_MIN, INT_MIN);
    EXPECT_EQ(hostile.Shape, Rect(-edge, -edge, edge - 1, edge - 1));
    EXPECT_EQ(hostile.Shadow, Rect(-edge, -edge, edge - 1, edge - 1));
}

TEST(ShapeRects, PerKindAdjustments)
{
    // 50 x 30 control, outline 1 (h = 0, R = 50, B = 30), depth 4.
    struct Case
    {
        TGPShapeType kind;
        TShadowOrient orient;
        TRect shape, shadow;
    };
    const Case cases[] = {
        {gstRectangle, soNone, Rect(0, 0, 50, 30), Rect(0, 0, 0, 0)},
        {gstRectangle, soUpperRight, Rect(0, 4, 46, 30), Rect(4, 0, 50, 26)},
        {gstRectangle, soUpperLeft, Rect(4, 4, 50, 30), Rect(0, 0, 46, 26)},
        {gstRectangle, soLowerLeft, Rect(4, 0, 50, 26), Rect(0, 4, 46, 30)},
        // The diamond's shadow moves sideways only.
        {gstDiamond, soLowerRight, Rect(0, 0, 46, 30), Rect(4, 0, 50, 30)},
        {gstDiamond, soUpperRight, Rect(0, 0, 46, 30), Rect(4, 0, 50, 30)},
        {gstDiamond, soUpperLeft, Rect(4, 0, 50, 30), Rect(0, 0, 46, 30)},
        {gstDiamond, soLowerLeft, Rect(4, 0, 50, 30), Rect(0, 0, 46, 30)},
        {gstDiamond, soNone, Rect(0, 0, 50, 30), Rect(0, 0, 0, 0)},
        // Bullet and tab lose one pixel on the sides listed per orientation.
        {gstBullet, soNone, Rect(0, 0, 50, 30), Rect(0, 0, 0, 0)},
        {gstBullet, soLowerRight, Rect(0, 0, 46, 26), Rect(4, 4, 49, 29)},
        {gstTopTab, soUpperRight, Rect(0, 4, 46, 29), Rect(4, 0, 49, 26)},
        {gstBullet, soUpperLeft, Rect(4, 4, 49, 29), Rect(0, 0, 46, 26)},
        {gstTopTab, soLowerLeft, Rect(4, 0, 49, 25), Rect(0, 4, 46, 29)},
        // Dog ears lose the right and bottom pixel of both.
        {gstTLDogEars, soLowerRight, Rect(0, 0, 45, 25), Rect(4, 4, 49, 29)},
    };
    for (const Case &c : cases) {
        const TShapeRects r = CalcShapeRects(c.kind, c.orient, 50, 30, 1, 4);
        EXPECT_EQ(r.Shape, c.shape) << int(c.kind) << "/" << int(c.orient);
        EXPECT_EQ(r.Shadow, c.shadow) << int(c.kind) << "/" << int(c.orient);
    }
}

TEST(ShapeRects, ShadowMovesUpAndLeftByThePixelAnEvenOutlineReachesFurther)
{
    // 30 x 20, depth 3. Outline 2: h = 1, R = 29, B = 19; a shadow that lies up starts at the
    // control's top edge, one that lies left at its left edge, instead of the formulas' row and
    // column 1. Odd outlines, undrawn ones, a lower-right shadow and none keep the formulas; the
    // diamond's shadow lies sideways only, so it moves only when it lies left.
    struct Case
    {
        TGPShapeType kind;
        TShadowOrient orient;
        int outline;
        bool drawn;
        TRect shadow;
    };
    const Case cases[] = {
        {gstRectangle, soUpperLeft, 2, true, Rect(0, 0, 25, 15)},
        {gstRectangle, soUpperRight, 2, true, Rect(4, 0, 29, 15)},
        {gstRectangle, soLowerLeft, 2, true, Rect(0, 4, 25, 19)},
        {gstRectangle, soLowerRight, 2, true, Rect(4, 4, 29, 19)},
        {gstRectangle, soNone, 2, true, Rect(0, 0, 0, 0)},
        // Outline 4: h = 2, R = 27, B = 17.
        {gstRectangle, soUpperLeft, 4, true, Rect(1, 1, 23, 13)},
        {gstRectangle, soUpperRight, 4, true, Rect(5, 1, 27, 13)},
        {gstRectangle, soLowerLeft, 4, true, Rect(1, 5, 23, 17)},
        {gstRectangle, soLowerRight, 4, true, Rect(5, 5, 27, 17)},
        {gstDiamond, soUpperLeft, 2, true, Rect(0, 1, 25, 19)},
        {gstDiamond, soLowerLeft, 2, true, Rect(0, 1, 25, 19)},
        {gstDiamond, soUpperRight, 2, true, Rect(4, 1, 29, 19)},
        {gstDiamond, soLowerRight, 2, true, Rect(4, 1, 29, 19)},
        // The bullet and the dog ears keep the pixels they lose and move like the others.
        {gstBullet, soUpperRight, 2, true, Rect(4, 0, 28, 15)},
        {gstDogEars, soLowerLeft, 2, true, Rect(0, 4, 24, 18)},
        {gstRectangle, soUpperLeft, 2, false, Rect(1, 1, 26, 16)},
        {gstRectangle, soUpperRight, 2, false, Rect(4, 1, 29, 16)},
        {gstRectangle, soLowerLeft, 2, false, Rect(1, 4, 26, 19)},
        // Outline 3: h = 1, R = 28, B = 18.
        {gstRectangle, soUpperLeft, 3, true, Rect(1, 1, 25, 15)},
        {gstRectangle, soUpperRight, 3, true, Rect(4, 1, 28, 15)},
        {gstRectangle, soLowerLeft, 3, true, Rect(1, 4, 25, 18)},
    };
    for (const Case &c : cases) {
        const TShapeRects r = CalcShapeRects(c.kind, c.orient, 30, 20, c.outline, 3, c.drawn);
        EXPECT_EQ(r.Shadow, c.shadow) << int(c.kind) << "/" << int(c.orient) << "/" << c.outline << "/" << c.drawn;
    }
}

TEST(ShapeGeometry, StarPointsRunClockwiseFromStartingAngle)
{
    // Box 0,0,100,100 gives centre (50, 50) and r = 46.
    const auto p = CalcStarPoints(0, 0, 100, 100, 0, 0, 10, 56, 90);
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p[0], (TPoint{50, 4})); // straight above the centre
    const double inner = 46 * 0.44;
    const double a = -54 * std::numbers::pi / 180; // 36 degrees clockwise from straight up
    EXPECT_EQ(p[1], (TPoint{50 + int(std::lround(std::cos(a) * inner)),
                            50 + int(std::lround(std::sin(a) * inner))}));
    // Inner percent 0 makes a regular polygon: every point at the full radius.
    for (const TPoint &q : CalcStarPoints(10, 20, 100, 100, 0, 0, 6, 0, 180))
        EXPECT_NEAR(std::hypot(q.X - 60, q.Y - 70), 46, 0.75);
    // Offsets move every point.
    const auto moved = CalcStarPoints(0, 0, 100, 100, 7, -3, 10, 56, 90);
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(moved[i], (TPoint{p[i].X + 7, p[i].Y - 3}));
}

TEST(ShapeGeometry, TrianglesAndDiamondCorners)
{
    EXPECT_EQ(TrianglePoints(gstTriangleLeft, 2, 3, 10, 7), (std::vector<TPoint>{{11, 3}, {11, 9}, {2, 6}}));
    EXPECT_EQ(TrianglePoints(gstTriangleRight, 2, 3, 10, 7), (std::vector<TPoint>{{2, 3}, {11, 6}, {2, 9}}));
    EXPECT_EQ(TrianglePoints(gstTriangleUp, 2, 3, 10, 7), (std::vector<TPoint>{{7, 3}, {2, 9}, {11, 9}}));
    EXPECT_EQ(TrianglePoints(gstTriangleDown, 2, 3, 10, 7), (std::vector<TPoint>{{2, 3}, {7, 9}, {11, 3}}));
    EXPECT_EQ(DiamondPoints(2, 3, 10, 7), (std::vector<TPoint>{{7, 3}, {11, 6}, {7, 9}, {2, 6}}));
}

TEST(ShapeGeometry, DogEarCornersAndShortSides)
{
    EXPECT_EQ(DogEarSize(10, 40), 10);
    EXPECT_EQ(DogEarSize(10, 19), 9); // too short for two cuts: half the side
    // Damaged values are taken as they are (a negative cut pulls the corner outward), held only
    // within the coordinate range the drawing layer works in.
    EXPECT_EQ(DogEarSize(INT_MAX, 40), 20);
    EXPECT_EQ(DogEarSize(-5, 40), -5);
    EXPECT_EQ(DogEarSize(-100, 40), -100);
    EXPECT_EQ(DogEarSize(INT_MIN, 40), -(1 << 28));
    const TRect r = Rect(0, 0, 40, 30);
    EXPECT_EQ(DogEarPoints(gstDogEars, r, 10, 5),
              (std::vector<TPoint>{
                  {10, 0}, {30, 0}, {40, 5}, {40, 25}, {30, 30}, {10, 30}, {0, 25}, {0, 5}, {10, 0}}));
    EXPECT_EQ(DogEarPoints(gstBRDogEars, r, 10, 5),
              (std::vector<TPoint>{
                  {0, 0}, {40, 0}, {40, 0}, {40, 25}, {30, 30}, {0, 30}, {0, 30}, {0, 0}, {0, 0}}));
}

TEST(ShapeGeometry, BulletHasSquareLeftEndAndRoundRightEnd)
{
    const auto p = CalcBulletPoints({0, 0}, {99, 39}, 25);
    ASSERT_TRUE(p);
    const auto &pt = *p;
    // r = 25, ry = 19.5, m = nearest(19.5) = 20, e = 74.
    EXPECT_EQ(pt[0], (TPoint{74, 39}));
    EXPECT_EQ(pt[4], (TPoint{0, 39}));
    EXPECT_EQ(pt[7], (TPoint{0, 0}));
    EXPECT_EQ(pt[9], (TPoint{74, 0}));
    EXPECT_EQ(pt[10], (TPoint{74 + 14, 0}));  // nearest(25 * 0.5522848) = 14
    EXPECT_EQ(pt[11], (TPoint{99, 20 - 11})); // nearest(19.5 * 0.5522848) = 11
    EXPECT_EQ(pt[12], (TPoint{99, 20}));
    EXPECT_EQ(pt[13], (TPoint{99, 31}));
    EXPECT_EQ(pt[15], pt[0]);
    // The radius never exceeds the width; a half height under 4 builds nothing.
    EXPECT_EQ((*CalcBulletPoints({10, 0}, {30, 39}, 100))[0], (TPoint{10, 39}));
    // A negative radius (from a negative RoundPerc) bulges the end outward as far as it says.
    const auto out = *CalcBulletPoints({0, 0}, {99, 39}, -150);
    EXPECT_EQ(out[0], (TPoint{249, 39}));
    EXPECT_EQ(out[10], (TPoint{249 - 83, 0})); // nearest(-150 * 0.5522848) = -83
    EXPECT_FALSE(CalcBulletPoints({0, 0}, {99, 7}, 25));
    EXPECT_TRUE(CalcBulletPoints({0, 0}, {99, 8}, 25));
}

TEST(ShapeGeometry, TabArchesToTwoBelowTheTop)
{
    const auto p = CalcTabPoints({0, 0}, {99, 39}, 20);
    ASSERT_TRUE(p);
    const auto &pt = *p;
    // r = 20, rx = 49.5, m = nearest(49.5) = 50 (halves to even), t = 20, nearest(r * 0.9) = 18.
    EXPECT_EQ(pt[0], (TPoint{99, 20}));
    EXPECT_EQ(pt[4], (TPoint{99, 39}));
    EXPECT_EQ(pt[7], (TPoint{0, 39}));
    EXPECT_EQ(pt[9], (TPoint{0, 20}));
    EXPECT_EQ(pt[10], (TPoint{0, 18}));
    EXPECT_EQ(pt[11], (TPoint{50 - 45, 2})); // nearest(49.5 * 0.9) = 45
    EXPECT_EQ(pt[12], (TPoint{50, 2}));      // the highest point
    EXPECT_EQ(pt[13], (TPoint{95, 2}));
    EXPECT_EQ(pt[14], (TPoint{99, 20}));
    // The radius never exceeds the height.
    EXPECT_EQ((*CalcTabPoints({0, 0}, {99, 10}, 100))[0], (TPoint{99, 10}));
    EXPECT_EQ((*CalcTabPoints({0, 0}, {99, 39}, -100))[0], (TPoint{99, -100}));
    EXPECT_FALSE(CalcTabPoints({0, 0}, {7, 39}, 25));
    EXPECT_TRUE(CalcTabPoints({0, 0}, {8, 39}, 25));
}

TEST(ShapeGeometry, CornerSizeIsTheExactPercentageCut)
{
    struct Case
    {
        int w, h, perc, size;
    };
    // 100 * 29 / 100 is 29 exactly (a floating-point 0.29 would cut it to 28); negative sizes cut
    // toward zero; huge percentages stay within int.
    for (const Case c :
         {Case{100, 40, 25, 25}, Case{40, 100, 29, 29}, Case{100, 40, 57, 57}, Case{50, 10, 58, 29},
          Case{33, 10, 10, 3}, Case{33, 10, -10, -3}, Case{100, 40, INT_MAX, 1 << 29}}) {
        EXPECT_EQ(CornerSize(c.w, c.h, c.perc), c.size) << c.w << "x" << c.h << " " << c.perc;
    }
}
