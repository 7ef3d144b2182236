#pragma once

// The two classes behind TGIFImage::OptimizeColorMap: one histogram per colour map counted, and
// the optimizer that merges the histograms' used colours into one global map.

#include "animation/gif_image.h"

#include <cstdint>
#include <memory>
#include <vector>

// One entry of a colour map with its use.
struct TColorCount
{
    int32_t Count = 0; // pixels using the entry; stops growing at INT32_MAX
    int32_t Index = 0; // in its own map
    int32_t NewIndex = 256;
    uint32_t Color = 0;              // red | green << 8 | blue << 16
    TColorCount *Survivor = nullptr; // for a duplicate: the entry of the same colour that stays
};

class THistogram
{
public:
    explicit THistogram(TGIFColorMap &colorMap);
    // Counts the frame's pixels; true when it shows transparent pixels. False for an empty frame.
    bool ProcessSubImage(TGIFSubImage &frame);
    // Keeps the used entries only; their number.
    int Prune();
    void MapImages(bool useTransparency, uint8_t newTransparentIndex);

    std::vector<TColorCount> Entries;
    int Count = 0;
    TGIFColorMap &ColorMap;
    std::vector<TColorCount *> List;
    std::vector<TGIFSubImage *> Images;
};

class TColorMapOptimizer
{
public:
    explicit TColorMapOptimizer(TGIFImage &image) : Image(image) {}
    void Optimize();

    void ProcessImage();
    void RemoveDuplicates();
    void BuildNewMap();
    void ReplaceColorMaps();

    TGIFImage &Image;
    std::vector<std::unique_ptr<THistogram>> HistogramList;
    std::vector<TColorCount *> ColorList;
    TGIFColor NewMap[256]{};
    int NewCount = 0;
    bool HasTransparency = false;
    uint8_t NewTransparentIndex = 0;
};

// Whether any of the count bytes at data equals value.
bool ContainsByte(const uint8_t *data, uint8_t value, int64_t count);

// The class library's list quicksort, whose order among equal items the merged map inherits.
template <class T, class Compare> void QuickSortList(std::vector<T> &list, int l, int r, Compare compare)
{
    int i;
    do {
        i = l;
        int j = r;
        const T pivot = list[size_t((l + r) >> 1)];
        do {
            while (compare(list[size_t(i)], pivot) < 0)
                ++i;
            while (compare(list[size_t(j)], pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(list[size_t(i)], list[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j)
            QuickSortList(list, l, j, compare);
        l = i;
    } while (i < r);
}
