#include "render/plasma.h"

#include "platform/bitmap.h"
#include "platform/random.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// Walks the squares of the subdivision as the generator does and checks each square's midpoints.
void CheckSquare(const TPlasmaGrid &g, int x1, int y1, int x2, int y2, int &checked)
{
    if (x2 - x1 < 2 && y2 - y1 < 2)
        return;
    const int xm = (x1 + x2) / 2, ym = (y1 + y2) / 2;
    for (const auto &[x, y] : {std::pair{xm, y1}, {x2, ym}, {xm, y2}, {x1, ym}}) {
        // Not a corner of the whole grid: always 1..192.
        if ((x == 0 || x == TPlasmaGrid::Size - 1) && (y == 0 || y == TPlasmaGrid::Size - 1))
            continue;
        ASSERT_GE(g.At(x, y), 1) << x << "," << y;
        ASSERT_LE(g.At(x, y), 192) << x << "," << y;
    }
    ++checked;
    CheckSquare(g, x1, y1, xm, ym, checked);
    CheckSquare(g, xm, y1, x2, ym, checked);
    CheckSquare(g, xm, ym, x2, y2, checked);
    CheckSquare(g, x1, ym, xm, y2, checked);
}

} // namespace

TEST(PlasmaTest, MidpointsLieInRangeAndCentresAreTruncatedMeans)
{
    SetRandSeed(1234);
    TPlasmaGrid g;
    g.MakePlasma();
    int checked = 0;
    CheckSquare(g, 0, 0, 768, 768, checked);
    EXPECT_GT(checked, 100000);
    // The centre of the whole grid and of a first-level square: set by the centre rule, since the
    // subdivision reaches them before any displacement could.
    EXPECT_EQ(g.At(384, 384), (g.At(0, 0) + g.At(768, 0) + g.At(768, 768) + g.At(0, 768)) / 4);
    EXPECT_EQ(g.At(192, 192), (g.At(0, 0) + g.At(384, 0) + g.At(384, 384) + g.At(0, 384)) / 4);
    for (int x = 0; x < TPlasmaGrid::Size; x += 37)
        for (int y = 0; y < TPlasmaGrid::Size; y += 41)
            ASSERT_LE(g.At(x, y), 192);
}

TEST(PlasmaTest, AZeroCornerStaysZeroAndEntersTheMeanAsZero)
{
    // Corners are never targets: one that drew 0 is 0 after the whole run.
    TPlasmaGrid g;
    SetRandSeed(99);
    g.Set(0, 768, 10);
    g.Set(768, 768, 20);
    g.Set(768, 0, 30);
    g.Set(0, 0, 0);
    g.Subdivide(0, 0, 768, 768);
    EXPECT_EQ(g.At(0, 0), 0);
    EXPECT_EQ(g.At(384, 384), (0 + 30 + 20 + 10) / 4);
    // The displacement of the top edge's midpoint stays within +- the distance of its ends.
    const int top = g.At(384, 0);
    EXPECT_GE(top, 1);
    EXPECT_LE(top, 192);
}

TEST(PlasmaTest, AdjustLimitsAndSetsOnce)
{
    TPlasmaGrid g;
    g.Set(0, 0, 192);
    g.Set(2, 0, 192);
    SetRandSeed(5);
    g.Adjust(0, 0, 2, 0, 1, 0);
    EXPECT_GE(g.At(1, 0), 188); // 192 +- 4, then limited to 192
    EXPECT_LE(g.At(1, 0), 192);
    const uint8_t first = g.At(1, 0);
    g.Adjust(0, 0, 2, 0, 1, 0);
    EXPECT_EQ(g.At(1, 0), first);
    // Two zero ends: never below 1.
    for (int i = 0; i < 50; ++i) {
        TPlasmaGrid h;
        h.Adjust(0, 0, 2, 0, 1, 0);
        ASSERT_EQ(h.At(1, 0) >= 1 && h.At(1, 0) <= 2, true);
    }
}

TEST(PlasmaTest, SchemesReadTheirWindowsAndTwoRunsDiffer)
{
    SetRandSeed(2024);
    TPlasmaGrid g;
    g.MakePlasma();
    const uint8_t a = g.At(10, 20), b = g.At(266, 276), c = g.At(522, 532);
    const struct
    {
        TPlasmaScheme Scheme;
        const char *Name;
        int R, G, B;
    } cases[] = {{TPlasmaScheme::psAll, "all", a, b, c},          {TPlasmaScheme::psRed, "red", c, 0, 0},
                 {TPlasmaScheme::psGreen, "green", 0, c, 0},      {TPlasmaScheme::psBlue, "blue", 0, 0, c},
                 {TPlasmaScheme::psRedBlue, "red_blue", a, 0, c}, {TPlasmaScheme::psRedGreen, "red_green", a, c, 0},
                 {TPlasmaScheme::psGreenBlue, "green_blue", 0, a, c}, {TPlasmaScheme::psViolet, "violet", a, 0, a},
                 {TPlasmaScheme::psYellow, "yellow", a, a, 0}};
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/plasma_samples");
    QDir().mkpath(dir);
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Name);
        TBitmap picture;
        int columns = 0;
        PlasmaToBitmap(g, k.Scheme, picture, [&](int column) { EXPECT_EQ(column, columns++); });
        EXPECT_EQ(columns, 256);
        ASSERT_EQ(picture.Width(), 256);
        ASSERT_EQ(picture.Height(), 256);
        EXPECT_EQ(picture.GetPixel(10, 20), k.R | k.G << 8 | k.B << 16);
        EXPECT_TRUE(picture.ToImage().save(dir + QStringLiteral("/plasma_%1.png").arg(k.Name)));
    }
    // A second run from another seed gives another plasma.
    TBitmap first, second;
    PlasmaToBitmap(g, TPlasmaScheme::psAll, first);
    SetRandSeed(2025);
    g.Clear();
    g.MakePlasma();
    PlasmaToBitmap(g, TPlasmaScheme::psAll, second);
    EXPECT_NE(first.ToImage(), second.ToImage());
}
