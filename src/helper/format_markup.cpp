#include "helper/format_markup.h"

#include "helper/markup_strings.h"
#include "platform/bitmap.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// In the order in which they are tested.
constexpr std::array<const char *, 14> kDrawingTags = {
    "<B>", "</B>", "<I>", "</I>", "<U>", "</U>", "<BIG>", "</BIG>", "<SMALL>", "</SMALL>",
    "<A", "</A>", "<COLOR=", "</COLOR>",
};

const QString kBreakCharacters = QStringLiteral(" ._-/\\@#$&|");

// Position (from 0) of the earliest drawing tag, letter case ignored; -1 when there is none.
// Every tag starts with "<", which nothing else folds to: only there can one start. Searching the
// line once per tag instead went over it fourteen times, again after every tag in it.
qsizetype FindFirstTag(const QString &line)
{
    for (qsizetype at = line.indexOf(u'<'); at >= 0; at = line.indexOf(u'<', at + 1)) {
        const QStringView from = QStringView(line).sliced(at);
        for (const char *tag : kDrawingTags)
            if (from.startsWith(QLatin1String(tag), Qt::CaseInsensitive))
                return at;
    }
    return -1;
}

bool StartsWithTag(const QString &line, const char *tag)
{
    return line.startsWith(QLatin1String(tag), Qt::CaseInsensitive);
}

} // namespace

bool MarkupColor(const QString &parameter, TColor &color)
{
    if (parameter.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint32_t v = parameter.mid(1, 6).toUInt(&ok, 16);
        color = ok ? RGB(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)) : clBlack;
        return true;
    }
    TColor named = clBlack;
    // "cl" in front keeps a number from being read as one: only names count here.
    if (!TryStringToColor(QStringLiteral("cl") + parameter.trimmed(), named))
        return false;
    color = named;
    return true;
}

QString TFormatMarkup::ExpandText(const QString &captionStrings, const QString &caption) const
{
    QString text = captionStrings;
    while (!text.isEmpty() && text.back().unicode() <= 32)
        text.chop(1);
    if (text.isEmpty())
        text = caption;

    // Parameters, left to right; the search goes on after each value put in, so a value can never
    // make up a new parameter with the text around it.
    const QString open = QStringLiteral("<VAR>"), close = QStringLiteral("</VAR>");
    qsizetype from = 0;
    while (true) {
        const qsizetype begin = text.indexOf(open, from, Qt::CaseInsensitive);
        if (begin < 0)
            break;
        const qsizetype end = text.indexOf(close, begin + open.size(), Qt::CaseInsensitive);
        if (end < 0)
            break;
        QString value = text.mid(begin + open.size(), end - begin - open.size());
        if (Designing) {
            value = QLatin1Char('<') + value + QLatin1Char('>');
        } else if (OnGetParameter) {
            OnGetParameter(value);
        } else {
            value.clear();
        }
        value = RemoveAll(open, RemoveAll(close, value, false), false);
        text.replace(begin, end + close.size() - begin, value);
        from = begin + value.size();
    }

    text = ReplaceAll(QStringLiteral("<TAB>"), QStringLiteral("\t"), text, true, false);
    text = ReplaceAll(QStringLiteral("<BR>"), QStringLiteral("\r"), text, true, false);
    text.remove(QLatin1Char('\n'));
    if (text.startsWith(QLatin1Char('\r')))
        text.prepend(QLatin1Char(' '));
    text.replace(QStringLiteral("\r\r"), QStringLiteral("\r \r"));
    text.replace(QStringLiteral("\r\r"), QStringLiteral("\r \r")); // the overlapping ones
    return text;
}

bool TFormatMarkup::HasDrawingTag(const QString &text)
{
    return FindFirstTag(text) >= 0;
}

uint32_t TFormatMarkup::LabelFlags() const
{
    uint32_t flags = DT_EXPANDTABS;
    if (Look.WordWrap)
        flags |= DT_WORDBREAK;
    if (Look.Alignment == TAlignment::taCenter)
        flags |= DT_CENTER;
    else if (Look.Alignment == TAlignment::taRightJustify)
        flags |= DT_RIGHT;
    return flags;
}

int TFormatMarkup::AnchorAt(int x, int y) const
{
    for (size_t i = 0; i < FAnchors.size(); ++i) {
        const TRect &r = FAnchors[i].Rect;
        if (r.Left < x && x < r.Right && r.Top < y && y < r.Bottom)
            return int(i);
    }
    return -1;
}

void TFormatMarkup::ClearAnchors()
{
    FAnchors.clear();
    FAnchorOpen = false;
    FAnchorTag.clear();
}

void TFormatMarkup::PlainDrawText(TCanvas &canvas, const QString &text, TRect &rect, uint32_t flags)
{
    TFont font = Look.Font;
    if (!Look.Enabled && !(flags & DT_CALCRECT)) {
        // Embossed: the highlight one pixel down and right, the shadow over it.
        font.SetColor(clBtnHighlight);
        canvas.SetFont(font);
        TRect shifted{rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1};
        canvas.DrawText(text, shifted, flags);
        font.SetColor(clBtnShadow);
    }
    canvas.SetFont(font);
    canvas.DrawText(text, rect, flags);
}

void TFormatMarkup::DoDrawText(TCanvas &canvas, const QString &text, TRect &rect, uint32_t flags)
{
    if (text.isEmpty())
        return;
    if (Look.EllipsisType == TEllipsisType::etEnd)
        flags |= DT_END_ELLIPSIS;
    else if (Look.EllipsisType == TEllipsisType::etPath)
        flags |= DT_PATH_ELLIPSIS;
    const bool measuring = flags & DT_CALCRECT;
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    if (Look.ShowBeveled && !measuring) {
        const TPen saved = canvas.Pen();
        canvas.Pen().SetStyle(TPenStyle::psSolid);
        canvas.Pen().SetWidth(1);
        const int w = Look.Width, h = Look.Height;
        canvas.Pen().SetColor(clBtnShadow);
        canvas.Polyline({TPoint{0, h - 1}, TPoint{0, 0}, TPoint{w - 1, 0}});
        canvas.Pen().SetColor(clBtnHighlight);
        canvas.Polyline({TPoint{w - 1, 0}, TPoint{w - 1, h - 1}, TPoint{0, h - 1}});
        canvas.Pen() = saved;
    }
    if (!Look.ShowText3D && !HasDrawingTag(text)) {
        PlainDrawText(canvas, text, rect, flags);
        return;
    }

    flags &= ~uint32_t(DT_CENTER | DT_RIGHT | DT_WORDBREAK | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS);
    flags |= DT_NOPREFIX;
    FPieceFlags = (flags & (DT_EXPANDTABS | DT_NOPREFIX)) | DT_SINGLELINE | DT_NOCLIP;
    FFont = Look.Font;
    ClearAnchors();

    int total = 0, widest = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\r'))) {
        if (paragraph.isEmpty())
            break;
        QString rest = paragraph;
        while (!rest.isEmpty()) {
            QString line = rest;
            const TFont lineFont = FFont;
            const int lineTop = rect.Top + total;
            TLineState measure{rect.Left, lineTop};
            FColorTags = Look.Enabled;
            FRecordAnchors = false;
            const QString remainder = DrawLine(canvas, line, measure, TMode::Measure, Look.WordWrap);
            // Every line takes something off the text; should one not, what is left is dropped
            // rather than measured for ever.
            const bool stuck = remainder == rest;
            rest = stuck ? QString() : remainder;
            widest = std::max(widest, measure.Width);
            total += measure.Height;
            if (measuring)
                continue;

            FFont = lineFont;
            int x = rect.Left + 1;
            if (Look.Alignment == TAlignment::taRightJustify)
                x = rect.Right - measure.Width - 1;
            else if (Look.Alignment == TAlignment::taCenter)
                x = rect.Left + (rect.Width() - measure.Width) / 2;
            if (!Look.Enabled || Look.ShowText3D) {
                FColorTags = false;
                FFont.SetColor(Look.Enabled ? clBtnShadow : clBtnHighlight);
                QString copy = line;
                TLineState shadow{x + 1, lineTop + 1};
                DrawLine(canvas, copy, shadow, TMode::Draw, false);
                FFont = lineFont;
                if (!Look.Enabled)
                    FFont.SetColor(clBtnShadow);
            }
            FColorTags = Look.Enabled;
            FRecordAnchors = true;
            TLineState draw{x, lineTop};
            DrawLine(canvas, line, draw, TMode::Draw, false);
        }
    }
    rect.Bottom = rect.Top + total + 2;
    if (!Look.WordWrap)
        rect.Right = rect.Left + widest + 3;
}

QImage TFormatMarkup::Paint(const QString &text, TColor color, bool transparent)
{
    const int width = std::max(1, Look.Width), height = std::max(1, Look.Height);
    const auto paintOn = [&](TColor background) {
        TBitmap bitmap(width, height);
        TCanvas &canvas = bitmap.Canvas();
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(background);
        canvas.FillRect(TRect{0, 0, width, height});
        TRect r{0, 0, Look.Width, Look.Height};
        const uint32_t flags = LabelFlags();
        if (Look.Layout != TTextLayout::tlTop) {
            // The plain label's vertical placing: measured first, then moved down by what is left.
            TRect calc = r;
            DoDrawText(canvas, text, calc, flags | DT_CALCRECT);
            const int room = Look.Height - calc.Bottom;
            const int dy = Look.Layout == TTextLayout::tlBottom ? room : room / 2;
            r.Top += dy;
            r.Bottom += dy;
        }
        DoDrawText(canvas, text, r, flags);
        return bitmap.ToImage();
    };
    if (!transparent)
        return paintOn(color);

    // The canvas has no alpha: the text drawn on black gives its premultiplied colour, and how much
    // lighter it comes out on white tells how much of each pixel it covers.
    const QImage onBlack = paintOn(clBlack);
    const QImage onWhite = paintOn(clWhite);
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        const QRgb *black = reinterpret_cast<const QRgb *>(onBlack.constScanLine(y));
        const QRgb *white = reinterpret_cast<const QRgb *>(onWhite.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = qRed(black[x]), g = qGreen(black[x]), b = qBlue(black[x]);
            const int alpha = std::clamp(
                255 - std::min({qRed(white[x]) - r, qGreen(white[x]) - g, qBlue(white[x]) - b}), 0, 255);
            out[x] = qRgba(std::min(r, alpha), std::min(g, alpha), std::min(b, alpha), alpha);
        }
    }
    return picture;
}

QString TFormatMarkup::DrawLine(TCanvas &canvas, QString &line, TLineState &state, TMode mode, bool wrap)
{
    QString done, rest = line, remainder;
    while (true) {
        const qsizetype tag = FindFirstTag(rest);
        QString drawn, left;
        const bool fitted =
            DrawPiece(canvas, tag < 0 ? rest : rest.left(tag), state, mode, wrap, drawn, left);
        done += drawn;
        if (!fitted) {
            remainder = left + (tag < 0 ? QString() : rest.mid(tag));
            break;
        }
        if (tag < 0)
            break;
        rest.remove(0, tag);
        done += ProcessTag(rest, mode);
    }
    line = done;
    if (FAnchorOpen) {
        // An anchor broken over lines gives one record per line, all with its name and value.
        const QString opening = FAnchorTag;
        CloseAnchor(mode);
        if (!remainder.isEmpty())
            remainder.prepend(opening);
    }
    return remainder;
}

bool TFormatMarkup::DrawPiece(TCanvas &canvas, const QString &piece, TLineState &state, TMode mode,
                              bool wrap, QString &drawn, QString &remainder)
{
    TFont font = FFont;
    font.SetColor(ColorToRGB(font.Color()));
    canvas.SetFont(font);
    const auto measure = [&](const QString &text, TRect &r) {
        const auto [width, height] = MeasurePiece(canvas, text);
        const auto held = [](int64_t v) { return int(std::min<int64_t>(v, INT32_MAX)); };
        r = TRect{state.Left, state.Top, held(int64_t(state.Left) + width), held(int64_t(state.Top) + height)};
        return height;
    };
    TRect r;
    if (piece.isEmpty()) {
        // An empty piece gives the line the height of a blank and takes no room, so tags that
        // stand together leave no gaps and a closing tag keeps its anchor's rectangle.
        state.Height = measure(QStringLiteral(" "), r);
        drawn.clear();
        return true;
    }

    QString text = piece;
    bool fitted = true;
    const int room = Look.Width - 3 - state.Left;
    measure(text, r);
    if (wrap && r.Width() > room) {
        // The first character at which the prefix up to it no longer fits (widths only grow with
        // the prefix), then the last break character before it. Every prefix tried is shaped
        // anew, which is most of the label's time: the length is first guessed from the widths
        // known, as characters tend to be alike in width, and the guess's neighbour tried next, so
        // that a line costs two or three measurements where halving took one per bit of the length.
        // A guess that did not halve the range is followed by a halving, so no search costs more
        // than three times the halving alone.
        qsizetype lo = 0, hi = text.size(); // prefix of lo characters fits, of hi does not
        int64_t loWidth = 0, hiWidth = r.Width();
        const auto tryLength = [&](qsizetype length) {
            TRect p;
            measure(text.left(length), p);
            if (p.Width() <= room)
                lo = length, loWidth = p.Width();
            else
                hi = length, hiWidth = p.Width();
        };
        bool guess = true;
        while (hi - lo > 1) {
            const qsizetype range = hi - lo;
            qsizetype mid = lo + range / 2;
            if (guess && hiWidth > loWidth)
                mid = std::clamp(lo + qsizetype((room - loWidth) * range / (hiWidth - loWidth)), lo + 1,
                                 hi - 1);
            tryLength(mid);
            if (guess && hi - lo > 1)
                tryLength(lo == mid ? mid + 1 : mid - 1);
            guess = (hi - lo) * 2 <= range;
        }
        const qsizetype firstNoFit = lo; // index of the character that no longer fits
        qsizetype lastBreak = -1;
        for (qsizetype i = 0; i < firstNoFit; ++i)
            if (kBreakCharacters.contains(text[i]))
                lastBreak = i;
        const bool startsLine = !state.HasText;
        if (!(firstNoFit == 0 && startsLine)) {
            qsizetype cut = 0;
            if (lastBreak >= 0)
                cut = lastBreak + 1;
            else if (startsLine)
                cut = firstNoFit;
            remainder = text.mid(cut);
            // Blanks where the line ends are not drawn. Those in front of the piece are kept unless
            // it starts the line: after a tag they are what parts its text from the tag's.
            text = text.left(cut);
            if (startsLine)
                text = TrimLow(text);
            else
                while (!text.isEmpty() && text.back().unicode() <= 32)
                    text.chop(1);
            fitted = false;
        }
    }
    drawn = text;
    const int left = state.Left;
    const int height = measure(text.isEmpty() ? QStringLiteral(" ") : text, r);
    const int width = text.isEmpty() ? 0 : r.Width();
    if (mode == TMode::Draw && !text.isEmpty()) {
        TRect place = Bounds(left, state.Top, width, height);
        canvas.DrawText(text, place, FPieceFlags);
    }
    state.Width += width;
    state.Left += width;
    state.Height = height;
    if (!text.isEmpty()) {
        state.HasText = true;
        if (FAnchorOpen && FRecordAnchors && mode == TMode::Draw)
            FAnchor.Rect = Bounds(left, state.Top, width, height);
    }
    return fitted;
}

std::pair<int, int> TFormatMarkup::MeasurePiece(TCanvas &canvas, const QString &text)
{
    // The font's size, style and the flags as 16-bit units after its name, then the text: one
    // allocation for the key.
    const TFont &font = canvas.Font();
    const QString name = font.Name();
    const auto size = uint32_t(font.Height());
    QString key;
    key.reserve(name.size() + 1 + 6 + text.size());
    key.append(name).append(QChar(0));
    for (const uint32_t v : {size, uint32_t(font.Style()), FPieceFlags})
        key.append(QChar(char16_t(v & 0xFFFF))).append(QChar(char16_t(v >> 16)));
    key.append(text);
    if (const auto known = FMeasured.constFind(key); known != FMeasured.constEnd())
        return *known;
    // A single line measures the same wherever it starts.
    TRect r{0, 0, 0, 0};
    const int height = canvas.DrawText(text, r, FPieceFlags | DT_CALCRECT);
    if (FMeasured.size() >= 4096)
        FMeasured.clear();
    return *FMeasured.insert(key, {r.Right, height});
}

QString TFormatMarkup::ProcessTag(QString &line, TMode mode)
{
    const auto take = [&line](qsizetype length) {
        const QString tag = line.left(length);
        line.remove(0, length);
        return tag;
    };
    const auto setStyle = [this](TFontStyles style, bool on) {
        FFont.SetStyle(on ? (FFont.Style() | style) : (FFont.Style() & ~style));
    };
    // The text from the tag's start up to the next ">", or only the tag's own letters without one.
    const auto parameterTag = [&line](qsizetype openLength, QString &parameter) {
        const qsizetype end = line.indexOf(QLatin1Char('>'), openLength);
        parameter = end < 0 ? QString() : line.mid(openLength, end - openLength);
        return end < 0 ? openLength : end + 1;
    };

    if (StartsWithTag(line, "<B>")) {
        setStyle(fsBold, true);
        return take(3);
    }
    if (StartsWithTag(line, "</B>")) {
        setStyle(fsBold, false);
        return take(4);
    }
    if (StartsWithTag(line, "<I>")) {
        setStyle(fsItalic, true);
        return take(3);
    }
    if (StartsWithTag(line, "</I>")) {
        setStyle(fsItalic, false);
        return take(4);
    }
    if (StartsWithTag(line, "<U>")) {
        setStyle(fsUnderline, true);
        return take(3);
    }
    if (StartsWithTag(line, "</U>")) {
        setStyle(fsUnderline, false);
        return take(4);
    }
    if (StartsWithTag(line, "<BIG>")) {
        FFont.SetSize(FFont.Size() + 2);
        return take(5);
    }
    if (StartsWithTag(line, "</BIG>")) {
        FFont.SetHeight(Look.Font.Height());
        return take(6);
    }
    if (StartsWithTag(line, "<SMALL>")) {
        FFont.SetSize(FFont.Size() - 2);
        return take(7);
    }
    if (StartsWithTag(line, "</SMALL>")) {
        FFont.SetHeight(Look.Font.Height());
        return take(8);
    }
    if (StartsWithTag(line, "<A")) {
        if (FAnchorOpen)
            CloseAnchor(mode);
        QString parameter;
        const QString tag = take(parameterTag(2, parameter));
        // The value is everything after the first "=", so an address with a query keeps its own.
        const qsizetype eq = parameter.indexOf(QLatin1Char('='));
        FAnchor = TAnchorInfo{(eq < 0 ? parameter : parameter.left(eq)).trimmed().toUpper(),
                              eq < 0 ? QString() : parameter.mid(eq + 1).trimmed(), TRect{}};
        FAnchorTag = tag;
        FAnchorFont = FFont;
        FAnchorOpen = true;
        setStyle(fsUnderline, true);
        if (FColorTags)
            FFont.SetColor(clBlue);
        return tag;
    }
    if (StartsWithTag(line, "</A>")) {
        CloseAnchor(mode);
        return take(4);
    }
    if (StartsWithTag(line, "<COLOR=")) {
        QString parameter;
        const QString tag = take(parameterTag(7, parameter));
        TColor color = FFont.Color();
        if (FColorTags && !parameter.isEmpty() && MarkupColor(parameter, color))
            FFont.SetColor(color);
        return tag;
    }
    if (StartsWithTag(line, "</COLOR>")) {
        if (FColorTags)
            FFont.SetColor(Look.Font.Color());
        return take(8);
    }
    return take(1); // not reached: the line starts with one of the tags above
}

void TFormatMarkup::CloseAnchor(TMode mode)
{
    FAnchorTag.clear();
    if (!FAnchorOpen)
        return;
    FFont = FAnchorFont;
    FAnchorOpen = false;
    // A line on which the anchor drew nothing (its text moved on to the next line) gets no record.
    if (FRecordAnchors && mode == TMode::Draw && !FAnchor.Rect.IsEmpty())
        FAnchors.push_back(FAnchor);
}
