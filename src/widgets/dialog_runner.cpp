#include "widgets/dialog_runner.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWindow>

namespace {

bool StaysOnTop(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    return handle ? handle->flags().testFlag(Qt::WindowStaysOnTopHint)
                  : window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// A window that stays on top, or a tool window, covers a dialog that does not, modal or not, and
// the window manager raises such a window when it is clicked even while the dialog blocks it: a
// covered modal dialog cannot be reached. So while one of them is shown, the dialog stays on top,
// and the windows that stayed on top come down to the others until it closes: none of them can
// come over it.
class TKeepDialogOnTop
{
public:
    explicit TKeepDialogOnTop(QDialog &dialog) : FDialog(&dialog)
    {
        if (dialog.isVisible() || StaysOnTop(dialog))
            return;
        bool covered = false;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w == &dialog || !w->isVisible())
                continue;
            if (StaysOnTop(*w)) {
                covered = true;
                if (QWindow *handle = w->windowHandle()) {
                    handle->setFlags(handle->flags() & ~Qt::WindowStaysOnTopHint);
                    FLowered << handle;
                }
            } else if (w->windowType() == Qt::Tool) {
                covered = true;
            }
        }
        if (!covered)
            return;
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
        FRaised = true;
    }
    ~TKeepDialogOnTop()
    {
        for (const QPointer<QWindow> &handle : std::as_const(FLowered))
            if (handle)
                handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
        // A dialog kept for later runs is a plain one again.
        if (FRaised && FDialog && !FDialog->isVisible())
            FDialog->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    }
    TKeepDialogOnTop(const TKeepDialogOnTop &) = delete;
    TKeepDialogOnTop &operator=(const TKeepDialogOnTop &) = delete;

private:
    QPointer<QDialog> FDialog;
    QList<QPointer<QWindow>> FLowered;
    bool FRaised = false;
};

} // namespace

TDialogRunner::TRunFn &TDialogRunner::Runner()
{
    static TRunFn runner;
    return runner;
}

int TDialogRunner::Run(QDialog &dialog)
{
    const TKeepDialogOnTop onTop(dialog);
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

void TDialogRunner::SetRunner(TRunFn runner)
{
    Runner() = std::move(runner);
}

bool TDialogRunner::HasCustomRunner()
{
    return static_cast<bool>(Runner());
}

QMessageBox::StandardButton TDialogRunner::Message(QWidget *parent, QMessageBox::Icon icon,
                                                   const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    const int result = Run(box);
    // A box closed through its title bar answers with its escape button, as exec() does.
    return static_cast<QMessageBox::StandardButton>(result);
}
