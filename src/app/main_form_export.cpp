/*
 * Composes the design into the final picture and sends it out: to an image file, with an optional
 * image-map page beside it, to the clipboard, or through the format's settings and preview
 * dialogs. Each path first gets the base and frame objects formatted and calls DrawfinalImage. It
 * then attaches FinalPicture to PictorIO1 before saving or previewing, so the codec works on the
 * picture just composed. ExportAsMenuClick composes twice: once so the save dialog can preview the
 * picture, and again once a file has been chosen. Failures are reported in a warning box titled
 * with the application title.
 */
#include "app/main_form.h"

#include "compose/final_image.h"
#include "imageio/pictor_io.h"
#include "model/prop_grid_model.h"
#include "platform/application_title.h"
#include "platform/control_surface.h"
#include "render/many_shape.h"
#include "web/image_export.h"
#include "web/standardize_filename.h"
#include "widgets/dialog_runner.h"
#include "widgets/graphic_host.h"
#include "widgets/io_previews_dialog.h"
#include "widgets/save_pictor_dialog.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

void TForm1::BuildExportCommands()
{
    // The shapes the composition paints the base's outline, shadow and background with. The commands
    // themselves are in the command table.
    FManyShape2 = std::make_unique<TManyShape>();
    FTiledBackgroundShape = std::make_unique<TManyShape>();
    SetUpCompositionShapes(*FManyShape2, *FTiledBackgroundShape);
    InstallIOPreviewsDialog(this);
}

TControlSurface &TForm1::CanvasSurface()
{
    return FBackgroundScrollBox->Surface();
}

bool TForm1::SaveFinalImage(const QString &fileName)
{
    // The picture is attached before each save, because other commands attach it too.
    PictorIO1().SetAttachedBitmap(&FinalPicture());
    PictorIO1().SaveToFile(fileName);
    // Success is judged only by PictorIO1 not having aborted during the save.
    return !PictorIO1().Aborting();
}

void TForm1::ShowExportError(const QString &text)
{
    TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::Ok);
}

void TForm1::ExportAsMenuClick(int tag)
{
    // Posts any edit still open in the active inspector, so the composition sees it.
    if (TPropGrid *grid = GetActiveObjectInspector())
        grid->PostEditor();

    // The project's own default name is not touched here: it is the project's, and a name given to
    // it by an export would be taken for a saved project at the next start.
    const QStringList filters = ImageExportFilters();
    // The dialog previews the picture as this export composes it below, and its parameters dialog
    // works on it.
    QImage picture;
    try {
        // tag 1 passes true to FormatButtonBase and any other tag passes false. The same choice is
        // made again before saving.
        FormatButtonBase(tag == 1);
        FormatFrameObjects(false);
        if (DrawfinalImage(cmNormal))
            picture = FinalPicture().ToImage();
    } catch (const std::exception &) {
        // Composed again after the dialog, which says what went wrong.
    }
    // When the first composition failed, picture is still a null QImage and the dialog gets it as
    // is.
    TSavePictorDialog dialog(this, QStringLiteral("Export Image as"), picture);
    dialog.OnAdvanced = [this](TSavePictorDialog &d) {
        // A page value of 0 means the chosen file and filter have no parameters page, so nothing
        // is shown.
        if (const uint16_t page = ExportParamsPage(d.CurrentFileName(), d.FilterIndex())) {
            PictorIO1().SetAttachedBitmap(&FinalPicture());
            PictorIO1().DoPreviews(page);
        }
    };
    // The command asks itself, after the dialog has closed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    // The stored filter is 1-based: a value of 2 selects filters[1]. A value outside 1 to the
    // number of filters leaves the dialog's default.
    const int filter = G.ImageExportFilter;
    if (filter >= 1 && filter <= filters.size())
        dialog.selectNameFilter(filters[filter - 1]);
    const QString offered = ExportFileNameForFilter(FExportFileName, filter);
    const QFileInfo offeredInfo(offered);
    // A remembered name with a folder in it opens that folder; a bare name opens the home
    // directory.
    dialog.setDirectory(offered.contains(QLatin1Char('/')) ? offeredInfo.absolutePath() : QDir::homePath());
    dialog.selectFile(offeredInfo.fileName());
    if (TDialogRunner::Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    // The chosen name is remembered even if the overwrite question below is declined.
    FExportFileName = chosen;
    // Stored back 1-based, the inverse of the lookup above. A filter text not in the list leaves
    // the setting unchanged.
    if (const qsizetype index = filters.indexOf(dialog.selectedNameFilter()); index >= 0)
        G.ImageExportFilter = int(index) + 1;
    if (QFileInfo::exists(chosen) &&
        TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(),
                               QStringLiteral("File exists, overwrite?"),
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;

    // The image is written under the lower-cased name, while the map page's name is derived from
    // the name as chosen.
    const QString imageFile = LowerCaseFileName(chosen);
    try {
        FormatButtonBase(tag == 1);
        FormatFrameObjects(false);
        if (!DrawfinalImage(cmNormal)) {
            ShowExportError(QStringLiteral("Invalid Base Size..."));
            return;
        }
        // Attached before ApplyGifTransparency, which works on the same picture and on PictorIO1's
        // parameters.
        PictorIO1().SetAttachedBitmap(&FinalPicture());
        ApplyGifTransparency(*FDesign->BaseGrid(), FinalPicture(), FPictor1Background, PictorIO1().Params());
    } catch (const std::exception &e) {
        ShowExportError(QString::fromUtf8(e.what()));
        return;
    }
    // A failed save leaves any earlier file whole; its map page would name a picture not written.
    if (!SaveFinalImage(imageFile)) {
        ShowExportError(QStringLiteral("The image could not be saved to %1").arg(imageFile));
        return;
    }
    // An image-map page is written only when the base grid has a non-empty map name row.
    const TPropGridTextRow *mapName = FDesign->BaseGrid()->RowByName(QStringLiteral("Btn_Image_Map_Name"));
    if (!mapName || mapName->TextString().isEmpty())
        return;
    // The border row is optional; without it the page gets an empty border text.
    const TPropGridTextRow *border = FDesign->BaseGrid()->RowByName(QStringLiteral("Btn_Image_Map_Border"));
    const QString pageFile = ImageMapPageFileName(chosen);
    QString error;
    if (!SaveTextLines(
            pageFile,
            CompleteImageMapPage(*FImageMapLines, imageFile, border ? border->TextString() : QString()),
            &error))
        ShowExportError(QStringLiteral("The image map could not be saved to %1: %2").arg(pageFile, error));
}

void TForm1::ModifyImgPropClick(int tag)
{
    // A value of 0 means the tag has no property pages, and nothing is composed.
    if (const uint16_t pages = ImagePropertiesPages(tag))
        ModifyImageSettings(pages);
}

void TForm1::ModifyImageSettings(uint16_t pages)
{
    try {
        if (!DrawfinalImage(cmNormal)) {
            ShowExportError(QStringLiteral("Invalid Base Size..."));
            return;
        }
    } catch (const std::exception &e) {
        ShowExportError(QString::fromUtf8(e.what()));
        return;
    }
    PictorIO1().SetAttachedBitmap(&FinalPicture());
    // The settings are shown only when DoPreviews returns true.
    if (PictorIO1().DoPreviews(pages))
        ShowImageSettings(pages);
}

void TForm1::ShowImageSettings(uint16_t pages)
{
    PictorIO1().SetAttachedBitmap(&FinalPicture());
    // The picture is attached again here, since this is also reachable without going through
    // ModifyImageSettings.
    if (!ShowImageSettingsRoundTrip(PictorIO1(), pages))
        ShowExportError(QStringLiteral("The picture could not be shown in that format."));
    // The codec's background is set back to the design's background colour whether or not the
    // round trip worked.
    FPictor1Background = FBackgroundColor;
}

void TForm1::Copytoclipboard1Click()
{
    // Refreshes the frame before composing. A failed composition returns silently here, unlike the
    // export.
    RefreshFrameMenuClick();
    try {
        if (!DrawfinalImage(cmNormal))
            return;
    } catch (const std::exception &e) {
        ShowExportError(QString::fromUtf8(e.what()));
        return;
    }
    QGuiApplication::clipboard()->setImage(FinalPicture().ToImage());
}

void TForm1::GenerateButtonGroupMenuClick()
{
    // Does nothing when the template form does not exist.
    if (Forms.TemplateForm)
        TDialogRunner::Run(*Forms.TemplateForm);
}

QString TForm1::StandardizeFilename(const QString &s)
{
    // The leading :: calls the free function; without it the call would resolve to this member and
    // recurse.
    return ::StandardizeFilename(s);
}
