/*
 * Implements the 1-based search, field, span and replace helpers over QString, and Cs maps each
 * caseSensitive flag onto Qt's case setting. An empty search text gives no match, so no loop can
 * stall at one position. Replacements build a new string from the untouched source, so inserted
 * text is never searched again.
 */
#include "helper/markup_strings.h"

namespace {

Qt::CaseSensitivity Cs(bool caseSensitive)
{
    return caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

} // namespace

int PosFrom(const QString &sub, const QString &s, int start, bool caseSensitive)
{
    if (sub.isEmpty())
        return 0;
    const qsizetype from = start < 1 ? 0 : qsizetype(start) - 1;
    if (from >= s.size())
        return 0;
    // The -1 for no match becomes 0, and a 0-based hit becomes 1-based: PosFrom("b","abcb",3,…)
    // searches from index 2, finds index 3 and returns 4.
    return int(s.indexOf(sub, from, Cs(caseSensitive)) + 1);
}

QString NthField(const QString &s, const QString &separator, int n, bool caseSensitive)
{
    // A blank s such as "  " gives empty, even for field 1.
    if (s.trimmed().isEmpty() || n < 1)
        return QString();
    if (separator.isEmpty())
        return n == 1 ? s : QString();
    qsizetype from = 0;
    // Each pass skips one separator: NthField("a,b,c",",",2,…) starts at index 2 and returns "b",
    // while n 4 runs out of separators and gives empty.
    for (int field = 1; field < n; ++field) {
        const qsizetype at = s.indexOf(separator, from, Cs(caseSensitive));
        if (at < 0)
            return QString();
        from = at + separator.size();
    }
    const qsizetype end = s.indexOf(separator, from, Cs(caseSensitive));
    return end < 0 ? s.mid(from) : s.mid(from, end - from);
}

QString TextBetween(const QString &open, const QString &close, const QString &s, bool caseSensitive)
{
    if (open.isEmpty() || close.isEmpty())
        return QString();
    const qsizetype begin = s.indexOf(open, 0, Cs(caseSensitive));
    if (begin < 0)
        return QString();
    // The close is sought only after the open, so TextBetween("<a","/>","x<a b/>",…) gives "<a b".
    const qsizetype end = s.indexOf(close, begin + open.size(), Cs(caseSensitive));
    if (end < 0)
        return QString();
    return s.mid(begin, end - begin);
}

QString RemoveAll(const QString &sub, const QString &s, bool caseSensitive)
{
    return ReplaceAll(sub, QString(), s, true, caseSensitive);
}

QString ReplaceAll(const QString &oldText, const QString &newText, const QString &s, bool all,
                   bool caseSensitive)
{
    // An empty oldText would match everywhere without advancing, so s comes back unchanged.
    if (oldText.isEmpty())
        return s;
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = s.indexOf(oldText, from, Cs(caseSensitive));
        if (at < 0)
            break;
        out += QStringView(s).mid(from, at - from);
        out += newText;
        // Matches do not overlap: replacing "aa" with "b" in "aaa" gives "ba".
        from = at + oldText.size();
        if (!all)
            break;
    }
    out += QStringView(s).mid(from);
    return out;
}

QString ReplaceBetween(const QString &open, const QString &close, const QString &newText, const QString &s,
                       bool includeClose, bool all, bool caseSensitive)
{
    if (open.isEmpty() || close.isEmpty())
        return s;
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype begin = s.indexOf(open, from, Cs(caseSensitive));
        if (begin < 0)
            break;
        const qsizetype end = s.indexOf(close, begin + open.size(), Cs(caseSensitive));
        // An open with no close after it ends the scan and leaves the rest of s as it was.
        if (end < 0)
            break;
        out += QStringView(s).mid(from, begin - from);
        out += newText;
        // Without includeClose the close is kept, and the next search for an open starts at it.
        from = includeClose ? end + close.size() : end;
        if (!all)
            break;
    }
    out += QStringView(s).mid(from);
    return out;
}

QString TrimLow(const QString &s)
{
    qsizetype begin = 0, end = s.size();
    // Only codes up to 32 are removed, so a no-break space (160) stays: "\t x\n" gives "x".
    while (begin < end && s[begin].unicode() <= 32)
        ++begin;
    while (end > begin && s[end - 1].unicode() <= 32)
        --end;
    return s.mid(begin, end - begin);
}
