/*
 * Escapes text for an HTML attribute value or a script string literal, makes a script identifier
 * out of a base name, and fills placeholders in a pattern. Each function works one UTF-16 unit at
 * a time and builds a new string.
 */
#include "platform/html_text.h"

QString HtmlAttributeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Both quote kinds are escaped, so the result fits single- and double-quoted attributes alike;
    // line breaks become numeric references so the value stays on one line.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            out += QLatin1String("&#39;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'\r':
            out += QLatin1String("&#13;");
            break;
        case u'\n':
            out += QLatin1String("&#10;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString ScriptStringText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'"' || u == u'\'')
            out += QLatin1Char('\\') + c;
        else if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == u'<')
            // "<" too, so that no "</script" can end the script block early.
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString ScriptIdentifier(const QString &baseName)
{
    QString out;
    out.reserve(baseName.size() + 1);
    for (const QChar c : baseName) {
        const char16_t u = c.unicode();
        // Only ASCII letters, digits, "_" and "$" stay, so "my file-2" becomes "my_file_2"; a
        // leading digit or an empty name gets a "_" in front, giving "_3d" and "_".
        const bool keep = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                          u == u'_' || u == u'$';
        out += keep ? c : QChar(u'_');
    }
    if (out.isEmpty() || (out[0] >= u'0' && out[0] <= u'9'))
        out.prepend(u'_');
    return out;
}

QString FillPlaceholders(const QString &pattern, const std::vector<std::pair<QString, QString>> &values)
{
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const std::pair<QString, QString> *best = nullptr;
        // At each position the longest matching key wins and equal lengths go to the first listed:
        // keys "$a" and "$ab" on "$abc" replace "$ab". Inserted values are never scanned again.
        for (const auto &v : values)
            if (QStringView(pattern).mid(i).startsWith(v.first) && (!best || v.first.size() > best->first.size()))
                best = &v;
        if (best) {
            out += best->second;
            i += best->first.size();
        } else {
            // Where no key matches, the unit is copied as it is.
            out += pattern[i++];
        }
    }
    return out;
}
