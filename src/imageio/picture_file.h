#pragma once

#include <QString>

class TBitmap;
class TPictorIO;

// A picture file of any kind the image component reads (PCX too), into picture through io, which
// is attached to picture for the load and to nothing afterwards. picture changes only when the
// whole file was read. Empty on success, else the message for the user: the file is too large
// (judged from its header, before any pixel is read) or no picture the program can read.
QString LoadPictureFile(TPictorIO &io, const QString &fileName, TBitmap &picture);
// The same with an image component of its own.
QString LoadPictureFile(const QString &fileName, TBitmap &picture);
