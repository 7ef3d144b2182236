/*
 * Implements the JPEG marker and IPTC lists and the per-format parameter set: its defaults, a full
 * copy, the clearing done before a load, the copy of write settings only, and a readable format
 * description. The constructor runs the image start-up before ResetToDefaults, so the GIF and TIFF
 * LZW procedure variables already hold what start-up installed when the defaults copy them into
 * the set. Resolution and orientation are always written through setters that keep the EXIF copy
 * in step. Assign copies the fields named in it, CopyCompression only how to write, and
 * ClearForLoad only the text and metadata lists.
 */
#include "imageio/io_params.h"

#include "image/px_bitmap.h"
#include "imageio/format_registry.h"
#include "imageio/io_codec.h"
#include "imageio/pictor_io.h"
#include "platform/cp1252.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>

// ---- Marker and IPTC lists -------------------------------------------------------------------

int TPxMarkerList::AddMarker(uint8_t code, const QByteArray &data)
{
    // Duplicates are allowed; the returned index is that of the new last item.
    FItems.push_back({code, data});
    return Count() - 1;
}

int TPxMarkerList::IndexOf(uint8_t code) const
{
    // Linear search from the front, so with duplicate codes the earliest one wins.
    for (int i = 0; i < Count(); ++i)
        if (FItems[i].Code == code)
            return i;
    return -1;
}

void TPxMarkerList::SetMarker(int index, uint8_t code, const QByteArray &data)
{
    // An index outside 0..Count()-1 is ignored without any report; the same holds for
    // DeleteMarker.
    if (index >= 0 && index < Count())
        FItems[index] = {code, data};
}

void TPxMarkerList::InsertMarker(int index, uint8_t code, const QByteArray &data)
{
    // Unlike SetMarker, a bad index is clamped rather than ignored: -3 inserts at the front, and
    // any index past Count() appends.
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, {code, data});
}

void TPxMarkerList::DeleteMarker(int index)
{
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}

void TPxIPTCInfoList::Clear()
{
    FItems.clear();
    // Emptying also counts as a change, so a later save writes the block anew.
    FChanged = true;
}

int TPxIPTCInfoList::AddRecord(int32_t record, int32_t dataset, const QByteArray &data)
{
    FItems.push_back({record, dataset, data});
    // Adding a record, like Assign, marks the list as differing from the file.
    FChanged = true;
    return Count() - 1;
}

void TPxIPTCInfoList::Assign(const TPxIPTCInfoList &source)
{
    FItems = source.FItems;
    FChanged = true;
}

// ---- TIOParamsVals -------------------------------------------------------------------------

double DateToDays()
{
    // The time part is always 0, as both ends are whole dates, so the result is a whole number of
    // days.
    return double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

TIOParamsVals::TIOParamsVals(TPictorIO *owner) : PictorIO(owner)
{
    // ResetToDefaults copies the LZW procedure variables into the set, so start-up must run first
    // or those copies would stay null.
    InitializeImageIO();
    ResetToDefaults();
}

TIOParamsVals::~TIOParamsVals() = default;

void TIOParamsVals::SetDpiX(int value)
{
    // Each DPI change also sets the EXIF resolution, so the two agree until EXIF is replaced
    // whole.
    FDpiX = value;
    EXIF.XResolution = value;
}

void TIOParamsVals::SetDpiY(int value)
{
    FDpiY = value;
    EXIF.YResolution = value;
}

namespace {

int TruncToInt(double value)
{
    // Only NaN compares unequal to itself; it maps to 0 instead of reaching the clamp.
    if (!(value == value))
        return 0;
    // Truncates toward zero, then clamps to the int range: 72.9 gives 72, -0.5 gives 0, and 1e12
    // gives 2147483647.
    return int(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

} // namespace

void TIOParamsVals::SetDpiX(double value)
{
    SetDpiX(TruncToInt(value));
}

void TIOParamsVals::SetDpiY(double value)
{
    SetDpiY(TruncToInt(value));
}

void TIOParamsVals::SetTIFFOrientation(int value)
{
    FTIFFOrientation = value;
    EXIF.Orientation = value;
}

void TIOParamsVals::SetEXIFOrientation(int value)
{
    // There is one stored orientation: setting the EXIF one also sets the TIFF one.
    SetTIFFOrientation(value);
}

void TIOParamsVals::SetColorMap(const TRgbRecord *colors, int count)
{
    // The count is stored as given, even when negative; the palette is emptied for any count of 0
    // or less. With a positive count and null colours, the entries stay zero-filled.
    ColorMapCount = count;
    ColorMap.clear();
    if (count > 0) {
        ColorMap.assign(size_t(count), TRgbRecord{});
        if (colors)
            std::copy(colors, colors + count, ColorMap.begin());
    }
}

void TIOParamsVals::FreeColorMap()
{
    ColorMap.clear();
    ColorMapCount = 0;
}

void TIOParamsVals::ResetEXIF()
{
    EXIF = TPxExifData{};
    EXIFThumbnail.reset();
}

void TIOParamsVals::ResetToDefaults()
{
    FreeColorMap();
    FileName.clear();
    FileType = 0;
    BitsPerSample = 8;
    SamplesPerPixel = 3;
    NativePixelFormat = false;
    // Without an owner, or when it has no bitmap or view, Width, Height and the resolution keep
    // the values they had.
    if (PictorIO) {
        if (TPxBitmap *bitmap = PictorIO->PxBitmap()) {
            Width = bitmap->Width();
            Height = bitmap->Height();
        }
        if (TIOAttachableView *view = PictorIO->AttachedPictor()) {
            SetDpiX(view->ViewDpiX());
            SetDpiY(view->ViewDpiY());
        }
    }

    GIFVersion = "GIF89a";
    GIFImageIndex = 0;
    GIFXPos = GIFYPos = 0;
    GIFDelayTime = 0;
    GIFTransparent = false;
    GIFTranspColor = TRgbRecord{};
    GIFInterlaced = false;
    GIFWinWidth = GIFWinHeight = 0;
    GIFBackground = TRgbRecord{};
    GIFRatio = 0;
    // These stay null when start-up installed no procedure.
    GIFLZWDecompress = GIFLZWDecompressProc;
    GIFLZWCompress = GIFLZWCompressProc;
    GIFImageCount = 0;
    GIFComments.clear();
    GIFAction = 0;

    TIFFCompression = 0;
    TIFFPhotometric = 2;
    TIFFPlanarConfig = 1;
    TIFFImageIndex = 0;
    TIFFXPos = TIFFYPos = 0;
    TIFFDocumentName.clear();
    TIFFImageDescription.clear();
    TIFFPageName.clear();
    TIFFPageNumber = TIFFPageCount = 0;
    SetTIFFOrientation(1);
    TIFFLZWDecompress = TIFFLZWDecompressProc;
    TIFFLZWCompress = TIFFLZWCompressProc;
    TIFFImageCount = 0;
    TIFFApplyOrientation = false;
    TIFFJpegQuality = 80;
    TIFFJpegColorSpace = 2;

    JPEGColorSpace = 2;
    JPEGQuality = 80;
    JPEGDCTMethod = 0;
    JPEGOptimalHuffman = false;
    JPEGSmooth = 0;
    JPEGProgressive = false;
    JPEGScale = 1;
    JPEGMarkerList.Clear();
    JPEGScaleUsed = 1;
    JPEGOriginalWidth = JPEGOriginalHeight = 0;

    J2KColorSpace = 1;
    J2KRate = 1.0;
    J2KProgressionOrder = 0;

    BMPCompression = 0;
    BMPVersion = 1;
    PCXVersion = 5;
    PCXCompression = 1;

    ICOImageIndex = 0;
    ICOBackground = TRgbRecord{255, 255, 255};
    // Of the 16 icon entries only the first gets a size (64 x 64) and a bit count (8); the rest
    // are zero.
    std::memset(ICOSizes, 0, sizeof ICOSizes);
    ICOSizes[0][0] = ICOSizes[0][1] = 64;
    std::memset(ICOBitCount, 0, sizeof ICOBitCount);
    ICOBitCount[0] = 8;
    CURImageIndex = 0;
    CURXHotSpot = CURYHotSpot = 0;
    CURBackground = TRgbRecord{255, 255, 255};

    PNGInterlaced = false;
    PNGBackground = TRgbRecord{};
    PNGFilter = 0;
    PNGCompression = 5;

    TGAXPos = TGAYPos = 0;
    TGACompressed = true;
    TGAImageID.clear();
    TGAAuthor.clear();
    TGAImageName.clear();
    // Each reset dates a Targa at today.
    TGADate = DateToDays();
    TGABackground = TRgbRecord{};
    TGAAspectRatio = 1.0;
    TGAGamma = 2.2;
    TGAGrayLevel = false;

    AVIFrameCount = AVIFrameDelay = 0;
    IPTCInfo.Clear();
    PXMComments.clear();
    // This leaves the EXIF orientation 0 while TIFFOrientation is 1, as a file without EXIF data has.
    ResetEXIF();

    PSPageWidth = 595;
    PSPageHeight = 842;
    PSCompression = 1;
    PSTitle = "No Title";
    PDFPageWidth = 595;
    PDFPageHeight = 842;
    PDFCompression = 2;
    PDFTitle.clear();
    PDFAuthor.clear();
    PDFSubject.clear();
    PDFKeywords.clear();
    PDFCreator.clear();
    PDFProducer.clear();
    ImagingAnnotations.Clear();
}

void TIOParamsVals::Assign(const TIOParamsVals &s)
{
    // Needed for more than speed: SetColorMap clears ColorMap before copying from the source's
    // palette, which for a self-assignment would be the same vector.
    if (&s == this)
        return;
    FileName = s.FileName;
    FileType = s.FileType;
    BitsPerSample = s.BitsPerSample;
    SamplesPerPixel = s.SamplesPerPixel;
    Width = s.Width;
    Height = s.Height;
    // EXIF is copied whole further down, which replaces the resolution these setters write into
    // it.
    SetDpiX(s.DpiX());
    SetDpiY(s.DpiY());
    // A positive count always comes with its palette, zero-filled where the source had none.
    SetColorMap(s.ColorMap.empty() ? nullptr : s.ColorMap.data(), s.ColorMapCount);

    TIFFCompression = s.TIFFCompression;
    TIFFImageIndex = s.TIFFImageIndex;
    TIFFPhotometric = s.TIFFPhotometric;
    TIFFPlanarConfig = s.TIFFPlanarConfig;
    TIFFXPos = s.TIFFXPos;
    TIFFYPos = s.TIFFYPos;
    TIFFDocumentName = s.TIFFDocumentName;
    TIFFImageDescription = s.TIFFImageDescription;
    TIFFPageName = s.TIFFPageName;
    TIFFPageNumber = s.TIFFPageNumber;
    TIFFPageCount = s.TIFFPageCount;
    // Written directly rather than through the setter, so the EXIF orientation comes only from the
    // EXIF copy below.
    FTIFFOrientation = s.FTIFFOrientation;
    TIFFLZWDecompress = s.TIFFLZWDecompress;
    TIFFLZWCompress = s.TIFFLZWCompress;
    TIFFApplyOrientation = s.TIFFApplyOrientation;
    TIFFJpegQuality = s.TIFFJpegQuality;
    TIFFJpegColorSpace = s.TIFFJpegColorSpace;

    GIFVersion = s.GIFVersion;
    GIFImageIndex = s.GIFImageIndex;
    GIFXPos = s.GIFXPos;
    GIFYPos = s.GIFYPos;
    GIFDelayTime = s.GIFDelayTime;
    GIFTransparent = s.GIFTransparent;
    GIFTranspColor = s.GIFTranspColor;
    GIFInterlaced = s.GIFInterlaced;
    GIFWinWidth = s.GIFWinWidth;
    GIFWinHeight = s.GIFWinHeight;
    GIFBackground = s.GIFBackground;
    GIFRatio = s.GIFRatio;
    GIFComments = s.GIFComments;
    GIFAction = s.GIFAction;
    GIFLZWDecompress = s.GIFLZWDecompress;
    GIFLZWCompress = s.GIFLZWCompress;

    JPEGColorSpace = s.JPEGColorSpace;
    JPEGQuality = s.JPEGQuality;
    JPEGDCTMethod = s.JPEGDCTMethod;
    JPEGOptimalHuffman = s.JPEGOptimalHuffman;
    JPEGSmooth = s.JPEGSmooth;
    JPEGProgressive = s.JPEGProgressive;
    JPEGScale = s.JPEGScale;
    JPEGMarkerList.Assign(s.JPEGMarkerList);
    JPEGScaleUsed = s.JPEGScaleUsed;
    JPEGOriginalWidth = s.JPEGOriginalWidth;
    JPEGOriginalHeight = s.JPEGOriginalHeight;

    J2KColorSpace = s.J2KColorSpace;
    J2KRate = s.J2KRate;
    J2KProgressionOrder = s.J2KProgressionOrder;

    PCXVersion = s.PCXVersion;
    PCXCompression = s.PCXCompression;
    BMPVersion = s.BMPVersion;
    BMPCompression = s.BMPCompression;

    ICOImageIndex = s.ICOImageIndex;
    ICOBackground = s.ICOBackground;
    CURImageIndex = s.CURImageIndex;
    CURXHotSpot = s.CURXHotSpot;
    CURYHotSpot = s.CURYHotSpot;
    CURBackground = s.CURBackground;

    PNGInterlaced = s.PNGInterlaced;
    PNGBackground = s.PNGBackground;
    PNGFilter = s.PNGFilter;
    PNGCompression = s.PNGCompression;

    TGAXPos = s.TGAXPos;
    TGAYPos = s.TGAYPos;
    TGACompressed = s.TGACompressed;
    TGAImageID = s.TGAImageID;
    TGAAuthor = s.TGAAuthor;
    TGADate = s.TGADate;
    TGAImageName = s.TGAImageName;
    TGABackground = s.TGABackground;
    TGAAspectRatio = s.TGAAspectRatio;
    TGAGamma = s.TGAGamma;
    TGAGrayLevel = s.TGAGrayLevel;

    IPTCInfo.Assign(s.IPTCInfo);
    ImagingAnnotations.Assign(s.ImagingAnnotations);
    PXMComments = s.PXMComments;
    EXIF = s.EXIF;
    // The thumbnail is copied into a bitmap of this set's own; an existing one is reused, and it
    // is freed when the source has none.
    if (s.EXIFThumbnail) {
        if (!EXIFThumbnail)
            EXIFThumbnail = std::make_unique<TPxBitmap>();
        EXIFThumbnail->Assign(*s.EXIFThumbnail);
    } else {
        EXIFThumbnail.reset();
    }
    AVIFrameCount = s.AVIFrameCount;
    AVIFrameDelay = s.AVIFrameDelay;
    PSPageWidth = s.PSPageWidth;
    PSPageHeight = s.PSPageHeight;
    PSCompression = s.PSCompression;
    PSTitle = s.PSTitle;
    PDFPageWidth = s.PDFPageWidth;
    PDFPageHeight = s.PDFPageHeight;
    PDFCompression = s.PDFCompression;
    PDFTitle = s.PDFTitle;
    PDFAuthor = s.PDFAuthor;
    PDFSubject = s.PDFSubject;
    PDFKeywords = s.PDFKeywords;
    PDFCreator = s.PDFCreator;
    PDFProducer = s.PDFProducer;
    GIFImageCount = s.GIFImageCount;
    TIFFImageCount = s.TIFFImageCount;
    std::memcpy(ICOSizes, s.ICOSizes, sizeof ICOSizes);
    std::memcpy(ICOBitCount, s.ICOBitCount, sizeof ICOBitCount);
}

void TIOParamsVals::ClearForLoad()
{
    // Only lists and strings are emptied; numeric fields keep their values until the reader
    // overwrites them.
    IPTCInfo.Clear();
    ImagingAnnotations.Clear();
    JPEGMarkerList.Clear();
    ResetEXIF();
    GIFComments.clear();
    PXMComments.clear();
    TIFFDocumentName.clear();
    TIFFImageDescription.clear();
    TIFFPageName.clear();
    TGAImageID.clear();
    TGAAuthor.clear();
    TGAImageName.clear();
}

void TIOParamsVals::CopyCompression(const TIOParamsVals &s)
{
    // Only the settings that say how to write are copied; size, palette, file name, GIF placement
    // and all metadata stay as they are.
    BitsPerSample = s.BitsPerSample;
    SamplesPerPixel = s.SamplesPerPixel;
    TIFFCompression = s.TIFFCompression;
    TIFFPhotometric = s.TIFFPhotometric;
    TIFFPlanarConfig = s.TIFFPlanarConfig;
    // Through the setter, so the EXIF orientation follows the copied TIFF orientation.
    SetTIFFOrientation(s.TIFFOrientation());
    TIFFJpegQuality = s.TIFFJpegQuality;
    TIFFJpegColorSpace = s.TIFFJpegColorSpace;
    GIFInterlaced = s.GIFInterlaced;
    JPEGColorSpace = s.JPEGColorSpace;
    JPEGQuality = s.JPEGQuality;
    JPEGDCTMethod = s.JPEGDCTMethod;
    JPEGOptimalHuffman = s.JPEGOptimalHuffman;
    JPEGSmooth = s.JPEGSmooth;
    JPEGProgressive = s.JPEGProgressive;
    J2KColorSpace = s.J2KColorSpace;
    J2KRate = s.J2KRate;
    J2KProgressionOrder = s.J2KProgressionOrder;
    PCXVersion = s.PCXVersion;
    PCXCompression = s.PCXCompression;
    BMPVersion = s.BMPVersion;
    BMPCompression = s.BMPCompression;
    PNGInterlaced = s.PNGInterlaced;
    PNGFilter = s.PNGFilter;
    PNGCompression = s.PNGCompression;
    TGACompressed = s.TGACompressed;
}

QString TIOParamsVals::FormatDescription() const
{
    using namespace TIOFileType;
    // A FileType with no registered format gives an empty string rather than a partial one.
    const TIOFileFormatInfo *info = FindFormatByType(FileType);
    if (!info)
        return {};
    QString text = info->Description + QStringLiteral(" (") + ExtensionOf(FileType, 0) + QStringLiteral(")");
    // An index outside the list adds nothing, so for example TIFFCompression 9 leaves just the
    // description and extension.
    const auto pick = [](int index, std::initializer_list<const char *> names) {
        return index >= 0 && index < int(names.size()) ? QString::fromLatin1(names.begin()[index])
                                                       : QString();
    };
    switch (FileType) {
    case TIFF:
        // The compression field is used as a position in this list: 5 adds " LZW", 0 adds "
        // Uncompressed".
        text += pick(TIFFCompression, {" Uncompressed", " Huffman", " Group 3 Fax", " Group 3 Fax 2D",
                                       " Group 4 Fax", " LZW", " Jpeg v.5", " Jpeg", " PackBits RLE"});
        break;
    case GIF:
        if (GIFInterlaced)
            text += QStringLiteral(" Interlaced");
        break;
    case JPEG:
        // The default JPEGColorSpace of 2 adds " YCbCr"; 0 is in the list but adds nothing.
        text += pick(JPEGColorSpace, {"", " Gray level", " YCbCr", " CMYK", " YCbCrK"});
        break;
    case PCX:
        if (PCXCompression == 0)
            text += QStringLiteral(" Uncompressed");
        break;
    case BMP:
        text += pick(BMPVersion, {" ver.1", " ver.3", " OS/2 v.1", " OS/2 v.2"});
        break;
    case PNG:
        if (PNGInterlaced)
            text += QStringLiteral(" Interlaced");
        break;
    case TGA:
        text += TGACompressed ? QStringLiteral(" Compressed") : QStringLiteral(" Uncompressed");
        break;
    case J2K:
    case J2KCS:
        // Both JPEG 2000 types share the list; the default J2KColorSpace of 1 adds " RGB".
        text += pick(J2KColorSpace, {" Gray level", " RGB", " YCbCr"});
        break;
    default:
        break;
    }
    return text;
}
