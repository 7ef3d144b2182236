#pragma once

#include <QIcon>
#include <QString>

// Pictures of the main window's tool buttons and of the frame tree's nodes, standing in for the
// image list the buttons were designed with.
//
// A picture comes from the desktop's icon theme when the button has a standard name that fits
// (document-open, format-text-bold, ...), else from a small glyph drawn here. Every button also has
// its drawn glyph, which is used whenever the theme lacks the name (or no theme is installed).

// Makes the icon theme installed with the program the fallback for desktops that name none
// (a bare window manager), so that the standard names are found there.
void UseInstalledIconTheme();

// The standard theme name for a tool button's object name; empty when none fits.
QString ToolButtonThemeName(const QString &buttonName);
// The picture for a tool button: the theme's, else the drawn glyph; null for an unknown name.
QIcon ToolButtonIcon(const QString &buttonName);
// The drawn glyph alone; null for an unknown name.
QIcon DrawnToolButtonIcon(const QString &buttonName);

// The frame tree's node pictures, by their image-list index (68 frame, 69 line, 70 text, 71 shape,
// 72 image); null for another index.
QIcon FrameTreeIcon(int imageIndex);
QIcon DrawnFrameTreeIcon(int imageIndex);
