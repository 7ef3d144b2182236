#pragma once

#include "image/rgb_record.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// Called before each row with the percentage done; returns false to stop (the caller's abort flag).
using TCodecRowProgress = std::function<bool(int percent)>;

// The outcome of reading one file from memory.
struct TCodecResult
{
    bool Ok = false;
    // Why the file was refused, for the person who chose it; empty when the caller stopped it.
    QString Error;
    // The bytes that belong to the file, counted from its first byte (the reader stops after them).
    int64_t BytesUsed = 0;
};

// The outcome of writing one file into memory. Bytes is empty unless Ok: a stopped or failed write
// leaves nothing that could reach a file.
struct TCodecWriteResult
{
    bool Ok = false;
    QString Error;
    QByteArray Bytes;
};

// What a file says about the image, in the terms of the image parameters that every format fills.
struct TCodecImageFacts
{
    int Width = 0;
    int Height = 0;
    // 0 when the file names no resolution: the caller puts its default in.
    int DpiX = 0;
    int DpiY = 0;
    int BitsPerSample = 0;
    int SamplesPerPixel = 0;
    std::vector<TRgbRecord> ColorMap;
};

// How to write, from the image parameters that every format reads.
struct TCodecWriteDepth
{
    int BitsPerSample = 8;
    int SamplesPerPixel = 3;
    int DpiX = 96;
    int DpiY = 96;
};
