#pragma once

#include <QString>

// A caption (with the file prefix in front) turned into the base name of its image files: the
// characters that file systems and web servers treat specially are dropped, accented Latin letters
// lose their accents, line breaks go and A to Z become lower case. Every other character stays, so
// the result need not be a valid script name (see ScriptIdentifier).
//   "nav-Über uns" -> "navuberuns", "Contact\rUs" -> "contactus"
QString StandardizeFilename(const QString &s);

// A JavaScript identifier made from a base name: characters other than letters, digits, "_" and
// "$" become "_", and a leading digit gets "_" in front ("1st;x" -> "_1st_x"); an empty name
// gives "_". The generated pages use it wherever the base name would stand in script.
QString ScriptIdentifier(const QString &baseName);
