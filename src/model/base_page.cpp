/*
 * Builds the base page's property grid from one static table of row definitions. Each entry gives
 * a row's name, caption, editor kind, whether it nests under the category row above, its designed
 * value, an optional start value, spin bounds, a hint and a handler name. BuildBaseInspector walks
 * the table in order and turns each entry into a typed row through MakeRow, parenting children to
 * the most recent category row. FillBasePickLists later swaps in the full shape and gradient
 * lists, and SetBaseStartValues rewrites the row texts from the Start column. BaseRowFieldNames is
 * derived from the same table, so a row added to the table reaches all four.
 */
#include "model/base_page.h"

#include "model/pick_lists.h"
#include "model/prop_grid_model.h"

#include <vector>

namespace {

// Editor kinds. Pick rows get a drop-down-only list and PickFree rows also accept typed text.
// Color and FileName both become button rows, and Category becomes a plain row flagged as a
// category.
enum class K { Category, Text, Pick, PickFree, Spin, Check, Color, FileName, Graphic };

struct TBaseRowDef
{
    // Key used by RowByName in FillBasePickLists and SetBaseStartValues, and by DesignedItems to
    // choose a row's list. If the grid refuses it when adding, BuildBaseInspector reports false.
    const char *Name;
    const char *Caption;
    K Kind;
    // The parent is the last Category entry earlier in the table. A child whose category failed to
    // add is skipped and makes BuildBaseInspector return false.
    bool Child;           // under the category row above
    // MakeRow always stores this as the row text, so it must never be nullptr. Entries with
    // nothing designed give an empty string.
    const char *Designed; // value as the form designs it
    // Read only by SetBaseStartValues. For example, Btn_Height is designed at 31 but starts at 60.
    const char *Start;    // value at start; nullptr = as designed
    // Read only for Spin rows. Entries that stop early take these defaults, so Btn_Glass_Depth
    // gets 0..50 with an increment of 1.
    double Min = 0, Max = 0, Increment = 1;
    const char *Hint = nullptr;
    // Text and Category rows never read this, and Color rows ignore it in favour of the shared
    // colour handlers. A nullptr here becomes an empty event name.
    const char *Handler = nullptr; // the row's own event (close-up, validate, toggle, edit button)
};

// Designed list for Btn_Shape. FillBasePickLists replaces it at start.
const QStringList kDesignedShapes = {"Circle",         "Ellipse",   "Square",
                                     "Rounded Square", "Rectangle", "Rounded Rect."};
// Designed list shared by both gradient-direction rows until FillBasePickLists replaces it.
const QStringList kDesignedGradients = {"Top/Bottom", "Bottom/Top",  "Left/Right",
                                        "Right/Left", "Rectangular", "Vertical"};

using namespace BaseHandlers;

// The base grid as the form designs it, in grid order.
const std::vector<TBaseRowDef> &BaseRows()
{
    // A function-local static, so the table is built once on first use. Table order is grid order,
    // and every category entry must come before its children.
    static const std::vector<TBaseRowDef> rows = {
        {"Btn_Shape", "Shape", K::Pick, false, "Rectangle", nullptr, 0, 0, 1,
         "Select the shape for your button", GeneralPickRowCloseUp},
        {"Btn_Height", "Height", K::Spin, false, "31", "60", 5, 0, 1, "Set the button height", ValueValidate},
        {"Btn_Width", "Width", K::Spin, false, "80", "468", 5, 0, 1, "Set the button width", ValueValidate},
        {"Btn_RoundedCorner", "Rounded/Dog Ear", K::Spin, false, "10", nullptr, 1, 100, 5, nullptr,
         ValueValidate},
        {"Btn_Glass_Depth", "Glass Refraction", K::Spin, false, "0", nullptr, 0, 50},
        {"Btn_Glass_Direction", "Glass Glare Direction", K::PickFree, false, "Top/Down", nullptr, 0, 0, 1,
         nullptr, GeneralPickRowCloseUp},
        {"Btn_BackgroundColor", "Background Color", K::Color, false, "clWhite", "clsilver", 0, 0, 1,
         "Background color of button"},
        {"Btn_BackgroundImage", "Background Image", K::FileName, false, "", nullptr, 0, 0, 1, nullptr,
         BackgroundImageEditButtonClick},
        {"Btn_GIF_Info", "GIF Info", K::Category, false, "", nullptr},
        {"Btn_GIF_Transparent", "Transparent", K::Check, true, "", nullptr},
        {"Btn_GIF_ColorOption", "Use Color From", K::Pick, true, "Lower Left Pixel", nullptr},
        {"Btn_GIF_TransparencyColor", "Transparent Color", K::Color, true, "clgray", nullptr},
        {"Btn_Image_Map_Info", "Image Map Info", K::Category, false, "", nullptr},
        {"Btn_Image_Map_Name", "Map Name", K::Text, true, "", nullptr},
        {"Btn_Image_Map_Border", "Image Border", K::Spin, true, "0", nullptr, 0, 10},
        {"Btn_Image_Map_URL", "Default URL", K::Text, true, "", nullptr},
        {"Btn_Fill_Info", "Fill", K::Category, false, "", nullptr},
        {"Btn_Fill_Style", "Style", K::Pick, true, "Gradient", "Solid", 0, 0, 1, nullptr,
         GeneralPickRowCloseUp},
        {"Btn_Fill_StartingColor", "Starting Color", K::Color, true, "clRed", "clwhite"},
        {"Btn_Fill_HighlightColor", "Highlight Color", K::Color, true, "$006666FF", nullptr},
        {"Btn_Fill_EndingColor", "Ending Color", K::Color, true, "$00000066", nullptr},
        {"Btn_Gradient_Direction", "Gradient Direction", K::Pick, true, "Top/Bottom", nullptr, 0, 0, 1,
         nullptr, GeneralPickRowCloseUp},
        {"Btn_Highlight_Position", "Highlight Position", K::Spin, true, "20", nullptr},
        {"Btn_Fill_Image", "Fill Image", K::Graphic, true, "", nullptr, 0, 0, 1, nullptr, FillImageValidate},
        {"Btn_Fill_Image_Tiled", "Fill Image Tiled", K::Check, true, "True", nullptr, 0, 0, 1, nullptr,
         FillImageTiledToggleClick},
        {"Btn_MouseOver_Info", "Mouseover Info", K::Category, false, "", nullptr},
        {"Btn_MouseOver_Gradient_Direction", "Gradient Direction", K::Pick, true, "Top/Bottom", nullptr, 0, 0,
         1, nullptr, GeneralPickRowCloseUp},
        {"Btn_MouseOver_StartingColor", "Starting Color", K::Color, true, "clblue", nullptr},
        {"Btn_MouseOver_HighlightColor", "Highlight Color", K::Color, true, "clSilver", nullptr},
        {"Btn_MouseOver_EndingColor", "Ending Color", K::Color, true, "clAqua", nullptr},
        {"Btn_Outline_Info", "Outline", K::Category, false, "", nullptr},
        {"Btn_Outline_Draw", "Outline Button", K::Check, true, "", "True", 0, 0, 1, nullptr,
         OutlineDrawToggleClick},
        {"Btn_Outline_Width", "Width", K::Spin, true, "1", "2", 0, 10, 1, nullptr, ValueValidate},
        {"Btn_Outline_Color", "Color", K::Color, true, "clBlack", nullptr},
        {"Btn_Shadow_Info", "Shadow", K::Category, false, "", nullptr},
        {"Btn_Shadow_Direction", "Orientation", K::Pick, true, "Lower Right", nullptr, 0, 0, 1, nullptr,
         GeneralPickRowCloseUp},
        {"Btn_Shadow_Color", "Color", K::Color, true, "clGray", nullptr},
        {"Btn_Shadow_Depth", "Depth", K::Spin, true, "3", nullptr, 0, 15, 1, nullptr, ValueValidate},
        {"Btn_Shadow_Style", "Style", K::Pick, true, "Solid", nullptr, 0, 0, 1, nullptr,
         GeneralPickRowCloseUp},
        {"Btn_Shadow_Outline", "Outline", K::Check, true, "", nullptr, 0, 0, 1, nullptr,
         ShadowOutlineToggleClick},
        {"Btn_Bevel_Info", "Bevel", K::Category, false, "", nullptr},
        {"Btn_Bevel_LightingDirection", "Lighting Direction", K::Pick, true, "None", nullptr, 0, 0, 1,
         nullptr, GeneralPickRowCloseUp},
        {"Btn_Bevel_Height", "Height", K::Spin, true, "3", nullptr, 0, 0, 1, nullptr, ValueValidate},
        {"Btn_Bevel_Blur", "Blur", K::Check, true, "True", nullptr, 0, 0, 1, nullptr, BevelBlurToggleClick},
    };
    return rows;
}

// The lists as the form designs them. Shapes and gradients are replaced at start by the full lists
// (FillBasePickLists); the others are the lists the rows keep.
QStringList DesignedItems(const QString &name)
{
    // Called only for Pick and PickFree rows. A name not listed here gets an empty list.
    if (name == QLatin1String("Btn_Shape"))
        return kDesignedShapes;
    if (name == QLatin1String("Btn_Gradient_Direction") ||
        name == QLatin1String("Btn_MouseOver_Gradient_Direction"))
        return kDesignedGradients;
    if (name == QLatin1String("Btn_Glass_Direction"))
        return GlassDirectionList().Items();
    if (name == QLatin1String("Btn_GIF_ColorOption"))
        return {"Lower Left Pixel", "Specified Color", "Background Color"};
    if (name == QLatin1String("Btn_Fill_Style"))
        return FillStyleList().Items();
    if (name == QLatin1String("Btn_Shadow_Direction"))
        return ShadowDirectionList().Items();
    if (name == QLatin1String("Btn_Shadow_Style"))
        return ShadowStyleList().Items();
    if (name == QLatin1String("Btn_Bevel_LightingDirection"))
        return BevelDirectionList().Items();
    return {};
}

std::unique_ptr<TPropGridTextRow> MakeRow(const TBaseRowDef &d)
{
    // Converted once up front because each kind routes it to a different event.
    const QString handler = d.Handler ? QString::fromLatin1(d.Handler) : QString();
    std::unique_ptr<TPropGridTextRow> row;
    switch (d.Kind) {
    case K::Category: {
        row = std::make_unique<TPropGridTextRow>();
        row->SetIsCategory(true);
        // Category rows use the shared caption painter and start expanded so that their children
        // are visible.
        row->SetOnDrawCaption(QString::fromLatin1(CategoryDrawCaption));
        row->SetExpanded(true);
        break;
    }
    case K::Text:
        row = std::make_unique<TPropGridTextRow>();
        break;
    case K::Pick:
    case K::PickFree: {
        auto pick = std::make_unique<TPropGridTextPickRow>();
        // True only for Pick, so PickFree rows allow free text alongside the list.
        pick->SetDropDownListStyle(d.Kind == K::Pick);
        pick->SetItems(DesignedItems(QString::fromLatin1(d.Name)));
        pick->SetOnCloseUp(handler);
        row = std::move(pick);
        break;
    }
    case K::Spin: {
        auto spin = std::make_unique<TPropGridTextSpinRow>();
        spin->SetMinValue(d.Min);
        spin->SetMaxValue(d.Max);
        spin->SetIncrement(d.Increment);
        spin->SetOnValidate(handler);
        row = std::move(spin);
        break;
    }
    case K::Check: {
        auto check = std::make_unique<TPropGridTextCheckRow>();
        check->SetOnToggleClick(handler);
        row = std::move(check);
        break;
    }
    case K::Color:
    case K::FileName: {
        auto button = std::make_unique<TPropGridTextButtonRow>();
        button->SetButtons({TStoredProperties{}}); // one ellipsis button
        // Color rows hide the edit cursor and paint their value through ColorDrawValue. FileName
        // rows get only the table's handler as their button event.
        if (d.Kind == K::Color) {
            button->SetHideEditCursor(true);
            button->SetOnDrawValue(QString::fromLatin1(ColorDrawValue));
            button->SetOnEditButtonClick(QString::fromLatin1(ColorEditButtonClick));
        } else {
            button->SetOnEditButtonClick(handler);
        }
        row = std::move(button);
        break;
    }
    case K::Graphic: {
        auto graphic = std::make_unique<TPropGridTextGraphicRow>();
        // The toolbar's custom button is captioned "Load..." and wired to FillImageCustomClick,
        // while the table's handler becomes the validate event.
        graphic->SetPopupToolBarButtons({"pbCut", "pbCopy", "pbPaste", "pbDelete", "pbCustom"});
        graphic->SetPopupToolBarCustomButtonCaption(QStringLiteral("Load..."));
        graphic->SetOnCustomClick(QString::fromLatin1(FillImageCustomClick));
        graphic->SetOnValidate(handler);
        row = std::move(graphic);
        break;
    }
    }
    // Each K value has a case above and row is dereferenced from here on, so any new kind needs
    // its own case.
    row->SetName(QString::fromLatin1(d.Name));
    row->SetCaption(QString::fromLatin1(d.Caption));
    row->SetText(QByteArray(d.Designed));
    // The hint is shown only when the entry has one; otherwise the row keeps its defaults.
    if (d.Hint) {
        row->SetHint(QString::fromLatin1(d.Hint));
        row->SetShowHint(true);
    }
    return row;
}

} // namespace

// The grid's own settings are applied first. Rows are then added between BeginUpdate and
// EndUpdate, and a failed row does not stop the rest from being added.
bool BuildBaseInspector(TPropGridModel &grid)
{
    grid.SetHint(QStringLiteral("Default button appearance option"));
    grid.SetDividerPosition(111);
    grid.SetOnEdited(QString::fromLatin1(GridEdited));
    grid.SetOnDblClick(QString::fromLatin1(GridDblClick));
    grid.SetOnGetEditColor(QString::fromLatin1(GridGetEditColor));
    grid.BeginUpdate();
    bool ok = true;
    // The most recently added category row. It becomes nullptr again when a category fails to add,
    // so that category's children are skipped.
    TPropGridTextRow *category = nullptr;
    for (const TBaseRowDef &d : BaseRows()) {
        if (d.Child && !category) { // its category could not be added
            ok = false;
            continue;
        }
        // Rows that are not children are added at the top level. In this table these are the rows
        // before the first category and the category rows themselves.
        TPropGridTextRow *added = grid.AddRow(MakeRow(d), d.Child ? category : nullptr);
        // Assigned before the null check on purpose: a failed category clears the parent, and its
        // children then fail through the check above.
        if (d.Kind == K::Category)
            category = added;
        if (!added)
            ok = false;
    }
    grid.EndUpdate();
    return ok;
}

// Each row is looked up by name and cast to a pick row. A row that is missing or of another type
// is silently left as designed.
void FillBasePickLists(TPropGridModel &grid)
{
    if (auto *shape = grid.RowByNameAs<TPropGridTextPickRow>(QStringLiteral("Btn_Shape")))
        shape->SetItems(BannerShapeList().Items());
    if (auto *gradient = grid.RowByNameAs<TPropGridTextPickRow>(QStringLiteral("Btn_Gradient_Direction")))
        gradient->SetItems(GradientDirectionList().Items());
    if (auto *mouseOver =
            grid.RowByNameAs<TPropGridTextPickRow>(QStringLiteral("Btn_MouseOver_Gradient_Direction")))
        mouseOver->SetItems(GradientDirectionList().Items());
}

// Category rows carry no value and are skipped. Rows without a Start fall back to Designed, so
// this also resets any edited value; for example, Btn_Fill_Style becomes "Solid" and Btn_Shape
// becomes "Rectangle".
void SetBaseStartValues(TPropGridModel &grid)
{
    for (const TBaseRowDef &d : BaseRows()) {
        if (d.Kind == K::Category)
            continue;
        // Rows absent from the grid are passed over.
        if (TPropGridTextRow *row = grid.RowByName(QString::fromLatin1(d.Name)))
            row->SetText(QByteArray(d.Start ? d.Start : d.Designed));
    }
}

// Built once from the table. Of its 44 entries, 41 names remain, because the other four category
// rows (GIF, image map, mouse-over and bevel) stay in the list.
const QStringList &BaseRowFieldNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const TBaseRowDef &d : BaseRows()) {
            const QString name = QString::fromLatin1(d.Name);
            if (name != QLatin1String("Btn_Fill_Info") && name != QLatin1String("Btn_Outline_Info") &&
                name != QLatin1String("Btn_Shadow_Info"))
                list << name;
        }
        return list;
    }();
    return names;
}
