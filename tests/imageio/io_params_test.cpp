#include "imageio/io_params.h"

#include <gtest/gtest.h>

TEST(IOParams, FreshInstanceHoldsTheDefaults)
{
    TIOParamsVals p;
    EXPECT_EQ(p.BitsPerSample, 8);
    EXPECT_EQ(p.SamplesPerPixel, 3);
    EXPECT_EQ(p.GIFVersion, QByteArray("GIF89a"));
    EXPECT_EQ(p.JPEGQuality, 80);
    EXPECT_EQ(p.PNGCompression, 5);
    EXPECT_EQ(p.TIFFOrientation(), 1);
    EXPECT_EQ(p.EXIFOrientation(), 0);
    EXPECT_EQ(p.ICOSizes[0][0], 64);
    EXPECT_EQ(p.ICOBitCount[0], 8);
    EXPECT_EQ(p.PSTitle, QByteArray("No Title"));
}
