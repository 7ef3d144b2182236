#pragma once

#include "platform/graphic_control.h"
#include "render/ez_label_layout.h"

#include <functional>

// The label that draws every text of a design: word-wrapped or turned text in one of four 3D
// styles, with its font size fitted to the box, an optional border, and painting onto another
// canvas at any origin.
class TEZLabel : public TGraphicControl
{
public:
    using TNotifyEvent = std::function<void(TEZLabel &)>;

    TEZLabel();

    TFitType AFitType() const { return FFitType; }
    void SetAFitType(TFitType v);
    TFitDirection AFitDirection() const { return FFitDirection; }
    void SetAFitDirection(TFitDirection v);
    T3DEffect AStyle3D() const { return FStyle3D; }
    void SetAStyle3D(T3DEffect v);
    TColor AShadeRightBottom() const { return FShadeRightBottom; }
    void SetAShadeRightBottom(TColor v);
    TColor AShadeLeftTop() const { return FShadeLeftTop; }
    void SetAShadeLeftTop(TColor v);
    int AHShadeOffSet() const { return FHShadeOffSet; }
    void SetAHShadeOffSet(int v);
    int AVShadeOffSet() const { return FVShadeOffSet; }
    void SetAVShadeOffSet(int v);
    bool AShadeLTSet() const { return FShadeLTSet; }
    void SetAShadeLTSet(bool v);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    bool Border() const { return FBorder; }
    void SetBorder(bool v);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor v);
    // A plain field: takes effect at the next paint.
    bool AShadeBlur = false;

    // What the label inherits from the class library's label.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &v);
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &v);
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool v);
    // Only switches the fitting off; the label never resizes itself.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool v) { FParentColor = v; }
    // Whether the host must paint what lies beneath (true while Transparent is on).
    bool Opaque() const { return !FTransparent; }

    TNotifyEvent OnLabelChanged;
    TNotifyEvent OnMouseOut; // kept for the streamed design; this label never raises it

    void Paint() override;
    void PaintTo(TCanvas &canvas, int X, int Y) override;

protected:
    // Draws the text once in the canvas's current font, straight or turned. Every pass of a 3D
    // style goes through here (shades first, the face last), so a subclass can watch them.
    virtual void DrawTextLines(TCanvas &C, const QString &Text, const TRect &R, uint32_t Flags);

private:
    void DrawText3D(const TRect &R, uint32_t Flags);
    void FitIfNeeded(TCanvas &C, const TRect &R);
    void BestFit(TCanvas &C, const TRect &R);
    void BlurShadow(TCanvas &C, const TRect &S);
    void Changed(); // repaint and OnLabelChanged

    TFitType FFitType = TFitType::BestFitBoth;
    TFitDirection FFitDirection = TFitDirection::fdNormal;
    T3DEffect FStyle3D = T3DEffect::Normal3d;
    TColor FShadeRightBottom = clGray;
    TColor FShadeLeftTop = clWhite;
    TColor FSavedShadeLeftTop = clWhite;
    int FHShadeOffSet = 5;
    int FVShadeOffSet = -5;
    bool FShadeLTSet = false;
    bool FTransparent = true;
    bool FBorder = false;
    TColor FBorderColor = clBlack;

    QString FCaption;
    TFont FFont;
    TColor FColor = clBtnFace;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    bool FShowAccelChar = true;
    bool FAutoSize = false;
    bool FParentColor = false;

    // What the last fit was made for; a paint fits again when any of it changed.
    int FFitFontSize = 0;
    int FFitWidth = 0;
    int FFitHeight = 0;
    QString FFitCaption;
};
