// JPEG and PNG through the image component, as the program saves and loads them: the alpha channel
// travels through PNG, and a save the codec fails leaves no file and an old one whole.

#include "jpeg_png_support.h"

#include "imageio/pictor_io.h"

#include <QTemporaryDir>

namespace {

void FillGradient(TPxBitmap &target, int width, int height)
{
    auto image = Gradient(width, height);
    target.Assign(*image);
}

TEST(JpegPngDispatch, PngKeepsTheAlphaChannel)
{
    QTemporaryDir folder;
    TPictorIO io;
    FillGradient(*io.PxBitmap(), 12, 8);
    for (int x = 0; x < 12; ++x)
        io.PxBitmap()->AlphaChannel()->SetAlpha(x, 3, x * 20);
    io.SaveToFile(folder.filePath("alpha.png"));
    ASSERT_FALSE(io.Aborting());

    TPictorIO back;
    back.LoadFromFile(folder.filePath("alpha.png"));
    ASSERT_FALSE(back.Aborting());
    EXPECT_EQ(back.Params().FileType, 8);
    ASSERT_TRUE(back.PxBitmap()->HasAlphaChannel());
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(back.PxBitmap()->GetAlpha(x, 3), x * 20);
        EXPECT_EQ(back.PxBitmap()->GetAlpha(x, 2), 255);
    }
    EXPECT_EQ(MaxDifference(*back.PxBitmap(), *io.PxBitmap()), 0);
}

TEST(JpegPngDispatch, JpegLoadsAtTheScaleAsked)
{
    QTemporaryDir folder;
    TPictorIO io;
    FillGradient(*io.PxBitmap(), 64, 48);
    io.SaveToFile(folder.filePath("scaled.JPG"));
    ASSERT_FALSE(io.Aborting());

    TPictorIO back;
    back.Params().JPEGScale = 2;
    back.LoadFromFile(folder.filePath("scaled.JPG"));
    ASSERT_FALSE(back.Aborting());
    EXPECT_EQ(back.PxBitmap()->Width(), 32);
    EXPECT_EQ(back.PxBitmap()->Height(), 24);
    EXPECT_EQ(back.Params().JPEGOriginalWidth, 64);
}

// The writers' exceptions become Aborting, and the file being replaced keeps its bytes.
TEST(JpegPngDispatch, FailedSaveLeavesTheOldFile)
{
    QTemporaryDir folder;
    for (const char *name : {"old.jpg", "old.png"}) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(name);
        ASSERT_TRUE(WriteFile(path, "the old picture"));
        TPictorIO io;
        FillGradient(*io.PxBitmap(), 16, 16);
        io.Params().JPEGMarkerList.AddMarker(0xFE, QByteArray(70000, 'c')); // too long for a marker
        io.Params().PNGCompression = 42;                                    // a level zlib refuses
        io.SaveToFile(path);
        EXPECT_TRUE(io.Aborting());
        EXPECT_EQ(ReadFile(path), "the old picture");
    }
}

} // namespace
