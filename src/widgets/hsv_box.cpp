/*
 * Paints a field of hue (left to right) and saturation (top to bottom) at the current value, with
 * a bar beside it that runs value from top to bottom at the current hue and saturation. HsvAt maps
 * any point onto one of the two areas, and ColorAt turns the result into an RGB colour; painting
 * and picking both go through it. A left press followed by a left release picks the colour and
 * stores its HSV parts, unless Ctrl or Shift is held, and then reports the click. A double-click
 * clears the press, so its own release reports nothing.
 */
#include "widgets/hsv_box.h"

#include "widgets/qt_color.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int BarWidth = 12;
constexpr int Gap = 3;

} // namespace

THSVBox::THSVBox(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(40, 30);
    SetColor(clBlack);
}

void THSVBox::SetColor(TColor color)
{
    FColor = color;
    const QColor c = ToQColor(color).toHsv();
    // hsvHue is -1 for achromatic colours, so a grey set from code starts at hue 0.
    FHue = std::max(c.hsvHue(), 0);
    FSat = c.hsvSaturation();
    FVal = c.value();
    update();
}

QRect THSVBox::FieldRect() const
{
    // The field takes the width left over after the bar and the gap, and is never less than 1
    // pixel: a 120-pixel-wide box gets a 105-pixel field, and the bar starts at x 108.
    return QRect(0, 0, std::max(1, width() - BarWidth - Gap), std::max(1, height()));
}

QRect THSVBox::BarRect() const
{
    const QRect f = FieldRect();
    return QRect(f.right() + 1 + Gap, 0, BarWidth, f.height());
}

static TColor FromQColor(const QColor &c)
{
    return RGB(c.red(), c.green(), c.blue());
}

THSVBox::THsv THSVBox::HsvAt(const QPoint &point) const
{
    const QRect f = FieldRect();
    const QRect b = BarRect();
    auto along = [](int v, int lo, int len, int range) {
        // Maps v so that the first pixel gives 0 and the last gives range, clamping points
        // outside. In a 105-wide field, x 52 gives 52 * 359 / 104 = 179.
        return len <= 1 ? 0 : std::clamp((v - lo) * range / (len - 1), 0, range);
    };
    // Points in the gap left of the bar fall to the field branch and clamp to hue 359.
    if (point.x() >= b.left())
        return {FHue, FSat, 255 - along(point.y(), b.top(), b.height(), 255)};
    return {along(point.x(), f.left(), f.width(), 359), 255 - along(point.y(), f.top(), f.height(), 255), FVal};
}

TColor THSVBox::ColorAt(const QPoint &point) const
{
    const THsv h = HsvAt(point);
    return FromQColor(QColor::fromHsv(h.Hue, h.Sat, h.Val));
}

void THSVBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect f = FieldRect();
    QImage field(f.size(), QImage::Format_RGB32);
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            field.setPixel(x, y, ToQColor(ColorAt(QPoint(x, y))).rgb());
    p.drawImage(f.topLeft(), field);
    const QRect b = BarRect();
    for (int y = 0; y < b.height(); ++y) {
        p.setPen(ToQColor(ColorAt(QPoint(b.left(), b.top() + y))));
        p.drawLine(b.left(), b.top() + y, b.right(), b.top() + y);
    }
    // The current colour's place: a cross on the field and a mark on the bar.
    const int cx = f.left() + (f.width() - 1) * FHue / 359;
    const int cy = f.top() + (f.height() - 1) * (255 - FSat) / 255;
    const int vy = b.top() + (b.height() - 1) * (255 - FVal) / 255;
    // The cross is dark on bright colours and light on dark ones.
    p.setPen(FVal > 128 ? Qt::black : Qt::white);
    p.drawLine(cx - 4, cy, cx + 4, cy);
    p.drawLine(cx, cy - 4, cx, cy + 4);
    p.setPen(Qt::black);
    p.drawRect(b.left() - 1, vy - 1, b.width() + 1, 2);
}

void THSVBox::mousePressEvent(QMouseEvent *event)
{
    FPressed = event->button() == Qt::LeftButton;
}

void THSVBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (!FPressed || event->button() != Qt::LeftButton)
        return;
    FPressed = false;
    // Only Ctrl and Shift suppress the pick; Alt or Meta alone still pick.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    const QPoint at = event->position().toPoint();
    // A release outside the widget picks nothing, but the click is still reported.
    if (!mods && rect().contains(at)) {
        const THsv h = HsvAt(at);
        FHue = h.Hue;
        FSat = h.Sat;
        FVal = h.Val;
        FColor = FromQColor(QColor::fromHsv(h.Hue, h.Sat, h.Val));
        update();
    }
    if (OnClick)
        OnClick(mods);
}

void THSVBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The second press of a double-click is no click of its own.
    FPressed = false;
    if (OnDblClick)
        OnDblClick();
}
