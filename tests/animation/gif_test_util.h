#pragma once

#include "animation/gif_image.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <memory>

// Where the animated GIFs the tests write stay, for anyone to open with other programs.
inline QString AnimationSamples()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/animation_samples");
    QDir().mkpath(dir);
    return dir + '/';
}

inline QByteArray SaveGif(TGIFImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.SaveToStream(buffer);
    return buffer.data();
}

inline void LoadGif(TGIFImage &image, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    image.LoadFromStream(buffer);
}

// Collects the warnings an image issues.
struct TWarnings
{
    QStringList Messages;
    void Attach(TGIFImage &image)
    {
        image.OnWarning = [this](const void *, int severity, const QString &message) {
            EXPECT_EQ(severity, 1);
            Messages << message;
        };
    }
};

// Stdout of a tool; its exit code when asked.
inline QByteArray RunTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr,
                          const QByteArray &input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!input.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The frames as ImageMagick shows them played: each one composed over what the ones before
// left, as RGBA bytes one frame after another.
inline QByteArray CoalescedFrames(const QString &path)
{
    int exit = -1;
    const QByteArray rgba = RunTool("/usr/bin/convert", {path, "-coalesce", "-depth", "8", "rgba:-"}, &exit);
    EXPECT_EQ(exit, 0) << path.toStdString();
    return rgba;
}

// A frame of width x height whose pixels are index(x, y), with a control extension.
template <class F>
TGIFSubImage *AddIndexedFrame(TGIFImage &image, int left, int top, int width, int height, F index)
{
    auto frame = std::make_unique<TGIFSubImage>(&image);
    frame->SetBounds(left, top, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame->SetPixels(x, y, uint8_t(index(x, y)));
    TGIFSubImage *raw = frame.get();
    image.Add(std::move(frame));
    return raw;
}

// Gives a frame a control block: delay, disposal and, when transparent is not -1, that index.
inline TGIFGraphicControlExtension *Control(TGIFSubImage *frame, int delay, int disposal,
                                            int transparent = -1)
{
    auto *gce = frame->AddExtension<TGIFGraphicControlExtension>();
    gce->SetDelay(delay);
    gce->SetDisposal(disposal);
    if (transparent >= 0) {
        gce->SetTransparent(true);
        gce->SetTransparentColorIndex(transparent);
    }
    return gce;
}
