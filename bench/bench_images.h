#pragma once

// Inputs and tools shared by the benchmarks that compare us with the Debian image tools.

#include "image/px_bitmap.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Smooth colour fields with soft shapes and a little grain, the kind of content a photograph has.
inline void MakePhoto(TPxBitmap &image, int size, unsigned seed)
{
    image.SetLocation(TPxLocation::pxMemory);
    image.Allocate(size, size, TPxPixelFormat::px24RGB);
    std::mt19937 rng(seed);
    std::normal_distribution<double> grain(0.0, 6.0);
    for (int y = 0; y < size; ++y) {
        uint8_t *row = image.ScanLine(y);
        for (int x = 0; x < size; ++x) {
            const double u = x / double(size), v = y / double(size);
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

// Real photographs, by file name, from the folder scripts/bench-photos fills (the "photos" folder
// beside the benchmark, or $QUILLORA_BENCH_PHOTOS), brought to 2048 pixels on their long side;
// none when the folder is empty or missing.
struct TPhoto
{
    std::string Name;
    TPxBitmap Bitmap;
};

inline std::list<TPhoto> RealPhotos()
{
    QString folder = qEnvironmentVariable("QUILLORA_BENCH_PHOTOS");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/photos");
    std::list<TPhoto> photos;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QImage image = QImage(QDir(folder).filePath(name)).convertToFormat(QImage::Format_RGB888);
        if (image.isNull())
            continue;
        // The sample photos are small; at 2048 pixels the work of a tool run as a command stands
        // out well above its start-up.
        if (std::max(image.width(), image.height()) < 2048)
            image = image.scaled(2048, 2048, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        TPhoto &photo = photos.emplace_back();
        photo.Name = name.toStdString();
        TPxBitmap &bitmap = photo.Bitmap;
        bitmap.SetLocation(TPxLocation::pxMemory);
        bitmap.Allocate(image.width(), image.height(), TPxPixelFormat::px24RGB);
        for (int y = 0; y < image.height(); ++y) {
            const uint8_t *rgb = image.constScanLine(y);
            uint8_t *row = bitmap.ScanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                row[3 * x] = rgb[3 * x + 2];
                row[3 * x + 1] = rgb[3 * x + 1];
                row[3 * x + 2] = rgb[3 * x];
            }
        }
    }
    return photos;
}

// A binary PPM (red, green, blue), which every tool reads without a codec of note.
inline bool WritePpm(TPxBitmap &image, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const int w = image.Width(), h = image.Height();
    file.write(QByteArray("P6\n") + QByteArray::number(w) + ' ' + QByteArray::number(h) + "\n255\n");
    QByteArray rgb(w * 3, '\0');
    for (int y = 0; y < h; ++y) {
        const uint8_t *row = image.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            rgb[3 * x] = char(row[3 * x + 2]);
            rgb[3 * x + 1] = char(row[3 * x + 1]);
            rgb[3 * x + 2] = char(row[3 * x]);
        }
        file.write(rgb);
    }
    return true;
}

inline QString ConvertProgram()
{
    // The real ImageMagick first; a wrapper earlier on the path may only forward to it.
    if (QFile::exists(QStringLiteral("/usr/bin/convert")))
        return QStringLiteral("/usr/bin/convert");
    return QStandardPaths::findExecutable(QStringLiteral("convert"));
}

// Keeps this thread, and the peers it starts (they inherit it), on the processor it runs on; the
// processor, or -1 where it cannot be kept. The processors of a shared machine need not be
// equally fast: on this kind of machine some ran the same work a third slower than the others,
// and a peer started on another processor than ours was timed on what amounts to another machine.
inline int RunOnOneProcessor()
{
#if defined(__linux__)
    const int processor = sched_getcpu();
    cpu_set_t set;
    CPU_ZERO(&set);
    if (processor >= 0) {
        CPU_SET(processor, &set);
        if (sched_setaffinity(0, sizeof set, &set) == 0)
            return processor;
    }
#endif
    return -1;
}

// Seconds one run of the program took, or -1 when it failed.
inline double TimeProgram(const QString &program, const QStringList &args,
                          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

// The middle of a set of readings; rounds that interleave us and a peer compare their medians.
inline double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The machine's load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them: figures taken
// while other work runs are printed beside it.
inline std::string LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() < 3 ? "unknown" : (fields[0] + ' ' + fields[1] + ' ' + fields[2]).toStdString();
}

// The closing line of an aim: "aim <what> <ratio> <= <limit>: met" (or missed).
inline void Aim(const std::string &what, double ratio, double limit)
{
    std::printf("aim %s %.2f <= %.2f: %s\n", what.c_str(), ratio, limit, ratio <= limit ? "met" : "missed");
}

} // namespace bench
