/*
 * Hands a GIF held in memory to giflib through a read callback, so tests can check their own
 * decoder against what giflib makes of the same bytes. GiflibFrame and GiflibFrameRgb both run
 * giflib's whole-file read through Slurp, then copy one frame's indices or its 0xRRGGBB colours.
 * GiflibDecode first wraps raw LZW data into a one-frame file with a 256-entry grey table, then
 * reads that file back through GiflibFrame. A file giflib refuses, or a frame index at or past the
 * frame count, gives an empty vector.
 */
#include "gif_reference.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

// The cursor that giflib's reads advance: Bytes is borrowed, not owned, and must outlive the
// GifFileType opened on it; Pos only grows, up to Bytes->size().
struct TMemoryInput
{
    const std::vector<uint8_t> *Bytes;
    size_t Pos = 0;
};

int ReadMemory(GifFileType *gif, GifByteType *buffer, int count)
{
    auto *input = static_cast<TMemoryInput *>(gif->UserData);
    // Copies at most count bytes, fewer at the end of the data, and a negative count reads
    // nothing. With 10 bytes, Pos 8 and count 4, it copies 2 and returns 2; the short return is
    // how giflib meets the end.
    const size_t n = std::min(size_t(std::max(count, 0)), input->Bytes->size() - input->Pos);
    std::memcpy(buffer, input->Bytes->data() + input->Pos, n);
    input->Pos += n;
    return int(n);
}

// Little-endian, as GIF stores its sizes: 300 becomes 0x2C, 0x01.
void Put16(std::vector<uint8_t> &out, int value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

} // namespace

namespace {

// Runs read on giflib's whole-file reading of the bytes, when giflib takes them.
template <typename TRead> void Slurp(const std::vector<uint8_t> &file, TRead read)
{
    TMemoryInput input{&file};
    int error = 0;
    // DGifOpen reads the header through ReadMemory and returns null when giflib refuses it, so
    // read is never called.
    GifFileType *gif = DGifOpen(&input, ReadMemory, &error);
    if (!gif)
        return;
    if (DGifSlurp(gif) == GIF_OK)
        read(*gif);
    // The handle is closed even when the slurp failed, because it was opened.
    DGifCloseFile(gif, &error);
}

} // namespace

std::vector<uint8_t> GiflibFrame(const std::vector<uint8_t> &file, int index, int *width, int *height)
{
    std::vector<uint8_t> pixels;
    Slurp(file, [&](GifFileType &gif) {
        if (index >= gif.ImageCount)
            return;
        const SavedImage &image = gif.SavedImages[index];
        // The product is taken in size_t, so a 16384 x 16384 frame cannot overflow an int.
        const size_t n = size_t(image.ImageDesc.Width) * size_t(image.ImageDesc.Height);
        pixels.assign(image.RasterBits, image.RasterBits + n);
        if (width)
            *width = image.ImageDesc.Width;
        if (height)
            *height = image.ImageDesc.Height;
    });
    return pixels;
}

std::vector<uint8_t> GiflibDecode(const std::vector<uint8_t> &imageData, int width, int height,
                                  bool interlaced)
{
    std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(file, width);
    Put16(file, height);
    // 0xF7 declares a global table of 256 entries, followed by a background index and an aspect
    // byte of 0.
    file.insert(file.end(), {0xF7, 0, 0});
    // Entry i is grey (i, i, i), so GiflibFrameRgb would turn each index into its own grey level.
    for (int i = 0; i < 256; ++i)
        file.insert(file.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    file.push_back(0x2C);
    Put16(file, 0);
    Put16(file, 0);
    Put16(file, width);
    Put16(file, height);
    // 0x40 is the interlace flag; no local table follows, so the global one applies.
    file.push_back(interlaced ? 0x40 : 0x00);
    file.insert(file.end(), imageData.begin(), imageData.end());
    file.push_back(0x3B);
    return GiflibFrame(file, 0);
}

std::vector<uint32_t> GiflibFrameRgb(const std::vector<uint8_t> &file, int index)
{
    std::vector<uint32_t> colors;
    Slurp(file, [&](GifFileType &gif) {
        if (index >= gif.ImageCount)
            return;
        const SavedImage &image = gif.SavedImages[index];
        // A local table wins over the global one; there may be neither, and then every pixel stays
        // 0.
        const ColorMapObject *map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif.SColorMap;
        const size_t n = size_t(image.ImageDesc.Width) * size_t(image.ImageDesc.Height);
        colors.resize(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const int c = image.RasterBits[i];
            if (map && c < map->ColorCount)
                colors[i] = uint32_t(map->Colors[c].Red) << 16 | uint32_t(map->Colors[c].Green) << 8 |
                            map->Colors[c].Blue;
        }
    });
    return colors;
}
