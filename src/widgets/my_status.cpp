#include "widgets/my_status.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {
// The text's distance from the panel's border, and all that a panel adds around its text: the
// border's own 2 pixels on the right and the inset on both sides, plus one pixel to spare.
constexpr int TextInset = 2;
constexpr int TextMargins = 2 + 2 * TextInset + 1 + 1;
} // namespace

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
    if (index < 0 || index >= PanelCount())
        return 0;
    // The designed width is the least a panel takes; a longer text widens it (the desktop's font may
    // be wider than the one the widths were chosen for), with room for the border and the margins.
    const TPanel &panel = FPanels[index];
    return std::max(panel.Width, fontMetrics().horizontalAdvance(panel.Text) + TextMargins);
}

QRect TmyStatusBar::PanelRect(int index) const
{
    if (index < 0 || index >= PanelCount())
        return {};
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += PanelWidth(i);
    const int right = index == PanelCount() - 1 ? width() : left + PanelWidth(index);
    return QRect(left, 0, std::max(right - left, 0), height());
}

QString TmyStatusBar::PanelText(int index) const
{
    return index >= 0 && index < PanelCount() ? FPanels[index].Text : QString();
}

void TmyStatusBar::SetPanelText(int index, const QString &text)
{
    if (index < 0 || index >= PanelCount() || FPanels[index].Text == text)
        return;
    const int before = PanelWidth(index);
    FPanels[index].Text = text;
    // A panel that changes width moves the ones to its right.
    if (PanelWidth(index) != before)
        update();
    else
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
        const QRect inner = r.adjusted(0, 2, -2, 0);
        p.setPen(palette().dark().color());
        p.drawLine(inner.topLeft(), inner.topRight());
        p.drawLine(inner.topLeft(), inner.bottomLeft());
        p.setPen(palette().light().color());
        p.drawLine(inner.bottomLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomRight());
        p.setPen(palette().windowText().color());
        p.drawText(inner.adjusted(TextInset, 1, -TextInset, -1), Qt::AlignVCenter | Qt::AlignLeft, text);
    };
    if (FSimplePanel) {
        panel(rect(), FSimpleText);
        return;
    }
    for (int i = 0; i < PanelCount(); ++i)
        panel(PanelRect(i), FPanels[i].Text);
}
