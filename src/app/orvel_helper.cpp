#include "app/orvel_helper.h"

#include "model/tessarine_ini.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {
const QString HelperSection = QStringLiteral("OrvelHelper");
}

TOrvelHelper::TOrvelHelper(QObject *owner) : QObject(owner)
{
    setObjectName("OrvelHelper1");
}

TOrvelHelper::~TOrvelHelper()
{
    if (!FINIFilename.isEmpty())
        WriteSettings();
    delete FWindow.data();
}

void TOrvelHelper::SetHelperFilename(const QString &value)
{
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
    if (value.isEmpty())
        return;
    const TIniFile ini(value);
    FStopShowing = ini.ReadBool(HelperSection, "StopShowingHelper", false);
    // A damaged position would put the window out of reach for good, as it is written back at exit.
    const auto coordinate = [&ini](const char *key, int def) {
        const int value = ini.ReadInteger(HelperSection, key, def);
        using TessarineIniLimits::MaxCoordinate;
        return value < -MaxCoordinate || value > MaxCoordinate ? def : value;
    };
    FDlgTop = coordinate("Top", 75);
    FDlgLeft = coordinate("Left", 200);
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
    FFirstTime = false;
    if (!FWindow) {
        auto *window = new QWidget(FBaseForm, Qt::Tool);
        window->setObjectName("OrvelHelperWindow");
        window->setWindowTitle(tr("Helper"));
        auto *layout = new QVBoxLayout(window);
        layout->addWidget(new QLabel(tr("Welcome to Quillora."), window), 1);
        FDNShowCheck = new QCheckBox(tr("Do not show this helper at start-up"), window);
        FDNShowCheck->setObjectName("DNShowCB");
        FDNShowCheck->setChecked(FStopShowing);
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
    FWindow->show();
}

void TOrvelHelper::WriteSettings()
{
    if (FWindow) {
        FDlgTop = FWindow->y();
        FDlgLeft = FWindow->x();
    }
    TIniFile ini(FINIFilename);
    ini.WriteBool(HelperSection, "StopShowingHelper", FStopShowing);
    ini.WriteInteger(HelperSection, "Top", FDlgTop);
    ini.WriteInteger(HelperSection, "Left", FDlgLeft);
    ini.WriteBool(HelperSection, "FirstTime", FFirstTime);
}
