/*
 * Tests TIOParamsVals: its defaults, the setters that keep EXIF values in step, the binary
 * parameter file it writes and reads back, Assign, ClearForLoad, CopyCompression and
 * FormatDescription. The expected file is built here independently of the writer. FillNonDefault
 * sets the fields away from their defaults, NonDefaultFields lists how each is encoded, in file
 * order and with the version that brought it, and FileOfVersion joins them into a file of any
 * version, optionally cut after a given field. Tests compare written bytes with that file and load
 * old, short and damaged files; a load that fails must leave the instance as it was.
 */
#include "imageio/io_params.h"

#include "image/px_bitmap.h"
#include "imageio/format_registry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace {

// Four little-endian bytes in two's complement: -480 gives 0x20, 0xFE, 0xFF, 0xFF.
QByteArray I32(int32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(uint32_t(v) >> (8 * i));
    return b;
}
// Only the low byte of v is kept.
QByteArray U8(int v)
{
    return QByteArray(1, char(v));
}
// A 32-bit byte count, then the bytes themselves, embedded zeros included: Txt("doc") is 03 00 00
// 00 'd' 'o' 'c'.
QByteArray Txt(const QByteArray &t)
{
    return I32(int32_t(t.size())) + t;
}
// The arguments are written in the order given, one byte each.
QByteArray Col(int blue, int green, int red)
{
    return U8(blue) + U8(green) + U8(red);
}
// The double's IEEE bits in little-endian order; memcpy reads them without breaking aliasing
// rules.
QByteArray Real(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, 8);
    QByteArray b(8, '\0');
    for (int i = 0; i < 8; ++i)
        b[i] = char(u >> (8 * i));
    return b;
}

// Every field set away from its default, texts with bytes a C string would lose.
void FillNonDefault(TIOParamsVals &p)
{
    // The file holds this name in one byte per character (0xE4 for the umlaut), as the first entry
    // of NonDefaultFields expects.
    p.FileName = QStringLiteral("/tmp/bild\u00e4.gif");
    // Versions 0 and 1 keep only the low byte, so their files hold 300 - 256 = 44.
    p.FileType = 300; // more than a byte holds
    p.BitsPerSample = 4;
    p.SamplesPerPixel = 1;
    p.Width = 640;
    p.Height = -480;
    p.SetDpiX(72);
    p.SetDpiY(150);
    const TRgbRecord palette[2] = {{1, 2, 3}, {250, 251, 252}};
    p.SetColorMap(palette, 2);
    p.TIFFCompression = 5;
    p.TIFFImageIndex = 3;
    p.TIFFPhotometric = 1;
    p.TIFFPlanarConfig = 2;
    p.TIFFXPos = 11;
    p.TIFFYPos = 12;
    p.TIFFDocumentName = "doc";
    p.TIFFImageDescription = "desc";
    p.TIFFPageName = "page";
    p.TIFFPageNumber = 7;
    p.TIFFPageCount = 9;
    p.TIFFImageCount = 4;
    p.SetTIFFOrientation(6);
    p.TIFFJpegQuality = 55;
    p.TIFFJpegColorSpace = 1;
    // Six bytes with a zero inside; the text must keep its length through the file.
    p.GIFVersion = QByteArray("GIF8\0a", 6);
    p.GIFImageIndex = 2;
    p.GIFXPos = 5;
    p.GIFYPos = 6;
    p.GIFDelayTime = 25;
    p.GIFTransparent = true;
    p.GIFTranspColor = TRgbRecord{10, 20, 30};
    p.GIFInterlaced = true;
    p.GIFWinWidth = 100;
    p.GIFWinHeight = 200;
    p.GIFBackground = TRgbRecord{40, 50, 60};
    p.GIFRatio = 49;
    p.GIFImageCount = 3;
    // The second comment holds a zero byte, so a reader that stops at a zero would lose its "c".
    p.GIFComments = {"a", QByteArray("b\0c", 3)};
    p.GIFAction = 2;
    p.JPEGColorSpace = 1;
    p.JPEGQuality = 95;
    p.JPEGDCTMethod = 2;
    p.JPEGOptimalHuffman = true;
    p.JPEGSmooth = 10;
    p.JPEGProgressive = true;
    p.JPEGScale = 3;
    p.JPEGMarkerList.AddMarker(0xFE, "comment");
    p.JPEGMarkerList.AddMarker(0xE1, QByteArray("Exif\0\0", 6));
    p.JPEGOriginalWidth = 1024;
    p.JPEGOriginalHeight = 768;
    p.J2KColorSpace = 2;
    p.J2KRate = 0.25;
    p.J2KProgressionOrder = 1;
    p.PCXVersion = 3;
    p.PCXCompression = 0;
    p.BMPVersion = 2;
    p.BMPCompression = 1;
    p.ICOImageIndex = 4;
    p.ICOBackground = TRgbRecord{1, 1, 1};
    // All 16 entries are set, so the file's 16 size pairs and 16 bit counts each carry a distinct
    // value.
    for (int i = 0; i < 16; ++i) {
        p.ICOSizes[i][0] = 16 + i;
        p.ICOSizes[i][1] = 32 + i;
        p.ICOBitCount[i] = i;
    }
    p.CURImageIndex = 1;
    p.CURXHotSpot = 3;
    p.CURYHotSpot = 4;
    p.CURBackground = TRgbRecord{2, 2, 2};
    p.PNGInterlaced = true;
    p.PNGBackground = TRgbRecord{3, 3, 3};
    p.PNGFilter = 2;
    p.PNGCompression = 9;
    p.TGAXPos = 8;
    p.TGAYPos = 9;
    p.TGACompressed = false;
    p.TGAImageID = "id";
    p.TGAAuthor = "author";
    p.TGADate = 45000.0;
    p.TGAImageName = "job";
    p.TGABackground = TRgbRecord{4, 4, 4};
    p.TGAAspectRatio = 1.5;
    p.TGAGamma = 1.8;
    p.TGAGrayLevel = true;
    p.IPTCInfo.AddRecord(2, 120, "caption");
    p.PXMComments = {"# made by hand"};
    p.AVIFrameCount = 12;
    p.AVIFrameDelay = 40;
    p.PSPageWidth = 612;
    p.PSPageHeight = 792;
    p.PSCompression = 0;
    p.PSTitle = "t";
    p.PDFPageWidth = 612;
    p.PDFPageHeight = 792;
    p.PDFCompression = 1;
    p.PDFTitle = "T";
    p.PDFAuthor = "A";
    p.PDFSubject = "S";
    p.PDFKeywords = "K";
    p.PDFCreator = "C";
    p.PDFProducer = "P";
}

// The fields of FillNonDefault as the file holds them, each with the version it came with. Written
// out by hand here, so the writer's order and encodings are checked against an independent list.
struct TField
{
    // The first file version that holds this field; older versions leave it out.
    int Since;
    QByteArray Bytes;
    // Also holds the one byte that versions 0 and 1 write when Version01Byte is set.
    QByteArray Version0Bytes = {}; // what a version-0 file holds there instead, when it differs
    bool Version01Byte = false;    // one byte in versions 0 and 1
    // Fields count in FileOfVersion's numbering, so lastField can fall between table entries.
    int Fields = 1;                // the fields of the table the bytes hold
};

std::vector<TField> NonDefaultFields()
{
    // The 16 size pairs come first in the file, then the 16 bit counts.
    QByteArray ico, icoBits;
    for (int i = 0; i < 16; ++i) {
        ico += I32(16 + i) + I32(32 + i);
        icoBits += I32(i);
    }
    // Two integers that a version-0 file holds where later versions put the icon index, and again
    // where they put the cursor fields; loading a version-0 file leaves those fields at 0.
    const QByteArray skipped = I32(77) + I32(88);
    return {
        {0, Txt("/tmp/bild\xe4.gif")},
        {0, I32(300), U8(44), true},
        {0, I32(4)},
        {0, I32(1)},
        {0, I32(640)},
        {0, I32(-480)},
        {0, I32(72)},
        {0, I32(150)},
        {0, I32(2) + Col(1, 2, 3) + Col(250, 251, 252), {}, false, 2},
        {0, U8(5)},
        {0, I32(3)},
        {0, U8(1)},
        {0, I32(2)},
        {0, I32(11)},
        {0, I32(12)},
        {0, Txt("doc")},
        {0, Txt("desc")},
        {0, Txt("page")},
        {0, I32(7)},
        {0, I32(9)},
        {4, I32(4)},
        {6, I32(6)},
        {10, I32(55)},
        {16, U8(1)},
        {0, Txt(QByteArray("GIF8\0a", 6))},
        {0, I32(2)},
        {0, I32(5)},
        {0, I32(6)},
        {0, I32(25)},
        {0, U8(1)},
        {0, Col(10, 20, 30)},
        {0, U8(1)},
        {0, I32(100)},
        {0, I32(200)},
        {0, Col(40, 50, 60)},
        {0, I32(49)},
        {4, I32(3)},
        {9, I32(2) + Txt("a") + Txt(QByteArray("b\0c", 3))},
        {12, U8(2)},
        {0, U8(1)},
        {0, I32(95)},
        {0, U8(2)},
        {0, U8(1)},
        {0, I32(10)},
        {0, U8(1)},
        {1, U8(3)},
        {4, U8(0) + I32(2) + U8(0xFE) + Txt("comment") + U8(0xE1) + Txt(QByteArray("Exif\0\0", 6))},
        {7, I32(1024)},
        {7, I32(768)},
        {8, U8(2)},
        {8, Real(0.25)},
        {8, U8(1)},
        {0, I32(3)},
        {0, U8(0)},
        {0, U8(2)},
        {0, U8(1)},
        {1, I32(4), skipped},
        {3, Col(1, 1, 1)},
        {11, ico},
        {11, icoBits},
        {1, I32(1) + I32(3) + I32(4), skipped, false, 3},
        {3, Col(2, 2, 2)},
        {0, U8(1)},
        {0, Col(3, 3, 3)},
        {0, U8(2)},
        {0, I32(9)},
        {3, I32(8)},
        {3, I32(9)},
        {3, U8(0)},
        {3, Txt("id")},
        {3, Txt("author")},
        {3, Real(45000.0)},
        {3, Txt("job")},
        {3, Col(4, 4, 4)},
        {3, Real(1.5)},
        {3, Real(1.8)},
        {3, U8(1)},
        {4, I32(0) + I32(1) + I32(2) + I32(120) + Txt("caption")},
        {5, I32(1) + Txt("# made by hand")},
        {6, I32(12)},
        {6, I32(40)},
        {14, I32(612)},
        {14, I32(792)},
        {14, U8(0)},
        {14, Txt("t")},
        {14, I32(612)},
        {14, I32(792)},
        {14, U8(1)},
        {15, Txt("T")},
        {15, Txt("A")},
        {15, Txt("S")},
        {15, Txt("K")},
        {15, Txt("C")},
        {15, Txt("P")},
    };
}

// A file of that version holding what FillNonDefault set, as far as the version has the fields;
// with lastField, only the fields up to that number (the version being field 1).
QByteArray FileOfVersion(int version, int lastField = 98)
{
    QByteArray bytes = I32(version);
    // The version is field 1, so the file name is field 2, the palette takes fields 10 and 11, the
    // icon index is field 59 and the PDF producer is field 98.
    int number = 2;
    for (const TField &f : NonDefaultFields()) {
        // An entry is written when its first field is at or below lastField, so a table of several
        // fields is never split.
        if (number > lastField)
            break;
        number += f.Fields;
        // Versions 0 and 1 write the one-byte form, version 0 writes the older bytes in place of
        // the icon and cursor entries, and any entry newer than the version is left out: a
        // version-13 file has no PDF title.
        if (version == 0 && !f.Version0Bytes.isEmpty() && !f.Version01Byte)
            bytes += f.Version0Bytes;
        else if (version <= 1 && f.Version01Byte)
            bytes += f.Version0Bytes;
        else if (f.Since <= version)
            bytes += f.Bytes;
    }
    return bytes;
}

// Fields kept only while the program runs, such as JPEGWarningCount, are not in the file, so the
// tests check those one by one.
void ExpectSameStoredFields(const TIOParamsVals &a, const TIOParamsVals &b)
{
    // The writer covers every stored field, so equal files mean equal fields.
    EXPECT_EQ(a.SaveToBytes(), b.SaveToBytes());
}

} // namespace

TEST(IOParams, FreshInstanceHoldsTheDefaults)
{
    TIOParamsVals p;
    EXPECT_EQ(p.BitsPerSample, 8);
    EXPECT_EQ(p.SamplesPerPixel, 3);
    EXPECT_EQ(p.GIFVersion, QByteArray("GIF89a"));
    EXPECT_EQ(p.JPEGQuality, 80);
    EXPECT_EQ(p.PNGCompression, 5);
    EXPECT_EQ(p.TIFFOrientation(), 1);
    EXPECT_EQ(p.EXIFOrientation(), 0); // reset after the orientation, as a file without EXIF has it
    // Only the first of the 16 icon entries has a size in a fresh instance.
    EXPECT_EQ(p.ICOSizes[0][0], 64);
    EXPECT_EQ(p.ICOSizes[1][0], 0);
    EXPECT_EQ(p.ICOBitCount[0], 8);
    EXPECT_EQ(p.ICOBitCount[15], 0);
    EXPECT_EQ(p.PSTitle, QByteArray("No Title"));
    EXPECT_EQ(p.ICOBackground, (TRgbRecord{255, 255, 255}));
    EXPECT_TRUE(p.TGACompressed);
    EXPECT_DOUBLE_EQ(p.TGAGamma, 2.2);
}

TEST(IOParams, SettersKeepTheExifValuesInStep)
{
    TIOParamsVals p;
    p.SetDpiX(96);
    EXPECT_DOUBLE_EQ(p.EXIF.XResolution, 96.0);
    // The fraction is dropped, not rounded: 299.9 is read back as 299.
    p.SetDpiY(299.9);
    EXPECT_EQ(p.DpiY(), 299);
    // The two orientation setters copy the value into each other's field, in both directions.
    p.SetTIFFOrientation(6);
    EXPECT_EQ(p.EXIFOrientation(), 6);
    p.SetEXIFOrientation(3);
    EXPECT_EQ(p.TIFFOrientation(), 3);
}

TEST(IOParams, WriterFollowsTheFieldListByteForByte)
{
    TIOParamsVals p;
    FillNonDefault(p);
    // Version 16 is the newest Since in the list, so every entry is in the expected file.
    EXPECT_EQ(p.SaveToBytes(), FileOfVersion(16));
}

TEST(IOParams, FreshInstanceListsAreWrittenAsEmptyCounts)
{
    TIOParamsVals p;
    p.TGADate = 0;
    const QByteArray bytes = p.SaveToBytes();
    // Version, empty file name, FileType 0, ...: spot the lists of a fresh instance.
    EXPECT_EQ(bytes.left(8), I32(16) + I32(0));
    // The fresh GIF version text followed by the zero GIF image index.
    EXPECT_TRUE(bytes.contains(Txt("GIF89a") + I32(0)));
    // Markers (after JPEGScale 1): a zero byte and a zero count, then the stored size 0 x 0 and
    // J2KColorSpace 1; IPTC: eight zero bytes, then the empty PXM list, the AVI fields and 595.
    EXPECT_TRUE(bytes.contains(U8(1) + U8(0) + I32(0) + I32(0) + I32(0) + U8(1)));
    EXPECT_TRUE(bytes.contains(I32(0) + I32(0) + I32(0) + I32(0) + I32(0) + I32(595)));
}

TEST(IOParams, RoundTripOfEveryFieldWithNonDefaultValues)
{
    TIOParamsVals written;
    FillNonDefault(written);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    written.SaveToStream(buffer);
    // Bytes after the fields, which the reader must leave unread.
    buffer.write("trailing");
    buffer.seek(0);

    TIOParamsVals read;
    ASSERT_TRUE(read.LoadFromStream(buffer));
    EXPECT_EQ(buffer.pos(), buffer.size() - 8); // just after the fields
    ExpectSameStoredFields(written, read);
    // The embedded zero survives the trip, keeping all 6 bytes.
    EXPECT_EQ(read.GIFVersion.size(), 6);
    EXPECT_EQ(read.FileName, written.FileName);
    EXPECT_EQ(read.ColorMap.size(), 2u);
    EXPECT_EQ(read.ColorMap[1], (TRgbRecord{250, 251, 252}));
    EXPECT_EQ(read.DpiX(), 72);
    EXPECT_TRUE(read.IPTCInfo.Changed());
    EXPECT_EQ(read.EXIFOrientation(), 0); // the stored orientation leaves the EXIF value alone
    EXPECT_EQ(read.TIFFOrientation(), 6);
}

TEST(IOParams, OldVersionsReadTheirFieldsAndKeepTheNewerOnes)
{
    TIOParamsVals full;
    FillNonDefault(full);
    for (int version : {0, 1, 2, 3, 4, 8, 11, 13, 15, 16}) {
        SCOPED_TRACE(version);
        TIOParamsVals p;
        // These four are set away from both the default and the file's value, so the expectations
        // below tell a field that was read from one that was kept.
        p.PDFTitle = "kept";
        p.TIFFJpegColorSpace = 0;
        p.ICOImageIndex = 5;
        p.CURXHotSpot = 6;
        ASSERT_TRUE(p.LoadFromBytes(FileOfVersion(version)));
        EXPECT_EQ(p.BitsPerSample, 4);
        EXPECT_EQ(p.PDFTitle, version >= 15 ? QByteArray("T") : QByteArray("kept"));
        EXPECT_EQ(p.TIFFJpegColorSpace, version >= 16 ? 1 : 0);
        EXPECT_EQ(p.JPEGScale, version >= 1 ? 3 : 1);
        // Versions 0 and 1 give 44, the low byte that FileOfVersion writes for 300.
        EXPECT_EQ(p.FileType, version <= 1 ? 44 : 300);
        // A version-0 load leaves 0 here instead of keeping the 5 set above; the newer fields, by
        // contrast, keep what was set.
        EXPECT_EQ(p.ICOImageIndex, version == 0 ? 0 : 4);
        EXPECT_EQ(p.CURXHotSpot, version == 0 ? 0 : 3);
        EXPECT_EQ(p.CURYHotSpot, version == 0 ? 0 : 4);
        EXPECT_EQ(p.PNGCompression, 9); // read after the skipped integers, so they were skipped
        if (version == 16)
            ExpectSameStoredFields(full, p);
    }
}

TEST(IOParams, AnOlderFileEndingBetweenTwoFieldsGivesTheFieldsItHas)
{
    // Older writers stopped before the fields their version names: a version-2 file may end after
    // the icon index.
    struct TCase
    {
        int Version;
        int LastField;
    };
    // {2, 3} ends after FileType, so BitsPerSample keeps 8; {9, 40} ends on the GIF comments; {15,
    // 97} ends just before the PDF producer, which keeps "kept".
    for (const TCase c : {TCase{2, 59}, TCase{2, 3}, TCase{9, 40}, TCase{13, 85}, TCase{15, 97}}) {
        SCOPED_TRACE(
            QStringLiteral("version %1 up to field %2").arg(c.Version).arg(c.LastField).toStdString());
        TIOParamsVals p;
        p.CURXHotSpot = 6;
        p.PDFProducer = "kept";
        ASSERT_TRUE(p.LoadFromBytes(FileOfVersion(c.Version, c.LastField)));
        EXPECT_EQ(p.FileName, QStringLiteral("/tmp/bild\u00e4.gif"));
        EXPECT_EQ(p.FileType, 300);
        EXPECT_EQ(p.BitsPerSample, c.LastField >= 4 ? 4 : 8);
        EXPECT_EQ(p.GIFDelayTime, c.LastField >= 31 ? 25 : 0);
        EXPECT_EQ(p.ICOImageIndex, c.LastField >= 59 ? 4 : 0);
        EXPECT_EQ(p.CURXHotSpot, c.LastField >= 64 ? 3 : 6);
        EXPECT_EQ(p.PNGCompression, c.LastField >= 70 ? 9 : 5);
        EXPECT_EQ(p.PDFProducer, QByteArray("kept"));
    }

    // The writer of this version writes every field: one of its files that ends early is damaged,
    // between two fields or not; so is an older file that ends inside a field.
    const TIOParamsVals fresh;
    // The first two stop between fields of a version-16 file; the third cuts 2 bytes from the last
    // field of a version-2 file.
    for (const QByteArray &bytes :
         {FileOfVersion(16, 59), FileOfVersion(16, 97), FileOfVersion(2, 59).chopped(2)}) {
        TIOParamsVals p;
        EXPECT_FALSE(p.LoadFromBytes(bytes)) << bytes.size();
        // A refused load leaves the instance identical to a fresh one.
        EXPECT_EQ(p.SaveToBytes(), fresh.SaveToBytes()) << bytes.size();
    }
}

TEST(IOParams, DamagedStreamsChangeNothing)
{
    const QByteArray whole = FileOfVersion(16);
    TIOParamsVals reference;
    const QByteArray before = reference.SaveToBytes();

    std::vector<QByteArray> damaged;
    // A cut at 0 or 3 leaves no whole version, a cut at 4 leaves the version alone, and the last
    // cut drops only the final byte.
    for (int cut : {0, 3, 4, 40, 200, int(whole.size()) - 1})
        damaged.push_back(whole.left(cut));
    damaged.push_back(FileOfVersion(2).left(FileOfVersion(2).size() - 20)); // ends inside version 2's fields
    // A huge palette count, a negative and a huge text length, a huge comment count.
    damaged.push_back(I32(16) + Txt("") + I32(2) + I32(8) + I32(3) + I32(1) + I32(1) + I32(0) + I32(0) +
                      I32(0x7FFFFFFF));
    // A text length of -5 where the file name starts.
    damaged.push_back(I32(16) + I32(-5));
    // A file-name length of about two gigabytes over three bytes of text.
    damaged.push_back(I32(16) + I32(0x7FFFFFF0) + "abc");
    // Version -1 in front of an otherwise whole file.
    damaged.push_back(I32(-1) + whole.mid(4));
    QByteArray hugeList = whole;
    const QByteArray comments = I32(2) + Txt("a") + Txt(QByteArray("b\0c", 3));
    const qsizetype at = hugeList.indexOf(comments);
    ASSERT_GT(at, 0);
    // Only the comment count changes, to 0x40000000; the file then holds far fewer comments than
    // it declares.
    hugeList.replace(at, 4, I32(0x40000000));
    damaged.push_back(hugeList);

    for (const QByteArray &bytes : damaged) {
        TIOParamsVals p;
        EXPECT_FALSE(p.LoadFromBytes(bytes)) << bytes.size();
        EXPECT_EQ(p.SaveToBytes(), before) << bytes.size();
    }
}

TEST(IOParams, PaletteIsPresentExactlyWhenItsCountIsPositive)
{
    TIOParamsVals p;
    QByteArray bytes = FileOfVersion(16);
    const QByteArray palette = I32(2) + Col(1, 2, 3) + Col(250, 251, 252);
    // The 4-byte count -7 replaces the whole 10-byte palette, and no colours follow it.
    bytes.replace(bytes.indexOf(palette), palette.size(), I32(-7));
    ASSERT_TRUE(p.LoadFromBytes(bytes));
    // A negative count is kept as it stands, but the load still succeeds with no colours read.
    EXPECT_EQ(p.ColorMapCount, -7);
    EXPECT_TRUE(p.ColorMap.empty());

    // A count without colours gets a zeroed palette of that size on copy.
    TIOParamsVals source;
    source.ColorMapCount = 256;
    TIOParamsVals copy;
    // The source has a count but no colours, so the copy gets 256 zeroed entries.
    copy.Assign(source);
    EXPECT_EQ(copy.ColorMap.size(), 256u);
    EXPECT_EQ(copy.ColorMap[255], TRgbRecord{});

    std::vector<TRgbRecord> colors(256, TRgbRecord{9, 8, 7});
    source.SetColorMap(colors.data(), 256);
    // Set on the copy only; the next Assign must leave it alone.
    copy.NativePixelFormat = true;
    copy.Assign(source);
    EXPECT_EQ(copy.ColorMap, colors);
    EXPECT_TRUE(copy.NativePixelFormat); // not copied
}

TEST(IOParams, AssignCopiesEveryParameter)
{
    TIOParamsVals source;
    FillNonDefault(source);
    source.EXIF.HasData = true;
    source.EXIF.Make = "camera";
    // The thumbnail must be copied, not shared: the pointer comparison below checks for a separate
    // bitmap.
    source.EXIFThumbnail = std::make_unique<TPxBitmap>();
    source.EXIFThumbnail->Allocate(4, 3, TPxPixelFormat::px24RGB);
    source.JPEGWarningCount = 3;
    TIOParamsVals copy;
    copy.Assign(source);
    ExpectSameStoredFields(source, copy);
    EXPECT_EQ(copy.EXIF.Make, QByteArray("camera"));
    ASSERT_TRUE(copy.EXIFThumbnail);
    EXPECT_EQ(copy.EXIFThumbnail->Width(), 4);
    EXPECT_NE(copy.EXIFThumbnail.get(), source.EXIFThumbnail.get());
    EXPECT_EQ(copy.JPEGWarningCount, 0); // run-time only
}

TEST(IOParams, ClearForLoadAndCopyCompression)
{
    TIOParamsVals p;
    FillNonDefault(p);
    p.EXIF.HasData = true;
    // Empties what a reader fills (markers, IPTC, GIF comments, TGA texts, EXIF) and keeps
    // settings such as the PDF title.
    p.ClearForLoad();
    EXPECT_EQ(p.JPEGMarkerList.Count(), 0);
    EXPECT_EQ(p.IPTCInfo.Count(), 0);
    EXPECT_TRUE(p.GIFComments.isEmpty());
    EXPECT_TRUE(p.TGAAuthor.isEmpty());
    EXPECT_FALSE(p.EXIF.HasData);
    EXPECT_EQ(p.PDFTitle, QByteArray("T")); // not something a reader fills

    TIOParamsVals q;
    // Copies storage settings (bit depth, quality, filter, orientation) but not per-frame values
    // such as the GIF delay.
    q.CopyCompression(p);
    EXPECT_EQ(q.BitsPerSample, 4);
    EXPECT_EQ(q.JPEGQuality, 95);
    EXPECT_EQ(q.PNGFilter, 2);
    EXPECT_EQ(q.EXIFOrientation(), 6);
    EXPECT_EQ(q.GIFDelayTime, 0); // not a storage parameter
}

TEST(IOParams, FormatDescription)
{
    TIOParamsVals p;
    EXPECT_EQ(p.FormatDescription(), QString());
    p.FileType = TIOFileType::JPEG;
    // The default JPEG colour space adds " YCbCr" to the name; JPEGColorSpace 0 adds nothing.
    EXPECT_EQ(p.FormatDescription(), QStringLiteral("JPEG Bitmap (JPG) YCbCr"));
    p.JPEGColorSpace = 0;
    EXPECT_EQ(p.FormatDescription(), QStringLiteral("JPEG Bitmap (JPG)"));
    p.FileType = TIOFileType::BMP;
    p.BMPVersion = 2;
    EXPECT_EQ(p.FormatDescription(), QStringLiteral("Windows Bitmap (BMP) OS/2 v.1"));
    p.FileType = TIOFileType::TIFF;
    p.TIFFCompression = 5;
    EXPECT_EQ(p.FormatDescription(), QStringLiteral("TIFF Bitmap (TIF) LZW"));
    p.FileType = TIOFileType::PCX;
    p.PCXCompression = 0;
    EXPECT_EQ(p.FormatDescription(), QStringLiteral("PaintBrush (PCX) Uncompressed"));
    p.FileType = TIOFileType::AVI;
    // AVI, like FileType 0, has no description.
    EXPECT_EQ(p.FormatDescription(), QString());
}

TEST(IOParams, FilesAreOnlyRegularFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quillora.prm"));
    TIOParamsVals written;
    FillNonDefault(written);
    ASSERT_TRUE(written.SaveToFile(path));
    TIOParamsVals read;
    ASSERT_TRUE(read.LoadFromFile(path));
    // The same file is read back below after a save through a link to it.
    ExpectSameStoredFields(written, read);

    // A named pipe is neither read (the open would block) nor written into.
    const QString fifo = dir.filePath(QStringLiteral("fifo.prm"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TIOParamsVals p;
    EXPECT_FALSE(p.LoadFromFile(fifo));
    EXPECT_FALSE(written.SaveToFile(fifo));
    // A link to a device is not followed by the save, nor is a folder replaced.
    const QString link = dir.filePath(QStringLiteral("link.prm"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), link));
    EXPECT_FALSE(written.SaveToFile(link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The folder of the temporary directory itself must not be written over.
    EXPECT_FALSE(written.SaveToFile(dir.path()));
    // A link to a regular file writes that file and keeps the link.
    const QString fileLink = dir.filePath(QStringLiteral("file-link.prm"));
    ASSERT_TRUE(QFile::link(path, fileLink));
    written.PSTitle = "via link";
    ASSERT_TRUE(written.SaveToFile(fileLink));
    EXPECT_TRUE(QFileInfo(fileLink).isSymLink());
    ASSERT_TRUE(read.LoadFromFile(path));
    EXPECT_EQ(read.PSTitle, QByteArray("via link"));
    // A missing file is refused as well.
    EXPECT_FALSE(p.LoadFromFile(dir.filePath(QStringLiteral("missing.prm"))));
}
