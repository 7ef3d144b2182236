#pragma once

// What the JPEG and PNG codec tests share: test images, the independent Debian tools that check our
// files and make files for us to read, and PPM as the plain format between them.

#include "image/px_bitmap.h"
#include "imageio/io_progress.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A progress record with its own Aborting flag.
struct TTestProgress
{
    bool Aborting = false;
    TIOProgressRecord Record;
    TTestProgress() { Record.Aborting = &Aborting; }
};

inline std::unique_ptr<TPxBitmap> MakeImage(int width, int height,
                                            const std::function<TRgbRecord(int x, int y)> &colour)
{
    auto image = std::make_unique<TPxBitmap>();
    image->Allocate(width, height, TPxPixelFormat::px24RGB);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = image->ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const TRgbRecord c = colour(x, y);
            row[3 * x] = c.Blue;
            row[3 * x + 1] = c.Green;
            row[3 * x + 2] = c.Red;
        }
    }
    return image;
}

inline TRgbRecord Rgb(int red, int green, int blue)
{
    return TRgbRecord{uint8_t(blue), uint8_t(green), uint8_t(red)};
}

// A smooth picture with some detail, the kind JPEG is made for.
inline std::unique_ptr<TPxBitmap> Gradient(int width, int height)
{
    return MakeImage(width, height, [&](int x, int y) {
        return Rgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1),
                   (x + y) * 255 / std::max(1, width + height - 2));
    });
}

inline QByteArray ToPpm(TPxBitmap &image)
{
    QByteArray out = QByteArray("P6\n") + QByteArray::number(image.Width()) + " " +
                     QByteArray::number(image.Height()) + "\n255\n";
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const TRgbRecord c = image.GetRgbPixel(x, y);
            out.append(char(c.Red)).append(char(c.Green)).append(char(c.Blue));
        }
    return out;
}

// Reads the P4, P5 or P6 output of netpbm and libjpeg tools (maxval 255) as a 24-bit image.
inline std::unique_ptr<TPxBitmap> FromPnm(const QByteArray &bytes)
{
    const bool bits = bytes.startsWith("P4"), gray = bytes.startsWith("P5");
    if (!(bits || gray || bytes.startsWith("P6")))
        return nullptr;
    int fields[3] = {0, 0, 255};
    qsizetype at = 2;
    for (int f = 0; f < (bits ? 2 : 3); ++f) {
        fields[f] = 0;
        while (at < bytes.size() &&
               (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == '\t'))
            ++at;
        while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9')
            fields[f] = fields[f] * 10 + (bytes[at++] - '0');
    }
    ++at;
    const qsizetype rowBytes = bits ? (fields[0] + 7) / 8 : qsizetype(fields[0]) * (gray ? 1 : 3);
    if (fields[2] != 255 || bytes.size() - at < rowBytes * fields[1])
        return nullptr;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData() + at);
    return MakeImage(fields[0], fields[1], [&](int x, int y) {
        const uint8_t *row = p + rowBytes * y;
        if (bits) // 1 is black
            return (row[x / 8] & (0x80 >> (x % 8))) ? Rgb(0, 0, 0) : Rgb(255, 255, 255);
        if (gray)
            return Rgb(row[x], row[x], row[x]);
        return Rgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    });
}

// The largest difference of any channel between two images of the same size; 256 when the sizes differ.
inline int MaxDifference(TPxBitmap &a, TPxBitmap &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const TRgbRecord p = a.GetRgbPixel(x, y), q = b.GetRgbPixel(x, y);
            worst = std::max(
                {worst, std::abs(p.Red - q.Red), std::abs(p.Green - q.Green), std::abs(p.Blue - q.Blue)});
        }
    return worst;
}

// A folder beside the test executable that keeps what the tests wrote.
inline QString SamplesFolder(const QString &name)
{
    const QString path = QCoreApplication::applicationDirPath() + "/" + name;
    QDir().mkpath(path);
    return path;
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TToolResult
{
    int ExitCode = -1;
    QByteArray Output;
    QByteArray Errors;
};

// Runs an independent tool by its full path; the test is skipped when the tool is not installed.
inline TToolResult RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    TToolResult result;
    if (!process.waitForFinished(60000))
        return result;
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Output = process.readAllStandardOutput();
    result.Errors = process.readAllStandardError();
    return result;
}

#define REQUIRE_TOOL(path)                                                                                   \
    do {                                                                                                     \
        if (!QFile::exists(path))                                                                            \
            GTEST_SKIP() << (path).toStdString() << " is not installed (scripts/setup installs it)";         \
    } while (0)

// A stream that reads the bytes given.
class TReadBuffer : public QBuffer
{
public:
    explicit TReadBuffer(const QByteArray &bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }
};

// A stream that takes only so many bytes, as a full disk does.
class TShortDevice : public QBuffer
{
public:
    explicit TShortDevice(qint64 limit) : FLimit(limit) { open(QIODevice::ReadWrite); }

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        const qint64 room = std::max<qint64>(0, FLimit - size());
        return QBuffer::writeData(data, std::min(length, room));
    }

private:
    qint64 FLimit;
};
