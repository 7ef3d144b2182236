// The GIF optimizer: making an animation smaller after its frames were added, without changing any
// picture it shows.
//
// Strategy. The frames the animation build adds are whole screens of 8-bit pixels, each with its
// own palette, most of them repeating what the frame before left on the screen. Four steps shrink
// them, each one safe on its own:
//  1. One colour map. The used entries of every map are counted, equal colours folded into one
//     entry, and the most used 256 (255 and one transparent black when any frame shows
//     transparency) become the global map, sorted by use so the coder's short codes go to common
//     colours. Local maps are dropped: 3 x 2^n bytes per frame saved, and frames become comparable
//     index by index.
//  2. Merge. A pixel that shows what the screen already shows at that place becomes transparent.
//     Frames are visited from the last to the first, so each is compared with its predecessor as
//     it was built. The predecessor is the nearest earlier frame that stays on the screen (frames
//     restoring to "previous" are passed over); one that clears itself is no predecessor at all.
//     Long runs of the transparent index then cost the LZW coder almost nothing. Inside the
//     rectangle of the pixels that change, a pixel that may merge is transparent or keeps its
//     colour as suits the coder: everywhere, outside the runs of its own colour, or pixel by pixel
//     as lets the coder's current string go on; the frame keeps whichever codes smallest. The
//     third made the made-up ticker of bench_gif_optimize (text scrolling over flat rows) 0.96
//     times gifsicle -O2's size, from 1.065 times.
//     On a full table (256 colours, no room for a transparent one) the merge lends the role to
//     an index all of whose pixels would merge anyway. An animation of a photo-like ground that
//     ImageMagick wrote on one shared table of 256 colours shrank from 1.70 times gifsicle -O2's
//     size to 0.94 times by this (bench_gif_optimize, its disc over a fractal ground).
//  3. Crop. A transparent frame is cut to the rectangle of its visible pixels. A frame with none
//     left is removed and its delay goes to the frame before, unless removing it would change
//     what is seen: a frame that clears its area afterwards, or one following a frame that clears
//     or restores (its delay would then show the wrong picture), stays as one transparent pixel.
//  4. Cleanup. Transparency no pixel uses, a clearing that the next opaque frame fully paints
//     over anyway, comments, text blocks, unknown application blocks and control blocks that say
//     nothing go.
// Where the program's earlier rules could change a shown frame, the safe form is taken, and the
// bench (bench/gif_optimize.cpp) checks every frame against ImageMagick's coalesced frames of the
// unoptimized file. gifsicle -O2 gets about as far; it also picks a better disposal per frame,
// which this program does not try.

#include "animation/gif_optimize.h"
#include "animation/gif_progress.h"

#include "imageio/gif_lzw.h"

#include "platform/pascal_math.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const QString ColorNotInTable = QStringLiteral("Color not in color table");

uint32_t ColorValue(const TGIFColor &c)
{
    return uint32_t(c.Red) | uint32_t(c.Green) << 8 | uint32_t(c.Blue) << 16;
}

TGIFColor ColorOfValue(uint32_t v)
{
    return TGIFColor{uint8_t(v & 0xFF), uint8_t(v >> 8 & 0xFF), uint8_t(v >> 16 & 0xFF)};
}

// Objects rather than functions, so that the sort makes its comparisons in line.
constexpr auto CompareByCount = [](const TColorCount *a, const TColorCount *b) {
    return b->Count > a->Count ? 1 : b->Count < a->Count ? -1 : 0;
};

constexpr auto CompareByColor = [](const TColorCount *a, const TColorCount *b) {
    return int(int64_t(b->Color) - int64_t(a->Color));
};

int32_t SaturatedSum(int32_t a, int32_t b)
{
    return int32_t(std::min<int64_t>(int64_t(a) + b, INT32_MAX));
}

int DisposalOf(const TGIFSubImage &frame)
{
    return frame.GraphicControlExtension() ? frame.GraphicControlExtension()->Disposal() : 0;
}

// The first of the n pixels of row that is kept, or n; the last one, or -1. A pixel is kept when it
// is not t and not marked in e (null: none is). Sixteen at a time, as these scans go over every
// frame's rows more than once.
#if defined(__SSE2__)
// Of the sixteen pixels at x, the bits of those not kept.
unsigned NotKept(const uint8_t *row, const uint8_t *e, int x, __m128i t)
{
    __m128i other = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x)), t);
    if (e) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i marks = _mm_loadu_si128(reinterpret_cast<const __m128i *>(e + x));
        other = _mm_or_si128(other, _mm_cmpeq_epi8(_mm_cmpeq_epi8(marks, zero), zero));
    }
    return unsigned(_mm_movemask_epi8(other));
}
#endif

int FirstKept(const uint8_t *row, const uint8_t *e, int n, uint8_t t)
{
    int x = 0;
#if defined(__SSE2__)
    for (const __m128i tv = _mm_set1_epi8(char(t)); x + 16 <= n; x += 16)
        if (const unsigned kept = NotKept(row, e, x, tv) ^ 0xFFFFu)
            return x + __builtin_ctz(kept);
#endif
    for (; x < n; ++x)
        if (row[x] != t && !(e && e[x]))
            return x;
    return n;
}

int LastKept(const uint8_t *row, const uint8_t *e, int n, uint8_t t)
{
    int x = n;
#if defined(__SSE2__)
    for (const __m128i tv = _mm_set1_epi8(char(t)); x >= 16; x -= 16)
        if (const unsigned kept = NotKept(row, e, x - 16, tv) ^ 0xFFFFu)
            return x - 16 + 31 - __builtin_clz(kept);
#endif
    while (--x >= 0)
        if (row[x] != t && !(e && e[x]))
            return x;
    return -1;
}

// The rectangle of the pixels of the w x h picture at data that are kept (see FirstKept), in its
// coordinates; false when there are none.
bool KeptRect(const uint8_t *data, const uint8_t *e, int w, int h, uint8_t t, TRect &kept)
{
    int x0 = w, x1 = -1, y0 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const size_t at = size_t(y) * w;
        const int first = FirstKept(data + at, e ? e + at : nullptr, w, t);
        if (first == w)
            continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, LastKept(data + at, e ? e + at : nullptr, w, t));
        if (y0 < 0)
            y0 = y;
        y1 = y;
    }
    if (y0 < 0)
        return false;
    kept = Rect(x0, y0, x1 + 1, y1 + 1);
    return true;
}

// The rectangle of the pixels other than t, in frame coordinates; false when there are none.
bool VisibleRect(const TGIFSubImage &frame, uint8_t t, TRect &visible)
{
    return KeptRect(frame.Data().data(), nullptr, frame.Width(), frame.Height(), t, visible);
}

TRect Intersection(const TRect &a, const TRect &b)
{
    return Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom));
}

// The part of the frame a crop would keep: all of it unless it is transparent; false when
// nothing would be left.
bool CodedPart(const TGIFSubImage &frame, TRect &part)
{
    part = Rect(0, 0, frame.Width(), frame.Height());
    if (!frame.Transparent())
        return true;
    const TGIFGraphicControlExtension *gce = frame.GraphicControlExtension();
    return !frame.Empty() && (!gce || VisibleRect(frame, gce->TransparentColorIndex(), part));
}

bool IsEmptyRect(const TRect &r)
{
    return r.Left >= r.Right || r.Top >= r.Bottom;
}

// Marks in e (with 1) the n pixels of row that equal those of prevRow, leaving out those where
// prevRow shows prevT or row shows exclude (-1: none); whether any was marked.
bool MarkSame(uint8_t *e, const uint8_t *row, const uint8_t *prevRow, int n, int prevT, int exclude)
{
    int x = 0;
    bool any = false;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi8(1);
    const __m128i skipPrev = _mm_set1_epi8(char(prevT)), skipOwn = _mm_set1_epi8(char(exclude));
    __m128i marked = _mm_setzero_si128();
    for (; x + 16 <= n; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(prevRow + x));
        __m128i m = _mm_cmpeq_epi8(a, b);
        if (prevT >= 0)
            m = _mm_andnot_si128(_mm_cmpeq_epi8(b, skipPrev), m);
        if (exclude >= 0)
            m = _mm_andnot_si128(_mm_cmpeq_epi8(a, skipOwn), m);
        m = _mm_and_si128(m, one);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(e + x), m);
        marked = _mm_or_si128(marked, m);
    }
    any = _mm_movemask_epi8(_mm_cmpeq_epi8(marked, _mm_setzero_si128())) != 0xFFFF;
#endif
    for (; x < n; ++x) {
        const bool same = row[x] == prevRow[x] && int(prevRow[x]) != prevT && int(row[x]) != exclude;
        e[x] = same;
        any = any || same;
    }
    return any;
}

// Whether the sixteen bytes at p are all the same.
bool SameSixteen(const uint8_t *p)
{
#if defined(__SSE2__)
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_srli_si128(b, 1))) & 0x7FFF) == 0x7FFF;
#else
    uint64_t a, b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 8, 8);
    return a == b && a == 0x0101010101010101u * p[0];
#endif
}

// How many of the pixels take each index. Four tables by turns: runs of one colour would
// otherwise wait on each increment of the same counter. Sixteen pixels of one colour are counted
// at once. A piece of at most 2^30 pixels keeps every table within its 32 bits.
std::array<int64_t, 256> CountIndices(const std::vector<uint8_t> &data)
{
    std::array<int64_t, 256> counts{};
    const uint8_t *pixels = data.data();
    for (size_t left = data.size(); left > 0;) {
        const size_t piece = std::min<size_t>(left, size_t(1) << 30);
        uint32_t part[4][256] = {};
        size_t k = 0;
        while (k + 16 <= piece) {
            if (SameSixteen(pixels + k)) {
                part[0][pixels[k]] += 16;
                k += 16;
                continue;
            }
            for (const size_t end = k + 16; k < end; k += 4) {
                ++part[0][pixels[k]];
                ++part[1][pixels[k + 1]];
                ++part[2][pixels[k + 2]];
                ++part[3][pixels[k + 3]];
            }
        }
        for (; k < piece; ++k)
            ++part[0][pixels[k]];
        for (int v = 0; v < 256; ++v)
            counts[size_t(v)] += int64_t(part[0][v]) + part[1][v] + part[2][v] + part[3][v];
        pixels += piece;
        left -= piece;
    }
    return counts;
}

} // namespace

bool ContainsByte(const uint8_t *data, uint8_t value, int64_t count)
{
    return count > 0 && std::memchr(data, value, size_t(count)) != nullptr;
}

// ---- histograms -----------------------------------------------------------------------------

THistogram::THistogram(TGIFColorMap &colorMap) : Count(colorMap.Count()), ColorMap(colorMap)
{
    Entries.resize(size_t(Count));
    for (int i = 0; i < Count; ++i) {
        Entries[size_t(i)].Index = i;
        Entries[size_t(i)].Color = ColorValue(colorMap.Entries()[size_t(i)]);
    }
    for (TColorCount &e : Entries)
        List.push_back(&e);
}

bool THistogram::ProcessSubImage(TGIFSubImage &frame)
{
    if (frame.Empty())
        return false;
    Images.push_back(&frame);
    TGIFGraphicControlExtension *gce = frame.GraphicControlExtension();
    const int t = frame.Transparent() && gce ? gce->TransparentColorIndex() : -1;
    bool seen = false;
    bool warned = false;
    // Counted first into a table of its own; the entries take the sums unless one might reach the
    // ceiling or a pixel lies outside the map, which the pixel by pixel count below handles.
    const std::array<int64_t, 256> counts = CountIndices(frame.Data());
    bool simple = true;
    for (int v = 0; v < 256 && simple; ++v)
        if (v != t && counts[size_t(v)] > 0)
            simple = v < Count && Entries[size_t(v)].Count + counts[size_t(v)] < INT32_MAX;
    if (simple) {
        for (int v = 0; v < Count; ++v)
            if (v != t)
                Entries[size_t(v)].Count += int32_t(counts[size_t(v)]);
        seen = t >= 0 && counts[size_t(t)] > 0;
    }
    if (!simple) {
        for (uint8_t &p : frame.Data()) {
            if (p == t) {
                seen = true;
                continue;
            }
            if (p >= Count) {
                p = 0;
                // One warning a frame: a frame of garbage would otherwise send millions.
                if (!warned)
                    frame.Warning(1, ColorNotInTable);
                warned = true;
            }
            TColorCount &e = Entries[p];
            if (e.Count == INT32_MAX)
                break;
            ++e.Count;
        }
    }
    if (frame.Transparent() && gce && !seen) {
        gce->SetTransparentColorIndex(0);
        gce->SetTransparent(false);
    }
    return seen;
}

int THistogram::Prune()
{
    // Left in the map's order: the merged map's order depends only on the colours and counts.
    std::erase_if(List, [](const TColorCount *e) { return e->Count == 0; });
    Count = int(List.size());
    return Count;
}

void THistogram::MapImages(bool useTransparency, uint8_t newTransparentIndex)
{
    uint8_t table[256] = {};
    for (const TColorCount *e : List)
        table[e->Index] = uint8_t(e->NewIndex);
    for (TGIFSubImage *frame : Images) {
        uint8_t frameTable[256];
        std::copy_n(table, 256, frameTable);
        TGIFGraphicControlExtension *gce = frame->GraphicControlExtension();
        if (frame->Transparent() && gce && useTransparency) {
            frameTable[gce->TransparentColorIndex()] = newTransparentIndex;
            gce->SetTransparentColorIndex(newTransparentIndex);
        }
        uint8_t *pixels = frame->Data().data();
        const size_t n = frame->Data().size();
        size_t k = 0;
        for (; k + 16 <= n; k += 16) {
            if (SameSixteen(pixels + k))
                std::memset(pixels + k, frameTable[pixels[k]], 16);
            else
                for (size_t end = k + 16, x = k; x < end; ++x)
                    pixels[x] = frameTable[pixels[x]];
        }
        for (; k < n; ++k)
            pixels[k] = frameTable[pixels[k]];
        frame->FreeBitmap();
        frame->FreeMask();
    }
}

// ---- the merged colour map ------------------------------------------------------------------

void TColorMapOptimizer::ProcessImage()
{
    HasTransparency = false;
    TGIFGlobalColorMap &global = Image.GlobalColorMap();
    if (global.Count() > 0) {
        auto histogram = std::make_unique<THistogram>(global);
        for (int i = 0; i < Image.Count(); ++i) {
            TGIFSubImage &frame = Image.Images(i);
            if (!frame.Empty() && frame.ColorMap().Count() == 0)
                HasTransparency = histogram->ProcessSubImage(frame) || HasTransparency;
        }
        if (!histogram->Images.empty())
            HistogramList.push_back(std::move(histogram));
    }
    for (int i = 0; i < Image.Count(); ++i) {
        TGIFSubImage &frame = Image.Images(i);
        if (frame.Empty() || frame.ColorMap().Count() == 0)
            continue;
        auto histogram = std::make_unique<THistogram>(frame.ColorMap());
        HasTransparency = histogram->ProcessSubImage(frame) || HasTransparency;
        HistogramList.push_back(std::move(histogram));
    }
}

void TColorMapOptimizer::RemoveDuplicates()
{
    if (ColorList.empty())
        return;
    QuickSortList(ColorList, 0, int(ColorList.size()) - 1, CompareByColor);
    TColorCount *survivor = ColorList[0];
    for (size_t k = 1; k < ColorList.size(); ++k) {
        TColorCount *e = ColorList[k];
        if (e->Color == survivor->Color) {
            survivor->Count = SaturatedSum(survivor->Count, e->Count);
            e->Count = 0;
            e->Survivor = survivor;
        } else {
            survivor = e;
        }
    }
}

void TColorMapOptimizer::BuildNewMap()
{
    if (!ColorList.empty())
        QuickSortList(ColorList, 0, int(ColorList.size()) - 1, CompareByCount);
    const int limit = HasTransparency ? 255 : 256;
    NewCount = 0;
    while (NewCount < limit && NewCount < int(ColorList.size()) && ColorList[size_t(NewCount)]->Count > 0)
        ++NewCount;
    for (int k = 0; k < NewCount; ++k) {
        ColorList[size_t(k)]->NewIndex = k;
        NewMap[k] = ColorOfValue(ColorList[size_t(k)]->Color);
    }
    for (size_t k = size_t(NewCount); k < ColorList.size(); ++k) {
        TColorCount *e = ColorList[k];
        if (e->Count == 0 && e->Survivor) {
            e->NewIndex = e->Survivor->NewIndex;
            continue;
        }
        // A colour that did not fit: the kept one nearest by the summed signed differences.
        const TGIFColor c = ColorOfValue(e->Color);
        int best = 765;
        int bestIndex = 0;
        for (int n = 0; n < NewCount; ++n) {
            const int d = std::abs((int(c.Red) - NewMap[n].Red) + (int(c.Green) - NewMap[n].Green) +
                                   (int(c.Blue) - NewMap[n].Blue));
            if (d < best) {
                best = d;
                bestIndex = n;
            }
        }
        e->NewIndex = bestIndex;
    }
    if (HasTransparency) {
        NewTransparentIndex = uint8_t(NewCount);
        NewMap[NewCount] = TGIFColor{};
        ++NewCount;
    }
}

void TColorMapOptimizer::ReplaceColorMaps()
{
    for (int i = 0; i < Image.Count(); ++i)
        Image.Images(i).ColorMap().Clear();
    Image.GlobalColorMap().ImportColorMap(NewMap, NewCount);
    Image.GlobalColorMap().SetOptimized(true);
}

void TColorMapOptimizer::Optimize()
{
    // A frame with pixels but no table at all (a damaged stream) would be handed the merged map
    // and show colours it never had: such an image is left as it is.
    if (Image.GlobalColorMap().Count() == 0)
        for (int i = 0; i < Image.Count(); ++i)
            if (!Image.Images(i).Empty() && Image.Images(i).ColorMap().Count() == 0)
                return;
    ProcessImage();
    int sum = 0;
    for (auto &histogram : HistogramList)
        sum += histogram->Prune();
    ColorList.clear();
    ColorList.reserve(size_t(sum));
    for (auto &histogram : HistogramList)
        ColorList.insert(ColorList.end(), histogram->List.begin(), histogram->List.end());
    // Nothing counted (no frames, or none with pixels that a map describes): nothing to merge.
    if (ColorList.empty())
        return;
    RemoveDuplicates();
    BuildNewMap();

    // The background index named an entry of the old global map; it is to name the same colour in
    // the new one (or the nearest, when that colour is gone).
    TGIFHeader &header = Image.Header();
    const TGIFGlobalColorMap &oldGlobal = Image.GlobalColorMap();
    const bool hadBackground = header.BackgroundColorIndex() < oldGlobal.Count();
    const TGIFColor background =
        hadBackground ? oldGlobal.Entries()[header.BackgroundColorIndex()] : TGIFColor{};

    ReplaceColorMaps();
    for (auto &histogram : HistogramList)
        histogram->MapImages(HasTransparency, NewTransparentIndex);

    const int opaqueCount = HasTransparency ? NewCount - 1 : NewCount;
    int backgroundIndex = 0;
    if (hadBackground && opaqueCount > 0) {
        int best = INT_MAX;
        for (int n = 0; n < opaqueCount && best > 0; ++n) {
            const int d = std::abs(int(background.Red) - NewMap[n].Red) +
                          std::abs(int(background.Green) - NewMap[n].Green) +
                          std::abs(int(background.Blue) - NewMap[n].Blue);
            if (d < best) {
                best = d;
                backgroundIndex = n;
            }
        }
    }
    header.SetBackgroundColorIndex(backgroundIndex);

    for (int i = 0; i < Image.Count(); ++i) {
        TGIFSubImage &frame = Image.Images(i);
        frame.FreeBitmap();
        frame.FreeMask();
        frame.SetPalette(nullptr);
    }
}

void TGIFImage::OptimizeColorMap()
{
    StopDraw();
    {
        std::lock_guard lock(FPaintersLock);
        TColorMapOptimizer(*this).Optimize();
    }
    SetPalette(nullptr);
    Changed();
}

// ---- frame operations -----------------------------------------------------------------------

void TGIFSubImage::Crop()
{
    if (Empty() || !FTransparent || !FGCE)
        return;
    TRect visible;
    if (!VisibleRect(*this, FGCE->TransparentColorIndex(), visible)) {
        Clear();
        return;
    }
    if (visible.Left == 0 && visible.Top == 0 && visible.Right == FWidth && visible.Bottom == FHeight)
        return;
    CutTo(visible);
}

// Unlike SetBounds, the logical screen is left as it is: the part lies inside the frame, so
// whatever of it the screen showed it still shows. A frame lying (partly) past the screen would
// otherwise grow it to show pixels the file never showed, and a few bytes of frame far out made
// a screen of a hundred million pixels to draw.
void TGIFSubImage::CutTo(const TRect &part)
{
    const int w = part.Width();
    const int h = part.Height();
    std::vector<uint8_t> data(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(data.data() + size_t(y) * w, FData.data() + size_t(y + part.Top) * FWidth + part.Left,
                    size_t(w));
    FLeft = uint16_t(FLeft + part.Left);
    FTop = uint16_t(FTop + part.Top);
    FWidth = uint16_t(w);
    FHeight = uint16_t(h);
    FData = std::move(data);
    FreeBitmap();
    FreeMask();
}

int64_t TGIFSubImage::Merge(TGIFSubImage *previous, const std::vector<uint8_t> &original,
                            std::vector<uint8_t> &either, bool keepCoded)
{
    FCoded.reset();
    if (Empty() || !previous || previous->Empty())
        return -1;
    const int prevDisposal = DisposalOf(*previous);
    if (prevDisposal == 2 || prevDisposal == 3)
        return -1;
    const TRect r = Intersection(BoundsRect(), previous->BoundsRect());
    if (IsEmptyRect(r))
        return -1;
    const bool wasTransparent = FTransparent && FGCE;
    int newT = wasTransparent ? FGCE->TransparentColorIndex() : -1;
    const int prevT = previous->FTransparent && previous->FGCE ? previous->FGCE->TransparentColorIndex() : -1;
    const TGIFColorMap &map = ActiveColorMap();
    const TGIFColorMap &prevMap = previous->ActiveColorMap();
    const bool sameMap = &map == &prevMap;
    const std::vector<TGIFColor> &colors = map.Entries();
    const std::vector<TGIFColor> &prevColors = prevMap.Entries();
    auto matches = [&](uint8_t p, uint8_t q) {
        if (int(q) == prevT)
            return false;
        return sameMap ? p == q : p < colors.size() && q < prevColors.size() && colors[p] == prevColors[q];
    };
    auto forEachOverlap = [&](auto visit) {
        for (int y = r.Top; y < r.Bottom; ++y) {
            const size_t at = size_t(y - FTop) * FWidth + (r.Left - FLeft);
            const uint8_t *prevRow = previous->FData.data() + size_t(y - previous->FTop) * previous->FWidth +
                                     (r.Left - previous->FLeft);
            visit(at, prevRow, r.Right - r.Left);
        }
    };

    auto AddTransparency = [&](int index) {
        TGIFGraphicControlExtension *gce = FGCE ? FGCE : AddExtension<TGIFGraphicControlExtension>();
        gce->SetTransparent(true);
        gce->SetTransparentColorIndex(index);
    };

    // Which pixels show what the screen already shows there and may become transparent. On one
    // table (the usual case after the colour maps were merged) that is a comparison of indices,
    // made sixteen at a time.
    const bool full = !wasTransparent && !CanMakeTransparent();
    if (full && map.Count() == 0)
        return -1;
    either.assign(FData.size(), 0);
    bool any = false;
    std::array<int64_t, 256> merging{};
    forEachOverlap([&](size_t at, const uint8_t *prevRow, int n) {
        const uint8_t *row = FData.data() + at;
        uint8_t *e = either.data() + at;
        if (sameMap) {
            any = MarkSame(e, row, prevRow, n, prevT, newT) || any;
            if (full)
                for (int x = 0; x < n; ++x)
                    merging[row[x]] += e[x];
            return;
        }
        for (int x = 0; x < n; ++x) {
            const uint8_t p = row[x];
            if (matches(p, prevRow[x])) {
                e[x] = 1;
                ++merging[p];
                any = any || p != newT;
            }
        }
    });

    // A full table has no room for a transparent colour. An index can still be given that role
    // when every pixel of it shows what the screen already shows there (or none uses it): those
    // pixels would have merged anyway. Of such indices, the one most used is taken. Its pixels
    // stay marked: every step below treats a marked pixel that already shows the transparent
    // index as one that does not merge.
    if (full) {
        const std::array<int64_t, 256> uses = CountIndices(FData);
        for (int v = 0; v < map.Count(); ++v)
            if (uses[size_t(v)] == merging[size_t(v)] && (newT < 0 || uses[size_t(v)] > uses[size_t(newT)]))
                newT = v;
        if (newT < 0)
            return -1;
        any = false;
        for (int v = 0; v < 256; ++v)
            any = any || (v != newT && merging[size_t(v)] > 0);
    }
    if (!any)
        return -1;

    // The index merged pixels take when the frame had none: a new black entry, or the transparent
    // index of another frame on the global map, provided this frame does not use it for a colour.
    auto obtainIndex = [&]() {
        if (FColorMap.Count() > 0)
            return FColorMap.Add(0);
        TGIFImage *image = Image();
        for (int i = 0; image && i < image->Count(); ++i) {
            const TGIFSubImage &other = image->Images(i);
            if (&other != this && other.FTransparent && other.FColorMap.Count() == 0 && other.FGCE) {
                const uint8_t t = other.FGCE->TransparentColorIndex();
                if (!ContainsByte(FData.data(), t, int64_t(FData.size())))
                    return int(t);
                break;
            }
        }
        return image ? image->GlobalColorMap().Add(0) : FColorMap.Add(0);
    };
    if (newT < 0)
        newT = obtainIndex();
    if (!Transparent() || !FGCE || FGCE->TransparentColorIndex() != newT)
        AddTransparency(newT);
    FreeBitmap();
    FreeMask();

    // The rectangle of the pixels that keep their colour.
    TRect keptRect;
    const bool anyKept = KeptRect(FData.data(), either.data(), FWidth, FHeight, uint8_t(newT), keptRect);
    const int x0 = anyKept ? keptRect.Left : FWidth, x1 = anyKept ? keptRect.Right - 1 : -1;
    const int y0 = anyKept ? keptRect.Top : FHeight, y1 = anyKept ? keptRect.Bottom - 1 : -1;
    const bool cleared = DisposalOf(*this) == 2;
    // Pixels outside what the crop keeps are transparent whatever the coder would prefer: the
    // rows above and below the rectangle, and the parts of its rows left and right of it.
    auto clearMarked = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0)
            GifLzwApplyChoice(FData.data() + size_t(y) * FWidth + x, either.data() + size_t(y) * FWidth + x,
                              w, h, FWidth, uint8_t(newT), TGifLzwChoice::Alternative);
    };
    if (anyKept) {
        clearMarked(0, 0, FWidth, y0);
        clearMarked(0, y0, x0, y1 - y0 + 1);
        clearMarked(x1 + 1, y0, FWidth - x1 - 1, y1 - y0 + 1);
        clearMarked(0, y1 + 1, FWidth, FHeight - y1 - 1);
    } else {
        clearMarked(0, 0, FWidth, FHeight);
    }
    if (x1 < 0)
        return 0;
    TRect part = cleared ? Rect(0, 0, FWidth, FHeight) : Rect(x0, y0, x1 + 1, y1 + 1);
    uint8_t *first = FData.data() + size_t(part.Top) * FWidth + part.Left;
    // Three ways of giving the pixels that may merge a value, the smallest coding kept: all
    // transparent (long transparent runs cost the coder almost nothing), all but those that continue
    // a run of their own colour (a scrolling picture, whose runs transparency would cut), and a
    // choice pixel by pixel of whatever lets the coder's current string go on (text over flat rows).
    const int w = part.Right - part.Left, h = part.Bottom - part.Top;
    const size_t offset = size_t(first - FData.data());
    const uint8_t *mask = either.data() + offset;
    const TGifLzwEncodeOptions options = CodingOptions();
    const bool interlaced = Interlaced();
    // The image data of the way chosen is kept from its count, so that it need not be coded again
    // when the file is written.
    std::vector<uint8_t> coded;
    auto keep = [&] {
        if (coded.empty())
            return;
        FCoded = std::make_unique<TCoded>();
        FCoded->Pixels.reserve(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            FCoded->Pixels.insert(FCoded->Pixels.end(), first + size_t(y) * FWidth,
                                  first + size_t(y) * FWidth + w);
        FCoded->Width = w;
        FCoded->Height = h;
        FCoded->Interlaced = interlaced;
        FCoded->Options = options;
        FCoded->ImageData = std::move(coded);
    };
    TGifLzwChoice best = TGifLzwChoice::Alternative;
    const int64_t size = GifLzwChooseAndCountAll(first, mask, w, h, FWidth, interlaced, uint8_t(newT),
                                                 options, best, keepCoded ? &coded : nullptr);
    if (size < 0)
        return INT64_MAX;
    if (best == TGifLzwChoice::Best) {
        keep();
        return size;
    }
    for (int y = 0; y < h; ++y)
        std::memcpy(first + size_t(y) * FWidth, original.data() + offset + size_t(y) * FWidth, size_t(w));
    GifLzwApplyChoice(first, mask, w, h, FWidth, uint8_t(newT), best);
    keep();
    return size;
}

// ---- the optimizer --------------------------------------------------------------------------

void TGIFImage::Optimize(uint8_t options, uint8_t colorReduction, uint8_t ditherMode, int reductionBits)
{
    (void)ditherMode;
    (void)reductionBits;
    if (Empty())
        return;
    StopDraw();
    {
        std::lock_guard lock(FPaintersLock);
        const QString optimizing = QStringLiteral("Optimizing...");
        TGIFProgressScope progress(this, optimizing);
        const int total = 6 * Count();
        int step = 0;
        auto stepDone = [&]() {
            ++step;
            Progress(TProgressStage::psRunning, std::clamp(MulDiv(step, 100, total), 0, 100), optimizing);
        };
        auto frame = [&](int i) -> TGIFSubImage & { return *FImages[size_t(i)]; };
        // Removed without Delete's change notice: that waits until the painter lock is released.
        auto remove = [&](int i) { FImages.erase(FImages.begin() + i); };

        if (options & OptimizeColorMaps) {
            if (GlobalColorMap().Count() > 0)
                GlobalColorMap().Optimize();
            for (int i = 0; i < Count(); ++i) {
                if (frame(i).ColorMap().Count() > 0)
                    frame(i).ColorMap().Optimize();
                stepDone();
            }
        }

        if (options & OptimizeCleanup) {
            for (int i = 0; i < Count(); ++i) {
                TGIFSubImage &f = frame(i);
                TGIFGraphicControlExtension *gce = f.GraphicControlExtension();
                if (f.Transparent() && gce &&
                    !ContainsByte(f.Data().data(), gce->TransparentColorIndex(), int64_t(f.Data().size())))
                    gce->SetTransparent(false);
            }
            // A clearing or restoring frame whose whole area the next frame paints over opaquely
            // leaves the same screen as one that stays; unless the next frame restores to what was
            // before it, which then differs.
            for (int i = 0; i + 1 < Count(); ++i) {
                TGIFSubImage &f = frame(i);
                TGIFSubImage &next = frame(i + 1);
                const int disposal = DisposalOf(f);
                if ((disposal == 2 || disposal == 3) && !next.Empty() && !next.Transparent() &&
                    DisposalOf(next) != 3 &&
                    Intersection(f.BoundsRect(), next.BoundsRect()) == f.BoundsRect())
                    f.GraphicControlExtension()->SetDisposal(0);
                stepDone();
            }
        }

        if (options & OptimizeMerge) {
            // Both buffers serve every frame in turn: a new one a frame cost its page faults.
            std::vector<uint8_t> either, unmerged;
            // The merge keeps the image data of the frames it changes, as far as this room goes
            // (each keeps a copy of its pixels beside the data), so writing need not code them
            // again: that took a seventh of optimizing and writing a photo-like animation.
            int64_t codedRoom = int64_t(1) << 25;
            for (int i = Count() - 1; i >= 1; --i) {
                int j = i - 1;
                while (j > 0 && DisposalOf(frame(j)) == 3)
                    --j;
                // Merging can still cost more than it saves (transparency scattered through a
                // picture): the frame stays as it was unless its merged form codes smaller. The
                // unmerged frame is sized as it was (its crop, its table's code size), and only as
                // far as needed to tell whether it is larger: it mostly is.
                TGIFSubImage &f = frame(i);
                unmerged.assign(f.Data().begin(), f.Data().end());
                const bool wasTransparent = f.Transparent();
                TGIFGraphicControlExtension *oldGce = f.GraphicControlExtension();
                const int oldT = wasTransparent && oldGce ? oldGce->TransparentColorIndex() : -1;
                TRect unmergedPart;
                const bool unmergedAny = CodedPart(f, unmergedPart);
                const TGifLzwEncodeOptions unmergedOptions = f.CodingOptions();
                const int64_t mergedSize = f.Merge(&frame(j), unmerged, either, codedRoom > 0);
                if (mergedSize >= 0) {
                    int64_t unmergedSize = 0;
                    if (mergedSize == INT64_MAX)
                        unmergedSize = INT64_MAX;
                    else if (unmergedAny)
                        unmergedSize = GifLzwCodedSize(
                            unmerged.data() + size_t(unmergedPart.Top) * f.Width() + unmergedPart.Left,
                            unmergedPart.Right - unmergedPart.Left, unmergedPart.Bottom - unmergedPart.Top,
                            f.Width(), f.Interlaced(), unmergedOptions, mergedSize + 1);
                    if (unmergedSize < 0)
                        unmergedSize = INT64_MAX;
                    if (mergedSize >= unmergedSize) {
                        f.Data().swap(unmerged);
                        TGIFGraphicControlExtension *gce = f.GraphicControlExtension();
                        if (!wasTransparent) {
                            if (gce == oldGce)
                                gce->SetTransparent(false);
                            else
                                std::erase_if(f.Extensions(),
                                              [gce](const auto &e) { return e.get() == gce; });
                        } else {
                            gce->SetTransparentColorIndex(oldT);
                        }
                        f.FreeBitmap();
                        f.FreeMask();
                        f.FCoded.reset();
                    }
                }
                if (f.FCoded)
                    codedRoom -= int64_t(f.FCoded->Pixels.size() + f.FCoded->ImageData.size());
                stepDone();
            }
        }

        if (options & OptimizeCrop) {
            for (int i = Count() - 1; i >= 0; --i) {
                stepDone();
                TGIFSubImage &f = frame(i);
                TGIFGraphicControlExtension *gce = f.GraphicControlExtension();
                // A frame that clears its area afterwards clears all of it: cutting it smaller
                // would leave part of it on the screen.
                if (f.Empty() || !f.Transparent() || !gce || gce->Disposal() == 2)
                    continue;
                TRect visible;
                if (VisibleRect(f, gce->TransparentColorIndex(), visible)) {
                    if (visible != Rect(0, 0, f.Width(), f.Height()))
                        f.CutTo(visible);
                    continue;
                }
                // Nothing visible. Its time can go to the frame before only when that one stays on
                // the screen meanwhile, and an image keeps at least one frame. Blocks of a frame
                // without pixels before it are written as this frame's, so it stays for them.
                const int prevDisposal = i > 0 ? DisposalOf(frame(i - 1)) : 0;
                if (Count() == 1 || prevDisposal == 2 || prevDisposal == 3 ||
                    (i > 0 && frame(i - 1).Empty())) {
                    const uint8_t t = gce->TransparentColorIndex();
                    f.CutTo(Rect(0, 0, 1, 1));
                    f.Data()[0] = t;
                    f.FreeBitmap();
                    f.FreeMask();
                    continue;
                }
                const int delay = gce->Delay();
                if (i > 0) {
                    TGIFSubImage &prev = frame(i - 1);
                    TGIFGraphicControlExtension *prevGce = prev.GraphicControlExtension();
                    if (!prevGce && delay > 0)
                        prevGce = prev.AddExtension<TGIFGraphicControlExtension>();
                    if (prevGce)
                        prevGce->SetDelay(std::min(prevGce->Delay() + delay, 0xFFFF));
                } else {
                    // The looping block belongs at the start of the stream: it moves to the new
                    // first frame.
                    auto &exts = f.Extensions();
                    auto loop = std::find_if(exts.begin(), exts.end(), [](const auto &e) {
                        return dynamic_cast<const TGIFAppExtNSLoop *>(e.get()) != nullptr;
                    });
                    if (loop != exts.end() && Count() > 1) {
                        auto &nextExts = frame(1).Extensions();
                        auto *moved =
                            nextExts.insert(nextExts.begin(), std::make_unique<TGIFAppExtNSLoop>(&frame(1)))
                                ->get();
                        auto *source = static_cast<TGIFAppExtNSLoop *>(loop->get());
                        auto *target = static_cast<TGIFAppExtNSLoop *>(moved);
                        target->Identifier = source->Identifier;
                        target->SetLoops(source->Loops());
                        target->SetBufferSize(source->BufferSize());
                    }
                }
                remove(i);
            }
        }

        if (options & OptimizeCleanup) {
            for (int i = Count() - 1; i >= 0; --i) {
                TGIFSubImage &f = frame(i);
                const bool single = Count() == 1;
                auto &exts = f.Extensions();
                for (int k = int(exts.size()) - 1; k >= 0; --k) {
                    TGIFExtension *e = exts[size_t(k)].get();
                    const bool isLoop = dynamic_cast<TGIFAppExtNSLoop *>(e) != nullptr;
                    if (dynamic_cast<TGIFCommentExtension *>(e) || dynamic_cast<TGIFTextExtension *>(e) ||
                        dynamic_cast<TGIFUnknownAppExtension *>(e) || (isLoop && (i != 0 || single)))
                        exts.erase(exts.begin() + k);
                }
                if (TGIFGraphicControlExtension *gce = f.GraphicControlExtension())
                    if ((gce->Delay() == 0 || single) && !gce->Transparent() && !gce->UserInput() &&
                        (gce->Disposal() < 2 || single))
                        std::erase_if(exts, [gce](const auto &e) { return e.get() == gce; });
                if (f.Empty() && f.Extensions().empty() && Count() > 1)
                    remove(i);
                stepDone();
            }
        } else if ((options & OptimizeReduceColors) && colorReduction == 9) {
            GIFError(QStringLiteral("Invalid reduction method"));
        }
    }
    FreeBitmap();
    Changed();
}
