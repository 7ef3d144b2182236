/*
 * Rewrites text rows of a base property grid when a picture becomes the base's fill. Two helpers
 * look rows up by name and skip missing ones. SetToFirstItem takes the first item of a pick row's
 * own list rather than a fixed text, so it also skips a row that is not a pick row or has no
 * items.
 */
#include "compose/base_picture.h"

#include "model/prop_grid_model.h"
#include "model/prop_grid_rows.h"

namespace {

void SetRow(const TPropGridModel &grid, const char *name, const QString &text)
{
    if (TPropGridTextRow *row = grid.RowByName(QString::fromLatin1(name)))
        row->SetTextString(text);
}

// The first item of a pick row's list: "None" for the shadow and the lighting direction.
void SetToFirstItem(const TPropGridModel &grid, const char *name)
{
    auto *row = grid.RowByNameAs<TPropGridTextPickRow>(QString::fromLatin1(name));
    if (row && !row->Items().isEmpty())
        row->SetTextString(row->Items().constFirst());
}

} // namespace

void BasePictureLoaded(TPropGridModel &base)
{
    SetRow(base, "Btn_Shape", QStringLiteral("Rectangle"));
    SetToFirstItem(base, "Btn_Bevel_LightingDirection");
}

bool BaseFillIsGraphic(const TPropGridModel &base)
{
    const TPropGridTextRow *row = base.RowByName(QStringLiteral("Btn_Fill_Style"));
    return row && row->TextString().compare(QLatin1String("Graphic"), Qt::CaseInsensitive) == 0;
}

void FlattenBaseToPicture(TPropGridModel &base, int width, int height)
{
    SetRow(base, "Btn_Shape", QStringLiteral("Rectangle"));
    SetRow(base, "Btn_Outline_Draw", QStringLiteral("False"));
    SetRow(base, "Btn_Fill_Style", QStringLiteral("Graphic"));
    // The picture's size is written unchecked; a size outside MinBaseSize..MaxBaseSize throws
    // EConvertError when the base is next formatted.
    SetRow(base, "Btn_Width", QString::number(width));
    SetRow(base, "Btn_Height", QString::number(height));
    SetToFirstItem(base, "Btn_Shadow_Direction");
    SetToFirstItem(base, "Btn_Bevel_LightingDirection");
}
