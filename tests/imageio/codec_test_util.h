#pragma once

#include "image/px_bitmap.h"
#include "image/rgb_record.h"
#include "imageio/io_params.h"
#include "imageio/pictor_io.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cctype>
#include <cstring>
#include <functional>
#include <vector>

namespace codec_test {

// An image as plain pixels, top row first, for comparisons that do not care how it is stored.
struct TPixels
{
    int Width = 0;
    int Height = 0;
    std::vector<TRgbRecord> Colors;
    bool operator==(const TPixels &) const = default;
    TRgbRecord At(int x, int y) const { return Colors[size_t(y) * size_t(Width) + size_t(x)]; }
};

inline TPixels PixelsOf(TPxBitmap &image)
{
    TPixels p;
    p.Width = image.Width();
    p.Height = image.Height();
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
            p.Colors.push_back(image.GetRgbPixel(x, y));
    return p;
}

inline TPixels MakePixels(int width, int height, const std::function<TRgbRecord(int x, int y)> &color)
{
    TPixels p;
    p.Width = width;
    p.Height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.Colors.push_back(color(x, y));
    return p;
}

inline void FillImage(TPxBitmap &image, const TPixels &pixels)
{
    image.Allocate(pixels.Width, pixels.Height, TPxPixelFormat::px24RGB);
    for (int y = 0; y < pixels.Height; ++y)
        std::memcpy(image.ScanLine(y), &pixels.Colors[size_t(y) * size_t(pixels.Width)],
                    size_t(pixels.Width) * 3);
}

// A picture with n distinct colours in bands and blocks, so runs and literal stretches both occur.
inline TPixels BandedPixels(int width, int height, int colors)
{
    return MakePixels(width, height, [=](int x, int y) {
        const int i = ((x / 3) + (y / 2) * 5 + (x * y) % 7) % colors;
        return TRgbRecord{uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 91)};
    });
}

// Saves the pixels through the image component under that name, with the parameters `configure`
// sets, and loads the file back into reader; false when either failed.
inline bool SaveAndLoadByName(const QString &path, const TPixels &pixels, TPictorIO &reader,
                              const std::function<void(TIOParamsVals &)> &configure = {})
{
    TPictorIO writer;
    FillImage(*writer.PxBitmap(), pixels);
    if (configure)
        configure(writer.Params());
    writer.SaveToFile(path);
    if (writer.Aborting())
        return false;
    reader.LoadFromFile(path);
    return !reader.Aborting();
}

// A 1-bit image as its file's two palette colours (the readers show black and white).
inline TPixels ThroughTwoColors(TPixels pixels, const std::vector<TRgbRecord> &map)
{
    for (TRgbRecord &p : pixels.Colors)
        p = map[p == TRgbRecord{255, 255, 255} ? 1 : 0];
    return pixels;
}

// Files the tests write for a person to open in other programs, beside the test executable.
inline QString SamplesDir(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    QDir().mkpath(dir);
    return dir;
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

// Runs an independent tool; its standard output, or an empty array when it failed.
inline QByteArray RunTool(const QString &program, const QStringList &arguments, const QByteArray &input = {},
                          QString *errors = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    if (errors)
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

inline QByteArray ToPpm(const TPixels &p)
{
    QByteArray out =
        QByteArray("P6\n") + QByteArray::number(p.Width) + ' ' + QByteArray::number(p.Height) + "\n255\n";
    for (const TRgbRecord &c : p.Colors)
        out.append(char(c.Red)).append(char(c.Green)).append(char(c.Blue));
    return out;
}

// A binary PPM (P6, maxval 255) as ImageMagick and netpbm write it; empty pixels when it is not one.
inline TPixels FromPpm(const QByteArray &ppm)
{
    TPixels p;
    qsizetype pos = 0;
    auto token = [&]() {
        while (pos < ppm.size() && (std::isspace(uchar(ppm[pos])) || ppm[pos] == '#')) {
            if (ppm[pos] == '#')
                while (pos < ppm.size() && ppm[pos] != '\n')
                    ++pos;
            else
                ++pos;
        }
        const qsizetype start = pos;
        while (pos < ppm.size() && !std::isspace(uchar(ppm[pos])))
            ++pos;
        return ppm.mid(start, pos - start);
    };
    if (token() != "P6")
        return p;
    const int w = token().toInt(), h = token().toInt(), max = token().toInt();
    ++pos;
    if (max != 255 || ppm.size() - pos < qsizetype(w) * h * 3)
        return p;
    p.Width = w;
    p.Height = h;
    for (qsizetype i = 0; i < qsizetype(w) * h; ++i) {
        const uint8_t *c = reinterpret_cast<const uint8_t *>(ppm.constData() + pos + 3 * i);
        p.Colors.push_back(TRgbRecord{c[2], c[1], c[0]});
    }
    return p;
}

// What ImageMagick sees in a file, as pixels.
inline TPixels ImageMagickPixels(const QString &file)
{
    return FromPpm(RunTool(QStringLiteral("/usr/bin/convert"),
                           {file, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("ppm:-")}));
}

// What netpbm sees in a file, as pixels: its converter (bmptopnm, pcxtoppm) then ppmtoppm for PBM and PGM.
inline TPixels NetpbmPixels(const QString &converter, const QString &file)
{
    return FromPpm(
        RunTool(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" | ppmtoppm"), converter, file}));
}

} // namespace codec_test
