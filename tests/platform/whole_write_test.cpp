#include "platform/whole_write.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString WrittenFolder()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/whole_write");
    QDir().mkpath(dir);
    return dir;
}

// A file on a disk with Room bytes free that takes at most Step bytes a call: what does not fit is
// taken short without an error, and a write that finds no room fails without a reason, as the file
// classes see a full disk.
class TCrampedFile : public QFile
{
public:
    TCrampedFile(const QString &name, qint64 room, qint64 step) : QFile(name), FRoom(room), FStep(step) {}

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 n = std::min({len, FRoom, FStep});
        if (n <= 0)
            return -1;
        FRoom -= n;
        return QFile::writeData(data, n);
    }

private:
    qint64 FRoom;
    qint64 FStep;
};

} // namespace

TEST(WholeWrite, ShortWritesAreGivenTheRestAndAFullDiskIsTold)
{
    const QByteArray bytes(5000, 'q');
    const struct
    {
        const char *Name;
        qint64 Room;
        qint64 Step;
        const char *Message;
        qint64 Kept;
    } cases[] = {
        {"all_at_once", 1 << 20, 1 << 20, "", 5000},
        {"in_small_pieces", 1 << 20, 7, "", 5000},
        {"full_part_way", 1234, 1 << 20, "the disk is full", 1234},
        {"full_from_the_start", 0, 1 << 20, "the disk is full", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = WrittenFolder() + u'/' + QLatin1String(c.Name);
        TCrampedFile file(name, c.Room, c.Step);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
        EXPECT_EQ(WriteWhole(file, bytes), QLatin1String(c.Message));
        file.close();
        EXPECT_EQ(QFileInfo(name).size(), c.Kept);
    }
}

TEST(WholeWrite, TheSystemsFullDeviceReadsAsAFullDisk)
{
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        GTEST_SKIP() << "no /dev/full here";
    EXPECT_EQ(WriteWhole(full, QByteArray(100, 'x')), "the disk is full");
}
