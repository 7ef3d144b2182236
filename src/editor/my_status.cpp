/*
 * Draws a fixed-height status bar of side-by-side panels with set widths, each a sunken frame with
 * left-aligned text. In simple mode it draws instead one panel across the whole bar with the
 * simple text. Changing a panel's text repaints only that panel; adding a panel or switching modes
 * repaints the bar.
 */
#include "editor/my_status.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TmyStatusBar::TmyStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setFixedHeight(19);
}

int TmyStatusBar::AddPanel(int width)
{
    FPanels.push_back({width, {}});
    update();
    return PanelCount() - 1;
}

int TmyStatusBar::PanelWidth(int index) const
{
    return index >= 0 && index < PanelCount() ? FPanels[index].Width : 0;
}

QRect TmyStatusBar::PanelRect(int index) const
{
    if (index < 0 || index >= PanelCount())
        return {};
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += FPanels[i].Width;
    // The last panel stretches to the bar's right edge whatever its width. Widths 50, 80 and 30 on
    // a bar 200 wide give the last panel the span 130 to 200, which is 70 wide; a negative span is
    // cut to zero.
    const int right = index == PanelCount() - 1 ? width() : left + FPanels[index].Width;
    return QRect(left, 0, std::max(right - left, 0), height());
}

QString TmyStatusBar::PanelText(int index) const
{
    return index >= 0 && index < PanelCount() ? FPanels[index].Text : QString();
}

void TmyStatusBar::SetPanelText(int index, const QString &text)
{
    // An index out of range, or text equal to what the panel already shows, changes and repaints
    // nothing.
    if (index < 0 || index >= PanelCount() || FPanels[index].Text == text)
        return;
    FPanels[index].Text = text;
    update(PanelRect(index));
}

void TmyStatusBar::SetSimplePanel(bool v)
{
    if (v == FSimplePanel)
        return;
    FSimplePanel = v;
    update();
}

void TmyStatusBar::SetSimpleText(const QString &v)
{
    if (v == FSimpleText)
        return;
    FSimpleText = v;
    if (FSimplePanel)
        update();
}

void TmyStatusBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    auto panel = [&](const QRect &r, const QString &text) {
        // Dark top and left edges with light bottom and right ones make the frame look sunken. The
        // insets leave a 2-pixel gap above each panel and between neighbours.
        const QRect inner = r.adjusted(0, 2, -2, 0);
        p.setPen(palette().dark().color());
        p.drawLine(inner.topLeft(), inner.topRight());
        p.drawLine(inner.topLeft(), inner.bottomLeft());
        p.setPen(palette().light().color());
        p.drawLine(inner.bottomLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomRight());
        p.setPen(palette().windowText().color());
        p.drawText(inner.adjusted(2, 1, -2, -1), Qt::AlignVCenter | Qt::AlignLeft, text);
    };
    if (FSimplePanel) {
        panel(rect(), FSimpleText);
        return;
    }
    for (int i = 0; i < PanelCount(); ++i)
        panel(PanelRect(i), FPanels[i].Text);
}
