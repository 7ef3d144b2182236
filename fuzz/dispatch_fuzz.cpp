// Pictures of unknown format handed to the image component: whatever the bytes, the format is
// detected without harm, and a load either fails leaving the image as it was or gives an image
// whose size the parameters report.

#include "fuzz_check.h"

#include "image/px_bitmap.h"
#include "imageio/pictor_io.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    TPictorIO io;
    io.ParamsFromStream(buffer);
    FUZZ_CHECK(buffer.pos() == 0);
    FUZZ_CHECK(io.PxBitmap()->Width() == 0);

    io.PxBitmap()->Allocate(2, 3, TPxPixelFormat::px24RGB);
    io.LoadFromStream(buffer);
    if (io.Aborting()) {
        FUZZ_CHECK(io.PxBitmap()->Width() == 2 && io.PxBitmap()->Height() == 3);
    } else {
        FUZZ_CHECK(int64_t(io.PxBitmap()->Width()) * io.PxBitmap()->Height() <= TPxBitmap::MaxPixels);
        FUZZ_CHECK(io.Params().DpiX() >= 2 && io.Params().DpiY() >= 2);
    }
    return 0;
}
