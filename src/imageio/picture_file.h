#pragma once

#include <QString>

class QMimeData;
class TBitmap;
class TPictorIO;

// A picture file of any kind the image component reads (PCX too), into picture through io, which
// is attached to picture for the load and to nothing afterwards. picture changes only when the
// whole file was read. Empty on success, else the message for the user, naming the file: it is too
// large (judged from its header, before any pixel is read), the reader's own reason (a picture its
// bytes cannot fill, a name that holds no file), or no picture the program can read.
QString LoadPictureFile(TPictorIO &io, const QString &fileName, TBitmap &picture);
// The same with an image component of its own.
QString LoadPictureFile(const QString &fileName, TBitmap &picture);

// Whether the clipboard's or a drop's data offers a picture: bytes under a picture type, or an
// image handed over within the program.
bool OffersPicture(const QMimeData &data);
// The picture such data offers, into picture, through the same checks and ceilings as a picture
// file: bytes under a picture type are read as a file's bytes are (the first that reads is taken),
// an image handed over within the program is held to the largest picture taken from outside.
// Empty on success, else the message for the user; picture changes only on success.
QString LoadOfferedPicture(const QMimeData &data, TBitmap &picture);
