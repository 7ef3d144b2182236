#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString WithSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The entry of folder named name ignoring case; an exact match first. Empty when none.
QString MatchEntry(const QString &folder, const QString &name, bool wantDirectory)
{
    const QFileInfo exact(QDir(folder).filePath(name));
    if (exact.exists() && (wantDirectory ? exact.isDir() : exact.isFile()))
        return exact.filePath();
    const QDir dir(folder);
    const QDir::Filters filter =
        (wantDirectory ? QDir::Dirs | QDir::NoDotAndDotDot : QDir::Files) | QDir::Hidden | QDir::System;
    const QStringList entries = dir.entryList(filter, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

} // namespace

QString ProgramFolder()
{
    return WithSlash(QCoreApplication::applicationDirPath());
}

QString SettingsFolder()
{
    // AppConfigLocation follows the running application's name. Tests and tools run under other
    // names but must use the same folder as the program, so the name is fixed here, composed the
    // way Qt composes AppConfigLocation on Linux: the generic config folder, the organization
    // (when set), the application.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString organization = QCoreApplication::organizationName();
    if (!organization.isEmpty())
        folder += u'/' + organization;
    folder += QStringLiteral("/Quillora");
    QDir().mkpath(folder);
    return WithSlash(folder);
}

QString SettingsFile(const QString &name)
{
    return SettingsFolder() + name;
}

QString ShippedOrSettingsFile(const QString &name)
{
    const QString settingsCopy = SettingsFile(name);
    if (QFileInfo(settingsCopy).isFile())
        return settingsCopy;
    const QString shippedCopy = ProgramFolder() + name;
    if (QFileInfo(shippedCopy).isFile())
        return shippedCopy;
    return settingsCopy;
}

namespace {

QString FindIgnoringCase(const QString &folder, const QString &name, bool wantDirectory)
{
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || folder.isEmpty())
        return {};
    QString current = folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String(".."))
            return {}; // a look-up stays inside the folder it was given
        current = MatchEntry(current, parts[i], wantDirectory || i + 1 < parts.size());
        if (current.isEmpty())
            return {};
    }
    return current;
}

} // namespace

QString FindFileIgnoringCase(const QString &folder, const QString &name)
{
    return FindIgnoringCase(folder, name, false);
}

QString FindFolderIgnoringCase(const QString &folder, const QString &name)
{
    return FindIgnoringCase(folder, name, true);
}
