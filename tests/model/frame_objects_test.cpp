/*
 * Tests the frame-object model over a whole design: adding text, image, line, shape and animation
 * groups to frame pages, how those objects are numbered and named, duplicating a frame, the frame
 * tree and the frame commands. DesignFixture builds a design with its base page prepared and hands
 * out frame pages on demand, so each test starts from the same state and calls only the functions
 * it checks. Each object carries two names: the row name of its category, such as Button_Text_0,
 * and the control name held in its _Name row, such as Button_Caption_0. The tests move between the
 * two, removing rows by row name while Add hands back control names.
 */
#include "model/base_page.h"
#include "model/design.h"
#include "model/frame_objects.h"
#include "model/pick_lists.h"

#include <gtest/gtest.h>

namespace {

// A design as the program starts it: the base with its start lists, and frame pages on request.
struct DesignFixture
{
    TDesign Design{true};
    TObjectContext Context;

    // The base grid is filled first and only then read into the object context, so the context
    // sees the filled lists and start values. The font names are fixed here so the font row's
    // items can be compared exactly.
    DesignFixture()
    {
        FillBasePickLists(*Design.BaseGrid());
        SetBaseStartValues(*Design.BaseGrid());
        Context = ObjectContextFromBase(*Design.BaseGrid());
        Context.FontNames = {"Arial", "Courier New"};
    }
    // Page 0 is the base, so asking for page 2 on a fresh design adds frame pages until
    // PageCount() is 3; a page already present is returned as it is.
    TPropGridModel &Frame(int page)
    {
        while (Design.PageCount() <= page)
            Design.AddFramePage();
        return *Design.Grid(page);
    }
    // Returns the control name the new object was given, not its row name. A failed add is
    // recorded as a test failure, but the test goes on with an empty name.
    QString Add(int page, TFrameObjectKind kind, const QString &caption = QStringLiteral("Banner Text"))
    {
        QString name;
        EXPECT_TRUE(AddObjectParametersToInspector(Frame(page), kind, Context, caption, name));
        return name;
    }
    // Looks the row up over the whole design, not one page, and gives a marker string instead of
    // dereferencing null, so a missing row shows up as a mismatched value rather than a crash.
    QString Value(const QString &row) const
    {
        const TPropGridTextRow *r = Design.FindRow(row);
        return r ? r->TextString() : QStringLiteral("<missing>");
    }
};

using K = TFrameObjectKind;

// Each case runs on a fresh fixture, so numbers never carry over from one case to the next.
TEST(ObjectNumbering, FirstFreeNumberPerKindOverTheDesign)
{
    struct Case
    {
        const char *What;
        std::function<QString(DesignFixture &)> Steps;
        const char *Expected;
    };
    const Case cases[] = {
        {"first text object", [](DesignFixture &f) { return f.Add(1, K::okText); }, "Button_Caption_0"},
        {"deleted and added again",
         [](DesignFixture &f) {
             f.Add(1, K::okText);
             // Removal goes by the row name Button_Text_0 while Add returned the control name;
             // freeing number 0 lets the next text object take it again.
             f.Frame(1).RemoveRow(f.Design.FindRow("Button_Text_0"));
             return f.Add(1, K::okText);
         },
         "Button_Caption_0"},
        {"text 0 on frame 1, new text on frame 2",
         [](DesignFixture &f) {
             f.Add(1, K::okText);
             // Number 0 is taken on frame 1, so the new text on frame 2 gets 1: free numbers are
             // looked for across the design, not per page.
             return f.Add(2, K::okText);
         },
         "Button_Caption_1"},
        {"kinds count separately",
         [](DesignFixture &f) {
             f.Add(1, K::okText);
             return f.Add(1, K::okImage);
         },
         "Button_Image_0"},
        {"line and shape",
         [](DesignFixture &f) {
             f.Add(1, K::okLine);
             f.Add(2, K::okShape);
             return f.Add(1, K::okLine) + "," + f.Add(1, K::okShape);
         },
         "Button_LineObject_1,Button_ShapeObject_1"},
    };
    for (const Case &c : cases) {
        DesignFixture f;
        EXPECT_EQ(c.Steps(f), QString::fromLatin1(c.Expected)) << c.What;
    }
}

TEST(ObjectSchema, TextRowsCarryFullNamesLevelsAndValues)
{
    DesignFixture f;
    f.Add(1, K::okText);
    TPropGridModel &grid = f.Frame(1);
    // The only object is the first top-level row, and its category opens expanded.
    TPropGridTextRow *category = grid.TopRow(0);
    ASSERT_TRUE(category);
    EXPECT_EQ(category->Name(), "Button_Text_0");
    EXPECT_EQ(category->Caption(), "Banner Text(Banner Text)");
    EXPECT_TRUE(category->IsCategory());
    EXPECT_TRUE(category->Expanded());

    // A sample of the object's rows, one for each kind of row and each depth. Level 1 is a direct
    // child of the category, and deeper levels sit in groups such as Border, Font, Font_Style and
    // Attributes_Shadow_Offset.
    const struct
    {
        const char *Name;
        int Level;
        TRowKind Kind;
        const char *Value;
    } rows[] = {
        {"Button_Text_0_Name", 1, TRowKind::rkText, "Button_Caption_0"},
        {"Button_Text_0_Caption", 1, TRowKind::rkText, "Banner Text"},
        {"Button_Text_0_Alignment", 1, TRowKind::rkPickFreeText, "Center"},
        {"Button_Text_0_Direction", 1, TRowKind::rkPick, "Normal"},
        {"Button_Text_0_BackgroundColor", 1, TRowKind::rkColor, "clWhite"},
        {"Button_Text_0_Border_Visible", 2, TRowKind::rkCheck, "False"},
        {"Button_Text_0_Font_Name", 2, TRowKind::rkPickFreeText, "Arial"},
        {"Button_Text_0_Font_MouseOverColor", 2, TRowKind::rkColor, "clWhite"},
        {"Button_Text_0_Font_Style_Bold", 3, TRowKind::rkCheck, "False"},
        {"Button_Text_0_Font_Style_StrikeOut", 3, TRowKind::rkCheck, "False"},
        {"Button_Text_0_Position_Width", 2, TRowKind::rkSpin, "0"},
        {"Button_Text_0_Attributes_Shadow_Color", 3, TRowKind::rkColor, "clGray"},
        {"Button_Text_0_Attributes_Shadow_Offset_Horizontal", 4, TRowKind::rkSpin, "1"},
        {"Button_Text_0_Image_Map_URL", 1, TRowKind::rkText, ""},
    };
    for (const auto &r : rows) {
        TPropGridTextRow *row = grid.RowByName(r.Name);
        ASSERT_TRUE(row) << r.Name;
        EXPECT_EQ(row->Name(), r.Name); // spelling as well as presence
        EXPECT_EQ(row->Level(), r.Level) << r.Name;
        EXPECT_EQ(row->Kind(), r.Kind) << r.Name;
        EXPECT_EQ(row->TextString(), r.Value) << r.Name;
    }
    EXPECT_TRUE(grid.RowByName("Button_Text_0_Name")->ReadOnly());
    EXPECT_EQ(grid.RowByName("Button_Text_0_Caption")->MaxLength(), 255);
    // RowByNameAs is used where the row must be of a subclass so its limits or items can be read.
    auto *size = grid.RowByNameAs<TPropGridTextSpinRow>("Button_Text_0_Font_Size");
    EXPECT_EQ(size->MinValue(), 5);
    EXPECT_EQ(size->MaxValue(), 150);
    auto *font = grid.RowByNameAs<TPropGridTextPickRow>("Button_Text_0_Font_Name");
    // The font items come from the context set in the fixture, not from the base page.
    EXPECT_EQ(font->Items(), QStringList({"Arial", "Courier New"}));
    auto *style = grid.RowByNameAs<TPropGridTextPickRow>("Button_Text_0_Attributes_Style");
    EXPECT_EQ(style->Items(), QStringList({"Normal", "Recessed", "Raised", "Shadowed"}));
    EXPECT_EQ(style->OnCloseUp(), "GeneralPickRowCloseUp");
    // Groups stay shut when the object opens one level.
    EXPECT_FALSE(grid.RowByName("Button_Text_0_Font")->Expanded());
    // The category plus the 35 rows below it at every level; adding a row to the schema or
    // dropping one changes this count.
    EXPECT_EQ(grid.RowCount(), 1 + 35);
}

TEST(ObjectSchema, LineAndShapeTakeTheirSizeAndListsFromTheBase)
{
    DesignFixture f;
    // Odd base sizes make the derived values easy to tell apart. The line's height follows the
    // base height of 61 while its width stays 10; the shape's 100 by 30 matches half of 201 by 61
    // with the remainder dropped.
    f.Context.BaseWidth = 201;
    f.Context.BaseHeight = 61;
    f.Add(1, K::okLine);
    f.Add(1, K::okShape);
    EXPECT_EQ(f.Value("Button_Line_0_Height"), "61");
    EXPECT_EQ(f.Value("Button_Line_0_Width"), "10");
    EXPECT_EQ(f.Value("Button_Shape_0_Width"), "100");
    EXPECT_EQ(f.Value("Button_Shape_0_Height"), "30");
    EXPECT_EQ(f.Value("Button_Shape_0_Shadow_Direction"), "None");
    EXPECT_EQ(f.Value("Button_Shape_0_Shadow_Style"), "Solid");
    EXPECT_EQ(f.Value("Button_Shape_0_Bevel_Direction"), "None");
    EXPECT_EQ(f.Value("Button_Shape_0_Bevel_Blend"), "True");
    EXPECT_EQ(f.Value("Button_Shape_0_Name"), "Button_ShapeObject_0");
    auto *shape = f.Frame(1).RowByNameAs<TPropGridTextPickRow>("Button_Shape_0_Shape");
    EXPECT_EQ(shape->Items(), BannerShapeList().Items());
    EXPECT_TRUE(shape->DropDownListStyle());
    // The lists are copies: a later change of the base list does not reach the object.
    f.Design.BaseGrid()->RowByNameAs<TPropGridTextPickRow>("Btn_Shape")->SetItems({"Only"});
    EXPECT_EQ(shape->Items(), BannerShapeList().Items());
    // Line objects get no image map row.
    EXPECT_EQ(f.Frame(1).RowByName("Button_Line_0_Image_Map_URL"), nullptr);
    // Newest object first.
    EXPECT_EQ(f.Frame(1).TopRow(0)->Name(), "Button_Shape_0");
    EXPECT_EQ(f.Frame(1).TopRow(1)->Name(), "Button_Line_0");
}

TEST(ObjectSchema, AnimationGroupStaysLastAndShut)
{
    DesignFixture f;
    // Context values set after the fixture's constructor are the ones the animation group picks
    // up.
    f.Context.AnimationSpeed = 40;
    f.Context.ReplaceMode = 2;
    f.Add(1, K::okText);
    ASSERT_TRUE(AddAnimationParametersToInspector(f.Frame(1), f.Context));
    // Objects added after the animation group must still be placed above it, which the check on
    // the last top row proves.
    f.Add(1, K::okImage);
    f.Add(1, K::okShape);
    TPropGridModel &grid = f.Frame(1);
    TPropGridTextRow *last = grid.TopRow(grid.TopCount() - 1);
    EXPECT_EQ(last->Name(), "Animation_Properties_0");
    EXPECT_FALSE(last->Expanded());
    EXPECT_EQ(f.Value("Animation_Properties_0_DelaySpeed"), "40");
    EXPECT_EQ(f.Value("Animation_Properties_0_ReplaceMode"), "With Background Color");
    QString name;
    EXPECT_TRUE(HasAnimationProperites(&grid, name));
    EXPECT_EQ(name, "Animation_Properties_0");
    // A null grid gives false and also clears the name left by the previous call.
    EXPECT_FALSE(HasAnimationProperites(nullptr, name));
    EXPECT_TRUE(name.isEmpty());
    // Frame 2 is created by this call and so holds no animation group.
    EXPECT_FALSE(HasAnimationProperites(&f.Frame(2), name));
}

TEST(ObjectNames, WordMapsFollowTheirTestOrder)
{
    // Row-name words map to control-name words (Text to Caption, Shape to ShapeObject, Line to
    // LineObject, Graphic to Image) with the number kept; a name that matches none passes through
    // unchanged.
    EXPECT_EQ(ControlNameFromRowName("Button_Text_3"), "Button_Caption_3");
    EXPECT_EQ(ControlNameFromRowName("Button_Shape_3"), "Button_ShapeObject_3");
    EXPECT_EQ(ControlNameFromRowName("Button_Line_3"), "Button_LineObject_3");
    EXPECT_EQ(ControlNameFromRowName("Button_Graphic_3"), "Button_Image_3");
    EXPECT_EQ(ControlNameFromRowName("Animation_Properties_0"), "Animation_Properties_0");
    EXPECT_EQ(RowNameFromControlName("Button_Caption_3"), "Button_Text_3");
    EXPECT_EQ(RowNameFromControlName("Button_Image_3"), "Button_Graphic_3");
    EXPECT_EQ(RowNameFromControlName("Button_ShapeObject_3"), "Button_Shape_3");
    EXPECT_EQ(RowNameFromControlName("Button_LineObject_3"), "Button_Line_3");

    // FormatKindOfRow accepts only object rows, DuplicateKindOfRow accepts animation groups as
    // well, and CanvasKindOfControl works on control names.
    TFrameObjectKind kind;
    EXPECT_TRUE(FormatKindOfRow("Button_Shape_2", kind));
    EXPECT_EQ(kind, K::okShape);
    EXPECT_FALSE(FormatKindOfRow("Animation_Properties_0", kind));
    EXPECT_FALSE(FormatKindOfRow("Btn_Shape", kind)); // base rows are never objects
    EXPECT_TRUE(CanvasKindOfControl("Button_LineObject_1", kind));
    EXPECT_EQ(kind, K::okLine);
    EXPECT_TRUE(CanvasKindOfControl("Button_Image_1", kind));
    EXPECT_EQ(kind, K::okImage);
    EXPECT_TRUE(DuplicateKindOfRow("Animation_Properties_4", kind));
    EXPECT_EQ(kind, K::okAnimation);
}

TEST(DuplicateFrame, WorkedExampleRenumbersAndKeepsValues)
{
    DesignFixture f;
    f.Add(1, K::okText);
    // Three images get numbers 0, 1 and 2; once 0 and 1 are removed only Button_Graphic_2 remains,
    // so its copy can take 0.
    for (int i = 0; i < 3; ++i)
        f.Add(1, K::okImage);
    f.Frame(1).RemoveRow(f.Design.FindRow("Button_Graphic_0"));
    f.Frame(1).RemoveRow(f.Design.FindRow("Button_Graphic_1"));
    // Raw bytes with zeros inside; the explicit length keeps them, and minus one drops the
    // literal's terminator.
    static const char bytes[] = "BM\x00\x01\x02\xff picture bytes";
    const QByteArray picture(bytes, sizeof bytes - 1);
    f.Design.FindRow("Button_Graphic_2_Image")->SetText(picture);
    // A caption holding a separator character, to show that it survives the copy unchanged.
    f.Design.FindRow("Button_Text_0_Caption")->SetTextString("Buy|Now");
    AddAnimationParametersToInspector(f.Frame(1), f.Context);

    TPropGridModel &copy = f.Frame(2);
    // Each copied object takes the first free number over the design: the image gets 0 since 0 and
    // 1 were freed, while the text and the animation group get 1 because the source keeps 0. The
    // top-level order of the source is kept in the copy.
    ASSERT_TRUE(CreateDuplicateFrame(f.Frame(1), copy, f.Design.Registry()));
    ASSERT_EQ(copy.TopCount(), 3);
    EXPECT_EQ(copy.TopRow(0)->Name(), "Button_Graphic_0");
    EXPECT_EQ(copy.TopRow(1)->Name(), "Button_Text_1");
    EXPECT_EQ(copy.TopRow(2)->Name(), "Animation_Properties_1");
    EXPECT_EQ(f.Value("Button_Text_1_Name"), "Button_Caption_1");
    EXPECT_EQ(f.Value("Button_Graphic_0_Name"), "Button_Image_0");
    EXPECT_EQ(f.Design.FindRow("Button_Graphic_0_Image")->Text(), picture);
    EXPECT_EQ(f.Value("Button_Text_1_Caption"), "Buy|Now");
    // Every row of the copy, its values and classes equal to the source's, and all in the registry.
    const auto from = f.Frame(1).AllRows(), to = copy.AllRows();
    ASSERT_EQ(from.size(), to.size());
    for (size_t i = 0; i < from.size(); ++i) {
        EXPECT_EQ(from[i]->ClassName(), to[i]->ClassName());
        // The _Name rows differ on purpose, since each holds its object's new control name.
        if (!from[i]->Name().endsWith("_Name")) {
            EXPECT_EQ(from[i]->Text(), to[i]->Text()) << to[i]->Name().toStdString();
        }
        // FindRow over the design returning the very same row shows that the copied rows were
        // entered in the registry.
        EXPECT_EQ(f.Design.FindRow(to[i]->Name()), to[i]);
    }
    // The source is untouched.
    EXPECT_EQ(f.Value("Button_Text_0_Name"), "Button_Caption_0");
}

TEST(DuplicateFrame, RenamesOnlyTheObjectsOwnRows)
{
    DesignFixture f;
    // Texts 0 to 10 with captions T0 to T10; removing 0 to 9 leaves only Button_Text_10.
    for (int i = 0; i <= 10; ++i)
        f.Add(1, K::okText, QStringLiteral("T%1").arg(i));
    for (int i = 0; i <= 9; ++i)
        f.Frame(1).RemoveRow(f.Design.FindRow(QStringLiteral("Button_Text_%1").arg(i)));
    // These two take the freed numbers 0 and 1; removing 0 then leaves objects 1 and 10.
    f.Add(1, K::okText, "first");
    f.Add(1, K::okText, "T1");
    f.Frame(1).RemoveRow(f.Design.FindRow("Button_Text_0"));
    // Objects 1 (topmost) and 10. Renaming object 1 must leave the rows of object 10 alone.
    TPropGridModel &copy = f.Frame(2);
    // With 1 and 10 in use, object 1 is copied as 0 and object 10 as 2. Because Button_Text_10
    // begins with Button_Text_1, renaming by plain prefix would turn object 10's rows into
    // Button_Text_00_..., which the checks below rule out.
    ASSERT_TRUE(CreateDuplicateFrame(f.Frame(1), copy, f.Design.Registry()));
    EXPECT_EQ(copy.TopRow(0)->Name(), "Button_Text_0");
    EXPECT_EQ(copy.TopRow(1)->Name(), "Button_Text_2");
    EXPECT_EQ(f.Value("Button_Text_0_Caption"), "T1");
    EXPECT_EQ(f.Value("Button_Text_2_Caption"), "T10");
    EXPECT_EQ(f.Value("Button_Text_2_Name"), "Button_Caption_2");
    EXPECT_EQ(copy.RowCount(), f.Frame(1).RowCount());
    for (TPropGridTextRow *row : copy.AllRows())
        EXPECT_TRUE(row->Name().startsWith("Button_Text_0") || row->Name().startsWith("Button_Text_2"))
            << row->Name().toStdString();
    EXPECT_EQ(copy.RowByName("Button_Text_00_Caption"), nullptr);
}

TEST(FrameTree, ChildrenFollowTheGridWithoutAnimationGroups)
{
    DesignFixture f;
    f.Add(1, K::okText);
    AddAnimationParametersToInspector(f.Frame(1), f.Context);
    f.Add(1, K::okImage);
    f.Add(1, K::okLine);
    f.Add(1, K::okShape);
    f.Design.FindRow("Button_Text_0")->SetCaption(TextObjectCategoryCaption("Buy|Now"));
    // One item per object in grid order, newest first; the animation group gets no item.
    const auto items = FrameTreeItems(f.Frame(1));
    ASSERT_EQ(items.size(), 4u);
    const std::pair<const char *, int> expected[] = {
        {"Shape", 71}, {"Line", 69}, {"Graphic", 72}, {"Text (Buy|Now)", 70}};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Text, expected[i].first);
        EXPECT_EQ(items[i].ImageIndex, expected[i].second);
    }
}

TEST(FrameCommands, AvailabilityOverPagesAndFrameCounts)
{
    using C = TFrameCommand;
    // Columns: delete, previous, beginning, next, end, duplicate.
    const struct
    {
        int Active, Pages;
        bool Delete, Previous, Next, Duplicate;
    } cases[] = {
        {0, 2, false, false, false, false}, // base page, one frame
        {1, 2, false, false, false, true},  // the only frame
        {0, 4, false, false, false, false}, // base page, three frames
        {1, 4, true, false, true, true},    // first frame
        {2, 4, true, true, true, true},     // middle
        {3, 4, true, true, false, true},    // last frame
    };
    // Add and go-to are offered in every case; beginning always follows previous, and end always
    // follows next.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.Active << " of " << c.Pages);
        EXPECT_TRUE(FrameCommandAvailable(C::fcAdd, c.Active, c.Pages));
        EXPECT_TRUE(FrameCommandAvailable(C::fcGoTo, c.Active, c.Pages));
        EXPECT_EQ(FrameCommandAvailable(C::fcDelete, c.Active, c.Pages), c.Delete);
        EXPECT_EQ(FrameCommandAvailable(C::fcPrevious, c.Active, c.Pages), c.Previous);
        EXPECT_EQ(FrameCommandAvailable(C::fcBeginning, c.Active, c.Pages), c.Previous);
        EXPECT_EQ(FrameCommandAvailable(C::fcNext, c.Active, c.Pages), c.Next);
        EXPECT_EQ(FrameCommandAvailable(C::fcEnd, c.Active, c.Pages), c.Next);
        EXPECT_EQ(FrameCommandAvailable(C::fcDuplicate, c.Active, c.Pages), c.Duplicate);
    }
    // Targets are page indices and -1 means no move. Beginning goes to 1, the first frame, and end
    // goes to Pages minus 1, so from page 2 of 5 the target is 4.
    EXPECT_EQ(FrameMoveTarget(C::fcBeginning, 3, 5), 1);
    EXPECT_EQ(FrameMoveTarget(C::fcEnd, 2, 5), 4);
    EXPECT_EQ(FrameMoveTarget(C::fcPrevious, 1, 5), -1); // the base page never moves
    EXPECT_EQ(FrameMoveTarget(C::fcNext, 0, 5), -1);
}

} // namespace

namespace {

TEST(ObjectSchema, OlderTextObjectsGetTheirMissingRowsOnce)
{
    DesignFixture f;
    f.Add(1, K::okText);
    TPropGridModel &grid = f.Frame(1);
    // The four rows removed here are Direction, Border, Font_MouseOverColor and BackgroundColor.
    for (const char *gone : {"Button_Text_0_Direction", "Button_Text_0_Border",
                             "Button_Text_0_Font_MouseOverColor", "Button_Text_0_BackgroundColor"})
        ASSERT_TRUE(grid.RemoveRow(grid.RowByName(gone))) << gone;
    const int rows = grid.RowCount();
    // Six rows come back: the four removed rows plus Border_Visible and Border_Color inside the
    // Border group.
    EXPECT_EQ(AddMissingTextObjectRows(grid, "Button_Text_0_"), 6);
    EXPECT_EQ(grid.RowCount(), rows + 6);
    // A second call finds nothing missing and adds nothing.
    EXPECT_EQ(AddMissingTextObjectRows(grid, "Button_Text_0_"), 0);
    TPropGridTextRow *category = grid.RowByName("Button_Text_0");
    // Each added row is the last child; the mouse-over colour sits under the category itself.
    const char *tail[] = {"Button_Text_0_Direction", "Button_Text_0_BackgroundColor",
                          "Button_Text_0_font_MouseOverColor", "Button_Text_0_Border"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(category->Child(category->ChildCount() - 4 + i)->Name(), tail[i]);
    // The restored rows get their captions, start values and levels as well as their places.
    EXPECT_EQ(grid.RowByName("Button_Text_0_Font_MouseOverColor")->Caption(), "Mouseover Color");
    EXPECT_EQ(f.Value("Button_Text_0_Border_Visible"), "False");
    EXPECT_EQ(f.Value("Button_Text_0_Border_Color"), "clBlack");
    EXPECT_EQ(grid.RowByName("Button_Text_0_Border_Color")->Level(), 2);
    EXPECT_EQ(f.Value("Button_Text_0_Direction"), "Normal");
}

} // namespace
