// The frame's pixel coder: the shared LZW core with this image's own framing. The encoder sends
// Clear before it would assign code 4095 (so 4094 is the last code it uses) and fills sub-blocks
// with 255 bytes; the decoder leaves every pixel the data does not reach at the frame's fill value
// (the transparent index of a transparent frame, else 0), so a cut file still shows what it has.

#include "animation/gif_image.h"

#include "imageio/gif_lzw.h"

#include <QIODevice>

#include <algorithm>

TGifLzwEncodeOptions TGIFSubImage::CodingOptions() const
{
    TGifLzwEncodeOptions options;
    if (FColorMap.Count() > 0) {
        options.BitsPerPixel = FColorMap.BitsPerPixel();
        options.ColorLimit = FColorMap.Count();
    } else {
        options.BitsPerPixel = Image() ? Image()->BitsPerPixel() : 8;
        options.ColorLimit = 1 << options.BitsPerPixel;
    }
    options.LastCode = GifLzwTableSize - 2;
    options.SubBlockSize = 255;
    return options;
}

void TGIFSubImage::Compress(QIODevice &stream)
{
    if (FCoded) {
        const TGifLzwEncodeOptions options = CodingOptions();
        const TGifLzwEncodeOptions &was = FCoded->Options;
        if (FCoded->Width == FWidth && FCoded->Height == FHeight && FCoded->Interlaced == Interlaced() &&
            was.BitsPerPixel == options.BitsPerPixel && was.LastCode == options.LastCode &&
            was.SubBlockSize == options.SubBlockSize && was.ColorLimit == options.ColorLimit &&
            FCoded->Pixels == FData) {
            stream.write(reinterpret_cast<const char *>(FCoded->ImageData.data()),
                         qint64(FCoded->ImageData.size()));
            return;
        }
        FCoded.reset();
    }
    std::vector<uint8_t> out;
    const bool havePixels = !FData.empty() && FWidth >= 1 && FHeight >= 1;
    if (!GifLzwEncodeImage(havePixels ? FData.data() : nullptr, FWidth, FHeight, Interlaced(),
                           CodingOptions(), out))
        GIFError(QStringLiteral("Color not in color table"));
    stream.write(reinterpret_cast<const char *>(out.data()), qint64(out.size()));
}

int64_t TGIFSubImage::CodedSize(const TRect &part, const TGifLzwEncodeOptions &options, int64_t limit) const
{
    const int w = part.Right - part.Left, h = part.Bottom - part.Top;
    const bool havePixels = !FData.empty() && w >= 1 && h >= 1;
    const uint8_t *first = havePixels ? FData.data() + size_t(part.Top) * FWidth + part.Left : nullptr;
    return GifLzwCodedSize(first, w, h, FWidth, Interlaced(), options, limit);
}

void TGIFSubImage::Decompress(QIODevice &stream)
{
    const uint8_t fill = FTransparent && FGCE ? FGCE->TransparentColorIndex() : 0;
    FData.assign(size_t(FWidth) * FHeight, fill);

    const int minCodeSize = ReadByte(stream);
    if (minCodeSize < 0)
        return;
    std::vector<uint8_t> codes;
    if (!ReadSubBlocks(stream, codes))
        Warning(1, QStringLiteral("Premature end of data"));
    // Sizes outside what 12-bit codes allow decode nothing; the frame keeps its fill.
    if (minCodeSize < GifLzwMinCodeSizeLow || minCodeSize > GifLzwMinCodeSizeHigh || FData.empty())
        return;

    const int64_t size = int64_t(FData.size());
    TGifLzwDecodeResult result;
    if (!Interlaced()) {
        result = GifLzwDecodeCodes(codes.data(), codes.size(), minCodeSize, FData.data(), size);
    } else {
        std::vector<uint8_t> order(FData.size(), fill);
        result = GifLzwDecodeCodes(codes.data(), codes.size(), minCodeSize, order.data(), size);
        GifPlaceRows(order.data(), std::min(result.Pixels, size), FData.data(), FWidth, FHeight, true);
    }
    if (result.Stop == TGifLzwStop::DataExhausted && result.Pixels < size)
        Warning(1, QStringLiteral("Decoder bit buffer under-run"));
}
