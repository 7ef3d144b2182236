/*
 * Keeps the images in a vector of items, each owning its bitmap and holding its delay and
 * background. The view also keeps a selected index and a list of registered loaders. Each
 * insertion, deletion and clear is passed to every loader after the vector changes, so their
 * records follow the same indices, and then announced through OnChange unless painting is locked.
 * The constructor attaches its own loader, which registers itself. Bad indices throw
 * std::out_of_range, except in GetBitmap and SetSelectedImage.
 */
#include "animation/pictor_mview.h"

#include "animation/pictor_mio.h"
#include "image/px_bitmap.h"

#include <algorithm>
#include <stdexcept>

TPictorMView::TPictorMView() : FMIO(std::make_unique<TPictorMIO>())
{
    FMIO->SetAttachedMView(this);
}

TPictorMView::~TPictorMView()
{
    // The loaders outlive nothing of ours: each forgets the view.
    const std::vector<TPictorMIO *> loaders = FLoaders;
    for (TPictorMIO *loader : loaders)
        loader->ViewDestroyed();
}

void TPictorMView::CheckIndex(int index) const
{
    if (index < 0 || index >= ImageCount())
        throw std::out_of_range("image index out of range");
}

void TPictorMView::Changed()
{
    if (FLocks == 0 && OnChange)
        OnChange();
}

void TPictorMView::UnlockPaint()
{
    // Extra unlocks are ignored; with two locks, only the second unlock announces.
    if (FLocks > 0 && --FLocks == 0)
        Changed();
}

int TPictorMView::InsertImage(int index)
{
    // Example: -3 becomes 0 and ImageCount()+5 becomes ImageCount(), which appends.
    index = std::clamp(index, 0, ImageCount());
    TItem item;
    item.Bitmap = std::make_unique<TPxBitmap>();
    FImages.insert(FImages.begin() + index, std::move(item));
    // Inserting at or before the selected image moves the selection up by one, so it stays on the
    // same image.
    if (FSelected >= index)
        ++FSelected;
    for (TPictorMIO *loader : FLoaders)
        loader->ViewImageInserted(index);
    Changed();
    return index;
}

void TPictorMView::DeleteImage(int index)
{
    CheckIndex(index);
    FImages.erase(FImages.begin() + index);
    // The image that takes the deleted one's place becomes selected, or the new last image; an
    // emptied list gives -1.
    if (FSelected == index)
        FSelected = std::min(index, ImageCount() - 1);
    else if (FSelected > index)
        --FSelected;
    for (TPictorMIO *loader : FLoaders)
        loader->ViewImageDeleted(index);
    Changed();
}

void TPictorMView::Clear()
{
    FImages.clear();
    FSelected = -1;
    for (TPictorMIO *loader : FLoaders)
        loader->ViewCleared();
    Changed();
}

TPxBitmap &TPictorMView::Image(int index)
{
    CheckIndex(index);
    return *FImages[size_t(index)].Bitmap;
}

void TPictorMView::SetImage(int index, TPxBitmap &bitmap)
{
    CheckIndex(index);
    // The stored bitmap object is kept and takes the pixels, so references returned by Image stay
    // valid.
    FImages[size_t(index)].Bitmap->Assign(bitmap);
    Changed();
}

TBitmap TPictorMView::GetBitmap(int index) const
{
    TBitmap out;
    if (index < 0 || index >= ImageCount())
        return out;
    TPxBitmap copy;
    // Works on a copy, so the stored image keeps its alpha channel and format.
    copy.Assign(*FImages[size_t(index)].Bitmap);
    if (copy.Width() <= 0 || copy.Height() <= 0)
        return out;
    copy.RemoveAlphaChannel();
    copy.SetPixelFormat(TPxPixelFormat::px24RGB);
    out.SetPixelFormat(TPixelFormat::pf24bit);
    copy.CopyToTBitmap(out);
    out.SetPixelFormat(TPixelFormat::pf24bit);
    return out;
}

int TPictorMView::ImageDelayTime(int index) const
{
    CheckIndex(index);
    return FImages[size_t(index)].Delay;
}

void TPictorMView::SetImageDelayTime(int index, int milliseconds)
{
    CheckIndex(index);
    FImages[size_t(index)].Delay = milliseconds;
}

TColor TPictorMView::ImageBackground(int index) const
{
    CheckIndex(index);
    return FImages[size_t(index)].Background;
}

void TPictorMView::SetImageBackground(int index, TColor color)
{
    CheckIndex(index);
    FImages[size_t(index)].Background = color;
}

void TPictorMView::SetSelectedImage(int index)
{
    // An index outside the list clears the selection instead of throwing.
    FSelected = index >= 0 && index < ImageCount() ? index : -1;
    Changed();
}

void TPictorMView::RegisterLoader(TPictorMIO *loader)
{
    // A loader is listed only once, however often it registers.
    if (std::find(FLoaders.begin(), FLoaders.end(), loader) == FLoaders.end())
        FLoaders.push_back(loader);
}

void TPictorMView::UnregisterLoader(TPictorMIO *loader)
{
    FLoaders.erase(std::remove(FLoaders.begin(), FLoaders.end(), loader), FLoaders.end());
}
