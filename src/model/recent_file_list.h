#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The list of recently used files of a File menu, most recent first, kept in the settings section
// "RecentFiles" as "File0", "File1", ... Paths are compared as this file system compares them:
// names that differ only in letter case are two files.
class TRecentFileList
{
public:
    static constexpr int MaxListLimit = 35;
    static constexpr const char *Section = "RecentFiles";

    int MaxList() const { return FMaxList; }
    // Stores at most MaxListLimit (and no less than 0) and drops the entries beyond it.
    void SetMaxList(int value);

    const QStringList &Items() const { return FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }

    // Moves fileName to the top when the list holds it, else puts it there; the oldest entries
    // beyond MaxList go. An empty name changes nothing.
    void Add(const QString &fileName);
    void MoveToTop(int index);
    void RemoveAt(int index);
    void Clear() { FItems.clear(); }
    // Entries beyond MaxList go, from the end.
    void Trim();

    // Reads the section of the settings file: as many entries as the section has keys, entry i the
    // value of "File" + i (empty when absent), then every entry naming no existing file dropped, the
    // last first. False, with the list empty, when the file is there but cannot be read; the list
    // must then not be written back, or the entries it could not read would be lost.
    bool Load(const QString &iniFileName,
              const std::function<bool(const QString &)> &fileExists = DefaultFileExists);
    // Erases the section and writes the entries in order; false when the file could not be written.
    bool Save(const QString &iniFileName) const;

    static bool DefaultFileExists(const QString &fileName);

private:
    QStringList FItems;
    int FMaxList = 10;
};
