/*
 * Tests how bitmaps become GIF frames and how frames draw back: colour lookups against fixed
 * palettes, ReduceColors and the octree quantizer, TGIFImage::Add for each pixel format, masked,
 * scaled and tiled drawing, and clipboard transfer through QMimeData. Rgb24 builds the input
 * bitmaps from a colour function. The palette-device test sets the static TGIFImage::PaletteDevice
 * flag and must clear it before returning, because later tests share it.
 */
#include "gif_test_util.h"

#include "animation/gif_reduce.h"

#include <QMimeData>

namespace {

// Calls color once per pixel, row by row, and passes its value unchanged to SetPixel.
TBitmap Rgb24(int width, int height, const std::function<int32_t(int, int)> &color)
{
    TBitmap bitmap(width, height, TPixelFormat::pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, color(x, y));
    return bitmap;
}

} // namespace

TEST(GIFReduce, WebPaletteLookup)
{
    TNetscapeColorLookup lookup;
    int r, g, b;
    // Each case gives an input colour, the expected index and the red it snaps to. The index is
    // red level * 36 + green level * 6 + blue level, with six levels 0, 51, ..., 255. Red 48 lands
    // on level 1 (index 36, red 51), while 47 still gives level 0. White is 5*36 + 5*6 + 5 = 215.
    struct TCase
    {
        int Red, Green, Blue, Index, OutRed;
    } cases[] = {
        {47, 0, 0, 0, 0}, {48, 0, 0, 36, 51}, {255, 255, 255, 215, 255}, {0, 0, 0, 0, 0}, {0, 0, 255, 5, 0}};
    for (const TCase &c : cases) {
        EXPECT_EQ(lookup.Lookup(c.Red, c.Green, c.Blue, r, g, b), c.Index) << c.Red;
        EXPECT_EQ(r, c.OutRed);
    }
    const std::vector<TRGBQuad> web = CreateWebPalette();
    ASSERT_EQ(web.size(), 216u);
    // TRGBQuad lists blue first: entry 1*36 + 2*6 + 3 has red 51, green 102 and blue 153, written
    // {153, 102, 51, 0}.
    EXPECT_EQ(web[1 * 36 + 2 * 6 + 3], (TRGBQuad{153, 102, 51, 0}));
}

TEST(GIFReduce, NearestColourIsBySumOfAbsoluteDifferences)
{
    // (100, 100, 100) against red 140 and blue 60: their signed differences cancel to 0, which
    // would beat the honest (96, 96, 96) at 12.
    TFastColorLookup lookup({TRGBQuad{60, 100, 140, 0}, TRGBQuad{96, 96, 96, 0}});
    int r, g, b;
    EXPECT_EQ(lookup.Lookup(100, 100, 100, r, g, b), 1);
    EXPECT_EQ(r, 96);
    // Cached answers stay the same.
    EXPECT_EQ(lookup.Lookup(100, 100, 100, r, g, b), 1);
    // Grey lookup returns the grey level as the index; the monochrome one splits at 128, so 127
    // gives 0 and 128 gives 1.
    TGrayScaleLookup grey;
    EXPECT_EQ(grey.Lookup(255, 255, 255, r, g, b), 255);
    TMonochromeLookup mono;
    EXPECT_EQ(mono.Lookup(127, 127, 127, r, g, b), 0);
    EXPECT_EQ(mono.Lookup(128, 128, 128, r, g, b), 1);
}

TEST(GIFReduce, ReduceColorsMethodsAndModes)
{
    TBitmap one = Rgb24(1, 1, [](int, int) { return 0xFFFFFF; });
    // Method 6 gives an 8-bit bitmap with 256 palette entries: the 216 web colours, then zeros. So
    // white is index 215 and entry 216 is black.
    std::unique_ptr<TBitmap> reduced = ReduceColors(one, 6, 0, 8, nullptr);
    ASSERT_EQ(reduced->PixelFormat(), TPixelFormat::pf8bit);
    ASSERT_EQ(reduced->Palette().size(), 256u);
    EXPECT_EQ(reduced->ScanLine(0)[0], 215);
    EXPECT_EQ(reduced->Palette()[215], (TRGBQuad{255, 255, 255, 0}));
    EXPECT_EQ(reduced->Palette()[216], (TRGBQuad{0, 0, 0, 0}));

    TBitmap deep(4, 4, TPixelFormat::pf32bit);
    // The result is ignored; the check is that the 32-bit source itself ends up 24-bit.
    ReduceColors(deep, 6, 0, 8, nullptr);
    EXPECT_EQ(deep.PixelFormat(), TPixelFormat::pf24bit);

    TBitmap grey = Rgb24(16, 16, [](int, int) { return 0x606060; });
    // Method 10 and mode 7 are out of range, and method 9 needs a custom palette; each yields an
    // empty bitmap instead of throwing.
    EXPECT_TRUE(ReduceColors(grey, 10, 0, 8, nullptr)->Empty());
    EXPECT_TRUE(ReduceColors(grey, 6, 7, 8, nullptr)->Empty());
    EXPECT_TRUE(ReduceColors(grey, 9, 0, 8, nullptr)->Empty()); // no custom palette

    // Floyd-Steinberg over black and white keeps the average grey; every mode and method runs.
    TBitmap ramp = Rgb24(32, 8, [](int x, int) { return (x * 8) * 0x010101; });
    for (int method = 1; method <= 9; ++method)
        for (int mode = 0; mode <= 6; ++mode) {
            const std::vector<TRGBQuad> custom = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
            std::unique_ptr<TBitmap> r = ReduceColors(ramp, method, mode, 4, &custom);
            ASSERT_FALSE(r->Empty()) << method << " " << mode;
            EXPECT_EQ(r->Width(), 32);
        }
    const std::vector<TRGBQuad> bw = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
    // Grey 0x60 dithered with mode 1 over black and white should make about 256 * 96 / 255 ≈ 96
    // pixels white (index 1), within 6.
    std::unique_ptr<TBitmap> dithered = ReduceColors(grey, 9, 1, 8, &bw);
    int white = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            white += dithered->ScanLine(y)[x];
    EXPECT_NEAR(white, 256 * 0x60 / 255, 6);
    // Mode 0 does not spread error, so 96 is nearer black and every pixel is 0.
    std::unique_ptr<TBitmap> flat = ReduceColors(grey, 9, 0, 8, &bw);
    EXPECT_EQ(flat->ScanLine(5)[5], 0);

    // The octree keeps a few distinct colours exactly.
    TBitmap four = Rgb24(8, 8, [](int x, int y) {
        return x < 4 ? (y < 4 ? 0x0000FF : 0x00FF00) : (y < 4 ? 0xFF0000 : 0x808080);
    });
    // 16 is only an upper bound; four distinct colours give exactly four entries.
    const std::vector<TRGBQuad> octree = OctreeQuantize(four, 16);
    EXPECT_EQ(octree.size(), 4u);
}

TEST(GIFConvert, BitmapsBecomeFrames)
{
    // 256 distinct colours are taken as they are; a 257th overflows when not reduced.
    for (const int colors : {256, 257}) {
        // The colour is the pixel's serial number times 0x010203, masked to 24 bits. Trimming to
        // 16 columns leaves 256 pixels, while 17 x 16 = 272 pixels overflow the table.
        TBitmap bitmap = Rgb24(17, 16, [](int x, int y) { return (y * 17 + x) * 0x010203 & 0xFFFFFF; });
        if (colors == 256)
            bitmap.SetWidth(16);
        TGIFImage direct;
        // With no reduction, overflow throws and Add leaves no frame behind.
        direct.ColorReduction = 0;
        if (colors == 256) {
            ASSERT_EQ(direct.Add(bitmap), 0);
            EXPECT_EQ(direct.Images(0).ColorMap().Count(), 256);
            EXPECT_EQ(direct.Images(0).ColorMap().Colors(direct.Images(0).Pixels(3, 2)),
                      bitmap.GetPixel(3, 2));
        } else {
            try {
                direct.Add(bitmap);
                FAIL();
            } catch (const GIFException &e) {
                EXPECT_EQ(e.Message(), "Color table overflow");
            }
            EXPECT_EQ(direct.Count(), 0);
        }
        TGIFImage reduced;
        // The default reduction fits both sizes, and entry 215 is white, as in the web palette.
        reduced.Add(bitmap);
        EXPECT_EQ(reduced.Images(0).ColorMap().Count(), 256);
        EXPECT_EQ(reduced.Images(0).ColorMap().Colors(215), 0xFFFFFF);
    }

    // An 8-bit table of 256 entries stays 256 even with one colour used; 4 and 1 bits unpack.
    TBitmap eight(3, 2, TPixelFormat::pf8bit);
    eight.ScanLine(1)[2] = 7;
    TBitmap nibbles(3, 1, TPixelFormat::pf4bit);
    // 4-bit rows pack the high nibble first, so 0x5A and 0xC0 unpack to 5, 10, 12 for three
    // pixels.
    nibbles.ScanLine(0)[0] = 0x5A;
    nibbles.ScanLine(0)[1] = 0xC0;
    TBitmap bits(10, 1, TPixelFormat::pf1bit);
    // 1-bit rows put the leftmost pixel in the top bit: 0xA0 gives 1,0,1,0,0,0,0,0 and 0x40 gives
    // pixels 8 and 9 as 0,1.
    bits.ScanLine(0)[0] = 0xA0;
    bits.ScanLine(0)[1] = 0x40;
    TGIFImage image;
    image.Add(eight);
    image.Add(nibbles);
    image.Add(bits);
    EXPECT_EQ(image.Images(0).ColorMap().Count(), 256);
    EXPECT_EQ(image.Images(0).Pixels(2, 1), 7);
    EXPECT_EQ(image.Images(1).ColorMap().Count(), 16);
    EXPECT_EQ(image.Images(1).Data(), (std::vector<uint8_t>{5, 10, 12}));
    EXPECT_EQ(image.Images(2).Data(), (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
    // The screen widens to the widest frame, the 10-pixel one.
    EXPECT_EQ(image.Width(), 10);

    // The frame draws back the bitmap it came from.
    TBitmap rendered;
    image.Images(1).AssignTo(rendered);
    EXPECT_EQ(rendered.GetPixel(1, 0), nibbles.GetPixel(1, 0));
    EXPECT_EQ(image.Empty(), false);
    TGIFImage none;
    EXPECT_EQ(none.GetBitmap(), nullptr);
    TGIFSubImage emptyFrame(&none);
    EXPECT_EQ(emptyFrame.GetBitmap(), nullptr);
}

TEST(GIFConvert, MasksAndDrawing)
{
    TGIFImage image;
    image.GlobalColorMap().Add(0x0000FF);
    image.GlobalColorMap().Add(0x00FF00);
    image.Header().SetWidth(8);
    image.Header().SetHeight(8);
    // Frame of 4 x 4 at (2, 2) on an 8 x 8 screen: its two left columns use index 0, made
    // transparent below, and the rest use index 1.
    TGIFSubImage *f = AddIndexedFrame(image, 2, 2, 4, 4, [](int x, int) { return x < 2 ? 0 : 1; });
    auto *g = f->AddExtension<TGIFGraphicControlExtension>();
    g->SetTransparent(true);
    g->SetTransparentColorIndex(0);
    ASSERT_TRUE(f->HasMask());

    // Twice the screen: offset and size double; masked pixels leave the canvas as it was.
    TBitmap canvas(16, 16, TPixelFormat::pf24bit);
    canvas.Canvas().Brush().SetColor(0xFFFFFF);
    canvas.Canvas().FillRect(Rect(0, 0, 16, 16));
    EXPECT_EQ(f->ScaleRect(Rect(0, 0, 16, 16)), Rect(4, 4, 12, 12));
    f->Draw(canvas.Canvas(), Rect(0, 0, 16, 16), true, false);
    // At double scale, (3, 3) lies outside the frame. (5, 5) maps to frame column 0, which is
    // masked. (9, 9) maps to column (9 - 4) / 2 = 2, which is index 1. (12, 12) is past the
    // exclusive right edge.
    EXPECT_EQ(canvas.GetPixel(3, 3), 0xFFFFFF);
    EXPECT_EQ(canvas.GetPixel(5, 5), 0xFFFFFF);
    EXPECT_EQ(canvas.GetPixel(9, 9), 0x00FF00);
    EXPECT_EQ(canvas.GetPixel(12, 12), 0xFFFFFF);
    f->Draw(canvas.Canvas(), Rect(0, 0, 16, 16), false, false);
    EXPECT_EQ(canvas.GetPixel(5, 5), 0x0000FF);

    // Tiled: a cell of the frame's size at its offset in every screen-sized step.
    TBitmap tiles(16, 16, TPixelFormat::pf24bit);
    // Cells are 4 x 4 at (2, 2) plus multiples of 8. (12, 12) is column 2 of the cell at 10,
    // giving green. (10, 10) is column 0, masked, so the bitmap's unpainted black shows.
    f->Draw(tiles.Canvas(), Rect(0, 0, 16, 16), true, true);
    EXPECT_EQ(tiles.GetPixel(12, 12), 0x00FF00);
    EXPECT_EQ(tiles.GetPixel(10, 10), 0x000000);

    // A transparent frame without the transparent index has no mask and draws whole.
    TGIFSubImage *solid = AddIndexedFrame(image, 0, 0, 2, 2, [](int, int) { return 1; });
    auto *gs = solid->AddExtension<TGIFGraphicControlExtension>();
    gs->SetTransparent(true);
    gs->SetTransparentColorIndex(0);
    EXPECT_FALSE(solid->HasMask());

    // The composite bitmap is frame 0 placed on the screen; tiled drawing repeats it.
    TBitmap *composite = image.GetBitmap();
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->Width(), 8);
    EXPECT_EQ(composite->GetPixel(2, 2), 0x0000FF);
    EXPECT_EQ(composite->GetPixel(5, 5), 0x00FF00);
    TBitmap tiled(16, 8, TPixelFormat::pf24bit);
    image.DrawOptions |= TGIFImage::goTile;
    // (13, 5) in the 16-wide target repeats (5, 5) of the 8-wide composite.
    image.DrawTiled(tiled.Canvas(), Rect(0, 0, 16, 8), *composite);
    EXPECT_EQ(tiled.GetPixel(13, 5), 0x00FF00);

    // On a palette screen frames are shown in the 216 colours, transparency kept.
    TGIFImage::PaletteDevice = true;
    f->FreeBitmap();
    f->FreeMask();
    f->SetPalette(nullptr);
    EXPECT_TRUE(image.UsesFixedPalette());
    TBitmap *fixed = f->GetBitmap();
    // Index 5 is blue level 5 in web order, written blue-first.
    EXPECT_EQ(fixed->Palette()[5], (TRGBQuad{255, 0, 0, 0}));
    EXPECT_TRUE(f->HasMask());
    TGIFImage::PaletteDevice = false;
}

TEST(GIFConvert, Clipboard)
{
    TGIFImage image;
    image.GlobalColorMap().Add(0x0000FF);
    image.GlobalColorMap().Add(0xFFFFFF);
    AddIndexedFrame(image, 0, 0, 3, 2, [](int x, int) { return x & 1; });
    QMimeData data;
    // Saving offers both GIF bytes and a plain image; reading back must restore the same indices.
    image.SaveToClipboardFormat(data);
    EXPECT_TRUE(data.hasFormat("image/gif"));
    EXPECT_TRUE(data.hasImage());
    TGIFImage back;
    back.LoadFromClipboardFormat(&data);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Images(0).Data(), image.Images(0).Data());

    QMimeData picture;
    picture.setImageData(QImage(4, 3, QImage::Format_RGB32));
    TGIFImage fromPicture;
    // Mime data holding only an image loads as one frame of the picture's size.
    fromPicture.LoadFromClipboardFormat(&picture);
    EXPECT_EQ(fromPicture.Count(), 1);
    EXPECT_EQ(fromPicture.Width(), 4);

    QMimeData text;
    text.setText("not a picture");
    // Text-only data and a null pointer both fail with the same message.
    for (const QMimeData *d :
         {static_cast<const QMimeData *>(&text), static_cast<const QMimeData *>(nullptr)}) {
        try {
            fromPicture.LoadFromClipboardFormat(d);
            FAIL();
        } catch (const GIFException &e) {
            EXPECT_EQ(e.Message(), "Unsupported clipboard format");
        }
    }
}
