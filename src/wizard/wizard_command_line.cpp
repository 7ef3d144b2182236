/*
 * Reads the wizard's command-line switches into a TWizardCommandLine and applies them to the
 * wizard. InitializeLoad parses the parameters, checks the named files for an automatic run, loads
 * the template, applies the size overrides and the captions, and exports when "/auto" was given.
 * Errors leave as std::runtime_error.
 */
#include "wizard/wizard_command_line.h"

#include "platform/paths.h"
#include "platform/str_to_int.h"
#include "wizard/button_wizard.h"
#include "wizard/wizard_export.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <stdexcept>

namespace {

// A captions file larger than this is no captions file.
constexpr qint64 MaxCaptionsFileSize = 4 * 1024 * 1024;

QString ValueOf(const QString &param)
{
    // Example: "/output=a=b" gives "a", and a parameter without "=" gives an empty value.
    const qsizetype eq = param.indexOf(u'=');
    if (eq < 0)
        return {};
    const qsizetype next = param.indexOf(u'=', eq + 1);
    return param.mid(eq + 1, next < 0 ? -1 : next - eq - 1);
}

QStringList ReadCaptions(const QString &fileName)
{
    QFile file(fileName);
    // A file over the size limit throws the same open error as one that cannot be opened.
    if (QFileInfo(fileName).size() > MaxCaptionsFileSize || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Cannot open file %1").arg(fileName).toStdString());
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

} // namespace

TWizardCommandLine TWizardCommandLine::Parse(const QStringList &params)
{
    TWizardCommandLine c;
    if (params.size() < 2)
        return c;
    // Every parameter is checked against each switch, so a repeated switch keeps its last value.
    for (const QString &param : params) {
        const QString lower = param.toLower();
        auto is = [&](const char *sw) { return lower.startsWith(QLatin1String(sw)); };
        if (is("/profile=")) {
            const QString name = ValueOf(param);
            c.GivenTemplate = name;
            // The typed name is kept even when it is no file, so that MissingFiles can report it.
            if (!name.isEmpty() && QFileInfo(name).isFile())
                c.TemplateName = name;
        }
        if (is("/widthoverride="))
            c.WidthOverride = StrToInt(ValueOf(param));
        if (is("/heightoverride="))
            c.HeightOverride = StrToInt(ValueOf(param));
        if (is("/captions=")) {
            const QString name = ValueOf(param);
            c.GivenCaptions = name;
            if (!name.isEmpty() && QFileInfo(name).isFile())
                c.CaptionsFile = name;
        }
        if (is("/output="))
            c.OutputName = ValueOf(param);
        if (lower == QLatin1String("/auto"))
            c.Auto = true;
    }
    return c;
}

QStringList TWizardCommandLine::MissingFiles() const
{
    QStringList missing;
    for (const QString &name : {GivenTemplate, GivenCaptions})
        if (!name.isEmpty() && !QFileInfo(name).isFile())
            missing << name;
    return missing;
}

bool InitializeLoad(TButtonWizard &wizard, TWizardExport &exporter, const QStringList &params)
{
    TWizardDesign &d = wizard.Design;
    // With fewer than two parameters, the design is rendered as created when New1Click returns
    // false.
    if (params.size() < 2) {
        if (!wizard.New1Click())
            wizard.Renderer.RenderBtnClick();
        return false;
    }
    const TWizardCommandLine c = TWizardCommandLine::Parse(params);
    // The files are checked before anything is loaded, so a failed automatic run changes nothing.
    if (c.Auto) {
        QStringList errors;
        for (const QString &name : c.MissingFiles())
            errors << (QFileInfo::exists(name) ? QStringLiteral("%1 is not a file") : QStringLiteral("%1 does not exist"))
                          .arg(name);
        if (!errors.isEmpty())
            throw std::runtime_error(errors.join(u'\n').toStdString());
    }
    wizard.Templates.LoadFormatFile(c.TemplateName);
    d.Busy = true;
    // Only positive overrides apply; the default of -1 leaves the template's size unchanged.
    if (c.HeightOverride > 0) {
        d.ButtonHeight.Set(c.HeightOverride);
        d.Modified = true;
    }
    if (c.WidthOverride > 0) {
        d.ButtonWidth.Set(c.WidthOverride);
        d.Modified = true;
    }
    d.Busy = false;
    if (!c.CaptionsFile.isEmpty()) {
        d.Captions = ReadCaptions(c.CaptionsFile);
        d.Modified = true;
    }
    if (!c.Auto)
        return false;
    exporter.ExportImageFiles(c.OutputName, true);
    // The exported design counts as saved.
    d.Modified = false;
    return true;
}
