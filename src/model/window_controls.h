#pragma once

#include "platform/canvas.h"

#include <QString>
#include <QStringList>

#include <span>

// The kinds of live window control the window-control library can put on its panel, the texts each
// takes from the library's memo, and the arithmetic of placing and sizing the control on the panel.
// The window builds the widgets; what they are called and how they are laid out is decided here.

// Which texts of the memo a control kind shows.
enum class TControlTexts {
    ctNone,      // none: the control is left alone when the memo changes
    ctFirstLine, // its caption or text is the first line ("" for an empty memo)
    ctAllLines,  // one line or item per memo line
    ctWholeText, // the memo's whole text, lines joined by line breaks
    ctRadioGroup,
    ctPages, // one tab page per line
};

// What the position box sets on a control kind.
enum class TControlPosition { cpNone, cpValue };

struct TWindowControlKind
{
    int Tag;
    const char *Hint;   // the tool button's hint; nullptr for the kinds without a button
    const char *Name;   // the control's object name
    const char *Skin;   // the skin element when it is the same both ways; nullptr when it is not
    const char *HSkin;  // the skin elements by direction, when they differ
    const char *VSkin;
    TControlTexts Texts;
    TControlPosition Position;
    bool Oriented; // lies along the direction chosen (bars, sliders, arrows)
    int Width;     // the size a new control is made with, lying horizontally
    int Height;
};

// Every kind, in tag order (0..22 except 10, which creates nothing).
std::span<const TWindowControlKind> WindowControlKinds();
// The kind of a tool button's tag; nullptr for a tag that creates nothing (10, or outside 0..22).
const TWindowControlKind *WindowControlKind(int tag);
// The skin element the control of a kind paints with in a direction; empty for a control that keeps
// the look of the kind (the password edit, which is never skinned, has its own look).
QString SkinDataName(const TWindowControlKind &kind, bool vertical);

// The size a new control of a kind is made with: an oriented kind turned upright is as wide as it
// was high.
TPoint DefaultControlSize(const TWindowControlKind &kind, bool vertical);

// The memo's text as lines; an empty memo is one empty line, so the first line always exists.
QStringList MemoLines(const QString &text);

// The texts of a radio group: the first line is its caption; each further line holding "|" adds a
// column instead of an item, every other further line is an item.
struct TRadioGroupTexts
{
    QString Caption;
    QStringList Items;
    int Columns = 1;
};
TRadioGroupTexts RadioGroupTexts(const QStringList &lines);

// The height a vertical control is made with.
constexpr int VerticalControlHeight = 75;

// Where a new control of size goes on a panel of size panel: at (2, 2), 75 high when vertical, and
// made 5 smaller than the panel in a direction the panel is smaller than the control.
TRect PlacedControl(TPoint size, TPoint panel, bool vertical);

// The mover's upper limits for a control of size on the panel, so that it stays within the panel.
TPoint ControlMoveLimits(TPoint size, TPoint panel);

// A size typed into the height or width track edit: never below 1, so that the control keeps an area.
int TrackEditSize(int value);

// The control's bounds after a drag on a grab handle, its size cut to the panel's.
TRect SizedToPanel(const TRect &bounds, TPoint panel);
