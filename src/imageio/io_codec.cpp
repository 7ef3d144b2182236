#include "imageio/io_codec.h"

#include "imageio/io_params.h"

#include <map>

void InstallBuiltInCodecs(); // codec_list.cpp

TGifLzwDecodeProc GIFLZWDecompressProc = nullptr;
TGifLzwEncodeProc GIFLZWCompressProc = nullptr;
TTiffLzwProc TIFFLZWDecompressProc = nullptr;
TTiffLzwProc TIFFLZWCompressProc = nullptr;

namespace {

std::map<int, TIOCodec> &Codecs()
{
    static std::map<int, TIOCodec> codecs;
    return codecs;
}

} // namespace

void InitializeImageIO()
{
    // Static libraries drop object files nobody refers to, so the codecs are installed by an
    // explicit call rather than by constructors of their own files.
    // Image I/O runs on the GUI thread only. The flag is set first, so the installing calls below
    // do not come back here.
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    InstallBuiltInCodecs();
}

const TIOCodec *FindCodec(int fileType)
{
    InitializeImageIO();
    const auto it = Codecs().find(fileType);
    return it == Codecs().end() ? nullptr : &it->second;
}

void InstallCodec(const TIOCodec &codec)
{
    InitializeImageIO();
    Codecs()[codec.FileType] = codec;
}

void UninstallCodec(int fileType)
{
    InitializeImageIO();
    Codecs().erase(fileType);
}
