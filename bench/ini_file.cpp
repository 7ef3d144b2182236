// Start-up reads and shut-down writes of the settings file: one as the program leaves it, and
// damaged ones of 1 MiB, which must not stall start-up or exit.
#include "platform/ini_file.h"
#include "model/tessarine_ini.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <initializer_list>

#include <cstdlib>

namespace {

// Builds the start-up context handed to ReadTessarineIni: a fixed program folder and the heights
// of the object and position windows, so every read sees the same values.
TTessarineIniContext Context()
{
    TTessarineIniContext context;
    context.ProgramFolder = QStringLiteral("/opt/quillora/");
    context.ObjectWindowHeight = 300;
    context.PositionWindowHeight = 120;
    return context;
}

QTemporaryDir &Folder()
{
    // Made once and kept until exit, so every file the benchmarks write lands in one temporary
    // folder; QTemporaryDir removes that folder when it is destroyed.
    static QTemporaryDir folder;
    return folder;
}

QByteArray NormalFile()
{
    static QByteArray bytes;
    // An empty array means not yet made. If the read below fails, the array stays empty and the
    // file is made again on the next call.
    if (bytes.isEmpty()) {
        const QString path = Folder().filePath(QStringLiteral("normal-source.ini"));
        // Removed first so that the settings are written into a new file and not added to an
        // earlier one.
        QFile::remove(path);
        {
            // The inner scope ends this TIniFile before the file is read back, so the bytes are
            // taken after it is gone.
            TIniFile ini(path);
            TTessarineIni settings;
            settings.LastOpened = QStringLiteral("/home/user/banners/spring sale.ban");
            WriteTessarineIni(ini, settings);
            // Ten RecentFiles entries, File0 to File9, give the file a list such as the program
            // keeps.
            for (int i = 0; i < 10; ++i)
                ini.WriteString(QStringLiteral("RecentFiles"), QStringLiteral("File%1").arg(i),
                                QStringLiteral("/home/user/banners/banner %1.ban").arg(i));
        }
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    return bytes;
}

// Damaged files of 1 MiB: one-key sections, or one section of distinct keys (a look-up walks it).
QByteArray DamagedFile(int which)
{
    // Index 0 holds the file of one-key sections and index 1 the file of keys; each is made on its
    // first use.
    static QByteArray bytes[2];
    QByteArray &b = bytes[which];
    if (b.isEmpty()) {
        if (which == 1)
            b = "[Defaults]\n";
        // Adds entries until the size reaches 1 MiB. For example, the first section entry
        // "[S0]\nk=v\n" is 9 bytes, so the file can end up to one entry past 1 MiB.
        for (int n = 0; b.size() < 1024 * 1024; ++n)
            b +=
                which == 0 ? "[S" + QByteArray::number(n) + "]\nk=v\n" : "k" + QByteArray::number(n) + "=v\n";
    }
    return b;
}

QString Place(const QByteArray &bytes)
{
    const QString path = Folder().filePath(QStringLiteral("tessarine.ini"));
    QFile file(path);
    // Overwrites the same tessarine.ini each time. A failed or short write aborts the run rather
    // than timing the wrong file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

QByteArray Source(int which)
{
    // Maps the benchmark argument to a file: 0 to the normal file, 1 to DamagedFile(0) and 2 to
    // DamagedFile(1).
    return which == 0 ? NormalFile() : DamagedFile(which - 1);
}

// A fresh object each time, as start-up makes one.
void BM_ReadTessarineIni(benchmark::State &state)
{
    // Placed once before the loop, so each iteration reads the same file from disk.
    const QString path = Place(Source(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        TIniFile ini(path);
        TTessarineIni settings = ReadTessarineIni(ini, Context());
        ReadTessarineIniAtActivation(ini, settings);
        // Keeps the result in use so that the read is not optimized away.
        benchmark::DoNotOptimize(settings.MainWidth);
    }
}

// Every setting differs from the one in the file, so each of the writes reaches the disk.
TTessarineIni Changed()
{
    // Starts from the defaults. Every listed int is then raised by one, every listed bool flipped
    // and each toolbar's Top set to 40.
    TTessarineIni s;
    for (int TTessarineIni::*field : std::initializer_list<int TTessarineIni::*>{
             &TTessarineIni::MainTop,           &TTessarineIni::MainLeft,
             &TTessarineIni::MainWidth,         &TTessarineIni::MainHeight,
             &TTessarineIni::GroupTop,          &TTessarineIni::GroupLeft,
             &TTessarineIni::GroupWidth,        &TTessarineIni::GroupHeight,
             &TTessarineIni::ObjectWindowTop,   &TTessarineIni::ObjectWindowLeft,
             &TTessarineIni::PositionWindowTop, &TTessarineIni::PositionWindowLeft,
             &TTessarineIni::PreviewWindowTop,  &TTessarineIni::PreviewWindowLeft,
             &TTessarineIni::ImageExportFilter, &TTessarineIni::ReplaceMode,
             &TTessarineIni::AnimationSpeed,    &TTessarineIni::BitmapSize,
             &TTessarineIni::DefaultImageType,  &TTessarineIni::Splitter,
             &TTessarineIni::CellSplitter})
        s.*field += 1;
    for (bool TTessarineIni::*field : std::initializer_list<bool TTessarineIni::*>{
             &TTessarineIni::MainMaximized, &TTessarineIni::PositionWindowVisible,
             &TTessarineIni::PreviewWindowVisible, &TTessarineIni::AdvancedMode, &TTessarineIni::ShowTips,
             &TTessarineIni::SavedFirstTemplate, &TTessarineIni::AutoOpenFD, &TTessarineIni::AutoAddAnimProp,
             &TTessarineIni::AutoAddTextObject, &TTessarineIni::ObjectToolbar, &TTessarineIni::GeneralToolbar,
             &TTessarineIni::FrameToolbar, &TTessarineIni::ObjectOptionsToolbar,
             &TTessarineIni::ButtonOptionsToolbar, &TTessarineIni::ImageSpeedbar,
             &TTessarineIni::ShowToolButtonCaptions, &TTessarineIni::CellViewScrollBox,
             &TTessarineIni::AntiAlias, &TTessarineIni::ShowHints})
        s.*field = !(s.*field);
    for (TToolbarPlacement TTessarineIni::*field :
         {&TTessarineIni::GeneralToolbarPos, &TTessarineIni::ObjectToolbarPos,
          &TTessarineIni::FrameToolbarPos, &TTessarineIni::ButtonToolbarPos,
          &TTessarineIni::ObjectOptionsToolbarPos})
        (s.*field).Top = 40;
    s.ExportDir = QStringLiteral("/home/user/exports/");
    s.LastOpened = QStringLiteral("/home/user/banners/summer sale.ban");
    // Sixteen colours with their keys. For example, i = 3 gives that key followed by "=FF0003".
    for (int i = 0; i < 16; ++i)
        s.CustomColors << TessarineIniCustomColorKey(i) +
                              QStringLiteral("=FF00%1").arg(i, 2, 10, QLatin1Char('0'));
    return s;
}

// Every setting written back, each write reaching the disk, as shut-down does.
void BM_WriteTessarineIni(benchmark::State &state)
{
    const QByteArray source = Source(static_cast<int>(state.range(0)));
    const TTessarineIni settings = Changed();
    for (auto _ : state) {
        // Placing a fresh copy is not timed. Each write then starts from the untouched source, not
        // from the file the previous iteration left.
        state.PauseTiming();
        const QString path = Place(source);
        state.ResumeTiming();
        TIniFile ini(path);
        // A false return marks the run as failed instead of reporting a time for it.
        if (!WriteTessarineIni(ini, settings))
            state.SkipWithError("a write failed");
    }
}

} // namespace

// Argument 0 is the normal file, 1 the damaged one of sections, 2 the damaged one of keys.
BENCHMARK(BM_ReadTessarineIni)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
// DenseRange(0, 2) runs arguments 0, 1 and 2, each reported in milliseconds.
BENCHMARK(BM_WriteTessarineIni)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown command-line flags end the run with exit code 1 before any benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
