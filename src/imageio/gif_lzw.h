#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class QIODevice;

// The LZW coding of GIF image data, written once for both of the program's GIF coders: the image
// I/O's single-image reader and writer, and the animated-GIF image's own coder. Each of them frames
// this core its own way (how failures are reported, how full the string table may get, how long
// the data sub-blocks are); the core works on memory only and never trusts the data it reads.

// The minimum code sizes a decoder accepts. 0 would make Clear and End the only codes; above 11
// Clear itself would need more than 12 bits.
constexpr int GifLzwMinCodeSizeLow = 1;
constexpr int GifLzwMinCodeSizeHigh = 11;
// Codes are at most 12 bits wide, so the string table has 4,096 entries.
constexpr int GifLzwTableSize = 4096;

// Image rows in the order a GIF stream carries them: every row once, top to bottom when not
// interlaced, else the four passes (rows 0, 8, 16 …; 4, 12 …; 2, 6 …; 1, 3 …) with the passes
// that start outside the image left out.
std::vector<int> GifRowOrder(int height, bool interlaced);

// How a run of codes ended.
enum class TGifLzwStop : uint8_t {
    EndCode,         // the End code
    DataExhausted,   // no whole code left before End
    CodeAboveNext,   // a code above the next free code: nothing of the kind can be decoded
    NoClearWhenFull, // another code than Clear after the table filled, where Clear is required
};

struct TGifLzwDecodeOptions
{
    // Whether a full table must be followed by Clear. The GIF standard lets an encoder go on with
    // the full table ("deferred clear"); ImageMagick, gifsicle and giflib never do.
    bool ClearRequiredWhenFull = false;
};

struct TGifLzwDecodeResult
{
    TGifLzwStop Stop = TGifLzwStop::DataExhausted;
    // Pixels the codes produced, surplus beyond the destination included.
    int64_t Pixels = 0;
    // Data bytes holding the codes read, the last one included.
    size_t BytesUsed = 0;
    // Whether End came straight after a Clear code.
    bool EndAfterClear = false;
};

// Decodes the codes of one image (the data sub-blocks' bytes joined, without their length bytes)
// into dest, in stream order; pixels beyond destSize are dropped, and dest bytes the codes do not
// reach are left as they are. Data that does not begin with Clear is read as though it did; the
// first code after Clear that is no literal gives pixel 0. Any minimum code size outside
// GifLzwMinCodeSizeLow..High decodes nothing and stops as CodeAboveNext.
TGifLzwDecodeResult GifLzwDecodeCodes(const uint8_t *data, size_t size, int minCodeSize, uint8_t *dest,
                                      int64_t destSize, const TGifLzwDecodeOptions &options = {});

// Puts pixels decoded in stream order into an image of width x height, row by row in the order of
// GifRowOrder; only the first count pixels are placed, the rest of image keeps what it had.
void GifPlaceRows(const uint8_t *streamOrder, int64_t count, uint8_t *image, int width, int height,
                  bool interlaced);

struct TGifLzwEncodeOptions
{
    // The minimum code size written; raised to 2 when smaller, as decoders expect.
    int BitsPerPixel = 8;
    // The last code the encoder may assign before it sends Clear: 4095 fills the table, 4094 keeps
    // one entry free as some encoders do.
    int LastCode = GifLzwTableSize - 1;
    // Data bytes per sub-block, 1 to 255.
    int SubBlockSize = 255;
    // Pixels must be below this; 0 means below 2^(minimum code size).
    int ColorLimit = 0;
};

// Encodes width x height pixels (row 0 first in memory; taken in interlace order when asked) as
// complete GIF image data: the minimum code size byte, data sub-blocks and the terminator, appended
// to out. Returns false, appending nothing, when a pixel is not below the colour limit (its index
// goes to badPixel when given) or the options are impossible.
bool GifLzwEncodeImage(const uint8_t *pixels, int width, int height, bool interlaced,
                       const TGifLzwEncodeOptions &options, std::vector<uint8_t> &out,
                       int64_t *badPixel = nullptr);
// The number of bytes GifLzwEncodeImage would append for the same pixels and options, found
// without keeping any code; rows are stride bytes apart, so a part of a larger picture can be
// asked about in place. Counting stops as soon as the size is sure to be limit or more, and then
// limit is the answer, so a size that only has to be compared with a smaller one costs less.
// -1 where GifLzwEncodeImage would fail (pixels after such a stop are not looked at).
int64_t GifLzwCodedSize(const uint8_t *pixels, int width, int height, ptrdiff_t stride, bool interlaced,
                        const TGifLzwEncodeOptions &options, int64_t limit = INT64_MAX);

// How pixels that may show an alternative value (where a frame shows what the screen already
// shows, the transparent index) are given one.
enum class TGifLzwChoice : uint8_t {
    Alternative,            // every one of them
    AlternativeOutsideRuns, // those that do not continue a run of their own value in their row
    Best,                   // each the value that lets the coder's current string go on further
};

// The size GifLzwCodedSize gives for width x height pixels (rows stride bytes apart) of which
// those marked in either (same layout, nonzero) take alternative as choice says; pixels are
// changed by Best only (to the values chosen, as far as counting went). Counting stops as
// GifLzwCodedSize's does once the size is sure to reach limit; -1 where the coder would fail.
int64_t GifLzwChooseAndCount(uint8_t *pixels, const uint8_t *either, int width, int height, ptrdiff_t stride,
                             bool interlaced, uint8_t alternative, TGifLzwChoice choice,
                             const TGifLzwEncodeOptions &options, int64_t limit = INT64_MAX);
// Pictures of more pixels than this are counted without keeping their image data.
constexpr int64_t GifLzwMostPixelsKept = int64_t(1) << 22;
// GifLzwChooseAndCount of all three ways at once, without a limit: the smallest size (on a tie,
// the first way of the three), its way in choice and, given imageData, the image data
// GifLzwEncodeImage would write for the pixels as chosen, so that they need not be coded again
// (left empty for a picture of more than GifLzwMostPixelsKept pixels). The pixels are left with
// the values Best gave them, whichever way is smallest. The coders walk the pixels side by side,
// which costs less than walking them three times. -1 where the coder would fail.
int64_t GifLzwChooseAndCountAll(uint8_t *pixels, const uint8_t *either, int width, int height,
                                ptrdiff_t stride, bool interlaced, uint8_t alternative,
                                const TGifLzwEncodeOptions &options, TGifLzwChoice &choice,
                                std::vector<uint8_t> *imageData = nullptr);
// Gives the pixels marked in either the values that Alternative or AlternativeOutsideRuns counted.
void GifLzwApplyChoice(uint8_t *pixels, const uint8_t *either, int width, int height, ptrdiff_t stride,
                       uint8_t alternative, TGifLzwChoice choice);

// Appends the data of the sub-blocks at the device's position to out, up to the terminator or the
// end of the device, and says whether a terminator ended them (false: the data was cut short, the
// last block perhaps only in part). The device is left after what was read.
bool GifReadSubBlocks(QIODevice &device, std::vector<uint8_t> &out);
// Moves past the sub-blocks at the device's position without keeping them; false as above.
bool GifSkipSubBlocks(QIODevice &device);

// The two routines the GIF reader and writer call through the parameters' function references.
// GifLzwDecode reads one image's data at the stream's position (the minimum code size byte) into
// dest (width x height indices, row 0 first). On success the stream is after the terminator;
// on failure it is set back where it was, which is how the caller tells. Failures: a minimum code
// size outside 1..11, a code above the next free code, another code than Clear once the table is
// full, Clear and End with data bytes left after them.
void GifLzwDecode(QIODevice &stream, int height, int width, bool interlaced, uint8_t *dest);
// Writes the image data of width x height indices (each below 2^bitsPerPixel) at the stream's
// position; sub-blocks hold 254 bytes except the last. Writes nothing when a pixel is out of
// range; a short write is the stream's to tell.
void GifLzwEncode(QIODevice &stream, int height, int width, bool interlaced, const uint8_t *pixels,
                  int bitsPerPixel);
