// Every writer of 1-bit files reduces a picture of exactly two colours the same way: the darker
// colour (red 21, green 71, blue 8) becomes bit 0 and the lighter bit 1, and of two equally
// bright colours the one met first is bit 0. GIF and PNG store the bits as black and white; BMP
// and PCX keep the two colours as their palette.

#include "codec_test_util.h"

#include <gtest/gtest.h>

using namespace codec_test;

namespace {

int Luminance(const TRgbRecord &c)
{
    return c.Red * 21 + c.Green * 71 + c.Blue * 8;
}

} // namespace

TEST(OneBitWriters, TwoColourPicturesKeepTheDarkerColourAsBitZero)
{
    struct TCase
    {
        const char *Name;
        TRgbRecord First, Second; // First is the colour of pixel (0, 0)
        int Width;
        bool Paletted; // the picture is an 8-bit palette image rather than 24-bit
    };
    const TRgbRecord red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255}, black{0, 0, 0};
    const TCase cases[] = {
        {"darker first", blue, red, 11, false},
        {"lighter first", white, black, 9, false},
        {"one column", TRgbRecord{200, 200, 200}, TRgbRecord{10, 10, 10}, 1, false},
        {"equally bright", TRgbRecord{8, 0, 0}, TRgbRecord{0, 0, 21}, 33, false}, // 168 each
        {"paletted", TRgbRecord{250, 240, 10}, TRgbRecord{30, 60, 90}, 17, true},
        {"paletted, a byte wide", red, white, 8, true},
    };
    const QString dir = SamplesDir(QStringLiteral("one_bit_samples"));
    for (const TCase &c : cases)
        for (const char *format : {"gif", "bmp", "pcx", "png"}) {
            SCOPED_TRACE(testing::Message() << c.Name << " as " << format);
            const TPixels pixels = MakePixels(
                c.Width, 5, [&](int x, int y) { return (x * 3 + y) % 5 < 2 ? c.First : c.Second; });
            const TRgbRecord darker = Luminance(c.Second) < Luminance(c.First) ? c.Second : c.First;
            const TRgbRecord lighter = darker == c.First ? c.Second : c.First;

            TPictorIO writer;
            FillImage(*writer.PxBitmap(), pixels);
            if (c.Paletted) {
                writer.PxBitmap()->SetPixelFormat(TPxPixelFormat::px8p);
                ASSERT_EQ(PixelsOf(*writer.PxBitmap()), pixels);
            }
            writer.Params().BitsPerSample = 1;
            writer.Params().SamplesPerPixel = 1;
            const QString path =
                dir + QStringLiteral("/%1.%2").arg(QLatin1String(c.Name)).arg(QLatin1String(format));
            writer.SaveToFile(path);
            ASSERT_FALSE(writer.Aborting());
            TPictorIO reader;
            reader.LoadFromFile(path);
            ASSERT_FALSE(reader.Aborting());

            // The readers show a 1-bit file in black and white.
            const TPixels read = PixelsOf(*reader.PxBitmap());
            const TPixels expected = MakePixels(
                c.Width, 5, [&](int x, int y) { return pixels.At(x, y) == darker ? black : white; });
            EXPECT_EQ(read, expected);
            const std::vector<TRgbRecord> &map = reader.Params().ColorMap;
            if (QByteArray(format) == "bmp" || QByteArray(format) == "pcx") {
                ASSERT_GE(map.size(), 2u);
                EXPECT_EQ(map[0], darker);
                EXPECT_EQ(map[1], lighter);
            }
        }
}
