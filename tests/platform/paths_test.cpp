/*
 * Tests the path helpers: case-blind lookup of files and folders below a root, the per-user
 * settings folder found through XDG_CONFIG_HOME, the program folder, and the choice between a
 * shipped copy and a settings copy of a file. A temporary tree supplies names that differ only in
 * case. The environment variable is put back at the end, so later tests see it as it was.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// ASSERT_TRUE inside a void helper returns only from the helper, so the calling test carries on
// after a failed open.
void Touch(const QString &path, const QByteArray &content = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

TEST(Paths, FindFileOrFolderIgnoringCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("BitmapImages/Arrows"));
    Touch(dir.filePath("Helper.HP"));
    Touch(dir.filePath("BitmapImages/Arrows/Left.bmp"));
    Touch(dir.filePath("exact.txt"));
    // Two files differ only in case; the cases expect an exact spelling to win over a case-folded
    // match.
    Touch(dir.filePath("EXACT.txt"));
    // A folder with a file-like name, which the file lookup must not return.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Both"));
    Touch(dir.filePath("both"));

    // What each name finds as a file and as a folder (null: nothing).
    const struct
    {
        const char *name;
        const char *file;
        const char *folder;
    } cases[] = {
        {"helper.hp", "Helper.HP", nullptr},
        {"HELPER.HP", "Helper.HP", nullptr},
        {"bitmapimages/ARROWS/left.BMP", "BitmapImages/Arrows/Left.bmp", nullptr},
        {"exact.txt", "exact.txt", nullptr},
        {"EXACT.txt", "EXACT.txt", nullptr},
        {"missing.txt", nullptr, nullptr},
        {"folder.bmp", nullptr, "folder.bmp"},
        {"bitmapimages", nullptr, "BitmapImages"},
        {"BITMAPIMAGES/arrows", nullptr, "BitmapImages/Arrows"},
        {"bitmapimages/arrows/", nullptr, "BitmapImages/Arrows"},
        {"BitmapImages/Arrows/Left.bmp", "BitmapImages/Arrows/Left.bmp", nullptr},
        {"both", "both", "Both"}, // a file and a folder whose names differ in case only
        {"BOTH", "both", "Both"},
        {"../x", nullptr, nullptr},
        {"..", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    // "..", "../x" and "" find nothing, so no lookup climbs out of the root or returns the root
    // itself.
    for (const auto &c : cases) {
        // A miss must come back as a null QString; a hit comes back as the on-disk spelling joined
        // to the root.
        EXPECT_EQ(FindFileIgnoringCase(dir.path(), c.name), c.file ? dir.filePath(c.file) : QString()) << c.name;
        EXPECT_EQ(FindFolderIgnoringCase(dir.path(), c.name), c.folder ? dir.filePath(c.folder) : QString())
            << c.name;
    }
}

TEST(Paths, SettingsFolderAndShippedDefaults)
{
    QTemporaryDir config;
    // isNull tells an unset variable apart from one set to an empty value, so the restore below
    // can undo either.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    const QString folder = SettingsFolder();
    EXPECT_TRUE(folder.startsWith(config.path()));
    EXPECT_TRUE(folder.endsWith("/Quillora/"));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(SettingsFile("tessarine.ini"), folder + "tessarine.ini");
    EXPECT_TRUE(ProgramFolder().endsWith('/'));
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath() + '/');

    // Nowhere yet: the settings path. Shipped only: the program folder's copy. Both: the settings copy.
    const QString name = "paths_test_shipped.prm";
    const QString shipped = ProgramFolder() + name;
    // Removed first so a copy left by an earlier run cannot skip the "nowhere yet" step.
    QFile::remove(shipped);
    EXPECT_EQ(ShippedOrSettingsFile(name), folder + name);
    Touch(shipped);
    EXPECT_EQ(ShippedOrSettingsFile(name), shipped);
    Touch(folder + name);
    EXPECT_EQ(ShippedOrSettingsFile(name), folder + name);
    QFile::remove(shipped);

    // Restored whether or not the checks above failed, since EXPECT does not leave the test early.
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
