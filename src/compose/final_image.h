#pragma once

#include "image/px_resample.h"
#include "platform/bitmap.h"
#include "platform/color.h"

#include <QSize>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

class TCanvas;
class TDesign;
class TGraphicControl;
class TManyShape;
class TPropGridModel;

// A composition that could not be made (a picture that cannot be resampled); what() says why.
class ECompositionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Modes of a composition: the normal one, and the up and down states of the button-group
// generator (the bevel forced; in the down state text objects one working pixel further in).
enum : uint8_t { cmNormal = 0, cmUp = 1, cmDown = 2 };

// What a composition paints with. The shapes belong to the main form: the base as formatted,
// ManyShape2 (carries the base's outline and shadow at the working size) and TiledBackgroundShape
// (tiles the background picture), which keep the settings the form gives them.
struct TComposition
{
    TManyShape *ButtonBase = nullptr;
    TManyShape *ManyShape2 = nullptr;
    TManyShape *TiledBackgroundShape = nullptr;
    const TPropGridModel *BaseRows = nullptr;
    const TDesign *Design = nullptr; // where image objects' Translucent rows are found
    TColor CanvasColor = clWhite;    // the colour around the base on the edit canvas
    bool FontSmoothing = false;      // work at twice the size and reduce at the end
    // The canvas controls from the lowest to the topmost, the base among them; invisible ones are
    // left out, the base is not painted again.
    std::vector<TGraphicControl *> Controls;
    // Paints one visible object control at the working size (k = 1 or 2) into work and gives the
    // control back its real size afterwards, on every path; nullptr paints text, line and shape
    // objects (PaintScaledObject) and image objects (DrawImageObject with their Translucent row).
    std::function<void(TGraphicControl &control, TBitmap &work, int k, uint8_t mode)> PaintObject;
};

// The final image and its map.
struct TFinalImage
{
    TBitmap Picture; // 24 bits per pixel, the base's real size
    QStringList MapLines;
    QSize LastImageSize; // the last image object drawn, at its own size (status bar); empty when none
};

// The row holding an image control's opacity: "Button_Image_3" -> "Button_Graphic_3_Translucent".
QString TranslucentRowName(const QString &imageControlName);

// Gives ManyShape2 the settings the main form gives it when it is made.
void SetUpCompositionShapes(TManyShape &manyShape2, TManyShape &tiledBackgroundShape);

// The base alone at the working size (ManyShape2 already at that size), 2 pixels wider and higher.
// The base gets its bevel for mode and keeps it; its size, fill picture, BlendBevel and ShadowBlur
// are given back on every path.
TBitmap DrawSingleImage(TComposition &c, uint8_t mode);

// Composes the design into result. False (result untouched) for a base narrower or lower than one
// pixel: "Invalid Base Size...". Every scaled value is given back on every path; a failure throws
// ECompositionError (or the renderer's error) and leaves result untouched.
bool DrawfinalImage(TComposition &c, uint8_t mode, TFinalImage &result);

// src resampled to width x height with filter, as a new bitmap; a caller done with src moves it
// in and saves a copy of the whole picture.
TBitmap ResampledCopy(TBitmap src, int width, int height, TResampleFilter filter);
// The top left width x height of a picture, as a bitmap of its own.
TBitmap TopLeft(const TBitmap &picture, int width, int height);
