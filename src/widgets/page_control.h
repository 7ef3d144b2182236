#pragma once

#include <QTabBar>
#include <QTabWidget>

class QToolButton;

// The tab bar of a page control whose tabs, when they do not all fit, scroll without cutting the
// leftmost one. Qt's bar shows the tab it scrolls to at the right edge, however much of the tab
// before it that leaves at the left ("rame 1"), and a tab it scrolls to on the left behind a strip
// of its neighbour. This bar moves on after every scroll of Qt's until the leftmost tab shown is
// whole: past the cut tab, so that the tab Qt brought into view (the current one, or the one the
// right arrow revealed) stays whole; back onto it only where nothing shown whole would be cut. A
// tab wider than the whole strip is shown from its left edge.
class TPageTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit TPageTabBar(QWidget *parent = nullptr);

    // Where the strip in which tabs are shown ends: the scroll arrows' left edge while they are
    // shown, the bar's width otherwise.
    int StripEnd() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
#if QT_CONFIG(wheelevent)
    void wheelEvent(QWheelEvent *event) override;
#endif
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void tabLayoutChange() override;

private:
    friend class TPageTabBarStyle;

    QToolButton *Arrow(bool left) const;
    void KeepLeftTabWhole();
    void ScrollTo(int from, int offset);

    // While set, the style gives the rectangles that make a click on the left arrow scroll the
    // tabs to exactly this offset.
    int FScrollTarget = -1;
    int FScrollFrom = 0;
    bool FSettling = false;
    bool FSettlePosted = false;
};

// A QTabWidget with that tab bar.
class TPageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit TPageControl(QWidget *parent = nullptr);
};
