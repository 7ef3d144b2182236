/*
 * Checks the pick lists that pair the text shown in a row's drop-down with a typed value. Every
 * list must map each item to a distinct value and back, look items up without regard to case, and
 * give nothing for text or positions outside the list. Some lists are pinned to values that differ
 * from their list positions, and PickPosition is checked for case-insensitive lookups among a
 * row's own items.
 */
#include "model/pick_lists.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Every item of a list gives a value, that value gives the item back, no two items share a value,
// and the lookup ignores case as the rows do.
template <typename T> void ExpectRoundTrip(const TPickList<T> &list, int count)
{
    // The length is checked both through Count() and through the items, so the two cannot drift
    // apart.
    ASSERT_EQ(list.Count(), count);
    ASSERT_EQ(list.Items().size(), count);
    std::set<T> seen;
    for (int i = 0; i < list.Count(); ++i) {
        const QString text = list.Items()[i];
        SCOPED_TRACE(text.toStdString());
        const std::optional<T> value = list.ValueOf(text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(list.ValueAt(i), value);
        EXPECT_EQ(list.TextOf(*value), text);
        EXPECT_EQ(list.ValueOf(text.toUpper()), value);
        // insert fails on a value already seen, which catches two items mapped to one value.
        EXPECT_TRUE(seen.insert(*value).second);
    }
    EXPECT_FALSE(list.ValueOf(QStringLiteral("Not an item")).has_value());
    EXPECT_FALSE(list.ValueOf(QString()).has_value());
    EXPECT_FALSE(list.ValueAt(-1).has_value());
    // Position count is one past the last item.
    EXPECT_FALSE(list.ValueAt(count).has_value());
}

TEST(PickLists, EveryItemMapsToAValueAndBack)
{
    // The counts pin each list's length, so adding or removing an item means updating them here.
    ExpectRoundTrip(BannerShapeList(), 11);
    ExpectRoundTrip(GradientDirectionList(), 17);
    ExpectRoundTrip(FillStyleList(), 3);
    ExpectRoundTrip(ShadowDirectionList(), 5);
    ExpectRoundTrip(ShadowStyleList(), 3);
    ExpectRoundTrip(BevelDirectionList(), 3);
    ExpectRoundTrip(GlassDirectionList(), 2);
    ExpectRoundTrip(TextAlignmentList(), 3);
    ExpectRoundTrip(TextDirectionList(), 3);
    ExpectRoundTrip(TextStyleList(), 4);
    ExpectRoundTrip(ArrowLocationList(), 4);
    ExpectRoundTrip(LineDirectionList(), 4);
}

TEST(PickLists, ValuesWhereTheyAreNotInListOrder)
{
    // Shape values are sparse, so an item's value is not its position.
    EXPECT_EQ(BannerShapeList().ValueOf("Rectangle"), 4);
    EXPECT_EQ(BannerShapeList().ValueOf("Dog Ears"), 16);
    EXPECT_EQ(BannerShapeList().ValueOf("BL Dog Ear"), 24);
    // Position i of the gradient list is fill direction i.
    for (int i = 0; i < GradientDirectionList().Count(); ++i)
        EXPECT_EQ(GradientDirectionList().ValueAt(i), static_cast<TFillDirection>(i));
    EXPECT_EQ(FillStyleList().ValueOf("Graphic"), TSurfaceType::stBrushImage);
    EXPECT_EQ(ShadowDirectionList().ValueOf("Upper Right"), TShadowOrient::soUpperRight);
    EXPECT_EQ(ShadowStyleList().ValueOf("Dark Transparent"), TShadowFill::sf50Percent);
    EXPECT_EQ(TextAlignmentList().ValueOf("Right"), TAlignment::taRightJustify);
    // Line directions are stored as arrow-direction values whose names differ from the text shown.
    EXPECT_EQ(LineDirectionList().ValueOf("Horizontal"), TArrowDirection::adBottomToBottom);
    EXPECT_EQ(LineDirectionList().ValueOf("Vertical"), TArrowDirection::adLeftToLeft);
}

TEST(PickLists, PositionInARowsOwnItemsIgnoresCase)
{
    const QStringList items = {"Top/Bottom", "Bottom/Top"};
    EXPECT_EQ(PickPosition(items, "bottom/top"), 1);
    EXPECT_EQ(PickPosition(items, "Squiggle"), -1);
    EXPECT_EQ(PickPosition({}, "Top/Bottom"), -1);
}

} // namespace
