/*
 * Builds the "Size & Location" tool window and moves the bounds of the selection between its four
 * spin boxes and the canvas. ShowBounds and ShowNoSelection fill or empty the fields from outside.
 * OkBtnClick runs from the Update button, or from Enter or F5 released in a field by way of the
 * event filter; it writes the fields into the control held by the canvas's sizer, ends the size on
 * the canvas, moves the handles, marks the template modified and calls the refresh callback.
 * FormShow reads the editor's hint setting on each show, and the filter uses it to swallow
 * tooltips.
 */
#include "editor/object_position_form.h"

#include "widgets/control_sizer.h"
#include "editor/edit_canvas.h"
#include "platform/graphic_control.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <climits>

namespace {

// The field is named so it can be found by name, and its range clamps every value setValue is
// given.
QSpinBox *SpinEdit(QWidget *parent, const char *name, int min, int max)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    return spin;
}

// What a window manager's title bar takes beside the title: the window's icon, its buttons and the
// margins between them.
constexpr int TitleButtonsRoom = 120;

} // namespace

TObjectPositionForm::TObjectPositionForm(TEditCanvas &canvas, std::function<void()> clickRefresh,
                                         QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FCanvas(canvas),
      FClickRefresh(std::move(clickRefresh))
{
    setObjectName(QStringLiteral("ObjectPositionForm"));
    setWindowTitle(QStringLiteral("Size & Location"));
    auto *layout = new QGridLayout(this);
    // Left and top stay within 0..500, so a place outside that range is shown clamped to the
    // nearer end, and Update writes the clamped value.
    FLeftSE = SpinEdit(this, "LeftSE", 0, 500);
    FTopSE = SpinEdit(this, "TopSE", 0, 500);
    // Sizes have no limits here; the canvas keeps what it can use.
    FWidthSE = SpinEdit(this, "WidthSE", INT_MIN, INT_MAX);
    FHeightSE = SpinEdit(this, "HeightSE", INT_MIN, INT_MAX);
    const struct
    {
        const char *Caption;
        QSpinBox *Edit;
    } fields[] = {{"Left:", FLeftSE}, {"Top:", FTopSE}, {"Width:", FWidthSE}, {"Height:", FHeightSE}};
    int row = 0;
    for (const auto &f : fields) {
        auto *label = new QLabel(QString::fromLatin1(f.Caption), this);
        label->setBuddy(f.Edit);
        layout->addWidget(label, row, 0);
        layout->addWidget(f.Edit, row, 1);
        // The form filters each field to see its key releases and its tooltips.
        f.Edit->installEventFilter(this);
        ++row;
    }
    FOkBtn = new QPushButton(QStringLiteral("&Update"), this);
    FOkBtn->setObjectName(QStringLiteral("OkBtn"));
    FOkBtn->setAutoDefault(false);
    // After the loop the row count is 4, so the button sits on the fifth row, across both columns.
    layout->addWidget(FOkBtn, row, 0, 1, 2);
    connect(FOkBtn, &QPushButton::clicked, this, &TObjectPositionForm::OkBtnClick);
    // The window manager cuts a title that does not fit beside its buttons ("Size &...ation"): the
    // window is wide enough for the title in bold and room for the frame's icon and buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    // If the bold title measures 110 pixels, the window is at least 230 pixels wide, or wider if
    // the layout's minimum is larger.
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + TitleButtonsRoom;
    setMinimumWidth(std::max(layout->totalMinimumSize().width(), titleWidth));
}

void TObjectPositionForm::ShowBounds(const TRect &bounds, bool placeEnabled)
{
    FTopSE->setValue(bounds.Top);
    FLeftSE->setValue(bounds.Left);
    // Width and height come from the rectangle's edges: Left 10 and Right 50 give a width of 40.
    FWidthSE->setValue(bounds.Right - bounds.Left);
    FHeightSE->setValue(bounds.Bottom - bounds.Top);
    // Only the place fields depend on the selection; size fields and the button are enabled again
    // after ShowNoSelection disabled them.
    FTopSE->setEnabled(placeEnabled);
    FLeftSE->setEnabled(placeEnabled);
    FWidthSE->setEnabled(true);
    FHeightSE->setEnabled(true);
    FOkBtn->setEnabled(true);
}

void TObjectPositionForm::ShowNoSelection()
{
    for (QSpinBox *spin : {FTopSE, FLeftSE, FWidthSE, FHeightSE}) {
        spin->clear();
        spin->setEnabled(false);
    }
    // With the button and every field disabled, neither a click nor a key can apply the emptied
    // fields.
    FOkBtn->setEnabled(false);
}

void TObjectPositionForm::OkBtnClick()
{
    TGraphicControl *c = FCanvas.TextSizerControl();
    // Without a control in the canvas's sizer there is nothing to set, and the fields are left as
    // they are.
    if (!c)
        return;
    // A value still being typed counts.
    for (QSpinBox *spin : {FTopSE, FLeftSE, FWidthSE, FHeightSE})
        spin->interpretText();
    c->SetTop(FTopSE->value());
    c->SetLeft(FLeftSE->value());
    c->SetWidth(FWidthSE->value());
    c->SetHeight(FHeightSE->value());
    // The canvas hears that the size ended only once all four values are set; then the handles
    // follow the control's new bounds.
    FCanvas.TextSizerEndSize();
    FCanvas.TextSizer()->RepositionHandles();
    ButtonWasModified();
}

void TObjectPositionForm::LeftSEKeyUp(int key)
{
    // Return is the main keyboard's key and Enter the keypad's; both apply, as does F5.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F5)
        OkBtnClick();
}

void TObjectPositionForm::ButtonWasModified()
{
    FCanvas.Editor().SetTemplateModified(true);
    // Each spin box's inner line edit loses its modified flag, marking the shown values as
    // applied.
    for (QSpinBox *spin : {FTopSE, FLeftSE, FWidthSE, FHeightSE})
        if (QLineEdit *edit = spin->findChild<QLineEdit *>())
            edit->setModified(false);
    UpdateButton();
}

void TObjectPositionForm::UpdateButton()
{
    if (FClickRefresh)
        FClickRefresh();
}

void TObjectPositionForm::FormShow()
{
    FShowHints = FCanvas.Editor().ShowHints();
}

void TObjectPositionForm::showEvent(QShowEvent *event)
{
    FormShow();
    QWidget::showEvent(event);
}

bool TObjectPositionForm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the tooltip; the flag changes only when the window is shown again.
    if (event->type() == QEvent::ToolTip && !FShowHints)
        return true;
    if (event->type() == QEvent::KeyRelease && qobject_cast<QSpinBox *>(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeat releases are skipped, so a held Enter applies the fields once, on the real
        // release.
        if (!key->isAutoRepeat())
            LeftSEKeyUp(key->key());
    }
    // The key is passed on, so the spin box still handles it itself.
    return QWidget::eventFilter(watched, event);
}
