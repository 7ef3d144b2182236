#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TButtonWizard;

// The wizard's export: one picture per caption (or one for the first caption), with "Create
// JavaScript" a mouse-over twin of each and the roll-over page "javabtns.htm" beside them, whose
// script part comes from the shipped "javacode.txt". Nothing here shows anything: the question,
// the status texts and the breaks for pending messages are hooks the window fills.
class TWizardExport
{
public:
    explicit TWizardExport(TButtonWizard &wizard);

    // The wizard's own file-name rule: the characters servers and file systems treat specially
    // go, carriage returns go, A to Z become lower case; accented letters stay as they are
    // ("Über uns" gives "Überuns").
    static QString StandardizeFilename(const QString &s);
    // The script-file lines after which the preload blocks go.
    static constexpr int ScriptInsertIndex = 13;

    // The name the export dialog proposes: the first caption's file name ("button" when that is
    // empty) with the extension last chosen.
    QString ProposedFileName() const;
    // The dialog filter (1 BMP, 2 GIF, 3 JPEG, 4 PNG) the last extension selects; any other
    // extension keeps the current one.
    static int FilterIndexFor(const QString &extension, int currentIndex);
    static QString DialogFilter();
    // Whether the image I/O writes pictures under that name (known by its extension).
    static bool WritesFile(const QString &fileName);

    // The extension of the name last chosen in the dialog, with its dot and as typed.
    QString ImageExtension;
    // The "Transparent GIF" option: pictures saved as GIF get the background as transparent
    // colour, after the near-background colours have been cast to it.
    bool TransparentGIF = false;
    // The script file; the program folder's "javacode.txt" unless set.
    QString ScriptFile;

    // "You have multiple captions ...": true for Yes. Unset: No.
    std::function<bool()> AskExportAll;
    std::function<void(const QString &)> OnStatus;
    // Lets pending messages through (the window stays responsive during a long export).
    std::function<void()> ProcessMessages;
    // The refresh that ends an export run to its end; unset: the renderer's.
    std::function<void()> Refresh;

    // The export. Throws with the message to show: a script file that cannot be read or is too
    // short and a name without a picture format stop it before anything is written; a picture or
    // page that cannot be written ends it, the pictures written before stay. Returns whether a
    // page was written; its lines are then in PageLines.
    bool ExportImageFiles(const QString &fileName, bool exportAll);
    QStringList PageLines;

private:
    struct TNames
    {
        QString Identifier; // what the script knows the images by
        QString FileStem;   // the picture's file name without extension, in the page's folder
    };
    void SavePicture(const QString &fileName);
    void AddButtonLines(QStringList &page, const QString &caption, const TNames &names,
                        const QString &extension);
    void Status(const QString &text);
    void LetMessagesThrough();

    TButtonWizard &FWizard;
};
