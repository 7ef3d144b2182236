#include "imageio/codec_work_image.h"

#include <cstring>
#include <limits>
#include <vector>

TPxBitmap *WorkImageAs(TPxBitmap &image, TPxPixelFormat format, std::unique_ptr<TPxBitmap> &copy)
{
    if (image.PixelFormat() == format)
        return &image;
    copy = std::make_unique<TPxBitmap>();
    {
        const TPxAccessScope reading(image, paRead);
        copy->AssignImage(image);
    }
    copy->ConvertToPixelFormat(format);
    return copy.get();
}

namespace {

// The colours of a 24-bit image that has exactly two, darker first; false for any other number.
bool TwoColors(TPxBitmap &image, TRgbRecord &darker, TRgbRecord &lighter)
{
    const TPxAccessScope reading(image, paRead);
    TRgbRecord found[2];
    int count = 0;
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t *row = image.ScanLine(y);
        for (int x = 0; x < image.Width(); ++x) {
            const TRgbRecord c{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
            if ((count > 0 && c == found[0]) || (count > 1 && c == found[1]))
                continue;
            if (count == 2)
                return false;
            found[count++] = c;
        }
    }
    if (count != 2)
        return false;
    auto luminance = [](const TRgbRecord &c) { return c.Red * 21 + c.Green * 71 + c.Blue * 8; };
    const bool firstDarker = luminance(found[0]) <= luminance(found[1]);
    darker = firstDarker ? found[0] : found[1];
    lighter = firstDarker ? found[1] : found[0];
    return true;
}

} // namespace

TPxBitmap *OneBitWorkImage(TPxBitmap &image, std::unique_ptr<TPxBitmap> &copy, TRgbRecord palette[2])
{
    palette[0] = TRgbRecord{0, 0, 0};
    palette[1] = TRgbRecord{255, 255, 255};
    if (image.PixelFormat() == TPxPixelFormat::px1g)
        return &image;
    std::unique_ptr<TPxBitmap> rgbCopy;
    TPxBitmap *rgb = WorkImageAs(image, TPxPixelFormat::px24RGB, rgbCopy);
    TRgbRecord darker, lighter;
    if (!TwoColors(*rgb, darker, lighter)) {
        if (rgbCopy) {
            rgbCopy->ConvertToPixelFormat(TPxPixelFormat::px1g);
            copy = std::move(rgbCopy);
            return copy.get();
        }
        return WorkImageAs(image, TPxPixelFormat::px1g, copy);
    }
    const int width = rgb->Width(), height = rgb->Height();
    auto twoColor = std::make_unique<TPxBitmap>();
    twoColor->Allocate(width, height, TPxPixelFormat::px1g);
    std::vector<uint8_t> bits(size_t((width + 7) / 8));
    for (int y = 0; y < height; ++y) {
        std::fill(bits.begin(), bits.end(), 0);
        {
            const TPxAccessScope reading(*rgb, paRead);
            const uint8_t *src = rgb->ScanLine(y);
            for (int x = 0; x < width; ++x)
                if (TRgbRecord{src[3 * x], src[3 * x + 1], src[3 * x + 2]} != darker)
                    bits[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
        std::memcpy(twoColor->ScanLine(y), bits.data(), bits.size());
    }
    copy = std::move(twoColor);
    palette[0] = darker;
    palette[1] = lighter;
    return copy.get();
}

int NearestIndex(const TRgbRecord *palette, int count, const TRgbRecord &color)
{
    int best = 0;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int i = 0; i < count; ++i) {
        const int dr = palette[i].Red - color.Red, dg = palette[i].Green - color.Green,
                  db = palette[i].Blue - color.Blue;
        const int64_t distance = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}
