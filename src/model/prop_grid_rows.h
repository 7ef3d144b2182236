#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TPropGridModel;

// What changed on a row; the grid passes it to its observers together with the row.
enum class TRowChange {
    rcValue,         // Text
    rcProperties,    // caption, hint, items, limits, flags, handler names, name
    rcVisibility,    // Visible
    rcExpanded,      // Expanded
    rcChildren,      // a child was added, removed or moved (the row is the parent; nullptr = top level)
    rcAboutToRemove, // the row (with its children) is about to leave the grid and may be destroyed
    rcReset          // the whole grid was cleared (row is nullptr)
};

// The kinds the editor distinguishes. A row's class and settings decide its kind (see Kind()).
enum class TRowKind {
    rkText,
    rkCategory,
    rkPick,         // pick list, list only (DropDownListStyle)
    rkPickFreeText, // pick list that also takes typed text
    rkSpin,
    rkCheck,
    rkColor,    // edit-button row showing a colour
    rkFileName, // edit-button row holding a path
    rkGraphic
};

// A property read from a stored row that this program does not use itself; kept so that a row
// read from a file is written back with it.
using TStoredProperty = QPair<QString, QVariant>;
using TStoredProperties = QList<TStoredProperty>;

// One row of a property grid: a named value held as bytes. Text rows hold UTF-8 text, picture rows
// the whole bytes of a BMP file. Event handlers are not code here but the names of the form's
// methods ("GeneralPickRowCloseUp"), which the form binds when it shows the row; an empty name
// means no handler.
//
// A row belongs to at most one grid. Its name is registered in the design's name registry while the
// row sits in a grid of a design; SetName fails (returns false) when another component has the name.
class TPropGridTextRow
{
public:
    TPropGridTextRow() = default;
    virtual ~TPropGridTextRow();
    TPropGridTextRow(const TPropGridTextRow &) = delete;
    TPropGridTextRow &operator=(const TPropGridTextRow &) = delete;

    // The class name as stored in project files ("TPropGridTextRow", ...).
    virtual QString ClassName() const { return QStringLiteral("TPropGridTextRow"); }
    virtual TRowKind Kind() const { return FIsCategory ? TRowKind::rkCategory : TRowKind::rkText; }
    // A new row of the same class with the same properties and handler names, without children
    // and without a name (names are unique, so the copy is named by the caller).
    std::unique_ptr<TPropGridTextRow> CloneProperties() const;

    QString Name() const { return FName; }
    bool SetName(const QString &name);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &v);
    QByteArray Text() const { return FText; }
    void SetText(const QByteArray &v);
    // Text rows as text (UTF-8); not meant for picture rows.
    QString TextString() const { return QString::fromUtf8(FText); }
    void SetTextString(const QString &v) { SetText(v.toUtf8()); }
    QString Hint() const { return FHint; }
    void SetHint(const QString &v);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool v);
    bool IsCategory() const { return FIsCategory; }
    void SetIsCategory(bool v);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v);
    int MaxLength() const { return FMaxLength; } // 0 = no limit
    void SetMaxLength(int v);
    bool Visible() const { return FVisible; }
    void SetVisible(bool v);
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool v);

    // Handler names (empty = none).
    QString OnValidate() const { return FOnValidate; }
    void SetOnValidate(const QString &v);
    QString OnDrawCaption() const { return FOnDrawCaption; }
    void SetOnDrawCaption(const QString &v);
    QString OnDrawValue() const { return FOnDrawValue; }
    void SetOnDrawValue(const QString &v);

    TStoredProperties ExtraProperties() const { return FExtraProperties; }
    void SetExtraProperties(const TStoredProperties &v) { FExtraProperties = v; }

    // Tree.
    TPropGridTextRow *Parent() const { return FParent; }
    TPropGridModel *Grid() const { return FGrid; }
    int ChildCount() const { return static_cast<int>(FChildren.size()); }
    TPropGridTextRow *Child(int index) const;         // nullptr out of range
    int IndexOf(const TPropGridTextRow *child) const; // -1 when not a child
    int Index() const; // position among its siblings (top level included); -1 outside a grid
    int Level() const; // 0 for a top-level row

protected:
    // Tells the grid (when there is one) that something on this row changed.
    void Changed(TRowChange change);
    virtual std::unique_ptr<TPropGridTextRow> NewInstance() const;
    virtual void CopyPropertiesTo(TPropGridTextRow &target) const;

private:
    friend class TPropGridModel;

    QString FName;
    QString FCaption;
    QByteArray FText;
    QString FHint;
    bool FShowHint = false;
    bool FIsCategory = false;
    bool FReadOnly = false;
    int FMaxLength = 0;
    bool FVisible = true;
    bool FExpanded = false;
    QString FOnValidate;
    QString FOnDrawCaption;
    QString FOnDrawValue;
    TStoredProperties FExtraProperties;

    TPropGridTextRow *FParent = nullptr;
    TPropGridModel *FGrid = nullptr;
    std::vector<std::unique_ptr<TPropGridTextRow>> FChildren;
};

// A pick list: with DropDownListStyle only the items can be chosen, without it any text can be typed.
class TPropGridTextPickRow : public TPropGridTextRow
{
public:
    QString ClassName() const override { return QStringLiteral("TPropGridTextPickRow"); }
    TRowKind Kind() const override;

    QStringList Items() const { return FItems; }
    void SetItems(const QStringList &v);
    bool DropDownListStyle() const { return FDropDownListStyle; }
    void SetDropDownListStyle(bool v);
    bool CanDeleteText() const { return FCanDeleteText; }
    void SetCanDeleteText(bool v);
    // Position of the value among the items, ignoring case; -1 when it is none of them.
    int ItemIndexOfText() const;

    QString OnCloseUp() const { return FOnCloseUp; }
    void SetOnCloseUp(const QString &v);

protected:
    std::unique_ptr<TPropGridTextRow> NewInstance() const override;
    void CopyPropertiesTo(TPropGridTextRow &target) const override;

private:
    QStringList FItems;
    bool FDropDownListStyle = false;
    bool FCanDeleteText = true;
    QString FOnCloseUp;
};

// An integer value with the limits of the grid's spin editor. The limits are stored as the grid
// pack stores them (extended floats); 0 for a bound that is not set. See SpinEditorLimit.
class TPropGridTextSpinRow : public TPropGridTextRow
{
public:
    QString ClassName() const override { return QStringLiteral("TPropGridTextSpinRow"); }
    TRowKind Kind() const override { return TRowKind::rkSpin; }

    double MinValue() const { return FMinValue; }
    void SetMinValue(double v);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double v);
    double Increment() const { return FIncrement; }
    void SetIncrement(double v);

protected:
    std::unique_ptr<TPropGridTextRow> NewInstance() const override;
    void CopyPropertiesTo(TPropGridTextRow &target) const override;

private:
    double FMinValue = 0;
    double FMaxValue = 0;
    double FIncrement = 1;
};

// "True"/"False". A row that was never set has an empty text and counts as cleared: only the
// exact checked value counts as on.
class TPropGridTextCheckRow : public TPropGridTextRow
{
public:
    QString ClassName() const override { return QStringLiteral("TPropGridTextCheckRow"); }
    TRowKind Kind() const override { return TRowKind::rkCheck; }

    QString ValueChecked() const { return FValueChecked; }
    void SetValueChecked(const QString &v);
    QString ValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const QString &v);
    bool Checked() const { return TextString() == FValueChecked; }
    void SetChecked(bool v) { SetTextString(v ? FValueChecked : FValueUnchecked); }

    QString OnToggleClick() const { return FOnToggleClick; }
    void SetOnToggleClick(const QString &v);

protected:
    std::unique_ptr<TPropGridTextRow> NewInstance() const override;
    void CopyPropertiesTo(TPropGridTextRow &target) const override;

private:
    QString FValueChecked = QStringLiteral("True");
    QString FValueUnchecked = QStringLiteral("False");
    QString FOnToggleClick;
};

// An edit-button row: a text with buttons beside it. Colour rows hide the edit cursor and paint
// their value; file-name rows show an editable path.
class TPropGridTextButtonRow : public TPropGridTextRow
{
public:
    QString ClassName() const override { return QStringLiteral("TPropGridTextButtonRow"); }
    TRowKind Kind() const override;

    // Number of ellipsis buttons; each stored button's own properties are kept as read.
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    QList<TStoredProperties> Buttons() const { return FButtons; }
    void SetButtons(const QList<TStoredProperties> &v);
    bool HideEditCursor() const { return FHideEditCursor; }
    void SetHideEditCursor(bool v);

    QString OnEditButtonClick() const { return FOnEditButtonClick; }
    void SetOnEditButtonClick(const QString &v);

protected:
    std::unique_ptr<TPropGridTextRow> NewInstance() const override;
    void CopyPropertiesTo(TPropGridTextRow &target) const override;

private:
    QList<TStoredProperties> FButtons;
    bool FHideEditCursor = false;
    QString FOnEditButtonClick;
};

// A picture row: the text is the whole bytes of a BMP file. The pop-up tool bar offers the buttons
// named in PopupToolBarButtons ("pbCut", "pbCopy", "pbPaste", "pbDelete", "pbLoad", "pbSave",
// "pbCustom"); the custom button carries its own caption and handler.
class TPropGridTextGraphicRow : public TPropGridTextRow
{
public:
    QString ClassName() const override { return QStringLiteral("TPropGridTextGraphicRow"); }
    TRowKind Kind() const override { return TRowKind::rkGraphic; }

    QStringList PopupToolBarButtons() const { return FPopupToolBarButtons; }
    void SetPopupToolBarButtons(const QStringList &v);
    QString PopupToolBarCustomButtonCaption() const { return FCustomButtonCaption; }
    void SetPopupToolBarCustomButtonCaption(const QString &v);

    QString OnCustomClick() const { return FOnCustomClick; }
    void SetOnCustomClick(const QString &v);

protected:
    std::unique_ptr<TPropGridTextRow> NewInstance() const override;
    void CopyPropertiesTo(TPropGridTextRow &target) const override;

private:
    QStringList FPopupToolBarButtons;
    QString FCustomButtonCaption;
    QString FOnCustomClick;
};

// The row classes by their stored names; nullptr for a name that is none of them.
std::unique_ptr<TPropGridTextRow> CreateRowByClassName(const QString &className);

// The value the grid's spin editor lets a row take: it limits to [min, max] only when the two
// differ; a minimum above the maximum is first lowered to the maximum. Bounds not set count as 0.
int SpinEditorLimit(long long value, double minValue, double maxValue);
// True when the editor limits values at all (the bounds differ once a minimum above the maximum has
// been lowered to it).
bool SpinEditorLimits(double minValue, double maxValue);
// One step of the spin editor up or down from value, limited as above.
int SpinEditorStep(long long value, double increment, bool up, double minValue, double maxValue);
