#include "compose/base_format.h"
#include "compose/final_image.h"

#include "model/base_page.h"
#include "model/design.h"
#include "render/many_shape.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A plain red rectangle of 40 x 16 on a white canvas: no outline, shadow, bevel or glass.
class FinalImageTest : public ::testing::Test
{
protected:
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
        SetUpCompositionShapes(Shape2, Tiles);
        C.ButtonBase = &Base;
        C.ManyShape2 = &Shape2;
        C.TiledBackgroundShape = &Tiles;
        C.BaseRows = &Rows;
        C.Controls = {&Base};
    }
    void Set(const char *name, const QByteArray &text)
    {
        TPropGridTextRow *row = Rows.RowByName(name);
        ASSERT_NE(row, nullptr) << name;
        row->SetText(text);
    }
    void Format() { FormatButtonBase(Rows, Base, false); }

    TDesign Design;
    TPropGridModel &Rows = *Design.BaseGrid();
    TManyShape Base, Shape2, Tiles;
    TComposition C;
};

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
        EXPECT_EQ(out.MapLines.size(), 4);
    }
}

TEST_F(FinalImageTest, MapOfTheBase)
{
    Format();
    TFinalImage out;
    ASSERT_TRUE(DrawfinalImage(C, cmNormal, out));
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
    Base.SetImage(&fill);
    TManyShape object;
    object.SetBounds(2, 2, 5, 5);
    C.Controls.push_back(&object);
    C.FontSmoothing = true;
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
    EXPECT_TRUE(out.Picture.Empty());
}

TEST_F(FinalImageTest, UnreadableBackgroundPictureGivesTheCanvasColour)
{
    Set("Btn_Shape", "Ellipse");
    Set("Btn_BackgroundImage", "/definitely/not/here.bmp");
    Format();
    C.CanvasColor = clLime;
    TFinalImage out;
    ASSERT_TRUE(DrawfinalImage(C, cmNormal, out));
    EXPECT_EQ(Pixel(out.Picture, 0, 0), clLime);
    EXPECT_EQ(Pixel(out.Picture, 20, 8), clRed);
}

} // namespace
