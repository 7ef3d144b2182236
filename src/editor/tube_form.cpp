/*
 * Runs the Tube Wizard: three colour swatches for a tube gradient's base, highlight and end
 * colours, a slider for where the highlight sits, and horizontal and vertical gradient previews.
 * Clicking a swatch opens the colour dialog with the caller's custom colour list. When the base
 * swatch changes while Color Match is ticked, TubeMatchColors derives the other two colours.
 * PositionTBChange copies all three colours and the slider position into both preview shapes. It
 * runs after each such change, at construction and on every show.
 */
#include "editor/tube_form.h"

#include "image/px_color_ops.h"
#include "image/rgb_record.h"
#include "render/many_shape.h"
#include "widgets/color_dialog.h"
#include "widgets/graphic_host.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

void TubeMatchColors(TColor base, TColor &highlight, TColor &end)
{
    double h = 0, s = 0, l = 0;
    // Works in HSL so only lightness moves: a base lightness of 0.5 gives 0.7 for the highlight
    // and 0.2 for the end, with hue and saturation unchanged.
    RgbToHsl(ColorToRgbRecord(ColorToRGB(base)), h, s, l);
    highlight = RgbRecordToColor(HslToRgb(h, s, l + 0.2));
    end = RgbRecordToColor(HslToRgb(h, s, l + 0.2 - 0.5));
}

TColorSwatch::TColorSwatch(QWidget *parent) : QWidget(parent)
{
    setFixedSize(41, 25);
    setCursor(Qt::PointingHandCursor);
}

void TColorSwatch::SetColor(TColor color)
{
    FColor = color;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // ColorToRGB resolves the colour to plain RGB before its channels are split out.
    const TColor rgb = ColorToRGB(FColor);
    painter.fillRect(rect(), QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    painter.setPen(Qt::black);
    // The rectangle is shrunk by one pixel so the right and bottom edges of the outline fall
    // inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TColorSwatch::mouseReleaseEvent(QMouseEvent *event)
{
    // Emits only when the left button is released over the swatch, so dragging off before
    // releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

namespace {

TManyShape *AddPreview(TGraphicHost *host, const char *name, int width, int height, TFillDirection direction)
{
    auto shape = std::make_unique<TManyShape>();
    shape->SetName(QString::fromLatin1(name));
    shape->SetBounds(0, 0, width, height);
    shape->SetSurfaceType(TSurfaceType::stGradientFill);
    shape->SetFillDirection(direction);
    shape->SetOutlineColor(clBlack);
    shape->SetOutlineStyle(TPenStyle::psSolid);
    shape->SetOutlineWidth(1);
    shape->SetShadowOrient(TShadowOrient::soNone);
    shape->SetUseBevel(TBevelDir::bvNone);
    shape->SetGlassDepth(0);
    // The host is sized exactly to the shape, which sits at the host's origin.
    host->setFixedSize(width, height);
    return host->Surface().Add(std::move(shape));
}

} // namespace

// FCustomColors refers to the caller's list, which must outlive the form; it is passed on to each
// colour dialog.
TTubeForm::TTubeForm(QStringList &customColors, QWidget *parent) : QDialog(parent), FCustomColors(customColors)
{
    setObjectName(QStringLiteral("TubeForm"));
    setWindowTitle(QStringLiteral("Tube Wizard"));
    auto *layout = new QHBoxLayout(this);

    FPositionTB = new QSlider(Qt::Vertical, this);
    FPositionTB->setObjectName(QStringLiteral("PositionTB"));
    FPositionTB->setRange(0, 10);
    FPositionTB->setTickInterval(1);
    FPositionTB->setTickPosition(QSlider::TicksRight);
    // 0 at the top, as the highlight's place is read down the vertical preview; the arrow keys and
    // the wheel move the handle the way they point.
    FPositionTB->setInvertedAppearance(true);
    FPositionTB->setInvertedControls(true);
    FPositionTB->setValue(0);
    connect(FPositionTB, &QSlider::valueChanged, this, &TTubeForm::PositionTBChange);
    layout->addWidget(FPositionTB);

    auto *middle = new QVBoxLayout;
    FHTubeHost = new TGraphicHost(this);
    FHTubeShape = AddPreview(FHTubeHost, "HTubeShape", 169, 30, TFillDirection::gdHorizontalTube);
    middle->addWidget(FHTubeHost);
    auto *swatches = new QHBoxLayout;
    // Panel1 is the base, Panel2 the highlight and Panel3 the end, matching the order in which
    // PositionTBChange reads them.
    const TColor starts[] = {clLime, TColor(0x0080FF80), clGreen};
    for (int i = 0; i < 3; ++i) {
        FPanels[i] = new TColorSwatch(this);
        FPanels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        FPanels[i]->SetColor(starts[i]);
        TColorSwatch *panel = FPanels[i];
        // Each swatch's lambda captures its own pointer, so one handler serves all three.
        connect(panel, &TColorSwatch::Clicked, this, [this, panel] { Panel1Click(*panel); });
        swatches->addWidget(panel);
    }
    // Tag 1 marks the base swatch; Panel1Click matches colours only for that swatch.
    FPanels[0]->SetTag(1);
    FPanels[0]->setToolTip(QStringLiteral("Base color"));
    FPanels[1]->setToolTip(QStringLiteral("Highlight color"));
    FPanels[2]->setToolTip(QStringLiteral("End color"));
    middle->addLayout(swatches);
    FColorMatchCB = new QCheckBox(QStringLiteral("Color Match"), this);
    FColorMatchCB->setObjectName(QStringLiteral("ColorMatchCB"));
    FColorMatchCB->setChecked(true);
    middle->addWidget(FColorMatchCB);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    middle->addLayout(buttons);
    layout->addLayout(middle);

    FVTubeHost = new TGraphicHost(this);
    FVTubeShape = AddPreview(FVTubeHost, "VTubeShape", 30, 73, TFillDirection::gdVerticalTube);
    layout->addWidget(FVTubeHost, 0, Qt::AlignTop);
    // Fills the previews with the starting colours before the first show.
    PositionTBChange();
}

TTubeForm::~TTubeForm() = default;

void TTubeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PositionTBChange();
}

void TTubeForm::PositionTBChange()
{
    for (TManyShape *shape : {FHTubeShape, FVTubeShape}) {
        shape->SetBackColor(FPanels[0]->Color());
        shape->SetGradientToColor(FPanels[2]->Color());
        shape->SetGradientHighlightColor(FPanels[1]->Color());
        // The slider's 0..10 becomes a highlight position of 0..100 in steps of 10; a slider value
        // of 3 gives 30.
        shape->SetGradientHighlightPosition(FPositionTB->value() * 10);
    }
}

void TTubeForm::Panel1Click(TColorSwatch &panel)
{
    TColor color = panel.Color();
    if (TColorDialog::Execute(this, color, FCustomColors)) {
        panel.SetColor(color);
        // Colour matching runs only after a colour is accepted on the base swatch, and it
        // overwrites whatever the other two swatches held.
        if (panel.Tag() == 1 && FColorMatchCB->isChecked()) {
            TColor highlight = clBlack, end = clBlack;
            TubeMatchColors(color, highlight, end);
            FPanels[1]->SetColor(highlight);
            FPanels[2]->SetColor(end);
        }
    }
    // Also runs when the dialog is cancelled; the previews are then rewritten with unchanged
    // colours.
    PositionTBChange();
}
