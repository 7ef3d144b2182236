#include "imageio/gif_lzw.h"

#include "gif_reference.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

namespace {

std::vector<uint8_t> RandomPixels(int width, int height, int colors, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    for (uint8_t &p : pixels)
        p = uint8_t(rng() % uint32_t(colors));
    return pixels;
}

std::vector<uint8_t> Encode(const std::vector<uint8_t> &pixels, int width, int height, bool interlaced,
                            int bits)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GifLzwEncode(buffer, height, width, interlaced, pixels.data(), bits);
    return {buffer.data().begin(), buffer.data().end()};
}

// Decodes through the installed-routine signature; returns the stream position afterwards.
qint64 Decode(const std::vector<uint8_t> &data, int width, int height, bool interlaced,
              std::vector<uint8_t> &out, uint8_t fill = 0xEE)
{
    QByteArray bytes(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
    bytes.append("tail");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    out.assign(size_t(width) * size_t(height), fill);
    GifLzwDecode(buffer, height, width, interlaced, out.data());
    return buffer.pos();
}

// Codes packed at the widths a decoder reads them with, for streams no encoder would write.
class TCodePacker
{
public:
    explicit TCodePacker(int minCodeSize) : FMin(minCodeSize) { Reset(); }

    TCodePacker &Code(int code)
    {
        FBits |= uint64_t(code) << FCount;
        FCount += FWidth;
        while (FCount >= 8) {
            FBytes.push_back(uint8_t(FBits));
            FBits >>= 8;
            FCount -= 8;
        }
        if (code == (1 << FMin)) {
            Reset();
        } else if (code != (1 << FMin) + 1) {
            if (FFirst)
                FFirst = false;
            else if (FNext < 4096 && ++FNext >= (1 << FWidth) && FWidth < 12)
                ++FWidth;
        }
        return *this;
    }

    std::vector<uint8_t> Codes()
    {
        std::vector<uint8_t> bytes = FBytes;
        if (FCount > 0)
            bytes.push_back(uint8_t(FBits));
        return bytes;
    }

    // As image data: minimum code size, sub-blocks, terminator.
    std::vector<uint8_t> ImageData()
    {
        const std::vector<uint8_t> codes = Codes();
        std::vector<uint8_t> data{uint8_t(FMin)};
        for (size_t at = 0; at < codes.size(); at += 255) {
            const size_t n = std::min<size_t>(255, codes.size() - at);
            data.push_back(uint8_t(n));
            data.insert(data.end(), codes.begin() + ptrdiff_t(at), codes.begin() + ptrdiff_t(at + n));
        }
        data.push_back(0);
        return data;
    }

private:
    void Reset()
    {
        FWidth = FMin + 1;
        FNext = (1 << FMin) + 2;
        FFirst = true;
    }

    int FMin;
    int FWidth = 0;
    int FNext = 0;
    bool FFirst = true;
    std::vector<uint8_t> FBytes;
    uint64_t FBits = 0;
    int FCount = 0;
};

TEST(GifRowOrder, InterlacePassesSkipRowsOutsideTheImage)
{
    EXPECT_EQ(GifRowOrder(1, true), (std::vector<int>{0}));
    EXPECT_EQ(GifRowOrder(3, true), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(GifRowOrder(5, true), (std::vector<int>{0, 4, 2, 1, 3}));
    EXPECT_EQ(GifRowOrder(9, true), (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7}));
    EXPECT_EQ(GifRowOrder(3, false), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(GifRowOrder(0, true).empty());
}

TEST(GifLzw, RoundTripsAndGiflibDecodesTheSamePixels)
{
    struct TCase
    {
        int Width, Height, Bits;
        bool Interlaced;
    };
    // Rows 1 to 9 interlaced cover every pass being skipped or present; 300 x 300 of 256 colours
    // fills the table many times over, so every Clear at 4,096 is crossed.
    std::vector<TCase> cases = {{300, 300, 8, false}, {300, 300, 8, true}, {64, 50, 1, false},
                                {33, 17, 2, true},    {100, 7, 4, false},  {1, 1, 1, false},
                                {1, 1, 8, true},      {2000, 3, 5, false}};
    for (int rows = 1; rows <= 9; ++rows)
        cases.push_back({5, rows, 3, true});
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " bits " << c.Bits
                                        << (c.Interlaced ? " interlaced" : ""));
        const std::vector<uint8_t> pixels =
            RandomPixels(c.Width, c.Height, 1 << c.Bits, uint32_t(c.Width * 31 + c.Height));
        const std::vector<uint8_t> data = Encode(pixels, c.Width, c.Height, c.Interlaced, c.Bits);
        ASSERT_FALSE(data.empty());
        EXPECT_EQ(data[0], std::max(c.Bits, 2));
        std::vector<uint8_t> decoded;
        EXPECT_EQ(Decode(data, c.Width, c.Height, c.Interlaced, decoded), qint64(data.size()));
        EXPECT_EQ(decoded, pixels);
        EXPECT_EQ(GiflibDecode(data, c.Width, c.Height, c.Interlaced), pixels);
    }
}

// The coded bytes of a picture whose codes outgrow the room first made for them (a 55 x 1 row of
// pixels 0..54 is the smallest) are taken from where they end up, not from the room left behind.
TEST(GifLzw, CodesThatOutgrowTheirFirstRoomAreWrittenWhole)
{
    for (const int width : {54, 55, 56, 100, 255, 256, 1000}) {
        SCOPED_TRACE(width);
        std::vector<uint8_t> pixels(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x)
            pixels[size_t(x)] = uint8_t(x);
        std::vector<uint8_t> data;
        ASSERT_TRUE(GifLzwEncodeImage(pixels.data(), width, 1, false, TGifLzwEncodeOptions(), data));
        EXPECT_EQ(GiflibDecode(data, width, 1, false), pixels);
    }
}

TEST(GifLzw, EncoderSendsClearWhenTheTableIsFullAndCutsSubBlocksOf254)
{
    const std::vector<uint8_t> pixels = RandomPixels(256, 256, 256, 7);
    const std::vector<uint8_t> data = Encode(pixels, 256, 256, false, 8);
    // A decoder that insists on Clear after the 4,096th entry reads it all.
    std::vector<uint8_t> codes;
    size_t at = 1;
    std::vector<size_t> blockSizes;
    while (data[at] != 0) {
        blockSizes.push_back(data[at]);
        codes.insert(codes.end(), data.begin() + ptrdiff_t(at + 1),
                     data.begin() + ptrdiff_t(at + 1 + data[at]));
        at += 1 + data[at];
    }
    EXPECT_EQ(at + 1, data.size());
    ASSERT_GT(blockSizes.size(), 2u);
    for (size_t i = 0; i + 1 < blockSizes.size(); ++i)
        EXPECT_EQ(blockSizes[i], 254u);
    EXPECT_LE(blockSizes.back(), 254u);
    std::vector<uint8_t> decoded(pixels.size());
    TGifLzwDecodeOptions strict;
    strict.ClearRequiredWhenFull = true;
    const TGifLzwDecodeResult result =
        GifLzwDecodeCodes(codes.data(), codes.size(), 8, decoded.data(), int64_t(decoded.size()), strict);
    EXPECT_EQ(result.Stop, TGifLzwStop::EndCode);
    EXPECT_EQ(result.BytesUsed, codes.size());
    EXPECT_EQ(decoded, pixels);
}

// The animation's framing of the same core: one entry kept free, sub-blocks of 255 bytes.
TEST(GifLzw, OtherFramingsOfTheCoreDecodeAlike)
{
    const std::vector<uint8_t> pixels = RandomPixels(200, 150, 256, 21);
    TGifLzwEncodeOptions options;
    options.BitsPerPixel = 8;
    options.LastCode = 4094;
    options.SubBlockSize = 255;
    std::vector<uint8_t> data;
    ASSERT_TRUE(GifLzwEncodeImage(pixels.data(), 200, 150, true, options, data));
    EXPECT_EQ(data[1], 255);
    EXPECT_EQ(GiflibDecode(data, 200, 150, true), pixels);
    std::vector<uint8_t> decoded;
    EXPECT_EQ(Decode(data, 200, 150, true, decoded), qint64(data.size()));
    EXPECT_EQ(decoded, pixels);
}

TEST(GifLzw, SmallestImagesEncodeAsClearPixelEnd)
{
    // One pixel of a 1-bit image: minimum code size 2, codes Clear (4), 1, End (5) at 3 bits.
    const std::vector<uint8_t> data = Encode({1}, 1, 1, false, 1);
    EXPECT_EQ(data, (std::vector<uint8_t>{2, 2, 0x4C, 0x01, 0}));
    // No pixels at all: Clear and End only.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GifLzwEncode(buffer, 0, 0, false, nullptr, 8);
    EXPECT_EQ(buffer.data(), QByteArray::fromHex("08 03 00 03 02 00"));
}

TEST(GifLzw, EncoderRefusesPixelsOutsideTheTable)
{
    std::vector<uint8_t> pixels(16, 3);
    pixels[9] = 4;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GifLzwEncode(buffer, 4, 4, false, pixels.data(), 2);
    EXPECT_TRUE(buffer.data().isEmpty());
    TGifLzwEncodeOptions options;
    options.BitsPerPixel = 8;
    options.ColorLimit = 4;
    std::vector<uint8_t> out;
    int64_t bad = -1;
    EXPECT_FALSE(GifLzwEncodeImage(pixels.data(), 4, 4, false, options, out, &bad));
    EXPECT_EQ(bad, 9);
    EXPECT_TRUE(out.empty());
}

// The size alone, asked of a part of a larger picture in place, is what coding a copy of that
// part writes: random and flat pixels, plain and interlaced, a full table on the way, framings
// of other sub-block sizes, no pixels; and a refusal where the coding refuses.
TEST(GifLzw, CodedSizeIsTheSizeOfTheCodedPart)
{
    const int W = 300, H = 220;
    std::vector<uint8_t> picture = RandomPixels(W, H, 256, 5);
    std::fill(picture.begin(), picture.begin() + W * 40, uint8_t(9));
    struct TPart
    {
        int Left, Top, Width, Height, Bits, SubBlock;
        bool Interlaced;
    };
    const TPart parts[] = {{0, 0, W, H, 8, 255, false},
                           {13, 7, 200, 150, 8, 255, true},
                           {5, 0, 1, 1, 8, 254, false},
                           {0, 0, 30, 35, 8, 1, false},
                           {100, 20, 0, 10, 8, 255, false}};
    for (const TPart &part : parts) {
        std::vector<uint8_t> copy;
        for (int y = 0; y < part.Height; ++y)
            copy.insert(copy.end(), picture.begin() + (part.Top + y) * W + part.Left,
                        picture.begin() + (part.Top + y) * W + part.Left + part.Width);
        TGifLzwEncodeOptions options;
        options.BitsPerPixel = part.Bits;
        options.LastCode = 4094;
        options.SubBlockSize = part.SubBlock;
        std::vector<uint8_t> data;
        ASSERT_TRUE(GifLzwEncodeImage(copy.data(), part.Width, part.Height, part.Interlaced, options, data));
        EXPECT_EQ(GifLzwCodedSize(&picture[size_t(part.Top * W + part.Left)], part.Width, part.Height, W,
                                  part.Interlaced, options),
                  int64_t(data.size()))
            << part.Left << "," << part.Top << " " << part.Width << "x" << part.Height;
    }
    TGifLzwEncodeOptions options;
    std::vector<uint8_t> data;
    ASSERT_TRUE(GifLzwEncodeImage(nullptr, 0, 0, false, options, data));
    EXPECT_EQ(GifLzwCodedSize(nullptr, 0, 0, 0, false, options), int64_t(data.size()));
    options.ColorLimit = 200;
    EXPECT_EQ(GifLzwCodedSize(picture.data(), W, H, W, false, options), -1);
}

// Pictures for the choosing counts, 160 x 90: flat rows with text-like specks (where keeping the
// own colour pays), a photo-like grain (where transparency does), noise, bands of one colour
// (where keeping the runs pays) and a pattern repeating along the rows (where keeping whatever
// goes on pays).
std::vector<std::vector<uint8_t>> ChoiceGrounds(std::mt19937 &rng)
{
    const int W = 160, H = 90;
    return {
        [&] {
            std::vector<uint8_t> p(W * H);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    p[size_t(y * W + x)] = uint8_t((x / 3 + y / 4) % 7 == 0 ? 200 : 10 + y);
            return p;
        }(),
        [&] {
            std::vector<uint8_t> p(W * H);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    p[size_t(y * W + x)] = uint8_t((x * 3 + y * 5 + int(rng() % 9)) % 250);
            return p;
        }(),
        RandomPixels(W, H, 250, 8),
        [&] {
            std::vector<uint8_t> p(W * H);
            for (int y = 0; y < H; ++y)
                std::fill_n(p.begin() + y * W, W, uint8_t((y * 37) % 250));
            return p;
        }(),
        [&] {
            std::vector<uint8_t> p(W * H);
            for (int i = 0; i < W * H; ++i)
                p[size_t(i)] = uint8_t(20 + i % 5 * 9);
            return p;
        }(),
    };
}

// What a choosing count answers is what coding the pixels it leaves (or, for the choices that leave
// them, the pixels GifLzwApplyChoice gives) takes; marked pixels become their own value or the
// alternative, others never change. Each picture has about half its pixels marked, in a part of a
// larger picture, interlaced or not, with a table that fills.
TEST(GifLzw, ChoosingCountsWhatTheChoicesCode)
{
    const int W = 160;
    std::mt19937 rng(3);
    const std::vector<std::vector<uint8_t>> grounds = ChoiceGrounds(rng);
    const TGifLzwChoice choices[] = {TGifLzwChoice::Alternative, TGifLzwChoice::AlternativeOutsideRuns,
                                     TGifLzwChoice::Best};
    const uint8_t t = 255;
    for (size_t g = 0; g < std::size(grounds); ++g)
        for (const bool interlaced : {false, true})
            for (const TGifLzwChoice choice : choices) {
                std::vector<uint8_t> pixels = grounds[g];
                std::vector<uint8_t> either(pixels.size());
                for (uint8_t &e : either)
                    e = uint8_t(rng() % 2);
                const int left = 7, top = 3, w = 140, h = 80;
                const size_t first = size_t(top * W + left);
                TGifLzwEncodeOptions options;
                options.LastCode = 4094;
                const int64_t size = GifLzwChooseAndCount(&pixels[first], &either[first], w, h, W, interlaced,
                                                          t, choice, options);
                if (choice != TGifLzwChoice::Best) {
                    EXPECT_EQ(pixels, grounds[g]);
                    GifLzwApplyChoice(&pixels[first], &either[first], w, h, W, t, choice);
                }
                std::vector<uint8_t> part;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const size_t at = size_t((top + y) * W + left + x);
                        part.push_back(pixels[at]);
                        if (pixels[at] != grounds[g][at]) {
                            ASSERT_TRUE(either[at] && pixels[at] == t) << x << "," << y;
                        }
                    }
                for (size_t at = 0; at < pixels.size(); ++at) {
                    if (at / W < size_t(top) || at / W >= size_t(top + h) || at % W < size_t(left) ||
                        at % W >= size_t(left + w)) {
                        ASSERT_EQ(pixels[at], grounds[g][at]);
                    }
                }
                std::vector<uint8_t> data;
                ASSERT_TRUE(GifLzwEncodeImage(part.data(), w, h, interlaced, options, data));
                EXPECT_EQ(size, int64_t(data.size())) << g << " " << interlaced << " " << int(choice);
                // Asked only whether it reaches a smaller size, the count stops there.
                std::vector<uint8_t> again = grounds[g];
                EXPECT_EQ(GifLzwChooseAndCount(&again[first], &either[first], w, h, W, interlaced, t, choice,
                                               options, size / 2),
                          size / 2);
            }
    // The alternative must be a colour the table has.
    std::vector<uint8_t> pixels(16, 1), either(16, 1);
    TGifLzwEncodeOptions options;
    options.BitsPerPixel = 2;
    EXPECT_EQ(
        GifLzwChooseAndCount(pixels.data(), either.data(), 4, 4, 4, false, 4, TGifLzwChoice::Best, options),
        -1);
}

// The three ways counted at once answer as each counted alone: the smallest, the first of equals,
// the pixels as Best leaves them, and the image data of the way taken. Marked pixels are dense or
// sparse, so that each way wins somewhere, or lie in blocks, so that on grounds of runs the
// counting walks as it does on pictures whose pixels mostly repeat.
TEST(GifLzw, CountingAllWaysAtOnceAnswersAsEachAlone)
{
    const int W = 160, H = 90;
    std::mt19937 rng(11);
    const std::vector<std::vector<uint8_t>> grounds = ChoiceGrounds(rng);
    const uint8_t t = 255;
    std::set<TGifLzwChoice> taken;
    for (const std::vector<uint8_t> &ground : grounds)
        for (const bool interlaced : {false, true})
            for (const unsigned density : {2u, 5u, 0u}) {
                std::vector<uint8_t> either(ground.size());
                for (size_t i = 0; i < either.size(); ++i)
                    either[i] = density > 0 ? uint8_t(rng() % density != 0)
                                            : uint8_t((int(i) % W / 24 + int(i) / W / 10) % 2);
                TGifLzwEncodeOptions options;
                options.LastCode = 4094;
                int64_t alone[3];
                std::vector<uint8_t> bestPixels = ground;
                for (int k = 0; k < 3; ++k) {
                    std::vector<uint8_t> pixels = ground;
                    alone[k] = GifLzwChooseAndCount(pixels.data(), either.data(), W, H, W, interlaced, t,
                                                    TGifLzwChoice(k), options);
                    if (k == 2)
                        bestPixels = pixels;
                }
                std::vector<uint8_t> pixels = ground, data;
                TGifLzwChoice choice;
                const int64_t size = GifLzwChooseAndCountAll(pixels.data(), either.data(), W, H, W,
                                                             interlaced, t, options, choice, &data);
                int expected = alone[1] < alone[0] ? 1 : 0;
                expected = alone[2] < alone[expected] ? 2 : expected;
                EXPECT_EQ(int(choice), expected);
                EXPECT_EQ(size, alone[expected]);
                EXPECT_EQ(pixels, bestPixels);
                taken.insert(choice);
                if (choice != TGifLzwChoice::Best) {
                    pixels = ground;
                    GifLzwApplyChoice(pixels.data(), either.data(), W, H, W, t, choice);
                }
                std::vector<uint8_t> coded;
                ASSERT_TRUE(GifLzwEncodeImage(pixels.data(), W, H, interlaced, options, coded));
                EXPECT_EQ(data, coded);
            }
    EXPECT_EQ(taken.size(), 3u);
    std::vector<uint8_t> pixels(16, 1), either(16, 1), data;
    pixels[9] = 7;
    TGifLzwEncodeOptions options;
    options.BitsPerPixel = 2;
    TGifLzwChoice choice;
    EXPECT_EQ(
        GifLzwChooseAndCountAll(pixels.data(), either.data(), 4, 4, 4, false, 0, options, choice, &data), -1);
    EXPECT_TRUE(data.empty());
    // No pixels count as an empty picture, as each way alone counts them.
    EXPECT_EQ(
        GifLzwChooseAndCountAll(nullptr, nullptr, 4, 4, 4, false, 0, TGifLzwEncodeOptions{}, choice, nullptr),
        GifLzwChooseAndCount(nullptr, nullptr, 4, 4, 4, false, 0, TGifLzwChoice::Alternative,
                             TGifLzwEncodeOptions{}));
    // A picture larger than the codes are kept for is counted all the same, without its data.
    const int wide = int(GifLzwMostPixelsKept / 2) + 1;
    std::vector<uint8_t> large(size_t(wide) * 2, 3), marks(large.size(), 0);
    const int64_t size = GifLzwChooseAndCountAll(large.data(), marks.data(), wide, 2, wide, false, 0,
                                                 TGifLzwEncodeOptions{}, choice, &data);
    std::vector<uint8_t> coded;
    ASSERT_TRUE(GifLzwEncodeImage(large.data(), wide, 2, false, TGifLzwEncodeOptions{}, coded));
    EXPECT_EQ(size, int64_t(coded.size()));
    EXPECT_TRUE(data.empty());
}

TEST(GifLzwDecode, DamagedDataFailsOrStopsWithoutHarm)
{
    // 2 x 2 image, minimum code size 2: Clear 4, End 5, first free code 6.
    struct TCase
    {
        const char *Name;
        std::vector<uint8_t> Data;
        bool Fails;
        std::vector<uint8_t> Pixels; // expected after a success; 0xEE marks untouched
    };
    const std::vector<TCase> cases = {
        {"minimum code size 0", {0, 1, 0x00, 0}, true, {}},
        {"minimum code size 12", {12, 2, 0x00, 0x10, 0}, true, {}},
        {"code above the next free code",
         TCodePacker(2).Code(4).Code(1).Code(7).Code(5).ImageData(),
         true,
         {}},
        {"Clear then End with data left",
         TCodePacker(2).Code(4).Code(5).Code(1).Code(1).ImageData(),
         true,
         {}},
        {"End first", TCodePacker(2).Code(5).ImageData(), false, {0xEE, 0xEE, 0xEE, 0xEE}},
        // An empty image, however many bytes follow its End.
        {"End first with data left",
         TCodePacker(2).Code(5).Code(1).Code(1).Code(1).ImageData(),
         false,
         {0xEE, 0xEE, 0xEE, 0xEE}},
        {"no data at all", {2, 0}, false, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"no Clear first", TCodePacker(2).Code(1).Code(2).Code(5).ImageData(), false, {1, 2, 0xEE, 0xEE}},
        {"first code past the literals counts as 0",
         TCodePacker(2).Code(4).Code(6).Code(3).Code(5).ImageData(),
         false,
         {0, 3, 0xEE, 0xEE}},
        // Six bits of codes and two of padding: too few for another code.
        {"data ends before End", TCodePacker(2).Code(4).Code(3).ImageData(), false, {3, 0xEE, 0xEE, 0xEE}},
        {"surplus pixels dropped",
         TCodePacker(2).Code(4).Code(1).Code(6).Code(7).Code(2).Code(5).ImageData(),
         false,
         {1, 1, 1, 1}},
        {"code equal to the next free code",
         TCodePacker(2).Code(4).Code(2).Code(6).Code(5).ImageData(),
         false,
         {2, 2, 2, 0xEE}},
        {"minimum code size 1",
         TCodePacker(1).Code(2).Code(1).Code(0).Code(4).Code(3).ImageData(),
         false,
         {1, 0, 1, 0}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> out;
        const qint64 pos = Decode(c.Data, 2, 2, false, out);
        if (c.Fails) {
            EXPECT_EQ(pos, 0);
        } else {
            EXPECT_EQ(pos, qint64(c.Data.size()));
            EXPECT_EQ(out, c.Pixels);
        }
    }
}

TEST(GifLzwDecode, AFullTableMayGoOnWithoutClear)
{
    // Fill the 4,096 entries with runs of 0, then keep sending 12-bit codes without Clear, as
    // encoders that defer the clear do.
    TCodePacker packer(8);
    packer.Code(256);
    int codes = 0;
    packer.Code(0);
    ++codes;
    for (int next = 258; next < 4096; ++next, ++codes)
        packer.Code(0);
    packer.Code(7).Code(4095).Code(257);
    std::vector<uint8_t> codesBytes = packer.Codes();
    std::vector<uint8_t> out(8000, 0xEE);
    const TGifLzwDecodeResult lenient =
        GifLzwDecodeCodes(codesBytes.data(), codesBytes.size(), 8, out.data(), int64_t(out.size()));
    EXPECT_EQ(lenient.Stop, TGifLzwStop::EndCode);
    // Every zero code is one pixel and every entry made of them is "0 0"; then 7 and entry 4095.
    EXPECT_EQ(out[size_t(codes)], 7);
    EXPECT_EQ(out[size_t(codes) + 2], 0);
    EXPECT_EQ(lenient.Pixels, codes + 1 + 2);
    TGifLzwDecodeOptions strict;
    strict.ClearRequiredWhenFull = true;
    EXPECT_EQ(
        GifLzwDecodeCodes(codesBytes.data(), codesBytes.size(), 8, out.data(), int64_t(out.size()), strict)
            .Stop,
        TGifLzwStop::NoClearWhenFull);
    // The image reader's routine insists on Clear and leaves the stream where it was.
    std::vector<uint8_t> image;
    EXPECT_EQ(Decode(packer.ImageData(), 100, 100, false, image), 0);
}

TEST(GifLzwDecode, InterlacedDataThatEndsEarlyFillsOnlyTheRowsItReaches)
{
    const std::vector<uint8_t> pixels = RandomPixels(4, 5, 4, 3);
    // Rows in stream order 0, 4, 2, 1, 3: two rows of data reach rows 0 and 4.
    std::vector<uint8_t> streamOrder(pixels.begin(), pixels.begin() + 4);
    streamOrder.insert(streamOrder.end(), pixels.begin() + 16, pixels.end());
    const std::vector<uint8_t> partial = Encode(streamOrder, 4, 2, false, 2);
    std::vector<uint8_t> out;
    Decode(partial, 4, 5, true, out);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(out[size_t(y * 4 + x)], (y == 0 || y == 4) ? pixels[size_t(y * 4 + x)] : 0xEE)
                << x << "," << y;
}

TEST(GifLzwDecode, SurplusInterlacedDataNeverOverwritesTheImage)
{
    // Three rows of 4 in stream order (rows 0, 2, 1), then two more rows of other pixels.
    const std::vector<uint8_t> pixels = RandomPixels(4, 3, 4, 8);
    std::vector<uint8_t> streamOrder;
    for (const int row : {0, 2, 1})
        streamOrder.insert(streamOrder.end(), pixels.begin() + row * 4, pixels.begin() + row * 4 + 4);
    streamOrder.insert(streamOrder.end(), 8, uint8_t(3));
    const std::vector<uint8_t> data = Encode(streamOrder, 4, 5, false, 2);
    std::vector<uint8_t> out;
    EXPECT_EQ(Decode(data, 4, 3, true, out), qint64(data.size()));
    EXPECT_EQ(out, pixels);
}

TEST(GifSubBlocks, CutShortDataIsKeptAndReported)
{
    QByteArray bytes = QByteArray::fromHex("03 010203 02 0405 00 ff");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::vector<uint8_t> data;
    EXPECT_TRUE(GifReadSubBlocks(buffer, data));
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(buffer.pos(), 8);
    QByteArray cut = QByteArray::fromHex("03 0102");
    QBuffer cutBuffer(&cut);
    cutBuffer.open(QIODevice::ReadOnly);
    data.clear();
    EXPECT_FALSE(GifReadSubBlocks(cutBuffer, data));
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 2}));
    cutBuffer.seek(0);
    EXPECT_FALSE(GifSkipSubBlocks(cutBuffer));
}

// A device read one byte at a time in order, as a pipe is.
class TSequentialDevice : public QIODevice
{
public:
    explicit TSequentialDevice(const QByteArray &bytes) : FBytes(bytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, FBytes.size() - FAt);
        std::memcpy(data, FBytes.constData() + FAt, size_t(n));
        FAt += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray FBytes;
    qint64 FAt = 0;
};

// Long data is read ahead in pieces on devices that can seek: blocks that cross a piece, a cut
// far into the data and the device's place after the terminator come out as they do read block by
// block from a pipe.
TEST(GifSubBlocks, LongDataReadsAlikeFromFilesAndPipes)
{
    std::mt19937 random(5);
    QByteArray whole;
    std::vector<uint8_t> expected;
    for (int block = 0; block < 700; ++block) {
        const int n = 1 + int(random() % 255);
        whole.append(char(n));
        for (int k = 0; k < n; ++k) {
            expected.push_back(uint8_t(random()));
            whole.append(char(expected.back()));
        }
    }
    const qint64 terminator = whole.size();
    whole.append('\0');
    whole.append("after");
    for (const qint64 cutAt : {qint64(-1), qint64(65536 + 100), terminator - 3}) {
        const QByteArray bytes = cutAt < 0 ? whole : whole.left(cutAt);
        QBuffer file;
        file.setData(bytes);
        file.open(QIODevice::ReadOnly);
        TSequentialDevice pipe(bytes);
        std::vector<uint8_t> fromFile, fromPipe;
        EXPECT_EQ(GifReadSubBlocks(file, fromFile), cutAt < 0) << cutAt;
        EXPECT_EQ(GifReadSubBlocks(pipe, fromPipe), cutAt < 0) << cutAt;
        EXPECT_EQ(fromFile, fromPipe) << cutAt;
        if (cutAt < 0) {
            EXPECT_EQ(fromFile, expected);
            EXPECT_EQ(file.pos(), terminator + 1);
            EXPECT_EQ(file.readAll(), QByteArray("after"));
        } else {
            // Everything before the cut, the cut block's part included.
            ASSERT_LE(fromFile.size(), expected.size());
            EXPECT_TRUE(std::equal(fromFile.begin(), fromFile.end(), expected.begin())) << cutAt;
            EXPECT_GT(fromFile.size(), size_t(cutAt) * 99 / 100) << cutAt;
        }
    }
}

} // namespace
