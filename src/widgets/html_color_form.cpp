/*
 * Builds a dialog of three fields for red, green and blue, each holding at most two hexadecimal
 * digits, beside a panel filled with the colour kept in FColor. SetStartColor writes the colour's
 * parts into the fields while no change handler is connected yet. The first showing connects all
 * three fields to RedEditChange, which rebuilds FColor from them and repaints the panel. Execute
 * runs a form through TDialogRunner and returns FColor only when the dialog is accepted.
 */
#include "widgets/html_color_form.h"

#include "widgets/dialog_runner.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

THTMLColorForm::THTMLColorForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HTMLColorForm"));
    setWindowTitle(QStringLiteral("HTML Color Picker"));
    resize(327, 165);
    auto *layout = new QHBoxLayout(this);
    auto *fields = new QGridLayout;
    // A validator, not a key filter: pasted and dropped text is held to the same hexadecimal
    // digits as typed text.
    auto *hex = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,2}")), this);
    const auto field = [&](int row, const char *name, const char *label, const char *hint) {
        auto *edit = new QLineEdit(QStringLiteral("FF"), this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(2);
        edit->setValidator(hex);
        edit->setToolTip(QString::fromLatin1(hint));
        edit->setFixedWidth(40);
        auto *caption = new QLabel(QString::fromLatin1(label), this);
        caption->setBuddy(edit);
        fields->addWidget(caption, row, 0);
        fields->addWidget(edit, row, 1);
        return edit;
    };
    FRedEdit = field(0, "RedEdit", "Red:", "Red color");
    FGreenEdit = field(1, "GreenEdit", "Green:", "Green color");
    FBlueEdit = field(2, "BlueEdit", "Blue:", "Blue color");
    layout->addLayout(fields);
    FColorPanel = new QFrame(this);
    FColorPanel->setObjectName(QStringLiteral("ColorPanel"));
    FColorPanel->setFrameShape(QFrame::Panel);
    FColorPanel->setFrameShadow(QFrame::Sunken);
    FColorPanel->setMinimumSize(90, 90);
    FColorPanel->setAutoFillBackground(true);
    layout->addWidget(FColorPanel, 1);
    auto *buttons = new QVBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    ShowColor();
}

void THTMLColorForm::SetStartColor(TColor color)
{
    // FColor keeps the colour as given, not its RGB form, so accepting without an edit returns a
    // system colour unchanged.
    FColor = color;
    const TColor rgb = ColorToRGB(color);
    // No zero padding: a red of 10 shows as "A" and still reads back as 10.
    FRedEdit->setText(QString::number(GetRValue(rgb), 16).toUpper());
    FGreenEdit->setText(QString::number(GetGValue(rgb), 16).toUpper());
    FBlueEdit->setText(QString::number(GetBValue(rgb), 16).toUpper());
    ShowColor();
}

void THTMLColorForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void THTMLColorForm::FormShow()
{
    // Without this guard a second showing would connect the handler again, and each edit would
    // then run it twice.
    if (FConnected)
        return;
    FConnected = true;
    // Connecting only now keeps the setText calls in SetStartColor from replacing FColor with the
    // fields' RGB.
    for (QLineEdit *edit : {FRedEdit, FGreenEdit, FBlueEdit})
        connect(edit, &QLineEdit::textChanged, this, &THTMLColorForm::RedEditChange);
}

void THTMLColorForm::RedEditChange()
{
    // "C0" reads as 192. Text that holds no hexadecimal number makes toInt return 0.
    const auto value = [](const QLineEdit *edit) { return edit->text().isEmpty() ? 0 : edit->text().toInt(nullptr, 16); };
    FColor = RGB(uint8_t(value(FRedEdit)), uint8_t(value(FGreenEdit)), uint8_t(value(FBlueEdit)));
    ShowColor();
}

void THTMLColorForm::ShowColor()
{
    // A system colour is resolved to RGB before it is split into parts for the palette.
    const TColor rgb = ColorToRGB(FColor);
    QPalette palette = FColorPanel->palette();
    palette.setColor(QPalette::Window, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    FColorPanel->setPalette(palette);
}

TColor THTMLColorForm::Execute(QWidget *parent, TColor current, bool *taken)
{
    THTMLColorForm form(parent);
    form.SetStartColor(current);
    const bool ok = TDialogRunner::Run(form) == QDialog::Accepted;
    if (taken)
        *taken = ok;
    // On cancel the colour given comes back untouched, and *taken tells the caller which case
    // happened.
    return ok ? form.ColorPanelColor() : current;
}
