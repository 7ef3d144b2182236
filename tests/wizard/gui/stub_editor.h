/*
 * Supplies a do-nothing TEditorServices so the wizard window can be built in a test without a real
 * editor. Every query returns a fixed default, a null pointer or a reference to an object the stub
 * owns, and every command does nothing. Only the two colour pickers can be steered, through the
 * public ScreenColor and HtmlColor callbacks.
 */
#pragma once

#include "compose/editor_services.h"
#include "model/design.h"
#include "model/global_settings.h"
#include "platform/bitmap.h"
#include "platform/control_surface.h"
#include "render/many_shape.h"

// An editor with nothing in it, for creating the wizard window on its own: the window asks only
// for the custom colours and the colour pickers, which answer as a cancelled picker does unless
// a test sets them.
class TStubEditor : public TEditorServices
{
public:
    TDesign &Design() override { return FDesign; }
    int ActivePageIndex() const override { return 0; }
    TPropGridModel *ActiveGrid() override { return nullptr; }
    void AddFrame(bool) override {}
    TBitmap &PreloadedImage() override { return FPreloaded; }
    bool TemplateModified() const override { return false; }
    void SetTemplateModified(bool) override {}
    void FormatButtonBase(bool) override {}
    void FormatFrameObjects(bool) override {}
    void RefreshFrame() override {}
    int PreviewNotebookPage() const override { return 0; }
    void SetPreviewNotebookPage(int) override {}
    const TGlobalSettings &Settings() const override { return FSettings; }
    // The same list object comes back on every call, so colours the window adds stay visible to
    // the test for the stub's lifetime.
    QStringList &CustomColors() override { return FColors; }
    // Hands the colour to the test's callback, which may change it in place and returns whether it
    // was picked; with no callback the colour is untouched.
    bool PickScreenColor(TColor &color) override { return ScreenColor ? ScreenColor(color) : false; }
    bool PickHtmlColor(TColor &color) override { return HtmlColor ? HtmlColor(color) : false; }
    TControlSurface &CanvasSurface() override { return FSurface; }
    TManyShape &ButtonBase() override { return FBase; }
    bool DrawfinalImage(uint8_t) override { return false; }
    bool SaveFinalImage(const QString &) override { return false; }
    void SetEnabledStatus() override {}
    bool AdvancedMode() const override { return false; }
    bool ShowHints() const override { return true; }
    void ShowObjectOptions(TObjectOptionsPage, bool) override {}
    TPropGridTextRow *FocusedRow() override { return nullptr; }
    void ShowRowAtTop(TPropGridTextRow &) override {}
    void UpdateActiveFrameTreeNode() override {}
    void SelectFrameTreeObject(int) override {}
    std::optional<TColor> CaptionColor() const override { return std::nullopt; }
    bool MouseOverShown() const override { return false; }

    // Empty by default; a test assigns one to act as a user choosing a colour in that picker.
    std::function<bool(TColor &)> ScreenColor, HtmlColor;

private:
    // Default-constructed objects handed out by reference; they live only as long as the stub, so
    // the window must not outlive it.
    TDesign FDesign;
    TBitmap FPreloaded;
    TGlobalSettings FSettings;
    QStringList FColors;
    TControlSurface FSurface;
    TManyShape FBase;
};
