/*
 * Implements the row classes: a text row with caption, value, hint, visibility and handler names,
 * and subclasses for pick lists, spin values, check values, edit buttons and pictures. Each setter
 * goes through a macro that returns early on an equal value and otherwise reports a change kind
 * through the grid that holds the row. Copying takes two steps: NewInstance makes an empty row of
 * the same class, and CopyPropertiesTo fills it, each subclass copying the base part first.
 * CreateRowByClassName turns stored class names into new rows, and the spin helpers keep editor
 * numbers within int range.
 */
#include "model/prop_grid_rows.h"

#include "model/prop_grid_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

TPropGridTextRow::~TPropGridTextRow() = default;

// The return leaves the enclosing setter, so the macro must be the last step of a void setter.
// Setting an equal value reports nothing, and Changed reports only when the row is in a grid.
#define QUILLORA_SET(field, value, change)                                                                   \
    do {                                                                                                     \
        if (field == value)                                                                                  \
            return;                                                                                          \
        field = value;                                                                                       \
        Changed(change);                                                                                     \
    } while (false)

bool TPropGridTextRow::SetName(const QString &name)
{
    // Names bypass the macro: in a grid the grid's RenameRow checks the registry and reports
    // rcProperties, while a free row just stores the name without any notice. False only when the
    // registry refuses.
    if (FName == name)
        return true;
    if (FGrid)
        return FGrid->RenameRow(this, name);
    FName = name;
    return true;
}

void TPropGridTextRow::SetCaption(const QString &v)
{
    QUILLORA_SET(FCaption, v, TRowChange::rcProperties);
}
void TPropGridTextRow::SetText(const QByteArray &v)
{
    QUILLORA_SET(FText, v, TRowChange::rcValue);
}
void TPropGridTextRow::SetHint(const QString &v)
{
    QUILLORA_SET(FHint, v, TRowChange::rcProperties);
}
void TPropGridTextRow::SetShowHint(bool v)
{
    QUILLORA_SET(FShowHint, v, TRowChange::rcProperties);
}
void TPropGridTextRow::SetIsCategory(bool v)
{
    QUILLORA_SET(FIsCategory, v, TRowChange::rcProperties);
}
void TPropGridTextRow::SetReadOnly(bool v)
{
    QUILLORA_SET(FReadOnly, v, TRowChange::rcProperties);
}
void TPropGridTextRow::SetMaxLength(int v)
{
    // Negative lengths are stored as 0, so setting -5 on a row whose length is already 0 reports
    // nothing.
    QUILLORA_SET(FMaxLength, std::max(0, v), TRowChange::rcProperties);
}
void TPropGridTextRow::SetVisible(bool v)
{
    QUILLORA_SET(FVisible, v, TRowChange::rcVisibility);
}
void TPropGridTextRow::SetExpanded(bool v)
{
    QUILLORA_SET(FExpanded, v, TRowChange::rcExpanded);
}
void TPropGridTextRow::SetOnValidate(const QString &v)
{
    QUILLORA_SET(FOnValidate, v, TRowChange::rcProperties);
}
void TPropGridTextRow::SetOnDrawCaption(const QString &v)
{
    QUILLORA_SET(FOnDrawCaption, v, TRowChange::rcProperties);
}
void TPropGridTextRow::SetOnDrawValue(const QString &v)
{
    QUILLORA_SET(FOnDrawValue, v, TRowChange::rcProperties);
}

TPropGridTextRow *TPropGridTextRow::Child(int index) const
{
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return FChildren[static_cast<size_t>(index)].get();
}

int TPropGridTextRow::IndexOf(const TPropGridTextRow *child) const
{
    for (size_t i = 0; i < FChildren.size(); ++i)
        if (FChildren[i].get() == child)
            return static_cast<int>(i);
    return -1;
}

// The position among siblings: the parent's children, or the grid's top level; -1 for a free row
// without a parent.
int TPropGridTextRow::Index() const
{
    if (FParent)
        return FParent->IndexOf(this);
    if (FGrid)
        return FGrid->IndexOfTop(this);
    return -1;
}

// Counts ancestors: a top-level row is 0 and its child is 1.
int TPropGridTextRow::Level() const
{
    int level = 0;
    for (const TPropGridTextRow *p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

void TPropGridTextRow::Changed(TRowChange change)
{
    if (FGrid)
        FGrid->Notify(this, change);
}

std::unique_ptr<TPropGridTextRow> TPropGridTextRow::NewInstance() const
{
    // Each subclass overrides this, so CloneProperties keeps the row's class.
    return std::make_unique<TPropGridTextRow>();
}

void TPropGridTextRow::CopyPropertiesTo(TPropGridTextRow &t) const
{
    // Name, children, parent and grid are not copied, so the copy is a free row with an empty
    // name, which CanRegisterTree skips.
    t.FCaption = FCaption;
    t.FText = FText;
    t.FHint = FHint;
    t.FShowHint = FShowHint;
    t.FIsCategory = FIsCategory;
    t.FReadOnly = FReadOnly;
    t.FMaxLength = FMaxLength;
    t.FVisible = FVisible;
    t.FExpanded = FExpanded;
    t.FOnValidate = FOnValidate;
    t.FOnDrawCaption = FOnDrawCaption;
    t.FOnDrawValue = FOnDrawValue;
    t.FExtraProperties = FExtraProperties;
}

std::unique_ptr<TPropGridTextRow> TPropGridTextRow::CloneProperties() const
{
    auto copy = NewInstance();
    CopyPropertiesTo(*copy);
    return copy;
}

// Pick rows

TRowKind TPropGridTextPickRow::Kind() const
{
    // A category wins over the pick style; otherwise DropDownListStyle selects rkPick and its
    // absence selects rkPickFreeText.
    if (IsCategory())
        return TRowKind::rkCategory;
    return FDropDownListStyle ? TRowKind::rkPick : TRowKind::rkPickFreeText;
}

void TPropGridTextPickRow::SetItems(const QStringList &v)
{
    QUILLORA_SET(FItems, v, TRowChange::rcProperties);
}
void TPropGridTextPickRow::SetDropDownListStyle(bool v)
{
    QUILLORA_SET(FDropDownListStyle, v, TRowChange::rcProperties);
}
void TPropGridTextPickRow::SetCanDeleteText(bool v)
{
    QUILLORA_SET(FCanDeleteText, v, TRowChange::rcProperties);
}
void TPropGridTextPickRow::SetOnCloseUp(const QString &v)
{
    QUILLORA_SET(FOnCloseUp, v, TRowChange::rcProperties);
}

int TPropGridTextPickRow::ItemIndexOfText() const
{
    // Case-insensitive: text "red" matches an item "Red"; -1 when no item matches.
    const QString text = TextString();
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::unique_ptr<TPropGridTextRow> TPropGridTextPickRow::NewInstance() const
{
    return std::make_unique<TPropGridTextPickRow>();
}

void TPropGridTextPickRow::CopyPropertiesTo(TPropGridTextRow &target) const
{
    TPropGridTextRow::CopyPropertiesTo(target);
    // The static_cast holds only when target is of this class, as it is when target comes from
    // this row's NewInstance in CloneProperties.
    auto &t = static_cast<TPropGridTextPickRow &>(target);
    t.FItems = FItems;
    t.FDropDownListStyle = FDropDownListStyle;
    t.FCanDeleteText = FCanDeleteText;
    t.FOnCloseUp = FOnCloseUp;
}

// Spin rows

void TPropGridTextSpinRow::SetMinValue(double v)
{
    QUILLORA_SET(FMinValue, v, TRowChange::rcProperties);
}
void TPropGridTextSpinRow::SetMaxValue(double v)
{
    QUILLORA_SET(FMaxValue, v, TRowChange::rcProperties);
}
void TPropGridTextSpinRow::SetIncrement(double v)
{
    QUILLORA_SET(FIncrement, v, TRowChange::rcProperties);
}

std::unique_ptr<TPropGridTextRow> TPropGridTextSpinRow::NewInstance() const
{
    return std::make_unique<TPropGridTextSpinRow>();
}

void TPropGridTextSpinRow::CopyPropertiesTo(TPropGridTextRow &target) const
{
    TPropGridTextRow::CopyPropertiesTo(target);
    auto &t = static_cast<TPropGridTextSpinRow &>(target);
    t.FMinValue = FMinValue;
    t.FMaxValue = FMaxValue;
    t.FIncrement = FIncrement;
}

// Check rows

void TPropGridTextCheckRow::SetValueChecked(const QString &v)
{
    QUILLORA_SET(FValueChecked, v, TRowChange::rcProperties);
}
void TPropGridTextCheckRow::SetValueUnchecked(const QString &v)
{
    QUILLORA_SET(FValueUnchecked, v, TRowChange::rcProperties);
}
void TPropGridTextCheckRow::SetOnToggleClick(const QString &v)
{
    QUILLORA_SET(FOnToggleClick, v, TRowChange::rcProperties);
}

std::unique_ptr<TPropGridTextRow> TPropGridTextCheckRow::NewInstance() const
{
    return std::make_unique<TPropGridTextCheckRow>();
}

void TPropGridTextCheckRow::CopyPropertiesTo(TPropGridTextRow &target) const
{
    TPropGridTextRow::CopyPropertiesTo(target);
    auto &t = static_cast<TPropGridTextCheckRow &>(target);
    t.FValueChecked = FValueChecked;
    t.FValueUnchecked = FValueUnchecked;
    t.FOnToggleClick = FOnToggleClick;
}

// Edit-button rows

TRowKind TPropGridTextButtonRow::Kind() const
{
    if (IsCategory())
        return TRowKind::rkCategory;
    // Colour rows are recognised the way the project reader re-creates them: a hidden edit cursor
    // or the colour painter attached.
    if (FHideEditCursor || OnDrawValue() == QLatin1String("ColorDrawValue"))
        return TRowKind::rkColor;
    return TRowKind::rkFileName;
}

void TPropGridTextButtonRow::SetButtons(const QList<TStoredProperties> &v)
{
    QUILLORA_SET(FButtons, v, TRowChange::rcProperties);
}
void TPropGridTextButtonRow::SetHideEditCursor(bool v)
{
    QUILLORA_SET(FHideEditCursor, v, TRowChange::rcProperties);
}
void TPropGridTextButtonRow::SetOnEditButtonClick(const QString &v)
{
    QUILLORA_SET(FOnEditButtonClick, v, TRowChange::rcProperties);
}

std::unique_ptr<TPropGridTextRow> TPropGridTextButtonRow::NewInstance() const
{
    return std::make_unique<TPropGridTextButtonRow>();
}

void TPropGridTextButtonRow::CopyPropertiesTo(TPropGridTextRow &target) const
{
    TPropGridTextRow::CopyPropertiesTo(target);
    auto &t = static_cast<TPropGridTextButtonRow &>(target);
    t.FButtons = FButtons;
    t.FHideEditCursor = FHideEditCursor;
    t.FOnEditButtonClick = FOnEditButtonClick;
}

// Picture rows

void TPropGridTextGraphicRow::SetPopupToolBarButtons(const QStringList &v)
{
    QUILLORA_SET(FPopupToolBarButtons, v, TRowChange::rcProperties);
}
void TPropGridTextGraphicRow::SetPopupToolBarCustomButtonCaption(const QString &v)
{
    QUILLORA_SET(FCustomButtonCaption, v, TRowChange::rcProperties);
}
void TPropGridTextGraphicRow::SetOnCustomClick(const QString &v)
{
    QUILLORA_SET(FOnCustomClick, v, TRowChange::rcProperties);
}

std::unique_ptr<TPropGridTextRow> TPropGridTextGraphicRow::NewInstance() const
{
    return std::make_unique<TPropGridTextGraphicRow>();
}

void TPropGridTextGraphicRow::CopyPropertiesTo(TPropGridTextRow &target) const
{
    TPropGridTextRow::CopyPropertiesTo(target);
    auto &t = static_cast<TPropGridTextGraphicRow &>(target);
    t.FPopupToolBarButtons = FPopupToolBarButtons;
    t.FCustomButtonCaption = FCustomButtonCaption;
    t.FOnCustomClick = FOnCustomClick;
}

std::unique_ptr<TPropGridTextRow> CreateRowByClassName(const QString &className)
{
    // Exact, case-sensitive class names; any other name gives nullptr.
    if (className == QLatin1String("TPropGridTextRow"))
        return std::make_unique<TPropGridTextRow>();
    if (className == QLatin1String("TPropGridTextPickRow"))
        return std::make_unique<TPropGridTextPickRow>();
    if (className == QLatin1String("TPropGridTextSpinRow"))
        return std::make_unique<TPropGridTextSpinRow>();
    if (className == QLatin1String("TPropGridTextCheckRow"))
        return std::make_unique<TPropGridTextCheckRow>();
    if (className == QLatin1String("TPropGridTextButtonRow"))
        return std::make_unique<TPropGridTextButtonRow>();
    if (className == QLatin1String("TPropGridTextGraphicRow"))
        return std::make_unique<TPropGridTextGraphicRow>();
    return nullptr;
}

namespace {
// Stored bounds may be anything a file holds (NaN, 1e300); bring them into int range first.
long long BoundToInteger(double v)
{
    // NaN becomes 0. Other values are truncated towards zero and clamped: 1e300 gives INT_MAX and
    // -2.7 gives -2.
    if (std::isnan(v))
        return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<long long>(std::clamp(std::trunc(v), lo, hi));
}

int ToInt(long long v)
{
    // Narrows a long long to int by clamping rather than wrapping: 3e9 becomes INT_MAX.
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

int SpinEditorLimit(long long value, double minValue, double maxValue)
{
    // Bounds are taken as integers. When min is above max, min is lowered to max, so the bounds
    // become equal.
    long long lo = BoundToInteger(minValue);
    const long long hi = BoundToInteger(maxValue);
    if (lo > hi)
        lo = hi;
    // Equal bounds mean no limit. Example: min 0, max 100, value 250 gives 100; min 5, max 5
    // leaves 250, which is only narrowed to int.
    if (lo != hi)
        value = std::clamp(value, lo, hi);
    return ToInt(value);
}

bool SpinEditorLimits(double minValue, double maxValue)
{
    // True only when the integer min is below the integer max: 0 and 10 give true, 10 and 0 give
    // false, and 3.2 and 3.9 both truncate to 3 and give false.
    const long long lo = BoundToInteger(minValue), hi = BoundToInteger(maxValue);
    return std::min(lo, hi) != hi;
}

int SpinEditorStep(long long value, double increment, bool up, double minValue, double maxValue)
{
    // The editor's text may hold any number; step from the integer it stands for, so that the sum
    // cannot overflow.
    value = ToInt(value);
    // The increment is truncated, so 2.5 steps by 2; value was narrowed to int above, so value ±
    // step fits in long long.
    const long long step = BoundToInteger(increment);
    // Example: value 98, step 5, up, bounds 0 to 100: 103 is clamped to 100.
    return SpinEditorLimit(up ? value + step : value - step, minValue, maxValue);
}
