#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Run-length coding of bitmap files, 4 or 8 bits per index. One decoder serves both widths: they
// differ only in how a code's byte becomes pixels.
//
// The decoder fills one row of indices at a time and hands it over when it leaves the row (end of
// line, a delta to a later row, the end of the data). Next to the indices goes a mask of the
// columns a code actually wrote: a delta may skip pixels, and those keep whatever the image held.
// Rows are numbered in storage order (0 is the first row in the file).

// Called for each row the decoder leaves. Returns false to stop decoding (abort).
using TRleRowSink = std::function<bool(int storageRow, const uint8_t *indices, const uint8_t *written)>;

// Decodes codes from data[0 .. size) for an image of width x height pixels. codeBits is 4 or 8.
// Nothing outside the image is ever written and nothing past size is read: pixels beyond the row's
// end are dropped, a delta or end of line past the last row ends decoding. Returns false when the
// sink stopped it.
bool DecodeBmpRle(const uint8_t *data, size_t size, int codeBits, int width, int height,
                  const TRleRowSink &sink);

// One row of indices (each below 256, or below 16 for RLE4) as codes ending with the end-of-line
// code, appended to output. Returns the number of bytes appended.
int EncodeRle8Row(const uint8_t *indices, int width, std::vector<uint8_t> &output);
int EncodeRle4Row(const uint8_t *indices, int width, std::vector<uint8_t> &output);
