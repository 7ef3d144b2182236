#pragma once

#include "platform/bitmap.h"
#include "render/ez_label.h"
#include "wizard/wizard_design.h"

#include <QString>

#include <array>
#include <functional>

// Renders the wizard's design into its preview picture: the layers are sized and painted at
// twice the final size and reduced once with a Lanczos filter. Caption settings are laid out on a
// hidden label whose font sizes automatic buttons; no caption text reaches the picture.
class TWizardRenderer
{
public:
    explicit TWizardRenderer(TWizardDesign &design);

    // The preview picture (the window shows it; the editor takes it over).
    TBitmap &Preview() { return FPreview; }
    TEZLabel &ButtonCaptionLabel() { return FLabel; }

    // Reads a picture file into a bitmap, throwing on a file it cannot read. Set by the owner of
    // the image I/O; without it picture fills keep their gradients.
    std::function<void(const QString &fileName, TBitmap &into)> LoadPicture;
    // Where a relative picture-fill name is looked for first: the folder of the template that
    // named it (empty: none). The program folder comes next.
    QString TemplateFolder;

    // The caption line the refresh renders.
    int ChooseLine(bool onCaptionPage, int caretLine);
    // The refresh: nothing while the design is busy; returns whether it rendered.
    bool RenderBtnClick(bool onCaptionPage = false, int caretLine = 0);
    // Renders caption line Index (any index; the line may be empty or missing). An error (a font
    // size that is no whole number, an unreadable picture fill) propagates and leaves the preview
    // as it was.
    void DrawButtonImage(int index, bool mouseOver);
    void UpdateCaptionInfo(const QString &caption);
    // Applies the caption style list to the label and the style pages.
    void Style_CbxChange();
    // Recolours the preview's near-background pixels to the background and its near-black pixels
    // to black; returns the four range colours (lightness 0.35, 0.8, 0, 0.35).
    std::array<TColor, 4> CastBackgroundColor();

    // The existing file a picture-fill name refers to, or empty.
    QString ResolvePictureFile(const QString &name) const;

private:
    void FillLayer(TManyShape &layer);
    void TransparencyPass(TBitmap &work);
    TCanvas &MeasureCanvas();

    TWizardDesign &FDesign;
    TBitmap FPreview;
    TEZLabel FLabel;
};

// The "|"-separated parts of a caption up to the first empty one: what sizes an automatic button.
QStringList CaptionSizeParts(const QString &caption);
// Resamples a bitmap to the given size with the three-lobe Lanczos filter.
void ResampleLanczos3(TBitmap &bitmap, int width, int height);
