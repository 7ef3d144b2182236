#pragma once

#include "imageio/codec_result.h"
#include "imageio/io_progress.h"

#include <QByteArray>

#include <cstdint>

class QIODevice;
class TIOParamsVals;

// The BMP and PCX readers decode from memory. These carry the stream and the progress record of the
// dispatcher over to that form and back.

// The bytes of one image from the stream's position: size bytes when the size is known (never more
// than the stream holds), else everything left.
QByteArray ReadImageBytes(QIODevice &stream, int64_t size);

// Puts the stream right after the bytes the reader used (on a stream that can be positioned).
void SkipUsedBytes(QIODevice &stream, int64_t start, const TCodecResult &result);

// Reports each percentage through the record and stops once its abort flag is set.
TCodecRowProgress RowProgress(const TIOProgressRecord &progress);

// Puts what a reader found into the parameters; a resolution the file left out becomes the default.
void ApplyImageFacts(TIOParamsVals &params, const TCodecImageFacts &facts);

// The depth and resolution the parameters ask a writer for.
TCodecWriteDepth WriteDepthFrom(const TIOParamsVals &params);

// Hands a writer's bytes to the stream; a stopped or failed writer, or a stream that takes fewer
// bytes, sets the abort flag instead.
void PutWrittenBytes(QIODevice &stream, const TIOProgressRecord &progress, const TCodecWriteResult &result);
