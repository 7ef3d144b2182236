// Creates the button wizard's window the way the editor's wizard command does, with this
// program's arguments as the command line, without showing it: what the command line does
// (an automatic export, above all) can so be run and checked from outside. Every message box is
// printed to stderr and answered with its default button; the exit code is 1 when an error was
// shown. A test tool: it is built beside the tests and never installed.

#include "wizard/gui/button_wiz_form.h"
#include "widgets/dialog_runner.h"

#include "editor/fake_editor.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList params = QCoreApplication::arguments();
    params.removeFirst();

    bool errorShown = false;
    TDialogRunner::SetRunner([&](QDialog &dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
            std::fprintf(stderr, "%s\n", qPrintable(box->text()));
            if (box->icon() == QMessageBox::Critical)
                errorShown = true;
            QAbstractButton *answer = box->defaultButton();
            return answer ? int(box->standardButton(answer)) : int(QMessageBox::Ok);
        }
        std::fprintf(stderr, "(dialog %s cancelled)\n", qPrintable(dialog.objectName()));
        return int(QDialog::Rejected);
    });

    FakeEditor editor;
    {
        TButtonWizForm wizard(editor, params);
        wizard.setWindowTitle(QStringLiteral("Tessarine"));
    }
    return errorShown ? 1 : 0;
}
