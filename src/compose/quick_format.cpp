/*
 * Turns quick-format toolbar tags into changes. The base grid's rows are set either to an item of
 * their pick list, chosen by position, or to given text. Label and image controls are changed
 * directly. Rows are looked up by name, and a missing row or an out-of-range tag leaves things as
 * they were, reported by false, -1 or staNone.
 */
#include "compose/quick_format.h"

#include "model/pick_lists.h"
#include "model/prop_grid_model.h"
#include "model/prop_grid_rows.h"
#include "platform/image.h"
#include "render/ez_label.h"

namespace {

TPropGridTextPickRow *PickRow(const TPropGridModel &grid, const char *name)
{
    return grid.RowByNameAs<TPropGridTextPickRow>(QString::fromLatin1(name));
}

// Sets a pick row to its item at index; false when there is no such item.
bool SetToItem(const TPropGridModel &grid, const char *name, int index)
{
    TPropGridTextPickRow *row = PickRow(grid, name);
    // The index is checked against the row's own item list, so a negative tag or one past the list
    // writes nothing.
    if (!row || index < 0 || index >= row->Items().size())
        return false;
    row->SetTextString(row->Items().at(index));
    return true;
}

} // namespace

TShapeToolAction ApplyShapeTool(TPropGridModel &base, int tag)
{
    switch (tag) {
    case 0:
        // SetToItem's result is ignored, so staFormat is returned even when the fill style row is
        // missing.
        SetToItem(base, "Btn_Fill_Style", 0);
        return TShapeToolAction::staFormat;
    case 1:
    case 2:
    case 3:
    case 4:
        SetToItem(base, "Btn_Fill_Style", 1);
        // Example: tag 3 picks gradient direction item 2, so tags 1 to 4 cover the first four
        // directions in list order.
        SetToItem(base, "Btn_Gradient_Direction", tag - 1);
        return TShapeToolAction::staFormat;
    case 5:
    case 6: {
        SetToItem(base, "Btn_Fill_Style", 2);
        // Tag 6 returns before the fill image row is looked at.
        if (tag == 6)
            return TShapeToolAction::staPlasma;
        const TPropGridTextRow *image = base.RowByName(QStringLiteral("Btn_Fill_Image"));
        // Only an existing, empty Btn_Fill_Image row asks for a picture to be loaded; a missing
        // row gives staFormat.
        return image && image->Text().isEmpty() ? TShapeToolAction::staLoadPicture
                                                : TShapeToolAction::staFormat;
    }
    default:
        return TShapeToolAction::staNone;
    }
}

QStringList PickRowItems(const TPropGridModel &base, const QString &rowName)
{
    const auto *row = base.RowByNameAs<TPropGridTextPickRow>(rowName);
    return row ? row->Items() : QStringList();
}

bool AssignRowFromMenu(TPropGridModel &base, const QString &rowName, const QString &itemText)
{
    TPropGridTextRow *row = base.RowByName(rowName);
    if (!row)
        return false;
    row->SetTextString(itemText);
    return true;
}

int ApplyShadowDirection(TPropGridModel &base, int tag)
{
    // The tag serves both as item index and as return value, so the caller ticks the menu entry
    // with that same tag.
    return SetToItem(base, "Btn_Shadow_Direction", tag) ? tag : -1;
}

int CheckedShadowDirection(const TPropGridModel &base)
{
    const TPropGridTextPickRow *row = PickRow(base, "Btn_Shadow_Direction");
    return row ? PickPosition(row->Items(), row->TextString()) : -1;
}

void ApplyStartingColor(TPropGridModel &base, TColor color)
{
    if (TPropGridTextRow *row = base.RowByName(QStringLiteral("Btn_Fill_StartingColor")))
        row->SetTextString(ColorToString(color));
}

bool ToggleImageTransparency(TImage &image)
{
    image.SetTransparent(!image.Transparent());
    return image.Transparent();
}

bool ToggleFontStyle(TEZLabel &label, int tag)
{
    static const TFontStyle bits[] = {fsBold, fsItalic, fsUnderline};
    if (tag < 0 || tag > 2)
        return false;
    TFont font = label.Font();
    // XOR flips only the chosen bit, and the state returned is read back from the font that was
    // set.
    font.SetStyle(font.Style() ^ bits[tag]);
    label.SetFont(font);
    return (font.Style() & bits[tag]) != 0;
}

void ApplyTextAlignment(TEZLabel &label, int tag)
{
    static const TAlignment alignments[] = {TAlignment::taLeftJustify, TAlignment::taCenter,
                                            TAlignment::taRightJustify};
    if (tag >= 0 && tag <= 2)
        label.SetAlignment(alignments[tag]);
}

void ApplyCaptionStyle(TEZLabel &label, const TPropGridModel *grid, int tag)
{
    static const T3DEffect effects[] = {T3DEffect::Normal3d, T3DEffect::Resit3d, T3DEffect::Raised3d,
                                        T3DEffect::Shadowed3d};
    if (tag < 0 || tag > 3)
        return;
    label.SetAStyle3D(effects[tag]);
    // Normal needs no shade, and without a grid the effect is set but the shade is kept.
    if (tag == 0 || !grid)
        return;
    QString category = label.Name();
    // Every "Caption" in the name is replaced; for example "Caption3" with tag 3 looks up
    // "Text3_Attributes_Shadow_Color".
    category.replace(QStringLiteral("Caption"), QStringLiteral("Text"));
    const QString suffix = tag == 3 ? QStringLiteral("_Attributes_Shadow_Color")
                                    : QStringLiteral("_Attributes_LRHighlightColor");
    TColor shade = 0;
    // When the text is no colour, shade goes unused and the label keeps its previous shade.
    if (const TPropGridTextRow *row = grid->RowByName(category + suffix);
        row && TryStringToColor(row->TextString(), shade))
        label.SetAShadeRightBottom(shade);
}

void ApplyCaptionColor(TEZLabel &label, TColor color)
{
    TFont font = label.Font();
    font.SetColor(color);
    label.SetFont(font);
}
