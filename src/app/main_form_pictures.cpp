#include "app/main_form.h"

// Picture sources of the main window: the clipboard, drops on the page tabs, the drag out of the
// preview, the quick images, the plasma fill and the colour pickers.

void TForm1::CreatePlasmaFill() {}

TColor TForm1::GetScreenshotColor(TColor current)
{
    return current;
}

TColor TForm1::GetHTMLColor(TColor current)
{
    return current;
}
