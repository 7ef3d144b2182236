/*
 * Reads the frames of one file into the attached multi-image view and fills the parameter record
 * that each inserted image gets. LoadFramesFromFile picks a reader by the file's suffix. GIF
 * frames go through the GIF codec one index at a time and are composed on a screen when there are
 * two or more. TIFF pages and single pictures go through TPictorIO, and AVI frames through the
 * video reader. InsertImage calls back into ViewImageInserted, so FParams[index] exists as soon as
 * it returns and the loaders write into it right after; Fail sets the abort flag and keeps only
 * the first reason.
 */
#include "animation/pictor_mio.h"

#include "animation/avi_reader.h"
#include "animation/pictor_mview.h"
#include "image/px_bitmap.h"
#include "image/px_mask.h"
#include "imageio/format_registry.h"
#include "imageio/gif_screen.h"
#include "imageio/io_codec.h"
#include "imageio/pictor_io.h"

#include "platform/regular_file.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

// Frames are inserted one after another from the view's selected image on, each with a record
// that starts as a copy of the one before it. What could be read before a failure stays in the
// view: the commands that insert frames take what is there.

namespace {

using namespace TIOFileType;

// Given to GIF frames whose stated resolution is below 2 dpi and to every AVI frame.
constexpr int DefaultDpi = 300;

// Bits per sample and samples per pixel of a video frame by its bit count.
void BitCountRecord(int bitCount, TIOParamsVals &params)
{
    // Example: 4 gives one 4-bit sample, 15 gives three 5-bit samples, and 16, 24, 32 or any other
    // count gives three 8-bit samples.
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
        params.BitsPerSample = bitCount;
        params.SamplesPerPixel = 1;
        break;
    case 15:
        params.BitsPerSample = 5;
        params.SamplesPerPixel = 3;
        break;
    default:
        params.BitsPerSample = 8;
        params.SamplesPerPixel = 3;
        break;
    }
}

void MaskIntoAlpha(TPxMask &mask, TPxBitmap &bitmap)
{
    TPxBitmap *alpha = bitmap.AlphaChannel();
    // Only the area both share is copied; alpha bytes beyond the mask keep their value.
    for (int y = 0; y < bitmap.Height() && y < mask.Height(); ++y) {
        const uint8_t *m = mask.ScanLine(y);
        uint8_t *a = alpha->ScanLine(y);
        for (int x = 0; x < bitmap.Width() && x < mask.Width(); ++x)
            a[x] = m[x];
    }
    alpha->SyncFullyOpaque();
}

} // namespace

TPictorMIO::~TPictorMIO()
{
    // Detaching unregisters the loader, so the view holds no pointer to it once it is gone.
    SetAttachedMView(nullptr);
}

void TPictorMIO::SetAttachedMView(TPictorMView *view)
{
    // Attaching the same view again keeps the records; any other change drops them all.
    if (FView == view)
        return;
    if (FView)
        FView->UnregisterLoader(this);
    FView = view;
    FParams.clear();
    if (!FView)
        return;
    FView->RegisterLoader(this);
    // Records for images the view already holds start as defaults, not as copies.
    while (int(FParams.size()) < FView->ImageCount())
        FParams.push_back(std::make_unique<TIOParamsVals>());
    // A handler set on the loader itself wins over the view's.
    if (!OnProgress && FView->OnProgress)
        OnProgress = FView->OnProgress;
}

TIOParamsVals *TPictorMIO::Params(int i)
{
    return i >= 0 && i < ParamsCount() ? FParams[size_t(i)].get() : nullptr;
}

void TPictorMIO::ViewImageInserted(int index)
{
    auto record = std::make_unique<TIOParamsVals>();
    // Copies the record before the new slot, or the first one when inserting at 0. With records A
    // and B, inserting at 0 copies A and inserting at 2 copies B; an empty list leaves the new
    // record default.
    if (!FParams.empty())
        record->Assign(*FParams[size_t(index > 0 ? index - 1 : 0)]);
    FParams.insert(FParams.begin() + index, std::move(record));
}

void TPictorMIO::ViewImageDeleted(int index)
{
    if (index >= 0 && index < ParamsCount())
        FParams.erase(FParams.begin() + index);
}

void TPictorMIO::ViewCleared()
{
    FParams.clear();
}

void TPictorMIO::ViewDestroyed()
{
    // The view is going away, so nothing is unregistered from it.
    FView = nullptr;
    FParams.clear();
}

void TPictorMIO::Fail(const QString &reason)
{
    FAborting = true;
    // Later failures still abort but keep the first message.
    if (FErrorText.isEmpty())
        FErrorText = reason;
}

int TPictorMIO::InsertionStart() const
{
    // Inserting at the selected index moves the selection up each time, so the new frames land
    // before the image that was selected.
    return FView && FView->SelectedImage() >= 0 ? FView->SelectedImage() : 0;
}

void TPictorMIO::Progress(int percent)
{
    if (OnProgress)
        OnProgress(percent);
}

void TPictorMIO::LoadFramesFromFile(const QString &fileName)
{
    FErrorText.clear();
    if (fileName.trimmed().isEmpty()) {
        Fail(QStringLiteral("No file was named."));
        return;
    }
    // The flag is reset only after the name check, so an empty name leaves Aborting true.
    FAborting = false;
    // Without a view nothing is read and no error is set.
    if (!FView)
        return;
    // Only a plain file: a device or pipe under the name could block the reading for good.
    if (!QFileInfo(fileName).isFile()) {
        Fail(QStringLiteral("The file could not be opened."));
        return;
    }
    // Example: "clip.GIF" takes the GIF path and "photo.png" the single-picture path.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("gif"))
        LoadGifFrames(fileName);
    else if (ext == QLatin1String("tif") || ext == QLatin1String("tiff"))
        LoadTiffPages(fileName);
    else if (ext == QLatin1String("avi"))
        LoadVideoFrames(fileName);
    else
        LoadSingleImage(fileName, InsertionStart());
    // One change notice after the load, whether or not it failed.
    if (FView)
        FView->Update();
}

void TPictorMIO::LoadGifFrames(const QString &fileName)
{
    QFile file;
    if (const QString error = OpenRegularFile(file, fileName); !error.isEmpty()) {
        Fail(error);
        return;
    }
    const TIOCodec *codec = FindCodec(GIF);
    if (!codec || !codec->Read) {
        Fail(QStringLiteral("GIF files cannot be read."));
        return;
    }
    int at = InsertionStart();
    TGifScreen screen;
    // GIF delays are in hundredths of a second, stored here in milliseconds; a frame without a
    // delay reuses the last one.
    int lastDelay = 10;
    // One, so that the first pass runs; each read reports the real count in ctx.ImageCount.
    int count = 1;
    for (int i = 0; i < count; ++i) {
        const int index = FView->InsertImage(at);
        TIOParamsVals &params = *FParams[size_t(index)];
        params.ClearForLoad();
        params.GIFImageIndex = i;
        params.GIFComments.clear();
        // Every frame is read from the start of the file, and GIFImageIndex tells the codec which
        // one to return.
        file.seek(0);
        TPxBitmap frame;
        TIOReadContext ctx;
        ctx.Size = file.size();
        TIOProgressRecord progress;
        // The codec sees the loader's flag, so an abort set during reading reaches it.
        progress.Aborting = &FAborting;
        try {
            codec->Read(file, frame, params, progress, ctx);
        } catch (const std::exception &) {
            FAborting = true;
        } catch (...) {
            FAborting = true;
        }
        count = ctx.ImageCount;
        params.FileType = GIF;
        params.FileName = fileName;
        // An index past the reported count or an empty picture also ends the loop.
        if (!FAborting && (i >= count || frame.Width() <= 0 || frame.Height() <= 0))
            FAborting = true;
        if (!FAborting) {
            try {
                if (ctx.Mask)
                    MaskIntoAlpha(*ctx.Mask, frame);
                // Frames of an animation are drawn onto the screen and the composed picture is
                // stored; a single image is stored as read.
                if (count >= 2)
                    screen.Add(frame, params);
            } catch (const std::exception &) {
                FAborting = true;
            }
        }
        if (FAborting) {
            // The failed frame's empty slot is removed, and the frames before it stay.
            FView->DeleteImage(index);
            Fail(i == 0 ? QStringLiteral("It is not a GIF file, or its first frame is damaged.")
                        : QStringLiteral("The file is damaged after frame %1.").arg(i));
            break;
        }
        FView->SetImage(index, count >= 2 ? screen.Picture() : frame);
        FView->SetImageBackground(index, RgbRecordToColor(params.GIFBackground));
        if (params.GIFDelayTime > 0)
            lastDelay = params.GIFDelayTime * 10;
        FView->SetImageDelayTime(index, lastDelay);
        if (params.DpiX() < 2)
            params.SetDpiX(DefaultDpi);
        if (params.DpiY() < 2)
            params.SetDpiY(DefaultDpi);
        at = index + 1;
        // Example: with 4 frames, the pass for frame 2 reports 50.
        if (count > 0)
            Progress(i * 100 / count);
        if (FAborting)
            break;
    }
}

void TPictorMIO::LoadTiffPages(const QString &fileName)
{
    int at = InsertionStart();
    int count = 1;
    for (int i = 0; i < count; ++i) {
        // A fresh reader per page, with TIFFImageIndex picking the page.
        TPictorIO io;
        io.Params().TIFFImageIndex = i;
        io.LoadFromFile(fileName);
        // Checked before inserting, so a failed page leaves no empty image behind.
        if (io.Aborting() || io.PxBitmap()->Width() <= 0) {
            Fail(i == 0 ? QStringLiteral("The picture could not be read.")
                        : QStringLiteral("The file is damaged after page %1.").arg(i));
            return;
        }
        // At least 1, so a file reporting no count ends after its first page.
        count = std::max(io.Params().TIFFImageCount, 1);
        const int index = FView->InsertImage(at);
        FParams[size_t(index)]->Assign(io.Params());
        FView->SetImage(index, *io.PxBitmap());
        at = index + 1;
        Progress(i * 100 / count);
        if (FAborting)
            return;
    }
}

void TPictorMIO::LoadSingleImage(const QString &fileName, int at)
{
    TPictorIO io;
    io.LoadFromFile(fileName);
    if (io.Aborting() || io.PxBitmap()->Width() <= 0) {
        Fail(QStringLiteral("The picture could not be read."));
        return;
    }
    // The image and its record are made only after a successful read.
    const int index = FView->InsertImage(at);
    FParams[size_t(index)]->Assign(io.Params());
    FView->SetImage(index, *io.PxBitmap());
}

void TPictorMIO::LoadVideoFrames(const QString &fileName)
{
    QFile file;
    if (const QString error = OpenRegularFile(file, fileName); !error.isEmpty()) {
        Fail(error);
        return;
    }
    TAviReader reader;
    if (!reader.Open(file)) {
        Fail(reader.ErrorText());
        return;
    }
    const int count = reader.FrameCount();
    if (count == 0) {
        Fail(QStringLiteral("The file holds no video frame."));
        return;
    }
    // One delay for every frame of the video.
    const int delay = reader.DelayMs();
    int at = InsertionStart();
    for (int k = 0; k < count; ++k) {
        TPxBitmap frame;
        // A failed frame ends the load; the frames inserted before it stay.
        if (!reader.ReadFrame(k, frame)) {
            Fail(reader.ErrorText());
            return;
        }
        const int index = FView->InsertImage(at);
        FView->SetImage(index, frame);
        FView->SetImageDelayTime(index, delay);
        TIOParamsVals &params = *FParams[size_t(index)];
        BitCountRecord(reader.BitCount(), params);
        params.SetDpiX(DefaultDpi);
        params.SetDpiY(DefaultDpi);
        params.Width = frame.Width();
        params.Height = frame.Height();
        params.FileType = AVI;
        params.FileName = fileName;
        at = index + 1;
        Progress(k * 100 / count);
        if (FAborting)
            return;
    }
}
