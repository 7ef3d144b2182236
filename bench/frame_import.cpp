// The hidden video import of 300 frames of 64 x 48 into the main form, and the loading alone for
// comparison. Each frame becomes a frame page through AddFrame, which formats the new frame and
// renumbers the whole frame tree; the loading is a small part of the whole. Measured on the dev
// (debug) build of a loaded 8-core machine: loading 13 ms, the import 22 s (about 73 ms a frame,
// growing with the frames already there).
//
// Run by hand: build/dev/bench/bench_frame_import

#include "animation/pictor_mio.h"
#include "animation/pictor_mview.h"
#include "app/application.h"
#include "app/main_form.h"
#include "imageio/io_stream.h"
#include "widgets/dialog_runner.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int Width = 64, Height = 48, Frames = 300;

QByteArray Le32(uint32_t v)
{
    uint8_t b[4];
    PutLE32(b, v);
    return QByteArray(reinterpret_cast<const char *>(b), 4);
}

QByteArray Chunk(const char *id, const QByteArray &data)
{
    QByteArray out = QByteArray(id, 4) + Le32(uint32_t(data.size())) + data;
    if (data.size() & 1)
        out.append('\0');
    return out;
}

QByteArray List(const char *type, const QByteArray &body)
{
    return Chunk("LIST", QByteArray(type, 4) + body);
}

// An uncompressed 24-bit AVI at 25 frames a second, each frame a different gradient.
QByteArray Video()
{
    QByteArray strh = QByteArray("vids", 4) + QByteArray(4, '\0') + QByteArray(12, '\0') + Le32(1) + Le32(25) +
                      Le32(0) + Le32(Frames) + QByteArray(20, '\0');
    QByteArray strf = Le32(40) + Le32(Width) + Le32(Height) + QByteArray("\x01\x00\x18\x00", 4) + Le32(0) +
                      Le32(Width * Height * 3) + QByteArray(16, '\0');
    QByteArray avih = Le32(40000) + QByteArray(12, '\0') + Le32(Frames) + QByteArray(12, '\0') + Le32(Width) +
                      Le32(Height) + QByteArray(16, '\0');
    QByteArray movi;
    for (int k = 0; k < Frames; ++k) {
        QByteArray pixels(Width * Height * 3, '\0');
        for (int i = 0; i < pixels.size(); ++i)
            pixels[i] = char((i + k * 7) & 0xFF);
        movi += Chunk("00db", pixels);
    }
    const QByteArray body = QByteArray("AVI ", 4) +
                            List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf))) +
                            List("movi", movi);
    return Chunk("RIFF", body);
}

QString VideoFile(QTemporaryDir &dir)
{
    const QString path = dir.filePath("frames.avi");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(Video());
    return path;
}

void BM_LoadFrames(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = VideoFile(dir);
    for (auto _ : state) {
        TPictorMView view;
        view.MIO().LoadFramesFromFile(file);
        if (view.ImageCount() != Frames)
            state.SkipWithError("not every frame was read");
    }
}
BENCHMARK(BM_LoadFrames)->Unit(benchmark::kMillisecond);

void BM_ImportAvi(benchmark::State &state)
{
    QTemporaryDir dir, config;
    const QString file = VideoFile(dir);
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    TDialogRunner::SetRunner([file](QDialog &dialog) -> int {
        if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
            files->selectFile(file);
            return QDialog::Accepted;
        }
        return qobject_cast<QMessageBox *>(&dialog) ? int(QMessageBox::No) : int(QDialog::Rejected);
    });
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TForm1>(QStringList());
        CreateLongLivedForms(form.get());
        form->show();
        form->FormActivate();
        state.ResumeTiming();
        form->ImportAVIMenuClick();
        state.PauseTiming();
        if (form->PageControl1()->count() != 2 + Frames)
            state.SkipWithError("not every frame was imported");
        form->SetTemplateModified(false);
        form.reset();
        state.ResumeTiming();
    }
    TDialogRunner::SetRunner(nullptr);
}
BENCHMARK(BM_ImportAvi)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
