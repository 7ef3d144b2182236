/*
 * Reads and writes PNG images for the image component through the PNG library wrapper, with every
 * library call run inside PngGuarded so that a library error comes back as false. Reading goes
 * DecodePngStream → Decode: the header is read, Params are filled, library transformations turn
 * most files into 8-bit blue-green-red rows, and the rows are read pass by pass, with an alpha
 * channel split into a mask or blended onto the background. Writing goes EncodePngStream → Plan →
 * Encode. Plan picks a layout and palette and may convert a copy of the image, and Encode writes
 * the header and then each row built by BuildRow. Both directions share a failed flag with the
 * stream context and report failure only through progress.Abort, plus an exception when a write
 * cannot be made.
 */
#include "imageio/png_codec.h"

#include "image/px_bitmap.h"
#include "image/px_color_ops.h"
#include "image/px_mask.h"
#include "image/px_quantizer.h"
#include "imageio/io_codec.h"
#include "imageio/io_params.h"
#include "imageio/io_progress.h"
#include "imageio/png_library.h"
#include "platform/pascal_math.h"
#include "platform/picture_bounds.h"
#include "platform/picture_reader.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {

// Used when the pHYs value rounds to zero dots per inch, which includes a file without that chunk,
// where the per-metre values stay 0.
constexpr int DefaultResolution = 300;
// The message of the exception EncodePngStream throws when the writer fails.
const char *const CreateError = "Error on creating PNG";

// A background sample of the file's depth as 8 bits.
uint8_t BackgroundByte(png_uint_16 value, int bitDepth)
{
    // Example: a 16-bit 0xABCD keeps its high byte 0xAB. A 2-bit value 2 becomes 2*255/3 = 170.
    // Values above the depth's maximum are clamped first, so a corrupt sample cannot exceed 255.
    if (bitDepth == 16)
        return uint8_t(value >> 8);
    if (bitDepth < 8)
        return uint8_t(std::min<int>(value, (1 << bitDepth) - 1) * 255 / ((1 << bitDepth) - 1));
    return uint8_t(std::min<int>(value, 255));
}

// A rounded weighted mean: alpha 255 gives the colour and 0 gives the background. Example: colour
// 200, background 0, alpha 128 gives (25600+127)/255 = 100.
uint8_t Blend(int colour, int background, int alpha)
{
    return uint8_t((colour * alpha + background * (255 - alpha) + 127) / 255);
}

struct TPngImageInfo
{
    png_uint_32 Width = 0, Height = 0;
    int BitDepth = 0, ColorType = 0, Interlace = 0;
};

// The read itself; returns false on any failure.
bool Decode(TPngReader &r, TPxBitmap &bitmap, TIOParamsVals &params, bool noMask,
            std::unique_ptr<TPxMask> &mask, bool paramsOnly, TIOProgressRecord &progress, const bool &failed)
{
    // Header, palette and tRNS presence are read in one guarded call; any library error there
    // fails the whole read.
    png_structp png = r.Png;
    png_infop info = r.Info;
    TPngImageInfo h;
    png_colorp palette = nullptr;
    int paletteCount = 0;
    bool hasTrns = false;
    if (!PngGuarded(png, [&] {
            png_read_info(png, info);
            png_get_IHDR(png, info, &h.Width, &h.Height, &h.BitDepth, &h.ColorType, &h.Interlace, nullptr,
                         nullptr);
            png_get_PLTE(png, info, &palette, &paletteCount);
            hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        }))
        return false;

    const bool isPalette = h.ColorType == PNG_COLOR_TYPE_PALETTE;
    const bool isGray = h.ColorType == PNG_COLOR_TYPE_GRAY || h.ColorType == PNG_COLOR_TYPE_GRAY_ALPHA;
    // Native keeps only 8-bit palette or plain 8-bit grey as one byte per pixel; grey with alpha
    // always goes through the transformations.
    const bool native =
        params.NativePixelFormat && h.BitDepth == 8 && (isPalette || h.ColorType == PNG_COLOR_TYPE_GRAY);
    // One-bit files stay packed as black (0) and white (1). A one-bit palette holding other colours
    // is expanded like the deeper ones, so its pixels keep their colours.
    const bool blackWhitePalette = isPalette && paletteCount == 2 && palette[0].red == 0 &&
                                   palette[0].green == 0 && palette[0].blue == 0 && palette[1].red == 255 &&
                                   palette[1].green == 255 && palette[1].blue == 255;
    const bool packed = h.BitDepth == 1 && (h.ColorType == PNG_COLOR_TYPE_GRAY || blackWhitePalette);

    // The file's background is needed only when alpha is blended instead of kept in a mask. For a
    // palette file the library reports 8-bit samples, hence depth 8.
    if (noMask) {
        png_color_16p background = nullptr;
        if (png_get_bKGD(png, info, &background) && background) {
            const int depth = isPalette ? 8 : h.BitDepth;
            params.PNGBackground.Red = BackgroundByte(background->red, depth);
            params.PNGBackground.Green = BackgroundByte(background->green, depth);
            params.PNGBackground.Blue = BackgroundByte(background->blue, depth);
        }
    }

    int passes = 1;
    if (!PngGuarded(png, [&] {
            // Everything that is neither native nor packed leaves the library as 8-bit rows in
            // blue, green, red order, with a fourth alpha byte where the file has alpha or a
            // converted tRNS.
            if (!native && !packed) {
                if (isPalette)
                    png_set_palette_to_rgb(png); // a tRNS chunk becomes the alpha channel
                // Only low-depth grey converts tRNS to alpha here; a palette's tRNS is turned into
                // alpha by png_set_palette_to_rgb above.
                if (h.ColorType == PNG_COLOR_TYPE_GRAY && h.BitDepth < 8) {
                    png_set_expand_gray_1_2_4_to_8(png);
                    if (hasTrns)
                        png_set_tRNS_to_alpha(png);
                }
                if (h.BitDepth == 16)
                    png_set_strip_16(png);
                if (h.BitDepth < 8)
                    png_set_packing(png);
                if (isGray)
                    png_set_gray_to_rgb(png);
                png_set_bgr(png);
            }
            // Seven passes for an Adam7 file, one otherwise. png_read_update_info must follow the
            // transformations so that channels and row bytes below describe the transformed rows.
            passes = png_set_interlace_handling(png);
            png_read_update_info(png, info);
        }))
        return false;

    // Params record the file's own depth and samples, not the transformed row format the buffer
    // receives.
    const int width = int(h.Width), height = int(h.Height);
    params.Width = width;
    params.Height = height;
    params.BitsPerSample = h.BitDepth;
    switch (h.ColorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        params.SamplesPerPixel = 2;
        break;
    case PNG_COLOR_TYPE_RGB:
        params.SamplesPerPixel = 3;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        params.SamplesPerPixel = 4;
        break;
    default:
        params.SamplesPerPixel = 1;
        break;
    }
    png_uint_32 xPerMetre = 0, yPerMetre = 0;
    int unit = 0;
    png_get_pHYs(png, info, &xPerMetre, &yPerMetre, &unit);
    // Example: 11811 dots per metre gives 11811/100*2.54 = 299.99, which rounds to 300.
    const auto dpi = [](png_uint_32 perMetre) {
        const int64_t value = Round(perMetre / 100.0 * 2.54);
        return value == 0 ? DefaultResolution : int(value);
    };
    params.SetDpiX(dpi(xPerMetre));
    params.SetDpiY(dpi(yPerMetre));
    if (isPalette && paletteCount > 0) {
        std::vector<TRgbRecord> colours(static_cast<size_t>(paletteCount));
        for (int i = 0; i < paletteCount; ++i)
            MakeRgbRecord(palette[i].red, palette[i].green, palette[i].blue, colours[size_t(i)]);
        params.SetColorMap(colours.data(), paletteCount);
    } else {
        params.FreeColorMap();
    }
    params.PNGInterlaced = h.Interlace != PNG_INTERLACE_NONE;
    // A header-only read stops here, before the size ceiling and before any allocation.
    if (paramsOnly)
        return true;
    if (width <= 0 || height <= 0 || int64_t(width) * height > MaxPicturePixels)
        return false;

    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    TPxPixelFormat format = TPxPixelFormat::px24RGB;
    if (packed)
        format = TPxPixelFormat::px1g;
    else if (native)
        format = isPalette ? TPxPixelFormat::px8p : TPxPixelFormat::px8g;
    const int pixelBytes = format == TPxPixelFormat::px24RGB ? 3 : 1;
    // The row-size check guards against a transformation the library did not apply. Example, width
    // 10: 40 bytes with alpha, (10+7)/8 = 2 packed, 30 for 24-bit, 10 for native.
    const bool withAlpha = !packed && !native && channels == 4;
    // What each kind of row must hold; anything else is a transformation that did not happen.
    if (withAlpha ? rowBytes != size_t(width) * 4
                  : (packed ? rowBytes != (size_t(width) + 7) / 8 : rowBytes != size_t(width) * pixelBytes))
        return false;

    bitmap.Allocate(width, height, format);
    // Palette entries past the file's colour map are filled with an all-zero record.
    if (format == TPxPixelFormat::px8p)
        for (int i = 0; i < 256; ++i)
            bitmap.SetPaletteColor(i, i < params.ColorMapCount ? params.ColorMap[size_t(i)] : TRgbRecord{});
    // The mask starts fully opaque, so rows without alpha leave it unchanged.
    if (!noMask) {
        if (!mask)
            mask = std::make_unique<TPxMask>();
        mask->AllocBits(width, height, 8);
        mask->Fill(255);
    }

    // Rows with alpha are read into a buffer and split. An interlaced file fills each row over
    // seven passes, so its buffer holds the whole image: a single row buffer would carry the pixels
    // of one row into the next.
    std::vector<uint8_t> alphaRows(withAlpha ? rowBytes * (params.PNGInterlaced ? size_t(height) : 1) : 0);
    // A non-interlaced read reuses one row buffer; an interlaced one addresses row y inside the
    // whole-image buffer.
    const auto alphaRow = [&](int y) {
        return alphaRows.data() + (params.PNGInterlaced ? rowBytes * size_t(y) : 0);
    };
    // With noMask each pixel is blended onto PNGBackground, which holds the file's bKGD when there
    // was one and otherwise its previous value. Without noMask colour and alpha are copied apart
    // into bitmap and mask.
    const auto storeAlphaRow = [&](int y) {
        const uint8_t *source = alphaRow(y);
        uint8_t *target = bitmap.ScanLine(y);
        if (noMask) {
            const TRgbRecord bg = params.PNGBackground;
            for (int x = 0; x < width; ++x, source += 4, target += 3) {
                target[0] = Blend(source[0], bg.Blue, source[3]);
                target[1] = Blend(source[1], bg.Green, source[3]);
                target[2] = Blend(source[2], bg.Red, source[3]);
            }
            return;
        }
        uint8_t *alpha = mask->ScanLine(y);
        for (int x = 0; x < width; ++x, source += 4, target += 3) {
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
            alpha[x] = source[3];
        }
        mask->SetFull(false);
    };

    // Progress counts rows over all passes. Example: 100 rows and 7 passes give 50% after 350
    // rows.
    int64_t done = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            // failed is set by the stream context when the stream fails, so the read stops at the
            // next row.
            if (failed || progress.IsAborting())
                return false;
            png_bytep row = withAlpha ? alphaRow(y) : bitmap.ScanLine(y);
            if (!PngGuarded(png, [&] { png_read_row(png, row, nullptr); }))
                return false;
            // Only the last pass leaves an interlaced row complete; with one pass each row is
            // stored as soon as it is read.
            if (withAlpha && (pass == passes - 1))
                storeAlphaRow(y);
            progress.Report(int(++done * 100 / (int64_t(height) * passes)));
        }
    }
    // Reading the chunks after the image data can still fail the read after every row was read.
    return PngGuarded(png, [&] { png_read_end(png, nullptr); });
}

// How the file is laid out.
enum class TPngLayout {
    Gray1,        // 1-bit grey, the rows as a 1-bit image stores them
    Transparent8, // 8-bit palette whose entry 0 is the transparent background
    Indexed8,     // 8-bit grey or 8-bit palette
    Packed,       // 2- or 4-bit palette
    Truecolour,   // RGB, or RGB with alpha when the image has transparency
};

// Filled by Plan and read by Encode and BuildRow. Quantizer maps colours to palette indices for
// the indexed layouts and is null for Gray1 and Truecolour.
struct TPngPlan
{
    TPngLayout Layout = TPngLayout::Truecolour;
    bool Transparent = false;
    int BitDepth = 8;
    int ColorType = PNG_COLOR_TYPE_RGB;
    std::array<TRgbRecord, 256> Palette{};
    int PaletteCount = 0;
    bool GrayFromRed = false; // Indexed8 of a grey image: each pixel's value is its red byte
    // Holds a palette index for the palette layouts, red/green/blue for Truecolour, and stays
    // zero, the grey value, for Gray1 and grey Indexed8.
    png_color_16 Background{};
    std::unique_ptr<TPxQuantizer> Quantizer;
};

// Scales a 1-bit mask to 0 or 255 so that both mask depths can be compared against 255.
int MaskValue(const TPxMask &mask, int x, int y)
{
    const int v = mask.GetPixel(x, y);
    return mask.BitsPerPixel() == 1 ? (v ? 255 : 0) : v;
}

// The file row for one image row, in the layout the plan chose.
void BuildRow(const TPngPlan &plan, TPxBitmap &work, const TPxMask *mask, int y, std::vector<uint8_t> &row)
{
    // row must already hold the byte count Encode computed for the layout.
    const int width = work.Width();
    const uint8_t *source = work.ScanLine(y);
    switch (plan.Layout) {
    // work is px1g here, so its packed bytes are copied unchanged.
    case TPngLayout::Gray1:
        std::copy(source, source + (width + 7) / 8, row.begin());
        break;
    // Any pixel not fully opaque becomes entry 0. Other pixels get their quantizer index plus one,
    // clamped to 254 so that the result stays at most 255.
    case TPngLayout::Transparent8:
        for (int x = 0; x < width; ++x) {
            const uint8_t *p = source + 3 * x;
            if (MaskValue(*mask, x, y) < 255)
                row[size_t(x)] = 0;
            else
                row[size_t(x)] =
                    uint8_t(std::clamp(plan.Quantizer->ColorIndex(TRgbRecord{p[0], p[1], p[2]}), 0, 254) + 1);
        }
        break;
    case TPngLayout::Indexed8:
        // Kept indices are copied unchanged, or replaced by their palette entry's red value when
        // the image is grey.
        if (work.PixelFormat() == TPxPixelFormat::px8p) {
            for (int x = 0; x < width; ++x)
                row[size_t(x)] = plan.GrayFromRed ? work.Palette()[source[x]].Red : source[x];
        } else {
            for (int x = 0; x < width; ++x) {
                const uint8_t *p = source + 3 * x;
                // A 24-bit grey pixel is written as its third byte.
                row[size_t(x)] = plan.GrayFromRed
                                     ? p[2]
                                     : uint8_t(std::clamp(
                                           plan.Quantizer->ColorIndex(TRgbRecord{p[0], p[1], p[2]}), 0, 255));
            }
        }
        break;
    // The row is cleared because pixels are ORed in, most significant bits first. Example at 4
    // bits: x=0 shifts by 4 and x=1 by 0; at 2 bits x=3 shifts by 0.
    case TPngLayout::Packed: {
        std::fill(row.begin(), row.end(), 0);
        const int perByte = 8 / plan.BitDepth;
        for (int x = 0; x < width; ++x) {
            const uint8_t *p = source + 3 * x;
            const int index = std::clamp(plan.Quantizer->ColorIndex(TRgbRecord{p[0], p[1], p[2]}), 0,
                                         plan.PaletteCount - 1);
            const int shift = 8 - plan.BitDepth * (x % perByte + 1);
            row[size_t(x / perByte)] |= uint8_t(index << shift);
        }
        break;
    }
    // With transparency each pixel's three colour bytes are followed by its mask value.
    case TPngLayout::Truecolour:
        if (!plan.Transparent) {
            std::copy(source, source + size_t(width) * 3, row.begin());
        } else {
            for (int x = 0; x < width; ++x) {
                std::copy(source + 3 * x, source + 3 * x + 3, row.begin() + 4 * x);
                row[size_t(4 * x + 3)] = uint8_t(MaskValue(*mask, x, y));
            }
        }
        break;
    }
}

// Chooses layout, palette and background, and brings the image into the form the rows are built
// from (work), converting a copy where needed.
void Plan(TPngPlan &plan, TPxBitmap &bitmap, TIOParamsVals &params, const TPxMask *mask,
          std::unique_ptr<TPxBitmap> &copy, TPxBitmap *&work)
{
    // The layout follows the BitsPerSample and SamplesPerPixel in Params, not the buffer's pixel
    // format.
    const int bits = params.BitsPerSample;
    const bool oneSample = params.SamplesPerPixel == 1;
    // A mask counts only when it is not full and matches the image's size; otherwise the image is
    // written opaque.
    plan.Transparent =
        mask && !mask->Full() && mask->Width() == bitmap.Width() && mask->Height() == bitmap.Height();
    // The caller's bitmap is never converted in place; work points at a converted copy owned by
    // copy.
    const auto convertedCopy = [&](TPxPixelFormat format) {
        copy = std::make_unique<TPxBitmap>();
        copy->Assign(bitmap);
        copy->SetPixelFormat(format);
        work = copy.get();
    };
    work = &bitmap;
    const TRgbRecord background = params.PNGBackground;

    if (bits == 1) {
        // Black and white, whatever the samples per pixel say: 1-bit rows only make sense as grey.
        plan.Layout = TPngLayout::Gray1;
        plan.Transparent = false;
        plan.BitDepth = 1;
        plan.ColorType = PNG_COLOR_TYPE_GRAY;
        if (bitmap.PixelFormat() != TPxPixelFormat::px1g) {
            TRgbRecord first, second;
            // When the two-colour conversion gives nothing, a plain conversion to px1g is used
            // instead.
            copy = ConvertToTwoColorBitmap(bitmap, first, second);
            if (copy)
                work = copy.get();
            else
                convertedCopy(TPxPixelFormat::px1g);
        }
        return; // the grey background is value 0
    }

    // An 8-bit palette buffer keeps its indices only for one opaque sample of 8 or 16 bits; every
    // other case is written from 24-bit pixels.
    const bool keepIndices = oneSample && !plan.Transparent && (bits == 8 || bits == 16) &&
                             bitmap.PixelFormat() == TPxPixelFormat::px8p;
    if (!keepIndices && bitmap.PixelFormat() != TPxPixelFormat::px24RGB)
        convertedCopy(TPxPixelFormat::px24RGB);

    if (oneSample && bits > 1 && plan.Transparent) {
        plan.Layout = TPngLayout::Transparent8;
        plan.BitDepth = 8;
        plan.ColorType = PNG_COLOR_TYPE_PALETTE;
        // Entry 0 is kept for the background, so at most 255 colours are quantized. Example: 4
        // bits gives 16 colours and 17 entries, while 8 bits gives 255 colours and 256 entries.
        const int colours = std::min(1 << std::min(bits, 8), 255);
        std::array<TRgbRecord, 256> map{};
        plan.Quantizer = std::make_unique<TPxQuantizer>(work, map.data(), 255, colours, -1, 0);
        plan.Palette[0] = background;
        std::copy(map.begin(), map.begin() + 255, plan.Palette.begin() + 1);
        plan.PaletteCount = std::min(colours + 1, 256);
        plan.Background.index = 0; // entry 0 is the background colour itself
    } else if (oneSample && (bits == 8 || bits == 16)) {
        plan.Layout = TPngLayout::Indexed8;
        plan.BitDepth = 8;
        plan.Quantizer = std::make_unique<TPxQuantizer>(work, plan.Palette.data(), 255, 256, -1, 0);
        if (plan.Quantizer->GrayScale()) {
            plan.ColorType = PNG_COLOR_TYPE_GRAY;
            plan.GrayFromRed = true;
        } else {
            plan.ColorType = PNG_COLOR_TYPE_PALETTE;
            plan.PaletteCount = 256;
            // With kept indices the buffer's own palette replaces the quantizer's, so the indices
            // BuildRow copies point at the right colours.
            if (keepIndices)
                for (int i = 0; i < 256; ++i)
                    work->GetPaletteColor(i, plan.Palette[size_t(i)]);
            // A background not in the palette takes the nearest entry's index.
            const int index = plan.Quantizer->ColorIndex(background);
            plan.Background.index = png_byte(
                index >= 0 ? index : FindNearestColorIndex(plan.Palette.data(), plan.PaletteCount, background));
        }
    } else if (oneSample && (bits == 2 || bits == 4)) {
        // A 2-bit request gives 4 entries and a 4-bit one gives 16.
        plan.Layout = TPngLayout::Packed;
        plan.BitDepth = bits;
        plan.ColorType = PNG_COLOR_TYPE_PALETTE;
        plan.PaletteCount = 1 << bits;
        plan.Quantizer = std::make_unique<TPxQuantizer>(work, plan.Palette.data(), plan.PaletteCount - 1,
                                                        plan.PaletteCount, -1, 0);
        const int index = plan.Quantizer->ColorIndex(background);
        plan.Background.index =
            png_byte(index >= 0 && index < plan.PaletteCount
                         ? index
                         : FindNearestColorIndex(plan.Palette.data(), plan.PaletteCount, background));
    } else {
        plan.Layout = TPngLayout::Truecolour;
        plan.BitDepth = 8;
        plan.ColorType = plan.Transparent ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
        plan.Background.red = background.Red;
        plan.Background.green = background.Green;
        plan.Background.blue = background.Blue;
    }
}

bool Encode(TPngWriter &w, TPngPlan &plan, TPxBitmap &work, TIOParamsVals &params, const TPxMask *mask,
            TIOProgressRecord &progress, const bool &failed)
{
    png_structp png = w.Png;
    png_infop info = w.Info;
    const int width = work.Width(), height = work.Height();
    std::array<png_color, 256> palette{};
    for (int i = 0; i < plan.PaletteCount; ++i)
        palette[size_t(i)] = png_color{plan.Palette[size_t(i)].Red, plan.Palette[size_t(i)].Green,
                                       plan.Palette[size_t(i)].Blue};
    // Example: 300 dpi gives 300*100/2.54 = 11811.02, stored as 11811; the result is clamped to
    // the PNG's 31-bit range.
    const auto perMetre = [](int dpi) {
        return png_uint_32(std::clamp<int64_t>(Round(dpi * 100.0 / 2.54), 0, PNG_UINT_31_MAX));
    };
    int passes = 1;
    if (!PngGuarded(png, [&] {
            png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), plan.BitDepth, plan.ColorType,
                         params.PNGInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
            png_set_pHYs(png, info, perMetre(params.DpiX()), perMetre(params.DpiY()), PNG_RESOLUTION_METER);
            if (plan.ColorType == PNG_COLOR_TYPE_PALETTE)
                png_set_PLTE(png, info, palette.data(), plan.PaletteCount);
            // A single tRNS entry makes palette entry 0 fully transparent, matching Transparent8's
            // entry-0 background.
            if (plan.Layout == TPngLayout::Transparent8) {
                png_byte transparent = 0;
                png_set_tRNS(png, info, &transparent, 1, nullptr);
            }
            // PNGFilter 0, 1 and 2 choose one filter; any other value leaves the library's own
            // choice.
            switch (params.PNGFilter) {
            case 0:
                png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
                break;
            case 1:
                png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
                break;
            case 2:
                png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
                break;
            default:
                break;
            }
            png_set_bKGD(png, info, &plan.Background);
            png_set_compression_level(png, params.PNGCompression);
            png_write_info(png, info);
            // Truecolour rows are handed over in the buffer's blue, green, red order, and
            // png_set_bgr tells the library so.
            if (plan.BitDepth == 8 && plan.ColorType != PNG_COLOR_TYPE_GRAY &&
                plan.ColorType != PNG_COLOR_TYPE_PALETTE)
                png_set_bgr(png);
            passes = png_set_interlace_handling(png);
        }))
        return false;

    // Example: width 10 at 2 bits gives (20+7)/8 = 3 bytes; Truecolour gives 30, or 40 with alpha.
    size_t rowBytes = size_t(width) * 3;
    if (plan.Layout == TPngLayout::Truecolour && plan.Transparent)
        rowBytes = size_t(width) * 4;
    else if (plan.Layout != TPngLayout::Truecolour)
        rowBytes = (size_t(width) * size_t(plan.BitDepth) + 7) / 8;
    std::vector<uint8_t> row(rowBytes);
    int64_t done = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            if (failed || progress.IsAborting())
                return true; // a short write or a cancel: Aborting says so, and the end is not written
            BuildRow(plan, work, mask, y, row);
            png_bytep data = row.data();
            if (!PngGuarded(png, [&] { png_write_row(png, data); }))
                return false;
            progress.Report(int(++done * 100 / (int64_t(height) * passes)));
        }
    }
    // Writing the end chunk can still fail after every row was written.
    return PngGuarded(png, [&] { png_write_end(png, info); });
}

// Adapts the codec table's read signature to DecodePngStream, taking mask and options from the
// read context.
void ReadPng(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params, TIOProgressRecord &progress,
             TIOReadContext &context)
{
    DecodePngStream(stream, bitmap, params, context.NoMask, context.Mask, context.ParamsOnly, progress);
}

void WritePng(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params, TIOProgressRecord &progress,
              const TPxMask *mask)
{
    EncodePngStream(stream, bitmap, params, mask, progress);
}

} // namespace

// peek leaves the stream position unchanged; only the first four of the eight signature bytes are
// compared, and a stream shorter than eight bytes never matches.
bool IsPngSignature(QIODevice &stream)
{
    const QByteArray head = stream.peek(8);
    return head.size() == 8 && uint8_t(head[0]) == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
}

// A declared size refused before decoding aborts a pixel read; a header-only read skips that
// check.
void DecodePngStream(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params, bool noMask,
                     std::unique_ptr<TPxMask> &mask, bool paramsOnly, TIOProgressRecord &progress)
{
    bool failed = false;
    bool ok = false;
    if (!paramsOnly && !DeclaredSizeRefusal(stream).isEmpty()) {
        progress.Abort();
        return;
    }
    {
        // The reader lives only inside this block, so it is gone before the result is judged.
        TPngStreamContext context{&stream, &failed};
        TPngReader reader(context);
        if (reader.Png && reader.Info) {
            try {
                ok = Decode(reader, bitmap, params, noMask, mask, paramsOnly, progress, failed);
            } catch (const std::exception &) {
                ok = false; // an impossible size or a stream failure ends the read like a damaged file
            }
        }
    }
    if (!ok || failed)
        progress.Abort();
}

void EncodePngStream(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params, const TPxMask *mask,
                     TIOProgressRecord &progress)
{
    // An empty buffer aborts without writing anything.
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
        progress.Abort();
        return;
    }
    TPngPlan plan;
    std::unique_ptr<TPxBitmap> copy;
    TPxBitmap *work = nullptr;
    Plan(plan, bitmap, params, mask, copy, work);
    // The working image is held for reading for the whole encode.
    const TPxAccessScope readOnly(*work, paRead);
    bool failed = false;
    bool ok = false;
    {
        TPngStreamContext context{&stream, &failed};
        TPngWriter writer(context);
        if (writer.Png && writer.Info)
            ok = Encode(writer, plan, *work, params, mask, progress, failed);
    }
    // A stream failure with ok still true only aborts. A writer that could not be created or a
    // library error also throws CreateError.
    if (failed)
        progress.Abort();
    if (!ok) {
        progress.Abort();
        throw EInvalidGraphic(CreateError);
    }
}

// Registers PNG under file type number 8 with the read and write entries above.
TIOCodec PngCodec()
{
    TIOCodec codec;
    codec.FileType = 8;
    codec.Read = ReadPng;
    codec.Write = WritePng;
    return codec;
}
