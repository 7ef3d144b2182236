#pragma once

#include "image/rgb_record.h"
#include "imageio/codec_result.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <vector>

class TPxBitmap;

// What a PCX file says about itself, in the terms of the image parameters.
// Both resolutions are 0 when the file leaves either out.
struct TPcxFileInfo : TCodecImageFacts
{
    int PCXVersion = 5;
};

// Reads one PCX file that fills `file` (its last 768 bytes are the palette of an 8-bit file). With
// preview only the header and the palettes are read and `bitmap` is not touched; otherwise it gets
// px1g for 1-bit single-plane files and px24RGB for the others. A file cut short keeps the rows
// decoded before the end and reports the failure.
TCodecResult ReadPcxFile(QByteArrayView file, TPxBitmap *bitmap, bool preview, TPcxFileInfo &info,
                         const TCodecRowProgress &progress = {});

struct TPcxWriteOptions : TCodecWriteDepth
{
    int PCXVersion = 5;
    int PCXCompression = 1;
};

// The depth a PCX file is written with: 1, 4, 8 or 24 bits. Any other depth the parameters give
// becomes the smallest of these that holds as many colours, or 24 bits above 8.
int PcxOutputBits(int bitsPerSample, int samplesPerPixel);

// Writes `bitmap` as one PCX file (1-, 4- or 8-bit palette, or 24-bit three-plane).
TCodecWriteResult WritePcxFile(TPxBitmap &bitmap, const TPcxWriteOptions &options,
                               const TCodecRowProgress &progress = {});

// Run-length codes for `count` samples taken from src at offset, offset + stride, ... appended to
// out, with one 00h after an odd count so every line decodes to an even length. Returns the bytes
// appended.
int EncodePcxLine(std::vector<uint8_t> &out, const uint8_t *src, int count, int stride, int offset);

// Decodes plane lines one after the other. A run may end past its line: the rest of it opens the
// next line (even past several lines) before another code is taken.
class TPcxLineDecoder
{
public:
    TPcxLineDecoder(const uint8_t *data, size_t size, bool runLength)
        : FData(data), FSize(size), FRunLength(runLength)
    {
    }

    // Fills `length` bytes of line; false when the data ended first (the rest is then zero).
    bool DecodeLine(uint8_t *line, int length);

private:
    const uint8_t *FData;
    size_t FSize;
    bool FRunLength;
    size_t FPos = 0;
    int FCarry = 0;
    uint8_t FCarryValue = 0;
};

class QIODevice;
class TIOParamsVals;
class TPxMask;
struct TIOProgressRecord;
struct TIOReadContext;

// The dispatcher's entries for ".pcx" files and format 4. The reader takes Context.Size bytes as the
// file (everything the stream holds when 0); failures set the abort flag and leave the parameters
// and the image as they were, except a file cut short, which keeps the rows decoded before the end.
void DecodePcxStream(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params, TIOProgressRecord &Progress,
                     TIOReadContext &Context);
void EncodePcxStream(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params, TIOProgressRecord &Progress,
                     const TPxMask *Mask);
