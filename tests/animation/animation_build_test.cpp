#include "gif_test_util.h"

#include "animation/animation_build.h"
#include "platform/color.h"

#include <map>

namespace {

// Pages of 40 x 20: page 0 (the base) is grey; every frame page draws the grey base with a coloured
// object square at (4 * page, 4) of 8 x 8, and names that square as its object rectangle.
class TFakeSource : public TAnimationPageSource
{
public:
    struct TRows
    {
        QString Group = QStringLiteral("Animation_Properties_1");
        QString Delay = QStringLiteral("20");
        QString Replace = QStringLiteral("Do Not Remove");
    };
    std::map<int, TRows> Rows;
    std::map<int, TRect> ObjectRect;
    std::map<int, TBitmap> Thumbnails;
    int Messages = 0;

    static TColor ObjectColor(int page) { return page % 2 ? TColor(0x0000C0) : TColor(0xC00000); }

    void ProcessMessages() override { ++Messages; }
    TAnimationPage ComposePage(int i) override
    {
        TAnimationPage page;
        page.Picture = TBitmap(40, 20, TPixelFormat::pf24bit);
        TCanvas &canvas = page.Picture.Canvas();
        canvas.Brush().SetColor(TColor(0x808080));
        canvas.FillRect(Rect(0, 0, 40, 20));
        if (i > 0) {
            const TRect r = ObjectRect.count(i) ? ObjectRect[i] : Bounds(4 * i, 4, 8, 8);
            canvas.Brush().SetColor(ObjectColor(i));
            canvas.FillRect(r);
            page.ObjectRects.push_back(r);
            const TRows rows = Rows.count(i) ? Rows[i] : TRows{};
            page.GroupName = rows.Group;
            page.DelayText = rows.Delay;
            page.ReplaceModeText = rows.Replace;
        }
        return page;
    }
    void AddThumbnail(int i, const TBitmap &bitmap) override { Thumbnails[i] = bitmap; }
};

TAnimationBuildOptions Options(int start, int pages, bool merge = false, bool crop = false)
{
    TAnimationBuildOptions o;
    o.StartingFrame = start;
    o.PageCount = pages;
    o.TransparentText = QStringLiteral("False");
    o.ColorOptionText = QStringLiteral("Lower Left Pixel");
    o.TransparencyColorText = QStringLiteral("clgray");
    o.BackgroundColorText = QStringLiteral("clWhite");
    o.Merge = merge;
    o.Crop = crop;
    return o;
}

const TGIFGraphicControlExtension &Gce(TGIFImage &gif, int i)
{
    return *gif.Images(i).GraphicControlExtension();
}

bool HasLoop(const TGIFSubImage &frame)
{
    for (const auto &e : frame.Extensions())
        if (dynamic_cast<const TGIFAppExtNSLoop *>(e.get()))
            return true;
    return false;
}

} // namespace

TEST(AnimationBuild, StartingFrameGoesInTwiceThenEveryLaterPage)
{
    TFakeSource source;
    source.Rows[2] = {"Animation_Properties_1", "35", "With Background Color"};
    source.Rows[3] = {"", "", ""}; // no animation group
    source.Rows[4] = {"Animation_Properties_2", "15", "Something else"};
    auto gif = BuildAnimation(Options(1, 5), source);
    ASSERT_EQ(gif->Count(), 5);
    EXPECT_EQ(source.Messages, 4);
    EXPECT_EQ(source.Thumbnails.size(), 4u);
    EXPECT_EQ(source.Thumbnails[1].PixelFormat(), TPixelFormat::pf8bit);

    struct TExpect
    {
        int Delay, Disposal;
        bool Transparent;
    };
    const TExpect expected[] = {{0, 1, false}, {20, 1, true}, {35, 2, true}, {50, 1, true}, {15, 0, true}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Gce(*gif, i).Delay(), expected[i].Delay) << i;
        EXPECT_EQ(Gce(*gif, i).Disposal(), expected[i].Disposal) << i;
        EXPECT_EQ(gif->Images(i).Transparent(), expected[i].Transparent) << i;
        EXPECT_EQ(HasLoop(gif->Images(i)), i == 0) << i;
    }
    // One global map, the magenta ground the transparent colour of the later frames.
    EXPECT_EQ(gif->Images(2).ColorMap().Count(), 0);
    EXPECT_EQ(gif->GlobalColorMap().Colors(Gce(*gif, 3).TransparentColorIndex()), 0x000000);
    // The starting page, the second time, is transparent by its lower-left pixel: the grey base.
    EXPECT_EQ(gif->Images(1).Pixels(0, 19), Gce(*gif, 1).TransparentColorIndex());
}

TEST(AnimationBuild, LastPageAsStartGivesTwoFramesAndNoPagesGiveNone)
{
    TFakeSource source;
    auto gif = BuildAnimation(Options(3, 4), source);
    ASSERT_EQ(gif->Count(), 2);
    EXPECT_EQ(Gce(*gif, 0).Delay(), 0);
    EXPECT_EQ(Gce(*gif, 1).Delay(), 20);
    TFakeSource none;
    auto empty = BuildAnimation(Options(5, 4), none);
    EXPECT_EQ(empty->Count(), 0);
    EXPECT_TRUE(none.Thumbnails.empty());
}

TEST(AnimationBuild, BasePageAsStartHasNoGroupAndWaitsHalfASecond)
{
    TFakeSource source;
    auto gif = BuildAnimation(Options(0, 2), source);
    ASSERT_EQ(gif->Count(), 3);
    EXPECT_EQ(Gce(*gif, 1).Delay(), 50);
    EXPECT_EQ(Gce(*gif, 1).Disposal(), 1);
}

TEST(AnimationBuild, DelaysAreClampedAndBadTextStopsTheBuild)
{
    TFakeSource source;
    source.Rows[2] = {"Animation_Properties_1", "70000", "Previous"};
    source.Rows[3] = {"Animation_Properties_1", "-4", "Previous"};
    auto gif = BuildAnimation(Options(1, 4), source);
    EXPECT_EQ(Gce(*gif, 2).Delay(), 65535);
    EXPECT_EQ(Gce(*gif, 3).Delay(), 0);
    EXPECT_EQ(Gce(*gif, 3).Disposal(), 3);

    TFakeSource bad;
    bad.Rows[3] = {"Animation_Properties_1", "fast", "Previous"};
    EXPECT_THROW(BuildAnimation(Options(1, 5), bad), std::exception);
    EXPECT_EQ(bad.Thumbnails.size(), 3u); // those made so far stay, the failing page's among them
}

TEST(AnimationBuild, BaseTransparencyByColourOption)
{
    struct TCase
    {
        const char *Option;
        const char *Specified;
        int32_t Expected; // colour of the transparent index; -1 opaque
    };
    const TCase cases[] = {
        {"Lower Left Pixel", "clgray", 0x808080},
        {"Specified Color", "$000000C0", 0x0000C0}, // the object's red, present in the palette
        {"Specified Color", "clLime", -1},          // absent: the frame stays opaque
        {"Background Color", "", -1},               // white is nowhere in the picture
    };
    for (const TCase &c : cases) {
        TFakeSource source;
        TAnimationBuildOptions o = Options(1, 2);
        o.TransparentText = QStringLiteral("True");
        o.ColorOptionText = c.Option;
        o.TransparencyColorText = c.Specified;
        auto gif = BuildAnimation(o, source);
        ASSERT_EQ(gif->Count(), 2);
        if (c.Expected < 0) {
            EXPECT_FALSE(gif->Images(0).Transparent()) << c.Option << c.Specified;
        } else {
            ASSERT_TRUE(gif->Images(0).Transparent()) << c.Option << c.Specified;
        }
    }
    // Checked before the colour maps are merged: through the frame's own palette.
    TFakeSource source;
    TGIFImage gif;
    TAnimationBuildOptions o = Options(1, 2);
    o.ColorOptionText = QStringLiteral("Specified Color");
    o.TransparencyColorText = QStringLiteral("$000000C0");
    const TBitmap bitmap = PaletteBitmapOf(source.ComposePage(1).Picture);
    AddGIFFrame(gif, bitmap, 0, -1, 0);
    const int index = FrameTransparentIndex(gif.Images(0), o);
    ASSERT_GE(index, 0);
    EXPECT_EQ(gif.Images(0).ColorMap().Colors(index), 0x0000C0);
}

TEST(AnimationBuild, LaterFramesSeeThroughTheGroundEvenWhereAnObjectCoversTheLowerLeft)
{
    TFakeSource source;
    source.ObjectRect[2] = Bounds(0, 10, 10, 10); // covers the lower-left pixel
    auto gif = BuildAnimation(Options(1, 3), source);
    ASSERT_EQ(gif->Count(), 3);
    const TGIFSubImage &f2 = gif->Images(2);
    ASSERT_TRUE(f2.Transparent());
    EXPECT_NE(const_cast<TGIFSubImage &>(f2).Pixels(0, 19), Gce(*gif, 2).TransparentColorIndex());
    EXPECT_EQ(const_cast<TGIFSubImage &>(f2).Pixels(39, 0), Gce(*gif, 2).TransparentColorIndex());
}

TEST(AnimationBuild, MergedAndCroppedAnimationPlaysLikeThePages)
{
    TFakeSource source;
    source.Rows[2] = {"Animation_Properties_1", "30", "Previous"};
    auto plain = BuildAnimation(Options(1, 4), source);
    auto optimized = BuildAnimation(Options(1, 4, true, true), source);
    // The second copy of the starting page merges into nothing; its time goes to frame 0.
    ASSERT_EQ(optimized->Count(), 3);
    EXPECT_EQ(Gce(*optimized, 0).Delay(), 20);
    EXPECT_LT(optimized->Images(1).Width(), 40);

    const QString plainPath = AnimationSamples() + "build_plain.gif";
    const QString optimizedPath = AnimationSamples() + "build_optimized.gif";
    WriteFile(plainPath, SaveGif(*plain));
    WriteFile(optimizedPath, SaveGif(*optimized));
    const QByteArray before = CoalescedFrames(plainPath);
    const QByteArray after = CoalescedFrames(optimizedPath);
    const int frameBytes = 40 * 20 * 4;
    ASSERT_EQ(before.size(), 4 * frameBytes);
    ASSERT_EQ(after.size(), 3 * frameBytes);
    // Frames 0 and 1 of the plain file show the same picture; frame 1 is gone from the other.
    EXPECT_EQ(before.mid(0, frameBytes), after.mid(0, frameBytes));
    EXPECT_EQ(before.mid(2 * frameBytes), after.mid(frameBytes));
    // Page 2's object sits on page 1's picture (the ground shows through).
    const auto *rgba = reinterpret_cast<const uint8_t *>(after.constData()) + frameBytes;
    auto pixel = [&](int x, int y) {
        const uint8_t *p = rgba + (y * 40 + x) * 4;
        return int32_t(p[0] | p[1] << 8 | p[2] << 16);
    };
    EXPECT_EQ(pixel(9, 5), int32_t(TFakeSource::ObjectColor(2)));
    EXPECT_EQ(pixel(5, 5), int32_t(TFakeSource::ObjectColor(1)));
    EXPECT_EQ(pixel(30, 15), 0x808080);
}

namespace {

// A frame of 64 x 8 from 8-bit pixels and a palette; the object rectangle is its left half, room
// for all 256 indices.
struct TGroundFrame
{
    TGIFImage Gif;
    TGIFSubImage *Frame = nullptr;
    TGroundFrame(const std::vector<TRGBQuad> &palette, const std::function<int(int x, int y)> &index)
    {
        TBitmap bitmap(64, 8, TPixelFormat::pf8bit);
        bitmap.Palette() = palette;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 64; ++x)
                bitmap.ScanLine(y)[x] = uint8_t(index(x, y));
        Frame = &Gif.Images(AddGIFFrame(Gif, bitmap, 0, -1, 0));
    }
    int Pixel(int x, int y) { return Frame->Pixels(x, y); }
};

const std::vector<TRect> LeftHalf = {Rect(0, 0, 32, 8)};

TRGBQuad Quad(int r, int g, int b)
{
    return TRGBQuad{uint8_t(b), uint8_t(g), uint8_t(r), 0};
}

} // namespace

TEST(AnimationBuild, TheGroundGetsAnIndexOfItsOwnWhateverThePalette)
{
    const TRGBQuad magenta = Quad(255, 0, 255);
    struct TCase
    {
        const char *Name;
        std::vector<TRGBQuad> Palette;
        std::function<int(int x, int y)> Index; // the ground is x >= 32
    };
    std::vector<TRGBQuad> full(256);
    for (int i = 0; i < 256; ++i)
        full[size_t(i)] = Quad(i, 255 - i, i / 2);
    full[200] = magenta;
    const std::vector<TCase> cases = {
        // The quantizer gave the ground colour twice and the pixels the first of them.
        {"ground colour twice",
         {Quad(0, 0, 0), magenta, Quad(9, 9, 9), magenta},
         [](int x, int) { return x < 32 ? x % 3 == 0 ? 0 : 2 : 1; }},
        // An object shows exactly the ground colour; a free entry takes the ground.
        {"object of the ground colour",
         {magenta, Quad(1, 2, 3), Quad(4, 5, 6)},
         [](int x, int y) { return x < 32 ? (x + y) % 2 : 0; }},
        // Every entry paints the objects, the ground's among them.
        {"objects use all 256 entries", full, [](int x, int y) { return x < 32 ? y * 32 + x : 200; }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TGroundFrame f(c.Palette, c.Index);
        std::vector<int32_t> before;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 32; ++x)
                before.push_back(f.Frame->ColorMap().Colors(f.Pixel(x, y)));
        const int t = SeeThroughGround(*f.Frame, LeftHalf);
        ASSERT_GE(t, 0);
        int objectColours = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 64; ++x) {
                if (x >= 32) {
                    EXPECT_EQ(f.Pixel(x, y), t) << x << "," << y;
                    continue;
                }
                EXPECT_NE(f.Pixel(x, y), t) << x << "," << y;
                objectColours += f.Frame->ColorMap().Colors(f.Pixel(x, y)) == before[size_t(y * 32 + x)];
            }
        // The objects keep their colours, but where all 256 entries were theirs: there the pixels
        // that shared the ground's entry take the nearest.
        EXPECT_EQ(objectColours, c.Palette.size() == 256 ? 255 : 256);
    }

    // Objects over the whole frame leave no ground.
    TGroundFrame covered({magenta, Quad(1, 1, 1)}, [](int x, int) { return x % 2; });
    EXPECT_EQ(SeeThroughGround(*covered.Frame, {Rect(-5, -5, 70, 30)}), -1);
    EXPECT_EQ(covered.Pixel(0, 0), 0);
    EXPECT_EQ(covered.Pixel(1, 0), 1);
}
