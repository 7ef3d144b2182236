/*
 * Tests how frame-page rows become controls on a canvas: measuring text objects, creating a
 * caption label, and the FormatFrameObjects pass that reads each object's rows into its control.
 * Each test builds a FrameFixture, which formats a 200 x 60 base from the base grid and adds one
 * frame page. The test then adds objects to that page's grid through Add, edits their rows by name
 * through Set, and calls FormatFrameObjects. Controls are found on the canvas by the names Add
 * returns, and two tests save PNG pictures under frame_samples.
 */
#include "compose/base_format.h"
#include "compose/frame_format.h"
#include "model/base_page.h"
#include "model/design.h"
#include "model/frame_objects.h"
#include "platform/control_surface.h"
#include "platform/image.h"
#include "platform/picture_reader.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "render/vi_arrow.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A 200 x 60 base on a canvas, and one frame.
struct FrameFixture
{
    TDesign Design{true};
    TControlSurface Canvas;
    // Owned by Canvas once added; the fixture keeps only this pointer, so it can check that the
    // base stays at stacking index 0.
    TManyShape *Base = nullptr;
    TObjectContext Context;

    FrameFixture()
    {
        TPropGridModel &base = *Design.BaseGrid();
        FillBasePickLists(base);
        SetBaseStartValues(base);
        // The size must be in the rows before FormatButtonBase reads them, so the base comes out
        // 200 x 60, the size that SavePicture and the corner checks assume.
        base.RowByName("Btn_Width")->SetTextString("200");
        base.RowByName("Btn_Height")->SetTextString("60");
        // Added first, so every frame object added later lies above it.
        Base = Canvas.Add(std::make_unique<TManyShape>());
        Base->SetName("ButtonBase");
        TColor background = clWhite;
        // background starts white and is passed by address so formatting can set it; the canvas
        // then takes whatever value it holds.
        FormatButtonBase(base, *Base, false, &background);
        Canvas.SetColor(background);
        // The context is read from the base rows after formatting, then its font list is narrowed
        // to Arial only.
        Context = ObjectContextFromBase(base);
        Context.FontNames = {"Arial"};
        // The new page's grid is the one Frame returns, as grid 1.
        Design.AddFramePage();
    }
    TPropGridModel &Frame() { return *Design.Grid(1); }
    QString Add(TFrameObjectKind kind, const QString &caption = QStringLiteral("Banner Text"))
    {
        QString name;
        // EXPECT_TRUE lets the test go on after a failed add; the returned name may then be empty,
        // and later lookups by it fail.
        EXPECT_TRUE(AddObjectParametersToInspector(Frame(), kind, Context, caption, name));
        return name;
    }
    void Set(const QString &row, const QString &value)
    {
        TPropGridTextRow *r = Design.FindRow(row);
        // ASSERT_TRUE here leaves only this helper, not the calling test, so a misspelt row name
        // shows as this message followed by later mismatches.
        ASSERT_TRUE(r) << row.toStdString();
        r->SetTextString(value);
    }
    template <class T> T *Control(const QString &name) { return Canvas.FindComponentAs<T>(name); }
    void SavePicture(const QString &fileName)
    {
        // Paints the whole canvas into a bitmap of the base's size and saves it as a PNG under
        // frame_samples in the working directory, creating that folder first.
        TBitmap picture(200, 60);
        Canvas.PaintTo(picture);
        QDir().mkpath("frame_samples");
        ASSERT_TRUE(picture.ToImage().save("frame_samples/" + fileName));
    }
};

using K = TFrameObjectKind;

TEST(TextObjectSize, FirstCharacterCountsTwiceAndLinesStopAtTheFirstEmptyPiece)
{
    // Pieces split at '|' are counted until the first empty one, so 'A||B' stops after 'A' and a
    // leading '|' gives zero lines.
    EXPECT_EQ(TextObjectLineCount("A|B"), 2);
    EXPECT_EQ(TextObjectLineCount("A|"), 1);
    EXPECT_EQ(TextObjectLineCount("A||B"), 1);
    EXPECT_EQ(TextObjectLineCount(""), 0);
    EXPECT_EQ(TextObjectLineCount("|A"), 0);

    // Empty text still measures 1 x 1.
    const TTextObjectSize empty = TextObjectSize("", "arial", 10);
    EXPECT_EQ(empty.Width, 1);
    EXPECT_EQ(empty.Height, 1);
    // Pieces at positions 0 to the length: "A" is measured twice, "AA" three times, one pixel each.
    const TTextObjectSize a = TextObjectSize("A", "arial", 10);
    const TTextObjectSize aa = TextObjectSize("AA", "arial", 10);
    EXPECT_GT(a.Width, 2);
    EXPECT_EQ(a.Width % 2, 0);
    // For example, if 'A' is 16 wide, 'AA' must be 16 / 2 * 3 = 24; this is also why 'A' must come
    // out even.
    EXPECT_EQ(aa.Width, a.Width / 2 * 3);
    const TTextObjectSize twoLines = TextObjectSize("A|B", "arial", 10);
    const TTextObjectSize oneLine = TextObjectSize("A||B", "arial", 10);
    // Height is the line count times one line's height plus one pixel, and 'A||B' counts as one
    // line, so the two-line height less one is twice the one-line height less one.
    EXPECT_EQ(twoLines.Height - 1, 2 * (oneLine.Height - 1));
}

TEST(CreateButtonCaption, NewTextGetsItsMeasuredSizeInItsRows)
{
    FrameFixture f;
    const QString name = f.Add(K::okText);
    // The label is built from the object's rows; a fresh text object has its width and height
    // measured, and those sizes are written back into its position rows.
    TEZLabel *label = CreateButtonCaption(f.Canvas, f.Frame(), name, "Banner Text");
    const QString width = f.Design.FindRow("Button_Text_0_Position_Width")->TextString();
    const QString height = f.Design.FindRow("Button_Text_0_Position_Height")->TextString();
    EXPECT_NE(width, "0");
    EXPECT_NE(height, "0");
    EXPECT_EQ(label->Width(), width.toInt());
    EXPECT_EQ(label->Height(), height.toInt());
    EXPECT_EQ(label->Caption(), "Banner Text");
    // A new caption is centred by default.
    EXPECT_EQ(label->Alignment(), TAlignment::taCenter);
    // Above the base, which stays lowest.
    EXPECT_EQ(f.Canvas.Items(0), f.Base);
    EXPECT_EQ(f.Canvas.Items(1), label);
    // Sizes already set are taken as they are.
    const QString second = f.Add(K::okText);
    f.Set("Button_Text_1_Position_Width", "77");
    f.Set("Button_Text_1_Position_Height", "33");
    // Width and height rows set beforehand are used instead of a measurement.
    TEZLabel *fixed = CreateButtonCaption(f.Canvas, f.Frame(), second, "x");
    EXPECT_EQ(fixed->Width(), 77);
    EXPECT_EQ(fixed->Height(), 33);
}

TEST(FormatFrameObjects, TextObjectShowsItsLinesAndIsRelabelled)
{
    FrameFixture f;
    const QString name = f.Add(K::okText);
    // '|' in the caption row becomes a line break in the label.
    f.Set("Button_Text_0_Caption", "Buy|Now");
    f.Set("Button_Text_0_Font_Style_Bold", "True");
    f.Set("Button_Text_0_Font_Style_Italics", "true"); // only "True" counts
    f.Set("Button_Text_0_Alignment", "right");         // ignoring case
    f.Set("Button_Text_0_Direction", "Sideways");      // not in the list: left as it was
    // With false the normal look is formatted; the later call with true switches to the mouse-over
    // font colour, and false switches back.
    FormatFrameObjects(&f.Frame(), f.Canvas, false);
    auto *label = f.Control<TEZLabel>(name);
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->Visible());
    EXPECT_EQ(label->Caption(), "Buy\r\nNow");
    // Only bold is set, because the italics row reads 'true', not 'True'.
    EXPECT_EQ(label->Font().Style(), TFontStyles(fsBold));
    EXPECT_EQ(label->Alignment(), TAlignment::taRightJustify);
    EXPECT_EQ(label->AFitDirection(), TFitDirection::fdNormal);
    // The object's category row is relabelled, in both its caption and its hint, as the default
    // caption followed by the caption text in brackets.
    TPropGridTextRow *category = f.Design.FindRow("Button_Text_0");
    EXPECT_EQ(category->Caption(), "Banner Text (Buy|Now)");
    EXPECT_EQ(category->Hint(), "Banner Text (Buy|Now)");

    // Mouse-over colour, and the shadow colour once the style is Shadowed.
    f.Set("Button_Text_0_Font_MouseOverColor", "clRed");
    f.Set("Button_Text_0_Attributes_Style", "Shadowed");
    f.Set("Button_Text_0_Attributes_Shadow_Color", "clLime");
    FormatFrameObjects(&f.Frame(), f.Canvas, true);
    EXPECT_EQ(label->Font().Color(), clRed);
    EXPECT_EQ(label->AStyle3D(), T3DEffect::Shadowed3d);
    EXPECT_EQ(label->AShadeRightBottom(), clLime);
    FormatFrameObjects(&f.Frame(), f.Canvas, false);
    EXPECT_EQ(label->Font().Color(), clBlack);
}

TEST(FormatFrameObjects, OlderTextObjectGetsItsBorderGroupOnce)
{
    FrameFixture f;
    f.Add(K::okText);
    // Removing the Border group makes this object look like one that never had it.
    f.Frame().RemoveRow(f.Design.FindRow("Button_Text_0_Border"));
    const int rows = f.Frame().RowCount();
    FormatFrameObjects(&f.Frame(), f.Canvas, false);
    // Formatting adds three rows, among them Border_Visible and Border_Color with default values.
    // The second pass finds them and adds nothing.
    EXPECT_EQ(f.Frame().RowCount(), rows + 3);
    FormatFrameObjects(&f.Frame(), f.Canvas, false);
    EXPECT_EQ(f.Frame().RowCount(), rows + 3);
    EXPECT_EQ(f.Design.FindRow("Button_Text_0_Border_Visible")->TextString(), "False");
    EXPECT_EQ(f.Design.FindRow("Button_Text_0_Border_Color")->TextString(), "clBlack");
}

TEST(FormatFrameObjects, ShapeTakesMouseOverColoursOnlyWhenEnabled)
{
    FrameFixture f;
    const QString name = f.Add(K::okShape);
    f.Set("Button_Shape_0_DefaultColors_Color", "clRed");
    f.Set("Button_Shape_0_DefaultColors_GradientStyle", "Squiggle");
    f.Set("Button_Shape_0_MouseOverColors_Color", "clBlue");
    f.Set("Button_Shape_0_MouseOverColors_GradientStyle", "Shine");
    f.Set("Button_Shape_0_Shape", "Round Rectangle");
    // Passing true alone is not enough: MouseOverColors_Enabled is not yet True, so the default
    // red Squiggle fill is used.
    FormatFrameObjects(&f.Frame(), f.Canvas, true);
    auto *shape = f.Control<TManyShape>(name);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->BackColor(), clRed);
    EXPECT_EQ(shape->FillDirection(), TFillDirection::gdSquiggle);
    EXPECT_EQ(shape->Shape(), TGPShapeType::gstRoundRect);
    EXPECT_EQ(shape->SurfaceType(), TSurfaceType::stGradientFill);
    // A new shape is 100 x 30 unless its rows say otherwise.
    EXPECT_EQ(shape->Width(), 100);
    EXPECT_EQ(shape->Height(), 30);
    f.Set("Button_Shape_0_MouseOverColors_Enabled", "True");
    FormatFrameObjects(&f.Frame(), f.Canvas, true);
    EXPECT_EQ(shape->BackColor(), clBlue);
    // The Shine gradient style maps to gdNeo.
    EXPECT_EQ(shape->FillDirection(), TFillDirection::gdNeo);
    FormatFrameObjects(&f.Frame(), f.Canvas, false);
    EXPECT_EQ(shape->BackColor(), clRed);
}

TEST(FormatFrameObjects, ARowThatCannotBeReadLeavesTheObjectShownAndTheOthersFormatted)
{
    FrameFixture f;
    const QString line = f.Add(K::okLine);
    const QString shape = f.Add(K::okShape);
    const QString text = f.Add(K::okText);
    FormatFrameObjects(&f.Frame(), f.Canvas, false);
    f.Set("Button_Shape_0_Border_Color", "not a colour");
    f.Set("Button_Line_0_Left", "7");
    f.Set("Button_Text_0_Position_Left", "9");
    // The conversion error is thrown only after the whole pass. The failing shape stays visible,
    // and the line before it and the text after it are still placed.
    EXPECT_THROW(FormatFrameObjects(&f.Frame(), f.Canvas, false), EConvertError);
    EXPECT_TRUE(f.Control<TManyShape>(shape)->Visible());
    EXPECT_EQ(f.Control<TviArrowEx>(line)->Left(), 7);
    EXPECT_EQ(f.Control<TEZLabel>(text)->Left(), 9); // formatted after the shape failed
    EXPECT_TRUE(f.Control<TEZLabel>(text)->Visible());
    // A missing row skips its property.
    f.Frame().RemoveRow(f.Design.FindRow("Button_Shape_0_Border"));
    f.Set("Button_Shape_0_Left", "11");
    FormatFrameObjects(&f.Frame(), f.Canvas, false);
    EXPECT_EQ(f.Control<TManyShape>(shape)->Left(), 11);
}

TEST(FormatFrameObjects, ControlsAreRecreatedFromTheirRowsAndTheBasePageIsLeftAlone)
{
    FrameFixture f;
    const QString image = f.Add(K::okImage);
    const QString line = f.Add(K::okLine);
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The image row holds the picture's bytes; on first formatting the image control takes the
    // picture's 5 x 3 size.
    f.Design.FindRow("Button_Graphic_0_Image")->SetText(PictureRowBytes(picture));
    f.Set("Button_Graphic_0_Left", "12");
    f.Set("Button_Line_0_Direction", "Horizontal");
    FormatFrameObjects(&f.Frame(), f.Canvas, false);
    auto *img = f.Control<TImage>(image);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->Width(), 5);
    EXPECT_EQ(img->Height(), 3);
    EXPECT_EQ(img->Left(), 12);
    EXPECT_EQ(img->Picture().GetPixel(0, 0), clRed);
    auto *arrow = f.Control<TviArrowEx>(line);
    EXPECT_EQ(arrow->ArrowDirection(), TArrowDirection::adBottomToBottom);
    // 'Horizontal' gives adBottomToBottom, and the arrow is 60 high, the height of the base.
    EXPECT_EQ(arrow->Height(), 60);
    // Oldest lowest: the image (added first) lies below the line, the base below both.
    EXPECT_EQ(f.Canvas.IndexOf(f.Base), 0);
    EXPECT_LT(f.Canvas.IndexOf(img), f.Canvas.IndexOf(arrow));

    // An image control resized keeps its size through formatting.
    img->SetBounds(12, 0, 50, 50);
    FormatFrameObjects(&f.Frame(), f.Canvas, false);
    EXPECT_EQ(img->Width(), 50);

    const int controls = f.Canvas.Count();
    // The base grid is not a frame page: formatting it adds no controls. A null grid returns
    // without throwing.
    FormatFrameObjects(f.Design.BaseGrid(), f.Canvas, false);
    EXPECT_EQ(f.Canvas.Count(), controls);
    FormatFrameObjects(nullptr, f.Canvas, false);
}

TEST(FormatFrameObjects, AnUnreadablePictureGivesAnEmptyImageAndAMessage)
{
    FrameFixture f;
    const QString image = f.Add(K::okImage);
    // Text starting 'BM' that is not a readable bitmap throws EPictureError, yet the image control
    // is still created, shown empty, and its Top row applied.
    f.Set("Button_Graphic_0_Image", "BM this is no bitmap");
    f.Set("Button_Graphic_0_Top", "4");
    EXPECT_THROW(FormatFrameObjects(&f.Frame(), f.Canvas, false), EPictureError);
    auto *img = f.Control<TImage>(image);
    ASSERT_TRUE(img);
    EXPECT_TRUE(img->Picture().Empty());
    EXPECT_TRUE(img->Visible());
    EXPECT_EQ(img->Top(), 4);
}

TEST(FormatFrameObjects, CanvasPictureOfOneObjectOfEachKind)
{
    FrameFixture f;
    f.SavePicture("frame-objects-base.png");
    f.Add(K::okShape);
    f.Add(K::okLine);
    const QString image = f.Add(K::okImage);
    f.Add(K::okText);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    f.Design.FindRow("Button_Graphic_0_Image")->SetText(PictureRowBytes(picture));
    FormatFrameObjects(&f.Frame(), f.Canvas, false);
    // The base plus the four objects.
    ASSERT_EQ(f.Canvas.Count(), 5);
    f.SavePicture("frame-objects-canvas.png");
    TBitmap shown(200, 60);
    f.Canvas.PaintTo(shown);
    // The image (at 0, 0, below the text) shows where the text's transparent label leaves it.
    EXPECT_EQ(shown.GetPixel(15, 15), clBlue);
}

TEST(FormatFrameObjects, ObjectsFarLargerThanTheCanvasPaintAtTheCanvasCost)
{
    // Line and shape rows have no limits. Painting visits the canvas only, so this returns at once
    // rather than running into the test's time limit.
    FrameFixture f;
    f.Add(K::okLine);
    f.Add(K::okShape);
    // The shape spans from -1000000000 to +1000000000 across, so it covers the canvas's
    // bottom-right corner.
    f.Set("Button_Line_0_Height", "2000000000");
    f.Set("Button_Shape_0_Width", "2000000000");
    f.Set("Button_Shape_0_Height", "2000000000");
    f.Set("Button_Shape_0_Left", "-1000000000");
    FormatFrameObjects(&f.Frame(), f.Canvas, false);
    TBitmap shown(200, 60);
    f.Canvas.PaintTo(shown);
    // The shape's control is named Button_ShapeObject_0 while its rows start Button_Shape_0. Added
    // after the line, it is topmost at the corner.
    EXPECT_EQ(f.Canvas.ControlAt(199, 59), f.Canvas.FindComponent("Button_ShapeObject_0"));
}

} // namespace
