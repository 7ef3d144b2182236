// The GIF optimizer beside gifsicle -O2 on the same unoptimized files: two animations built by the
// program's own animation build (a banner and a button, merge and crop off), three test
// animations made here (a ball over a photo-like ground, a ticker, blinking panels with clearing
// frames), and animations made with ImageMagick in two forms, one colour table per frame and one
// shared table: a moving disc over a fractal "photo" (also at 640 x 480, the large file) and
// shapes over a gradient banner.
//
// Times are per file, without start-up: gifsicle runs once with --batch over several copies of the
// file, and ours goes through the same copies in process (reads, merges the colour maps, merges,
// crops, cleans up and writes each over itself); each time is divided by the number of copies.
// Rounds interleave the two and the medians are compared, both on the processor the benchmark
// started on: the processors of a shared machine can differ in speed by a third. (Timing ours on
// one file a round, as this did before, put a cold first run against gifsicle's warm batch: small
// files came out up to 2.4 times slower than they run.) Ours writes each file straight over itself as
// gifsicle does; the program's own SaveToFile also syncs the new file to the disk before it replaces the old
// one, which took 1 to 7 ms a file here whatever its size, a cost of the disk and not of the optimizer.
// gifdiff tells whether each optimized file plays the same frames as the unoptimized one; where
// an animation's colours do not fit one table, ours merges them into one and is not lossless by
// design, so only the animations whose colours fit count for that aim and for the size aim.
// gifsicle -O3's size is shown for comparison.
//
// Run by hand: build/dev/bench/bench_gif_optimize [output folder]

#include "animation/animation_build.h"
#include "animation/gif_image.h"
#include "bench_images.h"
#include "platform/heap.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr uint8_t AllStages = TGIFImage::OptimizeMerge | TGIFImage::OptimizeCrop | TGIFImage::OptimizeCleanup;

// Pages of a design: a gradient base with a few blocks ("text" and "shapes") that move a little
// from page to page, as a banner's frames do.
class TDesignPages : public TAnimationPageSource
{
public:
    TDesignPages(int width, int height, unsigned seed) : FWidth(width), FHeight(height), FSeed(seed) {}
    void ProcessMessages() override {}
    TAnimationPage ComposePage(int i) override
    {
        TAnimationPage page;
        page.Picture = TBitmap(FWidth, FHeight, TPixelFormat::pf24bit);
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x)
                page.Picture.SetPixel(
                    x, y, RGB(uint8_t(40 + 150 * x / FWidth), uint8_t(60 + 100 * y / FHeight), 180));
        std::mt19937 random(FSeed + unsigned(i));
        TCanvas &canvas = page.Picture.Canvas();
        for (int k = 0; k < 3 && i > 0; ++k) {
            const int w = FWidth / 6, h = FHeight / 3;
            const TRect r =
                Bounds((i * 7 + k * FWidth / 3) % (FWidth - w), (k * h / 2 + i * 3) % (FHeight - h), w, h);
            canvas.Brush().SetColor(TColor(random() & 0xFFFFFF));
            canvas.FillRect(r);
            canvas.Brush().SetColor(clWhite);
            canvas.FillRect(Rect(r.Left + 2, r.Top + 2, r.Left + w / 2, r.Top + 4));
            page.ObjectRects.push_back(r);
        }
        page.GroupName = QStringLiteral("Animation_Properties_1");
        page.DelayText = QStringLiteral("20");
        page.ReplaceModeText = i % 3 == 2 ? QStringLiteral("Previous") : QStringLiteral("Do Not Remove");
        return page;
    }
    void AddThumbnail(int, const TBitmap &) override {}

private:
    int FWidth, FHeight;
    unsigned FSeed;
};

QByteArray Save(TGIFImage &gif)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    gif.SaveToStream(buffer);
    return buffer.data();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray BuiltByTheProgram(int width, int height, int pages, unsigned seed)
{
    TDesignPages source(width, height, seed);
    TAnimationBuildOptions options;
    options.StartingFrame = 1;
    options.PageCount = pages;
    options.ColorOptionText = QStringLiteral("Lower Left Pixel");
    options.BackgroundColorText = QStringLiteral("clWhite");
    options.Merge = false;
    options.Crop = false;
    auto gif = BuildAnimation(options, source);
    return Save(*gif);
}

// Frames from 24-bit pictures, each with the palette the reduction gives it.
template <class Paint>
QByteArray FromPictures(int width, int height, int frames, int disposalEvery, Paint paint)
{
    TGIFImage gif;
    for (int i = 0; i < frames; ++i) {
        TBitmap picture(width, height, TPixelFormat::pf24bit);
        paint(picture, i);
        const int index = gif.Add(picture);
        TGIFSubImage &frame = gif.Images(index);
        if (index == 0)
            frame.AddExtension<TGIFAppExtNSLoop>();
        auto *gce = frame.AddExtension<TGIFGraphicControlExtension>();
        gce->SetDelay(8);
        gce->SetDisposal(disposalEvery && i % disposalEvery == disposalEvery - 1 ? 2 : 1);
        frame.AddExtension<TGIFCommentExtension>()->Comment = {"frame " + QByteArray::number(i)};
    }
    return Save(gif);
}

QByteArray BallOverPhoto()
{
    static TPxBitmap photo;
    bench::MakePhoto(photo, 160, 7);
    return FromPictures(160, 120, 12, 0, [](TBitmap &picture, int i) {
        for (int y = 0; y < 120; ++y) {
            const uint8_t *row = photo.ScanLine(y);
            for (int x = 0; x < 160; ++x)
                picture.SetPixel(x, y, RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
        }
        const int cx = 20 + i * 10, cy = 30 + int(40 * std::abs(std::sin(i * 0.5)));
        for (int y = -10; y <= 10; ++y)
            for (int x = -10; x <= 10; ++x)
                if (x * x + y * y <= 100)
                    picture.SetPixel(cx + x, cy + y, RGB(230, uint8_t(40 + 8 * (x + 10)), 40));
    });
}

QByteArray Ticker()
{
    return FromPictures(200, 40, 16, 0, [](TBitmap &picture, int i) {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) {
                const int u = x + i * 6;
                const bool ink = y > 10 && y < 30 && (u / 4) % 5 != 0 && ((u / 20) + y / 5) % 3 != 0;
                picture.SetPixel(x, y, ink ? RGB(250, 240, 40) : RGB(10, 10, uint8_t(60 + y)));
            }
    });
}

QByteArray BlinkingPanels()
{
    return FromPictures(100, 100, 10, 3, [](TBitmap &picture, int i) {
        TCanvas &canvas = picture.Canvas();
        canvas.Brush().SetColor(TColor(0x303030));
        canvas.FillRect(Rect(0, 0, 100, 100));
        for (int k = 0; k < 4; ++k)
            if ((i + k) % 3 != 0) {
                canvas.Brush().SetColor(TColor(0x2020C0 + 0x204000 * k));
                canvas.FillRect(Bounds(10 + (k % 2) * 45, 10 + (k / 2) * 45, 35, 35));
            }
    });
}

// ImageMagick's animation of the frames its arguments make, kept in the folder once made.
QByteArray MadeByImageMagick(const QString &folder, const QString &name, const QStringList &frames,
                             bool shared)
{
    const QString path = folder + name + "_source.gif";
    QFile file(path);
    if (!file.exists()) {
        QStringList args = frames;
        args << "-loop"
             << "0";
        if (shared) // one palette for the whole sequence, written as the global table
            args << "("
                 << "-clone"
                 << "0--1"
                 << "-append"
                 << "-colors"
                 << "256"
                 << "-unique-colors"
                 << "-write"
                 << "mpr:palette"
                 << "+delete"
                 << ")"
                 << "-remap"
                 << "mpr:palette";
        args << path;
        QProcess process;
        process.start(bench::ConvertProgram(), args);
        if (!process.waitForFinished(600000) || process.exitCode() != 0)
            return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A red disc crossing a fractal ground, as a photo with a moving object.
QStringList DiscOverFractal(int width, int height, int frames)
{
    QStringList args{"-seed",          "7",      "-size",      QStringLiteral("%1x%2").arg(width).arg(height),
                     "plasma:fractal", "-write", "mpr:ground", "+delete",
                     "-delay",         "8"};
    const int r = height / 10;
    for (int i = 0; i < frames; ++i) {
        const int cx = r + i * (width - 2 * r) / std::max(frames - 1, 1);
        const int cy = height / 2 + int(height / 4 * std::sin(i * 0.7));
        args << "("
             << "mpr:ground"
             << "-fill"
             << "#E02020"
             << "-draw" << QStringLiteral("circle %1,%2 %1,%3").arg(cx).arg(cy).arg(cy + r) << ")";
    }
    return args;
}

// Shapes moving over a gradient banner: few colours, flat areas.
QStringList ShapesOverGradient(int frames)
{
    QStringList args{"-size",  "468x60", "gradient:#102060-#80C0F0", "-write", "mpr:ground", "+delete",
                     "-delay", "10"};
    for (int i = 0; i < frames; ++i)
        args << "("
             << "mpr:ground"
             << "-fill"
             << "#FFD020"
             << "-draw" << QStringLiteral("rectangle %1,15 %2,45").arg(20 + 30 * i).arg(60 + 30 * i)
             << "-fill"
             << "#FFFFFF"
             << "-draw" << QStringLiteral("circle %1,30 %1,%2").arg(440 - 25 * i).arg(40 + i % 3) << ")";
    return args;
}

// Whether every colour the frames show fits one table of 256 (255 beside transparency).
bool ColorsFitOneTable(const QString &path)
{
    TGIFImage gif;
    gif.LoadFromFile(path);
    std::vector<bool> seen(1 << 24);
    int count = 0;
    bool transparency = false;
    for (int i = 0; i < gif.Count(); ++i) {
        TGIFSubImage &frame = gif.Images(i);
        const TGIFColorMap &map = frame.ActiveColorMap();
        const TGIFGraphicControlExtension *gce = frame.GraphicControlExtension();
        const int t = frame.Transparent() && gce ? gce->TransparentColorIndex() : -1;
        for (const uint8_t p : frame.Data()) {
            if (p == t) {
                transparency = true;
                continue;
            }
            if (p >= map.Count())
                continue;
            const uint32_t c = uint32_t(map.Colors(p)) & 0xFFFFFF;
            if (!seen[c]) {
                seen[c] = true;
                ++count;
            }
        }
    }
    return count <= (transparency ? 255 : 256);
}

struct TResult
{
    qint64 Original = 0, Ours = 0, Theirs = 0, TheirsO3 = 0;
    double OurSeconds = 0, TheirSeconds = 0;
    bool Fits = false, OursSame = false, TheirsSame = false;
};

bool SameFrames(const QString &a, const QString &b)
{
    QProcess process;
    process.start(QStringLiteral("gifdiff"), {QStringLiteral("-q"), QStringLiteral("-w"), a, b});
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

TResult Measure(const QString &folder, const QString &name, const QByteArray &original)
{
    TResult result;
    const QString in = folder + name + ".gif";
    const QString ours = folder + name + "_ours.gif";
    const QString theirs = folder + name + "_gifsicle.gif";
    WriteFile(in, original);
    result.Original = original.size();
    result.Fits = ColorsFitOneTable(in);

    // Enough copies that gifsicle's start-up is a small part of its run.
    const int copies = std::clamp(int(4000000 / std::max<qint64>(original.size(), 1)), 4, 40);
    QStringList batch{QStringLiteral("--batch"), QStringLiteral("-O2")};
    for (int c = 0; c < copies; ++c)
        batch << folder + QStringLiteral("batch_%1.gif").arg(c);
    const int rounds = 5;
    std::vector<double> ourTimes, theirTimes;
    for (int round = 0; round < rounds; ++round) {
        // Ours goes through the same copies in one process, each read, optimized and written
        // over itself as gifsicle's --batch does.
        for (int c = 0; c < copies; ++c)
            WriteFile(batch[2 + c], original);
        QElapsedTimer timer;
        timer.start();
        for (int c = 0; c < copies; ++c) {
            TGIFImage gif;
            gif.LoadFromFile(batch[2 + c]);
            gif.OptimizeColorMap();
            gif.Optimize(AllStages, 0, 0, 0);
            QFile file(batch[2 + c]);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                gif.SaveToStream(file);
        }
        ourTimes.push_back(double(timer.nsecsElapsed()) / 1e9 / copies);
        if (round == 0) {
            QFile::remove(ours);
            QFile::copy(batch[2], ours);
        }
        for (int c = 0; c < copies; ++c)
            WriteFile(batch[2 + c], original);
        theirTimes.push_back(bench::TimeProgram(QStringLiteral("gifsicle"), batch) / copies);
    }
    result.OurSeconds = bench::Median(ourTimes);
    result.TheirSeconds =
        *std::min_element(theirTimes.begin(), theirTimes.end()) < 0 ? -1 : bench::Median(theirTimes);
    QFile::remove(theirs);
    QFile::copy(batch[2], theirs);
    for (int c = 0; c < copies; ++c)
        QFile::remove(batch[2 + c]);
    const QString o3 = folder + name + "_gifsicle_O3.gif";
    bench::TimeProgram(QStringLiteral("gifsicle"), {"-O3", in, "-o", o3});
    result.Ours = QFileInfo(ours).size();
    result.Theirs = QFileInfo(theirs).size();
    result.TheirsO3 = QFileInfo(o3).size();
    result.OursSame = SameFrames(in, ours);
    result.TheirsSame = SameFrames(in, theirs);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does at start: the memory of one copy's pictures serves the next.
    KeepFreedMemory();
    QGuiApplication app(argc, argv);
    QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath() + "/gif_optimize";
    QDir().mkpath(folder);
    folder += '/';

    std::vector<std::pair<QString, QByteArray>> inputs = {
        {"built_banner", BuiltByTheProgram(468, 60, 9, 1)},
        {"built_button", BuiltByTheProgram(120, 40, 6, 2)},
        {"ball_over_photo", BallOverPhoto()},
        {"ticker", Ticker()},
        {"blinking_panels", BlinkingPanels()},
    };
    for (const bool shared : {false, true}) {
        const QString form = shared ? "_shared" : "_local";
        inputs.emplace_back("im_disc" + form, MadeByImageMagick(folder, "im_disc" + form,
                                                                DiscOverFractal(320, 240, 12), shared));
        inputs.emplace_back("im_shapes" + form,
                            MadeByImageMagick(folder, "im_shapes" + form, ShapesOverGradient(12), shared));
        inputs.emplace_back("im_large_disc" + form, MadeByImageMagick(folder, "im_large_disc" + form,
                                                                      DiscOverFractal(640, 480, 30), shared));
    }
    std::printf("load average at the start: %s\n", bench::LoadAverage().c_str());
    // Ours and gifsicle on one processor, so that both are timed on the same one.
    if (const int processor = bench::RunOnOneProcessor(); processor >= 0)
        std::printf("ours and gifsicle run on processor %d\n", processor);
    std::printf("%-20s %9s %9s %9s %8s %9s %8s %8s %6s %4s  %s\n", "animation", "original", "ours", "gs -O2",
                "ours/gs", "gs -O3", "ours ms", "gs ms", "time", "fits", "frames kept (ours, gifsicle)");
    double worstTime = 0, worstSize = 0;
    int changed = 0, failed = 0;
    for (const auto &[name, bytes] : inputs) {
        if (bytes.isEmpty()) {
            std::printf("%-20s could not be made (ImageMagick)\n", qPrintable(name));
            ++failed;
            continue;
        }
        const TResult r = Measure(folder, name, bytes);
        const double size = double(r.Ours) / double(r.Theirs), time = r.OurSeconds / r.TheirSeconds;
        if (r.TheirSeconds <= 0 || r.Theirs <= 0)
            ++failed;
        worstTime = std::max(worstTime, time);
        if (r.Fits) {
            worstSize = std::max(worstSize, size);
            changed += r.OursSame ? 0 : 1;
        }
        std::printf("%-20s %9lld %9lld %9lld %8.3f %9lld %8.2f %8.2f %6.2f %4s  %s, %s\n", qPrintable(name),
                    (long long)r.Original, (long long)r.Ours, (long long)r.Theirs, size,
                    (long long)r.TheirsO3, r.OurSeconds * 1e3, r.TheirSeconds * 1e3, time,
                    r.Fits ? "yes" : "no", r.OursSame ? "same" : "CHANGED",
                    r.TheirsSame ? "same" : "CHANGED");
    }
    std::printf("load average at the end: %s\n", bench::LoadAverage().c_str());
    if (failed > 0)
        std::printf("%d animations could not be made or measured; the aims below leave them out\n", failed);
    bench::Aim("optimizer time ours/gifsicle -O2 (worst animation)", worstTime, 1.0);
    bench::Aim("optimizer size ours/gifsicle -O2 (worst animation whose colours fit one table)", worstSize,
               1.05);
    bench::Aim("optimizer animations changed where colours fit one table", changed, 0);
    return 0;
}
