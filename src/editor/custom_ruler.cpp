/*
 * Lays out and paints a ruler widget. RulerLayout turns direction, unit, scale, scroll and length
 * into tick and number positions in pixels without drawing anything. paintEvent draws that layout,
 * then the markers (pixel unit only) and a raised edge. Setters repaint only on a real change, and
 * the mouse handlers forward events to optional callbacks.
 */
#include "editor/custom_ruler.h"

#include "platform/pascal_math.h"

#include "widgets/qt_color.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

int64_t Hundredths(double scale)
{
    return Round(scale * 100);
}

// Gives spacings in ruler units for long, number, medium and short ticks, plus the divisor that
// turns a unit count into label text. RuleFor never gives 0 for NumberEvery or TextDiv, which both
// serve as divisors.
struct TModeRule
{
    int LongEvery, NumberEvery, MediumEvery, ShortEvery, TextDiv; // 0: none
};

TModeRule RuleFor(TDivType divisions, double scale)
{
    switch (divisions) {
    case dvInches:
        return {72, 72, 36, 9, 72};
    case dvCentimeters:
        return {28, 28, 14, 7, 28};
    case dvPicas:
        // At scale 0.5 and below, picas and pixels drop their finest ticks and space their numbers
        // twice as far apart.
        return scale > 0.5 ? TModeRule{12, 24, 6, 0, 12} : TModeRule{24, 48, 0, 0, 12};
    default:
        return scale > 0.5 ? TModeRule{50, 50, 10, 5, 1} : TModeRule{100, 100, 10, 0, 1};
    }
}

} // namespace

int64_t RulerPixels(int64_t units, double scale)
{
    // 72 units at scale 1.5 give 150 hundredths, and 72 x 150 / 100 = 108 pixels.
    return units * Hundredths(scale) / 100;
}

TRulerLayout RulerLayout(TRulerDir direction, TDivType divisions, double scale, int scroll, int length)
{
    TRulerLayout out;
    // Less than half a hundredth of a pixel per unit would ask for millions of numbers (or, at 0, for
    // infinitely many): such a ruler shows no scale.
    if (Hundredths(scale) <= 0)
        return out;
    // The unit count N covers the visible length plus the scroll. Scales 0.5 and 0.25 are handled
    // as exact multiples, so 100 pixels at 0.5 give 200 units.
    const int64_t L = int64_t(length) + scroll;
    int64_t N;
    if (scale == 0.5)
        N = 2 * L;
    else if (scale == 0.25)
        N = 4 * L;
    else
        N = Round(double(L) / scale);
    const TModeRule rule = RuleFor(divisions, scale);
    const bool horizontal = direction == rdHorizontal;
    for (int64_t u = 0; u <= N; ++u) {
        int64_t tickUnit;
        // Pixel rulers shift their ticks back by the scroll, other horizontal rulers shift them
        // forward, and vertical non-pixel rulers do not shift them. At scale 1, pixel unit 50 with
        // scroll 20 places its tick at 30.
        if (divisions == dvPixels)
            tickUnit = u - scroll;
        else
            tickUnit = horizontal ? u + scroll : u;
        const int64_t tick = RulerPixels(tickUnit, scale);
        // One unit can add several lines at the same position. Pixel unit 50 at scale 1 gets long,
        // medium and short lines, starting at 10, 12 and 14.
        if (rule.LongEvery && u % rule.LongEvery == 0)
            out.Ticks.push_back({tick, 10});
        if (rule.MediumEvery && u % rule.MediumEvery == 0)
            out.Ticks.push_back({tick, 12});
        if (rule.ShortEvery && u % rule.ShortEvery == 0)
            out.Ticks.push_back({tick, 14});
        if (u % rule.NumberEvery == 0) {
            int64_t at = RulerPixels(u, scale);
            // Only pixel and vertical rulers shift their numbers back by the scroll. Numbers at or
            // before position 0 are skipped, except the horizontal pica 0. The label divides the
            // unit, so inch unit 144 reads "2".
            if (divisions == dvPixels || !horizontal)
                at -= scroll;
            const bool picaZero = divisions == dvPicas && horizontal && u == 0;
            if (at > 0 || picaZero)
                out.Numbers.push_back({at, QString::number(u / rule.TextDiv)});
        }
    }
    return out;
}

TGraphicRuler::TGraphicRuler(QWidget *parent) : QWidget(parent)
{
    resize(100, 26);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FFont.SetName(QStringLiteral("MS Serif"));
    FFont.SetSize(7);
    FFont.SetColor(clBlack);
}

template <class T> void TGraphicRuler::Change(T &field, const T &value)
{
    // An equal value changes nothing. A new value repaints at once and marks the ruler changed, so
    // TFont needs its own equality.
    if (field == value)
        return;
    field = value;
    repaint();
    FChanged = true;
}

void TGraphicRuler::SetDirection(TRulerDir v)
{
    Change(FDirection, v);
}
void TGraphicRuler::SetDivisions(TDivType v)
{
    Change(FDivisions, v);
}
void TGraphicRuler::SetScale(double v)
{
    Change(FScale, v);
}
void TGraphicRuler::SetBackColor(TColor v)
{
    Change(FBackColor, v);
}
void TGraphicRuler::SetRulerColor(TColor v)
{
    Change(FRulerColor, v);
}
void TGraphicRuler::SetFont(const TFont &v)
{
    Change(FFont, v);
}
void TGraphicRuler::SetFramed(bool v)
{
    Change(FFramed, v);
}

void TGraphicRuler::SetScroll(int v)
{
    if (v == FScroll)
        return;
    FScroll = v;
    // Unlike the other setters, scrolling schedules a paint instead of painting at once, so
    // several scrolls can share one paint.
    update();
    FChanged = true;
}

void TGraphicRuler::SetMarker(int index, int position, TColor color, int penWidth, int length)
{
    if (index < 0 || index > 4)
        return;
    // The arguments come as pen width then length, but TMarker stores length before pen width. A
    // marker is stored and repainted even when it is unchanged.
    FMarkers[index] = TMarker{position, color, length, penWidth};
    repaint();
}

void TGraphicRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(FBackColor));
    const bool horizontal = FDirection == rdHorizontal;
    const int length = (horizontal ? width() : height()) - 1;
    const int T = (horizontal ? height() : width()) - 1;

    const TRulerLayout layout = RulerLayout(FDirection, FDivisions, FScale, FScroll, length);
    p.setPen(QPen(ToQColor(FRulerColor), 1));
    for (const TRulerTick &t : layout.Ticks) {
        const int at = int(std::clamp<int64_t>(t.Position, INT16_MIN, INT16_MAX));
        if (horizontal)
            p.drawLine(at, t.Start, at, T);
        else
            p.drawLine(t.Start, at, T, at);
    }

    QFont font = ToQFont(FFont);
    p.setFont(font);
    p.setPen(ToQColor(FFont.Color()));
    const QFontMetrics metrics(font);
    for (const TRulerNumber &n : layout.Numbers) {
        // For any scale that gets this far, positions grow with the unit. The first number beyond
        // the 16-bit range therefore ends the loop.
        if (n.Position > INT16_MAX)
            break;
        const int at = int(n.Position);
        const int w = metrics.horizontalAdvance(n.Text);
        if (horizontal) {
            p.drawText(at - w / 2, metrics.ascent(), n.Text);
        } else {
            // Turned a quarter to the left: the text reads upwards from below its position.
            p.save();
            // The translation and the rotation make the text run upward from at + w/2 to at - w/2,
            // centred on the position like the horizontal labels.
            p.translate(0, at + w / 2);
            p.rotate(-90);
            p.drawText(0, metrics.ascent(), n.Text);
            p.restore();
        }
    }

    if (FDivisions == dvPixels)
        for (const TMarker &m : FMarkers) {
            if (m.Position == -1)
                continue;
            // A flat cap keeps the marker exactly Length pixels long, drawn inward from the far
            // edge T.
            p.setPen(QPen(ToQColor(m.Color), m.PenWidth, Qt::SolidLine, Qt::FlatCap));
            if (horizontal)
                p.drawLine(m.Position, T, m.Position, T - m.Length);
            else
                p.drawLine(T, m.Position, T - m.Length, m.Position);
        }

    // A raised outer edge: light above and left, shadow below and right.
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
}

void TGraphicRuler::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(event->button(), event->modifiers(), at.x(), at.y());
    if (OnBeginChange)
        OnBeginChange();
    FChanged = true;
}

void TGraphicRuler::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // The press is recorded as down only once the mouse moves with the left button held. OnChanged
    // fires before OnMouseMove on every such move.
    FMouseIsDown = true;
    if (OnChanged)
        OnChanged();
    const QPoint at = event->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(event->modifiers(), at.x(), at.y());
}

void TGraphicRuler::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing any button ends the change: both flags are cleared before OnStopChanged, and
    // OnMouseUp follows.
    FMouseIsDown = false;
    FChanged = false;
    if (OnStopChanged)
        OnStopChanged();
    const QPoint at = event->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(event->button(), event->modifiers(), at.x(), at.y());
}
