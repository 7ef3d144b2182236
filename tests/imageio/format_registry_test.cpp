/*
 * Checks the format registry: lookups by extension and by type over the built-in records, formats
 * registered at run time and removed again by ResetFileFormats, content detection through
 * DetectStreamFormat with its size and offset thresholds, and how FindFileFormat weighs a file's
 * name for icons and cursors. Detect wraps each byte array in a read-only buffer at a chosen
 * position and also checks that detection leaves that position where it found it. Registered
 * formats are global state, so the registration test resets them before it ends and later tests
 * see only the built-in records.
 */
#include "imageio/format_registry.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int Detect(const QByteArray &bytes, qint64 at = 0)
{
    // QBuffer needs a mutable array, so detection reads a copy of the caller's bytes.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(at);
    const int type = DetectStreamFormat(buffer);
    // Detection must look ahead without consuming: a reader that runs after it has to start from
    // the same position, and this check fails whenever a test function reads without seeking back.
    EXPECT_EQ(buffer.pos(), at);
    return type;
}

// Zero bytes of the given size whose leading bytes are start, which must not be longer than size;
// Filled(129, {10, 5}) gives 10, 5 and then 127 zeros.
QByteArray Filled(int size, std::initializer_list<uint8_t> start = {})
{
    QByteArray bytes(size, '\0');
    int i = 0;
    for (uint8_t b : start)
        bytes[i++] = char(b);
    return bytes;
}

// offset filler bytes, then a JPEG start-of-image and APP0 marker and 40 zeros, so the result is
// offset + 44 bytes long and the marker begins at index offset.
QByteArray JpegAt(int offset)
{
    QByteArray bytes(offset, 'x');
    return bytes + QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(40, '\0');
}

} // namespace

TEST(FormatRegistry, BuiltInRecordsAndLookups)
{
    const TIOFileFormatInfo *jpeg = FindFormatByExtension(QStringLiteral("jpe"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->FileType, TIOFileType::JPEG);
    EXPECT_EQ(jpeg->Description, QStringLiteral("JPEG Bitmap"));
    // Extension lookup ignores case: PIX and pix find the same TGA record.
    ASSERT_TRUE(FindFormatByExtension(QStringLiteral("PIX")));
    EXPECT_EQ(FindFormatByExtension(QStringLiteral("pix"))->FileType, TIOFileType::TGA);
    // AVI has a type number but no record, so both lookups give null, and the extension helpers
    // below give 0 and an empty string for it.
    EXPECT_EQ(FindFormatByExtension(QStringLiteral("avi")), nullptr);
    EXPECT_EQ(FindFormatByType(TIOFileType::AVI), nullptr);
    EXPECT_EQ(FindFormatByType(TIOFileType::CUR)->WriteFunction, nullptr);
    EXPECT_EQ(FindFormatByType(TIOFileType::PDF)->ReadFunction, nullptr);
    EXPECT_EQ(FindFormatByType(TIOFileType::PNG)->DialogPage, TIOPreviewsPage::PNG);
    // The TIFF record lists five extensions, indexed 0 to 4; index 5 is past the end and yields an
    // empty string rather than failing.
    EXPECT_EQ(ExtensionCount(TIOFileType::TIFF), 5);
    EXPECT_EQ(ExtensionOf(TIOFileType::TIFF, 4), QStringLiteral("G3F"));
    EXPECT_EQ(ExtensionOf(TIOFileType::TIFF, 5), QString());
    EXPECT_EQ(ExtensionOf(TIOFileType::AVI, 0), QString());
    EXPECT_EQ(ExtensionCount(TIOFileType::AVI), 0);
}

TEST(FormatRegistry, RegisteredFormatsAreFoundAfterTheBuiltInOnes)
{
    TIOFileFormatInfo mine;
    // A type number with no built-in record; its JPG extension also belongs to the built-in JPEG,
    // which the lookup below must still return.
    mine.FileType = 40;
    mine.Description = QStringLiteral("Test Format");
    mine.Extensions = QStringLiteral("TST;JPG");
    mine.TestFunction = [](QIODevice &s) { return s.peek(3) == "TST"; };
    RegisterFileFormat(mine);
    const TIOFileFormatInfo *found = FindFormatByExtension(QStringLiteral("tst"));
    ASSERT_TRUE(found);
    EXPECT_FALSE(IsBuiltInRecord(*found));
    EXPECT_EQ(FindFormatByExtension(QStringLiteral("jpg"))->FileType, TIOFileType::JPEG); // first wins
    // A registered test is asked before every fixed one.
    EXPECT_EQ(Detect(QByteArray("TSTGIF") + QByteArray(20, '\0')), 40);
    // Drops the registered record, so the tst lookup fails again and the built-in records are
    // untouched.
    ResetFileFormats();
    EXPECT_EQ(FindFormatByExtension(QStringLiteral("tst")), nullptr);
    EXPECT_TRUE(IsBuiltInRecord(*FindFormatByType(TIOFileType::GIF)));
}

TEST(FormatRegistry, DetectionThresholds)
{
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
        int Type;
    };
    // The thresholds these cases pin: GIF needs 14 bytes, a JPEG marker is found at offset 99 but
    // not at 100, PCX needs second byte 5 and more than 128 bytes, BMP more than 14 bytes and PNG
    // more than its 8-byte signature.
    const TCase cases[] = {
        {"GIF in 13 bytes", QByteArray("GIF89a") + QByteArray(7, '\0'), 0},
        {"GIF in 14 bytes", QByteArray("GIF89a") + QByteArray(8, '\0'), TIOFileType::GIF},
        {"JPEG start at 99", JpegAt(99), TIOFileType::JPEG},
        {"JPEG start at 100", JpegAt(100), 0},
        {"PCX 10,5 in 129 bytes", Filled(129, {10, 5}), TIOFileType::PCX},
        {"PCX 10,6 in 129 bytes", Filled(129, {10, 6}), 0},
        {"PCX 10,5 in 128 bytes", Filled(128, {10, 5}), 0},
        {"JPEG stream header", QByteArray("JFIF\0xyz", 8) + Filled(20), TIOFileType::JPEG},
        {"JFIF without its zero", QByteArray("JFIFxxyz") + Filled(20), 0},
        {"PCX2 stream header", QByteArray("PCX2\0", 5) + Filled(10), TIOFileType::PCX},
        {"old PCX header", QByteArray("PCX\0", 4) + Filled(1), TIOFileType::PCX},
        {"BM in 14 bytes", QByteArray("BM") + Filled(12), 0},
        {"BM in 15 bytes", QByteArray("BM") + Filled(13), TIOFileType::BMP},
        {"TIFF little-endian", QByteArray("II*\0", 4) + Filled(10), TIOFileType::TIFF},
        {"TIFF stream header", QByteArray("TIFF\0", 5) + Filled(10), TIOFileType::TIFF},
        {"PNG signature", QByteArray("\x89PNG\r\n\x1a\n", 8) + Filled(8), TIOFileType::PNG},
        {"PNG in 8 bytes", QByteArray("\x89PNG\r\n\x1a\n", 8), 0},
        {"portable pixmap", QByteArray("P6\n2 2\n255\n") + Filled(12), TIOFileType::PXM},
        {"JPEG 2000 code stream", QByteArray("\xFF\x4F\xFF\x51", 4) + Filled(20), TIOFileType::J2KCS},
        {"AVI", QByteArray("RIFF\0\0\0\0AVI LIST", 16), TIOFileType::AVI},
        {"empty", QByteArray(), 0},
        {"nothing known", QByteArray(300, 'q'), 0},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Detect(c.Bytes), c.Type) << c.Name;

    // The size that counts is the whole stream's, and the bytes are read from the position.
    EXPECT_EQ(Detect(QByteArray("xxGIF"), 2), 0);
    // The stream is 23 bytes, over the 14 that GIF needs, though only 3 remain after position 20;
    // in xxGIF the whole stream is 5 bytes, so no GIF is reported there.
    EXPECT_EQ(Detect(QByteArray(20, 'x') + "GIF", 20), TIOFileType::GIF);
}

TEST(FormatRegistry, IconsAndCursorsCountAsEachOtherByName)
{
    QTemporaryDir dir;
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString ico = dir.filePath(QStringLiteral("a.ico"));
    // Qt's own ICO writer gives a real icon; the .cur and .png files below are byte-for-byte
    // copies of it.
    ASSERT_TRUE(QImageWriter(ico, "ico").write(image));
    const QString cur = dir.filePath(QStringLiteral("a.cur"));
    ASSERT_TRUE(QFile::copy(ico, cur));
    const QString png = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(QFile::copy(ico, png));

    EXPECT_EQ(FindFileFormat(ico, false), TIOFileType::ICO);
    EXPECT_EQ(FindFileFormat(ico, true), TIOFileType::ICO);
    // With the second argument true the same icon bytes count as CUR under a .cur name, yet under
    // a .png name they give 0, as does a missing file.
    EXPECT_EQ(FindFileFormat(cur, true), TIOFileType::CUR);
    EXPECT_EQ(FindFileFormat(png, true), 0);
    EXPECT_EQ(FindFileFormat(dir.filePath(QStringLiteral("missing.ico")), true), 0);
}
