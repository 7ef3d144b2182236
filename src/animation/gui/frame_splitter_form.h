#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TEditorServices;
class TFrameViewer;

// "GIF Splitter": the frames of a GIF file, each as a viewer shows it, become frames of the
// design, one image object each, at the offset chosen.
class TFrameSplitterForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFrameSplitterForm(TEditorServices &editor, QWidget *parent = nullptr);
    TEditorServices &Editor() const { return FEditor; }

    QLineEdit *FilenameEdit;
    QToolButton *SpeedButton1;
    TFrameViewer *FrameViewer;
    QSpinBox *ImageTopLocSE;
    QSpinBox *ImageLeftLocSE;
    QPushButton *InsertAnimationBtn;
    QPushButton *CancelBtn;

    // The file chosen in the picture open dialog into the viewer.
    void SpeedButton1Click();
    // Loads that file's frames into the viewer; a file of which no frame can be read is reported.
    void LoadFile(const QString &fileName);
    void InsertAnimationBtnClick();

private:
    TEditorServices &FEditor;
};
