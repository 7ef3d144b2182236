#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include "model/global_settings.h"
#include "platform/color.h"

class TIniFile;

// The settings file "tessarine.ini" as plain data. Window placements are values here; the forms
// apply them. The recent-files section and the helper's section are kept by their own owners.

struct TToolbarPlacement
{
    int Top = 0;
    int Left = 0;
};

// The global settings are part of the record: they are held here once, and the main form reaches
// them as its TGlobalSettings.
struct TTessarineIni : TGlobalSettings
{
    // [MainWindow]
    bool MainMaximized = false;
    int MainTop = 0;
    int MainLeft = 0;
    int MainWidth = 570;
    int MainHeight = 402;
    int MainWidthAtActivate = 480; // "width" once more, read at first activation
    // [GroupWindow]
    int GroupTop = 0;
    int GroupLeft = 0;
    int GroupWidth = 277;
    int GroupHeight = 366;
    // [ObjectWindow], [PositionWindow], [PreviewWindow]; defaults follow the windows placed before
    int ObjectWindowTop = 0;
    int ObjectWindowLeft = 0;
    int PositionWindowTop = 0;
    int PositionWindowLeft = 0;
    bool PositionWindowVisible = true;
    int PreviewWindowTop = 0;
    int PreviewWindowLeft = 0;
    bool PreviewWindowVisible = true;
    // [Defaults]
    QString CaptionsFile; // never written
    bool AdvancedMode = false;
    bool SavedFirstTemplate = false;
    QString ExportDir;
    int DefaultImageType = 0;
    bool ObjectToolbar = true;
    bool GeneralToolbar = true;
    bool FrameToolbar = true;
    bool ObjectOptionsToolbar = true;
    bool ButtonOptionsToolbar = true;
    bool ImageSpeedbar = true;
    bool ShowToolButtonCaptions = true;
    bool CellViewScrollBox = false;
    int Splitter = 230;
    int CellSplitter = 55;
    bool AntiAlias = true;
    bool ShowHints = true;
    QString LastOpened;
    // [Toolbars]
    TToolbarPlacement GeneralToolbarPos;
    TToolbarPlacement ObjectToolbarPos;
    TToolbarPlacement FrameToolbarPos;
    TToolbarPlacement ButtonToolbarPos;
    TToolbarPlacement ObjectOptionsToolbarPos;
    // [CustomColors]: the colour dialog's custom colour list, entries "ColorA=value" ... "ColorP=value"
    QStringList CustomColors;

    // Keys ("Section/Key") whose stored value was unusable and was replaced by its default while
    // reading; empty after a clean read.
    QStringList Mended;
};

// What the defaults of the dependent keys are computed from: the state of the program's windows
// and bars before the file is read.
struct TTessarineIniContext
{
    QString ProgramFolder; // with its trailing "/"
    // Where the button-group generator saves by default: the user's own folder, since the program's
    // folder is read-only. With its trailing "/".
    QString HomeFolder;
    int ObjectWindowWidth = 0;
    int ObjectWindowHeight = 0;
    int PositionWindowWidth = 0;
    int PositionWindowHeight = 0;
    int PreviewWindowWidth = 0;
    int PreviewWindowHeight = 0;
    // The area each screen leaves to windows, the primary screen first. A window that none of them
    // would show goes back to its default place, and the splitters are kept within the screen;
    // empty: no screens to go by, places are taken as stored.
    QList<QRect> ScreenAreas;
    TToolbarPlacement GeneralToolbarPos;
    TToolbarPlacement ObjectToolbarPos;
    TToolbarPlacement FrameToolbarPos;
    TToolbarPlacement ButtonToolbarPos;
    TToolbarPlacement ObjectOptionsToolbarPos;
};

// Limits beyond which a stored value counts as damaged and its default is used instead.
namespace TessarineIniLimits {
inline constexpr int MaxCoordinate = 16384; // |Top|, |Left| of a window
inline constexpr int MinWindowSize = 20;    // smaller cannot be grabbed again
inline constexpr int MaxWindowSize = 16384;
inline constexpr int MaxSplitter = 16384;
inline constexpr int ExportFilterCount = 6;
inline constexpr int ReplaceModeCount = 3;
inline constexpr int MaxAnimationSpeed = 1000; // the options dialog's own limit
inline constexpr int MaxBitmapSize = 1024;
inline constexpr int ImageTypeCount = 4;
} // namespace TessarineIniLimits

// What a window manager's frame adds to a window (borders and title bar), allowed for where default
// places put windows side by side: a window's place is its frame's corner, its size the inside's.
inline constexpr QSize WindowFrameAllowance(10, 32);

inline constexpr const char *TessarineIniName = "tessarine.ini";
QString TessarineIniCustomColorKey(int index); // 0 -> "ColorA" ... 15 -> "ColorP"

// Reads every key that start-up reads, in start-up order. Missing or unusable values give their
// defaults (see TessarineIniLimits); nothing else is affected.
TTessarineIni ReadTessarineIni(const TIniFile &ini, const TTessarineIniContext &context);
// The keys read at the first activation of the main window: "MainWindow"/"width" once more
// (default 480) and the two "Visible" keys.
void ReadTessarineIniAtActivation(const TIniFile &ini, TTessarineIni &settings);
// Writes every key that shut-down writes, in that order. False when any write failed (the other
// keys are still written).
bool WriteTessarineIni(TIniFile &ini, const TTessarineIni &settings);

// The custom colour list's value under name (ignoring case); empty when absent.
QString CustomColorValue(const QStringList &customColors, const QString &name);

// A custom colour value as the colour dialog keeps it: the hexadecimal digits of $00BBGGRR, six as
// the dialog writes them (a leading "$" and up to eight digits are taken too). Files made by hand
// or by other versions may hold colour names or numbers the dialog cannot show; those are kept as
// they are.
enum class TCustomColor {
    ccEmpty,   // no custom colour in this slot
    ccColor,   // a 24-bit colour (hexadecimal digits, or one of the named RGB colours)
    ccOther,   // names a colour the dialog cannot show (system colours, clNone, above $00FFFFFF)
    ccInvalid, // names no colour at all
};
TCustomColor ParseCustomColor(const QString &value, TColor &color);
// The dialog's own form of a colour: six upper-case hexadecimal digits of $00BBGGRR.
QString CustomColorToString(TColor color);
