/*
 * Checks ruler layout arithmetic, the ruler widget and the status bar under GoogleTest.
 * RulerLayout takes a direction, a unit, a scale, a scroll offset and a length, and returns Ticks,
 * each with a Start and a Position, plus labelled Numbers; RulerPixels turns units into screen
 * pixels. The widget tests paint TGraphicRuler into an image to find markers and rotated numbers,
 * log the order of its mouse callbacks, and check how TmyStatusBar lays out indexed panels.
 */
#include "editor/custom_ruler.h"
#include "widgets/my_status.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// Collects the positions of ticks with the given Start. In the layouts below, Start 10 marks every
// 50 pixels, 12 every 10 and 14 every 5, and the set drops repeats.
std::set<int64_t> TicksFrom(const TRulerLayout &l, int start)
{
    std::set<int64_t> out;
    for (const auto &t : l.Ticks)
        if (t.Start == start)
            out.insert(t.Position);
    return out;
}

TEST(RulerLayout, PixelsAtFullAndHalfScale)
{
    // 300 wide: length 299.
    const TRulerLayout full = RulerLayout(rdHorizontal, dvPixels, 1.0, 0, 299);
    QStringList numbers;
    for (const auto &n : full.Numbers)
        numbers << n.Text;
    EXPECT_EQ(numbers.join(' '), "50 100 150 200 250"); // none at 0
    EXPECT_EQ(full.Numbers.front().Position, 50);
    EXPECT_EQ(TicksFrom(full, 10), (std::set<int64_t>{0, 50, 100, 150, 200, 250}));
    EXPECT_EQ(TicksFrom(full, 12).size(), 30u); // 0..290
    EXPECT_EQ(TicksFrom(full, 14).size(), 60u); // 0..295

    // At half scale a screen pixel is two units: ticks stay every 50 screen pixels but read 100,
    // 200 and so on, and the 5-pixel ticks drop out. A 600 label would fall at screen 300, past
    // 299.
    const TRulerLayout half = RulerLayout(rdHorizontal, dvPixels, 0.5, 0, 299);
    EXPECT_TRUE(TicksFrom(half, 14).empty());
    EXPECT_EQ(TicksFrom(half, 10), (std::set<int64_t>{0, 50, 100, 150, 200, 250}));
    ASSERT_EQ(half.Numbers.size(), 5u); // units 100..500, unit 598 is the last
    EXPECT_EQ(half.Numbers[0].Position, 50);
    EXPECT_EQ(half.Numbers[0].Text, "100");
    EXPECT_EQ(RulerPixels(100, 0.5), 50);
}

TEST(RulerLayout, OtherUnitsScrollAndDegenerateScales)
{
    // An inch is 72 pixels at scale 1, so 299 pixels hold numbers 1 to 4 (4 * 72 = 288).
    const TRulerLayout inches = RulerLayout(rdHorizontal, dvInches, 1.0, 0, 299);
    ASSERT_EQ(inches.Numbers.size(), 4u);
    EXPECT_EQ(inches.Numbers[0].Text, "1");
    EXPECT_EQ(inches.Numbers[0].Position, 72);

    const TRulerLayout picas = RulerLayout(rdHorizontal, dvPicas, 1.0, 0, 100);
    ASSERT_FALSE(picas.Numbers.empty());
    EXPECT_EQ(picas.Numbers[0].Position, 0); // picas show 0 on a horizontal ruler
    EXPECT_EQ(picas.Numbers[1].Text, "2");

    // Scrolled pixels: ticks and numbers shift left by the scroll.
    const TRulerLayout scrolled = RulerLayout(rdHorizontal, dvPixels, 1.0, 20, 299);
    // A scroll of 20 moves the first number, 50, to screen position 30.
    EXPECT_EQ(scrolled.Numbers.front().Position, 30);
    EXPECT_EQ(scrolled.Numbers.front().Text, "50");

    // A scale that is no whole hundredth would ask for endless numbers: nothing is laid out.
    for (double s : {0.0, 0.001, -1.0})
        EXPECT_TRUE(RulerLayout(rdHorizontal, dvPixels, s, 0, 299).Ticks.empty()) << s;
    // Positions far along do not wrap.
    EXPECT_EQ(RulerPixels(int64_t(1) << 40, 2.0), int64_t(1) << 41);
}

QImage Shot(QWidget &w)
{
    // Converting to RGB32 makes pixel() values directly comparable with qRgb colours.
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(GraphicRuler, MarkersOnTheEditorRuler)
{
    TGraphicRuler ruler;
    EXPECT_EQ(ruler.size(), QSize(100, 26));
    EXPECT_EQ(ruler.Font().Name(), "MS Serif");
    ruler.resize(300, 17);
    // Only marker index 0 shows; indexes 5 and -1 draw nothing at 40 and 60.
    ruler.SetMarker(0, 12, clRed, 1, 10);
    ruler.SetMarker(5, 40, clRed, 1, 10);
    ruler.SetMarker(-1, 60, clRed, 1, 10);
    const QImage img = Shot(ruler);
    const QRgb red = qRgb(255, 0, 0);
    // On the 17-pixel ruler the marker fills rows 7 to 15 of column 12, but not row 4 above them
    // nor row 16.
    for (int y = 7; y <= 15; ++y)
        EXPECT_EQ(img.pixel(12, y), red) << y;
    EXPECT_NE(img.pixel(12, 4), red);
    EXPECT_NE(img.pixel(12, 16), red); // the edge is drawn last
    for (int x : {40, 60})
        for (int y = 0; y < 17; ++y)
            EXPECT_NE(img.pixel(x, y), red) << x << "," << y;

    // Markers belong to the pixel scale only.
    ruler.SetDivisions(dvInches);
    // After switching to inches, column 12 carries no red.
    EXPECT_NE(Shot(ruler).pixel(12, 10), red);
}

TEST(GraphicRuler, VerticalNumbersReadUpwards)
{
    TGraphicRuler ruler;
    ruler.SetDirection(rdVertical);
    ruler.resize(15, 300);
    ruler.SetMarker(1, 80, clRed, 1, 10);
    const QImage img = Shot(ruler);
    // On a vertical ruler the marker runs across x and shows red at (10, 80).
    EXPECT_EQ(img.pixel(10, 80), qRgb(255, 0, 0));
    // The number 100 stands on its side around y 100: taller than wide.
    int top = 300, bottom = -1, right = -1;
    // Scans x 1 to 9 and y 85 to 117 for black text pixels and takes their extent, which must be
    // taller than its rightmost column and span y 100.
    for (int y = 85; y < 118; ++y)
        for (int x = 1; x < 10; ++x)
            if (img.pixel(x, y) == qRgb(0, 0, 0))
                top = std::min(top, y), bottom = std::max(bottom, y), right = std::max(right, x);
    ASSERT_GE(bottom, 0);
    EXPECT_GT(bottom - top, right);
    EXPECT_LT(top, 100);
    EXPECT_GT(bottom, 100);
}

TEST(GraphicRuler, MouseEventsOnlyForTheLeftButton)
{
    TGraphicRuler ruler;
    std::string log;
    ruler.OnMouseDown = [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int) { log += "d"; };
    ruler.OnBeginChange = [&] { log += "b"; };
    ruler.OnChanged = [&] { log += "c"; };
    ruler.OnMouseMove = [&](Qt::KeyboardModifiers, int, int) { log += "m"; };
    ruler.OnStopChanged = [&] { log += "s"; };
    ruler.OnMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int) { log += "u"; };
    auto send = [&](QEvent::Type t, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(5, 5), QPointF(5, 5), b, held, Qt::NoModifier);
        QApplication::sendEvent(&ruler, &e);
    };
    // A right-button press and move call nothing.
    send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(log, "");
    // A left press calls OnMouseDown, OnBeginChange and OnChanged in that order and sets
    // IsChanged. A move with the left button held calls OnMouseMove, and the release calls
    // OnStopChanged before OnMouseUp and clears IsChanged.
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(ruler.IsChanged());
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log, "dbcmsu");
    EXPECT_FALSE(ruler.IsChanged());
}

TEST(StatusBar, IndexedPanelsAndSimpleText)
{
    TmyStatusBar bar;
    bar.resize(400, 19);
    // Three panels with designed widths 50, 75 and 50 take indexes 0 to 2; text for index 3 is
    // dropped and reads back empty.
    for (int w : {50, 75, 50})
        bar.AddPanel(w);
    bar.SetPanelText(1, "12:4 / 80x31");
    bar.SetPanelText(3, "ignored");
    EXPECT_EQ(bar.PanelText(1), "12:4 / 80x31");
    EXPECT_EQ(bar.PanelText(3), "");
    // A panel is as wide as designed, or as its text needs.
    const int second = bar.PanelWidth(1);
    // A panel widens to its text's advance plus 8 when that exceeds its designed width.
    EXPECT_EQ(second, std::max(75, bar.fontMetrics().horizontalAdvance("12:4 / 80x31") + 8));
    EXPECT_EQ(bar.PanelRect(1), QRect(50, 0, second, 19));
    // Panels sit left to right from x 0 at full height, and the last takes what remains of the
    // 400.
    EXPECT_EQ(bar.PanelRect(2), QRect(50 + second, 0, 400 - 50 - second, 19)); // the last reaches the edge
    bar.SetSimplePanel(true);
    bar.SetSimpleText("Composing");
    EXPECT_EQ(bar.SimpleText(), "Composing");
    auto *button = new QWidget(&bar);
    EXPECT_EQ(button->parentWidget(), &bar);
    // The bar is in simple mode here, with panel texts set earlier.
    bar.grab(); // paints in both modes without trouble
}

} // namespace
