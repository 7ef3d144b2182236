#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>
#include <QStringList>

// The skins of the window-control library. A folder "skins" beside the program holds, for each skin,
// a listing file "<Name>_d.dsf" (its presence lists the skin) and the skin "<Name>.dsf": UTF-8 text
// of palette colours and a Qt style sheet, drawn over the Fusion style.
//
//     ; a comment
//     [Palette]
//     Window=#ece9d8
//     Disabled.WindowText=#a0a0a0
//     [StyleSheet]
//     QWidget[SkinDataName="panel"] { background: #ece9d8; }
//
// Palette lines name a role of QPalette, optionally after "Disabled." or "Inactive." (else they set
// every group). Everything after "[StyleSheet]" is the style sheet as it stands.

// The skins a folder lists, by name, sorted: every "<Name>_d.dsf" of any attributes, named by the part
// before the final "_d.dsf"; names that begin with "." are skipped. Empty without the folder.
QStringList ListSkins(const QString &folder);

struct TSkinColor
{
    QPalette::ColorGroup Group; // QPalette::All for every group
    QPalette::ColorRole Role;
    QColor Color;
};

struct TSkinData
{
    QList<TSkinColor> Colors;
    QString StyleSheet;

    // The palette with the skin's colours over base.
    QPalette Palette(const QPalette &base) const;
};

// The largest skin file read.
constexpr qint64 MaxSkinFileBytes = 1 << 20;

// Reads a skin file into skin. Empty on success, else the message for the user (the file's own
// messages, or "<file> is not a skin file" for anything that does not read as above); skin is then
// unchanged.
QString ReadSkinFile(const QString &fileName, TSkinData &skin);
// The same of the file's bytes; fileName names it in the message.
QString ParseSkin(const QByteArray &bytes, const QString &fileName, TSkinData &skin);
