// Mouse and keyboard input: hit-testing down the window tree (regions,
// WM_NCHITTEST, HTTRANSPARENT), click activation, capture, double clicks,
// leave tracking, key state, and TranslateMessage's characters.
#include "platform/ui/Accelerators.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/UiTest.h"

#include "platform/win/Handles.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace jxui {

namespace {

// The last single press, kept to recognise a double click. A default-made record has a null hwnd
// and so matches no target.
struct ClickMemory {
  HWND hwnd = nullptr;
  UINT msg = 0;
  uint64_t time = 0;
  POINT pt{};
};
ClickMemory g_lastClick;
// One window at a time is tracked for the whole process; a later TME_LEAVE request replaces it.
// Read and written under LockState.
HWND g_leaveTracked = nullptr;
// Indexed by virtual key: JxInputKey stores the character on a press, TranslateMessage takes it
// and zeroes the slot. 0 means that the character is derived from the key state.
uint32_t g_pendingChars[256] = {};

// Right and bottom edges are outside: a rect from 10 to 20 holds 10 to 19, so two windows side by
// side never both claim a pixel.
bool ContainsPoint(const Window* w, POINT inParentClient) {
  if (inParentClient.x < w->rect.left || inParentClient.x >= w->rect.right || inParentClient.y < w->rect.top ||
      inParentClient.y >= w->rect.bottom)
    return false;
  // The region is relative to the window's own top-left corner, not to the parent.
  if (w->hasRgn && !w->rgn.contains(QPoint(inParentClient.x - w->rect.left, inParentClient.y - w->rect.top)))
    return false;
  return true;
}

// The deepest enabled visible window under the point, skipping `excluded`.
HWND DeepestAt(POINT screen, const std::set<HWND>& excluded) {
  // TrackMouseEvent calls this with the lock already held, so LockState has to be re-entrant.
  auto lock = LockState();
  Window* desk = Find(S().desktop);
  if (!desk) return nullptr;
  Window* found = nullptr;
  // The first match wins, so the children lists must run from the topmost window down.
  for (HWND h : desk->children) {
    Window* w = Find(h);
    if (!w || w->messageOnly || !(w->style & WS_VISIBLE) || excluded.count(h)) continue;
    // Only both styles together let the mouse through to the window beneath; one alone does not.
    if ((w->exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT)) continue;
    if (ContainsPoint(w, screen)) {
      found = w;
      break;
    }
  }
  // A disabled top-level window is still returned, without a look at its children, so that
  // RouteMouse can bring its modal popup forward. A disabled child is passed over instead, and the
  // point falls to its parent.
  while (found && !(found->style & WS_DISABLED)) {
    POINT c = ClientOriginOnScreen(found);
    POINT local{screen.x - c.x, screen.y - c.y};
    // On the caption or border the window itself is the answer; children are only looked for
    // inside the client area.
    if (local.x < 0 || local.y < 0 || local.x >= found->client.right - found->client.left ||
        local.y >= found->client.bottom - found->client.top)
      break;
    Window* next = nullptr;
    for (HWND h : found->children) {
      Window* k = Find(h);
      if (!k || !(k->style & WS_VISIBLE) || (k->style & WS_DISABLED) || excluded.count(h)) continue;
      if (ContainsPoint(k, local)) {
        next = k;
        break;
      }
    }
    if (!next) break;
    found = next;
  }
  return found ? found->hwnd : nullptr;
}

// Reads the shared key state, so the caller holds LockState.
WPARAM MouseKeyFlags() {
  auto& k = S().asyncKeys;
  WPARAM f = 0;
  if (k[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (k[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

// Bit 0x80 means held, bit 0x01 flips on each fresh press and gives Caps Lock its state. From
// 0x00, a press gives 0x81, the release 0x01, the next press 0x80 and its release 0x00. A repeated
// press leaves the toggle alone. The caller holds the lock.
void SetAsync(int vk, bool down) {
  auto& k = S().asyncKeys;
  if (down) {
    if (!(k[vk] & 0x80)) k[vk] ^= 0x01;
    k[vk] |= 0x80;
  } else {
    k[vk] &= static_cast<BYTE>(~0x80);
  }
}

// The queue's shared_ptr is copied under the lock and used after it, so the queue outlives a
// window destroyed in between. Returns false when the window or its queue is gone.
bool QueueInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, POINT screen) {
  std::shared_ptr<ThreadQueue> q;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w) return false;
    q = w->queue;
  }
  if (!q) return false;
  MSG m{hwnd, msg, wParam, lParam, static_cast<DWORD>(NowMs()), screen};
  return PostToQueue(*q, m, true);
}

// Going through SHORT keeps the sign in 16 bits: x = -5 is packed as 0xFFFB and reads back as -5.
// Points left of or above a capturing window depend on this.
LPARAM PointParam(int x, int y) { return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y))); }

// A press on a child is told to its parents (up to one made with
// WS_EX_NOPARENTNOTIFY or the top-level window), at the point in each parent's client area.
// The document (MDI child) window holding a pressed window is told, so that
// it becomes its client's active one.
void ActivateDocumentWindowOf(HWND target) {
  // Climbs from the target to the nearest MDI child and stops at the top-level window. The message
  // is sent after the lock is released, because its handler can run any code.
  HWND doc = nullptr;
  {
    auto lock = LockState();
    for (Window* w = Find(target); w && !IsTopLevel(w); w = Find(w->parent))
      if (w->exStyle & WS_EX_MDICHILD) {
        doc = w->hwnd;
        break;
      }
  }
  if (doc) SendMessage(doc, WM_CHILDACTIVATE, 0, 0);
}

void NotifyParentsOfPress(HWND target, UINT downMsg, POINT screen) {
  HWND child = target;
  // Each round looks the window up afresh, since a WM_PARENTNOTIFY handler may have destroyed or
  // reparented it; the climb then simply ends.
  for (;;) {
    HWND parent;
    {
      auto lock = LockState();
      Window* w = Find(child);
      if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
      parent = w->parent;
      if (!Find(parent) || IsDesktop(parent)) return;
    }
    POINT p = screen;
    ScreenToClient(parent, &p);
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(downMsg, 0), PointParam(p.x, p.y));
    child = parent;
  }
}

// `nowhere`: the pointer is over no window of the program.
void RouteMouse(POINT screen, UINT clientMsg, WPARAM extra, bool nowhere = false) {
  // Settles the target, then hover and leave tracking, then activation and cursor, and queues the
  // mouse message last. The steps before that send messages synchronously, so handlers can change
  // the window tree on the way, which is why the target is checked again with IsWindow.
  HWND capture;
  {
    auto lock = LockState();
    S().cursorPos = screen;
    capture = S().capture;
  }
  HWND target = nullptr;
  LRESULT hit = HTCLIENT;
  // Capture goes before the hit test and leaves hit at HTCLIENT, so the holder gets client
  // messages even while the pointer is far outside it.
  if (capture && IsWindow(capture)) {
    target = capture;
  } else if (!nowhere) {
    target = HitTestWindow(screen, &hit);
  }
  TipsSeeMouse(target, screen, clientMsg);
  if (clientMsg == WM_MOUSEMOVE) {
    // The hovering windows are copied under the lock, and ArmHover and CancelHover run after it is
    // released.
    std::vector<std::pair<HWND, DWORD>> hovering;
    {
      auto lock = LockState();
      for (auto& [key, w] : S().windows)
        if (w->trackHover) hovering.emplace_back(w->hwnd, w->hoverTime);
    }
    for (auto& [h, ms] : hovering) {
      if (h == target && hit == HTCLIENT) ArmHover(h, ms);  // the rest starts again
      else CancelHover(h);
    }
    HWND tracked;
    {
      auto lock = LockState();
      tracked = g_leaveTracked;
    }
    // Moving onto the window's own caption or border counts as leaving too. Tracking ends with
    // this one message; the window has to call TrackMouseEvent again for another.
    if (tracked && (tracked != target || hit != HTCLIENT)) {
      QueueInput(tracked, WM_MOUSELEAVE, 0, 0, screen);
      auto lock = LockState();
      if (Window* w = Find(tracked)) w->trackLeave = false;
      g_leaveTracked = nullptr;
    }
  }
  // Stands after the hover and leave work, so a pointer that left the program still ends both.
  if (!target) return;
  bool down = clientMsg == WM_LBUTTONDOWN || clientMsg == WM_RBUTTONDOWN || clientMsg == WM_MBUTTONDOWN;
  HWND top;
  bool topDisabled, topActive, noActivate;
  UINT clsStyle;
  {
    auto lock = LockState();
    Window* w = Find(target);
    if (!w) return;
    Window* t = TopLevelOf(w);
    top = t ? t->hwnd : nullptr;
    topDisabled = t && (t->style & WS_DISABLED);
    topActive = t && S().active == t->hwnd;
    noActivate = t && (t->exStyle & WS_EX_NOACTIVATE);
    clsStyle = w->cls->style;
  }
  // A window holding the capture goes on getting its input even if its top-level window is
  // disabled.
  if (topDisabled && !capture) {
    // A window disabled behind a modal one: a press brings the modal one forward.
    if (down)
      if (HWND popup = GetWindow(top, GW_ENABLEDPOPUP)) ActivateWindow(popup, WA_CLICKACTIVE);
    return;
  }
  // The parents hear of a press first, before the activation is asked and
  // whether or not its answer eats the click.
  if (down && hit == HTCLIENT) {
    NotifyParentsOfPress(target, clientMsg, screen);
    // A parent's handler may have destroyed the target.
    if (!IsWindow(target)) return;
  }
  bool eat = false;
  if (down && !capture && top && !topActive && !noActivate) {
    LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, clientMsg));
    if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) ActivateWindow(top, WA_CLICKACTIVE);
    eat = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
    if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) ActivateDocumentWindowOf(target);
  } else if (down && !capture && top && topActive && target != top) {
    // A press in a child of the active window is a mouse activation too: the
    // child hears it (its parents with it) and a document window comes forward.
    LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, clientMsg));
    eat = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
    if (IsWindow(target) && (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT)) ActivateDocumentWindowOf(target);
  }
  // Stands before the eat test, so the cursor is updated even for a click that the activation
  // answer swallows.
  if (!capture && IsWindow(target))
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, clientMsg));
  if (eat || !IsWindow(target)) return;
  UINT msg = clientMsg;
  if (down) {
    uint64_t now = NowMs();
    // The second press must hit the same window with the same button, in time and within half the
    // metric either way: with a width of 4, a press 2 pixels off counts and one 3 pixels off does
    // not.
    bool dbl = g_lastClick.hwnd == target && g_lastClick.msg == clientMsg &&
               now - g_lastClick.time <= GetDoubleClickTime() &&
               std::abs(screen.x - g_lastClick.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
               std::abs(screen.y - g_lastClick.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // Client double clicks need CS_DBLCLKS, non-client ones do not. Clearing the memory afterwards
    // makes a third quick press a plain one; without the style, each press is remembered as a new
    // first one.
    if (dbl && (hit != HTCLIENT || (clsStyle & CS_DBLCLKS))) {
      msg = clientMsg + 2;  // the DBLCLK message follows DOWN and UP
      g_lastClick = ClickMemory{};
    } else {
      g_lastClick = ClickMemory{target, clientMsg, now, screen};
    }
  }
  WPARAM keys;
  {
    auto lock = LockState();
    keys = MouseKeyFlags();
  }
  if (hit == HTCLIENT) {
    POINT c = screen;
    ScreenToClient(target, &c);
    QueueInput(target, msg, keys | extra, PointParam(c.x, c.y), screen);
  } else {
    // The non-client messages run parallel to the client ones: WM_LBUTTONDOWN (0x0201) - 0x0200 +
    // 0x00A0 gives WM_NCLBUTTONDOWN (0x00A1). They carry the hit code in wParam and screen
    // coordinates in lParam.
    UINT nc = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    QueueInput(target, nc, static_cast<WPARAM>(hit), PointParam(screen.x, screen.y), screen);
  }
}

// The character a key gives on a US keyboard, or 0.
uint32_t CharForKey(int vk, bool shift, bool caps, bool ctrl) {
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl wins over Shift and Caps Lock: Ctrl+A gives 1, Ctrl+Z gives 26.
    if (ctrl) return static_cast<uint32_t>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other out, so both together give a small letter.
    bool upper = shift != caps;
    return static_cast<uint32_t>(upper ? vk : vk + 32);
  }
  if (ctrl) return 0;
  if (vk >= '0' && vk <= '9') {
    // Indexed by the digit: Shift+2 takes shifted[2], which is '@'.
    static const char shifted[] = ")!@#$%^&*(";
    return static_cast<uint32_t>(shift ? shifted[vk - '0'] : vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<uint32_t>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
  }
  return 0;
}

// The key and shift state that type a character on a US keyboard.
bool KeyForChar(uint32_t ch, int* vk, bool* shift) {
  *shift = false;
  // Letter keys have the capital's code as their virtual key, so 'a' (97) becomes 65.
  if (ch >= 'a' && ch <= 'z') {
    *vk = static_cast<int>(ch - 32);
    return true;
  }
  if (ch >= 'A' && ch <= 'Z') {
    *vk = static_cast<int>(ch);
    *shift = true;
    return true;
  }
  // Searches CharForKey backwards, so the two mappings can't drift apart. The number pad is left
  // out to make '5' the top-row key and '*' Shift+8; unshifted is tried before shifted.
  for (int k = 0; k < 256; ++k)
    for (int s = 0; s < 2; ++s)
      if (!(k >= 'A' && k <= 'Z') && !(k >= VK_NUMPAD0 && k <= VK_DIVIDE) && CharForKey(k, s, false, false) == ch) {
        *vk = k;
        *shift = s != 0;
        return true;
      }
  return false;
}

}  // namespace

// Replaces the character that the key's next translation will give; 0 returns it to the derived
// one.
void SetPendingChar(int vk, uint32_t ch) {
  auto lock = LockState();
  g_pendingChars[vk & 0xFF] = ch;
}

HWND HitTestWindow(POINT screen, LRESULT* hit) {
  std::set<HWND> excluded;
  // Each window that answers HTTRANSPARENT is excluded and the search starts again, which finds
  // the sibling or parent beneath it. The bound ends the search after 64 such answers. When null
  // is returned, *hit is left untouched.
  for (int guard = 0; guard < 64; ++guard) {
    HWND target = DeepestAt(screen, excluded);
    if (!target) return nullptr;
    LRESULT h = SendMessage(target, WM_NCHITTEST, 0, PointParam(screen.x, screen.y));
    if (h != HTTRANSPARENT) {
      if (hit) *hit = h;
      return target;
    }
    excluded.insert(target);
  }
  return nullptr;
}

}  // namespace jxui

// The layout's own mapping, the one typed text goes through.
SHORT VkKeyScan(char ch) {
  int vk = 0;
  bool shift = false;
  if (!jxui::KeyForChar(static_cast<unsigned char>(ch), &vk, &shift)) return -1;
  // The low byte is the key and 0x100 means Shift: 'a' gives 0x41, 'A' gives 0x141. A character
  // with no key gives -1.
  return static_cast<SHORT>((shift ? 0x100 : 0) | (vk & 0xFF));
}


void JxInputMouseMove(POINT screen) { jxui::RouteMouse(screen, WM_MOUSEMOVE, 0); }

void JxInputMouseLeave(POINT screen) { jxui::RouteMouse(screen, WM_MOUSEMOVE, 0, true); }

void JxInputMouseButton(POINT screen, int button, bool down) {
  UINT msg;
  switch (button) {
    case VK_RBUTTON: msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case VK_MBUTTON: msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    // Other values count as the left button; button is rewritten too, so that the key state and
    // the message agree.
    default: button = VK_LBUTTON; msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
  }
  {
    auto lock = jxui::LockState();
    // Must come before RouteMouse, which reads the key flags: a press then carries its own MK_ bit
    // and a release no longer does.
    jxui::SetAsync(button, down);
  }
  jxui::RouteMouse(screen, msg, 0);
}

// The wheel goes to the focus window, or the active one without a focus, wherever the pointer is.
// The delta sits signed in the high word (-120 as 0xFF88) and the point stays in screen
// coordinates.
void JxInputMouseWheel(POINT screen, int delta) {
  HWND target;
  WPARAM keys;
  {
    auto lock = jxui::LockState();
    jxui::S().cursorPos = screen;
    target = jxui::S().focus ? jxui::S().focus : jxui::S().active;
    keys = jxui::MouseKeyFlags();
  }
  if (!target) return;
  jxui::QueueInput(target, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<SHORT>(delta))),
             jxui::PointParam(screen.x, screen.y), screen);
}

void JxInputKey(int vk, bool down, uint32_t ch) {
  vk &= 0xFF;
  HWND target;
  bool wasDown, alt, sys;
  POINT pos;
  {
    auto lock = jxui::LockState();
    auto& k = jxui::S().asyncKeys;
    wasDown = (k[vk] & 0x80) != 0;
    jxui::SetAsync(vk, down);
    // The generic modifiers set their left-hand key as well, so a query for either finds it held.
    if (vk == VK_SHIFT) jxui::SetAsync(VK_LSHIFT, down);
    if (vk == VK_CONTROL) jxui::SetAsync(VK_LCONTROL, down);
    if (vk == VK_MENU) jxui::SetAsync(VK_LMENU, down);
    // Read after SetAsync, so a press of Alt already counts itself and its release no longer does;
    // that is why the key-up choice below tests VK_MENU by name.
    alt = (k[VK_MENU] & 0x80) != 0;
    target = jxui::S().focus;
    // Ctrl+Alt together give ordinary key messages. With no focus window, the active window gets
    // the key as a system key.
    sys = alt && !(k[VK_CONTROL] & 0x80);
    if (!target) {
      target = jxui::S().active;
      sys = true;
    }
    pos = jxui::S().cursorPos;
    // Written on every press, even with 0, so a character left from an earlier press can't be
    // picked up by this one.
    if (down) jxui::g_pendingChars[vk] = ch;
  }
  if (!target) return;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys || vk == VK_MENU ? WM_SYSKEYUP : WM_KEYUP);
  // Covers Alt pressed while Ctrl is held, where sys is false.
  if (vk == VK_MENU && down) msg = WM_SYSKEYDOWN;
  // Repeat count 1; bit 29 is Alt, bit 30 that the key was already down, bit 31 a release. An
  // auto-repeat gives 0x40000001, a plain release 0xC0000001.
  LPARAM lp = 1;
  if (alt) lp |= 1 << 29;
  if (down) {
    if (wasDown) lp |= 1 << 30;
  } else {
    lp |= static_cast<LPARAM>(3u) << 30;
  }
  jxui::QueueInput(target, msg, static_cast<WPARAM>(vk), lp, pos);
}

void JxInputModifiers(bool shift, bool control, bool alt, int except) {
  for (auto [vk, down] : {std::pair{VK_SHIFT, shift}, std::pair{VK_CONTROL, control}, std::pair{VK_MENU, alt}}) {
    // Only missed releases are made up for; a modifier reported down but not held here is left as
    // it is.
    if (vk == except || down) continue;
    bool held;
    {
      auto lock = jxui::LockState();
      held = (jxui::S().asyncKeys[vk] & 0x80) != 0;
    }
    if (held) JxInputKey(vk, false);
  }
}

// TRUE tells that the message was a key message, not that a character came of it. Only key-down
// messages produce one.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
    return (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) ? TRUE : FALSE;
  }
  int vk = static_cast<int>(msg->wParam & 0xFF);
  uint32_t ch;
  {
    auto lock = jxui::LockState();
    ch = jxui::g_pendingChars[vk];
    jxui::g_pendingChars[vk] = 0;
  }
  if (!ch) {
    // GetKeyState is negative while a key is down; its lowest bit is the toggle, which is what
    // matters for Caps Lock.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    ch = jxui::CharForKey(vk, shift, caps, ctrl);
  }
  // Posted rather than sent, so the window handles the key message before its character.
  if (ch) PostMessage(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam);
  return TRUE;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track || track->cbSize < sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto lock = jxui::LockState();
  if (track->dwFlags & TME_QUERY) {
    track->hwndTrack = jxui::g_leaveTracked;
    track->dwFlags = jxui::g_leaveTracked ? TME_LEAVE : 0;
    return TRUE;
  }
  jxui::Window* w = jxui::Find(track->hwndTrack);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (track->dwFlags & TME_CANCEL) {
    if ((track->dwFlags & TME_LEAVE) && jxui::g_leaveTracked == track->hwndTrack) jxui::g_leaveTracked = nullptr;
    if (track->dwFlags & TME_HOVER) {
      HWND h = track->hwndTrack;
      // The lock is released before the hover calls here and below, hence the copy of the handle.
      lock.unlock();
      jxui::CancelHover(h);
    }
    return TRUE;
  }
  if (track->dwFlags & TME_LEAVE) {
    // A window the pointer is not over at once gets its WM_MOUSELEAVE.
    POINT pos = jxui::S().cursorPos;
    std::set<HWND> none;
    // DeepestAt rather than HitTestWindow, because the latter sends messages and the lock is held
    // here.
    HWND under = jxui::DeepestAt(pos, none);
    if (under != track->hwndTrack) {
      // The queue is taken from w before the unlock; afterwards w may no longer exist. This path
      // arms neither leave tracking nor hover.
      std::shared_ptr<jxui::ThreadQueue> q = w->queue;
      MSG m{track->hwndTrack, WM_MOUSELEAVE, 0, 0, static_cast<DWORD>(jxui::NowMs()), pos};
      lock.unlock();
      if (q) jxui::PostToQueue(*q, m, true);
      return TRUE;
    }
    jxui::g_leaveTracked = track->hwndTrack;
    w->trackLeave = true;
  }
  if (track->dwFlags & TME_HOVER) {
    HWND h = track->hwndTrack;
    DWORD ms = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
    lock.unlock();
    jxui::ArmHover(h, ms);
  }
  return TRUE;
}

// Handles messages of the calling thread until none is left or limit is reached, and returns how
// many were dispatched. WM_QUIT is not counted.
int JxPumpMessages(int limit) {
  MSG m;
  int n = 0;
  while (n < limit && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));  // keep it for the loop that owns it
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
    ++n;
  }
  return n;
}

void JxMoveMouse(POINT screen) {
  JxInputMouseMove(screen);
  JxPumpMessages();
}

// The queue is emptied after each step, so what the press handler does, such as taking the
// capture, is in effect when the release is routed.
void JxClickAt(POINT screen, int button) {
  JxInputMouseMove(screen);
  JxPumpMessages();
  JxInputMouseButton(screen, button, true);
  JxPumpMessages();
  JxInputMouseButton(screen, button, false);
  JxPumpMessages();
}

void JxClickClient(HWND hwnd, POINT client, int button) {
  ClientToScreen(hwnd, &client);
  JxClickAt(client, button);
}

void JxPressKey(int vk) {
  JxInputKey(vk, true);
  JxPumpMessages();
  JxInputKey(vk, false);
  JxPumpMessages();
}

// The modifier goes down first and up last, so the key is translated while it is held: VK_CONTROL
// with 'A' gives the character 1.
void JxPressChord(int modifier, int vk) {
  JxInputKey(modifier, true);
  JxPumpMessages();
  JxPressKey(vk);
  JxInputKey(modifier, false);
  JxPumpMessages();
}

void JxTypeText(const std::string& utf8) {
  QString text = QString::fromUtf8(utf8.c_str());
  // Whole code points, so a character outside the 16-bit range is typed once and not as two
  // halves.
  for (uint32_t ch : text.toUcs4()) {
    // Enter types '\r', and no key gives '\n'.
    if (ch == '\n') ch = '\r';
    int vk;
    bool shift;
    if (jxui::KeyForChar(ch, &vk, &shift)) {
      if (shift) {
        JxInputKey(VK_SHIFT, true);
        JxPumpMessages();
      }
      JxInputKey(vk, true);
      JxPumpMessages();
      JxInputKey(vk, false);
      JxPumpMessages();
      if (shift) {
        JxInputKey(VK_SHIFT, false);
        JxPumpMessages();
      }
    } else {
      // Not on the keyboard: the key-less packet way, the character itself.
      JxInputKey(0xE7, true, ch);
      JxPumpMessages();
      JxInputKey(0xE7, false);
      JxPumpMessages();
    }
  }
}

HWND WindowFromPoint(POINT point) { return jxui::HitTestWindow(point, nullptr); }

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  RECT client;
  // The point is in client coordinates; outside the client area the answer is null, inside it but
  // on no child it is the parent itself.
  if (!GetClientRect(parent, &client) || !PtInRect(&client, point)) return nullptr;
  POINT screen = point;
  ClientToScreen(parent, &screen);
  // Hidden and disabled children count too; the first in z-order wins.
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    if (GetWindowRect(child, &r) && PtInRect(&r, screen)) return child;
  }
  return parent;
}

int32_t JxKeyboardRepeatInterval() {
  // The rate is in repeats per second: 25 gives 40 ms. Without a GUI application, or with a rate
  // of 0, the fixed value below applies.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QStyleHints* hints = app->styleHints(); hints && hints->keyboardAutoRepeatRate() > 0)
      return static_cast<int32_t>(std::lround(1000.0 / hints->keyboardAutoRepeatRate()));
  return 33;
}
