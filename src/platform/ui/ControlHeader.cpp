// The header control: column items laid side by side in display order. A
// click on an item reports HDN_ITEMCLICK; a drag on the three pixels round an
// item's right edge resizes it with HDN_BEGINTRACK, HDN_ITEMCHANGING/CHANGED
// and HDN_ENDTRACK. It paints button faces with the texts unless a subclass
// paints instead; items with HDF_OWNERDRAW are drawn by the parent (WM_DRAWITEM).
#include "platform/ui/HeaderControl.h"

#include "platform/ui/CommCtrl.h"
#include "platform/ui/ControlCore.h"

#include <algorithm>
#include <string>
#include <vector>

namespace jxctl {
namespace hdr {

struct Item {
  int cxy = 0;
  std::string text;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM lParam = 0;
  int image = 0;
  HBITMAP bitmap = nullptr;
};

struct HeaderState : ControlCore {
  std::vector<Item> items;
  // Holds each index from 0 to Count - 1 exactly once. Insert, Delete, TakeIn and
  // HDM_SETORDERARRAY keep it so, and painting and hit testing index items through it without a
  // check.
  std::vector<int> order;  // display position -> item index
  int tracking = -1;       // the item whose divider is dragged
  // The pointer's x and the item's width when the drag began. Each move works from these two, not
  // from the last width, so a step the parent refuses or alters does not shift the later ones.
  int trackStartX = 0;
  int trackStartWidth = 0;
  // The item whose button is held down, or -1. It is painted sunken until the release or the loss
  // of capture.
  int pressed = -1;
};

constexpr int kDividerSlack = 3;

int Count(const HeaderState* st) { return static_cast<int>(st->items.size()); }

// The item's rectangle: items sit side by side in display order.
bool ItemRect(HWND h, const HeaderState* st, int index, RECT* out) {
  if (index < 0 || index >= Count(st)) return false;
  RECT client;
  GetClientRect(h, &client);
  int x = 0;
  // Widths are summed in display order until the item turns up, a negative width counting as 0.
  // With widths 100 and 50 and order {1, 0}, item 1 spans 0 to 50 and item 0 spans 50 to 150.
  for (int idx : st->order) {
    int w = std::max(0, st->items[static_cast<size_t>(idx)].cxy);
    if (idx == index) {
      *out = RECT{x, 0, x + w, client.bottom};
      return true;
    }
    x += w;
  }
  return false;
}

int OrderOf(const HeaderState* st, int index) {
  for (size_t i = 0; i < st->order.size(); ++i)
    if (st->order[i] == index) return static_cast<int>(i);
  return -1;
}

// Answers what the parent returned, or 0 without a parent, which callers take as consent. The
// parent gets the caller's own HDITEM, so its edits come back. It may also destroy the control or
// delete items before this returns, so callers check again before they touch the state.
LRESULT Notify(HWND h, UINT code, int item, HDITEM* pitem = nullptr) {
  NMHEADER nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  nm.hdr.code = code;
  nm.iItem = item;
  nm.iButton = 0;
  nm.pitem = pitem;
  HWND parent = GetParent(h);
  return parent ? SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

// Writes just the fields the caller's mask names. The index must be valid, as HDM_GETITEM checks
// first.
void FillOut(const HeaderState* st, int index, HDITEM* out) {
  const Item& it = st->items[static_cast<size_t>(index)];
  if (out->mask & HDI_WIDTH) out->cxy = it.cxy;
  if (out->mask & HDI_TEXT) CopyTextOut(it.text, out->pszText, out->cchTextMax);
  if (out->mask & HDI_FORMAT) out->fmt = it.fmt;
  if (out->mask & HDI_LPARAM) out->lParam = it.lParam;
  if (out->mask & HDI_IMAGE) out->iImage = it.image;
  if (out->mask & HDI_BITMAP) out->hbm = it.bitmap;
  if (out->mask & HDI_ORDER) out->iOrder = OrderOf(st, index);
}

void TakeIn(HeaderState* st, int index, const HDITEM* in) {
  Item& it = st->items[static_cast<size_t>(index)];
  if (in->mask & HDI_WIDTH) it.cxy = in->cxy;
  // A null text pointer leaves the old text in place even when the mask asks for text.
  if ((in->mask & HDI_TEXT) && in->pszText) it.text = in->pszText;
  if (in->mask & HDI_FORMAT) it.fmt = in->fmt;
  if (in->mask & HDI_LPARAM) it.lParam = in->lParam;
  if (in->mask & HDI_IMAGE) it.image = in->iImage;
  if (in->mask & HDI_BITMAP) it.bitmap = in->hbm;
  if (in->mask & HDI_ORDER) {
    int pos = OrderOf(st, index);
    // The wanted position is clamped to the last place. Moving item 0 to position 2 in {0, 1, 2}
    // first leaves {1, 2} and then gives {1, 2, 0}, so the position counts in the finished order.
    int want = std::clamp(in->iOrder, 0, Count(st) - 1);
    if (pos >= 0 && pos != want) {
      st->order.erase(st->order.begin() + pos);
      st->order.insert(st->order.begin() + want, index);
    }
  }
}

int Insert(HeaderState* st, int at, const HDITEM* in) {
  at = std::clamp(at, 0, Count(st));
  // Indexes from the new one up shift first, so the order still names the same items. Inserting at
  // 1 with order {1, 0, 2} gives {2, 0, 3}, then {2, 1, 0, 3}.
  for (int& idx : st->order)
    if (idx >= at) ++idx;
  st->items.insert(st->items.begin() + at, Item{});
  // A new item goes to the display position of its index unless it names one.
  int pos = std::min(at, static_cast<int>(st->order.size()));
  st->order.insert(st->order.begin() + pos, at);
  // Runs after the order has its entry, because HDI_ORDER looks up the item's present position and
  // moves it from there.
  TakeIn(st, at, in);
  return at;
}

bool Delete(HeaderState* st, int index) {
  if (index < 0 || index >= Count(st)) return false;
  st->items.erase(st->items.begin() + index);
  // The entry is removed before the higher indexes close the gap; the other way round, the old
  // index + 1 would become a second match. Deleting 1 from {2, 1, 0, 3} leaves {2, 0, 3}, then {1,
  // 0, 2}.
  st->order.erase(std::remove(st->order.begin(), st->order.end(), index), st->order.end());
  for (int& idx : st->order)
    if (idx > index) --idx;
  return true;
}

// The item under a point and whether it is on the item's right divider.
int HitTest(HWND h, const HeaderState* st, POINT p, UINT* flags) {
  RECT client;
  GetClientRect(h, &client);
  *flags = HHT_NOWHERE;
  if (p.y < 0 || p.y >= client.bottom) return -1;
  // Dividers first, from the last: a zero-width item's divider stays reachable.
  for (int pos = static_cast<int>(st->order.size()) - 1; pos >= 0; --pos) {
    RECT r;
    int idx = st->order[static_cast<size_t>(pos)];
    ItemRect(h, st, idx, &r);
    // Both ends count: a right edge at 100 is hit from 97 to 103. With widths 100 and 0 both edges
    // lie at 100, and the later item wins.
    if (p.x >= r.right - kDividerSlack && p.x <= r.right + kDividerSlack) {
      *flags = HHT_ONDIVIDER;
      return idx;
    }
  }
  for (int idx : st->order) {
    RECT r;
    ItemRect(h, st, idx, &r);
    // The right edge is excluded, so neighbours never share a pixel and a zero-width item cannot
    // be hit here.
    if (p.x >= r.left && p.x < r.right) {
      *flags = HHT_ONHEADER;
      return idx;
    }
  }
  return -1;
}

void Paint(HWND h, HeaderState* st) {
  ControlPaint paint(h, *st);
  if (!paint) return;
  HDC dc = paint.dc();
  RECT client;
  GetClientRect(h, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // Follows the rightmost item edge. Without items it stays at the client's left, and the closing
  // piece below covers the whole bar.
  LONG end = client.left;
  for (int idx : st->order) {
    RECT r;
    ItemRect(h, st, idx, &r);
    end = std::max(end, r.right);
    const Item& it = st->items[static_cast<size_t>(idx)];
    if (it.fmt & HDF_OWNERDRAW) {
      // The parent draws the item inside the control's frame.
      RECT edge = r;
      DrawEdge(dc, &edge, idx == st->pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
      DRAWITEMSTRUCT di{};
      di.CtlType = ODT_HEADER;
      di.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
      di.itemID = static_cast<UINT>(idx);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = idx == st->pressed ? ODS_SELECTED : 0;
      di.hwndItem = h;
      di.hDC = dc;
      di.rcItem = r;
      di.itemData = static_cast<ULONG_PTR>(it.lParam);
      HWND parent = GetParent(h);
      if (parent) SendMessage(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
      // The parent may destroy the control while it draws, and the loop goes on reading st, so it
      // has to stop here.
      if (!IsWindow(h)) return;
      continue;
    }
    RECT edge = r;
    DrawEdge(dc, &edge, idx == st->pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT text{r.left + 4, r.top, r.right - 4, r.bottom};
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    if ((it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) fmt |= DT_RIGHT;
    else if ((it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) fmt |= DT_CENTER;
    DrawText(dc, it.text.c_str(), -1, &text, fmt);
  }
  // Beyond the last item the bar goes on as an empty raised piece, open to
  // the right, so the header reads as one bar over the whole list.
  if (end < client.right) {
    RECT rest{end, client.top, client.right, client.bottom};
    DrawEdge(dc, &rest, EDGE_RAISED, BF_TOP | BF_LEFT | BF_BOTTOM);
  }
}

// Asks the parent, stores the width, then reports it. A nonzero answer to HDN_ITEMCHANGING keeps
// the old width. The stored value is read back from item.cxy, so the parent can adjust it, for
// example to hold a minimum.
void ChangeWidth(HWND h, HeaderState* st, int index, int width) {
  HDITEM item{};
  item.mask = HDI_WIDTH;
  item.cxy = std::max(0, width);
  if (Notify(h, HDN_ITEMCHANGING, index, &item)) return;
  if (!IsWindow(h) || index >= Count(st)) return;
  st->items[static_cast<size_t>(index)].cxy = item.cxy;
  InvalidateRect(h, nullptr, TRUE);
  Notify(h, HDN_ITEMCHANGED, index, &item);
}

}  // namespace hdr

LRESULT HeaderProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace hdr;
  HeaderState* st = StateOf<HeaderState>(h);
  // The shared control code sees each message before the switch: what ControlStateLife claims goes
  // on to DefWindowProc, and what ControlCoreMessage claims is answered with core.
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  LRESULT core = 0;
  if (ControlCoreMessage(h, *st, msg, wParam, lParam, &core)) return core;
  switch (msg) {
    case HDM_GETITEMCOUNT:
      return Count(st);
    case HDM_INSERTITEM: {
      auto* in = reinterpret_cast<const HDITEM*>(lParam);
      if (!in) return -1;
      // Insert clamps the index, so 99 on a header of three items appends at 3. The answer is the
      // index really used.
      int at = Insert(st, static_cast<int>(wParam), in);
      InvalidateRect(h, nullptr, TRUE);
      return at;
    }
    case HDM_DELETEITEM: {
      bool ok = Delete(st, static_cast<int>(wParam));
      if (ok) InvalidateRect(h, nullptr, TRUE);
      return ok;
    }
    case HDM_GETITEM: {
      auto* out = reinterpret_cast<HDITEM*>(lParam);
      int i = static_cast<int>(wParam);
      if (!out || i < 0 || i >= Count(st)) return FALSE;
      FillOut(st, i, out);
      return TRUE;
    }
    case HDM_SETITEM: {
      auto* in = reinterpret_cast<const HDITEM*>(lParam);
      int i = static_cast<int>(wParam);
      if (!in || i < 0 || i >= Count(st)) return FALSE;
      TakeIn(st, i, in);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case HDM_GETITEMRECT:
      return lParam ? ItemRect(h, st, static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam)) : FALSE;
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->iItem = HitTest(h, st, info->pt, &info->flags);
      return info->iItem;
    }
    case HDM_LAYOUT: {
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      if (!layout || !layout->prc || !layout->pwpos) return FALSE;
      HDC dc = GetDC(h);
      HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
      TEXTMETRIC tm{};
      GetTextMetrics(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(h, dc);
      // The height is the font's line height plus 6, so a 13 pixel line gives 19. The position
      // takes the old top before the rectangle's top moves down by the height, which leaves the
      // caller the space below the header.
      int height = tm.tmHeight + 6;
      RECT* r = layout->prc;
      *layout->pwpos = WINDOWPOS{h, nullptr, r->left, r->top, r->right - r->left, height, 0};
      r->top += height;
      return TRUE;
    }
    case HDM_ORDERTOINDEX: {
      int pos = static_cast<int>(wParam);
      // A position out of range is answered with itself.
      return pos >= 0 && pos < static_cast<int>(st->order.size()) ? st->order[static_cast<size_t>(pos)] : pos;
    }
    case HDM_GETORDERARRAY: {
      auto* out = reinterpret_cast<int*>(lParam);
      if (!out || static_cast<int>(wParam) < Count(st)) return FALSE;
      std::copy(st->order.begin(), st->order.end(), out);
      return TRUE;
    }
    case HDM_SETORDERARRAY: {
      auto* in = reinterpret_cast<const int*>(lParam);
      if (!in || static_cast<int>(wParam) != Count(st)) return FALSE;
      std::vector<int> order(in, in + wParam);
      std::vector<int> sorted = order;
      std::sort(sorted.begin(), sorted.end());
      // Once sorted, the array must read 0, 1, 2 and so on: {2, 0, 1} passes, while {0, 0, 2}
      // fails at the second entry. The old order stays when the check fails.
      for (int i = 0; i < Count(st); ++i)
        if (sorted[static_cast<size_t>(i)] != i) return FALSE;  // not a permutation
      st->order = std::move(order);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p = ClientPoint(lParam);
      UINT flags = 0;
      int idx = HitTest(h, st, p, &flags);
      if (idx < 0) return 0;
      if (flags == HHT_ONDIVIDER) {
        if (msg == WM_LBUTTONDBLCLK) {
          Notify(h, HDN_DIVIDERDBLCLICK, idx);
          return 0;
        }
        HDITEM item{};
        item.mask = HDI_WIDTH;
        item.cxy = st->items[static_cast<size_t>(idx)].cxy;
        if (Notify(h, HDN_BEGINTRACK, idx, &item)) return 0;  // the parent refuses the drag
        if (!IsWindow(h) || idx >= Count(st)) return 0;
        st->tracking = idx;
        st->trackStartX = p.x;
        // The width is read anew, since the parent may have changed it while it handled
        // HDN_BEGINTRACK.
        st->trackStartWidth = st->items[static_cast<size_t>(idx)].cxy;
        // With the capture, moves and the release arrive even when the pointer leaves the header.
        SetCapture(h);
        return 0;
      }
      // With HDS_BUTTONS a double click is one more press and ends in HDN_ITEMCLICK. Without it a
      // single click on an item does nothing and a double click is reported at once.
      if (GetWindowLongPtr(h, GWL_STYLE) & HDS_BUTTONS) {
        st->pressed = idx;
        SetCapture(h);
        InvalidateRect(h, nullptr, TRUE);
      } else if (msg == WM_LBUTTONDBLCLK) {
        Notify(h, HDN_ITEMDBLCLICK, idx);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (st->tracking >= 0) {
        // A width of 80 grabbed at x 100 becomes 110 at x 130; at x 10 the sum is -10 and is
        // raised to 0.
        int w = st->trackStartWidth + ClientPoint(lParam).x - st->trackStartX;
        HDITEM item{};
        item.mask = HDI_WIDTH;
        item.cxy = std::max(0, w);
        int idx = st->tracking;
        // A nonzero answer skips this step while the drag goes on. Otherwise the width, as the
        // parent may have edited it, goes to ChangeWidth.
        if (Notify(h, HDN_TRACK, idx, &item)) return 0;
        if (IsWindow(h) && st->tracking == idx) ChangeWidth(h, st, idx, item.cxy);
      }
      return 0;
    case WM_LBUTTONUP:
      if (st->tracking >= 0) {
        // The index is copied first because ReleaseCapture sends WM_CAPTURECHANGED before it
        // returns, and that handler resets tracking and pressed.
        int idx = st->tracking;
        st->tracking = -1;
        ReleaseCapture();
        HDITEM item{};
        item.mask = HDI_WIDTH;
        // The parent may have deleted items during the drag; an index past the end reports width
        // 0.
        item.cxy = idx < Count(st) ? st->items[static_cast<size_t>(idx)].cxy : 0;
        Notify(h, HDN_ENDTRACK, idx, &item);
      } else if (st->pressed >= 0) {
        int idx = st->pressed;
        st->pressed = -1;
        ReleaseCapture();
        InvalidateRect(h, nullptr, TRUE);
        UINT flags = 0;
        // A click counts only when the button is released over the item it was pressed on, its
        // divider zone included. The notification comes last, so nothing reads the state after the
        // parent has run.
        if (HitTest(h, st, ClientPoint(lParam), &flags) == idx) Notify(h, HDN_ITEMCLICK, idx);
      }
      return 0;
    case WM_RBUTTONUP:
      // The right button anywhere on the header: the owner may open a menu.
      Notify(h, NM_RCLICK, -1);
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window, or to none, ends a drag or press without a
      // notification. A width already set by the moves stays.
      if (reinterpret_cast<HWND>(lParam) != h) {
        st->tracking = -1;
        if (st->pressed >= 0) InvalidateRect(h, nullptr, TRUE);
        st->pressed = -1;
      }
      return 0;
    case WM_PAINT:
      Paint(h, st);
      return 0;
    default:
      break;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

}  // namespace jxctl
