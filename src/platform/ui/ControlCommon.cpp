// Registration of the control classes and the helpers they share.
#include "platform/gdi/ControlFaces.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/HeaderControl.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/AnimateControl.h"
#include "platform/ui/ControlsInternal.h"
#include "platform/ui/UiInternal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace jxctl {

// Stores the state pointer in the window's extra bytes, whose room comes from the cbWndExtra set
// in JxRegisterControlClasses. ControlStateLife stores it at WM_NCCREATE and writes null before it
// deletes the state.
void SetStateOf(HWND h, void* state) { SetWindowLongPtr(h, kStateSlot, reinterpret_cast<LONG_PTR>(state)); }

// Answers whether the control still exists. The parent handles WM_COMMAND inside the send and may
// destroy the control there, so on false the caller must not touch its state again.
bool NotifyParent(HWND ctl, WORD code) {
  HWND parent = GetParent(ctl);
  if (parent)
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(ctl)), code),
                reinterpret_cast<LPARAM>(ctl));
  return IsWindow(ctl) != FALSE;
}

// The parent may also set the text colour in dc while it handles the message, so a call can matter
// even when the brush is ignored. When there is no parent or it answers null, DefWindowProc
// supplies the brush.
HBRUSH AskCtlColor(HWND ctl, HDC dc, UINT ctlColorMsg) {
  HWND parent = GetParent(ctl);
  HBRUSH b = nullptr;
  if (parent)
    b = reinterpret_cast<HBRUSH>(
        SendMessage(parent, ctlColorMsg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(ctl)));
  if (!b)
    b = reinterpret_cast<HBRUSH>(
        DefWindowProc(ctl, ctlColorMsg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(ctl)));
  return b;
}

HFONT ControlFont(HFONT own) { return own ? own : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

// Disabled wins over open: a disabled button is drawn flat in state even while its list is down.
void PaintDropButton(HDC dc, const RECT& rect, bool open, bool enabled) {
  const ControlFaceState state = !enabled ? ControlFaceState::Disabled
                                 : open   ? ControlFaceState::Pressed
                                          : ControlFaceState::Normal;
  // A true answer means the face is already drawn; everything below is the plain system-colour
  // fallback.
  if (DrawControlFace(dc, rect, ControlFaceKind::ComboArrow, state)) return;
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = rect;
  DrawEdge(dc, &edge, open ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  // A triangle 8 wide and 4 high, pointing down. For a rect from 0,0 to 16,20 the centre is 8,10
  // and the points are 4,8 and 12,8 and 8,12.
  POINT arrow[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  HBRUSH ink = CreateSolidBrush(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  HGDIOBJ oldBrush = SelectObject(dc, ink);
  // Without the null pen, Polygon would also outline the arrow with whatever pen the DC holds.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, arrow, 3);
  // The old objects go back before the delete, because GDI must not be asked to delete a brush
  // that is still selected.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(ink);
}

std::string TextOf(HWND h) {
  int n = GetWindowTextLength(h);
  // One byte more than the text, for the terminator GetWindowText writes; the resize then cuts the
  // string to what was really copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowText(h, s.data(), n + 1);
  s.resize(static_cast<size_t>(got < 0 ? 0 : got));
  return s;
}

int LineHeightOf(HDC dc) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The zeroed metrics leave 0 if the call fails, so callers get 13 and never a height of zero.
  return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

// Measures the bytes from `from` up to but not including `to`. An empty or reversed range is 0
// wide; `to` must not pass the end of s, which is not checked here.
int TextWidth(HDC dc, const std::string& s, size_t from, size_t to) {
  if (to <= from) return 0;
  SIZE sz{};
  GetTextExtentPoint32(dc, s.data() + from, static_cast<int>(to - from), &sz);
  return sz.cx;
}

// The first differing byte decides; when one string is a prefix of the other, the shorter comes
// first, so "abc" against "ABCD" gives -1.
int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // tolower is undefined for negative values, hence the casts for bytes above 0x7F.
    int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// max counts the terminator: "Hello" with max 4 leaves "Hel" and a zero byte. A null buffer or a
// max below 1 writes nothing.
void CopyTextOut(const std::string& s, LPSTR buffer, int max) {
  if (!buffer || max <= 0) return;
  size_t n = std::min<size_t>(s.size(), static_cast<size_t>(max - 1));
  std::memcpy(buffer, s.data(), n);
  buffer[n] = 0;
}

// Text is taken as UTF-8, where a byte of the form 10xxxxxx continues a character. With a one-byte
// letter at 0 and a two-byte one at 1, the position after 1 is 3.
size_t NextCharPos(const std::string& s, size_t pos) {
  if (pos >= s.size()) return s.size();
  ++pos;
  while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
  return pos;
}

// The reverse walk: from 3 in a string whose two-byte character starts at 1, it steps to 2, sees a
// continuation byte and ends at 1.
size_t PrevCharPos(const std::string& s, size_t pos) {
  if (pos == 0) return 0;
  if (pos > s.size()) pos = s.size();
  --pos;
  while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) --pos;
  return pos;
}

// Moves a position inside a character back to its lead byte; one already on a boundary stays.
size_t CharBoundary(const std::string& s, size_t pos) {
  if (pos >= s.size()) return s.size();
  while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) --pos;
  return pos;
}

// Empty text passes, while a sign, a space or a decimal point is refused along with letters.
bool NumberFieldRefuses(DWORD style, const std::string& text) {
  return (style & ES_NUMBER) && std::any_of(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; });
}

// Both subtractions are guarded because size_t would wrap below zero. Limit 10, length 8 and 3
// replaced leave 5 kept and room for 5; a limit of 4 would give 0.
size_t RoomUnderLimit(size_t limit, size_t length, size_t replaced) {
  const size_t rest = length > replaced ? length - replaced : 0;
  return limit > rest ? limit - rest : 0;
}

}  // namespace jxctl

void JxRegisterControlClasses() {
  struct ClassDef {
    const char* name;
    WNDPROC proc;
    UINT style;
  };
  const ClassDef defs[] = {
      {WC_BUTTON, jxctl::ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW},
      {WC_STATIC, jxctl::StaticProc, CS_DBLCLKS | CS_PARENTDC},
      {WC_EDIT, jxctl::EditProc, CS_DBLCLKS | CS_PARENTDC},
      {WC_LISTBOX, jxctl::ListBoxProc, CS_DBLCLKS | CS_PARENTDC},
      {WC_COMBOBOX, jxctl::ComboBoxProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW},
      {"ComboLBox", jxctl::ComboListProc, CS_DBLCLKS | CS_SAVEBITS},
      {WC_LISTVIEW, jxctl::ListViewProc, CS_DBLCLKS},
      {WC_TREEVIEW, jxctl::TreeViewProc, CS_DBLCLKS},
      {WC_HEADER, jxctl::HeaderProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
      {"msctls_updown32", jxctl::UpDownProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
      {ANIMATE_CLASS, jxctl::AnimateProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
      {"RichEdit20A", jxctl::RichEditProc, CS_DBLCLKS},
      {"RICHEDIT", jxctl::RichEditProc, CS_DBLCLKS},
      {"ScrollBar", jxctl::ScrollBarProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW},
      {"msctls_trackbar32", jxctl::TrackBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
      {"msctls_progress32", jxctl::ProgressProc, CS_HREDRAW | CS_VREDRAW},
      {"msctls_statusbar32", jxctl::StatusBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
      {"SysTabControl32", jxctl::TabProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
      {"SysDateTimePick32", jxctl::DateTimeProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
      {"SysMonthCal32", jxctl::MonthCalProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
      {kMdiClientClass, JxMdiClientProc, 0},
  };
  // Held to the end of the loop, so registering a class and marking it as system happen under one
  // lock.
  auto lock = jxui::LockState();
  for (const ClassDef& d : defs) {
    WNDCLASS wc{};
    wc.style = d.style;
    wc.lpfnWndProc = d.proc;
    wc.cbWndExtra = jxctl::kControlExtra;
    wc.lpszClassName = d.name;
    // Decided by procedure and not by name, so both rich edit class names get the I-beam.
    const bool text = d.proc == jxctl::EditProc || d.proc == jxctl::RichEditProc;
    wc.hCursor = LoadCursor(nullptr, text ? IDC_IBEAM : IDC_ARROW);
    // The mark is set only after a successful registration, so a class that already holds the name
    // is left as it is.
    if (RegisterClass(&wc))
      if (auto cls = jxui::FindClass(d.name)) cls->system = true;
  }
}
