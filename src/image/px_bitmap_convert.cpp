// Pixel-format conversion of TPxBitmap and its copies to and from TBitmap and TPxMask.
#include "image/px_bitmap.h"
#include "image/px_dib_bitmap.h"
#include "image/px_mask.h"
#include "image/px_quantizer.h"

#include "platform/bitmap.h"
#include "platform/pascal_math.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Indexed [column mod 8][row mod 8].
const uint8_t kBayerMatrix[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Weights 21, 71 and 8 sum to 100, so the result stays in 0..255 (white gives 25500/100 = 255).
// The division truncates, so (1,1,1) gives 0.
int L8(int r, int g, int b)
{
    return (r * 21 + g * 71 + b * 8) / 100;
}

// The weights sum to 256000, so a grey level is scaled by 256: white gives 255*256000/1000 =
// 65280, not 65535. The products are taken in 64 bits.
int L16(int r, int g, int b)
{
    return int((int64_t(r) * 54272 + int64_t(g) * 182528 + int64_t(b) * 19200) / 1000);
}

// Gives 0..1 for 8-bit channels: white gives 255/255 = 1.0. The long-double weights are narrowed
// to float only at the end.
float Lf(int r, int g, int b)
{
    return float((r * 0.2126L + g * 0.7152L + b * 0.0722L) / 255);
}

// memcpy reads the four bytes regardless of the row pointer's alignment.
float ReadFloat(const uint8_t *p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

void WriteFloat(uint8_t *p, float f)
{
    std::memcpy(p, &f, 4);
}

// Float pixels outside 0..1 saturate at the ends of the target range instead of keeping the low
// bits of a too-large integer.
double Saturated(float f)
{
    // NaN would pass through clamp unchanged, so it is mapped to 0 first.
    if (std::isnan(f))
        return 0.0;
    return std::clamp(double(f), 0.0, 1.0);
}

uint16_t Read16(const uint8_t *p)
{
    // Little-endian: the first byte is the low byte, matching Write16 and GrayByte's choice of the
    // second byte as the high one.
    return uint16_t(p[0] | (p[1] << 8));
}

void Write16(uint8_t *p, int v)
{
    // Only the low 16 bits of v are stored: 65535 becomes FF FF, and a larger value keeps just its
    // low bits.
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// The grey byte a source pixel stands for when 16-bit and float images take part in the
// black-and-white reduction.
uint8_t GrayByte(TPxPixelFormat format, const uint8_t *row, int x)
{
    // 16-bit grey keeps only its high byte (0x1234 gives 0x12). A float is saturated, scaled by
    // 255 and truncated (0.5 gives 127). A 1-bit pixel reads its bit most significant first and
    // gives 0 or 255.
    switch (format) {
    case TPxPixelFormat::px16g:
        return row[2 * x + 1];
    case TPxPixelFormat::px32f:
        return uint8_t(Trunc(Saturated(ReadFloat(row + 4 * x)) * 255));
    case TPxPixelFormat::px1g:
        return ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
    default:
        return row[x];
    }
}

void PixelRgb(TPxPixelFormat format, const uint8_t *row, int x, const TRgbRecord *palette, int &r, int &g,
              int &b)
{
    // 24-bit rows store blue, green, red in that order.
    if (format == TPxPixelFormat::px24RGB) {
        b = row[3 * x];
        g = row[3 * x + 1];
        r = row[3 * x + 2];
    } else if (format == TPxPixelFormat::px8p) {
        // Without a palette, a paletted pixel reads as a default-constructed record.
        const TRgbRecord c = palette ? palette[row[x]] : TRgbRecord{};
        r = c.Red;
        g = c.Green;
        b = c.Blue;
    } else {
        r = g = b = GrayByte(format, row, x);
    }
}

} // namespace

// Same check as ConvertToPixelFormat, which repeats it for direct callers.
void TPxBitmap::SetPixelFormat(TPxPixelFormat format)
{
    if (format == PixelFormat())
        return;
    ConvertToPixelFormat(format);
}

void TPxBitmap::ConvertToPixelFormat(TPxPixelFormat format)
{
    // Converting to the format the image already has would only reallocate and lose the pixels.
    if (format == PixelFormat())
        return;
    // A bitmap-backed image cannot be reallocated in an arbitrary format, so it takes the detour
    // through a memory copy.
    if (FLocation == TPxLocation::pxTBitmap)
        ConvertBitmapLocation(format);
    else
        ConvertStoredImage(format);
}

// Row by row through ScanLine, so a file-backed image has one source and one target row in memory.
void TPxBitmap::ConvertStoredImage(TPxPixelFormat format)
{
    // The current pixels move into temp, which becomes the read-only source. This image is then
    // reallocated in the new format at the same size. The alpha channel and alpha flag are carried
    // back, and FullyOpaque is cleared.
    TPxBitmap temp;
    TakeContentOut(temp);
    const TPxPixelFormat old = temp.FStore.PixelFormat;
    FStore.Width = temp.FStore.Width;
    FStore.Height = temp.FStore.Height;
    FStore.PixelFormat = format;
    AllocateStorage();
    FStore.IsAlphaChannel = temp.FStore.IsAlphaChannel;
    FStore.Alpha = std::move(temp.FStore.Alpha);
    FStore.FullyOpaque = false;
    // When either side has no format or storage, the image keeps its new allocation and no pixels
    // are converted.
    if (old == TPxPixelFormat::pxNone || format == TPxPixelFormat::pxNone || !HasStorage() ||
        !temp.HasStorage())
        return;

    const int w = FStore.Width, h = FStore.Height;
    const TRgbRecord *srcPal = temp.FStore.Palette.get();

    // The mean-colour threshold needs a pass over the whole source first.
    int threshold = 0;
    // The threshold is the luminance of the mean of the per-row means, each truncated. For
    // example, a row with red values 0, 0, 255 contributes 255/3 = 85.
    if (format == TPxPixelFormat::px1g && FBWConversion == 1) {
        int64_t sumR = 0, sumG = 0, sumB = 0;
        // The source is only read, so mapped file rows need not be written back.
        temp.SetAccess(paRead);
        for (int y = 0; y < h; ++y) {
            const uint8_t *row = temp.ScanLine(y);
            int64_t rowR = 0, rowG = 0, rowB = 0;
            for (int x = 0; x < w; ++x) {
                int r, g, b;
                PixelRgb(old, row, x, srcPal, r, g, b);
                rowR += r;
                rowG += g;
                rowB += b;
            }
            sumR += rowR / w;
            sumG += rowG / w;
            sumB += rowB / w;
        }
        threshold = L8(int(sumR / h), int(sumG / h), int(sumB / h));
    }

    std::unique_ptr<TPxQuantizer> quantizer;
    if (format == TPxPixelFormat::px8p) {
        // Only index 1 is set here because a 1-bit source yields indices 0 and 1 only.
        if (old == TPxPixelFormat::px1g) {
            FStore.Palette[1] = TRgbRecord{255, 255, 255};
        } else if (old == TPxPixelFormat::px24RGB) {
            // The quantizer builds up to FQuantizeColors entries (clamped to 1..256) from the
            // whole source. It is kept alive so each pixel can be looked up in the row loop below.
            std::unique_ptr<TRgbRecord[]> map = std::make_unique<TRgbRecord[]>(256);
            quantizer = std::make_unique<TPxQuantizer>(&temp, map.get(), 255,
                                                       std::clamp(FQuantizeColors, 1, 256), -1, 0);
            std::memcpy(FStore.Palette.get(), map.get(), sizeof(TRgbRecord) * 256);
        } else {
            // A grey ramp makes index equal to grey level, since the row loop stores grey bytes
            // directly as indices.
            for (int i = 0; i < 256; ++i)
                FStore.Palette[i] = TRgbRecord{uint8_t(i), uint8_t(i), uint8_t(i)};
        }
    }

    // Sets the source to read-only and this image to write-only until the function ends, then
    // restores both.
    TPxAccessGuard guard(temp, *this);
    // Each source row is copied into this buffer before the destination row is mapped. Conversion
    // then reads only the buffer.
    std::vector<uint8_t> src(size_t(temp.FStore.RowLen));
    for (int y = 0; y < h; ++y) {
        std::memcpy(src.data(), temp.ScanLine(y), src.size());
        const uint8_t *s = src.data();
        uint8_t *d = ScanLine(y);
        for (int x = 0; x < w; ++x) {
            int r, g, b;
            switch (format) {
            case TPxPixelFormat::px1g: {
                bool set = false;
                // Dithering: the pixel is brought to a 0..63 level (8-bit >> 2, 16-bit >> 10) and
                // is white when it exceeds the matrix entry at (x mod 8, y mod 8). A luminance of
                // 128 gives level 32, white wherever the entry is below 32.
                if (FBWConversion == 0) {
                    int level;
                    if (old == TPxPixelFormat::px8p || old == TPxPixelFormat::px24RGB) {
                        PixelRgb(old, s, x, srcPal, r, g, b);
                        level = L8(r, g, b) >> 2;
                    } else if (old == TPxPixelFormat::px16g) {
                        level = Read16(s + 2 * x) >> 10;
                    } else {
                        level = GrayByte(old, s, x) >> 2;
                    }
                    set = level > kBayerMatrix[x & 7][y & 7];
                } else if (FBWConversion == 1) {
                    PixelRgb(old, s, x, srcPal, r, g, b);
                    set = L8(r, g, b) >= threshold;
                } else {
                    // Any other FBWConversion leaves the destination bit as allocation left it.
                    break;
                }
                // Bits are most significant first; both branches write the bit, so stale
                // allocation bits are overwritten.
                const uint8_t mask = uint8_t(0x80 >> (x & 7));
                d[x >> 3] = set ? uint8_t(d[x >> 3] | mask) : uint8_t(d[x >> 3] & ~mask);
                break;
            }
            case TPxPixelFormat::px8p:
                switch (old) {
                case TPxPixelFormat::px1g:
                    // Any nonzero grey byte becomes index 1, the white entry set above.
                    d[x] = GrayByte(old, s, x) ? 1 : 0;
                    break;
                case TPxPixelFormat::px8g:
                    d[x] = s[x];
                    break;
                case TPxPixelFormat::px24RGB:
                    // The three bytes are passed in stored order.
                    d[x] = uint8_t(quantizer->ColorIndex(TRgbRecord{s[3 * x], s[3 * x + 1], s[3 * x + 2]}));
                    break;
                default:
                    // Grey formats become indices into the grey ramp: the high byte for 16-bit,
                    // scaled values for float.
                    d[x] = GrayByte(old, s, x);
                    break;
                }
                break;
            case TPxPixelFormat::px8g:
                if (old == TPxPixelFormat::px8p || old == TPxPixelFormat::px24RGB) {
                    PixelRgb(old, s, x, srcPal, r, g, b);
                    d[x] = uint8_t(L8(r, g, b));
                } else {
                    d[x] = GrayByte(old, s, x);
                }
                break;
            case TPxPixelFormat::px16g:
                if (old == TPxPixelFormat::px8p || old == TPxPixelFormat::px24RGB) {
                    PixelRgb(old, s, x, srcPal, r, g, b);
                    // Colour goes through the 16-bit luminance, so white becomes 65280.
                    Write16(d + 2 * x, L16(r, g, b));
                } else if (old == TPxPixelFormat::px1g) {
                    Write16(d + 2 * x, GrayByte(old, s, x) ? 65535 : 0);
                } else if (old == TPxPixelFormat::px8g) {
                    // Shifting the 8-bit level up makes 255 become 65280, the same scale as L16.
                    Write16(d + 2 * x, s[x] << 8);
                } else {
                    // Floats are saturated first; 0.5 gives trunc(32767.5) = 32767.
                    Write16(d + 2 * x, int(Trunc(Saturated(ReadFloat(s + 4 * x)) * 65535)));
                }
                break;
            case TPxPixelFormat::px24RGB:
                PixelRgb(old, s, x, srcPal, r, g, b);
                // Written back in the blue, green, red order PixelRgb read.
                d[3 * x] = uint8_t(b);
                d[3 * x + 1] = uint8_t(g);
                d[3 * x + 2] = uint8_t(r);
                break;
            case TPxPixelFormat::px32f:
                if (old == TPxPixelFormat::px8p || old == TPxPixelFormat::px24RGB) {
                    PixelRgb(old, s, x, srcPal, r, g, b);
                    WriteFloat(d + 4 * x, Lf(r, g, b));
                } else if (old == TPxPixelFormat::px16g) {
                    // Full 16-bit white, 65535, becomes exactly 1.0.
                    WriteFloat(d + 4 * x, float(Read16(s + 2 * x) / 65535.0));
                } else {
                    WriteFloat(d + 4 * x, float(GrayByte(old, s, x) / 255.0));
                }
                break;
            case TPxPixelFormat::pxNone:
                break;
            }
        }
    }
    // Returns the last mapped destination row to its store after the loop, so a file-backed image
    // writes it out.
    ReleaseRowView();
}

// A TBitmap-backed image is converted through a memory copy and written back into its own
// bitmap (the caller's, when it wraps one), so every format the bitmap can hold is reachable.
// Floats cannot be held there and leave the image as it is; 16-bit grey is held as 8-bit grey.
void TPxBitmap::ConvertBitmapLocation(TPxPixelFormat format)
{
    // Both are refused before any work is done, so the image is left unchanged.
    if (format == TPxPixelFormat::px32f || format == TPxPixelFormat::pxNone)
        return;
    if (format == TPxPixelFormat::px16g)
        format = TPxPixelFormat::px8g;
    const TPxPixelFormat old = PixelFormat();
    if (format == old)
        return;
    // The memory copy gets this image's threshold and conversion settings, because
    // ConvertStoredImage reads FBWConversion and FQuantizeColors from the image it converts.
    TPxBitmap work;
    work.SetMemoryThreshold(FMemoryThreshold);
    work.FLocation = TPxLocation::pxMemory;
    work.AssignImage(*this);
    work.FBWConversion = FBWConversion;
    work.FQuantizeColors = FQuantizeColors;
    // A 24-bit bitmap dithered to black and white keeps near-white pixels (all channels at least
    // 251) white rather than letting the matrix speckle them.
    std::vector<uint8_t> nearWhite;
    // The mask is recorded from the 24-bit pixels before conversion, one entry per pixel at index
    // y*width + x.
    if (old == TPxPixelFormat::px24RGB && format == TPxPixelFormat::px1g && FBWConversion == 0) {
        nearWhite.assign(size_t(work.FStore.Width) * work.FStore.Height, 0);
        for (int y = 0; y < work.FStore.Height; ++y) {
            const uint8_t *row = work.ScanLine(y);
            for (int x = 0; x < work.FStore.Width; ++x)
                nearWhite[size_t(y) * work.FStore.Width + x] =
                    row[3 * x] >= 251 && row[3 * x + 1] >= 251 && row[3 * x + 2] >= 251;
        }
    }
    work.ConvertStoredImage(format);
    // Runs only when the mask was filled; each marked pixel's bit is forced to white after
    // dithering.
    for (int y = 0; !nearWhite.empty() && y < work.FStore.Height; ++y) {
        uint8_t *row = work.ScanLine(y);
        for (int x = 0; x < work.FStore.Width; ++x)
            if (nearWhite[size_t(y) * work.FStore.Width + x])
                row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
    // The alpha channel is held aside so reallocating the bitmap does not drop it. The palette is
    // cleared so AllocateStorage sets it up for the new format.
    std::unique_ptr<TPxBitmap> alpha = std::move(FStore.Alpha);
    FStore.Palette.reset();
    FStore.PaletteCount = 0;
    FStore.Width = work.FStore.Width;
    FStore.Height = work.FStore.Height;
    FStore.PixelFormat = work.FStore.PixelFormat;
    AllocateStorage();
    FStore.Alpha = std::move(alpha);
    // Rows are copied up to the shorter row length, since the two locations may pad rows
    // differently.
    for (int y = 0; y < FStore.Height; ++y)
        std::memcpy(ScanLine(y), work.ScanLine(y), size_t(std::min(FStore.RowLen, work.FStore.RowLen)));
    // The palette is copied and pushed into the bitmap only when both sides have one, as for px8p.
    if (FStore.Palette && work.FStore.Palette) {
        std::memcpy(FStore.Palette.get(), work.FStore.Palette.get(), sizeof(TRgbRecord) * 256);
        PushPaletteToBitmap();
    }
    FStore.FullyOpaque = false;
}

void TPxBitmap::CopyToTBitmap(TBitmap &bitmap)
{
    // Copying the wrapped or owned bitmap onto itself would do nothing, so it returns early.
    if (&bitmap == FStore.Bitmap)
        return;
    const TPxPixelFormat format = PixelFormat();
    // The bitmap is shrunk to one pixel before its format and palette change, and is only sized to
    // the image afterwards.
    bitmap.SetSize(1, 1);
    switch (format) {
    case TPxPixelFormat::px1g:
        bitmap.SetPixelFormat(TPixelFormat::pf1bit);
        // TRGBQuad holds blue, green, red, reserved, so index 0 is black and index 1 white.
        bitmap.Palette() = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
        break;
    case TPxPixelFormat::px8p:
        bitmap.SetPixelFormat(TPixelFormat::pf8bit);
        bitmap.Palette().resize(256);
        for (int i = 0; i < 256; ++i) {
            const TRgbRecord c = FStore.Palette ? FStore.Palette[i] : TRgbRecord{};
            bitmap.Palette()[size_t(i)] = TRGBQuad{c.Blue, c.Green, c.Red, 0};
        }
        break;
    case TPxPixelFormat::px8g:
    case TPxPixelFormat::px16g:
    // The bitmap cannot hold 16-bit or float pixels, so these show as 8-bit grey through a grey
    // ramp; their rows are reduced with GrayByte below.
    case TPxPixelFormat::px32f:
        bitmap.SetPixelFormat(TPixelFormat::pf8bit);
        bitmap.Palette().resize(256);
        for (int i = 0; i < 256; ++i)
            bitmap.Palette()[size_t(i)] = TRGBQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
        break;
    case TPxPixelFormat::px24RGB:
        bitmap.SetPixelFormat(TPixelFormat::pf24bit);
        break;
    // With no format the bitmap is left at one pixel.
    case TPxPixelFormat::pxNone:
        return;
    }
    const int w = Width(), h = Height();
    bitmap.SetSize(w, h);
    if (!HasStorage())
        return;
    const uint8_t saved = FAccess;
    FAccess = paRead;
    // Bytes per row are limited to the shorter of the two row lengths.
    const int bytes = std::min(FStore.RowLen, bitmap.RowBytes());
    for (int y = 0; y < h; ++y) {
        const uint8_t *src = ScanLine(y);
        uint8_t *dst = bitmap.ScanLine(y);
        if (format == TPxPixelFormat::px16g || format == TPxPixelFormat::px32f) {
            for (int x = 0; x < w; ++x)
                dst[x] = GrayByte(format, src, x);
        } else {
            // The 1-bit, paletted, 8-bit grey and 24-bit layouts match the bitmap's, so rows are
            // copied byte for byte.
            std::memcpy(dst, src, size_t(bytes));
        }
    }
    FAccess = saved;
}

void TPxBitmap::CopyFromTBitmap(TBitmap &bitmap)
{
    if (&bitmap == FStore.Bitmap)
        return;
    // A bitmap-backed image copies the source into its own bitmap, creating an owned one if
    // needed. The palette is dropped so SyncWithVclBitmap reads it from the bitmap.
    if (FLocation == TPxLocation::pxTBitmap) {
        if (!FStore.Bitmap) {
            FStore.OwnedBitmap = std::make_unique<TBitmap>();
            FStore.Bitmap = FStore.OwnedBitmap.get();
        }
        FStore.Bitmap->Assign(bitmap);
        FStore.Palette.reset();
        FStore.PaletteCount = 0;
        FStore.Width = -1; // every field is taken from the bitmap again
        SyncWithVclBitmap();
        FStore.FullyOpaque = false;
        return;
    }
    const int w = bitmap.Width(), h = bitmap.Height();
    const auto &pal = bitmap.Palette();
    // Copies up to count entries, never more than the bitmap's palette holds. The entries are
    // swapped from the quad's blue-first fields into the record.
    auto readPalette = [&](int count) {
        for (int i = 0; i < std::min<int>(count, int(pal.size())); ++i)
            FStore.Palette[i] =
                TRgbRecord{pal[size_t(i)].rgbBlue, pal[size_t(i)].rgbGreen, pal[size_t(i)].rgbRed};
    };
    const TPixelFormat bf = bitmap.PixelFormat();
    // A 1-bit bitmap with fewer than two palette entries, or exactly black then white, is kept as
    // px1g. Any other 1-bit palette becomes px8p with indices 0 and 1.
    const bool monochrome =
        bf == TPixelFormat::pf1bit &&
        (pal.size() < 2 || (pal[0] == TRGBQuad{0, 0, 0, 0} && pal[1] == TRGBQuad{255, 255, 255, 0}));
    switch (bf) {
    case TPixelFormat::pf1bit:
        Allocate(w, h, monochrome ? TPxPixelFormat::px1g : TPxPixelFormat::px8p);
        break;
    // 4-bit indices are widened to one byte each in a px8p image.
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf8bit:
        Allocate(w, h, TPxPixelFormat::px8p);
        break;
    // 15-, 16-, 32-bit and device bitmaps all become 24-bit RGB.
    default:
        Allocate(w, h, TPxPixelFormat::px24RGB);
        break;
    }
    if (FStore.Palette)
        readPalette(bf == TPixelFormat::pf1bit ? 2 : bf == TPixelFormat::pf4bit ? 16 : 256);
    FStore.FullyOpaque = false;
    if (!HasStorage())
        return;
    const uint8_t saved = FAccess;
    FAccess = paWrite;
    for (int y = 0; y < h; ++y) {
        const uint8_t *src = bitmap.ScanLine(y);
        uint8_t *dst = ScanLine(y);
        switch (bf) {
        case TPixelFormat::pf1bit:
            if (monochrome) {
                std::memcpy(dst, src, size_t(std::min(FStore.RowLen, bitmap.RowBytes())));
            } else {
                // Each bit is unpacked, most significant first, into an index byte.
                for (int x = 0; x < w; ++x)
                    dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
            }
            break;
        case TPixelFormat::pf4bit:
            for (int x = 0; x < w; ++x)
                dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
            break;
        case TPixelFormat::pf8bit:
            std::memcpy(dst, src, size_t(w));
            break;
        // Each 5-bit channel is shifted left by 3, so 0x7FFF gives 248 in every channel.
        case TPixelFormat::pf15bit:
            for (int x = 0; x < w; ++x) {
                const int v = Read16(src + 2 * x);
                dst[3 * x + 2] = uint8_t(((v >> 10) & 31) << 3);
                dst[3 * x + 1] = uint8_t(((v >> 5) & 31) << 3);
                dst[3 * x] = uint8_t((v & 31) << 3);
            }
            break;
        // In the 5-6-5 layout, red is masked from the top five bits, green's six bits are shifted
        // by 2 (63 gives 252) and blue's five by 3.
        case TPixelFormat::pf16bit:
            for (int x = 0; x < w; ++x) {
                const int v = Read16(src + 2 * x);
                dst[3 * x + 2] = uint8_t((v >> 8) & 248);
                dst[3 * x + 1] = uint8_t(((v >> 5) & 63) << 2);
                dst[3 * x] = uint8_t((v & 31) << 3);
            }
            break;
        // Only the first three bytes of each 4-byte pixel are kept; the fourth is dropped.
        case TPixelFormat::pf32bit:
            for (int x = 0; x < w; ++x)
                std::memcpy(dst + 3 * x, src + 4 * x, 3);
            break;
        // Our bitmap keeps device-dependent pixels as 24-bit rows, so they can be read like those.
        case TPixelFormat::pfDevice:
        case TPixelFormat::pf24bit:
            std::memcpy(dst, src, size_t(3) * w);
            break;
        }
    }
    // Writes back the last mapped row of a file-backed image before access is restored.
    ReleaseRowView();
    FAccess = saved;
}

void TPxBitmap::CopyFromTPxMask(TPxMask *mask)
{
    // Without a mask the current image is filled with 255 at its existing size and format.
    if (!mask) {
        Fill(255);
        return;
    }
    // Only 1- and 8-bit masks are copied; any other depth returns before allocating or touching
    // FullyOpaque.
    if (mask->BitsPerPixel() == 1)
        Allocate(mask->Width(), mask->Height(), TPxPixelFormat::px1g);
    else if (mask->BitsPerPixel() == 8)
        Allocate(mask->Width(), mask->Height(), TPxPixelFormat::px8g);
    else
        return;
    if (HasStorage()) {
        const TPxAccessScope writeOnly(*this, paWrite);
        // Rows are copied up to the shorter row length of the image and the mask.
        const int bytes = std::min(RowLen(), mask->RowLen());
        for (int y = 0; y < Height(); ++y)
            std::memcpy(ScanLine(y), mask->ScanLine(y), size_t(bytes));
        ReleaseRowView();
    }
    // Marked fully opaque only when the mask reports itself full.
    FStore.FullyOpaque = mask->Full();
}

void TPxBitmap::CopyToTPxMask(TPxMask &mask)
{
    const TPxPixelFormat format = PixelFormat();
    // Only px1g and px8g images are copied; any other format leaves the mask as it was.
    if (format == TPxPixelFormat::px1g)
        mask.AllocBits(Width(), Height(), 1);
    else if (format == TPxPixelFormat::px8g)
        mask.AllocBits(Width(), Height(), 8);
    else
        return;
    if (HasStorage()) {
        // Reading only, so a file-backed image writes no rows back.
        const TPxAccessScope readOnly(*this, paRead);
        const int bytes = std::min(RowLen(), mask.RowLen());
        for (int y = 0; y < Height(); ++y)
            std::memcpy(mask.ScanLine(y), ScanLine(y), size_t(bytes));
    }
    // The mask's full flag follows this image's FullyOpaque setting.
    mask.SetFull(FStore.FullyOpaque);
}

void TPxBitmap::CopyFromDibBitmap(TPxDibbitmap *dib)
{
    if (!dib)
        return;
    TPxPixelFormat format;
    switch (dib->BitsPerPixel()) {
    case 1:
        format = TPxPixelFormat::px1g;
        break;
    case 8:
        format = TPxPixelFormat::px8g;
        break;
    case 24:
        format = TPxPixelFormat::px24RGB;
        break;
    default:
        return;
    }
    // A bitmap image is re-shaped in place and keeps its alpha channel, fitted to the new size.
    std::unique_ptr<TPxBitmap> alpha;
    // In the other locations alpha stays empty here, so the reallocated image leaves it to
    // whatever Allocate keeps.
    if (FLocation == TPxLocation::pxTBitmap)
        alpha = std::move(FStore.Alpha);
    Allocate(dib->Width(), dib->Height(), format);
    FStore.Alpha = std::move(alpha);
    FitAlphaChannel();
    if (!HasStorage())
        return;
    const uint8_t saved = FAccess;
    FAccess = paWrite;
    // Rows are copied up to the shorter of this image's and the DIB's row length.
    const int bytes = std::min(FStore.RowLen, dib->RowLen());
    for (int y = 0; y < FStore.Height; ++y)
        std::memcpy(ScanLine(y), dib->ScanLine(y), size_t(bytes));
    ReleaseRowView();
    FAccess = saved;
}
