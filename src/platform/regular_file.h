#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Every named file the program reads (projects, settings, parameters, templates, pictures, pages,
// themes) is opened here, and only when it is a regular file. A pipe under such a name would block
// the open for ever, a device would never end and a folder holds nothing to read. The name is
// looked at first, and what was opened is looked at again: something put under the name in between
// is refused too, without the open waiting on it.

// "<file> is not a file", the name as the system writes it.
QString NotAFileMessage(const QString &fileName);

// Whether the name stands for a regular file (links followed).
bool IsRegularFile(const QString &fileName);

// Opens fileName for reading into file. Empty on success; otherwise the message for the user:
// NotAFileMessage when the name holds anything but a regular file, "Cannot open <file>" when there
// is nothing under it or it cannot be opened.
QString OpenRegularFile(QFile &file, const QString &fileName);

// The whole of a regular file of at most maxBytes. Empty on success, else the message: the two
// above, or "<file> is too large to be read" beyond maxBytes (nothing is read then).
QString ReadRegularFile(const QString &fileName, qint64 maxBytes, QByteArray &bytes);
