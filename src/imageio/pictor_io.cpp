#include "imageio/pictor_io.h"

#include "image/px_bitmap.h"
#include "imageio/io_codec.h"
#include "platform/bitmap.h"

TPictorIO::TPictorIO()
{
    InitializeImageIO();
    MakeOwnBuffer();
    FParams = std::make_unique<TIOParamsVals>(this);
}

TPictorIO::~TPictorIO()
{
    DetachView();
    if (FAttachedTImage)
        FAttachedTImage->UnregisterIO(this);
}

void TPictorIO::MakeOwnBuffer()
{
    FOwnBuffer = std::make_unique<TPxBitmap>();
    FPxBitmap = FOwnBuffer.get();
    FOwnsPxBitmap = true;
}

void TPictorIO::DropOwnBuffer() {}
void TPictorIO::DetachView() {}
void TPictorIO::UpdateAttachments() {}
bool TPictorIO::CheckBuffer()
{
    return FPxBitmap != nullptr;
}
void TPictorIO::SetAttachedBitmap(TBitmap *) {}
void TPictorIO::SetAttachedPictor(TIOAttachableView *) {}
void TPictorIO::SetAttachedTImage(TIOPictureControl *) {}
void TPictorIO::ViewBitmapReplaced() {}
void TPictorIO::AttachmentDestroyed(const void *) {}
TBitmap *TPictorIO::GetBitmap()
{
    return FAttachedBitmap;
}
TColor TPictorIO::Background() const
{
    return FBackground;
}
void TPictorIO::SetBackground(TColor color)
{
    FBackground = color;
}
void TPictorIO::SetNativePixelFormat(bool value)
{
    FParams->NativePixelFormat = value;
}
void TPictorIO::DoFinishWork()
{
    if (OnFinishWork)
        OnFinishWork(this);
}
void TPictorIO::AdjustDpi() {}
void AdjustBitmapDpi(TPxBitmap &, TIOParamsVals &, bool) {}

#define QUILLORA_STUB_FILE(name)                                                                             \
    void TPictorIO::name(const QString &)                                                                    \
    {                                                                                                        \
        FAborting = true;                                                                                    \
        DoFinishWork();                                                                                      \
    }
#define QUILLORA_STUB_STREAM(name)                                                                           \
    void TPictorIO::name(QIODevice &)                                                                        \
    {                                                                                                        \
        FAborting = true;                                                                                    \
        DoFinishWork();                                                                                      \
    }
QUILLORA_STUB_FILE(LoadFromFile)
QUILLORA_STUB_FILE(SaveToFile)
QUILLORA_STUB_STREAM(LoadFromStream)
void TPictorIO::LoadFromStreamFormat(QIODevice &, int)
{
    FAborting = true;
}
void TPictorIO::LoadFromFileFormat(const QString &, int)
{
    FAborting = true;
}
void TPictorIO::SaveToStream(QIODevice &, int)
{
    FAborting = true;
}
QUILLORA_STUB_FILE(LoadFromFileGIF)
QUILLORA_STUB_FILE(SaveToFileGIF)
QUILLORA_STUB_STREAM(LoadFromStreamGIF)
QUILLORA_STUB_STREAM(SaveToStreamGIF)
QUILLORA_STUB_FILE(LoadFromFileJpeg)
QUILLORA_STUB_FILE(SaveToFileJpeg)
QUILLORA_STUB_STREAM(LoadFromStreamJpeg)
QUILLORA_STUB_STREAM(SaveToStreamJpeg)
QUILLORA_STUB_FILE(LoadFromFilePNG)
QUILLORA_STUB_FILE(SaveToFilePNG)
QUILLORA_STUB_STREAM(LoadFromStreamPNG)
QUILLORA_STUB_STREAM(SaveToStreamPNG)
QUILLORA_STUB_FILE(LoadFromFileBMP)
QUILLORA_STUB_FILE(SaveToFileBMP)
QUILLORA_STUB_STREAM(LoadFromStreamBMP)
QUILLORA_STUB_STREAM(SaveToStreamBMP)
QUILLORA_STUB_FILE(LoadFromFilePCX)
QUILLORA_STUB_FILE(SaveToFilePCX)
QUILLORA_STUB_STREAM(LoadFromStreamPCX)
QUILLORA_STUB_STREAM(SaveToStreamPCX)
QUILLORA_STUB_FILE(ParamsFromFile)
QUILLORA_STUB_STREAM(ParamsFromStream)
void TPictorIO::ParamsFromFileFormat(const QString &, int)
{
    FAborting = true;
}
void TPictorIO::ParamsFromStreamFormat(QIODevice &, int)
{
    FAborting = true;
}
