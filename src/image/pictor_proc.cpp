/*
 * Runs the processor's operations on the attached picture. Geometric changes (resample, resize,
 * rotate, flip, crop) act on the image directly. Pixel operations go through RunOnArea, which
 * records an undo step, narrows the work to the selection's bounding box clipped to the picture
 * and, when a selection exists, runs the operation on a full copy and brings back only the masked
 * result. Undo steps are whole copies kept in a deque whose byte total is capped by
 * FUndoMemoryLimit. Most operations end with Changed so OnChange can repaint, and row loops report
 * progress through ReportRow.
 */
#include "image/pictor_proc.h"

#include "image/px_mask.h"
#include "platform/bitmap.h"
#include "platform/pascal_math.h"

#include <algorithm>
#include <cstring>
#include <vector>

TPictorProc::TPictorProc() = default;
TPictorProc::~TPictorProc() = default;

// Any wrapper from an earlier SetAttachedBitmap is destroyed first. From then on AttachedBitmap
// answers nullptr, since it reports FAttachedBitmap only while a wrapper exists.
void TPictorProc::SetAttachedImage(TPxBitmap *image)
{
    FWrapper.reset();
    FImage = image;
}

// Detaches before the argument is checked, so a null bitmap leaves no image attached. The wrapper
// works on the bitmap's own rows; the processor owns the wrapper but not the bitmap.
void TPictorProc::SetAttachedBitmap(TBitmap *bitmap)
{
    FWrapper.reset();
    FImage = nullptr;
    if (!bitmap)
        return;
    FWrapper = std::make_unique<TPxBitmap>();
    FWrapper->WrapTBitmap(bitmap);
    FAttachedBitmap = bitmap;
    FImage = FWrapper.get();
}

// A picture with a zero side counts as no picture, so every operation guarded by this does nothing
// on it.
bool TPictorProc::HasImage() const
{
    return FImage && FImage->Width() > 0 && FImage->Height() > 0;
}

// OnUndo still fires when SaveUndo stored nothing because no picture is attached.
void TPictorProc::RecordUndo(const QString &caption)
{
    if (!FAutoUndo)
        return;
    SaveUndo(caption);
    if (OnUndo)
        OnUndo(caption);
}

// The step's size counts the picture's rows and, when present, the alpha channel's rows; palettes
// are not counted. A 1000 x 1000 24-bit picture with 3000-byte rows and alpha rows of 1000 bytes
// counts 3,000,000 + 1,000,000 bytes.
void TPictorProc::SaveUndo(const QString &caption)
{
    if (!HasImage())
        return;
    TUndoStep step;
    step.Caption = caption;
    step.Picture = std::make_unique<TPxBitmap>();
    step.Picture->Assign(*FImage);
    step.Bytes = int64_t(step.Picture->RowLen()) * step.Picture->Height();
    if (step.Picture->HasAlphaChannel())
        step.Bytes += int64_t(step.Picture->AlphaChannel()->RowLen()) * step.Picture->Height();
    FUndoBytes += step.Bytes;
    FUndo.push_back(std::move(step));
    // A long session on a large picture would otherwise keep every copy it ever made.
    while (FUndo.size() > 1 && FUndoBytes > FUndoMemoryLimit) {
        FUndoBytes -= FUndo.front().Bytes;
        FUndo.pop_front();
    }
}

// The stored copy replaces the picture through Assign, alpha channel included, and no step is
// recorded for the undo itself. When steps exist but no image is attached, it returns false and
// keeps them.
bool TPictorProc::Undo()
{
    if (FUndo.empty() || !FImage)
        return false;
    TUndoStep step = std::move(FUndo.back());
    FUndo.pop_back();
    FUndoBytes -= step.Bytes;
    FImage->Assign(*step.Picture);
    Changed();
    return true;
}

void TPictorProc::ClearUndo()
{
    FUndo.clear();
    FUndoBytes = 0;
}

bool TPictorProc::HasSelection() const
{
    // A mask left from a picture of another size says nothing about this one.
    return FSelection && !FSelection->IsEmpty() && FImage && FSelection->Width() == FImage->Width() &&
           FSelection->Height() == FImage->Height();
}

void TPictorProc::Changed()
{
    if (OnChange)
        OnChange();
}

// The divisor is the area's height plus 0.5, which keeps it non-zero and the result below 100. For
// rows 0..99 the last row gives 100 * 100 / 100.5 = 99.5, truncated to 99; a one-row area reports
// 66.
void TPictorProc::ReportRow(int row, const TArea &area)
{
    if (OnProgress)
        OnProgress(this, int(Trunc((row - area.Y1 + 1) * 100 / ((area.Y2 - area.Y1) + 0.5))));
}

void TPictorProc::RunOnArea(const QString &caption, bool alphaResult,
                            const std::function<void(TPxBitmap &image, const TArea &area)> &op)
{
    // FImage is dereferenced unchecked; every caller tests HasImage first.
    TPxBitmap &image = *FImage;
    // The step is recorded before the area is checked, so an area that turns out empty still
    // leaves one.
    RecordUndo(caption);
    const int w = image.Width(), h = image.Height();
    const bool selected = HasSelection();
    TArea area{0, 0, w, h};
    if (selected) {
        area.X1 = std::max(FSelection->X1(), 0);
        area.Y1 = std::max(FSelection->Y1(), 0);
        // The selection's X2 and Y2 are inclusive, so one is added, in 64 bits so a bound at the
        // int maximum cannot wrap; a box from 10 to 19 becomes X1 10, X2 20.
        area.X2 = std::min(int64_t(FSelection->X2()) + 1, int64_t(w));
        area.Y2 = std::min(int64_t(FSelection->Y2()) + 1, int64_t(h));
    }
    if (area.X2 <= area.X1 || area.Y2 <= area.Y1)
        return;
    // Without a selection the operation writes straight into the picture. With one it writes into
    // a full copy, so pixels outside the mask stay as they were in the original.
    if (!selected) {
        op(image, area);
    } else {
        TPxBitmap copy;
        copy.Assign(image);
        op(copy, area);
        // Colour results go back through the mask's CopyBitmap. Alpha results are merged byte by
        // byte below, and a copy without an alpha channel brings nothing back.
        if (!alphaResult) {
            FSelection->CopyBitmap(image, copy, false, false, false);
        } else if (copy.HasAlphaChannel()) {
            TPxBitmap &from = *copy.AlphaChannel();
            TPxBitmap &to = *image.AlphaChannel();
            // The alpha channel is 8-bit grey, one byte per pixel, so a buffer of the picture's
            // width holds a whole alpha row.
            std::vector<uint8_t> row(static_cast<size_t>(w));
            for (int y = area.Y1; y < area.Y2; ++y) {
                std::memcpy(row.data(), from.ScanLine(y), size_t(w));
                uint8_t *dst = to.ScanLine(y);
                for (int x = area.X1; x < area.X2; ++x)
                    if (FSelection->GetPixel(x, y) != 0)
                        dst[x] = row[size_t(x)];
            }
            // Merged bytes may be below 255, so the opaque flag is worked out again from the
            // channel's bytes.
            to.SyncFullyOpaque();
        }
    }
    Changed();
}

// Works into a temporary, so when ResampleTo produces nothing (both sides negative) the picture
// stays as it was.
void TPictorProc::Resample(int newWidth, int newHeight, TResampleFilter filter)
{
    if (!HasImage())
        return;
    TPxBitmap temp;
    ResampleTo(temp, newWidth, newHeight, filter);
    if (temp.Width() == 0 || temp.Height() == 0)
        return;
    FImage->Assign(temp);
    Changed();
}

namespace {

// -1 keeps the aspect ratio from the other side, 0 keeps the side, anything else is its size
// (negative ones too); never below 1. Worked out in 64 bits so a damaged request cannot wrap.
int RequestedSide(int requested, int64_t current, int64_t other, int64_t otherCurrent)
{
    int64_t side;
    // -1 scales the current side by the other side's ratio in integer division: an 800 x 600
    // picture asked for width -1 and height 300 gets 800 * 300 / 600 = 400.
    if (requested == -1)
        side = current * other / otherCurrent;
    else if (requested == 0)
        side = current;
    else
        side = std::abs(int64_t(requested));
    // Holding the result to 1..INT32_MAX turns a scaled result of 0 into 1 and keeps a huge
    // product within int.
    return int(std::clamp<int64_t>(side, 1, INT32_MAX));
}

} // namespace

void TPictorProc::ResampleTo(TPxBitmap &dest, int newWidth, int newHeight, TResampleFilter filter)
{
    if (!HasImage())
        return;
    TPxBitmap &image = *FImage;
    // The undo step is recorded before the request is checked, so a request with both sides
    // negative records a step and leaves dest untouched.
    RecordUndo(QStringLiteral("Resample %1,%2").arg(newWidth).arg(newHeight));
    if (newWidth < 0 && newHeight < 0)
        return;
    // Width is resolved first and height from it: width 400 and height -1 on an 800 x 600 picture
    // give dw 400 and dh 600 * 400 / 800 = 300.
    const int dw = RequestedSide(newWidth, image.Width(), newHeight, image.Height());
    const int dh = RequestedSide(newHeight, image.Height(), dw, image.Width());
    dest.Allocate(dw, dh, image.PixelFormat());
    // Allocate gives a paletted picture an all-zero palette, so the source's colours are copied
    // before resampling.
    if (image.PixelFormat() == TPxPixelFormat::px8p) {
        for (int i = 0; i < image.PaletteCount(); ++i) {
            TRgbRecord c;
            image.GetPaletteColor(i, c);
            dest.SetPaletteColor(i, c);
        }
    }
    ResampleBitmap(image, dest, filter, OnProgress, this);
}

void TPictorProc::ImageResize(int newWidth, int newHeight, int horizAlign, int vertAlign)
{
    // A zero side is refused here; a negative one passes and Resize throws EPxImageError for it.
    // Uncovered pixels get the background colour, and alpha pixels get 255.
    if (!HasImage() || newWidth == 0 || newHeight == 0)
        return;
    RecordUndo(QStringLiteral("ImageResize %1,%2").arg(newWidth).arg(newHeight));
    FImage->Resize(newWidth, newHeight, int(FBackground), 255, horizAlign, vertAlign);
    Changed();
}

void TPictorProc::Merge(TBitmap &bitmap, int percent)
{
    // Wraps the bitmap's own rows for the call; nothing is copied unless its format needs
    // converting.
    TPxBitmap wrapper;
    wrapper.WrapTBitmap(&bitmap);
    Merge(wrapper, percent);
}

void TPictorProc::Merge(TPxBitmap &bitmap, int percent)
{
    // Only 24-bit targets are merged. Each byte becomes percent of the picture's value plus the
    // rest of the other picture's: at 25, the values 200 and 40 give 50 + 30 = 80. Percents
    // outside 0..100 extrapolate and are clamped to 0..255. The term 100 - percent is taken in 64
    // bits, so no int percent can overflow it.
    if (!HasImage() || FImage->PixelFormat() != TPxPixelFormat::px24RGB || bitmap.Width() <= 0 ||
        bitmap.Height() <= 0)
        return;
    // The stretch copies pixels in their own layout; any other format is made 24-bit first, or
    // its bytes would be read as colours.
    TPxBitmap converted;
    TPxBitmap *picture = &bitmap;
    if (bitmap.PixelFormat() != TPxPixelFormat::px24RGB) {
        converted.Assign(bitmap);
        converted.SetPixelFormat(TPxPixelFormat::px24RGB);
        picture = &converted;
    }
    RunOnArea(QStringLiteral("Merge %1").arg(percent), false, [&](TPxBitmap &image, const TArea &area) {
        const int aw = area.X2 - area.X1;
        // The other picture is stretched, nearest-neighbour, to exactly the area's size, so its
        // whole content covers the area whatever its own size.
        TPxBitmap stretched;
        stretched.Allocate(aw, area.Y2 - area.Y1, TPxPixelFormat::px24RGB);
        ResampleNearest(*picture, stretched, nullptr, nullptr);
        std::vector<uint8_t> src(size_t(aw) * 3);
        for (int y = area.Y1; y < area.Y2; ++y) {
            // The stretched picture starts at the area's top, so its row index is offset by Y1.
            std::memcpy(src.data(), stretched.ScanLine(y - area.Y1), src.size());
            uint8_t *row = image.ScanLine(y) + size_t(area.X1) * 3;
            for (int i = 0; i < aw * 3; ++i) {
                const double v =
                    row[i] * double(percent) / 100 + src[size_t(i)] * double(100 - int64_t(percent)) / 100;
                row[i] = uint8_t(std::clamp<int64_t>(Round(v), 0, 255));
            }
            ReportRow(y, area);
        }
    });
}

namespace {

bool InRange(const uint8_t *pixel, const TRgbRecord &lo, const TRgbRecord &hi)
{
    // Pixel bytes are in blue, green, red order. Bounds are inclusive per channel, so a lower
    // bound above the upper one in any channel matches nothing.
    return pixel[0] >= lo.Blue && pixel[0] <= hi.Blue && pixel[1] >= lo.Green && pixel[1] <= hi.Green &&
           pixel[2] >= lo.Red && pixel[2] <= hi.Red;
}

} // namespace

void TPictorProc::CastColorRange(const TRgbRecord &beginColor, const TRgbRecord &endColor,
                                 const TRgbRecord &castColor)
{
    if (!HasImage() || FImage->PixelFormat() != TPxPixelFormat::px24RGB)
        return;
    RunOnArea(QStringLiteral("CastColorRange"), false, [&](TPxBitmap &image, const TArea &area) {
        for (int y = area.Y1; y < area.Y2; ++y) {
            uint8_t *row = image.ScanLine(y);
            for (int x = area.X1; x < area.X2; ++x)
                if (InRange(row + 3 * x, beginColor, endColor))
                    std::memcpy(row + 3 * x, &castColor, 3);
            ReportRow(y, area);
        }
    });
}

void TPictorProc::SetTransparentColors(const TRgbRecord &minColor, const TRgbRecord &maxColor, int alpha)
{
    // Only 24-bit and 1-bit pictures are handled. alphaResult makes RunOnArea bring back only the
    // alpha bytes under the mask, leaving colours alone.
    if (!HasImage())
        return;
    const TPxPixelFormat format = FImage->PixelFormat();
    if (format != TPxPixelFormat::px24RGB && format != TPxPixelFormat::px1g)
        return;
    RunOnArea(QStringLiteral("SetTransparentColors"), true, [&](TPxBitmap &image, const TArea &area) {
        // AlphaChannel creates a fully opaque channel when the picture has none.
        TPxBitmap &channel = *image.AlphaChannel();
        const int w = image.Width();
        std::vector<uint8_t> pixels(size_t(image.RowLen()));
        for (int y = area.Y1; y < area.Y2; ++y) {
            std::memcpy(pixels.data(), image.ScanLine(y), pixels.size());
            uint8_t *a = channel.ScanLine(y);
            for (int x = area.X1; x < std::min(area.X2, w); ++x) {
                bool hit;
                if (format == TPxPixelFormat::px24RGB)
                    hit = InRange(&pixels[size_t(x) * 3], minColor, maxColor);
                else
                    hit = (GetRowBit(pixels.data(), x) != 0) == (minColor.Red != 0);
                if (hit)
                    a[x] = uint8_t(alpha);
            }
            ReportRow(y, area);
        }
        channel.SyncFullyOpaque();
    });
}

// Fills the whole picture, selection or not.
void TPictorProc::Clear()
{
    if (!HasImage())
        return;
    RecordUndo(QStringLiteral("Clear"));
    FImage->Fill(double(FBackground));
    Changed();
}

void TPictorProc::Flip(TFlipDirection direction)
{
    if (!HasImage())
        return;
    FlipBitmap(*FImage, direction);
    Changed();
}

void TPictorProc::Rotate(int angle)
{
    // -90, 180 and 270 pass; 0, 360 and 45 do nothing. Changed is called only when RotateBitmap
    // reports success, but the undo step is recorded either way.
    if (!HasImage() || angle % 90 != 0 || angle % 360 == 0)
        return;
    const TPxPixelFormat format = FImage->PixelFormat();
    if (format == TPxPixelFormat::pxNone)
        return;
    RecordUndo(QStringLiteral("Rotate %1").arg(angle));
    if (RotateBitmap(*FImage, angle))
        Changed();
}

void TPictorProc::ClearSel()
{
    if (!HasImage() || !HasSelection())
        return;
    RunOnArea(QStringLiteral("ClearSel"), false, [&](TPxBitmap &image, const TArea &area) {
        // FillRect takes inclusive corners, hence X2 - 1. Going through RunOnArea limits the
        // cleared pixels to the mask.
        image.FillRect(area.X1, area.Y1, area.X2 - 1, area.Y2 - 1, double(FBackground));
    });
}

void TPictorProc::CropSel()
{
    if (!HasImage() || !HasSelection())
        return;
    TPxBitmap &image = *FImage;
    // Crops to the selection's bounding box clipped to the picture, not to the mask's shape: a box
    // from 10 to 19 gives a width of 10.
    const int x1 = std::max(FSelection->X1(), 0), y1 = std::max(FSelection->Y1(), 0);
    const int x2 = std::min(FSelection->X2(), image.Width() - 1), y2 = std::min(FSelection->Y2(), image.Height() - 1);
    if (x2 < x1 || y2 < y1)
        return;
    RecordUndo(QStringLiteral("CropSel"));
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    TPxBitmap part;
    part.Allocate(w, h, image.PixelFormat());
    // Allocate leaves a zero palette; the colours are copied so paletted pixels keep their
    // meaning.
    for (int i = 0; i < image.PaletteCount(); ++i) {
        TRgbRecord c;
        image.GetPaletteColor(i, c);
        part.SetPaletteColor(i, c);
    }
    image.CopyRectTo(part, x1, y1, 0, 0, w, h);
    if (image.HasAlphaChannel()) {
        // part.AlphaChannel() creates an opaque channel. The cropped alpha is then copied over it
        // and its opaque flag recomputed.
        image.AlphaChannel()->CopyRectTo(*part.AlphaChannel(), x1, y1, 0, 0, w, h);
        part.AlphaChannel()->SyncFullyOpaque();
    }
    image.Assign(part);
    Changed();
}
