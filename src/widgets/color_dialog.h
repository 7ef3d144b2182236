#pragma once

#include "platform/color.h"

#include <QStringList>

#include <functional>

class QWidget;

// The colour dialog of the program: opened with a colour and the 16 custom colours kept in the
// settings ("ColorA=..." ... "ColorP=..."); on OK the chosen colour and the custom colours as the
// user left them come back: a slot the user changed in the dialog's own form, every other entry
// exactly as it was. Replaceable, like every modal dialog, for automated runs.
class TColorDialog
{
public:
    using TExecuteFn = std::function<bool(QWidget *parent, TColor &color, QStringList &customColors)>;

    static bool Execute(QWidget *parent, TColor &color, QStringList &customColors);
    static void SetExecutor(TExecuteFn executor);

    // Reads a file of custom colours written in the dialog's own form, one "ColorA=value" line per
    // slot (CR LF or LF). Only the first line of each slot "ColorA" ... "ColorP" is taken, whatever
    // else the file holds. Empty on success; else the message, and customColors is left as it was.
    static QString LoadCustomColors(const QString &fileName, QStringList &customColors);

    // A colour as the dialog gives it back: 24-bit $00BBGGRR, or $FFFFFFFF for "no colour".
    static TColor FromQColor(const class QColor &color);
};
