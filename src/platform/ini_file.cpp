#include "platform/ini_file.h"

#include "platform/cp1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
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
// - Updates in place: SimpleIni re-creates a replaced key under the spelling it is given, so we pass
//   the spelling already in the file; position and comment are kept by SimpleIni.
// - Comments: SimpleIni keeps comments that stand before a section or key, but drops those after
//   the last entry of the file. We cut that tail off before parsing and put it back on saving.
//   Blank-line layout is SimpleIni's own on saving; a "[" line without "]" is kept as a
//   comment; lines it cannot parse (one starting with "=", one without "=") are dropped when the
//   file is next written.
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
    QByteArray Leading;  // a file of comments only: kept ahead of anything we add
    QByteArray Trailing; // comments after the last entry
    bool Writable = true;

    TLoadedIni()
    {
        Ini.SetUnicode(true);
        Ini.SetSpaces(false);
        Ini.SetQuotes(false);
        Ini.SetAllowKeyOnly(false); // with it, "k=" is saved as "k", which then reads the previous value
    }
};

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

    // Split off the comment lines after the last entry; SimpleIni would lose them.
    QList<QByteArray> lines = data.replace("\r\n", "\n").replace('\r', '\n').split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    qsizetype lastEntry = lines.size() - 1;
    while (lastEntry >= 0 && IsCommentOrBlank(lines[lastEntry]))
        --lastEntry;
    QByteArray tail;
    for (qsizetype i = lastEntry + 1; i < lines.size(); ++i)
        tail += lines[i] + '\n';
    if (lastEntry < 0) {
        loaded.Leading = tail;
        return;
    }
    loaded.Trailing = tail;
    QByteArray body;
    // SimpleIni reads a "[" line without "]" as the start of a name running over the next lines;
    // kept as a comment it stays in the file and harms nothing.
    for (qsizetype i = 0; i <= lastEntry; ++i)
        body += (lines[i].trimmed().startsWith('[') && !lines[i].contains(']') ? ";" : "") + lines[i] + '\n';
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
    out += QByteArray::fromStdString(text);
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

// Names may not contain what would make them another line or another kind of line.
bool ValidSection(const QString &section)
{
    return !section.trimmed().isEmpty() && !section.contains(u']') && !section.contains(u'\n') &&
           !section.contains(u'\r');
}

bool ValidKey(const QString &key)
{
    const QString t = key.trimmed();
    return !t.isEmpty() && !t.contains(u'=') && !t.contains(u'\n') && !t.contains(u'\r') &&
           !t.startsWith(u'[') && !t.startsWith(u';') && !t.startsWith(u'#');
}

std::string ToStore(const QString &text)
{
    return text.trimmed().toUtf8().toStdString();
}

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

// The spelling that a key already has in the file, or the given one when it is new.
std::string SpellingInFile(const TIni &ini, const std::string &section, const std::string &key)
{
    TIni::TNamesDepend keys;
    ini.GetAllKeys(section.c_str(), keys);
    for (const auto &entry : keys)
        if (!TIni::Entry::KeyOrder()(entry, TIni::Entry(key.c_str())) &&
            !TIni::Entry::KeyOrder()(TIni::Entry(key.c_str()), entry))
            return entry.pItem;
    return key;
}

// Windows integer reading: decimal, or hexadecimal after "0x"; anything else is not a number.
bool ParseProfileInteger(const QString &text, int &value)
{
    const QString s = text.trimmed();
    bool ok = false;
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) && s.size() > 2) {
        const QString digits = s.mid(2);
        for (QChar c : digits)
            if (!isxdigit(c.unicode() < 128 ? c.toLatin1() : 'g'))
                return false;
        const qulonglong v = digits.toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFull)
            return false;
        value = static_cast<int>(static_cast<uint32_t>(v)); // all 32 bits, as colour values need
        return true;
    }
    if (s.isEmpty() || s.contains(u' '))
        return false;
    const int v = s.toInt(&ok, 10);
    if (!ok)
        return false;
    value = v;
    return true;
}

QString SingleLine(QString value)
{
    // A line break would start a new line in the file, that is, inject keys or sections.
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

} // namespace

namespace {
enum class TChange { None, Made, Failed };
}

struct TIniFile::Impl
{
    QString FileName;

    template <class F> auto Read(F &&query) const
    {
        std::lock_guard guard(IniLock());
        TLoadedIni loaded;
        LoadIni(FileName, loaded);
        return query(loaded.Ini);
    }

    template <class F> bool Write(F &&change)
    {
        std::lock_guard guard(IniLock());
        TLoadedIni loaded;
        LoadIni(FileName, loaded);
        if (!loaded.Writable)
            return false;
        switch (change(loaded.Ini)) {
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
    const std::string s = ToStore(section), k = ToStore(key);
    const auto value = FImpl->Read([&](const TIni &ini) -> std::optional<QString> {
        const char *v = ini.GetValue(s.c_str(), k.c_str(), nullptr);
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
    const std::string s = ToStore(section), k = ToStore(key);
    const std::string v = SingleLine(value).toUtf8().toStdString();
    return FImpl->Write([&](TIni &ini) {
        const std::string spelling = SpellingInFile(ini, s, k);
        return ini.SetValue(s.c_str(), spelling.c_str(), v.c_str(), nullptr, true) >= 0 ? TChange::Made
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
    const std::string s = ToStore(section);
    return FImpl->Read([&](const TIni &ini) { return ini.GetSectionSize(s.c_str()) >= 0; });
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    const std::string s = ToStore(section), k = ToStore(key);
    return FImpl->Read([&](const TIni &ini) { return ini.GetValue(s.c_str(), k.c_str(), nullptr) != nullptr; });
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    const std::string s = ToStore(section);
    return FImpl->Read([&](const TIni &ini) {
        TIni::TNamesDepend keys;
        ini.GetAllKeys(s.c_str(), keys);
        keys.sort(TIni::Entry::LoadOrder());
        QStringList names;
        for (const auto &entry : keys)
            names << FromStore(entry.pItem);
        return names;
    });
}

QStringList TIniFile::ReadSections() const
{
    return FImpl->Read([&](const TIni &ini) {
        TIni::TNamesDepend sections;
        ini.GetAllSections(sections);
        sections.sort(TIni::Entry::LoadOrder());
        QStringList names;
        for (const auto &entry : sections)
            if (*entry.pItem)
                names << FromStore(entry.pItem);
        return names;
    });
}

bool TIniFile::EraseSection(const QString &section)
{
    const std::string s = ToStore(section);
    return FImpl->Write([&](TIni &ini) {
        return ini.Delete(s.c_str(), nullptr) ? TChange::Made : TChange::None;
    });
}

bool TIniFile::DeleteKey(const QString &section, const QString &key)
{
    const std::string s = ToStore(section), k = ToStore(key);
    return FImpl->Write([&](TIni &ini) {
        return ini.Delete(s.c_str(), k.c_str()) ? TChange::Made : TChange::None;
    });
}
