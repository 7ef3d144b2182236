#pragma once

#include "imageio/pictor_io.h"
#include "platform/bitmap.h"
#include "platform/color.h"

#include <QRect>
#include <QWidget>

#include <vector>

// An image view: shows its picture at the top left over its background colour, with an optional
// rectangular selection in picture pixels. An image component attached to it reads into and writes
// from its bitmap.
class TPictor : public QWidget, public TIOAttachableView
{
    Q_OBJECT
public:
    explicit TPictor(QWidget *parent = nullptr);
    ~TPictor() override;

    TBitmap &Bitmap() { return FBitmap; }
    const TBitmap &Bitmap() const { return FBitmap; }
    // Replaces the picture (as a 24-bit copy); a selection made on the old picture is dropped first,
    // so that nothing works on a part of a picture that is gone.
    void Assign(const TBitmap &picture);
    void Clear();

    TColor Background() const { return FBackground; }
    void SetBackground(TColor color);

    // The selection, in picture pixels, clipped to the picture; empty when there is none.
    QRect Selection() const { return FSelection; }
    void SetSelection(const QRect &rect);
    void ClearSelection();
    // The selected part (the whole picture without a selection) as a 24-bit bitmap.
    TBitmap CopySelection() const;

    QSize sizeHint() const override;

    // TIOAttachableView
    TBitmap *ViewBitmap() override { return &FBitmap; }
    TPxBitmap *ViewPxBitmap() override { return nullptr; }
    TColor ViewBackground() const override { return FBackground; }
    void SetViewDpi(int dpiX, int dpiY) override;
    int ViewDpiX() const override { return FDpiX; }
    int ViewDpiY() const override { return FDpiY; }
    void ViewImageChanged() override;
    void RegisterIO(TPictorIO *io) override;
    void UnregisterIO(TPictorIO *io) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TBitmap FBitmap;
    TColor FBackground = clWhite;
    QRect FSelection;
    int FDpiX = 96, FDpiY = 96;
    std::vector<TPictorIO *> FRegistered;
};
