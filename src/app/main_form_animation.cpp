// The main form's animation: the "&Animation" page with its build button and options, the build
// over the pages (the rules are in animation/animation_build.cpp; here only the reading of the
// controls and the composing of each page), the thumbnails, the two animation dialogs and the
// "Export Animation as..." command.

#include "app/main_form.h"

#include "animation/animation_build.h"
#include "animation/gui/animate_object_form.h"
#include "animation/gui/animation_forms.h"
#include "animation/gui/frame_splitter_form.h"
#include "animation/pictor_mio.h"
#include "animation/pictor_mview.h"
#include "platform/image.h"
#include "platform/on_exit.h"
#include "compose/final_image.h"
#include "model/frame_objects.h"
#include "platform/application_title.h"
#include "platform/color.h"
#include "platform/control_surface.h"
#include "platform/str_to_int.h"
#include "render/many_shape.h"
#include "widgets/dialog_runner.h"
#include "widgets/graphic_host.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The thumbnails' place in the strip.
constexpr int ThumbnailStep = 85;
// Each thumbnail is 80 by 45 and starts every 85 pixels, leaving a 5-pixel gap; with a starting
// frame of 1, page 3 is placed at x = 85 * 2 = 170.
constexpr int ThumbnailWidth = 80;
constexpr int ThumbnailHeight = 45;

// Returns the row's UTF-8 text, or an empty string when the grid is null or has no row of that
// name, so a missing grid, a missing row and an empty row all read the same.
QString RowText(const TPropGridModel *grid, const QString &name)
{
    const TPropGridTextRow *row = grid ? grid->RowByName(name) : nullptr;
    return row ? QString::fromUtf8(row->Text()) : QString();
}

// Swaps the last suffix for the given one and keeps the folder: completeBaseName keeps every dot
// but the last, so "dir/x.tar.png" becomes "dir/x.tar.gif" and "x" becomes "x.gif". A bare name
// such as "a.png" has path "." and gets no "./" prefix, while "./a.png" keeps it.
QString WithExtension(const QString &fileName, const QString &extension)
{
    const QFileInfo info(fileName);
    const QString folder =
        info.path() == QStringLiteral(".") && !fileName.startsWith('.') ? QString() : info.path() + '/';
    return folder + info.completeBaseName() + extension;
}

// Sets the flag for the duration of a scope.
struct TBusy
{
    // A reference, so the flag must outlive the guard.
    bool &Flag;
    explicit TBusy(bool &flag) : Flag(flag) { Flag = true; }
    // Writes false rather than the value found on entry, so the guard suits only a flag that was
    // false before, as DoAnimation checks first; it still runs when an exception leaves the scope.
    ~TBusy() { Flag = false; }
};

} // namespace

void TForm1::BuildAnimationPage()
{
    // The edit page becomes the first page of a notebook beside the design, the hidden preview
    // page the second, and the animation page the third.
    FPreviewNotebook = findChild<QTabWidget *>("PreviewNotebook");
    // The notebook is looked up by name, so a second call reuses it and does not wrap PositionPage
    // again.
    if (!FPreviewNotebook) {
        // PositionPage must exist and sit directly in a QSplitter; both lookups are used without a
        // check.
        QWidget *position = findChild<QWidget *>("PositionPage");
        auto *splitter = qobject_cast<QSplitter *>(position->parentWidget());
        const int at = splitter->indexOf(position);
        FPreviewNotebook = new QTabWidget;
        FPreviewNotebook->setObjectName("PreviewNotebook");
        FPreviewNotebook->setTabPosition(QTabWidget::South);
        // Inserting at the edit page's index pushes it one place right; addTab below then moves it
        // out of the splitter, which leaves the notebook at that index with the stretch.
        splitter->insertWidget(at, FPreviewNotebook);
        splitter->setStretchFactor(at, 1);
        FPreviewNotebook->addTab(position, QStringLiteral("Edit"));
        auto *preview = new QWidget;
        preview->setObjectName("PreviewPage");
        FPreviewNotebook->addTab(preview, QStringLiteral("Preview"));
        // The preview stays in the notebook though hidden, so the animation tab is always index 2,
        // which MakeFrameActive tests with currentIndex() > 1.
        FPreviewNotebook->setTabVisible(1, false);
    }

    auto *page = new QWidget;
    page->setObjectName("AnimationTabSheet");
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QHBoxLayout;
    FDoAnimationBtn = new QToolButton(page);
    FDoAnimationBtn->setObjectName("DoAnimationBtn");
    FDoAnimationBtn->setText(QStringLiteral("Build A&nimation"));
    FDoAnimationBtn->setCheckable(true);
    FDoAnimationBtn->setToolTip(QStringLiteral("Depress to build animation, click again to clear"));
    // clicked carries the checked state after the click: pressing the button builds, releasing it
    // clears the preview.
    connect(FDoAnimationBtn, &QToolButton::clicked, this, [this](bool down) { AnimateBtnClick(down); });
    bar->addWidget(FDoAnimationBtn);
    bar->addWidget(new QLabel(QStringLiteral("Starting Frame:"), page));
    FStartingFrameIndex = new QSpinBox(page);
    FStartingFrameIndex->setObjectName("StartingFrameIndex");
    // The frame commands move the maximum along with the page count.
    FStartingFrameIndex->setRange(0, std::max(1, FPageControl1->count() - 1));
    // Frame 1 is the first page the global options dialog lists; page 0 is never offered there.
    FStartingFrameIndex->setValue(1);
    FStartingFrameIndex->setToolTip(QStringLiteral("Starting Base Frame"));
    bar->addWidget(FStartingFrameIndex);
    auto *optimize = new QGroupBox(QStringLiteral("Optimize"), page);
    auto *optimizeLayout = new QHBoxLayout(optimize);
    FCheckBoxMerge = new QCheckBox(QStringLiteral("Merge"), optimize);
    FCheckBoxMerge->setObjectName("CheckBoxMerge");
    FCheckBoxMerge->setChecked(true);
    FCheckBoxMerge->setToolTip(QStringLiteral("Removes redundant pixels between image layers"));
    FCheckBoxCrop = new QCheckBox(QStringLiteral("Crop"), optimize);
    FCheckBoxCrop->setObjectName("CheckBoxCrop");
    FCheckBoxCrop->setChecked(true);
    FCheckBoxCrop->setToolTip(QStringLiteral("Removes transparent areas"));
    optimizeLayout->addWidget(FCheckBoxMerge);
    optimizeLayout->addWidget(FCheckBoxCrop);
    bar->addWidget(optimize);
    bar->addStretch(1);
    layout->addLayout(bar);
    FImageAnimate = new TAnimatedImage(page);
    // A double-click takes a colour from the preview as the transparency colour.
    FImageAnimate->OnDblClick = [this] { ImageAnimateDblClick(); };
    layout->addWidget(FImageAnimate, 1);
    FPreviewNotebook->addTab(page, QStringLiteral("&Animation"));
    // The animation page's row of controls may be cut off in a narrow window; it never widens it.
    FPreviewNotebook->setMinimumWidth(FPreviewNotebook->widget(0)->minimumSizeHint().width());

    FAnimatedCells = new QWidget;
    FAnimatedCells->setObjectName("AnimatedCells");
    FAnimatedCellScrollBox->setWidget(FAnimatedCells);
    // The scroll area does not resize the strip; AddAnimationThumbnail sets its size, so the strip
    // scrolls once it is wider than the view.
    FAnimatedCellScrollBox->setWidgetResizable(false);
}

// Each menu is optional: a null menu simply gets no command.
void TForm1::BuildAnimationCommands()
{
    // "Export Animation as..." is in the command table; the pop-ups get the two option commands.
    if (FButtonFramePopup)
        connect(AddAction(FButtonFramePopup, "GlobalAnimationOptionsPop",
                          QStringLiteral("Global Animation Options...")),
                &QAction::triggered, this, &TForm1::GlobalAnimationOptionsPopClick);
    if (FObjectTreePopupMenu)
        connect(AddAction(FObjectTreePopupMenu, "FrameAnimationOptions1",
                          QStringLiteral("Frame Animation Options...")),
                &QAction::triggered, this, &TForm1::FrameAnimationOptions1Click);
    // The frame generators in the object and grid pop-ups.
    if (FObjectPopup)
        connect(AddAction(FObjectPopup, "AnimateImageObjPop", QStringLiteral("Animate Image...")),
                &QAction::triggered, this, &TForm1::AnimateImageBtnClick);
    // The "GIF Frames..." command is added only when the grid pop-up has an "InsertObjectPop"
    // action carrying a submenu.
    if (QAction *gridInsert = FInspectorPopup ? FInspectorPopup->findChild<QAction *>("InsertObjectPop") : nullptr)
        if (QMenu *sub = gridInsert->menu())
            connect(AddAction(sub, "GIFFramesPop", QStringLiteral("GIF Frames...")), &QAction::triggered, this,
                    &TForm1::GIFFrames1Click);
}

void TForm1::AnimateImageBtnClick()
{
    // Only an image object is animated: a text object (its name holds "Caption"), the base and any
    // other control open nothing.
    TGraphicControl *control = TextSizerControl();
    // A name holding both "Caption" and "Image" is refused as well.
    if (!control || control->Name().contains(QLatin1String("Caption")) ||
        !control->Name().contains(QLatin1String("Image")))
        return;
    auto *image = dynamic_cast<TImage *>(control);
    if (!image)
        return;
    TAnimateObjectForm form(*this, this);
    // Height comes before width, each 5 less than the base's own: a 200 by 100 base passes 95 and
    // 195. The picture is handed over as a TBitmap built from the image's Picture().
    form.Prepare(image->Transparent(), ButtonBase().Height() - 5, ButtonBase().Width() - 5, image->Top(),
                 image->Left(), TBitmap(image->Picture()));
    TDialogRunner::Run(form);
}

void TForm1::GIFFrames1Click()
{
    TFrameSplitterForm form(*this, this);
    TDialogRunner::Run(form);
}

// Loads every frame of a chosen file and puts each on a new page as an image object.
void TForm1::ImportAVIMenuClick()
{
    const QString file = OpenPictureFileName();
    if (file.isEmpty())
        return;
    // A view and its loader for this command alone.
    TPictorMView view;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The cursor comes back even when loading throws, and the scope ends before any message
        // box, which therefore shows the normal cursor.
        const TOnExit restore([] { QApplication::restoreOverrideCursor(); });
        view.MIO().LoadFramesFromFile(file);
    }
    // With no frame read, the loader's error text is shown and no page is added.
    if (view.ImageCount() == 0) {
        TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(),
                               tr("No frame of \"%1\" could be read: %2")
                                   .arg(QFileInfo(file).fileName(), view.MIO().ErrorText()),
                               QMessageBox::Ok);
        return;
    }
    // Each frame is handed over as the picture of a new image object: never through the picture
    // dialog that adding an image may open.
    for (int k = 0; k < view.ImageCount(); ++k) {
        AddFrame(false);
        // The bitmap is stored after the new page is added and before AddImageToCurrentFrame reads
        // the active page index.
        FPreloadedImage = view.GetBitmap(k);
        // Frames enter as 24-bit whatever format the file held.
        FPreloadedImage.SetPixelFormat(TPixelFormat::pf24bit);
        QString name;
        AddImageToCurrentFrame(ActivePageIndex(), true, name);
    }
}

void TForm1::FreeScrollBoxImages(QWidget *scrollBox)
{
    // Only direct children are taken; their own children go with them. The list is a copy, so
    // deleting through it does not upset the loop, and the last child goes first.
    const QList<QWidget *> children = scrollBox->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        delete *it;
}

// Shows the page, gathers its layout and image, and reads its animation rows; BuildAnimation calls
// it once for each page through TFormPages.
TAnimationPage TForm1::ComposeAnimationPage(int page)
{
    ToggleOffButtonObjects();
    ShowPage(page);
    RefreshFrameMenuClick(0);

    TAnimationPage result;
    // Rects run left, top, right, bottom: a visible control at (10, 20) sized 30 by 40 gives (10,
    // 20, 40, 60). Hidden controls and the base button are left out.
    for (TGraphicControl *control : FBackgroundScrollBox->Surface().Controls())
        if (control->Visible() && control != FButtonBase)
            result.ObjectRects.push_back(Rect(control->Left(), control->Top(),
                                              control->Left() + control->Width(),
                                              control->Top() + control->Height()));
    // The throw ends the build; DoAnimation catches it and shows the text.
    if (!DrawfinalImage(cmNormal))
        throw std::runtime_error("Invalid Base Size...");
    result.Picture = FinalPicture();

    const TPropGridModel *grid = FDesign->Grid(page);
    QString group;
    // Page 0 never gets a group, delay or replace mode, even when its grid has animation rows;
    // those fields then keep their defaults.
    if (page > 0 && HasAnimationProperites(grid, group)) {
        result.GroupName = group;
        result.DelayText = RowText(grid, group + QStringLiteral("_DelaySpeed"));
        result.ReplaceModeText = RowText(grid, group + QStringLiteral("_ReplaceMode"));
    }
    return result;
}

// Places a page's thumbnail in the strip; a click on it makes that page active again through its
// tag.
void TForm1::AddAnimationThumbnail(int page, const TBitmap &bitmap)
{
    auto *thumbnail = new TFrameThumbnail(bitmap, FAnimatedCells);
    thumbnail->setObjectName(QStringLiteral("FrameImage%1").arg(page));
    thumbnail->setGeometry(ThumbnailStep * (page - FAnimationStart), 0, ThumbnailWidth, ThumbnailHeight);
    thumbnail->Tag = page;
    thumbnail->OnClick = [this](int tag) { MakeFrameActive(tag); };
    thumbnail->show();
    // The strip is sized to reach this thumbnail's right edge: with a start of 1, page 4 sits at x
    // = 255 and the strip becomes 335 wide. It spans all thumbnails only when pages arrive in
    // rising order.
    FAnimatedCells->resize(ThumbnailStep * (page - FAnimationStart) + ThumbnailWidth, ThumbnailHeight);
}

void TForm1::DoAnimation()
{
    // Events are let through once a page; a second build, or a command that frees what the build
    // still uses, must wait for this one.
    if (FAnimationBuilding)
        return;
    // Set before anything else, so a re-entry through processed events returns at the check above;
    // cleared on every exit, a thrown one too.
    TBusy busy(FAnimationBuilding);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out of the function, exceptions included.
    struct TRestoreCursor
    {
        ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The previous build's thumbnails go first; the strip keeps its old size until the first new
    // thumbnail resizes it.
    FreeScrollBoxImages(FAnimatedCells);

    class TFormPages : public TAnimationPageSource
    {
    public:
        // Lets the build drive the form without knowing it: each call is passed on to the form's
        // own method.
        explicit TFormPages(TForm1 &form) : FForm(form) {}
        void ProcessMessages() override
        {
            // Clicks and keys are held back until the build ends; other events, such as painting,
            // still run.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        TAnimationPage ComposePage(int i) override { return FForm.ComposeAnimationPage(i); }
        void AddThumbnail(int i, const TBitmap &bitmap) override { FForm.AddAnimationThumbnail(i, bitmap); }

    private:
        TForm1 &FForm;
    } pages(*this);

    const TPropGridModel *base = FDesign->BaseGrid();
    TAnimationBuildOptions options;
    options.StartingFrame = FStartingFrameIndex->value();
    options.PageCount = FPageControl1->count();
    options.TransparentText = RowText(base, QStringLiteral("Btn_GIF_Transparent"));
    options.ColorOptionText = RowText(base, QStringLiteral("Btn_GIF_ColorOption"));
    options.TransparencyColorText = RowText(base, QStringLiteral("Btn_GIF_TransparencyColor"));
    options.BackgroundColorText = RowText(base, QStringLiteral("Btn_BackgroundColor"));
    options.Merge = FCheckBoxMerge->isChecked();
    options.Crop = FCheckBoxCrop->isChecked();
    // Must be set before BuildAnimation, as each thumbnail's place is counted from it.
    FAnimationStart = options.StartingFrame;
    try {
        FImageAnimate->SetPicture(BuildAnimation(options, pages));
    } catch (const std::exception &e) {
        // The preview keeps what it showed; the thumbnails made so far stay.
        TDialogRunner::Message(this, QMessageBox::Critical, ApplicationTitle(), QString::fromUtf8(e.what()),
                               QMessageBox::Ok);
    }
}

// Unpressing only clears the preview; the thumbnails stay.
void TForm1::AnimateBtnClick(bool down)
{
    if (!down) {
        FImageAnimate->Clear();
        return;
    }
    // The build shows every page in turn, so the page active before it is shown again afterwards
    // and the page-change handler runs for it.
    const int tag = ActivePageIndex();
    DoAnimation();
    ShowPage(tag);
    PageControl1Change();
}

void TForm1::MakeFrameActive(int tag)
{
    // Ignored while a build is switching pages, and for a tag outside the current page count, as
    // after frames are deleted.
    if (FAnimationBuilding || tag < 0 || tag >= FPageControl1->count())
        return;
    ShowPage(tag);
    ToggleOffButtonObjects();
    // With the animation tab up, the edit tab is shown so the chosen frame is seen; the preview
    // and edit tabs are left as they are.
    if (FPreviewNotebook->currentIndex() > 1)
        FPreviewNotebook->setCurrentIndex(0);
    RefreshFrameMenuClick(0);
}

void TForm1::GlobalAnimationOptionsPopClick()
{
    TGlobalAnimForm dialog(this);
    // Page i is list row i - 1; a box starts checked when that frame already has animation rows.
    for (int i = 1; i < FPageControl1->count(); ++i) {
        auto *item = new QListWidgetItem(QStringLiteral("Frame %1").arg(i), dialog.FrameLB);
        QString group;
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(HasAnimationProperites(FDesign->Grid(i), group) ? Qt::Checked : Qt::Unchecked);
    }
    if (TDialogRunner::Run(dialog) != QDialog::Accepted)
        return;
    // Unchecked frames are left untouched: clearing a box does not remove a frame's rows.
    for (int i = 1; i < FPageControl1->count(); ++i) {
        const QListWidgetItem *item = dialog.FrameLB->item(i - 1);
        if (!item || item->checkState() != Qt::Checked)
            continue;
        TPropGridModel *grid = FDesign->Grid(i);
        QString group;
        // A frame without rows gets them, and the second call fills in the group name the new rows
        // use.
        if (!HasAnimationProperites(grid, group)) {
            AddAnimationParametersToInspector(*grid);
            HasAnimationProperites(grid, group);
        }
        if (TPropGridTextRow *delay = grid->RowByName(group + QStringLiteral("_DelaySpeed")))
            delay->SetText(dialog.AnimationSpeedSP->text().toUtf8());
        if (TPropGridTextRow *replace = grid->RowByName(group + QStringLiteral("_ReplaceMode")))
            replace->SetText(dialog.ReplaceModeCBx->currentText().toUtf8());
    }
}

void TForm1::FrameAnimationOptions1Click()
{
    // The active grid is checked after this call; without animation rows, or with either row
    // missing, no dialog opens.
    AddAnimationPropertiesMenuClick();
    TPropGridModel *grid = ActiveGrid();
    QString group;
    if (!HasAnimationProperites(grid, group))
        return;
    TPropGridTextRow *delay = grid->RowByName(group + QStringLiteral("_DelaySpeed"));
    TPropGridTextRow *replace = grid->RowByName(group + QStringLiteral("_ReplaceMode"));
    if (!delay || !replace)
        return;
    TAnimationOptionsForm dialog(this);
    try {
        // StrToInt throws on text that is not a number; the error is shown and the dialog is not
        // opened.
        dialog.DelaySpeed_SE->setValue(StrToInt(QString::fromUtf8(delay->Text())));
    } catch (const std::exception &e) {
        TDialogRunner::Message(this, QMessageBox::Critical, ApplicationTitle(), QString::fromUtf8(e.what()),
                               QMessageBox::Ok);
        return;
    }
    dialog.ReplaceMode_Cbx->setCurrentIndex(
        int(ReplaceModeItems.indexOf(QString::fromUtf8(replace->Text()))));
    if (TDialogRunner::Run(dialog) != QDialog::Accepted)
        return;
    // The delay goes back as decimal text.
    delay->SetText(QByteArray::number(dialog.DelaySpeed_SE->value()));
    replace->SetText(dialog.ReplaceMode_Cbx->currentText().toUtf8());
}

void TForm1::ExportAnimationasMenuClick()
{
    // Not offered while a build is running.
    if (FAnimationBuilding)
        return;
    // A project never saved offers "default.gif" in the export folder: the program's folder is no
    // place to write in. The project's own name stays empty: a name given to it here would be
    // taken for a saved project at the next start.
    QString folder = Forms.TemplateForm ? Forms.TemplateForm->ImagePath()->text() : Ini.ExportDir;
    if (folder.isEmpty())
        folder = QDir::homePath();
    if (!folder.endsWith('/'))
        folder += '/';
    // A saved project offers its own folder and name with ".gif", e.g. "p/show.prj" gives
    // "p/show.gif".
    const QString start = FProjectFileName.isEmpty()
                              ? folder + QStringLiteral("default.gif")
                              : WithExtension(FProjectFileName, QStringLiteral(".gif"));
    QString chosen;
    // When set, AnimationSaveDialog takes the file dialog's place; an empty result cancels the
    // export as with the file dialog.
    if (AnimationSaveDialog) {
        chosen = AnimationSaveDialog(start);
    } else {
        QFileDialog dialog(this, QStringLiteral("Export Animation as..."), start);
        dialog.setObjectName("SavePictorDialog1");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const QStringList filters = {
            "JPEG Bitmap (JPG) (*.jpg)",    "CompuServe Bitmap (GIF) (*.gif)",
            "PaintBrush (PCX) (*.pcx)",     "Portable Network Graphics (PNG) (*.png)",
            "Windows Bitmap (BMP) (*.bmp)", "OS/2 Bitmap (BMP) (*.bmp)"};
        dialog.setNameFilters(filters);
        // GIF is preselected among the listed kinds.
        dialog.selectNameFilter(filters[1]);
        dialog.selectFile(start);
        if (TDialogRunner::Run(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (chosen.isEmpty())
        return;
    // Without a built animation the build runs now, and the page active before it is shown again,
    // as in AnimateBtnClick.
    if (!FImageAnimate->Picture()) {
        const int tag = ActivePageIndex();
        DoAnimation();
        ShowPage(tag);
        PageControl1Change();
    }
    TGIFImage *picture = FImageAnimate->Picture();
    // A failed build has already shown its error, so nothing is saved.
    if (!picture)
        return;
    // Whatever kind was chosen, the animation is a GIF file: the name the dialog confirmed may have
    // become another file's, which is not replaced without asking.
    const QString target = WithExtension(chosen, QStringLiteral(".gif"));
    if (target != chosen && QFileInfo::exists(target) &&
        TDialogRunner::Message(this, QMessageBox::Question, ApplicationTitle(),
                               QStringLiteral("File exists, overwrite?"),
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        // Write errors are shown; the preview is not changed.
        picture->SaveToFile(target);
    } catch (const std::exception &e) {
        TDialogRunner::Message(this, QMessageBox::Critical, ApplicationTitle(), QString::fromUtf8(e.what()),
                               QMessageBox::Ok);
    }
}

void TForm1::ImageAnimateDblClick()
{
    // The colour the preview shows at (10, 10) of the animation, frames as far as played.
    const int32_t color = FImageAnimate->ShownPixel(10, 10);
    // A negative value is taken as no colour, and the row is left as it was.
    if (color < 0)
        return;
    // This is the row DoAnimation reads as TransparencyColorText, so the next build uses the
    // picked colour.
    if (TPropGridTextRow *row = FDesign->BaseGrid()->RowByName(QStringLiteral("Btn_GIF_TransparencyColor")))
        row->SetText(ColorToString(TColor(color)).toUtf8());
}
