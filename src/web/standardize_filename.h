#pragma once

#include <QString>

// A caption (with the file prefix in front) turned into the base name of its image files: the
// characters that file systems and web servers treat specially are dropped, accented Latin letters
// lose their accents, line breaks go and A to Z become lower case. Every other character stays, so
// the result need not be a valid script name (see ScriptIdentifier in platform/html_text.h).
//   "nav-Über uns" -> "navuberuns", "Contact\rUs" -> "contactus"
QString StandardizeFilename(const QString &s);
