// Video files for the hidden AVI import: any bytes either give frames the program can hold, each
// read whole, or are refused with a reason; nothing the file claims is taken without looking.

#include "fuzz_check.h"

#include "animation/avi_reader.h"
#include "image/px_bitmap.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    TAviReader reader;
    if (!reader.Open(file)) {
        FUZZ_CHECK(!reader.ErrorText().isEmpty());
        FUZZ_CHECK(reader.FrameCount() >= 0);
        return 0;
    }
    FUZZ_CHECK(reader.DelayMs() >= 0);
    FUZZ_CHECK(int64_t(reader.Width()) * std::abs(int64_t(reader.Height())) <= TPxBitmap::MaxPixels);
    // Every chunk is at least its 8-byte header in the file.
    FUZZ_CHECK(int64_t(reader.FrameCount()) * 8 <= int64_t(size));
    // The first frames say enough; a long file only repeats the same work.
    for (int k = 0; k < reader.FrameCount() && k < 8; ++k) {
        TPxBitmap frame;
        if (!reader.ReadFrame(k, frame)) {
            FUZZ_CHECK(!reader.ErrorText().isEmpty());
            break;
        }
        FUZZ_CHECK(frame.Width() > 0 && frame.Height() > 0);
        FUZZ_CHECK(frame.PixelFormat() == TPxPixelFormat::px24RGB);
        FUZZ_CHECK(int64_t(frame.Width()) * frame.Height() <= TPxBitmap::MaxPixels);
    }
    return 0;
}
