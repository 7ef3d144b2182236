/*
 * Tests arrow drawing at two levels. ArrowEndPoints, CentreArrowEnd and ArrowStroke work out the
 * line and head triangle for a box, direction and end, and TviArrow and TviArrowEx use them to
 * paint onto a canvas. The geometry cases pin exact head corners, rounding included. The control
 * tests check defaults, refused setter values, repaint requests and the pixels painted at an
 * offset. The last test writes sample sheets to look at rather than checking values.
 */
#include "render/arrow_geometry.h"
#include "render/vi_arrow.h"
#include "render_samples.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace {
using namespace text_test;

// One geometry case: centred runs the end points through CentreArrowEnd, and head lists the tip
// first, then the two back corners.
struct HeadCase
{
    const char *name;
    TArrowDirection direction;
    bool secondEnd;
    bool centred; // TviArrowEx
    uint16_t lineWidth;
    TPoint from, to;
    std::array<TPoint, 3> head;
};

using enum TArrowDirection;

// Box 100 x 60, ThicknessRate 10, HeadLengthRate 2. With LineWidth 1 the head is 5 wide and 10
// long, so the back corners of a level head sit 2.5 pixels off the line: halves go to the even
// neighbour (2), and with LineWidth 3 the 7.5 goes to 8.
const HeadCase kHeads[] = {
    {"horizontal first",
     adBottomToBottom,
     false,
     true,
     1,
     {0, 29},
     {100, 29},
     {{{0, 30}, {10, 32}, {10, 28}}}},
    {"horizontal second",
     adBottomToBottom,
     true,
     true,
     1,
     {0, 29},
     {100, 29},
     {{{99, 29}, {89, 27}, {89, 31}}}},
    {"bottom edge", adBottomToBottom, false, false, 1, {0, 59}, {100, 59}, {{{0, 60}, {10, 62}, {10, 58}}}},
    {"top middle", adTopToTop, false, true, 1, {0, 30}, {100, 30}, {{{0, 30}, {10, 32}, {10, 28}}}},
    {"vertical first", adLeftToLeft, false, true, 1, {50, 0}, {50, 60}, {{{50, 0}, {48, 10}, {52, 10}}}},
    {"vertical second", adLeftToLeft, true, true, 1, {50, 0}, {50, 60}, {{{49, 59}, {51, 49}, {47, 49}}}},
    {"right middle", adRightToRight, false, true, 1, {49, 0}, {49, 60}, {{{50, 0}, {48, 10}, {52, 10}}}},
    {"right edge", adRightToRight, true, false, 1, {99, 0}, {99, 60}, {{{99, 59}, {101, 49}, {97, 49}}}},
    {"top down", adTopToBottom, false, true, 1, {0, 0}, {100, 60}, {{{0, 0}, {7, 7}, {10, 3}}}},
    {"top down second", adTopToBottom, true, true, 1, {0, 0}, {100, 60}, {{{99, 59}, {92, 52}, {89, 56}}}},
    {"bottom up", adBottomToTop, false, true, 1, {0, 60}, {100, 0}, {{{0, 60}, {10, 57}, {7, 53}}}},
    {"wide line", adBottomToBottom, false, true, 3, {0, 29}, {100, 29}, {{{0, 30}, {30, 38}, {30, 22}}}},
};

TEST(ArrowGeometry, HeadPolygons)
{
    for (const HeadCase &c : kHeads) {
        SCOPED_TRACE(c.name);
        // Same order of steps as the control uses: end points from box and direction, optional
        // centring, then the stroke with ThicknessRate 10 and HeadLengthRate 2.
        TArrowEnd end = ArrowEndPoints(c.direction, 100, 60, c.secondEnd);
        if (c.centred)
            end = CentreArrowEnd(c.direction, 100, 60, end);
        const TArrowStroke s = ArrowStroke(c.direction, end, c.secondEnd, c.lineWidth, 10, 2);
        EXPECT_EQ(s.From, c.from);
        EXPECT_EQ(s.To, c.to);
        EXPECT_TRUE(s.HasHead);
        EXPECT_EQ(s.Head, c.head);
    }
}

// A ThicknessRate of 1 leaves the head no width, so only the line is kept, here running the full
// 60-pixel height at x 0.
TEST(ArrowGeometry, HeadOfNoWidthIsLeftOut)
{
    const TArrowEnd end = ArrowEndPoints(adLeftToLeft, 100, 60, false);
    const TArrowStroke s = ArrowStroke(adLeftToLeft, end, false, 1, 1, 2);
    EXPECT_FALSE(s.HasHead);
    EXPECT_EQ(s.From, (TPoint{0, 0}));
    EXPECT_EQ(s.To, (TPoint{0, 60}));
}

TEST(ArrowGeometry, HugeRatesStayBounded)
{
    const TArrowEnd end = ArrowEndPoints(adTopToBottom, 100, 60, false);
    // With every rate at 65535 the corners would reach far outside the box; they must stay within
    // 2^24 plus the box size.
    const TArrowStroke s = ArrowStroke(adTopToBottom, end, false, 65535, 65535, 65535);
    ASSERT_TRUE(s.HasHead);
    for (const TPoint &p : s.Head) {
        EXPECT_LE(std::abs(p.X), (1 << 24) + 100);
        EXPECT_LE(std::abs(p.Y), (1 << 24) + 100);
    }
}

// A box as wide as an int puts the right-hand tip at the very end of the range; the corners that
// reach past it stop there instead of wrapping round to the far left.
TEST(ArrowGeometry, CornersSaturateAtTheEndsOfInt)
{
    // The tip sits at x INT32_MAX. Of the back corners at INT32_MAX - 2 and INT32_MAX + 2, the
    // second is held at INT32_MAX instead of wrapping.
    const TArrowEnd end = ArrowEndPoints(adRightToRight, INT32_MAX, 60, false);
    const TArrowStroke s = ArrowStroke(adRightToRight, end, false, 1, 10, 2);
    ASSERT_TRUE(s.HasHead);
    EXPECT_EQ(s.Head[0], (TPoint{INT32_MAX, 0}));
    EXPECT_EQ(s.Head[1], (TPoint{INT32_MAX - 2, 10}));
    EXPECT_EQ(s.Head[2], (TPoint{INT32_MAX, 10}));
}

TEST(viArrow, DefaultsAndSetters)
{
    TviArrowEx a;
    EXPECT_EQ(a.Width(), 100);
    EXPECT_EQ(a.Height(), 60);
    EXPECT_EQ(a.LineWidth(), 1);
    EXPECT_EQ(a.ThicknessRate(), 10);
    EXPECT_EQ(a.HeadLengthRate(), 2);
    EXPECT_EQ(a.ArrowPosition(), TArrowPosition::apBoth);
    EXPECT_EQ(a.ArrowDirection(), adTopToBottom);
    EXPECT_EQ(a.Color(), clBlack);

    int repaints = 0;
    // Counting OnInvalidate calls shows which setter calls ask for a repaint.
    a.OnInvalidate = [&](TGraphicControl &) { ++repaints; };
    // Zero is refused by each of these setters, the old value kept, and a refused value asks for
    // no repaint.
    a.SetLineWidth(0);
    a.SetThicknessRate(0);
    a.SetHeadLengthRate(0);
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(a.LineWidth(), 1);
    EXPECT_EQ(a.ThicknessRate(), 10);
    EXPECT_EQ(a.HeadLengthRate(), 2);
    a.SetLineWidth(1);
    a.SetArrowPosition(TArrowPosition::apBoth);
    a.SetArrowDirection(adTopToBottom);
    EXPECT_EQ(repaints, 3); // also when unchanged
}

// A "Horizontal" line object, 100 x 60, painted at (30, 12).
TEST(viArrow, PaintToDrawsLineAndHeadsAtTheOrigin)
{
    TviArrowEx a;
    a.SetArrowDirection(adBottomToBottom);
    TBitmap b = WhiteBitmap(200, 120);
    // The box's top-left goes to (30, 12), and the canvas origin must be back at (0, 0)
    // afterwards.
    a.PaintTo(b.Canvas(), 30, 12);
    EXPECT_EQ(b.Canvas().Origin(), (TPoint{0, 0}));
    const std::array<TPoint, 3> second = {{{99, 29}, {89, 27}, {89, 31}}};
    // With apBoth, HeadPolygon gives the second end's triangle, the same points as the "horizontal
    // second" table case.
    EXPECT_EQ(a.HeadPolygon(), second);
    // The line one pixel above the middle row, across the box.
    EXPECT_EQ(b.GetPixel(30 + 50, 12 + 29), 0);
    EXPECT_EQ(b.GetPixel(30 + 50, 12 + 30), 0xFFFFFF);
    EXPECT_EQ(b.GetPixel(30 + 50, 12 + 28), 0xFFFFFF);
    // Inside both heads, off the line.
    EXPECT_EQ(b.GetPixel(30 + 7, 12 + 31), 0);
    EXPECT_EQ(b.GetPixel(30 + 92, 12 + 28), 0);
    // Bands above and below the heads, bounded at 12 + 26 and 12 + 33, hold no ink.
    EXPECT_FALSE(HasInk(b, 0, 0, 200, 12 + 26, 0xFFFFFF));
    EXPECT_FALSE(HasInk(b, 0, 12 + 33, 200, 120, 0xFFFFFF));
}

TEST(viArrow, NoHeadsForNoneOrZeroWidth)
{
    // Two ways to lose the heads: no head position, or a ThicknessRate of 1 that leaves them no
    // width. Either way only the line at x 50 is drawn.
    for (const bool zeroWidth : {false, true}) {
        TviArrowEx a;
        a.SetArrowDirection(adLeftToLeft);
        if (zeroWidth)
            a.SetThicknessRate(1);
        else
            a.SetArrowPosition(TArrowPosition::apNone);
        TBitmap b = WhiteBitmap(100, 60);
        a.PaintTo(b.Canvas(), 0, 0);
        EXPECT_EQ(b.GetPixel(50, 30), 0);
        // The columns on each side of x 50 are checked separately, so the line itself is left out
        // of both.
        EXPECT_FALSE(HasInk(b, 0, 0, 50, 60, 0xFFFFFF));
        EXPECT_FALSE(HasInk(b, 51, 0, 100, 60, 0xFFFFFF));
        if (!zeroWidth) { // the heads are still worked out
            const std::array<TPoint, 3> second = {{{49, 59}, {51, 49}, {47, 49}}};
            EXPECT_EQ(a.HeadPolygon(), second);
        }
    }
}

// Every direction with every head position, for a person to look at.
TEST(viArrow, WritesSamples)
{
    const TArrowDirection directions[] = {adTopToTop,       adTopToBottom, adBottomToTop,
                                          adBottomToBottom, adLeftToLeft,  adRightToRight};
    const TArrowPosition positions[] = {TArrowPosition::apLeft, TArrowPosition::apRight,
                                        TArrowPosition::apBoth, TArrowPosition::apNone};
    for (const bool centred : {false, true}) {
        // Six directions across and four head positions down, in 120 x 80 cells with a 20-pixel
        // margin; row 3 uses a 3-pixel line and row 2 is navy.
        TBitmap b = WhiteBitmap(6 * 120 + 20, 4 * 80 + 20);
        for (int col = 0; col < 6; ++col)
            for (int row = 0; row < 4; ++row) {
                std::unique_ptr<TviArrow> a =
                    centred ? std::make_unique<TviArrowEx>() : std::make_unique<TviArrow>();
                a->SetArrowDirection(directions[col]);
                a->SetArrowPosition(positions[row]);
                a->SetLineWidth(row == 3 ? 3 : 1);
                a->SetColor(row == 2 ? clNavy : clBlack);
                b.Canvas().Brush().SetColor(clSilver);
                // A silver frame one pixel outside each 100 x 60 box shows where the box lies.
                b.Canvas().FrameRect(Bounds(20 + col * 120 - 1, 20 + row * 80 - 1, 102, 62));
                a->PaintTo(b.Canvas(), 20 + col * 120, 20 + row * 80);
            }
        // The plain and centred controls are written to separate samples.
        SaveSample(b, centred ? QStringLiteral("arrows_ex") : QStringLiteral("arrows"));
    }
}

} // namespace
