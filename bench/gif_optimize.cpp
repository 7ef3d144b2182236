// The GIF optimizer beside gifsicle -O2 on the same unoptimized files: two animations built by the
// program's own animation build (a banner and a button, merge and crop off) and three test
// animations made here (a ball over a photo-like ground, a ticker, blinking panels with clearing
// frames). For each: file sizes, times (ours: read, merge the colour maps, merge, crop, clean up,
// write, in process; gifsicle: the program, so its time includes starting it), and whether each
// optimized file plays the same frames as the unoptimized one by gifdiff.
//
// Run by hand: build/dev/bench/bench_gif_optimize [output folder]

#include "animation/animation_build.h"
#include "animation/gif_image.h"
#include "bench_images.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <random>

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

struct TResult
{
    qint64 Original = 0, Ours = 0, Theirs = 0;
    double OurSeconds = 0, TheirSeconds = 0;
    bool OursSame = false, TheirsSame = false;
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

    const int runs = 5;
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        TGIFImage gif;
        gif.LoadFromFile(in);
        gif.OptimizeColorMap();
        gif.Optimize(AllStages, 0, 0, 0);
        gif.SaveToFile(ours);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    result.OurSeconds = best;
    best = 1e9;
    for (int run = 0; run < runs; ++run)
        best = std::min(best, bench::TimeProgram(QStringLiteral("gifsicle"), {"-O2", in, "-o", theirs}));
    result.TheirSeconds = best;
    result.Ours = QFileInfo(ours).size();
    result.Theirs = QFileInfo(theirs).size();
    result.OursSame = SameFrames(in, ours);
    result.TheirsSame = SameFrames(in, theirs);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath() + "/gif_optimize";
    QDir().mkpath(folder);
    folder += '/';

    const std::pair<const char *, QByteArray> inputs[] = {
        {"built_banner", BuiltByTheProgram(468, 60, 9, 1)},
        {"built_button", BuiltByTheProgram(120, 40, 6, 2)},
        {"ball_over_photo", BallOverPhoto()},
        {"ticker", Ticker()},
        {"blinking_panels", BlinkingPanels()},
    };
    std::printf("%-18s %10s %10s %10s %8s %10s %10s %6s  %s\n", "animation", "original", "ours", "gifsicle",
                "ours/gs", "ours ms", "gs ms", "time", "frames kept (ours, gifsicle)");
    bool allSame = true;
    for (const auto &[name, bytes] : inputs) {
        const TResult r = Measure(folder, name, bytes);
        allSame = allSame && r.OursSame;
        std::printf("%-18s %10lld %10lld %10lld %8.3f %10.2f %10.2f %6.2f  %s, %s\n", name,
                    (long long)r.Original, (long long)r.Ours, (long long)r.Theirs,
                    double(r.Ours) / double(r.Theirs), r.OurSeconds * 1e3, r.TheirSeconds * 1e3,
                    r.OurSeconds / r.TheirSeconds, r.OursSame ? "same" : "CHANGED",
                    r.TheirsSame ? "same" : "CHANGED");
    }
    return allSame ? 0 : 1;
}
