#pragma once

#include "platform/color.h"

#include <QString>
#include <QStringList>

#include <utility>

class TWizardDesign;

// The named pairs of gradient colours the wizard keeps in "themes.ini". The file lives in the
// settings folder; until the first change the shipped copy beside the program is read, and the
// first change copies it across, so no shipped theme vanishes.
class TColorThemes
{
public:
    // The file that is read: the settings copy, else the shipped one.
    static QString ReadFileName();
    // The section names, sorted as the list shows them (letter case ignored).
    static QStringList Names();
    // "color1" and "color2" of a theme; a missing key reads as black.
    static std::pair<TColor, TColor> Colors(const QString &name);
    // Stores a theme, replacing one of the same name; false when the file cannot be written.
    static bool Add(const QString &name, TColor color1, TColor color2);
    // Erases a theme; false when the file cannot be written.
    static bool Delete(const QString &name);
    // Gives the theme's colours to the current colour set as the two pickers would: "Gradient
    // From" first, then "Gradient To". The caller renders.
    static void Apply(TWizardDesign &design, const QString &name);
    // "<file> is not a file" when the name read or written holds something else (a pipe, a folder,
    // a device), which then reads as no themes and is never written; empty otherwise, a missing
    // file included.
    static QString FileError();

private:
    static QString WritableFileName();
};
