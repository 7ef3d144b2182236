#pragma once

#include "image/px_file_buffer.h"
#include "image/rgb_record.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

class TBitmap;
class TCanvas;
class TPxBitmap;
class TPxMask;
class TPxDibbitmap;
struct TPxRenderMaps;
struct TRect;
enum class TResampleFilter : uint8_t;

enum class TPxPixelFormat : uint8_t {
    pxNone = 0,
    px1g = 1,
    px8p = 2,
    px8g = 3,
    px16g = 4,
    px24RGB = 5,
    px32f = 6
};
enum class TPxLocation : uint8_t { pxMemory = 0, pxFile = 1, pxTBitmap = 2 };

// Raised for requests an image cannot satisfy (impossible size, a format its location cannot hold).
class EPxImageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Bits per pixel of each format.
int PxBitCount(TPxPixelFormat format);

// The memory threshold that half of /proc/meminfo's MemAvailable gives, as a 64-bit count of bytes
// (32 MB when the text names no available memory).
int64_t MemoryThresholdFromMeminfo(const QByteArray &meminfo);

class TPxBaseBitmap
{
public:
    virtual ~TPxBaseBitmap() = default;

    uint8_t Access() const { return FAccess; }
    void SetAccess(uint8_t access) { FAccess = access; }

    virtual uint8_t *ScanLine(int row) = 0;
    virtual int BitCount() const = 0;
    virtual int Height() const = 0;
    virtual int Width() const = 0;
    virtual TPxPixelFormat PixelFormat() const = 0;
    virtual int RowLen() const = 0;
    virtual void Allocate(int width, int height, TPxPixelFormat format) = 0;
    virtual void Assign(TPxBaseBitmap *source) = 0;

protected:
    uint8_t FAccess = paReadWrite;
};

// The raster image every imaging operation works on. Rows are addressed top row first whatever
// the storage: a memory block stores them bottom-up, a temporary file top-down, a TBitmap as its
// own scan lines.
class TPxBitmap : public TPxBaseBitmap
{
public:
    // Larger images are refused; sizes are computed in 64 bits below this cap.
    static constexpr int64_t MaxPixels = int64_t(1) << 28;

    TPxBitmap();
    ~TPxBitmap() override;
    TPxBitmap(const TPxBitmap &) = delete;
    TPxBitmap &operator=(const TPxBitmap &) = delete;

    static std::unique_ptr<TPxBitmap> CreateAsAlphaChannel(int width, int height, TPxLocation location);

    // -1 when not set; otherwise the threshold of every image created afterwards.
    static int64_t DefaultMemoryThreshold();
    static void SetDefaultMemoryThreshold(int64_t value);
    // Where new images read the available memory from: the text of /proc/meminfo unless a source is
    // given (nullptr goes back to it). The next image created reads a new source afresh.
    static void SetMeminfoSource(QByteArray (*source)());

    // TPxBaseBitmap
    uint8_t *ScanLine(int row) override;
    int BitCount() const override;
    int Height() const override;
    int Width() const override;
    TPxPixelFormat PixelFormat() const override;
    int RowLen() const override;
    void Allocate(int width, int height, TPxPixelFormat format) override;
    void Assign(TPxBaseBitmap *source) override;

    void Assign(TPxBitmap &source);
    void Assign(TBitmap &source) { CopyFromTBitmap(source); }
    void AssignImage(TPxBitmap &source);
    void MoveContentTo(TPxBitmap &dest);
    void FreeImage();

    uint8_t *GetRow(int row);
    void FreeRow(int index);

    TPxLocation Location() const { return FLocation; }
    void SetLocation(TPxLocation location);
    TBitmap *VclBitmap();
    TCanvas &Canvas();
    void WrapTBitmap(TBitmap *bitmap, bool freeFirst = true);
    void WrapMemory(void *buffer, int width, int height, TPxPixelFormat format, bool freeFirst = true);
    void SyncWithVclBitmap() const;

    void SetWidth(int newWidth);
    void SetHeight(int newHeight);
    void Resize(int newWidth, int newHeight, int fill, int alphaFill, int horizAlign, int vertAlign);
    void MoveRegion(int x1, int y1, int x2, int y2, int dstX, int dstY, int fill);
    void CopyRectTo(TPxBitmap &dest, int srcX, int srcY, int dstX, int dstY, int width, int height);
    void Fill(double value);
    void FillRect(int x1, int y1, int x2, int y2, double value);

    uint8_t GetPixel8(int x, int y);
    TRgbRecord GetRgbPixel(int x, int y);
    uint8_t GetAlpha(int x, int y);
    void SetAlpha(int x, int y, int value);
    TPxBitmap *AlphaChannel();
    bool HasAlphaChannel() const { return FStore.Alpha != nullptr; }
    void RemoveAlphaChannel();
    void SyncFullyOpaque();

    TRgbRecord *Palette() { return FStore.Palette.get(); }
    int PaletteCount() const;
    void GetPaletteColor(int index, TRgbRecord &color) const;
    void SetPaletteColor(int index, const TRgbRecord &color);
    bool IsGrayScale();

    // Pixel-format conversion and copies to and from the other raster holders.
    void SetPixelFormat(TPxPixelFormat format);
    void ConvertToPixelFormat(TPxPixelFormat format);
    void CopyToTBitmap(TBitmap &bitmap);
    void CopyFromTBitmap(TBitmap &bitmap);
    void CopyFromTPxMask(TPxMask *mask);
    void CopyToTPxMask(TPxMask &mask);
    // 1-bit DIBs become px1g, 8-bit px8g and 24-bit px24RGB; other depths leave the image as it is.
    void CopyFromDibBitmap(TPxDibbitmap *dib);
    // Draws a rectangle of the image, stretched and optionally blended, into a rectangle of a
    // 24-bit bitmap (px_render.cpp says how).
    void RenderToTBitmap(TBitmap &bitmap, TPxRenderMaps *maps, const TRect *clipRect, int xDst, int yDst,
                         int dstWidth, int dstHeight, int xSrc, int ySrc, int srcWidth, int srcHeight,
                         bool enableAlpha, bool repeatRows, int transparency, TResampleFilter filter,
                         bool freeMaps, uint8_t operation);

    bool FullyOpaque() const { return FStore.FullyOpaque; }
    void SetFullyOpaque(bool value) { FStore.FullyOpaque = value; }
    bool IsAlphaChannel() const { return FStore.IsAlphaChannel; }
    bool BitmapNotOwned() const { return FStore.BitmapNotOwned; }
    bool MemoryNotOwned() const { return FStore.MemoryNotOwned; }
    int64_t MemoryThreshold() const { return FMemoryThreshold; }
    // The temporary-file store of a file-backed image; nullptr for the other locations.
    const TPxFileBuffer *FileBuffer() const { return FStore.FileBuffer.get(); }
    void SetMemoryThreshold(int64_t value) { FMemoryThreshold = value; }
    uint8_t BWConversion() const { return FBWConversion; }
    void SetBWConversion(uint8_t value) { FBWConversion = value; }
    int QuantizeColors() const { return FQuantizeColors; }
    void SetQuantizeColors(int value) { FQuantizeColors = value; }
    double DisplayRangeLow() const { return FDisplayRangeLow; }
    void SetDisplayRangeLow(double value) { FDisplayRangeLow = value; }
    double DisplayRangeHigh() const { return FDisplayRangeHigh; }
    void SetDisplayRangeHigh(double value) { FDisplayRangeHigh = value; }
    int ChannelOffsets(int index) const { return (index >= 0 && index < 4) ? FChannelOffsets[index] : 0; }
    void SetChannelOffsets(int index, int value)
    {
        if (index >= 0 && index < 4)
            FChannelOffsets[index] = value;
    }
    bool ChannelOffsetsEnabled() const { return FChannelOffsetsEnabled; }
    void SetChannelOffsetsEnabled(bool value) { FChannelOffsetsEnabled = value; }
    int Contrast() const { return FContrast; }
    void SetContrast(int value) { FContrast = value; }
    int RowAlignment() const { return FRowAlignment; }
    // Only positive multiples of 8 bits make sense as an alignment; anything else is ignored.
    void SetRowAlignment(int bits);

private:
    friend class TPxMask;

    void AllocateStorage();
    void AssignFrom(TPxBitmap &source, bool withAlphaAndSettings);
    void ChangeSize(int newWidth, int newHeight);
    void BuildRowTable();
    void FitAlphaChannel();
    void PushPaletteToBitmap();
    void ReleaseStorage();
    void ConvertStoredImage(TPxPixelFormat format);
    void TakeContentOut(TPxBitmap &temp);
    void ConvertBitmapLocation(TPxPixelFormat format);
    int ComputeRowLen(int width, int bitCount) const;
    bool HasStorage() const;
    // Hands the file row mapped by the last ScanLine back to the store, writing it out.
    void ReleaseRowView();

    // What the image holds and where: its size and format, palette, alpha channel and the storage of
    // its rows. Moving content from one image to another moves this one object.
    struct TPxStorage
    {
        int Width = 0;
        int Height = 0;
        int BitCount = 0;
        int RowLen = 0;
        TPxPixelFormat PixelFormat = TPxPixelFormat::pxNone;
        std::unique_ptr<TRgbRecord[]> Palette;
        int PaletteCount = 0;
        std::unique_ptr<TPxBitmap> Alpha;
        bool IsAlphaChannel = false;
        bool FullyOpaque = false;
        // pxMemory: a block of rows, bottom row first (owned unless wrapped).
        uint8_t *Memory = nullptr;
        std::unique_ptr<uint8_t[]> OwnedMemory;
        bool MemoryNotOwned = false;
        // pxTBitmap: the bitmap's own scan lines (owned unless wrapped).
        TBitmap *Bitmap = nullptr;
        std::unique_ptr<TBitmap> OwnedBitmap;
        bool BitmapNotOwned = false;
        // pxFile: the temporary-file store and the rows mapped from it.
        std::unique_ptr<TPxFileBuffer> FileBuffer = std::make_unique<TPxFileBuffer>();
        std::vector<uint8_t *> RowViews;
        uint8_t *CurrentRowView = nullptr;
        std::vector<uint8_t *> RowTable;
    };
    TPxStorage FStore;
    TPxLocation FLocation = TPxLocation::pxFile;
    int64_t FMemoryThreshold = 0;
    uint8_t FBWConversion = 1;
    int FQuantizeColors = 256;
    double FDisplayRangeLow = 0.0;
    double FDisplayRangeHigh = 0.0;
    int FChannelOffsets[4] = {0, 0, 0, 0};
    bool FChannelOffsetsEnabled = false;
    int FContrast = 0;
    int FRowAlignment = 32;
};

// One image's access set for the length of a scope; the caller's set comes back however it ends.
class TPxAccessScope
{
public:
    TPxAccessScope(TPxBaseBitmap &image, uint8_t access) : FImage(image), FSaved(image.Access())
    {
        image.SetAccess(access);
    }
    ~TPxAccessScope() { FImage.SetAccess(FSaved); }
    TPxAccessScope(const TPxAccessScope &) = delete;
    TPxAccessScope &operator=(const TPxAccessScope &) = delete;

private:
    TPxBaseBitmap &FImage;
    uint8_t FSaved;
};

// For an operation that reads one image and writes another: the source maps rows for reading
// only, the destination for writing only, and both access sets come back however it ends.
class TPxAccessGuard
{
public:
    TPxAccessGuard(TPxBaseBitmap &source, TPxBaseBitmap &dest) : FSource(source), FDest(dest)
    {
        FSourceAccess = source.Access();
        FDestAccess = dest.Access();
        source.SetAccess(paRead);
        dest.SetAccess(paWrite);
    }
    ~TPxAccessGuard()
    {
        FSource.SetAccess(FSourceAccess);
        FDest.SetAccess(FDestAccess);
    }

private:
    TPxBaseBitmap &FSource;
    TPxBaseBitmap &FDest;
    uint8_t FSourceAccess;
    uint8_t FDestAccess;
};
