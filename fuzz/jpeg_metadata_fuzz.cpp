// The IPTC and EXIF markers of JPEG files: any marker data is read without reading outside it, and
// what was read is written back into markers that read as the same records.

#include "fuzz_check.h"

#include "imageio/io_params.h"
#include "imageio/jpeg_metadata.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte says which marker the rest is: even APP13, odd APP1.
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    const bool app13 = (data[0] & 1) == 0;
    TIOParamsVals params;
    params.JPEGMarkerList.AddMarker(app13 ? 0xED : 0xE1, bytes);
    ParseJpegMetadata(params);

    params.IPTCInfo.SetChanged(true);
    BuildJpegMetadata(params);
    TIOParamsVals again;
    again.JPEGMarkerList.Assign(params.JPEGMarkerList);
    ParseJpegMetadata(again);
    int kept = 0;
    for (int i = 0; i < params.IPTCInfo.Count(); ++i) {
        const auto &r = params.IPTCInfo.Item(i);
        if (!(r.Record == 2 && r.Dataset == 0) && !r.Data.isEmpty() && r.Record >= 0 && r.Record < 256 &&
            r.Dataset >= 0 && r.Dataset < 256)
            ++kept;
    }
    FUZZ_CHECK(again.IPTCInfo.Count() == kept);
    FUZZ_CHECK(again.EXIF.HasData == params.EXIF.HasData);
    if (params.EXIF.HasData) {
        FUZZ_CHECK(again.EXIF.Make == params.EXIF.Make);
        FUZZ_CHECK(
            again.EXIF.Orientation ==
            (params.EXIF.Orientation > 0 && params.EXIF.Orientation <= 0xFFFF ? params.EXIF.Orientation : 0));
    }
    return 0;
}
