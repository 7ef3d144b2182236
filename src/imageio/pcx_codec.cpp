/*
 * Reads and writes PCX images between a whole file in memory and a bitmap. ReadPcxFile checks the
 * header against the bytes present, gathers the facts and palette into a TPcxFileInfo, and then
 * decodes row by row through TPcxLineDecoder into a 1-bit or 24-bit bitmap. WritePcxFile chooses a
 * depth of 1, 4, 8 or 24 bits, reduces the image to that depth, and builds the header, the lines
 * (run-length coded by EncodePcxLine or raw) and the 8-bit end palette. DecodePcxStream and
 * EncodePcxStream connect these to the stream, parameter and progress types, and PcxCodec bundles
 * them for registration.
 */
#include "imageio/pcx_codec.h"

#include "image/px_bitmap.h"
#include "image/px_quantizer.h"
#include "imageio/codec_stream.h"
#include "imageio/codec_work_image.h"
#include "imageio/io_codec.h"
#include "imageio/io_params.h"
#include "imageio/io_stream.h"

#include "platform/picture_bounds.h"
#include "platform/picture_reader.h"
#include <QCoreApplication>

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <memory>

// A PCX file is read from memory, whole, like a bitmap file: the header is held against the bytes
// present (a window whose end lies before its start, lines shorter than the width, an 8-bit file too
// short for the palette that ends it) before the image is touched, and decoding never leaves the
// data it was given.
//
//   0    header (128): 0Ah, version, encoding, bits per pixel, window, resolution, 16-colour
//        palette (red, green, blue), reserved, planes, bytes per line, palette information
//   128  rows top first, one line per plane, run-length coded or raw
//   end  8-bit files: 0Ch and 256 palette entries (red, green, blue), the last 768 bytes

namespace {

// Translates a message under the "PcxCodec" context.
QString Tr(const char *text)
{
    return QCoreApplication::translate("PcxCodec", text);
}

// Builds a failed result that carries only the message; every refusal before decoding goes through
// here.
TCodecResult Refused(const QString &error)
{
    TCodecResult result;
    result.Error = error;
    return result;
}

constexpr int HeaderSize = 128;
constexpr int EndPaletteSize = 768;

// The file stores each entry as red, green, blue. The bytes are reversed into the record so that
// its memory order matches the bitmap's 24-bit pixels, which the decoder copies records into
// directly.
TRgbRecord FromRgb(const uint8_t *p)
{
    return TRgbRecord{p[2], p[1], p[0]};
}

} // namespace

// Fills exactly length bytes and returns false when the data ran out first; the unfilled tail is
// zeroed. In run-length mode a byte with both top bits set is a count (low six bits) for the byte
// after it, so C3 41 gives three 41h bytes. A run that passes the end of a line is kept in FCarry
// and finishes the next line.
bool TPcxLineDecoder::DecodeLine(uint8_t *line, int length)
{
    int i = 0;
    // Raw lines are copied as they stand; a short read is padded with zeros and reported as
    // incomplete.
    if (!FRunLength) {
        const size_t present = std::min(size_t(length), FSize - FPos);
        std::memcpy(line, FData + FPos, present);
        std::memset(line + present, 0, size_t(length) - present);
        FPos += present;
        return present == size_t(length);
    }
    while (i < length) {
        if (FCarry > 0) {
            const int n = std::min(FCarry, length - i);
            std::memset(line + i, FCarryValue, size_t(n));
            FCarry -= n;
            i += n;
            continue;
        }
        if (FPos >= FSize)
            break;
        const uint8_t b = FData[FPos++];
        if ((b & 0xC0) != 0xC0) {
            line[i++] = b;
            continue;
        }
        // A count byte with no value byte after it ends the data, and the run is dropped.
        if (FPos >= FSize)
            break;
        FCarry = b & 0x3F;
        FCarryValue = FData[FPos++];
    }
    std::memset(line + i, 0, size_t(length - i));
    return i == length;
}

TCodecResult ReadPcxFile(QByteArrayView file, TPxBitmap *bitmap, bool preview, TPcxFileInfo &info,
                         const TCodecRowProgress &progress)
{
    const uint8_t *d = reinterpret_cast<const uint8_t *>(file.data());
    const int64_t size = file.size();
    // The marker byte is checked first, so a file of the wrong kind gets the plainer message even
    // when it is shorter than a header.
    if (size < 1 || d[0] != 0x0A)
        return Refused(Tr("This is not a PCX file."));
    if (size < HeaderSize)
        return Refused(Tr("The PCX file is cut short."));
    const int encoding = d[2], bpp = d[3], planes = d[65];
    if (encoding > 1 || bpp > 8)
        return Refused(Tr("This PCX file uses an encoding or depth that is not supported."));
    const int xMin = GetLE16(d + 4), yMin = GetLE16(d + 6), xMax = GetLE16(d + 8), yMax = GetLE16(d + 10);
    if (xMax < xMin || yMax < yMin)
        return Refused(Tr("The PCX file gives an impossible image size."));
    const int width = xMax - xMin + 1, height = yMax - yMin + 1;
    const int bytesPerLine = GetLE16(d + 66);

    // Only these five plane and depth pairs are decoded; each case in the row loop below depends
    // on this.
    const bool layoutKnown = (planes == 1 && (bpp == 1 || bpp == 4 || bpp == 8)) ||
                             (planes == 3 && bpp == 8) || (planes == 4 && bpp == 1);
    if (!layoutKnown)
        return Refused(
            Tr("PCX files with %1 planes of %2 bits per pixel are not supported.").arg(planes).arg(bpp));
    // Bytes one plane needs for a row: width 10 gives 10 at 8 bits, 5 at 4 bits and 2 at 1 bit.
    const int needed = bpp == 8 ? width : bpp == 4 ? (width + 1) / 2 : (width + 7) / 8;
    if (bytesPerLine < needed)
        return Refused(Tr("The PCX file's lines are shorter than its width."));
    // Only single-plane 8-bit files end in a palette. Its 0Ch marker is not checked; the last 768
    // bytes are taken as the palette.
    const bool endPalette = planes == 1 && bpp > 4;
    if (endPalette && size - HeaderSize < EndPaletteSize)
        return Refused(Tr("The PCX file is too short for its palette."));

    TPcxFileInfo found;
    found.Width = width;
    found.Height = height;
    found.DpiX = GetLE16(d + 12);
    found.DpiY = GetLE16(d + 14);
    // A resolution with either axis zero is reported as none at all.
    if (found.DpiX == 0 || found.DpiY == 0)
        found.DpiX = found.DpiY = 0;
    found.PCXVersion = d[1];
    found.BitsPerSample = bpp;
    found.SamplesPerPixel = planes;
    if (endPalette) {
        const uint8_t *p = d + size - EndPaletteSize;
        for (int i = 0; i < 256; ++i)
            found.ColorMap.push_back(FromRgb(p + 3 * i));
    } else if (planes == 4) {
        for (int i = 0; i < 16; ++i)
            found.ColorMap.push_back(FromRgb(d + 16 + 3 * i));
        found.BitsPerSample = 4;
        found.SamplesPerPixel = 1;
    } else if (planes == 1) {
        for (int i = 0; i < (1 << bpp); ++i)
            found.ColorMap.push_back(FromRgb(d + 16 + 3 * i));
    }
    // A preview returns the facts and the palette without allocating or decoding.
    if (preview) {
        info = std::move(found);
        TCodecResult result;
        result.Ok = true;
        result.BytesUsed = size;
        return result;
    }
    if (int64_t(width) * height > MaxPicturePixels)
        return Refused(Tr("The PCX image is too large to load (%1 x %2 pixels).").arg(width).arg(height));

    // One-bit single-plane images keep their bits; every other layout is expanded through the
    // palette or the planes to 24-bit pixels.
    const TPxPixelFormat format = planes == 1 && bpp == 1 ? TPxPixelFormat::px1g : TPxPixelFormat::px24RGB;
    try {
        bitmap->Allocate(width, height, format);
    } catch (const EPxImageError &error) {
        return Refused(Tr("The PCX image cannot be held: %1").arg(QString::fromUtf8(error.what())));
    }
    // The facts are handed over before decoding, so a file that proves cut short still reports
    // them.
    info = std::move(found);
    const std::vector<TRgbRecord> &palette = info.ColorMap;
    const TPxAccessScope writing(*bitmap, paWrite);

    // The end palette is no image data; a file cut short must not decode it as pixels.
    const int64_t dataEnd = endPalette ? size - EndPaletteSize : size;
    TPcxLineDecoder decoder(d + HeaderSize, size_t(dataEnd - HeaderSize), encoding == 1);
    std::vector<uint8_t> lines(size_t(bytesPerLine) * size_t(planes));
    TCodecResult result;
    result.BytesUsed = size;
    // A cancelled load returns without Ok and without an error, and the rows not yet decoded are
    // left as allocated.
    for (int y = 0; y < height; ++y) {
        if (progress && !progress(int(int64_t(y) * 100 / height)))
            return result;
        bool whole = true;
        // Every plane is decoded even after one comes up short, so the run-length state stays
        // aligned with the data.
        for (int p = 0; p < planes; ++p)
            whole =
                decoder.DecodeLine(lines.data() + size_t(p) * size_t(bytesPerLine), bytesPerLine) && whole;
        uint8_t *row = bitmap->ScanLine(y);
        const uint8_t *line = lines.data();
        auto put = [&](int x, const TRgbRecord &c) { std::memcpy(row + 3 * x, &c, 3); };
        if (planes == 1 && bpp == 8) {
            for (int x = 0; x < width; ++x)
                put(x, palette[line[x]]);
        } else if (planes == 1 && bpp == 4) {
            for (int x = 0; x < width; ++x)
                put(x, palette[size_t((x & 1) ? (line[x / 2] & 0x0F) : (line[x / 2] >> 4))]);
        } else if (planes == 1) {
            const int bytes = (width + 7) / 8;
            std::memcpy(row, line, size_t(bytes));
            if (width % 8)
                row[bytes - 1] &= uint8_t(0xFF << (8 - width % 8));
        } else if (planes == 3) {
            for (int x = 0; x < width; ++x) {
                row[3 * x + 2] = line[x];
                row[3 * x + 1] = line[bytesPerLine + x];
                row[3 * x] = line[2 * bytesPerLine + x];
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const uint8_t mask = uint8_t(0x80 >> (x % 8));
                int index = 0;
                for (int p = 0; p < 4; ++p)
                    if (line[p * bytesPerLine + x / 8] & mask)
                        index |= 1 << p;
                put(x, palette[size_t(index)]);
            }
        }
        // The row is already written, with zeros where data was missing, before the error is
        // returned.
        if (!whole) {
            result.Error = Tr("The PCX file is cut short.");
            return result;
        }
    }
    result.Ok = true;
    return result;
}

// Depth to write: a 1-bit sample stays 1 bit; otherwise the total bits per pixel are rounded up,
// so 2 becomes 4 and 8 x 3 becomes 24.
int PcxOutputBits(int bitsPerSample, int samplesPerPixel)
{
    const int bits = bitsPerSample == 1 ? 1 : bitsPerSample * samplesPerPixel;
    if (bits <= 1)
        return 1;
    if (bits <= 4)
        return 4;
    if (bits <= 8)
        return 8;
    return 24;
}

// Appends one run-length coded line and returns the number of bytes added. Samples are read at
// offset plus i times stride, which lets one plane be taken from interleaved pixels. Runs stop at
// 63, the largest count six bits hold, and a lone byte of C0h or more gets a count of 1, so 41 41
// 41 C5 becomes C3 41 C1 C5.
int EncodePcxLine(std::vector<uint8_t> &out, const uint8_t *src, int count, int stride, int offset)
{
    const size_t before = out.size();
    auto sample = [&](int i) { return src[size_t(offset) + size_t(i) * size_t(stride)]; };
    int i = 0;
    while (i < count) {
        const uint8_t v = sample(i);
        int n = 1;
        while (i + n < count && sample(i + n) == v && n < 63)
            ++n;
        if (n > 1 || v >= 0xC0)
            out.push_back(uint8_t(0xC0 | n));
        out.push_back(v);
        i += n;
    }
    // An odd count is padded with one literal zero to match the even line length the writer
    // declares.
    if (count & 1)
        out.push_back(0);
    return int(out.size() - before);
}

TCodecWriteResult WritePcxFile(TPxBitmap &bitmap, const TPcxWriteOptions &options,
                               const TCodecRowProgress &progress)
{
    TCodecWriteResult result;
    const int width = bitmap.Width(), height = bitmap.Height();
    const int bits = PcxOutputBits(options.BitsPerSample, options.SamplesPerPixel);
    int lineBytes = bits == 1 ? (width + 7) / 8 : bits == 4 ? (width + 1) / 2 : width;
    // Lines are padded to an even byte count.
    const int bytesPerLine = lineBytes + (lineBytes & 1);
    // The window and the line length are 16-bit fields.
    if (width <= 0 || height <= 0 || width > 0x10000 || height > 0x10000 || bytesPerLine > 0xFFFF) {
        result.Error = Tr("A PCX file cannot hold an image of %1 x %2 pixels.").arg(width).arg(height);
        return result;
    }
    const int planes = bits == 24 ? 3 : 1;
    const bool runLength = options.PCXCompression != 0;

    std::unique_ptr<TPxBitmap> copy;
    uint8_t header[HeaderSize] = {};
    std::vector<TRgbRecord> palette;
    TPxBitmap *work;
    if (bits == 1) {
        TRgbRecord two[2];
        work = OneBitWorkImage(bitmap, copy, two);
        palette.assign(two, two + 2);
    } else {
        work = WorkImageAs(bitmap, TPxPixelFormat::px24RGB, copy);
    }
    std::unique_ptr<TPxQuantizer> quantizer;
    if (bits == 4 || bits == 8) {
        const int count = 1 << bits;
        palette.assign(size_t(count), TRgbRecord{});
        // For 4 and 8 bits a palette of 16 or 256 entries is chosen from the work image, and
        // pixels are mapped onto it below.
        quantizer = std::make_unique<TPxQuantizer>(work, palette.data(), count - 1, count, -1, 0);
    }
    const TPxAccessScope reading(*work, paRead);

    header[0] = 0x0A;
    header[1] = uint8_t(std::clamp(options.PCXVersion, 0, 255));
    header[2] = runLength ? 1 : 0;
    header[3] = uint8_t(bits == 24 ? 8 : bits);
    PutLE16(header + 8, uint16_t(width - 1));
    PutLE16(header + 10, uint16_t(height - 1));
    PutLE16(header + 12, uint16_t(std::clamp(options.DpiX, 0, 0xFFFF)));
    PutLE16(header + 14, uint16_t(std::clamp(options.DpiY, 0, 0xFFFF)));
    // Only 1- and 4-bit images carry their palette in the header; 8-bit images put it at the end
    // of the file.
    if (bits <= 4)
        for (size_t i = 0; i < palette.size(); ++i) {
            header[16 + 3 * i] = palette[i].Red;
            header[16 + 3 * i + 1] = palette[i].Green;
            header[16 + 3 * i + 2] = palette[i].Blue;
        }
    header[65] = uint8_t(planes);
    PutLE16(header + 66, uint16_t(bytesPerLine));
    // Palette information is 1 for palette images and 0 for 24-bit colour.
    PutLE16(header + 68, bits == 24 ? 0 : 1);

    QByteArray &out = result.Bytes;
    out.append(reinterpret_cast<const char *>(header), HeaderSize);
    std::vector<uint8_t> line(size_t(bytesPerLine) + 1);
    std::vector<uint8_t> encoded;
    auto putLine = [&](const uint8_t *src, int count, int stride, int offset) {
        if (runLength) {
            encoded.clear();
            EncodePcxLine(encoded, src, count, stride, offset);
            out.append(reinterpret_cast<const char *>(encoded.data()), qsizetype(encoded.size()));
        } else {
            std::fill(line.begin(), line.end(), 0);
            for (int i = 0; i < count; ++i)
                line[size_t(i)] = src[size_t(offset) + size_t(i) * size_t(stride)];
            out.append(reinterpret_cast<const char *>(line.data()), bytesPerLine);
        }
    };
    for (int y = 0; y < height; ++y) {
        // A cancelled save discards everything built so far and returns without Ok.
        if (progress && !progress(int(int64_t(y) * 100 / height))) {
            out.clear();
            return result;
        }
        const uint8_t *src = work->ScanLine(y);
        if (bits == 24) {
            // Red is plane 0: offset 2 of each pixel is written first.
            for (int offset : {2, 1, 0})
                putLine(src, width, 3, offset);
            continue;
        }
        if (bits == 1) {
            putLine(src, lineBytes, 1, 0);
            continue;
        }
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < width; ++x) {
            // Even pixels take the high nibble of their byte at 4 bits.
            const int index =
                std::clamp(quantizer->ColorIndex(TRgbRecord{src[3 * x], src[3 * x + 1], src[3 * x + 2]}), 0,
                           (1 << bits) - 1);
            if (bits == 8)
                line[size_t(x)] = uint8_t(index);
            else
                line[size_t(x / 2)] |= uint8_t((x & 1) ? index : index << 4);
        }
        // The indices are copied out because raw putLine clears line before it reads its source.
        const std::vector<uint8_t> indices(line.begin(), line.begin() + lineBytes);
        putLine(indices.data(), lineBytes, 1, 0);
    }
    // The 8-bit end palette is 0Ch followed by 256 red, green, blue entries.
    if (bits == 8) {
        out.append('\x0C');
        for (const TRgbRecord &c : palette)
            out.append(char(c.Red)).append(char(c.Green)).append(char(c.Blue));
    }
    result.Ok = true;
    return result;
}

void DecodePcxStream(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params, TIOProgressRecord &Progress,
                     TIOReadContext &Context)
{
    // Unless only the parameters are wanted, a stream whose declared size is refused is aborted
    // before any bytes are read.
    if (!Context.ParamsOnly && !DeclaredSizeRefusal(Stream).isEmpty()) {
        Progress.Abort();
        return;
    }
    const QByteArray bytes = ReadImageBytes(Stream, Context.Size);
    TPcxFileInfo info;
    const TCodecResult result = ReadPcxFile(bytes, &Bitmap, Context.ParamsOnly, info, RowProgress(Progress));
    // A file refused before decoding leaves the parameters alone; one cut short has been read in part.
    if (!result.Ok && !result.Error.isEmpty() && info.Width == 0) {
        Progress.Abort();
        return;
    }
    ApplyImageFacts(Params, info);
    Params.PCXVersion = info.PCXVersion;
    if (!result.Ok)
        Progress.Abort();
}

void EncodePcxStream(QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params, TIOProgressRecord &Progress,
                     const TPxMask *)
{
    TPcxWriteOptions options;
    static_cast<TCodecWriteDepth &>(options) = WriteDepthFrom(Params);
    options.PCXVersion = Params.PCXVersion;
    options.PCXCompression = Params.PCXCompression;
    // One unit per row, to match the percentage per row that WritePcxFile reports.
    Progress.SetUnits(Bitmap.Height());
    const TCodecWriteResult result = WritePcxFile(Bitmap, options, RowProgress(Progress));
    PutWrittenBytes(Stream, Progress, result);
}

TIOCodec PcxCodec()
{
    return TIOCodec{4, DecodePcxStream, EncodePcxStream};
}
