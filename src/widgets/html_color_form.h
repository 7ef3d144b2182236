#pragma once

#include "platform/color.h"

#include <QDialog>

class QLineEdit;
class QFrame;

// "HTML Color Picker": red, green and blue typed as hexadecimal numbers, the colour shown beside.
class THTMLColorForm : public QDialog
{
    Q_OBJECT
public:
    explicit THTMLColorForm(QWidget *parent = nullptr);

    QLineEdit *RedEdit() const { return FRedEdit; }
    QLineEdit *GreenEdit() const { return FGreenEdit; }
    QLineEdit *BlueEdit() const { return FBlueEdit; }
    // The colour the panel shows ($00BBGGRR).
    TColor ColorPanelColor() const { return FColor; }

    // The panel takes the colour and the fields its red, green and blue in capital hexadecimal
    // without leading zeros (system colours resolved first). The fields' change handler is not
    // connected yet: the showing connects it.
    void SetStartColor(TColor color);
    void FormShow();
    // Any field changed: the panel shows the three fields' colour (an empty field counts 0).
    void RedEditChange();

    // Runs the dialog from current; the dialog's colour on "Ok", else current.
    static TColor Execute(QWidget *parent, TColor current, bool *taken = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowColor();
    QLineEdit *FRedEdit;
    QLineEdit *FGreenEdit;
    QLineEdit *FBlueEdit;
    QFrame *FColorPanel;
    TColor FColor = clWhite;
    bool FConnected = false;
};
