#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class QStatusBar;
class QButtonGroup;
class TEditorServices;

// The button-group generator ("Group Button Generator"): writes one caption after another into a
// text object of the active frame, has the editor compose the frame and saves each picture (single,
// up and down, or up, down and over) with the export parameters, and on request a page of image
// tags or a roll-over script page. The run lets input reach this window between pictures, so that
// Cancel can be clicked; a request to close waits for the end of the run.
class TTemplateForm : public QDialog
{
    Q_OBJECT
public:
    TTemplateForm(TEditorServices &editor, QWidget *parent = nullptr);
    ~TTemplateForm() override;
    TEditorServices &Editor() const { return FEditor; }

    QLineEdit *ImagePath() const { return FImagePath; }
    QLineEdit *filename_prefix() const { return FFilenamePrefix; }
    QComboBox *TextControlNames() const { return FTextControlNames; }
    QPlainTextEdit *CaptionsMemo() const { return FCaptionsMemo; }
    QCheckBox *CreateJAVA() const { return FCreateJAVA; }
    QCheckBox *CreateIMGTags() const { return FCreateIMGTags; }
    QCheckBox *UseFillImageCB() const { return FUseFillImageCB; }
    QPushButton *TemplateGen() const { return FTemplateGen; }
    QPushButton *CancelBtn() const { return FCancelBtn; }
    QPushButton *CloseBtn() const { return FCloseBtn; }
    QStatusBar *myStatusBar1() const { return FStatusBar; }
    // "GIF", "JPG", "PNG", "BMP".
    int ImageTypeIndex() const;
    void SetImageTypeIndex(int index);
    // "Single", "Up/Down", "Up/Down/Over".
    int ButtonTypeIndex() const;
    void SetButtonTypeIndex(int index);
    // The memo's lines as a list of strings: an empty memo has none.
    QStringList CaptionLines() const;
    void SetCaptionLines(const QStringList &lines);
    bool Running() const { return FRunning; }
    bool GenerationCanceled() const { return FGenerationCanceled; }

    // The roll-over script the JAVA Script page is built from.
    QString ScriptFile;
    // Called between pictures, after the pending input has been handled (automated runs).
    std::function<void()> OnBetweenImages;

    void FormShow();
    void FindFolderBtnClick();
    void ImagePathExit();
    void ButtonTypeRGClick();
    void TextControlNamesChange();
    void Load1Click();
    void Save1Click();
    void TemplateGenClick();
    void CancelBtnClick() { FGenerationCanceled = true; }
    void CloseBtnClick() { close(); }
    void FormCloseQuery(bool &canClose);
    void SetControlStatus(bool enabled);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // This window, or a window opened over it, such as its message boxes.
    bool TakesInputDuringRun(QObject *watched) const;
    // Steps 2 to 6 of a run; false when it ended early. Throws what the editor throws.
    bool Generate();
    // Lets pending events through; true when the run goes on.
    bool LetMessagesThrough();
    void Status(const QString &text);
    void StoreCaptionsFile(const QString &fileName);
    void Message(const QString &text);
    bool Ask(const QString &text);

    TEditorServices &FEditor;
    QLineEdit *FImagePath = nullptr;
    QLineEdit *FFilenamePrefix = nullptr;
    QComboBox *FTextControlNames = nullptr;
    QPlainTextEdit *FCaptionsMemo = nullptr;
    QButtonGroup *FImageTypes = nullptr;
    QButtonGroup *FButtonTypes = nullptr;
    QGroupBox *FImageTypeRadioGroup = nullptr;
    QGroupBox *FButtonTypeRG = nullptr;
    QCheckBox *FCreateJAVA = nullptr;
    QCheckBox *FCreateIMGTags = nullptr;
    QCheckBox *FUseFillImageCB = nullptr;
    QPushButton *FFindFolderBtn = nullptr;
    QPushButton *FTemplateGen = nullptr;
    QPushButton *FCancelBtn = nullptr;
    QPushButton *FCloseBtn = nullptr;
    QStackedLayout *FGenerateStack = nullptr;
    QStatusBar *FStatusBar = nullptr;
    QString FCaptionsFileName;
    bool FGenerationCanceled = false;
    bool FRunning = false;
    bool FCloseRequested = false;
};
