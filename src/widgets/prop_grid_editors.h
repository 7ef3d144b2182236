#pragma once

#include <QByteArray>
#include <QColor>
#include <QWidget>

class QLineEdit;
class TPropGrid;
class TPropGridTextRow;

// The in-place editor of one kind of row, laid over the row's value cell. The grid holds one at a
// time and talks to it only through this interface; each kind builds its own parts and runs the
// grid's actions (post, step, choose, buttons) from them.
class TRowEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TRowEditor(QWidget *parent);

    // The value as the editor holds it: what posting would store.
    virtual QByteArray Text() const = 0;
    // Shows text as if typed or chosen.
    virtual void SetText(const QByteArray &text) = 0;
    // The field that typing goes into; nullptr when the kind takes no typing.
    virtual QLineEdit *TypingField() const { return nullptr; }
    // The part that takes the focus when the editor opens; nullptr when none does.
    virtual QWidget *FocusPart() const;
    // The picture tool bar, a pop-up window of its own; nullptr for other kinds.
    virtual QWidget *ToolBar() const { return nullptr; }
};

// The editor for row's kind, showing the row's value on editColor; nullptr for categories.
TRowEditor *MakeRowEditor(TPropGrid &grid, TPropGridTextRow &row, const QColor &editColor, QWidget *parent);
