// Bitmaps into frames and frames onto screens: conversion, display palettes, rendered frames with
// their 1-bit transparency masks, drawing (scaled, tiled, through the mask), the composite bitmap,
// waiting for playback threads, and the clipboard.

#include "animation/gif_image.h"
#include "animation/gif_progress.h"
#include "animation/gif_reduce.h"

#include "platform/pascal_math.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <algorithm>
#include <thread>

namespace {

// The MIME type the GIF bytes are stored under; saving and loading use the same key, so a copy
// made here pastes back as an animation rather than a flat image.
const QString GifMimeType = QStringLiteral("image/gif");

// Builds a full 256-entry table from a palette: entries past its end stay zero (all of them for a
// null palette), and a longer one is cut at 256, so any byte in the 8-bit bitmap has an entry.
std::vector<TRGBQuad> TableOf(const TGIFPalette &palette)
{
    std::vector<TRGBQuad> table(256, TRGBQuad{});
    if (palette)
        std::copy_n(palette->begin(), std::min<size_t>(palette->size(), 256), table.begin());
    return table;
}

// Reports rows 0, 32, 64 … of a pass over a frame.
void RowProgress(const TGIFImage *image, int row, int height, const QString &message)
{
    // Height 0 reports nothing and so avoids dividing by zero; the percent is taken in 64 bits,
    // e.g. row 64 of 200 gives 32.
    if (image && row % 32 == 0 && height > 0)
        image->Progress(TProgressStage::psRunning, int(int64_t(row) * 100 / height), message);
}

bool MaskBit(const TBitmap &mask, int x, int y)
{
    // Eight pixels a byte, most significant bit first: x = 10 reads byte 1 under the mask 0x80 >>
    // 2 = 0x20.
    return mask.ScanLine(y)[x >> 3] & (0x80 >> (x & 7));
}

// The source stretched into dest, leaving the canvas as it was where the mask bit is set.
void MaskedStretch(TCanvas &canvas, const TRect &dest, const TBitmap &source, const TBitmap &mask)
{
    if (dest.IsEmpty() || source.Empty())
        return;
    const int w = dest.Width();
    const int h = dest.Height();
    const int64_t sw = source.Width();
    const int64_t sh = source.Height();
    // Only the part that lands on the canvas's bitmap is worth visiting.
    const TPoint origin = canvas.Origin();
    // x0..x1 and y0..y1 are the columns and rows of dest whose position plus the canvas origin
    // lies in the bitmap: dest.Left -5 and origin 0 on a bitmap 10 wide, dest 20 wide, give x0 = 5
    // and x1 = 15.
    const int x0 = int(std::clamp<int64_t>(-int64_t(origin.X) - dest.Left, 0, w));
    const int x1 = int(std::clamp<int64_t>(int64_t(canvas.Bitmap().Width()) - origin.X - dest.Left, 0, w));
    const int y0 = int(std::clamp<int64_t>(-int64_t(origin.Y) - dest.Top, 0, h));
    const int y1 = int(std::clamp<int64_t>(int64_t(canvas.Bitmap().Height()) - origin.Y - dest.Top, 0, h));
    for (int dy = y0; dy < y1; ++dy) {
        // Nearest sample, in 64 bits so that large sizes do not overflow: a source 4 rows high
        // stretched to 10 maps dy = 7 to 28 / 10 = 2.
        const int sy = int(int64_t(dy) * sh / h);
        for (int dx = x0; dx < x1; ++dx) {
            const int sx = int(int64_t(dx) * sw / w);
            // A set mask bit marks a transparent pixel, where the canvas keeps its own colour.
            if (!MaskBit(mask, sx, sy))
                canvas.SetPixel(dest.Left + dx, dest.Top + dy, source.GetPixel(sx, sy));
        }
    }
}

} // namespace

// ---- bitmap to frame -------------------------------------------------------------------------

void TGIFSubImage::Assign(const TBitmap &source)
{
    // The old extensions, table and data go first; an empty source leaves the frame empty.
    Clear();
    if (source.Empty())
        return;
    // Set through the bounds so that the pixel and screen limits are checked and the screen grows
    // to hold the frame.
    SetBoundsValue(3, source.Width());
    SetBoundsValue(4, source.Height());
    // Bitmaps with palettes are copied as they are; any other is reduced with the image's
    // settings, or with 6, 0 and 8 when the frame has no image.
    if (source.PixelFormat() == TPixelFormat::pf1bit || source.PixelFormat() == TPixelFormat::pf4bit ||
        source.PixelFormat() == TPixelFormat::pf8bit) {
        FBitmap = std::make_unique<TBitmap>(source);
    } else {
        TBitmap work(source);
        TGIFImage *image = Image();
        const std::vector<TRGBQuad> *custom = image ? &image->CustomPalette : nullptr;
        FBitmap = ReduceColors(work, image ? image->ColorReduction : 6, image ? image->DitherMode : 0,
                               image ? image->ReductionBits : 8, custom);
        if (FBitmap->Empty()) {
            // The reduction could not serve the settings: the frame stays empty.
            Clear();
            return;
        }
    }
    // FData must hold width times height bytes before the rows are written into it.
    AllocateData();
    const QString converting = QStringLiteral("Converting...");
    TGIFProgressScope progress(Image(), converting);
    TBitmap &bitmap = *FBitmap;
    const int width = FWidth;
    const int height = FHeight;
    switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf8bit:
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf1bit: {
        // The frame's table takes at most the first 256 palette entries.
        std::vector<TRGBQuad> palette = bitmap.Palette();
        palette.resize(std::min<size_t>(palette.size(), 256));
        FColorMap.ImportPalette(palette);
        const int depth = bitmap.BitsPerPixel();
        for (int y = 0; y < height; ++y) {
            RowProgress(Image(), y, height, converting);
            const uint8_t *row = bitmap.ScanLine(y);
            uint8_t *dst = FData.data() + size_t(y) * width;
            // Eight bits are copied; four bits put the even column in the high nibble and the odd
            // one in the low (x = 3 reads row[1] & 0x0F); one bit reads from the high bit down (x
            // = 10 reads bit 5 of row[1]).
            if (depth == 8) {
                std::copy_n(row, width, dst);
            } else if (depth == 4) {
                for (int x = 0; x < width; ++x)
                    dst[x] = x & 1 ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
            } else {
                for (int x = 0; x < width; ++x)
                    dst[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
            }
        }
        break;
    }
    default: {
        // Deep colours taken as they are: the table is built in the order colours first occur,
        // with a small cache of the colours seen last (runs and repeats are the usual case).
        if (bitmap.PixelFormat() != TPixelFormat::pf24bit)
            bitmap.SetPixelFormat(TPixelFormat::pf24bit);
        FColorMap.Clear();
        int32_t cacheColor[8];
        int cacheIndex[8];
        int cacheCount = 0;
        int cacheNext = 0;
        for (int y = 0; y < height; ++y) {
            RowProgress(Image(), y, height, converting);
            const uint8_t *row = bitmap.ScanLine(y);
            uint8_t *dst = FData.data() + size_t(y) * width;
            for (int x = 0; x < width; ++x) {
                // The row's bytes are blue, green, red, so the packed value holds red in its low
                // byte and blue in its third.
                const int32_t color =
                    int32_t(row[3 * x + 2]) | int32_t(row[3 * x + 1]) << 8 | int32_t(row[3 * x]) << 16;
                int index = -1;
                // The search starts at the slot written last and walks back, wrapping through
                // (slot + 8) % 8: with cacheNext 0 it starts at slot 7.
                for (int k = 0, slot = cacheNext - 1; k < cacheCount; ++k, --slot) {
                    const int s = (slot + 8) % 8;
                    if (cacheColor[s] == color) {
                        index = cacheIndex[s];
                        break;
                    }
                }
                if (index < 0) {
                    // AddUnique throws once a 257th distinct colour appears, so a deep bitmap with
                    // more colours than a table holds is refused here.
                    index = FColorMap.AddUnique(color);
                    cacheColor[cacheNext] = color;
                    cacheIndex[cacheNext] = index;
                    // An eight-slot ring: the oldest entry is overwritten once all are in use.
                    cacheNext = (cacheNext + 1) % 8;
                    cacheCount = std::min(cacheCount + 1, 8);
                }
                // Indices never pass 255, as the table stops at 256 entries.
                dst[x] = uint8_t(index);
            }
        }
        break;
    }
    }
}

void TGIFSubImage::AssignTo(TBitmap &dest)
{
    // Renders the frame if it has not been rendered; an empty frame clears the destination.
    if (TBitmap *bitmap = GetBitmap())
        dest.Assign(*bitmap);
    else
        dest.Clear();
}

// ---- palettes --------------------------------------------------------------------------------

TGIFPalette TGIFSubImage::GetPalette()
{
    // The cached palette comes first, then the fixed web palette when in use, then one made from
    // the frame's table; all three are cached. Only the image's palette, the last resort, is not.
    if (FPalette)
        return FPalette;
    TGIFImage *image = Image();
    if (image && image->UsesFixedPalette()) {
        FPalette = std::make_shared<const std::vector<TRGBQuad>>(CreateWebPalette());
        return FPalette;
    }
    if (FColorMap.Count() > 0) {
        FPalette = FColorMap.ExportPalette();
        return FPalette;
    }
    return image ? image->GetPalette() : nullptr;
}

void TGIFSubImage::SetPalette(TGIFPalette palette)
{
    // The same pointer changes nothing; a new one drops the rendered bitmap, so the next GetBitmap
    // renders with it, and tells the image its palette changed.
    if (palette == FPalette)
        return;
    FPalette = std::move(palette);
    if (FBitmap) {
        FBitmap.reset();
        if (TGIFImage *image = Image()) {
            image->PaletteModified = true;
            image->Changed();
        }
    }
}

TGIFPalette TGIFImage::GetPalette()
{
    // A frame without a table asks the image, and an image without a table asks its first frame;
    // the flag breaks that loop by throwing on re-entry, and TReset clears it on every exit, a
    // throw included.
    if (FPaletteLookup)
        GIFError(QStringLiteral("No global or local color table defined"));
    FPaletteLookup = true;
    struct TReset
    {
        bool &Flag;
        ~TReset() { Flag = false; }
    } reset{FPaletteLookup};
    if (FPalette)
        return FPalette;
    if (UsesFixedPalette()) {
        FPalette = std::make_shared<const std::vector<TRGBQuad>>(CreateWebPalette());
        return FPalette;
    }
    if (GlobalColorMap().Count() > 0) {
        FPalette = GlobalColorMap().ExportPalette();
        return FPalette;
    }
    if (!FImages.empty())
        return FImages.front()->GetPalette();
    return nullptr;
}

void TGIFImage::SetPalette(TGIFPalette palette)
{
    if (palette == FPalette)
        return;
    FPalette = std::move(palette);
    if (FBitmap) {
        FreeBitmap();
        PaletteModified = true;
        Changed();
    }
}

bool TGIFImage::UsesFixedPalette() const
{
    // True when dithering is on and either automatic dithering is off or the screen is a palette
    // device.
    return (DrawOptions & goDither) && (!(DrawOptions & goAutoDither) || PaletteDevice);
}

// ---- rendering -------------------------------------------------------------------------------

void TGIFSubImage::FreeBitmap()
{
    FBitmap.reset();
}

void TGIFSubImage::FreeMask()
{
    FMask.reset();
    // The mask is owed again, so the next render builds it.
    FNeedMask = true;
}

bool TGIFSubImage::HasMask()
{
    // The mask is only built while rendering, so an owed mask drops the bitmap and renders it
    // anew.
    if (FNeedMask && FTransparent) {
        FBitmap.reset();
        GetBitmap();
    }
    return FMask != nullptr;
}

void TGIFSubImage::SetHasBitmap(bool value)
{
    if (value)
        GetBitmap();
    else
        FreeBitmap();
}

TBitmap *TGIFSubImage::GetBitmap()
{
    // The progress scope ends before Changed is raised, so the listener sees rendering finished.
    if (FBitmap)
        return FBitmap.get();
    if (Empty())
        return nullptr;
    {
        TGIFProgressScope progress(Image(), QStringLiteral("Rendering..."));
        RenderBitmap();
    }
    if (Image() && Image()->PaletteModified)
        Image()->Changed();
    return FBitmap.get();
}

void TGIFSubImage::RenderBitmap()
{
    const QString rendering = QStringLiteral("Rendering...");
    const bool fixed = Image() && Image()->UsesFixedPalette();
    const std::vector<TGIFColor> &entries = ActiveColorMap().Entries();
    auto bitmap = std::make_unique<TBitmap>(FWidth, FHeight, TPixelFormat::pf8bit);
    bitmap->Palette() = TableOf(GetPalette());

    // The owed flag is cleared whatever happens, so HasMask does not render again a frame that has
    // nothing to mask.
    const bool buildMask = FNeedMask && FTransparent && FGCE && !FMask;
    FNeedMask = false;
    // -1 never equals a byte, so no pixel is marked when no mask is built.
    const int transparent = buildMask ? FGCE->TransparentColorIndex() : -1;
    std::unique_ptr<TBitmap> mask;
    bool anyMasked = false;
    if (buildMask)
        mask = std::make_unique<TBitmap>(FWidth, FHeight, TPixelFormat::pf1bit);

    auto markMask = [&](int x, int y) {
        mask->ScanLine(y)[x >> 3] |= uint8_t(0x80 >> (x & 7));
        anyMasked = true;
    };

    if (!fixed) {
        for (int y = 0; y < FHeight; ++y) {
            RowProgress(Image(), y, FHeight, rendering);
            const uint8_t *src = FData.data() + size_t(y) * FWidth;
            std::copy_n(src, FWidth, bitmap->ScanLine(y));
            if (mask)
                for (int x = 0; x < FWidth; ++x)
                    if (src[x] == transparent)
                        markMask(x, y);
        }
    } else {
        // A palette screen: every frame is shown in the 216 colours, dithered, except that the
        // transparent colour stays one flat colour so that the mask still finds it.
        TNetscapeColorLookup lookup;
        TFloydSteinbergDitherer ditherer(FWidth, lookup);
        int r, g, b;
        for (int y = 0; y < FHeight; ++y) {
            RowProgress(Image(), y, FHeight, rendering);
            const uint8_t *src = FData.data() + size_t(y) * FWidth;
            uint8_t *dst = bitmap->ScanLine(y);
            for (int n = 0; n < FWidth; ++n) {
                // The column comes from the ditherer, so the row is visited in the order it walks,
                // which may not be left to right.
                const int x = ditherer.Column();
                // An index past the table's end is drawn with the default colour.
                const TGIFColor c = src[x] < entries.size() ? entries[src[x]] : TGIFColor{};
                if (src[x] == transparent) {
                    dst[x] = lookup.Lookup(c.Red, c.Green, c.Blue, r, g, b);
                    markMask(x, y);
                    // Keeps the ditherer's column moving without diffusing into the next pixel.
                    ditherer.Dither(r, g, b, r, g, b);
                } else {
                    dst[x] = ditherer.Dither(c.Red, c.Green, c.Blue, r, g, b);
                }
            }
            ditherer.NextLine();
        }
    }
    // A mask without a single marked pixel is dropped, so HasMask reports false for that frame.
    if (mask && anyMasked)
        FMask = std::move(mask);
    FBitmap = std::move(bitmap);
}

// ---- drawing ---------------------------------------------------------------------------------

TRect TGIFSubImage::ScaleRect(const TRect &destRect) const
{
    const TGIFImage *image = Image();
    const int iw = image ? image->Width() : FWidth;
    const int ih = image ? image->Height() : FHeight;
    // A screen of zero size cannot be scaled from, so the whole rectangle is used.
    if (iw == 0 || ih == 0)
        return destRect;
    const int w = destRect.Width();
    const int h = destRect.Height();
    // The frame's bounds are scaled from screen to destination: screen 100 wide, frame at 25 and
    // 50 wide, destination 200 wide at 0 give 50 to 150.
    return Rect(MulDiv(FLeft, w, iw) + destRect.Left, MulDiv(FTop, h, ih) + destRect.Top,
                MulDiv(FLeft + FWidth, w, iw) + destRect.Left, MulDiv(FTop + FHeight, h, ih) + destRect.Top);
}

void TGIFSubImage::Draw(TCanvas &canvas, const TRect &rect, bool doTransparent, bool doTile)
{
    TBitmap *bitmap = GetBitmap();
    if (!bitmap)
        return;
    const TGIFImage *image = Image();
    // Without an image, or with a screen of zero size, the frame's own size serves as the tiling
    // step.
    const int iw = image && image->Width() > 0 ? image->Width() : FWidth;
    const int ih = image && image->Height() > 0 ? image->Height() : FHeight;
    std::vector<TRect> cells;
    if (doTile) {
        // Tiles start at the frame's offset and repeat every screen width and height, drawn at the
        // frame's own size without scaling.
        for (int64_t y = int64_t(FTop) + rect.Top; y < rect.Bottom; y += ih)
            for (int64_t x = int64_t(FLeft) + rect.Left; x < rect.Right; x += iw)
                cells.push_back(Bounds(int(x), int(y), FWidth, FHeight));
    } else {
        cells.push_back(ScaleRect(rect));
    }
    if (doTransparent && FTransparent && HasMask()) {
        // HasMask may drop and render the bitmap again, so the pointer taken above is fetched
        // anew.
        bitmap = GetBitmap();
        for (const TRect &cell : cells)
            MaskedStretch(canvas, cell, *bitmap, *FMask);
        // The pixels were set one by one, so the bitmap's listeners are told of the change once at
        // the end.
        canvas.Bitmap().Changed();
    } else {
        for (const TRect &cell : cells)
            canvas.StretchDraw(cell, *bitmap);
    }
}

void TGIFImage::DrawTiled(TCanvas &canvas, const TRect &rect, const TBitmap &graphic) const
{
    // Tiling needs a screen of positive size; otherwise the graphic is stretched over the
    // rectangle.
    if ((DrawOptions & goTile) && Width() > 0 && Height() > 0) {
        for (int64_t y = rect.Top; y < rect.Bottom; y += Height())
            for (int64_t x = rect.Left; x < rect.Right; x += Width())
                canvas.StretchDraw(Bounds(int(x), int(y), Width(), Height()), graphic);
    } else {
        canvas.StretchDraw(rect, graphic);
    }
}

// ---- the composite bitmap --------------------------------------------------------------------

std::unique_ptr<TBitmap> TGIFImage::NewBitmap() const
{
    // 24 bits: frames with tables of their own keep their colours on it. A screen set larger
    // than any read or grown one may be is not made.
    CheckScreen(Width(), Height());
    return std::make_unique<TBitmap>(Width(), Height(), TPixelFormat::pf24bit);
}

TBitmap *TGIFImage::GetBitmap()
{
    if (Empty())
        return nullptr;
    if (FBitmap)
        return FBitmap.get();
    TGIFSubImage &first = *FImages.front();
    // A first frame as large as the screen is copied as it is; otherwise a 24-bit screen is made
    // and the first frame is drawn onto it at its place, without transparency.
    if (first.Width() == Width() && first.Height() == Height() && first.GetBitmap()) {
        FBitmap = std::make_unique<TBitmap>(*first.GetBitmap());
    } else {
        FBitmap = NewBitmap();
        if (!FBitmap->Empty())
            first.Draw(FBitmap->Canvas(), Rect(0, 0, Width(), Height()), false, false);
    }
    // Changes made to the composite bitmap reach the image's listeners.
    FBitmap->OnChange = [this](TBitmap &) { Changed(); };
    return FBitmap.get();
}

void TGIFImage::FreeBitmap()
{
    // The foreground painter is stopped before its bitmap is freed.
    if (FForegroundPainter)
        FForegroundPainter->Stop();
    FBitmap.reset();
}

void TGIFImage::AssignTo(TBitmap &dest)
{
    if (TBitmap *bitmap = GetBitmap())
        dest.Assign(*bitmap);
    else
        dest.Clear();
}

// ---- painters --------------------------------------------------------------------------------

namespace {

// Lets a painter that waits for the main thread finish while the main thread waits for it.
void LetPaintersRun()
{
    // On the main thread events are processed, leaving out user input so that no click re-enters;
    // other threads only yield.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    std::this_thread::yield();
}

} // namespace

void TGIFImage::StopDraw()
{
    // Each pass asks every painter to stop under the lock and counts those still running; the lock
    // is released before waiting, so painters can remove themselves.
    for (;;) {
        int running = 0;
        {
            std::lock_guard lock(FPaintersLock);
            for (TGIFPainterLink *painter : FPainters) {
                painter->Stop();
                if (!painter->Finished())
                    ++running;
            }
        }
        if (running == 0)
            break;
        LetPaintersRun();
    }
    FreeBitmap();
}

void TGIFImage::WaitForPainter()
{
    for (;;) {
        {
            std::lock_guard lock(FPaintersLock);
            // Only the foreground painter is waited for; the lock is released while it runs on.
            if (!FForegroundPainter || FForegroundPainter->Finished())
                break;
            FForegroundPainter->Stop();
        }
        LetPaintersRun();
    }
    FreeBitmap();
}

// ---- clipboard -------------------------------------------------------------------------------

void TGIFImage::SaveToClipboardFormat(QMimeData &data)
{
    if (Empty())
        return;
    // The GIF bytes go under their own type and the composite as a plain image, so other programs
    // get at least a still picture.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    data.setData(GifMimeType, buffer.data());
    if (TBitmap *bitmap = GetBitmap())
        data.setImageData(bitmap->ToImage());
}

void TGIFImage::LoadFromClipboardFormat(const QMimeData *data)
{
    // GIF bytes are preferred; failing that, a plain image is taken in as one 24-bit frame;
    // anything else throws.
    if (data && data->hasFormat(GifMimeType)) {
        QByteArray bytes = data->data(GifMimeType);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        LoadFromStream(buffer);
        return;
    }
    if (data && data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull()) {
            TBitmap bitmap(0, 0, TPixelFormat::pf24bit);
            bitmap.FromImage(image);
            Assign(bitmap);
            return;
        }
    }
    GIFError(QStringLiteral("Unsupported clipboard format"));
}

void TGIFImage::CopyToClipboard()
{
    // Only a GUI application has a clipboard; without one the error is thrown before anything is
    // built.
    QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::clipboard()
                                : nullptr;
    if (!clipboard)
        GIFError(QStringLiteral("Failed to store GIF on clipboard"));
    auto data = std::make_unique<QMimeData>();
    SaveToClipboardFormat(*data);
    // The clipboard takes ownership of the data, so it is released from the unique_ptr.
    clipboard->setMimeData(data.release());
}

void TGIFImage::PasteFromClipboard()
{
    const QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                      ? QGuiApplication::clipboard()
                                      : nullptr;
    // Without a clipboard null is passed on, so LoadFromClipboardFormat throws its error.
    LoadFromClipboardFormat(clipboard ? clipboard->mimeData() : nullptr);
}
