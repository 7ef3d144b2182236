/*
 * Tests conversion of colours to and from text and their resolution to RGB. Known colours get
 * names and other values get eight-digit $ hex. Reading accepts any case, surrounding spaces and
 * several number forms, and refuses anything else.
 */
#include "platform/color.h"

#include <gtest/gtest.h>

namespace {

TEST(Color, NamesAndHexFormRoundTrip)
{
    const struct
    {
        TColor value;
        const char *text;
    } cases[] = {
        {clBlack, "clBlack"},
        {clWhite, "clWhite"},
        {clMedGray, "clMedGray"},
        {clSkyBlue, "clSkyBlue"},
        {clNone, "clNone"},
        {clDefault, "clDefault"},
        {clScrollBar, "clScrollBar"},
        {clBtnFace, "clBtnFace"},
        {cl3DDkShadow, "cl3DDkShadow"},
        {clMenuBar, "clMenuBar"},
        {0x006666FF, "$006666FF"},
        {0x00ABCDEF, "$00ABCDEF"},
        {clSystemColor | 25, "$80000019"},
        {-1, "$FFFFFFFF"},
    };
    // Each case must both print as its text and read back from it. -1 has no name, so it prints as
    // hex.
    for (const auto &c : cases) {
        EXPECT_EQ(ColorToString(c.value), c.text);
        EXPECT_EQ(StringToColor(c.text), c.value) << c.text;
    }
}

TEST(Color, EverySystemIndexWithANameReadsBack)
{
    for (int index = 0; index <= 30; ++index) {
        const TColor color = clSystemColor | index;
        const QString text = ColorToString(color);
        // Of system indices 0 to 30, only 25 has no cl name and prints as hex; every one still
        // reads back to the same value.
        EXPECT_EQ(text.startsWith("cl"), index != 25) << index;
        EXPECT_EQ(StringToColor(text), color) << index;
    }
}

TEST(Color, ReadingIgnoresCaseAndAcceptsNumbers)
{
    const struct
    {
        const char *text;
        TColor value;
    } cases[] = {
        {"clwhite", clWhite}, {"CLSILVER", clSilver}, {"clBtnface", clBtnFace}, {"$00c0c0c0", clSilver},
        {"$ff", clRed},       {"0xFF0000", clBlue},   {"255", clRed},           {"-2147483648", clScrollBar},
        {"$ffffffff", -1},    {" clGray ", clGray},
    };
    // The low byte holds red, so "$ff" and 255 read as clRed and "0xFF0000" as clBlue. The most
    // negative int is clSystemColor with index 0, which is clScrollBar.
    for (const auto &c : cases)
        EXPECT_EQ(StringToColor(c.text), c.value) << c.text;
}

TEST(Color, TextsThatAreNoColourFail)
{
    for (const char *text : {"", "clWhit", "white", "$", "$1FFFFFFFF", "$00GG0000", "12abc", "1 2",
                             "2147483648", "--5", "0x", "$-5"}) {
        // A sentinel is set first because the output must stay untouched on failure. StringToColor
        // throws instead, and its message quotes the text.
        TColor color = 12345;
        EXPECT_FALSE(TryStringToColor(text, color)) << text;
        EXPECT_EQ(color, 12345) << text;
        EXPECT_THROW(StringToColor(text), EConvertError) << text;
    }
    try {
        StringToColor("notacolour");
    } catch (const EConvertError &e) {
        EXPECT_NE(std::string(e.what()).find("'notacolour'"), std::string::npos);
    }
}

TEST(Color, ColorToRGBResolvesSystemColours)
{
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(ColorToRGB(clDefault), clDefault);
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clBtnShadow), clGray);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
    EXPECT_EQ(ColorToRGB(clInfoBk), RGB(255, 255, 225));
    // An index with no system colour resolves to black. Every index from 0 to 30 resolves to a
    // value with no bits above the 24 RGB bits.
    EXPECT_EQ(ColorToRGB(clSystemColor | 200), clBlack); // no such system colour
    for (int index = 0; index <= 30; ++index)
        EXPECT_EQ(ColorToRGB(clSystemColor | index) & ~0xFFFFFF, 0) << index;
}

} // namespace
