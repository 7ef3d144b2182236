// JPEG files come from anywhere: any bytes either read into an image of the size the parameters
// report or end in Aborting, never in a crash, a hang or an exception; what was read is written
// again with the parameters read (markers included) and reads back at the same size.

#include "codec_fuzz.h"
#include "fuzz_check.h"

#include "image/px_bitmap.h"
#include "imageio/io_params.h"
#include "imageio/jpeg_codec.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// Pictures of any declared size are decoded: the readers refuse what the bytes could not fill, so
// a few hundred bytes no longer stand for a hundred million pixels, and one made room for beyond
// that fails the run (-rss_limit_mb=512). Only larger ones are not written back.
constexpr int64_t MaxFuzzPixels = 1 << 16;

bool Decode(const QByteArray &bytes, TPxBitmap &image, TIOParamsVals &params, bool paramsOnly)
{
    TFuzzInput buffer(bytes);
    TFuzzProgress progress;
    DecodeJpegStream(buffer, image, paramsOnly, progress.Record, params);
    return !progress.Aborting;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TIOParamsVals params;
    TPxBitmap image;
    if (!Decode(bytes, image, params, true))
        return 0;
    FUZZ_CHECK(image.Width() == 0);
    FUZZ_CHECK(params.JPEGOriginalWidth > 0 && params.JPEGOriginalHeight > 0);
    // The last byte picks the scale, so the scaled outputs are covered too.
    params.JPEGScale = size > 30 ? data[size - 1] % 5 : 1;
    if (!Decode(bytes, image, params, false))
        return 0;
    FUZZ_CHECK(image.Width() == params.Width && image.Height() == params.Height);
    FUZZ_CHECK(image.PixelFormat() == TPxPixelFormat::px24RGB);
    FUZZ_CHECK(params.JPEGWarningCount >= 0);
    if (int64_t(params.Width) * params.Height > MaxFuzzPixels)
        return 0;

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TFuzzProgress progress;
    try {
        EncodeJpegStream(out, image, params, progress.Record);
    } catch (const EPxJpegException &e) {
        std::fprintf(stderr, "writing back what was read failed: %s\n", e.what());
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(!progress.Aborting);
    TIOParamsVals again;
    TPxBitmap back;
    FUZZ_CHECK(Decode(out.data(), back, again, false));
    FUZZ_CHECK(back.Width() == image.Width() && back.Height() == image.Height());
    return 0;
}
