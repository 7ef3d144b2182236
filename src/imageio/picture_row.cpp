#include "imageio/picture_row.h"

#include "image/px_bitmap.h"
#include "imageio/bmp_codec.h"
#include "platform/bitmap.h"
#include "platform/picture_bounds.h"
#include "platform/picture_reader.h"

#include <algorithm>
#include <exception>

namespace {

// box: the picture is read at the largest reduction that still covers the box's share of it
// (empty: whole).
QImage ReadRowImage(const QByteArray &bytes, bool *tooLarge, QSize box = {})
{
    if (tooLarge)
        *tooLarge = false;
    if (bytes.isEmpty())
        return QImage();
    TBmpFileInfo info;
    TPxBitmap pixels;
    pixels.SetLocation(TPxLocation::pxMemory);
    if (!ReadBmpFile(bytes, bytes.size(), &pixels, false, true, info).Ok || info.Width <= 0 ||
        info.Height <= 0)
        return QImage();
    if (int64_t(info.Width) * info.Height > MaxPicturePixels) {
        if (tooLarge)
            *tooLarge = true;
        return QImage();
    }
    int step = 1;
    if (!box.isEmpty())
        step = int(std::max<int64_t>(1, std::max(info.Width / box.width(), info.Height / box.height())));
    if (const TCodecResult read = ReadBmpFile(bytes, bytes.size(), &pixels, false, false, info, {}, step); !read.Ok) {
        if (tooLarge)
            *tooLarge = read.Error == HoldsFarLessMessage(info.Width, info.Height);
        return QImage();
    }
    TBitmap bitmap;
    pixels.CopyToTBitmap(bitmap);
    // A 1-bit file comes as black and white bits; its own two colours are in its palette.
    if (pixels.PixelFormat() == TPxPixelFormat::px1g && info.ColorMap.size() >= 2)
        for (size_t i = 0; i < 2; ++i) {
            const TRgbRecord &c = info.ColorMap[i];
            bitmap.Palette()[i] = TRGBQuad{c.Blue, c.Green, c.Red, 0};
        }
    return bitmap.ToImage();
}

} // namespace

QImage PictureRowImage(const QByteArray &bytes, bool *tooLarge)
{
    return PictureRowThumbnail(bytes, QSize(), tooLarge);
}

QImage PictureRowThumbnail(const QByteArray &bytes, QSize box, bool *tooLarge)
{
    // The grid and the clipboard show what they can; a picture that cannot be held is no picture.
    try {
        return ReadRowImage(bytes, tooLarge, box);
    } catch (const std::exception &) {
        if (tooLarge)
            *tooLarge = true;
        return QImage();
    }
}
