// Picture rows come from project files and the clipboard: any bytes either give a bitmap the
// program can hold or are refused with a message, and a refused row leaves the picture it had.

#include "fuzz_check.h"

#include "platform/picture_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TBitmap bitmap(2, 3);
    try {
        ReadPictureRow(bytes, bitmap);
    } catch (const EPictureError &e) {
        FUZZ_CHECK(e.what()[0] != 0);
        FUZZ_CHECK(bitmap.Width() == 2 && bitmap.Height() == 3);
        return 0;
    }
    if (bytes.isEmpty()) {
        FUZZ_CHECK(bitmap.Empty());
        return 0;
    }
    FUZZ_CHECK(bitmap.Width() > 0 && bitmap.Height() > 0);
    FUZZ_CHECK(int64_t(bitmap.Width()) * bitmap.Height() <= MaxPicturePixels);
    return 0;
}
