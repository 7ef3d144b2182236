/*
 * Chooses a picture reader by the file's extension and decodes the file into a platform bitmap.
 * FindPictureLoader looks the lower-cased suffix up in AFXPictureLoaders, and LoadImageFile calls
 * the loader it finds. Each loader passes a TPictorIO member-function pointer to LoadWithReader,
 * which decodes the file, checks the result and copies it into a new TBitmap.
 */
#include "animation/afx_image_file.h"

#include "image/px_bitmap.h"
#include "imageio/pictor_io.h"
#include "platform/bitmap.h"

#include <QFileInfo>

#include <exception>

namespace {

// Decodes through the program's own readers; a file they refuse leaves no picture.
int LoadWithReader(const QString &fileName, void (TPictorIO::*load)(const QString &),
                   std::unique_ptr<TBitmap> &picture)
{
    // Reset first, so every failing path below leaves the caller with no picture rather than one
    // from an earlier call.
    picture.reset();
    try {
        TPictorIO io;
        (io.*load)(fileName);
        TPxBitmap *decoded = io.PxBitmap();
        // An aborted read, a missing bitmap, or one with zero or negative width or height all
        // count as a refusal.
        if (io.Aborting() || !decoded || decoded->Width() <= 0 || decoded->Height() <= 0)
            return 1;
        auto bitmap = std::make_unique<TBitmap>();
        decoded->CopyToTBitmap(*bitmap);
        // The caller's pointer is set only after the copy finished, so an exception thrown during
        // the copy leaves it empty.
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
    return LoadWithReader(fileName, &TPictorIO::LoadFromFileBMP, picture);
}

int LoadJpegFromFile(const QString &fileName, std::unique_ptr<TBitmap> &picture)
{
    return LoadWithReader(fileName, &TPictorIO::LoadFromFileJpeg, picture);
}

const std::array<TAFXPictureLoaderRow, 4> AFXPictureLoaders = {{
    {"bmp", LoadBitmapFromFile},
    {"jpg", LoadJpegFromFile},
    {"jpe", LoadJpegFromFile},
    {"jpeg", LoadJpegFromFile},
}};

TAFXPictureLoader FindPictureLoader(const QString &fileName)
{
    // suffix() is the text after the last dot, so "clip.Final.JPEG" gives "jpeg", which matches
    // the last row.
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
    // An unknown extension and a failed load both end here with null.
    if (!loader || loader(fileName, picture) != 0)
        return nullptr;
    return picture;
}
