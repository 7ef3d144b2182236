#pragma once

#include <QString>

#include <functional>

class QGroupBox;
class QSpinBox;
class QWidget;
class TBitmap;
class TEditorServices;

// Pictures become frames: for each picture a new frame right after the active one (with an
// animation group and no text object, whatever the settings say), holding one image object
// whose picture it is. picture(k, bitmap) gives picture k, false to skip it; rows(rowName) is then
// given the new object's row name to write its rows. The two settings and the page that was
// active are given back on every path, also when an exception ends the insertion.
void InsertPictureFrames(TEditorServices &editor, int count, const std::function<bool(int k, TBitmap &picture)> &picture,
                         const std::function<void(const QString &rowName)> &rows);

// The row of the design named so gets the text, when it exists; false when it does not.
bool SetDesignRow(TEditorServices &editor, const QString &name, const QString &text);
bool DesignRowExists(TEditorServices &editor, const QString &name);

// The "Top:" and "Left:" spin edits (0 and up) of where the inserted objects go, in a group.
QGroupBox *OffsetGroup(QWidget *parent, const QString &caption, QSpinBox *&top, QSpinBox *&left);
