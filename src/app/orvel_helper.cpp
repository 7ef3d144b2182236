/*
 * Holds the helper window's state: the first-time flag, the do-not-show flag and the window
 * position. SetINIFilename loads them from section OrvelHelper of an INI file, and WriteSettings
 * stores them back; the destructor calls WriteSettings when a file name is set. ShowHelper does
 * nothing until SetHelperFilename has accepted an existing file, and it accepts one only after
 * SetBaseForm has been called. ShowHelper builds the tool window once, keeps it in a QPointer and
 * moves it onto a screen when its stored place lies off every screen.
 */
#include "app/orvel_helper.h"

#include "model/tessarine_ini.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {
const QString HelperSection = QStringLiteral("OrvelHelper");
constexpr int DefaultTop = 75;
constexpr int DefaultLeft = 200;
} // namespace

TOrvelHelper::TOrvelHelper(QObject *owner) : QObject(owner)
{
    setObjectName("OrvelHelper1");
}

TOrvelHelper::~TOrvelHelper()
{
    if (!FINIFilename.isEmpty())
        WriteSettings();
    // FWindow is a QPointer, so data() is null if the window was already destroyed, for example
    // with its base form; deleting null does nothing.
    delete FWindow.data();
}

void TOrvelHelper::SetHelperFilename(const QString &value)
{
    // A rejected name (no base form yet, or not an existing file) keeps the previous
    // FHelperFilename but clears FPageFileLoaded, which stops ShowHelper.
    if (FBaseForm && QFileInfo(value).isFile()) {
        FHelperFilename = value;
        FPageFileLoaded = true;
    } else {
        FPageFileLoaded = false;
    }
}

void TOrvelHelper::SetINIFilename(const QString &value)
{
    FINIFilename = value;
    // An empty name reads nothing and also stops the destructor from writing settings.
    if (value.isEmpty())
        return;
    const TIniFile ini(value);
    FStopShowing = ini.ReadBool(HelperSection, "StopShowingHelper", false);
    // A damaged position would put the window out of reach for good, as it is written back at exit.
    const auto coordinate = [&ini](const char *key, int def) {
        const int value = ini.ReadInteger(HelperSection, key, def);
        using TessarineIniLimits::MaxCoordinate;
        // A stored Top beyond plus or minus MaxCoordinate falls back to 75, and a bad Left falls
        // back to 200.
        return value < -MaxCoordinate || value > MaxCoordinate ? def : value;
    };
    FDlgTop = coordinate("Top", DefaultTop);
    FDlgLeft = coordinate("Left", DefaultLeft);
    FFirstTime = ini.ReadBool(HelperSection, "FirstTime", true);
}

void TOrvelHelper::SetStopShowing(bool value)
{
    FStopShowing = value;
    if (FDNShowCheck)
        FDNShowCheck->setChecked(value);
}

void TOrvelHelper::ShowHelper()
{
    if (!FPageFileLoaded)
        return;
    // The flag is cleared before anything is shown, so a later WriteSettings stores FirstTime as
    // false.
    FFirstTime = false;
    // The window is built only once; later calls move the existing window and show it again.
    if (!FWindow) {
        auto *window = new QWidget(FBaseForm, Qt::Tool);
        window->setObjectName("OrvelHelperWindow");
        window->setWindowTitle(tr("Helper"));
        auto *layout = new QVBoxLayout(window);
        layout->addWidget(new QLabel(tr("Welcome to Quillora."), window), 1);
        FDNShowCheck = new QCheckBox(tr("Do not show this helper at start-up"), window);
        FDNShowCheck->setObjectName("DNShowCB");
        FDNShowCheck->setChecked(FStopShowing);
        // clicked is emitted only for user clicks, not for setChecked in SetStopShowing, so
        // OnDNShowClick reports only the user's changes.
        connect(FDNShowCheck, &QCheckBox::clicked, this, [this](bool checked) {
            FStopShowing = checked;
            if (OnDNShowClick)
                OnDNShowClick(this);
        });
        layout->addWidget(FDNShowCheck);
        window->resize(260, 320);
        FWindow = window;
    }
    FWindow->move(FDlgLeft, FDlgTop);
    // A place no screen shows (the settings file remembers it) would hide the window for good.
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QRect frame = FWindow->frameGeometry();
    // An empty screen list skips the check. For example, a stored Left of 5000 with one 1920-wide
    // screen meets no screen, so the window is moved.
    if (!screens.isEmpty() && std::none_of(screens.begin(), screens.end(), [&frame](const QScreen *screen) {
            return screen->availableGeometry().intersects(frame);
        })) {
        const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
        // The default place is kept if the window there would reach the primary screen; otherwise
        // the window goes to the primary screen's top-left. The new place is stored so that it is
        // saved at exit.
        const QPoint place = primary.intersects(QRect(QPoint(DefaultLeft, DefaultTop), frame.size()))
                                 ? QPoint(DefaultLeft, DefaultTop)
                                 : primary.topLeft();
        FWindow->move(place);
        FDlgLeft = place.x();
        FDlgTop = place.y();
    }
    FWindow->show();
}

bool TOrvelHelper::WriteSettings()
{
    // The live window's position is saved, so a move the user made survives. Without a window, the
    // loaded or set values are written.
    if (FWindow) {
        FDlgTop = FWindow->y();
        FDlgLeft = FWindow->x();
    }
    TIniFile ini(FINIFilename);
    // &= still runs every later write after a failure, so all four keys are tried and the result
    // is false if any write failed.
    bool ok = ini.WriteBool(HelperSection, "StopShowingHelper", FStopShowing);
    ok &= ini.WriteInteger(HelperSection, "Top", FDlgTop);
    ok &= ini.WriteInteger(HelperSection, "Left", FDlgLeft);
    ok &= ini.WriteBool(HelperSection, "FirstTime", FFirstTime);
    return ok;
}
