#include "animation/afx_image_file.h"

#include "platform/bitmap.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <exception>

namespace {

// Decodes with the given reader format, refusing sizes the bitmap would not take before any
// pixel memory is spent on them.
int LoadWithReader(const QString &fileName, const char *format, std::unique_ptr<TBitmap> &picture)
{
    picture.reset();
    try {
        QImageReader reader(fileName, format);
        reader.setAutoDetectImageFormat(false);
        const QSize size = reader.size();
        if (!size.isValid() || int64_t(size.width()) * size.height() > TBitmap::MaxPixels)
            return 1;
        QImage image;
        if (!reader.read(&image) || image.isNull())
            return 1;
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->FromImage(image);
        picture = std::move(bitmap);
        return 0;
    } catch (const std::exception &) {
        picture.reset();
        return 1;
    }
}

} // namespace

int LoadBitmapFromFile(const QString &fileName, std::unique_ptr<TBitmap> &picture)
{
    return LoadWithReader(fileName, "BMP", picture);
}

int LoadJpegFromFile(const QString &, std::unique_ptr<TBitmap> &picture)
{
    // Bound to the JPEG reader once that lands; until then every JPEG file fails to load.
    picture.reset();
    return 1;
}

const std::array<TAFXPictureLoaderRow, 4> AFXPictureLoaders = {{
    {"bmp", LoadBitmapFromFile},
    {"jpg", LoadJpegFromFile},
    {"jpe", LoadJpegFromFile},
    {"jpeg", LoadJpegFromFile},
}};

TAFXPictureLoader FindPictureLoader(const QString &fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    for (const TAFXPictureLoaderRow &row : AFXPictureLoaders)
        if (extension == QLatin1String(row.Extension))
            return row.Loader;
    return nullptr;
}

std::unique_ptr<TBitmap> LoadImageFile(const QString &fileName)
{
    const TAFXPictureLoader loader = FindPictureLoader(fileName);
    std::unique_ptr<TBitmap> picture;
    if (!loader || loader(fileName, picture) != 0)
        return nullptr;
    return picture;
}
