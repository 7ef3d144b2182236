/*
 * Reads and writes GIF files and holds their parts in memory: the logical screen header with its
 * global colour table, frames with local tables, extensions and pixel indices, and the trailer.
 * TGIFImage::LoadFromStream reads the header, then one TGIFSubImage per block; each frame reads
 * its extensions first, with classes chosen through a registry keyed by label and application
 * identifier, then its descriptor, table and codes. Saving writes the same items back in order,
 * under a version chosen from what they use. Colour tables notify their owner when changed, so
 * that cached palettes and bitmaps are dropped. Pixel and screen limits are checked before room is
 * made for pixels, and failures are thrown as GIFException.
 */
#include "animation/gif_image.h"
#include "animation/gif_progress.h"
#include "platform/picture_bounds.h"
#include "platform/regular_file.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace {

// Messages raised in more than one place, kept here so that each warning and error reads the same
// wherever it comes from.
const QString PrematureEnd = QStringLiteral("Premature end of data");
const QString InvalidColorIndex = QStringLiteral("Invalid color index");
const QString WidthTooSmall = QStringLiteral("Image width too small for contained frames");
const QString HeightTooSmall = QStringLiteral("Image height too small for contained frames");
const QString ExceedsScreen = QStringLiteral("Image exceeds Logical Screen size");

void StepBack(QIODevice &stream)
{
    // Undoes a one-byte peek. It needs a seekable device, which is why LoadFromStream copies a
    // sequential stream into memory before reading.
    stream.seek(stream.pos() - 1);
}

void WriteWord(QIODevice &stream, uint16_t value)
{
    // Little-endian, as GIF stores every 16-bit field: 0x1234 is written as 0x34, then 0x12.
    const char bytes[2] = {char(value & 0xFF), char(value >> 8)};
    stream.write(bytes, 2);
}

uint16_t Word(const uint8_t *p)
{
    // Reads the same little-endian order back: bytes 0x34, 0x12 give 0x1234.
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

// The QString is kept beside the std::string form, so Message() returns the text without a round
// trip through UTF-8.
GIFException::GIFException(const QString &message)
    : std::runtime_error(message.toStdString()), FMessage(message)
{
}

void GIFError(const QString &message)
{
    throw GIFException(message);
}

namespace {

// A file is written through a temporary one that replaces it only when whole; a save that fails
// or throws leaves the old file as it was.
template <class F> void SaveThroughFile(const QString &fileName, F &&save)
{
    // QSaveFile writes to a temporary file; commit renames it over the target, and a throw from
    // save skips the commit and so discards the temporary file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        GIFError(QStringLiteral("Cannot create file \"%1\"").arg(fileName));
    save(file);
    if (!file.commit())
        GIFError(QStringLiteral("Cannot write file \"%1\"").arg(fileName));
}

template <class F> void LoadFromOpenedFile(const QString &fileName, F &&load)
{
    // OpenRegularFile answers with an error text, empty on success; any text is thrown as it is.
    QFile file;
    if (const QString error = OpenRegularFile(file, fileName); !error.isEmpty())
        GIFError(error);
    load(file);
}

// The bytes from the stream's position to its end when the stream holds them in memory (a file is
// read whole into one), else null. Taken from there, a frame's data is neither read into a buffer
// of its own nor copied twice.
const uint8_t *BytesInMemory(QIODevice &stream, qint64 &count)
{
    // A buffer only as it is: a class made from it may give other bytes than it holds, and a
    // buffer read as text changes line ends.
    const auto *buffer = qobject_cast<const QBuffer *>(&stream);
    if (!buffer || typeid(*buffer) != typeid(QBuffer) || !buffer->isReadable() || buffer->isTextModeEnabled())
        return nullptr;
    const QByteArray &bytes = buffer->data();
    const qint64 at = buffer->pos();
    // A position past the end of the data (or a negative one) leaves nothing to read in place, so
    // the caller falls back to reading the device.
    if (at < 0 || at > bytes.size())
        return nullptr;
    count = bytes.size() - at;
    return reinterpret_cast<const uint8_t *>(bytes.constData()) + at;
}

struct TSubBlocks
{
    int64_t Bytes = 0; // in the blocks, as far as they are there
    qint64 End = 0;    // after the terminator, or the end of the data
    bool Whole = false;
};

// The sub-blocks at the count bytes of data, their bytes appended to out unless it is null.
TSubBlocks WalkSubBlocks(const uint8_t *data, qint64 count, std::vector<uint8_t> *out)
{
    // Each block is a length byte followed by that many bytes, and a zero length ends the run. For
    // 3 a b c 0: Bytes 3, End 5, Whole true. A block cut by the data's end gives only what is
    // there: 5 a b with count 3 copies 2 bytes, leaves Whole false and sets End to 3.
    TSubBlocks blocks;
    qint64 p = 0;
    while (p < count) {
        const qint64 n = data[p];
        if (n == 0) {
            blocks.End = p + 1;
            blocks.Whole = true;
            return blocks;
        }
        const qint64 there = std::min(n, count - p - 1);
        if (out)
            out->insert(out->end(), data + p + 1, data + p + 1 + there);
        blocks.Bytes += there;
        p += 1 + n;
    }
    blocks.End = count;
    return blocks;
}

// The bytes of codes in the sub-blocks after the minimum code size, which stands `skip` bytes after
// the stream's position; the position is left where it was. The lengths are read from pieces of
// the stream read ahead: a seek for each block cost a system call and a refilled buffer.
int64_t CodeBytesAhead(QIODevice &stream, qint64 skip)
{
    qint64 count = 0;
    if (const uint8_t *data = BytesInMemory(stream, count))
        return count > skip ? WalkSubBlocks(data + skip + 1, count - skip - 1, nullptr).Bytes : 0;
    const qint64 at = stream.pos();
    const qint64 size = stream.size();
    int64_t total = 0;
    constexpr qint64 PieceSize = 65536;
    std::vector<char> piece;
    qint64 pieceAt = 0;
    // The byte at p, or -1 where the stream has none.
    auto byteAt = [&](qint64 p) -> int {
        // A byte outside the current piece loads the 64 KB piece starting at it; a failed seek or
        // a read with nothing in it leaves the piece empty and answers -1.
        if (p < pieceAt || p >= pieceAt + qint64(piece.size())) {
            piece.resize(size_t(PieceSize));
            const qint64 got = stream.seek(p) ? stream.read(piece.data(), PieceSize) : -1;
            piece.resize(size_t(std::max<qint64>(got, 0)));
            pieceAt = p;
            if (piece.empty())
                return -1;
        }
        return uint8_t(piece[size_t(p - pieceAt)]);
    };
    // The walk ends at the terminator (n == 0), at a missing byte (-1), or when the next length
    // byte would lie past the stream's end.
    if (at + skip < size && byteAt(at + skip) >= 0)
        for (qint64 p = at + skip + 1;;) {
            const int n = byteAt(p);
            if (n <= 0)
                break;
            const qint64 next = p + 1 + n;
            // Only bytes actually present are counted: with size 100, a block at 90 claiming 20
            // bytes counts 9.
            total += std::min<qint64>(n, size - (p + 1));
            if (next >= size)
                break;
            p = next;
        }
    // The stream goes back to where it was, so that the caller reads the descriptor and table next
    // as if nothing had been looked at.
    stream.seek(at);
    return total;
}

} // namespace

void ReadCheck(QIODevice &stream, void *buffer, int64_t count)
{
    // A count of zero or less reads nothing; a short read throws, so callers never go on with a
    // half-filled buffer.
    if (count <= 0)
        return;
    if (stream.read(static_cast<char *>(buffer), count) != count)
        GIFError(PrematureEnd);
}

bool ReadSubBlocks(QIODevice &stream, std::vector<uint8_t> &out)
{
    qint64 count = 0;
    const uint8_t *data = BytesInMemory(stream, count);
    if (!data)
        return GifReadSubBlocks(stream, out);
    // The first walk only counts bytes, so the vector grows once; the second walk copies them.
    out.reserve(out.size() + size_t(WalkSubBlocks(data, count, nullptr).Bytes));
    const TSubBlocks blocks = WalkSubBlocks(data, count, &out);
    // The position moves past the terminator, or to the end of the data when it is missing; false
    // then tells the caller the data was cut.
    stream.seek(stream.pos() + blocks.End);
    return blocks.Whole;
}

void WriteByte(QIODevice &stream, uint8_t value)
{
    stream.putChar(char(value));
}

int ReadByte(QIODevice &stream)
{
    char c;
    // Bytes come back as 0 to 255, so -1 is free to mean end of stream.
    if (!stream.getChar(&c))
        return -1;
    return uint8_t(c);
}

void WriteStrings(QIODevice &stream, const std::vector<QByteArray> &lines)
{
    for (const QByteArray &line : lines) {
        // A line longer than 255 bytes is split into several sub-blocks: 600 bytes go out as 255,
        // 255 and 90. An empty line writes nothing, and one terminator follows all the lines.
        for (qsizetype at = 0; at < line.size(); at += 255) {
            const qsizetype n = std::min<qsizetype>(255, line.size() - at);
            WriteByte(stream, uint8_t(n));
            stream.write(line.constData() + at, n);
        }
    }
    WriteByte(stream, 0);
}

void ReadStrings(QIODevice &stream, std::vector<QByteArray> &lines)
{
    lines.clear();
    for (;;) {
        // Each sub-block becomes one line, so a line split on writing comes back as several;
        // reading ends at the terminator or at the end of the stream.
        const int size = ReadByte(stream);
        if (size <= 0)
            return;
        QByteArray line(size, '\0');
        ReadCheck(stream, line.data(), size);
        lines.push_back(line);
    }
}

// ---- colour tables -------------------------------------------------------------------------

int TGIFColorMap::Add(int32_t color)
{
    // A table holds at most 256 colours; a new colour breaks the order by usage, so the sort flag
    // is cleared.
    if (FColors.size() >= 256)
        GIFError(QStringLiteral("Color table overflow"));
    FColors.push_back(GIFColorOf(color));
    FOptimized = false;
    Changed();
    return int(FColors.size()) - 1;
}

int TGIFColorMap::IndexOf(int32_t color) const
{
    const TGIFColor c = GIFColorOf(color);
    const int n = Count();
    // An optimized table is sorted by use, so the front-first search finds the most used of any
    // duplicates; otherwise the search runs from the back and finds the one added last.
    if (FOptimized) {
        for (int i = 0; i < n; ++i)
            if (FColors[size_t(i)] == c)
                return i;
    } else {
        for (int i = n - 1; i >= 0; --i)
            if (FColors[size_t(i)] == c)
                return i;
    }
    return -1;
}

int TGIFColorMap::AddUnique(int32_t color)
{
    const int i = IndexOf(color);
    return i >= 0 ? i : Add(color);
}

void TGIFColorMap::Delete(int index)
{
    if (index < 0 || index >= Count())
        GIFError(InvalidColorIndex);
    FColors.erase(FColors.begin() + index);
    FOptimized = false;
    Changed();
}

int32_t TGIFColorMap::Colors(int index) const
{
    if (FColors.empty())
        GIFError(QStringLiteral("Color table is empty"));
    // An index out of range warns and falls back to entry 0 rather than throwing; only an empty
    // table throws.
    if (index < 0 || index >= Count()) {
        Warning(1, InvalidColorIndex);
        index = 0;
    }
    return GIFColorValue(FColors[size_t(index)]);
}

void TGIFColorMap::SetColors(int index, int32_t color)
{
    if (index < 0 || index >= Count())
        GIFError(InvalidColorIndex);
    FColors[size_t(index)] = GIFColorOf(color);
    Changed();
}

void TGIFColorMap::Clear()
{
    FColors.clear();
    FColors.shrink_to_fit();
    FOptimized = false;
}

int TGIFColorMap::BitsPerPixel() const
{
    // The smallest bit count whose power of two holds the table, at least 1: 2 colours give 1, 3
    // give 2, 256 give 8.
    const int n = Count();
    if (n == 0)
        return 0;
    int bits = 1;
    while ((1 << bits) < n)
        ++bits;
    return bits;
}

void TGIFColorMap::SaveToStream(QIODevice &stream) const
{
    if (FColors.empty())
        return;
    // The table is padded with zeros to the power of two the packed byte declares: 5 colours take
    // 3 bits, so 8 entries (24 bytes) are written, the last 3 black.
    QByteArray bytes(qsizetype(3) << BitsPerPixel(), '\0');
    for (size_t i = 0; i < FColors.size(); ++i) {
        bytes[qsizetype(3 * i)] = char(FColors[i].Red);
        bytes[qsizetype(3 * i + 1)] = char(FColors[i].Green);
        bytes[qsizetype(3 * i + 2)] = char(FColors[i].Blue);
    }
    stream.write(bytes);
}

void TGIFColorMap::LoadFromStream(QIODevice &stream, int count)
{
    Clear();
    // Clamping keeps 3 * count within the 768-byte buffer and keeps a negative count from reading
    // anything.
    count = std::clamp(count, 0, 256);
    uint8_t bytes[768];
    ReadCheck(stream, bytes, 3 * count);
    FColors.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        FColors[size_t(i)] = TGIFColor{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
}

void TGIFColorMap::Assign(const TGIFColorMap &source)
{
    if (&source == this)
        return;
    FColors = source.FColors;
    FOptimized = source.FOptimized;
    Changed();
}

void TGIFColorMap::ImportPalette(const std::vector<TRGBQuad> &palette)
{
    Clear();
    // TRGBQuad holds its channels as blue, green, red, so each field is taken by name; entries
    // past 256 are dropped.
    for (size_t i = 0; i < palette.size() && i < 256; ++i)
        FColors.push_back(TGIFColor{palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue});
    Changed();
}

void TGIFColorMap::ImportColorMap(const TGIFColor *entries, int count)
{
    Clear();
    for (int i = 0; i < std::clamp(count, 0, 256); ++i)
        FColors.push_back(entries[i]);
    Changed();
}

TGIFPalette TGIFColorMap::ExportPalette() const
{
    if (FColors.empty())
        return nullptr;
    auto palette = std::make_shared<std::vector<TRGBQuad>>();
    for (const TGIFColor &c : FColors)
        palette->push_back(TRGBQuad{c.Blue, c.Green, c.Red, 0});
    return palette;
}

// Sorts colours by pixel count, high first; stable_sort keeps ties in table order. If nothing
// moves, only the flag is set. Otherwise pixels are remapped and the table is rebuilt in the new
// order, dropping unused colours: counts [5,0,9] give order 2,0,1, so map[2]=0, map[0]=1,
// map[1]=2, and the table becomes [c2,c0].
bool TGIFColorMap::OptimizeByUsage()
{
    if (Count() <= 1)
        return false;
    FOptimized = true;
    std::vector<std::pair<int64_t, int>> histogram = BuildHistogram();
    std::stable_sort(histogram.begin(), histogram.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    bool identity = true;
    for (size_t i = 0; i < histogram.size(); ++i)
        identity = identity && histogram[i].second == int(i);
    if (identity)
        return true;
    std::vector<uint8_t> map(256, 0);
    std::vector<TGIFColor> sorted;
    for (size_t i = 0; i < histogram.size(); ++i) {
        map[size_t(histogram[i].second)] = uint8_t(i);
        sorted.push_back(FColors[size_t(histogram[i].second)]);
    }
    MapImages(map);
    size_t used = 0;
    while (used < histogram.size() && histogram[used].first > 0)
        ++used;
    // At least one entry stays, so a table whose pixels are all gone does not become empty and
    // change which table the frames use.
    sorted.resize(std::max<size_t>(used, 1));
    FColors = sorted;
    Changed();
    return true;
}

namespace {

// One counter per table entry; pixel values past the table's end are not counted.
std::vector<std::pair<int64_t, int>> CountPixels(const TGIFColorMap &map,
                                                 const std::vector<const TGIFSubImage *> &frames)
{
    std::vector<std::pair<int64_t, int>> histogram;
    for (int i = 0; i < map.Count(); ++i)
        histogram.emplace_back(0, i);
    for (const TGIFSubImage *frame : frames)
        for (const uint8_t p : frame->Data())
            if (p < histogram.size())
                ++histogram[p].first;
    return histogram;
}

void RemapFrame(TGIFSubImage &frame, const std::vector<uint8_t> &map)
{
    for (uint8_t &p : frame.Data())
        p = map[p];
    if (frame.Transparent() && frame.GraphicControlExtension()) {
        TGIFGraphicControlExtension *gce = frame.GraphicControlExtension();
        // The transparent index follows its colour. The value is passed as -1 - mapped, which
        // SetTransparentColorIndex decodes back without checking the table: mapped 3 is passed as
        // -4 and stored as 3.
        const uint8_t mapped = map[gce->TransparentColorIndex()];
        // Set directly: the table is being rebuilt and is not yet its final size.
        gce->SetTransparentColorIndex(-1 - mapped);
    }
    // The rendered bitmap still holds the old indices, so it is dropped and rendered again on
    // demand.
    frame.FreeBitmap();
}

} // namespace

void TGIFGlobalColorMap::Warning(int severity, const QString &message) const
{
    FHeader.Warning(severity, message);
}

std::vector<std::pair<int64_t, int>> TGIFGlobalColorMap::BuildHistogram() const
{
    std::vector<const TGIFSubImage *> frames;
    // Only frames that draw from the global table, meaning those without a local one, count
    // towards it and are remapped with it.
    if (TGIFImage *image = FHeader.Image())
        for (int i = 0; i < image->Count(); ++i)
            if (&image->Images(i).ActiveColorMap() == this)
                frames.push_back(&image->Images(i));
    return CountPixels(*this, frames);
}

void TGIFGlobalColorMap::MapImages(const std::vector<uint8_t> &map)
{
    if (TGIFImage *image = FHeader.Image())
        for (int i = 0; i < image->Count(); ++i)
            if (&image->Images(i).ActiveColorMap() == this)
                RemapFrame(image->Images(i), map);
}

bool TGIFGlobalColorMap::Optimize()
{
    TGIFImage *image = FHeader.Image();
    if (!image || image->Empty())
        return false;
    return OptimizeByUsage();
}

void TGIFGlobalColorMap::Changed()
{
    // Drops the image's cached palette, so the next GetPalette builds one from the changed table.
    if (TGIFImage *image = FHeader.Image())
        image->SetPalette(nullptr);
}

void TGIFLocalColorMap::Warning(int severity, const QString &message) const
{
    FFrame.Warning(severity, message);
}

std::vector<std::pair<int64_t, int>> TGIFLocalColorMap::BuildHistogram() const
{
    return CountPixels(*this, {&FFrame});
}

void TGIFLocalColorMap::MapImages(const std::vector<uint8_t> &map)
{
    RemapFrame(FFrame, map);
}

bool TGIFLocalColorMap::Optimize()
{
    return OptimizeByUsage();
}

void TGIFLocalColorMap::Changed()
{
    // Drops the frame's cached palette; when one was set, SetPalette also drops the frame's
    // rendered bitmap.
    FFrame.SetPalette(nullptr);
}

// ---- items ---------------------------------------------------------------------------------

void TGIFItem::Warning(int severity, const QString &message) const
{
    // The item itself is passed as the sender; an item not attached to an image drops its
    // warnings.
    if (FImage)
        FImage->Warning(this, severity, message);
}

void TGIFItem::SaveToFile(const QString &fileName)
{
    SaveThroughFile(fileName, [this](QIODevice &file) { SaveToStream(file); });
}

void TGIFItem::LoadFromFile(const QString &fileName)
{
    LoadFromOpenedFile(fileName, [this](QIODevice &file) { LoadFromStream(file); });
}

TGIFHeader::TGIFHeader(TGIFImage *image) : TGIFItem(image), FColorMap(*this) {}

int TGIFHeader::GetVersion() const
{
    // 2 selects GIF89a, needed once the sort flag or an aspect ratio is written; otherwise GIF87a
    // is enough.
    return FColorMap.Optimized() || FAspect != 0 ? 2 : 1;
}

void TGIFHeader::Prepare()
{
    // Bit 0x80 marks a global table and 0x08 its sort flag; bits 4 to 6 take the colour resolution
    // and bits 0 to 2 the table size less one. With 8 bits per pixel the low bits are 7, declaring
    // 2 << 7 = 256 entries.
    FPacked = FColorMap.Count() > 0 ? 0x80 : 0;
    if (FColorMap.Count() > 0 && FColorMap.Optimized())
        FPacked |= 0x08;
    const TGIFImage *image = Image();
    // Without an image the resolution and size come from this table alone; with one, from the
    // widest table of any frame, so the declared size may exceed the global table.
    const int resolution = image ? image->ColorResolution() : FColorMap.BitsPerPixel() - 1;
    const int bits = image ? image->BitsPerPixel() : FColorMap.BitsPerPixel();
    FPacked |= uint8_t(resolution << 4 & 0x70);
    FPacked |= uint8_t((bits - 1) & 7);
}

void TGIFHeader::SaveToStream(QIODevice &stream)
{
    Prepare();
    WriteWord(stream, FWidth);
    WriteWord(stream, FHeight);
    const uint8_t rest[3] = {FPacked, FBackground, FAspect};
    stream.write(reinterpret_cast<const char *>(rest), 3);
    if (FPacked & 0x80) {
        // The table is padded to the size the packed byte declares, which may exceed its own.
        const int declared = 2 << (FPacked & 7);
        QByteArray bytes(qsizetype(3) * declared, '\0');
        const auto &entries = FColorMap.Entries();
        for (size_t i = 0; i < entries.size() && int(i) < declared; ++i) {
            bytes[qsizetype(3 * i)] = char(entries[i].Red);
            bytes[qsizetype(3 * i + 1)] = char(entries[i].Green);
            bytes[qsizetype(3 * i + 2)] = char(entries[i].Blue);
        }
        stream.write(bytes);
    }
}

void TGIFHeader::LoadFromStream(QIODevice &stream)
{
    uint8_t d[7];
    ReadCheck(stream, d, 7);
    FWidth = Word(d);
    FHeight = Word(d + 2);
    FPacked = d[4];
    FBackground = d[5];
    FAspect = d[6];
    // The table is read at the size the packed byte declares, which is always a power of two from
    // 2 to 256.
    if (FPacked & 0x80)
        FColorMap.LoadFromStream(stream, 2 << (FPacked & 7));
    else
        FColorMap.Clear();
    // The sort flag counts only when a table is present.
    FColorMap.SetOptimized((FPacked & 0x80) && (FPacked & 0x08));
}

void TGIFHeader::Assign(const TGIFHeader &source)
{
    if (&source == this)
        return;
    FColorMap.Assign(source.FColorMap);
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FPacked = source.FPacked;
    FBackground = source.FBackground;
    FAspect = source.FAspect;
}

void TGIFHeader::AssignColorMap(const TGIFColorMap &source)
{
    Clear();
    FColorMap.Assign(source);
}

void TGIFHeader::Clear()
{
    FColorMap.Clear();
    FWidth = FHeight = 0;
    FPacked = FBackground = FAspect = 0;
}

void TGIFHeader::SetBackgroundColorIndex(int index)
{
    // With a table, an index outside it warns and becomes 0; with no global table any index is
    // stored as given.
    if (FColorMap.Count() > 0 && (index < 0 || index >= FColorMap.Count())) {
        Warning(1, InvalidColorIndex);
        index = 0;
    }
    FBackground = uint8_t(index);
}

void TGIFTrailer::SaveToStream(QIODevice &stream)
{
    WriteByte(stream, ';');
}

void TGIFTrailer::LoadFromStream(QIODevice &stream)
{
    const int b = ReadByte(stream);
    // The end of the stream is taken as a trailer without complaint; any other byte warns but does
    // not stop the load.
    if (b >= 0 && b != ';')
        Warning(1, QStringLiteral("Invalid Image trailer"));
}

// ---- extensions ----------------------------------------------------------------------------

TGIFExtension::TGIFExtension(TGIFSubImage *frame)
    : TGIFItem(frame ? frame->Image() : nullptr), FSubImage(frame)
{
}

void TGIFExtension::SaveToStream(QIODevice &stream)
{
    WriteByte(stream, '!');
    WriteByte(stream, GetExtensionType());
}

void TGIFExtension::LoadFromStream(QIODevice &stream)
{
    uint8_t b[2];
    ReadCheck(stream, b, 2);
    // The introducer and label are read again, as FindExtensionClass restored the position; a
    // label other than this class's means the wrong class was made.
    if (b[0] != '!')
        GIFError(QStringLiteral("Invalid extension introducer"));
    if (b[1] != GetExtensionType())
        GIFError(QStringLiteral("Internal error: Extension Instance does not match Extension Label"));
}

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage *frame) : TGIFExtension(frame)
{
    // The first control extension made for a frame becomes the frame's own; later ones are kept in
    // the list but do not drive its transparency.
    if (frame && !frame->FGCE)
        frame->FGCE = this;
}

TGIFGraphicControlExtension::~TGIFGraphicControlExtension()
{
    // Only the extension the frame points to undoes the link, clearing the frame's transparency
    // along with it.
    TGIFSubImage *frame = SubImage();
    if (frame && frame->FGCE == this) {
        if (Transparent())
            frame->FTransparent = false;
        frame->FGCE = nullptr;
    }
}

void TGIFGraphicControlExtension::SetTransparent(bool value)
{
    // Bit 0 of the packed byte is the transparency flag; the frame's own flag follows it only for
    // the frame's linked extension.
    FPacked = uint8_t(value ? FPacked | 1 : FPacked & ~1);
    if (TGIFSubImage *frame = SubImage(); frame && frame->FGCE == this)
        frame->FTransparent = value;
}

void TGIFGraphicControlExtension::SetTransparentColorIndex(int index)
{
    // Negative values carry an index remapped by a table being optimized: -1 - index undoes the
    // encoding, e.g. -4 gives 3.
    if (index < 0) {
        // A remapped index, stored without the check against a table being rebuilt.
        FTransparentIndex = uint8_t(-1 - index);
        return;
    }
    TGIFSubImage *frame = SubImage();
    // The index is checked only against a non-empty table; one out of range warns and becomes 0.
    if (frame && frame->ActiveColorMap().Count() > 0 && index >= frame->ActiveColorMap().Count()) {
        Warning(1, InvalidColorIndex);
        index = 0;
    }
    FTransparentIndex = uint8_t(index);
}

void TGIFGraphicControlExtension::SaveToStream(QIODevice &stream)
{
    TGIFExtension::SaveToStream(stream);
    // Block size, packed byte, delay as a little-endian word, transparent index, and the
    // terminator as read or set.
    const uint8_t b[6] = {FBlockSize,           FPacked,           uint8_t(FDelay & 0xFF),
                          uint8_t(FDelay >> 8), FTransparentIndex, FTerminator};
    stream.write(reinterpret_cast<const char *>(b), 6);
}

void TGIFGraphicControlExtension::LoadFromStream(QIODevice &stream)
{
    TGIFExtension::LoadFromStream(stream);
    uint8_t b[6];
    // On a short read the fields keep their previous values, and the load goes on after the
    // warning.
    if (stream.read(reinterpret_cast<char *>(b), 6) != 6) {
        Warning(1, PrematureEnd);
        return;
    }
    FBlockSize = b[0];
    FPacked = b[1];
    FDelay = Word(b + 2);
    FTransparentIndex = b[4];
    FTerminator = b[5];
    if (Transparent())
        if (TGIFSubImage *frame = SubImage(); frame && frame->FGCE == this)
            frame->FTransparent = true;
}

void TGIFTextExtension::SaveToStream(QIODevice &stream)
{
    TGIFExtension::SaveToStream(stream);
    // The plain-text header block is always written as 12 bytes.
    WriteByte(stream, 12);
    stream.write(reinterpret_cast<const char *>(Header.data()), 12);
    WriteStrings(stream, Text);
}

void TGIFTextExtension::LoadFromStream(QIODevice &stream)
{
    TGIFExtension::LoadFromStream(stream);
    uint8_t size;
    ReadCheck(stream, &size, 1);
    ReadCheck(stream, Header.data(), 12);
    ReadStrings(stream, Text);
}

void TGIFCommentExtension::SaveToStream(QIODevice &stream)
{
    TGIFExtension::SaveToStream(stream);
    WriteStrings(stream, Comment);
}

void TGIFCommentExtension::LoadFromStream(QIODevice &stream)
{
    TGIFExtension::LoadFromStream(stream);
    ReadStrings(stream, Comment);
}

QByteArray TGIFApplicationExtension::IdentifierText() const
{
    // All 11 bytes, including any zeros of a 10-byte identifier.
    return QByteArray(reinterpret_cast<const char *>(Identifier.data()), 11);
}

void TGIFApplicationExtension::SaveToStream(QIODevice &stream)
{
    TGIFExtension::SaveToStream(stream);
    WriteByte(stream, FBlockSize);
    // A 10-byte identifier is written as 10 bytes; otherwise the 11 bytes are followed by the kept
    // tail, so the block size written matches the bytes that follow it.
    if (FBlockSize == 10) {
        stream.write(reinterpret_cast<const char *>(Identifier.data()), 10);
    } else {
        stream.write(reinterpret_cast<const char *>(Identifier.data()), 11);
        stream.write(FBlockTail);
    }
    SaveData(stream);
}

void TGIFApplicationExtension::LoadFromStream(QIODevice &stream)
{
    TGIFExtension::LoadFromStream(stream);
    uint8_t size;
    ReadCheck(stream, &size, 1);
    // Size 10 zero-fills the identifier before 11 bytes are read, so its unused byte is 0 once one
    // byte is stepped back; sizes below 10 and size 11 read exactly 11 bytes, and larger sizes
    // keep their tail.
    if (size == 10)
        Identifier.fill(0);
    else if (size < 11)
        GIFError(QStringLiteral("Unsupported Application Extension block size"));
    ReadCheck(stream, Identifier.data(), 11);
    FBlockSize = size;
    FBlockTail.clear();
    if (size > 11) {
        // A block cut short by the end of the stream keeps what there was, and says so when written.
        FBlockTail = stream.read(size - 11);
        // The size is recomputed from the tail actually read, so the written block stays
        // consistent with its bytes.
        FBlockSize = uint8_t(11 + FBlockTail.size());
    } else if (size == 10) {
        StepBack(stream); // a 10-byte identifier: the 11th byte read belongs to the data
    }
    LoadData(stream);
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage *frame) : TGIFApplicationExtension(frame)
{
    std::memcpy(Identifier.data(), "NETSCAPE2.0", 11);
}

void TGIFAppExtNSLoop::SaveData(QIODevice &stream)
{
    // The loop sub-block: length 3, id 1, then the loop count little-endian. The buffer sub-block
    // (length 5, id 2, a 32-bit little-endian size) is written only when a size is set.
    const uint8_t loop[4] = {3, 1, uint8_t(FLoops & 0xFF), uint8_t(FLoops >> 8)};
    stream.write(reinterpret_cast<const char *>(loop), 4);
    if (FBufferSize != 0) {
        const uint8_t buffer[6] = {5,
                                   2,
                                   uint8_t(FBufferSize),
                                   uint8_t(FBufferSize >> 8),
                                   uint8_t(FBufferSize >> 16),
                                   uint8_t(FBufferSize >> 24)};
        stream.write(reinterpret_cast<const char *>(buffer), 6);
    }
    WriteByte(stream, 0);
}

void TGIFAppExtNSLoop::LoadData(QIODevice &stream)
{
    // Whatever the identifier read, the extension is written back as the one browsers know.
    std::memcpy(Identifier.data(), "NETSCAPE2.0", 11);
    // The sub-block kind sits in the low 3 bits of its first byte: 1 sets the loop count, 2 sets
    // the buffer size, and other kinds are skipped.
    for (;;) {
        const int n = ReadByte(stream);
        if (n <= 0)
            return;
        uint8_t block[255];
        const int64_t got = stream.read(reinterpret_cast<char *>(block), n);
        // A sub-block with no byte at all cannot carry a kind; one too short for its kind's fields
        // throws as well.
        if (got < 1)
            GIFError(QStringLiteral("Invalid GIF data"));
        const int kind = block[0] & 7;
        if (kind == 1) {
            if (got < 3)
                GIFError(QStringLiteral("Invalid GIF data"));
            FLoops = Word(block + 1);
        } else if (kind == 2) {
            if (got < 5)
                GIFError(QStringLiteral("Invalid GIF data"));
            FBufferSize = uint32_t(block[1]) | uint32_t(block[2]) << 8 | uint32_t(block[3]) << 16 |
                          uint32_t(block[4]) << 24;
        }
        // A sub-block cut by the end of the stream ends the reading; nothing further could follow
        // it.
        if (got < n)
            return;
    }
}

void TGIFUnknownAppExtension::SaveData(QIODevice &stream)
{
    // Blocks are written back as read; LoadData makes each from one length byte, so each fits in
    // the byte written before it.
    for (const QByteArray &block : Blocks) {
        WriteByte(stream, uint8_t(block.size()));
        stream.write(block);
    }
    WriteByte(stream, 0);
}

void TGIFUnknownAppExtension::LoadData(QIODevice &stream)
{
    Blocks.clear();
    for (;;) {
        const int n = ReadByte(stream);
        if (n <= 0)
            return;
        QByteArray block(n, '\0');
        ReadCheck(stream, block.data(), n);
        Blocks.push_back(block);
    }
}

// ---- registries ----------------------------------------------------------------------------

namespace {

struct TRegistries
{
    // The GIF labels for plain text, graphic control, comment and application extensions. Lookups
    // run from the back, so a class registered later for the same label wins.
    std::vector<std::pair<uint8_t, TGIFExtensionClass>> Extensions{{0x01, TGIFExtensionClass::Text},
                                                                   {0xF9, TGIFExtensionClass::GraphicControl},
                                                                   {0xFE, TGIFExtensionClass::Comment},
                                                                   {0xFF, TGIFExtensionClass::Application}};
    std::vector<std::pair<QByteArray, TGIFExtensionClass>> AppExtensions{
        {QByteArray("NETSCAPE2.0"), TGIFExtensionClass::NSLoop},
        {QByteArray("ANIMEXTS1.0"), TGIFExtensionClass::NSLoop}};
};

TRegistries &Registries()
{
    // Built on first use, so registrations made at any time find the defaults already in place.
    static TRegistries registries;
    return registries;
}

// What the class answers when asked which class the stream really holds.
TGIFExtensionClass ResolveExtensionClass(TGIFExtensionClass cls, QIODevice &stream)
{
    if (cls != TGIFExtensionClass::Application)
        return cls;
    // The stream stands after the label: the identifier's size byte, then the identifier. On
    // success the position is left moved, since FindExtensionClass restores it.
    const qint64 pos = stream.pos();
    const int size = ReadByte(stream);
    if (size == 11 || size == 10) {
        char id[11];
        if (stream.read(id, size) == size) {
            if (size == 10)
                return TGIFExtensionClass::UnknownApp;
            const QByteArray key(id, 11);
            const auto &list = Registries().AppExtensions;
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if (it->first == key)
                    return it->second;
            return TGIFExtensionClass::UnknownApp;
        }
    }
    // Too short a block, or a size other than 10 or 11, goes back and stays Application, which
    // CreateExtension keeps as raw blocks.
    stream.seek(pos);
    return cls;
}

std::unique_ptr<TGIFExtension> CreateExtension(TGIFExtensionClass cls, TGIFSubImage *frame)
{
    switch (cls) {
    case TGIFExtensionClass::GraphicControl:
        return std::make_unique<TGIFGraphicControlExtension>(frame);
    case TGIFExtensionClass::Text:
        return std::make_unique<TGIFTextExtension>(frame);
    case TGIFExtensionClass::Comment:
        return std::make_unique<TGIFCommentExtension>(frame);
    case TGIFExtensionClass::NSLoop:
        return std::make_unique<TGIFAppExtNSLoop>(frame);
    case TGIFExtensionClass::Application: // a block too short for an identifier: kept raw
    case TGIFExtensionClass::UnknownApp:
        return std::make_unique<TGIFUnknownAppExtension>(frame);
    case TGIFExtensionClass::None:
        break;
    }
    return nullptr;
}

} // namespace

void RegisterExtensionClass(uint8_t label, TGIFExtensionClass cls)
{
    // Appended, so it takes priority over the defaults and over earlier registrations for the same
    // label.
    Registries().Extensions.emplace_back(label, cls);
}

void RegisterAppExtensionClass(const char identifier[11], TGIFExtensionClass cls)
{
    Registries().AppExtensions.emplace_back(QByteArray(identifier, 11), cls);
}

TGIFExtensionClass FindExtensionClass(QIODevice &stream)
{
    // Called with the stream just past the '!' introducer; the position is restored before
    // returning, whatever was read.
    const qint64 pos = stream.pos();
    const int label = ReadByte(stream);
    TGIFExtensionClass cls = TGIFExtensionClass::None;
    if (label >= 0) {
        const auto &list = Registries().Extensions;
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->first == label) {
                cls = it->second;
                break;
            }
        // Each class may name a more specific one; ask until one answers itself.
        for (int guard = 0; guard < 4 && cls != TGIFExtensionClass::None; ++guard) {
            const TGIFExtensionClass next = ResolveExtensionClass(cls, stream);
            if (next == cls)
                break;
            cls = next;
        }
    }
    stream.seek(pos);
    return cls;
}

// ---- frames --------------------------------------------------------------------------------

TGIFSubImage::TGIFSubImage(TGIFImage *image) : TGIFItem(image), FColorMap(*this) {}

TGIFSubImage::~TGIFSubImage()
{
    // Cleared first, so the control extension's destructor no longer sees itself as the frame's
    // and leaves the frame's fields alone.
    FGCE = nullptr;
    FExtensions.clear();
}

int TGIFSubImage::GetVersion() const
{
    int version = FColorMap.Optimized() ? 2 : 1;
    for (const auto &e : FExtensions)
        version = std::max(version, e->GetVersion());
    return version;
}

void TGIFSubImage::Clear()
{
    // The link is cleared before the extensions go, for the same reason, so transparency is reset
    // here explicitly.
    FGCE = nullptr;
    FTransparent = false;
    FExtensions.clear();
    FColorMap.Clear();
    FData.clear();
    FData.shrink_to_fit();
    // The position is kept while the size goes to 0, which also empties the pixel data.
    SetBounds(FLeft, FTop, 0, 0);
    FBitmap.reset();
    FreeMask();
}

int TGIFSubImage::GetBoundsValue(int index) const
{
    switch (index) {
    case 1:
        return FLeft;
    case 2:
        return FTop;
    case 3:
        return FWidth;
    case 4:
        return FHeight;
    }
    return 0;
}

void TGIFSubImage::SetBoundsValue(int index, int value)
{
    // Indices 1 to 4 stand for left, top, width and height; any other index only re-applies the
    // current bounds.
    int b[4] = {FLeft, FTop, FWidth, FHeight};
    if (index >= 1 && index <= 4)
        b[index - 1] = value;
    SetBounds(b[0], b[1], b[2], b[3]);
}

void TGIFSubImage::SetBounds(int left, int top, int width, int height)
{
    // Bounds are 16-bit fields in the file, so each is clamped to 0..65535.
    left = std::clamp(left, 0, 0xFFFF);
    top = std::clamp(top, 0, 0xFFFF);
    width = std::clamp(width, 0, 0xFFFF);
    height = std::clamp(height, 0, 0xFFFF);
    const bool resized = width != FWidth || height != FHeight;
    if (const TGIFImage *image = Image()) {
        // Only the growth is checked: the new area less what the frame already holds.
        if (resized)
            image->CheckPixels(int64_t(width) * height - int64_t(FData.size()));
        // The screen this frame would make is checked before anything changes, so a refused size
        // leaves the frame as it was.
        TGIFImage::CheckScreen(std::max(image->Width(), std::min(left + width, 0xFFFF)),
                               std::max(image->Height(), std::min(top + height, 0xFFFF)));
    }
    FLeft = uint16_t(left);
    FTop = uint16_t(top);
    if (resized) {
        FWidth = uint16_t(width);
        FHeight = uint16_t(height);
        FBitmap.reset();
        FreeMask();
        // A resize discards the pixels and starts from all zeros.
        FData.assign(size_t(int64_t(width) * height), 0);
    }
    TGIFImage *image = Image();
    if (!image)
        return;
    bool warned = false;
    // The logical screen is 16 bits wide; a frame reaching past 65535 cannot grow it further.
    const int right = std::min(left + width, 0xFFFF);
    const int bottom = std::min(top + height, 0xFFFF);
    // The screen grows to hold the frame. An empty screen grows silently; one already sized warns.
    // A screen 100 wide holding a frame at 80 that is 40 wide becomes 120 wide.
    if (image->Width() < right) {
        if (image->Width() != 0) {
            Warning(1, WidthTooSmall);
            warned = true;
        }
        image->FHeader.SetWidth(right);
    }
    if (image->Height() < bottom) {
        if (image->Height() != 0) {
            Warning(1, HeightTooSmall);
            warned = true;
        }
        image->FHeader.SetHeight(bottom);
    }
    if (warned)
        Warning(1, ExceedsScreen);
}

bool TGIFSubImage::Empty() const
{
    return FData.empty() || FWidth == 0 || FHeight == 0;
}

void TGIFSubImage::AllocateData()
{
    // Resets to zeros only when the size does not match width times height.
    if (FData.size() != size_t(FWidth) * FHeight)
        FData.assign(size_t(FWidth) * FHeight, 0);
}

uint8_t TGIFSubImage::Pixels(int x, int y)
{
    if (x < 0 || x >= FWidth || y < 0 || y >= FHeight)
        GIFError(QStringLiteral("Invalid pixel coordinates"));
    return Scanline(y)[x];
}

void TGIFSubImage::SetPixels(int x, int y, uint8_t value)
{
    if (x < 0 || x >= FWidth || y < 0 || y >= FHeight)
        GIFError(QStringLiteral("Invalid pixel coordinates"));
    Scanline(y)[x] = value;
}

uint8_t *TGIFSubImage::Scanline(int y)
{
    // Allocation comes first so that a frame with bounds but no data can be written into; a
    // zero-sized frame throws.
    AllocateData();
    if (FData.empty())
        GIFError(QStringLiteral("Image is empty"));
    if (y < 0 || y >= FHeight)
        GIFError(QStringLiteral("Invalid pixel coordinates"));
    return FData.data() + size_t(y) * FWidth;
}

TGIFColorMap &TGIFSubImage::ActiveColorMap()
{
    // The frame's own table when it has one, or when there is no image or no global table;
    // otherwise the global table.
    if (FColorMap.Count() > 0 || !Image() || Image()->GlobalColorMap().Count() == 0)
        return FColorMap;
    return Image()->GlobalColorMap();
}

const TGIFColorMap &TGIFSubImage::ActiveColorMap() const
{
    // The non-const version changes nothing, so casting away const here is only a way to share its
    // code.
    return const_cast<TGIFSubImage *>(this)->ActiveColorMap();
}

void TGIFSubImage::Assign(const TGIFSubImage &source)
{
    if (&source == this)
        return;
    Clear();
    if (source.Empty())
        return;
    FLeft = source.FLeft;
    FTop = source.FTop;
    // The pixel limit is checked before any data is copied.
    if (Image())
        Image()->CheckPixels(int64_t(source.FData.size()));
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FPacked = source.FPacked;
    FTransparent = source.FTransparent;
    FData = source.FData;
    FColorMap.Assign(source.FColorMap);
    if (!source.FExtensions.empty()) {
        // Through a stream, so that each extension is made anew for this frame.
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        for (const auto &e : source.FExtensions)
            e->SaveToStream(buffer);
        buffer.seek(0);
        // Transparency is set again by the reloaded control extension, not copied from the source.
        FTransparent = false;
        while (!buffer.atEnd()) {
            // FindExtensionClass expects the position after '!', so it is skipped; StepBack then
            // returns it, since LoadFromStream reads the introducer itself.
            buffer.getChar(nullptr);
            const TGIFExtensionClass cls = FindExtensionClass(buffer);
            StepBack(buffer);
            std::unique_ptr<TGIFExtension> e = CreateExtension(cls, this);
            // An extension whose class is no longer known ends the copy; the ones before it stay.
            if (!e)
                break;
            e->LoadFromStream(buffer);
            FExtensions.push_back(std::move(e));
        }
        return;
    }
    // A rendered bitmap is carried over only for frames without extensions, as those return above.
    if (source.FBitmap)
        FBitmap = std::make_unique<TBitmap>(*source.FBitmap);
}

bool TGIFSubImage::CanMakeTransparent() const
{
    // True when the table in use has room for one more colour for transparency.
    if (FColorMap.Count() > 0)
        return FColorMap.Count() < 256;
    const TGIFImage *image = Image();
    if (image && image->GlobalColorMap().Count() > 0)
        return image->GlobalColorMap().Count() < 256;
    return false;
}

int TGIFSubImage::TransparentIndexForMerge()
{
    // A local table gets a new black entry. Frames on the global table reuse another such frame's
    // transparent index when one exists, so the global table does not gain a colour per frame.
    if (FColorMap.Count() > 0)
        return FColorMap.Add(0);
    TGIFImage *image = Image();
    if (!image)
        return FColorMap.Add(0);
    for (int i = 0; i < image->Count(); ++i) {
        const TGIFSubImage &other = image->Images(i);
        if (&other != this && other.Transparent() && other.FColorMap.Count() == 0 && other.FGCE)
            return other.FGCE->TransparentColorIndex();
    }
    return image->GlobalColorMap().Add(0);
}

void TGIFSubImage::SaveToStream(QIODevice &stream)
{
    for (const auto &e : FExtensions)
        e->SaveToStream(stream);
    // Extensions are written even for an empty frame; the descriptor and codes follow only when
    // there are pixels.
    if (Empty())
        return;
    // Bit 0x80 marks a local table, 0x20 its sort flag, and the low bits the table size. Without a
    // table only the interlace bit 0x40 and the reserved bits 0x18 are kept.
    if (FColorMap.Count() > 0) {
        FPacked = 0x80;
        if (FColorMap.Optimized())
            FPacked |= 0x20;
        FPacked |= uint8_t((FColorMap.BitsPerPixel() - 1) & 7);
    } else {
        FPacked &= 0x58;
    }
    WriteByte(stream, ',');
    WriteWord(stream, FLeft);
    WriteWord(stream, FTop);
    WriteWord(stream, FWidth);
    WriteWord(stream, FHeight);
    WriteByte(stream, FPacked);
    FColorMap.SaveToStream(stream);
    Compress(stream);
}

void TGIFSubImage::LoadFromStream(QIODevice &stream)
{
    Clear();
    int b = ReadByte(stream);
    // Extensions come before the descriptor; they are read until a ',' or ';' or the end. Any
    // other byte warns and ends the loop.
    while (b >= 0 && b != ',' && b != ';') {
        if (b != '!') {
            Warning(1, QStringLiteral("Invalid extension introducer"));
            break;
        }
        const TGIFExtensionClass cls = FindExtensionClass(stream);
        // An unregistered label throws, since its data could not be skipped correctly.
        if (cls == TGIFExtensionClass::None)
            GIFError(QStringLiteral("Unknown extension type"));
        StepBack(stream);
        std::unique_ptr<TGIFExtension> e = CreateExtension(cls, this);
        e->LoadFromStream(stream);
        FExtensions.push_back(std::move(e));
        b = ReadByte(stream);
        if (b < 0)
            return;
    }
    if (b < 0)
        return;
    // The loop read one byte past the extensions; it is put back so that the descriptor is read
    // whole.
    StepBack(stream);

    b = ReadByte(stream);
    if (b < 0)
        return;
    StepBack(stream);
    // A ';' or a 0 means the extensions were not followed by an image, so the frame stays empty.
    if (b == ';' || b == 0)
        return;
    uint8_t d[10];
    ReadCheck(stream, d, 10);
    // The descriptor's bytes: d[0] is ',', d[1] to d[4] left and top, d[5] to d[8] width and
    // height, d[9] the packed byte.
    int width = Word(d + 5);
    int height = Word(d + 7);
    // A zero width or height takes the screen's size instead, with a warning.
    if (width == 0 || height == 0) {
        width = Image() ? Image()->Width() : 0;
        height = Image() ? Image()->Height() : 0;
        Warning(1, ExceedsScreen);
    }
    // A frame its codes (after its colour table) cannot fill is refused before room is made for
    // it; the frames read before it stay.
    const qint64 tableBytes = d[9] & 0x80 ? 3 * (qint64(2) << (d[9] & 7)) : 0;
    // The table is skipped before the codes are counted: a packed byte of 0x87 means 3 * (2 << 7)
    // = 768 bytes.
    if (!BytesCanFill(width, height, CodeBytesAhead(stream, tableBytes) * LzwPixelsPerByte)) {
        const QString refusal = HoldsFarLessMessage(width, height);
        GIFError(refusal.left(1).toUpper() + refusal.mid(1));
    }
    // The pixel limit is checked before the data is made.
    if (TGIFImage *image = Image())
        image->CheckPixels(int64_t(width) * height);
    // Read frames keep the descriptor they have: the screen is not grown around them.
    FLeft = Word(d + 1);
    FTop = Word(d + 3);
    FWidth = uint16_t(width);
    FHeight = uint16_t(height);
    FPacked = d[9];
    FData.clear();
    if (FPacked & 0x80) {
        // The local table is read at its declared size, with its sort flag.
        FColorMap.LoadFromStream(stream, 2 << (FPacked & 7));
        FColorMap.SetOptimized(FPacked & 0x20);
    }
    Decompress(stream);
}

// ---- the image -----------------------------------------------------------------------------

bool TGIFImage::PaletteDevice = false;

TGIFImage::TGIFImage() : FHeader(this)
{
    // Noted once, as the screen was when the first image was made.
    static const bool detected = [] {
        // A screen of 8 bits or fewer counts as a palette device, which makes UsesFixedPalette
        // true under automatic dithering.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            if (const QScreen *screen = QGuiApplication::primaryScreen())
                PaletteDevice = screen->depth() < 9;
        return true;
    }();
    (void)detected;
    Clear();
}

TGIFImage::~TGIFImage()
{
    // Painters are stopped, then detached, so none keeps a pointer into this image after it is
    // gone.
    StopDraw();
    {
        std::lock_guard lock(FPaintersLock);
        for (TGIFPainterLink *painter : FPainters)
            painter->DetachImage();
        FPainters.clear();
    }
    FForegroundPainter = nullptr;
    FImages.clear();
}

void TGIFImage::Clear()
{
    StopDraw();
    FreeBitmap();
    FImages.clear();
    FHeader.ColorMap().Clear();
    FHeader.SetWidth(0);
    FHeader.SetHeight(0);
    // Recomputes the packed byte for the empty table and zero size.
    FHeader.Prepare();
    SetPalette(nullptr);
}

int64_t TGIFImage::PixelCount() const
{
    int64_t n = 0;
    for (const auto &frame : FImages)
        n += int64_t(frame->Data().size());
    return n;
}

void TGIFImage::CheckPixels(int64_t added) const
{
    // Only additions are checked; a frame that shrinks or keeps its size always passes.
    if (added > 0 && PixelCount() + added > PixelLimit)
        GIFError(
            QStringLiteral("The animation's frames would hold more than the %1 pixels an animation may have")
                .arg(PixelLimit));
}

void TGIFImage::CheckScreen(int width, int height)
{
    // The product is taken in 64 bits, so 65535 x 65535 does not overflow before the comparison.
    if (int64_t(width) * height > MaxScreenPixels)
        GIFError(QStringLiteral(
                     "The animation's screen of %1 x %2 is larger than the %3 pixels an animation may have")
                     .arg(width)
                     .arg(height)
                     .arg(MaxScreenPixels));
}

int TGIFImage::Add(const TBitmap &source)
{
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(source);
    return Add(std::move(frame));
}

int TGIFImage::Add(std::unique_ptr<TGIFSubImage> frame)
{
    // The frame is not re-parented here; it is expected to have been made for this image.
    FImages.push_back(std::move(frame));
    FreeBitmap();
    Changed();
    return int(FImages.size()) - 1;
}

void TGIFImage::Delete(int i)
{
    if (i < 0 || i >= Count())
        GIFError(QStringLiteral("List index out of bounds (%1)").arg(i));
    FImages.erase(FImages.begin() + i);
    FreeBitmap();
    Changed();
}

void TGIFImage::SetWidth(int value)
{
    // A width that would cut off any frame's right edge is refused before anything changes.
    for (const auto &frame : FImages)
        if (frame->Left() + frame->Width() > value)
            GIFError(WidthTooSmall);
    if (value != Width()) {
        FHeader.SetWidth(value);
        FreeBitmap();
        Changed();
    }
}

void TGIFImage::SetHeight(int value)
{
    for (const auto &frame : FImages)
        if (frame->Top() + frame->Height() > value)
            GIFError(HeightTooSmall);
    if (value != Height()) {
        FHeader.SetHeight(value);
        FreeBitmap();
        Changed();
    }
}

int32_t TGIFImage::BackgroundColor() const
{
    // Reads the entry at the header's background index; an empty global table throws.
    return GlobalColorMap().Colors(FHeader.BackgroundColorIndex());
}

void TGIFImage::SetBackgroundColor(int32_t color)
{
    // The colour is added to the global table when missing, and the background index then points
    // at it.
    const int index = GlobalColorMap().AddUnique(color);
    FHeader.SetBackgroundColorIndex(index);
}

int TGIFImage::Version() const
{
    // Stays 0 when there are no frames, which SaveToStream refuses; the scan stops at 2, as no
    // frame needs more.
    int version = 0;
    for (const auto &frame : FImages) {
        version = std::max(version, frame->GetVersion());
        if (version >= 2)
            break;
    }
    return version;
}

int TGIFImage::BitsPerPixel() const
{
    // The widest table of all, global or local, sets the bits the header declares.
    int bits = GlobalColorMap().BitsPerPixel();
    for (const auto &frame : FImages)
        bits = std::max(bits, frame->ColorMap().BitsPerPixel());
    return bits;
}

int TGIFImage::ColorResolution() const
{
    // The same maximum, one less; an image with no tables gives -1.
    int bits = GlobalColorMap().BitsPerPixel() - 1;
    for (const auto &frame : FImages)
        bits = std::max(bits, frame->ColorMap().BitsPerPixel() - 1);
    return bits;
}

void TGIFImage::Warning(const void *sender, int severity, const QString &message) const
{
    if (OnWarning)
        OnWarning(sender, severity, message);
}

void TGIFImage::Progress(TProgressStage stage, int percent, const QString &message) const
{
    if (OnProgress)
        OnProgress(stage, percent, message);
}

void TGIFImage::Changed()
{
    if (OnChange)
        OnChange();
}

void TGIFImage::SaveToStream(QIODevice &stream)
{
    const QString saving = QStringLiteral("Saving...");
    TGIFProgressScope run(this, saving);
    const int version = Version();
    if (version == 0)
        GIFError(QStringLiteral("Unsupported GIF version"));
    // Only the signature differs between the versions.
    stream.write(version == 1 ? "GIF87a" : "GIF89a", 6);
    FHeader.SaveToStream(stream);
    for (int i = 0; i < Count(); ++i) {
        FImages[size_t(i)]->SaveToStream(stream);
        // Progress is reported once per frame written: frame 3 of 4 reports 75.
        Progress(TProgressStage::psRunning, (i + 1) * 100 / Count(), saving);
    }
    TGIFTrailer(this).SaveToStream(stream);
}

void TGIFImage::LoadFromStream(QIODevice &source)
{
    // The reader steps back a byte at times; a stream that cannot is read into memory first.
    QBuffer memory;
    QIODevice *device = &source;
    // A sequential stream is read whole into memory, so that StepBack and the lookahead can seek.
    if (source.isSequential()) {
        memory.setData(source.readAll());
        memory.open(QIODevice::ReadOnly);
        device = &memory;
    }
    QIODevice &stream = *device;
    const QString loading = QStringLiteral("Loading...");
    TGIFProgressScope run(this, loading);
    Clear();
    // The position is kept so that a failed load leaves the stream where it found it.
    const qint64 start = stream.pos();
    try {
        char signature[6];
        ReadCheck(stream, signature, 6);
        // The first three bytes are compared ignoring case; failing that, six bytes read four
        // bytes further on must begin exactly with "GIF".
        if (QByteArray(signature, 3).toUpper() != "GIF") {
            stream.seek(start + 4);
            ReadCheck(stream, signature, 6);
            if (QByteArray(signature, 3) != "GIF")
                GIFError(QStringLiteral("Invalid GIF signature"));
        }
        // As for a still picture, no screen is made larger than the codes of all frames could
        // fill (each frame is held to its own codes as it is read).
        const qint64 signatureAt = stream.pos() - 6;
        // The check reads from the signature on; the header is then read from just after it.
        stream.seek(signatureAt);
        if (const QString refusal = GifScreenRefusal(stream); !refusal.isEmpty())
            GIFError(refusal.left(1).toUpper() + refusal.mid(1));
        stream.seek(signatureAt + 6);
        FHeader.LoadFromStream(stream);
        CheckScreen(Width(), Height());

        int b;
        // Zero bytes between blocks are skipped.
        do
            b = ReadByte(stream);
        while (b == 0);
        if (b >= 0 && b != ';') {
            do {
                StepBack(stream);
                // A block that is neither an extension nor an image ends the reading with a
                // warning; the frames read so far are kept.
                if (b != '!' && b != ',') {
                    Warning(this, 1, QStringLiteral("Unknown GIF block type"));
                    break;
                }
                auto frame = std::make_unique<TGIFSubImage>(this);
                frame->LoadFromStream(stream);
                FImages.push_back(std::move(frame));
                // Progress is taken from the position in the stream, clamped to 0..100, with the
                // size kept at least 1 for the division.
                const qint64 size = std::max<qint64>(stream.size(), 1);
                Progress(TProgressStage::psRunning,
                         int(std::clamp<qint64>(stream.pos() * 100 / size, 0, 100)), loading);
                do
                    b = ReadByte(stream);
                while (b == 0);
            } while (b >= 0 && b != ';');
            // The ';' is put back for the trailer to read.
            if (b >= 0)
                StepBack(stream);
        } else if (b == ';') {
            StepBack(stream);
        }
        TGIFTrailer(this).LoadFromStream(stream);
    } catch (...) {
        // The stream is rewound to where it started before the exception goes on to the caller.
        stream.seek(start);
        throw;
    }
}

void TGIFImage::SaveToFile(const QString &fileName)
{
    SaveThroughFile(fileName, [this](QIODevice &file) { SaveToStream(file); });
}

void TGIFImage::LoadFromFile(const QString &fileName)
{
    LoadFromOpenedFile(fileName, [&](QIODevice &file) {
        try {
            // A file of up to 16 MB is read whole and taken from memory: the reader looks ahead at
            // each frame's data and comes back, and on a file each of those seeks is a system call
            // that drops the read buffer (a third of the time of reading a small animation).
            constexpr qint64 InMemory = qint64(1) << 24;
            QByteArray bytes;
            // Used only when readAll returns the whole file; otherwise the file is read from its
            // start.
            if (file.size() <= InMemory && (bytes = file.readAll()).size() == file.size()) {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                LoadFromStream(buffer);
            } else {
                file.seek(0);
                LoadFromStream(file);
            }
        } catch (const GIFException &e) {
            const QString message = e.Message();
            // Errors are given the file name as a prefix, with the message's first letter lowered
            // to read as one sentence.
            GIFError(fileName + QStringLiteral(": ") + message.left(1).toLower() + message.mid(1));
        }
    });
}

void TGIFImage::Assign(const TGIFImage *source)
{
    if (source == this)
        return;
    if (!source) {
        Clear();
        return;
    }
    Clear();
    OnProgress = source->OnProgress;
    OnWarning = source->OnWarning;
    const QString copying = QStringLiteral("Copying...");
    {
        TGIFProgressScope run(this, copying);
        FHeader.Assign(source->FHeader);
        ThreadPriority = source->ThreadPriority;
        DrawBackgroundColor = source->DrawBackgroundColor;
        DrawOptions = source->DrawOptions;
        ColorReduction = source->ColorReduction;
        DitherMode = source->DitherMode;
        for (int i = 0; i < source->Count(); ++i) {
            // Each frame is made for this image and copied through Assign, so its extensions are
            // made anew for it.
            auto frame = std::make_unique<TGIFSubImage>(this);
            frame->Assign(source->Images(i));
            FImages.push_back(std::move(frame));
            Progress(TProgressStage::psRunning, (i + 1) * 100 / source->Count(), copying);
        }
    }
    // The handlers served the copy only.
    OnProgress = nullptr;
    OnWarning = nullptr;
    FreeBitmap();
    Changed();
}

void TGIFImage::Assign(const TBitmap &source)
{
    Clear();
    Add(source);
}

// ---- painters ------------------------------------------------------------------------------

void TGIFImage::AddPainter(TGIFPainterLink *painter)
{
    // Painters may register from other threads, so the list is guarded.
    std::lock_guard lock(FPaintersLock);
    FPainters.push_back(painter);
}

void TGIFImage::RemovePainter(TGIFPainterLink *painter)
{
    std::lock_guard lock(FPaintersLock);
    std::erase(FPainters, painter);
    // A painter that goes away no longer counts as the foreground painter, so FreeBitmap does not
    // stop it.
    if (FForegroundPainter == painter)
        FForegroundPainter = nullptr;
}
