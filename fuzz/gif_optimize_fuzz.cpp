// The optimizer on any animation that reads: merging the colour maps and every stage of Optimize
// must end with frames inside their bounds, a stream that writes (or refuses with an error) and
// reads back, and never an image left without frames when it had some.

#include "fuzz_check.h"

#include "animation/gif_image.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

constexpr int64_t MaxFuzzPixels = int64_t(1) << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TGIFImage image;
    image.PixelLimit = MaxFuzzPixels;
    try {
        image.LoadFromStream(in);
    } catch (const GIFException &) {
    }
    const bool hadFrames = !image.Empty();
    // Options byte from the input's last byte, so every combination of stages gets its turn.
    const uint8_t options = size > 0 ? data[size - 1] & 0x0F : 0x0F;
    try {
        image.OptimizeColorMap();
        image.Optimize(options, 0, 0, 0);
    } catch (const GIFException &) {
        return 0;
    }
    FUZZ_CHECK(!hadFrames || !image.Empty());
    FUZZ_CHECK(image.GlobalColorMap().Count() <= 256);
    for (int i = 0; i < image.Count(); ++i) {
        const TGIFSubImage &frame = image.Images(i);
        FUZZ_CHECK(frame.Data().size() == size_t(frame.Width()) * frame.Height());
        if (const TGIFGraphicControlExtension *gce = frame.GraphicControlExtension();
            gce && frame.Transparent())
            FUZZ_CHECK(frame.ActiveColorMap().Count() == 0 ||
                       gce->TransparentColorIndex() < frame.ActiveColorMap().Count());
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    try {
        image.SaveToStream(out);
    } catch (const GIFException &) {
        return 0;
    }
    QByteArray written = out.data();
    QBuffer back(&written);
    back.open(QIODevice::ReadOnly);
    TGIFImage again;
    again.PixelLimit = MaxFuzzPixels;
    try {
        again.LoadFromStream(back);
    } catch (const GIFException &) {
        FUZZ_CHECK(false);
    }
    return 0;
}
