#include "animation/animation_build.h"

#include "imageio/io_params.h"
#include "imageio/pictor_io.h"
#include "platform/color.h"
#include "platform/str_to_int.h"

#include <QBuffer>

#include <algorithm>
#include <stdexcept>

const QStringList ReplaceModeItems = {QStringLiteral("Do Not Remove"), QStringLiteral("Previous"),
                                      QStringLiteral("With Background Color")};

namespace {

const QStringList ColorOptionItems = {QStringLiteral("Lower Left Pixel"), QStringLiteral("Specified Color"),
                                      QStringLiteral("Background Color")};

// Replace mode to disposal: "Do Not Remove" leaves the frame, "Previous" restores what was before
// it, "With Background Color" clears it.
constexpr int DisposalOfReplaceMode[3] = {1, 3, 2};

} // namespace

void CreateFrameBitmap(TBitmap &picture, const std::vector<TRect> &objectRects)
{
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
    writer.SaveToStream(stream, 5);
    if (writer.Aborting())
        throw std::runtime_error("The frame could not be turned into a palette bitmap");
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

int FrameTransparentIndex(const TGIFSubImage &frame, const TAnimationBuildOptions &options, bool ground,
                          const TBitmap *groundSource)
{
    const TGIFColorMap &map = frame.ActiveColorMap();
    if (ground) {
        // The magenta ground is what is to be seen through. Where the quantizer moved it off the
        // exact colour, the index it gave a ground pixel stands for it.
        const int exact = map.IndexOf(int32_t(FrameGroundColor));
        if (exact >= 0)
            return exact;
        if (groundSource && groundSource->Width() == frame.Width() &&
            groundSource->Height() == frame.Height())
            for (int y = 0; y < frame.Height(); ++y)
                for (int x = 0; x < frame.Width(); ++x)
                    if (groundSource->GetPixel(x, y) == int32_t(FrameGroundColor))
                        return const_cast<TGIFSubImage &>(frame).Pixels(x, y);
        return -1;
    }
    switch (ColorOptionItems.indexOf(options.ColorOptionText)) {
    case 0:
        return frame.Empty() ? -1 : const_cast<TGIFSubImage &>(frame).Pixels(0, frame.Height() - 1);
    case 1:
        return map.IndexOf(int32_t(ColorToRGB(StringToColor(options.TransparencyColorText))));
    case 2:
        return map.IndexOf(int32_t(ColorToRGB(StringToColor(options.BackgroundColorText))));
    }
    return -1;
}

int AddGIFFrame(TGIFImage &gif, const TBitmap &bitmap, int delay, int transparentIndex, int replaceMode)
{
    const int index = gif.Add(bitmap);
    TGIFSubImage &frame = gif.Images(index);
    if (index == 0)
        frame.AddExtension<TGIFAppExtNSLoop>()->SetLoops(0);
    auto *gce = frame.AddExtension<TGIFGraphicControlExtension>();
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
    gce->SetTransparent(index >= 0);
    gce->SetTransparentColorIndex(std::max(index, 0));
}

} // namespace

std::unique_ptr<TGIFImage> BuildAnimation(const TAnimationBuildOptions &options, TAnimationPageSource &source)
{
    auto gif = std::make_unique<TGIFImage>();
    const bool baseTransparent = options.TransparentText == QStringLiteral("True");
    const int start = std::max(options.StartingFrame, 0);
    for (int i = start; i < options.PageCount; ++i) {
        source.ProcessMessages();
        TAnimationPage page = source.ComposePage(i);
        const bool starting = i == start;
        TBitmap ground;
        if (!starting) {
            CreateFrameBitmap(page.Picture, page.ObjectRects);
            ground = page.Picture;
        }
        const TBitmap bitmap = PaletteBitmapOf(page.Picture);
        source.AddThumbnail(i, bitmap);
        auto transparentIndexOf = [&](int frameIndex) {
            return FrameTransparentIndex(gif->Images(frameIndex), options, !starting,
                                         starting ? nullptr : &ground);
        };
        if (starting) {
            // The starting page opens the animation at once, left in place, transparent only when
            // the base says so; it follows again below with its own delay.
            const int first = AddGIFFrame(*gif, bitmap, 0, -1, 0);
            if (baseTransparent)
                SetFrameTransparency(gif->Images(first), transparentIndexOf(first));
            gif->SetBackgroundColor(int32_t(ColorToRGB(StringToColor(options.BackgroundColorText))));
        }
        int delay = 50;
        int replaceMode = 0;
        if (!page.GroupName.isEmpty()) {
            delay = StrToInt(page.DelayText);
            replaceMode = int(ReplaceModeItems.indexOf(page.ReplaceModeText));
        }
        const int index = AddGIFFrame(*gif, bitmap, delay, -1, replaceMode);
        SetFrameTransparency(gif->Images(index), transparentIndexOf(index));
    }
    gif->OptimizeColorMap();
    uint8_t optimize = 0;
    if (options.Merge)
        optimize |= TGIFImage::OptimizeMerge;
    if (options.Crop)
        optimize |= TGIFImage::OptimizeCrop;
    if (optimize)
        gif->Optimize(optimize, 0, 0, 0);
    return gif;
}
