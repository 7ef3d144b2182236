/*
 * Stream helpers for the codecs: a write that records a short write in the aborting flag, a read
 * that succeeds only when every byte arrives, and the count of bytes left before the end.
 */
#include "imageio/io_stream.h"

void SafeStreamWrite(QIODevice &stream, bool &aborting, const void *buffer, int64_t count)
{
    if (count <= 0)
        return;
    if (stream.write(static_cast<const char *>(buffer), count) != count)
        aborting = true;
}

bool ReadExactly(QIODevice &stream, void *buffer, int64_t count)
{
    if (count <= 0)
        return count == 0;
    return stream.read(static_cast<char *>(buffer), count) == count;
}

int64_t BytesLeft(const QIODevice &stream)
{
    if (stream.isSequential())
        return stream.bytesAvailable();
    const int64_t left = stream.size() - stream.pos();
    return left > 0 ? left : 0;
}
