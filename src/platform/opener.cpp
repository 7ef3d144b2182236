#include "platform/opener.h"

#include "platform/paths.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// Types that desktop handlers may execute even without an execute bit.
bool IsLauncherType(const QFileInfo &file)
{
    static const QStringList launchers = {
        QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("exe"), QStringLiteral("msi"),
        QStringLiteral("bat"),     QStringLiteral("cmd"),      QStringLiteral("com"), QStringLiteral("jar")};
    return launchers.contains(file.suffix(), Qt::CaseInsensitive);
}

// What desktop handlers only show. Scripts are text too, and the desktop may run them, so a type
// that merely derives from plain text does not count.
bool IsDocumentType(const QMimeType &type)
{
    static const QStringList documents = {QStringLiteral("text/plain"), QStringLiteral("text/html"),
                                          QStringLiteral("application/xhtml+xml"),
                                          QStringLiteral("application/pdf")};
    return documents.contains(type.name()) || type.name().startsWith(QLatin1String("image/"));
}

// Some desktops pick the handler by the name, some by the content (Wine takes a DOS program
// whatever it is called), so both must make a document. A name that tells nothing leaves it to
// the content; an empty file has nothing to run.
bool IsDocument(const QFileInfo &target, const QFileInfo &named)
{
    const QMimeDatabase db;
    const QMimeType byContent = db.mimeTypeForFile(target, QMimeDatabase::MatchContent);
    if (!IsDocumentType(byContent) && byContent.name() != QLatin1String("application/x-zerosize"))
        return false;
    for (const QFileInfo &file : {target, named}) {
        const QMimeType byName = db.mimeTypeForFile(file, QMimeDatabase::MatchExtension);
        if (!byName.isDefault() && !IsDocumentType(byName))
            return false;
    }
    return true;
}

// Mail programs take more than a message from a mailto address; some attach the files it names.
// Only the fields of the message itself are passed on.
QUrl MessageOnly(QUrl url)
{
    static const QStringList fields = {QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("bcc"),
                                       QStringLiteral("subject"), QStringLiteral("body")};
    QStringList kept;
    for (const QString &item : url.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts)) {
        const QString key = QUrl::fromPercentEncoding(item.section(u'=', 0, 0).toUtf8());
        if (fields.contains(key, Qt::CaseInsensitive))
            kept << item;
    }
    url.setQuery(kept.isEmpty() ? QString() : kept.join(u'&'), QUrl::StrictMode);
    url.setFragment(QString());
    return url;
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
    if (IsLauncherType(target) || IsLauncherType(QFileInfo(path)) || !IsDocument(target, QFileInfo(path)))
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
        return url.path().isEmpty() ? QUrl() : MessageOnly(url);
    if (scheme == QLatin1String("file") && url.host().isEmpty()) {
        QUrl file = FileUrlIfSafe(url.toLocalFile());
        if (file.isValid() && url.hasFragment())
            file.setFragment(url.fragment(QUrl::FullyDecoded));
        return file;
    }
    return {};
}

bool OpenUrlOrFile(const QString &text)
{
    const QUrl url = UrlToOpen(text);
    return url.isValid() && !url.isEmpty() && QDesktopServices::openUrl(url);
}

QString HelpPageAddress(const QString &section)
{
    QUrl url = QUrl::fromLocalFile(ProgramFolder() + QString::fromLatin1(HelpPageName));
    if (!section.isEmpty())
        url.setFragment(section);
    return url.toString(QUrl::FullyEncoded);
}
