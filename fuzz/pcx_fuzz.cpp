// PCX files, through the dispatcher's entry points (see image_codec_fuzz.h for the checks).

#include "image_codec_fuzz.h"

#include "imageio/pcx_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzImageCodec(data, size, DecodePcxStream, EncodePcxStream,
                          [&](TIOParamsVals &, TIOParamsVals &out) {
                              // The copy is written as 24 bits, run-length coded or raw by the first byte.
                              out.PCXCompression = size > 0 ? (data[0] & 1) : 1;
                          });
}
