#pragma once

#include <stdexcept>

class TBitmap;

// Raised for a bitmap the blur cannot work on; the bitmap is left untouched.
class EGBlurError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Blurs a 24-bit bitmap in place with a separable Gaussian of the given radius (the bevel blend uses
// 3.0, the text shadow 2.0). Throws EGBlurError for any other pixel format. A radius of zero or less
// (or not a number) leaves the bitmap as it is.
void GBlur(TBitmap &bitmap, double radius);
// The same blur without the AVX2 code, as a processor without AVX2 runs it (for tests).
void GBlurPlain(TBitmap &bitmap, double radius);

// The kernel the blur uses, exposed so its cut can be checked: Size is the reach on each side
// (1..99) and Weights[100 + j] the weight of offset j, for j in -Size..Size.
struct TGaussKernel
{
    int Size = 0;
    float Weights[201] = {};
};
TGaussKernel MakeGaussianKernel(double radius);
