// The "Edit" class: single-line and multi-line text fields. Text is UTF-8 and
// positions are byte offsets that never split a character. Multi-line text
// breaks at "\r\n" (a bare "\n" breaks too) and, without ES_AUTOHSCROLL,
// wraps at words. A single line, and multi-line text with ES_AUTOHSCROLL,
// scroll sideways to keep the caret in view; with WS_HSCROLL the horizontal
// bar tells the scrolled pixels of the widest line, and WM_HSCROLL and
// EM_LINESCROLL move the text (EN_HSCROLL to the parent). What the user types is announced with EN_UPDATE and
// EN_CHANGE; so is WM_SETTEXT on a single-line field (not on a multi-line
// one), and EM_REPLACESEL on both, and so are a cut, a paste and an undo.
// The field keeps one change to undo: EM_UNDO swaps it back, and a second
// EM_UNDO swaps it in again; a run of typed characters is one change.
// A multi-line field shows a tab as the room up to the next tab stop
// (EM_SETTABSTOPS; by default one every 32 dialog units).
#include "platform/ui/Clipboard.h"
#include "platform/ui/ControlCore.h"

#include <algorithm>
#include <climits>
#include <cctype>
#include <cstring>
#include <vector>

namespace jxctl {
namespace edt {

// The margins of a field that was given no font (nor margins).
constexpr int kEditMargin = 2;
// The tab stops' step a field starts with, in dialog units.
constexpr int kDefaultTabUnits = 32;

// Dialog template units across, in pixels.
int TabUnitsToPixels(int units) { return MulDiv(units, LOWORD(GetDialogBaseUnits()), 4); }

struct EditState : ControlCore {
  std::string text;
  size_t anchor = 0;  // the fixed end of the selection
  size_t caret = 0;   // the moving end, where the caret is
  UINT limit = kDefaultTextLimit;
  bool modified = false;
  bool mouseDown = false;
  bool created = false;
  char passwordChar = '*';
  int scrollX = 0;    // pixels scrolled to the left (single-line)
  int firstLine = 0;  // first visible line (multi-line)
  bool wantsScroll = false;  // made with WS_VSCROLL
  bool wantsHScroll = false;  // made with WS_HSCROLL
  bool syncingScroll = false;
  bool hasFormatRect = false;  // EM_SETRECT narrowed where text goes
  RECT formatRect{};
  int leftMargin = kEditMargin;  // EM_SETMARGINS, or from the font
  int rightMargin = kEditMargin;
  // The one change EM_UNDO swaps back: the text and selection before it.
  bool canUndo = false;
  std::string undoText;
  size_t undoAnchor = 0;
  size_t undoCaret = 0;
  // Where the caret stood after the last typed character: typing on from
  // there adds to the same change.
  size_t typedTo = std::string::npos;
  // Tab stops in pixels from the text's left: the stops given, in increasing
  // order, and the step of the stops after them.
  std::vector<int> tabStops;
  int tabStep = TabUnitsToPixels(kDefaultTabUnits);
};

void SyncEditScroll(HWND h, EditState* st, int lineCount, int visible);
void ScrollToCaret(HWND h, EditState* st);
void SyncEditHScroll(HWND h, EditState* st, int textWidth, int visibleWidth);

struct Line {
  size_t start;
  size_t end;  // excluding the line break
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }
bool Multi(HWND h) { return (StyleOf(h) & ES_MULTILINE) != 0; }


// How far below the inside's top a single line is written: a row down where
// the inside has room for the line under that row. A lower inside (a skinned
// frame can leave just the line's height) takes the line up into its leading,
// the empty rows above the letters, so that the descenders and underscores of
// its foot stay whole with a row of ground under them where the leading allows.
int SingleLineAbove(HWND h, EditState* st, int inside) {
  constexpr int kAbove = 1;
  if (!st || Multi(h)) return kAbove;
  ControlDC dc(h, *st);
  TEXTMETRIC tm{};
  GetTextMetrics(dc.get(), &tm);
  const int lh = tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : LineHeightOf(dc.get());
  if (inside >= lh + kAbove) return kAbove;
  return std::min(0, std::max(inside - lh - kAbove, -static_cast<int>(tm.tmInternalLeading)));
}

RECT FormatRect(HWND h) {
  EditState* st = StateOf<EditState>(h);
  if (st && st->hasFormatRect) return st->formatRect;
  RECT r;
  GetClientRect(h, &r);
  r.left += st ? st->leftMargin : kEditMargin;
  r.right -= st ? st->rightMargin : kEditMargin;
  r.top += SingleLineAbove(h, st, r.bottom - r.top);
  if (r.right < r.left) r.right = r.left;
  return r;
}

bool IsPassword(HWND h) { return !Multi(h) && (StyleOf(h) & ES_PASSWORD); }
// Whether the text scrolls sideways (a wrapping multi-line field never does).
bool ScrollsSideways(HWND h) { return !Multi(h) || (StyleOf(h) & ES_AUTOHSCROLL); }

// Where a tab at x moves the text: to the first stop past x.
int NextTabStop(const EditState* st, int x) {
  for (int stop : st->tabStops)
    if (stop > x) return stop;
  return (x / st->tabStep + 1) * st->tabStep;
}

// Applies EM_SETTABSTOPS; false for a single-line field.
bool SetTabStops(HWND h, EditState* st, WPARAM count, LPARAM units) {
  if (!Multi(h)) return false;
  const int* given = reinterpret_cast<const int*>(units);
  st->tabStops.clear();
  st->tabStep = TabUnitsToPixels(kDefaultTabUnits);
  if (count == 1 && given && given[0] > 0) {
    st->tabStep = TabUnitsToPixels(given[0]);
  } else if (count > 1 && given) {
    for (WPARAM i = 0; i < count; ++i) {
      const int stop = TabUnitsToPixels(given[i]);
      if (stop > 0 && (st->tabStops.empty() || stop > st->tabStops.back())) st->tabStops.push_back(stop);
    }
  }
  if (st->created) ScrollToCaret(h, st);
  return true;
}

// The width of s[from, to) written from a line's left: a multi-line field
// writes each tab as the room up to the next tab stop.
int RunWidth(HDC dc, HWND h, EditState* st, const std::string& s, size_t from, size_t to) {
  if (!Multi(h)) return TextWidth(dc, s, from, to);
  int x = 0;
  for (size_t p = from; p < to;) {
    const size_t tab = std::min(to, s.find('\t', p));
    x += TextWidth(dc, s, p, tab);
    if (tab == to) break;
    x = NextTabStop(st, x);
    p = tab + 1;
  }
  return x;
}

// Writes s[from, to) of a line that begins at lineStart, whose left is x0:
// each run between tabs where the tabs before it bring it.
void DrawRun(HDC dc, HWND h, EditState* st, const std::string& s, size_t lineStart, size_t from, size_t to, int x0,
             int y) {
  // x is carried from run to run, so the line is measured once.
  int x = RunWidth(dc, h, st, s, lineStart, from);
  for (size_t p = from; p < to;) {
    const size_t tab = Multi(h) ? std::min(to, s.find('\t', p)) : to;
    if (tab > p) {
      TextOut(dc, x0 + x, y, s.data() + p, static_cast<int>(tab - p));
      x += TextWidth(dc, s, p, tab);
    }
    if (tab < to) x = NextTabStop(st, x);
    p = tab + 1;
  }
}

int Width(HDC dc, HWND h, EditState* st, const std::string& s, size_t from, size_t to) {
  if (IsPassword(h)) {
    size_t n = 0;
    for (size_t p = from; p < to; p = NextCharPos(s, p)) ++n;
    std::string stars(n, st->passwordChar);
    return TextWidth(dc, stars, 0, stars.size());
  }
  return RunWidth(dc, h, st, s, from, to);
}

std::vector<Line> Layout(HDC dc, HWND h, EditState* st, const std::string& text) {
  std::vector<Line> lines;
  if (!Multi(h)) {
    lines.push_back({0, text.size()});
    return lines;
  }
  RECT fr = FormatRect(h);
  int width = fr.right - fr.left;
  bool wrap = !(StyleOf(h) & ES_AUTOHSCROLL);
  size_t pos = 0;
  for (;;) {
    size_t brk = text.find('\n', pos);
    size_t pend = brk == std::string::npos ? text.size() : brk;
    if (pend > pos && text[pend - 1] == '\r' && brk != std::string::npos) --pend;
    size_t p = pos;
    while (wrap && p < pend && Width(dc, h, st, text, p, pend) > width) {
      // The longest run that fits, broken after the last space in it.
      size_t fit = p;
      for (size_t q = NextCharPos(text, p); q <= pend; q = NextCharPos(text, q)) {
        if (Width(dc, h, st, text, p, q) > width) break;
        fit = q;
        if (q == pend) break;
      }
      if (fit == p) fit = NextCharPos(text, p);
      size_t cut = fit;
      for (size_t s = fit; s > p; --s)
        if (text[s - 1] == ' ') {
          cut = s;
          break;
        }
      lines.push_back({p, cut});
      p = cut;
    }
    lines.push_back({p, pend});
    if (brk == std::string::npos) break;
    pos = brk + 1;
  }
  return lines;
}

size_t LineOf(const std::vector<Line>& lines, size_t pos) {
  for (size_t i = lines.size(); i-- > 0;)
    if (lines[i].start <= pos) return i;
  return 0;
}

int LineHeight(HWND h, EditState* st) {
  ControlDC dc(h, *st);
  return LineHeightOf(dc.get());
}

int VisibleLines(HWND h, EditState* st) {
  RECT fr = FormatRect(h);
  int lh = LineHeight(h, st);
  int n = (fr.bottom - fr.top) / lh;
  return n < 1 ? 1 : n;
}

int AlignOffset(HDC dc, HWND h, EditState* st, const Line& line) {
  DWORD align = StyleOf(h) & (ES_CENTER | ES_RIGHT);
  if (align == ES_LEFT) return 0;
  RECT fr = FormatRect(h);
  int free = (fr.right - fr.left) - Width(dc, h, st, st->text, line.start, line.end);
  if (free <= 0) return 0;
  return align == ES_CENTER ? free / 2 : free;
}

// The width of the widest line.
int TextWidthOf(HDC dc, HWND h, EditState* st, const std::vector<Line>& lines) {
  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, Width(dc, h, st, st->text, l.start, l.end));
  return widest;
}

// Keeps the caret in view: sideways where the text scrolls so, by lines in a
// multi-line field.
void ScrollToCaret(HWND h, EditState* st) {
  ControlDC mdc(h, *st);
  HDC dc = mdc.get();
  RECT fr = FormatRect(h);
  auto lines = Layout(dc, h, st, st->text);
  const Line& caretLine = lines[LineOf(lines, st->caret)];
  const int textWidth = TextWidthOf(dc, h, st, lines);
  const int width = fr.right - fr.left;
  if (ScrollsSideways(h)) {
    int x = Width(dc, h, st, st->text, caretLine.start, st->caret);
    if (x - st->scrollX > width) st->scrollX = x - width + width / 4;
    if (x < st->scrollX) st->scrollX = std::max(0, x - width / 4);
    if (st->scrollX > 0 && textWidth - st->scrollX < width) st->scrollX = std::max(0, textWidth - width);
  } else {
    st->scrollX = 0;
  }
  SyncEditHScroll(h, st, textWidth, width);
  if (!Multi(h)) return;
  int line = static_cast<int>(LineOf(lines, st->caret));
  int visible = std::max(1, static_cast<int>((fr.bottom - fr.top) / LineHeightOf(dc)));
  if (line < st->firstLine) st->firstLine = line;
  if (line >= st->firstLine + visible) st->firstLine = line - visible + 1;
  int maxFirst = std::max(0, static_cast<int>(lines.size()) - visible);
  st->firstLine = std::clamp(st->firstLine, 0, maxFirst);
  SyncEditScroll(h, st, static_cast<int>(lines.size()), visible);
}

// The horizontal bar tells the scrolled pixels of the widest line.
void SyncEditHScroll(HWND h, EditState* st, int textWidth, int visibleWidth) {
  if (!st->wantsHScroll || st->syncingScroll) return;
  st->syncingScroll = true;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = std::max(0, std::max(textWidth, visibleWidth) - 1);
  si.nPage = static_cast<UINT>(std::max(0, visibleWidth));
  si.nPos = st->scrollX;
  SetScrollInfo(h, SB_HORZ, &si, TRUE);
  st->syncingScroll = false;
}

// Scrolls the text sideways to a pixel offset, kept within the text.
void ScrollSideways(HWND h, EditState* st, int to, bool notify) {
  if (!ScrollsSideways(h)) return;
  ControlDC mdc(h, *st);
  HDC dc = mdc.get();
  RECT fr = FormatRect(h);
  const int width = fr.right - fr.left;
  const int textWidth = TextWidthOf(dc, h, st, Layout(dc, h, st, st->text));
  to = std::clamp(to, 0, std::max(0, textWidth - width));
  if (to == st->scrollX) return;
  st->scrollX = to;
  InvalidateRect(h, nullptr, TRUE);
  SyncEditHScroll(h, st, textWidth, width);
  if (notify) NotifyParent(h, EN_HSCROLL);
}

// One step of sideways scrolling: the average character width.
int CharStep(HWND h, EditState* st) {
  ControlDC mdc(h, *st);
  TEXTMETRIC tm{};
  GetTextMetrics(mdc.get(), &tm);
  return std::max(1, static_cast<int>(tm.tmAveCharWidth));
}

// A multi-line field's vertical bar tells the first visible line of all lines.
void SyncEditScroll(HWND h, EditState* st, int lineCount, int visible) {
  if (!Multi(h) || !st->wantsScroll || st->syncingScroll) return;
  st->syncingScroll = true;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = std::max(0, lineCount - 1);
  si.nPage = static_cast<UINT>(visible);
  si.nPos = st->firstLine;
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  st->syncingScroll = false;
}

// The narrow margin EC_USEFONTINFO stands for: room for the caret with a
// pixel of ground on either side of it, wider for a font of wide characters
// (a third of its average character width).
int FontInfoMargin(HWND h, EditState* st) {
  ControlDC mdc(h, *st);
  TEXTMETRIC tm{};
  GetTextMetrics(mdc.get(), &tm);
  return std::max(3, static_cast<int>(tm.tmAveCharWidth) / 3);
}

// EM_SETMARGINS: each margin named in `which`, in pixels or from the font.
void SetMargins(HWND h, EditState* st, WPARAM which, LPARAM values) {
  auto take = [&](WORD value) { return value == EC_USEFONTINFO ? FontInfoMargin(h, st) : static_cast<int>(value); };
  if (which & EC_LEFTMARGIN) st->leftMargin = take(LOWORD(values));
  if (which & EC_RIGHTMARGIN) st->rightMargin = take(HIWORD(values));
  if (st->created) ScrollToCaret(h, st);
  InvalidateRect(h, nullptr, TRUE);
}

void SyncWindowText(HWND h, EditState* st) { DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(st->text.c_str())); }

void Changed(HWND h, EditState* st, bool notify) {
  ScrollToCaret(h, st);
  if (notify && !NotifyParent(h, EN_UPDATE)) return;
  InvalidateRect(h, nullptr, TRUE);
  if (notify) NotifyParent(h, EN_CHANGE);
}

std::string Utf8Of(uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Replaces the selection. `applyLimit` keeps the text within the limit and,
// without automatic scrolling, within the field; what does not fit is cut and
// EN_MAXTEXT says so. Returns whether anything changed.
bool ReplaceSelection(HWND h, EditState* st, std::string ins, bool applyLimit, bool typing = false) {
  DWORD style = StyleOf(h);
  if (!(style & ES_MULTILINE)) {
    size_t brk = ins.find_first_of("\r\n");
    if (brk != std::string::npos) ins.resize(brk);
  }
  if (style & (ES_UPPERCASE | ES_LOWERCASE))
    for (char& c : ins)
      c = static_cast<char>((style & ES_UPPERCASE) ? std::toupper(static_cast<unsigned char>(c))
                                                   : std::tolower(static_cast<unsigned char>(c)));
  size_t a = std::min(st->anchor, st->caret), b = std::max(st->anchor, st->caret);
  bool maxed = false;
  if (applyLimit) {
    const size_t room = RoomUnderLimit(st->limit, st->text.size(), b - a);
    if (ins.size() > room) {
      ins.resize(CharBoundary(ins, room));
      maxed = true;
    }
    auto fits = [&](const std::string& candidate) {
      ControlDC mdc(h, *st);
      RECT fr = FormatRect(h);
      if (!(style & ES_MULTILINE))
        return (style & ES_AUTOHSCROLL) || Width(mdc.get(), h, st, candidate, 0, candidate.size()) <= fr.right - fr.left;
      if (style & ES_AUTOVSCROLL) return true;
      int visible = std::max(1, static_cast<int>((fr.bottom - fr.top) / LineHeightOf(mdc.get())));
      return static_cast<int>(Layout(mdc.get(), h, st, candidate).size()) <= visible;
    };
    while (!ins.empty() && !fits(st->text.substr(0, a) + ins + st->text.substr(b))) {
      ins.resize(PrevCharPos(ins, ins.size()));
      maxed = true;
    }
  }
  if (ins.empty() && a == b) {
    if (maxed) NotifyParent(h, EN_MAXTEXT);
    return false;
  }
  const bool typingOn = typing && st->canUndo && st->typedTo == st->caret && st->anchor == st->caret;
  if (!typingOn) {
    st->canUndo = true;
    st->undoText = st->text;
    st->undoAnchor = st->anchor;
    st->undoCaret = st->caret;
  }
  st->text = st->text.substr(0, a) + ins + st->text.substr(b);
  st->anchor = st->caret = a + ins.size();
  st->typedTo = typing ? st->caret : std::string::npos;
  st->modified = true;
  SyncWindowText(h, st);
  Changed(h, st, true);
  if (maxed && IsWindow(h)) NotifyParent(h, EN_MAXTEXT);
  return true;
}

void SetSelection(HWND h, EditState* st, size_t anchor, size_t caret) {
  st->anchor = CharBoundary(st->text, std::min(anchor, st->text.size()));
  st->caret = CharBoundary(st->text, std::min(caret, st->text.size()));
  ScrollToCaret(h, st);
  InvalidateRect(h, nullptr, TRUE);
}

size_t PosFromPoint(HWND h, EditState* st, POINT p) {
  ControlDC mdc(h, *st);
  HDC dc = mdc.get();
  RECT fr = FormatRect(h);
  auto lines = Layout(dc, h, st, st->text);
  int lh = LineHeightOf(dc);
  int row = Multi(h) ? st->firstLine + (p.y - fr.top) / lh : 0;
  if (p.y < fr.top && Multi(h)) row = st->firstLine - 1;
  row = std::clamp(row, 0, static_cast<int>(lines.size()) - 1);
  const Line& line = lines[static_cast<size_t>(row)];
  int x = p.x - fr.left + st->scrollX - AlignOffset(dc, h, st, line);
  size_t best = line.start;
  for (size_t q = line.start; q < line.end;) {
    size_t next = NextCharPos(st->text, q);
    int left = Width(dc, h, st, st->text, line.start, q);
    int right = Width(dc, h, st, st->text, line.start, next);
    if (x < (left + right) / 2) return q;
    best = next;
    q = next;
  }
  return best;
}

// The position one line up or down at the caret's x.
size_t VerticalMove(HWND h, EditState* st, int delta) {
  ControlDC mdc(h, *st);
  HDC dc = mdc.get();
  auto lines = Layout(dc, h, st, st->text);
  size_t li = LineOf(lines, st->caret);
  int target = static_cast<int>(li) + delta;
  if (target < 0) return lines.front().start;
  if (target >= static_cast<int>(lines.size())) return lines.back().end;
  int x = Width(dc, h, st, st->text, lines[li].start, st->caret);
  const Line& to = lines[static_cast<size_t>(target)];
  size_t best = to.start;
  for (size_t q = to.start; q < to.end;) {
    size_t next = NextCharPos(st->text, q);
    int left = Width(dc, h, st, st->text, to.start, q);
    int right = Width(dc, h, st, st->text, to.start, next);
    if (x < (left + right) / 2) return q;
    best = next;
    q = next;
  }
  return best;
}

size_t LineStartOf(HWND h, EditState* st, size_t pos, bool end) {
  ControlDC mdc(h, *st);
  auto lines = Layout(mdc.get(), h, st, st->text);
  const Line& l = lines[LineOf(lines, pos)];
  return end ? l.end : l.start;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80) || c == '_'; }

size_t WordMove(const std::string& s, size_t pos, bool forward) {
  if (forward) {
    while (pos < s.size() && IsWordChar(s[pos])) ++pos;
    while (pos < s.size() && !IsWordChar(s[pos])) ++pos;
  } else {
    while (pos > 0 && !IsWordChar(s[pos - 1])) --pos;
    while (pos > 0 && IsWordChar(s[pos - 1])) --pos;
  }
  return CharBoundary(s, pos);
}

// One character before or after pos; a line break counts as one.
size_t StepBack(const std::string& s, size_t pos) {
  if (pos >= 2 && s[pos - 1] == '\n' && s[pos - 2] == '\r') return pos - 2;
  return PrevCharPos(s, pos);
}
size_t StepForward(const std::string& s, size_t pos) {
  if (pos + 1 < s.size() && s[pos] == '\r' && s[pos + 1] == '\n') return pos + 2;
  return NextCharPos(s, pos);
}

void KeyDown(HWND h, EditState* st, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool multi = Multi(h);
  size_t a = std::min(st->anchor, st->caret), b = std::max(st->anchor, st->caret);
  size_t to = st->caret;
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      bool back = vk == VK_LEFT || vk == VK_UP;
      if (multi && (vk == VK_UP || vk == VK_DOWN)) {
        to = VerticalMove(h, st, back ? -1 : 1);
      } else if (!shift && a != b) {
        to = back ? a : b;
      } else if (ctrl) {
        to = WordMove(st->text, st->caret, !back);
      } else {
        to = back ? StepBack(st->text, st->caret) : StepForward(st->text, st->caret);
      }
      break;
    }
    case VK_HOME:
      to = ctrl ? 0 : LineStartOf(h, st, st->caret, false);
      break;
    case VK_END:
      to = ctrl ? st->text.size() : LineStartOf(h, st, st->caret, true);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (!multi) return;
      to = VerticalMove(h, st, (vk == VK_PRIOR ? -1 : 1) * VisibleLines(h, st));
      break;
    case 'A':
      // Ctrl+A selects the whole text.
      if (!ctrl || GetKeyState(VK_MENU) < 0) return;
      SetSelection(h, st, 0, st->text.size());
      return;
    case 'C':
    case 'X':
    case 'V':
    case 'Z': {
      // Ctrl+C copies, Ctrl+X cuts, Ctrl+V pastes, Ctrl+Z undoes.
      if (!ctrl || shift || GetKeyState(VK_MENU) < 0) return;
      const UINT command = vk == 'C' ? WM_COPY : vk == 'X' ? WM_CUT : vk == 'V' ? WM_PASTE : WM_UNDO;
      SendMessage(h, command, 0, 0);
      return;
    }
    case VK_DELETE:
      if (StyleOf(h) & ES_READONLY) return;
      if (a == b) {
        if (a >= st->text.size()) return;
        st->anchor = a;
        st->caret = StepForward(st->text, a);
      }
      ReplaceSelection(h, st, std::string(), false);
      return;
    default:
      return;
  }
  SetSelection(h, st, shift ? st->anchor : to, to);
}

void Char(HWND h, EditState* st, WPARAM ch) {
  DWORD style = StyleOf(h);
  bool multi = (style & ES_MULTILINE) != 0;
  bool readOnly = (style & ES_READONLY) != 0;
  size_t a = std::min(st->anchor, st->caret), b = std::max(st->anchor, st->caret);
  if (ch == 0x08) {
    if (readOnly) {
      MessageBeep(0);
      return;
    }
    if (a == b) {
      if (a == 0) return;
      st->anchor = StepBack(st->text, a);
      st->caret = a;
    }
    ReplaceSelection(h, st, std::string(), false, true);
    return;
  }
  std::string ins;
  if (ch == '\r' || ch == '\n') {
    if (!multi) return;
    ins = "\r\n";
  } else if (ch == '\t') {
    if (!multi) return;
    ins = "\t";
  } else if (ch < 0x20 || ch == 0x7F) {
    return;
  } else {
    ins = Utf8Of(static_cast<uint32_t>(ch));
    if (NumberFieldRefuses(style, ins)) {
      MessageBeep(0);
      return;
    }
  }
  if (readOnly) {
    MessageBeep(0);
    return;
  }
  ReplaceSelection(h, st, ins, true, true);
}

std::string SelectedText(EditState* st) {
  size_t a = std::min(st->anchor, st->caret), b = std::max(st->anchor, st->caret);
  return st->text.substr(a, b - a);
}

// WM_COPY: the selection to the clipboard; a password field keeps its text
// to itself.
bool CopySelection(HWND h, EditState* st) {
  if (st->anchor == st->caret || IsPassword(h)) return false;
  JxSetClipboardText(SelectedText(st));
  return true;
}

// WM_CUT and WM_CLEAR: the selection out (to the clipboard for a cut).
void CutSelection(HWND h, EditState* st, bool toClipboard) {
  if (st->anchor == st->caret || (StyleOf(h) & ES_READONLY)) return;
  if (toClipboard && !CopySelection(h, st)) return;
  ReplaceSelection(h, st, std::string(), false);
}

// WM_PASTE: the clipboard's text in place of the selection, within the
// limit; a single-line field takes the first line, a number field digits
// only.
void Paste(HWND h, EditState* st) {
  DWORD style = StyleOf(h);
  if (style & ES_READONLY) return;
  std::string text;
  if (!JxGetClipboardText(&text)) return;
  if (!(style & ES_MULTILINE)) {
    size_t brk = text.find_first_of("\r\n");
    if (brk != std::string::npos) text.resize(brk);
  }
  if (NumberFieldRefuses(style, text)) {
    MessageBeep(0);
    return;
  }
  if (text.empty() && st->anchor == st->caret) return;
  ReplaceSelection(h, st, text, true);
}

// WM_UNDO: the last change swapped back, so that the next undo swaps it in.
bool Undo(HWND h, EditState* st) {
  if (!st->canUndo || (StyleOf(h) & ES_READONLY)) return false;
  std::swap(st->text, st->undoText);
  const size_t anchor = st->anchor, caret = st->caret;
  st->anchor = CharBoundary(st->text, std::min(st->undoAnchor, st->text.size()));
  st->caret = CharBoundary(st->text, std::min(st->undoCaret, st->text.size()));
  st->undoAnchor = anchor;
  st->undoCaret = caret;
  st->typedTo = std::string::npos;
  st->modified = true;
  SyncWindowText(h, st);
  Changed(h, st, true);
  return true;
}

void PaintEdit(HWND h, EditState* st) {
  ControlPaint paint(h, *st);
  if (!paint) return;
  HDC dc = paint.dc();
  DWORD style = StyleOf(h);
  bool enabled = IsWindowEnabled(h) != FALSE;
  HBRUSH bg = AskCtlColor(h, dc, (style & ES_READONLY) || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  RECT client;
  GetClientRect(h, &client);
  FillRect(dc, &client, bg);
  COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT fr = FormatRect(h);
  HRGN clip = CreateRectRgn(fr.left, fr.top, fr.right, client.bottom);
  SelectClipRgn(dc, clip);
  SetBkMode(dc, TRANSPARENT);
  int lh = LineHeightOf(dc);
  auto lines = Layout(dc, h, st, st->text);
  bool multi = (style & ES_MULTILINE) != 0;
  std::string shown = st->text;
  if (IsPassword(h)) {
    // Every character shows as the password character; positions map by count.
    shown.clear();
    for (size_t p = 0; p < st->text.size(); p = NextCharPos(st->text, p)) shown += st->passwordChar;
  }
  auto shownPos = [&](size_t pos) {
    if (!IsPassword(h)) return pos;
    size_t n = 0;
    for (size_t p = 0; p < pos; p = NextCharPos(st->text, p)) ++n;
    return n;
  };
  size_t a = std::min(st->anchor, st->caret), b = std::max(st->anchor, st->caret);
  bool showSel = a != b && (st->focused || (style & ES_NOHIDESEL));
  int first = multi ? st->firstLine : 0;
  int caretX = 0, caretY = INT_MIN;
  for (int i = first; i < static_cast<int>(lines.size()); ++i) {
    int y = fr.top + (i - first) * lh;
    if (y >= client.bottom) break;
    const Line& l = lines[static_cast<size_t>(i)];
    int x0 = fr.left - st->scrollX + AlignOffset(dc, h, st, l);
    size_t s0 = shownPos(l.start), s1 = shownPos(l.end);
    SetTextColor(dc, textColor);
    DrawRun(dc, h, st, shown, s0, s0, s1, x0, y);
    if (showSel && b > l.start && a < l.end + (multi && i + 1 < static_cast<int>(lines.size()) ? 1 : 0)) {
      size_t sa = std::max(a, l.start), sb = std::min(b, l.end);
      size_t ha = shownPos(sa), hb = shownPos(sb);
      int xa = x0 + RunWidth(dc, h, st, shown, s0, ha);
      int xb = x0 + RunWidth(dc, h, st, shown, s0, hb);
      RECT sel{xa, y, xb, y + lh};
      FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      DrawRun(dc, h, st, shown, s0, ha, hb, x0, y);
    }
    if (st->focused && static_cast<int>(LineOf(lines, st->caret)) == i) {
      caretX = x0 + RunWidth(dc, h, st, shown, s0, shownPos(st->caret));
      caretY = y;
    }
  }
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
  // The caret stands in the column before its character, in the margin at
  // the start of a line, so that it never covers a character's first column.
  if (caretY != INT_MIN) {
    const int cx = std::max(static_cast<int>(client.left), std::min(caretX - 1, static_cast<int>(fr.right) - 1));
    PatBlt(dc, cx, caretY, 1, lh, DSTINVERT);
  }
}

}  // namespace edt

LRESULT EditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace edt;
  EditState* st = StateOf<EditState>(h);
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  if (msg == WM_SETFONT) {
    // A new font brings margins to suit it, as EC_USEFONTINFO gives them.
    LRESULT r = 0;
    ControlCoreMessage(h, *st, msg, wParam, lParam, &r);
    st->leftMargin = st->rightMargin = FontInfoMargin(h, st);
    if (st->created) ScrollToCaret(h, st);
    return r;
  }
  if (LRESULT r; ControlCoreMessage(h, *st, msg, wParam, lParam, &r)) return r;
  switch (msg) {
    case WM_CREATE:
      st->text = TextOf(h);
      st->created = true;
      st->wantsScroll = (StyleOf(h) & WS_VSCROLL) != 0;
      st->wantsHScroll = (StyleOf(h) & WS_HSCROLL) != 0;
      ScrollToCaret(h, st);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      const MSG* m = reinterpret_cast<const MSG*>(lParam);
      // A multi-line field wants every key; asked about one key, it leaves
      // Tab, Escape and Enter (without ES_WANTRETURN) to the dialog.
      if (StyleOf(h) & ES_MULTILINE) {
        const bool dialogKey = m && m->message == WM_KEYDOWN &&
                               (m->wParam == VK_TAB || m->wParam == VK_ESCAPE ||
                                (m->wParam == VK_RETURN && !(StyleOf(h) & ES_WANTRETURN)));
        if (!dialogKey) code |= DLGC_WANTALLKEYS;
      }
      // A multi-line field with ES_WANTRETURN keeps Enter for itself.
      if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN &&
          (StyleOf(h) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN))
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(h, msg, wParam, lParam);
      st->text = TextOf(h);
      st->canUndo = false;
      st->undoText.clear();
      st->typedTo = std::string::npos;
      st->anchor = st->caret = 0;
      st->scrollX = 0;
      st->firstLine = 0;
      st->modified = false;
      Changed(h, st, st->created && !Multi(h));
      return r ? r : TRUE;
    }
    case WM_PAINT:
      PaintEdit(h, st);
      return 0;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SIZE:
      ScrollToCaret(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
      TakeFocusMessage(*st, msg);
      InvalidateRect(h, nullptr, TRUE);
      NotifyParent(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      TakeFocusMessage(*st, msg);
      st->mouseDown = false;
      InvalidateRect(h, nullptr, TRUE);
      NotifyParent(h, EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      KeyDown(h, st, wParam);
      return 0;
    case WM_CHAR:
      Char(h, st, wParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!TakeFocusOnClick(h)) return 0;
      POINT p = ClientPoint(lParam);
      size_t pos = PosFromPoint(h, st, p);
      SetSelection(h, st, (wParam & MK_SHIFT) ? st->anchor : pos, pos);
      st->mouseDown = true;
      SetCapture(h);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (st->mouseDown && GetCapture() == h) {
        POINT p = ClientPoint(lParam);
        SetSelection(h, st, st->anchor, PosFromPoint(h, st, p));
      }
      return 0;
    case WM_LBUTTONUP:
      if (st->mouseDown) {
        st->mouseDown = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      st->mouseDown = false;
      return 0;
    case WM_MOUSEWHEEL:
      if (Multi(h)) {
        int lines = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
        SendMessage(h, WM_VSCROLL, lines < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        for (int i = 1; i < std::abs(lines); ++i) SendMessage(h, WM_VSCROLL, lines < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      }
      return 0;
    case WM_VSCROLL: {
      if (!Multi(h)) return 0;
      int visible = VisibleLines(h, st);
      int count = static_cast<int>(SendMessage(h, EM_GETLINECOUNT, 0, 0));
      int maxFirst = std::max(0, count - visible);
      int first = st->firstLine;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --first; break;
        case SB_LINEDOWN: ++first; break;
        case SB_PAGEUP: first -= visible; break;
        case SB_PAGEDOWN: first += visible; break;
        case SB_TOP: first = 0; break;
        case SB_BOTTOM: first = maxFirst; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: first = static_cast<short>(HIWORD(wParam)); break;
        default: break;
      }
      first = std::clamp(first, 0, maxFirst);
      if (first != st->firstLine) {
        st->firstLine = first;
        InvalidateRect(h, nullptr, TRUE);
        SyncEditScroll(h, st, count, visible);
        NotifyParent(h, EN_VSCROLL);
      }
      return 0;
    }
    case WM_HSCROLL: {
      RECT fr = FormatRect(h);
      const int page = std::max(1, static_cast<int>(fr.right - fr.left));
      int to = st->scrollX;
      switch (LOWORD(wParam)) {
        case SB_LINELEFT: to -= CharStep(h, st); break;
        case SB_LINERIGHT: to += CharStep(h, st); break;
        case SB_PAGELEFT: to -= page; break;
        case SB_PAGERIGHT: to += page; break;
        case SB_LEFT: to = 0; break;
        case SB_RIGHT: to = 1 << 29; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: to = static_cast<short>(HIWORD(wParam)); break;
        default: break;
      }
      ScrollSideways(h, st, to, true);
      return 0;
    }
    case EM_LINESCROLL: {
      // wParam characters sideways, lParam lines down (negative: back).
      if (!Multi(h)) return FALSE;
      const int chars = static_cast<int>(wParam);
      if (chars) ScrollSideways(h, st, st->scrollX + chars * CharStep(h, st), false);
      const int lines = static_cast<int>(lParam);
      if (lines) {
        const int visible = VisibleLines(h, st);
        const int count = static_cast<int>(SendMessage(h, EM_GETLINECOUNT, 0, 0));
        const int first = std::clamp(st->firstLine + lines, 0, std::max(0, count - visible));
        if (first != st->firstLine) {
          st->firstLine = first;
          InvalidateRect(h, nullptr, TRUE);
          SyncEditScroll(h, st, count, visible);
        }
      }
      return TRUE;
    }
    case EM_GETSEL: {
      DWORD a = static_cast<DWORD>(std::min(st->anchor, st->caret));
      DWORD b = static_cast<DWORD>(std::max(st->anchor, st->caret));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
      return MAKELRESULT(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
      long long s = static_cast<int>(wParam), e = static_cast<int>(lParam);
      if (s < 0) {
        // -1 removes the selection and leaves the caret where it is.
        SetSelection(h, st, st->caret, st->caret);
        return 0;
      }
      size_t len = st->text.size();
      size_t from = static_cast<size_t>(std::min<long long>(s, static_cast<long long>(len)));
      size_t to = e < 0 ? len : static_cast<size_t>(std::min<long long>(e, static_cast<long long>(len)));
      SetSelection(h, st, from, to);
      return 0;
    }
    case EM_REPLACESEL:
      ReplaceSelection(h, st, lParam ? reinterpret_cast<const char*>(lParam) : "", true);
      return 0;
    case WM_COPY:
      CopySelection(h, st);
      return 0;
    case WM_CUT:
    case WM_CLEAR:
      CutSelection(h, st, msg == WM_CUT);
      return 0;
    case WM_PASTE:
      Paste(h, st);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      return Undo(h, st) ? TRUE : FALSE;
    case EM_CANUNDO:
      return st->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      st->canUndo = false;
      st->undoText.clear();
      st->typedTo = std::string::npos;
      return 0;
    case EM_LIMITTEXT:
      st->limit = wParam ? static_cast<UINT>(wParam) : (Multi(h) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
      return 0;
    case EM_GETLIMITTEXT:
      return st->limit;
    case EM_SETREADONLY: {
      LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE);
      SetWindowLongPtr(h, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~static_cast<LONG_PTR>(ES_READONLY)));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETMODIFY:
      return st->modified;
    case EM_SETMODIFY:
      st->modified = wParam != 0;
      return 0;
    case EM_SETPASSWORDCHAR:
      st->passwordChar = static_cast<char>(wParam);
      if (wParam) {
        SetWindowLongPtr(h, GWL_STYLE, GetWindowLongPtr(h, GWL_STYLE) | ES_PASSWORD);
      } else {
        SetWindowLongPtr(h, GWL_STYLE, GetWindowLongPtr(h, GWL_STYLE) & ~static_cast<LONG_PTR>(ES_PASSWORD));
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR:
      return (StyleOf(h) & ES_PASSWORD) ? static_cast<unsigned char>(st->passwordChar) : 0;
    case EM_SCROLLCARET:
      ScrollToCaret(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case EM_GETFIRSTVISIBLELINE:
      return Multi(h) ? st->firstLine : 0;
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(h);
      return 0;
    case EM_SETMARGINS:
      SetMargins(h, st, wParam, lParam);
      return 0;
    case EM_SETTABSTOPS:
      return SetTabStops(h, st, wParam, lParam) ? TRUE : FALSE;
    case EM_GETMARGINS:
      return MAKELRESULT(st->leftMargin, st->rightMargin);
    case EM_SETRECT:
    case EM_SETRECTNP:
      st->hasFormatRect = lParam != 0;
      if (lParam) st->formatRect = *reinterpret_cast<const RECT*>(lParam);
      if (msg == EM_SETRECT) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETLINE: {
      ControlDC mdc(h, *st);
      auto lines = Layout(mdc.get(), h, st, st->text);
      int count = static_cast<int>(lines.size());
      int caretLine = static_cast<int>(LineOf(lines, st->caret));
      if (msg == EM_GETLINECOUNT) return count;
      if (msg == EM_LINEFROMCHAR) {
        int i = static_cast<int>(wParam);
        return i < 0 ? caretLine : static_cast<int>(LineOf(lines, std::min<size_t>(static_cast<size_t>(i), st->text.size())));
      }
      if (msg == EM_LINEINDEX) {
        int i = static_cast<int>(wParam);
        if (i < 0) i = caretLine;
        return i < count ? static_cast<LRESULT>(lines[static_cast<size_t>(i)].start) : -1;
      }
      if (msg == EM_LINELENGTH) {
        int i = static_cast<int>(wParam);
        if (i < 0) {
          size_t a = std::min(st->anchor, st->caret), b = std::max(st->anchor, st->caret);
          const Line& la = lines[LineOf(lines, a)];
          const Line& lb = lines[LineOf(lines, b)];
          return static_cast<LRESULT>((a - la.start) + (lb.end - std::min(b, lb.end)));
        }
        const Line& l = lines[LineOf(lines, std::min<size_t>(static_cast<size_t>(i), st->text.size()))];
        return static_cast<LRESULT>(l.end - l.start);
      }
      // EM_GETLINE: the buffer's first WORD holds its size; no terminating zero.
      int i = static_cast<int>(wParam);
      if (!lParam || i < 0 || i >= count) return 0;
      WORD size;
      std::memcpy(&size, reinterpret_cast<void*>(lParam), sizeof size);
      const Line& l = lines[static_cast<size_t>(i)];
      size_t n = std::min<size_t>(size, l.end - l.start);
      std::memcpy(reinterpret_cast<char*>(lParam), st->text.data() + l.start, n);
      return static_cast<LRESULT>(n);
    }
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace jxctl
