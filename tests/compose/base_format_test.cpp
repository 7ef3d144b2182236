#include "compose/base_format.h"

#include "model/base_page.h"
#include "model/design.h"
#include "platform/picture_reader.h"
#include "render/many_shape.h"

#include "peak_cost.h"

#include <QImage>

#include <cmath>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

// The base page of a new design as the program shows it at start, and a base shape whose
// properties all differ from what the rows say, so that every one the format sets shows.
class BaseFormatTest : public ::testing::Test
{
protected:
    BaseFormatTest()
    {
        FillBasePickLists(Rows);
        SetBaseStartValues(Rows);
        Base.SetBounds(0, 0, 7, 7);
        Base.SetShapeByIndex(0);
        Base.SetRoundPerc(77);
        Base.SetHorzDogEar(77);
        Base.SetVertDogEar(77);
        Base.SetBackColor(clPurple);
        Base.SetFillDirection(TFillDirection::gdNeo);
        Base.SetSurfaceType(TSurfaceType::stBrushTransparent);
        Base.SetImageTiled(false);
        Base.SetOutlineStyle(TPenStyle::psDot);
        Base.SetOutlineWidth(9);
        Base.SetShadowOrient(TShadowOrient::soUpperLeft);
        Base.SetShadowFill(TShadowFill::sf25Percent);
        Base.SetShadowOutlineStyle(TPenStyle::psSolid);
        Base.SetGlassDirection(TGlassDirection::gdBottomUp);
        Base.SetHint("old");
    }
    void Set(const char *name, const QByteArray &text)
    {
        TPropGridTextRow *row = Rows.RowByName(name);
        ASSERT_NE(row, nullptr) << name;
        row->SetText(text);
    }

    TDesign Design;
    TPropGridModel &Rows = *Design.BaseGrid();
    TManyShape Base;
};

TGPShapeType ShapeOfCatalogue(int entry)
{
    TManyShape s;
    s.SetShapeByIndex(entry);
    return s.Shape();
}

TEST_F(BaseFormatTest, StartValuesReachEveryProperty)
{
    TColor background = clNone;
    FormatButtonBase(Rows, Base, false, &background);
    EXPECT_EQ(Base.Shape(), TGPShapeType::gstRectangle);
    EXPECT_EQ(Base.Height(), 60);
    EXPECT_EQ(Base.Width(), 468);
    EXPECT_EQ(Base.RoundPerc(), 10);
    EXPECT_EQ(Base.HorzDogEar(), 10);
    EXPECT_EQ(Base.VertDogEar(), 10);
    EXPECT_EQ(background, clSilver);
    EXPECT_EQ(Base.Hint(), ""); // Btn_Image_Map_URL
    EXPECT_EQ(Base.GradientHighlightPosition(), 20);
    EXPECT_EQ(Base.BackColor(), clWhite);
    EXPECT_EQ(Base.GradientToColor(), TColor(0x00000066));
    EXPECT_EQ(Base.GradientHighlightColor(), TColor(0x006666FF));
    EXPECT_EQ(Base.FillDirection(), TFillDirection::gdUp);
    EXPECT_EQ(Base.SurfaceType(), TSurfaceType::stBrushOpaque);
    EXPECT_TRUE(Base.Image().Empty());
    EXPECT_TRUE(Base.ImageTiled());
    EXPECT_EQ(Base.OutlineColor(), clBlack);
    EXPECT_EQ(Base.OutlineStyle(), TPenStyle::psSolid);
    EXPECT_EQ(Base.OutlineWidth(), 2);
    EXPECT_EQ(Base.UseBevel(), TBevelDir::bvNone);
    EXPECT_EQ(Base.BevelDepth(), 3);
    EXPECT_EQ(Base.ShadowOrient(), TShadowOrient::soLowerRight);
    EXPECT_EQ(Base.ShadowColor(), clGray);
    EXPECT_EQ(Base.ShadowDepth(), 3);
    EXPECT_EQ(Base.GlassDepth(), 0);
    EXPECT_EQ(Base.GlassDirection(), TGlassDirection::gdTopDown);
    EXPECT_EQ(Base.ShadowOutlineStyle(), TPenStyle::psClear); // never set: counts as cleared
    EXPECT_EQ(Base.ShadowFill(), TShadowFill::sfSolid);
}

TEST_F(BaseFormatTest, ChosenItemsMapThroughTheLists)
{
    Set("Btn_Shape", "bl dog ear"); // lists are read ignoring case
    Set("Btn_Fill_Style", "Gradient");
    Set("Btn_Gradient_Direction", "Shine");
    Set("Btn_Shadow_Direction", "Upper Right");
    Set("Btn_Shadow_Style", "Light Transparent");
    Set("Btn_Bevel_LightingDirection", "Upper Left");
    Set("Btn_Glass_Direction", "Bottom/Up");
    Set("Btn_Outline_Draw", "False");
    Set("Btn_Shadow_Outline", "True");
    Set("Btn_Image_Map_URL", "http://example.com/");
    FormatButtonBase(Rows, Base, false);
    EXPECT_EQ(Base.Shape(), ShapeOfCatalogue(24));
    EXPECT_EQ(Base.Vectors(), 15);
    EXPECT_EQ(Base.SurfaceType(), TSurfaceType::stGradientFill);
    EXPECT_EQ(Base.FillDirection(), TFillDirection::gdNeo);
    EXPECT_EQ(Base.ShadowOrient(), TShadowOrient::soUpperRight);
    EXPECT_EQ(Base.ShadowFill(), TShadowFill::sf25Percent);
    EXPECT_EQ(Base.UseBevel(), TBevelDir::bvTopLeft);
    EXPECT_EQ(Base.GlassDirection(), TGlassDirection::gdBottomUp);
    EXPECT_EQ(Base.OutlineStyle(), TPenStyle::psClear);
    EXPECT_EQ(Base.ShadowOutlineStyle(), TPenStyle::psSolid);
    EXPECT_EQ(Base.Hint(), "http://example.com/");
}

TEST_F(BaseFormatTest, TextsNotInTheirListLeaveThePropertyAsItWas)
{
    FormatButtonBase(Rows, Base, false);
    for (const char *row : {"Btn_Shape", "Btn_Fill_Style", "Btn_Gradient_Direction", "Btn_Shadow_Direction",
                            "Btn_Shadow_Style", "Btn_Bevel_LightingDirection", "Btn_Glass_Direction"})
        Set(row, "Circle");
    Base.SetShapeByIndex(16);
    Base.SetFillDirection(TFillDirection::gdSENW);
    Base.SetSurfaceType(TSurfaceType::stBrushImage);
    FormatButtonBase(Rows, Base, false);
    EXPECT_EQ(Base.Shape(), ShapeOfCatalogue(16));
    EXPECT_EQ(Base.FillDirection(), TFillDirection::gdSENW);
    EXPECT_EQ(Base.SurfaceType(), TSurfaceType::stBrushImage);
    EXPECT_EQ(Base.ShadowOrient(), TShadowOrient::soLowerRight);
}

TEST_F(BaseFormatTest, MouseOverTakesItsOwnColoursAndTheNormalRowsList)
{
    Set("Btn_MouseOver_Gradient_Direction", "Squiggle");
    Set("Btn_MouseOver_StartingColor", "clYellow");
    Set("Btn_MouseOver_EndingColor", "clNavy");
    Set("Btn_MouseOver_HighlightColor", "$00102030");
    // The mouse-over row's own list is not what the text is looked up in.
    Rows.RowByNameAs<TPropGridTextPickRow>("Btn_MouseOver_Gradient_Direction")->SetItems({"Squiggle"});
    FormatButtonBase(Rows, Base, true);
    EXPECT_EQ(Base.FillDirection(), TFillDirection::gdSquiggle);
    EXPECT_EQ(Base.BackColor(), clYellow);
    EXPECT_EQ(Base.GradientToColor(), clNavy);
    EXPECT_EQ(Base.GradientHighlightColor(), TColor(0x00102030));
    // The next normal format puts the normal colours back.
    FormatButtonBase(Rows, Base, false);
    EXPECT_EQ(Base.FillDirection(), TFillDirection::gdUp);
    EXPECT_EQ(Base.BackColor(), clWhite);
}

TEST_F(BaseFormatTest, ALoadedDesignShowsItsRowsWhateverTheBaseShowedBefore)
{
    Set("Btn_RoundedCorner", "30");
    Set("Btn_Fill_Image_Tiled", "False");
    Base.SetImageTiled(true);
    FormatButtonBase(Rows, Base, false);
    EXPECT_EQ(Base.RoundPerc(), 30);
    EXPECT_EQ(Base.HorzDogEar(), 30);
    EXPECT_EQ(Base.VertDogEar(), 30);
    EXPECT_FALSE(Base.ImageTiled());
}

TEST_F(BaseFormatTest, FillPictureComesFromTheRowsBitmapBytes)
{
    QImage picture(3, 2, QImage::Format_RGB888);
    picture.fill(Qt::red);
    Set("Btn_Fill_Style", "Graphic");
    Set("Btn_Fill_Image", PictureRowBytes(picture));
    FormatButtonBase(Rows, Base, false);
    EXPECT_EQ(Base.SurfaceType(), TSurfaceType::stBrushImage);
    ASSERT_EQ(Base.Image().Width(), 3);
    EXPECT_EQ(Base.Image().Height(), 2);
    EXPECT_EQ(Base.Image().GetPixel(2, 1) & 0xFFFFFF, clRed);
    // An empty row empties the picture; the style stays a picture fill.
    Set("Btn_Fill_Image", "");
    FormatButtonBase(Rows, Base, false);
    EXPECT_TRUE(Base.Image().Empty());
    EXPECT_EQ(Base.SurfaceType(), TSurfaceType::stBrushImage);
}

// A run-length coded 8-bit bitmap of width x height showing rings of 16 greys, a few hundred
// kilobytes at 8192 x 8192: a picture whose bytes fill all of it.
QByteArray RingsBmp(int width, int height)
{
    QByteArray codes;
    for (int y = 0; y < height; ++y) {
        const auto shade = [&](int x) {
            return char(16 * (int(std::hypot(x - width / 2, y - height / 2)) / 400 % 16));
        };
        for (int x = 0; x < width;) {
            int run = 1;
            while (x + run < width && run < 255 && shade(x + run) == shade(x))
                ++run;
            codes += char(run);
            codes += shade(x);
            x += run;
        }
        codes += QByteArray(2, '\0'); // end of line
    }
    codes += QByteArray::fromHex("0001");
    const auto le = [](QByteArray &b, int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
    };
    QByteArray head(54, '\0');
    head[0] = 'B';
    head[1] = 'M';
    le(head, 2, uint32_t(54 + 1024 + codes.size()));
    le(head, 10, 54 + 1024);
    le(head, 14, 40);
    le(head, 18, uint32_t(width));
    le(head, 22, uint32_t(height));
    head[26] = 1;  // planes
    head[28] = 8;  // bits per pixel
    head[30] = 1;  // BI_RLE8
    le(head, 34, uint32_t(codes.size()));
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette += QByteArray(3, char(i)) + '\0';
    return head + palette + codes;
}

// The base is formatted for each state, each frame and each rebuild, and a row may be set again
// to the same bytes: its fill picture is read once and held by all, not copied. Each format read
// an 8192 x 8192 fill of 600 KB whole: a design holding one took 17 s and 2.2 GB to open.
TEST_F(BaseFormatTest, FillPictureIsReadOnceHoweverOftenTheBaseIsFormatted)
{
    const QByteArray rings = RingsBmp(8192, 8192);
    Set("Btn_Fill_Style", "Graphic");
    constexpr int64_t limit = int64_t(384) << 20; // one 24-bit picture of 192 MB and its decoding
    const TPeakCost cost = MeasurePeakCost(
        [&] {
            Set("Btn_Fill_Image", rings);
            FormatButtonBase(Rows, Base, false);
            const TBitmap &picture = std::as_const(Base).Image();
            FormatButtonBase(Rows, Base, true);
            FormatButtonBase(Rows, Base, false);
            const QByteArray same(rings.constData(), rings.size()); // equal bytes, not shared ones
            ApplyBaseRow(Rows, Base, "Btn_Fill_Image", same);
            TManyShape other;
            FormatButtonBase(Rows, other, true);
            return picture.Width() == 8192 && &std::as_const(Base).Image() == &picture &&
                   &std::as_const(other).Image() == &picture;
        },
        limit);
    EXPECT_TRUE(cost.Finished);
    EXPECT_TRUE(cost.Outcome);
#ifndef QUILLORA_PEAK_COST_SANITIZED // the sanitizer's allocator holds freed blocks back a while
    EXPECT_LT(cost.PeakBytes, limit);
#endif

    // A shape that changes its picture (the pixel editor) changes its own copy only.
    QImage small(3, 2, QImage::Format_RGB888);
    small.fill(Qt::red);
    Set("Btn_Fill_Image", PictureRowBytes(small));
    TManyShape other;
    FormatButtonBase(Rows, Base, false);
    FormatButtonBase(Rows, other, false);
    Base.Image().SetPixel(0, 0, clBlue);
    EXPECT_EQ(Base.Image().GetPixel(0, 0) & 0xFFFFFF, clBlue);
    EXPECT_EQ(std::as_const(other).Image().GetPixel(0, 0) & 0xFFFFFF, clRed);
    FormatButtonBase(Rows, Base, false);
    EXPECT_EQ(std::as_const(Base).Image().GetPixel(0, 0) & 0xFFFFFF, clRed);
}

TEST_F(BaseFormatTest, AnUnreadableValueStopsTheFormatThereAndADamagedPictureIsPassedOver)
{
    struct Case
    {
        const char *Row;
        QByteArray Text;
        const char *Message;
    };
    const Case cases[] = {
        {"Btn_Highlight_Position", "twenty", "'twenty' is not a valid integer value"},
        {"Btn_Width", "100000", "'100000' is not a valid width: it must be 5 to 8192 pixels"},
        {"Btn_Height", "4", "'4' is not a valid height: it must be 5 to 8192 pixels"},
        {"Btn_BackgroundColor", "clNoSuchColour", "clNoSuchColour"},
        {"Btn_Fill_Image", "BM not really", "Bitmap image is not valid"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Row);
        TDesign design;
        TPropGridModel &rows = *design.BaseGrid();
        FillBasePickLists(rows);
        SetBaseStartValues(rows);
        rows.RowByName(c.Row)->SetText(c.Text);
        TManyShape base;
        base.SetShapeByIndex(16); // the first property: applied before any failure
        base.SetShadowDepth(1);   // among the last: not reached, but after a damaged picture
        try {
            FormatButtonBase(rows, base, false);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.Message)) << e.what();
        }
        EXPECT_EQ(base.Shape(), TGPShapeType::gstRectangle);
        // A damaged fill picture leaves the base without it and the rows after it applied.
        const bool picture = QByteArray(c.Row) == "Btn_Fill_Image";
        EXPECT_EQ(base.ShadowDepth(), picture ? 3 : 1);
    }
}

TEST_F(BaseFormatTest, MissingRowsAreSkipped)
{
    TPropGridModel rows;
    auto width = std::make_unique<TPropGridTextSpinRow>();
    width->SetName("Btn_Width");
    width->SetText("90");
    rows.AddRow(std::move(width));
    FormatButtonBase(rows, Base, false);
    EXPECT_EQ(Base.Width(), 90);
    EXPECT_EQ(Base.Height(), 7);
    EXPECT_EQ(Base.Hint(), "old");
    EXPECT_EQ(Base.RoundPerc(), 77);
}

// Each row's own handler applies the value it is given, before the row holds it.
TEST_F(BaseFormatTest, ARowsNewValueAppliesAtOnce)
{
    struct Case
    {
        const char *Row;
        QByteArray Value;
        std::function<bool(const TManyShape &)> Applied;
    };
    const Case cases[] = {
        {"Btn_Height", "90", [](const TManyShape &s) { return s.Height() == 90; }},
        {"Btn_Width", " $100 ", [](const TManyShape &s) { return s.Width() == 256; }},
        {"Btn_Outline_Width", "4", [](const TManyShape &s) { return s.OutlineWidth() == 4; }},
        {"Btn_RoundedCorner", "35",
         [](const TManyShape &s) {
             return s.RoundPerc() == 35 && s.HorzDogEar() == 35 && s.VertDogEar() == 35;
         }},
        {"Btn_Shadow_Depth", "2", [](const TManyShape &s) { return s.ShadowDepth() == 2; }},
        {"Btn_Glass_Depth", "12", [](const TManyShape &s) { return s.GlassDepth() == 12; }},
        {"Btn_Bevel_Height", "6", [](const TManyShape &s) { return s.BevelDepth() == 6; }},
        {"Btn_Shape", "Dog Ears", [](const TManyShape &s) { return s.Shape() == ShapeOfCatalogue(16); }},
        {"Btn_Shadow_Direction", "Upper Left",
         [](const TManyShape &s) { return s.ShadowOrient() == TShadowOrient::soUpperLeft; }},
        {"Btn_Shadow_Style", "Dark Transparent",
         [](const TManyShape &s) { return s.ShadowFill() == TShadowFill::sf50Percent; }},
        {"Btn_Bevel_LightingDirection", "Lower Right",
         [](const TManyShape &s) { return s.UseBevel() == TBevelDir::bvBottomRight; }},
        {"Btn_Outline_Draw", "False",
         [](const TManyShape &s) { return s.OutlineStyle() == TPenStyle::psClear; }},
        {"Btn_Shadow_Outline", "True",
         [](const TManyShape &s) { return s.ShadowOutlineStyle() == TPenStyle::psSolid; }},
        {"Btn_Fill_Image_Tiled", "True", [](const TManyShape &s) { return s.ImageTiled(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Row);
        TManyShape base;
        base.SetBounds(0, 0, 40, 40);
        base.SetShadowOutlineStyle(TPenStyle::psClear);
        base.SetImageTiled(false);
        EXPECT_FALSE(c.Applied(base));
        EXPECT_TRUE(ApplyBaseRow(Rows, base, c.Row, c.Value));
        EXPECT_TRUE(c.Applied(base));
    }
    // A pick text not in the row's list changes nothing.
    Base.SetShadowFill(TShadowFill::sf50Percent);
    EXPECT_TRUE(ApplyBaseRow(Rows, Base, "Btn_Shadow_Style", "Not a style"));
    EXPECT_EQ(Base.ShadowFill(), TShadowFill::sf50Percent);
    // Rows that the next format or the composition reads.
    EXPECT_FALSE(ApplyBaseRow(Rows, Base, "Btn_Bevel_Blur", "True"));
    EXPECT_FALSE(ApplyBaseRow(Rows, Base, "Btn_Fill_StartingColor", "clRed"));
    EXPECT_EQ(Base.BackColor(), clPurple);
    // A value that cannot be applied throws and changes nothing.
    EXPECT_THROW(ApplyBaseRow(Rows, Base, "Btn_Width", "8193"), EConvertError);
    EXPECT_THROW(ApplyBaseRow(Rows, Base, "Btn_Shadow_Depth", "6o"), EConvertError);
    EXPECT_EQ(Base.Width(), 7);
}

} // namespace
