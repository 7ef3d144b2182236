/*
 * Shows a 24-bit picture at a zoom and handles its selection. The picture lives either in FBitmap
 * or in a shared bitmap held elsewhere. Own copies a shared picture into FBitmap the first time
 * writable access is asked for, and AttachImage points the processing component and the selection
 * at FBitmap before each use. Changes from those two come back through callbacks that repaint and
 * notify OnSelectionChange. Painting builds one tile for the exposed part by nearest-pixel lookup,
 * drawing the grid, the selection outline and the drag band over it. A left press either starts a
 * rectangle drag or runs the magic wand, and then the OnMouse callbacks are called.
 */
#include "widgets/pictor_view.h"

#include "platform/canvas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

TPictorView::TPictorView(QWidget *parent) : QWidget(parent)
{
    FBitmap.SetPixelFormat(TPixelFormat::pf24bit);
    FProc.SetBackground(FBackground);
    // The selection maps window points to pixels through the view's own zoom.
    FSelection.ClientToBitmap = [this](TPoint p) { return ClientToBitmap(p.X, p.Y); };
    FSelection.OnSelectionChange = [this] {
        if (OnSelectionChange)
            OnSelectionChange();
    };
    FSelection.OnChange = [this] { update(); };
    // A processed image may change size, so the selection, the size hint and the paint are all
    // refreshed.
    FProc.OnChange = [this] {
        FSelection.ImageChanged();
        updateGeometry();
        update();
    };
    AttachImage();
}

TPictorView::~TPictorView()
{
    // Components still attached fall back to buffers of their own.
    const std::vector<TPictorIO *> registered = FRegistered;
    for (TPictorIO *io : registered)
        io->AttachmentDestroyed(static_cast<TIOAttachableView *>(this));
}

void TPictorView::AttachImage()
{
    Own();
    WrapImage();
}

TBitmap &TPictorView::Own()
{
    // The shared picture is copied in and released here. WrapImage runs again because the
    // processing component and the selection were pointing at the empty FBitmap.
    if (FShared) {
        FBitmap.Assign(*FShared);
        FShared.reset();
        WrapImage();
    }
    return FBitmap;
}

void TPictorView::WrapImage()
{
    // Re-wrapped on each use: the bitmap may have been re-shaped since (a reader, a direct write).
    FProc.SetAttachedBitmap(&FBitmap);
    FProc.SetSelection(&FSelection.Mask());
    FSelection.SetImage(FProc.AttachedImage());
}

TPictorViewSelection &TPictorView::ViewSelection()
{
    AttachImage();
    return FSelection;
}

TPictorProc &TPictorView::Proc()
{
    AttachImage();
    return FProc;
}

void TPictorView::Assign(std::shared_ptr<const TBitmap> picture)
{
    // A null picture becomes an empty bitmap, and any other pixel format is converted by the
    // copying overload.
    if (!picture || picture->PixelFormat() != TPixelFormat::pf24bit) {
        Assign(picture ? *picture : TBitmap());
        return;
    }
    RemoveSelection();
    FBitmap.Clear();
    FShared = std::move(picture);
    WrapImage(); // the own bitmap, empty until the picture is made the view's own
    FSelection.ImageChanged();
    updateGeometry();
    update();
}

void TPictorView::Assign(const TBitmap &picture)
{
    RemoveSelection();
    const auto shared = std::move(FShared); // picture may be the shared one
    FBitmap.Assign(picture);
    FBitmap.SetPixelFormat(TPixelFormat::pf24bit);
    ViewImageChanged();
}

void TPictorView::Clear()
{
    RemoveSelection();
    FShared.reset();
    FBitmap.Clear();
    ViewImageChanged();
}

void TPictorView::SetBackground(TColor color)
{
    FBackground = color;
    FProc.SetBackground(color);
    update();
}

void TPictorView::SetZoom(double percent)
{
    // The negated comparison also rejects NaN, and isfinite rejects infinity.
    if (!(percent > 0) || !std::isfinite(percent))
        return;
    FZoom = percent;
    updateGeometry();
    update();
}

void TPictorView::SetGridVisible(bool visible)
{
    FGridVisible = visible;
    update();
}

int TPictorView::BitmapToClientX(int x) const
{
    // This is the floor of x * zoom / 100: at 150 %, column 3 starts at screen x 4 (4.5 floored).
    // The 1e-9 keeps a product that should be whole, but is computed just below it, from losing a
    // pixel.
    return int(std::floor(double(x) * FZoom / 100 + 1e-9));
}

int TPictorView::BitmapToClientY(int y) const
{
    // The zoom is the same on both axes, so rows use the column formula.
    return BitmapToClientX(y);
}

// At 200 %, window x 5 gives pixel 2, and x -1 gives -1 where truncation would give 0.
TPoint TPictorView::ClientToBitmap(int x, int y) const
{
    // Floor rather than truncation: a point left of or above the picture is outside it, not in
    // its first column or row.
    return TPoint{int(std::floor(double(x) * 100 / FZoom + 1e-9)), int(std::floor(double(y) * 100 / FZoom + 1e-9))};
}

QSize TPictorView::PictureScreenSize() const
{
    return QSize(BitmapToClientX(Bitmap().Width()), BitmapToClientY(Bitmap().Height()));
}

void TPictorView::FitToPicture()
{
    updateGeometry();
    // expandedTo keeps the view at least 1 x 1 for an empty picture, while sizeHint asks for at
    // least 16 x 16.
    resize(PictureScreenSize().expandedTo(QSize(1, 1)));
    update();
}

QSize TPictorView::sizeHint() const
{
    return PictureScreenSize().expandedTo(QSize(16, 16));
}

QSize TPictorView::minimumSizeHint() const
{
    return PictureScreenSize();
}

void TPictorView::RemoveSelection()
{
    // OnSelectionChange fires only when a selection existed. A drag band in progress is dropped as
    // well.
    const bool had = FSelection.HasSelection();
    FSelection.RemoveSelection();
    FDragBand = QRect();
    if (had && OnSelectionChange)
        OnSelectionChange();
    update();
}

void TPictorView::SelectColorRegion(int x, int y, bool add)
{
    // Attaching first makes the wand read the view's own current bitmap.
    AttachImage();
    FSelection.SelectColorRegion(x, y, add);
}

void TPictorView::SetSelectionAlpha(int alpha)
{
    AttachImage();
    FSelection.SetSelectionAlpha(alpha);
}

void TPictorView::SetViewDpi(int dpiX, int dpiY)
{
    FDpiX = dpiX;
    FDpiY = dpiY;
}

void TPictorView::ViewImageChanged()
{
    AttachImage();
    FSelection.ImageChanged();
    updateGeometry();
    update();
}

void TPictorView::RegisterIO(TPictorIO *io)
{
    // A component registered twice is listed once.
    if (std::find(FRegistered.begin(), FRegistered.end(), io) == FRegistered.end())
        FRegistered.push_back(io);
}

void TPictorView::UnregisterIO(TPictorIO *io)
{
    // Removes every entry equal to io.
    std::erase(FRegistered, io);
}

bool TPictorView::AddsToSelection(Qt::KeyboardModifiers shift) const
{
    return FAllowAdd && (shift & Qt::ShiftModifier);
}

QRect TPictorView::DragRectangle(int x, int y) const
{
    const TPoint p = ClientToBitmap(x, y);
    const int w = Bitmap().Width(), h = Bitmap().Height();
    // Both ends are clamped into the picture; a press starts a drag only on a non-empty picture.
    // In a 10 x 10 picture, a drag from pixel (8, 2) to (15, -3) gives the inclusive rectangle (8,
    // 0)-(9, 2).
    const int x2 = std::clamp(p.X, 0, w - 1), y2 = std::clamp(p.Y, 0, h - 1);
    const int x1 = std::clamp(FDragStart.X, 0, w - 1), y1 = std::clamp(FDragStart.Y, 0, h - 1);
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

void TPictorView::mousePressEvent(QMouseEvent *event)
{
    // Positions are truncated to whole window pixels. OnMouseDown is called for every button,
    // after the view's own handling.
    const int x = int(event->position().x()), y = int(event->position().y());
    if (event->button() == Qt::LeftButton && !std::as_const(*this).Bitmap().Empty()) {
        const bool add = AddsToSelection(event->modifiers());
        if (FInteraction == TPictorMouseInteraction::miSelect) {
            FDragging = true;
            FDragMoved = false;
            FDragAdds = add;
            FDragStart = ClientToBitmap(x, y);
            // The add choice is fixed at the press for the whole drag. Without it, the old
            // selection is dropped at once.
            if (!add)
                RemoveSelection();
        } else if (FInteraction == TPictorMouseInteraction::miSelectMagicWand) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Its destructor restores the cursor when the scope ends, also when the wand throws.
            struct TRestore
            {
                ~TRestore() { QApplication::restoreOverrideCursor(); }
            } restore;
            SelectColorRegion(x, y, add);
        }
    }
    if (OnMouseDown)
        OnMouseDown(event->button(), event->buttons(), event->modifiers(), x, y);
}

void TPictorView::mouseMoveEvent(QMouseEvent *event)
{
    const int x = int(event->position().x()), y = int(event->position().y());
    // Only a move with the left button held changes the band. The callback gets NoButton, since a
    // move changes no button.
    if (FDragging && (event->buttons() & Qt::LeftButton)) {
        FDragMoved = true;
        FDragBand = DragRectangle(x, y);
        update();
    }
    if (OnMouseMove)
        OnMouseMove(Qt::NoButton, event->buttons(), event->modifiers(), x, y);
}

void TPictorView::mouseReleaseEvent(QMouseEvent *event)
{
    const int x = int(event->position().x()), y = int(event->position().y());
    if (FDragging && event->button() == Qt::LeftButton) {
        FDragging = false;
        FDragBand = QRect();
        // A click without a drag only takes the selection away.
        if (FDragMoved) {
            const QRect r = DragRectangle(x, y);
            AttachImage();
            // The rectangle goes in with exclusive right and bottom, so the band (8, 0)-(9, 2)
            // selects 8, 0, 10, 3.
            FSelection.SelectRectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1, FDragAdds);
        }
        update();
    }
    if (OnMouseUp)
        OnMouseUp(event->button(), event->buttons(), event->modifiers(), x, y);
}

void TPictorView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const TColor bg = ColorToRGB(FBackground);
    painter.fillRect(event->rect(), QColor(GetRValue(bg), GetGValue(bg), GetBValue(bg)));
    const TBitmap &shown = std::as_const(*this).Bitmap();
    const int w = shown.Width(), h = shown.Height();
    if (w <= 0 || h <= 0)
        return;
    // The picture pixels under the exposed part, with a margin of pixels beyond it so that the
    // selection's outline does not take the edge of the part for an edge of the selection.
    const QRect r = event->rect().intersected(QRect(QPoint(0, 0), PictureScreenSize()));
    if (r.isEmpty())
        return;
    // At 400 % the margin is ceil(0.25) + 1 = 2 pixels; at 50 % it is 3.
    const int margin = int(std::ceil(100 / FZoom)) + 1;
    const TPoint a = ClientToBitmap(r.left(), r.top()), b = ClientToBitmap(r.right(), r.bottom());
    const int px0 = std::max(a.X - margin, 0), py0 = std::max(a.Y - margin, 0);
    const int px1 = std::min(b.X + margin + 1, w), py1 = std::min(b.Y + margin + 1, h);
    const int left = BitmapToClientX(px0), top = BitmapToClientY(py0);
    const int tw = BitmapToClientX(px1) - left, th = BitmapToClientY(py1) - top;
    // The tile's edges fall on whole picture pixels. A tile larger than TBitmap::MaxPixels is not
    // drawn.
    if (tw <= 0 || th <= 0 || int64_t(tw) * th > TBitmap::MaxPixels)
        return;

    TBitmap tile(tw, th, TPixelFormat::pf24bit);
    // The source column of each tile column is the nearest pixel, clamped, and is computed once
    // for all rows.
    std::vector<int> column(static_cast<size_t>(tw));
    for (int tx = 0; tx < tw; ++tx)
        column[size_t(tx)] = std::clamp(ClientToBitmap(left + tx, 0).X, 0, w - 1);
    const bool direct = shown.PixelFormat() == TPixelFormat::pf24bit;
    const bool grid = FGridVisible && FZoom >= GridZoom;
    int lastRow = -1;
    for (int ty = 0; ty < th; ++ty) {
        const int py = std::clamp(ClientToBitmap(0, top + ty).Y, 0, h - 1);
        uint8_t *dst = tile.ScanLine(ty);
        const uint8_t *src = direct ? shown.ScanLine(py) : nullptr;
        // A grid row line goes on the first tile row of each picture row. The grid step moves a
        // channel of 200 to 136, and one of 10 to 74.
        const bool rowLine = grid && py != lastRow;
        lastRow = py;
        int lastColumn = -1;
        for (int tx = 0; tx < tw; ++tx) {
            const int px = column[size_t(tx)];
            uint8_t *d = dst + 3 * tx;
            if (direct) {
                std::memcpy(d, src + 3 * px, 3);
            } else {
                // Other formats go through GetPixel: bits 16-23 go to the first byte and bits 0-7
                // to the third.
                const int32_t c = shown.GetPixel(px, py);
                d[0] = uint8_t(c >> 16);
                d[1] = uint8_t(c >> 8);
                d[2] = uint8_t(c);
            }
            // The grid takes the first screen row and column of each pixel, each channel a quarter
            // of the range toward the far end, so it shows on any picture without hiding it.
            if (rowLine || (grid && px != lastColumn))
                for (int c = 0; c < 3; ++c)
                    d[c] = uint8_t(d[c] < 128 ? d[c] + 64 : d[c] - 64);
            lastColumn = px;
        }
    }
    // The outline is drawn only when the mask has the picture's size. It is given the tile's pixel
    // window, px0 to px1 and py0 to py1.
    if (FSelection.HasSelection() && FSelection.Mask().Width() == w && FSelection.Mask().Height() == h)
        FSelection.Mask().DrawOutline(tile.Canvas(), tw, th, px0, py0, px1 - px0, py1 - py0, 0, clBlack, clWhite);
    painter.drawImage(left, top, tile.ToImage());
    if (FDragging && !FDragBand.isEmpty()) {
        QPen pen(Qt::black, 1, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The band runs from the left edge of its first pixel to one before the left edge of the
        // pixel after its last, because QRect corners are inclusive.
        painter.drawRect(QRect(QPoint(BitmapToClientX(FDragBand.left()), BitmapToClientY(FDragBand.top())),
                               QPoint(BitmapToClientX(FDragBand.right() + 1) - 1,
                                      BitmapToClientY(FDragBand.bottom() + 1) - 1)));
    }
}
