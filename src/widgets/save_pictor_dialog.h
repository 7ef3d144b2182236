#pragma once

#include <QFileDialog>
#include <QImage>

#include <functional>

class QLabel;
class QPushButton;

// The editor's export dialog ("SavePictorDialog1"): Qt's own save dialog with a preview of the
// picture about to be written and an "Advanced..." button that opens the parameters of the format
// chosen, so that what is confirmed there is what this save writes. Run through TDialogRunner.
class TSavePictorDialog : public QFileDialog
{
    Q_OBJECT
public:
    TSavePictorDialog(QWidget *parent, const QString &caption, const QImage &picture);

    QLabel *Preview() const { return FPreview; }
    QLabel *PreviewSize() const { return FPreviewSize; }
    QPushButton *AdvancedButton() const { return FAdvanced; }
    // The name as the dialog holds it now (what OK would give); empty when none is typed.
    QString CurrentFileName() const;
    // The filter selected, counted from 1; 0 when none is.
    int FilterIndex() const;

    // "Advanced..." was pressed; the dialog stays open.
    std::function<void(TSavePictorDialog &dialog)> OnAdvanced;

    // The edge of the square the preview is scaled down into.
    static constexpr int PreviewEdge = 160;

private:
    QLabel *FPreview = nullptr;
    QLabel *FPreviewSize = nullptr;
    QPushButton *FAdvanced = nullptr;
};
