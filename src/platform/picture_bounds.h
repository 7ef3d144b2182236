#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class QIODevice;
class QSize;

// A picture file may declare a size its bytes could never fill: a 60-byte bitmap claiming
// 16384 x 16384 pixels, a 35-byte GIF, a PNG header over 1 KB of data. Readers that made room for
// what the header declares spent gigabytes before finding out. So before any reader allocates,
// the declared size is held against what the format's best compression could make of the bytes
// that are there, and a picture they cannot fill is refused.
//
// The ceilings, per byte of the picture's data:
// - GIF (LZW): a code adds at most one pixel to the longest string so far; a table of 4,096 codes
//   holds strings of up to ~4,090 pixels, ~8.4 million pixels from ~5.9 KB of 9- to 12-bit codes,
//   ~1,420 pixels a byte. 2,048 is taken.
// - BMP RLE8 and RLE4: a run of at most 255 pixels in two bytes; 128 a byte. Ends of lines and
//   deltas skip pixels without filling them, and are not counted.
// - PCX: a run of at most 63 bytes in two bytes; 32 decoded bytes a byte.
// - PNG (deflate): at most 258 bytes from a code of about two bits, ~1,032 bytes a byte.
// - JPEG, sequential Huffman coding: every 8 x 8 block costs at least one bit; 512 pixels a byte.
//   Progressive and arithmetic coding can do far better on flat pictures (runs of empty blocks,
//   probabilities near certainty); 8,192 pixels a byte is allowed them. Lossless: 8.
// - TIFF fax coding (compressions 2, 3 and 4): a row that repeats the one above takes a single
//   bit however wide it is, so the bytes alone bound only the rows, eight a byte. Fax pages are at
//   most 4,864 pixels wide (A3 at 16 dots a millimetre): 8 rows of that width a byte, 38,912
//   pixels, are allowed. A blank A3 page at that resolution is 864 bytes of data.
//
// Pictures up to PixelsTakenOnTrust are taken whatever their bytes: a blank picture of that size
// is cheap and may rightly be tiny.
inline constexpr int64_t PixelsTakenOnTrust = int64_t(1) << 22; // 2048 x 2048

inline constexpr int64_t LzwPixelsPerByte = 2048;
inline constexpr int64_t BmpRlePixelsPerByte = 128;
inline constexpr int64_t PcxBytesPerByte = 32;
inline constexpr int64_t DeflateBytesPerByte = 1032;
inline constexpr int64_t JpegPixelsPerByte = 512;
inline constexpr int64_t JpegFlatPixelsPerByte = 8192;
inline constexpr int64_t JpegLosslessPixelsPerByte = 8;
inline constexpr int64_t FaxRowsPerByte = 8;
inline constexpr int64_t FaxPixelsPerByte = FaxRowsPerByte * 4864;

// Whether a picture of width x height pixels may be made when its data can fill at most
// `fillable` of them.
bool BytesCanFill(int64_t width, int64_t height, int64_t fillable);

// "the picture declares W x H but holds data for far less"
QString HoldsFarLessMessage(int64_t width, int64_t height);

// Looks at the picture file (GIF, BMP, PCX, PNG or JPEG, told by its first bytes) that starts at
// device's position, and gives HoldsFarLessMessage when it declares a picture, or a GIF frame or
// screen, that its data cannot fill; empty otherwise (also for other formats and for a sequential
// device, which cannot be looked ahead in). The position is the same afterwards. Only headers and
// block lengths are read.
// The formats the image library reads are held to the same rule: TIFF (by its coding), icons and
// cursors (each entry's PNG or bitmap), PBM/PGM/PPM and, named by format ("tga", "wbmp") because
// nothing in their bytes tells them, Targa and WBMP. Their uncompressed pixels must all be there.
// largest, when given, receives the largest picture, frame or screen (as the frames grow it) the
// headers declare, looked at up to a refusal; invalid when they declare none.
QString DeclaredSizeRefusal(QIODevice &device, const QByteArray &format = {}, QSize *largest = nullptr);

// Only the logical screen of the GIF at the device's position against the data of all its frames,
// for a reader that holds each frame to its own data as it reads it. The signature is taken in any
// letter case, as that reader takes it.
QString GifScreenRefusal(QIODevice &device);

// Whether an uncompressed Targa file ends before its pixels do. The image library reads such a
// file pixel by pixel past the end, seconds for a picture of a few million pixels, and gives a
// blank picture; it is refused as unreadable whatever its size.
bool TargaIsCutShort(const QByteArray &file);
