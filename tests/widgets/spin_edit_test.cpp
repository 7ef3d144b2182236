/*
 * Tests TSpinEdit by driving it as a user would and checking what reaches its owner's callbacks. A
 * typed value is handed to OnEnter once, even when it lies outside the limits, and InRange reports
 * whether it fits. Return, Enter and F5 all count as the entry key here. Without step callbacks,
 * stepping moves by the increment and clamps at the limits. Once OnUpClick and OnDownClick are
 * set, each step goes to them instead and the value stays put.
 */
#include "widgets/spin_edit.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
void TypeAndEnter(TSpinEdit &edit, const QString &text, Qt::Key key = Qt::Key_Return)
{
    // Selecting everything first makes the typed text replace the current value instead of being
    // added to it.
    edit.selectAll();
    QTest::keyClicks(&edit, text);
    QTest::keyClick(&edit, key);
}
} // namespace

// A value outside the limits reaches the owner, who decides: the box itself refuses nothing.
TEST(SpinEditTest, TypedValuesBeyondTheLimitsReachTheOwner)
{
    struct Case
    {
        int Min, Max;
        QString Typed;
        Qt::Key Key;
        int Value;
        bool InRange;
    };
    const Case cases[] = {
        {0, 45, "60", Qt::Key_Return, 60, false},
        {1, 30, "0", Qt::Key_Enter, 0, false},
        {4, 132, "12", Qt::Key_F5, 12, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        TSpinEdit edit;
        edit.SetMinValue(c.Min);
        edit.SetMaxValue(c.Max);
        edit.show();
        int entered = 0;
        int seen = -1;
        edit.OnEnter = [&] {
            ++entered;
            seen = edit.value();
        };
        TypeAndEnter(edit, c.Typed, c.Key);
        EXPECT_EQ(entered, 1);
        EXPECT_EQ(seen, c.Value);
        EXPECT_EQ(edit.InRange(), c.InRange);
    }
}

TEST(SpinEditTest, ArrowsGoToTheOwnerOrStepWithinTheLimits)
{
    TSpinEdit edit;
    edit.SetMinValue(0);
    edit.SetMaxValue(100);
    edit.SetIncrement(5);
    edit.setValue(95);
    // 95 plus the increment of 5 lands exactly on the maximum of 100.
    edit.stepUp();
    EXPECT_EQ(edit.value(), 100);
    edit.stepUp(); // stays at the maximum
    EXPECT_EQ(edit.value(), 100);
    edit.setValue(3);
    // 3 minus 5 would be -2, so the value is clamped to the minimum of 0.
    edit.stepDown();
    EXPECT_EQ(edit.value(), 0);

    QStringList calls;
    edit.OnUpClick = [&] { calls << "up"; };
    edit.OnDownClick = [&] { calls << "down"; };
    edit.stepUp();
    edit.stepDown();
    EXPECT_EQ(calls, QStringList({"up", "down"}));
    EXPECT_EQ(edit.value(), 0); // the owner steps, not the box
}
