#pragma once

#include "image/px_bitmap.h"
#include "image/px_color_ops.h"
#include "image/px_resample.h"
#include "platform/color.h"

#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <memory>

class TBitmap;
class TPxMask;

// The image processor the program runs its resampling and pixel operations through. It works on
// one attached image (or a class-library bitmap it wraps), limits the area operations to the
// bounding box of an optional selection mask and copies their results back through that mask,
// asks its owner to record an undo step before a change, and reports progress and changes.
class TPictorProc
{
public:
    TPictorProc();
    ~TPictorProc();
    TPictorProc(const TPictorProc &) = delete;
    TPictorProc &operator=(const TPictorProc &) = delete;

    TPxBitmap *AttachedImage() const { return FImage; }
    // Not owned; nullptr detaches.
    void SetAttachedImage(TPxBitmap *image);
    // Works on the bitmap's own pixels through a wrapper the processor keeps; nullptr detaches.
    void SetAttachedBitmap(TBitmap *bitmap);
    TBitmap *AttachedBitmap() const { return FWrapper ? FAttachedBitmap : nullptr; }
    // The selection of the attached view; nullptr or an empty mask means the whole image.
    void SetSelection(TPxMask *mask) { FSelection = mask; }
    TPxMask *Selection() const { return FSelection; }

    bool AutoUndo() const { return FAutoUndo; }
    void SetAutoUndo(bool value) { FAutoUndo = value; }
    TColor Background() const { return FBackground; }
    void SetBackground(TColor value) { FBackground = value; }

    TPxProgressEvent OnProgress;
    // Called with the step's caption before an operation changes the image, when AutoUndo is on,
    // after the step went into the undo list.
    std::function<void(const QString &caption)> OnUndo;
    // Called after the attached image changed, so a view showing it can repaint.
    std::function<void()> OnChange;

    void Resample(int newWidth, int newHeight, TResampleFilter filter);
    void ResampleTo(TPxBitmap &dest, int newWidth, int newHeight, TResampleFilter filter);
    void ImageResize(int newWidth, int newHeight, int horizAlign, int vertAlign);
    void Merge(TPxBitmap &bitmap, int percent);
    void Merge(TBitmap &bitmap, int percent);
    void CastColorRange(const TRgbRecord &beginColor, const TRgbRecord &endColor,
                        const TRgbRecord &castColor);
    void SetTransparentColors(const TRgbRecord &minColor, const TRgbRecord &maxColor, int alpha);
    void Clear();
    void Flip(TFlipDirection direction);
    // By a multiple of 90 degrees, counter-clockwise, without anti-aliasing.
    void Rotate(int angle);
    // The selected pixels in the background colour; nothing without a selection.
    void ClearSel();
    // The picture cut to the bounding box of the selection; nothing without a selection.
    void CropSel();

    // Effects on the processing area of 24-bit pictures, channels limited to 0..255.
    // Contrast -100..100 stretches (or flattens) the channels about their middle; brightness is
    // added after it.
    void ContrastBrightness(int contrast, int brightness);
    // Hue in degrees, saturation and value in the 0..99 steps of RgbToHsv.
    void HSVShift(int hue, int saturation, int value);
    // Hue in degrees, saturation and lightness in percent of the 0..1 scale of RgbToHsl.
    void HSLShift(int hue, int saturation, int lightness);
    void RGBOffset(int red, int green, int blue);
    // A 3 x 3 convolution, row by row from the top left, each channel divided by Divisor (0 counts
    // as 1) with Bias added; pixels beyond the area's edge repeat the edge.
    void UserFilter(const std::array<int, 9> &kernel, int divisor, int bias);
    // Each channel spread so its values over the selected pixels use the whole range evenly.
    void HistEqualize();

    // The undo list: one copy of the picture per step, the newest last. The oldest steps go
    // first once the copies together pass the memory limit (the newest step always stays).
    // Records a step whatever AutoUndo says, for changes made outside the component (strokes).
    void SaveUndo(const QString &caption);
    // Takes back the newest step; false when there is none.
    bool Undo();
    void ClearUndo();
    int UndoCount() const { return int(FUndo.size()); }
    QString UndoCaption(int index) const { return FUndo[size_t(index)].Caption; }
    int64_t UndoMemoryLimit() const { return FUndoMemoryLimit; }
    void SetUndoMemoryLimit(int64_t bytes) { FUndoMemoryLimit = bytes; }

private:
    struct TArea
    {
        int X1, Y1, X2, Y2; // X2, Y2 exclusive
    };
    bool HasImage() const;
    void RecordUndo(const QString &caption);
    void Changed();
    // Runs Op on the processing area: on the image itself, or on a copy whose result goes back
    // through the selection mask.
    void RunOnArea(const QString &caption, bool alphaResult,
                   const std::function<void(TPxBitmap &image, const TArea &area)> &op);
    void ReportRow(int row, const TArea &area);
    bool HasSelection() const;
    // Runs Op on each pixel of the processing area of a 24-bit picture.
    void RunOnPixels(const QString &caption, const std::function<void(uint8_t *pixel)> &op);

    struct TUndoStep
    {
        QString Caption;
        std::unique_ptr<TPxBitmap> Picture;
        int64_t Bytes = 0;
    };
    std::deque<TUndoStep> FUndo;
    int64_t FUndoBytes = 0;
    int64_t FUndoMemoryLimit = int64_t(512) << 20;

    TPxBitmap *FImage = nullptr;
    std::unique_ptr<TPxBitmap> FWrapper;
    TBitmap *FAttachedBitmap = nullptr;
    TPxMask *FSelection = nullptr;
    bool FAutoUndo = false;
    TColor FBackground = clWhite;
};
