/*
 * Checks the table of window control kinds and the helpers built on it: lookup by tag, skin
 * element names per direction, splitting memo and radio group texts, and the sizes and places a
 * control gets on a panel.
 */
#include "model/window_controls.h"

#include <gtest/gtest.h>

#include <set>

TEST(WindowControls, TwentyOneKindsHaveAButtonAndTagTenAndTagsOutsideCreateNothing)
{
    int buttons = 0;
    std::set<QString> names;
    for (const TWindowControlKind &kind : WindowControlKinds()) {
        // Kinds with a hint are counted; every kind must be found again by its own tag, and all
        // names must differ.
        buttons += kind.Hint != nullptr;
        names.insert(QString::fromLatin1(kind.Name));
        EXPECT_EQ(WindowControlKind(kind.Tag), &kind);
    }
    EXPECT_EQ(buttons, 21);
    EXPECT_EQ(names.size(), WindowControlKinds().size());
    for (int tag : {-1, 7, 10, 23}) {
        SCOPED_TRACE(tag);
        // Of these tags, only 7 is expected to give a kind, and that kind has no hint.
        EXPECT_EQ(WindowControlKind(tag) == nullptr, tag != 7);
    }
    EXPECT_EQ(WindowControlKind(7)->Hint, nullptr);
}

TEST(WindowControls, SkinElementsFollowTheDirectionWhereTheKindAsksForIt)
{
    const struct
    {
        int Tag;
        const char *Horizontal, *Vertical;
    } cases[] = {
        {8, "hupdown", "vupdown"},     {9, "htrackbar", "trackbar"}, {11, "slider", "slider"},
        {13, "hscrollbar", "vscrollbar"}, {18, "gauge", "vgauge"},     {22, "resizebutton", "resizebutton"},
        {4, "", ""},
    };
    // An empty name means the kind has no skin element, while tags 11 and 22 use one name in both
    // directions.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Tag);
        EXPECT_EQ(SkinDataName(*WindowControlKind(c.Tag), false), QString::fromLatin1(c.Horizontal));
        EXPECT_EQ(SkinDataName(*WindowControlKind(c.Tag), true), QString::fromLatin1(c.Vertical));
    }
}

TEST(WindowControls, MemoLinesAlwaysHaveAFirstLine)
{
    EXPECT_EQ(MemoLines(""), QStringList{""});
    // Both \r\n and \n end a line and a final break adds no empty line, while an empty text still
    // gives one empty line.
    EXPECT_EQ(MemoLines("a\r\nb\n"), (QStringList{"a", "b"}));
    EXPECT_EQ(MemoLines("a\n\nb"), (QStringList{"a", "", "b"}));
}

TEST(WindowControls, RadioGroupLinesWithABarAddColumns)
{
    // The first line is the caption; each line holding a bar adds a column and a line that is only
    // a bar is no item, so the last call gives 1 + 2 = 3 columns.
    const TRadioGroupTexts t = RadioGroupTexts({"Hello There", "one", "|", "two"});
    EXPECT_EQ(t.Caption, "Hello There");
    EXPECT_EQ(t.Items, (QStringList{"one", "two"}));
    EXPECT_EQ(t.Columns, 2);
    const TRadioGroupTexts only = RadioGroupTexts({"Caption"});
    EXPECT_EQ(only.Caption, "Caption");
    EXPECT_TRUE(only.Items.isEmpty());
    EXPECT_EQ(only.Columns, 1);
    EXPECT_EQ(RadioGroupTexts({"c", "a|b", "x", "|"}).Columns, 3);
}

TEST(WindowControls, APlacedControlFitsThePanel)
{
    const struct
    {
        TPoint Size, Panel;
        bool Vertical;
        TRect Expected;
    } cases[] = {
        {{100, 20}, {400, 200}, false, Bounds(2, 2, 100, 20)},
        {{100, 20}, {400, 200}, true, Bounds(2, 2, 100, 75)},
        {{100, 20}, {400, 60}, true, Bounds(2, 2, 100, 55)},
        {{500, 300}, {400, 200}, false, Bounds(2, 2, 395, 195)},
        {{10, 10}, {3, 3}, false, Bounds(2, 2, 0, 0)},
    };
    // A control is placed at 2, 2; an upright one 20 high becomes 75 high, and the size is held to
    // the panel less 5, so 60 gives 55 and 400 by 200 gives 395 by 195, but never less than 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Size.X * 1000 + c.Panel.Y);
        EXPECT_EQ(PlacedControl(c.Size, c.Panel, c.Vertical), c.Expected);
    }
    // The move limits are the panel less the size: 400 - 100 = 300 and 200 - 75 = 125.
    EXPECT_EQ(ControlMoveLimits({100, 75}, {400, 200}), (TPoint{300, 125}));
    // An upright scroll bar is as wide as a lying one is high; a memo keeps its size.
    EXPECT_EQ(DefaultControlSize(*WindowControlKind(13), true), (TPoint{17, 150}));
    EXPECT_EQ(DefaultControlSize(*WindowControlKind(13), false), (TPoint{150, 17}));
    EXPECT_EQ(DefaultControlSize(*WindowControlKind(15), true), DefaultControlSize(*WindowControlKind(15), false));
}

TEST(WindowControls, SizesNeverGoBelowOneOrBeyondThePanel)
{
    // Sizes below 1 give 1; SizedToPanel caps width and height at the panel's while keeping left
    // and top.
    EXPECT_EQ(TrackEditSize(0), 1);
    EXPECT_EQ(TrackEditSize(-4), 1);
    EXPECT_EQ(TrackEditSize(1), 1);
    EXPECT_EQ(TrackEditSize(255), 255);
    EXPECT_EQ(SizedToPanel(Bounds(10, 5, 500, 50), {400, 200}), Bounds(10, 5, 400, 50));
    EXPECT_EQ(SizedToPanel(Bounds(10, 5, 50, 500), {400, 200}), Bounds(10, 5, 50, 200));
}
