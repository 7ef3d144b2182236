#pragma once

#include <QApplication>

#include <functional>

// The application object. Qt cannot carry an exception through its event loop, so one that escapes
// an event handler is caught here and shown in the program's error box, as the class library's
// application did, and the loop goes on. Handlers that can fail catch for themselves; this is the
// net under the ones that do not.
class TGuardedApplication : public QApplication
{
    Q_OBJECT
public:
    TGuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Runs Deliver, the delivery of one event; an exception from it is shown and the event counts
    // as not handled.
    static bool DeliverGuarded(const std::function<bool()> &deliver);
};
