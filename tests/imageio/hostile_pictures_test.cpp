#include "image/px_bitmap.h"
#include "imageio/pictor_io.h"
#include "imageio/picture_file.h"
#include "imageio/picture_row.h"
#include "peak_cost.h"
#include "platform/bitmap.h"
#include "platform/picture_reader.h"
#include "support/bitmap_bomb.h"
#include "support/large_pictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <functional>

// Files of a few bytes that declare pictures of 16384 x 16384: every reader must turn them away
// (or read only what they hold) for a few megabytes and milliseconds, where they cost gigabytes.

namespace {

constexpr int64_t CostLimit = int64_t(64) << 20;

void PutLE(QByteArray &b, qsizetype at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

void AppendBE32(QByteArray &b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

uint32_t Crc32(const QByteArray &bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void AppendChunk(QByteArray &png, const char *type, const QByteArray &data, uint32_t declared)
{
    AppendBE32(png, declared);
    const QByteArray body = QByteArray(type) + data;
    png += body;
    if (qsizetype(declared) == data.size())
        AppendBE32(png, Crc32(body));
}

// 1,097 bytes: a hundred runs of 63 and the palette.
QByteArray PcxBomb()
{
    QByteArray b(128, '\0');
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    PutLE(b, 8, 16383, 2);
    PutLE(b, 10, 16383, 2);
    PutLE(b, 12, 72, 2);
    PutLE(b, 14, 72, 2);
    b[65] = 1;
    PutLE(b, 66, 16384, 2);
    PutLE(b, 68, 1, 2);
    for (int i = 0; i < 100; ++i)
        b.append(char(0xFF)).append('\0');
    b.append(char(0x0C));
    b.append(QByteArray(768, '\0'));
    return b;
}

// 35 bytes: one frame of the screen's size with two bytes of codes.
QByteArray GifBomb()
{
    QByteArray b("GIF89a");
    b.append(QByteArray("\0\x40\0\x40\x80\0\0", 7));
    b.append(QByteArray("\0\0\0\xFF\xFF\xFF", 6));
    b.append(QByteArray("\x2C\0\0\0\0\0\x40\0\x40\0", 10));
    b.append(QByteArray("\x02\x02\x44\x01\0\x3B", 6));
    return b;
}

// A huge screen under two frames of one pixel, which are drawn onto it.
QByteArray GifScreenBomb()
{
    QByteArray b("GIF89a");
    b.append(QByteArray("\0\x40\0\x40\x80\0\0", 7));
    b.append(QByteArray("\0\0\0\xFF\xFF\xFF", 6));
    for (int i = 0; i < 2; ++i) {
        b.append(QByteArray("\x2C\0\0\0\0\x01\0\x01\0\0", 10));
        b.append(QByteArray("\x02\x02\x44\x01\0", 5));
    }
    b.append(char(0x3B));
    return b;
}

// A small screen under a frame of 16384 x 1 and one of 1 x 16384: the screen they are drawn on
// grows to both.
QByteArray GifFramesBomb()
{
    QByteArray b("GIF89a");
    b.append(QByteArray("\x01\0\x01\0\x80\0\0", 7));
    b.append(QByteArray("\0\0\0\xFF\xFF\xFF", 6));
    b.append(QByteArray("\x2C\0\0\0\0\0\x40\x01\0\0", 10));
    b.append(QByteArray("\x02\x02\x44\x01\0", 5));
    b.append(QByteArray("\x2C\0\0\0\0\x01\0\0\x40\0", 10));
    b.append(QByteArray("\x02\x02\x44\x01\0", 5));
    b.append(char(0x3B));
    return b;
}

// 74 bytes: the header of a 16384 x 16384 colour picture and the start of 1 KB of data.
QByteArray PngBomb()
{
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray ihdr;
    AppendBE32(ihdr, 16384);
    AppendBE32(ihdr, 16384);
    ihdr.append(QByteArray("\x08\x02\0\0\0", 5));
    AppendChunk(png, "IHDR", ihdr, 13);
    const QByteArray zlib = qCompress(QByteArray(1 << 20, '\0'), 9).mid(4);
    AppendChunk(png, "IDAT", zlib.left(29), 1024);
    return png;
}

// A small picture written by the program, its frame header then made to say 16384 x 16384.
QByteArray JpegBomb()
{
    TPictorIO io;
    io.PxBitmap()->Allocate(64, 64, TPxPixelFormat::px24RGB);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64 * 3; ++x)
            io.PxBitmap()->ScanLine(y)[x] = uint8_t(x * 7 + y * 13);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    io.SaveToStreamJpeg(buffer);
    QByteArray jpeg = buffer.data();
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    jpeg[sof + 5] = 0x40;
    jpeg[sof + 6] = 0;
    jpeg[sof + 7] = 0x40;
    jpeg[sof + 8] = 0;
    return jpeg.left(3000);
}

// The formats the image library reads, each declaring 16384 x 16384 over a few bytes.
// A Targa header over 64 bytes of uncompressed pixels.
QByteArray TargaBomb()
{
    QByteArray b(18, '\0');
    b[2] = 2;
    PutLE(b, 12, 16384, 2);
    PutLE(b, 14, 16384, 2);
    b[16] = 24;
    return b + QByteArray(64, '\x7F');
}

// A cursor whose one entry is a bitmap of 16384 x 2 * 16384 (colours and mask) without its pixels.
QByteArray IconBomb(bool png)
{
    QByteArray b(22, '\0');
    PutLE(b, 2, png ? 1 : 2, 2);
    PutLE(b, 4, 1, 2);
    PutLE(b, 12, 40, 4);
    PutLE(b, 18, 22, 4);
    if (png)
        return b + PngBomb();
    QByteArray header(40, '\0');
    PutLE(header, 0, 40, 4);
    PutLE(header, 4, 16384, 4);
    PutLE(header, 8, 2 * 16384, 4);
    PutLE(header, 12, 1, 2);
    PutLE(header, 14, 32, 2);
    return b + header + QByteArray(64, '\0');
}

// A little-endian TIFF of one directory: 16384 x 16384 grey, deflated into 1 KB.
QByteArray TiffBomb()
{
    QByteArray b("II*\0\x08\0\0\0", 8);
    const uint16_t tags[][3] = {{256, 3, 16384}, {257, 3, 16384}, {258, 3, 8},     {259, 3, 8},   {262, 3, 1},
                                {273, 4, 100},   {277, 3, 1},     {278, 3, 16384}, {279, 4, 1024}};
    QByteArray d(2, '\0');
    PutLE(d, 0, 9, 2);
    for (const auto &t : tags) {
        QByteArray e(12, '\0');
        PutLE(e, 0, t[0], 2);
        PutLE(e, 2, t[1], 2);
        PutLE(e, 4, 1, 4);
        PutLE(e, 8, t[2], t[1] == 3 ? 2 : 4);
        d += e;
    }
    d += QByteArray(4, '\0');
    b += d;
    b += QByteArray(100 - b.size(), '\0');
    return b + qCompress(QByteArray(1 << 20, '\0'), 9).mid(4).left(1024);
}

QString HostileFolder()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/hostile_pictures");
    QDir().mkpath(dir);
    return dir;
}

QString Saved(const QString &name, const QByteArray &bytes)
{
    const QString file = HostileFolder() + u'/' + name;
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return file;
}

struct THostile
{
    const char *Name;
    QByteArray Bytes;
};

std::vector<THostile> Hostiles()
{
    return {{"rle8_bomb.bmp", RleBitmapBomb(8)},
            {"rle4_bomb.bmp", RleBitmapBomb(4)},
            {"bomb.pcx", PcxBomb()},
            {"header_only.pcx", PcxBomb().left(128)},
            {"bomb.gif", GifBomb()},
            {"screen_bomb.gif", GifScreenBomb()},
            {"frames_bomb.gif", GifFramesBomb()},
            {"bomb.png", PngBomb()},
            {"cut_short.jpg", JpegBomb()},
            {"bomb.tga", TargaBomb()},
            {"bomb.cur", IconBomb(false)},
            {"png_bomb.ico", IconBomb(true)},
            {"bomb.tif", TiffBomb()},
            {"bomb.pbm", QByteArray("P4\n16384 16384\n") + QByteArray(64, '\0')},
            {"bomb.ppm", QByteArray("P3 16384 16384 255\n0 0 0\n")},
            {"bomb.wbmp", QByteArray("\0\0\x81\x80\0\x81\x80\0", 8) + QByteArray(64, '\0')}};
}

void ExpectCheap(const TPeakCost &cost)
{
    ExpectCheap(cost, CostLimit);
}

TEST(HostilePictures, EveryReaderRefusesThemCheaply)
{
    for (const THostile &h : Hostiles()) {
        SCOPED_TRACE(h.Name);
        const QString file = Saved(QString::fromLatin1(h.Name), h.Bytes);
        // The dispatcher, from the file (pictures, fills, the wizard's fills) and from a stream
        // (the clipboard, drops).
        ExpectCheap(MeasurePeakCost(
            [&] {
                TPictorIO io;
                io.LoadFromFile(file);
                return io.Aborting() &&
                       io.LastError() ==
                           QDir::toNativeSeparators(file) +
                               ": the picture declares 16384 x 16384 but holds data for far less";
            },
            CostLimit));
        ExpectCheap(MeasurePeakCost(
            [&] {
                TPictorIO io;
                QBuffer stream;
                stream.setData(h.Bytes);
                stream.open(QIODevice::ReadOnly);
                io.LoadFromStream(stream);
                return io.Aborting();
            },
            CostLimit));
        // Loading a picture into a row or onto the canvas.
        ExpectCheap(MeasurePeakCost(
            [&] {
                try {
                    ReadPictureFile(file);
                } catch (const EPictureError &) {
                    return true;
                }
                return false;
            },
            CostLimit));
    }
}

TEST(HostilePictures, PictureRowsRefuseThemCheaply)
{
    for (int bits : {8, 4}) {
        SCOPED_TRACE(bits);
        const QByteArray row = RleBitmapBomb(bits);
        // The grid's cell and a copy to the clipboard.
        ExpectCheap(MeasurePeakCost([&] { return PictureRowImage(row).isNull(); }, CostLimit));
        // The fill and the image objects.
        ExpectCheap(MeasurePeakCost(
            [&] {
                TBitmap bitmap;
                try {
                    ReadPictureRow(row, bitmap);
                } catch (const EPictureError &e) {
                    return QString::fromUtf8(e.what()) ==
                           "The picture declares 16384 x 16384 but holds data for far less";
                }
                return false;
            },
            CostLimit));
    }
}

TEST(HostilePictures, LargePicturesTheirBytesCanFillAreRead)
{
    // Blank pictures beyond what is taken on trust, at each format's usual compression.
    for (const char *ext : {".bmp", ".gif", ".png", ".jpg", ".pcx"}) {
        SCOPED_TRACE(ext);
        TPictorIO io;
        io.PxBitmap()->Allocate(2100, 2100, TPxPixelFormat::px24RGB);
        io.PxBitmap()->Fill(0);
        io.Params().BitsPerSample = 8;
        io.Params().SamplesPerPixel = 1;
        io.Params().BMPCompression = 1;
        io.Params().PCXCompression = 1;
        const QString file = HostileFolder() + QStringLiteral("/blank") + QString::fromLatin1(ext);
        io.SaveToFile(file);
        ASSERT_FALSE(io.Aborting());
        TPictorIO reader;
        reader.LoadFromFile(file);
        EXPECT_FALSE(reader.Aborting()) << reader.LastError().toStdString();
        EXPECT_EQ(reader.PxBitmap()->Width(), 2100);
    }
}

// Small files whose data really fills a picture larger than the program takes: refused from their
// headers, before a pixel is decoded.
TEST(HostilePictures, PicturesLargerThanTheProgramTakesAreRefusedFromTheirHeaders)
{
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        const char *Size;
    } cases[] = {
        {"mono_16384.png", DeflatedPng(16384, 16384, 0, 1), "16384 x 16384"}, // 32 KB
        {"colour_8192x8193.png", DeflatedPng(8192, 8193, 2, 8), "8192 x 8193"},
        {"rle8_8193.bmp", RunLengthBitmap(8193, 8192), "8193 x 8192"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_LT(c.Bytes.size(), 1 << 20);
        const QString file = Saved(QString::fromLatin1(c.Name), c.Bytes);
        const QString tooLarge = QStringLiteral(" is too large (%1).").arg(QLatin1String(c.Size));
        ExpectCheap(MeasurePeakCost(
            [&] {
                TPictorIO io;
                io.LoadFromFile(file);
                return io.Aborting() && io.LastError() == QDir::toNativeSeparators(file) + tooLarge;
            },
            CostLimit));
        ExpectCheap(MeasurePeakCost(
            [&] {
                TPictorIO io;
                QBuffer stream;
                stream.setData(c.Bytes);
                stream.open(QIODevice::ReadOnly);
                io.LoadFromStream(stream);
                return io.Aborting() && io.LastError() == QStringLiteral("The picture") + tooLarge;
            },
            CostLimit));
        ExpectCheap(MeasurePeakCost(
            [&] {
                TBitmap picture;
                return LoadPictureFile(file, picture) == file + tooLarge;
            },
            CostLimit));
        ExpectCheap(MeasurePeakCost(
            [&] {
                try {
                    ReadPictureFile(file);
                } catch (const EPictureError &e) {
                    return QString::fromUtf8(e.what()) == file + tooLarge;
                }
                return false;
            },
            CostLimit));
        if (!c.Bytes.startsWith("BM"))
            continue;
        ExpectCheap(MeasurePeakCost(
            [&] {
                bool tooLargeRow = false;
                return PictureRowImage(c.Bytes, &tooLargeRow).isNull() && tooLargeRow;
            },
            CostLimit));
        ExpectCheap(MeasurePeakCost(
            [&] {
                TBitmap bitmap;
                try {
                    ReadPictureRow(c.Bytes, bitmap);
                } catch (const EPictureError &e) {
                    return QString::fromUtf8(e.what()) ==
                           QStringLiteral("Bitmap image is too large (%1)").arg(QLatin1String(c.Size));
                }
                return false;
            },
            CostLimit));
    }
}

} // namespace

#ifndef QUILLORA_PEAK_COST_SANITIZED
TEST(HostilePictures, AReaderThatFailsNamesTheFile)
{
    // A picture read where there is no room for it: the failure comes back with the file's name.
    TPictorIO io;
    io.PxBitmap()->Allocate(2100, 2100, TPxPixelFormat::px24RGB);
    io.PxBitmap()->Fill(0);
    io.Params().BitsPerSample = 8;
    io.Params().SamplesPerPixel = 1;
    io.Params().BMPCompression = 1;
    const QString file = HostileFolder() + QStringLiteral("/no_room.bmp");
    io.SaveToFile(file);
    ASSERT_FALSE(io.Aborting());
    const TPeakCost cost = MeasurePeakCost(
        [&] {
            TPictorIO reader;
            reader.LoadFromFile(file);
            return reader.Aborting() && reader.LastError().startsWith(QDir::toNativeSeparators(file) + ": ");
        },
        int64_t(4) << 20);
    EXPECT_TRUE(cost.Finished);
    EXPECT_TRUE(cost.Outcome);
}
#endif

// Last of the file: the large pictures read here leave freed room in this process that the
// measured children above would otherwise use unseen, and their conversions start the image
// library's worker threads, which a forked child cannot use.
TEST(HostilePictures, LargePicturesOfTheImageLibrarysFormatsAreRead)
{
    // Written by the image library itself, plain and (TIFF) compressed, beyond what is taken on trust.
    for (const char *ext : {".tif", "_lzw.tif", ".pbm", ".pgm", ".ppm", ".wbmp"}) {
        SCOPED_TRACE(ext);
        const QString file = HostileFolder() + QStringLiteral("/blank") + QString::fromLatin1(ext);
        QImage image(2100, 2100, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (file.endsWith(".pbm") || file.endsWith(".wbmp"))
            image = image.convertToFormat(QImage::Format_Mono);
        QImageWriter writer(file);
        writer.setCompression(file.endsWith("_lzw.tif") ? 1 : 0);
        ASSERT_TRUE(writer.write(image));
        TPictorIO reader;
        reader.LoadFromFile(file);
        EXPECT_FALSE(reader.Aborting()) << reader.LastError().toStdString();
        EXPECT_EQ(reader.PxBitmap()->Width(), 2100);
    }
}
