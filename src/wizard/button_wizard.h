#pragma once

#include "imageio/pictor_io.h"
#include "wizard/wizard_design.h"
#include "wizard/wizard_renderer.h"
#include "wizard/wizard_template.h"

#include <QString>

// The wizard below its window: the design, its renderer, its template files and the wizard's own
// image I/O, which reads picture fills and writes template previews with the export parameters
// shipped in "formats.prm".
class TButtonWizard
{
public:
    TButtonWizard();
    TButtonWizard(const TButtonWizard &) = delete;
    TButtonWizard &operator=(const TButtonWizard &) = delete;

    TWizardDesign Design;
    TWizardRenderer Renderer{Design};
    TWizardTemplates Templates{Design, Renderer};
    TPictorIO PictorIO1;

    // "New...": loads "new.3db" from the program folder; false when there is none.
    bool New1Click();

private:
    void LoadPicture(const QString &fileName, TBitmap &into);
    void SavePreview(const QString &fileName, TBitmap &picture);
};

// The wizard's settings file in the settings folder: it keeps the recent templates.
QString WizardSettingsFile();

// The wizard's settings were once kept in "WIZARD3D.INI": when the settings folder holds such a
// file (in any letter case) and no "calvento.ini", it is renamed to that, so that its recent
// templates carry over. Returns whether a file was renamed.
bool AdoptOldWizardSettings();
