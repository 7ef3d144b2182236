#pragma once

#include <QString>
#include <QStringList>

// The files behind the wizard's template browser. A template folder shows its previews (the
// ".bmp" beside each ".3db") on a page "templates.htm" of one link per preview; the page is read
// when the folder holds one and otherwise made from a search and saved there, unless the folder
// is on read-only storage.
namespace TemplateBrowser
{
// The folder the browser shows while none was chosen: the shipped templates.
QString ShippedTemplateFolder();
// The sub-folders of a template folder, sorted ignoring case, those beginning with "." left out.
QStringList TemplateDirs(const QString &templateFolder);
// The ".bmp" previews (any letter case) in the folder, and with recursive in its sub-folders, as
// absolute paths sorted by path.
QStringList SearchPreviews(const QString &folder, bool recursive);
// The page lines, one per preview: its path relative to the folder with "/" between folder names,
// percent-encoded, as link and as picture. Only a leading folder is cut from a path.
QStringList PageLines(const QString &folder, const QStringList &previews);
// Writes the lines as folder + "templates.htm", each followed by CR LF. False when the folder is
// on read-only storage or the file cannot be written; nothing is then changed.
bool SavePage(const QString &folder, const QStringList &lines);
// Whether the folder lies on storage that cannot be written (a CD-ROM, a read-only mount).
bool OnReadOnlyStorage(const QString &folder);
// The template a page link stands for: the link's path (percent-decoded) under the base folder
// with the extension ".3db"; a file that differs only in the letter case of its extension (the
// shipped ".3DB") is found too. Empty for an empty link.
QString TemplateForLink(const QString &baseFolder, const QString &link);
// The template beside a file the user picked or dropped: the same name with the extension
// ".3db", found ignoring the extension's letter case; the ".3db" name when there is none.
QString TemplateFileFor(const QString &fileName);
} // namespace TemplateBrowser
