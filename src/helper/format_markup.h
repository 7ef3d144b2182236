#pragma once

#include "platform/canvas.h"
#include "platform/color.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Ellipsis for text without drawing tags.
enum class TEllipsisType { etNone, etPath, etEnd };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
// Where the text sits in the label's height.
enum class TTextLayout { tlTop, tlCenter, tlBottom };

// An anchor as drawn: one record per line the anchor's text takes. Rect is in the label's client
// coordinates, right and bottom exclusive.
struct TAnchorInfo
{
    QString Name;  // upper case
    QString Value; // as written, quotes included when the mark-up has them
    TRect Rect;
};

// What of its label the mark-up reads.
struct TFormatLabelLook
{
    TFont Font;
    bool Enabled = true;
    bool WordWrap = false;
    TAlignment Alignment = TAlignment::taLeftJustify;
    TTextLayout Layout = TTextLayout::tlTop;
    bool ShowText3D = false;
    bool ShowBeveled = false;
    TEllipsisType EllipsisType = TEllipsisType::etNone;
    int Width = 0; // the label's size
    int Height = 0;
};

// The mark-up of the formatted label, without a widget: text expansion, and one routine that
// measures or draws the text on a canvas and records the anchors it drew.
//
// Drawing tags (any letter case): <B> </B> <I> </I> <U> </U> <BIG> </BIG> <SMALL> </SMALL>
// <A name=value> </A> <COLOR=#RRGGBB or name> </COLOR>; expanded before drawing: <VAR>name</VAR>,
// <TAB>, <BR>. Every drawn line takes at least one character or tag off the text, so no mark-up
// makes the drawing loop.
class TFormatMarkup
{
public:
    TFormatLabelLook Look;
    bool Designing = false;
    // Called with a parameter's name; replaces it by the value.
    std::function<void(QString &paramStr)> OnGetParameter;

    // The text the label shows: the caption lines (trailing blanks removed) or else the caption,
    // with parameters, tabs and line breaks expanded; paragraphs are separated by CR, none is empty.
    QString ExpandText(const QString &captionStrings, const QString &caption) const;
    // Whether text holds a drawing tag.
    static bool HasDrawingTag(const QString &text);

    // The flags the label draws with: tabs expanded, word break when wrapping, the alignment.
    uint32_t LabelFlags() const;
    // Measures (DT_CALCRECT in flags: rect gets the size the text needs) or draws the expanded text.
    void DoDrawText(TCanvas &canvas, const QString &text, TRect &rect, uint32_t flags);

    // The label as it paints itself, Look.Width x Look.Height: filled with color unless transparent
    // (then the picture's alpha is the ink's coverage), the text placed by the layout, its anchors
    // recorded where they show.
    QImage Paint(const QString &text, TColor color, bool transparent);

    const std::vector<TAnchorInfo> &Anchors() const { return FAnchors; }
    // The first anchor whose rectangle strictly holds the point; -1 for none.
    int AnchorAt(int x, int y) const;
    void ClearAnchors();

private:
    enum class TMode { Measure, Draw };
    struct TLineState
    {
        int Left = 0;         // the advancing left edge
        int Top = 0;
        int Width = 0;        // W: the measured width of the line
        int Height = 0;       // of the last piece
        bool HasText = false; // a character of text is on the line
    };

    QString DrawLine(TCanvas &canvas, QString &line, TLineState &state, TMode mode, bool wrap);
    bool DrawPiece(TCanvas &canvas, const QString &piece, TLineState &state, TMode mode, bool wrap,
                   QString &drawn, QString &remainder);
    QString ProcessTag(QString &line, TMode mode);
    void CloseAnchor(TMode mode);
    void PlainDrawText(TCanvas &canvas, const QString &text, TRect &rect, uint32_t flags);
    // The width and height of a piece on one line in the canvas's font, measured once.
    std::pair<int, int> MeasurePiece(TCanvas &canvas, const QString &text);

    std::vector<TAnchorInfo> FAnchors;
    // Drawing state of one call.
    TFont FFont;
    uint32_t FPieceFlags = 0;
    bool FColorTags = true;
    bool FRecordAnchors = false;
    bool FAnchorOpen = false;
    QString FAnchorTag;
    TFont FAnchorFont;
    TAnchorInfo FAnchor;
    // What pieces measured, by font, flags and text: a label measures each piece for its lines,
    // again to draw it, and again at every size asked for; shaping the text is most of its cost.
    QHash<QString, std::pair<int, int>> FMeasured;
};

// "#RRGGBB" read as red, green, blue (not hexadecimal: black); any other text a colour name after
// "cl" (unknown: false, the colour as it was).
bool MarkupColor(const QString &parameter, TColor &color);
