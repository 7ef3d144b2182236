#include "platform/opener.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

// Types that desktop handlers may execute even without an execute bit.
bool IsLauncherType(const QFileInfo &file)
{
    static const QStringList launchers = {
        QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("exe"), QStringLiteral("msi"),
        QStringLiteral("bat"),     QStringLiteral("cmd"),      QStringLiteral("com"), QStringLiteral("jar")};
    return launchers.contains(file.suffix(), Qt::CaseInsensitive);
}

QUrl FileUrlIfSafe(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return {};
    // Judge the file a link points to, not the link.
    const QFileInfo target(QFileInfo(path).canonicalFilePath());
    if (target.filePath().isEmpty() || !target.isFile())
        return {};
    const QFile::Permissions exec = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::ExeUser;
    if (target.permissions() & exec)
        return {};
    if (IsLauncherType(target) || IsLauncherType(QFileInfo(path)))
        return {};
    return QUrl::fromLocalFile(target.filePath());
}

} // namespace

QUrl UrlToOpen(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    for (QChar c : trimmed)
        if (c.category() == QChar::Other_Control)
            return {};
    if (trimmed.startsWith(u'/'))
        return FileUrlIfSafe(trimmed);

    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QUrl() : url;
    if (scheme == QLatin1String("mailto"))
        return url.path().isEmpty() ? QUrl() : url;
    if (scheme == QLatin1String("file") && url.host().isEmpty())
        return FileUrlIfSafe(url.toLocalFile());
    return {};
}

bool OpenUrlOrFile(const QString &text)
{
    const QUrl url = UrlToOpen(text);
    return url.isValid() && !url.isEmpty() && QDesktopServices::openUrl(url);
}
