#pragma once

#include "platform/color.h"

#include <QWidget>

#include <functional>

// A colour picker over hue and saturation with a value bar beside it. A plain click picks the
// colour under the pointer and then reports the click; a click with Ctrl or Shift held picks
// nothing and only reports it, so that the owner can offer its own picker and a cancelled one
// leaves the colour as it was. A double-click is reported on its own after the click it follows.
class THSVBox : public QWidget
{
    Q_OBJECT
public:
    explicit THSVBox(QWidget *parent = nullptr);

    // The colour as it was set or picked (a colour set from code comes back unchanged).
    TColor Color() const { return FColor; }
    // Shows the colour; reports nothing.
    void SetColor(TColor color);

    std::function<void(Qt::KeyboardModifiers)> OnClick;
    std::function<void()> OnDblClick;

    // The colour a plain click at that point would pick.
    TColor ColorAt(const QPoint &point) const;

    QSize sizeHint() const override { return {120, 90}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct THsv
    {
        int Hue, Sat, Val;
    };
    THsv HsvAt(const QPoint &point) const;
    QRect FieldRect() const;
    QRect BarRect() const;

    TColor FColor = clBlack;
    // Hue 0 .. 359, saturation and value 0 .. 255, kept apart so that a grey keeps its hue.
    int FHue = 0;
    int FSat = 0;
    int FVal = 0;
    bool FPressed = false;
};
