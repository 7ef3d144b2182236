#pragma once

#include "compose/editor_services.h"
#include "platform/color.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QToolButton;
class TColorComboBox;
class TFontComboBox;
class THSVBox;
class TPictor;
class TPropGridModel;
class TPropGridTextRow;
class TSpinEdit;

// The object options tool window of simple mode: the base or the selected object as ordinary
// controls. It keeps no design data: a show routine copies rows into the controls, and each change
// of a control writes its rows back and has the editor apply them. The controls are public so that
// the main form's tests can drive them as a user would.
class TObjectOptionsForm : public QWidget
{
    Q_OBJECT
public:
    TObjectOptionsForm(TEditorServices &editor, QWidget *parent = nullptr);
    TEditorServices &Editor() const { return FEditor; }

    // The base page's shape and gradient lists, copied from the base rows of every design loaded:
    // an older file may carry other items than the design before it.
    void SetBannerLists(const QStringList &shapes, const QStringList &gradients);
    // All pick lists that mirror the base rows' lists.
    void LoadPickLists(const TPropGridModel &base);
    QStringList ShapeItems() const;
    QStringList GradientItems() const;

    void ShowBannerOptions();
    // The control of the banner page that shows base row `rowName`; nullptr for a row it lacks.
    QWidget *BannerControlOf(const QString &rowName) const;
    // The page shown loaded again from its rows, which changed under it; its caption stays.
    void ReloadShownPage();
    void ShowTextOptions();
    void ShowImageOptions();
    void ShowLineOptions();
    void ShowShapeOptions();

    // The rows of the selected object: its category row name and "_".
    QString ObjectRowPrefix() const;

    // The hint of a control of the window, by its name; empty for none.
    static QString Hint(const QString &controlName);
    // Gives the controls their hints, or takes them away.
    void ShowHints(bool show);

    // Base page.
    QTabWidget *ObjectPC;
    QWidget *ButtonSheet, *TextSheet, *ImageSheet, *ArrowSheet, *ShapeSheet;
    QLabel *ShapeLabel;
    TColorComboBox *BackgroundColorCBx, *OutlineColorCBx, *Btn_Shadow_Color_CBx;
    QCheckBox *ShowOutlineCB, *Btn_Bevel_Blend_CB;
    QComboBox *Style_Cbx, *Btn_Shape_CBx, *Btn_ShadowDirection_Cbx, *Btn_Shadow_Style_CBX,
        *Btn_BevelDirection_Cbx, *GradDirectionCBx;
    TSpinEdit *Btn_ShadowDepth_SE, *Btn_Bevel_Depth_SE, *Btn_GlassRefractionSE, *OutlineWidthSE,
        *Btn_TubeHighlightPosSE;
    QTabBar *ButtonColorsTC;
    QWidget *GradientPanel;
    QLabel *GradientLabel, *HighlightLabel;
    THSVBox *StartColorHSV, *EndColorHSV, *HighlightColorHSV;
    QPushButton *CopyBaseColorBtn, *CopyGradientColorBtn, *BtnCopyHighlightColorBtn, *SwapBtnColorsBtn,
        *CopyButtonRightColorBtn, *CopyButtonLeftColorBtn, *TubeWizardBtn, *LoadImageBtn, *PlasmaFillBtn;
    TPictor *CurrentButtonImage;

    // Text page.
    QPlainTextEdit *CaptionMemo;
    QToolButton *BoldBtn, *ItalicsBtn, *UnderlineBtn, *LeftJustifySB, *CenterSB, *RightJustifySB;
    QComboBox *TextDirectionCbx, *TextStylesCBx;
    QCheckBox *ShowBackgroundCB, *BorderVisibleCB;
    TFontComboBox *FontCBx;
    TSpinEdit *FontSizeSE;
    TColorComboBox *FontColorCbx, *MouseOverFontColorCbx, *BorderColorCBx, *TextBackgroundColorCBx,
        *ShadowColorCBx, *SecondTextColorCBx;
    QPushButton *AutoSizeTextBtn;

    // Image page.
    QCheckBox *TransparentImageCB;
    QPushButton *ImageLoadBtn, *PixelEditorBtn;

    // Line page.
    QComboBox *LineDirectionCBx, *ArrowLocationCBx;
    TSpinEdit *LineWidthSE;
    TColorComboBox *LineColorCBx;

    // Shape page.
    QComboBox *ShapeShapeCBx, *ShapeGradientDirectionCBx, *ShapeBevelDirectionCBx, *ShapeShadowDirectionCBx,
        *ShapeShadowStyleCBx;
    QTabBar *ShapeColorsTC;
    THSVBox *HSVBox1, *HSVBox2, *ShapeGradientHighlightHSV;
    QLabel *ShapeHighlightLabel;
    TColorComboBox *ShapeBorderColorCBx, *ShapeShadowColorCBx;
    QCheckBox *EnabledMOColorsCB, *ShapeBorderVisibleCB, *ShapeBevelBlendCB;
    TSpinEdit *Shape_GlassSE, *TubeHighlightPosSE, *ShapeBorderWidthSE, *ShapeBevelDepthSE, *ShapeShadowDepthSE;
    QPushButton *ShapeSwapBtn, *ShapeCopyRightBtn, *ShapeCopyLeftBtn, *ShapeTubeWizardBtn;

    // The refresh of the main window, and the same after marking the design modified.
    void ClickMainRefresh();
    void SetModifiedAndRefresh();
    static void SetCheckRow(bool state, TPropGridTextRow *row);
    static void SetColorRow(TColor color, TPropGridTextRow *row);
    // Ctrl: the screen picker; Shift: the hexadecimal dialog; else the colour dialog.
    void PickComboColor(TColorComboBox *combo);

    // Enter or F5 released, or an arrow, in a base or an object spin edit.
    void BaseSpinWrite(TSpinEdit *edit);
    void ObjectSpinWrite(TSpinEdit *edit);

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void BuildBannerPage();
    void BuildTextPage();
    void BuildImagePage();
    void BuildLinePage();
    void BuildShapePage();
    void SetPage(QWidget *page, const QString &caption);
    // The window as high as the page shown needs.
    void FitToPage();
    TPropGridTextRow *BaseRow(const QString &name) const;
    TPropGridTextRow *ObjectRow(const QString &suffix) const;

    void WriteOutlineGroup();
    void WriteStyle();
    void WriteShadowBevelGroup();
    void WriteGradientGroup();
    void FillStyleDisplay();
    void GradientDirectionDisplay();
    void LoadButtonColorsTab();
    bool MouseOverTab() const;
    void TubeWizardClick();

    void WriteTextObject(const QStringList &suffixes, const QStringList &values);
    void WriteTextColors();
    void WriteTextStyle();
    void ShowTextStyleColors(bool load);
    void WriteLine(const QString &suffix, const QString &value);
    void WriteShape(const QStringList &suffixes, const QStringList &values);
    QString ShapeColorPrefix() const;
    void LoadShapeColorsTab();
    void WriteShapeColors();
    void ShapeGradientDisplay();
    void ShapeTubeWizardClick();

    void SpinStep(TSpinEdit *edit, int direction, bool base);
    TColor PickedColor(TColor current, Qt::KeyboardModifiers modifiers);
    // A click in a colour box: with Ctrl or Shift the box first takes that picker's colour.
    void ColorBoxClick(THSVBox *box, Qt::KeyboardModifiers modifiers);

    TEditorServices &FEditor;
    bool UpdatingControls = false;
};
