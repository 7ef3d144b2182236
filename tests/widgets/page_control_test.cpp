#include "widgets/page_control.h"

#include <QCoreApplication>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A page control like the main window's: the base's page and ten frames, as narrow as its panel
// may be made, so that the tabs scroll.
struct TPages
{
    TPageControl Widget;
    QTabBar *Bar = Widget.tabBar();

    explicit TPages(int width = 175)
    {
        Widget.addTab(new QWidget, "Button Base");
        for (int i = 1; i <= 10; ++i)
            Widget.addTab(new QWidget, QString("Frame %1").arg(i));
        Widget.resize(width, 200);
        Widget.show();
        QCoreApplication::processEvents();
    }

    QToolButton *Arrow(bool left) const
    {
        return Bar->findChild<QToolButton *>(left ? "ScrollLeftButton" : "ScrollRightButton");
    }
    // The tabs are shown left of the scroll arrows.
    int StripEnd() const
    {
        return Arrow(true)->isVisible() ? Arrow(true)->x() : Bar->width();
    }
    int LastWhole() const
    {
        int last = -1;
        for (int i = 0; i < Bar->count(); ++i)
            if (Bar->tabRect(i).left() >= 0 && Bar->tabRect(i).right() < StripEnd())
                last = i;
        return last;
    }
    void ExpectNoneCutAtTheLeft(const std::string &when) const
    {
        SCOPED_TRACE(when);
        for (int i = 0; i < Bar->count(); ++i) {
            const QRect r = Bar->tabRect(i);
            EXPECT_FALSE(r.left() < 0 && r.right() >= 0)
                << "tab " << i << " shows " << r.right() + 1 << " of its " << r.width() << " pixels";
        }
    }
    void ExpectWhole(const std::string &when) const
    {
        ExpectNoneCutAtTheLeft(when);
        SCOPED_TRACE(when);
        const QRect current = Bar->tabRect(Bar->currentIndex());
        EXPECT_GE(current.left(), 0);
        EXPECT_LT(current.right(), StripEnd());
    }
};

std::string Named(const char *what, int value)
{
    return std::string(what) + " " + std::to_string(value);
}

const int kWidths[] = {175, 192, 213, 247};
} // namespace

// Whichever tab is made current, from either side and by a jump, it is shown whole and so is the
// leftmost tab shown; Qt's bar had shown the tab before it cut ("rame 1").
TEST(PageTabBarTest, TheCurrentAndTheLeftmostTabAreWhole)
{
    const std::vector<std::vector<int>> walks = {
        {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {10, 5, 1, 7, 3, 10, 0, 6, 2, 9},
    };
    for (int width : kWidths) {
        TPages pages(width);
        ASSERT_TRUE(pages.Arrow(true)->isVisible()) << "the tabs fit at " << width;
        for (const std::vector<int> &walk : walks)
            for (int index : walk) {
                pages.Widget.setCurrentIndex(index);
                QCoreApplication::processEvents();
                pages.ExpectWhole(Named("width", width) + ", " + Named("current", index));
            }
    }
}

// A narrower or wider bar lays its tabs out again and scrolls to the current tab afresh.
TEST(PageTabBarTest, AResizedBarShowsWholeTabs)
{
    for (int current : {10, 6, 1}) {
        TPages pages;
        pages.Widget.setCurrentIndex(current);
        for (int width : {247, 181, 213, 175, 300, 192, 2000, 175}) {
            pages.Widget.resize(width, 200);
            QCoreApplication::processEvents();
            pages.ExpectWhole(Named("current", current) + ", " + Named("width", width));
        }
        EXPECT_EQ(pages.Widget.currentIndex(), current);
    }
}

// The arrows scroll whole tabs: each click to the right brings at least one more tab whole into
// view until the last is, and the left arrow goes back to the first tab at the edge.
TEST(PageTabBarTest, TheArrowsScrollWholeTabs)
{
    for (int width : kWidths) {
        TPages pages(width);
        pages.Widget.setCurrentIndex(0);
        QCoreApplication::processEvents();
        int lastWhole = pages.LastWhole();
        int clicks = 0;
        while (pages.Arrow(false)->isEnabled() && clicks < 20) {
            pages.Arrow(false)->click();
            ++clicks;
            pages.ExpectNoneCutAtTheLeft(Named("width", width) + ", " + Named("right click", clicks));
            EXPECT_GT(pages.LastWhole(), lastWhole) << "at width " << width << " click " << clicks;
            lastWhole = pages.LastWhole();
        }
        EXPECT_EQ(pages.LastWhole(), 10) << "at width " << width;
        clicks = 0;
        while (pages.Arrow(true)->isEnabled() && clicks < 20) {
            pages.Arrow(true)->click();
            ++clicks;
            pages.ExpectNoneCutAtTheLeft(Named("width", width) + ", " + Named("left click", clicks));
        }
        EXPECT_EQ(pages.Bar->tabRect(0).left(), 0) << "at width " << width;
        EXPECT_EQ(pages.Widget.currentIndex(), 0) << "the arrows only scroll";
    }
}

// Frames added, removed and renamed lay the tabs out again.
TEST(PageTabBarTest, TabsAddedRemovedOrRenamedStayWhole)
{
    for (int width : kWidths) {
        TPages pages(width);
        pages.Widget.setCurrentIndex(10);
        pages.Widget.insertTab(11, new QWidget, "Frame 11");
        pages.Widget.setCurrentIndex(11);
        QCoreApplication::processEvents();
        pages.ExpectWhole(Named("width", width) + ", a frame added at the end");
        pages.Widget.insertTab(1, new QWidget, "Frame 0");
        QCoreApplication::processEvents();
        pages.ExpectNoneCutAtTheLeft(Named("width", width) + ", a frame added at the start");
        delete pages.Widget.widget(11);
        QCoreApplication::processEvents();
        pages.ExpectWhole(Named("width", width) + ", the current frame removed");
        pages.Widget.setCurrentIndex(6);
        pages.Widget.setTabText(5, "Frame with a long name");
        QCoreApplication::processEvents();
        pages.ExpectWhole(Named("width", width) + ", a frame renamed");
    }
}
