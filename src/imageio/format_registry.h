#pragma once

#include "imageio/io_progress.h"

#include <QString>

#include <cstdint>

class QIODevice;
class TIOParamsVals;
class TPxBitmap;

// Format numbers, as FileType holds them.
namespace TIOFileType {
constexpr int Unknown = 0;
constexpr int TIFF = 1;
constexpr int GIF = 2;
constexpr int JPEG = 3;
constexpr int PCX = 4;
constexpr int BMP = 5;
constexpr int ICO = 6;
constexpr int CUR = 7;
constexpr int PNG = 8;
constexpr int WMF = 9;
constexpr int EMF = 10;
constexpr int TGA = 11;
constexpr int PXM = 12;
constexpr int J2K = 13;   // JPEG 2000 file
constexpr int J2KCS = 14; // JPEG 2000 code stream
constexpr int AVI = 15;
constexpr int WBMP = 16;
constexpr int PS = 17;
constexpr int PDF = 18;
} // namespace TIOFileType

// Pages of the parameters dialog; a format record names its own.
namespace TIOPreviewsPage {
constexpr uint16_t All = 1;
constexpr uint16_t FileType = 2;
constexpr uint16_t JPEG = 4;
constexpr uint16_t TIFF = 8;
constexpr uint16_t GIF = 16;
constexpr uint16_t BMP = 32;
constexpr uint16_t PCX = 64;
constexpr uint16_t PNG = 128;
constexpr uint16_t TGA = 256;
constexpr uint16_t J2K = 512;
} // namespace TIOPreviewsPage

using TIORegistryReadFunction = void (*)(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params,
                                         TIOProgressRecord &Progress, bool ParamsOnly);
using TIORegistryWriteFunction = void (*)(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params,
                                          TIOProgressRecord &Progress);
using TIORegistryTestFunction = bool (*)(QIODevice &Stream);

// One registered format: its number, the name shown, its extensions (upper case, no dot, ";"
// between them) and whether, and by what, it can be read, written and recognised.
struct TIOFileFormatInfo
{
    int32_t FileType = 0;
    QString Description; // at most 80 characters
    QString Extensions;  // at most 80 characters
    uint16_t DialogPage = 0;
    TIORegistryReadFunction ReadFunction = nullptr;
    TIORegistryWriteFunction WriteFunction = nullptr;
    TIORegistryTestFunction TestFunction = nullptr;
};

// Appends a copy of the record (no check for duplicates).
void RegisterFileFormat(const TIOFileFormatInfo &info);
// The records of the formats built in; their routines are placeholders that read and write nothing.
bool IsBuiltInRecord(const TIOFileFormatInfo &info);
// Drops every record added after the built-in ones (for tests).
void ResetFileFormats();
const TIOFileFormatInfo *FindFormatByType(int fileType);
// The extension without its dot, compared ignoring case.
const TIOFileFormatInfo *FindFormatByExtension(const QString &extension);
int ExtensionCount(int fileType);
QString ExtensionOf(int fileType, int index);
// The format of the bytes at the stream's position (0 when not recognised); the position is kept.
int DetectStreamFormat(QIODevice &stream);
// Detects a file's format; with verifyExtension the extension's record must agree (icons and cursors
// count as each other). 0 also when the file cannot be read.
int FindFileFormat(const QString &fileName, bool verifyExtension);
// The GIF record reads and writes only while the LZW procedures are installed.
void RefreshGIFFormat();
