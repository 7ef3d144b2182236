/*
 * Draws the tool-button pictures of the window-control library: one small figure per control kind,
 * picked by the kind's tag. WindowControlPicture makes a transparent square pixmap, scales the
 * painter from the 24 x 24 grid to the size asked for, and hands it to Draw. Draw builds each
 * figure from a few shared helpers (raised blocks, sunken fields, text bars, triangles, radio
 * circles, a captioned frame, a letter A). Helpers that set a brush put it back to none before
 * returning, so later outlines are not filled; the pen is left as set, so each figure sets its own
 * pen before drawing lines.
 */
#include "editor/window_control_pictures.h"

#include "model/window_controls.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Drawn on a 24 x 24 grid; the painter scales to the size asked for.
const QColor Face(236, 236, 236);
const QColor Light(255, 255, 255);
const QColor Shade(128, 128, 128);
const QColor Ink(64, 64, 64);
const QColor Field(255, 255, 255);
const QColor Accent(60, 120, 216);
const QColor Filled(76, 175, 80);
const QColor Text(150, 150, 150);

// A raised block: light above and left, shaded below and right.
void Raised(QPainter &p, const QRectF &r)
{
    // The edges use whole grid coordinates, so callers pass half-unit rectangles (1.5, 4.5, ...),
    // which at 24 pixels puts each one-pixel line on a pixel centre rather than blurring it over
    // two.
    p.fillRect(r, Face);
    p.setPen(QPen(Light, 1));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QPen(Ink, 1));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// A white field with a dark edge, as edits and lists have.
void Sunken(QPainter &p, const QRectF &r, const QColor &fill = Field)
{
    p.fillRect(r, fill);
    p.setPen(QPen(Ink, 1));
    p.drawRect(r);
}

// A line of text, as a bar.
void TextBar(QPainter &p, qreal x, qreal y, qreal length, const QColor &color = Text, qreal thickness = 2)
{
    // The bar is centred on y: y = 12 with thickness 2 fills rows 11 to 13.
    p.fillRect(QRectF(x, y - thickness / 2, length, thickness), color);
}

void Triangle(QPainter &p, QPointF a, QPointF b, QPointF c, const QColor &color = Ink)
{
    // No outline, so the triangle's size is exactly its three points; the brush is reset
    // afterwards but the pen stays off, so a caller drawing lines next must set one.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({a, b, c}));
    p.setBrush(Qt::NoBrush);
}

// A frame with its caption in the top edge.
void CaptionFrame(QPainter &p)
{
    p.setPen(QPen(Shade, 1));
    p.drawRect(QRectF(1.5, 5.5, 21, 17));
    // Clear makes the pixels transparent again, cutting a gap (x 3 to 14, y 3 to 8) out of the
    // frame's top edge at y 5.5 for the caption bar at y 4.5 to 6.5. It also wipes anything drawn
    // there before, which is why both callers draw the frame first; SourceOver is restored so
    // later drawing blends normally.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(QRectF(3, 3, 11, 5), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    TextBar(p, 4, 5.5, 9, Ink, 2);
}

void Radio(QPainter &p, QPointF centre, bool on)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Field);
    p.drawEllipse(centre, 2.8, 2.8);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        p.drawEllipse(centre, 1.4, 1.4);
    }
    p.setBrush(Qt::NoBrush);
}

// The letter A, drawn rather than typed so that it looks alike on every machine.
void LetterA(QPainter &p, qreal x, qreal y, qreal height)
{
    p.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The legs spread to 0.7 of the height and the bar sits at 62% of it: with x 2, y 4 and height
    // 15 the apex is at (7.25, 4), the feet at y 19, and the bar runs from x 4.625 to 9.875 at y
    // 13.3.
    const qreal w = height * 0.7;
    p.drawPolyline(QPolygonF({QPointF(x, y + height), QPointF(x + w / 2, y), QPointF(x + w, y + height)}));
    p.drawLine(QPointF(x + w * 0.25, y + height * 0.62), QPointF(x + w * 0.75, y + height * 0.62));
}

void Draw(QPainter &p, int tag)
{
    // A tag with no case here falls to default and draws nothing, leaving the picture fully
    // transparent.
    switch (tag) {
    case 0: // panel
        Raised(p, QRectF(1.5, 4.5, 21, 15));
        break;
    case 1: // check box
        Sunken(p, QRectF(2.5, 6.5, 11, 11));
        p.setPen(QPen(Accent, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4.5, 12), QPointF(7.5, 15), QPointF(12, 8.5)}));
        TextBar(p, 16, 12, 7);
        break;
    case 2: // radio group
        CaptionFrame(p);
        Radio(p, QPointF(6.5, 11.5), true);
        Radio(p, QPointF(6.5, 18), false);
        TextBar(p, 11, 11.5, 9);
        TextBar(p, 11, 18, 7);
        break;
    case 3: // group box
        CaptionFrame(p);
        p.fillRect(QRectF(4, 9, 16, 11), QColor(220, 220, 220));
        break;
    case 4: // password edit
        Sunken(p, QRectF(0.5, 6.5, 23, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(5 + i * 4.5, 12), 1.6, 1.6);
        p.setBrush(Qt::NoBrush);
        break;
    case 5: // edit
        Sunken(p, QRectF(0.5, 6.5, 23, 11));
        TextBar(p, 3, 12, 10, Ink);
        p.setPen(QPen(Ink, 1));
        p.drawLine(QPointF(15.5, 8.5), QPointF(15.5, 15.5));
        break;
    // Both tags get the same picture of a page with tabs.
    case 6:
    case 7: // pages
        Raised(p, QRectF(1.5, 8.5, 21, 13));
        p.fillRect(QRectF(2, 3, 9, 6), Face);
        p.setPen(QPen(Ink, 1));
        p.drawPolyline(QPolygonF({QPointF(1.5, 8.5), QPointF(1.5, 2.5), QPointF(10.5, 2.5), QPointF(10.5, 8.5)}));
        p.fillRect(QRectF(12, 5, 8, 4), QColor(210, 210, 210));
        p.drawPolyline(QPolygonF({QPointF(11.5, 8.5), QPointF(11.5, 4.5), QPointF(19.5, 4.5), QPointF(19.5, 8.5)}));
        // Paints over the page's light top edge under the front tab, so that tab opens into its
        // page while the back tab, in a darker grey, stays behind a closed edge.
        p.fillRect(QRectF(2, 8, 8.5, 1.5), Face);
        break;
    case 8: // up-down arrows
        Raised(p, QRectF(6.5, 1.5, 11, 10));
        Raised(p, QRectF(6.5, 12.5, 11, 10));
        Triangle(p, QPointF(12, 3.5), QPointF(8.5, 9), QPointF(15.5, 9));
        Triangle(p, QPointF(12, 20.5), QPointF(8.5, 15), QPointF(15.5, 15));
        break;
    case 9: // track bar: groove, pointed thumb, ticks
        Sunken(p, QRectF(1.5, 8.5, 21, 3), QColor(200, 200, 200));
        p.setPen(QPen(Ink, 1));
        for (int x = 2; x <= 22; x += 4)
            p.drawLine(QPointF(x + 0.5, 18), QPointF(x + 0.5, 21));
        p.setBrush(Accent);
        p.drawPolygon(QPolygonF(
            {QPointF(6.5, 4.5), QPointF(12.5, 4.5), QPointF(12.5, 12.5), QPointF(9.5, 16), QPointF(6.5, 12.5)}));
        p.setBrush(Qt::NoBrush);
        break;
    case 11: // slider: a filled groove and a round thumb
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 200, 200));
        p.drawRoundedRect(QRectF(1, 10, 22, 4), 2, 2);
        p.setBrush(Accent);
        // The coloured part ends at x 14, the thumb's centre, so it reads as the filled part of
        // the groove.
        p.drawRoundedRect(QRectF(1, 10, 13, 4), 2, 2);
        p.setPen(QPen(Ink, 1));
        p.setBrush(Face);
        p.drawEllipse(QPointF(14, 12), 5.5, 5.5);
        p.setBrush(Qt::NoBrush);
        break;
    case 12: // spin edit
        Sunken(p, QRectF(0.5, 5.5, 23, 13));
        TextBar(p, 3, 12, 6, Ink);
        Raised(p, QRectF(15.5, 6.5, 7, 5));
        Raised(p, QRectF(15.5, 12.5, 7, 5));
        Triangle(p, QPointF(19, 7.5), QPointF(16.8, 10.5), QPointF(21.2, 10.5));
        Triangle(p, QPointF(19, 16.5), QPointF(16.8, 13.5), QPointF(21.2, 13.5));
        break;
    case 13: // scroll bar
        Sunken(p, QRectF(0.5, 6.5, 23, 11), QColor(214, 214, 214));
        Raised(p, QRectF(1.5, 7.5, 5, 9));
        Raised(p, QRectF(17.5, 7.5, 5, 9));
        Triangle(p, QPointF(2.5, 12), QPointF(5.5, 9), QPointF(5.5, 15));
        Triangle(p, QPointF(21.5, 12), QPointF(18.5, 9), QPointF(18.5, 15));
        Raised(p, QRectF(8.5, 7.5, 5, 9));
        break;
    case 14: // menu button
        Raised(p, QRectF(0.5, 5.5, 23, 13));
        TextBar(p, 3, 12, 9, Ink);
        p.setPen(QPen(Shade, 1));
        p.drawLine(QPointF(15.5, 7.5), QPointF(15.5, 16.5));
        Triangle(p, QPointF(17, 10.5), QPointF(22, 10.5), QPointF(19.5, 14));
        break;
    case 15: // memo: lines of text and a scroll bar
        Sunken(p, QRectF(0.5, 1.5, 23, 21));
        for (int i = 0; i < 4; ++i)
            TextBar(p, 3, 5.5 + i * 4.5, i % 2 ? 11 : 14);
        p.fillRect(QRectF(19, 2, 4, 20), QColor(214, 214, 214));
        p.fillRect(QRectF(19.5, 4, 3, 7), Shade);
        break;
    case 16: // list box: items, one chosen
        Sunken(p, QRectF(1.5, 1.5, 21, 21));
        for (int i = 0; i < 4; ++i) {
            const qreal y = 5 + i * 5;
            if (i == 1) {
                p.fillRect(QRectF(2, y - 2.5, 20, 5), Accent);
                TextBar(p, 4, y, 12, Light);
            } else {
                // The unchosen items get lengths 12, 10 and 9 (for i = 0, 2, 3) so the rows do not
                // look identical.
                TextBar(p, 4, y, 12 - i);
            }
        }
        break;
    case 17: // label
        LetterA(p, 2, 4, 15);
        TextBar(p, 15, 17, 8, Ink, 3);
        break;
    case 20: // a label of several lines
        LetterA(p, 1, 2, 8);
        TextBar(p, 9, 8, 13, Ink);
        TextBar(p, 1, 14, 21, Ink);
        TextBar(p, 1, 20, 15, Ink);
        break;
    case 18: // gauge
        Sunken(p, QRectF(0.5, 6.5, 23, 11));
        p.fillRect(QRectF(1, 7, 14, 10), Filled);
        break;
    case 19: // panel with a caption bar that rolls it up
        Raised(p, QRectF(1.5, 2.5, 21, 19));
        p.fillRect(QRectF(2, 3, 20, 6), Accent);
        TextBar(p, 4, 6, 9, Light);
        Triangle(p, QPointF(19, 4), QPointF(16.5, 7.5), QPointF(21.5, 7.5), Light);
        break;
    case 21: // status bar: sunken panels and the size grip
        p.fillRect(QRectF(0, 12, 24, 10), Face);
        p.setPen(QPen(Shade, 1));
        p.drawRect(QRectF(1.5, 13.5, 11, 7));
        p.drawRect(QRectF(13.5, 13.5, 5, 7));
        TextBar(p, 3, 17, 7);
        p.setPen(QPen(Ink, 1));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(23, 15 + i * 2.5), QPointF(20 + i * 1, 21.5));
        p.setPen(QPen(Shade, 1));
        p.drawLine(QPointF(0, 11.5), QPointF(24, 11.5));
        // A thick light bar across the top stands for the window the status bar sits under, above
        // the dividing line at y 11.5.
        TextBar(p, 2, 6, 14, QColor(200, 200, 200), 6);
        break;
    case 22: { // push button
        p.setPen(QPen(Ink, 1));
        p.setBrush(Face);
        p.drawRoundedRect(QRectF(1.5, 5.5, 21, 13), 3, 3);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Light, 1));
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        TextBar(p, 7, 12, 10, Ink);
        break;
    }
    default:
        break;
    }
}

} // namespace

QPixmap WindowControlPicture(const TWindowControlKind &kind, int size)
{
    QPixmap picture(size, size);
    // A new pixmap's contents are undefined, so it is cleared first; what the drawing leaves
    // untouched stays transparent.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Every figure is laid out on the 24 grid; at size 48 the factor is 2 and each grid unit
    // becomes two pixels.
    p.scale(size / 24.0, size / 24.0);
    Draw(p, kind.Tag);
    return picture;
}
