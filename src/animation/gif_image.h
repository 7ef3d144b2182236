#pragma once

// The animated GIF image: a GIF stream held as an object tree (header with the logical screen and
// global colour table, frames with their extensions, local tables and de-interlaced pixels), read
// and written block by block so that blocks the program does not understand come back unchanged.

#include "imageio/gif_lzw.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

class QIODevice;
class QMimeData;
class TGIFImage;
class TGIFSubImage;

// Every error of the GIF image; the message is the text shown to the user.
class GIFException : public std::runtime_error
{
public:
    explicit GIFException(const QString &message);
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

[[noreturn]] void GIFError(const QString &message);

// Non-fatal problems found while reading or building an image. Every warning has severity 1.
using TGIFWarning = std::function<void(const void *sender, int severity, const QString &message)>;

enum class TProgressStage { psStarting, psRunning, psEnding };
using TGIFProgress = std::function<void(TProgressStage stage, int percent, const QString &message)>;

// A display palette; shared so that "the same handle" is a pointer comparison.
using TGIFPalette = std::shared_ptr<const std::vector<TRGBQuad>>;

// Stream helpers. ReadCheck raises "Premature end of data" when fewer bytes arrive.
void ReadCheck(QIODevice &stream, void *buffer, int64_t count);
void WriteByte(QIODevice &stream, uint8_t value);
// -1 at the end of the stream.
int ReadByte(QIODevice &stream);
// Lines as data sub-blocks of at most 255 bytes, then one terminator byte 0.
void WriteStrings(QIODevice &stream, const std::vector<QByteArray> &lines);
// The bytes of the data sub-blocks at the stream's position appended to out, the stream left after
// their terminator; whether it came (when not, what there is of a cut block is kept).
bool ReadSubBlocks(QIODevice &stream, std::vector<uint8_t> &out);
// One line per data sub-block until a sub-block of size 0 or the end of the stream.
void ReadStrings(QIODevice &stream, std::vector<QByteArray> &lines);

struct TGIFColor
{
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    bool operator==(const TGIFColor &) const = default;
};

// A colour as $00BBGGRR.
inline int32_t GIFColorValue(const TGIFColor &c)
{
    return int32_t(c.Red) | int32_t(c.Green) << 8 | int32_t(c.Blue) << 16;
}
inline TGIFColor GIFColorOf(int32_t color)
{
    return TGIFColor{uint8_t(color & 0xFF), uint8_t(color >> 8 & 0xFF), uint8_t(color >> 16 & 0xFF)};
}

// A colour table of at most 256 entries.
class TGIFColorMap
{
public:
    virtual ~TGIFColorMap() = default;

    int Count() const { return int(FColors.size()); }
    const std::vector<TGIFColor> &Entries() const { return FColors; }
    bool Optimized() const { return FOptimized; }
    void SetOptimized(bool value) { FOptimized = value; }

    int Add(int32_t color);
    int IndexOf(int32_t color) const;
    int AddUnique(int32_t color);
    void Delete(int index);
    int32_t Colors(int index) const;
    void SetColors(int index, int32_t color);
    void Clear();
    int BitsPerPixel() const;

    void SaveToStream(QIODevice &stream) const;
    void LoadFromStream(QIODevice &stream, int count);
    void Assign(const TGIFColorMap &source);
    void ImportPalette(const std::vector<TRGBQuad> &palette);
    void ImportColorMap(const TGIFColor *entries, int count);
    TGIFPalette ExportPalette() const;
    // Sorts the entries by use, most used first, rewriting the pixels, and drops unused ones.
    bool OptimizeByUsage();

    virtual void Warning(int severity, const QString &message) const = 0;
    // One (count, index) pair per entry.
    virtual std::vector<std::pair<int64_t, int>> BuildHistogram() const = 0;
    virtual void MapImages(const std::vector<uint8_t> &map) = 0;
    virtual bool Optimize() = 0;
    virtual void Changed() = 0;

private:
    std::vector<TGIFColor> FColors;
    bool FOptimized = false;
};

class TGIFHeader;

class TGIFGlobalColorMap : public TGIFColorMap
{
public:
    explicit TGIFGlobalColorMap(TGIFHeader &header) : FHeader(header) {}
    void Warning(int severity, const QString &message) const override;
    std::vector<std::pair<int64_t, int>> BuildHistogram() const override;
    void MapImages(const std::vector<uint8_t> &map) override;
    bool Optimize() override;
    void Changed() override;

private:
    TGIFHeader &FHeader;
};

class TGIFLocalColorMap : public TGIFColorMap
{
public:
    explicit TGIFLocalColorMap(TGIFSubImage &frame) : FFrame(frame) {}
    void Warning(int severity, const QString &message) const override;
    std::vector<std::pair<int64_t, int>> BuildHistogram() const override;
    void MapImages(const std::vector<uint8_t> &map) override;
    bool Optimize() override;
    void Changed() override;

private:
    TGIFSubImage &FFrame;
};

// Base of the blocks of a GIF stream.
class TGIFItem
{
public:
    explicit TGIFItem(TGIFImage *image) : FImage(image) {}
    virtual ~TGIFItem() = default;
    TGIFImage *Image() const { return FImage; }
    // 1 = "87a", 2 = "89a".
    virtual int GetVersion() const { return 1; }
    void Warning(int severity, const QString &message) const;
    virtual void SaveToStream(QIODevice &stream) = 0;
    virtual void LoadFromStream(QIODevice &stream) = 0;
    void SaveToFile(const QString &fileName);
    void LoadFromFile(const QString &fileName);

private:
    TGIFImage *FImage;
};

class TGIFHeader : public TGIFItem
{
public:
    explicit TGIFHeader(TGIFImage *image);
    int GetVersion() const override;
    void SaveToStream(QIODevice &stream) override;
    void LoadFromStream(QIODevice &stream) override;
    void Assign(const TGIFHeader &source);
    void AssignColorMap(const TGIFColorMap &source);
    void Prepare();
    void Clear();

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int value) { FWidth = uint16_t(value); }
    void SetHeight(int value) { FHeight = uint16_t(value); }
    uint8_t Packed() const { return FPacked; }
    uint8_t BackgroundColorIndex() const { return FBackground; }
    void SetBackgroundColorIndex(int index);
    uint8_t AspectRatio() const { return FAspect; }
    void SetAspectRatio(uint8_t value) { FAspect = value; }
    TGIFGlobalColorMap &ColorMap() { return FColorMap; }
    const TGIFGlobalColorMap &ColorMap() const { return FColorMap; }

private:
    uint16_t FWidth = 0;
    uint16_t FHeight = 0;
    uint8_t FPacked = 0;
    uint8_t FBackground = 0;
    uint8_t FAspect = 0;
    TGIFGlobalColorMap FColorMap;
};

class TGIFTrailer : public TGIFItem
{
public:
    using TGIFItem::TGIFItem;
    void SaveToStream(QIODevice &stream) override;
    void LoadFromStream(QIODevice &stream) override;
};

// Base of the extension blocks; knows its frame.
class TGIFExtension : public TGIFItem
{
public:
    explicit TGIFExtension(TGIFSubImage *frame);
    TGIFSubImage *SubImage() const { return FSubImage; }
    int GetVersion() const override { return 2; }
    virtual uint8_t GetExtensionType() const = 0;
    // Writes "!" and the label.
    void SaveToStream(QIODevice &stream) override;
    // Reads "!" and the label and checks them.
    void LoadFromStream(QIODevice &stream) override;

private:
    TGIFSubImage *FSubImage;
};

enum class TDisposalMethod : uint8_t { dmNone, dmNoDisposal, dmBackground, dmPrevious };

class TGIFGraphicControlExtension : public TGIFExtension
{
public:
    explicit TGIFGraphicControlExtension(TGIFSubImage *frame);
    ~TGIFGraphicControlExtension() override;
    uint8_t GetExtensionType() const override { return 0xF9; }
    void SaveToStream(QIODevice &stream) override;
    void LoadFromStream(QIODevice &stream) override;

    bool Transparent() const { return FPacked & 1; }
    void SetTransparent(bool value);
    uint8_t TransparentColorIndex() const { return FTransparentIndex; }
    void SetTransparentColorIndex(int index);
    int Delay() const { return FDelay; }
    void SetDelay(int value) { FDelay = uint16_t(value); }
    int Disposal() const { return FPacked >> 2 & 7; }
    void SetDisposal(int value) { FPacked = uint8_t((FPacked & 0xE3) | (value << 2 & 0x1C)); }
    bool UserInput() const { return FPacked & 2; }

private:
    uint8_t FBlockSize = 4;
    uint8_t FPacked = 0;
    uint16_t FDelay = 0;
    uint8_t FTransparentIndex = 0;
    uint8_t FTerminator = 0;
};

class TGIFTextExtension : public TGIFExtension
{
public:
    using TGIFExtension::TGIFExtension;
    uint8_t GetExtensionType() const override { return 0x01; }
    void SaveToStream(QIODevice &stream) override;
    void LoadFromStream(QIODevice &stream) override;
    // Grid left, top, width, height (16-bit each), cell width and height, foreground and
    // background index, as the block holds them.
    std::array<uint8_t, 12> Header{};
    std::vector<QByteArray> Text;
};

class TGIFCommentExtension : public TGIFExtension
{
public:
    using TGIFExtension::TGIFExtension;
    uint8_t GetExtensionType() const override { return 0xFE; }
    void SaveToStream(QIODevice &stream) override;
    void LoadFromStream(QIODevice &stream) override;
    std::vector<QByteArray> Comment;
};

class TGIFApplicationExtension : public TGIFExtension
{
public:
    using TGIFExtension::TGIFExtension;
    uint8_t GetExtensionType() const override { return 0xFF; }
    void SaveToStream(QIODevice &stream) override;
    void LoadFromStream(QIODevice &stream) override;
    // 8 characters of identifier and 3 of authentication code.
    std::array<uint8_t, 11> Identifier{};
    QByteArray IdentifierText() const;

protected:
    virtual void SaveData(QIODevice &stream) = 0;
    virtual void LoadData(QIODevice &stream) = 0;

private:
    // The identifier block as it was read when it was not the usual 11 bytes: its size and the
    // bytes past the identifier. Rewritten as 11 bytes, a "NETSCAPE2.0" block of another size
    // would read back as the looping extension and its data be parsed as loops.
    uint8_t FBlockSize = 11;
    QByteArray FBlockTail;
};

// The looping extension "NETSCAPE2.0" (also read from "ANIMEXTS1.0").
class TGIFAppExtNSLoop : public TGIFApplicationExtension
{
public:
    explicit TGIFAppExtNSLoop(TGIFSubImage *frame);
    int Loops() const { return FLoops; }
    void SetLoops(int value) { FLoops = uint16_t(value); }
    uint32_t BufferSize() const { return FBufferSize; }
    void SetBufferSize(uint32_t value) { FBufferSize = value; }

protected:
    void SaveData(QIODevice &stream) override;
    void LoadData(QIODevice &stream) override;

private:
    uint16_t FLoops = 0;
    uint32_t FBufferSize = 0;
};

// Any other application extension, kept as its raw data sub-blocks.
class TGIFUnknownAppExtension : public TGIFApplicationExtension
{
public:
    using TGIFApplicationExtension::TGIFApplicationExtension;
    std::vector<QByteArray> Blocks; // TGIFBlock: one data sub-block each

protected:
    void SaveData(QIODevice &stream) override;
    void LoadData(QIODevice &stream) override;
};

// The two registries: extension label to class, 11-byte application identifier to class.
enum class TGIFExtensionClass { None, GraphicControl, Text, Comment, Application, NSLoop, UnknownApp };
void RegisterExtensionClass(uint8_t label, TGIFExtensionClass cls);
void RegisterAppExtensionClass(const char identifier[11], TGIFExtensionClass cls);
// The class of the extension at the stream's position (its "!" already read); the position is
// kept.
TGIFExtensionClass FindExtensionClass(QIODevice &stream);

class TGIFDrawMask;

// One frame.
class TGIFSubImage : public TGIFItem
{
public:
    explicit TGIFSubImage(TGIFImage *image);
    ~TGIFSubImage() override;

    int GetVersion() const override;
    void SaveToStream(QIODevice &stream) override;
    void LoadFromStream(QIODevice &stream) override;
    void Assign(const TGIFSubImage &source);
    // A bitmap becomes the frame: 1, 4 and 8 bits are taken as they are, deeper ones reduced first.
    void Assign(const TBitmap &source);
    void AssignTo(TBitmap &dest);
    void Clear();

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Index 1 Left, 2 Top, 3 Width, 4 Height.
    int GetBoundsValue(int index) const;
    void SetBoundsValue(int index, int value);
    void SetLeft(int v) { SetBoundsValue(1, v); }
    void SetTop(int v) { SetBoundsValue(2, v); }
    void SetWidth(int v) { SetBoundsValue(3, v); }
    void SetHeight(int v) { SetBoundsValue(4, v); }
    void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
    bool Empty() const;

    uint8_t Pixels(int x, int y);
    void SetPixels(int x, int y, uint8_t value);
    uint8_t *Scanline(int y);
    const std::vector<uint8_t> &Data() const { return FData; }
    std::vector<uint8_t> &Data() { return FData; }

    uint8_t Packed() const { return FPacked; }
    void SetPacked(uint8_t value) { FPacked = value; }
    bool Interlaced() const { return FPacked & 0x40; }
    void SetInterlaced(bool value) { FPacked = uint8_t(value ? FPacked | 0x40 : FPacked & ~0x40); }
    int BitsPerPixel() const { return FColorMap.BitsPerPixel(); }
    int ColorResolution() const { return BitsPerPixel() - 1; }
    TGIFLocalColorMap &ColorMap() { return FColorMap; }
    const TGIFLocalColorMap &ColorMap() const { return FColorMap; }
    TGIFColorMap &ActiveColorMap();
    const TGIFColorMap &ActiveColorMap() const;

    std::vector<std::unique_ptr<TGIFExtension>> &Extensions() { return FExtensions; }
    const std::vector<std::unique_ptr<TGIFExtension>> &Extensions() const { return FExtensions; }
    // Appends an extension created for this frame; returns it.
    template <class T> T *AddExtension()
    {
        auto e = std::make_unique<T>(this);
        T *raw = e.get();
        FExtensions.push_back(std::move(e));
        return raw;
    }
    bool Transparent() const { return FTransparent; }
    TGIFGraphicControlExtension *GraphicControlExtension() const { return FGCE; }

    // Whether merged pixels can be given a transparent colour (a table with room for one more),
    // and that colour's index: black added to the frame's table, or to the global table unless
    // another transparent frame on the global table already has one.
    bool CanMakeTransparent() const;
    int TransparentIndexForMerge();

    // The optimizer's frame operations (gif_optimize.cpp). Crop cuts a transparent frame down to
    // the rectangle of its visible pixels (cleared when none is left). Merge lets pixels that show
    // the same colour as previous at that screen position become transparent: all of them outside
    // the rectangle of those that differ, and inside it as many as code smallest (original is the
    // frame's pixels as they are now, either room for a mask). It answers the bytes the merged
    // frame's pixels take once cropped (INT64_MAX when they cannot be coded), or -1 when nothing
    // merges and the frame is left as it was.
    // With keepCoded, the merge keeps the image data it counted for the pixels it chose, which
    // Compress then writes instead of coding them again (as long as they are still those pixels).
    void Crop();
    int64_t Merge(TGIFSubImage *previous, const std::vector<uint8_t> &original, std::vector<uint8_t> &either,
                  bool keepCoded = false);

    // The coder: pixels to table-based image data and back. CodedSize is the number of bytes
    // Compress would write, with the coding options given (CodingOptions: those of the frame's
    // tables now), if the frame held only the pixels of part (frame coordinates, inside the
    // frame); found without writing them, and no further than needed to tell it is limit or more
    // (limit is then the answer); -1 when a pixel is not in the colour table.
    void Compress(QIODevice &stream);
    TGifLzwEncodeOptions CodingOptions() const;
    int64_t CodedSize(const TRect &part, const TGifLzwEncodeOptions &options,
                      int64_t limit = INT64_MAX) const;
    void Decompress(QIODevice &stream);

    // Display.
    TBitmap *GetBitmap();
    void FreeBitmap();
    void FreeMask();
    bool HasMask();
    const TBitmap *Mask() const { return FMask.get(); }
    void SetHasBitmap(bool value);
    TGIFPalette GetPalette();
    void SetPalette(TGIFPalette palette);
    TRect ScaleRect(const TRect &destRect) const;
    void Draw(TCanvas &canvas, const TRect &rect, bool doTransparent, bool doTile);

private:
    friend class TGIFGraphicControlExtension;
    friend class TGIFImage;
    void AllocateData();
    void RenderBitmap();
    // Keeps only the pixels of part (frame coordinates, inside the frame); the screen stays.
    void CutTo(const TRect &part);

    uint16_t FLeft = 0;
    uint16_t FTop = 0;
    uint16_t FWidth = 0;
    uint16_t FHeight = 0;
    uint8_t FPacked = 0;
    std::vector<uint8_t> FData;
    TGIFLocalColorMap FColorMap;
    std::vector<std::unique_ptr<TGIFExtension>> FExtensions;
    bool FTransparent = false;
    TGIFGraphicControlExtension *FGCE = nullptr;
    std::unique_ptr<TBitmap> FBitmap;
    std::unique_ptr<TBitmap> FMask; // 1 bit per pixel, set = transparent
    bool FNeedMask = true;
    TGIFPalette FPalette;
    // The image data the merge counted, with a copy of the pixels and the coding it was made for.
    struct TCoded
    {
        std::vector<uint8_t> Pixels;
        int Width = 0, Height = 0;
        bool Interlaced = false;
        TGifLzwEncodeOptions Options;
        std::vector<uint8_t> ImageData;
    };
    std::unique_ptr<TCoded> FCoded;
};

// What the image needs of a playback thread: a way to tell it to stop and to know it finished.
class TGIFPainterLink
{
public:
    virtual ~TGIFPainterLink() = default;
    virtual void Stop() = 0;
    virtual bool Finished() const = 0;
    virtual void DetachImage() = 0;
};

class TGIFImage
{
public:
    // Draw options.
    static constexpr uint16_t goTile = 0x0100;
    static constexpr uint16_t goDither = 0x0200;
    static constexpr uint16_t goAutoDither = 0x0400;
    // What one animation may cost. A GIF of under a megabyte can rightly declare frames of
    // hundreds of millions of pixels (its codes fill some 1,400 pixels a byte), so the limits
    // come from what reading and showing an animation costs, measured per pixel:
    // - each frame pixel: its index (1 byte), the frame's 8-bit bitmap once it is shown (1 byte)
    //   and its transparency mask (1/8 byte): 2.125 bytes;
    // - each screen pixel while the animation plays: the composite bitmap, the painter's frame,
    //   previous and background buffers (3 bytes each, 24-bit) and the 4-byte colours a frame is
    //   read into when it is drawn over the whole screen: 16 bytes.
    // 2^26 frame pixels (67 M, some 85 frames of 1024 x 768) and a screen of 2^24 pixels
    // (4096 x 4096) cost 2.125 x 64 MiB + 16 x 16 MiB = 392 MiB; measured, reading, showing
    // every frame and playing the animation once at both limits took 440 MB at peak, leaving
    // room under the 512 MB any one input may cost for the window it is shown in. A stream
    // asking for more is refused before anything is allocated for it.
    static constexpr int64_t DefaultPixelLimit = int64_t(1) << 26;
    static constexpr int64_t MaxScreenPixels = int64_t(1) << 24;

    TGIFImage();
    ~TGIFImage();
    TGIFImage(const TGIFImage &) = delete;
    TGIFImage &operator=(const TGIFImage &) = delete;

    void Clear();
    int Add(const TBitmap &source);
    int Add(std::unique_ptr<TGIFSubImage> frame);
    int Count() const { return int(FImages.size()); }
    TGIFSubImage &Images(int i) { return *FImages.at(size_t(i)); }
    const TGIFSubImage &Images(int i) const { return *FImages.at(size_t(i)); }
    TGIFHeader &Header() { return FHeader; }
    const TGIFHeader &Header() const { return FHeader; }
    TGIFGlobalColorMap &GlobalColorMap() { return FHeader.ColorMap(); }
    const TGIFGlobalColorMap &GlobalColorMap() const { return FHeader.ColorMap(); }
    bool Empty() const { return FImages.empty(); }
    // Removes and frees frame i.
    void Delete(int i);

    // The optimizer (gif_optimize.cpp). OptimizeColorMap merges all colour maps into one global
    // map; Optimize works through the stages its option bits name.
    static constexpr uint8_t OptimizeCrop = 0x01;
    static constexpr uint8_t OptimizeMerge = 0x02;
    static constexpr uint8_t OptimizeCleanup = 0x04;
    static constexpr uint8_t OptimizeColorMaps = 0x08;
    static constexpr uint8_t OptimizeReduceColors = 0x10;
    void OptimizeColorMap();
    void Optimize(uint8_t options, uint8_t colorReduction, uint8_t ditherMode, int reductionBits);

    int Width() const { return FHeader.Width(); }
    int Height() const { return FHeader.Height(); }
    void SetWidth(int value);
    void SetHeight(int value);
    int32_t BackgroundColor() const;
    void SetBackgroundColor(int32_t color);
    int Version() const;
    int BitsPerPixel() const;
    int ColorResolution() const;

    void SaveToStream(QIODevice &stream);
    void LoadFromStream(QIODevice &stream);
    void SaveToFile(const QString &fileName);
    void LoadFromFile(const QString &fileName);
    void Assign(const TGIFImage *source);
    void Assign(const TBitmap &source);

    void Warning(const void *sender, int severity, const QString &message) const;
    void Progress(TProgressStage stage, int percent, const QString &message) const;
    void Changed();

    // Display and conversion.
    TBitmap *GetBitmap();
    // The composite bitmap as it is (the playing picture while a painter plays); nullptr when none.
    const TBitmap *CurrentBitmap() const { return FBitmap.get(); }
    std::unique_ptr<TBitmap> NewBitmap() const;
    void FreeBitmap();
    void AssignTo(TBitmap &dest);
    TGIFPalette GetPalette();
    void SetPalette(TGIFPalette palette);
    bool UsesFixedPalette() const;
    void DrawTiled(TCanvas &canvas, const TRect &rect, const TBitmap &graphic) const;
    // Draws the image into rect: a still one at once, an animation by a painter (gif_painter.h).
    void Draw(TCanvas &canvas, const TRect &rect);
    // Whether frames are shown on a screen of at most 256 colours; set from the screen when
    // the first image is made, settable for tests.
    static bool PaletteDevice;

    // Playback threads.
    void AddPainter(TGIFPainterLink *painter);
    void RemovePainter(TGIFPainterLink *painter);
    void StopDraw();
    void WaitForPainter();
    TGIFPainterLink *ForegroundPainter() const { return FForegroundPainter; }
    void SetForegroundPainter(TGIFPainterLink *painter) { FForegroundPainter = painter; }
    std::mutex &PaintersLock() { return FPaintersLock; }

    // The clipboard: "image/gif" holds the stream, beside it the composite bitmap.
    void SaveToClipboardFormat(QMimeData &data);
    void LoadFromClipboardFormat(const QMimeData *data);
    void CopyToClipboard();
    void PasteFromClipboard();

    uint16_t DrawOptions = 0x060F;
    uint8_t ColorReduction = 6;
    int ReductionBits = 8;
    uint8_t DitherMode = 0;
    uint8_t Compression = 0;
    uint8_t ThreadPriority = 3;
    int AnimationSpeed = 100;
    int32_t DrawBackgroundColor = 0x1FFFFFFF;
    std::vector<TRGBQuad> CustomPalette; // for reduction method 9
    TGIFWarning OnWarning;
    TGIFProgress OnProgress;
    std::function<void()> OnChange;
    int64_t PixelLimit = DefaultPixelLimit;

    // Pixels of all frames so far; frames read or sized past the limit raise, and so does a
    // logical screen read or grown past MaxScreenPixels.
    int64_t PixelCount() const;
    bool PaletteModified = false;

private:
    friend class TGIFSubImage;
    void CheckPixels(int64_t added) const;
    static void CheckScreen(int width, int height);

    std::vector<std::unique_ptr<TGIFSubImage>> FImages;
    TGIFHeader FHeader;
    TGIFPalette FPalette;
    std::unique_ptr<TBitmap> FBitmap;
    std::mutex FPaintersLock;
    std::vector<TGIFPainterLink *> FPainters;
    TGIFPainterLink *FForegroundPainter = nullptr;
    bool FPaletteLookup = false;
    bool FDrawing = false;
};
