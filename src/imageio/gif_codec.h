#pragma once

#include "imageio/io_codec.h"
#include "imageio/io_progress.h"

#include <QString>

#include <memory>

class QIODevice;
class TIOParamsVals;
class TPxBitmap;
class TPxMask;

// GIF files: one frame read into an image with its parameters, one image written as a
// single-frame file, and the frames of a file counted. The pixel data goes through the LZW
// routines the parameters carry (GIFLZWDecompress, GIFLZWCompress), else through the installed
// ones; without either, reading and writing set Aborting.

// Reads the frame Params.GIFImageIndex from the stream's position. imageCount receives the frames
// of the whole file (reading goes on to the trailer); unless noMask, mask receives the frame's
// transparency (8 bits, 255 opaque, 0 transparent), created when null. With paramsOnly the
// bitmap and mask are left alone.
void DecodeGifStream(QIODevice &stream, TPxBitmap *bitmap, int &imageCount, bool noMask,
                     std::unique_ptr<TPxMask> &mask, bool paramsOnly, TIOProgressRecord &progress,
                     TIOParamsVals &params);

// Writes the bitmap as a complete single-frame GIF file at the stream's position.
void EncodeGifStream(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params,
                     TIOProgressRecord &progress);

// Writes the file through a temporary one, so a failed save leaves an existing file whole.
void EncodeGifFile(const QString &fileName, TPxBitmap &bitmap, TIOParamsVals &params,
                   TIOProgressRecord &progress);

// Image descriptors in the file; 0 when it does not begin with "GIF" or cannot be opened.
int GifFileFrameCount(const QString &fileName);

// The reader and writer as the dispatcher calls them.
TIOCodec GifCodec();
