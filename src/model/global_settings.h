#pragma once

// The editor's global settings and its modified flag; one instance lives with the main form.
// These are the values before the settings file is read; the defaults users see come from the
// settings file mapping (TessarineIni).
struct TGlobalSettings
{
    bool AutoOpenFD = false;        // adding an image object opens the file dialog at once
    int ImageExportFilter = 0;      // 1-based filter index of the export dialog (2 = GIF)
    bool AutoAddAnimProp = false;   // a new frame gets an animation-properties object
    bool ShowTips = false;          // the tips dialog is shown at start
    bool AutoAddTextObject = false; // a new frame gets a default text object
    int BitmapSize = 0;             // edge of the quick-image thumbnails, pixels
    int ReplaceMode = 0;            // 0 "Do Not Remove", 1 "Previous", 2 "With Background Color"
    int AnimationSpeed = 0;         // default delay of new animation rows
    bool TemplateModified = false;  // the design has unsaved changes
};
