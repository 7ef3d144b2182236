/*
 * Builds a modal options dialog over a TGlobalSettings reference that it keeps for its whole life.
 * The dialog has three check boxes, a replace-mode combo box and a speed spin box. Execute centres
 * the dialog on its parent, copies the settings into the controls with FormShow, runs the dialog
 * through TDialogRunner, then passes the result to FormClose. FormClose writes the controls back
 * only when that result equals QDialog::Accepted. FormShow therefore has to run before the dialog
 * opens and FormClose after it returns; any other result leaves the settings exactly as they were.
 */
#include "app/options_form.h"

#include "widgets/dialog_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Each control is parented to the dialog or to the group box, so Qt deletes them all with the
// dialog. The object names make each control reachable through findChild.
TOptionsForm::TOptionsForm(TGlobalSettings &settings, QWidget *parent) : QDialog(parent), FSettings(settings)
{
    setObjectName("OptionsForm");
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);

    FOpenFDCB = new QCheckBox(QStringLiteral("Automatically Open File Dialog when adding image?"), this);
    FOpenFDCB->setObjectName("OpenFDCB");
    FAddTextObjectCB =
        new QCheckBox(QStringLiteral("Add default text object when creating new frame?"), this);
    FAddTextObjectCB->setObjectName("AddTextObjectCB");
    FAddAnimPropCB = new QCheckBox(QStringLiteral("Add animation properties when creating new frame?"), this);
    FAddAnimPropCB->setObjectName("AddAnimPropCB");

    auto *group = new QGroupBox(QStringLiteral("Animation Defaults: "), this);
    FReplaceModeCBx = new QComboBox(group);
    FReplaceModeCBx->setObjectName("ReplaceModeCBx");
    // The item order fixes the number stored in ReplaceMode: 0 is Do Not Remove, 1 is Previous, 2
    // is With Background Color. FormShow and FormClose use this index directly, so reordering the
    // items changes what the stored values mean.
    FReplaceModeCBx->addItems({QStringLiteral("Do Not Remove"), QStringLiteral("Previous"),
                               QStringLiteral("With Background Color")});
    FAnimationSpeedSP = new QSpinBox(group);
    FAnimationSpeedSP->setObjectName("AnimationSpeedSP");
    // QSpinBox clamps values outside this range. A stored speed of 5000 therefore shows as 1000,
    // and pressing Ok saves 1000.
    FAnimationSpeedSP->setRange(0, 1000);
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("Replace Mode:"), group));
    // Stretch factor 1 hands the row's spare width to the combo box alone.
    groupLayout->addWidget(FReplaceModeCBx, 1);
    groupLayout->addWidget(new QLabel(QStringLiteral("Speed(ms):"), group));
    groupLayout->addWidget(FAnimationSpeedSP);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("OkBtn");
    // As the default button, Ok is pressed by Enter, which ends the dialog with Accepted.
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName("CancelBtn");
    // accept() and reject() set the result that Execute hands to FormClose.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FOpenFDCB);
    layout->addWidget(FAddTextObjectCB);
    layout->addWidget(FAddAnimPropCB);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void TOptionsForm::FormShow()
{
    FOpenFDCB->setChecked(FSettings.AutoOpenFD);
    FAddTextObjectCB->setChecked(FSettings.AutoAddTextObject);
    FAddAnimPropCB->setChecked(FSettings.AutoAddAnimProp);
    // A stored mode outside the list shows no choice rather than a wrong one.
    FReplaceModeCBx->setCurrentIndex(
        FSettings.ReplaceMode >= 0 && FSettings.ReplaceMode < FReplaceModeCBx->count() ? FSettings.ReplaceMode
                                                                                       : -1);
    FAnimationSpeedSP->setValue(FSettings.AnimationSpeed);
}

void TOptionsForm::FormClose(int modalResult)
{
    if (modalResult != QDialog::Accepted)
        return;
    FSettings.AutoOpenFD = FOpenFDCB->isChecked();
    FSettings.AutoAddTextObject = FAddTextObjectCB->isChecked();
    FSettings.AutoAddAnimProp = FAddAnimPropCB->isChecked();
    // An index of -1, which FormShow leaves for an out-of-range stored mode, keeps the stored
    // value instead of writing -1.
    if (FReplaceModeCBx->currentIndex() >= 0)
        FSettings.ReplaceMode = FReplaceModeCBx->currentIndex();
    FSettings.AnimationSpeed = FAnimationSpeedSP->value();
}

int TOptionsForm::Execute()
{
    // Without a parent the dialog keeps the position Qt gives it. adjustSize runs first so rect()
    // has the laid-out size. For example, an owner frame centred at (500,400) and a 300 x 200
    // dialog put the top-left at about (351,301).
    if (QWidget *owner = parentWidget()) {
        adjustSize();
        const QRect r = owner->frameGeometry();
        move(r.center() - rect().center());
    }
    FormShow();
    // The value returned here is compared with QDialog::Accepted in FormClose and is also returned
    // to the caller.
    const int result = TDialogRunner::Run(*this);
    FormClose(result);
    return result;
}
