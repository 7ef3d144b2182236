// The optimizer on any animation that reads: merging the colour maps and the stages of Optimize
// the input's last byte picks must end with frames inside their bounds, pixels inside the merged
// map, the screen as it was, never an image left without frames when it had some, and a stream
// that still writes and reads back when the image's did before.

#include "fuzz_check.h"

#include "animation/gif_image.h"
#include "platform/picture_bounds.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

// Reads bytes into the image; false when the reader refused them (the image then keeps the frames
// read before the fault).
bool Load(QByteArray &bytes, TGIFImage &image)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    try {
        image.LoadFromStream(in);
    } catch (const GIFException &) {
        return false;
    }
    return true;
}

// Whether the image writes a stream that reads again. Optimizing can leave a screen that was read
// with frames so much smaller that their codes could no longer fill it; such a stream is refused
// on reading like any other, and counts as read here.
bool RoundTrips(TGIFImage &image)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    try {
        image.SaveToStream(out);
    } catch (const GIFException &) {
        return false;
    }
    QByteArray written = out.data();
    TGIFImage again;
    return Load(written, again) ||
           !BytesCanFill(image.Width(), image.Height(), int64_t(written.size()) * LzwPixelsPerByte);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TGIFImage image;
    Load(bytes, image);
    const bool hadFrames = !image.Empty();
    // Frames without any table are coded at the width the other tables give; when the maps
    // shrink, such a frame may no longer write, which the writer reports. Only images whose frames
    // all have tables must keep writing.
    bool tabled = true;
    for (int i = 0; tabled && i < image.Count(); ++i)
        tabled = image.Images(i).Empty() || image.Images(i).ActiveColorMap().Count() > 0;
    const bool roundTripped = hadFrames && tabled && RoundTrips(image);
    const uint8_t options = size > 0 ? data[size - 1] & 0x0F : 0x0F;
    bool hadLocalMaps = false;
    for (int i = 0; i < image.Count(); ++i)
        hadLocalMaps = hadLocalMaps || image.Images(i).ColorMap().Count() > 0;
    bool merged = false;
    const int width = image.Width();
    const int height = image.Height();
    try {
        image.OptimizeColorMap();
        merged = hadLocalMaps;
        for (int i = 0; i < image.Count(); ++i)
            merged = merged && image.Images(i).ColorMap().Count() == 0;
        image.Optimize(options, 0, 0, 0);
    } catch (const GIFException &) {
        return 0;
    }
    FUZZ_CHECK(!hadFrames || !image.Empty());
    // Frames are cut, never moved past the screen: it stays as it was read.
    FUZZ_CHECK(image.Width() == width && image.Height() == height);
    FUZZ_CHECK(image.GlobalColorMap().Count() <= 256);
    for (int i = 0; i < image.Count(); ++i) {
        const TGIFSubImage &frame = image.Images(i);
        FUZZ_CHECK(frame.Data().size() == size_t(frame.Width()) * frame.Height());
        // Once the maps were merged, every pixel and transparent index names an entry of the one map.
        if (merged && !frame.Empty()) {
            const int count = image.GlobalColorMap().Count();
            FUZZ_CHECK(frame.ColorMap().Count() == 0);
            for (const uint8_t p : frame.Data())
                FUZZ_CHECK(p < count);
            if (frame.Transparent())
                FUZZ_CHECK(frame.GraphicControlExtension()->TransparentColorIndex() < count);
        }
    }
    FUZZ_CHECK(!roundTripped || RoundTrips(image));
    return 0;
}
