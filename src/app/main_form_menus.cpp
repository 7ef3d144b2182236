/*
 * Builds the main window's menus and tool bars from one static table and keeps each command's
 * enabled and checked state in step with the editor. BuildMenus walks the TCommandEntry rows in
 * order and registers each menu and bar by object name, so later rows can name it as their Parent.
 * Each command becomes a QAction carrying the entry's name and tag and calling the entry's handler
 * with that tag. An entry without a handler is marked unbound and disabled. SetEnabledStatus
 * gathers TCommandInputs from the selection, the active grid and the clipboard, has
 * ComputeCommandStates decide, and applies the result by name through kCommandPlaces.
 */
#include "app/main_form.h"

#include "editor/command_states.h"
#include "editor/edit_canvas.h"
#include "imageio/picture_file.h"
#include "model/frame_objects.h"
#include "platform/image.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "render/vi_arrow.h"
#include "widgets/color_combo_box.h"
#include "widgets/file_menu_handler.h"
#include "widgets/graphic_host.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// Flags combine by bitwise OR. BuildMenus tests efToolBar, then efMenu, then efSep, so a row
// carrying several of these is handled as the first one that matches. efCheck, efChecked and
// efHidden apply only to command rows.
enum TEntryFlag : unsigned {
    efNone = 0,
    efMenu = 1,     // a menu: top level when it has no parent, else a sub-menu
    efToolBar = 2,  // a tool bar of the band
    efSep = 4,      // a separator
    efCheck = 8,    // has a check mark (a tool button stays down)
    efChecked = 16, // ticked (down) as designed
    efHidden = 32,  // hidden as designed
};

// One command of the main menu or a tool bar. A menu item and a tool button of one command are two
// entries (two actions) on one handler, so hiding one leaves the other. A command without a handler
// belongs to a part of the program not built yet: it is shown and stays disabled.
struct TCommandEntry
{
    // Looked up among the menus and bars that earlier entries created, so the table lists every
    // parent before its children.
    const char *Parent; // object name of the menu or tool bar; nullptr for top-level menus and bars
    const char *Name;
    const char *Caption;
    // When set, this combination becomes the action's shortcut. The value None means no shortcut.
    QKeyCombination Key;
    // Passed to the handler and also stored as the action's data. Commands that share one method
    // tell themselves apart by it: CenterAll1Click gets 1 for horizontal, 2 for vertical and 0 for
    // both.
    int Tag;
    const char *Hint;
    unsigned Flags;
    // A plain function pointer that takes the form when triggered. The table's captureless lambdas
    // convert to it, so one static table serves every form.
    void (*Handler)(TForm1 &form, int tag);
};

// A default-constructed combination: entries that carry it get no shortcut.
constexpr QKeyCombination None{};

// Every place each command state of the editor applies to (menu items, pop-up items, tool buttons,
// whole sub-menus and the caption colour box).
struct TCommandPlaces
{
    // One editor command state, copied to every name in Names.
    TCommand Command;
    // Object names of actions, sub-menus or widgets. SetEnabledStatus tries them as an action,
    // then as a menu, then as any child widget, and skips names that match none of these.
    std::initializer_list<const char *> Names;
};

// One command can drive unrelated places: cmDeleteObject also enables or disables the centering
// commands and the Center Object sub-menu. A name listed under two commands would end up with the
// state of the later one, because the list is applied in order.
const TCommandPlaces kCommandPlaces[] = {
    {TCommand::cmSendToBack, {"SendtoBackMenu", "SendToBackBtn", "SendtoBackObjPop"}},
    {TCommand::cmBringToFront, {"BringtoFrontMenu", "BringToFrontBtn", "BringtoFrontObjPop"}},
    {TCommand::cmSendToBackFramePop, {"SendtoBackPop"}},
    {TCommand::cmBringToFrontFramePop, {"BringtoFrontPop"}},
    {TCommand::cmDeleteObject,
     {"DeleteSelectedObjectPop", "DeleteSelectedObjectMenu", "CenterObjectMenu", "CenterObjectPop",
      "CenterHorizontallyMenu", "CenterVerticallyMenu", "CenterBothMenu", "CenterHorizontallyBtn",
      "CenterVerticallyBtn", "CenterBothBtn"}},
    {TCommand::cmDeleteObjectButton, {"DeleteSelectedObjectBtn"}},
    {TCommand::cmDeleteFrame, {"DeleteFramePop", "DeleteFrameMenu", "DeleteFrameTabPop", "DeleteFrameBtn"}},
    {TCommand::cmLoadImage, {"LoadImagePop"}},
    {TCommand::cmAnimateImage,
     {"AnimateImageBtn", "AnimateImageMenu", "AnimateImageObjPop", "EditImageBtn", "EditImageMenu",
      "EditImageObjPop", "LoadPictureObjPop"}},
    {TCommand::cmAutoAdjust, {"AutoAdjustObjectPop", "ConvertToImagePop"}},
    {TCommand::cmInsertObject,
     {"InsertObjectMenu", "InsertObjectPop", "MoveObjectMenu", "InsertCaptionMenu", "InsertImageMenu",
      "InsertLineMenu", "InsertShapeMenu", "GIFFramesMenu", "InsertControlMenu", "InsertCaptionPop",
      "InsertImagePop", "GIFFramesPop", "InsertControlPop"}},
    {TCommand::cmAddObjectButtons, {"InsertTextBtn", "InsertImageBtn", "InsertLineBtn", "InsertShapeBtn"}},
    {TCommand::cmDuplicateFrame, {"DuplicateFrameMenu", "DuplicateFrameTabPop", "DuplicateFramePop"}},
    {TCommand::cmPaste, {"PasteMenu"}},
    {TCommand::cmAnimationProperties, {"AddAnimationPropertiesMenu", "AddAnimationPropertiesPop"}},
    {TCommand::cmMoveFramePrevious,
     {"MoveFrameToPreviousMenu", "MoveFrameToBeginningMenu", "MoveFrameToPreviousPop",
      "MoveFrameToBeginningPop", "MoveFrameToPreviousTabPop", "MoveFrameToBeginningTabPop",
      "PreviousFrameBtn"}},
    {TCommand::cmMoveFrameNext,
     {"MoveFrameToNextMenu", "MoveFrameToEndMenu", "MoveFrameToNextPop", "MoveFrameToEndPop",
      "MoveFrameToNextTabPop", "MoveFrameToEndTabPop", "NextFrameBtn"}},
    {TCommand::cmGroup, {"GenerateButtonGrpBtn", "GenerateButtonGroupMenu"}},
    {TCommand::cmTransparentImage, {"TransparentImageBtn"}},
    {TCommand::cmTextButtons,
     {"FontBoldBtn", "FontItalicsBtn", "FontUnderlineBtn", "LeftAlignBtn", "CenterAlignBtn", "RightAlignBtn",
      "ShadowAttributesBtn", "CaptionColorCBx"}},
};

// Marks an action whose command is not built yet; SetEnabledStatus never enables it.
const char *UnboundProperty = "quilloraUnbound";

// A null control gives skNone, and the base gives skBase before any type test, so the base is
// never reported as a shape. Any other control that is not a label, image or arrow counts as a
// shape.
TSelectedKind KindOf(const TGraphicControl *control, const TGraphicControl *base)
{
    if (!control)
        return TSelectedKind::skNone;
    if (control == base)
        return TSelectedKind::skBase;
    if (dynamic_cast<const TEZLabel *>(control))
        return TSelectedKind::skText;
    if (dynamic_cast<const TImage *>(control))
        return TSelectedKind::skImage;
    if (dynamic_cast<const TviArrowEx *>(control))
        return TSelectedKind::skLine;
    return TSelectedKind::skShape;
}

} // namespace

// The table below is static and its lambdas capture nothing: the form arrives as the handler's
// first argument when an action fires.
void TForm1::BuildMenus()
{
    using F = TForm1;
    // The whole main menu and the five tool bars, in the order they show.
    static const TCommandEntry entries[] = {
        // Tool bars first, so that the View commands find them.
        {nullptr, "GeneralToolBar", "General", None, 0, nullptr, efToolBar, nullptr},
        {"GeneralToolBar", "OpenBtn", "Open", None, 0, "Open template", efNone,
         [](F &f, int) { f.OpenMenuClick(); }},
        {"GeneralToolBar", "SaveBtn", "Save", None, 0, "Save template", efNone,
         [](F &f, int) { f.SaveMenuClick(); }},
        {"GeneralToolBar", "SaveAsBtn", "Save as", None, 0, "Save template as", efNone,
         [](F &f, int) { f.SaveAsMenuClick(); }},
        {"GeneralToolBar", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"GeneralToolBar", "RefreshBtn", "Refresh", None, 0, "Refresh button using default settings", efNone,
         [](F &f, int tag) { f.RefreshFrameMenuClick(tag); }},
        {"GeneralToolBar", "RefreshMouseOverBtn", "MouseOver", None, 1,
         "Refresh button using mouseover settings", efNone,
         [](F &f, int tag) { f.RefreshFrameMenuClick(tag); }},
        {"GeneralToolBar", "ExportBtn", "Export", None, 0, "Export button image", efNone,
         [](F &f, int tag) { f.ExportAsMenuClick(tag); }},
        {"GeneralToolBar", "GenerateButtonGrpBtn", "Group", None, 0, "Generate button group", efNone,
         [](F &f, int) { f.GenerateButtonGroupMenuClick(); }},
        {"GeneralToolBar", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"GeneralToolBar", "ExitBtn", "Exit", None, 0, "Exit program", efNone,
         [](F &f, int) { f.ExitMenuClick(); }},

        {nullptr, "ObjectToolBar", "Object", None, 0, nullptr, efToolBar, nullptr},
        {"ObjectToolBar", "InsertImageBtn", "Add Image", None, 0, "Add new image object", efNone,
         [](F &f, int) { f.InsertImagePopClick(); }},
        {"ObjectToolBar", "InsertTextBtn", "Add Text", None, 0, "Add new text object", efNone,
         [](F &f, int) { f.InsertCaptionPopClick(); }},
        {"ObjectToolBar", "InsertShapeBtn", "Add Shape", None, 0, "Add new shape object", efNone,
         [](F &f, int) { f.InsertShapeBtnClick(); }},
        {"ObjectToolBar", "InsertLineBtn", "Add Line", None, 0, "Add new line object", efNone,
         [](F &f, int) { f.InsertLineBtnClick(); }},
        {"ObjectToolBar", "InsertControlBtn", "Win Control", None, 0, "Add Windows Control object", efNone,
         [](F &f, int) { f.InsertControlBtnClick(); }},
        {"ObjectToolBar", "DeleteSelectedObjectBtn", "Delete Object", None, 0, "Delete selected object",
         efNone, [](F &f, int) { f.DeleteSelectedObjectPopClick(); }},
        {"ObjectToolBar", "AnimateImageBtn", "Animate", None, 0, "Animates selected graphic", efNone,
         [](F &f, int) { f.AnimateImageBtnClick(); }},
        {"ObjectToolBar", "EditImageBtn", "Edit", None, 0, "Edit selected graphic", efNone,
         [](F &f, int) { f.BeginEditSelectedImage(); }},
        {"ObjectToolBar", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"ObjectToolBar", "SendToBackBtn", "Back", None, 0, "Send object to back", efNone,
         [](F &f, int) { f.SendtoBackPopClick(); }},
        {"ObjectToolBar", "BringToFrontBtn", "Front", None, 0, "Bring object to front", efNone,
         [](F &f, int) { f.BringtoFrontPopClick(); }},
        {"ObjectToolBar", "CenterHorizontallyBtn", "Horizontal", None, 1, "Center object horizontally",
         efNone, [](F &f, int tag) { f.CenterAll1Click(tag); }},
        {"ObjectToolBar", "CenterVerticallyBtn", "Vertical", None, 2, "Center object vertically", efNone,
         [](F &f, int tag) { f.CenterAll1Click(tag); }},
        {"ObjectToolBar", "CenterBothBtn", "Both", None, 0, "Center object vertically and horizontally",
         efNone, [](F &f, int tag) { f.CenterAll1Click(tag); }},

        {nullptr, "FrameToolBar", "Frame", None, 0, nullptr, efToolBar, nullptr},
        {"FrameToolBar", "AddFrameBtn", "Add", None, 0, "Add new frame", efNone,
         [](F &f, int) { f.InsertFramePopClick(); }},
        {"FrameToolBar", "DeleteFrameBtn", "Delete", None, 0, "Delete current frame", efNone,
         [](F &f, int) { f.DeleteFramePopClick(); }},
        {"FrameToolBar", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"FrameToolBar", "PreviousFrameBtn", "Previous", None, 0, "Move frame to previous", efNone,
         [](F &f, int) { f.MoveFrameToPreviousMenuClick(); }},
        {"FrameToolBar", "NextFrameBtn", "Next", None, 0, "Move frame to next", efNone,
         [](F &f, int) { f.MoveFrameToNextMenuClick(); }},
        {"FrameToolBar", "DuplicateFrameBtn", "Duplicate", None, 0, "Duplicate current frame", efNone,
         [](F &f, int) { f.DuplicateFrameMenuClick(); }},

        {nullptr, "ButtonOptionsToolbar", "Button Options", None, 0, nullptr, efToolBar, nullptr},
        {"ButtonOptionsToolbar", "ShapeToolBtn", "Shape", None, 0,
         "Sets shape fill to solid, click dropdown arrow to select shape", efNone,
         [](F &f, int tag) { f.ShapeToolBtnClick(tag); }},
        {"ButtonOptionsToolbar", "GradRightBtn", "Gradient", None, 1, "Set fill to gradient style", efNone,
         [](F &f, int tag) { f.ShapeToolBtnClick(tag); }},
        {"ButtonOptionsToolbar", "ButtonPictureBtn", "Picture", None, 5, "Set fill to image", efNone,
         [](F &f, int tag) { f.ShapeToolBtnClick(tag); }},
        {"ButtonOptionsToolbar", "PlasmaBtn", "Plasma", None, 6, "Fill button with plasma image", efNone,
         [](F &f, int tag) { f.ShapeToolBtnClick(tag); }},
        {"ButtonOptionsToolbar", "BtnMakerBtn", "Wizard", None, 0, "Build static button graphic", efNone,
         [](F &f, int) { f.BtnMakerBtnClick(); }},
        {"ButtonOptionsToolbar", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"ButtonOptionsToolbar", "NoShadowBtn", "Shadow", None, 4,
         "Sets overall shadow, drop down list for choices", efNone,
         [](F &f, int tag) { f.NoShadowBtnClick(tag); }},

        {nullptr, "ObjectOptionsToolbar", "Object Options", None, 0, nullptr, efToolBar, nullptr},
        {"ObjectOptionsToolbar", "TransparentImageBtn", "Transparent", None, 0,
         "Toggle the transparency setting for image", efCheck,
         [](F &f, int) { f.TransparentImageBtnClick(); }},
        {"ObjectOptionsToolbar", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"ObjectOptionsToolbar", "FontBoldBtn", "Bold", None, 0, "Bold text", efCheck,
         [](F &f, int tag) { f.FontBoldBtnClick(tag); }},
        {"ObjectOptionsToolbar", "FontItalicsBtn", "Italic", None, 1, "Italicize text", efCheck,
         [](F &f, int tag) { f.FontBoldBtnClick(tag); }},
        {"ObjectOptionsToolbar", "FontUnderlineBtn", "Underline", None, 2, "Underline text", efCheck,
         [](F &f, int tag) { f.FontBoldBtnClick(tag); }},
        {"ObjectOptionsToolbar", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"ObjectOptionsToolbar", "LeftAlignBtn", "Left", None, 0, "Left justify text", efCheck,
         [](F &f, int tag) { f.LeftAlignBtnClick(tag); }},
        {"ObjectOptionsToolbar", "CenterAlignBtn", "Center", None, 1, "Center text", efCheck | efChecked,
         [](F &f, int tag) { f.LeftAlignBtnClick(tag); }},
        {"ObjectOptionsToolbar", "RightAlignBtn", "Right", None, 2, "Right justify text", efCheck,
         [](F &f, int tag) { f.LeftAlignBtnClick(tag); }},
        {"ObjectOptionsToolbar", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"ObjectOptionsToolbar", "ShadowAttributesBtn", "Effect", None, 0, "Set text effect", efNone,
         [](F &f, int) { f.ShadowAttributesBtnClick(0); }},

        // The main menu.
        {nullptr, "File1", "&File", None, 0, nullptr, efMenu, nullptr},
        {"File1", "New1", "New", Qt::CTRL | Qt::Key_N, 0, nullptr, efNone, [](F &f, int) { f.New1Click(); }},
        {"File1", "ImportAVIMenu", "Import AVI...", None, 0, nullptr, efHidden,
         [](F &f, int) { f.ImportAVIMenuClick(); }},
        {"File1", "OpenMenu", "Open...", Qt::CTRL | Qt::Key_O, 0, nullptr, efNone,
         [](F &f, int) { f.OpenMenuClick(); }},
        {"File1", "SaveMenu", "Save", Qt::CTRL | Qt::Key_S, 0, nullptr, efNone,
         [](F &f, int) { f.SaveMenuClick(); }},
        {"File1", "SaveAsMenu", "Save As...", None, 0, nullptr, efNone,
         [](F &f, int) { f.SaveAsMenuClick(); }},
        {"File1", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"File1", "ExportAsMenu", "Export Image as...", Qt::CTRL | Qt::Key_E, 0, nullptr, efNone,
         [](F &f, int tag) { f.ExportAsMenuClick(tag); }},
        {"File1", "ExportAnimationasMenu", "Export Animation as...", None, 0, nullptr, efNone,
         [](F &f, int) { f.ExportAnimationasMenuClick(); }},
        {"File1", "GenerateButtonGroupMenu", "Generate Button Group...", None, 0, nullptr, efNone,
         [](F &f, int) { f.GenerateButtonGroupMenuClick(); }},
        {"File1", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"File1", "ExitMenu", "E&xit", None, 0, nullptr, efNone, [](F &f, int) { f.ExitMenuClick(); }},

        {nullptr, "Edit1", "&Edit", None, 0, nullptr, efMenu, nullptr},
        {"Edit1", "Copytoclipboard1", "Copy", Qt::CTRL | Qt::Key_C, 0, nullptr, efNone,
         [](F &f, int) { f.Copytoclipboard1Click(); }},
        {"Edit1", "PasteMenu", "Paste", Qt::CTRL | Qt::Key_V, 0, nullptr, efNone,
         [](F &f, int) { f.PasteMenuClick(); }},

        {nullptr, "View1", "&View", None, 0, nullptr, efMenu, nullptr},
        {"View1", "RefreshFrameMenu", "Refresh Frame", QKeyCombination(Qt::Key_F5), 0, nullptr, efNone,
         [](F &f, int tag) { f.RefreshFrameMenuClick(tag); }},
        {"View1", "RefreshasMouseOver1", "Refresh as MouseOver", Qt::CTRL | Qt::Key_F5, 1, nullptr, efNone,
         [](F &f, int tag) { f.RefreshFrameMenuClick(tag); }},
        {"View1", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"View1", "GeneralToolbarMenu", "General Toolbar", None, 0, nullptr, efCheck | efChecked,
         [](F &f, int) { f.ToolbarMenuClick("GeneralToolbarMenu", "GeneralToolBar"); }},
        {"View1", "ObjectToolbarMenu", "Object Toolbar", None, 0, nullptr, efCheck | efChecked,
         [](F &f, int) { f.ToolbarMenuClick("ObjectToolbarMenu", "ObjectToolBar"); }},
        {"View1", "ButtonOptionsToolbarMenu", "Button Options Toolbar", None, 0, nullptr, efCheck | efChecked,
         [](F &f, int) { f.ToolbarMenuClick("ButtonOptionsToolbarMenu", "ButtonOptionsToolbar"); }},
        {"View1", "ObjectOptionsToolbarMenu", "Object Options Toolbar", None, 0, nullptr, efCheck | efChecked,
         [](F &f, int) { f.ToolbarMenuClick("ObjectOptionsToolbarMenu", "ObjectOptionsToolbar"); }},
        {"View1", "FrameToolbarMenu", "Frame Toolbar", None, 0, nullptr, efCheck | efChecked,
         [](F &f, int) { f.ToolbarMenuClick("FrameToolbarMenu", "FrameToolBar"); }},
        {"View1", "ToolbarCaptionsMenu", "Toolbar Captions", None, 0, nullptr, efCheck | efChecked,
         [](F &f, int) { f.ToolbarCaptionsMenuClick(); }},
        {"View1", "ImageSpeedbarMenu", "Image Speedbar", None, 0, nullptr, efCheck | efChecked,
         [](F &f, int) { f.ImageSpeedbarMenuClick(); }},
        {"View1", "AnimatedCellViewMenu", "Animated Cell View", None, 0, nullptr, efCheck | efChecked,
         [](F &f, int) { f.AnimatedCellViewMenuClick(); }},
        {"View1", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"View1", "PreviewWindowMenu", "Preview Window", None, 0, nullptr, efNone,
         [](F &f, int) { f.PreviewWindowMenuClick(); }},
        {"View1", "PositionWindowMenu", "Position Window", None, 0, nullptr, efNone,
         [](F &f, int) { f.PositionWindowMenuClick(); }},

        {nullptr, "Options1", "&Options", None, 0, nullptr, efMenu, nullptr},
        {"Options1", "AntiAliasingMenu", "Font Smoothing", None, 0, nullptr, efCheck | efChecked,
         [](F &, int) { /* the check mark alone */ }},
        {"Options1", "ShowHintsMenu", "Show Hints", None, 0, nullptr, efCheck | efChecked,
         [](F &f, int) { f.ShowHintsMenuClick(); }},
        {"Options1", "AdvancedModeMenu", "Advanced Mode", Qt::CTRL | Qt::Key_M, 0, nullptr,
         efCheck | efChecked, [](F &f, int) { f.AdvancedModeMenuClick(); }},
        {"Options1", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"Options1", "OptionsMenu", "Options...", None, 0, nullptr, efNone,
         [](F &f, int) { f.OptionsMenuClick(); }},

        {nullptr, "Properties1", "&Properties", None, 0, nullptr, efMenu, nullptr},
        {"Properties1", "ImageProperties1", "Image Properties", None, 0, nullptr, efMenu, nullptr},
        {"ImageProperties1", "ModifyImgPropGIF", "GIF", None, 1, nullptr, efNone,
         [](F &f, int tag) { f.ModifyImgPropClick(tag); }},
        {"ImageProperties1", "ModifyImgPropPNG", "PNG", None, 2, nullptr, efNone,
         [](F &f, int tag) { f.ModifyImgPropClick(tag); }},
        {"ImageProperties1", "ModifyImgPropBMP", "BMP", None, 3, nullptr, efNone,
         [](F &f, int tag) { f.ModifyImgPropClick(tag); }},
        {"ImageProperties1", "ModifyImgPropJPG", "JPG", None, 4, nullptr, efNone,
         [](F &f, int tag) { f.ModifyImgPropClick(tag); }},
        {"Properties1", "EditImageMenu", "Edit Image...", None, 0, nullptr, efNone,
         [](F &f, int) { f.BeginEditSelectedImage(); }},
        {"Properties1", "AnimateImageMenu", "Animate Image...", None, 0, nullptr, efNone,
         [](F &f, int) { f.AnimateImageBtnClick(); }},
        {"Properties1", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"Properties1", "RandomButtonDesignMenu", "Random Button Design", Qt::CTRL | Qt::Key_F7, 0, nullptr,
         efNone, [](F &f, int) { f.RandomButtonDesignMenuClick(); }},
        {"Properties1", "RandomButtonFillMenu", "Random Button Fill", QKeyCombination(Qt::Key_F7), 0, nullptr,
         efNone, [](F &f, int) { f.RandomButtonFillMenuClick(); }},
        {"Properties1", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"Properties1", "Frames1", "Frames", None, 0, nullptr, efMenu, nullptr},
        {"Frames1", "InsertFrameMenu", "Insert Frame", Qt::CTRL | Qt::Key_F, 0, nullptr, efNone,
         [](F &f, int) { f.InsertFramePopClick(); }},
        {"Frames1", "DeleteFrameMenu", "Delete Current Frame...", None, 0, nullptr, efNone,
         [](F &f, int) { f.DeleteFramePopClick(); }},
        {"Frames1", "MoveFrameTo1", "Move Frame to", None, 0, nullptr, efMenu, nullptr},
        {"MoveFrameTo1", "MoveFrameToPreviousMenu", "Previous", None, 0, nullptr, efNone,
         [](F &f, int) { f.MoveFrameToPreviousMenuClick(); }},
        {"MoveFrameTo1", "MoveFrameToNextMenu", "Next", None, 0, nullptr, efNone,
         [](F &f, int) { f.MoveFrameToNextMenuClick(); }},
        {"MoveFrameTo1", "MoveFrameToBeginningMenu", "Beginning", Qt::CTRL | Qt::Key_Home, 0, nullptr, efNone,
         [](F &f, int) { f.MoveFrameToBeginningPopClick(); }},
        {"MoveFrameTo1", "MoveFrameToEndMenu", "End", Qt::CTRL | Qt::Key_End, 0, nullptr, efNone,
         [](F &f, int) { f.MoveFrameToEndPopClick(); }},
        {"Frames1", "DuplicateFrameMenu", "Duplicate Current Frame", None, 0, nullptr, efNone,
         [](F &f, int) { f.DuplicateFrameMenuClick(); }},
        {"Properties1", "InsertObjectMenu", "Insert Object", None, 0, nullptr, efMenu, nullptr},
        {"InsertObjectMenu", "InsertCaptionMenu", "Text", Qt::CTRL | Qt::Key_T, 0, nullptr, efNone,
         [](F &f, int) { f.InsertCaptionPopClick(); }},
        {"InsertObjectMenu", "InsertImageMenu", "Image", Qt::CTRL | Qt::Key_I, 0, nullptr, efNone,
         [](F &f, int) { f.InsertImagePopClick(); }},
        {"InsertObjectMenu", "InsertLineMenu", "Line", None, 0, nullptr, efNone,
         [](F &f, int) { f.InsertLineBtnClick(); }},
        {"InsertObjectMenu", "InsertShapeMenu", "Shape", None, 0, nullptr, efNone,
         [](F &f, int) { f.InsertShapeBtnClick(); }},
        {"InsertObjectMenu", "GIFFramesMenu", "GIF Frames...", None, 0, nullptr, efNone,
         [](F &f, int) { f.GIFFrames1Click(); }},
        {"InsertObjectMenu", "InsertControlMenu", "Window Control", None, 0, nullptr, efNone,
         [](F &f, int) { f.InsertControlBtnClick(); }},
        {"InsertObjectMenu", "AddAnimationPropertiesMenu", "Animation Properties", None, 0, nullptr, efNone,
         [](F &f, int) { f.AddAnimationPropertiesMenuClick(); }},
        {"Properties1", "DeleteSelectedObjectMenu", "Delete Selected Object", None, 0, nullptr, efNone,
         [](F &f, int) { f.DeleteSelectedObjectPopClick(); }},
        {"Properties1", "MoveObjectMenu", "Move Object", None, 0, nullptr, efMenu, nullptr},
        {"MoveObjectMenu", "BringtoFrontMenu", "Bring to Front", Qt::CTRL | Qt::Key_U, 0, nullptr, efNone,
         [](F &f, int) { f.BringtoFrontPopClick(); }},
        {"MoveObjectMenu", "SendtoBackMenu", "Send to Back", Qt::CTRL | Qt::Key_D, 0, nullptr, efNone,
         [](F &f, int) { f.SendtoBackPopClick(); }},
        {"Properties1", "CenterObjectMenu", "Center Object", None, 0, nullptr, efMenu, nullptr},
        {"CenterObjectMenu", "CenterHorizontallyMenu", "Horizontally", Qt::CTRL | Qt::SHIFT | Qt::Key_H, 1,
         nullptr, efNone, [](F &f, int tag) { f.CenterAll1Click(tag); }},
        {"CenterObjectMenu", "CenterVerticallyMenu", "Vertically", Qt::CTRL | Qt::SHIFT | Qt::Key_V, 2,
         nullptr, efNone, [](F &f, int tag) { f.CenterAll1Click(tag); }},
        {"CenterObjectMenu", "CenterBothMenu", "Both", Qt::CTRL | Qt::SHIFT | Qt::Key_B, 0, nullptr, efNone,
         [](F &f, int tag) { f.CenterAll1Click(tag); }},

        {nullptr, "Help1", "&Help", None, 0, nullptr, efMenu, nullptr},
        {"Help1", "ContentsMenu", "Contents...", QKeyCombination(Qt::Key_F1), 0, nullptr, efNone,
         [](F &f, int) { f.Contents1Click(); }},
        {"Help1", "QuickstartGuideMenu", "Quickstart Guide...", None, 0, nullptr, efNone,
         [](F &f, int) { f.QuickstartGuide1Click(); }},
        {"Help1", "ShowHelperMenu", "Show Helper Window...", None, 0, nullptr, efNone,
         [](F &f, int) { f.HelperWindow1Click(); }},
        {"Help1", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"Help1", "OnlineSupportForumsMenu", "Online Support Forums...", None, 0, nullptr, efNone,
         [](F &f, int) { f.OnlineSupportForums1Click(); }},
        {"Help1", "ShowTipsMenu", "Show Tips...", None, 0, nullptr, efNone,
         [](F &f, int) { f.ShowTipsMenuClick(); }},
        {"Help1", "InteractiveOnlineDemos1", "Interactive Online Demos", None, 0, nullptr, efMenu, nullptr},
        {"InteractiveOnlineDemos1", "DemoOverviewMenu", "General Overview", None, 1, nullptr, efNone,
         [](F &f, int tag) { f.InteractiveDemoClick(tag); }},
        {"InteractiveOnlineDemos1", "DemoLEDMenu", "LED Effect", None, 2, nullptr, efNone,
         [](F &f, int tag) { f.InteractiveDemoClick(tag); }},
        {"InteractiveOnlineDemos1", "DemoListMenu", "View Demo List", None, 0, nullptr, efNone,
         [](F &f, int tag) { f.InteractiveDemoClick(tag); }},
        {"Help1", nullptr, nullptr, None, 0, nullptr, efSep, nullptr},
        {"Help1", "AboutMenu", "About...", None, 0, nullptr, efNone, [](F &f, int) { f.About1Click(); }},
    };

    // Object name to menu or tool bar, filled as the table is walked. Entries without a parent
    // look up the empty name, which is never inserted, so they get neither a menu nor a bar.
    QHash<QString, QMenu *> menus;
    QHash<QString, QToolBar *> bars;
    for (const TCommandEntry &e : entries) {
        const QString name = QString::fromLatin1(e.Name ? e.Name : "");
        const QString parent = QString::fromLatin1(e.Parent ? e.Parent : "");
        // Both lookups are made for every row. A parent that names a menu yields a menu, and one
        // that names a bar yields a bar.
        QMenu *menu = menus.value(parent);
        QToolBar *bar = bars.value(parent);
        // The bar is added here under its translated caption and added again further down in band
        // order, which only moves it to the top area. Bars cannot float, and their buttons show
        // text under the icon.
        if (e.Flags & efToolBar) {
            QToolBar *b = addToolBar(tr(e.Caption));
            b->setObjectName(name);
            b->setFloatable(false);
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            bars.insert(name, b);
            continue;
        }
        if (e.Flags & efMenu) {
            // A menu without a parent goes into the menu bar; any other is nested in its parent
            // menu, as with Image Properties under Properties.
            QMenu *m = menu ? menu->addMenu(QString::fromLatin1(e.Caption))
                            : menuBar()->addMenu(QString::fromLatin1(e.Caption));
            m->setObjectName(name);
            // The sub-menu's own action is named after the menu with "Item" appended, so the menu
            // and its action never share one object name.
            m->menuAction()->setObjectName(name + QStringLiteral("Item"));
            menus.insert(name, m);
            continue;
        }
        // A separator goes into its menu or bar. With neither it is dropped.
        if (e.Flags & efSep) {
            if (menu)
                menu->addSeparator();
            else if (bar)
                bar->addSeparator();
            continue;
        }
        // A command row goes into its parent menu when there is one, otherwise into the tool bar
        // named as parent.
        QAction *action = menu ? menu->addAction(QString::fromLatin1(e.Caption))
                               : bar->addAction(QString::fromLatin1(e.Caption));
        action->setObjectName(name);
        // The tag is kept on the action as well as captured for the handler below.
        action->setData(e.Tag);
        if (e.Key != None)
            action->setShortcut(QKeySequence(e.Key));
        if (e.Hint) {
            action->setToolTip(QString::fromLatin1(e.Hint));
            action->setStatusTip(QString::fromLatin1(e.Hint));
        }
        // efCheck makes the action checkable, and efChecked sets its starting tick. Every View
        // toolbar item starts ticked, matching the bars shown at start.
        action->setCheckable(e.Flags & efCheck);
        action->setChecked(e.Flags & efChecked);
        // A hidden entry is still built and connected. For example Import AVI... keeps its handler
        // while out of sight.
        if (e.Flags & efHidden)
            action->setVisible(false);
        // The handler and tag are copied into the connection. For example, triggering
        // CenterVerticallyMenu calls CenterAll1Click(2), and GradRightBtn calls
        // ShapeToolBtnClick(1).
        if (e.Handler) {
            const auto handler = e.Handler;
            const int tag = e.Tag;
            connect(action, &QAction::triggered, this, [this, handler, tag] { handler(*this, tag); });
        } else {
            action->setProperty(UnboundProperty, true);
            action->setEnabled(false);
        }
    }

    // The band's rows: the general and frame bars, the object bar, the two option bars. Each row stays
    // about as wide as the window's narrowest width.
    for (const char *name :
         std::initializer_list<const char *>{"GeneralToolBar", "FrameToolBar", nullptr, "ObjectToolBar",
                                             nullptr, "ButtonOptionsToolbar", "ObjectOptionsToolbar"}) {
        // Adding each bar to the top area in this order places it. Each nullptr starts a new row,
        // giving three rows: General and Frame; Object; Button Options and Object Options.
        if (name)
            addToolBar(Qt::TopToolBarArea, bars.value(QString::fromLatin1(name)));
        else
            addToolBarBreak(Qt::TopToolBarArea);
    }

    // The File and Edit menus update themselves as they open. Opening Edit recomputes every
    // command state, so Paste reflects the clipboard at that moment.
    connect(menus.value("File1"), &QMenu::aboutToShow, this, &TForm1::File1Click);
    connect(menus.value("Edit1"), &QMenu::aboutToShow, this, &TForm1::SetEnabledStatus);
    // Ctrl+V works only while Paste is enabled: a copy made after the menu last opened enables it.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TForm1::SetEnabledStatus);
    // Opening Properties runs Frames1Click first.
    connect(menus.value("Properties1"), &QMenu::aboutToShow, this, &TForm1::Frames1Click);
    // These run after the table, when every menu and bar the table declares already exists.
    BuildFrameCommands();
    BuildExportCommands();
    BuildToolBarExtras();
    // The Convert To Image pop-up item is added and connected to ConvertTextToImage. Its name is
    // listed under cmAutoAdjust, so SetEnabledStatus turns it on and off with that command.
    connect(AddAction(FObjectPopup, "ConvertToImagePop", QStringLiteral("Convert To Image...")),
            &QAction::triggered, this, &TForm1::ConvertTextToImage);
    // The recent files follow the last command of the File menu; Save waits for a project name.
    FFileMenuHandler->SetFileMenu(menus.value("File1"));
    // Called once now, so the File menu has its state before it is first opened.
    File1Click();
}

// Triggers the menu action itself, so the refresh goes through the same handler as the menu item
// and F5, with tag 0.
void TForm1::RefreshFrame()
{
    Action("RefreshFrameMenu")->trigger();
}

// findChild searches the form's descendants and returns null when no menu has that name.
QMenu *TForm1::Menu(const QString &objectName) const
{
    return findChild<QMenu *>(objectName);
}

// False for a name that matches no action and for any action built without a handler.
bool TForm1::CommandBound(const QString &objectName) const
{
    const QAction *a = Action(objectName);
    return a && !a->property(UnboundProperty).toBool();
}

// Runs on opening Edit, on every clipboard change and on an inspector right click. It only reads
// editor state: nothing here changes the design.
void TForm1::SetEnabledStatus()
{
    TCommandInputs in;
    in.ActivePage = ActivePageIndex();
    in.PageCount = FPageControl1->count();
    TGraphicControl *sizer = TextSizerControl();
    // The sizer's kind feeds the z-order and delete commands. The mover's kind, below, feeds the
    // text and image toggles.
    in.Sizer = KindOf(sizer, FButtonBase);
    // The first and last visible flags are filled only for frame objects. For the base or no
    // selection they keep their TCommandInputs defaults.
    if (IsFrameObject(sizer)) {
        in.SizerIsFirstVisibleObject = FEditCanvas->IsFirstVisibleObject(sizer);
        in.SizerIsLastVisibleObject = FEditCanvas->IsLastVisibleObject(sizer);
    }
    TGraphicControl *mover = TextMoverControl();
    in.Mover = KindOf(mover, FButtonBase);
    // Font style, alignment, effect and colour are read only from a text label, and transparency
    // only from an image. Any other kind leaves those inputs at their defaults.
    if (auto *label = dynamic_cast<TEZLabel *>(mover)) {
        in.TextFontStyle = label->Font().Style();
        in.TextAlignment = label->Alignment();
        in.TextStyle3D = label->AStyle3D();
        in.TextFontColor = label->Font().Color();
    } else if (auto *image = dynamic_cast<TImage *>(mover)) {
        in.ImageTransparent = image->Transparent();
    }
    // The focused-row facts are filled only when the active grid has both a model and a focused
    // row.
    if (TPropGrid *grid = GetActiveObjectInspector(); grid && grid->Model() && grid->FocusedNode()) {
        const TPropGridTextRow *row = grid->FocusedNode();
        in.HasFocusedRow = true;
        in.FocusedIsPictureRow = row->Kind() == TRowKind::rkGraphic;
        in.FocusedTopIndex = grid->Model()->IndexOfTop(row);
        in.TopCount = grid->Model()->TopCount();
    }
    // A clipboard without mime data leaves both clipboard inputs false.
    if (const QMimeData *clip = QGuiApplication::clipboard()->mimeData()) {
        in.ClipboardHasBitmap = OffersPicture(*clip);
        in.ClipboardHasText = clip->hasText();
    }
    // The animation name the call fills in is not used here. Only whether properties exist
    // matters.
    QString animation;
    in.HasAnimationProperties = HasAnimationProperites(ActiveGrid(), animation);

    const TCommandStates states = ComputeCommandStates(in);
    // Every place named for a command is set from that command's state. Actions also respect the
    // unbound mark, while menus and widgets take the state directly.
    for (const TCommandPlaces &places : kCommandPlaces) {
        const bool on = states.IsEnabled(places.Command);
        for (const char *name : places.Names) {
            const QString n = QString::fromLatin1(name);
            if (QAction *a = Action(n))
                a->setEnabled(on && !a->property(UnboundProperty).toBool());
            else if (QMenu *m = Menu(n))
                m->setEnabled(on);
            else if (QWidget *w = findChild<QWidget *>(n))
                w->setEnabled(on);
        }
    }
    // Sets the check mark on an action if one with that name exists. Names without an action are
    // ignored.
    const auto down = [this](const char *name, bool on) {
        if (QAction *a = Action(QString::fromLatin1(name)))
            a->setChecked(on);
    };
    down("TransparentImageBtn", states.TransparentDown);
    down("FontBoldBtn", states.BoldDown);
    down("FontItalicsBtn", states.ItalicDown);
    down("FontUnderlineBtn", states.UnderlineDown);
    down("LeftAlignBtn", states.LeftDown);
    down("CenterAlignBtn", states.CenterDown);
    down("RightAlignBtn", states.RightDown);
    // The caption style and caption colour are set only when the computed states carry a value.
    // Otherwise the previous choice stays shown.
    if (states.CheckedCaptionStyle)
        CheckPopupItem(FCaptionStylePopup, *states.CheckedCaptionStyle);
    if (states.CaptionColor)
        FCaptionColorCBx->SetSelected(*states.CaptionColor);
}

// Each named action is hidden, and names with no action are skipped. This only sets visibility, so
// the actions stay connected to their handlers.
void TForm1::HideStartCommands()
{
    // Generators this edition does not offer, hidden at every start and never shown again.
    for (const char *name : {"RandomButtonDesignMenu", "RandomButtonFillMenu", "GenerateButtonGrpBtn",
                             "GenerateButtonGroupMenu", "PlasmaBtn", "BtnMakerBtn", "RefreshasMouseOver1"})
        if (QAction *a = Action(QString::fromLatin1(name)))
            a->setVisible(false);
}
