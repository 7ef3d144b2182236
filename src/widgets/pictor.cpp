#include "widgets/pictor.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

TPictor::TPictor(QWidget *parent) : QWidget(parent)
{
    FBitmap.SetPixelFormat(TPixelFormat::pf24bit);
}

TPictor::~TPictor()
{
    // Components still attached fall back to buffers of their own.
    const std::vector<TPictorIO *> registered = FRegistered;
    for (TPictorIO *io : registered)
        io->AttachmentDestroyed(static_cast<TIOAttachableView *>(this));
}

void TPictor::Assign(const TBitmap &picture)
{
    ClearSelection();
    FBitmap.Assign(picture);
    FBitmap.SetPixelFormat(TPixelFormat::pf24bit);
    ViewImageChanged();
}

void TPictor::Clear()
{
    ClearSelection();
    FBitmap.Clear();
    ViewImageChanged();
}

void TPictor::SetBackground(TColor color)
{
    FBackground = color;
    update();
}

void TPictor::SetSelection(const QRect &rect)
{
    FSelection = rect.intersected(QRect(0, 0, FBitmap.Width(), FBitmap.Height()));
    update();
}

void TPictor::ClearSelection()
{
    FSelection = QRect();
    update();
}

TBitmap TPictor::CopySelection() const
{
    const QRect r = FSelection.isEmpty() ? QRect(0, 0, FBitmap.Width(), FBitmap.Height()) : FSelection;
    TBitmap part(r.width(), r.height(), TPixelFormat::pf24bit);
    if (FBitmap.PixelFormat() != TPixelFormat::pf24bit) {
        TBitmap copy(FBitmap);
        copy.SetPixelFormat(TPixelFormat::pf24bit);
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(part.ScanLine(y), copy.ScanLine(r.top() + y) + 3 * r.left(), size_t(3) * r.width());
        return part;
    }
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(part.ScanLine(y), FBitmap.ScanLine(r.top() + y) + 3 * r.left(), size_t(3) * r.width());
    return part;
}

QSize TPictor::sizeHint() const
{
    return QSize(std::max(FBitmap.Width(), 16), std::max(FBitmap.Height(), 16));
}

void TPictor::SetViewDpi(int dpiX, int dpiY)
{
    FDpiX = dpiX;
    FDpiY = dpiY;
}

void TPictor::ViewImageChanged()
{
    if (!FSelection.isEmpty())
        FSelection = FSelection.intersected(QRect(0, 0, FBitmap.Width(), FBitmap.Height()));
    updateGeometry();
    update();
}

void TPictor::RegisterIO(TPictorIO *io)
{
    if (std::find(FRegistered.begin(), FRegistered.end(), io) == FRegistered.end())
        FRegistered.push_back(io);
}

void TPictor::UnregisterIO(TPictorIO *io)
{
    std::erase(FRegistered, io);
}

void TPictor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TColor bg = ColorToRGB(FBackground);
    painter.fillRect(rect(), QColor(GetRValue(bg), GetGValue(bg), GetBValue(bg)));
    if (!FBitmap.Empty())
        painter.drawImage(0, 0, FBitmap.ToImage());
    if (!FSelection.isEmpty()) {
        QPen pen(Qt::black, 1, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(FSelection.adjusted(0, 0, -1, -1));
    }
}
