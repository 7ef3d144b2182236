#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// A settings file with the rules of Windows profile files: section and key names ignore case,
// values are kept raw (no escaping, no quoting added; one pair of surrounding quotes is stripped on
// read), Booleans are written "1"/"0" and read as any non-zero integer, updates happen in place and
// keep the other lines, and every write reaches the disk at once.
class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    // A settings text held in memory alone: it starts as these bytes (as a file holding them would
    // read), reads and writes follow the same rules and no file is touched. For checking those rules
    // over many texts, where files on disk cost far more than the rules themselves.
    struct TInMemory
    {
        QByteArray Bytes;
    };
    explicit TIniFile(TInMemory text);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    QString FileName() const;
    // The text as it stands: the file's bytes as this object last read or wrote them.
    QByteArray Bytes() const;

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    // Each write goes to disk before it returns; false when the file could not be written.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);

    // Between these two, writes change the file's text in memory only and EndUpdate saves them at
    // once: one save for a whole template instead of one per key (each save syncs the disk, about
    // 8 ms, so a 70-key template took over half a second). Reads see the pending writes; other
    // objects on the file do not until EndUpdate. False when that save fails. A batch of reads
    // alone may be put between them too: the file is then read once, at BeginUpdate, whatever its
    // time stamps say, and EndUpdate writes nothing.
    void BeginUpdate();
    bool EndUpdate();

    bool SectionExists(const QString &section) const; // true when it holds a key
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSection(const QString &section) const; // the keys, in file order
    QStringList ReadSections() const;
    bool EraseSection(const QString &section);
    bool DeleteKey(const QString &section, const QString &key);

    // The work done by every settings file of the process so far, which grows with what is read,
    // not with the time it takes: a read that grew faster than its file shows here exactly.
    struct TWork
    {
        int64_t BytesRead = 0;   // read from disk
        int64_t LinesParsed = 0; // lines looked into, for the index and for queries
    };
    static TWork Work();

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};
