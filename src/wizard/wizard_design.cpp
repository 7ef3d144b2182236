/*
 * Sets up the design's four layer shapes with their starting styles and colours, maps the window's
 * list items to shape types and fill directions, and routes the colour pickers' writes to the
 * selected colour set. SetLayers decides which layers a write reaches and SetReadLayer which one
 * is read back. The base set therefore writes both the base and groove layers but shows the base's
 * colours. The handlers set Modified, and RandomDesign runs with Busy set.
 */
#include "wizard/wizard_design.h"

#include "platform/random.h"
#include "wizard/wizard_colors.h"

namespace {

// These are the per-layer values SetUpLayer applies after the defaults shared by every layer. The
// fields are in the same order as the braced lists in the constructor.
struct TLayerSetup
{
    TColor BackColor, GradientToColor;
    TFillDirection FillDirection;
    TPenStyle OutlineStyle;
    int OutlineWidth, RoundPerc;
    TBevelDir UseBevel;
    int BevelDepth, GlassDepth;
    TShadowOrient ShadowOrient;
    int ShadowDepth;
    TColor ShadowColor;
    bool ShadowBlur;
    int Tag;
};

void SetUpLayer(TManyShape &layer, const QString &name, const TLayerSetup &s)
{
    // Every layer starts hidden as a round rectangle with a gradient fill, a 50 per cent tube
    // position and a tiled picture fill; the setup's own values are applied after these.
    layer.SetName(name);
    layer.SetVisible(false);
    layer.SetShape(TGPShapeType::gstRoundRect);
    layer.SetSurfaceType(TSurfaceType::stGradientFill);
    layer.SetCustomFill(false);
    layer.SetImageTiled(true);
    layer.SetInVectorPercent(50);
    layer.SetHorzDogEar(10);
    layer.SetVertDogEar(10);
    layer.SetOutlineColor(clBlack);
    layer.SetPattern(TBrushStyle::bsClear);
    layer.SetGlassDirection(TGlassDirection::gdTopDown);
    layer.SetBackColor(s.BackColor);
    layer.SetGradientToColor(s.GradientToColor);
    layer.SetFillDirection(s.FillDirection);
    layer.SetOutlineStyle(s.OutlineStyle);
    layer.SetOutlineWidth(s.OutlineWidth);
    layer.SetRoundPerc(s.RoundPerc);
    layer.SetUseBevel(s.UseBevel);
    layer.SetBevelDepth(s.BevelDepth);
    layer.SetGlassDepth(s.GlassDepth);
    layer.SetShadowOrient(s.ShadowOrient);
    // The shape refuses a shadow deeper than half its size; a layer starts without one.
    layer.SetBounds(0, 0, 100, 100);
    layer.SetShadowDepth(s.ShadowDepth);
    layer.SetBounds(0, 0, 0, 0);
    layer.SetShadowColor(s.ShadowColor);
    layer.SetShadowBlur(s.ShadowBlur);
    layer.SetTag(s.Tag);
}

} // namespace

TWizardDesign::TWizardDesign()
{
    using enum TFillDirection;
    SetUpLayer(BaseShape, QStringLiteral("BaseShape"),
               {clWhite, clBlack, gdDown, TPenStyle::psSolid, 1, 15, TBevelDir::bvTopLeft, 5, 0,
                TShadowOrient::soLowerRight, 0, clGray, true, 2});
    SetUpLayer(GrooveShape, QStringLiteral("GrooveShape"),
               {clWhite, clBlack, gdUp, TPenStyle::psClear, 1, 25, TBevelDir::bvNone, 3, 0,
                TShadowOrient::soNone, 5, clBlack, false, 0});
    // The cap and mouse-over layers start from the same values: teal to maroon downward, glass
    // depth 15, outline width 2.
    const TLayerSetup cap{clTeal,
                          clMaroon,
                          gdDown,
                          TPenStyle::psSolid,
                          2,
                          15,
                          TBevelDir::bvTopLeft,
                          0,
                          15,
                          TShadowOrient::soNone,
                          5,
                          clBlack,
                          false,
                          2};
    SetUpLayer(ButtonTopShape, QStringLiteral("ButtonTopShape"), cap);
    SetUpLayer(MouseOverShape, QStringLiteral("MouseOverShape"), cap);
    Captions = {QStringLiteral("Buy|Now!"), QStringLiteral("Home"), QStringLiteral("Previous"),
                QStringLiteral("Next"), QStringLiteral("Contact")};
}

QStringList TWizardDesign::ShapeItems()
{
    return {"Standard",
            "All Dog Ear",
            "Left Dog Ear",
            "Right Dog Ear",
            "Top Dog Ear",
            "Bottom Dog Ear",
            "Top Left Dog Ear",
            "Top Right Dog Ear",
            "Bottom Left Dog Ear",
            "Bottom Right Dog Ear"};
}

std::optional<TGPShapeType> TWizardDesign::GetShapeStyle(int index)
{
    using enum TGPShapeType;
    // The table follows the order of ShapeItems, so a list index maps straight to its shape.
    static constexpr TGPShapeType shapes[ShapeItemCount] = {
        gstRoundRect,     gstDogEars,   gstLeftDogEars, gstRightDogEars, gstTopDogEars,
        gstBottomDogEars, gstTLDogEars, gstTRDogEars,   gstBLDogEars,    gstBRDogEars};
    if (index < 0 || index >= ShapeItemCount)
        return std::nullopt;
    return shapes[index];
}

QStringList TWizardDesign::DirectionItems()
{
    return {"Top/Bottom",      "Bottom/Top",        "Left/Right", "Right/Left", "Elliptical", "Rectangular",
            "Vertical Center", "Horizontal Center", "NWSE",       "NESW",       "SENW",       "SWNE",
            "BiDirectional",   "Squiggle",          "Shine",      "Image"};
}

QStringList TWizardDesign::BevelDirItems()
{
    return {"Top Left", "Bottom Right"};
}

QStringList TWizardDesign::ShadowDirItems()
{
    return {"Lower Left", "Lower Right", "Upper Left", "Upper Right"};
}

QStringList TWizardDesign::CaptionStyleItems()
{
    return {"Normal", "Raised", "Recessed", "Shadowed"};
}

QStringList TWizardDesign::FontSizeItems()
{
    return {"6",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16",
            "17", "18", "19", "20", "22", "24", "26", "28", "30"};
}

std::vector<TManyShape *> TWizardDesign::SetLayers(TColorSet set)
{
    switch (set) {
    case TColorSet::csBase:
        return {&BaseShape, &GrooveShape};
    case TColorSet::csMouseOver:
        return {&MouseOverShape};
    case TColorSet::csCap:
        break;
    }
    // csCap, and any value other than the three named, edits the button top alone.
    return {&ButtonTopShape};
}

TManyShape &TWizardDesign::SetReadLayer(TColorSet set)
{
    return *SetLayers(set).front();
}

void TWizardDesign::SetFromColor(TColor color)
{
    // Each reached layer gets the cleaned colour, so the base set colours the base and groove
    // alike.
    for (TManyShape *layer : SetLayers(ColorSet))
        layer->SetBackColor(CleanColor(color));
    Modified = true;
}

void TWizardDesign::SetToColor(TColor color)
{
    for (TManyShape *layer : SetLayers(ColorSet))
        layer->SetGradientToColor(CleanColor(color));
    Modified = true;
}

void TWizardDesign::SetTubeValues(int position, int luminosity)
{
    TManyShape &layer = SetReadLayer(ColorSet);
    // Luminosity is clamped to -10 .. 10 and stored in Tag, which DrawTube reads as the lightening
    // amount; position is clamped to 0 .. 100 per cent. Only the read layer changes, so for the
    // base set the groove keeps its values.
    layer.SetTag(luminosity < -10 ? -10 : (luminosity > 10 ? 10 : luminosity));
    layer.SetInVectorPercent(position < 0 ? 0 : (position > 100 ? 100 : position));
}

void TWizardDesign::SetImageFilename(const QString &name)
{
    Modified = true;
    SetReadLayer(ColorSet).SetImageFilename(name);
}

std::optional<int> TWizardDesign::GetGradientDirection(const TManyShape &layer)
{
    // A picture fill shows as the "Image" item whatever direction is stored.
    if (layer.CustomFill())
        return DirectionImageItem;
    // Enum values above 14 have no list item.
    const int d = static_cast<int>(layer.FillDirection());
    if (d >= 0 && d <= 14)
        return d;
    return std::nullopt;
}

void TWizardDesign::SetGradientDirection(TManyShape &layer, int item)
{
    Modified = true;
    // Custom fill is cleared first, so an item outside 0 .. 15 only drops a picture fill and marks
    // the design modified.
    layer.SetCustomFill(false);
    if (item >= 0 && item <= 14) {
        layer.SetFillDirection(static_cast<TFillDirection>(item));
    } else if (item == DirectionImageItem) {
        // A picture fill is stored as gdUp with CustomFill set, and GetGradientDirection reads it
        // back as item 15.
        layer.SetFillDirection(TFillDirection::gdUp);
        layer.SetCustomFill(true);
    }
}

bool TWizardDesign::TubeControlsVisible(const TManyShape &layer)
{
    return layer.FillDirection() == TFillDirection::gdVerticalCenter ||
           layer.FillDirection() == TFillDirection::gdHorizontalCenter;
}

void TWizardDesign::SetBaseShapeIndex(int index)
{
    const std::optional<TGPShapeType> shape = GetShapeStyle(index);
    if (!shape)
        return;
    BaseShapeIndex = index;
    BaseShape.SetShape(*shape);
    Modified = true;
}

void TWizardDesign::SetCapShapeIndex(int index)
{
    const std::optional<TGPShapeType> shape = GetShapeStyle(index);
    if (!shape)
        return;
    CapShapeIndex = index;
    // The cap shape reaches the groove, button top and mouse-over layers, while the base keeps its
    // own shape.
    GrooveShape.SetShape(*shape);
    ButtonTopShape.SetShape(*shape);
    MouseOverShape.SetShape(*shape);
    Modified = true;
}

void TWizardDesign::SetCapInset(int value)
{
    // Set clamps the inset to 0 .. 25 first, so the minimum is twice the clamped inset: 30 gives
    // inset 25 and minimum 50. A size of 0 keeps its old minimum, and SetMin leaves a value below
    // the new minimum until the next Set.
    CapInset.Set(value);
    Modified = true;
    if (ButtonWidth.Value() != 0)
        ButtonWidth.SetMin(2 * CapInset.Value());
    if (ButtonHeight.Value() != 0)
        ButtonHeight.SetMin(2 * CapInset.Value());
}

TColor TWizardDesign::CleanColor(TColor color)
{
    // A value with a system-colour bit set and nothing in bits 8 .. 30 is kept whole; any other
    // value is cut to its low 24 bits.
    if ((color & clSystemColor) != 0 && (color & 0x7FFFFF00) == 0)
        return color;
    return color & 0xFFFFFF;
}

void TWizardDesign::RandomDesign()
{
    Busy = true;
    BlurShadow = false;
    // UseInset always follows UseBase.
    UseBase = Random(2) == 1;
    UseInset = UseBase;
    SetBaseShapeIndex(Random(ShapeItemCount));
    // When Random(2) returns 1 the cap takes the base's shape; otherwise it draws a shape of its
    // own.
    SetCapShapeIndex(Random(2) == 1 ? BaseShapeIndex : Random(ShapeItemCount));
    GlassRefraction.Set(Random(20));
    BaseCorners.Set(Random(50));
    CapCorners.Set(Random(50));
    ShadowDepth.Set(Random(5));
    ButtonTopShape.SetFillDirection(static_cast<TFillDirection>(Random(15)));
    MouseOverShape.SetFillDirection(ButtonTopShape.FillDirection());
    BaseShape.SetFillDirection(static_cast<TFillDirection>(Random(15)));
    GrooveShape.SetFillDirection(static_cast<TFillDirection>(Random(15)));
    // Colours are drawn as 24-bit values: anything above is no colour at all.
    constexpr int colours = 0x1000000;
    BaseShape.SetBackColor(Random(colours));
    BaseShape.SetGradientToColor(Random(colours));
    // The groove takes the base's two colours swapped, so its gradient runs the other way.
    GrooveShape.SetGradientToColor(BaseShape.BackColor());
    GrooveShape.SetBackColor(BaseShape.GradientToColor());
    ButtonTopShape.SetBackColor(Random(colours));
    ButtonTopShape.SetGradientToColor(Random(colours));
    // Both mouse-over colours gain 0.3 in lightness, because ConvertToLighterColor counts any n
    // below 3 as 3.
    MouseOverShape.SetBackColor(ConvertToLighterColor(ButtonTopShape.BackColor(), 2));
    MouseOverShape.SetGradientToColor(ConvertToLighterColor(ButtonTopShape.GradientToColor(), -1));
    Modified = true;
    Busy = false;
}
