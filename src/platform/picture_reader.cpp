#include "platform/picture_reader.h"

#include "platform/picture_bounds.h"
#include "platform/regular_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// A field of a BMP header; the caller has checked that head holds it.
uint32_t LittleEndian(const QByteArray &head, int at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(head[at + i]);
    return v;
}

// The size a picture claims. The image library's BMP reader turns away a header beyond its own
// bound without telling the size, so a BMP header is looked at here.
QSize ClaimedSize(QImageReader &reader, const QByteArray &head)
{
    const QSize size = reader.size();
    if (size.isValid() || head.size() < 26 || !head.startsWith("BM"))
        return size;
    const auto le = [&head](int at, int bytes) { return LittleEndian(head, at, bytes); };
    const uint32_t infoSize = le(14, 4);
    if (infoSize == 12) // the old OS/2 header: 16-bit width and height
        return QSize(static_cast<int>(le(18, 2)), static_cast<int>(le(20, 2)));
    if (infoSize < 40)
        return size;
    const int32_t width = static_cast<int32_t>(le(18, 4));
    const int64_t height = std::abs(int64_t(static_cast<int32_t>(le(22, 4)))); // negative: top row first
    if (width <= 0 || height == 0 || height > std::numeric_limits<int>::max())
        return size;
    return QSize(width, static_cast<int>(height));
}

// Whether a BMP cannot be a whole picture: its header is of no size that bitmaps have, or its
// uncompressed pixels reach past its end. The image library makes room for all the pixels a header
// claims before it finds out, and gives a blank picture of that size for a header it does not
// know: a row of 34 bytes could cost hundreds of megabytes and seconds. Run-length coded bitmaps may
// rightly be far smaller than their pixels; their codes must reach the end mark.
// Whether the run-length codes from offset at reach their end-of-bitmap mark before the bytes run
// out. Codes come in pairs: a count and a colour, or 0 and an escape (0 end of line, 1 end of
// bitmap, 2 a move by two further bytes, 3 and more that many literal pixels, padded to a word).
bool RleReachesItsEnd(const QByteArray &bytes, int64_t at, bool fourBits)
{
    const int64_t size = bytes.size();
    while (at + 2 <= size) {
        const auto count = static_cast<uint8_t>(bytes[qsizetype(at)]);
        const auto code = static_cast<uint8_t>(bytes[qsizetype(at + 1)]);
        at += 2;
        if (count != 0 || code == 0)
            continue;
        if (code == 1)
            return true;
        if (code == 2) {
            at += 2;
            continue;
        }
        const int64_t literal = fourBits ? (code + 1) / 2 : code;
        at += (literal + 1) & ~int64_t(1);
    }
    return false;
}

// whole: all the bytes when the caller has them, so that run-length codes can be followed too.
bool IsBrokenBmp(const QByteArray &head, int64_t fileSize, const QByteArray *whole)
{
    if (!head.startsWith("BM"))
        return false;
    if (head.size() < 18)
        return true;
    const auto le = [&head](int at, int bytes) { return LittleEndian(head, at, bytes); };
    const uint32_t infoSize = le(14, 4);
    static const uint32_t knownSizes[] = {12, 40, 52, 56, 64, 108, 124};
    if (std::find(std::begin(knownSizes), std::end(knownSizes), infoSize) == std::end(knownSizes))
        return true;
    // Pixels that would start past the end: nothing of the picture is there, however it is coded.
    const int64_t pixelsAt = le(10, 4);
    if (pixelsAt >= fileSize)
        return true;
    int64_t width = 0, height = 0, bits = 0;
    if (infoSize == 12) {
        if (head.size() < 26)
            return true;
        width = le(18, 2);
        height = le(20, 2);
        bits = le(24, 2);
    } else {
        if (head.size() < 34)
            return true;
        const uint32_t compression = le(30, 4);
        if ((compression == 1 || compression == 2) && whole) // BI_RLE8, BI_RLE4
            return !RleReachesItsEnd(*whole, pixelsAt, compression == 2);
        if (compression != 0 && compression != 3) // BI_RGB, BI_BITFIELDS
            return false;
        width = static_cast<int32_t>(le(18, 4));
        height = std::abs(int64_t(static_cast<int32_t>(le(22, 4))));
        bits = le(28, 2);
    }
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 32)
        return false; // the reader refuses these itself
    const int64_t stride = ((width * bits + 31) / 32) * 4;
    return pixelsAt + stride * height > fileSize;
}

bool IsTooLarge(QSize size)
{
    return size.isValid() && int64_t(size.width()) * size.height() > MaxPicturePixels;
}

QString SizeText(QSize size)
{
    return QStringLiteral("(%1 x %2)").arg(size.width()).arg(size.height());
}

// Pictures are refused for the program's own reasons only. The image library has a limit of its
// own on what it allocates for one picture (128 MB by default), far below what a bitmap may hold,
// and would turn large pictures away as unreadable. It gets the program's limit instead, at four
// bytes a pixel, the widest form a picture is read into; the size itself is checked beforehand.
void UseProgramsPictureLimit()
{
    constexpr int64_t limitMB = (MaxPicturePixels * 4 + (1 << 20) - 1) >> 20;
    QImageReader::setAllocationLimit(static_cast<int>(limitMB));
}

// One read for rows and files: the claimed size first, then the pixels, then the size they have.
// tooLarge and unreadable make the messages of the caller.
// farLess: the caller's message for a picture its bytes cannot fill.
template <typename TooLarge, typename Unreadable, typename FarLess>
QImage Read(QImageReader &reader, const QByteArray &head, int64_t size, const QByteArray *whole,
            TooLarge tooLarge, Unreadable unreadable, FarLess farLess)
{
    UseProgramsPictureLimit();
    const QByteArray format = reader.format();
    QSize declared;
    const QString refusal = DeclaredSizeRefusal(*reader.device(), format, &declared);
    // A file that cannot fill what it declares is told so first, whatever the size: it is damaged.
    if (!refusal.isEmpty())
        throw EPictureError(farLess(refusal).toStdString());
    const QSize claimed = ClaimedSize(reader, head);
    if (IsTooLarge(claimed))
        throw EPictureError(tooLarge(claimed).toStdString());
    // A frame larger than the screen it is drawn on is told by the headers, not by the image library.
    if (IsTooLarge(declared))
        throw EPictureError(tooLarge(declared).toStdString());
    if (IsBrokenBmp(head, size, whole) || (format == "tga" && whole && TargaIsCutShort(*whole)))
        throw EPictureError(unreadable().toStdString());
    const QImage image = reader.read();
    if (image.isNull())
        throw EPictureError(unreadable().toStdString());
    if (IsTooLarge(image.size()))
        throw EPictureError(tooLarge(image.size()).toStdString());
    return image;
}

// The header of the BMP files picture rows hold: file header and plain info header.
constexpr int StoredHeaderSize = 54;

// Rows as the program stores them, a whole uncompressed 24-bit bitmap with the plain header,
// bottom row first, are copied into a fresh bitmap row by row: going through the image library took
// a 32-bit picture on the way, 256 MB more at 8192 x 8192. The pixels are those it would give.
bool ReadStoredRow(const QByteArray &bytes, TBitmap &into)
{
    constexpr int HeaderSize = StoredHeaderSize;
    if (bytes.size() < HeaderSize || !bytes.startsWith("BM") || LittleEndian(bytes, 14, 4) != 40 ||
        LittleEndian(bytes, 10, 4) != HeaderSize || LittleEndian(bytes, 26, 2) != 1 ||
        LittleEndian(bytes, 28, 2) != 24 || LittleEndian(bytes, 30, 4) != 0)
        return false;
    const int64_t width = static_cast<int32_t>(LittleEndian(bytes, 18, 4));
    const int64_t height = static_cast<int32_t>(LittleEndian(bytes, 22, 4));
    if (width <= 0 || height <= 0 || width * height > MaxPicturePixels)
        return false; // top row first, or refused below with the reader's message
    const int64_t stride = (width * 3 + 3) / 4 * 4;
    if (HeaderSize + stride * height > bytes.size())
        return false;
    into.SetPixelFormat(TPixelFormat::pf24bit);
    into.SetSize(int(width), int(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(into.ScanLine(y), bytes.constData() + HeaderSize + (height - 1 - y) * stride, size_t(width) * 3);
    into.Changed();
    return true;
}

// The picture of non-empty bytes into a fresh bitmap.
void DecodePictureRow(const QByteArray &bytes, TBitmap &into)
{
    if (ReadStoredRow(bytes, into))
        return;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    const QImage image = Read(
        reader, bytes, bytes.size(), &bytes,
        [](QSize size) { return QStringLiteral("Bitmap image is too large ") + SizeText(size); },
        [] { return QStringLiteral("Bitmap image is not valid"); },
        [](const QString &refusal) { return refusal.left(1).toUpper() + refusal.mid(1); });
    into.FromImage(image);
}

// A picture read from a row, with the bytes it was read from. Holding the bytes costs nothing while
// the row holds the same ones (they are shared), and lets a later look-up compare them safely.
struct TReadPicture
{
    QByteArray Bytes;
    TBitmap Picture;
};

} // namespace

void ReadPictureRow(const QByteArray &bytes, TBitmap &bitmap)
{
    if (bytes.isEmpty()) {
        bitmap = TBitmap();
        return;
    }
    TBitmap read;
    DecodePictureRow(bytes, read);
    bitmap = std::move(read);
}

std::shared_ptr<const TBitmap> SharedPictureRow(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    // Only pictures somebody still holds are found again: the cache itself keeps none alive.
    static std::mutex guard;
    static std::vector<std::weak_ptr<const TReadPicture>> read;
    {
        const std::lock_guard lock(guard);
        std::erase_if(read, [](const auto &entry) { return entry.expired(); });
        for (const auto &entry : read)
            if (const auto held = entry.lock()) {
                const QByteArray &b = held->Bytes;
                if (b.size() == bytes.size() &&
                    (b.constData() == bytes.constData() || std::memcmp(b.constData(), bytes.constData(), size_t(b.size())) == 0))
                    return std::shared_ptr<const TBitmap>(held, &held->Picture);
            }
    }
    auto made = std::make_shared<TReadPicture>();
    made->Bytes = bytes;
    DecodePictureRow(bytes, made->Picture);
    const std::lock_guard lock(guard);
    read.push_back(made);
    return std::shared_ptr<const TBitmap>(made, &made->Picture);
}

QImage ReadPictureFile(const QString &fileName)
{
    // Read once, from what was checked to be a file: the largest picture file worth reading holds
    // the largest picture at four bytes a pixel.
    constexpr qint64 MaxPictureFileSize = MaxPicturePixels * 4 + (qint64(1) << 20);
    QByteArray bytes;
    if (const QString error = ReadRegularFile(fileName, MaxPictureFileSize, bytes); !error.isEmpty()) {
        if (const QFileInfo info(fileName); !info.exists() && !info.isSymLink())
            throw EPictureError(
                QStringLiteral("%1 is not a picture this program can read.").arg(fileName).toStdString());
        throw EPictureError(error.toStdString());
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QFileInfo(fileName).suffix().toLatin1());
    reader.setDecideFormatFromContent(true);
    try {
        return Read(
            reader, bytes, bytes.size(), &bytes,
            [&fileName](QSize size) {
                return QStringLiteral("%1 is too large %2.").arg(fileName, SizeText(size));
            },
            [&fileName] { return QStringLiteral("%1 is not a picture this program can read.").arg(fileName); },
            [&fileName](const QString &refusal) {
                return QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + refusal;
            });
    } catch (const EPictureError &) {
        throw;
    } catch (const std::exception &e) {
        // The image library's own failures (memory above all) are told with the file's name.
        throw EPictureError((QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + QString::fromUtf8(e.what()))
                                .toStdString());
    }
}

QSize ClaimedPictureSize(const QString &fileName)
{
    QFile peek(fileName);
    if (!QFileInfo(fileName).isFile() || !peek.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = peek.read(34);
    peek.close();
    QImageReader reader(fileName);
    return ClaimedSize(reader, head);
}

QByteArray PictureRowBytes(const TBitmap &picture)
{
    const int64_t width = picture.Width(), height = picture.Height();
    const int64_t stride = (width * 3 + 3) / 4 * 4;
    constexpr int HeaderSize = StoredHeaderSize;
    if (width <= 0 || height <= 0 || HeaderSize + stride * height > std::numeric_limits<int32_t>::max())
        return PictureRowBytes(picture.ToImage()); // refused there as it always was
    // The bytes the image library writes for the picture's 32-bit image, written here row by row:
    // through it a picture of 8192 x 8192 took a 32-bit image, a 24-bit one, another 32-bit one and
    // a growing buffer, a gigabyte for a row of 192 MB. A new image's resolution is recorded, as
    // the library records that of the image it was given.
    const QImage resolution(1, 1, QImage::Format_RGB32);
    QByteArray bytes(qsizetype(HeaderSize + stride * height), '\0');
    const auto put = [&bytes](int at, int64_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = char(uint64_t(value) >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, bytes.size(), 4);
    put(10, HeaderSize, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);  // planes
    put(28, 24, 2); // bits per pixel
    put(34, stride * height, 4);
    put(38, resolution.dotsPerMeterX(), 4);
    put(42, resolution.dotsPerMeterY(), 4);
    const bool wide = picture.PixelFormat() == TPixelFormat::pf24bit || picture.PixelFormat() == TPixelFormat::pfDevice;
    for (int y = 0; y < height; ++y) {
        char *row = bytes.data() + HeaderSize + (height - 1 - y) * stride;
        if (wide) {
            std::memcpy(row, picture.ScanLine(y), size_t(width) * 3);
            continue;
        }
        for (int x = 0; x < width; ++x, row += 3) {
            const int32_t c = picture.GetPixel(x, y); // $00BBGGRR
            row[0] = char(c >> 16);
            row[1] = char(c >> 8);
            row[2] = char(c);
        }
    }
    return bytes;
}

QByteArray PictureRowBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        throw EPictureError("The picture could not be stored");
    return bytes;
}

QString PictureFileFilter()
{
    return QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.gif *.png);;All files (*)");
}
