/*
 * Turns a TCommandInputs snapshot into a TCommandStates in one pass. Each numbered rule writes its
 * commands with Set, and a later Set replaces an earlier one, so the order of the rules decides
 * the outcome where they overlap. Only rules 14 and 15 also fill the pressed flags and the
 * optional text values.
 */
#include "editor/command_states.h"

namespace {

// The base and an empty selection count as no object; every other kind counts as one.
bool IsObject(TSelectedKind k)
{
    return k != TSelectedKind::skNone && k != TSelectedKind::skBase;
}

} // namespace

TCommandStates ComputeCommandStates(const TCommandInputs &in)
{
    TCommandStates s;
    // Page 0 is the base page, so the rules that compare p with 0 separate the base from the
    // frames. With PageCount 2 (the base and one frame), Delete Frame stays off.
    const int p = in.ActivePage;

    // 1. Stacking is off until a rule below finds something to stack.
    for (TCommand c : {TCommand::cmSendToBack, TCommand::cmBringToFront, TCommand::cmSendToBackFramePop,
                       TCommand::cmBringToFrontFramePop})
        s.Set(c, false);
    // 2.
    s.Set(TCommand::cmDeleteObject, IsObject(in.Sizer));
    // 3. Never the last frame.
    s.Set(TCommand::cmDeleteFrame, p != 0 && in.PageCount > 2);
    // 4.
    s.Set(TCommand::cmLoadImage, false);
    // 5., 6.
    s.Set(TCommand::cmAnimateImage, in.Sizer == TSelectedKind::skImage);
    s.Set(TCommand::cmAutoAdjust, in.Sizer == TSelectedKind::skText);
    // 7. First by the focused top-level row, then by the selected control.
    if (in.HasFocusedRow && p != 0) {
        s.Set(TCommand::cmLoadImage, in.FocusedIsPictureRow);
        const bool top = in.FocusedTopIndex >= 0;
        // Top-level rows are listed front first. Index 0 cannot come further forward, and index
        // TopCount - 1 cannot go further back. A child row (index -1) enables neither direction.
        const bool back = top && in.FocusedTopIndex < in.TopCount - 1;
        const bool front = top && in.FocusedTopIndex > 0;
        s.Set(TCommand::cmSendToBack, back);
        s.Set(TCommand::cmSendToBackFramePop, back);
        s.Set(TCommand::cmBringToFront, front);
        s.Set(TCommand::cmBringToFrontFramePop, front);
        // Any selection, the base included, replaces the row's answer. With the base selected both
        // directions go off, since IsObject fails.
        if (in.Sizer != TSelectedKind::skNone) {
            const bool object = IsObject(in.Sizer);
            const bool controlBack = object && !in.SizerIsFirstVisibleObject;
            const bool controlFront = object && !in.SizerIsLastVisibleObject;
            s.Set(TCommand::cmSendToBack, controlBack);
            s.Set(TCommand::cmSendToBackFramePop, controlBack);
            s.Set(TCommand::cmBringToFront, controlFront);
            s.Set(TCommand::cmBringToFrontFramePop, controlFront);
        }
    }
    // 8. The frame grid's stacking items follow "Insert Object", whatever rule 7 said.
    const bool insert = p > 0;
    s.Set(TCommand::cmInsertObject, insert);
    s.Set(TCommand::cmSendToBackFramePop, insert);
    s.Set(TCommand::cmBringToFrontFramePop, insert);
    s.Set(TCommand::cmDuplicateFrame, insert);
    // 9.
    s.Set(TCommand::cmPaste,
          ((in.ClipboardHasBitmap || in.ClipboardHasText) && insert) || (in.ClipboardHasBitmap && p == 0));
    // 10.
    s.Set(TCommand::cmAnimationProperties, !in.HasAnimationProperties);
    // 11. A frame never moves before the base page nor past the last page.
    s.Set(TCommand::cmMoveFramePrevious, p > 1);
    // With PageCount 4 the frames are pages 1 to 3, so page 3 cannot move next and page 1 cannot
    // move previous.
    s.Set(TCommand::cmMoveFrameNext, p != 0 && p < in.PageCount - 1);
    // 12.
    s.Set(TCommand::cmDeleteObjectButton, s.IsEnabled(TCommand::cmDeleteObject));
    s.Set(TCommand::cmAddObjectButtons, insert);
    // 13.
    s.Set(TCommand::cmGroup, p != 0);
    // 14.
    const bool image = in.Mover == TSelectedKind::skImage;
    s.Set(TCommand::cmTransparentImage, image);
    if (image)
        s.TransparentDown = in.ImageTransparent;
    // 15.
    const bool text = in.Mover == TSelectedKind::skText;
    s.Set(TCommand::cmTextButtons, text);
    // When the mover holds no text, this clears all six flags; when it holds text, each flag is
    // replaced just below.
    s.BoldDown = s.ItalicDown = s.UnderlineDown = s.LeftDown = s.CenterDown = s.RightDown = text;
    if (text) {
        s.BoldDown = (in.TextFontStyle & fsBold) != 0;
        s.ItalicDown = (in.TextFontStyle & fsItalic) != 0;
        s.UnderlineDown = (in.TextFontStyle & fsUnderline) != 0;
        s.LeftDown = in.TextAlignment == TAlignment::taLeftJustify;
        s.CenterDown = in.TextAlignment == TAlignment::taCenter;
        s.RightDown = in.TextAlignment == TAlignment::taRightJustify;
        // The effect's enumerator value is taken as its position in the pop-up.
        s.CheckedCaptionStyle = static_cast<int>(in.TextStyle3D);
        s.CaptionColor = in.TextFontColor;
    }
    return s;
}
