#pragma once

#include "wizard/wizard_design.h"
#include "wizard/wizard_renderer.h"

#include <QString>

#include <functional>

class TIniFile;

// Template files (".3DB", INI format) and their ".bmp" previews: the whole design of the wizard,
// saved and read key by key.
class TWizardTemplates
{
public:
    TWizardTemplates(TWizardDesign &design, TWizardRenderer &renderer);

    // Writes the preview picture as a BMP file; throws when it cannot.
    std::function<void(const QString &fileName, TBitmap &picture)> SavePreview;

    // What the window shows: its caption, the first status panel, and the current template.
    QString Caption;
    QString StatusText;
    QString TemplateFileName;

    // Writes the template and its preview. Returns the message to show, empty on success.
    QString SaveFormatFile(const QString &fileName);
    // Reads the template into the design and renders. Every key that is missing takes its
    // default; an error of the reading or the rendering is passed on after the design has been
    // brought to a consistent state and rendered.
    void LoadFormatFile(const QString &fileName);

    // The same design to and from a template's text alone, held in memory (TIniFile::TInMemory):
    // no preview, caption or current template, and relative picture names are looked for among
    // the shipped files only. Saving throws when the text cannot be written.
    void SaveFormatText(TIniFile &ini);
    void LoadFormatText(TIniFile &ini);

    // The preview beside a template: the same path with the extension ".bmp".
    static QString PreviewFileName(const QString &fileName);

private:
    // fileName is empty for a text in memory.
    void Load(TIniFile &ini, const QString &fileName);

    TWizardDesign &FDesign;
    TWizardRenderer &FRenderer;
};
