/*
 * Tests the property grid model, the name registry, design pages, the spin-editor limit helpers
 * and the row class factory. The fixture builds a small row tree in a frame page of a design.
 * Tests on it check pre-order flattening with levels, inserting, moving and removing rows,
 * refusing rows from another grid, observer notifications, and names that must be unique across
 * the whole design ignoring case. Standalone tests cover TNameRegistry numbering, page order and
 * grid naming in TDesign, SpinEditorLimit, SpinEditorStep and SpinEditorLimits, and creating and
 * cloning rows by stored class name.
 */
#include "model/design.h"
#include "model/prop_grid_model.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Builds a named text row that no grid holds yet; ownership passes to whichever grid accepts it.
std::unique_ptr<TPropGridTextRow> Row(const QString &name)
{
    auto row = std::make_unique<TPropGridTextRow>();
    row->SetName(name);
    return row;
}

// Flattens the grid into "name:level" strings in AllRows order, so one comparison checks both row
// order and depth.
QStringList Names(const TPropGridModel &grid)
{
    QStringList names;
    for (TPropGridTextRow *row : grid.AllRows())
        names << row->Name() + QLatin1Char(':') + QString::number(row->Level());
    return names;
}

// A frame-like grid inside a design: category A with children A_1, A_2 (A_2 has A_2_x), category B.
class GridTest : public ::testing::Test
{
protected:
    // The grid under test belongs to a frame page of this design, so every name it holds is
    // checked against the whole design.
    TDesign Design{false};
    TPropGridModel *Grid = nullptr;
    TPropGridTextRow *A = nullptr, *A1 = nullptr, *A2 = nullptr, *A2x = nullptr, *B = nullptr;

    void SetUp() override
    {
        Grid = Design.AddFramePage()->Grid();
        A = Grid->AddRow(Row("A"));
        A1 = Grid->AddRow(Row("A_1"), A);
        A2 = Grid->AddRow(Row("A_2"), A);
        A2x = Grid->AddRow(Row("A_2_x"), A2);
        B = Grid->AddRow(Row("B"));
        // A null pointer from AddRow means the row was refused, so the test stops here rather than
        // dereferencing it later.
        ASSERT_TRUE(A && A1 && A2 && A2x && B);
    }
};

TEST_F(GridTest, TreeIsKeptInPreOrderWithLevels)
{
    // Each parent comes before its subtree, and the level counts ancestors. Index is the position
    // among siblings: A_2 is A's second child and B is the second top row. RowByName ignores
    // letter case.
    EXPECT_EQ(Names(*Grid), QStringList({"A:0", "A_1:1", "A_2:1", "A_2_x:2", "B:0"}));
    EXPECT_EQ(Grid->RowCount(), 5);
    EXPECT_EQ(A2x->Parent(), A2);
    EXPECT_EQ(A2->Index(), 1);
    EXPECT_EQ(B->Index(), 1);
    EXPECT_EQ(Grid->RowByName("a_2_X"), A2x);
    EXPECT_EQ(Grid->RowByName("nothing"), nullptr);
}

TEST_F(GridTest, InsertMoveAndRemove)
{
    ASSERT_TRUE(Grid->InsertRow(0, Row("C")));
    // Index 99 is past A's two children, so A_0 is appended after A_2's whole subtree.
    ASSERT_TRUE(Grid->InsertRow(99, Row("A_0"), A)); // clamped to the end
    EXPECT_EQ(Names(*Grid), QStringList({"C:0", "A:0", "A_1:1", "A_2:1", "A_2_x:2", "A_0:1", "B:0"}));

    // A_2 moves under the top-level row B, so it stays at level 1 and A_2_x stays at level 2.
    ASSERT_TRUE(Grid->MoveRow(A2, B, 0)); // the subtree goes along
    EXPECT_EQ(Names(*Grid), QStringList({"C:0", "A:0", "A_1:1", "A_0:1", "B:0", "A_2:1", "A_2_x:2"}));
    EXPECT_FALSE(Grid->MoveRow(A2, A2x, 0)) << "a row cannot go inside itself";
    // A null parent means the top level, and index 0 puts B ahead of C.
    ASSERT_TRUE(Grid->MoveRow(B, nullptr, 0));
    EXPECT_EQ(Grid->TopRow(0), B);

    // Removing A also removes A_1 and A_0, and their names stop resolving in the design.
    ASSERT_TRUE(Grid->RemoveRow(A));
    EXPECT_EQ(Names(*Grid), QStringList({"B:0", "A_2:1", "A_2_x:2", "C:0"}));
    EXPECT_EQ(Design.FindRow("A_1"), nullptr);
}

TEST_F(GridTest, ForeignOrStrayRowsAreRefused)
{
    // A model outside the design: this grid neither removes a row held by it, moves a row under
    // it, nor adds a row under it.
    TPropGridModel other;
    TPropGridTextRow *stray = other.AddRow(Row("Stray"));
    EXPECT_FALSE(Grid->RemoveRow(stray));
    EXPECT_FALSE(Grid->MoveRow(A, stray, 0));
    auto orphan = Row("Orphan");
    EXPECT_EQ(Grid->AddRow(std::move(orphan), stray), nullptr);
    EXPECT_NE(orphan, nullptr) << "a refused row stays with the caller";
}

TEST_F(GridTest, ObserversHearValueChildrenAndRemoval)
{
    std::vector<std::pair<TPropGridTextRow *, TRowChange>> heard;
    // The returned id is what RemoveObserver takes later.
    const int id =
        Grid->AddObserver([&](TPropGridTextRow *row, TRowChange change) { heard.emplace_back(row, change); });

    A1->SetTextString("x");
    A1->SetTextString("x"); // no change, no news
    A1->SetVisible(false);
    // Adding a child is reported on the parent as rcChildren, not on the new row. Removing A_2
    // reports rcAboutToRemove on A_2 before rcChildren on A.
    Grid->AddRow(Row("A_3"), A);
    Grid->RemoveRow(A2);
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard[0], std::make_pair(A1, TRowChange::rcValue));
    EXPECT_EQ(heard[1], std::make_pair(A1, TRowChange::rcVisibility));
    EXPECT_EQ(heard[2], std::make_pair(A, TRowChange::rcChildren));
    EXPECT_EQ(heard[3], std::make_pair(A2, TRowChange::rcAboutToRemove));
    EXPECT_EQ(heard[4], std::make_pair(A, TRowChange::rcChildren));

    heard.clear();
    // Between BeginUpdate and EndUpdate no single change is heard, and one rcReset stands for all
    // of them.
    Grid->BeginUpdate();
    A1->SetTextString("y");
    Grid->RemoveRow(B);
    Grid->EndUpdate();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].second, TRowChange::rcReset);

    // Once the observer is removed, later changes no longer reach the callback.
    Grid->RemoveObserver(id);
    A1->SetTextString("z");
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(GridTest, NamesAreUniqueOverTheDesignIgnoringCase)
{
    TPropGridModel *second = Design.AddFramePage()->Grid();
    // The fixture's frame grid holds InspectorControl_0, so the next frame grid takes suffix 1.
    EXPECT_EQ(second->Name(), "InspectorControl_1");

    auto clash = Row("a_1");
    // "a_1" clashes with A_1 in the other page because names are unique across the design ignoring
    // case. The refused row stays in clash for reuse below.
    EXPECT_EQ(second->AddRow(std::move(clash)), nullptr);
    ASSERT_NE(clash, nullptr);

    // A subtree with one taken name is refused whole.
    TPropGridModel scratch;
    TPropGridTextRow *fresh = scratch.AddRow(Row("Fresh"));
    scratch.AddRow(Row("b"), fresh);
    // TakeRow detaches Fresh together with its child b and hands back ownership. Because "b"
    // clashes with B, the whole subtree is refused and not even Fresh gets registered.
    auto tree = scratch.TakeRow(fresh);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(second->AddRow(std::move(tree)), nullptr);
    EXPECT_EQ(Design.FindRow("Fresh"), nullptr);
    // A rename to a taken name fails and keeps the old name. A successful rename registers the new
    // name and frees the old one.
    EXPECT_FALSE(A1->SetName("B"));
    EXPECT_EQ(A1->Name(), "A_1");
    EXPECT_TRUE(A1->SetName("A_one"));
    EXPECT_EQ(Design.FindRow("a_ONE"), A1);
    EXPECT_EQ(Design.FindRow("A_1"), nullptr);

    // Freed names can be used again: by removal, and by a page going away.
    ASSERT_TRUE(Grid->RemoveRow(A));
    // Removing A freed A_1, so the held row "a_1" is accepted now.
    EXPECT_NE(second->AddRow(std::move(clash)), nullptr);
    // With suffixes 0 and 1 taken the first free is 2. Once page 0 is gone, 0 is free again and
    // its row B no longer blocks the name.
    EXPECT_EQ(Design.Registry().FirstFreeName("InspectorControl_"), "InspectorControl_2");
    ASSERT_TRUE(Design.RemovePage(0));
    EXPECT_EQ(Design.Registry().FirstFreeName("InspectorControl_"), "InspectorControl_0");
    EXPECT_EQ(Design.FindRow("B"), nullptr);
    EXPECT_NE(second->AddRow(Row("B")), nullptr);
}

TEST(NameRegistry, RegisterFindAndNumbering)
{
    TNameRegistry reg;
    int a = 0, b = 0;
    EXPECT_TRUE(reg.Register("Button_Caption_0", &a));
    EXPECT_TRUE(reg.Register("button_caption_0", &a)) << "the holder itself may register again";
    EXPECT_FALSE(reg.Register("BUTTON_CAPTION_0", &b));
    // An empty name succeeds for any holder but is never stored, so Count stays 1.
    EXPECT_TRUE(reg.Register("", &b));
    EXPECT_TRUE(reg.Register("", &a)) << "unnamed components are not registered";
    EXPECT_EQ(reg.Count(), 1);
    // Spelling returns the name as it was first registered, whatever the case of the query.
    EXPECT_EQ(reg.Spelling("BUTTON_caption_0"), "Button_Caption_0");
    EXPECT_TRUE(reg.Register("Button_Caption_2", &b));
    // Suffixes 0 and 2 are taken, so the lowest free one is 1. After 0 is freed, FirstFreeNumber
    // returns 0.
    EXPECT_EQ(reg.FirstFreeName("Button_Caption_"), "Button_Caption_1");
    EXPECT_FALSE(reg.Unregister("Button_Caption_2", &a)) << "only the holder frees a name";
    EXPECT_TRUE(reg.Unregister("Button_Caption_0", &a));
    EXPECT_EQ(reg.FirstFreeNumber("Button_Caption_"), 0);
}

TEST(DesignPages, AddMoveRemoveAndFrameGridNames)
{
    // A default design starts with one Button page whose base grid already holds rows such as
    // Btn_Width.
    TDesign design;
    ASSERT_EQ(design.PageCount(), 1);
    EXPECT_EQ(design.Page(0)->Caption(), "Button");
    EXPECT_EQ(design.BaseGrid()->Name(), "ButtonBaseInspector");
    EXPECT_EQ(design.FindRow("btn_width"), design.BaseGrid()->RowByName("Btn_Width"));

    TDesignPage *f0 = design.AddFramePage();
    TDesignPage *f1 = design.AddFramePage();
    // Suffixes 0 and 1 are taken, so the page inserted at 1 gets _2. The pages then read Button,
    // inserted, f0, f1.
    TDesignPage *inserted = design.AddFramePage(1);
    EXPECT_EQ(inserted->Grid()->Name(), "InspectorControl_2");
    EXPECT_EQ(design.Page(1), inserted);
    EXPECT_EQ(design.Page(3), f1);
    // Moving page 3 to 1 gives Button, f1, inserted, f0. A target index past the end is refused.
    ASSERT_TRUE(design.MovePage(3, 1));
    EXPECT_EQ(design.IndexOfGrid(f1->Grid()), 1);
    EXPECT_EQ(design.IndexOfGrid(f0->Grid()), 3);
    EXPECT_FALSE(design.MovePage(0, 9));

    // A grid whose name is taken is handed back.
    auto dup = std::make_unique<TPropGridModel>("inspectorcontrol_0");
    EXPECT_EQ(design.AddPage("Frame", std::move(dup)), nullptr);
    EXPECT_NE(dup, nullptr);

    // Clear removes every page, the Button page included, and frees all their names.
    design.Clear();
    EXPECT_EQ(design.PageCount(), 0);
    EXPECT_EQ(design.Registry().Count(), 0);
}

TEST(SpinEditorLimit, BoundsAreAppliedOnlyWhenTheyDiffer)
{
    // Bounds apply only if they still differ after a minimum above the maximum is lowered to it.
    // The result is then kept within int range.
    struct Case
    {
        long long value;
        double min, max;
        int expected;
    } cases[] = {
        {500, 5, 0, 500},              // minimum only: lowered to 0 = maximum, so no limit (width, height)
        {-3, 5, 0, -3},                //
        {16, 0, 15, 15},               // shadow depth
        {-1, 0, 15, 0},                //
        {0, 1, 100, 1},                // rounded corner
        {101, 1, 100, 100},            //
        {7, 0, 0, 7},                  // no limits at all
        {4, 3, 3, 4},                  // equal bounds mean no limit
        {9, 10, 8, 9},                 // a minimum above the maximum becomes the maximum: equal, no limit
        {1LL << 40, 0, 0, 2147483647}, // the result stays an int
        {5, std::numeric_limits<double>::quiet_NaN(), 1e300, 5},
    };
    // The streamed text shows which case failed.
    for (const Case &c : cases)
        EXPECT_EQ(SpinEditorLimit(c.value, c.min, c.max), c.expected)
            << c.value << " in " << c.min << ".." << c.max;

    // A step adds or subtracts and then applies the same limits: 15+1 stays 15, 96+5 becomes 100,
    // 3-5 becomes 1, and with 5..0 there is no limit, so 80+1 is 81.
    EXPECT_EQ(SpinEditorStep(15, 1, true, 0, 15), 15);
    EXPECT_EQ(SpinEditorStep(96, 5, true, 1, 100), 100);
    EXPECT_EQ(SpinEditorStep(3, 5, false, 1, 100), 1);
    EXPECT_EQ(SpinEditorStep(80, 1, true, 5, 0), 81);
    // Any number the editor's text holds steps without overflowing.
    EXPECT_EQ(SpinEditorStep(std::numeric_limits<long long>::max(), 1, true, 0, 0), 2147483647);
    EXPECT_EQ(SpinEditorStep(std::numeric_limits<long long>::min(), 5, false, 0, 0), -2147483647 - 1);
    EXPECT_EQ(SpinEditorStep(std::numeric_limits<long long>::max(), 1, true, 0, 15), 15);

    // True only when the minimum is below the maximum, matching when SpinEditorLimit clamps.
    EXPECT_FALSE(SpinEditorLimits(5, 0)); // width and height
    EXPECT_FALSE(SpinEditorLimits(3, 3));
    EXPECT_TRUE(SpinEditorLimits(0, 15));
    EXPECT_TRUE(SpinEditorLimits(1, 100));
}

TEST(RowClasses, CreatedByStoredNameAndClonedWithoutName)
{
    for (const char *name : {"TPropGridTextRow", "TPropGridTextPickRow", "TPropGridTextSpinRow",
                             "TPropGridTextCheckRow", "TPropGridTextButtonRow", "TPropGridTextGraphicRow"}) {
        // Each listed class name builds a row that reports that same name. A name outside the list
        // gives null.
        auto row = CreateRowByClassName(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->ClassName(), name);
    }
    EXPECT_EQ(CreateRowByClassName("TButton"), nullptr);

    TPropGridTextPickRow pick;
    pick.SetName("P");
    pick.SetItems({"Left", "Center"});
    pick.SetTextString("center");
    pick.SetOnCloseUp("GeneralPickRowCloseUp");
    // "center" matches the item "Center" at index 1 regardless of case.
    EXPECT_EQ(pick.ItemIndexOfText(), 1);
    // The copy keeps the items, text and close-up handler, but its name is left empty.
    auto copy = pick.CloneProperties();
    auto *copied = dynamic_cast<TPropGridTextPickRow *>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->Name().isEmpty());
    EXPECT_EQ(copied->Items(), pick.Items());
    EXPECT_EQ(copied->OnCloseUp(), "GeneralPickRowCloseUp");
    EXPECT_EQ(copied->Text(), "center");

    TPropGridTextCheckRow check;
    EXPECT_FALSE(check.Checked()) << "never set counts as cleared";
    check.SetTextString("true");
    EXPECT_FALSE(check.Checked()) << "only the exact text counts";
    // Setting checked writes the exact text "True", the only text that Checked accepts.
    check.SetChecked(true);
    EXPECT_EQ(check.Text(), "True");
}

} // namespace
