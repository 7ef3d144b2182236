/*
 * Tests TTipsDlg::Execute across both modes and both starting values of the show-at-start flag. A
 * TDialogRunner lambda stands in for the user: it checks that the checkbox mirrors the flag, sets
 * it to the case's choice, and accepts. In startup mode with the flag off, nothing runs and the
 * flag is left alone. Otherwise the dialog runs once, shows the first tip, moves on to the second,
 * and the flag takes the ticked value.
 */
#include "widgets/dialog_runner.h"
#include "widgets/tips_dialog.h"

#include <QCheckBox>

#include <gtest/gtest.h>

TEST(TipsDialogTest, ModesAndTheShowAtStartFlag)
{
    struct Case
    {
        TTipsDlg::TTipsMode Mode;
        bool FlagBefore;
        bool UserTicks;
        bool Shown;
        bool FlagAfter;
    };
    const Case cases[] = {
        {TTipsDlg::TTipsMode::tmStartup, false, true, false, false}, // not shown, flag untouched
        {TTipsDlg::TTipsMode::tmStartup, true, false, true, false},
        {TTipsDlg::TTipsMode::tmNormal, false, true, true, true},
        {TTipsDlg::TTipsMode::tmNormal, true, true, true, true},
    };
    for (const Case &c : cases) {
        // Packs a case into one number: with FlagBefore true and UserTicks false, the tens digit
        // is 1 and the units digit 0.
        SCOPED_TRACE(int(c.Mode) * 100 + c.FlagBefore * 10 + c.UserTicks);
        TTipsDlg dialog;
        dialog.Tips() << "first"
                      << "second";
        dialog.SetMode(c.Mode);
        dialog.SetShowAtStart(c.FlagBefore);
        int runs = 0;
        QString shownTip;
        TDialogRunner::SetRunner([&](QDialog &d) {
            ++runs;
            shownTip = dialog.CurrentTip();
            EXPECT_EQ(d.findChild<QCheckBox *>()->isChecked(), c.FlagBefore);
            d.findChild<QCheckBox *>()->setChecked(c.UserTicks);
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(dialog.Execute(), c.Shown);
        EXPECT_EQ(runs, c.Shown ? 1 : 0);
        EXPECT_EQ(dialog.ShowAtStart(), c.FlagAfter);
        if (c.Shown) {
            EXPECT_EQ(shownTip, "first");
            EXPECT_EQ(dialog.CurrentTip(), "second"); // the next showing moves on
        }
    }
    // The runner is cleared so later code no longer calls a lambda whose captured locals are gone.
    TDialogRunner::SetRunner(nullptr);
}
