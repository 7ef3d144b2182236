/*
 * Checks how TColorDialog carries custom colours stored as "ColorX=value" lines: which values
 * reach QColorDialog's custom slots, which lines are rewritten after the dialog closes, and how
 * LoadCustomColors reads a file. The fixture's Run installs a dialog runner that records the first
 * six shown slots. It then applies an optional change the way a user would and accepts or rejects.
 * TearDown removes the runner.
 */
#include "widgets/color_dialog.h"

#include "widgets/dialog_runner.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class ColorDialogTest : public ::testing::Test
{
protected:
    void TearDown() override { TDialogRunner::SetRunner(nullptr); }

    // Runs the dialog; change is what the user does in it before pressing the button.
    bool Run(QStringList &custom, bool ok, const std::function<void()> &change = {})
    {
        TDialogRunner::SetRunner([&](QDialog &) {
            for (int i = 0; i < 6; ++i)
                Shown << QColorDialog::customColor(i);
            if (change)
                change();
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        });
        // Only the custom list is under test; the start colour is a fixed value.
        TColor color = clRed;
        return TColorDialog::Execute(nullptr, color, custom);
    }

    QList<QColor> Shown;
};

// Slot letters count from A for slot 0. A value with "$" is read as 0x00BBGGRR: "$00102030" shows
// as red 0x30, green 0x20, blue 0x10.
const QStringList Stored = {"ColorA=00FF00", "ColorB=clRed",     "ColorC=8421504",   "ColorD=FFFFFFFF",
                            "ColorE=",       "ColorF=$00102030", "ColorG=clBtnFace", "ColorH=not a colour"};

TEST_F(ColorDialogTest, AcceptedUnchangedKeepsEveryEntryAsItWas)
{
    // What an earlier dialog left in a slot must not show through an empty or unshowable one.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, QColor(1, 2, 3));
    QStringList custom = Stored;
    ASSERT_TRUE(Run(custom, true));
    EXPECT_EQ(custom, Stored);
    ASSERT_EQ(Shown.size(), 6);
    EXPECT_EQ(Shown[0], QColor(0, 255, 0));
    EXPECT_EQ(Shown[1], QColor(255, 0, 0));
    EXPECT_NE(Shown[2], QColor(1, 2, 3));
    EXPECT_NE(Shown[4], QColor(1, 2, 3));
    EXPECT_EQ(Shown[5], QColor(0x30, 0x20, 0x10));
}

// After acceptance only the touched slots change, written as six hex digits blue first: QColor(1,
// 2, 3) becomes "030201". Slot 10 had no line, so "ColorK=FF0000" is appended. Rejection leaves
// the list exactly as stored.
TEST_F(ColorDialogTest, OnlyTheSlotsTheUserChangedAreRewritten)
{
    struct Case
    {
        bool Ok;
        QStringList Expected;
    };
    QStringList changed = Stored;
    changed[1] = "ColorB=030201";
    changed[3] = "ColorD=060504";
    changed << "ColorK=FF0000";
    const Case cases[] = {{false, Stored}, {true, changed}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Ok);
        QStringList custom = Stored;
        EXPECT_EQ(Run(custom, c.Ok,
                      [] {
                          QColorDialog::setCustomColor(1, QColor(1, 2, 3));
                          QColorDialog::setCustomColor(3, QColor(4, 5, 6));
                          QColorDialog::setCustomColor(10, QColor(0, 0, 255));
                      }),
                  c.Ok);
        EXPECT_EQ(custom, c.Expected);
    }
}

// Files of custom colours as they come: written by hand, by another program or by an attacker.
TEST(CustomColorsFile, FirstLineOfEachSlotIsTakenAndEverythingElseLeftOut)
{
    QDir().mkpath("cstmcolors_samples");
    const QString file = QDir("cstmcolors_samples").absoluteFilePath("cstmcolors.txt");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const char text[] = "ColorA=00FF00\r\n"
                        "colorb = 102030\r\n"
                        "[CustomColors]\n"
                        "ColorA=FFFFFF\n" // a second line for a slot
                        "ColorQ=123456\n" // no such slot
                        "Color=1\n"
                        "no equals sign\n"
                        "\x00\xff\xfe=\x01\n"
                        "ColorP=not a colour\n"
                        "ColorC=";
    // The length excludes the terminating zero but keeps the embedded zero byte, which a C-string
    // write would cut short.
    out.write(text, sizeof text - 1);
    out.close();
    QStringList custom = {"ColorA=0000FF"};
    EXPECT_EQ(TColorDialog::LoadCustomColors(file, custom), "");
    // Values are taken as written: the dialog shows what it cannot read as an unused slot.
    EXPECT_EQ(custom, (QStringList{"ColorA=00FF00", "ColorB=102030", "ColorP=not a colour", "ColorC="}));
}

// A file of 64 KiB plus one byte, a folder, a named pipe and a missing file are each refused. The
// error holds the reason and the file's name, and the list passed in comes back unchanged.
TEST(CustomColorsFile, WhatIsNoColourListIsRefusedWithItsNameAndTheListKept)
{
    QDir().mkpath("cstmcolors_samples");
    const QDir dir("cstmcolors_samples");
    const QString large = dir.absoluteFilePath("large.txt");
    {
        QFile out(large);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QByteArray(64 * 1024 + 1, 'A'));
    }
    const QString folder = dir.absoluteFilePath("folder.txt");
    QDir().mkpath(folder);
    const QString pipe = dir.absoluteFilePath("pipe.txt");
    QFile::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    struct Case
    {
        QString File;
        QString Says;
    };
    const Case cases[] = {{large, "too large"}, {folder, "is not a file"}, {pipe, "is not a file"},
                          {dir.absoluteFilePath("missing.txt"), "Cannot open"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        QStringList custom = {"ColorA=0000FF"};
        const QString error = TColorDialog::LoadCustomColors(c.File, custom);
        EXPECT_TRUE(error.contains(c.Says)) << error.toStdString();
        EXPECT_TRUE(error.contains(QFileInfo(c.File).fileName())) << error.toStdString();
        EXPECT_EQ(custom, QStringList{"ColorA=0000FF"});
    }
}

} // namespace
