#pragma once

#include "platform/bitmap.h"

#include <QDialog>
#include <QLabel>

#include <array>
#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class TAnimationFX;
class TEditorServices;
class TGraphicHost;

// One picture of a run, kept in the factory's scroll box: a copy of the generator's frame at the
// moment it was made, shown stretched to the generator's size.
class TAnimatedCell : public QLabel
{
public:
    TAnimatedCell(const TBitmap &bitmap, QWidget *parent);
    TBitmap &Bitmap() { return FBitmap; }
    int Tag = 0;

private:
    TBitmap FBitmap;
};

// "Object Animation Factory": the transition-effects generator turns the selected image object's
// picture into a run of cells; "Insert Frame Objects" makes one new frame per cell.
class TAnimateObjectForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAnimateObjectForm(TEditorServices &editor, QWidget *parent = nullptr);
    ~TAnimateObjectForm() override;
    TEditorServices &Editor() const { return FEditor; }

    // The values each operation puts in the Interval, Steps and Delta edits.
    struct TOperationDefaults
    {
        int Interval, Steps, Delta;
    };
    static const std::array<TOperationDefaults, 33> OperationDefaults;
    // Operations 0 to 31 whose Delta is editable, one bit each; operation 32 never is.
    static constexpr uint32_t DeltaEditable = 0x01667CC2;
    static bool DeltaEditableFor(int operation);

    // Made ready for an image object: its transparency, the offsets' maxima and values, and its
    // picture as the generator's source with the lower-left pixel's colour as the background.
    void Prepare(bool transparent, int maxTop, int maxLeft, int top, int left, const TBitmap &picture);

    TAnimationFX *AnimationFX = nullptr;
    // The generator's picture, scrolled when it is larger than the window can show.
    QScrollArea *AnimationView;
    TGraphicHost *AnimationHost;
    QComboBox *OperationCBx;
    QGroupBox *ModifierRadioGroup;
    QButtonGroup *ModifierButtons;
    QWidget *Panel1;
    QCheckBox *ReverseCheckBox;
    QCheckBox *UseThreadCheckBox;
    QGroupBox *ParametersGroupBox;
    QLineEdit *IntervalEdit;
    QLineEdit *StepsEdit;
    QLineEdit *DeltaEdit;
    QLabel *Label3;
    QComboBox *RGBOrderComboBox;
    QLabel *RGBLabel;
    QCheckBox *UseTransparencyCB;
    QSpinBox *ImageTopLocSE;
    QSpinBox *ImageLeftLocSE;
    QPushButton *ActivateButton;
    QScrollArea *AnimatedCellScrollBox;
    QWidget *AnimatedCells;
    // The cells made in this run.
    int ScrollBoxTag = 0;
    QPushButton *InsertAnimatedObjectsBtn;
    QPushButton *CloseButton;

    void OperationRadioGroupClick();
    void ModifierRadioGroupClick();
    void IntervalEditChange();
    void StepsEditChange();
    void DeltaEditChange();
    void UseThreadCheckBoxClick();
    void ReverseCheckBoxClick();
    void RGBOrderComboBoxChange();
    void ActivateButtonClick();
    void AnimationFXAfterFrame();
    void AnimationFXDone();
    void InsertAnimatedObjectsBtnClick();
    void FreeScrollBoxImages();
    TAnimatedCell *Cell(int n) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void FormCreate();
    void SetParametersEnabled(bool enabled);
    // The edit's digits as a value, or nothing when empty or past 2^31 - 1.
    static bool EditValue(const QLineEdit *edit, int32_t &value);

    TEditorServices &FEditor;
};
