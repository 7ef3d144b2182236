#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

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
