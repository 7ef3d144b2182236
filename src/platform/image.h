#pragma once

#include "platform/bitmap.h"
#include "platform/graphic_control.h"

// The class library's image control: a 24-bit picture drawn at its own size from the control's
// top-left corner, cut at the control's bounds. Transparent leaves out every pixel of the colour of
// the picture's lower-left pixel, so what lies beneath shows there.
class TImage : public TGraphicControl
{
public:
    TImage();

    // The picture. Changes to it made through its own canvas or announced with Changed() repaint
    // the control; SetPicture copies (nullptr empties), turns the copy to 24 bits and repaints.
    TBitmap &Picture() { return FPicture; }
    const TBitmap &Picture() const { return FPicture; }
    void SetPicture(const TBitmap *picture);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    // The colour left out while Transparent is on: the lower-left pixel; -1 for an empty picture.
    int32_t TransparentColor() const;

    void Paint() override;

private:
    TBitmap FPicture;
    bool FTransparent = false;
};
