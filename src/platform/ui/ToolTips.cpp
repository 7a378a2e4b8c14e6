// Tips for the child controls of a window: which child the pointer rests on,
// the delays, the text request to the window that enabled them, and the tip
// window that shows the text.
#include "platform/ui/ToolTips.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/UiInternal.h"
#include "platform/win/StringTable.h"

#include <cstring>
#include <mutex>
#include <string>

namespace jxui {
namespace {

constexpr UINT_PTR kShowTimer = 1;  // the pointer rested long enough
constexpr UINT_PTR kPopTimer = 2;   // the tip has stood long enough
constexpr int kMarginX = 5;         // text to the border
constexpr int kMarginY = 3;
constexpr int kBelowPointer = 20;   // from the pointer's hot spot to the tip's top
// A text given as this pointer is to be asked for again; it shows nothing.
const LPSTR kTextCallback = reinterpret_cast<LPSTR>(static_cast<INT_PTR>(-1));

// What the tips follow. Guarded by g_mu, never held while a window is called.
struct TipState {
  HWND tip = nullptr;    // the tip window, made on first need
  HWND owner = nullptr;  // the window asked for the text
  HWND tool = nullptr;   // its child under the pointer
  HWND quiet = nullptr;  // the clicked tool: no tip until the pointer leaves it
  bool shown = false;
  POINT last{-100000, -100000};
};
std::mutex g_mu;
TipState g_tip;

HFONT TipFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

std::string WindowText(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  std::string s(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
  int got = GetWindowText(hwnd, s.data(), static_cast<int>(s.size()));
  s.resize(static_cast<size_t>(got > 0 ? got : 0));
  return s;
}

LRESULT TipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void EnsureTipClass() {
  WNDCLASS probe;
  if (GetClassInfo(nullptr, JX_TIP_CLASS, &probe)) return;
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = TipProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_INFOBK + 1));
  wc.lpszClassName = JX_TIP_CLASS;
  RegisterClass(&wc);
}

// The tip window, owned by the top-level window of `owner` (made again for another one).
HWND TipFor(HWND owner) {
  HWND top = GetAncestor(owner, GA_ROOT);
  HWND tip;
  {
    std::lock_guard<std::mutex> g(g_mu);
    tip = g_tip.tip;
  }
  if (tip && IsWindow(tip) && GetWindow(tip, GW_OWNER) == top) return tip;
  if (tip && IsWindow(tip)) DestroyWindow(tip);
  EnsureTipClass();
  tip = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, JX_TIP_CLASS, "", WS_POPUP | WS_BORDER, 0, 0, 1, 1, top,
                       nullptr, nullptr, nullptr);
  std::lock_guard<std::mutex> g(g_mu);
  g_tip.tip = tip;
  return tip;
}

void HideTip() {
  HWND tip;
  {
    std::lock_guard<std::mutex> g(g_mu);
    tip = g_tip.tip;
    g_tip.shown = false;
  }
  if (!tip || !IsWindow(tip)) return;
  KillTimer(tip, kShowTimer);
  KillTimer(tip, kPopTimer);
  if (IsWindowVisible(tip)) ShowWindow(tip, SW_HIDE);
}

void ArmShow(HWND owner, UINT delay) {
  if (HWND tip = TipFor(owner)) SetTimer(tip, kShowTimer, delay, nullptr);
}

// The window with tips over `target` and its child the pointer is on: the
// child on the way up from `target`, or, when the pointer is on the window
// itself, a visible child there (a disabled one takes no input but has its tip).
void FindTool(HWND target, POINT screen, HWND* owner, HWND* tool) {
  *owner = *tool = nullptr;
  HWND below = nullptr;
  for (HWND h = target; h && IsWindow(h); below = h, h = GetParent(h)) {
    if (JxChildTipsEnabled(h)) {
      *owner = h;
      if (below) {
        *tool = below;
      } else {
        for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
          RECT r;
          if (IsWindowVisible(c) && GetWindowRect(c, &r) && PtInRect(&r, screen)) {
            *tool = c;
            break;
          }
        }
      }
      break;
    }
    if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
  }
  // Children without an id of their own (static texts) have no tip.
  if (*tool && static_cast<WORD>(GetDlgCtrlID(*tool)) == 0xFFFF) *tool = nullptr;
  if (!*tool) *owner = nullptr;
}

// The owner's text for the tool, or nothing.
std::string AskText(HWND tip, HWND owner, HWND tool) {
  NMTTDISPINFOA info{};
  info.hdr.hwndFrom = tip;
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool);
  info.hdr.code = TTN_NEEDTEXTA;
  info.uFlags = TTF_IDISHWND;
  SendMessage(owner, WM_NOTIFY, reinterpret_cast<WPARAM>(tool), reinterpret_cast<LPARAM>(&info));
  if (!info.lpszText) return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
  if (info.lpszText == kTextCallback) return {};
  if (IS_INTRESOURCE(info.lpszText)) {
    char text[512] = {};
    const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText));
    return LoadString(info.hinst, id, text, sizeof text) > 0 ? std::string(text) : std::string();
  }
  if (info.lpszText == info.szText) return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
  return info.lpszText;
}

// Sizes the tip to its text and shows it below the pointer, inside the work
// area of the pointer's screen (above the pointer where there is no room below).
void ShowTip(HWND tip, const std::string& text, POINT pointer) {
  SetWindowText(tip, text.c_str());
  RECT calc{0, 0, 0, 0};
  HDC dc = GetDC(tip);
  HGDIOBJ old = SelectObject(dc, TipFont());
  DrawText(dc, text.c_str(), -1, &calc, DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(tip, dc);
  RECT frame{0, 0, calc.right + 2 * kMarginX, calc.bottom + 2 * kMarginY};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  int x = pointer.x, y = pointer.y + kBelowPointer;
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfo(MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST), &mi)) {
    const RECT& area = mi.rcWork;
    if (x + w > area.right) x = area.right - w;
    if (x < area.left) x = area.left;
    if (y + h > area.bottom) y = pointer.y - h - 2;
    if (y < area.top) y = area.top;
  }
  SetWindowPos(tip, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(tip, nullptr, TRUE);
  UpdateWindow(tip);
}

// The pointer rested on the tool: its text is asked for and shown.
void ShowTimerFired(HWND tip) {
  KillTimer(tip, kShowTimer);
  HWND owner, tool;
  {
    std::lock_guard<std::mutex> g(g_mu);
    owner = g_tip.owner;
    tool = g_tip.tool;
    if (g_tip.shown || !tool || g_tip.quiet == tool) return;
  }
  if (!IsWindow(owner) || !IsWindow(tool) || !IsWindowVisible(tool)) return;
  POINT pointer;
  RECT r;
  GetCursorPos(&pointer);
  if (!GetWindowRect(tool, &r) || !PtInRect(&r, pointer)) return;
  const std::string text = AskText(tip, owner, tool);
  if (text.empty() || !IsWindow(tip)) return;
  {
    std::lock_guard<std::mutex> g(g_mu);
    if (g_tip.tool != tool || g_tip.tip != tip) return;  // the request moved the pointer on
    g_tip.shown = true;
  }
  ShowTip(tip, text, pointer);
  SetTimer(tip, kPopTimer, JxTipPopDelay(), nullptr);
}

LRESULT TipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // the pointer goes through to what lies below
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_TIMER:
      if (wParam == kShowTimer) {
        ShowTimerFired(hwnd);
      } else if (wParam == kPopTimer) {
        HideTip();
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(dc, &rc, GetSysColorBrush(COLOR_INFOBK));
      HGDIOBJ old = SelectObject(dc, TipFont());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
      RECT text{rc.left + kMarginX, rc.top + kMarginY, rc.right - kMarginX, rc.bottom - kMarginY};
      const std::string s = WindowText(hwnd);
      // The lines stand in the middle of the box's height, should the box
      // be taller than they need.
      RECT need{0, 0, 0, 0};
      DrawText(dc, s.c_str(), -1, &need, DT_CALCRECT | DT_NOPREFIX);
      const LONG spare = (text.bottom - text.top) - (need.bottom - need.top);
      if (spare > 0) text.top += spare / 2;
      DrawText(dc, s.c_str(), -1, &text, DT_NOPREFIX | DT_LEFT | DT_TOP);
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY: {
      std::lock_guard<std::mutex> g(g_mu);
      if (g_tip.tip == hwnd) {
        g_tip.tip = nullptr;
        g_tip.shown = false;
      }
      break;
    }
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void TipsSeeMouse(HWND target, POINT screen, UINT msg) {
  if (msg != WM_MOUSEMOVE) {
    const bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
    if (!press) return;
    bool any;
    {
      std::lock_guard<std::mutex> g(g_mu);
      g_tip.quiet = g_tip.tool;
      any = g_tip.tip != nullptr;
    }
    if (any) HideTip();
    return;
  }
  HWND owner = nullptr, tool = nullptr;
  if (target && !GetCapture()) FindTool(target, screen, &owner, &tool);
  HWND before;
  bool wasShown, samePoint, quiet, any;
  {
    std::lock_guard<std::mutex> g(g_mu);
    before = g_tip.tool;
    wasShown = g_tip.shown;
    samePoint = g_tip.last.x == screen.x && g_tip.last.y == screen.y;
    g_tip.last = screen;
    if (tool != before) {
      g_tip.tool = tool;
      g_tip.owner = owner;
      if (g_tip.quiet != tool) g_tip.quiet = nullptr;
    }
    quiet = tool && g_tip.quiet == tool;
    any = g_tip.tip != nullptr;
  }
  if (tool == before) {
    // Moving on the tool before the tip shows starts the wait again.
    if (tool && !wasShown && !samePoint && !quiet) ArmShow(owner, JxTipInitialDelay());
    return;
  }
  if (any) HideTip();
  if (tool && !quiet) ArmShow(owner, wasShown ? JxTipReshowDelay() : JxTipInitialDelay());
}

}  // namespace jxui

void JxEnableChildTips(HWND owner, BOOL enable) {
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(owner);
    if (!w) return;
    w->childTips = enable != FALSE;
  }
  if (enable) return;
  bool mine;
  {
    std::lock_guard<std::mutex> g(jxui::g_mu);
    mine = jxui::g_tip.owner == owner;
    if (mine) {
      jxui::g_tip.owner = nullptr;
      jxui::g_tip.tool = nullptr;
    }
  }
  if (mine) jxui::HideTip();
}

BOOL JxChildTipsEnabled(HWND owner) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(owner);
  return w && w->childTips ? TRUE : FALSE;
}

UINT JxTipInitialDelay() { return GetDoubleClickTime(); }
UINT JxTipReshowDelay() { return GetDoubleClickTime() / 5; }
UINT JxTipPopDelay() { return GetDoubleClickTime() * 10; }
