#pragma once

#include "imageio/jpeg_library.h"

#include <cstdint>

class QIODevice;
class TIOParamsVals;
class TPxBitmap;
struct TIOCodec;
struct TIOProgressRecord;

// Offset from the stream's position of the first of the next 100 places where 0xFF 0xD8 0xFF
// begins, or -1; the position is kept.
int64_t FindJpegSoi(QIODevice &Stream);

// Reads the JPEG data that starts within 100 bytes of the stream's position into Bitmap (24-bit,
// blue-green-red) at the scale Params asks for, and fills Params with what the file holds. Every
// failure ends in Aborting; nothing is thrown. With ParamsOnly the bitmap is left alone.
void DecodeJpegStream(QIODevice &Stream, TPxBitmap &Bitmap, bool ParamsOnly, TIOProgressRecord &Progress,
                      TIOParamsVals &Params);

// Writes Bitmap as a complete JPEG file at the stream's position. An empty bitmap or a short write
// sets Aborting; a library failure sets Aborting and raises EPxJpegException, after every library
// object has been released.
void EncodeJpegStream(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params,
                      TIOProgressRecord &Progress);

// The JPEG entry of the built-in codec list.
TIOCodec JpegCodec();
