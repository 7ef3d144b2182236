/*
 * Tests TWizardRenderer's sizing and drawing of a TWizardDesign, and the gradient helpers of
 * wizard_colors. The renderer is built over a design and reads it on each draw. So tests change
 * the design's fields, then call DrawButtonImage with a caption line and read Preview. The band
 * tests paint onto white 24-bit bitmaps, so a pixel still white was not painted.
 */
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/color.h"
#include "wizard/wizard_colors.h"
#include "wizard/wizard_design.h"
#include "wizard/wizard_renderer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Different sizes count as different before any pixel is compared.
bool SamePixels(const TBitmap &a, const TBitmap &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return false;
    return true;
}

// One sizing case: the design changes to make, the caption line to draw, and the preview size
// expected.
struct TSizeCase
{
    const char *Name;
    std::function<void(TWizardDesign &)> Setup;
    int Line;
    int Width, Height;
};

} // namespace

TEST(WizardRenderer, PictureSizes)
{
    // The transparency pass adds one pixel each way, 79 x 54 becoming 80 x 55. Dropping the base
    // shrinks an empty automatic picture from 22 to 7.
    const TSizeCase cases[] = {
        {"defaults", [](TWizardDesign &) {}, 0, 79, 54},
        {"transparency pass", [](TWizardDesign &d) { d.UseTransparency = true; }, 0, 80, 55},
        {"empty caption, automatic sizes",
         [](TWizardDesign &d) {
             d.Captions = {""};
             d.ButtonWidth.Set(0);
             d.ButtonHeight.Set(0);
         },
         0, 15 + 8 - 1, 15 + 8 - 1},
        {"empty caption, automatic sizes, no base",
         [](TWizardDesign &d) {
             d.Captions = {""};
             d.ButtonWidth.Set(0);
             d.ButtonHeight.Set(0);
             d.UseBase = false;
         },
         0, 8 - 1, 8 - 1},
        {"a missing line renders like an empty one",
         [](TWizardDesign &d) {
             d.ButtonWidth.Set(0);
             d.ButtonHeight.Set(0);
         },
         17, 15 + 8 - 1, 15 + 8 - 1},
        {"a cap under 10 pixels leaves the picture cleared",
         [](TWizardDesign &d) {
             d.ButtonWidth.Set(19); // 38 - 2 x 15 = 8
             d.ButtonHeight.Set(40);
         },
         0, 1, 1},
    };
    for (const TSizeCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TWizardDesign design;
        TWizardRenderer renderer(design);
        c.Setup(design);
        // Setup runs after the renderer is built, so the renderer must pick up later design
        // changes.
        renderer.DrawButtonImage(c.Line, false);
        EXPECT_EQ(renderer.Preview().Width(), c.Width);
        EXPECT_EQ(renderer.Preview().Height(), c.Height);
    }
}

TEST(WizardRenderer, AutomaticSizesCountCaptionPartsUpToTheFirstEmptyOne)
{
    TWizardDesign design;
    TWizardRenderer renderer(design);
    design.ButtonWidth.Set(0);
    design.ButtonHeight.Set(0);
    design.FontSizeText = QStringLiteral("10");
    // Parts after an empty part are not counted: "Ab||Much longer text" sizes as "Ab", while
    // "Ab|Ab" has two parts.
    design.Captions = {QStringLiteral("Ab"), QStringLiteral("Ab||Much longer text"), QStringLiteral("Ab|Ab")};
    renderer.DrawButtonImage(0, false);
    const int w1 = renderer.Preview().Width(), h1 = renderer.Preview().Height();
    EXPECT_EQ(design.ButtonTopShape.HorzDogEar(), 0); // automatic height: the cap has no dog ears
    renderer.DrawButtonImage(1, false);
    EXPECT_EQ(renderer.Preview().Width(), w1);
    EXPECT_EQ(renderer.Preview().Height(), h1);
    renderer.DrawButtonImage(2, false);
    EXPECT_EQ(renderer.Preview().Width(), w1);
    // A second part adds height but no width.
    EXPECT_GT(renderer.Preview().Height(), h1);
    // The label was laid out, but its text never reaches the picture.
    EXPECT_EQ(renderer.ButtonCaptionLabel().Caption(), QStringLiteral("Ab\r\nAb"));
}

TEST(WizardRenderer, CaptionsChangeNoPixelAtAFixedSize)
{
    TWizardDesign design;
    TWizardRenderer renderer(design);
    renderer.DrawButtonImage(0, false);
    const TBitmap first = renderer.Preview();
    renderer.DrawButtonImage(1, false);
    // At the fixed default size, a different caption line gives identical pixels.
    EXPECT_TRUE(SamePixels(first, renderer.Preview()));
}

TEST(WizardRenderer, SameSettingsRenderAlikeFromTheFirstRendering)
{
    auto setup = [](TWizardDesign &d) {
        d.SetCapShapeIndex(1);
        d.CapCorners.Set(30);
        d.ShadowDepth.Set(3);
    };
    TWizardDesign a, b;
    TWizardRenderer ra(a), rb(b);
    setup(a);
    setup(b);
    ra.DrawButtonImage(0, false);
    const TBitmap first = ra.Preview();
    ra.DrawButtonImage(0, false);
    EXPECT_TRUE(SamePixels(first, ra.Preview()));
    // A renderer that drew something else before gives the same picture.
    b.ButtonHeight.Set(200);
    rb.DrawButtonImage(0, false);
    b.ButtonHeight.Set(55);
    rb.DrawButtonImage(0, false);
    EXPECT_TRUE(SamePixels(first, rb.Preview()));
}

TEST(WizardRenderer, ShadowDeeperThanHalfTheBaseIsRefused)
{
    TWizardDesign design;
    TWizardRenderer renderer(design);
    design.ShadowDepth.Set(3);
    renderer.DrawButtonImage(0, false);
    // A shadow depth of 3 becomes 6 on the base.
    EXPECT_EQ(design.BaseShape.ShadowDepth(), 6);
    design.ShadowDepth.Set(15); // 30 > 55 / 2
    renderer.DrawButtonImage(0, false);
    // The refused depth leaves the base's earlier shadow in place.
    EXPECT_EQ(design.BaseShape.ShadowDepth(), 6);
}

TEST(WizardRenderer, WithoutTheBaseTheCapCarriesShadowAndBevel)
{
    TWizardDesign design;
    TWizardRenderer renderer(design);
    design.UseBase = false;
    design.UseInset = false;
    design.ShadowDepth.Set(3);
    design.BackgroundColor = clWhite;
    // Without base and inset, the cap itself must take the shadow and bevel.
    renderer.DrawButtonImage(0, false);
    EXPECT_EQ(design.ButtonTopShape.ShadowDepth(), 6);
    EXPECT_EQ(design.ButtonTopShape.BevelDepth(), 5);
    EXPECT_EQ(design.ButtonTopShape.Width(), design.BaseShape.Width());
    // The cap starts at the corner: a pixel near it is no longer the background.
    EXPECT_NE(renderer.Preview().GetPixel(3, 3) & 0xFFFFFF, clWhite);
}

TEST(WizardRenderer, FontSizeThatIsNoNumberKeepsThePicture)
{
    TWizardDesign design;
    TWizardRenderer renderer(design);
    renderer.DrawButtonImage(0, false);
    const TBitmap before = renderer.Preview();
    design.FontSizeText = QStringLiteral("1x");
    design.BackgroundColor = clRed;
    try {
        renderer.DrawButtonImage(0, false);
        FAIL() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "'1x' is not a valid integer value");
    }
    // The preview is unchanged, even though the background colour was changed.
    EXPECT_TRUE(SamePixels(before, renderer.Preview()));
}

TEST(WizardRenderer, RefreshChoosesItsLine)
{
    TWizardDesign design;
    TWizardRenderer renderer(design);
    design.Captions = {QStringLiteral("ab"), QStringLiteral(""), QStringLiteral("a much longer one"),
                       QStringLiteral("a much longer one")};
    EXPECT_EQ(renderer.ChooseLine(false, 3), 0);
    EXPECT_EQ(renderer.ChooseLine(true, 2), 2);
    EXPECT_EQ(renderer.ChooseLine(true, 1), 0); // the caret's line is empty
    design.UseLongestCaption = true;
    // Of two equally long captions, the first one, at index 2, wins.
    EXPECT_EQ(renderer.ChooseLine(false, 0), 2);
    design.Busy = true;
    // While the design is busy, a render request does nothing and reports false.
    EXPECT_FALSE(renderer.RenderBtnClick());
}

// --- colours and bands -------------------------------------------------------------------------

namespace {

TBitmap WhiteBitmap(int w, int h)
{
    // A 24-bit bitmap, so GetPixel gives plain RGB values to compare with.
    TBitmap b(w, h, TPixelFormat::pf24bit);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(TRect{0, 0, w, h});
    return b;
}

} // namespace

TEST(WizardBands, WidthAndColoursInHundredths)
{
    struct TCase
    {
        TColor To;
        int X;
        int Red;
    } cases[] = {
        {RGB(10, 0, 0), 0, 0},  {RGB(10, 0, 0), 9, 0},     {RGB(10, 0, 0), 10, 1},
        {RGB(10, 0, 0), 99, 9}, {RGB(255, 0, 0), 99, 252}, {RGB(255, 0, 0), 1, 2},
    };
    // Red at column x is To's red times x / 100, truncated: 255 x 99 / 100 = 252.45 gives 252, and
    // 10 x 9 / 100 = 0.9 gives 0.
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "to red " << GetRValue(c.To) << " at " << c.X);
        TBitmap b = WhiteBitmap(100, 3);
        PaintGradientBands(b.Canvas(), 0, 0, 100, 3, clBlack, c.To, true);
        EXPECT_EQ(b.GetPixel(c.X, 1), RGB(c.Red, 0, 0));
    }
}

TEST(WizardBands, APartOfNoLengthPaintsNothing)
{
    TBitmap b = WhiteBitmap(10, 10);
    // A width of zero, then a height of zero: neither may touch a pixel.
    PaintGradientBands(b.Canvas(), 0, 0, 0, 10, clBlack, clRed, true);
    PaintGradientBands(b.Canvas(), 0, 0, 10, 0, clBlack, clRed, false);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(b.GetPixel(x, y), clWhite);
    // A full-width highlight: the second part has no length.
    TBitmap t = WhiteBitmap(10, 4);
    DO_Gradient(t, true, 100, clBlack, clRed, clBlue);
    // Masking keeps red and blue; being equal to the red alone means no blue from the third colour
    // reached the edge.
    EXPECT_EQ(t.GetPixel(9, 0) & 0xFF00FF, GetRValue(t.GetPixel(9, 0)));
}

TEST(WizardBands, LighterColourAndTubeParts)
{
    // A step of -10 gives the same colour as 2, while 3 and 4 differ.
    EXPECT_EQ(ConvertToLighterColor(clNavy, -10), ConvertToLighterColor(clNavy, 2));
    EXPECT_NE(ConvertToLighterColor(clNavy, 4), ConvertToLighterColor(clNavy, 3));
    EXPECT_EQ(ConvertToLighterColor(clWhite, 2), clWhite);
    // A white from colour lightens to white: part one is not painted and stays white.
    TBitmap b = WhiteBitmap(4, 100);
    // The highlight takes the first 50 rows of 100.
    DO_Gradient(b, false, 50, clWhite, ConvertToLighterColor(clWhite, 0), clBlack);
    for (int y = 0; y < 50; ++y)
        ASSERT_EQ(b.GetPixel(1, y), clWhite) << y;
    // 255 - 255 x 49 / 50 in hundredths, truncated: -249 + 255.
    EXPECT_EQ(b.GetPixel(1, 99), RGB(6, 6, 6));
}

TEST(WizardBands, TubeLayerGetsItsPicture)
{
    TManyShape layer;
    layer.SetBounds(0, 0, 40, 20);
    layer.SetFillDirection(TFillDirection::gdVerticalCenter);
    layer.SetInVectorPercent(25);
    layer.SetBackColor(clBlack);
    layer.SetGradientToColor(clBlue);
    DrawTube(layer);
    EXPECT_EQ(layer.SurfaceType(), TSurfaceType::stBrushImage);
    // The picture takes the layer's 40-pixel width.
    ASSERT_EQ(layer.Image().Width(), 40);
    EXPECT_EQ(layer.Image().GetPixel(0, 0), clBlack);
    const TColor highlight = ConvertToLighterColor(clBlack, 0);
    EXPECT_EQ(layer.Image().GetPixel(10, 19), highlight); // the second part starts at 25 %
    EXPECT_GT(GetBValue(layer.Image().GetPixel(39, 0)), 240);
}
