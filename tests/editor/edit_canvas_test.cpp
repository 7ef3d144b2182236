#include "editor/custom_ruler.h"
#include "editor/edit_canvas.h"
#include "editor/my_status.h"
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

// The form as the canvas sees it: every service it asks for is recorded.
class FakeEditor : public TEditorServices
{
public:
    FakeEditor()
    {
        auto grid = std::make_unique<TPropGridModel>("InspectorControl_1");
        for (const char *name : {"Button_Shape_0", "Button_Line_0", "Button_Text_0"}) {
            auto category = std::make_unique<TPropGridTextRow>();
            category->SetName(name);
            category->SetIsCategory(true);
            TPropGridTextRow *c = grid->Add(std::move(category));
            auto child = std::make_unique<TPropGridTextRow>();
            child->SetName(QString::fromLatin1(name) + "_Position_Left");
            grid->Add(std::move(child), c);
        }
        Frame = std::move(grid);
    }
    TDesign &Design() override { return FDesign; }
    int ActivePageIndex() const override { return 1; }
    TPropGridModel *ActiveGrid() override { return Frame.get(); }
    void AddFrame(bool) override {}
    TBitmap &PreloadedImage() override { return FPreloaded; }
    bool TemplateModified() const override { return Modified; }
    void SetTemplateModified(bool modified) override { Modified = modified; }
    void FormatButtonBase(bool) override {}
    void FormatFrameObjects(bool) override {}
    void RefreshFrame() override {}
    int PreviewNotebookPage() const override { return 0; }
    void SetPreviewNotebookPage(int) override {}
    const TGlobalSettings &Settings() const override { return FSettings; }
    QStringList &CustomColors() override { return FColors; }
    TControlSurface &CanvasSurface() override { return *Surface; }
    TManyShape &ButtonBase() override { return *Base; }
    bool DrawfinalImage(uint8_t) override { return false; }
    bool SaveFinalImage(const QString &) override { return false; }
    void SetEnabledStatus() override { Log << "states"; }
    bool AdvancedMode() const override { return Advanced; }
    bool ShowHints() const override { return true; }
    void ShowObjectOptions(TObjectOptionsPage page, bool show) override
    {
        Log << QStringLiteral("options %1 %2").arg(int(page)).arg(show);
    }
    TPropGridTextRow *FocusedRow() override { return Focused; }
    void ShowRowAtTop(TPropGridTextRow &row) override { Log << "top " + row.Name(); }
    void UpdateActiveFrameTreeNode() override { Log << "tree"; }
    void SelectFrameTreeObject(int visibleOrdinal) override
    {
        Log << QStringLiteral("node %1").arg(visibleOrdinal);
    }
    std::optional<TColor> CaptionColor() const override { return std::nullopt; }
    bool MouseOverShown() const override { return false; }

    std::unique_ptr<TPropGridModel> Frame;
    TControlSurface *Surface = nullptr;
    TManyShape *Base = nullptr;
    TPropGridTextRow *Focused = nullptr;
    bool Advanced = false;
    bool Modified = false;
    QStringList Log;

private:
    TDesign FDesign;
    TBitmap FPreloaded;
    TGlobalSettings FSettings;
    QStringList FColors;
};

class EditCanvasTest : public ::testing::Test
{
protected:
    EditCanvasTest()
    {
        Host = new TGraphicHost(&Form);
        Host->resize(400, 200);
        Base = Host->Surface().Add(std::make_unique<TManyShape>());
        Base->SetName("ButtonBase");
        Base->SetBounds(0, 0, 200, 60);
        Editor.Surface = &Host->Surface();
        Editor.Base = Base;
        Shape = Add<TManyShape>("Button_ShapeObject_0", 10);
        Line = Add<TviArrowEx>("Button_LineObject_0", 20);
        Text = Add<TEZLabel>("Button_Caption_0", 30);
        auto *h = new TGraphicRuler(&Form);
        auto *v = new TGraphicRuler(&Form);
        Status = new TmyStatusBar(&Form);
        for (int w : {50, 75, 50})
            Status->AddPanel(w);
        Canvas = new TEditCanvas(Editor, Form, *Host, *Base, *h, *v, *Status);
        TDialogRunner::SetRunner([](QDialog &) { return int(QMessageBox::Yes); });
    }
    ~EditCanvasTest() override { TDialogRunner::SetRunner(nullptr); }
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
    Line->SetVisible(false); // another frame's, say: not counted
    Canvas->SelectObject(Text);
    EXPECT_EQ(Editor.Log, (QStringList{"options 1 1", "top Button_Text_0", "states", "node 2"}));
    EXPECT_EQ(Status->PanelText(1), "30:5 / 20x10");
    EXPECT_EQ(Canvas->TextSizerControl(), Text);
    EXPECT_EQ(Canvas->TextMoverControl(), Text);

    Editor.Log.clear();
    Editor.Advanced = true;
    Canvas->SelectObject(Shape);
    EXPECT_EQ(Editor.Log, (QStringList{"top Button_Shape_0", "states", "node 1"}));

    Editor.Log.clear();
    Canvas->SelectObject(Base);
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
    EXPECT_EQ(Editor.Frame->RowByName("Button_Line_0"), nullptr);
    EXPECT_EQ(Editor.Frame->RowByName("Button_Line_0_Position_Left"), nullptr);
    EXPECT_EQ(Editor.Log, (QStringList{"options 0 0", "tree", "states"}));
    EXPECT_TRUE(Editor.Modified);
    EXPECT_EQ(Canvas->TextSizerControl(), nullptr);

    // The base is never deleted.
    Canvas->SelectObject(Base);
    Canvas->DeleteSelectedObjectPopClick();
    EXPECT_TRUE(Host->Surface().Owns(Base));
}

TEST_F(EditCanvasTest, StackingQueriesSkipHiddenControlsAndTheBase)
{
    Line->SetVisible(false);
    EXPECT_EQ(Canvas->VisibleObjectOrdinal(Shape), 1);
    EXPECT_EQ(Canvas->VisibleObjectOrdinal(Text), 2);
    EXPECT_EQ(Canvas->VisibleObjectOrdinal(nullptr), -1);
    EXPECT_TRUE(Canvas->IsFirstVisibleObject(Shape));
    EXPECT_TRUE(Canvas->IsLastVisibleObject(Text));
    EXPECT_FALSE(Canvas->IsFrameObject(Base));
    EXPECT_TRUE(Canvas->IsFrameObject(Line));
}

} // namespace
