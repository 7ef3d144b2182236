/*
 * Defines each pick list of the design as a function-local static table that pairs the text a pick
 * row shows with the value it stands for. It also defines a case-insensitive lookup of a text's
 * position among a row's items. Each table is built on its first call and returned by reference,
 * so all callers share one instance. TPickList's ValueOf reads a value by the position
 * PickPosition finds, so the order of entries here is what stored row texts mean.
 */
#include "model/pick_lists.h"

const TPickList<int> &BannerShapeList()
{
    // The values are shape catalogue indices and skip numbers, so a text's position here differs
    // from its value: position 2, Dog Ears, stands for 16.
    static const TPickList<int> list = {
        {"Rectangle", 4},        {"Round Rectangle", 5}, {"Dog Ears", 16},       {"Top Dog Ears", 17},
        {"Bottom Dog Ears", 18}, {"Left Dog Ears", 19},  {"Right Dog Ears", 20}, {"TL Dog Ear", 21},
        {"TR Dog Ear", 22},      {"BR Dog Ear", 23},     {"BL Dog Ear", 24}};
    return list;
}

const TPickList<TFillDirection> &GradientDirectionList()
{
    using enum TFillDirection;
    // The header states that position i is fill direction i, so inserting or reordering entries
    // would change what every stored position reads as.
    static const TPickList<TFillDirection> list = {{"Top/Bottom", gdUp},
                                                   {"Bottom/Top", gdDown},
                                                   {"Left/Right", gdLeft},
                                                   {"Right/Left", gdRight},
                                                   {"Elliptical", gdElliptic},
                                                   {"Rectangular", gdRectangle},
                                                   {"Vertical Center", gdVerticalCenter},
                                                   {"Horizontal Center", gdHorizontalCenter},
                                                   {"NWSE", gdNWSE},
                                                   {"NWSW", gdNWSW},
                                                   {"SENW", gdSENW},
                                                   {"SWNE", gdSWNE},
                                                   {"BiDirectional", gdSweet},
                                                   {"Squiggle", gdSquiggle},
                                                   {"Shine", gdNeo},
                                                   {"Horizontal Tube", gdHorizontalTube},
                                                   {"Vertical Tube", gdVerticalTube}};
    return list;
}

const TPickList<TSurfaceType> &FillStyleList()
{
    using enum TSurfaceType;
    static const TPickList<TSurfaceType> list = {
        {"Solid", stBrushOpaque}, {"Gradient", stGradientFill}, {"Graphic", stBrushImage}};
    return list;
}

const TPickList<TShadowOrient> &ShadowDirectionList()
{
    using enum TShadowOrient;
    static const TPickList<TShadowOrient> list = {{"None", soNone},
                                                  {"Upper Left", soUpperLeft},
                                                  {"Upper Right", soUpperRight},
                                                  {"Lower Left", soLowerLeft},
                                                  {"Lower Right", soLowerRight}};
    return list;
}

const TPickList<TShadowFill> &ShadowStyleList()
{
    using enum TShadowFill;
    static const TPickList<TShadowFill> list = {
        {"Solid", sfSolid}, {"Dark Transparent", sf50Percent}, {"Light Transparent", sf25Percent}};
    return list;
}

const TPickList<TBevelDir> &BevelDirectionList()
{
    using enum TBevelDir;
    static const TPickList<TBevelDir> list = {
        {"None", bvNone}, {"Upper Left", bvTopLeft}, {"Lower Right", bvBottomRight}};
    return list;
}

const TPickList<TGlassDirection> &GlassDirectionList()
{
    using enum TGlassDirection;
    static const TPickList<TGlassDirection> list = {{"Top/Down", gdTopDown}, {"Bottom/Up", gdBottomUp}};
    return list;
}

const TPickList<TAlignment> &TextAlignmentList()
{
    using enum TAlignment;
    static const TPickList<TAlignment> list = {
        {"Left", taLeftJustify}, {"Center", taCenter}, {"Right", taRightJustify}};
    return list;
}

const TPickList<TFitDirection> &TextDirectionList()
{
    using enum TFitDirection;
    static const TPickList<TFitDirection> list = {
        {"Normal", fdNormal}, {"Top/Down", fdTopdown}, {"Bottom/Up", fdBottomUp}};
    return list;
}

const TPickList<T3DEffect> &TextStyleList()
{
    using enum T3DEffect;
    // Recessed comes before Raised here; FixUpRow reorders rows from files that list Raised first,
    // so their positions read against this order.
    static const TPickList<T3DEffect> list = {
        {"Normal", Normal3d}, {"Recessed", Resit3d}, {"Raised", Raised3d}, {"Shadowed", Shadowed3d}};
    return list;
}

const TPickList<TArrowPosition> &ArrowLocationList()
{
    using enum TArrowPosition;
    // None comes last in this list, while it comes first in the shadow and bevel lists, so
    // positions from these rows must be read against this table alone.
    static const TPickList<TArrowPosition> list = {
        {"Left", apLeft}, {"Right", apRight}, {"Both", apBoth}, {"None", apNone}};
    return list;
}

const TPickList<TArrowDirection> &LineDirectionList()
{
    using enum TArrowDirection;
    static const TPickList<TArrowDirection> list = {{"Horizontal", adBottomToBottom},
                                                    {"Vertical", adLeftToLeft},
                                                    {"Top/Down", adTopToBottom},
                                                    {"Bottom/Up", adBottomToTop}};
    return list;
}

// The first match wins, so with duplicate texts the earlier position is returned; an empty list or
// no match gives -1, which ValueAt turns into no value.
int PickPosition(const QStringList &items, const QString &text)
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
