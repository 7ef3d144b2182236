/*
 * Keeps a combo box of colours, each item carrying its TColor as qint64 item data, with a
 * data-less "Custom Color..." item always last. SetSelected inserts any unlisted colour before
 * that item and selects it with signals blocked. Activated, run on user choice, records FLastIndex
 * and, for the last item, runs the colour dialog, then calls OnChange.
 */
#include "widgets/color_combo_box.h"

#include "widgets/color_dialog.h"

#include <QPixmap>

namespace {

const TColor StandardColors[] = {clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
                                 clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};

const char *CustomColorText = "Custom Color...";

QIcon Swatch(TColor color)
{
    QPixmap swatch(16, 16);
    swatch.fill(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    return QIcon(swatch);
}

} // namespace

TColorComboBox::TColorComboBox(QWidget *parent) : QComboBox(parent)
{
    for (TColor c : StandardColors)
        addItem(Swatch(c), ColorToString(c), QVariant::fromValue<qint64>(c));
    addItem(QString::fromLatin1(CustomColorText));
    connect(this, qOverload<int>(&QComboBox::activated), this, &TColorComboBox::Activated);
}

TColor TColorComboBox::Selected() const
{
    const QVariant data = itemData(currentIndex());
    // An item without data, either the custom entry or index -1 in an empty box, reads as clBlack.
    return data.isValid() ? static_cast<TColor>(data.toLongLong()) : clBlack;
}

bool TColorComboBox::HasColor() const
{
    return itemData(currentIndex()).isValid();
}

int TColorComboBox::IndexOfColor(TColor color) const
{
    // The first matching item wins; the custom entry is skipped since it has no data.
    for (int i = 0; i < count(); ++i) {
        const QVariant data = itemData(i);
        if (data.isValid() && static_cast<TColor>(data.toLongLong()) == color)
            return i;
    }
    return -1;
}

int TColorComboBox::AddColor(TColor color)
{
    int index = IndexOfColor(color);
    if (index < 0) {
        // With 16 standard colours plus the custom item (count 17), a new colour goes in at index
        // 16 and the custom item moves to 17.
        index = count() - 1; // before "Custom Color..."
        insertItem(index, Swatch(color), ColorToString(color), QVariant::fromValue<qint64>(color));
    }
    return index;
}

void TColorComboBox::SetSelected(TColor color)
{
    const QSignalBlocker quiet(this);
    FLastIndex = AddColor(ColorToRGB(color));
    setCurrentIndex(FLastIndex);
}

void TColorComboBox::Activated(int index)
{
    // The last index is always the custom entry.
    if (index == count() - 1) {
        // The dialog opens on the colour shown before "Custom Color..." was chosen.
        TColor color = FLastIndex >= 0 && FLastIndex < count() - 1
                           ? static_cast<TColor>(itemData(FLastIndex).toLongLong())
                           : clBlack;
        QStringList none;
        // With CustomColors unset, the dialog edits a local empty list, so its custom colour
        // changes are dropped.
        QStringList *custom = CustomColors ? CustomColors() : nullptr;
        // On cancel, the previous item comes back quietly and OnChange is not called.
        if (!TColorDialog::Execute(this, color, custom ? *custom : none)) {
            const QSignalBlocker quiet(this);
            setCurrentIndex(FLastIndex);
            return;
        }
        // SetSelected moves FLastIndex to the picked colour, so a later cancel returns there.
        SetSelected(color);
    } else {
        FLastIndex = index;
    }
    if (OnChange)
        OnChange(Selected());
}
