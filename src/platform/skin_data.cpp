/*
 * Lists skins by file name and parses skin files into palette colours and a style sheet.
 * ReadSkinFile loads the bytes through ReadRegularFile and hands them to ParseSkin, which walks
 * the lines by section and sends each palette line to ParseColorLine. Parsing fills a local
 * TSkinData and copies it out only at the end, so a rejected file leaves the caller's skin as it
 * was. Palette lays the colours over a base palette in file order, so a later line for the same
 * group and role wins.
 */
#include "platform/skin_data.h"

#include "platform/regular_file.h"

#include <QDir>
#include <QMetaEnum>
#include <QStringDecoder>

#include <algorithm>

QStringList ListSkins(const QString &folder)
{
    static const QString Suffix = QStringLiteral("_d.dsf");
    QStringList names;
    const QDir dir(folder);
    // An empty name is refused apart, since QDir would take it as the current folder.
    if (folder.isEmpty() || !dir.exists())
        return names;
    // The name is what comes before the final suffix: a skin may well have "_" in its name.
    for (const QString &file : dir.entryList({QLatin1Char('*') + Suffix},
                                             QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // Dot-named files are dropped even though QDir::Hidden lists them, and the suffix is
        // checked again without regard to case.
        if (file.startsWith(QLatin1Char('.')) || !file.endsWith(Suffix, Qt::CaseInsensitive))
            continue;
        const QString name = file.left(file.size() - Suffix.size());
        // A bare "_d.dsf" gives an empty name and is dropped; the contains check keeps one entry
        // when "Blue_d.dsf" and "Blue_D.DSF" both exist.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

QPalette TSkinData::Palette(const QPalette &base) const
{
    QPalette palette = base;
    for (const TSkinColor &c : Colors)
        palette.setColor(c.Group, c.Role, c.Color);
    return palette;
}

namespace {

bool ParseColorLine(const QString &line, TSkinColor &color)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    QString key = line.left(eq).trimmed();
    const QString value = line.mid(eq + 1).trimmed();
    // Without a prefix the colour sets all groups; any prefix other than Disabled or Inactive,
    // "Active." included, rejects the line and so the file.
    color.Group = QPalette::All;
    const int dot = key.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString group = key.left(dot);
        if (group.compare(QLatin1String("Disabled"), Qt::CaseInsensitive) == 0)
            color.Group = QPalette::Disabled;
        else if (group.compare(QLatin1String("Inactive"), Qt::CaseInsensitive) == 0)
            color.Group = QPalette::Inactive;
        else
            return false;
        key = key.mid(dot + 1);
    }
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    bool ok = false;
    // keyToValue wants the enumerator name as Qt spells it, such as "WindowText"; NColorRoles and
    // NoRole are refused as no real role.
    const int role = roles.keyToValue(key.toLatin1().constData(), &ok);
    if (!ok || role < 0 || role >= QPalette::NColorRoles || role == QPalette::NoRole)
        return false;
    color.Role = QPalette::ColorRole(role);
    // Only the #rrggbb form: a colour name would depend on the names this Qt knows.
    if (value.size() != 7 || !value.startsWith(QLatin1Char('#')))
        return false;
    color.Color = QColor::fromString(value);
    return color.Color.isValid();
}

} // namespace

QString ParseSkin(const QByteArray &bytes, const QString &fileName, TSkinData &skin)
{
    const QString notASkin = QStringLiteral("%1 is not a skin file").arg(QDir::toNativeSeparators(fileName));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // Invalid UTF-8 or an embedded NUL means the bytes are not skin text.
    if (decoder.hasError() || text.contains(QChar(0)))
        return notASkin;
    TSkinData read;
    enum { sNone, sPalette, sStyleSheet } section = sNone;
    bool sawSection = false;
    QStringList sheet;
    // Lines split on LF alone; a trailing CR is dropped, so CRLF files read the same.
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        QString line = raw;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Once inside the style sheet every later line belongs to it, blanks, ';' lines and
        // bracketed headers included.
        if (section == sStyleSheet) {
            sheet << line;
            continue;
        }
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
            continue;
        if (t.compare(QLatin1String("[Palette]"), Qt::CaseInsensitive) == 0) {
            section = sPalette;
        } else if (t.compare(QLatin1String("[StyleSheet]"), Qt::CaseInsensitive) == 0) {
            section = sStyleSheet;
        } else {
            TSkinColor color{};
            // Every other line is a palette line; outside [Palette] or malformed, it rejects the
            // whole file.
            if (section != sPalette || !ParseColorLine(t, color))
                return notASkin;
            read.Colors << color;
            continue;
        }
        sawSection = true;
    }
    // A file of only blanks and comments is refused rather than read as an empty skin.
    if (!sawSection)
        return notASkin;
    read.StyleSheet = sheet.join(QLatin1Char('\n')).trimmed();
    skin = read;
    return {};
}

QString ReadSkinFile(const QString &fileName, TSkinData &skin)
{
    QByteArray bytes;
    const QString error = ReadRegularFile(fileName, MaxSkinFileBytes, bytes);
    if (!error.isEmpty())
        return error;
    return ParseSkin(bytes, fileName, skin);
}
