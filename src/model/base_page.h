#pragma once

#include "platform/bitmap.h"

#include <QString>
#include <QStringList>

class TPropGridModel;

// The base page's grid: the rows of the button or banner itself (size, shape, fill, outline, shadow,
// bevel, glass, mouse-over colours, GIF transparency, image map), all named "Btn_...".

// The handler names the base rows are bound to (methods of the main form).
namespace BaseHandlers {
inline constexpr const char *GeneralPickRowCloseUp = "GeneralPickRowCloseUp";
inline constexpr const char *ValueValidate = "Btn_ValueValidate";
inline constexpr const char *FillImageValidate = "Btn_Fill_ImageValidate";
inline constexpr const char *FillImageCustomClick = "Btn_Fill_ImageCustomClick";
inline constexpr const char *ColorDrawValue = "ColorDrawValue";
inline constexpr const char *ColorEditButtonClick = "ColorEditButtonClick";
inline constexpr const char *BackgroundImageEditButtonClick = "Btn_BackgroundImageEditButtonClick";
inline constexpr const char *CategoryDrawCaption = "DefaultsInspectorCategoryRowDrawCaption";
inline constexpr const char *FillImageTiledToggleClick = "Btn_Fill_Image_TiledToggleClick";
inline constexpr const char *OutlineDrawToggleClick = "Btn_Outline_DrawToggleClick";
inline constexpr const char *ShadowOutlineToggleClick = "Btn_Shadow_OutlineToggleClick";
inline constexpr const char *BevelBlurToggleClick = "Btn_Bevel_BlurToggleClick";
inline constexpr const char *GridEdited = "GeneralInspectorEdited";
inline constexpr const char *GridDblClick = "ButtonBaseInspectorDblClick";
inline constexpr const char *GridGetEditColor = "ButtonBaseInspectorGetEditColor";
} // namespace BaseHandlers

// Fills grid with the 44 base rows as the form designs them (designed values, designed pick lists,
// handler names) and sets the grid's own settings (hint, divider 111, grid handlers). The grid is
// expected empty; returns false when a row could not be added (a name taken elsewhere in the design).
bool BuildBaseInspector(TPropGridModel &grid);

// The pick lists the program puts in at start: Btn_Shape gets the 11 banner shapes,
// Btn_Gradient_Direction the 17 gradient directions, Btn_MouseOver_Gradient_Direction a copy
// (model/pick_lists.h).
void FillBasePickLists(TPropGridModel &grid);
// The base rows' values at start (what a new design shows before any project is read).
void SetBaseStartValues(TPropGridModel &grid);

// The Btn_ rows that the main form reaches by name (every base row except the three category rows
// Btn_Fill_Info, Btn_Outline_Info and Btn_Shadow_Info, which are looked up by name only).
const QStringList &BaseRowFieldNames();

// The sizes a base may have. The rows' own minimum is 5, and nothing bounds them above as far as
// the grid is concerned; the bound here is what the base can be painted at: the composition
// draws it at twice its size for font smoothing, and that image must remain one we can allocate.
inline constexpr int MinBaseSize = 5;
inline constexpr int MaxBaseSize = 8192;
static_assert(int64_t(2 * MaxBaseSize) * (2 * MaxBaseSize) <= TBitmap::MaxPixels);
constexpr bool IsBaseSize(int value)
{
    return value >= MinBaseSize && value <= MaxBaseSize;
}
