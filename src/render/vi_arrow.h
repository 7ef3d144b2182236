#pragma once

#include "platform/graphic_control.h"
#include "render/arrow_geometry.h"

#include <array>
#include <functional>

// One straight line across the box, with a filled triangular head at either end, both or none.
class TviArrow : public TGraphicControl
{
public:
    using TNotifyEvent = std::function<void(TviArrow &)>;

    TviArrow();

    // The three sizes ignore 0 and repaint even when the value is unchanged.
    uint16_t LineWidth() const { return FLineWidth; }
    void SetLineWidth(uint16_t v);
    uint16_t ThicknessRate() const { return FThicknessRate; }
    void SetThicknessRate(uint16_t v);
    uint16_t HeadLengthRate() const { return FHeadLengthRate; }
    void SetHeadLengthRate(uint16_t v);
    TArrowPosition ArrowPosition() const { return FArrowPosition; }
    void SetArrowPosition(TArrowPosition v);
    TArrowDirection ArrowDirection() const { return FArrowDirection; }
    void SetArrowDirection(TArrowDirection v);
    TColor Color() const { return FColor; }
    void SetColor(TColor v);

    // The last head computed, also when none was drawn (apNone).
    const std::array<TPoint, 3> &HeadPolygon() const { return FHead; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    // The host calls these as the pointer enters and leaves the control.
    void MouseEnter();
    void MouseLeave();

    void Paint() override;

protected:
    virtual void DrawArrow(TPoint FromPoint, TPoint ToPoint, TPoint TipPoint, bool Reversed);

private:
    uint16_t FLineWidth = 1;
    uint16_t FThicknessRate = 10;
    uint16_t FHeadLengthRate = 2;
    TArrowPosition FArrowPosition = TArrowPosition::apBoth;
    TArrowDirection FArrowDirection = TArrowDirection::adTopToBottom;
    TColor FColor = clBlack;
    std::array<TPoint, 3> FHead{};
};

// The line object's control: horizontal and vertical lines run through the middle of the box
// rather than along its edges.
class TviArrowEx : public TviArrow
{
protected:
    void DrawArrow(TPoint FromPoint, TPoint ToPoint, TPoint TipPoint, bool Reversed) override;
};
