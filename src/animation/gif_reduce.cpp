/*
 * Turns a 24-bit bitmap into an 8-bit palette bitmap. ReduceColors picks a palette (fixed tables,
 * a grey ramp, the 6×6×6 cube, an octree-chosen set or the caller's) together with a TColorLookup
 * that maps a colour to an index into that same palette, then wraps the lookup in a TDitherEngine.
 * Each row is walked in the ditherer's current direction: the caller reads the column from
 * Column() and calls Dither once per pixel, and NextLine flips the direction, so rows alternate
 * left-to-right and right-to-left. The diffusing ditherers keep per-row error buffers that
 * NextLine shifts, and a lookup's indices must match the palette order written into the result's
 * table.
 */
#include "animation/gif_reduce.h"

#include <algorithm>
#include <array>
#include <cstdlib>

std::vector<TRGBQuad> CreateWebPalette()
{
    std::vector<TRGBQuad> palette;
    // 6 levels per component give 6×6×6 = 216 entries.
    palette.reserve(216);
    // Steps of 51 give 0, 51, …, 255; b varies fastest, so entry r×36+g×6+b holds (51r, 51g, 51b),
    // the index TNetscapeColorLookup returns. Quads are filled blue first, the same order
    // SystemPaletteColors and Collect use.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back(TRGBQuad{uint8_t(51 * b), uint8_t(51 * g), uint8_t(51 * r), 0});
    return palette;
}

std::vector<TRGBQuad> SystemPaletteColors()
{
    // Rows are written red, green, blue; ReduceColors puts the first ten and the last ten at the
    // two ends of its combined palettes.
    static const uint8_t rgb[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                       {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                       {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                       {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                       {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    std::vector<TRGBQuad> palette;
    // Each row is reversed into a blue-first quad.
    for (const auto &c : rgb)
        palette.push_back(TRGBQuad{c[2], c[1], c[0], 0});
    return palette;
}

uint8_t TNetscapeColorLookup::Lookup(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue)
{
    // (c+3)/51 picks the cube level: 47 gives level 0 and 48 gives level 1 (51); 255 gives 5.
    // Every caller here passes 0..255, which keeps the level within 0..5.
    const int r = (red + 3) / 51;
    const int g = (green + 3) / 51;
    const int b = (blue + 3) / 51;
    outRed = 51 * r;
    outGreen = 51 * g;
    outBlue = 51 * b;
    // Same order as CreateWebPalette; e.g. (255, 128, 0) gives levels 5, 2, 0 and index 5×36 + 2×6
    // + 0 = 192.
    return uint8_t(r * 36 + g * 6 + b);
}

namespace {

int CacheKey(int red, int green, int blue)
{
    // Keeps the top five bits of each component, giving 0..32767 for 0..255 input; e.g. (255, 0,
    // 8) gives 31 + 0 + 1024 = 1055. Colours inside the same 8-step cube share one slot.
    return (red >> 3) + ((green >> 3) << 5) + ((blue >> 3) << 10);
}

} // namespace

// Only the first 256 entries are used so indices fit a byte, and Colors() reports that count.
// 0xFFFF marks an empty slot and can never be a valid index.
TFastColorLookup::TFastColorLookup(const std::vector<TRGBQuad> &palette)
    : TColorLookup(int(std::min<size_t>(palette.size(), 256))),
      FPalette(palette.begin(), palette.begin() + std::min<ptrdiff_t>(ptrdiff_t(palette.size()), 256)),
      FCache(32768, 0xFFFF)
{
    // Seeds the slot of each palette colour with its index; where two entries share a slot the
    // lower index stays, and any colour falling in that slot then resolves to it without a search.
    for (size_t i = 0; i < FPalette.size(); ++i) {
        uint16_t &slot =
            FCache[size_t(CacheKey(FPalette[i].rgbRed, FPalette[i].rgbGreen, FPalette[i].rgbBlue))];
        if (slot == 0xFFFF)
            slot = uint16_t(i);
    }
}

uint8_t TFastColorLookup::Lookup(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue)
{
    uint16_t &slot = FCache[size_t(CacheKey(red, green, blue))];
    // On a miss every entry is searched and the winner is stored for the whole slot, so later
    // colours anywhere in that slot get the same entry, which need not be their own nearest.
    if (slot == 0xFFFF) {
        // Distance is the sum of the three absolute differences: a sum of signed differences
        // would call a colour whose errors cancel out (red too high, blue too low) a match.
        int best = 196608;
        int bestIndex = 0;
        for (size_t i = 0; i < FPalette.size(); ++i) {
            const int d = std::abs(red - FPalette[i].rgbRed) + std::abs(green - FPalette[i].rgbGreen) +
                          std::abs(blue - FPalette[i].rgbBlue);
            // The start value is above the largest possible distance 3×255 = 765; strict < keeps
            // the lowest index on ties.
            if (d < best) {
                best = d;
                bestIndex = int(i);
            }
        }
        slot = uint16_t(bestIndex);
    }
    const TRGBQuad &c = FPalette[slot];
    outRed = c.rgbRed;
    outGreen = c.rgbGreen;
    outBlue = c.rgbBlue;
    return uint8_t(slot);
}

uint8_t TGrayScaleLookup::Lookup(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue)
{
    // Weights 77 + 150 + 29 = 256, so the shift gives a weighted mean in 0..255; e.g. pure red
    // gives 19635 >> 8 = 76. The grey level is itself the index, matching the 256-step grey
    // palette.
    const int index = std::clamp((red * 77 + green * 150 + blue * 29) >> 8, 0, 255);
    outRed = outGreen = outBlue = index;
    return uint8_t(index);
}

uint8_t TMonochromeLookup::Lookup(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue)
{
    // 32513 lies just above half of the maximum 255×256 = 65280: grey 127 sums to 32512 and goes
    // black, grey 128 sums to 32768 and goes white.
    if (red * 77 + green * 150 + blue * 29 < 32513) {
        outRed = outGreen = outBlue = 0;
        return 0;
    }
    outRed = outGreen = outBlue = 255;
    return 1;
}

uint8_t TDitherEngine::Dither(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue)
{
    // No error is kept; only the column moves on in the scan direction.
    const uint8_t index = FLookup.Lookup(red, green, blue, outRed, outGreen, outBlue);
    FColumn += FDirection;
    return index;
}

void TDitherEngine::NextLine()
{
    // The new row starts at its first column in the new direction: after a left-to-right row it
    // starts at FWidth-1. ReduceColors places each pixel at Column(), so this is what makes the
    // rows alternate.
    FDirection = -FDirection;
    FColumn = FDirection > 0 ? 0 : FWidth - 1;
}

TFloydSteinbergDitherer::TFloydSteinbergDitherer(int width, TColorLookup &lookup)
    : TDitherEngine(width, lookup)
{
    for (int c = 0; c < 3; ++c) {
        // One spare slot at each end: with x = column+1, the writes at x±1 for the first and last
        // pixels land in those slots instead of outside the vector.
        FThisRow[c].assign(size_t(width) + 2, 0);
        FNextRow[c].assign(size_t(width) + 2, 0);
    }
}

uint8_t TFloydSteinbergDitherer::Dither(int red, int green, int blue, int &outRed, int &outGreen,
                                        int &outBlue)
{
    // The clamp keeps x inside the buffers even if Dither is called more often than the row has
    // pixels.
    const int x = std::clamp(FColumn, 0, FWidth - 1) + 1;
    const int in[3] = {red, green, blue};
    int value[3];
    for (int c = 0; c < 3; ++c)
        value[c] = std::clamp(in[c] + (FCarry[c] + FThisRow[c][size_t(x)] + 8) / 16, 0, 255);
    int out[3];
    const uint8_t index = FLookup.Lookup(value[0], value[1], value[2], out[0], out[1], out[2]);
    for (int c = 0; c < 3; ++c) {
        // The error is measured from the clamped value, so error lost to clamping is not passed
        // on.
        const int e = value[c] - out[c];
        // The 7/16 share goes only to the very next pixel, held in FCarry rather than in a row;
        // FDirection turns "behind" and "ahead" around on right-to-left rows.
        FCarry[c] = 7 * e;
        FNextRow[c][size_t(x - FDirection)] += 3 * e;
        FNextRow[c][size_t(x)] += 5 * e;
        FNextRow[c][size_t(x + FDirection)] += e;
    }
    outRed = out[0];
    outGreen = out[1];
    outBlue = out[2];
    FColumn += FDirection;
    return index;
}

void TFloydSteinbergDitherer::NextLine()
{
    for (int c = 0; c < 3; ++c) {
        // The row below becomes current by swap, and the old current row is cleared for reuse;
        // resetting the carry keeps the end of one row from feeding the start of the next.
        FThisRow[c].swap(FNextRow[c]);
        std::fill(FNextRow[c].begin(), FNextRow[c].end(), 0);
        FCarry[c] = 0;
    }
    TDitherEngine::NextLine();
}

TMatrixDitherer::TMatrixDitherer(int width, TColorLookup &lookup, std::vector<TDiffusionWeight> weights,
                                 int divisor)
    : TDitherEngine(width, lookup), FWeights(std::move(weights)), FDivisor(divisor)
{
    // Buffer rows are one more than the largest Dy (row 0 is the current row); each row has Margin
    // = 3 spare slots per side, enough for the |Dx| of 3 that TSteveArcheDitherer uses.
    int rows = 1;
    for (const auto &w : FWeights)
        rows = std::max(rows, w.Dy + 1);
    for (auto &component : FRows)
        component.assign(size_t(rows), std::vector<int>(size_t(width) + 2 * Margin, 0));
}

uint8_t TMatrixDitherer::Dither(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue)
{
    const int x = std::clamp(FColumn, 0, FWidth - 1) + Margin;
    const int in[3] = {red, green, blue};
    int value[3];
    for (int c = 0; c < 3; ++c)
        value[c] = std::clamp(in[c] + FRows[c][0][size_t(x)] / FDivisor, 0, 255);
    int out[3];
    const uint8_t index = FLookup.Lookup(value[0], value[1], value[2], out[0], out[1], out[2]);
    // Dy 0 entries feed later pixels of this same row, which read row 0 when they are reached; Dx
    // is mirrored on right-to-left rows.
    for (int c = 0; c < 3; ++c) {
        const int e = value[c] - out[c];
        for (const auto &w : FWeights)
            FRows[c][size_t(w.Dy)][size_t(x + w.Dx * FDirection)] += e * w.Weight;
    }
    outRed = out[0];
    outGreen = out[1];
    outBlue = out[2];
    FColumn += FDirection;
    return index;
}

void TMatrixDitherer::NextLine()
{
    for (auto &component : FRows) {
        // Rotating makes row 1 the new current row; the old current row moves to the back and is
        // cleared as the farthest row below.
        std::rotate(component.begin(), component.begin() + 1, component.end());
        std::fill(component.back().begin(), component.back().end(), 0);
    }
    TDitherEngine::NextLine();
}

// Each entry is {Dy, Dx, Weight}; the weights total 42, the divisor.
TStuckiDitherer::TStuckiDitherer(int width, TColorLookup &lookup)
    : TMatrixDitherer(width, lookup,
                      {{0, 1, 8},
                       {0, 2, 4},
                       {1, -2, 2},
                       {1, -1, 4},
                       {1, 0, 8},
                       {1, 1, 4},
                       {1, 2, 2},
                       {2, -2, 1},
                       {2, -1, 2},
                       {2, 0, 4},
                       {2, 1, 2},
                       {2, 2, 1}},
                      42)
{
}

// Weights total 32, the divisor.
TSierraDitherer::TSierraDitherer(int width, TColorLookup &lookup)
    : TMatrixDitherer(width, lookup,
                      {{0, 1, 5},
                       {0, 2, 3},
                       {1, -2, 2},
                       {1, -1, 4},
                       {1, 0, 5},
                       {1, 1, 4},
                       {1, 2, 2},
                       {2, -1, 2},
                       {2, 0, 3},
                       {2, 1, 2}},
                      32)
{
}

// Weights total 48, the divisor.
TJaJuNiDitherer::TJaJuNiDitherer(int width, TColorLookup &lookup)
    : TMatrixDitherer(width, lookup,
                      {{0, 1, 7},
                       {0, 2, 5},
                       {1, -2, 3},
                       {1, -1, 5},
                       {1, 0, 7},
                       {1, 1, 5},
                       {1, 2, 3},
                       {2, -2, 1},
                       {2, -1, 3},
                       {2, 0, 5},
                       {2, 1, 3},
                       {2, 2, 1}},
                      48)
{
}

// Offsets alternate between odd and even from row to row and reach three columns out; the weights
// total 200, the divisor.
TSteveArcheDitherer::TSteveArcheDitherer(int width, TColorLookup &lookup)
    : TMatrixDitherer(width, lookup,
                      {{0, 2, 32},
                       {1, -3, 12},
                       {1, -1, 26},
                       {1, 1, 30},
                       {1, 3, 16},
                       {2, -2, 12},
                       {2, 0, 26},
                       {2, 2, 12},
                       {3, -3, 5},
                       {3, -1, 12},
                       {3, 1, 12},
                       {3, 3, 5}},
                      200)
{
}

// Weights total 32, the divisor.
TBurkesDitherer::TBurkesDitherer(int width, TColorLookup &lookup)
    : TMatrixDitherer(width, lookup,
                      {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}}, 32)
{
}

// ---- octree ----------------------------------------------------------------------------------

namespace {

// Sums are 64-bit because each one adds a component of every pixel in the bitmap. NextReducible
// chains the interior nodes of one level into a list.
struct TOctreeNode
{
    bool Leaf = false;
    int64_t PixelCount = 0;
    int64_t Red = 0, Green = 0, Blue = 0;
    std::array<std::unique_ptr<TOctreeNode>, 8> Child;
    TOctreeNode *NextReducible = nullptr;
};

class TColorQuantizer
{
public:
    // At least one colour, so the reduce loop in Add can end.
    TColorQuantizer(int maxColors) : FMaxColors(std::max(maxColors, 1)) {}

    void Add(int r, int g, int b)
    {
        // After every pixel the leaf count is brought back down to FMaxColors, so the tree never
        // holds more colours than that.
        Insert(FRoot, r, g, b, 0);
        while (FLeaves > FMaxColors)
            Reduce();
    }

    std::vector<TRGBQuad> Palette() const
    {
        std::vector<TRGBQuad> palette;
        Collect(FRoot.get(), palette);
        return palette;
    }

private:
    void Insert(std::unique_ptr<TOctreeNode> &node, int r, int g, int b, int level)
    {
        if (!node) {
            node = std::make_unique<TOctreeNode>();
            // Level 8 lies below the last bit, so a leaf there stands for one exact 24-bit colour;
            // each node above it joins the head of its level's reducible list.
            if (level == 8) {
                node->Leaf = true;
                ++FLeaves;
            } else {
                node->NextReducible = FReducible[size_t(level)];
                FReducible[size_t(level)] = node.get();
            }
        }
        if (node->Leaf) {
            ++node->PixelCount;
            node->Red += r;
            node->Green += g;
            node->Blue += b;
            return;
        }
        const int shift = 7 - level;
        // The index takes bit (7-level) of red, green and blue as bits 2, 1 and 0; e.g. at level 0
        // the colour (200, 100, 130) gives 4|0|1 = 5.
        const int i = ((r >> shift & 1) << 2) | ((g >> shift & 1) << 1) | (b >> shift & 1);
        Insert(node->Child[size_t(i)], r, g, b, level + 1);
    }

    void Reduce()
    {
        int level = 7;
        // The deepest level that still has an interior node is reduced first, so the finest splits
        // merge first; within a level the most recently created node, the list head, goes first.
        while (level > 0 && !FReducible[size_t(level)])
            --level;
        TOctreeNode *node = FReducible[size_t(level)];
        if (!node)
            return;
        FReducible[size_t(level)] = node->NextReducible;
        int removed = 0;
        for (auto &child : node->Child) {
            if (!child)
                continue;
            node->Red += child->Red;
            node->Green += child->Green;
            node->Blue += child->Blue;
            node->PixelCount += child->PixelCount;
            child.reset();
            ++removed;
        }
        node->Leaf = true;
        // n children become one leaf, so merging 3 leaves lowers the count by 2. A node with a
        // single child leaves the count unchanged, and Add reduces again.
        FLeaves -= removed - 1;
    }

    static void Collect(const TOctreeNode *node, std::vector<TRGBQuad> &palette)
    {
        if (!node)
            return;
        if (node->Leaf) {
            // Averages the summed components, and the max with 1 avoids dividing by zero. Palette
            // order is depth-first by child index.
            const int64_t n = std::max<int64_t>(node->PixelCount, 1);
            palette.push_back(
                TRGBQuad{uint8_t(node->Blue / n), uint8_t(node->Green / n), uint8_t(node->Red / n), 0});
            return;
        }
        for (const auto &child : node->Child)
            Collect(child.get(), palette);
    }

    int FMaxColors;
    int FLeaves = 0;
    std::unique_ptr<TOctreeNode> FRoot;
    std::array<TOctreeNode *, 8> FReducible{};
};

} // namespace

std::vector<TRGBQuad> OctreeQuantize(const TBitmap &bitmap24, int colors)
{
    TColorQuantizer quantizer(colors);
    for (int y = 0; y < bitmap24.Height(); ++y) {
        const uint8_t *row = bitmap24.ScanLine(y);
        for (int x = 0; x < bitmap24.Width(); ++x)
            quantizer.Add(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    return quantizer.Palette();
}

// ---- ReduceColors ----------------------------------------------------------------------------

std::unique_ptr<TBitmap> ReduceColors(TBitmap &bitmap, int method, int ditherMode, int reductionBits,
                                      const std::vector<TRGBQuad> *customPalette)
{
    auto result = std::make_unique<TBitmap>();
    result->SetSize(0, 0);
    // Method 0 copies without touching the input; every other method first switches the input
    // itself to 24 bits, which the 3-byte reads below and in OctreeQuantize rely on.
    if (method == 0) {
        result->Assign(bitmap);
        result->SetPixelFormat(TPixelFormat::pf24bit);
        return result;
    }
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);

    std::vector<TRGBQuad> palette;
    std::unique_ptr<TColorLookup> lookup;
    switch (method) {
    case 1:
        palette = SystemPaletteColors();
        lookup = std::make_unique<TFastColorLookup>(palette);
        break;
    case 2: {
        // The halftone palette: the screen's 20 fixed colours around the 216-colour cube.
        const std::vector<TRGBQuad> system = SystemPaletteColors();
        const std::vector<TRGBQuad> web = CreateWebPalette();
        // 10 + 216 + 10 = 236 entries; TFastColorLookup indexes this combined list, so its indices
        // match the table.
        palette.assign(system.begin(), system.begin() + 10);
        palette.insert(palette.end(), web.begin(), web.end());
        palette.insert(palette.end(), system.begin() + 10, system.end());
        lookup = std::make_unique<TFastColorLookup>(palette);
        break;
    }
    case 3:
        // Four grey levels, looked up by nearest distance.
        for (const int v : {0, 128, 192, 255})
            palette.push_back(TRGBQuad{uint8_t(v), uint8_t(v), uint8_t(v), 0});
        lookup = std::make_unique<TFastColorLookup>(palette);
        break;
    case 4:
        palette = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
        // TMonochromeLookup returns 0 or 1, matching black then white here.
        lookup = std::make_unique<TMonochromeLookup>();
        break;
    case 5:
        for (int i = 0; i < 256; ++i)
            palette.push_back(TRGBQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0});
        // The grey level is the index, matching entry i of this ramp.
        lookup = std::make_unique<TGrayScaleLookup>();
        break;
    case 6:
        palette = CreateWebPalette();
        // Index r×36+g×6+b matches CreateWebPalette's order.
        lookup = std::make_unique<TNetscapeColorLookup>();
        break;
    case 7:
        // reductionBits is clamped to 1..8, so the octree gives at most 2 to 256 colours; e.g. 4
        // bits allow 16.
        palette = OctreeQuantize(bitmap, 1 << std::clamp(reductionBits, 1, 8));
        lookup = std::make_unique<TFastColorLookup>(palette);
        break;
    case 8: {
        const std::vector<TRGBQuad> system = SystemPaletteColors();
        // 236 chosen plus 20 fixed make at most 256 entries, with the chosen colours at indices 10
        // onward.
        const std::vector<TRGBQuad> chosen = OctreeQuantize(bitmap, 236);
        palette.assign(system.begin(), system.begin() + 10);
        palette.insert(palette.end(), chosen.begin(), chosen.end());
        palette.insert(palette.end(), system.begin() + 10, system.end());
        lookup = std::make_unique<TFastColorLookup>(palette);
        break;
    }
    case 9:
        // A null pointer leaves the palette empty, which the check below turns into an empty
        // result.
        if (customPalette)
            palette = *customPalette;
        lookup = std::make_unique<TFastColorLookup>(palette);
        break;
    default:
        return result;
    }
    // With no palette the lookup has nothing to return, so the empty result goes back; an unknown
    // method or dither mode and a zero-sized bitmap end the same way.
    if (lookup->Colors() == 0 || palette.empty())
        return result;

    const int width = bitmap.Width();
    const int height = bitmap.Height();
    std::unique_ptr<TDitherEngine> ditherer;
    switch (ditherMode) {
    case 0:
        ditherer = std::make_unique<TDitherEngine>(width, *lookup);
        break;
    case 1:
        ditherer = std::make_unique<TFloydSteinbergDitherer>(width, *lookup);
        break;
    case 2:
        ditherer = std::make_unique<TStuckiDitherer>(width, *lookup);
        break;
    case 3:
        ditherer = std::make_unique<TSierraDitherer>(width, *lookup);
        break;
    case 4:
        ditherer = std::make_unique<TJaJuNiDitherer>(width, *lookup);
        break;
    case 5:
        ditherer = std::make_unique<TSteveArcheDitherer>(width, *lookup);
        break;
    case 6:
        ditherer = std::make_unique<TBurkesDitherer>(width, *lookup);
        break;
    default:
        return result;
    }
    if (width == 0 || height == 0)
        return result;

    result->SetPixelFormat(TPixelFormat::pf8bit);
    result->SetSize(width, height);
    std::vector<TRGBQuad> table(256, TRGBQuad{});
    // Unused table entries stay zero; a palette longer than 256 is cut there, the same limit
    // TFastColorLookup keeps.
    std::copy_n(palette.begin(), std::min<size_t>(palette.size(), 256), table.begin());
    result->Palette() = table;
    int r, g, b;
    for (int y = 0; y < height; ++y) {
        const uint8_t *src = bitmap.ScanLine(y);
        uint8_t *dst = result->ScanLine(y);
        for (int n = 0; n < width; ++n) {
            // The column comes from the ditherer, so odd rows fill right to left: for width 4, row
            // 0 writes columns 0..3 and row 1 writes 3..0. r, g and b only receive the chosen
            // colour and are not used.
            const int x = ditherer->Column();
            dst[x] = ditherer->Dither(src[3 * x + 2], src[3 * x + 1], src[3 * x], r, g, b);
        }
        // Shifts the error rows and flips direction before the next row is read.
        ditherer->NextLine();
    }
    result->Changed();
    return result;
}
