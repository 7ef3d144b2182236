#include "gif_test_util.h"

#include "animation/gif_optimize.h"

#include <QFileInfo>

#include <functional>
#include <random>

namespace {

constexpr uint8_t Merge = TGIFImage::OptimizeMerge;
constexpr uint8_t Crop = TGIFImage::OptimizeCrop;
constexpr uint8_t Cleanup = TGIFImage::OptimizeCleanup;

// A frame with a local table of the given colours.
template <class F>
TGIFSubImage *AddLocalFrame(TGIFImage &image, const std::vector<int32_t> &colors, int left, int top, int w,
                            int h, F index)
{
    TGIFSubImage *frame = AddIndexedFrame(image, left, top, w, h, index);
    for (const int32_t c : colors)
        frame->ColorMap().Add(c);
    return frame;
}

// The frames as played, through ImageMagick, of the image as written now. Pixels that show
// nothing keep no colour.
QByteArray Played(TGIFImage &image, const QString &name)
{
    const QString path = AnimationSamples() + name;
    WriteFile(path, SaveGif(image));
    QByteArray rgba = CoalescedFrames(path);
    for (qsizetype p = 0; p + 3 < rgba.size(); p += 4)
        if (rgba[p + 3] == 0)
            rgba[p] = rgba[p + 1] = rgba[p + 2] = 0;
    return rgba;
}

// The frames as played in time: each coalesced frame once per hundredth of its delay, so that a
// frame that went with its delay given to the one before plays the same. (gifdiff would do, but
// it clears to the background colour once a global table exists, where ImageMagick and browsers
// clear to transparent.)
QByteArray InTime(const QString &name)
{
    const QString path = AnimationSamples() + name;
    const QByteArray frames = CoalescedFrames(path);
    int exit = -1;
    const QList<QByteArray> delays =
        RunTool("/usr/bin/convert", {path, "-coalesce", "-format", "%T\n", "info:"}, &exit).split('\n');
    EXPECT_EQ(exit, 0);
    const qsizetype count = delays.size() - 1;
    if (count <= 0 || frames.size() % count != 0)
        return {};
    const qsizetype frameBytes = frames.size() / count;
    QByteArray played;
    for (qsizetype i = 0; i < count; ++i) {
        QByteArray frame = frames.mid(i * frameBytes, frameBytes);
        for (qsizetype p = 0; p + 3 < frame.size(); p += 4)
            if (frame[p + 3] == 0)
                frame[p] = frame[p + 1] = frame[p + 2] = 0;
        for (int t = 0; t < delays[i].toInt(); ++t)
            played += frame;
    }
    return played;
}

QByteArray InTime(TGIFImage &image, const QString &name)
{
    WriteFile(AnimationSamples() + name, SaveGif(image));
    return InTime(name);
}

std::vector<int32_t> Colors(const TGIFColorMap &map)
{
    std::vector<int32_t> colors;
    for (int i = 0; i < map.Count(); ++i)
        colors.push_back(map.Colors(i));
    return colors;
}

} // namespace

TEST(GIFOptimizeColorMap, IdenticalLocalTablesBecomeOneSortedGlobalTable)
{
    TGIFImage image;
    std::vector<int32_t> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(0x101010 * i);
    // Colour 7 is the most used, then 3; the other eight once each in frame 0 only.
    auto index = [](int x, int y) { return y == 0 ? x : x < 6 ? 7 : 3; };
    AddLocalFrame(image, ten, 0, 0, 10, 2, index);
    AddLocalFrame(image, ten, 0, 0, 10, 2, [](int, int) { return 7; });
    image.OptimizeColorMap();

    EXPECT_TRUE(image.GlobalColorMap().Optimized());
    ASSERT_EQ(image.GlobalColorMap().Count(), 10);
    EXPECT_EQ(image.GlobalColorMap().Colors(0), 0x707070); // 6 + 1 + 20 pixels
    EXPECT_EQ(image.GlobalColorMap().Colors(1), 0x303030);
    for (int i = 0; i < image.Count(); ++i)
        EXPECT_EQ(image.Images(i).ColorMap().Count(), 0);
    // Same colours at the same places.
    EXPECT_EQ(image.GlobalColorMap().Colors(image.Images(0).Pixels(4, 0)), 0x404040);
    EXPECT_EQ(image.GlobalColorMap().Colors(image.Images(0).Pixels(8, 1)), 0x303030);
    EXPECT_EQ(image.GlobalColorMap().Colors(image.Images(1).Pixels(2, 1)), 0x707070);
    // The sort flag reaches the file.
    const QByteArray bytes = SaveGif(image);
    EXPECT_TRUE(uint8_t(bytes[10]) & 0x08);
}

TEST(GIFOptimizeColorMap, ThreeHundredColoursKeepTheMostUsedAndMapTheRestToTheNearestBySignedSum)
{
    // Frame 0 and 1 use 150 colours each, all distinct; frame 0's colour k is used 300 - k times,
    // frame 1's colour k (150 + k) fewer, so the global order is known.
    TGIFImage image;
    std::vector<int32_t> first, second;
    for (int k = 0; k < 150; ++k) {
        first.push_back(GIFColorValue({uint8_t(k), 0, 0}));
        second.push_back(GIFColorValue({uint8_t(k), 0, 200}));
    }
    std::vector<int> pixels0, pixels1;
    for (int k = 0; k < 150; ++k) {
        pixels0.insert(pixels0.end(), size_t(300 - k), k);
        pixels1.insert(pixels1.end(), size_t(150 - k), k);
    }
    const int w0 = int(pixels0.size()), w1 = int(pixels1.size());
    AddLocalFrame(image, std::vector<int32_t>(first.begin(), first.end()), 0, 0, w0, 1,
                  [&](int x, int) { return pixels0[size_t(x)]; });
    AddLocalFrame(image, std::vector<int32_t>(second.begin(), second.end()), 0, 0, w1, 1,
                  [&](int x, int) { return pixels1[size_t(x)]; });
    image.OptimizeColorMap();

    const TGIFColorMap &map = image.GlobalColorMap();
    ASSERT_EQ(map.Count(), 256);
    // Counts: frame 0 colour k has 300 - k (151..300), frame 1 colour k has 150 - k (1..150).
    // The 256 kept: all 150 of frame 0, and frame 1's 106 most used (k 0..105).
    EXPECT_NE(map.IndexOf(GIFColorValue({105, 0, 200})), -1);
    EXPECT_EQ(map.IndexOf(GIFColorValue({106, 0, 200})), -1);
    // Frame 1's colour (120, 0, 200), dropped, goes to the kept colour of least |dR + dG + dB|:
    // (120, 0, 0) is 200 away, (0..105, 0, 200) are 15 and more; (105, 0, 200) wins.
    TGIFSubImage &f1 = image.Images(1);
    const int x120 = int(std::find(pixels1.begin(), pixels1.end(), 120) - pixels1.begin());
    EXPECT_EQ(map.Colors(f1.Pixels(x120, 0)), GIFColorValue({105, 0, 200}));
}

TEST(GIFOptimizeColorMap, TransparencyGetsBlackLastAndLostTransparencyIsCleared)
{
    TGIFImage image;
    for (const int32_t c : {0x0000FF, 0x00FF00, 0xFF0000}) // red, green, blue
        image.GlobalColorMap().Add(c);
    image.GlobalColorMap().Add(0x00FF00); // a duplicate colour in the same map
    TGIFSubImage *f0 = AddIndexedFrame(image, 0, 0, 4, 4, [](int x, int) { return x == 3 ? 1 : 3; });
    Control(f0, 10, 1, 0); // index 0 never used: transparency goes
    TGIFSubImage *f1 = AddIndexedFrame(image, 0, 0, 4, 4, [](int x, int) { return x < 2 ? 2 : 0; });
    Control(f1, 10, 1, 2);
    TGIFSubImage *f2 =
        AddLocalFrame(image, {0x00FF00, 0xFFFFFF}, 0, 0, 4, 4, [](int x, int) { return x & 1; });
    Control(f2, 10, 1);
    image.Header().SetBackgroundColorIndex(2); // blue
    image.OptimizeColorMap();

    const TGIFColorMap &map = image.GlobalColorMap();
    // Green (counted in both maps and at two old indices) first, then red, white, black.
    EXPECT_EQ(Colors(map), (std::vector<int32_t>{0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000}));
    EXPECT_FALSE(f0->Transparent());
    ASSERT_TRUE(f1->Transparent());
    EXPECT_EQ(f1->GraphicControlExtension()->TransparentColorIndex(), 3);
    EXPECT_EQ(f1->Pixels(0, 0), 3);
    EXPECT_EQ(f1->Pixels(3, 0), 1);
    EXPECT_EQ(f0->Pixels(0, 0), 0);
    // The background named blue, which no frame uses: it now names a kept colour, never the
    // transparent entry.
    EXPECT_LT(image.Header().BackgroundColorIndex(), 3);
}

TEST(GIFOptimizeColorMap, BackgroundIndexFollowsItsColour)
{
    TGIFImage image;
    for (const int32_t c : {0x111111, 0x222222, 0x333333})
        image.GlobalColorMap().Add(c);
    AddIndexedFrame(image, 0, 0, 6, 1, [](int x, int) { return x < 4 ? 2 : x < 5 ? 1 : 0; });
    image.Header().SetBackgroundColorIndex(0);
    image.OptimizeColorMap();
    EXPECT_EQ(image.GlobalColorMap().Colors(image.Header().BackgroundColorIndex()), 0x111111);
}

TEST(GIFOptimizeColorMap, ImagesWithoutCountedPixelsAreLeftAlone)
{
    TGIFImage empty;
    EXPECT_NO_THROW(empty.OptimizeColorMap());
    TGIFImage tableless;
    AddIndexedFrame(tableless, 0, 0, 3, 3, [](int, int) { return 0; });
    EXPECT_NO_THROW(tableless.OptimizeColorMap());
    EXPECT_EQ(tableless.GlobalColorMap().Count(), 0);
}

TEST(GIFOptimizeColorMap, PixelsOutsideTheTableBecomeZeroWithOneWarningAFrame)
{
    TGIFImage image;
    TWarnings warnings;
    warnings.Attach(image);
    image.GlobalColorMap().Add(0x0000FF);
    image.GlobalColorMap().Add(0x00FF00);
    AddIndexedFrame(image, 0, 0, 5, 5, [](int x, int) { return x == 0 ? 1 : 9; });
    image.OptimizeColorMap();
    EXPECT_EQ(warnings.Messages, QStringList{"Color not in color table"});
    EXPECT_EQ(image.GlobalColorMap().Colors(image.Images(0).Pixels(3, 3)), 0x0000FF);
}

TEST(GIFOptimize, IdenticalFrameMergesAwayAndItsDelayGoesToThePreviousFrame)
{
    // The previous frame is opaque: its delay grows all the same, the time being shown with its
    // picture.
    TGIFImage image;
    for (const int32_t c : {0x000000, 0xFFFFFF, 0x0000FF})
        image.GlobalColorMap().Add(c);
    auto pattern = [](int x, int y) { return (x + y) % 3; };
    TGIFSubImage *f0 = AddIndexedFrame(image, 0, 0, 8, 8, pattern);
    f0->AddExtension<TGIFAppExtNSLoop>();
    Control(f0, 30, 1);
    Control(AddIndexedFrame(image, 0, 0, 8, 8, pattern), 40, 1);
    Control(AddIndexedFrame(image, 0, 0, 8, 8, [](int x, int) { return x % 3; }), 50, 1);
    const QByteArray before = Played(image, "merge_before.gif");
    image.Optimize(Merge | Crop | Cleanup, 0, 0, 0);
    ASSERT_EQ(image.Count(), 2);
    EXPECT_EQ(image.Images(0).GraphicControlExtension()->Delay(), 70);
    const QByteArray after = Played(image, "merge_after.gif");
    const qsizetype frame = before.size() / 3;
    EXPECT_EQ(after, before.left(frame) + before.mid(2 * frame));
}

TEST(GIFOptimize, DelaysAddedByCropStopAt65535)
{
    TGIFImage image;
    image.GlobalColorMap().Add(0);
    image.GlobalColorMap().Add(0xFFFFFF);
    Control(AddIndexedFrame(image, 0, 0, 4, 4, [](int, int) { return 1; }), 65000, 1);
    Control(AddIndexedFrame(image, 0, 0, 4, 4, [](int, int) { return 0; }), 1000, 1, 0);
    image.Optimize(Crop, 0, 0, 0);
    ASSERT_EQ(image.Count(), 1);
    EXPECT_EQ(image.Images(0).GraphicControlExtension()->Delay(), 65535);
}

TEST(GIFOptimize, CropCutsTransparentBordersAndMovesTheFrame)
{
    TGIFImage image;
    for (const int32_t c : {0x000000, 0xFFFFFF, 0x0000FF})
        image.GlobalColorMap().Add(c);
    Control(AddIndexedFrame(image, 0, 0, 20, 20, [](int, int) { return 1; }), 10, 1);
    // Visible pixels from (5, 3) to (9, 12) of a frame at (2, 1).
    TGIFSubImage *f = AddIndexedFrame(
        image, 2, 1, 15, 16, [](int x, int y) { return x >= 5 && x <= 9 && y >= 3 && y <= 12 ? 2 : 0; });
    Control(f, 10, 1, 0);
    f->SetPixels(9, 12, 1);
    image.Optimize(Crop, 0, 0, 0);
    EXPECT_EQ(f->BoundsRect(), Rect(7, 4, 12, 14));
    EXPECT_EQ(f->Pixels(0, 0), 2);
    EXPECT_EQ(f->Pixels(4, 9), 1);
}

TEST(GIFOptimize, CroppingFramesThatReachPastTheScreenLeavesTheScreenAsItWas)
{
    // An 8 x 6 screen; a frame at (4, 2) reaching far past it, visible at both ends; after a
    // clearing frame, a wholly transparent one lying beyond the screen, which stays as one pixel.
    TGIFImage image;
    for (const int32_t c : {0x000000, 0xFFFFFF, 0x0000FF})
        image.GlobalColorMap().Add(c);
    Control(AddIndexedFrame(image, 0, 0, 8, 6, [](int, int) { return 1; }), 10, 1);
    Control(AddIndexedFrame(image, 4, 2, 40, 30,
                            [](int x, int y) { return (x == 1 && y == 1) || (x == 35 && y == 25) ? 2 : 0; }),
            10, 1, 0);
    Control(AddIndexedFrame(image, 2, 2, 2, 2, [](int, int) { return 2; }), 10, 2);
    TGIFSubImage *far = AddIndexedFrame(image, 500, 400, 10, 10, [](int, int) { return 0; });
    Control(far, 10, 1, 0);
    image.Header().SetWidth(8);
    image.Header().SetHeight(6);
    const QByteArray before = Played(image, "past_the_screen_before.gif");
    image.Optimize(Crop, 0, 0, 0);
    EXPECT_EQ(image.Width(), 8);
    EXPECT_EQ(image.Height(), 6);
    ASSERT_EQ(image.Count(), 4);
    EXPECT_EQ(image.Images(1).BoundsRect(), Rect(5, 3, 40, 28));
    EXPECT_EQ(image.Images(3).BoundsRect(), Rect(500, 400, 501, 401));
    EXPECT_EQ(Played(image, "past_the_screen_after.gif"), before);
    TGIFImage reread;
    LoadGif(reread, SaveGif(image));
    EXPECT_EQ(reread.Width(), 8);
    EXPECT_EQ(reread.Images(1).Data(), image.Images(1).Data());
}

TEST(GIFOptimize, EmptyFirstFrameGoesAndTheLoopMovesToTheNewFirst)
{
    TGIFImage image;
    image.GlobalColorMap().Add(0);
    image.GlobalColorMap().Add(0xFFFFFF);
    TGIFSubImage *f0 = AddIndexedFrame(image, 0, 0, 4, 4, [](int, int) { return 0; });
    f0->AddExtension<TGIFAppExtNSLoop>()->SetLoops(3);
    Control(f0, 10, 1, 0);
    Control(AddIndexedFrame(image, 0, 0, 4, 4, [](int, int) { return 1; }), 10, 1);
    image.Optimize(Crop | Cleanup, 0, 0, 0);
    ASSERT_EQ(image.Count(), 1 + 0);
    // With one frame left, cleanup drops the looping block again; without cleanup it stays.
    TGIFImage kept;
    kept.GlobalColorMap().Add(0);
    kept.GlobalColorMap().Add(0xFFFFFF);
    TGIFSubImage *k0 = AddIndexedFrame(kept, 0, 0, 4, 4, [](int, int) { return 0; });
    k0->AddExtension<TGIFAppExtNSLoop>()->SetLoops(3);
    Control(k0, 10, 1, 0);
    Control(AddIndexedFrame(kept, 0, 0, 4, 4, [](int, int) { return 1; }), 10, 1);
    Control(AddIndexedFrame(kept, 0, 0, 4, 4, [](int x, int) { return x & 1; }), 10, 1);
    kept.Optimize(Crop, 0, 0, 0);
    ASSERT_EQ(kept.Count(), 2);
    auto *loop = dynamic_cast<TGIFAppExtNSLoop *>(kept.Images(0).Extensions().front().get());
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Loops(), 3);
    TGIFImage reread;
    LoadGif(reread, SaveGif(kept));
    EXPECT_EQ(reread.Count(), 2);
}

TEST(GIFOptimize, FramesWhoseRemovalWouldChangeThePictureStay)
{
    struct TCase
    {
        const char *Name;
        int PrevDisposal;
        int EmptyDisposal;
    };
    const TCase cases[] = {
        {"clearing empty frame", 1, 2},
        {"after a clearing frame", 2, 1},
        {"after a restoring frame", 3, 1},
    };
    for (const TCase &c : cases) {
        TGIFImage image;
        for (const int32_t col : {0x000000, 0xFFFFFF, 0x00FF00})
            image.GlobalColorMap().Add(col);
        Control(AddIndexedFrame(image, 0, 0, 6, 6, [](int, int) { return 2; }), 10, 1);
        Control(AddIndexedFrame(image, 1, 1, 3, 3, [](int, int) { return 1; }), 20, c.PrevDisposal);
        Control(AddIndexedFrame(image, 0, 0, 6, 6, [](int, int) { return 0; }), 30, c.EmptyDisposal, 0);
        Control(AddIndexedFrame(image, 4, 4, 2, 2, [](int, int) { return 1; }), 40, 1);
        const QString name = QString(c.Name).replace(' ', '_');
        const QByteArray before = Played(image, name + "_before.gif");
        image.Optimize(Merge | Crop | Cleanup, 0, 0, 0);
        EXPECT_EQ(image.Count(), 4) << c.Name;
        EXPECT_EQ(image.Images(1).GraphicControlExtension()->Delay(), 20) << c.Name;
        EXPECT_EQ(Played(image, name + "_after.gif"), before) << c.Name;
    }
}

TEST(GIFOptimize, ASingleFullyTransparentFrameIsKept)
{
    TGIFImage image;
    image.GlobalColorMap().Add(0);
    image.GlobalColorMap().Add(0xFFFFFF);
    Control(AddIndexedFrame(image, 0, 0, 5, 5, [](int, int) { return 1; }), 10, 1, 1);
    image.Optimize(Crop | Cleanup, 0, 0, 0);
    ASSERT_EQ(image.Count(), 1);
    TGIFImage reread;
    EXPECT_NO_THROW(LoadGif(reread, SaveGif(image)));
}

TEST(GIFOptimize, ClearingDisposalIsDroppedOnlyWhenTheNextOpaqueFrameCoversIt)
{
    struct TCase
    {
        TRect Next;
        int NextDisposal;
        int Expected;
    };
    const TCase cases[] = {
        {Rect(0, 0, 10, 10), 1, 0}, // covers all of it
        {Rect(2, 2, 6, 6), 1, 2},   // lies inside it: the rest must still be cleared
        {Rect(0, 0, 10, 10), 3, 2}, // covers it, but restores to what was before it
    };
    for (const TCase &c : cases) {
        TGIFImage image;
        for (const int32_t col : {0x000000, 0xFFFFFF, 0x00FF00})
            image.GlobalColorMap().Add(col);
        Control(AddIndexedFrame(image, 0, 0, 10, 10, [](int, int) { return 0; }), 10, 1);
        Control(AddIndexedFrame(image, 1, 1, 8, 8, [](int, int) { return 1; }), 10, 2);
        Control(AddIndexedFrame(image, c.Next.Left, c.Next.Top, c.Next.Width(), c.Next.Height(),
                                [](int x, int) { return 2 - x % 2; }),
                10, c.NextDisposal);
        Control(AddIndexedFrame(image, 0, 0, 1, 1, [](int, int) { return 1; }), 10, 1);
        const QByteArray before = Played(image, "disposal_before.gif");
        image.Optimize(Cleanup, 0, 0, 0);
        EXPECT_EQ(image.Images(1).GraphicControlExtension()->Disposal(), c.Expected);
        EXPECT_EQ(Played(image, "disposal_after.gif"), before);
    }
}

TEST(GIFOptimize, MergePartnerIsTheNearestFrameThatStays)
{
    TGIFImage image;
    for (const int32_t c : {0x000000, 0xFFFFFF, 0x00FF00, 0x0000FF})
        image.GlobalColorMap().Add(c);
    Control(AddIndexedFrame(image, 0, 0, 4, 4, [](int, int) { return 1; }), 10, 1);
    Control(AddIndexedFrame(image, 0, 0, 4, 4, [](int, int) { return 2; }), 10, 3);
    TGIFSubImage *third = AddIndexedFrame(image, 0, 0, 4, 4, [](int x, int) { return x < 2 ? 1 : 3; });
    Control(third, 10, 1);
    image.Optimize(Merge, 0, 0, 0);
    ASSERT_TRUE(third->Transparent());
    const int t = third->GraphicControlExtension()->TransparentColorIndex();
    EXPECT_EQ(third->Pixels(0, 0), t);
    EXPECT_EQ(third->Pixels(3, 0), 3);
    // After a clearing partner nothing is merged.
    TGIFImage cleared;
    for (const int32_t c : {0x000000, 0xFFFFFF})
        cleared.GlobalColorMap().Add(c);
    Control(AddIndexedFrame(cleared, 0, 0, 4, 4, [](int, int) { return 1; }), 10, 2);
    TGIFSubImage *second = AddIndexedFrame(cleared, 0, 0, 4, 4, [](int, int) { return 1; });
    cleared.Optimize(Merge, 0, 0, 0);
    EXPECT_FALSE(second->Transparent());
}

TEST(GIFOptimize, ReusedTransparentIndexIsOneTheFrameDoesNotShow)
{
    // Frame 1 is transparent through index 1 (white); frame 2 shows white as a colour. Merging
    // frame 2 must not borrow index 1, or its white pixels would vanish.
    TGIFImage image;
    for (const int32_t c : {0x000000, 0xFFFFFF, 0x00FF00})
        image.GlobalColorMap().Add(c);
    Control(AddIndexedFrame(image, 0, 0, 4, 4, [](int, int) { return 2; }), 10, 1);
    Control(AddIndexedFrame(image, 0, 0, 4, 4, [](int x, int) { return x == 0 ? 0 : 1; }), 10, 1, 1);
    TGIFSubImage *f2 = AddIndexedFrame(image, 0, 0, 4, 4, [](int x, int) { return x == 0 ? 0 : 1; });
    Control(f2, 10, 1);
    const QByteArray before = Played(image, "reuse_before.gif");
    image.Optimize(Merge, 0, 0, 0);
    ASSERT_TRUE(f2->Transparent());
    EXPECT_NE(f2->GraphicControlExtension()->TransparentColorIndex(), 1);
    EXPECT_EQ(Played(image, "reuse_after.gif"), before);
}

TEST(GIFOptimize, CleanupDropsWhatSaysNothing)
{
    TGIFImage image;
    image.GlobalColorMap().Add(0);
    image.GlobalColorMap().Add(0xFFFFFF);
    TGIFSubImage *f = AddIndexedFrame(image, 0, 0, 3, 3, [](int, int) { return 1; });
    f->AddExtension<TGIFAppExtNSLoop>();
    f->AddExtension<TGIFCommentExtension>()->Comment = {"hello"};
    auto *app = f->AddExtension<TGIFUnknownAppExtension>();
    std::copy_n("SOMEAPP1.00", 11, app->Identifier.begin());
    Control(f, 25, 1);
    image.Optimize(Cleanup, 0, 0, 0);
    // A single frame: the loop and the control block go too.
    EXPECT_TRUE(f->Extensions().empty());
    EXPECT_THROW(image.Optimize(TGIFImage::OptimizeReduceColors, 9, 0, 0), GIFException);
    EXPECT_NO_THROW(image.Optimize(TGIFImage::OptimizeReduceColors | Cleanup, 9, 0, 0));
}

TEST(GIFOptimize, RandomAnimationsPlayTheSameAfterEveryStage)
{
    std::mt19937 random(19);
    for (int run = 0; run < 6; ++run) {
        TGIFImage image;
        const int colors = 3 + int(random() % 6);
        std::vector<int32_t> table;
        for (int c = 0; c < colors; ++c)
            table.push_back(int32_t(random() & 0xFFFFFF));
        TGIFSubImage *first = nullptr;
        for (int i = 0; i < 5; ++i) {
            const int left = int(random() % 6), top = int(random() % 6);
            const int w = 1 + int(random() % (16 - left)), h = 1 + int(random() % (16 - top));
            // Mostly one colour, so that frames repeat each other.
            const int base = int(random() % colors);
            TGIFSubImage *f = AddLocalFrame(
                image, table, i == 0 ? 0 : left, i == 0 ? 0 : top, i == 0 ? 16 : w, i == 0 ? 16 : h,
                [&](int, int) { return random() % 4 == 0 ? int(random() % colors) : base; });
            first = first ? first : f;
            Control(f, 5 + int(random() % 20), i == 0 ? 1 : int(random() % 4),
                    random() % 2 ? int(random() % colors) : -1);
        }
        first->AddExtension<TGIFAppExtNSLoop>();
        const QByteArray before = Played(image, QStringLiteral("random_%1_before.gif").arg(run));
        image.OptimizeColorMap();
        EXPECT_EQ(Played(image, QStringLiteral("random_%1_map.gif").arg(run)), before) << run;
        image.Optimize(Merge | Crop | Cleanup, 0, 0, 0);
        // Frames that went took their time along; the pictures that remain are the same as
        // those they stand for, frame by frame where the count did not change.
        const QByteArray after = Played(image, QStringLiteral("random_%1_after.gif").arg(run));
        if (after.size() == before.size()) {
            EXPECT_EQ(after, before) << run;
        }
        EXPECT_EQ(InTime(image, QStringLiteral("random_%1_after.gif").arg(run)),
                  InTime(QStringLiteral("random_%1_before.gif").arg(run)))
            << run;
    }
}

namespace {

uint64_t Fnv1a(const QByteArray &bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes)
        hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    return hash;
}

} // namespace

// The merge hands the image data it counted for a frame to the writer. A frame changed after
// optimizing (a pixel, its interlacing, a colour added to the table it is coded with) is coded
// afresh: the file shows the frame as it is, not as it was counted.
TEST(GIFOptimize, FramesChangedAfterOptimizingAreCodedAfresh)
{
    const std::function<void(TGIFImage &, TGIFSubImage &)> changes[] = {
        [](TGIFImage &, TGIFSubImage &) {},
        [](TGIFImage &, TGIFSubImage &f) { f.Data()[f.Data().size() / 2] ^= 1; },
        [](TGIFImage &, TGIFSubImage &f) { f.SetInterlaced(true); },
        [](TGIFImage &image, TGIFSubImage &) {
            while (image.GlobalColorMap().Count() <= 128)
                image.GlobalColorMap().Add(0x123456);
        },
    };
    for (size_t c = 0; c < std::size(changes); ++c) {
        TGIFImage image;
        const std::vector<int32_t> table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF};
        for (int i = 0; i < 4; ++i)
            AddLocalFrame(image, table, 0, 0, 40, 30, [&](int x, int y) {
                const bool block = x >= 4 + i * 6 && x < 16 + i * 6 && y >= 8 && y < 20;
                return block ? 4 + (x + y) % 2 : (x * 7 + y * 3) % 4;
            });
        image.OptimizeColorMap();
        image.Optimize(Merge | Crop | Cleanup, 0, 0, 0);
        ASSERT_EQ(image.Count(), 4);
        TGIFSubImage &f = image.Images(2);
        ASSERT_TRUE(f.Transparent()) << "the frame merged";
        changes[c](image, f);
        const QByteArray written = SaveGif(image);
        TGIFImage read;
        LoadGif(read, written);
        ASSERT_EQ(read.Count(), 4) << c;
        EXPECT_EQ(read.Images(2).Data(), f.Data()) << c;
        EXPECT_EQ(read.Images(2).Interlaced(), f.Interlaced()) << c;
        // The frames read back have no counted data: written again, they are coded afresh.
        EXPECT_EQ(SaveGif(read), written) << c;
    }
}

// Fingerprints of the optimizer's files: a faster optimizer must keep every byte (or, where it
// finds a smaller file, have that shown the same). Taken first from the code before any speed
// work on it; taken again when the merge learnt to choose per pixel between transparency and the
// pixel's own colour, after the three files had come out smaller (4139, 628 and 719 bytes from
// 4153, 645 and 744) and gifdiff had found them the same as before optimizing and as the old ones.
// Each animation has a moving block over a background that is photo-like (grain, a local table a
// frame), flat, or dithered, so that frames merge, crop, go, or keep their runs.
TEST(GIFOptimize, OptimizedFilesKeepTheirBytes)
{
    const auto photo = [](int x, int y, int) { return (x * 3 + y * 5 + (x * y * 7919 % 13)) % 60; };
    const auto flat = [](int, int, int) { return 7; };
    const auto dithered = [](int x, int y, int) { return (x + y) & 1 ? 3 : 40; };
    const std::function<int(int, int, int)> grounds[] = {photo, flat, dithered};
    const uint64_t expected[3] = {0xf5c1d060181efcb4ull, 0x24efafaf9940e774ull, 0x4b581394a1bc7c32ull};
    for (int g = 0; g < 3; ++g) {
        TGIFImage image;
        std::vector<int32_t> table;
        for (int c = 0; c < 64; ++c)
            table.push_back(int32_t(c * 0x040301 + (c % 5) * 0x10));
        for (int i = 0; i < 8; ++i) {
            // Frame 5 repeats frame 4, so that it goes; the block skips a frame now and then.
            const int p = i == 5 ? 4 : i;
            TGIFSubImage *f = AddLocalFrame(image, table, 0, 0, 64, 48, [&](int x, int y) {
                const bool block = p != 3 && x >= p * 5 && x < p * 5 + 12 && y >= 10 + p && y < 30 + p;
                const int colour = block ? 60 + (x + y) % 4 : grounds[g](x, y, i);
                return g == 0 ? (colour - i + 64) % 64 : colour;
            });
            if (i == 0)
                f->AddExtension<TGIFAppExtNSLoop>();
            Control(f, 10, i == 6 ? 2 : 1);
            if (g == 0) // a table of its own for each frame, in another order
                std::rotate(table.begin(), table.begin() + 1, table.end());
        }
        image.OptimizeColorMap();
        image.Optimize(Merge | Crop | Cleanup, 0, 0, 0);
        const QByteArray bytes = SaveGif(image);
        WriteFile(AnimationSamples() + QStringLiteral("fingerprint_%1.gif").arg(g), bytes);
        EXPECT_EQ(Fnv1a(bytes), expected[g]) << g;
    }
}

// Animations made by ImageMagick whose colours fit one table, flat shapes with a table per frame
// and a fractal "photo" sharing one: the optimized files play the same frames by gifdiff.
TEST(GIFOptimize, ImageMagickAnimationsStayLosslessByGifdiff)
{
    QStringList shapes{"-size",  "120x40", "gradient:#102060-#80C0F0", "-write", "mpr:ground", "+delete",
                       "-delay", "10"};
    QStringList disc{"-seed",  "7",          "-size",   "96x72",  "plasma:fractal",
                     "-write", "mpr:ground", "+delete", "-delay", "8"};
    for (int i = 0; i < 6; ++i) {
        // A fill of its own gives each frame a table of its own.
        shapes << "("
               << "mpr:ground"
               << "-fill" << QStringLiteral("#FFD0%1").arg(0x20 + 0x18 * i, 2, 16) << "-draw"
               << QStringLiteral("rectangle %1,10 %2,30").arg(5 + 12 * i).arg(25 + 12 * i) << ")";
        disc << "("
             << "mpr:ground"
             << "-fill"
             << "#E02020"
             << "-draw" << QStringLiteral("circle %1,36 %1,%2").arg(10 + 14 * i).arg(44 + i % 2) << ")";
    }
    const QStringList shared{"(",   "-clone",         "0--1",       "-append",     "-colors",
                             "256", "-unique-colors", "-write",     "mpr:palette", "+delete",
                             ")",   "-remap",         "mpr:palette"};
    const std::pair<const char *, QStringList> animations[] = {{"im_shapes_local", shapes},
                                                               {"im_disc_shared", disc + shared}};
    for (const auto &[name, frames] : animations) {
        const QString before = AnimationSamples() + name + ".gif";
        const QString after = AnimationSamples() + name + "_optimized.gif";
        int exit = -1;
        RunTool("/usr/bin/convert", frames + QStringList{"-loop", "0", before}, &exit);
        ASSERT_EQ(exit, 0) << name;
        TGIFImage image;
        image.LoadFromFile(before);
        ASSERT_GT(image.Count(), 1) << name;
        image.OptimizeColorMap();
        image.Optimize(Merge | Crop | Cleanup, 0, 0, 0);
        image.SaveToFile(after);
        EXPECT_LT(QFileInfo(after).size(), QFileInfo(before).size()) << name;
        RunTool("gifdiff", {"-q", "-w", before, after}, &exit);
        EXPECT_EQ(exit, 0) << name;
    }
}

// Frames on a full table of 256 colours have no room for a transparent colour; the merge then
// gives that role to an index all of whose pixels show what is already on the screen, and the
// frames play the same. Without such an index (every colour also drawn anew) nothing merges.
TEST(GIFOptimize, AFullTableLendsAnIndexWhosePixelsAllMerge)
{
    for (const bool spare : {true, false}) {
        TGIFImage image;
        for (int c = 0; c < 256; ++c)
            image.GlobalColorMap().Add(int32_t(c * 0x010101 ^ (c % 7) * 0x100000));
        // Every colour is used in both frames; the second only repaints a block in colour 5 (and,
        // without a spare, rows 24 to 31, where each colour is once, in the next colour).
        const auto ground = [](int x, int y) { return (x + 32 * y) % 256; };
        Control(AddIndexedFrame(image, 0, 0, 32, 32, ground), 10, 1)
            ->SubImage()
            ->AddExtension<TGIFAppExtNSLoop>();
        Control(AddIndexedFrame(image, 0, 0, 32, 32,
                                [&](int x, int y) {
                                    if (x >= 10 && x < 16 && y >= 12 && y < 18)
                                        return 5;
                                    return !spare && y >= 24 ? (ground(x, y) + 1) % 256 : ground(x, y);
                                }),
                10, 1);
        const QByteArray before = InTime(image, QStringLiteral("full_table_%1_before.gif").arg(spare));
        const qsizetype unoptimized = SaveGif(image).size();
        image.OptimizeColorMap();
        image.Optimize(Merge | Crop | Cleanup, 0, 0, 0);
        ASSERT_EQ(image.Count(), 2) << spare;
        EXPECT_EQ(InTime(image, QStringLiteral("full_table_%1_after.gif").arg(spare)), before) << spare;
        TGIFSubImage &second = image.Images(1);
        EXPECT_EQ(second.Transparent(), spare);
        if (spare) {
            EXPECT_EQ(second.Width(), 6);
            EXPECT_EQ(second.Height(), 6);
            EXPECT_LT(SaveGif(image).size(), unoptimized);
        }
    }
}
