#pragma once

#include "platform/color.h"

#include <QFont>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TBitmap;
class QPainter;
class TMask;
struct TFigure;

struct TPoint
{
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint &) const = default;
};

// Right and bottom are exclusive, as everywhere in the drawing layer.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TRect &) const = default;
};

inline TRect Rect(int left, int top, int right, int bottom)
{
    return TRect{left, top, right, bottom};
}
inline TRect Bounds(int left, int top, int width, int height)
{
    return TRect{left, top, left + width, top + height};
}

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
enum class TFillMode { fmAlternate, fmWinding };

// Font style set: combine with |.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

// Raster operations for pattern brushes: how a pattern bit meets the pixel already there.
enum class TRasterOp { ropCopy, ropAnd, ropOr, ropXor };

class TPen
{
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor v) { FColor = v; }
    int Width() const { return FWidth; }
    void SetWidth(int v) { FWidth = v < 1 ? 1 : v; }
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle v) { FStyle = v; }

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = TPenStyle::psSolid;
};

class TBrush
{
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor v) { FColor = v; }
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle v)
    {
        FStyle = v;
        FHasPattern = false;
    }
    // An 8 x 8 monochrome pattern (row bytes, bit 7 leftmost), anchored at the device origin.
    // Set bits take the brush colour combined with the pixel by Op; clear bits leave the pixel.
    void SetPattern(const uint8_t rows[8], TRasterOp op);
    bool HasPattern() const { return FHasPattern; }
    const uint8_t *Pattern() const { return FPattern; }
    TRasterOp PatternOp() const { return FPatternOp; }

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = TBrushStyle::bsSolid;
    bool FHasPattern = false;
    uint8_t FPattern[8] = {};
    TRasterOp FPatternOp = TRasterOp::ropCopy;
};

class TFont
{
public:
    QString Name() const { return FName; }
    void SetName(const QString &v) { FName = v; }
    // Size in points; Height in pixels at 96 dots per inch (negative: character height, as in Windows).
    int Size() const;
    void SetSize(int points);
    int Height() const { return FHeight; }
    void SetHeight(int v) { FHeight = v; }
    TColor Color() const { return FColor; }
    void SetColor(TColor v) { FColor = v; }
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles v) { FStyle = v; }
    // Tenths of a degree, counter-clockwise (900 reads upward, 2700 reads downward).
    int Escapement() const { return FEscapement; }
    void SetEscapement(int v) { FEscapement = v; }
    bool operator==(const TFont &) const = default;

private:
    QString FName = QStringLiteral("MS Sans Serif");
    int FHeight = -11; // 8 points
    TColor FColor = clWindowText;
    TFontStyles FStyle = 0;
    int FEscapement = 0;
};

// A path of straight and cubic Bezier segments, for shapes with curved outlines.
class TPath
{
public:
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void BezierTo(TPoint c1, TPoint c2, TPoint end);
    void Close();
    bool IsEmpty() const;

    struct Element
    {
        enum Kind { Move, Line, Bezier, CloseFigure } kind;
        TPoint p[3];
    };
    const std::vector<Element> &Elements() const { return FElements; }

private:
    std::vector<Element> FElements;
};

// An area as runs of pixels, row by row: serves as a clip region and for point-in-region tests
// alike, so both always agree on which pixels belong to the area. Runs make its size follow the
// area's height and outline rather than its pixel count, and the builders take a limit outside
// which nothing is built, so a shape far larger than any bitmap still gives a small region.
class TRegion
{
public:
    // The limit that leaves an area whole.
    static constexpr TRect Everywhere{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
    // The most rows a region may span; a taller one throws std::length_error.
    static constexpr int64_t MaxRows = int64_t(1) << 24;

    TRegion() = default;
    // A rectangle given back to front (Right < Left or Bottom < Top) covers what its forward form
    // does, as GDI's rectangle regions do.
    static TRegion FromRect(const TRect &r, const TRect &limit = Everywhere);
    static TRegion FromEllipse(const TRect &r, const TRect &limit = Everywhere);
    static TRegion FromRoundRect(const TRect &r, int ellipseWidth, int ellipseHeight,
                                 const TRect &limit = Everywhere);
    static TRegion FromPolygon(const std::vector<TPoint> &points, TFillMode mode,
                               const TRect &limit = Everywhere);
    static TRegion FromPath(const TPath &path, TFillMode mode = TFillMode::fmAlternate,
                            const TRect &limit = Everywhere);

    // Pixels [Left, Right) of one row.
    struct TRun
    {
        int Left;
        int Right;
    };

    bool IsEmpty() const;
    TRect BoundsRect() const; // the tight box of the area
    bool Contains(int x, int y) const;
    // The runs of row y, left to right and apart; none for a row outside the area.
    std::span<const TRun> RowRuns(int y) const;
    void Offset(int dx, int dy);
    TRegion Intersected(const TRegion &other) const;
    TRegion United(const TRegion &other) const;

private:
    friend class TRegionBuilder; // the rasterizer hands over the runs directly

    // Runs of row y lie in FRuns[FRowStart[y - Top] .. FRowStart[y - Top + 1]), sorted, apart.
    TRect FBounds;
    std::vector<size_t> FRowStart;
    std::vector<TRun> FRuns;
};

// The installed font that stands in for a Windows font name (metric twins where they exist).
QString FontFamilyFor(const QString &windowsName);
// The Qt font that draws like the given font: pixel height from Height, no antialiasing, no kerning.
QFont ToQFont(const TFont &font);

// Flags of DrawText.
enum TDrawTextFlag : uint32_t {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_PATH_ELLIPSIS = 0x4000,
    DT_END_ELLIPSIS = 0x8000,
};

// The drawing layer over a TBitmap, keeping the raster rules the renderers were designed for:
// no antialiasing, right and bottom edges exclusive, 1-pixel pens inside the box, wider pens centred,
// a movable drawing origin, clip regions and pattern brushes done by our own loops.
// Coordinates are logical: device = logical + Origin.
class TCanvas
{
public:
    explicit TCanvas(TBitmap &bitmap);
    ~TCanvas();
    TBitmap &Bitmap() { return FBitmap; }

    TPen &Pen() { return FPen; }
    TBrush &Brush() { return FBrush; }
    TFont &Font() { return FFont; }
    void SetFont(const TFont &font) { FFont = font; }

    TPoint Origin() const { return FOrigin; }
    void SetOrigin(int x, int y) { FOrigin = TPoint{x, y}; }

    // Clip in logical coordinates at the time of the call (stored in device coordinates);
    // nullptr removes it.
    void SetClipRegion(const TRegion *region);
    bool HasClip() const;

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    TPoint PenPos() const { return FPenPos; }

    // Filled with the brush and outlined with the pen, as GDI's shape calls. The fill covers the
    // shape's whole region, so with a clear pen exactly the pixels of the matching TRegion change
    // (not GDI's one pixel less at the right and bottom).
    void Rectangle(int x1, int y1, int x2, int y2);
    void RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Polygon(const std::vector<TPoint> &points, TFillMode mode = TFillMode::fmAlternate);
    void Polyline(const std::vector<TPoint> &points);
    void DrawPath(const TPath &path);
    // Ellipses i = 0, 1, ... filled in colours[i] with no outline, each over the ones before: the
    // pixels of Ellipse calls made in turn with a clear pen and a solid brush of each colour, but
    // every pixel is painted once (a gradient of nested ellipses would otherwise paint its centre
    // a hundred times over). Other brushes take the Ellipse calls themselves.
    void FillEllipses(std::span<const TRect> boxes, std::span<const TColor> colors);
    // The same for polygons, as Polygon calls in turn with a clear pen (the alternate fill rule).
    void FillPolygons(std::span<const std::vector<TPoint>> polygons, std::span<const TColor> colors);
    // Brush only, no outline.
    void FillRect(const TRect &r);
    void FillRegion(const TRegion &region);
    // A one-pixel frame in the brush colour.
    void FrameRect(const TRect &r);

    int32_t Pixel(int x, int y) const; // -1 outside the bitmap or the clip
    void SetPixel(int x, int y, TColor color);

    // Copies pixels; a negative source or destination extent mirrors, an empty one copies nothing.
    void CopyRect(const TRect &dest, const TCanvas &source, const TRect &src);
    // CopyRect from a bitmap, except that its pixels of the key colour are painted with this
    // canvas's brush instead; a clear brush leaves the destination there as it was.
    void BrushCopy(const TRect &dest, const TBitmap &source, const TRect &src, TColor key);
    void StretchDraw(const TRect &dest, const TBitmap &source);
    void Draw(int x, int y, const TBitmap &source);

    // Text with the current font, brush (clear: no background box) and origin.
    void TextOut(int x, int y, const QString &text);
    TPoint TextExtent(const QString &text) const; // X = width, Y = height
    int TextWidth(const QString &text) const { return TextExtent(text).X; }
    int TextHeight(const QString &text) const { return TextExtent(text).Y; }
    // Windows-style formatted text: word break at the rect's width, CR LF breaks lines, '&' marks
    // a mnemonic ("&&" is a literal '&') unless DT_NOPREFIX, tabs expanded with DT_EXPANDTABS.
    // A line wider than the rect ends in "..." with DT_END_ELLIPSIS; with DT_PATH_ELLIPSIS the
    // "..." goes in the middle, keeping as much as fits of what follows the last "\" or "/".
    // Returns the height of the drawn text; with DT_CALCRECT it only measures and updates rect.
    int DrawText(const QString &text, TRect &rect, uint32_t flags);

private:
    // What a mask is painted with: the brush (solid, hatch, pattern) or one plain colour.
    void PaintMaskWithBrush(const TMask &mask);
    void PaintMaskWithColor(const TMask &mask, TColor color);
    template <class TDrawOne, class TBoundsOf, class TRasterOne>
    void FillLayers(size_t count, std::span<const TColor> colors, TDrawOne &&draw, TBoundsOf &&deviceBounds,
                    TRasterOne &&raster);
    template <class F> void ForEachWritableRun(const TMask &mask, F &&paint) const;
    template <class F> void ForEachWritable(const TMask &mask, F &&paint) const;
    void FillRun24(int x1, int x2, int y, int32_t rgb);
    TRect DeviceLimit() const; // bitmap rect cut by the clip's bounds
    bool Writable(int dx, int dy) const;
    // key >= 0: source pixels of that colour ($00BBGGRR) take the brush.
    void Blit(const TRect &dest, const TBitmap &source, const TRect &src, int32_t key = -1);
    bool TransparentText() const;
    void DrawFigures(const std::vector<TFigure> &figures, TFillMode mode, bool fill, bool boxShape);

    TBitmap &FBitmap;
    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    TPoint FOrigin;
    TPoint FPenPos;
    std::unique_ptr<TRegion> FClip; // device coordinates
};
