#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

// Writes all of bytes at the file's position. On a full disk the system first takes what fits and
// says nothing, and the file classes report that short count as an "Unknown error"; the rest is
// given again, so that the system says why. A file meant for this is opened unbuffered: a buffered
// one takes small writes into its buffer and fails only later, when it is flushed.
// Empty when everything was written; else why not: "the disk is full" for a full disk or a short
// write without a reason, the file's own error otherwise.
QString WriteWhole(QFileDevice &file, const QByteArray &bytes);
