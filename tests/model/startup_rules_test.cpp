/*
 * Table-driven checks of two startup helpers: which command-line parameter is taken as the ban
 * file to open, and when the splash screen's wait is over, given times as seconds of the day that
 * wrap at midnight.
 */
#include "model/startup_rules.h"

#include <gtest/gtest.h>

namespace {

// The cases expect the extension compared without regard to case and only after the last path
// separator, so a dot in a folder name or a trailing suffix gives no match.
TEST(CommandLineBanFile, LastParameterWithBanExtensionWins)
{
    struct
    {
        QStringList Params;
        QString Expected;
    } cases[] = {
        {{}, ""},
        {{"a.ban"}, "a.ban"},
        {{"a.ban", "b.ban"}, "b.ban"},
        {{"a.ban", "-x"}, "a.ban"},
        {{"C:\\Work\\SALE.BAN"}, "C:\\Work\\SALE.BAN"},
        {{"x.ban.bak"}, ""},
        {{"old.ban/readme"}, ""}, // the dot belongs to a folder
        {{"folder.d/.ban"}, "folder.d/.ban"},
        {{"ban"}, ""},
        {{"/p/a.ban", "/p/b.Ban", "/p/c.txt"}, "/p/b.Ban"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandLineBanFile(c.Params), c.Expected) << c.Params.join(' ').toStdString();
}

TEST(Splash, WaitEndsTwoWholeSecondsLaterAlsoAcrossMidnight)
{
    const int last = SecondsPerDay - 1; // 23:59:59
    struct
    {
        int ShownAt, Now;
        bool Over;
    } cases[] = {
        {100, 100, false},       {100, 101, false}, {100, 102, true}, {100, 500, true},
        {last, last, false},     {last, 0, false},  {last, 1, true},  {last - 1, 0, true},
        {last - 1, last, false}, {100, 99, true}, // clock set back: never hold the splash for a day
    };
    // Across midnight the difference wraps around the day: from 86399 to 1 is two seconds and
    // over, while from 86399 to 0 is one second and not over.
    for (const auto &c : cases)
        EXPECT_EQ(SplashWaitOver(c.ShownAt, c.Now), c.Over) << c.ShownAt << " -> " << c.Now;

    EXPECT_EQ(SecondsOfDay(QTime(23, 59, 59, 999)), last);
    EXPECT_EQ(SecondsOfDay(QTime(1, 2, 3)), 3723);
}

} // namespace
