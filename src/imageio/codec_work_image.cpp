/*
 * Builds the images that writers read rows from, and finds palette entries for colours.
 * WorkImageAs and OneBitWorkImage return the caller's image when it already fits. Otherwise they
 * put a converted copy in the caller's unique_ptr and return that. OneBitWorkImage first tries a
 * two-colour conversion of an RGB view of the image.
 */
#include "imageio/codec_work_image.h"

#include "image/px_color_ops.h"

#include <cstring>
#include <limits>
#include <vector>

TPxBitmap *WorkImageAs(TPxBitmap &image, TPxPixelFormat format, std::unique_ptr<TPxBitmap> &copy)
{
    if (image.PixelFormat() == format)
        return &image;
    // The source is read only inside a read access scope while it is copied; the conversion
    // afterwards touches the copy alone.
    copy = std::make_unique<TPxBitmap>();
    {
        const TPxAccessScope reading(image, paRead);
        copy->AssignImage(image);
    }
    copy->ConvertToPixelFormat(format);
    return copy.get();
}

TPxBitmap *OneBitWorkImage(TPxBitmap &image, std::unique_ptr<TPxBitmap> &copy, TRgbRecord palette[2])
{
    palette[0] = TRgbRecord{0, 0, 0};
    palette[1] = TRgbRecord{255, 255, 255};
    if (image.PixelFormat() == TPxPixelFormat::px1g)
        return &image;
    std::unique_ptr<TPxBitmap> rgbCopy;
    TPxBitmap *rgb = WorkImageAs(image, TPxPixelFormat::px24RGB, rgbCopy);
    TRgbRecord darker, lighter;
    if (std::unique_ptr<TPxBitmap> twoColor = ConvertToTwoColorBitmap(*rgb, darker, lighter)) {
        copy = std::move(twoColor);
        palette[0] = darker;
        palette[1] = lighter;
        return copy.get();
    }
    // A copy made for the RGB step is reused for the px1g fallback. When the image already was
    // px24RGB no copy exists, so WorkImageAs makes one from the source.
    if (rgbCopy) {
        rgbCopy->ConvertToPixelFormat(TPxPixelFormat::px1g);
        copy = std::move(rgbCopy);
        return copy.get();
    }
    return WorkImageAs(image, TPxPixelFormat::px1g, copy);
}

int NearestIndex(const TRgbRecord *palette, int count, const TRgbRecord &color)
{
    int best = 0;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int i = 0; i < count; ++i) {
        const int dr = palette[i].Red - color.Red, dg = palette[i].Green - color.Green,
                  db = palette[i].Blue - color.Blue;
        const int64_t distance = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
        // Strict less-than keeps the first of equal entries. With black and white against
        // (100,100,100) the distances are 30000 and 72075, so the result is 0; a count of 0 also
        // gives 0.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}
