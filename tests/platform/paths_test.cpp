#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void Touch(const QString &path, const QByteArray &content = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

TEST(Paths, FindFileIgnoringCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("BitmapImages/Arrows"));
    Touch(dir.filePath("Helper.HP"));
    Touch(dir.filePath("BitmapImages/Arrows/Left.bmp"));
    Touch(dir.filePath("exact.txt"));
    Touch(dir.filePath("EXACT.txt"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));

    const struct
    {
        const char *name;
        const char *found;
    } cases[] = {
        {"helper.hp", "Helper.HP"},
        {"HELPER.HP", "Helper.HP"},
        {"bitmapimages/ARROWS/left.BMP", "BitmapImages/Arrows/Left.bmp"},
        {"exact.txt", "exact.txt"},
        {"EXACT.txt", "EXACT.txt"},
        {"missing.txt", nullptr},
        {"folder.bmp", nullptr}, // a folder is no file
        {"bitmapimages", nullptr},
        {"../x", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const QString found = FindFileIgnoringCase(dir.path(), c.name);
        EXPECT_EQ(found, c.found ? dir.filePath(c.found) : QString()) << c.name;
    }
}

TEST(Paths, SettingsFolderAndShippedDefaults)
{
    QTemporaryDir config;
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
    QFile::remove(shipped);
    EXPECT_EQ(ShippedOrSettingsFile(name), folder + name);
    Touch(shipped);
    EXPECT_EQ(ShippedOrSettingsFile(name), shipped);
    Touch(folder + name);
    EXPECT_EQ(ShippedOrSettingsFile(name), folder + name);
    QFile::remove(shipped);

    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
