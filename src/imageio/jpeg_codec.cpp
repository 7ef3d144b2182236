#include "imageio/jpeg_codec.h"

#include "image/px_bitmap.h"
#include "imageio/io_codec.h"
#include "imageio/io_params.h"
#include "imageio/io_progress.h"
#include "platform/pascal_math.h"
#include "platform/picture_bounds.h"
#include "platform/picture_reader.h"

#include <QIODevice>

#include <algorithm>
#include <limits>
#include <exception>
#include <iterator>
#include <memory>
#include <vector>

// Pixels travel as the image buffer keeps them, blue-green-red: the library converts its RGB to and
// from JCS_EXT_BGR itself, for files stored as YCbCr, grey or RGB alike, so no row is swapped here.
// CMYK is the exception, kept inverted as Adobe's programs store it and converted below.

namespace {

constexpr int DefaultResolution = 300;

// The library objects of one read or write. Destroying the object releases every pool the
// library allocated, on whichever path the codec leaves, including an escaping C++ exception.
struct TJpegDecompressor
{
    jpeg_decompress_struct Info{};
    TJpegErrorManager Errors;
    jpeg_progress_mgr Monitor{};
    std::unique_ptr<TJpegStreamSource> Source = std::make_unique<TJpegStreamSource>();
    ~TJpegDecompressor() { jpeg_destroy_decompress(&Info); }
};

struct TJpegCompressor
{
    jpeg_compress_struct Info{};
    TJpegErrorManager Errors;
    std::unique_ptr<TJpegStreamDestination> Destination = std::make_unique<TJpegStreamDestination>();
    ~TJpegCompressor() { jpeg_destroy_compress(&Info); }
};

void SetDctMethod(J_DCT_METHOD &method, uint8_t value)
{
    switch (value) {
    case 0:
        method = JDCT_ISLOW;
        break;
    case 1:
        method = JDCT_IFAST;
        break;
    case 2:
        method = JDCT_FLOAT;
        break;
    default:
        break; // the library's default stays
    }
}

// The scale denominator for JPEGScale; 0 fits the stored size to Width x Height from above.
int ScaleDenominator(const TIOParamsVals &params, int storedWidth, int storedHeight, int current)
{
    switch (params.JPEGScale) {
    case 0:
        if (params.Width > 0 && params.Height > 0)
            for (const int d : {8, 4, 2})
                if (storedWidth / d >= params.Width && storedHeight / d >= params.Height)
                    return d;
        return 1;
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 8;
    default:
        return current;
    }
}

void CmykToBgr(const uint8_t *cmyk, uint8_t *bgr, int width)
{
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const int k = cmyk[3];
        bgr[2] = uint8_t(cmyk[0] * k / 255);
        bgr[1] = uint8_t(cmyk[1] * k / 255);
        bgr[0] = uint8_t(cmyk[2] * k / 255);
    }
}

void BgrToCmyk(const uint8_t *bgr, uint8_t *cmyk, int width)
{
    for (int x = 0; x < width; ++x, bgr += 3, cmyk += 4) {
        const int red = bgr[2], green = bgr[1], blue = bgr[0];
        const int k = std::max({red, green, blue, 1});
        cmyk[0] = uint8_t(red * 255 / k);
        cmyk[1] = uint8_t(green * 255 / k);
        cmyk[2] = uint8_t(blue * 255 / k);
        cmyk[3] = uint8_t(k);
    }
}

// The kept markers in file order, less the file's own JFIF header when it comes first.
void KeepMarkers(const jpeg_decompress_struct &info, TPxMarkerList &markers)
{
    markers.Clear();
    bool first = true;
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        const bool skip = first && m->marker == JPEG_APP0;
        first = false;
        if (!skip)
            markers.AddMarker(uint8_t(m->marker),
                              QByteArray(reinterpret_cast<const char *>(m->data), qsizetype(m->data_length)));
    }
}

// The read itself; returns false on any failure.
bool Decode(TJpegDecompressor &d, QIODevice &stream, TPxBitmap &bitmap, bool paramsOnly,
            TIOProgressRecord &progress, TIOParamsVals &params, bool &failed)
{
    jpeg_decompress_struct &info = d.Info;
    const qint64 start = stream.pos();
    if (!JpegGuarded(d.Errors, [&] { jpeg_create_decompress(&info); }))
        return false;
    AttachJpegSource(&info, *d.Source, stream, &failed);
    LimitJpegScans(&info, d.Monitor);
    if (!JpegGuarded(d.Errors, [&] {
            jpeg_save_markers(&info, JPEG_COM, 0xFFFF);
            for (int m = 0; m < 16; ++m)
                jpeg_save_markers(&info, JPEG_APP0 + m, 0xFFFF);
            jpeg_read_header(&info, TRUE);
        }))
        return false;

    // The file's colour space as JPEGColorSpace numbers it; grey, RGB and YCbCr come out as the
    // buffer's 24-bit rows, CMYK and YCCK as CMYK for the conversion below.
    const struct
    {
        J_COLOR_SPACE File;
        uint8_t Number;
        int Samples;
    } spaces[] = {
        {JCS_RGB, 0, 3}, {JCS_GRAYSCALE, 1, 1}, {JCS_YCbCr, 2, 3}, {JCS_CMYK, 3, 4}, {JCS_YCCK, 4, 4}};
    const auto space = std::find_if(std::begin(spaces), std::end(spaces),
                                    [&](const auto &s) { return s.File == info.jpeg_color_space; });
    // Two components, or components nobody named: there is no way to show them as colours.
    if (space == std::end(spaces))
        return false;
    const bool cmyk = space->Samples == 4;
    params.BitsPerSample = 8;
    params.JPEGColorSpace = space->Number;
    params.SamplesPerPixel = space->Samples;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    SetDctMethod(info.dct_method, params.JPEGDCTMethod);

    switch (info.density_unit) {
    case 0:
    case 1:
        params.SetDpiX(int(info.X_density));
        params.SetDpiY(int(info.Y_density));
        break;
    case 2:
        params.SetDpiX(int(Trunc(info.X_density * 2.54)));
        params.SetDpiY(int(Trunc(info.Y_density * 2.54)));
        break;
    default:
        break;
    }
    params.FreeColorMap();
    params.JPEGProgressive = info.progressive_mode != 0;
    params.JPEGOriginalWidth = int32_t(info.image_width);
    params.JPEGOriginalHeight = int32_t(info.image_height);

    info.scale_num = 1;
    info.scale_denom = unsigned(
        ScaleDenominator(params, int(info.image_width), int(info.image_height), int(info.scale_denom)));
    params.JPEGScaleUsed = int32_t(info.scale_denom);

    if (!JpegGuarded(d.Errors, [&] { jpeg_calc_output_dimensions(&info); }))
        return false;
    params.Width = int32_t(info.output_width);
    params.Height = int32_t(info.output_height);
    // The size decides the memory the library is about to take for a progressive file, so an
    // impossible size is refused before it starts.
    if (int64_t(info.output_width) * info.output_height > MaxPicturePixels)
        return false;
    if (paramsOnly)
        return true;
    // Nor is a size the coded data could never fill; the library would make the whole picture of
    // grey for a file cut short.
    const qint64 read = stream.pos();
    const bool fillable = !stream.seek(start) || DeclaredSizeRefusal(stream).isEmpty();
    stream.seek(read);
    if (!fillable)
        return false;

    // What the checked size needs (a progressive file keeps every coefficient, two bytes each,
    // until its last scan) and working room; the library refuses a file whose markers would make it
    // take more, whatever they claim.
    info.mem->max_memory_to_use =
        long(std::min<int64_t>(int64_t(info.image_width) * info.image_height * std::max(info.num_components, 1) * 2 +
                                   (int64_t(64) << 20),
                               std::numeric_limits<long>::max()));
    if (!JpegGuarded(d.Errors, [&] { jpeg_start_decompress(&info); }))
        return false;
    const int width = int(info.output_width), height = int(info.output_height);
    params.Width = width;
    params.Height = height;
    if (width <= 0 || height <= 0 || info.output_components != (cmyk ? 4 : 3))
        return false;

    bitmap.Allocate(width, height, TPxPixelFormat::px24RGB);
    std::vector<uint8_t> cmykRow(cmyk ? size_t(width) * 4 : 0);
    int row = 0;
    while (row < height && !failed && !progress.IsAborting()) {
        JSAMPROW target = cmyk ? cmykRow.data() : bitmap.ScanLine(row);
        JDIMENSION got = 0;
        if (!JpegGuarded(d.Errors, [&] { got = jpeg_read_scanlines(&info, &target, 1); }) || got != 1)
            break;
        if (cmyk)
            CmykToBgr(cmykRow.data(), bitmap.ScanLine(row), width);
        ++row;
        progress.Report(int(int64_t(row) * 100 / height));
    }
    return row == height && !failed;
}

bool Encode(TJpegCompressor &c, QIODevice &stream, TPxBitmap &source, TIOParamsVals &params,
            TIOProgressRecord &progress, bool &failed)
{
    jpeg_compress_struct &info = c.Info;
    if (!JpegGuarded(c.Errors, [&] { jpeg_create_compress(&info); }))
        return false;
    AttachJpegDestination(&info, *c.Destination, stream, &failed);

    const int width = source.Width(), height = source.Height();
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    J_COLOR_SPACE fileSpace = JCS_RGB;
    bool cmyk = false;
    switch (params.JPEGColorSpace) {
    case 1:
        fileSpace = JCS_GRAYSCALE;
        break;
    case 2:
        fileSpace = JCS_YCbCr;
        break;
    case 3:
        fileSpace = JCS_CMYK;
        cmyk = true;
        break;
    case 4:
        fileSpace = JCS_YCCK;
        cmyk = true;
        break;
    default:
        break;
    }
    if (cmyk) {
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
    }
    const auto density = [](int dpi) {
        return UINT16(std::clamp(dpi == 0 ? DefaultResolution : dpi, 1, 65535));
    };
    if (!JpegGuarded(c.Errors, [&] {
            jpeg_set_defaults(&info);
            jpeg_set_colorspace(&info, fileSpace);
            info.density_unit = 1;
            info.X_density = density(params.DpiX());
            info.Y_density = density(params.DpiY());
            SetDctMethod(info.dct_method, params.JPEGDCTMethod);
            info.optimize_coding = params.JPEGOptimalHuffman ? TRUE : FALSE;
            info.smoothing_factor = params.JPEGSmooth;
            jpeg_set_quality(&info, params.JPEGQuality, TRUE);
            if (params.JPEGProgressive)
                jpeg_simple_progression(&info);
            jpeg_start_compress(&info, TRUE);
        }))
        return false;

    const TPxMarkerList &markers = params.JPEGMarkerList;
    for (int i = 0; i < markers.Count(); ++i) {
        if (markers.MarkerType(i) == 0xEE)
            continue; // the library wrote its own Adobe marker when the colour space needs one
        const QByteArray &data = markers.MarkerData(i);
        if (!JpegGuarded(c.Errors, [&] {
                jpeg_write_marker(&info, markers.MarkerType(i),
                                  reinterpret_cast<const JOCTET *>(data.constData()), unsigned(data.size()));
            }))
            return false;
    }

    std::vector<uint8_t> cmykRow(cmyk ? size_t(width) * 4 : 0);
    for (int row = 0; row < height && !failed && !progress.IsAborting(); ++row) {
        JSAMPROW line = source.ScanLine(row);
        if (cmyk) {
            BgrToCmyk(line, cmykRow.data(), width);
            line = cmykRow.data();
        }
        if (!JpegGuarded(c.Errors, [&] { jpeg_write_scanlines(&info, &line, 1); }))
            return false;
        progress.Report(int(int64_t(row + 1) * 100 / height));
    }
    if (failed || progress.IsAborting())
        return true; // a short write or a cancel: Aborting says so, and the unfinished file is dropped
    return JpegGuarded(c.Errors, [&] { jpeg_finish_compress(&info); });
}

void ReadJpeg(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params, TIOProgressRecord &progress,
              TIOReadContext &context)
{
    DecodeJpegStream(stream, bitmap, context.ParamsOnly, progress, params);
}

void WriteJpeg(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params, TIOProgressRecord &progress,
               const TPxMask *)
{
    EncodeJpegStream(stream, bitmap, params, progress);
}

} // namespace

int64_t FindJpegSoi(QIODevice &stream)
{
    const QByteArray head = stream.peek(102);
    for (qsizetype i = 0; i + 2 < head.size() && i < 100; ++i)
        if (uint8_t(head[i]) == 0xFF && uint8_t(head[i + 1]) == 0xD8 && uint8_t(head[i + 2]) == 0xFF)
            return i;
    return -1;
}

void DecodeJpegStream(QIODevice &stream, TPxBitmap &bitmap, bool paramsOnly, TIOProgressRecord &progress,
                      TIOParamsVals &params)
{
    params.JPEGWarningCount = 0;
    params.JPEGWarningCode = 0;
    const int64_t start = FindJpegSoi(stream);
    if (start < 0 || !stream.seek(stream.pos() + start)) {
        progress.Abort();
        return;
    }
    bool failed = false;
    bool ok = false;
    {
        TJpegDecompressor d;
        d.Info.err = InitJpegErrorManager(d.Errors, &failed);
        try {
            ok = Decode(d, stream, bitmap, paramsOnly, progress, params, failed);
        } catch (const std::exception &) {
            ok = false; // an impossible image size, or the stream failing: the read fails like any other
        }
        KeepMarkers(d.Info, params.JPEGMarkerList);
        if (ok && !paramsOnly && !progress.IsAborting()) {
            // Trailing damage after the last row costs nothing that was read.
            d.Errors.Aborting = nullptr;
            JpegGuarded(d.Errors, [&] { jpeg_finish_decompress(&d.Info); });
        }
        if (d.Errors.WarningCount != 0) {
            params.JPEGWarningCount = d.Errors.WarningCount;
            params.JPEGWarningCode = d.Errors.LastWarningCode;
        }
    }
    if (!ok || failed)
        progress.Abort();
}

void EncodeJpegStream(QIODevice &stream, TPxBitmap &bitmap, TIOParamsVals &params,
                      TIOProgressRecord &progress)
{
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
        progress.Abort();
        return;
    }
    // Rows are handed over as 24-bit blue-green-red; any other layout is converted on a copy.
    TPxBitmap *source = &bitmap;
    std::unique_ptr<TPxBitmap> copy;
    if (bitmap.PixelFormat() != TPxPixelFormat::px24RGB) {
        copy = std::make_unique<TPxBitmap>();
        copy->Assign(bitmap);
        copy->SetPixelFormat(TPxPixelFormat::px24RGB);
        source = copy.get();
    }
    const TPxAccessScope readOnly(*source, paRead);
    bool failed = false;
    QString error;
    {
        TJpegCompressor c;
        c.Info.err = InitJpegErrorManager(c.Errors, &failed);
        if (!Encode(c, stream, *source, params, progress, failed))
            error = JpegMessageText(reinterpret_cast<j_common_ptr>(&c.Info));
    }
    if (failed)
        progress.Abort();
    if (!error.isNull())
        throw EPxJpegException(error.toStdString());
}

TIOCodec JpegCodec()
{
    TIOCodec codec;
    codec.FileType = 3;
    codec.Read = ReadJpeg;
    codec.Write = WriteJpeg;
    return codec;
}
