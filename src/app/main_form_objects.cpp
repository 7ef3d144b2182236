/*
 * Adds captions, images, lines, shapes and animation options to a frame page, and picture data to
 * image controls or the button base. Each object goes first into a page's property grid, and then
 * a matching control is made on the background surface. Pictures come from a file or from the
 * preloaded image. Once a picture is set, the control's inspector row, the sizer handles and the
 * readouts are brought up to date, and the template is marked modified. Insert commands, the
 * single window-control form and deduplicated format-error messages also run from here.
 */
#include "app/main_form.h"

#include "compose/base_picture.h"
#include "compose/frame_format.h"
#include "widgets/control_sizer.h"
#include "imageio/pictor_io.h"

#include <QDir>
#include "imageio/picture_file.h"
#include "editor/edit_canvas.h"
#include "editor/window_control_form.h"
#include "platform/application_title.h"
#include "platform/control_surface.h"
#include "platform/image.h"
#include "platform/paths.h"
#include "platform/picture_reader.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "render/vi_arrow.h"
#include "widgets/dialog_runner.h"
#include "widgets/graphic_host.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <optional>
#include <stdexcept>
#include <utility>

// A fresh context is built on every call, so each adder sees the current font families and the
// current global animation speed and replace mode. It is seeded from the base grid.
TObjectContext TForm1::ObjectContext() const
{
    TObjectContext context = ObjectContextFromBase(*FDesign->BaseGrid());
    context.FontNames = QFontDatabase::families();
    context.AnimationSpeed = G.AnimationSpeed;
    context.ReplaceMode = G.ReplaceMode;
    return context;
}

namespace {
// The free-function adders return null when the object's row names already exist in the design.
// Throwing here stops the caller before a control is created or the template flag is set.
void Added(TPropGridTextRow *category)
{
    if (!category)
        throw std::runtime_error("The object could not be added: its row names are taken in the design.");
}
} // namespace

// The free function fills in name. The button caption takes the text from the new "_Caption" row
// when that row is found, and falls back to captionText otherwise.
void TForm1::AddCaptionParametersToInspector(TPropGridModel &inspector, const QString &captionText,
                                             QString &name)
{
    Added(::AddCaptionParametersToInspector(inspector, ObjectContext(), captionText, name));
    const TPropGridTextRow *caption =
        inspector.RowByName(RowNameFromControlName(name) + QStringLiteral("_Caption"));
    CreateButtonCaption(inspector, name, caption ? caption->TextString() : captionText);
    FTemplateModified = true;
}

// The file is chosen in this order: the dialog, when auto-open is on; then default.bmp in the
// program folder, if it is a file; otherwise no file. For example, with auto-open off and
// default.bmp present, that bitmap is read. With no file at all, the image object is still added,
// but without a picture.
void TForm1::AddImageParametersToInspector(TPropGridModel &inspector, bool fromPreloaded, QString &name)
{
    // A picture from a file is read before the object is made: one that is refused adds nothing.
    TBitmap picture;
    if (!fromPreloaded) {
        QString file;
        if (G.AutoOpenFD)
            file = OpenPictorDialog1();
        if (file.isEmpty()) {
            const QString fallback = ProgramFolder() + QStringLiteral("default.bmp");
            if (QFileInfo(fallback).isFile())
                file = fallback;
        }
        if (!file.isEmpty() && !ReadPictureFromDrive(file, picture)) {
            // Clearing name tells InsertObject that nothing was added, so it skips the tree update
            // and selection.
            name.clear();
            return;
        }
    }
    Added(::AddImageParametersToInspector(inspector, ObjectContext(), name));
    TImage *image = CreateButtonImage(name);
    // Unlike the line and shape makers, CreateButtonImage does not make the new control the text
    // mover, so it is done here.
    FEditCanvas->SetTextMoverControl(image);
    if (fromPreloaded)
        LoadImageFromPreloadedImage(*image);
    else if (!picture.Empty())
        TakePicture(*image, picture);
    FTemplateModified = true;
}

void TForm1::AddLineParametersToInspector(TPropGridModel &inspector, QString &name)
{
    Added(::AddLineParametersToInspector(inspector, ObjectContext(), name));
    CreateButtonLine(inspector, name);
    FTemplateModified = true;
}

void TForm1::AddShapeParametersToInspector(TPropGridModel &inspector, QString &name)
{
    Added(::AddShapeParametersToInspector(inspector, ObjectContext(), name));
    CreateButtonShape(inspector, name);
    FTemplateModified = true;
}

void TForm1::AddAnimationParametersToInspector(TPropGridModel &inspector)
{
    Added(::AddAnimationParametersToInspector(inspector, ObjectContext()));
    FTemplateModified = true;
}

// The routines for a page run on its grid; they are for frame pages only.
void TForm1::AddImageToCurrentFrame(int page, bool fromPreloaded, QString &name)
{
    // Page 0 is not a frame page, and a page with no grid is skipped. In both cases name stays
    // empty.
    if (TPropGridModel *grid = page > 0 ? FDesign->Grid(page) : nullptr)
        AddImageParametersToInspector(*grid, fromPreloaded, name);
}

void TForm1::AddCaptionToCurrentFrame(int page, const QString &captionText, QString &name)
{
    if (TPropGridModel *grid = page > 0 ? FDesign->Grid(page) : nullptr)
        AddCaptionParametersToInspector(*grid, captionText, name);
}

void TForm1::AddLineToCurrentFrame(int page, QString &name)
{
    if (TPropGridModel *grid = page > 0 ? FDesign->Grid(page) : nullptr)
        AddLineParametersToInspector(*grid, name);
}

void TForm1::AddShapeToCurrentFrame(int page, QString &name)
{
    if (TPropGridModel *grid = page > 0 ? FDesign->Grid(page) : nullptr)
        AddShapeParametersToInspector(*grid, name);
}

void TForm1::AddAnimationOptionsToCurrentFrame(int page)
{
    if (TPropGridModel *grid = page > 0 ? FDesign->Grid(page) : nullptr)
        AddAnimationParametersToInspector(*grid);
}

// The image control gets no inspector link. Its picture row is filled later by
// CopyImageFromTImageToInspectorRow.
TImage *TForm1::CreateButtonImage(const QString &controlName)
{
    return ::CreateButtonImage(FBackgroundScrollBox->Surface(), controlName);
}

TviArrowEx *TForm1::CreateButtonLine(TPropGridModel &inspector, const QString &controlName)
{
    TviArrowEx *line = ::CreateButtonLine(FBackgroundScrollBox->Surface(), inspector, controlName);
    FEditCanvas->SetTextMoverControl(line);
    return line;
}

TManyShape *TForm1::CreateButtonShape(TPropGridModel &inspector, const QString &controlName)
{
    TManyShape *shape = ::CreateButtonShape(FBackgroundScrollBox->Surface(), inspector, controlName);
    FEditCanvas->SetTextMoverControl(shape);
    return shape;
}

TEZLabel *TForm1::CreateButtonCaption(TPropGridModel &inspector, const QString &controlName,
                                      const QString &captionText)
{
    return ::CreateButtonCaption(FBackgroundScrollBox->Surface(), inspector, controlName, captionText);
}

bool TForm1::LoadImageFromDrive(TGraphicControl &control, const QString &fileName)
{
    // Only image controls and the button base can take a picture. Anything else fails before any
    // file is read.
    if (!dynamic_cast<TImage *>(&control) && &control != FButtonBase)
        return false;
    TBitmap picture;
    // Nothing is taken from a file that did not read: no row, no flag, no shape change.
    if (!ReadPictureFromDrive(fileName, picture))
        return false;
    TakePicture(control, picture);
    return true;
}

bool TForm1::ReadPictureFromDrive(const QString &fileName, TBitmap &picture)
{
    // LoadPictureFile reports failure as a non-empty message. An empty one means the picture was
    // read into picture.
    if (const QString error = LoadPictureFile(*FPictorIOTemp, fileName, picture); !error.isEmpty()) {
        TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(), error, QMessageBox::Ok);
        return false;
    }
    return true;
}

// Any control that is not a TImage is treated as the button base. Callers check this before
// calling. An image is resized to the picture's width and height and shown.
void TForm1::TakePicture(TGraphicControl &control, const TBitmap &picture)
{
    auto *image = dynamic_cast<TImage *>(&control);
    FTemplateModified = true;
    if (image) {
        image->SetPicture(&picture);
        image->SetBounds(image->Left(), image->Top(), picture.Width(), picture.Height());
        image->SetVisible(true);
    } else {
        FButtonBase->SetImage(&picture);
    }
    if (TControlSizer *sizer = TextSizer())
        sizer->RepositionHandles();
    CopyImageFromTImageToInspectorRow(control);
    // Base-picture handling runs only for the button base, and not while a plasma fill is being
    // loaded.
    if (!image && !FLoadingPlasmaFill)
        BasePictureLoaded(*FDesign->BaseGrid());
    ReloadReadouts();
}

void TForm1::LoadImageFromPreloadedImage(TGraphicControl &control)
{
    // A copy is worked on, so FPreloadedImage keeps its own pixel format. The copy is forced to
    // 24-bit.
    TBitmap picture = FPreloadedImage;
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    if (auto *image = dynamic_cast<TImage *>(&control)) {
        image->SetPicture(&picture);
        image->SetBounds(image->Left(), image->Top(), picture.Width(), picture.Height());
        image->SetVisible(true);
        CopyImageFromTImageToInspectorRow(*image);
        FTemplateModified = true;
        if (TControlSizer *sizer = TextSizer())
            sizer->RepositionHandles();
        ReloadReadouts();
        return;
    }
    // Controls other than an image or the button base are left untouched, with no flag set.
    if (&control != FButtonBase)
        return;
    FButtonBase->SetImage(&picture);
    CopyImageFromTImageToInspectorRow(*FButtonBase);
    FTemplateModified = true;
    TPropGridModel &base = *FDesign->BaseGrid();
    // The question is asked only when the base fill is not already graphic. On Yes, the base is
    // resized to the picture, for example 120 by 40, and flattened to that size.
    if (!BaseFillIsGraphic(base) &&
        TDialogRunner::Message(this, QMessageBox::Question, ApplicationTitle(),
                               QStringLiteral("Flatten button features so that image is now the button?"),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        FButtonBase->SetBounds(FButtonBase->Left(), FButtonBase->Top(), picture.Width(), picture.Height());
        FlattenBaseToPicture(base, picture.Width(), picture.Height());
        if (TControlSizer *sizer = TextSizer())
            sizer->RepositionHandles();
    }
    // Whatever was answered, the base's picture is new.
    ReloadReadouts();
}

// An image's row is found across the whole design under its row name plus "_Image". The base uses
// "Btn_Fill_Image" in the base grid. For any other control the row stays null and the function
// returns, so picture is never read.
void TForm1::CopyImageFromTImageToInspectorRow(TGraphicControl &control)
{
    const TBitmap *picture = nullptr;
    TPropGridTextRow *row = nullptr;
    if (auto *image = dynamic_cast<TImage *>(&control)) {
        picture = &image->Picture();
        row = FDesign->FindRow(RowNameFromControlName(image->Name()) + QStringLiteral("_Image"));
    } else if (&control == FButtonBase) {
        picture = &std::as_const(*FButtonBase).Image();
        row = FDesign->BaseGrid()->RowByName(QStringLiteral("Btn_Fill_Image"));
    }
    if (!row)
        return;
    // An empty picture clears the row instead of writing picture bytes.
    row->SetText(picture->Empty() ? QByteArray() : PictureRowBytes(*picture));
}

void TForm1::LoadImagePopClick()
{
    // The focused row's parent row names the image control. A top-level or missing row does
    // nothing.
    TPropGridTextRow *row = FocusedRow();
    TPropGridTextRow *parent = row ? row->Parent() : nullptr;
    if (!parent)
        return;
    auto *image = FBackgroundScrollBox->Surface().FindComponentAs<TImage>(ControlNameFromRowName(parent->Name()));
    if (!image)
        return;
    const QString file = OpenPictorDialog1();
    if (file.isEmpty() || !LoadImageFromDrive(*image, file))
        return;
    // The frame refresh runs only after a picture was actually loaded. A cancelled dialog or a
    // failed read skips it.
    RefreshFrameMenuClick();
}

void TForm1::LoadPicturePopClick()
{
    // The text-mover control may be an image or the button base. LoadImageFromDrive refuses any
    // other kind.
    TGraphicControl *control = TextMoverControl();
    if (!control)
        return;
    const QString file = OpenPictorDialog1();
    if (file.isEmpty() || !LoadImageFromDrive(*control, file))
        return;
    RefreshFrameMenuClick();
}

// --- Commands ---

void TForm1::InsertObject(TFrameObjectKind kind)
{
    const int page = ActivePageIndex();
    // Objects can only go on frame pages, which start at index 1.
    if (page < 1)
        return;
    QString name;
    switch (kind) {
    case TFrameObjectKind::okText:
        AddCaptionToCurrentFrame(page, QStringLiteral("Banner Text"), name);
        break;
    case TFrameObjectKind::okImage:
        AddImageToCurrentFrame(page, false, name);
        break;
    case TFrameObjectKind::okLine:
        AddLineToCurrentFrame(page, name);
        break;
    case TFrameObjectKind::okShape:
        AddShapeToCurrentFrame(page, name);
        break;
    // Animation options are added through AddAnimationPropertiesMenuClick, not here.
    case TFrameObjectKind::okAnimation:
        return;
    }
    if (name.isEmpty())
        return; // refused: nothing was added
    // The tree is brought up to date before the selection looks for the object's node in it.
    UpdateFrameTreeNode(ActiveGrid(), page);
    SelectObject(FBackgroundScrollBox->Surface().FindComponent(name));
}

void TForm1::InsertCaptionPopClick()
{
    InsertObject(TFrameObjectKind::okText);
}

void TForm1::InsertImagePopClick()
{
    InsertObject(TFrameObjectKind::okImage);
}

void TForm1::InsertLineBtnClick()
{
    InsertObject(TFrameObjectKind::okLine);
}

void TForm1::InsertShapeBtnClick()
{
    InsertObject(TFrameObjectKind::okShape);
}

void TForm1::InsertControlBtnClick()
{
    // At most one window-control form is kept. A visible one is raised and focused instead of a
    // second one being made.
    if (FWindowControlForm && FWindowControlForm->isVisible()) {
        FWindowControlForm->raise();
        FWindowControlForm->activateWindow();
        return;
    }
    // This drops a form that exists but is hidden before a new one is made and centred over the
    // main form.
    CloseWindowControlForm();
    auto *form = new TWindowControlForm(*this, this);
    // The form's close handler clears the pointer, so a closed form is not raised later.
    form->OnClose = [this] { CloseWindowControlForm(); };
    QRect place = form->frameGeometry();
    place.moveCenter(frameGeometry().center());
    form->move(place.topLeft());
    FWindowControlForm = form;
    form->show();
}

TWindowControlForm *TForm1::WindowControlForm() const
{
    return FWindowControlForm;
}

void TForm1::CloseWindowControlForm()
{
    // deleteLater defers deletion to the event loop, so a call from the form's own OnClose does
    // not destroy the form while its handler is still running.
    if (FWindowControlForm)
        FWindowControlForm->deleteLater();
    FWindowControlForm = nullptr;
}

void TForm1::AddAnimationPropertiesMenuClick()
{
    const int page = ActivePageIndex();
    QString existing;
    // A frame holds one set of animation properties. If one exists, nothing is added.
    if (page < 1 || HasAnimationProperites(ActiveGrid(), existing))
        return;
    AddAnimationOptionsToCurrentFrame(page);
    SetEnabledStatus();
}

void TForm1::ShowFormatError(const std::exception &error)
{
    const QString message = QString::fromUtf8(error.what());
    // A message is skipped when it matches the last one told and either has no file or names the
    // file already told. For example, "bad header" for a.bmp is shown once. The same text for
    // b.bmp is shown again. The same text with no file is not shown again.
    if (message == FToldFormatError && (FFormatErrorFile.isEmpty() || FFormatErrorFile == FToldFormatFile))
        return;
    FToldFormatError = message;
    // With no file, the last file told is kept, so a later repeat for that file is still
    // suppressed.
    if (!FFormatErrorFile.isEmpty())
        FToldFormatFile = FFormatErrorFile;
    const QString shown =
        FFormatErrorFile.isEmpty() ? message : QDir::toNativeSeparators(FFormatErrorFile) + QStringLiteral(": ") + message;
    TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(), shown, QMessageBox::Ok);
}
