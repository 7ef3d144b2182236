#pragma once

// Pictures whose small files really fill a large size: a plain run-length bitmap and PNG files
// deflated row by row. Made without ever holding the pixels, so that making one costs its file.

#include <QByteArray>

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace large_pictures_detail {

inline void PutLE(QByteArray &b, qsizetype at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

inline void AppendBE32(QByteArray &b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

inline void AppendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    AppendBE32(png, uint32_t(data.size()));
    const QByteArray body = QByteArray(type) + data;
    png += body;
    AppendBE32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
}

} // namespace large_pictures_detail

// An 8-bit run-length bitmap of width x height whose every row is runs of 255 pixels in turn of
// palette colours 1 and 2 (red and blue): about 68 bytes a row of 8192.
inline QByteArray RunLengthBitmap(int width, int height)
{
    using large_pictures_detail::PutLE;
    QByteArray b(54 + 1024, '\0');
    b[0] = 'B';
    b[1] = 'M';
    PutLE(b, 10, 54 + 1024, 4);
    PutLE(b, 14, 40, 4);
    PutLE(b, 18, uint32_t(width), 4);
    PutLE(b, 22, uint32_t(height), 4);
    PutLE(b, 26, 1, 2);
    PutLE(b, 28, 8, 2);
    PutLE(b, 30, 1, 4); // RLE8
    PutLE(b, 46, 256, 4);
    PutLE(b, 54 + 4 * 1, 0x00FF0000, 4); // red, as blue-green-red-0
    PutLE(b, 54 + 4 * 2, 0x000000FF, 4); // blue
    QByteArray row;
    for (int x = 0, run = 0; x < width; x += 255, ++run)
        row.append(char(std::min(255, width - x))).append(char(1 + run % 2));
    row.append('\0').append('\0');
    b.reserve(b.size() + row.size() * height + 2);
    for (int y = 0; y < height; ++y)
        b += row;
    b.append('\0').append('\x01');
    PutLE(b, 2, uint32_t(b.size()), 4);
    PutLE(b, 34, uint32_t(b.size() - 54 - 1024), 4);
    return b;
}

// A PNG of width x height, all of its samples zero (black, or clear with an alpha channel), of the
// colour type (0 grey, 2 colour, 6 colour and alpha) and sample depth given, deflated at the
// strongest level a row at a time.
inline QByteArray DeflatedPng(int width, int height, int colourType, int depth)
{
    using namespace large_pictures_detail;
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray ihdr;
    AppendBE32(ihdr, uint32_t(width));
    AppendBE32(ihdr, uint32_t(height));
    ihdr.append(char(depth)).append(char(colourType)).append('\0').append('\0').append('\0');
    AppendChunk(png, "IHDR", ihdr);
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : 1;
    const QByteArray row(qsizetype((int64_t(width) * channels * depth + 7) / 8 + 1), '\0');
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray data;
    char out[65536];
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        z.avail_in = last ? 0 : uInt(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(out);
            z.avail_out = sizeof out;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(out, qsizetype(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    AppendChunk(png, "IDAT", data);
    AppendChunk(png, "IEND", QByteArray());
    return png;
}
