#pragma once

#include "platform/color.h"

#include <QColor>

// The Qt colour a TColor stands for, system colours resolved.
inline QColor ToQColor(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
