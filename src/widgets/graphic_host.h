#pragma once

#include "platform/bitmap.h"
#include "platform/control_surface.h"

#include <QWidget>

#include <functional>

// The widget that shows a surface of windowless controls: it paints them all into one picture,
// lowest first, and gives the mouse to the topmost visible control under the pointer, keeping it
// for that control from press to release. A press where no control lies is a click on the host.
class TGraphicHost : public QWidget
{
    Q_OBJECT
public:
    explicit TGraphicHost(QWidget *parent = nullptr);
    ~TGraphicHost() override;

    TControlSurface &Surface() { return FSurface; }

    // The picture the host shows, painted afresh when anything changed.
    const TBitmap &Picture();

    using TControlMouseEvent = std::function<void(TGraphicControl &control, Qt::MouseButton button,
                                                  Qt::KeyboardModifiers shift, int x,
                                                  int y)>; // x, y in the control's coordinates
    TControlMouseEvent OnControlMouseDown;
    TControlMouseEvent OnControlMouseMove;
    TControlMouseEvent OnControlMouseUp;
    // A right-button release over a control, with the pointer's screen position.
    std::function<void(TGraphicControl &control, QPoint globalPos)> OnControlContextMenu;
    // A left double click on a control, after the press it also is.
    TControlMouseEvent OnControlDblClick;
    // A left click on the host where no control lies.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void Dirty();
    // The captured control, when it still lives on the surface.
    TGraphicControl *Captured() const;

    TControlSurface FSurface;
    TBitmap FPicture;
    bool FDirty = true;
    TGraphicControl *FCaptured = nullptr;
    bool FPressedOnHost = false;
};
