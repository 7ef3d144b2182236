#include "widgets/prop_grid_editors.h"

#include "model/prop_grid_rows.h"
#include "widgets/prop_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

const char *const MaxLengthProperty = "PropGridMaxLength";

// The row's maximum length limits what is typed, never a value the row already holds: a longer text
// shown in the editor would otherwise be cut short just by visiting the row.
void SetLimitedText(QLineEdit *edit, const QString &text)
{
    const int maxLength = edit->property(MaxLengthProperty).toInt();
    if (maxLength > 0)
        edit->setMaxLength(std::max<int>(maxLength, text.size()));
    edit->setText(text);
}

void LimitTyping(QLineEdit *edit, int maxLength)
{
    if (maxLength <= 0)
        return;
    edit->setProperty(MaxLengthProperty, maxLength);
    edit->setMaxLength(std::max<int>(maxLength, edit->text().size()));
    // Once a long text is shortened, typing is held to the row's limit again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, maxLength](const QString &text) {
        edit->setMaxLength(std::max<int>(maxLength, text.size()));
    });
}

// White on dark colours, black on light ones, as the value cells of colour rows are painted.
QColor ContrastingText(const QColor &background)
{
    return qGray(background.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

void ApplyColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Window, color);
    const QColor text = ContrastingText(color);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
    w->setPalette(p);
}

QHBoxLayout *BareLayout(QWidget *editor)
{
    auto *layout = new QHBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

template <typename Slot>
QToolButton *AddButton(QWidget *editor, const QString &caption, const char *name, Slot slot)
{
    auto *button = new QToolButton(editor);
    button->setText(caption);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QToolButton::clicked, editor, slot);
    editor->layout()->addWidget(button);
    return button;
}

// Text rows, and the typed part of spin, colour and file-name rows.
class TLineRowEditor : public TRowEditor
{
public:
    TLineRowEditor(TPropGrid &grid, TPropGridTextRow &row, const QColor &color, QWidget *parent)
        : TRowEditor(parent)
    {
        auto *layout = BareLayout(this);
        FEdit = new QLineEdit(this);
        FEdit->setObjectName("PropGridLineEdit");
        FEdit->setFrame(false);
        FEdit->setText(row.TextString());
        LimitTyping(FEdit, row.MaxLength());
        ApplyColor(FEdit, color);
        connect(FEdit, &QLineEdit::returnPressed, &grid, &TPropGrid::PostEditor);
        layout->addWidget(FEdit, 1);
    }
    QByteArray Text() const override { return FEdit->text().toUtf8(); }
    void SetText(const QByteArray &text) override { SetLimitedText(FEdit, QString::fromUtf8(text)); }
    QLineEdit *TypingField() const override { return FEdit; }

private:
    QLineEdit *FEdit;
};

class TSpinRowEditor : public TLineRowEditor
{
public:
    TSpinRowEditor(TPropGrid &grid, TPropGridTextRow &row, const QColor &color, QWidget *parent)
        : TLineRowEditor(grid, row, color, parent)
    {
        AddButton(this, QStringLiteral("\u25B2"), "SpinUp", [&grid] { grid.StepSpin(+1); });
        AddButton(this, QStringLiteral("\u25BC"), "SpinDown", [&grid] { grid.StepSpin(-1); });
    }
};

// Colour and file-name rows: typed text and an ellipsis button that the form handles. A colour may
// be typed as well as chosen (the grid refuses a text that names no colour); any other row with
// the edit cursor hidden only shows its text.
class TButtonRowEditor : public TLineRowEditor
{
public:
    TButtonRowEditor(TPropGrid &grid, TPropGridTextButtonRow &row, const QColor &color, QWidget *parent)
        : TLineRowEditor(grid, row, color, parent)
    {
        if (row.HideEditCursor() && row.Kind() != TRowKind::rkColor)
            TypingField()->setReadOnly(true);
        AddButton(this, QStringLiteral("..."), "EllipsisButton", [&grid] { grid.PressEditButton(); });
    }
};

// A fixed list cannot show a text that is not among its items, or its own spelling of one: the
// editor keeps the row's text until an item is actually chosen, so visiting the row changes nothing.
class TPickRowEditor : public TRowEditor
{
public:
    TPickRowEditor(TPropGrid &grid, TPropGridTextPickRow &row, const QColor &color, QWidget *parent)
        : TRowEditor(parent), FValue(row.Text())
    {
        auto *layout = BareLayout(this);
        FCombo = new QComboBox(this);
        FCombo->setObjectName("PropGridCombo");
        FCombo->setEditable(row.Kind() == TRowKind::rkPickFreeText);
        FCombo->setInsertPolicy(QComboBox::NoInsert);
        FCombo->addItems(row.Items());
        FCombo->setCurrentIndex(row.ItemIndexOfText());
        if (FCombo->isEditable()) {
            FCombo->setEditText(row.TextString());
            LimitTyping(FCombo->lineEdit(), row.MaxLength());
            connect(FCombo->lineEdit(), &QLineEdit::returnPressed, &grid, &TPropGrid::PostEditor);
        }
        ApplyColor(FCombo, color);
        connect(FCombo, &QComboBox::activated, &grid, [&grid](int i) { grid.ChoosePickItem(i); });
        layout->addWidget(FCombo, 1);
    }
    QByteArray Text() const override
    {
        return FCombo->isEditable() ? FCombo->currentText().toUtf8() : FValue;
    }
    void SetText(const QByteArray &text) override
    {
        const QString value = QString::fromUtf8(text);
        if (FCombo->isEditable()) {
            SetLimitedText(FCombo->lineEdit(), value);
        } else {
            FCombo->setCurrentIndex(FCombo->findText(value, Qt::MatchFixedString));
            FValue = text;
        }
    }
    QLineEdit *TypingField() const override { return FCombo->isEditable() ? FCombo->lineEdit() : nullptr; }
    QWidget *FocusPart() const override { return FCombo; }

private:
    QComboBox *FCombo;
    QByteArray FValue; // the value of a fixed list
};

class TCheckRowEditor : public TRowEditor
{
public:
    TCheckRowEditor(TPropGridTextCheckRow &row, const QColor &color, QWidget *parent)
        : TRowEditor(parent), FRow(row)
    {
        auto *layout = BareLayout(this);
        FCheck = new QCheckBox(this);
        FCheck->setObjectName("PropGridCheck");
        FCheck->setChecked(row.Checked());
        FCheck->setText(row.TextString());
        ApplyColor(FCheck, color);
        // The grid decides what a click means, so the box only shows the state.
        FCheck->setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(FCheck, 1);
    }
    QByteArray Text() const override
    {
        // A never-set row stays empty until the box is actually toggled.
        if (FCheck->isChecked() == FRow.Checked())
            return FRow.Text();
        return (FCheck->isChecked() ? FRow.ValueChecked() : FRow.ValueUnchecked()).toUtf8();
    }
    void SetText(const QByteArray &text) override
    {
        FCheck->setChecked(QString::fromUtf8(text) == FRow.ValueChecked());
        FCheck->setText(QString::fromUtf8(text));
    }
    QWidget *FocusPart() const override { return nullptr; }

private:
    TPropGridTextCheckRow &FRow;
    QCheckBox *FCheck;
};

// Picture rows: a thumbnail, "(None)" or "(Bitmap)", and a button that opens the picture tools
// under the row; the cell is too narrow for the tools' captions.
class TPictureRowEditor : public TRowEditor
{
public:
    TPictureRowEditor(TPropGrid &grid, TPropGridTextGraphicRow &row, const QColor &color, QWidget *parent)
        : TRowEditor(parent), FGrid(grid), FRow(row)
    {
        auto *layout = BareLayout(this);
        FThumbnail = new QLabel(this);
        FThumbnail->setObjectName("PictureThumbnail");
        layout->addWidget(FThumbnail);
        FText = new QLabel(this);
        FText->setObjectName("PictureText");
        FText->setContentsMargins(4, 0, 0, 0);
        ApplyColor(FText, color);
        layout->addWidget(FText, 1);
        SetText(row.Text());
        auto *open = new QPushButton(QStringLiteral("\u25BE"), this);
        open->setObjectName("PictureToolBarButton");
        open->setFocusPolicy(Qt::NoFocus);
        open->setFixedWidth(std::max(fontMetrics().height(), 16));
        open->setToolTip(tr("Picture tools"));
        connect(open, &QPushButton::clicked, &grid, &TPropGrid::ShowPictureToolBar);
        layout->addWidget(open);
        BuildToolBar(row);
    }
    // The picture changes only through the tools, which store it at once; the editor only shows it.
    QByteArray Text() const override { return FRow.Text(); }
    void SetText(const QByteArray &text) override
    {
        FText->setText(FGrid.PictureText(text));
        FThumbnail->setPixmap(FGrid.PictureThumbnail(text));
    }
    QWidget *FocusPart() const override { return nullptr; }
    QWidget *ToolBar() const override { return FBar; }

private:
    void BuildToolBar(TPropGridTextGraphicRow &row)
    {
        FBar = new QFrame(this, Qt::Popup);
        FBar->setObjectName("PictureToolBar");
        FBar->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        auto *barLayout = new QHBoxLayout(FBar);
        barLayout->setContentsMargins(2, 2, 2, 2);
        barLayout->setSpacing(1);
        TPropGrid &grid = FGrid;
        // A choice closes the bar before it runs, since the action may close the editor as well.
        const auto addBarButton = [&](const QString &caption, const QString &name, auto slot) {
            auto *button = new QToolButton(FBar);
            button->setText(caption);
            button->setObjectName(name);
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoRaise(true);
            connect(button, &QToolButton::clicked, FBar, &QWidget::hide);
            connect(button, &QToolButton::clicked, &grid, slot);
            barLayout->addWidget(button);
        };
        int custom = 0;
        for (const QString &b : row.PopupToolBarButtons()) {
            if (b.compare("pbCut", Qt::CaseInsensitive) == 0)
                addBarButton(tr("Cut"), "pbCut", [&grid] { grid.PictureCut(); });
            else if (b.compare("pbCopy", Qt::CaseInsensitive) == 0)
                addBarButton(tr("Copy"), "pbCopy", [&grid] { grid.PictureCopy(); });
            else if (b.compare("pbPaste", Qt::CaseInsensitive) == 0)
                addBarButton(tr("Paste"), "pbPaste", [&grid] { grid.PicturePaste(); });
            else if (b.compare("pbDelete", Qt::CaseInsensitive) == 0)
                addBarButton(tr("Delete"), "pbDelete", [&grid] { grid.PictureDelete(); });
            else if (b.compare("pbCustom", Qt::CaseInsensitive) == 0) {
                const int index = custom++;
                addBarButton(row.PopupToolBarCustomButtonCaption(), "pbCustom",
                             [&grid, index] { grid.PressCustomButton(index); });
            }
        }
    }

    TPropGrid &FGrid;
    TPropGridTextRow &FRow;
    QLabel *FThumbnail;
    QLabel *FText;
    QFrame *FBar = nullptr;
};

} // namespace

TRowEditor::TRowEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName("PropGridEditor");
    setAutoFillBackground(true);
}

QWidget *TRowEditor::FocusPart() const
{
    return TypingField();
}

TRowEditor *MakeRowEditor(TPropGrid &grid, TPropGridTextRow &row, const QColor &editColor, QWidget *parent)
{
    switch (row.Kind()) {
    case TRowKind::rkCategory:
        return nullptr;
    case TRowKind::rkText:
        return new TLineRowEditor(grid, row, editColor, parent);
    case TRowKind::rkPick:
    case TRowKind::rkPickFreeText:
        return new TPickRowEditor(grid, static_cast<TPropGridTextPickRow &>(row), editColor, parent);
    case TRowKind::rkSpin:
        return new TSpinRowEditor(grid, row, editColor, parent);
    case TRowKind::rkCheck:
        return new TCheckRowEditor(static_cast<TPropGridTextCheckRow &>(row), editColor, parent);
    case TRowKind::rkColor:
    case TRowKind::rkFileName:
        return new TButtonRowEditor(grid, static_cast<TPropGridTextButtonRow &>(row), editColor, parent);
    case TRowKind::rkGraphic:
        return new TPictureRowEditor(grid, static_cast<TPropGridTextGraphicRow &>(row), editColor, parent);
    }
    return nullptr;
}
