// Menus by handle and the popup menu loop (see Menus.h).
#include "platform/ui/Menus.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiInternal.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Keeps menus in one table by handle and runs the modal loop that shows them as popups. The handle
// functions lock the table briefly, and the loop works on copies of the items, so the owner gets
// its messages with the lock free and may change menus while handling them. TrackPopupMenuEx
// starts RunMenu, which opens the first level and feeds input to OnMouse, OnKey and OnChar; these
// open and close levels or set `done`, and RunMenu then closes everything and answers the chosen
// id. The loop's state belongs to its thread and is reached through t_track.
struct MenuItemRec {
  UINT flags = 0;
  // Holds the command id unless MF_POPUP is set; a popup item uses `sub` instead.
  UINT_PTR id = 0;
  std::string text;
  HMENU sub = nullptr;
  ULONG_PTR data = 0;  // owner-drawn items
};

struct MenuRec {
  std::vector<MenuItemRec> items;
};

// Not recursive: a function that holds it may call Find and Locate, which take no lock, but not
// the public menu functions.
std::mutex g_menuLock;
std::unordered_map<HMENU, std::unique_ptr<MenuRec>>& Menus() {
  static std::unordered_map<HMENU, std::unique_ptr<MenuRec>> menus;
  return menus;
}
// Handles count up in steps of 4 from 0x10000 and are not put back, so the handle of a destroyed
// menu finds nothing instead of a newer menu.
std::atomic<uintptr_t> g_nextMenu{0x10000};

// The caller holds g_menuLock, and the pointer is good only until it lets go.
MenuRec* Find(HMENU menu) {
  auto it = Menus().find(menu);
  return it == Menus().end() ? nullptr : it->second.get();
}

// The item an (item, flags) pair names: by position, or by command id in the
// menu and its submenus. Holds the lock.
bool Locate(HMENU menu, UINT item, UINT flags, MenuRec** owner, size_t* index) {
  MenuRec* m = Find(menu);
  if (!m) return false;
  // A position counts only in the menu itself; submenus are searched by id alone.
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return false;
    *owner = m;
    *index = item;
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItemRec& it = m->items[i];
    // Popup items have no command id and are not matched. The menu's own items are tried before
    // the search goes down into its submenus.
    if (!(it.flags & MF_POPUP) && it.id == item) {
      *owner = m;
      *index = i;
      return true;
    }
  }
  for (const MenuItemRec& it : m->items)
    if ((it.flags & MF_POPUP) && Locate(it.sub, item, flags, owner, index)) return true;
  return false;
}

HMENU NewMenu() {
  HMENU h = reinterpret_cast<HMENU>(g_nextMenu.fetch_add(4));
  std::lock_guard<std::mutex> lock(g_menuLock);
  Menus()[h] = std::make_unique<MenuRec>();
  return h;
}

MenuItemRec MakeItem(UINT flags, UINT_PTR idOrSub, LPCSTR item) {
  MenuItemRec rec;
  // Only the kind and state bits stay with the item.
  rec.flags = flags & ~(MF_BYPOSITION);
  // The flags say what the number means, a submenu's handle or a command id.
  if (flags & MF_POPUP) rec.sub = reinterpret_cast<HMENU>(idOrSub);
  else rec.id = idOrSub;
  // For an owner-drawn item the pointer is the owner's data and is not read as text; other text is
  // copied, so the caller may free it.
  if (flags & MF_OWNERDRAW) rec.data = reinterpret_cast<ULONG_PTR>(item);
  else if (!(flags & (MF_SEPARATOR | MF_BITMAP)) && item) rec.text = item;
  return rec;
}

// ---------------------------------------------------------------- the menu loop

constexpr int kTextMargin = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kArrowSpace = 14;
constexpr int kShortcutGap = 24;  // between an item's text and its shortcut

// One open popup. `items` and `rects` run in parallel, and `hot` indexes both or is -1; whoever
// replaces the items must keep their number.
struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;
  std::vector<MenuItemRec> items;  // copied at opening
  std::vector<RECT> rects;         // client coordinates
  int hot = -1;
  int parentItem = -1;             // the item of the level before that opened it
};

// One run of the menu loop, living on RunMenu's stack. Handlers end the loop by setting `done`;
// the popups themselves close later, in RunMenu.
struct Track {
  HWND owner = nullptr;
  HMENU menu = nullptr;  // the one handed to TrackPopupMenu
  UINT flags = 0;
  // The root popup first and the deepest open submenu last. Opening a level can move the others in
  // memory, so references into it do not survive that.
  std::vector<Level> levels;
  bool done = false;
  // 0 means nothing was chosen.
  UINT chosen = 0;
  // A press outside every popup ends the menu and then goes on to the window
  // under it (another menu-bar button opens its menu with that one click).
  // A press on the window that was under the pointer when the menu opened
  // (the menu-bar button that opened it) only closes it.
  bool replay = false;
  POINT replayAt{};
  int replayButton = 0;
  HWND opener = nullptr;
};

// Null while no menu is open on this thread.
thread_local Track* t_track = nullptr;
std::mutex g_idleLock;
std::function<void(HWND)> g_idle;

bool Notifying(const Track& t) { return !(t.flags & TPM_NONOTIFY); }

std::vector<MenuItemRec> CopyItems(HMENU menu) {
  std::lock_guard<std::mutex> lock(g_menuLock);
  MenuRec* m = Find(menu);
  return m ? m->items : std::vector<MenuItemRec>();
}

// What may be highlighted. An owner-drawn separator may, and so may a greyed item; Choosable is
// stricter and admits neither.
bool Selectable(const MenuItemRec& it) { return !(it.flags & MF_SEPARATOR) || (it.flags & MF_OWNERDRAW); }
bool Choosable(const MenuItemRec& it) {
  return Selectable(it) && !(it.flags & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR));
}

HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// An owner-drawn popup item is known to its owner by the submenu's handle.
UINT ItemIdOf(const MenuItemRec& it) {
  return (it.flags & MF_POPUP) ? static_cast<UINT>(reinterpret_cast<uintptr_t>(it.sub)) : static_cast<UINT>(it.id);
}

SIZE MeasureItem(const Track& t, const MenuItemRec& it, HDC dc) {
  if (it.flags & MF_OWNERDRAW) {
    MEASUREITEMSTRUCT mi{};
    mi.CtlType = ODT_MENU;
    mi.itemID = ItemIdOf(it);
    mi.itemData = it.data;
    // The owner answers in the struct; it starts at zero, so an owner that ignores the message
    // gets an item without size.
    SendMessage(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
    return SIZE{static_cast<LONG>(mi.itemWidth), static_cast<LONG>(mi.itemHeight)};
  }
  if (it.flags & MF_SEPARATOR) return SIZE{0, kSeparatorHeight};
  const size_t tab = it.text.find('\t');
  // Without a tab `tab` is npos, and the label is the whole text.
  const std::string label = it.text.substr(0, tab);
  RECT r{0, 0, 0, 0};
  // An empty label is measured as a blank so that its row still gets a height.
  DrawText(dc, label.empty() ? " " : label.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
  if (tab != std::string::npos) {
    RECT k{0, 0, 0, 0};
    DrawText(dc, it.text.c_str() + tab + 1, -1, &k, DT_SINGLELINE | DT_CALCRECT);
    r.right += kShortcutGap + k.right;
  }
  // A label 60 wide with a shortcut 40 wide gives 60 + 24 + 40 = 124, and 160 with both margins; a
  // submenu adds 14 for its arrow.
  return SIZE{r.right + 2 * kTextMargin + ((it.flags & MF_POPUP) ? kArrowSpace : 0), r.bottom + 6};
}

// Lays the items out in columns (a new column at each menu break) and
// answers the client size.
SIZE LayOut(const Track& t, Level& level) {
  // The popup window does not exist yet, so the text is measured on the screen's device context.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  std::vector<SIZE> sizes;
  for (const MenuItemRec& it : level.items) sizes.push_back(MeasureItem(t, it, dc));
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  level.rects.assign(level.items.size(), RECT{0, 0, 0, 0});
  int x = 0, width = 0, height = 0;
  size_t start = 0;
  // Places the items from `start` up to `end` as one column as wide as its widest item. Items of
  // 100 and 80 wide, then a break and one of 60, all 20 high, give columns at x = 0 and x = 100
  // and a client of 160 by 40.
  auto closeColumn = [&](size_t end) {
    int w = 0, y = 0;
    for (size_t i = start; i < end; ++i) w = std::max<int>(w, sizes[i].cx);
    for (size_t i = start; i < end; ++i) {
      level.rects[i] = RECT{x, y, x + w, y + sizes[i].cy};
      y += sizes[i].cy;
    }
    x += w;
    width = x;
    height = std::max(height, y);
    start = end;
  };
  for (size_t i = 0; i < level.items.size(); ++i)
    if (i > start && (level.items[i].flags & (MF_MENUBREAK | MF_MENUBARBREAK))) closeColumn(i);
  // The last column has no break after it and is closed here. A break on the first item of a
  // column is ignored above, so no column is empty unless the menu is.
  closeColumn(level.items.size());
  // An empty menu still gets one pixel each way, so that a window can be made for it.
  return SIZE{std::max(width, 1), std::max(height, 1)};
}

// Finds nothing while a popup is being created or destroyed, because OpenLevel adds the level
// after making the window and CloseLevelsFrom removes it before destroying it.
Level* LevelOf(HWND window, int* depth = nullptr) {
  if (!t_track) return nullptr;
  for (size_t i = 0; i < t_track->levels.size(); ++i)
    if (t_track->levels[i].window == window) {
      if (depth) *depth = static_cast<int>(i);
      return &t_track->levels[i];
    }
  return nullptr;
}

void DrawArrow(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  int cx = r.right - kArrowSpace / 2 - 2, cy = (r.top + r.bottom) / 2;
  // Four bars, each one pixel wide and 7, 5, 3 and 1 high, make a triangle pointing right.
  for (int k = 0; k < 4; ++k) {
    RECT bar{cx + k, cy - 3 + k, cx + k + 1, cy + 4 - k};
    FillRect(dc, &bar, brush);
  }
  DeleteObject(brush);
}

void PaintLevel(HWND window, Level& level) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(window, &client);
  // The whole background is filled here because WM_ERASEBKGND does nothing.
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < level.items.size(); ++i) {
    const MenuItemRec& it = level.items[i];
    RECT r = level.rects[i];
    // An item can be lit by the loop or by HiliteMenuItem.
    bool hot = static_cast<int>(i) == level.hot || (it.flags & MF_HILITE);
    if (it.flags & MF_OWNERDRAW) {
      DRAWITEMSTRUCT di{};
      di.CtlType = ODT_MENU;
      di.itemID = ItemIdOf(it);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = (hot ? ODS_SELECTED : 0u) | ((it.flags & MF_GRAYED) ? ODS_GRAYED : 0u) |
                     ((it.flags & MF_DISABLED) ? ODS_DISABLED : 0u) | ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0u);
      // For menus the item's window field carries the menu handle.
      di.hwndItem = reinterpret_cast<HWND>(level.menu);
      di.hDC = dc;
      di.rcItem = r;
      di.itemData = it.data;
      SendMessage(t_track->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di));
      // The submenu arrow is the menu's own, over what the owner drew, in
      // the text colour the owner left.
      if (it.flags & MF_POPUP) DrawArrow(dc, r, GetTextColor(dc));
      continue;
    }
    if (it.flags & MF_SEPARATOR) {
      // An etched line, as an etched static's: its shadow over its light edge.
      RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2 + 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    bool grey = (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    // Grey wins over the highlight, so a disabled item stays recognisable under the pointer.
    SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    // The text after a tab is the shortcut, set flush right.
    RECT text{r.left + kTextMargin, r.top, r.right - kTextMargin, r.bottom};
    const size_t tab = it.text.find('\t');
    DrawText(dc, it.text.substr(0, tab).c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (tab != std::string::npos)
      DrawText(dc, it.text.c_str() + tab + 1, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    if (it.flags & MF_CHECKED) {
      // A check mark is a square of six pixels inside the 18 pixel margin left of the text.
      RECT mark{r.left + 6, (r.top + r.bottom) / 2 - 3, r.left + 12, (r.top + r.bottom) / 2 + 3};
      FillRect(dc, &mark, GetSysColorBrush(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    }
    if (it.flags & MF_POPUP) DrawArrow(dc, r, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  }
  // The stock font must not stay selected when the device context is given back.
  SelectObject(dc, oldFont);
  EndPaint(window, &ps);
}

LRESULT MenuWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

void RegisterMenuClass() {
  // Menus may open on several threads; the class is registered by the first.
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS | CS_DROPSHADOW;
    wc.lpfnWndProc = MenuWndProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = JX_MENU_CLASS;
    RegisterClass(&wc);
  });
}

// Places a popup of the given size at the point, aligned by the flags, and
// keeps it on the monitor's work area.
POINT Place(POINT at, SIZE size, UINT flags) {
  POINT p = at;
  if (flags & TPM_RIGHTALIGN) p.x -= size.cx;
  else if (flags & TPM_CENTERALIGN) p.x -= size.cx / 2;
  if (flags & TPM_BOTTOMALIGN) p.y -= size.cy;
  else if (flags & TPM_VCENTERALIGN) p.y -= size.cy / 2;
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfo(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &mi)) {
    const RECT& w = mi.rcWork;
    // A popup 200 wide asked for at x = 1800 on a work area ending at 1920 moves to 1720. The
    // outer max is applied last, so a popup larger than the area keeps its left and top edges on
    // it.
    p.x = std::max<LONG>(w.left, std::min<LONG>(p.x, w.right - size.cx));
    p.y = std::max<LONG>(w.top, std::min<LONG>(p.y, w.bottom - size.cy));
  }
  return p;
}

// Opens one popup and adds it to the track; `parentItem` is -1 for the root. False means that no
// level was added.
bool OpenLevel(HMENU menu, POINT at, UINT alignFlags, int parentItem) {
  Track& t = *t_track;
  // Sent first: the owner may still change the menu before it is laid out.
  SendMessage(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
              MAKELPARAM(parentItem < 0 ? 0 : parentItem, FALSE));
  // The handler may have ended the menu.
  if (!t_track || t.done) return false;
  Level level;
  level.menu = menu;
  // Taken only now, so that changes made by the owner in WM_INITMENUPOPUP show.
  level.items = CopyItems(menu);
  level.parentItem = parentItem;
  SIZE client = LayOut(t, level);
  // One pixel of border on each side.
  SIZE outer{client.cx + 2, client.cy + 2};
  POINT p = Place(at, outer, alignFlags);
  RegisterMenuClass();
  level.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, JX_MENU_CLASS, "", WS_POPUP | WS_BORDER, p.x, p.y,
                                outer.cx, outer.cy, t.owner, nullptr, nullptr, nullptr);
  if (!level.window) return false;
  // Kept aside because `level` is moved into the track next. That comes before showing, so that
  // the first paint finds its level.
  HWND window = level.window;
  t.levels.push_back(std::move(level));
  // Shown without activation, so the owner keeps its active caption and the focus.
  ShowWindow(window, SW_SHOWNA);
  // Only the root popup captures the mouse. It hears the mouse for all levels, and OnMouse works
  // out which popup is meant.
  if (t.levels.size() == 1) SetCapture(window);
  return true;
}

// Closes the deepest popup first, down to `depth` levels left; 0 closes all of them.
void CloseLevelsFrom(size_t depth) {
  Track& t = *t_track;
  while (t.levels.size() > depth) {
    Level level = std::move(t.levels.back());
    // Removed before its window is destroyed, so messages sent by the destruction no longer find
    // the level.
    t.levels.pop_back();
    if (level.window && IsWindow(level.window)) DestroyWindow(level.window);
    if (Notifying(t) && IsWindow(t.owner))
      SendMessage(t.owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(level.menu), 0);
  }
}

void SetHot(size_t depth, int item) {
  Track& t = *t_track;
  if (depth >= t.levels.size()) return;
  Level& level = t.levels[depth];
  // Pointer moves within one item cause neither a repaint nor another WM_MENUSELECT.
  if (level.hot == item) return;
  level.hot = item;
  InvalidateRect(level.window, nullptr, TRUE);
  if (Notifying(t) && item >= 0) {
    const MenuItemRec& it = level.items[static_cast<size_t>(item)];
    // A popup item is reported by position, any other by its command id.
    UINT idOrPos = (it.flags & MF_POPUP) ? static_cast<UINT>(item) : static_cast<UINT>(it.id);
    SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(idOrPos, it.flags & 0xFFFF), reinterpret_cast<LPARAM>(level.menu));
  }
}

void OpenSubmenu(size_t depth, int item) {
  Track& t = *t_track;
  Level& level = t.levels[depth];
  const MenuItemRec& it = level.items[static_cast<size_t>(item)];
  if (!(it.flags & MF_POPUP) || (it.flags & (MF_GRAYED | MF_DISABLED))) return;
  // Only one chain of popups is open at a time, so whatever hangs below this level goes first.
  CloseLevelsFrom(depth + 1);
  RECT r = level.rects[static_cast<size_t>(item)];
  // The submenu starts at the item's top right corner, turned into screen coordinates.
  POINT at{r.right, r.top};
  ClientToScreen(level.window, &at);
  OpenLevel(it.sub, at, TPM_LEFTALIGN | TPM_TOPALIGN, item);
}

void Choose(const MenuItemRec& it) {
  // Only recorded here: the command reaches the owner after the loop has ended and the popups are
  // gone.
  t_track->chosen = static_cast<UINT>(it.id);
  t_track->done = true;
}

// The level and item under a screen point; false outside every popup.
bool HitTest(POINT screen, size_t* depth, int* item) {
  Track& t = *t_track;
  // Deepest first, since a submenu lies over the popup that opened it.
  for (size_t d = t.levels.size(); d-- > 0;) {
    RECT w;
    GetWindowRect(t.levels[d].window, &w);
    if (!PtInRect(&w, screen)) continue;
    POINT p = screen;
    ScreenToClient(t.levels[d].window, &p);
    *depth = d;
    *item = -1;
    // The item stays -1 over a border or separator: the point is inside the menu but on nothing.
    for (size_t i = 0; i < t.levels[d].rects.size(); ++i)
      if (PtInRect(&t.levels[d].rects[i], p) && Selectable(t.levels[d].items[i])) *item = static_cast<int>(i);
    return true;
  }
  return false;
}

// Takes screen coordinates, because with the mouse captured the receiving window says nothing
// about the popup under the pointer.
void OnMouse(UINT msg, POINT screen) {
  Track& t = *t_track;
  size_t depth = 0;
  int item = -1;
  bool inside = HitTest(screen, &depth, &item);
  bool rightCounts = (t.flags & TPM_RIGHTBUTTON) != 0;
  switch (msg) {
    case WM_MOUSEMOVE:
      // Leaving the popups keeps the highlight and any open submenu as they are.
      if (!inside) return;
      // The pointer is on another item than the one whose submenu is open.
      if (item >= 0 && depth + 1 < t.levels.size() && t.levels[depth + 1].parentItem != item)
        CloseLevelsFrom(depth + 1);
      SetHot(depth, item);
      if (item >= 0) OpenSubmenu(depth, item);
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (!inside && !t.done) {  // a click elsewhere cancels
        t.done = true;
        t.replay = true;
        t.replayAt = screen;
        t.replayButton = msg == WM_LBUTTONDOWN ? VK_LBUTTON : VK_RBUTTON;
      }
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      if (msg == WM_RBUTTONUP && !rightCounts) return;
      // A release outside does nothing, so letting go of the button that opened the menu does not
      // close it.
      if (!inside || item < 0) return;
      const MenuItemRec& it = t.levels[depth].items[static_cast<size_t>(item)];
      if (it.flags & MF_POPUP) OpenSubmenu(depth, item);
      else if (Choosable(it)) Choose(it);
      return;
    }
    default:
      return;
  }
}

// The next item that can be highlighted, wrapping at both ends; -1 when there is none.
int NextSelectable(const Level& level, int from, int step) {
  int n = static_cast<int>(level.items.size());
  if (n == 0) return -1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    // From -1 it starts at the first or last item. With four items, 3 going down gives (3 + 1 + 4)
    // % 4 = 0, and 0 going up gives 3.
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (Selectable(level.items[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

void OnKey(WPARAM vk) {
  Track& t = *t_track;
  // Keys go to the deepest popup; at least one level must be open.
  size_t depth = t.levels.size() - 1;
  Level& level = t.levels[depth];
  switch (vk) {
    case VK_DOWN: SetHot(depth, NextSelectable(level, level.hot, 1)); return;
    case VK_UP: SetHot(depth, NextSelectable(level, level.hot, -1)); return;
    case VK_RIGHT:
      if (level.hot >= 0 && (level.items[static_cast<size_t>(level.hot)].flags & MF_POPUP)) {
        OpenSubmenu(depth, level.hot);
        // The submenu may not have opened, for instance when its item is greyed; otherwise its
        // first item is lit.
        if (t_track->levels.size() > depth + 1) SetHot(depth + 1, NextSelectable(t.levels[depth + 1], -1, 1));
      }
      return;
    case VK_LEFT:
      // The root popup stays open on the left key; Escape there ends the menu.
      if (depth > 0) CloseLevelsFrom(depth);
      return;
    case VK_ESCAPE:
      if (depth > 0) CloseLevelsFrom(depth);
      else t.done = true;
      return;
    case VK_RETURN:
      if (level.hot < 0) return;
      if (level.items[static_cast<size_t>(level.hot)].flags & MF_POPUP) {
        OnKey(VK_RIGHT);
      } else if (Choosable(level.items[static_cast<size_t>(level.hot)])) {
        Choose(level.items[static_cast<size_t>(level.hot)]);
      }
      return;
    default:
      return;
  }
}

// A typed character chooses the item whose mnemonic ("&x") it is.
void OnChar(WPARAM ch) {
  Track& t = *t_track;
  size_t depth = t.levels.size() - 1;
  Level& level = t.levels[depth];
  // Case is folded for ASCII alone; other characters must match exactly.
  auto lower = [](unsigned c) { return c < 128 ? static_cast<unsigned>(std::tolower(static_cast<int>(c))) : c; };
  for (size_t i = 0; i < level.items.size(); ++i) {
    const std::string& s = level.items[i].text;
    size_t amp = s.find('&');
    while (amp != std::string::npos && amp + 1 < s.size() && s[amp + 1] == '&') amp = s.find('&', amp + 2);
    // A doubled "&&" is a literal ampersand and is stepped over: in "A && &B" the mnemonic is B.
    if (amp == std::string::npos || amp + 1 >= s.size()) continue;
    if (lower(static_cast<unsigned char>(s[amp + 1])) != lower(static_cast<unsigned>(ch))) continue;
    SetHot(depth, static_cast<int>(i));
    // Handled as if Enter were pressed: a popup opens, a greyed item is only highlighted.
    OnKey(VK_RETURN);
    return;
  }
  // No item text names the character (owner-drawn items have none): the
  // owner answers. High word: 0 ignore, 1 close, 2 execute, 3 select the
  // item in the low word.
  HMENU menu = level.menu;
  LRESULT r = SendMessage(t.owner, WM_MENUCHAR, MAKEWPARAM(static_cast<WORD>(ch), MF_POPUP),
                          reinterpret_cast<LPARAM>(menu));
  // The owner's handler may have ended the menu or closed this level, so everything is looked up
  // again before its answer is used.
  if (!t_track || t_track->done || t_track->levels.size() <= depth || t_track->levels[depth].menu != menu) return;
  int item = static_cast<int>(LOWORD(static_cast<DWORD>(r)));
  switch (HIWORD(static_cast<DWORD>(r))) {
    case MNC_CLOSE:
      OnKey(VK_ESCAPE);
      return;
    case MNC_EXECUTE:
    case MNC_SELECT:
      // The position comes from the owner and may be out of range or on a separator.
      if (item >= static_cast<int>(t_track->levels[depth].items.size()) ||
          !Selectable(t_track->levels[depth].items[static_cast<size_t>(item)]))
        return;
      SetHot(depth, item);
      if (HIWORD(static_cast<DWORD>(r)) == MNC_EXECUTE) OnKey(VK_RETURN);
      return;
    default:
      MessageBeep(0);
      return;
  }
}

LRESULT MenuWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      // A click in the menu must not take activation from the owner.
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      if (Level* level = LevelOf(h)) {
        PaintLevel(h, *level);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if (LevelOf(h)) {
        // Read as signed: with the mouse captured, a point left of or above the popup has negative
        // coordinates, so 0xFFFB is -5.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(h, &p);
        OnMouse(msg, p);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      // The mouse taken by another window ends the menu.
      if (t_track && !t_track->levels.empty() && t_track->levels.front().window == h &&
          reinterpret_cast<HWND>(lParam) != h)
        t_track->done = true;
      return 0;
    default:
      break;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

// Runs the menu until an item is chosen or it is cancelled, and answers the id or 0. Messages for
// other windows are dispatched meanwhile, so the rest of the program keeps working.
UINT RunMenu(HMENU menu, UINT flags, int x, int y, HWND owner) {
  Track track;
  track.owner = owner;
  track.menu = menu;
  track.flags = flags;
  POINT cursor{};
  // Looked up before a popup can cover the window.
  if (GetCursorPos(&cursor)) track.opener = WindowFromPoint(cursor);
  // Set before the first message, so that EndMenu works from a handler and a second menu on this
  // thread is refused.
  t_track = &track;
  if (Notifying(track)) SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
  if (OpenLevel(menu, POINT{x, y}, flags, -1)) {
    MSG msg;
    // The owner or the root popup may be destroyed by any dispatched message.
    while (!track.done && IsWindow(owner) && !track.levels.empty() && IsWindow(track.levels.front().window)) {
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        std::function<void(HWND)> idle;
        {
          std::lock_guard<std::mutex> lock(g_idleLock);
          // Copied and then called without the lock, so the hook may itself call JxOnMenuIdle.
          idle = g_idle;
        }
        if (idle) {
          idle(track.levels.back().window);
          if (track.done) break;
          // With a hook set, a queue still empty after it ran ends the menu; without one,
          // GetMessage below waits.
          if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            track.done = true;  // nothing more will come
            break;
          }
        }
      }
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        // WM_QUIT was meant for the program's main loop, so it is posted again for that loop to
        // find.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      // The menu takes the keyboard while it is open.
      if (IsKeyMessage(msg.message)) {
        if (msg.message == WM_KEYDOWN) OnKey(msg.wParam);
        else if (msg.message == WM_SYSKEYDOWN) track.done = true;
        else if (msg.message == WM_CHAR) OnChar(msg.wParam);
        else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
        }
        // Produces the WM_CHAR that a later turn hands to OnChar.
        if (msg.message == WM_KEYDOWN) TranslateMessage(&msg);
        continue;
      }
      DispatchMessage(&msg);
    }
  }
  // Released only while the root popup still holds it; by now another window may have the mouse.
  if (GetCapture() && !track.levels.empty() && GetCapture() == track.levels.front().window) ReleaseCapture();
  // Must come before t_track is cleared, since closing levels works through it.
  CloseLevelsFrom(0);
  t_track = nullptr;
  if (Notifying(track) && IsWindow(owner)) SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
  // Tested with the popups gone, so the point finds the window that was beneath them.
  if (track.replay && track.opener && WindowFromPoint(track.replayAt) == track.opener) track.replay = false;
  if (track.replay) {
    // A release that came with the press (both before the menu closed) is
    // given again as well, so the window hears a whole click.
    const bool held = (GetAsyncKeyState(track.replayButton) & 0x8000) != 0;
    JxInputMouseButton(track.replayAt, track.replayButton, true);
    if (!held) JxInputMouseButton(track.replayAt, track.replayButton, false);
  }
  return track.chosen;
}

}  // namespace

// Bars and popups are the same kind of record; the use made of the handle tells them apart.
HMENU CreatePopupMenu() { return NewMenu(); }
HMENU CreateMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
  std::vector<HMENU> subs;
  {
    std::lock_guard<std::mutex> lock(g_menuLock);
    MenuRec* m = Find(menu);
    if (!m) return FALSE;
    for (const MenuItemRec& it : m->items)
      if (it.flags & MF_POPUP) subs.push_back(it.sub);
    Menus().erase(menu);
  }
  // Submenus are destroyed after the lock is released, because the call takes it again. The menu
  // has already left the table, so a handle met twice simply fails the second time.
  for (HMENU s : subs) DestroyMenu(s);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard<std::mutex> lock(g_menuLock);
  return Find(menu) ? TRUE : FALSE;
}

// Inserts before the item that `position` names; 0xFFFFFFFF means at the end.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, LPCSTR item) {
  std::lock_guard<std::mutex> lock(g_menuLock);
  MenuRec* m = Find(menu);
  if (!m) return FALSE;
  // A submenu must exist before it is attached.
  if ((flags & MF_POPUP) && !Find(reinterpret_cast<HMENU>(idOrSub))) return FALSE;
  MenuItemRec rec = MakeItem(flags, idOrSub, item);
  size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    // A position beyond the end appends.
    if (position != 0xFFFFFFFFu) at = std::min<size_t>(position, m->items.size());
  } else if (position != 0xFFFFFFFFu) {
    MenuRec* owner = nullptr;
    size_t index = 0;
    if (Locate(menu, position, MF_BYCOMMAND, &owner, &index)) {
      // The id may be found in a submenu, and the new item then goes there. An unknown id appends
      // to the menu itself.
      owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), rec);
      return TRUE;
    }
  }
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), rec);
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSub, LPCSTR item) {
  return InsertMenu(menu, 0xFFFFFFFFu, flags | MF_BYPOSITION, idOrSub, item);
}

namespace {
BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroy) {
  HMENU sub = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_menuLock);
    MenuRec* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
    if (owner->items[index].flags & MF_POPUP) sub = owner->items[index].sub;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // Outside the lock, which DestroyMenu takes. RemoveMenu leaves the submenu alive, and the caller
  // must destroy or attach it again.
  if (destroy && sub) DestroyMenu(sub);
  return TRUE;
}
}  // namespace

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, false); }
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, true); }

int GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::mutex> lock(g_menuLock);
  MenuRec* m = Find(menu);
  // -1 for an unknown menu, as distinct from 0 for an empty one.
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard<std::mutex> lock(g_menuLock);
  MenuRec* m = Find(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0xFFFFFFFFu;
  const MenuItemRec& it = m->items[static_cast<size_t>(position)];
  // Popup items answer the same as a position out of range.
  return (it.flags & MF_POPUP) ? 0xFFFFFFFFu : static_cast<UINT>(it.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard<std::mutex> lock(g_menuLock);
  MenuRec* m = Find(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
  const MenuItemRec& it = m->items[static_cast<size_t>(position)];
  return (it.flags & MF_POPUP) ? it.sub : nullptr;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info) {
  if (!info || info->cbSize != kMenuItemInfoSize) return FALSE;
  std::lock_guard<std::mutex> lock(g_menuLock);
  MenuRec* owner = nullptr;
  size_t index = 0;
  if (!Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index)) return FALSE;
  const MenuItemRec& it = owner->items[index];
  if (info->fMask & MIIM_FTYPE)
    info->fType = it.flags & (MFT_OWNERDRAW | MFT_SEPARATOR | MFT_MENUBREAK | MF_MENUBARBREAK);
  if (info->fMask & MIIM_STATE) info->fState = it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  if (info->fMask & MIIM_ID) info->wID = (it.flags & MF_POPUP) ? 0u : static_cast<UINT>(it.id);
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = (it.flags & MF_POPUP) ? it.sub : nullptr;
  if (info->fMask & MIIM_DATA) info->dwItemData = it.data;
  if (info->fMask & MIIM_STRING) {
    const bool text = !(it.flags & (MF_OWNERDRAW | MF_SEPARATOR));
    const UINT length = text ? static_cast<UINT>(it.text.size()) : 0u;
    if (info->dwTypeData && info->cch > 0) {
      // With room for 5 and the text "Options", four letters and the terminator are copied.
      const UINT n = std::min(length, info->cch - 1);
      if (text) std::memcpy(info->dwTypeData, it.text.data(), n);
      info->dwTypeData[n] = '\0';
    }
    // The full length is reported even when the text was cut or no buffer was given, so a first
    // call can ask how much room is needed.
    info->cch = length;
  }
  return TRUE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard<std::mutex> lock(g_menuLock);
  MenuRec* owner = nullptr;
  size_t index = 0;
  if (!Locate(menu, item, flags, &owner, &index)) return 0xFFFFFFFFu;
  const MenuItemRec& it = owner->items[index];
  // The low byte holds the plain state; the separator, owner-draw and default bits lie above it
  // and are added one by one.
  UINT state = it.flags & 0xFF;
  if (it.flags & MF_SEPARATOR) state |= MF_SEPARATOR;
  if (it.flags & MF_OWNERDRAW) state |= MF_OWNERDRAW;
  if (it.flags & MF_DEFAULT) state |= MF_DEFAULT;
  if (it.flags & MF_POPUP) {
    MenuRec* sub = Find(it.sub);
    // For a popup the upper bits carry the number of its items instead: three items give 0x310,
    // where 0x10 is MF_POPUP.
    state = (state & 0xFF) | ((sub ? static_cast<UINT>(sub->items.size()) : 0u) << 8);
  }
  return state;
}

int GetMenuString(HMENU menu, UINT item, LPSTR text, int max, UINT flags) {
  std::lock_guard<std::mutex> lock(g_menuLock);
  MenuRec* owner = nullptr;
  size_t index = 0;
  if (!Locate(menu, item, flags, &owner, &index)) return 0;
  const std::string& s = owner->items[index].text;
  // Without a buffer the full length is answered, otherwise the number of characters copied.
  if (!text || max <= 0) return static_cast<int>(s.size());
  size_t n = std::min<size_t>(s.size(), static_cast<size_t>(max - 1));
  std::memcpy(text, s.data(), n);
  text[n] = '\0';
  return static_cast<int>(n);
}

namespace {
// Changes state bits of an item; the previous bits under the mask, or -1.
UINT ChangeState(HMENU menu, UINT item, UINT flags, UINT mask, UINT value) {
  std::lock_guard<std::mutex> lock(g_menuLock);
  MenuRec* owner = nullptr;
  size_t index = 0;
  if (!Locate(menu, item, flags, &owner, &index)) return 0xFFFFFFFFu;
  UINT old = owner->items[index].flags & mask;
  // Bits outside the mask keep their values, so checking an item does not enable it.
  owner->items[index].flags = (owner->items[index].flags & ~mask) | (value & mask);
  return old;
}

// An open popup of the menu shows the change.
void RefreshOpen(HMENU menu) {
  if (!t_track) return;
  for (Level& level : t_track->levels)
    if (level.menu == menu) {
      // CopyItems takes the menu lock, so callers come here only after ChangeState has let it go.
      std::vector<MenuItemRec> fresh = CopyItems(menu);
      // Taken over only when the number of items is the same, because the rectangles were laid out
      // for the old ones.
      if (fresh.size() == level.items.size()) level.items = fresh;
      InvalidateRect(level.window, nullptr, TRUE);
    }
}
}  // namespace

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  // MF_ENABLED is 0, so enabling clears both the grey and the disabled bit.
  UINT r = ChangeState(menu, item, enable & MF_BYPOSITION, MF_GRAYED | MF_DISABLED, enable);
  RefreshOpen(menu);
  return r;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  UINT r = ChangeState(menu, item, check & MF_BYPOSITION, MF_CHECKED, check);
  RefreshOpen(menu);
  return r;
}

BOOL HiliteMenuItem(HWND /*hwnd*/, HMENU menu, UINT item, UINT hilite) {
  UINT r = ChangeState(menu, item, hilite & MF_BYPOSITION, MF_HILITE, hilite);
  RefreshOpen(menu);
  return r == 0xFFFFFFFFu ? FALSE : TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS /*params*/) {
  // One menu at a time on a thread.
  if (t_track || !IsMenu(menu) || !IsWindow(owner)) return FALSE;
  UINT chosen = RunMenu(menu, flags, x, y, owner);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted and not sent, so the command is handled once this call has returned to the program's
  // message loop.
  if (chosen && !(flags & TPM_NONOTIFY) && IsWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner, const RECT* /*rect*/) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
  if (!t_track) return FALSE;
  // Only asks the loop to stop; RunMenu closes the popups when control comes back to it.
  t_track->done = true;
  return TRUE;
}

// One hook serves all threads, and setting another replaces it. It runs when a menu's message
// queue is empty and gets the deepest popup's window.
void JxOnMenuIdle(std::function<void(HWND popup)> idle) {
  std::lock_guard<std::mutex> lock(g_idleLock);
  g_idle = std::move(idle);
}

HWND JxOpenMenuWindow() { return t_track && !t_track->levels.empty() ? t_track->levels.back().window : nullptr; }

// Answers the menu the loop was started with, even while a submenu is open.
HMENU JxTrackedMenu(HWND owner) {
  if (!t_track || !owner || t_track->owner != owner) return nullptr;
  return t_track->menu;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  // Tested before the window lock is taken, so the menu lock is not taken inside it.
  if (menu && !IsMenu(menu)) return FALSE;
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w || !jxui::IsTopLevel(w) || (w->style & WS_CHILD)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only the handle is stored; the menu shown before is not destroyed and stays the caller's to
  // free.
  w->menuBar = menu;
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  return w && jxui::IsTopLevel(w) && !(w->style & WS_CHILD) ? w->menuBar : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) { return IsWindow(hwnd); }
