#pragma once

#include "widgets/pictor_view.h"

#include <QRect>

// The image view of the preview and the final image: a TPictorView at 100 % whose selection is
// read and set as one rectangle in picture pixels.
class TPictor : public TPictorView
{
    Q_OBJECT
public:
    explicit TPictor(QWidget *parent = nullptr);

    // The selection's bounding box in picture pixels, clipped to the picture; empty when there is
    // none.
    QRect Selection();
    void SetSelection(const QRect &rect);
    void ClearSelection() { RemoveSelection(); }
    // The selected part (the whole picture without a selection) as a 24-bit bitmap.
    TBitmap CopySelection();
};
