#pragma once

#include <QString>

// Text as it may stand inside a double- or single-quoted HTML attribute: the mark-up characters
// become entities and a carriage return "&#13;", so a reader gets exactly the text back.
QString HtmlAttributeText(const QString &text);

// Text as it may stand inside a double- or single-quoted JavaScript string.
QString ScriptStringText(const QString &text);
