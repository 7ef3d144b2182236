/*
 * Tests for the animation control, run over the position-coded source from afx_test_util. The
 * fixture points the control at that picture with the magenta colour, logs each before, after and
 * done event as text, keeps each drawn frame and collects the control's messages. Tests either
 * step by hand with Tick or pump the Qt event loop until a condition holds or a deadline passes,
 * which covers timer and thread runs. The message hook is global and captures the fixture, so
 * TearDown clears it to keep a later message from reaching a fixture that no longer exists.
 */
#include "afx_test_util.h"

#include "animation/afx_image_file.h"
#include "animation/animation_fx.h"
#include "platform/random.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace afx_test;
using AO = TAnimationOperation;
using AM = TAnimationModifier;

namespace {

// A control over the test source, recording the frames and events of its runs.
class AnimationFXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source = Source();
        fx.SetBitmap(source);
        fx.SetColor(Bg);
        // The frame number is read inside the handler, so the log shows which step each event
        // belongs to.
        fx.OnBeforeFrame = [this](TAnimationFX &c) {
            events.push_back("before " + std::to_string(c.CurrentFrame()));
        };
        // "after stopped" marks the step after which the control is already inactive, which lets
        // tests see that a run ends before OnDone fires.
        fx.OnAfterFrame = [this](TAnimationFX &c) {
            events.push_back(std::string(c.Active() ? "after " : "after stopped ") +
                             std::to_string(c.CurrentFrame()));
            // Each delivered frame is kept so tests can check the pixels of any step afterwards.
            frames.push_back(c.FrameBitmap());
        };
        fx.OnDone = [this](TAnimationFX &) { events.push_back("done"); };
        SetAFXMessageHook([this](const QString &text) { messages.push_back(text); });
    }
    void TearDown() override { SetAFXMessageHook(nullptr); }

    // Steps by hand until the run ends (or a bound is hit).
    void RunToEnd(int bound = 1000)
    {
        // The bound ends the loop even if a run never stops, so a broken run fails its checks
        // instead of hanging the test.
        for (int i = 0; i < bound && fx.Active(); ++i)
            fx.Tick();
    }

    // Runs the event loop until the condition holds; fails after a generous wait instead of hanging.
    template <typename Condition> bool PumpUntil(Condition done, int ms = 20000)
    {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The condition is tested once more after the loop, so a condition that turns true just as
        // the deadline passes still counts as met.
        return done();
    }

    TBitmap source;
    TAnimationFX fx;
    std::vector<std::string> events;
    std::vector<TBitmap> frames;
    std::vector<QString> messages;
};

} // namespace

TEST_F(AnimationFXTest, StartsWithTheCreationValues)
{
    TAnimationFX c;
    EXPECT_EQ(c.Width(), 65);
    EXPECT_EQ(c.Height(), 65);
    EXPECT_EQ(c.Interval(), 100u);
    EXPECT_EQ(c.Delta(), 10);
    EXPECT_EQ(c.Steps(), 1);
    EXPECT_EQ(c.Color(), clBtnFace);
    EXPECT_EQ(c.TransparentColor(), clWhite);
    EXPECT_TRUE(c.AutoSize());
    EXPECT_TRUE(c.MaintainAspectRatio());
    EXPECT_TRUE(c.NeedsInit());
    EXPECT_EQ(c.State(), nullptr);
    EXPECT_EQ(c.ThreadHandle(), 0u);
    ASSERT_EQ(c.About().size(), 4);
    EXPECT_EQ(c.About()[0], "Component: TAnimationFX");
    EXPECT_EQ(c.About()[1], "Version: 5.2");
    EXPECT_EQ(c.Effect(), 1);
}

TEST_F(AnimationFXTest, ARunDeliversEveryStepThenStopsBeforeDone)
{
    fx.SetOperation(AO::aoCheckerboard);
    fx.SetActive(true);
    // Activation draws nothing yet: the first Tick moves from -1 to frame 0.
    EXPECT_EQ(fx.CurrentFrame(), -1);
    RunToEnd();
    EXPECT_EQ(events,
              (std::vector<std::string>{"before 0", "after 0", "before 1", "after 1", "before 2", "after 2",
                                        "before 3", "after 3", "before 4", "after stopped 4", "done"}));
    EXPECT_TRUE(fx.NeedsInit());
    // AutoSize is on by default, so the control takes the 100-pixel width of its source.
    EXPECT_EQ(fx.Width(), 100); // sized to its picture
}

TEST_F(AnimationFXTest, StepsOfFiveStartAtFrameFour)
{
    fx.SetOperation(AO::aoCheckerboard);
    fx.SetSteps(5);
    fx.SetActive(true);
    RunToEnd();
    // With five steps, the first Tick jumps from -1 straight to 4, the last checkerboard frame, so
    // the run is a single fully shown frame.
    EXPECT_EQ(events, (std::vector<std::string>{"before 4", "after stopped 4", "done"}));
    EXPECT_TRUE(SamePixels(frames.at(0), source));

    // Steps below 1 count as 1, so a run still moves on.
    events.clear();
    // Two Ticks from -1 with steps counted as 1 go through frame 0 to frame 1.
    fx.SetSteps(0);
    fx.SetReverse(true);
    fx.SetActive(true);
    fx.Tick();
    fx.Tick();
    EXPECT_EQ(fx.CurrentFrame(), 1);
}

TEST_F(AnimationFXTest, StopThenStartBeginsAFreshRunWithNewBars)
{
    // A fixed seed makes the random bar order the same on every run.
    SetRandSeed(11);
    fx.SetOperation(AO::aoRandomBars);
    auto *state = dynamic_cast<TAFXRandomBarsFXState *>(fx.State());
    ASSERT_NE(state, nullptr);
    fx.SetActive(true);
    // One bar per column of the 100-pixel source.
    EXPECT_EQ(state->Count, 100);
    for (int i = 0; i < 3; ++i)
        fx.Tick();
    EXPECT_EQ(state->Chosen.size(), 3u);
    fx.SetActive(false);
    // Restarting clears the chosen bars and refills the pool, so a new run draws new bars from the
    // start.
    fx.SetActive(true);
    EXPECT_EQ(fx.CurrentFrame(), -1);
    EXPECT_TRUE(state->Chosen.empty());
    EXPECT_EQ(state->Pool.size(), 100u);
    fx.Tick();
    EXPECT_EQ(state->Chosen.size(), 1u);
}

TEST_F(AnimationFXTest, RandomBarsOnFiftyColumns)
{
    SetRandSeed(5);
    fx.SetBitmap(Source(50, 20));
    fx.SetOperation(AO::aoRandomBars);
    fx.SetActive(true);
    auto columnsShown = [](const TBitmap &b) {
        int n = 0;
        for (int x = 0; x < b.Width(); ++x) {
            bool whole = true;
            for (int y = 0; y < b.Height(); ++y)
                whole = whole && b.GetPixel(x, y) == Src(x, y);
            n += whole;
        }
        return n;
    };
    RunToEnd();
    // Fifty columns give 52 frames: each of frames 0 to 49 reveals one more column, for example 26
    // columns at frame 25, and frames 50 and 51 stay complete.
    ASSERT_EQ(frames.size(), 52u); // frames 0 to 51
    EXPECT_EQ(columnsShown(frames[0]), 1);
    EXPECT_EQ(columnsShown(frames[25]), 26);
    EXPECT_EQ(columnsShown(frames[49]), 50);
    EXPECT_EQ(columnsShown(frames[50]), 50);
    EXPECT_EQ(columnsShown(frames[51]), 50);
    EXPECT_EQ(events.back(), "done");
    EXPECT_EQ(events[events.size() - 2], "after stopped 51"); // drawn as frame 50
}

// While a run is active, each of these setters except Interval leaves its value unchanged; only
// the new interval of 7 is taken.
TEST_F(AnimationFXTest, SettersWaitWhileARunIsActive)
{
    fx.SetOperation(AO::aoIris);
    fx.SetActive(true);
    fx.SetOperation(AO::aoFade);
    fx.SetModifier(AM::amDown);
    fx.SetReverse(true);
    fx.SetColor(clWhite);
    fx.SetBitmap(Source(10, 10));
    fx.SetUseThread(true);
    fx.SetEffect(50);
    fx.SetInterval(7);
    EXPECT_EQ(fx.Operation(), AO::aoIris);
    EXPECT_EQ(fx.Modifier(), AM::amLeft);
    EXPECT_FALSE(fx.Reverse());
    EXPECT_EQ(fx.Color(), Bg);
    EXPECT_EQ(fx.Bitmap().Width(), 100);
    EXPECT_FALSE(fx.UseThread());
    EXPECT_EQ(fx.Interval(), 7u);
}

TEST_F(AnimationFXTest, CurrentFrameDrawsAtOnceWhileIdle)
{
    fx.SetOperation(AO::aoCheckerboard); // last frame 4
    fx.SetCurrentFrame(7);
    // While idle, setting a frame draws it at once and fires before and after, but not done; frame
    // 7 lies past the last frame, 4, so it shows the whole source.
    EXPECT_EQ(events, (std::vector<std::string>{"before 7", "after stopped 7"}));
    EXPECT_FALSE(fx.Active());
    EXPECT_TRUE(SamePixels(fx.FrameBitmap(), source));

    events.clear();
    // None of these three calls is taken: not -1, and not a frame for either random-bar operation
    // while idle. No events fire and the frame stays 7.
    fx.SetCurrentFrame(-1);
    fx.SetOperation(AO::aoRandomBars);
    fx.SetCurrentFrame(3);
    fx.SetOperation(AO::aoTwinRandomBars);
    fx.SetCurrentFrame(3);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(fx.CurrentFrame(), 7);
}

TEST_F(AnimationFXTest, EffectNumbersSelectAndReadBack)
{
    fx.SetEffect(0);
    EXPECT_EQ(fx.Operation(), AO::aoMarquee);
    EXPECT_EQ(fx.Modifier(), AM::amLeft);
    EXPECT_FALSE(fx.Reverse());
    // An out-of-range number selects the last row, zoom-in left reversed, which reads back as 158.
    fx.SetEffect(500);
    EXPECT_EQ(fx.Operation(), AO::aoZoomIn);
    EXPECT_EQ(fx.Modifier(), AM::amLeft);
    EXPECT_TRUE(fx.Reverse());
    EXPECT_EQ(fx.Effect(), 158);
    fx.SetOperation(AO::aoMarquee);
    fx.SetModifier(AM::amRight);
    // Marquee right with no reverse reads back as effect 1.
    EXPECT_EQ(fx.Effect(), 1);
    fx.SetEffect(120); // first row with 120: aoScroll, amLeft reversed
    EXPECT_EQ(fx.Operation(), AO::aoScroll);
    EXPECT_EQ(fx.Modifier(), AM::amLeft);
    EXPECT_TRUE(fx.Reverse());
    // Every number names one row that reads back as itself.
    for (int n = 1; n <= 158; ++n) {
        fx.SetEffect(n);
        EXPECT_EQ(fx.Effect(), n);
    }
}

TEST_F(AnimationFXTest, ImageFileLoadsByExtension)
{
    QTemporaryDir dir;
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const QString bmp = dir.filePath("pic.BMP");
    ASSERT_TRUE(image.save(bmp, "BMP"));
    fx.SetImageFile(bmp);
    EXPECT_EQ(fx.ImageFile(), bmp);
    EXPECT_EQ(fx.Bitmap().Width(), 30);
    // qRgb(10, 20, 30) reads back as 0x1E140A, with red in the low byte as in Src.
    EXPECT_EQ(fx.Bitmap().GetPixel(3, 3), 0x1E140A);
    EXPECT_TRUE(messages.empty());

    // The loader is chosen by the last extension, whatever its case: jpeg, jpe and jpg go to the
    // JPEG reader, b.jpeg.bmp counts as a bitmap and jp matches nothing.
    EXPECT_EQ(FindPictureLoader("a/b.JPEG"), LoadJpegFromFile);
    EXPECT_EQ(FindPictureLoader("b.Jpe"), LoadJpegFromFile);
    EXPECT_EQ(FindPictureLoader("b.jpg"), LoadJpegFromFile);
    EXPECT_EQ(FindPictureLoader("b.jpeg.bmp"), LoadBitmapFromFile);
    EXPECT_EQ(FindPictureLoader("b.jp"), nullptr);

    // A JPEG made elsewhere goes through our own reader.
    const QString jpeg = dir.filePath("pic.JPEG");
    ASSERT_TRUE(image.save(jpeg, "JPEG", 95));
    fx.SetImageFile(jpeg);
    EXPECT_EQ(fx.ImageFile(), jpeg);
    EXPECT_EQ(fx.Bitmap().Width(), 30);
    EXPECT_EQ(fx.Bitmap().Height(), 20);
    EXPECT_TRUE(messages.empty());
    fx.SetImageFile(bmp);

    const QString gif = dir.filePath("pic.gif");
    ASSERT_TRUE(image.save(gif, "BMP")); // a good picture, but not a name the control takes
    // Both the rejected extension and the broken bitmap header produce the same message, and each
    // leaves the earlier file name and picture in place.
    fx.SetImageFile(gif);
    const QString broken = dir.filePath("broken.bmp");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM\x10\0\0\0", 6);
    }
    fx.SetImageFile(broken);
    EXPECT_EQ(messages, (std::vector<QString>{"Unable to read image file", "Unable to read image file"}));
    EXPECT_EQ(fx.ImageFile(), bmp);
    EXPECT_EQ(fx.Bitmap().Width(), 30);

    // An empty name clears both the picture and the file name.
    fx.SetImageFile(QString());
    EXPECT_TRUE(fx.Bitmap().Empty());
    EXPECT_TRUE(fx.ImageFile().isEmpty());
}

TEST_F(AnimationFXTest, IntervalZeroNeverSteps)
{
    // With an interval of 0 the timer never fires; 50 ms of event processing leave no frames.
    fx.SetInterval(0);
    fx.SetActive(true);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(frames.empty());
    // A positive interval starts the timer of the running control.
    fx.SetInterval(1);
    EXPECT_TRUE(PumpUntil([&] { return frames.size() >= 2; }));
}

TEST_F(AnimationFXTest, TimerRunEndsByItself)
{
    fx.SetOperation(AO::aoIris);
    // Iris gives 21 frames before the timer run stops itself.
    fx.SetInterval(1);
    fx.SetActive(true);
    EXPECT_TRUE(PumpUntil([&] { return !fx.Active(); }));
    EXPECT_EQ(events.back(), "done");
    EXPECT_EQ(frames.size(), 21u);
}

TEST_F(AnimationFXTest, AFailingStepStopsTheRunAndIsShown)
{
    fx.SetInterval(1);
    // An exception from a step handler stops the run, and its text reaches the message hook.
    fx.OnAfterFrame = [](TAnimationFX &) { throw std::runtime_error("Unable to get bitmap."); };
    fx.SetActive(true);
    EXPECT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_FALSE(fx.Active());
    EXPECT_EQ(messages, (std::vector<QString>{"Unable to get bitmap."}));
}

TEST_F(AnimationFXTest, ThreadedRunEndsAndSwitchesBack)
{
    fx.SetOperation(AO::aoIris);
    fx.SetInterval(1);
    fx.SetUseThread(true);
    // Turning the thread on creates a handle right away, before any run starts.
    EXPECT_NE(fx.ThreadHandle(), 0u);
    // Switching back from inside the last step ends the thread that is waiting for that step.
    fx.OnDone = [this](TAnimationFX &c) {
        events.push_back("done");
        c.SetUseThread(false);
    };
    fx.SetActive(true);
    EXPECT_TRUE(PumpUntil([&] { return !fx.Active(); }));
    EXPECT_EQ(frames.size(), 21u);
    EXPECT_EQ(events.back(), "done");
    EXPECT_FALSE(fx.UseThread());
    EXPECT_EQ(fx.ThreadHandle(), 0u);
    // Processing events once more after the run adds no frame, so nothing the thread had queued is
    // delivered late.
    QCoreApplication::processEvents();
    EXPECT_EQ(frames.size(), 21u);
    // The timer took over.
    fx.SetActive(true);
    EXPECT_TRUE(PumpUntil([&] { return !fx.Active(); }));
    EXPECT_EQ(frames.size(), 42u);
}

TEST(AnimationFXThread, DestroyedMidRun)
{
    int frames = 0;
    {
        auto fx = std::make_unique<TAnimationFX>();
        fx->SetBitmap(Source());
        fx->SetOperation(AO::aoMarquee);
        fx->SetInterval(1);
        fx->SetUseThread(true);
        fx->OnAfterFrame = [&](TAnimationFX &) { ++frames; };
        fx->SetActive(true);
        QDeadlineTimer deadline(20000);
        while (frames < 3 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_GE(frames, 3);
        EXPECT_TRUE(fx->Active());
    }
    // Whatever the thread had queued finds the control gone.
    const int seen = frames;
    // Events still queued after the control is destroyed must not reach its handler; the frame
    // count stays as it was.
    QCoreApplication::processEvents();
    EXPECT_EQ(frames, seen);
}

TEST_F(AnimationFXTest, PaintKeepsTheAspectOfTheFrame)
{
    TBitmap wide = Source(100, 50);
    fx.SetBitmap(wide);
    fx.SetAutoSize(false);
    fx.SetBounds(0, 0, 40, 40);
    fx.SetOperation(AO::aoScroll);
    fx.SetCurrentFrame(0);
    // Stretching scales the 100 x 50 frame by 0.4 to 40 x 20 and centres it vertically: rows 10 to
    // 29 show the picture, and rows 9 and 30 stay black.
    fx.SetStretch(true);
    fx.Paint();
    TBitmap &shown = static_cast<TGraphicControl &>(fx).Bitmap();
    // 100 x 50 into 40 x 40: 40 x 20, centred at top 10.
    EXPECT_EQ(shown.GetPixel(20, 9), 0);
    EXPECT_NE(shown.GetPixel(20, 10), 0);
    EXPECT_NE(shown.GetPixel(20, 29), 0);
    EXPECT_EQ(shown.GetPixel(20, 30), 0);
    fx.SetStretch(false);
    fx.SetCenter(true);
    fx.Paint();
    // Centring without stretch offsets the picture by (-30, -5), so the control's pixel (0, 0)
    // shows the source pixel (30, 5).
    EXPECT_EQ(shown.GetPixel(0, 0), Src(30, 5)); // (40 - 100) div 2 = -30, (40 - 50) div 2 = -5
}

TEST_F(AnimationFXTest, RandomBarsOfAnEmptyControlShowThePictureAtOnce)
{
    fx.SetAutoSize(false);
    fx.SetBounds(0, 0, 0, 0);
    // With a control of zero size, random bars shows the whole picture in frame 0 and ends after
    // two frames.
    fx.SetOperation(AO::aoRandomBars);
    fx.SetModifier(AM::amUp);
    fx.SetActive(true);
    RunToEnd();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(SamePixels(frames[0], source));
    EXPECT_EQ(events.back(), "done");
}

TEST_F(AnimationFXTest, DeltaBelowOneCountsAsOne)
{
    fx.SetDelta(0);
    // Each of these operations draws frame 0 with Delta 0 without failing.
    for (AO op : {AO::aoBands, AO::aoBlinds, AO::aoSlider, AO::aoMonoSlider, AO::aoSpiral, AO::aoStripedIris,
                  AO::aoCheckerBlinds, AO::aoSwarm, AO::aoRoll}) {
        fx.SetOperation(op);
        fx.SetCurrentFrame(0);
    }
    EXPECT_EQ(fx.Delta(), 0); // stored as given
    fx.SetOperation(AO::aoBlinds);
    fx.SetCurrentFrame(1); // with Delta 1, frame 1 is the whole picture
    EXPECT_TRUE(SamePixels(fx.FrameBitmap(), source));
}
