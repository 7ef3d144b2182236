/*
 * Exercises the JPEG metadata layer. IPTC records are packed into and read out of a Photoshop
 * APP13 block. ParseJpegMetadata fills the parameter set's IPTC and EXIF fields from its marker
 * list, and BuildJpegMetadata writes them back into that list. The tests check that a save touches
 * only the IPTC resource and the EXIF APP1 marker, leaving other markers and resources as they
 * were, and that damaged or truncated input is read without failing. Resource builds Photoshop
 * image resources by hand, so the input does not depend on the writer under test.
 */
#include "imageio/jpeg_metadata.h"

#include "image/px_bitmap.h"
#include "imageio/io_params.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

constexpr uint8_t APP1 = 0xE1;
constexpr uint8_t APP13 = 0xED;

// Lays out one Photoshop image resource: the 8BIM signature, the big-endian id, an empty name
// padded to two bytes, a four-byte big-endian size and the data, plus a zero byte when the size is
// odd so the next resource starts on an even offset; 7 bytes of data give 4 + 2 + 2 + 4 + 7 + 1 =
// 20 bytes.
QByteArray Resource(uint16_t id, const QByteArray &data)
{
    QByteArray out("8BIM");
    out.append(char(id >> 8));
    out.append(char(id & 0xFF));
    out += QByteArray(2, '\0');
    for (int i = 3; i >= 0; --i)
        out.append(char(uint32_t(data.size()) >> (8 * i)));
    out += data;
    if (data.size() & 1)
        out.append('\0');
    return out;
}

// The signature that opens a Photoshop APP13 block, with its terminating zero counted in the 14
// bytes.
const QByteArray Photoshop("Photoshop 3.0\0", 14);

} // namespace

TEST(JpegMetadata, IptcRecordsThroughThePhotoshopBlock)
{
    TPxIPTCInfoList list;
    list.AddRecord(2, 0, QByteArray("\x00\x02", 2)); // the record version is not written back
    list.AddRecord(2, 120, "A caption");
    list.AddRecord(2, 25, QByteArray());            // empty: left out
    list.AddRecord(2, 116, QByteArray(40000, 'c')); // needs the extended length
    const QByteArray block = list.BuildPhotoshopBlock();
    // The block starts with the signature and then resource 0404h, the one that holds the IPTC
    // records.
    ASSERT_TRUE(block.startsWith(Photoshop + "8BIM\x04\x04"));

    TPxIPTCInfoList read;
    read.ParseFromPhotoshopBlock(block);
    // A list filled by parsing counts as unchanged, which is what lets BuildJpegMetadata keep an
    // APP13 marker as it was read.
    EXPECT_FALSE(read.Changed());
    // Two records survive, the caption first and the 40000-byte record second, since the version
    // record and the empty one are not written.
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Item(0).Dataset, 120);
    EXPECT_EQ(read.Item(0).Data, QByteArray("A caption"));
    EXPECT_EQ(read.Item(1).Data.size(), 40000);

    TPxIPTCInfoList none;
    none.AddRecord(2, 0, "x");
    // A list holding only the version record has nothing to write, so the block is empty, without
    // even the signature.
    EXPECT_TRUE(none.BuildPhotoshopBlock().isEmpty());

    // Damaged blocks end the list where they stop making sense.
    for (int cut = 0; cut < block.size(); cut += 7) {
        TPxIPTCInfoList part;
        part.ParseFromPhotoshopBlock(block.left(cut));
        EXPECT_LE(part.Count(), 2);
    }
}

TEST(JpegMetadata, SavingRewritesOnlyTheIptcResource)
{
    TIOParamsVals p;
    // A second resource beside the IPTC one, which a rebuilt marker must carry over byte for byte.
    const QByteArray resolution = Resource(0x03ED, QByteArray(16, '\x01'));
    p.JPEGMarkerList.AddMarker(0xFE, "comment");
    // The IPTC resource holds one record in the standard layout: the 1Ch tag marker, record 2,
    // dataset 78h (120), a two-byte length of 2 and the text.
    p.JPEGMarkerList.AddMarker(APP13, Photoshop + resolution +
                                          Resource(0x0404, QByteArray("\x1C\x02\x78\x00\x02hi", 7)));
    ParseJpegMetadata(p);
    ASSERT_EQ(p.IPTCInfo.Count(), 1);
    EXPECT_EQ(p.IPTCInfo.Item(0).Data, QByteArray("hi"));

    // Unchanged IPTC: the marker stays as read.
    const QByteArray before = p.JPEGMarkerList.MarkerData(1);
    BuildJpegMetadata(p);
    EXPECT_EQ(p.JPEGMarkerList.MarkerData(1), before);

    p.IPTCInfo.AddRecord(2, 80, "author");
    BuildJpegMetadata(p);
    // The changed list rebuilds the existing APP13 marker in place rather than adding one, and the
    // other resource survives inside it.
    ASSERT_EQ(p.JPEGMarkerList.Count(), 2);
    const QByteArray rebuilt = p.JPEGMarkerList.MarkerData(1);
    EXPECT_TRUE(rebuilt.contains(resolution));
    TPxIPTCInfoList check;
    check.ParseFromPhotoshopBlock(rebuilt);
    EXPECT_EQ(check.Count(), 2);

    // Nothing left: without other resources the marker goes; with them only the IPTC part does.
    p.IPTCInfo.Clear();
    BuildJpegMetadata(p);
    ASSERT_EQ(p.JPEGMarkerList.Count(), 2);
    EXPECT_EQ(p.JPEGMarkerList.MarkerData(1), Photoshop + resolution);
    TIOParamsVals q;
    q.JPEGMarkerList.AddMarker(APP13, Photoshop + Resource(0x0404, QByteArray("\x1C\x02\x78\x00\x02hi", 7)));
    q.IPTCInfo.Clear();
    BuildJpegMetadata(q);
    EXPECT_EQ(q.JPEGMarkerList.IndexOf(APP13), -1);
    // A fresh parameter set writes an IPTC marker only when it has records.
    TIOParamsVals fresh;
    BuildJpegMetadata(fresh);
    EXPECT_EQ(fresh.JPEGMarkerList.Count(), 0);
    fresh.IPTCInfo.AddRecord(2, 5, "title");
    BuildJpegMetadata(fresh);
    // The new marker goes at the front of the empty list.
    EXPECT_EQ(fresh.JPEGMarkerList.IndexOf(APP13), 0);
}

TEST(JpegMetadata, ExifBlockRoundTrip)
{
    TIOParamsVals p;
    // Every field gets a value away from its default, so the round trip shows each one is written
    // and read.
    TPxExifData &x = p.EXIF;
    x.HasData = true;
    x.ImageDescription = "desc";
    x.Make = "Maker";
    x.Model = "Model 7";
    x.Orientation = 6;
    x.XResolution = 118;
    x.YResolution = 72.5;
    x.ResolutionUnit = 3;
    x.Software = "Quillora";
    x.DateTime = "2024:01:02 03:04:05";
    x.Artist = "me";
    x.Copyright = "(c)";
    x.WhitePoint[0] = 0.3127;
    x.WhitePoint[1] = 0.329;
    x.ReferenceBlackWhite[1] = 255;
    x.ExposureTime = 0.004;
    x.FNumber = 2.8;
    x.ISOSpeedRatings[0] = 200;
    x.DateTimeOriginal = "2024:01:02 03:04:05";
    x.FocalLength = 35;
    // A UserComment begins with an eight-byte character code, here ASCII padded with zeros, and is
    // compared as raw bytes.
    x.UserComment = QByteArray("ASCII\0\0\0note", 12);
    x.ColorSpace = 1;
    x.ExifImageWidth = 640;
    x.ExifImageHeight = 480;

    BuildJpegMetadata(p);
    ASSERT_EQ(p.JPEGMarkerList.IndexOf(APP1), 0);
    const QByteArray marker = p.JPEGMarkerList.MarkerData(0);
    // The written marker is the Exif header with its two zero bytes, followed by a little-endian
    // TIFF header.
    ASSERT_TRUE(marker.startsWith(QByteArray("Exif\0\0II*\0", 10)));

    TIOParamsVals read;
    // The parse starts from a copy of the written markers only, so every value checked comes from
    // the bytes.
    read.JPEGMarkerList.Assign(p.JPEGMarkerList);
    ParseJpegMetadata(read);
    const TPxExifData &y = read.EXIF;
    EXPECT_TRUE(y.HasData);
    EXPECT_EQ(y.Make, x.Make);
    EXPECT_EQ(y.Model, x.Model);
    EXPECT_EQ(y.ImageDescription, x.ImageDescription);
    EXPECT_EQ(y.Orientation, 6);
    EXPECT_EQ(read.TIFFOrientation(), 6);
    EXPECT_DOUBLE_EQ(y.XResolution, 118);
    EXPECT_DOUBLE_EQ(y.YResolution, 72.5);
    EXPECT_EQ(y.ResolutionUnit, 3);
    EXPECT_EQ(y.Copyright, x.Copyright);
    // The white point and exposure time are checked only to within 1e-4, the other numbers to
    // double precision.
    EXPECT_NEAR(y.WhitePoint[0], 0.3127, 1e-4);
    EXPECT_DOUBLE_EQ(y.ReferenceBlackWhite[1], 255);
    EXPECT_NEAR(y.ExposureTime, 0.004, 1e-4);
    EXPECT_DOUBLE_EQ(y.FNumber, 2.8);
    EXPECT_EQ(y.ISOSpeedRatings[0], 200);
    EXPECT_EQ(y.DateTimeOriginal, x.DateTimeOriginal);
    EXPECT_DOUBLE_EQ(y.FocalLength, 35);
    EXPECT_EQ(y.UserComment, x.UserComment);
    EXPECT_EQ(y.ExifImageWidth, 640);
    EXPECT_EQ(y.ExifImageHeight, 480);

    // A second save replaces the EXIF marker and leaves an XMP APP1 alone.
    p.JPEGMarkerList.InsertMarker(0, APP1, "http://ns.adobe.com/xap/1.0/\0<x/>");
    p.EXIF.Make = "Other";
    BuildJpegMetadata(p);
    // Still two markers: the EXIF marker is replaced rather than written again, and the XMP one
    // keeps first place.
    ASSERT_EQ(p.JPEGMarkerList.Count(), 2);
    EXPECT_TRUE(p.JPEGMarkerList.MarkerData(0).startsWith("http://"));
    EXPECT_TRUE(p.JPEGMarkerList.MarkerData(1).contains("Other"));
}

TEST(JpegMetadata, ExifThumbnailAndBigEndianFiles)
{
    // A big-endian TIFF with IFD0 (orientation 3) and IFD1 pointing at a JPEG thumbnail.
    QImage thumb(4, 2, QImage::Format_RGB32);
    thumb.fill(qRgb(255, 0, 0));
    // A real 4 by 2 red JPEG, encoded by Qt, serves as the thumbnail.
    QByteArray jpeg;
    QBuffer jb(&jpeg);
    jb.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&jb, "jpeg").write(thumb));

    // Big-endian 16- and 32-bit fields, matching the MM byte order of this TIFF.
    const auto be16 = [](int v) { return QByteArray(1, char(v >> 8)) + QByteArray(1, char(v & 0xFF)); };
    const auto be32 = [&](uint32_t v) { return be16(int(v >> 16)) + be16(int(v & 0xFFFF)); };
    // The header: MM, the value 42, and IFD0 at offset 8.
    QByteArray tiff = QByteArray("MM\0*", 4) + be32(8);
    // IFD0 takes 2 + 12 + 4 bytes, so it ends at 26, where IFD1 begins; its one entry is tag 0112h
    // of type SHORT with value 3, padded to four bytes.
    tiff += be16(1) + be16(0x0112) + be16(3) + be32(1) + be16(3) + be16(0) + be32(26); // IFD0 -> IFD1 at 26
    // IFD1 holds the thumbnail's offset and byte length; its 2 + 24 + 4 bytes end at 56, which is
    // where the JPEG is appended and what tag 0201h points at.
    tiff += be16(2) + be16(0x0201) + be16(4) + be32(1) + be32(56) + be16(0x0202) + be16(4) + be32(1) +
            be32(uint32_t(jpeg.size())) + be32(0);
    ASSERT_EQ(tiff.size(), 56);
    tiff += jpeg;

    TIOParamsVals p;
    // In the APP1 marker the TIFF follows the six-byte Exif header, and its offsets count from the
    // start of the TIFF.
    p.JPEGMarkerList.AddMarker(APP1, QByteArray("Exif\0\0", 6) + tiff);
    ParseJpegMetadata(p);
    EXPECT_EQ(p.EXIF.Orientation, 3);
    ASSERT_TRUE(p.EXIFThumbnail);
    EXPECT_EQ(p.EXIFThumbnail->Width(), 4);
    // Scan lines store blue, green, red, so byte 2 of the first pixel is its red value.
    EXPECT_GT(p.EXIFThumbnail->ScanLine(0)[2], 200); // red

    // Every truncation, and offsets pointing anywhere, read without harm.
    for (int cut = 0; cut <= tiff.size(); ++cut) {
        TIOParamsVals q;
        ParseExifTiff(tiff.left(cut), q);
    }
    QByteArray hostile = tiff;
    // Offsets 4, 7, and so on up to 52 each get FFFFh in two bytes, which lands on counts, tags,
    // types and offsets alike and sends pointers far past the end.
    for (int i = 4; i + 4 <= 56; i += 3) {
        QByteArray h = hostile;
        h[i] = char(0xFF);
        h[i + 1] = char(0xFF);
        TIOParamsVals q;
        ParseExifTiff(h, q);
    }
}
