#pragma once

#include "animation/pictor_mview.h"

#include <QWidget>

// Shows the images of its multi-image view side by side as thumbnails; a click selects one, which
// is framed in red (SelectionWidth pixels).
class TFrameViewer : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameViewer(QWidget *parent = nullptr);
    ~TFrameViewer() override;

    TPictorMView &View() { return FView; }
    static constexpr int ThumbnailSize = 80;
    static constexpr int Spacing = 8;
    static constexpr int SelectionWidth = 3;
    QColor SelectionColor = Qt::red;

    // The image at a point of the widget; -1 where none is.
    int ImageAt(QPoint point) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRect Cell(int index) const;

    TPictorMView FView;
};
