#include "render/ez_label_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

int BestFitFontSize(TFitType fitType, int startSize, int boxWidth,
                    const std::function<int(int size)> &widthAt)
{
    // Sizes are held in 64 bits: |INT_MIN| and the search's mid + 1 would not fit an int.
    const auto fits = [&](int64_t size) { return widthAt(int(size)) < boxWidth; };
    int64_t hi = std::min<int64_t>(std::abs(int64_t(startSize)), INT32_MAX);
    if (fitType == TFitType::BestFithorz) {
        // An empty box starts at 0, which is no size: its growth is tried from 1 instead.
        while (hi < MaxFitFontSize && fits(std::max<int64_t>(hi, 1)))
            hi = std::min<int64_t>(MaxFitFontSize, (hi + 1) * 2);
    }
    int64_t lo = 1;
    while (lo <= hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (fits(mid))
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return int(std::max<int64_t>(hi, 1));
}

QStringList TurnedLines(const QString &caption)
{
    QString text = caption;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('|'))) {
        if (line.isEmpty())
            break;
        lines << line;
    }
    return lines;
}

std::vector<TPoint> TurnedLinePositions(TFitDirection direction, TAlignment alignment, const TRect &r,
                                        int lineHeight, const std::vector<int> &lineWidths)
{
    std::vector<TPoint> points;
    if (direction == TFitDirection::fdNormal)
        return points;
    // Worked in 64 bits: a box, a line height or a line count from hostile input must not wrap
    // a position round to the other side; results beyond int saturate.
    const auto clampInt = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const int64_t top = r.Top, bottom = r.Bottom;
    const int64_t middle = top + (bottom - top) / 2;
    for (size_t i = 0; i < lineWidths.size(); ++i) {
        const int64_t step = int64_t(i) * lineHeight;
        const int64_t w = lineWidths[i];
        TPoint p;
        if (direction == TFitDirection::fdTopdown) {
            p.X = clampInt(r.Right - step);
            switch (alignment) {
            case TAlignment::taLeftJustify:
                p.Y = clampInt(top);
                break;
            case TAlignment::taCenter:
                p.Y = clampInt(middle - w / 2);
                break;
            case TAlignment::taRightJustify:
                p.Y = clampInt(bottom - w);
                break;
            }
        } else {
            p.X = clampInt(r.Left + step);
            switch (alignment) {
            case TAlignment::taLeftJustify:
                p.Y = clampInt(bottom);
                break;
            case TAlignment::taCenter:
                p.Y = clampInt(middle + w / 2);
                break;
            case TAlignment::taRightJustify:
                p.Y = clampInt(top + w);
                break;
            }
        }
        points.push_back(p);
    }
    return points;
}
