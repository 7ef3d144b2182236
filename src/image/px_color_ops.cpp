/*
 * Integer helpers, colour-space conversions and in-place pixel operations that the image readers
 * and writers share. The HSL pair works in doubles from 0 to 1, and the HSV pair works in integers
 * with hue 0..359 and the other two 0..99. ConvertToTwoColorBitmap builds its rows with SetRowBit
 * and calls Negative1Bit when the two colours must change places. FlipBitmap and RotateBitmap
 * first copy every source row into memory and then write the result rows, so no write can
 * overwrite a row that is still to be read. Both also apply the same change to the alpha channel
 * when the image has one.
 */
#include "image/px_color_ops.h"

#include "image/px_bitmap.h"
#include "platform/pascal_math.h"

#include <cmath>
#include <cstring>
#include <vector>

int RgbLuminance(const TRgbRecord &rgb)
{
    // The weights add up to 100, so white stays white: 255·21 + 255·71 + 255·8 = 25500, and 25500
    // / 100 = 255. Integer division drops any fraction.
    return (rgb.Red * 21 + rgb.Green * 71 + rgb.Blue * 8) / 100;
}

int CeilToInt(long double x)
{
    // t is the integer part from Trunc, taken toward zero, so only a positive fraction needs the
    // step up: 2.3 gives 3, while -2.3 gives t = -2 and stays -2.
    const int t = int(Trunc(double(x)));
    return x - t > 0 ? t + 1 : t;
}

int FloorToInt(long double x)
{
    // The mirror of CeilToInt, where only a negative fraction steps down: -2.3 gives t = -2 and
    // then -3, while 2.3 stays 2.
    const int t = int(Trunc(double(x)));
    return x - t < 0 ? t - 1 : t;
}

void SwapInts(int &a, int &b)
{
    const int t = a;
    a = b;
    b = t;
}

void SwapBytes(uint8_t &a, uint8_t &b)
{
    const uint8_t t = a;
    a = b;
    b = t;
}

void OrderCorners(int &x1, int &y1, int &x2, int &y2)
{
    // Each axis is ordered on its own, so afterwards x1 <= x2 and y1 <= y2 whichever two corners
    // were passed.
    if (x1 > x2)
        SwapInts(x1, x2);
    if (y1 > y2)
        SwapInts(y1, y2);
}

void MaxMin3(int a, int b, int c, int &max, int &min)
{
    max = a > b ? a : b;
    if (c > max)
        max = c;
    min = a < b ? a : b;
    if (c < min)
        min = c;
}

// --- colour spaces ------------------------------------------------------------------------------

void RgbToHsl(const TRgbRecord &rgb, double &h, double &s, double &l)
{
    // Each channel is scaled to 0..1. Lightness is the midpoint of the largest and smallest
    // channel.
    const double r = rgb.Red / 255.0, g = rgb.Green / 255.0, b = rgb.Blue / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    l = (max + min) / 2;
    // A grey has no hue or saturation, and returning here also avoids dividing by d = 0.
    if (max == min) {
        h = 0;
        s = 0;
        return;
    }
    const double d = max - min;
    // Saturation divides the spread by the distance of max + min from the nearer end of the 0..2
    // range.
    s = l < 0.5 ? d / (max + min) : d / (2 - max - min);
    // The hue sector follows whichever channel is largest, with red checked first when channels
    // tie. Magenta (255, 0, 255) takes the red branch: h = (0 − 1) / 1 = −1, then −1/6, then 5/6
    // after the wrap below.
    if (r == max)
        h = (g - b) / d;
    else if (g == max)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h /= 6;
    if (h < 0)
        h += 1;
}

double HueToRgb(double m1, double m2, double h)
{
    // Only one turn is undone, which covers the ±1/3 offsets that HslToRgb adds.
    if (h < 0)
        h += 1;
    else if (h > 1)
        h -= 1;
    // The curve rises from m1 to m2 over the first sixth, stays at m2 until one half, falls back
    // to m1 by two thirds, and then stays at m1.
    if (6 * h < 1)
        return m1 + (m2 - m1) * 6 * h;
    if (2 * h < 1)
        return m2;
    if (3 * h < 2)
        return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
    return m1;
}

TRgbRecord HslToRgb(double h, double s, double l)
{
    // Only one turn is undone here; HueToRgb wraps the shifted hues for red and blue again.
    if (h < 0)
        h += 1;
    else if (h > 1)
        h -= 1;
    s = std::clamp(s, 0.0, 1.0);
    l = std::clamp(l, 0.0, 1.0);
    // Maps 0..1 to a byte by rounding, and clamps so that a value a little past 1 still gives 255.
    auto level = [](double v) { return uint8_t(std::clamp<int64_t>(Round(v * 255), 0, 255)); };
    if (s == 0) {
        const uint8_t g = level(l);
        return TRgbRecord{g, g, g};
    }
    // Pure red, with h = 0, s = 1 and l = 0.5, gives m2 = 1 and m1 = 0. Red reads HueToRgb at 1/3,
    // which is m2, so 255. Green reads it at 0, where the rising ramp is still 0. Blue reads it at
    // −1/3, which wraps to 2/3, which is m1, so 0.
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    TRgbRecord result;
    result.Red = level(HueToRgb(m1, m2, h + 1.0 / 3));
    result.Green = level(HueToRgb(m1, m2, h));
    result.Blue = level(HueToRgb(m1, m2, h - 1.0 / 3));
    return result;
}

void RgbToHsv(const TRgbRecord &rgb, int &h, int &s, int &v)
{
    // The channels are brought to 0..99 before any arithmetic, so value is simply the largest
    // scaled channel.
    const int r = int(Round(rgb.Red / 255.0 * 99));
    const int g = int(Round(rgb.Green / 255.0 * 99));
    const int b = int(Round(rgb.Blue / 255.0 * 99));
    int m;
    MaxMin3(r, g, b, v, m);
    const int d = v - m;
    // The integer division truncates. A black pixel (v = 0) is caught first, so nothing divides by
    // zero.
    s = v == 0 ? 0 : d * 99 / v;
    if (s == 0) {
        h = 0;
        return;
    }
    // Each sector is 60 degrees wide. Magenta scales to (99, 0, 99) and takes the red branch: (0 −
    // 99)·60/99 = −60, which the wrap below turns into 300.
    if (r == v)
        h = (g - b) * 60 / d;
    else if (g == v)
        h = (b - r) * 60 / d + 120;
    else
        h = (r - g) * 60 / d + 240;
    if (h < 0)
        h += 360;
}

TRgbRecord HsvToRgb(int h, int s, int v)
{
    // Any hue is brought into 0..359, not only one turn either side: a hue from arithmetic on
    // angles can be several turns away and would otherwise index past the six sectors.
    h %= 360;
    if (h < 0)
        h += 360;
    // Out-of-range saturation and value are clamped instead of rejected.
    s = std::clamp(s, 0, 99);
    v = std::clamp(v, 0, 99);
    int r, g, b;
    if (s == 0) {
        r = g = b = v;
    } else {
        // sector is 0..5 and f is the offset inside it, 0..59. 5940 is 99·60, so q and t scale s·f
        // down by both ranges at once. For h = 300, s = 99 and v = 99: sector 5, f = 0, p = 0 and
        // q = 99, giving r = 99, g = 0, b = 99.
        const int sector = h / 60, f = h % 60;
        const int p = v - v * s / 99;
        const int q = v - v * s * f / 5940;
        const int t = v - v * s * (60 - f) / 5940;
        switch (sector) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
        }
    }
    // Converts 0..99 back to a byte with rounding, so 99 gives 255 and 50 gives 128.79, which
    // rounds to 129.
    auto level = [](int c) { return uint8_t(std::clamp<int64_t>(Round(c / 99.0 * 255), 0, 255)); };
    return TRgbRecord{level(b), level(g), level(r)};
}

// --- services of the readers and writers --------------------------------------------------------

int FindNearestColorIndex(const TRgbRecord *palette, int count, const TRgbRecord &color)
{
    // The largest possible distance is 3·255 = 765, which is below 1000, so entry 0 always becomes
    // the first candidate. The strict < keeps the earliest entry among equal distances.
    int best = 1000, index = 0;
    for (int i = 0; i < count; ++i) {
        const int d = std::abs(palette[i].Red - color.Red) + std::abs(palette[i].Green - color.Green) +
                      std::abs(palette[i].Blue - color.Blue);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

void SwapRedBlueArray(TRgbRecord *items, int count)
{
    // Turns each entry between red-first and blue-first channel order in place.
    for (int i = 0; i < count; ++i)
        SwapBytes(items[i].Blue, items[i].Red);
}

void Negative1Bit(TPxBitmap &bitmap)
{
    const int h = bitmap.Height(), len = bitmap.RowLen();
    // An image without a pixel format has no rows to invert.
    if (bitmap.PixelFormat() == TPxPixelFormat::pxNone)
        return;
    for (int y = 0; y < h; ++y) {
        uint8_t *row = bitmap.ScanLine(y);
        for (int i = 0; i < len; ++i)
            row[i] = uint8_t(~row[i]);
    }
}

std::unique_ptr<TPxBitmap> ConvertToTwoColorBitmap(TPxBitmap &source, TRgbRecord &color1, TRgbRecord &color2)
{
    const int w = source.Width(), h = source.Height();
    // Returns before allocating anything, so an empty source gives nullptr without a result image.
    if (w <= 0 || h <= 0)
        return nullptr;
    auto result = std::make_unique<TPxBitmap>();
    // The result has the source's size and starts with all bits clear.
    result->Allocate(w, h, TPxPixelFormat::px1g);
    // The source stays open for reading for the whole scan.
    const TPxAccessScope reading(source, paRead);
    // Two slots hold the distinct colours in the order they appear; a third one ends the scan
    // after its row. The writers call this for every image, so no set is kept per pixel.
    int colors = 0;
    std::vector<uint8_t> bits(size_t(result->RowLen()));
    // The test runs once per row, so a third colour stops the scan only after the row it appears
    // in.
    for (int y = 0; y < h && colors <= 2; ++y) {
        // Only set bits are written below, so the buffer must start each row at zero.
        std::fill(bits.begin(), bits.end(), 0);
        for (int x = 0; x < w; ++x) {
            const TRgbRecord c = source.GetRgbPixel(x, y);
            if (colors == 0) {
                color1 = c;
                colors = 1;
            } else if (!(c == color1) && colors == 1) {
                color2 = c;
                colors = 2;
            } else if (!(c == color1) && !(c == color2)) {
                colors = 3;
            }
            // Bits stay clear for the first colour seen and are set for every other pixel; with
            // exactly two colours, the set bits mark color2.
            if (!(c == color1))
                SetRowBit(bits.data(), x, 1);
        }
        std::memcpy(result->ScanLine(y), bits.data(), bits.size());
    }
    // A single-colour image (colors == 1) also gives nullptr.
    if (colors != 2)
        return nullptr;
    // Uses the RgbLuminance weights, but rounds instead of truncating.
    auto brightness = [](const TRgbRecord &c) {
        return Round((c.Red * 21 + c.Green * 71 + c.Blue * 8) / 100.0);
    };
    // If white came first, it sits on the clear bits. Black then has brightness 0 < 255, so the
    // bits are inverted and the two colours swapped. When brightness is equal, the colour seen
    // first stays color1.
    if (brightness(color2) < brightness(color1)) {
        Negative1Bit(*result);
        std::swap(color1, color2);
    }
    return result;
}

namespace {

// Mirrors one image's rows through a copy, then writes them back in place, so the image keeps
// its palette, settings and storage.
void MirrorRows(TPxBitmap &image, TFlipDirection direction)
{
    const TPxPixelFormat format = image.PixelFormat();
    // RowLen includes the alignment bytes, which are copied together with each row.
    const int w = image.Width(), h = image.Height(), len = image.RowLen();
    if (w <= 0 || h <= 0)
        return;
    // A snapshot of all rows is needed because the upside-down flip reads row h − 1 − y after it
    // has already written row y.
    std::vector<uint8_t> all(size_t(len) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&all[size_t(y) * size_t(len)], image.ScanLine(y), size_t(len));
    std::vector<uint8_t> row(static_cast<size_t>(len));
    for (int y = 0; y < h; ++y) {
        if (direction == TFlipDirection::fdUpsideDown) {
            std::memcpy(row.data(), &all[size_t(h - 1 - y) * size_t(len)], size_t(len));
        } else {
            // Cleared first because the bit path only sets bits, so alignment bits end up zero.
            std::fill(row.begin(), row.end(), 0);
            const uint8_t *src = &all[size_t(y) * size_t(len)];
            if (format == TPxPixelFormat::px1g) {
                for (int x = 0; x < w; ++x)
                    if (GetRowBit(src, w - 1 - x))
                        SetRowBit(row.data(), x, 1);
            } else {
                // Formats other than px24RGB and px1g are moved one byte per pixel. Destination x
                // = 0 takes source pixel w − 1.
                const int bpp = format == TPxPixelFormat::px24RGB ? 3 : 1;
                for (int x = 0; x < w; ++x)
                    std::memcpy(&row[size_t(x) * bpp], src + size_t(w - 1 - x) * bpp, size_t(bpp));
            }
        }
        std::memcpy(image.ScanLine(y), row.data(), size_t(len));
    }
}

} // namespace

void FlipBitmap(TPxBitmap &bitmap, TFlipDirection direction)
{
    const TPxPixelFormat format = bitmap.PixelFormat();
    // Any other format leaves both the image and its alpha channel untouched.
    if (format != TPxPixelFormat::px24RGB && format != TPxPixelFormat::px1g)
        return;
    MirrorRows(bitmap, direction);
    // The alpha channel belongs to the pixels; left as it was it would cover the wrong ones.
    if (bitmap.HasAlphaChannel())
        MirrorRows(*bitmap.AlphaChannel(), direction);
}

namespace {

// Bytes of one pixel for the formats whose pixels are whole bytes; 0 for bit formats.
int WholeBytesPerPixel(TPxPixelFormat format)
{
    switch (format) {
    case TPxPixelFormat::px8p:
    case TPxPixelFormat::px8g:
        return 1;
    case TPxPixelFormat::px16g:
        return 2;
    case TPxPixelFormat::px24RGB:
        return 3;
    case TPxPixelFormat::px32f:
        return 4;
    default:
        return 0;
    }
}

// The picture turned into dest; turns = 1, 2, 3 quarter turns counter-clockwise.
void RotateInto(TPxBitmap &source, TPxBitmap &dest, int turns)
{
    const TPxPixelFormat format = source.PixelFormat();
    const int w = source.Width(), h = source.Height(), len = source.RowLen();
    // Odd turns swap the sides, so a 4×3 source becomes a 3×4 destination.
    const int dw = turns == 2 ? w : h, dh = turns == 2 ? h : w;
    // An alpha channel made for the turned picture already has its shape.
    if (dest.Width() != dw || dest.Height() != dh || dest.PixelFormat() != format)
        dest.Allocate(dw, dh, format);
    // Copies the palette entries, so the index bytes moved below keep their colours.
    if (format == TPxPixelFormat::px8p) {
        for (int i = 0; i < source.PaletteCount(); ++i) {
            TRgbRecord c;
            source.GetPaletteColor(i, c);
            dest.SetPaletteColor(i, c);
        }
    }
    // Rows are read once into memory: a file-backed image keeps only some rows addressable.
    std::vector<uint8_t> all(size_t(len) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&all[size_t(y) * size_t(len)], source.ScanLine(y), size_t(len));
    // Where destination pixel (dx, dy) comes from.
    auto from = [&](int dx, int dy, int &x, int &y) {
        // For turns = 1 and w = 4, destination (0, 0) comes from source (3, 0), so the top-right
        // pixel moves to the top-left.
        switch (turns) {
        case 1: // the right edge becomes the top
            x = w - 1 - dy;
            y = dx;
            break;
        case 2:
            x = w - 1 - dx;
            y = h - 1 - dy;
            break;
        default: // the left edge becomes the top
            x = dy;
            y = h - 1 - dx;
            break;
        }
    };
    // A result of 0 sends pixels through the bit path, which RotateBitmap reaches only for px1g.
    const int bpp = WholeBytesPerPixel(format);
    std::vector<uint8_t> row(size_t(dest.RowLen()));
    for (int dy = 0; dy < dh; ++dy) {
        // Cleared each row so that the alignment bytes of the result are zero.
        std::fill(row.begin(), row.end(), 0);
        for (int dx = 0; dx < dw; ++dx) {
            int x, y;
            from(dx, dy, x, y);
            const uint8_t *src = &all[size_t(y) * size_t(len)];
            if (bpp == 0)
                SetRowBit(row.data(), dx, GetRowBit(src, x));
            else
                std::memcpy(&row[size_t(dx) * bpp], src + size_t(x) * bpp, size_t(bpp));
        }
        std::memcpy(dest.ScanLine(dy), row.data(), row.size());
    }
}

} // namespace

bool RotateBitmap(TPxBitmap &bitmap, int angle)
{
    const TPxPixelFormat format = bitmap.PixelFormat();
    // Accepts px1g and the whole-byte formats. Other bit formats return false before anything is
    // changed.
    if (format != TPxPixelFormat::px1g && WholeBytesPerPixel(format) == 0)
        return false;
    // Negative angles wrap into 0..359, so −90 becomes 270, which is three counter-clockwise
    // quarter turns.
    angle %= 360;
    if (angle < 0)
        angle += 360;
    if (angle % 90 != 0 || bitmap.Width() <= 0 || bitmap.Height() <= 0)
        return false;
    if (angle == 0)
        return true;
    const int turns = angle / 90;
    // The turned picture is built separately, because the source rows must stay intact until
    // RotateInto has read them all.
    TPxBitmap turned;
    RotateInto(bitmap, turned, turns);
    // The alpha channel is turned into the new image's alpha channel with the same turn count, and
    // RotateInto reallocates it if its shape differs.
    if (bitmap.HasAlphaChannel())
        RotateInto(*bitmap.AlphaChannel(), *turned.AlphaChannel(), turns);
    // The fully-opaque flag is read before Assign replaces the image and is set again afterwards.
    const bool opaque = bitmap.HasAlphaChannel() && bitmap.AlphaChannel()->FullyOpaque();
    bitmap.Assign(turned);
    if (bitmap.HasAlphaChannel())
        bitmap.AlphaChannel()->SetFullyOpaque(opaque);
    return true;
}
