/*
 * Tests quick-format actions that, given a tool's tag number, either write base-page rows or
 * change a label or image directly. The fixture fills the base grid's pick lists and start values;
 * each action is then called with a tag and its effect read back from the rows by name or from the
 * control. Unknown tags are reported as staNone, -1 or false.
 */
#include "compose/quick_format.h"

#include "model/base_page.h"
#include "model/design.h"
#include "model/frame_objects.h"
#include "platform/image.h"
#include "render/ez_label.h"

#include <gtest/gtest.h>

namespace {

class QuickFormatTest : public ::testing::Test
{
protected:
    QuickFormatTest()
    {
        FillBasePickLists(Base);
        SetBaseStartValues(Base);
    }
    QString Row(const char *name) const { return Base.RowByName(QString::fromLatin1(name))->TextString(); }

    TDesign Design{true};
    // Base refers into Design, so it must be declared after Design, which is constructed first.
    TPropGridModel &Base = *Design.BaseGrid();
};

TEST_F(QuickFormatTest, ShapeToolSetsFillByTag)
{
    const QStringList directions = PickRowItems(Base, "Btn_Gradient_Direction");
    // Tags 1 to 4 pick directions[tag - 1], so at least four directions are needed.
    ASSERT_GE(directions.size(), 4);
    struct TCase
    {
        int Tag;
        TShapeToolAction Action;
        const char *Style;
        QString Direction; // empty: left as it was
    };
    const TCase cases[] = {
        {0, TShapeToolAction::staFormat, "Solid", {}},
        {1, TShapeToolAction::staFormat, "Gradient", directions[0]},
        {4, TShapeToolAction::staFormat, "Gradient", directions[3]},
        {5, TShapeToolAction::staLoadPicture, "Graphic", {}},
        {6, TShapeToolAction::staPlasma, "Graphic", {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Tag);
        // Each case starts from fresh start values and a marker direction, so a direction row left
        // alone still reads 'unchanged'.
        SetBaseStartValues(Base);
        Base.RowByName("Btn_Gradient_Direction")->SetTextString("unchanged");
        EXPECT_EQ(ApplyShapeTool(Base, c.Tag), c.Action);
        EXPECT_EQ(Row("Btn_Fill_Style"), QString::fromLatin1(c.Style));
        EXPECT_EQ(Row("Btn_Gradient_Direction"),
                  c.Direction.isEmpty() ? QStringLiteral("unchanged") : c.Direction);
    }
    // A fill picture already there is used as it is; unknown tags change nothing.
    Base.RowByName("Btn_Fill_Image")->SetText("BM...");
    // With a fill image already in its row, tag 5 asks only for formatting, not for a picture to
    // be loaded.
    EXPECT_EQ(ApplyShapeTool(Base, 5), TShapeToolAction::staFormat);
    Base.RowByName("Btn_Fill_Style")->SetTextString("Gradient");
    for (int tag : {-1, 7, 42}) {
        EXPECT_EQ(ApplyShapeTool(Base, tag), TShapeToolAction::staNone);
        EXPECT_EQ(Row("Btn_Fill_Style"), QStringLiteral("Gradient"));
    }
}

TEST_F(QuickFormatTest, ShadowDirectionByTagAndBack)
{
    EXPECT_EQ(ApplyShadowDirection(Base, 4), 4);
    EXPECT_EQ(Row("Btn_Shadow_Direction"), QStringLiteral("Lower Right"));
    // CheckedShadowDirection reads the row back into the tag that names it.
    EXPECT_EQ(CheckedShadowDirection(Base), 4);
    EXPECT_EQ(ApplyShadowDirection(Base, 0), 0);
    EXPECT_EQ(CheckedShadowDirection(Base), 0);
    // Tag 9 is out of range: the result is -1 and the row then reads 'None'.
    EXPECT_EQ(ApplyShadowDirection(Base, 9), -1);
    EXPECT_EQ(Row("Btn_Shadow_Direction"), QStringLiteral("None"));
    Base.RowByName("Btn_Shadow_Direction")->SetTextString("sideways");
    EXPECT_EQ(CheckedShadowDirection(Base), -1);
    ApplyStartingColor(Base, clRed);
    EXPECT_EQ(Row("Btn_Fill_StartingColor"), QStringLiteral("clRed"));
    ApplyStartingColor(Base, 0x123456);
    // A colour with no name is written as '$' followed by eight hex digits.
    EXPECT_EQ(Row("Btn_Fill_StartingColor"), QStringLiteral("$00123456"));
}

TEST_F(QuickFormatTest, TextEffectsTakeTheirShadeFromTheObjectRows)
{
    TDesignPage *page = Design.AddFramePage();
    TPropGridModel &grid = *page->Grid();
    TObjectContext context = ObjectContextFromBase(Base);
    context.FontNames = {"Arial"};
    QString name;
    ASSERT_TRUE(AddCaptionParametersToInspector(grid, context, "Hi", name));
    QString category = name;
    // The caption's rows live under a category named like the caption, with 'Caption' replaced by
    // 'Text'.
    category.replace("Caption", "Text");
    grid.RowByName(category + "_Attributes_LRHighlightColor")->SetTextString("clYellow");
    grid.RowByName(category + "_Attributes_Shadow_Color")->SetTextString("clNavy");

    TEZLabel label;
    label.SetName(name);
    label.SetAShadeRightBottom(clWhite);
    struct TCase
    {
        int Tag;
        T3DEffect Effect;
        TColor Shade;
    };
    // Tag 3 (shadowed) takes its shade from Shadow_Color; tags 0, 1 and 2 take it from
    // LRHighlightColor.
    for (const TCase &c :
         {TCase{1, T3DEffect::Resit3d, clYellow}, TCase{3, T3DEffect::Shadowed3d, clNavy},
          TCase{2, T3DEffect::Raised3d, clYellow}, TCase{0, T3DEffect::Normal3d, clYellow}}) {
        SCOPED_TRACE(c.Tag);
        ApplyCaptionStyle(label, &grid, c.Tag);
        EXPECT_EQ(label.AStyle3D(), c.Effect);
        EXPECT_EQ(label.AShadeRightBottom(), c.Shade);
    }
    // A colour row that names no colour leaves the shade.
    grid.RowByName(category + "_Attributes_Shadow_Color")->SetTextString("not a colour");
    // An unreadable colour row leaves the shade from the previous call, yellow.
    ApplyCaptionStyle(label, &grid, 3);
    EXPECT_EQ(label.AStyle3D(), T3DEffect::Shadowed3d);
    EXPECT_EQ(label.AShadeRightBottom(), clYellow);
}

TEST_F(QuickFormatTest, FontStyleAlignmentColourAndTransparency)
{
    TEZLabel label;
    // The result is whether the style is on after toggling: tag 0 is bold and tag 2 underline. Tag
    // 3 changes nothing and returns false.
    EXPECT_TRUE(ToggleFontStyle(label, 0));
    EXPECT_TRUE(ToggleFontStyle(label, 2));
    EXPECT_EQ(label.Font().Style(), fsBold | fsUnderline);
    EXPECT_FALSE(ToggleFontStyle(label, 0));
    EXPECT_EQ(label.Font().Style(), fsUnderline);
    EXPECT_FALSE(ToggleFontStyle(label, 3));
    EXPECT_EQ(label.Font().Style(), fsUnderline);
    for (auto [tag, alignment] :
         {std::pair{0, TAlignment::taLeftJustify}, std::pair{2, TAlignment::taRightJustify},
          std::pair{1, TAlignment::taCenter}}) {
        // Tag 0 aligns left, 1 centres, 2 aligns right.
        ApplyTextAlignment(label, tag);
        EXPECT_EQ(label.Alignment(), alignment);
    }
    ApplyCaptionColor(label, clLime);
    EXPECT_EQ(label.Font().Color(), clLime);

    TImage image;
    // Returns the transparency after toggling, so two calls give true, then false.
    EXPECT_TRUE(ToggleImageTransparency(image));
    EXPECT_FALSE(ToggleImageTransparency(image));
}

} // namespace
