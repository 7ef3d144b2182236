#pragma once

#include "platform/bitmap.h"
#include "platform/color.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TIOParamsVals;
class TPictorIO;
class TPropGridModel;

// The steps of "Export Image as..." and "Image Properties" that need no window.

// The export dialog's six filters, in the order of their indices 1 to 6, as a file dialog takes them.
QStringList ImageExportFilters();
// The name the dialog offers for a filter index: for 1 to 5 the extension (after the last "." of the
// file name, or none) becomes that filter's; 6 ("OS/2 Bitmap (BMP)") and anything else keep it.
QString ExportFileNameForFilter(const QString &fileName, int filterIndex);

// The parameters page the export dialog's "Advanced..." button opens: that of the format the file
// name's extension writes, or, for a name whose extension has no page the dialog shows, that of the
// filter (1 to 6); 0 when neither has one.
uint16_t ExportParamsPage(const QString &fileName, int filterIndex);

// The file name part lower-cased; the folder stays as typed, since it may exist only in its own case.
QString LowerCaseFileName(const QString &path);
// Where the map page of an image goes: the image's path with the extension of its file name replaced
// by "_map.htm", the file name lower-cased.
QString ImageMapPageFileName(const QString &imagePath);

// The map page: the composition's map lines with its image tag (the last line) given the image's
// file name as SRC and the border as BORDER. The name is escaped for the attribute; the border is
// the row's whole number (0 when it holds none). The links of the areas stay as the user typed
// them: a link may carry further attributes on purpose.
QStringList CompleteImageMapPage(const QStringList &mapLines, const QString &imageFileName,
                                 const QString &borderText);

// Lines written each followed by CR LF, as UTF-8, through a temporary file that replaces the old one
// only when whole. False with the reason in error when the file could not be written.
bool SaveTextLines(const QString &fileName, const QStringList &lines, QString *error = nullptr);

// The GIF transparency the export takes from the base rows: on exactly when "Btn_GIF_Transparent" is
// "True"; the colour then from "Btn_GIF_ColorOption": the lower-left pixel of the picture, the
// colour of "Btn_GIF_TransparencyColor" (EConvertError when it names none), or the view's
// background.
void ApplyGifTransparency(const TPropGridModel &baseRows, const TBitmap &picture, TColor viewBackground,
                          TIOParamsVals &params);

// The pages of the parameters dialog for an "Image Properties" command's tag: 1 GIF, 2 PNG, 3 BMP,
// 4 JPEG; 0 for any other tag.
uint16_t ImagePropertiesPages(int tag);
// The format that shows how pages would store the picture: the first of GIF, JPEG, BMP, TIFF, PCX,
// PNG among them; 0 for none.
int ImageSettingsFileType(uint16_t pages);
// Writes io's picture to a memory stream in that format and reads it back in its place, so that it
// shows what the format keeps (for instance a GIF's colours). io's parameters then hold what the
// reading found. Stream headers are switched on for good. False when writing or reading failed;
// the picture is then left as it was.
bool ShowImageSettingsRoundTrip(TPictorIO &io, uint16_t pages);
