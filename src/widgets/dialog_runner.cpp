#include "widgets/dialog_runner.h"

#include <QDialog>

TDialogRunner::TRunFn &TDialogRunner::Runner()
{
    static TRunFn runner;
    return runner;
}

int TDialogRunner::Run(QDialog &dialog)
{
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
