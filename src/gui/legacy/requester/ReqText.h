// Text handling of the requester dialog: splitting a message into lines,
// measuring lines with a control's font, wrapping long lines at word-break
// characters and joining them again.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

// Cut at each line feed; carriage returns dropped; empty lines before the
// first non-empty line and at the end dropped.
std::vector<std::string> SplitTextIntoLines(const std::string& text);
// Joined with CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// DrawText in rectangle-calculation mode (no prefixes; tab expansion when no
// other format is given) on the device context with the font it holds.
bool MeasureText(HDC dc, const std::string& text, UINT format, int& width, int& height);
// Widest line, and the tallest line's height times the line count; true
// only when both are positive.
bool MeasureLines(HDC dc, const std::vector<std::string>& lines, int& width, int& height);

// Requester flags that exclude break characters, and the one that keeps the
// white space of wrapped lines.
namespace ReqWrap {
constexpr DWORD kNoSlash = 0x2;
constexpr DWORD kNoBackslash = 0x4;
constexpr DWORD kNoSpace = 0x8;
constexpr DWORD kNoComma = 0x10;
constexpr DWORD kNoPeriod = 0x20;
constexpr DWORD kNoHyphen = 0x40;
constexpr DWORD kNoSemicolon = 0x80;
constexpr DWORD kKeepWhiteSpace = 0x100;
}  // namespace ReqWrap

// Every line wider than `width` pixels is cut after a break character (or,
// for one piece wider than the width, after the longest prefix that fits,
// at least one character); the rest follows as a line of its own and is
// handled again. Lines are trimmed unless kKeepWhiteSpace is set.
void WrapLines(DWORD flags, std::vector<std::string>& lines, HDC dc, int width);
