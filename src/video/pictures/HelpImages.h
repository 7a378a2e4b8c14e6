// The help images of empty areas: a picture of the program's help folder
// with a text over it, shown on the main video monitor in place of the
// movie's frame until the area fills or another help image is asked for.
#pragma once

#include "platform/gdi/Gdi.h"

// Shows "Bitmaps/Help/<name>" with the text in the rectangle (picture
// coordinates, scaled with the picture onto the monitor). The image shown
// last is not drawn again; hiding (show false or no name) gives the monitor
// back to the movie. Nothing without a monitor.
void DrawHelpImage(bool show, const char* name, const char* text, const RECT* textRect);
// The name of the image on the monitor now (empty when none).
const char* GetShownHelpImage();
// "TextHeight" and "TextOffset" of the skin's section "HELP_IMAGE", read once.
int GetHelpTextHeight(int defaultHeight);
POINT GetHelpTextOffset(POINT defaultOffset);
// The help image of a page of the work area with its text; false for pages
// without one.
bool ShowHelpImageForPage(int page);
