// The status bar: panes side by side from the left, each ending at the right
// edge SB_SETPARTS gives (-1: the bar's right edge). A pane shows its text
// inside a sunken edge; an owner-drawn pane is drawn by the parent through
// WM_DRAWITEM (item number = pane, item value = what SB_SETTEXT gave). Unless
// CCS_NOPARENTALIGN or CCS_NORESIZE, the bar lies along its parent's bottom
// at the height of its font and moves there again on every WM_SIZE.
#include "platform/ui/StatusBarControl.h"

#include "platform/ui/ControlCore.h"

#include <algorithm>
#include <string>
#include <vector>

namespace jxctl {
namespace status {

// StatusBarProc fetches the window's StatusState and turns messages into a change of that state, a
// placement or a repaint. The vectors rights and panes run in parallel, one entry per pane, and
// SB_SETPARTS resizes them together. SB_SETTEXT stores into the pane PaneAt finds; the
// invalidation that follows leads to Paint, which passes each pane with its PaneRect to DrawPane.
// In simple mode one separate pane covers the bar while the numbered panes keep their contents.
// Place resizes the window itself and so needs a guard against the WM_SIZE it causes.
constexpr int kBorderX = 0;
constexpr int kBorderY = 2;
constexpr int kGap = 2;

struct Pane {
  std::string text;
  UINT type = 0;
  LPARAM value = 0;  // owner-drawn panes
};

struct StatusState : ControlCore {
  // A new bar has one pane that reaches the right edge. Paint walks panes and PaneRect indexes
  // rights with the same number, so both must have the same length.
  std::vector<int> rights{-1};
  std::vector<Pane> panes{Pane{}};
  Pane simple;
  bool simpleMode = false;
  int minHeight = 0;
  // Set around SetWindowPos in Place: the WM_SIZE that call sends enters Place again, which then
  // returns at once.
  bool placing = false;
};

// A line height of 13 gives 13 + 4 + 4 = 21; a larger value from SB_SETMINHEIGHT wins.
int BarHeight(HWND h, StatusState* st) { return std::max(st->minHeight, ControlLineHeight(h, *st) + 2 * kBorderY + 4); }

// Along the parent's bottom (or top with CCS_TOP), as wide as the parent.
void Place(HWND h, StatusState* st) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
  if (st->placing || (style & (CCS_NOPARENTALIGN | CCS_NORESIZE))) return;
  HWND parent = GetParent(h);
  if (!parent) return;
  RECT pc;
  GetClientRect(parent, &pc);
  const int height = BarHeight(h, st);
  // CCS_BOTTOM (3) contains the bit of CCS_TOP (1), so both bits are masked and compared; testing
  // CCS_TOP alone would match a bottom bar too.
  const bool top = (style & CCS_BOTTOM) == CCS_TOP;
  st->placing = true;
  SetWindowPos(h, nullptr, 0, top ? 0 : pc.bottom - height, pc.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
  st->placing = false;
}

// A pane begins kGap after the edge of the one before: rights {100, 200, -1} in a bar 300 wide
// give 0 to 100, 102 to 200 and 202 to 300. An unknown index gives an empty rectangle; simple mode
// ignores the index.
RECT PaneRect(HWND h, StatusState* st, int index) {
  RECT c;
  GetClientRect(h, &c);
  if (st->simpleMode) return RECT{c.left, c.top + kBorderY, c.right, c.bottom - kBorderY};
  if (index < 0 || index >= static_cast<int>(st->rights.size())) return RECT{0, 0, 0, 0};
  const int left = index == 0 ? kBorderX : st->rights[static_cast<size_t>(index) - 1] + kGap;
  const int right = st->rights[static_cast<size_t>(index)] < 0 ? c.right : st->rights[static_cast<size_t>(index)];
  return RECT{left, c.top + kBorderY, std::max(left, right), c.bottom - kBorderY};
}

void DrawPane(HWND h, HDC dc, const Pane& pane, int index, const RECT& r) {
  // The edge comes before the owner-drawn branch, so those panes get it too unless SBT_NOBORDERS
  // is set.
  if (!(pane.type & SBT_NOBORDERS)) {
    RECT edge = r;
    DrawEdge(dc, &edge, (pane.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  }
  if (pane.type & SBT_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = static_cast<ULONG_PTR>(pane.value);
    // Sent and not posted, because dis lives on this stack frame and the DC only as long as the
    // paint.
    if (HWND parent = GetParent(h)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  // DrawText clips to this rectangle, so a long text is cut inside its pane and does not run into
  // the next.
  RECT text{r.left + 4, r.top, r.right - 2, r.bottom};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawText(dc, pane.text.c_str(), static_cast<int>(pane.text.size()), &text,
           DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}

// The background belongs to WM_ERASEBKGND, so an owner that paints its own
// ground there keeps it.
void Paint(HWND h, StatusState* st) {
  ControlPaint paint(h, *st);
  if (!paint) return;
  if (st->simpleMode) {
    DrawPane(h, paint.dc(), st->simple, SB_SIMPLEID, PaneRect(h, st, 0));
    return;
  }
  for (size_t i = 0; i < st->panes.size(); ++i)
    DrawPane(h, paint.dc(), st->panes[i], static_cast<int>(i), PaneRect(h, st, static_cast<int>(i)));
}

// SB_SIMPLEID is tested before the bounds, so the simple pane can be set and read in either mode.
// The pointer holds until SB_SETPARTS resizes the vector.
Pane* PaneAt(StatusState* st, UINT index) {
  if (index == SB_SIMPLEID) return &st->simple;
  return index < st->panes.size() ? &st->panes[index] : nullptr;
}

}  // namespace status

LRESULT StatusBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace status;
  StatusState* st = StateOf<StatusState>(h);
  // The cases below use st without a check, so this gate has to stay ahead of them.
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  switch (msg) {
    case WM_SETFONT:
    case WM_GETFONT: {
      LRESULT r = 0;
      ControlCoreMessage(h, *st, msg, wParam, lParam, &r);
      if (msg == WM_SETFONT) Place(h, st);
      return r;
    }
    case WM_CREATE:
      Place(h, st);
      return 0;
    case WM_SIZE:
      Place(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND: {
      RECT c;
      GetClientRect(h, &c);
      FillRect(reinterpret_cast<HDC>(wParam), &c, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_PAINT:
      Paint(h, st);
      return 0;
    case SB_SETPARTS: {
      const int count = static_cast<int>(wParam);
      const auto* rights = reinterpret_cast<const int*>(lParam);
      // The count is checked before it becomes a pointer offset; a refused call leaves the old
      // parts as they were.
      if (count < 1 || count > 256 || !rights) return FALSE;
      st->rights.assign(rights, rights + count);
      // Panes that remain keep their text, added ones start empty.
      st->panes.resize(static_cast<size_t>(count));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETPARTS: {
      auto* out = reinterpret_cast<int*>(lParam);
      const size_t n = std::min(static_cast<size_t>(wParam), st->rights.size());
      // A null array just asks for the count. Otherwise n stops at the shorter of the caller's
      // array and the parts.
      for (size_t i = 0; out && i < n; ++i) out[i] = st->rights[i];
      return static_cast<LRESULT>(st->rights.size());
    }
    case SB_SETTEXT: {
      // The low byte is the pane, the high byte its type: 0x0102 means pane 2 with SBT_NOBORDERS.
      Pane* pane = PaneAt(st, LOWORD(wParam) & 0xFF);
      if (!pane) return FALSE;
      pane->type = LOWORD(wParam) & 0xFF00;
      if (pane->type & SBT_OWNERDRAW) {
        pane->value = lParam;
        pane->text.clear();
      } else {
        pane->value = 0;
        pane->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETTEXT:
    case SB_GETTEXTLENGTH: {
      Pane* pane = PaneAt(st, static_cast<UINT>(wParam));
      if (!pane) return 0;
      // An owner-drawn pane has no text; its stored value is the whole result, not a length.
      if (pane->type & SBT_OWNERDRAW) return pane->value;
      if (msg == SB_GETTEXT && lParam) {
        auto* out = reinterpret_cast<char*>(lParam);
        // The message carries no buffer size: the caller has to provide the length from
        // SB_GETTEXTLENGTH plus one char for the terminator.
        std::copy(pane->text.begin(), pane->text.end(), out);
        out[pane->text.size()] = '\0';
      }
      // Length in the low word, type in the high word: five characters with type 0x0100 return
      // 0x01000005.
      return MAKELONG(static_cast<WORD>(pane->text.size()), static_cast<WORD>(pane->type));
    }
    case SB_GETRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out || (!st->simpleMode && wParam >= st->rights.size())) return FALSE;
      *out = PaneRect(h, st, static_cast<int>(wParam));
      return TRUE;
    }
    case SB_GETBORDERS: {
      auto* out = reinterpret_cast<int*>(lParam);
      if (!out) return FALSE;
      out[0] = kBorderX;
      out[1] = kBorderY;
      out[2] = kGap;
      return TRUE;
    }
    case SB_SETMINHEIGHT:
      st->minHeight = static_cast<int>(wParam);
      Place(h, st);
      return 0;
    case SB_SIMPLE:
      st->simpleMode = wParam != 0;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case SB_ISSIMPLE:
      return st->simpleMode ? TRUE : FALSE;
    default:
      break;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

}  // namespace jxctl
