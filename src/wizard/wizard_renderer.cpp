/*
 * Renders the wizard's button preview from the shared design. DrawButtonImage sets the base,
 * groove, cap and mouse-over layers from the design, lays them out at twice the button's size, and
 * paints them onto a work bitmap with a spare border. It then halves that bitmap, either by a
 * Lanczos resample or by TransparencyPass, crops it and assigns it to FPreview. UpdateCaptionInfo
 * sets the label and gives the preview's canvas a doubled caption font, and every later
 * measurement reads that canvas; this is why the caption step comes first. Custom fill pictures
 * are found by ResolvePictureFile and loaded through the LoadPicture hook. CastBackgroundColor
 * changes FPreview in place, so a later draw is needed to restore it.
 */
#include "wizard/wizard_renderer.h"

#include "image/pictor_proc.h"
#include "image/px_color_ops.h"
#include "image/px_magic_wand.h"
#include "image/px_resample.h"
#include "platform/canvas.h"
#include "platform/pascal_math.h"
#include "platform/paths.h"
#include "platform/str_to_int.h"
#include "wizard/wizard_colors.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace {

// Corner percentages have no upper bound; the ear is computed in 64 bits and held within int.
int DogEar(int corners, int height)
{
    // Example: 25 percent of a height of 40 gives an ear of 10. Huge percentages are clamped to
    // the int range instead of wrapping.
    const int64_t ear = Round(corners * 0.01 * height);
    return static_cast<int>(std::clamp<int64_t>(ear, INT_MIN, INT_MAX));
}

void SetDogEars(TManyShape &layer, int corners, int height)
{
    const int ear = DogEar(corners, height);
    layer.SetHorzDogEar(ear);
    layer.SetVertDogEar(ear);
}

// Automatic sizes follow the caption font, which a template may make of any size. Beyond this the
// doubled picture would be no button anyone can use, and its bitmap one nobody can hold.
constexpr int64_t MaxButtonSide = 16384;

void CheckSize(int64_t side)
{
    // std::length_error derives from std::logic_error, not std::runtime_error. Only sides above
    // the limit are refused.
    if (side > MaxButtonSide)
        throw std::length_error("The button would be too large to draw.");
}

} // namespace

// Splits at '|' and stops at the first empty part: "Home||Page" gives only "Home", and "|Home"
// gives nothing. The sizes then count only the parts kept.
QStringList CaptionSizeParts(const QString &caption)
{
    QStringList parts;
    for (const QString &part : caption.split(u'|')) {
        if (part.isEmpty())
            break;
        parts << part;
    }
    return parts;
}

// Resamples the bitmap in place to the given size.
void ResampleLanczos3(TBitmap &bitmap, int width, int height)
{
    TPictorProc proc;
    proc.SetAttachedBitmap(&bitmap);
    proc.Resample(width, height, TResampleFilter::rfLanczos3);
}

TWizardRenderer::TWizardRenderer(TWizardDesign &design) : FDesign(design)
{
    FLabel.SetName(QStringLiteral("ButtonCaptionLabel"));
    FLabel.SetVisible(false);
    // A 1 by 1 preview gives MeasureCanvas a canvas before the first drawing. It also sets the
    // size of the cleared fallback picture.
    FPreview.SetSize(1, 1);
}

TCanvas &TWizardRenderer::MeasureCanvas()
{
    return FPreview.Canvas();
}

int TWizardRenderer::ChooseLine(bool onCaptionPage, int caretLine)
{
    const QStringList &lines = FDesign.Captions;
    if (onCaptionPage)
        return caretLine >= 0 && caretLine < lines.size() && !lines[caretLine].isEmpty() ? caretLine : 0;
    if (!FDesign.UseLongestCaption)
        return 0;
    int best = 0, bestWidth = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const int w = MeasureCanvas().TextWidth(lines[i]);
        if (w > bestWidth) {
            best = i;
            bestWidth = w;
        }
    }
    return best;
}

bool TWizardRenderer::RenderBtnClick(bool onCaptionPage, int caretLine)
{
    // While the design is busy nothing is drawn and false tells the caller so.
    if (FDesign.Busy)
        return false;
    DrawButtonImage(ChooseLine(onCaptionPage, caretLine), FDesign.ColorSet == TColorSet::csMouseOver);
    return true;
}

void TWizardRenderer::UpdateCaptionInfo(const QString &caption)
{
    TWizardDesign &d = FDesign;
    // A copy is made because replace changes the string it is called on, and the caption is const.
    // Each '|' becomes a line break in the label.
    FLabel.SetCaption(QString(caption).replace(u'|', QStringLiteral("\r\n")));
    TFont font;
    font.SetName(d.FontName);
    const int size = StrToInt(d.FontSizeText);
    font.SetColor(d.FontColor);
    font.SetStyle((d.Bold ? fsBold : 0) | (d.Italic ? fsItalic : 0) | (d.Underline ? fsUnderline : 0));
    FLabel.SetAlignment(d.Justify == TCaptionJustify::cjLeft    ? TAlignment::taLeftJustify
                        : d.Justify == TCaptionJustify::cjRight ? TAlignment::taRightJustify
                                                                : TAlignment::taCenter);
    // The font is drawn at double size to match the doubled layout: a size of 12 becomes 24,
    // computed in 64 bits and clamped.
    font.SetSize(static_cast<int>(std::clamp<int64_t>(int64_t(size) * 2, INT_MIN, INT_MAX)));
    FLabel.SetFont(font);
    TCanvas &canvas = MeasureCanvas();
    canvas.SetFont(font);
    const TManyShape &cap = d.ButtonTopShape;
    // With a base the label is 8 narrower than the cap. Without one it is 10 narrower, minus twice
    // the shadow depth as well.
    const int width = d.UseBase ? cap.Width() - 8 : cap.Width() - 10 - 2 * d.ShadowDepth;
    // Counts every '|' part, empty ones included. Example: a "W" 30 high and two lines give (30 +
    // 2) * 2 + 1 = 65.
    const int height = (canvas.TextHeight(QStringLiteral("W")) + 2) * int(caption.split(u'|').size()) + 1;
    // The label is centred on the cap: a cap 80 high and a label 65 high give 40 - 32 = 8. It is
    // then moved away from the shadow's side.
    int top = cap.Height() / 2 - height / 2;
    switch (cap.ShadowOrient()) {
    case TShadowOrient::soLowerRight:
    case TShadowOrient::soLowerLeft:
        top -= d.ShadowDepth;
        break;
    case TShadowOrient::soUpperRight:
    case TShadowOrient::soUpperLeft:
        top += d.ShadowDepth;
        break;
    case TShadowOrient::soNone:
        break;
    }
    FLabel.SetBounds(FLabel.Left(), top, width, height);
    // The shadowed style takes a shadow colour, offsets and blur. Raised and recessed take the
    // upper-left and lower-right shade colours instead.
    if (d.StylePageShadowed) {
        FLabel.SetAShadeRightBottom(d.CaptionShadowColor);
        FLabel.SetAHShadeOffSet(d.HShadow);
        FLabel.SetAVShadeOffSet(d.VShadow);
        FLabel.AShadeBlur = d.BlurShadow;
    } else {
        FLabel.SetAShadeLeftTop(d.ULColor);
        FLabel.SetAShadeRightBottom(d.LRColor);
    }
}

void TWizardRenderer::Style_CbxChange()
{
    TWizardDesign &d = FDesign;
    d.Modified = true;
    switch (d.CaptionStyle) {
    // Normal hides the style pages and leaves StylePageShadowed as it was.
    case TCaptionStyle::csNormal:
        FLabel.SetAStyle3D(T3DEffect::Normal3d);
        d.StylePagesVisible = false;
        break;
    case TCaptionStyle::csRaised:
        FLabel.SetAStyle3D(T3DEffect::Raised3d);
        d.StylePagesVisible = true;
        d.StylePageShadowed = false;
        break;
    case TCaptionStyle::csRecessed:
        FLabel.SetAStyle3D(T3DEffect::Resit3d);
        d.StylePagesVisible = true;
        d.StylePageShadowed = false;
        break;
    case TCaptionStyle::csShadowed:
        FLabel.SetAStyle3D(T3DEffect::Shadowed3d);
        d.StylePagesVisible = true;
        d.StylePageShadowed = true;
        break;
    }
}

QString TWizardRenderer::ResolvePictureFile(const QString &name) const
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return {};
    QFileInfo info(n);
    // An absolute name that exists is returned even if it is a folder or a broken link. Otherwise
    // the folder is searched with case ignored. An empty result means not found.
    if (info.isAbsolute()) {
        // Whatever is under the name is handed on, to be read or refused as not a file.
        if (info.exists() || info.isSymLink())
            return n;
        return FindFileIgnoringCase(info.absolutePath(), info.fileName());
    }
    // A program started from the desktop has no useful current folder: a relative name means
    // beside the template, else among the shipped files.
    for (const QString &folder : {TemplateFolder, ProgramFolder()}) {
        if (folder.isEmpty())
            continue;
        const QString found = FindFileIgnoringCase(folder, n);
        // Relative names must resolve to a regular file. The template's folder is searched before
        // the program's folder.
        if (!found.isEmpty() && QFileInfo(found).isFile())
            return found;
    }
    return {};
}

void TWizardRenderer::FillLayer(TManyShape &layer)
{
    if (layer.CustomFill()) {
        const QString file = ResolvePictureFile(layer.ImageFilename());
        // With no file or no loader, the layer keeps the gradient surface DrawButtonImage set.
        if (file.isEmpty() || !LoadPicture)
            return;
        TBitmap picture;
        LoadPicture(file, picture);
        if (picture.PixelFormat() != TPixelFormat::pf24bit)
            picture.SetPixelFormat(TPixelFormat::pf24bit);
        // The picture is shown at twice its size from the layer's top left corner, one tile
        // covering a layer it is larger than; no layer grows past the base.
        const int64_t wholeWidth = 2 * int64_t(picture.Width()), wholeHeight = 2 * int64_t(picture.Height());
        // Example: a 300 by 100 picture is 600 by 200 doubled. With a 200 by 80 layer and a 240 by
        // 100 base, the tile is min(600, 240) by min(200, 100), which is 240 by 100. Only that
        // top-left corner of the doubled picture is resampled.
        const int width = int(std::min<int64_t>(wholeWidth, std::max(layer.Width(), FDesign.BaseShape.Width())));
        const int height = int(std::min<int64_t>(wholeHeight, std::max(layer.Height(), FDesign.BaseShape.Height())));
        layer.SetSurfaceType(TSurfaceType::stBrushImage);
        if (width < wholeWidth || height < wholeHeight) {
            // The max with 1 keeps the corner bitmap non-empty when neither the layer nor the base
            // has any width or height.
            TBitmap corner(std::max(width, 1), std::max(height, 1), TPixelFormat::pf24bit);
            ResampleCorner(picture, int(wholeWidth), int(wholeHeight), corner, TResampleFilter::rfLanczos3);
            layer.SetImage(&corner);
        } else {
            ResampleLanczos3(picture, int(wholeWidth), int(wholeHeight));
            layer.SetImage(&picture);
        }
    } else if (layer.InVectorPercent() > 0 && TWizardDesign::TubeControlsVisible(layer)) {
        DrawTube(layer);
    }
}

void TWizardRenderer::DrawButtonImage(int index, bool mouseOver)
{
    TWizardDesign &d = FDesign;
    TManyShape &base = d.BaseShape, &groove = d.GrooveShape, &cap = d.ButtonTopShape,
               &over = d.MouseOverShape;
    // An index out of range draws with an empty caption. That skips UpdateCaptionInfo, so the
    // label and canvas font keep the earlier caption's settings.
    const QString caption = index >= 0 && index < d.Captions.size() ? d.Captions[index] : QString();
    // 1. Caption
    if (!caption.isEmpty())
        UpdateCaptionInfo(caption);
    // 2. The cleared picture; the preview takes it only when the rendering gets that far, so a
    // failure leaves the picture that was there.
    const TColor bg = d.BackgroundColor;
    // This plain background picture, at the preview's current size, is used only when the cap
    // turns out too small to draw.
    TBitmap cleared(FPreview.Width(), FPreview.Height(), TPixelFormat::pf24bit);
    cleared.Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
    cleared.Canvas().Brush().SetColor(bg);
    cleared.Canvas().FillRect(TRect{0, 0, cleared.Width(), cleared.Height()});
    // 3. Surfaces
    for (TManyShape *layer : {&base, &cap, &over})
        layer->SetSurfaceType(TSurfaceType::stGradientFill);
    // 4. Corners
    base.SetRoundPerc(d.BaseCorners);
    // The groove's corner percentage is 2 less than the cap's.
    groove.SetRoundPerc(d.CapCorners - 2);
    cap.SetRoundPerc(d.CapCorners);
    over.SetRoundPerc(d.CapCorners);
    base.SetOutlineColor(d.BaseOutlineColor);
    const int ins = d.UseBase ? d.CapInset.Value() : 0;
    // 5. Width
    const QStringList parts = CaptionSizeParts(caption);
    int64_t width = d.ButtonWidth;
    if (width == 0) {
        int text = 0;
        for (const QString &part : parts)
            text = std::max(text, MeasureCanvas().TextWidth(part) / 2);
        // A width of 0 means automatic. Example: the widest part measures 180 at the doubled font,
        // so 90, plus an inset of 4 plus 8, gives 102.
        width = int64_t(text) + ins + 8;
    }
    // The size is checked in 64 bits before it is narrowed to int.
    CheckSize(width);
    base.SetWidth(static_cast<int>(width));
    // 6. Height
    base.SetHeight(d.ButtonHeight);
    cap.SetHeight(d.ButtonHeight);
    cap.SetWidth(base.Width());
    if (d.ButtonHeight == 0) {
        // Example: a "w" 40 high gives 20, so two parts with an inset of 4 give 20 * 2 + 4 + 8 =
        // 52.
        const int64_t height =
            int64_t(MeasureCanvas().TextHeight(QStringLiteral("w")) / 2) * parts.size() + ins + 8;
        CheckSize(height);
        base.SetHeight(static_cast<int>(height));
    }
    // 7. Shadow
    base.SetShadowDepth(2 * d.ShadowDepth);
    for (TManyShape *layer : {&base, &cap, &over}) {
        layer->SetShadowColor(d.ButtonShadowColor);
        layer->SetShadowOutlineColor(d.ButtonShadowColor);
    }
    // 8. Dog ears. The groove's are set with its size below, from this rendering's height.
    SetDogEars(base, d.BaseCorners, base.Height());
    SetDogEars(cap, d.CapCorners, cap.Height());
    SetDogEars(over, d.CapCorners, cap.Height());
    // 9. Bevel and outlines
    base.SetBevelDepth(d.ButtonBevel);
    cap.SetOutlineColor(d.CapOutlineColor);
    for (TManyShape *layer : {&cap, &over}) {
        layer->SetOutlineStyle(d.DrawCapOutline ? TPenStyle::psSolid : TPenStyle::psClear);
        layer->SetOutlineWidth(d.DrawCapOutline ? d.CapOutlineSize.Value() : 0);
    }
    base.SetOutlineStyle(d.DrawBaseOutline ? TPenStyle::psSolid : TPenStyle::psClear);
    base.SetOutlineWidth(d.DrawBaseOutline ? d.BaseOutlineSize.Value() : 0);
    // A BevelDir of 0 means top-left; any other value means bottom-right.
    base.SetUseBevel(d.BevelDir == 0 ? TBevelDir::bvTopLeft : TBevelDir::bvBottomRight);
    if (d.ButtonBevel == 0)
        for (TManyShape *layer : {&base, &cap, &over})
            layer->SetUseBevel(TBevelDir::bvNone);
    // The cap and mouse-over layers always copy the base's bevel direction, including the none set
    // for a zero bevel.
    cap.SetUseBevel(base.UseBevel());
    over.SetUseBevel(base.UseBevel());
    cap.SetGlassDepth(d.GlassRefraction);
    over.SetGlassDepth(d.GlassRefraction);
    // 10. Shadow position
    int sx = 0, sy = 0;
    if (d.ShadowDepth == 0) {
        base.SetShadowDepth(0);
        base.SetShadowOrient(TShadowOrient::soNone);
    } else {
        const int D = base.ShadowDepth();
        static constexpr TShadowOrient orients[4] = {TShadowOrient::soLowerLeft, TShadowOrient::soLowerRight,
                                                     TShadowOrient::soUpperLeft, TShadowOrient::soUpperRight};
        base.SetShadowOrient(orients[d.ShadowDirection]);
        // Directions 0 to 3 are lower-left, lower-right, upper-left and upper-right. Left-lying
        // shadows shift the top layers right by D + 1, and upper ones shift them down by D.
        // Example: a depth of 3 gives D = 6, so lower-left gives sx = 7 and sy = 0.
        sx = d.ShadowDirection == 0 || d.ShadowDirection == 2 ? D + 1 : 0;
        sy = d.ShadowDirection >= 2 ? D : 0;
    }
    // Read again after the possible reset to 0.
    const int D = base.ShadowDepth();
    // 11. Layout at double size
    const int wb = 2 * base.Width(), hb = 2 * base.Height();
    base.SetWidth(wb);
    base.SetHeight(hb);
    // Example: a 102 by 52 base becomes 204 by 104. An inset of 4 and D = 6 then give a cap 204 -
    // 8 - 6 = 190 wide.
    const int capWidth = wb - 2 * ins - D, capHeight = hb - 2 * ins - D;
    cap.SetBounds(cap.Left(), cap.Top(), capWidth, capHeight);
    over.SetBounds(over.Left(), over.Top(), capWidth, capHeight);
    groove.SetBounds(groove.Left(), groove.Top(), capWidth + 5, capHeight + 5);
    SetDogEars(groove, d.CapCorners, groove.Height());
    // Below 10 at double size, the preview becomes the plain background and nothing else changes.
    if (capWidth < 10 || capHeight < 10) {
        FPreview.Assign(cleared);
        return;
    }
    // 12. Fills
    FillLayer(cap);
    for (TManyShape *layer : {&cap, &over}) {
        // Without a base, the top layers carry the shadow, size and bevel themselves. With a base,
        // these stay on the base and are zero on the top layers.
        if (!d.UseBase) {
            layer->SetShadowOrient(base.ShadowOrient());
            layer->SetShadowDepth(base.ShadowDepth());
            layer->SetShadowColor(base.ShadowColor());
            layer->SetWidth(base.Width());
            layer->SetHeight(base.Height());
            layer->SetBevelDepth(d.ButtonBevel);
        } else {
            layer->SetShadowDepth(0);
            layer->SetBevelDepth(0);
        }
    }
    FillLayer(over);
    FillLayer(base);
    // 13. Bitmap, one spare pixel on every side
    TBitmap work(wb + 2, hb + 2, TPixelFormat::pf24bit);
    TCanvas &c = work.Canvas();
    c.Pen().SetStyle(TPenStyle::psSolid);
    c.Pen().SetWidth(1);
    c.Pen().SetColor(bg);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(bg);
    c.Rectangle(0, 0, work.Width() + 1, work.Height() + 1);
    // 14. Painting
    TManyShape &top = mouseOver ? over : cap;
    if (d.UseBase)
        base.PaintTo(c, 1, 1);
    if (d.UseInset)
        groove.PaintTo(c, ins + sx - 1, ins + sy - 1);
    if (d.UseBase)
        top.PaintTo(c, ins + sx + 1, ins + sy + 1);
    else
        top.PaintTo(c, 0, 0);
    // 15. Reduction
    if (d.UseTransparency)
        TransparencyPass(work);
    else
        ResampleLanczos3(work, wb / 2, hb / 2);
    // 16. Crop
    work.SetSize(std::max(0, work.Width() - 1), std::max(0, work.Height() - 1));
    FPreview.Assign(work);
}

void TWizardRenderer::TransparencyPass(TBitmap &work)
{
    TPxBitmap image;
    // With a base painted, pixel 0,0 lies in the background border. The magic wand selects, from
    // that pixel across the whole image, colours within 15 of it.
    image.CopyFromTBitmap(work);
    image.AlphaChannel();
    TPictorViewSelection selection;
    selection.SetImage(&image);
    selection.MagicWandMode = TMagicWandMode::mwGlobal;
    selection.MagicWandTolerance = 15;
    selection.MagicWandGrow = true;
    selection.SelectionBase = TPxSelectionBase::pxsbBitmap;
    selection.SelectColorRegion(0, 0, false);
    selection.SetSelectionAlpha(0);
    TPictorProc proc;
    proc.SetAttachedImage(&image);
    // Halving blends the zero alpha of the background with the opaque button, giving partial alpha
    // along the edges.
    proc.Resample(image.Width() / 2, image.Height() / 2, TResampleFilter::rfLanczos3);
    const TRgbRecord bg = ColorToRgbRecord(FDesign.BackgroundColor);
    for (int y = 0; y < image.Height(); ++y) {
        TRgbRecord *row = reinterpret_cast<TRgbRecord *>(image.ScanLine(y));
        for (int x = 0; x < image.Width(); ++x)
            if (image.GetAlpha(x, y) < 245)
                row[x] = bg;
    }
    image.RemoveAlphaChannel();
    image.CopyToTBitmap(work);
    // The bitmap is kept 24-bit for the later save and casts.
    if (work.PixelFormat() != TPixelFormat::pf24bit)
        work.SetPixelFormat(TPixelFormat::pf24bit);
}

std::array<TColor, 4> TWizardRenderer::CastBackgroundColor()
{
    double h = 0, s = 0, l = 0;
    RgbToHsl(ColorToRgbRecord(FDesign.BackgroundColor), h, s, l);
    // Takes the background's hue and saturation at lightness 0, 0.35 and 0.8. Colours between mid
    // and light become the background colour, and those between dark and mid become black. The
    // change is made in FPreview itself.
    const TRgbRecord dark = HslToRgb(h, s, 0), mid = HslToRgb(h, s, 0.35), light = HslToRgb(h, s, 0.8);
    TPictorProc proc;
    proc.SetAttachedBitmap(&FPreview);
    proc.CastColorRange(mid, light, ColorToRgbRecord(FDesign.BackgroundColor));
    proc.CastColorRange(dark, mid, TRgbRecord{0, 0, 0});
    return {RgbRecordToColor(mid), RgbRecordToColor(light), RgbRecordToColor(dark), RgbRecordToColor(mid)};
}
