#include "app/long_lived_forms.h"
#include "app/main_form.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextStream>
#include <QToolBar>

namespace {

const QString ParameterFileName = QStringLiteral("quillora.prm");
// A parameter file holds a few hundred bytes of export settings per format.
constexpr qint64 MaxParameterFileSize = 1024 * 1024;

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
    const auto sizeOf = [](const QWidget *window) { return window ? window->size() : QSize(); };
    const QSize object = sizeOf(ObjectOptionsForm);
    const QSize position = sizeOf(ObjectPositionForm);
    const QSize preview = sizeOf(PreviewImageForm);
    context.ObjectWindowWidth = object.width();
    context.ObjectWindowHeight = ObjectOptionsForm ? ObjectOptionsForm->height() : 0;
    context.PositionWindowWidth = position.width();
    context.PositionWindowHeight = ObjectPositionForm ? ObjectPositionForm->height() : 0;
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
    {
        const TIniFile ini(iniPath);
        Ini = ReadTessarineIni(ini, IniContext());
    }

    // A caption list is a few lines; a setting naming some huge file keeps the built-in list.
    constexpr qint64 MaxCaptionsFileSize = 1024 * 1024;
    const QFileInfo captionsInfo(Ini.CaptionsFile);
    if (TemplateForm && captionsInfo.isFile() && captionsInfo.size() <= MaxCaptionsFileSize) {
        QFile captions(Ini.CaptionsFile);
        if (captions.open(QIODevice::ReadOnly | QIODevice::Text)) {
            TemplateForm->CaptionLines.clear();
            QTextStream in(&captions);
            while (!in.atEnd())
                TemplateForm->CaptionLines << in.readLine();
        }
    }

    move(Ini.MainLeft, Ini.MainTop);
    resize(Ini.MainWidth, Ini.MainHeight);
    if (Ini.MainMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (TemplateForm)
        TemplateForm->setGeometry(Ini.GroupLeft, Ini.GroupTop, Ini.GroupWidth, Ini.GroupHeight);
    if (ObjectOptionsForm)
        ObjectOptionsForm->move(Ini.ObjectWindowLeft, Ini.ObjectWindowTop);
    if (ObjectPositionForm)
        ObjectPositionForm->move(Ini.PositionWindowLeft, Ini.PositionWindowTop);
    if (PreviewImageForm)
        PreviewImageForm->move(Ini.PreviewWindowLeft, Ini.PreviewWindowTop);

    Action("AdvancedModeMenu")->setChecked(Ini.AdvancedMode);
    G.ShowTips = Ini.ShowTips;
    FSavedFirstTemplate = Ini.SavedFirstTemplate;
    G.ImageExportFilter = Ini.ImageExportFilter;
    G.AutoOpenFD = Ini.AutoOpenFD;
    G.AutoAddAnimProp = Ini.AutoAddAnimProp;
    G.AutoAddTextObject = Ini.AutoAddTextObject;
    G.ReplaceMode = Ini.ReplaceMode;
    G.AnimationSpeed = Ini.AnimationSpeed;
    G.BitmapSize = Ini.BitmapSize;
    if (TemplateForm) {
        TemplateForm->ImagePath = Ini.ExportDir;
        TemplateForm->ImageTypeIndex = Ini.DefaultImageType;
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
    Action("FontSmoothingMenu")->setChecked(Ini.AntiAlias);
    Action("ShowHintsMenu")->setChecked(Ini.ShowHints);

    // The start-up design: a project that cannot be had (missing or unreadable) gives a new design.
    const QString startFile = FCommandLineFile.isEmpty() ? Ini.LastOpened : FCommandLineFile;
    bool loaded = false;
    if (!startFile.isEmpty() && QFileInfo(startFile).isFile() && LoadProjectHandler)
        loaded = LoadProjectHandler(startFile);
    if (loaded)
        FProjectFileName = startFile;
    else
        AddFrame(false);

    ReadParameterFile();
    FShowHints = Action("ShowHintsMenu")->isChecked();
    G.TemplateModified = false;
}

void TForm1::ReadParameterFile()
{
    // The export parameters are read tolerantly: a damaged file leaves the defaults in place. Only
    // a plain file of a sensible size counts; a pipe or device under the name would block or never
    // end.
    const QFileInfo info(SettingsFile(ParameterFileName));
    if (!info.isFile() || info.size() > MaxParameterFileSize)
        return;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    (void)file.read(MaxParameterFileSize);
}

bool TForm1::WriteParameterFile()
{
    // Until the export parameters themselves are kept here there is nothing to write. An empty file
    // would be no parameter file at all, and one that is there already (from another run or
    // version) is kept whole rather than replaced.
    return true;
}

QStringList TForm1::SaveINI()
{
    const QRect main = isMaximized() ? frameGeometry() : geometry();
    Ini.MainTop = isMaximized() ? main.top() : y();
    Ini.MainLeft = isMaximized() ? main.left() : x();
    Ini.MainWidth = width();
    Ini.MainHeight = height();
    Ini.MainMaximized = isMaximized();
    if (TemplateForm) {
        Ini.GroupTop = TemplateForm->y();
        Ini.GroupLeft = TemplateForm->x();
        Ini.GroupWidth = TemplateForm->width();
        Ini.GroupHeight = TemplateForm->height();
        Ini.ExportDir = TemplateForm->ImagePath;
        Ini.DefaultImageType = TemplateForm->ImageTypeIndex;
    }
    if (ObjectOptionsForm) {
        Ini.ObjectWindowTop = ObjectOptionsForm->y();
        Ini.ObjectWindowLeft = ObjectOptionsForm->x();
    }
    if (ObjectPositionForm) {
        Ini.PositionWindowTop = ObjectPositionForm->y();
        Ini.PositionWindowLeft = ObjectPositionForm->x();
        Ini.PositionWindowVisible = ObjectPositionForm->isVisible();
    }
    if (PreviewImageForm) {
        Ini.PreviewWindowTop = PreviewImageForm->y();
        Ini.PreviewWindowLeft = PreviewImageForm->x();
        Ini.PreviewWindowVisible = PreviewImageForm->isVisible();
    }
    Ini.ShowTips = G.ShowTips;
    Ini.SavedFirstTemplate = FSavedFirstTemplate;
    Ini.ImageExportFilter = G.ImageExportFilter;
    Ini.BitmapSize = G.BitmapSize;
    Ini.ReplaceMode = G.ReplaceMode;
    Ini.AnimationSpeed = G.AnimationSpeed;
    Ini.AutoOpenFD = G.AutoOpenFD;
    Ini.AutoAddAnimProp = G.AutoAddAnimProp;
    Ini.AutoAddTextObject = G.AutoAddTextObject;
    if (auto *cells = findChild<QScrollArea *>("AnimatedCellScrollBox"))
        Ini.CellSplitter = cells->height();
    Ini.AntiAlias = Action("FontSmoothingMenu")->isChecked();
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
