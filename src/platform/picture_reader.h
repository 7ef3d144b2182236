#pragma once

#include "platform/bitmap.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <stdexcept>

// Pictures as the design holds and loads them: a picture row holds the whole bytes of a BMP file,
// and the Load... command turns a picture file of any readable kind into such bytes.

// The largest picture the program takes from outside (a picture file, a picture row, the clipboard,
// a drop), as a fill or an object: 2^26 pixels, 8192 x 8192, a photograph of 67 megapixels.
// Reading one must stay under 512 MiB however small its file, and a picture costs more than its
// pixels on the way in: at this size a 24-bit copy is 192 MiB and a 32-bit one 256 MiB, and a read
// holds the reader's own form and the 24-bit bitmap it becomes (see the readers for each path).
// The bitmap's own limit, 2^28 pixels, stays for what the program makes itself (a base drawn at
// twice its size): a picture at that limit would cost 768 MiB at 24 bits alone.
inline constexpr int64_t MaxPicturePixels = int64_t(1) << 26;
static_assert(MaxPicturePixels <= TBitmap::MaxPixels);

// A picture that cannot be taken; what() is the message for the user.
class EPictureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a picture row into bitmap. Empty bytes give an empty bitmap. Bytes that are no
// bitmap, or one larger than MaxPicturePixels, throw EPictureError ("Bitmap image is not valid",
// "Bitmap image is too large (W x H)") and leave bitmap as it was.
void ReadPictureRow(const QByteArray &bytes, TBitmap &bitmap);

// The picture of a row, read once for all who hold it: bytes equal to those of a picture still held
// anywhere give that very picture. The base is formatted for each state, each frame and each
// rebuild, and an 8192 x 8192 fill read every time cost seconds and 192 MB a copy. Empty bytes give
// nullptr; bytes that are no picture throw as ReadPictureRow does.
std::shared_ptr<const TBitmap> SharedPictureRow(const QByteArray &bytes);

// A picture file of any kind the program reads. Throws EPictureError naming the file when it is
// no picture or too large; the size is judged from the header, before any pixel is read.
QImage ReadPictureFile(const QString &fileName);

// The size a picture file claims in its header, judged before any pixel is read; an invalid size
// when the header tells none (a file of a kind the image library does not know, such as PCX).
QSize ClaimedPictureSize(const QString &fileName);

// A picture as a picture row holds it: the bytes of a 24-bit BMP file. The bitmap's are the bytes
// its image would give, written without a copy of the picture on the way.
QByteArray PictureRowBytes(const QImage &image);
QByteArray PictureRowBytes(const TBitmap &picture);

// The file dialog filter of the picture loaders.
QString PictureFileFilter();
