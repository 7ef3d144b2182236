#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Field helpers on strings split at a one-character separator.
// The field at a 0-based index; empty past the last field.
QString GetField(const QString &s, QChar separator, int index);
// Removes the text up to and including the first separator from s and returns the text before it;
// without a separator returns the whole of s and empties it.
QString ExtractFirstField(QString &s, QChar separator);
// Fields taken off the front until the first empty one: "a.b.c" has 3, "" none, "a..b" 1.
int CountFields(QString s, QChar separator);

// Flags of TxmlReader::StringReplace.
enum TReplaceFlag : uint8_t { rfReplaceAll = 1, rfIgnoreCase = 2 };

// Reads a simple XML file into a flat list of entries, one per element, each named by the dotted path
// of element names that leads to it ("Dialog_Information.Window_Caption"), and answers look-ups by
// name. Not a general XML parser: it knows elements, text and processing instructions, and each tag
// is expected on a line of its own once the text has been split at every "<" and ">".
class TxmlReader
{
public:
    // A page file larger than this is not read: nothing such a file holds needs more.
    static constexpr int64_t MaxFileSize = 16 * 1024 * 1024;

    // The entries in document order, each "name=value"; a value of several lines holds CR LF.
    const QStringList &PassPADList() const { return FEntries; }

    bool RemoveRootTag = true;
    bool ConvertEntities = false;
    QString PreEntities = QStringLiteral("&,',>,<,\"");
    QString PostEntities = QStringLiteral("&amp;,&apos;,&gt;,&lt;,&quot;");

    // Replaces the entries by those of the file; 0 entries when it is missing, no regular file,
    // unreadable or larger than MaxFileSize, and LoadError says why. The bytes are Windows-1252 (or
    // UTF-8 after its signature).
    int LoadFromfile(const QString &fileName);
    // Why the last LoadFromfile read nothing ("<file> is not a file", ...); empty when it read.
    const QString &LoadError() const { return FLoadError; }
    // The same from the bytes of a file.
    int LoadFromBytes(const QByteArray &bytes);
    // Replaces the entries by those built from the lines; the last line is never examined, as after
    // loading a file it is the root's closing tag.
    int ParseXMLValues(const QStringList &lines);
    void EmptyXMLValues()
    {
        FEntries.clear();
        FLoadError.clear();
    }

    // The value of the first entry of that name, letter case ignored; empty when there is none.
    QString GetXMLValue(const QString &name) const;
    // The value of the location-th entry (from 1) whose name equals name exactly; empty when there
    // are fewer, and for a location below 1.
    QString GetXMLValueAtLocation(const QString &name, int location) const;

    // The entry line for a finished element; does not add it.
    QString AddToList(const QString &path, const QString &value) const;
    // The element name of a tag line; attributes stay part of it.
    static QString ReturnTag(const QString &line);
    static QString RemoveLastQualifier(const QString &path);
    // s with entities decoded in one pass: the result of one replacement is not decoded again.
    QString PreprocessEntities(const QString &s) const;
    // s with the first (rfReplaceAll: every) occurrence of oldPattern replaced; replaced text is not
    // searched again.
    static QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern,
                                 uint8_t flags);

private:
    QString Value(const QString &entry) const;

    QStringList FEntries;
    QString FLoadError;
};
