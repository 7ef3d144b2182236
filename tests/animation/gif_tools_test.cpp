// Animations written by ImageMagick and gifsicle (frames at offsets, disposal 2 and 3,
// transparency, looping, comments) must play the same after we read and write them again.

#include "gif_test_util.h"

namespace {

// Runs the commands in order and returns false at the first non-zero exit. The order matters
// because the gifsicle step reads f1, f2 and f3, which the convert steps before it make.
bool MakeFixtures(const QString &dir)
{
    struct TStep
    {
        const char *Program;
        QStringList Arguments;
    };
    // magick.gif has five frames on a 40x30 screen, with background, previous and none disposals,
    // two frames on transparent canvases, and endless looping. gifsicle.gif places the single
    // images at offsets, with a transparent colour, a comment and an interlaced last frame.
    const TStep steps[] = {
        {"/usr/bin/convert",
         {"-loop",
          "0",
          "-delay",
          "10",
          "-dispose",
          "Background",
          "-size",
          "40x30",
          "xc:red",
          "-dispose",
          "Previous",
          "-page",
          "40x30+5+5",
          "-size",
          "10x10",
          "xc:blue",
          "-dispose",
          "None",
          "-page",
          "+20+10",
          "-size",
          "8x8",
          "xc:lime",
          "-dispose",
          "Background",
          "-page",
          "+0+0",
          "(",
          "-size",
          "40x30",
          "xc:none",
          "-fill",
          "yellow",
          "-draw",
          "circle 20,15 20,5",
          ")",
          "-dispose",
          "Previous",
          "-page",
          "+12+3",
          "(",
          "-size",
          "16x16",
          "xc:none",
          "-fill",
          "navy",
          "-draw",
          "rectangle 2,2 13,13",
          ")",
          dir + "magick.gif"}},
        {"/usr/bin/convert",
         {"-size", "40x30", "xc:white", "-fill", "blue", "-draw", "rectangle 5,5 20,20", dir + "f1.gif"}},
        {"/usr/bin/convert", {"-size", "20x17", "gradient:red-yellow", dir + "f2.gif"}},
        {"/usr/bin/convert",
         {"-size", "40x30", "xc:white", "-fill", "green", "-draw", "circle 20,15 25,15", dir + "f3.gif"}},
        {"/usr/bin/gifsicle",
         {"--loopcount=forever",
          "--delay",
          "7",
          "--disposal=background",
          dir + "f1.gif",
          "--disposal=previous",
          "--position",
          "10,8",
          dir + "f2.gif",
          "--disposal=none",
          "--position",
          "0,0",
          "--transparent",
          "#FFFFFF",
          "--comment",
          "made by gifsicle",
          dir + "f3.gif",
          "--disposal=background",
          "--position",
          "4,4",
          "--interlace",
          dir + "f2.gif",
          "-o",
          dir + "gifsicle.gif"}},
    };
    for (const TStep &step : steps) {
        int exit = -1;
        RunTool(step.Program, step.Arguments, &exit);
        if (exit != 0)
            return false;
    }
    return true;
}

// gifsicle -U expands every frame to the full screen, and convert reads that GIF from stdin as raw
// 8-bit RGBA. This gives a second view of playback that does not rest on ImageMagick's coalescing.
QByteArray Unoptimized(const QString &path)
{
    int exit = -1;
    const QByteArray gif = RunTool("/usr/bin/gifsicle", {"-U", path}, &exit);
    EXPECT_EQ(exit, 0);
    const QByteArray rgba = RunTool("/usr/bin/convert", {"gif:-", "-depth", "8", "rgba:-"}, &exit, gif);
    EXPECT_EQ(exit, 0);
    return rgba;
}

} // namespace

TEST(GIFImageTools, FilesOfOtherWritersPlayTheSameAfterOurRewrite)
{
    const QString dir = AnimationSamples();
    ASSERT_TRUE(MakeFixtures(dir));
    // Each fixture is loaded, checked, rewritten and compared on its own.
    for (const QString name : {"magick", "gifsicle"}) {
        const QString original = dir + name + ".gif";
        TGIFImage image;
        image.LoadFromFile(original);
        // The load must keep at least four frames, disposals 2 and 3, transparency and frame 0's
        // looping block, so the rewrite has all of these to preserve.
        ASSERT_GE(image.Count(), 4) << name.toStdString();
        bool disposal2 = false, disposal3 = false, transparent = false;
        for (int i = 0; i < image.Count(); ++i) {
            if (const TGIFGraphicControlExtension *g = image.Images(i).GraphicControlExtension()) {
                disposal2 = disposal2 || g->Disposal() == 2;
                disposal3 = disposal3 || g->Disposal() == 3;
                transparent = transparent || g->Transparent();
            }
        }
        EXPECT_TRUE(disposal2 && disposal3 && transparent) << name.toStdString();
        bool loops = false;
        for (const auto &e : image.Images(0).Extensions())
            loops = loops || dynamic_cast<TGIFAppExtNSLoop *>(e.get());
        EXPECT_TRUE(loops) << name.toStdString();

        const QString rewritten = dir + name + "_rewritten.gif";
        // The rewritten file must play frame for frame like the original, judged by both
        // ImageMagick's coalescing and gifsicle's unoptimizing.
        image.SaveToFile(rewritten);
        const QByteArray before = CoalescedFrames(original);
        ASSERT_FALSE(before.isEmpty());
        EXPECT_EQ(CoalescedFrames(rewritten), before) << name.toStdString();
        EXPECT_EQ(Unoptimized(rewritten), Unoptimized(original)) << name.toStdString();

        // Read again, our own file gives the same stream.
        TGIFImage again;
        again.LoadFromFile(rewritten);
        QFile file(rewritten);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(SaveGif(again), file.readAll());
    }
}
