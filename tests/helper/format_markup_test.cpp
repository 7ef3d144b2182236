#include "helper/format_markup.h"
#include "helper/markup_strings.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_grid.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

namespace {

// Sizes are counted in characters of a monospaced font; glyph pixels are never compared with
// fixed pictures, only with what the canvas itself draws.
struct FormatMarkupTest : ::testing::Test
{
    TBitmap bmp = WhiteBitmap(300, 200);
    TCanvas &canvas = bmp.Canvas();
    TFormatMarkup markup;
    int cw = 0, lh = 0;

    void SetUp() override
    {
        markup.Look.Font.SetName("Courier New");
        markup.Look.Font.SetSize(10);
        markup.Look.Font.SetColor(clBlack);
        markup.Look.Width = 300;
        markup.Look.Height = 200;
        canvas.SetFont(markup.Look.Font);
        cw = canvas.TextWidth("a");
        lh = canvas.TextHeight("a");
        ASSERT_GT(cw, 0);
    }
    // A label whose text can take `chars` characters on a line.
    void Room(int chars) { markup.Look.Width = chars * cw + 3; }
    TRect Measure(const QString &markupText)
    {
        TRect r{0, 0, markup.Look.Width, markup.Look.Height};
        markup.DoDrawText(canvas, markup.ExpandText(markupText, QString()), r,
                          markup.LabelFlags() | DT_CALCRECT);
        return r;
    }
    void Draw(const QString &markupText)
    {
        TRect r{0, 0, markup.Look.Width, markup.Look.Height};
        markup.DoDrawText(canvas, markup.ExpandText(markupText, QString()), r, markup.LabelFlags());
    }
    std::set<TColor> Ink() const
    {
        std::set<TColor> colors;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x)
                if (bmp.GetPixel(x, y) != 0xFFFFFF)
                    colors.insert(bmp.GetPixel(x, y));
        return colors;
    }
    // Characters on each line of the anchors, in order.
    std::vector<int> AnchorChars() const
    {
        std::vector<int> chars;
        for (const TAnchorInfo &a : markup.Anchors())
            chars.push_back(a.Rect.Width() / cw);
        return chars;
    }
};

TEST_F(FormatMarkupTest, LineBreaksGiveBlankLinesWithAndWithoutTags)
{
    EXPECT_EQ(markup.ExpandText("one<BR><br>two", ""), "one\r \rtwo");
    EXPECT_EQ(markup.ExpandText("<BR>one\r\n", ""), " \rone");
    EXPECT_EQ(markup.ExpandText("", "caption<TAB>x"), "caption\tx");
    EXPECT_EQ(Measure("one<BR><BR>two").Height(), 3 * lh); // drawn as a plain label
    EXPECT_EQ(Measure("<B>one</B><BR><BR>two").Height(), 3 * lh + 2);
    EXPECT_EQ(Measure("<B></B><BR>one").Height(), 2 * lh + 2);
}

TEST_F(FormatMarkupTest, ParametersExpandThroughTheEventOrToNothing)
{
    EXPECT_EQ(markup.ExpandText("a<VAR>name</VAR>b", ""), "ab");
    markup.OnGetParameter = [](QString &p) { p = p == "name" ? "<var>X</var>" : "?"; };
    EXPECT_EQ(markup.ExpandText("a<VAR>name</VAR>b<var>z</VAR>", ""), "aXb?");
    markup.Designing = true;
    EXPECT_EQ(markup.ExpandText("a<VAR>name</VAR>", ""), "a<name>");
}

TEST_F(FormatMarkupTest, WrappedLinesBreakAfterTheLastBreakCharacterThatFits)
{
    markup.Look.WordWrap = true;
    Room(10);
    const struct
    {
        const char *text;
        std::vector<int> lines;
    } cases[] = {
        {"<A x=1>abc def-ghijkl</A>", {8, 6}},   // after the "-"
        {"<A x=1>abcdefghijklmn</A>", {10, 4}},  // a long word starting the line breaks inside
        {"ab <A x=1>abcdefghijklmn</A>", {10, 4}}, // elsewhere it moves to the next line whole
        {"<A x=1>a@b|c\\d/e f</A>", {9, 1}}, // the blank it breaks at is not drawn
    };
    for (const auto &c : cases) {
        Draw(c.text);
        EXPECT_EQ(AnchorChars(), c.lines) << c.text;
    }
    Draw("<A x=\"one two\">abcdef ghijkl</A>");
    ASSERT_EQ(markup.Anchors().size(), 2u);
    for (const TAnchorInfo &a : markup.Anchors()) {
        EXPECT_EQ(a.Name, "X");
        EXPECT_EQ(a.Value, "\"one two\"");
    }
    EXPECT_EQ(markup.Anchors()[1].Rect.Top, markup.Anchors()[0].Rect.Bottom);
    // The measured size of the same text: two lines.
    EXPECT_EQ(Measure("<A x=1>abcdef ghijkl</A>").Height(), 2 * lh + 2);
}

TEST_F(FormatMarkupTest, AWordTooWideForItsLineBreaksAfterTheLastCharacterThatFitsWhateverTheirWidths)
{
    // Letters of very unlike widths, and no break character among them.
    markup.Look.Font.SetName("Arial");
    markup.Look.WordWrap = true;
    const QString word = QStringLiteral("iiiiiiiiiiiiWWWWWWWWWWWlllllllllllMMMMMMMM,;:iiiWWWmmmi");
    canvas.SetFont(markup.Look.Font);
    const int whole = canvas.TextWidth(word);
    for (int room = canvas.TextWidth("i"); room < whole; room += 3) {
        markup.Look.Width = room + 3;
        Draw("<A x=1>" + word + "</A>");
        canvas.SetFont(markup.Look.Font);
        qsizetype fit = 1;
        while (canvas.TextWidth(word.left(fit + 1)) <= room)
            ++fit;
        ASSERT_FALSE(markup.Anchors().empty());
        ASSERT_EQ(markup.Anchors()[0].Rect.Width(), canvas.TextWidth(word.left(fit))) << "room " << room;
    }
}

// The x of the first pixel of grey ink (black text, not the blue of anchors) on the first line.
int FirstGreyInk(const TBitmap &bmp, int lineHeight)
{
    for (int x = 0; x < bmp.Width(); ++x)
        for (int y = 0; y < lineHeight; ++y) {
            const TColor c = bmp.GetPixel(x, y);
            if (c != 0xFFFFFF && GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c))
                return x;
        }
    return -1;
}

TEST_F(FormatMarkupTest, BlanksAfterATagStayWhetherOrNotTheLineWraps)
{
    markup.Look.WordWrap = true;
    // "blue" takes four characters from x 1; the black word after the blank starts a character later.
    for (const char *text :
         {"<A x=1>blue</A> point at the place", "<COLOR=#0000FF><U>blue</U></COLOR> point at the place",
          "<A x=1>blue</A><B></B> point at the place"}) {
        for (const int chars : {60, 16}) { // on one line, and wrapped after "at"
            Room(chars);
            bmp = WhiteBitmap(300, 200);
            Draw(text);
            EXPECT_GE(FirstGreyInk(bmp, lh), 1 + 5 * cw) << text << " in " << chars;
            EXPECT_LT(FirstGreyInk(bmp, lh), 1 + 6 * cw) << text << " in " << chars;
            EXPECT_EQ(Measure(text).Height(), (chars == 16 ? 2 : 1) * lh + 2) << text;
        }
    }
    // Tags standing together still take no room: nothing between the letters, and an anchor's
    // rectangle ends with its text.
    Room(60);
    bmp = WhiteBitmap(300, 200);
    Draw("x<COLOR=#000000></COLOR><U></U>y");
    const QImage tagged = bmp.ToImage();
    bmp = WhiteBitmap(300, 200);
    Draw("<B></B>xy");
    EXPECT_EQ(tagged, bmp.ToImage());
    Draw("<A x=1>ab<COLOR=#0000FF></COLOR></A> cd");
    EXPECT_EQ(AnchorChars(), std::vector<int>{2});
}

TEST_F(FormatMarkupTest, AnchorsKeepTheirWholeValueAndAreFoundByStrictContainment)
{
    Draw("go <a HREF = http://example.com/?a=b&c=d>here</a> or <A Name=v>there</A>");
    ASSERT_EQ(markup.Anchors().size(), 2u);
    EXPECT_EQ(markup.Anchors()[0].Name, "HREF");
    EXPECT_EQ(markup.Anchors()[0].Value, "http://example.com/?a=b&c=d");
    EXPECT_EQ(markup.Anchors()[1].Name, "NAME");
    const TRect r = markup.Anchors()[1].Rect;
    EXPECT_EQ(r.Width(), 5 * cw);
    EXPECT_EQ(markup.AnchorAt(r.Left + 1, r.Top + 1), 1);
    EXPECT_EQ(markup.AnchorAt(r.Left, r.Top + 1), -1);
    EXPECT_EQ(markup.AnchorAt(r.Left + 1, r.Bottom), -1);
    // A measuring call empties the list until the next paint.
    Measure("<A x=1>y</A>");
    EXPECT_TRUE(markup.Anchors().empty());
}

// One label measures again after its font changes: what it measured before, in another size, face
// or style, does not count for the new one. A new label, which has measured nothing, is the measure.
TEST_F(FormatMarkupTest, AFontChangedBetweenMeasuresIsMeasuredAnew)
{
    markup.Look.WordWrap = false;
    const QString text = "<B>xx</B> yyyy <I>z</I>";
    const auto fresh = [&] {
        TFormatMarkup other;
        other.Look = markup.Look;
        TRect r{0, 0, markup.Look.Width, markup.Look.Height};
        other.DoDrawText(canvas, other.ExpandText(text, QString()), r, other.LabelFlags() | DT_CALCRECT);
        return r;
    };
    const TRect small = Measure(text);
    const std::function<void()> changes[] = {
        [&] { markup.Look.Font.SetSize(20); },
        [&] { markup.Look.Font.SetSize(10); },
        [&] { markup.Look.Font.SetStyle(fsBold | fsItalic); },
        [&] { markup.Look.Font.SetName("Times New Roman"); },
        [&] { markup.Look.Font.SetStyle(0); },
    };
    for (const auto &change : changes) {
        change();
        const TRect measured = Measure(text), expected = fresh();
        EXPECT_EQ(measured.Width(), expected.Width());
        EXPECT_EQ(measured.Height(), expected.Height());
    }
    markup.Look.Font.SetSize(20);
    EXPECT_GT(Measure(text).Height(), small.Height());
}

TEST_F(FormatMarkupTest, ColourTags)
{
    markup.Look.Font.SetColor(clGreen);
    const struct
    {
        const char *text;
        std::set<TColor> ink;
    } cases[] = {
        {"<COLOR=#FF0000>XXXX</COLOR>", {clRed}},
        {"<color=red>XXXX", {clRed}},
        {"<COLOR=#GGGGGG>XXXX", {clBlack}},
        {"<COLOR=Nonsense>XXXX", {clGreen}},
        {"<COLOR=#0000FF>X</COLOR>X", {clBlue, clGreen}},
        {"<A x=1>XXXX</A>", {clBlue}},
    };
    for (const auto &c : cases) {
        bmp = WhiteBitmap(300, 200);
        Draw(c.text);
        EXPECT_EQ(Ink(), c.ink) << c.text;
    }
    // Disabled: embossed in the button colours, colour tags and the anchors' blue ignored.
    markup.Look.Enabled = false;
    bmp = WhiteBitmap(300, 200);
    Draw("<COLOR=#FF0000>XX</COLOR><A x=1>XX</A>");
    for (const TColor c : Ink())
        EXPECT_TRUE(c == ColorToRGB(clBtnHighlight) || c == ColorToRGB(clBtnShadow)) << std::hex << c;
}

TEST_F(FormatMarkupTest, TextWithoutTagsDrawsAsThePlainLabel)
{
    markup.Look.WordWrap = true;
    const char *text = "A plain label's text, wrapped & centred in its box";
    for (const TEllipsisType ellipsis : {TEllipsisType::etNone, TEllipsisType::etEnd}) {
        for (const TAlignment alignment : {TAlignment::taLeftJustify, TAlignment::taCenter}) {
            markup.Look.Alignment = alignment;
            markup.Look.EllipsisType = ellipsis;
            Room(12);
            bmp = WhiteBitmap(300, 200);
            Draw(text);
            TBitmap expected = WhiteBitmap(300, 200);
            expected.Canvas().SetFont(markup.Look.Font);
            expected.Canvas().Brush().SetStyle(TBrushStyle::bsClear);
            TRect r{0, 0, markup.Look.Width, markup.Look.Height};
            uint32_t flags = markup.LabelFlags();
            if (ellipsis == TEllipsisType::etEnd)
                flags |= DT_END_ELLIPSIS;
            expected.Canvas().DrawText(text, r, flags);
            EXPECT_EQ(bmp.ToImage(), expected.ToImage());
        }
    }
}

TEST_F(FormatMarkupTest, PaintPlacesTheTextByTheLayoutAndCanLeaveTheBackground)
{
    markup.Look.Height = 60;
    const QString text = markup.ExpandText("<A x=1>ab</A> <COLOR=Red>cd</COLOR>", QString());
    // As the plain label: measured, then moved down by the room left below (all of it, or half).
    const struct
    {
        TTextLayout layout;
        int top;
    } cases[] = {{TTextLayout::tlTop, 0},
                 {TTextLayout::tlCenter, (60 - (lh + 2)) / 2},
                 {TTextLayout::tlBottom, 60 - (lh + 2)}};
    for (const auto &c : cases) {
        markup.Look.Layout = c.layout;
        const QImage opaque = markup.Paint(text, clYellow, false);
        ASSERT_EQ(markup.Anchors().size(), 1u);
        EXPECT_EQ(markup.Anchors()[0].Rect.Top, c.top);
        EXPECT_EQ(opaque.pixel(299, 59), qRgb(255, 255, 0));

        // Transparent: nothing where there is no ink, and laid over the label's colour it gives the
        // opaque picture (to rounding).
        const QImage clear = markup.Paint(text, clYellow, true);
        EXPECT_EQ(qAlpha(clear.pixel(299, 59)), 0);
        EXPECT_EQ(markup.Anchors()[0].Rect.Top, c.top);
        QImage over(clear.size(), QImage::Format_RGB32);
        over.fill(QColor(255, 255, 0));
        QPainter(&over).drawImage(0, 0, clear);
        int worst = 0, inked = 0;
        for (int y = 0; y < over.height(); ++y)
            for (int x = 0; x < over.width(); ++x) {
                const QRgb a = over.pixel(x, y), b = opaque.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                inked += qAlpha(clear.pixel(x, y)) == 255;
            }
        EXPECT_LE(worst, 2);
        EXPECT_GT(inked, 0);
    }
}

TEST_F(FormatMarkupTest, BrokenMarkupEndsAndDrawsAsText)
{
    markup.Look.WordWrap = true;
    for (int chars : {0, 1, 3}) {
        Room(chars);
        for (const char *text : {"<A", "<A x=1", "<COLOR=", "</A></A><B><BIG><BIG>x", "<A x=y>abc def<BR>gh",
                                 "<A\r\r<A>", "<SMALL><SMALL><SMALL><SMALL><SMALL><SMALL>tiny", "a<A>b"}) {
            const TRect r = Measure(text);
            EXPECT_GT(r.Height(), 2) << text;
            Draw(text);
        }
    }
}

TEST(FormatMarkupTagTest, ADrawingTagIsFoundWhereverItStandsAndInAnyCase)
{
    // A "<" that starts no tag does not hide one after it; letters fold as in any case-blind
    // search, so a long s is an s.
    const std::pair<const char16_t *, bool> cases[] = {
        {u"plain", false},         {u"a < b <= c", false}, {u"<<b>", true},        {u"x <q> <small>y", true},
        {u"1 < 2 </color>", true}, {u"<COLOR", false},     {u"<color=red>", true}, {u"<\u017fmall>", true},
        {u"<BIG >", false},        {u"<a", true},          {u"<BIGGER>", false},   {u"", false},
    };
    for (const auto &[text, tagged] : cases) {
        const QString line = QString::fromUtf16(text);
        EXPECT_EQ(TFormatMarkup::HasDrawingTag(line), tagged) << line.toStdString();
    }
}

TEST(MarkupStringsTest, Table)
{
    EXPECT_EQ(PosFrom("b", "abcb", 3, true), 4);
    EXPECT_EQ(PosFrom("B", "abcb", 0, false), 2);
    EXPECT_EQ(PosFrom("B", "abcb", 1, true), 0);
    EXPECT_EQ(NthField("a,b,c", ",", 2, true), "b");
    EXPECT_EQ(NthField("a,b,c", ",", 3, true), "c");
    EXPECT_EQ(NthField("a,b,c", ",", 4, true), "");
    EXPECT_EQ(NthField("aXbxc", "x", 2, false), "b");
    EXPECT_EQ(NthField("  ", ",", 1, true), "");
    EXPECT_EQ(TextBetween("<a", ">", "x<a b>c", true), "<a b");
    EXPECT_EQ(TextBetween("<a", "}", "x<a b>c", true), "");
    EXPECT_EQ(RemoveAll("ab", "xAbyab", false), "xy");
    EXPECT_EQ(ReplaceAll("a", "aa", "aXa", true, true), "aaXaa");
    EXPECT_EQ(ReplaceAll("a", "b", "aXa", false, true), "bXa");
    EXPECT_EQ(ReplaceBetween("[", "]", "-", "a[x]b[y]c", true, true, true), "a-b-c");
    EXPECT_EQ(ReplaceBetween("[", "]", "-", "a[x]b[y]c", false, false, true), "a-]b[y]c");
}

TEST(MarkupColorTest, HexIsRedGreenBlue)
{
    TColor c = clWhite;
    EXPECT_TRUE(MarkupColor("#102030", c));
    EXPECT_EQ(c, RGB(0x10, 0x20, 0x30));
    EXPECT_TRUE(MarkupColor("BtnFace", c));
    EXPECT_EQ(c, clBtnFace);
    c = clWhite;
    EXPECT_FALSE(MarkupColor("$00FF00", c));
    EXPECT_EQ(c, clWhite);
}

} // namespace
