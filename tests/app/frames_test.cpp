/*
 * Tests the main form's frame pages: adding, duplicating, deleting and moving frames, inserting
 * and deleting objects, stacking order and selection. The fixture answers every question with Yes
 * and starts each test with one frame, an unmodified template and no recorded messages. Every
 * check is made from four sides that must agree: the tab titles, the per-page property grids
 * (their top rows, one per object), the frame tree and the controls on the canvas surface. Page
 * index 0 is always the base page "Button", so frame N sits at page index N and at tree item N -
 * 1.
 */
#include "main_form_fixture.h"

#include "platform/control_surface.h"
#include "platform/image.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "render/vi_arrow.h"
#include "widgets/graphic_host.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class FramesTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Set before Start() so any question asked while the form starts gets Yes; tests replace
        // it when they need No.
        Answer = [](const QString &) { return QMessageBox::Yes; };
        Start();
        // Start-up may mark the template modified and record messages, so both are reset here;
        // tests can then expect TemplateModified() and Messages to reflect only their own actions.
        Form->SetTemplateModified(false);
        Messages.clear();
    }
    TControlSurface &Canvas() { return Form->BackgroundScrollBox()->Surface(); }
    int Active() const { return Form->ActivePageIndex(); }
    // Includes the base page, so the frame count is Pages() - 1.
    int Pages() const { return Form->PageControl1()->count(); }
    QStringList Tabs() const
    {
        QStringList tabs;
        for (int i = 0; i < Pages(); ++i)
            tabs << Form->PageControl1()->tabText(i);
        return tabs;
    }
    // frame is 1-based; a frame with no tree item gives an empty list rather than failing.
    QStringList TreeChildren(int frame) const
    {
        QStringList texts;
        if (QTreeWidgetItem *node = Form->FrameTV()->topLevelItem(frame - 1))
            for (int i = 0; i < node->childCount(); ++i)
                texts << node->child(i)->text(0);
        return texts;
    }
    // The visible object controls from the lowest to the topmost, by name.
    QStringList CanvasOrder()
    {
        QStringList names;
        for (TGraphicControl *c : Canvas().Controls())
            if (c->Visible() && Form->IsFrameObject(c))
                names << c->Name();
        return names;
    }
    QStringList TopRows(int page) const
    {
        QStringList names;
        const TPropGridModel *grid = Form->Design().Grid(page);
        // A page without a grid yields an empty list; the grid check sits in the loop condition so
        // TopCount() is never called on null.
        for (int i = 0; grid && i < grid->TopCount(); ++i)
            names << grid->TopRow(i)->Name();
        return names;
    }
    bool Enabled(const char *action) const { return Form->Action(action)->isEnabled(); }
};

TEST_F(FramesTest, StartsWithOneFrameHoldingTheDefaultObjects)
{
    EXPECT_EQ(Tabs(), QStringList({"Button", "Frame 1"}));
    // Page 1 is the only frame, and it starts active rather than the base page.
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(TopRows(1), QStringList({"Button_Text_0", "Animation_Properties_0"}));
    auto *label = Canvas().FindComponentAs<TEZLabel>("Button_Caption_0");
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->Visible());
    // The base control stays the lowest item on the surface, under every frame object.
    EXPECT_EQ(Canvas().Items(0), &Form->ButtonBase());
    // The tree lists the text object, never the animation group.
    EXPECT_EQ(TreeChildren(1), QStringList({"Text (Banner Text)"}));
    EXPECT_EQ(Form->FrameTV()->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 68);
    EXPECT_EQ(Form->FrameTV()->topLevelItem(0)->child(0)->data(0, Qt::UserRole).toInt(), 70);
}

// With the base page active, the new frame goes in front as Frame 1 and the old frame becomes
// Frame 2, keeping its rows.
TEST_F(FramesTest, AddingWithTheBasePageActiveInsertsFrameOne)
{
    Form->PageControl1()->setCurrentIndex(0);
    Form->G.AutoAddTextObject = false;
    Form->G.AutoAddAnimProp = false;
    Form->Action("InsertFrameMenu")->trigger();
    EXPECT_EQ(Tabs(), QStringList({"Button", "Frame 1", "Frame 2"}));
    EXPECT_EQ(Active(), 1);
    EXPECT_TRUE(TopRows(1).isEmpty()); // both settings off: an empty frame
    EXPECT_EQ(TopRows(2), QStringList({"Button_Text_0", "Animation_Properties_0"}));
    EXPECT_TRUE(Form->TemplateModified());
    EXPECT_EQ(Form->StartingFrameIndexMaxValue(), 2);
    EXPECT_EQ(Form->FrameTV()->topLevelItemCount(), 2);
    EXPECT_TRUE(TreeChildren(1).isEmpty());
    EXPECT_EQ(TreeChildren(2), QStringList({"Text (Banner Text)"}));
    // The old frame's objects are hidden while the new frame is shown.
    EXPECT_FALSE(Canvas().FindComponent("Button_Caption_0")->Visible());

    Form->G.AutoAddTextObject = true;
    Form->G.AutoAddAnimProp = true;
    // Inserted after the active frame 1, so it lands at page 2. Object numbers continue from the
    // ones already used: text 1 and animation group 1.
    Form->AddFrame(false);
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(TopRows(2), QStringList({"Button_Text_1", "Animation_Properties_1"}));
    EXPECT_EQ(Form->Design().FindRow("Button_Text_1")->Caption(), "Banner Text (Banner Text)");
    EXPECT_TRUE(Canvas().FindComponent("Button_Caption_1")->Visible());
}

TEST_F(FramesTest, DuplicateCopiesTheActiveFrameWithNewNumbers)
{
    Form->Design().FindRow("Button_Text_0_Caption")->SetTextString("Buy|Now");
    Form->Action("DuplicateFrameMenu")->trigger();
    EXPECT_EQ(Active(), 2);
    // The copy takes the next free object numbers (_1) and is placed right after the active frame
    // 1.
    EXPECT_EQ(TopRows(2), QStringList({"Button_Text_1", "Animation_Properties_1"}));
    EXPECT_EQ(Form->Design().FindRow("Button_Text_1_Caption")->TextString(), "Buy|Now");
    auto *copy = Canvas().FindComponentAs<TEZLabel>("Button_Caption_1");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Caption(), "Buy\r\nNow");
    EXPECT_TRUE(copy->Visible());
    EXPECT_FALSE(Canvas().FindComponent("Button_Caption_0")->Visible());

    // The base page is never copied into a frame, whoever asks.
    Form->PageControl1()->setCurrentIndex(0);
    // Duplicating with the base page active adds no page, so the count stays at the 3 left by the
    // duplicate above.
    Form->AddFrame(true);
    EXPECT_EQ(Pages(), 3);
}

TEST_F(FramesTest, CommandAvailabilityFollowsPageAndFrameCount)
{
    // Each row gives a frame count, the active page index, and whether the delete, move-back,
    // move-forward and duplicate commands are enabled. For example, {3, 1}: with frame 1 of 3
    // active, it can be deleted and moved on but not back.
    const struct
    {
        int Frames, Active;
        bool Delete, Previous, Next, Duplicate;
    } cases[] = {
        {1, 0, false, false, false, false}, {1, 1, false, false, false, true},
        {3, 0, false, false, false, false}, {3, 1, true, false, true, true},
        {3, 2, true, true, true, true},     {3, 3, true, true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Frames << " frames, page " << c.Active);
        // Frames are only ever added, never removed, so the cases must stay in non-decreasing
        // order of Frames.
        while (Pages() - 1 < c.Frames)
            Form->AddFrame(false);
        Form->PageControl1()->setCurrentIndex(c.Active);
        for (const char *name : {"DeleteFrameMenu", "DeleteFramePop", "DeleteFrameTabPop", "DeleteFrameBtn"})
            EXPECT_EQ(Enabled(name), c.Delete) << name;
        for (const char *name : {"MoveFrameToPreviousMenu", "MoveFrameToBeginningMenu",
                                 "MoveFrameToPreviousPop", "MoveFrameToBeginningTabPop", "PreviousFrameBtn"})
            EXPECT_EQ(Enabled(name), c.Previous) << name;
        for (const char *name :
             {"MoveFrameToNextMenu", "MoveFrameToEndMenu", "MoveFrameToEndPop", "NextFrameBtn"})
            EXPECT_EQ(Enabled(name), c.Next) << name;
        for (const char *name : {"DuplicateFrameMenu", "DuplicateFramePop", "DuplicateFrameTabPop"})
            EXPECT_EQ(Enabled(name), c.Duplicate) << name;
        // Captions can be inserted only on a frame page, never on the base page.
        EXPECT_EQ(Enabled("InsertCaptionMenu"), c.Active > 0);
        EXPECT_TRUE(Enabled("InsertFrameMenu"));
    }
}

TEST_F(FramesTest, NoCallerDeletesTheBasePageOrTheLastFrame)
{
    // The only frame is not deleted.
    Form->DeleteFramePopClick();
    EXPECT_EQ(Pages(), 2);
    Form->PageControl1()->setCurrentIndex(0);
    Form->AddFrame(false);
    Form->PageControl1()->setCurrentIndex(0);
    // With the base page active, neither delete nor move changes the tabs. The empty Messages
    // shows that no confirmation was even asked.
    Form->DeleteFramePopClick();
    Form->MoveFrameToEndPopClick();
    EXPECT_EQ(Tabs(), QStringList({"Button", "Frame 1", "Frame 2"}));
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(FramesTest, DeletingLeavesFrameOneActiveWithNothingSelected)
{
    // AddFrame leaves the new frame, page 2, active; inserting the shape there selects it, which
    // the next line checks.
    Form->AddFrame(false); // frame 2, with text object 1
    Form->InsertShapeBtnClick();
    EXPECT_TRUE(Form->TextSizerControl());
    Form->SetTemplateModified(false);

    // Answering No to the confirmation leaves all three pages in place.
    Answer = [](const QString &) { return QMessageBox::No; };
    Form->Action("DeleteFrameMenu")->trigger();
    EXPECT_EQ(Messages, QStringList({"Delete the current frame(#2)?"}));
    EXPECT_EQ(Pages(), 3);

    Answer = [](const QString &) { return QMessageBox::Yes; };
    // On Yes, the frame goes together with its canvas controls and rows. Frame 1 becomes active
    // with its objects shown, nothing stays selected, and the starting-frame limit drops to the
    // new frame count.
    Form->Action("DeleteFrameMenu")->trigger();
    EXPECT_EQ(Tabs(), QStringList({"Button", "Frame 1"}));
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Form->TextSizerControl(), nullptr);
    EXPECT_EQ(Form->TextMoverControl(), nullptr);
    EXPECT_EQ(Canvas().FindComponent("Button_Caption_1"), nullptr);
    EXPECT_EQ(Canvas().FindComponent("Button_ShapeObject_0"), nullptr);
    EXPECT_EQ(Form->Design().FindRow("Button_Text_1"), nullptr);
    EXPECT_TRUE(Canvas().FindComponent("Button_Caption_0")->Visible());
    EXPECT_EQ(Form->FrameTV()->topLevelItemCount(), 1);
    EXPECT_TRUE(Form->TemplateModified());
    EXPECT_EQ(Form->StartingFrameIndexMaxValue(), 1);
}

TEST_F(FramesTest, MovingNeitherReformatsNorDeselects)
{
    Form->AddFrame(false);
    Form->AddFrame(false); // frames 1, 2, 3; frame 3 active
    Form->InsertLineBtnClick();
    TGraphicControl *line = Form->TextSizerControl();
    ASSERT_TRUE(line);
    // A row changed behind the editor's back shows only at the next format.
    Form->Design().FindRow("Button_Line_0_Left")->SetTextString("33");
    Form->SetTemplateModified(false);
    TPropGridModel *grid = Form->ActiveGrid();

    // Moving frame 3 to the beginning keeps the same grid object and inspector, now at page 1. The
    // tab titles are renumbered by position, and the line stays selected.
    Form->Action("MoveFrameToBeginningMenu")->trigger();
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Form->Design().Grid(1), grid);
    EXPECT_EQ(Form->GetActiveObjectInspector()->Model(), grid); // the tab moved with its page
    EXPECT_EQ(Tabs(), QStringList({"Button", "Frame 1", "Frame 2", "Frame 3"}));
    EXPECT_EQ(Form->TextSizerControl(), line);
    EXPECT_EQ(line->Left(), 0);
    EXPECT_TRUE(line->Visible());
    EXPECT_TRUE(Form->TemplateModified());
    EXPECT_EQ(TreeChildren(1), QStringList({"Line", "Text (Banner Text)"}));

    Form->MoveFrameToNextMenuClick();
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(Form->Design().Grid(2), grid);
    Form->MoveFrameToEndPopClick();
    EXPECT_EQ(Active(), 3);
    Form->MoveFrameToPreviousMenuClick();
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(Form->TextSizerControl(), line);
    // Every page, the base page included, must still pair its inspector with the design grid at
    // the same index after the moves.
    for (int i = 0; i < Pages(); ++i)
        EXPECT_EQ(Form->GetFrameObjectInspector(i)->Model(), Form->Design().Grid(i));

    // The rebuilt tree getting the focus leaves the active frame as it is.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(Form->FrameTV(), &focusIn);
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(Form->TextSizerControl(), line);
}

TEST_F(FramesTest, TreeAndCanvasStayInOppositeOrders)
{
    Form->InsertLineBtnClick();
    Form->InsertShapeBtnClick();
    // Four top rows: text, animation group, line, shape.
    Form->AddAnimationPropertiesMenuClick(); // the frame has one already: nothing happens
    EXPECT_EQ(TopRows(1).count(), 4);
    // The tree lists the topmost object first, while CanvasOrder lists it last; every reorder
    // below checks both.
    EXPECT_EQ(TreeChildren(1), QStringList({"Shape", "Line", "Text (Banner Text)"}));
    EXPECT_EQ(CanvasOrder(),
              QStringList({"Button_Caption_0", "Button_LineObject_0", "Button_ShapeObject_0"}));

    TPropGrid *grid = Form->GetActiveObjectInspector();
    grid->SetFocusedNode(Form->Design().FindRow("Button_Text_0"));
    // The selected shape is the topmost object, so the commands themselves are unavailable.
    EXPECT_FALSE(Enabled("BringtoFrontMenu"));
    // Bring-to-front acts on the row focused in the grid, the text, even though the menu command
    // is disabled.
    Form->BringtoFrontPopClick();
    EXPECT_EQ(TreeChildren(1), QStringList({"Text (Banner Text)", "Shape", "Line"}));
    EXPECT_EQ(CanvasOrder(),
              QStringList({"Button_LineObject_0", "Button_ShapeObject_0", "Button_Caption_0"}));

    grid->SetFocusedNode(Form->Design().FindRow("Button_Shape_0"));
    // The shape goes under the other frame objects, but the base stays below everything at item 0.
    Form->SendtoBackPopClick();
    EXPECT_EQ(TreeChildren(1), QStringList({"Text (Banner Text)", "Line", "Shape"}));
    EXPECT_EQ(CanvasOrder(),
              QStringList({"Button_ShapeObject_0", "Button_LineObject_0", "Button_Caption_0"}));
    EXPECT_EQ(Canvas().Items(0), &Form->ButtonBase());

    // A child row focused: nothing moves.
    grid->SetFocusedNode(Form->Design().FindRow("Button_Line_0_Width"));
    Form->BringtoFrontPopClick();
    EXPECT_EQ(TreeChildren(1), QStringList({"Text (Banner Text)", "Line", "Shape"}));

    // Selecting on either side finds the same object on the other.
    Form->SelectObject(Canvas().FindComponent("Button_LineObject_0"));
    ASSERT_TRUE(Form->FrameTV()->currentItem());
    EXPECT_EQ(Form->FrameTV()->currentItem()->text(0), "Line");
    // Choosing the first tree child, the text, selects its caption control and focuses its row in
    // the grid.
    Form->FrameTV()->setCurrentItem(Form->FrameTV()->topLevelItem(0)->child(0));
    EXPECT_EQ(Form->TextSizerControl(), Canvas().FindComponent("Button_Caption_0"));
    EXPECT_EQ(grid->FocusedNode(), Form->Design().FindRow("Button_Text_0"));
    // The frame's top-level tree item stands for the base control.
    Form->FrameTV()->setCurrentItem(Form->FrameTV()->topLevelItem(0));
    EXPECT_EQ(Form->TextSizerControl(), &Form->ButtonBase());
}

TEST_F(FramesTest, InsertingAndDeletingObjects)
{
    Form->Action("InsertCaptionMenu")->trigger();
    // The inserted text takes the next text number, 1, and becomes selected.
    EXPECT_EQ(Form->TextSizerControl(), Canvas().FindComponent("Button_Caption_1"));
    EXPECT_TRUE(Form->TemplateModified());
    // The new text has its measured size in its rows.
    EXPECT_NE(Form->Design().FindRow("Button_Text_1_Position_Width")->TextString(), "0");
    Form->InsertImagePopClick(); // no dialog (AutoOpenFD off): the shipped stand-in picture
    auto *image = Canvas().FindComponentAs<TImage>("Button_Image_0");
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->Picture().Empty());
    EXPECT_EQ(Form->TextMoverControl(), image);
    // A text object is relabelled when it is first formatted.
    EXPECT_EQ(TreeChildren(1), QStringList({"Graphic", "Text(Banner Text)", "Text (Banner Text)"}));

    Form->SetTemplateModified(false);
    // Deleting asks for confirmation, then removes the control and its rows, clears the selection
    // and leaves two tree children; the delete command is disabled with nothing selected.
    Form->DeleteSelectedObjectPopClick();
    EXPECT_EQ(Messages.last(), "Delete the selected object?");
    EXPECT_EQ(Canvas().FindComponent("Button_Image_0"), nullptr);
    EXPECT_EQ(Form->Design().FindRow("Button_Graphic_0_Image"), nullptr);
    EXPECT_EQ(Form->TextSizerControl(), nullptr);
    EXPECT_TRUE(Form->TemplateModified());
    EXPECT_EQ(TreeChildren(1).count(), 2);
    EXPECT_FALSE(Enabled("DeleteSelectedObjectMenu"));

    // The base is never deleted as an object.
    Form->SelectObject(&Form->ButtonBase());
    // Even when the base is selected, it stays on the surface as item 0.
    Form->DeleteSelectedObjectPopClick();
    EXPECT_EQ(Canvas().Items(0), &Form->ButtonBase());

    // Inserting is for frames only.
    Form->PageControl1()->setCurrentIndex(0);
    const int controls = Canvas().Count();
    // Neither the menu action nor the toolbar button adds a control while the base page is active.
    Form->Action("InsertShapeMenu")->trigger();
    Form->InsertShapeBtnClick();
    EXPECT_EQ(Canvas().Count(), controls);
}

TEST_F(FramesTest, ClicksOnTheCanvasSelectTheTopmostObject)
{
    // The shape is inserted last, so it lies on top of the text at the same origin.
    Form->InsertShapeBtnClick(); // over the text, at 0, 0
    Form->RefreshFrameMenuClick();
    TGraphicHost *host = Form->BackgroundScrollBox();
    // The canvas leaves room around the base.
    ASSERT_GT(host->width(), Form->ButtonBase().Width());
    ASSERT_GT(host->height(), Form->ButtonBase().Height());
    // (3, 3) lies under both the shape and the text; the topmost, the shape, is selected and its
    // tree item made current.
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(Form->TextSizerControl(), Canvas().FindComponent("Button_ShapeObject_0"));
    EXPECT_EQ(Form->FrameTV()->currentItem()->text(0), "Shape");
    const int baseX = Form->ButtonBase().Width() - 3;
    // A point 3 pixels inside the base's right edge is expected to miss both frame objects, so the
    // base itself is selected, with no mover control.
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(baseX, 3));
    EXPECT_EQ(Form->TextSizerControl(), &Form->ButtonBase());
    EXPECT_EQ(Form->TextMoverControl(), nullptr);
    // A click in the margin around the base clears the selection.
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(host->width() - 2, host->height() - 2));
    EXPECT_EQ(Form->TextSizerControl(), nullptr);
}

TEST_F(FramesTest, RowEditsShowAtOnceAndMouseOverRefreshUsesItsColours)
{
    TPropGrid *grid = Form->GetActiveObjectInspector();
    TPropGridTextRow *left = Form->Design().FindRow("Button_Text_0_Position_Left");
    grid->SetFocusedNode(left);
    // The edit goes through the grid's editor, and posting it moves the caption at once, without a
    // refresh.
    grid->EditFocused();
    grid->SetEditorText("25");
    grid->PostEditor();
    EXPECT_EQ(Canvas().FindComponent("Button_Caption_0")->Left(), 25);
    Form->Design().FindRow("Button_Text_0_Font_MouseOverColor")->SetTextString("clRed");
    // The mouse-over refresh formats the text with its MouseOverColor row; the ordinary refresh
    // after it goes back to the normal font colour, black.
    Form->Action("RefreshMouseOverBtn")->trigger();
    EXPECT_EQ(Canvas().FindComponentAs<TEZLabel>("Button_Caption_0")->Font().Color(), clRed);
    Form->RefreshFrameMenuClick();
    EXPECT_EQ(Canvas().FindComponentAs<TEZLabel>("Button_Caption_0")->Font().Color(), clBlack);
}

TEST_F(FramesTest, ARowThatCannotBeReadIsReportedAndTheObjectStays)
{
    Form->Design().FindRow("Button_Text_0_Font_Color")->SetTextString("no colour");
    // A direct format call passes the conversion error up to the caller. The caption is neither
    // hidden nor removed.
    EXPECT_THROW(Form->FormatFrameObjects(false), EConvertError);
    EXPECT_TRUE(Canvas().FindComponent("Button_Caption_0")->Visible());
    // A page change reports it rather than failing.
    Form->PageControl1()->setCurrentIndex(0);
    Form->PageControl1()->setCurrentIndex(1);
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_TRUE(Messages.last().contains("no colour"));
    EXPECT_TRUE(Canvas().FindComponent("Button_Caption_0")->Visible());
}

} // namespace
