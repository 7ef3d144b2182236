#pragma once

#include <QPoint>

class QWidget;

// Puts a window's frame at place (its top left corner), also where the window manager frames a
// window only after it is first shown. The windows whose places the settings keep are placed
// through it and read back with pos(), the same corner.
void PlaceWindow(QWidget *window, QPoint place);
