#pragma once

// Small pixel grids for the canvas tests: a bitmap drawn as rows of characters, one per pixel.

#include "platform/bitmap.h"

#include <map>
#include <string>
#include <vector>

inline std::vector<std::string> Grid(const TBitmap &b, const std::map<int32_t, char> &legend)
{
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) {
            const auto it = legend.find(b.GetPixel(x, y));
            row += it == legend.end() ? '?' : it->second;
        }
        rows.push_back(row);
    }
    return rows;
}

inline TBitmap WhiteBitmap(int w, int h)
{
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, 0xFFFFFF);
    return b;
}
