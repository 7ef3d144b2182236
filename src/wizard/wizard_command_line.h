#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TButtonWizard;
class TWizardExport;

// The switches of the wizard's command line: "/profile=", "/widthoverride=", "/heightoverride=",
// "/captions=", "/output=" with their values, and "/auto". A switch counts only at the start of a
// parameter (in any letter case) and "/auto" only as the whole parameter, so a path that holds
// such a text is never taken for a switch. A value runs from the first "=" to the next one or the
// end, letter case kept.
struct TWizardCommandLine
{
    QString TemplateName; // only a file that exists
    int WidthOverride = -1;
    int HeightOverride = -1;
    QString CaptionsFile; // only a file that exists
    QString OutputName;
    bool Auto = false;
    // The last "/profile=" and "/captions=" values, as typed.
    QString GivenTemplate;
    QString GivenCaptions;

    // The given template and captions names that are no file.
    QStringList MissingFiles() const;

    // params: the arguments without the program itself. A single parameter is no command line.
    // An override that is no whole number throws the conversion error.
    static TWizardCommandLine Parse(const QStringList &params);
};

// The wizard's start: with fewer than two parameters "new.3db" from the program folder (or the
// design as created, rendered); otherwise the template named (an empty name gives the reader's
// defaults), the size overrides, the captions file and, with "/auto", the export of every caption
// under the output name. Returns whether the automatic export ran (the window is then asked to
// close). An error throws its message; what was done before it stays. An automatic run whose
// template or captions file is missing does nothing and throws "<name> does not exist" (or "is not
// a file"): it would otherwise export a design nobody asked for and report success.
bool InitializeLoad(TButtonWizard &wizard, TWizardExport &exporter, const QStringList &params);
