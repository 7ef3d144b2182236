/*
 * Tests the RLE helpers. DecodeBmpRle turns RLE4 or RLE8 codes into rows and hands them to a sink
 * with the row's index in storage order, its indices and a flag per pixel telling whether a code
 * wrote it, stopping when the sink returns false. EncodeRle8Row and EncodeRle4Row append one row's
 * codes, each ending with an end of line. The cases cover each kind of code, codes that run past
 * the image or the data, literal stretches, and a round trip of encoded rows through the decoder.
 */
#include "imageio/bmp_rle.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The decoded picture in storage order; 'x' marks pixels no code wrote.
std::vector<std::string> Decode(const std::vector<uint8_t> &data, int bits, int width, int height)
{
    std::vector<std::string> rows(size_t(height), std::string(size_t(width), 'x'));
    DecodeBmpRle(data.data(), data.size(), bits, width, height,
                 [&](int row, const uint8_t *indices, const uint8_t *written) {
                     EXPECT_GE(row, 0);
                     EXPECT_LT(row, height);
                     for (int x = 0; x < width; ++x)
                         if (written[x])
                             rows[size_t(row)][size_t(x)] = "0123456789ABCDEF"[indices[x] & 15];
                     return true;
                 });
    return rows;
}

struct TRleCase
{
    const char *Name;
    int Bits;
    std::vector<uint8_t> Data;
    std::vector<std::string> Rows; // 4 x 3 image
};

TEST(BmpRle, DecodesCodesAndKeepsToTheImage)
{
    // First case traced: 2,1 and 2,2 are runs giving 1122; 0,0 ends the line; 4,3 fills row 1 with
    // 3s; 0,1 ends the bitmap and leaves row 2 unwritten. Elsewhere 0,2,dx,dy moves right and
    // down, and 0,n with n of 3 or more starts an absolute run padded to an even byte count.
    const TRleCase cases[] = {
        {"runs and end of line", 8, {2, 1, 2, 2, 0, 0, 4, 3, 0, 1}, {"1122", "3333", "xxxx"}},
        {"RLE4 run alternates nibbles", 4, {4, 0x12, 0, 0, 3, 0x34, 0, 1}, {"1212", "343x", "xxxx"}},
        {"delta skips pixels and rows", 8, {1, 5, 0, 2, 2, 1, 1, 6, 0, 1}, {"5xxx", "xxx6", "xxxx"}},
        {"RLE8 absolute run padded", 8, {0, 3, 7, 8, 9, 0, 1, 1, 0, 1}, {"7891", "xxxx", "xxxx"}},
        {"RLE4 absolute run padded", 4, {0, 3, 0xAB, 0xC0, 1, 0x10, 0, 1}, {"ABC1", "xxxx", "xxxx"}},
        {"RLE4 absolute run of 5 nibbles, 3 bytes and a pad",
         4,
         {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 1, 0x90, 0, 1},
         {"1234", "9xxx", "xxxx"}},
        {"pixels past the width are dropped", 8, {6, 4, 1, 9, 0, 0, 1, 2, 0, 1}, {"4444", "2xxx", "xxxx"}},
        {"absolute run past the width is dropped",
         8,
         {0, 6, 1, 2, 3, 4, 5, 6, 1, 7, 0, 0, 1, 8},
         {"1234", "8xxx", "xxxx"}},
        {"delta beyond the last row ends decoding", 8, {1, 1, 0, 2, 0, 200, 1, 2}, {"1xxx", "xxxx", "xxxx"}},
        {"end of line after the last row ends decoding",
         8,
         {0, 0, 0, 0, 0, 0, 1, 5},
         {"xxxx", "xxxx", "xxxx"}},
        {"huge deltas keep the column inside",
         8,
         {0, 2, 255, 0, 0, 2, 255, 0, 1, 3, 0, 0, 1, 4},
         {"xxxx", "4xxx", "xxxx"}},
        {"data ending inside an absolute run", 8, {0, 9, 1, 2}, {"12xx", "xxxx", "xxxx"}},
        {"data ending inside a delta", 8, {1, 3, 0, 2, 1}, {"3xxx", "xxxx", "xxxx"}},
        {"no end codes at all", 8, {3, 2}, {"222x", "xxxx", "xxxx"}},
    };
    // In the delta case 1,5 writes 5 at column 0, the delta 2,1 moves from column 1 to column 3 of
    // row 1, and 1,6 writes there.
    for (const TRleCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Decode(c.Data, c.Bits, 4, 3), c.Rows);
    }
}

TEST(BmpRle, SinkStopsDecoding)
{
    // Three rows of codes, but the sink refuses the first row.
    const std::vector<uint8_t> data = {1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 1};
    int rows = 0;
    EXPECT_FALSE(DecodeBmpRle(data.data(), data.size(), 8, 2, 3, [&](int, const uint8_t *, const uint8_t *) {
        ++rows;
        return false;
    }));
    // After a refusal DecodeBmpRle returns false and calls the sink no more.
    EXPECT_EQ(rows, 1);
}

TEST(BmpRle, EqualIndicesBecomeRunsOfAtMost255)
{
    const std::vector<uint8_t> row(300, 7);
    std::vector<uint8_t> out;
    EXPECT_EQ(EncodeRle8Row(row.data(), 300, out), 6);
    EXPECT_EQ(out, (std::vector<uint8_t>{255, 7, 45, 7, 0, 0}));
    out.clear();
    EncodeRle4Row(row.data(), 300, out);
    // RLE4 repeats the nibble pair 0x77 in each run byte.
    EXPECT_EQ(out, (std::vector<uint8_t>{255, 0x77, 45, 0x77, 0, 0}));
}

TEST(BmpRle, LiteralStretchesAsTheDecoderExpectsThem)
{
    struct TCase
    {
        const char *Name;
        std::vector<uint8_t> Row;
        std::vector<uint8_t> Rle8, Rle4;
    };
    // Absolute mode needs at least 3 pixels, because counts 0, 1 and 2 after a 0 byte mean end of
    // line, end of bitmap and delta; shorter stretches become runs of 1, or for RLE4 one run of 2
    // whose nibbles alternate. Absolute data is padded to an even byte count: three RLE8 bytes get
    // one zero, while three nibbles already fill two bytes.
    const TCase cases[] = {
        {"one pixel", {5}, {1, 5, 0, 0}, {1, 0x50, 0, 0}},
        {"two different", {1, 2}, {1, 1, 1, 2, 0, 0}, {2, 0x12, 0, 0}},
        {"three different, padded", {1, 2, 3}, {0, 3, 1, 2, 3, 0, 0, 0}, {0, 3, 0x12, 0x30, 0, 0}},
        {"four different", {1, 2, 3, 4}, {0, 4, 1, 2, 3, 4, 0, 0}, {0, 4, 0x12, 0x34, 0, 0}},
        {"stretch before a run",
         {1, 2, 3, 9, 9},
         {0, 3, 1, 2, 3, 0, 2, 9, 0, 0},
         {0, 3, 0x12, 0x30, 2, 0x99, 0, 0}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> out;
        EncodeRle8Row(c.Row.data(), int(c.Row.size()), out);
        EXPECT_EQ(out, c.Rle8);
        out.clear();
        EncodeRle4Row(c.Row.data(), int(c.Row.size()), out);
        EXPECT_EQ(out, c.Rle4);
    }
}

// Whatever the encoder makes, the decoder reads back the same row, for long stretches too.
TEST(BmpRle, EncodedRowsDecodeToThemselves)
{
    // A fixed seed gives the same rows on every run.
    std::mt19937 random(14);
    for (int bits : {4, 8}) {
        // Widths around 255 and 256 reach the longest run or stretch that one code can hold.
        for (int width : {1, 2, 3, 254, 255, 256, 257, 600, 1031}) {
            std::vector<uint8_t> row(static_cast<size_t>(width));
            // width % 3 picks random indices, runs of five over three values, or alternating 0 and
            // 1.
            const int mode = width % 3;
            for (int x = 0; x < width; ++x)
                row[size_t(x)] = uint8_t(mode == 0   ? random() % (1 << bits)
                                         : mode == 1 ? (x / 5) % 3
                                                     : x % 2);
            std::vector<uint8_t> data;
            (bits == 8 ? EncodeRle8Row : EncodeRle4Row)(row.data(), width, data);
            // Filled with 255 before decoding, so a pixel no code wrote stays 255.
            std::vector<uint8_t> back(static_cast<size_t>(width), 255);
            DecodeBmpRle(data.data(), data.size(), bits, width, 1,
                         [&](int, const uint8_t *indices, const uint8_t *written) {
                             for (int x = 0; x < width; ++x)
                                 if (written[x])
                                     back[size_t(x)] = indices[x];
                             return true;
                         });
            EXPECT_EQ(back, row) << bits << " bits, width " << width;
        }
    }
}

} // namespace
