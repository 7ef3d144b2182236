#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 ("ANSI") text as the binary formats of Windows programs store it. The five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the code points of the same
// number, as Windows itself does, so every one of the 256 bytes survives a round trip.

// Every byte decodes; never fails.
QString Cp1252ToString(const QByteArray &bytes);

// Lossy encoder: characters outside Windows-1252 become "?". Returns false when that happened, so a
// caller that must not lose text can refuse or fall back to Cp1252EncodeKeepingAll.
bool StringToCp1252(const QString &text, QByteArray &bytes);

// Encoder that never drops a character. Text that fits Windows-1252 is written as Windows-1252, so
// files stay what older programs expect. Text that does not fit is written as the UTF-8 signature
// (EF BB BF) followed by the UTF-8 form of the whole text: one marker for the whole string keeps
// the bytes readable by any UTF-8 reader and cannot be confused with a character-by-character
// escape. Cp1252DecodeKeepingAll reverses it. (Windows-1252 text that itself begins with the
// characters of the signature, "ï»¿", is also written in the UTF-8 form, so the two never clash.)
QByteArray Cp1252EncodeKeepingAll(const QString &text);

// Reads what Cp1252EncodeKeepingAll wrote: the signature followed by valid UTF-8 is UTF-8,
// anything else is Windows-1252.
QString Cp1252DecodeKeepingAll(const QByteArray &bytes);
