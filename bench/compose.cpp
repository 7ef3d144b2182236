// One composition of a 468 x 60 banner with every layer of the base on (gradient, highlight,
// outline, shadow, bevel with its blur, glass), a text object and a shape object, at the real
// size (k = 1) and with font smoothing (k = 2), with the elliptic gradient and the top/bottom one.
// Aims, with the elliptic gradient (the slowest fill): 5 ms or less at k = 1, and at k = 2 no more
// than four times the k = 1 time. They are checked on medians of rounds that interleave the two
// factors, and end the output as "aim" lines.

#include "bench_images.h"
#include "compose/base_format.h"
#include "compose/final_image.h"
#include "model/base_page.h"
#include "model/design.h"
#include "render/ez_label.h"
#include "render/many_shape.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

void Set(TPropGridModel &rows, const char *name, const char *value)
{
    if (TPropGridTextRow *row = rows.RowByName(name))
        row->SetTextString(value);
}

// The banner and everything its composition reads.
class TBanner
{
public:
    TBanner(int k, bool elliptic)
    {
        TPropGridModel &rows = *FDesign.BaseGrid();
        FillBasePickLists(rows);
        SetBaseStartValues(rows);
        Set(rows, "Btn_Width", "468");
        Set(rows, "Btn_Height", "60");
        Set(rows, "Btn_Shape", "Rounded Rectangle");
        Set(rows, "Btn_Fill_Style", "Gradient");
        Set(rows, "Btn_Gradient_Direction", elliptic ? "Elliptical" : "Top/Bottom");
        Set(rows, "Btn_Outline_Draw", "True");
        Set(rows, "Btn_Shadow_Direction", "Lower Right");
        Set(rows, "Btn_Bevel_LightingDirection", "Top Left");
        Set(rows, "Btn_Bevel_Blur", "True");
        Set(rows, "Btn_Glass_Depth", "10");
        FormatButtonBase(rows, FBase, false);
        SetUpCompositionShapes(FShape2, FTiles);
        FText.SetBounds(40, 10, 300, 40);
        FText.SetCaption("Banner text");
        TFont font = FText.Font();
        font.SetSize(20);
        FText.SetFont(font);
        FShape.SetBounds(380, 10, 60, 40);
        FComposition.ButtonBase = &FBase;
        FComposition.ManyShape2 = &FShape2;
        FComposition.TiledBackgroundShape = &FTiles;
        FComposition.BaseRows = &rows;
        FComposition.FontSmoothing = k == 2;
        FComposition.Controls = {&FBase, &FText, &FShape};
    }

    void Draw() { DrawfinalImage(FComposition, cmNormal, FOut); }
    const TFinalImage &Out() const { return FOut; }

private:
    TDesign FDesign;
    TManyShape FBase, FShape2, FTiles, FShape;
    TEZLabel FText;
    TComposition FComposition;
    TFinalImage FOut;
};

void BM_Compose(benchmark::State &state)
{
    TBanner banner(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        banner.Draw();
        benchmark::DoNotOptimize(banner.Out().Picture.Bits());
    }
}
BENCHMARK(BM_Compose)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"k", "elliptic"})
    ->Unit(benchmark::kMillisecond);

// Medians in milliseconds of the elliptic banner at k = 1 and k = 2, drawn in turn.
std::pair<double, double> EllipticMedians(int rounds)
{
    TBanner one(1, true), two(2, true);
    one.Draw(); // fonts and caches warm
    two.Draw();
    std::vector<double> ones, twos;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        one.Draw();
        ones.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        two.Draw();
        twos.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return {bench::Median(ones), bench::Median(twos)};
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // text is drawn through Qt's fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The aims are times, not ratios to a peer, so the load they were taken under goes beside them.
    const std::string before = bench::LoadAverage();
    const auto [one, two] = EllipticMedians(100);
    std::printf("\n468 x 60 banner with the elliptic gradient, medians of 100 interleaved rounds: "
                "k = 1 %.2f ms, k = 2 %.2f ms (load average %s at the start, %s at the end)\n",
                one, two, before.c_str(), bench::LoadAverage().c_str());
    bench::Aim("compose elliptic 468x60 k=1 ms", one, 5.0);
    bench::Aim("compose elliptic 468x60 k=2 / k=1", two / one, 4.0);
    return 0;
}
