#pragma once

#include "imageio/io_params.h"
#include "imageio/io_progress.h"
#include "platform/color.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;
class TBitmap;
class TPictorIO;
class TPxBitmap;

// An image view that a TPictorIO can be attached to (the views live above this library). The view
// tells each registered component when it replaces its bitmap and when it goes away.
class TIOAttachableView
{
public:
    virtual ~TIOAttachableView() = default;
    virtual TBitmap *ViewBitmap() = 0;
    // The view's own image buffer, or nullptr when the view keeps only its bitmap.
    virtual TPxBitmap *ViewPxBitmap() = 0;
    virtual TColor ViewBackground() const = 0;
    virtual void SetViewDpi(int dpiX, int dpiY) = 0;
    virtual int ViewDpiX() const = 0;
    virtual int ViewDpiY() const = 0;
    // The image changed: refresh.
    virtual void ViewImageChanged() = 0;
    virtual void RegisterIO(TPictorIO *io) = 0;
    virtual void UnregisterIO(TPictorIO *io) = 0;
};

// A picture control whose bitmap a TPictorIO can read into and write from; like a view it tells the
// registered components when it goes away.
class TIOPictureControl
{
public:
    virtual ~TIOPictureControl() = default;
    virtual TBitmap *PictureBitmap() = 0;
    virtual void RegisterIO(TPictorIO *io) = 0;
    virtual void UnregisterIO(TPictorIO *io) = 0;
};

// The one way images get into and out of files and streams. It reads into and writes from its
// buffer PxBitmap, which is its own, an attached view's, or a wrapper round an attached bitmap.
// Every load and save entry returns nothing: Aborting() tells afterwards whether it failed.
class TPictorIO
{
public:
    TPictorIO();
    ~TPictorIO();
    TPictorIO(const TPictorIO &) = delete;
    TPictorIO &operator=(const TPictorIO &) = delete;

    TPxBitmap *PxBitmap() { return FPxBitmap; }
    bool OwnsPxBitmap() const { return FOwnsPxBitmap; }
    TBitmap *AttachedBitmap() const { return FAttachedBitmap; }
    void SetAttachedBitmap(TBitmap *bitmap);
    TIOAttachableView *AttachedPictor() const { return FAttachedPictor; }
    void SetAttachedPictor(TIOAttachableView *view);
    TIOPictureControl *AttachedTImage() const { return FAttachedTImage; }
    // Reads into and writes from that buffer (not owned); nullptr gives the component its own again.
    void SetAttachedPxBitmap(TPxBitmap *bitmap);
    void SetAttachedTImage(TIOPictureControl *image);
    // Called by an attached view or control.
    void ViewBitmapReplaced();
    void AttachmentDestroyed(const void *attachment);
    // The bitmap behind the current image.
    TBitmap *GetBitmap();

    TIOParamsVals &Params() { return *FParams; }
    const TIOParamsVals &Params() const { return *FParams; }

    TColor Background() const;
    void SetBackground(TColor color);
    bool StreamHeaders() const { return FStreamHeaders; }
    void SetStreamHeaders(bool value) { FStreamHeaders = value; }
    bool NativePixelFormat() const { return FParams->NativePixelFormat; }
    void SetNativePixelFormat(bool value);
    bool AutoAdjustDPI() const { return FAutoAdjustDPI; }
    void SetAutoAdjustDPI(bool value) { FAutoAdjustDPI = value; }
    bool FilteredAdjustDPI() const { return FFilteredAdjustDPI; }
    void SetFilteredAdjustDPI(bool value) { FFilteredAdjustDPI = value; }
    bool SimplifiedParamsDialogs() const { return FSimplifiedParamsDialogs; }
    void SetSimplifiedParamsDialogs(bool value) { FSimplifiedParamsDialogs = value; }

    bool Aborting() const { return FAborting; }
    // Why the last load from a named file failed, naming the file; empty when it did not fail or
    // nothing more is known than Aborting.
    const QString &LastError() const { return FLastError; }
    void SetAborting(bool value) { FAborting = value; }

    TIOProgressEvent OnProgress;
    std::function<void(TPictorIO *Sender)> OnFinishWork;
    // Called first by DoPreviews; setting handled skips the dialog and counts as confirmed.
    std::function<void(TPictorIO *Sender, bool &handled)> OnDoPreviews;

    // The parameters dialog on pages (TIOPreviewsPage values) for the current picture, the one
    // installed with SetIOParamsDialog (io_previews.h). True when the user confirmed it; false
    // without a picture, without pages to show or without an installed dialog.
    bool DoPreviews(uint16_t pages);

    // Whether SaveToFile writes a picture under a name of that extension (with its dot, any case):
    // the formats of its own and registered formats with a writer.
    static bool WritesExtension(const QString &extension);

    // By extension (the file entries) or by format number (the stream entries and *Format).
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName);
    void LoadFromStream(QIODevice &stream);
    void LoadFromStreamFormat(QIODevice &stream, int fileType);
    void LoadFromFileFormat(const QString &fileName, int fileType);
    void SaveToStream(QIODevice &stream, int fileType);

    void LoadFromFileGIF(const QString &fileName);
    void SaveToFileGIF(const QString &fileName);
    void LoadFromStreamGIF(QIODevice &stream);
    void SaveToStreamGIF(QIODevice &stream);
    void LoadFromFileJpeg(const QString &fileName);
    void SaveToFileJpeg(const QString &fileName);
    void LoadFromStreamJpeg(QIODevice &stream);
    void SaveToStreamJpeg(QIODevice &stream);
    void LoadFromFilePNG(const QString &fileName);
    void SaveToFilePNG(const QString &fileName);
    void LoadFromStreamPNG(QIODevice &stream);
    void SaveToStreamPNG(QIODevice &stream);
    void LoadFromFileBMP(const QString &fileName);
    void SaveToFileBMP(const QString &fileName);
    void LoadFromStreamBMP(QIODevice &stream);
    void SaveToStreamBMP(QIODevice &stream);
    void LoadFromFilePCX(const QString &fileName);
    void SaveToFilePCX(const QString &fileName);
    void LoadFromStreamPCX(QIODevice &stream);
    void SaveToStreamPCX(QIODevice &stream);

    // Fills Params from a file's or stream's header without touching the image.
    void ParamsFromFile(const QString &fileName);
    void ParamsFromStream(QIODevice &stream);
    void ParamsFromFileFormat(const QString &fileName, int fileType);
    void ParamsFromStreamFormat(QIODevice &stream, int fileType);

    // Makes the pixels square when DpiX and DpiY differ.
    void AdjustDpi();
    void DoFinishWork();

private:
    struct Impl;
    friend struct Impl;

    void MakeOwnBuffer();
    void DropOwnBuffer();
    void DetachView();
    void UpdateAttachments();
    bool CheckBuffer();

    TPxBitmap *FPxBitmap = nullptr;
    std::unique_ptr<TPxBitmap> FOwnBuffer;
    bool FOwnsPxBitmap = true;
    TBitmap *FAttachedBitmap = nullptr;
    TIOAttachableView *FAttachedPictor = nullptr;
    TIOPictureControl *FAttachedTImage = nullptr;
    std::unique_ptr<TIOParamsVals> FParams;
    TColor FBackground = clBlack;
    bool FStreamHeaders = false;
    bool FAutoAdjustDPI = false;
    bool FFilteredAdjustDPI = false;
    bool FSimplifiedParamsDialogs = true;
    bool FAborting = false;
    QString FLastError;
};

// AdjustDpi for a buffer and its parameters outside a component (the multi-image loader).
void AdjustBitmapDpi(TPxBitmap &bitmap, TIOParamsVals &params, bool filtered);
