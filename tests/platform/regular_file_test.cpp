#include "platform/ini_file.h"
#include "platform/regular_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Names that hold something other than a regular file: each must be turned away at once, without
// the open waiting for a writer or reading without end.
struct TNotAFile
{
    QTemporaryDir Dir;
    QString Fifo = Dir.filePath("pipe.ini");
    QString Folder = Dir.filePath("folder.ini");
    QString Loop = Dir.filePath("loop.ini");
    QString Device = QStringLiteral("/dev/zero");

    TNotAFile()
    {
        EXPECT_EQ(mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
        EXPECT_TRUE(QDir().mkdir(Folder));
        EXPECT_TRUE(QFile::link(Dir.filePath("loop2.ini"), Loop));
        EXPECT_TRUE(QFile::link(Loop, Dir.filePath("loop2.ini")));
    }

    QStringList Names() const { return {Fifo, Folder, Loop, Device}; }
};

TEST(RegularFileTest, AnythingButARegularFileIsRefusedWithItsName)
{
    const TNotAFile names;
    for (const QString &name : names.Names()) {
        SCOPED_TRACE(name.toStdString());
        QFile file;
        EXPECT_EQ(OpenRegularFile(file, name), QDir::toNativeSeparators(name) + " is not a file");
        EXPECT_FALSE(file.isOpen());
        QByteArray bytes;
        EXPECT_EQ(ReadRegularFile(name, 1024, bytes), QDir::toNativeSeparators(name) + " is not a file");
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_FALSE(IsRegularFile(name));
        // Settings, templates and themes are read through this: they read as empty.
        TIniFile ini(name);
        EXPECT_EQ(ini.ReadString("S", "K", "default"), "default");
    }
}

TEST(RegularFileTest, RegularFilesAndLinksToThemAreRead)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("a.txt"), link = dir.filePath("link.txt");
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hello");
    }
    ASSERT_TRUE(QFile::link(name, link));
    for (const QString &n : {name, link}) {
        QByteArray bytes;
        EXPECT_EQ(ReadRegularFile(n, 5, bytes), QString());
        EXPECT_EQ(bytes, "hello");
    }
    // One byte over the limit is not read at all.
    QByteArray bytes;
    EXPECT_EQ(ReadRegularFile(name, 4, bytes), QDir::toNativeSeparators(name) + " is too large to be read");
    EXPECT_TRUE(bytes.isEmpty());
    QFile file;
    EXPECT_EQ(OpenRegularFile(file, dir.filePath("missing.txt")),
              "Cannot open " + QDir::toNativeSeparators(dir.filePath("missing.txt")));
}

} // namespace
