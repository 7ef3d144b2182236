/*
 * Tests the canvas's text drawing on a white bitmap: line breaking and measuring, alignment,
 * mnemonic ampersands, clipping, rotated text, colour, origin, pen position, font name mapping and
 * ellipses. The fixture sets a monospaced 10-point black font with a clear brush. It then takes cw
 * and lh from that font, so every expected width and height is a count of characters or lines.
 * Results are read back from the rectangle DrawText rewrites under DT_CALCRECT, or from Ink, the
 * bounding box of every non-white pixel. Several cases reset the bitmap to white between drawings
 * so Ink sees only the latest text.
 */
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_grid.h"

#include <gtest/gtest.h>

namespace {

// Text assertions compare with the font's own measurements, never with exact glyph pixels.
struct CanvasTextTest : ::testing::Test
{
    TBitmap bmp = WhiteBitmap(200, 120);
    TCanvas &c = bmp.Canvas();
    // Width of one character and height of one line, measured in SetUp. If either were zero, many
    // expectations below would hold for any output, hence the asserts.
    int cw = 0, lh = 0;
    void SetUp() override
    {
        c.Font().SetName("Courier New"); // monospaced: every character is cw wide
        c.Font().SetSize(10);
        c.Font().SetColor(clBlack);
        // A clear brush leaves the background white, so Ink finds only the glyphs.
        c.Brush().SetStyle(TBrushStyle::bsClear);
        cw = c.TextWidth("a");
        lh = c.TextHeight("a");
        ASSERT_GT(cw, 0);
        ASSERT_GT(lh, 0);
    }
    // Ink bounds: the box around every pixel that is no longer white.
    TRect Ink() const
    {
        // The box starts inverted, so the first inked pixel pulls it into place. With no ink at
        // all it stays inverted, and the tests read Right == INT32_MIN as nothing drawn.
        TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x)
                if (bmp.GetPixel(x, y) != 0xFFFFFF) {
                    r.Left = std::min(r.Left, x);
                    r.Top = std::min(r.Top, y);
                    // Right and Bottom are exclusive, one past the last inked column and row.
                    r.Right = std::max(r.Right, x + 1);
                    r.Bottom = std::max(r.Bottom, y + 1);
                }
        return r;
    }
};

TEST_F(CanvasTextTest, WordBreakCountsLinesAndMeasuresWithCalcRect)
{
    // Each case gives the rectangle's width in characters and expects the line count and the
    // widest line, also in characters. For example, "aaa bbb ccc" in 7 characters puts "aaa bbb"
    // on one line and "ccc" on the next, so 2 lines, 7 wide. In 6 characters each word needs its
    // own line.
    const struct
    {
        const char *text;
        int widthChars;
        uint32_t flags;
        int lines;
        int widestChars;
    } cases[] = {
        {"aaa bbb ccc", 7, DT_WORDBREAK, 2, 7},
        {"aaa bbb ccc", 6, DT_WORDBREAK, 3, 3},
        {"aaa bbb ccc", 6, 0, 1, 11},
        {"a abcdefghij b", 3, DT_WORDBREAK, 3, 10},           // a long word stands alone
        {"a b c d e f g h i j k l m", 7, DT_WORDBREAK, 4, 7}, // many words: each line as full as fits
        {"ab c def gh  ijklm n", 8, DT_WORDBREAK, 3, 8},
        {"one\r\ntwo\nthree", 50, DT_WORDBREAK, 3, 5},
        {"one\r\ntwo", 50, DT_SINGLELINE, 1, 6},
        {"a\tb", 50, DT_EXPANDTABS, 1, 9}, // tab stops every 8 average characters
    };
    // More traces. "a b c d e f g h i j k l m" fills "a b c d" three times and then "m", giving 4
    // lines. In "ab c def gh  ijklm n" the double space makes "gh  ijklm" 9 wide, so "gh" stands
    // alone before "ijklm n". "one\r\ntwo" under DT_SINGLELINE measures 6, so the break characters
    // add no width. "a\tb" puts b after the tab stop at 8, ending at 9.
    for (const auto &k : cases) {
        TRect r = Rect(10, 5, 10 + k.widthChars * cw, 100);
        // With DT_CALCRECT, DrawText returns the text height and rewrites r's right and bottom to
        // the measured box while keeping its left and top.
        const int h = c.DrawText(k.text, r, k.flags | DT_CALCRECT);
        EXPECT_EQ(h, k.lines * lh) << k.text;
        EXPECT_EQ(r, Rect(10, 5, 10 + k.widestChars * cw, 5 + k.lines * lh)) << k.text;
    }
    EXPECT_EQ(Ink().Right, INT32_MIN); // measuring draws nothing
}

TEST_F(CanvasTextTest, LinesAlignInsideTheRect)
{
    // A short line is drawn above a six-character line. The ink of the longer line must sit at the
    // left edge, the right edge or the centre of the 20..180 rectangle.
    const struct
    {
        uint32_t flags;
        int left, right; // expected ink span, within one character
    } cases[] = {
        {DT_LEFT, 20, 20 + 3 * 6},
        {DT_RIGHT, 180 - 3 * 6, 180},
        {DT_CENTER, 100 - 3 * 3, 100 + 3 * 3},
    };
    for (const auto &k : cases) {
        bmp = WhiteBitmap(200, 120);
        TRect r = Rect(20, 10, 180, 100);
        c.DrawText("ab\r\nabcdef", r, k.flags | DT_WORDBREAK);
        const TRect ink = Ink();
        // Right alignment ends "abcdef" at 180, so it starts 6 characters earlier. Centring about
        // (20 + 180) / 2 = 100 starts it 3 characters left of 100.
        const int left = k.flags == DT_LEFT ? 20 : k.flags == DT_RIGHT ? 180 - 6 * cw : 100 - 3 * cw;
        const int right = left + 6 * cw;
        EXPECT_NEAR(ink.Left, left, cw) << k.flags;
        EXPECT_NEAR(ink.Right, right, cw) << k.flags;
        EXPECT_GE(ink.Top, 10);
        EXPECT_LE(ink.Bottom, 10 + 2 * lh);
        // Ink reaching below one line's height shows the CRLF began a second line.
        EXPECT_GT(ink.Bottom, 10 + lh); // two lines
    }
}

TEST_F(CanvasTextTest, AmpersandMarksMnemonicUnlessNoPrefix)
{
    // Measures text with DT_CALCRECT and keeps only the width. "a&&b" shows one ampersand, so 3
    // characters. "&Save" hides its ampersand, so 4. Under DT_NOPREFIX "a&&b" is shown as written,
    // so 4.
    auto width = [&](const char *text, uint32_t flags) {
        TRect r = Rect(0, 0, 200, 100);
        c.DrawText(text, r, flags | DT_CALCRECT);
        return r.Width();
    };
    EXPECT_EQ(width("a&&b", 0), 3 * cw);
    EXPECT_EQ(width("&Save", 0), 4 * cw);
    EXPECT_EQ(width("a&&b", DT_NOPREFIX), 4 * cw);

    // The mnemonic adds an underline under its character only.
    TRect r = Rect(10, 10, 190, 60);
    c.DrawText("Save", r, 0);
    const TRect plain = Ink();
    bmp = WhiteBitmap(200, 120);
    c.DrawText("&Save", r, 0);
    const TRect marked = Ink();
    EXPECT_GT(marked.Bottom, plain.Bottom);
    // Counts inked pixels in the marked text's bottom row. A count between half a character and
    // one character plus a pixel means only the S is underlined, not the whole word.
    int underline = 0;
    for (int x = 0; x < 200; ++x)
        underline += bmp.GetPixel(x, marked.Bottom - 1) != 0xFFFFFF ? 1 : 0;
    EXPECT_GE(underline, cw / 2);
    EXPECT_LE(underline, cw + 1);
}

TEST_F(CanvasTextTest, TextIsClippedToTheRectUnlessNoClip)
{
    TRect r = Rect(20, 20, 20 + 2 * cw, 20 + lh);
    c.DrawText("abcdefgh", r, 0);
    // The first draw stays inside the two-character box. The unclipped draw on the same bitmap is
    // therefore what pushes ink past four characters.
    EXPECT_LE(Ink().Right, 20 + 2 * cw);
    c.DrawText("abcdefgh", r, DT_NOCLIP);
    EXPECT_GT(Ink().Right, 20 + 4 * cw);
}

TEST_F(CanvasTextTest, EscapementTurnsTextAboutItsStartPoint)
{
    // Escapement is in tenths of a degree. At 900 the text reads upward from its start point; at
    // 2700 it reads downward with the glyphs left of the start. Each bound allows a pixel of
    // slack, and lh bounds the rotated text's thickness.
    c.Font().SetEscapement(900);
    c.TextOut(50, 100, "abcdefgh");
    TRect ink = Ink();
    EXPECT_LE(ink.Bottom, 101);       // grows upward from the start point
    EXPECT_GT(100 - ink.Top, 6 * cw); // along the text's length
    EXPECT_GE(ink.Left, 50 - 1);      // glyphs to the right of the start
    EXPECT_LE(ink.Right, 50 + lh + 1);

    bmp = WhiteBitmap(200, 120);
    c.Font().SetEscapement(2700);
    c.TextOut(50, 10, "abcdefgh");
    ink = Ink();
    EXPECT_GE(ink.Top, 9);
    EXPECT_GT(ink.Bottom - 10, 6 * cw);
    EXPECT_LE(ink.Right, 51);
    EXPECT_GE(ink.Left, 50 - lh - 1);
}

TEST_F(CanvasTextTest, ColourOriginAndOpaqueBackground)
{
    c.Font().SetColor(clGrayText);
    // Drawing coordinates are offset by (30, 40), so TextOut at (0, 0) lands at (30, 40) on the
    // bitmap. The left bound allows one pixel of glyph overhang.
    c.SetOrigin(30, 40);
    c.TextOut(0, 0, "W");
    const TRect ink = Ink();
    EXPECT_GE(ink.Left, 29);
    EXPECT_GE(ink.Top, 40);
    bool grey = false;
    for (int y = ink.Top; y < ink.Bottom; ++y)
        for (int x = ink.Left; x < ink.Right; ++x)
            grey = grey || bmp.GetPixel(x, y) == ColorToRGB(clGrayText);
    EXPECT_TRUE(grey);
    // The pen stays in the canvas's own coordinates: one character right of where "W" began,
    // without the origin added.
    EXPECT_EQ(c.PenPos(), (TPoint{cw, 0}));

    // A solid brush paints the text cell first.
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(clLime);
    c.TextOut(100, 0, "ab");
    // With the origin applied, TextOut at (100, 0) covers the bitmap from (130, 40). Both corners
    // of the 2*cw by lh cell are lime, and the pixel just past its right edge is still white.
    EXPECT_EQ(bmp.GetPixel(130, 40), clLime);
    EXPECT_EQ(bmp.GetPixel(130 + 2 * cw - 1, 40 + lh - 1), clLime);
    EXPECT_EQ(bmp.GetPixel(130 + 2 * cw, 40), 0xFFFFFF);
}

// The pen follows the text, stopping at the end of int rather than wrapping round.
TEST_F(CanvasTextTest, PenAfterTextSaturates)
{
    // The pen would move to INT32_MAX - cw + 2 * cw, beyond the int range, so it is held at
    // INT32_MAX.
    c.TextOut(INT32_MAX - cw, 0, "ab");
    EXPECT_EQ(c.PenPos(), (TPoint{INT32_MAX, 0}));
    EXPECT_EQ(Ink().Right, INT32_MIN); // nothing lands on the bitmap
}

// Names map to installed families regardless of case. An empty name gets the sans family, and a
// family already installed passes through unchanged.
TEST(CanvasFontMapping, WindowsNamesResolveToInstalledTwins)
{
    const struct
    {
        const char *windows, *installed;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"MS Sans Serif", "Liberation Sans"},
        {"", "Liberation Sans"},
        {"DejaVu Serif", "DejaVu Serif"},
    };
    for (auto k : cases)
        EXPECT_EQ(FontFamilyFor(k.windows), k.installed) << k.windows;

    TFont f;
    f.SetName("Arial");
    f.SetHeight(-20);
    // A negative height becomes a pixel size of its magnitude. A huge height is clamped to at most
    // 4096 pixels, and converted fonts ask for no antialiasing.
    EXPECT_EQ(ToQFont(f).pixelSize(), 20);
    f.SetHeight(1000000);
    EXPECT_LE(ToQFont(f).pixelSize(), 4096);
    EXPECT_TRUE(ToQFont(f).styleStrategy() & QFont::NoAntialias);
}

} // namespace

// Only the measured width is checked: the ellipsised text must be as wide as the expected
// shortened string. End ellipsis trims "abcdefghijklmnop" to 7 characters plus "..." to fill 10,
// while text exactly 10 wide is kept. Path ellipsis keeps the last component and shortens what
// precedes it, for either separator. When even the last part does not fit, it is cut too, and text
// with no separator falls back to an end ellipsis.
TEST_F(CanvasTextTest, EllipsisShortensLinesThatDoNotFit)
{
    const struct
    {
        const char *text;
        uint32_t flags;
        int room; // characters
        const char *shown;
    } cases[] = {
        {"abcdefghijklmnop", DT_END_ELLIPSIS, 10, "abcdefg..."},
        {"abcdefghij", DT_END_ELLIPSIS, 10, "abcdefghij"},
        {"/home/user/file.txt", DT_PATH_ELLIPSIS, 14, "/h.../file.txt"},
        {"C:\\dir\\f.txt", DT_PATH_ELLIPSIS, 11, "C:...\\f.txt"},
        {"/a/very-long-file-name", DT_PATH_ELLIPSIS, 10, ".../ver..."},
        {"nopathatall12", DT_PATH_ELLIPSIS, 10, "nopatha..."},
    };
    for (const auto &k : cases) {
        TRect r{0, 0, k.room * cw, 50};
        c.DrawText(k.text, r, k.flags | DT_CALCRECT);
        EXPECT_EQ(r.Width(), c.TextWidth(k.shown)) << k.text;
    }
}
