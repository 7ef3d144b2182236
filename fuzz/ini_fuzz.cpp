// Settings files: any bytes must read without harm, and a write into a damaged file must land, keep
// everything else that could be read before it, and leave the lines it does not update as they were.
// The text is held in memory, under the same rules as a file (the settings file's tests hold the two
// to that): on disk every read opened the file again and every write saved and synced it, some 5,000
// calls into the file system an input, and the run tried a few inputs a second.

#include "fuzz_check.h"

#include "model/tessarine_ini.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>

namespace {

// Enough to reach every kind of line without spending the run on huge files.
constexpr qsizetype MaxNames = 64;

// The lines with their line ends, as the file breaks them: at CR LF, LF or a lone CR.
QList<QByteArrayView> LinesOf(const QByteArray &bytes)
{
    QList<QByteArrayView> lines;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            lines << QByteArrayView(bytes).sliced(begin, i + 1 - begin);
            begin = i + 1;
        }
    }
    if (begin < bytes.size())
        lines << QByteArrayView(bytes).sliced(begin);
    return lines;
}

// A write updates one line or adds lines (ending the last line first, if need be): every other
// line stays byte for byte.
void CheckAtMostOneLineChanged(const QByteArray &before, const QByteArray &after)
{
    const QList<QByteArrayView> a = LinesOf(before), b = LinesOf(after);
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype head = 0, tail = 0;
    while (head < shorter && a[head] == b[head])
        ++head;
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    FUZZ_CHECK(a.size() - head - tail <= 1);
}

using TValues = std::map<std::pair<QString, QString>, QString>;

// Every value the file shows through its section and key lists.
TValues ReadEverything(const TIniFile &ini)
{
    TValues values;
    const QStringList sections = ini.ReadSections();
    for (const QString &section : sections.mid(0, MaxNames)) {
        FUZZ_CHECK(ini.SectionExists(section) == !ini.ReadSection(section).isEmpty());
        for (const QString &key : ini.ReadSection(section).mid(0, MaxNames)) {
            FUZZ_CHECK(ini.ValueExists(section, key));
            values[{section, key}] = ini.ReadString(section, key, QString());
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
    }
    return values;
}

// The integer and Boolean settings must survive a write and a re-read unchanged; texts are left
// out, as one pair of quotes is stripped on every read.
void CheckSameNumbers(const TTessarineIni &a, const TTessarineIni &b)
{
    const int TTessarineIni::*ints[] = {
        &TTessarineIni::MainTop,           &TTessarineIni::MainLeft,
        &TTessarineIni::MainWidth,         &TTessarineIni::MainHeight,
        &TTessarineIni::GroupTop,          &TTessarineIni::GroupLeft,
        &TTessarineIni::GroupWidth,        &TTessarineIni::GroupHeight,
        &TTessarineIni::ObjectWindowTop,   &TTessarineIni::ObjectWindowLeft,
        &TTessarineIni::PositionWindowTop, &TTessarineIni::PositionWindowLeft,
        &TTessarineIni::PreviewWindowTop,  &TTessarineIni::PreviewWindowLeft,
        &TTessarineIni::ImageExportFilter, &TTessarineIni::ReplaceMode,
        &TTessarineIni::AnimationSpeed,    &TTessarineIni::BitmapSize,
        &TTessarineIni::DefaultImageType,  &TTessarineIni::Splitter,
        &TTessarineIni::CellSplitter,
    };
    for (auto field : ints)
        FUZZ_CHECK(a.*field == b.*field);
    const bool TTessarineIni::*bools[] = {
        &TTessarineIni::MainMaximized,
        &TTessarineIni::AdvancedMode,
        &TTessarineIni::ShowTips,
        &TTessarineIni::SavedFirstTemplate,
        &TTessarineIni::AutoOpenFD,
        &TTessarineIni::AutoAddAnimProp,
        &TTessarineIni::AutoAddTextObject,
        &TTessarineIni::ObjectToolbar,
        &TTessarineIni::GeneralToolbar,
        &TTessarineIni::FrameToolbar,
        &TTessarineIni::ObjectOptionsToolbar,
        &TTessarineIni::ButtonOptionsToolbar,
        &TTessarineIni::ImageSpeedbar,
        &TTessarineIni::ShowToolButtonCaptions,
        &TTessarineIni::CellViewScrollBox,
        &TTessarineIni::AntiAlias,
        &TTessarineIni::ShowHints,
    };
    for (auto field : bools)
        FUZZ_CHECK(a.*field == b.*field);
    const TToolbarPlacement TTessarineIni::*bars[] = {
        &TTessarineIni::GeneralToolbarPos,       &TTessarineIni::ObjectToolbarPos,
        &TTessarineIni::FrameToolbarPos,         &TTessarineIni::ButtonToolbarPos,
        &TTessarineIni::ObjectOptionsToolbarPos,
    };
    for (auto field : bars)
        FUZZ_CHECK((a.*field).Top == (b.*field).Top && (a.*field).Left == (b.*field).Left);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TIniFile ini(TIniFile::TInMemory{QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))});
    const TValues before = ReadEverything(ini);

    // One update of a key the file may already have, one new key: both must read back, and every
    // other value must stay as it was.
    const int number = size > 0 ? data[0] * 257 - 1000 : 7;
    QString section = QStringLiteral("Fuzz");
    QString key = QStringLiteral("Number");
    if (!before.empty()) {
        section = before.begin()->first.first;
        key = before.begin()->first.second;
    }
    // The added key must be one the file does not have yet, or it would overwrite the value
    // updated above or one that the checks below expect kept.
    QString added = QStringLiteral("Added");
    for (int n = 1; ini.ValueExists(QStringLiteral("Fuzz"), added); ++n)
        added = QStringLiteral("Added%1").arg(n);
    const QByteArray original = ini.Bytes();
    const bool updatable = ini.WriteInteger(section, key, number);
    const QByteArray updated = ini.Bytes();
    CheckAtMostOneLineChanged(original, updated);
    FUZZ_CHECK(ini.WriteBool(QStringLiteral("Fuzz"), added, true));
    CheckAtMostOneLineChanged(updated, ini.Bytes());
    FUZZ_CHECK(ini.ReadBool(QStringLiteral("Fuzz"), added, false));
    if (updatable)
        FUZZ_CHECK(ini.ReadInteger(section, key, number + 1) == number);
    const TValues after = ReadEverything(ini);
    for (const auto &[name, value] : before) {
        if (updatable && name == std::make_pair(section, key))
            continue;
        const auto kept = after.find(name);
        FUZZ_CHECK(kept != after.end() && kept->second == value);
    }

    // Start-up reads the file, shut-down writes every setting back: the next start must see the same.
    TTessarineIniContext context;
    context.ProgramFolder = QStringLiteral("/opt/quillora/");
    context.ObjectWindowHeight = 300;
    context.PositionWindowHeight = 120;
    context.GeneralToolbarPos = {1, 2};
    context.ObjectToolbarPos = {3, 4};
    context.FrameToolbarPos = {5, 6};
    context.ButtonToolbarPos = {7, 8};
    context.ObjectOptionsToolbarPos = {9, 10};
    TTessarineIni settings = ReadTessarineIni(ini, context);
    ReadTessarineIniAtActivation(ini, settings);
    FUZZ_CHECK(WriteTessarineIni(ini, settings));
    TTessarineIni again = ReadTessarineIni(ini, context);
    ReadTessarineIniAtActivation(ini, again);
    if (!again.Mended.isEmpty())
        std::fprintf(stderr, "mended after write-back: %s\n", qPrintable(again.Mended.join(u' ')));
    FUZZ_CHECK(again.Mended.isEmpty());
    CheckSameNumbers(settings, again);
    FUZZ_CHECK(again.PositionWindowVisible == settings.PositionWindowVisible);
    FUZZ_CHECK(again.PreviewWindowVisible == settings.PreviewWindowVisible);
    return 0;
}
