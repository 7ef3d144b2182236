#pragma once

#include "image/rgb_record.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class TPictorIO;
class TPxBitmap;

// The GIF LZW coder is reached only through these two procedure variables: the GIF reader and writer
// call what a parameter set copied from them. Dest and Pixels hold Width x Height palette indices,
// row 0 first. The decoder leaves the stream after the block terminator, or where it found it on
// failure.
using TGifLzwDecodeProc = void (*)(QIODevice &Stream, int Height, int Width, bool Interlaced, uint8_t *Dest);
using TGifLzwEncodeProc = void (*)(QIODevice &Stream, int Height, int Width, bool Interlaced,
                                   const uint8_t *Pixels, int BitsPerPixel);
extern TGifLzwDecodeProc GIFLZWDecompressProc;
extern TGifLzwEncodeProc GIFLZWCompressProc;

// The TIFF LZW routines are not built (TIFF files are only read, through Qt); the references stay
// empty but travel with the parameters like the GIF pair.
using TTiffLzwProc = void (*)();
extern TTiffLzwProc TIFFLZWDecompressProc;
extern TTiffLzwProc TIFFLZWCompressProc;

// JPEG markers kept from a file and written back with the image: COM (0xFE) and APP0..APP15
// (0xE0..0xEF), each with its data bytes (no marker, no length).
class TPxMarkerList
{
public:
    struct TMarker
    {
        uint8_t Code = 0;
        QByteArray Data;
        bool operator==(const TMarker &) const = default;
    };

    int Count() const { return static_cast<int>(FItems.size()); }
    uint8_t MarkerType(int index) const { return FItems[index].Code; }
    const QByteArray &MarkerData(int index) const { return FItems[index].Data; }
    void Clear() { FItems.clear(); }
    int AddMarker(uint8_t code, const QByteArray &data);
    // The first marker of that code, or -1.
    int IndexOf(uint8_t code) const;
    void SetMarker(int index, uint8_t code, const QByteArray &data);
    void InsertMarker(int index, uint8_t code, const QByteArray &data);
    void DeleteMarker(int index);
    void Assign(const TPxMarkerList &source) { FItems = source.FItems; }
    bool operator==(const TPxMarkerList &) const = default;

private:
    std::vector<TMarker> FItems;
};

// IPTC records as a JPEG's Photoshop block carries them. Changed says the list differs from what the
// file held, so that a save writes the block anew.
class TPxIPTCInfoList
{
public:
    struct TRecord
    {
        int32_t Record = 0;
        int32_t Dataset = 0;
        QByteArray Data;
        bool operator==(const TRecord &) const = default;
    };

    int Count() const { return static_cast<int>(FItems.size()); }
    const TRecord &Item(int index) const { return FItems[index]; }
    void Clear();
    int AddRecord(int32_t record, int32_t dataset, const QByteArray &data);
    void Assign(const TPxIPTCInfoList &source);
    bool Changed() const { return FChanged; }
    void SetChanged(bool value) { FChanged = value; }
    // Reads the records of a Photoshop image-resource block (resource 0x0404); Changed becomes false.
    void ParseFromPhotoshopBlock(const QByteArray &block);
    // The Photoshop 3.0 block holding the records, without record 2 dataset 0 and empty records;
    // empty when nothing is left to write.
    QByteArray BuildPhotoshopBlock() const;

private:
    std::vector<TRecord> FItems;
    bool FChanged = true;
};

// Image annotations: held and copied, never stored or drawn by this program.
class TPxImagingAnnot
{
public:
    void Clear() { FItems.clear(); }
    void Assign(const TPxImagingAnnot &source) { FItems = source.FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<QByteArray> FItems;
};

// What a JPEG's "Exif" APP1 marker carried. Never stored in the parameter file.
struct TPxExifData
{
    bool HasData = false;
    QByteArray ImageDescription, Make, Model, Software, DateTime, Artist, Copyright, DateTimeOriginal,
        DateTimeDigitized, UserComment;
    int32_t Orientation = 0;
    int32_t ResolutionUnit = 0; // 2 inches, 3 centimetres
    double XResolution = 0;
    double YResolution = 0;
    int32_t ColorSpace = 0;
    int32_t ExifImageWidth = 0;
    int32_t ExifImageHeight = 0;
    double ExposureTime = 0, FNumber = 0, FocalLength = 0;
    int32_t ISOSpeedRatings[2] = {0, 0};
    double WhitePoint[2] = {0, 0};
    double PrimaryChromaticities[6] = {0, 0, 0, 0, 0, 0};
    double YCbCrCoefficients[3] = {0, 0, 0};
    double ReferenceBlackWhite[6] = {0, 0, 0, 0, 0, 0};
};

// The per-format parameters that travel with every load and save of a TPictorIO: a reader fills
// them with what it found, a writer takes from them how to write. Fields are public, as the readers
// and writers of every format read and set them directly; the few that keep a second value in step
// (resolution, orientation) go through setters.
class TIOParamsVals
{
public:
    static constexpr int ParameterFileVersion = 16;

    explicit TIOParamsVals(TPictorIO *owner = nullptr);
    ~TIOParamsVals();
    TIOParamsVals(const TIOParamsVals &) = delete;
    TIOParamsVals &operator=(const TIOParamsVals &) = delete;

    void ResetToDefaults();
    void Assign(const TIOParamsVals &source);
    void ClearForLoad();
    void CopyCompression(const TIOParamsVals &source);
    // "JPEG Bitmap (JPG) YCbCr" and the like; empty for an unregistered FileType.
    QString FormatDescription() const;

    // The parameter file. A stream or file that is damaged or ends early changes nothing and gives
    // false; only a regular file (after following links) is read or written.
    void SaveToStream(QIODevice &stream) const;
    bool LoadFromStream(QIODevice &stream);
    // consumed receives the number of bytes the fields took.
    bool LoadFromBytes(const QByteArray &bytes, qint64 *consumed = nullptr);
    QByteArray SaveToBytes() const;
    bool SaveToFile(const QString &fileName) const;
    bool LoadFromFile(const QString &fileName);

    int DpiX() const { return FDpiX; }
    int DpiY() const { return FDpiY; }
    void SetDpiX(int value);
    void SetDpiY(int value);
    void SetDpiX(double value);
    void SetDpiY(double value);
    int TIFFOrientation() const { return FTIFFOrientation; }
    void SetTIFFOrientation(int value);
    int EXIFOrientation() const { return EXIF.Orientation; }
    void SetEXIFOrientation(int value);
    // The palette: ColorMap holds exactly ColorMapCount entries when the count is positive, none
    // otherwise.
    void SetColorMap(const TRgbRecord *colors, int count);
    void FreeColorMap();
    // The EXIF block back to nothing read (flag off, values zero, thumbnail freed).
    void ResetEXIF();

    TPictorIO *PictorIO = nullptr;

    // General
    int32_t BitsPerSample = 8;
    int32_t SamplesPerPixel = 3;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t FileType = 0;

    // TIFF
    uint8_t TIFFCompression = 0;
    int32_t TIFFImageIndex = 0;
    uint8_t TIFFPhotometric = 2;
    int32_t TIFFPlanarConfig = 1;
    int32_t TIFFXPos = 0;
    int32_t TIFFYPos = 0;
    QByteArray TIFFDocumentName;
    QByteArray TIFFImageDescription;
    QByteArray TIFFPageName;
    int32_t TIFFPageNumber = 0;
    int32_t TIFFPageCount = 0;
    TTiffLzwProc TIFFLZWDecompress = nullptr;
    TTiffLzwProc TIFFLZWCompress = nullptr;
    bool TIFFApplyOrientation = false;
    int32_t TIFFJpegQuality = 80;
    uint8_t TIFFJpegColorSpace = 2;

    // GIF
    QByteArray GIFVersion = "GIF89a";
    int32_t GIFImageIndex = 0;
    int32_t GIFXPos = 0;
    int32_t GIFYPos = 0;
    int32_t GIFDelayTime = 0;
    bool GIFTransparent = false;
    TRgbRecord GIFTranspColor;
    bool GIFInterlaced = false;
    int32_t GIFWinWidth = 0;
    int32_t GIFWinHeight = 0;
    TRgbRecord GIFBackground;
    int32_t GIFRatio = 0;
    QList<QByteArray> GIFComments;
    uint8_t GIFAction = 0;
    TGifLzwDecodeProc GIFLZWDecompress = nullptr;
    TGifLzwEncodeProc GIFLZWCompress = nullptr;

    // JPEG
    uint8_t JPEGColorSpace = 2;
    int32_t JPEGQuality = 80;
    uint8_t JPEGDCTMethod = 0;
    bool JPEGOptimalHuffman = false;
    int32_t JPEGSmooth = 0;
    bool JPEGProgressive = false;
    uint8_t JPEGScale = 1;
    TPxMarkerList JPEGMarkerList;
    int32_t JPEGScaleUsed = 1;
    int32_t JPEGWarningCount = 0;
    int32_t JPEGWarningCode = 0;
    int32_t JPEGOriginalWidth = 0;
    int32_t JPEGOriginalHeight = 0;

    // JPEG 2000
    uint8_t J2KColorSpace = 1;
    double J2KRate = 1.0;
    uint8_t J2KProgressionOrder = 0;

    // PCX and BMP
    int32_t PCXVersion = 5;
    uint8_t PCXCompression = 1;
    uint8_t BMPVersion = 1;
    uint8_t BMPCompression = 0;

    // Icon and cursor
    int32_t ICOImageIndex = 0;
    TRgbRecord ICOBackground{255, 255, 255};
    int32_t CURImageIndex = 0;
    int32_t CURXHotSpot = 0;
    int32_t CURYHotSpot = 0;
    TRgbRecord CURBackground{255, 255, 255};

    // PNG
    bool PNGInterlaced = false;
    TRgbRecord PNGBackground;
    uint8_t PNGFilter = 0;
    int32_t PNGCompression = 5;

    // Targa
    int32_t TGAXPos = 0;
    int32_t TGAYPos = 0;
    bool TGACompressed = true;
    QByteArray TGAImageID;
    QByteArray TGAAuthor;
    double TGADate = 0; // days since 30 December 1899
    QByteArray TGAImageName;
    TRgbRecord TGABackground;
    double TGAAspectRatio = 1.0;
    double TGAGamma = 2.2;
    bool TGAGrayLevel = false;

    // Others
    TPxIPTCInfoList IPTCInfo;
    TPxImagingAnnot ImagingAnnotations;
    QList<QByteArray> PXMComments;
    TPxExifData EXIF;
    std::unique_ptr<TPxBitmap> EXIFThumbnail; // created when first needed
    int32_t AVIFrameCount = 0;
    int32_t AVIFrameDelay = 0;
    int32_t PSPageWidth = 595;
    int32_t PSPageHeight = 842;
    uint8_t PSCompression = 1;
    QByteArray PSTitle = "No Title";
    int32_t PDFPageWidth = 595;
    int32_t PDFPageHeight = 842;
    uint8_t PDFCompression = 2;
    QByteArray PDFTitle, PDFAuthor, PDFSubject, PDFKeywords, PDFCreator, PDFProducer;
    bool NativePixelFormat = false;
    QString FileName;
    std::vector<TRgbRecord> ColorMap;
    int32_t ColorMapCount = 0;
    int32_t GIFImageCount = 0;
    int32_t TIFFImageCount = 0;
    int32_t ICOSizes[16][2] = {{64, 64}};
    int32_t ICOBitCount[16] = {8};

private:
    int32_t FDpiX = 0;
    int32_t FDpiY = 0;
    int32_t FTIFFOrientation = 1;
};

// Today's local date, time 0:00, as days since 30 December 1899.
double DateToDays();
