#include "imageio/io_params.h"

#include "platform/cp1252.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

// The parameter file is the fields of a parameter set one after another, with no names or gaps:
// Int32 little-endian, one byte for UInt8 and Booleans, colours as blue-green-red, reals as IEEE
// doubles, texts as an Int32 count and the bytes. The version first says which fields follow: each
// field has the version it came with, and an older file simply lacks the newer ones, which then keep
// their values. One list of fields (Transfer) serves both directions, so writer and reader cannot
// drift apart.
//
// Reading goes into a copy that is applied only when the file is whole. The current version's
// writer writes every field, so a file of that version that ends early is damaged. Older versions
// are not held to the table: their writers stopped earlier than the fields their version number
// names (a version-2 file may end after the icon index), so such a file that ends between two
// fields is whole and gives the fields it has; the missing ones keep their values. A file that
// ends inside a field, or a count or length larger than the bytes left or negative, leaves the
// parameters as they were, whatever the version.

namespace {

// A parameter file holds a few hundred bytes plus the markers and texts of the last picture read.
constexpr qint64 MaxParameterFileSize = 16 * 1024 * 1024;

class TWriter
{
public:
    QByteArray Bytes;
    static constexpr bool Reading = false;
    static constexpr bool Ok = true;
    static constexpr bool Ended = false;
    int Version = TIOParamsVals::ParameterFileVersion;

    void Int(int32_t &v)
    {
        char b[4];
        const uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i)
            b[i] = char(u >> (8 * i));
        Bytes.append(b, 4);
    }
    void Int(const int32_t &v) { Int(const_cast<int32_t &>(v)); }
    void Byte(uint8_t &v) { Bytes.append(char(v)); }
    void Bool(bool &v) { Bytes.append(char(v ? 1 : 0)); }
    void Color(TRgbRecord &c)
    {
        Bytes.append(char(c.Blue));
        Bytes.append(char(c.Green));
        Bytes.append(char(c.Red));
    }
    void Real(double &v)
    {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        char b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = char(u >> (8 * i));
        Bytes.append(b, 8);
    }
    void Text(QByteArray &t)
    {
        Int(int32_t(t.size()));
        Bytes.append(t);
    }
    void TextList(QList<QByteArray> &list)
    {
        Int(int32_t(list.size()));
        for (QByteArray &t : list)
            Text(t);
    }
    void Markers(TPxMarkerList &list)
    {
        Bytes.append('\0');
        Int(int32_t(list.Count()));
        for (int i = 0; i < list.Count(); ++i) {
            uint8_t code = list.MarkerType(i);
            Byte(code);
            QByteArray data = list.MarkerData(i);
            Text(data);
        }
    }
    void Iptc(TPxIPTCInfoList &list)
    {
        Int(0);
        Int(int32_t(list.Count()));
        for (int i = 0; i < list.Count(); ++i) {
            const TPxIPTCInfoList::TRecord &r = list.Item(i);
            Int(r.Record);
            Int(r.Dataset);
            QByteArray data = r.Data;
            Text(data);
        }
    }
    void Palette(int32_t &count, std::vector<TRgbRecord> &colors)
    {
        Int(count);
        for (TRgbRecord &c : colors)
            Color(c);
    }
};

class TReader
{
public:
    TReader(const QByteArray &bytes) : FBytes(bytes) {}
    static constexpr bool Reading = true;
    // Until the version is read, the file is held to the current one.
    int Version = TIOParamsVals::ParameterFileVersion;
    bool Ok = true;
    // An older file ended between two fields: the rest is not there and not read.
    bool Ended = false;

    void Int(int32_t &v)
    {
        const TField field(*this);
        if (!field.Read)
            return;
        const uint8_t *p = Take(4);
        if (p)
            v = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                        (uint32_t(p[3]) << 24));
    }
    void Byte(uint8_t &v)
    {
        const TField field(*this);
        if (!field.Read)
            return;
        if (const uint8_t *p = Take(1))
            v = *p;
    }
    void Bool(bool &v)
    {
        const TField field(*this);
        if (!field.Read)
            return;
        if (const uint8_t *p = Take(1))
            v = *p != 0;
    }
    void Color(TRgbRecord &c)
    {
        const TField field(*this);
        if (!field.Read)
            return;
        if (const uint8_t *p = Take(3))
            c = TRgbRecord{p[0], p[1], p[2]};
    }
    void Real(double &v)
    {
        const TField field(*this);
        if (!field.Read)
            return;
        if (const uint8_t *p = Take(8)) {
            uint64_t u = 0;
            for (int i = 0; i < 8; ++i)
                u |= uint64_t(p[i]) << (8 * i);
            std::memcpy(&v, &u, 8);
        }
    }
    void Text(QByteArray &t)
    {
        const TField field(*this);
        if (!field.Read)
            return;
        const int32_t n = Count(1);
        if (const uint8_t *p = Take(n))
            t = QByteArray(reinterpret_cast<const char *>(p), n);
    }
    void TextList(QList<QByteArray> &list)
    {
        const TField field(*this);
        if (!field.Read)
            return;
        const int32_t c = Count(4);
        list.clear();
        for (int32_t i = 0; i < c && Ok; ++i) {
            QByteArray t;
            Text(t);
            list << t;
        }
    }
    void Markers(TPxMarkerList &list)
    {
        const TField field(*this);
        if (!field.Read)
            return;
        uint8_t unused = 0;
        Byte(unused);
        const int32_t c = Count(5);
        list.Clear();
        for (int32_t i = 0; i < c && Ok; ++i) {
            uint8_t code = 0;
            QByteArray data;
            Byte(code);
            Text(data);
            list.AddMarker(code, data);
        }
    }
    void Iptc(TPxIPTCInfoList &list)
    {
        const TField field(*this);
        if (!field.Read)
            return;
        int32_t unused = 0;
        Int(unused);
        const int32_t c = Count(12);
        list.Clear();
        for (int32_t i = 0; i < c && Ok; ++i) {
            int32_t record = 0, dataset = 0;
            QByteArray data;
            Int(record);
            Int(dataset);
            Text(data);
            list.AddRecord(record, dataset, data);
        }
        list.SetChanged(true);
    }
    void Palette(int32_t &count, std::vector<TRgbRecord> &colors)
    {
        const TField field(*this);
        if (!field.Read)
            return;
        colors.clear();
        Int(count);
        if (!Ok || count <= 0)
            return;
        if (int64_t(count) * 3 > Left()) {
            Ok = false;
            return;
        }
        colors.resize(size_t(count));
        for (TRgbRecord &c : colors)
            Color(c);
    }

    int64_t Position() const { return FPos; }

private:
    // One field being read; fields read inside it (a list's count, its texts) are its parts. A
    // field that finds no byte left in an older file ends the reading there, whole.
    struct TField
    {
        TReader &R;
        bool Read;
        explicit TField(TReader &r) : R(r), Read(r.StartField()) {}
        ~TField() { --R.FDepth; }
        TField(const TField &) = delete;
        TField &operator=(const TField &) = delete;
    };
    bool StartField()
    {
        ++FDepth;
        if (FDepth == 1 && Ok && !Ended && Left() == 0 && Version < TIOParamsVals::ParameterFileVersion)
            Ended = true;
        return Ok && !Ended;
    }

    int64_t Left() const { return FBytes.size() - FPos; }
    // The next n bytes, or nullptr (and the read failed) when fewer are left.
    const uint8_t *Take(int64_t n)
    {
        if (!Ok || n < 0 || n > Left()) {
            Ok = false;
            return nullptr;
        }
        const uint8_t *p = reinterpret_cast<const uint8_t *>(FBytes.constData()) + FPos;
        FPos += n;
        return p;
    }
    // A count of items each at least minBytes long; one that the bytes left cannot hold fails.
    int32_t Count(int minBytes)
    {
        int32_t c = 0;
        Int(c);
        if (Ok && (c < 0 || int64_t(c) * minBytes > Left()))
            Ok = false;
        return Ok ? c : 0;
    }

    const QByteArray &FBytes;
    int64_t FPos = 0;
    int FDepth = 0;
};

void FileNameText(TWriter &a, QString &name)
{
    QByteArray bytes = Cp1252EncodeKeepingAll(name);
    a.Text(bytes);
}

void FileNameText(TReader &a, QString &name)
{
    QByteArray bytes;
    a.Text(bytes);
    if (a.Ok && !a.Ended)
        name = Cp1252DecodeKeepingAll(bytes);
}

} // namespace

// The fields in file order, each read only when the version has it.
template <class A>
void TransferParameters(A &a, TIOParamsVals &p, int32_t &dpiX, int32_t &dpiY, int32_t &tiffOrientation)
{
    const int v = a.Version;
    FileNameText(a, p.FileName);
    if (v <= 1 && A::Reading) {
        uint8_t type = 0;
        a.Byte(type);
        if (a.Ok && !a.Ended)
            p.FileType = type;
    } else {
        a.Int(p.FileType);
    }
    a.Int(p.BitsPerSample);
    a.Int(p.SamplesPerPixel);
    a.Int(p.Width);
    a.Int(p.Height);
    a.Int(dpiX);
    a.Int(dpiY);
    a.Palette(p.ColorMapCount, p.ColorMap);
    a.Byte(p.TIFFCompression);
    a.Int(p.TIFFImageIndex);
    a.Byte(p.TIFFPhotometric);
    a.Int(p.TIFFPlanarConfig);
    a.Int(p.TIFFXPos);
    a.Int(p.TIFFYPos);
    a.Text(p.TIFFDocumentName);
    a.Text(p.TIFFImageDescription);
    a.Text(p.TIFFPageName);
    a.Int(p.TIFFPageNumber);
    a.Int(p.TIFFPageCount);
    if (v >= 4)
        a.Int(p.TIFFImageCount);
    if (v >= 6)
        a.Int(tiffOrientation);
    if (v >= 10)
        a.Int(p.TIFFJpegQuality);
    if (v >= 16)
        a.Byte(p.TIFFJpegColorSpace);
    a.Text(p.GIFVersion);
    a.Int(p.GIFImageIndex);
    a.Int(p.GIFXPos);
    a.Int(p.GIFYPos);
    a.Int(p.GIFDelayTime);
    a.Bool(p.GIFTransparent);
    a.Color(p.GIFTranspColor);
    a.Bool(p.GIFInterlaced);
    a.Int(p.GIFWinWidth);
    a.Int(p.GIFWinHeight);
    a.Color(p.GIFBackground);
    a.Int(p.GIFRatio);
    if (v >= 4)
        a.Int(p.GIFImageCount);
    if (v >= 9)
        a.TextList(p.GIFComments);
    if (v >= 12)
        a.Byte(p.GIFAction);
    a.Byte(p.JPEGColorSpace);
    a.Int(p.JPEGQuality);
    a.Byte(p.JPEGDCTMethod);
    a.Bool(p.JPEGOptimalHuffman);
    a.Int(p.JPEGSmooth);
    a.Bool(p.JPEGProgressive);
    if (v >= 1)
        a.Byte(p.JPEGScale);
    if (v >= 4)
        a.Markers(p.JPEGMarkerList);
    if (v >= 7) {
        a.Int(p.JPEGOriginalWidth);
        a.Int(p.JPEGOriginalHeight);
    }
    if (v >= 8) {
        a.Byte(p.J2KColorSpace);
        a.Real(p.J2KRate);
        a.Byte(p.J2KProgressionOrder);
    }
    a.Int(p.PCXVersion);
    a.Byte(p.PCXCompression);
    a.Byte(p.BMPVersion);
    a.Byte(p.BMPCompression);
    // Version 0 files hold two integers that nothing uses where the icon index and the cursor
    // fields are now.
    if (v == 0) {
        int32_t unused[2] = {0, 0};
        a.Int(unused[0]);
        a.Int(unused[1]);
        if (!a.Ended)
            p.ICOImageIndex = 0;
    } else {
        a.Int(p.ICOImageIndex);
    }
    if (v >= 3)
        a.Color(p.ICOBackground);
    if (v >= 11) {
        for (auto &size : p.ICOSizes) {
            a.Int(size[0]);
            a.Int(size[1]);
        }
        for (int32_t &bits : p.ICOBitCount)
            a.Int(bits);
    }
    if (v == 0) {
        int32_t unused[2] = {0, 0};
        a.Int(unused[0]);
        a.Int(unused[1]);
        if (!a.Ended)
            p.CURImageIndex = p.CURXHotSpot = p.CURYHotSpot = 0;
    } else {
        a.Int(p.CURImageIndex);
        a.Int(p.CURXHotSpot);
        a.Int(p.CURYHotSpot);
    }
    if (v >= 3)
        a.Color(p.CURBackground);
    a.Bool(p.PNGInterlaced);
    a.Color(p.PNGBackground);
    a.Byte(p.PNGFilter);
    a.Int(p.PNGCompression);
    if (v >= 3) {
        a.Int(p.TGAXPos);
        a.Int(p.TGAYPos);
        a.Bool(p.TGACompressed);
        a.Text(p.TGAImageID);
        a.Text(p.TGAAuthor);
        a.Real(p.TGADate);
        a.Text(p.TGAImageName);
        a.Color(p.TGABackground);
        a.Real(p.TGAAspectRatio);
        a.Real(p.TGAGamma);
        a.Bool(p.TGAGrayLevel);
    }
    if (v >= 4)
        a.Iptc(p.IPTCInfo);
    if (v >= 5)
        a.TextList(p.PXMComments);
    if (v >= 6) {
        a.Int(p.AVIFrameCount);
        a.Int(p.AVIFrameDelay);
    }
    if (v >= 14) {
        a.Int(p.PSPageWidth);
        a.Int(p.PSPageHeight);
        a.Byte(p.PSCompression);
        a.Text(p.PSTitle);
        a.Int(p.PDFPageWidth);
        a.Int(p.PDFPageHeight);
        a.Byte(p.PDFCompression);
    }
    if (v >= 15) {
        a.Text(p.PDFTitle);
        a.Text(p.PDFAuthor);
        a.Text(p.PDFSubject);
        a.Text(p.PDFKeywords);
        a.Text(p.PDFCreator);
        a.Text(p.PDFProducer);
    }
}

QByteArray TIOParamsVals::SaveToBytes() const
{
    TWriter w;
    int32_t version = ParameterFileVersion;
    w.Int(version);
    // The writer only reads the fields; the shared field list takes them by reference.
    auto &self = const_cast<TIOParamsVals &>(*this);
    int32_t dpiX = FDpiX, dpiY = FDpiY, orientation = FTIFFOrientation;
    TransferParameters(w, self, dpiX, dpiY, orientation);
    return w.Bytes;
}

void TIOParamsVals::SaveToStream(QIODevice &stream) const
{
    stream.write(SaveToBytes());
}

bool TIOParamsVals::LoadFromBytes(const QByteArray &bytes, qint64 *consumed)
{
    TReader r(bytes);
    int32_t version = 0;
    r.Int(version);
    if (!r.Ok || version < 0)
        return false;
    r.Version = version;
    TIOParamsVals read(nullptr);
    read.Assign(*this);
    read.JPEGWarningCount = JPEGWarningCount;
    read.JPEGWarningCode = JPEGWarningCode;
    // The orientation is stored directly; the EXIF orientation keeps its value.
    TransferParameters(r, read, read.FDpiX, read.FDpiY, read.FTIFFOrientation);
    if (!r.Ok)
        return false;
    // A negative palette count stays as read, with no palette.
    Assign(read);
    IPTCInfo.SetChanged(true);
    if (consumed)
        *consumed = r.Position();
    return true;
}

bool TIOParamsVals::LoadFromStream(QIODevice &stream)
{
    // Reads no further than a parameter file can reach, so a stream without end cannot exhaust
    // memory; afterwards the stream stands after the fields.
    const qint64 start = stream.pos();
    qint64 consumed = 0;
    const bool ok = LoadFromBytes(stream.read(MaxParameterFileSize), &consumed);
    if (ok && !stream.isSequential())
        stream.seek(start + consumed);
    return ok;
}

bool TIOParamsVals::LoadFromFile(const QString &fileName)
{
    // Only a regular file: a pipe would block the open, a device would never end.
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() > MaxParameterFileSize)
        return false;
    QFile file;
    if (!OpenRegularFile(file, info.absoluteFilePath()).isEmpty())
        return false;
    return LoadFromBytes(file.read(MaxParameterFileSize));
}

bool TIOParamsVals::SaveToFile(const QString &fileName) const
{
    // Something other than a regular file under the name (a link to a device, a pipe, a folder)
    // is never replaced or written into.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        return false;
    if (info.isSymLink() && !QFileInfo(info.symLinkTarget()).isFile())
        return false;
    QSaveFile file(info.isSymLink() ? info.symLinkTarget() : fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = SaveToBytes();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
