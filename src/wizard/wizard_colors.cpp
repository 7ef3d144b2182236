/*
 * Builds a layer's tube picture. DrawTube fills a white 24-bit bitmap, DO_Gradient splits it at
 * the layer's position into two gradients that meet at a highlight colour, and PaintGradientBands
 * paints each gradient as solid bands. The highlight is the layer's back colour lightened by
 * ConvertToLighterColor, with the layer's Tag as the amount.
 */
#include "wizard/wizard_colors.h"

#include "image/px_color_ops.h"
#include "image/rgb_record.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "render/many_shape.h"

#include <cstdlib>

TColor ConvertToLighterColor(TColor color, int n)
{
    // Any n below 3 counts as 3, so n = -1, 2 and 3 all add 0.3 to the lightness, while n = 5 adds
    // 0.5.
    if (n < 3)
        n = 3;
    double h = 0, s = 0, l = 0;
    RgbToHsl(ColorToRgbRecord(color), h, s, l);
    return RgbRecordToColor(HslToRgb(h, s, l + n / 10.0));
}

void PaintGradientBands(TCanvas &canvas, int x, int y, int w, int h, TColor c1, TColor c2, bool vertical)
{
    const int len = vertical ? w : h;
    const TColor a = ColorToRGB(c1), b = ColorToRGB(c2);
    const int r1 = GetRValue(a) * 100, g1 = GetGValue(a) * 100, b1 = GetBValue(a) * 100;
    const int dr = GetRValue(b) * 100 - r1, dg = GetGValue(b) * 100 - g1, db = GetBValue(b) * 100 - b1;
    int n = std::abs(dr);
    n = std::max(n, std::abs(dg));
    n = std::max(n, std::abs(db));
    // A part of no length would make no bands to divide the differences among; equal colours
    // have no bands either.
    if (len <= 0 || n == 0)
        return;
    // With D the largest channel difference (n / 100), s is len / D rounded up, or 1 when D >=
    // len. Example: len 10 and D 3 give s = (3 + 9) / 3 = 4 and count = 2, and i = 0 .. 2 paints
    // bands 4, 4 and 2 wide.
    const int s = n >= 100 * len ? 1 : ((n / 100) + len - 1) * 100 / n;
    const int count = len / s;
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    for (int i = 0; i <= count; ++i) {
        // The last band takes whatever length is left, and a band of no width is skipped.
        const int band = (i + 1) * s > len ? len - i * s : s;
        if (band <= 0)
            continue;
        const int r = (((dr / count) * i) / 100 + r1 / 100) & 0xFF;
        const int g = (((dg / count) * i) / 100 + g1 / 100) & 0xFF;
        const int bl = (((db / count) * i) / 100 + b1 / 100) & 0xFF;
        canvas.Brush().SetColor(RGB(r, g, bl));
        if (vertical)
            canvas.FillRect(TRect{x + i * s, y, x + i * s + band, y + h});
        else
            canvas.FillRect(TRect{x, y + i * s, x + w, y + i * s + band});
    }
}

void DO_Gradient(TBitmap &bitmap, bool vertical, int pos, TColor fromColor, TColor highlightColor,
                 TColor toColor)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    const int len = vertical ? w : h;
    // The first part is never shorter than one pixel: len 50 with pos 30 gives 15, and pos 0 gives
    // 1.
    const int first = std::max(1, static_cast<int>(int64_t(len) * pos / 100));
    TCanvas &c = bitmap.Canvas();
    auto part = [&](int start, int length, TColor c1, TColor c2) {
        if (ColorToRGB(c1) == ColorToRGB(c2))
            return;
        if (vertical)
            PaintGradientBands(c, start, 0, length, h, c1, c2, true);
        else
            PaintGradientBands(c, 0, start, w, length, c1, c2, false);
    };
    // At 100 per cent the first part covers the whole length, and Highlight -> To is not painted.
    if (pos == 100) {
        part(0, len, fromColor, highlightColor);
        return;
    }
    part(0, first, fromColor, highlightColor);
    part(first, len - first, highlightColor, toColor);
}

void DrawTube(TManyShape &layer)
{
    TBitmap tube(layer.Width(), layer.Height(), TPixelFormat::pf24bit);
    // A new bitmap of the class library is white; parts with equal colours keep that.
    for (int y = 0; y < tube.Height(); ++y)
        std::fill_n(tube.ScanLine(y), tube.RowBytes(), uint8_t(0xFF));
    layer.SetSurfaceType(TSurfaceType::stBrushImage);
    DO_Gradient(tube, layer.FillDirection() == TFillDirection::gdVerticalCenter, layer.InVectorPercent(),
                layer.BackColor(), ConvertToLighterColor(layer.BackColor(), layer.Tag()),
                layer.GradientToColor());
    layer.SetImage(&tube);
}
