/*
 * Connects the wizard's image I/O to its renderer and its templates. The constructor loads the
 * shipped export parameters when they exist, then gives the renderer and the templates callbacks
 * that send picture reads and preview writes through the one PictorIO1. Each callback attaches the
 * caller's bitmap, runs the I/O, detaches the bitmap and turns an abort into std::runtime_error.
 * The free functions find the settings file and rename an old one into place.
 */
#include "wizard/button_wizard.h"

#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

TButtonWizard::TButtonWizard()
{
    const QString formats = ProgramFolder() + QStringLiteral("formats.prm");
    // A missing formats.prm is skipped, and PictorIO1 keeps the parameters it already has.
    if (QFileInfo(formats).isFile())
        PictorIO1.Params().LoadFromFile(formats);
    // The lambdas capture this, so the renderer and the templates reach the wizard's private
    // readers only while this object exists.
    Renderer.LoadPicture = [this](const QString &fileName, TBitmap &into) { LoadPicture(fileName, into); };
    Templates.SavePreview = [this](const QString &fileName, TBitmap &picture) {
        SavePreview(fileName, picture);
    };
}

void TButtonWizard::LoadPicture(const QString &fileName, TBitmap &into)
{
    PictorIO1.SetAttachedBitmap(&into);
    PictorIO1.LoadFromFile(fileName);
    const bool failed = PictorIO1.Aborting();
    // The bitmap is detached before either throw below, so an error does not leave PictorIO1
    // pointing at the caller's bitmap.
    PictorIO1.SetAttachedBitmap(nullptr);
    // The reader's own message is used when it has one. An abort with no message, or a read that
    // leaves the bitmap empty, gets the generic message with the file name.
    if (failed && !PictorIO1.LastError().isEmpty())
        throw std::runtime_error(PictorIO1.LastError().toStdString());
    if (failed || into.Empty())
        throw std::runtime_error(QStringLiteral("Cannot read the picture %1.").arg(fileName).toStdString());
}

void TButtonWizard::SavePreview(const QString &fileName, TBitmap &picture)
{
    PictorIO1.SetAttachedBitmap(&picture);
    PictorIO1.SaveToFile(fileName);
    const bool failed = PictorIO1.Aborting();
    PictorIO1.SetAttachedBitmap(nullptr);
    if (failed)
        throw std::runtime_error("preview not written");
}

bool TButtonWizard::New1Click()
{
    const QString name = FindFileIgnoringCase(ProgramFolder(), QStringLiteral("new.3db"));
    if (name.isEmpty())
        return false;
    Templates.LoadFormatFile(name);
    return true;
}

QString WizardSettingsFile()
{
    return SettingsFile(QStringLiteral("calvento.ini"));
}

bool AdoptOldWizardSettings()
{
    const QString current = WizardSettingsFile();
    // An existing calvento.ini always wins, so a later old file is never adopted over it.
    if (QFileInfo::exists(current))
        return false;
    const QString old = FindFileIgnoringCase(SettingsFolder(), QStringLiteral("WIZARD3D.INI"));
    return !old.isEmpty() && QFile::rename(old, current);
}
