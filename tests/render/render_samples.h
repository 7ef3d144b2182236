#pragma once

#include "platform/bitmap.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <algorithm>

namespace text_test {

// Pictures for a person to look at, written beside the test executable; never compared.
inline void SaveSample(const TBitmap &bitmap, const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/text_samples");
    QDir().mkpath(dir);
    bitmap.ToImage().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Whether any pixel of the rectangle differs from the background colour.
inline bool HasInk(const TBitmap &b, int left, int top, int right, int bottom, int32_t background)
{
    for (int y = std::max(top, 0); y < std::min(bottom, b.Height()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, b.Width()); ++x)
            if (b.GetPixel(x, y) != background)
                return true;
    return false;
}

inline TBitmap WhiteBitmap(int w, int h)
{
    TBitmap b(w, h, TPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, 0xFFFFFF);
    return b;
}

} // namespace text_test
