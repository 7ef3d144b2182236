#pragma once

#include <QString>

// Where the program finds its files. The folder functions end in "/", so a file name can be appended
// directly (ProgramFolder() + "helper.hp"), the way the program's folder paths have always been used.

// The folder of the executable; shipped data, read-only.
QString ProgramFolder();
// The per-user folder for everything the program writes (settings, parameter files, recent files):
// QStandardPaths::AppConfigLocation for the application "Quillora". Created when missing.
QString SettingsFolder();
// The path of a file in the settings folder (it need not exist).
QString SettingsFile(const QString &name);
// The settings copy when it exists, else the shipped copy in the program folder when that exists,
// else the settings path (where a first save will put it).
QString ShippedOrSettingsFile(const QString &name);
// The existing file in folder whose name equals name ignoring case (an exact match wins); name may
// hold sub-folders separated by "/", each matched the same way. Empty when there is none.
QString FindFileIgnoringCase(const QString &folder, const QString &name);
// The same for an existing folder (without a trailing "/"); empty when there is none.
QString FindFolderIgnoringCase(const QString &folder, const QString &name);
