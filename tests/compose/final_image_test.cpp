/*
 * Tests DrawfinalImage, which composes the base shape and the controls of a TComposition into one
 * 24-bit picture and its image-map lines, in the normal and the down mode. With FontSmoothing set,
 * the object painter is handed a factor of 2. The fixture builds a plain red 40 x 16 base from the
 * base rows and connects it and the two helper shapes to the composition. The tests check that the
 * base and every control get their own size and properties back after drawing, even when drawing
 * fails. They also check that DrawImageObject's translucency, transparency and clipping give the
 * same pixels at either factor.
 */
#include "compose/base_format.h"
#include "compose/final_image.h"
#include "compose/object_paint.h"
#include "platform/image.h"
#include "render/ez_label.h"

#include "model/base_page.h"
#include "model/design.h"
#include "render/many_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <stdexcept>
#include <string>

namespace {

// A plain red rectangle of 40 x 16 on a white canvas: no outline, shadow, bevel or glass.
class FinalImageTest : public ::testing::Test
{
protected:
    // The pick lists and start values fill every base row first, so each Set below finds its row
    // and only replaces one value. Outline, shadow, bevel and glass are switched off so that every
    // base pixel is plain red.
    FinalImageTest()
    {
        FillBasePickLists(Rows);
        SetBaseStartValues(Rows);
        Set("Btn_Shape", "Rectangle");
        Set("Btn_Width", "40");
        Set("Btn_Height", "16");
        Set("Btn_Fill_Style", "Solid");
        Set("Btn_Fill_StartingColor", "clRed");
        Set("Btn_Outline_Draw", "False");
        Set("Btn_Shadow_Direction", "None");
        Set("Btn_Bevel_LightingDirection", "None");
        Set("Btn_Glass_Depth", "0");
        Set("Btn_Image_Map_Name", "nav");
        Set("Btn_Image_Map_URL", "index.htm");
        // Prepares Shape2 and Tiles, which the composition uses as helper shapes alongside the
        // base.
        SetUpCompositionShapes(Shape2, Tiles);
        C.ButtonBase = &Base;
        C.ManyShape2 = &Shape2;
        C.TiledBackgroundShape = &Tiles;
        C.BaseRows = &Rows;
        // Controls starts with only the base; tests append the objects they need.
        C.Controls = {&Base};
    }
    void Set(const char *name, const QByteArray &text)
    {
        TPropGridTextRow *row = Rows.RowByName(name);
        ASSERT_NE(row, nullptr) << name;
        row->SetText(text);
    }
    // Row changes reach Base only when they are formatted, so tests call this after their Set
    // calls.
    void Format() { FormatButtonBase(Rows, Base, false); }

    TDesign Design;
    TPropGridModel &Rows = *Design.BaseGrid();
    TManyShape Base, Shape2, Tiles;
    TComposition C;
};

// Keeps the low 24 bits so that pixels compare equal to TColor constants whatever the top byte
// holds.
TColor Pixel(const TBitmap &b, int x, int y)
{
    return b.GetPixel(x, y) & 0xFFFFFF;
}

TEST_F(FinalImageTest, PlainBaseIsItsColourAtEitherFactor)
{
    Format();
    for (bool smoothing : {false, true}) {
        SCOPED_TRACE(smoothing);
        C.FontSmoothing = smoothing;
        TFinalImage out;
        ASSERT_TRUE(DrawfinalImage(C, cmNormal, out));
        EXPECT_EQ(out.Picture.Width(), 40);
        EXPECT_EQ(out.Picture.Height(), 16);
        EXPECT_EQ(out.Picture.PixelFormat(), TPixelFormat::pf24bit);
        for (auto [x, y] : {std::pair{20, 8}, {3, 3}, {36, 12}})
            EXPECT_EQ(Pixel(out.Picture, x, y), clRed) << x << "," << y;
        // The base has its own size back.
        EXPECT_EQ(Base.Width(), 40);
        EXPECT_EQ(Base.Height(), 16);
        EXPECT_FALSE(Base.ShadowBlur());
        // The four lines are the MAP opening tag, one AREA, the MAP closing tag and the IMG line.
        EXPECT_EQ(out.MapLines.size(), 4);
    }
}

TEST_F(FinalImageTest, MapOfTheBase)
{
    Format();
    TFinalImage out;
    ASSERT_TRUE(DrawfinalImage(C, cmNormal, out));
    // COORDS and the IMG size come from the base's 40 x 16, and the name and link come from the
    // two image-map rows set in the fixture.
    EXPECT_EQ(out.MapLines,
              (QStringList{
                  "<MAP NAME=\"nav\">",
                  "<AREA SHAPE=\"DEFAULT\" COORDS=\"0,0,40,16\" HREF=\"index.htm\">",
                  "</MAP>",
                  "<IMG SRC=\"\" ALT=\"\" WIDTH=\"40\" HEIGHT=\"16\" USEMAP=\"#nav\" BORDER=\"\">",
              }));
}

TEST_F(FinalImageTest, InvalidBaseSizeIsAFailureThatKeepsThePreviousImage)
{
    Format();
    TFinalImage out;
    ASSERT_TRUE(DrawfinalImage(C, cmNormal, out));
    // A zero width makes the call return false and leaves both the map lines and the previous
    // picture in `out` as they were.
    Base.SetWidth(0);
    out.MapLines = QStringList{"previous"};
    EXPECT_FALSE(DrawfinalImage(C, cmNormal, out));
    EXPECT_EQ(out.MapLines, QStringList{"previous"});
    EXPECT_EQ(out.Picture.Width(), 40);
}

TEST_F(FinalImageTest, FailingObjectLeavesTheBaseAsItWas)
{
    Set("Btn_Fill_Style", "Graphic");
    TBitmap fill(3, 2);
    fill.SetPixel(0, 0, clBlue);
    Format();
    // SetImage runs after Format so that the fill picture is this 3 x 2 bitmap and not what the
    // rows hold.
    Base.SetImage(&fill);
    TManyShape object;
    object.SetBounds(2, 2, 5, 5);
    C.Controls.push_back(&object);
    C.FontSmoothing = true;
    // PaintObject draws each control other than the base. Throwing from it fails the composition
    // partway through.
    C.PaintObject = [](TGraphicControl &, TBitmap &, int, uint8_t) {
        throw std::runtime_error("broken object");
    };
    TFinalImage out;
    EXPECT_THROW(DrawfinalImage(C, cmNormal, out), std::runtime_error);
    EXPECT_EQ(Base.Width(), 40);
    EXPECT_EQ(Base.Height(), 16);
    EXPECT_EQ(Base.Image().Width(), 3);
    EXPECT_EQ(Base.Image().Height(), 2);
    EXPECT_EQ(Pixel(Base.Image(), 0, 0), clBlue);
    // `out` was new, so an empty picture shows that nothing was written into it before the throw.
    EXPECT_TRUE(out.Picture.Empty());
}

// At twice the size only the part of the fill the base shows is scaled: a picture larger than the
// base composes as its top left corner does, tiled or not, inside a wide outline or none.
TEST_F(FinalImageTest, AFillLargerThanTheBaseComposesAsThePartItShows)
{
    Set("Btn_Fill_Style", "Graphic");
    C.FontSmoothing = true;
    TBitmap large(53, 29);
    for (int y = 0; y < large.Height(); ++y)
        for (int x = 0; x < large.Width(); ++x)
            large.SetPixel(x, y, RGB(x * 4, y * 8, (x * y) & 0xFF));
    // `part` is the top-left 40 x 16 of `large`, which is exactly what the base shows of it.
    TBitmap part(40, 16);
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x)
            part.SetPixel(x, y, large.GetPixel(x, y));
    for (const char *tiled : {"True", "False"})
        for (const char *outline : {"False", "True"}) {
            SCOPED_TRACE(std::string(tiled) + outline);
            Set("Btn_Fill_Image_Tiled", tiled);
            Set("Btn_Outline_Draw", outline);
            Set("Btn_Outline_Width", "3");
            Format();
            TFinalImage fromLarge, fromPart;
            Base.SetImage(&large);
            ASSERT_TRUE(DrawfinalImage(C, cmNormal, fromLarge));
            // The larger picture must survive the draw, not stay cropped to the part that was
            // used.
            EXPECT_EQ(Base.Image().Width(), 53); // the base has its own picture back
            Base.SetImage(&part);
            ASSERT_TRUE(DrawfinalImage(C, cmNormal, fromPart));
            ASSERT_EQ(fromLarge.Picture.Width(), fromPart.Picture.Width());
            // Compares the raw bytes of both results, RowBytes times Height of the first, after
            // their widths were found equal.
            EXPECT_TRUE(std::equal(fromLarge.Picture.Bits(),
                                   fromLarge.Picture.Bits() + fromLarge.Picture.RowBytes() * fromLarge.Picture.Height(),
                                   fromPart.Picture.Bits()));
        }
}

TEST_F(FinalImageTest, UnreadableBackgroundPictureGivesTheCanvasColour)
{
    Set("Btn_Shape", "Ellipse");
    // The file does not exist. Pixel (0, 0) lies outside the ellipse, so it shows the canvas
    // colour, while the centre (20, 8) is the red fill.
    Set("Btn_BackgroundImage", "/definitely/not/here.bmp");
    Format();
    C.CanvasColor = clLime;
    TFinalImage out;
    ASSERT_TRUE(DrawfinalImage(C, cmNormal, out));
    EXPECT_EQ(Pixel(out.Picture, 0, 0), clLime);
    EXPECT_EQ(Pixel(out.Picture, 20, 8), clRed);
}

} // namespace

namespace {

// Image objects over the red base: a 10 x 6 blue picture whose lower-left pixel is white.
TBitmap BluePicture()
{
    // Every pixel is blue except (0, 5) and (4, 2), which are white, so the lower-left colour is
    // white.
    TBitmap picture(10, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            picture.SetPixel(x, y, clBlue);
    picture.SetPixel(0, 5, clWhite);
    picture.SetPixel(4, 2, clWhite);
    return picture;
}

void ExpectNear(TColor actual, int r, int g, int b, const char *where)
{
    // The low byte is red, then green, then blue. The tolerance of 2 allows for rounding when
    // colours are blended.
    EXPECT_NEAR(actual & 0xFF, r, 2) << where;
    EXPECT_NEAR((actual >> 8) & 0xFF, g, 2) << where;
    EXPECT_NEAR((actual >> 16) & 0xFF, b, 2) << where;
}

TEST_F(FinalImageTest, ImageObjectsWithTranslucencyAndTransparency)
{
    Format();
    const TBitmap picture = BluePicture();
    TManyShape object; // stands in for the image control: its bounds and visibility
    // The object covers x 5..14 and y 4..9. Probe (7, 5) is picture pixel (2, 1), blue; (9, 6) is
    // (4, 2), white; and (5, 9) is (0, 5), the white lower-left corner.
    object.SetBounds(5, 4, 10, 6);
    C.Controls.push_back(&object);
    {
        struct
        {
            std::optional<int> translucent;
            bool transparent;
        } cases[] = {{255, false}, {0, false}, {128, false}, {std::nullopt, true}};
        for (const auto &tc : cases) {
            C.PaintObject = [&](TGraphicControl &control, TBitmap &work, int k, uint8_t) {
                DrawImageObject(picture, control.Left(), control.Top(), control.Width(), control.Height(), k,
                                tc.translucent, tc.transparent, work);
            };
            TFinalImage out;
            ASSERT_TRUE(DrawfinalImage(C, cmNormal, out));
            const TColor inside = Pixel(out.Picture, 7, 5), whiteInside = Pixel(out.Picture, 9, 6),
                         corner = Pixel(out.Picture, 5, 9);
            if (tc.transparent) {
                ExpectNear(inside, 0, 0, 255, "blue stays");
                // With transparency the lower-left colour, white, is dropped everywhere it occurs,
                // so both white probes show the red base.
                ExpectNear(whiteInside, 255, 0, 0, "white inside goes too");
                ExpectNear(corner, 255, 0, 0, "lower-left colour goes");
            } else if (*tc.translucent == 255) {
                ExpectNear(inside, 0, 0, 255, "opaque");
                ExpectNear(corner, 255, 255, 255, "opaque corner");
            } else if (*tc.translucent == 0) {
                ExpectNear(inside, 255, 0, 0, "invisible");
            } else {
                // At 128 the blend is about 127 parts red base to 128 parts blue: 255 * 127 / 255
                // = 127 red and 128 blue.
                ExpectNear(inside, 127, 0, 128, "half");
            }
            // The control's bounds are scaled only while it is drawn and are back afterwards.
            EXPECT_EQ(object.Width(), 10);
            EXPECT_EQ(object.Left(), 5);
        }
    }

    // Smoothed: a larger picture, probed far enough from its edges for the final reduction.
    TBitmap large(30, 14);
    large.Canvas().Brush().SetColor(clBlue);
    large.Canvas().FillRect(TRect{0, 0, 30, 14});
    // The 30 x 14 object covers x 5..34 and y 1..14, so the probe (20, 8) is far from every edge
    // where the factor-2 reduction would mix in neighbours.
    object.SetBounds(5, 1, 30, 14);
    C.FontSmoothing = true;
    for (int translucent : {255, 128, 0}) {
        C.PaintObject = [&](TGraphicControl &control, TBitmap &work, int k, uint8_t) {
            EXPECT_EQ(k, 2);
            DrawImageObject(large, control.Left(), control.Top(), control.Width(), control.Height(), k,
                            translucent, false, work);
        };
        TFinalImage out;
        ASSERT_TRUE(DrawfinalImage(C, cmNormal, out));
        // For translucency t the expected pixel is 255 - t red and t blue: 255 gives pure blue and
        // 0 leaves the base red.
        ExpectNear(Pixel(out.Picture, 20, 8), 255 - translucent, 0, translucent, "smoothed");
        EXPECT_EQ(object.Width(), 30);
    }
}

// An image object is scaled only as far as it lands on the image: one reaching past the base
// composes as the part of it that is shown, at either factor, its lower-left colour made
// transparent all the same.
TEST_F(FinalImageTest, AnImageObjectPastTheBaseComposesAsThePartItShows)
{
    Format();
    const auto picture = [](int width, int height) {
        TBitmap b(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                b.SetPixel(x, y, x == 0 || (x + y) % 7 == 0 ? clLime : RGB(x * 3, y * 6, (x * y) & 0xFF));
        return b;
    };
    const TBitmap large = picture(70, 40);
    // 35 x 12 is what stays visible of a picture placed at (5, 4) on the 40 x 16 base: 40 - 5 by
    // 16 - 4.
    TBitmap part = picture(35, 12); // at (5, 4) on 40 x 16
    part.SetPixelFormat(TPixelFormat::pf32bit); // drawn whole, as every picture was
    TManyShape object;
    C.Controls.push_back(&object);
    const auto compose = [&](const TBitmap &shown, std::optional<int> translucent, bool transparent) {
        object.SetBounds(5, 4, shown.Width(), shown.Height());
        C.PaintObject = [&](TGraphicControl &control, TBitmap &work, int k, uint8_t) {
            DrawImageObject(shown, control.Left(), control.Top(), control.Width(), control.Height(), k,
                            translucent, transparent, work);
        };
        TFinalImage out;
        EXPECT_TRUE(DrawfinalImage(C, cmNormal, out));
        return out.Picture;
    };
    for (bool smoothing : {false, true})
        for (const auto &[translucent, transparent] :
             {std::pair{std::optional<int>(255), false}, {std::optional<int>(128), false}, {std::nullopt, true}}) {
            SCOPED_TRACE(smoothing);
            C.FontSmoothing = smoothing;
            const TBitmap fromLarge = compose(large, translucent, transparent),
                          fromPart = compose(part, translucent, transparent);
            ASSERT_EQ(fromLarge.Width(), 40);
            EXPECT_TRUE(std::equal(fromLarge.Bits(), fromLarge.Bits() + fromLarge.RowBytes() * fromLarge.Height(),
                                   fromPart.Bits()));
        }
    // The return value is the scaled size of the whole object, 70 x 40 times 2 = 140 x 80, even
    // though the 80 x 32 target holds only part of it.
    EXPECT_EQ(DrawImageObject(large, 5, 4, 70, 40, 2, std::nullopt, false, *std::make_unique<TBitmap>(80, 32)),
              QSize(140, 80));
}

TEST_F(FinalImageTest, DownStateMovesOnlyText)
{
    Format();
    TEZLabel text;
    text.SetBounds(6, 3, 20, 9);
    text.SetCaption("Wg");
    TFont font = text.Font();
    font.SetSize(6);
    font.SetColor(clBlack);
    text.SetFont(font);
    TManyShape shape;
    shape.SetBounds(30, 10, 6, 4);
    shape.SetBackColor(clLime);
    shape.SetSurfaceType(TSurfaceType::stBrushOpaque);
    C.Controls = {&Base, &text, &shape};
    TFinalImage normal, down;
    ASSERT_TRUE(DrawfinalImage(C, cmNormal, normal));
    ASSERT_TRUE(DrawfinalImage(C, cmDown, down));
    // The box of what the text painted, in either state (the down state also changes the base's bevel).
    auto textBox = [&](uint8_t mode, const TBitmap &with) {
        C.Controls = {&Base, &shape};
        TFinalImage without;
        EXPECT_TRUE(DrawfinalImage(C, mode, without));
        // The box starts inverted, so if the text changed no pixel, Left stays above Right and the
        // assertion below fails.
        TRect box{1000, 1000, -1, -1};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 40; ++x)
                if (Pixel(with, x, y) != Pixel(without.Picture, x, y)) {
                    box.Left = std::min(box.Left, x);
                    box.Top = std::min(box.Top, y);
                    box.Right = std::max(box.Right, x);
                    box.Bottom = std::max(box.Bottom, y);
                }
        return box;
    };
    const TRect before = textBox(cmNormal, normal.Picture), after = textBox(cmDown, down.Picture);
    ASSERT_LE(before.Left, before.Right) << "the text shows";
    // In the down state the text moves one pixel right and one down.
    EXPECT_EQ(after.Left, before.Left + 1);
    EXPECT_EQ(after.Top, before.Top + 1);
    // The lime shape covers x 30..35 and y 10..13 and must be identical in both states.
    for (int y = 10; y < 14; ++y)
        for (int x = 30; x < 36; ++x)
            EXPECT_EQ(Pixel(down.Picture, x, y), Pixel(normal.Picture, x, y));
    // The text's font size and position are back to their own values after both draws.
    EXPECT_EQ(text.Font().Size(), 6);
    EXPECT_EQ(text.Left(), 6);
}

TEST_F(FinalImageTest, ShapeObjectsKeepTheirFeaturesAtEitherFactor)
{
    // On a red base of 100 x 40: a lime shape with corner cuts of 9, and a lime rectangle with a
    // blue outline of 4 and a black shadow of 4 to the lower right.
    Set("Btn_Width", "100");
    Set("Btn_Height", "40");
    Format();
    TManyShape eared;
    eared.SetBounds(5, 5, 40, 30);
    eared.SetShape(TGPShapeType::gstDogEars);
    eared.SetHorzDogEar(9);
    eared.SetVertDogEar(9);
    TManyShape framed;
    framed.SetBounds(55, 5, 30, 24);
    framed.SetOutlineColor(clBlue);
    framed.SetOutlineWidth(4);
    framed.SetShadowOrient(TShadowOrient::soLowerRight);
    framed.SetShadowColor(clBlack);
    framed.SetShadowDepth(4);
    for (TManyShape *shape : {&eared, &framed}) {
        shape->SetBackColor(clLime);
        shape->SetSurfaceType(TSurfaceType::stBrushOpaque);
    }
    C.Controls = {&Base, &eared, &framed};
    const auto channel = [](TColor c, int shift) { return int(c >> shift & 0xFF); };
    // Measured as the canvas shows them (factor 1) and as the exported picture does (factor 2).
    struct TMeasured
    {
        // Cut counts pixels along row 5 from x = 5 that are mostly red with little green, which is
        // the base showing through the corner cut.
        int Cut = 0;       // non-lime pixels along the top edge from the shape's left
        int Outline = 0;   // blue pixels down the middle from the top
        double Shadow = 0; // how dark the column is below the outline, in pixels
    };
    std::vector<TMeasured> measured;
    for (bool smoothing : {false, true}) {
        SCOPED_TRACE(smoothing);
        C.FontSmoothing = smoothing;
        TFinalImage out;
        ASSERT_TRUE(DrawfinalImage(C, cmNormal, out));
        const auto at = [&](int x, int y) { return Pixel(out.Picture, x, y); };
        TMeasured m;
        // With dog ears of 9 the top row stays base red for about 9 pixels before the lime begins.
        while (m.Cut < 40 && channel(at(5 + m.Cut, 5), 0) > 128 && channel(at(5 + m.Cut, 5), 8) < 128)
            ++m.Cut;
        // Column 70 is near the middle of the framed shape, which spans x 55..84. The outline is
        // counted as the run of pixels from y = 5 whose blue is above 128.
        while (m.Outline < 30 && channel(at(70, 5 + m.Outline), 16) > 128)
            ++m.Outline;
        // Starts ten rows below the end of that blue run. Each pixel whose blue is below 128 adds
        // 1 - red / 255, so black adds 1 and the red base adds 0.
        for (int y = 5 + m.Outline + 10; y < 40; ++y)
            if (channel(at(70, y), 16) < 128)
                m.Shadow += (255 - channel(at(70, y), 0)) / 255.0;
        measured.push_back(m);
        // The shapes have their own values back.
        EXPECT_EQ(eared.HorzDogEar(), 9);
        EXPECT_EQ(eared.VertDogEar(), 9);
        EXPECT_EQ(eared.Width(), 40);
        EXPECT_EQ(framed.OutlineWidth(), 4);
        EXPECT_EQ(framed.ShadowDepth(), 4);
        EXPECT_EQ(framed.Left(), 55);
    }
    // measured[0] is factor 1 and measured[1] is factor 2. Each feature must match its set value
    // within 1 at factor 1, and match factor 1 within 1 at factor 2.
    EXPECT_NEAR(measured[0].Cut, 9, 1);
    EXPECT_NEAR(measured[0].Outline, 4, 1);
    EXPECT_NEAR(measured[0].Shadow, 4, 1);
    EXPECT_NEAR(measured[1].Cut, measured[0].Cut, 1);
    EXPECT_NEAR(measured[1].Outline, measured[0].Outline, 1);
    EXPECT_NEAR(measured[1].Shadow, measured[0].Shadow, 1);
}

} // namespace

namespace {

TEST_F(FinalImageTest, ImageControlsTakeTheirTranslucentRow)
{
    // An image control's translucency is read from a row whose name comes from TranslucentRowName,
    // shown here for "Button_Image_3".
    EXPECT_EQ(TranslucentRowName("Button_Image_3"), "Button_Graphic_3_Translucent");
    Format();
    TPropGridModel &frame = *Design.AddFramePage()->Grid();
    auto row = std::make_unique<TPropGridTextSpinRow>();
    row->SetName("Button_Graphic_0_Translucent");
    row->SetTextString("0");
    TPropGridTextSpinRow *translucent = frame.Add(std::move(row));
    ASSERT_NE(translucent, nullptr);
    const TBitmap picture = BluePicture();
    TImage image;
    image.SetName("Button_Image_0");
    image.SetPicture(&picture);
    image.SetBounds(5, 4, 10, 6);
    // The composition looks the row up through this design, so `Design` must be set for the frame
    // row to take effect.
    C.Design = &Design;
    C.Controls.push_back(&image);
    TFinalImage out;
    ASSERT_TRUE(DrawfinalImage(C, cmNormal, out));
    // A translucency of 0 leaves the red base showing where the blue picture lies.
    EXPECT_EQ(Pixel(out.Picture, 7, 5), clRed) << "invisible at 0";
    EXPECT_EQ(out.LastImageSize, QSize(10, 6));
    // At the working size of font smoothing the readout is still the object's own size.
    C.FontSmoothing = true;
    ASSERT_TRUE(DrawfinalImage(C, cmNormal, out));
    // Even though smoothing draws at a working size, LastImageSize reports the object's own 10 x
    // 6, not 20 x 12.
    EXPECT_EQ(out.LastImageSize, QSize(10, 6));
    C.FontSmoothing = false;
    translucent->SetTextString("255");
    ASSERT_TRUE(DrawfinalImage(C, cmNormal, out));
    EXPECT_EQ(Pixel(out.Picture, 7, 5), clBlue);
    translucent->SetTextString("half");
    // A row text that does not read as a number fails the composition with ECompositionError, and
    // the image keeps its own width.
    EXPECT_THROW(DrawfinalImage(C, cmNormal, out), ECompositionError);
    EXPECT_EQ(image.Width(), 10);
}

} // namespace
