#pragma once

// The editor's global settings: one instance lives with the main form, inside the record of the
// settings file that it is read from and written to (TTessarineIni). The defaults are those the
// settings file gives when it lacks a key.
struct TGlobalSettings
{
    bool AutoOpenFD = false;       // adding an image object opens the file dialog at once
    int ImageExportFilter = 2;     // 1-based filter index of the export dialog (2 = GIF)
    bool AutoAddAnimProp = true;   // a new frame gets an animation-properties object
    bool ShowTips = true;          // the tips dialog is shown at start
    bool AutoAddTextObject = true; // a new frame gets a default text object
    int BitmapSize = 32;           // edge of the quick-image thumbnails, pixels
    int ReplaceMode = 1;           // 0 "Do Not Remove", 1 "Previous", 2 "With Background Color"
    int AnimationSpeed = 25;       // default delay of new animation rows
};
