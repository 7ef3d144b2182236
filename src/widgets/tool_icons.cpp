/*
 * Supplies icons for the tool buttons and frame-tree nodes. It prefers a desktop theme icon where
 * a standard name is mapped and otherwise draws the program's own glyph. Each glyph is a function
 * that paints on a 16 x 16 grid, and Render runs it at 16 and 32 pixels into one QIcon. Tool
 * buttons are looked up by object name and tree nodes by image index, each in a table built on
 * first use; entries absent from both sources give a null icon. UseInstalledIconTheme sets the
 * theme that the theme lookups consult, so it belongs before icons are made.
 */
#include "widgets/tool_icons.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

namespace {

using TDraw = void (*)(QPainter &p);

// Colours shared by the glyphs, so that the pictures read as one set.
const QColor Ink(40, 40, 60);
const QColor Paper(250, 250, 245);
const QColor Blue(52, 101, 164);
const QColor LightBlue(114, 159, 207);
const QColor Green(78, 154, 6);
const QColor Red(204, 0, 0);
const QColor Yellow(237, 212, 0);
const QColor Orange(245, 121, 0);
const QColor Grey(136, 138, 133);

// Round caps and joins soften the ends and corners of the short strokes these small glyphs are
// made of.
void Outline(QPainter &p, const QColor &c, qreal width = 1)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A small sign in the lower right corner: a plus for the add commands, a minus for the removals.
void Plus(QPainter &p)
{
    // Without a pen, the two 2-unit bars cross at (12, 12), making an 8-unit plus that reaches the
    // glyph's right and bottom edges.
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawRect(QRectF(11, 8, 2, 8));
    p.drawRect(QRectF(8, 11, 8, 2));
}

void Minus(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Red);
    // The same horizontal bar as the plus, in red.
    p.drawRect(QRectF(8, 11, 8, 2.5));
}

void Page(QPainter &p, const QRectF &r)
{
    // The sheet is outlined in grey and ruled in light blue.
    Outline(p, Grey);
    p.setBrush(Paper);
    p.drawRect(r);
    Outline(p, LightBlue);
    // Rules start 3 units below the top and repeat every 2.5 units while more than one unit above
    // the bottom: a page from y 1.5 to 14.5 gets rules at 4.5, 7, 9.5 and 12.
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// A landscape: sky, a hill and a sun.
void Picture(QPainter &p, const QRectF &r)
{
    Outline(p, Ink);
    // The sky fades from light blue at the top to a paler blue at the bottom.
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, LightBlue);
    sky.setColorAt(1, QColor(220, 235, 250));
    p.setBrush(sky);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(Yellow);
    // The sun sits at 30% across and 32% down, and the hill peaks at 45% each way. Positions are
    // proportional, so the landscape fits whatever rectangle is given.
    p.drawEllipse(QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.32), 1.6, 1.6);
    p.setBrush(Green);
    QPainterPath hill;
    hill.moveTo(r.left() + 0.5, r.bottom() - 0.5);
    hill.lineTo(r.left() + r.width() * 0.45, r.top() + r.height() * 0.45);
    hill.lineTo(r.right() - 0.5, r.bottom() - 0.5);
    p.drawPath(hill);
}

void Arrow(QPainter &p, QPointF from, QPointF to, const QColor &c, qreal width = 2)
{
    Outline(p, c, width);
    p.drawLine(from, to);
    // The line runs backward from the tip, so the wings start at the tip. Each wing is a copy
    // shortened to 4 units and turned 35 degrees to either side of the direction back toward from.
    const QLineF line(to, from);
    QLineF wing = line;
    wing.setLength(4);
    wing.setAngle(line.angle() + 35);
    p.drawLine(wing);
    wing.setAngle(line.angle() - 35);
    p.drawLine(wing);
}

void Refresh(QPainter &p)
{
    Outline(p, Green, 2.2);
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the arc starts at 100 degrees and runs 280, leaving an
    // 80-degree gap at the upper right. The arrowhead triangle below sits on the arc's start near
    // the top.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 100 * 16, 280 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawPolygon(QPolygonF({QPointF(6, 0.5), QPointF(10.5, 3), QPointF(6, 6)}));
}

void Letter(QPainter &p, const QString &letter, bool bold, bool italic, bool underline, const QColor &c)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    // A pixel size in the painter's units makes the letter take the same share of the glyph at
    // both render sizes once the painter is scaled.
    font.setPixelSize(14);
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(c);
    // The text box starts one unit above the top and ends at 14, leaving the bottom rows for the
    // underline bar.
    p.drawText(QRectF(0, -1, 16, 15), Qt::AlignCenter, letter);
    // The underline is a separate red bar, not a font underline.
    if (underline) {
        p.setPen(Qt::NoPen);
        p.setBrush(Red);
        p.drawRect(QRectF(3, 14, 10, 1.5));
    }
}

void TextLines(QPainter &p, int align)
{
    // align: 0 left, 1 centre, 2 right.
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    const qreal widths[] = {13, 8, 12, 7};
    for (int i = 0; i < 4; ++i) {
        const qreal w = widths[i];
        // Left lines start at 1.5, right lines end at 14.5, and centred lines split the spare
        // width evenly: the 13-unit line starts at 1.5 and the 8-unit one at 4.
        const qreal x = align == 0 ? 1.5 : align == 1 ? (16 - w) / 2 : 14.5 - w;
        p.drawRect(QRectF(x, 2.5 + i * 3.3, w, 1.6));
    }
    p.setBrush(Blue);
    // A blue bar marks the edge the text is aligned to: the left, the middle (7.5 to 8.5) or the
    // right.
    const qreal x = align == 0 ? 0.5 : align == 1 ? 7.5 : 14.5;
    p.drawRect(QRectF(x, 1.5, 1, 13));
}

// Two overlapping squares; the red one is the selected object, in front or behind.
void Stack(QPainter &p, bool selectedInFront)
{
    const QRectF back(1.5, 1.5, 9, 9), front(5.5, 5.5, 9, 9);
    auto square = [&p](const QRectF &r, const QColor &c) {
        Outline(p, Ink);
        p.setBrush(c);
        p.drawRect(r);
    };
    // Squares painted later cover earlier ones, so the red square is drawn last when it is to
    // appear in front.
    if (selectedInFront) {
        square(back, LightBlue);
        square(front, Red);
    } else {
        square(back, Red);
        square(front, LightBlue);
    }
}

// An object centred between two guides, with arrows toward the middle.
void Centre(QPainter &p, bool horizontally, bool vertically)
{
    Outline(p, Grey, 1);
    // A vertical guide stands for horizontal centring and a horizontal guide for vertical
    // centring. With both flags, both guides are drawn and no arrows.
    if (horizontally)
        p.drawLine(QPointF(8, 0.5), QPointF(8, 15.5));
    if (vertically)
        p.drawLine(QPointF(0.5, 8), QPointF(15.5, 8));
    Outline(p, Ink);
    p.setBrush(Orange);
    p.drawRect(QRectF(5, 5, 6, 6));
    // Arrows are drawn only when exactly one axis is centred.
    if (horizontally && !vertically) {
        Arrow(p, QPointF(0.5, 13.5), QPointF(4.5, 13.5), Blue, 1.3);
        Arrow(p, QPointF(15.5, 13.5), QPointF(11.5, 13.5), Blue, 1.3);
    }
    if (vertically && !horizontally) {
        Arrow(p, QPointF(13.5, 0.5), QPointF(13.5, 4.5), Blue, 1.3);
        Arrow(p, QPointF(13.5, 15.5), QPointF(13.5, 11.5), Blue, 1.3);
    }
}

void Floppy(QPainter &p)
{
    Outline(p, Ink);
    p.setBrush(Blue);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(Paper);
    // A light rectangle at the top and a grey one at the bottom, on the rounded blue body.
    p.drawRect(QRectF(4, 1.5, 8, 5.5));
    p.setBrush(QColor(186, 189, 182));
    p.drawRect(QRectF(4.5, 10, 7, 4.5));
}

void Pencil(QPainter &p)
{
    // restore undoes the translate and rotate, so anything drawn after the pencil keeps the
    // unrotated grid.
    p.save();
    p.translate(10.5, 10.5);
    // The pencil is drawn along its own axis and turned 45 degrees about (10.5, 10.5), so its tip
    // at local (0, 5) lands near (7, 14).
    p.rotate(45);
    Outline(p, Ink, 0.8);
    p.setBrush(Orange);
    p.drawRect(QRectF(-1.5, -6, 3, 8));
    p.setBrush(Yellow);
    p.drawPolygon(QPolygonF({QPointF(-1.5, 2), QPointF(1.5, 2), QPointF(0, 5)}));
    p.restore();
}

void Shape(QPainter &p)
{
    Outline(p, Ink);
    p.setBrush(LightBlue);
    // A square partly covered by a circle drawn after it.
    p.drawRect(QRectF(1.5, 5.5, 8, 8));
    p.setBrush(Red);
    p.drawEllipse(QRectF(5.5, 1.5, 8, 8));
}

void Line(QPainter &p)
{
    Arrow(p, QPointF(2, 14), QPointF(13, 3), Blue, 1.8);
}

void TextGlyph(QPainter &p)
{
    // A capital T of bars, with serifs, in the program's blue.
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    // A top bar, a stem centred on 7.5 and a foot bar in blue, then ink serifs at both ends of the
    // top bar.
    p.drawRect(QRectF(2, 2, 11, 2.5));
    p.drawRect(QRectF(6.25, 2, 2.5, 11));
    p.drawRect(QRectF(4.5, 12, 6, 1.5));
    p.setBrush(Ink);
    p.drawRect(QRectF(2, 2, 1, 4));
    p.drawRect(QRectF(12, 2, 1, 4));
}

const QHash<QString, TDraw> &Glyphs()
{
    // Built once, on the first call. Keys are tool button object names; a name without an entry
    // gets no glyph, and the callers then return a null icon.
    static const QHash<QString, TDraw> glyphs = {
        {"OpenBtn",
         [](QPainter &p) {
             Outline(p, QColor(143, 89, 2));
             p.setBrush(QColor(193, 125, 17));
             p.drawRect(QRectF(1.5, 3.5, 12, 10));
             p.setBrush(Yellow);
             // A brown back with a yellow front flap slanting across it.
             p.drawPolygon(QPolygonF({QPointF(3.5, 7), QPointF(15.5, 7), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
         }},
        {"SaveBtn", Floppy},
        {"SaveAsBtn",
         [](QPainter &p) {
             Floppy(p);
             Pencil(p);
         }},
        {"RefreshBtn", Refresh},
        {"RefreshMouseOverBtn",
         [](QPainter &p) {
             Refresh(p);
             // The mouse pointer over it.
             Outline(p, Ink, 0.8);
             p.setBrush(Paper);
             // A white pointer drawn over the lower right of the refresh circle.
             p.drawPolygon(QPolygonF({QPointF(8, 6), QPointF(8, 15), QPointF(10.2, 12.8), QPointF(12, 15.5),
                                      QPointF(13.2, 14.8), QPointF(11.5, 12.2), QPointF(14.5, 12)}));
         }},
        {"ExportBtn",
         [](QPainter &p) {
             Page(p, QRectF(1.5, 1.5, 9, 13));
             Arrow(p, QPointF(6, 9), QPointF(15, 9), Green, 2);
         }},
        {"GenerateButtonGrpBtn",
         [](QPainter &p) {
             // Three rounded bars stacked 4.7 units apart; the middle one is orange.
             for (int i = 0; i < 3; ++i) {
                 Outline(p, Ink);
                 p.setBrush(i == 1 ? Orange : LightBlue);
                 p.drawRoundedRect(QRectF(1.5, 1.5 + i * 4.7, 13, 3.8), 1.5, 1.5);
             }
         }},
        {"ExitBtn",
         [](QPainter &p) {
             Outline(p, QColor(143, 89, 2));
             p.setBrush(QColor(193, 125, 17));
             p.drawRect(QRectF(1.5, 1.5, 8, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(Yellow);
             // A knob on the brown door, and a red arrow leading out of it.
             p.drawEllipse(QPointF(7.5, 8.5), 0.9, 0.9);
             Arrow(p, QPointF(8, 8), QPointF(15, 8), Red, 2);
         }},
        {"InsertImageBtn",
         [](QPainter &p) {
             Picture(p, QRectF(0.5, 0.5, 12, 10));
             Plus(p);
         }},
        {"InsertTextBtn",
         [](QPainter &p) {
             TextGlyph(p);
             Plus(p);
         }},
        {"InsertShapeBtn",
         [](QPainter &p) {
             Shape(p);
             Plus(p);
         }},
        {"InsertLineBtn",
         [](QPainter &p) {
             // The line arrow is kept to the upper left, leaving the lower-right corner to the
             // plus.
             Arrow(p, QPointF(1.5, 10.5), QPointF(10, 2), Blue, 1.8);
             Plus(p);
         }},
        {"InsertControlBtn",
         [](QPainter &p) {
             Outline(p, Ink);
             p.setBrush(Paper);
             p.drawRect(QRectF(0.5, 1.5, 15, 12));
             p.setBrush(Blue);
             p.drawRect(QRectF(0.5, 1.5, 15, 3));
             p.setBrush(QColor(211, 215, 207));
             p.drawRoundedRect(QRectF(4.5, 8, 7, 3.5), 1, 1);
         }},
        {"DeleteSelectedObjectBtn",
         [](QPainter &p) {
             Outline(p, Red, 2.6);
             p.drawLine(QPointF(3, 3), QPointF(13, 13));
             p.drawLine(QPointF(13, 3), QPointF(3, 13));
         }},
        {"AnimateImageBtn",
         [](QPainter &p) {
             // A dark band with four light holes along the top and bottom, holding two coloured
             // frames.
             p.setPen(Qt::NoPen);
             p.setBrush(Ink);
             p.drawRect(QRectF(1, 2, 14, 12));
             p.setBrush(Paper);
             for (int i = 0; i < 4; ++i) {
                 p.drawRect(QRectF(2 + i * 3.5, 3, 1.8, 1.5));
                 p.drawRect(QRectF(2 + i * 3.5, 11.5, 1.8, 1.5));
             }
             p.setBrush(LightBlue);
             p.drawRect(QRectF(2.5, 5.5, 5, 5));
             p.setBrush(Orange);
             p.drawRect(QRectF(8.5, 5.5, 5, 5));
         }},
        {"EditImageBtn",
         [](QPainter &p) {
             Picture(p, QRectF(0.5, 0.5, 12, 10));
             Pencil(p);
         }},
        {"SendToBackBtn", [](QPainter &p) { Stack(p, false); }},
        {"BringToFrontBtn", [](QPainter &p) { Stack(p, true); }},
        {"CenterHorizontallyBtn", [](QPainter &p) { Centre(p, true, false); }},
        {"CenterVerticallyBtn", [](QPainter &p) { Centre(p, false, true); }},
        {"CenterBothBtn", [](QPainter &p) { Centre(p, true, true); }},
        {"AddFrameBtn",
         [](QPainter &p) {
             Page(p, QRectF(1.5, 0.5, 10, 13));
             Plus(p);
         }},
        {"DeleteFrameBtn",
         [](QPainter &p) {
             Page(p, QRectF(1.5, 0.5, 10, 13));
             Minus(p);
         }},
        {"PreviousFrameBtn", [](QPainter &p) { Arrow(p, QPointF(14, 8), QPointF(2, 8), Green, 2.5); }},
        {"NextFrameBtn", [](QPainter &p) { Arrow(p, QPointF(2, 8), QPointF(14, 8), Green, 2.5); }},
        {"DuplicateFrameBtn",
         [](QPainter &p) {
             Page(p, QRectF(0.5, 0.5, 9, 11));
             // The second page, drawn later, overlaps the first.
             Page(p, QRectF(5.5, 4.5, 9, 11));
         }},
        {"ShapeToolBtn",
         [](QPainter &p) {
             Outline(p, Ink);
             p.setBrush(Blue);
             p.drawRoundedRect(QRectF(0.5, 3.5, 15, 9), 3, 3);
         }},
        {"GradRightBtn",
         [](QPainter &p) {
             // The gradient spans the full 16 units, from blue at the left to paper at the right.
             QLinearGradient g(0, 0, 16, 0);
             g.setColorAt(0, Blue);
             g.setColorAt(1, Paper);
             Outline(p, Ink);
             p.setBrush(g);
             p.drawRoundedRect(QRectF(0.5, 3.5, 15, 9), 3, 3);
         }},
        {"ButtonPictureBtn",
         [](QPainter &p) {
             // Two landscapes side by side; Picture's proportional layout fits each into its half.
             Picture(p, QRectF(0.5, 3.5, 7.5, 9));
             Picture(p, QRectF(8, 3.5, 7.5, 9));
         }},
        {"PlasmaBtn",
         [](QPainter &p) {
             // A radial gradient centred above and left of the middle, reaching 10 units, through
             // four colours.
             QRadialGradient g(QPointF(6, 6), 10);
             g.setColorAt(0, Yellow);
             g.setColorAt(0.4, Red);
             g.setColorAt(0.7, QColor(117, 80, 123));
             g.setColorAt(1, Blue);
             Outline(p, Ink);
             p.setBrush(g);
             p.drawRoundedRect(QRectF(0.5, 3.5, 15, 9), 3, 3);
         }},
        {"BtnMakerBtn",
         [](QPainter &p) {
             // A dark stick with a light tip, a yellow ten-point star, and two orange dots.
             Outline(p, Ink, 2);
             p.drawLine(QPointF(2, 14), QPointF(10, 6));
             Outline(p, Paper, 2);
             p.drawLine(QPointF(9, 7), QPointF(10.5, 5.5));
             p.setPen(Qt::NoPen);
             p.setBrush(Yellow);
             p.drawPolygon(QPolygonF({QPointF(12, 0.5), QPointF(12.8, 2.7), QPointF(15, 3), QPointF(13.2, 4.3),
                                      QPointF(13.8, 6.5), QPointF(12, 5.2), QPointF(10.2, 6.5), QPointF(10.8, 4.3),
                                      QPointF(9, 3), QPointF(11.2, 2.7)}));
             p.setBrush(Orange);
             p.drawEllipse(QPointF(4, 4), 1, 1);
             p.drawEllipse(QPointF(14, 10), 1, 1);
         }},
        {"NoShadowBtn",
         [](QPainter &p) {
             p.setPen(Qt::NoPen);
             // A translucent dark shape offset down and right, with the light blue tile drawn over
             // it.
             p.setBrush(QColor(85, 87, 83, 170));
             p.drawRoundedRect(QRectF(3.5, 5.5, 12, 9), 2, 2);
             Outline(p, Ink);
             p.setBrush(LightBlue);
             p.drawRoundedRect(QRectF(0.5, 1.5, 12, 9), 2, 2);
         }},
        {"TransparentImageBtn",
         [](QPainter &p) {
             p.setPen(Qt::NoPen);
             // A 4 x 4 board of 4-unit cells in two light tones, under a semi-transparent red disc
             // so the board shows through.
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 4; ++x) {
                     p.setBrush((x + y) % 2 ? QColor(211, 215, 207) : Paper);
                     p.drawRect(QRectF(x * 4, y * 4, 4, 4));
                 }
             Outline(p, Ink);
             p.setBrush(QColor(204, 0, 0, 150));
             p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
         }},
        {"FontBoldBtn", [](QPainter &p) { Letter(p, QStringLiteral("B"), true, false, false, Blue); }},
        {"FontItalicsBtn", [](QPainter &p) { Letter(p, QStringLiteral("I"), true, true, false, Green); }},
        {"FontUnderlineBtn", [](QPainter &p) { Letter(p, QStringLiteral("U"), false, false, true, Ink); }},
        {"LeftAlignBtn", [](QPainter &p) { TextLines(p, 0); }},
        {"CenterAlignBtn", [](QPainter &p) { TextLines(p, 1); }},
        {"RightAlignBtn", [](QPainter &p) { TextLines(p, 2); }},
        {"ShadowAttributesBtn",
         [](QPainter &p) {
             // A raised tile: light above and left, dark below and right (the text effects).
             p.setPen(Qt::NoPen);
             p.setBrush(Orange);
             p.drawRect(QRectF(2, 2, 12, 12));
             Outline(p, Paper, 1.5);
             p.drawLine(QPointF(1.5, 14), QPointF(1.5, 1.5));
             p.drawLine(QPointF(1.5, 1.5), QPointF(14, 1.5));
             Outline(p, QColor(143, 89, 2), 1.5);
             p.drawLine(QPointF(14.5, 2), QPointF(14.5, 14.5));
             p.drawLine(QPointF(14.5, 14.5), QPointF(2, 14.5));
         }},
    };
    return glyphs;
}

const QHash<int, TDraw> &NodeGlyphs()
{
    // Keyed by the tree's image index; an index without an entry gives a null icon. Three entries
    // reuse the tool glyphs for the line, the text and the shape.
    static const QHash<int, TDraw> glyphs = {
        {68,
         [](QPainter &p) {
             // A frame of a film.
             p.setPen(Qt::NoPen);
             p.setBrush(Ink);
             p.drawRect(QRectF(1, 1, 14, 14));
             p.setBrush(Paper);
             for (int i = 0; i < 4; ++i) {
                 p.drawRect(QRectF(2, 2 + i * 3.5, 1.5, 1.8));
                 p.drawRect(QRectF(12.5, 2 + i * 3.5, 1.5, 1.8));
             }
             p.setBrush(LightBlue);
             p.drawRect(QRectF(4.5, 2.5, 7, 11));
         }},
        {69, Line},
        {70, TextGlyph},
        {71, Shape},
        {72, [](QPainter &p) { Picture(p, QRectF(0.5, 2.5, 15, 11)); }},
    };
    return glyphs;
}

QIcon Render(TDraw draw)
{
    QIcon icon;
    // Each glyph is drawn on a 16-unit grid. The scale makes the 32-pixel copy the same drawing at
    // twice the size, and QIcon picks the closer size when it is shown.
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        // The transparent fill means only the painted parts show.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(size / 16.0, size / 16.0);
        draw(p);
        // The painter is ended before the pixmap is added, so the pixmap handed to the icon is
        // finished.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon Themed(const QString &name, const QIcon &drawn)
{
    // An empty name skips the theme. A theme icon wins whenever the theme has one under that name;
    // otherwise the drawn glyph is used.
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return drawn;
}

} // namespace

void UseInstalledIconTheme()
{
    // A desktop that names a theme keeps it; Adwaita fills in what that theme lacks.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    const QString current = QIcon::themeName();
    // Only an unset theme or hicolor is replaced; any other theme the desktop names stays.
    if (current.isEmpty() || current == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

QString ToolButtonThemeName(const QString &buttonName)
{
    static const QHash<QString, QString> names = {
        {"OpenBtn", "document-open"},
        {"SaveBtn", "document-save"},
        {"SaveAsBtn", "document-save-as"},
        {"RefreshBtn", "view-refresh"},
        {"ExitBtn", "application-exit"},
        {"DeleteSelectedObjectBtn", "edit-delete"},
        {"AddFrameBtn", "list-add"},
        {"DeleteFrameBtn", "list-remove"},
        {"PreviousFrameBtn", "go-previous"},
        {"NextFrameBtn", "go-next"},
        {"DuplicateFrameBtn", "edit-copy"},
        {"FontBoldBtn", "format-text-bold"},
        {"FontItalicsBtn", "format-text-italic"},
        {"FontUnderlineBtn", "format-text-underline"},
        {"LeftAlignBtn", "format-justify-left"},
        {"CenterAlignBtn", "format-justify-center"},
        {"RightAlignBtn", "format-justify-right"},
    };
    // Buttons not listed give an empty name, which Themed treats as having no theme icon.
    return names.value(buttonName);
}

QIcon DrawnToolButtonIcon(const QString &buttonName)
{
    const TDraw draw = Glyphs().value(buttonName);
    // A null QIcon when the name has no glyph; no theme lookup happens here.
    return draw ? Render(draw) : QIcon();
}

QIcon ToolButtonIcon(const QString &buttonName)
{
    // The glyph is rendered even when a theme icon ends up being chosen.
    return Themed(ToolButtonThemeName(buttonName), DrawnToolButtonIcon(buttonName));
}

QIcon DrawnFrameTreeIcon(int imageIndex)
{
    const TDraw draw = NodeGlyphs().value(imageIndex);
    // A null QIcon when the index has no glyph; no theme lookup happens here.
    return draw ? Render(draw) : QIcon();
}

QIcon FrameTreeIcon(int imageIndex)
{
    // Only the picture node has a standard name; the others are the program's own.
    return Themed(imageIndex == 72 ? QStringLiteral("image-x-generic") : QString(), DrawnFrameTreeIcon(imageIndex));
}
