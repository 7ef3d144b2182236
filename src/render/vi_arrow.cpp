/*
 * Paints a line arrow across the control, with a head at the left end, the right end, both ends,
 * or neither. The setters store the value and repaint. Paint computes the end points for each end
 * and calls DrawArrow, which strokes the line and fills the head. TviArrowEx overrides DrawArrow
 * to pass the points through CentreArrowEnd before the base drawing runs.
 */
#include "render/vi_arrow.h"

TviArrow::TviArrow()
{
    // Default size of a new arrow: 100 by 60.
    SetBounds(0, 0, 100, 60);
}

void TviArrow::SetLineWidth(uint16_t v)
{
    // Zero is ignored, so the width stays at least 1; the two rates below follow the same rule.
    if (v == 0)
        return;
    FLineWidth = v;
    Invalidate();
}

void TviArrow::SetThicknessRate(uint16_t v)
{
    if (v == 0)
        return;
    FThicknessRate = v;
    Invalidate();
}

void TviArrow::SetHeadLengthRate(uint16_t v)
{
    if (v == 0)
        return;
    FHeadLengthRate = v;
    Invalidate();
}

// Unlike SetColor, this repaints even when the value is unchanged.
void TviArrow::SetArrowPosition(TArrowPosition v)
{
    FArrowPosition = v;
    Invalidate();
}

void TviArrow::SetArrowDirection(TArrowDirection v)
{
    FArrowDirection = v;
    Invalidate();
}

void TviArrow::SetColor(TColor v)
{
    // An unchanged colour skips the repaint.
    if (v == FColor)
        return;
    FColor = v;
    Invalidate();
}

void TviArrow::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(*this);
}

void TviArrow::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(*this);
}

void TviArrow::Paint()
{
    BeginOwnPaint();
    // apNone draws the line through both calls and no head.
    const TArrowPosition p = FArrowPosition;
    // Each condition decides whether one end is drawn, and apBoth or apNone pass both tests.
    if (p == TArrowPosition::apLeft || p == TArrowPosition::apBoth || p == TArrowPosition::apNone) {
        const TArrowEnd e = ArrowEndPoints(FArrowDirection, Width(), Height(), false);
        DrawArrow(e.From, e.To, e.Tip, false);
    }
    if (p == TArrowPosition::apRight || p == TArrowPosition::apBoth || p == TArrowPosition::apNone) {
        const TArrowEnd e = ArrowEndPoints(FArrowDirection, Width(), Height(), true);
        DrawArrow(e.From, e.To, e.Tip, true);
    }
}

void TviArrow::DrawArrow(TPoint FromPoint, TPoint ToPoint, TPoint TipPoint, bool Reversed)
{
    const TArrowStroke s = ArrowStroke(FArrowDirection, TArrowEnd{FromPoint, ToPoint, TipPoint}, Reversed,
                                       FLineWidth, FThicknessRate, FHeadLengthRate);
    // FHead keeps the head of the end drawn last, which is the right end when both ends are drawn.
    FHead = s.Head;

    TCanvas &C = TargetCanvas();
    C.Pen().SetWidth(FLineWidth);
    C.Pen().SetStyle(TPenStyle::psSolid);
    C.Pen().SetColor(FColor);
    C.MoveTo(s.From.X, s.From.Y);
    C.LineTo(s.To.X, s.To.Y);

    // The head is always filled: setting a brush colour made the brush solid in the class library,
    // even on a canvas whose brush had been cleared for text.
    C.Brush().SetStyle(TBrushStyle::bsSolid);
    C.Brush().SetColor(FColor);
    // The brush is set either way, but the head is drawn only when a head position is chosen and
    // the stroke produced one.
    if (FArrowPosition != TArrowPosition::apNone && s.HasHead)
        C.Polygon({s.Head[0], s.Head[1], s.Head[2]});
}

void TviArrowEx::DrawArrow(TPoint FromPoint, TPoint ToPoint, TPoint TipPoint, bool Reversed)
{
    // The control's size and direction go to CentreArrowEnd, and the points it returns replace
    // those Paint computed.
    const TArrowEnd e =
        CentreArrowEnd(ArrowDirection(), Width(), Height(), TArrowEnd{FromPoint, ToPoint, TipPoint});
    TviArrow::DrawArrow(e.From, e.To, e.Tip, Reversed);
}
