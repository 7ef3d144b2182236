/*
 * Converts between the metadata that JPEG markers hold and the program's own structures. On
 * reading, ParseJpegMetadata takes the first APP13 marker and the first APP1 marker that starts
 * with "Exif". The first goes to TPxIPTCInfoList for its IPTC datasets. The second goes to
 * ParseExifTiff, which walks IFD0, the EXIF IFD and the thumbnail IFD through TTiffReader, ReadIfd
 * and StoreEntry, filling a TPxExifData and an optional thumbnail bitmap. On writing,
 * BuildJpegMetadata rebuilds the IPTC resource only when the list reports a change, keeping the
 * block's other resources, and replaces or adds the EXIF marker with a little-endian TIFF made by
 * BuildExifTiff. Both directions share the marker list in TIOParamsVals.
 */
#include "imageio/jpeg_metadata.h"

#include "image/px_bitmap.h"
#include "imageio/io_params.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

// Two published layouts live in JPEG markers:
//
// APP13, Photoshop image resources:
//   "Photoshop 3.0" 00, then resources: "8BIM", id (2, big-endian), name (Pascal string padded to
//   an even length), size (4, big-endian), data padded to an even length. Resource 0x0404 holds the
//   IPTC datasets: 1C, record, dataset, length (2, big-endian; with the top bit set, the low bits
//   give how many bytes of length follow), data.
//
// APP1, "Exif" 00 00 and a TIFF structure:
//   "II" 2A 00 (or "MM" 00 2A), offset of IFD0; an IFD is a count, 12-byte entries (tag, type,
//   count, value or offset) and the offset of the next IFD. IFD0 points to the EXIF IFD (tag
//   0x8769); the IFD after IFD0 describes the thumbnail.
//
// Every offset and length read is checked against the data before use.

namespace {

// The 14 bytes include the terminating zero, which the two-argument constructor keeps.
const QByteArray PhotoshopSignature("Photoshop 3.0\0", 14);
// "Exif" and two zero bytes; the TIFF header begins right after these 6 bytes.
const QByteArray ExifSignature("Exif\0\0", 6);
constexpr uint8_t APP1 = 0xE1;
constexpr uint8_t APP13 = 0xED;
constexpr uint16_t IptcResource = 0x0404;

// Reads 1 to 4 bytes big-endian, so bytes 12 34 give 0x1234. There is no bounds check: callers
// must make sure at + bytes lies within d.
uint32_t BE(const QByteArray &d, qsizetype at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | uint8_t(d[at + i]);
    return v;
}

// The inverse of BE. PutBE(out, 0x1234, 2) appends 12 34; bits above the requested byte count are
// dropped.
void PutBE(QByteArray &out, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char(v >> (8 * i)));
}

struct TResource
{
    uint16_t Id = 0;
    QByteArray Name; // the Pascal string with its padding, as stored
    QByteArray Data;
};

// The resources of a Photoshop block; stops at the first one that does not fit.
std::vector<TResource> ParseResources(const QByteArray &block)
{
    std::vector<TResource> resources;
    if (!block.startsWith(PhotoshopSignature))
        return resources;
    qsizetype p = PhotoshopSignature.size();
    const qsizetype n = block.size();
    // Each resource needs at least the signature, the id, a 2-byte empty name and the 4-byte size,
    // 12 bytes in all. A tag other than 8BIM ends the walk.
    while (p + 4 + 2 + 2 + 4 <= n && block.mid(p, 4) == "8BIM") {
        TResource r;
        r.Id = uint16_t(BE(block, p + 4, 2));
        qsizetype q = p + 6;
        // The length byte plus the text, rounded up to even: a length byte of 0 gives 2, 3 gives
        // 4, 4 gives 6. block[q] is in range because the loop condition guaranteed 12 bytes from
        // p.
        const qsizetype nameLength = (1 + uint8_t(block[q]) + 1) & ~qsizetype(1);
        if (q + nameLength + 4 > n)
            break;
        r.Name = block.mid(q, nameLength);
        q += nameLength;
        const uint32_t size = BE(block, q, 4);
        q += 4;
        // The comparison subtracts first and works unsigned, so a huge size from a damaged file
        // cannot overflow q.
        if (size > uint32_t(n - q))
            break;
        r.Data = block.mid(q, qsizetype(size));
        // Data is padded to an even length. If the pad byte is missing at the end of the block,
        // the next loop check simply fails.
        q += size + (size & 1);
        resources.push_back(r);
        p = q;
    }
    return resources;
}

QByteArray BuildResources(const std::vector<TResource> &resources)
{
    QByteArray out = PhotoshopSignature;
    for (const TResource &r : resources) {
        out += "8BIM";
        PutBE(out, r.Id, 2);
        // An empty name is written as a zero length byte plus its pad. Names from ParseResources
        // already carry their padding and are copied unchanged.
        out += r.Name.isEmpty() ? QByteArray(2, '\0') : r.Name;
        PutBE(out, uint32_t(r.Data.size()), 4);
        out += r.Data;
        if (r.Data.size() & 1)
            out.append('\0');
    }
    return out;
}

QByteArray IptcDatasets(const TPxIPTCInfoList &list)
{
    QByteArray out;
    for (int i = 0; i < list.Count(); ++i) {
        const TPxIPTCInfoList::TRecord &r = list.Item(i);
        // Dataset 2:0 and datasets with no data are not written.
        if ((r.Record == 2 && r.Dataset == 0) || r.Data.isEmpty())
            continue;
        out.append(char(0x1C));
        out.append(char(r.Record));
        out.append(char(r.Dataset));
        // Lengths below 0x8000 use the 2-byte form. Larger ones use 0x8004 followed by a 4-byte
        // length, so 40,000 bytes become 80 04 00 00 9C 40.
        if (r.Data.size() < 0x8000) {
            PutBE(out, uint32_t(r.Data.size()), 2);
        } else {
            PutBE(out, 0x8004, 2);
            PutBE(out, uint32_t(r.Data.size()), 4);
        }
        out += r.Data;
    }
    return out;
}

// ---- TIFF structure of the EXIF block -----------------------------------------------------------

class TTiffReader
{
public:
    // Needs at least the 8-byte header. The first two bytes give the byte order: II is
    // little-endian, MM big-endian. The reader holds only a reference, so it must not outlive
    // data.
    explicit TTiffReader(const QByteArray &data) : FData(data)
    {
        if (data.size() >= 8 && data.startsWith("II*\0"))
            FLittle = true;
        else if (data.size() >= 8 && data.startsWith(QByteArray("MM\0*", 4)))
            FLittle = false;
        else
            FValid = false;
    }
    bool Valid() const { return FValid; }
    // Reads 1 to 4 bytes in the file's byte order. A read out of range yields 0 instead of
    // failing, and the parsers treat that as an absent value.
    uint32_t U(qsizetype at, int bytes) const
    {
        if (at < 0 || at + bytes > FData.size())
            return 0;
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            const int shift = FLittle ? 8 * i : 8 * (bytes - 1 - i);
            v |= uint32_t(uint8_t(FData[at + i])) << shift;
        }
        return v;
    }
    qsizetype Size() const { return FData.size(); }
    const QByteArray &Data() const { return FData; }

private:
    const QByteArray &FData;
    bool FLittle = true;
    bool FValid = true;
};

struct TTiffEntry
{
    uint16_t Tag = 0;
    uint16_t Type = 0;
    uint32_t Count = 0;
    qsizetype ValueAt = 0; // where the value's bytes start; checked to lie inside the data
};

// Byte size of one value of each TIFF field type. Types not listed, including the float types 11
// and 12, give 0, and ReadIfd drops such entries.
int TypeSize(uint16_t type)
{
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
        return 4;
    case 5:
    case 10:
        return 8;
    default:
        return 0;
    }
}

// The entries of the IFD at offset whose values lie within the data, and the next IFD's offset.
std::vector<TTiffEntry> ReadIfd(const TTiffReader &r, uint32_t offset, uint32_t &next)
{
    std::vector<TTiffEntry> entries;
    next = 0;
    // An offset below 8 would point into the header. Every offset counts from the start of the
    // TIFF data.
    if (offset < 8 || qsizetype(offset) + 2 > r.Size())
        return entries;
    const int count = int(r.U(offset, 2));
    // Three entries at offset 8 end at byte 46, and the 4-byte next offset must fit too, so the
    // data needs 50 bytes; otherwise nothing is returned and next stays 0.
    const qsizetype end = qsizetype(offset) + 2 + qsizetype(count) * 12;
    if (end + 4 > r.Size())
        return entries;
    for (int i = 0; i < count; ++i) {
        const qsizetype e = offset + 2 + qsizetype(i) * 12;
        TTiffEntry t;
        t.Tag = uint16_t(r.U(e, 2));
        t.Type = uint16_t(r.U(e + 2, 2));
        t.Count = r.U(e + 4, 4);
        const int size = TypeSize(t.Type);
        if (size == 0)
            continue;
        // Computed in 64 bits so count times size cannot wrap: a count of 0xFFFFFFFF of type 5
        // stays above the data size and the entry is dropped.
        const uint64_t bytes = uint64_t(size) * t.Count;
        // Values of 4 bytes or fewer sit inside the entry itself, for example two SHORTs; a single
        // RATIONAL (8 bytes) lies at the offset stored there.
        t.ValueAt = bytes <= 4 ? e + 8 : qsizetype(r.U(e + 8, 4));
        if (bytes > uint64_t(r.Size()) || t.ValueAt < 0 || uint64_t(t.ValueAt) + bytes > uint64_t(r.Size()))
            continue;
        entries.push_back(t);
    }
    // Read even when some entries were dropped, so the thumbnail IFD can still be found.
    next = r.U(end, 4);
    return entries;
}

// Returns element index as a double. An index at or past Count, or a rational with a zero
// denominator, gives 0; a RATIONAL of 72/1 gives 72.0 and an SRATIONAL of -1/3 gives about -0.333.
double RealAt(const TTiffReader &r, const TTiffEntry &e, uint32_t index)
{
    if (index >= e.Count)
        return 0;
    const qsizetype at = e.ValueAt + qsizetype(index) * TypeSize(e.Type);
    switch (e.Type) {
    case 3:
        return r.U(at, 2);
    case 4:
        return r.U(at, 4);
    case 9:
        return int32_t(r.U(at, 4));
    case 5: {
        const uint32_t den = r.U(at + 4, 4);
        return den ? double(r.U(at, 4)) / den : 0;
    }
    case 10: {
        const int32_t den = int32_t(r.U(at + 4, 4));
        return den ? double(int32_t(r.U(at, 4))) / den : 0;
    }
    default:
        return r.U(at, 1);
    }
}

// Values of damaged files may lie outside every integer range; they are clamped, never cast blind.
int32_t IntOf(double v)
{
    // v == v is false only for NaN, which maps to 0; other values saturate, so 3e9 gives
    // 2147483647.
    return v == v ? int32_t(std::clamp(v, -2147483648.0, 2147483647.0)) : 0;
}

uint32_t UIntOf(double v)
{
    // Negative values give 0 and values beyond the 32-bit range give its maximum.
    return v == v ? uint32_t(std::clamp(v, 0.0, 4294967295.0)) : 0;
}

QByteArray BytesOf(const TTiffReader &r, const TTiffEntry &e)
{
    // count times size is known to fit the data, because ReadIfd checked it.
    return r.Data().mid(e.ValueAt, qsizetype(e.Count) * TypeSize(e.Type));
}

// Texts end at their terminator, whatever type the file gave them.
QByteArray TextOf(const TTiffReader &r, const TTiffEntry &e)
{
    QByteArray t = BytesOf(r, e);
    // All trailing zeros are removed, so a padded "ABC\0\0" comes out as "ABC".
    while (!t.isEmpty() && t.endsWith('\0'))
        t.chop(1);
    return t;
}

// Tags of the EXIF block and where they go.
enum : uint16_t {
    tagImageDescription = 0x010E,
    tagMake = 0x010F,
    tagModel = 0x0110,
    tagOrientation = 0x0112,
    tagXResolution = 0x011A,
    tagYResolution = 0x011B,
    tagResolutionUnit = 0x0128,
    tagSoftware = 0x0131,
    tagDateTime = 0x0132,
    tagArtist = 0x013B,
    tagWhitePoint = 0x013E,
    tagPrimaryChromaticities = 0x013F,
    tagThumbnailOffset = 0x0201,
    tagThumbnailLength = 0x0202,
    tagYCbCrCoefficients = 0x0211,
    tagReferenceBlackWhite = 0x0214,
    tagCopyright = 0x8298,
    tagExposureTime = 0x829A,
    tagFNumber = 0x829D,
    tagExifIfd = 0x8769,
    tagISOSpeedRatings = 0x8827,
    tagDateTimeOriginal = 0x9003,
    tagDateTimeDigitized = 0x9004,
    tagFocalLength = 0x920A,
    tagUserComment = 0x9286,
    tagColorSpace = 0xA001,
    tagPixelXDimension = 0xA002,
    tagPixelYDimension = 0xA003,
};

void StoreEntry(const TTiffReader &r, const TTiffEntry &e, TPxExifData &x, uint32_t &exifIfd)
{
    // Copies the first n elements; if the file holds fewer, the rest become 0 through RealAt.
    const auto reals = [&](double *target, int n) {
        for (int i = 0; i < n; ++i)
            target[i] = RealAt(r, e, uint32_t(i));
    };
    switch (e.Tag) {
    case tagImageDescription:
        x.ImageDescription = TextOf(r, e);
        break;
    case tagMake:
        x.Make = TextOf(r, e);
        break;
    case tagModel:
        x.Model = TextOf(r, e);
        break;
    case tagOrientation:
        x.Orientation = IntOf(RealAt(r, e, 0));
        break;
    case tagXResolution:
        x.XResolution = RealAt(r, e, 0);
        break;
    case tagYResolution:
        x.YResolution = RealAt(r, e, 0);
        break;
    case tagResolutionUnit:
        x.ResolutionUnit = IntOf(RealAt(r, e, 0));
        break;
    case tagSoftware:
        x.Software = TextOf(r, e);
        break;
    case tagDateTime:
        x.DateTime = TextOf(r, e);
        break;
    case tagArtist:
        x.Artist = TextOf(r, e);
        break;
    case tagWhitePoint:
        reals(x.WhitePoint, 2);
        break;
    case tagPrimaryChromaticities:
        reals(x.PrimaryChromaticities, 6);
        break;
    case tagYCbCrCoefficients:
        reals(x.YCbCrCoefficients, 3);
        break;
    case tagReferenceBlackWhite:
        reals(x.ReferenceBlackWhite, 6);
        break;
    case tagCopyright:
        x.Copyright = TextOf(r, e);
        break;
    case tagExposureTime:
        x.ExposureTime = RealAt(r, e, 0);
        break;
    case tagFNumber:
        x.FNumber = RealAt(r, e, 0);
        break;
    case tagExifIfd:
        // Only records where the EXIF IFD lies; ParseExifTiff follows it once IFD0 is done.
        exifIfd = UIntOf(RealAt(r, e, 0));
        break;
    case tagISOSpeedRatings:
        x.ISOSpeedRatings[0] = IntOf(RealAt(r, e, 0));
        // A second rating is read if the entry holds one, otherwise it becomes 0.
        x.ISOSpeedRatings[1] = IntOf(RealAt(r, e, 1));
        break;
    case tagDateTimeOriginal:
        x.DateTimeOriginal = TextOf(r, e);
        break;
    case tagDateTimeDigitized:
        x.DateTimeDigitized = TextOf(r, e);
        break;
    case tagFocalLength:
        x.FocalLength = RealAt(r, e, 0);
        break;
    case tagUserComment:
        x.UserComment = BytesOf(r, e); // a character-code prefix and text, taken whole
        break;
    case tagColorSpace:
        x.ColorSpace = IntOf(RealAt(r, e, 0));
        break;
    case tagPixelXDimension:
        x.ExifImageWidth = IntOf(RealAt(r, e, 0));
        break;
    case tagPixelYDimension:
        x.ExifImageHeight = IntOf(RealAt(r, e, 0));
        break;
    default:
        break;
    }
}

// ---- Writing the TIFF structure (little-endian) -------------------------------------------------

struct TOutEntry
{
    uint16_t Tag;
    uint16_t Type;
    uint32_t Count;
    QByteArray Value; // little-endian bytes
};

void PutLE(QByteArray &out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char(v >> (8 * i)));
}

TOutEntry Ascii(uint16_t tag, const QByteArray &text)
{
    // The count includes the terminating zero: "ABC" gives a count of 4 and 4 value bytes, which
    // still fit inside the entry.
    return {tag, 2, uint32_t(text.size() + 1), text + QByteArray(1, '\0')};
}

TOutEntry Short(uint16_t tag, int value)
{
    QByteArray v;
    PutLE(v, uint32_t(value), 2);
    return {tag, 3, 1, v};
}

TOutEntry Long(uint16_t tag, uint32_t value)
{
    QByteArray v;
    PutLE(v, value, 4);
    return {tag, 4, 1, v};
}

// A real as an unsigned fraction: whole numbers over 1, others over 10,000.
TOutEntry Rationals(uint16_t tag, const double *values, int n)
{
    QByteArray v;
    for (int i = 0; i < n; ++i) {
        // Type 5 is unsigned, so negative values become 0.
        const double d = std::max(0.0, values[i]);
        // 72 becomes 72/1, 2.8 becomes 28000/10000 and 1/3 becomes 3333/10000; numerators saturate
        // at the 32-bit limit.
        const bool whole = d == std::floor(d) && d < 4294967295.0;
        const uint32_t den = whole ? 1 : 10000;
        const double num = std::min(std::round(d * den), 4294967295.0);
        PutLE(v, uint32_t(num), 4);
        PutLE(v, den, 4);
    }
    return {tag, 5, uint32_t(n), v};
}

bool AnyNonZero(const double *values, int n)
{
    // A group of values is written when any element is set; an all-zero array counts as absent.
    return std::any_of(values, values + n, [](double d) { return d != 0; });
}

// Size of an IFD with its out-of-line values.
qsizetype IfdSize(const std::vector<TOutEntry> &entries)
{
    // With three entries, one holding 6 bytes and one holding 9: 2 + 36 + 4 = 42, plus 6, plus 10
    // after padding, makes 58. Values of 4 bytes or less add nothing. The result must match
    // WriteIfd's layout, because BuildExifTiff uses it to place the EXIF IFD.
    qsizetype size = 2 + qsizetype(entries.size()) * 12 + 4;
    for (const TOutEntry &e : entries)
        if (e.Value.size() > 4)
            size += (e.Value.size() + 1) & ~qsizetype(1);
    return size;
}

void WriteIfd(QByteArray &out, std::vector<TOutEntry> entries, uint32_t next)
{
    // TIFF expects entries in ascending tag order, so callers may add them in any order. The
    // entries arrive by value, so the caller's list is left untouched.
    std::sort(entries.begin(), entries.end(),
              [](const TOutEntry &a, const TOutEntry &b) { return a.Tag < b.Tag; });
    const qsizetype start = out.size();
    // Out-of-line values follow the entries and the next offset. Offsets count from the start of
    // out, which begins with the TIFF header, so they are valid TIFF offsets.
    qsizetype data = start + 2 + qsizetype(entries.size()) * 12 + 4;
    QByteArray values;
    PutLE(out, uint32_t(entries.size()), 2);
    for (const TOutEntry &e : entries) {
        PutLE(out, e.Tag, 2);
        PutLE(out, e.Type, 2);
        PutLE(out, e.Count, 4);
        if (e.Value.size() <= 4) {
            // Short values are placed first and zero-padded to 4 bytes.
            out += e.Value + QByteArray(4 - e.Value.size(), '\0');
        } else {
            PutLE(out, uint32_t(data + values.size()), 4);
            values += e.Value;
            // The pad keeps each following value at an even offset and matches the rounding in
            // IfdSize.
            if (e.Value.size() & 1)
                values.append('\0');
        }
    }
    PutLE(out, next, 4);
    out += values;
}

} // namespace

// ---- IPTC list -----------------------------------------------------------------------------------

void TPxIPTCInfoList::ParseFromPhotoshopBlock(const QByteArray &block)
{
    // Replaces the whole list; resources other than 0x0404 in the block are ignored.
    FItems.clear();
    for (const TResource &r : ParseResources(block)) {
        if (r.Id != IptcResource)
            continue;
        const QByteArray &d = r.Data;
        qsizetype p = 0;
        // The walk stops at the first byte that is not 0x1C, or when fewer than 5 bytes remain.
        while (p + 5 <= d.size() && uint8_t(d[p]) == 0x1C) {
            const int record = uint8_t(d[p + 1]);
            const int dataset = uint8_t(d[p + 2]);
            uint32_t length = BE(d, p + 3, 2);
            p += 5;
            // A length of 0x8002 means the real length is in the next 2 bytes; a byte count
            // outside 1 to 4 ends the walk.
            if (length & 0x8000) {
                const int bytes = int(length & 0x7FFF);
                if (bytes < 1 || bytes > 4 || p + bytes > d.size())
                    break;
                length = BE(d, p, bytes);
                p += bytes;
            }
            // A dataset that runs past the resource is dropped, together with all that follow it.
            if (length > uint32_t(d.size() - p))
                break;
            FItems.push_back({record, dataset, d.mid(p, qsizetype(length))});
            p += length;
        }
    }
    // The list now matches the file, so BuildJpegMetadata leaves the resource alone unless the
    // list is edited.
    FChanged = false;
}

QByteArray TPxIPTCInfoList::BuildPhotoshopBlock() const
{
    const QByteArray datasets = IptcDatasets(*this);
    if (datasets.isEmpty())
        return {};
    // An empty name is stored here, and BuildResources writes it as two zero bytes.
    return BuildResources({TResource{IptcResource, {}, datasets}});
}

// ---- EXIF ---------------------------------------------------------------------------------------

bool ParseExifTiff(const QByteArray &tiff, TIOParamsVals &params)
{
    // Returns false only for a bad header; damaged IFDs just leave fields at their defaults.
    const TTiffReader r(tiff);
    if (!r.Valid())
        return false;
    TPxExifData x;
    x.HasData = true;
    uint32_t next = 0, exifIfd = 0;
    // Bytes 4 to 7 of the header give the offset of IFD0.
    const uint32_t ifd0 = r.U(4, 4);
    for (const TTiffEntry &e : ReadIfd(r, ifd0, next))
        StoreEntry(r, e, x, exifIfd);
    // The check stops a pointer back to IFD0 from reading that IFD twice.
    if (exifIfd && exifIfd != ifd0) {
        uint32_t unused = 0;
        for (const TTiffEntry &e : ReadIfd(r, exifIfd, unused))
            if (e.Tag != tagExifIfd)
                StoreEntry(r, e, x, exifIfd);
    }
    std::unique_ptr<TPxBitmap> thumbnail;
    // next is the IFD after IFD0. Comparing it with both earlier offsets avoids reading either of
    // them again as a thumbnail directory.
    if (next && next != ifd0 && next != exifIfd) {
        uint32_t unused = 0;
        uint32_t offset = 0, length = 0;
        for (const TTiffEntry &e : ReadIfd(r, next, unused)) {
            if (e.Tag == tagThumbnailOffset)
                offset = UIntOf(RealAt(r, e, 0));
            else if (e.Tag == tagThumbnailLength)
                length = UIntOf(RealAt(r, e, 0));
        }
        // The thumbnail is a JPEG stream inside the TIFF data, found by offset and length; their
        // sum is taken in 64 bits so it cannot wrap.
        if (offset && length && uint64_t(offset) + length <= uint64_t(tiff.size())) {
            const QImage image = QImage::fromData(tiff.mid(offset, length), "JPEG");
            if (!image.isNull()) {
                const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
                thumbnail = std::make_unique<TPxBitmap>();
                thumbnail->Allocate(rgb.width(), rgb.height(), TPxPixelFormat::px24RGB);
                for (int y = 0; y < rgb.height(); ++y) {
                    const uint8_t *s = rgb.constScanLine(y);
                    uint8_t *d = thumbnail->ScanLine(y);
                    for (int i = 0; i < rgb.width(); ++i) {
                        // Bytes are reversed within each pixel: Qt's RGB888 holds red, green,
                        // blue, and the bitmap receives blue, green, red.
                        d[3 * i] = s[3 * i + 2];
                        d[3 * i + 1] = s[3 * i + 1];
                        d[3 * i + 2] = s[3 * i];
                    }
                }
            }
        }
    }
    // The EXIF data and the thumbnail are replaced whole, so a file without a thumbnail clears any
    // thumbnail set earlier.
    params.EXIF = x;
    params.EXIFThumbnail = std::move(thumbnail);
    // An orientation of 0 (absent) leaves the params' orientation as it was.
    if (x.Orientation > 0)
        params.SetEXIFOrientation(x.Orientation);
    return true;
}

QByteArray BuildExifTiff(const TPxExifData &x)
{
    std::vector<TOutEntry> ifd0, exif;
    const auto text = [](std::vector<TOutEntry> &list, uint16_t tag, const QByteArray &t) {
        if (!t.isEmpty())
            list.push_back(Ascii(tag, t));
    };
    text(ifd0, tagImageDescription, x.ImageDescription);
    text(ifd0, tagMake, x.Make);
    text(ifd0, tagModel, x.Model);
    // Shorts are written only within 1..65535, so the 16-bit write cannot wrap.
    if (x.Orientation > 0 && x.Orientation <= 0xFFFF)
        ifd0.push_back(Short(tagOrientation, x.Orientation));
    if (x.XResolution > 0)
        ifd0.push_back(Rationals(tagXResolution, &x.XResolution, 1));
    if (x.YResolution > 0)
        ifd0.push_back(Rationals(tagYResolution, &x.YResolution, 1));
    if (x.ResolutionUnit > 0 && x.ResolutionUnit <= 0xFFFF)
        ifd0.push_back(Short(tagResolutionUnit, x.ResolutionUnit));
    text(ifd0, tagSoftware, x.Software);
    text(ifd0, tagDateTime, x.DateTime);
    text(ifd0, tagArtist, x.Artist);
    if (AnyNonZero(x.WhitePoint, 2))
        ifd0.push_back(Rationals(tagWhitePoint, x.WhitePoint, 2));
    if (AnyNonZero(x.PrimaryChromaticities, 6))
        ifd0.push_back(Rationals(tagPrimaryChromaticities, x.PrimaryChromaticities, 6));
    if (AnyNonZero(x.YCbCrCoefficients, 3))
        ifd0.push_back(Rationals(tagYCbCrCoefficients, x.YCbCrCoefficients, 3));
    if (AnyNonZero(x.ReferenceBlackWhite, 6))
        ifd0.push_back(Rationals(tagReferenceBlackWhite, x.ReferenceBlackWhite, 6));
    text(ifd0, tagCopyright, x.Copyright);

    if (x.ExposureTime > 0)
        exif.push_back(Rationals(tagExposureTime, &x.ExposureTime, 1));
    if (x.FNumber > 0)
        exif.push_back(Rationals(tagFNumber, &x.FNumber, 1));
    if (x.ISOSpeedRatings[0] > 0) {
        QByteArray v;
        // The second rating is written only if it is positive; each rating is capped at 65535.
        const int n = x.ISOSpeedRatings[1] > 0 ? 2 : 1;
        for (int i = 0; i < n; ++i)
            PutLE(v, uint32_t(std::min(x.ISOSpeedRatings[i], 0xFFFF)), 2);
        exif.push_back({tagISOSpeedRatings, 3, uint32_t(n), v});
    }
    text(exif, tagDateTimeOriginal, x.DateTimeOriginal);
    text(exif, tagDateTimeDigitized, x.DateTimeDigitized);
    if (x.FocalLength > 0)
        exif.push_back(Rationals(tagFocalLength, &x.FocalLength, 1));
    if (!x.UserComment.isEmpty())
        exif.push_back({tagUserComment, 7, uint32_t(x.UserComment.size()), x.UserComment});
    if (x.ColorSpace > 0 && x.ColorSpace <= 0xFFFF)
        exif.push_back(Short(tagColorSpace, x.ColorSpace));
    if (x.ExifImageWidth > 0)
        exif.push_back(Long(tagPixelXDimension, uint32_t(x.ExifImageWidth)));
    if (x.ExifImageHeight > 0)
        exif.push_back(Long(tagPixelYDimension, uint32_t(x.ExifImageHeight)));

    // The placeholder makes IfdSize count the pointer entry before its real value is known.
    if (!exif.empty())
        ifd0.push_back(Long(tagExifIfd, 0)); // the offset is filled in below
    QByteArray out("II*\0", 4);
    // IFD0 follows directly after the 8-byte header.
    PutLE(out, 8, 4);
    // The EXIF IFD follows IFD0 and its values; an IFD0 of 58 bytes puts it at offset 66.
    const uint32_t exifOffset = uint32_t(8 + IfdSize(ifd0));
    for (TOutEntry &e : ifd0)
        if (e.Tag == tagExifIfd)
            e = Long(tagExifIfd, exifOffset);
    // The next offset is 0, so no thumbnail IFD is written and a thumbnail read from a file is not
    // stored back here.
    WriteIfd(out, ifd0, 0);
    if (!exif.empty())
        WriteIfd(out, exif, 0);
    return out;
}

// ---- Markers ------------------------------------------------------------------------------------

void ParseJpegMetadata(TIOParamsVals &params)
{
    const TPxMarkerList &markers = params.JPEGMarkerList;
    // Only the first APP13 marker is read; without one, the IPTC list keeps its current contents.
    const int app13 = markers.IndexOf(APP13);
    if (app13 >= 0)
        params.IPTCInfo.ParseFromPhotoshopBlock(markers.MarkerData(app13));
    for (int i = 0; i < markers.Count(); ++i)
        if (markers.MarkerType(i) == APP1 && markers.MarkerData(i).startsWith("Exif")) {
            const QByteArray data = markers.MarkerData(i);
            ParseExifTiff(data.mid(ExifSignature.size()), params);
            break;
        }
}

void BuildJpegMetadata(TIOParamsVals &params)
{
    TPxMarkerList &markers = params.JPEGMarkerList;
    // When the IPTC list is unchanged, the APP13 marker stays exactly as read.
    if (params.IPTCInfo.Changed()) {
        // The IPTC resource is written anew; the other resources of the block (resolution,
        // thumbnails, paths) stay as the file had them.
        const int index = markers.IndexOf(APP13);
        std::vector<TResource> kept;
        if (index >= 0)
            for (const TResource &r : ParseResources(markers.MarkerData(index)))
                if (r.Id != IptcResource)
                    kept.push_back(r);
        const QByteArray datasets = IptcDatasets(params.IPTCInfo);
        if (!datasets.isEmpty())
            kept.push_back(TResource{IptcResource, {}, datasets});
        // If no resource remains, the marker is removed; otherwise it is rewritten in place or
        // appended.
        if (kept.empty()) {
            if (index >= 0)
                markers.DeleteMarker(index);
        } else if (index >= 0) {
            markers.SetMarker(index, APP13, BuildResources(kept));
        } else {
            markers.AddMarker(APP13, BuildResources(kept));
        }
    }
    // The EXIF marker is rebuilt from the fields alone, so only the tags BuildExifTiff writes end
    // up in it.
    if (params.EXIF.HasData) {
        const QByteArray data = ExifSignature + BuildExifTiff(params.EXIF);
        // Only an EXIF marker is replaced; an APP1 holding XMP stays.
        int index = -1;
        for (int i = 0; i < markers.Count() && index < 0; ++i)
            if (markers.MarkerType(i) == APP1 && markers.MarkerData(i).startsWith("Exif"))
                index = i;
        if (index >= 0)
            markers.SetMarker(index, APP1, data);
        else
            markers.AddMarker(APP1, data);
    }
}
