#include "compose/final_image.h"

#include "compose/image_map.h"
#include "compose/object_paint.h"
#include "compose/shape_features.h"
#include "image/pictor_proc.h"
#include "model/design.h"
#include "model/pick_lists.h"
#include "model/prop_grid_model.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/on_exit.h"
#include "platform/picture_reader.h"
#include "render/many_shape.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace {

QString RowText(const TPropGridModel *rows, const char *name)
{
    const TPropGridTextRow *row = rows ? rows->RowByName(QString::fromLatin1(name)) : nullptr;
    return row ? row->TextString() : QString();
}

// A bitmap of the colour, its canvas's brush left as the fill would leave it. Made filled, not
// zeroed and filled again: at font smoothing the two passes over each new picture were a
// sizeable part of the composition.
TBitmap Filled(int width, int height, TColor color)
{
    TBitmap bitmap = TBitmap::Solid24(width, height, ColorToRGB(color) & 0xFFFFFF);
    TCanvas &canvas = bitmap.Canvas();
    canvas.Brush().SetColor(color);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    return bitmap;
}

// The background picture, read by a reader of its own so that composing never touches what the
// export has attached; nothing when the file is missing or cannot be read.
std::optional<TBitmap> BackgroundPicture(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return std::nullopt;
    try {
        TBitmap picture;
        picture.FromImage(ReadPictureFile(fileName));
        picture.SetPixelFormat(TPixelFormat::pf24bit);
        if (picture.Empty())
            return std::nullopt;
        return picture;
    } catch (const EPictureError &) {
        return std::nullopt;
    }
}

// An image object without its row is drawn opaque.
std::optional<int> Translucency(const TComposition &c, const TImage &image)
{
    const TPropGridTextRow *row = c.Design ? c.Design->FindRow(TranslucentRowName(image.Name())) : nullptr;
    if (!row)
        return std::nullopt;
    bool ok = false;
    const int value = row->TextString().trimmed().toInt(&ok);
    if (!ok)
        throw ECompositionError("'" + row->TextString().toStdString() + "' is not a valid integer value");
    return value;
}

} // namespace

QString TranslucentRowName(const QString &imageControlName)
{
    QString name = imageControlName;
    const qsizetype at = name.indexOf(QLatin1String("Image"));
    if (at >= 0)
        name.replace(at, 5, QStringLiteral("Graphic"));
    return name + QStringLiteral("_Translucent");
}

TBitmap ResampledCopy(TBitmap copy, int width, int height, TResampleFilter filter)
{
    if (copy.Width() == width && copy.Height() == height && filter == TResampleFilter::rfNone)
        return copy;
    TPictorProc proc;
    proc.SetAttachedBitmap(&copy);
    proc.Resample(width, height, filter);
    proc.SetAttachedBitmap(nullptr);
    if (copy.Width() != width || copy.Height() != height)
        throw ECompositionError("The picture could not be resized to " + std::to_string(width) + " x " +
                                std::to_string(height));
    return copy;
}

TBitmap TopLeft(const TBitmap &picture, int width, int height)
{
    TBitmap part(width, height, picture.PixelFormat());
    part.Palette() = picture.Palette();
    const int64_t bits = int64_t(width) * picture.BitsPerPixel();
    for (int y = 0; y < height; ++y) {
        uint8_t *row = part.ScanLine(y);
        std::memcpy(row, picture.ScanLine(y), size_t((bits + 7) / 8));
        if (bits % 8) // the pixels past the width in the last byte are not this picture's
            row[bits / 8] &= uint8_t(0xFF << (8 - bits % 8));
    }
    return part;
}

void SetUpCompositionShapes(TManyShape &manyShape2, TManyShape &tiledBackgroundShape)
{
    manyShape2.SetOutlineWidth(1);
    manyShape2.SetUseBevel(TBevelDir::bvNone);
    manyShape2.SetBevelDepth(0);
    manyShape2.SetGlassDepth(0);
    manyShape2.SetImageTiled(true);
    tiledBackgroundShape.SetSurfaceType(TSurfaceType::stBrushImage);
    tiledBackgroundShape.SetImageTiled(true);
    tiledBackgroundShape.SetShadowOrient(TShadowOrient::soNone);
}

TBitmap DrawSingleImage(TComposition &c, uint8_t mode)
{
    TManyShape &base = *c.ButtonBase;
    const int k = c.FontSmoothing ? 2 : 1;
    TBitmap work = Filled(c.ManyShape2->Width() + 2, c.ManyShape2->Height() + 2, c.CanvasColor);

    if (mode == cmUp)
        base.SetUseBevel(TBevelDir::bvTopLeft);
    else if (mode == cmDown)
        base.SetUseBevel(TBevelDir::bvBottomRight);
    else if (auto bevel = BevelDirectionList().ValueOf(RowText(c.BaseRows, "Btn_Bevel_LightingDirection")))
        base.SetUseBevel(*bevel);
    base.SetBlendBevel(RowText(c.BaseRows, "Btn_Bevel_Blur") == QLatin1String("True"));

    const int width = base.Width(), height = base.Height();
    std::shared_ptr<const TBitmap> fill;
    TOnExit restore([&] {
        base.SetBlendBevel(false);
        base.SetShadowBlur(false);
        base.SetBounds(base.Left(), base.Top(), width, height);
        if (fill)
            base.SetImage(fill);
    });
    base.SetBounds(base.Left(), base.Top(), width * k, height * k);
    // The fill picture is scaled as a copy; the base gets its own picture back untouched. Only
    // what the base can show is scaled: a picture larger than the base shows its top left corner,
    // tiled or not, and a whole factor of nearest neighbour takes each pixel for itself. An 8192 x
    // 8192 fill scaled whole took 768 MB.
    if (k != 1 && RowText(c.BaseRows, "Btn_Fill_Style") == QLatin1String("Graphic") &&
        !std::as_const(base).Image().Empty()) {
        fill = base.SharedImage();
        const int w = std::min(fill->Width(), width), h = std::min(fill->Height(), height);
        const bool whole = w == fill->Width() && h == fill->Height();
        base.SetImage(std::make_shared<const TBitmap>(
            ResampledCopy(whole ? *fill : TopLeft(*fill, w, h), w * k, h * k, TResampleFilter::rfNone)));
    }
    base.PaintTo(work.Canvas(), 0, 0);
    return work;
}

bool DrawfinalImage(TComposition &c, uint8_t mode, TFinalImage &result)
{
    TManyShape &base = *c.ButtonBase;
    if (base.Width() < 1 || base.Height() < 1)
        return false;
    const int k = c.FontSmoothing ? 2 : 1;
    TManyShape &shape2 = *c.ManyShape2;

    CopyShapeFeatures(base, shape2);
    shape2.SetWidth(shape2.Width() * k);
    shape2.SetHeight(shape2.Height() * k);
    shape2.SetVertDogEar(shape2.VertDogEar() * k);
    shape2.SetHorzDogEar(shape2.HorzDogEar() * k);
    shape2.SetShadowDepth(shape2.ShadowDepth() * k);

    shape2.SetSurfaceType(TSurfaceType::stBrushImage);
    shape2.SetImage(std::make_shared<const TBitmap>(DrawSingleImage(c, mode))); // shared, not copied

    TBitmap work;
    if (std::optional<TBitmap> background = BackgroundPicture(RowText(c.BaseRows, "Btn_BackgroundImage"))) {
        work = TBitmap(base.Width() * k, base.Height() * k);
        TManyShape &tiles = *c.TiledBackgroundShape;
        const int width = background->Width() * k, height = background->Height() * k;
        const TBitmap scaled = ResampledCopy(std::move(*background), width, height, TResampleFilter::rfLanczos3);
        tiles.SetImage(&scaled);
        tiles.SetBounds(0, 0, work.Width(), work.Height());
        tiles.SetSurfaceType(TSurfaceType::stBrushImage);
        tiles.SetUseBevel(TBevelDir::bvNone);
        tiles.SetBevelDepth(0);
        tiles.SetOutlineStyle(TPenStyle::psClear);
        tiles.SetOutlineWidth(0);
        tiles.SetBlendBevel(false);
        tiles.PaintTo(work.Canvas(), 0, 0);
    } else
        work = Filled(base.Width() * k, base.Height() * k, c.CanvasColor);

    {
        TOnExit blur([&] { shape2.SetShadowBlur(false); });
        shape2.SetShadowBlur(true);
        shape2.PaintTo(work.Canvas(), 0, 0);
    }

    QSize lastImageSize;
    TImageMapBuilder map;
    map.Start(RowText(c.BaseRows, "Btn_Image_Map_Name"));
    for (TGraphicControl *control : c.Controls) {
        if (!control || !control->Visible())
            continue;
        if (control == &base) {
            map.AddBaseArea(base.Left(), base.Top(), base.Width(), base.Height(), base.Hint());
            continue;
        }
        map.AddObjectArea(control->Left(), control->Top(), control->Width(), control->Height(),
                          control->Hint());
        if (c.PaintObject)
            c.PaintObject(*control, work, k, mode);
        else if (auto *image = dynamic_cast<TImage *>(control)) {
            // The readout gives the object's own size: the working size read as a picture twice
            // as large as the one pasted or loaded whenever font smoothing was on.
            const QSize drawn =
                DrawImageObject(image->Picture(), image->Left(), image->Top(), image->Width(),
                                image->Height(), k, Translucency(c, *image), image->Transparent(), work);
            if (!drawn.isEmpty())
                lastImageSize = QSize(image->Width(), image->Height());
        } else
            PaintScaledObject(*control, work, k, mode);
    }
    map.Finish(base.Width(), base.Height());

    TBitmap final = k == 1 ? std::move(work)
                           : ResampledCopy(std::move(work), base.Width(), base.Height(),
                                           TResampleFilter::rfLanczos3);
    final.SetPixelFormat(TPixelFormat::pf24bit);
    result.Picture = std::move(final);
    result.MapLines = map.Lines();
    result.LastImageSize = lastImageSize;
    return true;
}
