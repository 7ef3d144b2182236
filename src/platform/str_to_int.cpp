/*
 * Converts trimmed text to an int, decimal or "$" hexadecimal, and throws EConvertError quoting
 * the untrimmed text on anything else.
 */
#include "platform/str_to_int.h"

#include <limits>

int StrToInt(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong value = 0;
    if (t.startsWith(u'$') || t.startsWith(QLatin1String("-$")) || t.startsWith(QLatin1String("+$"))) {
        const bool negative = t.startsWith(u'-');
        QString digits = t.mid(t.indexOf(u'$') + 1);
        value = digits.isEmpty() ? 0 : digits.toLongLong(&ok, 16);
        ok = ok && !digits.isEmpty() && value <= 0xFFFFFFFFLL;
        // Unsigned hex up to 32 bits is taken as a bit pattern: "$FFFFFFFF" gives -1, while
        // "-$80000000" keeps 2147483648 and negates to INT_MIN.
        if (ok && value > std::numeric_limits<int>::max() && !negative)
            value = static_cast<int32_t>(static_cast<uint32_t>(value));
        if (negative)
            value = -value;
    } else {
        value = t.toLongLong(&ok, 10);
    }
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return static_cast<int>(value);
}
