// Lanczos3 reduction of a 2048 x 2048 photo-like image to 50 % and 25 %, beside ImageMagick
// (`convert -filter Lanczos -resize`) and vips (`vips resize --kernel lanczos3`) on the same
// pixels, everything on one thread; alpha-blended stretched drawing of a 1000 x 1000 image; and the
// area resampling with bicubic enlarging (to 150 %) and reducing (to 50 %) beside vips's `resize`
// with its cubic kernel, whose enlarging is a bicubic affine transform.
//
// For the Lanczos3 figures the tools are timed as whole commands reading and writing PPM files; the
// same command without the resize (`convert in out`, `vips copy in out`) is timed too and taken off,
// so the ratios compare the reductions themselves. vips reduces by 25 % with a box shrink by 2
// followed by Lanczos3 (its default "gap"), so it does less work there than a full Lanczos3 pass.
// Each tool's picture is also compared with ours (mean difference per channel, in levels).
//
// The area resampling is timed in nine rounds that interleave ours and vips's, and the medians are
// compared. With vips's library (libvips-dev, scripts/bench-setup) vips runs in this process on one
// thread, on the picture already in memory, writing its result into a buffer made before the rounds,
// as ours writes into a picture that is already there. Without it the vips command is timed, with
// `vips avg` of its input and of a picture of its output's size and a copy of the latter, so that
// starting vips, reading the input and writing the output are taken off: a rough figure on a busy
// machine. Besides the made-up photo, real photographs are resampled when scripts/bench-photos has
// fetched them.
#include "bench_images.h"
#include "image/px_bitmap.h"
#include "image/px_render.h"
#include "image/px_resample.h"
#include "platform/bitmap.h"
#include "vips_library.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 2048;

TPxBitmap &Photo()
{
    static TPxBitmap image;
    if (image.Width() == 0)
        bench::MakePhoto(image, kSize, 20241212);
    return image;
}

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString InputFile()
{
    static QString path;
    if (path.isEmpty()) {
        path = Folder().filePath(QStringLiteral("photo.ppm"));
        if (!bench::WritePpm(Photo(), path))
            path = QStringLiteral("-");
    }
    return path;
}

// Seconds per reduction, by who and percent, for the summary.
std::map<std::string, double> &Results()
{
    static std::map<std::string, double> results;
    return results;
}

std::string Key(const char *who, int percent)
{
    return std::string(who) + "/" + std::to_string(percent);
}

void BM_OursLanczos3(benchmark::State &state)
{
    const int percent = int(state.range(0));
    const int size = kSize * percent / 100;
    TPxBitmap &photo = Photo();
    TPxBitmap dest;
    dest.SetLocation(TPxLocation::pxMemory);
    dest.Allocate(size, size, TPxPixelFormat::px24RGB);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ResampleFiltered(photo, dest, TResampleFilter::rfLanczos3, nullptr, nullptr);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Results()[Key("ours", percent)] = total / double(state.iterations());
}

// Our reduction of the photo, kept for comparing the tools' pictures with.
TPxBitmap &OurReduction(int percent)
{
    static std::map<int, TPxBitmap> reductions;
    TPxBitmap &image = reductions[percent];
    if (image.Width() == 0) {
        const int size = kSize * percent / 100;
        image.SetLocation(TPxLocation::pxMemory);
        image.Allocate(size, size, TPxPixelFormat::px24RGB);
        ResampleFiltered(Photo(), image, TResampleFilter::rfLanczos3, nullptr, nullptr);
    }
    return image;
}

// Mean absolute difference per channel between a tool's picture and ours; -1 when unreadable.
double MeanDifference(const QString &path, int percent)
{
    TPxBitmap &ours = OurReduction(percent);
    const QImage theirs = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (theirs.width() != ours.Width() || theirs.height() != ours.Height())
        return -1;
    double sum = 0;
    for (int y = 0; y < ours.Height(); ++y) {
        const uint8_t *row = ours.ScanLine(y);
        for (int x = 0; x < ours.Width(); ++x) {
            const QRgb c = theirs.pixel(x, y);
            sum += std::abs(row[3 * x] - qBlue(c)) + std::abs(row[3 * x + 1] - qGreen(c)) +
                   std::abs(row[3 * x + 2] - qRed(c));
        }
    }
    return sum / (3.0 * ours.Width() * ours.Height());
}

// Best of three runs of a command, which is steadier than the mean with a cold file cache.
double BestOfThree(const QString &program, const QStringList &args, const QProcessEnvironment &environment)
{
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        const double seconds = bench::TimeProgram(program, args, environment);
        if (seconds < 0)
            return -1;
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

void RunTool(benchmark::State &state, const char *who, const QString &program, const QStringList &resize,
             const QStringList &copy, const QProcessEnvironment &environment, const QString &output)
{
    if (program.isEmpty()) {
        state.SkipWithError("the program is not installed");
        return;
    }
    const double io = BestOfThree(program, copy, environment);
    if (io < 0) {
        state.SkipWithError("the program failed to copy the input");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const double seconds = bench::TimeProgram(program, resize, environment);
        if (seconds < 0) {
            state.SkipWithError("the program failed to resize");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double net = std::max(total / double(state.iterations()) - io, 1e-6);
    state.counters["file_io_s"] = io;
    state.counters["resize_s"] = net;
    state.counters["mean_diff_to_ours"] = MeanDifference(output, int(state.range(0)));
    Results()[Key(who, int(state.range(0)))] = net;
}

void BM_ImageMagick(benchmark::State &state)
{
    const int percent = int(state.range(0));
    const QString output = Folder().filePath(QStringLiteral("magick.ppm"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MAGICK_THREAD_LIMIT"), QStringLiteral("1"));
    RunTool(state, "ImageMagick", bench::ConvertProgram(),
            {InputFile(), QStringLiteral("-filter"), QStringLiteral("Lanczos"), QStringLiteral("-resize"),
             QString::number(percent) + QLatin1Char('%'), output},
            {InputFile(), output}, environment, output);
}

void BM_Vips(benchmark::State &state)
{
    const int percent = int(state.range(0));
    const QString output = Folder().filePath(QStringLiteral("vips.ppm"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    RunTool(state, "vips", QStandardPaths::findExecutable(QStringLiteral("vips")),
            {QStringLiteral("resize"), InputFile(), output, QString::number(percent / 100.0),
             QStringLiteral("--kernel"), QStringLiteral("lanczos3")},
            {QStringLiteral("copy"), InputFile(), output}, environment, output);
}

// A 1000 x 1000 picture with a soft alpha ramp, drawn stretched to 1600 x 1200 over a bitmap.
void BM_RenderAlphaStretched(benchmark::State &state)
{
    TPxBitmap image;
    bench::MakePhoto(image, 1000, 7);
    TPxBitmap &alpha = *image.AlphaChannel();
    for (int y = 0; y < 1000; ++y) {
        uint8_t *row = alpha.ScanLine(y);
        for (int x = 0; x < 1000; ++x)
            row[x] = uint8_t((x + y) * 255 / 1998);
    }
    alpha.SetFullyOpaque(false);
    TBitmap bitmap(1600, 1200, TPixelFormat::pf24bit);
    for (auto _ : state) {
        image.RenderToTBitmap(bitmap, nullptr, nullptr, 0, 0, 1600, 1200, 0, 0, 1000, 1000, true, false, 255,
                              TResampleFilter::rfNone, true, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1600 * 1200);
}

// Seconds of the resampling alone, ours and vips's, of one picture at one scale.
struct TAreaTimes
{
    double Ours = -1, Vips = -1;
};

TAreaTimes TimeAreaResampling(TPxBitmap &picture, double scale, const QString &input, int rounds)
{
    TAreaTimes times;
    TPxBitmap result;
    result.SetLocation(TPxLocation::pxMemory);
    result.Allocate(int(picture.Width() * scale + 0.5), int(picture.Height() * scale + 0.5),
                    TPxPixelFormat::px24RGB);
    const bool library = bench::VipsLibrary();
    std::vector<uint8_t> packed; // the picture's rows end to end, as vips's library takes them
    if (library) {
        const size_t row = size_t(3) * picture.Width();
        packed.resize(row * picture.Height());
        for (int y = 0; y < picture.Height(); ++y)
            std::memcpy(&packed[row * y], picture.ScanLine(y), row);
    }
    const QString sized = Folder().filePath(QStringLiteral("sized.ppm"));
    const QString output = Folder().filePath(QStringLiteral("area_out.ppm"));
    const QString vips = library ? QString() : QStandardPaths::findExecutable(QStringLiteral("vips"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    std::vector<double> ours, resize, readInput, copySized, readSized;
    bool sizedWritten = false;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        ResampleArea(picture, result, true, nullptr, nullptr);
        ours.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (library) {
            resize.push_back(
                bench::VipsResizeCubicSeconds(packed.data(), picture.Width(), picture.Height(), scale));
            continue;
        }
        if (!sizedWritten)
            sizedWritten = bench::WritePpm(result, sized);
        if (vips.isEmpty() || input == QLatin1String("-") || !sizedWritten)
            continue;
        resize.push_back(bench::TimeProgram(vips,
                                            {QStringLiteral("resize"), input, output, QString::number(scale),
                                             QStringLiteral("--kernel"), QStringLiteral("cubic")},
                                            environment));
        readInput.push_back(bench::TimeProgram(vips, {QStringLiteral("avg"), input}, environment));
        copySized.push_back(bench::TimeProgram(vips, {QStringLiteral("copy"), sized, output}, environment));
        readSized.push_back(bench::TimeProgram(vips, {QStringLiteral("avg"), sized}, environment));
    }
    times.Ours = bench::Median(ours);
    const auto failed = [](const std::vector<double> &v) {
        return v.empty() || *std::min_element(v.begin(), v.end()) < 0;
    };
    if (library) {
        if (!failed(resize))
            times.Vips = bench::Median(resize);
        return times;
    }
    // The command starts, reads the input and writes the output: starting and reading are timed
    // by averaging the input, writing by copying a picture of the output's size less reading it.
    if (!failed(resize) && !failed(readInput) && !failed(copySized) && !failed(readSized)) {
        times.Vips = bench::Median(resize) - bench::Median(readInput) -
                     (bench::Median(copySized) - bench::Median(readSized));
        // What is left after taking the rest off must stand clear of how much the command's
        // time wanders on a busy machine, or it says nothing.
        if (times.Vips < 0.05 * bench::Median(resize))
            times.Vips = 0;
    }
    return times;
}

void AreaResamplingAims()
{
    struct TPicture
    {
        std::string Name;
        TPxBitmap *Image;
        QString File;
    };
    std::vector<TPicture> pictures{{"made-up photo", &Photo(), InputFile()}};
    static std::list<bench::TPhoto> photos = bench::RealPhotos();
    for (bench::TPhoto &photo : photos) {
        const QString file = Folder().filePath(QString::fromStdString(photo.Name) + QStringLiteral(".ppm"));
        pictures.push_back(
            {photo.Name, &photo.Bitmap, bench::WritePpm(photo.Bitmap, file) ? file : QStringLiteral("-")});
    }
    if (photos.empty())
        std::printf("(no real photos: scripts/bench-photos fetches some)\n");
    constexpr int kRounds = 9;
    std::printf("\nArea resampling with bicubic enlarging, one thread, medians of %d interleaved rounds "
                "(vips: %s)\n",
                kRounds,
                bench::VipsLibrary()
                    ? "through its library, in memory"
                    : "command time less start-up, reading and writing; libvips-dev is not installed");
    std::printf("load average at the start: %s\n", bench::LoadAverage().c_str());
    for (const auto &[what, scale] : {std::pair{"enlarging", 1.5}, std::pair{"reducing", 0.5}}) {
        double worst = -1;
        bool failed = false; // vips's library failed on a picture: the aim is not shown met
        for (TPicture &picture : pictures) {
            const TAreaTimes times = TimeAreaResampling(*picture.Image, scale, picture.File, kRounds);
            std::printf("  %s %s %d x %d to %g %%: ours %.1f ms", what, picture.Name.c_str(),
                        picture.Image->Width(), picture.Image->Height(), scale * 100, times.Ours * 1000);
            if (times.Vips > 0) {
                std::printf(", vips %.1f ms (ours / vips %.2f)", times.Vips * 1000, times.Ours / times.Vips);
                worst = std::max(worst, times.Ours / times.Vips);
            } else if (times.Vips == 0) {
                std::printf(", vips's own time lost in its start-up and files (left out)");
            } else if (bench::VipsLibrary()) {
                std::printf(", vips failed");
                failed = true;
            }
            std::printf("\n");
        }
        Results()[std::string("area ") + what] = failed ? -1 : worst;
    }
    std::printf("load average at the end: %s\n", bench::LoadAverage().c_str());
}

} // namespace

BENCHMARK(BM_OursLanczos3)->Arg(50)->Arg(25)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageMagick)->Arg(50)->Arg(25)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vips)->Arg(50)->Arg(25)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderAlphaStretched)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto &results = Results();
    std::printf("\nLanczos3 reduction of %d x %d, one thread (tools: command time less a plain copy)\n",
                kSize, kSize);
    for (int percent : {50, 25}) {
        const auto ours = results.find(Key("ours", percent));
        if (ours == results.end())
            continue;
        std::printf("  %d %%: ours %.1f ms", percent, ours->second * 1000);
        for (const char *who : {"ImageMagick", "vips"}) {
            const auto their = results.find(Key(who, percent));
            if (their != results.end())
                std::printf(", %s %.1f ms (ours / theirs %.2f)", who, their->second * 1000,
                            ours->second / their->second);
        }
        std::printf("\n");
    }
    AreaResamplingAims();
    for (const char *what : {"enlarging", "reducing"}) {
        const double worst = results[std::string("area ") + what];
        const std::string aim = std::string("bicubic area ") + what + " ours/vips (worst picture)";
        if (worst < 0)
            std::printf("aim %s: missed (vips is not installed or failed)\n", aim.c_str());
        else
            bench::Aim(aim, worst, 1.0);
    }
    return 0;
}
