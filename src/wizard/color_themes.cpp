/*
 * Stores colour themes as INI sections, each with color1 and color2. Reads open ReadFileName
 * afresh on every call. Every write first goes through WritableFileName, which copies the shipped
 * file into the settings folder when no settings copy exists yet and then edits that copy.
 * FileError checks both names, so the dialog can say why the list is empty or a change failed.
 */
#include "wizard/color_themes.h"

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "wizard/wizard_design.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString ThemesFile = QStringLiteral("themes.ini");

} // namespace

QString TColorThemes::ReadFileName()
{
    return ShippedOrSettingsFile(ThemesFile);
}

QString TColorThemes::WritableFileName()
{
    const QString target = SettingsFile(ThemesFile);
    // The copy is made only when the settings file is missing. Once a copy exists, it is edited as
    // it is.
    if (!QFileInfo::exists(target)) {
        const QString shipped = ProgramFolder() + ThemesFile;
        // QFile::copy keeps the source's permissions, so a read-only shipped file would give a
        // copy that cannot be written. The owner is therefore given write access.
        if (QFileInfo(shipped).isFile() && QFile::copy(shipped, target))
            QFile::setPermissions(target,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return target;
}

QStringList TColorThemes::Names()
{
    const TIniFile ini(ReadFileName());
    QStringList names = ini.ReadSections();
    // A stable sort keeps names that differ only in letter case in the order the file lists them.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

std::pair<TColor, TColor> TColorThemes::Colors(const QString &name)
{
    const TIniFile ini(ReadFileName());
    // CleanColor is applied to the colours as they are read. Add writes the given values
    // unchanged.
    return {TWizardDesign::CleanColor(ini.ReadInteger(name, QStringLiteral("color1"), clBlack)),
            TWizardDesign::CleanColor(ini.ReadInteger(name, QStringLiteral("color2"), clBlack))};
}

bool TColorThemes::Add(const QString &name, TColor color1, TColor color2)
{
    TIniFile ini(WritableFileName());
    return ini.WriteInteger(name, QStringLiteral("color1"), color1) &&
           ini.WriteInteger(name, QStringLiteral("color2"), color2);
}

bool TColorThemes::Delete(const QString &name)
{
    TIniFile ini(WritableFileName());
    return ini.EraseSection(name);
}

QString TColorThemes::FileError()
{
    // Both names are checked, because reads may fall back to the shipped file while writes go to
    // the settings path.
    for (const QString &name : {ReadFileName(), SettingsFile(ThemesFile)}) {
        const QFileInfo info(name);
        // isSymLink catches a dangling link, which exists() alone reports as missing.
        if ((info.exists() || info.isSymLink()) && !IsRegularFile(name))
            return NotAFileMessage(name);
    }
    return {};
}

void TColorThemes::Apply(TWizardDesign &design, const QString &name)
{
    const auto [from, to] = Colors(name);
    design.SetFromColor(from);
    design.SetToColor(to);
}
