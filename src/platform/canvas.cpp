#include "platform/canvas.h"

#include "platform/bitmap.h"

void TCanvasDeleter::operator()(TCanvas *canvas) const
{
    delete canvas;
}

TCanvas &TBitmap::Canvas()
{
    if (!FCanvas)
        FCanvas.reset(new TCanvas(*this));
    return *FCanvas;
}

TCanvas::TCanvas(TBitmap &bitmap) : FBitmap(bitmap) {}

TCanvas::~TCanvas() = default;
