/*
 * Applies one colour effect, chosen by the selected tab, to a picture view, with a before and
 * after preview. The Before view keeps a copy of the view's bitmap and selection taken once at
 * construction. Each change of a field or tab rebuilds After from Before and applies the current
 * page's effect to it, so effects never pile up in the preview. OK applies the same effect to the
 * real view as a single undo step. While Lock preview is checked, the scroll bars of the two
 * preview boxes follow each other, and FPanning stops the echo between them.
 */
#include "editor/image_effects_form.h"

#include "image/px_mask.h"
#include "widgets/pictor_view.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QScrollArea *PreviewBox(TPictorView *view, const QString &name, QWidget *parent)
{
    // The box has a fixed 220 by 220 size and is owned by the dialog. setWidget makes the scroll
    // area the owner of the view.
    auto *box = new QScrollArea(parent);
    box->setObjectName(name);
    box->setWidget(view);
    box->setWidgetResizable(true);
    box->setFixedSize(220, 220);
    return box;
}

// The selection of one view copied into another showing a picture of the same size.
void CopySelection(TPictorView &from, TPictorView &to)
{
    // An empty source mask returns at once and leaves the destination mask as it was.
    TPxMask &source = from.ViewSelection().Mask();
    if (source.IsEmpty())
        return;
    TPxMask &dest = to.ViewSelection().Mask();
    // The destination is sized to the source's width, height and bits per pixel and then cleared.
    // Only the non-zero pixels inside the source's X1..X2 and Y1..Y2 range are copied, so
    // everything outside that range stays clear.
    dest.AllocBits(source.Width(), source.Height(), source.BitsPerPixel());
    dest.Clear();
    for (int y = source.Y1(); y <= source.Y2(); ++y)
        for (int x = source.X1(); x <= source.X2(); ++x)
            if (const int v = source.GetPixel(x, y))
                dest.SetPixel(x, y, v);
}

} // namespace

TImageEffectsForm::TImageEffectsForm(TPictorView &view, QWidget *parent) : QDialog(parent), FView(view)
{
    setObjectName(QStringLiteral("ImageEffectsForm"));
    setWindowTitle(QStringLiteral("Effects"));
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("EffectPages"));

    // Each page gets a form layout, and AddField and the kernel row later cast the page's layout
    // back to QFormLayout. ApplyEffect chooses the effect by tab index, so the order in which
    // pages are added here is what ties each index to its effect.
    auto page = [this](const QString &caption) {
        auto *w = new QWidget;
        w->setLayout(new QFormLayout);
        FPages->addTab(w, caption);
        return w;
    };
    QWidget *contrast = page(QStringLiteral("Contrast"));
    AddField(contrast, QStringLiteral("ContrastSE"), tr("Contrast:"), -100, 100, 0);
    AddField(contrast, QStringLiteral("BrightnessSE"), tr("Brightness:"), -255, 255, 0);
    QWidget *hsv = page(QStringLiteral("HSV"));
    AddField(hsv, QStringLiteral("HSVHueSE"), tr("Hue:"), -180, 180, 0);
    AddField(hsv, QStringLiteral("HSVSaturationSE"), tr("Saturation:"), -99, 99, 0);
    AddField(hsv, QStringLiteral("HSVValueSE"), tr("Value:"), -99, 99, 0);
    QWidget *hsl = page(QStringLiteral("HSL"));
    AddField(hsl, QStringLiteral("HSLHueSE"), tr("Hue:"), -180, 180, 0);
    AddField(hsl, QStringLiteral("HSLSaturationSE"), tr("Saturation:"), -100, 100, 0);
    AddField(hsl, QStringLiteral("HSLLightnessSE"), tr("Lightness:"), -100, 100, 0);
    QWidget *rgb = page(QStringLiteral("RGB"));
    AddField(rgb, QStringLiteral("RedSE"), tr("Red:"), -255, 255, 0);
    AddField(rgb, QStringLiteral("GreenSE"), tr("Green:"), -255, 255, 0);
    AddField(rgb, QStringLiteral("BlueSE"), tr("Blue:"), -255, 255, 0);
    QWidget *filter = page(QStringLiteral("User filter"));
    auto *kernel = new QGridLayout;
    // Nine spin boxes are laid out row by row in a 3 by 3 grid. For example, i = 5 goes to row 1,
    // column 2. Only the centre cell (i = 4) starts at 1; all the others start at 0.
    for (int i = 0; i < 9; ++i) {
        auto *k = new QSpinBox(filter);
        k->setObjectName(QStringLiteral("Kernel%1SE").arg(i));
        k->setRange(-99, 99);
        k->setValue(i == 4 ? 1 : 0);
        connect(k, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
        kernel->addWidget(k, i / 3, i % 3);
        FKernel[size_t(i)] = k;
    }
    static_cast<QFormLayout *>(filter->layout())->addRow(tr("Filter:"), kernel);
    AddField(filter, QStringLiteral("DivisorSE"), tr("Divisor:"), -999, 999, 1);
    AddField(filter, QStringLiteral("BiasSE"), tr("Bias:"), -255, 255, 0);
    QWidget *equalization = page(QStringLiteral("Equalization"));
    static_cast<QFormLayout *>(equalization->layout())
        ->addRow(new QLabel(tr("Spreads the levels of each colour over the whole range."), equalization));
    // A tab switch changes the effect, so the preview is recomputed.
    connect(FPages, &QTabWidget::currentChanged, this, [this] { UpdatePreview(); });

    FBefore = new TPictorView;
    FBefore->setObjectName(QStringLiteral("BeforePreview"));
    FAfter = new TPictorView;
    FAfter->setObjectName(QStringLiteral("AfterPreview"));
    // Both previews take the source view's background and zoom, and neither shows the grid.
    for (TPictorView *v : {FBefore, FAfter}) {
        v->SetBackground(view.Background());
        v->SetZoom(view.Zoom());
        v->SetGridVisible(false);
    }
    FBeforeBox = PreviewBox(FBefore, QStringLiteral("BeforeBox"), this);
    FAfterBox = PreviewBox(FAfter, QStringLiteral("AfterBox"), this);
    FLockPreview = new QCheckBox(QStringLiteral("Lock preview"), this);
    FLockPreview->setObjectName(QStringLiteral("LockPreview"));
    FLockPreview->setChecked(true);
    // Each box's scroll bars drive the other box. Pan decides whether the move is passed on.
    for (auto [from, to] : {std::pair{FBeforeBox, FAfterBox}, std::pair{FAfterBox, FBeforeBox}}) {
        connect(from->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, from, to] { Pan(from, to); });
        connect(from->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, from, to] { Pan(from, to); });
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OkBtnClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *previews = new QHBoxLayout;
    auto column = [](const QString &caption, QWidget *box) {
        auto *l = new QVBoxLayout;
        l->addWidget(new QLabel(caption));
        l->addWidget(box);
        return l;
    };
    previews->addLayout(column(tr("Before"), FBeforeBox));
    previews->addLayout(column(tr("After"), FAfterBox));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FPages);
    layout->addLayout(previews);
    layout->addWidget(FLockPreview);
    layout->addWidget(buttons);

    // Before is filled only here. Every later preview starts again from this copy.
    FBefore->Assign(view.Bitmap());
    CopySelection(view, *FBefore);
    UpdatePreview();
}

QSpinBox *TImageEffectsForm::AddField(QWidget *page, const QString &name, const QString &caption, int min,
                                      int max, int value)
{
    auto *field = new QSpinBox(page);
    field->setObjectName(name);
    field->setRange(min, max);
    field->setValue(value);
    static_cast<QFormLayout *>(page->layout())->addRow(caption, field);
    connect(field, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
    return field;
}

QSpinBox *TImageEffectsForm::Field(const QString &objectName) const
{
    return findChild<QSpinBox *>(objectName);
}

QString TImageEffectsForm::EffectCaption() const
{
    return FPages->tabText(FPages->currentIndex());
}

void TImageEffectsForm::ApplyEffect(TPictorProc &proc) const
{
    // The spin boxes are looked up by object name, so these names must match the ones given in the
    // constructor.
    auto v = [this](const char *name) { return Field(QString::fromLatin1(name))->value(); };
    switch (FPages->currentIndex()) {
    case epContrast:
        proc.ContrastBrightness(v("ContrastSE"), v("BrightnessSE"));
        break;
    case epHSV:
        proc.HSVShift(v("HSVHueSE"), v("HSVSaturationSE"), v("HSVValueSE"));
        break;
    case epHSL:
        proc.HSLShift(v("HSLHueSE"), v("HSLSaturationSE"), v("HSLLightnessSE"));
        break;
    case epRGB:
        proc.RGBOffset(v("RedSE"), v("GreenSE"), v("BlueSE"));
        break;
    case epUserFilter: {
        // Cells are read in index order, which gives the kernel row by row as laid out in the
        // grid.
        std::array<int, 9> kernel{};
        for (size_t i = 0; i < kernel.size(); ++i)
            kernel[i] = FKernel[i]->value();
        proc.UserFilter(kernel, v("DivisorSE"), v("BiasSE"));
        break;
    }
    case epEqualization:
        proc.HistEqualize();
        break;
    }
}

void TImageEffectsForm::UpdatePreview()
{
    // ApplyEffect dereferences every field and kernel cell. This check returns until After, the
    // last kernel cell and BiasSE (the last field created) all exist.
    if (!FAfter || FKernel[8] == nullptr || !Field(QStringLiteral("BiasSE")))
        return; // still being built
    // Starting from Before's pixels each time means only the current settings show in After. The
    // selection is copied too, so After carries the same selection as Before.
    FAfter->Assign(FBefore->Bitmap());
    CopySelection(*FBefore, *FAfter);
    TPictorProc &proc = FAfter->Proc();
    // The preview's processor records no undo steps of its own.
    proc.SetAutoUndo(false);
    ApplyEffect(proc);
    FAfter->Update();
}

void TImageEffectsForm::OkBtnClick()
{
    // The current tab's caption, for example "HSV", names the saved step. The earlier auto-undo
    // setting is restored afterwards, so later operations on the view record as they did before.
    TPictorProc &proc = FView.Proc();
    // One step for the whole effect, whatever the processor records by itself.
    const bool autoUndo = proc.AutoUndo();
    proc.SetAutoUndo(false);
    proc.SaveUndo(EffectCaption());
    ApplyEffect(proc);
    proc.SetAutoUndo(autoUndo);
    FView.Update();
    accept();
}

void TImageEffectsForm::Pan(QScrollArea *from, QScrollArea *to)
{
    // Setting the other box's scroll bars fires that box's valueChanged, which calls Pan back the
    // other way. FPanning makes that call return, so a move is mirrored once and not bounced back.
    // With the lock unchecked, the boxes scroll on their own.
    if (!FLockPreview->isChecked() || FPanning)
        return;
    FPanning = true;
    to->horizontalScrollBar()->setValue(from->horizontalScrollBar()->value());
    to->verticalScrollBar()->setValue(from->verticalScrollBar()->value());
    FPanning = false;
}
