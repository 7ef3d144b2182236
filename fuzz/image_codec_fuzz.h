#pragma once

// The checks every image reader's fuzz target makes. Any bytes must read without harm. A file the
// reader takes must give an image of the size its parameters say, and writing that image through
// the same format and reading it back must give the same pixels; a file it refuses before decoding
// must leave the image and the parameters as they were.

#include "fuzz_check.h"

#include "image/px_bitmap.h"
#include "image/px_mask.h"
#include "imageio/io_codec.h"
#include "imageio/io_params.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

// Larger pictures are read whatever size they declare, so that a reader making room for more than
// its bytes could fill fails the run (it runs under -rss_limit_mb=512); only writing them back and
// comparing would slow the run down.
constexpr int64_t MaxFuzzPixels = int64_t(1) << 16;

inline int FuzzImageCodec(const uint8_t *data, size_t size, TIOReadFunction read, TIOWriteFunction write,
                          const std::function<void(TIOParamsVals &in, TIOParamsVals &out)> &choose)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    bool aborting = false;
    TIOProgressRecord progress{{}, nullptr, 0, &aborting};

    TIOParamsVals params;
    params.Width = -7;
    TPxBitmap image;
    TIOReadContext context;
    context.ParamsOnly = true;
    read(buffer, image, params, progress, context);
    FUZZ_CHECK(image.Width() == 0 && image.Height() == 0);
    FUZZ_CHECK(buffer.pos() <= int64_t(size));
    if (aborting) {
        FUZZ_CHECK(params.Width == -7);
        return 0;
    }
    FUZZ_CHECK(params.ColorMapCount == int(params.ColorMap.size()) && params.ColorMapCount <= 256);

    TIOParamsVals out;
    out.BitsPerSample = 8;
    out.SamplesPerPixel = 3;
    choose(params, out);
    buffer.seek(0);
    context.ParamsOnly = false;
    read(buffer, image, params, progress, context);
    if (aborting) {
        // Refused, or cut short with the rows read before the end.
        FUZZ_CHECK(image.Width() == 0 || image.Width() == params.Width);
        return 0;
    }
    if (params.Width == 0 || params.Height == 0)
        return 0;
    FUZZ_CHECK(image.Width() == params.Width && image.Height() == params.Height);
    if (int64_t(params.Width) * params.Height > MaxFuzzPixels)
        return 0;

    QBuffer written;
    written.open(QIODevice::ReadWrite);
    write(written, image, out, progress, nullptr);
    FUZZ_CHECK(!aborting);
    written.seek(0);
    TPxBitmap back;
    TIOParamsVals in;
    TIOReadContext again;
    read(written, back, in, progress, again);
    FUZZ_CHECK(!aborting);
    FUZZ_CHECK(back.Width() == image.Width() && back.Height() == image.Height());
    FUZZ_CHECK(back.PixelFormat() == TPxPixelFormat::px24RGB);
    std::vector<uint8_t> row(size_t(image.Width()) * 3);
    for (int y = 0; y < image.Height(); ++y) {
        if (image.PixelFormat() == TPxPixelFormat::px24RGB)
            std::memcpy(row.data(), image.ScanLine(y), row.size());
        else
            for (int x = 0; x < image.Width(); ++x) {
                const TRgbRecord c = image.GetRgbPixel(x, y);
                std::memcpy(&row[size_t(x) * 3], &c, 3);
            }
        FUZZ_CHECK(std::memcmp(back.ScanLine(y), row.data(), row.size()) == 0);
    }
    return 0;
}
