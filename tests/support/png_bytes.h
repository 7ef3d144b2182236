#pragma once

// A picture as the bytes of a PNG file, as another program would offer it.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray PngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
