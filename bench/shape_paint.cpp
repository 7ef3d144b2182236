// Painting a button base of 400 x 100 with every layer on: gradient surface, bevel with its
// blur, glass, a blurred transparent shadow and the outline.

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "render/gblur.h"
#include "render/many_shape.h"

#include <benchmark/benchmark.h>

namespace {

// Turns every layer on for a 400 x 100 rounded rectangle; only the fill direction changes, from
// the benchmark's argument.
void SetUpBase(TManyShape &s, TFillDirection direction)
{
    s.SetBounds(0, 0, 400, 100);
    s.SetShape(TGPShapeType::gstRoundRect);
    s.SetSurfaceType(TSurfaceType::stGradientFill);
    s.SetFillDirection(direction);
    s.SetBackColor(RGB(40, 90, 200));
    s.SetGradientToColor(RGB(10, 20, 90));
    s.SetGradientHighlightColor(RGB(240, 240, 255));
    s.SetGradientHighlightPosition(30);
    s.SetUseBevel(TBevelDir::bvTopLeft);
    s.SetBevelDepth(6);
    s.SetBlendBevel(true);
    s.SetGlassDepth(45);
    s.SetShadowOrient(TShadowOrient::soLowerRight);
    s.SetShadowDepth(6);
    s.SetShadowFill(TShadowFill::sf50Percent);
    s.SetShadowBlur(true);
    s.SetOutlineWidth(2);
}

void BM_PaintEveryLayer(benchmark::State &state)
{
    TManyShape s;
    // The argument is one of the three directions registered below, cast back to the enum.
    SetUpBase(s, TFillDirection(state.range(0)));
    TBitmap target(400, 100, TPixelFormat::pf24bit);
    for (auto _ : state) {
        // Each round paints the same shape into the same bitmap; DoNotOptimize on its bits keeps
        // the painting from being dropped.
        s.PaintTo(target.Canvas(), 0, 0);
        benchmark::DoNotOptimize(target.Bits());
    }
    // Counted in pixels: 40,000 per paint.
    state.SetItemsProcessed(state.iterations() * 400 * 100);
}
BENCHMARK(BM_PaintEveryLayer)
    ->Arg(int(TFillDirection::gdUp))
    ->Arg(int(TFillDirection::gdElliptic))
    ->Arg(int(TFillDirection::gdHorizontalTube))
    ->Unit(benchmark::kMillisecond);

void BM_GBlur(benchmark::State &state)
{
    TBitmap b(400, 100, TPixelFormat::pf24bit);
    // A pattern with varying neighbours, so the blur has work to do: (1, 1) gets 7 + 13 = 20.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
            b.SetPixel(x, y, (x * 7 + y * 13) & 0xFFFFFF);
    for (auto _ : state) {
        // The argument, 2 or 3, is passed to GBlur as a double.
        GBlur(b, double(state.range(0)));
        benchmark::DoNotOptimize(b.Bits());
    }
}
BENCHMARK(BM_GBlur)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
