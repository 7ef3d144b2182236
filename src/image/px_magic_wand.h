#pragma once

#include "image/px_mask.h"
#include "platform/canvas.h"

#include <cstdint>
#include <functional>
#include <vector>

class TPxBitmap;

// Magic-wand regions: the pixels whose red, green and blue each differ from the seed pixel's by
// less than Tolerance (strictly, so 0 matches nothing and 1 only the seed colour).

enum class TMagicWandMode : uint8_t { mwOutline = 0, mwFill = 1, mwGlobal = 2 };
enum class TPxSelectionBase : uint8_t { pxsbClientArea = 0, pxsbBitmap = 1 };

// The outline of the region 4-connected to (X, Y) as a polygon in pixel-corner coordinates,
// running along the outer edges of its pixels (a hole inside lies within it); empty when the
// region is. Throws EPxImageError when the region is too large to trace.
std::vector<TPoint> OutlineColorRegion(TPxBitmap &bitmap, int x, int y, int tolerance, bool grow);
// Sets mask value 1 for every pixel of the connected region (grown by one pixel all round with
// Grow, limited to the image).
void FillColorRegion(TPxBitmap &bitmap, int x, int y, TPxMask &mask, int tolerance, bool grow);
// Sets mask value 1 for every pixel of the image that matches the seed, connected or not.
void GlobalColorRegion(TPxBitmap &bitmap, int x, int y, TPxMask &mask, int tolerance);

// The selection of an image view, as far as it does not need a window: the mask, the polygons
// it is built from, and the wand settings. The view widget owns one and supplies the window
// parts through the hooks.
class TPictorViewSelection
{
public:
    TPxBitmap *Image() const { return FImage; }
    // Not owned; the mask is sized to the image when needed.
    void SetImage(TPxBitmap *image) { FImage = image; }

    TMagicWandMode MagicWandMode = TMagicWandMode::mwOutline;
    int MagicWandTolerance = 15;
    bool MagicWandGrow = false;
    TPxSelectionBase SelectionBase = TPxSelectionBase::pxsbClientArea;

    // Window to bitmap coordinates, used with pxsbClientArea (unset: the same point).
    std::function<TPoint(TPoint)> ClientToBitmap;
    std::function<void()> OnSelectionChange;
    // The view is changed and should repaint.
    std::function<void()> OnChange;

    TPxMask &Mask() { return FMask; }
    const std::vector<std::vector<TPoint>> &Polygons() const { return FPolygons; }
    bool HasSelection() const { return FHasSelection; }

    void SelectColorRegion(int x, int y, bool add);
    // Alpha of the selected pixels, or of the whole image when nothing is selected.
    void SetSelectionAlpha(int alpha);

    void RemoveSelection();
    // Pixels whose centres lie inside a polygon (even-odd) are added to the mask.
    void PolygonsToMask();
    // Polygon selection by hand: a new polygon beside the others, and a corner point (in pixel-
    // corner coordinates, limited to the image) added to the newest one.
    void StartPolygon();
    void AddPoint(int x, int y);
    // The rectangle between two pixel corners (in either order) as the selection, or added to it.
    void SelectRectangle(int x1, int y1, int x2, int y2, bool add);
    // The picture changed: a selection made on a picture of another size is removed.
    void ImageChanged();

private:
    void FitMask();

    TPxBitmap *FImage = nullptr;
    TPxMask FMask;
    std::vector<std::vector<TPoint>> FPolygons;
    bool FHasSelection = false;
};
