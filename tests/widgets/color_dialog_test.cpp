#include "widgets/color_dialog.h"

#include "widgets/dialog_runner.h"

#include <QColorDialog>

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
        TColor color = clRed;
        return TColorDialog::Execute(nullptr, color, custom);
    }

    QList<QColor> Shown;
};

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

} // namespace
