// The colour effects of the pixel editor's Effects dialog, on the processing area of a 24-bit
// picture.
#include "image/pictor_proc.h"

#include "image/px_mask.h"
#include "platform/pascal_math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Rounds, then holds the result to 0..255: 300.4 becomes 255 and -3 becomes 0.
uint8_t Limited(double v)
{
    return uint8_t(std::clamp<int64_t>(Round(v), 0, 255));
}

} // namespace

void TPictorProc::RunOnPixels(const QString &caption, const std::function<void(uint8_t *pixel)> &op)
{
    // Only 24-bit pictures are handled. Each pixel's three bytes, blue first, go to the operation
    // in a copied row that is then written back whole. RunOnArea confines the result to the
    // selection.
    if (!HasImage() || FImage->PixelFormat() != TPxPixelFormat::px24RGB)
        return;
    RunOnArea(caption, false, [&](TPxBitmap &image, const TArea &area) {
        const size_t bytes = size_t(area.X2 - area.X1) * 3;
        std::vector<uint8_t> row(bytes);
        for (int y = area.Y1; y < area.Y2; ++y) {
            uint8_t *line = image.ScanLine(y) + size_t(area.X1) * 3;
            std::memcpy(row.data(), line, bytes);
            for (size_t i = 0; i < bytes; i += 3)
                op(&row[i]);
            std::memcpy(image.ScanLine(y) + size_t(area.X1) * 3, row.data(), bytes);
            ReportRow(y, area);
        }
    });
}

void TPictorProc::ContrastBrightness(int contrast, int brightness)
{
    contrast = std::clamp(contrast, -100, 100);
    // Below 0 the channels flatten toward the middle (grey at -100); above it they spread, the
    // factor growing without bound near 100, where each channel becomes 0 or 255.
    const double factor = contrast > 0 ? 100.0 / (100 - std::min(contrast, 99)) : (100 + contrast) / 100.0;
    // The mapping is built once for all 256 values and used for every channel. At contrast 50 the
    // factor is 2, so with brightness 10 the value 150 becomes (22 * 2) + 128 + 10 = 182.
    uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = Limited((v - 128) * factor + 128 + brightness);
    RunOnPixels(QStringLiteral("Contrast"), [&](uint8_t *p) {
        for (int c = 0; c < 3; ++c)
            p[c] = table[p[c]];
    });
}

void TPictorProc::HSVShift(int hue, int saturation, int value)
{
    // The conversion works in steps of 1/99: a shift of nothing leaves the picture as it is
    // rather than rounding every pixel to those steps.
    if (hue % 360 == 0 && saturation == 0 && value == 0)
        return;
    // After this the hue shift lies in -359..359, so h + hue + 360 is positive and the modulo
    // gives 0..359: h 350 shifted by 20 gives 10.
    hue %= 360;
    RunOnPixels(QStringLiteral("HSV"), [&](uint8_t *p) {
        int h, s, v;
        RgbToHsv(TRgbRecord{p[0], p[1], p[2]}, h, s, v);
        // Saturation and value are held to the 0..99 range of the conversion.
        const TRgbRecord c = HsvToRgb((h + hue + 360) % 360, std::clamp(s + saturation, 0, 99),
                                      std::clamp(v + value, 0, 99));
        std::memcpy(p, &c, 3);
    });
}

void TPictorProc::HSLShift(int hue, int saturation, int lightness)
{
    if (hue % 360 == 0 && saturation == 0 && lightness == 0)
        return;
    // The hue shift is a fraction of a turn, and one wrap keeps the sum in 0..1: h 0.1 shifted by
    // -90 degrees gives -0.15, then 0.85.
    const double dh = (hue % 360) / 360.0;
    RunOnPixels(QStringLiteral("HSL"), [&](uint8_t *p) {
        double h, s, l;
        RgbToHsl(TRgbRecord{p[0], p[1], p[2]}, h, s, l);
        h += dh;
        if (h < 0)
            h += 1;
        if (h >= 1)
            h -= 1;
        // Saturation and lightness offsets are added in fractions of 1 and passed to HslToRgb
        // without clamping here.
        const TRgbRecord c = HslToRgb(h, s + saturation / 100.0, l + lightness / 100.0);
        std::memcpy(p, &c, 3);
    });
}

void TPictorProc::RGBOffset(int red, int green, int blue)
{
    // Each channel's offset is added, blue first in the pixel, and ByteClamp limits each sum. Zero
    // offsets still record an undo step.
    RunOnPixels(QStringLiteral("RGB"), [&](uint8_t *p) {
        p[0] = uint8_t(ByteClamp(p[0] + blue));
        p[1] = uint8_t(ByteClamp(p[1] + green));
        p[2] = uint8_t(ByteClamp(p[2] + red));
    });
}

void TPictorProc::UserFilter(const std::array<int, 9> &kernel, int divisor, int bias)
{
    if (!HasImage() || FImage->PixelFormat() != TPxPixelFormat::px24RGB)
        return;
    const double div = divisor == 0 ? 1.0 : double(divisor);
    RunOnArea(QStringLiteral("UserFilter"), false, [&](TPxBitmap &image, const TArea &area) {
        const int w = image.Width(), h = image.Height();
        const size_t len = size_t(w) * 3;
        // The rows the area reads, its neighbours included, before any of them is written.
        const int top = std::max(area.Y1 - 1, 0), bottom = std::min(area.Y2, h - 1);
        // The snapshot keeps the original values. Each output row is written back before the next
        // is computed, and that next row reads it as its upper neighbour.
        std::vector<uint8_t> rows(len * size_t(bottom - top + 1));
        for (int y = top; y <= bottom; ++y)
            std::memcpy(&rows[len * size_t(y - top)], image.ScanLine(y), len);
        std::vector<uint8_t> out(size_t(area.X2 - area.X1) * 3);
        for (int y = area.Y1; y < area.Y2; ++y) {
            for (int x = area.X1; x < area.X2; ++x) {
                for (int c = 0; c < 3; ++c) {
                    int64_t sum = 0;
                    for (int k = 0; k < 9; ++k) {
                        // k runs across, then down: k % 3 gives the column offset -1..1 and k / 3
                        // the row offset. Neighbours are clamped to the picture, not to the area,
                        // so pixels just outside the area are read as they are. Nine 1s with
                        // divisor 9 average each 3 x 3 block.
                        const int sx = std::clamp(x + k % 3 - 1, 0, w - 1);
                        const int sy = std::clamp(y + k / 3 - 1, 0, h - 1);
                        // The sum is kept in 64 bits, so nine int weights times byte values cannot
                        // overflow it.
                        sum += int64_t(kernel[size_t(k)]) * rows[len * size_t(sy - top) + size_t(sx) * 3 + size_t(c)];
                    }
                    out[size_t(x - area.X1) * 3 + size_t(c)] = Limited(double(sum) / div + bias);
                }
            }
            std::memcpy(image.ScanLine(y) + size_t(area.X1) * 3, out.data(), out.size());
            ReportRow(y, area);
        }
    });
}

void TPictorProc::HistEqualize()
{
    if (!HasImage() || FImage->PixelFormat() != TPxPixelFormat::px24RGB)
        return;
    const bool selected = HasSelection();
    RunOnArea(QStringLiteral("Equalization"), false, [&](TPxBitmap &image, const TArea &area) {
        // Only the pixels that will change are counted: the box of a selection also holds others.
        int64_t histogram[3][256] = {};
        int64_t count = 0;
        const size_t bytes = size_t(area.X2 - area.X1) * 3;
        std::vector<uint8_t> row(bytes);
        for (int y = area.Y1; y < area.Y2; ++y) {
            std::memcpy(row.data(), image.ScanLine(y) + size_t(area.X1) * 3, bytes);
            for (int x = area.X1; x < area.X2; ++x) {
                // The mask is read at picture coordinates, which the copy from RunOnArea shares.
                if (selected && FSelection->GetPixel(x, y) == 0)
                    continue;
                ++count;
                for (int c = 0; c < 3; ++c)
                    ++histogram[c][row[size_t(x - area.X1) * 3 + size_t(c)]];
            }
        }
        uint8_t table[3][256];
        for (int c = 0; c < 3; ++c) {
            int64_t cdf = 0, cdfMin = 0;
            for (int v = 0; v < 256; ++v) {
                cdf += histogram[c][v];
                // cdfMin is the count at the lowest value present. Four pixels of 10, 20, 30 and
                // 40 give cdfMin 1 and count 4: 10 maps to 0, 20 to (2 - 1) * 255 / 3 = 85, 30 to
                // 170 and 40 to 255. With no counted pixels count and cdfMin are both 0, so every
                // value stays.
                if (cdfMin == 0)
                    cdfMin = cdf;
                // One value alone has nothing to spread over: it stays.
                table[c][v] = count == cdfMin ? uint8_t(v) : Limited(double(cdf - cdfMin) * 255 / double(count - cdfMin));
            }
        }
        // The table is applied to every pixel of the box, but RunOnArea brings back only the
        // masked ones.
        for (int y = area.Y1; y < area.Y2; ++y) {
            std::memcpy(row.data(), image.ScanLine(y) + size_t(area.X1) * 3, bytes);
            for (size_t i = 0; i < bytes; ++i)
                row[i] = table[i % 3][row[i]];
            std::memcpy(image.ScanLine(y) + size_t(area.X1) * 3, row.data(), bytes);
            ReportRow(y, area);
        }
    });
}
