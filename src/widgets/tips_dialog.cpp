/*
 * Shows plain-text tips one at a time in a modal dialog with a header, a title, a Next button and
 * a show-at-start check box. FTipIndex names the tip to show, and NextTip advances it with
 * wrap-around. Execute shows the current tip and copies the flag into the check box. After the run
 * it copies the box back into the flag and advances, so the next run starts one tip further on.
 */
#include "widgets/tips_dialog.h"

#include "widgets/dialog_runner.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TTipsDlg::TTipsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName("TipsDlg1");
    setModal(true);

    FHeaderLabel = new QLabel(this);
    QFont headerFont = FHeaderLabel->font();
    headerFont.setBold(true);
    headerFont.setPointSize(headerFont.pointSize() + 4);
    FHeaderLabel->setFont(headerFont);

    FTitleLabel = new QLabel(this);
    QFont titleFont = FTitleLabel->font();
    titleFont.setBold(true);
    FTitleLabel->setFont(titleFont);

    FTipLabel = new QLabel(this);
    FTipLabel->setWordWrap(true);
    FTipLabel->setFrameShape(QFrame::StyledPanel);
    FTipLabel->setMinimumSize(320, 110);
    FTipLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FTipLabel->setMargin(8);
    // Plain text, so tips containing angle brackets are shown as typed.
    FTipLabel->setTextFormat(Qt::PlainText);

    FShowCheck = new QCheckBox(tr("&Show tips at startup"), this);
    FNextButton = new QPushButton(tr("&Next Tip"), this);
    FCloseButton = new QPushButton(tr("&Close"), this);
    // As the default button, Close is what Enter presses.
    FCloseButton->setDefault(true);

    connect(FNextButton, &QPushButton::clicked, this, &TTipsDlg::NextTip);
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FShowCheck);
    buttons->addStretch();
    buttons->addWidget(FNextButton);
    buttons->addWidget(FCloseButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FHeaderLabel);
    layout->addWidget(FTitleLabel);
    layout->addWidget(FTipLabel, 1);
    layout->addLayout(buttons);
}

void TTipsDlg::SetHeaderCaption(const QString &value)
{
    FHeaderCaption = value;
    FHeaderLabel->setText(value);
}

void TTipsDlg::SetTitleCaption(const QString &value)
{
    FTitleCaption = value;
    FTitleLabel->setText(value);
    setWindowTitle(value);
}

QString TTipsDlg::CurrentTip() const
{
    if (FTips.isEmpty())
        return QString();
    // The modulo keeps the index valid even if Tips() shrank since it was set: index 5 of three
    // tips shows the third.
    return FTips.at(FTipIndex % FTips.size());
}

void TTipsDlg::UpdateTipText()
{
    FTipLabel->setText(CurrentTip());
}

void TTipsDlg::NextTip()
{
    // With no tips, the index stays put and the label keeps its text.
    if (FTips.isEmpty())
        return;
    FTipIndex = (FTipIndex + 1) % FTips.size();
    UpdateTipText();
}

bool TTipsDlg::Execute()
{
    // Only the start mode is held back by the flag; the normal mode shows regardless.
    if (FMode == TTipsMode::tmStartup && !FShowAtStart)
        return false;
    // Normalises the index against the current list, so 5 with three tips becomes 2.
    if (!FTips.isEmpty())
        FTipIndex %= FTips.size();
    UpdateTipText();
    FShowCheck->setChecked(FShowAtStart);
    TDialogRunner::Run(*this);
    // Read after the run, however the dialog was closed.
    FShowAtStart = FShowCheck->isChecked();
    // The next showing starts with the tip after this one.
    NextTip();
    return true;
}
