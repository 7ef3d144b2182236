/*
 * Tests for TFormatLabel. The first test checks that a word-wrapped caption sets the label's
 * height and that auto-size and the ellipsis setting exclude each other. It then moves the mouse
 * over each anchor that painting recorded, expects the hand cursor there, and checks that a click
 * sends an href to OpenUrl and any other anchor's attribute value to OnAnchorClick. The second
 * test checks that a transparent label lets the parent's red background show where an opaque label
 * paints its own yellow.
 */
#include "helper/gui/format_label.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sends a button-less mouse move straight to the widget; sendEvent delivers it at once, so the
// cursor shape can be read on the next line without a real pointer.
void MoveTo(QWidget &widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

TEST(FormatLabelTest, AutoSizeCursorAndHref)
{
    QWidget parent;
    TFormatLabel label(&parent);
    label.setGeometry(0, 0, 200, 20);
    label.SetWordWrap(true);
    label.SetCaption("one<BR>two<BR>three");
    EXPECT_EQ(label.width(), 200);
    // Height with three wrapped lines, kept as the baseline for the shrink check once the content
    // is a single line.
    const int threeLines = label.height();
    label.SetCaptionStrings({"<B>one</B>"});
    EXPECT_TRUE(label.Caption().isEmpty());
    EXPECT_LT(label.height(), threeLines);
    label.SetEllipsisType(TEllipsisType::etEnd);
    // The ellipsis was set while auto-size was off; turning auto-size on is expected to reset it
    // to etNone.
    EXPECT_FALSE(label.AutoSize());
    label.SetAutoSize(true);
    EXPECT_EQ(label.EllipsisType(), TEllipsisType::etNone);

    QStringList opened, reported;
    label.OpenUrl = [&](const QString &url) {
        opened << url;
        return true;
    };
    label.OnAnchorClick = [&](QObject *, const QString &value) { reported << value; };
    label.SetCaptionStrings({}); // the lines, while they hold text, go before the caption
    label.SetCaption("<a href=\"https://example.com/?q=1\">site</a> <A Do=\"x\">act</A>");
    // Painting is what records the anchors' rectangles, so Anchors() would be empty without this
    // call.
    label.Picture();
    ASSERT_EQ(label.Anchors().size(), 2u);
    for (const TAnchorInfo &a : label.Anchors()) {
        // Centre of the anchor's rectangle, e.g. Left 10 and Right 30 give x 20, so the move and
        // the click land inside it.
        const QPoint centre((a.Rect.Left + a.Rect.Right) / 2, (a.Rect.Top + a.Rect.Bottom) / 2);
        MoveTo(label, centre);
        EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(&label, Qt::LeftButton, {}, centre);
    }
    EXPECT_EQ(opened, QStringList({"https://example.com/?q=1"}));
    // Only the href anchor reaches OpenUrl; the other anchor's Do value is reported with its
    // quotes kept.
    EXPECT_EQ(reported, QStringList({"\"x\""}));
    // The bottom-right corner lies outside every anchor, so the cursor must leave the hand shape.
    MoveTo(label, QPoint(199, label.height() - 1));
    EXPECT_NE(label.cursor().shape(), Qt::PointingHandCursor);
}

TEST(FormatLabelTest, ATransparentLabelShowsWhatLiesUnderIt)
{
    QWidget parent;
    parent.resize(200, 60);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::red);
    parent.setPalette(palette);
    TFormatLabel label(&parent);
    label.SetAutoSize(false);
    label.setGeometry(0, 0, 200, 60);
    label.SetColor(clYellow);
    label.SetCaption("<B>text</B>");
    // The far corner lies away from the text, so it shows only the label's fill or, once
    // transparent, the parent's.
    EXPECT_EQ(parent.grab().toImage().pixel(199, 59), qRgb(255, 255, 0));
    label.SetTransparent(true);
    EXPECT_EQ(parent.grab().toImage().pixel(199, 59), qRgb(255, 0, 0));
}

} // namespace
