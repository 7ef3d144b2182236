#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TBitmap;

// The colour schemes of the plasma generator, in the order of its radio group.
enum class TPlasmaScheme { psAll, psRed, psGreen, psBlue, psRedBlue, psRedGreen, psGreenBlue, psViolet, psYellow };
inline constexpr int PlasmaSchemeCount = 9;

// A plasma by midpoint displacement on a square grid of 769 x 769 bytes. 0 means "not yet set":
// corners get 0..191, every other point 1..192, so a point is set once even where squares share it.
// Draws come from the program's random source (platform/random.h); seed it first.
class TPlasmaGrid
{
public:
    static constexpr int Size = 769;
    // The picture's edge: three windows of 256 x 256 lie along the diagonal, offset by 256.
    static constexpr int PictureSize = 256;

    TPlasmaGrid();
    uint8_t At(int x, int y) const { return FCells[size_t(x) * Size + y]; }
    void Set(int x, int y, uint8_t v) { FCells[size_t(x) * Size + y] = v; }
    void Clear();

    // Seeds the corners and subdivides the whole grid.
    void MakePlasma();
    // The steps of MakePlasma, for a square with corners (x1, y1) and (x2, y2).
    void Subdivide(int x1, int y1, int x2, int y2);
    // Sets (x, y), when still 0, to the mean of the ends A and B displaced by up to +- their
    // distance, limited to 1..192.
    void Adjust(int xa, int ya, int xb, int yb, int x, int y);

    // The colour $00BBGGRR of the picture's pixel (x, y) in a scheme.
    int32_t PixelColor(TPlasmaScheme scheme, int x, int y) const;

private:
    std::vector<uint8_t> FCells;
};

// The 256 x 256 picture of the grid into bitmap (24 bits), column by column from the left;
// afterColumn, when set, hears of each finished column (0..255).
void PlasmaToBitmap(const TPlasmaGrid &grid, TPlasmaScheme scheme, TBitmap &bitmap,
                    const std::function<void(int column)> &afterColumn = {});
