#pragma once

#include "platform/color.h"

class TBitmap;
class TCanvas;
class TManyShape;

// The colour work of the wizard's renderer: lighter colours, the two-part tube gradient and its
// bands.

// The colour with its lightness raised by max(N, 3) / 10 (lightness at most 1).
TColor ConvertToLighterColor(TColor color, int n);

// Fills the part X, Y, W, H from C1 to C2 with solid bands across the gradient (bands run along
// the height when Vertical). The arithmetic is whole numbers in hundredths of a channel step, and
// the band width grows so that there are no more bands than the largest channel difference,
// plus one. A part of length 0 paints nothing.
void PaintGradientBands(TCanvas &canvas, int x, int y, int w, int h, TColor c1, TColor c2, bool vertical);

// Paints From -> Highlight over the first Pos per cent (at least one pixel) of the bitmap and
// Highlight -> To over the rest; a part whose two colours are equal is left as it is.
void DO_Gradient(TBitmap &bitmap, bool vertical, int pos, TColor fromColor, TColor highlightColor,
                 TColor toColor);

// The layer's tube picture at the layer's current size; switches the layer to picture fill.
void DrawTube(TManyShape &layer);
