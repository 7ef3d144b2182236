/*
 * Tests the conversion between bitmaps and BMP bytes and the reading of picture files.
 * PictureRowBytes turns a TBitmap or QImage into a whole BMP file, and ReadPictureRow turns such
 * bytes back into a TBitmap that is compared with what QImage decodes. ReadPictureFile loads any
 * picture QImage can read. Malformed, oversized or truncated input must throw EPictureError with a
 * set message and leave the target bitmap as it was.
 */
#include "platform/picture_reader.h"

#include "platform/color.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace {

// Writes value as four little-endian bytes at offset at, the byte order of BMP header fields; the
// tests use it to patch width at 18 and height at 22 into a finished header.
void PutLE(QByteArray &bytes, int at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A whole 24-bit BMP file of the given size, every pixel red.
QByteArray RedBmp(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::red);
    return PictureRowBytes(image);
}

// Runs call and returns the EPictureError text it throws, or "accepted" when it returns; any other
// exception reaches the test unchanged.
QString MessageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const EPictureError &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("accepted");
}

TEST(PictureRow, BytesStoredFromAPictureReadBack)
{
    const QByteArray bytes = RedBmp(5, 3);
    ASSERT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(bytes[28], 24); // bits per pixel
    TBitmap bitmap;
    ReadPictureRow(bytes, bitmap);
    ASSERT_EQ(bitmap.Width(), 5);
    ASSERT_EQ(bitmap.Height(), 3);
    // Red read back is 0x0000FF once masked to 24 bits, so the colour value keeps red in its low
    // byte.
    EXPECT_EQ(bitmap.GetPixel(4, 2) & 0xFFFFFF, 0x0000FF);
    // Empty bytes clear the bitmap rather than throw.
    ReadPictureRow(QByteArray(), bitmap);
    EXPECT_TRUE(bitmap.Empty());
}

// A bitmap is stored as the bytes its image gives, whatever its format and row padding, and
// stored rows read back as the image library reads them: both are done without the library now.
TEST(PictureRow, ABitmapIsStoredAndReadAsTheImageLibraryDoes)
{
    std::vector<TBitmap> pictures;
    // The 24-bit widths 1, 5 and 6 give rows of 3, 15 and 18 bytes, which pad to 4, 16 and 20, so
    // each padding amount is covered; 1-, 8- and 32-bit formats are covered too.
    for (const auto &[width, height, format] : {std::tuple{1, 1, TPixelFormat::pf24bit}, {5, 3, TPixelFormat::pf24bit},
                                                 {6, 2, TPixelFormat::pf24bit}, {7, 4, TPixelFormat::pf1bit},
                                                 {3, 5, TPixelFormat::pf8bit}, {2, 2, TPixelFormat::pf32bit}}) {
        TBitmap b(width, height, format);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                b.SetPixel(x, y, RGB(40 * x + 7, 50 * y + 3, (x * y * 37) & 0xFF));
        pictures.push_back(b);
    }
    // The 7 x 4 one-bit picture gets a palette colour of its own, which must survive being stored
    // and read.
    pictures[3].Palette()[1] = TRGBQuad{10, 200, 30, 0}; // a 1-bit picture's own colours
    for (const TBitmap &picture : pictures) {
        SCOPED_TRACE(picture.Width());
        const QByteArray bytes = PictureRowBytes(picture);
        // Storing the bitmap and storing its QImage must give identical bytes.
        EXPECT_EQ(bytes, PictureRowBytes(picture.ToImage()));
        TBitmap read;
        ReadPictureRow(bytes, read);
        TBitmap expected;
        expected.FromImage(QImage::fromData(bytes, "BMP"));
        ASSERT_EQ(read.Width(), expected.Width());
        ASSERT_EQ(read.Height(), expected.Height());
        // Whatever format was stored, reading gives a 24-bit bitmap, so its rows can be compared
        // byte for byte with the one built from QImage.
        EXPECT_EQ(read.PixelFormat(), TPixelFormat::pf24bit);
        EXPECT_TRUE(std::equal(read.Bits(), read.Bits() + read.RowBytes() * read.Height(), expected.Bits()));
    }
}

TEST(PictureRow, BadBytesAreRefusedAndTheBitmapKept)
{
    // A 4 x 4 24-bit picture has 12-byte rows with no padding, so taking 12 bytes off the end
    // removes exactly one stored row.
    const QByteArray whole = RedBmp(4, 4);
    QByteArray huge = whole;
    PutLE(huge, 18, 20000);
    PutLE(huge, 22, 30000);
    QByteArray topDownHuge = whole;
    PutLE(topDownHuge, 18, 20000);
    // A negative height marks top-row-first storage; the message still reports the height as
    // 30000.
    PutLE(topDownHuge, 22, static_cast<uint32_t>(-30000));
    // Pixels that end before the rows the header claims: nothing is allocated for them.
    QByteArray cutShort = whole;
    // 8000 x 8000 at 3 bytes a pixel would need 192,000,000 bytes of rows, far more than the file
    // holds, so the read fails as not valid instead of allocating.
    PutLE(cutShort, 18, 8000);
    PutLE(cutShort, 22, 8000);
    const struct
    {
        const char *What;
        QByteArray Bytes;
        const char *Message;
    } cases[] = {
        {"no bitmap", "BM not really", "Bitmap image is not valid"},
        {"a PNG",
         [] {
             QByteArray png;
             QBuffer buffer(&png);
             buffer.open(QIODevice::WriteOnly);
             // A real PNG in memory: QImage could read it, but ReadPictureRow refuses it.
             QImage(2, 2, QImage::Format_RGB888).save(&buffer, "PNG");
             return png;
         }(),
         "Bitmap image is not valid"},
        {"last row missing", whole.left(whole.size() - 12), "Bitmap image is not valid"},
        {"too large", huge, "Bitmap image is too large (20000 x 30000)"},
        {"too large, top row first", topDownHuge, "Bitmap image is too large (20000 x 30000)"},
        {"cut short", cutShort, "Bitmap image is not valid"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // Starts non-empty so each case can show that a refused read leaves the width and height
        // alone.
        TBitmap bitmap(2, 3);
        EXPECT_EQ(MessageOf([&] { ReadPictureRow(c.Bytes, bitmap); }), c.Message);
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(bitmap.Height(), 3);
    }
}

TEST(PictureFile, AnyReadableKindAndClearRefusals)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("blue.png");
    QImage blue(3, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(png));
    // ReadPictureFile returns a QImage and takes kinds other than BMP.
    const QImage read = ReadPictureFile(png);
    EXPECT_EQ(read.size(), QSize(3, 2));

    const QString text = dir.filePath("notes.png");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just some words");
    }
    // A refusal puts the file name in its message, and unreadable content and a missing file give
    // the same text.
    EXPECT_EQ(MessageOf([&] { ReadPictureFile(text); }),
              QStringLiteral("%1 is not a picture this program can read.").arg(text));
    const QString missing = dir.filePath("gone.bmp");
    EXPECT_EQ(MessageOf([&] { ReadPictureFile(missing); }),
              QStringLiteral("%1 is not a picture this program can read.").arg(missing));

    const QString huge = dir.filePath("huge.bmp");
    {
        QByteArray bytes = RedBmp(4, 4);
        PutLE(bytes, 18, 20000);
        PutLE(bytes, 22, 30000);
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The size check also applies to files, with the file name in place of "Bitmap image".
    EXPECT_EQ(MessageOf([&] { ReadPictureFile(huge); }),
              QStringLiteral("%1 is too large (20000 x 30000).").arg(huge));
}

} // namespace

namespace {

// A 4 x 2 run-length coded 8-bit BMP: a header, a grey palette and then codes.
QByteArray Rle8Bmp(const QByteArray &codes)
{
    // The 40-byte info header holds its own size, width 4, height 2, then planes, bit count,
    // compression and the byte count of the codes.
    QByteArray info(40, '\0');
    PutLE(info, 0, 40);
    PutLE(info, 4, 4);
    PutLE(info, 8, 2);
    info[12] = 1;       // planes
    info[14] = 8;       // bits per pixel
    PutLE(info, 16, 1); // BI_RLE8
    PutLE(info, 20, uint32_t(codes.size()));
    QByteArray palette;
    // 256 four-byte entries, each a grey whose three channels equal its index, so a pixel's masked
    // low byte gives its index back.
    for (int i = 0; i < 256; ++i)
        palette += QByteArray(3, char(i)) + '\0';
    QByteArray file("BM");
    file += QByteArray(12, '\0');
    // The file size at offset 2 and the pixel offset at 10 both count the 14-byte file header, the
    // 40-byte info header and the 1024-byte palette.
    PutLE(file, 2, uint32_t(14 + 40 + palette.size() + codes.size()));
    PutLE(file, 10, uint32_t(14 + 40 + palette.size()));
    return file + info + palette + codes;
}

TEST(PictureRow, RunLengthCodesMustReachTheirEndMark)
{
    // Four pixels of 9, end of line, four of 200, end of bitmap.
    const QByteArray whole = QByteArray::fromHex("0409"
                                                 "0000"
                                                 "04c8"
                                                 "0001");
    TBitmap bitmap;
    ReadPictureRow(Rle8Bmp(whole), bitmap);
    ASSERT_EQ(bitmap.Width(), 4);
    EXPECT_EQ(bitmap.GetPixel(0, 0) & 0xFF, 200); // the first row coded is the bottom one
    // Index 9 was coded first and lands on row 1, the top row, confirming bottom-up order.
    EXPECT_EQ(bitmap.GetPixel(3, 1) & 0xFF, 9);
    // The same codes without their end mark, or with a literal run cut short, are no whole picture.
    for (const QByteArray &codes : {whole.left(6), QByteArray::fromHex("0409000004c80005aabb")}) {
        TBitmap kept(2, 3);
        EXPECT_EQ(MessageOf([&] { ReadPictureRow(Rle8Bmp(codes), kept); }), "Bitmap image is not valid");
        EXPECT_EQ(kept.Width(), 2);
    }
}

} // namespace
