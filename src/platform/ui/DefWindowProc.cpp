// The default window procedure: non-client area (size, hit codes, frame),
// activation, close, system commands with the move and size loop, and the
// messages that pass from children to their parents.
#include "platform/ui/Presenter.h"
#include "platform/ui/UiInternal.h"

#include "platform/win/Handles.h"

#include <algorithm>

namespace jxui {
namespace {

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; testing for a
// nonzero result would take a plain border for a caption.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// Copies the geometry under the lock, then tests from the outside inwards: client area, frame,
// caption, scroll bars. The first match wins, so the order of the tests decides where areas meet.
LRESULT NcHitTest(HWND hwnd, POINT screen) {
  DWORD style, ex;
  RECT rect, client;
  POINT origin;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w) return HTNOWHERE;
    style = w->style;
    ex = w->exStyle;
    origin = WindowOriginOnScreen(w);
    rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    client = w->client;
  }
  // From here on the point is relative to the window's top left corner, as are rect and client.
  POINT p{screen.x - origin.x, screen.y - origin.y};
  auto inside = [&p](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
  if (!inside(rect)) return HTNOWHERE;
  if (inside(client)) return HTCLIENT;
  // A minimised window has no frame parts to tell apart, so what lies outside its client area acts
  // as caption.
  if (style & WS_MINIMIZE) return HTCAPTION;
  // A sizing frame does not count when WS_DLGFRAME is set without WS_BORDER; such a window falls
  // to the dialog frame below.
  bool thick = (style & WS_THICKFRAME) && (style & (WS_DLGFRAME | WS_BORDER)) != WS_DLGFRAME;
  bool dlg = (ex & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER));
  // A window that is neither child nor popup is an overlapped one and has a border even without
  // WS_BORDER.
  bool thin = (style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP));
  // A maximised window with a sizing frame takes the other branch, where the same frame width
  // answers HTBORDER and so offers no resizing.
  if (thick && !(style & WS_MAXIMIZE)) {
    int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    int cx = GetSystemMetrics(SM_CXSIZE), cy = GetSystemMetrics(SM_CYSIZE);
    RECT in{rect.left + fx, rect.top + fy, rect.right - fx, rect.bottom - fy};
    // Corners reach along the edges by the size of a caption button, which makes them easier to
    // grab than the thin frame. With a frame of 4 and a button size of 18, the point (10, 2) is
    // HTTOPLEFT and (100, 2) is HTTOP.
    if (!inside(in)) {
      if (p.y < in.top) {
        if (p.x < rect.left + cx) return HTTOPLEFT;
        if (p.x >= rect.right - cx) return HTTOPRIGHT;
        return HTTOP;
      }
      if (p.y >= in.bottom) {
        if (p.x < rect.left + cx) return HTBOTTOMLEFT;
        if (p.x >= rect.right - cx) return HTBOTTOMRIGHT;
        return HTBOTTOM;
      }
      // The side edges have the same corner reach, measured downwards and upwards this time.
      if (p.x < in.left) {
        if (p.y < rect.top + cy) return HTTOPLEFT;
        if (p.y >= rect.bottom - cy) return HTBOTTOMLEFT;
        return HTLEFT;
      }
      if (p.y < rect.top + cy) return HTTOPRIGHT;
      if (p.y >= rect.bottom - cy) return HTBOTTOMRIGHT;
      return HTRIGHT;
    }
    // The caption band below is measured from inside the frame, so rect shrinks to what the frame
    // encloses.
    rect = in;
  } else if (thick || dlg || thin) {
    // The widest frame kind that applies sets the width: sizing frame first, then dialog frame,
    // then thin border.
    int b = thick ? GetSystemMetrics(SM_CXFRAME) : dlg ? GetSystemMetrics(SM_CXDLGFRAME) : GetSystemMetrics(SM_CXBORDER);
    RECT in{rect.left + b, rect.top + b, rect.right - b, rect.bottom - b};
    if (!inside(in)) return HTBORDER;
    rect = in;
  }
  if (HasCaption(style)) {
    int ch = (ex & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    if (p.y < rect.top + ch) {
      // The system menu takes a square at the left end, as wide as the caption is high; tool
      // windows have none.
      if ((style & WS_SYSMENU) && !(ex & WS_EX_TOOLWINDOW) && p.x < rect.left + ch) return HTSYSMENU;
      // Each box answers over the band's height from its left edge to the
      // next box's (the gap right of it included).
      const CaptionBoxes boxes = CaptionBoxRects(rect, style, ex);
      // These tests look at left edges alone, so they must run from the rightmost box to the
      // leftmost. With minimise first, a click on the close box would answer HTMINBUTTON.
      if (boxes.hasClose && p.x >= boxes.close.left) return HTCLOSE;
      if (boxes.hasSizeBoxes && p.x >= boxes.maximise.left) return HTMAXBUTTON;
      if (boxes.hasSizeBoxes && p.x >= boxes.minimise.left) return HTMINBUTTON;
      return HTCAPTION;
    }
  }
  if (style & WS_VSCROLL) {
    int sb = GetSystemMetrics(SM_CXVSCROLL);
    bool left = (ex & WS_EX_LEFTSCROLLBAR) != 0;
    // The client rectangle leaves the bars out, so the vertical bar is the strip just beside it,
    // on the left with WS_EX_LEFTSCROLLBAR.
    bool inV = left ? (p.x >= client.left - sb && p.x < client.left) : (p.x >= client.right && p.x < client.right + sb);
    if (inV && p.y >= client.top && p.y < client.bottom) return HTVSCROLL;
  }
  if (style & WS_HSCROLL) {
    int sb = GetSystemMetrics(SM_CYHSCROLL);
    if (p.y >= client.bottom && p.y < client.bottom + sb) {
      if (p.x >= client.left && p.x < client.right) return HTHSCROLL;
      // Level with the horizontal bar but beside the client's width lies the corner where the two
      // bars meet, which exists only when both are present.
      if (style & WS_VSCROLL) return HTSIZE;
    }
  }
  return HTBORDER;
}

// Turns a hit code into the WMSZ_ value that travels in the low four bits of SC_SIZE; codes that
// are no sizing edge give 0.
WPARAM SizingEdgeFor(LRESULT hit) {
  switch (hit) {
    case HTLEFT: return WMSZ_LEFT;
    case HTRIGHT: return WMSZ_RIGHT;
    case HTTOP: return WMSZ_TOP;
    case HTTOPLEFT: return WMSZ_TOPLEFT;
    case HTTOPRIGHT: return WMSZ_TOPRIGHT;
    case HTBOTTOM: return WMSZ_BOTTOM;
    case HTBOTTOMLEFT: return WMSZ_BOTTOMLEFT;
    case HTBOTTOMRIGHT: return WMSZ_BOTTOMRIGHT;
  }
  return 0;
}

// The modal move or size loop: follows the mouse until the left button is up,
// asking WM_MOVING or WM_SIZING before each step.
void MoveSizeLoop(HWND hwnd, WPARAM cmd, POINT start) {
  // The low four bits name the edge: SC_SIZE + WMSZ_BOTTOMRIGHT is 0xF008 and gives 8. For a move
  // begun on the caption they hold HTCAPTION, which the moving branch does not read.
  WPARAM edge = cmd == SC_MOVE ? 0 : (cmd & 0x0F);
  bool moving = (cmd & 0xFFF0) == SC_MOVE;
  RECT original;
  GetWindowRect(hwnd, &original);
  HWND parent = nullptr;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w) return;
    // A child is placed in its parent's client coordinates while the loop works in screen
    // coordinates, so the parent is kept for mapping. It stays null for a top-level window.
    if (!IsTopLevel(w)) parent = w->parent;
  }
  MINMAXINFO mmi{};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  // The window may change the limits here. They are asked for once and hold for the whole drag.
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  // With the capture, mouse messages keep coming to this window when the pointer leaves it.
  SetCapture(hwnd);
  MSG msg;
  for (;;) {
    // WM_QUIT ends this inner loop and is posted again, so that the program's own message loop
    // sees it too.
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // A handler run by the last step may have moved the capture elsewhere or destroyed the window;
    // either ends the drag.
    if (GetCapture() != hwnd || !IsWindow(hwnd)) break;
    // Escape puts back the rectangle from before the drag, mapped to the parent for a child.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      RECT r = original;
      if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
      SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) {
      // Other mouse messages are swallowed during the drag; the rest are dispatched, so painting
      // and timers go on.
      if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      continue;
    }
    POINT pt = msg.pt;
    int dx = pt.x - start.x, dy = pt.y - start.y;
    // Each step starts again from the original rectangle plus the whole distance from the start
    // point. Limits or handler changes in one step therefore do not add up in the next.
    RECT r = original;
    if (moving) {
      r.left += dx;
      r.right += dx;
      r.top += dy;
      r.bottom += dy;
      // The handler gets a pointer to r and may change it; the changed rectangle is what gets
      // applied below.
      SendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    } else {
      if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) r.left += dx;
      if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) r.right += dx;
      if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) r.top += dy;
      if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) r.bottom += dy;
      // Keep within the tracking limits, holding the edge that does not move.
      auto clampSpan = [](LONG& lo, LONG& hi, bool moveLo, LONG minV, LONG maxV) {
        // Dragging the left edge from 100 to 250 with the right edge at 300 leaves 50. With a
        // minimum of 112 the span becomes 112 and the left edge stops at 188, so the right edge
        // stays put.
        LONG span = std::clamp<LONG>(hi - lo, minV, maxV);
        if (moveLo) lo = hi - span;
        else hi = lo + span;
      };
      bool leftMoves = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
      bool topMoves = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
      clampSpan(r.left, r.right, leftMoves, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
      clampSpan(r.top, r.bottom, topMoves, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
      SendMessage(hwnd, WM_SIZING, edge, reinterpret_cast<LPARAM>(&r));
    }
    // Mapped in a copy, since r is in screen coordinates. The two corners of the rectangle are
    // mapped as two points.
    RECT place = r;
    if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(hwnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (moving ? SWP_NOSIZE : 0));
    // Checked after the step, so the place where the button is released still counts.
    if (msg.message == WM_LBUTTONUP) break;
  }
  // The window may be gone by now, or the capture may belong to another window, which must keep
  // it.
  if (GetCapture() == hwnd) ReleaseCapture();
  if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// The low four bits of wParam carry the edge or hit code and are masked off to find the command.
// MoveSizeLoop gets wParam whole because it reads them.
LRESULT SysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  switch (wParam & 0xFFF0) {
    case SC_CLOSE: {
      bool noClose;
      {
        auto lock = LockState();
        Window* w = Find(hwnd);
        // A class with CS_NOCLOSE ignores the command, and so does a window that no longer exists.
        noClose = !w || (w->cls->style & CS_NOCLOSE);
      }
      if (!noClose) SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    }
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    case SC_MOVE:
    case SC_SIZE: {
      if (IsZoomed(hwnd) && (wParam & 0xFFF0) == SC_SIZE) return 0;
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Zero stands for no position given, so the drag then starts from where the pointer is.
      if (lParam == 0) GetCursorPos(&pt);
      MoveSizeLoop(hwnd, wParam, pt);
      return 0;
    }
  }
  return 0;
}

// Gives null for a window without WS_CHILD and for a child of the desktop, which ends the passing
// of messages upwards.
HWND ParentOfChild(HWND hwnd) {
  auto lock = LockState();
  Window* w = Find(hwnd);
  if (!w || !(w->style & WS_CHILD) || IsDesktop(w->parent)) return nullptr;
  return w->parent;
}

}  // namespace
}  // namespace jxui


// Cases that send messages copy what they need under the state lock and release it first, because
// a handler may run any code and call back into the window functions. New cases must keep to this.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      // A name that is really a small integer is no string to copy, so the text is then left as it
      // is.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        auto lock = jxui::LockState();
        if (jxui::Window* w = jxui::Find(hwnd)) w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      if (!lParam) return 0;
      RECT* r = reinterpret_cast<RECT*>(lParam);  // rgrc[0] leads NCCALCSIZE_PARAMS too
      DWORD style, ex;
      {
        auto lock = jxui::LockState();
        jxui::Window* w = jxui::Find(hwnd);
        if (!w) return 0;
        style = w->style;
        ex = w->exStyle;
      }
      // A minimised window gets an empty client area at its top left corner.
      if (style & WS_MINIMIZE) {
        r->right = r->left;
        r->bottom = r->top;
        return 0;
      }
      RECT in = jxui::NcInsets(style, ex, false, true);
      r->left += in.left;
      r->top += in.top;
      r->right -= in.right;
      r->bottom -= in.bottom;
      // A window smaller than its frame gets an empty client area, not a negative one: a width of
      // 5 with insets of 4 on both sides gives left 4 and right 1, so right becomes 4.
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      return 0;
    }
    case WM_NCHITTEST: return jxui::NcHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: jxui::PaintFrame(hwnd, reinterpret_cast<HRGN>(wParam)); return 0;
    case WM_NCACTIVATE: {
      bool caption;
      {
        auto lock = jxui::LockState();
        jxui::Window* w = jxui::Find(hwnd);
        // Stored even when nothing is painted now, so a later frame paint shows the right state.
        if (w) w->ncActive = wParam != FALSE;
        caption = w && jxui::HasCaption(w->style) && (w->style & WS_VISIBLE);
      }
      // An lParam of -1 asks for the state change without a repaint.
      if (caption && lParam != -1) jxui::PaintFrame(hwnd);
      return TRUE;
    }
    case WM_NCDESTROY: return 0;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETTEXT: return jxui::DefTextMessage(hwnd, msg, wParam, lParam);
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_ACTIVATE:
      // The high word is nonzero for a minimised window, which is activated without taking the
      // focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE: {
      // The parent is asked first and a nonzero answer is final. If it also leaves the message to
      // this procedure, the question climbs on to its own parent.
      if (HWND parent = jxui::ParentOfChild(hwnd)) {
        LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
      // A parent that returns TRUE has set the cursor, so the class cursor below must not replace
      // it.
      if (HWND parent = jxui::ParentOfChild(hwnd))
        if (SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (LOWORD(lParam) == HTCLIENT) {
        HCURSOR c;
        {
          auto lock = jxui::LockState();
          jxui::Window* w = jxui::Find(hwnd);
          c = w ? w->cls->cursor : nullptr;
        }
        if (c) {
          SetCursor(c);
          return TRUE;
        }
      }
      return FALSE;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
    case WM_APPCOMMAND:
      // Passed on unchanged; a parent that does not handle it hands it up in turn, until a window
      // without such a parent answers 0.
      if (HWND parent = jxui::ParentOfChild(hwnd)) return SendMessage(parent, msg, wParam, lParam);
      return 0;
    case WM_NCLBUTTONDOWN:
      switch (wParam) {
        case HTCAPTION:
          // Goes through WM_SYSCOMMAND so that the window can refuse or replace the move. A
          // maximised window is not dragged.
          if (!IsZoomed(hwnd)) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
          return 0;
        case HTLEFT: case HTRIGHT: case HTTOP: case HTTOPLEFT: case HTTOPRIGHT:
        case HTBOTTOM: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
          // HTLEFT becomes WMSZ_LEFT, so the command sent is 0xF001, which SysCommand and
          // MoveSizeLoop take apart again.
          SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + jxui::SizingEdgeFor(static_cast<LRESULT>(wParam)), lParam);
          return 0;
        case HTVSCROLL:
        case HTHSCROLL:
          // The casts to short keep the sign: on a screen left of the main one the word 0xFFF6
          // means -10, not 65526.
          jxui::TrackScrollBar(hwnd, static_cast<LRESULT>(wParam),
                               POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
          return 0;
      }
      return 0;
    case WM_NCLBUTTONUP:
      // The caption boxes act when the button is released over them; the press alone does nothing
      // here.
      switch (wParam) {
        case HTCLOSE: SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam); return 0;
        case HTMAXBUTTON:
          SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
          return 0;
        case HTMINBUTTON: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam); return 0;
      }
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION) {
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        // Without a maximise box a double click on the caption does nothing, not even restore.
        if (style & WS_MAXIMIZEBOX)
          SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) || IsIconic(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      }
      return 0;
    case WM_SYSCOMMAND: return jxui::SysCommand(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN:
      // 0x2000 in the high word is bit 29 of lParam, set while Alt is held.
      if (wParam == VK_F4 && (HIWORD(lParam) & 0x2000)) {
        HWND top = GetAncestor(hwnd, GA_ROOT);
        // Goes to the root window, since the key may arrive at a child. It is posted, so the key
        // message is finished before closing starts.
        if (top) PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      // With SWP_NOSIZE the width and height in the structure are not used, so there is nothing to
      // limit.
      if (!wp || (wp->flags & SWP_NOSIZE)) return 0;
      DWORD style;
      bool top;
      {
        auto lock = jxui::LockState();
        jxui::Window* w = jxui::Find(hwnd);
        if (!w) return 0;
        style = w->style;
        top = jxui::IsTopLevel(w);
      }
      // Only windows with a sizing frame or a whole caption keep the size
      // limits; a border alone (a tip, a drop-down list) is sized as asked.
      if (top && ((style & WS_THICKFRAME) || jxui::HasCaption(style)) && !(style & WS_MINIMIZE)) {
        MINMAXINFO mmi{};
        mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
        // The system's limits are filled in first, so a window that ignores the message keeps
        // them.
        SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (style & WS_MAXIMIZE) {
          // A maximised window has no lower limit here, and its upper one is the larger of the
          // maximised size and the tracking size.
          wp->cx = std::min<int>(wp->cx, std::max<int>(mmi.ptMaxSize.x, mmi.ptMaxTrackSize.x));
          wp->cy = std::min<int>(wp->cy, std::max<int>(mmi.ptMaxSize.y, mmi.ptMaxTrackSize.y));
        } else {
          // std::clamp needs its lower bound to be no greater than its upper one. If a window asks
          // for a minimum of 300 and a maximum of 200, the lower bound becomes 200 and the width
          // is 200.
          wp->cx = std::clamp<int>(wp->cx, std::min<int>(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x), mmi.ptMaxTrackSize.x);
          wp->cy = std::clamp<int>(wp->cy, std::min<int>(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y), mmi.ptMaxTrackSize.y);
        }
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!wp) return 0;
      RECT client;
      POINT origin;
      DWORD style;
      {
        auto lock = jxui::LockState();
        jxui::Window* w = jxui::Find(hwnd);
        if (!w) return 0;
        client = w->client;
        // The client rectangle is relative to the window, so adding the window's position gives
        // the client origin: 50 plus an inset of 4 is 54.
        origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
        style = w->style;
      }
      // WM_MOVE and WM_SIZE are born here; a window procedure that keeps WM_WINDOWPOSCHANGED to
      // itself gets neither from this code.
      if (!(wp->flags & SWP_NOCLIENTMOVE))
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
      // A change of state is reported even when the client size stays the same, so the window
      // learns that it was maximised or restored.
      if (!(wp->flags & SWP_NOCLIENTSIZE) || (wp->flags & SWP_STATECHANGED)) {
        WPARAM kind = (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(client.right - client.left, client.bottom - client.top));
      }
      return 0;
    }
    case WM_SETREDRAW: {
      // Redraw off: the window counts as hidden for painting, without messages.
      auto lock = jxui::LockState();
      if (jxui::Window* w = jxui::Find(hwnd)) {
        if (wParam) w->style |= WS_VISIBLE;
        else w->style &= ~WS_VISIBLE;
      }
      return 0;
    }
    case WM_SETICON: {
      auto lock = jxui::LockState();
      jxui::Window* w = jxui::Find(hwnd);
      if (!w) return 0;
      // A reference into the window's state, so it must be read and written before the lock is
      // released. Values other than ICON_BIG select the small icon.
      HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      const bool top = IsTopLevel(w);
      // Released by hand so that the presenter is called without the lock.
      lock.unlock();
      if (top) JxCurrentPresenter()->WindowChanged(hwnd, jxui::kPresIcon);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: {
      auto lock = jxui::LockState();
      jxui::Window* w = jxui::Find(hwnd);
      if (!w) return 0;
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    }
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair marks the window's update region as painted; without it WM_PAINT would keep
      // coming back.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush;
      {
        auto lock = jxui::LockState();
        jxui::Window* w = jxui::Find(hwnd);
        brush = w ? w->cls->background : nullptr;
      }
      // A return of 0 tells the caller that the background was not erased, as for a class without
      // a brush.
      if (!brush || !wParam) return 0;
      RECT rc;
      GetClientRect(hwnd, &rc);
      jxui::FillWithBrush(reinterpret_cast<HDC>(wParam), rc, brush);
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // Edit fields and lists on the window colour, a scroll bar's track in the
      // scroll-bar colour (as a window's own bars), everything else on the face
      // colour.
      return reinterpret_cast<LRESULT>(jxui::DefCtlColor(
          reinterpret_cast<HDC>(wParam), msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX ? COLOR_WINDOW
                                         : msg == WM_CTLCOLORSCROLLBAR                      ? COLOR_SCROLLBAR
                                                                                           : COLOR_BTNFACE));
    // Agrees to the end of the session; falling through to 0 would refuse it.
    case WM_QUERYENDSESSION: return TRUE;
    case WM_GETMINMAXINFO:
    case WM_SHOWWINDOW:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
    case WM_GETDLGCODE:
    case WM_PARENTNOTIFY:
      return 0;
  }
  // Messages without a case above are answered with 0 and have no effect.
  return 0;
}
