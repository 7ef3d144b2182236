/*
 * Passes seventeen features of Source to the matching setters of Dest, one call each and in a
 * fixed order. Nothing is read from Dest, and nothing is returned.
 */
#include "compose/shape_features.h"

#include "render/many_shape.h"

void CopyShapeFeatures(const TManyShape &Source, TManyShape &Dest)
{
    Dest.SetOutlineColor(Source.OutlineColor());
    Dest.SetShadowOutlineColor(Source.ShadowOutlineColor());
    Dest.SetShadowOutlineStyle(Source.ShadowOutlineStyle());
    Dest.SetRoundPerc(Source.RoundPerc());
    Dest.SetHorzDogEar(Source.HorzDogEar());
    Dest.SetVertDogEar(Source.VertDogEar());
    Dest.SetShape(Source.Shape());
    Dest.SetInVectorPercent(Source.InVectorPercent());
    Dest.SetStartingAngle(Source.StartingAngle());
    Dest.SetVectors(Source.Vectors());
    Dest.SetWidth(Source.Width());
    Dest.SetHeight(Source.Height());
    Dest.SetShadowOrient(Source.ShadowOrient());
    Dest.SetShadowFill(Source.ShadowFill());
    // This runs after SetWidth and SetHeight, so the depth is checked against Dest's new size
    // rather than its old one.
    Dest.SetShadowDepth(Source.ShadowDepth());
    Dest.SetShadowColor(Source.ShadowColor());
    Dest.SetOutlineStyle(Source.OutlineStyle());
}
