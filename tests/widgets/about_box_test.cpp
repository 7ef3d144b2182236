/*
 * Drives the about box and the colour combo box through their public entry points with dialogs
 * stubbed out. TDialogRunner::SetRunner reads the about box's labels and geometry instead of
 * showing it, and TColorDialog::SetExecutor answers the combo box's custom-colour request. Both
 * stubs are set back to null after use so they do not reach other tests.
 */
#include "widgets/about_box.h"
#include "widgets/color_combo_box.h"
#include "widgets/color_dialog.h"
#include "widgets/dialog_runner.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(AboutBoxTest, CaptionsAndClientSize)
{
    QString title, product, version;
    QSize size;
    QRect panel, ok;
    TDialogRunner::SetRunner([&](QDialog &d) {
        auto &box = static_cast<TAboutBox &>(d);
        title = box.windowTitle();
        product = box.ProductName()->text();
        version = box.Version()->text();
        size = box.size();
        panel = box.Panel1()->geometry();
        ok = box.OKButton()->geometry();
        return int(QDialog::Accepted);
    });
    TAboutBox::Execute(nullptr);
    TDialogRunner::SetRunner(nullptr);
    EXPECT_EQ(title, "About Tessarine");
    EXPECT_EQ(product, "Tessarine");
    EXPECT_EQ(version, "Ver: 4.01");
    // The client area ends 4 pixels past the panel's right edge and the OK button's bottom. With a
    // panel right of 299, the expected width is 299 + 1 + 4 = 304.
    EXPECT_EQ(size, QSize(panel.right() + 1 + 4, ok.bottom() + 1 + 4));
}

TEST(ColorComboBoxTest, CustomColorComesLastAndOpensTheDialog)
{
    TColorComboBox box;
    EXPECT_EQ(box.itemText(box.count() - 1), "Custom Color...");
    QList<TColor> chosen;
    box.OnChange = [&](TColor c) { chosen << c; };
    // From code: shown, added before the custom entry, nothing reported.
    box.SetSelected(0x123456);
    EXPECT_EQ(box.Selected(), TColor(0x123456));
    EXPECT_EQ(box.itemText(box.count() - 1), "Custom Color...");
    EXPECT_TRUE(chosen.isEmpty());

    // The custom entry: the dialog's colour is shown and reported; cancelled, the old one stays.
    bool accept = true;
    TColorDialog::SetExecutor([&](QWidget *, TColor &color, QStringList &) {
        color = 0x00ABCDEF;
        return accept;
    });
    // Calling activated directly stands in for a user pick. The accepting executor sets
    // 0x00ABCDEF, which is then selected and reported once; the rejecting run leaves both the
    // selection and the report count unchanged.
    box.activated(box.count() - 1);
    EXPECT_EQ(box.Selected(), TColor(0x00ABCDEF));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0], TColor(0x00ABCDEF));
    accept = false;
    box.setCurrentIndex(box.count() - 1);
    box.activated(box.count() - 1);
    EXPECT_EQ(box.Selected(), TColor(0x00ABCDEF));
    EXPECT_EQ(chosen.size(), 1);
    TColorDialog::SetExecutor(nullptr);

    // A listed colour picked by the user is reported.
    box.setCurrentIndex(0);
    box.activated(0);
    EXPECT_EQ(chosen.last(), clBlack);
}
