// Colour reduction of a 1000 x 1000 photo-like image to 256 and 16 colours, with the mean
// squared error against the source, beside ImageMagick's `convert -colors N +dither` on the
// same pixels.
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

constexpr int kSize = 1000;

// Smooth colour fields with soft shapes and a little grain, the kind of content a photograph has.
TPxBitmap &Photo()
{
    static TPxBitmap image;
    if (image.Width() == 0) {
        image.SetLocation(TPxLocation::pxMemory);
        image.Allocate(kSize, kSize, TPxPixelFormat::px24RGB);
        std::mt19937 rng(20240611);
        std::normal_distribution<double> grain(0.0, 6.0);
        for (int y = 0; y < kSize; ++y) {
            uint8_t *row = image.ScanLine(y);
            for (int x = 0; x < kSize; ++x) {
                const double u = x / double(kSize), v = y / double(kSize);
                const double sky = 0.5 + 0.5 * std::sin(6.0 * u + 2.0 * v);
                const double sun = std::exp(-((u - 0.7) * (u - 0.7) + (v - 0.3) * (v - 0.3)) * 18.0);
                const double hill = v > 0.6 + 0.1 * std::sin(9.0 * u) ? 1.0 : 0.0;
                const double r = 200 * sky * (1 - hill) + 255 * sun + 60 * hill + grain(rng);
                const double g =
                    120 + 80 * v * (1 - hill) + 150 * hill * (0.5 + 0.5 * std::cos(20 * u)) + grain(rng);
                const double b = 255 * (1 - v) * (1 - hill) + 40 * sun + 30 * hill + grain(rng);
                row[3 * x] = uint8_t(std::clamp(b, 0.0, 255.0));
                row[3 * x + 1] = uint8_t(std::clamp(g, 0.0, 255.0));
                row[3 * x + 2] = uint8_t(std::clamp(r, 0.0, 255.0));
            }
        }
    }
    return image;
}

// Per channel, over every pixel.
double MeanSquaredError(TPxBitmap &source, const std::function<TRgbRecord(int, int)> &pixel)
{
    double sum = 0;
    for (int y = 0; y < kSize; ++y) {
        const uint8_t *row = source.ScanLine(y);
        for (int x = 0; x < kSize; ++x) {
            const TRgbRecord q = pixel(x, y);
            const double db = row[3 * x] - q.Blue, dg = row[3 * x + 1] - q.Green, dr = row[3 * x + 2] - q.Red;
            sum += db * db + dg * dg + dr * dr;
        }
    }
    return sum / (3.0 * kSize * kSize);
}

void BM_Quantize(benchmark::State &state)
{
    TPxBitmap &photo = Photo();
    const int colors = int(state.range(0));
    TPxBitmap reduced;
    for (auto _ : state) {
        state.PauseTiming();
        reduced.Assign(photo);
        reduced.SetQuantizeColors(colors);
        state.ResumeTiming();
        reduced.SetPixelFormat(TPxPixelFormat::px8p);
    }
    state.counters["mse"] = MeanSquaredError(photo, [&](int x, int y) { return reduced.GetRgbPixel(x, y); });
}

QString ConvertProgram()
{
    // The real ImageMagick first; a wrapper earlier on the path may only forward to it.
    if (QFile::exists(QStringLiteral("/usr/bin/convert")))
        return QStringLiteral("/usr/bin/convert");
    return QStandardPaths::findExecutable(QStringLiteral("convert"));
}

void BM_ImageMagick(benchmark::State &state)
{
    const QString program = ConvertProgram();
    if (program.isEmpty()) {
        state.SkipWithError("ImageMagick's convert is not installed");
        return;
    }
    TPxBitmap &photo = Photo();
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("photo.ppm"));
    const QString output = dir.filePath(QStringLiteral("reduced.bmp"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the input image");
            return;
        }
        file.write(QByteArray("P6\n") + QByteArray::number(kSize) + ' ' + QByteArray::number(kSize) +
                   "\n255\n");
        QByteArray rgb(kSize * 3, '\0');
        for (int y = 0; y < kSize; ++y) {
            const uint8_t *row = photo.ScanLine(y);
            for (int x = 0; x < kSize; ++x) {
                rgb[3 * x] = char(row[3 * x + 2]);
                rgb[3 * x + 1] = char(row[3 * x + 1]);
                rgb[3 * x + 2] = char(row[3 * x]);
            }
            file.write(rgb);
        }
    }
    const QStringList args = {input, QStringLiteral("-colors"), QString::number(state.range(0)),
                              QStringLiteral("+dither"), output};
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(program, args);
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            state.SkipWithError("convert failed");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    const QImage result = QImage(output).convertToFormat(QImage::Format_RGB32);
    if (result.width() != kSize || result.height() != kSize) {
        state.SkipWithError("cannot read convert's output");
        return;
    }
    state.counters["mse"] = MeanSquaredError(photo, [&](int x, int y) {
        const QRgb c = result.pixel(x, y);
        return TRgbRecord{uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c))};
    });
}

} // namespace

BENCHMARK(BM_Quantize)->Arg(256)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageMagick)->Arg(256)->Arg(16)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
