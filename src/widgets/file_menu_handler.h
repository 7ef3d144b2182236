#pragma once

#include "model/recent_file_list.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What a file dialog of the handler starts with; the handler makes the dialog each time it runs.
struct TFileDialogSetup
{
    QString Name; // object name of the dialog
    QString Title;
    QString Filter;      // "Banners|*.ban": pairs of description and patterns
    int FilterIndex = 1; // 1-based
    QString DefaultExt;  // ".ban": added to a typed name without extension
    QString FileName;    // the name the dialog shows and, once confirmed, the chosen one
};

// The recent-files handler of a File menu: runs the open and save dialogs of the Open and Save As
// commands, keeps the recently used files at the end of the menu and in the settings file, opens the
// command line's file when its window is first shown. Its owner calls the two hooks from its own show
// and close-query events; the hooks run the owner's handlers given here.
class TFileMenuHandler : public QObject
{
    Q_OBJECT
public:
    using TIOFunction = std::function<bool(const QString &fileName)>;
    using TSetCaption = std::function<void(const QString &fileName)>;

    explicit TFileMenuHandler(QWidget *owner);
    // Writes the list back when it was read and not written yet.
    ~TFileMenuHandler() override;

    // A bare name is a file in the settings folder.
    QString IniFileName() const { return FIniFileName; }
    void SetIniFileName(const QString &name) { FIniFileName = name; }
    QString IniFilePath() const;

    TFileDialogSetup SaveDialog;
    TFileDialogSetup OpenDialog;
    QString NotFoundString = QStringLiteral("File %s not found.");
    QString DefaultFileName;
    bool AddShortcut = true;
    int NewItemImageIndex = -1;
    bool MoveToTop = true;
    int ParamCountLook = 1;
    bool LoadNewOnStart = true;
    // The command line without the program itself; ParamCountLook counts from 1 in it.
    QStringList Params;

    TIOFunction OnOpen, OnSave, OnNew;
    TSetCaption OnNewFormCaption;
    // The owner's own show and close-query handlers, run by the hooks.
    std::function<void()> OwnerShow;
    std::function<void(bool &canClose)> OwnerCloseQuery;

    int MaxList() const { return FList.MaxList(); }
    void SetMaxList(int value);
    bool EnableMenuList() const { return FEnableMenuList; }
    void SetEnableMenuList(bool value);
    QMenu *FileMenu() const { return FFileMenu; }
    void SetFileMenu(QMenu *menu);

    // The file last opened or saved through the handler.
    QString FileName() const { return FFileName; }
    const TRecentFileList &RecentList() const { return FList; }
    // The separator before the entries, and the entries' menu items in list order.
    QAction *Separator() const { return FSeparator; }
    QList<QAction *> RecentItems() const;

    // Each true when the owner's event opened or saved the file.
    bool Open();
    bool SaveAs();
    void AddToRecentFiles(const QString &fileName);
    void AddCurrentToRecentFiles() { AddToRecentFiles(FFileName); }

    void HookedShow();
    void HookedCloseQuery(bool &canClose);
    void LoadRecentFiles();
    void RebuildMenu();
    void RecentItemClick(QAction *item);
    void ShowNotFound(const QString &fileName);
    // Erases the settings section and writes the list; nothing when the list was never read or its
    // reading failed. False when the file could not be written.
    bool WriteRecentFiles();

private:
    bool RunDialog(TFileDialogSetup &setup, bool save);
    void Adopt(const QString &fileName);
    void RemoveMenuEntries(bool withSeparator);

    QWidget *FOwner;
    QString FIniFileName = QStringLiteral("Options.ini");
    QPointer<QMenu> FFileMenu;
    QPointer<QAction> FSeparator;
    QString FFileName;
    TRecentFileList FList;
    bool FEnableMenuList = true;
    bool FListRead = false; // read from the settings file, so it is written back at the end
    bool FWritten = false;
};
