#pragma once

#include "platform/color.h"

#include <QString>

// The class library's integer conversion: optional sign, decimal or "$" hexadecimal, blanks around.
// A text that is no such number throws EConvertError "'<text>' is not a valid integer value".
int StrToInt(const QString &text);
