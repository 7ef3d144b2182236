#pragma once

// giflib as the independent reference decoder of the GIF tests.

#include <cstdint>
#include <vector>

// Decodes one image's LZW data (minimum code size byte, sub-blocks, terminator) through giflib,
// wrapped into a GIF file of that size with a 256-entry table; empty when giflib refuses it.
std::vector<uint8_t> GiflibDecode(const std::vector<uint8_t> &imageData, int width, int height,
                                  bool interlaced);

// The indices of frame `index` of a whole GIF file as giflib reads it; empty when it refuses it.
std::vector<uint8_t> GiflibFrame(const std::vector<uint8_t> &file, int index, int *width = nullptr,
                                 int *height = nullptr);

// The colours of frame `index` as giflib reads them, 0xRRGGBB per pixel from the frame's table
// (local, else global); an index past the table gives 0.
std::vector<uint32_t> GiflibFrameRgb(const std::vector<uint8_t> &file, int index);
