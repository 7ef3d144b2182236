/*
 * Tests THelperPages, which loads a helper page file and exposes its dialog keys, colours, picture
 * and pages, along with the free helpers that parse colours and split anchor actions. The sample
 * file uses a lower-case dialog_information tag, entity-escaped values and a third page with an
 * empty caption. Together they show that key lookup ignores case, entities are converted once, and
 * the caption list stops at the first empty caption while page text is still found by index. A bad
 * picture is reported through an error string without losing the rest of the file.
 */
#include "helper/helper_pages.h"
#include "platform/picture_reader.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Writes the bytes under helper_pages and returns the relative path, which Load resolves against
// the working directory.
QString WritePages(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QStringLiteral("helper_pages"));
    const QString path = QStringLiteral("helper_pages/") + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

// Extra dialog tags, such as the transparency flag, are inserted after the picture and before the
// paragraph.
QByteArray PageFile(const QByteArray &picture, const QByteArray &extra = QByteArray())
{
    return "<?xml version=\"1.0\"?>\r\n<Helper>\r\n<dialog_information>\r\n"
           "<Window_Caption>Guide &amp; more</Window_Caption>\r\n"
           "<Dialog_Color>$00E0F0FF</Dialog_Color>\r\n"
           "<Inactive_Tab_Color>clSilver</Inactive_Tab_Color>\r\n"
           "<Helper_Image>" +
           picture + "</Helper_Image>\r\n" + extra +
           "<Helper_Paragraph>&lt;B&gt;Hi&lt;/B&gt;</Helper_Paragraph>\r\n</dialog_information>\r\n"
           "<Helper_Page><Page_Caption>One</Page_Caption><Page_Text>first</Page_Text></Helper_Page>\r\n"
           "<Helper_Page><Page_Caption>Two</Page_Caption><Page_Text>second</Page_Text></Helper_Page>\r\n"
           "<Helper_Page><Page_Caption></Page_Caption><Page_Text>third</Page_Text></Helper_Page>\r\n"
           "</Helper>\r\n";
}

TEST(HelperPagesTest, KeysColoursAndPictureOfAPageFile)
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    // PictureRowBytes gives the picture file bytes, stored base64-encoded in the Helper_Image tag.
    const QByteArray bmp = PictureRowBytes(image);
    THelperPages pages;
    ASSERT_TRUE(pages.Load(WritePages("good.hp", PageFile(bmp.toBase64(), "<Helper_Image_Transparency>True"
                                                                         "</Helper_Image_Transparency>"))));
    EXPECT_EQ(pages.WindowCaption(), "Guide & more");
    // A value starting with '$' is read as hex.
    EXPECT_EQ(pages.DialogColor(), TColor(0x00E0F0FF));
    EXPECT_EQ(pages.InactiveTabColor(), clSilver);
    EXPECT_EQ(pages.Paragraph(), "<B>Hi</B>");
    EXPECT_EQ(pages.PageCaptions(), QStringList({"One", "Two"})); // up to the first empty caption
    // Page indexes start at 0; an index past the last page gives empty text.
    EXPECT_EQ(pages.PageText(2), "third");
    EXPECT_EQ(pages.PageText(3), "");
    EXPECT_TRUE(pages.PictureTransparent());
    QString error;
    const QImage picture = pages.Picture(&error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(picture.size(), QSize(7, 5));
    // Only the RGB bits are compared, masking off alpha, which the decoded format may fill.
    EXPECT_EQ(picture.pixel(3, 2) & 0xFFFFFF, qRgb(10, 200, 30) & 0xFFFFFF);
}

TEST(HelperPagesTest, ABadPictureLeavesTheRestOfTheFile)
{
    // Four pictures that can't be decoded; each gives the same error and a null image, while the
    // caption and pages still load and transparency stays off because no flag is present.
    for (const QByteArray &picture : {QByteArray("QUJD"), QByteArray("QUJDRA"), QByteArray("QU*D"),
                                      QByteArray("Qk0AAAAA")}) {
        THelperPages pages;
        ASSERT_TRUE(pages.Load(WritePages("bad.hp", PageFile(picture))));
        QString error;
        EXPECT_TRUE(pages.Picture(&error).isNull()) << picture.constData();
        EXPECT_EQ(error, "Error while calculating streamlength");
        EXPECT_EQ(pages.WindowCaption(), "Guide & more");
        EXPECT_EQ(pages.PageCaptions().size(), 2);
        EXPECT_FALSE(pages.PictureTransparent());
    }
    // A missing file makes Load fail and leaves the colours at their defaults, clWhite and
    // clBtnFace.
    THelperPages none;
    EXPECT_FALSE(none.Load(QStringLiteral("helper_pages/none.hp")));
    EXPECT_EQ(none.DialogColor(), clWhite);
    EXPECT_EQ(none.InactiveTabColor(), clBtnFace);
    EXPECT_TRUE(none.Picture().isNull());
}

TEST(HelperPagesTest, ColoursAndActions)
{
    // HelperColor accepts a colour name, a decimal number with spaces trimmed, or '$' hex;
    // anything else, including an empty string, gives the fallback.
    EXPECT_EQ(HelperColor("clNavy", clWhite), clNavy);
    // The decimal is taken as the colour value itself, so 255 equals clRed.
    EXPECT_EQ(HelperColor(" 255 ", clWhite), clRed);
    EXPECT_EQ(HelperColor("$0000FF00", clWhite), clLime);
    EXPECT_EQ(HelperColor("greenish", clWhite), clWhite);
    EXPECT_EQ(HelperColor("", clBtnFace), clBtnFace);

    // Surrounding quotes are stripped and the rest is split on '#'; a lone quote is returned as it
    // stands.
    EXPECT_EQ(AnchorActions("\"FileLink:a.txt#TCheckBox:Box:togglecheck\""),
              QStringList({"FileLink:a.txt", "TCheckBox:Box:togglecheck"}));
    EXPECT_EQ(AnchorActions("TButton:B:click"), QStringList({"TButton:B:click"}));
    EXPECT_EQ(AnchorActions("\""), QStringList({"\""}));
    // Fields are split on ':'; Value takes only the fourth field, so "b" is dropped, while Link
    // keeps the whole string.
    const THelperAction a = SplitHelperAction("TEdit:Name:text:a:b");
    EXPECT_EQ(a.Link, "TEdit:Name:text:a:b");
    EXPECT_EQ(a.ClassName, "TEdit");
    EXPECT_EQ(a.ControlName, "Name");
    EXPECT_EQ(a.Modify, "text");
    EXPECT_EQ(a.Value, "a");
    const THelperAction click = SplitHelperAction("TButton:B:click");
    EXPECT_EQ(click.Value, "");
    // Everything after the first colon is the target, later colons included; with no colon the
    // target is empty.
    EXPECT_EQ(FileLinkTarget("FileLink:http://x/y:z"), "http://x/y:z");
    EXPECT_EQ(FileLinkTarget("FileLink"), "");
}

} // namespace
