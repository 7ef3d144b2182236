/*
 * Holds the arithmetic behind the edit canvas: status texts, arrow-key steps, centring, base
 * sizing, fitting a text frame and finding stacking neighbours. The functions read nothing but
 * their arguments and the parent, index and visibility of the controls they are given. Text widths
 * arrive through a callback.
 */
#include "editor/canvas_rules.h"

#include "model/base_page.h"
#include "platform/graphic_control.h"

#include <QStringList>

#include <algorithm>

QString SizeStatusText(const TRect &b)
{
    return QStringLiteral("%1:%2 / %3x%4").arg(b.Left).arg(b.Top).arg(b.Right - b.Left).arg(b.Bottom - b.Top);
}

QString PlaceStatusText(const TRect &b)
{
    return QStringLiteral("%1:%2").arg(b.Left).arg(b.Top);
}

TRect SteppedBounds(const TRect &b, TCanvasKey key, bool ctrl, bool shift, int baseWidth, int baseHeight)
{
    const int step = ctrl ? 5 : 1;
    int left = b.Left, top = b.Top, width = b.Right - b.Left, height = b.Bottom - b.Top;
    switch (key) {
    case TCanvasKey::Up:
        (shift ? height : top) -= step;
        break;
    case TCanvasKey::Down:
        (shift ? height : top) += step;
        break;
    case TCanvasKey::Left:
        (shift ? width : left) -= step;
        break;
    case TCanvasKey::Right:
        (shift ? width : left) += step;
        break;
    }
    // Only the edge the key moved is clamped, and only in that direction. Ctrl+Up from top 2 gives
    // -3, which becomes 0. Shift+Up changes the height, and top keeps its value unless it was
    // already below 0.
    if (key == TCanvasKey::Up && top < 0)
        top = 0;
    if (key == TCanvasKey::Left && left < 0)
        left = 0;
    // The far limits are the base's height and width themselves, so the top-left corner may land
    // exactly on the base's far edge.
    if (key == TCanvasKey::Down && top > baseHeight)
        top = baseHeight;
    if (key == TCanvasKey::Right && left > baseWidth)
        left = baseWidth;
    // Shrinking stops at one pixel: a control of no size cannot be seen, clicked or rendered.
    return Bounds(left, top, std::max(width, 1), std::max(height, 1));
}

TRect CenteredBounds(const TRect &b, int tag, int baseWidth, int baseHeight)
{
    const int width = b.Right - b.Left, height = b.Bottom - b.Top;
    int left = b.Left, top = b.Top;
    // Tag 0 or 1 centres across, and tag 0 or 2 centres up and down. Any other tag returns the
    // bounds unchanged. A base 200 wide and an object 51 wide give 100 - 25 = 75.
    if (tag == 0 || tag == 1)
        left = baseWidth / 2 - width / 2;
    if (tag == 0 || tag == 2)
        top = baseHeight / 2 - height / 2;
    return Bounds(left, top, width, height);
}

int SnappedBaseExtent(int dragged, int pictureExtent)
{
    if (pictureExtent <= 0)
        return dragged;
    // A drag to 250 over a 100-pixel picture gives n = 2, so 200. A drag to 80 gives n = 0, so the
    // base grows to one whole picture, 100.
    const int n = dragged / pictureExtent;
    return n > 0 ? n * pictureExtent : pictureExtent;
}

int AcceptedBaseExtent(int extent)
{
    return std::clamp(extent, MinBaseSize, MaxBaseSize);
}

TRect AtLeastOnePixel(const TRect &b)
{
    return Bounds(b.Left, b.Top, std::max(b.Right - b.Left, 1), std::max(b.Bottom - b.Top, 1));
}

TFrameSize AutoAdjustedSize(const QString &caption, int lineCount, bool vertical,
                            const std::function<int(const QString &)> &textWidth, int wyHeight)
{
    QString text = caption;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    const QStringList lines = text.split(QLatin1Char('|'));
    int widest = 0;
    // A lineCount above the number of pieces is measured only over the pieces there are. It still
    // counts in full in the across size below.
    for (int i = 0; i < lineCount && i < lines.size(); ++i) {
        const QString &line = lines[i];
        int width = 0;
        // Position 0 reads the first character as position 1 does: it is counted twice.
        for (int p = 0; p <= line.size(); ++p)
            width += textWidth(line.mid(std::max(p - 1, 0), 1));
        widest = std::max(widest, width);
    }
    // Two lines with "Wy" 15 high give 2 x 15 + 1 = 31 across.
    const int across = lineCount * wyHeight + 1;
    return vertical ? TFrameSize{across, widest} : TFrameSize{widest, across};
}

namespace {

const std::vector<TGraphicControl *> *Siblings(const TGraphicControl *c)
{
    // Gives nullptr for a null control or one without a parent, and each caller turns that into
    // its own "none" result.
    return c && c->Parent() ? &c->Parent()->Controls() : nullptr;
}

} // namespace

TGraphicControl *PreviousVisibleObject(const TGraphicControl *control)
{
    const auto *list = Siblings(control);
    if (!list)
        return nullptr;
    for (int i = control->Index() - 1; i >= 0; --i)
        if ((*list)[i]->Visible())
            return (*list)[i];
    return nullptr;
}

TGraphicControl *NextVisibleObject(const TGraphicControl *control)
{
    const auto *list = Siblings(control);
    if (!list)
        return nullptr;
    for (int i = control->Index() + 1; i < int(list->size()); ++i)
        if ((*list)[i]->Visible())
            return (*list)[i];
    return nullptr;
}

int VisibleObjectOrdinal(const TGraphicControl *control, const TIsFrameObject &isFrameObject)
{
    const auto *list = Siblings(control);
    if (!list)
        return -1;
    int n = 0;
    // The count runs up to and including control itself. An invisible or non-frame control
    // therefore gets the count of those below it, possibly 0.
    for (int i = 0; i <= control->Index(); ++i)
        if ((*list)[i]->Visible() && isFrameObject(*(*list)[i]))
            ++n;
    return n;
}

bool IsFirstVisibleObject(const TGraphicControl *control, const TIsFrameObject &isFrameObject)
{
    const auto *list = Siblings(control);
    if (!list)
        return false;
    // Slot 0 is never examined. The answer is whether the lowest visible frame object from slot 1
    // upward is control itself.
    for (int i = 1; i < int(list->size()); ++i)
        if ((*list)[i]->Visible() && isFrameObject(*(*list)[i]))
            return (*list)[i] == control;
    return false;
}

bool IsLastVisibleObject(const TGraphicControl *control, const TIsFrameObject &isFrameObject)
{
    const auto *list = Siblings(control);
    if (!list)
        return false;
    // Mirrors the scan above from the top, again stopping before slot 0; no match gives false.
    for (int i = int(list->size()) - 1; i >= 1; --i)
        if ((*list)[i]->Visible() && isFrameObject(*(*list)[i]))
            return (*list)[i] == control;
    return false;
}
