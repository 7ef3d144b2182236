#pragma once

#include <QString>

class QWidget;
class TBitmap;

// What a caller shows when the screen cannot be read.
QString ScreenCannotBeReadMessage();

// The program's one screen capture: the rectangle at (x, y) of width x height pixels into bitmap,
// which takes that size at 24 bits per pixel. A width or height of 0 does nothing. Given a
// window, the rectangle (in its coordinates) comes from the window's own rendering, so that
// windows covering it stay out; else from the whole screen. False, with bitmap unchanged, where
// the screen cannot be read (a display server that gives its pixels to no program, such as
// Wayland's).
bool CaptureScreenRect(int x, int y, int width, int height, TBitmap &bitmap, QWidget *window = nullptr);
