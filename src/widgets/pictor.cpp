/*
 * Reads and writes the view's selection as a single rectangle in picture pixels, and copies the
 * selected pixels out as a 24-bit bitmap.
 */
#include "widgets/pictor.h"

#include <cstring>

TPictor::TPictor(QWidget *parent) : TPictorView(parent) {}

QRect TPictor::Selection()
{
    if (!HasSelection())
        return QRect();
    TPxMask &mask = ViewSelection().Mask();
    if (mask.IsEmpty())
        return QRect();
    // A QRect made from two points includes both mask corners, and the result is then clipped to
    // the picture.
    return QRect(QPoint(mask.X1(), mask.Y1()), QPoint(mask.X2(), mask.Y2()))
        .intersected(QRect(0, 0, Bitmap().Width(), Bitmap().Height()));
}

void TPictor::SetSelection(const QRect &rect)
{
    const QRect r = rect.intersected(QRect(0, 0, Bitmap().Width(), Bitmap().Height()));
    if (r.isEmpty()) {
        RemoveSelection();
        return;
    }
    // Right and bottom are passed one past the last pixel: (2, 3) sized 4 x 5 gives 2, 3, 6, 8.
    // The add flag is false.
    ViewSelection().SelectRectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1, false);
}

TBitmap TPictor::CopySelection()
{
    const QRect selected = Selection();
    const TBitmap &picture = Bitmap();
    const QRect r = selected.isEmpty() ? QRect(0, 0, picture.Width(), picture.Height()) : selected;
    TBitmap part(r.width(), r.height(), TPixelFormat::pf24bit);
    TBitmap copy;
    const TBitmap *source = &picture;
    // A picture in another pixel format is converted in a copy. That way every row has 3 bytes per
    // pixel, and the offset 3 * left lands on the first selected pixel.
    if (picture.PixelFormat() != TPixelFormat::pf24bit) {
        copy.Assign(picture);
        copy.SetPixelFormat(TPixelFormat::pf24bit);
        source = &copy;
    }
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(part.ScanLine(y), source->ScanLine(r.top() + y) + 3 * r.left(), size_t(3) * r.width());
    return part;
}
