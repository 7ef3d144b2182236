#pragma once

class TBitmap;

// The drawing layer over a TBitmap.
class TCanvas
{
public:
    explicit TCanvas(TBitmap &bitmap) : FBitmap(bitmap) {}
    TBitmap &Bitmap() { return FBitmap; }

private:
    TBitmap &FBitmap;
};
