// The play position written into the monitor's picture as text, made of
// glyph bitmaps built for the picture's size, each as wide as the font sets
// its character: "0" to "9" and ":" drawn opaque in the "Colors" settings'
// text and background colours, or as white masks blended in the text colour.
// Any other character shows the colon.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

// "Colors" settings and their defaults.
constexpr COLORREF TIME_WINDOW_FONT_DEFAULT = 0x0000FF;
constexpr COLORREF TIME_WINDOW_BACK_DEFAULT = 0xC0C0C0;
constexpr int32_t TIME_WINDOW_FLAGS_DEFAULT = 0x12;
constexpr int32_t TIME_WINDOW_SHOW = 0x1;
constexpr int32_t TIME_WINDOW_MASKED = 0x2;
constexpr int32_t TIME_WINDOW_TOP = 0x4;
constexpr int32_t TIME_WINDOW_MIDDLE = 0x8;

// Draws the position of the movie into the 24-bit frame when the flags ask
// for it; a null or -1 DC draws nothing.
void DrawTimeDisplay(ProjektInfo* movie, HDC dc, int32_t position, BITMAPINFOHEADER* frame);
// Drops the glyphs (the colours changed).
void InvalidateTimeGlyphs();
