// Picture rows are read by the program's own BMP reader for the grid: the pictures the program
// stores, the kinds of bitmap old designs hold, and nothing else.

#include "codec_test_util.h"

#include "imageio/bmp_codec.h"
#include "imageio/picture_row.h"
#include "platform/picture_reader.h"

#include <gtest/gtest.h>

using namespace codec_test;

namespace {

QByteArray BmpOf(const TPixels &pixels, int bits, int compression)
{
    TPxBitmap image;
    FillImage(image, pixels);
    TBmpWriteOptions options;
    options.BitsPerSample = bits;
    options.BMPCompression = compression;
    std::vector<TRgbRecord> map;
    return WriteBmpFile(image, options, map).Bytes;
}

void PutLE(QByteArray &bytes, int at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

} // namespace

TEST(PictureRow, TheGridSeesThePicturesItsRowsHold)
{
    const TPixels banded = BandedPixels(13, 7, 9);
    const TPixels two = MakePixels(10, 3, [](int x, int y) {
        return (x + y) % 3 ? TRgbRecord{200, 30, 30} : TRgbRecord{20, 20, 120};
    });
    QImage stored(13, 7, QImage::Format_RGB888);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
            const TRgbRecord c = banded.At(x, y);
            stored.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
        }
    const struct
    {
        const char *What;
        QByteArray Bytes;
        TPixels Expected;
    } cases[] = {
        {"as the program stores it", PictureRowBytes(stored), banded},
        {"8-bit, run-length coded", BmpOf(banded, 8, 1), banded},
        {"4-bit", BmpOf(banded, 4, 0), banded},
        {"1-bit in its own two colours", BmpOf(two, 1, 0), two},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(c.Bytes.startsWith("BM"));
        const QImage image = PictureRowImage(c.Bytes);
        ASSERT_EQ(image.size(), QSize(c.Expected.Width, c.Expected.Height));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const TRgbRecord e = c.Expected.At(x, y);
                EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, qRgb(e.Red, e.Green, e.Blue) & 0xFFFFFF)
                    << x << "," << y;
            }
    }
}

TEST(PictureRow, BytesThatAreNoPictureShowNone)
{
    const QByteArray whole = PictureRowBytes(QImage(4, 4, QImage::Format_RGB888));
    QByteArray huge = whole; // claims 20000 x 30000: refused before anything is allocated
    PutLE(huge, 18, 20000);
    PutLE(huge, 22, 30000);
    for (const QByteArray &bytes :
         {QByteArray(), QByteArray("BM not really"), whole.left(whole.size() - 12), huge})
        EXPECT_TRUE(PictureRowImage(bytes).isNull()) << bytes.left(12).toHex().constData();
}
