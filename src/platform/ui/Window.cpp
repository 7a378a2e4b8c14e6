// Windows: creation and destruction with their message order, the parent,
// owner and z-order tree, window longs and subclassing, text, and coordinates.
#include "platform/ui/UiInternal.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"

#include "platform/win/Handles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace jxui {

namespace {

// The desktop window stands for the screen; top-level windows are its children.
LRESULT DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Makes the desktop window on the first call and returns the stored handle after that. It reads
// and writes the shared state without locking, so callers hold LockState. CreateWindowEx needs it
// before it looks up a parent, because top-level windows are linked under it.
HWND EnsureDesktop() {
  auto& s = S();
  if (s.desktop) return s.desktop;
  auto cls = std::make_shared<WndClass>();
  cls->atom = 0x8001;
  cls->name = "#32769";
  cls->proc = DesktopProc;
  auto w = std::make_shared<Window>();
  w->hwnd = reinterpret_cast<HWND>(s.nextHandle);
  s.nextHandle += 2;
  w->cls = cls;
  w->proc = DesktopProc;
  w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  w->rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // The client area equals the whole window, so the desktop has no frame and its client
  // coordinates are screen coordinates.
  w->client = RECT{0, 0, w->rect.right, w->rect.bottom};
  w->created = true;
  s.windows[reinterpret_cast<uintptr_t>(w->hwnd)] = w;
  s.desktop = w->hwnd;
  return s.desktop;
}

// Where a new window goes among its siblings: children below their elder
// siblings (so the first control made is first in tab order), top-level
// windows on top of the others of their kind.
void LinkNewWindow(Window* parent, Window* w) {
  // The front of a children list is the top of the z-order and the back is the bottom. GetWindow,
  // FindWindow and the enumerations rely on this order.
  auto& list = parent->children;
  if (!IsDesktop(parent->hwnd)) {
    list.push_back(w->hwnd);
    return;
  }
  auto it = list.begin();
  // A new window that is not topmost goes below the leading run of topmost ones. With [A topmost,
  // B] on the desktop, a plain C gives [A, C, B], while a topmost D goes in front and gives [D, A,
  // B].
  if (!(w->exStyle & WS_EX_TOPMOST)) {
    while (it != list.end()) {
      Window* other = Find(*it);
      if (!other || !(other->exStyle & WS_EX_TOPMOST)) break;
      ++it;
    }
  }
  list.insert(it, w->hwnd);
}

// Takes the window out of its parent's list but leaves w->parent as it was, so a caller that keeps
// the window must set a new parent and link it again. A parent that no longer exists is simply
// skipped.
void Unlink(Window* w) {
  if (Window* parent = Find(w->parent)) {
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), w->hwnd), list.end());
  }
}

// Tells the parent, then the parent's parent and so on, about the same original window. The climb
// ends at the first window that is not a child, that has WS_EX_NOPARENTNOTIFY, or whose parent is
// the desktop.
void SendParentNotify(HWND hwnd, UINT event) {
  HWND child = hwnd;
  for (;;) {
    HWND parent;
    UINT_PTR id;
    {
      // The lock covers one step of the climb and is released before SendMessage. A handler may
      // destroy windows, so each round looks the handles up afresh instead of keeping pointers.
      auto lock = LockState();
      Window* w = Find(child);
      if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
      parent = w->parent;
      Window* wp = Find(parent);
      if (!wp || IsDesktop(parent)) return;
      auto* self = Find(hwnd);
      id = self ? self->id : 0;
    }
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id), reinterpret_cast<LPARAM>(hwnd));
    child = parent;
  }
}

// WM_NCDESTROY children first, then the table entry goes.
void FreeWindow(HWND hwnd) {
  std::vector<HWND> kids;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w) return;
    // A copy is needed because each child removes itself from this list through Unlink while the
    // loop below runs.
    kids = w->children;
  }
  for (HWND k : kids) FreeWindow(k);
  // The window is still in the table here, so its procedure can use the handle during
  // WM_NCDESTROY. Timers and messages are removed afterwards, which also catches those that this
  // last handler adds.
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  RemoveWindowTimers(hwnd);
  RemoveWindowMessages(hwnd);
  std::shared_ptr<Window> keep;
  bool top = false;
  HMENU menu = nullptr;
  {
    auto lock = LockState();
    auto& s = S();
    // This reference keeps the Window object alive until the function returns, even though its
    // table entry is erased below. If a handler has already freed the window, there is nothing
    // left to do.
    keep = FindShared(hwnd);
    if (!keep) return;
    // Read before the window is unlinked and erased, for the presenter call at the end that runs
    // without the lock.
    top = IsTopLevel(keep.get());
    menu = keep->menuBar;
    // The menu handle is detached under the lock and destroyed after it is released. The IsMenu
    // test there covers a menu that the program has already destroyed itself.
    keep->menuBar = nullptr;
    ReleaseOwnDC(keep.get());
    if (keep->rgnHandle) DeleteRegionHandle(keep->rgnHandle);
    keep->rgnHandle = nullptr;
    Unlink(keep.get());
    keep->cls->windowCount--;
    s.windows.erase(reinterpret_cast<uintptr_t>(hwnd));
    // From here no shared slot may still name the dead handle. Windows it owned lose their owner
    // too, so GetWindow and GetAncestor do not follow a stale one.
    if (s.active == hwnd) s.active = nullptr;
    if (s.focus == hwnd) s.focus = nullptr;
    if (s.capture == hwnd) s.capture = nullptr;
    if (s.lockedUpdate == hwnd) s.lockedUpdate = nullptr;
    for (auto& [key, other] : s.windows)
      if (other->owner == hwnd) other->owner = nullptr;
  }
  // The window's menu goes with it.
  if (menu && IsMenu(menu)) DestroyMenu(menu);
  if (top) NotifyPresenter(hwnd, kPresDestroy);
}

// WM_DESTROY goes to a window before its children.
void SendDestroyMessages(HWND hwnd) {
  bool hadCapture;
  {
    auto lock = LockState();
    hadCapture = S().capture == hwnd;
  }
  // Capture is given up before WM_DESTROY, while the window is still whole, and outside the lock.
  if (hadCapture) ReleaseCapture();
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w) return;
    // The list is read after WM_DESTROY has been handled, so children that the handler destroyed
    // itself are no longer in it.
    kids = w->children;
    // The mark makes DestroyWindow return TRUE at once for these children, so a handler that tries
    // to destroy one during the walk does not start a second teardown. FreeWindow removes them
    // later.
    for (HWND k : kids)
      if (Window* kw = Find(k)) kw->destroying = true;
  }
  for (HWND k : kids)
    if (IsWindow(k)) SendDestroyMessages(k);
}

// Climbs from hwnd through its parents and counts root as part of its own subtree. Owners play no
// part. The caller holds the lock.
bool InSubtree(HWND root, HWND hwnd) {
  for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
    if (w->hwnd == root) return true;
    if (IsDesktop(w->hwnd)) break;
  }
  return false;
}

// Returns how many bytes of the text fit in limit without cutting a UTF-8 character in half. For
// "aé", bytes 61 C3 A9, and a limit of 2, byte 2 is a continuation byte, so n steps back to 1 and
// just "a" is kept.
size_t Utf8Fit(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

CaptionBoxes CaptionBoxRects(const RECT& rect, DWORD style, DWORD exStyle) {
  CaptionBoxes boxes;
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the test compares for both; a plain AND
  // would accept a window that merely has a border. Without a caption or a system menu the boxes
  // come back as constructed.
  if ((style & WS_CAPTION) != WS_CAPTION || !(style & WS_SYSMENU)) return boxes;
  const bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
  const int height = tool ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
  const int bw = tool ? GetSystemMetrics(SM_CXSMSIZE) : GetSystemMetrics(SM_CXSIZE);
  // Two pixels in from the band's right end and its top, and above the line
  // that closes the band; the maximise box 2 pixels left of the close box,
  // the minimise box beside it.
  const RECT band{rect.left, rect.top, rect.right, rect.top + height - 1};
  boxes.hasClose = true;
  // With a rect starting at 0,0, a right edge of 100, a height of 20 and bw 16, the band ends at
  // 19 and close is 82,2 to 98,17. Maximise is then 64,2 to 80,17 and minimise 48,2 to 64,17.
  boxes.close = RECT{band.right - bw - 2, band.top + 2, band.right - 2, band.bottom - 2};
  // Either style bit yields both rectangles, so a caller that must tell an enabled box from a
  // disabled one has to look at the style itself. Tool windows get just the close box.
  if (!tool && (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) {
    boxes.hasSizeBoxes = true;
    boxes.maximise = RECT{boxes.close.left - bw - 2, boxes.close.top, boxes.close.left - 2, boxes.close.bottom};
    boxes.minimise = RECT{boxes.maximise.left - bw, boxes.close.top, boxes.maximise.left, boxes.close.bottom};
  }
  return boxes;
}

// The result is not a rectangle but four thicknesses, one for each side. AdjustWindowRectEx adds
// them around a client rectangle.
RECT NcInsets(DWORD style, DWORD exStyle, bool menu, bool scrollBars) {
  RECT r{0, 0, 0, 0};
  auto inflate = [&r](int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  };
  // The three frame kinds are tried in the order thick, dialog, thin, and one at most is applied.
  // A sizing frame gives way when WS_DLGFRAME is set without WS_BORDER. With the full WS_CAPTION
  // it still counts.
  bool thick = (style & WS_THICKFRAME) && (style & (WS_DLGFRAME | WS_BORDER)) != WS_DLGFRAME;
  bool dlg = (exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER));
  // A style with neither WS_CHILD nor WS_POPUP is an overlapped window, which has a border even if
  // WS_BORDER is not given.
  bool thin = (style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP));
  // A minimised window gets no frame and no caption here, but the menu, client edge and scroll bar
  // parts below are still added.
  if (!(style & WS_MINIMIZE)) {
    if (thick)
      inflate(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
    else if (dlg)
      inflate(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
    else if (thin)
      inflate(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    // The static edge counts only for a window that has no other frame, so it never adds to one.
    if ((exStyle & (WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) == WS_EX_STATICEDGE && !thick && !dlg && !thin)
      inflate(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    if ((style & WS_CAPTION) == WS_CAPTION)
      r.top += (exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
  }
  if (menu) r.top += GetSystemMetrics(SM_CYMENU);
  if (exStyle & WS_EX_CLIENTEDGE) inflate(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
  // Scroll bars are optional because AdjustWindowRectEx leaves them out of its sum.
  // WS_EX_LEFTSCROLLBAR moves the vertical bar's width from the right inset to the left.
  if (scrollBars) {
    if (style & WS_VSCROLL) {
      if (exStyle & WS_EX_LEFTSCROLLBAR)
        r.left += GetSystemMetrics(SM_CXVSCROLL);
      else
        r.right += GetSystemMetrics(SM_CXVSCROLL);
    }
    if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
  }
  return r;
}

}  // namespace jxui


// Links the window into the table first, then sends WM_GETMINMAXINFO (resizable or overlapped ones
// only), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE, notifies the parents and
// shows it if asked. The messages go out without the lock and a handler may destroy the window, so
// it is looked up again between steps and no Window pointer is kept across a send.
HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  HWND hwnd;
  CREATESTRUCT cs{};
  bool top;
  // The menu parameter has two meanings: for a WS_CHILD window it is the control id, otherwise a
  // menu handle.
  const bool menuIsMenu = !(style & WS_CHILD) && menu && IsMenu(menu);
  {
    auto lock = jxui::LockState();
    auto& s = jxui::S();
    jxui::EnsureDesktop();
    auto cls = jxui::FindClass(className);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // For a window without WS_CHILD, HWND_MESSAGE means it hangs under the desktop with a flag and
    // no owner. EnumWindows and FindWindow skip windows with that flag.
    bool messageOnly = parent == HWND_MESSAGE;
    if (messageOnly) parent = nullptr;
    jxui::Window* parentWin = nullptr;
    HWND owner = nullptr;
    if (style & WS_CHILD) {
      parentWin = jxui::Find(parent);
      if (!parentWin) {
        SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
        return nullptr;
      }
    } else {
      if (parent) {
        jxui::Window* p = jxui::Find(parent);
        if (!p) {
          SetLastError(ERROR_INVALID_WINDOW_HANDLE);
          return nullptr;
        }
        // An owner is a top-level window, so a control passed as parent is replaced by the window
        // it sits in. Passing a button of a dialog makes the dialog the owner.
        jxui::Window* root = jxui::TopLevelOf(p);
        owner = root ? root->hwnd : nullptr;
      }
      parentWin = jxui::Find(s.desktop);
    }
    auto w = std::make_shared<jxui::Window>();
    w->hwnd = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 2;  // handle values are never given out twice
    w->cls = cls;
    w->queue = jxui::CurrentQueue();
    w->parent = parentWin->hwnd;
    w->owner = owner;
    w->messageOnly = messageOnly;
    // Overlapped windows always have a caption and clip their siblings.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    // WS_VISIBLE is held back in the stored style, so the window counts as hidden while its
    // creation messages run. The local style keeps the bit for the ShowWindow step at the end and
    // for the CREATESTRUCT.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    if (!(style & WS_CHILD) && (exStyle & WS_EX_DLGMODALFRAME || (style & WS_CAPTION) == WS_CAPTION ||
                                (style & WS_THICKFRAME)))
      w->exStyle |= WS_EX_WINDOWEDGE;
    w->id = (style & WS_CHILD) ? reinterpret_cast<UINT_PTR>(menu) : 0;
    // A top-level window's menu handle is its menu from the start.
    if (!(style & WS_CHILD) && menuIsMenu) w->menuBar = menu;
    w->instance = instance;
    w->proc = cls->proc;
    // The extra bytes start at zero, and their count is the upper bound for non-negative indexes
    // in the window long functions.
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    top = !(style & WS_CHILD);
    // The vertical default follows the horizontal one. A top-level window with both defaulted goes
    // to 26,26; with just x defaulted and y given as 10 it goes to 26,10. A default y beside a
    // given x becomes 0.
    if (x == CW_USEDEFAULT) {
      x = top ? 26 : 0;
      if (top && y == CW_USEDEFAULT) y = 26;
      else if (y == CW_USEDEFAULT) y = 0;
    } else if (y == CW_USEDEFAULT) {
      y = 0;
    }
    // A default width replaces the height as well, whatever was passed. On a 1920 by 1080 screen a
    // top-level window gets 1440 by 810, while a child gets 0 by 0.
    if (width == CW_USEDEFAULT) {
      width = top ? GetSystemMetrics(SM_CXSCREEN) * 3 / 4 : 0;
      height = top ? GetSystemMetrics(SM_CYSCREEN) * 3 / 4 : 0;
    }
    // CW_USEDEFAULT is a negative int, so a default height next to an explicit width also ends up
    // as 0 here.
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    w->rect = RECT{x, y, x + width, y + height};
    w->normalRect = w->rect;
    hwnd = w->hwnd;
    // FreeWindow takes this count back, so failure paths after this point must go through it.
    cls->windowCount++;
    s.windows[reinterpret_cast<uintptr_t>(hwnd)] = w;
    jxui::LinkNewWindow(parentWin, w.get());
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = (style & WS_CHILD) ? parent : owner;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
  }

  // Resizable and overlapped top-level windows learn their size limits first.
  if (top && ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)))) {
    MINMAXINFO mmi{};
    // These are the defaults the window procedure may change. Of the values that come back, only
    // ptMaxTrackSize is used here: a width of 3000 with a limit of 1940 becomes 1940, and the top
    // left corner stays put.
    mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    mmi.ptMaxPosition = POINT{-GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME)};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    auto lock = jxui::LockState();
    if (jxui::Window* w = jxui::Find(hwnd)) {
      int cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
      cx = std::min<int>(cx, mmi.ptMaxTrackSize.x);
      cy = std::min<int>(cy, mmi.ptMaxTrackSize.y);
      w->rect.right = w->rect.left + cx;
      w->rect.bottom = w->rect.top + cy;
    }
  }
  {
    auto lock = jxui::LockState();
    if (jxui::Window* w = jxui::Find(hwnd)) {
      // The position and size are filled in after the limits were applied, so WM_NCCREATE and
      // WM_CREATE see the final numbers, not CW_USEDEFAULT or an oversized request.
      cs.x = w->rect.left;
      cs.y = w->rect.top;
      cs.cx = w->rect.right - w->rect.left;
      cs.cy = w->rect.bottom - w->rect.top;
    }
  }
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // A refusal in WM_NCCREATE skips DestroyWindow, so the window gets WM_NCDESTROY but no
    // WM_DESTROY. A -1 from WM_CREATE takes the full path with both.
    jxui::FreeWindow(hwnd);
    return nullptr;
  }
  RECT r;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return nullptr;
    // Until this is set JxWindowBeingMade answers TRUE, which covers WM_GETMINMAXINFO and
    // WM_NCCREATE.
    w->created = true;
    r = w->rect;
  }
  // The rectangle goes in as the window rectangle in the parent's coordinates and comes back as
  // the client rectangle in the same coordinates.
  SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return nullptr;
    // The client rectangle is stored relative to the window's own corner. A window at 100,100 to
    // 300,200 whose answer is 104,123 to 296,196 gets the client 4,23 to 196,96. An answer turned
    // inside out is reduced to an empty one below.
    w->client = RECT{r.left - w->rect.left, r.top - w->rect.top, r.right - w->rect.left, r.bottom - w->rect.top};
    if (w->client.right < w->client.left) w->client.right = w->client.left;
    if (w->client.bottom < w->client.top) w->client.bottom = w->client.top;
    if (jxui::IsTopLevel(w)) w->surface = QImage();
  }
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  RECT client;
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return nullptr;
    // WM_MOVE carries the corner of the client area in the parent's coordinates, not the corner of
    // the window.
    origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
  }
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  jxui::SendParentNotify(hwnd, WM_CREATE);
  if (!IsWindow(hwnd)) return nullptr;
  if (style & WS_VISIBLE) {
    // Maximised wins if both size styles are set.
    int cmd = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
    ShowWindow(hwnd, cmd);
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL JxWindowBeingMade(HWND hwnd) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  // An unknown handle gives FALSE, the same as a finished window.
  return w && !w->created ? TRUE : FALSE;
}

// Notifies the parents, hides the window, destroys the windows it owns, moves activation and focus
// away, and then tears down the subtree in two passes. The steps before the destroying mark can
// run program code that destroys this same window, hence the repeated IsWindow and Find tests,
// which count that as success.
BOOL DestroyWindow(HWND hwnd) {
  bool child;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w || jxui::IsDesktop(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // A window can be destroyed only by the thread whose queue it was created on.
    if (w->queue && w->queue->thread != std::this_thread::get_id()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A call from within the window's own teardown, such as from its WM_DESTROY handler, succeeds
    // without doing anything.
    if (w->destroying) return TRUE;
    child = (w->style & WS_CHILD) != 0;
  }
  if (child) jxui::SendParentNotify(hwnd, WM_DESTROY);
  if (!IsWindow(hwnd)) return TRUE;
  // A visible child is hidden as ShowWindow hides (it hears WM_SHOWWINDOW); a top-level window just goes.
  if (IsWindowVisible(hwnd)) {
    if (child)
      ShowWindow(hwnd, SW_HIDE);
    else
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  }
  if (!IsWindow(hwnd)) return TRUE;
  // Owned windows go first.
  std::vector<HWND> owned;
  {
    auto lock = jxui::LockState();
    // The handles are collected first because destroying a window erases entries from the table
    // being walked.
    for (auto& [key, other] : jxui::S().windows)
      if (other->owner == hwnd && !other->destroying) owned.push_back(other->hwnd);
  }
  for (HWND o : owned)
    if (IsWindow(o)) DestroyWindow(o);
  bool wasActive;
  HWND focusTo = nullptr;
  bool moveFocus;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return TRUE;
    w->destroying = true;
    wasActive = jxui::S().active == hwnd;
    moveFocus = jxui::S().focus && jxui::InSubtree(hwnd, jxui::S().focus);
    // Focus inside a dying child moves to its parent. For a top-level window focusTo stays null.
    if (child) focusTo = w->parent;
  }
  if (wasActive) jxui::ActivateOtherThan(hwnd);
  if (moveFocus) {
    auto lock = jxui::LockState();
    // Activating another window may already have moved the focus, so it is checked again;
    // otherwise SetFocus would take it away from where it has just gone.
    moveFocus = jxui::S().focus && jxui::InSubtree(hwnd, jxui::S().focus);
  }
  if (moveFocus) SetFocus(focusTo);
  // The first pass sends WM_DESTROY from the top down while the windows still exist. The second
  // sends WM_NCDESTROY from the bottom up and removes the entries.
  jxui::SendDestroyMessages(hwnd);
  jxui::FreeWindow(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  auto lock = jxui::LockState();
  return jxui::Find(hwnd) != nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  // The climb goes on only through windows with WS_CHILD, so a popup is not a child of its owner,
  // and a window is not a child of itself.
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = jxui::Find(w->parent);
  }
  return FALSE;
}

HWND GetDesktopWindow() {
  auto lock = jxui::LockState();
  return jxui::EnsureDesktop();
}

HWND GetParent(HWND hwnd) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A child reports its parent and a popup its owner. An overlapped window reports null even if it
  // has an owner; GetWindow with GW_OWNER shows that one.
  if (w->style & WS_CHILD) return jxui::IsDesktop(w->parent) ? nullptr : w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  HWND old;
  bool wasTop, nowTop, visible;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w || jxui::IsDesktop(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (!newParent) newParent = jxui::EnsureDesktop();
    jxui::Window* np = jxui::Find(newParent);
    // Putting a window under itself or one of its descendants would make a ring in the tree, and
    // loops that climb parents, such as InSubtree, would not end.
    if (!np || newParent == hwnd || jxui::InSubtree(hwnd, newParent)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    old = w->parent;
    wasTop = jxui::IsTopLevel(w);
    visible = (w->style & WS_VISIBLE) != 0;
    // The window must leave the old list while w->parent still names the old parent, because
    // Unlink finds the list through it.
    jxui::Unlink(w);
    w->parent = newParent;
    jxui::LinkNewWindow(np, w);
    if (jxui::IsDesktop(newParent)) {
      auto& list = np->children;
      list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
      list.insert(list.begin(), hwnd);
    } else {
      auto& list = np->children;
      list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
      list.insert(list.begin(), hwnd);
    }
    nowTop = jxui::IsTopLevel(w);
    if (!nowTop) w->surface = QImage();
  }
  // The presenter hears of the change only when the window crosses between top-level and child,
  // judged by comparing IsTopLevel before and after the move.
  if (wasTop && !nowTop) jxui::NotifyPresenter(hwnd, jxui::kPresDestroy);
  if (visible) {
    // The old parent has to repaint the area that the window covered. A former top-level window
    // had no such parent to repaint.
    if (!wasTop) InvalidateRect(old, nullptr, TRUE);
    if (nowTop) jxui::NotifyPresenter(hwnd, jxui::kPresShow);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  auto lock = jxui::LockState();
  // GetDesktopWindow locks again while this function holds the lock, so LockState must allow
  // nesting on one thread. SetWindowLongPtr depends on the same thing.
  return jxui::IsDesktop(old) ? GetDesktopWindow() : old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w || jxui::IsDesktop(hwnd)) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: {
      jxui::Window* t = jxui::TopLevelOf(w);
      return t ? t->hwnd : nullptr;
    }
    case GA_ROOTOWNER: {
      // Starts at the top-level window and follows owners until there is none. For a control in a
      // dialog owned by a main window this gives the main window, where GA_ROOT gives the dialog.
      jxui::Window* t = jxui::TopLevelOf(w);
      while (t && t->owner && jxui::Find(t->owner)) t = jxui::Find(t->owner);
      return t ? t->hwnd : nullptr;
    }
  }
  return nullptr;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  if (cmd == GW_ENABLEDPOPUP) {
    // Finds the highest visible, enabled window that is owned directly by hwnd, or null if there
    // is none.
    for (HWND h : jxui::Find(jxui::S().desktop)->children) {
      jxui::Window* o = jxui::Find(h);
      if (o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return h;
    }
    return nullptr;
  }
  jxui::Window* parent = jxui::Find(w->parent);
  if (!parent) return nullptr;
  // The sibling commands read the parent's list, where next means lower in the z-order and
  // previous means higher. At either end the answer is null without an error code.
  const auto& list = parent->children;
  auto it = std::find(list.begin(), list.end(), hwnd);
  if (it == list.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return (it + 1 == list.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == list.begin()) ? nullptr : *(it - 1);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) hwnd = GetDesktopWindow();
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetLastActivePopup(HWND hwnd) {
  auto lock = jxui::LockState();
  jxui::Window* a = jxui::Find(jxui::S().active);
  // Only a window owned directly by hwnd counts. In every other case the answer is hwnd itself.
  if (a && a->owner == hwnd) return a->hwnd;
  return hwnd;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    auto lock = jxui::LockState();
    // The handles are copied so that the callback runs without the lock and may create or destroy
    // windows. Those gone by their turn are skipped, new ones are not visited, and a callback that
    // returns FALSE ends the walk with FALSE.
    for (HWND h : jxui::Find(jxui::EnsureDesktop())->children)
      if (jxui::Window* w = jxui::Find(h); w && !w->messageOnly) list.push_back(h);
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    auto lock = jxui::LockState();
    jxui::Window* p = jxui::Find(parent ? parent : jxui::EnsureDesktop());
    if (!p) return FALSE;
    // Depth first, each window before its own children.
    std::vector<HWND> stack(p->children.rbegin(), p->children.rend());
    // Children are pushed in reverse so that the topmost is popped first. With children A and B,
    // where A holds A1 and A2, the order is A, A1, A2, B.
    while (!stack.empty()) {
      HWND h = stack.back();
      stack.pop_back();
      list.push_back(h);
      if (jxui::Window* w = jxui::Find(h)) stack.insert(stack.end(), w->children.rbegin(), w->children.rend());
    }
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

HWND FindWindow(LPCTSTR className, LPCTSTR windowName) {
  auto lock = jxui::LockState();
  std::shared_ptr<jxui::WndClass> cls;
  if (className) {
    cls = jxui::FindClass(className);
    if (!cls) return nullptr;
  }
  // Searches from the top of the z-order down, so the highest match wins. A null class or name
  // matches everything, and the name is compared with the stored text without sending WM_GETTEXT.
  for (HWND h : jxui::Find(jxui::EnsureDesktop())->children) {
    jxui::Window* w = jxui::Find(h);
    if (!w || w->messageOnly) continue;
    if (cls && w->cls != cls) continue;
    if (windowName && w->text != windowName) continue;
    return h;
  }
  return nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
  auto lock = jxui::LockState();
  jxui::Window* d = jxui::Find(dialog);
  if (!d) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Looks at direct children only, and the highest in the z-order wins if ids repeat. The id is
  // widened without its sign, so -1 is searched for as 0xFFFFFFFF.
  for (HWND h : d->children)
    if (jxui::Window* c = jxui::Find(h); c && c->id == static_cast<UINT_PTR>(static_cast<UINT>(id))) return h;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (index >= 0) {
    // The whole value must lie inside the extra bytes. With 12 extra bytes and an 8-byte LONG_PTR,
    // index 4 is the last valid one. The index is a byte offset that need not be aligned, hence
    // memcpy.
    if (static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    // Going through LONG extends the sign, so a style with its top bit set, such as WS_POPUP, is
    // returned as a negative number.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    STYLESTRUCT ss{};
    {
      auto lock = jxui::LockState();
      jxui::Window* w = jxui::Find(hwnd);
      if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
      }
      ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
      ss.styleNew = static_cast<DWORD>(value);
      // Topmost changes only through SetWindowPos.
      if (index == GWL_EXSTYLE) ss.styleNew = (ss.styleNew & ~WS_EX_TOPMOST) | (w->exStyle & WS_EX_TOPMOST);
    }
    // The handler gets a pointer to ss and may change styleNew; what it leaves there is what gets
    // stored below.
    SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    bool layeredOff = false, top = false;
    {
      auto lock = jxui::LockState();
      jxui::Window* w = jxui::Find(hwnd);
      if (!w) return 0;
      top = jxui::IsTopLevel(w);
      if (index == GWL_STYLE) {
        w->style = ss.styleNew;
      } else {
        layeredOff = (w->exStyle & WS_EX_LAYERED) && !(ss.styleNew & WS_EX_LAYERED);
        w->exStyle = ss.styleNew;
        // Losing WS_EX_LAYERED resets the flags and makes the window fully opaque, so a later
        // return to layered does not start with the old alpha.
        if (layeredOff) {
          w->layeredFlags = 0;
          w->layeredAlpha = 255;
        }
      }
    }
    SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    if (top && index == GWL_EXSTYLE) jxui::NotifyPresenter(hwnd, jxui::kPresLayered);
    return static_cast<LONG_PTR>(static_cast<LONG>(ss.styleOld));
  }
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The old value is read before anything is written, through the same function that programs call
  // to read it.
  LONG_PTR old = GetWindowLongPtr(hwnd, index);
  if (index >= 0) {
    if (static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  switch (index) {
    case GWLP_WNDPROC:
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT:
      if (!(w->style & WS_CHILD)) w->owner = reinterpret_cast<HWND>(value);
      break;
    case GWLP_ID: w->id = static_cast<UINT_PTR>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
  return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
  if (index >= 0) {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    // The range check uses the 4 bytes of a LONG, so the last 4 extra bytes can be reached here
    // although the 8-byte access of a 64-bit LONG_PTR at the same index is refused.
    if (!w || static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(w ? ERROR_INVALID_INDEX : ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  if (index >= 0) {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w || static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(w ? ERROR_INVALID_INDEX : ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    LONG old;
    // The old value is saved before it is overwritten, and both happen under one lock, so no other
    // thread can slip in between.
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  if (index == GWL_STYLE || index == GWL_EXSTYLE)
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

int GetWindowText(HWND hwnd, LPTSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // The buffer is made a valid empty string first, so a caller that ignores the result of a failed
  // call does not read leftovers.
  buffer[0] = 0;
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The text is fetched by message, so a window procedure that keeps its own text can answer.
  // DefTextMessage supplies the stored text.
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetWindowText(HWND hwnd, LPCTSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

namespace jxui {

// The text part of DefWindowProc.
LRESULT DefTextMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The flags are gathered under the lock and acted on after it is released, because redrawing and
  // telling the presenter happen outside it.
  bool caption = false, top = false;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return 0;
    switch (msg) {
      // The length is in bytes of UTF-8, not in characters.
      case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
      case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0) return 0;
        // wParam counts the terminating zero, so one byte is set aside for it; the zero check
        // above keeps the subtraction from wrapping around.
        size_t n = jxui::Utf8Fit(w->text, static_cast<size_t>(wParam) - 1);
        std::memcpy(out, w->text.data(), n);
        out[n] = 0;
        return static_cast<LRESULT>(n);
      }
      case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        caption = (w->style & WS_CAPTION) == WS_CAPTION && (w->style & WS_VISIBLE);
        top = jxui::IsTopLevel(w);
        break;
      default: return 0;
    }
  }
  if (top) jxui::NotifyPresenter(hwnd, jxui::kPresText);
  if (caption) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
  return TRUE;
}

}  // namespace jxui

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // w->rect is relative to the parent, so it supplies just the size here and the position comes
  // from the screen origin.
  POINT o = jxui::WindowOriginOnScreen(w);
  *rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

namespace jxui {
// Coordinates are 32-bit and wrap around as the system's always did; a far
// point (INT_MAX for "no position") must not be an overflow.
static LONG WrapAdd(LONG a, LONG b) { return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// Gives the screen position of the client area's top left corner, the base for the conversions
// below. It reads the window tree, so callers hold the lock.
POINT ClientOriginOnScreen(const jxui::Window* w) {
  POINT o = jxui::WindowOriginOnScreen(w);
  if (!jxui::IsDesktop(w->hwnd)) {
    o.x += w->client.left;
    o.y += w->client.top;
  }
  return o;
}
}  // namespace jxui

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  point->x = jxui::WrapAdd(point->x, o.x);
  point->y = jxui::WrapAdd(point->y, o.y);
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  // The exact reverse of ClientToScreen. As both wrap, converting a point there and back gives the
  // same point even near the ends of the range.
  point->x = jxui::WrapAdd(point->x, -o.x);
  point->y = jxui::WrapAdd(point->y, -o.y);
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  auto lock = jxui::LockState();
  // A null window stands for the screen, whose origin is 0,0.
  POINT a{0, 0}, b{0, 0};
  if (from) {
    jxui::Window* w = jxui::Find(from);
    if (!w) return 0;
    a = ClientOriginOnScreen(w);
  }
  if (to) {
    jxui::Window* w = jxui::Find(to);
    if (!w) return 0;
    b = ClientOriginOnScreen(w);
  }
  // With the source client at 100,50 and the target at 30,20 the shift is 70,30, so the point 5,5
  // becomes 75,35.
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x = jxui::WrapAdd(points[i].x, dx);
    points[i].y = jxui::WrapAdd(points[i].y, dy);
  }
  // The shift is packed with x in the low word and y in the high word, each cut to 16 bits. Zero
  // is returned for an unknown window and also when the two origins coincide.
  return MAKELONG(static_cast<WORD>(static_cast<SHORT>(dx)), static_cast<WORD>(static_cast<SHORT>(dy)));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT in = jxui::NcInsets(style, exStyle, menu != FALSE, false);
  // Grows a client rectangle to the window rectangle around it. With insets of 4 on the sides and
  // bottom and 23 on top, 0,0 to 200,100 becomes -4,-23 to 204,104.
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

void JxDestroyThreadWindows() {
  std::vector<HWND> tops;
  {
    auto lock = jxui::LockState();
    jxui::EnsureDesktop();
    auto me = std::this_thread::get_id();
    // Takes the top-level windows made on this thread, message-only ones included; children go
    // with them. The desktop has no queue and is not in its own list. One window may take another
    // with it as its owner, so each is tested again before it is destroyed.
    for (HWND h : jxui::Find(jxui::S().desktop)->children)
      if (jxui::Window* w = jxui::Find(h); w && w->queue && w->queue->thread == me) tops.push_back(h);
  }
  for (HWND h : tops)
    if (IsWindow(h)) DestroyWindow(h);
  auto q = jxui::CurrentQueue();
  {
    // The queue is emptied after the windows are gone, since their destroy handlers may still post
    // messages or quit. Its mutex is released before the state lock is taken again.
    std::lock_guard<std::mutex> g(q->m);
    q->posted.clear();
    q->input.clear();
    q->timers.clear();
    q->quit = false;
    std::fill(std::begin(q->keys), std::end(q->keys), 0);
  }
  auto lock = jxui::LockState();
  // Unlike the queue's own key table, this one is part of the shared state, so the reset applies
  // to every thread.
  std::fill(std::begin(jxui::S().asyncKeys), std::end(jxui::S().asyncKeys), 0);
  // Capture is dropped only if its window no longer exists; a live window of another thread keeps
  // it.
  if (!jxui::Find(jxui::S().capture)) jxui::S().capture = nullptr;
}
