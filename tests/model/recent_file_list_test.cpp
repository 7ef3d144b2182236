#include "model/new_design.h"
#include "model/project_file.h"
#include "model/recent_file_list.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool NotEmpty(const QString &name)
{
    return !name.isEmpty();
}

void WriteText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(RecentFileList, AddMovesToTopAndDropsTheOldest)
{
    TRecentFileList list;
    EXPECT_EQ(list.MaxList(), 10);
    for (int i = 0; i < 10; ++i)
        list.Add(QStringLiteral("/p/%1.ban").arg(i));
    EXPECT_EQ(list.Items().first(), "/p/9.ban");
    EXPECT_EQ(list.Items().last(), "/p/0.ban");
    list.Add("/p/10.ban");
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.Items().first(), "/p/10.ban");
    EXPECT_FALSE(list.Items().contains("/p/0.ban")) << "the oldest goes";

    // A known name moves up without a second entry; another letter case is another file here.
    list.Add("/p/5.ban");
    EXPECT_EQ(list.Items().first(), "/p/5.ban");
    EXPECT_EQ(list.Items().count("/p/5.ban"), 1);
    EXPECT_EQ(list.Count(), 10);
    list.Add("/p/5.BAN");
    EXPECT_EQ(list.Items().mid(0, 2), (QStringList{"/p/5.BAN", "/p/5.ban"}));
    list.Add(QString());
    EXPECT_EQ(list.Items().first(), "/p/5.BAN");

    const struct
    {
        int Set, Stored;
    } limits[] = {{40, 35}, {35, 35}, {3, 3}, {-1, 0}};
    for (const auto &l : limits) {
        list.SetMaxList(l.Set);
        EXPECT_EQ(list.MaxList(), l.Stored);
        EXPECT_LE(list.Count(), l.Stored);
    }
}

TEST(RecentFileList, ReadsAsManyEntriesAsTheSectionHasKeys)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("tessarine.ini");
    // Three keys, whatever their names: File0, File1 and File2 are read; File5 is not.
    WriteText(ini, "[Defaults]\nShowTips=1\n[RecentFiles]\nFile5=/e.ban\nFile0=/a.ban\nFile2=/c.ban\n");
    TRecentFileList list;
    ASSERT_TRUE(list.Load(ini, NotEmpty));
    EXPECT_EQ(list.Items(), (QStringList{"/a.ban", "/c.ban"})) << "the absent File1 reads empty and goes";

    // Files that are gone are dropped; the rest keep their order.
    const QString kept1 = dir.filePath("one.ban"), kept2 = dir.filePath("two.ban");
    WriteText(kept1, "x");
    WriteText(kept2, "x");
    WriteText(ini, ("[RecentFiles]\nFile0=" + kept2 + "\nFile1=" + dir.filePath("gone.ban") +
                    "\nFile2=" + kept1 + "\n")
                       .toUtf8());
    ASSERT_TRUE(list.Load(ini));
    EXPECT_EQ(list.Items(), (QStringList{kept2, kept1}));

    // Written back: the section erased and rewritten in order, the rest of the file kept.
    WriteText(ini, "[RecentFiles]\nFile0=/x\nFile1=/y\nFile2=/z\n[Defaults]\nShowTips=0\n");
    list.Clear();
    list.Add("/b.ban");
    list.Add("/a.ban");
    ASSERT_TRUE(list.Save(ini));
    const TIniFile read(ini);
    EXPECT_EQ(read.ReadSection("RecentFiles"), (QStringList{"File0", "File1"}));
    EXPECT_EQ(read.ReadString("RecentFiles", "File0", ""), "/a.ban");
    EXPECT_EQ(read.ReadString("RecentFiles", "File1", ""), "/b.ban");
    EXPECT_EQ(read.ReadString("Defaults", "ShowTips", ""), "0");

    // No file yet is an empty list that may be written; a name that is no readable file is a
    // failed read.
    EXPECT_TRUE(list.Load(dir.filePath("none.ini")));
    EXPECT_TRUE(list.IsEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    EXPECT_FALSE(list.Load(dir.filePath("folder.ini")));
    EXPECT_TRUE(list.IsEmpty());
}

// The shipped new.ban is what the project writer makes of a first start's design today.
TEST(NewDesign, ShippedFileIsTheFirstStartDesign)
{
    QFile shipped(ProgramFolder() + "new.ban");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << "data/new.ban beside the tests";
    const QByteArray written = SaveDesignToBytes(*FirstStartDesign(TObjectContext{}));
    EXPECT_EQ(shipped.readAll(), written) << "run: cmake --build --preset dev --target new_ban_data";

    const auto design = LoadDesignFromBytes(written);
    ASSERT_EQ(design->PageCount(), 2);
    const TPropGridModel &frame = *design->Grid(1);
    ASSERT_EQ(frame.TopCount(), 2);
    EXPECT_EQ(frame.TopRow(0)->Name(), "Button_Text_0");
    EXPECT_EQ(frame.RowByName("Button_Text_0_Caption")->TextString(), "Banner Text");
    EXPECT_TRUE(frame.TopRow(1)->Name().startsWith("Animation_Properties_"));
    // Reading brings the base up to date once (a caption of today); after that it reads as written.
    const QByteArray again = SaveDesignToBytes(*design);
    EXPECT_EQ(SaveDesignToBytes(*LoadDesignFromBytes(again)), again);
}

} // namespace
