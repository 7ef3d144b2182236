#include "platform/picture_bounds.h"

#include <QIODevice>
#include <QSize>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int64_t NoLimit = std::numeric_limits<int64_t>::max() / 4;

uint32_t LE16(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t LE32(const uint8_t *p)
{
    return LE16(p) | LE16(p + 2) << 16;
}

uint32_t BE16(const uint8_t *p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

uint32_t BE32(const uint8_t *p)
{
    return BE16(p) << 16 | BE16(p + 2);
}

int64_t Times(int64_t bytes, int64_t perByte)
{
    return bytes <= 0 ? 0 : bytes > NoLimit / perByte ? NoLimit : bytes * perByte;
}

// Reads from the device, which the caller leaves where it found it.
class TLook
{
public:
    TLook(QIODevice &device, qint64 start) : FDevice(device), FStart(start), FSize(device.size()) {}

    qint64 Size() const { return FSize - FStart; } // bytes from the start
    // Small reads are served from a window read ahead: a seek and a read for each sub-block
    // length of a GIF file cost a system call each, and its buffer refilled after each seek.
    bool Read(qint64 at, uint8_t *out, qint64 n)
    {
        // Past the end is not sought: a buffer complains of every such seek.
        if (at < 0 || at + n > Size())
            return false;
        if (n > WindowSize)
            return FDevice.seek(FStart + at) && FDevice.read(reinterpret_cast<char *>(out), n) == n;
        if (FWindowAt < 0 || at < FWindowAt || at + n > FWindowAt + qint64(FWindow.size())) {
            FWindowAt = -1;
            FWindow.resize(size_t(std::min<qint64>(WindowSize, Size() - at)));
            if (!FDevice.seek(FStart + at))
                return false;
            const qint64 got = FDevice.read(reinterpret_cast<char *>(FWindow.data()), qint64(FWindow.size()));
            if (got < n)
                return false;
            FWindow.resize(size_t(got));
            FWindowAt = at;
        }
        if (n > 0)
            std::memcpy(out, FWindow.data() + (at - FWindowAt), size_t(n));
        return true;
    }
    int Byte(qint64 at)
    {
        uint8_t b;
        return Read(at, &b, 1) ? b : -1;
    }
    // A picture, frame or screen the file declares; the largest is kept.
    void Declare(int64_t width, int64_t height)
    {
        if (width > 0 && height > 0 && (width > NoLimit / height || width * height > FWidth * FHeight)) {
            FWidth = width;
            FHeight = height;
        }
    }
    QSize Largest() const
    {
        const auto side = [](int64_t v) {
            return int(std::min<int64_t>(v, std::numeric_limits<int>::max()));
        };
        return FWidth > 0 ? QSize(side(FWidth), side(FHeight)) : QSize();
    }

private:
    static constexpr qint64 WindowSize = 65536;
    QIODevice &FDevice;
    qint64 FStart;
    qint64 FSize;
    std::vector<uint8_t> FWindow;
    qint64 FWindowAt = -1; // where FWindow starts; -1: it holds nothing
    int64_t FWidth = 0;
    int64_t FHeight = 0;
};

QString Check(int64_t width, int64_t height, int64_t fillable)
{
    return BytesCanFill(width, height, fillable) ? QString() : HoldsFarLessMessage(width, height);
}

QString BmpRefusal(TLook &look)
{
    uint8_t h[34];
    if (!look.Read(0, h, 34))
        return {};
    const uint32_t infoSize = LE32(h + 14);
    if (infoSize < 40) {
        look.Declare(LE16(h + 18), LE16(h + 20));
        return {}; // the old header has no run-length coding
    }
    const int64_t width = int32_t(LE32(h + 18));
    const int64_t height = std::abs(int64_t(int32_t(LE32(h + 22))));
    look.Declare(width, height);
    const uint32_t compression = LE32(h + 30);
    if (compression != 1 && compression != 2)
        return {}; // uncompressed rows past the end are refused by the readers themselves
    const int64_t data = look.Size() - LE32(h + 10);
    return Check(width, height, Times(data, BmpRlePixelsPerByte));
}

QString PcxRefusal(TLook &look)
{
    uint8_t h[128];
    if (!look.Read(0, h, 128) || h[2] > 1)
        return {};
    const int64_t width = int64_t(LE16(h + 8)) - LE16(h + 4) + 1;
    const int64_t height = int64_t(LE16(h + 10)) - LE16(h + 6) + 1;
    look.Declare(width, height);
    const int64_t needed = height * h[65] * LE16(h + 66);
    const int64_t data = look.Size() - 128;
    const int64_t decodable = h[2] == 1 ? Times(data, PcxBytesPerByte) : data;
    if (width <= 0 || height <= 0 || needed <= decodable)
        return {};
    return Check(width, height, 0);
}

// The data bytes of the sub-blocks at `at`; `at` is left after the terminator.
int64_t SubBlockBytes(TLook &look, qint64 &at)
{
    int64_t total = 0;
    for (int n; (n = look.Byte(at)) > 0;) {
        total += n;
        at += 1 + n;
    }
    ++at;
    return total;
}

// frames: each frame is checked too, and the screen as the frames grow it; else only the screen.
QString GifRefusal(TLook &look, bool frames = true)
{
    uint8_t h[13];
    if (!look.Read(0, h, 13))
        return {};
    qint64 at = 13;
    if (h[10] & 0x80)
        at += 3 * (int64_t(2) << (h[10] & 7));
    int64_t allData = 0;
    int64_t width = LE16(h + 6), height = LE16(h + 8);
    look.Declare(width, height);
    for (int introducer; (introducer = look.Byte(at)) >= 0 && introducer != 0x3B;) {
        if (introducer == 0x21) {
            at += 2;
            SubBlockBytes(look, at);
            continue;
        }
        if (introducer != 0x2C) {
            ++at;
            continue;
        }
        uint8_t d[10];
        if (!look.Read(at, d, 10))
            break;
        at += 10;
        if (d[9] & 0x80)
            at += 3 * (int64_t(2) << (d[9] & 7));
        ++at; // the minimum code size
        const int64_t data = SubBlockBytes(look, at);
        allData += data;
        if (!frames)
            continue;
        look.Declare(LE16(d + 5), LE16(d + 7));
        width = std::max<int64_t>(width, LE16(d + 5));
        height = std::max<int64_t>(height, LE16(d + 7));
        if (QString refusal = Check(LE16(d + 5), LE16(d + 7), Times(data, LzwPixelsPerByte)); !refusal.isEmpty())
            return refusal;
    }
    // Frames are drawn onto the logical screen, which all of them together must be able to fill.
    // The screen the dispatcher's reader draws on grows to the widest and to the tallest frame: a
    // frame of 65000 x 1 and one of 1 x 3000, each cheap, make one of 65000 x 3000. (The animated
    // image keeps its screen as read, and asks only about the screen.)
    look.Declare(width, height);
    return Check(width, height, Times(allData, LzwPixelsPerByte));
}

QString PngRefusal(TLook &look)
{
    uint8_t ihdr[25];
    if (!look.Read(0, ihdr, 25) || std::memcmp(ihdr + 12, "IHDR", 4) != 0)
        return {};
    const int64_t width = BE32(ihdr + 16), height = BE32(ihdr + 20);
    look.Declare(width, height);
    const int depth = ihdr[24];
    int channels = 1;
    if (look.Byte(25) == 2)
        channels = 3;
    else if (look.Byte(25) == 4)
        channels = 2;
    else if (look.Byte(25) == 6)
        channels = 4;
    int64_t idat = 0;
    for (qint64 at = 8; at < look.Size();) {
        uint8_t chunk[8];
        if (!look.Read(at, chunk, 8))
            break;
        const int64_t length = BE32(chunk);
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0)
            idat += std::min<int64_t>(length, look.Size() - at - 8);
        else if (std::memcmp(chunk + 4, "IEND", 4) == 0)
            break;
        at += 12 + length;
    }
    // Every row starts with its filter byte.
    const int64_t rowBytes = (width * channels * depth + 7) / 8 + 1;
    const int64_t raw = height > 0 && rowBytes > NoLimit / height ? NoLimit : rowBytes * height;
    if (raw <= Times(idat, DeflateBytesPerByte) + 1024)
        return {};
    return Check(width, height, 0);
}

QString JpegRefusal(TLook &look)
{
    int64_t width = 0, height = 0, perByte = JpegPixelsPerByte;
    for (qint64 at = 2; at + 4 <= look.Size();) {
        uint8_t m[4];
        if (!look.Read(at, m, 4))
            break;
        if (m[0] != 0xFF) {
            ++at; // out of step: looked for again byte by byte
            continue;
        }
        const int marker = m[1];
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xD9)
            break;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            uint8_t f[5];
            if (!look.Read(at + 4, f, 5))
                break;
            height = BE16(f + 1);
            width = BE16(f + 3);
            look.Declare(width, height);
            const bool lossless = marker == 0xC3 || marker == 0xC7 || marker == 0xCB || marker == 0xCF;
            const bool flat = marker == 0xC2 || marker == 0xC6 || marker >= 0xC9;
            perByte = lossless ? JpegLosslessPixelsPerByte : flat ? JpegFlatPixelsPerByte : JpegPixelsPerByte;
        }
        if (marker == 0xDA) // the coded data runs from here to the end
            return Check(width, height, Times(look.Size() - at, perByte));
        at += 2 + BE16(m + 2);
    }
    return Check(width, height, 0);
}

// A picture stored without compression cannot be filled by fewer bytes than its rows take.
QString Uncompressed(int64_t width, int64_t height, int64_t needed, int64_t available)
{
    return needed <= available ? QString() : Check(width, height, 0);
}

// Sizes that headers give as negative count as nothing here; the readers refuse them.
int64_t RowBytes(int64_t width, int64_t bits)
{
    if (width <= 0 || bits <= 0)
        return 0;
    return width > NoLimit / bits ? NoLimit : (width * bits + 7) / 8;
}

int64_t Product(int64_t a, int64_t b)
{
    if (a <= 0 || b <= 0)
        return 0;
    return b > NoLimit / a ? NoLimit : a * b;
}

// An icon or cursor directory: each entry's picture is a PNG or a bitmap without a file header,
// whose height counts its mask too. Bitmaps in icons are uncompressed; their colours and mask must
// be there.
QString IconRefusal(TLook &look, QIODevice &device, qint64 start)
{
    uint8_t h[6];
    if (!look.Read(0, h, 6))
        return {};
    const int count = int(LE16(h + 4));
    for (int i = 0; i < count && i < 1024; ++i) {
        uint8_t e[16];
        if (!look.Read(6 + 16 * qint64(i), e, 16))
            break;
        const qint64 offset = LE32(e + 12);
        uint8_t b[20];
        if (offset >= look.Size() || !look.Read(offset, b, 20))
            continue;
        QString refusal;
        if (std::memcmp(b, "\x89PNG\r\n\x1A\n", 8) == 0) {
            TLook png(device, start + offset);
            refusal = PngRefusal(png);
            look.Declare(png.Largest().width(), png.Largest().height());
        } else if (LE32(b) >= 40 && LE32(b + 16) == 0) {
            const int64_t width = int32_t(LE32(b + 4));
            const int64_t height = std::abs(int64_t(int32_t(LE32(b + 8)))) / 2;
            const int64_t bits = LE16(b + 14);
            look.Declare(width, height);
            const int64_t stride = (RowBytes(width, bits) + 3) / 4 * 4;
            const int64_t maskStride = (RowBytes(width, 1) + 3) / 4 * 4;
            refusal = Uncompressed(width, height, Product(stride + maskStride, height), look.Size() - offset);
        }
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

// TIFF: each directory's size, depth and coding against all the bytes of the file.
QString TiffRefusal(TLook &look)
{
    uint8_t h[8];
    if (!look.Read(0, h, 8))
        return {};
    const bool big = h[0] == 'M';
    const auto u16 = [big](const uint8_t *p) { return big ? BE16(p) : LE16(p); };
    const auto u32 = [big](const uint8_t *p) { return big ? BE32(p) : LE32(p); };
    const int64_t data = look.Size() - 8;
    qint64 at = u32(h + 4);
    for (int directory = 0; at >= 8 && at < look.Size() && directory < 256; ++directory) {
        uint8_t n[2];
        if (!look.Read(at, n, 2))
            break;
        const int entries = int(u16(n));
        int64_t width = 0, height = 0, bits = 1, samples = 1, compression = 1;
        for (int i = 0; i < entries; ++i) {
            uint8_t e[12];
            if (!look.Read(at + 2 + 12 * qint64(i), e, 12))
                break;
            const int tag = int(u16(e));
            // Only the first value of a field is wanted; a short stands first in the value field.
            int64_t value = u16(e + 2) == 4 ? u32(e + 8) : u16(e + 8);
            if (tag == 258 && u32(e + 4) > 2) { // more samples than the value field holds
                uint8_t v[2];
                value = look.Read(u32(e + 8), v, 2) ? u16(v) : 1;
            }
            if (tag == 256)
                width = value;
            else if (tag == 257)
                height = value;
            else if (tag == 258)
                bits = value;
            else if (tag == 259)
                compression = value;
            else if (tag == 277)
                samples = value;
        }
        uint8_t next[4];
        if (!look.Read(at + 2 + 12 * qint64(entries), next, 4))
            break;
        look.Declare(width, height);
        const int64_t raw = Product(RowBytes(Product(width, samples), bits), height);
        QString refusal;
        switch (compression) {
        case 1:
            refusal = Uncompressed(width, height, raw, data);
            break;
        case 32773: // PackBits: 128 bytes from two
            refusal = Uncompressed(width, height, raw, Times(data, 64));
            break;
        case 5:
            refusal = Uncompressed(width, height, raw, Times(data, LzwPixelsPerByte));
            break;
        case 8:
        case 32946:
            refusal = Uncompressed(width, height, raw, Times(data, DeflateBytesPerByte));
            break;
        case 6:
        case 7:
            refusal = Check(width, height, Times(data, JpegFlatPixelsPerByte));
            break;
        case 2:
        case 3:
        case 4: // fax coding: rows of a fax page's width at most, eight of them a byte
            refusal = height > Times(data, FaxRowsPerByte)
                          ? Check(width, height, 0)
                          : Check(width, height, Times(data, FaxPixelsPerByte));
            break;
        default: // other codings squeeze runs harder still; none beats 65,536 bytes a byte
            refusal = Uncompressed(width, height, raw, Times(data, 65536));
        }
        if (!refusal.isEmpty())
            return refusal;
        at = u32(next);
    }
    return {};
}

// A token of a PBM/PGM/PPM header: digits after blanks and comments; -1 when there are none.
int64_t PnmNumber(TLook &look, qint64 &at)
{
    for (int c; (c = look.Byte(at)) >= 0; ++at) {
        if (c == '#')
            while ((c = look.Byte(at)) >= 0 && c != '\n' && c != '\r')
                ++at;
        else if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            break;
    }
    int64_t value = -1;
    for (int c; (c = look.Byte(at)) >= '0' && c <= '9' && value < NoLimit / 10; ++at)
        value = (value < 0 ? 0 : value * 10) + (c - '0');
    return value;
}

// PBM/PGM/PPM: binary kinds hold their samples as they are, the text kinds at least a character each.
QString PnmRefusal(TLook &look, int kind)
{
    qint64 at = 2;
    const int64_t width = PnmNumber(look, at), height = PnmNumber(look, at);
    const int64_t maxValue = kind == 1 || kind == 4 ? 1 : PnmNumber(look, at);
    look.Declare(width, height);
    if (width <= 0 || height <= 0 || maxValue <= 0)
        return {};
    const int64_t samples = kind == 3 || kind == 6 ? 3 : 1;
    const int64_t needed = kind == 4   ? Product(RowBytes(width, 1), height)
                           : kind <= 3 ? Product(Product(width, samples), height)
                                       : Product(Product(width, samples * (maxValue > 255 ? 2 : 1)), height);
    return Uncompressed(width, height, needed, look.Size() - at - 1);
}

// A WBMP: type 0 and a header byte, then width and height as numbers of seven bits a byte, then
// one bit a pixel.
QString WbmpRefusal(TLook &look)
{
    qint64 at = 0;
    const auto number = [&look, &at] {
        int64_t value = 0;
        for (int c, i = 0; i < 5 && (c = look.Byte(at++)) >= 0; ++i) {
            value = value << 7 | (c & 0x7F);
            if (!(c & 0x80))
                return value;
        }
        return int64_t(-1);
    };
    if (number() != 0 || look.Byte(at++) < 0)
        return {};
    const int64_t width = number(), height = number();
    look.Declare(width, height);
    if (width <= 0 || height <= 0)
        return {};
    return Uncompressed(width, height, Product(RowBytes(width, 1), height), look.Size() - at);
}

// Targa: run-length packets give at most 128 pixels for a byte and a pixel; uncompressed pixels
// must all be there.
QString TargaRefusal(TLook &look)
{
    uint8_t h[18];
    if (!look.Read(0, h, 18))
        return {};
    const int64_t width = LE16(h + 12), height = LE16(h + 14), pixelBytes = (h[16] + 7) / 8;
    look.Declare(width, height);
    const int64_t map = h[1] == 1 ? int64_t(LE16(h + 5)) * ((h[7] + 7) / 8) : 0;
    const int64_t available = look.Size() - 18 - h[0] - map;
    if (h[2] >= 9 && h[2] <= 11)
        return Check(width, height, Times(available / (1 + std::max<int64_t>(pixelBytes, 1)), 128));
    return Uncompressed(width, height, Product(Product(width, height), pixelBytes), available);
}

} // namespace

bool BytesCanFill(int64_t width, int64_t height, int64_t fillable)
{
    if (width <= 0 || height <= 0)
        return true;
    const int64_t pixels = width > NoLimit / height ? NoLimit : width * height;
    return pixels <= PixelsTakenOnTrust || pixels <= fillable;
}

QString HoldsFarLessMessage(int64_t width, int64_t height)
{
    return QStringLiteral("the picture declares %1 x %2 but holds data for far less").arg(width).arg(height);
}

QString DeclaredSizeRefusal(QIODevice &device, const QByteArray &format, QSize *largest)
{
    if (largest)
        *largest = QSize();
    if (device.isSequential() || !device.isReadable())
        return {};
    const qint64 start = device.pos();
    uint8_t sig[8] = {};
    TLook look(device, start);
    QString refusal;
    if (look.Read(0, sig, 8)) {
        if (sig[0] == 'B' && sig[1] == 'M')
            refusal = BmpRefusal(look);
        else if (std::memcmp(sig, "GIF", 3) == 0)
            refusal = GifRefusal(look);
        else if (std::memcmp(sig, "\x89PNG\r\n\x1A\n", 8) == 0)
            refusal = PngRefusal(look);
        else if (sig[0] == 0xFF && sig[1] == 0xD8)
            refusal = JpegRefusal(look);
        else if (sig[0] == 0x0A && sig[1] <= 5 && look.Size() >= 128)
            refusal = PcxRefusal(look);
        else if (std::memcmp(sig, "II*\0", 4) == 0 || std::memcmp(sig, "MM\0*", 4) == 0)
            refusal = TiffRefusal(look);
        else if (sig[0] == 0 && sig[1] == 0 && (sig[2] == 1 || sig[2] == 2) && sig[3] == 0)
            refusal = IconRefusal(look, device, start);
        else if (sig[0] == 'P' && sig[1] >= '1' && sig[1] <= '6')
            refusal = PnmRefusal(look, sig[1] - '0');
    }
    // Formats without a mark of their own: the caller knows them.
    if (refusal.isEmpty() && look.Size() > 0) {
        if (format.compare("tga", Qt::CaseInsensitive) == 0)
            refusal = TargaRefusal(look);
        else if (format.compare("wbmp", Qt::CaseInsensitive) == 0)
            refusal = WbmpRefusal(look);
    }
    device.seek(start);
    if (largest)
        *largest = look.Largest();
    return refusal;
}

bool TargaIsCutShort(const QByteArray &file)
{
    if (file.size() < 18)
        return false;
    const auto *h = reinterpret_cast<const uint8_t *>(file.constData());
    if (h[2] != 1 && h[2] != 2 && h[2] != 3)
        return false;
    const int64_t map = h[1] == 1 ? int64_t(LE16(h + 5)) * ((h[7] + 7) / 8) : 0;
    const int64_t needed = int64_t(LE16(h + 12)) * LE16(h + 14) * ((h[16] + 7) / 8);
    return 18 + h[0] + map + needed > file.size();
}

QString GifScreenRefusal(QIODevice &device)
{
    if (device.isSequential() || !device.isReadable())
        return {};
    const qint64 start = device.pos();
    TLook look(device, start);
    // In any letter case: the animation reader takes "gif89a" as well.
    char sig[3];
    const QString refusal = look.Read(0, reinterpret_cast<uint8_t *>(sig), 3) && qstrnicmp(sig, "GIF", 3) == 0
                                ? GifRefusal(look, false)
                                : QString();
    device.seek(start);
    return refusal;
}
