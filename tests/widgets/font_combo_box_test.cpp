#include "widgets/font_combo_box.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(FontComboBoxTest, ListedAndUnlistedNames)
{
    TFontComboBox box;
    ASSERT_GT(box.count(), 0) << "no screen fonts";
    EXPECT_EQ(box.FontName(), "") << "no selection at first";
    int changes = 0;
    box.OnChange = [&](const QString &) { ++changes; };

    const QString listed = box.itemText(0);
    box.SetFontName(listed);
    EXPECT_EQ(box.FontName(), listed);
    EXPECT_TRUE(box.IsScreenFont(listed));

    // A name the screen fonts lack is shown and given back exactly; it gets one entry, and a
    // second unlisted name takes that entry over.
    const int listedCount = box.count();
    for (const QString &name : {QStringLiteral("No Such Font 7"), QStringLiteral("Another Missing Font")}) {
        box.SetFontName(name);
        EXPECT_EQ(box.FontName(), name);
        EXPECT_FALSE(box.IsScreenFont(name));
        EXPECT_EQ(box.count(), listedCount + 1);
    }
    // Showing a listed name again drops the unlisted entry.
    box.SetFontName(listed);
    EXPECT_EQ(box.count(), listedCount);
    EXPECT_EQ(box.FontName(), listed);
    box.SetFontName("");
    EXPECT_EQ(box.FontName(), "");
    EXPECT_EQ(changes, 0) << "names from code are not reported";
}

TEST(FontComboBoxTest, ChoosingAnotherFontDropsTheUnlistedEntry)
{
    TFontComboBox box;
    ASSERT_GT(box.count(), 0);
    const int listedCount = box.count();
    box.SetFontName("No Such Font 7");
    QStringList reported;
    box.OnChange = [&](const QString &name) { reported << name; };
    const QString target = box.itemText(1); // the first listed name, after the unlisted entry
    emit box.activated(1);
    EXPECT_EQ(reported, QStringList{target});
    EXPECT_EQ(box.FontName(), target);
    EXPECT_EQ(box.count(), listedCount);
}
