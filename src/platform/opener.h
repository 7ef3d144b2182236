#pragma once

#include <QString>
#include <QUrl>

// Opens a web address, a mail address or a document with the desktop's handler. What may be opened is
// deliberately narrow, because the texts come from designs and page files that anyone may have
// written: http and https addresses, mailto addresses, and existing regular files that are not
// programs. Nothing is ever run through a shell.

// The URL that OpenUrlOrFile would hand to the desktop for text, or an empty QUrl when text is
// refused. Accepted: "http://host...", "https://host...", "mailto:someone...", an absolute file path
// or a "file:" URL naming an existing regular file with no execute permission whose type the desktop
// would not run either (.desktop launchers, Windows programs, Java archives, AppImages). A "file:"
// URL keeps its fragment, the place in the document to show.
QUrl UrlToOpen(const QString &text);

// Opens what UrlToOpen accepts; returns false, opening nothing, for everything else or when the
// desktop could not open it.
bool OpenUrlOrFile(const QString &text);

// The program's own HTML help, shipped beside it.
inline constexpr const char *HelpPageName = "quillora_help.html";

// The help page as a "file:" address that OpenUrlOrFile opens, at a section (the id of one of its
// headings) when one is given.
QString HelpPageAddress(const QString &section = {});
