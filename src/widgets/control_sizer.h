#pragma once

#include "widgets/control_adapter.h"
#include "platform/canvas.h"
#include "platform/color.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class TGraphicControl;

// One of the eight 5 x 5 squares around a sized control. It is a child of the control's host, so it
// lies above every windowless control there and shares their coordinates. Its events carry the
// pointer in screen coordinates.
class TGrabHandle : public QWidget
{
    Q_OBJECT
public:
    explicit TGrabHandle(int position, QWidget *parent = nullptr);

    int Position() const { return FPosition; }
    bool Dragging() const { return FDragging; }
    TColor Color() const;
    bool Shown() const { return FShown; }
    void SetShown(bool shown);
    // Attaches the handle to the host (nullptr detaches it) and places it around bounds.
    void Attach(QWidget *host, const TRect &bounds);
    void Place(const TRect &bounds);

    std::function<void(TGrabHandle &, int x, int y)> OnStart, OnMove, OnEnd;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void UpdateVisible();

    int FPosition;
    bool FDragging = false;
    bool FShown = true;
    bool FAttached = false;
};

// Eight grab handles around one control; dragging one resizes the control. While a handle is held
// the handles hide and a rubber band over the host shows the new rectangle; the control's bounds
// change once, at the release.
class TControlSizer : public QObject
{
    Q_OBJECT
public:
    explicit TControlSizer(QObject *owner = nullptr);
    ~TControlSizer() override;

    // A windowless control on the surface host shows, a widget, or nothing. The same control again
    // changes nothing; a control that is destroyed is let go.
    void SetControl(TGraphicControl *control, QWidget *host);
    void SetControl(QWidget *widget);
    void ClearControl();
    const void *Control() const { return FControl ? FControl->Identity() : nullptr; }

    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    // Puts the handles at the control's present bounds again, after code changed them.
    void RepositionHandles();

    TGrabHandle &Handle(int position);
    // The band last drawn, in screen coordinates; (-1, -1, -1, -1) when none.
    TRect LastRect() const { return FLastRect; }
    TRect ClipRect() const { return FClipRect; }
    // The rubber band's overlay while a handle is held, else nullptr.
    QWidget *Band() const { return FBand; }

    std::function<void()> OnStartSize;
    std::function<void()> OnEndSize;

private:
    void Take(std::unique_ptr<TControlAdapter> control);
    void HandleStart(TGrabHandle &handle, int x, int y);
    void HandleMove(TGrabHandle &handle, int x, int y);
    void HandleEnd(TGrabHandle &handle, int x, int y);
    TRect RectAt(const TGrabHandle &handle, int x, int y) const;
    void DrawBand(const TRect &parentRect);
    void EndBand();

    std::unique_ptr<TControlAdapter> FControl;
    std::array<QPointer<TGrabHandle>, 8> FHandles;
    bool FVisible = true;
    QPointer<QWidget> FParent;
    TRect FClipRect{};
    TRect FLastRect{-1, -1, -1, -1};
    QPointer<QWidget> FBand;
    bool FDestroying = false;
};
