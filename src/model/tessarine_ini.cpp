/*
 * Reads and writes the program's settings: window places and sizes, splitter positions, toolbar
 * switches and places, option values and sixteen custom colour slots. A private reader wraps the
 * settings file and appends "section/key" to the result's Mended list whenever it replaces a
 * stored value: a number out of range, a window no screen would show, or a splitter past its
 * window. ReadTessarineIni fills the result at start-up, ReadTessarineIniAtActivation adds a few
 * values to the same result later, and WriteTessarineIni writes it back under the same section and
 * key spellings.
 */
#include "model/tessarine_ini.h"

#include "platform/color.h"
#include "platform/ini_file.h"

#include <QSize>

#include <algorithm>

namespace {

using namespace TessarineIniLimits;

// Section names shared by the readers and the writer; the key spellings inside them (such as "Top"
// beside "left") are matched between reading and writing and must stay so.
const QString kMain = QStringLiteral("MainWindow");
const QString kGroup = QStringLiteral("GroupWindow");
const QString kObject = QStringLiteral("ObjectWindow");
const QString kPosition = QStringLiteral("PositionWindow");
const QString kPreview = QStringLiteral("PreviewWindow");
const QString kDefaults = QStringLiteral("Defaults");
const QString kToolbars = QStringLiteral("Toolbars");
const QString kCustomColors = QStringLiteral("CustomColors");

// Holds references to the settings file, the caller's mended list and the screen areas; with an
// empty list of screen areas the placement and splitter checks leave values as read.
class TReader
{
public:
    TReader(const TIniFile &ini, QStringList &mended, const QList<QRect> &screenAreas = {})
        : FIni(ini), FMended(mended), FScreenAreas(screenAreas)
    {
    }

    // A number outside [lo, hi] was not written by this program (or the file was damaged): use def.
    int Int(const QString &section, const QString &key, int def, int lo, int hi) const
    {
        // An absent key yields def, so when def itself lies outside [lo, hi] the key is recorded
        // as mended although nothing was stored; Coordinate clamps its default for that reason.
        // Example: for Splitter with [0, MaxSplitter], a stored -4 returns 230 and records
        // "Defaults/Splitter".
        const int value = FIni.ReadInteger(section, key, def);
        if (value >= lo && value <= hi)
            return value;
        FMended << section + QLatin1Char('/') + key;
        return def;
    }
    int Coordinate(const QString &section, const QString &key, int def) const
    {
        // A default that follows other windows can fall past the places read back (under a tall
        // main window low on a large desktop); it is held to them, or what shut-down writes back
        // would be refused at every start.
        return Int(section, key, std::clamp(def, -MaxCoordinate, MaxCoordinate), -MaxCoordinate, MaxCoordinate);
    }
    int Size(const QString &section, const QString &key, int def) const
    {
        return Int(section, key, def, MinWindowSize, MaxWindowSize);
    }
    bool Bool(const QString &section, const QString &key, bool def) const
    {
        return FIni.ReadBool(section, key, def);
    }
    QString String(const QString &section, const QString &key, const QString &def) const
    {
        return FIni.ReadString(section, key, def);
    }
    TToolbarPlacement Toolbar(const QString &prefix, TToolbarPlacement current) const
    {
        TToolbarPlacement p;
        // Each edge is checked on its own against [0, MaxCoordinate], and the fallback is the
        // placement the caller passes in rather than a fixed number.
        p.Top = Int(kToolbars, prefix + QStringLiteral("Top"), current.Top, 0, MaxCoordinate);
        p.Left = Int(kToolbars, prefix + QStringLiteral("Left"), current.Left, 0, MaxCoordinate);
        return p;
    }
    // Every text is kept as it stands, also one that names no colour: the colour dialog leaves a
    // slot it cannot show as it is, and the text goes back to the file unchanged.
    QString CustomColor(const QString &key) const { return FIni.ReadString(kCustomColors, key, QString()); }

    // A window that no screen would show cannot be reached again, and its place would be written
    // back at exit: it goes to its default place, or, when no screen shows that either (a default
    // that follows another window past a screen's edge), to the corner of the primary screen.
    void OnScreen(const QString &section, int &top, int &left, QSize size, int defTop, int defLeft) const
    {
        // Nothing is checked when no screen areas were given, and a place some screen already
        // meets stays as it is.
        if (FScreenAreas.isEmpty() || Shown(top, left, size))
            return;
        // Only keys actually present in the settings file are recorded; a place that came from a
        // default is moved without a record.
        for (const char *key : {"Top", "left"})
            if (FIni.ValueExists(section, QString::fromLatin1(key)))
                FMended << section + QLatin1Char('/') + QString::fromLatin1(key);
        // Example: a stored top of 5000 that no screen meets is replaced by the default place when
        // a screen shows that, otherwise by the top-left corner of the first area.
        if (Shown(defTop, defLeft, size)) {
            top = defTop;
            left = defLeft;
        } else {
            top = FScreenAreas.first().top();
            left = FScreenAreas.first().left();
        }
    }
    // A splitter position beyond the window (or the largest screen) would force the window to grow
    // past the screen and be written back so at exit.
    int Splitter(const QString &key, int value, int windowSize, Qt::Orientation along) const
    {
        if (FScreenAreas.isEmpty())
            return value;
        // The largest extent along the splitter's axis over all areas, so a splitter that fits any
        // one screen passes.
        int screenSize = 0;
        for (const QRect &area : FScreenAreas)
            screenSize = std::max(screenSize, along == Qt::Horizontal ? area.width() : area.height());
        const int limit = std::min(windowSize, screenSize);
        // Example: value 900, window width 570 and screens at most 1920 wide give limit 570, so
        // 570 is returned and the key recorded.
        if (value <= limit)
            return value;
        FMended << kDefaults + QLatin1Char('/') + key;
        return limit;
    }

private:
    bool Shown(int top, int left, QSize size) const
    {
        // A zero width or height would make an empty rectangle, which intersects nothing, so the
        // size is raised to at least 1 by 1 and the corner alone can still count as shown.
        const QRect frame(QPoint(left, top), size.expandedTo(QSize(1, 1)));
        return std::any_of(FScreenAreas.begin(), FScreenAreas.end(),
                           [&frame](const QRect &area) { return area.intersects(frame); });
    }

    const TIniFile &FIni;
    QStringList &FMended;
    const QList<QRect> &FScreenAreas;
};

} // namespace

QString TessarineIniCustomColorKey(int index)
{
    // Index 0 gives "ColorA" and 15 gives "ColorP", the keys of the sixteen slots.
    return QStringLiteral("Color") + QChar(QLatin1Char('A').unicode() + index);
}

QString CustomColorValue(const QStringList &customColors, const QString &name)
{
    // Entries have the form "key=value": an entry without '=' is passed over, the key compare
    // ignores case, the first match wins and no match gives an empty text.
    for (const QString &entry : customColors) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq >= 0 && entry.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return entry.mid(eq + 1);
    }
    return QString();
}

TCustomColor ParseCustomColor(const QString &value, TColor &color)
{
    // Surrounding blanks are dropped first, so a text of only spaces counts as an empty slot.
    const QString text = value.trimmed();
    if (text.isEmpty())
        return TCustomColor::ccEmpty;
    // The dialog's own form: bare hexadecimal digits. A "$" in front is the same number.
    const QStringView digits =
        text.startsWith(QLatin1Char('$')) ? QStringView(text).mid(1) : QStringView(text);
    // Eight digits at most keeps the number within 32 bits; a longer text goes on to the colour
    // names. Example: "$FF" gives digits "FF", 255 and ccColor, while "1000000" is 0x1000000,
    // above 0xFFFFFF, so ccOther.
    if (!digits.isEmpty() && digits.size() <= 8) {
        bool hex = false;
        const uint number = digits.toUInt(&hex, 16);
        // A sign in front is refused here even where the conversion would take it, so such a text
        // is tried as a colour name instead.
        if (hex && !digits.startsWith(QLatin1Char('+')) && !digits.startsWith(QLatin1Char('-'))) {
            if (number > 0xFFFFFFu)
                return TCustomColor::ccOther;
            color = static_cast<TColor>(number);
            return TCustomColor::ccColor;
        }
    }
    // Colour names (and the other colour texts of the design rows).
    TColor named = 0;
    if (!TryStringToColor(text, named))
        return TCustomColor::ccInvalid;
    // A named colour outside 0 to 0xFFFFFF, negative ones included, has no plain 24-bit value, so
    // it is reported as ccOther rather than ccInvalid.
    if (named < 0 || named > 0xFFFFFF)
        return TCustomColor::ccOther;
    color = named;
    return TCustomColor::ccColor;
}

QString CustomColorToString(TColor color)
{
    // Only the low 24 bits are kept, padded with zeros to six upper-case digits: 255 gives
    // "0000FF".
    return QStringLiteral("%1")
        .arg(static_cast<uint32_t>(color) & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
        .toUpper();
}

TTessarineIni ReadTessarineIni(const TIniFile &ini, const TTessarineIniContext &context)
{
    TTessarineIni s;
    // The reader records straight into s.Mended, so the returned settings carry the list of every
    // replaced key.
    TReader r(ini, s.Mended, context.ScreenAreas);

    // ProgramFolder is joined with no separator added, so it is expected to end with one.
    s.CaptionsFile = r.String(kDefaults, QStringLiteral("CaptionsFile"),
                              context.ProgramFolder + QStringLiteral("captions.txt"));

    s.MainMaximized = r.Bool(kMain, QStringLiteral("Maximized"), false);
    s.MainTop = r.Coordinate(kMain, QStringLiteral("Top"), 0);
    s.MainLeft = r.Coordinate(kMain, QStringLiteral("left"), 0);
    s.MainWidth = r.Size(kMain, QStringLiteral("width"), 570);
    s.MainHeight = r.Size(kMain, QStringLiteral("height"), 402);
    // Checked only after the size is read, since whether a screen shows the window depends on its
    // size; the main window falls back to 0, 0.
    r.OnScreen(kMain, s.MainTop, s.MainLeft, QSize(s.MainWidth, s.MainHeight), 0, 0);

    s.GroupTop = r.Coordinate(kGroup, QStringLiteral("Top"), 0);
    s.GroupLeft = r.Coordinate(kGroup, QStringLiteral("left"), 0);
    s.GroupWidth = r.Size(kGroup, QStringLiteral("width"), 277);
    s.GroupHeight = r.Size(kGroup, QStringLiteral("height"), 366);
    r.OnScreen(kGroup, s.GroupTop, s.GroupLeft, QSize(s.GroupWidth, s.GroupHeight), 0, 0);

    // Each default follows the windows placed before it, beside or below it with room for the
    // frames, so that on a first start none covers another: the options window right of the main
    // window, the size window under the main window and the preview under the size window. The
    // options window's height changes with its page and the rows shown, so nothing is put under it.
    const int objectTop = s.MainTop + 55;
    // Built from the main window's place after OnScreen may have moved it. Example: main left 0
    // and width 570 put the options window at 570 plus the frame width, 55 below the main window's
    // top.
    const int objectLeft = s.MainLeft + s.MainWidth + WindowFrameAllowance.width();
    s.ObjectWindowTop = r.Coordinate(kObject, QStringLiteral("Top"), objectTop);
    s.ObjectWindowLeft = r.Coordinate(kObject, QStringLiteral("left"), objectLeft);
    r.OnScreen(kObject, s.ObjectWindowTop, s.ObjectWindowLeft,
               QSize(context.ObjectWindowWidth, context.ObjectWindowHeight), objectTop, objectLeft);
    // Example: the main window's default top 0 and height 402 put the size window at 402 plus the
    // frame height, 10 right of the main window's left edge.
    const int positionTop = s.MainTop + s.MainHeight + WindowFrameAllowance.height();
    const int positionLeft = s.MainLeft + 10;
    s.PositionWindowTop = r.Coordinate(kPosition, QStringLiteral("Top"), positionTop);
    s.PositionWindowLeft = r.Coordinate(kPosition, QStringLiteral("left"), positionLeft);
    r.OnScreen(kPosition, s.PositionWindowTop, s.PositionWindowLeft,
               QSize(context.PositionWindowWidth, context.PositionWindowHeight), positionTop, positionLeft);
    // Built from the position window's final place, so that window must be read and checked before
    // this line.
    const int previewTop = s.PositionWindowTop + context.PositionWindowHeight + WindowFrameAllowance.height();
    const int previewLeft = s.PositionWindowLeft;
    s.PreviewWindowTop = r.Coordinate(kPreview, QStringLiteral("Top"), previewTop);
    s.PreviewWindowLeft = r.Coordinate(kPreview, QStringLiteral("left"), previewLeft);
    r.OnScreen(kPreview, s.PreviewWindowTop, s.PreviewWindowLeft,
               QSize(context.PreviewWindowWidth, context.PreviewWindowHeight), previewTop, previewLeft);

    s.AdvancedMode = r.Bool(kDefaults, QStringLiteral("AdvancedMode"), false);
    s.ShowTips = r.Bool(kDefaults, QStringLiteral("ShowTips"), true);
    s.SavedFirstTemplate = r.Bool(kDefaults, QStringLiteral("SavedFirstTemplate"), false);
    // ImageExportFilter counts from 1 up to ExportFilterCount, while ReplaceMode and
    // DefaultImageType count from 0 up to their count less one.
    s.ImageExportFilter = r.Int(kDefaults, QStringLiteral("ImageExportFilter"), 2, 1, ExportFilterCount);
    s.AutoOpenFD = r.Bool(kDefaults, QStringLiteral("AutoOpenFD"), false);
    s.AutoAddAnimProp = r.Bool(kDefaults, QStringLiteral("AutoAddAnimProp"), true);
    s.AutoAddTextObject = r.Bool(kDefaults, QStringLiteral("AutoAddTextObject"), true);
    s.ReplaceMode = r.Int(kDefaults, QStringLiteral("ReplaceMode"), 1, 0, ReplaceModeCount - 1);
    s.AnimationSpeed = r.Int(kDefaults, QStringLiteral("AnimationSpeed"), 25, 0, MaxAnimationSpeed);
    s.BitmapSize = r.Int(kDefaults, QStringLiteral("BitmapSize"), 32, 1, MaxBitmapSize);
    s.ExportDir = r.String(kDefaults, QStringLiteral("ExportDir"), context.HomeFolder);
    s.DefaultImageType = r.Int(kDefaults, QStringLiteral("DefaultImageType"), 0, 0, ImageTypeCount - 1);

    s.ObjectToolbar = r.Bool(kDefaults, QStringLiteral("ObjectToolbar"), true);
    s.GeneralToolbar = r.Bool(kDefaults, QStringLiteral("GeneralToolbar"), true);
    s.FrameToolbar = r.Bool(kDefaults, QStringLiteral("FrameToolbar"), true);
    s.ShowToolButtonCaptions = r.Bool(kDefaults, QStringLiteral("ShowToolButtonCaptions"), true);
    s.ObjectOptionsToolbar = r.Bool(kDefaults, QStringLiteral("ObjectOptionsToolbar"), true);
    s.ButtonOptionsToolbar = r.Bool(kDefaults, QStringLiteral("ButtonOptionsToolbar"), true);
    s.ImageSpeedbar = r.Bool(kDefaults, QStringLiteral("ImageSpeedbar"), true);

    s.GeneralToolbarPos = r.Toolbar(QStringLiteral("GeneralToolbar"), context.GeneralToolbarPos);
    s.ObjectToolbarPos = r.Toolbar(QStringLiteral("ObjectToolbar"), context.ObjectToolbarPos);
    s.FrameToolbarPos = r.Toolbar(QStringLiteral("FrameToolbar"), context.FrameToolbarPos);
    s.ButtonToolbarPos = r.Toolbar(QStringLiteral("ButtonToolbar"), context.ButtonToolbarPos);
    s.ObjectOptionsToolbarPos =
        r.Toolbar(QStringLiteral("ObjectOptionsToolbar"), context.ObjectOptionsToolbarPos);

    s.CellViewScrollBox = r.Bool(kDefaults, QStringLiteral("CellViewScrollBox"), false);

    // Each slot is kept as "ColorA=text" and so on, with an empty text for a slot the settings
    // file lacks; WriteTessarineIni finds the slots again by key.
    for (int i = 0; i < 16; ++i) {
        const QString key = TessarineIniCustomColorKey(i);
        s.CustomColors << key + QLatin1Char('=') + r.CustomColor(key);
    }

    // The range check comes first, then the limit by the main window's width, so MainWidth must
    // already be read; CellSplitter is limited the same way by MainHeight.
    s.Splitter = r.Int(kDefaults, QStringLiteral("Splitter"), 230, 0, MaxSplitter);
    s.Splitter = r.Splitter(QStringLiteral("Splitter"), s.Splitter, s.MainWidth, Qt::Horizontal);
    s.CellSplitter = r.Int(kDefaults, QStringLiteral("CellSplitter"), 55, 0, MaxSplitter);
    s.CellSplitter = r.Splitter(QStringLiteral("CellSplitter"), s.CellSplitter, s.MainHeight, Qt::Vertical);
    s.AntiAlias = r.Bool(kDefaults, QStringLiteral("AntiAlias"), true);
    s.ShowHints = r.Bool(kDefaults, QStringLiteral("Show Hints"), true);
    s.LastOpened = r.String(kDefaults, QStringLiteral("Last Opened"), QString());
    return s;
}

void ReadTessarineIniAtActivation(const TIniFile &ini, TTessarineIni &settings)
{
    TReader r(ini, settings.Mended);
    // The main width is read again with its own default of 480 into a separate field, leaving
    // MainWidth as start-up read it; anything replaced is added to the same Mended list.
    settings.MainWidthAtActivate = r.Size(kMain, QStringLiteral("width"), 480);
    settings.PreviewWindowVisible = r.Bool(kPreview, QStringLiteral("Visible"), true);
    settings.PositionWindowVisible = r.Bool(kPosition, QStringLiteral("Visible"), true);
}

bool WriteTessarineIni(TIniFile &ini, const TTessarineIni &s)
{
    bool ok = true;
    // Using &= lets every later write still be attempted after one fails, and the result is false
    // when any one of them failed.
    auto writeInt = [&](const QString &section, const QString &key, int v) {
        ok &= ini.WriteInteger(section, key, v);
    };
    auto writeBool = [&](const QString &section, const QString &key, bool v) {
        ok &= ini.WriteBool(section, key, v);
    };
    auto writeString = [&](const QString &section, const QString &key, const QString &v) {
        ok &= ini.WriteString(section, key, v);
    };

    writeInt(kMain, QStringLiteral("Top"), s.MainTop);
    writeInt(kMain, QStringLiteral("left"), s.MainLeft);
    writeInt(kMain, QStringLiteral("width"), s.MainWidth);
    writeInt(kMain, QStringLiteral("height"), s.MainHeight);
    writeBool(kMain, QStringLiteral("Maximized"), s.MainMaximized);
    writeInt(kGroup, QStringLiteral("Top"), s.GroupTop);
    writeInt(kGroup, QStringLiteral("left"), s.GroupLeft);
    writeInt(kGroup, QStringLiteral("width"), s.GroupWidth);
    writeInt(kGroup, QStringLiteral("height"), s.GroupHeight);
    writeInt(kObject, QStringLiteral("Top"), s.ObjectWindowTop);
    writeInt(kObject, QStringLiteral("left"), s.ObjectWindowLeft);
    writeInt(kPosition, QStringLiteral("Top"), s.PositionWindowTop);
    writeInt(kPosition, QStringLiteral("left"), s.PositionWindowLeft);
    writeBool(kPosition, QStringLiteral("Visible"), s.PositionWindowVisible);
    writeInt(kPreview, QStringLiteral("Top"), s.PreviewWindowTop);
    writeInt(kPreview, QStringLiteral("left"), s.PreviewWindowLeft);
    writeBool(kPreview, QStringLiteral("Visible"), s.PreviewWindowVisible);

    writeBool(kDefaults, QStringLiteral("ShowTips"), s.ShowTips);
    writeBool(kDefaults, QStringLiteral("SavedFirstTemplate"), s.SavedFirstTemplate);
    writeString(kDefaults, QStringLiteral("ExportDir"), s.ExportDir);
    writeInt(kDefaults, QStringLiteral("ImageExportFilter"), s.ImageExportFilter);
    writeInt(kDefaults, QStringLiteral("BitmapSize"), s.BitmapSize);
    writeInt(kDefaults, QStringLiteral("ReplaceMode"), s.ReplaceMode);
    writeInt(kDefaults, QStringLiteral("AnimationSpeed"), s.AnimationSpeed);
    writeInt(kDefaults, QStringLiteral("DefaultImageType"), s.DefaultImageType);
    writeInt(kDefaults, QStringLiteral("Splitter"), s.Splitter);
    writeInt(kDefaults, QStringLiteral("CellSplitter"), s.CellSplitter);
    writeBool(kDefaults, QStringLiteral("AntiAlias"), s.AntiAlias);
    writeBool(kDefaults, QStringLiteral("Show Hints"), s.ShowHints);
    writeString(kDefaults, QStringLiteral("Last Opened"), s.LastOpened);
    writeBool(kDefaults, QStringLiteral("ObjectToolbar"), s.ObjectToolbar);
    writeBool(kDefaults, QStringLiteral("GeneralToolbar"), s.GeneralToolbar);
    writeBool(kDefaults, QStringLiteral("FrameToolbar"), s.FrameToolbar);
    writeBool(kDefaults, QStringLiteral("ObjectOptionsToolbar"), s.ObjectOptionsToolbar);
    writeBool(kDefaults, QStringLiteral("ButtonOptionsToolbar"), s.ButtonOptionsToolbar);
    writeBool(kDefaults, QStringLiteral("ImageSpeedbar"), s.ImageSpeedbar);
    writeBool(kDefaults, QStringLiteral("AdvancedMode"), s.AdvancedMode);
    writeBool(kDefaults, QStringLiteral("CellViewScrollBox"), s.CellViewScrollBox);
    writeBool(kDefaults, QStringLiteral("ShowToolButtonCaptions"), s.ShowToolButtonCaptions);

    // The same prefixes the reader uses, each giving a "Top" and a "Left" key in the Toolbars
    // section; the order here is only the order of writing.
    const std::pair<const char *, const TToolbarPlacement *> bars[] = {
        {"GeneralToolbar", &s.GeneralToolbarPos},
        {"FrameToolbar", &s.FrameToolbarPos},
        {"ObjectToolbar", &s.ObjectToolbarPos},
        {"ButtonToolbar", &s.ButtonToolbarPos},
        {"ObjectOptionsToolbar", &s.ObjectOptionsToolbarPos},
    };
    for (const auto &[prefix, pos] : bars) {
        writeInt(kToolbars, QString::fromLatin1(prefix) + QStringLiteral("Top"), pos->Top);
        writeInt(kToolbars, QString::fromLatin1(prefix) + QStringLiteral("Left"), pos->Left);
    }

    writeBool(kDefaults, QStringLiteral("AutoOpenFD"), s.AutoOpenFD);
    writeBool(kDefaults, QStringLiteral("AutoAddAnimProp"), s.AutoAddAnimProp);
    writeBool(kDefaults, QStringLiteral("AutoAddTextObject"), s.AutoAddTextObject);

    // A slot whose entry is missing from CustomColors is written as an empty text, since
    // CustomColorValue returns empty on no match.
    for (int i = 0; i < 16; ++i) {
        const QString key = TessarineIniCustomColorKey(i);
        writeString(kCustomColors, key, CustomColorValue(s.CustomColors, key));
    }
    return ok;
}
