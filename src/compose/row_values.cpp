#include "compose/row_values.h"

#include "model/prop_grid_model.h"

#include <cstdint>
#include <limits>

int StrToInt(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong value = 0;
    if (t.startsWith(u'$') || t.startsWith(QLatin1String("-$")) || t.startsWith(QLatin1String("+$"))) {
        const bool negative = t.startsWith(u'-');
        const QString digits = t.mid(t.indexOf(u'$') + 1);
        value = digits.isEmpty() ? 0 : digits.toLongLong(&ok, 16);
        ok = ok && !digits.isEmpty() && value <= 0xFFFFFFFFLL;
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

int RowInt(const QByteArray &text)
{
    return StrToInt(QString::fromUtf8(text));
}

TColor RowColor(const QByteArray &text)
{
    return StringToColor(QString::fromUtf8(text));
}

bool RowChecked(const QByteArray &text)
{
    return text == "True";
}

TPenStyle RowPenStyle(const QByteArray &text)
{
    return RowChecked(text) ? TPenStyle::psSolid : TPenStyle::psClear;
}

TPropGridTextRow *FindRow(const TPropGridModel &rows, const char *name)
{
    return rows.RowByName(QString::fromLatin1(name));
}
