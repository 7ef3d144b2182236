/*
 * A tool window with five pages whose tabs are hidden: banner base, text, image, line and shape;
 * SetPage picks one and fits the window's height to it. Each Show*Options method loads its page's
 * controls from property-grid rows while UpdatingControls is set, so the change signals that
 * loading fires do not write back. The banner page reads the base grid by full row names. The
 * other pages read the active grid, where a row's name is the selected object's prefix plus a
 * suffix. When the user changes a control, its handler writes the rows, updates the object on the
 * canvas surface where there is one, marks the template modified and refreshes the frame.
 */
#include "editor/object_options_form.h"

#include "editor/tube_form.h"

#include "compose/frame_format.h"
#include "model/design.h"
#include "model/frame_objects.h"
#include "model/prop_grid_model.h"
#include "render/many_shape.h"
#include "widgets/color_combo_box.h"
#include "widgets/color_dialog.h"
#include "widgets/dialog_runner.h"
#include "widgets/font_combo_box.h"
#include "widgets/hsv_box.h"
#include "widgets/pictor.h"
#include "widgets/spin_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The order of kFillStyles is relied on elsewhere: index 1 counts as a gradient and index 2 as a
// picture. The line lists are loaded by position in the row's own pick items but written back as
// the control's text, so they round-trip only if both list the same items in the same order.
const QStringList kFillStyles = {"Solid", "Gradient", "Image"};
const QStringList kShadowStyles = {"Solid", "Dark Transparent", "Light Transparent"};
const QStringList kTextDirections = {"Normal", "Top/Down", "Bottom/Up"};
const QStringList kTextStyles = {"Normal", "Recessed", "Raised", "Shadowed"};
const QStringList kLineDirections = {"Horizontal", "Vertical", "Top/Down", "Bottom/Up"};
const QStringList kArrowLocations = {"Left", "Right", "Both", "None"};

// A row that is not a pick row, or no row at all, gives an empty list, so any index lookup in it
// then gives -1.
QStringList PickItems(const TPropGridTextRow *row)
{
    const auto *pick = dynamic_cast<const TPropGridTextPickRow *>(row);
    return pick ? pick->Items() : QStringList();
}

// The match is case-insensitive and the first match wins. Setting index -1 on a combo leaves it
// without a selection.
int IndexIn(const QStringList &items, const QString &text)
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The conversions between rows and controls. A row that is missing is left out on load; a list
// without a selection leaves its row as it is on write.
void LoadColor(TColorComboBox *combo, const TPropGridTextRow *row)
{
    // If the text does not parse as a colour, the combo keeps whatever colour it had.
    TColor color = clBlack;
    if (row && TryStringToColor(row->TextString().trimmed(), color))
        combo->SetSelected(color);
}

void LoadCheck(QAbstractButton *box, const TPropGridTextRow *row)
{
    // The check is case-sensitive: only the exact text "True" checks the box, so "true" unchecks
    // it.
    if (row)
        box->setChecked(row->TextString() == QLatin1String("True"));
}

// Row index: the control's index is the row's text among the row's own items.
void LoadRowIndex(QComboBox *combo, const TPropGridTextRow *row)
{
    // For example, a row whose items are Left, Center and Right and whose text is "center" selects
    // index 1.
    if (row)
        combo->setCurrentIndex(IndexIn(PickItems(row), row->TextString()));
}

void WriteRowIndex(const QComboBox *combo, TPropGridTextRow *row)
{
    // The row takes its own item at the control's index, so it keeps its own spelling. An index
    // with no matching item leaves the row unchanged.
    const QStringList items = PickItems(row);
    const int index = combo->currentIndex();
    if (row && index >= 0 && index < items.size())
        row->SetTextString(items[index]);
}

// Control text: the control's index is the row's text among the control's items.
void LoadControlText(QComboBox *combo, const TPropGridTextRow *row)
{
    // A row text that is not among the combo's items leaves the combo without a selection.
    if (!row)
        return;
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    combo->setCurrentIndex(IndexIn(items, row->TextString()));
}

void WriteControlText(const QComboBox *combo, TPropGridTextRow *row)
{
    if (row && combo->currentIndex() >= 0)
        row->SetTextString(combo->currentText());
}

void LoadNumber(TSpinEdit *edit, const TPropGridTextRow *row)
{
    // A missing row or text that is not a whole number leaves the edit's value unchanged.
    bool ok = false;
    const int v = row ? row->TextString().trimmed().toInt(&ok) : 0;
    if (ok)
        edit->setValue(v);
}

// The Tag property chooses which object updater ObjectSpinWrite runs: 1 text, 2 line, 3 shape. The
// default 0, used on the banner page, runs none.
TSpinEdit *NewSpin(QWidget *parent, const char *name, int min, int max, int increment, int tag = 0)
{
    auto *edit = new TSpinEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
    edit->SetIncrement(increment);
    edit->setProperty("Tag", tag);
    return edit;
}

template <class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QComboBox *NewList(QWidget *parent, const char *name, const QStringList &items = {})
{
    auto *combo = Named(new QComboBox(parent), name);
    combo->addItems(items);
    return combo;
}

void SetItems(QComboBox *combo, const QStringList &items)
{
    // Signals are blocked so that refilling the list writes no rows. The selection is kept by its
    // text: if the current item "Round" is missing from the new items, the combo ends without a
    // selection.
    const QSignalBlocker block(combo);
    const QString current = combo->currentText();
    const bool had = combo->currentIndex() >= 0;
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(had ? IndexIn(items, current) : -1);
}

// The swap button exchanges the two boxes, the copy buttons copy one into the other; each then
// writes.
void ConnectSwapButtons(QPushButton *swap, QPushButton *copyRight, QPushButton *copyLeft, THSVBox *first,
                        THSVBox *second, const std::function<void()> &write)
{
    // Each button changes the boxes first and then calls write, so the rows always get the colours
    // that are now shown.
    QObject::connect(swap, &QPushButton::clicked, swap, [=] {
        const TColor color = first->Color();
        first->SetColor(second->Color());
        second->SetColor(color);
        write();
    });
    QObject::connect(copyRight, &QPushButton::clicked, copyRight, [=] {
        first->SetColor(second->Color());
        write();
    });
    QObject::connect(copyLeft, &QPushButton::clicked, copyLeft, [=] {
        second->SetColor(first->Color());
        write();
    });
}

void LoadBox(THSVBox *box, const TPropGridTextRow *row)
{
    TColor color = clBlack;
    if (row && TryStringToColor(row->TextString().trimmed(), color))
        box->SetColor(color);
}
// What each control does, shown as its hint while the main window shows hints.
const struct
{
    // Name is the control's objectName, and Hint and ShowHints find controls only through it, so
    // renaming a control drops its hint.
    const char *Name, *Hint;
} kHints[] = {
    // Base page.
    {"Btn_Shape_CBx", "Shape of the base"},
    {"Style_Cbx", "Fill of the base: a solid colour, a gradient or a picture"},
    {"GradDirectionCBx", "Direction of the gradient"},
    {"BackgroundColorCBx", "Colour of a solid fill"},
    {"ShowOutlineCB", "Draws an outline around the base"},
    {"OutlineColorCBx", "Colour of the outline"},
    {"OutlineWidthSE", "Width of the outline in pixels"},
    {"Btn_ShadowDirection_Cbx", "Where the shadow falls"},
    {"Btn_Shadow_Style_CBX", "A solid shadow or a see-through one"},
    {"Btn_Shadow_Color_CBx", "Colour of the shadow"},
    {"Btn_ShadowDepth_SE", "Depth of the shadow in pixels"},
    {"Btn_BevelDirection_Cbx", "Side the bevel is lit from"},
    {"Btn_Bevel_Depth_SE", "Depth of the bevel in pixels"},
    {"Btn_Bevel_Blend_CB", "Blends the bevel into the fill"},
    {"Btn_GlassRefractionSE", "Strength of the glass effect"},
    {"Btn_TubeHighlightPosSE", "Place of the tube's highlight, in percent of its width"},
    {"ButtonColorsTC", "The colours shown normally, or under the mouse pointer"},
    {"StartColorHSV", "Starting colour: click to choose; Ctrl+click takes it from the screen, Shift+click as a "
                      "hexadecimal colour"},
    {"EndColorHSV", "Ending colour: click to choose; Ctrl+click takes it from the screen, Shift+click as a "
                    "hexadecimal colour"},
    {"HighlightColorHSV", "Highlight colour: click to choose; Ctrl+click takes it from the screen, Shift+click "
                          "as a hexadecimal colour"},
    {"CopyBaseColorBtn", "Takes the starting colour of the other tab"},
    {"CopyGradientColorBtn", "Takes the ending colour of the other tab"},
    {"BtnCopyHighlightColorBtn", "Takes the highlight colour of the other tab"},
    {"SwapBtnColorsBtn", "Swaps the starting and ending colours"},
    {"CopyButtonRightColorBtn", "Gives the starting colour the ending colour"},
    {"CopyButtonLeftColorBtn", "Gives the ending colour the starting colour"},
    {"TubeWizardBtn", "Chooses the tube's colours and highlight in the Tube Wizard"},
    {"CurrentButtonImage", "The picture of a picture fill"},
    {"LoadImageBtn", "Loads a picture as the fill"},
    {"PlasmaFillBtn", "Makes a plasma picture as the fill"},
    // Text page.
    {"CaptionMemo", "The text; each line is a line of the caption"},
    {"BoldBtn", "Bold"},
    {"ItalicsBtn", "Italic"},
    {"UnderlineBtn", "Underline"},
    {"LeftJustifySB", "Aligns the text to the left"},
    {"CenterSB", "Centres the text"},
    {"RightJustifySB", "Aligns the text to the right"},
    {"FontCBx", "Font of the text"},
    {"FontSizeSE", "Size of the text in points"},
    {"TextDirectionCbx", "Direction the text runs"},
    {"TextStylesCBx", "Effect of the text: recessed, raised or shadowed"},
    {"FontColorCbx", "Colour of the text"},
    {"MouseOverFontColorCbx", "Colour of the text under the mouse pointer"},
    {"ShowBackgroundCB", "Fills the text's frame with its background colour"},
    {"TextBackgroundColorCBx", "Background colour of the text's frame"},
    {"BorderVisibleCB", "Draws a border around the text's frame"},
    {"BorderColorCBx", "Colour of the border"},
    {"ShadowColorCBx", "Colour of the effect: the shadow, or the first edge"},
    {"SecondTextColorCBx", "Colour of the effect's second edge"},
    {"AutoSizeTextBtn", "Fits the frame to the text"},
    // Image page.
    {"TransparentImageCB", "Lets the design show through the picture's transparent colour"},
    {"ImageLoadBtn", "Loads another picture into the object"},
    {"PixelEditorBtn", "Edits the picture in the pixel editor"},
    // Line page.
    {"LineDirectionCBx", "Direction of the line"},
    {"ArrowLocationCBx", "The ends that carry an arrowhead"},
    {"LineWidthSE", "Width of the line in pixels"},
    {"LineColorCBx", "Colour of the line"},
    // Shape page.
    {"ShapeShapeCBx", "Shape of the object"},
    {"ShapeGradientDirectionCBx", "Direction of the shape's gradient"},
    {"ShapeColorsTC", "The colours shown normally, or under the mouse pointer"},
    {"EnabledMOColorsCB", "Shows the mouse-over colours under the mouse pointer"},
    {"HSVBox1", "Starting colour: click to choose; Ctrl+click takes it from the screen, Shift+click as a "
                "hexadecimal colour"},
    {"HSVBox2", "Ending colour: click to choose; Ctrl+click takes it from the screen, Shift+click as a "
                "hexadecimal colour"},
    {"ShapeGradientHighlightHSV", "Highlight colour: click to choose; Ctrl+click takes it from the screen, "
                                  "Shift+click as a hexadecimal colour"},
    {"ShapeSwapBtn", "Swaps the starting and ending colours"},
    {"ShapeCopyRightBtn", "Gives the starting colour the ending colour"},
    {"ShapeCopyLeftBtn", "Gives the ending colour the starting colour"},
    {"ShapeTubeWizardBtn", "Chooses the tube's colours and highlight in the Tube Wizard"},
    {"Shape_GlassSE", "Strength of the glass effect"},
    {"TubeHighlightPosSE", "Place of the tube's highlight, in percent of its width"},
    {"ShapeBorderVisibleCB", "Draws a border around the shape"},
    {"ShapeBorderColorCBx", "Colour of the border"},
    {"ShapeBorderWidthSE", "Width of the border in pixels"},
    {"ShapeBevelDirectionCBx", "Side the bevel is lit from"},
    {"ShapeBevelDepthSE", "Depth of the bevel in pixels"},
    {"ShapeBevelBlendCB", "Blends the bevel into the fill"},
    {"ShapeShadowDirectionCBx", "Where the shadow falls"},
    {"ShapeShadowStyleCBx", "A solid shadow or a see-through one"},
    {"ShapeShadowColorCBx", "Colour of the shadow"},
    {"ShapeShadowDepthSE", "Depth of the shadow in pixels"},
};

} // namespace

// The tab bar is hidden, so only SetPage changes the page. The page indices follow the order the
// Build methods are called in.
TObjectOptionsForm::TObjectOptionsForm(TEditorServices &editor, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FEditor(editor)
{
    setObjectName(QStringLiteral("ObjectOptionsForm"));
    setWindowTitle(tr("Object Options"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    ObjectPC = Named(new QTabWidget(this), "ObjectPC");
    ObjectPC->tabBar()->hide();
    layout->addWidget(ObjectPC);
    BuildBannerPage();
    BuildTextPage();
    BuildImagePage();
    BuildLinePage();
    BuildShapePage();
    // The page tabs are hidden, and the window is the lower by their height.
    resize(240, 420 - 25);
    // At this point the window title is still "Object Options", so the base page opens under that
    // caption.
    SetPage(ButtonSheet, windowTitle());
}

// Exact, case-sensitive lookup of the name; an unknown name gives an empty hint.
QString TObjectOptionsForm::Hint(const QString &controlName)
{
    for (const auto &h : kHints)
        if (controlName == QLatin1String(h.Name))
            return QString::fromLatin1(h.Hint);
    return {};
}

void TObjectOptionsForm::ShowHints(bool show)
{
    // The window is a tool window, seldom the active one while the pointer rests on it.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_AlwaysShowToolTips, show);
    // Names with no matching child are skipped. Hiding hints clears each tooltip rather than
    // leaving the old text.
    for (const auto &h : kHints)
        if (auto *control = findChild<QWidget *>(QLatin1String(h.Name)))
            control->setToolTip(show ? QString::fromLatin1(h.Hint) : QString());
}

void TObjectOptionsForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing takes up the main window's hint setting as it is then.
    ShowHints(FEditor.ShowHints());
    // The pick lists are refilled from the base grid on every showing; with no base grid they keep
    // their previous items.
    if (const TPropGridModel *base = FEditor.Design().BaseGrid())
        LoadPickLists(*base);
}

// --- Rows ---

TPropGridTextRow *TObjectOptionsForm::BaseRow(const QString &name) const
{
    // Null when there is no base grid or no row by that name; every writer below checks for null
    // before using a row.
    const TPropGridModel *base = FEditor.Design().BaseGrid();
    return base ? base->RowByName(name) : nullptr;
}

QString TObjectOptionsForm::ObjectRowPrefix() const
{
    // The prefix is the selected control's row name followed by an underscore, e.g. "Text1_" for a
    // row name Text1.
    return RowNameFromControlName(FEditor.SelectedControlName()) + QLatin1Char('_');
}

TPropGridTextRow *TObjectOptionsForm::ObjectRow(const QString &suffix) const
{
    // With no active grid or no selection there is no row. The suffix's leading underscore is
    // dropped because the prefix ends with one: for the row name Text1, the suffix "_Caption"
    // looks up "Text1_Caption".
    const TPropGridModel *grid = FEditor.ActiveGrid();
    if (!grid || FEditor.SelectedControlName().isEmpty())
        return nullptr;
    return grid->RowByName(ObjectRowPrefix() + suffix.mid(1));
}

void TObjectOptionsForm::ClickMainRefresh()
{
    FEditor.RefreshFrame();
}

void TObjectOptionsForm::SetModifiedAndRefresh()
{
    FEditor.SetTemplateModified(true);
    ClickMainRefresh();
}

void TObjectOptionsForm::SetCheckRow(bool state, TPropGridTextRow *row)
{
    if (row)
        row->SetTextString(state ? QStringLiteral("True") : QStringLiteral("False"));
}

void TObjectOptionsForm::SetColorRow(TColor color, TPropGridTextRow *row)
{
    if (row)
        row->SetTextString(ColorToString(color));
}

TColor TObjectOptionsForm::PickedColor(TColor current, Qt::KeyboardModifiers modifiers)
{
    // Ctrl takes precedence over Shift. A plain click opens the colour dialog, and cancelling it
    // returns the current colour unchanged.
    if (modifiers & Qt::ControlModifier)
        return FEditor.GetScreenshotColor(current);
    if (modifiers & Qt::ShiftModifier)
        return FEditor.GetHTMLColor(current);
    TColor color = current;
    if (TColorDialog::Execute(this, color, FEditor.CustomColors()))
        return color;
    return current;
}

void TObjectOptionsForm::ColorBoxClick(THSVBox *box, Qt::KeyboardModifiers modifiers)
{
    // A plain click leaves the box's colour alone here; the callers still write the group
    // afterwards.
    if (modifiers & Qt::ControlModifier)
        box->SetColor(FEditor.GetScreenshotColor(box->Color()));
    else if (modifiers & Qt::ShiftModifier)
        box->SetColor(FEditor.GetHTMLColor(box->Color()));
}

void TObjectOptionsForm::PickComboColor(TColorComboBox *combo)
{
    // The modifiers are read when the button is clicked. An unchanged colour returns early.
    // Otherwise OnChange is called by hand, and that call is what writes the rows.
    const TColor before = combo->Selected();
    const TColor color = PickedColor(before, QApplication::keyboardModifiers());
    if (color == before)
        return;
    combo->SetSelected(color);
    if (combo->OnChange)
        combo->OnChange(color);
    combo->update();
}

void TObjectOptionsForm::SetPage(QWidget *page, const QString &caption)
{
    setWindowTitle(caption);
    // The window is as high as the page shown needs: a page of three controls does not keep the
    // height of the page of thirty. The other pages are left out of the window's least size.
    for (int i = 0; i < ObjectPC->count(); ++i) {
        QWidget *sheet = ObjectPC->widget(i);
        sheet->setSizePolicy(QSizePolicy::Preferred, sheet == page ? QSizePolicy::Fixed : QSizePolicy::Ignored);
    }
    ObjectPC->setCurrentWidget(page);
    // A hidden page's new policy reaches no layout, and the tab control's sizes are kept by the
    // window's layout: both are told.
    ObjectPC->updateGeometry();
    layout()->activate();
    FitToPage();
}

void TObjectOptionsForm::FitToPage()
{
    // Only the height changes, to the height the layout needs at least; the width the user chose
    // is kept.
    const int needed = minimumSizeHint().height();
    if (height() != needed)
        resize(width(), needed);
}

bool TObjectOptionsForm::event(QEvent *event)
{
    // The base handler runs first, so the layout is done before the height is fitted to it.
    const bool handled = QWidget::event(event);
    // Controls of the page shown come and go with its rows (a solid fill has no gradient boxes).
    if (event->type() == QEvent::LayoutRequest)
        FitToPage();
    return handled;
}

void TObjectOptionsForm::SetBannerLists(const QStringList &shapes, const QStringList &gradients)
{
    // Both lists keep their selection by text; see SetItems.
    SetItems(Btn_Shape_CBx, shapes);
    SetItems(GradDirectionCBx, gradients);
}

QStringList TObjectOptionsForm::ShapeItems() const
{
    // The shape combo's current items, in order.
    QStringList items;
    for (int i = 0; i < Btn_Shape_CBx->count(); ++i)
        items << Btn_Shape_CBx->itemText(i);
    return items;
}

QStringList TObjectOptionsForm::GradientItems() const
{
    // The gradient combo's current items, in order.
    QStringList items;
    for (int i = 0; i < GradDirectionCBx->count(); ++i)
        items << GradDirectionCBx->itemText(i);
    return items;
}

void TObjectOptionsForm::LoadPickLists(const TPropGridModel &base)
{
    // The shape page's lists are filled from the base grid's rows, not from the object's rows. Of
    // the shadow-style lists only the shape page's comes from the base grid; the banner page keeps
    // kShadowStyles.
    const QStringList shadows = PickItems(base.RowByName(QStringLiteral("Btn_Shadow_Direction")));
    const QStringList bevels = PickItems(base.RowByName(QStringLiteral("Btn_Bevel_LightingDirection")));
    const QStringList shapes = PickItems(base.RowByName(QStringLiteral("Btn_Shape")));
    const QStringList gradients = PickItems(base.RowByName(QStringLiteral("Btn_Gradient_Direction")));
    const QStringList shadowStyles = PickItems(base.RowByName(QStringLiteral("Btn_Shadow_Style")));
    SetItems(Btn_ShadowDirection_Cbx, shadows);
    SetItems(Btn_BevelDirection_Cbx, bevels);
    SetItems(Btn_Shape_CBx, shapes);
    SetItems(GradDirectionCBx, gradients);
    SetItems(ShapeGradientDirectionCBx, gradients);
    SetItems(ShapeShapeCBx, shapes);
    SetItems(ShapeBevelDirectionCBx, bevels);
    SetItems(ShapeShadowDirectionCBx, shadows);
    SetItems(ShapeShadowStyleCBx, shadowStyles);
}

// --- Spin edits ---

void TObjectOptionsForm::SpinStep(TSpinEdit *edit, int direction, bool base)
{
    // For example, a value of 40 with an increment of 5 becomes 45 on an up click. The changed
    // value is then written right away, like pressing Enter.
    edit->setValue(edit->value() + direction * edit->Increment());
    if (base)
        BaseSpinWrite(edit);
    else
        ObjectSpinWrite(edit);
}

void TObjectOptionsForm::BaseSpinWrite(TSpinEdit *edit)
{
    // Control values arrive while a page is loading and are ignored then.
    if (UpdatingControls)
        return;
    static const QHash<QString, QString> rows = {
        {"Btn_ShadowDepth_SE", "Btn_Shadow_Depth"},     {"Btn_Bevel_Depth_SE", "Btn_Bevel_Height"},
        {"Btn_GlassRefractionSE", "Btn_Glass_Depth"},   {"OutlineWidthSE", "Btn_Outline_Width"},
        {"Btn_TubeHighlightPosSE", "Btn_Highlight_Position"},
    };
    // The value is held to MaxValue only when MaxValue is positive.
    if (edit->MaxValue() > 0 && edit->value() > edit->MaxValue())
        edit->setValue(edit->MaxValue());
    // An edit whose name has no entry maps to an empty row name, which finds no row. Out of range,
    // no row is written, but the template is still marked modified and refreshed.
    if (edit->InRange())
        if (TPropGridTextRow *row = BaseRow(rows.value(edit->objectName())))
            row->SetTextString(QString::number(edit->value()));
    SetModifiedAndRefresh();
    // For a selected shape object the handles are placed again after the refresh.
    if (FEditor.SelectedControlName().contains(QLatin1String("ShapeObject"), Qt::CaseInsensitive))
        FEditor.RepositionHandles();
}

void TObjectOptionsForm::ObjectSpinWrite(TSpinEdit *edit)
{
    // Unlike the banner page, this returns without marking anything when the value is out of range
    // or the row is missing.
    if (UpdatingControls)
        return;
    static const QHash<QString, QString> suffixes = {
        {"FontSizeSE", "_Font_Size"},
        {"LineWidthSE", "_LineWidth"},
        {"Shape_GlassSE", "_GlassReflection"},
        {"TubeHighlightPosSE", "_GradientHighlightPosition"},
        {"ShapeBorderWidthSE", "_Border_Width"},
        {"ShapeBevelDepthSE", "_Bevel_Depth"},
        {"ShapeShadowDepthSE", "_Shadow_Depth"},
    };
    if (edit->MaxValue() > 0 && edit->value() > edit->MaxValue())
        edit->setValue(edit->MaxValue());
    if (!edit->InRange())
        return;
    TPropGridModel *grid = FEditor.ActiveGrid();
    TPropGridTextRow *row = ObjectRow(suffixes.value(edit->objectName()));
    if (!grid || !row)
        return;
    row->SetTextString(QString::number(edit->value()));
    const QString prefix = ObjectRowPrefix();
    // The Tag set by NewSpin picks the object's updater. The shape updater also gets whether the
    // MouseOver colour tab is shown.
    switch (edit->property("Tag").toInt()) {
    case 1:
        UpdateTextObject(prefix, *grid, FEditor.CanvasSurface(), false);
        break;
    case 2:
        UpdateLineObject(prefix, *grid, FEditor.CanvasSurface());
        break;
    case 3:
        UpdateShapeObject(prefix, *grid, FEditor.CanvasSurface(), ShapeColorsTC->currentIndex() == 1);
        break;
    default:
        break;
    }
    SetModifiedAndRefresh();
}

// --- Base page ---

void TObjectOptionsForm::BuildBannerPage()
{
    ButtonSheet = Named(new QWidget, "ButtonSheet");
    ObjectPC->addTab(ButtonSheet, tr("Button Options"));
    auto *grid = new QGridLayout(ButtonSheet);
    int r = 0;
    // Puts a label in column 0 and the widget in column 1, moves on one row, and returns the label
    // so callers can rename it.
    auto add = [&](const QString &label, QWidget *w) {
        auto *l = new QLabel(label, ButtonSheet);
        grid->addWidget(l, r, 0);
        grid->addWidget(w, r++, 1);
        return l;
    };
    // The "..." button beside a colour combo opens PickComboColor for that combo.
    auto colorRow = [&](const QString &label, TColorComboBox *combo) {
        auto *pick = new QToolButton(ButtonSheet);
        pick->setText(QStringLiteral("..."));
        connect(pick, &QToolButton::clicked, this, [this, combo] { PickComboColor(combo); });
        auto *row = new QWidget(ButtonSheet);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(combo, 1);
        h->addWidget(pick);
        add(label, row);
    };
    // Both the background and the outline colour write the whole outline group. The writer is a
    // member function pointer called on this form.
    auto onColor = [this](TColorComboBox *combo, void (TObjectOptionsForm::*writer)()) {
        combo->CustomColors = [this] { return &FEditor.CustomColors(); };
        combo->OnChange = [this, writer](TColor) { (this->*writer)(); };
    };

    BackgroundColorCBx = Named(new TColorComboBox(ButtonSheet), "BackgroundColorCBx");
    OutlineColorCBx = Named(new TColorComboBox(ButtonSheet), "OutlineColorCBx");
    Btn_Shadow_Color_CBx = Named(new TColorComboBox(ButtonSheet), "Btn_Shadow_Color_CBx");
    onColor(BackgroundColorCBx, &TObjectOptionsForm::WriteOutlineGroup);
    onColor(OutlineColorCBx, &TObjectOptionsForm::WriteOutlineGroup);
    onColor(Btn_Shadow_Color_CBx, &TObjectOptionsForm::WriteShadowBevelGroup);
    ShowOutlineCB = Named(new QCheckBox(tr("Show Outline"), ButtonSheet), "ShowOutlineCB");
    Btn_Bevel_Blend_CB = Named(new QCheckBox(tr("Blend Bevel"), ButtonSheet), "Btn_Bevel_Blend_CB");
    connect(ShowOutlineCB, &QCheckBox::toggled, this, [this] { WriteOutlineGroup(); });
    connect(Btn_Bevel_Blend_CB, &QCheckBox::toggled, this, [this] { WriteShadowBevelGroup(); });

    Btn_Shape_CBx = NewList(ButtonSheet, "Btn_Shape_CBx");
    ShapeLabel = add(tr("Button Shape:"), Btn_Shape_CBx);
    colorRow(tr("Background:"), BackgroundColorCBx);
    colorRow(tr("Outline:"), OutlineColorCBx);
    grid->addWidget(ShowOutlineCB, r++, 1);
    OutlineWidthSE = NewSpin(ButtonSheet, "OutlineWidthSE", 0, 10, 1);
    add(tr("Outline Width:"), OutlineWidthSE);
    Style_Cbx = NewList(ButtonSheet, "Style_Cbx", kFillStyles);
    add(tr("Fill Style:"), Style_Cbx);
    // A change of fill style writes the style row and shows or hides the gradient controls; see
    // WriteStyle.
    connect(Style_Cbx, &QComboBox::currentIndexChanged, this, [this] { WriteStyle(); });

    // Index 0 is Default and index 1 is MouseOver; MouseOverTab and the row choice depend on this
    // order.
    ButtonColorsTC = Named(new QTabBar(ButtonSheet), "ButtonColorsTC");
    ButtonColorsTC->addTab(QStringLiteral("Default"));
    ButtonColorsTC->addTab(QStringLiteral("MouseOver"));
    grid->addWidget(ButtonColorsTC, r++, 0, 1, 2);
    connect(ButtonColorsTC, &QTabBar::currentChanged, this, [this] { LoadButtonColorsTab(); });

    GradientPanel = Named(new QWidget(ButtonSheet), "GradientPanel");
    auto *g = new QGridLayout(GradientPanel);
    g->setContentsMargins(0, 0, 0, 0);
    StartColorHSV = Named(new THSVBox(GradientPanel), "StartColorHSV");
    EndColorHSV = Named(new THSVBox(GradientPanel), "EndColorHSV");
    HighlightColorHSV = Named(new THSVBox(GradientPanel), "HighlightColorHSV");
    CopyBaseColorBtn = Named(new QPushButton(GradientPanel), "CopyBaseColorBtn");
    CopyGradientColorBtn = Named(new QPushButton(GradientPanel), "CopyGradientColorBtn");
    BtnCopyHighlightColorBtn = Named(new QPushButton(GradientPanel), "BtnCopyHighlightColorBtn");
    SwapBtnColorsBtn = Named(new QPushButton(QStringLiteral("<->"), GradientPanel), "SwapBtnColorsBtn");
    CopyButtonRightColorBtn = Named(new QPushButton(QStringLiteral("<-"), GradientPanel), "CopyButtonRightColorBtn");
    CopyButtonLeftColorBtn = Named(new QPushButton(QStringLiteral("->"), GradientPanel), "CopyButtonLeftColorBtn");
    GradientLabel = Named(new QLabel(tr("Gradient:"), GradientPanel), "GradientLabel");
    GradDirectionCBx = NewList(GradientPanel, "GradDirectionCBx");
    HighlightLabel = Named(new QLabel(tr("Highlight:"), GradientPanel), "HighlightLabel");
    TubeWizardBtn = Named(new QPushButton(tr("Tube Wizard"), GradientPanel), "TubeWizardBtn");
    Btn_TubeHighlightPosSE = NewSpin(GradientPanel, "Btn_TubeHighlightPosSE", 0, 100, 5);
    g->addWidget(StartColorHSV, 0, 0);
    g->addWidget(CopyBaseColorBtn, 1, 0);
    auto *swaps = new QVBoxLayout;
    swaps->addWidget(CopyButtonRightColorBtn);
    swaps->addWidget(SwapBtnColorsBtn);
    swaps->addWidget(CopyButtonLeftColorBtn);
    g->addLayout(swaps, 0, 1);
    g->addWidget(EndColorHSV, 0, 2);
    g->addWidget(CopyGradientColorBtn, 1, 2);
    g->addWidget(GradientLabel, 2, 0);
    g->addWidget(GradDirectionCBx, 2, 1, 1, 2);
    g->addWidget(HighlightLabel, 3, 0);
    g->addWidget(HighlightColorHSV, 3, 1, 1, 2);
    g->addWidget(BtnCopyHighlightColorBtn, 4, 1, 1, 2);
    g->addWidget(TubeWizardBtn, 5, 0);
    g->addWidget(Btn_TubeHighlightPosSE, 5, 1, 1, 2);
    grid->addWidget(GradientPanel, r++, 0, 1, 2);
    for (THSVBox *box : {StartColorHSV, EndColorHSV, HighlightColorHSV}) {
        box->setMinimumSize(60, 45);
        // Every click writes the gradient group, even a plain click that changed no colour.
        box->OnClick = [this, box](Qt::KeyboardModifiers modifiers) {
            ColorBoxClick(box, modifiers);
            WriteGradientGroup();
        };
    }
    connect(GradDirectionCBx, &QComboBox::currentIndexChanged, this, [this] {
        GradientDirectionDisplay();
        WriteGradientGroup();
    });
    // Each copy button takes its box's colour from the other tab's row.
    auto copyFromOther = [this](THSVBox *box, const char *fill, const char *over) {
        const QString row = QString::fromLatin1(MouseOverTab() ? fill : over);
        LoadBox(box, BaseRow(row));
        WriteGradientGroup();
    };
    connect(CopyBaseColorBtn, &QPushButton::clicked, this, [=, this] {
        copyFromOther(StartColorHSV, "Btn_Fill_StartingColor", "Btn_MouseOver_StartingColor");
    });
    connect(CopyGradientColorBtn, &QPushButton::clicked, this, [=, this] {
        copyFromOther(EndColorHSV, "Btn_Fill_EndingColor", "Btn_MouseOver_EndingColor");
    });
    connect(BtnCopyHighlightColorBtn, &QPushButton::clicked, this, [=, this] {
        copyFromOther(HighlightColorHSV, "Btn_Fill_HighlightColor", "Btn_MouseOver_HighlightColor");
    });
    ConnectSwapButtons(SwapBtnColorsBtn, CopyButtonRightColorBtn, CopyButtonLeftColorBtn, StartColorHSV, EndColorHSV,
                       [this] { WriteGradientGroup(); });
    connect(TubeWizardBtn, &QPushButton::clicked, this, [this] { TubeWizardClick(); });

    Btn_ShadowDirection_Cbx = NewList(ButtonSheet, "Btn_ShadowDirection_Cbx");
    add(tr("Shadow:"), Btn_ShadowDirection_Cbx);
    colorRow(tr("Shadow Color:"), Btn_Shadow_Color_CBx);
    Btn_Shadow_Style_CBX = NewList(ButtonSheet, "Btn_Shadow_Style_CBX", kShadowStyles);
    add(tr("Shadow Style:"), Btn_Shadow_Style_CBX);
    Btn_ShadowDepth_SE = NewSpin(ButtonSheet, "Btn_ShadowDepth_SE", 0, 10, 1);
    add(tr("Shadow Depth:"), Btn_ShadowDepth_SE);
    Btn_BevelDirection_Cbx = NewList(ButtonSheet, "Btn_BevelDirection_Cbx");
    add(tr("Bevel:"), Btn_BevelDirection_Cbx);
    Btn_Bevel_Depth_SE = NewSpin(ButtonSheet, "Btn_Bevel_Depth_SE", 0, 10, 1);
    add(tr("Bevel Depth:"), Btn_Bevel_Depth_SE);
    grid->addWidget(Btn_Bevel_Blend_CB, r++, 1);
    Btn_GlassRefractionSE = NewSpin(ButtonSheet, "Btn_GlassRefractionSE", 0, 45, 5);
    add(tr("Glass Refraction:"), Btn_GlassRefractionSE);
    // Changing the shape goes through the shadow and bevel writer, which also writes Btn_Shape.
    for (QComboBox *list : {Btn_Shape_CBx, Btn_ShadowDirection_Cbx, Btn_Shadow_Style_CBX, Btn_BevelDirection_Cbx})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { WriteShadowBevelGroup(); });

    CurrentButtonImage = Named(new TPictor(ButtonSheet), "CurrentButtonImage");
    CurrentButtonImage->setMinimumHeight(40);
    grid->addWidget(CurrentButtonImage, r++, 0, 1, 2);
    LoadImageBtn = Named(new QPushButton(tr("&Load Image"), ButtonSheet), "LoadImageBtn");
    PlasmaFillBtn = Named(new QPushButton(tr("Plasma Fill"), ButtonSheet), "PlasmaFillBtn");
    grid->addWidget(LoadImageBtn, r, 0);
    grid->addWidget(PlasmaFillBtn, r++, 1);
    // Nothing changes if no file is chosen or the picture fails to load.
    connect(LoadImageBtn, &QPushButton::clicked, this, [this] {
        const QString file = FEditor.OpenPictureFileName();
        if (file.isEmpty() || !FEditor.LoadImageFromDrive(FEditor.ButtonBase(), file))
            return;
        CurrentButtonImage->Assign(FEditor.ButtonBase().SharedImage());
        ClickMainRefresh();
    });
    // The frame is refreshed before the preview takes the base's new picture.
    connect(PlasmaFillBtn, &QPushButton::clicked, this, [this] {
        FEditor.CreatePlasmaFill();
        ClickMainRefresh();
        CurrentButtonImage->Assign(FEditor.ButtonBase().SharedImage());
    });
    grid->setRowStretch(r, 1);

    // Enter writes the value and the arrows step it; each uses the base grid.
    for (TSpinEdit *edit : {Btn_ShadowDepth_SE, Btn_Bevel_Depth_SE, Btn_GlassRefractionSE, OutlineWidthSE,
                            Btn_TubeHighlightPosSE}) {
        edit->OnEnter = [this, edit] { BaseSpinWrite(edit); };
        edit->OnUpClick = [this, edit] { SpinStep(edit, 1, true); };
        edit->OnDownClick = [this, edit] { SpinStep(edit, -1, true); };
    }
}

bool TObjectOptionsForm::MouseOverTab() const
{
    // True when the MouseOver tab is shown.
    return ButtonColorsTC->currentIndex() == 1;
}

void TObjectOptionsForm::ShowBannerOptions()
{
    // Loading fires the controls' change signals; the flag makes their writers return.
    UpdatingControls = true;
    SetPage(ButtonSheet, tr("Banner Options"));
    // The page is shared with button options; only the caption and this label say "Banner".
    ShapeLabel->setText(tr("Banner Shape:"));
    auto row = [this](const char *name) { return BaseRow(QString::fromLatin1(name)); };
    LoadColor(BackgroundColorCBx, row("Btn_BackgroundColor"));
    LoadColor(OutlineColorCBx, row("Btn_Outline_Color"));
    LoadCheck(ShowOutlineCB, row("Btn_Outline_Draw"));
    LoadRowIndex(Style_Cbx, row("Btn_Fill_Style"));
    LoadControlText(Btn_Shape_CBx, row("Btn_Shape"));
    LoadControlText(Btn_ShadowDirection_Cbx, row("Btn_Shadow_Direction"));
    LoadColor(Btn_Shadow_Color_CBx, row("Btn_Shadow_Color"));
    LoadControlText(Btn_Shadow_Style_CBX, row("Btn_Shadow_Style"));
    LoadControlText(Btn_BevelDirection_Cbx, row("Btn_Bevel_LightingDirection"));
    LoadCheck(Btn_Bevel_Blend_CB, row("Btn_Bevel_Blur"));
    LoadNumber(Btn_ShadowDepth_SE, row("Btn_Shadow_Depth"));
    LoadNumber(Btn_Bevel_Depth_SE, row("Btn_Bevel_Height"));
    LoadNumber(Btn_GlassRefractionSE, row("Btn_Glass_Depth"));
    LoadNumber(OutlineWidthSE, row("Btn_Outline_Width"));
    LoadNumber(Btn_TubeHighlightPosSE, row("Btn_Highlight_Position"));
    LoadButtonColorsTab();
    UpdatingControls = true; // the tab load ends its own part
    // Called after Style_Cbx is loaded, so the shown controls match the loaded fill style.
    FillStyleDisplay();
    CurrentButtonImage->Assign(FEditor.ButtonBase().SharedImage());
    UpdatingControls = false;
}

QWidget *TObjectOptionsForm::BannerControlOf(const QString &rowName) const
{
    // Row names map to the controls that show them; the match is case-insensitive. Mouse-over rows
    // and unknown rows map to nullptr.
    const std::pair<const char *, QWidget *> controls[] = {
        {"Btn_BackgroundColor", BackgroundColorCBx},
        {"Btn_Outline_Color", OutlineColorCBx},
        {"Btn_Outline_Draw", ShowOutlineCB},
        {"Btn_Outline_Width", OutlineWidthSE},
        {"Btn_Fill_Style", Style_Cbx},
        {"Btn_Shape", Btn_Shape_CBx},
        {"Btn_Shadow_Direction", Btn_ShadowDirection_Cbx},
        {"Btn_Shadow_Color", Btn_Shadow_Color_CBx},
        {"Btn_Shadow_Style", Btn_Shadow_Style_CBX},
        {"Btn_Shadow_Depth", Btn_ShadowDepth_SE},
        {"Btn_Bevel_LightingDirection", Btn_BevelDirection_Cbx},
        {"Btn_Bevel_Blur", Btn_Bevel_Blend_CB},
        {"Btn_Bevel_Height", Btn_Bevel_Depth_SE},
        {"Btn_Glass_Depth", Btn_GlassRefractionSE},
        {"Btn_Highlight_Position", Btn_TubeHighlightPosSE},
        {"Btn_Fill_StartingColor", StartColorHSV},
        {"Btn_Fill_EndingColor", EndColorHSV},
        {"Btn_Fill_HighlightColor", HighlightColorHSV},
        {"Btn_Gradient_Direction", GradDirectionCBx},
        {"Btn_Fill_Image", LoadImageBtn},
    };
    for (const auto &[row, control] : controls)
        if (rowName.compare(QLatin1String(row), Qt::CaseInsensitive) == 0)
            return control;
    return nullptr;
}

void TObjectOptionsForm::ReloadShownPage()
{
    // The Show*Options call sets its own caption, so the caption shown before is put back
    // afterwards.
    const QString caption = windowTitle();
    QWidget *page = ObjectPC->currentWidget();
    if (page == ButtonSheet)
        ShowBannerOptions();
    else if (page == TextSheet)
        ShowTextOptions();
    else if (page == ImageSheet)
        ShowImageOptions();
    else if (page == ArrowSheet)
        ShowLineOptions();
    else if (page == ShapeSheet)
        ShowShapeOptions();
    setWindowTitle(caption);
}

void TObjectOptionsForm::LoadButtonColorsTab()
{
    // The flag is saved and restored, so this works both inside ShowBannerOptions and on its own
    // when the tab changes.
    const bool wasUpdating = UpdatingControls;
    UpdatingControls = true;
    const bool over = MouseOverTab();
    auto row = [this, over](const char *fill, const char *mouseOver) {
        return BaseRow(QString::fromLatin1(over ? mouseOver : fill));
    };
    LoadBox(StartColorHSV, row("Btn_Fill_StartingColor", "Btn_MouseOver_StartingColor"));
    LoadBox(EndColorHSV, row("Btn_Fill_EndingColor", "Btn_MouseOver_EndingColor"));
    LoadBox(HighlightColorHSV, row("Btn_Fill_HighlightColor", "Btn_MouseOver_HighlightColor"));
    LoadControlText(GradDirectionCBx, row("Btn_Gradient_Direction", "Btn_MouseOver_Gradient_Direction"));
    // The copy buttons name the other tab: on the MouseOver tab they read "Use Default".
    const QString other = ButtonColorsTC->tabText(over ? 0 : 1);
    for (QPushButton *b : {CopyBaseColorBtn, CopyGradientColorBtn, BtnCopyHighlightColorBtn})
        b->setText(QStringLiteral("Use ") + other);
    GradientDirectionDisplay();
    UpdatingControls = wasUpdating;
}

void TObjectOptionsForm::FillStyleDisplay()
{
    // Style 2 (picture) hides the colour tabs and the gradient panel. Style 1 (gradient) shows the
    // end colour, direction and swap controls. Style 0 (solid) leaves only the starting colour and
    // its copy button.
    const int style = Style_Cbx->currentIndex();
    ButtonColorsTC->setVisible(style != 2);
    GradientPanel->setVisible(style != 2);
    const bool gradient = style == 1;
    for (QWidget *w : {static_cast<QWidget *>(EndColorHSV), static_cast<QWidget *>(GradientLabel),
                       static_cast<QWidget *>(GradDirectionCBx), static_cast<QWidget *>(SwapBtnColorsBtn),
                       static_cast<QWidget *>(CopyButtonLeftColorBtn),
                       static_cast<QWidget *>(CopyButtonRightColorBtn),
                       static_cast<QWidget *>(CopyGradientColorBtn)})
        w->setVisible(gradient);
    if (gradient) {
        GradientDirectionDisplay();
    } else {
        for (QWidget *w : {static_cast<QWidget *>(HighlightColorHSV), static_cast<QWidget *>(HighlightLabel),
                           static_cast<QWidget *>(BtnCopyHighlightColorBtn), static_cast<QWidget *>(TubeWizardBtn),
                           static_cast<QWidget *>(Btn_TubeHighlightPosSE)})
            w->setVisible(false);
    }
}

void TObjectOptionsForm::GradientDirectionDisplay()
{
    // The highlight controls appear only for a gradient fill whose direction name contains "tube",
    // in any case.
    const bool tube = GradDirectionCBx->currentText().toLower().contains(QLatin1String("tube")) &&
                      Style_Cbx->currentIndex() == 1;
    for (QWidget *w : {static_cast<QWidget *>(HighlightColorHSV), static_cast<QWidget *>(HighlightLabel),
                       static_cast<QWidget *>(BtnCopyHighlightColorBtn), static_cast<QWidget *>(TubeWizardBtn),
                       static_cast<QWidget *>(Btn_TubeHighlightPosSE)})
        w->setVisible(tube);
}

void TObjectOptionsForm::WriteOutlineGroup()
{
    if (UpdatingControls)
        return;
    // Writes all three outline rows at once, whichever control changed.
    SetColorRow(BackgroundColorCBx->Selected(), BaseRow(QStringLiteral("Btn_BackgroundColor")));
    SetColorRow(OutlineColorCBx->Selected(), BaseRow(QStringLiteral("Btn_Outline_Color")));
    SetCheckRow(ShowOutlineCB->isChecked(), BaseRow(QStringLiteral("Btn_Outline_Draw")));
    SetModifiedAndRefresh();
}

void TObjectOptionsForm::WriteStyle()
{
    if (UpdatingControls)
        return;
    // The row takes its own item at the chosen index; then the display follows the new style.
    WriteRowIndex(Style_Cbx, BaseRow(QStringLiteral("Btn_Fill_Style")));
    FillStyleDisplay();
    SetModifiedAndRefresh();
}

void TObjectOptionsForm::WriteShadowBevelGroup()
{
    if (UpdatingControls)
        return;
    // Writes the whole shadow and bevel group at once, including the shape; a list with no
    // selection leaves its row unchanged.
    WriteControlText(Btn_ShadowDirection_Cbx, BaseRow(QStringLiteral("Btn_Shadow_Direction")));
    SetColorRow(Btn_Shadow_Color_CBx->Selected(), BaseRow(QStringLiteral("Btn_Shadow_Color")));
    WriteControlText(Btn_Shadow_Style_CBX, BaseRow(QStringLiteral("Btn_Shadow_Style")));
    WriteControlText(Btn_BevelDirection_Cbx, BaseRow(QStringLiteral("Btn_Bevel_LightingDirection")));
    WriteControlText(Btn_Shape_CBx, BaseRow(QStringLiteral("Btn_Shape")));
    SetCheckRow(Btn_Bevel_Blend_CB->isChecked(), BaseRow(QStringLiteral("Btn_Bevel_Blur")));
    SetModifiedAndRefresh();
}

void TObjectOptionsForm::WriteGradientGroup()
{
    if (UpdatingControls)
        return;
    // The rows written are the tab's: the fill rows on Default and the mouse-over rows on
    // MouseOver.
    const bool over = MouseOverTab();
    auto row = [this, over](const char *fill, const char *mouseOver) {
        return BaseRow(QString::fromLatin1(over ? mouseOver : fill));
    };
    WriteControlText(GradDirectionCBx, row("Btn_Gradient_Direction", "Btn_MouseOver_Gradient_Direction"));
    SetColorRow(StartColorHSV->Color(), row("Btn_Fill_StartingColor", "Btn_MouseOver_StartingColor"));
    SetColorRow(EndColorHSV->Color(), row("Btn_Fill_EndingColor", "Btn_MouseOver_EndingColor"));
    SetColorRow(HighlightColorHSV->Color(), row("Btn_Fill_HighlightColor", "Btn_MouseOver_HighlightColor"));
    SetModifiedAndRefresh();
}

namespace {

// The tube wizard on three colours and a highlight position in percent; false when cancelled.
// The wizard's track bar counts tens of percent.
bool RunTubeWizard(QWidget *owner, QStringList &customColors, THSVBox *start, THSVBox *highlight, THSVBox *end,
                   TSpinEdit *position)
{
    // The wizard edits copies of the colours; the boxes change only when the wizard is accepted.
    TTubeForm tube(customColors, owner);
    tube.Panel1()->SetColor(start->Color());
    tube.Panel2()->SetColor(highlight->Color());
    tube.Panel3()->SetColor(end->Color());
    // Tenths in, tens out: a position of 45 shows as 4 and comes back as 40.
    tube.PositionTB()->setValue(position->value() / 10);
    if (TDialogRunner::Run(tube) != QDialog::Accepted)
        return false;
    start->SetColor(tube.Panel1()->Color());
    highlight->SetColor(tube.Panel2()->Color());
    end->SetColor(tube.Panel3()->Color());
    position->setValue(tube.PositionTB()->value() * 10);
    return true;
}

} // namespace

void TObjectOptionsForm::TubeWizardClick()
{
    if (!RunTubeWizard(this, FEditor.CustomColors(), StartColorHSV, HighlightColorHSV, EndColorHSV,
                       Btn_TubeHighlightPosSE))
        return;
    // The position goes through the spin writer before the colours are written, so both reach the
    // base grid.
    BaseSpinWrite(Btn_TubeHighlightPosSE);
    WriteGradientGroup();
}

// --- Text page ---

void TObjectOptionsForm::BuildTextPage()
{
    TextSheet = Named(new QWidget, "TextSheet");
    ObjectPC->addTab(TextSheet, tr("Text Options"));
    auto *grid = new QGridLayout(TextSheet);
    int r = 0;
    CaptionMemo = Named(new QPlainTextEdit(TextSheet), "CaptionMemo");
    CaptionMemo->setMaximumHeight(60);
    grid->addWidget(CaptionMemo, r++, 0, 1, 2);
    connect(CaptionMemo, &QPlainTextEdit::textChanged, this, [this] {
        // Line breaks are stored as '|': "Line1\nLine2" is written as "Line1|Line2".
        QString text = CaptionMemo->toPlainText();
        text.replace(QLatin1Char('\n'), QLatin1Char('|'));
        WriteTextObject({"_Caption"}, {text});
    });

    auto *buttons = new QHBoxLayout;
    // The Tag is a position in the alignment row's pick items: 0 left, 1 centre, 2 right.
    auto tool = [&](const char *name, const QString &text, int tag) {
        auto *b = Named(new QToolButton(TextSheet), name);
        b->setText(text);
        b->setCheckable(true);
        b->setProperty("Tag", tag);
        buttons->addWidget(b);
        return b;
    };
    BoldBtn = tool("BoldBtn", QStringLiteral("B"), 0);
    ItalicsBtn = tool("ItalicsBtn", QStringLiteral("I"), 0);
    UnderlineBtn = tool("UnderlineBtn", QStringLiteral("U"), 0);
    LeftJustifySB = tool("LeftJustifySB", tr("Left"), 0);
    CenterSB = tool("CenterSB", tr("Center"), 1);
    RightJustifySB = tool("RightJustifySB", tr("Right"), 2);
    grid->addLayout(buttons, r++, 0, 1, 2);
    for (QToolButton *b : {BoldBtn, ItalicsBtn, UnderlineBtn})
        connect(b, &QToolButton::clicked, this, [this] {
            // Any of the three font buttons writes all three style rows.
            auto check = [](const QToolButton *b) { return b->isChecked() ? "True" : "False"; };
            WriteTextObject({"_Font_Style_Bold", "_Font_Style_Italics", "_Font_Style_Underline"},
                            {check(BoldBtn), check(ItalicsBtn), check(UnderlineBtn)});
        });
    for (QToolButton *b : {LeftJustifySB, CenterSB, RightJustifySB})
        connect(b, &QToolButton::clicked, this, [this, b] {
            // The three alignment buttons behave like radio buttons, and stay so even while
            // loading.
            for (QToolButton *other : {LeftJustifySB, CenterSB, RightJustifySB})
                other->setChecked(other == b);
            if (UpdatingControls)
                return;
            const QStringList items = PickItems(ObjectRow(QStringLiteral("_Alignment")));
            const int tag = b->property("Tag").toInt();
            // The Tag indexes the row's own items, so the row keeps its own spelling. A row with
            // fewer items, or no row, is not written.
            if (tag < items.size())
                WriteTextObject({"_Alignment"}, {items[tag]});
        });

    auto add = [&](const QString &label, QWidget *w) {
        grid->addWidget(new QLabel(label, TextSheet), r, 0);
        grid->addWidget(w, r++, 1);
    };
    FontCBx = Named(new TFontComboBox(TextSheet), "FontCBx");
    add(tr("Font:"), FontCBx);
    FontCBx->OnChange = [this](const QString &name) { WriteTextObject({"_Font_Name"}, {name}); };
    // Tag 1 sends this edit's value through the text object's updater.
    FontSizeSE = NewSpin(TextSheet, "FontSizeSE", 4, 132, 1, 1);
    add(tr("Size:"), FontSizeSE);
    TextDirectionCbx = NewList(TextSheet, "TextDirectionCbx", kTextDirections);
    add(tr("Direction:"), TextDirectionCbx);
    connect(TextDirectionCbx, &QComboBox::currentIndexChanged, this, [this] {
        if (TextDirectionCbx->currentIndex() >= 0)
            WriteTextObject({"_Direction"}, {TextDirectionCbx->currentText()});
    });

    auto colorRow = [&](const char *name, const QString &label) {
        auto *combo = Named(new TColorComboBox(TextSheet), name);
        combo->CustomColors = [this] { return &FEditor.CustomColors(); };
        // Every text colour combo writes the whole colour group; see WriteTextColors.
        combo->OnChange = [this](TColor) { WriteTextColors(); };
        auto *pick = new QToolButton(TextSheet);
        pick->setText(QStringLiteral("..."));
        connect(pick, &QToolButton::clicked, this, [this, combo] { PickComboColor(combo); });
        auto *row = new QWidget(TextSheet);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(combo, 1);
        h->addWidget(pick);
        auto *l = new QLabel(label, TextSheet);
        grid->addWidget(l, r, 0);
        grid->addWidget(row, r++, 1);
        // The row and label are kept as properties so that ShowTextStyleColors can hide or show
        // them with the combo.
        combo->setProperty("RowWidget", QVariant::fromValue<QObject *>(row));
        combo->setProperty("LabelWidget", QVariant::fromValue<QObject *>(l));
        return combo;
    };
    FontColorCbx = colorRow("FontColorCbx", tr("Font Color:"));
    MouseOverFontColorCbx = colorRow("MouseOverFontColorCbx", tr("MouseOver:"));
    ShowBackgroundCB = Named(new QCheckBox(tr("Solid Background"), TextSheet), "ShowBackgroundCB");
    grid->addWidget(ShowBackgroundCB, r++, 1);
    TextBackgroundColorCBx = colorRow("TextBackgroundColorCBx", tr("Background:"));
    BorderVisibleCB = Named(new QCheckBox(tr("Border"), TextSheet), "BorderVisibleCB");
    grid->addWidget(BorderVisibleCB, r++, 1);
    BorderColorCBx = colorRow("BorderColorCBx", tr("Border Color:"));
    // The check box means the opposite of the row: Solid Background checked writes _Transparent as
    // "False".
    auto writeBackground = [this] {
        WriteTextObject({"_Transparent", "_Border_Visible"},
                        {ShowBackgroundCB->isChecked() ? "False" : "True",
                         BorderVisibleCB->isChecked() ? "True" : "False"});
    };
    connect(ShowBackgroundCB, &QCheckBox::toggled, this, writeBackground);
    connect(BorderVisibleCB, &QCheckBox::toggled, this, writeBackground);
    TextStylesCBx = NewList(TextSheet, "TextStylesCBx", kTextStyles);
    add(tr("Style:"), TextStylesCBx);
    connect(TextStylesCBx, &QComboBox::currentIndexChanged, this, [this] { WriteTextStyle(); });
    ShadowColorCBx = colorRow("ShadowColorCBx", tr("Style Color:"));
    SecondTextColorCBx = colorRow("SecondTextColorCBx", tr("Second Color:"));
    AutoSizeTextBtn = Named(new QPushButton(tr("Auto size Text"), TextSheet), "AutoSizeTextBtn");
    grid->addWidget(AutoSizeTextBtn, r++, 0, 1, 2);
    connect(AutoSizeTextBtn, &QPushButton::clicked, this, [this] { FEditor.AutoAdjustSelectedObject(); });
    grid->setRowStretch(r, 1);

    FontSizeSE->OnEnter = [this] { ObjectSpinWrite(FontSizeSE); };
    FontSizeSE->OnUpClick = [this] { SpinStep(FontSizeSE, 1, false); };
    FontSizeSE->OnDownClick = [this] { SpinStep(FontSizeSE, -1, false); };
}

void TObjectOptionsForm::WriteTextObject(const QStringList &suffixes, const QStringList &values)
{
    if (UpdatingControls)
        return;
    TPropGridModel *grid = FEditor.ActiveGrid();
    if (!grid)
        return;
    // The values go with the suffixes by position, and a missing row is skipped. The text object
    // is then updated once for all the rows.
    for (int i = 0; i < suffixes.size(); ++i)
        if (TPropGridTextRow *row = ObjectRow(suffixes[i]))
            row->SetTextString(values[i]);
    UpdateTextObject(ObjectRowPrefix(), *grid, FEditor.CanvasSurface(), false);
    SetModifiedAndRefresh();
}

void TObjectOptionsForm::WriteTextColors()
{
    if (UpdatingControls)
        return;
    // A style colour combo writes only the rows it was loaded from, so that one object never
    // takes another's style colours: "Shadowed" loads the first from the shadow colour,
    // "Recessed" and "Raised" load both from the highlight colours, "Normal" loads neither.
    QStringList suffixes = {"_Font_Color", "_Font_MouseOverColor", "_Border_Color", "_BackgroundColor"};
    // These four rows are always written; the style colours are added only for the styles that use
    // them.
    QStringList values = {ColorToString(FontColorCbx->Selected()), ColorToString(MouseOverFontColorCbx->Selected()),
                          ColorToString(BorderColorCBx->Selected()),
                          ColorToString(TextBackgroundColorCBx->Selected())};
    const QString style = TextStylesCBx->currentText();
    if (style == QLatin1String("Shadowed")) {
        suffixes << "_Attributes_Shadow_Color";
        values << ColorToString(ShadowColorCBx->Selected());
    } else if (style == QLatin1String("Recessed") || style == QLatin1String("Raised")) {
        suffixes << "_Attributes_ULHighlightColor" << "_Attributes_LRHighlightColor";
        values << ColorToString(ShadowColorCBx->Selected()) << ColorToString(SecondTextColorCBx->Selected());
    }
    WriteTextObject(suffixes, values);
}

void TObjectOptionsForm::ShowTextStyleColors(bool load)
{
    const QString style = TextStylesCBx->currentText();
    // Shadowed uses only the first style colour, Recessed and Raised use both, and Normal uses
    // neither.
    const bool first = style == QLatin1String("Shadowed") || style == QLatin1String("Recessed") ||
                       style == QLatin1String("Raised");
    const bool second = style == QLatin1String("Recessed") || style == QLatin1String("Raised");
    // Loading is guarded by the flag, so filling the combos does not write the colours back.
    if (load) {
        const bool wasUpdating = UpdatingControls;
        UpdatingControls = true;
        if (style == QLatin1String("Shadowed")) {
            LoadColor(ShadowColorCBx, ObjectRow(QStringLiteral("_Attributes_Shadow_Color")));
        } else if (second) {
            LoadColor(ShadowColorCBx, ObjectRow(QStringLiteral("_Attributes_ULHighlightColor")));
            LoadColor(SecondTextColorCBx, ObjectRow(QStringLiteral("_Attributes_LRHighlightColor")));
        }
        UpdatingControls = wasUpdating;
    }
    auto show = [](TColorComboBox *combo, bool visible) {
        for (const char *p : {"RowWidget", "LabelWidget"})
            if (auto *w = qobject_cast<QWidget *>(combo->property(p).value<QObject *>()))
                w->setVisible(visible);
    };
    show(ShadowColorCBx, first);
    show(SecondTextColorCBx, second);
}

void TObjectOptionsForm::WriteTextStyle()
{
    // The new style's colours are loaded from the object's rows before the style row is written.
    ShowTextStyleColors(true);
    if (TextStylesCBx->currentIndex() >= 0)
        WriteTextObject({"_Attributes_Style"}, {TextStylesCBx->currentText()});
}

void TObjectOptionsForm::ShowTextOptions()
{
    UpdatingControls = true;
    SetPage(TextSheet, tr("Text Options"));
    auto row = [this](const char *suffix) { return ObjectRow(QString::fromLatin1(suffix)); };
    // A missing caption row leaves the memo's previous text.
    if (const TPropGridTextRow *caption = row("_Caption")) {
        QString text = caption->TextString();
        // The stored '|' becomes a line break again for the memo.
        text.replace(QLatin1Char('|'), QLatin1Char('\n'));
        CaptionMemo->setPlainText(text);
    }
    LoadCheck(BoldBtn, row("_Font_Style_Bold"));
    LoadCheck(ItalicsBtn, row("_Font_Style_Italics"));
    LoadCheck(UnderlineBtn, row("_Font_Style_Underline"));
    if (const TPropGridTextRow *alignment = row("_Alignment")) {
        const int index = IndexIn(PickItems(alignment), alignment->TextString());
        // An alignment that is not among the row's items unchecks all three buttons.
        LeftJustifySB->setChecked(index == 0);
        CenterSB->setChecked(index == 1);
        RightJustifySB->setChecked(index == 2);
    }
    LoadRowIndex(TextDirectionCbx, row("_Direction"));
    LoadRowIndex(TextStylesCBx, row("_Attributes_Style"));
    if (const TPropGridTextRow *transparent = row("_Transparent"))
        ShowBackgroundCB->setChecked(transparent->TextString() != QLatin1String("True"));
    LoadCheck(BorderVisibleCB, row("_Border_Visible"));
    if (const TPropGridTextRow *font = row("_Font_Name"))
        FontCBx->SetFontName(font->TextString());
    LoadNumber(FontSizeSE, row("_Font_Size"));
    LoadColor(FontColorCbx, row("_Font_Color"));
    LoadColor(MouseOverFontColorCbx, row("_Font_MouseOverColor"));
    LoadColor(BorderColorCBx, row("_Border_Color"));
    LoadColor(TextBackgroundColorCBx, row("_BackgroundColor"));
    // Called after the style list is loaded, so the style colours shown are those of the loaded
    // style.
    ShowTextStyleColors(true);
    for (TColorComboBox *c : {FontColorCbx, MouseOverFontColorCbx, BorderColorCBx, TextBackgroundColorCBx})
        c->update();
    UpdatingControls = false;
}

// --- Image page ---

void TObjectOptionsForm::BuildImagePage()
{
    ImageSheet = Named(new QWidget, "ImageSheet");
    ObjectPC->addTab(ImageSheet, tr("Image Options"));
    auto *layout = new QVBoxLayout(ImageSheet);
    TransparentImageCB = Named(new QCheckBox(tr("Make Image Transparent"), ImageSheet), "TransparentImageCB");
    ImageLoadBtn = Named(new QPushButton(tr("Load Image"), ImageSheet), "ImageLoadBtn");
    PixelEditorBtn = Named(new QPushButton(tr("Pixel Editor"), ImageSheet), "PixelEditorBtn");
    layout->addWidget(TransparentImageCB);
    layout->addWidget(ImageLoadBtn);
    layout->addWidget(PixelEditorBtn);
    layout->addStretch(1);
    // A missing grid or row leaves the object unchanged; otherwise the image object is updated
    // before the refresh.
    connect(TransparentImageCB, &QCheckBox::toggled, this, [this](bool checked) {
        if (UpdatingControls)
            return;
        TPropGridModel *grid = FEditor.ActiveGrid();
        TPropGridTextRow *row = ObjectRow(QStringLiteral("_Transparent"));
        if (!grid || !row)
            return;
        SetCheckRow(checked, row);
        UpdateImageObject(ObjectRowPrefix(), *grid, FEditor.CanvasSurface());
        SetModifiedAndRefresh();
    });
    connect(ImageLoadBtn, &QPushButton::clicked, this, [this] { FEditor.LoadPicturePopClick(); });
    connect(PixelEditorBtn, &QPushButton::clicked, this, [this] { FEditor.BeginEditSelectedImage(); });
}

void TObjectOptionsForm::ShowImageOptions()
{
    UpdatingControls = true;
    SetPage(ImageSheet, tr("Image Options"));
    LoadCheck(TransparentImageCB, ObjectRow(QStringLiteral("_Transparent")));
    UpdatingControls = false;
}

// --- Line page ---

void TObjectOptionsForm::BuildLinePage()
{
    ArrowSheet = Named(new QWidget, "ArrowSheet");
    ObjectPC->addTab(ArrowSheet, tr("Arrow Options"));
    auto *grid = new QGridLayout(ArrowSheet);
    LineDirectionCBx = NewList(ArrowSheet, "LineDirectionCBx", kLineDirections);
    ArrowLocationCBx = NewList(ArrowSheet, "ArrowLocationCBx", kArrowLocations);
    // Tag 2 sends this edit's value through the line object's updater.
    LineWidthSE = NewSpin(ArrowSheet, "LineWidthSE", 1, 30, 1, 2);
    LineColorCBx = Named(new TColorComboBox(ArrowSheet), "LineColorCBx");
    LineColorCBx->CustomColors = [this] { return &FEditor.CustomColors(); };
    grid->addWidget(new QLabel(tr("Direction:"), ArrowSheet), 0, 0);
    grid->addWidget(LineDirectionCBx, 0, 1);
    grid->addWidget(new QLabel(tr("Arrows:"), ArrowSheet), 1, 0);
    grid->addWidget(ArrowLocationCBx, 1, 1);
    grid->addWidget(new QLabel(tr("Width:"), ArrowSheet), 2, 0);
    grid->addWidget(LineWidthSE, 2, 1);
    grid->addWidget(new QLabel(tr("Color:"), ArrowSheet), 3, 0);
    grid->addWidget(LineColorCBx, 3, 1);
    grid->setRowStretch(4, 1);
    // A list left without a selection writes nothing.
    connect(LineDirectionCBx, &QComboBox::currentIndexChanged, this, [this] {
        if (LineDirectionCBx->currentIndex() >= 0)
            WriteLine(QStringLiteral("_Direction"), LineDirectionCBx->currentText());
    });
    connect(ArrowLocationCBx, &QComboBox::currentIndexChanged, this, [this] {
        if (ArrowLocationCBx->currentIndex() >= 0)
            WriteLine(QStringLiteral("_ArrowLocation"), ArrowLocationCBx->currentText());
    });
    LineColorCBx->OnChange = [this](TColor c) { WriteLine(QStringLiteral("_Color"), ColorToString(c)); };
    LineWidthSE->OnEnter = [this] { ObjectSpinWrite(LineWidthSE); };
    LineWidthSE->OnUpClick = [this] { SpinStep(LineWidthSE, 1, false); };
    LineWidthSE->OnDownClick = [this] { SpinStep(LineWidthSE, -1, false); };
}

void TObjectOptionsForm::WriteLine(const QString &suffix, const QString &value)
{
    // The single row is written and the line object updated. A missing grid or row leaves
    // everything unchanged.
    if (UpdatingControls)
        return;
    TPropGridModel *grid = FEditor.ActiveGrid();
    TPropGridTextRow *row = ObjectRow(suffix);
    if (!grid || !row)
        return;
    row->SetTextString(value);
    UpdateLineObject(ObjectRowPrefix(), *grid, FEditor.CanvasSurface());
    SetModifiedAndRefresh();
}

void TObjectOptionsForm::ShowLineOptions()
{
    UpdatingControls = true;
    SetPage(ArrowSheet, tr("Line Options"));
    // These lists are loaded by position in the row's pick items; see the note on the fixed lists.
    LoadRowIndex(LineDirectionCBx, ObjectRow(QStringLiteral("_Direction")));
    LoadRowIndex(ArrowLocationCBx, ObjectRow(QStringLiteral("_ArrowLocation")));
    LoadNumber(LineWidthSE, ObjectRow(QStringLiteral("_LineWidth")));
    LoadColor(LineColorCBx, ObjectRow(QStringLiteral("_Color")));
    UpdatingControls = false;
}

// --- Shape page ---

void TObjectOptionsForm::BuildShapePage()
{
    ShapeSheet = Named(new QWidget, "ShapeSheet");
    ObjectPC->addTab(ShapeSheet, tr("Shape Options"));
    auto *grid = new QGridLayout(ShapeSheet);
    int r = 0;
    auto add = [&](const QString &label, QWidget *w) {
        grid->addWidget(new QLabel(label, ShapeSheet), r, 0);
        grid->addWidget(w, r++, 1);
    };
    auto color = [&](const char *name) {
        auto *combo = Named(new TColorComboBox(ShapeSheet), name);
        combo->CustomColors = [this] { return &FEditor.CustomColors(); };
        return combo;
    };
    ShapeShapeCBx = NewList(ShapeSheet, "ShapeShapeCBx");
    add(tr("Shape:"), ShapeShapeCBx);
    // Index 0 is Default and index 1 is MouseOver; ShapeColorPrefix and the shape updater depend
    // on this order.
    ShapeColorsTC = Named(new QTabBar(ShapeSheet), "ShapeColorsTC");
    ShapeColorsTC->addTab(QStringLiteral("Default"));
    ShapeColorsTC->addTab(QStringLiteral("MouseOver"));
    grid->addWidget(ShapeColorsTC, r++, 0, 1, 2);
    EnabledMOColorsCB = Named(new QCheckBox(tr("Enabled"), ShapeSheet), "EnabledMOColorsCB");
    grid->addWidget(EnabledMOColorsCB, r++, 1);
    HSVBox1 = Named(new THSVBox(ShapeSheet), "HSVBox1");
    HSVBox2 = Named(new THSVBox(ShapeSheet), "HSVBox2");
    ShapeGradientHighlightHSV = Named(new THSVBox(ShapeSheet), "ShapeGradientHighlightHSV");
    add(tr("Color:"), HSVBox1);
    auto *swaps = new QHBoxLayout;
    // "^" takes the gradient colour into the main colour, "v" the reverse, and "<->" swaps them.
    ShapeCopyRightBtn = Named(new QPushButton(QStringLiteral("^"), ShapeSheet), "ShapeCopyRightBtn");
    ShapeSwapBtn = Named(new QPushButton(QStringLiteral("<->"), ShapeSheet), "ShapeSwapBtn");
    ShapeCopyLeftBtn = Named(new QPushButton(QStringLiteral("v"), ShapeSheet), "ShapeCopyLeftBtn");
    swaps->addWidget(ShapeCopyRightBtn);
    swaps->addWidget(ShapeSwapBtn);
    swaps->addWidget(ShapeCopyLeftBtn);
    grid->addLayout(swaps, r++, 1);
    add(tr("Gradient Color:"), HSVBox2);
    ShapeGradientDirectionCBx = NewList(ShapeSheet, "ShapeGradientDirectionCBx");
    add(tr("Gradient:"), ShapeGradientDirectionCBx);
    ShapeHighlightLabel = new QLabel(tr("Highlight:"), ShapeSheet);
    grid->addWidget(ShapeHighlightLabel, r, 0);
    grid->addWidget(ShapeGradientHighlightHSV, r++, 1);
    ShapeTubeWizardBtn = Named(new QPushButton(tr("Tube Wizard"), ShapeSheet), "ShapeTubeWizardBtn");
    // Tag 3 on all five shape edits sends their values through the shape updater.
    TubeHighlightPosSE = NewSpin(ShapeSheet, "TubeHighlightPosSE", 0, 100, 5, 3);
    grid->addWidget(ShapeTubeWizardBtn, r, 0);
    grid->addWidget(TubeHighlightPosSE, r++, 1);
    Shape_GlassSE = NewSpin(ShapeSheet, "Shape_GlassSE", 0, 45, 1, 3);
    add(tr("Glass:"), Shape_GlassSE);
    ShapeBorderVisibleCB = Named(new QCheckBox(tr("Border"), ShapeSheet), "ShapeBorderVisibleCB");
    grid->addWidget(ShapeBorderVisibleCB, r++, 1);
    ShapeBorderColorCBx = color("ShapeBorderColorCBx");
    add(tr("Border Color:"), ShapeBorderColorCBx);
    ShapeBorderWidthSE = NewSpin(ShapeSheet, "ShapeBorderWidthSE", 0, 10, 1, 3);
    add(tr("Border Width:"), ShapeBorderWidthSE);
    ShapeBevelDirectionCBx = NewList(ShapeSheet, "ShapeBevelDirectionCBx");
    add(tr("Bevel:"), ShapeBevelDirectionCBx);
    ShapeBevelBlendCB = Named(new QCheckBox(tr("Blend Bevel"), ShapeSheet), "ShapeBevelBlendCB");
    grid->addWidget(ShapeBevelBlendCB, r++, 1);
    ShapeBevelDepthSE = NewSpin(ShapeSheet, "ShapeBevelDepthSE", 0, 10, 1, 3);
    add(tr("Bevel Depth:"), ShapeBevelDepthSE);
    ShapeShadowDirectionCBx = NewList(ShapeSheet, "ShapeShadowDirectionCBx");
    add(tr("Shadow:"), ShapeShadowDirectionCBx);
    ShapeShadowStyleCBx = NewList(ShapeSheet, "ShapeShadowStyleCBx");
    add(tr("Shadow Style:"), ShapeShadowStyleCBx);
    ShapeShadowColorCBx = color("ShapeShadowColorCBx");
    add(tr("Shadow Color:"), ShapeShadowColorCBx);
    ShapeShadowDepthSE = NewSpin(ShapeSheet, "ShapeShadowDepthSE", 0, 10, 1, 3);
    add(tr("Shadow Depth:"), ShapeShadowDepthSE);
    grid->setRowStretch(r, 1);

    // A list with no selection gives an empty value, which WriteShape leaves unwritten.
    auto item = [](const QComboBox *c) { return c->currentIndex() >= 0 ? c->currentText() : QString(); };
    auto check = [](const QCheckBox *b) { return b->isChecked() ? QStringLiteral("True") : QStringLiteral("False"); };
    connect(ShapeShapeCBx, &QComboBox::currentIndexChanged, this,
            [=, this] { WriteShape({"_Shape"}, {item(ShapeShapeCBx)}); });
    connect(ShapeColorsTC, &QTabBar::currentChanged, this, [this] { LoadShapeColorsTab(); });
    connect(ShapeGradientDirectionCBx, &QComboBox::currentIndexChanged, this, [=, this] {
        ShapeGradientDisplay();
        // The gradient style goes to the row of the colour tab shown.
        WriteShape({ShapeColorPrefix() + "GradientStyle"}, {item(ShapeGradientDirectionCBx)});
    });
    for (THSVBox *box : {HSVBox1, HSVBox2, ShapeGradientHighlightHSV}) {
        box->setMinimumSize(60, 45);
        box->OnClick = [this, box](Qt::KeyboardModifiers modifiers) {
            ColorBoxClick(box, modifiers);
            WriteShapeColors();
        };
        // A double-click opens the colour dialog; cancelling it writes nothing.
        box->OnDblClick = [this, box] {
            TColor color = box->Color();
            if (!TColorDialog::Execute(this, color, FEditor.CustomColors()))
                return;
            box->SetColor(color);
            WriteShapeColors();
        };
    }
    // The border colour writes through the colour group, which also writes it.
    ShapeBorderColorCBx->OnChange = [this](TColor) { WriteShapeColors(); };
    ConnectSwapButtons(ShapeSwapBtn, ShapeCopyRightBtn, ShapeCopyLeftBtn, HSVBox1, HSVBox2,
                       [this] { WriteShapeColors(); });
    connect(EnabledMOColorsCB, &QCheckBox::toggled, this,
            [=, this] { WriteShape({"_MouseOverColors_Enabled"}, {check(EnabledMOColorsCB)}); });
    connect(ShapeBorderVisibleCB, &QCheckBox::toggled, this,
            [=, this] { WriteShape({"_Border_Visible"}, {check(ShapeBorderVisibleCB)}); });
    // Either bevel control writes both bevel rows.
    auto bevel = [=, this] {
        WriteShape({"_Bevel_Direction", "_Bevel_Blend"}, {item(ShapeBevelDirectionCBx), check(ShapeBevelBlendCB)});
    };
    connect(ShapeBevelDirectionCBx, &QComboBox::currentIndexChanged, this, bevel);
    connect(ShapeBevelBlendCB, &QCheckBox::toggled, this, bevel);
    // Any of the three shadow controls writes all three shadow rows.
    auto shadow = [=, this] {
        WriteShape({"_Shadow_Direction", "_Shadow_Style", "_Shadow_Color"},
                   {item(ShapeShadowDirectionCBx), item(ShapeShadowStyleCBx),
                    ColorToString(ShapeShadowColorCBx->Selected())});
    };
    connect(ShapeShadowDirectionCBx, &QComboBox::currentIndexChanged, this, shadow);
    connect(ShapeShadowStyleCBx, &QComboBox::currentIndexChanged, this, shadow);
    ShapeShadowColorCBx->OnChange = [shadow](TColor) { shadow(); };
    connect(ShapeTubeWizardBtn, &QPushButton::clicked, this, [this] { ShapeTubeWizardClick(); });
    for (TSpinEdit *edit : {Shape_GlassSE, TubeHighlightPosSE, ShapeBorderWidthSE, ShapeBevelDepthSE, ShapeShadowDepthSE}) {
        edit->OnEnter = [this, edit] { ObjectSpinWrite(edit); };
        edit->OnUpClick = [this, edit] { SpinStep(edit, 1, false); };
        edit->OnDownClick = [this, edit] { SpinStep(edit, -1, false); };
    }
}

QString TObjectOptionsForm::ShapeColorPrefix() const
{
    // The prefix of the colour rows the tab shows, e.g. "_MouseOverColors_Color" for the main
    // colour on the MouseOver tab.
    return ShapeColorsTC->currentIndex() == 1 ? QStringLiteral("_MouseOverColors_") : QStringLiteral("_DefaultColors_");
}

// Writes the rows given; an empty value (a list without selection) leaves its row as it is.
void TObjectOptionsForm::WriteShape(const QStringList &suffixes, const QStringList &values)
{
    if (UpdatingControls)
        return;
    TPropGridModel *grid = FEditor.ActiveGrid();
    if (!grid)
        return;
    for (int i = 0; i < suffixes.size(); ++i)
        if (TPropGridTextRow *row = ObjectRow(suffixes[i]); row && !values[i].isEmpty())
            row->SetTextString(values[i]);
    UpdateShapeObject(ObjectRowPrefix(), *grid, FEditor.CanvasSurface(), ShapeColorsTC->currentIndex() == 1);
    SetModifiedAndRefresh();
}

void TObjectOptionsForm::WriteShapeColors()
{
    // The three box colours go to the tab's rows; the border colour row has no tab prefix.
    const QString p = ShapeColorPrefix();
    WriteShape({p + "Color", p + "GradientColor", p + "GradientHighlightColor", "_Border_Color"},
               {ColorToString(HSVBox1->Color()), ColorToString(HSVBox2->Color()),
                ColorToString(ShapeGradientHighlightHSV->Color()), ColorToString(ShapeBorderColorCBx->Selected())});
}

void TObjectOptionsForm::ShapeGradientDisplay()
{
    // Unlike the banner page, the fill style is not checked here; only the direction name decides.
    const bool tube = ShapeGradientDirectionCBx->currentText().toLower().contains(QLatin1String("tube"));
    for (QWidget *w : {static_cast<QWidget *>(ShapeGradientHighlightHSV), static_cast<QWidget *>(ShapeHighlightLabel),
                       static_cast<QWidget *>(ShapeTubeWizardBtn), static_cast<QWidget *>(TubeHighlightPosSE)})
        w->setVisible(tube);
}

void TObjectOptionsForm::LoadShapeColorsTab()
{
    const bool wasUpdating = UpdatingControls;
    UpdatingControls = true;
    // The Enabled box belongs to the mouse-over colours, so it shows only on the MouseOver tab.
    EnabledMOColorsCB->setVisible(ShapeColorsTC->currentIndex() == 1);
    const QString p = ShapeColorPrefix();
    LoadRowIndex(ShapeGradientDirectionCBx, ObjectRow(p + "GradientStyle"));
    LoadBox(HSVBox1, ObjectRow(p + "Color"));
    LoadBox(HSVBox2, ObjectRow(p + "GradientColor"));
    LoadBox(ShapeGradientHighlightHSV, ObjectRow(p + "GradientHighlightColor"));
    ShapeGradientDisplay();
    UpdatingControls = wasUpdating;
}

void TObjectOptionsForm::ShapeTubeWizardClick()
{
    // The position row is written directly by WriteShape, together with the tab's colour rows and
    // the gradient style.
    if (!RunTubeWizard(this, FEditor.CustomColors(), HSVBox1, ShapeGradientHighlightHSV, HSVBox2, TubeHighlightPosSE))
        return;
    const QString p = ShapeColorPrefix();
    const auto item = [](const QComboBox *c) { return c->currentIndex() >= 0 ? c->currentText() : QString(); };
    WriteShape({p + "GradientStyle", "_GradientHighlightPosition", p + "Color", p + "GradientColor",
                p + "GradientHighlightColor", "_Border_Color"},
               {item(ShapeGradientDirectionCBx), QString::number(TubeHighlightPosSE->value()),
                ColorToString(HSVBox1->Color()), ColorToString(HSVBox2->Color()),
                ColorToString(ShapeGradientHighlightHSV->Color()), ColorToString(ShapeBorderColorCBx->Selected())});
}

void TObjectOptionsForm::ShowShapeOptions()
{
    UpdatingControls = true;
    SetPage(ShapeSheet, tr("Shape Options"));
    auto row = [this](const char *suffix) { return ObjectRow(QString::fromLatin1(suffix)); };
    LoadRowIndex(ShapeShapeCBx, row("_Shape"));
    // The tab keeps the flag set, since it restores the value it found.
    LoadShapeColorsTab();
    LoadCheck(EnabledMOColorsCB, row("_MouseOverColors_Enabled"));
    LoadColor(ShapeBorderColorCBx, row("_Border_Color"));
    LoadNumber(Shape_GlassSE, row("_GlassReflection"));
    LoadNumber(TubeHighlightPosSE, row("_GradientHighlightPosition"));
    LoadCheck(ShapeBorderVisibleCB, row("_Border_Visible"));
    LoadNumber(ShapeBorderWidthSE, row("_Border_Width"));
    LoadRowIndex(ShapeBevelDirectionCBx, row("_Bevel_Direction"));
    LoadCheck(ShapeBevelBlendCB, row("_Bevel_Blend"));
    LoadNumber(ShapeBevelDepthSE, row("_Bevel_Depth"));
    LoadRowIndex(ShapeShadowDirectionCBx, row("_Shadow_Direction"));
    LoadRowIndex(ShapeShadowStyleCBx, row("_Shadow_Style"));
    LoadColor(ShapeShadowColorCBx, row("_Shadow_Color"));
    LoadNumber(ShapeShadowDepthSE, row("_Shadow_Depth"));
    UpdatingControls = false;
}
