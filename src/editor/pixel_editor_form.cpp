/*
 * A dialog that edits a picture pixel by pixel: a row of tool buttons, a zoomable picture view in
 * a scroll area, a palette strip read from palettebitmap.bmp in the program folder when it can be
 * read, and a status bar for coordinates and hints. BeginEdit loads a picture into the view, and
 * the Update button hands the edited bitmap to the editor's selected image. The five tool buttons
 * are exclusive; the mouse handlers check which one is down to draw, pick a colour or fill, while
 * the select tools leave the work to the view's own mouse interaction. Context menu operations go
 * through the view's processor, whose undo steps the Undo button walks back. Buttons and menu
 * items carry their argument in a "Tag" property.
 */
#include "editor/pixel_editor_form.h"

#include "compose/editor_services.h"
#include "editor/image_effects_form.h"
#include "editor/resize_form.h"
#include "platform/application_title.h"
#include "platform/paths.h"
#include "platform/picture_reader.h"
#include "widgets/color_combo_box.h"
#include "widgets/dialog_runner.h"
#include "widgets/pictor_view.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const char *const TagProperty = "Tag";

// An object without the property gives 0, since an empty QVariant converts to 0.
int TagOf(const QObject *o)
{
    return o->property(TagProperty).toInt();
}

} // namespace

TPixelEditorForm::TPixelEditorForm(TEditorServices &editor, QWidget *parent) : QDialog(parent), FEditor(editor)
{
    setObjectName(QStringLiteral("PixelEditorForm"));
    setWindowTitle(QStringLiteral("Pixel Editor"));
    resize(640, 480);

    // A row of buttons rather than a QToolBar: the main window counts the tool bars it owns, and
    // the editor made at start-up is one of its children.
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("PixelToolBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(2, 2, 2, 2);
    barLayout->setSpacing(1);
    auto separator = [&] { barLayout->addSpacing(8); };
    // Each button is made by AddButton, so it gets its hint and the tooltip filter, and is then
    // appended to the bar.
    auto add = [&](const QString &name, const QString &caption, const QString &hint) {
        QToolButton *b = AddButton(name, caption, hint);
        barLayout->addWidget(b);
        return b;
    };
    connect(add(QStringLiteral("RefreshPixelImageBtn"), tr("Update"), QStringLiteral("Update picture in frame")),
            &QToolButton::clicked, this, [this] { RefreshPixelImageBtnClick(); });
    separator();
    FTools = new QButtonGroup(this);
    FTools->setExclusive(true);
    struct TTool
    {
        const char *Name, *Caption, *Hint;
        void (TPixelEditorForm::*Click)();
    };
    // A tool's handler only sets up the view; the mouse handlers go by which button is checked,
    // not by which handler ran last.
    const TTool tools[] = {
        {"DrawPixelBtn", "Draw", "Draw pixels", &TPixelEditorForm::DrawPixelBtnClick},
        {"SelectPixelBtn", "Select", "Select a rectangle", &TPixelEditorForm::SelectPixelBtnClick},
        {"PixelSelectWandBtn", "Wand", "Select a colour region", &TPixelEditorForm::PixelSelectWandBtnClick},
        {"PixelColorSelectBtn", "Pick", "Pick a colour from the picture", &TPixelEditorForm::PixelColorSelectBtnClick},
        {"FloodFillBtn", "Fill", "Fill a colour region", &TPixelEditorForm::FloodFillBtnClick},
    };
    for (const TTool &t : tools) {
        QToolButton *b = add(QString::fromLatin1(t.Name), tr(t.Caption), tr(t.Hint));
        b->setCheckable(true);
        FTools->addButton(b);
        // The member function pointer is captured by value, so each button calls its own tool's
        // handler.
        connect(b, &QToolButton::clicked, this, [this, click = t.Click] { (this->*click)(); });
    }
    // setChecked emits no clicked signal; only the button's state is set here.
    Button(QStringLiteral("DrawPixelBtn"))->setChecked(true);
    separator();

    QToolButton *zoom = add(QStringLiteral("ZoomPixelBtn"), tr("Zoom"), tr("Zoom in"));
    // The button's own tag, 800, is the zoom a plain click applies, and BeginEdit clicks it to
    // start at that zoom.
    zoom->setProperty(TagProperty, 800);
    auto *zoomMenu = new QMenu(zoom);
    zoomMenu->setObjectName(QStringLiteral("ZoomMenu"));
    for (int percent : {100, 500, 600, 700, 800, 900, 1000}) {
        QAction *item = zoomMenu->addAction(QStringLiteral("%1%").arg(percent));
        item->setObjectName(QStringLiteral("Zoom%1Menu").arg(percent));
        item->setProperty(TagProperty, percent);
        // Each item passes its own tag: the "500%" item calls ZoomMenuClick(500).
        connect(item, &QAction::triggered, this, [this, item] { ZoomMenuClick(TagOf(item)); });
    }
    zoom->setMenu(zoomMenu);
    // A press on the button's face applies its tag, and its arrow opens the menu of other zooms.
    zoom->setPopupMode(QToolButton::MenuButtonPopup);
    connect(zoom, &QToolButton::clicked, this, [this, zoom] { ZoomMenuClick(TagOf(zoom)); });
    connect(add(QStringLiteral("UnZoomPixelBtn"), tr("100%"), tr("Actual size")), &QToolButton::clicked, this,
            [this] { UnZoomPixelBtnClick(); });
    connect(add(QStringLiteral("PixelUndoBtn"), tr("Undo"), tr("Undo the last change")), &QToolButton::clicked,
            this, [this] { PixelUndoBtnClick(); });
    separator();

    FLeftMBColor = new TColorComboBox(this);
    FLeftMBColor->setObjectName(QStringLiteral("LeftMBColor"));
    FLeftMBColor->SetSelected(clBlack);
    // The custom colours are fetched from the editor each time the combo asks for them.
    FLeftMBColor->CustomColors = [this] { return &FEditor.CustomColors(); };
    FLeftMBColor->setToolTip(tr("Drawing colour"));
    FLeftMBColor->setStatusTip(tr("Drawing colour"));
    FLeftMBColor->installEventFilter(this);
    barLayout->addWidget(FLeftMBColor);
    FMagicWandToleranceSE = new QSpinBox(this);
    FMagicWandToleranceSE->setObjectName(QStringLiteral("MagicWandToleranceSE"));
    // Above 256 every colour matches every other; there is nothing more to reach.
    FMagicWandToleranceSE->setRange(1, 256);
    FMagicWandToleranceSE->setValue(10);
    FMagicWandToleranceSE->setToolTip(tr("Colour tolerance of the magic wand and the fill"));
    FMagicWandToleranceSE->setStatusTip(FMagicWandToleranceSE->toolTip());
    FMagicWandToleranceSE->installEventFilter(this);
    // A new tolerance reaches the view's selection at once, for both the wand and the fill.
    connect(FMagicWandToleranceSE, &QSpinBox::valueChanged, this, [this] { MagicWandToleranceSEChange(); });
    barLayout->addWidget(FMagicWandToleranceSE);
    barLayout->addStretch();

    // The view is made without a parent; setWidget below gives it the scroll area as one.
    FPixelEditorEn = new TPictorView;
    FPixelEditorEn->setObjectName(QStringLiteral("PixelEditorEn"));
    FPixelEditorEn->setCursor(Qt::CrossCursor);
    FPixelEditorEn->Proc().SetAutoUndo(true);
    FPixelEditorEn->OnMouseDown = [this](Qt::MouseButton button, Qt::MouseButtons, Qt::KeyboardModifiers, int x,
                                         int y) { PixelEditorEnMouseDown(button, x, y); };
    FPixelEditorEn->OnMouseMove = [this](Qt::MouseButton, Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x,
                                         int y) { PixelEditorEnMouseMove(buttons, x, y); };
    FPixelEditorEn->OnMouseUp = [this](Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {
        PixelEditorEnMouseUp();
    };
    // Tracking sends move events with no button held, so the coordinates panel follows the mouse.
    FPixelEditorEn->setMouseTracking(true);
    FPixelEditorEn->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FPixelEditorEn, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { FPixelEditorPopup->popup(FPixelEditorEn->mapToGlobal(p)); });
    FScrollBox = new QScrollArea(this);
    FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    FScrollBox->setWidget(FPixelEditorEn);
    FScrollBox->setWidgetResizable(true);

    FPalettePictor = new TPictorView(this);
    FPalettePictor->setObjectName(QStringLiteral("PalettePictor"));
    FPalettePictor->setVisible(false);
    FPalettePictor->OnMouseDown = [this](Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
        PalettePictorMouseDown(x, y);
    };
    // A palette that is missing or cannot be read leaves the strip hidden.
    const QString palette = FindFileIgnoringCase(ProgramFolder(), QStringLiteral("palettebitmap.bmp"));
    if (!palette.isEmpty()) {
        try {
            const QImage picture = ReadPictureFile(palette);
            TBitmap bitmap(picture.width(), picture.height());
            bitmap.FromImage(picture);
            FPalettePictor->Assign(bitmap);
            // At 800 each palette pixel is eight screen pixels wide and high; the strip's fixed
            // size is that scaled picture, so all of it shows and clicks map onto its pixels.
            FPalettePictor->SetZoom(800);
            FPalettePictor->setFixedSize(FPalettePictor->PictureScreenSize());
            FPalettePictor->setVisible(true);
        } catch (const std::exception &) {
        }
    }

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    FCoordinatesPanel = new QLabel(status);
    FCoordinatesPanel->setMinimumWidth(80);
    FHintPanel = new QLabel(status);
    status->addWidget(FCoordinatesPanel);
    // The hint panel takes the stretch, so the coordinates panel keeps its 80 pixels.
    status->addWidget(FHintPanel, 1);

    BuildPopup();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(bar);
    layout->addWidget(FScrollBox, 1);
    layout->addWidget(FPalettePictor, 0, Qt::AlignLeft);
    layout->addWidget(status);
}

QToolButton *TPixelEditorForm::AddButton(const QString &name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoRaise(true);
    b->installEventFilter(this);
    return b;
}

QToolButton *TPixelEditorForm::Button(const QString &objectName) const
{
    // The lookup is by the object names given in the constructor; findChild gives nullptr for any
    // other name.
    return findChild<QToolButton *>(objectName);
}

QAction *TPixelEditorForm::AddItem(QMenu *menu, const QString &name, const QString &caption, int tag)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    // The tag is read back by TagOf in the item's handler.
    item->setProperty(TagProperty, tag);
    return item;
}

QAction *TPixelEditorForm::PopupItem(const QString &objectName) const
{
    return FPixelEditorPopup->findChild<QAction *>(objectName);
}

void TPixelEditorForm::BuildPopup()
{
    FPixelEditorPopup = new QMenu(this);
    FPixelEditorPopup->setObjectName(QStringLiteral("PixelEditorPopup"));
    connect(AddItem(FPixelEditorPopup, QStringLiteral("EffectsPop"), QStringLiteral("Effects..."), 0),
            &QAction::triggered, this, [this] { EffectsClick(); });
    FPixelEditorPopup->addSeparator();
    QMenu *flip = FPixelEditorPopup->addMenu(QStringLiteral("Flip"));
    for (auto [name, caption, tag] : {std::tuple{"FlipHorizontalPop", "Horizontal", 0},
                                      std::tuple{"FlipVerticalPop", "Vertical", 1}}) {
        // Tag 0 is horizontal and 1 vertical; FlipClick passes the tag as a TFlipDirection.
        QAction *item = AddItem(flip, QString::fromLatin1(name), QString::fromLatin1(caption), tag);
        connect(item, &QAction::triggered, this, [this, item] { FlipClick(TagOf(item)); });
    }
    QMenu *rotate = FPixelEditorPopup->addMenu(QStringLiteral("Rotate"));
    for (int angle : {90, 180, 270}) {
        // The angle is both the tag and the argument Rotate receives, so "Rotate180Pop" rotates by
        // 180.
        QAction *item = AddItem(rotate, QStringLiteral("Rotate%1Pop").arg(angle), QStringLiteral("%1º").arg(angle),
                                angle);
        connect(item, &QAction::triggered, this, [this, item] { RotateClick(TagOf(item)); });
    }
    QMenu *clear = FPixelEditorPopup->addMenu(QStringLiteral("Clear"));
    connect(AddItem(clear, QStringLiteral("ClearImagePop"), QStringLiteral("Image..."), 0), &QAction::triggered,
            this, [this] { ClearImageClick(); });
    connect(AddItem(clear, QStringLiteral("ClearSelectionPop"), QStringLiteral("Selection"), 0),
            &QAction::triggered, this, [this] { ClearSelectionClick(); });
    connect(AddItem(FPixelEditorPopup, QStringLiteral("CropPop"), QStringLiteral("Crop"), 0), &QAction::triggered,
            this, [this] { CropClick(); });
    FPixelEditorPopup->addSeparator();
    for (auto [name, caption, hint, tag] :
         {std::tuple{"ResizeImagePop", "Resize Image...", "Resize image", 0},
          std::tuple{"ResizeCanvasPop", "Resize Canvas...", "Resize canvas", 1}}) {
        // Tag 0 resizes the image and 1 the canvas; the hint also becomes the resize dialog's
        // title through its status tip.
        QAction *item = AddItem(FPixelEditorPopup, QString::fromLatin1(name), QString::fromLatin1(caption), tag);
        item->setToolTip(QString::fromLatin1(hint));
        item->setStatusTip(QString::fromLatin1(hint));
        connect(item, &QAction::triggered, this, [this, item] { ResizeClick(item); });
    }
}

void TPixelEditorForm::BeginEdit(const TBitmap &picture)
{
    FPixelEditorEn->setVisible(true);
    FPixelEditorEn->Assign(picture);
    // The view holds its own bitmap after Assign, and the rest reads from that.
    const TBitmap &copy = FPixelEditorEn->Bitmap();
    if (!copy.Empty())
        FPixelEditorEn->SetBackground(TColor(copy.GetPixel(0, copy.Height() - 1)));
    FPixelEditorEn->SetGridVisible(true);
    // Clicking the zoom button applies its tag, 800, and sizes the view to the picture.
    Button(QStringLiteral("ZoomPixelBtn"))->click();
}

TColor TPixelEditorForm::ActiveColor() const
{
    // With no colour chosen in the combo, drawing and filling use black.
    return FLeftMBColor->HasColor() ? FLeftMBColor->Selected() : clBlack;
}

void TPixelEditorForm::FormShow()
{
    FShowHints = FEditor.ShowHints();
    // Undo steps from earlier edits are dropped each time the window is shown, so Undo cannot go
    // back past the picture as it was shown.
    FPixelEditorEn->Proc().ClearUndo();
}

void TPixelEditorForm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

bool TPixelEditorForm::event(QEvent *event)
{
    // Status tips of the controls (and menu items) end here, not in the main window.
    if (event->type() == QEvent::StatusTip) {
        // Returning true keeps the tip from going further up to the main window.
        FHintPanel->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

bool TPixelEditorForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !FShowHints)
        return true;
    return QDialog::eventFilter(watched, event);
}

void TPixelEditorForm::keyPressEvent(QKeyEvent *event)
{
    // Delete never reaches QDialog; every other key does, so Escape still closes the dialog.
    if (event->key() == Qt::Key_Delete) {
        FormKeyDown(event->key());
        return;
    }
    QDialog::keyPressEvent(event);
}

void TPixelEditorForm::FormKeyDown(int key)
{
    // Delete with nothing selected does nothing.
    if (key == Qt::Key_Delete && FPixelEditorEn->HasSelection())
        ClearSelectionClick();
}

// --- Tools ---

void TPixelEditorForm::ApplyWandSettings()
{
    TPictorViewSelection &selection = FPixelEditorEn->ViewSelection();
    // Both the wand tool and the fill read these settings from the view's selection.
    selection.MagicWandGrow = true;
    selection.MagicWandTolerance = FMagicWandToleranceSE->value();
}

bool TPixelEditorForm::DrawToolDown() const
{
    return Button(QStringLiteral("DrawPixelBtn"))->isChecked();
}

void TPixelEditorForm::DrawPixelBtnClick()
{
    // Draw leaves the mouse to this form, drops any selection, and shows the arrow instead of the
    // cross set at construction.
    FPixelEditorEn->SetMouseInteraction(TPictorMouseInteraction::miNone);
    FPixelEditorEn->RemoveSelection();
    FPixelEditorEn->setCursor(Qt::ArrowCursor);
}

void TPixelEditorForm::SelectPixelBtnClick()
{
    FPixelEditorEn->SetMouseInteraction(TPictorMouseInteraction::miSelect);
}

void TPixelEditorForm::PixelSelectWandBtnClick()
{
    FPixelEditorEn->SetMouseInteraction(TPictorMouseInteraction::miSelectMagicWand);
}

void TPixelEditorForm::PixelColorSelectBtnClick()
{
    // Pick leaves the mouse to this form; the press handler reads the pixel itself.
    FPixelEditorEn->SetMouseInteraction(TPictorMouseInteraction::miNone);
}

void TPixelEditorForm::FloodFillBtnClick()
{
    // The fill runs the wand itself on a press; the view must not select anything of its own.
    FPixelEditorEn->SetMouseInteraction(TPictorMouseInteraction::miNone);
    ApplyWandSettings();
}

void TPixelEditorForm::MagicWandToleranceSEChange()
{
    ApplyWandSettings();
}

void TPixelEditorForm::SizeViewToPicture()
{
    FPixelEditorEn->FitToPicture();
    FPixelEditorEn->Update();
}

void TPixelEditorForm::ZoomMenuClick(int tag)
{
    FPixelEditorEn->SetZoom(tag);
    SizeViewToPicture();
}

void TPixelEditorForm::UnZoomPixelBtnClick()
{
    ZoomMenuClick(100);
}

void TPixelEditorForm::PixelUndoBtnClick()
{
    FPixelEditorEn->Proc().Undo();
    SizeViewToPicture();
}

// --- Mouse ---

bool TPixelEditorForm::PicturePoint(int x, int y, int &px, int &py) const
{
    // The view turns screen coordinates into picture ones; px and py are set even when the point
    // lies outside, where they may be negative or past the edge.
    const TPoint p = FPixelEditorEn->ClientToBitmap(x, y);
    px = p.X;
    py = p.Y;
    const TBitmap &picture = FPixelEditorEn->Bitmap();
    return px >= 0 && py >= 0 && px < picture.Width() && py < picture.Height();
}

void TPixelEditorForm::DrawPixel(int px, int py)
{
    // One undo step for the whole stroke, taken before its first pixel.
    if (!FStrokeRecorded) {
        // FStrokeRecorded is cleared on each press and release, so a press followed by any number
        // of moves saves one step.
        FPixelEditorEn->Proc().SaveUndo(QStringLiteral("Draw"));
        FStrokeRecorded = true;
    }
    FPixelEditorEn->Bitmap().SetPixel(px, py, ColorToRGB(ActiveColor()));
    FPixelEditorEn->Update();
}

void TPixelEditorForm::PixelEditorEnMouseDown(Qt::MouseButton button, int x, int y)
{
    // Cleared before any check, so even a right press or a press outside the picture starts a
    // fresh stroke.
    FStrokeRecorded = false;
    int px, py;
    if (button != Qt::LeftButton || !PicturePoint(x, y, px, py))
        return;
    if (DrawToolDown()) {
        DrawPixel(px, py);
    } else if (Button(QStringLiteral("PixelColorSelectBtn"))->isChecked()) {
        const TColor color = TColor(FPixelEditorEn->Bitmap().GetPixel(px, py));
        FLeftMBColor->SetSelected(color);
        FPixelEditorEn->SetBackground(color);
        FLeftMBColor->update();
        // After picking, the Draw button is checked again, so the next press draws with the picked
        // colour.
        Button(QStringLiteral("DrawPixelBtn"))->setChecked(true);
    } else if (Button(QStringLiteral("FloodFillBtn"))->isChecked()) {
        FPixelEditorEn->RemoveSelection();
        // The fill selects the region under the press with the wand settings, then clears that
        // selection with the drawing colour as background; the view keeps that background
        // afterwards. The region is found from the press's view coordinates, not px and py.
        FPixelEditorEn->SelectColorRegion(x, y, false);
        FPixelEditorEn->SetBackground(ActiveColor());
        FPixelEditorEn->Proc().ClearSel();
        FPixelEditorEn->RemoveSelection();
    }
}

void TPixelEditorForm::PixelEditorEnMouseMove(Qt::MouseButtons buttons, int x, int y)
{
    int px, py;
    const bool inside = PicturePoint(x, y, px, py);
    // The coordinates are shown even outside the picture.
    FCoordinatesPanel->setText(QStringLiteral("%1,%2").arg(px).arg(py));
    if ((buttons & Qt::LeftButton) && DrawToolDown() && inside)
        DrawPixel(px, py);
}

void TPixelEditorForm::PixelEditorEnMouseUp()
{
    FStrokeRecorded = false;
}

void TPixelEditorForm::PalettePictorMouseDown(int x, int y)
{
    const TPoint p = FPalettePictor->ClientToBitmap(x, y);
    const TBitmap &palette = FPalettePictor->Bitmap();
    // A press outside the palette's picture leaves the colour unchanged.
    if (p.X >= 0 && p.Y >= 0 && p.X < palette.Width() && p.Y < palette.Height())
        FLeftMBColor->SetSelected(TColor(palette.GetPixel(p.X, p.Y)));
}

// --- Picture operations ---

void TPixelEditorForm::RefreshPixelImageBtnClick()
{
    // The editor receives the bitmap as it is now; the picture in the frame changes only on this
    // button.
    FEditor.CopyPictureToSelectedImage(FPixelEditorEn->Bitmap());
}

void TPixelEditorForm::EffectsClick()
{
    TImageEffectsForm effects(*FPixelEditorEn, this);
    TDialogRunner::Run(effects);
    // The effects dialog works on the view itself; the view is repainted whatever the dialog's
    // result.
    FPixelEditorEn->Update();
}

void TPixelEditorForm::FlipClick(int tag)
{
    // The processor's flip records nothing of itself; without this step Undo would skip it.
    FPixelEditorEn->Proc().SaveUndo(QStringLiteral("Flip"));
    FPixelEditorEn->Proc().Flip(TFlipDirection(tag));
}

void TPixelEditorForm::RotateClick(int tag)
{
    // A rotation by 90 or 270 swaps width and height, so the view is sized to the picture again.
    FPixelEditorEn->Proc().Rotate(tag);
    SizeViewToPicture();
}

void TPixelEditorForm::ClearImageClick()
{
    if (TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(),
                               QStringLiteral("Clear current image in pixel editor?"),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        FPixelEditorEn->Proc().Clear();
}

void TPixelEditorForm::ClearSelectionClick()
{
    // The drawing colour becomes the background before ClearSel, the same pair of calls the fill
    // uses.
    FPixelEditorEn->SetBackground(ActiveColor());
    FPixelEditorEn->Proc().ClearSel();
}

void TPixelEditorForm::CropClick()
{
    FPixelEditorEn->Proc().CropSel();
    // A crop changes the picture's size, so the view follows it.
    SizeViewToPicture();
}

void TPixelEditorForm::ResizeClick(QAction *item)
{
    // Any tag other than 0 means Resize Canvas.
    const bool canvas = TagOf(item) != 0;
    const TBitmap &picture = FPixelEditorEn->Bitmap();
    // Resize Canvas on an empty picture goes on, with the dialog showing 0 by 0.
    if (picture.Empty() && !canvas) {
        TDialogRunner::Message(this, QMessageBox::Information, ApplicationTitle(),
                               QStringLiteral("The picture is empty: there is nothing to resize. "
                                              "Resize Canvas gives it a size."),
                               QMessageBox::Ok);
        return;
    }
    TResizeForm resize(this);
    resize.setWindowTitle(item->statusTip());
    resize.SetImageSize(picture.Width(), picture.Height());
    if (TDialogRunner::Run(resize) != QDialog::Accepted) {
        // Even a cancelled dialog sizes the view to the picture again.
        SizeViewToPicture();
        return;
    }
    if (FPixelEditorEn->Bitmap().Empty()) {
        // A new image object has no picture yet: the canvas becomes one, all background.
        TBitmap blank(resize.ImageWidth(), resize.ImageHeight());
        // A 32 by 16 canvas chosen for an empty picture becomes 32 by 16 pixels, all in the view's
        // background colour.
        blank.Canvas().Brush().SetColor(FPixelEditorEn->Background());
        blank.Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
        blank.Canvas().FillRect(Rect(0, 0, blank.Width(), blank.Height()));
        FPixelEditorEn->Assign(blank);
    } else {
        TPictorProc &proc = FPixelEditorEn->Proc();
        try {
            if (!canvas)
                proc.Resample(resize.ImageWidth(), resize.ImageHeight(), TResampleFilter::rfNone);
            else
                proc.ImageResize(resize.ImageWidth(), resize.ImageHeight(), 0, 0);
        } catch (const std::exception &) {
            // The step recorded before the failure gives the picture back; nothing else is told.
            proc.Undo();
        }
    }
    // Every path past the dialog ends here, whatever size the picture now has.
    SizeViewToPicture();
}
