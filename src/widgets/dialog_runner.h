#pragma once

#include <QMessageBox>

#include <functional>

class QDialog;
class QWidget;

// Every modal dialog of the program (message boxes, colour and file dialogs, the tips) is run
// through one replaceable runner, so that automated runs can answer them without a user and
// without blocking in a nested event loop.
class TDialogRunner
{
public:
    using TRunFn = std::function<int(QDialog &dialog)>;

    // Runs the dialog modally and returns what QDialog::exec() would (for a message box with
    // standard buttons: the button pressed). While a tool window or a window that stays on top is
    // shown, the dialog stays on top until it closes, and nothing comes over it.
    static int Run(QDialog &dialog);

    // Replaces the runner; an empty function restores the real modal loop.
    static void SetRunner(TRunFn runner);
    static bool HasCustomRunner();

    // A message box with the given icon, buttons and default button, run through Run().
    static QMessageBox::StandardButton
    Message(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

private:
    static TRunFn &Runner();
};
