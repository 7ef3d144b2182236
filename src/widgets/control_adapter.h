#pragma once

#include "platform/canvas.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class TGraphicControl;

// What the sizer and the mover need of the control they work on, whether it is a windowless control
// shown by a host widget (the edit canvas) or a widget of its own (the window-control editor).
// Bounds are in the coordinates of Host(), the control's first windowed ancestor.
class TControlAdapter
{
public:
    virtual ~TControlAdapter() = default;

    virtual const void *Identity() const = 0;
    virtual QWidget *Host() const = 0;
    virtual TRect BoundsRect() const = 0;
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    virtual void BringToFront() = 0;
    virtual void SendToBack() = 0;
    // Repaints now, as a control does when the handles around it are hidden.
    virtual void Repaint() = 0;

    // Called once when the control is destroyed; the adapter is then empty and may be freed by it.
    std::function<void()> OnDestroyed;

protected:
    void Notify()
    {
        if (auto f = std::move(OnDestroyed))
            f();
    }
};

// A windowless control on the surface the host widget shows.
std::unique_ptr<TControlAdapter> AdaptControl(TGraphicControl &control, QWidget &host);
// A widget with a parent.
std::unique_ptr<TControlAdapter> AdaptWidget(QWidget &widget);
