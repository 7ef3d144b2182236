/*
 * Tests the transition effects one frame at a time, with the shared helpers: Source builds a test
 * picture, Draw renders one call (operation, modifier, reverse flag, frame, delta and, for RGB, a
 * channel order), and Mismatch or SamePixels compare the frame with a per-pixel formula. The
 * groups cover worked frames per operation, reversed operations as forward frames counted from the
 * end, a spiral walk stepped one move at a time, very large deltas and frame numbers, bottom-up
 * 24-bit pixel copies, transparent pixels, and swarm density. Tests that use random numbers seed
 * the generator, so repeated draws give the same frame.
 */
#include "afx_test_util.h"

#include "animation/afx_bits24.h"
#include "animation/afx_effects.h"
#include "platform/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

using namespace afx_test;
using AO = TAnimationOperation;
using AM = TAnimationModifier;

namespace {

// One worked example: a frame of an operation on a 100 x 40 source (unless sized), what every
// pixel should be, and whether the procedure calls it the last frame.
struct TExample
{
    // Label shown by SCOPED_TRACE when an example fails.
    const char *Name;
    TCall Call;
    bool Done;
    // Expected colour for each pixel. When it is null, only the Done flag is checked.
    std::function<TColor(int, int)> Expected;
    int W = 100;
    int H = 40;
};

// Every pixel is the background: nothing of the source shows.
TColor All(int, int)
{
    return Bg;
}

// The whole source shows unchanged.
TColor Whole(int x, int y)
{
    return Src(x, y);
}

} // namespace

TEST(TransitionExamples, FramesAsWorkedOut)
{
    // Worked numbers on width 100. For marquee at frame 30, the source's left edge sits at x = 70.
    // At 150 it has moved on by 50, and the last frame is 200 = 2 × 100, with Done from 201.
    // Blinds with delta 15 open the first F columns of each 15-wide strip and finish at F = 15.
    // Iris at frame 19 leaves a one-pixel border and finishes at 20 = 40 / 2. RGB in coBRG order
    // adds blue (the high byte) first, then red, then green.
    const std::vector<TExample> examples = {
        {"marquee 0", {AO::aoMarquee, AM::amLeft, false, 0}, false, All},
        {"marquee 30",
         {AO::aoMarquee, AM::amLeft, false, 30},
         false,
         [](int x, int y) { return x >= 70 ? Src(x - 70, y) : Bg; }},
        {"marquee 100", {AO::aoMarquee, AM::amLeft, false, 100}, false, Whole},
        {"marquee 150",
         {AO::aoMarquee, AM::amLeft, false, 150},
         false,
         [](int x, int y) { return x < 50 ? Src(x + 50, y) : Bg; }},
        {"marquee 200", {AO::aoMarquee, AM::amLeft, false, 200}, false, All},
        {"marquee 201", {AO::aoMarquee, AM::amLeft, false, 201}, true, All},
        {"blinds 5",
         {AO::aoBlinds, AM::amLeft, false, 5, 15},
         false,
         [](int x, int y) { return x % 15 < 5 ? Src(x, y) : Bg; }},
        {"blinds 14",
         {AO::aoBlinds, AM::amLeft, false, 14, 15},
         false,
         [](int x, int y) { return x % 15 < 14 ? Src(x, y) : Bg; }},
        {"blinds 15", {AO::aoBlinds, AM::amLeft, false, 15, 15}, true, Whole},
        {"blinds closing 15", {AO::aoBlinds, AM::amRight, true, 15, 15}, true, All},
        {"checkerboard 4", {AO::aoCheckerboard, AM::amLeft, false, 4}, true, Whole},
        {"checkerboard reversed 4", {AO::aoCheckerboard, AM::amUp, true, 4}, true, All},
        {"crush odd width",
         {AO::aoCrush, AM::amLeft, false, 50},
         true,
         [](int x, int y) { return x < 100 ? Src(x, y) : Bg; },
         101},
        {"crush inward odd width",
         {AO::aoCrush, AM::amRight, false, 50},
         true,
         [](int x, int y) { return x < 100 ? Src(x, y) : Bg; },
         101},
        {"iris 0 has no height", {AO::aoIris, AM::amLeft, false, 0}, false, All},
        {"iris 19",
         {AO::aoIris, AM::amLeft, false, 19},
         false,
         [](int x, int y) { return x >= 1 && x < 99 && y >= 1 && y < 39 ? Src(x, y) : Bg; }},
        {"iris 20", {AO::aoIris, AM::amLeft, false, 20}, true, Whole},
        {"rgb coBRG 1",
         {AO::aoRGB, AM::amLeft, false, 1, 10, TRGBOrder::coBRG},
         false,
         [](int x, int y) { return Src(x, y) & 0xFF0000; }},
        {"rgb coBRG 2",
         {AO::aoRGB, AM::amLeft, false, 2, 10, TRGBOrder::coBRG},
         false,
         [](int x, int y) { return Src(x, y) & 0xFF00FF; }},
        {"rgb coBRG 3", {AO::aoRGB, AM::amLeft, false, 3, 10, TRGBOrder::coBRG}, true, Whole},
        {"rgb reversed 0", {AO::aoRGB, AM::amLeft, true, 0, 10, TRGBOrder::coGBR}, false, Whole},
        {"spiral 0",
         {AO::aoSpiral, AM::amLeft, false, 0},
         false,
         [](int x, int y) { return x % 10 == 5 && (y % 10 == 5 || y % 10 == 6) ? Src(x, y) : Bg; }},
        {"spiral 99", {AO::aoSpiral, AM::amLeft, false, 99}, false, nullptr},
        {"spiral 100", {AO::aoSpiral, AM::amLeft, false, 100}, true, nullptr},
        {"spiral reversed 100", {AO::aoSpiral, AM::amLeft, true, 100}, true, All},
        {"pixelate 40",
         {AO::aoPixelate, AM::amLeft, false, 40},
         false,
         [](int x, int y) { return Src(std::max(x, 60), y); }},
        {"pixelate 100", {AO::aoPixelate, AM::amLeft, false, 100}, false, Whole},
        {"pixelate 101", {AO::aoPixelate, AM::amLeft, false, 101}, true, Whole},
        {"roll 0", {AO::aoRoll, AM::amLeft, false, 0}, false, All},
        {"roll 130", {AO::aoRoll, AM::amLeft, false, 130}, false, Whole},
        {"roll 131", {AO::aoRoll, AM::amLeft, false, 131}, true, Whole},
        {"roll right 131", {AO::aoRoll, AM::amRight, false, 131}, true, Whole},
        {"scroll 30",
         {AO::aoScroll, AM::amLeft, false, 30},
         false,
         [](int x, int y) { return Src((x + 30) % 100, y); }},
        {"scroll 100", {AO::aoScroll, AM::amLeft, false, 100}, false, Whole},
        {"stretch in reversed 50", {AO::aoStretchIn, AM::amLeft, true, 50}, false, All},
        {"stretch in reversed 51", {AO::aoStretchIn, AM::amLeft, true, 51}, true, All},
        {"zoom out 10",
         {AO::aoZoomOut, AM::amLeft, false, 10},
         false,
         [](int x, int y) {
             // Worked case: the pixel at (40, 20) samples the source at ((2·0+1)·100/40,
             // (2·0+1)·50/20) = (2, 2).
             if (x < 40 || x >= 60 || y < 20 || y >= 30)
                 return Bg;
             // Nearest neighbour: the centre of each of the 20 x 10 target pixels.
             return Src((2 * (x - 40) + 1) * 100 / 40, (2 * (y - 20) + 1) * 50 / 20);
         },
         100,
         50},
        {"zoom out 51", {AO::aoZoomOut, AM::amLeft, false, 51}, true, Whole, 100, 50},
    };
    // Each example draws on a freshly built source sized W × H, so one frame cannot affect the
    // next.
    for (const TExample &e : examples) {
        SCOPED_TRACE(e.Name);
        TBitmap source = Source(e.W, e.H);
        const TDrawn d = Draw(source, e.Call);
        EXPECT_EQ(d.Done, e.Done);
        // A null Expected skips the pixel check. The spiral frames 99 and 100 are checked only for
        // Done.
        if (e.Expected) {
            EXPECT_EQ(Mismatch(d.Frame, e.Expected), "");
        }
    }
}

// The fade starts from the colour of the bottom-left pixel (0, 39), here set to white, so frame 0
// is all white. By frame 300 the source is back exactly and the fade reports Done.
TEST(TransitionExamples, FadeStartsFromTheBottomLeftColour)
{
    TBitmap source = Source();
    source.SetPixel(0, 39, clWhite);
    const TDrawn first = Draw(source, {AO::aoFade, AM::amLeft, false, 0});
    EXPECT_EQ(Mismatch(first.Frame, [](int, int) { return clWhite; }), "");
    const TDrawn last = Draw(source, {AO::aoFade, AM::amLeft, false, 300});
    EXPECT_TRUE(last.Done);
    EXPECT_EQ(Mismatch(last.Frame, [&](int x, int y) { return source.GetPixel(x, y); }), "");
    // Halfway, each channel is halfway from white: red x goes to Round(255 - (255 - x) * 128 / 255).
    const TDrawn mid = Draw(source, {AO::aoFade, AM::amLeft, true, 128});
    const int x = 10, y = 5;
    // Worked case, taking the source's red at (10, 5) as 10, as this comparison does: 10 − (10 −
    // 255)·128/255 = 10 + 122.98 = 132.98, which rounds to 133.
    const int red = int(std::lround(x - (x - 255) * 128 / 255.0));
    EXPECT_EQ(mid.Frame.GetPixel(x, y) & 0xFF, red);
}

TEST(TransitionExamples, BandsRepeatEveryDeltaFrames)
{
    // Every third pixel has the key colour (the top-left one); on the lines it takes the brush.
    constexpr TColor key = 0x123456;
    TBitmap source = Source();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if ((x + y) % 3 == 0)
                source.SetPixel(x, y, key);
    // Expected frame 0: the lines are the columns where x % 10 == 9, above the bottom row. On
    // them, only pixels of the key colour turn to the background.
    auto frame0 = [&](int x, int y) {
        const bool line = x % 10 == 9 && y < 39;
        const TColor c = source.GetPixel(x, y);
        return line && c == key ? Bg : c;
    };
    const TDrawn f0 = Draw(source, {AO::aoBands, AM::amLeft, false, 0});
    EXPECT_EQ(Mismatch(f0.Frame, frame0), "");
    const TDrawn f10 = Draw(source, {AO::aoBands, AM::amLeft, false, 10});
    EXPECT_FALSE(f10.Done);
    // With delta 10, frame 10 repeats frame 0 without being the last one. Frame 11 again equals
    // frame 0 and is Done.
    EXPECT_TRUE(SamePixels(f10.Frame, f0.Frame));
    const TDrawn f11 = Draw(source, {AO::aoBands, AM::amLeft, false, 11});
    EXPECT_TRUE(f11.Done);
    EXPECT_TRUE(SamePixels(f11.Frame, f0.Frame));
    const TDrawn f3 = Draw(source, {AO::aoBands, AM::amLeft, false, 3});
    EXPECT_EQ(f3.Frame.GetPixel(96, 0), Bg); // (96 + 0) % 3 == 0: key on the line w - 3 - 1
}

// With a count of 200 on a 200 × 100 source, chosen index 150 shows column 150 and row 75, with
// row 75 lying at the same fraction of the height.
TEST(TransitionExamples, TwinBarsMapAnIndexToAColumnAndARow)
{
    TBitmap source = Source(200, 100);
    TAFXTwinRandomBarsFXState state;
    state.Count = 200;
    TAFXFrameParams p;
    state.Initialize(p);
    state.Picked = 0; // nothing more to pick for frame 0
    state.Chosen = {150};
    const TDrawn d = Draw(source, {AO::aoTwinRandomBars, AM::amLeft, false, 0}, &state);
    EXPECT_EQ(Mismatch(d.Frame, [](int x, int y) { return x == 150 || y == 75 ? Src(x, y) : Bg; }), "");
}

TEST(TransitionExamples, SwarmScattersPixelsAheadOfTheWipe)
{
    TBitmap source = Source();
    SetRandSeed(2024);
    // Right modifier, frame 10, delta 15: the first 10 columns are drawn in full, and the
    // scattered pixels must land within the next 15 columns, so x < 25.
    const TDrawn d = Draw(source, {AO::aoSwarm, AM::amRight, false, 10, 15});
    std::set<std::pair<int, int>> scattered;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            const TColor c = d.Frame.GetPixel(x, y);
            if (x < 10) {
                ASSERT_EQ(c, Src(x, y));
            } else if (c != Bg) {
                ASSERT_EQ(c, Src(x, y));
                ASSERT_LT(x, 25);
                scattered.insert({x, y});
            }
        }
    // 301 draws over 600 places: repeats are likely, but most land on new ones.
    EXPECT_LE(scattered.size(), 301u);
    EXPECT_GT(scattered.size(), 200u);
    // The same seed must give the same frame, pixel for pixel.
    SetRandSeed(2024);
    EXPECT_TRUE(SamePixels(Draw(source, {AO::aoSwarm, AM::amRight, false, 10, 15}).Frame, d.Frame));
    SaveSample(d.Frame, "swarm-right-d15-10.png");
}

TEST(TransitionExamples, SamplesForALook)
{
    TBitmap source = Source();
    SaveSample(source, "source.png");
    SaveSample(Draw(source, {AO::aoMarquee, AM::amLeft, false, 30}).Frame, "marquee-30.png");
    SaveSample(Draw(source, {AO::aoScroll, AM::amLeft, false, 30}).Frame, "scroll-30.png");
    SaveSample(Draw(source, {AO::aoPixelate, AM::amLeft, false, 40}).Frame, "pixelate-40.png");
    // Reads back the saved source sample and checks that it has the source's size and that none of
    // its pixels has the colour 0xFF00FF.
    const QImage saved(QCoreApplication::applicationDirPath() + "/transition-samples/source.png");
    ASSERT_EQ(saved.size(), QSize(100, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_NE(saved.pixel(x, y) & 0xFFFFFF, 0xFF00FFu);
}

// Time-reversed operations draw frame F as the forward procedure draws L - F.
TEST(TransitionReverse, ReverseFrameIsForwardFrameFromTheEnd)
{
    // One operation with its last frame for each modifier.
    struct TCase
    {
        AO Op;
        std::function<int(AM)> Last; // for 100 x 40 and Delta 10
    };
    // Left and right moves run across the width of 100, up and down across the height of 40.
    auto side = [](AM m) { return m == AM::amLeft || m == AM::amRight ? 100 : 40; };
    const std::vector<TCase> cases = {
        {AO::aoCrush, [&](AM m) { return side(m) / 2; }},
        {AO::aoCrushReveal, [&](AM m) { return side(m) / 2; }},
        {AO::aoIris, [](AM) { return 20; }},
        {AO::aoSlider, side},
        {AO::aoStrip, side},
        {AO::aoMonoSlider, [&](AM m) { return 2 * side(m); }},
        {AO::aoMonoReveal, side},
        {AO::aoPixelate, side},
        {AO::aoRoll, [&](AM m) { return side(m) + 30; }},
        {AO::aoStretch, side},
        {AO::aoGlide, side},
        {AO::aoPull, side},
    };
    TBitmap source = Source();
    for (const TCase &c : cases)
        for (AM m : {AM::amLeft, AM::amRight, AM::amUp, AM::amDown}) {
            const int L = c.Last(m);
            // Frames 0 and L compare the two ends. For example, crush left has L = 50, so reversed
            // frame 7 must equal forward frame 43.
            for (int f : {0, 1, 7, L / 2, L - 3, L}) {
                SCOPED_TRACE(testing::Message()
                             << "operation " << int(c.Op) << " modifier " << int(m) << " frame " << f);
                const TDrawn back = Draw(source, {c.Op, m, true, f});
                const TDrawn fwd = Draw(source, {c.Op, m, false, L - f});
                EXPECT_EQ(Mismatch(back.Frame, [&](int x, int y) { return fwd.Frame.GetPixel(x, y); }), "");
            }
        }
}

// Reversing a right marquee or scroll must give the left one at the same frame, including the Done
// flag.
TEST(TransitionReverse, MarqueeAndScrollRightReversedAreLeft)
{
    TBitmap source = Source();
    for (AO op : {AO::aoMarquee, AO::aoScroll})
        for (int f : {0, 30, 100, 150, 201}) {
            SCOPED_TRACE(f);
            const TDrawn a = Draw(source, {op, AM::amRight, true, f});
            const TDrawn b = Draw(source, {op, AM::amLeft, false, f});
            EXPECT_EQ(a.Done, b.Done);
            EXPECT_TRUE(SamePixels(a.Frame, b.Frame));
        }
}

// The walk as written out step by step, against the one that jumps whole sides and rounds.
TEST(TransitionSpiral, JumpingWalkMatchesTheStepwiseOne)
{
    for (int64_t D : {1, 2, 3, 10, 15}) {
        // The walk starts at the middle cell D / 2, with bounds one cell out on each side, moving
        // right.
        const int64_t c = D / 2;
        int64_t x = c, y = c, minX = c - 1, minY = c - 1, maxX = c + 1, maxY = c + 1, dx = 1, dy = 0;
        for (int64_t n = 0; n <= 900; ++n) {
            if (n > 0) {
                x += dx;
                y += dy;
            }
            // The region expected for the current direction, one rectangle form for each of the
            // four directions.
            TAFXSpiralRect a;
            if (dx == 1)
                a = {minX + 1, minY + 2, maxX - 1, maxY - 1};
            else if (dy == 1)
                a = {minX + 1, minY + 1, maxX - 2, maxY - 1};
            else if (dx == -1)
                a = {minX + 1, minY + 1, maxX - 1, maxY - 2};
            else
                a = {minX + 2, minY + 1, maxX - 1, maxY - 1};
            const TAFXSpiralRegion r = AFXSpiralRegion(D, n);
            ASSERT_EQ(r.A, a) << "D " << D << " n " << n;
            // Region B is used once n exceeds A's area. For D = 1 at n = 0, A is {0, 1, 0, 0},
            // whose area is 1 × 0 = 0, and 0 < 0 is false. At n = 1 it is true.
            ASSERT_EQ(r.UseB, (a.Right - a.Left + 1) * (a.Bottom - a.Top + 1) < n) << "D " << D << " n " << n;
            // The turns are applied after checking n. For example, when x reaches maxX, that side
            // grows by one and the walk turns downwards.
            if (n > 0) {
                // The turns of step n, taken after the region for n was read.
                if (x >= maxX) {
                    ++maxX;
                    dx = 0;
                    dy = 1;
                } else if (x <= minX) {
                    --minX;
                    dx = 0;
                    dy = -1;
                }
                if (y >= maxY) {
                    ++maxY;
                    dx = -1;
                    dy = 0;
                } else if (y <= minY) {
                    --minY;
                    dx = 1;
                    dy = 0;
                }
            }
        }
    }
}

// Sizes that overflow 32 bits or would take minutes: every frame still comes back at once.
TEST(TransitionLimits, HugeDeltaDrawsQuickly)
{
    TBitmap source = Source();
    SetRandSeed(7);
    for (AO op :
         {AO::aoSpiral, AO::aoSwarm, AO::aoRoll, AO::aoTwister, AO::aoWave, AO::aoStripedIris,
          AO::aoCheckerBlinds, AO::aoMosaic, AO::aoBands, AO::aoBlinds, AO::aoSlider, AO::aoMonoSlider})
        for (bool reverse : {false, true})
            for (int f : {0, 10, INT_MAX}) {
                SCOPED_TRACE(testing::Message() << "operation " << int(op) << " frame " << f);
                // These draws have no expected pixels. They only have to return, with INT_MAX as
                // both delta and frame.
                Draw(source, {op, AM::amLeft, reverse, f, INT_MAX});
                Draw(source, {op, AM::amDown, reverse, f, INT_MAX});
            }
    // Last frames past 32 bits (D x D, W + 3D, W + D, 2D) are far off, not negative.
    EXPECT_FALSE(Draw(source, {AO::aoSpiral, AM::amLeft, false, INT_MAX - 1, 50000}).Done);
    EXPECT_FALSE(Draw(source, {AO::aoRoll, AM::amLeft, false, 10, INT_MAX}).Done);
    EXPECT_FALSE(Draw(source, {AO::aoSwarm, AM::amLeft, true, 1000, INT_MAX}).Done);
    EXPECT_FALSE(Draw(source, {AO::aoCheckerBlinds, AM::amLeft, false, INT_MAX - 1, INT_MAX}).Done);
    // Huge twister angles: row 0 at F, each later row D degrees on, taken exactly.
    const TDrawn t = Draw(source, {AO::aoTwister, AM::amUp, false, 90, 360 * 5000000});
    EXPECT_EQ(Mismatch(t.Frame, [](int x, int y) { return Src((2 * x + 1) * 99 / 200, y); }), "");
}

TEST(TransitionPixels, TwentyFourBitCopiesRunBottomUp)
{
    TBitmap b(3, 2);
    b.SetPixel(0, 1, 0x030201); // bottom-left: blue 3, green 2, red 1
    b.SetPixel(2, 0, 0x0A0B0C);
    std::vector<uint8_t> bits;
    uint32_t size = 0;
    TBitmapInfoHeader info;
    GetBitmapBits24(b, bits, size, info);
    EXPECT_EQ(size, 24u); // rows of 9 bytes padded to 12
    ASSERT_EQ(bits.size(), 24u);
    EXPECT_EQ((std::vector<uint8_t>(bits.begin(), bits.begin() + 3)), (std::vector<uint8_t>{3, 2, 1}));
    // Worked offset: rows are 12 bytes and stored bottom-up, so the picture's top row is stored
    // second. Address (1, 2) is therefore 12 + 2 × 3 = 18 bytes in, at the blue byte 0x0A of the
    // pixel set at (2, 0).
    EXPECT_EQ(PixelAddress24(bits.data(), info, 1, 2) - bits.data(), 18);
    EXPECT_EQ(PixelAddress24(bits.data(), info, 1, 2)[0], 0x0A);

    PixelAddress24(bits.data(), info, 1, 0)[2] = 0xFF; // top-left red
    TBitmap out(3, 2);
    SetBitmapBits24(out, bits, info);
    // Setting the bits uses up the buffer and leaves it empty.
    EXPECT_TRUE(bits.empty());
    EXPECT_EQ(out.GetPixel(0, 0), 0x0000FF);
    EXPECT_EQ(out.GetPixel(0, 1), 0x030201);

    // A picture lower than the copy takes fewer rows: reported, and the buffer is gone anyway.
    GetBitmapBits24(b, bits, size, info);
    TBitmap low(3, 1);
    try {
        SetBitmapBits24(low, bits, info);
        ADD_FAILURE() << "no error";
    } catch (const EBitmapConvert &e) {
        EXPECT_STREQ(e.what(), "Unable to set bitmap.");
    }
    EXPECT_TRUE(bits.empty());
}

TEST(TransitionPixels, TransparentPiecesLeaveTheFrameColour)
{
    // White is the transparent colour: with Transparent set, white pixels of the picture do not
    // cover the frame, which keeps the colour RenderFrame filled it with.
    TBitmap source = Source();
    for (int x = 0; x < 100; ++x)
        source.SetPixel(x, 7, clWhite);
    TBitmap frame(100, 40);
    frame.Canvas().Brush().SetColor(Bg);
    frame.Canvas().FillRect(TRect{0, 0, 100, 40});
    frame.Canvas().Brush().SetStyle(TBrushStyle::bsClear);
    TAFXFrameParams p;
    p.Color = Bg;
    p.Transparent = true;
    p.TransparentColor = clWhite;
    p.CurrentFrame = 50;
    p.FrameRect = TRect{0, 0, 100, 40};
    // At frame 50 the reveal covers x ≥ 50. Row 7 is white, the transparent colour, so it keeps
    // the frame's background.
    MonoRevealFX(source, frame, p);
    EXPECT_EQ(Mismatch(frame, [&](int x, int y) { return x >= 50 && y != 7 ? Src(x, y) : Bg; }), "");
}

TEST(TransitionLimits, SwarmBandOutsideTheFrameKeepsItsDensity)
{
    // Delta 1000 on a 100-pixel frame: of the band from x = 10 only 90 columns show, and they
    // get the share of the 20001 pixels that falls on them.
    TBitmap source = Source();
    SetRandSeed(99);
    // At frame 10 the columns before x = 10 must be the source. Every other pixel is either the
    // source or the background.
    const TDrawn d = Draw(source, {AO::aoSwarm, AM::amRight, false, 10, 1000});
    int shown = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            const TColor c = d.Frame.GetPixel(x, y);
            ASSERT_TRUE(c == Src(x, y) || (x >= 10 && c == Bg));
            shown += x >= 10 && c != Bg;
        }
    // 1800 draws over 3600 places cover about 1 - e^-0.5 = 39 % of them.
    EXPECT_GT(shown, 3600 * 30 / 100);
    // The count must lie between 30 % and 48 % of the 3600 places, a margin on both sides of the
    // expected 39 %.
    EXPECT_LT(shown, 3600 * 48 / 100);
}
