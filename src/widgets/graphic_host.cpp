#include "widgets/graphic_host.h"

#include <QMouseEvent>
#include <QPainter>

TGraphicHost::TGraphicHost(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    FSurface.OnInvalidate = [this](TGraphicControl &) { Dirty(); };
}

TGraphicHost::~TGraphicHost()
{
    FSurface.OnInvalidate = nullptr;
}

void TGraphicHost::Dirty()
{
    FDirty = true;
    update();
}

const TBitmap &TGraphicHost::Picture()
{
    if (FDirty || FPicture.Width() != width() || FPicture.Height() != height()) {
        FDirty = false;
        FPicture.SetSize(std::max(width(), 0), std::max(height(), 0));
        // Painting itself asks for repaints (every setter a control runs while painting does);
        // those are part of this picture, not a reason for another.
        auto onInvalidate = std::move(FSurface.OnInvalidate);
        FSurface.OnInvalidate = nullptr;
        try {
            FSurface.PaintTo(FPicture);
        } catch (...) {
            FSurface.OnInvalidate = std::move(onInvalidate);
            throw;
        }
        FSurface.OnInvalidate = std::move(onInvalidate);
    }
    return FPicture;
}

void TGraphicHost::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    try {
        const TBitmap &picture = Picture();
        if (!picture.Empty())
            painter.drawImage(0, 0, picture.ToImage());
    } catch (const std::exception &) {
        // A control that cannot paint (a size beyond what a bitmap may hold) leaves the canvas blank
        // rather than ending the program from inside a paint event.
        painter.fillRect(rect(), Qt::white);
    }
}

void TGraphicHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Dirty();
}

TGraphicControl *TGraphicHost::Captured() const
{
    return FCaptured && FSurface.Owns(FCaptured) ? FCaptured : nullptr;
}

void TGraphicHost::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    FCaptured = FSurface.ControlAt(p.x(), p.y());
    FPressedOnHost = !FCaptured;
    if (TGraphicControl *c = Captured(); c && OnControlMouseDown)
        OnControlMouseDown(*c, event->button(), event->modifiers(), p.x() - c->Left(), p.y() - c->Top());
}

void TGraphicHost::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    // The press handler may have freed the control.
    if (TGraphicControl *c = Captured(); c && event->button() == Qt::LeftButton && OnControlDblClick)
        OnControlDblClick(*c, event->button(), event->modifiers(), p.x() - c->Left(), p.y() - c->Top());
}

void TGraphicHost::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (TGraphicControl *c = Captured(); c && OnControlMouseMove)
        OnControlMouseMove(*c, Qt::NoButton, event->modifiers(), p.x() - c->Left(), p.y() - c->Top());
}

void TGraphicHost::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    TGraphicControl *c = Captured();
    FCaptured = nullptr;
    if (c) {
        const int x = p.x() - c->Left(), y = p.y() - c->Top();
        if (OnControlMouseUp)
            OnControlMouseUp(*c, event->button(), event->modifiers(), x, y);
        // The handler may have freed the control.
        if (event->button() == Qt::RightButton && FSurface.Owns(c) && OnControlContextMenu)
            OnControlContextMenu(*c, event->globalPosition().toPoint());
    } else if (FPressedOnHost && event->button() == Qt::LeftButton && rect().contains(p) && OnClick) {
        OnClick();
    }
    FPressedOnHost = false;
}
