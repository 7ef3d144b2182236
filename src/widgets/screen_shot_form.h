#pragma once

#include "platform/bitmap.h"
#include "platform/color.h"

#include <QDialog>

// The screen colour picker: a frameless window on top of everything that covers the whole screen
// with a picture of it, frozen when the window is shown. A press takes the colour of the pixel
// under the pointer; Esc cancels (X = -1), and so does closing it any other way.
class TScreenShotForm : public QDialog
{
    Q_OBJECT
public:
    explicit TScreenShotForm(QWidget *parent = nullptr);

    // The press position, -1 when nothing was picked.
    int X() const { return FX; }
    int Y() const { return FY; }
    TColor PickedColor() const { return FPickedColor; }
    const TBitmap &ScreenBitmap() const { return FScreenBitmap; }
    // Why the screen could not be frozen; empty when it was.
    QString CaptureError() const { return FCaptureError; }

    // Runs the picker; the colour picked, or current when the picker was cancelled or the screen
    // could not be read (the reason is shown to the user).
    static TColor Pick(QWidget *parent, TColor current, bool *picked = nullptr);

    void FormShow();
    void Image1MouseDown(int x, int y);
    void FormKeyDown(int key);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TBitmap FScreenBitmap;
    QImage FShown;
    int FX = -1;
    int FY = -1;
    TColor FPickedColor = clBlack;
    QString FCaptureError;
};
