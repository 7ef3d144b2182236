/*
 * Holds the constant table of control kinds and the stateless functions that turn a kind, the
 * memo's text and the panel's size into what the window builds: the kind of a tag, its skin
 * element and size by direction, the memo's lines and the radio group's reading of them, and the
 * rectangles for placing, moving and sizing a control.
 */
#include "model/window_controls.h"

#include <algorithm>

namespace {

using enum TControlTexts;
using enum TControlPosition;

// The skin elements of the kinds whose element the table leaves to the skin are our own names;
// the stylesheets of the shipped skins select on them.
const TWindowControlKind Kinds[] = {
    {0, "Panel", "panel", "panel", nullptr, nullptr, ctNone, cpNone, false, 185, 41},
    {1, "Checkbox", "checkradio", "checkbox", nullptr, nullptr, ctFirstLine, cpNone, false, 120, 20},
    {2, "Radio GroupBox", "radiogroup", "groupbox", nullptr, nullptr, ctRadioGroup, cpNone, false, 185, 105},
    {3, "Groupbox", "groupbox", "groupbox", nullptr, nullptr, ctFirstLine, cpNone, false, 185, 105},
    {4, "Password Edit", "passwordedit", "", nullptr, nullptr, ctFirstLine, cpNone, false, 121, 21},
    {5, "Edit", "skinedit", "edit", nullptr, nullptr, ctFirstLine, cpNone, false, 121, 21},
    {6, "Tabbed Notebook", "pagecontrol", "tab", nullptr, nullptr, ctPages, cpNone, false, 289, 193},
    {7, nullptr, "tabcontrol", "tab", nullptr, nullptr, ctPages, cpNone, false, 289, 193},
    {8, "Spinner", "updown", nullptr, "hupdown", "vupdown", ctNone, cpNone, true, 34, 17},
    {9, "Trackbar", "TrackBar", nullptr, "htrackbar", "trackbar", ctNone, cpValue, true, 150, 30},
    {11, "Slider", "slider", "slider", nullptr, nullptr, ctNone, cpValue, true, 150, 20},
    {12, "SpinEdit", "spinedit", "spinedit", nullptr, nullptr, ctNone, cpNone, false, 80, 21},
    {13, "Scrollbar", "scrollbar", nullptr, "hscrollbar", "vscrollbar", ctNone, cpValue, true, 150, 17},
    {14, "Menu Button", "menubutton", "toolbutton", nullptr, nullptr, ctFirstLine, cpNone, false, 90, 25},
    {15, "Memo", "memo", "memo", nullptr, nullptr, ctAllLines, cpNone, false, 185, 89},
    {16, "Listbox", "listbox", "listbox", nullptr, nullptr, ctAllLines, cpNone, false, 121, 97},
    {17, "Label", "label", "label", nullptr, nullptr, ctFirstLine, cpNone, false, 85, 17},
    {18, "Gauge", "gauge", nullptr, "gauge", "vgauge", ctNone, cpValue, true, 150, 20},
    {19, "Extended Panel", "expanel", "expanel", nullptr, nullptr, ctFirstLine, cpNone, false, 185, 105},
    {20, "Label", "stdlabel", "stdlabel", nullptr, nullptr, ctWholeText, cpNone, false, 120, 80},
    {21, "StatusBar", "statuspanel", "statuspanel", nullptr, nullptr, ctFirstLine, cpNone, false, 185, 21},
    {22, "Button", "SkinButton", "resizebutton", nullptr, nullptr, ctWholeText, cpNone, false, 110, 90},
};

} // namespace

std::span<const TWindowControlKind> WindowControlKinds()
{
    return Kinds;
}

const TWindowControlKind *WindowControlKind(int tag)
{
    // A linear search over the 22 entries; a tag without an entry, such as 10, gives nullptr.
    for (const TWindowControlKind &kind : Kinds)
        if (kind.Tag == tag)
            return &kind;
    return nullptr;
}

QString SkinDataName(const TWindowControlKind &kind, bool vertical)
{
    // A non-null Skin serves both directions even when it is empty, as for the password edit,
    // which gives an empty name; only kinds with Skin nullptr choose HSkin or VSkin, so an upright
    // scrollbar gives "vscrollbar".
    if (kind.Skin)
        return QString::fromLatin1(kind.Skin);
    return QString::fromLatin1(vertical ? kind.VSkin : kind.HSkin);
}

TPoint DefaultControlSize(const TWindowControlKind &kind, bool vertical)
{
    // Only oriented kinds swap: an upright trackbar, 150 by 30 lying, becomes 30 by 150, while an
    // upright panel stays 185 by 41.
    if (kind.Oriented && vertical)
        return TPoint{kind.Height, kind.Width};
    return TPoint{kind.Width, kind.Height};
}

QStringList MemoLines(const QString &text)
{
    QString t = text;
    // CR LF becomes LF first, so no line keeps a trailing CR. "a\nb\n" gives ["a", "b"]; "" splits
    // into [""], and "\n" into ["", ""], which is cut to [""].
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // A final line break ends the last line rather than starting another.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TRadioGroupTexts RadioGroupTexts(const QStringList &lines)
{
    TRadioGroupTexts texts;
    texts.Caption = lines.value(0);
    for (int i = 1; i < lines.size(); ++i) {
        // Columns starts at 1: the lines "Size", "Small", "|", "Large" give caption "Size", items
        // Small and Large, and 2 columns; the text of the "|" line itself is dropped.
        if (lines[i].contains(QLatin1Char('|')))
            ++texts.Columns;
        else
            texts.Items << lines[i];
    }
    return texts;
}

TRect PlacedControl(TPoint size, TPoint panel, bool vertical)
{
    int width = size.X;
    int height = vertical ? VerticalControlHeight : size.Y;
    // Example: size (150, 30), panel (100, 200), vertical: height 75 fits, width 150 exceeds 100
    // and becomes 95, giving 95 by 75 at (2, 2). A panel under 5 wide would give a negative side,
    // hence the clamp to 0.
    if (panel.Y < height)
        height = panel.Y - 5;
    if (panel.X < width)
        width = panel.X - 5;
    return Bounds(2, 2, std::max(width, 0), std::max(height, 0));
}

TPoint ControlMoveLimits(TPoint size, TPoint panel)
{
    return TPoint{panel.X - size.X, panel.Y - size.Y};
}

int TrackEditSize(int value)
{
    return std::max(value, 1);
}

TRect SizedToPanel(const TRect &bounds, TPoint panel)
{
    // Only the size is cut, each side to the panel's side, and the corner stays: bounds at (50,
    // 10), 300 by 20, on a 200 by 100 panel become 200 by 20 at (50, 10).
    return Bounds(bounds.Left, bounds.Top, std::min(bounds.Width(), panel.X), std::min(bounds.Height(), panel.Y));
}
