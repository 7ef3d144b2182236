#pragma once

#include "platform/color.h"

#include <QString>
#include <QStringList>

class TEZLabel;
class TImage;
class TPropGridModel;

// The quick-format buttons: the button-options bar writes base rows, the object-options bar changes
// the selected text or image control (the window writes the control back into its rows). Each
// function changes nothing when its input is not one it knows.

// What the shape tool button asks of the window after it changed the rows.
enum class TShapeToolAction {
    staNone,        // an unknown tag: nothing changed
    staFormat,      // rows changed: format the base and refresh
    staLoadPicture, // as staFormat, but first the fill picture's Load... command (none is set yet)
    staPlasma,      // as staFormat, but first the plasma fill
};

// Tag 0 solid; 1 to 4 gradient in direction tag - 1; 5 picture fill; 6 plasma fill.
TShapeToolAction ApplyShapeTool(TPropGridModel &base, int tag);

// The items of a drop-down menu built from a pick row's list (caption and hint = the item, tag =
// its position); empty when the row is missing.
QStringList PickRowItems(const TPropGridModel &base, const QString &rowName);
// Sets a pick row to a menu item's text; false when the row is missing.
bool AssignRowFromMenu(TPropGridModel &base, const QString &rowName, const QString &itemText);

// Btn_Shadow_Direction := its item at tag; the tag to tick, -1 when the list has no such item.
int ApplyShadowDirection(TPropGridModel &base, int tag);
// The position of Btn_Shadow_Direction's text in its list, -1 when it is not there.
int CheckedShadowDirection(const TPropGridModel &base);

// Btn_Fill_StartingColor := the colour's text.
void ApplyStartingColor(TPropGridModel &base, TColor color);

// Flips the image's transparency; the new value.
bool ToggleImageTransparency(TImage &image);
// Flips bold (tag 0), italic (1) or underline (2); the new state of that style bit. An unknown tag
// changes nothing and gives false.
bool ToggleFontStyle(TEZLabel &label, int tag);
// Left (tag 0), centre (1), right (2).
void ApplyTextAlignment(TEZLabel &label, int tag);
// Normal (tag 0), Recessed (1), Raised (2), Shadowed (3). The raised and recessed effects take their
// shade from the object's "_Attributes_LRHighlightColor" row, the shadow from its
// "_Attributes_Shadow_Color" row (rows of grid, found from the control's name); a missing or
// unreadable row leaves the shade as it was.
void ApplyCaptionStyle(TEZLabel &label, const TPropGridModel *grid, int tag);
void ApplyCaptionColor(TEZLabel &label, TColor color);
