/*
 * Checks the base-button page that every TDesign builds as its base grid. Each test gets a fresh
 * design from the fixture and reads rows by name. The page is checked for row order, levels and
 * kinds against kBaseRows, for captions, hints and lookup that ignores case, and for spin limits
 * and handler names. FillBasePickLists and SetBaseStartValues change the grid in place, so the
 * pick-list and value tests look at rows before and after calling them. The last test checks that
 * a second page in the same design cannot be built as a base inspector.
 */
#include "model/base_page.h"
#include "model/design.h"

#include <gtest/gtest.h>

namespace {

// One line of the expected table: the row name, its nesting level (0 at the top, 1 inside a
// category) and its editor kind.
struct ExpectedRow
{
    const char *Name;
    int Level;
    TRowKind Kind;
};

// The 44 rows in display order. The 15 at level 0 are eight plain rows and seven categories, and
// each category is followed by its level-1 rows.
const ExpectedRow kBaseRows[] = {
    {"Btn_Shape", 0, TRowKind::rkPick},
    {"Btn_Height", 0, TRowKind::rkSpin},
    {"Btn_Width", 0, TRowKind::rkSpin},
    {"Btn_RoundedCorner", 0, TRowKind::rkSpin},
    {"Btn_Glass_Depth", 0, TRowKind::rkSpin},
    {"Btn_Glass_Direction", 0, TRowKind::rkPickFreeText},
    {"Btn_BackgroundColor", 0, TRowKind::rkColor},
    {"Btn_BackgroundImage", 0, TRowKind::rkFileName},
    {"Btn_GIF_Info", 0, TRowKind::rkCategory},
    {"Btn_GIF_Transparent", 1, TRowKind::rkCheck},
    {"Btn_GIF_ColorOption", 1, TRowKind::rkPick},
    {"Btn_GIF_TransparencyColor", 1, TRowKind::rkColor},
    {"Btn_Image_Map_Info", 0, TRowKind::rkCategory},
    {"Btn_Image_Map_Name", 1, TRowKind::rkText},
    {"Btn_Image_Map_Border", 1, TRowKind::rkSpin},
    {"Btn_Image_Map_URL", 1, TRowKind::rkText},
    {"Btn_Fill_Info", 0, TRowKind::rkCategory},
    {"Btn_Fill_Style", 1, TRowKind::rkPick},
    {"Btn_Fill_StartingColor", 1, TRowKind::rkColor},
    {"Btn_Fill_HighlightColor", 1, TRowKind::rkColor},
    {"Btn_Fill_EndingColor", 1, TRowKind::rkColor},
    {"Btn_Gradient_Direction", 1, TRowKind::rkPick},
    {"Btn_Highlight_Position", 1, TRowKind::rkSpin},
    {"Btn_Fill_Image", 1, TRowKind::rkGraphic},
    {"Btn_Fill_Image_Tiled", 1, TRowKind::rkCheck},
    {"Btn_MouseOver_Info", 0, TRowKind::rkCategory},
    {"Btn_MouseOver_Gradient_Direction", 1, TRowKind::rkPick},
    {"Btn_MouseOver_StartingColor", 1, TRowKind::rkColor},
    {"Btn_MouseOver_HighlightColor", 1, TRowKind::rkColor},
    {"Btn_MouseOver_EndingColor", 1, TRowKind::rkColor},
    {"Btn_Outline_Info", 0, TRowKind::rkCategory},
    {"Btn_Outline_Draw", 1, TRowKind::rkCheck},
    {"Btn_Outline_Width", 1, TRowKind::rkSpin},
    {"Btn_Outline_Color", 1, TRowKind::rkColor},
    {"Btn_Shadow_Info", 0, TRowKind::rkCategory},
    {"Btn_Shadow_Direction", 1, TRowKind::rkPick},
    {"Btn_Shadow_Color", 1, TRowKind::rkColor},
    {"Btn_Shadow_Depth", 1, TRowKind::rkSpin},
    {"Btn_Shadow_Style", 1, TRowKind::rkPick},
    {"Btn_Shadow_Outline", 1, TRowKind::rkCheck},
    {"Btn_Bevel_Info", 0, TRowKind::rkCategory},
    {"Btn_Bevel_LightingDirection", 1, TRowKind::rkPick},
    {"Btn_Bevel_Height", 1, TRowKind::rkSpin},
    {"Btn_Bevel_Blur", 1, TRowKind::rkCheck},
};

// Design is declared before Grid, so it is constructed first and Grid binds to its base grid.
// Every test starts from a freshly built design.
class BasePageTest : public ::testing::Test
{
protected:
    TDesign Design;
    TPropGridModel &Grid = *Design.BaseGrid();

    // Compares the row's text exactly, so case differences such as clsilver versus clSilver count.
    QString Value(const char *name) const { return Grid.RowByName(name)->TextString(); }
    template <class T> T *As(const char *name) const
    {
        // A null result is reported with the row's name, so a failed lookup says which row was
        // missing.
        T *row = Grid.RowByNameAs<T>(name);
        EXPECT_NE(row, nullptr) << name;
        return row;
    }
};

TEST_F(BasePageTest, RowsInOrderWithLevelsAndKinds)
{
    const auto rows = Grid.AllRows();
    ASSERT_EQ(rows.size(), std::size(kBaseRows));
    // TopCount counts only the level-0 rows: eight plain rows and seven categories.
    EXPECT_EQ(Grid.TopCount(), 15);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->Name(), kBaseRows[i].Name) << i;
        EXPECT_EQ(rows[i]->Level(), kBaseRows[i].Level) << kBaseRows[i].Name;
        EXPECT_EQ(rows[i]->Kind(), kBaseRows[i].Kind) << kBaseRows[i].Name;
    }
    EXPECT_EQ(BaseRowFieldNames().size(), 41);
    // The field-name list is pinned by its size, and the category row Btn_Shadow_Info is not part
    // of it.
    EXPECT_FALSE(BaseRowFieldNames().contains("Btn_Shadow_Info"));
}

TEST_F(BasePageTest, CaptionsHintsAndLookupIgnoringCase)
{
    // Lookup ignores case, so upper-case and lower-case names find the same rows.
    EXPECT_EQ(Grid.RowByName("BTN_ROUNDEDCORNER")->Caption(), "Rounded/Dog Ear");
    EXPECT_EQ(Grid.RowByName("btn_mouseover_info")->Caption(), "Mouseover Info");
    EXPECT_EQ(Grid.RowByName("Btn_Shadow_Direction")->Caption(), "Orientation");
    EXPECT_EQ(Grid.RowByName("Btn_GIF_TransparencyColor")->Caption(), "Transparent Color");
    EXPECT_EQ(Grid.RowByName("Btn_Width")->Hint(), "Set the button width");
    EXPECT_EQ(Grid.RowByName("Btn_BackgroundColor")->Hint(), "Background color of button");
    EXPECT_TRUE(Grid.RowByName("Btn_Fill_Style")->Hint().isEmpty());
    EXPECT_EQ(Grid.Hint(), "Default button appearance option");
    EXPECT_EQ(Grid.DividerPosition(), 111);
}

TEST_F(BasePageTest, PickListsAsDesignedAndAtStart)
{
    auto *shape = As<TPropGridTextPickRow>("Btn_Shape");
    auto *gradient = As<TPropGridTextPickRow>("Btn_Gradient_Direction");
    auto *mouseOver = As<TPropGridTextPickRow>("Btn_MouseOver_Gradient_Direction");
    EXPECT_EQ(shape->Items().size(), 6);
    EXPECT_EQ(gradient->Items().last(), "Vertical");

    // FillBasePickLists replaces the lists as designed: Btn_Shape grows from 6 to 11 items, and
    // the gradient list to 17, which the mouse-over row must match.
    FillBasePickLists(Grid);
    ASSERT_EQ(shape->Items().size(), 11);
    EXPECT_EQ(shape->Items()[2], "Dog Ears");
    ASSERT_EQ(gradient->Items().size(), 17);
    EXPECT_EQ(gradient->Items()[12], "BiDirectional");
    EXPECT_EQ(mouseOver->Items(), gradient->Items());

    EXPECT_EQ(As<TPropGridTextPickRow>("Btn_Shadow_Direction")->Items(),
              QStringList({"None", "Upper Left", "Upper Right", "Lower Left", "Lower Right"}));
    // The glass direction row is rkPickFreeText and accepts typed text, while Btn_Fill_Style is
    // limited to its list.
    EXPECT_FALSE(As<TPropGridTextPickRow>("Btn_Glass_Direction")->DropDownListStyle());
    EXPECT_TRUE(As<TPropGridTextPickRow>("Btn_Fill_Style")->DropDownListStyle());
}

TEST_F(BasePageTest, DesignedAndStartValues)
{
    struct
    {
        const char *Name, *Designed, *Start;
    } values[] = {
        {"Btn_Height", "31", "60"},
        {"Btn_Width", "80", "468"},
        {"Btn_BackgroundColor", "clWhite", "clsilver"},
        {"Btn_Fill_Style", "Gradient", "Solid"},
        {"Btn_Fill_StartingColor", "clRed", "clwhite"},
        {"Btn_Outline_Draw", "", "True"},
        {"Btn_Outline_Width", "1", "2"},
        {"Btn_Fill_HighlightColor", "$006666FF", "$006666FF"},
        {"Btn_GIF_Transparent", "", ""},
        {"Btn_Bevel_Blur", "True", "True"},
        {"Btn_Shape", "Rectangle", "Rectangle"},
    };
    // The designed values are those of the page as built; an empty Designed string means the row
    // starts without text.
    for (const auto &v : values)
        EXPECT_EQ(Value(v.Name), v.Designed) << v.Name;
    // SetBaseStartValues overwrites the rows in place. Some values stay the same, and the table
    // checks those too.
    SetBaseStartValues(Grid);
    for (const auto &v : values)
        EXPECT_EQ(Value(v.Name), v.Start) << v.Name;
}

TEST_F(BasePageTest, SpinLimitsAndHandlerNames)
{
    auto *corner = As<TPropGridTextSpinRow>("Btn_RoundedCorner");
    EXPECT_EQ(corner->MinValue(), 1);
    EXPECT_EQ(corner->MaxValue(), 100);
    EXPECT_EQ(corner->Increment(), 5);
    auto *width = As<TPropGridTextSpinRow>("Btn_Width");
    // Passing 500 through the width row's limits returns 500 unchanged, so the row's range reaches
    // 500.
    EXPECT_EQ(SpinEditorLimit(500, width->MinValue(), width->MaxValue()), 500);
    auto *depth = As<TPropGridTextSpinRow>("Btn_Shadow_Depth");
    EXPECT_EQ(SpinEditorStep(15, depth->Increment(), true, depth->MinValue(), depth->MaxValue()), 15);

    // Handlers are held as names, and an empty name means no handler is attached to the row.
    EXPECT_EQ(As<TPropGridTextPickRow>("Btn_Shape")->OnCloseUp(), "GeneralPickRowCloseUp");
    EXPECT_TRUE(As<TPropGridTextPickRow>("Btn_GIF_ColorOption")->OnCloseUp().isEmpty());
    EXPECT_EQ(Grid.RowByName("Btn_Height")->OnValidate(), "Btn_ValueValidate");
    EXPECT_TRUE(Grid.RowByName("Btn_Glass_Depth")->OnValidate().isEmpty());
    EXPECT_TRUE(Grid.RowByName("Btn_Highlight_Position")->OnValidate().isEmpty());
    EXPECT_EQ(As<TPropGridTextCheckRow>("Btn_Outline_Draw")->OnToggleClick(), "Btn_Outline_DrawToggleClick");
    EXPECT_TRUE(As<TPropGridTextCheckRow>("Btn_GIF_Transparent")->OnToggleClick().isEmpty());

    auto *colour = As<TPropGridTextButtonRow>("Btn_Shadow_Color");
    EXPECT_TRUE(colour->HideEditCursor());
    EXPECT_EQ(colour->ButtonCount(), 1);
    EXPECT_EQ(colour->OnEditButtonClick(), "ColorEditButtonClick");
    EXPECT_EQ(colour->OnDrawValue(), "ColorDrawValue");
    auto *path = As<TPropGridTextButtonRow>("Btn_BackgroundImage");
    EXPECT_FALSE(path->HideEditCursor());
    EXPECT_EQ(path->OnEditButtonClick(), "Btn_BackgroundImageEditButtonClick");

    auto *picture = As<TPropGridTextGraphicRow>("Btn_Fill_Image");
    EXPECT_EQ(picture->OnValidate(), "Btn_Fill_ImageValidate");
    EXPECT_EQ(picture->PopupToolBarCustomButtonCaption(), "Load...");
    EXPECT_EQ(Grid.RowByName("Btn_Bevel_Info")->OnDrawCaption(), "DefaultsInspectorCategoryRowDrawCaption");
}

TEST_F(BasePageTest, BuildingTwiceInOneDesignIsRefused)
{
    auto grid = std::make_unique<TPropGridModel>("Other");
    ASSERT_NE(Design.AddPage("x", std::move(grid)), nullptr);
    EXPECT_FALSE(BuildBaseInspector(*Design.Grid(1))) << "Btn_ names are taken by page 0";
    // A refused build leaves the second page with no rows.
    EXPECT_EQ(Design.Grid(1)->RowCount(), 0);
}

} // namespace
