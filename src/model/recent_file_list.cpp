#include "model/recent_file_list.h"

#include "platform/ini_file.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

void TRecentFileList::SetMaxList(int value)
{
    FMaxList = std::clamp(value, 0, MaxListLimit);
    Trim();
}

void TRecentFileList::Add(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    const qsizetype at = FItems.indexOf(fileName, 0);
    if (at >= 0)
        FItems.move(at, 0);
    else
        FItems.prepend(fileName);
    Trim();
}

void TRecentFileList::MoveToTop(int index)
{
    if (index > 0 && index < Count())
        FItems.move(index, 0);
}

void TRecentFileList::RemoveAt(int index)
{
    if (index >= 0 && index < Count())
        FItems.removeAt(index);
}

void TRecentFileList::Trim()
{
    while (Count() > FMaxList)
        FItems.removeLast();
}

bool TRecentFileList::DefaultFileExists(const QString &fileName)
{
    return !fileName.isEmpty() && QFileInfo(fileName).isFile();
}

bool TRecentFileList::Load(const QString &iniFileName, const std::function<bool(const QString &)> &fileExists)
{
    FItems.clear();
    // A settings file that is there but cannot be read would read as an empty list, and writing that
    // back at exit would wipe the entries it holds.
    const QFileInfo info(iniFileName);
    if (info.exists()) {
        QFile probe;
        if (!OpenRegularFile(probe, iniFileName).isEmpty())
            return false;
    }
    const TIniFile ini(iniFileName);
    const QString section = QString::fromLatin1(Section);
    // The keys are only counted: whatever their names, entry i is "File" + i.
    const int n = static_cast<int>(ini.ReadSection(section).size());
    for (int i = 0; i < n; ++i)
        FItems << ini.ReadString(section, QStringLiteral("File%1").arg(i), QString());
    for (int i = Count() - 1; i >= 0; --i)
        if (!fileExists(FItems.at(i)))
            FItems.removeAt(i);
    Trim();
    return true;
}

bool TRecentFileList::Save(const QString &iniFileName) const
{
    TIniFile ini(iniFileName);
    const QString section = QString::fromLatin1(Section);
    ini.BeginUpdate();
    ini.EraseSection(section);
    for (int i = 0; i < Count(); ++i)
        ini.WriteString(section, QStringLiteral("File%1").arg(i), FItems.at(i));
    return ini.EndUpdate();
}
