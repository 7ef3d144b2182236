#include "app/main_form.h"

#include "compose/final_image.h"
#include "imageio/pictor_io.h"
#include "model/prop_grid_model.h"
#include "platform/application_title.h"
#include "platform/control_surface.h"
#include "render/many_shape.h"
#include "web/image_export.h"
#include "web/standardize_filename.h"
#include "widgets/dialog_runner.h"
#include "widgets/graphic_host.h"
#include "widgets/io_previews_dialog.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

void TForm1::BuildExportCommands(QMenu *file, QMenu *properties, QToolBar *general)
{
    // The shapes the composition paints the base's outline, shadow and background with.
    FManyShape2 = std::make_unique<TManyShape>();
    FTiledBackgroundShape = std::make_unique<TManyShape>();
    SetUpCompositionShapes(*FManyShape2, *FTiledBackgroundShape);
    InstallIOPreviewsDialog(this);

    // Before the separator that precedes Exit.
    QList<QAction *> fileActions = file->actions();
    QAction *before = nullptr;
    for (int i = 0; i < fileActions.size(); ++i)
        if (fileActions[i]->objectName() == QLatin1String("ExitMenu"))
            before = i > 0 && fileActions[i - 1]->isSeparator() ? fileActions[i - 1] : fileActions[i];
    auto addFileAction = [&](const char *name, const QString &caption) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        file->insertAction(before, action);
        return action;
    };
    QAction *exportAs = addFileAction("ExportAsMenu", QStringLiteral("Export Image as..."));
    exportAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exportAs, &QAction::triggered, this, [this] { ExportAsMenuClick(0); });
    // Hidden at every start, for good: the generator is reached by its own window's code only.
    QAction *group = addFileAction("GenerateButtonGroupMenu", QStringLiteral("Generate Button Group..."));
    group->setVisible(false);
    connect(group, &QAction::triggered, this, &TForm1::GenerateButtonGroupMenuClick);

    QAction *exportButton = general->addAction(QStringLiteral("Export"));
    exportButton->setObjectName("ExportBtn");
    exportButton->setToolTip(QStringLiteral("Export button image"));
    connect(exportButton, &QAction::triggered, this, [this] { ExportAsMenuClick(0); });
    QAction *groupButton = general->addAction(QStringLiteral("Group"));
    groupButton->setObjectName("GenerateButtonGrpBtn");
    groupButton->setVisible(false);
    connect(groupButton, &QAction::triggered, this, &TForm1::GenerateButtonGroupMenuClick);

    auto *edit = new QMenu(QStringLiteral("&Edit"), this);
    edit->setObjectName("Edit1");
    menuBar()->insertMenu(menuBar()->actions().value(1), edit);
    QAction *copy = edit->addAction(QStringLiteral("Copy"));
    copy->setObjectName("Copytoclipboard1");
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(copy, &QAction::triggered, this, &TForm1::Copytoclipboard1Click);

    QMenu *imageProperties = properties->addMenu(QStringLiteral("Image Properties"));
    imageProperties->menuAction()->setObjectName("ImageProperties1");
    const struct
    {
        const char *Name, *Caption;
        int Tag;
    } formats[] = {{"ModifyImgPropGIF", "GIF", 1},
                   {"ModifyImgPropPNG", "PNG", 2},
                   {"ModifyImgPropBMP", "BMP", 3},
                   {"ModifyImgPropJPG", "JPG", 4}};
    for (const auto &f : formats) {
        QAction *a = imageProperties->addAction(QString::fromLatin1(f.Caption));
        a->setObjectName(QString::fromLatin1(f.Name));
        a->setData(f.Tag);
        connect(a, &QAction::triggered, this, [this, tag = f.Tag] { ModifyImgPropClick(tag); });
    }
}

TControlSurface &TForm1::CanvasSurface()
{
    return FBackgroundScrollBox->Surface();
}

bool TForm1::SaveFinalImage(const QString &fileName)
{
    PictorIO1().SetAttachedBitmap(&FinalPicture());
    PictorIO1().SaveToFile(fileName);
    return !PictorIO1().Aborting();
}

void TForm1::ShowExportError(const QString &text)
{
    TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::Ok);
}

void TForm1::ExportAsMenuClick(int tag)
{
    if (TPropGrid *grid = GetActiveObjectInspector())
        grid->PostEditor();

    // The project's own default name is not touched here: it is the project's, and a name given to
    // it by an export would be taken for a saved project at the next start.
    const QStringList filters = ImageExportFilters();
    QFileDialog dialog(this, QStringLiteral("Export Image as"));
    dialog.setObjectName("SavePictorDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The command asks itself, after the dialog has closed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    const int filter = G.ImageExportFilter;
    if (filter >= 1 && filter <= filters.size())
        dialog.selectNameFilter(filters[filter - 1]);
    const QString offered = ExportFileNameForFilter(FExportFileName, filter);
    const QFileInfo offeredInfo(offered);
    dialog.setDirectory(offered.contains(QLatin1Char('/')) ? offeredInfo.absolutePath() : QDir::homePath());
    dialog.selectFile(offeredInfo.fileName());
    if (TDialogRunner::Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    FExportFileName = chosen;
    if (const qsizetype index = filters.indexOf(dialog.selectedNameFilter()); index >= 0)
        G.ImageExportFilter = int(index) + 1;
    if (QFileInfo::exists(chosen) &&
        TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(),
                               QStringLiteral("File exists, overwrite?"),
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;

    const QString imageFile = LowerCaseFileName(chosen);
    try {
        FormatButtonBase(tag == 1);
        FormatFrameObjects(false);
        if (!DrawfinalImage(cmNormal)) {
            ShowExportError(QStringLiteral("Invalid Base Size..."));
            return;
        }
        PictorIO1().SetAttachedBitmap(&FinalPicture());
        ApplyGifTransparency(*FDesign->BaseGrid(), FinalPicture(), FPictor1Background, PictorIO1().Params());
    } catch (const std::exception &e) {
        ShowExportError(QString::fromUtf8(e.what()));
        return;
    }
    // A failed save leaves any earlier file whole; its map page would name a picture not written.
    if (!SaveFinalImage(imageFile)) {
        ShowExportError(QStringLiteral("The image could not be saved to %1").arg(imageFile));
        return;
    }
    const TPropGridTextRow *mapName = FDesign->BaseGrid()->RowByName(QStringLiteral("Btn_Image_Map_Name"));
    if (!mapName || mapName->TextString().isEmpty())
        return;
    const TPropGridTextRow *border = FDesign->BaseGrid()->RowByName(QStringLiteral("Btn_Image_Map_Border"));
    const QString pageFile = ImageMapPageFileName(chosen);
    QString error;
    if (!SaveTextLines(
            pageFile,
            CompleteImageMapPage(*FImageMapLines, imageFile, border ? border->TextString() : QString()),
            &error))
        ShowExportError(QStringLiteral("The image map could not be saved to %1: %2").arg(pageFile, error));
}

void TForm1::ModifyImgPropClick(int tag)
{
    if (const uint16_t pages = ImagePropertiesPages(tag))
        ModifyImageSettings(pages);
}

void TForm1::ModifyImageSettings(uint16_t pages)
{
    try {
        if (!DrawfinalImage(cmNormal)) {
            ShowExportError(QStringLiteral("Invalid Base Size..."));
            return;
        }
    } catch (const std::exception &e) {
        ShowExportError(QString::fromUtf8(e.what()));
        return;
    }
    PictorIO1().SetAttachedBitmap(&FinalPicture());
    if (PictorIO1().DoPreviews(pages))
        ShowImageSettings(pages);
}

void TForm1::ShowImageSettings(uint16_t pages)
{
    PictorIO1().SetAttachedBitmap(&FinalPicture());
    if (!ShowImageSettingsRoundTrip(PictorIO1(), pages))
        ShowExportError(QStringLiteral("The picture could not be shown in that format."));
    FPictor1Background = FBackgroundColor;
}

void TForm1::Copytoclipboard1Click()
{
    RefreshFrameMenuClick();
    try {
        if (!DrawfinalImage(cmNormal))
            return;
    } catch (const std::exception &e) {
        ShowExportError(QString::fromUtf8(e.what()));
        return;
    }
    QGuiApplication::clipboard()->setImage(FinalPicture().ToImage());
}

void TForm1::GenerateButtonGroupMenuClick()
{
    if (Forms.TemplateForm)
        TDialogRunner::Run(*Forms.TemplateForm);
}

QString TForm1::StandardizeFilename(const QString &s)
{
    return ::StandardizeFilename(s);
}
