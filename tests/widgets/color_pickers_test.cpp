/*
 * Checks the HTML colour form, the screen-capture helper and the screen-picker form under the
 * offscreen platform. The form's three hex fields follow SetStartColor but change the panel colour
 * only after FormShow; Execute and Pick are driven through TDialogRunner. The picker fixture shows
 * a 60x40 window of one colour at (100, 80), and the captures and picks are expected to return
 * that colour.
 */
#include "widgets/html_color_form.h"
#include "widgets/screen_capture.h"
#include "widgets/screen_shot_form.h"

#include "platform/bitmap.h"
#include "widgets/dialog_runner.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

TEST(HtmlColorFormTest, FieldsShowTheStartColourAndTakeOnlyHexadecimal)
{
    THTMLColorForm form;
    EXPECT_EQ(form.windowTitle(), "HTML Color Picker");
    form.SetStartColor(clWhite);
    EXPECT_EQ(form.RedEdit()->text(), "FF");
    EXPECT_EQ(form.GreenEdit()->text(), "FF");
    EXPECT_EQ(form.BlueEdit()->text(), "FF");
    // TColor is laid out as 0x00BBGGRR, so 0x00000A0B gives red B, green A and blue 0, each shown
    // without a leading zero.
    form.SetStartColor(TColor(0x00000A0B));
    EXPECT_EQ(form.RedEdit()->text(), "B");
    EXPECT_EQ(form.GreenEdit()->text(), "A");
    EXPECT_EQ(form.BlueEdit()->text(), "0");
    // Before the showing the fields change nothing.
    form.RedEdit()->setText("FF");
    EXPECT_EQ(form.ColorPanelColor(), TColor(0x00000A0B));
    form.FormShow();
    // Red "80" over 0x00000A0B gives 0x00000A80.
    form.RedEdit()->setText("80");
    EXPECT_EQ(form.ColorPanelColor(), TColor(0x00000A80));
    form.BlueEdit()->clear();
    EXPECT_EQ(form.ColorPanelColor(), TColor(0x00000A80));

    // Typed, pasted or dropped: a character that is no hexadecimal digit is refused.
    QLineEdit *green = form.GreenEdit();
    green->setFocus();
    green->selectAll();
    // Typing "G" over the selection is refused and "A" stays. Pasting "ZZ" is refused whole, while
    // lower-case "c3" is taken and sets green, giving 0x0000C380.
    QTest::keyClicks(green, "G");
    EXPECT_EQ(green->text(), "A");
    QTest::keyClick(green, Qt::Key_End);
    QTest::keyClick(green, Qt::Key_Backspace);
    EXPECT_EQ(green->text(), "");
    QApplication::clipboard()->setText("ZZ");
    green->paste();
    EXPECT_EQ(green->text(), "");
    QApplication::clipboard()->setText("c3");
    green->paste();
    EXPECT_EQ(green->text(), "c3");
    EXPECT_EQ(form.ColorPanelColor(), TColor(0x0000C380));
}

TEST(HtmlColorFormTest, ExecuteGivesTheColourOnOkAndTheStartOtherwise)
{
    for (const bool ok : {true, false}) {
        TDialogRunner::SetRunner([&](QDialog &dialog) {
            auto &form = static_cast<THTMLColorForm &>(dialog);
            form.FormShow();
            form.BlueEdit()->setText("FF");
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        });
        // taken starts as the opposite of the expected result, so the check proves Execute writes
        // it in both cases. Accepting with blue FF over 0x00102030 gives 0x00FF2030.
        bool taken = !ok;
        EXPECT_EQ(THTMLColorForm::Execute(nullptr, TColor(0x00102030), &taken),
                  ok ? TColor(0x00FF2030) : TColor(0x00102030));
        EXPECT_EQ(taken, ok);
    }
    TDialogRunner::SetRunner(nullptr);
}

namespace {

// A window of one colour on the screen, and the screen picker shown over it.
class ScreenPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Window.setGeometry(100, 80, 60, 40);
        Window.setAutoFillBackground(true);
        QPalette palette = Window.palette();
        palette.setColor(QPalette::Window, QColor(12, 200, 99));
        Window.setPalette(palette);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    void TearDown() override { TDialogRunner::SetRunner(nullptr); }
    QWidget Window;
};

} // namespace

TEST_F(ScreenPickerTest, CaptureOfTheScreenAndOfAWindowHoldsItsPixels)
{
    TBitmap bitmap(3, 3);
    // A zero-width rectangle counts as success but leaves the 3x3 bitmap as it was.
    EXPECT_TRUE(CaptureScreenRect(0, 0, 0, 10, bitmap));
    EXPECT_EQ(bitmap.Width(), 3); // nothing done
    ASSERT_TRUE(CaptureScreenRect(100, 80, 60, 40, bitmap));
    EXPECT_EQ(bitmap.Width(), 60);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(bitmap.GetPixel(30, 20), RGB(12, 200, 99));
    // From the window's own rendering, in its coordinates.
    ASSERT_TRUE(CaptureScreenRect(5, 5, 10, 10, bitmap, &Window));
    EXPECT_EQ(bitmap.Width(), 10);
    EXPECT_EQ(bitmap.GetPixel(9, 9), RGB(12, 200, 99));
}

TEST_F(ScreenPickerTest, PressTakesThePixelEscAndClosingKeepTheStartColour)
{
    enum { Press, Esc, Close } how = Press;
    TDialogRunner::SetRunner([&](QDialog &dialog) {
        auto &form = static_cast<TScreenShotForm &>(dialog);
        form.show();
        EXPECT_TRUE(form.CaptureError().isEmpty());
        EXPECT_EQ(form.cursor().shape(), Qt::CrossCursor);
        EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
        // The window it covers may change now: the frozen picture counts.
        Window.hide();
        switch (how) {
        case Press:
            // (130, 100) lies within the window's area from (100, 80) to (159, 119), yet the
            // window is already hidden at this point.
            QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, QPoint(130, 100));
            break;
        case Esc:
            QTest::keyClick(&form, Qt::Key_Escape);
            break;
        case Close:
            form.close();
            break;
        }
        const int result = form.result();
        form.hide();
        Window.show();
        return result;
    });
    // Only a press sets picked and returns the pixel; Escape and closing both return the start
    // colour clYellow.
    for (const auto c : {Press, Esc, Close}) {
        how = c;
        bool picked = false;
        const TColor color = TScreenShotForm::Pick(nullptr, clYellow, &picked);
        EXPECT_EQ(picked, c == Press);
        EXPECT_EQ(color, c == Press ? RGB(12, 200, 99) : clYellow);
    }
}
