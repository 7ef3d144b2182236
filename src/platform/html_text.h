#pragma once

#include <QString>

// Text as it may stand inside a double- or single-quoted HTML attribute: the mark-up characters
// become entities and a carriage return "&#13;", so a reader gets exactly the text back.
QString HtmlAttributeText(const QString &text);

// Text as it may stand inside a double- or single-quoted JavaScript string.
QString ScriptStringText(const QString &text);

// A JavaScript identifier made from a base name: characters other than letters, digits, "_" and
// "$" become "_", and a leading digit gets "_" in front ("1st;x" -> "_1st_x"); an empty name
// gives "_". The generated pages use it wherever the base name would stand in script.
QString ScriptIdentifier(const QString &baseName);
