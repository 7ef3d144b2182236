#include "render/many_shape.h"
#include "render/vi_arrow.h"
#include "widgets/graphic_host.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(GraphicHost, ClicksGoToTheTopmostVisibleControlAndEmptyPlacesToTheHost)
{
    TGraphicHost host;
    host.resize(100, 60);
    auto *base = host.Surface().Add(std::make_unique<TManyShape>());
    base->SetBounds(0, 0, 80, 40);
    auto *lower = host.Surface().Add(std::make_unique<TManyShape>());
    lower->SetBounds(10, 10, 30, 20);
    auto *upper = host.Surface().Add(std::make_unique<TManyShape>());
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
}

TEST(GraphicHost, AControlFarLargerThanTheCanvasCostsNoMoreThanTheCanvas)
{
    TGraphicHost host;
    host.resize(120, 80);
    host.Surface().SetColor(clSilver);
    auto *base = host.Surface().Add(std::make_unique<TManyShape>());
    base->SetBounds(0, 0, 60, 40);
    auto *line = host.Surface().Add(std::make_unique<TviArrowEx>());
    line->SetBounds(30, 0, 10, 2000000000);
    auto *shape = host.Surface().Add(std::make_unique<TManyShape>());
    shape->SetBounds(-1000000, -1000000, 2000000, 2000000);
    shape->SetSurfaceType(TSurfaceType::stGradientFill);
    // Painting visits the canvas, not the controls' areas: this returns at once rather than
    // running into the test's time limit.
    const TBitmap &picture = host.Picture();
    EXPECT_EQ(picture.Width(), 120);
    // The topmost (the shape) covers everything.
    EXPECT_EQ(host.Surface().ControlAt(119, 79), shape);
}

} // namespace
