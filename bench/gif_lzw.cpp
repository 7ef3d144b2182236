// LZW coding of an indexed 1024 x 1024 image, ours beside giflib's (linked, the same library as
// giftool) and gifsicle's (the program, so its time includes starting it and both directions),
// on the same pixels: a photo-like image reduced to 256 colours and a random one. After the runs
// a table gives time and size as ratios (ours / theirs).
//
// Quantizing and mapping a frame for the GIF writer (NeuQuant, 256 colours, the sampling factor
// the image size gives) beside pngnq on the same pixels, with the same factor.
#include "imageio/gif_lzw.h"
#include "bench_images.h"
#include "image/px_bitmap.h"
#include "image/px_quantizer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>

namespace {

// Each test image is 1024 x 1024 one-byte palette indices, so 1,048,576 pixels go through every
// encoder and decoder below.
constexpr int kSize = 1024;

// Builds the made-up photo on the first call only, using a zero width as the sign that it is not
// made yet. The fixed seed gives the index images, the quantizer benchmarks and the pngnq input
// the same pixels on every call.
TPxBitmap &Photo()
{
    static TPxBitmap image;
    if (image.Width() == 0)
        bench::MakePhoto(image, kSize, 20240611);
    return image;
}

// 0: the photo's pixels mapped to its NeuQuant palette; 1: uniform random indices.
const std::vector<uint8_t> &Indices(int which)
{
    // One cached index image per input, filled on first use and reused by every benchmark. An
    // empty vector marks one not built yet. `which` must be 0 or 1, since it indexes this array
    // directly.
    static std::vector<uint8_t> images[2];
    std::vector<uint8_t> &pixels = images[which];
    if (pixels.empty()) {
        pixels.resize(size_t(kSize) * kSize);
        if (which == 0) {
            TPxBitmap &photo = Photo();
            TRgbRecord palette[256];
            // Building the quantizer is what BM_QuantizeOnly times as the learning. After that,
            // every pixel of the photo is looked up with ColorIndex to get its palette index.
            TPxQuantizer quantizer(&photo, palette, 255, 256);
            for (int y = 0; y < kSize; ++y) {
                const uint8_t *row = photo.ScanLine(y);
                for (int x = 0; x < kSize; ++x)
                    pixels[size_t(y) * kSize + size_t(x)] =
                        uint8_t(quantizer.ColorIndex(TRgbRecord{row[3 * x], row[3 * x + 1], row[3 * x + 2]}));
            }
        } else {
            // The seed is fixed, so the random input is the same in every run. Each index is the
            // low byte of the generator's output, spreading values over all 256 codes with little
            // repetition for LZW to exploit.
            std::mt19937 rng(5);
            for (uint8_t &p : pixels)
                p = uint8_t(rng());
        }
    }
    return pixels;
}

// These labels match those that TRatioReporter::Finalize builds for inputs "0" and "1".
const char *InputName(int which)
{
    return which == 0 ? "photo" : "random";
}

// Time per iteration (ms) and output size, by benchmark name, for the closing table.
std::map<std::string, double> &Sizes()
{
    // Byte counts of the LZW image data, keyed by the name the reporter gives each run (for
    // example "BM_OurEncode/0"). The reporter keeps the times itself, in FTimes.
    static std::map<std::string, double> sizes;
    return sizes;
}

// --- ours ---------------------------------------------------------------------------------------

std::vector<uint8_t> OurImageData(const std::vector<uint8_t> &pixels)
{
    // Eight-bit codes for 256 palette entries. A fresh output vector each call means an encode
    // timing includes its growth.
    TGifLzwEncodeOptions options;
    options.BitsPerPixel = 8;
    options.SubBlockSize = 254;
    std::vector<uint8_t> out;
    GifLzwEncodeImage(pixels.data(), kSize, kSize, false, options, out);
    return out;
}

void BM_OurEncode(benchmark::State &state)
{
    const std::vector<uint8_t> &pixels = Indices(int(state.range(0)));
    // The size from the last iteration is recorded after the loop, under the same name the
    // reporter uses, so the closing table can compare it.
    size_t size = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> out = OurImageData(pixels);
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    Sizes()["BM_OurEncode/" + std::to_string(state.range(0))] = double(size);
    state.SetLabel(InputName(int(state.range(0))));
}

void BM_OurDecode(benchmark::State &state)
{
    const std::vector<uint8_t> &pixels = Indices(int(state.range(0)));
    // The encoded data is made once, outside the timing. A new QBuffer each iteration starts
    // reading at position 0 again.
    const std::vector<uint8_t> data = OurImageData(pixels);
    QByteArray bytes(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
    std::vector<uint8_t> out(pixels.size());
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        GifLzwDecode(buffer, kSize, kSize, false, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    // This checks the round trip: our encoding, decoded again, must give back every index. A
    // mismatch marks the run as failed, and the reporter then leaves it out of the ratios.
    if (out != pixels)
        state.SkipWithError("decoded pixels differ");
    state.SetLabel(InputName(int(state.range(0))));
}

// --- giflib -------------------------------------------------------------------------------------

int WriteMemory(GifFileType *gif, const GifByteType *data, int count)
{
    // UserData is the vector passed to EGifOpen. Returning the full count tells giflib that every
    // byte was written.
    auto *out = static_cast<std::vector<uint8_t> *>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

struct TMemoryInput
{
    // Not owned: it points at the encoded file, which outlives the decode. Pos is the next byte to
    // hand out.
    const std::vector<uint8_t> *Bytes;
    size_t Pos = 0;
};

int ReadMemory(GifFileType *gif, GifByteType *buffer, int count)
{
    auto *input = static_cast<TMemoryInput *>(gif->UserData);
    // The request is clamped to what is left, so reads stop at the end of the data. For example, a
    // request for 255 bytes with 100 left copies 100 and returns 100.
    const size_t n = std::min(size_t(std::max(count, 0)), input->Bytes->size() - input->Pos);
    std::memcpy(buffer, input->Bytes->data() + input->Pos, n);
    input->Pos += n;
    return int(n);
}

// A whole file: screen, 256-entry grey table, one image, trailer.
std::vector<uint8_t> GiflibFile(const std::vector<uint8_t> &pixels)
{
    std::vector<uint8_t> out;
    int error = 0;
    // The grey table only provides the 256 entries that 8-bit indices need; these benchmarks
    // compare indices, never colours. The whole image is written as one line of kSize * kSize
    // pixels.
    GifFileType *gif = EGifOpen(&out, WriteMemory, &error);
    GifColorType colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = GifColorType{GifByteType(i), GifByteType(i), GifByteType(i)};
    ColorMapObject *map = GifMakeMapObject(256, colors);
    EGifPutScreenDesc(gif, kSize, kSize, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, kSize, kSize, false, nullptr);
    EGifPutLine(gif, const_cast<GifPixelType *>(pixels.data()), int(pixels.size()));
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Header, table and descriptor as giflib writes them, to leave only the image data in the size.
constexpr size_t kFileOverhead = 6 + 7 + 3 * 256 + 10 + 1;

void BM_GiflibEncode(benchmark::State &state)
{
    const std::vector<uint8_t> &pixels = Indices(int(state.range(0)));
    size_t size = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> out = GiflibFile(pixels);
        // Taking off kFileOverhead (6 + 7 + 768 + 10 + 1 = 792 bytes) leaves a size comparable
        // with GifLzwEncodeImage's output, which has no header or table.
        size = out.size() - kFileOverhead;
        benchmark::DoNotOptimize(out.data());
    }
    Sizes()["BM_GiflibEncode/" + std::to_string(state.range(0))] = double(size);
    state.SetLabel(InputName(int(state.range(0))));
}

void BM_GiflibDecode(benchmark::State &state)
{
    const std::vector<uint8_t> &pixels = Indices(int(state.range(0)));
    const std::vector<uint8_t> file = GiflibFile(pixels);
    std::vector<uint8_t> out(pixels.size());
    for (auto _ : state) {
        // A fresh input each iteration resets Pos, so every decode reads the file from its first
        // byte.
        TMemoryInput input{&file};
        int error = 0;
        GifFileType *gif = DGifOpen(&input, ReadMemory, &error);
        GifRecordType record;
        while (DGifGetRecordType(gif, &record) == GIF_OK && record != TERMINATE_RECORD_TYPE) {
            if (record == IMAGE_DESC_RECORD_TYPE) {
                DGifGetImageDesc(gif);
                DGifGetLine(gif, out.data(), int(out.size()));
            } else if (record == EXTENSION_RECORD_TYPE) {
                int code;
                GifByteType *ext;
                DGifGetExtension(gif, &code, &ext);
                // The sub-blocks of any extension are read until none is left, so the next record
                // type is read from the right place.
                while (ext)
                    DGifGetExtensionNext(gif, &ext);
            }
        }
        DGifCloseFile(gif, &error);
        benchmark::DoNotOptimize(out.data());
    }
    if (out != pixels)
        state.SkipWithError("giflib decoded other pixels");
    state.SetLabel(InputName(int(state.range(0))));
}

// --- gifsicle (a program: reading and writing the whole file, plus starting it) ---------------

void BM_GifsicleRoundTrip(benchmark::State &state)
{
    // The run is skipped when gifsicle is missing. The reporter then finds no time under its name
    // and prints no gifsicle ratios.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gifsicle"));
    if (program.isEmpty()) {
        state.SkipWithError("gifsicle is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.gif"));
    const QString output = dir.filePath(QStringLiteral("out.gif"));
    {
        const std::vector<uint8_t> file = GiflibFile(Indices(int(state.range(0))));
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the input");
            return;
        }
        f.write(reinterpret_cast<const char *>(file.data()), qint64(file.size()));
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(program, {QStringLiteral("--no-warnings"), input, QStringLiteral("-o"), output});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("gifsicle failed");
            return;
        }
        // With UseManualTime, this span is what counts. It covers starting the process, reading
        // the GIF, writing it back and waiting for the exit.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    // The key must equal the name the library gives this run. The suffix comes from Iterations(10)
    // and UseManualTime() in the registration, and changing either one silently drops the gifsicle
    // rows from the table.
    Sizes()["BM_GifsicleRoundTrip/" + std::to_string(state.range(0)) + "/iterations:10/manual_time"] =
        double(QFile(output).size() - qint64(kFileOverhead));
    state.SetLabel(InputName(int(state.range(0))));
}

// Our decoding and encoding in a row, to set beside the gifsicle program.
void BM_OurRoundTrip(benchmark::State &state)
{
    // Decoding and then re-encoding the decoded indices mirrors what gifsicle does with the file,
    // but without the cost of starting a process.
    const std::vector<uint8_t> &pixels = Indices(int(state.range(0)));
    const std::vector<uint8_t> data = OurImageData(pixels);
    QByteArray bytes(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
    std::vector<uint8_t> decoded(pixels.size());
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        GifLzwDecode(buffer, kSize, kSize, false, decoded.data());
        const std::vector<uint8_t> out = OurImageData(decoded);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(InputName(int(state.range(0))));
}

// --- quantizing and mapping ---------------------------------------------------------------------

void BM_QuantizeAndMap(benchmark::State &state)
{
    TPxBitmap &photo = Photo();
    std::vector<uint8_t> indices(size_t(kSize) * kSize);
    for (auto _ : state) {
        // A new palette and quantizer each iteration, so both the learning and the mapping of all
        // 1,048,576 pixels are timed.
        TRgbRecord palette[256];
        TPxQuantizer quantizer(&photo, palette, 255, 256);
        for (int y = 0; y < kSize; ++y) {
            const uint8_t *row = photo.ScanLine(y);
            uint8_t *out = indices.data() + size_t(y) * kSize;
            for (int x = 0; x < kSize; ++x)
                out[x] =
                    uint8_t(quantizer.ColorIndex(TRgbRecord{row[3 * x], row[3 * x + 1], row[3 * x + 2]}));
        }
        benchmark::DoNotOptimize(indices.data());
    }
}

// The learning alone, to tell how much of the above is mapping.
void BM_QuantizeOnly(benchmark::State &state)
{
    TPxBitmap &photo = Photo();
    for (auto _ : state) {
        TRgbRecord palette[256];
        TPxQuantizer quantizer(&photo, palette, 255, 256);
        benchmark::DoNotOptimize(palette);
    }
}

void BM_Pngnq(benchmark::State &state)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pngnq"));
    if (program.isEmpty()) {
        state.SkipWithError("pngnq is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("photo.png"));
    {
        TPxBitmap &photo = Photo();
        // The photo's bytes are stored in the reverse order of QImage's RGB888, so bytes 0 and 2
        // are swapped, as WritePpm does. The file is saved as PNG because of its extension.
        QImage image(kSize, kSize, QImage::Format_RGB888);
        for (int y = 0; y < kSize; ++y) {
            const uint8_t *row = photo.ScanLine(y);
            uint8_t *out = image.scanLine(y);
            for (int x = 0; x < kSize; ++x) {
                out[3 * x] = row[3 * x + 2];
                out[3 * x + 1] = row[3 * x + 1];
                out[3 * x + 2] = row[3 * x];
            }
        }
        if (!image.save(input)) {
            state.SkipWithError("cannot write the input");
            return;
        }
    }
    // The same sampling factor our writer would derive for this pixel count is passed to pngnq
    // with -s, so both learn from the same share of the pixels.
    const int factor = NeuQuantSamplingFactor(int64_t(kSize) * kSize, -1);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(program, {QStringLiteral("-f"), QStringLiteral("-n"), QStringLiteral("256"),
                                QStringLiteral("-s"), QString::number(factor), input});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("pngnq failed");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

// Collects each run's time per iteration and prints the ratios after the usual table.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    // Stores the real time of each successful run, keyed by its benchmark name. Every benchmark is
    // registered in milliseconds, so the ratios compare like units.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (!run.error_occurred)
                FTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nours / theirs (time; size of the image data)\n");
        // "0" and "1" are the Arg values at registration, so the names built here match the run
        // names.
        for (const char *input : {"0", "1"}) {
            const std::string label = std::string(input) == "0" ? "photo" : "random";
            Ratio(label + " encode vs giflib", "BM_OurEncode/" + std::string(input),
                  "BM_GiflibEncode/" + std::string(input), true);
            Ratio(label + " decode vs giflib", "BM_OurDecode/" + std::string(input),
                  "BM_GiflibDecode/" + std::string(input), false);
            Ratio(label + " decode+encode vs gifsicle program", "BM_OurRoundTrip/" + std::string(input),
                  "BM_GifsicleRoundTrip/" + std::string(input) + "/iterations:10/manual_time", false);
            SizeRatio(label + " size vs gifsicle", "BM_OurEncode/" + std::string(input),
                      "BM_GifsicleRoundTrip/" + std::string(input) + "/iterations:10/manual_time");
        }
        // The pngnq name carries the suffix from Iterations(5) and UseManualTime() in its
        // registration.
        Ratio("quantize and map vs pngnq program", "BM_QuantizeAndMap", "BM_Pngnq/iterations:5/manual_time",
              false);
    }

private:
    void Ratio(const std::string &what, const std::string &ours, const std::string &theirs, bool withSize)
    {
        // When either run is absent (skipped, failed or filtered out), the line is left out rather
        // than divided by a missing time.
        if (!FTimes.count(ours) || !FTimes.count(theirs))
            return;
        std::printf("  %-40s time %.2f", what.c_str(), FTimes[ours] / FTimes[theirs]);
        // A size is printed only when asked for and both sizes were recorded. For the giflib
        // encode, both sides exclude the 792 bytes of file overhead.
        if (withSize && Sizes().count(ours) && Sizes().count(theirs))
            std::printf("   size %.4f", Sizes()[ours] / Sizes()[theirs]);
        std::printf("\n");
    }

    void SizeRatio(const std::string &what, const std::string &ours, const std::string &theirs)
    {
        // Compares our encoded data with gifsicle's output file, minus the same 792-byte overhead.
        if (Sizes().count(ours) && Sizes().count(theirs))
            std::printf("  %-40s size %.4f\n", what.c_str(), Sizes()[ours] / Sizes()[theirs]);
    }

    std::map<std::string, double> FTimes;
};

} // namespace

// Arg 0 selects the photo's indices and Arg 1 selects the random ones, through Indices.
BENCHMARK(BM_OurEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GiflibEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GiflibDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Ten fixed iterations keep the cost of starting the program bounded.
BENCHMARK(BM_GifsicleRoundTrip)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuantizeAndMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuantizeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pngnq)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    // The reporter passed here replaces the default console output. It still prints the usual
    // table, then the ratios in Finalize.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
