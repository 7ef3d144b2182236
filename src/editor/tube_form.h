#pragma once

#include "platform/color.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QPushButton;
class QSlider;
class TColorSwatch;
class TGraphicHost;
class TManyShape;

// The highlight and end colours of a tube that "Color Match" derives from its base colour: the
// base's lightness raised by 0.2, and lowered by 0.3, hue and saturation kept.
void TubeMatchColors(TColor base, TColor &highlight, TColor &end);

// "Tube Wizard": the base, highlight and end colours of a tube gradient and the highlight's place,
// shown on a horizontal and a vertical tube. The caller sets the three swatches and PositionTB
// (its position div 10), runs the dialog and on OK reads them back (the position times 10).
class TTubeForm : public QDialog
{
    Q_OBJECT
public:
    // customColors: the colour dialog's custom colours, shared with the rest of the program.
    TTubeForm(QStringList &customColors, QWidget *parent = nullptr);
    ~TTubeForm() override;

    QSlider *PositionTB() const { return FPositionTB; }
    TColorSwatch *Panel1() const { return FPanels[0]; }
    TColorSwatch *Panel2() const { return FPanels[1]; }
    TColorSwatch *Panel3() const { return FPanels[2]; }
    QCheckBox *ColorMatchCB() const { return FColorMatchCB; }
    TManyShape *HTubeShape() const { return FHTubeShape; }
    TManyShape *VTubeShape() const { return FVTubeShape; }

    // The previews follow the swatches and the position.
    void PositionTBChange();
    // A swatch clicked: the colour dialog from its colour; the base swatch (Tag 1) with "Color
    // Match" ticked derives the other two.
    void Panel1Click(TColorSwatch &panel);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList &FCustomColors;
    QSlider *FPositionTB;
    TColorSwatch *FPanels[3];
    QCheckBox *FColorMatchCB;
    TGraphicHost *FHTubeHost;
    TGraphicHost *FVTubeHost;
    TManyShape *FHTubeShape;
    TManyShape *FVTubeShape;
};

// A clickable colour swatch (the tube wizard's panels).
class TColorSwatch : public QWidget
{
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget *parent = nullptr);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TColor FColor = clBlack;
    int FTag = 0;
};
