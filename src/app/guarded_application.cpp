#include "app/guarded_application.h"

#include "platform/application_title.h"
#include "widgets/dialog_runner.h"

#include <QScopedValueRollback>
#include <QtGlobal>

#include <exception>

TGuardedApplication::TGuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TGuardedApplication::notify(QObject *receiver, QEvent *event)
{
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool TGuardedApplication::DeliverGuarded(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const std::exception &e) {
        // The box runs events of its own; a handler that fails on each of them (a paint handler, a
        // timer) would otherwise stack boxes until the stack runs out.
        static bool showing = false;
        if (showing) {
            qWarning("%s", e.what());
            return false;
        }
        const QScopedValueRollback<bool> guard(showing, true);
        TDialogRunner::Message(QApplication::activeWindow(), QMessageBox::Critical, ApplicationTitle(),
                               QString::fromUtf8(e.what()), QMessageBox::Ok);
    }
    return false;
}
