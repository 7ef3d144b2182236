/*
 * Implements the grab handles and the sizer that drives them. Each TGrabHandle turns its own
 * left-button press, moves and release into OnStart, OnMove and OnEnd, with screen coordinates,
 * and the sizer wires these to HandleStart, HandleMove and HandleEnd. A drag hides the handles and
 * lays a transparent TRubberBand over the host, redrawing its rectangle at each move. At the
 * release the sizer deletes the band, sets the control's bounds once and shows the handles at the
 * new place. The control is held through a TControlAdapter whose OnDestroyed drops it and detaches
 * the handles.
 */
#include "widgets/control_sizer.h"

#include "widgets/sizer_geometry.h"

#include "widgets/qt_color.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The band over the host: the host itself is not repainted while a handle is held, only this
// transparent sheet with one rectangle on it. Clipped to the host as a child of it.
class TRubberBand : public QWidget
{
public:
    explicit TRubberBand(QWidget *host) : QWidget(host)
    {
        // The band never takes the mouse, so presses and moves reach whatever lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Nothing is painted behind the rectangle, so the host shows through the rest of the
        // sheet.
        setAttribute(Qt::WA_NoSystemBackground);
        // The band covers the whole host, so its rectangle uses the host's coordinates.
        setGeometry(host->rect());
        raise();
        show();
    }
    void SetBand(const TRect &r)
    {
        FBand = r;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (FBand.Right < FBand.Left)
            return;
        QPainter p(this);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(FBand.Left, FBand.Top, FBand.Right - FBand.Left, FBand.Bottom - FBand.Top));
    }

private:
    TRect FBand{-1, -1, -1, -1};
};

// The four shapes repeat, so positions i and i+4 share a cursor.
const Qt::CursorShape HandleCursors[GrabHandleCount] = {
    Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
    Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};

} // namespace

TGrabHandle::TGrabHandle(int position, QWidget *parent) : QWidget(parent), FPosition(position)
{
    setFixedSize(GrabHandleSize, GrabHandleSize);
    // The position indexes HandleCursors directly, so it must lie in 0 to GrabHandleCount-1.
    setCursor(HandleCursors[position]);
    hide();
}

TColor TGrabHandle::Color() const
{
    return FPosition % 2 == 0 ? clBlack : clGray;
}

void TGrabHandle::SetShown(bool shown)
{
    FShown = shown;
    UpdateVisible();
}

void TGrabHandle::Attach(QWidget *host, const TRect &bounds)
{
    FAttached = host != nullptr;
    // The handle is reparented only when the host changes; setParent hides a widget, and
    // UpdateVisible below shows it again when it should be seen.
    if (parentWidget() != host)
        setParent(host);
    if (host) {
        Place(bounds);
        raise();
    }
    UpdateVisible();
}

void TGrabHandle::Place(const TRect &bounds)
{
    const TRect r = GrabHandleRect(bounds, FPosition);
    move(r.Left, r.Top);
    raise();
}

void TGrabHandle::UpdateVisible()
{
    // The held handle stays a window, only unpainted: a hidden widget would lose the mouse, and
    // with it the moves and the release of its own drag.
    setVisible((FShown || FDragging) && FAttached);
    update();
}

void TGrabHandle::paintEvent(QPaintEvent *)
{
    // During a drag the sizer has cleared FShown, so the held handle stays a window but paints
    // nothing.
    if (FShown)
        QPainter(this).fillRect(rect(), ToQColor(Color()));
}

void TGrabHandle::mousePressEvent(QMouseEvent *event)
{
    // A second press during a drag is ignored, so OnStart runs once per drag.
    if (event->button() != Qt::LeftButton || FDragging)
        return;
    FDragging = true;
    const QPoint g = event->globalPosition().toPoint();
    if (OnStart)
        OnStart(*this, g.x(), g.y());
}

void TGrabHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!FDragging)
        return;
    const QPoint g = event->globalPosition().toPoint();
    if (OnMove)
        OnMove(*this, g.x(), g.y());
}

void TGrabHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !FDragging)
        return;
    // FDragging is cleared first so the handle hides while still unshown; HandleEnd's
    // SetVisible(true) then shows the handles again.
    FDragging = false;
    UpdateVisible();
    const QPoint g = event->globalPosition().toPoint();
    if (OnEnd)
        OnEnd(*this, g.x(), g.y());
}

TControlSizer::TControlSizer(QObject *owner) : QObject(owner)
{
    // All eight handles exist from the start, without a parent and hidden, until Take attaches
    // them.
    for (int i = 0; i < GrabHandleCount; ++i)
        Handle(i);
}

TControlSizer::~TControlSizer()
{
    // From here on Take does nothing, so nothing reattaches the handles during teardown.
    FDestroying = true;
    EndBand();
    FControl.reset();
    // The handles belong to host widgets rather than the sizer, so they are freed here; one
    // already freed with its host reads as null, and deleting null does nothing.
    for (auto &h : FHandles)
        delete h.data();
}

TGrabHandle &TControlSizer::Handle(int position)
{
    // A handle lives as long as the sizer; one that went with a destroyed host is made again.
    auto &h = FHandles[position];
    if (!h) {
        h = new TGrabHandle(position);
        h->SetShown(FVisible);
        h->OnStart = [this](TGrabHandle &g, int x, int y) { HandleStart(g, x, y); };
        h->OnMove = [this](TGrabHandle &g, int x, int y) { HandleMove(g, x, y); };
        h->OnEnd = [this](TGrabHandle &g, int x, int y) { HandleEnd(g, x, y); };
    }
    return *h;
}

void TControlSizer::SetControl(TGraphicControl *control, QWidget *host)
{
    if (!control || !host)
        return ClearControl();
    // The same control on another host gets a new adapter.
    if (Control() == control && FControl->Host() == host)
        return;
    Take(AdaptControl(*control, *host));
}

void TControlSizer::SetControl(QWidget *widget)
{
    if (!widget)
        return ClearControl();
    if (Control() == widget)
        return;
    Take(AdaptWidget(*widget));
}

void TControlSizer::ClearControl()
{
    if (FControl)
        Take(nullptr);
}

void TControlSizer::Take(std::unique_ptr<TControlAdapter> control)
{
    if (FDestroying)
        return;
    // A band from a drag still in progress is removed before the control changes.
    EndBand();
    FControl = std::move(control);
    if (FControl)
        FControl->OnDestroyed = [this] { Take(nullptr); };
    QWidget *host = FControl ? FControl->Host() : nullptr;
    const TRect bounds = FControl ? FControl->BoundsRect() : TRect{};
    // With no host each handle is detached and hidden.
    for (int i = 0; i < GrabHandleCount; ++i)
        Handle(i).Attach(host, bounds);
}

void TControlSizer::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    FVisible = visible;
    for (int i = 0; i < GrabHandleCount; ++i)
        Handle(i).SetShown(visible);
}

void TControlSizer::RepositionHandles()
{
    if (!FControl || !FControl->Host())
        return;
    const TRect bounds = FControl->BoundsRect();
    for (int i = 0; i < GrabHandleCount; ++i)
        Handle(i).Place(bounds);
}

TRect TControlSizer::RectAt(const TGrabHandle &handle, int x, int y) const
{
    // Handle events are in screen coordinates; they are mapped into the host's, where the
    // control's bounds are.
    const QPoint p = FParent ? FParent->mapFromGlobal(QPoint(x, y)) : QPoint(x, y);
    return SizedRect(FControl->BoundsRect(), handle.Position(), TPoint{p.x(), p.y()}, FClipRect);
}

void TControlSizer::DrawBand(const TRect &r)
{
    if (auto *band = static_cast<TRubberBand *>(FBand.data()))
        band->SetBand(r);
    const QPoint tl = FParent ? FParent->mapToGlobal(QPoint(r.Left, r.Top)) : QPoint(r.Left, r.Top);
    // A band at host (10,20)-(60,50), with the host at screen (100,200), gives LastRect
    // Bounds(110,220,50,30).
    FLastRect = Bounds(tl.x(), tl.y(), r.Right - r.Left, r.Bottom - r.Top);
}

void TControlSizer::EndBand()
{
    delete FBand.data();
    FLastRect = TRect{-1, -1, -1, -1};
}

void TControlSizer::HandleStart(TGrabHandle &handle, int x, int y)
{
    if (OnStartSize)
        OnStartSize();
    // The handles hide first; the held one keeps the mouse as an unpainted window.
    SetVisible(false);
    if (!FControl)
        return;
    // The control is repainted now so the handles leave no trace under the band.
    FControl->Repaint();
    FParent = FControl->Host();
    // A new rectangle is clipped to the host's own area, (0,0)-(width,height).
    FClipRect = FParent ? Rect(0, 0, FParent->width(), FParent->height()) : TRect{};
    EndBand();
    if (FParent)
        FBand = new TRubberBand(FParent);
    // The band is drawn at once for the press point.
    HandleMove(handle, x, y);
}

void TControlSizer::HandleMove(TGrabHandle &handle, int x, int y)
{
    // Without a host there is no band, so moves draw nothing.
    if (!FControl || !FBand)
        return;
    DrawBand(RectAt(handle, x, y));
}

void TControlSizer::HandleEnd(TGrabHandle &handle, int x, int y)
{
    if (!FControl)
        return;
    EndBand();
    // The final rectangle is taken from the release point, not from LastRect.
    const TRect r = RectAt(handle, x, y);
    FControl->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    RepositionHandles();
    SetVisible(true);
    if (OnEndSize)
        OnEndSize();
}
