#pragma once

#include "model/global_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

// The Options dialog: edits five of the global settings; only "&Ok" writes them back.
class TOptionsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOptionsForm(TGlobalSettings &settings, QWidget *parent = nullptr);

    QCheckBox *OpenFDCB() const { return FOpenFDCB; }
    QCheckBox *AddTextObjectCB() const { return FAddTextObjectCB; }
    QCheckBox *AddAnimPropCB() const { return FAddAnimPropCB; }
    QComboBox *ReplaceModeCBx() const { return FReplaceModeCBx; }
    QSpinBox *AnimationSpeedSP() const { return FAnimationSpeedSP; }

    void FormShow();
    void FormClose(int modalResult);
    // Shows the dialog modally, centred on its parent, and applies the result; the modal result.
    int Execute();

private:
    TGlobalSettings &FSettings;
    QCheckBox *FOpenFDCB;
    QCheckBox *FAddTextObjectCB;
    QCheckBox *FAddAnimPropCB;
    QComboBox *FReplaceModeCBx;
    QSpinBox *FAnimationSpeedSP;
};
