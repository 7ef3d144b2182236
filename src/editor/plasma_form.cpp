/*
 * Shows a plasma fill preview for the base's shape and lets the user pick a colour scheme and
 * reseed. The constructor builds the preview host with a brush-image shape, a two-column group of
 * scheme radio buttons, and the Generate, OK and Cancel buttons. GenerateBtnClick reseeds the
 * random source and then runs start1Click. start1Click rebuilds FGrid, paints it into a fresh
 * square bitmap under the checked scheme, and hands that bitmap to the shape. The host repaints
 * each time the painting callback fires.
 */
#include "editor/plasma_form.h"

#include "platform/bitmap.h"
#include "platform/random.h"
#include "render/many_shape.h"
#include "widgets/graphic_host.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

TPlasmaForm::TPlasmaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PlasmaForm"));
    setWindowTitle(QStringLiteral("Plasma Generator"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 3, 6, 6);

    FHost = new TGraphicHost(this);
    FHost->setObjectName(QStringLiteral("PreviewHost"));
    FHost->setFixedSize(TPlasmaGrid::PictureSize, 212);
    auto shape = std::make_unique<TManyShape>();
    shape->SetName(QStringLiteral("ManyShape1"));
    shape->SetSurfaceType(TSurfaceType::stBrushImage);
    shape->SetBounds(0, 0, 200, 200);
    // The surface is handed the shape; the form keeps only the pointer Add returns, for later
    // image and bounds changes.
    FManyShape1 = FHost->Surface().Add(std::move(shape));
    layout->addWidget(FHost, 0, Qt::AlignTop);

    auto *right = new QVBoxLayout;
    auto *box = new QGroupBox(QStringLiteral("Color Schemes "), this);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto *grid = new QGridLayout(box);
    FRadioGroup1 = new QButtonGroup(this);
    const char *items[] = {"All",      "Red",       "Green",      "Blue",  "Red/Blue",
                           "Red/Green", "Green/Blue", "Violet", "Yellow"};
    // Two columns, filled top to bottom.
    const int rows = (PlasmaSchemeCount + 1) / 2;
    for (int i = 0; i < PlasmaSchemeCount; ++i) {
        auto *radio = new QRadioButton(QString::fromLatin1(items[i]), box);
        FRadioGroup1->addButton(radio, i);
        grid->addWidget(radio, i % rows, i / rows);
    }
    FRadioGroup1->button(0)->setChecked(true);
    right->addWidget(box);
    FGenerateBtn = new QPushButton(QStringLiteral("&Generate"), this);
    FGenerateBtn->setObjectName(QStringLiteral("GenerateBtn"));
    connect(FGenerateBtn, &QPushButton::clicked, this, &TPlasmaForm::GenerateBtnClick);
    right->addWidget(FGenerateBtn);
    right->addStretch();
    auto *buttons = new QHBoxLayout;
    FOkBtn = new QPushButton(QStringLiteral("OK"), this);
    FOkBtn->setObjectName(QStringLiteral("OkBtn"));
    FOkBtn->setDefault(true);
    connect(FOkBtn, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(FOkBtn);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    layout->addLayout(right);
}

TPlasmaForm::~TPlasmaForm() = default;

void TPlasmaForm::FitPreview()
{
    // Setting the bounds to the shape's own width and height moves it back to the origin without
    // resizing it. The host then keeps at least its starting size and otherwise adds a 12-pixel
    // margin. For example, a 300 by 150 shape gives a host 312 wide if that beats PictureSize, and
    // 212 high.
    FManyShape1->SetBounds(0, 0, FManyShape1->Width(), FManyShape1->Height());
    FHost->setFixedSize(std::max(TPlasmaGrid::PictureSize, FManyShape1->Width() + 12),
                        std::max(212, FManyShape1->Height() + 12));
}

int TPlasmaForm::RadioGroup1ItemIndex() const
{
    return FRadioGroup1->checkedId();
}

void TPlasmaForm::SetRadioGroup1ItemIndex(int index)
{
    // An id with no button, such as -1, clears the check instead, so RadioGroup1ItemIndex then
    // reports -1; if nothing was checked, nothing changes.
    if (QAbstractButton *b = FRadioGroup1->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton *checked = FRadioGroup1->checkedButton()) {
        // No item: the group lets go of its choice only while it is not exclusive.
        FRadioGroup1->setExclusive(false);
        checked->setChecked(false);
        FRadioGroup1->setExclusive(true);
    }
}

void TPlasmaForm::GenerateBtnClick()
{
    Randomize();
    start1Click();
}

void TPlasmaForm::start1Click()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard's destructor restores the cursor on every exit, including the early return below
    // and any exception from the plasma code.
    struct TRestoreCursor
    {
        ~TRestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    FGrid.Clear();
    FGrid.MakePlasma();
    const int scheme = RadioGroup1ItemIndex();
    TBitmap picture(TPlasmaGrid::PictureSize, TPlasmaGrid::PictureSize);
    // The lambda ignores its argument; each call re-sets the image and repaints at once, so
    // progress shows while PlasmaToBitmap is still running.
    const auto show = [this, &picture](int) {
        FManyShape1->SetImage(&picture);
        FHost->repaint();
    };
    if (scheme < 0) {
        // No scheme chosen: no pixel is set.
        show(0);
        return;
    }
    PlasmaToBitmap(FGrid, static_cast<TPlasmaScheme>(scheme), picture, show);
}
