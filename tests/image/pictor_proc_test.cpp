/*
 * Checks TPictorProc, attached to one picture, against worked values for rotation, the undo list
 * with its hooks and memory limit, clearing and cropping through a selection mask, colour effects,
 * a neighbourhood filter and histogram equalisation. Each test builds its picture with the
 * fixtures, attaches it with SetAttachedImage and reads the results through Pixel24. In the
 * Numbered picture each pixel's colour names where it started, so a moved pixel shows where it
 * came from.
 */
#include "image/pictor_proc.h"
#include "image/px_magic_wand.h"
#include "image/px_mask.h"

#include "image_fixtures.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Every pixel tells where it stood: blue x, green y.
void Numbered(TPxBitmap &image, int w, int h)
{
    Make24(image, w, h, [](int x, int y) { return TRgbRecord{uint8_t(x), uint8_t(y), 7}; });
}

// Compares size, format and every pixel through GetRgbPixel; alpha channels are not compared.
bool SamePicture(TPxBitmap &a, TPxBitmap &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(a.GetRgbPixel(x, y) == b.GetRgbPixel(x, y)))
                return false;
    return true;
}

} // namespace

TEST(PictorProc, RotateTurnsCounterClockwiseByQuarters)
{
    // 3 x 2; at 90 the right column becomes the top row.
    struct Case
    {
        int Angle, Width, Height;
        TPoint TopLeftFrom, BottomRightFrom;
    };
    // For 90 on the 3 x 2 picture, the top-left comes from the top-right source pixel (2, 0) and
    // the bottom-right from (0, 1); -90 behaves as 270 and 450 behaves as 90.
    const Case cases[] = {
        {90, 2, 3, {2, 0}, {0, 1}},
        {180, 3, 2, {2, 1}, {0, 0}},
        {270, 2, 3, {0, 1}, {2, 0}},
        {-90, 2, 3, {0, 1}, {2, 0}},
        {450, 2, 3, {2, 0}, {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Angle);
        TPxBitmap image;
        Numbered(image, 3, 2);
        // Only the source pixel (2, 0) gets alpha 10, so the search below finds where it went.
        image.AlphaChannel()->SetAlpha(2, 0, 10);
        TPictorProc proc;
        proc.SetAttachedImage(&image);
        proc.Rotate(c.Angle);
        ASSERT_EQ(image.Width(), c.Width);
        ASSERT_EQ(image.Height(), c.Height);
        EXPECT_EQ(Pixel24(image, 0, 0), (TRgbRecord{uint8_t(c.TopLeftFrom.X), uint8_t(c.TopLeftFrom.Y), 7}));
        EXPECT_EQ(Pixel24(image, c.Width - 1, c.Height - 1),
                  (TRgbRecord{uint8_t(c.BottomRightFrom.X), uint8_t(c.BottomRightFrom.Y), 7}));
        // The alpha channel turns with its pixels.
        int found = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                if (image.GetAlpha(x, y) == 10) {
                    ++found;
                    EXPECT_EQ(Pixel24(image, x, y), (TRgbRecord{2, 0, 7}));
                }
        EXPECT_EQ(found, 1);
    }

    // 1-bit rows turn bit by bit; angles off the quarters change nothing.
    TPxBitmap bits;
    bits.Allocate(10, 3, TPxPixelFormat::px1g);
    // Turning this pixel by 90 must move it from the top-right to the top-left, the only set bit
    // the final loop accepts.
    SetRowBit(bits.ScanLine(0), 9, 1);
    TPictorProc proc;
    proc.SetAttachedImage(&bits);
    // 45 is not a multiple of 90, so the 10 x 3 size is kept.
    proc.Rotate(45);
    EXPECT_EQ(bits.Width(), 10);
    proc.Rotate(90);
    ASSERT_EQ(bits.Width(), 3);
    ASSERT_EQ(bits.Height(), 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(GetRowBit(bits.ScanLine(y), x) != 0, x == 0 && y == 0) << x << "," << y;
}

TEST(PictorProc, UndoListRestoresEachStepNewestFirst)
{
    TPxBitmap image, source;
    Numbered(image, 4, 3);
    Numbered(source, 4, 3);
    TPictorProc proc;
    proc.SetAttachedImage(&image);
    QStringList hooked;
    proc.OnUndo = [&](const QString &caption) { hooked << caption; };

    // With AutoUndo off, nothing is recorded, and Undo on the empty list returns false.
    proc.Clear(); // AutoUndo off: no step
    EXPECT_EQ(proc.UndoCount(), 0);
    EXPECT_FALSE(proc.Undo());
    // Redrawn so that the picture before the first recorded step equals source, which the last
    // Undo must bring back.
    Numbered(image, 4, 3);

    proc.SetAutoUndo(true);
    proc.Rotate(90);
    TPxBitmap rotated;
    rotated.Assign(image);
    proc.SaveUndo(QStringLiteral("Stroke")); // a change made outside the component
    // This blackens pixel (0, 0) of the rotated picture, which is the state ImageResize records;
    // the first Undo below checks for that black pixel.
    image.FillRect(0, 0, 0, 0, 0.0);
    proc.ImageResize(5, 5, 0, 0);
    // The hook hears only the component's own steps, not the caller's SaveUndo.
    EXPECT_EQ(hooked, (QStringList{"Rotate 90", "ImageResize 5,5"})) << "the hook hears the component's steps";
    ASSERT_EQ(proc.UndoCount(), 3);
    EXPECT_EQ(proc.UndoCaption(1), QStringLiteral("Stroke"));

    int changes = 0;
    proc.OnChange = [&] { ++changes; };
    // Each Undo restores the picture saved before the newest step: first the 3-wide picture with
    // the black pixel, then rotated, then source.
    EXPECT_TRUE(proc.Undo());
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(Pixel24(image, 0, 0), (TRgbRecord{}));
    EXPECT_TRUE(proc.Undo());
    EXPECT_TRUE(SamePicture(image, rotated));
    EXPECT_TRUE(proc.Undo());
    EXPECT_TRUE(SamePicture(image, source));
    // OnChange fires once for each Undo that succeeds.
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(proc.Undo());

    proc.SaveUndo(QStringLiteral("a"));
    proc.ClearUndo();
    EXPECT_EQ(proc.UndoCount(), 0);

    // Past the memory limit the oldest steps go; the newest always stays.
    proc.SetUndoMemoryLimit(int64_t(image.RowLen()) * image.Height() * 2);
    for (int i = 0; i < 5; ++i)
        proc.SaveUndo(QString::number(i));
    ASSERT_EQ(proc.UndoCount(), 2);
    // Index 0 is the oldest step still kept.
    EXPECT_EQ(proc.UndoCaption(0), QStringLiteral("3"));
    // One byte is smaller than any step, yet the newest one stays and all the others are dropped.
    proc.SetUndoMemoryLimit(1);
    proc.SaveUndo(QStringLiteral("big"));
    ASSERT_EQ(proc.UndoCount(), 1);
    EXPECT_EQ(proc.UndoCaption(0), QStringLiteral("big"));
}

TEST(PictorProc, ClearAndCropWorkOnTheSelection)
{
    TPxBitmap image;
    Numbered(image, 16, 16);
    TPictorViewSelection selection;
    selection.SetImage(&image);
    TPictorProc proc;
    proc.SetAttachedImage(&image);
    proc.SetSelection(&selection.Mask());
    proc.SetAutoUndo(true);
    proc.SetBackground(clRed);

    // Nothing selected: both leave the picture and the undo list alone.
    proc.ClearSel();
    proc.CropSel();
    EXPECT_EQ(proc.UndoCount(), 0);
    EXPECT_EQ(image.Width(), 16);

    // Columns 3..10, rows 2..8 between their pixel corners.
    selection.SelectRectangle(11, 9, 3, 2, false);
    ASSERT_TRUE(selection.HasSelection());
    EXPECT_EQ(selection.Mask().X1(), 3);
    EXPECT_EQ(selection.Mask().Y2(), 8);
    proc.CropSel();
    ASSERT_EQ(image.Width(), 8);
    ASSERT_EQ(image.Height(), 7);
    // Numbered colours confirm the crop: the top-left was pixel (3, 2) and the bottom-right was
    // (10, 8).
    EXPECT_EQ(Pixel24(image, 0, 0), (TRgbRecord{3, 2, 7}));
    EXPECT_EQ(Pixel24(image, 7, 6), (TRgbRecord{10, 8, 7}));
    // The old selection does not fit the cropped picture: it is gone, not applied to it.
    selection.ImageChanged();
    EXPECT_FALSE(selection.HasSelection());
    proc.ClearSel();
    EXPECT_EQ(proc.UndoCount(), 1);

    selection.SelectRectangle(1, 1, 3, 2, false);
    // With true this rectangle is added to the first one: columns 1 to 2 of row 1, plus column 6
    // of rows 5 to 6.
    selection.SelectRectangle(6, 5, 7, 7, true);
    proc.ClearSel();
    const TRgbRecord red{0, 0, 255};
    EXPECT_EQ(Pixel24(image, 1, 1), red);
    EXPECT_EQ(Pixel24(image, 2, 1), red);
    EXPECT_EQ(Pixel24(image, 6, 6), red);
    // Cropped pixel (3, 1) was original pixel (6, 3), hence {6, 3, 7}.
    EXPECT_EQ(Pixel24(image, 3, 1), (TRgbRecord{6, 3, 7})) << "in the box, outside both rectangles";
    EXPECT_EQ(Pixel24(image, 1, 2), (TRgbRecord{4, 4, 7}));
    EXPECT_EQ(proc.UndoCount(), 2);

    // A click without a drag selects nothing.
    selection.SelectRectangle(4, 4, 4, 6, false);
    EXPECT_FALSE(selection.HasSelection());
    EXPECT_TRUE(selection.Polygons().empty());
}

TEST(PictorProc, EffectsOnTheProcessingArea)
{
    using Effect = std::function<void(TPictorProc &)>;
    struct Case
    {
        const char *Name;
        Effect Run;
        TRgbRecord From, To; // BGR
    };
    // Worked values in BGR order: RGBOffset(100, -20, 5) clamps blue 250 + 5 and red 200 + 100 to
    // 255, and green 10 - 20 to 0; contrast 50 doubles the distance from 128, so 100 becomes 72
    // and 150 becomes 172; a filter centre of 2 with bias -8 turns 99 into 190.
    const Case cases[] = {
        {"RGB offsets limited", [](TPictorProc &p) { p.RGBOffset(100, -20, 5); }, {250, 10, 200}, {255, 0, 255}},
        {"contrast nothing", [](TPictorProc &p) { p.ContrastBrightness(0, 0); }, {1, 128, 254}, {1, 128, 254}},
        {"contrast flat", [](TPictorProc &p) { p.ContrastBrightness(-100, 0); }, {1, 128, 254}, {128, 128, 128}},
        {"contrast doubled", [](TPictorProc &p) { p.ContrastBrightness(50, 0); }, {100, 128, 150}, {72, 128, 172}},
        {"brightness", [](TPictorProc &p) { p.ContrastBrightness(0, -30); }, {10, 128, 254}, {0, 98, 224}},
        {"HSV nothing keeps odd levels", [](TPictorProc &p) { p.HSVShift(360, 0, 0); }, {1, 100, 3}, {1, 100, 3}},
        {"HSV red to green", [](TPictorProc &p) { p.HSVShift(120, 0, 0); }, {0, 0, 255}, {0, 255, 0}},
        {"HSV value down", [](TPictorProc &p) { p.HSVShift(0, 0, -99); }, {0, 0, 255}, {0, 0, 0}},
        {"HSL red to blue", [](TPictorProc &p) { p.HSLShift(-120, 0, 0); }, {0, 0, 255}, {255, 0, 0}},
        {"HSL lighter", [](TPictorProc &p) { p.HSLShift(0, 0, 50); }, {0, 0, 255}, {255, 255, 255}},
        {"filter identity", [](TPictorProc &p) { p.UserFilter({0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, 0); },
         {9, 99, 199}, {9, 99, 199}},
        {"filter divisor 0 as 1, bias", [](TPictorProc &p) { p.UserFilter({0, 0, 0, 0, 2, 0, 0, 0, 0}, 0, -8); },
         {9, 99, 199}, {10, 190, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TPxBitmap image;
        Make24(image, 3, 3, [&](int, int) { return c.From; });
        TPictorProc proc;
        proc.SetAttachedImage(&image);
        c.Run(proc);
        // A uniform picture makes the centre and the corner agree only if edge pixels are handled
        // like inner ones.
        EXPECT_EQ(Pixel24(image, 1, 1), c.To);
        EXPECT_EQ(Pixel24(image, 0, 2), c.To);
    }
}

TEST(PictorProc, FilterAndEqualizationReadTheirNeighbourhood)
{
    // A box blur repeats the edge beyond the picture and reads the old values only.
    TPxBitmap image;
    Make24(image, 3, 1, [](int x, int) { return TRgbRecord{uint8_t(x == 1 ? 90 : 0), 0, 0}; });
    TPictorProc proc;
    proc.SetAttachedImage(&image);
    // With the edge repeated, x = 0 sums (0 + 0 + 90) over three copies of the single row, 270 / 9
    // = 30; if the filter read values it had already written, x = 1 would not give 30.
    proc.UserFilter({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0);
    EXPECT_EQ(Pixel24(image, 0, 0).Blue, 30); // 3 x 90 / 9
    EXPECT_EQ(Pixel24(image, 1, 0).Blue, 30);
    EXPECT_EQ(Pixel24(image, 2, 0).Blue, 30);

    // Two levels spread to the ends of the range; one level alone stays.
    Make24(image, 4, 2, [](int x, int y) { return TRgbRecord{uint8_t(x < 2 ? 100 : 120), uint8_t(50), uint8_t(y)}; });
    proc.SetAutoUndo(true);
    // Blue has two levels, 100 and 120, which spread to 0 and 255; red has levels 0 and 1 by row,
    // which also spread; green holds the single level 50, which stays.
    proc.HistEqualize();
    EXPECT_EQ(Pixel24(image, 0, 0), (TRgbRecord{0, 50, 0}));
    EXPECT_EQ(Pixel24(image, 3, 1), (TRgbRecord{255, 50, 255}));
    EXPECT_EQ(proc.UndoCaption(0), QStringLiteral("Equalization"));

    // With a selection only its pixels are counted and changed.
    Make24(image, 4, 2, [](int x, int) { return TRgbRecord{uint8_t(10 * x), 0, 0}; });
    // Blue in each row is 0, 10, 20, 30 by column; only (1, 0) and (2, 0) are selected, so their
    // 10 and 20 spread to 0 and 255, while (3, 0) and (1, 1) keep their values.
    TPxMask mask;
    mask.AllocBits(4, 2, 1);
    mask.SetPixel(1, 0, 1);
    mask.SetPixel(2, 0, 1);
    proc.SetSelection(&mask);
    proc.HistEqualize();
    EXPECT_EQ(Pixel24(image, 1, 0).Blue, 0);
    EXPECT_EQ(Pixel24(image, 2, 0).Blue, 255);
    EXPECT_EQ(Pixel24(image, 3, 0).Blue, 30);
    EXPECT_EQ(Pixel24(image, 1, 1).Blue, 10);
}
