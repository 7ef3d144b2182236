// Picture rows are read by the program's own BMP reader for the grid: the pictures the program
// stores, the kinds of bitmap old designs hold, and nothing else.

#include "codec_test_util.h"

#include "imageio/bmp_codec.h"
#include "imageio/picture_row.h"
#include "peak_cost.h"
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

TEST(PictureRow, AThumbnailOfALargePictureCostsAThumbnail)
{
    // 8192 x 8192 in run-length codes of under 600 KB: black above, white below. Read whole it
    // takes some 700 MB (bitmap, grid bitmap, image); the thumbnail keeps every 256th pixel.
    QByteArray bmp(62, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    PutLE(bmp, 10, 62);
    PutLE(bmp, 14, 40);
    PutLE(bmp, 18, 8192);
    PutLE(bmp, 22, 8192);
    bmp[26] = 1;
    bmp[28] = 8;
    PutLE(bmp, 30, 1); // run-length coded, 8 bits
    PutLE(bmp, 46, 2); // two colours: black, white
    bmp[58] = bmp[59] = bmp[60] = char(0xFF);
    for (int row = 0; row < 8192; ++row) { // bottom-up: the white half first
        const char index = row < 4096 ? 1 : 0;
        for (int run = 0; run < 32; ++run)
            bmp.append(char(0xFF)).append(index);
        bmp.append(char(32)).append(index).append('\0').append('\0');
    }
    bmp.append('\0').append('\x01');
    PutLE(bmp, 2, uint32_t(bmp.size()));
    PutLE(bmp, 34, uint32_t(bmp.size() - 62));
    ASSERT_LT(bmp.size(), 600 * 1024);
    const TPeakCost cost = MeasurePeakCost(
        [&] {
            bool tooLarge = true;
            const QImage thumbnail = PictureRowThumbnail(bmp, QSize(128, 32), &tooLarge);
            return !tooLarge && thumbnail.size() == QSize(32, 32) && thumbnail.pixel(5, 5) == qRgb(0, 0, 0) &&
                   thumbnail.pixel(5, 30) == qRgb(255, 255, 255);
        },
        int64_t(64) << 20);
    // Only memory is bounded: every code is still decoded, which takes its time.
    EXPECT_TRUE(cost.Finished);
    EXPECT_TRUE(cost.Outcome);
    EXPECT_LT(cost.PeakBytes, int64_t(64) << 20);
}
