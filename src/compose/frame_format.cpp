/*
 * Turns the rows of a frame page's property grid into the object controls on the edit canvas.
 * FormatFrameObjects walks the grid's top rows and hands each object row to the Update function
 * for its kind. That function finds the control by its name, or creates it on top of the others
 * with the base kept lowest, then applies the object's rows while the control is hidden.
 * TObjectRows reads rows by the object's prefix and passes over missing ones, so an object is
 * formatted with whatever rows it has. An object whose rows cannot be read does not stop the
 * others; the first error is rethrown once all have been formatted.
 */
#include "compose/frame_format.h"

#include "compose/row_values.h"
#include "model/frame_objects.h"
#include "model/name_registry.h"
#include "model/pick_lists.h"
#include "model/prop_grid_model.h"
#include "platform/canvas.h"
#include "platform/control_surface.h"
#include "platform/image.h"
#include "platform/picture_reader.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "render/vi_arrow.h"

#include <exception>

namespace {

// The rows of one object: its prefix and the grid that holds them. A missing row is passed over.
class TObjectRows
{
public:
    // Holds a reference to the grid, so the grid must outlive this object. The prefix carries its
    // own trailing '_' (see RowPrefixOfControl), because Row joins prefix and suffix with no
    // separator.
    TObjectRows(const TPropGridModel &grid, const QString &prefix) : FGrid(grid), FPrefix(prefix) {}
    const TPropGridTextRow *Row(const char *suffix) const
    {
        // A prefix "P_" and suffix "Caption" give the row "P_Caption"; nullptr when the grid has
        // no such row.
        return FGrid.RowByName(FPrefix + QString::fromLatin1(suffix));
    }
    template <typename F> void With(const char *suffix, F apply) const
    {
        // apply runs only for a row that exists, with the row and its raw text; a missing row
        // leaves the control's property as it was.
        if (const TPropGridTextRow *row = Row(suffix))
            apply(row, row->Text());
    }
    // A pick row's value through its list; a text the row does not list leaves the property.
    template <typename T, typename F> void Pick(const char *suffix, const TPickList<T> &list, F apply) const
    {
        // RowPick gives no value for a text the list does not hold, and then apply is not called.
        With(suffix, [&](const TPropGridTextRow *row, const QByteArray &text) {
            if (const auto value = RowPick(row, QString::fromUtf8(text), list))
                apply(*value);
        });
    }
    // Int, Color and Check catch nothing, so a conversion error from RowInt, RowColor or
    // RowChecked goes on to the caller, and the setters after it in that object are not reached.
    void Int(const char *suffix, const std::function<void(int)> &apply) const
    {
        With(suffix, [&](const TPropGridTextRow *, const QByteArray &t) { apply(RowInt(t)); });
    }
    void Color(const char *suffix, const std::function<void(TColor)> &apply) const
    {
        With(suffix, [&](const TPropGridTextRow *, const QByteArray &t) { apply(RowColor(t)); });
    }
    void Check(const char *suffix, const std::function<void(bool)> &apply) const
    {
        With(suffix, [&](const TPropGridTextRow *, const QByteArray &t) { apply(RowChecked(t)); });
    }
    QString Text(const char *suffix) const
    {
        // A missing row and an empty row both give an empty string; callers cannot tell the two
        // apart.
        const TPropGridTextRow *row = Row(suffix);
        return row ? row->TextString() : QString();
    }

private:
    const TPropGridModel &FGrid;
    QString FPrefix;
};

// The control's row name plus '_' is the prefix that all of the object's rows are named by.
QString RowPrefixOfControl(const QString &controlName)
{
    return RowNameFromControlName(controlName) + u'_';
}

// A new control on top, with the base kept lowest.
template <typename T> T *AddControl(TControlSurface &canvas, const QString &controlName)
{
    // The surface is handed the new control, and the returned pointer is used from here on. Naming
    // it first lets FindComponent and FindComponentAs find it later.
    T *control = canvas.Add(std::make_unique<T>());
    control->SetName(controlName);
    // Bringing the new control to the front could put it above the base if the base were ever in
    // front, so the base is sent back each time to keep it lowest.
    control->BringToFront();
    if (TGraphicControl *base = canvas.FindComponent(QStringLiteral("ButtonBase")))
        base->SendToBack();
    return control;
}

// Hides the control while its properties are set and shows it at the end whatever happens, so a
// row that cannot be read never takes the object off the canvas; the error goes on to the caller.
template <typename F> void HiddenWhileSet(TGraphicControl &control, F apply)
{
    // The visible flag is restored on both paths, and the catch rethrows the same exception
    // unchanged.
    control.SetVisible(false);
    try {
        apply();
    } catch (...) {
        control.SetVisible(true);
        throw;
    }
    control.SetVisible(true);
}

// The control named in the object's Name row (or, without one, after its category row).
QString ControlNameOf(const TObjectRows &rows, const QString &prefix)
{
    const QString name = rows.Text("Name");
    // With no Name row, or an empty one, the name comes from the category row: the prefix without
    // its trailing '_'.
    return name.isEmpty() ? ControlNameFromRowName(prefix.chopped(1)) : name;
}

} // namespace

// Counts the '|'-separated pieces up to the first empty one: "A|B" gives 2, "A|" gives 1, "A||B"
// gives 1, and "" or "|A" give 0.
int TextObjectLineCount(const QString &caption)
{
    int lines = 0;
    for (const QString &piece : caption.split(u'|')) {
        if (piece.isEmpty())
            break;
        ++lines;
    }
    return lines;
}

TTextObjectSize TextObjectSize(const QString &caption, const QString &fontName, int fontSize)
{
    // The 1 x 1 bitmap only supplies a canvas to measure text on; nothing is drawn into it.
    TBitmap scratch(1, 1);
    TCanvas &canvas = scratch.Canvas();
    TFont font;
    font.SetName(fontName);
    font.SetSize(fontSize);
    canvas.SetFont(font);
    TTextObjectSize size;
    // Positions 0 to the length, 1-based as the text routines count: position 0 gives the first
    // character as position 1 does, and the empty caption one empty piece.
    for (int p = 0; p <= caption.size(); ++p)
        size.Width += canvas.TextWidth(caption.mid(std::max(p - 1, 0), 1)) + 1;
    // The '|' separators are measured into the width like any other character. With a line height
    // of 16, "A|B" gives (16 + 2) * 2 + 1 = 37; a caption with no lines before its first empty
    // piece gives a height of 1.
    size.Height = (canvas.TextHeight(QStringLiteral("Wy")) + 2) * TextObjectLineCount(caption) + 1;
    return size;
}

// Makes a centred text label in Arial 10, black. Its size comes from the object's size rows unless
// one of them holds 0; in that case the caption is measured and the result is written back into
// the size rows.
TEZLabel *CreateButtonCaption(TControlSurface &canvas, TPropGridModel &grid, const QString &controlName,
                              const QString &captionText)
{
    auto *label = AddControl<TEZLabel>(canvas, controlName);
    label->SetCaption(captionText);
    label->SetAutoSize(false);
    label->SetAlignment(TAlignment::taCenter);
    label->SetAFitType(TFitType::NormalFit);
    label->SetWidth(0);
    TFont font = label->Font();
    font.SetName(QStringLiteral("arial"));
    font.SetSize(10);
    font.SetColor(clBlack);
    label->SetFont(font);

    const QString prefix = RowPrefixOfControl(controlName);
    TPropGridTextRow *widthRow = grid.RowByName(prefix + QStringLiteral("Position_Width"));
    TPropGridTextRow *heightRow = grid.RowByName(prefix + QStringLiteral("Position_Height"));
    const auto holdsZero = [](const TPropGridTextRow *row) { return row && row->Text().trimmed() == "0"; };
    // A missing size row does not count as zero. Only the trimmed text "0" counts, so " 00" is
    // read as a size. With width "0" and height "20", the measured size replaces both values and
    // both rows are rewritten.
    if (!holdsZero(widthRow) && !holdsZero(heightRow)) {
        if (widthRow)
            label->SetWidth(RowInt(widthRow->Text()));
        if (heightRow)
            label->SetHeight(RowInt(heightRow->Text()));
        return label;
    }
    const TTextObjectSize size = TextObjectSize(captionText, font.Name(), font.Size());
    label->SetWidth(size.Width);
    label->SetHeight(size.Height);
    if (widthRow)
        widthRow->SetTextString(QString::number(size.Width));
    if (heightRow)
        heightRow->SetTextString(QString::number(size.Height));
    return label;
}

// Only the size is taken from the rows here; position, colour and the rest are set by
// UpdateLineObject.
TviArrowEx *CreateButtonLine(TControlSurface &canvas, const TPropGridModel &grid, const QString &controlName)
{
    auto *line = AddControl<TviArrowEx>(canvas, controlName);
    const TObjectRows rows(grid, RowPrefixOfControl(controlName));
    rows.Int("Height", [&](int v) { line->SetHeight(v); });
    rows.Int("Width", [&](int v) { line->SetWidth(v); });
    line->SetArrowDirection(TArrowDirection::adLeftToLeft);
    return line;
}

// Starts the shape as a gradient-filled rectangle in its default colours; UpdateShapeObject then
// applies the remaining rows, including the shape itself.
TManyShape *CreateButtonShape(TControlSurface &canvas, const TPropGridModel &grid, const QString &controlName)
{
    auto *shape = AddControl<TManyShape>(canvas, controlName);
    const TObjectRows rows(grid, RowPrefixOfControl(controlName));
    rows.Int("Height", [&](int v) { shape->SetHeight(v); });
    rows.Int("Width", [&](int v) { shape->SetWidth(v); });
    shape->SetShape(TGPShapeType::gstRectangle);
    shape->SetShadowOutlineStyle(TPenStyle::psClear);
    rows.Color("DefaultColors_Color", [&](TColor c) { shape->SetBackColor(c); });
    rows.Color("DefaultColors_GradientColor", [&](TColor c) { shape->SetGradientToColor(c); });
    shape->SetSurfaceType(TSurfaceType::stGradientFill);
    return shape;
}

TImage *CreateButtonImage(TControlSurface &canvas, const QString &controlName)
{
    // The control starts with no picture; CopyImageFromInspectorToTImage gives it one.
    return AddControl<TImage>(canvas, controlName);
}

void CopyImageFromInspectorToTImage(const TPropGridModel &grid, TControlSurface &canvas,
                                    const QString &controlName)
{
    const QString rowName = RowNameFromControlName(controlName) + QStringLiteral("_Image");
    // The row is looked up through the grid's name registry when it has one, otherwise in the grid
    // itself.
    const TPropGridTextRow *row =
        grid.NameRegistry() ? grid.NameRegistry()->FindRow(rowName) : grid.RowByName(rowName);
    auto *image = canvas.FindComponentAs<TImage>(controlName);
    // Without both the control and its picture row, nothing changes and nothing is reported.
    if (!image || !row)
        return;
    TBitmap picture;
    try {
        ReadPictureRow(row->Text(), picture);
    } catch (const EPictureError &) {
        // The object stays, empty, where the user can see it and load another picture.
        image->SetPicture(nullptr);
        // The control is cleared, set to zero size and made visible before the error is passed on,
        // so a failed read still leaves a visible empty object.
        image->SetBounds(image->Left(), image->Top(), 0, 0);
        image->SetVisible(true);
        throw;
    }
    image->SetPicture(&picture);
    // On success the control takes the picture's own size; no size row is read for it.
    image->SetBounds(image->Left(), image->Top(), picture.Width(), picture.Height());
    image->SetVisible(true);
}

// Finds or creates the label, then applies the text object's rows while the label is hidden. The
// category row's caption and hint follow the caption text.
void UpdateTextObject(const QString &prefix, TPropGridModel &grid, TControlSurface &canvas, bool mouseOver)
{
    const TObjectRows rows(grid, prefix);
    const QString controlName = ControlNameOf(rows, prefix);
    auto *label = canvas.FindComponentAs<TEZLabel>(controlName);
    if (!label)
        label = CreateButtonCaption(canvas, grid, controlName, rows.Text("Caption"));
    HiddenWhileSet(*label, [&] {
        const QString caption = rows.Text("Caption");
        if (TPropGridTextRow *category = grid.RowByName(prefix.chopped(1))) {
            category->SetCaption(TextObjectCategoryCaption(caption));
            category->SetHint(TextObjectCategoryCaption(caption));
        }
        if (rows.Row("Caption"))
            label->SetCaption(QString(caption).replace(u'|', QStringLiteral("\r\n")));
        rows.With("Image_Map_URL", [&](const TPropGridTextRow *row, const QByteArray &) {
            label->SetHint(row->TextString());
        });
        rows.Pick("Alignment", TextAlignmentList(), [&](TAlignment v) { label->SetAlignment(v); });
        // Rows added here can be read by the steps after it by name; Alignment, read just before,
        // only sees rows that already existed.
        AddMissingTextObjectRows(grid, prefix);
        rows.Pick("Direction", TextDirectionList(), [&](TFitDirection v) { label->SetAFitDirection(v); });
        // An error here stops the rest of these four rows, but the rows already applied stay, and
        // the font and position rows below are still read.
        try {
            // Older designs may hold anything here; what cannot be read keeps the label's own look.
            rows.Check("Transparent", [&](bool v) { label->SetTransparent(v); });
            rows.Color("BackgroundColor", [&](TColor c) { label->SetColor(c); });
            rows.Check("Border_Visible", [&](bool v) { label->SetBorder(v); });
            rows.Color("Border_Color", [&](TColor c) { label->SetBorderColor(c); });
        } catch (const std::exception &) {
        }
        TFont font = label->Font();
        rows.Int("Font_Size", [&](int v) { font.SetSize(v); });
        rows.With("Font_Name",
                  [&](const TPropGridTextRow *row, const QByteArray &) { font.SetName(row->TextString()); });
        rows.Color(mouseOver ? "Font_MouseOverColor" : "Font_Color", [&](TColor c) { font.SetColor(c); });
        // The style is built from nothing, so a style whose row is missing ends up cleared instead
        // of keeping the font's old setting.
        TFontStyles style = 0;
        const std::pair<const char *, TFontStyle> styles[] = {{"Font_Style_Bold", fsBold},
                                                              {"Font_Style_Underline", fsUnderline},
                                                              {"Font_Style_Italics", fsItalic},
                                                              {"Font_Style_StrikeOut", fsStrikeOut}};
        for (const auto &[suffix, flag] : styles)
            rows.Check(suffix, [&, flag = flag](bool on) { style |= on ? flag : 0; });
        font.SetStyle(style);
        label->SetFont(font);
        rows.Int("Position_Top", [&](int v) { label->SetTop(v); });
        rows.Int("Position_Left", [&](int v) { label->SetLeft(v); });
        rows.Int("Position_Width", [&](int v) { label->SetWidth(v); });
        rows.Int("Position_Height", [&](int v) { label->SetHeight(v); });
        rows.Pick("Attributes_Style", TextStyleList(), [&](T3DEffect v) { label->SetAStyle3D(v); });
        rows.Color("Attributes_ULHighlightColor", [&](TColor c) { label->SetAShadeLeftTop(c); });
        // The row used for the lower-right shade depends on the 3D style set just above, so
        // Attributes_Style must be applied first.
        rows.Color(label->AStyle3D() == T3DEffect::Shadowed3d ? "Attributes_Shadow_Color"
                                                              : "Attributes_LRHighlightColor",
                   [&](TColor c) { label->SetAShadeRightBottom(c); });
        rows.Check("Attributes_Shadow_Blur", [&](bool v) { label->AShadeBlur = v; });
        rows.Int("Attributes_Shadow_Offset_Horizontal", [&](int v) { label->SetAHShadeOffSet(v); });
        rows.Int("Attributes_Shadow_Offset_Vertical", [&](int v) { label->SetAVShadeOffSet(v); });
    });
}

// Finds or creates the line control, then sets position, size, colour, width, arrow location and
// direction from its rows while it is hidden.
void UpdateLineObject(const QString &prefix, const TPropGridModel &grid, TControlSurface &canvas)
{
    const TObjectRows rows(grid, prefix);
    const QString controlName = ControlNameOf(rows, prefix);
    auto *line = canvas.FindComponentAs<TviArrowEx>(controlName);
    if (!line)
        line = CreateButtonLine(canvas, grid, controlName);
    HiddenWhileSet(*line, [&] {
        rows.Int("Top", [&](int v) { line->SetTop(v); });
        rows.Int("Left", [&](int v) { line->SetLeft(v); });
        rows.Int("Width", [&](int v) { line->SetWidth(v); });
        rows.Int("Height", [&](int v) { line->SetHeight(v); });
        rows.Color("Color", [&](TColor c) { line->SetColor(c); });
        // The width is a 16-bit count on the line; what does not fit is no width it can take.
        rows.Int("LineWidth", [&](int v) {
            // A value of 70000 or -1 leaves the line's current width.
            if (v >= 0 && v <= UINT16_MAX)
                line->SetLineWidth(uint16_t(v));
        });
        rows.Pick("ArrowLocation", ArrowLocationList(), [&](TArrowPosition v) { line->SetArrowPosition(v); });
        rows.Pick("Direction", LineDirectionList(), [&](TArrowDirection v) { line->SetArrowDirection(v); });
    });
}

// Finds or creates the shape, then applies geometry, colours, border, bevel and shadow from its
// rows while it is hidden.
void UpdateShapeObject(const QString &prefix, const TPropGridModel &grid, TControlSurface &canvas,
                       bool mouseOver)
{
    const TObjectRows rows(grid, prefix);
    const QString controlName = ControlNameOf(rows, prefix);
    auto *shape = canvas.FindComponentAs<TManyShape>(controlName);
    if (!shape)
        shape = CreateButtonShape(canvas, grid, controlName);
    HiddenWhileSet(*shape, [&] {
        rows.Pick("Shape", BannerShapeList(), [&](int entry) { shape->SetShapeByIndex(entry); });
        rows.Int("Top", [&](int v) { shape->SetTop(v); });
        rows.Int("Left", [&](int v) { shape->SetLeft(v); });
        rows.Int("Width", [&](int v) { shape->SetWidth(v); });
        rows.Int("Height", [&](int v) { shape->SetHeight(v); });
        rows.Int("GlassReflection", [&](int v) { shape->SetGlassDepth(v); });
        rows.Int("GradientHighlightPosition", [&](int v) { shape->SetGradientHighlightPosition(v); });
        // The MouseOverColors_ group is used only when mouse-over formatting is asked for and that
        // group's Enabled row exists and is checked; in every other case the DefaultColors_ group
        // is used.
        const bool useMouseOver = mouseOver && rows.Row("MouseOverColors_Enabled") &&
                                  RowChecked(rows.Row("MouseOverColors_Enabled")->Text());
        const QString group =
            useMouseOver ? QStringLiteral("MouseOverColors_") : QStringLiteral("DefaultColors_");
        // The QByteArray returned lives to the end of the full expression, so its constData stays
        // valid for the whole Color or Pick call it is passed to.
        const auto groupRow = [&](const char *suffix) { return (group + QLatin1String(suffix)).toLatin1(); };
        rows.Color(groupRow("Color").constData(), [&](TColor c) { shape->SetBackColor(c); });
        rows.Color(groupRow("GradientColor").constData(), [&](TColor c) { shape->SetGradientToColor(c); });
        rows.Color(groupRow("GradientHighlightColor").constData(),
                   [&](TColor c) { shape->SetGradientHighlightColor(c); });
        rows.Pick(groupRow("GradientStyle").constData(), GradientDirectionList(),
                  [&](TFillDirection v) { shape->SetFillDirection(v); });
        rows.With("Border_Visible", [&](const TPropGridTextRow *, const QByteArray &t) {
            // The border's visibility is carried as a pen style, so a hidden border is an outline
            // style, not a separate flag.
            shape->SetOutlineStyle(RowPenStyle(t));
        });
        rows.Color("Border_Color", [&](TColor c) { shape->SetOutlineColor(c); });
        rows.Int("Border_Width", [&](int v) { shape->SetOutlineWidth(v); });
        rows.Pick("Bevel_Direction", BevelDirectionList(), [&](TBevelDir v) { shape->SetUseBevel(v); });
        rows.Int("Bevel_Depth", [&](int v) { shape->SetBevelDepth(v); });
        rows.Check("Bevel_Blend", [&](bool v) { shape->SetBlendBevel(v); });
        rows.Pick("Shadow_Direction", ShadowDirectionList(),
                  [&](TShadowOrient v) { shape->SetShadowOrient(v); });
        rows.Pick("Shadow_Style", ShadowStyleList(), [&](TShadowFill v) { shape->SetShadowFill(v); });
        rows.Color("Shadow_Color", [&](TColor c) { shape->SetShadowColor(c); });
        rows.Int("Shadow_Depth", [&](int v) { shape->SetShadowDepth(v); });
    });
}

// The picture is read only when the control is new; an existing image keeps its picture and size,
// and only its position, transparency and hint are updated.
void UpdateImageObject(const QString &prefix, const TPropGridModel &grid, TControlSurface &canvas)
{
    const TObjectRows rows(grid, prefix);
    const QString controlName = ControlNameOf(rows, prefix);
    auto *image = canvas.FindComponentAs<TImage>(controlName);
    std::exception_ptr pictureError;
    if (!image) {
        image = CreateButtonImage(canvas, controlName);
        try {
            CopyImageFromInspectorToTImage(grid, canvas, controlName);
        } catch (const EPictureError &) {
            // A picture error is held back so that the position and hint rows are still applied to
            // the empty control; it is rethrown afterwards.
            pictureError = std::current_exception();
        }
    }
    HiddenWhileSet(*image, [&] {
        rows.Int("Top", [&](int v) { image->SetTop(v); });
        rows.Int("Left", [&](int v) { image->SetLeft(v); });
        rows.Check("Transparent", [&](bool v) { image->SetTransparent(v); });
        rows.With("Image_Map_URL", [&](const TPropGridTextRow *row, const QByteArray &) {
            image->SetHint(row->TextString());
        });
    });
    if (pictureError)
        std::rethrow_exception(pictureError);
}

// A null grid does nothing. Top rows are visited from the last to the first, so among new controls
// the first row's ends topmost: with new objects A, B, C, C is created first and A last.
void FormatFrameObjects(TPropGridModel *grid, TControlSurface &canvas, bool mouseOver)
{
    if (!grid)
        return;
    std::exception_ptr firstError;
    for (int i = grid->TopCount() - 1; i >= 0; --i) {
        const QString name = grid->TopRow(i)->Name();
        const QString prefix = name + u'_';
        TFrameObjectKind kind;
        // A row that names no object kind is skipped.
        if (!FormatKindOfRow(name, kind))
            continue;
        try {
            switch (kind) {
            case TFrameObjectKind::okText:
                UpdateTextObject(prefix, *grid, canvas, mouseOver);
                break;
            case TFrameObjectKind::okLine:
                UpdateLineObject(prefix, *grid, canvas);
                break;
            case TFrameObjectKind::okShape:
                UpdateShapeObject(prefix, *grid, canvas, mouseOver);
                break;
            case TFrameObjectKind::okImage:
                UpdateImageObject(prefix, *grid, canvas);
                break;
            case TFrameObjectKind::okAnimation:
                // Animation rows make no canvas control.
                break;
            }
        } catch (const std::exception &) {
            // One object that cannot be read keeps none of the others off the canvas.
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}
