/*
 * Implements TFileMenuHandler. It builds a file dialog from a TFileDialogSetup on each run and
 * runs it through TDialogRunner. Open and the recent entries check that the file exists and pass
 * it to OnOpen; only on success does it become the current file, and SaveAs goes through OnSave
 * the same way. A TRecentFileList is shown as actions after a separator at the end of the File
 * menu, rebuilt after each change. It is loaded from the settings file when the owner is shown and
 * written back only if that read succeeded.
 */
#include "widgets/file_menu_handler.h"

#include "platform/application_title.h"
#include "platform/paths.h"
#include "widgets/dialog_runner.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

namespace {

// "Banners|*.ban|All|*.*" as the dialog's filters: "Banners (*.ban)", "All (*.*)".
QStringList NameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Pairs are taken two at a time, and a trailing description without patterns is dropped:
    // "A|*.a|B" gives only "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        // "Pics|*.bmp;*.png" becomes "Pics (*.bmp *.png)".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

// The menu shows a path as it is: an "&" in it is no mnemonic.
QString MenuText(const QString &path)
{
    QString text = path;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

// The key of entry i: "1".."9", then "A", "B", ...
QChar EntryKey(int i)
{
    // 0 gives '1', 8 gives '9', 9 gives 'A' and 10 gives 'B'.
    return i < 9 ? QChar(u'1' + i) : QChar(u'A' + (i - 9));
}

} // namespace

TFileMenuHandler::TFileMenuHandler(QWidget *owner) : QObject(owner), FOwner(owner)
{
    setObjectName(QStringLiteral("FileMenuHandler"));
    FList.SetMaxList(4);
}

TFileMenuHandler::~TFileMenuHandler()
{
    // WriteRecentFiles sets FWritten once it attempts a save, so the destructor writes only when
    // no attempt was made.
    if (!FWritten)
        WriteRecentFiles();
}

QString TFileMenuHandler::IniFilePath() const
{
    // A name with '/' is used as a path as it stands; "Options.ini" goes to the settings folder.
    if (FIniFileName.contains(QLatin1Char('/')))
        return FIniFileName;
    return SettingsFile(FIniFileName);
}

void TFileMenuHandler::SetMaxList(int value)
{
    FList.SetMaxList(value);
    RebuildMenu();
}

void TFileMenuHandler::SetEnableMenuList(bool value)
{
    FEnableMenuList = value;
    if (value)
        RebuildMenu();
    else
        RemoveMenuEntries(true);
}

void TFileMenuHandler::SetFileMenu(QMenu *menu)
{
    RemoveMenuEntries(true);
    FFileMenu = menu;
    RebuildMenu();
}

QList<QAction *> TFileMenuHandler::RecentItems() const
{
    QList<QAction *> items;
    if (!FFileMenu || !FSeparator)
        return items;
    const QList<QAction *> actions = FFileMenu->actions();
    // Every action after the separator counts as an entry; RebuildMenu appends them there in list
    // order.
    const qsizetype at = actions.indexOf(FSeparator.data());
    if (at >= 0)
        items = actions.mid(at + 1);
    return items;
}

bool TFileMenuHandler::RunDialog(TFileDialogSetup &setup, bool save)
{
    QFileDialog dialog(FOwner, setup.Title);
    dialog.setObjectName(setup.Name);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The handler's owner asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A name that does not exist is reported by the handler, not refused by the dialog.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = NameFilters(setup.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex is 1-based; 0 or less clamps to 1, and an index past the end, such as 3 with
        // two filters, selects the first.
        dialog.selectNameFilter(filters.value(std::max(setup.FilterIndex, 1) - 1, filters.constFirst()));
    }
    // ".ban" and "ban" both give the suffix "ban"; a lone "." is ignored.
    if (setup.DefaultExt.size() > 1)
        dialog.setDefaultSuffix(setup.DefaultExt.mid(setup.DefaultExt.startsWith(QLatin1Char('.')) ? 1 : 0));
    if (!setup.FileName.isEmpty())
        dialog.selectFile(setup.FileName);
    if (TDialogRunner::Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    setup.FileName = dialog.selectedFiles().constFirst();
    // The chosen filter is stored back as a 1-based index for the next run.
    if (const qsizetype index = filters.indexOf(dialog.selectedNameFilter()); index >= 0)
        setup.FilterIndex = static_cast<int>(index) + 1;
    return true;
}

void TFileMenuHandler::Adopt(const QString &fileName)
{
    FFileName = fileName;
    AddCurrentToRecentFiles();
}

bool TFileMenuHandler::Open()
{
    if (!RunDialog(OpenDialog, false))
        return false;
    const QString name = OpenDialog.FileName;
    // AnyFile lets names that do not exist through, so existence is checked here.
    if (!QFileInfo(name).isFile()) {
        ShowNotFound(name);
        return false;
    }
    // Without OnOpen, Open always fails.
    if (!OnOpen || !OnOpen(name))
        return false;
    Adopt(name);
    if (OnNewFormCaption)
        OnNewFormCaption(FFileName);
    return true;
}

bool TFileMenuHandler::SaveAs()
{
    SaveDialog.FileName = FFileName;
    if (!RunDialog(SaveDialog, true))
        return false;
    if (!OnSave || !OnSave(SaveDialog.FileName))
        return false;
    // The event may have settled on another name (its extension changed) in the dialog's setup.
    FFileName = SaveDialog.FileName;
    if (OnNewFormCaption)
        OnNewFormCaption(FFileName);
    AddCurrentToRecentFiles();
    return true;
}

void TFileMenuHandler::AddToRecentFiles(const QString &fileName)
{
    FList.Add(fileName);
    RebuildMenu();
}

void TFileMenuHandler::HookedShow()
{
    if (OwnerShow)
        OwnerShow();
    if (!FIniFileName.isEmpty())
        LoadRecentFiles();
    // With ParamCountLook 1 this is Params[0]; 0 or less, or a count past the end, gives an empty
    // string.
    const QString param = ParamCountLook > 0 ? Params.value(ParamCountLook - 1) : QString();
    // A parameter that is not an existing file falls through to OnNew when LoadNewOnStart is set.
    if (!param.isEmpty() && QFileInfo(param).isFile()) {
        if (OnOpen && OnOpen(param))
            Adopt(param);
    } else if (LoadNewOnStart && OnNew) {
        OnNew(DefaultFileName);
    }
}

void TFileMenuHandler::HookedCloseQuery(bool &canClose)
{
    // The handler keeps no changed file of its own to ask about.
    canClose = true;
    if (OwnerCloseQuery)
        OwnerCloseQuery(canClose);
}

void TFileMenuHandler::LoadRecentFiles()
{
    // FListRead records whether loading succeeded, so a list that failed to load is never written
    // over the file.
    FListRead = FList.Load(IniFilePath());
    RebuildMenu();
}

void TFileMenuHandler::RemoveMenuEntries(bool withSeparator)
{
    if (!FFileMenu)
        return;
    for (QAction *item : RecentItems()) {
        FFileMenu->removeAction(item);
        // The item may be the one whose click is being handled.
        item->deleteLater();
    }
    if (withSeparator && FSeparator) {
        FFileMenu->removeAction(FSeparator);
        FSeparator->deleteLater();
        FSeparator = nullptr;
    }
}

void TFileMenuHandler::RebuildMenu()
{
    // Trim runs even without a menu, so the list never exceeds MaxList.
    FList.Trim();
    if (!FFileMenu || !FEnableMenuList)
        return;
    if (!FSeparator) {
        FSeparator = FFileMenu->addSeparator();
        FSeparator->setObjectName(QStringLiteral("RecentFilesSeparator"));
    }
    FSeparator->setVisible(!FList.IsEmpty());
    // Old entries go but the separator stays, keeping its place in the menu.
    RemoveMenuEntries(false);
    for (int i = 0; i < FList.Count(); ++i) {
        const QString &path = FList.Items().at(i);
        auto *item = new QAction(FFileMenu);
        if (AddShortcut) {
            const QChar key = EntryKey(i);
            item->setText(QStringLiteral("&") + key + QLatin1Char(' ') + MenuText(path));
            item->setShortcut(QKeySequence(QStringLiteral("Alt+") + key));
        } else {
            item->setText(MenuText(path));
        }
        item->setData(path);
        // The click looks the item up by its menu position, not by its stored path.
        connect(item, &QAction::triggered, this, [this, item] { RecentItemClick(item); });
        FFileMenu->addAction(item);
    }
}

void TFileMenuHandler::RecentItemClick(QAction *item)
{
    // The menu position equals the list index because the entries are appended in list order.
    const int index = static_cast<int>(RecentItems().indexOf(item));
    if (index < 0 || index >= FList.Count())
        return;
    const QString name = FList.Items().at(index);
    if (!QFileInfo(name).isFile()) {
        ShowNotFound(name);
        // A file that no longer exists is dropped from the list.
        FList.RemoveAt(index);
        RebuildMenu();
        return;
    }
    if (OnOpen && OnOpen(name)) {
        FFileName = name;
        if (MoveToTop)
            FList.MoveToTop(index);
        RebuildMenu();
    }
}

void TFileMenuHandler::ShowNotFound(const QString &fileName)
{
    QString text = NotFoundString;
    // Every "%s" in the text is replaced by the name.
    text.replace(QStringLiteral("%s"), fileName);
    TDialogRunner::Message(FOwner, QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok);
}

bool TFileMenuHandler::WriteRecentFiles()
{
    // Nothing to write counts as success.
    if (!FListRead || FIniFileName.isEmpty())
        return true;
    FWritten = true;
    return FList.Save(IniFilePath());
}
