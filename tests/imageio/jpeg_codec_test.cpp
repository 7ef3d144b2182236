// The JPEG reader and writer, checked against libjpeg-turbo's cjpeg and djpeg and ImageMagick. The
// files written are kept in jpeg_samples/ beside the test executable.

#include "jpeg_png_support.h"

#include "imageio/io_params.h"
#include "imageio/jpeg_codec.h"

#include <QBuffer>
#include <QTemporaryDir>

namespace {

const QString Djpeg = "/usr/bin/djpeg";
const QString Cjpeg = "/usr/bin/cjpeg";
const QString Convert = "/usr/bin/convert";

QByteArray Encode(TPxBitmap &image, TIOParamsVals &params, bool *aborting = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TTestProgress progress;
    EncodeJpegStream(buffer, image, params, progress.Record);
    if (aborting)
        *aborting = progress.Aborting;
    else
        EXPECT_FALSE(progress.Aborting);
    return buffer.data();
}

struct TDecoded
{
    std::unique_ptr<TPxBitmap> Image = std::make_unique<TPxBitmap>();
    std::unique_ptr<TIOParamsVals> Params = std::make_unique<TIOParamsVals>();
    bool Aborting = false;
};

TDecoded Decode(const QByteArray &bytes, const std::function<void(TIOParamsVals &)> &setUp = {},
                bool paramsOnly = false)
{
    TDecoded d;
    if (setUp)
        setUp(*d.Params);
    TReadBuffer buffer(bytes);
    TTestProgress progress;
    DecodeJpegStream(buffer, *d.Image, paramsOnly, progress.Record, *d.Params);
    d.Aborting = progress.Aborting;
    return d;
}

// Each colour space the writer offers, baseline and progressive: djpeg reads the file, our reader
// finds the colour space and the pixels (within JPEG's loss) again, and so does djpeg.
TEST(JpegCodec, EveryColourSpaceRoundTripsAndDjpegReadsIt)
{
    REQUIRE_TOOL(Djpeg);
    const QString folder = SamplesFolder("jpeg_samples");
    const struct
    {
        uint8_t Space;
        const char *Name;
        int Samples;
    } spaces[] = {{0, "rgb", 3}, {1, "gray", 1}, {2, "ycbcr", 3}, {3, "cmyk", 4}, {4, "ycck", 4}};
    auto source = Gradient(61, 37);
    for (const auto &space : spaces)
        for (const bool progressive : {false, true}) {
            SCOPED_TRACE(std::string(space.Name) + (progressive ? " progressive" : ""));
            TIOParamsVals params;
            params.JPEGColorSpace = space.Space;
            params.JPEGQuality = 95;
            params.JPEGProgressive = progressive;
            params.SetDpiX(96);
            params.SetDpiY(72);
            const QByteArray file = Encode(*source, params);
            const QString path = folder + "/" + space.Name + (progressive ? "_progressive" : "") + ".jpg";
            ASSERT_TRUE(WriteFile(path, file));

            const TDecoded d = Decode(file);
            ASSERT_FALSE(d.Aborting);
            EXPECT_EQ(d.Params->JPEGColorSpace, space.Space);
            EXPECT_EQ(d.Params->SamplesPerPixel, space.Samples);
            EXPECT_EQ(d.Params->JPEGProgressive, progressive);
            EXPECT_EQ(d.Params->JPEGWarningCount, 0);
            EXPECT_EQ(d.Image->PixelFormat(), TPxPixelFormat::px24RGB);
            std::unique_ptr<TPxBitmap> expected = Gradient(61, 37);
            if (space.Space == 1) {
                // One grey sample per pixel, the luminance of the colour.
                expected = MakeImage(61, 37, [&](int x, int y) {
                    const TRgbRecord c = source->GetRgbPixel(x, y);
                    const int l = (c.Red * 299 + c.Green * 587 + c.Blue * 114 + 500) / 1000;
                    return Rgb(l, l, l);
                });
            }
            EXPECT_LE(MaxDifference(*d.Image, *expected), 12);

            const TToolResult djpeg = RunTool(Djpeg, {"-pnm", path});
            ASSERT_EQ(djpeg.ExitCode, 0) << djpeg.Errors.constData();
            EXPECT_TRUE(djpeg.Errors.isEmpty()) << djpeg.Errors.constData();
            if (space.Space < 3) { // djpeg shows CMYK as it is stored, not as colours
                const auto theirs = FromPnm(djpeg.Output);
                ASSERT_TRUE(theirs);
                EXPECT_LE(MaxDifference(*theirs, *expected), 12);
            }
        }
}

TEST(JpegCodec, ResolutionTravelsInTheJfifHeader)
{
    auto image = Gradient(16, 16);
    TIOParamsVals params;
    params.SetDpiX(150);
    params.SetDpiY(0); // none set: the default resolution
    const QByteArray file = Encode(*image, params);
    TDecoded d = Decode(file);
    EXPECT_EQ(d.Params->DpiX(), 150);
    EXPECT_EQ(d.Params->DpiY(), 300);

    // The same header in dots per centimetre: 118 of them are 299.72 dots per inch, cut to 299.
    QByteArray perCm = file;
    ASSERT_EQ(perCm.mid(6, 5), QByteArray("JFIF\0", 5));
    perCm[13] = 2;
    perCm[14] = 0;
    perCm[15] = 118;
    perCm[16] = 0;
    perCm[17] = 118;
    d = Decode(perCm);
    EXPECT_EQ(d.Params->DpiX(), 299);
    EXPECT_EQ(d.Params->DpiY(), 299);
}

// The start of the data is looked for within 100 bytes of the position.
TEST(JpegCodec, DataIsFoundAfterUpToNinetyNineBytesOfOtherData)
{
    auto image = Gradient(8, 8);
    TIOParamsVals params;
    const QByteArray file = Encode(*image, params);
    for (const int junk : {0, 20, 99, 100}) {
        SCOPED_TRACE(junk);
        const QByteArray bytes = QByteArray(junk, 'x') + file;
        TReadBuffer buffer(bytes);
        EXPECT_EQ(FindJpegSoi(buffer), junk < 100 ? junk : -1);
        EXPECT_EQ(buffer.pos(), 0);
        EXPECT_EQ(Decode(bytes).Aborting, junk >= 100);
    }
    EXPECT_TRUE(Decode(QByteArray()).Aborting);
    EXPECT_TRUE(Decode("not a picture at all").Aborting);
}

// Every scan of a progressive file walks the whole image, so a file of endless scans is refused
// once it passes 500 of them; up to there it reads, with the repeated scans warned about.
TEST(JpegCodec, ProgressiveFileOfEndlessScansIsRefused)
{
    auto image = Gradient(16, 16);
    TIOParamsVals params;
    params.JPEGProgressive = true;
    const QByteArray file = Encode(*image, params);
    const qsizetype lastScan = file.lastIndexOf("\xFF\xDA");
    const QByteArray scan = file.mid(lastScan, file.size() - 2 - lastScan);
    const qsizetype scans = file.count("\xFF\xDA");
    for (const qsizetype total : {qsizetype(500), qsizetype(501)}) {
        SCOPED_TRACE(total);
        const QByteArray many = file.left(file.size() - 2) + scan.repeated(total - scans) + file.right(2);
        const TDecoded d = Decode(many);
        EXPECT_EQ(d.Aborting, total > 500);
        EXPECT_GT(d.Params->JPEGWarningCount, 0);
    }
}

// A frame header announcing more pixels than an image may hold is refused before decoding starts.
TEST(JpegCodec, ImpossibleSizeSetsAborting)
{
    auto image = Gradient(16, 16);
    TIOParamsVals params;
    params.JPEGProgressive = true;
    QByteArray file = Encode(*image, params);
    const qsizetype frame = file.indexOf("\xFF\xC2");
    ASSERT_GT(frame, 0);
    file[frame + 5] = char(0xFF); // 0xFF10 rows
    file[frame + 7] = char(0xFF); // of 0xFF10 pixels
    const TDecoded d = Decode(file);
    EXPECT_TRUE(d.Aborting);
    EXPECT_EQ(d.Params->JPEGOriginalWidth, 0xFF10);
    EXPECT_EQ(d.Image->Width(), 0);
}

// A file cut short inside its image data is completed by the library, with the warnings counted,
// not refused.
TEST(JpegCodec, TruncatedFileReadsWithWarnings)
{
    auto image = Gradient(64, 64);
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive);
        TIOParamsVals params;
        params.JPEGProgressive = progressive;
        const QByteArray file = Encode(*image, params);
        // Halfway through the data of the middle scan (the only one of a baseline file).
        QList<qsizetype> scans;
        for (qsizetype at = file.indexOf("\xFF\xDA"); at >= 0; at = file.indexOf("\xFF\xDA", at + 2))
            scans << at;
        ASSERT_FALSE(scans.isEmpty());
        const qsizetype scan = scans[scans.size() / 2];
        const qsizetype data = scan + 2 + (uint8_t(file[scan + 2]) << 8 | uint8_t(file[scan + 3]));
        const qsizetype next =
            scans.size() / 2 + 1 < scans.size() ? scans[scans.size() / 2 + 1] : file.size();
        const TDecoded d = Decode(file.left((data + next) / 2));
        EXPECT_FALSE(d.Aborting);
        EXPECT_GT(d.Params->JPEGWarningCount, 0);
        EXPECT_NE(d.Params->JPEGWarningCode, 0);
        EXPECT_EQ(d.Image->Width(), 64);
        EXPECT_EQ(d.Image->Height(), 64);
    }
}

TEST(JpegCodec, ScaleFitsTheTargetSizeFromAbove)
{
    auto image = Gradient(900, 700);
    TIOParamsVals params;
    const QByteArray file = Encode(*image, params);
    const struct
    {
        uint8_t Scale;
        int Width, Height;
        int Denominator, OutWidth, OutHeight;
    } cases[] = {
        {0, 100, 100, 4, 225, 175}, {0, 0, 100, 1, 900, 700},   {0, 900, 701, 1, 900, 700},
        {0, 10, 10, 8, 113, 88},    {1, 100, 100, 1, 900, 700}, {2, 0, 0, 2, 450, 350},
        {3, 0, 0, 4, 225, 175},     {4, 0, 0, 8, 113, 88},
    };
    for (const auto &c : cases)
        for (const bool paramsOnly : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << int(c.Scale) << " " << c.Width << "x" << c.Height << " " << paramsOnly);
            const TDecoded d = Decode(
                file,
                [&](TIOParamsVals &p) {
                    p.JPEGScale = c.Scale;
                    p.Width = c.Width;
                    p.Height = c.Height;
                },
                paramsOnly);
            ASSERT_FALSE(d.Aborting);
            EXPECT_EQ(d.Params->JPEGScaleUsed, c.Denominator);
            EXPECT_EQ(d.Params->Width, c.OutWidth);
            EXPECT_EQ(d.Params->Height, c.OutHeight);
            EXPECT_EQ(d.Params->JPEGOriginalWidth, 900);
            EXPECT_EQ(d.Params->JPEGOriginalHeight, 700);
            EXPECT_EQ(d.Image->Width(), paramsOnly ? 0 : c.OutWidth);
        }
}

// Comment and application markers come back in order and are written again; the file's own JFIF
// header is not kept (a fresh one is written) and an Adobe marker is left to the library.
TEST(JpegCodec, MarkersAreKeptAndWrittenBack)
{
    auto image = Gradient(16, 16);
    TIOParamsVals params;
    params.JPEGMarkerList.AddMarker(0xFE, "first comment");
    params.JPEGMarkerList.AddMarker(0xE5, QByteArray("\0\1\2app5", 7));
    params.JPEGMarkerList.AddMarker(0xEE, "Adobe stale");
    params.JPEGMarkerList.AddMarker(0xFE, QByteArray(65533, 'c'));
    const QByteArray file = Encode(*image, params);
    TDecoded d = Decode(file);
    ASSERT_FALSE(d.Aborting);
    const TPxMarkerList &read = d.Params->JPEGMarkerList;
    ASSERT_EQ(read.Count(), 3);
    EXPECT_EQ(read.MarkerType(0), 0xFE);
    EXPECT_EQ(read.MarkerData(0), "first comment");
    EXPECT_EQ(read.MarkerType(1), 0xE5);
    EXPECT_EQ(read.MarkerData(1), QByteArray("\0\1\2app5", 7));
    EXPECT_EQ(read.MarkerData(2).size(), 65533);

    // Saved again with what was read: the same markers, one JFIF header.
    const QByteArray again = Encode(*d.Image, *d.Params);
    EXPECT_EQ(again.count("JFIF"), 1);
    EXPECT_EQ(Decode(again).Params->JPEGMarkerList, read);
}

TEST(JpegCodec, LibraryFailureOnWritingRaisesAfterReleasingEverything)
{
    auto image = Gradient(16, 16);
    TIOParamsVals params;
    params.JPEGMarkerList.AddMarker(0xFE, QByteArray(70000, 'c')); // longer than a marker can be
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TTestProgress progress;
    try {
        EncodeJpegStream(buffer, *image, params, progress.Record);
        FAIL() << "no exception";
    } catch (const EPxJpegException &e) {
        EXPECT_STREQ(e.what(), "Bogus marker length");
    }
    EXPECT_TRUE(progress.Aborting);
}

// Progress runs to 100 by rows; a handler that cancels halfway stops the reader and the writer.
TEST(JpegCodec, ProgressReachesHundredAndCancelStops)
{
    auto image = Gradient(40, 30);
    TIOParamsVals params;
    const QByteArray file = Encode(*image, params);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        std::vector<int> seen;
        TTestProgress progress;
        progress.Record.OnProgress = [&](TPictorIO *, int percent) {
            seen.push_back(percent);
            if (cancel && percent >= 50)
                progress.Aborting = true;
        };
        TReadBuffer input(file);
        TPxBitmap read;
        TIOParamsVals readParams;
        DecodeJpegStream(input, read, false, progress.Record, readParams);
        EXPECT_EQ(progress.Aborting, cancel);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), cancel ? 50 : 100);
        EXPECT_EQ(seen.size(), cancel ? 15u : 30u);

        seen.clear();
        progress.Aborting = false;
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        EncodeJpegStream(output, *image, params, progress.Record);
        EXPECT_EQ(progress.Aborting, cancel);
        EXPECT_EQ(seen.back(), cancel ? 50 : 100);
    }
}

TEST(JpegCodec, EmptyImageOrShortWriteSetsAborting)
{
    TIOParamsVals params;
    TPxBitmap empty;
    bool aborting = false;
    EXPECT_TRUE(Encode(empty, params, &aborting).isEmpty());
    EXPECT_TRUE(aborting);

    auto image = Gradient(300, 300);
    TShortDevice device(1000);
    TTestProgress progress;
    EncodeJpegStream(device, *image, params, progress.Record);
    EXPECT_TRUE(progress.Aborting);
}

// A colour file stored as RGB (no conversion in the file) keeps red red and blue blue, whoever wrote it.
TEST(JpegCodec, RgbFilesKeepRedAndBlueApart)
{
    REQUIRE_TOOL(Cjpeg);
    auto halves = MakeImage(32, 16, [](int x, int) { return x < 16 ? Rgb(255, 0, 0) : Rgb(0, 0, 255); });
    TIOParamsVals params;
    params.JPEGColorSpace = 0;
    params.JPEGQuality = 100;
    TDecoded ours = Decode(Encode(*halves, params));
    ASSERT_EQ(ours.Params->JPEGColorSpace, 0);
    EXPECT_LE(MaxDifference(*ours.Image, *halves), 8);

    QTemporaryDir temp;
    ASSERT_TRUE(WriteFile(temp.filePath("halves.ppm"), ToPpm(*halves)));
    const TToolResult cjpeg = RunTool(Cjpeg, {"-rgb", "-quality", "100", temp.filePath("halves.ppm")});
    ASSERT_EQ(cjpeg.ExitCode, 0) << cjpeg.Errors.constData();
    TDecoded theirs = Decode(cjpeg.Output);
    ASSERT_FALSE(theirs.Aborting);
    EXPECT_EQ(theirs.Params->JPEGColorSpace, 0);
    EXPECT_LE(MaxDifference(*theirs.Image, *halves), 8);
}

// Files of the independent encoders: cjpeg (baseline, progressive) and ImageMagick (Adobe's
// inverted CMYK, stored as YCCK) read as the picture they were made from.
TEST(JpegCodec, ReadsFilesOfIndependentEncoders)
{
    REQUIRE_TOOL(Cjpeg);
    REQUIRE_TOOL(Convert);
    QTemporaryDir temp;
    auto source = Gradient(50, 30);
    ASSERT_TRUE(WriteFile(temp.filePath("source.ppm"), ToPpm(*source)));
    const struct
    {
        QString Program;
        QStringList Arguments;
        uint8_t Space;
        bool Progressive;
        int Tolerance;
    } makers[] = {
        {Cjpeg, {"-quality", "95", temp.filePath("source.ppm")}, 2, false, 12},
        {Cjpeg, {"-quality", "95", "-progressive", temp.filePath("source.ppm")}, 2, true, 12},
        {Convert,
         {temp.filePath("source.ppm"), "-quality", "95", "-colorspace", "CMYK", "jpg:-"},
         4,
         false,
         16},
    };
    for (const auto &maker : makers) {
        SCOPED_TRACE(maker.Arguments.join(' ').toStdString());
        const TToolResult made = RunTool(maker.Program, maker.Arguments);
        ASSERT_EQ(made.ExitCode, 0) << made.Errors.constData();
        const TDecoded d = Decode(made.Output);
        ASSERT_FALSE(d.Aborting);
        EXPECT_EQ(d.Params->JPEGColorSpace, maker.Space);
        EXPECT_EQ(d.Params->JPEGProgressive, maker.Progressive);
        EXPECT_LE(MaxDifference(*d.Image, *source), maker.Tolerance);
    }
}

} // namespace
