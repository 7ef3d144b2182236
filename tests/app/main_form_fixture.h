#pragma once

#include "app/application.h"
#include "app/main_form.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "widgets/dialog_runner.h"

#include <QDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

// A main form on a fresh settings folder, with every modal dialog answered by the test: message
// boxes by Answer (No by default), other dialogs by OnDialog (rejected by default).
class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FConfig.isValid());
        setenv("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData(), 1);
        TDialogRunner::SetRunner([this](QDialog &dialog) -> int {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                Messages << box->text();
                return Answer ? Answer(box->text()) : QMessageBox::No;
            }
            Dialogs << dialog.metaObject()->className();
            return OnDialog ? OnDialog(dialog) : QDialog::Rejected;
        });
    }

    void TearDown() override
    {
        Form.reset();
        TDialogRunner::SetRunner(nullptr);
        unsetenv("XDG_CONFIG_HOME");
    }

    // Creates the main form with its companions and brings it up to its first activation.
    TForm1 &Start(const QStringList &params = {})
    {
        Form = std::make_unique<TForm1>(params);
        CreateLongLivedForms(Form.get());
        Form->show();
        Form->FormActivate();
        return *Form;
    }

    // Starts with every question answered Yes and the design unmodified.
    TForm1 &StartAnsweringYes()
    {
        Answer = [](const QString &) { return QMessageBox::Yes; };
        Start();
        Form->SetTemplateModified(false);
        return *Form;
    }

    QString IniPath() const { return SettingsFile("tessarine.ini"); }

    QTemporaryDir FConfig;
    std::unique_ptr<TForm1> Form;
    QStringList Messages;
    QStringList Dialogs;
    std::function<int(const QString &text)> Answer;
    std::function<int(QDialog &dialog)> OnDialog;
};
