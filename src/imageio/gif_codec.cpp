/*
 * Reads and writes GIF images. DecodeGifStream walks the blocks of a stream in order: it counts
 * frames, keeps comments and the graphic control values met before the wanted frame, and decodes
 * only the frame at GIFImageIndex, into a bitmap and an optional 8-bit mask, through an LZW
 * decoder. The parameters receive the screen, frame and colour facts. EncodeGifStream turns the
 * bitmap into one index per pixel by two-colour conversion, palette remap or quantizing, then
 * writes a one-frame file with a global table, a graphic control extension, the LZW data and
 * optional comments. GifFileFrameCount counts frames without decoding.
 */
#include "imageio/gif_codec.h"

#include "image/px_bitmap.h"
#include "image/px_color_ops.h"
#include "image/px_mask.h"
#include "image/px_quantizer.h"
#include "imageio/gif_lzw.h"
#include "imageio/io_params.h"
#include "imageio/io_stream.h"
#include "platform/picture_bounds.h"
#include "platform/picture_reader.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Block introducers and extension labels of the GIF block stream; the decoder skips any other byte
// found between blocks.
constexpr uint8_t ExtensionIntroducer = 0x21;
constexpr uint8_t ImageSeparator = 0x2C;
constexpr uint8_t Trailer = 0x3B;
constexpr uint8_t GraphicControlLabel = 0xF9;
constexpr uint8_t CommentLabel = 0xFE;

// A GIF file says nothing of its resolution: every read gives the default.
constexpr int GifResolution = 300;

const TRgbRecord Black{0, 0, 0};
const TRgbRecord White{255, 255, 255};

// False at end of stream or on a read error, and value is then left unchanged.
bool ReadByte(QIODevice &stream, uint8_t &value)
{
    char c;
    if (stream.read(&c, 1) != 1)
        return false;
    value = uint8_t(c);
    return true;
}

// The entries of a colour table as the packed byte gives their number (2^(size + 1)), turned from
// red, green, blue into the image code's order.
bool ReadColorTable(QIODevice &stream, uint8_t packed, std::vector<TRgbRecord> &table)
{
    // Only the size bits count here: 0 gives 2 entries and 7 gives 256. The callers check the
    // table flag 0x80 themselves.
    const int count = 2 << (packed & 7);
    std::vector<uint8_t> rgb(size_t(count) * 3);
    if (!ReadExactly(stream, rgb.data(), int64_t(rgb.size())))
        return false;
    table.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        table[size_t(i)] = TRgbRecord{rgb[size_t(3 * i + 2)], rgb[size_t(3 * i + 1)], rgb[size_t(3 * i)]};
    return true;
}

bool SkipColorTable(QIODevice &stream, uint8_t packed)
{
    // Without the table flag no table bytes follow, so there is nothing to skip.
    if (!(packed & 0x80))
        return true;
    std::vector<TRgbRecord> table;
    return ReadColorTable(stream, packed, table);
}

// The text of each comment sub-block up to its first character of code 0.
bool ReadComments(QIODevice &stream, QList<QByteArray> &comments)
{
    char block[255];
    for (;;) {
        uint8_t length;
        if (!ReadByte(stream, length))
            return false;
        // A zero length is the block terminator and ends the comment.
        if (length == 0)
            return true;
        const qint64 got = stream.read(block, length);
        // A short read keeps what arrived, so a truncated comment still adds its text before the
        // function fails.
        const QByteArray text(block, qsizetype(std::max<qint64>(got, 0)));
        const qsizetype nul = text.indexOf('\0');
        const QByteArray line = nul < 0 ? text : text.left(nul);
        // Empty pieces are dropped, including a sub-block that starts with a 0 byte.
        if (!line.isEmpty())
            comments << line;
        if (got != length)
            return false;
    }
}

// The 9 bytes after an image separator: position, size, and a packed byte. That byte holds the
// local table flag 0x80, the interlace flag 0x40 and the table size in bits 0 to 2.
struct TImageDescriptor
{
    int Left = 0, Top = 0, Width = 0, Height = 0;
    uint8_t Packed = 0;
};

bool ReadImageDescriptor(QIODevice &stream, TImageDescriptor &descriptor)
{
    uint8_t bytes[9];
    if (!ReadExactly(stream, bytes, 9))
        return false;
    descriptor.Left = GetLE16(bytes);
    descriptor.Top = GetLE16(bytes + 2);
    descriptor.Width = GetLE16(bytes + 4);
    descriptor.Height = GetLE16(bytes + 6);
    descriptor.Packed = bytes[8];
    return true;
}

// The minimum code size byte and the data sub-blocks of a frame that is not wanted.
bool SkipImageData(QIODevice &stream)
{
    uint8_t minCodeSize;
    return ReadByte(stream, minCodeSize) && GifSkipSubBlocks(stream);
}

// Turns the frame's indices into the bitmap. Indices past the colour table read as black: the
// table is widened to 256 entries with black, which is also the palette of an px8p result.
bool FillBitmap(TPxBitmap &bitmap, const std::vector<uint8_t> &indices, int width, int height,
                const std::vector<TRgbRecord> &table, int bitsPerSample, bool native)
{
    std::vector<TRgbRecord> palette(256, Black);
    std::copy_n(table.begin(), std::min<size_t>(table.size(), 256), palette.begin());
    // Only a 1-bit frame whose table is exactly black then white maps straight to px1g; any other
    // table goes through the palette.
    const bool blackWhite = bitsPerSample == 1 && table.size() == 2 && table[0] == Black && table[1] == White;
    const TPxPixelFormat format =
        blackWhite ? TPxPixelFormat::px1g : (native ? TPxPixelFormat::px8p : TPxPixelFormat::px24RGB);
    // An allocation the bitmap refuses becomes a false return rather than an escaping exception.
    try {
        bitmap.Allocate(width, height, format);
    } catch (const EPxImageError &) {
        return false;
    }
    const TPxAccessScope writing(bitmap, paWrite);
    std::vector<uint8_t> row(size_t(bitmap.RowLen()));
    for (int y = 0; y < height; ++y) {
        const uint8_t *in = indices.data() + int64_t(y) * width;
        // Each row is cleared first so that unused bits and padding bytes end up 0.
        std::fill(row.begin(), row.end(), 0);
        switch (format) {
        case TPxPixelFormat::px1g:
            // Index 1 sets its bit, most significant bit first: x = 9 sets 0x40 in byte 1. Every
            // other index leaves the bit 0, which is black.
            for (int x = 0; x < width; ++x)
                if (in[x] == 1)
                    row[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
            break;
        case TPxPixelFormat::px8p:
            std::memcpy(row.data(), in, size_t(width));
            break;
        default:
            // Each index picks a palette entry and copies its three bytes; with a 256-entry
            // palette, any byte is a valid index.
            for (int x = 0; x < width; ++x)
                std::memcpy(&row[size_t(3 * x)], &palette[in[x]], 3);
            break;
        }
        std::memcpy(bitmap.ScanLine(y), row.data(), row.size());
    }
    // The palette is set after the rows, so a px8p result carries all 256 entries, with the unused
    // ones black.
    if (format == TPxPixelFormat::px8p)
        for (int i = 0; i < 256; ++i)
            bitmap.SetPaletteColor(i, palette[size_t(i)]);
    return true;
}

void FillMask(TPxMask &mask, const std::vector<uint8_t> &indices, int width, int height, bool transparent,
              int transparentIndex)
{
    // Every pixel starts at 255. When the transparent flag is set, pixels whose index equals the
    // transparent one become 0.
    mask.AllocBits(width, height, 8);
    mask.Fill(255);
    if (!transparent)
        return;
    for (int y = 0; y < height; ++y) {
        const uint8_t *in = indices.data() + int64_t(y) * width;
        uint8_t *out = mask.ScanLine(y);
        for (int x = 0; x < width; ++x)
            if (in[x] == transparentIndex)
                out[x] = 0;
    }
}

} // namespace

void DecodeGifStream(QIODevice &stream, TPxBitmap *bitmap, int &imageCount, bool noMask,
                     std::unique_ptr<TPxMask> &mask, bool paramsOnly, TIOProgressRecord &progress,
                     TIOParamsVals &params)
{
    progress.Report(0);
    if (progress.IsAborting())
        return;
    // No frame or screen larger than the data could fill is made.
    if (!paramsOnly && !DeclaredSizeRefusal(stream).isEmpty()) {
        progress.Abort();
        return;
    }
    // The graphic control values of the wanted frame; a frame without the extension has none.
    uint8_t controlPacked = 0;
    int controlDelay = 0;
    int transparentIndex = 0;

    // 13 bytes: signature and version, screen width and height, the packed byte, the background
    // index and the aspect ratio.
    uint8_t header[13];
    if (!ReadExactly(stream, header, 13) || std::memcmp(header, "GIF", 3) != 0) {
        progress.Abort();
        return;
    }
    // The six signature bytes are kept with a 0 appended, seven bytes in all.
    params.GIFVersion = QByteArray(reinterpret_cast<const char *>(header), 6);
    params.GIFVersion.append('\0');
    params.GIFWinWidth = GetLE16(header + 6);
    params.GIFWinHeight = GetLE16(header + 8);
    params.GIFRatio = header[12];
    params.SetDpiX(GifResolution);
    params.SetDpiY(GifResolution);
    params.SamplesPerPixel = 1;
    const uint8_t screenPacked = header[10];
    std::vector<TRgbRecord> globalTable;
    if (screenPacked & 0x80) {
        if (!ReadColorTable(stream, screenPacked, globalTable)) {
            progress.Abort();
            return;
        }
        // A background index past the table leaves the colour as it was.
        if (header[11] < globalTable.size())
            params.GIFBackground = globalTable[header[11]];
    }

    // Every frame met is counted, before and after the wanted one, so GIFImageCount becomes the
    // total when the stream reads to its end.
    imageCount = 0;
    uint8_t introducer;
    while (!progress.IsAborting() && ReadByte(stream, introducer)) {
        if (introducer == Trailer)
            break;
        if (introducer == ExtensionIntroducer) {
            uint8_t label;
            if (!ReadByte(stream, label))
                break;
            // Control values come only from an extension read while imageCount equals the wanted
            // index, that is one after the previous frame's data. A block shorter than 4 bytes
            // leaves the earlier values.
            if (label == GraphicControlLabel && imageCount == params.GIFImageIndex) {
                // Read as sub-blocks whatever size the block claims, so a damaged size cannot
                // put the reader out of step with the blocks after it.
                std::vector<uint8_t> data;
                const bool whole = GifReadSubBlocks(stream, data);
                if (data.size() >= 4) {
                    controlPacked = data[0];
                    // Byte 0 holds the packed flags, bytes 1 and 2 the delay, byte 3 the
                    // transparent index.
                    controlDelay = GetLE16(&data[1]);
                    transparentIndex = data[3];
                }
                if (!whole)
                    break;
            } else if (label == CommentLabel) {
                // Comments from the whole stream are collected, not only those near the wanted
                // frame.
                if (!ReadComments(stream, params.GIFComments))
                    break;
            } else if (!GifSkipSubBlocks(stream)) {
                break;
            }
            continue;
        }
        if (introducer != ImageSeparator)
            continue; // stray bytes between blocks are stepped over one at a time

        TImageDescriptor descriptor;
        std::vector<TRgbRecord> localTable;
        if (!ReadImageDescriptor(stream, descriptor) ||
            ((descriptor.Packed & 0x80) && !ReadColorTable(stream, descriptor.Packed, localTable)))
            break;
        // An unwanted frame is counted and its data skipped, after its descriptor and local table
        // have been consumed.
        if (imageCount != params.GIFImageIndex) {
            ++imageCount;
            if (!SkipImageData(stream))
                break;
            continue;
        }

        progress.Report(30);
        if (progress.IsAborting())
            break;
        const bool local = descriptor.Packed & 0x80;
        const bool global = screenPacked & 0x80;
        // A local table takes precedence over the global one, and bitsPerSample follows the table
        // in use: size bits of 3 give 4.
        std::vector<TRgbRecord> table = local ? localTable : globalTable;
        int bitsPerSample = local ? (descriptor.Packed & 7) + 1 : (screenPacked & 7) + 1;
        if (!local && !global) {
            // No colour table at all: the indices are shown as grey levels.
            bitsPerSample = 8;
            table.resize(256);
            for (int i = 0; i < 256; ++i)
                table[size_t(i)] = TRgbRecord{uint8_t(i), uint8_t(i), uint8_t(i)};
        }
        // A transparent index past the table gives black.
        params.GIFTranspColor =
            size_t(transparentIndex) < table.size() ? table[size_t(transparentIndex)] : Black;
        params.GIFXPos = descriptor.Left;
        params.GIFYPos = descriptor.Top;
        params.Width = descriptor.Width;
        params.Height = descriptor.Height;
        params.GIFDelayTime = controlDelay;
        // Bit 0 of the control flags is transparency, and bits 2 to 4 are the disposal method
        // stored as GIFAction. The descriptor's 0x40 marks interlace.
        params.GIFTransparent = controlPacked & 1;
        params.GIFInterlaced = descriptor.Packed & 0x40;
        params.GIFAction = uint8_t((controlPacked & 0x1C) >> 2);

        std::vector<uint8_t> indices;
        // With paramsOnly the LZW data is skipped and the frame still counts; a failed skip also
        // counts the frame before stopping.
        if (paramsOnly) {
            if (!SkipImageData(stream)) {
                ++imageCount;
                break;
            }
        } else {
            const int64_t pixels = int64_t(descriptor.Width) * descriptor.Height;
            // An empty frame, or one above MaxPicturePixels, is refused before the index buffer is
            // allocated.
            if (pixels <= 0 || pixels > MaxPicturePixels) {
                progress.Abort();
                break;
            }
            indices.assign(size_t(pixels), 0);
            // A decoder in the parameters takes precedence over the installed one. With neither,
            // the stream stays where it is and the read aborts.
            const TGifLzwDecodeProc decode =
                params.GIFLZWDecompress ? params.GIFLZWDecompress : GIFLZWDecompressProc;
            const qint64 before = stream.pos();
            if (decode)
                decode(stream, descriptor.Height, descriptor.Width, params.GIFInterlaced, indices.data());
            // The only failure signal taken from the decoder is that it did not advance the
            // stream.
            if (stream.pos() == before) {
                progress.Abort();
                break;
            }
        }
        progress.Report(70);
        if (progress.IsAborting())
            break;
        // The stored colour map is the table in use, which is the grey ramp when the file has no
        // table.
        params.SetColorMap(table.data(), int(table.size()));
        params.BitsPerSample = bitsPerSample;
        if (!paramsOnly) {
            // A null bitmap aborts a full read.
            if (!bitmap || !FillBitmap(*bitmap, indices, descriptor.Width, descriptor.Height, table,
                                       bitsPerSample, params.NativePixelFormat)) {
                progress.Abort();
                break;
            }
            // The mask is created on demand, or reused when the caller passed one in.
            if (!noMask) {
                if (!mask)
                    mask = std::make_unique<TPxMask>();
                FillMask(*mask, indices, descriptor.Width, descriptor.Height, params.GIFTransparent,
                         transparentIndex);
            }
        }
        ++imageCount;
    }
    params.GIFImageCount = imageCount;
    if (!progress.IsAborting())
        progress.Report(100);
}

namespace {

void PutLE16(QByteArray &out, int value)
{
    // Values out of range are clamped, not wrapped: -5 gives 0 and 70000 gives 65535. The low byte
    // is written first.
    const int v = std::clamp(value, 0, 65535);
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

} // namespace

void EncodeGifStream(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params, TIOProgressRecord &progress)
{
    progress.Report(0);
    if (progress.IsAborting())
        return;
    const int width = bitmap.Width(), height = bitmap.Height();
    // Nothing to write, or a size the 16-bit fields cannot hold.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
        bitmap.PixelFormat() == TPxPixelFormat::pxNone) {
        progress.Abort();
        return;
    }
    bool aborting = false;
    const bool hasAlpha = bitmap.HasAlphaChannel();
    // A BitsPerSample outside 1 to 8 is clamped; bits sets the table size, 2^bits entries.
    int bits = std::clamp(params.BitsPerSample, 1, 8);

    // The working image: px1g for black and white, else px8p or px24RGB.
    TPxBitmap *work = &bitmap;
    std::unique_ptr<TPxBitmap> copy;
    // Makes a memory copy of the source without its alpha channel, in the given format, and points
    // work at it.
    auto convertedCopy = [&](TPxPixelFormat format) {
        copy = std::make_unique<TPxBitmap>();
        copy->SetLocation(TPxLocation::pxMemory);
        copy->Assign(bitmap);
        copy->RemoveAlphaChannel();
        copy->SetPixelFormat(format);
        work = copy.get();
    };
    const TPxPixelFormat format = bitmap.PixelFormat();
    if (bits == 1) {
        if (format != TPxPixelFormat::px1g) {
            TRgbRecord darker, lighter;
            // A two-colour source becomes a 1-bit copy; any other source gets a plain px1g
            // conversion.
            copy = ConvertToTwoColorBitmap(bitmap, darker, lighter);
            if (copy)
                work = copy.get();
            else
                convertedCopy(TPxPixelFormat::px1g);
        }
        // Black and white need both indices; with transparency a third one is kept for it, so a
        // transparent pixel never shows as white.
        if (hasAlpha)
            bits = 2;
    } else if (format != TPxPixelFormat::px8p && format != TPxPixelFormat::px24RGB) {
        // px1g and the grey and float formats are read as colours.
        convertedCopy(TPxPixelFormat::px24RGB);
    }
    const TPxPixelFormat workFormat = work->PixelFormat();

    // With alpha, the last index is held back for transparency. 8 bits give 255 colours with index
    // 255 transparent; 1 bit with alpha becomes 2 bits, 3 colours and index 3.
    int colors = 1 << bits;
    if (hasAlpha) {
        --colors;
        params.GIFTransparent = true;
    }
    std::vector<TRgbRecord> palette(256, Black);
    // One byte per pixel for the whole image, handed to the LZW encoder in one call.
    std::vector<uint8_t> indices(size_t(int64_t(width) * height));
    std::unique_ptr<TPxQuantizer> quantizer;
    {
        const TPxAccessScope reading(*work, paRead);
        // Alpha comes from the original bitmap, because a working copy has had its alpha channel
        // removed.
        TPxBitmap *alpha = hasAlpha ? bitmap.AlphaChannel() : nullptr;
        std::unique_ptr<TPxAccessScope> alphaReading;
        if (alpha)
            alphaReading = std::make_unique<TPxAccessScope>(*alpha, paRead);
        uint8_t remap[256];
        // A 1-bit working image always uses black at index 0 and white at index 1.
        if (workFormat == TPxPixelFormat::px1g) {
            palette[0] = Black;
            palette[1] = White;
        } else {
            // The quantizer is made for px8p and px24RGB working images alike. It is given the
            // shared palette array, which remap and the written table read.
            quantizer = std::make_unique<TPxQuantizer>(work, palette.data(), 255, colors, -1, 0);
            // Palette indices the table cannot hold (or that would read as transparent) take the
            // nearest colour the table has.
            for (int i = 0; i < 256; ++i) {
                TRgbRecord c{};
                work->GetPaletteColor(i, c);
                // With 255 colours, for example, source palette index 255 maps to its nearest
                // entry among 0 to 254.
                remap[i] = uint8_t(i < colors ? i : FindNearestColorIndex(palette.data(), colors, c));
            }
        }
        std::vector<uint8_t> alphaRow;
        for (int y = 0; y < height; ++y) {
            const uint8_t *row = work->ScanLine(y);
            uint8_t *out = indices.data() + int64_t(y) * width;
            switch (workFormat) {
            case TPxPixelFormat::px1g:
                for (int x = 0; x < width; ++x)
                    out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case TPxPixelFormat::px8p:
                for (int x = 0; x < width; ++x)
                    out[x] = remap[row[x]];
                break;
            default:
                for (int x = 0; x < width; ++x) {
                    const int index =
                        quantizer->ColorIndex(TRgbRecord{row[3 * x], row[3 * x + 1], row[3 * x + 2]});
                    // A quantizer index outside the table falls back to 0.
                    out[x] = uint8_t(index >= 0 && index < colors ? index : 0);
                }
                break;
            }
            if (alpha) {
                // The working image's rows may be mapped from a file one at a time; the alpha
                // channel's row is taken only after this one is done with.
                const uint8_t *a = alpha->ScanLine(y);
                // Any alpha below 255 counts as fully transparent.
                for (int x = 0; x < width; ++x)
                    if (a[x] < 255)
                        out[x] = uint8_t(colors);
            }
        }
    }
    progress.Report(30);
    if (progress.IsAborting())
        return;

    // Maps a colour to an index: the quantizer's index for RGB work, or 255 when it has none;
    // otherwise the nearest of the first colors entries.
    auto indexOf = [&](const TRgbRecord &color) {
        if (workFormat == TPxPixelFormat::px24RGB && quantizer) {
            const int index = quantizer->ColorIndex(color);
            return index < 0 ? 255 : index;
        }
        return FindNearestColorIndex(palette.data(), colors, color);
    };
    const int background = indexOf(params.GIFBackground);
    // With alpha, the held-back index; otherwise the index nearest to GIFTranspColor.
    const int transparent = hasAlpha ? colors : indexOf(params.GIFTranspColor);

    QByteArray head;
    // A stored version shorter than six bytes falls back to GIF89a. A longer one is cut to six
    // bytes, which drops the appended 0.
    const QByteArray version =
        params.GIFVersion.size() >= 6 ? params.GIFVersion.left(6) : QByteArray("GIF89a");
    head.append(version);
    PutLE16(head, width);
    PutLE16(head, height);
    // The global table flag, colour resolution and table size all come from bits: 8 bits give
    // 0xF7.
    head.append(char(0x80 | ((bits - 1) << 4) | (bits - 1)));
    head.append(char(background));
    head.append(char(0));
    // Writes 2^bits entries in red, green, blue order, the transparent slot included.
    for (int i = 0; i < (1 << bits); ++i) {
        head.append(char(palette[size_t(i)].Red));
        head.append(char(palette[size_t(i)].Green));
        head.append(char(palette[size_t(i)].Blue));
    }
    // Graphic control extension: 0x08 selects disposal method 2, and bit 0 marks transparency.
    head.append("\x21\xF9\x04", 3);
    head.append(char(0x08 | (params.GIFTransparent ? 1 : 0)));
    PutLE16(head, params.GIFDelayTime);
    head.append(char(transparent));
    head.append(char(0));
    // The image descriptor has no local table, so the frame uses the global one.
    head.append(char(ImageSeparator));
    PutLE16(head, params.GIFXPos);
    PutLE16(head, params.GIFYPos);
    PutLE16(head, width);
    PutLE16(head, height);
    head.append(char(params.GIFInterlaced ? 0x40 : 0x00));
    // A failed write sets aborting, and progress then stops at the next check.
    SafeStreamWrite(stream, aborting, head.constData(), head.size());
    if (aborting)
        progress.Abort();
    progress.Report(70);
    if (progress.IsAborting())
        return;

    // The encoder in the parameters takes precedence over the installed one. With none, or with
    // one that leaves the stream where it was, the write aborts.
    const TGifLzwEncodeProc encode = params.GIFLZWCompress ? params.GIFLZWCompress : GIFLZWCompressProc;
    const qint64 before = stream.pos();
    if (encode)
        encode(stream, height, width, params.GIFInterlaced, indices.data(), bits);
    if (!encode || stream.pos() == before) {
        progress.Abort();
        return;
    }
    // The index, quantizer and copy memory is freed before the comment bytes are built.
    indices = {};
    quantizer.reset();
    copy.reset();

    // One sub-block per line; a longer line goes on in further sub-blocks. Without any text the
    // extension is left out: a comment needs at least one data sub-block, and giflib's whole-file
    // reader fails on an empty one.
    QByteArray comments;
    // A 300-byte line becomes sub-blocks of 255 and 45 bytes; empty lines add nothing.
    for (const QByteArray &line : params.GIFComments)
        for (qsizetype at = 0; at < line.size(); at += 255) {
            const QByteArray part = line.mid(at, 255);
            comments.append(char(part.size()));
            comments.append(part);
        }
    QByteArray tail;
    // The extension is written as introducer, label, the sub-blocks and a 0 terminator.
    if (!comments.isEmpty())
        tail = QByteArray("\x21\xFE", 2) + comments + char(0);
    tail.append(char(Trailer));
    SafeStreamWrite(stream, aborting, tail.constData(), tail.size());
    if (aborting) {
        progress.Abort();
        return;
    }
    progress.Report(100);
}

void EncodeGifFile(const QString &fileName, TPxBitmap &bitmap, TIOParamsVals &params,
                   TIOProgressRecord &progress)
{
    // QSaveFile writes to a temporary file, and the target changes only on commit.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        progress.Abort();
        return;
    }
    EncodeGifStream(file, bitmap, params, progress);
    // An aborted encode discards the temporary, so an existing file stays as it was; a failed
    // commit is reported as an abort.
    if (progress.IsAborting())
        file.cancelWriting();
    else if (!file.commit())
        progress.Abort();
}

// Counts image separators by walking the blocks without decoding. Gives 0 when the file cannot be
// opened or lacks the GIF signature, and the count so far when a block is damaged.
int GifFileFrameCount(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    uint8_t header[13];
    if (!ReadExactly(file, header, 13) || std::memcmp(header, "GIF", 3) != 0)
        return 0;
    int count = 0;
    if (!SkipColorTable(file, header[10]))
        return count;
    uint8_t introducer;
    // Bytes that are neither an extension nor an image introducer are stepped over, as in the
    // decoder.
    while (ReadByte(file, introducer) && introducer != Trailer) {
        if (introducer == ExtensionIntroducer) {
            uint8_t label;
            if (!ReadByte(file, label) || !GifSkipSubBlocks(file))
                break;
        } else if (introducer == ImageSeparator) {
            TImageDescriptor descriptor;
            if (!ReadImageDescriptor(file, descriptor) || !SkipColorTable(file, descriptor.Packed))
                break;
            ++count;
            if (!SkipImageData(file))
                break;
        }
    }
    return count;
}

namespace {

// Adapts the codec record's read signature to DecodeGifStream, passing through the context's
// count, mask and flags.
void ReadGif(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params, TIOProgressRecord &progress,
             TIOReadContext &context)
{
    DecodeGifStream(stream, &bitmap, context.ImageCount, context.NoMask, context.Mask, context.ParamsOnly,
                    progress, params);
}

// The mask argument is not used; transparency comes from the bitmap's alpha channel.
void WriteGif(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params, TIOProgressRecord &progress,
              const TPxMask * /*mask*/)
{
    EncodeGifStream(stream, bitmap, params, progress);
}

} // namespace

TIOCodec GifCodec()
{
    return TIOCodec{2, &ReadGif, &WriteGif};
}
