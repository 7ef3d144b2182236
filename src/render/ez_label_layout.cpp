#include "render/ez_label_layout.h"

#include <algorithm>
#include <cstdlib>

int BestFitFontSize(TFitType fitType, int startSize, int boxWidth, const std::function<int(int size)> &widthAt)
{
    const auto fits = [&](int size) { return widthAt(size) < boxWidth; };
    int hi = std::clamp(std::abs(startSize), 0, MaxFitFontSize);
    if (fitType == TFitType::BestFithorz) {
        while (hi < MaxFitFontSize && fits(hi))
            hi = std::min(MaxFitFontSize, (hi + 1) * 2);
    }
    // Size 0 is never probed: it is no real size (see above).
    int lo = 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid))
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return std::max(hi, 1);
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
    const int middle = r.Top + (r.Bottom - r.Top) / 2;
    for (size_t i = 0; i < lineWidths.size(); ++i) {
        const int step = static_cast<int>(i) * lineHeight;
        const int w = lineWidths[i];
        TPoint p;
        if (direction == TFitDirection::fdTopdown) {
            p.X = r.Right - step;
            switch (alignment) {
            case TAlignment::taLeftJustify: p.Y = r.Top; break;
            case TAlignment::taCenter: p.Y = middle - w / 2; break;
            case TAlignment::taRightJustify: p.Y = r.Bottom - w; break;
            }
        } else {
            p.X = r.Left + step;
            switch (alignment) {
            case TAlignment::taLeftJustify: p.Y = r.Bottom; break;
            case TAlignment::taCenter: p.Y = middle + w / 2; break;
            case TAlignment::taRightJustify: p.Y = r.Top + w; break;
            }
        }
        points.push_back(p);
    }
    return points;
}
