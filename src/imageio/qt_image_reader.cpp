/*
 * Reads TIFF, icon, cursor, Targa, portable-map and WBMP pictures through Qt's QImageReader into a
 * TPxBitmap and fills the picture's TIOParamsVals. QtImageRead maps the file type to a Qt format
 * name, reads the icon directory itself, and reads a Targa file whole into memory to expand its
 * runs and add a footer. It then checks the image index and size, decodes, records depth,
 * resolution and palette, and hands the QImage to StoreImage for conversion. Every failure calls
 * progress.Abort() and returns, leaving the bitmap as it was.
 */
#include "imageio/qt_image_reader.h"

#include "image/px_bitmap.h"
#include "imageio/format_registry.h"
#include "imageio/io_params.h"
#include "imageio/io_stream.h"
#include "platform/picture_bounds.h"
#include "platform/picture_reader.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <cstring>

namespace {

using namespace TIOFileType;

// A Targa file of the largest image we take: 2^28 pixels of 4 bytes, and its headers.
constexpr qint64 MaxTargaBytes = (qint64(1) << 30) + 65536;

// An empty name means the type is not read here; QtReadsFormat and QtImageRead both rely on that.
QByteArray QtFormatName(int fileType)
{
    switch (fileType) {
    case TIFF:
        return "tiff";
    case ICO:
        return "ico";
    case CUR:
        return "cur";
    case TGA:
        return "tga";
    case PXM:
        return "ppm"; // Qt's handler reads all six kinds under each of its names
    case WBMP:
        return "wbmp";
    default:
        return {};
    }
}

// Qt's Targa reader knows only uncompressed images: run-length coded ones (types 9, 10, 11) are
// expanded into their uncompressed kind (1, 2, 3) first. Packets: a byte whose high bit says "run"
// and whose low bits give the count less one, then one pixel (a run) or count pixels. False when
// the runs do not fill the image.
bool ExpandTargaRuns(QByteArray &file)
{
    if (file.size() < 18)
        return true; // not a Targa header: Qt's reader says so
    const auto *h = reinterpret_cast<const uint8_t *>(file.constData());
    const uint8_t type = h[2];
    if (type != 9 && type != 10 && type != 11)
        return true;
    const int idLength = h[0];
    // A colour map is present only when byte 1 is 1; its entry count is at bytes 5 and 6, and its
    // entry size in bits at byte 7 is rounded up to whole bytes, so 15 or 16 bits take 2 bytes.
    const int mapEntries = h[1] == 1 ? GetLE16(h + 5) : 0;
    const int mapEntryBytes = (h[7] + 7) / 8;
    const int64_t width = GetLE16(h + 12), height = GetLE16(h + 14);
    const int pixelBytes = (h[16] + 7) / 8;
    // The depth at byte 16 is rounded up the same way: 24 bits give 3 bytes and 32 give 4; any
    // depth that rounds outside 1 to 4 bytes is refused.
    if (pixelBytes < 1 || pixelBytes > 4 || width * height > MaxPicturePixels)
        return false;
    const qsizetype dataStart = 18 + idLength + qsizetype(mapEntries) * mapEntryBytes;
    if (dataStart > file.size())
        return false;
    // This cannot overflow, as both sides are at most 65535 and a pixel at most 4 bytes.
    const int64_t total = width * height * pixelBytes;
    // Qt refuses images past its allocation limit anyway; no need to expand what it will not take.
    if (total > int64_t(QImageReader::allocationLimit()) * 1024 * 1024)
        return false;
    QByteArray pixels;
    // The reservation is capped at 128 times the file size, so a small file that declares a huge
    // image does not reserve it all before its packets prove it. A run packet of 1 + b bytes
    // yields 128 × b bytes, which stays under that cap.
    pixels.reserve(qsizetype(std::min<int64_t>(total, file.size() * 128)));
    qsizetype p = dataStart;
    while (pixels.size() < total) {
        if (p >= file.size())
            return false;
        const uint8_t packet = uint8_t(file[p++]);
        // For example, 0x85 is a run of 6 copies of the next pixel, and 0x02 is followed by 3
        // literal pixels.
        const int count = (packet & 0x7F) + 1;
        const qsizetype bytes = packet & 0x80 ? pixelBytes : qsizetype(count) * pixelBytes;
        if (p + bytes > file.size())
            return false;
        if (packet & 0x80)
            for (int i = 0; i < count; ++i)
                pixels.append(file.constData() + p, pixelBytes);
        else
            pixels.append(file.constData() + p, bytes);
        p += bytes;
    }
    // The last packet may run past the image; its extra bytes are dropped.
    pixels.truncate(qsizetype(total));
    QByteArray expanded = file.left(dataStart);
    expanded[2] = char(type - 8);
    // Anything after the pixel data, a footer included, is dropped here; QtImageRead adds the
    // footer back.
    file = expanded + pixels;
    return true;
}

int DotsPerInch(int dotsPerMeter)
{
    // One inch is 0.0254 m, so 2835 dots per metre gives 72.009, which rounds to 72. Zero or
    // negative values give 0.
    return dotsPerMeter > 0 ? int(std::lround(dotsPerMeter * 0.0254)) : 0;
}

// The icon or cursor directory: each entry's size, bit count and (cursors) hot spot.
void ReadIconDirectory(const QByteArray &head, TIOParamsVals &p, int fileType)
{
    if (head.size() < 6)
        return;
    const auto *d = reinterpret_cast<const uint8_t *>(head.constData());
    // The entry count is at bytes 4 and 5; at most 16 entries fit the parameter arrays.
    const int count = std::min<int>(GetLE16(d + 4), 16);
    // All 16 slots are cleared first so that no entry keeps values from an earlier file.
    for (int i = 0; i < 16; ++i) {
        p.ICOSizes[i][0] = p.ICOSizes[i][1] = 0;
        p.ICOBitCount[i] = 0;
    }
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= head.size(); ++i) {
        const uint8_t *e = d + 6 + 16 * i;
        // A size byte of 0 stands for 256.
        p.ICOSizes[i][0] = e[0] ? e[0] : 256;
        p.ICOSizes[i][1] = e[1] ? e[1] : 256;
        const int colors = e[2];
        const int bits = GetLE16(e + 6);
        // Only icons hold a bit count at bytes 6 and 7. Cursors keep the hot spot there, so their
        // depth comes from the colour count: up to 2 gives 1 bit, up to 16 gives 4, more gives 8,
        // and none gives 24.
        if (fileType == ICO && bits > 0)
            p.ICOBitCount[i] = bits;
        else if (colors > 0)
            p.ICOBitCount[i] = colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
        else
            p.ICOBitCount[i] = 24;
        if (fileType == CUR && i == p.CURImageIndex) {
            p.CURXHotSpot = GetLE16(e + 4);
            p.CURYHotSpot = GetLE16(e + 6);
        }
    }
}

int ImageIndexFor(int fileType, const TIOParamsVals &p)
{
    switch (fileType) {
    case TIFF:
        return p.TIFFImageIndex;
    case ICO:
        return p.ICOImageIndex;
    case CUR:
        return p.CURImageIndex;
    default:
        return 0;
    }
}

void StoreImage(const QImage &source, TPxBitmap &bitmap, const TIOParamsVals &p, int fileType)
{
    const int w = source.width(), h = source.height();
    const bool mono = source.format() == QImage::Format_Mono || source.format() == QImage::Format_MonoLSB;
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    const auto colorAt = [&](int i) { return source.color(i) | 0xFF000000u; };
    // The palette colours are compared with alpha forced opaque, and only a pure black-and-white
    // pair is kept as 1 bit.
    if (p.NativePixelFormat && mono && source.colorCount() == 2 &&
        ((colorAt(0) == black && colorAt(1) == white) || (colorAt(0) == white && colorAt(1) == black))) {
        // 1-bit images keep 0 black and 1 white, whichever way round the file has them.
        const QImage image = source.convertToFormat(QImage::Format_Mono);
        // When index 0 is white, every bit is inverted so that white pixels end up as 1.
        const uint8_t flip = colorAt(0) == white ? 0xFF : 0x00;
        bitmap.Allocate(w, h, TPxPixelFormat::px1g);
        // For example, a width of 10 gives 2 bytes per row; the padding bits are copied with the
        // rest.
        const int bytes = (w + 7) / 8;
        for (int y = 0; y < h; ++y) {
            const uint8_t *src = image.constScanLine(y);
            uint8_t *dst = bitmap.ScanLine(y);
            for (int i = 0; i < bytes; ++i)
                dst[i] = src[i] ^ flip;
        }
        return;
    }
    if (p.NativePixelFormat && source.format() == QImage::Format_Indexed8 && !source.hasAlphaChannel()) {
        bitmap.Allocate(w, h, TPxPixelFormat::px8p);
        for (int i = 0; i < source.colorCount() && i < 256; ++i) {
            const QRgb c = source.color(i);
            // Palette entries are stored blue first, the same order used for pixels below.
            bitmap.SetPaletteColor(i, TRgbRecord{uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c))});
        }
        for (int y = 0; y < h; ++y)
            std::memcpy(bitmap.ScanLine(y), source.constScanLine(y), size_t(w));
        return;
    }
    // Every other image goes through ARGB32 and is stored as 3 bytes per pixel, blue first.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    bitmap.Allocate(w, h, TPxPixelFormat::px24RGB);
    const bool alpha = source.hasAlphaChannel();
    // Icons and cursors show their background colour where they are transparent.
    const bool onBackground = alpha && (fileType == ICO || fileType == CUR);
    const TRgbRecord bg = fileType == CUR ? p.CURBackground : p.ICOBackground;
    // The alpha channel is filled even when colours are also blended onto the background.
    TPxBitmap *alphaChannel = alpha ? bitmap.AlphaChannel() : nullptr;
    for (int y = 0; y < h; ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uint8_t *dst = bitmap.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const QRgb c = src[x];
            uint8_t b = uint8_t(qBlue(c)), g = uint8_t(qGreen(c)), r = uint8_t(qRed(c));
            if (onBackground) {
                const int a = qAlpha(c);
                // This blends with rounding: at a = 128, b = 255 and a background blue of 0,
                // (32640 + 127) / 255 gives 128.
                b = uint8_t((b * a + bg.Blue * (255 - a) + 127) / 255);
                g = uint8_t((g * a + bg.Green * (255 - a) + 127) / 255);
                r = uint8_t((r * a + bg.Red * (255 - a) + 127) / 255);
            }
            dst[3 * x] = b;
            dst[3 * x + 1] = g;
            dst[3 * x + 2] = r;
        }
        if (alphaChannel) {
            uint8_t *a = alphaChannel->ScanLine(y);
            for (int x = 0; x < w; ++x)
                a[x] = uint8_t(qAlpha(src[x]));
        }
    }
    if (alphaChannel)
        alphaChannel->SyncFullyOpaque();
}

} // namespace

bool QtReadsFormat(int fileType)
{
    return !QtFormatName(fileType).isEmpty();
}

void QtImageRead(int fileType, QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params,
                 TIOProgressRecord &progress, TIOReadContext &context)
{
    const QByteArray format = QtFormatName(fileType);
    if (format.isEmpty()) {
        progress.Abort();
        return;
    }
    progress.Report(0);
    if (fileType == ICO || fileType == CUR)
        ReadIconDirectory(stream.peek(6 + 16 * 16), params, fileType);

    // Qt's Targa reader takes only files that end in the footer of the format's second version,
    // which most writers leave out; such a file is read with the footer added.
    QByteArray targa;
    QBuffer targaBuffer(&targa);
    QIODevice *source = &stream;
    if (fileType == TGA) {
        // A positive context size bounds the read; otherwise the bytes left in the stream do.
        // Either way MaxTargaBytes caps it.
        const qint64 limit = context.Size > 0 ? context.Size : BytesLeft(stream);
        targa = stream.read(std::min<qint64>(limit, MaxTargaBytes));
        if (!ExpandTargaRuns(targa) || TargaIsCutShort(targa)) {
            progress.Abort();
            return;
        }
        // Eight zero bytes, then the 18-byte signature with its closing null.
        const QByteArray footer = QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.\0", 18);
        if (!targa.endsWith(footer))
            targa += footer;
        // targaBuffer is declared before the reader, so it outlives it.
        targaBuffer.open(QIODevice::ReadOnly);
        source = &targaBuffer;
    }
    QImageReader reader(source, format);
    // Pixels are kept in the order the file stores them.
    reader.setAutoTransform(false);
    if (fileType == TIFF)
        params.TIFFImageCount = std::max(reader.imageCount(), 0);
    const int index = ImageIndexFor(fileType, params);
    // Index 0 is read where the reader starts, without a jump.
    if (index > 0 && !reader.jumpToImage(index)) {
        progress.Abort();
        return;
    }
    const QSize size = reader.size();
    // When the reader cannot tell the size before decoding, Width and Height stay as they were; a
    // request for parameters only then fails.
    if (size.isValid()) {
        if (int64_t(size.width()) * size.height() > MaxPicturePixels || size.isEmpty()) {
            progress.Abort();
            return;
        }
        params.Width = size.width();
        params.Height = size.height();
    }
    if (context.ParamsOnly) {
        if (!size.isValid())
            progress.Abort();
        return;
    }

    QImage image;
    // The size is checked again after decoding, as the header may not have given one.
    if (!reader.read(&image) || image.isNull() ||
        int64_t(image.width()) * image.height() > MaxPicturePixels) {
        progress.Abort();
        return;
    }
    params.Width = image.width();
    params.Height = image.height();
    // Of these formats only TIFF stores a resolution; Qt gives the others its screen default, which
    // is not the file's.
    params.SetDpiX(fileType == TIFF ? DotsPerInch(image.dotsPerMeterX()) : 0);
    params.SetDpiY(fileType == TIFF ? DotsPerInch(image.dotsPerMeterY()) : 0);
    // A 1-bit image is one sample, an 8-bit grey or indexed image is one 8-bit sample, and every
    // other depth counts as three 8-bit samples, even with alpha.
    switch (image.depth()) {
    case 1:
        params.BitsPerSample = 1;
        params.SamplesPerPixel = 1;
        break;
    case 8:
        params.BitsPerSample = 8;
        params.SamplesPerPixel = image.isGrayscale() || image.format() == QImage::Format_Indexed8 ? 1 : 3;
        break;
    default:
        params.BitsPerSample = 8;
        params.SamplesPerPixel = 3;
    }
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        std::vector<TRgbRecord> colors;
        for (QRgb c : image.colorTable())
            colors.push_back(TRgbRecord{uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c))});
        params.SetColorMap(colors.data(), int(colors.size()));
    }
    // StoreImage relies on params.NativePixelFormat to choose between the 1-bit, palette and
    // 24-bit layouts.
    StoreImage(image, bitmap, params, fileType);
    progress.Report(100);
}
