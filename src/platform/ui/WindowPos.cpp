// Placing windows: SetWindowPos and its flags, showing, minimising and
// maximising, activation, focus, capture and enabling, each with the messages
// and in the order callers rely on.
#include "platform/ui/UiInternal.h"

#include "platform/win/Handles.h"

#include <algorithm>

namespace jxui {

namespace {

// A window is in its own subtree, so hiding or disabling the very window that has focus or capture
// counts as well. The caller holds the lock.
bool InSubtreeOf(HWND root, HWND hwnd) {
  for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
    if (w->hwnd == root) return true;
    if (IsDesktop(w->hwnd)) break;
  }
  return false;
}

// Gives the number of topmost windows at the front of the list, which is also the index of the
// first plain one. Index 0 is the front, so [T1, T2, A, B] gives 2. An unknown handle ends the
// run.
size_t LastTopmostIndex(const std::vector<HWND>& list) {
  size_t i = 0;
  while (i < list.size()) {
    Window* o = Find(list[i]);
    if (!o || !(o->exStyle & WS_EX_TOPMOST)) break;
    ++i;
  }
  return i;
}

// Whether `w` belongs to `owner`, directly or through windows owned one by the other.
bool OwnedBy(Window* w, HWND owner) {
  // The depth limit ends the walk even if owners form a ring.
  for (int depth = 0; w && w->owner && depth < 64; ++depth) {
    if (w->owner == owner) return true;
    w = Find(w->owner);
  }
  return false;
}

// Moves `w` in its parent's z-order; top-level windows carry their owned
// windows above them (and the windows those own). Returns whether anything moved.
bool Reorder(Window* w, HWND after, bool withOwned) {
  Window* parent = Find(w->parent);
  if (!parent) return false;
  auto& list = parent->children;
  std::vector<HWND> before = list;
  // Taken out first, so the positions worked out below are those of the list without `w` and can
  // be used for the insert as they are.
  list.erase(std::remove(list.begin(), list.end(), w->hwnd), list.end());
  bool top = IsDesktop(parent->hwnd);
  size_t pos = 0;
  if (after == HWND_TOPMOST) {
    if (top) w->exStyle |= WS_EX_TOPMOST;
    pos = 0;
  } else if (after == HWND_NOTOPMOST) {
    // Without the topmost style the window goes in front of the plain windows but behind the
    // topmost ones. Children have no such bands and go straight to the front.
    w->exStyle &= ~WS_EX_TOPMOST;
    pos = top ? LastTopmostIndex(list) : 0;
  } else if (after == HWND_TOP) {
    pos = (top && !(w->exStyle & WS_EX_TOPMOST)) ? LastTopmostIndex(list) : 0;
  } else if (after == HWND_BOTTOM) {
    // The topmost windows must form one run at the front, or LastTopmostIndex would stop short. A
    // window sent to the back therefore loses the style.
    w->exStyle &= ~WS_EX_TOPMOST;
    pos = list.size();
  } else {
    auto it = std::find(list.begin(), list.end(), after);
    // Goes directly behind `after`, or to the front if that is not a sibling.
    pos = it == list.end() ? 0 : static_cast<size_t>(it - list.begin()) + 1;
    if (top) {
      // Keeps the window in its own band. With [T1, T2, A], a plain window placed after T1 moves
      // from 1 to 2, and a topmost one placed after A moves from 3 to 2.
      size_t firstPlain = LastTopmostIndex(list);
      if (w->exStyle & WS_EX_TOPMOST) pos = std::min(pos, firstPlain);
      else pos = std::max(pos, firstPlain);
    }
  }
  list.insert(list.begin() + static_cast<long>(pos), w->hwnd);
  if (top && withOwned) {
    // Owned windows stay directly above their owner, keeping their order.
    std::vector<HWND> owned;
    for (HWND h : list)
      if (OwnedBy(Find(h), w->hwnd)) owned.push_back(h);
    // For W with owned O1 and O2, [W, O1, A, O2] becomes [O1, O2, W, A].
    if (!owned.empty()) {
      for (HWND h : owned) list.erase(std::remove(list.begin(), list.end(), h), list.end());
      auto it = std::find(list.begin(), list.end(), w->hwnd);
      list.insert(it, owned.begin(), owned.end());
    }
  }
  // Compares the whole list, so a change in the owned windows' places counts even if `w` stayed
  // put. A change of the topmost style alone does not count.
  return before != list;
}

// An inverted rectangle gives an empty region, not one with negative size.
QRegion RectRegion(const RECT& r) {
  return QRegion(r.left, r.top, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top));
}

// Collects the calling thread's top-level windows under the lock and sends after releasing it. A
// handler may destroy windows further down the list, hence the IsWindow test before each send.
void SendActivateApp(bool active) {
  std::vector<HWND> tops;
  {
    auto lock = LockState();
    auto me = std::this_thread::get_id();
    for (HWND h : Find(S().desktop)->children)
      if (Window* w = Find(h); w && w->queue && w->queue->thread == me && !w->messageOnly) tops.push_back(h);
  }
  for (HWND h : tops)
    if (IsWindow(h)) SendMessage(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

}  // namespace

// The old window hears of its loss first, then the new one is raised, told of its activation and
// given the focus. Messages go out without the lock and a handler may activate something else, so
// the shared state is read again between the stages and a newer activation wins.
void ActivateWindow(HWND hwnd, WORD how) {
  HWND old;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w || !IsTopLevel(w) || w->destroying) return;
    old = S().active;
    if (old == hwnd) return;
    // Changed before any message, so handlers already see the new active window and a nested call
    // for the same window returns at once.
    S().active = hwnd;
  }
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(hwnd));
  } else {
    // No window was active, so the application itself is coming to the front and its windows hear
    // that first.
    SendActivateApp(true);
  }
  bool notTop;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w) return;
    Window* desk = Find(S().desktop);
    auto& list = desk->children;
    // The front-most place the window may have: 0 if topmost, otherwise just behind the topmost
    // ones. In [T, A, B], activating B wants 1 and finds 2, so B is raised, while A stays where it
    // is.
    size_t want = (w->exStyle & WS_EX_TOPMOST) ? 0 : LastTopmostIndex(list);
    auto it = std::find(list.begin(), list.end(), hwnd);
    notTop = it != list.end() && static_cast<size_t>(it - list.begin()) > want;
    // A handler of the messages above has activated another window, so this activation is dropped.
    if (S().active != hwnd) return;
  }
  if (notTop) SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
  SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
  NotifyPresenter(hwnd, kPresActivate);
  bool moveFocus;
  {
    auto lock = LockState();
    if (S().active != hwnd) return;
    Window* f = Find(S().focus);
    Window* ft = f ? TopLevelOf(f) : nullptr;
    // Focus already inside this window stays where it is, for instance on a control that a
    // WM_ACTIVATE handler chose.
    moveFocus = !ft || ft->hwnd != hwnd;
  }
  if (moveFocus && !IsIconic(hwnd)) SetFocus(hwnd);
}

// Passes activation on from a window that is hidden or minimised: to its owner if that can take
// it, otherwise to the first usable window from the front. If there is none, the application is
// deactivated. Does nothing if `leaving` is not active.
void ActivateOtherThan(HWND leaving) {
  HWND next = nullptr;
  {
    auto lock = LockState();
    if (S().active != leaving) return;
    Window* w = Find(leaving);
    auto usable = [&](Window* o) {
      // Windows owned by the leaving one are passed over, besides those that are hidden, disabled,
      // minimised, message-only or being destroyed.
      return o && o->hwnd != leaving && !o->destroying && !o->messageOnly && (o->style & WS_VISIBLE) &&
             !(o->style & WS_DISABLED) && !(o->style & WS_MINIMIZE) && o->owner != leaving;
    };
    // The owner comes before z-order, and may be a tool window, which the search below skips.
    if (w && w->owner && usable(Find(w->owner))) next = w->owner;
    if (!next)
      for (HWND h : Find(S().desktop)->children)
        if (Window* o = Find(h); usable(o) && !(o->exStyle & WS_EX_TOOLWINDOW)) {
          next = h;
          break;
        }
  }
  if (next) {
    ActivateWindow(next, WA_ACTIVE);
    return;
  }
  DeactivateApplication();
}

void DeactivateApplication() {
  HWND leaving, focus;
  {
    auto lock = LockState();
    leaving = S().active;
    if (!leaving) return;
    // Active and focus are cleared together before any message, so handlers find neither set. The
    // focus window's handle is kept for its WM_KILLFOCUS at the end.
    S().active = nullptr;
    focus = S().focus;
    S().focus = nullptr;
  }
  if (IsWindow(leaving)) {
    SendMessage(leaving, WM_NCACTIVATE, FALSE, 0);
    SendMessage(leaving, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(leaving) ? 1 : 0), 0);
  }
  SendActivateApp(false);
  if (focus && IsWindow(focus)) SendMessage(focus, WM_KILLFOCUS, 0, 0);
}

}  // namespace jxui


// The request is reduced to what really changes, offered to the window, then applied: z-order,
// client area, stored geometry and style. Repainting, the presenter, activation and
// WM_WINDOWPOSCHANGED follow. The lock is never held across a message, so each stage finds the
// window again by handle and copes with its being gone.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
  RECT oldRect, oldClient;
  bool top, wasVisible;
  UINT clsStyle;
  // Runs twice, because a WM_WINDOWPOSCHANGING handler may rewrite any field of `wp`.
  auto fixFlags = [&](jxui::Window* w) {
    int ow = w->rect.right - w->rect.left, oh = w->rect.bottom - w->rect.top;
    // Unused fields get the present values, so later code can take the rectangle from `wp` without
    // looking at the flags.
    if (wp.flags & SWP_NOSIZE) {
      wp.cx = ow;
      wp.cy = oh;
    }
    if (wp.flags & SWP_NOMOVE) {
      wp.x = w->rect.left;
      wp.y = w->rect.top;
    }
    if (wp.cx < 0) wp.cx = 0;
    if (wp.cy < 0) wp.cy = 0;
    // A size or place equal to the present one counts as no change: asking for 200 x 100 on a
    // window of that size adds SWP_NOSIZE and spares the resize work.
    if (wp.cx == ow && wp.cy == oh) wp.flags |= SWP_NOSIZE;
    if (wp.x == w->rect.left && wp.y == w->rect.top) wp.flags |= SWP_NOMOVE;
    // Showing a visible window or hiding a hidden one is dropped, so the `shown` and `hidden` set
    // later mean a real change.
    if (w->style & WS_VISIBLE) wp.flags &= ~SWP_SHOWWINDOW;
    else wp.flags &= ~SWP_HIDEWINDOW;
    // Children always get this flag in `wp`. That is why the test for document windows near the
    // end reads the caller's own `flags`.
    if (!jxui::IsTopLevel(w) || jxui::S().active == hwnd) wp.flags |= SWP_NOACTIVATE;
    if (wp.hwndInsertAfter == hwnd) wp.flags |= SWP_NOZORDER;
  };
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w || jxui::IsDesktop(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    fixFlags(w);
  }
  if (!(wp.flags & SWP_NOSENDCHANGING)) {
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return FALSE;
    fixFlags(w);
  }
  bool zMoved = false;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return FALSE;
    top = jxui::IsTopLevel(w);
    wasVisible = (w->style & WS_VISIBLE) != 0;
    // Remembered before anything changes. The client offsets, the repaint area and the flags for
    // WM_WINDOWPOSCHANGED are worked out against these.
    oldRect = w->rect;
    oldClient = w->client;
    clsStyle = w->cls->style;
    if (!(wp.flags & SWP_NOZORDER)) zMoved = jxui::Reorder(w, wp.hwndInsertAfter, !(wp.flags & SWP_NOOWNERZORDER));
  }
  RECT newRect{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  // The old client area in the parent's coordinates, in which WM_NCCALCSIZE works: a window at 100
  // with its client at 4 starts it at 104.
  RECT newClientInParent{oldRect.left + oldClient.left, oldRect.top + oldClient.top,
                         oldRect.left + oldClient.right, oldRect.top + oldClient.bottom};
  if (!(wp.flags & SWP_NOSIZE) || (wp.flags & SWP_FRAMECHANGED) || !(wp.flags & SWP_NOMOVE)) {
    if (!(wp.flags & SWP_NOSIZE) || (wp.flags & SWP_FRAMECHANGED)) {
      NCCALCSIZE_PARAMS p{};
      // On the way in these are the new window, old window and old client rectangles. On return
      // the first one holds the new client area.
      p.rgrc[0] = newRect;
      p.rgrc[1] = oldRect;
      p.rgrc[2] = newClientInParent;
      p.lppos = &wp;
      SendMessage(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
      newClientInParent = p.rgrc[0];
    } else {
      // A mere move leaves the frame alone, so the client area shifts by the same distance and no
      // WM_NCCALCSIZE is sent.
      int dx = newRect.left - oldRect.left, dy = newRect.top - oldRect.top;
      newClientInParent.left += dx;
      newClientInParent.right += dx;
      newClientInParent.top += dy;
      newClientInParent.bottom += dy;
    }
  }
  bool hidden = false, shown = false, sized = false;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return FALSE;
    w->rect = newRect;
    // Back to offsets from the window's own corner, the form in which Window keeps its client
    // area.
    RECT c{newClientInParent.left - newRect.left, newClientInParent.top - newRect.top,
           newClientInParent.right - newRect.left, newClientInParent.bottom - newRect.top};
    // A frame larger than the window would leave a negative client area, so it is cut to empty.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    if (c.right - c.left == oldClient.right - oldClient.left && c.bottom - c.top == oldClient.bottom - oldClient.top)
      wp.flags |= SWP_NOCLIENTSIZE;
    if (newRect.left + c.left == oldRect.left + oldClient.left && newRect.top + c.top == oldRect.top + oldClient.top)
      wp.flags |= SWP_NOCLIENTMOVE;
    w->client = c;
    sized = !(wp.flags & SWP_NOSIZE);
    if (wp.flags & SWP_SHOWWINDOW) {
      w->style |= WS_VISIBLE;
      shown = true;
    }
    if (wp.flags & SWP_HIDEWINDOW) {
      w->style &= ~WS_VISIBLE;
      hidden = true;
    }
    // A top-level window's surface follows its size. The overlapping part is kept, new space is
    // white, and the image has at least one pixel each way even if the window has none.
    if (top && sized && !w->surface.isNull()) {
      QImage grown(std::max<LONG>(1, newRect.right - newRect.left), std::max<LONG>(1, newRect.bottom - newRect.top),
                   QImage::Format_RGB32);
      grown.fill(Qt::white);
      // Copied row by row, since the two images differ in row length. Both must have 32-bit pixels
      // for the casts to hold.
      for (int yy = 0; yy < std::min(grown.height(), w->surface.height()); ++yy)
        std::copy_n(reinterpret_cast<const uint32_t*>(w->surface.constScanLine(yy)),
                    std::min(grown.width(), w->surface.width()), reinterpret_cast<uint32_t*>(grown.scanLine(yy)));
      w->surface = grown;
    }
  }

  if (!(wp.flags & SWP_NOREDRAW)) {
    bool moved = !(wp.flags & SWP_NOMOVE);
    if (!top) {
      // Child windows are part of their parent's picture: what they leave and
      // what they cover is drawn again.
      // The parent shows again where the window was and no longer is; where
      // the window is now, the window itself paints.
      QRegion area;
      if (wasVisible && (hidden || moved || sized)) area += jxui::RectRegion(oldRect);
      // Leaves just the part the window gave up. Moving a 100 wide child 30 to the right uncovers
      // a strip 30 wide at its old left edge.
      if (!hidden && (wasVisible || shown)) area -= jxui::RectRegion(newRect);
      HWND parent;
      QRegion inParentWindow;
      {
        auto lock = jxui::LockState();
        jxui::Window* w = jxui::Find(hwnd);
        jxui::Window* pw = w ? jxui::Find(w->parent) : nullptr;
        parent = pw ? pw->hwnd : nullptr;
        // Child rectangles start at the parent's client corner, while this region is counted from
        // the parent window's corner.
        if (pw) inParentWindow = area.translated(pw->client.left, pw->client.top);
      }
      if (parent && !area.isEmpty())
        jxui::InvalidateInternal(parent, &inParentWindow, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      // A child raised in the z-order is painted again too, as parts a sibling covered may now
      // show.
      if (!hidden && (shown || moved || sized || (wp.flags & SWP_FRAMECHANGED) || zMoved))
        jxui::InvalidateInternal(hwnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    } else if (shown || sized || (wp.flags & SWP_FRAMECHANGED)) {
      UINT rdw = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
      if (!shown && !(wp.flags & SWP_FRAMECHANGED) && !(clsStyle & (CS_HREDRAW | CS_VREDRAW)))
        rdw = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;  // our surface keeps no old bits worth saving
      jxui::InvalidateInternal(hwnd, nullptr, rdw);
    }
  }

  // The presenter hears about top-level windows only; children are drawn as part of theirs.
  if (top) {
    if (shown) jxui::NotifyPresenter(hwnd, jxui::kPresShow);
    else if (hidden) jxui::NotifyPresenter(hwnd, jxui::kPresHide);
    if (!(wp.flags & SWP_NOMOVE) || !(wp.flags & SWP_NOSIZE) || zMoved) jxui::NotifyPresenter(hwnd, jxui::kPresGeometry);
  }
  // Takes in the ancestors, so a child shown inside a hidden parent is not visible and is neither
  // painted now nor sent WM_CHILDACTIVATE.
  bool visibleNow = IsWindowVisible(hwnd);
  if (top && !(wp.flags & SWP_NOACTIVATE) && visibleNow) {
    bool disabled;
    {
      auto lock = jxui::LockState();
      jxui::Window* w = jxui::Find(hwnd);
      disabled = !w || (w->style & WS_DISABLED) || (w->exStyle & WS_EX_NOACTIVATE);
    }
    if (!disabled) jxui::ActivateWindow(hwnd, WA_ACTIVE);
  }
  // A window just shown is painted at once, before it gets WM_WINDOWPOSCHANGED, rather than at
  // some later paint.
  if (shown && !(wp.flags & SWP_NOREDRAW) && visibleNow) jxui::UpdateNow(hwnd, RDW_ERASENOW | RDW_ALLCHILDREN);
  if (IsWindow(hwnd)) SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // A document (MDI child) window placed without SWP_NOACTIVATE hears that
  // it is to be the active one.
  if (!top && !(flags & SWP_NOACTIVATE) && visibleNow && IsWindow(hwnd) &&
      (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD))
    SendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
  // What a hidden window held (capture, activation, focus) moves on once it has heard of its new place.
  if (hidden) {
    HWND focusTo = nullptr;
    bool moveFocus, wasActive, hadCapture;
    {
      auto lock = jxui::LockState();
      jxui::Window* w = jxui::Find(hwnd);
      moveFocus = jxui::S().focus && jxui::InSubtreeOf(hwnd, jxui::S().focus);
      wasActive = jxui::S().active == hwnd;
      hadCapture = jxui::S().capture && jxui::InSubtreeOf(hwnd, jxui::S().capture);
      // A hidden child leaves its focus to its parent. For a top-level window this stays null,
      // which clears the focus.
      if (w && !top) focusTo = w->parent;
    }
    // Capture goes first, then activation, then focus, because activating another window usually
    // takes the focus along.
    if (hadCapture) ReleaseCapture();
    if (wasActive) jxui::ActivateOtherThan(hwnd);
    if (moveFocus) {
      bool still;
      {
        auto lock = jxui::LockState();
        // Asked again after ActivateOtherThan: if the focus has already left the hidden window,
        // the new holder must not lose it.
        still = jxui::S().focus && jxui::InSubtreeOf(hwnd, jxui::S().focus);
      }
      if (still) SetFocus(focusTo);
    }
  }
  return TRUE;
}

// Neither reorders nor activates, so the null insert-after handle is ignored.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (!repaint) flags |= SWP_NOREDRAW;
  return SetWindowPos(hwnd, nullptr, x, y, width, height, flags);
}

// Passes no SWP_NOACTIVATE, so a visible top-level window is activated as well as raised.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace jxui {
namespace {

// Sends WM_GETMINMAXINFO and so must be called without the lock. Gives an empty rectangle for an
// unknown window.
RECT MaximizedRect(HWND hwnd) {
  DWORD style, ex;
  HWND parent = nullptr;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return RECT{};
    style = w->style;
    ex = w->exStyle;
    if (!jxui::IsTopLevel(w)) parent = w->parent;
  }
  RECT frame;
  RECT work;
  if (parent) {
    // A child fills its parent's client area, its whole frame (caption too)
    // just outside it, as a document window does.
    frame = jxui::NcInsets(style & ~(WS_MINIMIZE | WS_MAXIMIZE), ex, false, false);
    GetClientRect(parent, &work);
  } else {
    // Without the caption bits, the insets cover only the border, so the caption of a top-level
    // window stays inside the work area.
    frame = jxui::NcInsets(style & ~WS_CAPTION, ex & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), false, false);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfo(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi);
    work = mi.rcWork;
  }
  MINMAXINFO mmi{};
  // The window is larger than the area by its frame and starts outside it by the same amount. With
  // 4 on every side, an area of 1920 x 1040 gives 1928 x 1048 placed at -4,-4.
  mmi.ptMaxSize = POINT{work.right - work.left + frame.left + frame.right, work.bottom - work.top + frame.top +
                                                                            frame.bottom};
  mmi.ptMaxPosition = POINT{-frame.left, -frame.top};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  // The handler may have changed any field, but only the maximised size and position are used. The
  // position is relative to the work area's corner.
  return RECT{work.left + mmi.ptMaxPosition.x, work.top + mmi.ptMaxPosition.y,
              work.left + mmi.ptMaxPosition.x + mmi.ptMaxSize.x, work.top + mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
}

}  // namespace

// A minimised child lies in its parent's lowest row of icons, in the first
// place no other minimised sibling takes.
RECT MinimizedChildRect(HWND hwnd) {
  int w = GetSystemMetrics(SM_CXMINIMIZED), h = GetSystemMetrics(SM_CYMINIMIZED);
  std::vector<RECT> taken;
  HWND parent;
  {
    auto lock = jxui::LockState();
    jxui::Window* self = jxui::Find(hwnd);
    if (!self) return RECT{};
    parent = self->parent;
    if (jxui::Window* p = jxui::Find(parent))
      for (HWND c : p->children)
        if (jxui::Window* o = jxui::Find(c); o && c != hwnd && (o->style & WS_MINIMIZE) && (o->style & WS_VISIBLE))
          taken.push_back(o->rect);
  }
  RECT area{};
  GetClientRect(parent, &area);
  // Goes through the rows from the bottom upwards, each from left to right. In a parent 500 wide,
  // icons 160 wide are tried at 0, 160 and 320, as a fourth would end at 640.
  for (int y = area.bottom - h;; y -= h) {
    // The second condition tries one place per row even if the parent is narrower than an icon.
    for (int x = area.left; x + w <= area.right || x == area.left; x += w) {
      RECT r{x, y, x + w, y + h};
      bool free = std::none_of(taken.begin(), taken.end(), [&r](const RECT& t) {
        // Strict comparisons, so icons that merely share an edge do not count as overlapping.
        return t.left < r.right && r.left < t.right && t.top < r.bottom && r.top < t.bottom;
      });
      if (free) return r;
      if (x + w > area.right) break;
    }
    // No row had room. The lower left corner is taken although it overlaps, which also ends the
    // otherwise open loop.
    if (y <= area.top) return RECT{area.left, area.bottom - h, area.left + w, area.bottom};
  }
}

}  // namespace jxui

// Turns the command into SetWindowPos flags, a change of the minimise and maximise bits and
// possibly a target rectangle, then applies them. The result tells whether the window was visible
// before, not whether the call worked.
BOOL ShowWindow(HWND hwnd, int cmd) {
  bool wasVisible, child, parentVisible;
  DWORD style;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w || jxui::IsDesktop(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasVisible = (w->style & WS_VISIBLE) != 0;
    child = !jxui::IsTopLevel(w);
    jxui::Window* p = jxui::Find(w->parent);
    parentVisible = p && jxui::IsVisibleChain(p);
    style = w->style;
  }
  UINT swp = 0;
  bool showFlag = cmd != SW_HIDE;
  RECT target{};
  bool setRect = false;
  DWORD setStyle = 0, clearStyle = 0;
  // Saved only from the normal state. A window maximised and then minimised keeps the rectangle it
  // had before both, which is what restoring returns to.
  auto saveNormal = [&]() {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (w && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
  };
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      swp = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE;
      // Hiding a window that is not active must not disturb activation or z-order.
      if (child || GetActiveWindow() != hwnd) swp |= SWP_NOACTIVATE | SWP_NOZORDER;
      break;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
      swp |= SWP_NOACTIVATE;
      [[fallthrough]];
    case SW_SHOWMINIMIZED:
      swp |= SWP_SHOWWINDOW;
      if (!(style & WS_MINIMIZE)) {
        saveNormal();
        setStyle = WS_MINIMIZE;
        clearStyle = WS_MAXIMIZE;
        // A minimised top-level window is parked far off the screen, while a child gets an icon
        // place in its parent.
        target = child ? jxui::MinimizedChildRect(hwnd)
                       : RECT{-32000, -32000, -32000 + GetSystemMetrics(SM_CXMINIMIZED),
                              -32000 + GetSystemMetrics(SM_CYMINIMIZED)};
        setRect = true;
        swp |= SWP_FRAMECHANGED | SWP_STATECHANGED;
      } else {
        swp |= SWP_NOSIZE | SWP_NOMOVE;
      }
      break;
    case SW_SHOWMAXIMIZED:
      swp |= SWP_SHOWWINDOW;
      if (!(style & WS_MAXIMIZE)) {
        saveNormal();
        setStyle = WS_MAXIMIZE;
        clearStyle = WS_MINIMIZE;
        // The target is worked out further down, once the style bits have changed.
        setRect = true;
        swp |= SWP_FRAMECHANGED | SWP_STATECHANGED;
      } else {
        swp |= SWP_NOSIZE | SWP_NOMOVE;
      }
      break;
    case SW_SHOWNA:
      swp |= SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
      if (child) swp |= SWP_NOZORDER;
      break;
    case SW_SHOW:
      if (wasVisible) return TRUE;
      swp |= SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
      if (child) swp |= SWP_NOZORDER;
      break;
    case SW_SHOWNOACTIVATE:
      swp |= SWP_NOACTIVATE;
      [[fallthrough]];
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    // Unknown commands show the window in its normal state.
    default:
      swp |= SWP_SHOWWINDOW;
      if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        clearStyle = WS_MINIMIZE | WS_MAXIMIZE;
        if ((style & WS_MINIMIZE) && cmd == SW_RESTORE) {
          // A window minimised from maximised comes back maximised.
        }
        auto lock = jxui::LockState();
        // The lock taken above ends with this block, so it is free again before WM_SHOWWINDOW goes
        // out.
        target = jxui::Find(hwnd)->normalRect;
        setRect = true;
        swp |= SWP_FRAMECHANGED | SWP_STATECHANGED;
      } else {
        swp |= SWP_NOSIZE | SWP_NOMOVE;
      }
      if (child) swp |= SWP_NOZORDER;
      break;
  }
  // Sent only if the visibility really changes. The handler may destroy the window, so its
  // existence is tested before going on.
  if (showFlag != wasVisible) {
    SendMessage(hwnd, WM_SHOWWINDOW, showFlag ? TRUE : FALSE, 0);
    if (!IsWindow(hwnd)) return wasVisible;
  }
  // The bits change before SetWindowPos, so that WM_NCCALCSIZE already finds the new state when
  // the frame is measured.
  if (setStyle || clearStyle) {
    auto lock = jxui::LockState();
    if (jxui::Window* w = jxui::Find(hwnd)) w->style = (w->style & ~clearStyle) | setStyle;
  }
  if (setStyle == WS_MAXIMIZE) target = jxui::MaximizedRect(hwnd);
  if (child && !parentVisible) {
    // A hidden parent: only the flag changes, nothing is drawn.
    auto lock = jxui::LockState();
    // Skips SetWindowPos and its messages; the flag and any new rectangle are simply stored.
    if (jxui::Window* w = jxui::Find(hwnd)) {
      if (showFlag) w->style |= WS_VISIBLE;
      else w->style &= ~WS_VISIBLE;
      if (setRect) w->rect = target;
    }
  } else {
    SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 swp);
  }
  // A minimised window does not stay active. Another one takes over, or the application is
  // deactivated.
  if (setStyle == WS_MINIMIZE && GetActiveWindow() == hwnd) jxui::ActivateOtherThan(hwnd);
  return wasVisible ? TRUE : FALSE;
}

// Asks about the whole parent chain, not just the window's own flag. A minimised window still
// counts as visible.
BOOL IsWindowVisible(HWND hwnd) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  return w && jxui::IsVisibleChain(w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w || !placement) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = 0;
  // Tested in this order, so a minimised window that is hidden reports SW_HIDE.
  placement->showCmd = !(w->style & WS_VISIBLE)      ? SW_HIDE
                       : (w->style & WS_MINIMIZE)     ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE)     ? SW_SHOWMAXIMIZED
                                                      : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // The saved rectangle is meaningful only while minimised or maximised. A normal window's present
  // rectangle is the normal one.
  placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!placement || !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RECT& r = placement->rcNormalPosition;
  bool normal;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    normal = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
    // Stored before ShowWindow runs, since a restore takes its target from here. A minimised or
    // maximised window stays put until then.
    w->normalRect = r;
  }
  // A normal window is moved before it is shown, so it appears in its new place.
  if (normal)
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

// Returns whether the window was disabled before. Asking for the state it already has sends no
// messages.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasDisabled = (w->style & WS_DISABLED) != 0;
  }
  if (enable && wasDisabled) {
    {
      auto lock = jxui::LockState();
      if (jxui::Window* w = jxui::Find(hwnd)) w->style &= ~WS_DISABLED;
    }
    SendMessage(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so it can end a drag or menu before input is cut
    // off.
    SendMessage(hwnd, WM_CANCELMODE, 0, 0);
    bool focusInside, captureInside;
    {
      auto lock = jxui::LockState();
      if (jxui::Window* w = jxui::Find(hwnd)) w->style |= WS_DISABLED;
      focusInside = jxui::S().focus && jxui::InSubtreeOf(hwnd, jxui::S().focus);
      captureInside = jxui::S().capture && jxui::InSubtreeOf(hwnd, jxui::S().capture);
    }
    // Focus and capture anywhere in the subtree are given up before the window hears WM_ENABLE.
    if (focusInside) SetFocus(nullptr);
    if (captureInside) ReleaseCapture();
    SendMessage(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled ? TRUE : FALSE;
}

// Looks at the window's own flag alone. A child of a disabled parent reports enabled here, though
// MoveFocus refuses it.
BOOL IsWindowEnabled(HWND hwnd) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL LockWindowUpdate(HWND hwnd) {
  HWND old;
  {
    auto lock = jxui::LockState();
    // One window at a time can hold the update lock. Another is refused until a call with null
    // releases it; the holder may ask again.
    if (hwnd && jxui::S().lockedUpdate && jxui::S().lockedUpdate != hwnd) return FALSE;
    if (hwnd && !jxui::Find(hwnd)) return FALSE;
    old = jxui::S().lockedUpdate;
    jxui::S().lockedUpdate = hwnd;
  }
  // Releasing has the former holder drawn afresh, with its frame and children.
  if (!hwnd && old && IsWindow(old))
    RedrawWindow(old, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old;
  {
    auto lock = jxui::LockState();
    old = jxui::S().active;
    jxui::Window* w = jxui::Find(hwnd);
    // The disabled check has to be here, since ActivateWindow does not make it. Null is returned
    // both for a refusal and when no window was active.
    if (hwnd && (!w || !jxui::IsTopLevel(w) || (w->style & WS_DISABLED))) return nullptr;
  }
  if (!hwnd) {
    if (old) jxui::ActivateOtherThan(old);
    return old;
  }
  jxui::ActivateWindow(hwnd, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() {
  auto lock = jxui::LockState();
  return jxui::S().active;
}

BOOL SetForegroundWindow(HWND hwnd) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  if (!top) return FALSE;
  jxui::ActivateWindow(top, WA_ACTIVE);
  // ActivateWindow returns early for a window that is already active, so the presenter is told
  // here in any case.
  jxui::NotifyPresenter(top, jxui::kPresActivate);
  return TRUE;
}

// There is one activation state, so the foreground window is the active one.
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetFocus(HWND hwnd) { return jxui::MoveFocus(hwnd, true); }

// A window takes the focus only if neither it nor an ancestor is minimised or disabled. `activate`
// decides whether its top-level window is activated first. Returns the previous holder, or null if
// refused.
HWND jxui::MoveFocus(HWND hwnd, bool activate) {
  HWND old;
  if (!hwnd) {
    {
      auto lock = jxui::LockState();
      old = jxui::S().focus;
      jxui::S().focus = nullptr;
    }
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  HWND top;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w || jxui::IsDesktop(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    for (jxui::Window* a = w; a && !jxui::IsDesktop(a->hwnd); a = jxui::Find(a->parent))
      if (a->style & (WS_MINIMIZE | WS_DISABLED)) return nullptr;
    jxui::Window* t = jxui::TopLevelOf(w);
    top = t ? t->hwnd : nullptr;
    old = jxui::S().focus;
    if (old == hwnd) return old;
  }
  if (activate && top && GetActiveWindow() != top) {
    jxui::ActivateWindow(top, WA_ACTIVE);
    auto lock = jxui::LockState();
    // Activation has already brought the focus here, through ActivateWindow or a handler, so the
    // messages must not be sent twice.
    if (jxui::S().focus == hwnd) return old;
  }
  {
    auto lock = jxui::LockState();
    if (!jxui::Find(hwnd)) return nullptr;
    // Read again, because activation may have moved the focus. WM_KILLFOCUS has to go to whoever
    // holds it now.
    old = jxui::S().focus;
    // Set before the messages, so GetFocus inside a WM_KILLFOCUS handler already names the new
    // window.
    jxui::S().focus = hwnd;
  }
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  bool still;
  {
    auto lock = jxui::LockState();
    // The WM_KILLFOCUS handler may have moved the focus on. This window then gets no WM_SETFOCUS
    // for a focus it no longer has.
    still = jxui::S().focus == hwnd;
  }
  if (still) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  auto lock = jxui::LockState();
  return jxui::S().focus;
}

// Null is accepted and clears the capture. The loser is told who took it, and setting the same
// window again sends no WM_CAPTURECHANGED.
HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    auto lock = jxui::LockState();
    if (hwnd && !jxui::Find(hwnd)) return nullptr;
    old = jxui::S().capture;
    jxui::S().capture = hwnd;
  }
  if (old && old != hwnd && IsWindow(old))
    SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  // The presenter keeps the pointer with the capturing window, even outside it.
  if (HWND top = GetAncestor(hwnd, GA_ROOT)) jxui::NotifyPresenter(top, jxui::kPresCapture);
  if (old && old != hwnd)
    if (HWND top = GetAncestor(old, GA_ROOT)) jxui::NotifyPresenter(top, jxui::kPresCapture);
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    auto lock = jxui::LockState();
    old = jxui::S().capture;
    // Cleared before the message, so a handler that releases again finds nothing to release and
    // the calls do not chase each other.
    jxui::S().capture = nullptr;
  }
  if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  if (old)
    if (HWND top = GetAncestor(old, GA_ROOT)) jxui::NotifyPresenter(top, jxui::kPresCapture);
  return TRUE;
}

HWND GetCapture() {
  auto lock = jxui::LockState();
  return jxui::S().capture;
}
