// Gaussian blur of a 2048 x 2048 photo-like picture at radius 2, 3 and 8 beside vips
// (`gaussblur`, one thread), and the bevel's blur of a 468 x 60 base.
//
// Pictures: the made-up photo and the real photos scripts/bench-photos fetches (brought to 2048 on
// the long side). Our radius is the Gaussian's sigma, and our kernel reaches as far as its tails
// hold half a level; vips cuts its mask where the curve falls under min_ampl of its peak (0.2 by
// default, which at radius 2 gives 7 taps against our 11), so min_ampl is chosen to give vips a mask
// exactly as wide as ours, and the widths are printed. vips blurs bytes in fixed point (its default
// precision), as our fast path does.
//
// With vips's library (libvips-dev, scripts/bench-setup) vips runs in this process on one thread, on
// the picture already in memory, writing its result into a buffer made before the rounds, as ours
// blurs a picture that is already there (in place, as the program does); each round times ours and
// then vips's, and the medians are compared. (A buffer made afresh each round cost vips the page
// faults of 12 MB, and with the photos loaded its 2048 x 2048 blurs took twice their time.) Without
// the library, vips is timed as a command reading and writing PPM files, with `vips copy` of the
// same file taken off and the picture stacked four times over (divided by four): a rough figure,
// since the command's start-up wanders by as much as its blur takes on a busy machine.
#include "bench_images.h"
#include "image/px_bitmap.h"
#include "platform/bitmap.h"
#include "render/gblur.h"
#include "vips_library.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr int kSize = 2048;
constexpr int kRounds = 9;        // rounds with vips's library
constexpr int kCommandRounds = 5; // rounds with the vips command
constexpr int kStack = 4;         // copies of the picture vips blurs at once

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

// vips's min_ampl that cuts its mask at our kernel's reach: half-way (in offset) between our last tap
// and the first one left out.
double MinAmplitude(double radius)
{
    const double reach = MakeGaussianKernel(radius).Size + 0.5;
    return std::exp(-reach * reach / (2 * radius * radius));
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
    const bool library = bench::VipsLibrary();
    const QString vips = library ? QString() : QStandardPaths::findExecutable(QStringLiteral("vips"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));

    if (library)
        std::printf("Gaussian blur, one thread, medians of %d interleaved rounds (vips through its library, "
                    "in memory)\n",
                    kRounds);
    else
        std::printf(
            "Gaussian blur, one thread, medians of %d interleaved rounds (vips: command time less a "
            "plain copy, on the picture stacked %d times, divided by %d; libvips-dev is not installed)\n",
            kCommandRounds, kStack, kStack);
    std::printf("load average at the start: %s\n", bench::LoadAverage().c_str());
    for (double radius : {2.0, 3.0, 8.0}) {
        std::printf("radius %g: our kernel %d taps, vips's mask ", radius,
                    2 * MakeGaussianKernel(radius).Size + 1);
        if (library)
            std::printf("%d taps", bench::VipsGaussTaps(radius, MinAmplitude(radius)));
        else
            std::printf("not checked");
        std::printf(" (sigma %g, min_ampl %.4f)\n", radius, MinAmplitude(radius));
    }
    std::map<double, double> worst; // radius, worst ours / vips over the pictures
    std::set<double> unmeasured;    // radii vips failed at on some picture
    for (bench::TPhoto &picture : pictures) {
        const int w = picture.Bitmap.Width(), h = picture.Bitmap.Height();
        std::printf("%s (%d x %d)\n", picture.Name.c_str(), w, h);
        TBitmap source(w, h, TPixelFormat::pf24bit);
        std::vector<uint8_t> packed(size_t(3) * w * h);
        for (int y = 0; y < h; ++y) {
            std::memcpy(source.ScanLine(y), picture.Bitmap.ScanLine(y), size_t(3) * w);
            std::memcpy(&packed[size_t(3) * w * y], picture.Bitmap.ScanLine(y), size_t(3) * w);
        }
        const bool haveCommand = !library && !vips.isEmpty() && WriteStacked(picture.Bitmap, input);
        for (double radius : {2.0, 3.0, 8.0}) {
            const double minAmplitude = MinAmplitude(radius);
            const QStringList blur{QStringLiteral("gaussblur"),
                                   input,
                                   output,
                                   QString::number(radius),
                                   QStringLiteral("--min-ampl"),
                                   QString::number(minAmplitude, 'g', 10)};
            std::vector<double> ours, theirs, copies;
            for (int round = 0; round < (library ? kRounds : kCommandRounds); ++round) {
                TBitmap bitmap = source;
                QElapsedTimer timer;
                timer.start();
                GBlur(bitmap, radius);
                ours.push_back(double(timer.nsecsElapsed()) / 1e9);
                if (library) {
                    theirs.push_back(bench::VipsGaussBlurSeconds(packed.data(), w, h, radius, minAmplitude));
                } else if (haveCommand) {
                    theirs.push_back(bench::TimeProgram(vips, blur, environment));
                    copies.push_back(
                        bench::TimeProgram(vips, {QStringLiteral("copy"), input, output}, environment));
                }
            }
            const double mine = Median(ours);
            std::printf("  radius %g: ours %.1f ms", radius, mine * 1000);
            const auto failed = [](const std::vector<double> &v) {
                return v.empty() || *std::min_element(v.begin(), v.end()) < 0;
            };
            double net = -1;
            if (library && !failed(theirs))
                net = Median(theirs);
            else if (!library && !failed(theirs) && !failed(copies))
                net = std::max(Median(theirs) - Median(copies), 1e-6) / kStack;
            if (net > 0) {
                std::printf(", vips %.1f ms (ours / vips %.2f)", net * 1000, mine / net);
                const auto it = worst.find(radius);
                worst[radius] = it == worst.end() ? mine / net : std::max(it->second, mine / net);
            } else if (library || haveCommand) {
                std::printf(", vips failed");
                unmeasured.insert(radius);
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
        if (unmeasured.count(radius))
            std::printf("aim %s: missed (vips failed on a picture)\n", what.c_str());
        else
            Aim(what.c_str(), ratio, 1.0);
    }
    if (worst.empty())
        std::printf("aim blur ours/vips: missed (vips is not installed)\n");
    std::printf("load average at the end: %s\n", bench::LoadAverage().c_str());
    Aim("bevel blur 468x60 ms", Median(bevel), 0.5);
    return 0;
}
