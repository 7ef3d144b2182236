#include "app/main_form.h"

#include "model/base_page.h"
#include "platform/application_title.h"
#include "render/many_shape.h"
#include "widgets/color_dialog.h"
#include "widgets/dialog_runner.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>

#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

// The class library's integer conversion: optional sign, decimal or "$" hexadecimal, blanks around.
int StrToInt(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong value = 0;
    if (t.startsWith(u'$') || t.startsWith(QLatin1String("-$")) || t.startsWith(QLatin1String("+$"))) {
        const bool negative = t.startsWith(u'-');
        QString digits = t.mid(t.indexOf(u'$') + 1);
        value = digits.isEmpty() ? 0 : digits.toLongLong(&ok, 16);
        ok = ok && !digits.isEmpty() && value <= 0xFFFFFFFFLL;
        if (ok && value > std::numeric_limits<int>::max() && !negative)
            value = static_cast<int32_t>(static_cast<uint32_t>(value));
        if (negative)
            value = -value;
    } else {
        value = t.toLongLong(&ok, 10);
    }
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return static_cast<int>(value);
}

// The largest picture the program takes, as a fill or an object: what one bitmap may hold.
constexpr int64_t MaxPicturePixels = TBitmap::MaxPixels;

// The size a picture claims. The image library's BMP reader turns away a header beyond its own
// bound without telling the size, so a BMP header is looked at here.
QSize ClaimedSize(QImageReader &reader, const QByteArray &head)
{
    const QSize size = reader.size();
    if (size.isValid() || head.size() < 26 || !head.startsWith("BM"))
        return size;
    const auto le = [&head](int at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(head[at + i]);
        return v;
    };
    const uint32_t infoSize = le(14, 4);
    if (infoSize == 12) // the old OS/2 header: 16-bit width and height
        return QSize(static_cast<int>(le(18, 2)), static_cast<int>(le(20, 2)));
    if (infoSize < 40)
        return size;
    const int32_t width = static_cast<int32_t>(le(18, 4));
    const int64_t height = std::abs(int64_t(static_cast<int32_t>(le(22, 4)))); // negative: top row first
    if (width <= 0 || height == 0 || height > std::numeric_limits<int>::max())
        return size;
    return QSize(width, static_cast<int>(height));
}

bool IsTooLarge(QSize size)
{
    return size.isValid() && int64_t(size.width()) * size.height() > MaxPicturePixels;
}

QString SizeText(QSize size)
{
    return QStringLiteral("(%1 x %2)").arg(size.width()).arg(size.height());
}

// Pictures are refused for the program's own reasons only. The image library has a limit of its
// own on what it allocates for one picture (128 MB by default), far below what a bitmap may hold,
// and would turn large pictures away as unreadable. It gets the program's limit instead, at four
// bytes a pixel, the widest form a picture is read into; the size itself is checked beforehand.
void UseProgramsPictureLimit()
{
    constexpr int64_t limitMB = (MaxPicturePixels * 4 + (1 << 20) - 1) >> 20;
    QImageReader::setAllocationLimit(static_cast<int>(limitMB));
}

} // namespace

void TForm1::BuildHandlers()
{
    using namespace BaseHandlers;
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
    FHandlers.Toggle[OutlineDrawToggleClick] = [this](TPropGrid &, TPropGridTextRow &, bool s) {
        Btn_Outline_DrawToggleClick(s);
    };
    FHandlers.Toggle[ShadowOutlineToggleClick] = [this](TPropGrid &, TPropGridTextRow &, bool s) {
        Btn_Shadow_OutlineToggleClick(s);
    };
    FHandlers.Toggle[FillImageTiledToggleClick] = [this](TPropGrid &, TPropGridTextRow &, bool s) {
        Btn_Fill_Image_TiledToggleClick(s);
    };
    FHandlers.Toggle[BevelBlurToggleClick] = [this](TPropGrid &, TPropGridTextRow &, bool s) {
        Btn_Bevel_BlurToggleClick(s);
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

void TForm1::GeneralInspectorEdited(TPropGrid &)
{
    G.TemplateModified = true;
    FormatButtonBase(false);
    FormatFrameObjects(false);
    // The selection grips follow the selected object once the edit canvas has one.
}

void TForm1::GeneralPickRowCloseUp(TPropGridTextRow &row)
{
    QCoreApplication::postEvent(this, new TDeferredRefreshEvent(row.Name()));
}

void TForm1::WMDeferredRefresh(const TDeferredRefreshEvent &message)
{
    if (TPropGridTextRow *row = FDesign->FindRow(message.RowName))
        if (TPropGrid *grid = GridWidgetOf(row->Grid()))
            grid->PostEditor();
    RefreshFrameMenuClick();
}

void TForm1::GeneralCheckBoxRowToggleClick(TPropGridTextRow &row)
{
    if (TPropGrid *grid = GridWidgetOf(row.Grid()))
        grid->PostEditor();
    RefreshFrameMenuClick();
}

void TForm1::Btn_ValueValidate(TPropGridTextRow &row, const QByteArray &text)
{
    const int value = StrToInt(QString::fromUtf8(text));
    TManyShape &base = *FButtonBase;
    const QString name = row.Name();
    // The grid sets no upper bound on the size, but a base that cannot be painted is no design.
    const bool isSize = name == QLatin1String("Btn_Height") || name == QLatin1String("Btn_Width");
    if (isSize && !IsBaseSize(value))
        throw EConvertError(QStringLiteral("'%1' is not a valid %2: it must be %3 to %4 pixels")
                                .arg(QString::fromUtf8(text).left(64), name == QLatin1String("Btn_Width")
                                                                           ? QStringLiteral("width")
                                                                           : QStringLiteral("height"))
                                .arg(MinBaseSize)
                                .arg(MaxBaseSize)
                                .toStdString());
    if (name == QLatin1String("Btn_Height")) {
        base.SetHeight(value);
    } else if (name == QLatin1String("Btn_Width")) {
        base.SetWidth(value);
    } else if (name == QLatin1String("Btn_Outline_Width")) {
        base.SetOutlineWidth(value);
    } else if (name == QLatin1String("Btn_RoundedCorner")) {
        base.SetRoundPerc(value);
        base.SetHorzDogEar(value);
        base.SetVertDogEar(value);
    } else if (name == QLatin1String("Btn_Shadow_Depth")) {
        base.SetShadowDepth(value);
    } else if (name == QLatin1String("Btn_Glass_Depth")) {
        base.SetGlassDepth(value);
    } else if (name == QLatin1String("Btn_Bevel_Height")) {
        base.SetBevelDepth(value);
        base.Invalidate();
    }
}

void TForm1::Btn_Fill_ImageValidate(TPropGridTextRow &, const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        FButtonBase->SetImage(nullptr);
        return;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    UseProgramsPictureLimit();
    const QSize claimed = ClaimedSize(reader, bytes);
    if (IsTooLarge(claimed))
        throw std::runtime_error(("Bitmap image is too large " + SizeText(claimed)).toStdString());
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("Bitmap image is not valid");
    if (IsTooLarge(image.size()))
        throw std::runtime_error(("Bitmap image is too large " + SizeText(image.size())).toStdString());
    TBitmap bitmap(image.width(), image.height());
    bitmap.FromImage(image);
    FButtonBase->SetImage(&bitmap);
}

void TForm1::Btn_ShapeCloseUp(TPropGridTextRow &row, const QByteArray &choice)
{
    auto *pick = dynamic_cast<TPropGridTextPickRow *>(&row);
    if (!pick)
        return;
    const int index = pick->Items().indexOf(QString::fromUtf8(choice));
    const int entry = BannerShapeCatalogueIndex(index);
    if (entry >= 0)
        FButtonBase->SetShapeByIndex(entry);
}

void TForm1::Btn_Shadow_DirectionCloseUp(TPropGridTextRow &, const QByteArray &choice)
{
    static const std::pair<const char *, TShadowOrient> map[] = {
        {"None", TShadowOrient::soNone},
        {"Upper Left", TShadowOrient::soUpperLeft},
        {"Upper Right", TShadowOrient::soUpperRight},
        {"Lower Left", TShadowOrient::soLowerLeft},
        {"Lower Right", TShadowOrient::soLowerRight}};
    for (const auto &[text, value] : map)
        if (choice == text)
            FButtonBase->SetShadowOrient(value);
}

void TForm1::Btn_Shadow_StyleCloseUp(TPropGridTextRow &, const QByteArray &choice)
{
    static const std::pair<const char *, TShadowFill> map[] = {
        {"Solid", TShadowFill::sfSolid},
        {"Dark Transparent", TShadowFill::sf50Percent},
        {"Light Transparent", TShadowFill::sf25Percent}};
    for (const auto &[text, value] : map)
        if (choice == text)
            FButtonBase->SetShadowFill(value);
}

void TForm1::Btn_Bevel_LightingDirectionCloseUp(TPropGridTextRow &, const QByteArray &choice)
{
    static const std::pair<const char *, TBevelDir> map[] = {{"None", TBevelDir::bvNone},
                                                             {"Upper Left", TBevelDir::bvTopLeft},
                                                             {"Lower Right", TBevelDir::bvBottomRight}};
    for (const auto &[text, value] : map)
        if (choice == text) {
            FButtonBase->SetUseBevel(value);
            FButtonBase->Invalidate();
        }
}

void TForm1::Btn_Outline_DrawToggleClick(bool state)
{
    FButtonBase->SetOutlineStyle(state ? TPenStyle::psSolid : TPenStyle::psClear);
}

void TForm1::Btn_Shadow_OutlineToggleClick(bool state)
{
    FButtonBase->SetShadowOutlineStyle(state ? TPenStyle::psSolid : TPenStyle::psClear);
}

void TForm1::Btn_Fill_Image_TiledToggleClick(bool state)
{
    FButtonBase->SetImageTiled(state);
}

// The composition reads the row itself.
void TForm1::Btn_Bevel_BlurToggleClick(bool) {}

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
    const Qt::KeyboardModifiers keys = KeyboardModifiers ? KeyboardModifiers() : Qt::NoModifier;
    bool chosen = false;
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
    if (!chosen)
        return;
    row.SetTextString(ColorToString(color));
    grid.PostEditor();
    if (row.Name() == QLatin1String("Btn_Fill_StartingColor"))
        ShowStartingColor(row.Text());
    G.TemplateModified = true;
    RefreshFrameMenuClick();
}

void TForm1::Btn_BackgroundImageEditButtonClick(TPropGrid &grid, TPropGridTextRow &row)
{
    QFileDialog dialog(this, tr("Open Picture"));
    dialog.setObjectName("OpenPictureDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(tr("Pictures (*.bmp *.dib *.jpg *.jpeg *.jpe *.gif *.png *.pcx);;All files (*)"));
    if (!row.TextString().isEmpty())
        dialog.selectFile(row.TextString());
    if (TDialogRunner::Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    row.SetTextString(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
    grid.PostEditor();
    G.TemplateModified = true;
    RefreshFrameMenuClick();
}

void TForm1::Btn_Fill_ImageCustomClick(TPropGrid &grid, TPropGridTextRow &row)
{
    // "Load...": a picture file becomes the row's bitmap.
    QFileDialog dialog(this, tr("Load Picture"));
    dialog.setObjectName("LoadPictureDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(tr("Pictures (*.bmp *.jpg *.jpeg *.gif *.png);;All files (*)"));
    if (TDialogRunner::Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    QImageReader reader(file);
    UseProgramsPictureLimit();
    QByteArray head;
    {
        QFile peek(file);
        if (QFileInfo(file).isFile() && peek.open(QIODevice::ReadOnly))
            head = peek.read(26);
    }
    const QSize claimed = ClaimedSize(reader, head);
    if (IsTooLarge(claimed)) {
        TDialogRunner::Message(this, QMessageBox::Critical, ApplicationTitle(),
                               tr("%1 is too large %2.").arg(file, SizeText(claimed)), QMessageBox::Ok);
        return;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        TDialogRunner::Message(this, QMessageBox::Critical, ApplicationTitle(),
                               tr("%1 is not a picture this program can read.").arg(file), QMessageBox::Ok);
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return;
    grid.PostEditor();
    try {
        Btn_Fill_ImageValidate(row, bytes);
    } catch (const std::exception &e) {
        TDialogRunner::Message(this, QMessageBox::Critical, ApplicationTitle(), QString::fromUtf8(e.what()),
                               QMessageBox::Ok);
        return;
    }
    row.SetText(bytes);
    G.TemplateModified = true;
    RefreshFrameMenuClick();
}

void TForm1::ColorDrawValue(TPropGridTextRow &row, QPainter &painter, const QRect &rect)
{
    const TColor color = ColorToRGB(StringToColor(row.TextString()));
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

void TForm1::DefaultsInspectorCategoryRowDrawCaption(TPropGridTextRow &row, QPainter &painter,
                                                     const QRect &rect)
{
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, row.Caption());
}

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

void TForm1::ButtonBaseInspectorDblClick(TPropGrid &)
{
    TPropGrid *active = GetActiveObjectInspector();
    if (active != FButtonBaseInspector)
        return;
    TPropGridTextRow *row = active->FocusedNode();
    if (row && row->Name() == QLatin1String("Btn_Fill_Image"))
        Btn_Fill_ImageCustomClick(*active, *row);
}

void TForm1::InspectorMouseUp(TPropGrid &grid, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y)
{
    if (button != Qt::RightButton)
        return;
    if (TPropGridTextRow *row = grid.NodeAt(QPoint(x, y)))
        grid.SetFocusedNode(row);
    SetEnabledStatus();
    FInspectorPopup->popup(grid.mapToGlobal(QPoint(x, y)));
}
