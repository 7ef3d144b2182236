#pragma once

#include "platform/bitmap.h"
#include "platform/color.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TPictorMIO;
class TPxBitmap;

// A list of images, each with its delay and background colour: what the GIF splitter shows and
// the video import reads into. The widget that shows it (animation/gui) listens to OnChange; the
// loaders attached to it keep one parameter record per image and hear of every insertion and
// deletion. It owns one loader of its own, attached to it.
class TPictorMView
{
public:
    TPictorMView();
    ~TPictorMView();
    TPictorMView(const TPictorMView &) = delete;
    TPictorMView &operator=(const TPictorMView &) = delete;

    int ImageCount() const { return int(FImages.size()); }
    // Inserts an empty image at index (clamped to 0..ImageCount()).
    int InsertImage(int index);
    void DeleteImage(int index);
    void Clear();

    // The image at index (24 bits, may carry an alpha channel); index must be valid.
    TPxBitmap &Image(int index);
    void SetImage(int index, TPxBitmap &bitmap); // a copy
    // A 24-bit copy of image index; an empty bitmap outside the list.
    TBitmap GetBitmap(int index) const;
    int ImageDelayTime(int index) const;
    void SetImageDelayTime(int index, int milliseconds);
    TColor ImageBackground(int index) const;
    void SetImageBackground(int index, TColor color);

    // -1 when none.
    int SelectedImage() const { return FSelected; }
    void SetSelectedImage(int index);

    // While locked, changes are not announced; the unlock that ends the last lock announces one.
    void LockPaint() { ++FLocks; }
    void UnlockPaint();
    bool PaintLocked() const { return FLocks > 0; }
    void Update() { Changed(); }

    // The loader the view owns, attached to it.
    TPictorMIO &MIO() { return *FMIO; }

    std::function<void()> OnChange;
    std::function<void(int percent)> OnProgress;

    // Loaders attached to the view (TPictorMIO::SetAttachedMView does this).
    void RegisterLoader(TPictorMIO *loader);
    void UnregisterLoader(TPictorMIO *loader);

private:
    struct TItem
    {
        std::unique_ptr<TPxBitmap> Bitmap;
        int Delay = 0;
        TColor Background = clBlack;
    };
    void Changed();
    void CheckIndex(int index) const;

    std::vector<TItem> FImages;
    int FSelected = -1;
    int FLocks = 0;
    std::vector<TPictorMIO *> FLoaders;
    std::unique_ptr<TPictorMIO> FMIO;
};
