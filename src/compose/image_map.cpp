/*
 * Builds the lines of an HTML image map for a frame. Start resets the list to the head line with
 * the escaped map name. AddObjectArea puts each linked object's RECT area directly after that head
 * line. AddBaseArea keeps DEFAULT areas in a separate list until Finish appends them, followed by
 * the closing tag and an IMG tag that names the same map. Every link goes through QuoteMapLink,
 * and the builder expects Start, then the areas, then Finish.
 */
#include "compose/image_map.h"

namespace {

// Blanks and control characters at both ends go, as the class library's Trim does.
QString TrimControls(const QString &s)
{
    // Every character at or below U+0020 counts as blank, so tabs and line breaks go too; an
    // all-blank string comes back empty.
    qsizetype from = 0, to = s.size();
    while (from < to && s[from].unicode() <= ' ')
        ++from;
    while (to > from && s[to - 1].unicode() <= ' ')
        --to;
    return s.mid(from, to - from);
}

// blanks is the padding after the SHAPE attribute that lines up RECT and DEFAULT lines; the four
// numbers are written as given, so the caller decides between corners and sizes.
QString Area(const char *shape, const char *blanks, int a, int b, int c, int d, const QString &hint)
{
    return QStringLiteral("<AREA SHAPE=\"%1\"%2COORDS=\"%3,%4,%5,%6\" HREF=%7>")
        .arg(QLatin1String(shape), QLatin1String(blanks))
        .arg(a)
        .arg(b)
        .arg(c)
        .arg(d)
        .arg(QuoteMapLink(hint));
}

} // namespace

QString QuoteMapLink(const QString &hint)
{
    QString u = TrimControls(hint);
    if (u.startsWith(QLatin1Char('"')))
        return u;
    // Example: "page.htm TARGET=_top" becomes "page.htm" in quotes followed by TARGET=_top, while
    // "page.htm" alone is simply wrapped in quotes.
    const qsizetype blank = u.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return QLatin1Char('"') + u + QLatin1Char('"');
    return QLatin1Char('"') + u.left(blank) + QLatin1String("\" ") + u.mid(blank + 1);
}

QString MapNameAttribute(const QString &mapName)
{
    QString out;
    for (const QChar c : mapName) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void TImageMapBuilder::Start(const QString &mapName)
{
    FMapName = MapNameAttribute(mapName);
    FLines = {QStringLiteral("<MAP NAME=\"%1\">").arg(FMapName)};
    FBaseAreas.clear();
}

void TImageMapBuilder::AddObjectArea(int left, int top, int width, int height, const QString &hint)
{
    if (hint.isEmpty())
        return;
    // Inserting at position 1 reverses the order of adding, so the last object added, the topmost,
    // stands first and is matched first by the browser.
    FLines.insert(1, Area("RECT", "  ", left, top, left + width, top + height, hint));
}

void TImageMapBuilder::AddBaseArea(int left, int top, int width, int height, const QString &hint)
{
    if (hint.isEmpty())
        return;
    // Held apart so that default areas end up after every object area, even when an object area is
    // added later.
    FBaseAreas.append(Area("DEFAULT", " ", left, top, width, height, hint));
}

void TImageMapBuilder::Finish(int width, int height)
{
    FLines += FBaseAreas;
    FBaseAreas.clear();
    FLines.append(QStringLiteral("</MAP>"));
    FLines.append(
        QStringLiteral("<IMG SRC=\"\" ALT=\"\" WIDTH=\"%1\" HEIGHT=\"%2\" USEMAP=\"#%3\" BORDER=\"\">")
            .arg(width)
            .arg(height)
            .arg(FMapName));
}
