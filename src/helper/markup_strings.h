#pragma once

#include <QString>

// The string functions of the mark-up label and the helper window. Positions count from 1; a search
// that ignores letter case compares upper-cased copies.

// Position of sub in s searching from start (below 1 counts as 1); 0 when absent.
int PosFrom(const QString &sub, const QString &s, int start, bool caseSensitive);
// The n-th (1-based) field of s split at separator; the last field runs to the end; empty when s is
// blank or there are fewer fields.
QString NthField(const QString &s, const QString &separator, int n, bool caseSensitive);
// From the first open (included) to the first close after it (excluded); empty when either is missing.
QString TextBetween(const QString &open, const QString &close, const QString &s, bool caseSensitive);
// s without any occurrence of sub.
QString RemoveAll(const QString &sub, const QString &s, bool caseSensitive);
// s with the first (all: every) occurrence of oldText replaced; the search goes on after the
// inserted text.
QString ReplaceAll(const QString &oldText, const QString &newText, const QString &s, bool all,
                   bool caseSensitive);
// s with the span from open up to close (close included with includeClose) replaced by newText,
// the first span or all of them.
QString ReplaceBetween(const QString &open, const QString &close, const QString &newText, const QString &s,
                       bool includeClose, bool all, bool caseSensitive);
// s without leading and trailing blanks and control characters (code 32 and below), as the class
// library's Trim removes them.
QString TrimLow(const QString &s);
