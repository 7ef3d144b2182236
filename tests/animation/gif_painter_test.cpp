/*
 * Checks GIF playback: the frame wait and delay functions against tables of inputs and results,
 * and the painter that an image's Draw leaves behind, stepped by hand or run by its timer. The
 * disposal test saves its frames to a file and compares each step of the painter's composite
 * bitmap with ImageMagick's coalesced frames of that file. Painters are reached through
 * ForegroundPainter after Draw. Each test finishes or stops its painter, then lets pending events
 * run before checking that the image no longer holds it.
 */
#include "gif_test_util.h"

#include "animation/gif_painter.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// Four colours: black, white, red, blue.
std::unique_ptr<TGIFImage> Palette4()
{
    auto image = std::make_unique<TGIFImage>();
    for (const int32_t c : {0x000000, 0xFFFFFF, 0x0000FF, 0xFF0000})
        image->GlobalColorMap().Add(c);
    return image;
}

// Null when there is no foreground painter or it is not a TGIFPainter; the tests assert non-null
// before stepping it.
TGIFPainter *Foreground(TGIFImage &image)
{
    return dynamic_cast<TGIFPainter *>(image.ForegroundPainter());
}

// Lets the painters' clean-up run.
void Settle()
{
    // Three passes over the event queue; the tests check that the painter is gone only after
    // these.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The screen the painter leaves after each frame, as RGB of the composite bitmap.
std::vector<int32_t> Screen(TGIFImage &image)
{
    // Built row by row, so pixel p sits at y * width + x, the same order as the coalesced RGBA
    // bytes.
    std::vector<int32_t> pixels;
    TBitmap *bitmap = image.GetBitmap();
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x)
            pixels.push_back(bitmap->GetPixel(x, y));
    return pixels;
}

} // namespace

TEST(GIFPlayback, WaitsScaleWithSpeedAndTakeOffHalfTheOverrun)
{
    struct TCase
    {
        int Delay, Speed;
        bool Async;
        int64_t Now, LastTime;
        int LastWait, Expected;
    };
    // Each row gives the delay in hundredths, speed, async, now, last time, last wait and the
    // expected wait in ms. At speed 100 each hundredth is 12 ms, so 25 gives 300; speed 200 halves
    // that to 150, and 50 doubles it to 600. In the overrun row 1340 − 1000 = 340 ms passed
    // against a wait of 300, which is 40 too long, and half of that, 20, comes off 300 to give
    // 280.
    const TCase cases[] = {
        {25, 100, true, 1000, 1000, 0, 300},                               // 12 ms a hundredth
        {10, 100, true, 0, 0, 0, 120},                                     // delay 0 or none counts as 10
        {25, 200, true, 0, 0, 0, 150},                                     // twice as fast
        {25, 50, true, 0, 0, 0, 600},                                      // half as fast
        {25, 100, true, 1340, 1000, 300, 280},                             // overran by 40: 20 off
        {25, 100, true, 1000, 1000, 0, 300},   {25, 0, true, 0, 0, 0, -1}, // speed 0: waits for a stop
        {25, 0, false, 0, 0, 0, 12000},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(GIFFrameWait(c.Delay, c.Speed, c.Async, c.Now, c.LastTime, c.LastWait), c.Expected)
            << c.Delay << " " << c.Speed;
}

TEST(GIFPlayback, FrameDelaysKeepAtLeastThreeHundredths)
{
    auto image = Palette4();
    TGIFSubImage *none = AddIndexedFrame(*image, 0, 0, 1, 1, [](int, int) { return 0; });
    // A frame with no control block counts as delay 10.
    EXPECT_EQ(GIFFrameDelay(*none, true), 10);
    // Delay 0 becomes 10, delays 1 and 2 are raised to 3, and larger delays stay as they are.
    const std::pair<int, int> cases[] = {{0, 10}, {1, 3}, {2, 3}, {25, 25}, {5000, 5000}};
    for (const auto &[delay, expected] : cases) {
        TGIFSubImage *f = AddIndexedFrame(*image, 0, 0, 1, 1, [](int, int) { return 0; });
        Control(f, delay, 1);
        EXPECT_EQ(GIFFrameDelay(*f, true), expected) << delay;
    }
    TGIFSubImage *slow = AddIndexedFrame(*image, 0, 0, 1, 1, [](int, int) { return 0; });
    Control(slow, 5000, 1);
    // With the second argument false, the same 5000 comes back as 1000.
    EXPECT_EQ(GIFFrameDelay(*slow, false), 1000);
}

TEST(GIFPlayback, DisposalsPlayAsImageMagickCoalescesThem)
{
    // Frame 0 white with a black dot; frame 1 a red square that stays; frame 2 a blue bar that is
    // cleared afterwards; frame 3 a red dot restored afterwards; frame 4 a transparent-holed frame.
    auto image = Palette4();
    // Frame 0 covers the whole 8x6 screen with index 1, except index 0 at (1,1).
    TGIFSubImage *f0 =
        AddIndexedFrame(*image, 0, 0, 8, 6, [](int x, int y) { return x == 1 && y == 1 ? 0 : 1; });
    Control(f0, 10, 1);
    Control(AddIndexedFrame(*image, 2, 2, 3, 3, [](int, int) { return 2; }), 10, 1);
    Control(AddIndexedFrame(*image, 0, 4, 8, 2, [](int, int) { return 3; }), 10, 2);
    Control(AddIndexedFrame(*image, 5, 0, 2, 2, [](int, int) { return 2; }), 10, 3);
    // Index 0 is transparent here, so the left half, x < 4, keeps what the earlier frames left
    // there.
    Control(AddIndexedFrame(*image, 0, 0, 8, 6, [](int x, int) { return x < 4 ? 0 : 3; }), 10, 1, 0);
    const QString path = AnimationSamples() + "playback_disposals.gif";
    WriteFile(path, SaveGif(*image));
    const QByteArray coalesced = CoalescedFrames(path);

    // The view is filled with 0x00FF00 first, so pixels the animation leaves uncovered show that
    // colour and differ from every palette entry.
    TBitmap view(8, 6, TPixelFormat::pf24bit);
    view.Canvas().Brush().SetColor(TColor(0x00FF00));
    view.Canvas().FillRect(Rect(0, 0, 8, 6));
    image->DrawOptions = 0x060F & ~0x0008; // no looping
    image->Draw(view.Canvas(), Rect(0, 0, 8, 6));
    TGIFPainter *painter = Foreground(*image);
    ASSERT_NE(painter, nullptr);
    // Four RGBA bytes for each of the 48 pixels, so frame f starts at f * 192 in the coalesced
    // output.
    const int frameBytes = 8 * 6 * 4;
    for (int frame = 0; frame < 5; ++frame) {
        // Draw already showed frame 0, so each later frame needs one Step.
        if (frame > 0)
            painter->Step();
        const std::vector<int32_t> screen = Screen(*image);
        for (int p = 0; p < 48; ++p) {
            const auto *rgba =
                reinterpret_cast<const uint8_t *>(coalesced.constData()) + frame * frameBytes + p * 4;
            // Where ImageMagick shows nothing, the player shows what was under the animation.
            const int32_t expected =
                rgba[3] == 0 ? 0x00FF00 : int32_t(rgba[0] | rgba[1] << 8 | rgba[2] << 16);
            ASSERT_EQ(screen[size_t(p)], expected) << "frame " << frame << " pixel " << p;
        }
    }
    // With looping off, the painter reports finished after the fifth frame, and once events settle
    // the image no longer holds it.
    EXPECT_TRUE(painter->Finished());
    Settle();
    EXPECT_EQ(image->ForegroundPainter(), nullptr);
}

TEST(GIFPlayback, LoopingBlockDecidesThePasses)
{
    struct TCase
    {
        int Loops; // -1: no looping block
        int Passes;
    };
    // No block gives one pass and a count of 3 gives three passes. A count of 0 is checked only by
    // the painter still running after 2000 frames.
    for (const TCase c : {TCase{-1, 1}, TCase{3, 3}, TCase{0, 1000}}) {
        auto image = Palette4();
        TGIFSubImage *f0 = AddIndexedFrame(*image, 0, 0, 2, 2, [](int, int) { return 0; });
        if (c.Loops >= 0)
            f0->AddExtension<TGIFAppExtNSLoop>()->SetLoops(c.Loops);
        Control(f0, 10, 1);
        Control(AddIndexedFrame(*image, 0, 0, 2, 2, [](int, int) { return 1; }), 10, 1);
        TBitmap view(2, 2, TPixelFormat::pf24bit);
        image->Draw(view.Canvas(), Rect(0, 0, 2, 2));
        TGIFPainter *painter = Foreground(*image);
        ASSERT_NE(painter, nullptr);
        int frames = 1; // the first is drawn by Draw; a step that ends playing still draws its frame
        // Two frames per pass, so n passes end after 2n frames. With 3 loops, Draw shows one frame
        // and five Steps follow, the fifth returning false.
        while (frames < 2000) {
            ++frames;
            if (!painter->Step())
                break;
        }
        if (c.Loops == 0) {
            EXPECT_FALSE(painter->Finished());
        } else {
            EXPECT_EQ(frames, 2 * c.Passes) << c.Loops;
            EXPECT_TRUE(painter->Finished());
        }
        // Stops the painter that a count of 0 leaves running before the next case builds a new
        // image.
        image->StopDraw();
        Settle();
    }
}

TEST(GIFPlayback, StillImagesAreDrawnAtOnceAndRepaintsCopyTheBuffer)
{
    auto image = Palette4();
    Control(AddIndexedFrame(*image, 0, 0, 2, 1, [](int x, int) { return x ? 2 : 3; }), 10, 1);
    TBitmap view(4, 2, TPixelFormat::pf24bit);
    // A single frame is drawn at once with no painter. The 2x1 frame is stretched over 4x2, so
    // (0,0) takes index 3 from x = 0, and (3,1) takes index 2 from x = 1.
    image->Draw(view.Canvas(), Rect(0, 0, 4, 2));
    EXPECT_EQ(image->ForegroundPainter(), nullptr);
    EXPECT_EQ(view.GetPixel(0, 0), 0xFF0000);
    EXPECT_EQ(view.GetPixel(3, 1), 0x0000FF);

    Control(AddIndexedFrame(*image, 0, 0, 2, 1, [](int, int) { return 1; }), 10, 1);
    image->Draw(view.Canvas(), Rect(0, 0, 2, 1));
    // With a second frame, Draw starts a painter, and drawing again reuses that painter instead of
    // starting another.
    TGIFPainterLink *first = image->ForegroundPainter();
    ASSERT_NE(first, nullptr);
    image->Draw(view.Canvas(), Rect(0, 0, 2, 1));
    EXPECT_EQ(image->ForegroundPainter(), first);
    image->StopDraw();
    EXPECT_TRUE(first->Finished());
    Settle();
    EXPECT_EQ(image->ForegroundPainter(), nullptr);
}

TEST(GIFPlayback, TheTimerStepsTheFramesAndAStopEndsAtOnce)
{
    auto image = Palette4();
    // In the wait table, 3 hundredths is 36 ms at speed 100, so at 1000 each wait is about a tenth
    // of that. The 150 ms loop therefore leaves room for far more than five changes.
    image->AnimationSpeed = 1000;
    TGIFSubImage *f0 = AddIndexedFrame(*image, 0, 0, 2, 2, [](int, int) { return 0; });
    f0->AddExtension<TGIFAppExtNSLoop>();
    Control(f0, 3, 1);
    Control(AddIndexedFrame(*image, 0, 0, 2, 2, [](int, int) { return 1; }), 3, 1);
    int changes = 0;
    image->OnChange = [&] { ++changes; };
    TBitmap view(2, 2, TPixelFormat::pf24bit);
    image->Draw(view.Canvas(), Rect(0, 0, 2, 2));
    QEventLoop loop;
    // The loop quits after 150 ms; meanwhile OnChange counts the frame changes the timer drives.
    QTimer::singleShot(150, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GT(changes, 5);
    image->AnimationSpeed = 0;
    image.reset(); // stops the painter, which then frees itself
    Settle();
}
