/*
 * Splits message text into lines, measures it in pixels and wraps it to a width. Measuring uses
 * the font selected in the given device context, so it must be the font the text is later drawn
 * with. WrapLines changes the line list in place, choosing the cuts from the pieces of
 * CutIntoPieces and their widths.
 */
#include "gui/legacy/requester/ReqText.h"

#include <cstring>

// Empty lines at the start and end are dropped, those between are kept: "\n\nA\r\n\nB\n" gives
// "A", "", "B". Only '\n' ends a line; '\r' is skipped wherever it stands.
std::vector<std::string> SplitTextIntoLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  auto add = [&] {
    if (!line.empty() || !lines.empty()) lines.push_back(line);
    line.clear();
  };
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      add();
      continue;
    }
    line += c;
  }
  add();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  return text;
}

bool MeasureText(HDC dc, const std::string& text, UINT format, int& width, int& height) {
  if (!dc) return false;
  RECT r{0, 0, 0, 0};
  if (!format) format = DT_EXPANDTABS;
  // DT_CALCRECT computes the rectangle without drawing; DT_NOPREFIX makes '&' count as a plain
  // character.
  const int h = DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT | DT_NOPREFIX);
  width = r.right - r.left;
  height = h;
  return true;
}

bool MeasureLines(HDC dc, const std::vector<std::string>& lines, int& width, int& height) {
  int widest = 0, tallest = 0;
  for (const std::string& line : lines) {
    int w = 0, h = 0;
    // An empty line still takes the height of a line.
    if (!MeasureText(dc, line.empty() ? std::string(" ") : line, 0, w, h)) return false;
    if (!line.empty() && w > widest) widest = w;
    if (h > tallest) tallest = h;
  }
  width = widest;
  height = tallest * static_cast<int>(lines.size());
  // Text made only of empty lines has width 0 and so reports false, with both outputs set.
  return width > 0 && height > 0;
}

namespace {

struct BreakChar {
  char c;
  DWORD excludedBy;
};
const BreakChar kBreaks[] = {{'/', ReqWrap::kNoSlash},  {'\\', ReqWrap::kNoBackslash}, {' ', ReqWrap::kNoSpace},
                             {',', ReqWrap::kNoComma},  {'.', ReqWrap::kNoPeriod},     {'-', ReqWrap::kNoHyphen},
                             {';', ReqWrap::kNoSemicolon}};

// Cuts after each allowed break character, one character kind after the
// other; a break character at a piece's very end does not cut it.
std::vector<std::string> CutIntoPieces(DWORD flags, const std::string& line) {
  // The pieces joined give the line back, which lets WrapLines count characters across them. "a/b
  // c" becomes "a/", "b c" and then "a/", "b ", "c".
  std::vector<std::string> pieces{line};
  for (const BreakChar& b : kBreaks) {
    if (flags & b.excludedBy) continue;
    std::vector<std::string> next;
    for (const std::string& piece : pieces) {
      size_t start = 0;
      for (size_t i = 0; i + 1 < piece.size(); ++i) {
        if (piece[i] != b.c) continue;
        next.push_back(piece.substr(start, i + 1 - start));
        start = i + 1;
      }
      next.push_back(piece.substr(start));
    }
    pieces.swap(next);
  }
  return pieces;
}

int Width(HDC dc, const std::string& text) {
  int w = 0, h = 0;
  MeasureText(dc, text, 0, w, h);
  return w;
}

std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n";
  const size_t a = s.find_first_not_of(ws);
  if (a == std::string::npos) return std::string();
  const size_t b = s.find_last_not_of(ws);
  return s.substr(a, b - a + 1);
}

}  // namespace

void WrapLines(DWORD flags, std::vector<std::string>& lines, HDC dc, int width) {
  for (size_t index = 0; index < lines.size(); ++index) {
    // A copy, since the entry is overwritten and the insert below may move the vector's storage.
    const std::string line = lines[index];
    if (Width(dc, line) <= width) continue;
    const std::vector<std::string> pieces = CutIntoPieces(flags, line);
    int sum = 0;
    size_t count = 0;
    bool cut = false;
    for (const std::string& piece : pieces) {
      const int w = Width(dc, piece);
      if (sum + w > width) {
        if (w > width) {
          // A piece wider than a whole line is cut by characters, filling the room left after the
          // pieces before it.
          int running = sum;
          for (char c : piece) {
            const int cw = Width(dc, std::string(1, c));
            if (running + cw > width) break;
            running += cw;
            ++count;
          }
        }
        cut = true;
        break;
      }
      sum += w;
      count += piece.size();
    }
    if (!cut) continue;
    // Taking at least one character makes each remainder shorter, so the loop ends even when the
    // width is below one character. The remainder becomes the next entry and is wrapped in its
    // turn.
    if (count == 0) count = 1;
    if (count >= line.size()) continue;
    lines[index] = line.substr(0, count);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index) + 1, line.substr(count));
  }
  // Comes after the cutting to remove the space left at a cut; uncut lines are trimmed too.
  if (!(flags & ReqWrap::kKeepWhiteSpace))
    for (std::string& line : lines) line = Trim(line);
}
