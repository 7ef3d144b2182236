/*
 * Tests a surface that owns graphic controls, paints them into bitmaps in stacking order and finds
 * controls by point and by name. TFill paints its whole client area in one colour and counts its
 * destructions through an optional pointer. That lets tests see both the paint order and when the
 * surface frees a control.
 */
#include "platform/canvas_grid.h"
#include "platform/control_surface.h"

#include <gtest/gtest.h>

namespace {

// Fills its box with one colour; counts how many times it was destroyed.
class TFill : public TGraphicControl
{
public:
    TFill(TColor color, int *destroyed = nullptr) : FColor(color), FDestroyed(destroyed) {}
    ~TFill() override
    {
        if (FDestroyed)
            ++*FDestroyed;
    }
    void Paint() override
    {
        TCanvas &c = TargetCanvas();
        c.Brush().SetColor(FColor);
        c.FillRect(ClientRect());
    }

private:
    TColor FColor;
    int *FDestroyed;
};

// The surface takes ownership of the new fill, and the rectangle's corners become a left, top,
// width and height.
TFill *AddFill(TControlSurface &s, const char *name, TColor color, TRect r, int *destroyed = nullptr)
{
    TFill *f = s.Add(std::make_unique<TFill>(color, destroyed));
    f->SetName(name);
    f->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    return f;
}

TEST(ControlSurface, PaintsVisibleControlsLowestFirstAndFindsTheTopmostAtAPoint)
{
    TControlSurface s;
    s.SetColor(0xFFFFFF);
    TFill *base = AddFill(s, "ButtonBase", clBlue, Rect(0, 0, 4, 3));
    TFill *red = AddFill(s, "Red", clRed, Rect(1, 1, 3, 3));
    TFill *green = AddFill(s, "Green", clLime, Rect(2, 0, 5, 2));
    // Base goes to the bottom, and red, added before green, stays under green. Row 0 is base, then
    // green from column 2. Row 2 shows red at columns 1 and 2, base at 3, and nothing at column 4.
    base->SendToBack();
    TBitmap picture(5, 3);
    s.PaintTo(picture);
    const std::map<int32_t, char> legend = {{0xFFFFFF, '.'}, {clBlue, 'b'}, {clRed, 'r'}, {clLime, 'g'}};
    EXPECT_EQ(Grid(picture, legend), (std::vector<std::string>{"bbggg", "brggg", "brrb."}));
    // ControlAt returns the topmost control at the point, so (2, 1), under both red and green,
    // gives green.
    EXPECT_EQ(s.ControlAt(2, 1), green);
    EXPECT_EQ(s.ControlAt(1, 2), red);
    EXPECT_EQ(s.ControlAt(4, 2), nullptr);

    green->SetVisible(false);
    red->BringToFront();
    s.PaintTo(picture);
    EXPECT_EQ(Grid(picture, legend), (std::vector<std::string>{"bbbb.", "brrb.", "brrb."}));
    EXPECT_EQ(s.ControlAt(2, 1), red);
    EXPECT_EQ(s.ControlAt(4, 0), nullptr); // hidden controls take no clicks

    // A part of the surface: the picture's corner at (1, 1).
    TBitmap part(2, 2);
    // The offset chooses which surface point lands on the part's top-left pixel.
    s.PaintTo(part, 1, 1);
    EXPECT_EQ(Grid(part, legend), (std::vector<std::string>{"rr", "rr"}));
}

TEST(ControlSurface, OwnsItsControlsAndFindsThemByName)
{
    int destroyed = 0;
    {
        TControlSurface s;
        TFill *a = AddFill(s, "Button_Caption_0", clRed, Rect(0, 0, 1, 1), &destroyed);
        AddFill(s, "Button_Image_0", clRed, Rect(0, 0, 1, 1), &destroyed);
        // Names are found regardless of case, and an empty name matches nothing.
        EXPECT_EQ(s.FindComponent("button_caption_0"), a);
        EXPECT_EQ(s.FindComponent(""), nullptr);
        EXPECT_TRUE(s.Free(a));
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(s.Count(), 1);
        EXPECT_EQ(s.FindComponent("Button_Caption_0"), nullptr);
        TFill stranger(clRed);
        // A control the surface does not own is refused and left alone. The surface's destructor
        // then frees the remaining control, bringing the count to 2.
        EXPECT_FALSE(s.Free(&stranger));
    }
    EXPECT_EQ(destroyed, 2);
}

} // namespace
