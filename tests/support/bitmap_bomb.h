#pragma once

// The smallest picture bomb the readers meet: 60 bytes of a bitmap that declares side x side
// (16384 x 16384 unless told) and whose run-length codes end at once. Several suites hand it to different
// roads (the readers, the grid's picture cell, a wizard fill picture), so it is made in one place.

#include <QByteArray>

#include <cstdint>

inline QByteArray RleBitmapBomb(int bits = 8, uint32_t side = 16384)
{
    QByteArray b(54, '\0');
    const auto put = [&](int at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, 60, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, side, 4);
    put(22, side, 4);
    put(26, 1, 2);
    put(28, uint32_t(bits), 2);
    put(30, bits == 8 ? 1 : 2, 4); // RLE8 or RLE4
    put(34, 6, 4);
    b.append(QByteArray("\0\0\0\0\0\x01", 6));
    return b;
}
