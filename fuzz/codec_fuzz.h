#pragma once

#include "imageio/io_progress.h"

#include <QBuffer>
#include <QByteArray>

// What the image codecs' entry points hand every reader and writer.

// A progress record with its own Aborting flag, for one codec call.
struct TFuzzProgress
{
    bool Aborting = false;
    TIOProgressRecord Record;
    TFuzzProgress() { Record.Aborting = &Aborting; }
};

// A stream that reads the bytes given.
class TFuzzInput : public QBuffer
{
public:
    explicit TFuzzInput(const QByteArray &bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }
};
