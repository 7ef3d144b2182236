/*
 * Checks the geometry behind grab handles and moving, then the TControlSizer handles and the TMove
 * mover on a shown host window. SizedRect, GrabHandlePoint, GrabHandleRect and LimitedMove are
 * pure functions, checked with worked numbers. HostFixture places a windowless TGraphicControl at
 * (100, 50), 100 x 40, on a 400 x 300 host, and Send delivers mouse events to any widget from a
 * host point by way of global coordinates. The sizer puts eight handle widgets on the host and
 * resizes its control once, on release; the mover moves the control with each mouse move, within
 * limits, and reports numbered actions.
 */
#include "widgets/control_sizer.h"
#include "editor/move_control.h"
#include "widgets/sizer_geometry.h"
#include "platform/graphic_control.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(SizerGeometry, HandleDragsGiveRectangles)
{
    // Bounds takes left, top, width and height; Rect takes left, top, right and bottom.
    const TRect control = Bounds(100, 50, 100, 40); // right 200, bottom 90
    const TRect clip = Rect(0, 0, 400, 300);
    // Handle numbers go clockwise from 0 at top-left: 1 top, 2 top-right, 3 right, 4 bottom-right,
    // 5 bottom, 6 bottom-left and 7 left, as the handle points below confirm.
    const struct
    {
        int position;
        TPoint point;
        TRect expected;
    } cases[] = {
        {7, {130, 70}, Rect(130, 50, 200, 90)},   // left-middle +30: Left +30, width 70
        {7, {250, 70}, Rect(200, 50, 250, 90)},   // +150 crosses the right edge: width 50
        {7, {200, 70}, Rect(200, 50, 200, 90)},   // released on the opposite edge: width 0
        {4, {900, 900}, Rect(100, 50, 400, 300)}, // a corner dragged out stops at the edge
        {0, {-40, -10}, Rect(0, 0, 200, 90)},     {1, {0, 70}, Rect(100, 70, 200, 90)}, // top edge only
        {5, {0, 10}, Rect(100, 10, 200, 50)},  // bottom above the top: flipped
        {3, {500, 0}, Rect(100, 50, 400, 90)}, // right edge only, clipped
    };
    for (const auto &k : cases) {
        // An edge dragged across the opposite one swaps with it, so left stays at most right and
        // top at most bottom, and the result is clipped to clip.
        const TRect r = SizedRect(control, k.position, k.point, clip);
        EXPECT_EQ(r, k.expected) << "handle " << k.position << " to " << k.point.X << "," << k.point.Y;
    }
    // Wholly outside the parent's client area.
    EXPECT_EQ(SizedRect(Bounds(500, 500, 10, 10), 4, {600, 600}, clip), TRect{});
}

TEST(SizerGeometry, HandlesSitCentredOnTheirPoints)
{
    // Bounds(10, 20, 101, 51) has right 111 and bottom 71; with integer division the midpoints are
    // 10 + 101 / 2 = 60 and 20 + 51 / 2 = 45.
    const TRect b = Bounds(10, 20, 101, 51);
    const TPoint points[] = {{10, 20},  {60, 20}, {111, 20}, {111, 45},
                             {111, 71}, {60, 71}, {10, 71},  {10, 45}};
    for (int i = 0; i < GrabHandleCount; ++i) {
        EXPECT_EQ(GrabHandlePoint(b, i), points[i]) << i;
        // Each handle is 5 x 5 with its point at the centre, 2 pixels in from its corner.
        EXPECT_EQ(GrabHandleRect(b, i), Bounds(points[i].X - 2, points[i].Y - 2, 5, 5)) << i;
    }
}

TEST(SizerGeometry, MoveLimits)
{
    // From these cases, the first pair holds the lowest left and top, the second pair the highest,
    // and the flag switches clamping off.
    const TMoveLimits limits{0, 0, 100, 80, false};
    EXPECT_EQ(LimitedMove({5000, 40}, limits), (TPoint{100, 40}));
    EXPECT_EQ(LimitedMove({-5, -5}, limits), (TPoint{0, 0}));
    EXPECT_EQ(LimitedMove({30, 90}, limits), (TPoint{30, 80}));
    // The upper limit wins over a lower one above it.
    EXPECT_EQ(LimitedMove({5, 5}, TMoveLimits{50, 50, 20, 20, false}), (TPoint{20, 20}));
    EXPECT_EQ(LimitedMove({5000, -7}, TMoveLimits{0, 0, 100, 80, true}), (TPoint{5000, -7}));
}

// A host window with a windowless control on it.
struct HostFixture : ::testing::Test
{
    QWidget host;
    TGraphicControlList list;
    std::unique_ptr<TGraphicControl> control = std::make_unique<TGraphicControl>();

    HostFixture()
    {
        host.resize(400, 300);
        // The host is shown away from the screen origin, so global and host coordinates differ and
        // any missed mapping shows.
        host.move(40, 30);
        host.show();
        control->SetParent(&list);
        control->SetBounds(100, 50, 100, 40);
    }
    void Send(QWidget &w, QEvent::Type type, QPoint hostPoint, Qt::MouseButton button)
    {
        const QPoint global = host.mapToGlobal(hostPoint);
        // Every event but a release reports the left button held, as a drag does.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // The target's local point is found through global coordinates, so one host point serves
        // handles and host alike.
        QMouseEvent e(type, w.mapFromGlobal(global).toPointF(), global.toPointF(), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
};

TEST_F(HostFixture, DraggingAHandleResizesOnceAtRelease)
{
    TControlSizer sizer;
    std::vector<TRect> bounds;
    int starts = 0, ends = 0;
    sizer.OnStartSize = [&] { ++starts; };
    sizer.OnEndSize = [&] { ++ends; };
    sizer.SetControl(control.get(), &host);
    TGrabHandle &left = sizer.Handle(7);
    ASSERT_EQ(left.parentWidget(), &host);
    EXPECT_TRUE(left.isVisible());
    // Handle 7 is centred on the left midpoint (100, 70), so its corner is at (98, 68).
    EXPECT_EQ(left.geometry(), QRect(98, 68, 5, 5));
    EXPECT_EQ(sizer.Handle(0).Color(), clBlack);
    EXPECT_EQ(sizer.Handle(7).Color(), clGray);
    EXPECT_EQ(sizer.Handle(7).cursor().shape(), Qt::SizeHorCursor);

    // Pressing handle 7 calls OnStartSize once and creates the band that follows the drag.
    Send(left, QEvent::MouseButtonPress, {100, 70}, Qt::LeftButton);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(sizer.Handle(0).isVisible()); // handles hide while one is held
    EXPECT_FALSE(left.Shown());                // the held one only unpainted, keeping the mouse
    ASSERT_NE(sizer.Band(), nullptr);
    Send(left, QEvent::MouseMove, {130, 70}, Qt::NoButton);
    EXPECT_EQ(control->BoundsRect(), Bounds(100, 50, 100, 40)); // nothing changes before release
    const QPoint g = host.mapToGlobal(QPoint(130, 50));
    // During the drag only LastRect, in global coordinates, tracks the would-be bounds: left 130
    // and width 200 - 130 = 70.
    EXPECT_EQ(sizer.LastRect(), Bounds(g.x(), g.y(), 70, 40));
    Send(left, QEvent::MouseButtonRelease, {130, 70}, Qt::LeftButton);
    // The release applies the bounds once, calls OnEndSize, drops the band, resets LastRect to all
    // -1 and shows the handles at the new left midpoint.
    EXPECT_EQ(control->BoundsRect(), Bounds(130, 50, 70, 40));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(sizer.Band(), nullptr);
    EXPECT_EQ(sizer.LastRect(), (TRect{-1, -1, -1, -1}));
    EXPECT_TRUE(left.isVisible());
    EXPECT_EQ(left.geometry(), QRect(128, 68, 5, 5));
}

TEST_F(HostFixture, SameControlTwiceChangesNothingAndNilOrDestructionHidesHandles)
{
    TControlSizer sizer;
    sizer.SetControl(control.get(), &host);
    sizer.SetVisible(false);
    // Setting the same control again keeps the hidden state.
    sizer.SetControl(control.get(), &host);
    EXPECT_FALSE(sizer.Handle(3).isVisible());
    sizer.SetVisible(true);
    EXPECT_TRUE(sizer.Handle(3).isVisible());
    sizer.ClearControl();
    EXPECT_EQ(sizer.Control(), nullptr);
    for (int i = 0; i < GrabHandleCount; ++i)
        EXPECT_FALSE(sizer.Handle(i).isVisible()) << i;

    TMove mover(&host);
    sizer.SetControl(control.get(), &host);
    mover.SetControl(control.get(), &host);
    // Destroying the control clears it from both the sizer and the mover and hides the handles.
    control.reset();
    EXPECT_EQ(sizer.Control(), nullptr);
    EXPECT_EQ(mover.Control(), nullptr);
    EXPECT_FALSE(sizer.Handle(0).isVisible());
    mover.MouseDown(Qt::LeftButton, {}, 1, 1); // nothing to move: no crash
}

TEST_F(HostFixture, WidgetControlsAreSizedToo)
{
    TControlSizer sizer;
    auto *child = new QWidget(&host);
    child->setGeometry(100, 50, 100, 40);
    child->show();
    // A plain QWidget child can be the control, with its parent serving as host.
    sizer.SetControl(child);
    TGrabHandle &corner = sizer.Handle(4);
    Send(corner, QEvent::MouseButtonPress, {200, 90}, Qt::LeftButton);
    // The bottom-right handle dragged to (900, 900) is clipped to the host, giving 400 - 100 by
    // 300 - 50.
    Send(corner, QEvent::MouseButtonRelease, {900, 900}, Qt::LeftButton);
    EXPECT_EQ(child->geometry(), QRect(100, 50, 300, 250));
    delete child;
    // Deleting the widget also clears the sizer.
    EXPECT_EQ(sizer.Control(), nullptr);
}

TEST_F(HostFixture, MoverFollowsTheMouseWithinItsLimits)
{
    TMove mover(&host);
    // The limits default to the owner's size.
    EXPECT_EQ(mover.MaxLeft, 400);
    EXPECT_EQ(mover.MaxTop, 300);
    EXPECT_EQ(mover.RegistryHKEY(), hkeyCurrentUser);
    const void *active = nullptr;
    bool assigned = false;
    // Assigning a control reports it, with true.
    mover.OnActiveControl = [&](TMove &, const void *c, bool a) { active = c, assigned = a; };
    mover.SetControl(control.get(), &host);
    EXPECT_EQ(active, control.get());
    EXPECT_TRUE(assigned);

    std::vector<int> actions;
    mover.OnMouseAction = [&](TMove &, int a) { actions.push_back(a); };
    mover.MaxLeft = 100;
    // Coordinates are the control's: it moves under the mouse, so each step is from the grab point.
    mover.MouseDown(Qt::LeftButton, {}, 10, 10);
    mover.MouseMove({}, 500, 10);
    EXPECT_EQ(control->Left(), 100);
    mover.MouseUp(Qt::LeftButton, {}, 500, 10);
    EXPECT_EQ(control->Left(), 100);

    mover.IgnoreMinMax = true;
    actions.clear();
    mover.MouseDown(Qt::LeftButton, {}, 10, 10);
    // Without limits, +500 and -30 give Left 600 and Top 20; the next move, at the grab point,
    // changes nothing.
    mover.MouseMove({}, 510, -20); // Left 600, Top 20
    mover.MouseMove({}, 10, 10);
    mover.MouseUp(Qt::LeftButton, {}, 10, 10);
    EXPECT_EQ(control->BoundsRect(), Bounds(600, 20, 100, 40));
    // The actions are 0 on press, 1 per move and 2 on release, then 3 only when the control ended
    // somewhere new.
    EXPECT_EQ(actions, (std::vector<int>{0, 1, 1, 2, 3}));

    // Ending where it began: no "moved".
    actions.clear();
    mover.MouseDown(Qt::LeftButton, {}, 10, 10);
    mover.MouseMove({}, 40, 40);   // the control goes 30 right and down with the mouse
    // +30 and then -30 on each axis bring the control back to (600, 20), so no 3 follows.
    mover.MouseMove({}, -20, -20); // the mouse back where it was pressed, in the moved control
    mover.MouseUp(Qt::LeftButton, {}, 10, 10);
    EXPECT_EQ(control->BoundsRect(), Bounds(600, 20, 100, 40));
    EXPECT_EQ(actions, (std::vector<int>{0, 1, 1, 2}));

    // Only the mover's button starts a move; ups and moves without a down do nothing.
    actions.clear();
    // Right-button events report nothing and leave Left at 600.
    mover.MouseDown(Qt::RightButton, {}, 10, 10);
    mover.MouseMove({}, 50, 50);
    mover.MouseUp(Qt::RightButton, {}, 50, 50);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(control->Left(), 600);
}

TEST_F(HostFixture, MoverAxesAndOwner)
{
    TMove mover(&host);
    mover.SetControl(control.get(), &host);
    // With maMoveY, a drag from (0, 0) to (30, 20) changes only Top, from 50 to 70, yet OnMoving
    // still receives Left 130, the value before that restriction.
    mover.MoveAction = maMoveY;
    int seenLeft = -1, seenTop = -1;
    mover.OnMoving = [&](TMove &, const void *, int l, int t) { seenLeft = l, seenTop = t; };
    mover.MouseDown(Qt::LeftButton, {}, 0, 0);
    mover.MouseUp(Qt::LeftButton, {}, 30, 20);
    EXPECT_EQ(control->BoundsRect(), Bounds(100, 70, 100, 40));
    EXPECT_EQ(seenLeft, 130);
    EXPECT_EQ(seenTop, 70);

    mover.SetRegistryHKEY(hkeyLocalMachine);
    EXPECT_EQ(mover.RegistryHKEY(), hkeyLocalMachine);

    QWidget child(&host);
    try {
        // A mover owned by a child widget throws, with exactly this message.
        TMove bad(&child);
        FAIL() << "a mover owned by a child widget";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Owner should be a TForm's descendant");
    }
}

} // namespace
