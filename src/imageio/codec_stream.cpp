/*
 * Connects the stream-based dispatcher to codecs that read and write whole files in memory. A
 * reader takes the bytes with ReadImageBytes and decodes them, and SkipUsedBytes then puts a
 * seekable stream just after the bytes the file used. RowProgress turns the progress record into a
 * codec callback. ApplyImageFacts and WriteDepthFrom copy values between the parameters and the
 * codec structs, and PutWrittenBytes writes a finished result or raises the abort flag.
 */
#include "imageio/codec_stream.h"

#include "imageio/io_params.h"
#include "imageio/io_stream.h"

#include <QIODevice>

#include <algorithm>

QByteArray ReadImageBytes(QIODevice &stream, int64_t size)
{
    // Sequential streams cannot be measured, so a size of 0 reads all they give.
    if (stream.isSequential())
        return size > 0 ? stream.read(size) : stream.readAll();
    const int64_t left = BytesLeft(stream);
    return stream.read(size > 0 ? std::min(size, left) : left);
}

void SkipUsedBytes(QIODevice &stream, int64_t start, const TCodecResult &result)
{
    // start must be the position taken before ReadImageBytes. A sequential stream stays where the
    // read left it.
    if (!stream.isSequential())
        stream.seek(start + result.BytesUsed);
}

TCodecRowProgress RowProgress(const TIOProgressRecord &progress)
{
    // The callback holds progress by reference, so it must not be called after the record is gone.
    return [&progress](int percent) {
        progress.Report(percent);
        return !progress.IsAborting();
    };
}

namespace {

// Resolution a file leaves out.
constexpr int DefaultResolution = 300;

} // namespace

void ApplyImageFacts(TIOParamsVals &params, const TCodecImageFacts &facts)
{
    params.Width = facts.Width;
    params.Height = facts.Height;
    // A resolution of 0 means the file named none, and 300 is put in its place.
    params.SetDpiX(facts.DpiX ? facts.DpiX : DefaultResolution);
    params.SetDpiY(facts.DpiY ? facts.DpiY : DefaultResolution);
    params.BitsPerSample = facts.BitsPerSample;
    params.SamplesPerPixel = facts.SamplesPerPixel;
    params.SetColorMap(facts.ColorMap.data(), int(facts.ColorMap.size()));
}

TCodecWriteDepth WriteDepthFrom(const TIOParamsVals &params)
{
    TCodecWriteDepth depth;
    depth.BitsPerSample = params.BitsPerSample;
    depth.SamplesPerPixel = params.SamplesPerPixel;
    depth.DpiX = params.DpiX();
    depth.DpiY = params.DpiY();
    return depth;
}

void PutWrittenBytes(QIODevice &stream, const TIOProgressRecord &progress, const TCodecWriteResult &result)
{
    // A failed result writes nothing. The abort flag is also raised when the write leaves aborting
    // set.
    bool aborting = !result.Ok;
    if (result.Ok)
        SafeStreamWrite(stream, aborting, result.Bytes.constData(), result.Bytes.size());
    if (aborting)
        progress.Abort();
}
