/*
 * Paints a graphic control in one of many shape kinds, chosen directly or by position in an editor
 * catalogue that also carries star settings. Property setters store a changed value and ask the
 * host for a paint, ignoring equal or out-of-range values. Paint first keeps square kinds square,
 * then BuildOutlines turns the kind's family into shape, shadow and glass outlines once, and
 * PaintShadow, PaintSurface, the bevel and glass steps and the final outline all draw from that
 * one set in that order. The picture lives either in the own bitmap FImage or in a shared const
 * bitmap, and FSettingImage keeps FImage's change handler from invalidating while the control
 * itself swaps between them. FOrigin holds where the control is drawn: its own position, or the
 * point lent by PaintTo while that paint runs.
 */
#include "render/many_shape.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The editor's shape list: kind plus the star settings some entries carry.
struct TCatalogueEntry
{
    // The text ShapeCatalogueName returns, read as Latin-1.
    const char *Name;
    TGPShapeType Shape;
    // Values of 0 and up go through the ordinary setters, so they must lie in those setters'
    // ranges (0..100 here, 0..359 for the angle, 3..100 for vectors) or they are dropped without
    // notice.
    int InVectorPercent = -1; // -1: leave the property alone
    int StartingAngle = -1;
    int Vectors = -1;
};

using enum TGPShapeType;
// Looked up by position: an entry's index here is the index SetShapeByIndex and ShapeCatalogueName
// take, so reordering changes what every stored index means; index 8, for instance, is "Star" with
// in-vector 56, angle 90 and 10 vectors.
const std::array<TCatalogueEntry, TManyShape::ShapeCatalogueCount> Catalogue = {{
    {"Circle", gstCircle},
    {"Ellipse", gstEllipse},
    {"Square", gstSquare},
    {"Rounded Square", gstRoundSquare},
    {"Rectangle", gstRectangle},
    {"Rounded Rect.", gstRoundRect},
    {"Parallelogram", gstPolyGon, 18, 141, 4},
    {"Trapezoid", gstStar, 37, 64, 7},
    {"Star", gstStar, 56, 90, 10},
    {"Left Triangle", gstTriangleLeft},
    {"Right Triangle", gstTriangleRight},
    {"Up Triangle", gstTriangleUp},
    {"Down Triangle", gstTriangleDown},
    {"Pentagon", gstPolyGon, 0, 161, 5},
    {"Hexagon", gstPolyGon, 0, 180, 6},
    {"Bullet", gstBullet, -1, -1, 15},
    {"Dog Ears", gstDogEars, -1, -1, 15},
    {"Top Dog Ears", gstTopDogEars, -1, -1, 15},
    {"Bottom Dog Ears", gstBottomDogEars, -1, -1, 15},
    {"Left Dog Ears", gstLeftDogEars, -1, -1, 15},
    {"Right Dog Ears", gstRightDogEars, -1, -1, 15},
    {"TL Dog Ear", gstTLDogEars, -1, -1, 15},
    {"TR Dog Ear", gstTRDogEars, -1, -1, 15},
    {"BR Dog Ear", gstBRDogEars, -1, -1, 15},
    {"BL Dog Ear", gstBLDogEars, -1, -1, 15},
}};

// The kinds Paint keeps square by narrowing the control, and for which SetShape drops any
// alignment.
bool IsSquareKind(TGPShapeType k)
{
    return k == gstSquare || k == gstRoundSquare || k == gstCircle;
}

// The painters fall into these families; each family shares outline, glass and surface rules.
enum class TFamily { Rect, RoundRect, Ellipse, Diamond, Star, Triangle, Bullet, DogEar, Tab };

// Any kind not listed in the switch becomes a triangle when IsTriangleKind says so and a dog ear
// otherwise, so a newly added kind falls into the dog-ear family unless it is listed here.
TFamily FamilyOf(TGPShapeType k)
{
    switch (k) {
    case gstRectangle:
    case gstSquare:
        return TFamily::Rect;
    case gstRoundRect:
    case gstRoundSquare:
        return TFamily::RoundRect;
    case gstEllipse:
    case gstCircle:
        return TFamily::Ellipse;
    case gstDiamond:
        return TFamily::Diamond;
    case gstStar:
    case gstPolyGon:
        return TFamily::Star;
    case gstBullet:
        return TFamily::Bullet;
    case gstTopTab:
        return TFamily::Tab;
    default:
        break;
    }
    return IsTriangleKind(k) ? TFamily::Triangle : TFamily::DogEar;
}

// Moves every edge inward by the same amount: (0, 0, 40, 30) shrunk by 5 gives (5, 5, 35, 25).
TRect Shrunk(const TRect &r, int by)
{
    return Rect(r.Left + by, r.Top + by, r.Right - by, r.Bottom - by);
}

// The corner is meant for the rounded-rectangle kind; the other kinds leave it at 0.
TShapeOutline RectOutline(TShapeOutline::Kind kind, const TRect &r, int corner = 0)
{
    TShapeOutline o;
    o.kind = kind;
    o.rect = r;
    o.corner = corner;
    return o;
}

TShapeOutline PolygonOutline(std::vector<TPoint> points)
{
    TShapeOutline o;
    o.kind = TShapeOutline::Polygon;
    o.points = std::move(points);
    return o;
}

// With no points the outline stays default-constructed, which PaintSurface and PaintShadow then
// skip through their IsEmpty checks.
TShapeOutline PathOutline(const std::optional<std::array<TPoint, 16>> &points)
{
    TShapeOutline o;
    if (points) {
        o.kind = TShapeOutline::Path;
        o.path = BezierPath(*points);
    }
    return o;
}

} // namespace

// Made once per paint by BuildOutlines and read by every drawing step, so shape, shadow, bevel and
// glass all agree on the same geometry.
struct TManyShape::TKindOutlines
{
    TFamily Family;
    TShapeRects Rects;
    TShapeOutline Shape;
    TShapeOutline Shadow;
    TShapeOutline Glass; // None: the kind has no glass
};

// Edits to FImage made from outside invalidate the control; Image, SharedImage and SetImage raise
// FSettingImage around their own edits so that those do not.
TManyShape::TManyShape()
{
    SetBounds(0, 0, 25, 25);
    FOrigin = {Left(), Top()};
    FImage.OnChange = [this](TBitmap &) {
        if (!FSettingImage)
            Invalidate();
    };
}

TManyShape::~TManyShape() = default;

// An index outside the catalogue gives an empty string rather than failing.
QString TManyShape::ShapeCatalogueName(int index)
{
    if (index < 0 || index >= ShapeCatalogueCount)
        return QString();
    return QString::fromLatin1(Catalogue[index].Name);
}

// ---- properties ------------------------------------------------------------------------------

// Without a window there is no painting on the spot: a "repainting" setter asks the host for a
// paint just as an invalidating one does.
void TManyShape::Repaint()
{
    Invalidate();
}

// Both setter kinds return early on an equal value, so assigning the current value never asks for
// a paint; Repaint itself only invalidates.
#define QUILLORA_REPAINT_SETTER(Name, Type)                                                                  \
    void TManyShape::Set##Name(Type v)                                                                       \
    {                                                                                                        \
        if (F##Name == v)                                                                                    \
            return;                                                                                          \
        F##Name = v;                                                                                         \
        Repaint();                                                                                           \
    }
#define QUILLORA_INVALIDATE_SETTER(Name, Type)                                                               \
    void TManyShape::Set##Name(Type v)                                                                       \
    {                                                                                                        \
        if (F##Name == v)                                                                                    \
            return;                                                                                          \
        F##Name = v;                                                                                         \
        Invalidate();                                                                                        \
    }

QUILLORA_REPAINT_SETTER(BackColor, TColor)
QUILLORA_REPAINT_SETTER(FillDirection, TFillDirection)
QUILLORA_REPAINT_SETTER(ForeColor, TColor)
QUILLORA_REPAINT_SETTER(GradientToColor, TColor)
QUILLORA_REPAINT_SETTER(GradientHighlightColor, TColor)
QUILLORA_REPAINT_SETTER(GradientHighlightPosition, int)
QUILLORA_REPAINT_SETTER(OutlineColor, TColor)
QUILLORA_REPAINT_SETTER(OutlineStyle, TPenStyle)
QUILLORA_REPAINT_SETTER(ShadowOutlineStyle, TPenStyle)
QUILLORA_REPAINT_SETTER(OutlineWidth, int)
QUILLORA_REPAINT_SETTER(Pattern, TBrushStyle)
QUILLORA_REPAINT_SETTER(ShadowColor, TColor)
QUILLORA_REPAINT_SETTER(ShadowOutlineColor, TColor)
QUILLORA_REPAINT_SETTER(ShadowFill, TShadowFill)
QUILLORA_REPAINT_SETTER(SurfaceType, TSurfaceType)
QUILLORA_INVALIDATE_SETTER(RoundPerc, int)
QUILLORA_INVALIDATE_SETTER(HorzDogEar, int)
QUILLORA_INVALIDATE_SETTER(VertDogEar, int)

#undef QUILLORA_REPAINT_SETTER
#undef QUILLORA_INVALIDATE_SETTER

void TManyShape::SetAlign(TAlign v)
{
    if (v == FAlign)
        return;
    FAlign = v;
    Invalidate();
}

// Copies the shared picture back into FImage before handing out a writable reference, so changes
// made through it never reach the shared bitmap; the shared pointer is dropped afterwards, so
// FImage is the picture from then on.
TBitmap &TManyShape::Image()
{
    if (FSharedImage) {
        FSettingImage = true;
        FImage.Assign(*FSharedImage);
        FSettingImage = false;
        FSharedImage.reset();
    }
    return FImage;
}

// Moves FImage into a new shared bitmap on the first call only; later calls return the same
// pointer until Image or SetImage ends the sharing.
std::shared_ptr<const TBitmap> TManyShape::SharedImage()
{
    if (!FSharedImage) {
        FSettingImage = true;
        FSharedImage = std::make_shared<const TBitmap>(std::move(FImage)); // leaves FImage empty
        FSettingImage = false;
    }
    return FSharedImage;
}

// A null pointer goes to the raw-pointer overload, which empties the picture; handing in the
// bitmap already shared still requests a paint.
void TManyShape::SetImage(std::shared_ptr<const TBitmap> v)
{
    if (!v) {
        SetImage(static_cast<const TBitmap *>(nullptr));
        return;
    }
    if (v != FSharedImage) {
        FSettingImage = true;
        FImage.Clear();
        FSettingImage = false;
        FSharedImage = std::move(v);
    }
    Invalidate();
}

// Moving the shared pointer into a local keeps that bitmap alive until Assign has copied from v,
// and leaves FSharedImage empty, so FImage alone holds the picture afterwards.
void TManyShape::SetImage(const TBitmap *v)
{
    const auto shared = std::move(FSharedImage); // v may be the shared picture
    FSettingImage = true;
    if (v)
        FImage.Assign(*v);
    else {
        // A null picture is emptied by setting both sizes to 0.
        FImage.SetHeight(0);
        FImage.SetWidth(0);
    }
    FSettingImage = false;
    Invalidate();
}

void TManyShape::SetInVectorPercent(int v)
{
    // Only 0..100 is taken; anything else leaves the property unchanged.
    if (v < 0 || v > 100 || v == FInVectorPercent)
        return;
    FInVectorPercent = v;
    Invalidate();
}

void TManyShape::SetVectors(int v)
{
    // Only 3..100 vectors are taken.
    if (v < 3 || v > 100 || v == FVectors)
        return;
    FVectors = v;
    Invalidate();
}

void TManyShape::SetStartingAngle(int v)
{
    // Only angles 0..359 are taken.
    if (v < 0 || v > 359 || v == FStartingAngle)
        return;
    FStartingAngle = v;
    Invalidate();
}

void TManyShape::SetShadowDepth(int v)
{
    // No lower bound: a negative depth is taken as it is.
    if (v > Width() / 2 || v > Height() / 2 || v == FShadowDepth)
        return;
    FShadowDepth = v;
    Invalidate();
}

void TManyShape::SetShadowOrient(TShadowOrient v)
{
    // Only the five orientations 0..4 are taken.
    if (int(v) < 0 || int(v) > 4 || v == FShadowOrient)
        return;
    FShadowOrient = v;
    Invalidate();
}

void TManyShape::SetShape(TGPShapeType v)
{
    if (v != FShape) {
        FShape = v;
        Invalidate();
    }
    // These run even when the kind is unchanged: a square kind always loses alignment, and
    // choosing a star raises an in-vector of 0 to 50, fewer than 10 vectors to 10, and sets the
    // angle to 90.
    if (IsSquareKind(v) && Align() != TAlign::alNone)
        SetAlign(TAlign::alNone);
    if (v == gstStar) {
        if (FInVectorPercent == 0)
            SetInVectorPercent(50);
        if (FVectors < 10)
            SetVectors(10);
        if (FStartingAngle != 90)
            SetStartingAngle(90);
    }
}

void TManyShape::SetShapeByIndex(int index)
{
    if (index < 0 || index >= ShapeCatalogueCount)
        return;
    const TCatalogueEntry &e = Catalogue[index];
    // The entry's own values come after SetShape's star defaults and override them: "Trapezoid" is
    // set to 50, 90 and 10 by SetShape, then to 37, 64 and 7 here.
    SetShape(e.Shape);
    if (e.InVectorPercent >= 0)
        SetInVectorPercent(e.InVectorPercent);
    if (e.StartingAngle >= 0)
        SetStartingAngle(e.StartingAngle);
    if (e.Vectors >= 0)
        SetVectors(e.Vectors);
}

// ---- life cycle ------------------------------------------------------------------------------

void TManyShape::Loaded()
{
    // Once loading has placed the control, its origin follows that position.
    FOrigin = {Left(), Top()};
}

void TManyShape::BoundsChanged()
{
    TGraphicControl::BoundsChanged();
    // While painting elsewhere, Origin belongs to that paint (a square kind may narrow itself
    // in the middle of it).
    if (!PaintingTo())
        FOrigin = {Left(), Top()};
}

TCanvas &TManyShape::Target() const
{
    // Lets the const drawing helpers reach the canvas, which TargetCanvas only gives out on a
    // non-const control.
    return const_cast<TManyShape *>(this)->TargetCanvas();
}

void TManyShape::PaintTo(TCanvas &canvas, int x, int y)
{
    // The shape leaves the lent canvas at origin (0, 0), not at the origin it had before: the
    // callers paint several controls in a row and rely on that.
    struct TRestore
    {
        TManyShape &Shape;
        TCanvas &Canvas;
        ~TRestore()
        {
            Canvas.SetOrigin(0, 0);
            Shape.FOrigin = {Shape.Left(), Shape.Top()};
        }
    } restore{*this, canvas};
    // Set before painting starts, so BoundsChanged leaves it alone while the lent paint runs;
    // TRestore puts the canvas and origin back even if the paint throws.
    FOrigin = {x, y};
    TGraphicControl::PaintTo(canvas, x, y);
}

// ---- geometry --------------------------------------------------------------------------------

TShapeRects TManyShape::ShapeRects() const
{
    // A clear pen draws no outline, and an inside-frame one keeps a box kind's outline within its
    // rectangle on every side; neither reaches further out on one side than on the other.
    const TFamily family = FamilyOf(FShape);
    const bool boxKind = family == TFamily::Rect || family == TFamily::RoundRect || family == TFamily::Ellipse;
    // Passed on to CalcShapeRects as whether the outline width reaches out on both sides of the
    // shape's edge.
    const bool centred = FOutlineStyle != TPenStyle::psClear && !(FOutlineStyle == TPenStyle::psInsideFrame && boxKind);
    return CalcShapeRects(FShape, FShadowOrient, Width(), Height(), FOutlineWidth, FShadowDepth, centred);
}

TManyShape::TKindOutlines TManyShape::BuildOutlines() const
{
    TKindOutlines o;
    o.Family = FamilyOf(FShape);
    o.Rects = ShapeRects();
    const TRect &s = o.Rects.Shape;
    const TRect &d = o.Rects.Shadow;
    const int w = s.Width(), h = s.Height();
    // The corner comes from the control's whole size, not from the shape rectangle, so shadow and
    // shape share it.
    const int corner = CornerSize(Width(), Height(), FRoundPerc);
    // Only Rect, RoundRect, Ellipse (inset by 5), DogEar and Bullet (the shape itself) get glass;
    // Diamond, Triangle, Star and Tab leave it empty, so Paint skips their glass.
    switch (o.Family) {
    case TFamily::Rect:
        o.Shape = RectOutline(TShapeOutline::Rect, s);
        o.Shadow = RectOutline(TShapeOutline::Rect, d);
        o.Glass = RectOutline(TShapeOutline::Rect, Shrunk(s, 5));
        break;
    case TFamily::RoundRect:
        o.Shape = RectOutline(TShapeOutline::RoundRect, s, corner);
        o.Shadow = RectOutline(TShapeOutline::RoundRect, d, corner);
        o.Glass = RectOutline(TShapeOutline::RoundRect, Shrunk(s, 5), corner);
        break;
    case TFamily::Ellipse:
        o.Shape = RectOutline(TShapeOutline::Ellipse, s);
        o.Shadow = RectOutline(TShapeOutline::Ellipse, d);
        o.Glass = RectOutline(TShapeOutline::Ellipse, Shrunk(s, 5));
        break;
    case TFamily::Diamond:
        // The shadow keeps the shape's size, placed at the shadow rectangle.
        o.Shape = PolygonOutline(DiamondPoints(s.Left, s.Top, w, h));
        o.Shadow = PolygonOutline(DiamondPoints(d.Left, d.Top, w, h));
        break;
    case TFamily::Triangle:
        o.Shape = PolygonOutline(TrianglePoints(FShape, s.Left, s.Top, w, h));
        o.Shadow = PolygonOutline(TrianglePoints(FShape, d.Left, d.Top, w, h));
        break;
    case TFamily::Star:
        o.Shape = PolygonOutline(
            CalcStarPoints(s.Left, s.Top, w, h, 0, 0, FVectors, FInVectorPercent, FStartingAngle));
        // Unlike diamond and triangle, the star's shadow takes the shadow rectangle's own size.
        o.Shadow = PolygonOutline(CalcStarPoints(d.Left, d.Top, d.Width(), d.Height(), 0, 0, FVectors,
                                                 FInVectorPercent, FStartingAngle));
        break;
    case TFamily::DogEar: {
        const int hx = DogEarSize(FHorzDogEar, w);
        const int vy = DogEarSize(FVertDogEar, h);
        o.Shape = PolygonOutline(DogEarPoints(FShape, s, hx, vy));
        o.Shadow = PolygonOutline(DogEarPoints(FShape, d, hx, vy));
        o.Glass = o.Shape;
        break;
    }
    case TFamily::Bullet:
        o.Shape = PathOutline(CalcBulletPoints({s.Left, s.Top}, {s.Right - 1, s.Bottom - 1}, corner));
        // The shape's path ends at Right - 1, Bottom - 1, but the shadow's at Right, Bottom, so
        // the shadow path reaches one pixel further.
        o.Shadow = PathOutline(CalcBulletPoints({d.Left, d.Top}, {d.Right, d.Bottom}, corner));
        o.Glass = o.Shape;
        break;
    case TFamily::Tab:
        o.Shape = PathOutline(CalcTabPoints({s.Left, s.Top}, {s.Right - 1, s.Bottom - 1}, corner));
        o.Shadow = PathOutline(CalcTabPoints({d.Left, d.Top}, {d.Right, d.Bottom}, corner));
        break;
    }
    return o;
}

// ---- drawing states --------------------------------------------------------------------------

void TManyShape::SetShadowState(TCanvas &c) const
{
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(FShadowColor);
    c.Pen().SetStyle(FShadowOutlineStyle);
    // The shadow's pen is always one pixel wide, whatever the shape's outline width.
    c.Pen().SetWidth(1);
    c.Pen().SetColor(FShadowOutlineColor);
}

void TManyShape::SetOpaqueState(TCanvas &c) const
{
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(FBackColor);
    c.Pen().SetColor(FOutlineColor);
    c.Pen().SetWidth(FOutlineWidth);
    c.Pen().SetStyle(FOutlineStyle);
}

void TManyShape::SetHatchState(TCanvas &c) const
{
    c.Brush().SetColor(FForeColor);
    c.Brush().SetStyle(FPattern);
    c.Pen().SetColor(FOutlineColor);
    c.Pen().SetWidth(FOutlineWidth);
    c.Pen().SetStyle(FOutlineStyle);
}

void TManyShape::SetOutlineState(TCanvas &c) const
{
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Pen().SetColor(FOutlineColor);
    c.Pen().SetWidth(FOutlineWidth);
    c.Pen().SetStyle(FOutlineStyle);
}

void TManyShape::ClipTo(TCanvas &c, const TRegion &localArea) const
{
    // The canvas moves a clip by its drawing origin, which is where this control sits on it.
    c.SetClipRegion(&localArea);
}

// ---- painting --------------------------------------------------------------------------------

void TManyShape::Paint()
{
    BeginOwnPaint(); // shadow, bevel, blend and glass read back what lies beneath
    if (IsSquareKind(FShape)) {
        // With an alignment set the kind is changed for good (written straight to FShape, without
        // a new paint): a circle becomes an ellipse; otherwise a 40 x 30 control becomes 30 x 30.
        if (Align() != TAlign::alNone)
            FShape = FShape == gstSquare        ? gstRectangle
                     : FShape == gstRoundSquare ? gstRoundRect
                                                : gstEllipse;
        else if (Height() < Width())
            SetWidth(Height()); // the square kinds only ever narrow the control
    }

    TCanvas &c = Target();
    const TKindOutlines o = BuildOutlines();

    // Order matters: the surface covers the shadow, bevel and glass work on the painted surface,
    // and the outline goes on top of everything.
    if (FShadowOrient != TShadowOrient::soNone)
        PaintShadow(o);

    PaintSurface(o);

    if (FUseBevel != TBevelDir::bvNone) {
        // The diamond's sides are lit the other way round.
        BevelRegion(o.Shape.Area(ScanBounds()), FShape == gstDiamond ? -100 : 100, FUseBevel);
        if (FBlendBevel)
            BlendBevelArea(o.Rects.Shape);
    }

    if (FGlassDepth > 0 && !o.Glass.IsEmpty()) {
        const TRegion area = o.Glass.Area(ScanBounds());
        // The two directions swap the parameter pairs of the top and bottom passes.
        if (FGlassDirection == TGlassDirection::gdTopDown) {
            GlassTopPass(area, 75, 90);
            GlassBottomPass(area, -45, 75);
        } else {
            GlassTopPass(area, -45, 75);
            GlassBottomPass(area, 75, 90);
        }
    }

    // A clear brush draws only the pen, leaving the surface beneath intact.
    SetOutlineState(c);
    o.Shape.Draw(c);
}

void TManyShape::PaintShadow(const TKindOutlines &o)
{
    TCanvas &c = Target();
    // The state is set before the empty check, so the canvas holds the shadow pen and brush either
    // way.
    SetShadowState(c);
    if (o.Shadow.IsEmpty())
        return;
    if (FShadowFill == TShadowFill::sfSolid) {
        o.Shadow.Draw(c);
        return;
    }
    // A quarter fill shades by -50 instead of -100 when blurred, and asks AndPattern for its
    // quarter pattern otherwise.
    const bool quarter = FShadowFill == TShadowFill::sf25Percent;
    if (FShadowBlur) {
        ShadeRegion(o.Shadow.Area(TargetBounds()), quarter ? -50 : -100);
        return;
    }
    if (o.Family == TFamily::Rect) {
        // A rectangle's shadow is its whole rectangle, so no clipping region is passed.
        AndPattern(o.Rects.Shadow, nullptr, quarter, FShadowColor);
    } else {
        const TRegion area = o.Shadow.Area(TargetBounds(), TFillMode::fmWinding);
        AndPattern(o.Rects.Shadow, &area, quarter, FShadowColor);
    }
}

void TManyShape::PaintSurface(const TKindOutlines &o)
{
    TCanvas &c = Target();
    if (o.Shape.IsEmpty())
        return; // a bullet or tab too small for its path has nothing to fill
    const bool pathKind = o.Family == TFamily::Bullet || o.Family == TFamily::Tab;
    switch (FSurfaceType) {
    case TSurfaceType::stBrushTransparent:
        // The transparent hatch is not drawn on ellipse kinds at all.
        if (o.Family == TFamily::Ellipse)
            break;
        SetHatchState(c);
        if (pathKind) {
            ClipTo(c, o.Shape.Area(TargetBounds()));
            // A path kind is hatched by filling the whole control through the clip of its area,
            // rather than by drawing the path.
            c.Rectangle(0, 0, Width(), Height());
            c.SetClipRegion(nullptr);
        } else {
            o.Shape.Draw(c);
        }
        break;
    case TSurfaceType::stBrushOpaque:
        SetOpaqueState(c);
        o.Shape.Draw(c);
        // Opaque surfaces draw the solid back colour first, then the hatch over it, except on
        // ellipse and path kinds, which keep only the solid fill.
        if (o.Family != TFamily::Ellipse && !pathKind) {
            SetHatchState(c);
            o.Shape.Draw(c);
        }
        break;
    case TSurfaceType::stBrushImage:
    case TSurfaceType::stGradientFill:
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        ClipTo(c, o.Shape.Area(TargetBounds(), TFillMode::fmWinding));
        if (FSurfaceType == TSurfaceType::stBrushImage)
            PaintImageSurface();
        else if (FFillDirection == TFillDirection::gdHorizontalTube ||
                 FFillDirection == TFillDirection::gdVerticalTube)
            PaintTubeGradient();
        else
            PaintGradient();
        // The clip is cleared so that bevel, glass and outline draw unclipped.
        c.SetClipRegion(nullptr);
        break;
    case TSurfaceType::stBrush50PercentOpaque:
    case TSurfaceType::stBrush25PercentOpaque: {
        const TRegion area = o.Shape.Area(TargetBounds(), TFillMode::fmWinding);
        AndPattern(o.Rects.Shape, &area, FSurfaceType == TSurfaceType::stBrush25PercentOpaque, FBackColor);
        break;
    }
    }
}
