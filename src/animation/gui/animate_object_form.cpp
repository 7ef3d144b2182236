/*
 * A dialog that runs a TAnimationFX generator over one picture and turns the frames it produces
 * into picture objects in the editor. Prepare loads the picture and its placement limits, and each
 * control writes its setting straight into the generator. Generate activates the generator; after
 * each frame, OnAfterFrame adds a TAnimatedCell named cellframe<n> to a horizontal strip, with
 * ScrollBoxTag counting the cells, and OnDone or Stop restores the controls. Insert hands those
 * cells in order to InsertPictureFrames with the transparency and offset chosen, then closes; each
 * way of closing here deletes the cells.
 */
#include "animation/gui/animate_object_form.h"

#include "animation/animation_fx.h"
#include "animation/gui/frame_insertion.h"
#include "compose/editor_services.h"
#include "platform/application_title.h"
#include "widgets/dialog_runner.h"
#include "widgets/graphic_host.h"
#include "widgets/window_place.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>

namespace {

// The selected index is cast straight to TAnimationOperation and also indexes OperationDefaults,
// so these 33 names, that table and the operations must stay in the same order.
const char *const kOperationNames[33] = {
    "Marquee", "Blinds",       "Checkerboard", "Crush",          "CrushReveal", "Iris",       "Slider",
    "Strip",   "Zoom",         "Fade",         "Mosaic",         "Twister",     "Wave",       "MonoSlider",
    "Bands",   "MonoReveal",   "RGB",          "Spiral",         "CheckerBlinds", "RandomBars", "TwinRandomBars",
    "Swarm",   "StripedIris",  "Pixelate",     "Roll",           "Scroll",      "Stretch",    "Glide",
    "Pull",    "StretchOut",   "StretchIn",    "ZoomOut",        "ZoomIn"};

// Positions of "Bands" and "RGB" in the list above, the two operations given extra handling.
constexpr int OperationBands = 14;
constexpr int OperationRGB = 16;

QLineEdit *DigitEdit(QWidget *parent, const char *name)
{
    // The validator is parented to the edit and goes with it; its pattern allows no sign, so
    // EditValue sees only digits or empty text.
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Digits only, typed or pasted.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

// The generator's picture at its own size, scrolled where the window cannot show it whole; it asks
// for the whole picture, the window then deciding how much of it fits on the screen.
class TPictureView : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        // The inner widget's minimum size plus the frame on both sides; Prepare sets that minimum
        // from the picture, so the hint grows with it.
        const int frame = 2 * frameWidth();
        return widget() ? widget()->minimumSize() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

} // namespace

// Defaults written into the three edits when the operation changes, in kOperationNames order; the
// first entry, 10, 5, 1, is what FormCreate sets for Marquee.
const std::array<TAnimateObjectForm::TOperationDefaults, 33> TAnimateObjectForm::OperationDefaults = {{
    {10, 5, 1},   {50, 5, 15},  {200, 5, 1},  {10, 5, 1},    {10, 5, 1},   {10, 1, 1},   {10, 3, 1},
    {10, 5, 1},   {10, 2, 1},   {10, 5, 1},   {75, 1, 8},    {10, 10, 1},  {10, 10, 10}, {10, 5, 1},
    {10, 1, 10},  {10, 10, 10}, {1000, 1, 10}, {10, 1, 10},  {50, 1, 5},   {10, 10, 10}, {10, 10, 10},
    {10, 10, 15}, {10, 2, 1},   {10, 2, 1},   {10, 1, 10},   {10, 1, 1},   {10, 10, 10}, {10, 10, 10},
    {10, 10, 10}, {10, 10, 10}, {10, 10, 10}, {10, 10, 10},  {10, 10, 10},
}};


TAnimatedCell::TAnimatedCell(const TBitmap &bitmap, QWidget *parent) : QLabel(parent), FBitmap(bitmap)
{
    // Scaled contents stretch the frame's image to whatever geometry AnimationFXAfterFrame gives
    // the cell.
    setScaledContents(true);
    setPixmap(QPixmap::fromImage(FBitmap.ToImage()));
}

TAnimateObjectForm::TAnimateObjectForm(TEditorServices &editor, QWidget *parent) : QDialog(parent), FEditor(editor)
{
    setObjectName(QStringLiteral("AnimateObjectForm"));
    setWindowTitle(tr("Object Animation Factory"));
    resize(560, 420);
    // The generator's messages (a picture that does not load, a step that failed) reach the user.
    SetAFXMessageHook([](const QString &text) {
        // The hook captures nothing, so it does not depend on this form, and its box has no parent
        // window.
        TDialogRunner::Message(nullptr, QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::Ok);
    });

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top, 1);

    AnimationView = new TPictureView(this);
    AnimationView->setObjectName(QStringLiteral("AnimationView"));
    AnimationView->setWidgetResizable(true);
    AnimationView->setAlignment(Qt::AlignCenter);
    AnimationHost = new TGraphicHost;
    AnimationHost->setObjectName(QStringLiteral("AnimationHost"));
    AnimationHost->setMinimumSize(120, 120);
    AnimationView->setWidget(AnimationHost);
    // The generator belongs to the host's surface; this raw pointer is used by the settings below
    // and by every handler.
    AnimationFX = AnimationHost->Surface().Add(std::make_unique<TAnimationFX>());
    AnimationFX->SetName(QStringLiteral("AnimationFX"));
    AnimationFX->SetColor(clFuchsia);
    // amRight matches the Right button (id 1) checked below, as SetUseThread(true) matches the
    // checked UseThreads box.
    AnimationFX->SetModifier(TAnimationModifier::amRight);
    AnimationFX->SetUseThread(true);
    AnimationFX->SetTransparentColor(clWhite);
    // Both callbacks reach into the form, which is why the destructor clears them.
    AnimationFX->OnAfterFrame = [this](TAnimationFX &) { AnimationFXAfterFrame(); };
    AnimationFX->OnDone = [this](TAnimationFX &) { AnimationFXDone(); };
    top->addWidget(AnimationView, 1);

    auto *controls = new QVBoxLayout;
    top->addLayout(controls);
    auto *opRow = new QHBoxLayout;
    opRow->addWidget(new QLabel(tr("Operation:"), this));
    OperationCBx = new QComboBox(this);
    OperationCBx->setObjectName(QStringLiteral("OperationCBx"));
    for (const char *name : kOperationNames)
        OperationCBx->addItem(QString::fromLatin1(name));
    opRow->addWidget(OperationCBx, 1);
    controls->addLayout(opRow);

    ModifierRadioGroup = new QGroupBox(tr("Modifier"), this);
    ModifierRadioGroup->setObjectName(QStringLiteral("ModifierRadioGroup"));
    auto *modifierGrid = new QGridLayout(ModifierRadioGroup);
    ModifierButtons = new QButtonGroup(ModifierRadioGroup);
    const QStringList modifiers = {tr("Left"), tr("Right"), tr("Up"), tr("Down")};
    for (int i = 0; i < modifiers.size(); ++i) {
        auto *radio = new QRadioButton(modifiers[i], ModifierRadioGroup);
        // Ids 0..3 follow Left, Right, Up, Down and are cast to TAnimationModifier in
        // ModifierRadioGroupClick; the buttons sit two per grid row.
        ModifierButtons->addButton(radio, i);
        modifierGrid->addWidget(radio, i / 2, i % 2);
    }
    ModifierButtons->button(1)->setChecked(true);
    controls->addWidget(ModifierRadioGroup);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    ReverseCheckBox = new QCheckBox(tr("Reverse"), Panel1);
    ReverseCheckBox->setObjectName(QStringLiteral("ReverseCheckBox"));
    UseThreadCheckBox = new QCheckBox(tr("UseThreads"), Panel1);
    UseThreadCheckBox->setObjectName(QStringLiteral("UseThreadCheckBox"));
    UseThreadCheckBox->setChecked(true);
    panelLayout->addWidget(ReverseCheckBox);
    panelLayout->addWidget(UseThreadCheckBox);
    controls->addWidget(Panel1);

    ParametersGroupBox = new QGroupBox(tr("Other Parameters"), this);
    ParametersGroupBox->setObjectName(QStringLiteral("ParametersGroupBox"));
    auto *params = new QGridLayout(ParametersGroupBox);
    IntervalEdit = DigitEdit(ParametersGroupBox, "IntervalEdit");
    StepsEdit = DigitEdit(ParametersGroupBox, "StepsEdit");
    DeltaEdit = DigitEdit(ParametersGroupBox, "DeltaEdit");
    Label3 = new QLabel(tr("Delta:"), ParametersGroupBox);
    Label3->setObjectName(QStringLiteral("Label3"));
    params->addWidget(new QLabel(tr("Interval:"), ParametersGroupBox), 0, 0);
    params->addWidget(IntervalEdit, 0, 1);
    params->addWidget(new QLabel(tr("Steps:"), ParametersGroupBox), 1, 0);
    params->addWidget(StepsEdit, 1, 1);
    params->addWidget(Label3, 2, 0);
    params->addWidget(DeltaEdit, 2, 1);
    RGBLabel = new QLabel(tr("RGB Info:"), ParametersGroupBox);
    RGBLabel->setObjectName(QStringLiteral("RGBLabel"));
    RGBOrderComboBox = new QComboBox(ParametersGroupBox);
    RGBOrderComboBox->setObjectName(QStringLiteral("RGBOrderComboBox"));
    // The index in this order is what SetRGBOrder receives as a TRGBOrder.
    RGBOrderComboBox->addItems({"RGB", "RBG", "GRB", "GBR", "BRG", "BGR"});
    params->addWidget(RGBLabel, 3, 0);
    params->addWidget(RGBOrderComboBox, 3, 1);
    controls->addWidget(ParametersGroupBox);

    UseTransparencyCB = new QCheckBox(tr("Use Transparency"), this);
    UseTransparencyCB->setObjectName(QStringLiteral("UseTransparencyCB"));
    UseTransparencyCB->setChecked(true);
    controls->addWidget(UseTransparencyCB);
    controls->addWidget(OffsetGroup(this, tr("Object offset:"), ImageTopLocSE, ImageLeftLocSE));
    controls->addStretch(1);

    AnimatedCellScrollBox = new QScrollArea(this);
    AnimatedCellScrollBox->setObjectName(QStringLiteral("AnimatedCellScrollBox"));
    AnimatedCellScrollBox->setMinimumHeight(90);
    AnimatedCells = new QWidget;
    AnimatedCells->setObjectName(QStringLiteral("AnimatedCells"));
    AnimatedCellScrollBox->setWidget(AnimatedCells);
    // Not resizable: AnimationFXAfterFrame sizes the strip to the frames it holds, so the box
    // scrolls sideways once the strip is wider.
    AnimatedCellScrollBox->setWidgetResizable(false);
    layout->addWidget(AnimatedCellScrollBox);

    auto *buttons = new QHBoxLayout;
    ActivateButton = new QPushButton(tr("Generate"), this);
    ActivateButton->setObjectName(QStringLiteral("ActivateButton"));
    InsertAnimatedObjectsBtn = new QPushButton(tr("Insert Frame Objects"), this);
    InsertAnimatedObjectsBtn->setObjectName(QStringLiteral("InsertAnimatedObjectsBtn"));
    // Enabled once a frame cell exists.
    InsertAnimatedObjectsBtn->setEnabled(false);
    CloseButton = new QPushButton(tr("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(ActivateButton);
    buttons->addWidget(InsertAnimatedObjectsBtn);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);

    // Runs before the signals are connected, so the values it puts into the widgets fire no
    // handlers; it applies them to the generator directly instead.
    FormCreate();

    // The edits' textChanged also fires when OperationRadioGroupClick writes defaults into them,
    // which is how those defaults reach the generator.
    connect(OperationCBx, &QComboBox::currentIndexChanged, this, [this] { OperationRadioGroupClick(); });
    connect(ModifierButtons, &QButtonGroup::idClicked, this, [this] { ModifierRadioGroupClick(); });
    connect(IntervalEdit, &QLineEdit::textChanged, this, [this] { IntervalEditChange(); });
    connect(StepsEdit, &QLineEdit::textChanged, this, [this] { StepsEditChange(); });
    connect(DeltaEdit, &QLineEdit::textChanged, this, [this] { DeltaEditChange(); });
    connect(UseThreadCheckBox, &QCheckBox::clicked, this, [this] { UseThreadCheckBoxClick(); });
    connect(ReverseCheckBox, &QCheckBox::clicked, this, [this] { ReverseCheckBoxClick(); });
    connect(RGBOrderComboBox, &QComboBox::currentIndexChanged, this, [this] { RGBOrderComboBoxChange(); });
    connect(ActivateButton, &QPushButton::clicked, this, [this] { ActivateButtonClick(); });
    connect(InsertAnimatedObjectsBtn, &QPushButton::clicked, this, [this] { InsertAnimatedObjectsBtnClick(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
}

TAnimateObjectForm::~TAnimateObjectForm()
{
    // A run still going must not reach this form's cells while it goes.
    if (AnimationFX) {
        AnimationFX->OnAfterFrame = nullptr;
        AnimationFX->OnDone = nullptr;
        AnimationFX->SetActive(false);
    }
}

void TAnimateObjectForm::FormCreate()
{
    // Restores the starting values, the same as Marquee's defaults; the RGB order controls stay
    // hidden until RGB is picked.
    RGBOrderComboBox->setCurrentIndex(0);
    ReverseCheckBox->setChecked(false);
    OperationCBx->setCurrentIndex(0);
    IntervalEdit->setText(QStringLiteral("10"));
    StepsEdit->setText(QStringLiteral("5"));
    DeltaEdit->setText(QStringLiteral("1"));
    UseThreadCheckBox->setChecked(true);
    AnimationFX->SetOperation(TAnimationOperation::aoMarquee);
    AnimationFX->SetInterval(10);
    AnimationFX->SetSteps(5);
    AnimationFX->SetDelta(1);
    AnimationFX->SetUseThread(true);
    RGBOrderComboBox->setVisible(false);
    RGBLabel->setVisible(false);
    // The Delta edit follows its label's enabled state for operation 0.
    Label3->setEnabled(DeltaEditableFor(0));
    DeltaEdit->setEnabled(Label3->isEnabled());
}

void TAnimateObjectForm::Prepare(bool transparent, int maxTop, int maxLeft, int top, int left, const TBitmap &picture)
{
    UseTransparencyCB->setChecked(transparent);
    // Negative limits are raised to 0; the maxima are set before the values because QSpinBox
    // clamps a value to its current range.
    ImageTopLocSE->setMaximum(std::max(maxTop, 0));
    ImageLeftLocSE->setMaximum(std::max(maxLeft, 0));
    ImageTopLocSE->setValue(top);
    ImageLeftLocSE->setValue(left);
    AnimationFX->SetBitmap(picture);
    if (!picture.Empty())
        AnimationFX->SetColor(TColor(picture.GetPixel(0, picture.Height() - 1)));
    AnimationFX->Invalidate();
    // The host is at least 120×120 even for a small picture.
    AnimationHost->setMinimumSize(std::max(AnimationFX->Width(), 120), std::max(AnimationFX->Height(), 120));
    // A large picture scrolls in its view: the window, with Generate, Insert and Close, stays on the
    // screen.
    FitOnScreen(this, sizeHint().expandedTo(size()));
}

bool TAnimateObjectForm::DeltaEditableFor(int operation)
{
    // One bit per operation in DeltaEditable; indices from 32 up, such as ZoomIn, fall outside the
    // mask and are never editable. E.g. Mosaic (10) is editable when bit 10 is set.
    return operation >= 0 && operation < 32 && ((DeltaEditable >> operation) & 1) != 0;
}

void TAnimateObjectForm::OperationRadioGroupClick()
{
    const int op = OperationCBx->currentIndex();
    // Also covers the -1 index of a combo with nothing selected.
    if (op < 0 || op >= int(OperationDefaults.size()))
        return;
    AnimationFX->SetOperation(TAnimationOperation(op));
    Label3->setEnabled(DeltaEditableFor(op));
    DeltaEdit->setEnabled(Label3->isEnabled());
    RGBOrderComboBox->setVisible(op == OperationRGB);
    RGBLabel->setVisible(op == OperationRGB);
    const TOperationDefaults &d = OperationDefaults[size_t(op)];
    // Setting the texts fires the edits' textChanged handlers, which pass these defaults to the
    // generator.
    IntervalEdit->setText(QString::number(d.Interval));
    StepsEdit->setText(QString::number(d.Steps));
    DeltaEdit->setText(QString::number(d.Delta));
    // Bands switches the colour to black, replacing the one Prepare took from the picture; that
    // colour is what insertion writes into each frame.
    if (op == OperationBands)
        AnimationFX->SetColor(0x000000);
    if (op == OperationRGB)
        AnimationFX->SetRGBOrder(TRGBOrder(std::max(RGBOrderComboBox->currentIndex(), 0)));
}

void TAnimateObjectForm::ModifierRadioGroupClick()
{
    // -1 when no button is checked.
    const int id = ModifierButtons->checkedId();
    if (id >= 0)
        AnimationFX->SetModifier(TAnimationModifier(id));
}

bool TAnimateObjectForm::EditValue(const QLineEdit *edit, int32_t &value)
{
    const QString text = edit->text();
    // Empty text returns false and leaves value as it was.
    if (text.isEmpty())
        return false;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    // Digits past what the value can hold change nothing, like an empty edit.
    if (!ok || v < 0 || v > 0x7FFFFFFF)
        return false;
    // E.g. "2147483647" is accepted, while "2147483648" is rejected and the generator keeps its
    // previous value; "0" is accepted.
    value = int32_t(v);
    return true;
}

void TAnimateObjectForm::IntervalEditChange()
{
    // Text that EditValue rejects leaves the generator's interval unchanged; Steps and Delta below
    // behave the same way.
    if (int32_t v; EditValue(IntervalEdit, v))
        AnimationFX->SetInterval(uint32_t(v));
}

void TAnimateObjectForm::StepsEditChange()
{
    if (int32_t v; EditValue(StepsEdit, v))
        AnimationFX->SetSteps(v);
}

void TAnimateObjectForm::DeltaEditChange()
{
    if (int32_t v; EditValue(DeltaEdit, v))
        AnimationFX->SetDelta(v);
}

void TAnimateObjectForm::UseThreadCheckBoxClick()
{
    AnimationFX->SetUseThread(UseThreadCheckBox->isChecked());
}

void TAnimateObjectForm::ReverseCheckBoxClick()
{
    AnimationFX->SetReverse(ReverseCheckBox->isChecked());
}

void TAnimateObjectForm::RGBOrderComboBoxChange()
{
    AnimationFX->SetRGBOrder(TRGBOrder(std::max(RGBOrderComboBox->currentIndex(), 0)));
}

void TAnimateObjectForm::SetParametersEnabled(bool enabled)
{
    // Locks the operation, modifier, parameters, Reverse and UseThreads while a run is active;
    // transparency and offset stay editable because they are read only on insert.
    for (QWidget *w : {static_cast<QWidget *>(OperationCBx), static_cast<QWidget *>(ModifierRadioGroup),
                       static_cast<QWidget *>(ParametersGroupBox), Panel1})
        w->setEnabled(enabled);
}

void TAnimateObjectForm::ActivateButtonClick()
{
    // Both branches clear the strip first, so stopping a run also discards the frames it made.
    FreeScrollBoxImages();
    // The state is read from the button's own text: Generate means no run is active.
    if (ActivateButton->text() == tr("Generate")) {
        ActivateButton->setText(tr("Stop"));
        SetParametersEnabled(false);
        AnimationFX->SetActive(true);
    } else {
        ActivateButton->setText(tr("Generate"));
        AnimationFX->SetActive(false);
        SetParametersEnabled(true);
    }
}

void TAnimateObjectForm::AnimationFXAfterFrame()
{
    // n is the next free cell number, and cell n sits at x = n×w on one row: with 100-pixel
    // frames, the third frame (n = 2) goes at 200 and the strip becomes 300 wide.
    const int n = ScrollBoxTag;
    const int w = AnimationFX->Width(), h = AnimationFX->Height();
    auto *cell = new TAnimatedCell(AnimationFX->FrameBitmap(), AnimatedCells);
    // The name is how Cell(n) finds the cell again.
    cell->setObjectName(QStringLiteral("cellframe") + QString::number(n));
    cell->Tag = n;
    cell->setGeometry(n * w, 0, w, h);
    cell->show();
    AnimatedCells->resize((n + 1) * w, h);
    ++ScrollBoxTag;
    // The cell just added makes this true.
    InsertAnimatedObjectsBtn->setEnabled(!AnimatedCells->findChildren<TAnimatedCell *>().isEmpty());
}

void TAnimateObjectForm::AnimationFXDone()
{
    // Same as Stop, except the frames made are kept for insertion.
    ActivateButton->setText(tr("Generate"));
    AnimationFX->SetActive(false);
    SetParametersEnabled(true);
}

void TAnimateObjectForm::FreeScrollBoxImages()
{
    // Direct children of the strip are the cells; the count then restarts at 0, so the next run
    // names its cells from cellframe0.
    const QList<QWidget *> children = AnimatedCells->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        delete *it;
    ScrollBoxTag = 0;
    InsertAnimatedObjectsBtn->setEnabled(false);
}

TAnimatedCell *TAnimateObjectForm::Cell(int n) const
{
    // Null when cell n does not exist.
    return AnimatedCells->findChild<TAnimatedCell *>(QStringLiteral("cellframe") + QString::number(n),
                                                     Qt::FindDirectChildrenOnly);
}

void TAnimateObjectForm::InsertAnimatedObjectsBtnClick()
{
    // Read once before insertion, so all frames share these values.
    const TColor background = AnimationFX->Color();
    const bool transparent = UseTransparencyCB->isChecked();
    const QString left = QString::number(ImageLeftLocSE->value());
    const QString top = QString::number(ImageTopLocSE->value());
    try {
        // Frames are requested by number up to ScrollBoxTag; the first callback fills picture and
        // returns false for a missing or empty cell.
        InsertPictureFrames(
            FEditor, ScrollBoxTag,
            [&](int n, TBitmap &picture) {
                TAnimatedCell *cell = Cell(n);
                if (!cell || cell->Bitmap().Empty())
                    return false;
                // The lower-left pixel names the colour the base's "Lower Left Pixel" makes transparent.
                cell->Bitmap().SetPixel(0, cell->Bitmap().Height() - 1, int32_t(background));
                // Writing the pixel changes the cell's own bitmap before it is assigned to
                // picture.
                picture = cell->Bitmap();
                return true;
            },
            [&](const QString &row) {
                // Left and Top are written only when the row's _Transparent entry could be set.
                if (SetDesignRow(FEditor, row + QStringLiteral("_Transparent"),
                                 transparent ? QStringLiteral("True") : QStringLiteral("False"))) {
                    SetDesignRow(FEditor, row + QStringLiteral("_Left"), left);
                    SetDesignRow(FEditor, row + QStringLiteral("_Top"), top);
                }
            });
    } catch (const std::exception &e) {
        // An exception from the insertion is shown as a warning, and the form closes either way.
        TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(), QString::fromUtf8(e.what()),
                               QMessageBox::Ok);
    }
    close();
}

void TAnimateObjectForm::closeEvent(QCloseEvent *event)
{
    // Closing the window deletes the frame cells before the dialog closes.
    FreeScrollBoxImages();
    QDialog::closeEvent(event);
}

void TAnimateObjectForm::done(int result)
{
    // Escape and the window's own close both end here or in closeEvent; the cells go either way.
    AnimationFX->SetActive(false);
    // The generator is stopped first, so no frame callback adds a cell while the strip is being
    // emptied.
    FreeScrollBoxImages();
    QDialog::done(result);
}
