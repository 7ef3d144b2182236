#pragma once

#include "platform/color.h"

#include <QStringList>

#include <cstdint>
#include <optional>

class TBitmap;
class TControlSurface;
class TGraphicControl;
class TManyShape;
class TDesign;
class TDesignPage;
class TPropGridModel;
class TPropGridTextRow;
struct TGlobalSettings;

// What the object options window is loaded with: the base's options or one kind of object.
enum class TObjectOptionsPage { opBanner, opText, opImage, opLine, opShape };

// What the windows and tools of the program may ask of the editor. The main form implements it and
// hands it to every window it creates; nothing else reaches the main form. Keep it narrow: add a
// service when a window needs it, and say what it promises.
class TEditorServices
{
public:
    virtual ~TEditorServices() = default;

    // The design and the page shown: 0 is the base page, 1..N the frames.
    virtual TDesign &Design() = 0;
    virtual int ActivePageIndex() const = 0;
    // The grid of the active page; nullptr when no page is active.
    virtual TPropGridModel *ActiveGrid() = 0;
    // Appends a frame page: a new frame (with the default objects the settings ask for), or with
    // duplicate a copy of the active one. Marks the design modified.
    virtual void AddFrame(bool duplicate) = 0;

    // The hand-over picture: a producer of a picture sizes it and draws into it at 24 bits per
    // pixel, then hands it to a new image object (AddImageToCurrentFrame with fromPreloaded) or to
    // the base (LoadImageFromPreloadedImage on ButtonBase()).
    virtual TBitmap &PreloadedImage() = 0;

    // Pictures into the design. A target is an image object's control (a TImage on the canvas) or
    // the base (ButtonBase()); any other control is left alone. Each stores the picture, as a 24-bit
    // BMP, in the target's picture row and marks the design modified; none formats or refreshes.
    // A new image object on frame page `page` (>= 1; the base page adds nothing): its picture is
    // the hand-over picture when fromPreloaded, else one the user chooses. name: the new control's
    // component name, empty when nothing was added.
    virtual void AddImageToCurrentFrame(int page, bool fromPreloaded, QString &name) = 0;
    // A picture file of any kind the program reads. An image takes the picture's size; the base
    // becomes a rectangle without bevel (not while the plasma fill loads). A file that cannot be
    // read is reported to the user and changes nothing: false.
    virtual bool LoadImageFromDrive(TGraphicControl &control, const QString &fileName) = 0;
    // The hand-over picture. On the base, unless it already fills with its picture, the user is
    // asked whether the base becomes the picture (its size, rectangle, no outline, shadow, bevel).
    virtual void LoadImageFromPreloadedImage(TGraphicControl &control) = 0;
    // The control's current picture into its picture row.
    virtual void CopyImageFromTImageToInspectorRow(TGraphicControl &control) = 0;
    // "Load Picture...": a file chosen by the user into the selected canvas control.
    virtual void LoadPicturePopClick() = 0;
    // The plasma generator; on OK its picture becomes the base's fill (shape and lighting kept).
    virtual void CreatePlasmaFill() = 0;

    // Colours picked from the frozen screen or typed in hexadecimal; current when cancelled.
    virtual TColor GetScreenshotColor(TColor current) = 0;
    virtual TColor GetHTMLColor(TColor current) = 0;

    // The flag of unsaved changes.
    virtual bool TemplateModified() const = 0;
    virtual void SetTemplateModified(bool modified) = 0;

    // The rows of the base and of the active frame into their canvas controls; the refresh formats
    // both and composes the preview. A row that cannot be read throws its conversion error; what was
    // applied before it stays.
    virtual void FormatButtonBase(bool mouseOver) = 0;
    virtual void FormatFrameObjects(bool mouseOver) = 0;
    virtual void RefreshFrame() = 0;
    // The page of the work area: 0 the edit canvas, 1 the preview, 2 the animation. Setting it
    // from here runs none of the page-change work.
    virtual int PreviewNotebookPage() const = 0;
    virtual void SetPreviewNotebookPage(int index) = 0;

    // The settings the tool windows read, and the colour dialog's custom colours they share.
    virtual const TGlobalSettings &Settings() const = 0;
    virtual QStringList &CustomColors() = 0;
    // The screen colour picker and the hexadecimal colour dialog, opened on the colour given:
    // true with the colour chosen, false with the colour untouched (cancelled, or no picker).
    virtual bool PickScreenColor(TColor &color) = 0;
    virtual bool PickHtmlColor(TColor &color) = 0;

    // Export and the button-group generator.
    // The edit canvas: the base and the active frame's object controls, found by component name.
    virtual TControlSurface &CanvasSurface() = 0;
    virtual TManyShape &ButtonBase() = 0;
    // Composes the active page into the final picture (cmNormal, cmUp or cmDown) and rebuilds the
    // image-map lines; false when the base has no area. Throws what the renderers throw.
    virtual bool DrawfinalImage(uint8_t mode) = 0;
    // Saves the final picture through the export component, with the export parameters as they
    // stand; the extension chooses the format. False when nothing or not all was written.
    virtual bool SaveFinalImage(const QString &fileName) = 0;

    // What the edit canvas asks of the form around it.
    // Recomputes the enabled, down and checked states of the commands from the selection and pages.
    virtual void SetEnabledStatus() = 0;
    // The Advanced Mode command's check mark: in simple mode the object options window follows the
    // selection.
    virtual bool AdvancedMode() const = 0;
    virtual bool ShowHints() const = 0;
    // Loads the object options window with the rows of the selected kind; the base's options also
    // turn it to its first page, captioned "Banner Options". show: the window is shown as well.
    virtual void ShowObjectOptions(TObjectOptionsPage page, bool show) = 0;
    // The focused row of the active grid; nullptr when none.
    virtual TPropGridTextRow *FocusedRow() = 0;
    // Makes a row of the active grid the focused one, expanded one level and the top visible row.
    virtual void ShowRowAtTop(TPropGridTextRow &row) = 0;
    // The frame tree: the active frame's node rebuilt from its grid; the active frame's object at
    // that place among the visible objects (1 the lowest) selected without the tree's change
    // handler acting on it.
    virtual void UpdateActiveFrameTreeNode() = 0;
    virtual void SelectFrameTreeObject(int visibleOrdinal) = 0;
    // The colour the text colour box of the object tool bar shows; none when it shows none.
    virtual std::optional<TColor> CaptionColor() const = 0;
    // Whether the canvas controls show the mouse-over variant (the last format asked for it).
    virtual bool MouseOverShown() const = 0;

    // The pixel editor, run modally on a copy of the selected image object's picture, or of the
    // base's fill picture when its surface is a picture; anything else selected opens nothing.
    virtual void BeginEditSelectedImage() = 0;
    // A picture written back into what is selected now: an image object takes it with its size,
    // the base takes it as its fill picture with the size of its control (its size rows stay, so
    // the next formatting gives the base its own size back); the picture row is rewritten and the
    // design marked modified. Nothing is composed.
    virtual void CopyPictureToSelectedImage(const TBitmap &picture) = 0;

    // What the frame generators ask. The settings AutoAddAnimProp and AutoAddTextObject: what a new
    // frame gets besides its page, set for the duration of an insertion.
    virtual void SetAutoAddObjects(bool animProp, bool textObject) = 0;
    // Shows page index (0 the base, 1..N the frames) and runs the page-change work, as a click on
    // its tab does.
    virtual void SetActivePageIndex(int index) = 0;
    // The picture open dialog ("OpenPictorDialog1"): the file chosen, empty when cancelled.
    virtual QString OpenPictureFileName() = 0;

    // What the object options window asks besides. They do nothing here, so that a window or a
    // test that has no canvas need not answer them.
    // The component name of the selected canvas control; empty when nothing is selected.
    virtual QString SelectedControlName() const { return {}; }
    // The selection handles re-placed around the selected control after its rows changed its size.
    virtual void RepositionHandles() {}
    // The editor's Auto Adjust command on the selected object.
    virtual void AutoAdjustSelectedObject() {}
    // The preview, when it is shown, composed again after a change made on the canvas: the canvas
    // writes its changes into the rows without a refresh.
    virtual void ShowChangeInPreview() {}
};
