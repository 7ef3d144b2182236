#pragma once

// Pictures for the transition tests: a source whose every pixel tells where it came from, drawn
// over a magenta background that the source never contains.

#include "animation/afx_state.h"
#include "animation/afx_tables.h"
#include "platform/bitmap.h"
#include "platform/color.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <functional>
#include <string>

namespace afx_test {

constexpr TColor Bg = clFuchsia;

// Red holds x, green y, blue is fixed: never magenta, and every pixel names its position.
inline TColor Src(int x, int y)
{
    return TColor(0x800000 | (y & 0xFF) << 8 | (x & 0xFF));
}

inline TBitmap Source(int w = 100, int h = 40)
{
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Src(x, y));
    return b;
}

struct TDrawn
{
    TBitmap Frame;
    bool Done = false;
};

struct TCall
{
    TAnimationOperation Op = TAnimationOperation::aoMarquee;
    TAnimationModifier Mod = TAnimationModifier::amLeft;
    bool Reverse = false;
    int Frame = 0;
    int Delta = 10;
    TRGBOrder Order = TRGBOrder::coRGB;
};

// What RenderFrame does around an effect procedure: frame sized to the source and filled with Bg.
inline TDrawn Draw(TBitmap &source, const TCall &c, TAFXState *state = nullptr)
{
    TDrawn d;
    d.Frame.SetSize(source.Width(), source.Height());
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
            d.Frame.SetPixel(x, y, Bg);
    TAFXFrameParams p;
    p.Color = Bg;
    p.Delta = c.Delta;
    p.Modifier = c.Mod;
    p.Reverse = c.Reverse;
    p.RGBOrder = c.Order;
    p.CurrentFrame = c.Frame;
    p.State = state;
    p.FrameRect = TRect{0, 0, source.Width(), source.Height()};
    const TAFXOperationRow &row = AFXOperationTable[size_t(c.Op)];
    d.Done = (c.Reverse ? row.Reverse : row.Forward)(source, d.Frame, p);
    return d;
}

// The first pixel that differs from the expectation, as text; empty when all match.
inline std::string Mismatch(const TBitmap &b, const std::function<TColor(int, int)> &expected)
{
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.GetPixel(x, y) != expected(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): got " +
                       std::to_string(b.GetPixel(x, y)) + ", expected " + std::to_string(expected(x, y));
    return {};
}

inline bool SamePixels(const TBitmap &a, const TBitmap &b)
{
    return Mismatch(a, [&](int x, int y) { return b.GetPixel(x, y); }).empty();
}

inline void SaveSample(const TBitmap &b, const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/transition-samples");
    QDir().mkpath(dir);
    b.ToImage().save(dir + QLatin1Char('/') + name);
}

} // namespace afx_test
