/*
 * Tests TEditCanvas by recording which FakeEditor services it calls, and in what order. The
 * fixture puts a base shape and three controls (a shape, a line and a label) on a graphic host,
 * with two rulers and a three-panel status bar. Each test selects, deletes or queries controls,
 * then compares Editor.Log, the status text and the surface contents. The dialog runner is swapped
 * for one that answers Yes, and it is restored when the fixture is destroyed.
 */
#include "fake_editor.h"

#include "editor/custom_ruler.h"
#include "editor/edit_canvas.h"
#include "widgets/my_status.h"
#include "model/design.h"
#include "model/global_settings.h"
#include "model/prop_grid_model.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "render/vi_arrow.h"
#include "widgets/dialog_runner.h"
#include "widgets/graphic_host.h"

#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

class EditCanvasTest : public ::testing::Test
{
protected:
    EditCanvasTest()
    {
        // Host, the rulers and the status bar are Qt children of Form, so they are freed with it;
        // Form is the first member declared, so it outlives none of the raw pointers' uses.
        Host = new TGraphicHost(&Form);
        Host->resize(400, 200);
        Base = Host->Surface().Add(std::make_unique<TManyShape>());
        Base->SetName("ButtonBase");
        Base->SetBounds(0, 0, 200, 60);
        // The fake returns these from CanvasSurface and ButtonBase and dereferences them, so they
        // must be set before the canvas is built.
        Editor.Surface = &Host->Surface();
        Editor.Base = Base;
        // The control names use the "Object" and "Caption" pattern, while the fake's inspector
        // rows are named Button_Shape_0, Button_Line_0 and Button_Text_0; the tests expect the
        // canvas to map one to the other.
        Shape = Add<TManyShape>("Button_ShapeObject_0", 10);
        Line = Add<TviArrowEx>("Button_LineObject_0", 20);
        Text = Add<TEZLabel>("Button_Caption_0", 30);
        auto *h = new TGraphicRuler(&Form);
        auto *v = new TGraphicRuler(&Form);
        Status = new TmyStatusBar(&Form);
        // Panel 1, the 75-wide one, is where the selection's position and size are expected to
        // appear.
        for (int w : {50, 75, 50})
            Status->AddPanel(w);
        Canvas = new TEditCanvas(Editor, Form, *Host, *Base, *h, *v, *Status);
        // Any modal dialog the canvas runs returns Yes at once instead of waiting for the user.
        TDialogRunner::SetRunner([](QDialog &) { return int(QMessageBox::Yes); });
    }
    ~EditCanvasTest() override { TDialogRunner::SetRunner(nullptr); }
    // Every control gets top 5 and a 20x10 size; only the left edge differs, at 10, 20 or 30.
    template <class T> T *Add(const char *name, int left)
    {
        T *c = Host->Surface().Add(std::make_unique<T>());
        c->SetName(name);
        c->SetBounds(left, 5, 20, 10);
        return c;
    }

    QWidget Form;
    FakeEditor Editor;
    TGraphicHost *Host;
    TManyShape *Base;
    TManyShape *Shape;
    TviArrowEx *Line;
    TEZLabel *Text;
    TmyStatusBar *Status;
    TEditCanvas *Canvas;
};

TEST_F(EditCanvasTest, APressLoadsTheOptionsOfTheKindUnlessAdvancedAndTheReleaseFindsTheTreeNode)
{
    // With the line hidden, the text is the second visible object after the shape, hence "node 2".
    Line->SetVisible(false); // another frame's, say: not counted
    Canvas->SelectObject(Text);
    // Expected order: options page 1 shown, the object's row scrolled to the top, states
    // refreshed, then the tree node selected.
    EXPECT_EQ(Editor.Log, (QStringList{"options 1 1", "top Button_Text_0", "states", "node 2"}));
    // Left:top / width x height, taken from the bounds set by Add.
    EXPECT_EQ(Status->PanelText(1), "30:5 / 20x10");
    EXPECT_EQ(Canvas->TextSizerControl(), Text);
    EXPECT_EQ(Canvas->TextMoverControl(), Text);

    Editor.Log.clear();
    // In advanced mode no options call is expected, but the row, states and node are still
    // updated.
    Editor.Advanced = true;
    Canvas->SelectObject(Shape);
    EXPECT_EQ(Editor.Log, (QStringList{"top Button_Shape_0", "states", "node 1"}));

    Editor.Log.clear();
    Canvas->SelectObject(Base);
    // The base asks for options page 0 with show false, moves no row and selects no tree node.
    EXPECT_EQ(Editor.Log, (QStringList{"options 0 0", "states"}));
    EXPECT_EQ(Canvas->TextSizerControl(), Base);
    EXPECT_EQ(Canvas->TextMoverControl(), nullptr);
}

TEST_F(EditCanvasTest, DeleteFreesTheControlAndItsRowsAndTellsTheForm)
{
    Canvas->SelectObject(Line);
    Editor.Log.clear();
    Canvas->DeleteSelectedObjectPopClick();
    EXPECT_EQ(Host->Surface().FindComponent("Button_LineObject_0"), nullptr);
    // Both the category row and its child position row must be gone.
    EXPECT_EQ(Editor.Frame->RowByName("Button_Line_0"), nullptr);
    EXPECT_EQ(Editor.Frame->RowByName("Button_Line_0_Position_Left"), nullptr);
    // After a delete the options are hidden, the frame tree is rebuilt and the states are
    // refreshed.
    EXPECT_EQ(Editor.Log, (QStringList{"options 0 0", "tree", "states"}));
    EXPECT_TRUE(Editor.Modified);
    EXPECT_EQ(Canvas->TextSizerControl(), nullptr);

    // The base is never deleted.
    Canvas->SelectObject(Base);
    // Deleting with the base selected leaves it on the surface.
    Canvas->DeleteSelectedObjectPopClick();
    EXPECT_TRUE(Host->Surface().Owns(Base));
}

TEST_F(EditCanvasTest, StackingQueriesSkipHiddenControlsAndTheBase)
{
    // Ordinals count visible non-base controls from 1, so hiding the line makes Shape 1 and Text
    // 2; nullptr gives -1.
    Line->SetVisible(false);
    EXPECT_EQ(Canvas->VisibleObjectOrdinal(Shape), 1);
    EXPECT_EQ(Canvas->VisibleObjectOrdinal(Text), 2);
    EXPECT_EQ(Canvas->VisibleObjectOrdinal(nullptr), -1);
    EXPECT_TRUE(Canvas->IsFirstVisibleObject(Shape));
    EXPECT_TRUE(Canvas->IsLastVisibleObject(Text));
    // The base is not a frame object even though it sits on the same surface; the hidden line
    // still is one.
    EXPECT_FALSE(Canvas->IsFrameObject(Base));
    EXPECT_TRUE(Canvas->IsFrameObject(Line));
}

} // namespace
