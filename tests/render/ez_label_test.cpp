/*
 * Tests the label's font-fitting search, its turned-line layout helpers and the TEZLabel control
 * itself. The first group calls the pure layout functions with made-up width measures, so every
 * expected size and point can be worked out by hand. The second group paints real labels into
 * bitmaps and checks pixels. It also uses a subclass that records each text pass instead of
 * drawing it, which checks the order, colour, rectangle and flags of the passes for each 3D style.
 * Bitmap pixels are read back through GetPixel, where clRed comes out as 0x0000FF.
 */
#include "render/ez_label_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// A caption whose width grows linearly with the size, as text roughly does.
auto LinearWidth(int pixelsPerPoint)
{
    // The returned lambda measures size * pixelsPerPoint, so at 7 pixels per point size 14
    // measures 98 and size 15 measures 105.
    return [pixelsPerPoint](int size) { return pixelsPerPoint * size; };
}

// Every case passes 15 as the size and 100 as the width. The result must be the largest size whose
// measured width stays strictly below 100, capped by the 15-point cell except in the horizontal
// fit.
TEST(EZLabelFit, SearchesTheLargestSizeNarrowerThanTheBox)
{
    struct Case
    {
        const char *name;
        TFitType type;
        int pixelsPerPoint;
        // The size BestFitFontSize must return for this case.
        int expected;
    } cases[] = {
        // The 100 x 20 box: a 20-pixel cell is 15 points, the ceiling of the combined fit.
        {"both, width decides", TFitType::BestFitBoth, 7, 14},     // 98 < 100, 105 is not
        {"both, height decides", TFitType::BestFitBoth, 5, 15},    // 20 points would fit the width
        {"both, exactly the width", TFitType::BestFitBoth, 10, 9}, // 100 is not below 100
        {"horizontal grows", TFitType::BestFithorz, 5, 19},        // 95 < 100 at 19, beyond the cell
        {"horizontal shrinks", TFitType::BestFithorz, 7, 14},
        {"nothing fits", TFitType::BestFitBoth, 1000, 1},
        {"nothing fits, horizontal", TFitType::BestFithorz, 1000, 1},
        {"zero width, both", TFitType::BestFitBoth, 0, 15},
        {"zero width, horizontal", TFitType::BestFithorz, 0, MaxFitFontSize},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Counts the width measurements, so the search is held to fewer than 40 of them and to
        // sizes in 1..MaxFitFontSize.
        int probes = 0;
        const auto width = [&](int size) {
            ++probes;
            EXPECT_GE(size, 1);
            EXPECT_LE(size, MaxFitFontSize);
            return LinearWidth(c.pixelsPerPoint)(size);
        };
        EXPECT_EQ(BestFitFontSize(c.type, 15, 100, width), c.expected);
        EXPECT_LT(probes, 40);
    }
}

// A 0 size and a 0 width must give size 1 without ever measuring size 0.
TEST(EZLabelFit, EmptyBoxGivesTheSmallestSize)
{
    // Size 0 is no size: it is never measured, neither by the search nor by the growth.
    for (TFitType type : {TFitType::BestFitBoth, TFitType::BestFithorz}) {
        // A width of 0 per point is text that measures nothing, so every size fits; 1 per point is
        // text that measures something.
        for (int perPoint : {0, 1}) {
            std::vector<int> probed;
            const auto width = [&](int size) {
                probed.push_back(size);
                return LinearWidth(perPoint)(size);
            };
            EXPECT_EQ(BestFitFontSize(type, 0, 0, width), 1) << int(type) << " " << perPoint;
            // No probe may have asked for size 0.
            EXPECT_EQ(std::count(probed.begin(), probed.end(), 0), 0) << int(type) << " " << perPoint;
        }
    }
}

TEST(EZLabelFit, TheCeilingOnlyStopsTheGrowth)
{
    // A box taller than 1000 points' worth of cell keeps its start size; only the horizontal fit's
    // doubling stops at the ceiling, and it still ends for text that measures nothing.
    const auto none = [](int) { return 0; };
    // Text measuring 0 fits any size, so BestFitBoth keeps the start size of 1500.
    EXPECT_EQ(BestFitFontSize(TFitType::BestFitBoth, 1500, 1000000, none), 1500);
    // A negative start size is taken by its magnitude, so -1500 also gives 1500.
    EXPECT_EQ(BestFitFontSize(TFitType::BestFitBoth, -1500, 1000000, none), 1500);
    EXPECT_EQ(BestFitFontSize(TFitType::BestFithorz, 1500, 1000000, none), 1500);
    // From 15, zero-width text keeps doubling in the horizontal fit until the ceiling stops it.
    EXPECT_EQ(BestFitFontSize(TFitType::BestFithorz, 15, 1000000, none), MaxFitFontSize);
    // At one pixel per point, 999 measures 999 < 1000, and 1000 is not below 1000.
    EXPECT_EQ(BestFitFontSize(TFitType::BestFitBoth, 1500, 1000, LinearWidth(1)), 999);
    // INT_MIN has no positive int of the same size, so the magnitude saturates at INT_MAX instead
    // of overflowing.
    EXPECT_EQ(BestFitFontSize(TFitType::BestFitBoth, INT_MIN, 1000000, none), INT_MAX);
}

// Lines split on CR LF or on '|', and the first empty line ends the list. A trailing separator
// only ends the last line, and a leading one yields no lines.
TEST(EZLabelTurned, LinesEndAtTheFirstEmptyOne)
{
    struct Case
    {
        QString caption;
        QStringList lines;
    } cases[] = {
        {"A\r\nB", {"A", "B"}},
        {"A\r\n\r\nB", {"A"}},
        {"A|B|", {"A", "B"}},
        {"A||B", {"A"}},
        {"|A", {}},
        {"", {}},
        {"A\nB", {"A\nB"}}, // a lone line feed is no break
    };
    for (const Case &c : cases)
        EXPECT_EQ(TurnedLines(c.caption), c.lines) << c.caption.toStdString();
}

TEST(EZLabelTurned, LinePositions)
{
    using enum TFitDirection;
    using enum TAlignment;
    // Line height 12 and widths 40 and 25. Top-down lines start at the right edge, 110, then 98;
    // bottom-up lines start at the left edge, 10, then 22.
    const TRect box = Rect(10, 20, 110, 81); // 61 high: the middle is 20 + 30
    const std::vector<int> widths = {40, 25};
    struct Case
    {
        TFitDirection direction;
        TAlignment alignment;
        std::vector<TPoint> points;
    } cases[] = {
        {fdTopdown, taLeftJustify, {{110, 20}, {98, 20}}},
        {fdTopdown, taCenter, {{110, 30}, {98, 38}}},
        {fdTopdown, taRightJustify, {{110, 41}, {98, 56}}},
        {fdBottomUp, taLeftJustify, {{10, 81}, {22, 81}}},
        {fdBottomUp, taCenter, {{10, 70}, {22, 62}}},
        {fdBottomUp, taRightJustify, {{10, 60}, {22, 45}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.direction) * 10 + int(c.alignment));
        EXPECT_EQ(TurnedLinePositions(c.direction, c.alignment, box, 12, widths), c.points);
    }

    // Boxes and lines at the ends of int saturate instead of wrapping round.
    const TRect low = Rect(INT32_MIN, INT32_MIN, INT32_MIN + 10, INT32_MIN + 10);
    // 10 - 5 from the bottom gives INT32_MIN + 5. The second line's step of INT32_MAX and its
    // width of INT32_MAX both pin at INT32_MIN.
    EXPECT_EQ(TurnedLinePositions(fdTopdown, taRightJustify, low, INT32_MAX, {5, INT32_MAX}),
              (std::vector<TPoint>{{INT32_MIN + 10, INT32_MIN + 5}, {INT32_MIN, INT32_MIN}}));
    const TRect high = Rect(INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX);
    // Bottom-up adds the line height and the width, so the second line pins at INT32_MAX on both
    // axes.
    EXPECT_EQ(TurnedLinePositions(fdBottomUp, taRightJustify, high, INT32_MAX, {5, INT32_MAX}),
              (std::vector<TPoint>{{INT32_MAX - 10, INT32_MAX - 5}, {INT32_MAX, INT32_MAX}}));
}

} // namespace

#include "platform/bitmap.h"
#include "render/ez_label.h"
#include "render_samples.h"

namespace {
using namespace text_test;

// Builds a Liberation Sans font of the given point size and colour for the painting tests.
TFont SansFont(int size, TColor color = clBlack)
{
    TFont f;
    f.SetName(QStringLiteral("Liberation Sans"));
    f.SetSize(size);
    f.SetColor(color);
    return f;
}

// Records every pass of the text instead of drawing it.
class TRecordingLabel : public TEZLabel
{
public:
    // One call of DrawTextLines. Its defaulted == lets a whole vector of passes be compared with
    // EXPECT_EQ.
    struct Pass
    {
        TColor Color;
        TRect R;
        uint32_t Flags;
        bool operator==(const Pass &) const = default;
    };
    std::vector<Pass> Passes;
    // When set, each recorded pass is also drawn by the base class. Otherwise nothing reaches the
    // canvas.
    bool Draw = false;

protected:
    void DrawTextLines(TCanvas &C, const QString &Text, const TRect &R, uint32_t Flags) override
    {
        // The colour is read from the canvas font at the moment of the call, which is how shade
        // passes are told apart from the text pass.
        Passes.push_back({C.Font().Color(), R, Flags});
        if (Draw)
            TEZLabel::DrawTextLines(C, Text, R, Flags);
    }
};

TEST(EZLabel, Defaults)
{
    TEZLabel l;
    EXPECT_EQ(l.AFitType(), TFitType::BestFitBoth);
    EXPECT_EQ(l.AFitDirection(), TFitDirection::fdNormal);
    EXPECT_EQ(l.AStyle3D(), T3DEffect::Normal3d);
    EXPECT_EQ(l.AShadeRightBottom(), clGray);
    EXPECT_EQ(l.AShadeLeftTop(), clWhite);
    EXPECT_EQ(l.AHShadeOffSet(), 5);
    EXPECT_EQ(l.AVShadeOffSet(), -5);
    EXPECT_FALSE(l.AShadeBlur);
    EXPECT_FALSE(l.AShadeLTSet());
    EXPECT_TRUE(l.Transparent());
    EXPECT_FALSE(l.Border());
    EXPECT_EQ(l.BorderColor(), clBlack);
    EXPECT_FALSE(l.AutoSize());
    EXPECT_FALSE(l.ParentColor());
    EXPECT_TRUE(l.ShowAccelChar());
    EXPECT_EQ(l.Alignment(), TAlignment::taLeftJustify);
    // The size a new label of the class library has.
    EXPECT_EQ(l.Width(), 65);
    EXPECT_EQ(l.Height(), 17);
}

TEST(EZLabel, SettersRepaintAndNotify)
{
    TEZLabel l;
    int repaints = 0, changes = 0;
    l.OnInvalidate = [&](TGraphicControl &) { ++repaints; };
    l.OnLabelChanged = [&](TEZLabel &) { ++changes; };
    // Checks that changes and repaints both equal n, then zeroes them. Each check therefore covers
    // only the setters called since the previous one.
    const auto expect = [&](int n, const char *what) {
        EXPECT_EQ(changes, n) << what;
        EXPECT_EQ(repaints, n) << what;
        changes = repaints = 0;
    };
    l.SetAStyle3D(T3DEffect::Normal3d);
    expect(0, "same style");
    l.SetAStyle3D(T3DEffect::Raised3d);
    expect(1, "new style");
    l.SetBorder(false);
    l.SetBorderColor(clBlack);
    // Both border setters notify even with the values the label already has, which gives two.
    expect(2, "border even when unchanged");
    l.SetTransparent(true);
    expect(0, "same transparency");
    l.SetTransparent(false);
    EXPECT_TRUE(l.Opaque());
    expect(1, "opaque");

    // The lock keeps the first shade white and brings the earlier colour back when released.
    l.SetAShadeLeftTop(clRed);
    l.SetAShadeLTSet(true);
    EXPECT_EQ(l.AShadeLeftTop(), clWhite);
    l.SetAShadeLeftTop(clBlue);
    EXPECT_EQ(l.AShadeLeftTop(), clWhite);
    l.SetAShadeLTSet(true);
    expect(3, "shade lock");
    l.SetAShadeLTSet(false);
    EXPECT_EQ(l.AShadeLeftTop(), clRed);
    expect(1, "shade unlock");
}

TEST(EZLabel, StylePassesInOrder)
{
    using Pass = TRecordingLabel::Pass;
    const TRect box = Rect(0, 0, 80, 30);
    // The label box shifted by (dx, dy), as the shade passes draw it.
    const auto at = [](int dx, int dy) { return Rect(dx, dy, 80 + dx, 30 + dy); };
    const uint32_t flags = DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER;
    struct Case
    {
        const char *name;
        T3DEffect style;
        bool enabled;
        std::vector<Pass> passes;
    } cases[] = {
        {"normal", T3DEffect::Normal3d, true, {{clBlue, box, flags}}},
        {"raised",
         T3DEffect::Raised3d,
         true,
         {{clGray, at(1, 1), flags}, {clWhite, at(-1, -1), flags}, {clBlue, box, flags}}},
        {"recessed",
         T3DEffect::Resit3d,
         true,
         {{clWhite, at(1, 1), flags}, {clGray, at(-1, -1), flags}, {clBlue, box, flags}}},
        {"shadowed", T3DEffect::Shadowed3d, true, {{clGray, at(1, 1), flags}, {clBlue, box, flags}}},
        {"disabled", T3DEffect::Shadowed3d, false, {{clGray, at(1, 1), flags}, {clGrayText, box, flags}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingLabel l;
        l.SetBounds(0, 0, 80, 30);
        l.SetCaption(QStringLiteral("Go"));
        l.SetAFitType(TFitType::NormalFit);
        l.SetFont(SansFont(12, clBlue));
        l.SetAlignment(TAlignment::taCenter);
        l.SetAStyle3D(c.style);
        l.SetAHShadeOffSet(1);
        l.SetAVShadeOffSet(1);
        l.SetEnabled(c.enabled);
        TBitmap b = WhiteBitmap(80, 30);
        l.PaintTo(b.Canvas(), 0, 0);
        EXPECT_EQ(l.Passes, c.passes);
    }

    // A bare label with the default left alignment has no DT_CENTER, and turning off ShowAccelChar
    // adds DT_NOPREFIX.
    TRecordingLabel l;
    l.SetBounds(0, 0, 80, 30);
    l.SetShowAccelChar(false);
    l.Paint();
    ASSERT_EQ(l.Passes.size(), 1u);
    EXPECT_EQ(l.Passes[0].Flags, DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX);
}

TEST(EZLabel, FitsTheFontToTheBox)
{
    TEZLabel l;
    l.SetBounds(0, 0, 100, 20);
    l.SetFont(SansFont(40));
    l.SetCaption(QStringLiteral("Button"));
    TBitmap b = WhiteBitmap(100, 20);
    l.PaintTo(b.Canvas(), 0, 0);

    // Painting runs the default BestFitBoth fit, which rewrites the font size from 40 to the
    // fitted one.
    const int size = l.Font().Size();
    TCanvas &c = b.Canvas();
    const auto widthAt = [&](int points) {
        c.SetFont(SansFont(points));
        return c.TextWidth(QStringLiteral("Button"));
    };
    EXPECT_LT(widthAt(size), 100);
    EXPECT_LE(size, 15); // a 20-pixel cell
    // The fitted size is either the cell's 15 or the largest size below 100 pixels, so size + 1
    // must reach 100.
    EXPECT_TRUE(size == 15 || widthAt(size + 1) >= 100) << size;

    // Vertical fitting makes the cell as high as the box; a caption too wide for any size gets
    // the smallest size rather than none.
    l.SetAFitType(TFitType::BestFitVert);
    l.PaintTo(b.Canvas(), 0, 0);
    // Vertical fitting sets the font height to the box height of 20 pixels.
    EXPECT_EQ(l.Font().Height(), 20);
    l.SetAFitType(TFitType::BestFitBoth);
    l.SetWidth(3);
    l.PaintTo(b.Canvas(), 0, 0);
    // A 3-pixel box fits no size, and the fit falls back to 1.
    EXPECT_EQ(l.Font().Size(), 1);

    // An empty caption keeps its font.
    TEZLabel empty;
    empty.SetBounds(0, 0, 100, 20);
    empty.SetFont(SansFont(40));
    empty.PaintTo(b.Canvas(), 0, 0);
    // With no caption the fit does not run, and the font keeps size 40.
    EXPECT_EQ(empty.Font().Size(), 40);
}

TEST(EZLabel, HorizontalFitEndsForZeroWidthText)
{
    TEZLabel l;
    l.SetBounds(0, 0, 100, 20);
    l.SetAFitType(TFitType::BestFithorz);
    l.SetFont(SansFont(10));
    l.SetCaption(QString(QChar(0x200B))); // zero width space
    TBitmap b = WhiteBitmap(100, 20);
    l.PaintTo(b.Canvas(), 0, 0);
    b.Canvas().SetFont(SansFont(10));
    // Whether the font gives the zero-width space any width is up to the font. Only a true 0 pins
    // the horizontal fit to the ceiling.
    if (b.Canvas().TextWidth(l.Caption()) == 0)
        EXPECT_EQ(l.Font().Size(), MaxFitFontSize);
    else
        EXPECT_LE(l.Font().Size(), MaxFitFontSize);
}

// A label box over a picture whose left half is black and right half white.
TBitmap HalfBlack(int w, int h)
{
    TBitmap b = WhiteBitmap(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            b.SetPixel(x, y, 0);
    return b;
}

TEST(EZLabel, BlurredShadowSoftensOnlyTheShadowBox)
{
    TEZLabel l;
    l.SetBounds(0, 0, 40, 20);
    l.SetAStyle3D(T3DEffect::Shadowed3d);
    l.SetAHShadeOffSet(1);
    l.SetAVShadeOffSet(1);
    l.AShadeBlur = true;
    TBitmap b = HalfBlack(100, 60);
    // A 1-pixel blur across the black/white edge leaves grey pixels on both sides of column 50.
    l.PaintTo(b.Canvas(), 30, 20); // the shadow box is (31, 21) - (71, 41), across the edge at 50
    const auto grey = [&](int x, int y) { return b.GetPixel(x, y) != 0 && b.GetPixel(x, y) != 0xFFFFFF; };
    EXPECT_TRUE(grey(49, 30));
    EXPECT_TRUE(grey(50, 30));
    EXPECT_FALSE(grey(49, 10)); // above the box
    EXPECT_FALSE(grey(50, 50)); // below it
    // Inside the black half the blurred shadow stays black, away from the edge.
    EXPECT_EQ(b.GetPixel(32, 30), 0);
    // PaintTo must put the canvas origin back to 0, 0 after painting.
    EXPECT_EQ(b.Canvas().Origin(), (TPoint{0, 0}));

    // Offsets as large as the box, or beyond the picture, neither fail nor touch pixels outside
    // the shadow's box.
    // Offsets come from the design rows, so the ends of int are fair game too.
    for (const TPoint off : {TPoint{40, 20}, TPoint{-40, -20}, TPoint{500, 0}, TPoint{0, -300},
                             TPoint{INT32_MAX, INT32_MAX}, TPoint{INT32_MIN, INT32_MIN}}) {
        SCOPED_TRACE(testing::Message() << off.X << ", " << off.Y);
        const TBitmap before = HalfBlack(100, 60);
        TBitmap p = before;
        l.SetAHShadeOffSet(off.X);
        l.SetAVShadeOffSet(off.Y);
        l.PaintTo(p.Canvas(), 30, 20);
        // Done in 64 bits because the INT32_MAX and INT32_MIN offsets would overflow int when
        // added to the paint origin.
        const int64_t left = 30 + int64_t(off.X), top = 20 + int64_t(off.Y);
        int changed = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) {
                // Only the shadow's box, the label box moved by the offset, may differ from the
                // untouched picture.
                const bool inside = x >= left && x < left + 40 && y >= top && y < top + 20;
                if (!inside && p.GetPixel(x, y) != before.GetPixel(x, y))
                    ++changed;
            }
        EXPECT_EQ(changed, 0);
    }
}

TEST(EZLabel, BorderAndBackgroundAtTheOrigin)
{
    TEZLabel l;
    l.SetBounds(0, 0, 30, 20);
    l.SetBorder(true);
    l.SetBorderColor(clRed);
    l.SetTransparent(false);
    l.SetColor(clLime);
    TBitmap b = WhiteBitmap(100, 50);
    l.PaintTo(b.Canvas(), 40, 10);
    // The red border covers the corners from (40, 10) to (69, 29). The lime fill starts one pixel
    // in, and pixels outside the 30 x 20 box stay white.
    EXPECT_EQ(b.GetPixel(40, 10), 0x0000FF);
    EXPECT_EQ(b.GetPixel(69, 29), 0x0000FF);
    EXPECT_EQ(b.GetPixel(41, 11), 0x00FF00);
    EXPECT_EQ(b.GetPixel(70, 30), 0xFFFFFF);
    EXPECT_EQ(b.GetPixel(39, 9), 0xFFFFFF);
    EXPECT_EQ(b.Canvas().Origin(), (TPoint{0, 0}));
}

TEST(EZLabel, TurnedLinesLieAlongTheEdge)
{
    for (TFitDirection d : {TFitDirection::fdBottomUp, TFitDirection::fdTopdown}) {
        SCOPED_TRACE(int(d));
        TEZLabel l;
        l.SetBounds(0, 0, 80, 120);
        l.SetAFitType(TFitType::NormalFit);
        l.SetFont(SansFont(12));
        l.SetAlignment(TAlignment::taCenter);
        l.SetAFitDirection(d);
        l.SetCaption(QStringLiteral("Top\r\nLine"));
        TBitmap b = WhiteBitmap(80, 120);
        l.PaintTo(b.Canvas(), 0, 0);
        b.Canvas().SetFont(SansFont(12));
        const int h = b.Canvas().TextHeight(QStringLiteral("w"));
        const bool up = d == TFitDirection::fdBottomUp;
        // Bottom-up lines fill columns from the left edge, top-down lines from the right edge,
        // each one text-height wide.
        const int first = up ? 0 : 80 - h, second = up ? h : 80 - 2 * h;
        EXPECT_TRUE(HasInk(b, first, 0, first + h, 120, 0xFFFFFF));
        EXPECT_TRUE(HasInk(b, second, 0, second + h, 120, 0xFFFFFF));
        // The columns beyond the two lines hold no ink.
        EXPECT_FALSE(HasInk(b, up ? 2 * h + 1 : 0, 0, up ? 80 : 80 - 2 * h - 1, 120, 0xFFFFFF));
        // Centred lines leave the ends of the box empty.
        EXPECT_FALSE(HasInk(b, 0, 0, 80, 20, 0xFFFFFF));
        EXPECT_FALSE(HasInk(b, 0, 100, 80, 120, 0xFFFFFF));

        // An empty line ends the text.
        l.SetCaption(QStringLiteral("Top\r\n\r\nLine"));
        TBitmap one = WhiteBitmap(80, 120);
        l.PaintTo(one.Canvas(), 0, 0);
        EXPECT_TRUE(HasInk(one, first, 0, first + h, 120, 0xFFFFFF));
        // With an empty middle line only "Top" is drawn, and the second column stays blank.
        EXPECT_FALSE(HasInk(one, second, 0, second + h, 120, 0xFFFFFF));
    }
}

// Paints one label per style and direction on a silver backdrop and saves each picture under the
// sample's name.
TEST(EZLabel, WritesSamples)
{
    struct Sample
    {
        const char *name;
        T3DEffect style;
        TFitDirection direction;
        bool blur;
    } samples[] = {
        {"label_normal", T3DEffect::Normal3d, TFitDirection::fdNormal, false},
        {"label_raised", T3DEffect::Raised3d, TFitDirection::fdNormal, false},
        {"label_recessed", T3DEffect::Resit3d, TFitDirection::fdNormal, false},
        {"label_shadowed", T3DEffect::Shadowed3d, TFitDirection::fdNormal, false},
        {"label_shadowed_blur", T3DEffect::Shadowed3d, TFitDirection::fdNormal, true},
        {"label_topdown", T3DEffect::Raised3d, TFitDirection::fdTopdown, false},
        {"label_bottomup", T3DEffect::Shadowed3d, TFitDirection::fdBottomUp, true},
    };
    for (const Sample &s : samples) {
        const bool turned = s.direction != TFitDirection::fdNormal;
        TEZLabel l;
        // Turned samples get a tall 90 x 200 box, and the others a wide 200 x 70 one.
        l.SetBounds(0, 0, turned ? 90 : 200, turned ? 200 : 70);
        l.SetAFitType(TFitType::NormalFit);
        l.SetFont(SansFont(20, clNavy));
        l.SetAlignment(TAlignment::taCenter);
        l.SetAStyle3D(s.style);
        l.SetAFitDirection(s.direction);
        l.SetAHShadeOffSet(3);
        l.SetAVShadeOffSet(3);
        l.AShadeBlur = s.blur;
        l.SetAShadeRightBottom(clBlack);
        // "&S" marks an accelerator and "&&" a literal ampersand, so the saved samples show both
        // prefix cases.
        l.SetCaption(QStringLiteral("&Save && Go\r\nline two"));
        l.SetBorder(true);
        // A 10-pixel margin on every side leaves room for the border and the shade offsets of 3.
        TBitmap b(l.Width() + 20, l.Height() + 20);
        b.Canvas().Brush().SetColor(clSilver);
        b.Canvas().FillRect(Rect(0, 0, b.Width(), b.Height()));
        l.PaintTo(b.Canvas(), 10, 10);
        SaveSample(b, QString::fromLatin1(s.name));
    }
}

} // namespace
