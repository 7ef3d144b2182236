#include "helper/xml_reader.h"

#include "helper/markup_strings.h"
#include "platform/cp1252.h"
#include "platform/regular_file.h"


namespace {

QString EntryName(const QString &entry)
{
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    return eq < 0 ? entry : entry.left(eq);
}

// Lines as a string list takes a text: a break is CR LF, LF or a lone CR, and a break at the very
// end starts no further line.
QStringList SplitLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

QString ExtendPath(const QString &path, const QString &tag)
{
    return path.isEmpty() ? tag : path + QLatin1Char('.') + tag;
}

} // namespace

QString GetField(const QString &s, QChar separator, int index)
{
    if (index < 0)
        return QString();
    const QStringList fields = s.split(separator);
    return index < fields.size() ? fields[index] : QString();
}

QString ExtractFirstField(QString &s, QChar separator)
{
    const qsizetype at = s.indexOf(separator);
    QString first;
    if (at < 0) {
        first = s;
        s.clear();
    } else {
        first = s.left(at);
        s.remove(0, at + 1);
    }
    return first;
}

int CountFields(QString s, QChar separator)
{
    int count = 0;
    while (!ExtractFirstField(s, separator).isEmpty())
        ++count;
    return count;
}

QString TxmlReader::StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern,
                                  uint8_t flags)
{
    return ReplaceAll(oldPattern, newPattern, s, flags & rfReplaceAll, !(flags & rfIgnoreCase));
}

int TxmlReader::LoadFromfile(const QString &fileName)
{
    EmptyXMLValues();
    QByteArray bytes;
    // Only a regular file is read (a pipe under the name would block for ever), and no more than
    // MaxFileSize of it; what cannot be read gives no entries, as a missing file does.
    FLoadError = ReadRegularFile(fileName, MaxFileSize, bytes);
    if (!FLoadError.isEmpty())
        return 0;
    return LoadFromBytes(bytes);
}

int TxmlReader::LoadFromBytes(const QByteArray &bytes)
{
    QString text = Cp1252DecodeKeepingAll(bytes);
    // Every tag on a line of its own. A line break right after a tag is dropped first, so the tags
    // of a file written one per line do not leave empty lines between them; a file with bare LF
    // line ends is taken the same way as one with CR LF.
    text = StringReplace(text, QStringLiteral(">\r\n"), QStringLiteral(">"), rfReplaceAll);
    text = StringReplace(text, QStringLiteral(">\n"), QStringLiteral(">"), rfReplaceAll);
    text = StringReplace(text, QStringLiteral(">"), QStringLiteral(">\r\n"), rfReplaceAll);
    text = StringReplace(text, QStringLiteral("<"), QStringLiteral("\r\n<"), rfReplaceAll);
    return ParseXMLValues(SplitLines(text));
}

int TxmlReader::ParseXMLValues(const QStringList &lines)
{
    EmptyXMLValues();
    QString path, value;
    const auto close = [&] {
        FEntries << AddToList(path, value);
        value.clear();
        path = RemoveLastQualifier(path);
    };
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.startsWith(QLatin1String("<?")))
            continue;
        if (TrimLow(line).isEmpty())
            continue;
        if (line.startsWith(QLatin1String("</"))) {
            close();
        } else if (line.contains(QLatin1String("/>"))) {
            path = ExtendPath(path, ReturnTag(line));
            close();
        } else if (line.contains(QLatin1Char('<'))) {
            path = ExtendPath(path, ReturnTag(line));
        } else {
            value = value.isEmpty() ? line : value + QStringLiteral("\r\n") + line;
        }
    }
    return int(FEntries.size());
}

QString TxmlReader::ReturnTag(const QString &line)
{
    QString tag = StringReplace(line, QStringLiteral("<"), QString(), 0);
    tag = StringReplace(tag, QStringLiteral(">"), QString(), 0);
    tag = StringReplace(tag, QStringLiteral("/"), QString(), 0);
    return TrimLow(tag);
}

QString TxmlReader::RemoveLastQualifier(const QString &path)
{
    const int count = CountFields(path, QLatin1Char('.'));
    if (count <= 1)
        return QString();
    QStringList parts;
    for (int i = 0; i < count - 1; ++i)
        parts << GetField(path, QLatin1Char('.'), i);
    return parts.join(QLatin1Char('.'));
}

QString TxmlReader::AddToList(const QString &path, const QString &value) const
{
    QString name = path;
    if (RemoveRootTag) {
        const QString root = GetField(path, QLatin1Char('.'), 0) + QLatin1Char('.');
        name = StringReplace(path, root, QString(), 0);
    }
    return name + QLatin1Char('=') + value;
}

QString TxmlReader::Value(const QString &entry) const
{
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    const QString value = eq < 0 ? QString() : entry.mid(eq + 1);
    return ConvertEntities ? PreprocessEntities(value) : value;
}

QString TxmlReader::GetXMLValue(const QString &name) const
{
    for (const QString &entry : FEntries)
        if (EntryName(entry).compare(name, Qt::CaseInsensitive) == 0)
            return Value(entry);
    return QString();
}

QString TxmlReader::GetXMLValueAtLocation(const QString &name, int location) const
{
    if (location < 1)
        return QString();
    int count = 0;
    for (const QString &entry : FEntries)
        if (EntryName(entry) == name && ++count == location)
            return Value(entry);
    return QString();
}

QString TxmlReader::PreprocessEntities(const QString &s) const
{
    const QStringList pre = PreEntities.split(QLatin1Char(','));
    const QStringList post = PostEntities.split(QLatin1Char(','));
    const qsizetype pairs = std::min(pre.size(), post.size());
    // One pass from the left: at each place the first entity of the list that stands there is
    // decoded and the scan goes on after it, so "&amp;lt;" gives "&lt;" and not "<".
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        bool decoded = false;
        for (qsizetype k = 0; k < pairs; ++k) {
            if (!post[k].isEmpty() && QStringView(s).mid(i).startsWith(post[k])) {
                out += pre[k];
                i += post[k].size();
                decoded = true;
                break;
            }
        }
        if (!decoded)
            out += s[i++];
    }
    return out;
}
