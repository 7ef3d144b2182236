/*
 * Checks the tube wizard: the colour-match helper that derives a highlight and an end colour from
 * a base, the form's three swatches, how they push into the horizontal and vertical tube previews,
 * and the scale and direction of the position slider. The swatch test replaces the colour dialog
 * with an executor lambda. The slider test shows the form so the style can lay out the handle.
 */
#include "editor/tube_form.h"

#include "render/many_shape.h"
#include "widgets/color_dialog.h"

#include <QCheckBox>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

TEST(TubeFormTest, ColorMatchRaisesAndLowersTheLightness)
{
    // Each case pairs a base with the expected highlight, raised towards white, and the expected
    // end, lowered towards black. White cannot rise and black cannot fall, so those two stay put.
    const struct
    {
        TColor Base, Highlight, End;
    } cases[] = {{clRed, RGB(255, 102, 102), RGB(102, 0, 0)},
                 {clWhite, clWhite, RGB(178, 178, 178)},
                 {clBlack, RGB(51, 51, 51), clBlack}};
    for (const auto &c : cases) {
        TColor highlight = 0, end = 0;
        TubeMatchColors(c.Base, highlight, end);
        EXPECT_EQ(highlight, c.Highlight) << std::hex << c.Base;
        EXPECT_EQ(end, c.End) << std::hex << c.Base;
    }
}

TEST(TubeFormTest, SwatchesFollowTheDialogAndThePositionReachesBothPreviews)
{
    QStringList custom;
    TTubeForm form(custom);
    EXPECT_EQ(form.windowTitle(), "Tube Wizard");
    EXPECT_EQ(form.Panel1()->Color(), clLime);
    EXPECT_EQ(form.Panel2()->Color(), TColor(0x0080FF80));
    EXPECT_EQ(form.Panel3()->Color(), clGreen);
    EXPECT_TRUE(form.ColorMatchCB()->isChecked());
    EXPECT_EQ(form.HTubeShape()->Width(), 169);
    EXPECT_EQ(form.VTubeShape()->Height(), 73);

    TColor offered = 0;
    TColor answer = clRed;
    bool ok = true;
    // The executor records the colour the dialog was opened with, hands back answer, and returns
    // ok as the accept or cancel result, so each click below can be steered.
    TColorDialog::SetExecutor([&](QWidget *, TColor &color, QStringList &) {
        offered = color;
        color = answer;
        return ok;
    });
    form.Panel1Click(*form.Panel1());
    EXPECT_EQ(offered, clLime);
    EXPECT_EQ(form.Panel1()->Color(), clRed);
    EXPECT_EQ(form.Panel2()->Color(), RGB(255, 102, 102));
    EXPECT_EQ(form.Panel3()->Color(), RGB(102, 0, 0));
    EXPECT_EQ(form.HTubeShape()->BackColor(), clRed);
    EXPECT_EQ(form.VTubeShape()->GradientHighlightColor(), RGB(255, 102, 102));
    EXPECT_EQ(form.VTubeShape()->GradientToColor(), RGB(102, 0, 0));
    // The highlight swatch changes only itself.
    answer = clBlue;
    form.Panel1Click(*form.Panel2());
    EXPECT_EQ(form.Panel1()->Color(), clRed);
    EXPECT_EQ(form.Panel2()->Color(), clBlue);
    EXPECT_EQ(form.Panel3()->Color(), RGB(102, 0, 0));
    // Without Color Match, or on Cancel, the base alone (or nothing) changes.
    form.ColorMatchCB()->setChecked(false);
    answer = clWhite;
    form.Panel1Click(*form.Panel1());
    EXPECT_EQ(form.Panel2()->Color(), clBlue);
    ok = false;
    answer = clBlack;
    form.Panel1Click(*form.Panel1());
    EXPECT_EQ(form.Panel1()->Color(), clWhite);
    // Cleared here because the lambda holds references to locals of this test.
    TColorDialog::SetExecutor(nullptr);

    // The caller passes 30 div 10 and reads the position back times 10.
    form.PositionTB()->setValue(30 / 10);
    EXPECT_EQ(form.HTubeShape()->GradientHighlightPosition(), 30);
    EXPECT_EQ(form.VTubeShape()->GradientHighlightPosition(), 30);
    EXPECT_EQ(form.PositionTB()->value() * 10, 30);
}

TEST(TubeFormTest, ThePositionSliderHasNoughtAtTheTop)
{
    QStringList custom;
    TTubeForm form(custom);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QSlider *slider = form.PositionTB();
    const auto handleY = [&] {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        // Mirrors how QSlider fills its own option for a left-to-right layout: a vertical slider
        // is upside down unless its appearance is inverted, so the rectangle is where the handle
        // is painted.
        option.upsideDown = slider->invertedAppearance() != (slider->orientation() == Qt::Vertical);
        option.tickPosition = slider->tickPosition();
        option.tickInterval = slider->tickInterval();
        return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center()
            .y();
    };
    slider->setValue(0);
    // Value 0 must put the handle in the upper half of the slider, and value 10 in the lower half.
    const int top = handleY();
    slider->setValue(10);
    const int bottom = handleY();
    EXPECT_LT(top, slider->height() / 2);
    EXPECT_GT(bottom, slider->height() / 2);
    // Down moves the handle down: towards 10.
    slider->setValue(0);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Down);
    EXPECT_EQ(slider->value(), 1);
}
