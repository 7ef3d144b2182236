#include "imageio/gif_lzw.h"

#include <QIODevice>

#include <algorithm>
#include <array>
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
// those, decoding takes 0.62 and 0.66 of giflib's time and encoding 0.42 and 0.67 (one thread,
// load 0.6, after the string table's look-up lost its multiply).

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

// The slots of a string table of the encoder: open addressing over a power-of-two table kept at
// most an eighth full, keyed by (prefix shl 8) or pixel, so that a look-up mostly costs one
// probe (1.04 on the large photo-like animation of bench_gif_optimize): kept a quarter full, the
// table made reading, optimizing and writing that animation 12 % slower, and a sixteenth full 3 %.
// A value, so that the coders holding it can keep all their state in registers.
class TStringSlots
{
public:
    TStringSlots(uint32_t *memory, size_t size) : FSlots(memory), FMask(uint32_t(size - 1)) {}

    void Clear() const { std::fill_n(FSlots, size_t(FMask) + 1, Empty); }

    // The slot of the string prefix + v: holding it, or the empty slot where it belongs. A coder
    // walking alone lets the processor guess whether the string is there (Alone); coders walking
    // side by side ask for no guess (the one branch left is taken on a collision only), as a
    // wrong guess throws away the others' work too.
    template <bool Alone = true> [[gnu::always_inline]] uint32_t *Find(uint32_t prefix, uint32_t v) const
    {
        return Find<Alone>(prefix, v, Spread[v]);
    }
    // Find for a pixel whose SpreadOf the caller has at hand: coders side by side mostly look up
    // the same pixel.
    template <bool Alone = true>
    [[gnu::always_inline]] uint32_t *Find(uint32_t prefix, uint32_t v, uint32_t spread) const
    {
        const uint32_t key = (prefix << 8) | v;
        uint32_t i = ((prefix << 3) ^ spread) & FMask;
        for (;;) {
            uint32_t *slot = &FSlots[i];
            const uint32_t s = *slot;
            if constexpr (Alone) {
                if (s == Empty || (s >> 12) == key)
                    return slot;
            } else {
                // Computed apart, or the compiler splits the test back into two guesses.
                unsigned other = unsigned((s >> 12) != key) & unsigned(s != Empty);
                asm("" : "+r"(other));
                if (!other)
                    return slot;
            }
            i = (i + 1) & FMask;
        }
    }

    static constexpr uint32_t Empty = 0xFFFFFFFF; // key (4095, 255) with code 4095 is never stored
    static uint32_t SpreadOf(uint32_t v) { return Spread[v]; }

private:
    // The slot is found from the prefix by a shift and from the pixel by this fixed spread, not
    // by a multiply: the hash lies on the path from one look-up to the next, and the shift keeps
    // the strings of consecutive codes apart in the table. A coder alone took 5.6 ns a pixel on
    // the frames of the optimizer's large photo-like animation, against 6.0 to 6.5 with the
    // multiply.
    static constexpr std::array<uint16_t, 256> Spread = [] {
        std::array<uint16_t, 256> spread{};
        uint32_t x = 0x9E3779B9u;
        for (uint16_t &s : spread) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            s = uint16_t(x >> 17);
        }
        return spread;
    }();

    uint32_t *FSlots; // key shl 12 or code
    uint32_t FMask;
};

// The room of a string table, cleared. A picture of n pixels adds at most n strings, so a small
// one gets a small table: clearing and allocating the full size would cost a small frame more
// than coding it.
class TEncoderTable
{
public:
    explicit TEncoderTable(int64_t pixels)
    {
        int bits = 6;
        while (bits < 15 && (int64_t(1) << bits) < 8 * (pixels + 1))
            ++bits;
        const size_t size = size_t(1) << bits;
        // The thread's tables serve each picture in turn (a few coders at a time walk one picture
        // side by side): made and freed for each, they let the allocator hand their memory back
        // and fault it in again.
        uint32_t *memory = nullptr;
        for (int i = 0; i < PoolCount; ++i) {
            if (!(PoolsTaken & (1u << i))) {
                PoolsTaken |= 1u << i;
                FPool = i;
                Pools[i].resize(std::max(Pools[i].size(), size));
                memory = Pools[i].data();
                break;
            }
        }
        if (FPool < 0) {
            FOwn.resize(size);
            memory = FOwn.data();
        }
        FSlots = TStringSlots(memory, size);
        FSlots.Clear();
    }
    ~TEncoderTable()
    {
        if (FPool >= 0)
            PoolsTaken &= ~(1u << FPool);
    }
    TEncoderTable(const TEncoderTable &) = delete;
    TEncoderTable &operator=(const TEncoderTable &) = delete;

    TStringSlots Slots() const { return FSlots; }

private:
    static constexpr int PoolCount = 3;
    static thread_local std::vector<uint32_t> Pools[PoolCount];
    static thread_local unsigned PoolsTaken;
    TStringSlots FSlots{nullptr, 1};
    int FPool = -1;
    std::vector<uint32_t> FOwn;
};

thread_local std::vector<uint32_t> TEncoderTable::Pools[TEncoderTable::PoolCount];
thread_local unsigned TEncoderTable::PoolsTaken = 0;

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

    // Puts out the bits still held, the last byte filled up with zero bits; the number of bytes
    // written, from the start of the bytes. Their room stays as it is, so bytes kept from one
    // picture to the next are not zeroed again as they grow back.
    size_t Flush()
    {
        if (FBytes.size() < FUsed + 8)
            FBytes.resize(FUsed + 8);
        for (; FCount > 0; FCount -= 8, FBits >>= 8)
            FBytes[FUsed++] = uint8_t(FBits);
        FBits = 0;
        FCount = 0;
        return FUsed;
    }

private:
    std::vector<uint8_t> &FBytes;
    size_t FUsed = 0;
    uint64_t FBits = 0;
    int FCount = 0;
};

} // namespace

namespace {

// The LZW coding of the writer: width x height pixels, rows stride bytes apart, each code going
// to writer.Put(code, width). False when a pixel is not below the colour limit (its index in the
// picture to badPixel when given).
bool EncodeCodes(const uint8_t *pixels, int width, int height, ptrdiff_t stride, bool interlaced,
                 int minCodeSize, int lastCode, int colorLimit, TCodeWriter &writer, int64_t *badPixel)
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

    const TEncoderTable room(count);
    const TStringSlots table = room.Slots();
    output(clear);
    if (count > 0) {
        const std::vector<int> rows = GifRowOrder(height, interlaced);
        int prefix = -1;
        for (const int row : rows) {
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
                uint32_t *slot = table.Find(uint32_t(prefix), uint32_t(c));
                if (*slot != TStringSlots::Empty) {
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
void AppendImageData(int minCodeSize, const uint8_t *codes, size_t count, const TGifLzwEncodeOptions &options,
                     std::vector<uint8_t> &out)
{
    const size_t block = size_t(options.SubBlockSize);
    // Appended piece by piece into room reserved, not zeroed first and then overwritten.
    out.reserve(out.size() + count + (count + block - 1) / block + 2);
    out.push_back(uint8_t(minCodeSize));
    for (size_t at = 0; at < count; at += block) {
        const size_t n = std::min(count - at, block);
        out.push_back(uint8_t(n));
        out.insert(out.end(), codes + at, codes + at + n);
    }
    out.push_back(0);
}

} // namespace

bool GifLzwEncodeImage(const uint8_t *pixels, int width, int height, bool interlaced,
                       const TGifLzwEncodeOptions &options, std::vector<uint8_t> &out, int64_t *badPixel)
{
    int minCodeSize, colorLimit;
    if (!CodingOf(options, width, height, minCodeSize, colorLimit))
        return false;
    std::vector<uint8_t> codes(
        size_t(std::min<int64_t>(pixels ? int64_t(width) * height : 0, int64_t(1) << 24)) + 16);
    TCodeWriter writer(codes);
    if (!EncodeCodes(pixels, width, height, width, interlaced, minCodeSize, options.LastCode, colorLimit,
                     writer, badPixel))
        return false;
    // Flushing may grow the codes' room: their place is taken after it, not in the same call.
    const size_t count = writer.Flush();
    AppendImageData(minCodeSize, codes.data(), count, options, out);
    return true;
}

namespace {

// a where c holds, else b, without a branch: the compiler turns such a choice written in C++ back
// into the branch that coders walking side by side must not take.
template <typename T> [[gnu::always_inline]] inline T Pick(bool c, T a, T b)
{
#if defined(__x86_64__)
    asm("test %b2, %b2\n\tcmovnz %1, %0" : "+r"(b) : "r"(a), "q"(c) : "cc");
    return b;
#else
    return c ? a : b;
#endif
}

// A coder that only counts its codes' bits (and, with Keeps, keeps each code as its width shl 12
// or the code, for packing once the count is known to be wanted). Step lets the processor guess
// whether the string goes on, which suits a coder walking alone; StepBeside branches only on the
// rare codes that widen the codes or fill the table, which suits coders walking one picture side
// by side on photo-like pictures: there whether a string goes on is a coin toss, and a wrong
// guess throws away the other coders' work as well. Two coders side by side took 11.4 ns a pixel
// that way on the optimizer's large photo-like animation, and 12.8 ns with guesses; on pictures of
// long runs, where the guesses come true, guessing is the faster (GifLzwChooseAndCountAll).
template <bool Keeps> class TCountingCoder
{
public:
    TCountingCoder(int minCodeSize, int lastCode, TStringSlots table, uint16_t *codes)
        : FTable(table), FClear(1 << minCodeSize), FInitialWidth(minCodeSize + 1), FLastCode(lastCode),
          FWidth(FInitialWidth), FMaxCode((1 << FWidth) - 1), FNext(FClear + 2), FTo(codes)
    {
        Output(FClear, false);
    }

    TStringSlots Table() const { return FTable; }
    uint32_t Prefix() const { return FPrefix; }
    // The string goes on as code, or (at the start) begins with a pixel.
    void Continue(uint32_t code) { FPrefix = code; }

    // The string goes on with v, or ends before it.
    [[gnu::always_inline]] void Step(uint32_t v) { Going(FTable.Find(FPrefix, v), v); }

    // Step, with the slot of the string prefix + v found.
    [[gnu::always_inline]] void Going(uint32_t *slot, uint32_t v)
    {
        if (*slot != TStringSlots::Empty) {
            FPrefix = *slot & 0xFFF;
            return;
        }
        Add(slot, (FPrefix << 8) | v);
        FPrefix = v;
    }

    // Step without a branch on whether the string goes on, for coders walking side by side.
    [[gnu::always_inline]] void StepBeside(uint32_t v, uint32_t spread)
    {
        const uint32_t key = (FPrefix << 8) | v;
        uint32_t *slot = FTable.template Find<false>(FPrefix, v, spread);
        const uint32_t found = *slot;
        const bool miss = found == TStringSlots::Empty;
        if (miss & (FNext >= FSlowAt)) [[unlikely]] {
            Add(slot, key);
            FPrefix = v;
            return;
        }
        if constexpr (Keeps) {
            *FTo = uint16_t(FWidth << 12 | int(FPrefix));
            FTo += miss;
        }
        // The codes' bits are counted from the codes added (Settle), and a slot is written on a
        // miss only: instructions, not waits, bound coders walking side by side.
        *Pick(miss, slot, &FSink) = key << 12 | uint32_t(FNext);
        FNext += int(miss);
        FPrefix = Pick(miss, v, found & 0xFFF);
    }

    // The string ends before the pixel of key, whose slot is slot; the caller gives the prefix
    // of the next one.
    [[gnu::always_inline]] void Add(uint32_t *slot, uint32_t key)
    {
        Settle();
        Output(int(key >> 8), false);
        if (FNext <= FLastCode) {
            *slot = (key << 12) | uint32_t(FNext);
            ++FNext;
            ++FCounted;
        } else {
            FTable.Clear();
            FNext = FCounted = FClear + 2;
            Output(FClear, true);
        }
    }

    // The last string's code, when there were pixels, and End.
    void Finish(bool any)
    {
        Settle();
        if (any)
            Output(int(FPrefix), false);
        Output(FClear + 1, false);
    }

    int64_t Bits() const { return FBits + int64_t(FNext - FCounted) * FWidth; }
    uint16_t *To() const { return FTo; }
    // Whether the image data is sure to take limit bytes or more: the code bytes so far, the code
    // size byte and the terminator.
    bool Reached(int64_t limit) const { return 2 + (Bits() + 7) / 8 >= limit; }

private:
    // Each code StepBeside added without coming here was a code of the current width.
    [[gnu::always_inline]] void Settle()
    {
        FBits += int64_t(FNext - FCounted) * FWidth;
        FCounted = FNext;
    }

    [[gnu::always_inline]] void Output(int code, bool cleared)
    {
        if constexpr (Keeps)
            *FTo++ = uint16_t(FWidth << 12 | code);
        FBits += FWidth;
        if (cleared) {
            FWidth = FInitialWidth;
            FMaxCode = (1 << FWidth) - 1;
        } else if (FNext > FMaxCode) {
            ++FWidth;
            FMaxCode = FWidth == 12 ? GifLzwTableSize : (1 << FWidth) - 1;
        }
        FSlowAt = std::min(FMaxCode, FLastCode) + 1;
    }

    TStringSlots FTable;
    const int FClear, FInitialWidth, FLastCode;
    int FWidth, FMaxCode, FNext;
    int FSlowAt = 0; // a new string at this code or above widens the codes or fills the table
    uint32_t FPrefix = 0;
    int64_t FBits = 0;
    int FCounted = FNext; // codes below this have their bits in FBits
    uint16_t *FTo;
    uint32_t FSink = 0; // where a step that adds no string writes
};

// The size of the image data whose codes take bits.
int64_t ImageDataSize(int64_t bits, const TGifLzwEncodeOptions &options)
{
    const int64_t data = (bits + 7) / 8;
    return 1 + (data + options.SubBlockSize - 1) / options.SubBlockSize + data + 1;
}

// Where counting coders keep their codes: a code for each pixel at most, the Clear codes, the
// first and the last, and room for a step's write ahead. The room stays with the thread for the
// next frame unless it is large: made afresh for each count, it let the allocator hand memory
// back and fault it in again, which doubled the time of small frames.
class TCodeRoom
{
public:
    TCodeRoom(int index, int64_t pixels) : FRoom(Rooms[index])
    {
        FRoom.resize(std::max(FRoom.size(), size_t(pixels + pixels / 64 + 8)));
    }
    ~TCodeRoom()
    {
        if (FRoom.size() > size_t(1) << 22)
            std::vector<uint16_t>().swap(FRoom);
    }
    TCodeRoom(const TCodeRoom &) = delete;
    TCodeRoom &operator=(const TCodeRoom &) = delete;
    uint16_t *Data() { return FRoom.data(); }

private:
    static thread_local std::vector<uint16_t> Rooms[3];
    std::vector<uint16_t> &FRoom;
};

thread_local std::vector<uint16_t> TCodeRoom::Rooms[3];

// Packs kept codes into the image data GifLzwEncodeImage would write, size bytes in all. The
// code bytes go to room the thread keeps (zeroed room for each frame cost a tenth of the packing).
void PackCodes(const uint16_t *from, const uint16_t *to, int64_t size, int minCodeSize,
               const TGifLzwEncodeOptions &options, std::vector<uint8_t> &imageData)
{
    static thread_local std::vector<uint8_t> room;
    TCodeWriter writer(room);
    for (const uint16_t *c = from; c < to; ++c)
        writer.Put(*c & 0xFFF, *c >> 12);
    const size_t count = writer.Flush();
    imageData.reserve(size_t(size));
    AppendImageData(minCodeSize, room.data(), count, options, imageData);
    if (room.size() > size_t(1) << 22)
        std::vector<uint8_t>().swap(room);
}

// The pixels a choosing string may still take in after the one at (r, x): each as its own value
// or, where either allows, as the alternative. Looking further than a few pixels changed no choice
// on the benchmark's animations and only cost time.
constexpr int ChoiceLookAhead = 16;

// The pixels Best looks at: width x height pixels in rows stride bytes apart, taken in the order
// of rows, those marked in either able to take the alternative t.
struct TChoicePicture
{
    const uint8_t *Pixels, *Either;
    int Width;
    ptrdiff_t Stride;
    const std::vector<int> &Rows;
    uint32_t T;
};

// Whether the string of code a takes in more of the pixels after the one at (r, x) than that of
// code b does, each taking a pixel as its own value or, where it may, as the alternative. Both
// walk the same pixels, so they go side by side and stop as soon as the answer is sure: at the
// first step one of them cannot take. Apart from the chooser, so that its coder's state need not
// be kept in memory for this call.
[[gnu::noinline]] bool Further(const TStringSlots table, const TChoicePicture &picture, uint32_t a,
                               uint32_t b, size_t r, int x)
{
    auto step = [&](uint32_t &code, int64_t at) {
        const uint32_t *slot = table.Find(code, picture.Pixels[at]);
        if (*slot == TStringSlots::Empty) {
            if (!picture.Either[at])
                return false;
            slot = table.Find(code, picture.T);
            if (*slot == TStringSlots::Empty)
                return false;
        }
        code = *slot & 0xFFF;
        return true;
    };
    for (int n = 0; n < ChoiceLookAhead; ++n) {
        if (++x >= picture.Width) {
            if (++r >= picture.Rows.size())
                return false;
            x = 0;
        }
        const int64_t at = int64_t(picture.Rows[r]) * picture.Stride + x;
        if (!step(b, at))
            return step(a, at);
        if (!step(a, at))
            return false;
    }
    return false;
}

// Best: each pixel that may take the alternative takes whichever value lets the current string
// go on further; the pixels are given the values taken. Guess: a pixel that cannot take the
// alternative is stepped past as a coder alone does, not as one walking beside others.
template <bool Keeps, bool Guess> class TBestChooser
{
public:
    TBestChooser(const TChoicePicture &picture, int minCodeSize, int lastCode, TStringSlots table,
                 uint16_t *codes)
        : FPicture(picture), FCoder(minCodeSize, lastCode, table, codes)
    {
    }

    TCountingCoder<Keeps> &Coder() { return FCoder; }

    // The first pixel, c at p (row r, column x), free when it may take the alternative.
    void Begin(size_t r, int x, uint8_t *p, uint32_t c, bool free)
    {
        if (free)
            *p = uint8_t(Further(FCoder.Table(), FPicture, c, FPicture.T, r, x) ? c : FPicture.T);
        FCoder.Continue(*p);
    }

    // Any later pixel.
    [[gnu::always_inline]] void Take(size_t r, int x, uint8_t *p, uint32_t c, uint32_t sc, uint32_t st,
                                     bool free)
    {
        // A pixel that cannot take the alternative is stepped past before the look-up below when
        // walking beside others, after it when guessing: the other order took 1 % more
        // instructions either way.
        if constexpr (!Guess) {
            if (!free) {
                FCoder.StepBeside(c, sc);
                return;
            }
        }
        const TStringSlots table = FCoder.Table();
        const uint32_t prefix = FCoder.Prefix();
        uint32_t *own = table.Find(prefix, c, sc);
        if (!free) {
            FCoder.Going(own, c);
            return;
        }
        const uint32_t t = FPicture.T;
        uint32_t *alt = table.Find(prefix, t, st);
        const bool ownGoes = *own != TStringSlots::Empty, altGoes = *alt != TStringSlots::Empty;
        if (ownGoes || altGoes) {
            const bool takeAlt =
                altGoes && (!ownGoes || Further(table, FPicture, *alt & 0xFFF, *own & 0xFFF, r, x));
            FCoder.Continue((takeAlt ? *alt : *own) & 0xFFF);
            *p = uint8_t(takeAlt ? t : c);
            return;
        }
        // Neither goes on: the string ends, and the next starts with the value that goes
        // further, the alternative when they go as far.
        const bool takeOwn = Further(table, FPicture, c, t, r, x);
        *p = uint8_t(takeOwn ? c : t);
        FCoder.Add(takeOwn ? own : alt, prefix << 8 | *p);
        FCoder.Continue(*p);
    }

private:
    const TChoicePicture &FPicture;
    TCountingCoder<Keeps> FCoder;
};

// Counts Best, stopping at the start of a row once the size is sure to reach limit.
int64_t CountBest(uint8_t *pixels, const uint8_t *either, int width, int height, ptrdiff_t stride,
                  bool interlaced, uint32_t t, int minCodeSize, int colorLimit,
                  const TGifLzwEncodeOptions &options, int64_t limit)
{
    const int64_t count = pixels ? int64_t(width) * height : 0;
    const std::vector<int> rows = GifRowOrder(count > 0 ? height : 0, interlaced);
    const TChoicePicture picture{pixels, either, width, stride, rows, t};
    const TEncoderTable table(count);
    TBestChooser<false, true> best(picture, minCodeSize, options.LastCode, table.Slots(), nullptr);
    const uint32_t st = TStringSlots::SpreadOf(t);
    for (size_t r = 0; r < rows.size(); ++r) {
        if (best.Coder().Reached(limit))
            return limit;
        uint8_t *p = pixels + int64_t(rows[r]) * stride;
        const uint8_t *e = either + int64_t(rows[r]) * stride;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = p[x];
            if (c >= uint32_t(colorLimit))
                return -1;
            const bool free = e[x] != 0 && c != t;
            if (r == 0 && x == 0)
                best.Begin(r, x, p + x, c, free);
            else
                best.Take(r, x, p + x, c, TStringSlots::SpreadOf(c), st, free);
        }
    }
    best.Coder().Finish(count > 0);
    return ImageDataSize(best.Coder().Bits(), options);
}

#if defined(__SSE2__)
// The sixteen pixels at p, those marked in e (nonzero) taking the alternative alt instead.
[[gnu::always_inline]] inline __m128i WithAlternative(const uint8_t *p, const uint8_t *e, __m128i alt)
{
    const __m128i keep =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(e)), _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(keep, _mm_loadu_si128(reinterpret_cast<const __m128i *>(p))),
                        _mm_andnot_si128(keep, alt));
}
#endif

// The repeat share from which the three ways are counted guessing (see GifLzwChooseAndCountAll).
constexpr int GuessingRepeatShare = 176;

// The share, in 1/256, of the pixels that repeat the one before them in their row once the pixels
// that may take the alternative take it: a sample of the rows, 16 pixels at a time.
int RepeatShare(const uint8_t *pixels, const uint8_t *either, int width, int height, ptrdiff_t stride,
                uint8_t t)
{
    if (!pixels)
        return 256;
    int64_t repeats = 0, seen = 0;
    const int step = std::max(1, height / 32);
    for (int y = 0; y < height; y += step) {
        const uint8_t *p = pixels + int64_t(y) * stride;
        const uint8_t *e = either + int64_t(y) * stride;
        auto value = [&](int x) { return e[x] ? t : p[x]; };
        int x = 1;
#if defined(__SSE2__)
        const __m128i alt = _mm_set1_epi8(char(t));
        for (; x + 16 <= width; x += 16)
            repeats += std::popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(
                WithAlternative(p + x, e + x, alt), WithAlternative(p + x - 1, e + x - 1, alt)))));
#endif
        for (; x < width; ++x)
            repeats += value(x) == value(x - 1);
        seen += std::max(0, width - 1);
    }
    return seen > 0 ? int(repeats * 256 / seen) : 256;
}

// All three ways side by side in one walk, each to its end: sizes and codes [0] for Alternative,
// [1] for AlternativeOutsideRuns, [2] for Best (whose values the pixels are given); all -1 where
// a pixel is not below the colour limit. Guess: each coder lets the processor guess whether its
// string goes on.
template <bool Keeps, bool Guess>
void CountAllWays(uint8_t *pixels, const uint8_t *either, int width, int height, ptrdiff_t stride,
                  bool interlaced, uint32_t t, int minCodeSize, int colorLimit,
                  const TGifLzwEncodeOptions &options, int64_t sizes[3], uint16_t *codes[3])
{
    const int64_t count = pixels ? int64_t(width) * height : 0;
    const std::vector<int> rows = GifRowOrder(count > 0 ? height : 0, interlaced);
    const TChoicePicture picture{pixels, either, width, stride, rows, t};
    const TEncoderTable tables[3] = {TEncoderTable(count), TEncoderTable(count), TEncoderTable(count)};
    TCountingCoder<Keeps> all(minCodeSize, options.LastCode, tables[0].Slots(), codes[0]);
    TCountingCoder<Keeps> outside(minCodeSize, options.LastCode, tables[1].Slots(), codes[1]);
    TBestChooser<Keeps, Guess> best(picture, minCodeSize, options.LastCode, tables[2].Slots(), codes[2]);
    const uint32_t st = TStringSlots::SpreadOf(t);
    for (size_t r = 0; r < rows.size(); ++r) {
        uint8_t *p = pixels + int64_t(rows[r]) * stride;
        const uint8_t *e = either + int64_t(rows[r]) * stride;
        uint32_t before = 256; // the value AlternativeOutsideRuns gave the pixel before in this row
        for (int x = 0; x < width; ++x) {
            const uint32_t c = p[x];
            if (c >= uint32_t(colorLimit)) {
                sizes[0] = sizes[1] = sizes[2] = -1;
                return;
            }
            const bool free = (e[x] != 0) & (c != t);
            const bool outsideFree = free & (before != c);
            const uint32_t a = Pick(free, t, c);
            const uint32_t o = Pick(outsideFree, t, c);
            before = o;
            if (r == 0 && x == 0) {
                all.Continue(a);
                outside.Continue(o);
                best.Begin(r, x, p + x, c, free);
                continue;
            }
            const uint32_t sc = TStringSlots::SpreadOf(c);
            if constexpr (Guess) {
                all.Step(a);
                outside.Step(o);
            } else {
                all.StepBeside(a, Pick(free, st, sc));
                outside.StepBeside(o, Pick(outsideFree, st, sc));
            }
            best.Take(r, x, p + x, c, sc, st, free);
        }
    }
    all.Finish(count > 0);
    outside.Finish(count > 0);
    best.Coder().Finish(count > 0);
    sizes[0] = ImageDataSize(all.Bits(), options);
    sizes[1] = ImageDataSize(outside.Bits(), options);
    sizes[2] = ImageDataSize(best.Coder().Bits(), options);
    codes[0] = all.To();
    codes[1] = outside.To();
    codes[2] = best.Coder().To();
}

// Alternative or AlternativeOutsideRuns alone, stopping at the start of a row once the size is
// sure to reach limit.
int64_t CountAlternative(bool outsideRuns, const uint8_t *pixels, const uint8_t *either, int width,
                         int height, ptrdiff_t stride, bool interlaced, uint32_t t, int minCodeSize,
                         int colorLimit, const TGifLzwEncodeOptions &options, int64_t limit)
{
    const int64_t count = pixels ? int64_t(width) * height : 0;
    const std::vector<int> rows = GifRowOrder(count > 0 ? height : 0, interlaced);
    const TEncoderTable table(count);
    TCountingCoder<false> coder(minCodeSize, options.LastCode, table.Slots(), nullptr);
    for (size_t r = 0; r < rows.size(); ++r) {
        if (coder.Reached(limit))
            return limit;
        const uint8_t *p = pixels + int64_t(rows[r]) * stride;
        const uint8_t *e = either + int64_t(rows[r]) * stride;
        uint32_t before = 256; // the value given to the pixel before in this row
        for (int x = 0; x < width; ++x) {
            const uint32_t c = p[x];
            if (c >= uint32_t(colorLimit))
                return -1;
            const bool free = e[x] != 0 && c != t;
            const uint32_t v = free && (!outsideRuns || before != c) ? t : c;
            before = v;
            if (r == 0 && x == 0)
                coder.Continue(v);
            else
                coder.Step(v);
        }
    }
    coder.Finish(count > 0);
    return ImageDataSize(coder.Bits(), options);
}

} // namespace

int64_t GifLzwCodedSize(const uint8_t *pixels, int width, int height, ptrdiff_t stride, bool interlaced,
                        const TGifLzwEncodeOptions &options, int64_t limit)
{
    int minCodeSize, colorLimit;
    if (!CodingOf(options, width, height, minCodeSize, colorLimit))
        return -1;
    const int64_t count = pixels ? int64_t(width) * height : 0;
    const TEncoderTable table(count);
    TCountingCoder<false> coder(minCodeSize, options.LastCode, table.Slots(), nullptr);
    bool started = false;
    for (const int row : GifRowOrder(count > 0 ? height : 0, interlaced)) {
        if (coder.Reached(limit))
            return limit;
        const uint8_t *p = pixels + int64_t(row) * stride;
        int x = 0;
        if (!started) {
            started = true;
            if (p[0] >= colorLimit)
                return -1;
            coder.Continue(p[0]);
            x = 1;
        }
        for (; x < width; ++x) {
            const uint32_t c = p[x];
            if (c >= uint32_t(colorLimit))
                return -1;
            coder.Step(c);
        }
    }
    coder.Finish(count > 0);
    return coder.Reached(limit) ? limit : ImageDataSize(coder.Bits(), options);
}

int64_t GifLzwChooseAndCount(uint8_t *pixels, const uint8_t *either, int width, int height, ptrdiff_t stride,
                             bool interlaced, uint8_t alternative, TGifLzwChoice choice,
                             const TGifLzwEncodeOptions &options, int64_t limit)
{
    int minCodeSize, colorLimit;
    if (!CodingOf(options, width, height, minCodeSize, colorLimit) || alternative >= colorLimit)
        return -1;
    if (choice == TGifLzwChoice::Best)
        return CountBest(pixels, either, width, height, stride, interlaced, alternative, minCodeSize,
                         colorLimit, options, limit);
    return CountAlternative(choice == TGifLzwChoice::AlternativeOutsideRuns, pixels, either, width, height,
                            stride, interlaced, alternative, minCodeSize, colorLimit, options, limit);
}

int64_t GifLzwChooseAndCountAll(uint8_t *pixels, const uint8_t *either, int width, int height,
                                ptrdiff_t stride, bool interlaced, uint8_t alternative,
                                const TGifLzwEncodeOptions &options, TGifLzwChoice &choice,
                                std::vector<uint8_t> *imageData)
{
    if (imageData)
        imageData->clear();
    int minCodeSize, colorLimit;
    if (!CodingOf(options, width, height, minCodeSize, colorLimit) || alternative >= colorLimit)
        return -1;
    // The codes of all three ways are kept while they are counted, two bytes a pixel each: a
    // larger picture is only counted, its data left to be coded again (at 8192 x 8192 the room
    // alone would be 400 MB).
    if (int64_t(width) * height > GifLzwMostPixelsKept)
        imageData = nullptr;
    const int64_t kept = imageData ? int64_t(width) * height : 0;
    TCodeRoom rooms[3] = {{0, kept}, {1, kept}, {2, kept}};
    int64_t sizes[3];
    uint16_t *codes[3] = {rooms[0].Data(), rooms[1].Data(), rooms[2].Data()};
    // Where most pixels repeat the one before, whether a string goes on is foreseeable and the
    // coders walk guessing: optimizing blinking panels or a ticker (bench_gif_optimize) took a
    // quarter less time so, a photo-like animation with a shared table a twentieth less; on
    // photo-like frames with a table each (fewer than two in five repeat) guessing took 8 % longer.
    // Either way counts the same.
    const bool guess = RepeatShare(pixels, either, width, height, stride, alternative) >= GuessingRepeatShare;
    auto count = [&]<bool Keeps, bool Guess>() {
        CountAllWays<Keeps, Guess>(pixels, either, width, height, stride, interlaced, alternative,
                                   minCodeSize, colorLimit, options, sizes, codes);
    };
    if (imageData)
        guess ? count.template operator()<true, true>() : count.template operator()<true, false>();
    else
        guess ? count.template operator()<false, true>() : count.template operator()<false, false>();
    int way = 0;
    for (int k = 1; k < 3; ++k)
        way = sizes[k] < sizes[way] ? k : way;
    choice = way == 0   ? TGifLzwChoice::Alternative
             : way == 1 ? TGifLzwChoice::AlternativeOutsideRuns
                        : TGifLzwChoice::Best;
    if (imageData && sizes[way] >= 0)
        PackCodes(rooms[way].Data(), codes[way], sizes[way], minCodeSize, options, *imageData);
    return sizes[way];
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
            for (; x + 16 <= width; x += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(p + x), WithAlternative(p + x, e + x, alt));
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
