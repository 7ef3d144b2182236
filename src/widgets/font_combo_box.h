#pragma once

#include <QComboBox>
#include <QString>

#include <functional>

// A drop-down list of the screen fonts. A name it does not list (a template may name "Arial" on a
// system without it) is still shown, as an entry of its own, and given back unchanged, so that
// reading and writing a design does not turn its font into another.
class TFontComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TFontComboBox(QWidget *parent = nullptr);

    // The name shown; empty when nothing is.
    QString FontName() const { return currentText(); }
    // Shows the name (an unlisted one as an entry of its own); reports nothing.
    void SetFontName(const QString &name);
    // Whether the screen fonts include the name.
    bool IsScreenFont(const QString &name) const;

    // A name the user chose.
    std::function<void(const QString &)> OnChange;

private:
    void DropUnlisted();

    int FUnlisted = -1; // the index of the entry of a name the screen fonts do not hold
};
