#pragma once

#include "app/long_lived_forms.h"
#include "compose/editor_services.h"
#include "model/design.h"
#include "model/frame_objects.h"
#include "model/global_settings.h"
#include "model/tessarine_ini.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/color.h"
#include "widgets/color_combo_box.h"
#include "widgets/prop_grid.h"

#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QDrag;
class QMimeData;
class QComboBox;
class QMenu;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TEZLabel;
class TGraphicControl;
class TGraphicHost;
class TControlSizer;
class TMove;
class TGraphicRuler;
class TEditCanvas;
class TmyStatusBar;
class TImage;
class TManyShape;
class TviArrowEx;
class TOrvelHelper;
class TWindowControlForm;
class TPictorIO;
class TTipsDlg;
class TControlSurface;
class TFileMenuHandler;
class TPictor;
class QCheckBox;
class QSpinBox;
class QToolButton;
class TAnimatedImage;
struct TAnimationPage;

// Text from the clipboard as a caption: each line break, CR LF or a bare LF, becomes "|".
QString CaptionFromPastedText(const QString &text);
// A quick image's thumbnail: a picture wider than size squeezed into the square, any other centred.
QImage InstantThumbnail(const TBitmap &picture, int size);

// The places the help commands lead to: sections of the help page.
enum class THelpLink { hlNone, hlSupportForum, hlDemoList, hlDemoOverview, hlDemoLedEffect };
// The id of the link's heading in the help page; empty for none.
QString HelpSection(THelpLink link);
QString HelpAddress(THelpLink link);

// The private message that defers the refresh after a drop-down choice: the main window posts it to
// itself, so that it is handled after the grid has taken the chosen item. Its number is the old
// message number, WM_USER + 2 = 1026, which lies in Qt's range for user events.
inline constexpr int WM_USER = 0x0400;
static_assert(WM_USER + 2 >= QEvent::User && WM_USER + 2 <= QEvent::MaxUser);
inline const QEvent::Type WMDeferredRefreshEvent = static_cast<QEvent::Type>(WM_USER + 2);

class TDeferredRefreshEvent : public QEvent
{
public:
    // The row travels by name: it may be gone (a frame deleted) by the time the event arrives.
    TDeferredRefreshEvent(const QString &rowName) : QEvent(WMDeferredRefreshEvent), RowName(rowName) {}
    QString RowName;
};

// The main editor window: owns the design, shows it in the page control of property grids, and
// brings the program up (settings, start-up design, tips, helper) and down (close question, settings).
// The other windows reach it only as their TEditorServices.
class TForm1 : public QMainWindow, public TEditorServices
{
    Q_OBJECT
public:
    // params: the command-line arguments without the program itself.
    explicit TForm1(const QStringList &params, QWidget *parent = nullptr);
    ~TForm1() override;

    // Replaceable collaborators, for parts of the program that come later and for automated runs.
    // Ctrl held at a colour button: the screen colour picker; true when a colour was picked.
    std::function<bool(TColor &color)> ScreenColorPicker;
    // Shift held: the HTML colour dialog, opened with the row's colour; true on OK.
    std::function<bool(TColor &color)> HtmlColorDialog;
    // The keys held at this moment.
    std::function<Qt::KeyboardModifiers()> KeyboardModifiers;
    // The Save As command; true when the design was saved.
    std::function<bool()> SaveAsHandler;
    // Reads a project into the design; false when it cannot be read (the design is then untouched).
    std::function<bool(const QString &fileName)> LoadProjectHandler;
    // Called at the end of every Refresh Frame command.
    std::function<void()> OnRefreshFrame;
    // The composition of the final image into the preview, where a refresh or a page change asks
    // for it while the preview is shown.
    std::function<void()> OnDrawFinalImage;
    // Whether the preview is shown (the composition runs only then).
    std::function<bool()> PreviewShown;

    // The windows the program keeps from start to end (CreateLongLivedForms).
    TLongLivedForms Forms;

    // The settings file as last read, updated at exit from the windows and controls.
    TTessarineIni Ini;
    // The global settings, held in the settings record.
    TGlobalSettings &G = Ini;

    // Editor services.
    TDesign &Design() override { return *FDesign; }
    int ActivePageIndex() const override;
    TPropGridModel *ActiveGrid() override;
    void AddFrame(bool duplicate) override;
    TBitmap &PreloadedImage() override { return FPreloadedImage; }
    bool TemplateModified() const override { return FTemplateModified; }
    void SetTemplateModified(bool modified) override { FTemplateModified = modified; }
    void FormatButtonBase(bool mouseOver) override;
    void FormatFrameObjects(bool mouseOver) override;
    // A click of the Refresh Frame command.
    void RefreshFrame() override;
    // The colour around the base, as the last format read it.
    TColor BackgroundColor() const { return FBackgroundColor; }
    const TGlobalSettings &Settings() const override { return G; }
    QStringList &CustomColors() override { return Ini.CustomColors; }
    void SetAutoAddObjects(bool animProp, bool textObject) override
    {
        G.AutoAddAnimProp = animProp;
        G.AutoAddTextObject = textObject;
    }
    void SetActivePageIndex(int index) override;
    QString OpenPictureFileName() override;
    bool PickScreenColor(TColor &color) override { return ScreenColorPicker && ScreenColorPicker(color); }
    bool PickHtmlColor(TColor &color) override { return HtmlColorDialog && HtmlColorDialog(color); }

    QTabWidget *PageControl1() const { return FPageControl1; }
    TPropGrid *ButtonBaseInspector() const { return FButtonBaseInspector; }
    TTipsDlg *TipsDlg1() const { return FTipsDlg1; }
    TOrvelHelper *OrvelHelper1() const { return FOrvelHelper1; }
    TManyShape &ButtonBase() override { return *FButtonBase; }
    // The edit canvas: it owns the base and every object control, the base lowest.
    TGraphicHost *BackgroundScrollBox() const { return FBackgroundScrollBox; }
    QTreeWidget *FrameTV() const { return FFrameTV; }
    QMenu *ButtonFramePopup() const { return FButtonFramePopup; }
    QMenu *ObjectTreePopupMenu() const { return FObjectTreePopupMenu; }
    QMenu *InspectorPopup() const { return FInspectorPopup; }
    TColorComboBox *StartingColorCBx() const { return FStartingColorCBx; }
    QAction *Action(const QString &objectName) const;
    QToolBar *ToolBar(const QString &objectName) const;

    QString CommandLineFile() const { return FCommandLineFile; }
    bool Activated() const { return FActivated; }
    bool SavedFirstTemplate() const { return FSavedFirstTemplate; }
    void SetSavedFirstTemplate(bool v) { FSavedFirstTemplate = v; }
    // The project file name held by the project save dialog.
    QString ProjectFileName() const { return FProjectFileName; }
    QStringList *ImageMapLines() { return FImageMapLines ? &*FImageMapLines : nullptr; }
    // The image component whose parameters are the export settings kept in "quillora.prm".
    TPictorIO &PictorIO1() { return *FPictorIO1; }
    bool ShowHints() const override { return FShowHints; }

    // Form events.
    void FormCreate(const QStringList &params);
    void FormShow();
    void FormActivate();
    void FormCloseQuery(bool &canClose);
    void FormClose();
    void ReadINI();
    // The files that could not be written; empty when all were.
    QStringList SaveINI();

    // Pages and grids.
    TPropGrid *GetActiveObjectInspector() const;
    TPropGrid *GetFrameObjectInspector(int pageIndex) const;
    TPropGrid *GridWidgetOf(const TPropGridModel *grid) const;

    // Frames (main_form_frames.cpp).
    void CreateDuplicateFrame(TPropGridModel &source, TPropGridModel &dest);
    void RenumberFrameTabs();
    void UpdateFrameTreeNode(const TPropGridModel *inspector, int frameNumber);
    void ToggleOffButtonObjects();
    void PageControl1Change();
    void PageControl1Changing();
    void InsertFramePopClick() { AddFrame(false); }
    void DuplicateFrameMenuClick() { AddFrame(true); }
    void DeleteFramePopClick();
    void MoveFrameToPreviousMenuClick();
    void MoveFrameToNextMenuClick();
    void MoveFrameToBeginningPopClick();
    void MoveFrameToEndPopClick();
    void GotoButtonFrame(int tag);
    void ButtonFramePopupPopup();
    void PageControl1MouseUp(Qt::MouseButton button, const QPoint &pos);
    void Frames1Click() { SetEnabledStatus(); }
    void FrameTVChange(QTreeWidgetItem *node);
    void FrameTVMouseDown(Qt::MouseButton button, const QPoint &pos);
    void FrameTVKeyUp(int key);
    bool FrameTVEditing() const { return false; }
    void ObjectTreePopupMenuPopup();
    // The animation page's starting frame may be any frame: its largest value.
    int StartingFrameIndexMaxValue() const { return FStartingFrameIndexMaxValue; }

    // Frame objects (main_form_objects.cpp). Page is a frame page's index.
    void AddImageToCurrentFrame(int page, bool fromPreloaded, QString &name) override;
    void AddCaptionToCurrentFrame(int page, const QString &captionText, QString &name);
    void AddLineToCurrentFrame(int page, QString &name);
    void AddShapeToCurrentFrame(int page, QString &name);
    void AddAnimationOptionsToCurrentFrame(int page);
    void AddImageParametersToInspector(TPropGridModel &inspector, bool fromPreloaded, QString &name);
    void AddCaptionParametersToInspector(TPropGridModel &inspector, const QString &captionText,
                                         QString &name);
    void AddLineParametersToInspector(TPropGridModel &inspector, QString &name);
    void AddShapeParametersToInspector(TPropGridModel &inspector, QString &name);
    void AddAnimationParametersToInspector(TPropGridModel &inspector);
    TImage *CreateButtonImage(const QString &controlName);
    TviArrowEx *CreateButtonLine(TPropGridModel &inspector, const QString &controlName);
    TManyShape *CreateButtonShape(TPropGridModel &inspector, const QString &controlName);
    TEZLabel *CreateButtonCaption(TPropGridModel &inspector, const QString &controlName,
                                  const QString &captionText);
    // Pictures of image objects and of the base (main_form_objects.cpp): from a file, from the
    // hand-over picture, and back into the row.
    bool LoadImageFromDrive(TGraphicControl &control, const QString &fileName) override;
    // The picture of a file; false, after telling the user why, when it is refused.
    bool ReadPictureFromDrive(const QString &fileName, TBitmap &picture);
    void LoadImageFromPreloadedImage(TGraphicControl &control) override;
    void CopyImageFromTImageToInspectorRow(TGraphicControl &control) override;
    // "Load Image..." of the frame grid and "Load..." of an Image row: into the image object of
    // the focused row's parent row.
    void LoadImagePopClick();
    void LoadPicturePopClick() override;
    // True only while the plasma generator's picture goes to the base.
    bool LoadingPlasmaFill() const { return FLoadingPlasmaFill; }
    void SetLoadingPlasmaFill(bool v) { FLoadingPlasmaFill = v; }
    // The picture open dialog; the file chosen, empty when none.
    std::function<QString()> OpenPictorDialog1;

    // The canvas: selection, insertion, deletion and stacking. The handlers are the edit canvas's.
    TEditCanvas &EditCanvas() const { return *FEditCanvas; }
    TGraphicControl *TextSizerControl() const;
    TGraphicControl *TextMoverControl() const;
    bool IsFrameObject(const TGraphicControl *control) const;
    int VisibleObjectOrdinal(const TGraphicControl *control) const;
    void SelectObject(TGraphicControl *control);
    void ButtonObjectMouseDown(TGraphicControl &control, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                               int x, int y);
    void ButtonObjectMouseUp(TGraphicControl &control, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                             int x, int y);
    void ButtonObjectMouseMove(TGraphicControl &control, Qt::KeyboardModifiers shift, int x, int y);
    void ButtonBaseMouseUp();
    void BackgroundScrollBoxClick();
    void TextMoverMouseAction(int action);
    void TextSizerEndSize();
    void ShowSelectionOnRulers(TGraphicControl *control);
    void UpdateInspectorFromObjectAdjustment(TGraphicControl &control);
    // Keys released on the canvas: Esc, Shift+Esc, Delete and the arrows.
    void FormKeyUp(int key, Qt::KeyboardModifiers shift);
    // Tag 0 both ways, 1 horizontally, 2 vertically.
    void CenterAll1Click(int tag);
    void AutoAdjustObjectPopClick();
    TControlSizer *TextSizer() const;
    TGraphicRuler *HGraphicRuler() const { return FHGraphicRuler; }
    TGraphicRuler *VGraphicRuler() const { return FVGraphicRuler; }
    TmyStatusBar *myStatusBar1() const { return FMyStatusBar1; }
    // The text colour box of the object tool bar: a colour chosen there colours the selected text.
    void InsertCaptionPopClick();
    void InsertImagePopClick();
    void InsertLineBtnClick();
    void InsertShapeBtnClick();
    // The window-control library: brought to the front when open, else made afresh and shown.
    void InsertControlBtnClick();
    // The library's window closed: it is let go once its events are handled.
    void CloseWindowControlForm();
    TWindowControlForm *WindowControlForm() const;
    void AddAnimationPropertiesMenuClick();
    void DeleteSelectedObjectPopClick();
    void BringtoFrontPopClick();
    void SendtoBackPopClick();

    // Commands. A tag of 1 refreshes with the mouse-over colours.
    void RefreshFrameMenuClick(int tag = 0);
    bool SaveAsMenuClick();
    void OptionsMenuClick();
    void ShowTipsMenuClick();
    void ExitMenuClick();
    void PreviewWindowMenuClick();
    void PositionWindowMenuClick();
    void ApplyAdvancedMode();
    // The tool bars and their menu items as the mode has them, and the window's least width.
    void ApplyModeToToolBars();
    // At the first showing: the width the first activation gives, before the window is mapped.
    void ApplyFirstWidth();
    // Gives the page control of the grids the width the settings keep ("Splitter").
    void ApplySplitter();
    void SetEnabledStatus() override;

    // Editor services of the edit canvas (main_form_canvas.cpp).
    bool AdvancedMode() const override;
    void ShowObjectOptions(TObjectOptionsPage page, bool show) override;
    QString SelectedControlName() const override;
    void RepositionHandles() override;
    void AutoAdjustSelectedObject() override;
    void ShowChangeInPreview() override;
    // The readouts of the selection (status bar, Size & Location) and the page the options window
    // shows, loaded again from rows that changed under them.
    void ReloadReadouts();
    TPropGridTextRow *FocusedRow() override;
    void ShowRowAtTop(TPropGridTextRow &row) override;
    void UpdateActiveFrameTreeNode() override;
    void SelectFrameTreeObject(int visibleOrdinal) override;
    std::optional<TColor> CaptionColor() const override;
    bool MouseOverShown() const override { return FMouseOverShown; }
    void BeginEditSelectedImage() override;
    void CopyPictureToSelectedImage(const TBitmap &picture) override;

    // The edit road.
    void GeneralInspectorEdited(TPropGrid &grid);
    void GeneralPickRowCloseUp(TPropGridTextRow &row);
    void WMDeferredRefresh(const TDeferredRefreshEvent &message);
    void GeneralCheckBoxRowToggleClick(TPropGridTextRow &row);
    // The base rows' own handlers: each applies the new value to the base shape at once
    // (compose/base_format.h); the edit that follows formats the whole base again.
    void Btn_ValueValidate(TPropGridTextRow &row, const QByteArray &text);
    void Btn_Fill_ImageValidate(TPropGridTextRow &row, const QByteArray &bytes);
    void Btn_ShapeCloseUp(TPropGridTextRow &row, const QByteArray &choice);
    void Btn_Shadow_DirectionCloseUp(TPropGridTextRow &row, const QByteArray &choice);
    void Btn_Shadow_StyleCloseUp(TPropGridTextRow &row, const QByteArray &choice);
    void Btn_Bevel_LightingDirectionCloseUp(TPropGridTextRow &row, const QByteArray &choice);
    void Btn_Outline_DrawToggleClick(TPropGridTextRow &row, bool state);
    void Btn_Shadow_OutlineToggleClick(TPropGridTextRow &row, bool state);
    void Btn_Fill_Image_TiledToggleClick(TPropGridTextRow &row, bool state);
    void Btn_Bevel_BlurToggleClick(TPropGridTextRow &row, bool state);
    void ColorEditButtonClick(TPropGrid &grid, TPropGridTextRow &row);
    void Btn_BackgroundImageEditButtonClick(TPropGrid &grid, TPropGridTextRow &row);
    void Btn_Fill_ImageCustomClick(TPropGrid &grid, TPropGridTextRow &row);
    void ColorDrawValue(TPropGridTextRow &row, QPainter &painter, const QRect &rect);
    void DefaultsInspectorCategoryRowDrawCaption(TPropGridTextRow &row, QPainter &painter, const QRect &rect);
    void ButtonBaseInspectorGetEditColor(TPropGridTextRow &row, QColor &color);
    void ButtonBaseInspectorDblClick(TPropGrid &grid);
    void InspectorMouseUp(TPropGrid &grid, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // Export, Image Properties, Copy and the button-group generator (main_form_export.cpp).
    TControlSurface &CanvasSurface() override;
    bool SaveFinalImage(const QString &fileName) override;
    // The composed final picture: the picture of the preview view.
    TBitmap &FinalPicture();
    // The preview's background: a GIF's transparent colour can be taken from it.
    TColor Pictor1Background() const { return FPictor1Background; }
    // The picture file name the export dialog offers next.
    QString ExportFileName() const { return FExportFileName; }
    // Tag 1 composes with the mouse-over colours.
    void ExportAsMenuClick(int tag = 0);
    void ModifyImgPropClick(int tag);
    void ModifyImageSettings(uint16_t pages);
    void ShowImageSettings(uint16_t pages);
    void Copytoclipboard1Click();
    void GenerateButtonGroupMenuClick();
    static QString StandardizeFilename(const QString &s);
    // --- Main window shell: menus, tool bars, command states, modes, views, quick-format, help ---
    QMenu *Menu(const QString &objectName) const;
    // False for a command whose part of the program is not built yet (it stays disabled).
    bool CommandBound(const QString &objectName) const;
    TColorComboBox *CaptionColorCBx() const { return FCaptionColorCBx; }
    QMenu *ShapePopupMenu() const { return FShapePopupMenu; }
    QMenu *GradientPopupMenu() const { return FGradientPopupMenu; }
    QMenu *ButtonShadowPopup() const { return FButtonShadowPopup; }
    QMenu *CaptionStylePopup() const { return FCaptionStylePopup; }
    int PreviewNotebookPage() const override;
    // Shows a page of the preview notebook without running its change handler.
    void SetPreviewNotebookPage(int index) override;
    void PreviewNotebookChange();
    void AdvancedModeMenuClick();
    void ToolbarMenuClick(const char *actionName, const char *barName);
    void ToolbarCaptionsMenuClick();
    void ImageSpeedbarMenuClick();
    void AnimatedCellViewMenuClick();
    void ShowHintsMenuClick();
    void AdjustToolBar(QToolBar *bar);
    // The widths of the bar's visible buttons, side by side.
    int ToolBarButtonsWidth(QToolBar *bar) const;
    void AdjustMinimumFormWidth();
    void ClearPopupMenu(QMenu *item);
    void DisplayHint(const QString &hint);
    void LaunchURL(const QString &target);
    // Opens a web address or file for LaunchURL; the desktop's safe opener unless replaced.
    std::function<bool(const QString &target)> UrlOpener;
    void CreatePlasmaFill() override;
    // Picture sources (main_form_pictures.cpp): the clipboard, drops on the page tabs, the drag out
    // of the preview, the quick images.
    void PasteMenuClick();
    // A drop at point (the page control's coordinates): the page whose tab lies there takes it.
    void DropBMPTarget2Drop(const QMimeData *data, QPoint point);
    void DropBMPTarget1Drop(const QMimeData *data, QPoint point);
    // The picture the clipboard or a drop offers into the hand-over buffer, checked as a file is;
    // false, after telling the user why, when it is refused.
    bool TakeOfferedPicture(const QMimeData &data);
    void Pictor1StartDrag();
    // Runs a drag out of the preview; the drop target's answer.
    std::function<Qt::DropAction(QDrag &drag)> StartDrag;
    // The quick-image strip from the ".bmp" files of folder and its sub-folders.
    void AddInstantImagesToScrollView(const QString &folder);
    void InstantImageDblClick(int tag);
    QWidget *ImageScrollBox() const { return FImageScrollBox; }
    TColor GetScreenshotColor(TColor current) override;
    TColor GetHTMLColor(TColor current) override;
    void ShapeToolBtnClick(int tag);
    void AssignShapefromMenu(const QString &hint);
    void AssignGradientfromMenu(const QString &hint);
    void NoShadowBtnClick(int tag);
    // The button wizard, modal; on "Insert" its picture becomes the base's fill.
    void BtnMakerBtnClick();
    void ButtonShadowPopupPopup();
    void StartingColorCBxChange(TColor color);
    void TransparentImageBtnClick();
    void FontBoldBtnClick(int tag);
    void LeftAlignBtnClick(int tag);
    void ShadowAttributesBtnClick(int tag);
    void CaptionColorCBxChange(TColor color);
    void RandomButtonFillMenuClick();
    void RandomButtonDesignMenuClick();
    void Contents1Click();
    // Opens a help file of the program folder, at a section of the page when one is given, or says
    // why it cannot.
    void OpenHelpFile(const QString &name, const QString &section = {});
    void OpenHelpSection(THelpLink link);
    void QuickstartGuide1Click();
    void HelperWindow1Click();
    // The helper window's events: a page's action on a design row focuses the row in its grid; after
    // the actions of an anchor the main window comes to the front; the do-not-show box, once
    // ticked, says where the helper is found again.
    void OrvelHelper1ActionClick(QObject *sender, const QString &link, const QString &className,
                                 const QString &controlName, const QString &modify, const QString &value);
    void OrvelHelper1ActionComplete(QObject *sender);
    void OrvelHelper1DNShowClick(QObject *sender);
    void OnlineSupportForums1Click();
    void InteractiveDemoClick(int tag);
    void About1Click();

    // Project files, the final image and the recent files (main_form_project.cpp).
    TFileMenuHandler *FileMenuHandler() const { return FFileMenuHandler; }
    // The final image of the active frame, on the preview page of the preview notebook.
    TPictor *Pictor1() const { return FPictor1; }
    QTabWidget *PreviewNotebook() const { return FPreviewNotebook; }
    QWidget *PreviewPage() const { return FPreviewPage; }
    // The program's own folder file that New loads.
    QString NewDesignFile() const;
    void New1Click();
    void OpenMenuClick();
    void SaveMenuClick();
    void File1Click();
    bool FileMenuHandlerOpen(const QString &fileName);
    bool FileMenuHandlerSave(const QString &fileName);
    void SetCaptionFileName(const QString &name);
    // True when both files were written; a failure is shown and leaves the old files whole.
    bool SaveButtonToStream(const QString &fileName);
    // True when the design was replaced; a file that cannot be read is reported and changes nothing.
    bool LoadButtonFromStream(const QString &fileName);
    // Composes the active frame into Pictor1 (and the preview window); false for a base without
    // size ("Invalid Base Size..."), which leaves the previous picture where it was.
    bool DrawfinalImage(uint8_t mode) override;
    void AntiAliasingMenuClick();
    void ConvertTextToImage();
    // The status bar's panels 0 to 2.
    QString StatusPanelText(int index) const;
    void SetStatusPanelText(int index, const QString &text);

    // Animation (main_form_animation.cpp): the animation tab, its build and preview, the frame
    // thumbnails, the animation dialogs and the export.
    QToolButton *DoAnimationBtn() const { return FDoAnimationBtn; }
    QSpinBox *StartingFrameIndex() const { return FStartingFrameIndex; }
    QCheckBox *CheckBoxMerge() const { return FCheckBoxMerge; }
    QCheckBox *CheckBoxCrop() const { return FCheckBoxCrop; }
    TAnimatedImage *ImageAnimate() const { return FImageAnimate; }
    QWidget *AnimatedCells() const { return FAnimatedCells; }
    bool AnimationBuilding() const { return FAnimationBuilding; }
    void AnimateBtnClick(bool down);
    // The frame generators: the factory for the selected image object, the GIF splitter, and the
    // hidden video import.
    void AnimateImageBtnClick();
    void GIFFrames1Click();
    void ImportAVIMenuClick();
    void DoAnimation();
    void MakeFrameActive(int tag);
    void FreeScrollBoxImages(QWidget *scrollBox);
    void GlobalAnimationOptionsPopClick();
    void FrameAnimationOptions1Click();
    void ExportAnimationasMenuClick();
    void ImageAnimateDblClick();
    // The export's file dialog: the file chosen, starting from fileName; empty when cancelled.
    std::function<QString(const QString &fileName)> AnimationSaveDialog;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildLayout();
    void BuildMenus();
    void BuildHandlers();
    TPropGrid *AttachGrid(TPropGridModel *grid, QWidget *page);
    QAction *AddAction(QMenu *menu, const QString &name, const QString &caption, bool checkable = false,
                       bool checked = false);
    void ShowStartingColor(const QByteArray &colorText);
    TTessarineIniContext IniContext() const;
    void ReadParameterFile();
    bool WriteParameterFile();
    // The picture file chosen in a file dialog of that caption, name and filter; empty when none.
    QString ChoosePictureFile(const QString &caption, const QString &dialogName, const QString &filter,
                              const QString &startFile);
    // Applies a base row's new value to the base shape.
    void ApplyBaseRowValue(TPropGridTextRow &row, const QByteArray &value);
    // Frames and objects.
    void BuildFrameCommands();
    QWidget *AddFramePageAt(int index);
    // Moves a design page together with its tab, so the two always stand in the same order.
    void MoveFramePage(int from, int to);
    // The page shown, set without running the page-change handler.
    void ShowPage(int index);
    void MoveActiveFrame(TFrameCommand command);
    TObjectContext ObjectContext() const;
    // The selection: the sizer's and the mover's control.
    void SetSelection(TGraphicControl *sizer, TGraphicControl *mover);
    void CreateCanvasTools();
    // The canvas pop-up's items are made where their commands are; this puts them in their order.
    void OrderObjectPopup();
    // The canvas's commands follow the selection: Auto Adjust for text, centring for any object, and
    // the text colour box shows the colour of the text the mover holds.
    // Tells what could not be formatted, once: a damaged picture in a row fails every refresh
    // alike (and the start-up opens the command-line project twice), so the same error is told
    // again only after another one, or when another file is opened. While a file is opened its
    // name leads the message.
    void ShowFormatError(const std::exception &error);
    void InsertObject(TFrameObjectKind kind);
    // The composition into the preview, when the preview is shown, under the hourglass.
    void DrawFinalImageWhenShown();

    std::unique_ptr<TDesign> FDesign;
    TManyShape *FButtonBase = nullptr; // owned by the canvas
    TGraphicHost *FBackgroundScrollBox = nullptr;
    // Edit canvas.
    TEditCanvas *FEditCanvas = nullptr;
    TGraphicRuler *FHGraphicRuler = nullptr;
    TGraphicRuler *FVGraphicRuler = nullptr;
    TmyStatusBar *FMyStatusBar1 = nullptr;
    bool FMouseOverShown = false; // the last format of the frame objects was the mouse-over one
    bool FSyncingFrameTree = false;
    bool FChangingPage = false; // pages shown by program, not by the user
    int FStartingFrameIndexMaxValue = 0;
    QMenu *FButtonFramePopup = nullptr;
    QMenu *FObjectTreePopupMenu = nullptr;
    QMenu *FObjectPopup = nullptr;
    QMenu *FGoToFrameMenu = nullptr;
    TBitmap FPreloadedImage;
    QPointer<TWindowControlForm> FWindowControlForm;
    // Every picture file the editor loads goes through it, attached to a bitmap of its own.
    std::unique_ptr<TPictorIO> FPictorIOTemp;
    bool FLoadingPlasmaFill = false;
    void BuildPictureSources();
    QPoint FDragStart;
    bool FDragArmed = false;
    // The whole pictures of the quick images, by thumbnail tag.
    std::vector<TBitmap> FInstantImages;
    // Steps that follow the read of a picture: the control takes it, the row stores it.
    void TakePicture(TGraphicControl &control, const TBitmap &picture);
    TColor FBackgroundColor = clWhite; // what surrounds the base on the canvas and the preview
    std::unique_ptr<TPictorIO> FPictorIO1;
    TPropGridHandlers FHandlers;
    QTabWidget *FPageControl1 = nullptr;
    TPropGrid *FButtonBaseInspector = nullptr;
    QTreeWidget *FFrameTV = nullptr;
    QScrollArea *FAnimatedCellScrollBox = nullptr;
    QWidget *FImageScrollBox = nullptr;
    TColorComboBox *FStartingColorCBx = nullptr;
    QMenu *FInspectorPopup = nullptr;
    TTipsDlg *FTipsDlg1 = nullptr;
    TOrvelHelper *FOrvelHelper1 = nullptr;

    QString FCommandLineFile;
    bool FActivated = false;
    QString FToldFormatError;    // the last format error told
    QString FToldFormatFile;     // the file it was told for
    QString FFormatErrorFile;    // the file being opened, named in format errors
    bool FShown = false;
    bool FClosed = false;
    bool FSavedFirstTemplate = false;
    bool FTemplateModified = false; // the design has unsaved changes
    bool FShowHints = true;
    QString FProjectFileName;
    std::optional<QStringList> FImageMapLines;

    // Export (main_form_export.cpp).
    void BuildExportCommands();
    void ShowExportError(const QString &text);
    std::unique_ptr<TManyShape> FManyShape2;
    std::unique_ptr<TManyShape> FTiledBackgroundShape;
    TColor FPictor1Background = clWhite;
    QString FExportFileName;

    // Project files, the final image and the recent files (main_form_project.cpp).
    void BuildProjectViews();
    bool SaveProjectAs();
    void SetProjectFileName(const QString &name);
    // Frees the pages, grids and object controls of the open design and shows design instead.
    void ReplaceDesign(std::unique_ptr<TDesign> design);
    TFileMenuHandler *FFileMenuHandler = nullptr;
    QTabWidget *FPreviewNotebook = nullptr;
    QWidget *FPreviewPage = nullptr;
    TPictor *FPictor1 = nullptr;

    // Animation (main_form_animation.cpp).
    void BuildAnimationPage();
    void BuildAnimationCommands();
    TAnimationPage ComposeAnimationPage(int page);
    void AddAnimationThumbnail(int page, const TBitmap &bitmap);
    QToolButton *FDoAnimationBtn = nullptr;
    QSpinBox *FStartingFrameIndex = nullptr;
    QCheckBox *FCheckBoxMerge = nullptr;
    QCheckBox *FCheckBoxCrop = nullptr;
    TAnimatedImage *FImageAnimate = nullptr;
    QWidget *FAnimatedCells = nullptr;
    int FAnimationStart = 0;
    bool FAnimationBuilding = false;
    // --- Main window shell ---
    void BuildToolBarExtras();
    void AttachDropDown(const char *buttonName, QMenu *popup);
    QMenu *AddRadioPopup(const char *name, const char *buttonName, const QStringList &captions,
                         void (TForm1::*handler)(int));
    void FillPopupFromRow(QMenu *popup, const QString &rowName, void (TForm1::*assign)(const QString &));
    void CheckPopupItem(QMenu *popup, int tag);
    void SetToolButtonHeight(QToolBar *bar, int height);
    void AdjustAllToolBars();
    void FormatBaseAndRefresh();
    void ObjectOptionWrittenBack(TGraphicControl &control);
    void HideStartCommands();
    TColorComboBox *FCaptionColorCBx = nullptr;
    QMenu *FShapePopupMenu = nullptr;
    QMenu *FGradientPopupMenu = nullptr;
    QMenu *FButtonShadowPopup = nullptr;
    QMenu *FCaptionStylePopup = nullptr;
    bool FChangingPreviewPage = false;
    // The group generator's bounds as read from the settings, and as the window took them.
    std::pair<QRect, QRect> FGroupPlaceRead;
};
