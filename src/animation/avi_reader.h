#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;
class TPxBitmap;

// The frames of the first video stream of an AVI (RIFF) file. The headers and the places of the
// frame chunks are read once; a frame is read from the file when asked for. Uncompressed,
// bit-field and run-length frames go through the bitmap reader, Motion JPEG frames through the
// JPEG reader; other codecs are refused with the reason.
class TAviReader
{
public:
    // Reads the headers and finds the frame chunks of the file's video stream, in file order (in
    // "rec " lists and in the "AVIX" parts too). The device must stay open and seekable while
    // frames are read. False with ErrorText when the file is not a video this program can read.
    bool Open(QIODevice &file);

    // The frame chunks present (not the count the headers claim).
    int FrameCount() const { return int(FChunks.size()); }
    // Milliseconds per frame from the stream's scale and rate; 100 when either is 0.
    int DelayMs() const;
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int BitCount() const { return FBitCount; }
    uint32_t Scale() const { return FScale; }
    uint32_t Rate() const { return FRate; }
    // The stream's own frame count (its header's length).
    uint32_t Length() const { return FLength; }

    // Frame k as a 24-bit image. False with ErrorText when it cannot be read.
    bool ReadFrame(int k, TPxBitmap &bitmap);

    const QString &ErrorText() const { return FError; }

private:
    struct TChunk
    {
        int64_t Offset = 0; // of the data
        uint32_t Size = 0;
    };
    bool Fail(const QString &reason);
    bool WalkList(int64_t start, int64_t end, int depth);
    bool ReadStreamList(int64_t start, int64_t end);
    bool ReadBytes(int64_t offset, int64_t size, QByteArray &out);
    bool DecodeBitmapFrame(const QByteArray &data, TPxBitmap &bitmap);
    bool DecodeJpegFrame(const QByteArray &data, TPxBitmap &bitmap);

    QIODevice *FFile = nullptr;
    int64_t FFileSize = 0;
    QString FError;
    bool FHaveVideo = false;
    int FStreamCount = 0;
    int FVideoStream = -1;
    uint32_t FScale = 0, FRate = 0, FLength = 0;
    int FWidth = 0, FHeight = 0, FBitCount = 0;
    uint32_t FCompression = 0;
    QByteArray FFormat; // the stream's format chunk: a bitmap header and its palette
    char FChunkId[2] = {'0', '0'};
    std::vector<TChunk> FChunks;
};
