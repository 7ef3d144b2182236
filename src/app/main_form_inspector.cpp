/*
 * Connects the property grids' named callbacks to the main form and implements them. BuildHandlers
 * fills the FHandlers tables, keyed by handler name, with lambdas that forward the grid and row to
 * a TForm1 method. Most base-row handlers end in ApplyBaseRowValue, which passes the row's name
 * and value to ApplyBaseRow for FButtonBase. The remaining handlers post the grid's editor and
 * call RefreshFrameMenuClick. A pick-list close-up does not refresh at once: it posts a
 * TDeferredRefreshEvent that WMDeferredRefresh handles later, finding the row again by name.
 */
#include "app/main_form.h"

#include "compose/base_format.h"
#include "model/base_page.h"
#include "platform/application_title.h"
#include "platform/picture_reader.h"
#include "render/many_shape.h"
#include "widgets/color_dialog.h"
#include "widgets/dialog_runner.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>

// Each table is keyed by handler name, so assigning a key a second time replaces the earlier
// lambda. Every lambda captures this, so the tables must not be called after the form is gone.
void TForm1::BuildHandlers()
{
    using namespace BaseHandlers;
    // The chosen bytes are dropped: the row's name alone is what the deferred refresh needs.
    FHandlers.CloseUp[BaseHandlers::GeneralPickRowCloseUp] =
        [this](TPropGrid &, TPropGridTextRow &row, const QByteArray &) { this->GeneralPickRowCloseUp(row); };
    FHandlers.CloseUp["Btn_ShapeCloseUp"] = [this](TPropGrid &, TPropGridTextRow &row, const QByteArray &c) {
        Btn_ShapeCloseUp(row, c);
    };
    FHandlers.CloseUp["Btn_Shadow_DirectionCloseUp"] = [this](TPropGrid &, TPropGridTextRow &row,
                                                              const QByteArray &c) {
        Btn_Shadow_DirectionCloseUp(row, c);
    };
    FHandlers.CloseUp["Btn_Shadow_StyleCloseUp"] =
        [this](TPropGrid &, TPropGridTextRow &row, const QByteArray &c) { Btn_Shadow_StyleCloseUp(row, c); };
    FHandlers.CloseUp["Btn_Bevel_LightingDirectionCloseUp"] = [this](TPropGrid &, TPropGridTextRow &row,
                                                                     const QByteArray &c) {
        Btn_Bevel_LightingDirectionCloseUp(row, c);
    };
    FHandlers.Toggle["GeneralCheckBoxRowToggleClick"] = [this](TPropGrid &, TPropGridTextRow &row, bool) {
        GeneralCheckBoxRowToggleClick(row);
    };
    FHandlers.Toggle[OutlineDrawToggleClick] = [this](TPropGrid &, TPropGridTextRow &row, bool s) {
        Btn_Outline_DrawToggleClick(row, s);
    };
    FHandlers.Toggle[ShadowOutlineToggleClick] = [this](TPropGrid &, TPropGridTextRow &row, bool s) {
        Btn_Shadow_OutlineToggleClick(row, s);
    };
    FHandlers.Toggle[FillImageTiledToggleClick] = [this](TPropGrid &, TPropGridTextRow &row, bool s) {
        Btn_Fill_Image_TiledToggleClick(row, s);
    };
    FHandlers.Toggle[BevelBlurToggleClick] = [this](TPropGrid &, TPropGridTextRow &row, bool s) {
        Btn_Bevel_BlurToggleClick(row, s);
    };
    FHandlers.Validate[ValueValidate] = [this](TPropGrid &, TPropGridTextRow &row, const QByteArray &t) {
        Btn_ValueValidate(row, t);
    };
    FHandlers.Validate[FillImageValidate] = [this](TPropGrid &, TPropGridTextRow &row, const QByteArray &t) {
        Btn_Fill_ImageValidate(row, t);
    };
    FHandlers.EditButton[BaseHandlers::ColorEditButtonClick] = [this](TPropGrid &g, TPropGridTextRow &row) {
        this->ColorEditButtonClick(g, row);
    };
    FHandlers.EditButton[BackgroundImageEditButtonClick] = [this](TPropGrid &g, TPropGridTextRow &row) {
        Btn_BackgroundImageEditButtonClick(g, row);
    };
    FHandlers.CustomButton[ObjectHandlers::LoadImagePopClick] = [this](TPropGrid &g, TPropGridTextRow &row,
                                                                       int) {
        // The button belongs to the row it is pressed on: that row is the focused one.
        if (g.FocusedNode() != &row)
            g.SetFocusedNode(&row);
        LoadImagePopClick();
    };
    FHandlers.CustomButton[FillImageCustomClick] = [this](TPropGrid &g, TPropGridTextRow &row, int) {
        Btn_Fill_ImageCustomClick(g, row);
    };
    FHandlers.DrawValue[BaseHandlers::ColorDrawValue] = [this](TPropGrid &, TPropGridTextRow &row,
                                                               QPainter &p, const QRect &r) {
        this->ColorDrawValue(row, p, r);
    };
    FHandlers.DrawCaption[CategoryDrawCaption] = [this](TPropGrid &, TPropGridTextRow &row, QPainter &p,
                                                        const QRect &r) {
        DefaultsInspectorCategoryRowDrawCaption(row, p, r);
    };
}

// Runs after any grid edit. The template is flagged modified and the base and frame objects are
// formatted before the readouts are reloaded, so the readouts read the geometry that formatting
// left.
void TForm1::GeneralInspectorEdited(TPropGrid &)
{
    FTemplateModified = true;
    FormatButtonBase(false);
    FormatFrameObjects(false);
    // A size or place typed into a row is the selection's new geometry.
    ReloadReadouts();
    // The preview follows every change the canvas shows, whichever row's handler made it: several
    // base rows apply their value themselves and run no refresh of their own.
    DrawFinalImageWhenShown();
    // The selection grips follow the selected object once the edit canvas has one.
}

// The refresh runs once control is back in the event loop, after the drop-down has closed. The row
// travels by name rather than by pointer, so a row removed in the meantime is simply not found.
void TForm1::GeneralPickRowCloseUp(TPropGridTextRow &row)
{
    QCoreApplication::postEvent(this, new TDeferredRefreshEvent(row.Name()));
}

// If the row or its grid widget is gone, the editor post is skipped, but the frame is still
// refreshed.
void TForm1::WMDeferredRefresh(const TDeferredRefreshEvent &message)
{
    if (TPropGridTextRow *row = FDesign->FindRow(message.RowName))
        if (TPropGrid *grid = GridWidgetOf(row->Grid()))
            grid->PostEditor();
    RefreshFrameMenuClick();
}

// The grid's editor is posted before the refresh, so the refresh runs after the grid has posted
// the toggled value.
void TForm1::GeneralCheckBoxRowToggleClick(TPropGridTextRow &row)
{
    if (TPropGrid *grid = GridWidgetOf(row.Grid()))
        grid->PostEditor();
    RefreshFrameMenuClick();
}

// Every base-row handler below funnels here. The row's name selects what ApplyBaseRow sets on
// FButtonBase from the base grid, and the value is passed on as raw bytes.
void TForm1::ApplyBaseRowValue(TPropGridTextRow &row, const QByteArray &value)
{
    ApplyBaseRow(*FDesign->BaseGrid(), *FButtonBase, row.Name(), value);
}

void TForm1::Btn_ValueValidate(TPropGridTextRow &row, const QByteArray &text)
{
    ApplyBaseRowValue(row, text);
}

void TForm1::Btn_Fill_ImageValidate(TPropGridTextRow &row, const QByteArray &bytes)
{
    ApplyBaseRowValue(row, bytes);
}

void TForm1::Btn_ShapeCloseUp(TPropGridTextRow &row, const QByteArray &choice)
{
    ApplyBaseRowValue(row, choice);
}

void TForm1::Btn_Shadow_DirectionCloseUp(TPropGridTextRow &row, const QByteArray &choice)
{
    ApplyBaseRowValue(row, choice);
}

void TForm1::Btn_Shadow_StyleCloseUp(TPropGridTextRow &row, const QByteArray &choice)
{
    ApplyBaseRowValue(row, choice);
}

void TForm1::Btn_Bevel_LightingDirectionCloseUp(TPropGridTextRow &row, const QByteArray &choice)
{
    ApplyBaseRowValue(row, choice);
}

// Booleans travel as the texts "True" or "False", the same form the validated text rows pass on.
void TForm1::Btn_Outline_DrawToggleClick(TPropGridTextRow &row, bool state)
{
    ApplyBaseRowValue(row, state ? "True" : "False");
}

void TForm1::Btn_Shadow_OutlineToggleClick(TPropGridTextRow &row, bool state)
{
    ApplyBaseRowValue(row, state ? "True" : "False");
}

void TForm1::Btn_Fill_Image_TiledToggleClick(TPropGridTextRow &row, bool state)
{
    ApplyBaseRowValue(row, state ? "True" : "False");
}

// The composition reads the row itself.
void TForm1::Btn_Bevel_BlurToggleClick(TPropGridTextRow &, bool) {}

// The row's current text is parsed first, so the picker starts from that colour. The held modifier
// keys choose the picker, and only a confirmed choice is written back, posted, flagged as modified
// and followed by a refresh.
void TForm1::ColorEditButtonClick(TPropGrid &grid, TPropGridTextRow &row)
{
    TColor color = 0;
    try {
        color = StringToColor(row.TextString());
    } catch (const std::exception &e) {
        // Not a colour text: nothing to start from. Say so, change nothing.
        TDialogRunner::Message(this, QMessageBox::Critical, ApplicationTitle(), QString::fromUtf8(e.what()),
                               QMessageBox::Ok);
        return;
    }
    // KeyboardModifiers is an optional hook: without it no modifier is seen and the colour dialog
    // opens.
    const Qt::KeyboardModifiers keys = KeyboardModifiers ? KeyboardModifiers() : Qt::NoModifier;
    bool chosen = false;
    // Control is tested first, so holding Control and Shift together opens the screen picker. A
    // picker hook that is unset counts as "not chosen".
    if (keys & Qt::ControlModifier) {
        chosen = ScreenColorPicker && ScreenColorPicker(color);
    } else if (keys & Qt::ShiftModifier) {
        chosen = HtmlColorDialog && HtmlColorDialog(color);
    } else {
        chosen = TColorDialog::Execute(this, color, Ini.CustomColors);
        // The dialog reports "no colour" as all bits set; that is black to the design.
        if (chosen && ColorToString(color).compare(QLatin1String("$ffffffff"), Qt::CaseInsensitive) == 0)
            color = clBlack;
    }
    // Cancelling leaves the row, the modified flag and the frame untouched.
    if (!chosen)
        return;
    row.SetTextString(ColorToString(color));
    grid.PostEditor();
    // Only the fill's starting-colour row also updates the starting-colour display.
    if (row.Name() == QLatin1String("Btn_Fill_StartingColor"))
        ShowStartingColor(row.Text());
    FTemplateModified = true;
    RefreshFrameMenuClick();
}

// Returns an empty string when the dialog is cancelled or nothing is selected, and callers read
// that as "nothing chosen". ExistingFile mode means only an existing file can be returned, and
// startFile is preselected when given.
QString TForm1::ChoosePictureFile(const QString &caption, const QString &dialogName, const QString &filter,
                                  const QString &startFile)
{
    QFileDialog dialog(this, caption);
    dialog.setObjectName(dialogName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (!startFile.isEmpty())
        dialog.selectFile(startFile);
    if (TDialogRunner::Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString TForm1::OpenPictureFileName()
{
    // Returns an empty string when no picture-opening hook is set.
    return OpenPictorDialog1 ? OpenPictorDialog1() : QString();
}

void TForm1::Btn_BackgroundImageEditButtonClick(TPropGrid &grid, TPropGridTextRow &row)
{
    const QString file = ChoosePictureFile(
        tr("Open Picture"), QStringLiteral("OpenPictureDialog"),
        tr("Pictures (*.bmp *.dib *.jpg *.jpeg *.jpe *.gif *.png *.pcx);;All files (*)"), row.TextString());
    if (file.isEmpty())
        return;
    // The row keeps an absolute path, whatever form the dialog returned.
    row.SetTextString(QFileInfo(file).absoluteFilePath());
    grid.PostEditor();
    FTemplateModified = true;
    RefreshFrameMenuClick();
}

// The editor is posted before the picture is loaded, and the frame is refreshed only when
// LoadImageFromDrive reports success.
void TForm1::Btn_Fill_ImageCustomClick(TPropGrid &grid, TPropGridTextRow &)
{
    // "Load...": a picture file becomes the base's fill picture and its row.
    const QString file = OpenPictorDialog1();
    if (file.isEmpty())
        return;
    grid.PostEditor();
    if (LoadImageFromDrive(*FButtonBase, file))
        RefreshFrameMenuClick();
}

// Paints the row's colour as a swatch with its text in a contrasting colour. A black swatch gets
// white text, a white one gets black, and any other colour gets the channel-wise complement: for
// example 0x336699 gives 0xFFFFFF - 0x336699 = 0xCC9966.
void TForm1::ColorDrawValue(TPropGridTextRow &row, QPainter &painter, const QRect &rect)
{
    const TColor color = ColorToRGB(StringToColor(row.TextString()));
    // Masking to 24 bits lets the black and white tests and the subtraction see the colour
    // channels only.
    const uint32_t rgb = static_cast<uint32_t>(color) & 0xFFFFFF;
    painter.fillRect(rect, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    TColor textColor;
    if (rgb == 0)
        textColor = clWhite;
    else if (rgb == 0xFFFFFF)
        textColor = clBlack;
    else
        textColor = static_cast<TColor>(0xFFFFFF - rgb);
    painter.setPen(QColor(GetRValue(textColor), GetGValue(textColor), GetBValue(textColor)));
    painter.drawText(rect.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, row.TextString());
}

// Category captions are drawn bold and white, indented 4 pixels from the left of the cell.
void TForm1::DefaultsInspectorCategoryRowDrawCaption(TPropGridTextRow &row, QPainter &painter,
                                                     const QRect &rect)
{
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, row.Caption());
}

// Sets the editor colour only for colour or file-name rows whose name contains "color" in any
// letter case. Text that does not parse as a colour leaves the colour passed in unchanged.
void TForm1::ButtonBaseInspectorGetEditColor(TPropGridTextRow &row, QColor &color)
{
    if (row.Kind() != TRowKind::rkColor && row.Kind() != TRowKind::rkFileName)
        return;
    if (!row.Name().toLower().contains(QLatin1String("color")))
        return;
    TColor c = 0;
    if (!TryStringToColor(row.TextString(), c))
        return;
    c = ColorToRGB(c);
    color = QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Acts only when the active inspector is the base inspector. A double click on its Btn_Fill_Image
// row does what that row's Load button does.
void TForm1::ButtonBaseInspectorDblClick(TPropGrid &)
{
    TPropGrid *active = GetActiveObjectInspector();
    if (active != FButtonBaseInspector)
        return;
    TPropGridTextRow *row = active->FocusedNode();
    if (row && row->Name() == QLatin1String("Btn_Fill_Image"))
        Btn_Fill_ImageCustomClick(*active, *row);
}

// On a right click, the row under the pointer, if any, is focused before SetEnabledStatus runs,
// because SetEnabledStatus reads the focused row. The pop-up then opens at the click point mapped
// to screen coordinates.
void TForm1::InspectorMouseUp(TPropGrid &grid, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y)
{
    if (button != Qt::RightButton)
        return;
    if (TPropGridTextRow *row = grid.NodeAt(QPoint(x, y)))
        grid.SetFocusedNode(row);
    SetEnabledStatus();
    FInspectorPopup->popup(grid.mapToGlobal(QPoint(x, y)));
}
