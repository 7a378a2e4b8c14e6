// The "ListBox" class: a list of texts with a value each, single, multiple
// (LBS_MULTIPLESEL) or extended (LBS_EXTENDEDSEL) selection, sorted without
// regard to case with LBS_SORT. With LBS_NOTIFY the parent hears of the
// user's selection changes (LBN_SELCHANGE) and double clicks (LBN_DBLCLK);
// changes made by messages are never announced.
#include "platform/ui/ControlCore.h"
#include "platform/ui/ControlItems.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace jxctl {
namespace lst {

// Pixels between a row's left edge and its text. The highlight and the focus frame still cover the
// whole row.
constexpr int kListTextIndent = 2;

// One per window. The indices use -1 for "none", and InsertAt and LB_DELETESTRING must move them
// whenever items shift. In the multiple and extended styles the selection lives in each item's
// selected flag and curSel stays -1.
struct ListState : ControlCore {
  ItemStore items{ODT_LISTBOX};
  int curSel = -1;   // single selection
  int caret = -1;    // the focus item
  int anchor = -1;   // where a shift range starts (extended selection)
  // Index of the first row shown. SetTop keeps it between 0 and the item count less the rows that
  // fit.
  int top = 0;
  // A value above 0 comes from the owner's WM_MEASUREITEM answer or from LB_SETITEMHEIGHT and then
  // overrides the font.
  int itemHeight = 0;  // 0: from the font
  // Set from a press on an item until the button is released or the capture is lost. WM_MOUSEMOVE
  // follows the mouse only in that time.
  bool mouseDown = false;
  bool integralDone = false;
  bool wantsScroll = false;  // made with WS_VSCROLL: the bar shows when the items do not fit
  // SetScrollInfo can show or hide the bar, which resizes the client area and sends WM_SIZE. That
  // leads back through SetTop and Redraw to SyncScrollBar, and this flag ends the loop there.
  bool syncingScroll = false;
  int hExtent = 0;  // LB_SETHORIZONTALEXTENT: how wide the items may be drawn
  int hOffset = 0;  // how far the items are scrolled to the left
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }
// The messages about one current selection (LB_SETCURSEL, LB_SELECTSTRING) refuse when this is
// true, and those about many (LB_SETSEL, LB_GETSELCOUNT, LB_GETSELITEMS) refuse when it is false.
bool MultiSel(HWND h) { return (StyleOf(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool Notifies(HWND h) { return (StyleOf(h) & LBS_NOTIFY) != 0; }
bool OwnerDraw(HWND h) { return (StyleOf(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// Owner-drawn lists without LBS_HASSTRINGS keep only the caller's value per item.
bool HasStrings(HWND h) { return !OwnerDraw(h) || (StyleOf(h) & LBS_HASSTRINGS); }

// Where a new item goes in a sorted list: after the items that are not greater.
int SortedPlace(HWND h, ListState* st, const std::string& text, LPARAM data);

// The rows a list draws itself are the font's cell with a line above and
// below it, where the focus frame goes: the font's descenders fill the cell's
// last line, and a frame drawn over them would cut them. Owner-drawn rows are
// the cell, as the owner is told.
constexpr int kFocusFrameLine = 1;

// With a font cell of 13 pixels a row the list draws itself is 13 + 2 * 1 = 15 high and an
// owner-drawn row is 13. VisibleCount, ItemAt and FitIntegralHeight divide by the result, so it
// must never be 0.
int ItemHeight(HWND h, ListState* st) {
  if (st->itemHeight > 0) return st->itemHeight;
  const int cell = ControlLineHeight(h, *st);
  return OwnerDraw(h) ? cell : cell + 2 * kFocusFrameLine;
}

// Counts whole rows: a client 100 high with rows of 15 gives 6, and the cut seventh row does not
// count. The floor of 1 matters when the window is lower than one row, since EnsureVisible would
// otherwise scroll past the item it should show.
int VisibleCount(HWND h, ListState* st) {
  RECT r;
  GetClientRect(h, &r);
  int n = (r.bottom - r.top) / ItemHeight(h, st);
  return n < 1 ? 1 : n;
}

int Count(ListState* st) { return st->items.Count(); }

void SyncScrollBar(HWND h);

// LBS_NOREDRAW holds back the painting but not the scroll bar, which still has to learn of a new
// count or top.
void Redraw(HWND h) {
  if (!(StyleOf(h) & LBS_NOREDRAW)) InvalidateRect(h, nullptr, TRUE);
  SyncScrollBar(h);
}

// The vertical bar tells the top item, the items that fit and how many there are.
void SyncScrollBar(HWND h) {
  ListState* st = StateOf<ListState>(h);
  // wantsScroll is set late in WM_CREATE, so calls made while the window is still being sized end
  // here.
  if (!st || !st->wantsScroll || st->syncingScroll) return;
  st->syncingScroll = true;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  // With LBS_DISABLENOSCROLL a bar that is not needed is greyed instead of hidden.
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((StyleOf(h) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
  si.nMin = 0;
  // The range includes its last value, so it ends at the last index. With 10 items and 6 visible,
  // nMax 9 and nPage 6 let the thumb reach 9 - 6 + 1 = 4, the same limit as maxTop in SetTop.
  si.nMax = std::max(0, Count(st) - 1);
  si.nPage = static_cast<UINT>(VisibleCount(h, st));
  si.nPos = st->top;
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  st->syncingScroll = false;
}

// Callers may pass any number, as the clamp brings it into range. It repaints just when the top
// moves, so a caller that changed the items themselves must call Redraw as well.
void SetTop(HWND h, ListState* st, int top) {
  int maxTop = std::max(0, Count(st) - VisibleCount(h, st));
  top = std::clamp(top, 0, maxTop);
  if (top != st->top) {
    st->top = top;
    Redraw(h);
  }
}

// Scrolls by the least that brings the item into view. With top 0 and 6 visible rows, index 8
// gives top 8 - 6 + 1 = 3, so rows 3 to 8 show and the item is the last of them.
void EnsureVisible(HWND h, ListState* st, int index) {
  if (index < 0) return;
  int visible = VisibleCount(h, st);
  if (index < st->top) SetTop(h, st, index);
  else if (index >= st->top + visible) SetTop(h, st, index - visible + 1);
}

// Keeps the height a whole number of items unless LBS_NOINTEGRALHEIGHT.
void FitIntegralHeight(HWND h, ListState* st) {
  if (StyleOf(h) & LBS_NOINTEGRALHEIGHT) return;
  RECT client, win;
  GetClientRect(h, &client);
  GetWindowRect(h, &win);
  // For a client 100 high and rows of 15: 6 rows, a wanted height of 90, and the window shrinks by
  // 10. A client lower than one row grows to one row.
  int ih = ItemHeight(h, st);
  int rows = std::max(1, static_cast<int>(client.bottom / ih));
  int want = rows * ih;
  if (want == client.bottom) return;
  // What the window has beyond its client area, borders and bars, is added back because
  // SetWindowPos takes the outer height.
  int frame = (win.bottom - win.top) - client.bottom;
  SetWindowPos(h, nullptr, 0, 0, win.right - win.left, want + frame, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Single selection: the one selected item (or none).
void SelectOnly(ListState* st, int index) {
  // Clears each flag before setting one, so at most one item stays selected. curSel takes the
  // index as given, so callers must pass a valid index or -1.
  for (auto& it : st->items) it.selected = false;
  if (st->items.Has(index)) st->items.At(index).selected = true;
  st->curSel = index;
}

// Taken before a user action, so that NotifySelChange can tell whether the action changed
// anything.
std::vector<bool> Snapshot(ListState* st) {
  std::vector<bool> v;
  for (auto& it : st->items) v.push_back(it.selected);
  return v;
}

// Compares with the state before the action, so a click on the item already selected sends
// nothing. Callers do this last: the parent may destroy the list while it answers, and st must not
// be touched after that.
void NotifySelChange(HWND h, ListState* st, const std::vector<bool>& before, int curBefore) {
  if (!Notifies(h)) return;
  if (Snapshot(st) != before || st->curSel != curBefore) NotifyParent(h, LBN_SELCHANGE);
}

int ItemAt(HWND h, ListState* st, POINT p, bool* outside) {
  RECT r;
  GetClientRect(h, &r);
  int ih = ItemHeight(h, st);
  // Integer division rounds toward zero, so a y of -5 would fall into row 0. A point above the
  // client is therefore given row -1 explicitly.
  int row = p.y < 0 ? -1 : p.y / ih;
  int index = st->top + row;
  bool out = !PtInRect(&r, p) || index < 0 || index >= Count(st);
  if (outside) *outside = out;
  // The result is a valid index even for a point outside, so a drag above or below the list goes
  // on to a nearby item and UserSelect scrolls to it. In an empty list it is 0 and only `outside`
  // tells that no item was hit.
  return std::clamp(index, 0, std::max(0, Count(st) - 1));
}

// What the user's choice of `index` does under the selection style.
void UserSelect(HWND h, ListState* st, int index, bool shift, bool ctrl, bool toggle) {
  if (index < 0 || index >= Count(st)) return;
  DWORD style = StyleOf(h);
  // Leaves before the caret is set, so with LBS_NOSEL a click or key that comes through here does
  // not move the focus item either.
  if (style & LBS_NOSEL) return;
  if (style & LBS_EXTENDEDSEL) {
    // The anchor stays where it is, so each further shift choice measures from the same place:
    // with anchor 2, choosing 5 selects 2 to 5, and choosing 3 next selects 2 to 3. Ctrl held as
    // well keeps what was selected outside the range. Without an anchor the choice falls to the
    // branches below, which set one.
    if (shift && st->anchor >= 0) {
      if (!ctrl)
        for (auto& it : st->items) it.selected = false;
      int a = std::min(st->anchor, index), b = std::max(st->anchor, index);
      for (int i = a; i <= b; ++i) st->items.At(i).selected = true;
    } else if (ctrl) {
      if (toggle) st->items.At(index).selected = !st->items.At(index).selected;
      st->anchor = index;
    } else {
      for (auto& it : st->items) it.selected = false;
      st->items.At(index).selected = true;
      st->anchor = index;
    }
  } else if (style & LBS_MULTIPLESEL) {
    if (toggle) st->items.At(index).selected = !st->items.At(index).selected;
  } else {
    SelectOnly(st, index);
  }
  // The caret follows the choice under every selection style, and WM_MOUSEMOVE compares against it
  // to see whether the drag reached another item.
  st->caret = index;
  EnsureVisible(h, st, index);
  Redraw(h);
}

LRESULT InsertAt(HWND h, ListState* st, int index, LPARAM lParam) {
  ControlItem it;
  // With texts lParam is a string, and null counts as an empty one. Without texts lParam is the
  // caller's value itself and must not be read as a pointer.
  if (HasStrings(h))
    it.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
  else
    it.data = lParam;
  // From here on the index is the place Insert reports, and both the shifts below and the caller's
  // answer use that one.
  index = st->items.Insert(index, std::move(it));
  // Items from the new place onward moved down by one, so the indices go with them and keep naming
  // the same items. An insert at 2 turns a selection of 2 into 3, while -1 stays -1.
  if (st->curSel >= index) ++st->curSel;
  if (st->caret >= index) ++st->caret;
  if (st->anchor >= index) ++st->anchor;
  Redraw(h);
  return index;
}

void PaintList(HWND h, ListState* st) {
  ControlPaint paint(h, *st);
  if (!paint) return;
  HDC dc = paint.dc();
  HBRUSH bg = AskCtlColor(h, dc, WM_CTLCOLORLISTBOX);
  // The text colour is read after the parent was asked, because its WM_CTLCOLORLISTBOX handler may
  // set it in the DC. A disabled list ignores that colour and uses grey.
  COLORREF textColor = IsWindowEnabled(h) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT client;
  GetClientRect(h, &client);
  FillRect(dc, &client, bg);
  SetBkMode(dc, TRANSPARENT);
  int ih = ItemHeight(h, st);
  int th = LineHeightOf(dc);
  for (int i = st->top; i < Count(st); ++i) {
    int y = (i - st->top) * ih;
    // Stops at the first row that starts below the client, so a last row that is partly cut off is
    // still drawn.
    if (y >= client.bottom) break;
    const ControlItem& it = st->items.At(i);
    // A row is as wide as the client or the horizontal extent, whichever is more, moved left by
    // the offset. With a client of 100, an extent of 250 and an offset of 40 it runs from -40 to
    // 210.
    RECT row{client.left - st->hOffset, y, std::max<LONG>(client.right, st->hExtent) - st->hOffset, y + ih};
    if (OwnerDraw(h)) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_LISTBOX;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (it.selected ? ODS_SELECTED : 0u) | (st->focused && i == st->caret ? ODS_FOCUS : 0u) |
                      (IsWindowEnabled(h) ? 0u : ODS_DISABLED);
      dis.hwndItem = h;
      dis.hDC = dc;
      dis.rcItem = row;
      dis.itemData = static_cast<ULONG_PTR>(it.data);
      SendMessage(GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (it.selected) {
      FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, textColor);
    }
    // Centres the text in the row, which leaves the extra line above and below free for the focus
    // frame.
    TextOut(dc, row.left + kListTextIndent, y + (ih - th) / 2, it.text.c_str(), static_cast<int>(it.text.size()));
    if (st->focused && i == st->caret) DrawFocusRect(dc, &row);
  }
}

int SortedPlace(HWND h, ListState* st, const std::string& text, LPARAM data) {
  if (HasStrings(h)) return st->items.SortedPlace(text);
  // The parent compares values it alone understands.
  return st->items.SortedPlaceBy([&](int index) {
    COMPAREITEMSTRUCT ci{};
    ci.CtlType = ODT_LISTBOX;
    ci.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    ci.hwndItem = h;
    ci.itemID1 = static_cast<UINT>(index);
    ci.itemData1 = static_cast<ULONG_PTR>(st->items.At(index).data);
    // The new item has no index yet, which -1 tells the parent. Its value travels in itemData2.
    ci.itemID2 = static_cast<UINT>(-1);
    ci.itemData2 = static_cast<ULONG_PTR>(data);
    HWND parent = GetParent(h);
    // Without a parent to ask, the items compare as equal.
    int c = parent ? static_cast<int>(SendMessage(parent, WM_COMPAREITEM, ci.CtlID, reinterpret_cast<LPARAM>(&ci))) : 0;
    // A parent that destroyed the list took the items with it: stop here.
    return IsWindow(h) ? c : 1;
  });
}

void KeyDown(HWND h, ListState* st, WPARAM vk) {
  int n = Count(st);
  if (n == 0) return;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // Movement starts from the focus item, else from the selected one, else from the first.
  int from = st->caret >= 0 ? st->caret : (st->curSel >= 0 ? st->curSel : 0);
  int to = from;
  switch (vk) {
    case VK_UP: to = from - 1; break;
    // With no focus item yet, Down goes to the first item instead of stepping over it to the
    // second.
    case VK_DOWN: to = st->caret < 0 ? 0 : from + 1; break;
    // A page is one row less than what fits, so one row stays in sight as a guide: 6 visible rows
    // move the focus by 5.
    case VK_PRIOR: to = from - (VisibleCount(h, st) - 1); break;
    case VK_NEXT: to = from + (VisibleCount(h, st) - 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_SPACE:
      if (StyleOf(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
        auto before = Snapshot(st);
        int cur = st->curSel;
        // Passing ctrl and toggle makes the extended style flip this one item and keep the others.
        // The multiple style flips it in any case.
        UserSelect(h, st, from, false, true, true);
        NotifySelChange(h, st, before, cur);
      }
      return;
    default:
      return;
  }
  // The steps above may leave the list at either end, so the target is pulled back to an existing
  // item here.
  to = std::clamp(to, 0, n - 1);
  auto before = Snapshot(st);
  int cur = st->curSel;
  if (StyleOf(h) & LBS_MULTIPLESEL) {
    st->caret = to;  // moving the focus only; Space chooses
    EnsureVisible(h, st, to);
    Redraw(h);
  } else if ((StyleOf(h) & LBS_EXTENDEDSEL) && ctrl && !shift) {
    st->caret = to;
    EnsureVisible(h, st, to);
    Redraw(h);
  } else {
    // In an extended list shift stretches the range from the anchor. In a single selection list
    // UserSelect ignores it.
    UserSelect(h, st, to, shift, false, false);
  }
  NotifySelChange(h, st, before, cur);
}

}  // namespace lst

LRESULT ListBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace lst;
  ListState* st = StateOf<ListState>(h);
  // The code below uses st without testing it for null, so this call must come first.
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  if (LRESULT r; ControlCoreMessage(h, *st, msg, wParam, lParam, &r)) {
    // A new font changes the row height, so the window height has to be fitted again.
    if (msg == WM_SETFONT) FitIntegralHeight(h, st);
    return r;
  }
  switch (msg) {
    case WM_CREATE:
      if (OwnerDraw(h)) {
        // The owner tells the item height once (variable heights are not kept apart yet).
        MEASUREITEMSTRUCT mi{};
        mi.CtlType = ODT_LISTBOX;
        mi.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
        RECT c;
        GetClientRect(h, &c);
        mi.itemWidth = static_cast<UINT>(c.right);
        // The font's height is put in first, so a parent that does not answer leaves a usable
        // value. An answer outside 1 to 255 is ignored and the font goes on deciding.
        mi.itemHeight = static_cast<UINT>(ItemHeight(h, st));
        if (HWND parent = GetParent(h)) SendMessage(parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
        if (mi.itemHeight > 0 && mi.itemHeight < 256) st->itemHeight = static_cast<int>(mi.itemHeight);
      }
      // The owner's row height has to be known before the window is fitted to whole rows.
      FitIntegralHeight(h, st);
      st->wantsScroll = (StyleOf(h) & WS_VSCROLL) != 0;
      SyncScrollBar(h);
      return 0;
    case WM_DESTROY:
      st->items.DeleteAll(h);
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move between its controls and keep typed
      // letters for itself.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      PaintList(h, st);
      return 0;
    case WM_ENABLE:
    case WM_SIZE:
      // A taller window may fit more rows than remain below the top. With 10 items and top 4, room
      // for 8 rows pulls the top back to 2 so that no space is left empty.
      SetTop(h, st, st->top);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
      TakeFocusMessage(*st, msg);
      // Gives the focus frame an item to stand on when the list is entered for the first time.
      if (st->caret < 0 && Count(st) > 0) st->caret = st->curSel >= 0 ? st->curSel : 0;
      Redraw(h);
      if (Notifies(h)) NotifyParent(h, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      TakeFocusMessage(*st, msg);
      Redraw(h);
      if (Notifies(h)) NotifyParent(h, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!TakeFocusOnClick(h)) return 0;
      POINT p = ClientPoint(lParam);
      bool outside = false;
      int index = ItemAt(h, st, p, &outside);
      // A press below the last item neither selects anything nor starts a drag.
      if (outside) return 0;
      auto before = Snapshot(st);
      int cur = st->curSel;
      UserSelect(h, st, index, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true);
      st->mouseDown = true;
      SetCapture(h);
      NotifySelChange(h, st, before, cur);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (st->mouseDown && GetCapture() == h && !(StyleOf(h) & LBS_MULTIPLESEL)) {
        POINT p = ClientPoint(lParam);
        int index = ItemAt(h, st, p, nullptr);
        // Moves within the same item are ignored, so the work below runs once per item reached.
        if (index != st->caret && Count(st) > 0) {
          auto before = Snapshot(st);
          int cur = st->curSel;
          bool extended = (StyleOf(h) & LBS_EXTENDEDSEL) != 0;
          // In an extended list a drag counts as a shift choice, so the range runs from the anchor
          // that the press left.
          UserSelect(h, st, index, extended, false, false);
          NotifySelChange(h, st, before, cur);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (st->mouseDown) {
        // Cleared before the release, since ReleaseCapture itself sends WM_CAPTURECHANGED.
        st->mouseDown = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      st->mouseDown = false;
      return 0;
    case WM_LBUTTONDBLCLK: {
      POINT p = ClientPoint(lParam);
      bool outside = false;
      ItemAt(h, st, p, &outside);
      if (!outside && Notifies(h)) NotifyParent(h, LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN:
      KeyDown(h, st, wParam);
      return 0;
    case WM_CHAR: {
      // A letter goes to the next item starting with it.
      if (wParam < 0x20 || wParam > 0x7E || Count(st) == 0) return 0;
      char key[2] = {static_cast<char>(wParam), 0};
      LRESULT i = st->items.Find(st->caret, key, false);
      if (i == LB_ERR) return 0;
      auto before = Snapshot(st);
      int cur = st->curSel;
      UserSelect(h, st, static_cast<int>(i), false, false, false);
      NotifySelChange(h, st, before, cur);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // Three rows per wheel notch: a delta of 120 moves the top up by 3, and -240 moves it down
      // by 6.
      SetTop(h, st, st->top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
      return 0;
    case WM_HSCROLL: {
      // Sideways by a tenth of the client or to the bar's thumb, within the
      // horizontal extent.
      RECT client;
      GetClientRect(h, &client);
      int offset = st->hOffset;
      // At least one pixel, so that a very narrow list can still be scrolled.
      const int line = std::max<int>(1, client.right / 10);
      switch (LOWORD(wParam)) {
        case SB_LINELEFT: offset -= line; break;
        case SB_LINERIGHT: offset += line; break;
        case SB_PAGELEFT: offset -= client.right; break;
        case SB_PAGERIGHT: offset += client.right; break;
        case SB_LEFT: offset = 0; break;
        case SB_RIGHT: offset = st->hExtent; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: offset = static_cast<short>(HIWORD(wParam)); break;
        default: break;
      }
      // Ends where the right edge of the extent meets the client's: an extent of 250 in a client
      // of 100 allows offsets up to 150. An extent that fits allows just 0.
      offset = std::clamp(offset, 0, std::max<int>(0, st->hExtent - client.right));
      if (offset != st->hOffset) {
        st->hOffset = offset;
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    }
    case LB_SETHORIZONTALEXTENT: {
      const int extent = std::max(0, static_cast<int>(wParam));
      // Setting the same extent again keeps the scroll position, while a different one goes back
      // to the left edge.
      if (extent == st->hExtent) return 0;
      st->hExtent = extent;
      st->hOffset = 0;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case LB_GETHORIZONTALEXTENT:
      return st->hExtent;
    case WM_VSCROLL: {
      int visible = VisibleCount(h, st);
      int top = st->top;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= visible; break;
        case SB_PAGEDOWN: top += visible; break;
        case SB_TOP: top = 0; break;
        // One past the last index on purpose. SetTop turns it into the last full page.
        case SB_BOTTOM: top = Count(st); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top = static_cast<short>(HIWORD(wParam)); break;
        default: break;
      }
      SetTop(h, st, top);
      return 0;
    }

    // ------------------------------------------------------------ contents
    case LB_ADDSTRING: {
      int index = Count(st);
      if (StyleOf(h) & LBS_SORT) {
        const char* text = HasStrings(h) ? reinterpret_cast<const char*>(lParam) : nullptr;
        index = SortedPlace(h, st, text ? text : "", lParam);
        // The parent may have destroyed the list while it compared items, and then st must not be
        // used for the insert.
        if (!IsWindow(h)) return LB_ERR;
      }
      return InsertAt(h, st, index, lParam);
    }
    // Inserts at the given place even with LBS_SORT. An index equal to the count puts the item at
    // the end.
    case LB_INSERTSTRING: {
      int index = static_cast<int>(wParam);
      if (index > Count(st)) return LB_ERR;
      return InsertAt(h, st, index, lParam);
    }
    case LB_DELETESTRING: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= Count(st)) return LB_ERR;
      // The parent is told while the item still exists. It may destroy the list or remove items in
      // its answer, so both are tested again before the erase.
      st->items.TellDeleted(h, index);
      if (!IsWindow(h) || index >= Count(st)) return LB_ERR;
      st->items.Erase(index);
      // An index on the deleted item becomes -1 and a later one moves up by one. Deleting item 2
      // turns a selection of 5 into 4 and a selection of 2 into none.
      auto shift = [&](int& v) {
        if (v == index) v = -1;
        else if (v > index) --v;
      };
      shift(st->curSel);
      shift(st->anchor);
      // The caret is not cleared like the others: it stays at its place, which now holds the next
      // item, and steps back when the last item was deleted. Emptying the list brings it to -1.
      if (st->caret > index || st->caret >= Count(st)) --st->caret;
      SetTop(h, st, st->top);
      Redraw(h);
      return Count(st);
    }
    case LB_RESETCONTENT:
      // On a false answer st is left untouched.
      if (!st->items.DeleteAll(h)) return TRUE;
      st->curSel = st->caret = st->anchor = -1;
      st->top = 0;
      Redraw(h);
      return TRUE;
    case LB_GETCOUNT:
      return Count(st);
    case LB_GETTEXT: {
      int index = static_cast<int>(wParam);
      if (HasStrings(h) || !st->items.Has(index) || !lParam) return st->items.GetText(index, lParam);
      // Without texts the "text" is the item's value.
      LPARAM v = st->items.At(index).data;
      // Copies the value's bytes with no terminator, so the caller's buffer needs sizeof(LPARAM)
      // bytes, the length LB_GETTEXTLEN reports for such a list.
      std::memcpy(reinterpret_cast<void*>(lParam), &v, sizeof v);
      return static_cast<LRESULT>(sizeof v);
    }
    case LB_GETTEXTLEN: {
      int index = static_cast<int>(wParam);
      if (HasStrings(h) || !st->items.Has(index)) return st->items.GetTextLength(index);
      return static_cast<LRESULT>(sizeof(LPARAM));
    }
    case LB_SETITEMDATA:
      return st->items.SetData(static_cast<int>(wParam), lParam);
    case LB_GETITEMDATA:
      return st->items.GetData(static_cast<int>(wParam));
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return st->items.Find(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      if (MultiSel(h)) return LB_ERR;
      LRESULT i = st->items.Find(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
      if (i == LB_ERR) return LB_ERR;
      SelectOnly(st, static_cast<int>(i));
      st->caret = static_cast<int>(i);
      EnsureVisible(h, st, static_cast<int>(i));
      Redraw(h);
      return i;
    }

    // ------------------------------------------------------------ selection
    case LB_SETCURSEL: {
      if (MultiSel(h)) return LB_ERR;
      int index = static_cast<int>(wParam);
      // An index out of range clears the selection just as -1 does, and both answer LB_ERR. The
      // caret stays where it was.
      if (index < -1 || index >= Count(st)) index = -1;
      SelectOnly(st, index);
      if (index >= 0) {
        st->caret = index;
        EnsureVisible(h, st, index);
      }
      Redraw(h);
      return index < 0 ? LB_ERR : index;
    }
    case LB_GETCURSEL:
      // With many items selectable there is no single selection to report, so the answer is the
      // focus item, selected or not.
      if (MultiSel(h)) return st->caret >= 0 ? st->caret : LB_ERR;
      return st->curSel >= 0 ? st->curSel : LB_ERR;
    case LB_SETSEL: {
      if (!MultiSel(h)) return LB_ERR;
      int index = static_cast<int>(lParam);
      if (index < -1 || index >= Count(st)) return LB_ERR;
      // -1 sets or clears all items at once and leaves the caret and the anchor alone.
      if (index == -1) {
        for (auto& it : st->items) it.selected = wParam != 0;
      } else {
        st->items.At(index).selected = wParam != 0;
        st->caret = index;
        // The next shift choice by the user starts its range at this item.
        st->anchor = index;
      }
      Redraw(h);
      return LB_OKAY;
    }
    case LB_GETSEL: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= Count(st)) return LB_ERR;
      return st->items.At(index).selected ? 1 : 0;
    }
    case LB_GETSELCOUNT: {
      if (!MultiSel(h)) return LB_ERR;
      return std::count_if(st->items.begin(), st->items.end(), [](const ControlItem& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
      if (!MultiSel(h)) return LB_ERR;
      int max = static_cast<int>(wParam);
      int* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // Stops when the caller's array is full. The answer is the number of indices written, which
      // is 0 without an array.
      for (int i = 0; i < Count(st) && n < max; ++i)
        if (st->items.At(i).selected && out) out[n++] = i;
      return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!MultiSel(h)) return LB_ERR;
      int a, b;
      bool select;
      if (msg == LB_SELITEMRANGE) {
        // This message packs both ends into the 16-bit halves of lParam, while the EX form has a
        // whole parameter for each.
        a = LOWORD(lParam);
        b = HIWORD(lParam);
        select = wParam != 0;
      } else {
        a = static_cast<int>(wParam);
        b = static_cast<int>(lParam);
        // The order of the two ends carries the meaning: 3 to 7 selects and 7 to 3 clears. It has
        // to be read before the swap below puts them in order.
        select = a <= b;
      }
      if (a > b) std::swap(a, b);
      for (int i = std::max(a, 0); i <= b && i < Count(st); ++i) st->items.At(i).selected = select;
      Redraw(h);
      return LB_OKAY;
    }
    case LB_SETCARETINDEX: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= Count(st)) return LB_ERR;
      st->caret = index;
      EnsureVisible(h, st, index);
      Redraw(h);
      return LB_OKAY;
    }
    case LB_GETCARETINDEX:
      // A list with items but no caret yet answers 0, so the caller gets an index it can use.
      return st->caret >= 0 ? st->caret : (Count(st) ? 0 : LB_ERR);
    case LB_SETANCHORINDEX:
      if (static_cast<int>(wParam) >= Count(st)) return LB_ERR;
      // A negative value removes the anchor, and the next shift choice then sets a new one.
      st->anchor = static_cast<int>(wParam);
      return LB_OKAY;
    case LB_GETANCHORINDEX:
      return st->anchor;

    // ------------------------------------------------------------ geometry
    case LB_SETTOPINDEX: {
      int index = static_cast<int>(wParam);
      // An empty list accepts any index from 0 up. The top may also end lower than asked, since
      // SetTop keeps the last page full: 10 items with 6 visible turn 9 into 4.
      if (index < 0 || (index >= Count(st) && Count(st) > 0)) return LB_ERR;
      SetTop(h, st, index);
      return LB_OKAY;
    }
    case LB_GETTOPINDEX:
      return st->top;
    case LB_GETITEMHEIGHT:
      return ItemHeight(h, st);
    case LB_SETITEMHEIGHT: {
      int hgt = LOWORD(lParam);
      // The same range of 1 to 255 that an owner's WM_MEASUREITEM answer must keep.
      if (hgt <= 0 || hgt > 255) return LB_ERR;
      st->itemHeight = hgt;
      Redraw(h);
      return LB_OKAY;
    }
    case LB_GETITEMRECT: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= Count(st) || !lParam) return LB_ERR;
      RECT client;
      GetClientRect(h, &client);
      int ih = ItemHeight(h, st);
      // The rectangle counts from the top row, so an item scrolled out of view gets coordinates
      // above or below the client instead of an error.
      RECT* r = reinterpret_cast<RECT*>(lParam);
      *r = RECT{client.left, (index - st->top) * ih, client.right, (index - st->top + 1) * ih};
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      POINT p = ClientPoint(lParam);
      bool outside = false;
      int index = ItemAt(h, st, p, &outside);
      // The low word is the nearest item and the high word is 1 when the point is not on an item.
      return MAKELRESULT(index, outside ? 1 : 0);
    }
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace jxctl
