#pragma once

#include "wizard/button_wizard.h"
#include "wizard/wizard_export.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QTextBrowser;
class QToolBar;
class QToolButton;
class QPushButton;
class QLineEdit;
class QWidget;
class TColorComboBox;
class TControlSizer;
class TEditorServices;
class TFileMenuHandler;
class TFontComboBox;
class THSVBox;
class TPictor;
class TmyStatusBar;

// The button wizard's window: its controls show the design of a TButtonWizard and every change
// goes to the design and renders the preview, which the editor takes over on "Insert". Created by
// the editor's wizard command with the command line; the command line is read while the window is
// created, before it is shown (an automatic export runs then and only asks the window to close).
class TButtonWizForm : public QDialog
{
    Q_OBJECT
public:
    TButtonWizForm(TEditorServices &editor, const QStringList &params, QWidget *parent = nullptr);
    ~TButtonWizForm() override;

    TButtonWizard &Wizard() { return *FWizard; }
    TWizardExport &Export() { return *FExport; }
    TPictor *ButtonWizImage() const { return FButtonWizImage; }
    TmyStatusBar *StatusBar() const { return FStatusBar; }
    // Set when the command line's automatic export asked the window to close.
    bool CloseRequested() const { return FCloseRequested; }
    // The template folder: empty until "Set Template Directory..." chose one.
    QString TemplateFolder() const { return FTemplateFolder; }
    TFileMenuHandler *FMHandler() const { return FFMHandler; }
    // The custom colours of the window's colour dialog: those of "cstmcolors.txt" in the program
    // folder, else none.
    const QStringList &CustomColors() const { return FCustomColors; }

    // The keys held at this moment (replaceable for automated runs).
    std::function<Qt::KeyboardModifiers()> KeyboardModifiers;
    // "Set Template Directory...": the folder chosen, empty when cancelled.
    std::function<QString(const QString &start)> ChooseFolder;

    // Handlers, public so that the editor's tests can drive them.
    void RenderBtnClick();
    void ColorControlNotebookChange();
    void HSVBox1Click();
    void HSVBox2Click();
    void ColorCbxChange(QObject *sender);
    void ButtonSizeSEChange(QObject *sender);
    void CapInsetSEChange();
    void ToggleMouseOverClick();
    void ToggleBaseBtnClick();
    void ShadowBtnClick();
    void BevelBtnClick();
    void ToolButton1Click();
    void RandomButtonDesign1Click();
    void New1Click();
    void ExportImageAs1Click(bool exportAll);
    void OpenTemplate1Click();
    void SaveTemplate1Click();
    bool Save1Click();
    bool CheckToSave();
    bool FMHandlerOpen(const QString &fileName);
    bool FMHandlerSave(const QString &fileName);
    void FillTemplateDirs();
    void TemplateDirsChange();
    void HTMLViewer1HotSpotClick(const QString &link);
    void SetTemplateDirectory1Click();
    void DropFiles(const QStringList &files);
    void SelectColorForListBox(TColorComboBox *box);
    // Loads every control from the design without running their handlers.
    void LoadControls();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildWindow();
    void BuildMenus();
    QWidget *BuildColorPage();
    QWidget *BuildButtonPage();
    QWidget *BuildCaptionPage();
    QWidget *BuildTemplatePage();
    void BindControls();
    void FormCreate(const QStringList &params);
    void FormShow();
    void LoadCustomColors();
    void ShowError(const QString &text);
    bool RunGuarded(const std::function<void()> &work);
    Qt::KeyboardModifiers Keys() const;
    bool PickSpecialColor(TColor &color);
    void SetToolImage(QToolButton *button, int image);
    void LoadTemplateGuarded(const QString &fileName);
    void SearchTemplates(const QString &folder);
    QString BrowserFolder() const;
    // The pickers, the direction list and the tube and picture-fill controls of the current set.
    void LoadColorControls();
    void PlaceSizerLabel();
    void ControlSizer1EndSize();
    void SetCaptionsFromMemo();
    void StatusText(const QString &text);
    void UpdateCaption();

    TEditorServices &FEditor;
    std::unique_ptr<TButtonWizard> FWizard;
    std::unique_ptr<TWizardExport> FExport;
    TFileMenuHandler *FFMHandler = nullptr;
    bool FActivated = false;
    bool FShownOnce = false;
    bool FCloseRequested = false;
    bool FLoadingTemplate = false;
    bool FLoadingControls = false;
    QString FTemplateFolder;
    QString FLastSearched;
    QString FBaseFolder;
    int FExportFilterIndex = 2; // the export dialog's filter, 1-based
    QStringList FCustomColors;

    // Menus and tool bar.
    QMenuBar *FMainMenu1 = nullptr;
    QMenuBar *FMainMenu2 = nullptr;
    QToolBar *FToolBar1 = nullptr;
    QToolButton *FToggleMouseOver = nullptr;
    QToolButton *FToggleBaseBtn = nullptr;

    // Pages.
    QTabWidget *FPageControl1 = nullptr;
    QTabBar *FColorControlNotebook = nullptr;
    THSVBox *FHSVBox1 = nullptr;
    THSVBox *FHSVBox2 = nullptr;
    QComboBox *FColorThemesCBx = nullptr;
    QComboBox *FBtnGradientDirection = nullptr;
    QCheckBox *FCreateJAVA = nullptr;
    QWidget *FTubeInfoPanel = nullptr;
    QSpinBox *FTubePosUD = nullptr;
    QSpinBox *FHighlightAdjustmentUD = nullptr;
    QWidget *FImageFilenamePanel = nullptr;
    QLineEdit *FImageFilenameEdit = nullptr;

    QComboBox *FShapeOptionCBx = nullptr;
    QComboBox *FCapShapeCbx = nullptr;
    QSpinBox *FButtonWidthSE = nullptr;
    QSpinBox *FButtonHeightSE = nullptr;
    QSpinBox *FCapInsetSE = nullptr;
    QSpinBox *FGlassRefractionSE = nullptr;
    QComboBox *FBevelDirCBx = nullptr;
    QSpinBox *FButtonBevelSE = nullptr;
    QComboBox *FButtonShadowDirectionCBx = nullptr;
    QSpinBox *FShadowDepthSE = nullptr;
    QSpinBox *FBaseCornersSE = nullptr;
    QSpinBox *FCapCornersSE = nullptr;
    TColorComboBox *FBackgroundColorCbx = nullptr;
    TColorComboBox *FButtonShadowColorCbx = nullptr;
    TColorComboBox *FBaseOutlineColorCBx = nullptr;
    QCheckBox *FDrawBaseOutlineCB = nullptr;
    TColorComboBox *FCapOutlineColorCBx = nullptr;
    QCheckBox *FDrawCapOutlineCB = nullptr;
    QSpinBox *FBaseOutlineSizeSE = nullptr;
    QSpinBox *FCapOutlineSizeSE = nullptr;
    QCheckBox *FUseBaseCB = nullptr;
    QCheckBox *FUseInsetCB = nullptr;

    QPlainTextEdit *FButtonCaptionsMemo = nullptr;
    TFontComboBox *FFontNameCombo = nullptr;
    QComboBox *FFontSizeCombo = nullptr;
    TColorComboBox *FFontColorCbx = nullptr;
    TColorComboBox *FMouseOverFontColorCbx = nullptr;
    QToolButton *FEZBoldSB = nullptr;
    QToolButton *FEZItalicsSB = nullptr;
    QToolButton *FEZUnderlineSB = nullptr;
    QToolButton *FEZLeftJustifySB = nullptr;
    QToolButton *FEZCenterSB = nullptr;
    QToolButton *FEZRightJustifySB = nullptr;
    QSpinBox *FMOLeftOffsetSE = nullptr;
    QSpinBox *FMOTopOffsetSE = nullptr;
    QComboBox *FStyleCbx = nullptr;
    QStackedWidget *FFontStyleNotebook = nullptr;
    TColorComboBox *FShadowColorCBx = nullptr;
    QSlider *FHShadowTB = nullptr;
    QSlider *FVShadowTB = nullptr;
    QCheckBox *FBlurShadowCB = nullptr;
    TColorComboBox *FULColorCBx = nullptr;
    TColorComboBox *FLRColorCBx = nullptr;

    QPlainTextEdit *FJavascriptSourceCodeMemo = nullptr;
    QListWidget *FTemplateDirLB = nullptr;
    QTextBrowser *FHTMLViewer1 = nullptr;

    TPictor *FButtonWizImage = nullptr;
    QLabel *FSizerLabel = nullptr;
    TControlSizer *FControlSizer1 = nullptr;
    TmyStatusBar *FStatusBar = nullptr;
    QPushButton *FRenderBtn = nullptr;
    QPushButton *FInsertBtn = nullptr;
    QPushButton *FCancelBtn = nullptr;

    QAction *FUseLongestCaption = nullptr;
    QAction *FUseTransparency = nullptr;
    QAction *FTransparentGIF = nullptr;
    QAction *FSaveTemplateAction = nullptr;
    QAction *FExportAction = nullptr;
};
