// Colour reduction of a 1000 x 1000 photo-like image to 256 and 16 colours, with the mean
// squared error against the source, beside ImageMagick's `convert -colors N +dither` on the
// same pixels.
#include "bench_images.h"
#include "image/px_bitmap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// The photo's side; MeanSquaredError walks exactly kSize x kSize pixels, and BM_ImageMagick
// refuses convert's output unless it has this size.
constexpr int kSize = 1000;

// Made once, on the first call, while its width is still 0, and shared by both benchmarks, so
// their mse figures measure against the same source.
TPxBitmap &Photo()
{
    static TPxBitmap image;
    if (image.Width() == 0)
        bench::MakePhoto(image, kSize, 20240611);
    return image;
}

// Per channel, over every pixel.
double MeanSquaredError(TPxBitmap &source, const std::function<TRgbRecord(int, int)> &pixel)
{
    // A double, since the sum of squared differences over a million pixels can pass what an int
    // holds.
    double sum = 0;
    for (int y = 0; y < kSize; ++y) {
        const uint8_t *row = source.ScanLine(y);
        for (int x = 0; x < kSize; ++x) {
            const TRgbRecord q = pixel(x, y);
            // Source bytes run blue, green, red per pixel, so each is set against the matching
            // field of the other picture's pixel.
            const double db = row[3 * x] - q.Blue, dg = row[3 * x + 1] - q.Green, dr = row[3 * x + 2] - q.Red;
            sum += db * db + dg * dg + dr * dr;
        }
    }
    // The sum is divided by the channel count, not the pixel count: one pixel off by 2 in every
    // channel gives 12 / 3,000,000 = 0.000004.
    return sum / (3.0 * kSize * kSize);
}

void BM_Quantize(benchmark::State &state)
{
    TPxBitmap &photo = Photo();
    const int colors = int(state.range(0));
    TPxBitmap reduced;
    for (auto _ : state) {
        // Copying the photo and setting the colour count stay out of the timing, and each round
        // starts again from the photo, not from the previous round's reduction.
        state.PauseTiming();
        reduced.Assign(photo);
        reduced.SetQuantizeColors(colors);
        state.ResumeTiming();
        reduced.SetPixelFormat(TPxPixelFormat::px8p);
    }
    // Measured after the loop, on the last round's reduction.
    state.counters["mse"] = MeanSquaredError(photo, [&](int x, int y) { return reduced.GetRgbPixel(x, y); });
}

void BM_ImageMagick(benchmark::State &state)
{
    const QString program = bench::ConvertProgram();
    if (program.isEmpty()) {
        state.SkipWithError("ImageMagick's convert is not installed");
        return;
    }
    TPxBitmap &photo = Photo();
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("photo.ppm"));
    const QString output = dir.filePath(QStringLiteral("reduced.bmp"));
    if (!bench::WritePpm(photo, input)) {
        state.SkipWithError("cannot write the input image");
        return;
    }
    // +dither turns dithering off, so both sides reduce without it.
    const QStringList args = {input, QStringLiteral("-colors"), QString::number(state.range(0)),
                              QStringLiteral("+dither"), output};
    for (auto _ : state) {
        const double seconds = bench::TimeProgram(program, args);
        // A negative time means the command failed, and the whole benchmark is skipped.
        if (seconds < 0) {
            state.SkipWithError("convert failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    // Read after the loop, so the figure is for the last run's file; an unreadable file gives a
    // null image, which fails the size check below.
    const QImage result = QImage(output).convertToFormat(QImage::Format_RGB32);
    if (result.width() != kSize || result.height() != kSize) {
        state.SkipWithError("cannot read convert's output");
        return;
    }
    state.counters["mse"] = MeanSquaredError(photo, [&](int x, int y) {
        const QRgb c = result.pixel(x, y);
        // Fields in blue, green, red order, as in the source rows.
        return TRgbRecord{uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c))};
    });
}

} // namespace

BENCHMARK(BM_Quantize)->Arg(256)->Arg(16)->Unit(benchmark::kMillisecond);
// Each iteration runs a whole process, so the count is fixed at three and the times come from
// TimeProgram, not the library's clock.
BENCHMARK(BM_ImageMagick)->Arg(256)->Arg(16)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
