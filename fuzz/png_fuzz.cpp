// PNG files come from anywhere: any bytes either read into an image of the size the parameters
// report, with a mask of the same size, or end in Aborting, never in a crash, a hang or an
// exception; what was read is written again with the parameters and mask read (every layout the
// writer chooses from them) and reads back at the same size.

#include "codec_fuzz.h"
#include "fuzz_check.h"

#include "image/px_bitmap.h"
#include "image/px_mask.h"
#include "imageio/io_params.h"
#include "imageio/png_codec.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

// Pictures of any declared size are decoded, so that one made room for beyond what its bytes
// could fill fails the run (-rss_limit_mb=512); only larger ones are not written back, which costs
// time the run could spend on other inputs.
constexpr int64_t MaxFuzzPixels = 1 << 18;

bool Decode(const QByteArray &bytes, TPxBitmap &image, TIOParamsVals &params, std::unique_ptr<TPxMask> &mask,
            bool noMask, bool paramsOnly)
{
    TFuzzInput buffer(bytes);
    TFuzzProgress progress;
    DecodePngStream(buffer, image, params, noMask, mask, paramsOnly, progress.Record);
    return !progress.Aborting;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TIOParamsVals params;
    TPxBitmap image;
    std::unique_ptr<TPxMask> mask;
    if (!Decode(bytes, image, params, mask, true, true))
        return 0;
    FUZZ_CHECK(image.Width() == 0 && !mask);
    // The last byte picks the native layouts and the compositing read.
    params.NativePixelFormat = size > 30 && (data[size - 1] & 1);
    const bool noMask = size > 30 && (data[size - 1] & 2);
    if (!Decode(bytes, image, params, mask, noMask, false))
        return 0;
    FUZZ_CHECK(image.Width() == params.Width && image.Height() == params.Height);
    FUZZ_CHECK(noMask == !mask);
    FUZZ_CHECK(!mask || (mask->Width() == image.Width() && mask->Height() == image.Height()));
    if (int64_t(params.Width) * params.Height > MaxFuzzPixels)
        return 0;

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TFuzzProgress progress;
    try {
        EncodePngStream(out, image, params, mask.get(), progress.Record);
    } catch (const EInvalidGraphic &e) {
        std::fprintf(stderr, "writing back what was read failed: %s\n", e.what());
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(!progress.Aborting);
    TIOParamsVals again;
    TPxBitmap back;
    std::unique_ptr<TPxMask> backMask;
    FUZZ_CHECK(Decode(out.data(), back, again, backMask, false, false));
    FUZZ_CHECK(back.Width() == image.Width() && back.Height() == image.Height());
    return 0;
}
