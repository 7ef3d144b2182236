#pragma once

#include <QString>

class TControlSurface;
class TEZLabel;
class TImage;
class TManyShape;
class TPropGridModel;
class TviArrowEx;

// The rows of a frame's objects into their controls on the edit canvas. A frame grid holds one
// category row per object (model/frame_objects.h); each object has one control on the canvas,
// named in its Name row. The canvas owns the controls; ButtonBase, when the canvas holds it, stays
// the lowest of them.

// The Create routines: a new control of that name on top of the canvas (ButtonBase sent back
// below it), set up from its rows as far as creation goes. The rows are found in grid by the
// control name with its kind word turned back into the row word. A row that is missing leaves its
// property as the control starts with it; one that cannot be read throws EConvertError.

// A text label of captionText. Its size comes from the Position_Width and Position_Height rows
// when neither holds "0"; otherwise it is measured (see TextObjectSize) and written into both rows.
TEZLabel *CreateButtonCaption(TControlSurface &canvas, TPropGridModel &grid, const QString &controlName,
                              const QString &captionText);
TviArrowEx *CreateButtonLine(TControlSurface &canvas, const TPropGridModel &grid, const QString &controlName);
TManyShape *CreateButtonShape(TControlSurface &canvas, const TPropGridModel &grid,
                              const QString &controlName);
TImage *CreateButtonImage(TControlSurface &canvas, const QString &controlName);

// The size a new text object is given: every character measured on its own as one line, the first
// one twice, each plus one pixel; the height of "Wy" plus 2 for each line, plus 1, counting the
// "|"-separated pieces up to the first empty one. An empty caption is 1 x 1.
struct TTextObjectSize
{
    int Width = 0;
    int Height = 0;
};
TTextObjectSize TextObjectSize(const QString &caption, const QString &fontName, int fontSize);
// The lines the size counts: pieces between "|" up to the first empty one.
int TextObjectLineCount(const QString &caption);

// The formatting of one object. prefix is the category row's name and "_". The control named in
// the Name row is created first when the canvas has none (an image then takes its picture from its
// row). It is hidden while its properties are set and shown at the end, also when a row cannot be
// read: the error is thrown after the control is shown again, so the object never vanishes from
// the canvas. A row that is missing skips its property.
void UpdateTextObject(const QString &prefix, TPropGridModel &grid, TControlSurface &canvas, bool mouseOver);
void UpdateLineObject(const QString &prefix, const TPropGridModel &grid, TControlSurface &canvas);
void UpdateShapeObject(const QString &prefix, const TPropGridModel &grid, TControlSurface &canvas,
                       bool mouseOver);
void UpdateImageObject(const QString &prefix, const TPropGridModel &grid, TControlSurface &canvas);

// Every object of grid, from the last top-level row (the oldest, lowest object) to the first. Rows
// that are no object (the animation group, the base rows) are passed over. An object whose rows
// cannot be read does not keep the others from being formatted; the first error is thrown at the
// end. grid may be nullptr (nothing to do).
void FormatFrameObjects(TPropGridModel *grid, TControlSurface &canvas, bool mouseOver);

// Loads an image object's picture from its picture row (the control name with "Image" turned into
// "Graphic", plus "_Image", looked up in the design the grid belongs to) into its control, which
// takes the picture's size and is shown. Bytes that are no readable picture leave the control
// with an empty picture and throw EPictureError.
void CopyImageFromInspectorToTImage(const TPropGridModel &grid, TControlSurface &canvas,
                                    const QString &controlName);
