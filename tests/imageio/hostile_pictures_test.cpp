#include "image/px_bitmap.h"
#include "imageio/pictor_io.h"
#include "imageio/picture_file.h"
#include "imageio/picture_row.h"
#include "peak_cost.h"
#include "platform/bitmap.h"
#include "platform/picture_bounds.h"
#include "platform/picture_reader.h"
#include "support/bitmap_bomb.h"
#include "support/large_pictures.h"
#include "support/png_bytes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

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

// A little-endian TIFF of one white picture in two-dimensional fax coding (compression 4): every
// row repeats the one above in one bit, then the end-of-data mark. 58000 x 1100 is 263 bytes.
QByteArray BlankFaxTiff(uint32_t width, uint32_t height)
{
    QByteArray codes;
    int bits = 0;
    const auto put = [&](bool bit) {
        if (bits % 8 == 0)
            codes.append('\0');
        if (bit)
            codes.back() = char(codes.back() | (0x80 >> (bits % 8)));
        ++bits;
    };
    for (uint32_t row = 0; row < height; ++row)
        put(true);
    for (int eol = 0; eol < 2; ++eol)
        for (int i = 0; i < 12; ++i)
            put(i == 11);
    QByteArray b("II*\0\x08\0\0\0", 8);
    const uint32_t tags[][2] = {{256, width}, {257, height}, {258, 1},
                                {259, 4},     {262, 0},      {273, 122},
                                {277, 1},     {278, height}, {279, uint32_t(codes.size())}};
    QByteArray d(2, '\0');
    PutLE(d, 0, 9, 2);
    for (const auto &t : tags) {
        QByteArray e(12, '\0');
        PutLE(e, 0, t[0], 2);
        PutLE(e, 2, 4, 2);
        PutLE(e, 4, 1, 4);
        PutLE(e, 8, t[1], 4);
        d += e;
    }
    d += QByteArray(4, '\0');
    return b + d + codes;
}

// What ReadPictureFile says when it refuses file; "read" when it does not.
QString ReadPictureFileRefusal(const QString &file)
{
    try {
        ReadPictureFile(file);
    } catch (const EPictureError &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("read");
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
        ExpectCheap(MeasurePeakCost([&] { return ReadPictureFileRefusal(file) != "read"; }, CostLimit));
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
        ExpectCheap(
            MeasurePeakCost([&] { return ReadPictureFileRefusal(file) == file + tooLarge; }, CostLimit));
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

// A picture on the clipboard or dropped from another program comes as a file's bytes under a
// picture type; the image the platform decodes from them by itself had passed no check, and the
// 60-byte bitmap below became a black picture of 5600 x 5600 (534 MB).
TEST(HostilePictures, OfferedPicturesAreCheckedAsFilesAre)
{
    QImage small(3, 2, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QByteArray png = PngBytes(small);
    const struct
    {
        const char *Name;
        QStringList Types;
        QByteArray Bytes;
        QString Message;
    } cases[] = {
        {"bitmap bomb",
         {"image/bmp"},
         RleBitmapBomb(8, 5600),
         "The picture declares 5600 x 5600 but holds data for far less"},
        {"fax bomb",
         {"image/tiff"},
         BlankFaxTiff(58000, 1100),
         "The picture declares 58000 x 1100 but holds data for far less"},
        {"picture", {"image/png"}, png, ""},
        {"junk, then a picture", {"image/x-junk", "image/png"}, png, ""},
        {"no picture", {"image/x-junk"}, "just words", "The picture is not one this program can read."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectCheap(MeasurePeakCost(
            [&] {
                QMimeData data;
                for (const QString &type : c.Types)
                    data.setData(type, type == "image/x-junk" ? QByteArray("just words") : c.Bytes);
                TBitmap picture(1, 1);
                const QString message = LoadOfferedPicture(data, picture);
                const QSize kept = message.isEmpty() ? QSize(3, 2) : QSize(1, 1);
                return OffersPicture(data) && message == c.Message &&
                       QSize(picture.Width(), picture.Height()) == kept;
            },
            CostLimit));
    }
    // An image handed over within the program is held to the same largest picture (in a child:
    // its room, freed here, would let the readers of the tests below find room they should not).
    ExpectCheap(MeasurePeakCost(
        [&] {
            QMimeData handed;
            handed.setImageData(QImage(8193, 8192, QImage::Format_Mono));
            TBitmap picture;
            return LoadOfferedPicture(handed, picture) == "The picture is too large (8193 x 8192)." &&
                   picture.Empty();
        },
        CostLimit));
    QMimeData handed;
    handed.setImageData(small);
    TBitmap picture;
    EXPECT_EQ(LoadOfferedPicture(handed, picture), "");
    EXPECT_EQ(picture.GetPixel(2, 1), 0x0000FF);
    EXPECT_FALSE(OffersPicture(QMimeData()));
}

// The reader's own reason reaches the user: a picture bomb, a pipe and a device are not told as
// "not a picture".
TEST(HostilePictures, LoadingAPictureFileTellsTheReadersReason)
{
    const QString bomb = Saved(QStringLiteral("reason_bomb.bmp"), RleBitmapBomb(8, 5600));
    const QString pipe = HostileFolder() + QStringLiteral("/reason_pipe.bmp");
    QFile::remove(pipe);
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString unknown = Saved(QStringLiteral("reason_words.xyz"), "just words");
    const struct
    {
        QString File;
        QString Message;
    } cases[] = {
        {bomb, bomb + ": the picture declares 5600 x 5600 but holds data for far less"},
        {pipe, pipe + " is not a file"},
        {"/dev/zero", "/dev/zero is not a file"},
        {unknown, unknown + " is not a picture this program can read."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        TBitmap picture(2, 2);
        EXPECT_EQ(LoadPictureFile(c.File, picture).toStdString(), c.Message.toStdString());
        EXPECT_EQ(picture.Width(), 2);
    }
}

// Fax coding repeats a row in one bit however wide: the rows alone were bounded by the bytes, and
// 263 bytes made a picture of 58000 x 1100, 12 s and 619 MB to read.
TEST(HostilePictures, FaxPicturesAreBoundedInWidthAndHeight)
{
    const QByteArray bomb = BlankFaxTiff(58000, 1100);
    ASSERT_EQ(bomb.size(), 263);
    const QString file = Saved(QStringLiteral("fax_bomb.tif"), bomb);
    const QString farLess = QDir::toNativeSeparators(file) +
                            QStringLiteral(": the picture declares 58000 x 1100 but holds data for far less");
    ExpectCheap(MeasurePeakCost(
        [&] {
            TPictorIO io;
            io.LoadFromFile(file);
            return io.Aborting() && io.LastError() == farLess;
        },
        CostLimit));
    ExpectCheap(MeasurePeakCost([&] { return ReadPictureFileRefusal(file) == farLess; }, CostLimit));
    // Blank pages of fax machines' sizes, up to A3 at 16 dots a millimetre, pass.
    for (const QSize page : {QSize(1728, 1100), QSize(3456, 4680), QSize(4864, 6912), QSize(4864, 800)}) {
        SCOPED_TRACE(page.width());
        QBuffer buffer;
        buffer.setData(BlankFaxTiff(uint32_t(page.width()), uint32_t(page.height())));
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(DeclaredSizeRefusal(buffer), QString());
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

TEST(HostilePictures, ABlankFaxPageIsRead)
{
    // A4 at 300 dots an inch, beyond what is taken on trust, in 562 bytes of fax coding.
    const QString file = Saved(QStringLiteral("blank_fax_a4.tif"), BlankFaxTiff(2480, 3508));
    TPictorIO reader;
    reader.LoadFromFile(file);
    EXPECT_FALSE(reader.Aborting()) << reader.LastError().toStdString();
    EXPECT_EQ(reader.PxBitmap()->Width(), 2480);
    EXPECT_EQ(reader.PxBitmap()->Height(), 3508);
}
