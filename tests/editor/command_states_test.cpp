/*
 * Checks that ComputeCommandStates turns a snapshot of the editor's state into the right enabled
 * commands and toolbar button states. The snapshot covers the active page, the page count, the
 * selected sizer and mover kinds, the clipboard and the focused inspector row. The first test runs
 * a table of named cases; each case checks only the commands it lists, and a SCOPED_TRACE names
 * the case when one fails. The second test checks the text-formatting states read from a selected
 * text object, and that they clear once the mover is an image.
 */
#include "editor/command_states.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using C = TCommand;
using K = TSelectedKind;

// One expected result: a command and whether it must come out enabled.
struct TExpect
{
    TCommand Command;
    bool Enabled;
};

// Name labels failures through SCOPED_TRACE. Expect holds only the commands this case checks;
// every other command is left unchecked.
struct TCase
{
    std::string Name;
    TCommandInputs In;
    std::vector<TExpect> Expect;
};

// Fields not set here keep their defaults. Page 0 is the base page and pages counts it too, so
// Inputs(1, 2) is the single frame after the base and Inputs(1, 4) the first of three frames;
// skNone for both kinds means nothing is selected.
TCommandInputs Inputs(int page, int pages, K sizer = K::skNone, K mover = K::skNone)
{
    TCommandInputs in;
    in.ActivePage = page;
    in.PageCount = pages;
    in.Sizer = sizer;
    in.Mover = mover;
    return in;
}

TEST(CommandStates, FollowTheSelectionPagesAndClipboard)
{
    std::vector<TCase> cases;
    {
        // The base page with a bitmap on the clipboard: nothing to insert into, but a picture can
        // become the base fill.
        TCommandInputs in = Inputs(0, 3, K::skBase, K::skNone);
        in.ClipboardHasBitmap = true;
        cases.push_back({"base page, bitmap",
                         in,
                         {{C::cmInsertObject, false},
                          {C::cmAddObjectButtons, false},
                          {C::cmDuplicateFrame, false},
                          {C::cmPaste, true},
                          {C::cmDeleteObject, false},
                          {C::cmDeleteFrame, false},
                          {C::cmMoveFramePrevious, false},
                          {C::cmMoveFrameNext, false},
                          {C::cmGroup, false},
                          {C::cmSendToBackFramePop, false}}});
    }
    {
        // The same base page with text instead of a bitmap: text cannot become the base fill, so
        // paste stays off.
        TCommandInputs in = Inputs(0, 3);
        in.ClipboardHasText = true;
        cases.push_back({"base page, text", in, {{C::cmPaste, false}}});
    }
    {
        // On a frame the same text can be pasted, and objects can be inserted.
        TCommandInputs in = Inputs(1, 3);
        in.ClipboardHasText = true;
        cases.push_back({"frame, text", in, {{C::cmPaste, true}, {C::cmInsertObject, true}}});
    }
    cases.push_back({"frame, empty clipboard", Inputs(1, 3), {{C::cmPaste, false}}});
    // One frame: it can neither go nor move.
    cases.push_back({"one frame",
                     Inputs(1, 2),
                     {{C::cmDeleteFrame, false},
                      {C::cmMoveFramePrevious, false},
                      {C::cmMoveFrameNext, false},
                      {C::cmDuplicateFrame, true},
                      {C::cmAddObjectButtons, true},
                      {C::cmGroup, true}}});
    // Page 1 of 4 is frame 1 of frames 1 to 3: there is no earlier frame to move to, but it can be
    // deleted because two frames remain.
    cases.push_back(
        {"first of three frames",
         Inputs(1, 4),
         {{C::cmDeleteFrame, true}, {C::cmMoveFramePrevious, false}, {C::cmMoveFrameNext, true}}});
    // Page 3 of 4 is the last frame, so only the move back is open.
    cases.push_back({"last of three frames",
                     Inputs(3, 4),
                     {{C::cmMoveFramePrevious, true}, {C::cmMoveFrameNext, false}}});
    // The image is both sizer and mover, so the image commands are on and the text commands off.
    cases.push_back({"image selected",
                     Inputs(1, 2, K::skImage, K::skImage),
                     {{C::cmAnimateImage, true},
                      {C::cmAutoAdjust, false},
                      {C::cmTransparentImage, true},
                      {C::cmTextButtons, false},
                      {C::cmDeleteObject, true},
                      {C::cmDeleteObjectButton, true}}});
    cases.push_back({"text selected",
                     Inputs(1, 2, K::skText, K::skText),
                     {{C::cmAnimateImage, false},
                      {C::cmAutoAdjust, true},
                      {C::cmTransparentImage, false},
                      {C::cmTextButtons, true}}});
    cases.push_back(
        {"base selected on a frame",
         Inputs(1, 2, K::skBase, K::skNone),
         {{C::cmDeleteObject, false}, {C::cmTextButtons, false}, {C::cmTransparentImage, false}}});
    {
        // The animation-properties command is expected to be off when the frame already has an
        // animation group and on when it has none.
        TCommandInputs in = Inputs(1, 2);
        in.HasAnimationProperties = true;
        cases.push_back({"frame with an animation group", in, {{C::cmAnimationProperties, false}}});
    }
    cases.push_back({"frame without an animation group", Inputs(1, 2), {{C::cmAnimationProperties, true}}});
    {
        // The focused top-level row is the middle one of three: both ways are open...
        TCommandInputs in = Inputs(1, 2);
        // Index 1 of 3 top-level rows is neither the first nor the last.
        in.HasFocusedRow = true;
        in.FocusedTopIndex = 1;
        in.TopCount = 3;
        // Only a picture row enables Load Image; the child-row case below clears this and expects
        // it off.
        in.FocusedIsPictureRow = true;
        cases.push_back({"middle row focused",
                         in,
                         {{C::cmSendToBack, true}, {C::cmBringToFront, true}, {C::cmLoadImage, true}}});
        // ... but the selected control decides once there is one: the topmost goes back only.
        in.Sizer = K::skShape;
        // FocusedTopIndex still says middle, so this flag, not the row, must be what disables
        // Bring To Front.
        in.SizerIsLastVisibleObject = true;
        cases.push_back({"topmost control", in, {{C::cmSendToBack, true}, {C::cmBringToFront, false}}});
        // The base is never restacked, and the frame grid's pop-up follows "Insert Object" anyway.
        in.Sizer = K::skBase;
        in.SizerIsLastVisibleObject = false;
        cases.push_back({"base control",
                         in,
                         {{C::cmSendToBack, false},
                          {C::cmBringToFront, false},
                          {C::cmSendToBackFramePop, true},
                          {C::cmBringToFrontFramePop, true}}});
    }
    {
        // A child row: nothing to restack; the picture test still applies.
        TCommandInputs in = Inputs(1, 2);
        in.HasFocusedRow = true;
        // A negative index marks the focused row as one that is not top-level.
        in.FocusedTopIndex = -1;
        in.TopCount = 3;
        cases.push_back({"child row focused",
                         in,
                         {{C::cmSendToBack, false}, {C::cmBringToFront, false}, {C::cmLoadImage, false}}});
    }

    // Each case is computed from scratch, so no state carries over between cases.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TCommandStates s = ComputeCommandStates(c.In);
        for (const TExpect &e : c.Expect)
            EXPECT_EQ(s.IsEnabled(e.Command), e.Enabled) << "command " << static_cast<int>(e.Command);
    }
}

TEST(CommandStates, TextButtonsShowTheTextObject)
{
    TCommandInputs in = Inputs(1, 2, K::skText, K::skText);
    // Bold and underline are set together and italic is left out, so ItalicDown must come out
    // false.
    in.TextFontStyle = fsBold | fsUnderline;
    in.TextAlignment = TAlignment::taRightJustify;
    in.TextStyle3D = T3DEffect::Shadowed3d;
    in.TextFontColor = clRed;
    const TCommandStates s = ComputeCommandStates(in);
    EXPECT_TRUE(s.BoldDown);
    EXPECT_FALSE(s.ItalicDown);
    EXPECT_TRUE(s.UnderlineDown);
    EXPECT_FALSE(s.LeftDown);
    EXPECT_FALSE(s.CenterDown);
    EXPECT_TRUE(s.RightDown);
    // Shadowed3d is expected to tick caption style 3, and the font colour is passed through
    // unchanged.
    EXPECT_EQ(s.CheckedCaptionStyle, 3);
    EXPECT_EQ(s.CaptionColor, clRed);

    // Anything else: every text button up, nothing ticked, the colour box left alone.
    in.Mover = K::skImage;
    in.ImageTransparent = true;
    const TCommandStates image = ComputeCommandStates(in);
    EXPECT_FALSE(image.BoldDown || image.UnderlineDown || image.RightDown || image.CenterDown);
    EXPECT_FALSE(image.CheckedCaptionStyle.has_value());
    EXPECT_FALSE(image.CaptionColor.has_value());
    EXPECT_TRUE(image.TransparentDown);
    // Only ImageTransparent changes here, so TransparentDown must follow it alone.
    in.ImageTransparent = false;
    EXPECT_FALSE(ComputeCommandStates(in).TransparentDown);
}

} // namespace
