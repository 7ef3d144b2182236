/*
 * Turns a sequence of composed pages into an animated GIF. BuildAnimation takes each page from
 * StartingFrame on and grounds every later page with CreateFrameBitmap. It then reduces the page
 * to a palette bitmap with PaletteBitmapOf and adds it as a frame with a delay, disposal and
 * transparency. The starting page is added twice: first with no delay and left in place, then as
 * an ordinary frame. Transparency is chosen only after a frame is added, because its index comes
 * from that frame's colour map. At the end the colour maps are optimized, and frames are merged or
 * cropped as the options ask.
 */
#include "animation/animation_build.h"

#include "imageio/io_params.h"
#include "imageio/pictor_io.h"
#include "platform/color.h"
#include "platform/str_to_int.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <climits>
#include <stdexcept>

// A page's ReplaceModeText is looked up by position here to index DisposalOfReplaceMode. Text not
// in the list gives -1, and AddGIFFrame then sets no disposal.
const QStringList ReplaceModeItems = {QStringLiteral("Do Not Remove"), QStringLiteral("Previous"),
                                      QStringLiteral("With Background Color")};

namespace {

// The position of ColorOptionText in this list selects the case in FrameTransparentIndex.
const QStringList ColorOptionItems = {QStringLiteral("Lower Left Pixel"), QStringLiteral("Specified Color"),
                                      QStringLiteral("Background Color")};

// Replace mode to disposal: "Do Not Remove" leaves the frame, "Previous" restores what was before
// it, "With Background Color" clears it.
constexpr int DisposalOfReplaceMode[3] = {1, 3, 2};

} // namespace

void CreateFrameBitmap(TBitmap &picture, const std::vector<TRect> &objectRects)
{
    // A fresh 24-bit picture filled with FrameGroundColor. Only the object rectangles are copied
    // from the page, so everything outside them becomes ground.
    TBitmap ground(picture.Width(), picture.Height(), TPixelFormat::pf24bit);
    TCanvas &canvas = ground.Canvas();
    canvas.Brush().SetColor(FrameGroundColor);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.FillRect(Rect(0, 0, ground.Width(), ground.Height()));
    for (const TRect &r : objectRects)
        canvas.CopyRect(r, picture.Canvas(), r);
    picture = ground;
}

TBitmap PaletteBitmapOf(const TBitmap &picture)
{
    // Through the program's own bitmap writer at one sample of 6 bits: any depth but 1 and 4 is
    // written as 8 bits with a palette its quantizer chooses.
    TBitmap source(picture);
    TPictorIO writer;
    writer.SetAttachedBitmap(&source);
    writer.Params().BitsPerSample = 6;
    writer.Params().SamplesPerPixel = 1;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // Read back below with the same format number.
    writer.SaveToStream(stream, 5);
    // A failed write or read throws, which ends BuildAnimation.
    if (writer.Aborting())
        throw std::runtime_error("The frame could not be turned into a palette bitmap");
    // Rewind, because the write left the position at the end of the stream.
    stream.seek(0);
    TBitmap result;
    TPictorIO reader;
    reader.SetNativePixelFormat(true);
    reader.SetAttachedBitmap(&result);
    reader.LoadFromStreamFormat(stream, 5);
    if (reader.Aborting())
        throw std::runtime_error("The frame could not be turned into a palette bitmap");
    return result;
}

int FrameTransparentIndex(const TGIFSubImage &frame, const TAnimationBuildOptions &options)
{
    const TGIFColorMap &map = frame.ActiveColorMap();
    // Unknown option text gives -1 from indexOf and falls through to -1, meaning no transparency.
    switch (ColorOptionItems.indexOf(options.ColorOptionText)) {
    case 0:
        // The index of the lower-left pixel; an empty frame gives -1.
        return frame.Empty() ? -1 : const_cast<TGIFSubImage &>(frame).Pixels(0, frame.Height() - 1);
    case 1:
        return map.IndexOf(int32_t(ColorToRGB(StringToColor(options.TransparencyColorText))));
    case 2:
        return map.IndexOf(int32_t(ColorToRGB(StringToColor(options.BackgroundColorText))));
    }
    return -1;
}

int SeeThroughGround(TGIFSubImage &frame, const std::vector<TRect> &objectRects)
{
    const int w = frame.Width();
    const int h = frame.Height();
    std::vector<uint8_t> &data = frame.Data();
    // Data holds one index per pixel, row by row. A frame with no size, or with data shorter than
    // w times h, is left untouched.
    if (w <= 0 || h <= 0 || data.size() < size_t(w) * size_t(h))
        return -1;
    // Marks the pixels inside the object rectangles, clipped to the frame.
    std::vector<bool> onObject(size_t(w) * h, false);
    for (const TRect &r : objectRects)
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, h); ++y)
            for (int x = std::max(r.Left, 0); x < std::min(r.Right, w); ++x)
                onObject[size_t(y) * w + x] = true;
    std::array<int64_t, 256> objectUse{};
    std::array<int64_t, 256> groundUse{};
    for (size_t i = 0; i < onObject.size(); ++i)
        ++(onObject[i] ? objectUse : groundUse)[data[i]];
    // A frame with no ground pixels has nothing to see through.
    if (std::all_of(groundUse.begin(), groundUse.end(), [](int64_t n) { return n == 0; }))
        return -1;

    TGIFColorMap &map = frame.ColorMap();
    const int count = map.Count();
    // Finds the index used most on the ground, or with freeOnly the most used among indices that
    // no object pixel uses. The comparison is strict, so a tie keeps the lower index.
    auto mostGround = [&](bool freeOnly) {
        int best = -1;
        for (int i = 0; i < 256; ++i)
            if (groundUse[size_t(i)] > 0 && (!freeOnly || objectUse[size_t(i)] == 0) &&
                (best < 0 || groundUse[size_t(i)] > groundUse[size_t(best)]))
                best = i;
        return best;
    };
    // The ground's own index, when no object pixel shares it; else an entry no object uses; else a
    // new entry.
    int t = mostGround(true);
    // Falls back to the first map entry no object uses, even if the ground does not use it either.
    for (int i = 0; t < 0 && i < count; ++i)
        if (objectUse[size_t(i)] == 0)
            t = i;
    // If the map has room, t becomes what Add returns for a new FrameGroundColor entry.
    if (t < 0 && count > 0 && count < 256)
        t = map.Add(int32_t(FrameGroundColor));
    if (t < 0) {
        // The objects paint with every one of 256 entries: those pixels of them that share the
        // ground's index take the nearest other entry.
        t = mostGround(false);
        // Pixel data can hold an index past the map's count; there is no entry to compare it with,
        // so the frame is given up.
        if (t >= count)
            return -1;
        const TGIFColor c = map.Entries()[size_t(t)];
        int nearest = -1;
        int64_t nearestDistance = INT64_MAX;
        for (int i = 0; i < count; ++i) {
            if (i == t)
                continue;
            const TGIFColor e = map.Entries()[size_t(i)];
            // Squared RGB distance. For ground (200,200,200) and entry (190,210,200), d is 100 +
            // 100 + 0 = 200.
            const int64_t dr = int(e.Red) - c.Red, dg = int(e.Green) - c.Green, db = int(e.Blue) - c.Blue;
            if (const int64_t d = dr * dr + dg * dg + db * db; d < nearestDistance) {
                nearestDistance = d;
                nearest = i;
            }
        }
        if (nearest < 0)
            return -1;
        // Object pixels that share t move to the nearest entry, so they stay visible once t is
        // transparent.
        for (size_t i = 0; i < onObject.size(); ++i)
            if (onObject[i] && data[i] == t)
                data[i] = uint8_t(nearest);
    }
    // Every ground pixel takes t, so all of the ground becomes see-through once t is the
    // transparent index.
    for (size_t i = 0; i < onObject.size(); ++i)
        if (!onObject[i])
            data[i] = uint8_t(t);
    // The frame's bitmap and mask were made from the data before it changed, so they are dropped.
    frame.FreeBitmap();
    frame.FreeMask();
    return t;
}

int AddGIFFrame(TGIFImage &gif, const TBitmap &bitmap, int delay, int transparentIndex, int replaceMode)
{
    const int index = gif.Add(bitmap);
    TGIFSubImage &frame = gif.Images(index);
    // Only the first frame gets the loop extension; a loop count of 0 means repeat forever in GIF.
    if (index == 0)
        frame.AddExtension<TGIFAppExtNSLoop>()->SetLoops(0);
    auto *gce = frame.AddExtension<TGIFGraphicControlExtension>();
    // GIF stores the delay in 16 bits, so for example 70000 is stored as 65535.
    gce->SetDelay(std::clamp(delay, 0, 0xFFFF));
    if (replaceMode >= 0 && replaceMode < 3)
        gce->SetDisposal(DisposalOfReplaceMode[replaceMode]);
    if (transparentIndex >= 0) {
        gce->SetTransparent(true);
        gce->SetTransparentColorIndex(transparentIndex);
    } else {
        gce->SetTransparent(false);
    }
    return index;
}

namespace {

// The frame's colours are known only once it is made: its transparency is set afterwards.
void SetFrameTransparency(TGIFSubImage &frame, int index)
{
    TGIFGraphicControlExtension *gce = frame.GraphicControlExtension();
    // An index of -1 turns transparency off and stores 0 as the index.
    gce->SetTransparent(index >= 0);
    gce->SetTransparentColorIndex(std::max(index, 0));
}

} // namespace

std::unique_ptr<TGIFImage> BuildAnimation(const TAnimationBuildOptions &options, TAnimationPageSource &source)
{
    auto gif = std::make_unique<TGIFImage>();
    // Only the exact text "True" turns base transparency on.
    const bool baseTransparent = options.TransparentText == QStringLiteral("True");
    // A negative StartingFrame is read as 0.
    const int start = std::max(options.StartingFrame, 0);
    for (int i = start; i < options.PageCount; ++i) {
        // Lets the source run pending events between pages.
        source.ProcessMessages();
        TAnimationPage page = source.ComposePage(i);
        const bool starting = i == start;
        // The starting page keeps all its pixels; later pages keep only their objects over ground.
        if (!starting)
            CreateFrameBitmap(page.Picture, page.ObjectRects);
        const TBitmap bitmap = PaletteBitmapOf(page.Picture);
        source.AddThumbnail(i, bitmap);
        // A later page's ground is what is seen through, whatever colours its objects bring.
        auto transparentIndexOf = [&](int frameIndex) {
            TGIFSubImage &frame = gif->Images(frameIndex);
            return starting ? FrameTransparentIndex(frame, options)
                            : SeeThroughGround(frame, page.ObjectRects);
        };
        if (starting) {
            // The starting page opens the animation at once, left in place, transparent only when
            // the base says so; it follows again below with its own delay.
            const int first = AddGIFFrame(*gif, bitmap, 0, -1, 0);
            if (baseTransparent)
                SetFrameTransparency(gif->Images(first), transparentIndexOf(first));
            // Set once, from the starting page's pass.
            gif->SetBackgroundColor(int32_t(ColorToRGB(StringToColor(options.BackgroundColorText))));
        }
        // Pages with no group use delay 50 and "Do Not Remove"; grouped pages take both from their
        // own text.
        int delay = 50;
        int replaceMode = 0;
        if (!page.GroupName.isEmpty()) {
            delay = StrToInt(page.DelayText);
            replaceMode = int(ReplaceModeItems.indexOf(page.ReplaceModeText));
        }
        const int index = AddGIFFrame(*gif, bitmap, delay, -1, replaceMode);
        // The frame's transparency is set after it is added, once its colour map exists.
        SetFrameTransparency(gif->Images(index), transparentIndexOf(index));
    }
    // The colour maps are optimized before any merge or crop.
    gif->OptimizeColorMap();
    uint8_t optimize = 0;
    if (options.Merge)
        optimize |= TGIFImage::OptimizeMerge;
    if (options.Crop)
        optimize |= TGIFImage::OptimizeCrop;
    // Merge and crop are flag bits of one call; with neither option set, Optimize is not called.
    if (optimize)
        gif->Optimize(optimize, 0, 0, 0);
    return gif;
}
