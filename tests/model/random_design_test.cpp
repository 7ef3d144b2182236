/*
 * Tests the random button helpers on a default design's base grid. After a fill, the mouse-over
 * gradient is the fill gradient reversed, both fill colours come from RandomColorTable, and the
 * glass depth lies in 0..19. Pick rows are drawn from their own item lists, and reseeding with the
 * same value repeats a design.
 */
#include "model/random_design.h"

#include "model/base_page.h"
#include "model/design.h"
#include "platform/random.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Reads a row's text by name; the row must exist, since the lookup result is dereferenced
// unchecked.
QString Row(TPropGridModel &rows, const char *name)
{
    return rows.RowByName(QString::fromLatin1(name))->TextString();
}

// True only when the text parses as a colour that appears in the random colour table.
bool InTable(const QString &text)
{
    TColor c = 0;
    if (!TryStringToColor(text, c))
        return false;
    const auto &table = RandomColorTable();
    return std::find(table.begin(), table.end(), c) != table.end();
}

TEST(RandomDesign, FillReversesTheMouseOverGradient)
{
    TDesign design;
    TPropGridModel &rows = *design.BaseGrid();
    // The pick lists and start values are set first, so the checks below have item lists to
    // compare against.
    FillBasePickLists(rows);
    SetBaseStartValues(rows);
    const QStringList directions = rows.RowByNameAs<TPropGridTextPickRow>("Btn_Gradient_Direction")->Items();
    for (uint32_t seed : {1u, 2u, 77u, 123456u}) {
        SCOPED_TRACE(seed);
        SetRandSeed(seed);
        RandomButtonFill(rows);
        EXPECT_EQ(Row(rows, "Btn_MouseOver_StartingColor"), Row(rows, "Btn_Fill_EndingColor"));
        EXPECT_EQ(Row(rows, "Btn_MouseOver_EndingColor"), Row(rows, "Btn_Fill_StartingColor"));
        EXPECT_EQ(Row(rows, "Btn_MouseOver_Gradient_Direction"), Row(rows, "Btn_Gradient_Direction"));
        EXPECT_TRUE(directions.contains(Row(rows, "Btn_Gradient_Direction")));
        EXPECT_TRUE(InTable(Row(rows, "Btn_Fill_StartingColor")));
        EXPECT_TRUE(InTable(Row(rows, "Btn_Fill_EndingColor")));
        const int glass = Row(rows, "Btn_Glass_Depth").toInt();
        EXPECT_GE(glass, 0);
        EXPECT_LT(glass, 20);
    }
    // The same seed gives the same design.
    SetRandSeed(99);
    RandomButtonDesign(rows);
    const QString shape = Row(rows, "Btn_Shape"), start = Row(rows, "Btn_Fill_StartingColor");
    // The rows go back to their start values so the second run with seed 99 starts from the same
    // state as the first.
    SetBaseStartValues(rows);
    SetRandSeed(99);
    RandomButtonDesign(rows);
    EXPECT_EQ(Row(rows, "Btn_Shape"), shape);
    EXPECT_EQ(Row(rows, "Btn_Fill_StartingColor"), start);
}

TEST(RandomDesign, TableHoldsTheFiftyTwoColoursInOrder)
{
    const auto &t = RandomColorTable();
    EXPECT_EQ(t.front(), 0x00000000);
    EXPECT_EQ(t[9], 0x000000FF);
    EXPECT_EQ(t[17], 0x00F0CAA6);
    EXPECT_EQ(t.back(), 0x00CCBDB5);
}

TEST(RandomDesign, DesignDrawsFromEachList)
{
    TDesign design;
    TPropGridModel &rows = *design.BaseGrid();
    FillBasePickLists(rows);
    SetBaseStartValues(rows);
    for (uint32_t seed = 0; seed < 20; ++seed) {
        SetRandSeed(seed);
        RandomButtonDesign(rows);
        for (const char *name : {"Btn_Shape", "Btn_Shadow_Direction", "Btn_Shadow_Style"})
            EXPECT_TRUE(rows.RowByNameAs<TPropGridTextPickRow>(name)->Items().contains(Row(rows, name)))
                << name;
        // The rounded corner must fall in 0..19 for every seed.
        const int corner = Row(rows, "Btn_RoundedCorner").toInt();
        EXPECT_TRUE(corner >= 0 && corner < 20);
    }
}

} // namespace
