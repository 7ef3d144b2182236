/*
 * Tests the HTML image map builder, the link quoting it relies on, and the copying of shape
 * features from one shape to another. Start opens a map under a name, and areas are added in
 * painting order. Finish then writes the lines that Lines returns: the object areas topmost first,
 * a DEFAULT area for the base, the closing tag, and an IMG tag of the given size.
 */
#include "compose/image_map.h"
#include "compose/shape_features.h"
#include "render/many_shape.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageMap, ObjectsTopmostFirstThenTheBase)
{
    TImageMapBuilder map;
    map.Start("nav");
    map.AddBaseArea(0, 0, 200, 60, "index.htm");
    map.AddObjectArea(10, 5, 60, 20, "lower.htm"); // painted first: the lower one
    map.AddObjectArea(80, 30, 50, 12, "upper.htm target=_blank");
    map.AddObjectArea(1, 1, 5, 5, ""); // no link, no area
    map.Finish(200, 60);
    // COORDS are left, top, right, bottom, so 80 + 50 = 130 and 30 + 12 = 42. The first word of a
    // link becomes the quoted HREF, and the rest follows after the closing quote.
    EXPECT_EQ(map.Lines(),
              (QStringList{
                  "<MAP NAME=\"nav\">",
                  "<AREA SHAPE=\"RECT\"  COORDS=\"80,30,130,42\" HREF=\"upper.htm\" target=_blank>",
                  "<AREA SHAPE=\"RECT\"  COORDS=\"10,5,70,25\" HREF=\"lower.htm\">",
                  "<AREA SHAPE=\"DEFAULT\" COORDS=\"0,0,200,60\" HREF=\"index.htm\">",
                  "</MAP>",
                  "<IMG SRC=\"\" ALT=\"\" WIDTH=\"200\" HEIGHT=\"60\" USEMAP=\"#nav\" BORDER=\"\">",
              }));

    // A new composition starts a new map.
    map.Start("a&b \"<x>\" %1");
    // The name is HTML-escaped in both MAP and USEMAP while '%1' passes through as text; a map
    // with no areas still gets all its tags.
    map.Finish(5, 7);
    EXPECT_EQ(map.Lines(), (QStringList{
                               "<MAP NAME=\"a&amp;b &quot;&lt;x&gt;&quot; %1\">",
                               "</MAP>",
                               "<IMG SRC=\"\" ALT=\"\" WIDTH=\"5\" HEIGHT=\"7\" USEMAP=\"#a&amp;b "
                               "&quot;&lt;x&gt;&quot; %1\" BORDER=\"\">",
                           }));
}

TEST(ImageMap, LinkQuoting)
{
    const struct
    {
        const char *hint, *href;
    } cases[] = {
        {"page.htm", "\"page.htm\""},
        {"page.htm target=_blank", "\"page.htm\" target=_blank"},
        {"\"page.htm\" target=x", "\"page.htm\" target=x"},
        {" \t page.htm \r\n", "\"page.htm\""},
        {"a b c", "\"a\" b c"},
        {"%2 x", "\"%2\" x"},
    };
    // Surrounding whitespace is trimmed, the first word is quoted unless it already is, and the
    // rest of the link is kept as written.
    for (const auto &c : cases)
        EXPECT_EQ(QuoteMapLink(c.hint), c.href) << c.hint;
}

TEST(ShapeFeatures, SizeComesBeforeShadowDepth)
{
    TManyShape source, dest;
    source.SetWidth(200);
    source.SetHeight(60);
    source.SetShadowDepth(12); // more than half of dest's size before the copy
    source.SetRoundPerc(30);
    source.SetOutlineColor(clRed);
    source.SetBackColor(clLime);
    source.SetOutlineWidth(4);
    dest.SetWidth(10);
    dest.SetHeight(10);
    // dest's shadow depth of 12 exceeds half its 10 x 10 size, so getting 12 back shows that width
    // and height are copied before the depth.
    CopyShapeFeatures(source, dest);
    EXPECT_EQ(dest.Width(), 200);
    EXPECT_EQ(dest.Height(), 60);
    EXPECT_EQ(dest.ShadowDepth(), 12);
    EXPECT_EQ(dest.RoundPerc(), 30);
    EXPECT_EQ(dest.OutlineColor(), clRed);
    EXPECT_NE(dest.BackColor(), clLime) << "fill colours are not copied";
    EXPECT_NE(dest.OutlineWidth(), 4) << "nor the outline width";
}

} // namespace
