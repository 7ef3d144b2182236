/*
 * Builds the animation windows: a preview widget that paints the animation it holds centred over a
 * background colour, a thumbnail label that reports left clicks, and two dialogs whose
 * replace-mode boxes and OK/Cancel rows come from shared helpers. SetPicture hooks the held
 * animation's OnChange to a repaint, so the preview redraws whenever the animation reports a
 * change. ShownPixel reads a colour without asking the picture to build its composite bitmap.
 */
#include "animation/gui/animation_forms.h"

#include "animation/animation_build.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

// Half the leftover space goes on each side: a 200x100 view and a 50x40 picture give (75, 30, 50,
// 40); a picture larger than the view gets negative offsets and overhangs the view.
TRect CentredRect(const QWidget &view, const TGIFImage &picture)
{
    return Bounds((view.width() - picture.Width()) / 2, (view.height() - picture.Height()) / 2,
                  picture.Width(), picture.Height());
}

// Both dialogs fill their box from the same ReplaceModeItems list, so an index means the same mode
// in either.
QComboBox *ReplaceModeBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(ReplaceModeItems);
    return box;
}

// OK is the default button, so Enter accepts; the box's accepted and rejected signals end the
// dialog through accept or reject.
QDialogButtonBox *OkCancel(QDialog *dialog, const QString &ok, const QString &cancel)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *okButton = buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    okButton->setDefault(true);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

TAnimatedImage::TAnimatedImage(QWidget *parent) : QWidget(parent)
{
    setObjectName("ImageAnimate");
    setAutoFillBackground(false);
}

TAnimatedImage::~TAnimatedImage() = default;

void TAnimatedImage::SetPicture(std::unique_ptr<TGIFImage> picture)
{
    // The old animation's painter is stopped by its destructor before anything else goes.
    FPicture = std::move(picture);
    // A null picture sets no callback and only clears the view on the next paint.
    if (FPicture)
        FPicture->OnChange = [this] { update(); };
    update();
}

int32_t TAnimatedImage::ShownPixel(int x, int y) const
{
    // An empty or zero-sized picture also gives -1, because the clamps below would otherwise get
    // an upper bound below zero.
    if (!FPicture || FPicture->Empty() || FPicture->Width() <= 0 || FPicture->Height() <= 0)
        return -1;
    // Read without making the composite bitmap: while it exists a repaint only copies it, and the
    // animation would never start.
    TBitmap first;
    const TBitmap *bitmap = FPicture->CurrentBitmap();
    // Without a current bitmap, image 0 is drawn over a white 24-bit bitmap of the picture's size,
    // so the answer is the first frame as seen on white.
    if (!bitmap) {
        first = TBitmap(FPicture->Width(), FPicture->Height(), TPixelFormat::pf24bit);
        first.Canvas().Brush().SetColor(clWhite);
        first.Canvas().FillRect(Rect(0, 0, first.Width(), first.Height()));
        FPicture->Images(0).Draw(first.Canvas(), Rect(0, 0, first.Width(), first.Height()), true, false);
        bitmap = &first;
    }
    // Points outside the picture read the nearest edge pixel: (-5, 300) on a 100x100 picture reads
    // (0, 99).
    return bitmap->GetPixel(std::clamp(x, 0, bitmap->Width() - 1), std::clamp(y, 0, bitmap->Height() - 1));
}

void TAnimatedImage::SetBackground(TColor color)
{
    // Setting the same colour again skips the repaint.
    if (color == FBackground)
        return;
    FBackground = color;
    update();
}

void TAnimatedImage::paintEvent(QPaintEvent *)
{
    // Painting goes into an offscreen 24-bit bitmap of at least 1x1, so a zero-sized widget still
    // has a valid bitmap, and reaches the screen in one drawImage.
    TBitmap view(std::max(width(), 1), std::max(height(), 1), TPixelFormat::pf24bit);
    view.Canvas().Brush().SetColor(FBackground);
    view.Canvas().FillRect(Rect(0, 0, view.Width(), view.Height()));
    if (FPicture && !FPicture->Empty())
        FPicture->Draw(view.Canvas(), CentredRect(*this, *FPicture));
    QPainter(this).drawImage(0, 0, view.ToImage());
}

void TAnimatedImage::mouseDoubleClickEvent(QMouseEvent *)
{
    if (OnDblClick)
        OnDblClick();
}

TFrameThumbnail::TFrameThumbnail(const TBitmap &bitmap, QWidget *parent) : QLabel(parent), FBitmap(bitmap)
{
    setScaledContents(true); // Stretch
    // The pixmap is made once, here; later changes to the bitmap argument are not shown.
    setPixmap(QPixmap::fromImage(bitmap.ToImage()));
}

void TFrameThumbnail::mousePressEvent(QMouseEvent *event)
{
    // Only left presses are reported, with Tag, so one handler can serve every thumbnail.
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick(Tag);
}

TGlobalAnimForm::TGlobalAnimForm(QWidget *parent) : QDialog(parent)
{
    setObjectName("GlobalAnimForm");
    setWindowTitle(QStringLiteral("Global Animation Properties"));
    auto *layout = new QVBoxLayout(this);
    FrameLB = new QListWidget(this);
    FrameLB->setObjectName("FrameLB");
    layout->addWidget(FrameLB);
    auto *group = new QGroupBox(QStringLiteral("Animation Defaults: "), this);
    auto *form = new QFormLayout(group);
    ReplaceModeCBx = ReplaceModeBox(group, "ReplaceModeCBx");
    // The global defaults start at item 1 and a delay of 20, limited to 0 to 1000.
    ReplaceModeCBx->setCurrentIndex(1);
    form->addRow(QStringLiteral("Replace Mode:"), ReplaceModeCBx);
    AnimationSpeedSP = new QSpinBox(group);
    AnimationSpeedSP->setObjectName("AnimationSpeedSP");
    AnimationSpeedSP->setRange(0, 1000);
    AnimationSpeedSP->setValue(20);
    form->addRow(QStringLiteral("Delay Speed:"), AnimationSpeedSP);
    layout->addWidget(group);
    layout->addWidget(OkCancel(this, QStringLiteral("Ok"), QStringLiteral("Cancel")));
}

TAnimationOptionsForm::TAnimationOptionsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName("AnimationOptionsForm");
    setWindowTitle(QStringLiteral("Animation Options"));
    auto *form = new QFormLayout(this);
    DelaySpeed_SE = new QSpinBox(this);
    DelaySpeed_SE->setObjectName("DelaySpeed_SE");
    // Unlike the global form, this delay accepts any int, negative values included.
    DelaySpeed_SE->setRange(INT_MIN, INT_MAX);
    form->addRow(QStringLiteral("Delay Speed:"), DelaySpeed_SE);
    ReplaceMode_Cbx = ReplaceModeBox(this, "ReplaceMode_Cbx");
    form->addRow(QStringLiteral("Replace Mode:"), ReplaceMode_Cbx);
    form->addRow(OkCancel(this, QStringLiteral("&Ok"), QStringLiteral("&Cancel")));
}
