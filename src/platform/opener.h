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
// would not run either (.desktop launchers, Windows programs, Java archives, AppImages).
QUrl UrlToOpen(const QString &text);

// Opens what UrlToOpen accepts; returns false, opening nothing, for everything else or when the
// desktop could not open it.
bool OpenUrlOrFile(const QString &text);
