#include "platform/canvas.h"
#include "widgets/graphic_host.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fills its box; as the renderers do, it paints only what lands on the target, so a box of any
// size costs what the target costs.
class TBox : public TGraphicControl
{
public:
    void Paint() override
    {
        TCanvas &c = TargetCanvas();
        c.Brush().SetColor(clRed);
        c.FillRect(ClientRect());
    }
};

TEST(GraphicHost, ClicksGoToTheTopmostVisibleControlAndEmptyPlacesToTheHost)
{
    TGraphicHost host;
    host.resize(100, 60);
    auto *base = host.Surface().Add(std::make_unique<TBox>());
    base->SetBounds(0, 0, 80, 40);
    auto *lower = host.Surface().Add(std::make_unique<TBox>());
    lower->SetBounds(10, 10, 30, 20);
    auto *upper = host.Surface().Add(std::make_unique<TBox>());
    upper->SetBounds(20, 10, 30, 20);
    base->SendToBack();

    std::vector<std::pair<TGraphicControl *, QPoint>> downs, ups;
    int clicks = 0;
    host.OnControlMouseDown = [&](TGraphicControl &c, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        downs.push_back({&c, QPoint(x, y)});
    };
    host.OnControlMouseUp = [&](TGraphicControl &c, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        ups.push_back({&c, QPoint(x, y)});
    };
    host.OnClick = [&] { ++clicks; };

    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(25, 15));
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].first, upper);
    EXPECT_EQ(downs[0].second, QPoint(5, 5)); // in the control's coordinates
    upper->SetVisible(false);
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(25, 15));
    EXPECT_EQ(downs.back().first, lower);
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(downs.back().first, base);
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(90, 50));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ups.size(), downs.size());

    // The control pressed keeps the mouse until release, wherever the pointer goes.
    QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(95, 55));
    EXPECT_EQ(ups.back().first, base);
    EXPECT_EQ(ups.back().second, QPoint(95, 55));
    EXPECT_EQ(clicks, 1);

    // A double click goes to the control under it, after the press it also is.
    std::vector<TGraphicControl *> doubles;
    host.OnControlDblClick = [&](TGraphicControl &c, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        doubles.push_back(&c);
    };
    const size_t pressed = downs.size();
    QTest::mouseDClick(&host, Qt::LeftButton, {}, QPoint(25, 15));
    EXPECT_EQ(doubles, std::vector<TGraphicControl *>{lower});
    EXPECT_GT(downs.size(), pressed);
    QTest::mouseDClick(&host, Qt::LeftButton, {}, QPoint(90, 50));
    EXPECT_EQ(doubles.size(), 1u) << "none where no control lies";
}

TEST(GraphicHost, ShowsThePartOfTheSurfaceItCovers)
{
    TGraphicHost host;
    host.resize(120, 80);
    host.Surface().SetColor(clSilver);
    auto *base = host.Surface().Add(std::make_unique<TBox>());
    base->SetBounds(0, 0, 60, 40);
    auto *line = host.Surface().Add(std::make_unique<TBox>());
    line->SetBounds(30, 0, 10, 2000000000);
    auto *shape = host.Surface().Add(std::make_unique<TBox>());
    shape->SetBounds(-1000000, -1000000, 2000000, 2000000);
    const TBitmap &picture = host.Picture();
    EXPECT_EQ(picture.Width(), 120);
    EXPECT_EQ(picture.GetPixel(0, 0), clRed);
    // The topmost (the shape) covers everything.
    EXPECT_EQ(host.Surface().ControlAt(119, 79), shape);
}

} // namespace
