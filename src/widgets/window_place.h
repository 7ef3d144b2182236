#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Puts a window's frame at place (its top left corner), also where the window manager frames a
// window only after it is first shown. The windows whose places the settings keep are placed
// through it and read back with pos(), the same corner.
void PlaceWindow(QWidget *window, QPoint place);

// The largest size the inside of window may take so that the window, its frame included, fits in
// the available area of its screen (the screen's area less its panels). The frame is the window's
// own once it is framed, else its parent window's, else a usual title bar and border.
QSize AvailableClientSize(const QWidget *window);

// Sizes window to wanted, made no larger than fits on its screen, and keeps the user from making
// it larger than that.
void FitOnScreen(QWidget *window, QSize wanted);
