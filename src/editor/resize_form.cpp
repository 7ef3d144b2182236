/*
 * Runs a width-and-height dialog whose edits hold the size as text. FormShow, run on each show,
 * records the size the caller put in the edits. While Respect Ratio is ticked, typing in one edit
 * rewrites the other by that recorded ratio through OtherSide. OK closes the dialog only when
 * AcceptableSize passes. ImageWidth and ImageHeight read the edits back, giving 0 for text that is
 * not a whole number.
 */
#include "editor/resize_form.h"

#include "platform/bitmap.h"
#include "platform/pascal_math.h"
#include "platform/str_to_int.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

std::optional<int> WholeNumber(const QString &text)
{
    // Any std::exception that StrToInt throws becomes no value, so callers test the result rather
    // than catch.
    try {
        return StrToInt(text);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The side that keeps the ratio of the shown size; none when the shown size has no ratio.
std::optional<int> OtherSide(const QString &typed, int initialThis, int initialOther)
{
    const std::optional<int> value = WholeNumber(typed);
    if (!value || initialThis == 0)
        return std::nullopt;
    // Scales by the recorded ratio: with 400 by 300 shown, a typed width of 200 gives 200 / 400 *
    // 300 = 150 for the height.
    const double side = double(*value) / initialThis * initialOther;
    // A result that would not fit in an int, or NaN, which fails every comparison, leaves the
    // other edit as it is.
    if (!(std::abs(side) < 2147483647.0))
        return std::nullopt;
    return int(Round(side));
}

} // namespace

TResizeForm::TResizeForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ResizeForm"));
    FImageWidthEdit = new QLineEdit(this);
    FImageWidthEdit->setObjectName(QStringLiteral("ImageWidthEdit"));
    FImageHeightEdit = new QLineEdit(this);
    FImageHeightEdit->setObjectName(QStringLiteral("ImageHeightEdit"));
    FRespectRatio = new QCheckBox(QStringLiteral("Respect Ratio"), this);
    FRespectRatio->setObjectName(QStringLiteral("RespectRatio"));
    FRespectRatio->setChecked(true);
    FOkBtn = new QPushButton(QStringLiteral("&Ok"), this);
    FOkBtn->setObjectName(QStringLiteral("OkBtn"));
    FOkBtn->setDefault(true);
    FCancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    FCancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *fields = new QFormLayout;
    fields->addRow(tr("Width:"), FImageWidthEdit);
    fields->addRow(tr("Height:"), FImageHeightEdit);
    fields->addRow(FRespectRatio);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOkBtn);
    buttons->addWidget(FCancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Only what the user types drives the other edit: the program's own change to that edit is no
    // typing, so it never comes back.
    connect(FImageWidthEdit, &QLineEdit::textEdited, this, [this] { ImageWidthEditChange(); });
    connect(FImageHeightEdit, &QLineEdit::textEdited, this, [this] { ImageHeightEditChange(); });
    connect(FOkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TResizeForm::SetImageSize(int width, int height)
{
    FImageWidthEdit->setText(QString::number(width));
    FImageHeightEdit->setText(QString::number(height));
}

int TResizeForm::ImageWidth() const
{
    return WholeNumber(FImageWidthEdit->text()).value_or(0);
}

int TResizeForm::ImageHeight() const
{
    return WholeNumber(FImageHeightEdit->text()).value_or(0);
}

void TResizeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TResizeForm::FormShow()
{
    // Runs after the caller's SetImageSize, so the ratio is that of the size shown, not of later
    // typing. A blank or non-numeric edit records 0, and an edit recorded as 0 no longer drives
    // the other one.
    FInitialHeight = WholeNumber(FImageHeightEdit->text()).value_or(0);
    FInitialWidth = WholeNumber(FImageWidthEdit->text()).value_or(0);
}

void TResizeForm::ImageWidthEditChange()
{
    if (!FRespectRatio->isChecked())
        return;
    if (const std::optional<int> h = OtherSide(FImageWidthEdit->text(), FInitialWidth, FInitialHeight))
        FImageHeightEdit->setText(QString::number(*h));
}

void TResizeForm::ImageHeightEditChange()
{
    if (!FRespectRatio->isChecked())
        return;
    if (const std::optional<int> w = OtherSide(FImageHeightEdit->text(), FInitialHeight, FInitialWidth))
        FImageWidthEdit->setText(QString::number(*w));
}

bool TResizeForm::AcceptableSize(const QString &width, const QString &height)
{
    const std::optional<int> w = WholeNumber(width), h = WholeNumber(height);
    // No upper bound would let a typing slip ask for tens of gigabytes.
    return w && h && *w > 1 && *h > 1 && int64_t(*w) * *h <= TBitmap::MaxPixels;
}

void TResizeForm::OkBtnClick()
{
    // A refused size leaves the dialog open and shows no message.
    if (AcceptableSize(FImageWidthEdit->text(), FImageHeightEdit->text()))
        accept();
}
