// Gaussian blur of a 2048 x 2048 photo-like picture at radius 2, 3 and 8 beside vips
// (`vips gaussblur`, one thread), and the bevel's blur of a 468 x 60 base.
//
// Pictures: the made-up photo and the real photos scripts/bench-photos fetches (brought to 2048 on
// the long side). vips is timed as a whole command reading and writing PPM files; `vips copy` of the
// same file is timed in the same round and taken off, so the ratio compares the blurs themselves.
// vips works on the picture stacked four times over (four times as tall) and its net time is
// divided by four: on one picture alone its blur came to a few tens of milliseconds against a
// start-up that wanders by as much on a busy machine, and the difference was often zero or
// negative. Rounds interleave ours, the blur command and the copy, and the medians are compared, so
// a busy machine slows all three alike. vips blurs in fixed point with a shorter kernel (its default minimum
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
#include <list>
#include <map>
#include <vector>

namespace {

constexpr int kSize = 2048;
constexpr int kRounds = 5;
constexpr int kStack = 4; // copies of the picture vips blurs at once

using bench::Aim;
using bench::Median;

} // namespace

// The picture repeated kStack times downward, as vips's input.
bool WriteStacked(TPxBitmap &picture, const QString &path)
{
    const int w = picture.Width(), h = picture.Height();
    TPxBitmap stacked;
    stacked.SetLocation(TPxLocation::pxMemory);
    stacked.Allocate(w, h * kStack, TPxPixelFormat::px24RGB);
    for (int y = 0; y < h * kStack; ++y)
        std::memcpy(stacked.ScanLine(y), picture.ScanLine(y % h), size_t(3) * w);
    return bench::WritePpm(stacked, path);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::list<bench::TPhoto> pictures;
    bench::TPhoto &made = pictures.emplace_back();
    made.Name = "made-up photo";
    bench::MakePhoto(made.Bitmap, kSize, 20241212);
    pictures.splice(pictures.end(), bench::RealPhotos());

    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("photo.ppm"));
    const QString output = folder.filePath(QStringLiteral("out.ppm"));
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));

    std::printf("Gaussian blur, one thread, medians of %d interleaved rounds "
                "(vips: command time less a plain copy, on the picture stacked %d times, divided by %d)\n",
                kRounds, kStack, kStack);
    std::map<double, double> worst; // radius, worst ours / vips over the pictures
    for (bench::TPhoto &picture : pictures) {
        const int w = picture.Bitmap.Width(), h = picture.Bitmap.Height();
        std::printf("%s (%d x %d)\n", picture.Name.c_str(), w, h);
        TBitmap source(w, h, TPixelFormat::pf24bit);
        for (int y = 0; y < h; ++y)
            std::memcpy(source.ScanLine(y), picture.Bitmap.ScanLine(y), size_t(3) * w);
        const bool haveVips = !vips.isEmpty() && WriteStacked(picture.Bitmap, input);
        for (double radius : {2.0, 3.0, 8.0}) {
            std::vector<double> ours, theirs, copies;
            for (int round = 0; round < kRounds; ++round) {
                TBitmap bitmap = source;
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
                const double net = std::max(Median(theirs) - Median(copies), 1e-6) / kStack;
                std::printf(", vips %.1f ms (ours / vips %.2f)", net * 1000, mine / net);
                const auto it = worst.find(radius);
                worst[radius] = it == worst.end() ? mine / net : std::max(it->second, mine / net);
            }
            std::printf("\n");
        }
    }
    TPxBitmap &photo = pictures.front().Bitmap;

    // The bevel blurs a copy of a banner's base at radius 3.
    std::vector<double> bevel;
    TBitmap base(468, 60, TPixelFormat::pf24bit);
    for (int y = 0; y < 60; ++y)
        std::memcpy(base.ScanLine(y), photo.ScanLine(y), size_t(3) * 468);
    for (int round = 0; round < 200; ++round) {
        TBitmap bitmap = base;
        QElapsedTimer timer;
        timer.start();
        GBlur(bitmap, 3.0);
        bevel.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("  bevel blur of 468 x 60 at radius 3: %.3f ms\n", Median(bevel));

    for (const auto &[radius, ratio] : worst) {
        const std::string what = "blur radius " + std::to_string(int(radius)) + " ours/vips (worst picture)";
        Aim(what.c_str(), ratio, 1.0);
    }
    if (worst.empty())
        std::printf("aim blur ours/vips: missed (vips is not installed)\n");
    Aim("bevel blur 468x60 ms", Median(bevel), 0.5);
    return 0;
}
