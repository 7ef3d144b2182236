/*
 * Builds the image export parameters dialog. Each format bit set in pages adds a tab of editors,
 * named after the parameter fields they edit and filled from FEdited, a copy of the caller's
 * parameters. A preview of the image sits beside the tabs. FPageOfTab records which format each
 * tab index holds. On OK, accept reads back only the current tab's editors. If a colour field
 * fails to parse, it warns and keeps the dialog open; otherwise ApplyIOParamsPage carries that
 * page into the caller's parameters. InstallIOPreviewsDialog registers a function that builds and
 * runs this dialog modally on each call.
 */
#include "widgets/io_previews_dialog.h"

#include "image/px_bitmap.h"
#include "image/rgb_record.h"
#include "imageio/format_registry.h"
#include "imageio/io_previews.h"
#include "platform/bitmap.h"
#include "platform/color.h"
#include "widgets/dialog_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

namespace pg = TIOPreviewsPage;

QSpinBox *Spin(int min, int max, int value)
{
    auto *spin = new QSpinBox;
    // The range is set before the value because setValue clamps to the range in force; a GIF delay
    // of 500 would otherwise become the default maximum of 99.
    spin->setRange(min, max);
    spin->setValue(value);
    return spin;
}

QCheckBox *Check(const QString &caption, bool value)
{
    auto *check = new QCheckBox(caption);
    check->setChecked(value);
    return check;
}

QComboBox *Combo(const QStringList &items, int index)
{
    auto *combo = new QComboBox;
    combo->addItems(items);
    // A stored index outside the list selects the nearest end: a JPEG colour space of 7 among five
    // entries selects index 4.
    combo->setCurrentIndex(std::clamp(index, 0, int(items.size()) - 1));
    return combo;
}

QLineEdit *ColorEdit(const TRgbRecord &color)
{
    // The text is in ColorToString form, which ReadPage parses back with TryStringToColor.
    return new QLineEdit(ColorToString(RgbRecordToColor(color)));
}

} // namespace

TfIOPreviews::TfIOPreviews(TIOParamsVals &params, uint16_t pages, bool simplified, const TPxBitmap &image,
                           QWidget *parent)
    : QDialog(parent), FParams(params)
{
    setObjectName("fIOPreviews");
    setWindowTitle(tr("Image Parameters"));
    // Every editor reads from this copy, so Cancel leaves the caller's parameters as they were.
    FEdited.Assign(params);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    FPages = new QTabWidget(this);
    FPages->setObjectName("PageControl1");
    top->addWidget(FPages, 1);
    // The picture the parameters are for, at most 200 pixels on a side.
    auto *preview = new QLabel(this);
    preview->setObjectName("ImagePreview");
    preview->setAlignment(Qt::AlignCenter);
    preview->setMinimumSize(120, 120);
    TPxBitmap copy;
    copy.Assign(const_cast<TPxBitmap &>(image));
    // An image with no pixels leaves the label without a picture.
    if (copy.Width() > 0 && copy.Height() > 0) {
        TBitmap bitmap;
        copy.CopyToTBitmap(bitmap);
        // The image is scaled to fit 200 by 200 with its proportions kept, in either direction:
        // 800x400 becomes 200x100, and 50x50 becomes 200x200.
        preview->setPixmap(QPixmap::fromImage(bitmap.ToImage()).scaled(200, 200, Qt::KeepAspectRatio));
    }
    top->addWidget(preview);
    layout->addLayout(top);

    // Tabs are added in this fixed order, so a format's tab index depends on which other bits are
    // set; FPageOfTab holds that mapping.
    if (pages & pg::JPEG)
        AddJpegPage(simplified);
    if (pages & pg::GIF)
        AddGifPage(simplified);
    // Any non-zero compression value shows as checked, and ReadPage writes back only 0 or 1.
    if (pages & pg::BMP)
        AddCompressionPage(pg::BMP, "BMP", FEdited.BMPCompression != 0);
    if (pages & pg::PCX)
        AddCompressionPage(pg::PCX, "PCX", FEdited.PCXCompression != 0);
    if (pages & pg::PNG)
        AddPngPage();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QComboBox *TfIOPreviews::ColorsField(uint16_t page, const QString &name)
{
    QStringList items;
    // The combo's entries follow IOColorChoices in order, so ReadPage uses its index directly into
    // the same list.
    for (const TIOColorChoice &c : IOColorChoices(page))
        items << c.Caption;
    // Parameters standing at no choice show the richest one.
    const int index = IOColorChoiceIndex(page, FEdited);
    QComboBox *combo = Combo(items, index < 0 ? int(items.size()) - 1 : index);
    combo->setObjectName(name);
    return combo;
}

void TfIOPreviews::AddJpegPage(bool simplified)
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // Hidden rows are still created and filled, so ReadPage finds them and writes back the values
    // they were loaded with.
    auto add = [&](const char *name, const QString &label, QWidget *field, bool extra) {
        field->setObjectName(QString::fromLatin1(name));
        form->addRow(label, field);
        if (extra && simplified)
            form->setRowVisible(field, false);
    };
    add("JPEGQuality", tr("Quality:"), Spin(1, 100, FEdited.JPEGQuality), false);
    add("JPEGColorSpace", tr("Color space:"),
        Combo({"RGB", "Gray scale", "YCbCr", "CMYK", "YCbCrK"}, FEdited.JPEGColorSpace), true);
    add("JPEGDCTMethod", tr("DCT method:"),
        Combo({"Integer", "Fast integer", "Floating point"}, FEdited.JPEGDCTMethod), true);
    add("JPEGOptimalHuffman", QString(), Check(tr("Optimal Huffman"), FEdited.JPEGOptimalHuffman), true);
    add("JPEGSmooth", tr("Smoothing:"), Spin(0, 100, FEdited.JPEGSmooth), true);
    add("JPEGProgressive", QString(), Check(tr("Progressive"), FEdited.JPEGProgressive), true);
    // The index addTab returns is the key CurrentPage and SetCurrentPage look up.
    FPageOfTab[FPages->addTab(page, "JPEG")] = pg::JPEG;
}

void TfIOPreviews::AddGifPage(bool simplified)
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    auto add = [&](const char *name, const QString &label, QWidget *field, bool extra) {
        if (name)
            field->setObjectName(QString::fromLatin1(name));
        form->addRow(label, field);
        if (extra && simplified)
            form->setRowVisible(field, false);
    };
    // The colours row is added without the hiding lambda, so a simplified GIF page still shows it.
    form->addRow(tr("Colors:"), ColorsField(pg::GIF, "GIFColors"));
    add("GIFImageIndex", tr("Image index:"), Spin(0, 65535, FEdited.GIFImageIndex), true);
    add("GIFXPos", tr("Left:"), Spin(0, 65535, FEdited.GIFXPos), true);
    add("GIFYPos", tr("Top:"), Spin(0, 65535, FEdited.GIFYPos), true);
    add("GIFDelayTime", tr("Delay (1/100 s):"), Spin(0, 65535, FEdited.GIFDelayTime), true);
    add("GIFTransparent", QString(), Check(tr("Transparent"), FEdited.GIFTransparent), true);
    add("GIFTranspColor", tr("Transparent color:"), ColorEdit(FEdited.GIFTranspColor), true);
    add("GIFInterlaced", QString(), Check(tr("Interlaced"), FEdited.GIFInterlaced), true);
    add("GIFBackground", tr("Background:"), ColorEdit(FEdited.GIFBackground), true);
    FPageOfTab[FPages->addTab(page, "GIF")] = pg::GIF;
}

void TfIOPreviews::AddCompressionPage(uint16_t format, const char *title, bool compressed)
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    const QString name = QString::fromLatin1(title);
    form->addRow(tr("Colors:"), ColorsField(format, name + QStringLiteral("Colors")));
    QCheckBox *rle = Check(tr("RLE compression"), compressed);
    // The name is the title plus "Compression", e.g. "BMPCompression", which ReadPage looks up.
    rle->setObjectName(name + QStringLiteral("Compression"));
    form->addRow(QString(), rle);
    FPageOfTab[FPages->addTab(page, name)] = format;
}

void TfIOPreviews::AddPngPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->addRow(tr("Colors:"), ColorsField(pg::PNG, "PNGColors"));
    auto add = [&](const char *name, const QString &label, QWidget *field) {
        field->setObjectName(QString::fromLatin1(name));
        form->addRow(label, field);
    };
    add("PNGInterlaced", QString(), Check(tr("Interlaced"), FEdited.PNGInterlaced));
    add("PNGFilter", tr("Filter:"), Combo({"None", "Sub", "Paeth"}, FEdited.PNGFilter));
    add("PNGCompression", tr("Compression:"), Spin(0, 9, FEdited.PNGCompression));
    add("PNGBackground", tr("Background:"), ColorEdit(FEdited.PNGBackground));
    FPageOfTab[FPages->addTab(page, "PNG")] = pg::PNG;
}

uint16_t TfIOPreviews::CurrentPage() const
{
    const auto it = FPageOfTab.find(FPages->currentIndex());
    // With no tabs the index is -1, which gives 0, and ReadPage reads nothing for page 0.
    return it == FPageOfTab.end() ? 0 : it->second;
}

bool TfIOPreviews::SetCurrentPage(uint16_t page)
{
    for (const auto &[tab, p] : FPageOfTab)
        if (p == page) {
            FPages->setCurrentIndex(tab);
            return true;
        }
    return false;
}

QWidget *TfIOPreviews::Field(const QString &name) const
{
    // findChild searches every page, so editor names carry their format prefix to stay distinct
    // across tabs.
    return findChild<QWidget *>(name);
}

bool TfIOPreviews::ReadPage(uint16_t page)
{
    auto spin = [this](const char *name) {
        // Each lambda finds its editor by the object name the Add functions gave it, so the names
        // in both places must match.
        return findChild<QSpinBox *>(QString::fromLatin1(name))->value();
    };
    auto check = [this](const char *name) {
        return findChild<QCheckBox *>(QString::fromLatin1(name))->isChecked();
    };
    auto combo = [this](const char *name) {
        return findChild<QComboBox *>(QString::fromLatin1(name))->currentIndex();
    };
    auto color = [this](const char *name, TRgbRecord &out) {
        TColor c = 0;
        const QString text = findChild<QLineEdit *>(QString::fromLatin1(name))->text().trimmed();
        // On failure out is left as it was, and the warning shows at most the first 64 characters
        // of the text.
        if (!TryStringToColor(text, c)) {
            TDialogRunner::Message(this, QMessageBox::Warning, windowTitle(),
                                   tr("'%1' is not a valid color").arg(text.left(64)), QMessageBox::Ok);
            return false;
        }
        out = ColorToRgbRecord(c);
        return true;
    };
    auto colors = [this, page](const char *name) {
        const int i = findChild<QComboBox *>(QString::fromLatin1(name))->currentIndex();
        const std::vector<TIOColorChoice> &choices = IOColorChoices(page);
        // An index of -1, from an empty combo, leaves the bit depth and sample count as they were.
        if (i >= 0 && i < int(choices.size())) {
            FEdited.BitsPerSample = choices[i].BitsPerSample;
            FEdited.SamplesPerPixel = choices[i].SamplesPerPixel;
        }
    };
    switch (page) {
    case pg::JPEG:
        FEdited.JPEGQuality = spin("JPEGQuality");
        FEdited.JPEGColorSpace = uint8_t(combo("JPEGColorSpace"));
        FEdited.JPEGDCTMethod = uint8_t(combo("JPEGDCTMethod"));
        FEdited.JPEGOptimalHuffman = check("JPEGOptimalHuffman");
        FEdited.JPEGSmooth = spin("JPEGSmooth");
        FEdited.JPEGProgressive = check("JPEGProgressive");
        return true;
    case pg::GIF:
        colors("GIFColors");
        FEdited.GIFImageIndex = spin("GIFImageIndex");
        FEdited.GIFXPos = spin("GIFXPos");
        FEdited.GIFYPos = spin("GIFYPos");
        FEdited.GIFDelayTime = spin("GIFDelayTime");
        FEdited.GIFTransparent = check("GIFTransparent");
        FEdited.GIFInterlaced = check("GIFInterlaced");
        // The && stops at the first bad colour, so only that colour is warned about and the
        // background is not read.
        return color("GIFTranspColor", FEdited.GIFTranspColor) &&
               color("GIFBackground", FEdited.GIFBackground);
    case pg::BMP:
        colors("BMPColors");
        FEdited.BMPCompression = check("BMPCompression") ? 1 : 0;
        return true;
    case pg::PCX:
        colors("PCXColors");
        FEdited.PCXCompression = check("PCXCompression") ? 1 : 0;
        return true;
    case pg::PNG:
        colors("PNGColors");
        FEdited.PNGInterlaced = check("PNGInterlaced");
        FEdited.PNGFilter = uint8_t(combo("PNGFilter"));
        FEdited.PNGCompression = spin("PNGCompression");
        return color("PNGBackground", FEdited.PNGBackground);
    // Page 0 and unknown pages have nothing to read and count as read.
    default:
        return true;
    }
}

void TfIOPreviews::accept()
{
    const uint16_t page = CurrentPage();
    // The dialog stays open; FEdited may already hold part of this page, but nothing reaches
    // FParams until a later read succeeds.
    if (!ReadPage(page))
        return;
    // Edits made on tabs other than the current one are not read and are lost.
    ApplyIOParamsPage(page, FEdited, FParams);
    QDialog::accept();
}

void InstallIOPreviewsDialog(QWidget *parent)
{
    // The QPointer turns null if the parent is destroyed after installation, so the dialog then
    // opens without a parent instead of with a dangling one.
    QPointer<QWidget> owner(parent);
    SetIOParamsDialog(
        [owner](TIOParamsVals &params, uint16_t pages, bool simplified, const TPxBitmap &image) {
            // A fresh dialog is built on each call and destroyed on return, so no state carries
            // over between exports.
            TfIOPreviews dialog(params, pages, simplified, image, owner);
            return TDialogRunner::Run(dialog) == QDialog::Accepted;
        });
}
