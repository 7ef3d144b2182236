/*
 * Draws a TPictorMView's images as a row of square thumbnail cells and selects an image on click.
 * The view's OnChange widens the minimum width to fit every cell and repaints; the destructor
 * clears that callback so the view stops calling into the destroyed widget.
 */
#include "animation/gui/frame_viewer.h"

#include <QMouseEvent>
#include <QPainter>

TFrameViewer::TFrameViewer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameViewer"));
    FView.OnChange = [this] {
        setMinimumWidth(sizeHint().width());
        update();
    };
}

TFrameViewer::~TFrameViewer()
{
    FView.OnChange = nullptr;
}

QRect TFrameViewer::Cell(int index) const
{
    // Cell i starts at Spacing + i * (ThumbnailSize + Spacing), so cells are evenly spaced in one
    // row, all at the same top.
    return QRect(Spacing + index * (ThumbnailSize + Spacing), Spacing, ThumbnailSize, ThumbnailSize);
}

int TFrameViewer::ImageAt(QPoint point) const
{
    // Points in the gaps between cells, or past the last cell, give -1.
    for (int i = 0; i < FView.ImageCount(); ++i)
        if (Cell(i).contains(point))
            return i;
    return -1;
}

QSize TFrameViewer::sizeHint() const
{
    // With no images the hint is still one cell wide.
    return QSize(Spacing + std::max(FView.ImageCount(), 1) * (ThumbnailSize + Spacing), ThumbnailSize + 2 * Spacing);
}

void TFrameViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (int i = 0; i < FView.ImageCount(); ++i) {
        const QRect cell = Cell(i);
        const QImage image = FView.GetBitmap(i).ToImage();
        if (!image.isNull()) {
            // Images larger than the cell shrink keeping their aspect ratio; smaller ones keep
            // their own size; both are centred.
            QSize size = image.size().scaled(cell.size(), Qt::KeepAspectRatio);
            if (image.width() <= cell.width() && image.height() <= cell.height())
                size = image.size();
            const QRect target(cell.center() - QPoint(size.width() / 2, size.height() / 2), size);
            painter.drawImage(target, image);
        }
        if (i == FView.SelectedImage()) {
            QPen pen(SelectionColor, SelectionWidth);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // The selection frame lies one pixel outside the cell.
            painter.drawRect(cell.adjusted(-1, -1, 1, 1));
        }
    }
}

void TFrameViewer::mousePressEvent(QMouseEvent *event)
{
    const int index = ImageAt(event->position().toPoint());
    // A click outside every cell keeps the current selection.
    if (index >= 0)
        FView.SetSelectedImage(index);
}
