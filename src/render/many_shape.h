#pragma once

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/graphic_control.h"
#include "render/shape_geometry.h"

#include <QString>

#include <memory>

// How a control is laid out in its parent. The host does the layout; the shape only needs to
// know whether it is aligned at all.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// The self-painting shape: the base of every design, shape objects and the wizards' layers.
// Paints, in this order, a shadow, a surface (solid, hatched, picture, gradient or dither), a bevel
// with an optional blur, a glass highlight and the outline, all in the control's local coordinates
// on the target canvas, which is its own canvas except during PaintTo.
class TManyShape : public TGraphicControl
{
public:
    TManyShape();
    ~TManyShape() override;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign v);

    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor v);
    TFillDirection FillDirection() const { return FFillDirection; }
    void SetFillDirection(TFillDirection v);
    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor v);
    TColor GradientToColor() const { return FGradientToColor; }
    void SetGradientToColor(TColor v);
    TColor GradientHighlightColor() const { return FGradientHighlightColor; }
    void SetGradientHighlightColor(TColor v);
    int GradientHighlightPosition() const { return FGradientHighlightPosition; }
    void SetGradientHighlightPosition(int v);
    bool CustomFill() const { return FCustomFill; }
    void SetCustomFill(bool v) { FCustomFill = v; }
    // The picture. Any change to it that the bitmap announces (see TBitmap::OnChange) requests a
    // repaint; SetImage copies (nullptr empties) and requests one. A picture shared with others
    // (the fill of a row, read once) is held as it is, and copied only when the shape is handed
    // it to change: the non-const Image() makes it the shape's own.
    TBitmap &Image();
    const TBitmap &Image() const { return FSharedImage ? *FSharedImage : FImage; }
    void SetImage(const TBitmap *v);
    void SetImage(std::shared_ptr<const TBitmap> v);
    // The picture to hold beside the shape, shared with it: an owned picture becomes a shared one.
    std::shared_ptr<const TBitmap> SharedImage();
    bool ImageTiled() const { return FImageTiled; }
    void SetImageTiled(bool v) { FImageTiled = v; }
    QString ImageFilename() const { return FImageFilename; }
    void SetImageFilename(const QString &v) { FImageFilename = v; }
    int InVectorPercent() const { return FInVectorPercent; }
    void SetInVectorPercent(int v);
    TColor OutlineColor() const { return FOutlineColor; }
    void SetOutlineColor(TColor v);
    TPenStyle OutlineStyle() const { return FOutlineStyle; }
    void SetOutlineStyle(TPenStyle v);
    TPenStyle ShadowOutlineStyle() const { return FShadowOutlineStyle; }
    void SetShadowOutlineStyle(TPenStyle v);
    int OutlineWidth() const { return FOutlineWidth; }
    void SetOutlineWidth(int v);
    TBrushStyle Pattern() const { return FPattern; }
    void SetPattern(TBrushStyle v);
    int RoundPerc() const { return FRoundPerc; }
    void SetRoundPerc(int v);
    int HorzDogEar() const { return FHorzDogEar; }
    void SetHorzDogEar(int v);
    int VertDogEar() const { return FVertDogEar; }
    void SetVertDogEar(int v);
    TBevelDir UseBevel() const { return FUseBevel; }
    void SetUseBevel(TBevelDir v) { FUseBevel = v; }
    bool BlendBevel() const { return FBlendBevel; }
    void SetBlendBevel(bool v) { FBlendBevel = v; }
    int BevelDepth() const { return FBevelDepth; }
    void SetBevelDepth(int v) { FBevelDepth = v; }
    int GlassDepth() const { return FGlassDepth; }
    void SetGlassDepth(int v) { FGlassDepth = v; }
    TGlassDirection GlassDirection() const { return FGlassDirection; }
    void SetGlassDirection(TGlassDirection v) { FGlassDirection = v; }
    bool ShadowBlur() const { return FShadowBlur; }
    void SetShadowBlur(bool v) { FShadowBlur = v; }
    bool ShadowBright() const { return FShadowBright; }
    void SetShadowBright(bool v) { FShadowBright = v; }
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor v);
    TColor ShadowOutlineColor() const { return FShadowOutlineColor; }
    void SetShadowOutlineColor(TColor v);
    int ShadowDepth() const { return FShadowDepth; }
    void SetShadowDepth(int v);
    TShadowOrient ShadowOrient() const { return FShadowOrient; }
    void SetShadowOrient(TShadowOrient v);
    TShadowFill ShadowFill() const { return FShadowFill; }
    void SetShadowFill(TShadowFill v);
    TGPShapeType Shape() const { return FShape; }
    void SetShape(TGPShapeType v);
    int StartingAngle() const { return FStartingAngle; }
    void SetStartingAngle(int v);
    TSurfaceType SurfaceType() const { return FSurfaceType; }
    void SetSurfaceType(TSurfaceType v);
    int Vectors() const { return FVectors; }
    void SetVectors(int v);

    // Applies an entry of the editor's shape list (0 "Circle" .. 24 "BL Dog Ear"); others do nothing.
    void SetShapeByIndex(int index);
    static constexpr int ShapeCatalogueCount = 25;
    static QString ShapeCatalogueName(int index);

    void Redraw() { Invalidate(); }
    void Paint() override;
    // Paints onto another canvas with the top-left corner at (x, y); the canvas's drawing origin
    // is (0, 0) afterwards.
    void PaintTo(TCanvas &canvas, int x, int y) override;

    // Adds amount to each channel; an overflow stops one short of the end (254 or 1) so that
    // repeated shading still shows, while a channel landing on 255 or 0 exactly keeps it.
    static TColor ShadeColor(TColor color, int amount);
    // Shades every target pixel of the control (edges inclusive) inside area (local coordinates);
    // ShadowBright turns darkening into lightening.
    void ShadeRegion(const TRegion &area, int amount);

    // Where the control's top-left corner lies on the target device: (Left, Top), or (X, Y)
    // during PaintTo.
    TPoint Origin() const { return FOrigin; }
    // After the control has been read from a stream.
    void Loaded();

protected:
    void BoundsChanged() override;

private:
    struct TKindOutlines;
    TShapeRects ShapeRects() const;
    TKindOutlines BuildOutlines() const;
    TCanvas &Target() const;
    // The target's pixels in local coordinates: all that clipping and shading can reach.
    TRect TargetBounds() const;
    // The positions the bevel, glass and region shading run over: the control with its right
    // and bottom edge. Their passes count area pixels off the target too, so their areas are
    // built over all of this, not only over the target.
    TRect ScanBounds() const;
    void Repaint();

    void SetShadowState(TCanvas &c) const;
    void SetOpaqueState(TCanvas &c) const;
    void SetHatchState(TCanvas &c) const;
    void SetOutlineState(TCanvas &c) const;
    // Clip regions are given in device coordinates: the area shifted by Origin.
    void ClipTo(TCanvas &c, const TRegion &localArea) const;
    // Every pixel of r (inside area, when given) whose bit in the 25 % or 50 % dither is set
    // becomes pixel AND color. The dither is anchored at the device origin of the surface the
    // control stands on, with its corner at Origin: the lent canvas during PaintTo, the parent
    // (at Left, Top) on the own canvas, so both paints lay it alike.
    void AndPattern(const TRect &r, const TRegion *area, bool quarter, TColor color);

    void PaintShadow(const TKindOutlines &o);
    void PaintSurface(const TKindOutlines &o);
    void PaintGradient();
    void PaintTubeGradient();
    void PaintTubeSection(TColor c1, TColor c2, int64_t start, int64_t length, bool vertical);
    void PaintImageSurface();
    void BevelRegion(const TRegion &area, int amount, TBevelDir direction);
    void BlendBevelArea(const TRect &r);
    void GlassTopPass(const TRegion &area, int amount, int percent);
    void GlassBottomPass(const TRegion &area, int amount, int percent);
    void GlassPass(const TRegion &area, int amount, int percent, bool top);

    TColor FBackColor = clWhite;
    TFillDirection FFillDirection = TFillDirection::gdUp;
    TColor FForeColor = clBlack;
    TColor FGradientToColor = clBlack;
    TColor FGradientHighlightColor = clBlack;
    int FGradientHighlightPosition = 0;
    bool FCustomFill = false;
    TBitmap FImage;
    std::shared_ptr<const TBitmap> FSharedImage; // when set, the picture instead of FImage
    bool FImageTiled = true;
    QString FImageFilename;
    int FInVectorPercent = 50;
    TColor FOutlineColor = clBlack;
    TPenStyle FOutlineStyle = TPenStyle::psSolid;
    TPenStyle FShadowOutlineStyle = TPenStyle::psSolid;
    int FOutlineWidth = 1;
    TBrushStyle FPattern = TBrushStyle::bsClear;
    int FRoundPerc = 25;
    int FHorzDogEar = 10;
    int FVertDogEar = 10;
    TBevelDir FUseBevel = TBevelDir::bvNone;
    bool FBlendBevel = false;
    int FBevelDepth = 0;
    int FGlassDepth = 0;
    TGlassDirection FGlassDirection = TGlassDirection::gdTopDown;
    bool FShadowBlur = false;
    bool FShadowBright = false;
    TColor FShadowColor = clBlack;
    TColor FShadowOutlineColor = clBlack;
    int FShadowDepth = 5;
    TShadowOrient FShadowOrient = TShadowOrient::soNone;
    TShadowFill FShadowFill = TShadowFill::sfSolid;
    TGPShapeType FShape = TGPShapeType::gstRectangle;
    int FStartingAngle = 90;
    TSurfaceType FSurfaceType = TSurfaceType::stBrushOpaque;
    int FVectors = 10;

    TAlign FAlign = TAlign::alNone;
    TPoint FOrigin;
    bool FSettingImage = false; // SetImage makes one request for all the steps of its copy
};
