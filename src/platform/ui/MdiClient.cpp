// The MDI client window and the default procedures of MDI frames and
// children (see Mdi.h).
#include "platform/ui/Mdi.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiInternal.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Entries of the window menu: at most this many children are listed.
constexpr size_t kMdiMenuEntries = 9;

// One client window's bookkeeping, kept in the window's extra bytes from WM_NCCREATE until
// WM_NCDESTROY frees it. The client, frame and child procedures fetch it through MdiStateOf.
// Activate switches the active child and sends messages while doing so, so application code can
// run and re-enter these functions halfway. Handles held here can outlive their windows and are
// tested before use.
struct MdiState {
  HWND frame = nullptr;
  HMENU windowMenu = nullptr;
  // The child at index i of `children` has the id idFirstChild + i, and its window menu entry
  // carries that id as its command.
  UINT idFirstChild = 0;
  // May name a hidden child (see HandOn).
  HWND active = nullptr;
  std::vector<HWND> children;  // creation order; the ids follow it
  // Counts the children placed by default; CreateChild takes it modulo 8 for the offset.
  int cascadeNext = 0;
  bool menuSeparator = false;  // the window menu holds our separator
};

// Answers null for a window that is not an MDI client, so the frame and child procedures can ask
// about whatever window they have. The extra bytes are read only after the class test, since
// another class may keep something else there.
MdiState* MdiStateOf(HWND client) {
  if (!client) return nullptr;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(client);
    if (!w || jxui::Lower(w->cls->name) != "mdiclient" || w->extra.size() < sizeof(LONG_PTR)) return nullptr;
  }
  return reinterpret_cast<MdiState*>(GetWindowLongPtr(client, 0));
}

// A window can still be found while it is being torn down; the destroying flag keeps such a one
// from being listed, activated or placed.
bool Usable(HWND h) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(h);
  return w && !w->destroying;
}

// Screens the handles that arrive in WM_MDI messages: a dying window, another client's child or a
// plain control in this client fails.
bool IsMdiChildOf(HWND client, HWND h) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(h);
  return w && !w->destroying && w->parent == client && (w->exStyle & WS_EX_MDICHILD);
}

// Adds a child once. Both Activate and CreateChild call it, because messages sent during creation
// can activate the child before CreateWindowEx has returned.
void Listed(MdiState* st, HWND child) {
  if (std::find(st->children.begin(), st->children.end(), child) == st->children.end()) st->children.push_back(child);
}

// The client's children in z-order, topmost first; `visibleOnly` leaves out
// hidden ones.
std::vector<HWND> ZOrder(HWND client, MdiState* st, bool visibleOnly) {
  std::vector<HWND> out;
  for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    // The client may hold windows that were not registered as children, such as plain controls;
    // they are passed over.
    if (std::find(st->children.begin(), st->children.end(), h) == st->children.end()) continue;
    if (!Usable(h)) continue;
    // Tests the child's own style bit and not IsWindowVisible, so children still count while the
    // client or frame is hidden.
    if (visibleOnly && !(GetWindowLongPtr(h, GWL_STYLE) & WS_VISIBLE)) continue;
    out.push_back(h);
  }
  return out;
}

RECT ClientArea(HWND client) {
  RECT r{};
  GetClientRect(client, &r);
  return r;
}

// Where a maximised child stands: its frame just outside the client area.
RECT MaximizedChildRect(HWND client, HWND child) {
  // The state bits are masked out so that the insets are those of the normal frame, whatever state
  // the child is in now.
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(child, GWL_STYLE)) & ~(WS_MINIMIZE | WS_MAXIMIZE);
  DWORD ex = static_cast<DWORD>(GetWindowLongPtr(child, GWL_EXSTYLE));
  RECT in = jxui::NcInsets(style, ex, false, false);
  RECT c = ClientArea(client);
  // With a client of 800 by 600 and insets of 4 left, 23 top, 4 right and 4 bottom, this gives
  // (-4, -23, 804, 604): the child's inner area covers the client exactly and its frame is clipped
  // away.
  return RECT{c.left - in.left, c.top - in.top, c.right + in.right, c.bottom + in.bottom};
}

// Rebuilds the listing from scratch: first the old entries and separator go, then the shown
// children are appended. Entries are recognised by their command id, so the application's own
// items must keep out of the range that starts at idFirstChild.
void RefreshWindowMenu(MdiState* st) {
  HMENU menu = st->windowMenu;
  if (!menu || !IsMenu(menu)) return;
  // Take out what an earlier listing put in.
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    // A submenu answers -1 here and is left alone. The loop runs from the end so that a deletion
    // does not shift the positions still to be looked at.
    UINT id = GetMenuItemID(menu, i);
    if (id != static_cast<UINT>(-1) && id >= st->idFirstChild && id < st->idFirstChild + kMdiMenuEntries)
      DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
  }
  // The separator was appended just ahead of the entries, so with them gone it is looked for at
  // the end of the menu.
  if (st->menuSeparator) {
    int last = GetMenuItemCount(menu) - 1;
    if (last >= 0 && (GetMenuState(menu, static_cast<UINT>(last), MF_BYPOSITION) & MF_SEPARATOR))
      DeleteMenu(menu, static_cast<UINT>(last), MF_BYPOSITION);
    st->menuSeparator = false;
  }
  std::vector<HWND> listed;
  for (HWND h : st->children)
    if (Usable(h) && (GetWindowLongPtr(h, GWL_STYLE) & WS_VISIBLE)) listed.push_back(h);
  // With no child to list, the menu is left without a separator too.
  if (listed.empty()) return;
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  st->menuSeparator = true;
  // The digit counts the listed children, while the id comes from the child. With A, a hidden B
  // and C, the entry for C reads "&2" but carries idFirstChild + 2.
  for (size_t i = 0; i < listed.size() && i < kMdiMenuEntries; ++i) {
    int n = GetWindowTextLength(listed[i]);
    std::string title(static_cast<size_t>(n) + 1, '\0');
    // The buffer has one character more than the title for the terminator; afterwards it shrinks
    // to what was really copied, which may be less than the length asked for before.
    title.resize(static_cast<size_t>(std::max(0, GetWindowText(listed[i], title.data(), n + 1))));
    std::string text = "&" + std::to_string(i + 1) + " " + title;
    UINT flags = MF_STRING | (listed[i] == st->active ? MF_CHECKED : MF_UNCHECKED);
    AppendMenu(menu, flags, static_cast<UINT_PTR>(GetDlgCtrlID(listed[i])), text.c_str());
  }
}

// Gives the children their ids again in creation order, so they stay
// consecutive after one went.
void Renumber(MdiState* st) {
  UINT id = st->idFirstChild;
  // Ids 100, 101 and 102 become 100 and 101 when the middle child goes. Menu entries hold a copy
  // of the id, so the window menu has to be refreshed after this.
  for (HWND h : st->children) SetWindowLongPtr(h, GWLP_ID, static_cast<LONG_PTR>(id++));
}

// Asks about the root window above the client, which need not be the client's direct parent.
bool FrameIsActive(HWND client) {
  HWND top = GetAncestor(client, GA_ROOT);
  return top && GetActiveWindow() == top;
}

// Makes `child` the active one, or none when it is null: the old child is told first, then the new
// one is raised, told and focused. Each message may destroy windows or activate another child,
// hence the repeated tests of IsWindow and st->active.
void Activate(HWND client, MdiState* st, HWND child) {
  // Also ends the recursion when the SetFocus below comes back through the child's WM_SETFOCUS.
  if (st->active == child) return;
  HWND old = st->active;
  if (old && !IsWindow(old)) old = nullptr;
  // Read before any message goes out, because a handler could change the old child's state.
  bool oldMaximized = old && IsZoomed(old);
  // Set before the messages, so that code called from them already sees the new active child.
  st->active = child;
  if (old) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    // Both children get the same pair: the one losing activation in wParam, the one gaining it in
    // lParam.
    SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  // Either nobody follows, or a handler has destroyed the child or activated another one; only the
  // check mark in the menu is left to update.
  if (!child || !IsWindow(child) || st->active != child) {
    RefreshWindowMenu(st);
    return;
  }
  Listed(st, child);
  // One maximised child stays maximised: the next active one takes its place.
  if (oldMaximized && old != child && !IsZoomed(child) && (GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE))
    ShowWindow(child, SW_SHOWMAXIMIZED);
  // Showing the child maximised sends it messages as well, so the test is made again.
  if (!IsWindow(child) || st->active != child) return;
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  bool frameActive = FrameIsActive(client);
  // The caption is drawn active only while the frame itself is the active window.
  SendMessage(child, WM_NCACTIVATE, frameActive ? TRUE : FALSE, 0);
  SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  if (IsWindow(child) && st->active == child && frameActive && IsWindowVisible(child)) {
    HWND focus = GetFocus();
    // Focus already on a control inside the child stays there.
    if (focus != child && !IsChild(child, focus)) SetFocus(child);
  }
  RefreshWindowMenu(st);
}

// The active child is hidden or destroyed: the next one in z-order that
// shows takes over. A hidden one that no other can replace stays the active
// one, so that it is active still when it shows again; a destroyed one
// leaves none.
void HandOn(HWND client, MdiState* st, HWND leaving, bool destroyed) {
  // Hiding or closing a child that is not active changes nothing for the others.
  if (st->active != leaving) return;
  HWND next = nullptr;
  // The leaving child may still be shown and listed at this point, so it is skipped by name.
  for (HWND h : ZOrder(client, st, true))
    if (h != leaving) {
      next = h;
      break;
    }
  if (next || destroyed) Activate(client, st, next);
}

// The active child shows again: it takes back the focus it gave up when it
// was hidden, unless the person went to another control meanwhile.
void ShownAgain(HWND client, MdiState* st, HWND child) {
  if (st->active != child || !FrameIsActive(client) || !IsWindowVisible(child)) return;
  HWND focus = GetFocus();
  // No focus at all, or focus on the client or frame, counts as nobody having taken it.
  if (focus && focus != client && focus != st->frame) return;
  SetFocus(child);
}

// Runs on WM_DESTROY, after HandOn has picked a successor. Ids are given out before the menu is
// rebuilt, because the entries copy them.
void Forget(MdiState* st, HWND child) {
  auto it = std::find(st->children.begin(), st->children.end(), child);
  if (it == st->children.end()) return;
  st->children.erase(it);
  if (st->active == child) st->active = nullptr;
  Renumber(st);
  RefreshWindowMenu(st);
}

// Lines up minimised children from the bottom left, filling rows upwards. Creation order is used,
// so an icon's place does not depend on which child was active last.
void ArrangeIconic(HWND client, MdiState* st) {
  RECT c = ClientArea(client);
  int w = GetSystemMetrics(SM_CXMINIMIZED), h = GetSystemMetrics(SM_CYMINIMIZED);
  int x = c.left, y = c.bottom - h;
  for (HWND child : st->children) {
    if (!Usable(child) || !IsIconic(child)) continue;
    SetWindowPos(child, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    x += w;
    // In a client 500 wide and 300 high with icons of 160 by 30, three stand at x = 0, 160 and
    // 320; x = 480 leaves no room, so the fourth goes to x = 0, one row up at y = 240.
    if (x + w > c.right && x > c.left) {
      x = c.left;
      y -= h;
    }
  }
}

// The children that cascading and tiling place: shown, not minimised, and
// (when asked) enabled.
std::vector<HWND> Placeable(HWND client, MdiState* st, bool skipDisabled) {
  std::vector<HWND> out;
  for (HWND h : ZOrder(client, st, true)) {
    if (IsIconic(h)) continue;
    if (skipDisabled && !IsWindowEnabled(h)) continue;
    out.push_back(h);
  }
  return out;
}

// Run before cascading and tiling, which would otherwise give a new size to a child that still
// counts as maximised.
void RestoreMaximized(MdiState* st) {
  if (st->active && IsWindow(st->active) && IsZoomed(st->active)) ShowWindow(st->active, SW_SHOWNOACTIVATE);
}

BOOL Cascade(HWND client, MdiState* st, UINT how) {
  RestoreMaximized(st);
  std::vector<HWND> list = Placeable(client, st, (how & MDITILE_SKIPDISABLED) != 0);
  if (list.empty()) return FALSE;
  RECT c = ClientArea(client);
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  // At least one pixel, even when the client has no size yet.
  int cw = std::max<int>(1, (c.right - c.left) * 3 / 4), ch = std::max<int>(1, (c.bottom - c.top) * 3 / 4);
  // The bottom of the z-order first, so the active child ends on top.
  int n = 0;
  for (auto it = list.rbegin(); it != list.rend(); ++it, ++n) {
    int off = n * step;
    // With a client of 800 by 600 the children are 600 by 450. At a step of 30 the sixth stands at
    // 150 and just fits (150 + 450 = 600); the seventh would reach 630 and goes to the corner.
    if (off + cw > c.right || off + ch > c.bottom) off = 0;
    SetWindowPos(*it, HWND_TOP, c.left + off, c.top + off, cw, ch, SWP_NOACTIVATE);
  }
  return TRUE;
}

BOOL Tile(HWND client, MdiState* st, UINT how) {
  RestoreMaximized(st);
  std::vector<HWND> list = Placeable(client, st, (how & MDITILE_SKIPDISABLED) != 0);
  if (list.empty()) return FALSE;
  RECT c = ClientArea(client);
  int count = static_cast<int>(list.size());
  // The number of lines is the whole part of the square root of the count. Seven children give two
  // lines of at most four, so four and then three.
  int lines = 1;
  while ((lines + 1) * (lines + 1) <= count) ++lines;
  bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
  // Horizontal tiling stacks rows (full width); vertical puts columns side by side.
  int perLine = (count + lines - 1) / lines;
  int width = c.right - c.left, height = c.bottom - c.top;
  int i = 0;
  for (int line = 0; line < lines && i < count; ++line) {
    int inLine = std::min(perLine, count - i);
    if (line == lines - 1) inLine = count - i;
    // Sizes are divided by the children really in this line, so a shorter last line still fills
    // its whole length. Division rounds down, and a few pixels may stay free at the edge.
    for (int k = 0; k < inLine; ++k, ++i) {
      RECT r;
      if (horizontal) {
        int rowH = height / lines, colW = width / inLine;
        r = RECT{c.left + k * colW, c.top + line * rowH, c.left + (k + 1) * colW, c.top + (line + 1) * rowH};
      } else {
        int colW = width / lines, rowH = height / inLine;
        r = RECT{c.left + line * colW, c.top + k * rowH, c.left + (line + 1) * colW, c.top + (k + 1) * rowH};
      }
      SetWindowPos(list[static_cast<size_t>(i)], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  return TRUE;
}

HWND CreateChild(HWND client, MdiState* st, const MDICREATESTRUCT* mcs) {
  DWORD clientStyle = static_cast<DWORD>(GetWindowLongPtr(client, GWL_STYLE));
  DWORD style = mcs->style;
  // Without MDIS_ALLCHILDSTYLES the caller decides only state, scroll bars and clipping; the
  // standard frame and buttons are forced.
  if (!(clientStyle & MDIS_ALLCHILDSTYLES)) {
    style &= WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL | WS_DISABLED | WS_CLIPCHILDREN;
    style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  }
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  bool visible = (style & WS_VISIBLE) != 0;
  bool activeMaximized = st->active && IsWindow(st->active) && IsZoomed(st->active);
  // Minimised wins over maximised, and a new child opens maximised when the active one is.
  int show = (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
             : ((style & WS_MAXIMIZE) || activeMaximized) ? SW_SHOWMAXIMIZED
                                                           : SW_SHOW;
  // Made hidden and shown afterwards, so that showing can activate it.
  style &= ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
  RECT c = ClientArea(client);
  if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) {
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // One default coordinate replaces both. At a step of 25 the offsets run 0, 25 and so on to
    // 175, and the ninth child is back at 0.
    int off = (st->cascadeNext++ % 8) * step;
    x = c.left + off;
    y = c.top + off;
  }
  if (cx == CW_USEDEFAULT || cy == CW_USEDEFAULT) {
    cx = std::max<int>(1, (c.right - c.left) * 3 / 4);
    cy = std::max<int>(1, (c.bottom - c.top) * 3 / 4);
  }
  // The id the child will have as the last of the list; Renumber settles it again below, since
  // creation may run code that adds or removes children.
  UINT id = st->idFirstChild + static_cast<UINT>(st->children.size());
  HWND child = CreateWindowEx(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, client,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                              reinterpret_cast<HINSTANCE>(mcs->hOwner), const_cast<MDICREATESTRUCT*>(mcs));
  if (!child) return nullptr;
  if (!MdiStateOf(client)) return child;  // the client went while the child was made
  Listed(st, child);
  Renumber(st);
  if (visible) {
    ShowWindow(child, show);
    // Does nothing when showing the child has already activated it.
    if (IsWindow(child)) Activate(client, st, child);
  } else {
    if (show == SW_SHOWMINIMIZED && (mcs->style & WS_MINIMIZE)) {
      // Made minimised but hidden: it takes its icon's place now and shows
      // there when it is shown.
      {
        // The lock covers only the direct change of the record and is released before
        // SetWindowPos, which sends messages. The present rectangle is kept first as the one to
        // restore to.
        auto lock = jxui::LockState();
        if (jxui::Window* w = jxui::Find(child)) {
          w->normalRect = w->rect;
          w->style |= WS_MINIMIZE;
        }
      }
      RECT r = jxui::MinimizedChildRect(child);
      // The style was written directly, so SWP_FRAMECHANGED is needed to have the frame worked out
      // again.
      SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    RefreshWindowMenu(st);
  }
  return IsWindow(child) ? child : nullptr;
}

// Steps through the shown, enabled children in z-order, starting at `from` or, without it, at the
// active child.
void Next(HWND client, MdiState* st, HWND from, bool previous) {
  std::vector<HWND> list = ZOrder(client, st, true);
  list.erase(std::remove_if(list.begin(), list.end(), [](HWND h) { return !IsWindowEnabled(h); }), list.end());
  if (!from) from = st->active;
  if (list.size() < 2 || !from) return;
  if (previous) {
    // The bottom child is the one a forward step sent there, so this undoes it: from A B C,
    // forward gives B C A, and back gives A B C again.
    Activate(client, st, list.back());
    return;
  }
  auto it = std::find(list.begin(), list.end(), from);
  HWND target = (it == list.end() || it + 1 == list.end()) ? list.front() : *(it + 1);
  if (target == from) return;
  Activate(client, st, target);
  // The one left goes to the bottom, so repeated steps visit every child.
  SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

LRESULT JxMdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    // The state must exist before the lookup below; without it the remaining messages of creation
    // would go to the default procedure.
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new MdiState));
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  MdiState* st = MdiStateOf(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      // Cleared before the delete, so that MdiStateOf answers null for anything that still
      // arrives.
      SetWindowLongPtr(hwnd, 0, 0);
      delete st;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      st->frame = GetParent(hwnd);
      if (cs && cs->lpCreateParams) {
        const auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        st->windowMenu = reinterpret_cast<HMENU>(ccs->hWindowMenu);
        st->idFirstChild = ccs->idFirstChild;
      }
      return 0;
    }
    case WM_MDICREATE:
      if (!lParam) return 0;
      return reinterpret_cast<LRESULT>(CreateChild(hwnd, st, reinterpret_cast<const MDICREATESTRUCT*>(lParam)));
    case WM_MDIDESTROY: {
      HWND child = reinterpret_cast<HWND>(wParam);
      if (!IsMdiChildOf(hwnd, child)) return 0;
      // A successor takes over while the child still exists. The WM_DESTROY that follows then
      // finds it no longer active and does not hand on again.
      HandOn(hwnd, st, child, true);
      DestroyWindow(child);
      return 0;
    }
    case WM_MDIACTIVATE: {
      HWND child = reinterpret_cast<HWND>(wParam);
      if (IsMdiChildOf(hwnd, child)) Activate(hwnd, st, child);
      return 0;
    }
    case WM_MDIGETACTIVE: {
      HWND active = st->active && Usable(st->active) ? st->active : nullptr;
      // The caller may pass no place for the maximised flag.
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = active && IsZoomed(active) ? TRUE : FALSE;
      return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDINEXT:
      Next(hwnd, st, reinterpret_cast<HWND>(wParam), lParam != 0);
      return 0;
    case WM_MDIMAXIMIZE:
      if (IsMdiChildOf(hwnd, reinterpret_cast<HWND>(wParam))) ShowWindow(reinterpret_cast<HWND>(wParam), SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      if (IsMdiChildOf(hwnd, reinterpret_cast<HWND>(wParam))) ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE);
      return 0;
    case WM_MDICASCADE: return Cascade(hwnd, st, static_cast<UINT>(wParam));
    case WM_MDITILE: return Tile(hwnd, st, static_cast<UINT>(wParam));
    case WM_MDIICONARRANGE: ArrangeIconic(hwnd, st); return 0;
    case WM_MDISETMENU: {
      HMENU old = st->frame ? GetMenu(st->frame) : nullptr;
      if (wParam && st->frame) SetMenu(st->frame, reinterpret_cast<HMENU>(wParam));
      if (lParam && reinterpret_cast<HMENU>(lParam) != st->windowMenu) {
        // The old window menu loses its listing before the new one gets it.
        std::vector<HWND> keep;
        // With the list swapped out, the refresh finds no children and only removes; swapping back
        // restores the order the ids depend on.
        keep.swap(st->children);
        RefreshWindowMenu(st);
        keep.swap(st->children);
        st->windowMenu = reinterpret_cast<HMENU>(lParam);
        // A refresh of a menu that no longer exists returns early and leaves the flag set, so it
        // is cleared here for the new menu.
        st->menuSeparator = false;
      }
      RefreshWindowMenu(st);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU:
      RefreshWindowMenu(st);
      return reinterpret_cast<LRESULT>(st->frame ? GetMenu(st->frame) : nullptr);
    case WM_SETFOCUS:
      // The client keeps no focus for itself while a shown child is active.
      if (st->active && Usable(st->active) && IsWindowVisible(st->active)) SetFocus(st->active);
      return 0;
    case WM_NCACTIVATE:
      if (st->active && Usable(st->active)) SendMessage(st->active, WM_NCACTIVATE, wParam, lParam);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SIZE:
      if (st->active && Usable(st->active) && IsZoomed(st->active)) {
        // A maximised child follows the client's size; the icons are then lined up along the new
        // bottom edge.
        RECT r = MaximizedChildRect(hwnd, st->active);
        SetWindowPos(st->active, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      ArrangeIconic(hwnd, st);
      return 0;
    case WM_ERASEBKGND: {
      if (!wParam) return 0;
      RECT r = ClientArea(hwnd);
      FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_APPWORKSPACE));
      return 1;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT DefFrameProc(HWND hwnd, HWND hwndMDIClient, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwndMDIClient && IsWindow(hwndMDIClient)) {
    switch (msg) {
      case WM_COMMAND: {
        MdiState* st = MdiStateOf(hwndMDIClient);
        // A zero lParam means a menu or accelerator command; commands from controls carry their
        // window and go on to the default procedure.
        if (st && lParam == 0) {
          UINT id = LOWORD(wParam);
          for (HWND child : st->children) {
            if (!Usable(child) || static_cast<UINT>(GetDlgCtrlID(child)) != id) continue;
            if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
            SendMessage(hwndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
            // The loop is not resumed after the messages, which may have changed the list.
            return 0;
          }
        }
        break;
      }
      case WM_SETFOCUS:
        SetFocus(hwndMDIClient);
        return 0;
      case WM_NCACTIVATE:
        SendMessage(hwndMDIClient, WM_NCACTIVATE, wParam, lParam);
        break;
      case WM_SIZE:
        // The client gets the whole client area. A frame with toolbars or a status bar must place
        // the client itself and not pass WM_SIZE here.
        MoveWindow(hwndMDIClient, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND client = GetParent(hwnd);
  MdiState* st = MdiStateOf(client);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CHILDACTIVATE:
      Activate(client, st, hwnd);
      return 0;
    case WM_SETFOCUS:
      if (st->active != hwnd && Usable(hwnd)) Activate(client, st, hwnd);
      break;
    case WM_CLOSE:
      // Closing goes through the client, so that the next child is activated before this one is
      // destroyed.
      SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
      return 0;
    case WM_SHOWWINDOW:
      if (!wParam) HandOn(client, st, hwnd, false);
      break;
    case WM_WINDOWPOSCHANGED: {
      const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      // The default procedure runs first; the child may be going away afterwards, hence the Usable
      // test.
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      if (wp && (wp->flags & SWP_SHOWWINDOW) && Usable(hwnd)) ShownAgain(client, st, hwnd);
      return r;
    }
    case WM_DESTROY: {
      // HandOn must precede Forget, which clears the active child; after that HandOn would find
      // nothing to hand on.
      HandOn(client, st, hwnd, true);
      Forget(st, hwnd);
      break;
    }
    case WM_SIZE:
      // At most one child is maximised: the others are restored without being activated.
      if (wParam == SIZE_MAXIMIZED) {
        for (HWND other : st->children)
          if (other != hwnd && Usable(other) && IsZoomed(other)) ShowWindow(other, SW_SHOWNOACTIVATE);
        if (st->active != hwnd && IsWindowVisible(hwnd)) Activate(client, st, hwnd);
      }
      break;
    case WM_SETTEXT: {
      // The text is stored first, as the menu reads it back from the window.
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      RefreshWindowMenu(st);
      return r;
    }
    case WM_SYSCOMMAND:
      // The low four bits of a system command are used by the system and are masked off before
      // comparing.
      if ((wParam & 0xFFF0) == SC_NEXTWINDOW || (wParam & 0xFFF0) == SC_PREVWINDOW) {
        Next(client, st, hwnd, (wParam & 0xFFF0) == SC_PREVWINDOW);
        return 0;
      }
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND hwndClient, LPMSG msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  MdiState* st = MdiStateOf(hwndClient);
  if (!st || !st->active || !Usable(st->active)) return FALSE;
  // Ctrl must be down and Alt up, so Alt+F4 is left to close the frame. TRUE tells the message
  // loop that the key has been used.
  if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000)) return FALSE;
  if (msg->wParam == VK_F4) {
    SendMessage(st->active, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
  }
  if (msg->wParam == VK_F6) {
    bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    SendMessage(st->active, WM_SYSCOMMAND, back ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
    return TRUE;
  }
  return FALSE;
}
