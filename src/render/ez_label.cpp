/*
 * Implements a label that paints its caption in a 3D style with its font size fitted to its box.
 * Setters store a value and repaint; only the look properties of the label's own also raise
 * OnLabelChanged. Paint fills the background unless transparent, then DrawText3D fits the font
 * when the size, box or caption changed, draws the shade passes and the face through
 * DrawTextLines, and may blur a drop shadow. The FFit fields record what the last fit was made for
 * and are what FitIfNeeded compares.
 */
#include "render/ez_label.h"

#include "render/gblur.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

TEZLabel::TEZLabel()
{
    // The fit record starts equal to the new label, so a paint fits only after caption, font size
    // or bounds change.
    SetBounds(0, 0, 65, 17); // the size of a new label of the class library
    FFitFontSize = FFont.Size();
    FFitWidth = Width();
    FFitHeight = Height();
    FFitCaption = FCaption;
}

void TEZLabel::Changed()
{
    Invalidate();
    if (OnLabelChanged)
        OnLabelChanged(*this);
}

void TEZLabel::SetAFitType(TFitType v)
{
    if (v == FFitType)
        return;
    FFitType = v;
    // Moving the recorded size off the font's makes FitIfNeeded unable to skip: 8 recorded for an
    // 8-point font becomes 9.
    ++FFitFontSize; // the next paint fits again
    Changed();
}

void TEZLabel::SetAFitDirection(TFitDirection v)
{
    if (v == FFitDirection)
        return;
    FFitDirection = v;
    Changed();
}

void TEZLabel::SetAStyle3D(T3DEffect v)
{
    if (v == FStyle3D)
        return;
    FStyle3D = v;
    Changed();
}

void TEZLabel::SetAShadeRightBottom(TColor v)
{
    if (v == FShadeRightBottom)
        return;
    FShadeRightBottom = v;
    Changed();
}

void TEZLabel::SetAShadeLeftTop(TColor v)
{
    // While AShadeLTSet is on, the left-top shade stays white and new values are dropped, not kept
    // for later.
    if (v == FShadeLeftTop || FShadeLTSet)
        return;
    FShadeLeftTop = v;
    Changed();
}

void TEZLabel::SetAHShadeOffSet(int v)
{
    if (v == FHShadeOffSet)
        return;
    FHShadeOffSet = v;
    Changed();
}

void TEZLabel::SetAVShadeOffSet(int v)
{
    if (v == FVShadeOffSet)
        return;
    FVShadeOffSet = v;
    Changed();
}

void TEZLabel::SetAShadeLTSet(bool v)
{
    if (v != FShadeLTSet) {
        FShadeLTSet = v;
        if (v) {
            FSavedShadeLeftTop = FShadeLeftTop;
            FShadeLeftTop = clWhite;
        } else {
            FShadeLeftTop = FSavedShadeLeftTop;
        }
    }
    Changed();
}

void TEZLabel::SetTransparent(bool v)
{
    if (v == FTransparent)
        return;
    FTransparent = v;
    Changed();
}

void TEZLabel::SetBorder(bool v)
{
    FBorder = v;
    Changed();
}

void TEZLabel::SetBorderColor(TColor v)
{
    FBorderColor = v;
    Changed();
}

void TEZLabel::SetCaption(const QString &v)
{
    if (v == FCaption)
        return;
    FCaption = v;
    // Caption, font and the other inherited properties only repaint; OnLabelChanged is not raised
    // for them.
    Invalidate();
}

void TEZLabel::SetFont(const TFont &v)
{
    if (v == FFont)
        return;
    FFont = v;
    Invalidate();
}

void TEZLabel::SetColor(TColor v)
{
    if (v == FColor)
        return;
    FColor = v;
    Invalidate();
}

void TEZLabel::SetAlignment(TAlignment v)
{
    if (v == FAlignment)
        return;
    FAlignment = v;
    Invalidate();
}

void TEZLabel::SetShowAccelChar(bool v)
{
    if (v == FShowAccelChar)
        return;
    FShowAccelChar = v;
    Invalidate();
}

void TEZLabel::SetAutoSize(bool v)
{
    if (v == FAutoSize)
        return;
    FAutoSize = v;
    Invalidate();
}

void TEZLabel::Paint()
{
    BeginOwnPaint(); // the blurred shadow reads back what lies beneath
    TCanvas &C = TargetCanvas();
    const TRect R = ClientRect();
    if (!FTransparent) {
        C.Brush().SetStyle(TBrushStyle::bsSolid);
        C.Brush().SetColor(FColor);
        C.FillRect(R);
    }
    C.Brush().SetStyle(TBrushStyle::bsClear);

    uint32_t flags = DT_EXPANDTABS | DT_WORDBREAK;
    switch (FAlignment) {
    case TAlignment::taLeftJustify:
        flags |= DT_LEFT;
        break;
    case TAlignment::taRightJustify:
        flags |= DT_RIGHT;
        break;
    case TAlignment::taCenter:
        flags |= DT_CENTER;
        break;
    }
    DrawText3D(R, flags);
}

void TEZLabel::PaintTo(TCanvas &canvas, int X, int Y)
{
    canvas.SetFont(FFont);
    TGraphicControl::PaintTo(canvas, X, Y);
}

void TEZLabel::FitIfNeeded(TCanvas &C, const TRect &R)
{
    // With AutoSize on the record is left alone, so switching it off compares against the last fit
    // made.
    if (FAutoSize)
        return;
    if (FFont.Size() == FFitFontSize && Width() == FFitWidth && Height() == FFitHeight &&
        FCaption == FFitCaption)
        return;
    // An empty caption is recorded without measuring, so the next non-empty caption fits.
    if (!FCaption.isEmpty())
        BestFit(C, R);
    FFitFontSize = FFont.Size();
    FFitWidth = Width();
    FFitHeight = Height();
    FFitCaption = FCaption;
}

void TEZLabel::BestFit(TCanvas &C, const TRect &R)
{
    switch (FFitType) {
    case TFitType::NormalFit:
        return;
    case TFitType::BestFitVert:
        // Vertical fitting never measures text: the box's bottom edge becomes the cell height
        // however wide the caption is.
        FFont.SetHeight(R.Bottom); // positive: the cell height fills the box
        return;
    case TFitType::BestFithorz:
    case TFitType::BestFitBoth: {
        TFont cell = C.Font();
        // A copy converts the cell height into a point size for BestFitFontSize; std::abs keeps it
        // positive whichever sign it comes back with.
        cell.SetHeight(R.Bottom);
        // Each trial sets a size on the canvas font itself, leaving the canvas at the last size
        // tried.
        const int size = BestFitFontSize(FFitType, std::abs(cell.Size()), R.Right, [&](int points) {
            C.Font().SetSize(points);
            return C.TextWidth(FCaption);
        });
        FFont.SetSize(size);
        return;
    }
    }
}

void TEZLabel::DrawText3D(const TRect &R, uint32_t Flags)
{
    TCanvas &C = TargetCanvas();
    const QString text = FCaption;
    if (!FShowAccelChar)
        Flags |= DT_NOPREFIX;

    // The fit comes before any pass, so that shades and face share one size even on the first
    // paint (a composition paints a freshly scaled label exactly once).
    C.SetFont(FFont);
    FitIfNeeded(C, R);
    // The fit may have changed FFont and left a trial size on the canvas, so the label's font is
    // set again before any pass.
    C.SetFont(FFont);

    // Raised3d draws FShadeRightBottom one pixel down-right and FShadeLeftTop one up-left; Resit3d
    // swaps the two; Shadowed3d draws a at the offsets, by default 5 right and 5 up.
    const TColor a = FStyle3D == T3DEffect::Resit3d ? FShadeLeftTop : FShadeRightBottom;
    const TColor b = FStyle3D == T3DEffect::Resit3d ? FShadeRightBottom : FShadeLeftTop;
    // Shade offsets come straight from the design rows and may be any integer: the moved box
    // saturates rather than wrapping round to the far side.
    const auto add = [](int a, int b) {
        return int(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
    };
    const auto moved = [&R, &add](int dx, int dy) {
        return Rect(add(R.Left, dx), add(R.Top, dy), add(R.Right, dx), add(R.Bottom, dy));
    };

    if (FStyle3D == T3DEffect::Raised3d || FStyle3D == T3DEffect::Resit3d) {
        C.Font().SetColor(a);
        DrawTextLines(C, text, moved(1, 1), Flags);
        C.Font().SetColor(b);
        DrawTextLines(C, text, moved(-1, -1), Flags);
    } else if (FStyle3D == T3DEffect::Shadowed3d) {
        const TRect shadow = moved(FHShadeOffSet, FVShadeOffSet);
        C.Font().SetColor(a);
        DrawTextLines(C, text, shadow, Flags);
        // The blur comes after the shadow pass and before the face, so the face stays sharp.
        if (AShadeBlur)
            BlurShadow(C, shadow);
    }

    // A disabled label draws its face in the grey-text colour instead of the font colour.
    C.Font().SetColor(Enabled() ? FFont.Color() : clGrayText);
    DrawTextLines(C, text, R, Flags);

    if (FBorder) {
        C.Brush().SetStyle(TBrushStyle::bsSolid);
        C.Brush().SetColor(FBorderColor);
        C.FrameRect(R);
    }
}

void TEZLabel::DrawTextLines(TCanvas &C, const QString &Text, const TRect &R, uint32_t Flags)
{
    if (FFitDirection == TFitDirection::fdNormal) {
        TRect r = R;
        C.DrawText(Text, r, Flags);
        return;
    }

    const QStringList lines = TurnedLines(Text);
    if (lines.isEmpty())
        return;
    // Extents are measured along the baseline, whatever the escapement.
    const TFont saved = C.Font();
    TFont upright = saved;
    upright.SetEscapement(0);
    C.SetFont(upright);
    // One height for every line and a width per line go to TurnedLinePositions, which returns one
    // start point per line in the same order.
    const int h = C.TextHeight(QStringLiteral("w"));
    std::vector<int> widths;
    for (const QString &line : lines)
        widths.push_back(C.TextWidth(line));

    TFont turned = saved;
    turned.SetEscapement(FFitDirection == TFitDirection::fdTopdown ? 2700 : 900);
    C.SetFont(turned);
    const std::vector<TPoint> points = TurnedLinePositions(FFitDirection, FAlignment, R, h, widths);
    for (qsizetype i = 0; i < lines.size(); ++i)
        C.TextOut(points[size_t(i)].X, points[size_t(i)].Y, lines[i]);
    // The font is restored so the next pass changes only the colour of the original font.
    C.SetFont(saved);
}

void TEZLabel::BlurShadow(TCanvas &C, const TRect &S)
{
    // The shadow's box at 1:1, cut to the pixels the canvas has: copying it unscaled keeps the
    // blur where the shadow is, and an edge pixel repeats outward instead of black coming in.
    const TPoint o = C.Origin();
    TBitmap &target = C.Bitmap();
    // The shadow box is shifted by the origin into bitmap pixels and clipped to the bitmap, in 64
    // bits so extreme offsets cannot overflow; a shadow at Left -3 with origin 0 starts at pixel
    // 0.
    const int64_t left = std::max<int64_t>(int64_t(S.Left) + o.X, 0);
    const int64_t top = std::max<int64_t>(int64_t(S.Top) + o.Y, 0);
    const int64_t right = std::min<int64_t>(int64_t(S.Right) + o.X, target.Width());
    const int64_t bottom = std::min<int64_t>(int64_t(S.Bottom) + o.Y, target.Height());
    if (right <= left || bottom <= top)
        return;
    const int w = int(right - left), h = int(bottom - top);
    const TRect logical = Bounds(int(left - o.X), int(top - o.Y), w, h);
    const TRect whole = Rect(0, 0, w, h);

    // A scratch bitmap of exactly the clipped size holds the pixels while GBlur softens them
    // before they are copied back.
    TBitmap scratch(w, h, TPixelFormat::pf24bit);
    scratch.Canvas().CopyRect(whole, C, logical);
    GBlur(scratch, 2.0);
    C.CopyRect(logical, scratch.Canvas(), whole);
}
