// Text on the canvas: fonts by their Windows names, TextOut (also turned by the escapement) and
// DrawText with word break, line breaks, alignment, '&' mnemonics and tab stops. Glyphs are drawn
// by Qt without antialiasing into a scratch mask, then laid on the bitmap through the clip like
// every other shape.

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_raster.h"
#include "platform/pascal_math.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Glyphs beyond this height are not rasterized; bigger requests draw at this size.
constexpr int kMaxPixelSize = 4096;
// Windows' default for a font height of 0; 8 points at 96 dpi.
constexpr int kDefaultPixelSize = 11;

struct TTextRun
{
    QPointF Pos; // top-left of the text cell, before the transform
    QString Text;
    int Underline = -1; // index of the mnemonic character, or -1
};

int CellHeight(const QFontMetrics &fm)
{
    return fm.ascent() + fm.descent();
}

int TabStop(const QFontMetrics &fm)
{
    return std::max(1, 8 * fm.averageCharWidth());
}

// Width of a line; with tabStop > 0 each tab moves to the next multiple of tabStop.
int LineWidth(const QFontMetrics &fm, const QString &text, int tabStop)
{
    if (tabStop <= 0 || !text.contains(QLatin1Char('\t')))
        return fm.horizontalAdvance(text);
    int x = 0;
    const QStringList pieces = text.split(QLatin1Char('\t'));
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            x = (x / tabStop + 1) * tabStop;
        x += fm.horizontalAdvance(pieces[i]);
    }
    return x;
}

TMask RenderTextMask(const QFont &font, const std::vector<TTextRun> &runs, int tabStop,
                     const QTransform &transform, const TRect &limit)
{
    TMask mask(limit);
    if (limit.IsEmpty())
        return mask;
    QImage image(limit.Width(), limit.Height(), QImage::Format_RGB32);
    if (image.isNull())
        return mask;
    image.fill(Qt::black);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.translate(-limit.Left, -limit.Top);
        p.setTransform(transform, true);
        p.setFont(font);
        p.setPen(Qt::white);
        const QFontMetrics fm(font);
        for (const TTextRun &run : runs) {
            const double baseline = run.Pos.y() + fm.ascent();
            if (tabStop > 0 && run.Text.contains(QLatin1Char('\t'))) {
                int x = 0;
                const QStringList pieces = run.Text.split(QLatin1Char('\t'));
                for (int i = 0; i < pieces.size(); ++i) {
                    if (i > 0)
                        x = (x / tabStop + 1) * tabStop;
                    p.drawText(QPointF(run.Pos.x() + x, baseline), pieces[i]);
                    x += fm.horizontalAdvance(pieces[i]);
                }
            } else {
                p.drawText(QPointF(run.Pos.x(), baseline), run.Text);
            }
            if (run.Underline >= 0 && run.Underline < run.Text.size()) {
                const int x0 = LineWidth(fm, run.Text.left(run.Underline), tabStop);
                const int w = fm.horizontalAdvance(run.Text.at(run.Underline));
                const int thick = std::max(1, int(std::lround(fm.lineWidth())));
                p.fillRect(QRectF(run.Pos.x() + x0, baseline + std::max(1, fm.underlinePos()), w, thick),
                           Qt::white);
            }
        }
    }
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (qRed(row[x]) >= 128)
                mask.Set(limit.Left + x, limit.Top + y);
    }
    return mask;
}

TRect BoundsOf(const QPolygonF &poly, int margin)
{
    const QRectF r = poly.boundingRect();
    auto clampI = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
    return TRect{clampI(std::floor(r.left())) - margin, clampI(std::floor(r.top())) - margin,
                 clampI(std::ceil(r.right())) + margin, clampI(std::ceil(r.bottom())) + margin};
}

// '&' marks the next character as the mnemonic (underlined), "&&" is a literal '&', and a lone
// '&' at the end vanishes. Returns the text as shown; underline gets the first mnemonic's index.
QString StripPrefix(const QString &text, int &underline)
{
    QString out;
    out.reserve(text.size());
    underline = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i];
            continue;
        }
        if (i + 1 >= text.size())
            break;
        ++i;
        if (text[i] != QLatin1Char('&') && underline < 0)
            underline = int(out.size());
        out += text[i];
    }
    return out;
}

// The longest start of text that, followed by "..." and tail, fits maxWidth (widths grow with the
// start); the whole of text when it fits as it is.
QString Elided(const QFontMetrics &fm, const QString &text, int tabStop, int maxWidth, bool path)
{
    const QString dots = QStringLiteral("...");
    QString head = text, tail;
    if (path) {
        const qsizetype sep = std::max(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/')));
        if (sep >= 0) {
            head = text.left(sep);
            tail = text.mid(sep);
        }
    }
    const auto fits = [&](qsizetype n) { return LineWidth(fm, head.left(n) + dots + tail, tabStop) <= maxWidth; };
    if (!fits(0))
        return tail.isEmpty() ? dots : Elided(fm, dots + tail, tabStop, maxWidth, false);
    qsizetype lo = 0, hi = head.size() + 1; // lo fits, hi does not
    while (hi - lo > 1) {
        const qsizetype mid = lo + (hi - lo) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return head.left(lo) + dots + tail;
}

} // namespace

QString FontFamilyFor(const QString &windowsName)
{
    // The classic Windows faces and the installed fonts that share their metrics.
    static const struct
    {
        const char *Windows;
        const char *Installed;
    } map[] = {
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"microsoft sans serif", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},
        {"ms serif", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
        {"tahoma", "DejaVu Sans"},
        {"verdana", "DejaVu Sans"},
        {"system", "DejaVu Sans"},
    };
    const QString key = windowsName.trimmed().toLower();
    if (key.isEmpty())
        return QStringLiteral("Liberation Sans");
    for (const auto &m : map)
        if (key == QLatin1String(m.Windows))
            return QString::fromLatin1(m.Installed);
    return windowsName.trimmed();
}

namespace {

QFont MakeQFont(const TFont &font)
{
    QFont f(FontFamilyFor(font.Name()));
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    f.setKerning(false);
    // Whole-pixel advances, as GDI lays text out; also keeps measured and drawn widths equal.
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setBold(font.Style() & fsBold);
    f.setItalic(font.Style() & fsItalic);
    f.setUnderline(font.Style() & fsUnderline);
    f.setStrikeOut(font.Style() & fsStrikeOut);
    const int64_t height = font.Height();
    int px = kDefaultPixelSize;
    if (height < 0) {
        // A negative height is the character height, which is what Qt's pixel size means.
        px = int(std::min<int64_t>(-height, kMaxPixelSize));
    } else if (height > 0) {
        // A positive height is the whole cell (ascent + descent): scale the probe to fit it.
        const int probe = int(std::min<int64_t>(height, kMaxPixelSize));
        f.setPixelSize(probe);
        const int cell = CellHeight(QFontMetrics(f));
        px = cell > 0 ? std::max(1, MulDiv(probe, probe, cell)) : probe;
    }
    f.setPixelSize(std::clamp(px, 1, kMaxPixelSize));
    return f;
}

// A Qt font with the metrics every drawing asks of it.
struct TQtFont
{
    QFont Font;
    int Cell = 0; // ascent + descent
    int Tab = 0;  // the distance of tab stops
};

// A label measures its text many times over in one font (word wrapping tries prefixes). Making the
// font anew looked a font engine up to scale the cell height each time, and the tab stop read the
// font's tables again for every measurement.
const TQtFont &CachedQtFont(const TFont &font)
{
    struct TKey
    {
        QString Name;
        TFontStyles Style;
        int Height;
        bool operator==(const TKey &) const = default;
    };
    thread_local std::optional<std::pair<TKey, TQtFont>> last;
    TKey key{font.Name(), font.Style(), font.Height()};
    if (!last || !(last->first == key)) {
        const QFont made = MakeQFont(font);
        const QFontMetrics fm(made);
        last.emplace(std::move(key), TQtFont{made, CellHeight(fm), TabStop(fm)});
    }
    return last->second;
}

} // namespace

QFont ToQFont(const TFont &font)
{
    return CachedQtFont(font).Font;
}

bool TCanvas::TransparentText() const
{
    return FBrush.Style() == TBrushStyle::bsClear && !FBrush.HasPattern();
}

TPoint TCanvas::TextExtent(const QString &text) const
{
    const TQtFont &cached = CachedQtFont(FFont);
    return TPoint{QFontMetrics(cached.Font).horizontalAdvance(text), cached.Cell};
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    const TQtFont &cached = CachedQtFont(FFont);
    const QFont font = cached.Font;
    const int w = QFontMetrics(font).horizontalAdvance(text);
    const int h = cached.Cell;
    // Saturates: a start point near the end of int must not wrap the pen round to the far side.
    FPenPos = TPoint{int(std::min<int64_t>(int64_t(x) + w, INT32_MAX)), y};
    if (text.isEmpty())
        return;
    // The cell turns counter-clockwise about its top-left corner: 900 reads upward from (x, y)
    // with the glyphs to its right, 2700 downward with the glyphs to its left.
    QTransform transform;
    transform.translate(double(x) + FOrigin.X, double(y) + FOrigin.Y);
    transform.rotate(-FFont.Escapement() / 10.0);
    const QPolygonF cell = transform.map(QPolygonF(QRectF(0, 0, w, h)));
    const TRect limit = DeviceLimit();
    if (!TransparentText()) {
        TMask box(IntersectRect(limit, BoundsOf(cell, 1)));
        RasterFill({TFigure{cell, true}}, TFillMode::fmAlternate, box);
        PaintMaskWithColor(box, FBrush.Color());
    }
    const TMask ink = RenderTextMask(font, {TTextRun{QPointF(0, 0), text, -1}}, 0, transform,
                                     IntersectRect(limit, BoundsOf(cell, h / 2 + 2)));
    PaintMaskWithColor(ink, FFont.Color());
}

int TCanvas::DrawText(const QString &text, TRect &rect, uint32_t flags)
{
    const TQtFont &cached = CachedQtFont(FFont);
    const QFont font = cached.Font;
    const QFontMetrics fm(font);
    const int lineHeight = cached.Cell;
    const int tabStop = (flags & DT_EXPANDTABS) ? cached.Tab : 0;
    const bool prefix = !(flags & DT_NOPREFIX);
    const bool single = flags & DT_SINGLELINE;
    const bool wrap = (flags & DT_WORDBREAK) && !single;
    const int64_t maxWidth = int64_t(rect.Right) - rect.Left;

    // Hard lines: CR LF, a lone CR or a lone LF end a line (single-line mode drops them).
    QStringList hard;
    if (single) {
        QString joined = text;
        joined.remove(QLatin1Char('\r'));
        joined.remove(QLatin1Char('\n'));
        hard << joined;
    } else if (!text.isEmpty()) {
        QString cur;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                hard << cur;
                cur.clear();
                if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                    ++i;
            } else {
                cur += c;
            }
        }
        hard << cur;
    }

    struct TLine
    {
        QString Text;
        int Underline = -1;
        int Width = 0;
    };
    std::vector<TLine> lines;
    for (const QString &raw : hard) {
        int underline = -1;
        const QString s = prefix ? StripPrefix(raw, underline) : raw;
        auto addLine = [&](int a, int b) {
            TLine line;
            line.Text = s.mid(a, b - a);
            line.Underline = (underline >= a && underline < b) ? underline - a : -1;
            line.Width = LineWidth(fm, line.Text, tabStop);
            lines.push_back(line);
        };
        const int n = int(s.size());
        if (!wrap) {
            addLine(0, n);
            continue;
        }
        // Greedy word break at spaces; a word wider than the box stands alone on its line, and
        // the spaces at a break belong to neither line. A line's width only grows with each word
        // it takes, so the last word that still fits is found by galloping and halving: a long
        // text in a wide box costs a few measurements per line, not one per word.
        auto skipSpaces = [&](int i) {
            while (i < n && s[i] == QLatin1Char(' '))
                ++i;
            return i;
        };
        auto wordEnd = [&](int i) {
            while (i < n && s[i] != QLatin1Char(' '))
                ++i;
            return i;
        };
        std::vector<int> ends; // ends[i]: where the line would end if it took i more words
        int pos = 0;
        while (true) {
            const int start = pos;
            ends.assign(1, wordEnd(skipSpaces(start)));
            // Word ends up to index i, found as the search reaches them; false past the text.
            auto has = [&](size_t i) {
                while (ends.size() <= i) {
                    const int j = skipSpaces(ends.back());
                    if (j >= n)
                        return false;
                    ends.push_back(wordEnd(j));
                }
                return true;
            };
            auto fits = [&](size_t i) {
                return LineWidth(fm, s.mid(start, ends[i] - start), tabStop) <= maxWidth;
            };
            size_t lo = 0, step = 1; // ends[lo] fits (the first word always stays)
            size_t hi = 0;           // first index known not to fit or not to exist; 0 = none yet
            while (true) {
                const size_t probe = lo + step;
                if (!has(probe) || !fits(probe)) {
                    hi = probe;
                    break;
                }
                lo = probe;
                step *= 2;
            }
            while (hi - lo > 1) {
                const size_t mid = lo + (hi - lo) / 2;
                if (has(mid) && fits(mid))
                    lo = mid;
                else
                    hi = mid;
            }
            int end = ends[lo];
            const int next = skipSpaces(end);
            if (next >= n)
                end = n; // trailing spaces stay on the last line
            addLine(start, end);
            if (next >= n)
                break;
            pos = next;
        }
    }

    if (flags & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS))
        for (TLine &l : lines)
            if (l.Width > maxWidth) {
                l.Text = Elided(fm, l.Text, tabStop, int(std::clamp<int64_t>(maxWidth, 0, INT32_MAX)),
                                flags & DT_PATH_ELLIPSIS);
                l.Underline = l.Underline < l.Text.size() ? l.Underline : -1;
                l.Width = LineWidth(fm, l.Text, tabStop);
            }

    int widest = 0;
    for (const TLine &l : lines)
        widest = std::max(widest, l.Width);
    const int height = int(std::min<int64_t>(int64_t(lines.size()) * lineHeight, INT32_MAX));
    if (flags & DT_CALCRECT) {
        rect.Right = int(std::min<int64_t>(int64_t(rect.Left) + widest, INT32_MAX));
        rect.Bottom = int(std::min<int64_t>(int64_t(rect.Top) + height, INT32_MAX));
        return height;
    }

    const TRect device = ToDevice(rect, FOrigin);
    const TRect limit = (flags & DT_NOCLIP) ? DeviceLimit() : IntersectRect(DeviceLimit(), device);
    std::vector<TTextRun> runs;
    std::vector<int> widths;
    // Where the lines' ink can be: their boxes, a line's height around them for what glyphs reach
    // past them (slanted letters, accents, the underline). Background and ink are made there alone,
    // not on the whole limit: text drawn without clipping in pieces, a word at a time, had every
    // word fill and scan the whole picture.
    const int64_t pad = std::max(lineHeight, 1);
    int64_t inkLeft = INT64_MAX, inkTop = INT64_MAX, inkRight = INT64_MIN, inkBottom = INT64_MIN;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TLine &l = lines[i];
        int x = device.Left;
        if (flags & DT_CENTER)
            x = device.Left + (device.Width() - l.Width) / 2;
        else if (flags & DT_RIGHT)
            x = device.Right - l.Width;
        const int64_t top = device.Top + int64_t(i) * lineHeight;
        if (top >= limit.Bottom)
            break; // later lines lie lower still
        if (top + lineHeight <= limit.Top)
            continue;
        const int y = int(top);
        runs.push_back(TTextRun{QPointF(x, y), l.Text, l.Underline});
        widths.push_back(l.Width);
        inkLeft = std::min(inkLeft, int64_t(x) - pad);
        inkRight = std::max(inkRight, int64_t(x) + l.Width + pad);
        inkTop = std::min(inkTop, int64_t(y) - pad);
        inkBottom = std::max(inkBottom, int64_t(y) + lineHeight + pad);
    }
    if (runs.empty())
        return height;
    const auto clampI = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const TRect inkArea =
        IntersectRect(limit, TRect{clampI(inkLeft), clampI(inkTop), clampI(inkRight), clampI(inkBottom)});
    if (!TransparentText()) {
        TMask background(inkArea);
        for (size_t i = 0; i < runs.size(); ++i) {
            const int x = int(runs[i].Pos.x()), y = int(runs[i].Pos.y());
            for (int yy = y; yy < y + lineHeight; ++yy)
                background.SetSpan(yy, x, int64_t(x) + widths[i]);
        }
        PaintMaskWithColor(background, FBrush.Color());
    }
    const TMask ink = RenderTextMask(font, runs, tabStop, QTransform(), inkArea);
    PaintMaskWithColor(ink, FFont.Color());
    return height;
}
