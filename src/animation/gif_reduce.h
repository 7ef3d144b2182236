#pragma once

// Colour reduction of deep-colour bitmaps into GIF frames: colour lookups into a fixed palette,
// the error-diffusing ditherers that walk rows in alternating directions, and the octree
// quantizer that picks a palette from the pixels.

#include "platform/bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

// The 216 colours (51r, 51g, 51b), entry r x 36 + g x 6 + b.
std::vector<TRGBQuad> CreateWebPalette();
// The 20 colours a palette screen always holds (its first ten and last ten entries).
std::vector<TRGBQuad> SystemPaletteColors();

class TColorLookup
{
public:
    explicit TColorLookup(int colors) : FColors(colors) {}
    virtual ~TColorLookup() = default;
    int Colors() const { return FColors; }
    // The palette index for the colour; outRed..outBlue receive that entry's colour.
    virtual uint8_t Lookup(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue) = 0;

private:
    int FColors;
};

class TNetscapeColorLookup : public TColorLookup
{
public:
    TNetscapeColorLookup() : TColorLookup(216) {}
    uint8_t Lookup(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue) override;
};

// Nearest entry by the sum of absolute differences, cached per 15-bit colour.
class TFastColorLookup : public TColorLookup
{
public:
    explicit TFastColorLookup(const std::vector<TRGBQuad> &palette);
    uint8_t Lookup(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue) override;

private:
    std::vector<TRGBQuad> FPalette;
    std::vector<uint16_t> FCache;
};

class TGrayScaleLookup : public TColorLookup
{
public:
    TGrayScaleLookup() : TColorLookup(256) {}
    uint8_t Lookup(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue) override;
};

class TMonochromeLookup : public TColorLookup
{
public:
    TMonochromeLookup() : TColorLookup(2) {}
    uint8_t Lookup(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue) override;
};

// Without error diffusion: the lookup, one column further in the scan direction.
class TDitherEngine
{
public:
    TDitherEngine(int width, TColorLookup &lookup) : FWidth(width), FLookup(lookup) {}
    virtual ~TDitherEngine() = default;
    virtual uint8_t Dither(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue);
    virtual void NextLine();
    int Direction() const { return FDirection; }
    int Column() const { return FColumn; }

protected:
    int FDirection = 1;
    int FColumn = 0;
    int FWidth;
    TColorLookup &FLookup;
};

// 7/16 ahead, 3/16, 5/16 and 1/16 on the row below (behind, under, ahead).
class TFloydSteinbergDitherer : public TDitherEngine
{
public:
    TFloydSteinbergDitherer(int width, TColorLookup &lookup);
    uint8_t Dither(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue) override;
    void NextLine() override;

private:
    std::vector<int> FThisRow[3];
    std::vector<int> FNextRow[3];
    int FCarry[3] = {0, 0, 0};
};

// Error diffusion by a weight table over the rows below; the other ditherers of the image.
struct TDiffusionWeight
{
    int Dy;
    int Dx; // in the scan direction
    int Weight;
};

class TMatrixDitherer : public TDitherEngine
{
public:
    TMatrixDitherer(int width, TColorLookup &lookup, std::vector<TDiffusionWeight> weights, int divisor);
    uint8_t Dither(int red, int green, int blue, int &outRed, int &outGreen, int &outBlue) override;
    void NextLine() override;

private:
    static constexpr int Margin = 3;
    std::vector<TDiffusionWeight> FWeights;
    int FDivisor;
    std::vector<std::vector<int>> FRows[3]; // [component][row below][column + Margin]
};

class TStuckiDitherer : public TMatrixDitherer
{
public:
    TStuckiDitherer(int width, TColorLookup &lookup);
};
class TSierraDitherer : public TMatrixDitherer
{
public:
    TSierraDitherer(int width, TColorLookup &lookup);
};
class TJaJuNiDitherer : public TMatrixDitherer
{
public:
    TJaJuNiDitherer(int width, TColorLookup &lookup);
};
class TSteveArcheDitherer : public TMatrixDitherer
{
public:
    TSteveArcheDitherer(int width, TColorLookup &lookup);
};
class TBurkesDitherer : public TMatrixDitherer
{
public:
    TBurkesDitherer(int width, TColorLookup &lookup);
};

// The octree quantizer: at most colors entries averaged from the 24-bit pixels of the bitmap.
std::vector<TRGBQuad> OctreeQuantize(const TBitmap &bitmap24, int colors);

// An 8-bit bitmap with a 256-entry table (the chosen palette, then black) made from bitmap,
// which is itself switched to 24 bits per pixel. Method 0 gives a 24-bit copy. A method, dither
// mode or palette that cannot be served gives an empty bitmap.
std::unique_ptr<TBitmap> ReduceColors(TBitmap &bitmap, int method, int ditherMode, int reductionBits,
                                      const std::vector<TRGBQuad> *customPalette);
