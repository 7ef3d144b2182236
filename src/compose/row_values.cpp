/*
 * Turns a row's raw bytes into typed values: the text is read as UTF-8 and handed to the library's
 * converters.
 */
#include "compose/row_values.h"

#include "model/prop_grid_model.h"

#include <cstdint>
#include <limits>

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
    // The comparison is exact, so "true" or "TRUE" reads as unchecked.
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
