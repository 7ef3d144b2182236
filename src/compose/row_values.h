#pragma once

#include "model/pick_lists.h"
#include "model/prop_grid_rows.h"
#include "platform/color.h"
#include "platform/str_to_int.h"

#include <QByteArray>
#include <QString>

#include <optional>

class TPropGridModel;

// How the text of a row becomes the value of a control property. Every conversion that fails
// throws the class library's EConvertError with its message, which the handlers show.

// A spin row's value.
int RowInt(const QByteArray &text);
// A colour row's value: a colour name in any case or a number.
TColor RowColor(const QByteArray &text);
// A check row counts as set only when it holds exactly "True".
bool RowChecked(const QByteArray &text);
// A check row as an outline switch: set draws a solid pen, anything else none.
TPenStyle RowPenStyle(const QByteArray &text);

// The value of a pick text: its position in the row's own items (ignoring case) selects the value
// of that position of list. None when the row is no pick row or does not list the text; the
// property then keeps what it had.
template <typename T>
std::optional<T> RowPick(const TPropGridTextRow *itemsOf, const QString &text, const TPickList<T> &list);

// The row of that name in rows, or nullptr.
TPropGridTextRow *FindRow(const TPropGridModel &rows, const char *name);

template <typename T>
std::optional<T> RowPick(const TPropGridTextRow *itemsOf, const QString &text, const TPickList<T> &list)
{
    const auto *pick = dynamic_cast<const TPropGridTextPickRow *>(itemsOf);
    if (!pick)
        return std::nullopt;
    return list.ValueAt(PickPosition(pick->Items(), text));
}
