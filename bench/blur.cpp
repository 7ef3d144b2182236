// Gaussian blur of a 2048 x 2048 photo-like picture at radius 2, 3 and 8 beside vips
// (`vips gaussblur`, one thread), and the bevel's blur of a 468 x 60 base.
//
// vips is timed as a whole command reading and writing PPM files; `vips copy` of the same file is
// timed in the same round and taken off, so the ratio compares the blurs themselves. Rounds
// interleave ours, the blur command and the copy, and the medians are compared, so a busy machine
// slows all three alike. vips blurs in fixed point with a shorter kernel (its default minimum
// amplitude), so it does somewhat less work per pixel than we do.
#include "bench_images.h"
#include "image/px_bitmap.h"
#include "platform/bitmap.h"
#include "render/gblur.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kSize = 2048;
constexpr int kRounds = 5;

using bench::Aim;
using bench::Median;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TPxBitmap photo;
    bench::MakePhoto(photo, kSize, 20241212);
    TBitmap source(kSize, kSize, TPixelFormat::pf24bit);
    for (int y = 0; y < kSize; ++y)
        std::memcpy(source.ScanLine(y), photo.ScanLine(y), size_t(3) * kSize);

    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("photo.ppm"));
    const QString output = folder.filePath(QStringLiteral("out.ppm"));
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    const bool haveVips = !vips.isEmpty() && bench::WritePpm(photo, input);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));

    std::printf("Gaussian blur of %d x %d, one thread, medians of %d interleaved rounds "
                "(vips: command time less a plain copy)\n",
                kSize, kSize, kRounds);
    std::vector<std::pair<double, double>> ratios; // radius, ours / vips
    for (double radius : {2.0, 3.0, 8.0}) {
        std::vector<double> ours, theirs, copies;
        for (int round = 0; round < kRounds; ++round) {
            TBitmap bitmap(kSize, kSize, TPixelFormat::pf24bit);
            for (int y = 0; y < kSize; ++y)
                std::memcpy(bitmap.ScanLine(y), source.ScanLine(y), size_t(3) * kSize);
            QElapsedTimer timer;
            timer.start();
            GBlur(bitmap, radius);
            ours.push_back(double(timer.nsecsElapsed()) / 1e9);
            if (haveVips) {
                theirs.push_back(bench::TimeProgram(
                    vips, {QStringLiteral("gaussblur"), input, output, QString::number(radius)},
                    environment));
                copies.push_back(
                    bench::TimeProgram(vips, {QStringLiteral("copy"), input, output}, environment));
            }
        }
        const double mine = Median(ours);
        std::printf("  radius %g: ours %.1f ms", radius, mine * 1000);
        if (haveVips && *std::min_element(theirs.begin(), theirs.end()) >= 0 &&
            *std::min_element(copies.begin(), copies.end()) >= 0) {
            const double net = std::max(Median(theirs) - Median(copies), 1e-6);
            std::printf(", vips %.1f ms (ours / vips %.2f)", net * 1000, mine / net);
            ratios.emplace_back(radius, mine / net);
        }
        std::printf("\n");
    }

    // The bevel blurs a copy of a banner's base at radius 3.
    std::vector<double> bevel;
    TBitmap base(468, 60, TPixelFormat::pf24bit);
    for (int y = 0; y < 60; ++y)
        std::memcpy(base.ScanLine(y), source.ScanLine(y), size_t(3) * 468);
    for (int round = 0; round < 200; ++round) {
        TBitmap bitmap = base;
        QElapsedTimer timer;
        timer.start();
        GBlur(bitmap, 3.0);
        bevel.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("  bevel blur of 468 x 60 at radius 3: %.3f ms\n", Median(bevel));

    for (const auto &[radius, ratio] : ratios) {
        const std::string what = "blur radius " + std::to_string(int(radius)) + " ours/vips";
        Aim(what.c_str(), ratio, 1.0);
    }
    if (ratios.empty())
        std::printf("aim blur ours/vips: missed (vips is not installed)\n");
    Aim("bevel blur 468x60 ms", Median(bevel), 0.5);
    return 0;
}
