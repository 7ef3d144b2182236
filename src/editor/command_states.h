#pragma once

#include "platform/canvas.h"
#include "platform/color.h"
#include "render/ez_label_layout.h"

#include <array>
#include <optional>

// Which editor commands are available, pressed and ticked, worked out from nothing but what is
// selected, which page is shown and what the clipboard holds. The window applies the result to every
// place a command appears (menu, pop-ups, tool buttons); keeping the rules here lets them be checked
// without a window.

// The kind of a control held by the selection sizer or the mover.
enum class TSelectedKind { skNone, skBase, skText, skImage, skLine, skShape };

struct TCommandInputs
{
    int ActivePage = 0; // 0 = the base page
    int PageCount = 1;  // the base page included
    TSelectedKind Sizer = TSelectedKind::skNone;
    // The sizer's control is the lowest, or the topmost, visible object of the frame.
    bool SizerIsFirstVisibleObject = false;
    bool SizerIsLastVisibleObject = false;
    TSelectedKind Mover = TSelectedKind::skNone;
    // The active grid's focused row: present, a picture row, and its place among the top-level
    // rows (-1 for a child row) of TopCount.
    bool HasFocusedRow = false;
    bool FocusedIsPictureRow = false;
    int FocusedTopIndex = -1;
    int TopCount = 0;
    bool ClipboardHasBitmap = false;
    bool ClipboardHasText = false;
    // The active frame has an animation group already.
    bool HasAnimationProperties = false;
    // The mover's text object, when it is one.
    TFontStyles TextFontStyle = 0;
    TAlignment TextAlignment = TAlignment::taCenter;
    T3DEffect TextStyle3D = T3DEffect::Normal3d;
    TColor TextFontColor = clBlack;
    // The mover's image, when it is one.
    bool ImageTransparent = false;
};

// Each command stands for all the places that follow one rule.
enum class TCommand {
    cmSendToBack,           // "Move Object" menu, object tool bar, object pop-up
    cmBringToFront,         // the same places
    cmSendToBackFramePop,   // the frame grid's pop-up
    cmBringToFrontFramePop, // the frame grid's pop-up
    cmDeleteObject,         // delete and centring commands, the "Center Object" menu
    cmDeleteObjectButton,   // the "Delete Object" tool button
    cmDeleteFrame,          // every "Delete Frame" command
    cmLoadImage,            // the frame grid's "Load Image..."
    cmAnimateImage,         // "Animate", "Edit", "Animate Image...", "Edit Image...", "Load Picture..."
    cmAutoAdjust,           // "Auto Adjust Text Object Frame", "Convert To Image..."
    cmInsertObject,         // "Insert Object" menus, "Move Object" menu
    cmAddObjectButtons,     // "Add Text", "Add Image", "Add Line", "Add Shape"
    cmDuplicateFrame,       // every "Duplicate" frame command
    cmPaste,
    cmAnimationProperties,
    cmMoveFramePrevious, // "Previous" and "Beginning" everywhere
    cmMoveFrameNext,     // "Next" and "End" everywhere
    cmGroup,             // "Group" and "Generate Button Group..."
    cmTransparentImage,
    cmTextButtons, // bold to right alignment, the text effect button, the caption colour box
    cmCount
};

struct TCommandStates
{
    std::array<bool, static_cast<size_t>(TCommand::cmCount)> Enabled{};
    bool IsEnabled(TCommand c) const { return Enabled[static_cast<size_t>(c)]; }
    void Set(TCommand c, bool on) { Enabled[static_cast<size_t>(c)] = on; }

    bool TransparentDown = false;
    bool BoldDown = false, ItalicDown = false, UnderlineDown = false;
    bool LeftDown = false, CenterDown = false, RightDown = false;
    // The text effect item to tick (its position in the caption style pop-up) and the colour the
    // caption colour box shows; empty when the mover holds no text.
    std::optional<int> CheckedCaptionStyle;
    std::optional<TColor> CaptionColor;
};

// The fifteen rules, in order; a later rule overrides an earlier one.
TCommandStates ComputeCommandStates(const TCommandInputs &in);
