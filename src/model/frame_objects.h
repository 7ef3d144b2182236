#pragma once

#include "model/base_page.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TNameRegistry;
class TPropGridModel;
class TPropGridTextRow;

// The objects a frame holds: texts, images, lines, shapes and one group of animation settings.
// Each object is a category row of the frame's grid whose name is the kind's prefix and a number
// ("Button_Text_3"); its child rows are named after it. This file is the one place where the rows
// of an object are defined; the builders, the options dialog and the formatting all read them here.

enum class TFrameObjectKind { okText, okImage, okLine, okShape, okAnimation };

// Where a row's first value comes from, when it is not the literal of its table entry.
enum class TObjectValueSource {
    vsLiteral,
    vsControlName,    // the control name of the object (Button_Caption_3)
    vsCaptionText,    // the caption text the builder was given
    vsBaseHeight,     // the base's height in decimal
    vsHalfBaseWidth,  // the base's width div 2
    vsHalfBaseHeight, // the base's height div 2
    vsFirstItem,      // the first item of the row's list
    vsAnimationSpeed, // the setting AnimationSpeed
    vsReplaceMode     // the item at the setting ReplaceMode
};

// Where a pick row's list comes from.
enum class TObjectItemsSource {
    isLiteral,
    isFontNames,       // the screen's font names
    isBaseShapes,      // a copy of the base row Btn_Shape's items at creation
    isBaseGradients,   // ... of Btn_Gradient_Direction
    isBaseShadowDirs,  // ... of Btn_Shadow_Direction
    isBaseShadowStyle, // ... of Btn_Shadow_Style
    isBaseBevelDirs,   // ... of Btn_Bevel_LightingDirection
    // The lists whose texts stand for renderer values (model/pick_lists.h).
    isTextAlignment,
    isTextDirection,
    isTextStyle,
    isArrowLocation,
    isLineDirection
};

enum class TObjectRowKind { orGroup, orText, orPick, orPickFree, orSpin, orCheck, orColor, orGraphic };

struct TObjectRowDef
{
    const char *Suffix;  // after the object's prefix: "Font_Style_Bold"
    const char *Caption; // "Bold"
    TObjectRowKind Kind;
    int Depth; // 1 = child of the category row, 2 = child of the last depth-1 group above, ...
    const char *Value = "";
    TObjectValueSource ValueSource = TObjectValueSource::vsLiteral;
    double Min = 0, Max = 0, Increment = 1; // spin rows; both limits 0 = none
    const char *Items = nullptr;            // literal items separated by '|'
    TObjectItemsSource ItemsSource = TObjectItemsSource::isLiteral;
    int MaxLength = 0;
    bool ReadOnly = false;
};

struct TObjectKindDef
{
    TFrameObjectKind Kind;
    const char *CategoryPrefix; // "Button_Text_"
    const char *Caption;        // category caption at creation (text objects: see CategoryCaption)
    const char *ControlPrefix;  // "Button_Caption_"; empty for the animation group
    const char *RowWord;        // "Text"
    const char *ControlWord;    // "Caption"
    const std::vector<TObjectRowDef> *Rows;
};

// The handler names object rows are bound to (methods of the main form), beside the ones they
// share with the base rows.
namespace ObjectHandlers {
using namespace BaseHandlers;
inline constexpr const char *GeneralCheckBoxRowToggleClick = "GeneralCheckBoxRowToggleClick";
inline constexpr const char *LoadImagePopClick = "LoadImagePopClick";
} // namespace ObjectHandlers

const TObjectKindDef &ObjectKindDef(TFrameObjectKind kind);
const std::vector<TObjectKindDef> &ObjectKinds();

// What the builders take from outside the grid: the base's size, the base lists they copy and
// the settings they read.
struct TObjectContext
{
    int BaseWidth = 0;
    int BaseHeight = 0;
    QStringList FontNames;
    QStringList BaseShapes, BaseGradients, BaseShadowDirs, BaseShadowStyles, BaseBevelDirs;
    int AnimationSpeed = 25;
    int ReplaceMode = 1;
};
// The base lists and size as the base grid holds them now.
TObjectContext ObjectContextFromBase(const TPropGridModel &baseGrid);

// The builders. Each adds one object to grid in update mode, numbered with the first number free
// in the grid's name registry (or in the grid itself when it has none), and returns its category
// row; nullptr when its rows cannot be added. name receives the control name.
TPropGridTextRow *AddCaptionParametersToInspector(TPropGridModel &grid, const TObjectContext &context,
                                                  const QString &captionText, QString &name);
TPropGridTextRow *AddImageParametersToInspector(TPropGridModel &grid, const TObjectContext &context,
                                                QString &name);
TPropGridTextRow *AddLineParametersToInspector(TPropGridModel &grid, const TObjectContext &context,
                                               QString &name);
TPropGridTextRow *AddShapeParametersToInspector(TPropGridModel &grid, const TObjectContext &context,
                                                QString &name);
TPropGridTextRow *AddAnimationParametersToInspector(TPropGridModel &grid, const TObjectContext &context);
// Any kind, for callers that choose by kind.
TPropGridTextRow *AddObjectParametersToInspector(TPropGridModel &grid, TFrameObjectKind kind,
                                                 const TObjectContext &context, const QString &captionText,
                                                 QString &name);

// A single row of the schema, as built (value, items and handlers); used for rows added to objects
// of older projects. The caller names it.
std::unique_ptr<TPropGridTextRow> MakeObjectRow(const TObjectRowDef &def, const TObjectContext &context,
                                                const QString &controlName, const QString &captionText);

// The first number n for which no component named prefix + n exists.
int FirstFreeObjectNumber(const TPropGridModel &grid, const QString &prefix);

// Name of the last top-level row of grid that begins with "Animation_Properties_"; empty when there
// is none or grid is nullptr.
bool HasAnimationProperites(const TPropGridModel *grid, QString &name);

// Row and control names. The control of a category row and the category of a control are found by
// replacing the first occurrence of a kind word; the words are tried in the order given.
// Category row to control: "Text", "Shape", "Line", "Graphic" (the delete and reorder commands).
QString ControlNameFromRowName(const QString &rowName);
// Control to category row: "Caption", "Image", "ShapeObject", "LineObject".
QString RowNameFromControlName(const QString &controlName);
// The kind of a top-level row as the formatting decides it: contains "Text", "Line",
// "Button_Shape_", "Graphic" (case-sensitive, in this order); false for any other row.
bool FormatKindOfRow(const QString &rowName, TFrameObjectKind &kind);
// The kind of a canvas control as the canvas decides it: contains "Caption", "_Line", "_Shape",
// "Image", in this order.
bool CanvasKindOfControl(const QString &controlName, TFrameObjectKind &kind);
// The kind of a top-level row as duplication decides it: contains "Text", "Graphic", "Line",
// "Shape", "Animation", in this order.
bool DuplicateKindOfRow(const QString &rowName, TFrameObjectKind &kind);

// Adds to a text object the rows that projects of older versions lack, each as the last child of
// the category row and only when no row of its name exists: Direction, Transparent, Background
// Color, a mouse-over colour ("font_MouseOverColor", directly under the category, which the
// name lookup ignoring case takes for Font_MouseOverColor) and the Border group. prefix is the
// category row's name and "_". Returns the number of rows added.
int AddMissingTextObjectRows(TPropGridModel &grid, const QString &prefix);

// The caption of a text object's category row once formatted.
QString TextObjectCategoryCaption(const QString &caption);

// Frames.

// Copies source's rows into the empty grid dest, giving every object the first number that is free
// both in the design (registry) and in the copy itself. Only an object's own rows are renamed: a row
// named exactly as the old category row, or beginning with it and "_". Returns false, with dest
// empty, when the copy cannot be added.
bool CreateDuplicateFrame(const TPropGridModel &source, TPropGridModel &dest, const TNameRegistry &registry);

// The frame tree's children of one frame: caption less the first "Button " and "Banner ",
// animation rows left out, with the image index of its kind.
struct TFrameTreeItem
{
    QString Text;
    int ImageIndex = -1;
};
inline constexpr int FrameTreeFrameImage = 68;
std::vector<TFrameTreeItem> FrameTreeItems(const TPropGridModel &grid);
QString FrameCaption(int pageIndex);

// The frame commands and when they are available (page 0 is the base page).
enum class TFrameCommand { fcAdd, fcDelete, fcPrevious, fcBeginning, fcNext, fcEnd, fcDuplicate, fcGoTo };
bool FrameCommandAvailable(TFrameCommand command, int activeIndex, int pageCount);
// Page index the active frame moves to; -1 when the move is not available.
int FrameMoveTarget(TFrameCommand command, int activeIndex, int pageCount);
