/*
 * Stores and edits a picture whose rows live in one of three places: a block of memory (owned or
 * wrapped, rows kept bottom-up), a temporary file mapped a row at a time, or a TBitmap reached
 * through a cached table of row pointers. The field getters first bring the cached size, format,
 * palette and row table in line with a wrapped bitmap that may have changed underneath. Allocation
 * picks memory or file by comparing the byte size with a threshold taken at construction: half of
 * MemAvailable from /proc/meminfo, unless a default is set. Location changes, size changes and
 * assignments move content to a temporary and copy rows back. An optional 8-bit alpha channel is
 * itself a TPxBitmap kept at the picture's size.
 */
#include "image/px_bitmap.h"

#include "platform/bitmap.h"
#include "platform/pascal_math.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// -1 means unset: each new image then takes the measured threshold instead.
int64_t GDefaultMemoryThreshold = -1;

// Used when MemAvailable cannot be read or holds no usable number.
constexpr int64_t kFallbackThreshold = 33554432; // 32 MB

QByteArray ReadProcMeminfo()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    // A file that cannot be opened gives empty bytes, which the parser answers with the fallback.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reading /proc/meminfo costs a few microseconds, more than creating a small image does, so images
// created in one burst share a reading; a figure older than this is measured again.
constexpr std::chrono::milliseconds kMeminfoMaxAge{100};

// Images may be created on worker threads as well as on the GUI thread.
std::mutex GMeminfoMutex;
// Replaceable through SetMeminfoSource and read only under GMeminfoMutex, like the cached figure
// below.
QByteArray (*GMeminfoSource)() = ReadProcMeminfo;
bool GMeminfoRead = false;
int64_t GMeminfoThreshold = kFallbackThreshold;
std::chrono::steady_clock::time_point GMeminfoTime;

int64_t MeasuredMemoryThreshold()
{
    // Measures on first use and again once the cached figure is older than 100 ms. The lock covers
    // both the check and the update, so images created together on several threads read the file
    // once.
    const std::lock_guard<std::mutex> lock(GMeminfoMutex);
    const auto now = std::chrono::steady_clock::now();
    if (!GMeminfoRead || now - GMeminfoTime > kMeminfoMaxAge) {
        GMeminfoThreshold = MemoryThresholdFromMeminfo(GMeminfoSource());
        GMeminfoTime = now;
        GMeminfoRead = true;
    }
    return GMeminfoThreshold;
}

// Each side is bounded as well as the pixel count: an image without rows could otherwise be given a
// width whose row length no int can hold.
void CheckImageSize(int width, int height)
{
    if (width < 0 || height < 0)
        throw EPxImageError("Image size cannot be negative");
    // The width alone is checked too: an image with 0 rows would pass the product test with any
    // width.
    if (int64_t(width) * height > TPxBitmap::MaxPixels || width > TPxBitmap::MaxPixels ||
        height > TPxBitmap::MaxPixels)
        throw EPxImageError("Image too large");
}

// Trunc of a fill value, kept inside int64 so absurd or NaN values cannot overflow.
int64_t TruncValue(double value)
{
    // NaN becomes 0 and magnitudes are held to 4e18 either way, inside int64's range: 1e300
    // becomes 4e18.
    if (std::isnan(value))
        return 0;
    value = std::clamp(value, -4.0e18, 4.0e18);
    return Trunc(value);
}

TPixelFormat BitmapFormatFor(TPxPixelFormat format)
{
    // A TBitmap has no 16-bit grey, so that becomes 8-bit; px32f, pxNone and anything else fall to
    // 24-bit.
    switch (format) {
    case TPxPixelFormat::px1g:
        return TPixelFormat::pf1bit;
    case TPxPixelFormat::px8p:
    case TPxPixelFormat::px8g:
    case TPxPixelFormat::px16g:
        return TPixelFormat::pf8bit;
    default:
        return TPixelFormat::pf24bit;
    }
}

// The part of a rectangle that a copy between images of these sizes really moves, in 64 bits so
// that extreme offsets cannot overflow.
struct TCopyRect
{
    int64_t SrcX = 0, SrcY = 0, DstX = 0, DstY = 0, Width = 0, Height = 0;
    bool Empty() const { return Width <= 0 || Height <= 0; }
};

TCopyRect ClipCopyRect(int64_t sourceWidth, int64_t sourceHeight, int64_t destWidth, int64_t destHeight,
                       int64_t srcX, int64_t srcY, int64_t dstX, int64_t dstY, int64_t width, int64_t height)
{
    // With a 50 x 50 source, a 100 x 100 destination, source 0, destination -10 and width 30, the
    // first 10 columns fall off, giving source 10, destination 0 and width 20. A source start past
    // the right or bottom edge is pulled back to the last column or row.
    if (dstX < 0) {
        width += dstX;
        srcX -= dstX;
        dstX = 0;
    }
    if (dstY < 0) {
        height += dstY;
        srcY -= dstY;
        dstY = 0;
    }
    // A destination that lies wholly outside receives nothing (rather than a clamp onto its edge).
    if (dstX >= destWidth || dstY >= destHeight || sourceWidth <= 0 || sourceHeight <= 0)
        return TCopyRect{};
    // A negative source position moves to 0 without shifting the destination.
    srcX = std::clamp<int64_t>(srcX, 0, sourceWidth - 1);
    srcY = std::clamp<int64_t>(srcY, 0, sourceHeight - 1);
    width = std::min({width, sourceWidth - srcX, destWidth - dstX});
    height = std::min({height, sourceHeight - srcY, destHeight - dstY});
    return TCopyRect{srcX, srcY, dstX, dstY, width, height};
}

void SetGrayRampPalette(TBitmap &bitmap)
{
    // Entry i is grey i, so an 8-bit grey value displays as itself.
    auto &pal = bitmap.Palette();
    pal.resize(256);
    for (int i = 0; i < 256; ++i)
        pal[i] = TRGBQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
}

// Copies the first `pixels` pixels of a row and nothing of the source's padding, so pixels that
// are new in a wider destination stay zero.
void CopyRowPixels(uint8_t *dst, const uint8_t *src, int64_t pixels, int bitCount)
{
    // Pixels are packed high bit first. Ten 1-bit pixels are one whole byte plus the top two bits
    // of the next byte: keep is 0xC0, and the destination's other six bits stay.
    const int64_t bits = pixels * bitCount;
    const int64_t whole = bits / 8;
    std::memcpy(dst, src, size_t(whole));
    if (bits % 8) {
        const uint8_t keep = uint8_t(0xFF << (8 - bits % 8));
        dst[whole] = uint8_t((dst[whole] & ~keep) | (src[whole] & keep));
    }
}

} // namespace

int PxBitCount(TPxPixelFormat format)
{
    // Bits per pixel; 0 for pxNone and for any value outside the listed formats.
    switch (format) {
    case TPxPixelFormat::pxNone:
        return 0;
    case TPxPixelFormat::px1g:
        return 1;
    case TPxPixelFormat::px8p:
    case TPxPixelFormat::px8g:
        return 8;
    case TPxPixelFormat::px16g:
        return 16;
    case TPxPixelFormat::px24RGB:
        return 24;
    case TPxPixelFormat::px32f:
        return 32;
    }
    return 0;
}

int64_t MemoryThresholdFromMeminfo(const QByteArray &meminfo)
{
    // Half of MemAvailable, which is given in kB: "MemAvailable:    8000000 kB" gives 8000000 *
    // 1024 / 2 = 4,096,000,000 bytes. The first 13 characters are the label, and simplified
    // collapses the spacing so the number is the first part. Zero, unparsable values and values
    // above 2^50 kB give the fallback, which keeps the product within int64; so does a text
    // without the line.
    for (const QByteArray &line : meminfo.split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        const QList<QByteArray> parts = line.mid(13).simplified().split(' ');
        bool ok = false;
        const qint64 kb = parts.isEmpty() ? 0 : parts[0].toLongLong(&ok);
        if (!ok || kb <= 0 || kb > (int64_t(1) << 50))
            return kFallbackThreshold;
        return kb * 1024 / 2;
    }
    return kFallbackThreshold;
}

int64_t TPxBitmap::DefaultMemoryThreshold()
{
    return GDefaultMemoryThreshold;
}

void TPxBitmap::SetDefaultMemoryThreshold(int64_t value)
{
    // Only images constructed afterwards take the new default; existing ones keep theirs, and -1
    // returns to measuring.
    GDefaultMemoryThreshold = value;
}

void TPxBitmap::SetMeminfoSource(QByteArray (*source)())
{
    // A null source restores /proc/meminfo. The cached figure is dropped, so the next image
    // measures through the new source.
    const std::lock_guard<std::mutex> lock(GMeminfoMutex);
    GMeminfoSource = source ? source : ReadProcMeminfo;
    GMeminfoRead = false;
}

TPxBitmap::TPxBitmap()
{
    // The threshold is taken once here; later changes to the default or to free memory do not
    // reach this image.
    FMemoryThreshold = GDefaultMemoryThreshold != -1 ? GDefaultMemoryThreshold : MeasuredMemoryThreshold();
}

TPxBitmap::~TPxBitmap()
{
    FreeImage();
}

std::unique_ptr<TPxBitmap> TPxBitmap::CreateAsAlphaChannel(int width, int height, TPxLocation location)
{
    // An alpha channel never lives in a TBitmap: that location becomes memory, which
    // AllocateStorage may still move to a file by size. It starts at 255 everywhere, so Fill marks
    // it fully opaque.
    auto alpha = std::make_unique<TPxBitmap>();
    alpha->FStore.IsAlphaChannel = true;
    alpha->FLocation = location == TPxLocation::pxTBitmap ? TPxLocation::pxMemory : location;
    alpha->Allocate(width, height, TPxPixelFormat::px8g);
    alpha->Fill(255);
    return alpha;
}

int TPxBitmap::ComputeRowLen(int width, int bitCount) const
{
    // A TBitmap's rows are always 32-bit aligned, whatever this image was asked for.
    const int64_t align = FLocation == TPxLocation::pxTBitmap ? 32 : FRowAlignment;
    // The bit count is rounded up to whole alignment units. Width 10 at 24 bits is 240 bits; with
    // 32-bit alignment, (240 + 31) / 32 = 8 units of 4 bytes gives 32 bytes. A negative width
    // counts as 0.
    const int64_t bits = int64_t(std::max(width, 0)) * bitCount;
    return int((align / 8) * ((bits + align - 1) / align));
}

void TPxBitmap::SetRowAlignment(int bits)
{
    // Only multiples of 8 up to 1024 bits are accepted; others are ignored. The new alignment
    // applies when row lengths are next computed, not to rows already held.
    if (bits > 0 && bits % 8 == 0 && bits <= 1024)
        FRowAlignment = bits;
}

bool TPxBitmap::HasStorage() const
{
    // A file image has storage only while its buffer is open, and a bitmap image only while the
    // bitmap is not empty.
    switch (FLocation) {
    case TPxLocation::pxMemory:
        return FStore.Memory != nullptr;
    case TPxLocation::pxFile:
        return FStore.FileBuffer->IsOpen();
    case TPxLocation::pxTBitmap:
        return FStore.Bitmap != nullptr && !FStore.Bitmap->Empty();
    }
    return false;
}

// --- fields -------------------------------------------------------------------------------------

void TPxBitmap::SyncWithVclBitmap() const
{
    // It is const because every getter calls it. The cached fields are updated through const_cast
    // when the wrapped bitmap's size or format no longer matches them.
    if (FLocation != TPxLocation::pxTBitmap || !FStore.Bitmap)
        return;
    auto *self = const_cast<TPxBitmap *>(this);
    TBitmap &b = *FStore.Bitmap;
    TPxPixelFormat implied;
    switch (b.PixelFormat()) {
    case TPixelFormat::pf1bit:
        implied = TPxPixelFormat::px1g;
        break;
    case TPixelFormat::pf8bit:
        // An 8-bit bitmap reads as grey when this image is an alpha channel and as paletted
        // otherwise.
        implied = FStore.IsAlphaChannel ? TPxPixelFormat::px8g : TPxPixelFormat::px8p;
        break;
    case TPixelFormat::pf24bit:
        implied = TPxPixelFormat::px24RGB;
        break;
    default:
        // 4-, 15-, 16- and 32-bit rows cannot be read as 24-bit pixels without running past
        // their end, so such a bitmap is brought to 24 bits first.
        b.SetPixelFormat(TPixelFormat::pf24bit);
        implied = TPxPixelFormat::px24RGB;
        break;
    }
    if (b.Width() != FStore.Width || b.Height() != FStore.Height || implied != FStore.PixelFormat) {
        self->FStore.Width = b.Width();
        self->FStore.Height = b.Height();
        self->FStore.PixelFormat = implied;
        self->FStore.BitCount = PxBitCount(implied);
        self->FStore.RowLen = ComputeRowLen(FStore.Width, FStore.BitCount);
        if (implied == TPxPixelFormat::px8p) {
            // The bitmap's palette is read only when none is held yet, so a palette already held
            // wins over the bitmap's.
            if (!FStore.Palette) {
                self->FStore.Palette = std::make_unique<TRgbRecord[]>(256);
                const auto &pal = b.Palette();
                for (int i = 0; i < std::min<int>(256, int(pal.size())); ++i)
                    self->FStore.Palette[i] = TRgbRecord{pal[i].rgbBlue, pal[i].rgbGreen, pal[i].rgbRed};
            }
            self->FStore.PaletteCount = 256;
        } else {
            self->FStore.Palette.reset();
            self->FStore.PaletteCount = 0;
        }
        self->FitAlphaChannel();
        self->BuildRowTable();
    }
    // Even with unchanged fields, the row table is rebuilt when its first address no longer equals
    // the bitmap's first row.
    if (FStore.Height > 0 && !b.Empty() && (FStore.RowTable.empty() || FStore.RowTable[0] != b.ScanLine(0)))
        self->BuildRowTable();
}

// A kept alpha channel must cover the picture's size, or readers of its rows run past its end; one of
// another size starts again fully opaque.
void TPxBitmap::FitAlphaChannel()
{
    if (FStore.Alpha && (FStore.Alpha->Width() != FStore.Width || FStore.Alpha->Height() != FStore.Height)) {
        FStore.Alpha->Allocate(FStore.Width, FStore.Height, TPxPixelFormat::px8g);
        FStore.Alpha->Fill(255);
    }
}

// Caches one row address per bitmap row, so ScanLine on a bitmap image is a table look-up. An
// absent or empty bitmap leaves the table empty.
void TPxBitmap::BuildRowTable()
{
    FStore.RowTable.clear();
    if (!FStore.Bitmap || FStore.Bitmap->Empty())
        return;
    FStore.RowTable.reserve(size_t(FStore.Bitmap->Height()));
    for (int y = 0; y < FStore.Bitmap->Height(); ++y)
        FStore.RowTable.push_back(FStore.Bitmap->ScanLine(y));
}

void TPxBitmap::ReleaseRowView()
{
    // A file image keeps at most one view from ScanLine. It is released before the next mapping
    // and after row loops, so a ScanLine pointer is valid only until the next ScanLine on the same
    // image.
    if (FLocation != TPxLocation::pxFile || !FStore.CurrentRowView)
        return;
    uint8_t *view = FStore.CurrentRowView;
    FStore.CurrentRowView = nullptr;
    FStore.FileBuffer->Release(view);
}

int TPxBitmap::Width() const
{
    // Every getter syncs first, so a wrapped bitmap's fields are current even after its owner
    // resized it.
    SyncWithVclBitmap();
    return FStore.Width;
}

int TPxBitmap::Height() const
{
    SyncWithVclBitmap();
    return FStore.Height;
}

int TPxBitmap::BitCount() const
{
    SyncWithVclBitmap();
    return FStore.BitCount;
}

TPxPixelFormat TPxBitmap::PixelFormat() const
{
    SyncWithVclBitmap();
    return FStore.PixelFormat;
}

int TPxBitmap::RowLen() const
{
    SyncWithVclBitmap();
    return FStore.RowLen;
}

int TPxBitmap::PaletteCount() const
{
    SyncWithVclBitmap();
    return FStore.PaletteCount;
}

// --- storage ------------------------------------------------------------------------------------

void TPxBitmap::ReleaseStorage()
{
    // Owned memory and bitmaps are freed through their unique_ptrs, while wrapped ones are only
    // forgotten. Alpha, palette and size fields stay; FreeImage clears those.
    FStore.FileBuffer->Close();
    FStore.CurrentRowView = nullptr;
    FStore.RowViews.clear();
    FStore.OwnedMemory.reset();
    FStore.Memory = nullptr;
    FStore.OwnedBitmap.reset();
    FStore.Bitmap = nullptr;
    FStore.RowTable.clear();
    FStore.BitmapNotOwned = false;
    FStore.MemoryNotOwned = false;
}

void TPxBitmap::FreeImage()
{
    FStore.Alpha.reset();
    FStore.Palette.reset();
    ReleaseStorage();
    FStore.Width = FStore.Height = FStore.BitCount = FStore.RowLen = FStore.PaletteCount = 0;
    FStore.FullyOpaque = false;
}

void TPxBitmap::Allocate(int width, int height, TPxPixelFormat format)
{
    // A wrapped bitmap is kept and reshaped in place, so the caller's object shows the new
    // picture; otherwise everything is freed. The location is not set here, though AllocateStorage
    // may change it.
    CheckImageSize(width, height);
    if (FLocation == TPxLocation::pxTBitmap && format == TPxPixelFormat::px32f)
        throw EPxImageError("px32f pixel format not allowed when Location=pxTBitmap");
    if (FStore.BitmapNotOwned && FLocation == TPxLocation::pxTBitmap) {
        // The caller's bitmap is re-shaped, not freed.
        FStore.Alpha.reset();
        FStore.Palette.reset();
        FStore.PaletteCount = 0;
    } else {
        FreeImage();
    }
    FStore.Width = width;
    FStore.Height = height;
    FStore.PixelFormat = format;
    AllocateStorage();
}

void TPxBitmap::AllocateStorage()
{
    FStore.FullyOpaque = false;
    // A bitmap image recomputes these after 16-bit grey is stored as 8-bit.
    FStore.BitCount = PxBitCount(FStore.PixelFormat);
    FStore.RowLen = ComputeRowLen(FStore.Width, FStore.BitCount);
    const bool empty =
        FStore.Width <= 0 || FStore.Height <= 0 || FStore.PixelFormat == TPxPixelFormat::pxNone;
    // A bitmap kept through the call (the caller's, or ours in an assignment) is re-shaped even to
    // an empty size: left as it was, the next read of the fields would bring its old picture back.
    if (empty && !(FLocation == TPxLocation::pxTBitmap && FStore.Bitmap))
        return;
    if (FStore.PixelFormat == TPxPixelFormat::px8p && !empty) {
        FStore.Palette = std::make_unique<TRgbRecord[]>(256); // zero-filled
        FStore.PaletteCount = 256;
    }
    if (FLocation == TPxLocation::pxTBitmap) {
        if (FStore.PixelFormat == TPxPixelFormat::px32f)
            throw EPxImageError("px32f pixel format not allowed when Location=pxTBitmap");
        if (!FStore.Bitmap) {
            FStore.OwnedBitmap = std::make_unique<TBitmap>();
            FStore.Bitmap = FStore.OwnedBitmap.get();
            FStore.BitmapNotOwned = false;
        }
        FStore.Bitmap->SetSize(empty ? 0 : 1, empty ? 0 : 1);
        FStore.Bitmap->SetPixelFormat(BitmapFormatFor(FStore.PixelFormat));
        if (FStore.PixelFormat == TPxPixelFormat::px16g)
            FStore.PixelFormat = TPxPixelFormat::px8g;
        FStore.BitCount = PxBitCount(FStore.PixelFormat);
        FStore.RowLen = ComputeRowLen(FStore.Width, FStore.BitCount);
        // Without a pixel format there is nothing to hold, whatever size was asked for.
        if (FStore.PixelFormat == TPxPixelFormat::pxNone)
            FStore.Bitmap->SetSize(0, 0);
        else
            FStore.Bitmap->SetSize(FStore.Width, FStore.Height);
        // A reused bitmap keeps its old corner pixel through the 1 x 1 step; new images start black.
        if (!empty)
            for (int y = 0; y < FStore.Height; ++y)
                std::memset(FStore.Bitmap->ScanLine(y), 0, size_t(FStore.Bitmap->RowBytes()));
        // Grey bitmaps get a ramp palette so values display as grey. Paletted ones get the palette
        // held, which is all zero for a new picture.
        if (FStore.PixelFormat == TPxPixelFormat::px8g)
            SetGrayRampPalette(*FStore.Bitmap);
        else if (FStore.PixelFormat == TPxPixelFormat::px8p)
            PushPaletteToBitmap();
        BuildRowTable();
        return;
    }
    // Location follows size. With a 32 MB threshold, 4000 x 3000 at 24 bits (12000-byte rows) is
    // 36,000,000 bytes, above 33,554,432, so a memory image moves to a file. A size equal to the
    // threshold stays where it is, and a file that cannot be created falls back to memory.
    const int64_t size = int64_t(FStore.RowLen) * FStore.Height;
    if (FLocation == TPxLocation::pxFile && size < FMemoryThreshold)
        FLocation = TPxLocation::pxMemory;
    else if (FLocation == TPxLocation::pxMemory && size > FMemoryThreshold)
        FLocation = TPxLocation::pxFile;
    if (FLocation == TPxLocation::pxFile && !FStore.FileBuffer->AllocateFile(size))
        FLocation = TPxLocation::pxMemory;
    if (FLocation == TPxLocation::pxMemory) {
        // The trailing () zero-fills the new block.
        FStore.OwnedMemory.reset(new uint8_t[size_t(size)]()); // zero-filled
        FStore.Memory = FStore.OwnedMemory.get();
        FStore.MemoryNotOwned = false;
    }
}

uint8_t *TPxBitmap::ScanLine(int row)
{
    // Row 0 is the top row. Memory rows are stored bottom-up, so row 0 of a 3-row image starts at
    // 2 * RowLen. File rows are top-down, each mapped on demand with the current access mode. A
    // row outside the picture, or no storage, throws std::out_of_range.
    const int height = Height();
    if (row < 0 || row >= height || !HasStorage())
        throw std::out_of_range("Image row out of range");
    switch (FLocation) {
    case TPxLocation::pxMemory:
        return FStore.Memory + int64_t(height - 1 - row) * FStore.RowLen;
    case TPxLocation::pxFile:
        ReleaseRowView();
        FStore.CurrentRowView = FStore.FileBuffer->Map(int64_t(row) * FStore.RowLen, FStore.RowLen, FAccess);
        return FStore.CurrentRowView;
    case TPxLocation::pxTBitmap:
        return FStore.RowTable[size_t(row)];
    }
    return nullptr;
}

uint8_t *TPxBitmap::GetRow(int row)
{
    // Unlike ScanLine, each file row stays mapped until FreeRow, so several rows can be held at
    // once; for other locations this is ScanLine.
    if (FLocation != TPxLocation::pxFile)
        return ScanLine(row);
    if (row < 0 || row >= FStore.Height || !HasStorage())
        throw std::out_of_range("Image row out of range");
    uint8_t *view = FStore.FileBuffer->Map(int64_t(row) * FStore.RowLen, FStore.RowLen, FAccess);
    FStore.RowViews.push_back(view);
    return view;
}

void TPxBitmap::FreeRow(int index)
{
    // index is a position in the list of held views, not a row number, and freeing one moves later
    // views down by one.
    if (FLocation != TPxLocation::pxFile || index < 0 || index >= int(FStore.RowViews.size()))
        return;
    uint8_t *view = FStore.RowViews[size_t(index)];
    FStore.RowViews.erase(FStore.RowViews.begin() + index);
    FStore.FileBuffer->Release(view);
}

void TPxBitmap::PushPaletteToBitmap()
{
    // Bitmap palette entries are blue, green, red with the reserved byte 0; only a bitmap image
    // holding a palette is updated.
    if (FLocation != TPxLocation::pxTBitmap || !FStore.Bitmap || !FStore.Palette)
        return;
    auto &pal = FStore.Bitmap->Palette();
    pal.resize(size_t(FStore.PaletteCount));
    for (int i = 0; i < FStore.PaletteCount; ++i)
        pal[size_t(i)] = TRGBQuad{FStore.Palette[i].Blue, FStore.Palette[i].Green, FStore.Palette[i].Red, 0};
}

// The pixels go to temp to be worked back in; the conversion and alignment settings are the
// image's own and stay with it.
void TPxBitmap::TakeContentOut(TPxBitmap &temp)
{
    const uint8_t bw = FBWConversion;
    const int align = FRowAlignment;
    MoveContentTo(temp);
    FBWConversion = bw;
    FRowAlignment = align;
}

void TPxBitmap::MoveContentTo(TPxBitmap &dest)
{
    // Moving into itself does nothing. The destination's old content is freed first, and this
    // image's storage is swapped for a default one.
    if (&dest == this)
        return;
    dest.FreeImage();
    // The content goes whole; this image is left empty, with a fresh file store, and keeps where
    // it lives and how it converts, which the destination takes on as well.
    dest.FStore = std::exchange(FStore, TPxStorage{});
    dest.FLocation = FLocation;
    dest.FBWConversion = FBWConversion;
    dest.FRowAlignment = FRowAlignment;
}

void TPxBitmap::SetLocation(TPxLocation location)
{
    // The content moves to a temporary, this image is allocated afresh at the new location, and
    // the rows, palette and alpha channel come back.
    if (location == FLocation)
        return;
    if (location == TPxLocation::pxTBitmap) {
        if (PixelFormat() == TPxPixelFormat::px32f)
            throw EPxImageError("px32f pixel format not allowed when Location=pxTBitmap");
        // A TBitmap has no 16-bit grey; the values come across as their high byte.
        if (PixelFormat() == TPxPixelFormat::px16g)
            ConvertToPixelFormat(TPxPixelFormat::px8g);
    }
    TPxBitmap temp;
    TakeContentOut(temp);
    FLocation = location;
    Allocate(temp.Width(), temp.Height(), temp.PixelFormat());
    if (HasStorage() && temp.HasStorage()) {
        TPxAccessGuard guard(temp, *this);
        // Row lengths can differ between locations, since bitmap rows are always 32-bit aligned,
        // so the shorter one is copied.
        const int bytes = std::min(RowLen(), temp.RowLen());
        for (int y = 0; y < FStore.Height; ++y) {
            uint8_t *dst = ScanLine(y);
            std::memcpy(dst, temp.ScanLine(y), size_t(bytes));
        }
        ReleaseRowView();
    }
    if (FStore.Palette && temp.FStore.Palette) {
        std::memcpy(FStore.Palette.get(), temp.FStore.Palette.get(), sizeof(TRgbRecord) * 256);
        PushPaletteToBitmap();
    }
    FStore.IsAlphaChannel = temp.FStore.IsAlphaChannel;
    FStore.Alpha = std::move(temp.FStore.Alpha);
    FStore.FullyOpaque = false;
}

TBitmap *TPxBitmap::VclBitmap()
{
    // Moves the picture into bitmap storage if it is elsewhere. The bitmap returned belongs to
    // this image, or to whoever wrapped it.
    SetLocation(TPxLocation::pxTBitmap);
    if (!FStore.Bitmap) {
        // An empty image still hands out a bitmap callers can size and draw on.
        FStore.OwnedBitmap = std::make_unique<TBitmap>();
        FStore.Bitmap = FStore.OwnedBitmap.get();
        FStore.Bitmap->SetPixelFormat(BitmapFormatFor(FStore.PixelFormat));
    }
    return FStore.Bitmap;
}

TCanvas &TPxBitmap::Canvas()
{
    return VclBitmap()->Canvas();
}

void TPxBitmap::WrapTBitmap(TBitmap *bitmap, bool freeFirst)
{
    // The bitmap stays the caller's. Without freeFirst the alpha channel and palette survive, and
    // a kept palette then wins over the bitmap's own in SyncWithVclBitmap. A null bitmap attaches
    // nothing.
    if (freeFirst)
        FreeImage();
    if (!bitmap)
        return;
    if (!freeFirst)
        ReleaseStorage();
    FStore.Bitmap = bitmap;
    FStore.BitmapNotOwned = true;
    FLocation = TPxLocation::pxTBitmap;
    FStore.Width = -1; // forces the next read to take every field from the bitmap
    SyncWithVclBitmap();
}

void TPxBitmap::WrapMemory(void *buffer, int width, int height, TPxPixelFormat format, bool freeFirst)
{
    // The buffer stays the caller's and must hold RowLen * height bytes, rows bottom-up as
    // ScanLine reads them, with RowLen following the row alignment. The image counts as in memory
    // whatever its size.
    if (freeFirst)
        FreeImage();
    if (!buffer)
        return;
    CheckImageSize(width, height);
    if (!freeFirst)
        ReleaseStorage();
    FLocation = TPxLocation::pxMemory;
    FStore.Width = width;
    FStore.Height = height;
    FStore.PixelFormat = format;
    FStore.BitCount = PxBitCount(format);
    FStore.RowLen = ComputeRowLen(width, FStore.BitCount);
    // A paletted format keeps any palette already held; otherwise it gets a zero palette of 256
    // entries.
    if (format == TPxPixelFormat::px8p && !FStore.Palette) {
        FStore.Palette = std::make_unique<TRgbRecord[]>(256);
        FStore.PaletteCount = 256;
    } else if (format != TPxPixelFormat::px8p) {
        FStore.Palette.reset();
        FStore.PaletteCount = 0;
    }
    FStore.Memory = static_cast<uint8_t *>(buffer);
    FStore.MemoryNotOwned = true;
    // A kept alpha channel of another size starts again opaque.
    FitAlphaChannel();
}

// --- copies between images ----------------------------------------------------------------------

void TPxBitmap::Assign(TPxBaseBitmap *source)
{
    // Sources that are not a TPxBitmap are ignored.
    if (auto *px = dynamic_cast<TPxBitmap *>(source))
        Assign(*px);
}

void TPxBitmap::Assign(TPxBitmap &source)
{
    AssignFrom(source, true);
}

void TPxBitmap::AssignImage(TPxBitmap &source)
{
    // Takes pixels and palette only: the alpha channel and conversion setting are not taken, and
    // the opaque flag is cleared.
    AssignFrom(source, false);
    FStore.FullyOpaque = false;
}

void TPxBitmap::AssignFrom(TPxBitmap &source, bool withAlphaAndSettings)
{
    if (&source == this)
        return;
    // Taking the picture of our own alpha channel: hold it, or freeing the old image would free it.
    std::unique_ptr<TPxBitmap> ownAlphaSource;
    if (&source == FStore.Alpha.get())
        ownAlphaSource = std::move(FStore.Alpha);
    const TPxPixelFormat sourceFormat = source.PixelFormat();
    // A bitmap image keeps its bitmap and alpha channel and is reshaped. Other locations are freed
    // and allocated afresh, alpha included.
    if (FLocation == TPxLocation::pxTBitmap) {
        // A TBitmap holds neither 16-bit grey nor floats: both arrive as 8-bit grey, converted
        // row by row, rather than as rows twice or four times the bitmap's length.
        TPxPixelFormat format = sourceFormat;
        if (format == TPxPixelFormat::px16g || format == TPxPixelFormat::px32f)
            format = TPxPixelFormat::px8g;
        FStore.Width = source.Width();
        FStore.Height = source.Height();
        FStore.PixelFormat = format;
        // The alignment is copied, though bitmap rows ignore it.
        FRowAlignment = source.FRowAlignment;
        FStore.Palette.reset();
        FStore.PaletteCount = 0;
        AllocateStorage();
        FStore.FullyOpaque = source.FStore.FullyOpaque;
        FitAlphaChannel();
    } else {
        FreeImage();
        FStore.Width = source.Width();
        FStore.Height = source.Height();
        FStore.PixelFormat = sourceFormat;
        FRowAlignment = source.FRowAlignment;
        AllocateStorage();
    }
    if (HasStorage() && source.HasStorage()) {
        TPxAccessGuard guard(source, *this);
        // Two file images copy the whole file in one go, after every mapped view on both sides is
        // dropped.
        if (FLocation == TPxLocation::pxFile && source.FLocation == TPxLocation::pxFile) {
            FStore.CurrentRowView = nullptr;
            FStore.RowViews.clear();
            FStore.FileBuffer->ReleaseAll();
            source.FStore.CurrentRowView = nullptr;
            source.FStore.RowViews.clear();
            source.FStore.FileBuffer->ReleaseAll();
            FStore.FileBuffer->CopyFrom(*source.FStore.FileBuffer, int64_t(FStore.RowLen) * FStore.Height);
        } else {
            const TPxPixelFormat destFormat = FStore.PixelFormat;
            const int bytes = std::min(FStore.RowLen, source.RowLen());
            for (int y = 0; y < FStore.Height; ++y) {
                const uint8_t *src = source.ScanLine(y);
                uint8_t *dst = ScanLine(y);
                // Only an 8-bit grey destination with a 16-bit or float source converts;
                // everything else is a byte copy of the shorter row.
                if (destFormat == sourceFormat || destFormat != TPxPixelFormat::px8g) {
                    std::memcpy(dst, src, size_t(bytes));
                } else if (sourceFormat == TPxPixelFormat::px16g) {
                    // Takes the high byte of each little-endian 16-bit value: 0x12AB gives 0x12.
                    for (int x = 0; x < FStore.Width; ++x)
                        dst[x] = src[2 * x + 1];
                } else {
                    for (int x = 0; x < FStore.Width; ++x) {
                        float f;
                        std::memcpy(&f, src + 4 * x, 4);
                        // Floats are clamped to 0..1, scaled by 255 and truncated, with NaN as 0:
                        // 0.5 gives 127.
                        dst[x] = uint8_t(Trunc(std::isnan(f) ? 0.0 : std::clamp(double(f), 0.0, 1.0) * 255));
                    }
                }
            }
            ReleaseRowView();
        }
    }
    // The source's alpha is copied into this image's channel, which is created if missing; an
    // alpha channel never gets one.
    if (withAlphaAndSettings && !FStore.IsAlphaChannel && source.FStore.Alpha)
        AlphaChannel()->Assign(*source.FStore.Alpha);
    if (FStore.Palette && source.FStore.Palette) {
        std::memcpy(FStore.Palette.get(), source.FStore.Palette.get(),
                    sizeof(TRgbRecord) * size_t(std::min(FStore.PaletteCount, source.FStore.PaletteCount)));
        PushPaletteToBitmap();
    }
    if (withAlphaAndSettings)
        FBWConversion = source.FBWConversion;
    // A bitmap image keeps its alpha channel through an assignment; it is the same size as the picture.
    if (ownAlphaSource && FLocation == TPxLocation::pxTBitmap && !FStore.Alpha)
        FStore.Alpha = std::move(ownAlphaSource);
}

// --- size changes -------------------------------------------------------------------------------

void TPxBitmap::SetWidth(int newWidth)
{
    if (newWidth == Width())
        return;
    // FStore.Height is current, since Width() has just synced it.
    ChangeSize(newWidth, FStore.Height);
}

void TPxBitmap::SetHeight(int newHeight)
{
    if (newHeight == Height())
        return;
    ChangeSize(FStore.Width, newHeight);
}

void TPxBitmap::ChangeSize(int newWidth, int newHeight)
{
    CheckImageSize(newWidth, newHeight);
    // The alpha channel takes the new size first.
    if (FStore.Alpha)
        FStore.Alpha->ChangeSize(newWidth, newHeight);
    // The bitmap resizes itself, and the fields are read back from it.
    if (FLocation == TPxLocation::pxTBitmap) {
        if (!FStore.Bitmap) {
            FStore.OwnedBitmap = std::make_unique<TBitmap>();
            FStore.Bitmap = FStore.OwnedBitmap.get();
            FStore.Bitmap->SetPixelFormat(BitmapFormatFor(FStore.PixelFormat));
        }
        FStore.Bitmap->SetSize(newWidth, newHeight);
        SyncWithVclBitmap();
        return;
    }
    // With no format, or when the side that stays is below 1, only the fields change and nothing
    // is allocated. On a 0 x 0 image SetWidth(100) just records the width; a following
    // SetHeight(50) then allocates 100 x 50.
    if (FStore.PixelFormat == TPxPixelFormat::pxNone ||
        (newWidth != FStore.Width ? FStore.Height : FStore.Width) < 1) {
        FStore.Width = newWidth;
        FStore.Height = newHeight;
        FStore.RowLen = ComputeRowLen(FStore.Width, FStore.BitCount);
        return;
    }
    TPxBitmap temp;
    TakeContentOut(temp);
    FLocation = temp.FLocation;
    Allocate(newWidth, newHeight, temp.FStore.PixelFormat);
    if (HasStorage() && temp.HasStorage()) {
        TPxAccessGuard guard(temp, *this);
        // The overlapping top-left part is kept; pixels beyond it stay zero from the allocation.
        const int rows = std::min(temp.FStore.Height, FStore.Height);
        const int pixels = std::min(temp.FStore.Width, FStore.Width);
        for (int y = 0; y < rows; ++y) {
            const uint8_t *src = temp.ScanLine(y);
            // A write-only row would lose the zeros of the new pixels' bytes; map it whole.
            SetAccess(paReadWrite);
            CopyRowPixels(ScanLine(y), src, pixels, FStore.BitCount);
        }
        ReleaseRowView();
    }
    if (FStore.Palette && temp.FStore.Palette)
        std::memcpy(FStore.Palette.get(), temp.FStore.Palette.get(), sizeof(TRgbRecord) * 256);
    FStore.IsAlphaChannel = temp.FStore.IsAlphaChannel;
    FStore.Alpha = std::move(temp.FStore.Alpha);
    FStore.FullyOpaque = false;
}

void TPxBitmap::MoveRegion(int x1, int y1, int x2, int y2, int dstX, int dstY, int fill)
{
    // The rectangle travels through a copy of its own size, of which only the part that comes back
    // into the image is built. That copy took the image's pixels from the clipped corner on (a
    // rectangle reaching off the left or top starts at column or row 0, the destination unshifted);
    // where the rectangle reached past the right or bottom edge it had no pixels and holds the fill.
    const int64_t w = Width(), h = Height();
    const int64_t tw = int64_t(x2) - x1 + 1, th = int64_t(y2) - y1 + 1;
    if (w <= 0 || h <= 0 || tw <= 0 || th <= 0 || !HasStorage())
        return;
    const TCopyRect taken = ClipCopyRect(w, h, tw, th, x1, y1, 0, 0, tw, th);
    // taken says where the image's pixels sit inside the copy; back says which part of the copy
    // lands inside the image, and where.
    const TCopyRect back = ClipCopyRect(tw, th, w, h, 0, 0, dstX, dstY, tw, th);
    TPxBitmap temp;
    if (!back.Empty()) {
        temp.Allocate(int(back.Width), int(back.Height), PixelFormat());
        temp.FillRect(0, 0, int(back.Width) - 1, int(back.Height) - 1, fill);
        const int64_t left = std::max<int64_t>(back.SrcX, 0),
                      right = std::min(taken.Width, back.SrcX + back.Width);
        const int64_t top = std::max<int64_t>(back.SrcY, 0),
                      bottom = std::min(taken.Height, back.SrcY + back.Height);
        if (right > left && bottom > top)
            CopyRectTo(temp, int(taken.SrcX + left), int(taken.SrcY + top), int(left - back.SrcX),
                       int(top - back.SrcY), int(right - left), int(bottom - top));
    }
    // The source rectangle is filled only after its pixels were taken, and the copy goes in
    // afterwards. A destination that overlaps the source therefore gets the moved pixels, not the
    // fill.
    FillRect(x1, y1, x2, y2, fill);
    if (!back.Empty())
        temp.CopyRectTo(*this, 0, 0, int(back.DstX), int(back.DstY), int(back.Width), int(back.Height));
}

void TPxBitmap::Resize(int newWidth, int newHeight, int fill, int alphaFill, int horizAlign, int vertAlign)
{
    if (newWidth < 0 || newHeight < 0)
        throw EPxImageError("Image size cannot be negative");
    // Alignment 0 keeps the top-left corner, 1 centres and 2 keeps the right or bottom edge; other
    // values act as 0. Widening 6 to 10 with alignment 2 fills columns 6..9, then moves 0..5 to
    // 4..9, and the vacated 0..3 get the fill.
    const int w0 = Width(), h0 = Height();
    auto shrink = [&](TPxBitmap &img, int value) {
        if (newWidth < w0) {
            // Centring takes half the surplus from the left: width 10 cut to 6 keeps columns 2..7.
            const int d = (w0 - newWidth) / 2;
            if (horizAlign == 1)
                img.MoveRegion(d, 0, d + newWidth - 1, h0 - 1, 0, 0, value);
            else if (horizAlign == 2)
                img.MoveRegion(w0 - newWidth, 0, w0 - 1, h0 - 1, 0, 0, value);
        }
        if (newHeight < h0) {
            const int d = (h0 - newHeight) / 2;
            if (vertAlign == 1)
                img.MoveRegion(0, d, w0 - 1, d + newHeight - 1, 0, 0, value);
            else if (vertAlign == 2)
                img.MoveRegion(0, h0 - newHeight, w0 - 1, h0 - 1, 0, 0, value);
        }
    };
    shrink(*this, fill);
    // The alpha channel goes through the same moves with alphaFill.
    if (FStore.Alpha)
        shrink(*FStore.Alpha, alphaFill);
    SetWidth(newWidth);
    SetHeight(newHeight);
    const int w = Width(), h = Height();
    auto grow = [&](TPxBitmap &img, int value) {
        if (w0 < w) {
            img.FillRect(w0, 0, w - 1, h - 1, value);
            if (horizAlign == 1)
                img.MoveRegion(0, 0, w0 - 1, h0 - 1, (w - w0) / 2, 0, value);
            else if (horizAlign == 2)
                img.MoveRegion(0, 0, w0 - 1, h0 - 1, w - w0, 0, value);
        }
        if (h0 < h) {
            img.FillRect(0, h0, w - 1, h - 1, value);
            if (vertAlign == 1)
                img.MoveRegion(0, 0, w - 1, h0 - 1, 0, (h - h0) / 2, value);
            else if (vertAlign == 2)
                img.MoveRegion(0, 0, w - 1, h0 - 1, 0, h - h0, value);
        }
    };
    grow(*this, fill);
    if (FStore.Alpha)
        grow(*FStore.Alpha, alphaFill);
}

void TPxBitmap::CopyRectTo(TPxBitmap &dest, int srcXArg, int srcYArg, int dstXArg, int dstYArg, int widthArg,
                           int heightArg)
{
    // Copies between equal byte formats, 1-bit to 1-bit, and 1-bit to 24-bit (set bits white,
    // clear black); other pairs copy nothing. The rectangle is clipped by ClipCopyRect first.
    const TCopyRect rect = ClipCopyRect(Width(), Height(), dest.Width(), dest.Height(), srcXArg, srcYArg,
                                        dstXArg, dstYArg, widthArg, heightArg);
    if (rect.Empty() || !HasStorage() || !dest.HasStorage())
        return;
    const int srcX = int(rect.SrcX), srcY = int(rect.SrcY), dstX = int(rect.DstX), dstY = int(rect.DstY);
    const int width = int(rect.Width), height = int(rect.Height);
    const TPxPixelFormat sf = PixelFormat(), df = dest.PixelFormat();
    int bytesPerPixel = 0;
    if (sf == df) {
        switch (sf) {
        case TPxPixelFormat::px8p:
        case TPxPixelFormat::px8g:
            bytesPerPixel = 1;
            break;
        case TPxPixelFormat::px16g:
            bytesPerPixel = 2;
            break;
        case TPxPixelFormat::px24RGB:
            bytesPerPixel = 3;
            break;
        case TPxPixelFormat::px32f:
            bytesPerPixel = 4;
            break;
        default:
            break;
        }
    }
    const bool bits = sf == TPxPixelFormat::px1g && df == TPxPixelFormat::px1g;
    const bool bitsTo24 = sf == TPxPixelFormat::px1g && df == TPxPixelFormat::px24RGB;
    if (!bytesPerPixel && !bits && !bitsTo24)
        return;
    // The source row is copied out first so that a copy within one image, or between rows of one
    // temporary file, never reads a row the write already changed or released. The destination
    // keeps reading its rows, as most copies change only part of them.
    const TPxAccessScope readOnly(*this, &dest == this ? Access() : uint8_t(paRead));
    std::vector<uint8_t> row(static_cast<size_t>(RowLen()));
    for (int k = 0; k < height; ++k) {
        std::memcpy(row.data(), ScanLine(srcY + k), row.size());
        uint8_t *dst = dest.ScanLine(dstY + k);
        if (bytesPerPixel) {
            std::memcpy(dst + size_t(dstX) * bytesPerPixel, row.data() + size_t(srcX) * bytesPerPixel,
                        size_t(width) * bytesPerPixel);
        } else {
            for (int i = 0; i < width; ++i) {
                const int sx = srcX + i, dx = dstX + i;
                // Bit pixels are packed high bit first, so pixel sx lives in byte sx / 8 at bit 7
                // - sx % 8.
                const bool set = (row[size_t(sx >> 3)] >> (7 - (sx & 7))) & 1;
                if (bits) {
                    const uint8_t mask = uint8_t(0x80 >> (dx & 7));
                    dst[dx >> 3] = set ? uint8_t(dst[dx >> 3] | mask) : uint8_t(dst[dx >> 3] & ~mask);
                } else {
                    std::memset(dst + size_t(dx) * 3, set ? 255 : 0, 3);
                }
            }
        }
    }
    // Releases the destination's last file view; for a copy within one image this is the same
    // view.
    dest.ReleaseRowView();
}

// --- fills --------------------------------------------------------------------------------------

void TPxBitmap::Fill(double value)
{
    // The opaque flag records whether the fill is the format's full value (white for 24-bit).
    // px32f pixels get the value itself as a float, not the truncated one.
    const int64_t v = TruncValue(value);
    const TPxPixelFormat format = PixelFormat();
    const int w = Width(), h = Height();
    switch (format) {
    case TPxPixelFormat::px1g:
        FStore.FullyOpaque = v != 0;
        break;
    case TPxPixelFormat::px8p:
    case TPxPixelFormat::px8g:
        FStore.FullyOpaque = v == 255;
        break;
    case TPxPixelFormat::px16g:
        FStore.FullyOpaque = v == 65535;
        break;
    case TPxPixelFormat::px24RGB:
        FStore.FullyOpaque = ColorToRgbRecord(TColor(v)) == TRgbRecord{255, 255, 255};
        break;
    case TPxPixelFormat::px32f:
        FStore.FullyOpaque = value == 1.0;
        break;
    case TPxPixelFormat::pxNone:
        return;
    }
    if (!HasStorage())
        return;
    const TRgbRecord color = ColorToRgbRecord(TColor(v));
    const float f = float(value);
    const uint8_t saved = FAccess;
    FAccess = paWrite; // every byte is overwritten, so rows need not be read
    for (int y = 0; y < h; ++y) {
        uint8_t *row = ScanLine(y);
        switch (format) {
        // Any non-zero value sets every bit; a negative one would otherwise leave gaps.
        case TPxPixelFormat::px1g:
            std::memset(row, v != 0 ? 0xFF : 0, size_t(FStore.RowLen));
            break;
        case TPxPixelFormat::px8p:
        case TPxPixelFormat::px8g:
            // Only the low byte is used: Fill(256) on an 8-bit picture writes 0.
            std::memset(row, int(v & 0xFF), size_t(FStore.RowLen));
            break;
        case TPxPixelFormat::px16g:
            for (int x = 0; x < w; ++x) {
                // Low byte first.
                row[2 * x] = uint8_t(v);
                row[2 * x + 1] = uint8_t(v >> 8);
            }
            break;
        case TPxPixelFormat::px24RGB:
            for (int x = 0; x < w; ++x)
                std::memcpy(row + 3 * x, &color, 3);
            break;
        case TPxPixelFormat::px32f:
            for (int x = 0; x < w; ++x)
                std::memcpy(row + 4 * x, &f, 4);
            break;
        case TPxPixelFormat::pxNone:
            break;
        }
    }
    ReleaseRowView();
    FAccess = saved;
}

void TPxBitmap::FillRect(int x1, int y1, int x2, int y2, double value)
{
    // Corners are inclusive and clipped to the picture. Unlike Fill it leaves the opaque flag
    // alone, and float pixels receive the truncated value.
    const int64_t v = TruncValue(value);
    const TPxPixelFormat format = PixelFormat();
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, Width() - 1);
    y2 = std::min(y2, Height() - 1);
    if (x2 < x1 || y2 < y1 || !HasStorage())
        return;
    const TRgbRecord color = ColorToRgbRecord(TColor(v));
    const float f = float(v);
    for (int y = y1; y <= y2; ++y) {
        uint8_t *row = ScanLine(y);
        for (int x = x1; x <= x2; ++x) {
            switch (format) {
            case TPxPixelFormat::px1g: {
                const uint8_t mask = uint8_t(0x80 >> (x & 7));
                row[x >> 3] = v != 0 ? uint8_t(row[x >> 3] | mask) : uint8_t(row[x >> 3] & ~mask);
                break;
            }
            case TPxPixelFormat::px8p:
            case TPxPixelFormat::px8g:
                row[x] = uint8_t(v);
                break;
            case TPxPixelFormat::px16g:
                row[2 * x] = uint8_t(v);
                row[2 * x + 1] = uint8_t(v >> 8);
                break;
            case TPxPixelFormat::px24RGB:
                std::memcpy(row + 3 * x, &color, 3);
                break;
            case TPxPixelFormat::px32f:
                std::memcpy(row + 4 * x, &f, 4);
                break;
            case TPxPixelFormat::pxNone:
                break;
            }
        }
    }
    ReleaseRowView();
}

// --- pixels, alpha and palette ------------------------------------------------------------------

uint8_t TPxBitmap::GetPixel8(int x, int y)
{
    // Answers 0 for positions outside the picture, for formats other than 8-bit and when nothing
    // is stored.
    if (x < 0 || y < 0 || x >= Width() || y >= Height() || BitCount() != 8 || !HasStorage())
        return 0;
    return ScanLine(y)[x];
}

TRgbRecord TPxBitmap::GetRgbPixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height() || !HasStorage())
        return TRgbRecord{};
    const uint8_t *row = ScanLine(y);
    // FStore.PixelFormat is current here, since Width() has synced.
    switch (FStore.PixelFormat) {
    case TPxPixelFormat::px1g: {
        const uint8_t g = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
        return TRgbRecord{g, g, g};
    }
    case TPxPixelFormat::px8p:
        // A paletted picture without a palette reads black.
        return FStore.Palette ? FStore.Palette[row[x]] : TRgbRecord{};
    case TPxPixelFormat::px8g:
        return TRgbRecord{row[x], row[x], row[x]};
    case TPxPixelFormat::px16g:
        // 16-bit grey shows its high byte.
        return TRgbRecord{row[2 * x + 1], row[2 * x + 1], row[2 * x + 1]};
    case TPxPixelFormat::px24RGB:
        return TRgbRecord{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    case TPxPixelFormat::px32f: {
        float f;
        std::memcpy(&f, row + 4 * x, 4);
        const uint8_t g = uint8_t(Trunc(std::isnan(f) ? 0.0 : std::clamp(double(f), 0.0, 1.0) * 255));
        return TRgbRecord{g, g, g};
    }
    case TPxPixelFormat::pxNone:
        break;
    }
    return TRgbRecord{};
}

TPxBitmap *TPxBitmap::AlphaChannel()
{
    // An alpha channel has none of its own. Otherwise one is created on first request, opaque, at
    // the picture's size and location.
    if (FStore.IsAlphaChannel)
        return nullptr;
    if (!FStore.Alpha)
        FStore.Alpha = CreateAsAlphaChannel(Width(), Height(), FLocation);
    return FStore.Alpha.get();
}

uint8_t TPxBitmap::GetAlpha(int x, int y)
{
    // On a picture, asking creates the alpha channel if missing; positions outside it read as
    // opaque 255.
    if (FStore.IsAlphaChannel)
        return GetPixel8(x, y);
    TPxBitmap *alpha = AlphaChannel();
    if (x < 0 || y < 0 || x >= alpha->Width() || y >= alpha->Height())
        return 255;
    return alpha->GetPixel8(x, y);
}

void TPxBitmap::SetAlpha(int x, int y, int value)
{
    // Writes into this image's own 8-bit pixels, as used on an alpha channel; other bit depths are
    // ignored. Only values below 255 clear the opaque flag, and none sets it.
    if (x < 0 || y < 0 || x >= Width() || y >= Height() || BitCount() != 8 || !HasStorage())
        return;
    ScanLine(y)[x] = uint8_t(value);
    if (value < 255)
        FStore.FullyOpaque = false;
}

void TPxBitmap::RemoveAlphaChannel()
{
    // An alpha channel cannot drop itself.
    if (!FStore.IsAlphaChannel)
        FStore.Alpha.reset();
}

void TPxBitmap::SyncFullyOpaque()
{
    if (!HasStorage()) {
        FStore.FullyOpaque = false;
        return;
    }
    // All RowLen bytes of each row are checked, so the flag is set only when every one is 255.
    const int h = Height(), len = RowLen();
    for (int y = 0; y < h; ++y) {
        const uint8_t *row = ScanLine(y);
        for (int i = 0; i < len; ++i)
            if (row[i] != 255) {
                FStore.FullyOpaque = false;
                return;
            }
    }
    FStore.FullyOpaque = true;
}

void TPxBitmap::GetPaletteColor(int index, TRgbRecord &color) const
{
    // With the index out of range or no palette, color stays as it was.
    if (FStore.Palette && index >= 0 && index < PaletteCount())
        color = FStore.Palette[index];
}

void TPxBitmap::SetPaletteColor(int index, const TRgbRecord &color)
{
    if (!FStore.Palette || index < 0 || index >= PaletteCount())
        return;
    FStore.Palette[index] = color;
    PushPaletteToBitmap();
}

bool TPxBitmap::IsGrayScale()
{
    // Paletted pictures are judged by their palette entries and 24-bit ones by every pixel. Other
    // formats, and a 24-bit picture with no storage, count as grey.
    switch (PixelFormat()) {
    case TPxPixelFormat::px8p:
        for (int i = 0; i < FStore.PaletteCount; ++i)
            if (FStore.Palette[i].Red != FStore.Palette[i].Green ||
                FStore.Palette[i].Green != FStore.Palette[i].Blue)
                return false;
        return true;
    case TPxPixelFormat::px24RGB:
        if (!HasStorage())
            return true;
        for (int y = 0; y < FStore.Height; ++y) {
            const uint8_t *row = ScanLine(y);
            for (int x = 0; x < FStore.Width; ++x, row += 3)
                if (row[0] != row[1] || row[1] != row[2])
                    return false;
        }
        return true;
    default:
        return true;
    }
}
