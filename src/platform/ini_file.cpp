#include "platform/ini_file.h"

#include "platform/cp1252.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QVarLengthArray>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <time.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// The file is kept as the bytes it holds. Reads look into those bytes; a write changes the one value
// it updates, or adds or removes whole lines, and every other byte stays: line ends, a leading UTF-8
// signature, text after a header's "]", indentation, spaces around "=", blank lines and comments.
// SimpleIni could not keep that: it saves by re-creating the whole file from its model, which lost
// all of the above, and that save alone costs about 50 ms per MiB, paid on each of the ~75 writes of
// shut-down. So the lines are read here, by the rules SimpleIni and Windows share:
// - Lines end at CR LF, LF or a lone CR. A line is blank, a comment (";" or "#" first), a header
//   "[name]" (what follows "]" is ignored), a key "name=value", or one nobody reads (a "[" without
//   "]", no "=", nothing before "="), which is kept as it is. Blanks around names and values do not
//   count; NUL bytes read as blanks. Keys before the first header belong to no section.
// - Names are compared as text ignoring case, after decoding: a name stored in Windows-1252 by an
//   older program is found by the same text that listing the file gives.
// - Values are raw (no escapes, no quoting); one pair of surrounding quotes is stripped on read.
// - Repeated names: Windows only ever looks into the first section of a name, and reads the first
//   of a key. Writes update those first ones and leave the later ones where they are; a deleted key
//   is removed with its repeats, so it is gone; an erased section lets the next of its name count.
// - A new key goes after the last key of its section, ahead of remarks that introduce the next
//   section. A new section goes after the last entry of the file, so closing remarks stay last, set
//   apart by a blank line. Added lines end as the file's first line does.
// - Write-through: every write re-reads the file, changes it and saves it at once through QSaveFile,
//   so two objects on one file see each other's writes and a failed save leaves the old file whole.
// - Speed on damaged files: the headers are indexed once per content of the file, and a write moves
//   the index along with the bytes it changes; the keys of a section are indexed when it is first
//   looked into. All are reused while the file on disk holds exactly the bytes they were made from.
// - Read once: a file whose last change is more than two seconds old is trusted to hold those bytes
//   while its place, size and time stamps stay as they were; any change since gives it a newer time
//   stamp. A file changed more recently is read and compared in full on every query, since a value of
//   the same length written within one clock tick keeps all of them (and the inode number of a
//   replaced file comes back). Reading a template of N captions was quadratic before: 20,000
//   captions took 46 s, each of the 40,000 queries reading and comparing the whole file; now it
//   is read once and every key found through the index.
// - A file that cannot be read in full (unreadable, or larger than any settings file we write) reads
//   as far as it can, but is never written over, so nothing in it is lost.

namespace {

constexpr qint64 MaxIniFileSize = 16 * 1024 * 1024;

std::atomic<int64_t> BytesRead{0};
std::atomic<int64_t> LinesParsed{0};

// One lock for all files: a write is read-modify-write and must not interleave with another.
std::mutex &IniLock()
{
    static std::mutex lock;
    return lock;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\0';
}

bool IsBreak(char c)
{
    return c == '\n' || c == '\r';
}

struct TSpan
{
    qsizetype Begin = 0;
    qsizetype End = 0;
};

// A line's text [Begin, End) and its line end [End, Next).
struct TLine
{
    qsizetype Begin = 0;
    qsizetype End = 0;
    qsizetype Next = 0;
};

enum class TKind { Blank, Comment, Header, Key, Unreadable };

struct TParsed
{
    TKind Kind = TKind::Blank;
    TSpan Name;  // of a header or key, without the blanks around it
    TSpan Value; // of a key, likewise
};

TLine LineAt(const QByteArray &bytes, qsizetype pos)
{
    const char *d = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype end = pos;
    while (end < size && !IsBreak(d[end]))
        ++end;
    qsizetype next = end;
    if (next < size)
        next += d[next] == '\r' && next + 1 < size && d[next + 1] == '\n' ? 2 : 1;
    return {pos, end, next};
}

TSpan Trimmed(const char *d, qsizetype begin, qsizetype end)
{
    while (begin < end && IsBlank(d[begin]))
        ++begin;
    while (end > begin && IsBlank(d[end - 1]))
        --end;
    return {begin, end};
}

TParsed Parse(const QByteArray &bytes, const TLine &line)
{
    LinesParsed.fetch_add(1, std::memory_order_relaxed);
    const char *d = bytes.constData();
    qsizetype p = line.Begin;
    if (p == 0 && bytes.startsWith("\xEF\xBB\xBF"))
        p = 3; // the signature is no part of the first line
    while (p < line.End && IsBlank(d[p]))
        ++p;
    if (p == line.End)
        return {};
    if (d[p] == ';' || d[p] == '#')
        return {TKind::Comment, {}, {}};
    if (d[p] == '[') {
        const void *close = std::memchr(d + p, ']', static_cast<size_t>(line.End - p));
        if (!close)
            return {TKind::Unreadable, {}, {}};
        return {TKind::Header, Trimmed(d, p + 1, static_cast<const char *>(close) - d), {}};
    }
    const void *found = std::memchr(d + p, '=', static_cast<size_t>(line.End - p));
    const qsizetype eq = found ? static_cast<const char *>(found) - d : p;
    if (eq == p)
        return {TKind::Unreadable, {}, {}};
    return {TKind::Key, Trimmed(d, p, eq), Trimmed(d, eq + 1, line.End)};
}

// Files we write are UTF-8; older files written on Windows hold Windows-1252 text.
QString Decoded(const QByteArray &bytes, TSpan span)
{
    const QByteArrayView view = QByteArrayView(bytes).sliced(span.Begin, span.End - span.Begin);
    // Copied only to blank out NULs: a read is one allocation, where the settings file's thousands
    // of reads at start-up and shut-down are spent.
    QByteArray blanked;
    if (view.contains('\0')) {
        blanked = view.toByteArray();
        blanked.replace('\0', ' ');
    }
    const QByteArrayView raw = blanked.isNull() ? view : QByteArrayView(blanked);
    // A U+FEFF that starts a name is part of it, or the name could not be looked up again.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = decoder(raw);
    return decoder.hasError() ? Cp1252ToString(raw.toByteArray()) : decoded;
}

bool IsAscii(const char *d, qsizetype size)
{
    return std::all_of(d, d + size, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char16_t FoldAscii(char c)
{
    if (c == '\0')
        return u' ';
    return static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

// Names hash over the UTF-16 units of their case-folded form (FNV-1a), unit by unit, so that a name
// folded from its bytes and the same name folded as text hash alike.
constexpr size_t NameHashStart = 14695981039346656037ull;

size_t NameHashStep(size_t h, char16_t unit)
{
    return (h ^ unit) * 1099511628211ull;
}

size_t FoldedHash(QStringView folded)
{
    size_t h = NameHashStart;
    for (QChar c : folded)
        h = NameHashStep(h, c.unicode());
    return h;
}

// Nearly every name is ASCII: those are folded and hashed straight from their bytes.
size_t NameHash(const QByteArray &bytes, TSpan name)
{
    const char *d = bytes.constData() + name.Begin;
    const qsizetype size = name.End - name.Begin;
    if (!IsAscii(d, size))
        return FoldedHash(Decoded(bytes, name).toCaseFolded());
    size_t h = NameHashStart;
    for (qsizetype i = 0; i < size; ++i)
        h = NameHashStep(h, FoldAscii(d[i]));
    return h;
}

// Names as they are stored: without the blanks that reading strips around them.
QStringView TrimName(QStringView name)
{
    qsizetype begin = 0, end = name.size();
    while (begin < end && (name[begin] == u' ' || name[begin] == u'\t'))
        ++begin;
    while (end > begin && (name[end - 1] == u' ' || name[end - 1] == u'\t'))
        --end;
    return name.sliced(begin, end - begin);
}

// A name asked for, folded once per look-up. A plain ASCII name (nearly every one) is folded
// into the object itself, without an allocation.
struct TWanted
{
    QVarLengthArray<char, 64> Ascii; // the folded name when it is plain ASCII: only then can an ASCII name match it
    QString Folded;                  // the folded name otherwise
    bool IsAscii = false;
    size_t Hash = 0;

    explicit TWanted(const QString &name)
    {
        const QStringView trimmed = TrimName(name);
        const auto ascii = [](QStringView text) {
            return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        };
        if (!ascii(trimmed)) {
            // Some letters fold to ASCII (the Kelvin sign to "k"): then ASCII names can match.
            Folded = trimmed.toString().toCaseFolded();
            Hash = FoldedHash(Folded);
            IsAscii = ascii(Folded);
            if (IsAscii)
                for (QChar c : std::as_const(Folded))
                    Ascii.append(char(c.unicode()));
            return;
        }
        // Case folding leaves ASCII as lower case does.
        IsAscii = true;
        Hash = NameHashStart;
        for (QChar c : trimmed) {
            const char16_t u = c.unicode() >= u'A' && c.unicode() <= u'Z' ? c.unicode() + (u'a' - u'A') : c.unicode();
            Ascii.append(char(u));
            Hash = NameHashStep(Hash, u);
        }
    }

    bool IsEmpty() const { return IsAscii ? Ascii.isEmpty() : Folded.isEmpty(); }

    bool Matches(const QByteArray &bytes, TSpan name) const
    {
        const char *d = bytes.constData() + name.Begin;
        const qsizetype size = name.End - name.Begin;
        if (!::IsAscii(d, size))
            return IsAscii ? Decoded(bytes, name).toCaseFolded() == QLatin1StringView(Ascii.data(), Ascii.size())
                           : Decoded(bytes, name).toCaseFolded() == Folded;
        if (!IsAscii || size != Ascii.size())
            return false;
        for (qsizetype i = 0; i < size; ++i)
            if (FoldAscii(d[i]) != Ascii[i])
                return false;
        return true;
    }
};

using TNameIndex = std::vector<std::pair<size_t, qsizetype>>;

struct TIniText
{
    QByteArray Bytes; // the file as it is on disk
    bool Writable = true;
    // (hash of the folded name, offset of the line) of every header with a name, in that order
    TNameIndex Headers;
    // The same for the keys of each section looked into, by the offset of its header line; made
    // when a section is first asked for, dropped when the bytes change.
    mutable std::unordered_map<qsizetype, TNameIndex> Keys;

    const TNameIndex &KeysOf(qsizetype headerBegin, qsizetype firstLine) const;

    void Index()
    {
        Keys.clear();
        Headers.clear();
        for (qsizetype pos = 0; pos < Bytes.size();) {
            const TLine line = LineAt(Bytes, pos);
            const TParsed parsed = Parse(Bytes, line);
            if (parsed.Kind == TKind::Header && parsed.Name.End > parsed.Name.Begin)
                Headers.emplace_back(NameHash(Bytes, parsed.Name), line.Begin);
            pos = line.Next;
        }
        std::sort(Headers.begin(), Headers.end());
    }

    void AddHeader(qsizetype offset)
    {
        const std::pair entry(NameHash(Bytes, Parse(Bytes, LineAt(Bytes, offset)).Name), offset);
        Headers.insert(std::lower_bound(Headers.begin(), Headers.end(), entry), entry);
    }

    // Replaces [begin, end) and moves the index along; headers inside the range are gone. The keys'
    // indexes move along too when linesKept says that no key's name or line start can have changed
    // (a value replaced within its line, or whole lines inserted): shut-down writes some 75 keys into
    // one section, and indexing the section again after each of them made that quadratic. Otherwise
    // they are dropped and made again when next asked for.
    void Replace(qsizetype begin, qsizetype end, const QByteArray &with, bool linesKept = false)
    {
        Bytes.replace(begin, end - begin, with);
        if (end > begin)
            std::erase_if(Headers, [&](const auto &h) { return h.second >= begin && h.second < end; });
        const qsizetype delta = with.size() - (end - begin);
        auto moved = [&](qsizetype offset) { return offset >= end ? offset + delta : offset; };
        if (delta != 0)
            for (auto &h : Headers)
                h.second = moved(h.second);
        if (!linesKept) {
            Keys.clear();
            return;
        }
        if (delta == 0)
            return;
        std::unordered_map<qsizetype, TNameIndex> keys;
        for (auto &[header, index] : Keys) {
            for (auto &k : index)
                k.second = moved(k.second);
            keys.emplace(moved(header), std::move(index));
        }
        Keys = std::move(keys);
    }

    // Adds a key line just inserted into the section of that header to the section's index, if
    // it has one.
    void AddKey(qsizetype headerBegin, qsizetype offset)
    {
        const auto known = Keys.find(headerBegin);
        if (known == Keys.end())
            return;
        const std::pair entry(NameHash(Bytes, Parse(Bytes, LineAt(Bytes, offset)).Name), offset);
        known->second.insert(std::lower_bound(known->second.begin(), known->second.end(), entry), entry);
    }

    // The line end of the file's first line, for the lines we add.
    QByteArray LineEnd() const
    {
        const TLine first = LineAt(Bytes, 0);
        return first.Next > first.End ? Bytes.mid(first.End, first.Next - first.End) : QByteArray("\n");
    }
};

// The header line of the first section of that name.
std::optional<TLine> FindSection(const TIniText &text, const QString &section)
{
    const TWanted wanted(section);
    if (wanted.IsEmpty())
        return std::nullopt;
    auto it =
        std::lower_bound(text.Headers.begin(), text.Headers.end(), std::pair(wanted.Hash, qsizetype(-1)));
    for (; it != text.Headers.end() && it->first == wanted.Hash; ++it) {
        const TLine line = LineAt(text.Bytes, it->second);
        if (wanted.Matches(text.Bytes, Parse(text.Bytes, line).Name))
            return line;
    }
    return std::nullopt;
}

// Steps through the lines of a section; false at the next header (pos is left on it) or at the end.
bool NextInSection(const QByteArray &bytes, qsizetype &pos, TLine &line, TParsed &parsed)
{
    if (pos >= bytes.size())
        return false;
    line = LineAt(bytes, pos);
    parsed = Parse(bytes, line);
    if (parsed.Kind == TKind::Header)
        return false;
    pos = line.Next;
    return true;
}

struct TFoundKey
{
    TLine Line;
    TParsed Parsed;
};

const TNameIndex &TIniText::KeysOf(qsizetype headerBegin, qsizetype firstLine) const
{
    const auto known = Keys.find(headerBegin);
    if (known != Keys.end())
        return known->second;
    TNameIndex &keys = Keys[headerBegin];
    TLine line;
    TParsed parsed;
    for (qsizetype pos = firstLine; NextInSection(Bytes, pos, line, parsed);)
        if (parsed.Kind == TKind::Key)
            keys.emplace_back(NameHash(Bytes, parsed.Name), line.Begin);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The first key of that name in the section. Looked up by the hash of its name, so that reading
// every key of a long section (a template's captions) costs each key once, not the whole section.
std::optional<TFoundKey> FindKey(const TIniText &text, const std::optional<TLine> &header, const QString &key)
{
    if (!header)
        return std::nullopt;
    const TWanted wanted(key);
    const TNameIndex &keys = text.KeysOf(header->Begin, header->Next);
    // Among names of equal hash the first in the file comes first.
    for (auto it = std::lower_bound(keys.begin(), keys.end(), std::pair(wanted.Hash, qsizetype(-1)));
         it != keys.end() && it->first == wanted.Hash; ++it) {
        const TLine line = LineAt(text.Bytes, it->second);
        const TParsed parsed = Parse(text.Bytes, line);
        if (wanted.Matches(text.Bytes, parsed.Name))
            return TFoundKey{line, parsed};
    }
    return std::nullopt;
}

bool Save(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Names may not contain what would make them another line or another kind of line, nor control
// characters, which no name of ours has.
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

QByteArray ToStore(const QString &name)
{
    return TrimName(name).toUtf8();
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
    // A line break would start a new line in the file, that is, inject keys or sections; a NUL
    // would read as a blank anyway.
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    value.replace(QChar(u'\0'), u' ');
    return value;
}

// What tells that a file is still the one that was read, without reading it: where it is, its size
// and its two change times. A change within the clock tick of the reading could leave all of them
// as they were, so a stamp is trusted only when the file's last change was longer ago than the
// coarsest time stamps file systems keep (two seconds); until then the bytes are compared.
struct TStamp
{
    int64_t Device = 0, Inode = 0, Size = 0, Modified = 0, Changed = 0; // times in nanoseconds
    bool operator==(const TStamp &) const = default;
};

constexpr int64_t SettledAfterNs = int64_t(2'000'000'000);

#ifdef Q_OS_UNIX
TStamp StampOf(const struct stat &st)
{
    return {int64_t(st.st_dev), int64_t(st.st_ino), int64_t(st.st_size),
            int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
            int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

std::optional<TStamp> CurrentStamp(const QString &fileName)
{
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

// The stamp of an opened file, when it is settled enough to be trusted.
std::optional<TStamp> SettledStamp(const QFile &file)
{
    struct stat st {};
    timespec now {};
    if (::fstat(file.handle(), &st) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return std::nullopt;
    const TStamp stamp = StampOf(st);
    const int64_t nowNs = int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    if (std::max(stamp.Modified, stamp.Changed) > nowNs - SettledAfterNs)
        return std::nullopt;
    return stamp;
}
#else
std::optional<TStamp> CurrentStamp(const QString &)
{
    return std::nullopt;
}

std::optional<TStamp> SettledStamp(const QFile &)
{
    return std::nullopt;
}
#endif

} // namespace

struct TIniFile::Impl
{
    QString FileName;
    std::optional<TIniText> Cache; // the file as last read or written
    std::optional<TStamp> Stamp;   // of the file Cache was read from, while it can be trusted
    bool Updating = false;         // between BeginUpdate and EndUpdate
    bool Changed = false;          // a write is waiting for EndUpdate
    bool InMemory = false;         // Cache is the text itself; there is no file

    // The text of a file that holds these bytes, as reading it gives it.
    void Take(QByteArray bytes)
    {
        TIniText text;
        text.Bytes = bytes.left(MaxIniFileSize);
        text.Writable = bytes.size() < MaxIniFileSize;
        Cache = std::move(text);
        Cache->Index();
    }

    TIniText &Load()
    {
        if ((Updating || InMemory) && Cache)
            return *Cache;
        if (Cache && Stamp && CurrentStamp(FileName) == Stamp)
            return *Cache;
        Stamp.reset();
        TIniText fresh;
        QFile file;
        const QFileInfo info(FileName);
        if (info.exists() || info.isSymLink()) {
            // Only a regular file (after following links) is a settings file: opening a pipe
            // blocks, a device never ends, and saving over a link to one would replace it. Such a
            // name reads as empty and is never written.
            if (OpenRegularFile(file, FileName).isEmpty()) {
                // Taken before the bytes: a change while they are read makes it differ next time.
                Stamp = SettledStamp(file);
                // Not a 16 MiB buffer per read.
                fresh.Bytes = file.read(std::min(file.size(), MaxIniFileSize));
                BytesRead.fetch_add(fresh.Bytes.size(), std::memory_order_relaxed);
                fresh.Writable = file.atEnd() && fresh.Bytes.size() < MaxIniFileSize;
            } else {
                fresh.Writable = false;
            }
        }
        if (!Cache || Cache->Writable != fresh.Writable || Cache->Bytes != fresh.Bytes) {
            Cache = std::move(fresh);
            Cache->Index();
        }
        return *Cache;
    }

    template <class F> auto Read(F &&query)
    {
        std::lock_guard guard(IniLock());
        return query(static_cast<const TIniText &>(Load()));
    }

    // change edits the text and tells whether it changed anything.
    template <class F> bool Write(F &&change)
    {
        std::lock_guard guard(IniLock());
        TIniText &text = Load();
        if (!text.Writable)
            return false;
        if (!change(text))
            return true; // nothing to write: the file is left exactly as it is
        if (Updating) {
            Changed = true;
            return true;
        }
        return Flush();
    }

    bool Flush()
    {
        if (InMemory) {
            // As the file would read back after the save.
            if (Cache->Bytes.size() >= MaxIniFileSize)
                Take(Cache->Bytes);
            return true;
        }
        const bool saved = Save(FileName, Cache->Bytes);
        Stamp.reset(); // just changed: not settled
        // After a failed save the file is what it was; past the size limit, a fresh read would find
        // it damaged. Either way the next access reads it anew.
        if (!saved || Cache->Bytes.size() >= MaxIniFileSize)
            Cache.reset();
        return saved;
    }
};

void TIniFile::BeginUpdate()
{
    std::lock_guard guard(IniLock());
    FImpl->Load();
    FImpl->Updating = true;
    FImpl->Changed = false;
}

bool TIniFile::EndUpdate()
{
    std::lock_guard guard(IniLock());
    FImpl->Updating = false;
    if (!std::exchange(FImpl->Changed, false) || !FImpl->Cache)
        return true;
    return FImpl->Flush();
}

TIniFile::TIniFile(const QString &fileName) : FImpl(std::make_unique<Impl>())
{
    FImpl->FileName = fileName;
}

TIniFile::TIniFile(TInMemory text) : FImpl(std::make_unique<Impl>())
{
    FImpl->InMemory = true;
    FImpl->Take(text.Bytes);
}

TIniFile::~TIniFile() = default;

QString TIniFile::FileName() const
{
    return FImpl->FileName;
}

QByteArray TIniFile::Bytes() const
{
    return FImpl->Read([](const TIniText &text) { return text.Bytes; });
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const auto value = FImpl->Read([&](const TIniText &text) -> std::optional<QString> {
        const auto found = FindKey(text, FindSection(text, section), key);
        if (!found)
            return std::nullopt;
        return Decoded(text.Bytes, found->Parsed.Value);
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
    const QByteArray v = SingleLine(value).toUtf8();
    return FImpl->Write([&](TIniText &text) {
        const std::optional<TLine> header = FindSection(text, section);
        if (const auto found = FindKey(text, header, key)) {
            // Only the value changes: the name keeps the spelling (and encoding) it has in the file.
            const TSpan old{found->Parsed.Value.Begin, found->Line.End};
            if (QByteArrayView(text.Bytes).sliced(old.Begin, old.End - old.Begin) == v)
                return false;
            text.Replace(old.Begin, old.End, v, true);
            return true;
        }
        const QByteArray eol = text.LineEnd();
        const QByteArray entry = ToStore(key) + '=' + v + eol;
        if (header) {
            // After the section's last key: its index holds every key line of the section, and
            // stepping through the section's lines instead made saving a template quadratic.
            qsizetype last = -1;
            for (const auto &key : text.KeysOf(header->Begin, header->Next))
                last = std::max(last, key.second);
            const TLine after = last < 0 ? *header : LineAt(text.Bytes, last);
            const QByteArray ended = after.Next == after.End ? eol : QByteArray();
            text.Replace(after.Next, after.Next, ended + entry, true);
            text.AddKey(header->Begin, after.Next + ended.size());
            return true;
        }
        std::optional<TLine> after, last; // the file's last entry and last line
        for (qsizetype pos = 0; pos < text.Bytes.size();) {
            const TLine line = LineAt(text.Bytes, pos);
            const TKind kind = Parse(text.Bytes, line).Kind;
            if (kind == TKind::Header || kind == TKind::Key)
                after = line;
            last = line;
            pos = line.Next;
        }
        if (!after)
            after = last;
        QByteArray added;
        if (after) {
            if (after->Next == after->End)
                added += eol;
            if (Parse(text.Bytes, *after).Kind != TKind::Blank)
                added += eol;
        }
        const qsizetype at = after ? after->Next : 0;
        const qsizetype headerAt = at + added.size();
        text.Replace(at, at, added + '[' + ToStore(section) + ']' + eol + entry, true);
        text.AddHeader(headerAt);
        return true;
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
    return FImpl->Read([&](const TIniText &text) {
        const std::optional<TLine> header = FindSection(text, section);
        if (!header)
            return false;
        TLine line;
        TParsed parsed;
        for (qsizetype pos = header->Next; NextInSection(text.Bytes, pos, line, parsed);)
            if (parsed.Kind == TKind::Key)
                return true;
        return false;
    });
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return FImpl->Read(
        [&](const TIniText &text) { return FindKey(text, FindSection(text, section), key).has_value(); });
}

namespace {

// Names as listing shows them: each once, in file order, the first spelling of it.
struct TNameList
{
    QStringList Names;
    QSet<QString> Seen;
    void Add(const QString &name)
    {
        if (!Seen.contains(name.toCaseFolded())) {
            Seen.insert(name.toCaseFolded());
            Names << name;
        }
    }
};

} // namespace

QStringList TIniFile::ReadSection(const QString &section) const
{
    return FImpl->Read([&](const TIniText &text) {
        TNameList names;
        const std::optional<TLine> header = FindSection(text, section);
        if (!header)
            return QStringList();
        TLine line;
        TParsed parsed;
        for (qsizetype pos = header->Next; NextInSection(text.Bytes, pos, line, parsed);) {
            if (parsed.Kind != TKind::Key)
                continue;
            names.Add(Decoded(text.Bytes, parsed.Name));
        }
        return names.Names;
    });
}

QStringList TIniFile::ReadSections() const
{
    return FImpl->Read([&](const TIniText &text) {
        TNameList names;
        for (qsizetype pos = 0; pos < text.Bytes.size();) {
            const TLine line = LineAt(text.Bytes, pos);
            const TParsed parsed = Parse(text.Bytes, line);
            pos = line.Next;
            if (parsed.Kind != TKind::Header || parsed.Name.End == parsed.Name.Begin)
                continue;
            names.Add(Decoded(text.Bytes, parsed.Name));
        }
        return names.Names;
    });
}

bool TIniFile::EraseSection(const QString &section)
{
    return FImpl->Write([&](TIniText &text) {
        const std::optional<TLine> header = FindSection(text, section);
        if (!header)
            return false;
        // Remarks at the end of the section introduce what follows it, or close the file: they stay,
        // without the blank lines ahead of them.
        qsizetype pos = header->Next, remarks = -1;
        TLine line;
        TParsed parsed;
        while (NextInSection(text.Bytes, pos, line, parsed)) {
            if (parsed.Kind == TKind::Key)
                remarks = -1;
            else if (parsed.Kind != TKind::Blank && remarks < 0)
                remarks = line.Begin;
        }
        text.Replace(header->Begin, remarks >= 0 ? remarks : pos, QByteArray());
        return true;
    });
}

bool TIniFile::DeleteKey(const QString &section, const QString &key)
{
    return FImpl->Write([&](TIniText &text) {
        const std::optional<TLine> header = FindSection(text, section);
        if (!FindKey(text, header, key))
            return false;
        const TWanted wanted(key);
        QByteArray kept;
        qsizetype pos = header->Next;
        TLine line;
        TParsed parsed;
        while (NextInSection(text.Bytes, pos, line, parsed))
            if (parsed.Kind != TKind::Key || !wanted.Matches(text.Bytes, parsed.Name))
                kept.append(QByteArrayView(text.Bytes).sliced(line.Begin, line.Next - line.Begin));
        text.Replace(header->Next, pos, kept);
        return true;
    });
}

TIniFile::TWork TIniFile::Work()
{
    return {BytesRead.load(std::memory_order_relaxed), LinesParsed.load(std::memory_order_relaxed)};
}
