#pragma once

#include "image/rgb_record.h"

#include <array>
#include <cstdint>
#include <vector>

// The column and row maps of a stretched drawing (TPxBitmap::RenderToTBitmap): for each
// destination column (row) the source column (row) it shows. Empty maps are built by the call;
// with FreeMaps false the call hands the maps it built back here (starting at the first column
// and row it drew), so a caller drawing the same geometry again can pass them in (read from
// XDst and YDst on). Passed-in maps are used, never changed. The bitmap's row addresses are
// looked up on every call: kept ones could point into a bitmap resized since.
struct TPxRenderMaps
{
    std::vector<int> ColumnMap;
    std::vector<int> RowMap;
};

// Blend operations 0..37 of one source pixel into one destination pixel; other values leave the
// destination as it is.
TRgbRecord ApplyBlendOperation(const TRgbRecord &source, const TRgbRecord &dest, int operation);

// Entry i = Round(64 - cos(i·π/255)·64): 0 at 0, 128 at 255.
extern const std::array<int, 256> CosineBlendTable;
