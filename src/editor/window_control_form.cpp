/*
 * Shows one sample of a chosen control kind on a panel, lets the user set its texts, direction,
 * position, skin and size, move and size it by mouse, and insert a capture of it into the editor's
 * design. A toolbar button calls AddNewObject, which clears the panel, makes the control with
 * NewControl, routes its mouse events through eventFilter to the mover, attaches the sizer, fills
 * its texts and places it. The panel holds at most one control, which Control() finds again each
 * time, and FKind records its kind, so every side widget's handler returns early while the panel
 * is empty. FormShow chooses a skin on the first show only, while FormActivate re-reads the
 * design's base size on every show and activation.
 */
#include "editor/window_control_form.h"

#include "editor/move_control.h"
#include "editor/window_control_pictures.h"
#include "model/window_controls.h"
#include "platform/image.h"
#include "platform/paths.h"
#include "platform/skin_data.h"
#include "render/many_shape.h"
#include "widgets/control_sizer.h"
#include "widgets/dialog_runner.h"
#include "widgets/screen_capture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Dynamic property keys: "Tag" holds a kind's tag on each toolbar button, and ToolButton and
// AddNewObject read it back; SkinProperty carries the skin element name that Skinned or
// SkinDataName gives a widget.
const char *TagProperty = "Tag";
const char *SkinProperty = "SkinDataName";

// The style every skin draws over, shared by all library windows and kept for the program's life:
// a widget must never outlive the style it paints with.
QStyle *FusionStyle()
{
    // QPointer turns null if the style is ever deleted, so the next call creates a new one.
    // Parenting to qApp keeps it until the application object goes. If no Fusion style can be
    // created, callers get null and ApplyStyle does nothing.
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
        if (style)
            style->setParent(qApp);
    }
    return style;
}

// A pair of arrow buttons.
class TUpDown : public QWidget
{
public:
    // Two auto-repeating arrow buttons, up and down stacked when vertical, left and right side by
    // side otherwise; both expand, so each fills half of whatever size the control is given.
    TUpDown(bool vertical, QWidget *parent) : QWidget(parent)
    {
        // Cast to the common base so one pointer serves either layout.
        QBoxLayout *box = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(this))
                                   : static_cast<QBoxLayout *>(new QHBoxLayout(this));
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        const Qt::ArrowType arrows[] = {vertical ? Qt::UpArrow : Qt::LeftArrow,
                                        vertical ? Qt::DownArrow : Qt::RightArrow};
        for (Qt::ArrowType arrow : arrows) {
            auto *b = new QToolButton(this);
            b->setArrowType(arrow);
            b->setAutoRepeat(true);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            box->addWidget(b);
        }
    }
};

// A panel with a caption bar and a button that rolls it up.
class TExPanel : public QFrame
{
public:
    // rollVertical only picks the roll button's arrow. The trailing stretch keeps the caption bar
    // at the top however tall the panel is sized.
    TExPanel(bool rollVertical, QWidget *parent) : QFrame(parent)
    {
        setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        auto *bar = new QHBoxLayout;
        bar->setSpacing(0);
        Caption = new QLabel(this);
        Caption->setObjectName(QStringLiteral("caption"));
        Caption->setAutoFillBackground(true);
        Caption->setBackgroundRole(QPalette::Highlight);
        Caption->setForegroundRole(QPalette::HighlightedText);
        Caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        bar->addWidget(Caption);
        auto *roll = new QToolButton(this);
        roll->setArrowType(rollVertical ? Qt::UpArrow : Qt::LeftArrow);
        roll->setAutoRaise(true);
        roll->setFixedSize(16, 16);
        bar->addWidget(roll);
        layout->addLayout(bar);
        layout->addStretch(1);
    }
    // Public so that ApplyTexts can set the caption text directly.
    QLabel *Caption;
};

// The text a control of the kind shows of the memo's lines.
void ApplyTexts(QWidget &control, const TWindowControlKind &kind, const QStringList &lines)
{
    // value(0) gives an empty string for an empty memo instead of reading out of range.
    const QString first = lines.value(0);
    const QString whole = lines.join(QLatin1Char('\n'));
    // Four cases handle their own widget types and return; a control of another type is left
    // unchanged. The first-line and whole-text cases fall through to the generic setters below.
    switch (kind.Texts) {
    case TControlTexts::ctNone:
        return;
    case TControlTexts::ctRadioGroup:
        if (auto *group = qobject_cast<TRadioGroup *>(&control)) {
            const TRadioGroupTexts texts = RadioGroupTexts(lines);
            group->setTitle(texts.Caption);
            group->SetItems(texts.Items, texts.Columns);
        }
        return;
    case TControlTexts::ctPages:
        if (auto *pages = qobject_cast<QTabWidget *>(&control)) {
            // removeTab does not delete the page widget, so each page is deleted by hand before
            // one blank page per line is added; the default memo gives five tabs.
            while (pages->count() > 0) {
                QWidget *page = pages->widget(0);
                pages->removeTab(0);
                delete page;
            }
            for (const QString &line : lines)
                pages->addTab(new QWidget, line);
        }
        return;
    case TControlTexts::ctAllLines:
        if (auto *memo = qobject_cast<QPlainTextEdit *>(&control))
            memo->setPlainText(whole);
        else if (auto *list = qobject_cast<QListWidget *>(&control)) {
            list->clear();
            list->addItems(lines);
        }
        return;
    case TControlTexts::ctFirstLine:
    case TControlTexts::ctWholeText:
        break;
    }
    // With the default memo, a first-line kind shows "Hello There", while a whole-text kind shows
    // all five lines joined by newlines.
    const QString text = kind.Texts == TControlTexts::ctWholeText ? whole : first;
    // QAbstractButton covers check boxes, push buttons and tool buttons. TExPanel declares no
    // Q_OBJECT, so it needs dynamic_cast rather than qobject_cast.
    if (auto *button = qobject_cast<QAbstractButton *>(&control))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(&control))
        label->setText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(&control))
        edit->setText(text);
    else if (auto *box = qobject_cast<QGroupBox *>(&control))
        box->setTitle(text);
    else if (auto *panel = dynamic_cast<TExPanel *>(&control))
        panel->Caption->setText(text);
}

// The control of a kind, not yet placed.
QWidget *NewControl(const TWindowControlKind &kind, bool vertical, int position, QWidget *parent)
{
    // Only sliders, scroll bars and the progress bar use the orientation; TUpDown and TExPanel
    // take the flag itself.
    const Qt::Orientation orientation = vertical ? Qt::Vertical : Qt::Horizontal;
    QWidget *control = nullptr;
    // The kind's tag picks the widget; a tag with no case here, 10 for instance, returns null, and
    // AddNewObject then leaves the panel empty.
    switch (kind.Tag) {
    case 0: {
        auto *panel = new QFrame(parent);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setAutoFillBackground(true);
        control = panel;
        break;
    }
    case 1:
        control = new QCheckBox(parent);
        break;
    case 2:
        control = new TRadioGroup(parent);
        break;
    case 3:
        control = new QGroupBox(parent);
        break;
    case 4: {
        auto *edit = new QLineEdit(parent);
        edit->setEchoMode(QLineEdit::Password);
        // Never skinned: the program's own colours, whatever the window wears.
        QPalette own = QApplication::palette();
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r)
                own.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r),
                             own.color(QPalette::ColorGroup(g), QPalette::ColorRole(r)));
        edit->setPalette(own);
        control = edit;
        break;
    }
    case 5:
        control = new QLineEdit(parent);
        break;
    case 6:
    case 7:
        control = new QTabWidget(parent);
        break;
    case 8:
        control = new TUpDown(vertical, parent);
        break;
    case 9:
    case 11: {
        // Tags 9 and 11 share a 0 to 100 slider starting at the position spin box's value: 9 gets
        // ticks every 10, giving eleven marks, and 11 a translucent background instead.
        auto *slider = new QSlider(orientation, parent);
        slider->setRange(0, 100);
        slider->setValue(position);
        if (kind.Tag == 9) {
            slider->setTickPosition(QSlider::TicksBelow);
            slider->setTickInterval(10);
        } else {
            slider->setAttribute(Qt::WA_TranslucentBackground);
        }
        control = slider;
        break;
    }
    case 12: {
        auto *spin = new QSpinBox(parent);
        spin->setValue(5);
        control = spin;
        break;
    }
    case 13: {
        // Same 0 to 100 range as the position spin box, so its value maps straight onto the thumb;
        // a page step of 10 matches that box's step.
        auto *bar = new QScrollBar(orientation, parent);
        bar->setRange(0, 100);
        bar->setPageStep(10);
        bar->setValue(position);
        control = bar;
        break;
    }
    case 14: {
        auto *button = new QToolButton(parent);
        // A split button: the arrow half opens an empty menu that the button owns and deletes with
        // itself.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setMenu(new QMenu(button));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        control = button;
        break;
    }
    case 15:
        control = new QPlainTextEdit(parent);
        break;
    case 16:
        control = new QListWidget(parent);
        break;
    case 17:
    case 20: {
        auto *label = new QLabel(parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        control = label;
        break;
    }
    case 18: {
        auto *gauge = new QProgressBar(parent);
        gauge->setOrientation(orientation);
        gauge->setRange(0, 100);
        gauge->setValue(position);
        control = gauge;
        break;
    }
    case 19:
        // The flag is inverted: a horizontal object gets an up roll arrow, a vertical one a left
        // arrow.
        control = new TExPanel(!vertical, parent);
        break;
    case 21: {
        auto *status = new QLabel(parent);
        status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        status->setAutoFillBackground(true);
        control = status;
        break;
    }
    case 22:
        control = new QPushButton(parent);
        break;
    default:
        return nullptr;
    }
    // The skin property is set only when SkinDataName returns a name; otherwise the control
    // carries none.
    control->setObjectName(QString::fromLatin1(kind.Name));
    const QString skin = SkinDataName(kind, vertical);
    if (!skin.isEmpty())
        control->setProperty(SkinProperty, skin);
    return control;
}

// Tags a side widget or the form with the skin element it should be drawn as.
void Skinned(QWidget *widget, const char *element)
{
    widget->setProperty(SkinProperty, QString::fromLatin1(element));
}

// The buddy lets the label's mnemonic, if any, move focus to the widget beside it.
QLabel *Caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// A slider and a spin box kept in step, both 0 to 255 until a maximum is set.
TTrackEdit::TTrackEdit(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FSlider = new QSlider(Qt::Horizontal, this);
    FBox = new QSpinBox(this);
    FSlider->setRange(0, 255);
    FBox->setRange(0, 255);
    layout->addWidget(FSlider, 1);
    layout->addWidget(FBox);
    // Each side copies a new value to the other if it differs; that fires the other's handler,
    // which now sees equal values and calls Changed. Dragging the slider to 40 thus sets the box
    // to 40 and calls Changed once.
    connect(FSlider, &QSlider::valueChanged, this, [this](int v) {
        if (FBox->value() != v)
            FBox->setValue(v);
        else
            Changed();
    });
    connect(FBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (FSlider->value() != v)
            FSlider->setValue(v);
        else
            Changed();
    });
}

void TTrackEdit::Changed()
{
    // Once the user leaves a size above the maximum for a smaller one, it cannot be gone back to.
    FitRange();
    if (OnChange)
        OnChange();
}

// The top is the larger of the set maximum and the current value. With maximum 100 and value 150
// both ranges end at 150; moving to 120 narrows them to 120, so 150 is no longer reachable.
void TTrackEdit::FitRange()
{
    const int top = std::max(FMaximum, FBox->value());
    FSlider->setMaximum(top);
    FBox->setMaximum(top);
}

int TTrackEdit::Value() const
{
    return FBox->value();
}

void TTrackEdit::SetValue(int value)
{
    FBox->setValue(value);
}

// The range is widened first because QSpinBox clamps setValue to its maximum. Setting the value
// fires the change chain and OnChange, which is why the form calls this inside QuietTrackEdits.
void TTrackEdit::ShowValue(int value)
{
    if (value > FBox->maximum()) {
        FSlider->setMaximum(value);
        FBox->setMaximum(value);
    }
    FBox->setValue(value);
    FitRange();
}

int TTrackEdit::Maximum() const
{
    return FMaximum;
}

// FitRange runs at once so a current value above the new maximum stays reachable.
void TTrackEdit::SetMaximum(int maximum)
{
    FMaximum = maximum;
    FitRange();
}

// Radio buttons laid out on a grid inside the group box; the button group carries each button's
// index as its id and calls OnClick on any click.
TRadioGroup::TRadioGroup(QWidget *parent) : QGroupBox(parent)
{
    FGrid = new QGridLayout(this);
    FGrid->setContentsMargins(6, 4, 6, 4);
    FButtons = new QButtonGroup(this);
    connect(FButtons, &QButtonGroup::idClicked, this, [this](int) {
        if (OnClick)
            OnClick();
    });
}

QStringList TRadioGroup::Items() const
{
    QStringList items;
    for (const QRadioButton *b : FItems)
        items << b->text();
    return items;
}

void TRadioGroup::SetItems(const QStringList &items, int columns)
{
    // All old buttons go before the new ones are made, so ids always run 0 to count minus 1.
    qDeleteAll(FItems);
    FItems.clear();
    FColumns = std::max(columns, 1);
    // Items fill the columns top to bottom, each column as long as the longest needs.
    const int rows = (int(items.size()) + FColumns - 1) / FColumns;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        FButtons->addButton(b, i);
        // An empty list gives 0 rows, and the loop never runs; the guards keep the modulo and
        // division off zero.
        FGrid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
        b->show();
        FItems << b;
    }
    // Laid out now: a picture may be taken before the events that would lay it out arrive.
    FGrid->activate();
}

int TRadioGroup::ItemIndex() const
{
    // The id is the item index, or -1 while no button is checked.
    return FButtons->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    // An index out of range is ignored and leaves the current choice checked.
    if (index >= 0 && index < FItems.size())
        FItems[index]->setChecked(true);
}

// Builds the toolbar, the panel and the side widgets, wires their handlers, then fills the skin
// list; the first skin is loaded on the first show, not here.
TWindowControlForm::TWindowControlForm(TEditorServices &editor, QWidget *parent)
    : QWidget(parent, Qt::Window), FEditor(editor)
{
    setObjectName(QStringLiteral("WindowControlForm"));
    setWindowTitle(QStringLiteral("Windows Control Library"));
    setMinimumSize(550, 350);
    resize(660, 400);
    Skinned(this, "form");
    Image1 = std::make_unique<TImage>();
    Image1->SetVisible(false);
    // Empty until AddBitmap captures the window, and emptied again on close.
    ScreenBitmap = TBitmap(0, 0, TPixelFormat::pf24bit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(20, 20));
    FKindButtons = new QButtonGroup(this);
    // Exclusive, so the checked button always names the current kind, which CompDirectionClick
    // rebuilds from.
    FKindButtons->setExclusive(true);
    for (const TWindowControlKind &kind : WindowControlKinds()) {
        // Kinds without a hint get no button and cannot be placed from the toolbar.
        if (!kind.Hint)
            continue;
        auto *button = new QToolButton(ToolBar1);
        button->setObjectName(QStringLiteral("ToolButton%1").arg(kind.Tag));
        button->setProperty(TagProperty, kind.Tag);
        button->setCheckable(true);
        button->setText(QString::fromLatin1(kind.Hint));
        button->setToolTip(QString::fromLatin1(kind.Hint));
        {
            // Drawn at each size it is shown in, never scaled.
            QIcon icon;
            for (int size : {20, 24, 40, 48})
                icon.addPixmap(WindowControlPicture(kind, size));
            button->setIcon(icon);
        }
        button->setAutoRaise(true);
        FKindButtons->addButton(button);
        ToolBar1->addWidget(button);
        // The button is captured so AddNewObject can read the kind's tag from its property.
        connect(button, &QToolButton::clicked, this, [this, button] { AddNewObject(button); });
    }
    layout->addWidget(ToolBar1);

    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);
    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    ControlPanel = panel;
    ControlPanel->setObjectName(QStringLiteral("ControlPanel"));
    Skinned(ControlPanel, "panel");
    ControlPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    body->addWidget(ControlPanel, 1);

    auto *side = new QGridLayout;
    body->addLayout(side);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Skinned(Memo1, "memo");
    Memo1->setPlainText(QStringLiteral("Hello There\none\ntwo\nthree\nfour"));
    Memo1->setToolTip(QStringLiteral(
        "First item is header caption or text, subsequent items will be used for radio buttons or memo lines"));
    Memo1->setFixedHeight(90);
    CompDirection = new TRadioGroup(this);
    CompDirection->setObjectName(QStringLiteral("CompDirection"));
    CompDirection->setTitle(QStringLiteral("Object Direction"));
    // Index 0 is horizontal and 1 vertical, the index Vertical() tests.
    CompDirection->SetItems({QStringLiteral("Horizontal"), QStringLiteral("Vertical")}, 1);
    CompDirection->SetItemIndex(0);
    CompDirection->setToolTip(QStringLiteral("Toggle object between vertical and horizontal mode"));
    Skinned(CompDirection, "groupbox");
    PositionSE = new QSpinBox(this);
    PositionSE->setObjectName(QStringLiteral("PositionSE"));
    PositionSE->setRange(0, 100);
    // Steps of 10 across 0 to 100, so the arrows move the position by tenths.
    PositionSE->setSingleStep(10);
    PositionSE->setValue(30);
    PositionSE->setToolTip(QStringLiteral("Sets the slider on scrollbars and similar objects"));
    Skinned(PositionSE, "spinedit");
    SkinChoiceCBx = new QComboBox(this);
    SkinChoiceCBx->setObjectName(QStringLiteral("SkinChoiceCBx"));
    // "None" leads the list; choosing it loads SkinFolder() plus "None.dsf", and when no such file
    // exists LoadSkin clears the skin.
    SkinChoiceCBx->addItem(QStringLiteral("None"));
    SkinChoiceCBx->setToolTip(QStringLiteral("Pick the skin style to use"));
    Skinned(SkinChoiceCBx, "combobox");
    HTrackEdit = new TTrackEdit(this);
    HTrackEdit->setObjectName(QStringLiteral("HTrackEdit"));
    HTrackEdit->setToolTip(QStringLiteral("Sets the height of the object"));
    WTrackEdit = new TTrackEdit(this);
    WTrackEdit->setObjectName(QStringLiteral("WTrackEdit"));
    WTrackEdit->setToolTip(QStringLiteral("Sets the width of the object"));
    GetBitmapBtn = new QPushButton(QStringLiteral("&Insert Image"), this);
    GetBitmapBtn->setObjectName(QStringLiteral("GetBitmapBtn"));
    Skinned(GetBitmapBtn, "button");

    int row = 0;
    side->addWidget(Caption(QStringLiteral("Caption/Items:"), Memo1, this), row++, 0, 1, 2);
    side->addWidget(Memo1, row++, 0, 1, 2);
    side->addWidget(CompDirection, row++, 0, 1, 2);
    side->addWidget(Caption(QStringLiteral("Percentage Position:"), PositionSE, this), row, 0);
    side->addWidget(PositionSE, row++, 1);
    side->addWidget(Caption(QStringLiteral("Skin Options:"), SkinChoiceCBx, this), row, 0);
    side->addWidget(SkinChoiceCBx, row++, 1);
    side->addWidget(Caption(QStringLiteral("Height:"), HTrackEdit, this), row, 0);
    side->addWidget(HTrackEdit, row++, 1);
    side->addWidget(Caption(QStringLiteral("Width:"), WTrackEdit, this), row, 0);
    side->addWidget(WTrackEdit, row++, 1);
    side->addWidget(GetBitmapBtn, row++, 0, 1, 2);
    side->setRowStretch(row, 1);

    ControlSizer = new TControlSizer(this);
    // Called once the user finishes dragging a handle, so the size is fitted to the panel only at
    // the end of the drag.
    ControlSizer->OnEndSize = [this] { ControlSizerEndSize(); };
    ControlMover = new TMove(this);

    connect(Memo1, &QPlainTextEdit::textChanged, this, &TWindowControlForm::Memo1Change);
    CompDirection->OnClick = [this] { CompDirectionClick(); };
    connect(PositionSE, &QSpinBox::valueChanged, this, &TWindowControlForm::PositionSEChange);
    connect(SkinChoiceCBx, &QComboBox::currentIndexChanged, this, &TWindowControlForm::SkinChoiceCBxChange);
    HTrackEdit->OnChange = [this] { HTrackEditChange(); };
    WTrackEdit->OnChange = [this] { WTrackEditChange(); };
    connect(GetBitmapBtn, &QPushButton::clicked, this, &TWindowControlForm::AddBitmap);

    // FormCreate: the skins beside the program, then the style they draw over.
    {
        // Blocked so that adding items does not load a skin for each one while the window is still
        // being built.
        const QSignalBlocker quiet(SkinChoiceCBx);
        SkinChoiceCBx->addItems(ListSkins(SkinFolder()));
    }
    // The form gets the style now; later controls get it through Memo1Change.
    ApplyStyle(this);
    SetEnabledStatus();
}

TWindowControlForm::~TWindowControlForm()
{
    // The handles are the sizer's; they go before the panel they sit on.
    ControlMover->ClearControl();
    ControlSizer->ClearControl();
}

QString TWindowControlForm::SkinFolder()
{
    return ProgramFolder() + QStringLiteral("skins/");
}

// The first widget child of the panel that is not a grab handle; null when the panel holds only
// handles, or nothing.
QWidget *TWindowControlForm::Control() const
{
    for (QObject *child : ControlPanel->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !qobject_cast<TGrabHandle *>(w))
            return w;
    return nullptr;
}

QToolButton *TWindowControlForm::ToolButton(int tag) const
{
    // A linear search; null when no button carries the tag.
    for (QAbstractButton *b : FKindButtons->buttons())
        if (b->property(TagProperty).toInt() == tag)
            return qobject_cast<QToolButton *>(b);
    return nullptr;
}

bool TWindowControlForm::Vertical() const
{
    return CompDirection->ItemIndex() == 1;
}

void TWindowControlForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // FormShow runs on the first show only; FormActivate runs on every show.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
    FormActivate();
}

void TWindowControlForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Activation also refreshes the size maximums, so a base resized in another window bounds the
    // sizes offered here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TWindowControlForm::FormShow()
{
    SetEnabledStatus();
    // Each window opens in the blue skin; without it nothing is chosen and the controls are plain.
    const int blue = SkinChoiceCBx->findText(QStringLiteral("WinXPBlue"));
    {
        const QSignalBlocker quiet(SkinChoiceCBx);
        SkinChoiceCBx->setCurrentIndex(blue);
    }
    // Called directly because the signal was blocked, so the skin loads even when the index was
    // already the one found.
    SkinChoiceCBxChange();
}

void TWindowControlForm::FormActivate()
{
    const TManyShape &base = FEditor.ButtonBase();
    // The design may have changed while another window was active; its base bounds the sizes the
    // user chooses, while a control already larger keeps showing its own size.
    QuietTrackEdits([&] {
        HTrackEdit->SetMaximum(base.Height());
        WTrackEdit->SetMaximum(base.Width());
    });
}

void TWindowControlForm::QuietTrackEdits(const std::function<void()> &change)
{
    // The handlers are taken off while change runs, so values set from code never resize the
    // control, and are put back afterwards.
    const auto keepH = std::exchange(HTrackEdit->OnChange, nullptr);
    const auto keepW = std::exchange(WTrackEdit->OnChange, nullptr);
    change();
    HTrackEdit->OnChange = keepH;
    WTrackEdit->OnChange = keepW;
}

void TWindowControlForm::closeEvent(QCloseEvent *event)
{
    // Replacing the capture with an empty bitmap frees its memory while the window is closed.
    // OnClose runs only when the close was accepted.
    ScreenBitmap = TBitmap(0, 0, TPixelFormat::pf24bit);
    QWidget::closeEvent(event);
    if (event->isAccepted() && OnClose)
        OnClose();
}

void TWindowControlForm::ClearControls()
{
    // The mover and sizer let go of the control before it is deleted.
    ControlMover->ClearControl();
    ControlSizer->SetVisible(false);
    ControlSizer->ClearControl();
    // Every widget on the panel is deleted, and FKind is reset, so Control() returns null and the
    // side handlers return early until a new control is made.
    for (QObject *child : ControlPanel->children())
        if (auto *w = qobject_cast<QWidget *>(child))
            delete w;
    FKind = nullptr;
}

void TWindowControlForm::AddNewObject(QToolButton *sender)
{
    ClearControls();
    // A null sender or a tag with no kind leaves the panel empty; SetEnabledStatus then disables
    // Insert Image.
    const TWindowControlKind *kind = sender ? WindowControlKind(sender->property(TagProperty).toInt()) : nullptr;
    const bool vertical = Vertical();
    QWidget *control = kind ? NewControl(*kind, vertical, PositionSE->value(), ControlPanel) : nullptr;
    if (control) {
        FKind = kind;
        // Hooked before showing so the control's first clicks already reach the mover.
        HookMouse(control);
        control->show();
        ControlSizer->SetControl(control);
        ControlSizer->SetVisible(true);
        ControlMover->SetControl(control);
        // Needs FKind and Control() set just above; it fills the texts and styles any children the
        // texts create.
        Memo1Change();
        // PlacedControl sizes and positions the kind's default size within the panel's current
        // size.
        const TRect r = PlacedControl(DefaultControlSize(*kind, vertical),
                                      TPoint{ControlPanel->width(), ControlPanel->height()}, vertical);
        control->setGeometry(r.Left, r.Top, r.Width(), r.Height());
        // Limits and the shown sizes are updated only after the geometry is set, since both derive
        // from it.
        UpdateMoveLimits();
        ShowSize();
        ControlSizer->RepositionHandles();
        ControlPanel->update();
    }
    SetEnabledStatus();
}

void TWindowControlForm::HookMouse(QWidget *widget)
{
    // Every present descendant is hooked too, so a click on an inner part such as a tab bar or
    // radio button still moves the whole control.
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void TWindowControlForm::ApplyStyle(QWidget *widget)
{
    // Only where the program draws in another style: a style set on a widget reaches none of its
    // children, so each one is given it.
    QStyle *fusion = FusionStyle();
    // Nothing is done when Fusion cannot be created or the application already draws in it.
    if (!fusion || QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
        return;
    widget->setStyle(fusion);
    // Grab handles are left in their own style.
    for (QWidget *child : widget->findChildren<QWidget *>())
        if (!qobject_cast<TGrabHandle *>(child))
            child->setStyle(fusion);
}

bool TWindowControlForm::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *control = Control();
    auto *widget = qobject_cast<QWidget *>(watched);
    // Events of widgets outside the current control go straight to the base handler.
    if (!control || !widget || (widget != control && !control->isAncestorOf(widget)))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Pages and items made later take the mouse to the mover as well.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            HookMouse(child);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Mapped through the global position so a click on any inner child gives coordinates
        // relative to the control itself.
        const QPoint p = control->mapFromGlobal(mouse->globalPosition().toPoint());
        if (event->type() == QEvent::MouseButtonPress) {
            ControlMover->MouseDown(mouse->button(), mouse->modifiers(), p.x(), p.y());
            // The handles hide while dragging and reappear at the new place on release, but only
            // while the sizer still has a control.
            ControlSizer->SetVisible(false);
        } else if (event->type() == QEvent::MouseMove) {
            ControlMover->MouseMove(mouse->modifiers(), p.x(), p.y());
        } else {
            ControlMover->MouseUp(mouse->button(), mouse->modifiers(), p.x(), p.y());
            if (ControlSizer->Control()) {
                ControlSizer->RepositionHandles();
                ControlSizer->SetVisible(true);
            }
        }
        break;
    }
    default:
        break;
    }
    // The base filter lets each event continue on to the widget, so the control still reacts to
    // clicks.
    return QWidget::eventFilter(watched, event);
}

void TWindowControlForm::Memo1Change()
{
    QWidget *control = Control();
    if (!control || !FKind)
        return;
    // ApplyTexts can create children such as tab pages or radio buttons, which have no style yet,
    // so the style is applied again after it.
    ApplyTexts(*control, *FKind, MemoLines(Memo1->toPlainText()));
    ApplyStyle(control);
}

void TWindowControlForm::CompDirectionClick()
{
    // A direction change rebuilds the control from the checked kind; with no kind checked nothing
    // happens.
    if (auto *down = qobject_cast<QToolButton *>(FKindButtons->checkedButton()))
        AddNewObject(down);
}

void TWindowControlForm::PositionSEChange()
{
    QWidget *control = Control();
    // Only kinds whose position is a value follow the spin box; sliders and scroll bars both take
    // it through QAbstractSlider.
    if (!control || !FKind || FKind->Position != TControlPosition::cpValue)
        return;
    if (auto *slider = qobject_cast<QAbstractSlider *>(control))
        slider->setValue(PositionSE->value());
    else if (auto *gauge = qobject_cast<QProgressBar *>(control)) {
        gauge->setValue(PositionSE->value());
        // The progress bar is repainted at once rather than on the next paint event.
        gauge->repaint();
    }
}

void TWindowControlForm::SkinChoiceCBxChange()
{
    // The item text names the file: choosing WinXPBlue loads skins/WinXPBlue.dsf from the program
    // folder.
    LoadSkin(SkinFolder() + SkinChoiceCBx->currentText() + QStringLiteral(".dsf"));
}

void TWindowControlForm::ClearSkin()
{
    // An empty style sheet and a default palette return the form and its children to the plain
    // look.
    setStyleSheet(QString());
    setPalette(QPalette());
    FSkinName.clear();
}

bool TWindowControlForm::LoadSkin(const QString &fileName)
{
    FSkinError.clear();
    // A missing file clears the skin without a message and leaves FSkinError empty.
    if (!QFileInfo::exists(fileName)) {
        ClearSkin();
        return false;
    }
    TSkinData skin;
    const QString error = ReadSkinFile(fileName, skin);
    if (!error.isEmpty()) {
        // A read error clears the skin, keeps the error text in FSkinError and warns the user.
        ClearSkin();
        FSkinError = error;
        TDialogRunner::Message(this, QMessageBox::Warning, windowTitle(),
                               error + QStringLiteral("; the controls are shown without a skin."),
                               QMessageBox::Ok);
        return false;
    }
    // Palette and style sheet are set on the form, so every child inherits them; FSkinName becomes
    // "WinXPBlue" for skins/WinXPBlue.dsf.
    setPalette(skin.Palette(QPalette()));
    setStyleSheet(skin.StyleSheet);
    FSkinName = QFileInfo(fileName).completeBaseName();
    return true;
}

void TWindowControlForm::UpdateMoveLimits()
{
    // With no control the mover keeps its previous limits.
    if (QWidget *control = Control()) {
        const TPoint limits = ControlMoveLimits(TPoint{control->width(), control->height()},
                                                TPoint{ControlPanel->width(), ControlPanel->height()});
        ControlMover->MaxLeft = limits.X;
        ControlMover->MaxTop = limits.Y;
    }
}

void TWindowControlForm::ShowSize()
{
    QWidget *control = Control();
    if (!control)
        return;
    // Showing the size is no request to change it, and the size shown is the control's own even
    // where it passes the base.
    QuietTrackEdits([&] {
        // ShowValue widens a range when the control is larger than the base, so its real size is
        // shown.
        HTrackEdit->ShowValue(control->height());
        WTrackEdit->ShowValue(control->width());
    });
}

void TWindowControlForm::HTrackEditChange()
{
    if (QWidget *control = Control()) {
        // The height goes through TrackEditSize and the width stays. The track edit is not reset
        // from the control, so it keeps the user's value.
        control->resize(control->width(), TrackEditSize(HTrackEdit->Value()));
        UpdateMoveLimits();
        ControlSizer->RepositionHandles();
    }
}

void TWindowControlForm::WTrackEditChange()
{
    if (QWidget *control = Control()) {
        control->resize(TrackEditSize(WTrackEdit->Value()), control->height());
        UpdateMoveLimits();
        ControlSizer->RepositionHandles();
    }
}

void TWindowControlForm::ControlSizerEndSize()
{
    QWidget *control = Control();
    if (!control)
        return;
    // The dragged bounds are fitted to the panel, then the sizes are shown quietly so they do not
    // resize the control again.
    const TRect r = SizedToPanel(Bounds(control->x(), control->y(), control->width(), control->height()),
                                 TPoint{ControlPanel->width(), ControlPanel->height()});
    control->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    UpdateMoveLimits();
    ShowSize();
    ControlPanel->update();
    control->update();
}

void TWindowControlForm::SetEnabledStatus()
{
    // Insert Image is usable only while the panel holds a control.
    GetBitmapBtn->setEnabled(Control() != nullptr);
}

void TWindowControlForm::AddBitmap()
{
    QWidget *control = Control();
    // A control sized down to nothing has no picture to give.
    if (!control || control->width() < 1 || control->height() < 1)
        return;
    // The handles' visibility is saved and the form repainted synchronously, so the capture holds
    // no handles; the saved state is restored before the result is checked.
    const bool handles = ControlSizer->Visible();
    ControlSizer->SetVisible(false);
    repaint();
    // The window's own rendering: whatever lies over the window stays out of the picture.
    const bool captured = CaptureScreenRect(0, 0, width(), height(), ScreenBitmap, this);
    ControlSizer->SetVisible(handles);
    if (!captured) {
        TDialogRunner::Message(this, QMessageBox::Warning, windowTitle(), ScreenCannotBeReadMessage(),
                               QMessageBox::Ok);
        return;
    }
    // The control's origin in window coordinates picks the crop: a control at (10, 20) on a panel
    // whose origin is (4, 40) is cut from (14, 60).
    const QPoint origin = control->mapTo(this, QPoint(0, 0));
    TBitmap picture(control->width(), control->height(), TPixelFormat::pf24bit);
    picture.FromImage(ScreenBitmap.ToImage().copy(origin.x(), origin.y(), control->width(), control->height()));
    Image1->SetPicture(&picture);

    TBitmap &preloaded = FEditor.PreloadedImage();
    // The picture becomes the editor's preloaded image. Page 0 loads it into the button base, a
    // positive page adds it to the current frame and updates the frame's tree node only when a
    // name comes back, and a negative page only refreshes.
    preloaded = Image1->Picture();
    const int page = FEditor.ActivePageIndex();
    if (page == 0) {
        FEditor.LoadImageFromPreloadedImage(FEditor.ButtonBase());
    } else if (page > 0) {
        QString name;
        FEditor.AddImageToCurrentFrame(page, true, name);
        if (!name.isEmpty())
            FEditor.UpdateActiveFrameTreeNode();
    }
    FEditor.RefreshFrame();
}
