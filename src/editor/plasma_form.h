#pragma once

#include "render/plasma.h"

#include <QDialog>

class QButtonGroup;
class QPushButton;
class TGraphicHost;
class TManyShape;

// "Plasma Generator": a preview of the base's shape filled with a plasma, a choice of colour
// schemes and "&Generate". The caller copies the base's shape to ManyShape1 and, on OK, takes the
// picture from ManyShape1()->Image().
class TPlasmaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPlasmaForm(QWidget *parent = nullptr);
    ~TPlasmaForm() override;

    TManyShape *ManyShape1() const { return FManyShape1; }
    TGraphicHost *PreviewHost() const { return FHost; }
    // The scheme chosen ("All" .. "Yellow", 0..8); -1 when none is.
    int RadioGroup1ItemIndex() const;
    void SetRadioGroup1ItemIndex(int index);
    QPushButton *GenerateBtn() const { return FGenerateBtn; }
    QPushButton *OkBtn() const { return FOkBtn; }

    // The preview grows to hold the shape with its shadow, once the caller has given it the base's.
    void FitPreview();
    // "&Generate": a new seed from the clock, then a new plasma.
    void GenerateBtnClick();
    // A new plasma from the random source as it stands, shown column by column.
    void start1Click();

private:
    TGraphicHost *FHost;
    TManyShape *FManyShape1;
    QButtonGroup *FRadioGroup1;
    QPushButton *FGenerateBtn;
    QPushButton *FOkBtn;
    TPlasmaGrid FGrid;
};
