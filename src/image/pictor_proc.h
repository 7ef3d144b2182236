#pragma once

#include "image/px_bitmap.h"
#include "image/px_color_ops.h"
#include "image/px_resample.h"
#include "platform/color.h"

#include <QString>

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
    // Called with the step's caption before an operation changes the image, when AutoUndo is on.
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

    TPxBitmap *FImage = nullptr;
    std::unique_ptr<TPxBitmap> FWrapper;
    TBitmap *FAttachedBitmap = nullptr;
    TPxMask *FSelection = nullptr;
    bool FAutoUndo = false;
    TColor FBackground = clWhite;
};
