/*
 * Writes a byte array whole through repeated writes and turns a shortfall into a message.
 */
#include "platform/whole_write.h"

#include <QFileDevice>

QString WriteWhole(QFileDevice &file, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done == bytes.size())
        return {};
    // A failed write may leave no error set at all, and that too is read as a full disk.
    switch (file.error()) {
    case QFileDevice::NoError:
    case QFileDevice::UnspecifiedError:
    case QFileDevice::ResourceError: // what a write fails with on a full disk
        return QStringLiteral("the disk is full");
    default:
        return file.errorString();
    }
}
