// The skin colour table (44 entries) and the skin font table (5 entries)
// that the main screen, the arranger, the storyboard, menus and dialogs draw
// with, read once per session from the default skin's layout file over
// built-in defaults; the display font name and quality rules; and two window
// functions that only mean something under a compositing desktop.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct ProgramBase;

constexpr int kSkinColorCount = 44;
constexpr int kSkinFontCount = 5;
// A colour entry without a colour: the caller draws its own way.
constexpr COLORREF kSkinNoColor = 0xFFFFFFFF;

// The colour of entry 0 to 43; the whole table is read on the first call.
COLORREF GetSkinColor(int index);
// The font record of entry 0 to 4; the table is read on the first call.
LOGFONT* GetSkinFont(int index);
// Forgets both tables, as a new session would (tests).
void ResetSkinTables();

// Fills the display font name of the program base from the font library,
// "Arial" when the library or its font is missing.
void InitDisplayFont(ProgramBase* base);
// Bit 0 clear: the program base's display font name; bit 0 set: the font
// library's heavy face when it is installed, else "Arial". "Arial" without a
// program base. The text lives in a static buffer.
const char* GetDisplayFontName(DWORD flags);
// CLEARTYPE_QUALITY on systems that have it, else ANTIALIASED_QUALITY.
BYTE GetFontQuality();
// The sample rate used while no movie is open.
double GetDefaultSampleRate();

// Lets the window paint its own frame under the desktop compositor:
// E_INVALIDARG without a window; 0 where there is no such compositor (here).
HRESULT AllowDwmNcPaint(HWND window);
// Marks the window as the active tab of the task bar; the last result.
HRESULT TaskbarActivateTab(HWND window);
