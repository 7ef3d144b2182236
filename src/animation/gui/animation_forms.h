#pragma once

// The animation's windows: the preview that plays the built animation, the frame thumbnails, and
// the two dialogs that edit frames' animation rows.

#include "animation/gif_image.h"
#include "platform/bitmap.h"

#include <QDialog>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QListWidget;
class QSpinBox;

// The image that shows the built animation, centred on the design's background colour (white until
// it is given one); it plays while it holds one.
class TAnimatedImage : public QWidget
{
public:
    explicit TAnimatedImage(QWidget *parent = nullptr);
    ~TAnimatedImage() override;

    TGIFImage *Picture() const { return FPicture.get(); }
    // Takes the animation and starts showing it; the one shown before stops and goes.
    void SetPicture(std::unique_ptr<TGIFImage> picture);
    void Clear() { SetPicture(nullptr); }
    // The colour the view shows at (x, y) of the animation; -1 without a picture.
    int32_t ShownPixel(int x, int y) const;
    TColor Background() const { return FBackground; }
    void SetBackground(TColor color);

    std::function<void()> OnDblClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<TGIFImage> FPicture;
    TColor FBackground = clWhite;
};

// One frame's thumbnail in the strip under the canvas; a click makes its page active.
class TFrameThumbnail : public QLabel
{
public:
    TFrameThumbnail(const TBitmap &bitmap, QWidget *parent);
    const TBitmap &Bitmap() const { return FBitmap; }
    int Tag = 0;
    std::function<void(int tag)> OnClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    TBitmap FBitmap;
};

// "Global Animation Properties": which frames get the delay and replace mode chosen here.
class TGlobalAnimForm : public QDialog
{
public:
    explicit TGlobalAnimForm(QWidget *parent = nullptr);
    QListWidget *FrameLB;
    QComboBox *ReplaceModeCBx;
    QSpinBox *AnimationSpeedSP;
};

// "Animation Options": the active frame's delay and replace mode.
class TAnimationOptionsForm : public QDialog
{
public:
    explicit TAnimationOptionsForm(QWidget *parent = nullptr);
    QSpinBox *DelaySpeed_SE;
    QComboBox *ReplaceMode_Cbx;
};
