#pragma once

#include "platform/canvas.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

enum class TFitType { NormalFit, BestFitVert, BestFithorz, BestFitBoth };
enum class TFitDirection { fdNormal, fdTopdown, fdBottomUp };
enum class T3DEffect { Normal3d, Resit3d, Raised3d, Shadowed3d };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// The size, in points, beyond which the horizontal fit stops doubling its range. Without it a
// caption that measures 0 pixels wide (zero-width characters, a font without the glyphs) "fits"
// at every size and the growth would never end. It bounds only that growth: a start size above
// it (a box taller than its cell) is searched as it is.
constexpr int MaxFitFontSize = 1000;

// The largest font size whose caption is narrower than boxWidth, searched in 1..startSize, where
// startSize is the size whose cell fills the box's height (its sign is dropped). The horizontal
// fit first doubles the range while the caption still fits, so a short caption may grow beyond
// the box's height. A caption that fits at no size gets size 1, the smallest that still draws:
// size 0 would leave the choice of height to the font machinery and could come out larger than
// anything tried, so it is never measured either.
// widthAt(size) measures the whole caption at that size in points.
int BestFitFontSize(TFitType fitType, int startSize, int boxWidth,
                    const std::function<int(int size)> &widthAt);

// The lines of a turned caption: CR LF and "|" break lines, and an empty line ends the text.
QStringList TurnedLines(const QString &caption);

// Reference points of TextOut for each turned line, given the line height and each line's width.
// Downward text starts at the box's right edge and upward text at its left edge; further lines
// follow inward. The alignment places each line along the reading direction.
std::vector<TPoint> TurnedLinePositions(TFitDirection direction, TAlignment alignment, const TRect &r,
                                        int lineHeight, const std::vector<int> &lineWidths);
