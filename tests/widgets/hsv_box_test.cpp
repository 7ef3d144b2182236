#include "widgets/hsv_box.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

TEST(HSVBoxTest, ColorFromCodeComesBackUnchangedAndReportsNothing)
{
    THSVBox box;
    int clicks = 0;
    box.OnClick = [&](Qt::KeyboardModifiers) { ++clicks; };
    // System colours and odd values are kept as given; the owner resolves them.
    for (TColor c : {TColor(0x123456), clWhite, clBlack, clBtnFace, TColor(0x7FFFFFFF)}) {
        box.SetColor(c);
        EXPECT_EQ(box.Color(), c);
    }
    EXPECT_EQ(clicks, 0);
}

TEST(HSVBoxTest, PlainClickPicksModifiedClickOnlyReports)
{
    THSVBox box;
    box.resize(120, 90);
    box.SetColor(RGB(10, 20, 30));
    std::vector<Qt::KeyboardModifiers> clicks;
    int doubles = 0;
    box.OnClick = [&](Qt::KeyboardModifiers m) { clicks.push_back(m); };
    box.OnDblClick = [&] { ++doubles; };

    // Top of the field is full saturation: a plain click there takes the colour shown there.
    const QPoint top(50, 0);
    const TColor expected = box.ColorAt(top);
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, top);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], Qt::NoModifier);
    EXPECT_EQ(box.Color(), expected);
    EXPECT_NE(box.Color(), RGB(10, 20, 30));

    for (Qt::KeyboardModifier m : {Qt::ControlModifier, Qt::ShiftModifier}) {
        box.SetColor(RGB(10, 20, 30));
        QTest::mouseClick(&box, Qt::LeftButton, m, QPoint(5, 80));
        EXPECT_EQ(clicks.back(), m);
        EXPECT_EQ(box.Color(), RGB(10, 20, 30)) << "a modified click picks nothing";
    }

    // The value bar on the right changes the value only: its top gives the brightest colour.
    box.SetColor(RGB(0, 0, 128));
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(box.width() - 3, 0));
    EXPECT_EQ(box.Color(), RGB(0, 0, 255));

    const size_t before = clicks.size();
    QTest::mouseDClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(doubles, 1);
    EXPECT_LE(clicks.size(), before + 1) << "the double-click's second press is no click";
}
