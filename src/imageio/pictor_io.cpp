/*
 * TPictorIO loads and saves pictures by choosing a format number from a file's extension, from a
 * format detected in a stream, or from the caller, and then sending it through Impl's shared load
 * or save path. That path reaches the built codec table, Qt's reader, or a registered format
 * record. The pixel buffer is either the object's own TPxBitmap or one borrowed from an attached
 * view, picture control, TBitmap or TPxBitmap, and the attachment setters keep FPxBitmap,
 * FOwnBuffer, FOwnsPxBitmap and FAttachedBitmap in step with each other. FAborting is the result
 * every entry leaves behind, with FLastError holding a message where one is known, and most
 * entries end by calling DoFinishWork. After a load, AdjustDpi can resample the picture so that
 * its pixels are square.
 */
#include "imageio/pictor_io.h"

#include "image/px_bitmap.h"
#include "image/px_mask.h"
#include "image/px_resample.h"
#include "imageio/format_registry.h"
#include "imageio/gif_screen.h"
#include "imageio/io_codec.h"
#include "imageio/io_stream.h"
#include "imageio/jpeg_metadata.h"
#include "imageio/qt_image_reader.h"
#include "platform/bitmap.h"
#include "platform/picture_bounds.h"
#include "platform/picture_reader.h"
#include "platform/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSize>

#include <cmath>
#include <cstring>
#include <exception>

// Every load and save runs the same steps around the format's own reader or writer: Aborting is
// cleared, the buffer is checked (an attached bitmap wrapped afresh, as it may have been resized
// since), the parameters cleared before a load, and afterwards the default resolution, the format
// number and file name set and the attachments told. Failures of any kind end as Aborting: a file
// that could not be opened or created, a format that is not built, a reader that gave up or threw.
// A save to a file writes a temporary file that replaces the old one only when the writer finished
// without Aborting, so a failed save never leaves a half-written file in place of a good one.

namespace {

using namespace TIOFileType;

// Any resolution below 2 is replaced by this value once a load succeeds (see Loaded).
constexpr int DefaultDpi = 300;

// Extensions of the fixed tables, lower case with the dot.
bool ExtensionIn(const QString &ext, std::initializer_list<const char *> list)
{
    // The comparison is exact, so the extension must already be in lower case, as LowerExtension
    // returns it.
    for (const char *e : list)
        if (ext == QLatin1String(e))
            return true;
    return false;
}

// From the last ".", inclusive, in lower case; empty when the name has none.
QString LowerExtension(const QString &fileName)
{
    // For "photo.tar.gz" this gives ".gz".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot that comes before the last '/' belongs to a directory and not to the name, so
    // "dir.v2/file" gives an empty string rather than "/file".
    if (dot < 0 || fileName.indexOf(u'/', dot) >= 0)
        return {};
    return fileName.mid(dot).toLower();
}

// Maps a lower-case extension with its dot to a format number, and several extensions share one
// number (".tiff" and ".g3f" both give TIFF). Anything not listed gives Unknown, which
// LoadFromFile hands to the registry.
int LoadTypeOfExtension(const QString &ext)
{
    if (ExtensionIn(ext, {".jpg", ".jpeg", ".jpe"}))
        return JPEG;
    if (ExtensionIn(ext, {".jp2"}))
        return J2K;
    if (ExtensionIn(ext, {".j2k", ".jpc", ".j2c"}))
        return J2KCS;
    if (ExtensionIn(ext, {".png"}))
        return PNG;
    if (ExtensionIn(ext, {".tif", ".tiff", ".fax", ".g3n", ".g3f"}))
        return TIFF;
    if (ExtensionIn(ext, {".pcx"}))
        return PCX;
    if (ExtensionIn(ext, {".gif"}))
        return GIF;
    if (ExtensionIn(ext, {".wmf"}))
        return WMF;
    if (ExtensionIn(ext, {".emf"}))
        return EMF;
    if (ExtensionIn(ext, {".bmp", ".dib", ".rle"}))
        return BMP;
    if (ExtensionIn(ext, {".cur"}))
        return CUR;
    if (ExtensionIn(ext, {".ico"}))
        return ICO;
    if (ExtensionIn(ext, {".tga", ".targa", ".vda", ".icb", ".vst", ".win"}))
        return TGA;
    if (ExtensionIn(ext, {".pxm", ".ppm", ".pgm", ".pbm"}))
        return PXM;
    if (ExtensionIn(ext, {".wbmp"}))
        return WBMP;
    if (ExtensionIn(ext, {".avi"}))
        return AVI;
    return Unknown;
}

// This differs from the load table: WMF, EMF, CUR and AVI are missing, and PS and PDF are added.
// SaveToFile then refuses PS and PDF because they are not own formats.
int SaveTypeOfExtension(const QString &ext)
{
    if (ExtensionIn(ext, {".jpg", ".jpeg", ".jpe"}))
        return JPEG;
    if (ExtensionIn(ext, {".jp2"}))
        return J2K;
    if (ExtensionIn(ext, {".j2k", ".jpc", ".j2c"}))
        return J2KCS;
    if (ExtensionIn(ext, {".pcx"}))
        return PCX;
    if (ExtensionIn(ext, {".gif"}))
        return GIF;
    if (ExtensionIn(ext, {".tif", ".tiff", ".fax", ".g3f", ".g3n"}))
        return TIFF;
    if (ExtensionIn(ext, {".png"}))
        return PNG;
    if (ExtensionIn(ext, {".bmp", ".dib", ".rle"}))
        return BMP;
    if (ExtensionIn(ext, {".tga", ".targa", ".vda", ".icb", ".vst", ".win"}))
        return TGA;
    if (ExtensionIn(ext, {".pxm", ".pbm", ".pgm", ".ppm"}))
        return PXM;
    if (ExtensionIn(ext, {".ico"}))
        return ICO;
    if (ExtensionIn(ext, {".wbmp"}))
        return WBMP;
    if (ExtensionIn(ext, {".ps", ".eps"}))
        return PS;
    if (ExtensionIn(ext, {".pdf"}))
        return PDF;
    return Unknown;
}

// The formats this program writes itself; every other fixed-table format it only reads, or not at
// all, and its saves end in Aborting.
bool IsOwnFormat(int type)
{
    return type == GIF || type == JPEG || type == PCX || type == BMP || type == PNG;
}

// The 12-byte stream header some stream writers put before their data: a five-byte signature,
// three bytes of nothing, and the length of the data that follows.
constexpr int StreamHeaderSize = 12;

// Called after the data has been written, where start is the position of the 12 reserved zero
// bytes. It seeks back, fills the header in, and returns to the end. Example: start 0 and end 1012
// give a length of 1000. If the seek back fails, aborting is set and the zero bytes stay in place.
void WriteStreamHeader(QIODevice &stream, qint64 start, const char signature[5], bool &aborting)
{
    const qint64 end = stream.pos();
    uint8_t header[StreamHeaderSize] = {};
    std::memcpy(header, signature, 5);
    const qint64 length = end - start - StreamHeaderSize;
    // The length is clamped so that it fits the 32-bit field.
    PutLE32(header + 8, uint32_t(length > 0x7FFFFFFF ? 0x7FFFFFFF : length));
    if (!stream.seek(start)) {
        aborting = true;
        return;
    }
    SafeStreamWrite(stream, aborting, header, StreamHeaderSize);
    // Going back to the end lets any later writes follow the data and not overwrite it.
    stream.seek(end);
}

// Copies an 8-bit mask into the image's alpha channel.
void MaskToAlpha(TPxMask &mask, TPxBitmap &bitmap)
{
    // Only an 8-bit mask of exactly the picture's size is copied, and only when the bitmap already
    // has an alpha channel. In every other case the image stays as it is.
    if (mask.BitsPerPixel() != 8 || mask.Width() != bitmap.Width() || mask.Height() != bitmap.Height())
        return;
    TPxBitmap *alpha = bitmap.AlphaChannel();
    if (!alpha)
        return;
    // opaque stays true only while every byte seen is 255. The inner scan stops at the first other
    // value, but every row is still copied.
    bool opaque = true;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t *src = mask.ScanLine(y);
        uint8_t *dst = alpha->ScanLine(y);
        std::memcpy(dst, src, size_t(bitmap.Width()));
        for (int x = 0; x < bitmap.Width() && opaque; ++x)
            opaque = src[x] == 255;
    }
    // The flag is set on both the alpha channel and the image, so either can report that the
    // picture has no transparency.
    alpha->SetFullyOpaque(opaque);
    bitmap.SetFullyOpaque(opaque);
}

// Expects an alpha channel to be present; Save calls this only when HasAlphaChannel is true. The
// mask is marked full when every alpha byte is 255.
std::unique_ptr<TPxMask> AlphaToMask(TPxBitmap &bitmap)
{
    auto mask = std::make_unique<TPxMask>();
    mask->AllocBits(bitmap.Width(), bitmap.Height(), 8);
    TPxBitmap *alpha = bitmap.AlphaChannel();
    bool full = true;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t *src = alpha->ScanLine(y);
        std::memcpy(mask->ScanLine(y), src, size_t(bitmap.Width()));
        for (int x = 0; x < bitmap.Width() && full; ++x)
            full = src[x] == 255;
    }
    mask->SetFull(full);
    return mask;
}

// The image at the new size: by nearest neighbour in its own format, or with the fast linear filter
// in 24 bits; an alpha channel goes along by nearest neighbour.
void ResampleInto(TPxBitmap &src, TPxBitmap &dst, int width, int height, bool filtered)
{
    if (filtered) {
        // src itself is converted in place, so a palette image has already lost its palette before
        // the result replaces it.
        src.SetPixelFormat(TPxPixelFormat::px24RGB);
        dst.Allocate(width, height, TPxPixelFormat::px24RGB);
        ResampleFastLinear(src, dst, nullptr, {});
    } else {
        dst.Allocate(width, height, src.PixelFormat());
        // Nearest neighbour copies palette indices, so an 8-bit palette image needs its palette
        // copied for those indices to keep their colours.
        for (int i = 0; src.PixelFormat() == TPxPixelFormat::px8p && i < src.PaletteCount(); ++i) {
            TRgbRecord c;
            src.GetPaletteColor(i, c);
            dst.SetPaletteColor(i, c);
        }
        ResampleNearest(src, dst, nullptr, {});
    }
    // The alpha channel is always resampled by nearest neighbour, even when the colour is
    // filtered.
    if (src.HasAlphaChannel())
        ResampleNearest(*src.AlphaChannel(), *dst.AlphaChannel(), nullptr, {});
}

// The new size that makes the pixels square; false when nothing is to be done.
bool SquarePixelSize(const TPxBitmap &bitmap, int dpiX, int dpiY, int &width, int &height, int &dpi)
{
    // Nothing is done when the two resolutions are equal, when either is missing, or when the
    // image is empty.
    if (dpiX == dpiY || dpiX <= 0 || dpiY <= 0 || bitmap.Width() <= 0 || bitmap.Height() <= 0)
        return false;
    width = bitmap.Width();
    height = bitmap.Height();
    double size;
    // The longer side keeps its pixel count, and the other side is rescaled to the longer side's
    // resolution, so it can grow or shrink. Example: 1000 x 500 at 200 x 100 dpi gives height
    // trunc(500 / 100 * 200) = 1000 and dpi 200. At 100 x 200 dpi it gives height 250 and dpi 100.
    // A square image takes the else branch, where its width changes.
    if (width > height) {
        size = std::trunc(double(height) / dpiY * dpiX);
        dpi = dpiX;
    } else {
        size = std::trunc(double(width) / dpiX * dpiY);
        dpi = dpiY;
    }
    // A damaged resolution must not ask for an image no one could hold.
    const double other = width > height ? width : height;
    // The check refuses a side below 1 pixel, a side past int's range, and a total past
    // TPxBitmap::MaxPixels, where other is the side that is kept.
    if (size < 1 || size > 2147483647.0 || size * other > double(TPxBitmap::MaxPixels))
        return false;
    (width > height ? height : width) = int(size);
    return true;
}

// Works into a fresh bitmap, so a throw from allocation or resampling leaves bitmap unreplaced and
// returns false. A filtered attempt may still have turned bitmap into 24 bits by then.
bool Resampled(TPxBitmap &bitmap, int width, int height, bool filtered)
{
    try {
        TPxBitmap result;
        ResampleInto(bitmap, result, width, height, filtered);
        bitmap.Assign(result);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

// ---- Attachments ------------------------------------------------------------------------------

TPictorIO::TPictorIO()
{
    // Starts with an empty own buffer, so FPxBitmap is never null after construction.
    InitializeImageIO();
    MakeOwnBuffer();
    FParams = std::make_unique<TIOParamsVals>(this);
}

TPictorIO::~TPictorIO()
{
    // Both the view and the picture control were registered with RegisterIO, and both are
    // unregistered here.
    DetachView();
    if (FAttachedTImage)
        FAttachedTImage->UnregisterIO(this);
}

void TPictorIO::MakeOwnBuffer()
{
    // Always a fresh, empty bitmap. Any picture in the previous own buffer is released, and a
    // borrowed buffer is no longer used.
    FOwnBuffer = std::make_unique<TPxBitmap>();
    FPxBitmap = FOwnBuffer.get();
    FOwnsPxBitmap = true;
}

void TPictorIO::DropOwnBuffer()
{
    // This leaves FPxBitmap null, so every caller assigns a borrowed buffer right after it.
    FOwnBuffer.reset();
    FPxBitmap = nullptr;
    FOwnsPxBitmap = false;
}

void TPictorIO::DetachView()
{
    if (FAttachedPictor)
        FAttachedPictor->UnregisterIO(this);
    FAttachedPictor = nullptr;
}

// A null view falls back to an own empty buffer. A view and a picture control are never attached
// at the same time, so attaching a view drops the control first. Registration comes before
// ViewBitmapReplaced reads the view's bitmaps.
void TPictorIO::SetAttachedPictor(TIOAttachableView *view)
{
    DetachView();
    if (!view) {
        FAttachedBitmap = nullptr;
        MakeOwnBuffer();
        return;
    }
    if (FAttachedTImage) {
        FAttachedTImage->UnregisterIO(this);
        FAttachedTImage = nullptr;
    }
    FAttachedPictor = view;
    view->RegisterIO(this);
    ViewBitmapReplaced();
}

// When the view offers a TPxBitmap, it is used directly and FAttachedBitmap is cleared.
// CheckBuffer then never re-wraps it, and UpdateAttachments never strips its alpha. Otherwise a
// new own buffer wraps the view's TBitmap.
void TPictorIO::ViewBitmapReplaced()
{
    if (!FAttachedPictor)
        return;
    FAttachedBitmap = FAttachedPictor->ViewBitmap();
    if (TPxBitmap *buffer = FAttachedPictor->ViewPxBitmap()) {
        DropOwnBuffer();
        FPxBitmap = buffer;
        FAttachedBitmap = nullptr;
    } else {
        MakeOwnBuffer();
        FPxBitmap->WrapTBitmap(FAttachedBitmap);
    }
}

void TPictorIO::SetAttachedBitmap(TBitmap *bitmap)
{
    // A null bitmap is ignored while a view or control is attached, because their bitmap is the
    // one FAttachedBitmap tracks. With nothing attached, null simply leaves an own empty buffer.
    if (!bitmap && (FAttachedPictor || FAttachedTImage))
        return;
    DetachView();
    if (bitmap && FAttachedTImage) {
        FAttachedTImage->UnregisterIO(this);
        FAttachedTImage = nullptr;
    }
    FAttachedBitmap = bitmap;
    MakeOwnBuffer();
    if (bitmap)
        FPxBitmap->WrapTBitmap(bitmap);
}

// Attaching a control drops any view and any earlier control. A control that has no PictureBitmap
// leaves an own empty buffer.
void TPictorIO::SetAttachedTImage(TIOPictureControl *image)
{
    DetachView();
    if (FAttachedTImage)
        FAttachedTImage->UnregisterIO(this);
    FAttachedTImage = image;
    MakeOwnBuffer();
    FAttachedBitmap = nullptr;
    if (!image)
        return;
    image->RegisterIO(this);
    FAttachedBitmap = image->PictureBitmap();
    if (FAttachedBitmap)
        FPxBitmap->WrapTBitmap(FAttachedBitmap);
}

// The TPxBitmap is borrowed and not owned. Because FOwnsPxBitmap becomes false, CheckBuffer never
// re-wraps it. A null pointer returns to an own buffer.
void TPictorIO::SetAttachedPxBitmap(TPxBitmap *bitmap)
{
    DetachView();
    if (FAttachedTImage) {
        FAttachedTImage->UnregisterIO(this);
        FAttachedTImage = nullptr;
    }
    FAttachedBitmap = nullptr;
    if (!bitmap) {
        MakeOwnBuffer();
        return;
    }
    DropOwnBuffer();
    FPxBitmap = bitmap;
}

// Attachments are matched by address, and a null pointer never matches. When either attachment
// goes away, later loads and saves work on a fresh own buffer.
void TPictorIO::AttachmentDestroyed(const void *attachment)
{
    if (attachment && attachment == FAttachedPictor) {
        FAttachedPictor = nullptr;
        FAttachedBitmap = nullptr;
        MakeOwnBuffer();
    }
    if (attachment && attachment == FAttachedTImage) {
        FAttachedTImage = nullptr;
        FAttachedBitmap = nullptr;
        MakeOwnBuffer();
    }
}

// Gives the TBitmap behind the buffer: the attached one, or the one a TBitmap-located buffer
// holds, or null for a plain TPxBitmap.
TBitmap *TPictorIO::GetBitmap()
{
    if (FAttachedBitmap)
        return FAttachedBitmap;
    if (FPxBitmap && FPxBitmap->Location() == TPxLocation::pxTBitmap)
        return FPxBitmap->VclBitmap();
    return nullptr;
}

TColor TPictorIO::Background() const
{
    // The view's background takes precedence while a view is attached. SetBackground is then
    // ignored, so the backgrounds that Loaded sets for PNG and GIF have no effect.
    return FAttachedPictor ? FAttachedPictor->ViewBackground() : FBackground;
}

void TPictorIO::SetBackground(TColor color)
{
    if (!FAttachedPictor)
        FBackground = color;
}

void TPictorIO::SetNativePixelFormat(bool value)
{
    FParams->NativePixelFormat = value;
}

bool TPictorIO::CheckBuffer()
{
    // Only an owned buffer that wraps a TBitmap is re-wrapped; a borrowed TPxBitmap is used as it
    // is. The result is false only when there is no buffer at all.
    if (FAttachedBitmap && FOwnsPxBitmap && FPxBitmap)
        FPxBitmap->WrapTBitmap(FAttachedBitmap, false);
    return FPxBitmap != nullptr;
}

void TPictorIO::UpdateAttachments()
{
    // An alpha channel is removed when the buffer stands for a TBitmap.
    if (FAttachedBitmap && FPxBitmap)
        FPxBitmap->RemoveAlphaChannel();
    // A view is told before a bare bitmap. A plain TPxBitmap attachment gets no notice.
    if (FAttachedPictor)
        FAttachedPictor->ViewImageChanged();
    else if (FAttachedBitmap)
        FAttachedBitmap->Changed();
}

void TPictorIO::DoFinishWork()
{
    if (OnFinishWork)
        OnFinishWork(this);
}

// ---- The shared steps of every entry -----------------------------------------------------------

struct TPictorIO::Impl
{
    // Aborting points at io.FAborting, so whatever a codec sets there is the result the entry
    // reports.
    static TIOProgressRecord Progress(TPictorIO &io)
    {
        TIOProgressRecord progress;
        progress.OnProgress = io.OnProgress;
        progress.Sender = &io;
        progress.Aborting = &io.FAborting;
        return progress;
    }

    // Runs a codec or reader; anything thrown inside becomes Aborting.
    template <class F> static void Guarded(TPictorIO &io, F &&f)
    {
        // A std::exception keeps its message in FLastError. Any other throw only sets Aborting and
        // leaves FLastError as it was.
        try {
            f();
        } catch (const std::exception &e) {
            io.FAborting = true;
            io.FLastError = QString::fromUtf8(e.what());
        } catch (...) {
            io.FAborting = true;
        }
    }

    // The reader of a format number: the built codec, or Qt's reader for the formats this program
    // only loads.
    static bool ReadWith(TPictorIO &io, int type, QIODevice &stream, TPxBitmap &bitmap, TIOReadContext &ctx)
    {
        // The built codec is tried first and Qt's reader second. When neither exists, Aborting is
        // set and the result is false.
        TIOProgressRecord progress = Progress(io);
        if (const TIOCodec *codec = FindCodec(type); codec && codec->Read) {
            Guarded(io, [&] { codec->Read(stream, bitmap, *io.FParams, progress, ctx); });
            return true;
        }
        if (QtReadsFormat(type)) {
            Guarded(io, [&] { QtImageRead(type, stream, bitmap, *io.FParams, progress, ctx); });
            return true;
        }
        io.FAborting = true;
        return false;
    }

    // Steps 2 to 7 of a load from the stream's position. fileName is empty for stream loads.
    static void Load(TPictorIO &io, int type, QIODevice &stream, const QString &fileName, bool isFile)
    {
        // CheckBuffer comes before ClearForLoad, so a missing buffer leaves the parameters
        // untouched. ctx.Size starts as every byte from the position to the end, and a stream
        // header can then shrink it.
        io.FAborting = false;
        if (!io.CheckBuffer())
            return;
        TIOParamsVals &params = *io.FParams;
        params.ClearForLoad();
        TIOReadContext ctx;
        ctx.Size = BytesLeft(stream);
        qint64 endOfHeaderData = -1;
        // A stream header is looked for only in stream loads, and a PCX stream that lacks a
        // required header ends the load here.
        if (!isFile && !ReadStreamHeader(io, type, stream, ctx, endOfHeaderData))
            return;
        // A picture its bytes cannot fill, or one larger than the program takes, is refused before
        // any reader makes room for it.
        if (IsOwnFormat(type) || QtReadsFormat(type)) {
            // A format hint is passed to DeclaredSizeRefusal only for TGA and WBMP.
            const QByteArray unmarked = type == TGA ? "tga" : type == WBMP ? "wbmp" : "";
            QSize declared;
            QString refusal = DeclaredSizeRefusal(stream, unmarked, &declared);
            // A file's refusal is prefixed with its native path. A stream's refusal gets its first
            // letter capitalised so that it reads as a sentence.
            if (!refusal.isEmpty())
                refusal = isFile ? QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + refusal
                                 : refusal.left(1).toUpper() + refusal.mid(1);
            else if (int64_t(declared.width()) * declared.height() > MaxPicturePixels)
                refusal =
                    QStringLiteral("%1 is too large (%2 x %3).")
                        .arg(isFile ? QDir::toNativeSeparators(fileName) : QStringLiteral("The picture"))
                        .arg(declared.width())
                        .arg(declared.height());
            if (!refusal.isEmpty()) {
                io.FAborting = true;
                io.FLastError = refusal;
                // On refusal too, the stream is moved past the header's block, so a caller reading
                // on starts after it.
                if (endOfHeaderData >= 0)
                    stream.seek(endOfHeaderData);
                return;
            }
        }
        // The current background is handed to the PNG reader through the parameters before the
        // read.
        if (type == PNG)
            params.PNGBackground = ColorToRgbRecord(io.Background());

        if (type == GIF) {
            LoadGifFrames(io, stream, ctx);
        } else {
            // Decoded aside and handed over only when whole: a damaged file leaves the image as it was.
            TPxBitmap decoded;
            ReadWith(io, type, stream, decoded, ctx);
            if (!io.FAborting) {
                // A mask delivered by the reader becomes the image's alpha channel before the
                // image is handed over.
                if (ctx.Mask)
                    MaskToAlpha(*ctx.Mask, decoded);
                Deliver(io, decoded);
            }
        }
        // The stream ends at the header's stated end, however far the reader went. Without a
        // header the position is wherever the reader left it.
        if (endOfHeaderData >= 0)
            stream.seek(endOfHeaderData);
        if (io.FAborting)
            return;
        Loaded(io, type, fileName);
    }

    static void Deliver(TPictorIO &io, TPxBitmap &image)
    {
        // The target's alpha is dropped first. A TBitmap-located target receives a copy through
        // Assign; any other target has the decoded content moved into it.
        TPxBitmap &target = *io.FPxBitmap;
        target.RemoveAlphaChannel();
        if (target.Location() == TPxLocation::pxTBitmap)
            target.Assign(image);
        else
            image.MoveContentTo(target);
    }

    // What every successful load does at its end.
    static void Loaded(TPictorIO &io, int type, const QString &fileName)
    {
        TIOParamsVals &params = *io.FParams;
        // Example: a file giving 0 x 150 becomes 300 x 150 here, and AdjustDpi (when enabled) then
        // resamples it to square pixels.
        if (params.DpiX() < 2)
            params.SetDpiX(DefaultDpi);
        if (params.DpiY() < 2)
            params.SetDpiY(DefaultDpi);
        if (type == JPEG)
            ParseJpegMetadata(params);
        if (type == PNG)
            io.SetBackground(RgbRecordToColor(params.PNGBackground));
        // A GIF with transparency reports its transparent colour as the background, and one
        // without reports its background colour.
        if (type == GIF)
            io.SetBackground(
                RgbRecordToColor(params.GIFTransparent ? params.GIFTranspColor : params.GIFBackground));
        // AdjustDpi runs before the view is given the resolution, so the view receives the squared
        // values.
        if (io.FAutoAdjustDPI)
            io.AdjustDpi();
        params.FileType = type;
        params.FileName = fileName;
        if (io.FAttachedPictor)
            io.FAttachedPictor->SetViewDpi(params.DpiX(), params.DpiY());
        io.UpdateAttachments();
    }

    // JPEG streams may start with the 12-byte header (always looked for); PCX streams have one while
    // StreamHeaders is set ("PCX2" with a length, or the older 4-byte "PCX" header running to the end).
    static bool ReadStreamHeader(TPictorIO &io, int type, QIODevice &stream, TIOReadContext &ctx, qint64 &end)
    {
        // JPEG streams are always checked; PCX streams are checked only while FStreamHeaders is
        // set.
        if (type != JPEG && !(type == PCX && io.FStreamHeaders))
            return true;
        const qint64 start = stream.pos();
        const QByteArray header = stream.read(StreamHeaderSize);
        const auto starts = [&](const char *sig, int n) {
            return header.size() >= n && std::memcmp(header.constData(), sig, size_t(n)) == 0;
        };
        const char *signature = type == JPEG ? "JFIF\0" : "PCX2\0";
        // Example: a header at 100 declaring 5000 bytes in a 3000-byte stream gives ctx.Size =
        // min(5000, 3000 - 112) = 2888 and end = min(5112, 3000) = 3000. The reader then starts
        // just after the 12 bytes.
        if (header.size() == StreamHeaderSize && starts(signature, 5)) {
            const int64_t length = GetLE32(reinterpret_cast<const uint8_t *>(header.constData()) + 8);
            ctx.Size = std::min<int64_t>(length, BytesLeft(stream));
            // A length past the stream's end (a damaged header) leaves the stream at its end.
            end = std::min<qint64>(start + StreamHeaderSize + length, stream.size());
            return true;
        }
        // The older header is only "PCX\0" with no length, so the reader gets everything up to the
        // end and end stays -1.
        if (type == PCX && starts("PCX\0", 4)) {
            stream.seek(start + 4);
            ctx.Size = BytesLeft(stream);
            return true;
        }
        // Without a recognised header, the stream is rewound. JPEG is then read from its start,
        // while PCX fails with Aborting and no message.
        stream.seek(start);
        if (type == PCX) {
            io.FAborting = true;
            return false;
        }
        return true;
    }

    // Frame GIFImageIndex as it looks when the animation plays: every frame up to it drawn in turn
    // onto the logical screen (gif_screen.h).
    static void LoadGifFrames(TPictorIO &io, QIODevice &stream, TIOReadContext &ctx)
    {
        TIOParamsVals &params = *io.FParams;
        // Each pass reads again from the same start and asks for frame i. Example: wanted 3 in a
        // 10-frame file adds frames 0 to 3 and delivers after i = 3; wanted 20 in a 5-frame file
        // stops at i = 4.
        const qint64 start = stream.pos();
        const int wanted = params.GIFImageIndex;
        TGifScreen screen;
        for (int i = 0;; ++i) {
            stream.seek(start);
            params.GIFImageIndex = i;
            // Every pass reads the whole file and with it all its comments; they are kept once.
            params.GIFComments.clear();
            TPxBitmap frame;
            TIOReadContext frameCtx;
            frameCtx.Size = ctx.Size;
            ReadWith(io, GIF, stream, frame, frameCtx);
            if (io.FAborting) {
                // What was composed so far stays, as a cancelled read leaves it.
                if (!screen.Empty())
                    Deliver(io, screen.Picture());
                break;
            }
            if (frameCtx.Mask)
                MaskToAlpha(*frameCtx.Mask, frame);
            const int n = frameCtx.ImageCount;
            // Fewer than two frames means there is nothing to compose, so the frame itself is
            // delivered.
            if (n < 2) {
                Deliver(io, frame);
                break;
            }
            // Add runs guarded because composing can throw, and a throw then ends the loop with
            // nothing delivered.
            Guarded(io, [&] { screen.Add(frame, params); });
            if (io.FAborting)
                break;
            // The percentage counts frames read, for example i = 2 of 8 gives 25.
            if (io.OnProgress && n > 0)
                io.OnProgress(&io, i * 100 / n);
            // An Aborting set during the progress call also ends the loop, and the screen composed
            // so far is still delivered.
            if (io.FAborting || i + 1 >= n || i >= wanted) {
                Deliver(io, screen.Picture());
                break;
            }
        }
        // The caller's index is put back, since every pass overwrote it.
        params.GIFImageIndex = wanted;
    }

    // Steps 2 to 6 of a save at the stream's position. Files never carry a stream header.
    static void Save(TPictorIO &io, int type, QIODevice &stream, bool isFile)
    {
        // Save fails with Aborting when there is no buffer or no built writer for the format.
        io.FAborting = false;
        if (!io.CheckBuffer())
            return;
        const TIOCodec *codec = FindCodec(type);
        if (!codec || !codec->Write) {
            io.FAborting = true;
            return;
        }
        TPxBitmap &bitmap = *io.FPxBitmap;
        TIOParamsVals &params = *io.FParams;
        Guarded(io, [&] {
            // The JPEG and PCX writers receive only 24-bit or 1-bit images. Other formats are
            // converted in place, so the attached image stays converted after the save.
            if (type == JPEG || type == PCX) {
                const TPxPixelFormat f = bitmap.PixelFormat();
                if (f != TPxPixelFormat::px24RGB && f != TPxPixelFormat::px1g)
                    bitmap.SetPixelFormat(TPxPixelFormat::px24RGB);
            }
            if (type == JPEG)
                BuildJpegMetadata(params);
            std::unique_ptr<TPxMask> mask;
            // PNG is the only format whose alpha is passed to the writer, and it goes as an 8-bit
            // mask.
            if (type == PNG && bitmap.HasAlphaChannel())
                mask = AlphaToMask(bitmap);
            // For a header, 12 zero bytes are reserved first and filled in once the data's length
            // is known, only when the writer did not abort.
            const bool header = !isFile && io.FStreamHeaders && (type == JPEG || type == PCX);
            const qint64 start = stream.pos();
            if (header) {
                const uint8_t reserved[StreamHeaderSize] = {};
                SafeStreamWrite(stream, io.FAborting, reserved, StreamHeaderSize);
            }
            TIOProgressRecord progress = Progress(io);
            if (!io.FAborting)
                codec->Write(stream, bitmap, params, progress, mask.get());
            if (header && !io.FAborting)
                WriteStreamHeader(stream, start, type == JPEG ? "JFIF\0" : "PCX2\0", io.FAborting);
        });
    }

    // A save to a file: the file replaces an old one only when the writer finished.
    template <class F> static void SaveFile(TPictorIO &io, const QString &fileName, F &&write)
    {
        // Aborting starts true, so an empty name or a file that cannot be opened reports failure.
        // Save clears it and the writer may set it again. When it is set, commit is never called
        // and QSaveFile discards the temporary file.
        io.FAborting = true;
        QSaveFile file(fileName);
        if (!fileName.isEmpty() && file.open(QIODevice::WriteOnly)) {
            write(file);
            if (io.FAborting || !file.commit())
                io.FAborting = true;
        }
    }

    // A load from a file; the file stays open (and is not written by us) for the length of the read.
    template <class F> static void LoadFile(TPictorIO &io, const QString &fileName, F &&read)
    {
        // OpenRegularFile returns an empty string on success and a message otherwise; that message
        // becomes FLastError and the load fails.
        io.FAborting = true;
        QFile file;
        io.FLastError = OpenRegularFile(file, fileName);
        if (!io.FLastError.isEmpty())
            return;
        read(file);
        // What went wrong inside a reader is told with the file's name.
        const QString shown = QDir::toNativeSeparators(fileName);
        // The file name is added only when the message lacks it, since Load's own refusals already
        // start with it.
        if (io.FAborting && !io.FLastError.isEmpty() && !io.FLastError.startsWith(shown))
            io.FLastError = shown + QStringLiteral(": ") + io.FLastError;
    }

    static void LoadFileEntry(TPictorIO &io, int type, const QString &fileName)
    {
        LoadFile(io, fileName, [&](QFile &file) { Load(io, type, file, fileName, true); });
        io.DoFinishWork();
    }

    static void SaveFileEntry(TPictorIO &io, int type, const QString &fileName)
    {
        SaveFile(io, fileName, [&](QSaveFile &file) { Save(io, type, file, true); });
        io.DoFinishWork();
    }

    static void LoadStreamEntry(TPictorIO &io, int type, QIODevice &stream)
    {
        // Stream loads start with no message, because Load itself never clears FLastError.
        io.FLastError.clear();
        Load(io, type, stream, QString(), false);
        io.DoFinishWork();
    }

    static void SaveStreamEntry(TPictorIO &io, int type, QIODevice &stream)
    {
        Save(io, type, stream, false);
        io.DoFinishWork();
    }

    // Registered formats: a record's own reader; the built-in records carry only placeholders, and
    // for those the formats Qt reads are read through it while the rest set Aborting.
    static void RegistryLoad(TPictorIO &io, const TIOFileFormatInfo *info, QIODevice &stream,
                             const QString &fileName)
    {
        // FileName and FileType are cleared first, so any failure below leaves them empty. The
        // default resolution and the JPEG and GIF steps of Loaded are not applied to registered
        // formats.
        TIOParamsVals &params = *io.FParams;
        params.FileName.clear();
        params.FileType = 0;
        params.ClearForLoad();
        if (!info || !info->ReadFunction) {
            io.FAborting = true;
            return;
        }
        // A built-in record whose format Qt reads goes through the shared Load, and any other
        // built-in record fails.
        if (IsBuiltInRecord(*info)) {
            if (!QtReadsFormat(info->FileType)) {
                io.FAborting = true;
                return;
            }
            Load(io, info->FileType, stream, fileName, !fileName.isEmpty());
            return;
        }
        io.FAborting = false;
        if (!io.CheckBuffer())
            return;
        params.FileName = fileName;
        params.FileType = info->FileType;
        TIOProgressRecord progress = Progress(io);
        // Unlike Load, a registered reader writes straight into the buffer, with no copy kept
        // aside. The last argument is true only for a parameters-only read.
        Guarded(io, [&] { info->ReadFunction(stream, *io.FPxBitmap, params, progress, false); });
        if (io.FAborting)
            return;
        if (io.FAutoAdjustDPI)
            io.AdjustDpi();
        if (io.FAttachedPictor)
            io.FAttachedPictor->SetViewDpi(params.DpiX(), params.DpiY());
        io.UpdateAttachments();
    }

    static void RegistrySave(TPictorIO &io, const TIOFileFormatInfo *info, QIODevice &stream,
                             const QString &fileName)
    {
        // Built-in records never save through the registry; their formats go through Save or are
        // refused.
        if (!info || !info->WriteFunction || IsBuiltInRecord(*info)) {
            io.FAborting = true;
            return;
        }
        io.FAborting = false;
        if (!io.CheckBuffer())
            return;
        TPxBitmap &bitmap = *io.FPxBitmap;
        Guarded(io, [&] {
            // Registered writers, like the JPEG and PCX writers, receive only 24-bit or 1-bit
            // images, converted in place.
            const TPxPixelFormat f = bitmap.PixelFormat();
            if (f != TPxPixelFormat::px24RGB && f != TPxPixelFormat::px1g)
                bitmap.SetPixelFormat(TPxPixelFormat::px24RGB);
            if (!fileName.isEmpty())
                io.FParams->FileName = fileName;
            io.FParams->FileType = info->FileType;
            TIOProgressRecord progress = Progress(io);
            info->WriteFunction(stream, bitmap, *io.FParams, progress);
        });
    }

    // Loads by format number: the built-in numbers through the fixed tables, the others through the
    // registry.
    static void LoadByType(TPictorIO &io, int type, QIODevice &stream, const QString &fileName)
    {
        // A non-empty file name marks a file load, which leaves out the stream header check.
        const bool isFile = !fileName.isEmpty();
        if (IsOwnFormat(type) || QtReadsFormat(type)) {
            Load(io, type, stream, fileName, isFile);
        } else if (type == J2K || type == J2KCS || type == WMF || type == EMF || type == AVI || type == PS ||
                   type == PDF) {
            // Not built: metafiles, JPEG 2000, video, PostScript and PDF.
            io.FParams->ClearForLoad();
            // The formats that are not built fail with cleared parameters and no message.
            io.FAborting = true;
        } else {
            RegistryLoad(io, FindFormatByType(type), stream, fileName);
        }
    }
};

// ---- Entries by name and number ----------------------------------------------------------------

void TPictorIO::LoadFromFile(const QString &fileName)
{
    // Without a buffer this returns without Aborting being set or DoFinishWork being called.
    if (!FPxBitmap)
        return;
    if (fileName.isEmpty() || fileName.left(7).toLower() == QLatin1String("http://")) {
        // Pictures are not fetched from the network.
        FAborting = true;
        FLastError.clear();
        DoFinishWork();
        return;
    }
    const QString ext = LowerExtension(fileName);
    const int type = LoadTypeOfExtension(ext);
    // An unknown extension is looked up in the registry without its dot, so ".xyz" becomes "xyz".
    Impl::LoadFile(*this, fileName, [&](QFile &file) {
        if (type != Unknown)
            Impl::LoadByType(*this, type, file, fileName);
        else
            Impl::RegistryLoad(*this, FindFormatByExtension(ext.mid(1)), file, fileName);
    });
    // A failed load of an unregistered kind leaves no file name or type behind.
    if (type == Unknown && FAborting) {
        FParams->FileName.clear();
        FParams->FileType = 0;
    }
    DoFinishWork();
}

// Needs a dot and at least one character, so ".png" is true and "png" is false. ".tif" is in the
// table but is not an own format, so it is false.
bool TPictorIO::WritesExtension(const QString &extension)
{
    const QString ext = extension.toLower();
    if (!ext.startsWith(u'.') || ext.size() < 2)
        return false;
    const int type = SaveTypeOfExtension(ext);
    if (type != Unknown)
        return IsOwnFormat(type);
    const TIOFileFormatInfo *info = FindFormatByExtension(ext.mid(1));
    return info && info->WriteFunction && !IsBuiltInRecord(*info);
}

void TPictorIO::SaveToFile(const QString &fileName)
{
    // An empty name returns without Aborting being set or DoFinishWork being called.
    if (fileName.isEmpty())
        return;
    const QString ext = LowerExtension(fileName);
    const int type = SaveTypeOfExtension(ext);
    if (type != Unknown) {
        if (IsOwnFormat(type)) {
            Impl::SaveFileEntry(*this, type, fileName);
        } else {
            // Formats this program only reads, or not at all.
            FAborting = true;
            DoFinishWork();
        }
        return;
    }
    // A name without an extension never reaches the registry and fails.
    const TIOFileFormatInfo *info = ext.isEmpty() ? nullptr : FindFormatByExtension(ext.mid(1));
    if (!info || !info->WriteFunction || IsBuiltInRecord(*info)) {
        FAborting = true;
        DoFinishWork();
        return;
    }
    Impl::SaveFile(*this, fileName,
                   [&](QSaveFile &file) { Impl::RegistrySave(*this, info, file, fileName); });
    DoFinishWork();
}

void TPictorIO::LoadFromStream(QIODevice &stream)
{
    // Detection may read from the stream, so the position is restored before the load.
    const qint64 pos = stream.pos();
    const int type = DetectStreamFormat(stream);
    stream.seek(pos);
    LoadFromStreamFormat(stream, type);
}

void TPictorIO::LoadFromStreamFormat(QIODevice &stream, int fileType)
{
    // Both are reset here because LoadByType does not reset them on every path.
    FLastError.clear();
    FAborting = false;
    Impl::LoadByType(*this, fileType, stream, QString());
    DoFinishWork();
}

void TPictorIO::LoadFromFileFormat(const QString &fileName, int fileType)
{
    if (!FPxBitmap)
        return;
    // The file's name is passed on, so the load counts as a file load and no stream header is
    // looked for.
    Impl::LoadFile(*this, fileName, [&](QFile &file) { Impl::LoadByType(*this, fileType, file, fileName); });
    DoFinishWork();
}

void TPictorIO::SaveToStream(QIODevice &stream, int fileType)
{
    if (IsOwnFormat(fileType)) {
        Impl::SaveStreamEntry(*this, fileType, stream);
        return;
    }
    // Formats from the fixed tables that this program does not write fail; any other number is
    // looked up in the registry.
    const bool fixed = fileType == TIFF || fileType == ICO || fileType == TGA || fileType == PXM ||
                       fileType == J2K || fileType == J2KCS || fileType == WBMP || fileType == PS ||
                       fileType == PDF;
    if (fixed)
        FAborting = true;
    else
        Impl::RegistrySave(*this, FindFormatByType(fileType), stream, QString());
    DoFinishWork();
}

// Each use makes four entries that skip the extension lookup. For example, (PCX, PCX) gives
// LoadFromFilePCX, SaveToFilePCX, LoadFromStreamPCX and SaveToStreamPCX.
#define QUILLORA_FORMAT_ENTRIES(Suffix, Type)                                                                \
    void TPictorIO::LoadFromFile##Suffix(const QString &fileName)                                            \
    {                                                                                                        \
        Impl::LoadFileEntry(*this, Type, fileName);                                                          \
    }                                                                                                        \
    void TPictorIO::SaveToFile##Suffix(const QString &fileName)                                              \
    {                                                                                                        \
        Impl::SaveFileEntry(*this, Type, fileName);                                                          \
    }                                                                                                        \
    void TPictorIO::LoadFromStream##Suffix(QIODevice &stream)                                                \
    {                                                                                                        \
        Impl::LoadStreamEntry(*this, Type, stream);                                                          \
    }                                                                                                        \
    void TPictorIO::SaveToStream##Suffix(QIODevice &stream)                                                  \
    {                                                                                                        \
        Impl::SaveStreamEntry(*this, Type, stream);                                                          \
    }

QUILLORA_FORMAT_ENTRIES(GIF, GIF)
QUILLORA_FORMAT_ENTRIES(Jpeg, JPEG)
QUILLORA_FORMAT_ENTRIES(PNG, PNG)
QUILLORA_FORMAT_ENTRIES(BMP, BMP)
QUILLORA_FORMAT_ENTRIES(PCX, PCX)

// ---- Parameters only ---------------------------------------------------------------------------

void TPictorIO::ParamsFromFile(const QString &fileName)
{
    ParamsFromFileFormat(fileName, FindFileFormat(fileName, true));
}

void TPictorIO::ParamsFromStream(QIODevice &stream)
{
    ParamsFromStreamFormat(stream, DetectStreamFormat(stream));
}

void TPictorIO::ParamsFromFileFormat(const QString &fileName, int fileType)
{
    // Cleared before the file is opened, so a file that cannot be opened leaves empty parameters,
    // Aborting set and the message in FLastError.
    FParams->ClearForLoad();
    FAborting = false;
    QFile file;
    FLastError = OpenRegularFile(file, fileName);
    if (!FLastError.isEmpty()) {
        FAborting = true;
        FParams->FileType = 0;
        return;
    }
    ParamsFromStreamFormat(file, fileType);
}

void TPictorIO::ParamsFromStreamFormat(QIODevice &stream, int fileType)
{
    TIOParamsVals &params = *FParams;
    params.ClearForLoad();
    FAborting = false;
    // A throwaway bitmap receives whatever the reader makes, so the current picture is never
    // touched. ParamsOnly and NoMask ask the reader for the header only.
    TPxBitmap untouched;
    TIOReadContext ctx;
    ctx.ParamsOnly = true;
    ctx.NoMask = true;
    ctx.Size = BytesLeft(stream);
    const qint64 start = stream.pos();
    if (IsOwnFormat(fileType) || QtReadsFormat(fileType)) {
        Impl::ReadWith(*this, fileType, stream, untouched, ctx);
    } else if (const TIOFileFormatInfo *info = FindFormatByType(fileType);
               info && info->ReadFunction && !IsBuiltInRecord(*info)) {
        TIOProgressRecord progress = Impl::Progress(*this);
        Impl::Guarded(*this, [&] { info->ReadFunction(stream, untouched, params, progress, true); });
    } else {
        FAborting = true;
    }
    // The stream always goes back to where it was, so a full load can follow from the same
    // position.
    stream.seek(start);
    if (FAborting) {
        params.FileType = 0;
        return;
    }
    if (fileType == JPEG) {
        ParseJpegMetadata(params);
        // A JPEG header saying 1 x 1 means "no resolution"; the camera's EXIF values then count.
        if (params.DpiX() == 1 && params.DpiY() == 1 && params.EXIF.HasData) {
            // EXIF ResolutionUnit 3 means centimetres, so the values are multiplied by 2.54.
            // Example: 118 per cm gives 299.72 dpi.
            const double factor = params.EXIF.ResolutionUnit == 3 ? 2.54 : 1.0;
            params.SetDpiX(params.EXIF.XResolution * factor);
            params.SetDpiY(params.EXIF.YResolution * factor);
        }
    }
    params.FileType = fileType;
}

// ---- Square pixels -----------------------------------------------------------------------------

void TPictorIO::AdjustDpi()
{
    if (!FPxBitmap)
        return;
    int width = 0, height = 0, dpi = 0;
    // Nothing changes when the pixels are already square or the new size is refused.
    if (!SquarePixelSize(*FPxBitmap, FParams->DpiX(), FParams->DpiY(), width, height, dpi))
        return;
    if (!Resampled(*FPxBitmap, width, height, FFilteredAdjustDPI))
        return;
    // Stored directly: the EXIF resolution keeps what the file said.
    const double exifX = FParams->EXIF.XResolution, exifY = FParams->EXIF.YResolution;
    // Both resolutions become the kept side's, for example 200 for a 1000 x 500 picture at 200 x
    // 100.
    FParams->SetDpiX(dpi);
    FParams->SetDpiY(dpi);
    FParams->EXIF.XResolution = exifX;
    FParams->EXIF.YResolution = exifY;
}

// Does the same squaring for any bitmap and its parameters, with no TPictorIO involved. The EXIF
// resolution is not restored here.
void AdjustBitmapDpi(TPxBitmap &bitmap, TIOParamsVals &params, bool filtered)
{
    int width = 0, height = 0, dpi = 0;
    if (!SquarePixelSize(bitmap, params.DpiX(), params.DpiY(), width, height, dpi))
        return;
    if (!Resampled(bitmap, width, height, filtered))
        return;
    params.SetDpiX(dpi);
    params.SetDpiY(dpi);
}
