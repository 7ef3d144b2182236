/*
 * Selects pixels by colour similarity to a seed pixel. TMatcher decides each row's matches once,
 * on first use, and ConnectedRegion flood-fills the matching pixels connected to the seed into a
 * visited grid with a bounding box. OutlineColorRegion traces that region's edge as polygon
 * vertices on pixel edges. FillColorRegion and GlobalColorRegion set bits in a mask instead.
 * TPictorViewSelection keeps both polygons and a 1-bit mask sized to the image: FitMask must run
 * before the mask is drawn, PolygonsToMask redraws every polygon, and changes are reported through
 * OnSelectionChange and OnChange.
 */
#include "image/px_magic_wand.h"

#include "image/px_bitmap.h"
#include "image/px_color_ops.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// One bit per pixel, bit 7 of a byte its leftmost pixel.
class TBitGrid
{
public:
    // width/8 + 1 bytes per row always hold width bits. A negative height gives no rows. Get and
    // Set do not check bounds, so callers keep x and y inside the grid.
    TBitGrid(int width, int height)
        : FRowLen(width / 8 + 1), FBits(size_t(FRowLen) * size_t(std::max(height, 0)), 0)
    {
    }
    bool Get(int x, int y) const { return GetRowBit(&FBits[size_t(y) * size_t(FRowLen)], x) != 0; }
    void Set(int x, int y) { SetRowBit(&FBits[size_t(y) * size_t(FRowLen)], x, 1); }

private:
    int FRowLen;
    std::vector<uint8_t> FBits;
};

// The match test against the seed colour, over rows decoded once each.
class TMatcher
{
public:
    TMatcher(TPxBitmap &bitmap, TRgbRecord seed, int tolerance)
        : FBitmap(bitmap), FSeed(seed), FTolerance(tolerance), FWidth(bitmap.Width()),
          FHeight(bitmap.Height()), FMatch(FWidth, FHeight), FDecoded(FHeight > 0 ? size_t(FHeight) : 0, 0)
    {
    }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Positions outside the image report no match, so the fill can probe past the edges freely.
    bool Matches(int x, int y)
    {
        if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
            return false;
        if (!FDecoded[size_t(y)])
            Decode(y);
        return FMatch.Get(x, y);
    }

private:
    bool Close(const TRgbRecord &c) const
    {
        // The comparison is strict on every channel: tolerance 1 accepts only the seed colour, and
        // tolerance 10 with a seed red of 100 accepts red 91..109.
        return std::abs(c.Red - FSeed.Red) < FTolerance && std::abs(c.Green - FSeed.Green) < FTolerance &&
               std::abs(c.Blue - FSeed.Blue) < FTolerance;
    }
    void Decode(int y)
    {
        // The flag is set first, so a row is decoded at most once.
        FDecoded[size_t(y)] = 1;
        // For px24RGB the bytes are read straight from the row, three per pixel, in the same order
        // they are passed to TRgbRecord. Other formats go through GetRgbPixel.
        if (FBitmap.PixelFormat() == TPxPixelFormat::px24RGB) {
            const uint8_t *row = FBitmap.ScanLine(y);
            for (int x = 0; x < FWidth; ++x)
                if (Close(TRgbRecord{row[3 * x], row[3 * x + 1], row[3 * x + 2]}))
                    FMatch.Set(x, y);
            return;
        }
        for (int x = 0; x < FWidth; ++x)
            if (Close(FBitmap.GetRgbPixel(x, y)))
                FMatch.Set(x, y);
    }

    TPxBitmap &FBitmap;
    TRgbRecord FSeed;
    int FTolerance;
    int FWidth, FHeight;
    TBitGrid FMatch;
    std::vector<uint8_t> FDecoded;
};

struct TWandRegion
{
    TBitGrid Visited;
    // XMin stays INT_MAX until the first pixel is taken, which is what Empty tests.
    int XMin = INT_MAX, YMin = INT_MAX, XMax = 0, YMax = 0;
    bool Empty() const { return XMin == INT_MAX; }
};

// The scanline seed fill on an explicit stack of segments (row, left, right, direction): each
// popped segment scans the row one step in its direction, and pushes the runs it finds, plus
// the overhangs back the other way. No recursion, one visited bit per pixel.
TWandRegion ConnectedRegion(TPxBitmap &bitmap, int seedX, int seedY, int tolerance)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    TWandRegion region{TBitGrid(w, h)};
    // A seed outside the image gives an empty region.
    if (seedX < 0 || seedY < 0 || seedX >= w || seedY >= h)
        return region;
    TMatcher matcher(bitmap, bitmap.GetRgbPixel(seedX, seedY), tolerance);
    auto ok = [&](int x, int y) { return matcher.Matches(x, y) && !region.Visited.Get(x, y); };
    auto take = [&](int x, int y) {
        region.Visited.Set(x, y);
        region.XMin = std::min(region.XMin, x);
        region.XMax = std::max(region.XMax, x);
        region.YMin = std::min(region.YMin, y);
        region.YMax = std::max(region.YMax, y);
    };
    struct TSegment
    {
        int Y, XLeft, XRight, DY;
    };
    std::vector<TSegment> stack;
    stack.reserve(size_t(w) * 2);
    // A segment scans row Y + DY. The second push is popped first and scans the seed row itself,
    // continuing upward; the first covers the row below the seed, continuing downward.
    stack.push_back({seedY, seedX, seedX, 1});
    stack.push_back({seedY + 1, seedX, seedX, -1});
    while (!stack.empty()) {
        const TSegment s = stack.back();
        stack.pop_back();
        const int y = s.Y + s.DY, l = s.XLeft, r = s.XRight;
        if (y < 0 || y >= h)
            continue;
        int x = l;
        // Extends left from l as far as the matching, unvisited pixels reach.
        while (x >= 0 && ok(x, y)) {
            take(x, y);
            --x;
        }
        int start;
        bool run;
        // If the run reached left of l, the part beyond the parent's span is pushed back the other
        // way, since the row it came from was not scanned there.
        if (x < l) {
            start = x + 1;
            if (start < l)
                stack.push_back({y, start, l - 1, -s.DY});
            // l itself was taken, so the rightward scan continues after it.
            x = l + 1;
            run = true;
        } else {
            run = false;
        }
        for (;;) {
            if (run) {
                while (x < w && ok(x, y)) {
                    take(x, y);
                    ++x;
                }
                // The finished run continues in the same direction. Any part past r + 1 also needs
                // the opposite row scanned.
                stack.push_back({y, start, x - 1, s.DY});
                if (x > r + 1)
                    stack.push_back({y, r + 1, x - 1, -s.DY});
            }
            // Steps over the pixel that stopped the run, then skips non-matching pixels up to r to
            // find the next run under the parent span.
            ++x;
            while (x <= r && !ok(x, y))
                ++x;
            start = x;
            if (x > r)
                break;
            run = true;
        }
    }
    return region;
}

// The eight steps in search order, with their chain codes counted counter-clockwise from east.
struct TStep
{
    int DX, DY, Code;
};
// The orthogonal steps are tried before the diagonals. With y growing downward, code 2 (up) is (0,
// −1). StepOfCode is the same set indexed by code.
constexpr TStep Steps[8] = {{1, 0, 0},  {0, -1, 2},  {-1, 0, 4}, {0, 1, 6},
                            {1, -1, 1}, {-1, -1, 3}, {-1, 1, 5}, {1, 1, 7}};
constexpr TStep StepOfCode[8] = {{1, 0, 0},  {1, -1, 1}, {0, -1, 2}, {-1, -1, 3},
                                 {-1, 0, 4}, {-1, 1, 5}, {0, 1, 6},  {1, 1, 7}};

// Quarter-pixel cells of the outline grid beyond which tracing is refused.
constexpr int64_t MaxOutlineCells = int64_t(1) << 28;

} // namespace

std::vector<TPoint> OutlineColorRegion(TPxBitmap &bitmap, int x, int y, int tolerance, bool grow)
{
    const TWandRegion region = ConnectedRegion(bitmap, x, y, tolerance);
    if (region.Empty())
        return {};
    // bw and bh are the size of the region's bounding box.
    const int bw = region.XMax - region.XMin + 1, bh = region.YMax - region.YMin + 1;
    // Four cells per pixel and two empty ones on each side; worked out in 64 bits, as a large
    // region would overflow int, and refused beyond a bound rather than allocated.
    const int64_t cols = int64_t(bw) * 4 + 4, rows = int64_t(bh) * 4 + 4;
    // For example, a 16384×16384 region needs about 65540² cells, which is above 2^28, so it
    // throws.
    if (cols * rows > MaxOutlineCells)
        throw EPxImageError("The region is too large to outline");
    // Growth is confined to the bounding box, so grown pixels stop at its edges.
    TBitGrid box(bw, bh);
    for (int ry = 0; ry < bh; ++ry)
        for (int rx = 0; rx < bw; ++rx) {
            if (!region.Visited.Get(rx + region.XMin, ry + region.YMin))
                continue;
            if (!grow) {
                box.Set(rx, ry);
                continue;
            }
            for (int gy = std::max(ry - 1, 0); gy <= std::min(ry + 1, bh - 1); ++gy)
                for (int gx = std::max(rx - 1, 0); gx <= std::min(rx + 1, bw - 1); ++gx)
                    box.Set(gx, gy);
        }
    std::vector<uint8_t> grid(size_t(cols * rows), 0);
    auto cell = [&](int64_t c, int64_t r) -> uint8_t & { return grid[size_t(r * cols + c)]; };
    // Pixel rx covers grid columns 4·rx + 2 … 4·rx + 5. For bw = 1 that is columns 2..5 of 8,
    // leaving two empty columns on each side.
    for (int ry = 0; ry < bh; ++ry)
        for (int rx = 0; rx < bw; ++rx)
            if (box.Get(rx, ry))
                for (int r = 4 * ry + 2; r <= 4 * ry + 5; ++r)
                    std::memset(&cell(4 * rx + 2, r), 1, 4);
    // Border: empty cells with a region cell left, right, above or below.
    int64_t bx1 = cols, by1 = rows;
    for (int64_t r = 1; r + 1 < rows; ++r)
        for (int64_t c = 1; c + 1 < cols; ++c)
            if (cell(c, r) == 0 &&
                (cell(c - 1, r) == 1 || cell(c + 1, r) == 1 || cell(c, r - 1) == 1 || cell(c, r + 1) == 1)) {
                // 3 marks an untraced border cell, and 2 marks one already on the chain. bx1 and
                // by1 collect the top-left corner of the border's extent.
                cell(c, r) = 3;
                bx1 = std::min(bx1, c);
                by1 = std::min(by1, r);
            }
    // Start: the border cell nearest the upper left corner of the border's extent.
    int64_t sc = -1, sr = -1, best = INT64_MAX;
    for (int64_t r = by1; r < rows; ++r) {
        // Once the row distance alone exceeds the best distance found, no later row can be nearer.
        if ((r - by1) * (r - by1) > best)
            break;
        for (int64_t c = bx1; c < cols; ++c)
            if (cell(c, r) == 3) {
                const int64_t d = (c - bx1) * (c - bx1) + (r - by1) * (r - by1);
                if (d < best) {
                    best = d;
                    sc = c;
                    sr = r;
                }
                break; // later cells of this row lie farther
            }
    }
    cell(sc, sr) = 2;
    std::vector<uint8_t> chain;
    int64_t c = sc, r = sr;
    // Steps onto an untraced border cell when there is one that way.
    auto tryStep = [&](const TStep &step) {
        if (cell(c + step.DX, r + step.DY) != 3)
            return false;
        c += step.DX;
        r += step.DY;
        cell(c, r) = 2;
        chain.push_back(uint8_t(step.Code));
        return true;
    };
    // Index 4 is the up-right diagonal, the first direction tried.
    int last = 4;
    for (;;) {
        // First tries to continue in the last direction, then takes the first untraced neighbour
        // in Steps order. Tracing ends when no neighbour remains.
        tryStep(Steps[last]); // keep going the same way while possible
        int i = 0;
        while (i < 8 && !tryStep(Steps[i]))
            ++i;
        if (i == 8)
            break;
        last = i;
    }
    // When the trace stops next to its start, the closing step is added so the chain returns
    // there.
    if (std::abs(sc - c) <= 1 && std::abs(sr - r) <= 1 && (sc != c || sr != r)) {
        for (const TStep &step : Steps)
            if (c + step.DX == sc && r + step.DY == sr)
                chain.push_back(uint8_t(step.Code));
    }
    std::vector<TPoint> vertices;
    // Cell c maps to quarter-pixel position c − 1. The border cell left of XMin (c = 1) maps to
    // 4·XMin, which is the left edge of that pixel, and dividing by 4 gives vertices on pixel
    // edges.
    int64_t px = sc - 1 + 4 * int64_t(region.XMin), py = sr - 1 + 4 * int64_t(region.YMin);
    vertices.push_back(TPoint{int(px / 4), int(py / 4)});
    int previous = chain.empty() ? 0 : chain.front();
    for (uint8_t code : chain) {
        // A vertex is emitted only where the direction changes, at the position before the new
        // step.
        if (code != previous)
            vertices.push_back(TPoint{int(px / 4), int(py / 4)});
        px += StepOfCode[code].DX;
        py += StepOfCode[code].DY;
        previous = code;
    }
    return vertices;
}

void FillColorRegion(TPxBitmap &bitmap, int x, int y, TPxMask &mask, int tolerance, bool grow)
{
    const TWandRegion region = ConnectedRegion(bitmap, x, y, tolerance);
    if (region.Empty())
        return;
    const int w = bitmap.Width(), h = bitmap.Height();
    // Only the bounding box is scanned. Bits are only ever set, so a mask that already has
    // selection bits gets the region added to it.
    for (int ry = region.YMin; ry <= region.YMax; ++ry)
        for (int rx = region.XMin; rx <= region.XMax; ++rx) {
            if (!region.Visited.Get(rx, ry))
                continue;
            if (!grow) {
                mask.SetPixel(rx, ry, 1);
                continue;
            }
            // Here growth is clipped to the image, not to the region's box.
            for (int gy = std::max(ry - 1, 0); gy <= std::min(ry + 1, h - 1); ++gy)
                for (int gx = std::max(rx - 1, 0); gx <= std::min(rx + 1, w - 1); ++gx)
                    mask.SetPixel(gx, gy, 1);
        }
}

void GlobalColorRegion(TPxBitmap &bitmap, int x, int y, TPxMask &mask, int tolerance)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    TMatcher matcher(bitmap, bitmap.GetRgbPixel(x, y), tolerance);
    // Every matching pixel is marked, whether or not it connects to the seed, and no growth is
    // applied.
    for (int ry = 0; ry < h; ++ry)
        for (int rx = 0; rx < w; ++rx)
            if (matcher.Matches(rx, ry))
                mask.SetPixel(rx, ry, 1);
}

// --- TPictorViewSelection -----------------------------------------------------------------------

void TPictorViewSelection::FitMask()
{
    if (!FImage)
        return;
    const int w = FImage->Width(), h = FImage->Height();
    // The mask is kept while its size still matches the image. Otherwise it is reallocated as
    // 1-bit and cleared.
    if (FMask.Width() != w || FMask.Height() != h || FMask.BitsPerPixel() == 0) {
        FMask.AllocBits(w, h, 1);
        FMask.Clear();
    }
}

void TPictorViewSelection::RemoveSelection()
{
    FPolygons.clear();
    FHasSelection = false;
    FMask.Clear();
}

void TPictorViewSelection::PolygonsToMask()
{
    FitMask();
    const int w = FMask.Width(), h = FMask.Height();
    std::vector<double> crossings;
    for (const auto &polygon : FPolygons) {
        const size_t n = polygon.size();
        if (n < 3)
            continue;
        for (int y = 0; y < h; ++y) {
            // Rows are sampled at pixel centres.
            const double yc = y + 0.5;
            crossings.clear();
            for (size_t i = 0; i < n; ++i) {
                const TPoint &a = polygon[i], &b = polygon[(i + 1) % n];
                // An edge counts only if it crosses yc. This skips horizontal edges and counts a
                // vertex only once.
                if ((a.Y <= yc) == (b.Y <= yc))
                    continue;
                crossings.push_back(a.X + (yc - a.Y) * double(b.X - a.X) / double(b.Y - a.Y));
            }
            std::sort(crossings.begin(), crossings.end());
            // Crossings are paired even-odd. Crossings at 2.0 and 5.0 give x1 = ceil(1.5) = 2 and
            // x2 = ceil(4.5) − 1 = 4, which are pixels 2..4.
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Pixels whose centres x + 0.5 lie in [from, to).
                const int x1 = std::max(int(std::ceil(crossings[i] - 0.5)), 0);
                const int x2 = std::min(int(std::ceil(crossings[i + 1] - 0.5)) - 1, w - 1);
                if (x2 < x1)
                    continue;
                FMask.DrawHorizontalLine(1, x1, x2, y);
                FMask.SetPixel(x1, y, 1); // widens the box
                FMask.SetPixel(x2, y, 1);
            }
        }
    }
}

void TPictorViewSelection::SelectColorRegion(int x, int y, bool add)
{
    if (!FImage)
        return;
    // Client coordinates are converted only when a converter is set.
    if (SelectionBase == TPxSelectionBase::pxsbClientArea && ClientToBitmap) {
        const TPoint p = ClientToBitmap(TPoint{x, y});
        x = p.X;
        y = p.Y;
    }
    const int w = FImage->Width(), h = FImage->Height();
    // x == w or y == h passes this check, but finds no region below because the seed lies outside
    // the image.
    if (x < 0 || x > w || y < 0 || y > h)
        return;
    FitMask();
    auto signal = [&] {
        if (OnSelectionChange)
            OnSelectionChange();
    };
    switch (MagicWandMode) {
    case TMagicWandMode::mwOutline: {
        const std::vector<TPoint> outline =
            OutlineColorRegion(*FImage, x, y, MagicWandTolerance, MagicWandGrow);
        if (outline.empty())
            break;
        FHasSelection = true;
        // Existing polygons are kept only when adding to a polygon selection. Otherwise polygons
        // and mask are replaced.
        if (!(add && !FPolygons.empty())) {
            FPolygons.clear();
            FMask.Clear();
        }
        FPolygons.emplace_back();
        for (const TPoint &p : outline)
            FPolygons.back().push_back(TPoint{std::clamp(p.X, 0, w), std::clamp(p.Y, 0, h)});
        if (!add)
            FMask.Clear();
        PolygonsToMask();
        signal();
        break;
    }
    case TMagicWandMode::mwFill:
    case TMagicWandMode::mwGlobal:
        // These modes write only the mask. A new selection first drops any polygons and mask bits.
        if (!add)
            RemoveSelection();
        if (MagicWandMode == TMagicWandMode::mwFill)
            FillColorRegion(*FImage, x, y, FMask, MagicWandTolerance, MagicWandGrow);
        else
            GlobalColorRegion(*FImage, x, y, FMask, MagicWandTolerance);
        FHasSelection = !FMask.IsEmpty();
        signal();
        break;
    }
    // OnChange fires even when no region was found.
    if (OnChange)
        OnChange();
}

void TPictorViewSelection::SetSelectionAlpha(int alpha)
{
    if (!FImage || FImage->Width() <= 0 || FImage->Height() <= 0)
        return;
    TPxBitmap &channel = *FImage->AlphaChannel();
    // Without a usable mask, the whole alpha channel receives the value.
    if (FMask.IsEmpty() || FMask.Width() != FImage->Width() || FMask.Height() != FImage->Height()) {
        channel.Fill(alpha);
    } else {
        // Only the mask's extent, clamped to the image, is scanned, and only the low byte of alpha
        // is stored.
        for (int y = std::max(FMask.Y1(), 0); y <= std::min(FMask.Y2(), FMask.Height() - 1); ++y)
            for (int x = std::max(FMask.X1(), 0); x <= std::min(FMask.X2(), FMask.Width() - 1); ++x)
                if (FMask.GetPixel(x, y) != 0)
                    channel.SetAlpha(x, y, alpha & 0xFF);
    }
    if (OnChange)
        OnChange();
}

void TPictorViewSelection::StartPolygon()
{
    FPolygons.emplace_back();
}

void TPictorViewSelection::AddPoint(int x, int y)
{
    if (!FImage)
        return;
    if (FPolygons.empty())
        StartPolygon();
    // Points are clamped onto the image's edge coordinates. The mask stays unchanged until
    // PolygonsToMask runs.
    FPolygons.back().push_back(TPoint{std::clamp(x, 0, FImage->Width()), std::clamp(y, 0, FImage->Height())});
    FHasSelection = true;
}

void TPictorViewSelection::SelectRectangle(int x1, int y1, int x2, int y2, bool add)
{
    if (!FImage)
        return;
    if (!add)
        RemoveSelection();
    FitMask();
    // Corners from (1, 1) to (3, 2) become pixels x 1..2 on row 1, because the edges lie on pixel
    // borders.
    OrderCorners(x1, y1, x2, y2);
    const int w = FImage->Width(), h = FImage->Height();
    x1 = std::clamp(x1, 0, w);
    x2 = std::clamp(x2, 0, w);
    y1 = std::clamp(y1, 0, h);
    y2 = std::clamp(y2, 0, h);
    // A rectangle without area (a click) adds nothing, not even an empty polygon.
    if (x1 < x2 && y1 < y2) {
        StartPolygon();
        AddPoint(x1, y1);
        AddPoint(x2, y1);
        AddPoint(x2, y2);
        AddPoint(x1, y2);
        PolygonsToMask();
    }
    FHasSelection = !FMask.IsEmpty();
    if (OnSelectionChange)
        OnSelectionChange();
    if (OnChange)
        OnChange();
}

void TPictorViewSelection::ImageChanged()
{
    if (!FImage || !FHasSelection)
        return;
    // A selection survives any change that keeps the image's size.
    if (FMask.Width() == FImage->Width() && FMask.Height() == FImage->Height())
        return;
    RemoveSelection();
    FitMask();
    if (OnSelectionChange)
        OnSelectionChange();
}
