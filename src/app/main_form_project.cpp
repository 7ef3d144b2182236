// Project files and the final image: New, Open, Save and Save As with the recent files, the window
// caption, reading a project into a new design before the open one is given up, the composition of
// the active frame into the preview, font smoothing and the conversion of a text object to an image.
#include "app/main_form.h"

#include "animation/gui/animation_forms.h"
#include "compose/final_image.h"
#include "widgets/my_status.h"
#include "imageio/pictor_io.h"
#include "model/project_file.h"
#include "model/prop_grid_rows.h"
#include "platform/application_title.h"
#include "platform/control_surface.h"
#include "platform/on_exit.h"
#include "platform/paths.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "widgets/dialog_runner.h"
#include "widgets/file_menu_handler.h"
#include "widgets/graphic_host.h"
#include "widgets/pictor.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by New and Open; only a Yes answer lets them continue.
const QString ModifiedQuestion =
    QStringLiteral("Current template has been modified. Do you wish to continue and lose changes?");

} // namespace

// Moves PositionPage out of its splitter into a new tab widget. If PositionPage is missing, the
// notebook is created but placed nowhere. This also creates FPictor1, which BuildPictureSources
// hooks later.
void TForm1::BuildProjectViews()
{
    // The edit page and the preview page share the work area: the preview's tab is hidden, the
    // program shows it when the final image is wanted on screen.
    QWidget *positionPage = findChild<QWidget *>(QStringLiteral("PositionPage"));
    auto *splitter = positionPage ? qobject_cast<QSplitter *>(positionPage->parentWidget()) : nullptr;
    FPreviewNotebook = new QTabWidget;
    FPreviewNotebook->setObjectName(QStringLiteral("PreviewNotebook"));
    if (splitter)
        splitter->replaceWidget(splitter->indexOf(positionPage), FPreviewNotebook);
    if (positionPage)
        FPreviewNotebook->addTab(positionPage, QStringLiteral("Edit"));
    FPreviewPage = new QWidget;
    FPreviewPage->setObjectName(QStringLiteral("PreviewPage"));
    auto *layout = new QVBoxLayout(FPreviewPage);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(FPreviewPage);
    FPictor1 = new TPictor;
    FPictor1->setObjectName(QStringLiteral("Pictor1"));
    scroll->setWidget(FPictor1);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    const int preview = FPreviewNotebook->addTab(FPreviewPage, QStringLiteral("P&review"));
    FPreviewNotebook->tabBar()->setTabVisible(preview, false);
    // FChangingPreviewPage keeps tab switches made by the program from calling
    // PreviewNotebookChange.
    connect(FPreviewNotebook, &QTabWidget::currentChanged, this, [this] {
        if (!FChangingPreviewPage)
            PreviewNotebookChange();
    });

    // True when the preview tab is current or the separate preview form is visible.
    PreviewShown = [this] {
        return FPreviewNotebook->currentWidget() == FPreviewPage ||
               (Forms.PreviewImageForm && Forms.PreviewImageForm->isVisible());
    };
    OnDrawFinalImage = [this] { DrawfinalImage(cmNormal); };
    SaveAsHandler = [this] { return SaveProjectAs(); };
    LoadProjectHandler = [this](const QString &fileName) { return LoadButtonFromStream(fileName); };

    // The recent list is kept in recent2.ini with at most 10 entries; open and save go through
    // this form's methods.
    FFileMenuHandler = new TFileMenuHandler(this);
    FFileMenuHandler->SetIniFileName(QStringLiteral("recent2.ini"));
    FFileMenuHandler->SaveDialog.Name = QStringLiteral("SaveDialog1");
    FFileMenuHandler->SaveDialog.Title = QStringLiteral("Save As");
    FFileMenuHandler->OpenDialog.Name = QStringLiteral("OpenPictureDialog1");
    FFileMenuHandler->OpenDialog.Title = QStringLiteral("Open");
    FFileMenuHandler->SetMaxList(10);
    FFileMenuHandler->AddShortcut = false;
    FFileMenuHandler->LoadNewOnStart = false;
    FFileMenuHandler->OnOpen = [this](const QString &f) { return FileMenuHandlerOpen(f); };
    FFileMenuHandler->OnSave = [this](const QString &f) { return FileMenuHandlerSave(f); };
    FFileMenuHandler->OwnerShow = [this] { FormShow(); };
    FFileMenuHandler->OwnerCloseQuery = [this](bool &canClose) { FormCloseQuery(canClose); };
}

void TForm1::SetProjectFileName(const QString &name)
{
    // An empty name means there is no project file, which keeps Save disabled. Any other name is
    // made absolute so it does not depend on the working directory.
    FProjectFileName = name.isEmpty() ? name : QFileInfo(name).absoluteFilePath();
    File1Click();
}

QString TForm1::NewDesignFile() const
{
    return ProgramFolder() + QStringLiteral("new.ban");
}

void TForm1::SetCaptionFileName(const QString &name)
{
    setWindowTitle(ProjectCaption(name));
}

QString TForm1::StatusPanelText(int index) const
{
    return FMyStatusBar1->PanelText(index);
}

void TForm1::SetStatusPanelText(int index, const QString &text)
{
    // Shown at once: the composition that follows keeps the event loop waiting.
    FMyStatusBar1->SetPanelText(index, text);
    // repaint paints at once; a queued update would wait for the event loop.
    FMyStatusBar1->repaint();
}

void TForm1::File1Click()
{
    // Save writes to the current project: there is none before a project is opened or saved.
    const bool named = !FProjectFileName.isEmpty();
    // Both the menu item and the toolbar button follow the flag; an action that is not found is
    // skipped.
    for (const char *name : {"SaveMenu", "SaveBtn"})
        if (QAction *a = Action(QString::fromLatin1(name)))
            a->setEnabled(named);
}

void TForm1::New1Click()
{
    if (FTemplateModified &&
        TDialogRunner::Message(this, QMessageBox::Question, ApplicationTitle(), ModifiedQuestion,
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The name is cleared so that Save cannot write over the new-design template; if loading
    // fails, the old name stays.
    if (LoadButtonFromStream(NewDesignFile()))
        SetProjectFileName(QString());
}

void TForm1::OpenMenuClick()
{
    FFileMenuHandler->OpenDialog.Filter = QStringLiteral("Banners|*.ban");
    FFileMenuHandler->OpenDialog.FilterIndex = 1;
    FFileMenuHandler->Open();
}

// Always returns false. Load errors are reported inside LoadButtonFromStream.
bool TForm1::FileMenuHandlerOpen(const QString &fileName)
{
    if (FTemplateModified &&
        TDialogRunner::Message(this, QMessageBox::Question, ApplicationTitle(), ModifiedQuestion,
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    // Kept with its folder: the recent list and the next start must find it from anywhere.
    const QString name = QFileInfo(ProjectNameFromOpenedFile(fileName)).absoluteFilePath();
    // TOnExit shows the page control again when the block ends, even if loading throws.
    const bool hide = FActivated && Action("AdvancedModeMenu")->isChecked();
    if (hide)
        FPageControl1->setVisible(false);
    bool loaded = false;
    {
        TOnExit show([&] {
            if (hide)
                FPageControl1->setVisible(true);
        });
        loaded = LoadButtonFromStream(name);
    }
    if (loaded) {
        SetProjectFileName(name);
        FFileMenuHandler->AddToRecentFiles(name);
    }
    // The list is kept here already: the handler's own bookkeeping is left out.
    return false;
}

void TForm1::SaveMenuClick()
{
    if (FProjectFileName.isEmpty())
        return;
    SaveButtonToStream(FProjectFileName);
}

bool TForm1::SaveProjectAs()
{
    // The filter and extension are set again on each call, since the Open path uses the same
    // handler.
    TFileDialogSetup &dialog = FFileMenuHandler->SaveDialog;
    dialog.DefaultExt = QStringLiteral(".ban");
    dialog.Filter = QStringLiteral("Banners|*.ban");
    dialog.FilterIndex = 1;
    return FFileMenuHandler->SaveAs();
}

bool TForm1::SaveAsMenuClick()
{
    // BuildProjectViews sets SaveAsHandler to SaveProjectAs; the fallback covers the time before
    // that.
    return SaveAsHandler ? SaveAsHandler() : SaveProjectAs();
}

// Returns true only after the files are written; a declined overwrite or a write error gives false
// and keeps the old project name.
bool TForm1::FileMenuHandlerSave(const QString &fileName)
{
    // Until the first save, a note on exporting; a name ending in a bare "." is the one exception.
    if (!FSavedFirstTemplate && !fileName.endsWith(QLatin1Char('.')))
        TDialogRunner::Message(
            this, QMessageBox::Information, ApplicationTitle(),
            QStringLiteral("If you want to save your image in a format that a browser or other "
                           "image viewer can display you will need to use the Export option."),
            QMessageBox::Ok);
    const QString name = ProjectNameForSave(fileName);
    // The handler takes the name from its dialog once the save is done.
    FFileMenuHandler->SaveDialog.FileName = name;
    // Asked only after ProjectNameForSave, which may give a name other than the one chosen.
    if (QFileInfo::exists(name) &&
        TDialogRunner::Message(this, QMessageBox::Question, ApplicationTitle(),
                               QStringLiteral("Overwrite existing ") + name + QStringLiteral(" file?"),
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    if (!SaveButtonToStream(name))
        return false;
    SetProjectFileName(name);
    FSavedFirstTemplate = true;
    return true;
}

// PostEditor commits a pending inspector edit so it is included in the saved bytes. The project
// bytes and an in-memory BMP of the preview are handed to SaveProjectFiles together.
bool TForm1::SaveButtonToStream(const QString &fileName)
{
    if (TPropGrid *grid = GetActiveObjectInspector())
        grid->PostEditor();
    try {
        const QByteArray project = SaveDesignToBytes(*FDesign);
        // The preview is the last composed image; a design never composed is composed now.
        if (FPictor1->Bitmap().Empty())
            DrawfinalImage(cmNormal);
        QBuffer preview;
        preview.open(QIODevice::WriteOnly);
        PictorIO1().SetAttachedPictor(FPictor1);
        PictorIO1().SaveToStreamBMP(preview);
        // Checked before any file is touched, so a failed preview writes nothing.
        if (PictorIO1().Aborting() || preview.data().isEmpty())
            throw EProjectError("The preview picture could not be written.");
        SaveProjectFiles(fileName, project, preview.data());
    } catch (const std::exception &e) {
        // The old files are whole and the design stays marked as changed.
        TDialogRunner::Message(this, QMessageBox::Critical, ApplicationTitle(), QString::fromUtf8(e.what()),
                               QMessageBox::Ok);
        return false;
    }
    // Caption and change flag are updated only after a successful write.
    SetCaptionFileName(fileName);
    FTemplateModified = false;
    return true;
}

// The file is read into a separate design, so on an error the open design stays untouched.
// ScreenFonts gives the loader the installed font families.
bool TForm1::LoadButtonFromStream(const QString &fileName)
{
    std::unique_ptr<TDesign> design;
    try {
        TProjectLoadOptions options;
        options.ScreenFonts = QFontDatabase::families();
        design = LoadDesignFromFile(fileName, options);
    } catch (const std::exception &e) {
        // The message names the file.
        TDialogRunner::Message(this, QMessageBox::Critical, ApplicationTitle(), QString::fromUtf8(e.what()),
                               QMessageBox::Ok);
        return false;
    }
    // Before this point nothing of the open design has changed.
    ReplaceDesign(std::move(design));
    SetCaptionFileName(fileName);
    if (const TPropGridTextRow *start = FDesign->BaseGrid()->RowByName("Btn_Fill_StartingColor"))
        ShowStartingColor(start->Text());
    FTemplateModified = false;
    SetEnabledStatus();
    if (Forms.ObjectOptionsForm)
        Forms.ObjectOptionsForm->LoadPickLists(*FDesign->BaseGrid());
    ShowObjectOptions(TObjectOptionsPage::opBanner, false);
    // Page 1 is the first frame, shown whenever the design has one.
    if (FPageControl1->count() > 1)
        ShowPage(1);
    RenumberFrameTabs();
    // The name is set only while the refresh runs, so that ShowFormatError can name the file.
    FFormatErrorFile = fileName;
    try {
        RefreshFrameMenuClick();
    } catch (const std::exception &e) {
        // The design is open; a value that cannot be shown is the user's to mend.
        ShowFormatError(e);
    }
    FFormatErrorFile.clear();
    // Cleared again, since the refresh can mark the design as changed.
    FTemplateModified = false;
    return true;
}

// Order matters. The selection is cleared first, and every control except the button base is
// freed. Grids are detached from their models before the old design is destroyed by the move.
// FChangingPage holds back page-change handling while tabs are removed and added, and its earlier
// value is restored afterwards. Page 0 becomes the base tab, each later page a frame tab.
void TForm1::ReplaceDesign(std::unique_ptr<TDesign> design)
{
    SetSelection(nullptr, nullptr);
    // The animation of the design before goes with it: neither shown nor exported for this one.
    if (FImageAnimate)
        FImageAnimate->Clear();
    if (FDoAnimationBtn)
        FDoAnimationBtn->setChecked(false);
    if (QWidget *cells = FAnimatedCellScrollBox->widget())
        qDeleteAll(cells->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    TControlSurface &surface = FBackgroundScrollBox->Surface();
    // A copy, because Free changes the surface's list while it is walked.
    const std::vector<TGraphicControl *> controls(surface.Controls().begin(), surface.Controls().end());
    for (TGraphicControl *control : controls)
        if (control != FButtonBase)
            surface.Free(control);

    const bool wasChanging = std::exchange(FChangingPage, true);
    while (FPageControl1->count() > 0) {
        QWidget *tab = FPageControl1->widget(0);
        for (TPropGrid *grid : tab->findChildren<TPropGrid *>())
            grid->SetModel(nullptr);
        FPageControl1->removeTab(0);
        delete tab;
    }
    FButtonBaseInspector = nullptr;
    FDesign = std::move(design);
    for (int i = 0; i < FDesign->PageCount(); ++i) {
        TDesignPage *page = FDesign->Page(i);
        auto *tab = new QWidget;
        tab->setObjectName(i == 0 ? QStringLiteral("ButtonBaseTabSheet") : QStringLiteral("FrameTabSheet"));
        tab->setLayout(new QVBoxLayout);
        tab->layout()->setContentsMargins(0, 0, 0, 0);
        TPropGrid *grid = AttachGrid(page->Grid(), tab);
        grid->SetDivider(60);
        if (i == 0)
            FButtonBaseInspector = grid;
        FPageControl1->addTab(tab, page->Caption());
    }
    FChangingPage = wasChanging;
}

// A reference into the preview, so any change to it changes the preview.
TBitmap &TForm1::FinalPicture()
{
    return FPictor1->Bitmap();
}

// Gives false for a base under 1 pixel or when composition fails. After the cursor is set, TOnExit
// restores it and clears panel 2 on every exit.
bool TForm1::DrawfinalImage(uint8_t mode)
{
    if (FButtonBase->Width() < 1 || FButtonBase->Height() < 1) {
        SetStatusPanelText(2, QStringLiteral("Invalid Base Size..."));
        return false;
    }
    SetStatusPanelText(2, QStringLiteral("Updating Image..."));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TOnExit restore([this] {
        QGuiApplication::restoreOverrideCursor();
        SetStatusPanelText(2, QString());
    });

    TComposition c;
    c.ButtonBase = FButtonBase;
    c.ManyShape2 = FManyShape2.get();
    c.TiledBackgroundShape = FTiledBackgroundShape.get();
    c.BaseRows = FDesign->BaseGrid();
    c.Design = FDesign.get();
    c.CanvasColor = FBackgroundColor;
    c.FontSmoothing = Action("AntiAliasingMenu")->isChecked();
    const auto &controls = FBackgroundScrollBox->Surface().Controls();
    c.Controls.assign(controls.begin(), controls.end());
    TFinalImage result;
    // A failed composition leaves the preview and the map lines as they were.
    if (!::DrawfinalImage(c, mode, result))
        return false;

    FPictor1->Assign(result.Picture);
    if (!FImageMapLines)
        FImageMapLines.emplace();
    *FImageMapLines = result.MapLines;
    // Example: a 200x50 result puts "200:50" in panels 0 and 1.
    if (!result.LastImageSize.isEmpty()) {
        const QString size =
            QStringLiteral("%1:%2").arg(result.LastImageSize.width()).arg(result.LastImageSize.height());
        SetStatusPanelText(0, size);
        SetStatusPanelText(1, size);
    }
    if (TPreviewImageForm *preview = Forms.PreviewImageForm; preview && preview->isVisible()) {
        preview->PreviewImage->Assign(FPictor1->Bitmap());
        // The preview form gets 10 pixels beyond the picture in each direction.
        preview->resize(FPictor1->Bitmap().Width() + 10, FPictor1->Bitmap().Height() + 10);
    }
    return true;
}

void TForm1::AntiAliasingMenuClick()
{
    // The check mark alone: the next composition works at the new factor.
    QAction *action = Action("AntiAliasingMenu");
    // Only toggles; nothing is recomposed here.
    action->setChecked(!action->isChecked());
}

void TForm1::ConvertTextToImage()
{
    if (TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(),
                               QStringLiteral("Convert selected text object to image format?"),
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    auto *label = dynamic_cast<TEZLabel *>(TextSizerControl());
    if (!label || ActivePageIndex() < 1)
        return;
    // The place is taken before composing; the text's pixels are then cut from the composed image
    // at that place.
    const QRect place(label->Left(), label->Top(), label->Width(), label->Height());
    if (!DrawfinalImage(cmNormal))
        return;
    // The emptiness check below shows the selection can come out empty.
    FPictor1->SetSelection(place);
    // A text object wholly outside the base has no picture to become.
    if (FPictor1->Selection().isEmpty())
        return;
    FPreloadedImage = FPictor1->CopySelection();
    QString name;
    AddImageToCurrentFrame(ActivePageIndex(), true, name);
    TGraphicControl *image = FBackgroundScrollBox->Surface().FindComponent(name);
    if (image) {
        SetSelection(TextSizerControl(), image);
        image->SetBounds(place.left(), place.top(), image->Width(), image->Height());
        UpdateInspectorFromObjectAdjustment(*image);
    }
    if (TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(),
                               QStringLiteral("Delete original text object?"),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        SetSelection(label, TextMoverControl());
        DeleteSelectedObjectPopClick();
    }
    // The new image is selected only if the surface still holds it after the optional delete.
    if (image && FBackgroundScrollBox->Surface().Owns(image))
        SetSelection(image, image);
}
