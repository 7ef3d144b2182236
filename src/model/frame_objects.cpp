/*
 * Builds, renames, copies and classifies the objects on frame pages. Each object kind is a
 * TObjectKindDef giving a category prefix, a caption, a control prefix and a table of
 * TObjectRowDef entries. AddObject numbers a new object, BuildObjectTree expands the table into a
 * detached category tree through MakeObjectRow, and the tree is inserted into the grid in one
 * step. Values and pick lists that depend on the base page arrive through a TObjectContext filled
 * by ObjectContextFromBase. The remaining functions map row names to control names and back, add
 * missing rows to existing text objects, duplicate a whole frame grid under fresh numbers, and
 * decide which frame-navigation commands apply.
 */
#include "model/frame_objects.h"

#include "model/name_registry.h"
#include "model/pick_lists.h"
#include "model/prop_grid_model.h"

#include <QSet>

#include <functional>

namespace {

using R = TObjectRowKind;
using V = TObjectValueSource;
using I = TObjectItemsSource;

// The fourth column is the depth: 1 sits directly under the object's category, and deeper rows
// nest under the nearest shallower row before them. The Name row shows the control name and is
// read-only.
const std::vector<TObjectRowDef> kTextRows = {
    {"Name", "Name", R::orText, 1, "", V::vsControlName, 0, 0, 1, nullptr, I::isLiteral, 0, true},
    {"Caption", "Caption", R::orText, 1, "", V::vsCaptionText, 0, 0, 1, nullptr, I::isLiteral, 255},
    {"Alignment", "Alignment", R::orPickFree, 1, "Center", V::vsLiteral, 0, 0, 1, nullptr,
     I::isTextAlignment},
    {"Direction", "Direction", R::orPick, 1, "Normal", V::vsLiteral, 0, 0, 1, nullptr, I::isTextDirection},
    {"Transparent", "Transparent", R::orCheck, 1, "True"},
    {"BackgroundColor", "Background Color", R::orColor, 1, "clWhite"},
    {"Border", "Border", R::orGroup, 1},
    {"Border_Visible", "Visible", R::orCheck, 2, "False"},
    {"Border_Color", "Color", R::orColor, 2, "clBlack"},
    {"Font", "Font", R::orGroup, 1},
    {"Font_Name", "Name", R::orPickFree, 2, "Arial", V::vsLiteral, 0, 0, 1, nullptr, I::isFontNames},
    {"Font_Size", "Size", R::orSpin, 2, "10", V::vsLiteral, 5, 150},
    {"Font_Color", "Color", R::orColor, 2, "clBlack"},
    {"Font_MouseOverColor", "MouseOver Color", R::orColor, 2, "clWhite"},
    {"Font_Style", "Style", R::orGroup, 2},
    {"Font_Style_Bold", "Bold", R::orCheck, 3, "False"},
    {"Font_Style_Italics", "Italics", R::orCheck, 3, "False"},
    {"Font_Style_Underline", "Underline", R::orCheck, 3, "False"},
    {"Font_Style_StrikeOut", "StrikeOut", R::orCheck, 3, "False"},
    {"Position", "Position", R::orGroup, 1},
    {"Position_Top", "Top", R::orSpin, 2, "0", V::vsLiteral, 0, 1000},
    {"Position_Left", "Left", R::orSpin, 2, "0", V::vsLiteral, 0, 1000},
    {"Position_Width", "Width", R::orSpin, 2, "0", V::vsLiteral, 5, 1000},
    {"Position_Height", "Height", R::orSpin, 2, "0", V::vsLiteral, 5, 1000},
    {"Attributes", "Attributes", R::orGroup, 1},
    {"Attributes_Style", "Style", R::orPickFree, 2, "Normal", V::vsLiteral, 0, 0, 1, nullptr, I::isTextStyle},
    {"Attributes_ULHighlightColor", "UL Highlight Color", R::orColor, 2, "clGray"},
    {"Attributes_LRHighlightColor", "LR Highlight Color", R::orColor, 2, "clWhite"},
    {"Attributes_Shadow", "Shadow", R::orGroup, 2},
    {"Attributes_Shadow_Blur", "Blur", R::orCheck, 3, "False"},
    {"Attributes_Shadow_Color", "Color", R::orColor, 3, "clGray"},
    {"Attributes_Shadow_Offset", "Offset", R::orGroup, 3},
    {"Attributes_Shadow_Offset_Horizontal", "Horizontal", R::orSpin, 4, "1", V::vsLiteral, -10, 10},
    {"Attributes_Shadow_Offset_Vertical", "Vertical", R::orSpin, 4, "1", V::vsLiteral, -10, 10},
    {"Image_Map_URL", "Image Map URL", R::orText, 1, "", V::vsLiteral, 0, 0, 1, nullptr, I::isLiteral, 255},
};

// Spin rows without bounds here keep the TObjectRowDef defaults.
const std::vector<TObjectRowDef> kImageRows = {
    {"Name", "Name", R::orText, 1, "", V::vsControlName, 0, 0, 1, nullptr, I::isLiteral, 0, true},
    {"Left", "Left", R::orSpin, 1, "0"},
    {"Top", "Top", R::orSpin, 1, "0"},
    {"Translucent", "Translucent", R::orSpin, 1, "255", V::vsLiteral, 0, 255, 10},
    {"Transparent", "Transparent", R::orCheck, 1, "False"},
    {"Image", "Image", R::orGraphic, 1, ""},
    {"Image_Map_URL", "Image Map URL", R::orText, 1, "", V::vsLiteral, 0, 0, 1, nullptr, I::isLiteral, 255},
};

// Height starts at the base page's height, taken from the context.
const std::vector<TObjectRowDef> kLineRows = {
    {"Name", "Name", R::orText, 1, "", V::vsControlName, 0, 0, 1, nullptr, I::isLiteral, 0, true},
    {"Left", "Left", R::orSpin, 1, "0"},
    {"Top", "Top", R::orSpin, 1, "0"},
    {"Width", "Width", R::orSpin, 1, "10"},
    {"Height", "Height", R::orSpin, 1, "", V::vsBaseHeight},
    {"LineWidth", "Line Width", R::orSpin, 1, "1"},
    {"ArrowLocation", "Arrow Location", R::orPick, 1, "Both", V::vsLiteral, 0, 0, 1, nullptr,
     I::isArrowLocation},
    {"Direction", "Direction", R::orPick, 1, "Vertical", V::vsLiteral, 0, 0, 1, nullptr, I::isLineDirection},
    {"Color", "Color", R::orColor, 1, "clBlack"},
};

// Width and Height start at half the base size. The Shadow and Bevel picks start at the first item
// of the base page's list, or empty when that list is empty.
const std::vector<TObjectRowDef> kShapeRows = {
    {"Name", "Name", R::orText, 1, "", V::vsControlName, 0, 0, 1, nullptr, I::isLiteral, 0, true},
    {"Shape", "Shape", R::orPick, 1, "Rectangle", V::vsLiteral, 0, 0, 1, nullptr, I::isBaseShapes},
    {"Left", "Left", R::orSpin, 1, "0"},
    {"Top", "Top", R::orSpin, 1, "0"},
    {"Width", "Width", R::orSpin, 1, "", V::vsHalfBaseWidth},
    {"Height", "Height", R::orSpin, 1, "", V::vsHalfBaseHeight},
    {"GlassReflection", "Glass Reflection", R::orSpin, 1, "0"},
    {"GradientHighlightPosition", "Gradient Highlight Position", R::orSpin, 1, "20"},
    {"DefaultColors", "Default Colors", R::orGroup, 1},
    {"DefaultColors_Color", "Color", R::orColor, 2, "clBlack"},
    {"DefaultColors_GradientHighlightColor", "Gradient Highlight Color", R::orColor, 2, "clSilver"},
    {"DefaultColors_GradientColor", "Gradient Color", R::orColor, 2, "clGray"},
    {"DefaultColors_GradientStyle", "Gradient Style", R::orPick, 2, "Top/Bottom", V::vsLiteral, 0, 0, 1,
     nullptr, I::isBaseGradients},
    {"MouseOverColors", "MouseOver Colors", R::orGroup, 1},
    {"MouseOverColors_Enabled", "Enabled", R::orCheck, 2, "False"},
    {"MouseOverColors_Color", "Color", R::orColor, 2, "clBlack"},
    {"MouseOverColors_GradientHighlightColor", "Gradient Highlight Color", R::orColor, 2, "clSilver"},
    {"MouseOverColors_GradientColor", "Gradient Color", R::orColor, 2, "clSilver"},
    {"MouseOverColors_GradientStyle", "Gradient Style", R::orPick, 2, "Top/Bottom", V::vsLiteral, 0, 0, 1,
     nullptr, I::isBaseGradients},
    {"Border", "Border", R::orGroup, 1},
    {"Border_Visible", "Visible", R::orCheck, 2, "True"},
    {"Border_Width", "Width", R::orSpin, 2, "1", V::vsLiteral, 1, 55, 1},
    {"Border_Color", "Color", R::orColor, 2, "clBlack"},
    {"Shadow", "Shadow", R::orGroup, 1},
    {"Shadow_Direction", "Direction", R::orPick, 2, "", V::vsFirstItem, 0, 0, 1, nullptr,
     I::isBaseShadowDirs},
    {"Shadow_Style", "Style", R::orPick, 2, "", V::vsFirstItem, 0, 0, 1, nullptr, I::isBaseShadowStyle},
    {"Shadow_Depth", "Depth", R::orSpin, 2, "1", V::vsLiteral, 1, 55, 1},
    {"Shadow_Color", "Color", R::orColor, 2, "clBlack"},
    {"Bevel", "Bevel", R::orGroup, 1},
    {"Bevel_Direction", "Direction", R::orPick, 2, "", V::vsFirstItem, 0, 0, 1, nullptr, I::isBaseBevelDirs},
    {"Bevel_Depth", "Depth", R::orSpin, 2, "1", V::vsLiteral, 1, 55, 1},
    {"Bevel_Blend", "Blend", R::orCheck, 2, "True"},
};

// The animation group has no Name row and no control prefix. The pipe-separated text is the Items
// column, which ReplaceMode's value indexes into.
const std::vector<TObjectRowDef> kAnimationRows = {
    {"DelaySpeed", "Delay Speed", R::orSpin, 1, "", V::vsAnimationSpeed},
    {"ReplaceMode", "Replace Mode", R::orPickFree, 1, "", V::vsReplaceMode, 0, 0, 1,
     "Do Not Remove|Previous|With Background Color"},
};

// ObjectKindDef indexes this vector by enumerator value, so entry order must match
// TFrameObjectKind. The text kind's caption is empty because BuildObjectTree builds it from the
// caption text instead.
const std::vector<TObjectKindDef> kKinds = {
    {TFrameObjectKind::okText, "Button_Text_", "", "Button_Caption_", "Text", "Caption", &kTextRows},
    {TFrameObjectKind::okImage, "Button_Graphic_", "Button Graphic", "Button_Image_", "Graphic", "Image",
     &kImageRows},
    {TFrameObjectKind::okLine, "Button_Line_", "Button Line", "Button_LineObject_", "Line", "LineObject",
     &kLineRows},
    {TFrameObjectKind::okShape, "Button_Shape_", "Button Shape", "Button_ShapeObject_", "Shape",
     "ShapeObject", &kShapeRows},
    {TFrameObjectKind::okAnimation, "Animation_Properties_", "Animation Properties", "", "", "",
     &kAnimationRows},
};

// Context lists are the base page's current lists. A literal source with no Items gives an empty
// list.
QStringList ItemsOf(const TObjectRowDef &def, const TObjectContext &context)
{
    switch (def.ItemsSource) {
    case I::isLiteral:
        return def.Items ? QString::fromLatin1(def.Items).split(u'|') : QStringList();
    case I::isFontNames:
        return context.FontNames;
    case I::isBaseShapes:
        return context.BaseShapes;
    case I::isBaseGradients:
        return context.BaseGradients;
    case I::isBaseShadowDirs:
        return context.BaseShadowDirs;
    case I::isBaseShadowStyle:
        return context.BaseShadowStyles;
    case I::isBaseBevelDirs:
        return context.BaseBevelDirs;
    case I::isTextAlignment:
        return TextAlignmentList().Items();
    case I::isTextDirection:
        return TextDirectionList().Items();
    case I::isTextStyle:
        return TextStyleList().Items();
    case I::isArrowLocation:
        return ArrowLocationList().Items();
    case I::isLineDirection:
        return LineDirectionList().Items();
    }
    return {};
}

// Group rows never reach this. vsHalfBaseWidth uses integer division, so a base width of 81 gives
// 40.
QString ValueOf(const TObjectRowDef &def, const TObjectContext &context, const QString &controlName,
                const QString &captionText, const QStringList &items)
{
    switch (def.ValueSource) {
    case V::vsLiteral:
        return QString::fromLatin1(def.Value);
    case V::vsControlName:
        return controlName;
    case V::vsCaptionText:
        return captionText;
    case V::vsBaseHeight:
        return QString::number(context.BaseHeight);
    case V::vsHalfBaseWidth:
        return QString::number(context.BaseWidth / 2);
    case V::vsHalfBaseHeight:
        return QString::number(context.BaseHeight / 2);
    case V::vsFirstItem:
        return items.value(0);
    case V::vsAnimationSpeed:
        return QString::number(context.AnimationSpeed);
    case V::vsReplaceMode:
        // A setting outside the list gives an empty value rather than a guess.
        return items.value(context.ReplaceMode);
    }
    return {};
}

// Empty when the row is missing or is not a pick row.
QStringList PickItems(const TPropGridModel &base, const char *name)
{
    const auto *row = base.RowByNameAs<TPropGridTextPickRow>(QString::fromLatin1(name));
    return row ? row->Items() : QStringList();
}

// Trimmed before parsing: " 60 " gives 60, while a missing row or a non-number such as "abc" gives
// 0.
int RowInt(const TPropGridModel &base, const char *name)
{
    const TPropGridTextRow *row = base.RowByName(QString::fromLatin1(name));
    return row ? row->TextString().trimmed().toInt() : 0;
}

std::unique_ptr<TPropGridTextRow> MakeCategoryRow(const QString &name, const QString &caption)
{
    auto row = std::make_unique<TPropGridTextRow>();
    row->SetIsCategory(true);
    row->SetOnDrawCaption(QString::fromLatin1(ObjectHandlers::CategoryDrawCaption));
    row->SetName(name);
    row->SetCaption(caption);
    return row;
}

// Builds the category row with its children, detached from any grid.
std::unique_ptr<TPropGridTextRow> BuildObjectTree(const TObjectKindDef &kind, int number,
                                                  const TObjectContext &context, const QString &captionText)
{
    // For number 3 of the text kind, the category is Button_Text_3, the control is
    // Button_Caption_3, and child rows are named like Button_Text_3_Font_Style_Bold.
    const QString n = QString::number(number);
    const QString category = QString::fromLatin1(kind.CategoryPrefix) + n;
    const QString controlName = *kind.ControlPrefix ? QString::fromLatin1(kind.ControlPrefix) + n : QString();
    // The caption text appears twice; "Hi" becomes "Hi(Hi)".
    const QString caption = kind.Kind == TFrameObjectKind::okText ? captionText + u'(' + captionText + u')'
                                                                  : QString::fromLatin1(kind.Caption);
    auto root = MakeCategoryRow(category, caption);
    // parents[d] holds the latest row at depth d, and resizing to a row's depth leaves that row's
    // parent at the back. For example, after Font_Style (depth 2), Font_Style_Bold (depth 3) sees
    // [root, Font, Font_Style]. Depth must therefore be at least 1 and no more than one deeper
    // than the previous row.
    std::vector<TPropGridTextRow *> parents = {root.get()};
    for (const TObjectRowDef &def : *kind.Rows) {
        auto row = MakeObjectRow(def, context, controlName, captionText);
        row->SetName(category + u'_' + QString::fromLatin1(def.Suffix));
        // Rows are built before the tree joins a grid, so adding a child cannot fail here.
        parents.resize(size_t(def.Depth));
        TPropGridTextRow *parent = parents.back();
        TPropGridTextRow *raw = row.get();
        TPropGridModel::AppendChild(*parent, std::move(row));
        parents.push_back(raw);
    }
    return root;
}

TPropGridTextRow *AddObject(TPropGridModel &grid, const TObjectKindDef &kind, const TObjectContext &context,
                            const QString &captionText, QString &name)
{
    // With a registry, the number is free across the whole design rather than only in this grid.
    const int number = FirstFreeObjectNumber(grid, QString::fromLatin1(kind.CategoryPrefix));
    grid.BeginUpdate();
    auto tree = BuildObjectTree(kind, number, context, captionText);
    const bool animation = kind.Kind == TFrameObjectKind::okAnimation;
    // Objects go on top (the first top-level row is the topmost object) and open one level;
    // the animation group goes last and stays shut.
    tree->SetExpanded(!animation);
    // Either call can return nullptr, for example when a name clashes. The name below is then
    // empty.
    TPropGridTextRow *added = animation ? grid.AddRow(std::move(tree)) : grid.InsertRow(0, std::move(tree));
    grid.EndUpdate();
    // Only a non-animation object that was actually added reports a control name.
    name =
        added && !animation ? QString::fromLatin1(kind.ControlPrefix) + QString::number(number) : QString();
    return added;
}

// Must match the animation kind's category prefix in kKinds.
const QString kAnimationPrefix = QStringLiteral("Animation_Properties_");

// Tests run in list order and the first word found, compared case-sensitively, decides the kind.
// The order of each caller's list therefore matters.
bool ContainsFirst(const QString &name,
                   std::initializer_list<std::pair<const char *, TFrameObjectKind>> tests,
                   TFrameObjectKind &kind)
{
    for (const auto &[word, k] : tests)
        if (name.contains(QLatin1String(word), Qt::CaseSensitive)) {
            kind = k;
            return true;
        }
    return false;
}

// Replaces only the first occurrence; the text is returned unchanged when the word is absent.
QString ReplaceFirst(const QString &text, const QString &what, const QString &with)
{
    const int at = text.indexOf(what);
    if (at < 0)
        return text;
    QString result = text;
    return result.replace(at, what.size(), with);
}

// Only the first listed word present in the name is replaced, once. For example, Button_Text_2
// maps to Button_Caption_2, and Button_ShapeObject_1 maps back to Button_Shape_1 because
// "ShapeObject" is found before any shorter word.
QString ReplaceFirstOf(const QString &name,
                       std::initializer_list<std::pair<const char *, const char *>> words)
{
    for (const auto &[from, to] : words)
        if (name.contains(QLatin1String(from)))
            return ReplaceFirst(name, QString::fromLatin1(from), QString::fromLatin1(to));
    return name;
}

// The name and text are copied explicitly alongside CloneProperties. Children are cloned
// recursively, and the result belongs to no grid.
std::unique_ptr<TPropGridTextRow> CloneTree(const TPropGridTextRow &source)
{
    auto copy = source.CloneProperties();
    copy->SetName(source.Name());
    copy->SetText(source.Text());
    for (int i = 0; i < source.ChildCount(); ++i)
        TPropGridModel::AppendChild(*copy, CloneTree(*source.Child(i)));
    return copy;
}

// Visits a row before its children, depth first.
template <class F> void ForEachRow(TPropGridTextRow &row, F &&f)
{
    f(row);
    for (int i = 0; i < row.ChildCount(); ++i)
        ForEachRow(*row.Child(i), f);
}

// The handlers a row class carries on a frame page, whatever the copied row held.
void AttachFrameHandlers(TPropGridTextRow &row)
{
    using namespace ObjectHandlers;
    // Frame-page rows get fixed handler names whatever the source held. Every button row is set up
    // as a colour row.
    if (row.IsCategory())
        row.SetOnDrawCaption(QString::fromLatin1(CategoryDrawCaption));
    if (auto *pick = dynamic_cast<TPropGridTextPickRow *>(&row))
        pick->SetOnCloseUp(QString::fromLatin1(GeneralPickRowCloseUp));
    else if (auto *check = dynamic_cast<TPropGridTextCheckRow *>(&row))
        check->SetOnToggleClick(QString::fromLatin1(GeneralCheckBoxRowToggleClick));
    else if (auto *button = dynamic_cast<TPropGridTextButtonRow *>(&row)) {
        button->SetHideEditCursor(true);
        button->SetOnDrawValue(QString::fromLatin1(ColorDrawValue));
        button->SetOnEditButtonClick(QString::fromLatin1(ColorEditButtonClick));
    }
}

} // namespace

// The shared kind table, in enumerator order.
const std::vector<TObjectKindDef> &ObjectKinds()
{
    return kKinds;
}

const TObjectKindDef &ObjectKindDef(TFrameObjectKind kind)
{
    // No bounds check is made, so kind must be a listed enumerator.
    return kKinds[size_t(kind)];
}

// Sizes come from the row texts and are 0 when a row is missing. Lists are empty when a pick row
// is missing.
TObjectContext ObjectContextFromBase(const TPropGridModel &baseGrid)
{
    TObjectContext c;
    c.BaseWidth = RowInt(baseGrid, "Btn_Width");
    c.BaseHeight = RowInt(baseGrid, "Btn_Height");
    c.BaseShapes = PickItems(baseGrid, "Btn_Shape");
    c.BaseGradients = PickItems(baseGrid, "Btn_Gradient_Direction");
    c.BaseShadowDirs = PickItems(baseGrid, "Btn_Shadow_Direction");
    c.BaseShadowStyles = PickItems(baseGrid, "Btn_Shadow_Style");
    c.BaseBevelDirs = PickItems(baseGrid, "Btn_Bevel_LightingDirection");
    return c;
}

// Spin and text rows get no handlers here. Group rows are left without a value, and every row gets
// the definition's maximum length and read-only flag.
std::unique_ptr<TPropGridTextRow> MakeObjectRow(const TObjectRowDef &def, const TObjectContext &context,
                                                const QString &controlName, const QString &captionText)
{
    using namespace ObjectHandlers;
    const QStringList items = ItemsOf(def, context);
    std::unique_ptr<TPropGridTextRow> row;
    switch (def.Kind) {
    case R::orGroup:
    case R::orText:
        row = std::make_unique<TPropGridTextRow>();
        break;
    case R::orPick:
    case R::orPickFree: {
        auto pick = std::make_unique<TPropGridTextPickRow>();
        pick->SetDropDownListStyle(def.Kind == R::orPick);
        pick->SetItems(items);
        pick->SetOnCloseUp(QString::fromLatin1(GeneralPickRowCloseUp));
        row = std::move(pick);
        break;
    }
    case R::orSpin: {
        auto spin = std::make_unique<TPropGridTextSpinRow>();
        spin->SetMinValue(def.Min);
        spin->SetMaxValue(def.Max);
        spin->SetIncrement(def.Increment);
        row = std::move(spin);
        break;
    }
    case R::orCheck: {
        auto check = std::make_unique<TPropGridTextCheckRow>();
        check->SetOnToggleClick(QString::fromLatin1(GeneralCheckBoxRowToggleClick));
        row = std::move(check);
        break;
    }
    case R::orColor: {
        auto button = std::make_unique<TPropGridTextButtonRow>();
        button->SetButtons({TStoredProperties{}});
        button->SetHideEditCursor(true);
        button->SetOnDrawValue(QString::fromLatin1(ColorDrawValue));
        button->SetOnEditButtonClick(QString::fromLatin1(ColorEditButtonClick));
        row = std::move(button);
        break;
    }
    case R::orGraphic: {
        auto graphic = std::make_unique<TPropGridTextGraphicRow>();
        graphic->SetPopupToolBarButtons({"pbCut", "pbCopy", "pbPaste", "pbDelete", "pbCustom"});
        graphic->SetPopupToolBarCustomButtonCaption(QStringLiteral("Load..."));
        graphic->SetOnCustomClick(QString::fromLatin1(LoadImagePopClick));
        row = std::move(graphic);
        break;
    }
    }
    row->SetCaption(QString::fromLatin1(def.Caption));
    if (def.Kind != R::orGroup)
        row->SetTextString(ValueOf(def, context, controlName, captionText, items));
    row->SetMaxLength(def.MaxLength);
    row->SetReadOnly(def.ReadOnly);
    return row;
}

int FirstFreeObjectNumber(const TPropGridModel &grid, const QString &prefix)
{
    // The registry answers for the whole design. Without one, this grid is scanned upward from 0:
    // if Button_Text_0 and Button_Text_2 exist, the result is 1.
    if (const TNameRegistry *registry = grid.NameRegistry())
        return registry->FirstFreeNumber(prefix);
    int n = 0;
    while (grid.RowByName(prefix + QString::number(n)))
        ++n;
    return n;
}

TPropGridTextRow *AddCaptionParametersToInspector(TPropGridModel &grid, const TObjectContext &context,
                                                  const QString &captionText, QString &name)
{
    return AddObject(grid, ObjectKindDef(TFrameObjectKind::okText), context, captionText, name);
}

TPropGridTextRow *AddImageParametersToInspector(TPropGridModel &grid, const TObjectContext &context,
                                                QString &name)
{
    return AddObject(grid, ObjectKindDef(TFrameObjectKind::okImage), context, QString(), name);
}

TPropGridTextRow *AddLineParametersToInspector(TPropGridModel &grid, const TObjectContext &context,
                                               QString &name)
{
    return AddObject(grid, ObjectKindDef(TFrameObjectKind::okLine), context, QString(), name);
}

TPropGridTextRow *AddShapeParametersToInspector(TPropGridModel &grid, const TObjectContext &context,
                                                QString &name)
{
    return AddObject(grid, ObjectKindDef(TFrameObjectKind::okShape), context, QString(), name);
}

TPropGridTextRow *AddAnimationParametersToInspector(TPropGridModel &grid, const TObjectContext &context)
{
    // AddObject leaves an animation group's name empty, so nothing is lost by discarding it.
    QString unused;
    return AddObject(grid, ObjectKindDef(TFrameObjectKind::okAnimation), context, QString(), unused);
}

TPropGridTextRow *AddObjectParametersToInspector(TPropGridModel &grid, TFrameObjectKind kind,
                                                 const TObjectContext &context, const QString &captionText,
                                                 QString &name)
{
    return AddObject(grid, ObjectKindDef(kind), context, captionText, name);
}

// The name is cleared first, so it is empty whenever false is returned. The scan runs from the
// last top row because AddObject appends the animation group at the end.
bool HasAnimationProperites(const TPropGridModel *grid, QString &name)
{
    name.clear();
    if (!grid)
        return false;
    for (int i = grid->TopCount() - 1; i >= 0; --i)
        if (grid->TopRow(i)->Name().startsWith(kAnimationPrefix)) {
            name = grid->TopRow(i)->Name();
            return true;
        }
    return false;
}

QString ControlNameFromRowName(const QString &rowName)
{
    return ReplaceFirstOf(
        rowName,
        {{"Text", "Caption"}, {"Shape", "ShapeObject"}, {"Line", "LineObject"}, {"Graphic", "Image"}});
}

QString RowNameFromControlName(const QString &controlName)
{
    return ReplaceFirstOf(
        controlName,
        {{"Caption", "Text"}, {"Image", "Graphic"}, {"ShapeObject", "Shape"}, {"LineObject", "Line"}});
}

// "Text" and "Line" match anywhere in the name, but a shape needs the full "Button_Shape_" prefix;
// for example, Button_Line_0 gives okLine.
bool FormatKindOfRow(const QString &rowName, TFrameObjectKind &kind)
{
    using K = TFrameObjectKind;
    return ContainsFirst(
        rowName,
        {{"Text", K::okText}, {"Line", K::okLine}, {"Button_Shape_", K::okShape}, {"Graphic", K::okImage}},
        kind);
}

// The underscore forms match control names such as Button_LineObject_0 and Button_ShapeObject_2.
bool CanvasKindOfControl(const QString &controlName, TFrameObjectKind &kind)
{
    using K = TFrameObjectKind;
    return ContainsFirst(
        controlName,
        {{"Caption", K::okText}, {"_Line", K::okLine}, {"_Shape", K::okShape}, {"Image", K::okImage}}, kind);
}

// Unlike the other classifiers, this one also recognises the animation group, for example
// Animation_Properties_0.
bool DuplicateKindOfRow(const QString &rowName, TFrameObjectKind &kind)
{
    using K = TFrameObjectKind;
    return ContainsFirst(rowName,
                         {{"Text", K::okText},
                          {"Graphic", K::okImage},
                          {"Line", K::okLine},
                          {"Shape", K::okShape},
                          {"Animation", K::okAnimation}},
                         kind);
}

// prefix is an object's category name plus '_', for example Button_Text_0_. The return value
// counts the rows actually added and is 0 when the category is missing or the prefix lacks the
// trailing '_'.
int AddMissingTextObjectRows(TPropGridModel &grid, const QString &prefix)
{
    TPropGridTextRow *category = grid.RowByName(prefix.chopped(1));
    if (!category || !prefix.endsWith(u'_'))
        return 0;
    // Added directly under the category with the suffix exactly as written, not under the Font
    // group that kTextRows uses.
    static const TObjectRowDef kMouseOver = {"font_MouseOverColor", "Mouseover Color", R::orColor, 1,
                                             "clWhite"};
    // A default context is enough because each definition used here takes its value from a
    // literal.
    const TObjectContext none;
    // Finds a definition by exact suffix. Every suffix passed in must exist in kTextRows, since
    // reaching the end is marked unreachable.
    const auto schemaRow = [](const char *suffix) -> const TObjectRowDef & {
        for (const TObjectRowDef &def : kTextRows)
            if (qstrcmp(def.Suffix, suffix) == 0)
                return def;
        Q_UNREACHABLE();
    };
    int added = 0;
    // An existing row is returned as the parent without being counted. A new row is appended to
    // parent and counted only if the grid accepts it.
    const auto add = [&](const TObjectRowDef &def, TPropGridTextRow *parent) -> TPropGridTextRow * {
        const QString name = prefix + QString::fromLatin1(def.Suffix);
        if (TPropGridTextRow *existing = grid.RowByName(name))
            return existing;
        auto row = MakeObjectRow(def, none, QString(), QString());
        row->SetName(name);
        TPropGridTextRow *raw = grid.AddRow(std::move(row), parent);
        added += raw ? 1 : 0;
        return raw;
    };
    for (const char *suffix : {"Direction", "Transparent", "BackgroundColor"})
        add(schemaRow(suffix), category);
    add(kMouseOver, category);
    // Border's children are checked even when Border already existed, but they are not added if
    // Border could not be created.
    if (TPropGridTextRow *border = add(schemaRow("Border"), category)) {
        add(schemaRow("Border_Visible"), border);
        add(schemaRow("Border_Color"), border);
    }
    return added;
}

// "Hi" becomes "Banner Text (Hi)".
QString TextObjectCategoryCaption(const QString &caption)
{
    return QStringLiteral("Banner Text (") + caption + u')';
}

// Clones every top-level tree from source, gives each recognised object the first number free in
// both the design and the copy, and renames its rows to match. It then replaces dest's contents
// with the copy. source is only read, and whatever dest held before is discarded.
bool CreateDuplicateFrame(const TPropGridModel &source, TPropGridModel &dest, const TNameRegistry &registry)
{
    // The copy is renumbered on its own before it joins the design, so a new number only has to be
    // free in the design and in the copy.
    std::vector<std::unique_ptr<TPropGridTextRow>> copy;
    QSet<QString> copyNames;
    for (int i = 0; i < source.TopCount(); ++i) {
        copy.push_back(CloneTree(*source.TopRow(i)));
        ForEachRow(*copy.back(), [&](TPropGridTextRow &r) { copyNames.insert(r.Name().toLower()); });
    }
    for (auto &top : copy) {
        const QString oldName = top->Name();
        TFrameObjectKind kind;
        // A top row of no recognised kind keeps its old name.
        if (!DuplicateKindOfRow(oldName, kind))
            continue;
        const TObjectKindDef &def = ObjectKindDef(kind);
        const QString prefix = QString::fromLatin1(def.CategoryPrefix);
        // If the registry holds Button_Text_0 and Button_Text_1, the copied text object becomes
        // Button_Text_2. A second text object in the copy then finds 2 in copyNames and takes 3.
        int n = 0;
        while (registry.IsTaken(prefix + QString::number(n)) ||
               copyNames.contains((prefix + QString::number(n)).toLower()))
            ++n;
        const QString newName = prefix + QString::number(n);
        ForEachRow(*top, [&](TPropGridTextRow &r) {
            const QString name = r.Name();
            // Requiring an exact match or a '_' separator keeps Button_Text_1 from renaming
            // Button_Text_10's rows.
            if (name == oldName || name.startsWith(oldName + u'_')) {
                // copyNames is kept current so that later objects in the copy avoid this number.
                copyNames.remove(name.toLower());
                r.SetName(newName + name.mid(oldName.size()));
                copyNames.insert(r.Name().toLower());
            }
        });
        // The animation group has no Name row. For other kinds, the _Name row's value becomes the
        // new control name, such as Button_Caption_2.
        if (kind != TFrameObjectKind::okAnimation)
            ForEachRow(*top, [&](TPropGridTextRow &r) {
                if (r.Name().compare(newName + QStringLiteral("_Name"), Qt::CaseInsensitive) == 0)
                    r.SetTextString(QString::fromLatin1(def.ControlPrefix) + QString::number(n));
            });
    }
    dest.BeginUpdate();
    dest.Clear();
    bool ok = true;
    for (auto &top : copy) {
        // Handlers are reset on every copied row before it joins dest.
        ForEachRow(*top, AttachFrameHandlers);
        if (!dest.AddRow(std::move(top))) {
            ok = false;
            break;
        }
    }
    // One refused tree empties dest completely, so a partial copy never remains.
    if (!ok)
        dest.Clear();
    dest.EndUpdate();
    return ok;
}

// One entry per top-level row except the animation group. The first "Button " and first "Banner "
// are removed from each caption, ignoring case, and the leading word picks the image index, or -1
// if none matches; for example, "Banner Text (Hi)" gives "Text (Hi)" with 70.
std::vector<TFrameTreeItem> FrameTreeItems(const TPropGridModel &grid)
{
    std::vector<TFrameTreeItem> items;
    for (int i = 0; i < grid.TopCount(); ++i) {
        QString text = grid.TopRow(i)->Caption();
        for (const char *word : {"Button ", "Banner "}) {
            const int at = text.indexOf(QLatin1String(word), 0, Qt::CaseInsensitive);
            if (at >= 0)
                text.remove(at, int(qstrlen(word)));
        }
        if (text.toLower().contains(QLatin1String("animation")))
            continue;
        int image = -1;
        const std::pair<const char *, int> images[] = {
            {"Line", 69}, {"Text", 70}, {"Shape", 71}, {"Graphic", 72}};
        for (const auto &[word, index] : images)
            if (text.startsWith(QLatin1String(word))) {
                image = index;
                break;
            }
        items.push_back({text, image});
    }
    return items;
}

QString FrameCaption(int pageIndex)
{
    return QStringLiteral("Frame ") + QString::number(pageIndex);
}

bool FrameCommandAvailable(TFrameCommand command, int activeIndex, int pageCount)
{
    // A frame is any page from 1 on; page 0 is the base page.
    const bool frame = activeIndex >= 1 && activeIndex < pageCount;
    switch (command) {
    case TFrameCommand::fcAdd:
    case TFrameCommand::fcGoTo:
        return true;
    case TFrameCommand::fcDelete:
        // Deleting needs at least two frames. With 3 pages and page 2 active, Delete and Previous
        // are allowed but Next is not.
        return frame && pageCount - 1 >= 2;
    case TFrameCommand::fcPrevious:
    case TFrameCommand::fcBeginning:
        return frame && activeIndex > 1;
    case TFrameCommand::fcNext:
    case TFrameCommand::fcEnd:
        return frame && activeIndex < pageCount - 1;
    case TFrameCommand::fcDuplicate:
        return frame;
    }
    return false;
}

// Returns the page index to move to, or -1 when the command is unavailable or is not a move.
// Beginning goes to 1, the first frame, never to the base page.
int FrameMoveTarget(TFrameCommand command, int activeIndex, int pageCount)
{
    if (!FrameCommandAvailable(command, activeIndex, pageCount))
        return -1;
    switch (command) {
    case TFrameCommand::fcPrevious:
        return activeIndex - 1;
    case TFrameCommand::fcNext:
        return activeIndex + 1;
    case TFrameCommand::fcBeginning:
        return 1;
    case TFrameCommand::fcEnd:
        return pageCount - 1;
    default:
        return -1;
    }
}
