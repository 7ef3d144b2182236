// Animated GIF streams: any bytes must read without harm, keeping the frames read before a
// failure, and no frame or screen larger than the bytes could fill or the image's limits allow.
// Whatever reads must render or refuse with an error, and when it can be written, its frames must
// read back as they were.

#include "fuzz_check.h"

#include "animation/gif_image.h"
#include "platform/picture_bounds.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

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
    Load(image, bytes);
    const int64_t fillable = int64_t(size) * LzwPixelsPerByte;
    FUZZ_CHECK(image.PixelCount() <= TGIFImage::DefaultPixelLimit);
    FUZZ_CHECK(int64_t(image.Width()) * image.Height() <= TGIFImage::MaxScreenPixels);
    FUZZ_CHECK(image.Empty() || BytesCanFill(image.Width(), image.Height(), fillable));
    for (int i = 0; i < image.Count(); ++i) {
        TGIFSubImage &frame = image.Images(i);
        FUZZ_CHECK(BytesCanFill(frame.Width(), frame.Height(), fillable));
        FUZZ_CHECK(frame.Data().size() == size_t(frame.Width()) * frame.Height());
        FUZZ_CHECK(frame.ColorMap().Count() <= 256);
    }
    // Rendering may refuse what it cannot show (no colour table anywhere), but only by saying so.
    try {
        for (int i = 0; i < image.Count(); ++i) {
            image.Images(i).GetBitmap();
            image.Images(i).HasMask();
        }
        image.GetBitmap();
    } catch (const GIFException &) {
    }

    QByteArray written;
    if (image.Empty() || !Save(image, written))
        return 0;
    TGIFImage again;
    FUZZ_CHECK(Load(again, written));
    // Every frame with pixels comes back as it was. Frames without pixels leave only their
    // blocks (which the next frame then reads as its own) and no colour table, so the written
    // stream may change once; from then on it stays the same.
    std::vector<const TGIFSubImage *> before, after;
    for (int i = 0; i < image.Count(); ++i)
        if (!image.Images(i).Empty())
            before.push_back(&image.Images(i));
    for (int i = 0; i < again.Count(); ++i)
        if (!again.Images(i).Empty())
            after.push_back(&again.Images(i));
    FUZZ_CHECK(before.size() == after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        FUZZ_CHECK(before[i]->BoundsRect() == after[i]->BoundsRect());
        FUZZ_CHECK(before[i]->Data() == after[i]->Data());
    }
    // A frame without pixels may have carried the largest table, whose size the frames that use
    // the global table were coded with; without it their pixels may lie outside every table.
    QByteArray second;
    if (again.Empty() || !Save(again, second))
        return 0;
    TGIFImage third;
    FUZZ_CHECK(Load(third, second));
    QByteArray rewritten;
    FUZZ_CHECK(Save(third, rewritten));
    FUZZ_CHECK(rewritten == second);
    return 0;
}
