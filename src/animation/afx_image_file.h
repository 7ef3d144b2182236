#pragma once

#include <QString>

#include <array>
#include <memory>

class TBitmap;

// A picture loader: 0 and the picture on success, nonzero and no picture on any failure.
using TAFXPictureLoader = int (*)(const QString &fileName, std::unique_ptr<TBitmap> &picture);

struct TAFXPictureLoaderRow
{
    const char *Extension; // lower case, without the dot
    TAFXPictureLoader Loader;
};
extern const std::array<TAFXPictureLoaderRow, 4> AFXPictureLoaders;

int LoadBitmapFromFile(const QString &fileName, std::unique_ptr<TBitmap> &picture);
int LoadJpegFromFile(const QString &fileName, std::unique_ptr<TBitmap> &picture);

// The loader for the file's extension (compared exactly after lower-casing), or none.
TAFXPictureLoader FindPictureLoader(const QString &fileName);
// The picture in the file, or none when no loader takes its extension or the loader failed.
std::unique_ptr<TBitmap> LoadImageFile(const QString &fileName);
