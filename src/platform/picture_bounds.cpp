#include "platform/picture_bounds.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <limits>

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
    bool Read(qint64 at, uint8_t *out, qint64 n)
    {
        return at >= 0 && FDevice.seek(FStart + at) && FDevice.read(reinterpret_cast<char *>(out), n) == n;
    }
    int Byte(qint64 at)
    {
        uint8_t b;
        return Read(at, &b, 1) ? b : -1;
    }

private:
    QIODevice &FDevice;
    qint64 FStart;
    qint64 FSize;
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
    if (infoSize < 40)
        return {}; // the old header has no run-length coding
    const uint32_t compression = LE32(h + 30);
    if (compression != 1 && compression != 2)
        return {}; // uncompressed rows past the end are refused by the readers themselves
    const int64_t width = int32_t(LE32(h + 18));
    const int64_t height = std::abs(int64_t(int32_t(LE32(h + 22))));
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

QString GifRefusal(TLook &look)
{
    uint8_t h[13];
    if (!look.Read(0, h, 13))
        return {};
    qint64 at = 13;
    if (h[10] & 0x80)
        at += 3 * (int64_t(2) << (h[10] & 7));
    int64_t allData = 0;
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
        if (QString refusal = Check(LE16(d + 5), LE16(d + 7), Times(data, LzwPixelsPerByte)); !refusal.isEmpty())
            return refusal;
    }
    // Frames are drawn onto the logical screen, which all of them together must be able to fill.
    return Check(LE16(h + 6), LE16(h + 8), Times(allData, LzwPixelsPerByte));
}

QString PngRefusal(TLook &look)
{
    uint8_t ihdr[25];
    if (!look.Read(0, ihdr, 25) || std::memcmp(ihdr + 12, "IHDR", 4) != 0)
        return {};
    const int64_t width = BE32(ihdr + 16), height = BE32(ihdr + 20);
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

QString DeclaredSizeRefusal(QIODevice &device)
{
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
        else if (sig[0] == 0x0A && sig[1] <= 5 && look.Size() > 128)
            refusal = PcxRefusal(look);
    }
    device.seek(start);
    return refusal;
}
