#pragma once

#include "imageio/io_progress.h"

#include <cstdint>
#include <memory>

class QIODevice;
class TIOParamsVals;
class TPxBitmap;
class TPxMask;

// A built-in format's reader and writer, as the load and save entries of TPictorIO call them. The
// dispatcher does everything around the call (buffer checks, clearing the parameters before a load,
// the default resolution, FileType and FileName, the alpha channel, stream headers, progress at the
// end); the codec reads or writes the format's bytes.
//
// Reading starts at the stream's current position. Anything wrong with the data is reported by
// Progress.Abort(), never by a crash, hang or exception through the dispatcher (an exception that
// does escape is caught there and also turns into Aborting).
struct TIOReadContext
{
    // Only the parameters are wanted; the bitmap must not be touched.
    bool ParamsOnly = false;
    // The bytes that belong to the image from the current position (the file size for file loads,
    // the stream size for stream loads); 0 when unknown.
    int64_t Size = 0;
    // GIF and PNG: when false, a transparency found in the file goes into Mask (8 bits, 255 opaque,
    // 0 transparent), which the reader creates; the dispatcher turns it into the alpha channel.
    bool NoMask = false;
    std::unique_ptr<TPxMask> Mask;
    // GIF: the number of frames met.
    int ImageCount = 0;
};
using TIOReadFunction = void (*)(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params,
                                 TIOProgressRecord &Progress, TIOReadContext &Context);

// Writing starts at the stream's current position and leaves the stream after the last byte
// written. Mask (may be null) is the image's transparency when it has one (PNG).
using TIOWriteFunction = void (*)(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params,
                                  TIOProgressRecord &Progress, const TPxMask *Mask);

struct TIOCodec
{
    int FileType = 0; // 2 GIF, 3 JPEG, 4 PCX, 5 BMP, 8 PNG
    TIOReadFunction Read = nullptr;
    TIOWriteFunction Write = nullptr;
};

// The codec installed for a format number, or nullptr when none is built: its load and save then
// set Aborting and create no file.
const TIOCodec *FindCodec(int fileType);
// Installs or replaces the codec of its format number. The built-in list (codec_list.cpp) does it
// once before the first image is read or written; tests may install stand-ins.
void InstallCodec(const TIOCodec &codec);
// Removes a codec installed for that number (tests of the not-built paths).
void UninstallCodec(int fileType);
// Runs the program's image start-up once: the built-in codecs and the GIF LZW procedures.
void InitializeImageIO();
