#pragma once

#include <QPixmap>

struct TWindowControlKind;

// The picture on a kind's tool button in the window-control library: a drawing of the control
// reduced to what tells it from the others (a tick for a check box, tabs for a notebook, a thumb on
// a groove for a track bar), in fixed colours so that it reads the same in every skin. A control
// itself, shrunk to a tool button, shows little more than a grey line. Transparent around the
// drawing; size x size pixels.
QPixmap WindowControlPicture(const TWindowControlKind &kind, int size = 24);
