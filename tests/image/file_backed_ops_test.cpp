// The imaging operations on images kept in temporary files, where a row address is only good
// until the next row of the same image is asked for: each must give what it gives in memory.
#include "image/pictor_proc.h"
#include "image/px_bitmap.h"
#include "image/px_magic_wand.h"
#include "image/px_mask.h"
#include "image/px_render.h"
#include "image/px_resample.h"

#include "image_fixtures.h"

#include "platform/bitmap.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

struct TFileStorage
{
    // Sets the default threshold to 1 byte so that every image created while this object lives,
    // including those an operation makes internally, is stored in a temporary file; the destructor
    // sets it back to -1.
    TFileStorage() { TPxBitmap::SetDefaultMemoryThreshold(1); }
    ~TFileStorage() { TPxBitmap::SetDefaultMemoryThreshold(-1); }
};

// Flattens the picture top row first into blue, green, red per pixel, plus an alpha byte when
// there is a channel, so results can be compared byte for byte.
std::vector<uint8_t> Snapshot(TPxBitmap &image)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const TRgbRecord c = image.GetRgbPixel(x, y);
            out.insert(out.end(), {c.Blue, c.Green, c.Red});
            // This check comes first because AlphaChannel() creates a channel when there is none,
            // and that would add a byte per pixel.
            if (image.HasAlphaChannel())
                out.push_back(image.AlphaChannel()->GetPixel8(x, y));
        }
    }
    return out;
}

void MakeInput(TPxBitmap &image)
{
    // Gives a 13 x 9 noise picture, then an alpha ramp: at x = 7, y = 2 the alpha is (280 + 14) %
    // 256 = 38.
    MakeNoise24(image, 13, 9, 31);
    TPxBitmap &alpha = *image.AlphaChannel();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            alpha.SetAlpha(x, y, (x * 40 + y * 7) % 256);
    // Marks the channel as not fully opaque in the same way for both storages.
    alpha.SetFullyOpaque(false);
}

// Runs Op on an image in memory and on one in a temporary file (with every image it makes there too).
void ExpectSameInFile(const std::function<std::vector<uint8_t>(TPxBitmap &)> &op)
{
    TPxBitmap memory;
    // The reference run comes before the TFileStorage guard exists, so this image and everything
    // op makes stay in memory.
    memory.SetLocation(TPxLocation::pxMemory);
    MakeInput(memory);
    const std::vector<uint8_t> expected = op(memory);
    // The guard lasts until the function returns, so it covers the second MakeInput and every
    // image op creates.
    TFileStorage force;
    TPxBitmap file;
    MakeInput(file);
    // Stops the test here if the threshold did not take effect, because comparing memory with
    // memory would always pass.
    ASSERT_EQ(file.Location(), TPxLocation::pxFile);
    EXPECT_EQ(op(file), expected);
}

} // namespace

TEST(FileBackedOps, ResamplingMatchesMemory)
{
    for (TResampleFilter filter :
         {TResampleFilter::rfNone, TResampleFilter::rfLanczos3, TResampleFilter::rfFastLinear,
          TResampleFilter::rfBilinear, TResampleFilter::rfBicubic}) {
        // Each filter is checked both shrinking to 5 x 4 and growing to 30 x 20.
        for (auto size : {std::pair{5, 4}, std::pair{30, 20}}) {
            SCOPED_TRACE(testing::Message() << "filter " << int(filter) << " to " << size.first);
            ExpectSameInFile([&](TPxBitmap &image) {
                TPxBitmap dest;
                dest.Allocate(size.first, size.second, TPxPixelFormat::px24RGB);
                ResampleBitmap(image, dest, filter, nullptr, nullptr);
                return Snapshot(dest);
            });
        }
    }
}

TEST(FileBackedOps, PixelOperationsMatchMemory)
{
    // The steps are chained, so each one reads rows that the one before it wrote in the same
    // storage.
    ExpectSameInFile([](TPxBitmap &image) {
        TPictorProc proc;
        proc.SetAttachedImage(&image);
        TPxBitmap picture;
        MakeNoise24(picture, 4, 3, 8);
        proc.Merge(picture, 30);
        proc.CastColorRange(TRgbRecord{0, 0, 0}, TRgbRecord{128, 128, 128}, TRgbRecord{1, 2, 3});
        proc.SetTransparentColors(TRgbRecord{100, 0, 0}, TRgbRecord{255, 255, 255}, 9);
        proc.Flip(TFlipDirection::fdLeftRight);
        proc.Flip(TFlipDirection::fdUpsideDown);
        proc.Resample(7, -1, TResampleFilter::rfTriangle);
        return Snapshot(image);
    });
}

TEST(FileBackedOps, DrawingAndWandMatchMemory)
{
    ExpectSameInFile([](TPxBitmap &image) {
        // Two renders overlap in one bitmap, with source and target rectangles that reach past its
        // edges; then all of its bytes, padding included, start the result.
        TBitmap bitmap(20, 15, TPixelFormat::pf24bit);
        image.RenderToTBitmap(bitmap, nullptr, nullptr, -2, 1, 25, 14, 0, 0, 13, 9, true, true, 200,
                              TResampleFilter::rfNone, true, 0);
        image.RenderToTBitmap(bitmap, nullptr, nullptr, 3, 0, 10, 10, 1, 1, 12, 8, true, false, 255,
                              TResampleFilter::rfLanczos3, true, 0);
        std::vector<uint8_t> out(bitmap.Bits(), bitmap.Bits() + bitmap.RowBytes() * bitmap.Height());
        TPxMask mask;
        // A one-bit mask the size of the input, which both wand calls write into.
        mask.AllocBits(13, 9, 1);
        GlobalColorRegion(image, 2, 2, mask, 90);
        FillColorRegion(image, 5, 5, mask, 120, true);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x)
                out.push_back(uint8_t(mask.GetPixel(x, y)));
        // Casting the outline coordinates to bytes keeps them whole, since they stay within the 13
        // x 9 picture.
        for (const TPoint &p : OutlineColorRegion(image, 5, 5, 120, false))
            out.insert(out.end(), {uint8_t(p.X), uint8_t(p.Y)});
        return out;
    });
}
