#pragma once

#include "image/rgb_record.h"
#include "imageio/codec_result.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <vector>

class TPxBitmap;

// What a PCX file says about itself, in the terms of the image parameters.
struct TPcxFileInfo
{
    int Width = 0;
    int Height = 0;
    // Both 0 when the file leaves either out: the caller puts its default in.
    int DpiX = 0;
    int DpiY = 0;
    int BitsPerSample = 0;
    int SamplesPerPixel = 0;
    int PCXVersion = 5;
    std::vector<TRgbRecord> ColorMap;
};

// Reads one PCX file that fills `file` (its last 768 bytes are the palette of an 8-bit file). With
// preview only the header and the palettes are read and `bitmap` is not touched; otherwise it gets
// px1g for 1-bit single-plane files and px24RGB for the others. A file cut short keeps the rows
// decoded before the end and reports the failure.
TCodecResult ReadPcxFile(QByteArrayView file, TPxBitmap *bitmap, bool preview, TPcxFileInfo &info,
                         const TCodecRowProgress &progress = {});

struct TPcxWriteOptions
{
    int BitsPerSample = 8;
    int SamplesPerPixel = 3;
    int PCXVersion = 5;
    int PCXCompression = 1;
    int DpiX = 96;
    int DpiY = 96;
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
