#include "imageio/gif_lzw.h"

#include <QIODevice>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Decoding copies each string out of the pixels already decoded instead of walking prefix chains
// through a stack: a table entry is the previous code's string plus one byte, and that is exactly
// where it lies in the output, so an entry needs only its start and length. Every string is then
// one memcpy, and no walk can run long or in circles whatever the data says.
// What bench/gif_lzw.cpp measures is two 1024 x 1024 pictures: a generated photo-like one (smooth
// shading with grain) mapped to 256 colours without dithering, and uniform random indices. On
// those, decoding takes about 45 to 60 % of giflib's time and encoding 60 to 100 %. Real photos
// gain less, a dithered one least: its short, scattered strings make the copies small, and there
// decoding has been measured at up to 1.13 times giflib's time and encoding at 0.76 to 0.94.

std::vector<int> GifRowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    if (height <= 0)
        return rows;
    rows.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    static constexpr int start[4] = {0, 4, 2, 1};
    static constexpr int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int64_t y = start[pass]; y < height; y += step[pass])
            rows.push_back(int(y));
    return rows;
}

namespace {

// Codes least significant bit first, refilled eight bytes at a time while they last.
class TCodeReader
{
public:
    TCodeReader(const uint8_t *data, size_t size) : FData(data), FSize(size) {}

    // -1 when fewer bits than width are left.
    int Read(int width)
    {
        if (FCount < width) {
            Refill();
            if (FCount < width)
                return -1;
        }
        const int code = int(FBits & ((uint64_t(1) << width) - 1));
        FBits >>= width;
        FCount -= width;
        FConsumedBits += uint64_t(width);
        return code;
    }

    // Bytes holding any bit read so far.
    size_t BytesUsed() const { return size_t((FConsumedBits + 7) / 8); }

private:
    void Refill()
    {
        if (FPos + 8 <= FSize && FCount <= 8) {
            uint64_t word;
            std::memcpy(&word, FData + FPos, 8);
            // Little-endian hosts only read the word as it lies; the shift keeps the pending bits.
            const int take = (64 - FCount) / 8;
            if (take < 8)
                word &= (uint64_t(1) << (8 * take)) - 1;
            FBits |= word << FCount;
            FPos += size_t(take);
            FCount += 8 * take;
            return;
        }
        while (FCount <= 56 && FPos < FSize) {
            FBits |= uint64_t(FData[FPos++]) << FCount;
            FCount += 8;
        }
    }

    const uint8_t *FData;
    size_t FSize;
    size_t FPos = 0;
    uint64_t FBits = 0;
    int FCount = 0;
    uint64_t FConsumedBits = 0;
};

static_assert(std::endian::native == std::endian::little, "the code reader loads little-endian words");

// Copies a decoded string, which never overlaps the place it goes to. Most strings of a photo are
// a few bytes long, and a call of memcpy for each took a quarter of the decoding time: up to 16
// bytes are moved as two words that may overlap each other, exactly the bytes asked for.
inline void CopyString(uint8_t *to, const uint8_t *from, size_t n)
{
    auto move = [&](auto word) {
        decltype(word) head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
    };
    if (n > 16)
        std::memcpy(to, from, n);
    else if (n >= 8)
        move(uint64_t());
    else if (n >= 4)
        move(uint32_t());
    else if (n >= 2)
        move(uint16_t());
    else if (n == 1)
        *to = *from;
}

} // namespace

TGifLzwDecodeResult GifLzwDecodeCodes(const uint8_t *data, size_t size, int minCodeSize, uint8_t *dest,
                                      int64_t destSize, const TGifLzwDecodeOptions &options)
{
    TGifLzwDecodeResult result;
    if (minCodeSize < GifLzwMinCodeSizeLow || minCodeSize > GifLzwMinCodeSizeHigh) {
        result.Stop = TGifLzwStop::CodeAboveNext;
        return result;
    }
    if (!dest)
        destSize = 0;
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    // Where each table string starts in dest and how long it is. Literals are one byte long and
    // are their own value; their starts are never read.
    uint32_t start[GifLzwTableSize];
    uint16_t length[GifLzwTableSize];
    std::fill_n(length, GifLzwTableSize, uint16_t(1));

    TCodeReader reader(data, size);
    int width = minCodeSize + 1;
    int next = end + 1;
    int limit = 1 << width;
    bool full = false;
    int previous = -1; // no code since Clear
    int64_t previousAt = 0;
    int64_t pos = 0;
    // Only End right after a real Clear says the data is done: End as the very first code is an
    // empty image, whatever bytes follow it.
    bool justCleared = false;

    for (;;) {
        int code = reader.Read(width);
        if (code < 0) {
            result.Stop = TGifLzwStop::DataExhausted;
            break;
        }
        if (code == clear) {
            width = minCodeSize + 1;
            next = end + 1;
            limit = 1 << width;
            full = false;
            previous = -1;
            justCleared = true;
            continue;
        }
        if (code == end) {
            result.Stop = TGifLzwStop::EndCode;
            result.EndAfterClear = justCleared;
            break;
        }
        justCleared = false;
        if (previous < 0) {
            if (code >= next)
                code = 0;
            if (pos < destSize)
                dest[pos] = uint8_t(code);
            previous = code;
            previousAt = pos;
            ++pos;
            continue;
        }
        if (full && options.ClearRequiredWhenFull) {
            result.Stop = TGifLzwStop::NoClearWhenFull;
            break;
        }
        if (code > next || (code == next && full)) {
            result.Stop = TGifLzwStop::CodeAboveNext;
            break;
        }
        const int64_t at = pos;
        const int len = code < clear ? 1 : (code == next ? length[previous] + 1 : length[code]);
        if (at < destSize) {
            const int64_t room = std::min<int64_t>(len, destSize - at);
            if (code < clear) {
                dest[at] = uint8_t(code);
            } else if (code == next) {
                // The previous string again, then its own first byte: the source ends where the
                // copy begins, so the two do not overlap.
                const uint8_t first = dest[previousAt];
                CopyString(dest + at, dest + previousAt, size_t(std::min<int64_t>(len - 1, room)));
                if (room == len)
                    dest[at + len - 1] = first;
            } else {
                CopyString(dest + at, dest + start[code], size_t(room));
            }
        }
        if (!full) {
            // The previous string and the first byte of this one, as they lie in dest.
            start[next] = uint32_t(std::min<int64_t>(previousAt, UINT32_MAX));
            length[next] = uint16_t(length[previous] + 1);
            ++next;
            // At or past, not only at: with a minimum code size of 1 the first free code is
            // already the limit of the first width.
            if (next >= limit) {
                if (width < 12) {
                    ++width;
                    limit <<= 1;
                } else {
                    full = true;
                }
            }
        }
        previous = code;
        previousAt = at;
        pos += len;
    }
    result.Pixels = pos;
    result.BytesUsed = std::min(reader.BytesUsed(), size);
    return result;
}

void GifPlaceRows(const uint8_t *streamOrder, int64_t count, uint8_t *image, int width, int height,
                  bool interlaced)
{
    if (width <= 0 || height <= 0 || count <= 0)
        return;
    const std::vector<int> rows = GifRowOrder(height, interlaced);
    int64_t from = 0;
    for (const int row : rows) {
        if (from >= count)
            break;
        const int64_t n = std::min<int64_t>(width, count - from);
        std::memcpy(image + int64_t(row) * width, streamOrder + from, size_t(n));
        from += width;
    }
}

namespace {

// The string table of the encoder: open addressing over a power-of-two table kept at most an
// eighth full, keyed by (prefix shl 8) or pixel, so that a look-up mostly costs one probe: a
// table kept half full probed often enough that finding strings took 10 to 15 % longer on the
// optimizer's benchmark. A picture of n pixels adds at most n strings, so a small one gets a small
// table: clearing and allocating the full size would cost a small frame more than coding it.
class TEncoderTable
{
public:
    explicit TEncoderTable(int64_t pixels)
    {
        while (FBits < 15 && (int64_t(1) << FBits) < 8 * (pixels + 1))
            ++FBits;
        FSize = size_t(1) << FBits;
        // The thread's table serves each picture in turn (one at a time): made and freed for
        // each, it let the allocator hand its memory back and fault it in again.
        if (!PoolTaken) {
            PoolTaken = FPooled = true;
            Pool.resize(std::max(Pool.size(), FSize));
            FSlots = Pool.data();
        } else {
            FOwn.resize(FSize);
            FSlots = FOwn.data();
        }
        Clear();
    }
    ~TEncoderTable()
    {
        if (FPooled)
            PoolTaken = false;
    }
    TEncoderTable(const TEncoderTable &) = delete;
    TEncoderTable &operator=(const TEncoderTable &) = delete;

    void Clear() { std::fill_n(FSlots, FSize, Empty); }

    // The slot of the key: holding it, or the empty slot where it belongs.
    uint32_t *Find(uint32_t key)
    {
        const uint32_t mask = uint32_t(FSize) - 1;
        uint32_t i = (key * 2654435761u) >> (32 - FBits);
        for (;;) {
            uint32_t *slot = &FSlots[i];
            if (*slot == Empty || (*slot >> 12) == key)
                return slot;
            i = (i + 1) & mask;
        }
    }

    static constexpr uint32_t Empty = 0xFFFFFFFF; // key (4095, 255) with code 4095 is never stored

private:
    static thread_local std::vector<uint32_t> Pool;
    static thread_local bool PoolTaken;
    int FBits = 6;
    size_t FSize = 0;
    uint32_t *FSlots = nullptr; // key shl 12 or code
    bool FPooled = false;
    std::vector<uint32_t> FOwn;
};

thread_local std::vector<uint32_t> TEncoderTable::Pool;
thread_local bool TEncoderTable::PoolTaken = false;

// Codes least significant bit first into bytes; the sub-blocks are cut afterwards. The bits go
// out four bytes at a time into room made ahead, as a byte appended per call cost encoding more
// than finding the strings did.
class TCodeWriter
{
public:
    explicit TCodeWriter(std::vector<uint8_t> &bytes) : FBytes(bytes) {}

    void Put(int code, int width)
    {
        FBits |= uint64_t(code) << FCount;
        FCount += width;
        if (FCount >= 32) {
            if (FBytes.size() < FUsed + 4)
                FBytes.resize(std::max<size_t>(2 * FBytes.size(), 64));
            const uint32_t word = uint32_t(FBits);
            std::memcpy(FBytes.data() + FUsed, &word, 4);
            FUsed += 4;
            FBits >>= 32;
            FCount -= 32;
        }
    }

    bool Enough() const { return false; }

    // Puts out the bits still held, the last byte filled up with zero bits, and trims the bytes
    // to those written.
    void Flush()
    {
        FBytes.resize(FUsed + size_t(FCount + 7) / 8);
        for (; FCount > 0; FCount -= 8, FBits >>= 8)
            FBytes[FUsed++] = uint8_t(FBits);
        FBits = 0;
        FCount = 0;
    }

private:
    std::vector<uint8_t> &FBytes;
    size_t FUsed = 0;
    uint64_t FBits = 0;
    int FCount = 0;
};

} // namespace

namespace {

// Counts the bytes codes would take, for asking what a frame would cost without coding it. It
// has counted enough once the image data (at least the code bytes so far, the code size byte and
// the terminator) is sure to take limit bytes or more.
class TCodeCounter
{
public:
    explicit TCodeCounter(int64_t limit) : FLimit(limit) {}
    void Put(int, int width) { FBits += width; }
    void Flush() {}
    bool Enough() const { return 2 + Bytes() >= FLimit; }
    int64_t Bytes() const { return (FBits + 7) / 8; }

private:
    int64_t FLimit;
    int64_t FBits = 0;
};

// The LZW coding shared by the writer and the counter: width x height pixels, rows stride bytes
// apart, each code going to sink.Put(code, width), stopping early (without the last codes) once
// the sink has enough. False when a pixel is not below the colour limit (its index in the picture
// to badPixel when given).
template <class Sink>
bool EncodeCodes(const uint8_t *pixels, int width, int height, ptrdiff_t stride, bool interlaced,
                 int minCodeSize, int lastCode, int colorLimit, Sink &writer, int64_t *badPixel)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    const int64_t count = pixels ? int64_t(width) * height : 0;
    const int initialWidth = minCodeSize + 1;
    int codeWidth = initialWidth;
    int maxCode = (1 << codeWidth) - 1;
    int next = end + 1;
    bool clearFlag = false;
    auto output = [&](int code) {
        writer.Put(code, codeWidth);
        if (clearFlag) {
            codeWidth = initialWidth;
            maxCode = (1 << codeWidth) - 1;
            clearFlag = false;
        } else if (next > maxCode) {
            ++codeWidth;
            maxCode = codeWidth == 12 ? GifLzwTableSize : (1 << codeWidth) - 1;
        }
    };

    TEncoderTable table(count);
    output(clear);
    if (count > 0) {
        const std::vector<int> rows = GifRowOrder(height, interlaced);
        int prefix = -1;
        for (const int row : rows) {
            if (writer.Enough())
                return true;
            const uint8_t *p = pixels + int64_t(row) * stride;
            for (int x = 0; x < width; ++x) {
                const int c = p[x];
                if (c >= colorLimit) {
                    if (badPixel)
                        *badPixel = int64_t(row) * width + x;
                    return false;
                }
                if (prefix < 0) {
                    prefix = c;
                    continue;
                }
                const uint32_t key = (uint32_t(prefix) << 8) | uint32_t(c);
                uint32_t *slot = table.Find(key);
                if (*slot != TEncoderTable::Empty) {
                    prefix = int(*slot & 0xFFF);
                    continue;
                }
                output(prefix);
                prefix = c;
                if (next <= lastCode) {
                    *slot = (key << 12) | uint32_t(next);
                    ++next;
                } else {
                    table.Clear();
                    next = end + 1;
                    clearFlag = true;
                    output(clear);
                }
            }
        }
        output(prefix);
    }
    output(end);
    writer.Flush();
    return true;
}

// The minimum code size and colour limit the options give; false when they are impossible.
bool CodingOf(const TGifLzwEncodeOptions &options, int width, int height, int &minCodeSize, int &colorLimit)
{
    if (options.BitsPerPixel > 8 || options.SubBlockSize < 1 || options.SubBlockSize > 255 || width < 0 ||
        height < 0)
        return false;
    minCodeSize = std::max(options.BitsPerPixel, 2);
    const int clear = 1 << minCodeSize;
    if (options.LastCode <= clear + 1 || options.LastCode >= GifLzwTableSize)
        return false;
    colorLimit = options.ColorLimit > 0 ? std::min(options.ColorLimit, clear) : clear;
    return true;
}

} // namespace

namespace {

// Appends the image data of the codes: the minimum code size, the codes cut into sub-blocks and
// the terminator.
void AppendImageData(int minCodeSize, const std::vector<uint8_t> &codes, const TGifLzwEncodeOptions &options,
                     std::vector<uint8_t> &out)
{
    const size_t block = size_t(options.SubBlockSize);
    size_t to = out.size();
    out.resize(to + codes.size() + (codes.size() + block - 1) / block + 2);
    out[to++] = uint8_t(minCodeSize);
    for (size_t at = 0; at < codes.size(); at += block) {
        const size_t n = std::min(codes.size() - at, block);
        out[to++] = uint8_t(n);
        std::memcpy(out.data() + to, codes.data() + at, n);
        to += n;
    }
    out[to] = 0;
}

} // namespace

bool GifLzwEncodeImage(const uint8_t *pixels, int width, int height, bool interlaced,
                       const TGifLzwEncodeOptions &options, std::vector<uint8_t> &out, int64_t *badPixel)
{
    int minCodeSize, colorLimit;
    if (!CodingOf(options, width, height, minCodeSize, colorLimit))
        return false;
    std::vector<uint8_t> codes(size_t(std::min<int64_t>(pixels ? int64_t(width) * height : 0, int64_t(1) << 24)) +
                               16);
    TCodeWriter writer(codes);
    if (!EncodeCodes(pixels, width, height, width, interlaced, minCodeSize, options.LastCode, colorLimit,
                     writer, badPixel))
        return false;

    AppendImageData(minCodeSize, codes, options, out);
    return true;
}

int64_t GifLzwCodedSize(const uint8_t *pixels, int width, int height, ptrdiff_t stride, bool interlaced,
                        const TGifLzwEncodeOptions &options, int64_t limit)
{
    int minCodeSize, colorLimit;
    if (!CodingOf(options, width, height, minCodeSize, colorLimit))
        return -1;
    TCodeCounter counter(limit);
    if (!EncodeCodes(pixels, width, height, stride, interlaced, minCodeSize, options.LastCode, colorLimit,
                     counter, nullptr))
        return -1;
    if (counter.Enough())
        return limit;
    const int64_t data = counter.Bytes();
    const int64_t blocks = (data + options.SubBlockSize - 1) / options.SubBlockSize;
    return 1 + blocks + data + 1;
}

namespace {

// The pixels a choosing string may still take in after the one at (r, x): each as its own value
// or, where either allows, as the alternative. Looking further than a few pixels changed no choice
// on the benchmark's animations and only cost time.
constexpr int ChoiceLookAhead = 16;

// With Keeps, each code goes to codes (which has room for one per pixel and a few more) as its
// width shl 12 or the code, and codes is left after the last; packing them into bits waits until
// a choice is known to be kept, as packing every way's codes cost more than coding once more.
template <TGifLzwChoice Choice, bool Keeps>
int64_t ChooseAndCount(uint8_t *pixels, const uint8_t *either, int width, int height, ptrdiff_t stride,
                       bool interlaced, uint32_t t, int minCodeSize, int colorLimit,
                       const TGifLzwEncodeOptions &options, int64_t limit, uint16_t *&codes)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    const int lastCode = options.LastCode;
    const int64_t count = pixels ? int64_t(width) * height : 0;
    const int initialWidth = minCodeSize + 1;
    int codeWidth = initialWidth;
    int maxCode = (1 << codeWidth) - 1;
    int next = end + 1;
    int64_t bits = 0;
    uint16_t *to = codes;
    auto output = [&](int code, bool cleared) {
        if constexpr (Keeps)
            *to++ = uint16_t(codeWidth << 12 | code);
        bits += codeWidth;
        if (cleared) {
            codeWidth = initialWidth;
            maxCode = (1 << codeWidth) - 1;
        } else if (next > maxCode) {
            ++codeWidth;
            maxCode = codeWidth == 12 ? GifLzwTableSize : (1 << codeWidth) - 1;
        }
    };
    auto sizeOf = [&] {
        const int64_t data = (bits + 7) / 8;
        return 1 + (data + options.SubBlockSize - 1) / options.SubBlockSize + data + 1;
    };
    output(clear, false);
    if (count == 0) {
        output(end, false);
        codes = to;
        return sizeOf();
    }
    TEncoderTable table(count);
    // A new string of value starts after prefix, whose slot for the key is slot.
    auto addString = [&](uint32_t *slot, uint32_t key) {
        output(int(key >> 8), false);
        if (next <= lastCode) {
            *slot = (key << 12) | uint32_t(next);
            ++next;
        } else {
            table.Clear();
            next = end + 1;
            output(clear, true);
        }
    };
    const std::vector<int> rows = GifRowOrder(height, interlaced);
    // Whether the string of code a takes in more of the pixels after the one at (r, x) than that of
    // code b does. Both walk the same pixels, so they go side by side and stop as soon as the
    // answer is sure: at the first step one of them cannot take.
    auto further = [&](uint32_t a, uint32_t b, size_t r, int x) {
        auto step = [&](uint32_t &code, int64_t at) {
            const uint32_t *slot = table.Find((code << 8) | pixels[at]);
            if (*slot == TEncoderTable::Empty) {
                if (!either[at])
                    return false;
                slot = table.Find((code << 8) | t);
                if (*slot == TEncoderTable::Empty)
                    return false;
            }
            code = *slot & 0xFFF;
            return true;
        };
        for (int n = 0; n < ChoiceLookAhead; ++n) {
            if (++x >= width) {
                if (++r >= rows.size())
                    return false;
                x = 0;
            }
            const int64_t at = int64_t(rows[r]) * stride + x;
            if (!step(b, at))
                return step(a, at);
            if (!step(a, at))
                return false;
        }
        return false;
    };
    int prefix = -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (2 + (bits + 7) / 8 >= limit)
            return limit;
        uint8_t *p = pixels + int64_t(rows[r]) * stride;
        const uint8_t *e = either + int64_t(rows[r]) * stride;
        uint32_t before = 256; // the value given to the pixel before in this row
        for (int x = 0; x < width; ++x) {
            const uint32_t c = p[x];
            if (c >= uint32_t(colorLimit))
                return -1;
            const bool free = e[x] != 0 && c != t;
            uint32_t v = c;
            if constexpr (Choice == TGifLzwChoice::Alternative) {
                v = free ? t : c;
            } else if constexpr (Choice == TGifLzwChoice::AlternativeOutsideRuns) {
                v = free && before != c ? t : c;
                before = v;
            } else {
                if (free && prefix >= 0) {
                    uint32_t *own = table.Find((uint32_t(prefix) << 8) | c);
                    uint32_t *alt = table.Find((uint32_t(prefix) << 8) | t);
                    const bool ownGoes = *own != TEncoderTable::Empty, altGoes = *alt != TEncoderTable::Empty;
                    if (ownGoes || altGoes) {
                        const bool takeAlt =
                            altGoes && (!ownGoes || further(*alt & 0xFFF, *own & 0xFFF, r, x));
                        prefix = int((takeAlt ? *alt : *own) & 0xFFF);
                        p[x] = uint8_t(takeAlt ? t : c);
                        continue;
                    }
                    // Neither goes on: the string ends, and the next starts with the value that
                    // goes further, the alternative when they go as far.
                    const bool takeOwn = further(c, t, r, x);
                    p[x] = uint8_t(takeOwn ? c : t);
                    addString(takeOwn ? own : alt, (uint32_t(prefix) << 8) | p[x]);
                    prefix = p[x];
                    continue;
                }
                if (free) {
                    v = further(c, t, r, x) ? c : t;
                    p[x] = uint8_t(v);
                }
            }
            if (prefix < 0) {
                prefix = int(v);
                continue;
            }
            const uint32_t key = (uint32_t(prefix) << 8) | v;
            uint32_t *slot = table.Find(key);
            if (*slot != TEncoderTable::Empty) {
                prefix = int(*slot & 0xFFF);
                continue;
            }
            addString(slot, key);
            prefix = int(v);
        }
    }
    output(prefix, false);
    output(end, false);
    codes = to;
    return sizeOf();
}

} // namespace

int64_t GifLzwChooseAndCount(uint8_t *pixels, const uint8_t *either, int width, int height, ptrdiff_t stride,
                             bool interlaced, uint8_t alternative, TGifLzwChoice choice,
                             const TGifLzwEncodeOptions &options, int64_t limit,
                             std::vector<uint8_t> *imageData)
{
    if (imageData)
        imageData->clear();
    int minCodeSize, colorLimit;
    if (!CodingOf(options, width, height, minCodeSize, colorLimit) || alternative >= colorLimit)
        return -1;
    auto count = [&]<bool Keeps>(uint16_t *&codes) {
        switch (choice) {
        case TGifLzwChoice::Alternative:
            return ChooseAndCount<TGifLzwChoice::Alternative, Keeps>(pixels, either, width, height, stride,
                                                                     interlaced, alternative, minCodeSize,
                                                                     colorLimit, options, limit, codes);
        case TGifLzwChoice::AlternativeOutsideRuns:
            return ChooseAndCount<TGifLzwChoice::AlternativeOutsideRuns, Keeps>(
                pixels, either, width, height, stride, interlaced, alternative, minCodeSize, colorLimit,
                options, limit, codes);
        case TGifLzwChoice::Best:
            break;
        }
        return ChooseAndCount<TGifLzwChoice::Best, Keeps>(pixels, either, width, height, stride, interlaced,
                                                          alternative, minCodeSize, colorLimit, options,
                                                          limit, codes);
    };
    uint16_t *none = nullptr;
    if (!imageData)
        return count.template operator()<false>(none);
    // A code for each pixel at most, and the Clear codes, the first and the last. The room stays
    // with the thread for the next frame unless it is large: made afresh for each count, it let
    // the allocator hand memory back and fault it in again, which doubled the time of small frames.
    static thread_local std::vector<uint16_t> room;
    const int64_t pixelCount = int64_t(width) * height;
    room.resize(std::max(room.size(), size_t(pixelCount + pixelCount / 64 + 8)));
    uint16_t *end = room.data();
    const int64_t size = count.template operator()<true>(end);
    if (size >= 0 && size < limit) {
        std::vector<uint8_t> bytes(size_t(size) + 8);
        TCodeWriter writer(bytes);
        for (const uint16_t *c = room.data(); c < end; ++c)
            writer.Put(*c & 0xFFF, *c >> 12);
        writer.Flush();
        imageData->reserve(size_t(size));
        AppendImageData(minCodeSize, bytes, options, *imageData);
    }
    if (room.size() > size_t(1) << 22)
        std::vector<uint16_t>().swap(room);
    return size;
}

void GifLzwApplyChoice(uint8_t *pixels, const uint8_t *either, int width, int height, ptrdiff_t stride,
                       uint8_t alternative, TGifLzwChoice choice)
{
    for (int y = 0; y < height; ++y) {
        uint8_t *p = pixels + int64_t(y) * stride;
        const uint8_t *e = either + int64_t(y) * stride;
        if (choice == TGifLzwChoice::Alternative) {
            int x = 0;
#if defined(__SSE2__)
            const __m128i alt = _mm_set1_epi8(char(alternative));
            for (; x + 16 <= width; x += 16) {
                const __m128i keep = _mm_cmpeq_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(e + x)), _mm_setzero_si128());
                __m128i *to = reinterpret_cast<__m128i *>(p + x);
                _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(keep, _mm_loadu_si128(to)),
                                                  _mm_andnot_si128(keep, alt)));
            }
#endif
            for (; x < width; ++x)
                p[x] = e[x] ? alternative : p[x];
            continue;
        }
        uint32_t before = 256;
        for (int x = 0; x < width; ++x) {
            const bool free = e[x] != 0 && p[x] != alternative;
            if (choice == TGifLzwChoice::AlternativeOutsideRuns && free && before == p[x])
                continue;
            if (free)
                p[x] = alternative;
            before = p[x];
        }
    }
}

bool GifReadSubBlocks(QIODevice &device, std::vector<uint8_t> &out)
{
    if (!device.isSequential()) {
        // Two reads a block of 255 bytes, and the output grown block by block, took 40 % of
        // reading a large animation: the blocks are walked in pieces read ahead instead, and the
        // device is put back after the terminator.
        if (const qint64 rest = device.size() - device.pos(); rest > 0)
            out.reserve(out.size() + size_t(std::min<qint64>(rest, qint64(1) << 24)));
        constexpr qint64 PieceSize = 65536;
        std::vector<uint8_t> piece(static_cast<size_t>(PieceSize));
        for (;;) {
            const qint64 at = device.pos();
            const qint64 got = device.read(reinterpret_cast<char *>(piece.data()), PieceSize);
            if (got <= 0)
                return false;
            qint64 k = 0;
            while (k < got) {
                const qint64 n = piece[size_t(k)];
                if (n == 0) {
                    device.seek(at + k + 1);
                    return true;
                }
                if (k + 1 + n > got)
                    break;
                out.insert(out.end(), piece.begin() + k + 1, piece.begin() + k + 1 + n);
                k += 1 + n;
            }
            if (got < PieceSize) {
                // The device ended inside this piece: what there is of the last block is kept.
                if (k < got)
                    out.insert(out.end(), piece.begin() + k + 1, piece.begin() + got);
                return false;
            }
            device.seek(at + k);
        }
    }
    for (;;) {
        char length;
        if (device.read(&length, 1) != 1)
            return false;
        const size_t n = uint8_t(length);
        if (n == 0)
            return true;
        const size_t at = out.size();
        out.resize(at + n);
        const qint64 got = device.read(reinterpret_cast<char *>(out.data() + at), qint64(n));
        out.resize(at + size_t(std::max<qint64>(got, 0)));
        if (got != qint64(n))
            return false;
    }
}

bool GifSkipSubBlocks(QIODevice &device)
{
    char buffer[255];
    for (;;) {
        char length;
        if (device.read(&length, 1) != 1)
            return false;
        const qint64 n = uint8_t(length);
        if (n == 0)
            return true;
        if (device.read(buffer, n) != n)
            return false;
    }
}

void GifLzwDecode(QIODevice &stream, int height, int width, bool interlaced, uint8_t *dest)
{
    const qint64 entry = stream.pos();
    auto fail = [&] { stream.seek(entry); };
    char sizeByte;
    if (stream.read(&sizeByte, 1) != 1)
        return fail();
    const int minCodeSize = uint8_t(sizeByte);
    if (minCodeSize < GifLzwMinCodeSizeLow || minCodeSize > GifLzwMinCodeSizeHigh)
        return fail();
    std::vector<uint8_t> data;
    GifReadSubBlocks(stream, data);
    if (data.empty() || width <= 0 || height <= 0 || !dest)
        return;

    const int64_t pixels = int64_t(width) * height;
    std::vector<uint8_t> ordered;
    uint8_t *target = dest;
    if (interlaced) {
        ordered.assign(size_t(pixels), 0);
        target = ordered.data();
    }
    TGifLzwDecodeOptions options;
    options.ClearRequiredWhenFull = true;
    const TGifLzwDecodeResult result =
        GifLzwDecodeCodes(data.data(), data.size(), minCodeSize, target, pixels, options);
    if (result.Stop == TGifLzwStop::CodeAboveNext || result.Stop == TGifLzwStop::NoClearWhenFull ||
        (result.Stop == TGifLzwStop::EndCode && result.EndAfterClear && result.BytesUsed < data.size()))
        return fail();
    if (interlaced)
        GifPlaceRows(ordered.data(), result.Pixels, dest, width, height, true);
}

void GifLzwEncode(QIODevice &stream, int height, int width, bool interlaced, const uint8_t *pixels,
                  int bitsPerPixel)
{
    TGifLzwEncodeOptions options;
    options.BitsPerPixel = bitsPerPixel;
    options.LastCode = GifLzwTableSize - 1;
    options.SubBlockSize = 254;
    std::vector<uint8_t> bytes;
    if (GifLzwEncodeImage(pixels, width, height, interlaced, options, bytes))
        stream.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
}
