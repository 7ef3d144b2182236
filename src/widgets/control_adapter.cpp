/*
 * Wraps either a windowless control with its host widget, or a widget of its own, behind
 * TControlAdapter, so the sizer can read and set bounds, restack and repaint without knowing which
 * kind it holds. Each adapter watches its target's destruction, through a destroy observer or
 * QObject::destroyed. When the target goes, the adapter nulls its pointer and calls Notify, which
 * runs OnDestroyed once. From then on every call does nothing, and Host() and Identity() return
 * nullptr.
 */
#include "widgets/control_adapter.h"

#include "platform/graphic_control.h"

namespace {

class TGraphicAdapter : public TControlAdapter
{
public:
    TGraphicAdapter(TGraphicControl &control, QWidget &host) : FControl(&control), FHost(&host)
    {
        // The observer is keyed by this adapter so the destructor can remove it; once the control
        // is gone FControl is null and the destructor skips the removal.
        control.AddDestroyObserver(this, [this] {
            FControl = nullptr;
            Notify();
        });
    }
    ~TGraphicAdapter() override
    {
        if (FControl)
            FControl->RemoveDestroyObserver(this);
    }
    const void *Identity() const override { return FControl; }
    // FHost is a QPointer, so a host destroyed first also reads as nullptr here.
    QWidget *Host() const override { return FControl ? FHost.data() : nullptr; }
    TRect BoundsRect() const override { return FControl ? FControl->BoundsRect() : TRect{}; }
    void SetBounds(int left, int top, int width, int height) override
    {
        if (FControl)
            FControl->SetBounds(left, top, width, height);
    }
    void BringToFront() override
    {
        if (FControl)
            FControl->BringToFront();
    }
    void SendToBack() override
    {
        if (FControl)
            FControl->SendToBack();
    }
    void Repaint() override
    {
        if (FControl)
            FControl->Invalidate();
        // A windowless control is drawn by its host, so the host is repainted at once after the
        // control's area is invalidated.
        if (FHost)
            FHost->repaint();
    }

private:
    TGraphicControl *FControl;
    QPointer<QWidget> FHost;
};

class TWidgetAdapter : public TControlAdapter
{
public:
    explicit TWidgetAdapter(QWidget &widget) : FWidget(&widget)
    {
        FConnection = QObject::connect(&widget, &QObject::destroyed, [this] {
            FWidget = nullptr;
            Notify();
        });
    }
    // Without the disconnect, the lambda, which captures this, could run after the adapter is
    // freed.
    ~TWidgetAdapter() override { QObject::disconnect(FConnection); }
    const void *Identity() const override { return FWidget; }
    // A widget's geometry is relative to its parent, so the parent is the host whose coordinates
    // BoundsRect uses.
    QWidget *Host() const override { return FWidget ? FWidget->parentWidget() : nullptr; }
    TRect BoundsRect() const override
    {
        if (!FWidget)
            return {};
        const QRect g = FWidget->geometry();
        return Bounds(g.x(), g.y(), g.width(), g.height());
    }
    void SetBounds(int left, int top, int width, int height) override
    {
        // A negative width or height becomes 0 before it reaches setGeometry.
        if (FWidget)
            FWidget->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    }
    void BringToFront() override
    {
        if (FWidget)
            FWidget->raise();
    }
    void SendToBack() override
    {
        if (FWidget)
            FWidget->lower();
    }
    void Repaint() override
    {
        if (FWidget)
            FWidget->repaint();
    }

private:
    QWidget *FWidget;
    QMetaObject::Connection FConnection;
};

} // namespace

std::unique_ptr<TControlAdapter> AdaptControl(TGraphicControl &control, QWidget &host)
{
    return std::make_unique<TGraphicAdapter>(control, host);
}

std::unique_ptr<TControlAdapter> AdaptWidget(QWidget &widget)
{
    return std::make_unique<TWidgetAdapter>(widget);
}
