// Writes a picture of every shape kind and every gradient direction into shape_samples/ beside
// the test executable, for a person to look over; the test itself only checks that each paint
// changed something.

#include "many_shape_test_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Called by both tests. mkpath also succeeds when the folder already exists.
QString SampleDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + "/shape_samples";
    QDir().mkpath(dir);
    return dir;
}

// Stops at the first pixel that differs from the ground colour. An untouched surface yields false.
bool ChangedAnything(const TBitmap &b, TColor ground)
{
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.GetPixel(x, y) != ground)
                return true;
    return false;
}

} // namespace

TEST(ManyShapeSamples, EveryKindWithEveryLayer)
{
    const QString dir = SampleDir();
    // Casts each integer from 0 up to gstTopTab to a shape kind. Every layer (shadow, blur, bevel,
    // glass) is switched on, so every kind is painted with all of them.
    for (int kind = 0; kind <= int(TGPShapeType::gstTopTab); ++kind) {
        TManyShape s;
        s.SetBounds(0, 0, 120, 60);
        s.SetShape(TGPShapeType(kind));
        s.SetBackColor(RGB(40, 90, 200));
        s.SetOutlineColor(RGB(0, 0, 80));
        s.SetShadowOrient(TShadowOrient::soLowerRight);
        s.SetShadowDepth(5);
        s.SetShadowFill(TShadowFill::sf50Percent);
        s.SetShadowBlur(true);
        s.SetUseBevel(TBevelDir::bvTopLeft);
        s.SetBevelDepth(4);
        s.SetGlassDepth(45);
        // The surface is 10 pixels larger each way than the shape, which is painted at offset 5
        // and so has a 5-pixel margin of ground around it.
        TBitmap c = Surface(130, 70, RGB(230, 230, 210));
        s.PaintTo(c.Canvas(), 5, 5);
        EXPECT_TRUE(ChangedAnything(c, RGB(230, 230, 210))) << kind;
        // Kind numbers are zero-padded to two digits (kind_07.png), so the files sort in kind
        // order.
        c.ToImage().save(QString("%1/kind_%2.png").arg(dir).arg(kind, 2, 10, QChar('0')));
    }
}

TEST(ManyShapeSamples, EveryGradientDirection)
{
    const QString dir = SampleDir();
    // Goes through each fill direction from 0 to gdVerticalTube on a gradient-filled round
    // rectangle with a highlight.
    for (int d = 0; d <= int(TFillDirection::gdVerticalTube); ++d) {
        TManyShape s;
        s.SetBounds(0, 0, 160, 80);
        s.SetShape(TGPShapeType::gstRoundRect);
        s.SetSurfaceType(TSurfaceType::stGradientFill);
        s.SetFillDirection(TFillDirection(d));
        s.SetBackColor(RGB(200, 30, 30));
        s.SetGradientToColor(RGB(20, 20, 160));
        s.SetGradientHighlightColor(clWhite);
        s.SetGradientHighlightPosition(35);
        s.SetOutlineWidth(2);
        TBitmap c = Surface(170, 90, clWhite);
        s.PaintTo(c.Canvas(), 5, 5);
        EXPECT_TRUE(ChangedAnything(c, clWhite)) << d;
        c.ToImage().save(QString("%1/gradient_%2.png").arg(dir).arg(d, 2, 10, QChar('0')));
    }
}
