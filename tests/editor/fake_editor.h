/*
 * Stands in for TEditorServices in the canvas and options-form tests. Every callback the tests
 * watch appends a short entry to Log. Public fields let a test decide what the queries return, and
 * all other services return fixed values or do nothing. Its inspector grid holds, for each of
 * three objects, a category row with one child position row, so tests can look rows up by name and
 * see them removed. Surface and Base start as null and must be set before CanvasSurface or
 * ButtonBase is called, since both dereference them.
 */
#pragma once

#include "compose/editor_services.h"
#include "model/design.h"
#include "model/global_settings.h"
#include "model/prop_grid_model.h"
#include "platform/bitmap.h"
#include "platform/control_surface.h"

#include <QStringList>

#include <memory>
#include <vector>

// The form as the canvas sees it: every service it asks for is recorded.
class FakeEditor : public TEditorServices
{
public:
    FakeEditor()
    {
        // Each name becomes a category row with a "<name>_Position_Left" child beneath it.
        auto grid = std::make_unique<TPropGridModel>("InspectorControl_1");
        for (const char *name : {"Button_Shape_0", "Button_Line_0", "Button_Text_0"}) {
            auto category = std::make_unique<TPropGridTextRow>();
            category->SetName(name);
            category->SetIsCategory(true);
            TPropGridTextRow *c = grid->Add(std::move(category));
            auto child = std::make_unique<TPropGridTextRow>();
            child->SetName(QString::fromLatin1(name) + "_Position_Left");
            // Add returns the row the grid now owns, and that row serves as the parent of the
            // child.
            grid->Add(std::move(child), c);
        }
        Frame = std::move(grid);
    }
    TDesign &Design() override { return FDesign; }
    // Always 1, so the canvas always works on the first frame, never on the base page.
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
    bool PickScreenColor(TColor &) override { return false; }
    bool PickHtmlColor(TColor &) override { return false; }
    TControlSurface &CanvasSurface() override { return *Surface; }
    TManyShape &ButtonBase() override { return *Base; }
    bool DrawfinalImage(uint8_t) override { return false; }
    bool SaveFinalImage(const QString &) override { return false; }
    void SetEnabledStatus() override { Log << "states"; }
    bool AdvancedMode() const override { return Advanced; }
    bool ShowHints() const override { return true; }
    void ShowObjectOptions(TObjectOptionsPage page, bool show) override
    {
        // The page is logged as its integer and the flag as 0 or 1, giving entries such as
        // "options 1 1".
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
    void BeginEditSelectedImage() override { Log << "edit image"; }
    // WrittenBack keeps a copy of each picture so a test can inspect it afterwards.
    void CopyPictureToSelectedImage(const TBitmap &picture) override
    {
        Log << "write back";
        WrittenBack.push_back(picture);
    }
    // Clearing the name reports that no image was added.
    void AddImageToCurrentFrame(int, bool, QString &name) override { name.clear(); }
    bool LoadImageFromDrive(TGraphicControl &, const QString &) override { return false; }
    void LoadImageFromPreloadedImage(TGraphicControl &) override {}
    void CopyImageFromTImageToInspectorRow(TGraphicControl &) override {}
    void LoadPicturePopClick() override {}
    void CreatePlasmaFill() override {}
    TColor GetScreenshotColor(TColor current) override { return current; }
    TColor GetHTMLColor(TColor current) override { return current; }
    void SetAutoAddObjects(bool, bool) override {}
    void SetActivePageIndex(int) override {}
    QString OpenPictureFileName() override { return {}; }

    // Public so a test can swap in its own grid, as ObjectOptionsTest does.
    std::unique_ptr<TPropGridModel> Frame;
    TControlSurface *Surface = nullptr;
    TManyShape *Base = nullptr;
    TPropGridTextRow *Focused = nullptr;
    bool Advanced = false;
    bool Modified = false;
    QStringList Log;
    std::vector<TBitmap> WrittenBack;

private:
    TDesign FDesign;
    TBitmap FPreloaded;
    TGlobalSettings FSettings;
    QStringList FColors;
};

