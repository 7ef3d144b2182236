/*
 * Works out export file names, the parameters page, and the image map page; saves text pages; and
 * sets up GIF transparency and the format round trip for the image properties command. The path
 * helpers treat only "/" as a separator and look for the extension dot in the file-name part
 * alone. The file-name, page and map functions are built on them.
 */
#include "web/image_export.h"

#include "compose/row_values.h"
#include "image/px_bitmap.h"
#include "image/rgb_record.h"
#include "imageio/format_registry.h"
#include "imageio/io_params.h"
#include "imageio/io_previews.h"
#include "imageio/pictor_io.h"
#include "model/prop_grid_model.h"
#include "platform/html_text.h"

#include <QBuffer>
#include <QSaveFile>

#include <algorithm>

namespace {

const char *const FilterTexts[] = {"JPEG Bitmap (JPG) (*.jpg)",    "CompuServe Bitmap (GIF) (*.gif)",
                                   "PaintBrush (PCX) (*.pcx)",     "Portable Network Graphics (PNG) (*.png)",
                                   "Windows Bitmap (BMP) (*.bmp)", "OS/2 Bitmap (BMP) (*.bmp)"};
// There are five extensions for six filters: filter 6 shares ".bmp" with filter 5, so
// ExportParamsPage reads this table through std::min(filterIndex, 5).
const char *const FilterExtensions[] = {".jpg", ".gif", ".pcx", ".png", ".bmp"};

// Where the file name starts (after the last "/").
qsizetype NameStart(const QString &path)
{
    // With no "/" in the path, lastIndexOf gives -1, so the name starts at 0.
    return path.lastIndexOf(QLatin1Char('/')) + 1;
}

// The "." that starts the file name's extension, or -1.
qsizetype ExtensionDot(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name is not an extension dot: "a.b/c" gives -1, while "a/.x" counts its
    // leading dot.
    return dot >= NameStart(path) ? dot : -1;
}

QString ChangeFileExt(const QString &path, const QString &extension)
{
    const qsizetype dot = ExtensionDot(path);
    // The new extension brings its own dot. "pics/logo.old.png" with ".gif" gives
    // "pics/logo.old.gif", and "pics/logo" gives "pics/logo.gif".
    return (dot < 0 ? path : path.left(dot)) + extension;
}

QString RowText(const TPropGridModel &rows, const char *name)
{
    const TPropGridTextRow *row = rows.RowByName(QString::fromLatin1(name));
    return row ? row->TextString() : QString();
}

} // namespace

QStringList ImageExportFilters()
{
    QStringList filters;
    for (const char *f : FilterTexts)
        filters << QString::fromLatin1(f);
    return filters;
}

QString ExportFileNameForFilter(const QString &fileName, int filterIndex)
{
    if (filterIndex < 1 || filterIndex > 5)
        return fileName;
    return ChangeFileExt(fileName, QString::fromLatin1(FilterExtensions[filterIndex - 1]));
}

uint16_t ExportParamsPage(const QString &fileName, int filterIndex)
{
    const auto pageOf = [](const QString &extension) -> uint16_t {
        const TIOFileFormatInfo *format = FindFormatByExtension(extension);
        // The page is masked with IOPreviewsPagesBuilt(), so a format whose page is not built
        // counts as having none.
        return format ? format->DialogPage & IOPreviewsPagesBuilt() : 0;
    };
    const qsizetype dot = ExtensionDot(fileName);
    uint16_t page = dot < 0 ? 0 : pageOf(fileName.mid(dot + 1));
    // For "logo.xyz" with filter 4, the extension finds no format, so the page of "png" is used.
    // The "+ 1" below skips the dot of the table entry.
    if (!page && filterIndex >= 1 && filterIndex <= 6) {
        // The OS/2 bitmap filter writes what the Windows one does: a ".bmp".
        page = pageOf(QString::fromLatin1(FilterExtensions[std::min(filterIndex, 5) - 1] + 1));
    }
    return page;
}

QString LowerCaseFileName(const QString &path)
{
    const qsizetype start = NameStart(path);
    return path.left(start) + path.mid(start).toLower();
}

QString ImageMapPageFileName(const QString &imagePath)
{
    // The extension is changed before the case: "Web/Logo.GIF" becomes "Web/Logo_map.htm" and then
    // "Web/logo_map.htm".
    return LowerCaseFileName(ChangeFileExt(imagePath, QStringLiteral("_map.htm")));
}

QStringList CompleteImageMapPage(const QStringList &mapLines, const QString &imageFileName,
                                 const QString &borderText)
{
    QStringList page = mapLines;
    if (page.isEmpty())
        return page;
    // Only the image tag itself is completed: an area's link, kept raw, may hold the same text.
    QString &tag = page.last();
    const QString src = QStringLiteral("IMG SRC=\"\"");
    const QString border = QStringLiteral("BORDER=\"\"");
    // Only the first "IMG SRC=""" in the tag is filled, and only with the file name, not its
    // folder.
    if (const qsizetype at = tag.indexOf(src); at >= 0)
        tag.replace(at, src.size(),
                    QStringLiteral("IMG SRC=\"%1\"")
                        .arg(HtmlAttributeText(imageFileName.mid(NameStart(imageFileName)))));
    bool ok = false;
    // Only a whole number after trimming counts: " 3 " gives 3, while "3px" or "" give 0.
    const int borderValue = borderText.trimmed().toInt(&ok);
    if (const qsizetype at = tag.indexOf(border); at >= 0)
        tag.replace(at, border.size(), QStringLiteral("BORDER=\"%1\"").arg(ok ? borderValue : 0));
    return page;
}

bool SaveTextLines(const QString &fileName, const QStringList &lines, QString *error)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += (line + QStringLiteral("\r\n")).toUtf8();
    QSaveFile file(fileName);
    // A QSaveFile that is never committed drops its temporary file when destroyed, so a failed
    // write leaves any old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void ApplyGifTransparency(const TPropGridModel &baseRows, const TBitmap &picture, TColor viewBackground,
                          TIOParamsVals &params)
{
    params.GIFTransparent = RowText(baseRows, "Btn_GIF_Transparent") == QLatin1String("True");
    if (!params.GIFTransparent)
        return;
    const TPropGridTextRow *option = baseRows.RowByName(QStringLiteral("Btn_GIF_ColorOption"));
    const auto *pick = dynamic_cast<const TPropGridTextPickRow *>(option);
    // A row that is missing, or is not a pick row, gives -1, which leaves GIFTranspColor as it
    // was.
    const int position = pick ? PickPosition(pick->Items(), pick->TextString()) : -1;
    switch (position) {
    case 0:
        // Pixel (0, Height - 1) is the left end of the bottom row. An empty picture leaves the
        // colour unchanged.
        if (!picture.Empty())
            params.GIFTranspColor = ColorToRgbRecord(picture.GetPixel(0, picture.Height() - 1));
        break;
    case 1:
        params.GIFTranspColor =
            ColorToRgbRecord(StringToColor(RowText(baseRows, "Btn_GIF_TransparencyColor")));
        break;
    case 2:
        params.GIFTranspColor = ColorToRgbRecord(viewBackground);
        break;
    default:
        break;
    }
}

uint16_t ImagePropertiesPages(int tag)
{
    switch (tag) {
    case 1:
        return TIOPreviewsPage::GIF;
    case 2:
        return TIOPreviewsPage::PNG;
    case 3:
        return TIOPreviewsPage::BMP;
    case 4:
        return TIOPreviewsPage::JPEG;
    default:
        return 0;
    }
}

int ImageSettingsFileType(uint16_t pages)
{
    namespace pg = TIOPreviewsPage;
    namespace ft = TIOFileType;
    const std::pair<uint16_t, int> order[] = {{pg::GIF, ft::GIF},   {pg::JPEG, ft::JPEG}, {pg::BMP, ft::BMP},
                                              {pg::TIFF, ft::TIFF}, {pg::PCX, ft::PCX},   {pg::PNG, ft::PNG}};
    // The first listed page that is present wins, so GIF and PNG together give the GIF type.
    for (const auto &[page, type] : order)
        if (pages & page)
            return type;
    return ft::Unknown;
}

bool ShowImageSettingsRoundTrip(TPictorIO &io, uint16_t pages)
{
    const int type = ImageSettingsFileType(pages);
    if (type == TIOFileType::Unknown)
        return false;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    io.SetStreamHeaders(true);
    io.SaveToStream(stream, type);
    if (io.Aborting())
        return false;
    // The position goes back to the start, since the write left it at the end of the data.
    stream.seek(0);
    io.LoadFromStreamFormat(stream, type);
    return !io.Aborting();
}
