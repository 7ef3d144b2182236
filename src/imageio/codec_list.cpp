#include "imageio/io_codec.h"
#include "imageio/io_params.h"

#include <QIODevice>

// The built-in codecs. Each codec's own files define the function named here; its line below is
// switched on when the codec is built. Until then that format's loads and saves set Aborting and
// create no file. (The lines are kept apart by blank lines so that codecs landing at the same time
// never touch neighbouring lines.)

TIOCodec GifCodec();
void GifLzwDecode(QIODevice &Stream, int Height, int Width, bool Interlaced, uint8_t *Dest);
void GifLzwEncode(QIODevice &Stream, int Height, int Width, bool Interlaced, const uint8_t *Pixels,
                  int BitsPerPixel);
TIOCodec JpegCodec();
TIOCodec PngCodec();
TIOCodec BmpCodec();
TIOCodec PcxCodec();

void InstallBuiltInCodecs()
{
    // GIF:
    GIFLZWDecompressProc = GifLzwDecode;
    GIFLZWCompressProc = GifLzwEncode;
    InstallCodec(GifCodec());

    // JPEG:
    InstallCodec(JpegCodec());

    // PNG:
    InstallCodec(PngCodec());

    // BMP:
    InstallCodec(BmpCodec());

    // PCX:
    InstallCodec(PcxCodec());
}
