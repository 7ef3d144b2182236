#include "widgets/pictor_view.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// 4 x 3, every pixel its own colour; (1, 1) and (2, 1) share a grey the wand can find.
TBitmap Picture()
{
    TBitmap b(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            b.SetPixel(x, y, RGB(40 * x, 60 * y, 200));
    b.SetPixel(1, 1, RGB(90, 90, 90));
    b.SetPixel(2, 1, RGB(92, 90, 90));
    return b;
}

QColor At(const QImage &shot, int x, int y)
{
    return shot.pixelColor(x, y);
}

TEST(PictorView, ZoomGridAndBackground)
{
    TPictorView view;
    view.Assign(Picture());
    view.SetBackground(clLime);
    view.SetZoom(800);
    view.FitToPicture();
    EXPECT_EQ(view.PictureScreenSize(), QSize(32, 24));
    EXPECT_EQ(view.size(), QSize(32, 24));
    // Window to picture by whole pixels; left of or above the picture is outside, not column 0.
    EXPECT_EQ(view.ClientToBitmap(15, 8), (TPoint{1, 1}));
    EXPECT_EQ(view.ClientToBitmap(16, 7), (TPoint{2, 0}));
    EXPECT_EQ(view.ClientToBitmap(-1, -1), (TPoint{-1, -1}));
    view.SetZoom(0);
    view.SetZoom(-5);
    EXPECT_EQ(view.Zoom(), 800);

    view.resize(40, 30);
    view.SetGridVisible(true);
    QImage shot = view.grab().toImage();
    EXPECT_EQ(At(shot, 3, 3), QColor(0, 0, 200)) << "inside pixel (0, 0)";
    EXPECT_NE(At(shot, 8, 3), QColor(40, 0, 200)) << "the grid on pixel (1, 0)'s first column";
    EXPECT_EQ(At(shot, 9, 3), QColor(40, 0, 200));
    EXPECT_NE(At(shot, 12, 16), QColor(90, 90, 90)) << "the grid on pixel (1, 2)'s first row";
    EXPECT_EQ(At(shot, 36, 5), QColor(0, 255, 0)) << "the background beside the picture";
    EXPECT_EQ(At(shot, 5, 27), QColor(0, 255, 0)) << "and below it";

    // No grid below 400 %.
    view.SetZoom(300);
    shot = view.grab().toImage();
    EXPECT_EQ(At(shot, 3, 0), QColor(40, 0, 200));
}

TEST(PictorView, RectangleAndWandSelectionWithTheMouse)
{
    TPictorView view;
    view.Assign(Picture());
    view.SetZoom(1000);
    view.FitToPicture();
    int changes = 0;
    view.OnSelectionChange = [&] { ++changes; };
    int downs = 0;
    view.OnMouseDown = [&](Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int, int) { ++downs; };

    // A drag from pixel (0, 1) to pixel (1, 2): both inside, in either direction.
    view.SetMouseInteraction(TPictorMouseInteraction::miSelect);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(15, 25));
    QTest::mouseMove(&view, QPoint(5, 12));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(5, 12));
    ASSERT_TRUE(view.HasSelection());
    TPxMask &mask = view.ViewSelection().Mask();
    EXPECT_EQ(QRect(QPoint(mask.X1(), mask.Y1()), QPoint(mask.X2(), mask.Y2())), QRect(0, 1, 2, 2));
    EXPECT_EQ(downs, 1) << "the owner hears the press too";

    // Shift adds while adding is allowed; a plain click takes the selection away.
    QTest::mousePress(&view, Qt::LeftButton, Qt::ShiftModifier, QPoint(35, 5));
    QTest::mouseMove(&view, QPoint(36, 6));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::ShiftModifier, QPoint(36, 6));
    EXPECT_TRUE(mask.GetPixel(3, 0));
    EXPECT_TRUE(mask.GetPixel(0, 1));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(35, 5));
    EXPECT_FALSE(view.HasSelection());
    EXPECT_TRUE(mask.IsEmpty());

    // The wand at its defaults (outline, tolerance 15) takes the two greys; the outline shows.
    view.SetMouseInteraction(TPictorMouseInteraction::miSelectMagicWand);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(15, 15));
    ASSERT_TRUE(view.HasSelection());
    EXPECT_EQ(QRect(QPoint(mask.X1(), mask.Y1()), QPoint(mask.X2(), mask.Y2())), QRect(1, 1, 2, 1));
    const QImage shot = view.grab().toImage();
    // The outline's zoomed mask may land a screen pixel beside the exact edge.
    EXPECT_TRUE(At(shot, 10, 15) != QColor(90, 90, 90) || At(shot, 11, 15) != QColor(90, 90, 90))
        << "outline on the selection's edge";
    EXPECT_EQ(At(shot, 15, 15), QColor(90, 90, 90)) << "inside it the picture";
    view.SetAllowAddToSelection(false);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    EXPECT_FALSE(mask.GetPixel(1, 1)) << "Shift replaces while adding is off";
    EXPECT_GE(changes, 4);

    // A new picture never keeps the old one's selection; the processor works on the view's bitmap.
    view.Assign(Picture());
    EXPECT_FALSE(view.HasSelection());
    view.SetBackground(clRed);
    view.Proc().Clear();
    EXPECT_EQ(view.Bitmap().GetPixel(3, 2), clRed);
}

} // namespace
