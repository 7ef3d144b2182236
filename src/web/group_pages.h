#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The pages of the button-group generator, built without any window so that they can be checked
// line by line: "htmlbtns.htm" (one image tag per caption) and "javabtns.htm" (the shipped roll-over
// script with one preload block per caption and one anchor per caption).

enum TGroupButtonType : int { gbSingle = 0, gbUpDown = 1, gbUpDownOver = 2 };

// The script file needs this many lines: the preload blocks go in before its 14th.
inline constexpr int GroupScriptInsertIndex = 13;

// One line of the captions list, with the names its files and script objects get.
struct TGroupButton
{
    QString Caption;    // the line with every "|" turned into a carriage return
    QString BaseName;   // the file name without state and extension
    QString Identifier; // the name the script knows its images by
    bool Blank = false; // a blank caption gives images but no page line
};

// The names of a run. A non-blank caption whose base name an earlier line already has gets "2",
// "3", ... appended, so that no image replaces another made in the same run; its script name is
// made unique among the non-blank captions the same way.
QList<TGroupButton> GroupButtons(const QStringList &captionLines, const QString &prefix);

// The file of one image of a button: folder + base name (+ "_up" ...) + "." + extension.
QString GroupImageFile(const QString &folder, const TGroupButton &button, const QString &state,
                       const QString &extension);

// The page lines; width and height are the images' own sizes.
QString GroupAnchorLine(TGroupButtonType type, const TGroupButton &button, int width, int height,
                        const QString &extension);
QString GroupPreloadBlock(const TGroupButton &button, int width, int height, const QString &extension);
QString GroupOverPreloadBlock(const TGroupButton &button, int width, int height, const QString &extension);
QString GroupImageTagLine(const TGroupButton &button, int width, int height, const QString &extension);

// A page as a list of items; an item may hold several lines.
class TGroupPage
{
public:
    // The roll-over page starts as the script file followed by the body comment.
    void StartScript(const QStringList &scriptLines);
    // The anchor goes to the end; the preload blocks before the 14th line, the over block first, so
    // the last caption's blocks come first.
    void AddScriptButton(TGroupButtonType type, const TGroupButton &button, int width, int height,
                         const QString &extension);
    // The head comment in front of everything.
    void FinishScript();
    void AddImageTag(const TGroupButton &button, int width, int height, const QString &extension);

    // Written one after the other, each followed by CR LF.
    const QStringList &Items() const { return FItems; }

private:
    QStringList FItems;
};
