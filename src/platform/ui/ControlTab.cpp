// The tab control: tabs in one row from the left, each as wide as its text
// and a margin (or all as wide as TCM_SETITEMSIZE says, with TCS_FIXEDWIDTH); the current one stands two pixels taller and joins the page
// frame below. Left and right arrow keys move the current tab like clicks.
#include "platform/ui/TabControl.h"

#include "platform/ui/ControlCore.h"

#include <algorithm>
#include <string>
#include <vector>

namespace jxctl {
namespace tab {

// TabProc works on one TabState: the tabs, the index of the current one and an optional size. Tab
// positions are not stored; ItemRect adds up the widths from the left on each call, and painting,
// hit testing and TCM_GETITEMRECT share it, so they agree on where a tab lies. Clicks and arrow
// keys go through Select, which sends TCN_SELCHANGING before the switch and TCN_SELCHANGE after
// it, while TCM_SETCURSEL writes the index without either. cur is -1 exactly while there are no
// tabs, and insertion and deletion both maintain that.
constexpr int kTextMargin = 8;
constexpr int kRaise = 2;

struct TabItem {
  std::string text;
  LPARAM param = 0;
  int image = -1;
  DWORD state = 0;
};

struct TabState : ControlCore {
  std::vector<TabItem> items;
  int cur = -1;
  SIZE itemSize{0, 0};  // from TCM_SETITEMSIZE; 0: from the text
};

// A height from TCM_SETITEMSIZE counts with or without TCS_FIXEDWIDTH, unlike the width. Without
// one, a line height of 13 gives 19.
int TabHeight(HWND h, TabState* st) {
  return st->itemSize.cy > 0 ? st->itemSize.cy : ControlLineHeight(h, *st) + 6;
}

bool FixedWidth(HWND h, const TabState* st) {
  return st->itemSize.cx > 0 && (GetWindowLongPtr(h, GWL_STYLE) & TCS_FIXEDWIDTH);
}

// Tabs touch each other: texts 30 and 40 pixels wide make tabs of 46 and 56, so the second spans
// 48 to 104. The kRaise pixels left free at the left and above are the room the current tab grows
// into.
RECT ItemRect(HWND h, TabState* st, int index) {
  if (index < 0 || index >= static_cast<int>(st->items.size())) return RECT{0, 0, 0, 0};
  ControlDC dc(h, *st);
  int x = kRaise;
  const int height = TabHeight(h, st);
  // No end condition is needed: index was checked above, so the return is reached.
  for (int i = 0;; ++i) {
    const std::string& t = st->items[static_cast<size_t>(i)].text;
    const int w = FixedWidth(h, st) ? st->itemSize.cx : TextWidth(dc.get(), t, 0, t.size()) + 2 * kTextMargin;
    if (i == index) return RECT{x, kRaise, x + w, kRaise + height};
    x += w;
  }
}

// PtInRect leaves out the right and bottom edges, so a point on the border of two tabs belongs to
// the right one only. -1 means no tab was hit.
int HitTest(HWND h, TabState* st, POINT p) {
  for (int i = 0; i < static_cast<int>(st->items.size()); ++i) {
    const RECT r = ItemRect(h, st, i);
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

LRESULT Notify(HWND h, UINT code) { return NotifyCode(h, code); }

// What a click or key does: ask, switch, tell.
void Select(HWND h, TabState* st, int index) {
  // The arrow keys rely on this test: at either end they pass an index just outside the list.
  // Choosing the current tab again sends nothing.
  if (index < 0 || index >= static_cast<int>(st->items.size()) || index == st->cur) return;
  // A nonzero answer refuses the switch while nothing has changed yet.
  if (Notify(h, TCN_SELCHANGING)) return;
  // The handler may have destroyed the control, so the window is checked before st is written.
  if (!IsWindow(h)) return;
  st->cur = index;
  InvalidateRect(h, nullptr, TRUE);
  // Comes last, so a handler that sends TCM_GETCURSEL already gets the new tab.
  Notify(h, TCN_SELCHANGE);
}

void Paint(HWND h, TabState* st) {
  ControlPaint paint(h, *st);
  if (!paint) return;
  HDC dc = paint.dc();
  RECT c;
  GetClientRect(h, &c);
  // The page's inside belongs to WM_ERASEBKGND, so what an owner paints
  // there stays; the header strip is painted here.
  const int height = TabHeight(h, st);
  HBRUSH back = AskCtlColor(h, dc, WM_CTLCOLORSTATIC);
  RECT strip{c.left, c.top, c.right, kRaise + height};
  FillRect(dc, &strip, back ? back : GetSysColorBrush(COLOR_BTNFACE));
  RECT page{c.left, kRaise + height, c.right, c.bottom};
  DrawEdge(dc, &page, EDGE_RAISED, BF_RECT);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  for (int i = 0; i < static_cast<int>(st->items.size()); ++i) {
    RECT r = ItemRect(h, st, i);
    // With a height of 19 the current tab grows from 2..21 to 0..22. The extra row at the bottom
    // covers the first row of the page frame, which is why the frame is drawn before the tabs.
    if (i == st->cur) {
      InflateRect(&r, kRaise, 0);
      r.top -= kRaise;
      r.bottom += 1;
    }
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    const std::string& t = st->items[static_cast<size_t>(i)].text;
    DrawText(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  }
}

// Fields outside the mask stay as they are: TCM_SETITEM can change one alone, and an inserted tab
// keeps the defaults of TabItem. The state is merged bit by bit: state 5 with mask 3 and new bits
// 2 gives 4 | 2 = 6.
void ReadItem(const TCITEM* in, TabItem* item) {
  if (!in) return;
  if ((in->mask & TCIF_TEXT) && in->pszText) item->text = in->pszText;
  if (in->mask & TCIF_PARAM) item->param = in->lParam;
  if (in->mask & TCIF_IMAGE) item->image = in->iImage;
  if (in->mask & TCIF_STATE) item->state = (item->state & ~in->dwStateMask) | (in->dwState & in->dwStateMask);
}

}  // namespace tab

LRESULT TabProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace tab;
  TabState* st = StateOf<TabState>(h);
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  if (msg == WM_ERASEBKGND) {
    RECT c;
    GetClientRect(h, &c);
    HDC dc = reinterpret_cast<HDC>(wParam);
    HBRUSH back = AskCtlColor(h, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &c, back ? back : GetSysColorBrush(COLOR_BTNFACE));
    return 1;
  }
  LRESULT core = 0;
  if (ControlCoreMessage(h, *st, msg, wParam, lParam, &core)) return core;
  switch (msg) {
    case WM_PAINT:
      Paint(h, st);
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move the focus between controls, and
      // WM_KEYDOWN would not see them.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TakeFocusMessage(*st, msg);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a quick second click selects as well
      const int index = HitTest(h, st, ClientPoint(lParam));
      if (index < 0) return 0;
      if (!TakeFocusOnClick(h)) return 0;
      Select(h, st, index);
      return 0;
    }
    case WM_KEYDOWN:
      // With no tabs cur is -1, and Select turns away both -2 and 0.
      if (wParam == VK_LEFT) Select(h, st, st->cur - 1);
      if (wParam == VK_RIGHT) Select(h, st, st->cur + 1);
      return 0;
    case TCM_GETITEMCOUNT:
      return static_cast<LRESULT>(st->items.size());
    case TCM_INSERTITEM: {
      const int count = static_cast<int>(st->items.size());
      // A position past the end appends: 9 with three tabs becomes 3. A negative one is refused on
      // the next line.
      const int index = std::clamp(static_cast<int>(wParam), 0, count);
      if (static_cast<int>(wParam) < 0) return -1;
      TabItem item;
      ReadItem(reinterpret_cast<const TCITEM*>(lParam), &item);
      st->items.insert(st->items.begin() + index, item);
      // The first tab becomes current. After that the index moves along with its tab: with cur 1,
      // an insertion at 1 makes it 2.
      if (st->cur < 0) st->cur = 0;
      else if (index <= st->cur) ++st->cur;
      InvalidateRect(h, nullptr, TRUE);
      return index;
    }
    case TCM_SETITEM:
    case TCM_GETITEM: {
      const int index = static_cast<int>(wParam);
      auto* io = reinterpret_cast<TCITEM*>(lParam);
      if (!io || index < 0 || index >= static_cast<int>(st->items.size())) return FALSE;
      TabItem& item = st->items[static_cast<size_t>(index)];
      if (msg == TCM_SETITEM) {
        ReadItem(io, &item);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
      }
      if ((io->mask & TCIF_TEXT) && io->pszText) CopyTextOut(item.text, io->pszText, io->cchTextMax);
      if (io->mask & TCIF_PARAM) io->lParam = item.param;
      if (io->mask & TCIF_IMAGE) io->iImage = item.image;
      if (io->mask & TCIF_STATE) io->dwState = item.state & io->dwStateMask;
      return TRUE;
    }
    case TCM_DELETEITEM: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= static_cast<int>(st->items.size())) return FALSE;
      st->items.erase(st->items.begin() + index);
      // With four tabs and cur 2, deleting tab 0 makes cur 1, still the same tab. Deleting the
      // current tab leaves the index to the tab that follows; if it was the last one, the tab
      // before it takes over.
      if (st->items.empty()) st->cur = -1;
      else if (index < st->cur || st->cur >= static_cast<int>(st->items.size())) --st->cur;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      st->items.clear();
      st->cur = -1;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      const int index = static_cast<int>(wParam);
      if (!out || index < 0 || index >= static_cast<int>(st->items.size())) return FALSE;
      *out = ItemRect(h, st, index);
      return TRUE;
    }
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
      return st->cur;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
      const int previous = st->cur;
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= static_cast<int>(st->items.size())) return -1;
      st->cur = index;
      InvalidateRect(h, nullptr, TRUE);
      return previous;
    }
    case TCM_SETITEMSIZE: {
      const SIZE before = st->itemSize;
      // The cast restores the sign of each half, so a negative size fails the tests for > 0 and
      // counts as not set.
      st->itemSize = SIZE{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
      InvalidateRect(h, nullptr, TRUE);
      return MAKELPARAM(before.cx, before.cy);
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!info) return -1;
      const int index = HitTest(h, st, info->pt);
      info->flags = index < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
      return index;
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      // With a tab height of 19, top is 21: a window rectangle of 0, 0, 200, 100 becomes the
      // display rectangle 2, 23, 198, 98, and the other branch leads exactly back.
      const int top = kRaise + TabHeight(h, st);
      if (wParam) {  // display rectangle to window rectangle
        r->top -= top;
        InflateRect(r, 2, 2);
      } else {
        r->top += top;
        InflateRect(r, -2, -2);
      }
      return 0;
    }
    default:
      break;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

}  // namespace jxctl
