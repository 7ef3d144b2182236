/*
 * Fills a non-editable combo box with the screen font families, sorted without regard to case and
 * with duplicates removed, and keeps at most one extra entry, always at index 0, for a name those
 * families lack. SetFontName selects a name with signals blocked. When the user picks any other
 * entry, that extra entry is dropped before OnChange receives the chosen name.
 */
#include "widgets/font_combo_box.h"

#include <QFontDatabase>

TFontComboBox::TFontComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    addItems(families);
    setCurrentIndex(-1);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // Once another font is chosen the unlisted one has no entry to keep.
        if (FUnlisted >= 0 && index != FUnlisted) {
            const QString chosen = itemText(index);
            DropUnlisted();
            const QSignalBlocker quiet(this);
            // Removing entry 0 shifts every listed font up by one, so the chosen font is found
            // again by its text rather than by the old index.
            setCurrentIndex(findText(chosen, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        }
        if (OnChange)
            OnChange(currentText());
    });
}

bool TFontComboBox::IsScreenFont(const QString &name) const
{
    const int i = findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    return i >= 0 && i != FUnlisted;
}

void TFontComboBox::DropUnlisted()
{
    if (FUnlisted < 0)
        return;
    const QSignalBlocker quiet(this);
    removeItem(FUnlisted);
    FUnlisted = -1;
}

void TFontComboBox::SetFontName(const QString &name)
{
    const QSignalBlocker quiet(this);
    if (IsScreenFont(name)) {
        DropUnlisted();
        setCurrentIndex(findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        return;
    }
    if (name.isEmpty()) {
        DropUnlisted();
        setCurrentIndex(-1);
        return;
    }
    if (FUnlisted >= 0)
        setItemText(FUnlisted, name);
    else {
        FUnlisted = 0;
        insertItem(0, name);
    }
    setCurrentIndex(FUnlisted);
}
