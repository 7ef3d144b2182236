/*
 * Keeps a process-wide list of format records and recognises formats from their first bytes. The
 * list starts with the built-in records, made once on first use, and grows through
 * RegisterFileFormat. Lookups return pointers into it, which stay valid as records are appended
 * because a deque does not move its elements on push_back. DetectStreamFormat first asks every
 * record's test routine, then falls back to fixed signature checks on the first 128 bytes, where
 * the first match wins. FindFileFormat opens a file, detects its format and can require the
 * extension to agree.
 */
#include "imageio/format_registry.h"

#include "imageio/io_codec.h"
#include "imageio/io_params.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cstring>
#include <deque>
#include <vector>

namespace {

// The built-in formats are read and written through TPictorIO's own tables; their records carry
// routines that do nothing, which say only that the format can be read or written at all.
void Placeholder(QIODevice &, TPxBitmap &, TIOParamsVals &, TIOProgressRecord &, bool) {}
void PlaceholderWrite(QIODevice &, TPxBitmap &, TIOParamsVals &, TIOProgressRecord &) {}
// Returns false, so built-in records never answer in the test loop of DetectStreamFormat; their
// formats are found by the fixed signature checks that follow it.
bool PlaceholderTest(QIODevice &)
{
    return false;
}

struct TRegistry
{
    // A deque keeps the records where they are as more are added, so found records stay valid.
    std::deque<TIOFileFormatInfo> Records;
    // How many leading records are built in; ResetFileFormats cuts back to this count and
    // IsBuiltInRecord checks addresses below it.
    size_t BuiltIn = 0;
};

// Every record gets the false-returning test; the read and write flags only choose between a
// placeholder routine and null.
TIOFileFormatInfo Record(int type, const char *description, const char *extensions, uint16_t page, bool reads,
                         bool writes)
{
    TIOFileFormatInfo r;
    r.FileType = type;
    r.Description = QString::fromLatin1(description);
    r.Extensions = QString::fromLatin1(extensions);
    r.DialogPage = page;
    r.ReadFunction = reads ? &Placeholder : nullptr;
    r.WriteFunction = writes ? &PlaceholderWrite : nullptr;
    r.TestFunction = &PlaceholderTest;
    return r;
}

TRegistry &Registry()
{
    // The lambda runs once, on the first call, so the built-in table is in place before any
    // registration appends behind it.
    static TRegistry registry = [] {
        TRegistry r;
        using namespace TIOFileType;
        namespace pg = TIOPreviewsPage;
        r.Records = {
            Record(TIFF, "TIFF Bitmap", "TIF;TIFF;FAX;G3N;G3F", pg::TIFF, true, true),
            Record(GIF, "CompuServe Bitmap", "GIF", pg::GIF, true, true),
            Record(JPEG, "JPEG Bitmap", "JPG;JPEG;JPE", pg::JPEG, true, true),
            Record(PCX, "PaintBrush", "PCX", pg::PCX, true, true),
            Record(BMP, "Windows Bitmap", "BMP;DIB;RLE", pg::BMP, true, true),
            Record(ICO, "Windows Icon", "ICO", 0, true, true),
            Record(CUR, "Windows Cursor", "CUR", 0, true, false),
            Record(PNG, "Portable Network Graphics", "PNG", pg::PNG, true, true),
            Record(WMF, "Windows Metafile", "WMF", 0, true, false),
            Record(EMF, "Enhanced Windows Metafile", "EMF", 0, true, false),
            Record(TGA, "Targa Bitmap", "TGA;TARGA;VDA;ICB;VST;PIX", pg::TGA, true, true),
            Record(PXM, "Portable Pixmap, GrayMap, BitMap", "PXM;PPM;PGM;PBM", 0, true, true),
            Record(WBMP, "Wireless Bitmap", "WBMP", 0, true, true),
            Record(J2K, "JPEG2000", "JP2", pg::J2K, true, true),
            Record(J2KCS, "JPEG2000 Code Stream", "J2K;JPC;J2C", pg::J2K, true, true),
            Record(PS, "PostScript Level 2", "PS;EPS", 0, false, true),
            Record(PDF, "Adobe PDF", "PDF", 0, false, true),
        };
        r.BuiltIn = r.Records.size();
        return r;
    }();
    return registry;
}

// Splits at each ';' and keeps empty pieces: "TIF;TIFF" gives TIF and TIFF, an empty string gives
// one empty entry, and a trailing ';' adds an empty last entry.
QStringList SplitExtensions(const QString &list)
{
    QStringList parts;
    QString rest = list;
    for (;;) {
        const qsizetype cut = rest.indexOf(u';');
        if (cut < 0) {
            parts << rest;
            return parts;
        }
        parts << rest.left(cut);
        rest = rest.mid(cut + 1);
    }
}

// The first bytes at the stream's position, the position kept.
QByteArray Peek(QIODevice &stream, qint64 count)
{
    const qint64 pos = stream.pos();
    QByteArray bytes = stream.read(count);
    stream.seek(pos);
    return bytes;
}

bool StartsWith(const QByteArray &bytes, const char *text, size_t length)
{
    return bytes.size() >= qsizetype(length) && std::memcmp(bytes.constData(), text, length) == 0;
}

// Past the end reads as 0, so the header checks below can index a short read without bounds checks
// of their own.
uint8_t At(const QByteArray &bytes, qsizetype i)
{
    return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0;
}

// Little-endian: the bytes 0x34, 0x12 give 0x1234.
uint16_t Le16(const QByteArray &bytes, qsizetype i)
{
    return static_cast<uint16_t>(At(bytes, i) | (At(bytes, i + 1) << 8));
}

// An icon (type 1) or cursor (type 2) directory: reserved word 0, the type, 1 to 255 entries, and a
// first entry whose reserved byte is 0 and whose data lie past the directory.
bool IsIconDirectory(const QByteArray &head, int type)
{
    // 22 bytes hold the 6-byte directory header and the first 16-byte entry.
    if (head.size() < 22 || Le16(head, 0) != 0 || Le16(head, 2) != type)
        return false;
    const int count = Le16(head, 4);
    // Byte 9 is the reserved byte of the first entry.
    if (count < 1 || count > 255 || At(head, 9) != 0)
        return false;
    // The first entry's data offset sits at bytes 18 to 21; with one entry it must be at least 6 +
    // 16 = 22.
    const uint32_t offset = uint32_t(Le16(head, 18)) | (uint32_t(Le16(head, 20)) << 16);
    return offset >= 6u + 16u * count;
}

// A Targa header: colour-map type 0 or 1, a known image type, a map entry size and pixel depth that
// the format has, and a size that is not empty.
bool IsTargaHeader(const QByteArray &head)
{
    if (head.size() < 18)
        return false;
    const uint8_t mapType = At(head, 1);
    const uint8_t imageType = At(head, 2);
    const uint8_t mapDepth = At(head, 7);
    const uint8_t depth = At(head, 16);
    const bool knownType = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                           imageType == 10 || imageType == 11;
    const bool mapped = imageType == 1 || imageType == 9;
    // The mapped types 1 and 9 must have a colour map, and the other types must not.
    if (mapType > 1 || !knownType || mapped != (mapType == 1))
        return false;
    if (mapType == 1 && mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32)
        return false;
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
        return false;
    // Width and height at bytes 12 and 14 must be non-zero, and the top two bits of the descriptor
    // byte must be clear.
    return Le16(head, 12) > 0 && Le16(head, 14) > 0 && (At(head, 17) & 0xC0) == 0;
}

bool IsPnmHeader(const QByteArray &head)
{
    // A 'P', a digit from 1 to 6, then whitespace or a comment start, as in "P6\n".
    if (head.size() < 3 || head[0] != 'P' || head[1] < '1' || head[1] > '6')
        return false;
    const char c = head[2];
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#';
}

} // namespace

void RegisterFileFormat(const TIOFileFormatInfo &info)
{
    // The record is copied in; a deque's push_back keeps references to earlier records valid.
    Registry().Records.push_back(info);
}

bool IsBuiltInRecord(const TIOFileFormatInfo &info)
{
    const TRegistry &r = Registry();
    // Compares addresses, so only a reference into the registry itself counts; an equal copy does
    // not.
    for (size_t i = 0; i < r.BuiltIn; ++i)
        if (&r.Records[i] == &info)
            return true;
    return false;
}

void ResetFileFormats()
{
    TRegistry &r = Registry();
    // Shrinking drops the appended records, and pointers to them become invalid. Changes made in
    // place to built-in records stay.
    r.Records.resize(r.BuiltIn);
}

const TIOFileFormatInfo *FindFormatByType(int fileType)
{
    // The first match wins, so for a number registered twice the earlier record, built-in ones
    // included, is returned.
    for (const TIOFileFormatInfo &r : Registry().Records)
        if (r.FileType == fileType)
            return &r;
    return nullptr;
}

const TIOFileFormatInfo *FindFormatByExtension(const QString &extension)
{
    const QString wanted = extension.toLower();
    // Every extension of every record is split and lowered on each call; the first record listing
    // the extension wins.
    for (const TIOFileFormatInfo &r : Registry().Records)
        for (const QString &e : SplitExtensions(r.Extensions))
            if (e.toLower() == wanted)
                return &r;
    return nullptr;
}

int ExtensionCount(int fileType)
{
    const TIOFileFormatInfo *r = FindFormatByType(fileType);
    return r ? int(SplitExtensions(r->Extensions).size()) : 0;
}

QString ExtensionOf(int fileType, int index)
{
    const TIOFileFormatInfo *r = FindFormatByType(fileType);
    if (!r)
        return {};
    const QStringList parts = SplitExtensions(r->Extensions);
    // An index outside the list, or an unknown format number, gives an empty string.
    return index >= 0 && index < parts.size() ? parts[index] : QString();
}

int DetectStreamFormat(QIODevice &stream)
{
    using namespace TIOFileType;
    // A closed or unreadable device is reported unknown without its position being touched.
    if (!stream.isOpen() || !stream.isReadable())
        return Unknown;
    const qint64 pos = stream.pos();
    const qint64 L = stream.size();

    // Registered tests first; the stream is put back at the position before each.
    for (const TIOFileFormatInfo &r :
         std::vector<TIOFileFormatInfo>(Registry().Records.begin(), Registry().Records.end())) {
        // The loop walks a copy of the records. A test routine that registers a format would
        // push_back into the deque, and that invalidates the deque's iterators.
        if (!r.TestFunction)
            continue;
        // Seeking before and after each test lets a test consume bytes without disturbing the next
        // test or the caller.
        stream.seek(pos);
        const bool found = r.TestFunction(stream);
        stream.seek(pos);
        if (found)
            return r.FileType;
    }

    // Enough for every fixed test, the JPEG search over 100 offsets included.
    const QByteArray head = Peek(stream, 128);
    // The checks run in this order and the first match wins. L is the stream's size, so a short
    // stream fails the size guards even when its head matches.
    if (L > 12 && StartsWith(head, "JFIF\0", 5))
        return JPEG;
    if (L > 13 && StartsWith(head, "GIF", 3))
        return GIF;
    if (L > 12 && StartsWith(head, "PCX2\0", 5))
        return PCX;
    if (L > 4 && StartsWith(head, "PCX\0", 4))
        return PCX;
    if (L > 14 && StartsWith(head, "BM", 2))
        return BMP;
    // A first byte of 10 with a version byte of at most 5, accepted only for streams longer than
    // 128 bytes.
    if (L > 128 && head.size() >= 2 && At(head, 0) == 10 && At(head, 1) <= 5)
        return PCX;
    if (L > 12 && StartsWith(head, "TIFF\0", 5))
        return TIFF;
    // Any stream over 8 bytes starting with II or MM is taken as TIFF, before the icon, Targa and
    // PNM checks run.
    if (L > 8 && (StartsWith(head, "II", 2) || StartsWith(head, "MM", 2)))
        return TIFF;
    if (L > 8 && head.size() >= 8 && StartsWith(head, "\x89PNG", 4))
        return PNG;
    // An icon and a cursor directory differ only in the type word, 1 or 2.
    if (IsIconDirectory(head, 1))
        return ICO;
    if (IsIconDirectory(head, 2))
        return CUR;
    if (IsTargaHeader(head))
        return TGA;
    if (IsPnmHeader(head))
        return PXM;
    // Searches for FF D8 FF at offsets 0 to 99; the 128-byte head covers the last candidate at
    // bytes 99 to 101.
    for (qsizetype i = 0; i < 100 && i + 2 < head.size(); ++i)
        if (At(head, i) == 0xFF && At(head, i + 1) == 0xD8 && At(head, i + 2) == 0xFF)
            return JPEG;
    if (StartsWith(head, "\0\0\0\x0CjP  \r\n\x87\n", 12))
        return J2K;
    if (StartsWith(head, "\xFF\x4F\xFF\x51", 4))
        return J2KCS;
    // The form type sits at bytes 8 to 11, after the RIFF size field.
    if (StartsWith(head, "RIFF", 4) && head.mid(8, 4) == "AVI ")
        return AVI;
    return Unknown;
}

int FindFileFormat(const QString &fileName, bool verifyExtension)
{
    using namespace TIOFileType;
    QFile file;
    // OpenRegularFile returns an error text that is empty on success; any text gives Unknown.
    if (!OpenRegularFile(file, fileName).isEmpty())
        return Unknown;
    const int detected = DetectStreamFormat(file);
    file.close();
    if (!verifyExtension || detected == Unknown)
        return detected;
    const QString extension = QFileInfo(fileName).suffix();
    const TIOFileFormatInfo *r = FindFormatByExtension(extension);
    if (!r)
        return Unknown;
    // A file detected as ICO but named x.cur returns CUR, the extension's type, so icons and
    // cursors pass for each other.
    if (detected == ICO || detected == CUR)
        return (r->FileType == ICO || r->FileType == CUR) ? r->FileType : Unknown;
    // An extension that no record lists, or one belonging to a different format, gives Unknown.
    return detected == r->FileType ? detected : Unknown;
}

void RefreshGIFFormat()
{
    // Each record with the GIF number is changed in place, registered ones too; its test routine
    // stays as it is.
    for (TIOFileFormatInfo &r : Registry().Records)
        if (r.FileType == TIOFileType::GIF) {
            r.ReadFunction = GIFLZWDecompressProc ? &Placeholder : nullptr;
            r.WriteFunction = GIFLZWCompressProc ? &PlaceholderWrite : nullptr;
        }
}
