#include "widgets/page_control.h"

#include <QProxyStyle>
#include <QStyleOptionTab>
#include <QToolButton>
#include <QWheelEvent>

// The bar's own style. Qt's bar leaves a strip of the tab before the one it scrolls to on the left,
// drawn torn; without the tear that tab starts at the edge. Qt only ever lines a tab up with one
// edge of the strip or the other, and offers no other way to scroll, so for the one click on the
// left arrow that ScrollTo makes the style describes the strip otherwise: a tear that makes the
// first tab the one before the strip, and a strip that begins the wanted offset left of the bar,
// at which Qt's scroll then puts the first tab.
class TPageTabBarStyle : public QProxyStyle
{
public:
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget) const override
    {
        const auto *bar = qobject_cast<const TPageTabBar *>(widget);
        if (!bar)
            return QProxyStyle::subElementRect(element, option, widget);
        if (bar->FScrollTarget >= 0 && qstyleoption_cast<const QStyleOptionTab *>(option)) {
            const int height = bar->height();
            switch (element) {
            case SE_TabBarScrollLeftButton:
                return QRect(-bar->FScrollTarget - 1, 0, 1, height);
            case SE_TabBarScrollRightButton:
                return QRect(bar->width() - 1, 0, 1, height);
            case SE_TabBarTearIndicatorLeft:
                return QRect(-bar->FScrollFrom, 0, 1, height);
            case SE_TabBarTearIndicatorRight:
                return QRect();
            default:
                break;
            }
        }
        if (element == SE_TabBarTearIndicatorLeft)
            return QRect();
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

TPageTabBar::TPageTabBar(QWidget *parent)
    : QTabBar(parent)
{
    auto *style = new TPageTabBarStyle;
    style->setParent(this);
    setStyle(style);
    connect(this, &QTabBar::currentChanged, this, [this] { KeepLeftTabWhole(); });
    for (bool left : {true, false})
        if (QToolButton *arrow = Arrow(left))
            connect(arrow, &QToolButton::clicked, this, [this] { KeepLeftTabWhole(); });
}

QToolButton *TPageTabBar::Arrow(bool left) const
{
    return findChild<QToolButton *>(left ? QStringLiteral("ScrollLeftButton")
                                         : QStringLiteral("ScrollRightButton"),
                                    Qt::FindDirectChildrenOnly);
}

int TPageTabBar::StripEnd() const
{
    const QToolButton *left = Arrow(true);
    return left && !left->isHidden() ? left->x() : width();
}

void TPageTabBar::showEvent(QShowEvent *event)
{
    QTabBar::showEvent(event);
    KeepLeftTabWhole();
}

void TPageTabBar::resizeEvent(QResizeEvent *event)
{
    QTabBar::resizeEvent(event);
    KeepLeftTabWhole();
}

#if QT_CONFIG(wheelevent)
void TPageTabBar::wheelEvent(QWheelEvent *event)
{
    QTabBar::wheelEvent(event);
    KeepLeftTabWhole();
}
#endif

void TPageTabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    KeepLeftTabWhole();
}

void TPageTabBar::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    KeepLeftTabWhole();
}

// Qt calls this in the middle of laying the tabs out, before it scrolls to the current tab (a
// renamed or moved tab, a changed font); the tabs are looked at once it has.
void TPageTabBar::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    if (FSettlePosted)
        return;
    FSettlePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FSettlePosted = false;
            KeepLeftTabWhole();
        },
        Qt::QueuedConnection);
}

void TPageTabBar::KeepLeftTabWhole()
{
    const bool horizontal = shape() == RoundedNorth || shape() == TriangularNorth
                            || shape() == RoundedSouth || shape() == TriangularSouth;
    const QToolButton *left = Arrow(true);
    if (FSettling || !horizontal || layoutDirection() != Qt::LeftToRight || !left || left->isHidden())
        return;
    const int stripEnd = StripEnd();
    int offset = -1;
    int cut = -1;
    int lastWhole = -1;
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        if (r.isEmpty())
            continue; // a hidden tab
        if (offset < 0)
            offset = -r.left();
        if (r.left() < 0 && r.right() >= 0)
            cut = i;
        else if (r.left() >= 0 && r.right() < stripEnd)
            lastWhole = i;
    }
    if (cut < 0)
        return;
    const QRect cutRect = tabRect(cut);
    // Back onto the cut tab where what is shown whole stays whole, on past it otherwise; with no
    // tab whole the cut one is wider than the strip and shows its start.
    const bool back = lastWhole < 0 || tabRect(lastWhole).right() - cutRect.left() < stripEnd;
    ScrollTo(offset, offset + (back ? cutRect.left() : cutRect.right() + 1));
}

void TPageTabBar::ScrollTo(int from, int offset)
{
    QToolButton *left = Arrow(true);
    QToolButton *right = Arrow(false);
    if (!left || !right || offset == from)
        return;
    FScrollFrom = from;
    FScrollTarget = offset;
    FSettling = true;
    left->setEnabled(true);
    left->click();
    FSettling = false;
    FScrollTarget = -1;
    // Qt set the arrows from the rectangles given for the scroll; they follow what is shown.
    left->setEnabled(offset > 0);
    int lastRight = 0;
    for (int i = 0; i < count(); ++i)
        if (!tabRect(i).isEmpty())
            lastRight = tabRect(i).right();
    right->setEnabled(lastRight >= StripEnd());
}

TPageControl::TPageControl(QWidget *parent)
    : QTabWidget(parent)
{
    setTabBar(new TPageTabBar(this));
}
