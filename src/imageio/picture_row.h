#pragma once

#include <QByteArray>
#include <QImage>

// The picture of a picture row (the whole bytes of a BMP file), read by the program's own BMP
// reader: what the grid shows beside the row and what a copy puts on the clipboard. A null image
// when the bytes are empty, no bitmap the reader takes, or a picture larger than the program holds
// or than its bytes could fill; the size is judged from the header before any pixel is read.
// tooLarge, when given, tells the last two apart from the others.
QImage PictureRowImage(const QByteArray &bytes, bool *tooLarge = nullptr);

// The same read for a thumbnail that fits in box: a large picture is read at a reduced size (every
// n-th pixel of every n-th row, n as large as leaves the picture at least the box's size), so that
// a picture of any size costs about the thumbnail it makes. Whether it is too large is judged by
// its full size, as above.
QImage PictureRowThumbnail(const QByteArray &bytes, QSize box, bool *tooLarge = nullptr);
