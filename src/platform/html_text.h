#pragma once

#include <QString>

#include <utility>
#include <vector>

// Text as it may stand inside a double- or single-quoted HTML attribute: the mark-up characters
// become entities and a carriage return "&#13;", so a reader gets exactly the text back.
QString HtmlAttributeText(const QString &text);

// Text as it may stand inside a double- or single-quoted JavaScript string.
QString ScriptStringText(const QString &text);

// A JavaScript identifier made from a base name: characters other than letters, digits, "_" and
// "$" become "_", and a leading digit gets "_" in front ("1st;x" -> "_1st_x"); an empty name
// gives "_". The generated pages use it wherever the base name would stand in script.
QString ScriptIdentifier(const QString &baseName);

// Replaces the placeholders of a page pattern in one pass from left to right, so that a value
// never has its own text taken for a placeholder (a caption holding "##" or "#W" stays as typed).
// At each place the longest placeholder is tried first.
QString FillPlaceholders(const QString &pattern, const std::vector<std::pair<QString, QString>> &values);
