#pragma once

#include "platform/canvas.h"
#include "platform/color.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

enum TRulerDir { rdVertical, rdHorizontal };
enum TDivType { dvPixels, dvInches, dvCentimeters, dvPicas };

// The scale of a ruler as lines and numbers, before anything is drawn.
struct TRulerTick
{
    int64_t Position; // pixels along the ruler
    int Start;        // across the ruler: 10 long, 12 medium, 14 short
};
struct TRulerNumber
{
    int64_t Position; // pixels along the ruler, the centre of the text
    QString Text;
};
struct TRulerLayout
{
    std::vector<TRulerTick> Ticks;
    std::vector<TRulerNumber> Numbers;
};

// Length is the ruler's extent along its scale less one pixel, Scroll in units. A scale that comes to
// no whole hundredth of a pixel per unit gives an empty layout.
TRulerLayout RulerLayout(TRulerDir direction, TDivType divisions, double scale, int scroll, int length);
// A unit value in pixels at the scale: u x (scale x 100, rounded) div 100, in 64 bits.
int64_t RulerPixels(int64_t units, double scale);

// A ruler along one edge of the edit canvas, with up to five coloured markers over its scale.
class TGraphicRuler : public QWidget
{
    Q_OBJECT
public:
    explicit TGraphicRuler(QWidget *parent = nullptr);

    TRulerDir Direction() const { return FDirection; }
    void SetDirection(TRulerDir v);
    TDivType Divisions() const { return FDivisions; }
    void SetDivisions(TDivType v);
    double Scale() const { return FScale; }
    void SetScale(double v);
    int Scroll() const { return FScroll; }
    void SetScroll(int v);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor v);
    TColor RulerColor() const { return FRulerColor; }
    void SetRulerColor(TColor v);
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &v);
    bool Framed() const { return FFramed; }
    void SetFramed(bool v);
    bool MarkerOnTop() const { return FMarkerOnTop; }
    void SetMarkerOnTop(bool v) { FMarkerOnTop = v; }
    bool IsChanged() const { return FChanged; }

    // Markers 0 to 4; any other index is ignored. Position in pixels, unscaled; -1 hides it.
    void SetMarker(int index, int position, TColor color, int penWidth, int length);

    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDown;
    std::function<void(Qt::KeyboardModifiers, int x, int y)> OnMouseMove;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseUp;
    std::function<void()> OnBeginChange, OnChanged, OnStopChanged;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct TMarker
    {
        int Position = -1;
        TColor Color = clBlack;
        int Length = 0;
        int PenWidth = 1;
    };
    template <class T> void Change(T &field, const T &value);

    TRulerDir FDirection = rdHorizontal;
    TDivType FDivisions = dvPixels;
    double FScale = 1.0;
    int FScroll = 0;
    TColor FBackColor = clWhite;
    TColor FRulerColor = clBlack;
    TFont FFont;
    bool FFramed = true;
    bool FMarkerOnTop = true;
    TMarker FMarkers[5];
    bool FChanged = false;
    bool FMouseIsDown = false;
};
