#include "widgets/window_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Every window's place is the top left corner of its frame, read and written alike: move() and
// pos() both mean the frame. A window that is placed before the window manager has framed it (not
// yet shown, or being shown) may have the inside of the window put at the place asked for, the
// frame one title bar higher; read back, the place would creep upwards at every start. The frame
// becomes known a moment after the window is shown, with no event of its own: the keeper looks
// for it a few times, puts the frame where it was asked for once it is there, and goes.
class TWindowPlaceKeeper : public QObject
{
public:
    static void Place(QWidget *window, QPoint place)
    {
        // A window placed again follows only its new place.
        delete window->findChild<QObject *>(KeeperName, Qt::FindDirectChildrenOnly);
        window->move(place);
        auto *keeper = new TWindowPlaceKeeper(window, place);
        if (window->isVisible())
            keeper->Watch();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            Watch();
        return false;
    }

private:
    TWindowPlaceKeeper(QWidget *window, QPoint place) : QObject(window), FWindow(window), FPlace(place)
    {
        setObjectName(KeeperName);
        window->installEventFilter(this);
        FTimer.setInterval(50);
        connect(&FTimer, &QTimer::timeout, this, &TWindowPlaceKeeper::Look);
    }

    void Watch()
    {
        if (!FTimer.isActive())
            FTimer.start();
    }

    void Look()
    {
        // A window manager that never frames the window leaves nothing to mend.
        if (++FLooks > MaxLooks || !FWindow) {
            deleteLater();
            FTimer.stop();
            return;
        }
        if (FWindow->frameGeometry() == FWindow->geometry())
            return;
        // Framed: every move after this one is the user's.
        const bool free = !(FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
        if (FWindow->pos() != FPlace && free)
            FWindow->move(FPlace);
        FTimer.stop();
        deleteLater();
    }

    static inline const QString KeeperName = QStringLiteral("WindowPlaceKeeper");
    static constexpr int MaxLooks = 40; // two seconds
    QPointer<QWidget> FWindow;
    QPoint FPlace;
    QTimer FTimer;
    int FLooks = 0;
};

} // namespace

void PlaceWindow(QWidget *window, QPoint place)
{
    if (window)
        TWindowPlaceKeeper::Place(window, place);
}

namespace {

// The frame a window manager puts around a window: from a window that has one.
QSize FrameExtra(const QWidget *window)
{
    for (const QWidget *w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        const QSize extra = w->frameGeometry().size() - w->geometry().size();
        if (!extra.isEmpty())
            return extra;
    }
    // Not framed yet, nor anything it belongs to: room for a usual title bar and border.
    return QSize(8, 32);
}

} // namespace

QSize AvailableClientSize(const QWidget *window)
{
    const QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return (screen->availableGeometry().size() - FrameExtra(window)).expandedTo(QSize(1, 1));
}

void FitOnScreen(QWidget *window, QSize wanted)
{
    if (!window)
        return;
    const QSize room = AvailableClientSize(window);
    window->setMaximumSize(room);
    window->resize(wanted.boundedTo(room).expandedTo(window->minimumSizeHint().boundedTo(room)));
}
