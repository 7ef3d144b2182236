// Animated GIF streams: any bytes must read without harm, keeping the frames read before a
// failure. Whatever reads must render, and when it can be written, reading that back and writing
// again must give the same bytes.

#include "fuzz_check.h"

#include "animation/gif_image.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

// Large frames read as well as small ones, only slower; the run tries more inputs without them.
constexpr int64_t MaxFuzzPixels = int64_t(1) << 16;

bool Load(TGIFImage &image, const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    try {
        image.LoadFromStream(buffer);
        return true;
    } catch (const GIFException &) {
        FUZZ_CHECK(buffer.pos() == 0);
        return false;
    }
}

bool Save(TGIFImage &image, QByteArray &bytes)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        image.SaveToStream(buffer);
    } catch (const GIFException &) {
        return false;
    }
    bytes = buffer.data();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TGIFImage image;
    image.PixelLimit = MaxFuzzPixels;
    Load(image, bytes);
    FUZZ_CHECK(image.PixelCount() <= MaxFuzzPixels);
    for (int i = 0; i < image.Count(); ++i) {
        TGIFSubImage &frame = image.Images(i);
        FUZZ_CHECK(frame.Data().size() == size_t(frame.Width()) * frame.Height());
        FUZZ_CHECK(frame.ColorMap().Count() <= 256);
        frame.GetBitmap();
        frame.HasMask();
    }
    if (int64_t(image.Width()) * image.Height() <= MaxFuzzPixels)
        image.GetBitmap();

    QByteArray written;
    if (image.Empty() || !Save(image, written))
        return 0;
    TGIFImage again;
    again.PixelLimit = MaxFuzzPixels;
    FUZZ_CHECK(Load(again, written));
    FUZZ_CHECK(again.Count() <= image.Count());
    QByteArray rewritten;
    FUZZ_CHECK(Save(again, rewritten));
    FUZZ_CHECK(rewritten == written);
    return 0;
}
