// Parameter files: any bytes read without harm; a file that is refused changes nothing, and one
// that is taken writes back to a file that reads as the same parameters.

#include "fuzz_check.h"

#include "imageio/io_params.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TIOParamsVals params;
    const QByteArray before = params.SaveToBytes();
    if (!params.LoadFromBytes(bytes)) {
        FUZZ_CHECK(params.SaveToBytes() == before);
        return 0;
    }
    const QByteArray written = params.SaveToBytes();
    TIOParamsVals again;
    FUZZ_CHECK(again.LoadFromBytes(written));
    FUZZ_CHECK(again.SaveToBytes() == written);
    FUZZ_CHECK(again.ColorMapCount <= 0 ? again.ColorMap.empty()
                                        : int64_t(again.ColorMap.size()) == again.ColorMapCount);
    return 0;
}
