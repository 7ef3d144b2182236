// One composition of a 468 x 60 banner with every layer of the base on (gradient, highlight,
// outline, shadow, bevel with its blur, glass), a text object and a shape object, at the real
// size (k = 1) and with font smoothing (k = 2). Aim: 5 ms or less at k = 1.

#include "compose/base_format.h"
#include "compose/final_image.h"
#include "model/base_page.h"
#include "model/design.h"
#include "render/ez_label.h"
#include "render/many_shape.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

void Set(TPropGridModel &rows, const char *name, const char *value)
{
    if (TPropGridTextRow *row = rows.RowByName(name))
        row->SetTextString(value);
}

void BM_Compose(benchmark::State &state)
{
    TDesign design;
    TPropGridModel &rows = *design.BaseGrid();
    FillBasePickLists(rows);
    SetBaseStartValues(rows);
    Set(rows, "Btn_Width", "468");
    Set(rows, "Btn_Height", "60");
    Set(rows, "Btn_Shape", "Rounded Rectangle");
    Set(rows, "Btn_Fill_Style", "Gradient");
    Set(rows, "Btn_Gradient_Direction", state.range(1) ? "Elliptical" : "Top/Bottom");
    Set(rows, "Btn_Outline_Draw", "True");
    Set(rows, "Btn_Shadow_Direction", "Lower Right");
    Set(rows, "Btn_Bevel_LightingDirection", "Top Left");
    Set(rows, "Btn_Bevel_Blur", "True");
    Set(rows, "Btn_Glass_Depth", "10");
    TManyShape base, shape2, tiles, shape;
    FormatButtonBase(rows, base, false);
    SetUpCompositionShapes(shape2, tiles);
    TEZLabel text;
    text.SetBounds(40, 10, 300, 40);
    text.SetCaption("Banner text");
    TFont font = text.Font();
    font.SetSize(20);
    text.SetFont(font);
    shape.SetBounds(380, 10, 60, 40);
    TComposition c;
    c.ButtonBase = &base;
    c.ManyShape2 = &shape2;
    c.TiledBackgroundShape = &tiles;
    c.BaseRows = &rows;
    c.FontSmoothing = state.range(0) == 2;
    c.Controls = {&base, &text, &shape};
    TFinalImage out;
    for (auto _ : state) {
        DrawfinalImage(c, cmNormal, out);
        benchmark::DoNotOptimize(out.Picture.Bits());
    }
}
BENCHMARK(BM_Compose)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"k", "elliptic"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // text is drawn through Qt's fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
