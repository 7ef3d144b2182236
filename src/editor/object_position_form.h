#pragma once

#include "platform/canvas.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QSpinBox;
class TEditCanvas;

// "Size & Location": a small tool window, always on top, that shows the bounds of the selection as
// the canvas last showed it and sets them when "&Update" is pressed (or Enter or F5 is released in
// one of its fields). Typing alone changes nothing.
class TObjectPositionForm : public QWidget
{
    Q_OBJECT
public:
    // clickRefresh: presses the main window's Refresh button.
    TObjectPositionForm(TEditCanvas &canvas, std::function<void()> clickRefresh, QWidget *parent = nullptr);

    QSpinBox *LeftSE() const { return FLeftSE; }
    QSpinBox *TopSE() const { return FTopSE; }
    QSpinBox *WidthSE() const { return FWidthSE; }
    QSpinBox *HeightSE() const { return FHeightSE; }
    QPushButton *OkBtn() const { return FOkBtn; }

    // Fills the fields; the place fields are enabled for objects, not for the base.
    void ShowBounds(const TRect &bounds, bool placeEnabled);
    // Nothing selected: empty fields, and nothing to update.
    void ShowNoSelection();

    void OkBtnClick();
    // Enter or F5 released in a field applies the fields.
    void LeftSEKeyUp(int key);
    void ButtonWasModified();
    void UpdateButton();
    void FormShow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    TEditCanvas &FCanvas;
    std::function<void()> FClickRefresh;
    QSpinBox *FLeftSE;
    QSpinBox *FTopSE;
    QSpinBox *FWidthSE;
    QSpinBox *FHeightSE;
    QPushButton *FOkBtn;
    bool FShowHints = true;
};
