// Bitmap files, through the dispatcher's entry points (see image_codec_fuzz.h for the checks).

#include "image_codec_fuzz.h"

#include "imageio/bmp_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzImageCodec(data, size, DecodeBmpStream, EncodeBmpStream,
                          [&](TIOParamsVals &in, TIOParamsVals &) {
                              // The last byte picks the pixel format the reader is asked for; the copy is
                              // written as 24 bits.
                              in.NativePixelFormat = size > 0 && (data[size - 1] & 1);
                          });
}
