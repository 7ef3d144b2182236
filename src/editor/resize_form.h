#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// Asks for a new width and height, keeping the aspect ratio of the size it was shown with while
// "Respect Ratio" is ticked. The caller sets the caption and the edits before showing it.
class TResizeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TResizeForm(QWidget *parent = nullptr);

    QLineEdit *ImageWidthEdit() const { return FImageWidthEdit; }
    QLineEdit *ImageHeightEdit() const { return FImageHeightEdit; }
    QCheckBox *RespectRatio() const { return FRespectRatio; }
    QPushButton *OkBtn() const { return FOkBtn; }
    QPushButton *CancelBtn() const { return FCancelBtn; }

    // The size of the edits, set by the caller; the entered size after OK.
    void SetImageSize(int width, int height);
    int ImageWidth() const;
    int ImageHeight() const;

    void FormShow();
    // Typing in one edit sets the other from the ratio of the size shown.
    void ImageWidthEditChange();
    void ImageHeightEditChange();
    // Closes with OK only for a size the picture can have.
    void OkBtnClick();
    // Whole numbers above 1 whose product stays within the bitmap's pixel cap.
    static bool AcceptableSize(const QString &width, const QString &height);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *FImageWidthEdit;
    QLineEdit *FImageHeightEdit;
    QCheckBox *FRespectRatio;
    QPushButton *FOkBtn;
    QPushButton *FCancelBtn;
    int FInitialWidth = 0;
    int FInitialHeight = 0;
};
