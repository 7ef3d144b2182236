/*
 * Builds a fixed-size about box: a styled panel with the product name, the version and a notice,
 * and a centred OK button below it that accepts. FormShow fills the captions on every show event,
 * and Execute also calls it before the dialog runner. Execute keeps the box on its stack, so the
 * box is destroyed when Run returns.
 */
#include "widgets/about_box.h"

#include "widgets/dialog_runner.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget *owner) : QDialog(owner)
{
    setObjectName("AboutBox");
    FPanel1 = new QFrame(this);
    FPanel1->setObjectName("Panel1");
    static_cast<QFrame *>(FPanel1)->setFrameShape(QFrame::StyledPanel);
    auto *panel = new QVBoxLayout(FPanel1);
    FProductName = new QLabel(FPanel1);
    FProductName->setObjectName("ProductName");
    QFont big = FProductName->font();
    // The product name is six points larger than the default font, and bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    FProductName->setFont(big);
    FVersion = new QLabel(FPanel1);
    FVersion->setObjectName("Version");
    auto *notice = new QLabel(FPanel1);
    notice->setObjectName("Copyright");
    notice->setText(tr("Web buttons and banners, drawn and exported.\n"
                       "Written by the Quillora developers.\n"
                       "Free software: see the licence that came with this program."));
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panel->addWidget(FProductName);
    panel->addWidget(FVersion);
    panel->addWidget(notice);

    FOKButton = new QPushButton(QStringLiteral("OK"), this);
    FOKButton->setObjectName("OKButton");
    FOKButton->setDefault(true);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);

    // The client area ends 4 pixels past the panel's right edge and the button's bottom edge.
    FPanel1->setGeometry(8, 8, 281, 161);
    // The panel grows to its layout's size hint but never shrinks below 281 by 161, so the labels
    // are not cut off.
    FPanel1->setMinimumSize(FPanel1->sizeHint().expandedTo(QSize(281, 161)));
    FPanel1->resize(FPanel1->minimumSize());
    // Centred under the panel, 8 pixels below it; for example, a button hint width of 75 gives x =
    // 8 + (281 - 75) / 2 = 111.
    FOKButton->move(FPanel1->x() + (FPanel1->width() - FOKButton->sizeHint().width()) / 2,
                    FPanel1->y() + FPanel1->height() + 8);
    FOKButton->resize(FOKButton->sizeHint());
    // geometry().right() is the last pixel column, hence the + 1; a panel at x 8 with width 281
    // ends at 288, giving a width of 289 + 4 = 293.
    setFixedSize(FPanel1->geometry().right() + 1 + 4, FOKButton->geometry().bottom() + 1 + 4);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TAboutBox::FormShow()
{
    setWindowTitle(QStringLiteral("About Tessarine"));
    FProductName->setText(QStringLiteral("Tessarine"));
    FVersion->setText(QStringLiteral("Ver: 4.01"));
}

void TAboutBox::Execute(QWidget *owner)
{
    TAboutBox box(owner);
    // The runner may answer without showing the box; its captions are those of a shown box either way.
    box.FormShow();
    TDialogRunner::Run(box);
}
