#pragma once

#include "platform/color.h"

#include <QByteArray>
#include <QString>

class TManyShape;
class TPropGridModel;

// The base page's rows into the base shape. The base rows are named "Btn_..." (model/base_page.h);
// the pick rows are read through the lists of model/pick_lists.h.

// Sets every property of base that a base row holds, in the order the rows have always been read:
// shape, size, corners, background, hint, highlight position, colours and gradient (the mouse-over
// rows when mouseOver), fill style, fill picture and tiling, outline, bevel, shadow, glass. A row
// that is missing is skipped. backgroundColor, when given, receives Btn_BackgroundColor, which
// colours what surrounds the base rather than the base.
// A number or colour that cannot be read or a size the base cannot have throws (EConvertError);
// the properties before it stay applied. A fill picture that cannot be read leaves the base without
// a picture and every other row applied, and then throws (EPictureError).
void FormatButtonBase(const TPropGridModel &rows, TManyShape &base, bool mouseOver,
                      TColor *backgroundColor = nullptr);

// Applies the value of one base row, as typed or chosen and before the row holds it, to the
// properties that row sets; throws as FormatButtonBase does. False for a row whose value is not
// applied on its own (colours and the rows the composition or the export read): the next format
// takes it.
bool ApplyBaseRow(const TPropGridModel &rows, TManyShape &base, const QString &name, const QByteArray &value);

// A base width or height as typed: an integer that the base can be painted at; throws
// EConvertError saying which.
int BaseSizeValue(const QString &rowName, const QByteArray &text);
