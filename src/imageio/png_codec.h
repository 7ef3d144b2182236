#pragma once

#include <memory>
#include <stdexcept>

class QIODevice;
class TIOParamsVals;
class TPxBitmap;
class TPxMask;
struct TIOCodec;
struct TIOProgressRecord;

// The class library's exception for a picture that cannot be made or read.
class EInvalidGraphic : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Whether the stream's next bytes start with the PNG signature; the position is kept.
bool IsPngSignature(QIODevice &Stream);

// Reads a PNG file from the stream's position into Bitmap and fills Params. Unless NoMask is set,
// Mask (created when null) receives the transparency, 8 bits per pixel with 255 opaque; with NoMask
// transparent pixels are laid over the background colour instead. Library errors and damaged files
// end in Aborting; with ParamsOnly the bitmap is left alone.
void DecodePngStream(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params, bool NoMask,
                     std::unique_ptr<TPxMask> &Mask, bool ParamsOnly, TIOProgressRecord &Progress);

// Writes Bitmap as a PNG file; Mask (may be null) supplies transparency. A short write sets
// Aborting; a library failure raises EInvalidGraphic("Error on creating PNG") after the library
// structures are released.
void EncodePngStream(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params, const TPxMask *Mask,
                     TIOProgressRecord &Progress);

// The PNG entry of the built-in codec list.
TIOCodec PngCodec();
