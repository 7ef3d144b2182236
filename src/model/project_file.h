#pragma once

#include "model/design.h"
#include "platform/component_stream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

// Project files (".ban"): every page's rows, base page first, each row a component stream.
//
//   int32 PageCount
//   per page:  int32 RowCount
//              per row, in pre-order:  int32 Level   component stream
//
// Little-endian, no header. A row of level L > 0 hangs under the nearest preceding row of a lower
// level; a row of level 0 (or one with no such row) goes at the end of the top level.

// A file that cannot be read as a project, or cannot be written; what() is the message for the user.
class EProjectError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One row as a component: the properties that differ from a new row of its class (always the check
// values and the spin limits), in a fixed order, with the properties this program does not know put
// back where they were read.
TStreamComponent RowToComponent(const TPropGridTextRow &row);
// A new row from a component; throws EProjectError for an unknown class or a known property of the
// wrong type. Properties we do not use are kept in ExtraProperties.
std::unique_ptr<TPropGridTextRow> RowFromComponent(const TStreamComponent &component);

// Writes one grid: its row count and its rows in pre-order with their levels.
void InspectorSaveToStream(const TPropGridModel &grid, QByteArray &out);
// The whole project file of design.
QByteArray SaveDesignToBytes(const TDesign &design);

// What the reader puts into rows that depend on the machine.
struct TProjectLoadOptions
{
    QStringList ScreenFonts; // items of every font-name pick row; empty leaves the stored items
};

// Reads a whole project into a new design, checking everything before anything is returned, and
// applies the fix-ups that bring files of older versions up to date. Throws EProjectError for a
// damaged file: counts that are negative or larger than the bytes left, streams cut short or with
// bytes after the last page, unknown row classes, duplicate names, a file without a frame.
std::unique_ptr<TDesign> LoadDesignFromBytes(const QByteArray &bytes,
                                             const TProjectLoadOptions &options = {});

// The largest project file that is read at all; see the reasoning where it is defined.
extern const qint64 MaxProjectFileSize;

// Reads the project file fileName into a new design: the file is read into memory once, and only
// when it is a regular file of at most MaxProjectFileSize bytes. Throws EProjectError naming the
// file for anything else, as for a damaged file.
std::unique_ptr<TDesign> LoadDesignFromFile(const QString &fileName, const TProjectLoadOptions &options = {});

// The rows that frame objects of older files lack (the image-map link of every object, the
// translucency of image objects), added to the top-level rows of grid.
void AddRowsForNewVersions(TPropGridModel &grid, const TDesign &design);

// The fix-ups of the base page read from a file: its caption and grid name, its handlers, the
// 17 gradient directions and the rows older files lack.
void FixUpBasePage(TDesignPage &page);

// Writes the project file and its preview bitmap (fileName + ".bmp") through temporary files: when
// anything fails both old files stay as they were and EProjectError says why.
void SaveProjectFiles(const QString &fileName, const QByteArray &project, const QByteArray &previewBmp);

// "Tessarine: " and the file name without its folder.
QString ProjectCaption(const QString &fileName);
// The project a chosen file stands for: a preview bitmap (a name ending in ".bmp", any case) stands
// for the project it was saved beside.
QString ProjectNameFromOpenedFile(const QString &fileName);
// The name Save As writes to: the chosen name with its extension replaced by ".ban" (added when it
// has none).
QString ProjectNameForSave(const QString &fileName);
