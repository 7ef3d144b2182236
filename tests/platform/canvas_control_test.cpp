#include "platform/canvas_grid.h"
#include "platform/graphic_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Paints a filled 2 x 2 box at its own (0, 0); can be told to fail half way.
class TBoxControl : public TGraphicControl
{
public:
    bool Fail = false;
    int Moves = 0;
    TPoint OriginSeen;
    void Paint() override
    {
        TCanvas &c = TargetCanvas();
        OriginSeen = c.Origin();
        c.Brush().SetColor(clRed);
        c.FillRect(Rect(0, 0, 2, 2));
        if (Fail)
            throw std::runtime_error("paint failed");
    }

protected:
    void BoundsChanged() override { ++Moves; }
};

TEST(GraphicControl, PaintToDrawsAtTheGivenPointAndLeavesTheOriginAtZero)
{
    TBitmap target = WhiteBitmap(6, 4);
    TCanvas &canvas = target.Canvas();
    canvas.SetOrigin(1, 1);
    TBoxControl box;
    box.SetBounds(0, 0, 3, 3);
    box.PaintTo(canvas, 3, 2); // (X, Y) replaces the origin, it is not added to it
    EXPECT_EQ(box.OriginSeen, (TPoint{3, 2}));
    EXPECT_EQ(Grid(target, {{0xFFFFFF, '.'}, {clRed, 'b'}}),
              (std::vector<std::string>{"......", "......", "...bb.", "...bb."}));
    // Back to (0, 0), not to the (1, 1) it had before the call.
    EXPECT_EQ(canvas.Origin(), (TPoint{0, 0}));

    // A failing paint still gives the canvas back, and the next paint goes to the own canvas.
    box.Fail = true;
    canvas.SetOrigin(1, 1);
    EXPECT_THROW(box.PaintTo(canvas, 2, 2), std::runtime_error);
    EXPECT_EQ(canvas.Origin(), (TPoint{0, 0}));
    EXPECT_THROW(box.Paint(), std::runtime_error);
    EXPECT_EQ(box.Bitmap().Width(), 3);
    EXPECT_EQ(box.Bitmap().GetPixel(1, 1), clRed);
}

TEST(GraphicControl, BoundsNotifyAndInvalidateReachTheHost)
{
    TGraphicControlList list;
    int listCalls = 0, ownCalls = 0;
    list.OnInvalidate = [&](TGraphicControl &) { ++listCalls; };
    TBoxControl box;
    box.SetParent(&list);
    box.SetBounds(5, 6, -4, 10);
    EXPECT_EQ(box.BoundsRect(), Rect(5, 6, 5, 16));
    EXPECT_EQ(box.Moves, 1);
    box.SetBounds(5, 6, 0, 10); // unchanged: no notification
    EXPECT_EQ(box.Moves, 1);
    box.SetVisible(false);
    EXPECT_EQ(listCalls, 3); // parent change, bounds, visibility
    box.OnInvalidate = [&](TGraphicControl &) { ++ownCalls; };
    box.Invalidate();
    EXPECT_EQ(ownCalls, 1);
    EXPECT_EQ(listCalls, 3);
}

TEST(GraphicControl, SiblingOrderFollowsFrontAndBack)
{
    TGraphicControlList list;
    TBoxControl a, b, c;
    for (TBoxControl *x : {&a, &b, &c})
        x->SetParent(&list);
    EXPECT_EQ(c.Index(), 2);
    a.BringToFront();
    EXPECT_EQ(list.Controls(), (std::vector<TGraphicControl *>{&b, &c, &a}));
    c.SendToBack();
    EXPECT_EQ(list.Controls(), (std::vector<TGraphicControl *>{&c, &b, &a}));
    list.SetIndex(&a, 99);
    EXPECT_EQ(a.Index(), 2);
    b.SetParent(nullptr);
    EXPECT_EQ(b.Index(), -1);
    EXPECT_EQ(list.Count(), 2);
    {
        TBoxControl temp;
        temp.SetParent(&list);
        EXPECT_EQ(list.Count(), 3);
    }
    EXPECT_EQ(list.Count(), 2); // a destroyed control leaves its list
    EXPECT_EQ(list.Items(5), nullptr);

    auto orphan = std::make_unique<TBoxControl>();
    {
        TGraphicControlList shortLived;
        orphan->SetParent(&shortLived);
    }
    EXPECT_EQ(orphan->Parent(), nullptr);
}

} // namespace
