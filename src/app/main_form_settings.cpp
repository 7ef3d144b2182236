#include "app/long_lived_forms.h"
#include "app/main_form.h"
#include "widgets/window_place.h"
#include "imageio/pictor_io.h"
#include "platform/application_title.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "widgets/dialog_runner.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextStream>
#include <QToolBar>

namespace {

const QString ParameterFileName = QStringLiteral("quillora.prm");

// Bars that a False key hides by running their View command once, and the keys they are saved under.
struct TBarSwitch
{
    const char *Action;
    bool TTessarineIni::*Flag;
};
const TBarSwitch BarSwitches[] = {
    {"ObjectToolbarMenu", &TTessarineIni::ObjectToolbar},
    {"GeneralToolbarMenu", &TTessarineIni::GeneralToolbar},
    {"FrameToolbarMenu", &TTessarineIni::FrameToolbar},
    {"ToolbarCaptionsMenu", &TTessarineIni::ShowToolButtonCaptions},
    {"ObjectOptionsToolbarMenu", &TTessarineIni::ObjectOptionsToolbar},
    {"ButtonOptionsToolbarMenu", &TTessarineIni::ButtonOptionsToolbar},
    {"ImageSpeedbarMenu", &TTessarineIni::ImageSpeedbar},
};

} // namespace

TTessarineIniContext TForm1::IniContext() const
{
    TTessarineIniContext context;
    context.ProgramFolder = ProgramFolder();
    context.HomeFolder = QDir::homePath() + QLatin1Char('/');
    // A window not yet given a size takes the size it asks for when it is first shown.
    const auto sizeOf = [](const QWidget *window) {
        if (!window)
            return QSize();
        return window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    };
    const QSize object = sizeOf(Forms.ObjectOptionsForm);
    const QSize position = sizeOf(Forms.ObjectPositionForm);
    const QSize preview = sizeOf(Forms.PreviewImageForm);
    context.ObjectWindowWidth = object.width();
    context.ObjectWindowHeight = Forms.ObjectOptionsForm ? Forms.ObjectOptionsForm->height() : 0;
    context.PositionWindowWidth = position.width();
    context.PositionWindowHeight = position.height();
    context.PreviewWindowWidth = preview.width();
    context.PreviewWindowHeight = preview.height();
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        context.ScreenAreas << primary->availableGeometry();
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            context.ScreenAreas << screen->availableGeometry();
    // The bars are placed by the window's own tool-bar area; their stored places travel unchanged.
    context.GeneralToolbarPos = Ini.GeneralToolbarPos;
    context.ObjectToolbarPos = Ini.ObjectToolbarPos;
    context.FrameToolbarPos = Ini.FrameToolbarPos;
    context.ButtonToolbarPos = Ini.ButtonToolbarPos;
    context.ObjectOptionsToolbarPos = Ini.ObjectOptionsToolbarPos;
    return context;
}

void TForm1::ReadINI()
{
    const QString iniPath = SettingsFile(QString::fromLatin1(TessarineIniName));
    if (const QFileInfo info(iniPath); (info.exists() || info.isSymLink()) && !info.isFile())
        TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(), NotAFileMessage(iniPath),
                               QMessageBox::Ok);
    {
        const TIniFile ini(iniPath);
        Ini = ReadTessarineIni(ini, IniContext());
    }

    // A caption list is a few lines; a setting naming some huge file keeps the built-in list.
    constexpr qint64 MaxCaptionsFileSize = 1024 * 1024;
    const QFileInfo captionsInfo(Ini.CaptionsFile);
    if (Forms.TemplateForm && captionsInfo.size() <= MaxCaptionsFileSize) {
        QFile captions;
        if (OpenRegularFile(captions, Ini.CaptionsFile).isEmpty()) {
            QStringList lines;
            QTextStream in(&captions);
            while (!in.atEnd())
                lines << in.readLine();
            Forms.TemplateForm->SetCaptionLines(lines);
        }
    }

    PlaceWindow(this, QPoint(Ini.MainLeft, Ini.MainTop));
    resize(Ini.MainWidth, Ini.MainHeight);
    if (Ini.MainMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (Forms.TemplateForm) {
        // Centred on the screen whenever it is shown; the place read only travels back.
        Forms.TemplateForm->move(Ini.GroupLeft, Ini.GroupTop);
        Forms.TemplateForm->resize(Ini.GroupWidth, Ini.GroupHeight);
        // The generator holds its least size when it is shown; the size kept for it goes back to
        // the file unchanged unless the user gives the window another.
        FGroupPlaceRead = {QRect(Ini.GroupLeft, Ini.GroupTop, Ini.GroupWidth, Ini.GroupHeight),
                           QRect(Forms.TemplateForm->pos(), Forms.TemplateForm->size())};
    }
    if (Forms.ObjectOptionsForm)
        PlaceWindow(Forms.ObjectOptionsForm, QPoint(Ini.ObjectWindowLeft, Ini.ObjectWindowTop));
    if (Forms.ObjectPositionForm)
        PlaceWindow(Forms.ObjectPositionForm, QPoint(Ini.PositionWindowLeft, Ini.PositionWindowTop));
    if (Forms.PreviewImageForm)
        PlaceWindow(Forms.PreviewImageForm, QPoint(Ini.PreviewWindowLeft, Ini.PreviewWindowTop));

    Action("AdvancedModeMenu")->setChecked(Ini.AdvancedMode);
    FSavedFirstTemplate = Ini.SavedFirstTemplate;
    if (Forms.TemplateForm) {
        Forms.TemplateForm->ImagePath()->setText(Ini.ExportDir);
        Forms.TemplateForm->SetImageTypeIndex(Ini.DefaultImageType);
    }

    for (const TBarSwitch &s : BarSwitches)
        if (!(Ini.*s.Flag))
            Action(QString::fromLatin1(s.Action))->trigger();
    if (!Ini.CellViewScrollBox)
        Action("AnimatedCellViewMenu")->trigger();

    if (auto *splitter = findChild<QSplitter *>("Splitter1")) {
        QList<int> sizes = splitter->sizes();
        if (!sizes.isEmpty()) {
            sizes[0] = Ini.Splitter;
            splitter->setSizes(sizes);
        }
    }
    PageControl1()->resize(Ini.Splitter, PageControl1()->height());
    if (auto *cells = findChild<QScrollArea *>("AnimatedCellScrollBox"))
        cells->setFixedHeight(std::max(Ini.CellSplitter, 35));
    Action("AntiAliasingMenu")->setChecked(Ini.AntiAlias);
    Action("ShowHintsMenu")->setChecked(Ini.ShowHints);

    // The start-up design: a project that cannot be had (missing or unreadable) gives a new design.
    // A command-line name that holds something other than a file (a folder, a pipe, a device, a
    // loop of links) is said so; the last opened one only falls back.
    const QString startFile = FCommandLineFile.isEmpty() ? Ini.LastOpened : FCommandLineFile;
    bool loaded = false;
    if (!startFile.isEmpty() && IsRegularFile(startFile) && LoadProjectHandler) {
        loaded = LoadProjectHandler(startFile);
    } else if (startFile == FCommandLineFile && !startFile.isEmpty()) {
        const QFileInfo info(startFile);
        if (info.exists() || info.isSymLink())
            TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(), NotAFileMessage(startFile),
                                   QMessageBox::Ok);
    }
    if (loaded)
        SetProjectFileName(startFile);
    else
        AddFrame(false);

    ReadParameterFile();
    FShowHints = Action("ShowHintsMenu")->isChecked();
    FTemplateModified = false;
}

void TForm1::ReadParameterFile()
{
    // The export parameters of the last session. A damaged file, or something other than a regular
    // file under the name, leaves the defaults; the start goes on either way.
    const QString path = SettingsFile(ParameterFileName);
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        (void)PictorIO1().Params().LoadFromFile(path);
}

bool TForm1::WriteParameterFile()
{
    // Refused (and then reported) when the name holds something other than a regular file.
    return PictorIO1().Params().SaveToFile(SettingsFile(ParameterFileName));
}

QStringList TForm1::SaveINI()
{
    const QRect main = isMaximized() ? frameGeometry() : geometry();
    Ini.MainTop = isMaximized() ? main.top() : y();
    Ini.MainLeft = isMaximized() ? main.left() : x();
    Ini.MainWidth = width();
    Ini.MainHeight = height();
    Ini.MainMaximized = isMaximized();
    if (Forms.TemplateForm) {
        const QRect now(Forms.TemplateForm->pos(), Forms.TemplateForm->size());
        const QRect kept = now == FGroupPlaceRead.second ? FGroupPlaceRead.first : now;
        Ini.GroupTop = kept.top();
        Ini.GroupLeft = kept.left();
        Ini.GroupWidth = kept.width();
        Ini.GroupHeight = kept.height();
        Ini.ExportDir = Forms.TemplateForm->ImagePath()->text();
        Ini.DefaultImageType = Forms.TemplateForm->ImageTypeIndex();
    }
    if (Forms.ObjectOptionsForm) {
        Ini.ObjectWindowTop = Forms.ObjectOptionsForm->y();
        Ini.ObjectWindowLeft = Forms.ObjectOptionsForm->x();
    }
    if (Forms.ObjectPositionForm) {
        Ini.PositionWindowTop = Forms.ObjectPositionForm->y();
        Ini.PositionWindowLeft = Forms.ObjectPositionForm->x();
        Ini.PositionWindowVisible = Forms.ObjectPositionForm->isVisible();
    }
    if (Forms.PreviewImageForm) {
        Ini.PreviewWindowTop = Forms.PreviewImageForm->y();
        Ini.PreviewWindowLeft = Forms.PreviewImageForm->x();
        Ini.PreviewWindowVisible = Forms.PreviewImageForm->isVisible();
    }
    Ini.SavedFirstTemplate = FSavedFirstTemplate;
    if (FPageControl1->isVisible())
        Ini.Splitter = FPageControl1->width();
    if (auto *cells = findChild<QScrollArea *>("AnimatedCellScrollBox"))
        Ini.CellSplitter = cells->height();
    Ini.AntiAlias = Action("AntiAliasingMenu")->isChecked();
    Ini.ShowHints = Action("ShowHintsMenu")->isChecked();
    Ini.LastOpened = FProjectFileName;
    for (const TBarSwitch &s : BarSwitches)
        Ini.*s.Flag = Action(QString::fromLatin1(s.Action))->isChecked();
    Ini.AdvancedMode = Action("AdvancedModeMenu")->isChecked();
    Ini.CellViewScrollBox = Action("AnimatedCellViewMenu")->isChecked();

    QStringList unsaved;
    const QString iniPath = SettingsFile(QString::fromLatin1(TessarineIniName));
    {
        TIniFile ini(iniPath);
        if (!WriteTessarineIni(ini, Ini))
            unsaved << iniPath;
    }
    if (!WriteParameterFile())
        unsaved << SettingsFile(ParameterFileName);
    return unsaved;
}
