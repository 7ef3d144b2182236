/*
 * Fills a design's named base rows with random values: pick rows get an item drawn from their own
 * list, colour rows a table colour as text, and numeric rows a number below 20. Each value goes to
 * its row by name, and a row that is absent is skipped while its draw is still made. The number
 * and order of draws is fixed, so one seed yields one design.
 */
#include "model/random_design.h"

#include "model/prop_grid_model.h"
#include "model/prop_grid_rows.h"
#include "platform/random.h"

const std::array<TColor, 52> &RandomColorTable()
{
    // Read by position only: RandomColorText draws an index below the table size and formats that
    // entry, so reordering the entries changes what a fixed seed produces.
    static const std::array<TColor, 52> table = {
        0x00000000, 0x00000080, 0x00008000, 0x00008080, 0x00800000, 0x00800080, 0x00808000, 0x00808080,
        0x00C0C0C0, 0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00FF0000, 0x00FF00FF, 0x00FFFF00, 0x00FFFFFF,
        0x00C0DCC0, 0x00F0CAA6, 0x00F0FBFF, 0x00A4A0A0, 0x008080FF, 0x00404080, 0x00000040, 0x0080FFFF,
        0x004080FF, 0x000080FF, 0x00004080, 0x0080FF80, 0x0000FF80, 0x00004000, 0x00408080, 0x0080FF00,
        0x0040FF00, 0x00408000, 0x00404000, 0x00FFFF80, 0x00804000, 0x00808040, 0x00FF8000, 0x00C08000,
        0x00FF8080, 0x00A00000, 0x00400000, 0x00C080FF, 0x00C08080, 0x00400080, 0x00400040, 0x00FF80FF,
        0x008000FF, 0x00FF0080, 0x00800040, 0x00CCBDB5,
    };
    return table;
}

namespace {

void SetRow(TPropGridModel &base, const char *name, const QString &text)
{
    // A name no row has is ignored, so a design lacking one of these rows still gets the rest.
    if (TPropGridTextRow *row = base.RowByName(QString::fromLatin1(name)))
        row->SetTextString(text);
}

// A uniformly drawn item of a pick row's list; the row keeps its text when the list is empty or the
// row is missing. The draw is made either way, so that the later draws do not depend on it.
QString DrawItem(TPropGridModel &base, const char *name)
{
    auto *row = base.RowByNameAs<TPropGridTextPickRow>(QString::fromLatin1(name));
    const QStringList items = row ? row->Items() : QStringList();
    const int i = Random(static_cast<int>(items.size()));
    if (items.isEmpty())
        return row ? row->TextString() : QString();
    SetRow(base, name, items.at(i));
    return items.at(i);
}

QString RandomColorText()
{
    const auto &table = RandomColorTable();
    return ColorToString(table[static_cast<size_t>(Random(static_cast<int>(table.size())))]);
}

} // namespace

void RandomButtonFill(TPropGridModel &base)
{
    // Draws are consumed in a set order (depth, starting colour, ending colour, direction); the
    // mouse-over rows only copy, so they take no draws.
    SetRow(base, "Btn_Glass_Depth", QString::number(Random(20)));
    const QString start = RandomColorText();
    const QString end = RandomColorText();
    SetRow(base, "Btn_Fill_StartingColor", start);
    SetRow(base, "Btn_Fill_EndingColor", end);
    const QString direction = DrawItem(base, "Btn_Gradient_Direction");
    SetRow(base, "Btn_MouseOver_StartingColor", end);
    SetRow(base, "Btn_MouseOver_EndingColor", start);
    SetRow(base, "Btn_MouseOver_Gradient_Direction", direction);
}

void RandomButtonDesign(TPropGridModel &base)
{
    // The three list draws come first, then the corner, then the fill's four; reordering them
    // changes which design a fixed seed gives.
    DrawItem(base, "Btn_Shape");
    DrawItem(base, "Btn_Shadow_Direction");
    DrawItem(base, "Btn_Shadow_Style");
    SetRow(base, "Btn_RoundedCorner", QString::number(Random(20)));
    RandomButtonFill(base);
}
