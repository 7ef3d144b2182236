/*
 * Turns a BMP file held in memory into a TPxBitmap and a TPxBitmap back into BMP bytes, and
 * connects both to the stream codec interface. ReadBmpFile parses the file and information
 * headers, palette and optional masks into a TBmpFileInfo, checks each against the bytes present,
 * then decodes raw, RLE or 16-bit bit-field rows, optionally taking every step-th pixel.
 * WriteBmpFile picks a depth, header and compression from TBmpWriteOptions, converts or quantizes
 * the image to that depth, writes the rows bottom first, and fills in sizes and offsets once the
 * byte count is known. DecodeBmpStream and EncodeBmpStream move bytes, parameters and progress
 * between the stream layer and these two functions.
 */
#include "imageio/bmp_codec.h"

#include "image/px_bitmap.h"
#include "image/px_quantizer.h"
#include "imageio/bmp_rle.h"
#include "imageio/codec_stream.h"
#include "imageio/codec_work_image.h"
#include "imageio/io_codec.h"
#include "imageio/io_params.h"
#include "imageio/io_stream.h"
#include "platform/pascal_math.h"
#include "platform/picture_bounds.h"
#include "platform/picture_reader.h"

#include <QCoreApplication>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

// A bitmap file is read from memory: the caller hands over the bytes that belong to it, so every
// header field can be held against what is really there before a single pixel is written. Rows
// outside the data, palettes longer than the bytes before the pixels, RLE codes that leave the
// image and bit-field masks the pixel arithmetic cannot take are refused or cut, never followed.
//
//   0   file header (14): "BM", file size, 2 x reserved, data offset
//   14  information header: 12 (OS/2 1.x), 40, 64 (OS/2 2.x) or longer (only 64 bytes are used)
//   ..  palette: 3-byte entries after the 12-byte header, 4-byte entries otherwise
//   ..  three 32-bit masks (bit fields only)
//   data offset: pixel rows, bottom row first unless the height is negative

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("BmpCodec", text);
}

// Builds a failed result carrying only the message, with every other field left at its default.
TCodecResult Refused(const QString &error)
{
    TCodecResult result;
    result.Error = error;
    return result;
}

// Pixels per metre in the header, dots per inch in the parameters.
int DpiFromPixelsPerMetre(int32_t value)
{
    // Example: 2835 pixels per metre gives 2835 / 100 * 2.54 = 72.009, rounded to 72 dpi; the
    // clamp keeps extreme header values within an int.
    return int(std::clamp<int64_t>(Round(value / 100.0 * 2.54), -1000000, 1000000));
}

int32_t PixelsPerMetreFromDpi(int dpi)
{
    // Example: 96 dpi gives 96 / 2.54 * 100 = 3779.5, rounded to 3780; negative dpi values become
    // 0.
    return int32_t(std::clamp<int64_t>(Round(dpi / 2.54 * 100), 0, std::numeric_limits<int32_t>::max()));
}

// One channel of a 16-bit pixel: the mask's bits moved down to bit 0, then widened to 8 bits.
struct TBitField
{
    uint32_t Mask = 0;
    int Shift = 0; // lowest set bit
    int Width = 0; // consecutive 1 bits from there

    // Example: 0x03E0 gives Shift 5 and Width 5; 0x7C00 gives Shift 10 and Width 5. A zero mask
    // leaves both at 0, and bits above the first run of ones are not counted in Width.
    static TBitField Of(uint32_t mask)
    {
        TBitField field;
        field.Mask = mask;
        if (mask == 0)
            return field;
        while (!(mask & 1)) {
            mask >>= 1;
            ++field.Shift;
        }
        while (mask & 1) {
            mask >>= 1;
            ++field.Width;
        }
        return field;
    }

    // Moves the channel down to bit 0 and then up so its top bit lands on bit 7; for mask 0x7C00
    // and pixel 0x7FFF that is 31 << 3 = 248. The shift 8 - Width is only valid for Width 1..8,
    // which the reader checks before any 16-bit pixel is decoded.
    uint8_t Extract(uint32_t pixel) const { return uint8_t(((pixel & Mask) >> Shift) << (8 - Width)); }
};

// Colours for indices the palette does not reach are black.
TRgbRecord PaletteColor(const std::vector<TRgbRecord> &palette, int index)
{
    return index < int(palette.size()) ? palette[size_t(index)] : TRgbRecord{};
}

// Width and Height are 64-bit so a negated height and the range checks happen before narrowing to
// int; Red, Green and Blue are read only when 16-bit pixels are decoded.
struct THeader
{
    int64_t Width = 0;
    int64_t Height = 0;
    bool TopDown = false;
    int Bits = 0;
    uint32_t Compression = 0;
    uint32_t ImageSize = 0;
    TBitField Red, Green, Blue;
};

} // namespace

// Returns with Ok set after a full decode or a header-only read; a refusal sets Error, and a
// cancel through progress ends without Ok. Info is only replaced when the header passes every
// check.
TCodecResult ReadBmpFile(QByteArrayView file, int64_t blockSize, TPxBitmap *bitmap, bool nativePixelFormat,
                         bool preview, TBmpFileInfo &info, const TCodecRowProgress &progress, int step)
{
    const uint8_t *d = reinterpret_cast<const uint8_t *>(file.data());
    const int64_t avail = file.size();
    if (avail < 2 || d[0] != 'B' || d[1] != 'M')
        return Refused(Tr("This is not a BMP file."));
    const QString cutShort = Tr("The BMP file is cut short.");
    if (avail < 18)
        return Refused(cutShort);
    const uint32_t fileSize = GetLE32(d + 2);
    // A block size of zero or less means the caller does not know how long the file is, so the
    // header's file size stands in for it when it is non-zero.
    if (fileSize > 0 && blockSize <= 0)
        blockSize = fileSize;
    const uint32_t dataOffset = GetLE32(d + 10);
    const uint32_t headerSize = GetLE32(d + 14);

    TBmpFileInfo found;
    THeader h;
    int64_t pos = 14;
    int64_t paletteEntries = 0;
    int entrySize = 4;
    // The 12-byte core header holds width, height and bit count as 16-bit fields, has no
    // compression field and uses 3-byte palette entries.
    if (headerSize == 12) {
        if (avail < 26)
            return Refused(cutShort);
        found.BMPVersion = 2;
        h.Width = GetLE16(d + 18);
        h.Height = GetLE16(d + 20);
        h.Bits = GetLE16(d + 24);
        entrySize = 3;
        paletteEntries = h.Bits <= 8 ? int64_t(1) << h.Bits : 0;
        pos = 26;
    } else {
        // The bit count sits at bytes 14..15 of every other header; a shorter one cannot be a bitmap's.
        if (headerSize < 16)
            return Refused(Tr("The BMP file has a damaged header."));
        if (14 + int64_t(headerSize) > avail)
            return Refused(cutShort);
        uint8_t header[64] = {};
        // The header is copied into a zeroed 64-byte buffer, so a header shorter than 64 bytes
        // reads 0 for every field it lacks, for instance compression 0 for a 16-byte header.
        std::memcpy(header, d + 14, std::min<size_t>(64, headerSize));
        found.BMPVersion = headerSize == 64 ? 3 : headerSize == 40 ? 1 : 0;
        h.Width = int32_t(GetLE32(header + 4));
        h.Height = int32_t(GetLE32(header + 8));
        // Negating the lowest 32-bit height gives 2^31, which the size check below refuses.
        if (h.Height < 0) {
            h.Height = -h.Height;
            h.TopDown = true;
        }
        h.Bits = GetLE16(header + 14);
        h.Compression = GetLE32(header + 16);
        h.ImageSize = GetLE32(header + 20);
        found.DpiX = DpiFromPixelsPerMetre(int32_t(GetLE32(header + 24)));
        found.DpiY = DpiFromPixelsPerMetre(int32_t(GetLE32(header + 28)));
        uint32_t used = GetLE32(header + 32);
        // A used-colour count above 256 cannot index any palette and is treated as unset, so a
        // depth of 8 bits or less falls back to the full 1 << bits entries.
        if (used > 256)
            used = 0;
        if (used == 0 && h.Bits <= 8)
            used = uint32_t(1) << h.Bits;
        paletteEntries = used;
        pos = 14 + int64_t(headerSize);
        // Headers longer than 40 bytes (apart from OS/2's 64) carry the masks themselves, at 40..51.
        if (h.Compression == 3 && headerSize >= 52 && headerSize != 64) {
            h.Red = TBitField::Of(GetLE32(header + 40));
            h.Green = TBitField::Of(GetLE32(header + 44));
            h.Blue = TBitField::Of(GetLE32(header + 48));
        }
    }
    if (h.Width < 0)
        return Refused(Tr("The BMP file gives a negative width."));
    if (h.Width > std::numeric_limits<int>::max() || h.Height > std::numeric_limits<int>::max())
        return Refused(Tr("The BMP file gives an impossible image size."));
    switch (h.Bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return Refused(Tr("BMP files with %1 bits per pixel are not supported.").arg(h.Bits));
    }
    const bool compressionFits = h.Compression == 0 || (h.Compression == 1 && h.Bits == 8) ||
                                 (h.Compression == 2 && h.Bits == 4) ||
                                 (h.Compression == 3 && (h.Bits == 16 || h.Bits == 32));
    if (!compressionFits)
        return Refused(
            Tr("BMP compression %1 with %2 bits per pixel is not supported.").arg(h.Compression).arg(h.Bits));

    // The palette ends where the pixels begin, or at the end of the file: the rest of a declared
    // palette is not there and those indices read as black.
    const int64_t paletteLimit = dataOffset > pos ? std::min<int64_t>(dataOffset, avail) : avail;
    // Example: header at 54, data offset 1078 and 4-byte entries allow (1078 - 54) / 4 = 256
    // entries; a data offset of 94 allows only 10, whatever the header declares.
    paletteEntries = std::clamp<int64_t>((paletteLimit - pos) / entrySize, 0, paletteEntries);
    found.ColorMap.resize(size_t(paletteEntries));
    for (int64_t i = 0; i < paletteEntries; ++i) {
        const uint8_t *entry = d + pos + i * entrySize;
        found.ColorMap[size_t(i)] = TRgbRecord{entry[0], entry[1], entry[2]};
    }
    pos += paletteEntries * entrySize;
    // Masks not found in the header come as 12 bytes right after the palette.
    if (h.Compression == 3 && h.Red.Mask == 0 && h.Green.Mask == 0 && h.Blue.Mask == 0) {
        if (pos + 12 > avail)
            return Refused(cutShort);
        h.Red = TBitField::Of(GetLE32(d + pos));
        h.Green = TBitField::Of(GetLE32(d + pos + 4));
        h.Blue = TBitField::Of(GetLE32(d + pos + 8));
        pos += 12;
    }
    if (h.Bits == 16) {
        if (h.Compression == 0) {
            // Uncompressed 16-bit pixels use the 5-5-5 layout, each channel widened to 8 bits by
            // Extract.
            h.Red = TBitField::Of(0x7C00);
            h.Green = TBitField::Of(0x03E0);
            h.Blue = TBitField::Of(0x001F);
        }
        // A channel of 0 or more than 8 bits would make the shift in Extract invalid, so such
        // masks are refused.
        for (const TBitField *field : {&h.Red, &h.Green, &h.Blue})
            if (field->Width < 1 || field->Width > 8)
                return Refused(Tr("The BMP file has colour masks that cannot be read."));
    }

    found.Width = int(h.Width);
    found.Height = int(h.Height);
    found.BMPCompression = (h.Compression == 1 || h.Compression == 2) ? 1 : 0;
    switch (h.Bits) {
    case 1:
    case 4:
    case 8:
        found.BitsPerSample = h.Bits;
        found.SamplesPerPixel = 1;
        break;
    case 16:
        // 16-bit files are reported as three 5-bit samples even when the masks give other widths.
        found.BitsPerSample = 5;
        found.SamplesPerPixel = 3;
        break;
    default:
        found.BitsPerSample = 8;
        found.SamplesPerPixel = 3;
        break;
    }

    // A data offset of 0 leaves the pixels directly after the palette and masks.
    if (dataOffset > 0) {
        if (dataOffset > avail)
            return Refused(cutShort);
        pos = dataOffset;
    }
    // Without pixels to decode only the facts are returned; the bitmap is not allocated and
    // BytesUsed stops at the start of the pixel data.
    if (preview || h.Width == 0 || h.Height == 0) {
        info = std::move(found);
        TCodecResult result;
        result.Ok = true;
        result.BytesUsed = pos;
        return result;
    }

    const int width = int(h.Width), height = int(h.Height);
    step = std::max(step, 1);
    // The output is the source sub-sampled by step, rounded up: a width of 10 with step 3 keeps
    // columns 0, 3, 6 and 9, so outWidth is 4.
    const int outWidth = int((h.Width + step - 1) / step), outHeight = int((h.Height + step - 1) / step);
    if (h.Width * h.Height > MaxPicturePixels)
        return Refused(Tr("The BMP image is too large to load (%1 x %2 pixels).").arg(width).arg(height));
    // Rows are padded to a multiple of 4 bytes: a 3-pixel 24-bit row is 72 bits, (72 + 31) / 32 *
    // 4 = 12 bytes.
    const int64_t rowLen = (h.Width * h.Bits + 31) / 32 * 4;
    const bool rle = h.Compression == 1 || h.Compression == 2;
    int64_t dataSize = 0;
    if (rle) {
        // RLE data has no fixed length, so it runs to the end of the block, or to the header's
        // image size when the block size is unknown, and never past the bytes present.
        dataSize = blockSize > 0 ? blockSize - pos : h.ImageSize;
        dataSize = std::clamp<int64_t>(dataSize, 0, avail - pos);
    } else {
        dataSize = rowLen * h.Height;
        if (pos + dataSize > avail)
            return Refused(cutShort);
    }

    // Codes can fill no more than their runs cover; a picture they cannot fill is not made.
    if (rle && !BytesCanFill(h.Width, h.Height, dataSize * BmpRlePixelsPerByte))
        return Refused(HoldsFarLessMessage(h.Width, h.Height));

    TPxPixelFormat format = TPxPixelFormat::px24RGB;
    // 1-bit files always load as px1g, whatever their palette holds; other indexed files keep
    // their indices only when the caller asks for the native format.
    if (h.Bits == 1)
        format = TPxPixelFormat::px1g;
    else if (nativePixelFormat && h.Bits <= 8)
        format = TPxPixelFormat::px8p;
    try {
        bitmap->Allocate(outWidth, outHeight, format);
    } catch (const EPxImageError &error) {
        return Refused(Tr("The BMP image cannot be held: %1").arg(QString::fromUtf8(error.what())));
    }
    // Info is filled here, before palette is bound to its ColorMap, so the reference stays valid
    // for the rest of the function.
    info = std::move(found);
    const std::vector<TRgbRecord> &palette = info.ColorMap;
    const bool native = format == TPxPixelFormat::px8p;
    if (native) {
        for (size_t i = 0; i < palette.size(); ++i)
            bitmap->SetPaletteColor(int(i), palette[i]);
        bitmap->SetQuantizeColors(h.Bits == 4 ? 16 : 256);
    }
    // The scope object lives until the function returns, covering every row written below.
    const TPxAccessScope writing(*bitmap, paWrite);

    TCodecResult result;
    // BytesUsed is set before decoding, so a cancelled read still reports how far the file
    // reaches.
    result.BytesUsed = pos + dataSize;
    const uint8_t *data = d + pos;
    // Bottom-up files store the image's last row first: storage row 0 of a 100-row image is image
    // row 99.
    auto imageRow = [&](int64_t storageRow) { return int(h.TopDown ? storageRow : height - 1 - storageRow); };
    // Writes an index unchanged into a px8p row, or otherwise its palette colour as three bytes,
    // with black past the palette's end.
    auto putIndex = [&](uint8_t *row, int x, int index) {
        if (native) {
            row[x] = uint8_t(index);
        } else {
            const TRgbRecord c = PaletteColor(palette, index);
            std::memcpy(row + 3 * x, &c, 3);
        }
    };

    if (rle) {
        const bool goOn =
            DecodeBmpRle(data, size_t(dataSize), h.Bits, width, height,
                         [&](int storageRow, const uint8_t *indices, const uint8_t *written) {
                             // Only image rows that are a multiple of step are kept, and only
                             // pixels the codes wrote are set; the others keep what allocation
                             // left in the row.
                             if (const int y = imageRow(storageRow); y % step == 0) {
                                 uint8_t *row = bitmap->ScanLine(y / step);
                                 for (int x = 0; x < outWidth; ++x)
                                     if (written[size_t(x) * step])
                                         putIndex(row, x, indices[size_t(x) * step]);
                             }
                             // Returning false stops the decoder, and its result becomes Ok, so a
                             // cancel ends the read unsuccessfully.
                             return !progress || progress(int(int64_t(storageRow + 1) * 100 / height));
                         });
        result.Ok = goOn;
        return result;
    }

    // A 1-bit file whose palette is white, black stores the picture inverted; the image holds 0 as black.
    const bool invert = h.Bits == 1 && palette.size() == 2 && palette[0] == TRgbRecord{255, 255, 255} &&
                        palette[1] == TRgbRecord{0, 0, 0};
    for (int64_t k = 0; k < h.Height; ++k) {
        // Progress is asked before each storage row; a false answer returns at once with Ok unset.
        if (progress && !progress(int(k * 100 / h.Height)))
            return result;
        if (imageRow(k) % step != 0)
            continue;
        const uint8_t *src = data + k * rowLen;
        uint8_t *row = bitmap->ScanLine(imageRow(k) / step);
        if (step > 1) {
            for (int x = 0; x < outWidth; ++x) {
                const int64_t sx = int64_t(x) * step;
                switch (h.Bits) {
                case 1: {
                    const bool set = ((src[sx / 8] >> (7 - sx % 8)) & 1) != invert;
                    // Sets or clears bit x of the output row, most significant bit first: x = 9 is
                    // bit 0x40 of byte 1.
                    row[x / 8] = uint8_t(set ? row[x / 8] | (0x80 >> (x % 8)) : row[x / 8] & ~(0x80 >> (x % 8)));
                    break;
                }
                case 4:
                    // Even pixels are in the high nibble of their byte, odd ones in the low
                    // nibble.
                    putIndex(row, x, (sx & 1) ? (src[sx / 2] & 0x0F) : (src[sx / 2] >> 4));
                    break;
                case 8:
                    putIndex(row, x, src[sx]);
                    break;
                case 16: {
                    const uint32_t p = GetLE16(src + 2 * sx);
                    row[3 * x] = h.Blue.Extract(p);
                    row[3 * x + 1] = h.Green.Extract(p);
                    row[3 * x + 2] = h.Red.Extract(p);
                    break;
                }
                default: // 24 and 32 bits
                    // Blue, green, red are copied as they stand; a 32-bit pixel's fourth byte is
                    // dropped.
                    std::memcpy(row + 3 * x, src + sx * (h.Bits / 8), 3);
                }
            }
            continue;
        }
        switch (h.Bits) {
        case 1: {
            const int bytes = (width + 7) / 8;
            std::memcpy(row, src, size_t(bytes));
            if (invert)
                for (int i = 0; i < bytes; ++i)
                    row[i] = uint8_t(~row[i]);
            if (width % 8)
                row[bytes - 1] &= uint8_t(0xFF << (8 - width % 8));
            break;
        }
        case 4:
            for (int x = 0; x < width; ++x)
                putIndex(row, x, (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4));
            break;
        case 8:
            for (int x = 0; x < width; ++x)
                putIndex(row, x, src[x]);
            break;
        case 16:
            for (int x = 0; x < width; ++x) {
                const uint32_t p = GetLE16(src + 2 * x);
                row[3 * x] = h.Blue.Extract(p);
                row[3 * x + 1] = h.Green.Extract(p);
                row[3 * x + 2] = h.Red.Extract(p);
            }
            break;
        case 24:
            std::memcpy(row, src, size_t(width) * 3);
            break;
        case 32:
            for (int x = 0; x < width; ++x)
                std::memcpy(row + 3 * x, src + 4 * x, 3);
            break;
        }
    }
    result.Ok = true;
    return result;
}

// Builds the whole file in result.Bytes; a cancel leaves Bytes empty. For depths other than 24
// bits the palette written is returned in colorMap.
TCodecWriteResult WriteBmpFile(TPxBitmap &bitmap, const TBmpWriteOptions &options,
                               std::vector<TRgbRecord> &colorMap, const TCodecRowProgress &progress)
{
    TCodecWriteResult result;
    const int width = std::max(bitmap.Width(), 0), height = std::max(bitmap.Height(), 0);
    // Any depth the options do not name as 1, 4 or 8 bits is written as 24-bit.
    int bits = 24;
    if (options.BitsPerSample == 1)
        bits = 1;
    else if (options.BitsPerSample == 4)
        bits = 4;
    else if (options.SamplesPerPixel == 1)
        bits = 8;
    // The core header holds the size in 16 bits; a larger image gets the 40-byte header rather than
    // a size that wraps around.
    const bool core = options.BMPVersion == 2 && width <= 0xFFFF && height <= 0xFFFF;
    const int headerSize = core ? 12 : options.BMPVersion == 3 ? 64 : 40;
    // Run-length coding is only used for 4 and 8 bits with a 40- or 64-byte header; otherwise the
    // rows are stored raw.
    const bool rle = options.BMPCompression == 1 && !core && (bits == 4 || bits == 8);
    const int64_t rowLen = (int64_t(width) * bits + 31) / 32 * 4;

    // The image the rows come from: the caller's when it has a format this depth takes, else a copy.
    std::unique_ptr<TPxBitmap> copy;
    TPxBitmap *work = &bitmap;
    std::vector<TRgbRecord> palette;
    if (bits == 1) {
        TRgbRecord two[2];
        // The 1-bit work image comes with the two colours its bits stand for, which become the
        // file's palette.
        work = OneBitWorkImage(bitmap, copy, two);
        palette.assign(two, two + 2);
    } else if (bits == 24 || bitmap.PixelFormat() != TPxPixelFormat::px8p) {
        work = WorkImageAs(bitmap, TPxPixelFormat::px24RGB, copy);
    }
    const TPxAccessScope reading(*work, paRead);

    std::unique_ptr<TPxQuantizer> quantizer;
    // For 4-bit files of a palette image: every index of its palette mapped into the 16 written.
    std::vector<uint8_t> remap;
    if (bits == 4 || bits == 8) {
        const int count = 1 << bits;
        palette.assign(size_t(count), TRgbRecord{});
        // The quantizer is handed palette with count entries; whatever it holds afterwards is
        // written as the file's palette and used by ColorIndex for 24-bit rows.
        quantizer = std::make_unique<TPxQuantizer>(work, palette.data(), count - 1, count, -1, 0);
        if (work->PixelFormat() == TPxPixelFormat::px8p && bits == 4) {
            remap.resize(256);
            for (int i = 0; i < 256; ++i) {
                TRgbRecord c;
                work->GetPaletteColor(i, c);
                // Indices 0..15 stay as they are, higher ones go to the nearest of the first 16
                // written colours.
                remap[size_t(i)] = uint8_t(i < 16 ? i : NearestIndex(palette.data(), 16, c));
            }
        }
    }

    QByteArray &out = result.Bytes;
    // Room for the headers, up to 1024 palette bytes, the rows and the two end codes, capped at 1
    // GiB so a huge image does not reserve more.
    out.reserve(qsizetype(std::min<int64_t>(14 + headerSize + 1024 + rowLen * height + 2, 1 << 30)));
    out.append("BM", 2);
    // The rest of the file header is written as zeros and filled in once the sizes are known.
    out.append(12, '\0');
    const qsizetype headerAt = out.size();
    out.append(headerSize, '\0');
    const int entrySize = core ? 3 : 4;
    for (const TRgbRecord &c : palette) {
        out.append(char(c.Blue)).append(char(c.Green)).append(char(c.Red));
        if (entrySize == 4)
            out.append('\0');
    }
    const qsizetype dataAt = out.size();

    std::vector<uint8_t> indices(static_cast<size_t>(width));
    std::vector<uint8_t> encoded;
    QByteArray rowBytes(qsizetype(rowLen), '\0');
    // Rows are written from the bottom image row up, matching the positive height put in the
    // header.
    for (int k = 0; k < height; ++k) {
        if (progress && !progress(int(int64_t(k) * 100 / height))) {
            result.Bytes.clear();
            return result;
        }
        const uint8_t *src = work->ScanLine(height - 1 - k);
        uint8_t *dst = reinterpret_cast<uint8_t *>(rowBytes.data());
        if (bits == 1) {
            std::memcpy(dst, src, size_t((width + 7) / 8));
            if (width % 8)
                dst[(width + 7) / 8 - 1] &= uint8_t(0xFF << (8 - width % 8));
            out.append(rowBytes);
            continue;
        }
        if (bits == 24) {
            std::memcpy(dst, src, size_t(width) * 3);
            out.append(rowBytes);
            continue;
        }
        if (work->PixelFormat() == TPxPixelFormat::px8p) {
            for (int x = 0; x < width; ++x)
                indices[size_t(x)] = remap.empty() ? src[x] : remap[src[x]];
        } else {
            for (int x = 0; x < width; ++x) {
                const int index =
                    quantizer->ColorIndex(TRgbRecord{src[3 * x], src[3 * x + 1], src[3 * x + 2]});
                // Indices are held to the range of the chosen depth, 0..15 for 4 bits.
                indices[size_t(x)] = uint8_t(std::clamp(index, 0, (1 << bits) - 1));
            }
        }
        if (rle) {
            encoded.clear();
            if (bits == 8)
                EncodeRle8Row(indices.data(), width, encoded);
            else
                EncodeRle4Row(indices.data(), width, encoded);
            out.append(reinterpret_cast<const char *>(encoded.data()), qsizetype(encoded.size()));
            continue;
        }
        // The row buffer is cleared first because 4-bit pixels are ORed into their bytes and the
        // padding must read 0.
        std::memset(dst, 0, size_t(rowLen));
        if (bits == 8) {
            std::memcpy(dst, indices.data(), size_t(width));
        } else {
            for (int x = 0; x < width; ++x)
                dst[x / 2] |= uint8_t((x & 1) ? (indices[size_t(x)] & 0x0F) : (indices[size_t(x)] << 4));
        }
        out.append(rowBytes);
    }
    if (rle)
        out.append("\0\1", 2);

    // The sizes and offsets are known now.
    uint8_t *bytes = reinterpret_cast<uint8_t *>(out.data());
    // Total file size at byte 2 and the pixel data offset at byte 10 of the file header.
    PutLE32(bytes + 2, uint32_t(out.size()));
    PutLE32(bytes + 10, uint32_t(dataAt));
    uint8_t *header = bytes + headerAt;
    PutLE32(header, uint32_t(headerSize));
    if (core) {
        PutLE16(header + 4, uint16_t(width));
        PutLE16(header + 6, uint16_t(height));
        PutLE16(header + 8, 1);
        PutLE16(header + 10, uint16_t(bits));
    } else {
        PutLE32(header + 4, uint32_t(width));
        PutLE32(header + 8, uint32_t(height));
        PutLE16(header + 12, 1);
        PutLE16(header + 14, uint16_t(bits));
        // Compression 2 marks RLE4 and 1 marks RLE8; 0 is uncompressed.
        PutLE32(header + 16, rle ? (bits == 4 ? 2 : 1) : 0);
        PutLE32(header + 20, uint32_t(out.size() - dataAt));
        PutLE32(header + 24, uint32_t(PixelsPerMetreFromDpi(options.DpiX)));
        PutLE32(header + 28, uint32_t(PixelsPerMetreFromDpi(options.DpiY)));
        PutLE32(header + 32, bits == 24 ? 0 : uint32_t(1) << bits);
        PutLE32(header + 36, uint32_t(1) << bits);
    }
    if (bits != 24)
        colorMap = palette;
    result.Ok = true;
    return result;
}

// Reads the image bytes, decodes them and positions the stream after what the file used. A refusal
// aborts progress and leaves Params unchanged; a cancel still copies the file's facts into Params
// before aborting.
void DecodeBmpStream(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params, TIOProgressRecord &Progress,
                     TIOReadContext &Context)
{
    const int64_t start = Stream.pos();
    const QByteArray bytes = ReadImageBytes(Stream, Context.Size);
    TBmpFileInfo info;
    const TCodecResult result = ReadBmpFile(bytes, Context.Size, &Bitmap, Params.NativePixelFormat,
                                            Context.ParamsOnly, info, RowProgress(Progress));
    // The stream is moved on before the result is judged, so it is past the used bytes even when
    // the read fails.
    SkipUsedBytes(Stream, start, result);
    if (!result.Ok && !result.Error.isEmpty()) {
        Progress.Abort();
        return;
    }
    ApplyImageFacts(Params, info);
    Params.BMPVersion = uint8_t(info.BMPVersion);
    Params.BMPCompression = uint8_t(info.BMPCompression);
    if (!result.Ok)
        Progress.Abort();
}

// Writes Bitmap as BMP using the depth, version and compression in Params; the palette written,
// when any, is stored back into Params.
void EncodeBmpStream(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params, TIOProgressRecord &Progress,
                     const TPxMask *)
{
    TBmpWriteOptions options;
    static_cast<TCodecWriteDepth &>(options) = WriteDepthFrom(Params);
    options.BMPVersion = Params.BMPVersion;
    options.BMPCompression = Params.BMPCompression;
    // One progress unit for each image row, as WriteBmpFile reports row by row.
    Progress.SetUnits(Bitmap.Height());
    std::vector<TRgbRecord> colorMap;
    const TCodecWriteResult result = WriteBmpFile(Bitmap, options, colorMap, RowProgress(Progress));
    if (result.Ok && !colorMap.empty())
        Params.SetColorMap(colorMap.data(), int(colorMap.size()));
    PutWrittenBytes(Stream, Progress, result);
}

TIOCodec BmpCodec()
{
    return TIOCodec{5, DecodeBmpStream, EncodeBmpStream};
}
