/*
 * Numbered gives each pixel red = x and green = y, so a copied pixel tells where it came from. The
 * tests check that a view's selection is clipped, copied and reset by Assign. They also check that
 * a TPictorIO attached to a view writes the view's picture and detaches when the view is
 * destroyed.
 */
#include "imageio/pictor_io.h"
#include "widgets/pictor.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

TBitmap Numbered(int width, int height)
{
    TBitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetPixel(x, y, RGB(x, y, 7));
    return b;
}

TEST(Pictor, SelectionIsClippedCopiedAndDroppedWhenThePictureIsReplaced)
{
    TPictor view;
    view.Assign(Numbered(8, 6));
    // On an 8 x 6 picture, a selection at (5, 4) keeps 8 - 5 = 3 columns and 6 - 4 = 2 rows.
    view.SetSelection(QRect(5, 4, 10, 10));
    EXPECT_EQ(view.Selection(), QRect(5, 4, 3, 2)) << "clipped to the picture";
    const TBitmap part = view.CopySelection();
    ASSERT_EQ(part.Width(), 3);
    ASSERT_EQ(part.Height(), 2);
    EXPECT_EQ(part.GetPixel(0, 0), RGB(5, 4, 7));
    // Part pixel (2, 1) is picture pixel (5 + 2, 4 + 1).
    EXPECT_EQ(part.GetPixel(2, 1), RGB(7, 5, 7));

    // A new picture is never worked on through the old picture's selection.
    view.Assign(Numbered(4, 4));
    EXPECT_TRUE(view.Selection().isEmpty());
    EXPECT_EQ(view.CopySelection().Width(), 4) << "no selection: the whole picture";
    // A rectangle wholly outside the 4 x 4 picture clips to nothing.
    view.SetSelection(QRect(20, 20, 5, 5));
    EXPECT_TRUE(view.Selection().isEmpty());
}

TEST(Pictor, ImageComponentWritesTheViewsPictureAndLetsGoOfAViewThatGoes)
{
    TPictorIO io;
    QByteArray bmp;
    {
        TPictor view;
        view.Assign(Numbered(5, 3));
        view.SetBackground(clRed);
        io.SetAttachedPictor(&view);
        EXPECT_EQ(io.Background(), clRed);
        QBuffer out(&bmp);
        out.open(QIODevice::WriteOnly);
        io.SaveToStreamBMP(out);
        ASSERT_FALSE(io.Aborting());
    }
    // Once the view is gone, the component no longer points at it and owns its own bitmap again.
    EXPECT_EQ(io.AttachedPictor(), nullptr);
    EXPECT_TRUE(io.OwnsPxBitmap());
    const QImage read = QImage::fromData(bmp, "BMP");
    ASSERT_EQ(read.size(), QSize(5, 3));
    // The written BMP's pixel (4, 2) carries Numbered's colour RGB(4, 2, 7).
    EXPECT_EQ(read.pixelColor(4, 2), QColor(4, 2, 7));
}

} // namespace
