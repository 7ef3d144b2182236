#pragma once

// The shape kinds and property types of TManyShape, and the pure geometry of its outlines:
// rectangles, point lists and Bezier paths computed from plain numbers, so they can be checked
// without a canvas.

#include "platform/canvas.h"

#include <array>
#include <optional>
#include <vector>

enum class TGPShapeType {
    gstRectangle,
    gstSquare,
    gstRoundRect,
    gstRoundSquare,
    gstEllipse,
    gstCircle,
    gstDiamond,
    gstStar,
    gstPolyGon,
    gstTriangleLeft,
    gstTriangleRight,
    gstTriangleUp,
    gstTriangleDown,
    gstBullet,
    gstDogEars,
    gstTopDogEars,
    gstBottomDogEars,
    gstLeftDogEars,
    gstRightDogEars,
    gstTLDogEars,
    gstTRDogEars,
    gstBRDogEars,
    gstBLDogEars,
    gstTopTab
};

enum class TSurfaceType {
    stBrushTransparent,
    stBrushOpaque,
    stBrushImage,
    stGradientFill,
    stBrush50PercentOpaque,
    stBrush25PercentOpaque
};

enum class TFillDirection {
    gdUp,
    gdDown,
    gdLeft,
    gdRight,
    gdElliptic,
    gdRectangle,
    gdVerticalCenter,
    gdHorizontalCenter,
    gdNWSE,
    gdNWSW,
    gdSENW,
    gdSWNE,
    gdSweet,
    gdSquiggle,
    gdNeo,
    gdHorizontalTube,
    gdVerticalTube
};

enum class TShadowOrient { soNone, soLowerRight, soUpperRight, soUpperLeft, soLowerLeft };
enum class TShadowFill { sfSolid, sf25Percent, sf50Percent };
enum class TBevelDir { bvNone, bvTopLeft, bvBottomRight };
enum class TGlassDirection { gdTopDown, gdBottomUp };

bool IsDogEarKind(TGPShapeType kind);
bool IsTriangleKind(TGPShapeType kind);

// The rectangles of the shape and its shadow for a control of the given size, including the
// per-kind adjustments (the diamond's sideways shadow, the pixel that bullet, top tab and
// dog-ear kinds lose, the pixel a shadow that lies up or left moves out on that side when the
// outline is drawn with a centred pen of even width). Damaged values may put them far outside the
// control; they are kept as computed, held only within +-2^28 so that the outlines built from
// them stay inside int.
struct TShapeRects
{
    TRect Shape;
    TRect Shadow;
};
TShapeRects CalcShapeRects(TGPShapeType kind, TShadowOrient orient, int width, int height, int outlineWidth,
                           int shadowDepth, bool centredOutline = true);

// Corner ellipse of the rounded kinds and radius of the bullet and tab ends, from the control size.
int CornerSize(int width, int height, int roundPerc);

// Star or regular polygon: vectors points running clockwise from -startingAngle degrees,
// alternately at radius r and r * (100 - inVectorPercent) / 100.
std::vector<TPoint> CalcStarPoints(int left, int top, int w, int hgt, int ox, int oy, int vectors,
                                   int inVectorPercent, int startingAngle);
// The three corners of a triangle kind over the box (left, top, w, h).
std::vector<TPoint> TrianglePoints(TGPShapeType kind, int left, int top, int w, int h);
std::vector<TPoint> DiamondPoints(int left, int top, int w, int h);
// The size of a cut corner: the wanted size, or half the side when the side is too short for two.
int DogEarSize(int wanted, int side);
// Nine points (the last repeats the first) of a dog-ear kind over r with corner cuts hx, vy.
std::vector<TPoint> DogEarPoints(TGPShapeType kind, const TRect &r, int hx, int vy);
// Start point and five cubic segments; nothing when the half height (bullet) or half width
// (tab) is under 4 pixels.
std::optional<std::array<TPoint, 16>> CalcBulletPoints(TPoint p, TPoint q, int rad);
std::optional<std::array<TPoint, 16>> CalcTabPoints(TPoint p, TPoint q, int rad);
TPath BezierPath(const std::array<TPoint, 16> &points);

// One outline of any kind: drawn with the canvas's current pen and brush, or turned into the
// area it encloses (local coordinates) as far as it lies inside limit; callers pass the pixels
// they will test or clip, so the cost follows those and not the size of the outline.
struct TShapeOutline
{
    enum Kind { None, Rect, RoundRect, Ellipse, Polygon, Path } kind = None;
    TRect rect;
    int corner = 0;
    std::vector<TPoint> points;
    TPath path;

    bool IsEmpty() const { return kind == None; }
    void Draw(TCanvas &canvas) const;
    TRegion Area(const TRect &limit, TFillMode polygonMode = TFillMode::fmAlternate) const;
};
