#pragma once

#include <QHash>
#include <QString>

class TPropGridTextRow;

// The names of the components the main form owns: every row of every page, the grids, and any other
// component the editor names (object controls). Names are unique over the whole design and compare
// ignoring case; an empty name is allowed any number of times and is never registered.
class TNameRegistry
{
public:
    // False when another component holds the name already; registering the same component under
    // its own name again is a no-op that succeeds.
    bool Register(const QString &name, const void *component);
    bool RegisterRow(const QString &name, TPropGridTextRow *row);
    // Removes the name only when it belongs to component; false otherwise.
    bool Unregister(const QString &name, const void *component);
    // Moves component from oldName to newName; false (and nothing changed) when newName is taken.
    bool Rename(const QString &oldName, const QString &newName, const void *component);

    bool IsTaken(const QString &name) const;
    const void *Find(const QString &name) const;          // nullptr when absent
    TPropGridTextRow *FindRow(const QString &name) const; // nullptr when absent or not a row
    // The name as registered, in its own case; empty when absent.
    QString Spelling(const QString &name) const;
    int Count() const { return static_cast<int>(FEntries.size()); }
    void Clear() { FEntries.clear(); }

    // prefix + n for the first n = 0, 1, 2, ... that no component holds.
    QString FirstFreeName(const QString &prefix) const;
    int FirstFreeNumber(const QString &prefix) const;

private:
    struct TEntry
    {
        QString Name;
        const void *Component = nullptr;
        TPropGridTextRow *Row = nullptr;
    };
    bool Add(const QString &name, const void *component, TPropGridTextRow *row);
    QHash<QString, TEntry> FEntries; // keyed by the lower-case name
};
