#include "image/px_bitmap.h"
#include "image/px_mask.h"
#include "image/px_quantizer.h"

#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

using PF = TPxPixelFormat;
using Loc = TPxLocation;

const PF kAllFormats[] = {PF::px1g, PF::px8p, PF::px8g, PF::px16g, PF::px24RGB, PF::px32f};
const int kOddWidths[] = {1, 7, 8, 9, 33};

// Makes every image created in the test go to a temporary file, and restores the default after.
struct ForceFileStorage
{
    ForceFileStorage() { TPxBitmap::SetDefaultMemoryThreshold(1); }
    ~ForceFileStorage() { TPxBitmap::SetDefaultMemoryThreshold(-1); }
};

// Writes a pattern that depends on position into every pixel byte (never into the padding).
void WritePattern(TPxBitmap &img)
{
    const int bytes = (img.Width() * img.BitCount() + 7) / 8;
    for (int y = 0; y < img.Height(); ++y) {
        uint8_t *row = img.ScanLine(y);
        for (int i = 0; i < bytes; ++i)
            row[i] = uint8_t(i * 7 + y * 13 + 1);
    }
}

std::vector<uint8_t> RowsOf(TPxBitmap &img)
{
    std::vector<uint8_t> out;
    const int bytes = (img.Width() * img.BitCount() + 7) / 8;
    for (int y = 0; y < img.Height(); ++y) {
        const uint8_t *row = img.ScanLine(y);
        out.insert(out.end(), row, row + bytes);
    }
    return out;
}

std::vector<TRgbRecord> PixelsOf(TPxBitmap &img)
{
    std::vector<TRgbRecord> out;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            out.push_back(img.GetRgbPixel(x, y));
    return out;
}

} // namespace

TEST(PxBitmap, RowLengthAndTopRowFirstForEveryFormatAndOddWidth)
{
    for (PF format : kAllFormats) {
        for (int width : kOddWidths) {
            SCOPED_TRACE(testing::Message() << "format " << int(format) << " width " << width);
            TPxBitmap img;
            img.SetLocation(Loc::pxMemory);
            img.Allocate(width, 3, format);
            EXPECT_EQ(img.RowLen(), ((width * PxBitCount(format) + 31) / 32) * 4);
            EXPECT_EQ(img.RowLen() % 4, 0);
            // Memory rows are stored bottom-up: row 0 is the last row of the block.
            EXPECT_EQ(img.ScanLine(0) - img.ScanLine(1), img.RowLen());
            EXPECT_EQ(img.ScanLine(2), img.ScanLine(0) - 2 * img.RowLen());
            // Fresh pixels, padding included, are zero.
            for (int y = 0; y < 3; ++y)
                for (int i = 0; i < img.RowLen(); ++i)
                    ASSERT_EQ(img.ScanLine(y)[i], 0);
            if (format == PF::px8p) {
                for (int i = 0; i < 256; ++i)
                    ASSERT_EQ(img.Palette()[i], TRgbRecord{});
            }
        }
    }
}

TEST(PxBitmap, OneBitPixelsRunFromTheHighBit)
{
    TPxBitmap img;
    img.Allocate(10, 1, PF::px1g);
    img.FillRect(0, 0, 0, 0, 1);
    img.FillRect(9, 0, 9, 0, 1);
    EXPECT_EQ(img.ScanLine(0)[0], 0x80);
    EXPECT_EQ(img.ScanLine(0)[1], 0x40);
    EXPECT_EQ(img.GetRgbPixel(9, 0), (TRgbRecord{255, 255, 255}));
    EXPECT_EQ(img.GetRgbPixel(8, 0), (TRgbRecord{0, 0, 0}));
}

TEST(PxBitmap, MemoryOrFileChoiceAtTheThreshold)
{
    // A 4 x 4 8-bit grey image is 16 bytes.
    struct Case
    {
        int64_t threshold;
        Loc asked;
        Loc expected;
    } cases[] = {
        {16, Loc::pxMemory, Loc::pxMemory}, {16, Loc::pxFile, Loc::pxFile},
        {15, Loc::pxMemory, Loc::pxFile},   {17, Loc::pxFile, Loc::pxMemory},
        {15, Loc::pxFile, Loc::pxFile},     {17, Loc::pxMemory, Loc::pxMemory},
    };
    for (const Case &c : cases) {
        TPxBitmap img;
        img.SetMemoryThreshold(c.threshold);
        img.SetLocation(c.asked);
        img.Allocate(4, 4, PF::px8g);
        EXPECT_EQ(img.Location(), c.expected) << "threshold " << c.threshold << " asked " << int(c.asked);
    }
}

TEST(PxBitmap, MemoryThresholdIsHalfTheAvailableMemoryIn64Bits)
{
    // 8 GB free: the threshold is 4 GB, which a signed 32-bit reading would turn negative.
    EXPECT_EQ(MemoryThresholdFromMeminfo("MemTotal: 16000000 kB\nMemAvailable:    8000000 kB\n"),
              int64_t(8000000) * 1024 / 2);
    EXPECT_EQ(MemoryThresholdFromMeminfo("MemTotal: 1 kB\n"), 33554432);
    EXPECT_EQ(MemoryThresholdFromMeminfo("MemAvailable: 0 kB\n"), 33554432);
    TPxBitmap img;
    EXPECT_GT(img.MemoryThreshold(), 0);
}

TEST(PxBitmap, ImpossibleSizesAreRefused)
{
    TPxBitmap img;
    EXPECT_THROW(img.Allocate(-1, 5, PF::px8g), EPxImageError);
    EXPECT_THROW(img.Allocate(1 << 15, 1 << 14, PF::px24RGB), EPxImageError);
    img.Allocate(0, 5, PF::px24RGB);
    EXPECT_EQ(img.Width(), 0);
    EXPECT_THROW(img.ScanLine(0), std::out_of_range);
    img.SetLocation(Loc::pxTBitmap);
    EXPECT_THROW(img.Allocate(2, 2, PF::px32f), EPxImageError);
}

TEST(PxBitmap, FreeImageKeepsFormatAndLocation)
{
    TPxBitmap img;
    img.Allocate(5, 5, PF::px24RGB);
    img.FreeImage();
    EXPECT_EQ(img.Width(), 0);
    EXPECT_EQ(img.Height(), 0);
    EXPECT_EQ(img.PixelFormat(), PF::px24RGB);
}

TEST(PxBitmap, FillSetsEveryPixelAndFullyOpaque)
{
    struct Case
    {
        PF format;
        double value;
        TRgbRecord pixel;
        bool opaque;
    } cases[] = {
        {PF::px1g, -2, {255, 255, 255}, true}, // any non-zero value sets every bit
        {PF::px1g, 0, {0, 0, 0}, false},           {PF::px8g, 255, {255, 255, 255}, true},
        {PF::px8g, 300, {44, 44, 44}, false}, // low byte
        {PF::px16g, 65535, {255, 255, 255}, true}, {PF::px24RGB, clWhite, {255, 255, 255}, true},
        {PF::px24RGB, clRed, {0, 0, 255}, false},  {PF::px32f, 1.0, {255, 255, 255}, true},
    };
    for (const Case &c : cases) {
        for (int width : {1, 9}) {
            TPxBitmap img;
            img.Allocate(width, 2, c.format);
            img.Fill(c.value);
            SCOPED_TRACE(testing::Message() << "format " << int(c.format) << " value " << c.value);
            EXPECT_EQ(img.FullyOpaque(), c.opaque);
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(img.GetRgbPixel(x, 1), c.pixel);
        }
    }
}

TEST(PxBitmap, FillRectClipsAndLeavesFullyOpaque)
{
    TPxBitmap img;
    img.Allocate(4, 3, PF::px8g);
    img.Fill(255);
    img.FillRect(-5, 1, 2, 99, 7);
    EXPECT_TRUE(img.FullyOpaque());
    const uint8_t expected[3][4] = {{255, 255, 255, 255}, {7, 7, 7, 255}, {7, 7, 7, 255}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(img.GetPixel8(x, y), expected[y][x]) << x << "," << y;
    img.FillRect(3, 0, 2, 2, 0); // empty range
    EXPECT_EQ(img.GetPixel8(3, 0), 255);
}

// Source 4 x 3, pixel value 10 * y + x; destination 3 x 3 filled with 99.
TEST(PxBitmap, CopyRectClipsNegativeOffsetsAndEdges)
{
    struct Case
    {
        int srcX, srcY, dstX, dstY, w, h;
        std::vector<int> expected; // destination rows, top first
    } cases[] = {
        {0, 0, 0, 0, 9, 9, {0, 1, 2, 10, 11, 12, 20, 21, 22}},
        {0, 0, -2, 0, 3, 1, {2, 99, 99, 99, 99, 99, 99, 99, 99}}, // starts at source column 2
        {-2, 0, 1, 1, 2, 1, {99, 99, 99, 99, 0, 1, 99, 99, 99}},  // source moved to 0, destination unchanged
        {1, 1, 2, 2, 5, 5, {99, 99, 99, 99, 99, 99, 99, 99, 11}}, // cut at the destination's corner
        {0, 0, 3, 0, 2, 2, {99, 99, 99, 99, 99, 99, 99, 99, 99}}, // destination entirely to the right
        {0, 0, 0, 3, 2, 2, {99, 99, 99, 99, 99, 99, 99, 99, 99}}, // entirely below
        {0, 0, -3, -3, 3, 3, {99, 99, 99, 99, 99, 99, 99, 99, 99}}, // entirely above-left
    };
    for (const Case &c : cases) {
        for (PF format : {PF::px8g, PF::px24RGB, PF::px16g, PF::px32f}) {
            TPxBitmap src, dst;
            src.Allocate(4, 3, PF::px8g);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x)
                    src.ScanLine(y)[x] = uint8_t(10 * y + x);
            src.ConvertToPixelFormat(format);
            dst.Allocate(3, 3, PF::px8g);
            dst.Fill(99);
            dst.ConvertToPixelFormat(format);
            src.CopyRectTo(dst, c.srcX, c.srcY, c.dstX, c.dstY, c.w, c.h);
            std::vector<int> got;
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x)
                    got.push_back(dst.GetRgbPixel(x, y).Green);
            EXPECT_EQ(got, c.expected) << "format " << int(format) << " case " << c.srcX << "," << c.srcY
                                       << " -> " << c.dstX << "," << c.dstY;
        }
    }
}

TEST(PxBitmap, CopyRectBetweenOneBitAndToRgb)
{
    TPxBitmap src, bits, rgb;
    src.Allocate(9, 1, PF::px1g);
    src.FillRect(1, 0, 1, 0, 1);
    src.FillRect(8, 0, 8, 0, 1);
    bits.Allocate(9, 1, PF::px1g);
    src.CopyRectTo(bits, 1, 0, 0, 0, 8, 1);
    EXPECT_EQ(bits.ScanLine(0)[0], 0x81);
    rgb.Allocate(3, 1, PF::px24RGB);
    rgb.Fill(clRed);
    src.CopyRectTo(rgb, 0, 0, 0, 0, 3, 1);
    EXPECT_EQ(rgb.GetRgbPixel(0, 0), (TRgbRecord{0, 0, 0}));
    EXPECT_EQ(rgb.GetRgbPixel(1, 0), (TRgbRecord{255, 255, 255}));
}

TEST(PxBitmap, ResizeWithAlignments)
{
    auto make = [](int n) {
        auto img = std::make_unique<TPxBitmap>();
        img->Allocate(n, n, PF::px8g);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                img->ScanLine(y)[x] = uint8_t(10 * y + x + 1);
        return img;
    };
    auto shrunk = make(4);
    shrunk->Resize(2, 2, 0, 255, 1, 1);
    EXPECT_EQ(shrunk->GetPixel8(0, 0), 12);
    EXPECT_EQ(shrunk->GetPixel8(1, 1), 23);

    auto grown = make(4);
    grown->AlphaChannel()->SetAlpha(0, 0, 10);
    grown->Resize(6, 6, 200, 50, 2, 2);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool old = x >= 2 && y >= 2;
            EXPECT_EQ(grown->GetPixel8(x, y), old ? 10 * (y - 2) + (x - 2) + 1 : 200) << x << "," << y;
            EXPECT_EQ(grown->GetAlpha(x, y), old ? (x == 2 && y == 2 ? 10 : 255) : 50) << x << "," << y;
        }
}

TEST(PxBitmap, ResizeKeepsPaletteAndNewPixelsAreBlack)
{
    TPxBitmap img;
    img.Allocate(3, 2, PF::px8p);
    img.SetPaletteColor(5, TRgbRecord{1, 2, 3});
    img.Fill(5);
    img.SetWidth(40);
    TRgbRecord c;
    img.GetPaletteColor(5, c);
    EXPECT_EQ(c, (TRgbRecord{1, 2, 3}));
    EXPECT_EQ(img.GetPixel8(2, 1), 5);
    EXPECT_EQ(img.GetPixel8(3, 1), 0); // not the old row's padding
    TRgbRecord untouched{9, 9, 9};
    img.GetPaletteColor(256, untouched);
    EXPECT_EQ(untouched, (TRgbRecord{9, 9, 9}));

    TPxBitmap bits;
    bits.Allocate(3, 1, PF::px1g);
    bits.Fill(1);
    bits.SetWidth(12);
    EXPECT_EQ(bits.ScanLine(0)[0], 0xE0);
}

TEST(PxBitmap, MoveRegionWithOverlap)
{
    TPxBitmap img;
    img.Allocate(5, 1, PF::px8g);
    for (int x = 0; x < 5; ++x)
        img.ScanLine(0)[x] = uint8_t(x + 1);
    img.MoveRegion(0, 0, 2, 0, 1, 0, 0);
    const uint8_t expected[5] = {0, 1, 2, 3, 5};
    EXPECT_EQ(std::memcmp(img.ScanLine(0), expected, 5), 0);
}

TEST(PxBitmap, AlphaChannelLifecycle)
{
    TPxBitmap img;
    img.Allocate(3, 3, PF::px24RGB);
    EXPECT_FALSE(img.HasAlphaChannel());
    EXPECT_EQ(img.GetAlpha(1, 1), 255);
    EXPECT_TRUE(img.HasAlphaChannel());
    TPxBitmap *alpha = img.AlphaChannel();
    EXPECT_TRUE(alpha->FullyOpaque());
    EXPECT_EQ(alpha->AlphaChannel(), nullptr);
    alpha->SetAlpha(0, 0, 255);
    EXPECT_TRUE(alpha->FullyOpaque());
    alpha->SetAlpha(0, 0, 254);
    EXPECT_FALSE(alpha->FullyOpaque());
    alpha->SetAlpha(0, 0, 255);
    alpha->SyncFullyOpaque();
    EXPECT_TRUE(alpha->FullyOpaque());
    alpha->ScanLine(2)[3] = 0; // padding of a 3-pixel row
    alpha->SyncFullyOpaque();
    EXPECT_FALSE(alpha->FullyOpaque());

    // A copy's alpha has the same values but must be re-checked before it counts as opaque.
    img.AlphaChannel()->Fill(255);
    TPxBitmap copy;
    copy.Assign(img);
    ASSERT_TRUE(copy.HasAlphaChannel());
    EXPECT_FALSE(copy.AlphaChannel()->FullyOpaque());
    EXPECT_EQ(copy.GetAlpha(2, 2), 255);
    img.RemoveAlphaChannel();
    EXPECT_FALSE(img.HasAlphaChannel());
}

TEST(PxBitmap, IsGrayScaleLooksAtTheWholePalette)
{
    TPxBitmap img;
    img.Allocate(2, 2, PF::px8p);
    EXPECT_TRUE(img.IsGrayScale());
    img.SetPaletteColor(200, TRgbRecord{0, 0, 255}); // unused but coloured
    EXPECT_FALSE(img.IsGrayScale());
    TPxBitmap rgb;
    rgb.Allocate(2, 2, PF::px24RGB);
    rgb.Fill(clGray);
    EXPECT_TRUE(rgb.IsGrayScale());
    rgb.FillRect(1, 1, 1, 1, clRed);
    EXPECT_FALSE(rgb.IsGrayScale());
}

// The same operations on a memory image and on one forced into a temporary file give the same pixels.
TEST(PxBitmap, FileStorageMatchesMemory)
{
    const std::function<void(TPxBitmap &)> steps[] = {
        [](TPxBitmap &img) { WritePattern(img); },
        [](TPxBitmap &img) { img.FillRect(2, 1, 5, 3, 77); },
        [](TPxBitmap &img) { img.CopyRectTo(img, 0, 0, 3, 2, 4, 4); },
        [](TPxBitmap &img) { img.Resize(12, 5, 33, 255, 1, 2); },
        [](TPxBitmap &img) { img.SetPixelFormat(PF::px24RGB); },
        [](TPxBitmap &img) { img.SetPixelFormat(PF::px8p); },
    };
    TPxBitmap memory;
    memory.SetLocation(Loc::pxMemory);
    memory.Allocate(9, 7, PF::px8g);
    ForceFileStorage force;
    TPxBitmap file;
    file.Allocate(9, 7, PF::px8g);
    ASSERT_EQ(file.Location(), Loc::pxFile);
    for (const auto &step : steps) {
        step(memory);
        step(file);
        ASSERT_EQ(PixelsOf(memory), PixelsOf(file));
    }
    EXPECT_EQ(file.Location(), Loc::pxFile);

    // Rows held with GetRow stay valid together; copies file to file keep every byte.
    uint8_t *a = file.GetRow(0);
    uint8_t *b = file.GetRow(1);
    a[0] = 1;
    b[0] = 2;
    file.FreeRow(1);
    file.FreeRow(0);
    TPxBitmap copy;
    copy.Assign(file);
    EXPECT_EQ(copy.Location(), Loc::pxFile);
    EXPECT_EQ(RowsOf(copy), RowsOf(file));
    EXPECT_EQ(copy.ScanLine(0)[0], 1);
    EXPECT_EQ(copy.ScanLine(1)[0], 2);

    copy.SetLocation(Loc::pxMemory);
    EXPECT_EQ(RowsOf(copy), RowsOf(file));
}

TEST(PxBitmap, LocationChangesKeepPixels)
{
    for (PF format : {PF::px1g, PF::px8p, PF::px8g, PF::px24RGB}) {
        for (int width : kOddWidths) {
            TPxBitmap img;
            img.Allocate(width, 4, format);
            WritePattern(img);
            if (format == PF::px8p)
                img.SetPaletteColor(3, TRgbRecord{4, 5, 6});
            const auto before = PixelsOf(img);
            img.SetLocation(Loc::pxTBitmap);
            EXPECT_EQ(img.Location(), Loc::pxTBitmap);
            EXPECT_EQ(PixelsOf(img), before);
            EXPECT_EQ(img.VclBitmap()->Width(), width);
            img.SetLocation(Loc::pxFile);
            EXPECT_EQ(PixelsOf(img), before) << "format " << int(format) << " width " << width;
        }
    }
}

TEST(PxBitmap, FloatCannotLiveInABitmap)
{
    TPxBitmap img;
    img.Allocate(2, 2, PF::px32f);
    img.Fill(0.5);
    EXPECT_THROW(img.SetLocation(Loc::pxTBitmap), EPxImageError);
    EXPECT_EQ(img.PixelFormat(), PF::px32f);
    EXPECT_EQ(img.GetRgbPixel(1, 1).Red, 127);
}

TEST(PxBitmap, AssigningSixteenBitOrFloatIntoABitmapImageConverts)
{
    TPxBitmap gray16, gray32;
    gray16.Allocate(33, 3, PF::px16g);
    gray16.Fill(0x8040);
    gray32.Allocate(33, 3, PF::px32f);
    gray32.Fill(2.0); // saturates
    for (TPxBitmap *source : {&gray16, &gray32}) {
        TPxBitmap dest;
        dest.SetLocation(Loc::pxTBitmap);
        dest.Assign(*source);
        EXPECT_EQ(dest.VclBitmap()->PixelFormat(), TPixelFormat::pf8bit);
        EXPECT_EQ(dest.Width(), 33);
        const uint8_t expected = source == &gray16 ? 0x80 : 255;
        for (int x = 0; x < 33; ++x)
            EXPECT_EQ(dest.GetRgbPixel(x, 2).Red, expected);
    }
}

TEST(PxBitmap, BitmapImageFollowsItsBitmap)
{
    TBitmap bitmap(5, 4, TPixelFormat::pf24bit);
    bitmap.SetPixel(1, 2, clRed);
    TPxBitmap img;
    img.WrapTBitmap(&bitmap);
    EXPECT_EQ(img.PixelFormat(), PF::px24RGB);
    EXPECT_EQ(img.GetRgbPixel(1, 2), (TRgbRecord{0, 0, 255}));
    bitmap.SetSize(9, 6); // someone else resizes the wrapped bitmap
    EXPECT_EQ(img.Width(), 9);
    EXPECT_EQ(img.GetRgbPixel(1, 2), (TRgbRecord{0, 0, 255}));
    bitmap.SetPixelFormat(TPixelFormat::pf16bit); // rows now shorter than 24-bit ones
    EXPECT_EQ(img.RowLen(), 28);
    EXPECT_EQ(img.GetRgbPixel(1, 2).Red, 255);
    img.FreeImage();
    EXPECT_EQ(bitmap.Width(), 9); // not ours to free
}

TEST(PxBitmap, WrapMemoryUsesTheCallersRows)
{
    std::vector<uint8_t> block(8 * 2, 0);
    block[0] = 42; // first byte of the block is the bottom row
    {
        TPxBitmap img;
        img.WrapMemory(block.data(), 5, 2, PF::px8g);
        EXPECT_EQ(img.RowLen(), 8);
        EXPECT_EQ(img.GetPixel8(0, 1), 42);
        EXPECT_TRUE(img.MemoryNotOwned());
    }
    EXPECT_EQ(block[0], 42);

    // Wrapping without freeing first leaves no palette or alpha channel of the old picture behind.
    TPxBitmap img;
    img.Allocate(2, 2, PF::px8p);
    img.AlphaChannel();
    img.WrapMemory(block.data(), 5, 2, PF::px8g, false);
    EXPECT_EQ(img.PaletteCount(), 0);
    ASSERT_TRUE(img.HasAlphaChannel());
    EXPECT_EQ(img.AlphaChannel()->Width(), 5);
    EXPECT_EQ(img.GetAlpha(4, 1), 255);
}

TEST(PxBitmap, MoveContentToLeavesTheSourceEmpty)
{
    TPxBitmap a, b;
    a.Allocate(3, 3, PF::px8p);
    a.SetPaletteColor(1, TRgbRecord{1, 1, 1});
    a.AlphaChannel();
    a.MoveContentTo(b);
    EXPECT_EQ(a.Width(), 0);
    EXPECT_EQ(a.PixelFormat(), PF::pxNone);
    EXPECT_FALSE(a.HasAlphaChannel());
    EXPECT_EQ(b.Width(), 3);
    EXPECT_TRUE(b.HasAlphaChannel());
    EXPECT_EQ(b.PaletteCount(), 256);
}

// Content moves whole from every kind of storage: pixels, palette and alpha arrive, and the
// emptied source takes new content in the place it lives.
TEST(PxBitmap, MoveContentToMovesEveryStorage)
{
    for (const Loc location : {Loc::pxMemory, Loc::pxFile, Loc::pxTBitmap}) {
        SCOPED_TRACE(int(location));
        TPxBitmap a, b;
        a.SetMemoryThreshold(location == Loc::pxFile ? 0 : int64_t(1) << 30);
        a.SetLocation(location);
        a.Allocate(5, 4, PF::px8p);
        ASSERT_EQ(a.Location(), location);
        a.SetPaletteColor(7, TRgbRecord{1, 2, 3});
        a.ScanLine(3)[4] = 7;
        a.AlphaChannel()->SetAlpha(4, 3, 9);
        a.MoveContentTo(b);
        EXPECT_EQ(b.Location(), location);
        ASSERT_EQ(b.Width(), 5);
        ASSERT_EQ(b.Height(), 4);
        EXPECT_EQ(b.GetPixel8(4, 3), 7);
        TRgbRecord colour{};
        b.GetPaletteColor(7, colour);
        EXPECT_EQ(colour.Green, 2);
        EXPECT_EQ(b.GetAlpha(4, 3), 9);
        EXPECT_EQ(a.Height(), 0);
        a.Allocate(2, 2, PF::px24RGB);
        EXPECT_EQ(a.Width(), 2);
        EXPECT_FALSE(a.HasAlphaChannel());
    }
}

// A bitmap image keeps its own alpha channel when the source has none; it always matches the new size.
TEST(PxBitmap, AssignIntoABitmapImageKeepsItsAlphaChannel)
{
    struct Case
    {
        int width, height;
        int alphaAtOrigin;
    } cases[] = {{4, 4, 7}, {6, 5, 255}, {2, 1, 255}};
    for (const Case &c : cases) {
        TPxBitmap dest;
        dest.SetLocation(Loc::pxTBitmap);
        dest.Allocate(4, 4, PF::px24RGB);
        dest.AlphaChannel()->SetAlpha(0, 0, 7);
        TPxBitmap source;
        source.Allocate(c.width, c.height, PF::px24RGB);
        dest.Assign(source);
        ASSERT_TRUE(dest.HasAlphaChannel());
        EXPECT_EQ(dest.AlphaChannel()->Width(), c.width);
        EXPECT_EQ(dest.AlphaChannel()->Height(), c.height);
        EXPECT_EQ(dest.GetAlpha(0, 0), c.alphaAtOrigin);
        EXPECT_EQ(dest.AlphaChannel()->GetPixel8(c.width - 1, c.height - 1), 255);
    }
}

// An image may take the picture of its own alpha channel (to show it as grey).
TEST(PxBitmap, AssignFromItsOwnAlphaChannel)
{
    for (Loc location : {Loc::pxMemory, Loc::pxTBitmap}) {
        TPxBitmap img;
        img.SetLocation(location);
        img.Allocate(3, 2, PF::px24RGB);
        img.AlphaChannel()->SetAlpha(2, 1, 40);
        img.Assign(*img.AlphaChannel());
        EXPECT_EQ(img.PixelFormat(), location == Loc::pxMemory ? PF::px8g : PF::px8p);
        EXPECT_EQ(img.Width(), 3);
        EXPECT_EQ(img.GetPixel8(2, 1), 40);
        EXPECT_EQ(img.GetPixel8(0, 0), 255);
        EXPECT_EQ(img.HasAlphaChannel(), location == Loc::pxTBitmap);
    }
}

TEST(PxBitmap, ExtremeOffsetsAreClippedWithoutOverflow)
{
    TPxBitmap img;
    img.Allocate(4, 4, PF::px8g);
    img.Fill(5);
    TPxBitmap dest;
    dest.Allocate(4, 4, PF::px8g);
    img.CopyRectTo(dest, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    img.CopyRectTo(dest, INT32_MIN, INT32_MIN, 0, 0, INT32_MAX, INT32_MAX);
    EXPECT_EQ(dest.GetPixel8(3, 3), 5);
    img.MoveRegion(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 1);
    EXPECT_EQ(img.GetPixel8(0, 0), 1);
}

// An empty source empties the image wherever it lives; a bitmap-backed image empties its bitmap, or
// the next read of the fields would bring the old picture back.
TEST(PxBitmap, AssigningAnEmptyImageLeavesNoPicture)
{
    struct Case
    {
        int width, height;
        PF format;
    } sources[] = {{0, 0, PF::pxNone}, {0, 3, PF::px24RGB}, {3, 0, PF::px1g}, {0, 0, PF::px8p}};
    for (Loc location : {Loc::pxMemory, Loc::pxFile, Loc::pxTBitmap}) {
        for (const Case &c : sources) {
            SCOPED_TRACE(testing::Message() << "location " << int(location) << " source " << c.width << " x "
                                            << c.height << " format " << int(c.format));
            TPxBitmap img;
            img.SetLocation(location);
            img.Allocate(5, 5, PF::px24RGB);
            img.Fill(clRed);
            TPxBitmap source;
            if (c.format != PF::pxNone)
                source.Allocate(c.width, c.height, c.format);
            img.Assign(source);
            EXPECT_EQ(img.Width(), c.width);
            EXPECT_EQ(img.Height(), c.height);
            EXPECT_THROW(img.ScanLine(0), std::out_of_range);
            if (location == Loc::pxTBitmap) {
                EXPECT_TRUE(img.VclBitmap()->Empty());
            }
        }
    }
}

// Only width x height is bounded by the pixel cap; one side alone must be bounded too, or the row
// length of an image with no rows no longer fits an int.
TEST(PxBitmap, OneHugeSideIsRefusedEvenWithoutRows)
{
    for (int side : {int(TPxBitmap::MaxPixels + 1), INT32_MAX}) {
        SCOPED_TRACE(side);
        TPxBitmap img;
        EXPECT_THROW(img.Allocate(side, 0, PF::px32f), EPxImageError);
        EXPECT_THROW(img.Allocate(0, side, PF::px32f), EPxImageError);
        img.Allocate(0, 0, PF::px32f);
        EXPECT_THROW(img.SetWidth(side), EPxImageError);
        EXPECT_GE(img.RowLen(), 0);
        std::vector<uint8_t> block(4);
        EXPECT_THROW(img.WrapMemory(block.data(), side, 0, PF::px32f), EPxImageError);
    }
    // The cap itself is allowed and still gives an exact row length.
    TPxBitmap edge;
    edge.Allocate(int(TPxBitmap::MaxPixels), 0, PF::px32f);
    EXPECT_EQ(edge.RowLen(), int(TPxBitmap::MaxPixels * 4));
}

// The rectangle is taken into a copy of its own size: a part hanging off the left or top picks up
// the image from column or row 0 on (the destination is not shifted), and a part beyond the right or
// bottom edge comes back as the fill value.
TEST(PxBitmap, MoveRegionClipsThroughItsCopy)
{
    struct Case
    {
        int x1, x2, dstX;
        std::vector<int> expected; // one 10-pixel row holding 1..10 before the move; fill 0
    } cases[] = {
        {-2, 5, 3, {0, 0, 0, 1, 2, 3, 4, 5, 6, 7}},
        {0, 5, -2, {3, 4, 5, 6, 0, 0, 7, 8, 9, 10}},
        {6, 12, 0, {7, 8, 9, 10, 0, 0, 0, 0, 0, 0}},
        {6, 12, 1, {1, 7, 8, 9, 10, 0, 0, 0, 0, 0}},
        {2, 4, 5, {1, 2, 0, 0, 0, 3, 4, 5, 9, 10}},
        {3, 2, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, // empty rectangle
    };
    for (const Case &c : cases) {
        for (int rows : {1, 3}) {
            TPxBitmap img;
            img.Allocate(10, rows, PF::px8g);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < 10; ++x)
                    img.ScanLine(y)[x] = uint8_t(x + 1);
            // Vertically the same rules: rows -1..rows-1 start at row 0 of the image.
            img.MoveRegion(c.x1, -1, c.x2, rows - 1, c.dstX, 0, 0);
            for (int y = 0; y < rows; ++y) {
                std::vector<int> got;
                for (int x = 0; x < 10; ++x)
                    got.push_back(img.GetPixel8(x, y));
                EXPECT_EQ(got, c.expected) << "MoveRegion(" << c.x1 << ", " << c.x2 << ") to " << c.dstX
                                           << " row " << y << " of " << rows;
            }
        }
    }
}

// Copies map the source's rows for reading only: none of them goes back into its temporary file,
// its access set is the caller's again afterwards, and the destination gets the same pixels as
// between images in memory.
TEST(PxBitmap, CopiesNeverWriteTheSourceFileBack)
{
    struct Case
    {
        const char *name;
        PF format;
        std::function<void(TPxBitmap &source, TPxBitmap &dest)> copy;
    } cases[] = {
        {"CopyRectTo", PF::px24RGB, [](TPxBitmap &s, TPxBitmap &d) { s.CopyRectTo(d, 1, 2, 3, 0, 4, 3); }},
        {"mask CopyBitmap", PF::px24RGB,
         [](TPxBitmap &s, TPxBitmap &d) {
             TPxMask mask;
             mask.AllocBits(s.Width(), s.Height(), 8);
             for (int x = 1; x < 6; ++x)
                 mask.SetPixel(x, x / 2, 40 * x);
             mask.CopyBitmap(d, s, false, false, true);
         }},
        {"mask CopyAlpha", PF::px24RGB,
         [](TPxBitmap &s, TPxBitmap &d) {
             TPxMask mask;
             mask.AllocBits(s.Width(), s.Height(), 1);
             mask.SetPixel(2, 1, 1);
             mask.SetPixel(6, 4, 1);
             mask.CopyAlpha(d, s, true, false);
         }},
        {"CopyToTPxMask", PF::px8g,
         [](TPxBitmap &s, TPxBitmap &d) {
             TPxMask mask;
             s.CopyToTPxMask(mask);
             d.CopyFromTPxMask(&mask);
         }},
        {"quantizer", PF::px24RGB,
         [](TPxBitmap &s, TPxBitmap &) {
             TRgbRecord map[256];
             TPxQuantizer quantizer(&s, map, 255, 256, -1, 0);
         }},
    };
    // Every pixel set through FillRect, which hands its rows back, so no row is left mapped.
    auto make = [](TPxBitmap &img, PF format, int seed) {
        img.Allocate(8, 6, format);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                img.FillRect(x, y, x, y, format == PF::px8g ? 30 * x + y : RGB(30 * x, 40 * y, seed));
        img.AlphaChannel()->FillRect(0, 0, 7, 5, 100 + seed);
    };
    auto picture = [](TPxBitmap &img) {
        auto pixels = PixelsOf(img);
        auto alpha = PixelsOf(*img.AlphaChannel());
        pixels.insert(pixels.end(), alpha.begin(), alpha.end());
        return pixels;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPxBitmap memorySource, memoryDest;
        memorySource.SetLocation(Loc::pxMemory);
        memoryDest.SetLocation(Loc::pxMemory);
        make(memorySource, c.format, 1);
        make(memoryDest, c.format, 2);
        c.copy(memorySource, memoryDest);

        ForceFileStorage force;
        TPxBitmap source, dest;
        make(source, c.format, 1);
        make(dest, c.format, 2);
        ASSERT_EQ(source.Location(), Loc::pxFile);
        ASSERT_EQ(source.AlphaChannel()->Location(), Loc::pxFile);
        const int64_t before = source.FileBuffer()->WriteBacks();
        const int64_t alphaBefore = source.AlphaChannel()->FileBuffer()->WriteBacks();
        c.copy(source, dest);
        EXPECT_EQ(source.FileBuffer()->WriteBacks(), before);
        EXPECT_EQ(source.AlphaChannel()->FileBuffer()->WriteBacks(), alphaBefore);
        EXPECT_EQ(source.Access(), paReadWrite);
        EXPECT_EQ(source.AlphaChannel()->Access(), paReadWrite);
        EXPECT_EQ(picture(dest), picture(memoryDest));
        EXPECT_EQ(picture(source), picture(memorySource));
    }
}

// The memory figure is read when an image is created, not once for the whole run.
TEST(PxBitmap, EachImageMeasuresTheMemoryWhenCreated)
{
    static QByteArray meminfo;
    QByteArray (*const source)() = [] { return meminfo; };
    struct Restore
    {
        ~Restore() { TPxBitmap::SetMeminfoSource(nullptr); }
    } restore;

    meminfo = "MemAvailable: 1000 kB\n";
    TPxBitmap::SetMeminfoSource(source);
    TPxBitmap first;
    meminfo = "MemAvailable: 3000 kB\n";
    TPxBitmap::SetMeminfoSource(source); // a new source is read afresh
    TPxBitmap second;
    EXPECT_EQ(first.MemoryThreshold(), 512000);
    EXPECT_EQ(second.MemoryThreshold(), 1536000);

    // Images created in one burst may share a reading, but not for long.
    meminfo = "MemAvailable: 5000 kB\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    TPxBitmap later;
    EXPECT_EQ(later.MemoryThreshold(), 2560000);

    TPxBitmap::SetDefaultMemoryThreshold(77);
    TPxBitmap overridden;
    TPxBitmap::SetDefaultMemoryThreshold(-1);
    EXPECT_EQ(overridden.MemoryThreshold(), 77);
}
