#include "animation/avi_reader.h"

#include "image/px_bitmap.h"
#include "imageio/bmp_codec.h"
#include "imageio/io_params.h"
#include "imageio/io_progress.h"
#include "imageio/io_stream.h"
#include "imageio/jpeg_codec.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <cstring>

// There is no system video library to lean on here, so the file is walked as RIFF: "hdrl" for
// the stream headers ("strh" gives scale, rate and length, "strf" the frames' bitmap header and
// palette), "movi" for the frame chunks "NNdb" (uncompressed) and "NNdc" (compressed) of the
// video stream NN. Every size the file states is checked against the bytes that are there, and
// the frames counted are the chunks found, whatever the headers claim; an index ("idx1", "ix##")
// is not needed for reading in order and is not trusted.

namespace {

constexpr int MaxListDepth = 8;

uint32_t FourCC(const char *s)
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

uint32_t Le32(const char *p)
{
    return GetLE32(reinterpret_cast<const uint8_t *>(p));
}

QString FourCCText(uint32_t v)
{
    QString s;
    for (int i = 0; i < 4; ++i) {
        const char c = char((v >> (8 * i)) & 0xFF);
        s += c >= 32 && c < 127 ? QChar(c) : QChar('?');
    }
    return s;
}

bool IsMotionJpeg(uint32_t compression)
{
    char c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = char(std::toupper(int((compression >> (8 * i)) & 0xFF)));
    return std::memcmp(c, "MJPG", 4) == 0;
}

} // namespace

bool TAviReader::Fail(const QString &reason)
{
    FError = reason;
    return false;
}

int TAviReader::DelayMs() const
{
    if (FScale == 0 || FRate == 0)
        return 100;
    return int(std::min<uint64_t>(uint64_t(1000) * FScale / FRate, 0x7FFFFFFF));
}

bool TAviReader::ReadBytes(int64_t offset, int64_t size, QByteArray &out)
{
    if (offset < 0 || size < 0 || offset + size > FFileSize || !FFile->seek(offset))
        return false;
    out = FFile->read(size);
    return out.size() == size;
}

bool TAviReader::Open(QIODevice &file)
{
    FFile = &file;
    FFileSize = file.size();
    FChunks.clear();
    FError.clear();
    FHaveVideo = false;
    FStreamCount = 0;
    FVideoStream = -1;

    // The file is a "RIFF" "AVI " form, optionally followed by further "RIFF" "AVIX" forms.
    int64_t pos = 0;
    bool first = true;
    while (pos + 12 <= FFileSize) {
        QByteArray head;
        if (!ReadBytes(pos, 12, head))
            break;
        if (std::memcmp(head.constData(), "RIFF", 4) != 0) {
            if (first)
                return Fail(QStringLiteral("It is not an AVI file."));
            break;
        }
        const char *form = head.constData() + 8;
        if (first ? std::memcmp(form, "AVI ", 4) != 0 : std::memcmp(form, "AVIX", 4) != 0) {
            if (first)
                return Fail(QStringLiteral("It is not an AVI file."));
            break;
        }
        // A size past the end (a file cut short) is taken as far as the file goes.
        const int64_t end = std::min<int64_t>(pos + 8 + int64_t(Le32(head.constData() + 4)), FFileSize);
        if (!WalkList(pos + 12, end, 0) && !FError.isEmpty())
            return false;
        if (first && !FHaveVideo)
            return Fail(QStringLiteral("The file holds no video stream."));
        first = false;
        pos = end + (end & 1);
    }
    if (first)
        return Fail(QStringLiteral("It is not an AVI file."));

    if (FWidth <= 0 || FHeight == 0)
        return Fail(QStringLiteral("The video's frame size is not valid."));
    const int64_t height = FHeight < 0 ? -int64_t(FHeight) : FHeight;
    if (int64_t(FWidth) * height > TPxBitmap::MaxPixels)
        return Fail(QStringLiteral("The video's frames are too large (%1 x %2).").arg(FWidth).arg(height));
    const bool plain = FCompression == 0 || FCompression == 1 || FCompression == 2 || FCompression == 3 ||
                       FCompression == FourCC("DIB ") || FCompression == FourCC("RGB ") ||
                       FCompression == FourCC("RAW ");
    if (!plain && !IsMotionJpeg(FCompression))
        return Fail(QStringLiteral("The video's codec \"%1\" is not supported.").arg(FourCCText(FCompression)));
    return true;
}

// Chunks and lists between start and end; lists nest (hdrl > strl, movi > rec).
bool TAviReader::WalkList(int64_t start, int64_t end, int depth)
{
    if (depth > MaxListDepth)
        return true;
    int64_t pos = start;
    while (pos + 8 <= end) {
        QByteArray head;
        if (!ReadBytes(pos, 8, head))
            return true;
        const char *id = head.constData();
        const int64_t size = Le32(id + 4);
        const int64_t data = pos + 8;
        const int64_t next = data + size + (size & 1);
        if (std::memcmp(id, "LIST", 4) == 0) {
            QByteArray type;
            if (size < 4 || !ReadBytes(data, 4, type))
                return true;
            const int64_t listEnd = std::min(data + size, end);
            if (type == "strl") {
                if (!ReadStreamList(data + 4, listEnd))
                    return false;
            } else if (type == "hdrl" || type == "movi" || type == "rec ") {
                if (!WalkList(data + 4, listEnd, depth + 1))
                    return false;
            }
        } else if (FVideoStream >= 0 && id[0] == FChunkId[0] && id[1] == FChunkId[1] &&
                   (std::memcmp(id + 2, "db", 2) == 0 || std::memcmp(id + 2, "dc", 2) == 0)) {
            // A chunk the file does not hold whole is kept: reading it says so, after the
            // frames before it.
            FChunks.push_back(TChunk{data, uint32_t(size)});
        }
        if (next <= pos)
            return true;
        pos = next;
    }
    return true;
}

// One stream's "strh" and "strf"; the first video stream is the one read.
bool TAviReader::ReadStreamList(int64_t start, int64_t end)
{
    const int number = FStreamCount++;
    if (FHaveVideo)
        return true;
    int64_t pos = start;
    bool video = false;
    while (pos + 8 <= end) {
        QByteArray head;
        if (!ReadBytes(pos, 8, head))
            break;
        const int64_t size = Le32(head.constData() + 4);
        const int64_t data = pos + 8;
        if (data + size > end)
            break;
        if (std::memcmp(head.constData(), "strh", 4) == 0) {
            QByteArray h;
            if (size < 36 || !ReadBytes(data, 36, h))
                return Fail(QStringLiteral("A stream header is damaged."));
            if (std::memcmp(h.constData(), "vids", 4) != 0)
                return true; // not video: the next stream list may be
            video = true;
            FScale = Le32(h.constData() + 20);
            FRate = Le32(h.constData() + 24);
            FLength = Le32(h.constData() + 32);
        } else if (std::memcmp(head.constData(), "strf", 4) == 0 && video) {
            if (size < 40 || size > (1 << 20) || !ReadBytes(data, size, FFormat))
                return Fail(QStringLiteral("The video's format is damaged."));
            const char *f = FFormat.constData();
            FWidth = int32_t(Le32(f + 4));
            FHeight = int32_t(Le32(f + 8));
            FBitCount = GetLE16(reinterpret_cast<const uint8_t *>(f + 14));
            FCompression = Le32(f + 16);
            FHaveVideo = true;
            FVideoStream = number;
            FChunkId[0] = char('0' + (number / 10) % 10);
            FChunkId[1] = char('0' + number % 10);
            return true;
        }
        pos = data + size + (size & 1);
    }
    if (video)
        return Fail(QStringLiteral("The video stream has no format."));
    return true;
}

bool TAviReader::ReadFrame(int k, TPxBitmap &bitmap)
{
    if (!FFile || k < 0 || k >= FrameCount())
        return Fail(QStringLiteral("There is no frame %1.").arg(k + 1));
    // An empty chunk repeats the frame before it (a dropped frame).
    int at = k;
    while (at > 0 && FChunks[size_t(at)].Size == 0)
        --at;
    const TChunk &chunk = FChunks[size_t(at)];
    if (chunk.Size == 0)
        return Fail(QStringLiteral("Frame %1 is empty.").arg(k + 1));
    QByteArray data;
    if (!ReadBytes(chunk.Offset, chunk.Size, data))
        return Fail(QStringLiteral("The file ends inside frame %1.").arg(k + 1));
    const bool ok = IsMotionJpeg(FCompression) ? DecodeJpegFrame(data, bitmap) : DecodeBitmapFrame(data, bitmap);
    if (!ok) {
        if (FError.isEmpty())
            FError = QStringLiteral("Frame %1 is damaged.").arg(k + 1);
        else
            FError = QStringLiteral("Frame %1: %2").arg(k + 1).arg(FError);
        return false;
    }
    bitmap.SetPixelFormat(TPxPixelFormat::px24RGB);
    return true;
}

// The format chunk and the frame, wrapped as a bitmap file.
bool TAviReader::DecodeBitmapFrame(const QByteArray &data, TPxBitmap &bitmap)
{
    FError.clear();
    QByteArray format = FFormat;
    char *f = format.data();
    // The codes some writers use for uncompressed frames are the bitmap's own 0.
    if (FCompression > 3)
        PutLE32(reinterpret_cast<uint8_t *>(f + 16), 0);
    PutLE32(reinterpret_cast<uint8_t *>(f + 20), uint32_t(data.size()));
    const uint32_t offset = uint32_t(14 + format.size());
    QByteArray file;
    file.reserve(qsizetype(offset) + data.size());
    uint8_t header[14] = {'B', 'M'};
    PutLE32(header + 2, uint32_t(offset + uint32_t(data.size())));
    PutLE32(header + 10, offset);
    file.append(reinterpret_cast<const char *>(header), 14);
    file.append(format);
    file.append(data);
    TBmpFileInfo info;
    const TCodecResult result = ReadBmpFile(QByteArrayView(file), file.size(), &bitmap, false, false, info);
    if (!result.Ok)
        FError = result.Error;
    return result.Ok;
}

bool TAviReader::DecodeJpegFrame(const QByteArray &data, TPxBitmap &bitmap)
{
    FError.clear();
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TIOParamsVals params;
    bool aborting = false;
    TIOProgressRecord progress;
    progress.Aborting = &aborting;
    DecodeJpegStream(buffer, bitmap, false, progress, params);
    return !aborting && bitmap.Width() > 0;
}
