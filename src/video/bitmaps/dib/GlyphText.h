// Short texts written straight into frames (the time code overlay, the size
// and name of debug frames, statistics lines) without GDI on the frame: 42
// glyphs are rendered once with the program's display font at the asked
// height into small 24-bit packed DIBs and then copied glyph after glyph.
// Glyphs: " ", "0"-"9", ":", ".", "-", "A"-"Z", "(", ")"; every other
// character (lower case included) draws as the blank.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct ProjectTimeInfo;

constexpr int GLYPH_COUNT = 42;

// The glyph index of a character (0, the blank, for any it does not have).
int GetGlyphIndex(char c);

// Renders the glyphs at `height` in the two colours through the main frame
// window's DC; nothing happens without the main frame.
void DrawText(int height, COLORREF textColour, COLORREF background);
// Frees the glyphs and the strip of 12-bit frames.
void FreeCachedBitmapBuffers();
// Whether the glyphs were built, and one of them (null when missing).
bool AreGlyphsReady();
const BITMAPINFOHEADER* GetGlyphBitmap(int index);

// Draws the text at (x, y) of a frame, y counting memory rows from the bottom;
// x = -1 centres it. A text wider than the frame becomes "---". A 12-bit
// planar frame gets the text white on black in the bottom rows of its first
// plane, centred, wherever x and y point.
void DrawTextIntoLpbi(BITMAPINFOHEADER* frame, int x, int y, int height, const char* text, COLORREF textColour,
                      COLORREF background, bool force);
// The position as time code, at an eighth of the frame's height, placed and
// coloured by the "Colors" settings "TimeWindowFlags" (4 top, 8 middle,
// otherwise bottom), "TimeWindowFont" and "TimeWindowBack".
void DrawTimecodeIntoFrame(BITMAPINFOHEADER* frame, const ProjectTimeInfo* project, int32_t position);
