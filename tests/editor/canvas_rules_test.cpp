/*
 * Tests the editor's canvas rules as functions of plain values: moving and sizing an object by
 * arrow keys within the base, centring it, snapping and limiting base sizes, status texts, text
 * measurement for auto-adjust, and walking the visible stacking order. Only the stacking tests
 * need controls, which are placed in a TGraphicControlList.
 */
#include "editor/canvas_rules.h"
#include "platform/graphic_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(CanvasRules, ArrowKeys)
{
    const TRect b = Bounds(10, 20, 30, 40);
    const struct
    {
        TCanvasKey key;
        bool ctrl, shift;
        TRect expected;
    } cases[] = {
        {TCanvasKey::Right, true, false, Bounds(15, 20, 30, 40)},
        {TCanvasKey::Right, false, true, Bounds(10, 20, 31, 40)},
        {TCanvasKey::Right, true, true, Bounds(10, 20, 35, 40)},
        {TCanvasKey::Up, false, false, Bounds(10, 19, 30, 40)},
        {TCanvasKey::Left, false, true, Bounds(10, 20, 29, 40)},
        {TCanvasKey::Down, true, true, Bounds(10, 20, 30, 45)},
    };
    // Ctrl steps by 5 and a plain key by 1; shift resizes instead of moving. The base is 80 x 31.
    for (const auto &k : cases)
        EXPECT_EQ(SteppedBounds(b, k.key, k.ctrl, k.shift, 80, 31), k.expected)
            << int(k.key) << k.ctrl << k.shift;

    // Right at the base's width stays there; the corner stays on the base.
    EXPECT_EQ(SteppedBounds(Bounds(80, 0, 5, 5), TCanvasKey::Right, false, false, 80, 31),
              Bounds(80, 0, 5, 5));
    EXPECT_EQ(SteppedBounds(Bounds(2, 3, 5, 5), TCanvasKey::Up, true, false, 80, 31), Bounds(2, 0, 5, 5));
    EXPECT_EQ(SteppedBounds(Bounds(2, 30, 5, 5), TCanvasKey::Down, true, false, 80, 31), Bounds(2, 31, 5, 5));
    // Shrinking stops at one pixel.
    EXPECT_EQ(SteppedBounds(Bounds(2, 3, 1, 3), TCanvasKey::Left, false, true, 80, 31), Bounds(2, 3, 1, 3));
    // A height of 3 minus 5 would be -2, so it stops at 1.
    EXPECT_EQ(SteppedBounds(Bounds(2, 3, 4, 3), TCanvasKey::Up, true, true, 80, 31), Bounds(2, 3, 4, 1));
}

TEST(CanvasRules, CentringSnappingAndLimits)
{
    // Each coordinate is half the base less half the object, both halved in whole numbers: 80/2 -
    // 11/2 = 40 - 5 = 35, and 31/2 - 7/2 = 15 - 3 = 12. Mode 1 centres across only, mode 2 down
    // only.
    EXPECT_EQ(CenteredBounds(Bounds(3, 4, 11, 7), 0, 80, 31), Bounds(35, 12, 11, 7));
    EXPECT_EQ(CenteredBounds(Bounds(3, 4, 11, 7), 1, 80, 31), Bounds(35, 4, 11, 7));
    EXPECT_EQ(CenteredBounds(Bounds(3, 4, 11, 7), 2, 80, 31), Bounds(3, 12, 11, 7));
    // Whole-number halves of a negative difference round towards zero on both sides.
    EXPECT_EQ(CenteredBounds(Bounds(0, 0, 101, 5), 1, 80, 31).Left, 40 - 50);

    // Rounds down to a multiple of the grid, but not below one grid step; a grid of 0 keeps the
    // value.
    EXPECT_EQ(SnappedBaseExtent(100, 30), 90);
    EXPECT_EQ(SnappedBaseExtent(50, 20), 40);
    EXPECT_EQ(SnappedBaseExtent(20, 30), 30);
    EXPECT_EQ(SnappedBaseExtent(10, 20), 20);
    EXPECT_EQ(SnappedBaseExtent(77, 0), 77);

    // Base extents are limited to the range 5 to 8192.
    EXPECT_EQ(AcceptedBaseExtent(0), 5);
    EXPECT_EQ(AcceptedBaseExtent(1000000), 8192);
    EXPECT_EQ(AcceptedBaseExtent(300), 300);
    // An empty rectangle becomes 1 x 1 at its corner.
    EXPECT_EQ(AtLeastOnePixel(Rect(40, 10, 40, 10)), Bounds(40, 10, 1, 1));

    EXPECT_EQ(SizeStatusText(Bounds(12, 4, 80, 31)), "12:4 / 80x31");
    EXPECT_EQ(PlaceStatusText(Bounds(12, 4, 80, 31)), "12:4");
}

TEST(CanvasRules, AutoAdjustCountsTheFirstCharacterTwice)
{
    // Every character 10 wide except "W", 20.
    auto width = [](const QString &s) { return s == "W" ? 20 : 10 * int(s.size()); };
    // "Wa": W, W, a = 50; "abc": a, a, b, c = 40.
    EXPECT_EQ(AutoAdjustedSize("Wa\r\nabc", 2, false, width, 12), (TFrameSize{50, 2 * 12 + 1}));
    // With the third argument true, width and height swap, giving 25 across and 50 down; '|'
    // separates lines just as '\r\n' does.
    EXPECT_EQ(AutoAdjustedSize("Wa|abc", 2, true, width, 12), (TFrameSize{25, 50}));
    // Only the lines counted are measured.
    EXPECT_EQ(AutoAdjustedSize("a|WWWWWW", 1, false, width, 12), (TFrameSize{20, 13}));
}

TEST(CanvasRules, StackingNeighbours)
{
    TGraphicControlList list;
    std::vector<std::unique_ptr<TGraphicControl>> c;
    for (int i = 0; i < 5; ++i) {
        c.push_back(std::make_unique<TGraphicControl>());
        c.back()->SetParent(&list);
    }
    c[2]->SetVisible(false);                                                    // another frame's object
    // The predicate leaves out only the base, so the ordinal and first/last checks below skip it.
    auto isObject = [&](const TGraphicControl &x) { return &x != c[0].get(); }; // c[0] is the base

    // Walking down from the top ends on the base, then stops.
    EXPECT_EQ(PreviousVisibleObject(c[4].get()), c[3].get());
    EXPECT_EQ(PreviousVisibleObject(c[3].get()), c[1].get());
    EXPECT_EQ(PreviousVisibleObject(c[1].get()), c[0].get());
    EXPECT_EQ(PreviousVisibleObject(c[0].get()), nullptr);
    EXPECT_EQ(NextVisibleObject(c[1].get()), c[3].get());
    EXPECT_EQ(NextVisibleObject(c[4].get()), nullptr);

    // The ordinal counts visible objects from the bottom, skipping the hidden c[2] and the base,
    // so c[1], c[3] and c[4] are 1, 2 and 3.
    EXPECT_EQ(VisibleObjectOrdinal(c[1].get(), isObject), 1);
    EXPECT_EQ(VisibleObjectOrdinal(c[4].get(), isObject), 3);
    TGraphicControl loose;
    // A control in no list has no ordinal and no neighbour.
    EXPECT_EQ(VisibleObjectOrdinal(&loose, isObject), -1);
    EXPECT_EQ(PreviousVisibleObject(&loose), nullptr);

    EXPECT_TRUE(IsFirstVisibleObject(c[1].get(), isObject));
    EXPECT_FALSE(IsFirstVisibleObject(c[3].get(), isObject));
    EXPECT_TRUE(IsLastVisibleObject(c[4].get(), isObject));
    // The base is never counted as the last visible object.
    EXPECT_FALSE(IsLastVisibleObject(c[0].get(), isObject));
}

} // namespace
