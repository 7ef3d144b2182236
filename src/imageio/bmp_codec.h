#pragma once

#include "image/rgb_record.h"
#include "imageio/codec_result.h"

#include <QByteArrayView>

#include <cstdint>
#include <vector>

class TPxBitmap;
class TPxMask;

// What a bitmap file says about itself, in the terms of the image parameters.
struct TBmpFileInfo : TCodecImageFacts
{
    // 0 any other header size, 1 the 40-byte header, 2 the OS/2 1.x core header, 3 the 64-byte one.
    int BMPVersion = 1;
    // 0 uncompressed or bit fields, 1 run-length.
    int BMPCompression = 0;
};

// Reads one bitmap file from the start of `file`. blockSize is the number of bytes that belong to
// it when the caller knows (0 otherwise). With preview, or a width or height of 0, only the headers
// and the palette are read and `bitmap` is not touched; otherwise it gets px1g for 1-bit files,
// px8p for 4- and 8-bit files with nativePixelFormat, and px24RGB for everything else.
// Every size, offset and count is checked against the bytes present before the image is touched.
// A step above 1 reads a reduced picture: every step-th pixel of every step-th row, from the top
// left, so that only the small picture is held (one row of codes beside it for run-length files).
TCodecResult ReadBmpFile(QByteArrayView file, int64_t blockSize, TPxBitmap *bitmap, bool nativePixelFormat,
                         bool preview, TBmpFileInfo &info, const TCodecRowProgress &progress = {},
                         int step = 1);

// How a bitmap file is written, from the image parameters.
struct TBmpWriteOptions : TCodecWriteDepth
{
    int BMPVersion = 1;
    int BMPCompression = 0;
};

// Writes `bitmap` as one bitmap file (1, 4, 8 or 24 bits by the options). colorMap receives the
// palette written (left alone for 24-bit files).
TCodecWriteResult WriteBmpFile(TPxBitmap &bitmap, const TBmpWriteOptions &options,
                               std::vector<TRgbRecord> &colorMap, const TCodecRowProgress &progress = {});

class QIODevice;
class TIOParamsVals;
struct TIOProgressRecord;
struct TIOReadContext;

// The dispatcher's entries for ".bmp", ".dib" and ".rle" files and format 5. The reader takes
// Context.Size bytes (the file's own size field when 0, else what the stream holds) and leaves the
// stream after the last byte it used; failures set the abort flag and leave the parameters and the
// image as they were.
void DecodeBmpStream(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params, TIOProgressRecord &Progress,
                     TIOReadContext &Context);
void EncodeBmpStream(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params, TIOProgressRecord &Progress,
                     const TPxMask *Mask);
