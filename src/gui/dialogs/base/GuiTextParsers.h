// Text parsers of the skin values: rectangles, colours, flag lists, region
// points, delimited fields, and two small formatting helpers.
#pragma once

#include "gui/dialogs/beauty/JXRegionPoint.h"
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>


// Commas count as blanks; four decimal numbers, a missing one gives 0.
// False only for a null text.
bool ParseRectString(const char* text, RECT& out);
// Three numbers red, green, blue, each cut to 8 bits. False for a null text.
bool ParseColorString(const char* text, COLORREF& out);
// The flags a "|" list of symbolic names gives (starting from 0); the
// fallback while no symbol table exists.
DWORD ParseFlagText(const char* text, DWORD fallback);
// ',', ';', '(' and ')' count as blanks; each complete group of four numbers
// is one point; an incomplete last group is dropped. Returns the count.
int ParseRegionPointList(const char* text, JXRegionPointList& points);
// The n-th piece (from 1) of the text between occurrences of the separator
// text; the last piece runs to the end. False when there are fewer pieces or
// no separator at all.
bool GetDelimitedField(const char* text, std::string& out, const char* separator, int n);
// The same piece (at most 511 characters) as a decimal number.
bool GetDelimitedFieldInt(const char* text, int& out, const char* separator, int n);
// The longest piece between separator characters (the first of equal length).
void LongestToken(std::string& out, const char* text, const char* separators);
// `width` fill characters whose end is the number, right-aligned; a number
// longer than the width leaves only the fill.
void PadNumber(std::string& out, char fillChar, int width, long number);
// The nearest integer, halves away from zero.
int RoundToInt(double value);
