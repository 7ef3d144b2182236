#pragma once

#include "image/rgb_record.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TPxBitmap;
class TPxNeuQuant;
class TPxBoxSplitter;

// A palette of at most N colours for one image, and afterwards the palette index of any colour.
// The way the palette is built follows the image: its own colours when it has no more than N,
// a Kohonen network for 128 colours and more, box splitting by variance below that, and the
// source palette or a grey ramp for palette and grey images.
class TPxQuantizer
{
public:
    // ColorMap has High + 1 entries; entries beyond the colours produced keep what the caller put
    // there. Quality -1 lets the image size pick the network's sampling; Method is not consulted.
    TPxQuantizer(TPxBitmap *source, TRgbRecord *colorMap, int high, int colorCount, int quality = -1,
                 int method = 0);
    ~TPxQuantizer();
    TPxQuantizer(const TPxQuantizer &) = delete;
    TPxQuantizer &operator=(const TPxQuantizer &) = delete;

    // -1 only when the image's own colours are used and the colour is not one of them. Answers of
    // the network are remembered per colour, so one quantizer must not be asked from two threads
    // at once.
    int ColorIndex(const TRgbRecord &color) const;
    // The colour as a 24-bit pixel read as blue + green * 256 + red * 65536.
    int ColorIndex(int32_t color) const;

    // 0 = network, 1 = box splitting; meaningful only when an engine was built.
    int Method() const { return FMethod; }
    bool HasEngine() const { return FNeuQuant != nullptr || FBoxSplitter != nullptr; }
    bool HasExactColors() const { return FHasExactColors; }
    bool GrayScale() const { return FGrayScale; }
    int ColorCount() const { return FColorCount; }

private:
    int FMethod = 0;
    std::unique_ptr<TPxNeuQuant> FNeuQuant;
    std::unique_ptr<TPxBoxSplitter> FBoxSplitter;
    bool FGrayScale = false;
    bool FHasExactColors = false;
    std::vector<TRgbRecord> FExactColors;
    // Colour (as blue + green * 256 + red * 65536) to its first index in FExactColors.
    std::unordered_map<int32_t, int> FExactIndex;
    int FColorCount = 0;
    TPxBitmap *FSource = nullptr;
    // The network's answers by colour: a direct-mapped table whose keys are the colour with bit 24
    // set (0 = empty), allocated on the first look-up.
    mutable std::vector<uint32_t> FCacheKeys;
    mutable std::vector<uint8_t> FCacheIndices;
};

// The network's sampling factor for an image of that many pixels (Quality -1) or for a quality
// of 0 to 100.
int NeuQuantSamplingFactor(int64_t pixels, int quality);
