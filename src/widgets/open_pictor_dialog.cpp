/*
 * Builds the picture open dialog. OpenPictorDialogFilter turns the packed list of kinds into Qt's
 * filter form. ExecuteOpenPictorDialog runs a non-native QFileDialog with a framed label added to
 * its grid, and each change of the current file loads that file through OpenPictorPreview into the
 * label. The chosen path is returned, or an empty string when the dialog is not accepted or
 * nothing is selected.
 */
#include "widgets/open_pictor_dialog.h"

#include "imageio/picture_file.h"
#include "platform/bitmap.h"
#include "widgets/dialog_runner.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

// The kinds the dialog offers, as "caption|patterns" pairs separated by "|".
constexpr const char *kFilter =
    "All graphics|*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.pcx;*.png;*.bmp;*.wmf;*.emf;*.ico;*.cur;*.avi|"
    "JPEG Bitmap (JPG;JPEG)|*.jpg;*.jpeg|CompuServe Bitmap (GIF)|*.gif|TIFF Bitmap (TIF;TIFF)|*.tif;*.tiff|"
    "PaintBrush (PCX)|*.pcx|Portable Network Graphics (PNG)|*.png|Windows Bitmap (BMP)|*.bmp|"
    "OS/2 Bitmap (BMP)|*.bmp|Enhanced Windows Metafile (EMF)|*.emf|Windows Metafile (WMF)|*.wmf|"
    "Icon resource (ICO)|*.ico|Cursor Resource (CUR)|*.cur|Video for Windows (AVI)|*.avi";

// The largest side of a preview in pixels; the label is kept 8 pixels larger each way.
constexpr int kPreviewEdge = 160;

} // namespace

QString OpenPictorDialogFilter()
{
    // Parts are taken in pairs, caption then patterns, and an odd last caption is dropped. For
    // example "JPEG Bitmap (JPG;JPEG)" and "*.jpg;*.jpeg" become "JPEG Bitmap (JPG;JPEG) (*.jpg
    // *.jpeg)", and the entries are joined with ";;".
    const QStringList parts = QString::fromLatin1(kFilter).split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        entries << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1].split(QLatin1Char(';')).join(' '));
    return entries.join(QStringLiteral(";;"));
}

QImage OpenPictorPreview(const QString &fileName, int edge)
{
    TBitmap picture;
    // Directories and missing paths give a null image without a read. A non-empty result from
    // LoadPictureFile counts as a failure.
    if (!QFileInfo(fileName).isFile() || !LoadPictureFile(fileName, picture).isEmpty())
        return {};
    const QImage image = picture.ToImage();
    // Pictures that already fit are returned unscaled and are never enlarged. Larger ones keep
    // their aspect, so 640 x 320 becomes 160 x 80.
    if (image.width() <= edge && image.height() <= edge)
        return image;
    return image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString ExecuteOpenPictorDialog(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Open"));
    dialog.setObjectName(QStringLiteral("OpenPictorDialog1"));
    // Our own dialog: the preview goes into its layout, and its name filters ignore case, so that
    // "PHOTO.JPG" is offered under *.jpg as it was on the file system the kinds were named for.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setNameFilter(OpenPictorDialogFilter());
    auto *preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("PreviewLabel"));
    preview->setFixedSize(kPreviewEdge + 8, kPreviewEdge + 8);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    // The label gets a new column in row 1 only when the dialog's layout is a grid. Otherwise it
    // stays a child of the dialog with no place in the layout.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(preview, 1, grid->columnCount(), 1, 1, Qt::AlignTop);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString &file) {
        const QImage image = OpenPictorPreview(file, kPreviewEdge);
        if (image.isNull())
            preview->clear();
        else
            preview->setPixmap(QPixmap::fromImage(image));
    });
    // A result other than Accepted, or an empty selection, gives an empty string.
    if (TDialogRunner::Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
