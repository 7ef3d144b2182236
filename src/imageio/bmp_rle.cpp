/*
 * Decodes and encodes the run-length codes of 4- and 8-bit bitmap files. The decoder reads
 * two-byte codes through a cursor that holds one row of indices and a mask of written columns, and
 * passes each row to the caller's sink when a code leaves it. Both arrays are cleared after every
 * hand-over, so a row reached by a delta starts empty. The two encoders share one row walker that
 * emits runs for equal neighbours and absolute stretches or short runs for the rest, closing each
 * row with an end-of-line code.
 */
#include "imageio/bmp_rle.h"

#include <algorithm>
#include <cstring>

namespace {

// The row being filled and where the next pixel goes. The column never passes the width, so no
// number of codes can make it overflow; pixels at or beyond the width are dropped.
class TRleCursor
{
public:
    // Both arrays are sized once to the width (zero for a negative width) and reused for every
    // row.
    TRleCursor(int width, int height, const TRleRowSink &sink)
        : FWidth(width), FHeight(height), FSink(sink), FIndices(size_t(std::max(width, 0))),
          FWritten(size_t(std::max(width, 0)))
    {
    }

    bool InImage() const { return FRow < FHeight; }

    void Put(uint8_t index)
    {
        // Pixels past the width are dropped, but the caller still consumes their bytes, so
        // decoding stays in step with the data.
        if (FColumn < FWidth) {
            FIndices[size_t(FColumn)] = index;
            FWritten[size_t(FColumn)] = 1;
            ++FColumn;
        }
    }

    // Clamped in 64 bits, so a large delta cannot wrap the column: column 250 of a 256-wide row
    // plus 20 ends at 256, where later Puts are dropped.
    void Skip(int pixels) { FColumn = int(std::min<int64_t>(int64_t(FColumn) + pixels, FWidth)); }

    // Hands the current row over and moves rows further down in storage order; false once the sink
    // asked to stop.
    bool NextRows(int rows)
    {
        if (!Flush())
            return false;
        // Clamping to the height ends the decode loop once rows run past the image. The column is
        // left as it is: a delta relies on that, and end of line resets it with NewLine.
        FRow = int(std::min<int64_t>(int64_t(FRow) + rows, FHeight));
        return true;
    }

    void NewLine() { FColumn = 0; }

    bool Flush()
    {
        // Past the last row there is no row to hand over, so the sink is not called.
        if (!InImage())
            return true;
        const bool goOn = FSink(FRow, FIndices.data(), FWritten.data());
        // Clearing gives the next row an empty mask, so columns no code reaches reach the sink as
        // unwritten.
        std::fill(FIndices.begin(), FIndices.end(), 0);
        std::fill(FWritten.begin(), FWritten.end(), 0);
        return goOn;
    }

private:
    int FWidth;
    int FHeight;
    const TRleRowSink &FSink;
    int FRow = 0;
    int FColumn = 0;
    std::vector<uint8_t> FIndices;
    std::vector<uint8_t> FWritten;
};

} // namespace

bool DecodeBmpRle(const uint8_t *data, size_t size, int codeBits, int width, int height,
                  const TRleRowSink &sink)
{
    // An empty image calls the sink for no row.
    if (width <= 0 || height <= 0)
        return true;
    const bool four = codeBits == 4;
    TRleCursor cursor(width, height, sink);
    size_t pos = 0;
    // The loop ends when fewer than two bytes remain or the row passes the height. The final Flush
    // then hands over a partly filled row.
    while (pos + 2 <= size && cursor.InImage()) {
        const uint8_t first = data[pos], second = data[pos + 1];
        pos += 2;
        // A nonzero first byte is a run count. In RLE4, first 5 and second 0xAB give A B A B A.
        if (first > 0) {
            // A run: RLE4 alternates the two nibbles of its byte, high first.
            for (int i = 0; i < first; ++i)
                cursor.Put(four ? ((i & 1) ? (second & 0x0F) : (second >> 4)) : second);
            continue;
        }
        switch (second) {
        case 0: // end of line
            if (!cursor.NextRows(1))
                return false;
            cursor.NewLine();
            break;
        case 1: // end of bitmap
            return cursor.Flush();
        case 2: { // delta
            // A delta cut off by the end of the data hands over the current row and stops.
            if (pos + 2 > size)
                return cursor.Flush();
            const uint8_t dx = data[pos], dy = data[pos + 1];
            pos += 2;
            // With dy 0 the delta moves only within the row. Otherwise the current row is handed
            // over first and the column is kept, so dx counts from where the previous row's codes
            // stopped.
            if (dy > 0 && !cursor.NextRows(dy))
                return false;
            cursor.Skip(dx);
            break;
        }
        default: { // absolute run of `second` pixels, padded to a whole number of 16-bit words
            const size_t count = second;
            // RLE4 packs two pixels per byte, high nibble first, so count 5 needs 3 bytes.
            const size_t bytes = four ? (count + 1) / 2 : count;
            // A stretch cut short by the end of the data takes only the bytes present.
            const size_t present = std::min(bytes, size - pos);
            for (size_t i = 0; i < count; ++i) {
                const size_t at = four ? i / 2 : i;
                if (at >= present)
                    break;
                const uint8_t b = data[pos + at];
                cursor.Put(four ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            pos += present;
            // Absolute data is padded to an even byte count, so count 5 in RLE4 uses 3 data bytes
            // plus one pad byte.
            if ((bytes & 1) && pos < size)
                ++pos;
            break;
        }
        }
    }
    return cursor.Flush();
}

namespace {

// Both encoders walk the row the same way; only the bytes of a code differ.
int EncodeRleRow(const uint8_t *indices, int width, std::vector<uint8_t> &output, bool four)
{
    // Remembering the old size lets the return value count only this row's bytes.
    const size_t before = output.size();
    // Emits pixels s..end as literals in pieces of at most 255. Absolute mode needs at least 3
    // pixels, because second bytes 0, 1 and 2 are escapes. So 1 pixel becomes a run of 1, and 2
    // pixels become either an RLE4 run of 2 whose alternating nibbles give both values or two RLE8
    // runs of 1.
    auto flush = [&](int s, int end) {
        while (s < end) {
            const int n = std::min(end - s, 255);
            if (n == 1) {
                output.push_back(1);
                output.push_back(four ? uint8_t(indices[s] << 4) : indices[s]);
            } else if (n == 2) {
                if (four) {
                    output.push_back(2);
                    output.push_back(uint8_t((indices[s] << 4) | (indices[s + 1] & 0x0F)));
                } else {
                    output.insert(output.end(), {1, indices[s], 1, indices[s + 1]});
                }
            } else {
                output.push_back(0);
                output.push_back(uint8_t(n));
                size_t bytes = 0;
                if (four) {
                    for (int i = 0; i < n; i += 2, ++bytes)
                        output.push_back(
                            uint8_t((indices[s + i] << 4) | (i + 1 < n ? (indices[s + i + 1] & 0x0F) : 0)));
                } else {
                    output.insert(output.end(), indices + s, indices + s + n);
                    bytes = size_t(n);
                }
                // Pads absolute data to an even byte count, matching the pad byte the decoder
                // skips.
                if (bytes & 1)
                    output.push_back(0);
            }
            s += n;
        }
    };
    // s marks the first pixel not yet emitted and x is the scan position.
    int s = 0, x = 0;
    while (x < width) {
        if (x - s > 255) {
            flush(s, x);
            s = x;
        }
        // Two equal neighbours start a run of at most 255 pixels, after the pending literals are
        // emitted.
        if (x + 1 < width && indices[x] == indices[x + 1]) {
            flush(s, x);
            int j = x + 2;
            while (j < width && indices[j] == indices[x] && j - x < 255)
                ++j;
            output.push_back(uint8_t(j - x));
            // RLE4 puts the index in both nibbles, so the alternating decode repeats the same
            // value.
            output.push_back(four ? uint8_t((indices[x] << 4) | (indices[x] & 0x0F)) : indices[x]);
            s = x = j;
        } else {
            ++x;
        }
    }
    flush(s, width);
    output.push_back(0);
    output.push_back(0);
    return int(output.size() - before);
}

} // namespace

int EncodeRle8Row(const uint8_t *indices, int width, std::vector<uint8_t> &output)
{
    return EncodeRleRow(indices, width, output, false);
}

int EncodeRle4Row(const uint8_t *indices, int width, std::vector<uint8_t> &output)
{
    return EncodeRleRow(indices, width, output, true);
}
