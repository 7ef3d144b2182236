#pragma once

#include "platform/bitmap.h"
#include "platform/color.h"

#include <QDialog>

class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TColorComboBox;
class TEditorServices;
class TPictorView;

// "Pixel Editor": the picture of the selected image object, or the base's fill picture, edited pixel
// by pixel at a high zoom and written back into the design by "Update picture in frame". Each edit
// makes its own window, run modally; the picture is a copy until written back.
class TPixelEditorForm : public QDialog
{
    Q_OBJECT
public:
    TPixelEditorForm(TEditorServices &editor, QWidget *parent = nullptr);
    TEditorServices &Editor() const { return FEditor; }

    // Takes a copy of the picture: the background around it becomes its bottom-left pixel's
    // colour, the grid shows and the zoom button is pressed (800 %).
    void BeginEdit(const TBitmap &picture);

    TPictorView *PixelEditorEn() const { return FPixelEditorEn; }
    TPictorView *PalettePictor() const { return FPalettePictor; }
    QScrollArea *ScrollBox() const { return FScrollBox; }
    QToolButton *Button(const QString &objectName) const;
    TColorComboBox *LeftMBColor() const { return FLeftMBColor; }
    QSpinBox *MagicWandToleranceSE() const { return FMagicWandToleranceSE; }
    QMenu *PixelEditorPopup() const { return FPixelEditorPopup; }
    // An item of the pop-up menu by its object name.
    QAction *PopupItem(const QString &objectName) const;
    QLabel *StatusPanel(int index) const { return index == 0 ? FCoordinatesPanel : FHintPanel; }
    TColor ActiveColor() const;

    // Hints follow the main window's setting; the undo list starts empty.
    void FormShow();
    void RefreshPixelImageBtnClick();
    void DrawPixelBtnClick();
    void SelectPixelBtnClick();
    void PixelSelectWandBtnClick();
    void PixelColorSelectBtnClick();
    void FloodFillBtnClick();
    void ZoomMenuClick(int tag);
    void UnZoomPixelBtnClick();
    void PixelUndoBtnClick();
    void MagicWandToleranceSEChange();
    // Window coordinates of the view.
    void PixelEditorEnMouseDown(Qt::MouseButton button, int x, int y);
    void PixelEditorEnMouseMove(Qt::MouseButtons buttons, int x, int y);
    void PixelEditorEnMouseUp();
    void PalettePictorMouseDown(int x, int y);
    void FormKeyDown(int key);

    // The pop-up menu's operations.
    void EffectsClick();
    void FlipClick(int tag);
    void RotateClick(int tag);
    void ClearImageClick();
    void ClearSelectionClick();
    void CropClick();
    // tag 0 resizes the picture, 1 its canvas.
    void ResizeClick(QAction *item);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *AddButton(const QString &name, const QString &caption, const QString &hint);
    QAction *AddItem(QMenu *menu, const QString &name, const QString &caption, int tag);
    void BuildPopup();
    // The wand settings the editor's tools use.
    void ApplyWandSettings();
    bool DrawToolDown() const;
    // The pixel under the window point, when it lies in the picture.
    bool PicturePoint(int x, int y, int &px, int &py) const;
    void DrawPixel(int px, int py);
    void SizeViewToPicture();

    TEditorServices &FEditor;
    TPictorView *FPixelEditorEn = nullptr;
    TPictorView *FPalettePictor = nullptr;
    QScrollArea *FScrollBox = nullptr;
    QButtonGroup *FTools = nullptr;
    TColorComboBox *FLeftMBColor = nullptr;
    QSpinBox *FMagicWandToleranceSE = nullptr;
    QMenu *FPixelEditorPopup = nullptr;
    QLabel *FCoordinatesPanel = nullptr;
    QLabel *FHintPanel = nullptr;
    bool FShowHints = true;
    // Whether the stroke under way has recorded its undo step.
    bool FStrokeRecorded = false;
};
