/*
 * Turns skin text into numbers and pieces. The rectangle and colour parsers blank their commas
 * with Blanked and let ReadNumbers fill zeroed arrays, so short or malformed text still yields a
 * result; the point list does its own scan because its length is open. GetDelimitedFieldInt
 * converts the piece that GetDelimitedField cut out. No state is kept between calls.
 */
#include "gui/dialogs/base/GuiTextParsers.h"

#include "gui/dialogs/base/CJXGUIUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace gui_text_parsers_impl {

// Reads up to `count` decimal numbers from a text whose separators have been
// turned into blanks; returns how many were found.
int ReadNumbers(const std::string& text, long* values, int count) {
  const char* p = text.c_str();
  int found = 0;
  while (found < count) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    // When strtol consumes nothing, end stays at p; stopping here prevents an endless loop and
    // keeps the numbers read so far.
    if (end == p) break;
    values[found++] = v;
    p = end;
  }
  return found;
}

std::string Blanked(const char* text, const char* separators) {
  std::string s = text;
  for (char& c : s)
    if (std::strchr(separators, c)) c = ' ';
  return s;
}

}  // namespace gui_text_parsers_impl

bool ParseRectString(const char* text, RECT& out) {
  if (!text) return false;
  long v[4] = {0, 0, 0, 0};
  gui_text_parsers_impl::ReadNumbers(gui_text_parsers_impl::Blanked(text, ","), v, 4);
  out.left = static_cast<LONG>(v[0]);
  out.top = static_cast<LONG>(v[1]);
  out.right = static_cast<LONG>(v[2]);
  out.bottom = static_cast<LONG>(v[3]);
  return true;
}

bool ParseColorString(const char* text, COLORREF& out) {
  if (!text) return false;
  long v[3] = {0, 0, 0};
  gui_text_parsers_impl::ReadNumbers(gui_text_parsers_impl::Blanked(text, ","), v, 3);
  // Only the low 8 bits count, so 256 becomes 0 and -1 becomes 255.
  out = RGB(v[0] & 0xFF, v[1] & 0xFF, v[2] & 0xFF);
  return true;
}

int ParseRegionPointList(const char* text, JXRegionPointList& points) {
  points.clear();
  if (!text) return 0;
  const std::string blanked = gui_text_parsers_impl::Blanked(text, ",;()");
  std::vector<long> numbers;
  const char* p = blanked.c_str();
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    if (!*p) break;
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p) break;  // not a number: the list ends here
    numbers.push_back(v);
    p = end;
  }
  // Ten numbers give two points: at i = 8 the test 12 <= 10 fails and the last two numbers are
  // dropped.
  for (size_t i = 0; i + 4 <= numbers.size(); i += 4) {
    JXRegionPoint point;
    point.x = static_cast<LONG>(numbers[i]);
    point.y = static_cast<LONG>(numbers[i + 1]);
    point.fromRight = static_cast<LONG>(numbers[i + 2]);
    point.fromBottom = static_cast<LONG>(numbers[i + 3]);
    points.push_back(point);
  }
  return static_cast<int>(points.size());
}

bool GetDelimitedField(const char* text, std::string& out, const char* separator, int n) {
  out.clear();
  if (!text || !separator || !*separator || n < 1) return false;
  const std::string s = text;
  const std::string sep = separator;
  // Without this test, n = 1 would return the whole text when the separator is absent.
  if (s.find(sep) == std::string::npos) return false;
  size_t start = 0;
  for (int piece = 1; piece < n; ++piece) {
    size_t next = s.find(sep, start);
    if (next == std::string::npos) return false;
    start = next + sep.size();
  }
  // Adjacent separators give an empty piece and still succeed: for "a||b" with "|", piece 2 starts
  // at index 2, where the next separator is found at once.
  size_t end = s.find(sep, start);
  out = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return true;
}

bool GetDelimitedFieldInt(const char* text, int& out, const char* separator, int n) {
  std::string piece;
  if (!GetDelimitedField(text, piece, separator, n)) return false;
  if (piece.size() > 511) piece.resize(511);
  out = std::atoi(piece.c_str());
  return true;
}

void LongestToken(std::string& out, const char* text, const char* separators) {
  out.clear();
  if (!text) return;
  const char* seps = separators ? separators : "";
  const char* p = text;
  while (*p) {
    const char* start = p;
    while (*p && !std::strchr(seps, *p)) ++p;
    // The strict comparison keeps the first of equally long pieces: "ab,cde,fgh" split at commas
    // gives "cde".
    if (static_cast<size_t>(p - start) > out.size()) out.assign(start, static_cast<size_t>(p - start));
    if (*p) ++p;
  }
}

void PadNumber(std::string& out, char fillChar, int width, long number) {
  out.assign(static_cast<size_t>(std::max(width, 0)), fillChar);
  const std::string digits = std::to_string(number);
  if (digits.size() > out.size()) return;
  // With fill '0', width 5 and number 42, the two digits replace positions 3 and 4, giving
  // "00042".
  out.replace(out.size() - digits.size(), digits.size(), digits);
}

int RoundToInt(double value) {
  return static_cast<int>(std::round(value));
}
