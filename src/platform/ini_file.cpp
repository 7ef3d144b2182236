#include "platform/ini_file.h"

#include "platform/cp1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

// SimpleIni is used header-only, without its Unicode converters: we hand it UTF-8 bytes and do every
// text conversion ourselves.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

// How the Windows profile rules map onto SimpleIni, and where our layer has to step in:
// - Case: CSimpleIniA is SimpleIni's case-insensitive form (CSimpleIniCaseA is the case-sensitive
//   one, despite the name). It folds ASCII letters only, as does every name this program uses.
// - Raw values: quote parsing, multi-line values and escapes are off; spaces around "=" are off.
//   Stripping one pair of surrounding quotes on read is done here.
// - Duplicate keys: Windows reads the first. Multi-key mode keeps every line and returns the first;
//   an update replaces the first one in place and drops the (never read) later duplicates.
// - Duplicate sections: Windows only ever looks into the first section of a name; SimpleIni would
//   merge them. Every later header of a name already seen is renamed on load to a hidden name that no
//   look-up can match, and renamed back on saving, so those lines stay in the file untouched.
// - Name look-up: names are compared as text, ignoring case, after decoding: a name stored in
//   Windows-1252 by an older program is found by the same text that listing the file gives.
// - Updates in place: SimpleIni re-creates a replaced key under the spelling it is given, so we pass
//   the spelling already in the file; position and comment are kept by SimpleIni.
// - Comments: SimpleIni keeps comments that stand before a section or key, but drops those after
//   the last entry of the file. We cut that tail off before parsing and put it back on saving.
//   Blank-line layout is SimpleIni's own on saving. Lines it cannot parse (a "[" without "]", one
//   starting with "=", one without "=") are read by nobody, Windows included, but are kept: they
//   pass through SimpleIni as marked comments and are written back as they were.
// - Write-through: every write re-reads the file, changes it and saves it at once through QSaveFile,
//   so two objects on one file see each other's writes and a failed save leaves the old file whole.
// - Damaged files: NUL bytes would end SimpleIni's parse early, so they are read as blanks; a file
//   that cannot be read in full (unreadable, or larger than any settings file we write) reads as far
//   as it can, but is never written over, so nothing in it is lost.

namespace {

using TIni = CSimpleIniA;

constexpr qint64 MaxIniFileSize = 16 * 1024 * 1024;

// One lock for all files: a write is read-modify-write and must not interleave with another.
std::mutex &IniLock()
{
    static std::mutex lock;
    return lock;
}

bool IsCommentOrBlank(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    return t.isEmpty() || t.startsWith(';') || t.startsWith('#');
}

struct TLoadedIni
{
    TIni Ini{false, true, false}; // case-insensitive, multi-key, no multi-line
    QByteArray Leading;           // a file of comments only: kept ahead of anything we add
    QByteArray Trailing;          // comments after the last entry
    bool Writable = true;
    char Mark = 0;                             // see PrepareBody
    std::map<std::string, std::string> Hidden; // hidden name of a repeated section -> its own name

    TLoadedIni()
    {
        Ini.SetUnicode(true);
        Ini.SetSpaces(false);
        Ini.SetQuotes(false);
        Ini.SetAllowKeyOnly(false); // with it, "k=" is saved as "k", which then reads the previous value
    }
};

// Files we write are UTF-8; older files written on Windows hold Windows-1252 text.
QString FromStore(const char *text)
{
    const QByteArray bytes(text);
    // A U+FEFF that starts a name is part of it, or the name could not be looked up again.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = decoder(bytes);
    return decoder.hasError() ? Cp1252ToString(bytes) : decoded;
}

bool IsIniSpace(char c)
{
    return c == ' ' || c == '\t'; // what SimpleIni trims around names within a line
}

// Names as SimpleIni keeps them: without the blanks it strips around them.
QString TrimName(const QString &name)
{
    qsizetype begin = 0, end = name.size();
    while (begin < end && (name[begin] == u' ' || name[begin] == u'\t'))
        ++begin;
    while (end > begin && (name[end - 1] == u' ' || name[end - 1] == u'\t'))
        --end;
    return name.mid(begin, end - begin);
}

// The section as stored whose name is the given one, the first in the file; null when none.
const char *FindSection(const TLoadedIni &loaded, const QString &section)
{
    const QString wanted = TrimName(section);
    TIni::TNamesDepend sections;
    loaded.Ini.GetAllSections(sections);
    sections.sort(TIni::Entry::LoadOrder());
    for (const auto &entry : sections)
        if (!loaded.Hidden.count(entry.pItem) &&
            FromStore(entry.pItem).compare(wanted, Qt::CaseInsensitive) == 0)
            return entry.pItem;
    return nullptr;
}

// The key as stored in that section whose name is the given one, the first in the file; null when none.
const char *FindKey(const TLoadedIni &loaded, const char *section, const QString &key)
{
    if (!section)
        return nullptr;
    const QString wanted = TrimName(key);
    TIni::TNamesDepend keys;
    loaded.Ini.GetAllKeys(section, keys);
    keys.sort(TIni::Entry::LoadOrder());
    for (const auto &entry : keys)
        if (FromStore(entry.pItem).compare(wanted, Qt::CaseInsensitive) == 0)
            return entry.pItem;
    return nullptr;
}

enum class TLineKind { Other, Header, Unreadable };

// How SimpleIni takes a line: a section header (its name, as it keeps it, in name), a line it
// would skip and so drop on saving (a "[" with no "]", a key with no "=", an "=" with no key), or
// anything else (a key, a comment, a blank).
TLineKind LineKind(const QByteArray &line, bool first, QByteArray &name)
{
    qsizetype p = first && line.startsWith("\xEF\xBB\xBF") ? 3 : 0; // SimpleIni skips the signature
    while (p < line.size() && IsIniSpace(line[p]))
        ++p;
    if (p == line.size() || line[p] == ';' || line[p] == '#')
        return TLineKind::Other;
    if (line[p] == '[') {
        const qsizetype close = line.indexOf(']', p);
        if (close < 0)
            return TLineKind::Unreadable;
        qsizetype begin = p + 1, end = close;
        while (begin < end && IsIniSpace(line[begin]))
            ++begin;
        while (end > begin && IsIniSpace(line[end - 1]))
            --end;
        name = line.mid(begin, end - begin);
        return TLineKind::Header;
    }
    return line[p] == '=' || line.indexOf('=', p) < 0 ? TLineKind::Unreadable : TLineKind::Other;
}

// Hands SimpleIni the lines of the file in a form that keeps every rule and every line:
// - a line it would drop becomes a comment, marked so that saving gives back the line as it was;
// - the second and later headers of each section name (compared as look-ups compare them) are
//   renamed to hidden names, marked the same way. A header "[]" is always hidden: SimpleIni would
//   merge it with the lines before the first header.
// The mark is a control character the file does not contain; in a file that holds them all, a
// "[" line is kept as a plain comment and the rest is left to SimpleIni as it is.
QByteArray PrepareBody(const QList<QByteArray> &lines, qsizetype count, TLoadedIni &loaded)
{
    for (char c = 1; c < 0x20 && !loaded.Mark; ++c)
        if (c != '\t' && c != '\n' && c != '\r' &&
            std::none_of(lines.begin(), lines.begin() + count,
                         [c](const QByteArray &l) { return l.contains(c); }))
            loaded.Mark = c;
    const char mark = loaded.Mark;
    std::set<QString> seen = {QString()};
    QByteArray body;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray &line = lines[i];
        QByteArray name;
        switch (LineKind(line, i == 0, name)) {
        case TLineKind::Other:
            body += line;
            break;
        case TLineKind::Unreadable:
            if (mark)
                body += ';' + QByteArray(1, mark) + line;
            else
                body += (line.trimmed().startsWith('[') ? ";" : "") + line;
            break;
        case TLineKind::Header:
            if (!mark || seen.insert(FromStore(name.constData()).toCaseFolded()).second) {
                body += line;
            } else {
                const std::string hidden =
                    mark + std::to_string(loaded.Hidden.size()) + mark + name.toStdString();
                loaded.Hidden[hidden] = name.toStdString();
                body += '[' + QByteArray::fromStdString(hidden) + ']';
            }
            break;
        }
        body += '\n';
    }
    return body;
}

void LoadIni(const QString &fileName, TLoadedIni &loaded)
{
    QFile file(fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.Writable = false;
        return;
    }
    QByteArray data = file.read(std::min(file.size(), MaxIniFileSize)); // not a 16 MiB buffer per read
    if (!file.atEnd() || data.size() >= MaxIniFileSize)
        loaded.Writable = false;
    data.replace('\0', ' ');

    // Split off the lines after the last entry; SimpleIni would lose them.
    QList<QByteArray> lines = data.replace("\r\n", "\n").replace('\r', '\n').split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    qsizetype lastEntry = lines.size() - 1;
    QByteArray unused;
    while (lastEntry >= 0 && (IsCommentOrBlank(lines[lastEntry]) ||
                              LineKind(lines[lastEntry], lastEntry == 0, unused) == TLineKind::Unreadable))
        --lastEntry;
    QByteArray tail;
    for (qsizetype i = lastEntry + 1; i < lines.size(); ++i)
        tail += lines[i] + '\n';
    if (lastEntry < 0) {
        loaded.Leading = tail;
        return;
    }
    loaded.Trailing = tail;
    const QByteArray body = PrepareBody(lines, lastEntry + 1, loaded);
    if (loaded.Ini.LoadData(body.constData(), static_cast<size_t>(body.size())) < 0)
        loaded.Writable = false;
}

bool SaveIni(const QString &fileName, const TLoadedIni &loaded)
{
    std::string text;
    if (loaded.Ini.Save(text, false) < 0)
        return false;
    QByteArray out = loaded.Leading;
    if (!out.isEmpty() && !text.empty())
        out += '\n';
    if (!loaded.Mark) {
        out += QByteArray::fromStdString(text);
    } else {
        // The marked lines and hidden names are given back as the file had them.
        const QByteArray kept = ';' + QByteArray(1, loaded.Mark);
        QList<QByteArray> lines = QByteArray::fromStdString(text).split('\n');
        for (QByteArray &line : lines) {
            if (line.startsWith(kept)) {
                line.remove(0, kept.size());
            } else if (line.startsWith('[') && line.endsWith(']') && !loaded.Hidden.empty()) {
                const auto hidden = loaded.Hidden.find(line.mid(1, line.size() - 2).toStdString());
                if (hidden != loaded.Hidden.end())
                    line = '[' + QByteArray::fromStdString(hidden->second) + ']';
            }
        }
        out += lines.join('\n');
    }
    out += loaded.Trailing;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Names may not contain what would make them another line or another kind of line, nor control
// characters, which no name of ours has and which mark the hidden names of repeated sections.
bool HasControl(const QString &name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
}

bool ValidSection(const QString &section)
{
    return !section.trimmed().isEmpty() && !section.contains(u']') && !HasControl(section);
}

bool ValidKey(const QString &key)
{
    const QString t = key.trimmed();
    return !t.isEmpty() && !t.contains(u'=') && !HasControl(t) && !t.startsWith(u'[') &&
           !t.startsWith(u';') && !t.startsWith(u'#');
}

std::string ToStore(const QString &name)
{
    return TrimName(name).toUtf8().toStdString();
}

// The class library's integer reading of a profile value: decimal, or hexadecimal after "$" or
// "0x" (all 32 bits, as colour values need), with an optional sign; anything else, "12abc"
// included, is not a number.
bool ParseProfileInteger(const QString &text, int &value)
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    qsizetype digits = -1;
    if (s.startsWith(u'$'))
        digits = 1;
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = 2;
    if (digits > 0) {
        const QString hex = s.mid(digits);
        if (hex.isEmpty())
            return false;
        for (QChar c : hex)
            if (!isxdigit(c.unicode() < 128 ? c.toLatin1() : 'g'))
                return false;
        bool ok = false;
        const qulonglong v = hex.toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFull)
            return false;
        const uint32_t bits = static_cast<uint32_t>(v);
        value = static_cast<int>(negative ? 0u - bits : bits);
        return true;
    }
    if (s.isEmpty() || !std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok, 10);
    if (!ok || v > (negative ? 0x80000000LL : 0x7FFFFFFFLL))
        return false;
    value = static_cast<int>(negative ? -v : v);
    return true;
}

QString SingleLine(QString value)
{
    // A line break would start a new line in the file, that is, inject keys or sections.
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

enum class TChange { None, Made, Failed };

} // namespace

struct TIniFile::Impl
{
    QString FileName;

    template <class F> auto Read(F &&query) const
    {
        std::lock_guard guard(IniLock());
        TLoadedIni loaded;
        LoadIni(FileName, loaded);
        return query(static_cast<const TLoadedIni &>(loaded));
    }

    template <class F> bool Write(F &&change)
    {
        std::lock_guard guard(IniLock());
        TLoadedIni loaded;
        LoadIni(FileName, loaded);
        if (!loaded.Writable)
            return false;
        switch (change(loaded)) {
        case TChange::Failed:
            return false;
        case TChange::None:
            return true; // nothing to write: the file is left exactly as it is
        case TChange::Made:
            break;
        }
        return SaveIni(FileName, loaded);
    }
};

TIniFile::TIniFile(const QString &fileName) : FImpl(std::make_unique<Impl>())
{
    FImpl->FileName = fileName;
}

TIniFile::~TIniFile() = default;

QString TIniFile::FileName() const
{
    return FImpl->FileName;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const auto value = FImpl->Read([&](const TLoadedIni &loaded) -> std::optional<QString> {
        const char *s = FindSection(loaded, section);
        const char *k = FindKey(loaded, s, key);
        const char *v = k ? loaded.Ini.GetValue(s, k, nullptr) : nullptr;
        if (!v)
            return std::nullopt;
        return FromStore(v);
    });
    if (!value)
        return def;
    QString text = *value;
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    return text;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    int value = def;
    return ParseProfileInteger(ReadString(section, key, QString()), value) ? value : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    if (!ValidSection(section) || !ValidKey(key))
        return false;
    const std::string v = SingleLine(value).toUtf8().toStdString();
    return FImpl->Write([&](TLoadedIni &loaded) {
        // An existing name is written in the spelling (and encoding) it has in the file, so the
        // line is updated in place rather than added again.
        const char *foundSection = FindSection(loaded, section);
        const char *foundKey = FindKey(loaded, foundSection, key);
        const std::string s = foundSection ? foundSection : ToStore(section);
        const std::string k = foundKey ? foundKey : ToStore(key);
        return loaded.Ini.SetValue(s.c_str(), k.c_str(), v.c_str(), nullptr, true) >= 0 ? TChange::Made
                                                                                        : TChange::Failed;
    });
}

bool TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const
{
    // As the class library has it: a section exists when it lists a key; a bare header does not count.
    return FImpl->Read([&](const TLoadedIni &loaded) {
        const char *s = FindSection(loaded, section);
        return s && loaded.Ini.GetSectionSize(s) > 0;
    });
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return FImpl->Read([&](const TLoadedIni &loaded) {
        return FindKey(loaded, FindSection(loaded, section), key) != nullptr;
    });
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    return FImpl->Read([&](const TLoadedIni &loaded) {
        QStringList names;
        const char *s = FindSection(loaded, section);
        if (!s)
            return names;
        TIni::TNamesDepend keys;
        loaded.Ini.GetAllKeys(s, keys);
        keys.sort(TIni::Entry::LoadOrder());
        for (const auto &entry : keys)
            names << FromStore(entry.pItem);
        return names;
    });
}

QStringList TIniFile::ReadSections() const
{
    return FImpl->Read([&](const TLoadedIni &loaded) {
        TIni::TNamesDepend sections;
        loaded.Ini.GetAllSections(sections);
        sections.sort(TIni::Entry::LoadOrder());
        QStringList names;
        for (const auto &entry : sections)
            if (*entry.pItem && !loaded.Hidden.count(entry.pItem))
                names << FromStore(entry.pItem);
        return names;
    });
}

bool TIniFile::EraseSection(const QString &section)
{
    return FImpl->Write([&](TLoadedIni &loaded) {
        const char *s = FindSection(loaded, section);
        return s && loaded.Ini.Delete(std::string(s).c_str(), nullptr) ? TChange::Made : TChange::None;
    });
}

bool TIniFile::DeleteKey(const QString &section, const QString &key)
{
    return FImpl->Write([&](TLoadedIni &loaded) {
        const char *s = FindSection(loaded, section);
        const char *k = FindKey(loaded, s, key);
        return k && loaded.Ini.Delete(std::string(s).c_str(), std::string(k).c_str()) ? TChange::Made
                                                                                      : TChange::None;
    });
}
