/*
 * Lists a template folder's sub-folders and ".bmp" previews, turns the previews into the lines of
 * its "templates.htm" page, and saves that page only where the storage can be written.
 * TemplateForLink undoes what PageLines does to a path: it decodes a link, joins it to the folder
 * and maps it to the ".3db" template beside the preview.
 */
#include "wizard/template_browser.h"

#include "platform/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>

namespace TemplateBrowser
{

QString ShippedTemplateFolder()
{
    return ProgramFolder() + QStringLiteral("templates/");
}

QStringList TemplateDirs(const QString &templateFolder)
{
    QStringList names;
    const QDir dir(templateFolder);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (!name.startsWith(u'.'))
            names << name;
    // Names equal but for letter case fall back to the case-sensitive order, so "a" and "A" always
    // come out in the same order.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QStringList SearchPreviews(const QString &folder, bool recursive)
{
    QStringList found;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return found;
    QDirIterator it(folder, {QStringLiteral("*.bmp")}, QDir::Files,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        found << QDir::cleanPath(it.next());
    found.sort();
    return found;
}

QStringList PageLines(const QString &folder, const QStringList &previews)
{
    // Example: folder "C:/t" and preview "C:/t/My Pics/x.bmp" give "My%20Pics/x.bmp". The "/" is
    // left unencoded so the link keeps its folders, and a preview outside the folder keeps its
    // full path.
    QString prefix = QDir::cleanPath(folder);
    if (!prefix.endsWith(u'/'))
        prefix += u'/';
    QStringList lines;
    for (const QString &path : previews) {
        QString relative = QDir::fromNativeSeparators(path);
        if (relative.startsWith(prefix, Qt::CaseInsensitive))
            relative = relative.mid(prefix.size());
        const QString p = QString::fromLatin1(QUrl::toPercentEncoding(relative, "/"));
        lines << QStringLiteral("<a href=\"") + p + QStringLiteral("\"><img src=\"") + p +
                     QStringLiteral("\" border=\"0\"></a>");
    }
    return lines;
}

bool OnReadOnlyStorage(const QString &folder)
{
    const QStorageInfo storage(folder);
    // Storage that cannot be identified counts as read-only, so no page is written there.
    return !storage.isValid() || storage.isReadOnly();
}

bool SavePage(const QString &folder, const QStringList &lines)
{
    if (OnReadOnlyStorage(folder))
        return false;
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += (line + QStringLiteral("\r\n")).toUtf8();
    // QSaveFile replaces the page only on commit; a failed open or a short write returns before
    // commit, so any old page stays as it was.
    QSaveFile file(QDir(folder).filePath(QStringLiteral("templates.htm")));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QString TemplateFileFor(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A name such as ".bmp" has an empty complete base name, so the whole name is the stem and
    // gives ".bmp.3db"; "a.b.bmp" gives "a.b.3db".
    const QString stem = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    const QString wanted = stem + QStringLiteral(".3db");
    const QString found = FindFileIgnoringCase(info.absolutePath() + u'/', wanted);
    return found.isEmpty() ? info.absolutePath() + u'/' + wanted : found;
}

QString TemplateForLink(const QString &baseFolder, const QString &link)
{
    const QString relative = QUrl::fromPercentEncoding(link.toUtf8());
    QString base = QDir::cleanPath(baseFolder);
    if (!base.endsWith(u'/'))
        base += u'/';
    // The empty check follows decoding, and cleanPath then folds any ".." in the link into the
    // joined path.
    if (relative.isEmpty())
        return {};
    return TemplateFileFor(QDir::cleanPath(base + relative));
}

} // namespace TemplateBrowser
