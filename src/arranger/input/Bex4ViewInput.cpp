// The mouse, keys and dropped files over a movie's view.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/ZoomGadgets.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/input/CMouseHandler.h"
#include "model/services/Traversal.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/view/ViewShellServices.h"
#include "gui/layout/CLayoutWndManager.h"
#include "model/records/Lookups.h"
#include "model/services/ModelDebugList.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/input/ContextMenus.h"
#include "arranger/input/DropIntoMovie.h"
#include "arranger/geometry/RulerMouse.h"
#include "arranger/input/ViewInput.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/DrawModes.h"
#include "arranger/view/ViewHooks.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/log/Logger.h"
#include "core/memory/EditModes.h"
#include "core/memory/ProgramBase.h"
#include "model/records/Markers.h"
#include "model/insert/InsertServices.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/mfc/MdiFrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/DropFiles.h"
#include "platform/win/StringTable.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "arranger/draw/DrawServices.h"
#include "arranger/input/ArrangerGestures.h"
#include "model/records/ProjektFunctions.h"
#include "core/text/TimeFormat.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include <cstdio>
#include "platform/ui/User.h"
#include "platform/win/Registry.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace view_input_impl {

// True from a left press in a view with a movie until the next left release that a view receives.
// IsLeftButtonDownInView hands it out.
bool g_leftButtonDown = false;
// While set, moves and releases go to the movie under the pointer, see RouteToProjekt. A new press
// in a view clears it.
bool g_crossWindowDrag = false;
// Set when an arrow key stops a running playback. The release of an arrow key takes it back and
// starts playback again.
bool g_restartPending = false;
// Message time of the last key repeat tick. All bits set means there was none yet, so the first
// tick of a hold moves a single step.
DWORD g_keyRepeatPrevious = static_cast<DWORD>(-1);
// The range when a key scrub began.
RangeInfo g_scrubRange{};

// A press still counts as a click for this long, and within this distance.
constexpr uint32_t kClickMillis = 200;
// Measured per axis: 30 pixels from the press still counts as near, 31 as far.
constexpr int32_t kFarPixels = 30;

// The high bit of the key state is "held now"; the low bit is the toggle state and must be masked
// out.
bool KeyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }
bool AnyModifier() { return KeyDown(VK_CONTROL) || KeyDown(VK_SHIFT) || KeyDown(VK_MENU); }

ProjektInfo* ActiveProjekt(ProjektInfo* projekt) { return projekt ? projekt : shell::GetActiveProjekt(); }

// Parses a registry string as a decimal number. Text without leading digits returns false but has
// already written 0 to value, so callers must test the result before using the number.
bool ReadRegistryNumber(const char* keyName, const char* valueName, long* value) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char text[32] = {};
  // One byte less than the buffer: registry strings can come without a terminator, and the zeroed
  // last byte then ends the text.
  DWORD size = sizeof(text) - 1;
  DWORD type = 0;
  const LONG read = RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_SZ) return false;
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  return end != text;
}

// Visits sb_PLProjektList first and sb_ProjektList second, without a way to stop early.
// FindProjektOfWindow depends on this order when two movies match.
template <typename Fn>
void ForEachOpenMovie(Fn fn) {
  if (!SampleBase) return;
  for (ProjektInfo* p : NodesOf<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount)) fn(p);
  for (ProjektInfo* p : NodesOf<ProjektInfo>(&SampleBase->sb_ProjektList, &SampleBase->sb_ProjektCount)) fn(p);
}

// Tests the view and its children, then the frame, and asks the draw mode's window last. The frame
// matches by its own handle alone, not by its children. A movie whose view has no window owns
// nothing.
bool WindowBelongsTo(ProjektInfo* projekt, HWND hwnd) {
  CBex4View* view = GetProjektView(projekt);
  if (!view || !view->m_hWnd || !hwnd) return false;
  if (hwnd == view->m_hWnd || ::IsChild(view->m_hWnd, hwnd)) return true;
  if (CWnd* frame = static_cast<CWnd*>(projekt->pi_Frame); frame && frame->m_hWnd == hwnd) return true;
  IDrawModeWindow* window = nullptr;
  bool inside = false;
  if (SUCCEEDED(GetDrawModeWindow(projekt, &window))) {
    inside = window->ContainsWindow(hwnd) != 0;
    // The window was handed out with a reference that this function has to give back.
    window->Release();
  }
  return inside;
}

}  // namespace view_input_impl

using namespace view_input_impl;

bool IsPlaybackRestartPending() { return g_restartPending; }
void SetPlaybackRestartPending(bool pending) { g_restartPending = pending; }
bool IsLeftButtonDownInView() { return g_leftButtonDown; }
void SetCrossWindowDrag(bool on) { g_crossWindowDrag = on; }

// Maps the system setting 0 to 31 linearly onto 2 to 30 repeats a second and returns the period in
// milliseconds: 0 gives 500, 31 gives 33. A missing or out-of-range setting gives 35.
uint32_t ReadKeyboardRepeatPeriod() {
  long v = -1;
  if (!ReadRegistryNumber("Control Panel\\Keyboard", "KeyboardSpeed", &v) || v < 0 || v >= 32) return 35;
  return static_cast<uint32_t>(1000.0 / (2.0 + v * 28.0 / 31.0) + 0.5);
}

// Milliseconds. Values from 100 to 900 are taken as they are, everything else becomes 500.
uint32_t ReadDoubleClickSpeed() {
  long v = -1;
  if (!ReadRegistryNumber("Control Panel\\Mouse", "DoubleClickSpeed", &v) || v < 100 || v > 900) return 500;
  return static_cast<uint32_t>(v);
}

// A match in the second list beats one in the first. Null when no open movie owns the window.
ProjektInfo* FindProjektOfWindow(HWND hwnd) {
  ProjektInfo* found = nullptr;
  ForEachOpenMovie([&](ProjektInfo* p) {
    if (WindowBelongsTo(p, hwnd)) found = p;  // the last match wins
  });
  return found;
}

// Takes screen coordinates. Windows that belong to no open movie count as nothing.
HWND FindProjektWindowAtPoint(POINT screen) {
  HWND hwnd = ::WindowFromPoint(screen);
  return hwnd && FindProjektOfWindow(hwnd) ? hwnd : nullptr;
}

// Moves the start marker by whole frames; any key but VK_LEFT moves it right. The frame length
// keeps its fraction until it is multiplied: 44100 periods at 29.97 frames are 1471.47 samples, so
// three steps move 4414 samples and not 3 * 1471 = 4413.
void MoveStartMarkerByKey(ProjektInfo* projekt, UINT virtualKey, int32_t steps) {
  if (!projekt || steps <= 0) return;
  double frame = projekt->pi_FrameRate > 0 ? projekt->pi_Periods / projekt->pi_FrameRate : projekt->pi_Periods / 25.0;
  // At least one sample, so that a step can't shrink to nothing at a very small pi_Periods.
  if (frame < 1) frame = 1;
  const int32_t start = projekt->pi_RangeInfo.ri_Left;
  const int32_t delta = static_cast<int32_t>(frame * steps);
  int32_t position = virtualKey == VK_LEFT ? start - delta : start + delta;
  // The inner max keeps the upper bound from falling below 0, as std::clamp requires ordered
  // bounds.
  position = std::clamp(position, 0, std::max(projekt->pi_Size, 0));
  MoveStartMarkerAndScroll(projekt, position);
}

// One frame in whole samples, the length of a key scrub: 48000 periods at 25 frames give 1920. It
// is at least 1, also without a movie.
int32_t FrameSamples(const ProjektInfo* projekt) {
  const double rate = projekt && projekt->pi_FrameRate > 0 ? projekt->pi_FrameRate : 25.0;
  const int32_t samples = projekt ? static_cast<int32_t>(projekt->pi_Periods / rate) : 0;
  return samples > 0 ? samples : 1;
}

// The range is saved before scrubbing starts because StopKeyScrub restores it. A running scrub is
// refused first, otherwise the repeats of a held key would overwrite the saved range with a later
// one.
bool StartKeyScrub(ProjektInfo* projekt, int32_t length, int32_t position) {
  if (!projekt || IsScrubbing()) return false;
  g_scrubRange = projekt->pi_RangeInfo;
  return StartScrubbing(projekt, length, position);
}

void StopKeyScrub(ProjektInfo* projekt) {
  if (!projekt || !StopScrubbing(projekt)) return;
  // The frame played goes; the cursor and the range are where the scrub began.
  MoveStartMarkerAndScroll(projekt, g_scrubRange.ri_Left);
  // Written after the marker move, so the saved values stand whatever the move did to the range.
  // The right edge is kept from lying before the left one.
  projekt->pi_RangeInfo.ri_Left = g_scrubRange.ri_Left;
  projekt->pi_RangeInfo.ri_Right = std::max(g_scrubRange.ri_Left, g_scrubRange.ri_Right);
}

// A first press moves the marker by one frame at once; the repeats of a held key are handed to the
// view's timer. True means the key was handled.
bool HandleArrowKeyDown(UINT virtualKey, UINT repeatCount, UINT keyFlags, ProjektInfo* projekt) {
  projekt = ActiveProjekt(projekt);
  UINT key = virtualKey;
  // Shift or Ctrl pressed while an arrow is held counts as that arrow. With both arrows held, left
  // wins.
  if (key == VK_SHIFT || key == VK_CONTROL) {
    if (KeyDown(VK_LEFT)) {
      key = VK_LEFT;
    } else if (KeyDown(VK_RIGHT)) {
      key = VK_RIGHT;
    } else {
      return false;
    }
  }
  if (key != VK_LEFT && key != VK_RIGHT) return false;
  if (!projekt) return false;
  // Bit 30 of the message's lParam, here 0x4000 in its high word, says the key was already down,
  // so this is an auto-repeat.
  if (keyFlags & 0x4000) {
    if (CBex4View* view = GetProjektView(projekt)) view->StartKeyRepeat(key, repeatCount, keyFlags);
    return true;
  }
  // Playback has to stop before the marker moves. The flag makes HandleTransportKeyUp resume it,
  // and further arrow presses before that release find playback stopped and leave the flag set.
  if (playback::IsPlaying(projekt)) {
    g_restartPending = true;
    StopPlaybackAndSetCursor(projekt, false);
  }
  MoveStartMarkerByKey(projekt, key, 1);
  return true;
}

// Space and Up toggle playback, the scrub keys play one frame at the start marker. Up with a
// modifier is left to others.
bool HandleTransportKeyDown(UINT virtualKey, UINT, UINT keyFlags, ProjektInfo* projekt) {
  projekt = ActiveProjekt(projekt);
  if (!projekt) return false;
  const bool repeat = (keyFlags & 0x4000) != 0;
  if (virtualKey == VK_UP && AnyModifier()) return false;
  if (virtualKey == VK_SPACE || virtualKey == VK_UP) {
    // Repeats are swallowed but still reported as handled, otherwise a held key would switch
    // playback on and off.
    if (!repeat) TogglePlayback(projekt);
    return true;
  }
  // Insert without the extended bit 0x100 comes from the numeric pad, where 0 sends it while Num
  // Lock is off. The separate Insert key has the bit and is not a scrub key.
  const bool scrubKey = (virtualKey == VK_DOWN && !AnyModifier()) || virtualKey == VK_NUMPAD0 ||
                        (virtualKey == VK_INSERT && !(keyFlags & 0x100));
  if (!scrubKey) return false;
  // While the movie plays, the first press of a scrub key merely stops it, below. If the key stays
  // down, its next repeat comes through here and starts the scrub.
  if (!playback::IsPlaying(projekt) || (virtualKey == VK_DOWN && IsScrubbing()) || repeat) {
    if (!IsScrubbing()) StartKeyScrub(projekt, FrameSamples(projekt), projekt->pi_RangeInfo.ri_Left);
    return true;
  }
  StopPlaybackAndSetCursor(projekt, false);
  return true;
}

bool HandleTransportKeyUp(UINT virtualKey, UINT, UINT keyFlags, ProjektInfo* projekt) {
  projekt = ActiveProjekt(projekt);
  if (virtualKey == VK_SPACE && !(keyFlags & 0x4000)) return true;
  if (virtualKey == VK_DOWN && IsScrubbing()) {
    StopKeyScrub(projekt);
    return true;
  }
  // The flag is cleared before playback is toggled, so one stop by an arrow key leads to one
  // restart, even when both arrows are released one after the other.
  if (g_restartPending && (virtualKey == VK_LEFT || virtualKey == VK_RIGHT)) {
    g_restartPending = false;
    if (projekt) TogglePlayback(projekt);
    return true;
  }
  return false;
}

// Splits lParam into the repeat count and the flags word the handlers expect, so bit 30 appears as
// 0x4000 and bit 24 as 0x100. The transport keys get their turn when the arrow handler has
// declined.
bool HandleArrangerKeyMessage(UINT message, WPARAM wParam, LPARAM lParam, ProjektInfo* projekt) {
  const UINT repeat = LOWORD(lParam);
  const UINT flags = HIWORD(lParam);
  if (message == WM_KEYDOWN) {
    return HandleArrowKeyDown(static_cast<UINT>(wParam), repeat, flags, projekt) ||
           HandleTransportKeyDown(static_cast<UINT>(wParam), repeat, flags, projekt);
  }
  if (message == WM_KEYUP) return HandleTransportKeyUp(static_cast<UINT>(wParam), repeat, flags, projekt);
  return false;
}

// Decides from a waiting message whether drawing the object should be broken off for it. The
// message is just inspected, not handled.
bool ShouldInterruptDrawing(PlayListEntry* object, const MSG* message) {
  ProjektInfo* projekt = object ? GetProjektOfObject(object) : nullptr;
  if (!projekt || !message) return false;
  const UINT m = message->message;
  // The range holds moves and the left, right and middle buttons; the wheel lies beyond it. A move
  // matters while the left button is held.
  if (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) {
    if (m == WM_MOUSEMOVE && !(message->wParam & MK_LBUTTON)) return false;
    CBex4View* view = GetProjektView(projekt);
    if (!view || !view->m_hWnd) return false;
    // The signed casts matter: with the mouse captured, positions left of or above the window are
    // negative.
    POINT point{static_cast<int16_t>(LOWORD(message->lParam)), static_cast<int16_t>(HIWORD(message->lParam))};
    // The position is relative to the message's own window, which may be a child of the view,
    // while the hit tests below need view coordinates.
    if (message->hwnd && message->hwnd != view->m_hWnd) ::MapWindowPoints(message->hwnd, view->m_hWnd, &point, 1);
    if (GetViewIndexAtPoint(projekt, point.x, point.y) != -1) return true;
    // Outside the views a left press still counts when it hits one of a view's zoom or scroll
    // gadgets.
    if (m != WM_LBUTTONDOWN) return false;
    const int32_t views = std::clamp(projekt->pi_ViewCount, 1, kViewsPerProjekt);
    for (int32_t v = 0; v < views; ++v)
      for (int32_t kind : {GADGET_HORIZONTAL_ZOOM_IN, GADGET_HORIZONTAL_ZOOM_OUT, GADGET_SCROLL_LEFT, GADGET_SCROLL_RIGHT}) {
        const Gadget* gadget = GetGadget(projekt, kind, v);
        if (gadget && gadget->g_Width > 0 && gadget->g_Height > 0 && IsPointOnGadget(gadget, point.x, point.y))
          return true;
      }
    return false;
  }
  if (m != WM_KEYDOWN) return false;
  const UINT key = static_cast<UINT>(message->wParam);
  const bool extended = (HIWORD(message->lParam) & 0x100) != 0;
  if (key == VK_UP || key == VK_DOWN) return AnyModifier() || key == VK_UP;
  if (key == VK_INSERT) return !extended;
  return key == VK_SPACE || key == VK_NUMPAD0;
}

// ---------------------------------------------------------------- the view's handlers

uint32_t CBex4View::GetKeyboardRepeatPeriod() {
  // Zero means not read yet. The reader returns 33 or more, so one registry read serves the view
  // from then on.
  if (!m_KeyRepeatPeriod) m_KeyRepeatPeriod = ReadKeyboardRepeatPeriod();
  return m_KeyRepeatPeriod;
}

// Called for the auto-repeat messages of a held arrow. The first one moves a frame and starts the
// timer, the following ones return at once, so the timer sets the speed and not the message flow.
void CBex4View::StartKeyRepeat(UINT virtualKey, UINT, UINT) {
  if (m_KeyRepeatRunning) return;
  MoveStartMarkerByKey(GetProjekt(), virtualKey, 1);
  // The flag is set after the timer really started. If it can't start, each further repeat message
  // moves one frame itself and tries again.
  if (SetTimer(kKeyRepeatTimer, GetKeyboardRepeatPeriod(), nullptr)) m_KeyRepeatRunning = 1;
}

// Polls the keys instead of waiting for a release message, and ends its own timer once neither
// arrow is held.
void CBex4View::OnKeyRepeatTimer() {
  const DWORD now = ::GetMessageTime();
  if (!KeyDown(VK_LEFT) && !KeyDown(VK_RIGHT)) {
    // Forgetting the last tick keeps the pause until the next hold from being counted as missed
    // periods.
    g_keyRepeatPrevious = static_cast<DWORD>(-1);
    m_KeyRepeatRunning = 0;
    KillTimer(kKeyRepeatTimer);
    return;
  }
  // Read anew at each tick, so changing arrows in mid-hold turns the direction. Left wins when
  // both are down.
  const UINT key = KeyDown(VK_LEFT) ? VK_LEFT : VK_RIGHT;
  // The floor of 1 protects the division below.
  const uint32_t period = std::max<uint32_t>(1, GetKeyboardRepeatPeriod());
  uint32_t steps = 1;
  // A late tick catches up the periods that passed.
  if (g_keyRepeatPrevious != static_cast<DWORD>(-1) && (now - g_keyRepeatPrevious) / period >= 1)
    steps = (now - g_keyRepeatPrevious) / period;
  TraceLog("Speed = %ld, CurentTime-s_dwPrevTime = %ld\n", static_cast<long>(period),
           static_cast<long>(now - g_keyRepeatPrevious));
  MoveStartMarkerByKey(GetProjekt(), key, static_cast<int32_t>(steps));
  // The whole elapsed time counts as used. With a period of 33 ms, a tick 100 ms after the last
  // one moves three frames and the remaining 1 ms is dropped.
  g_keyRepeatPrevious = now;
}

BOOL CBex4View::PreTranslateMessage(MSG* pMsg) {
  ProjektInfo* projekt = GetProjekt();
  if (pMsg->message == WM_KEYDOWN && projekt) {
    // The result is ignored and the message goes on its normal way. OnKeyDown passes keys to the
    // transport handler alone, which declines the arrows, so the marker isn't moved a second time
    // there.
    HandleArrowKeyDown(static_cast<UINT>(pMsg->wParam), LOWORD(pMsg->lParam), HIWORD(pMsg->lParam), projekt);
  } else if (pMsg->message == WM_MOUSEMOVE) {
    // Windows cancels the leave request once it has sent WM_MOUSELEAVE, so it is renewed with the
    // moves.
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = 50;
    ::TrackMouseEvent(&track);
  } else if (pMsg->message == WM_MOUSELEAVE) {
    // The pointer left the view: no storyboard hot spot stays lit.
    if (projekt) UpdateStoryboardHover(projekt, -0x4000, -0x4000);
  } else if (pMsg->message == 1184) {
    // Handed on to the main window and finished here; the base class doesn't see it.
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    return TRUE;
  }
  return CView::PreTranslateMessage(pMsg);
}

// Common start of left and right presses. The time and place noted here let OnMouseMove tell a
// click from a drag.
void CBex4View::PressBookkeeping(CPoint point) {
  KillTimer(kHoverToolTipTimer);
  if (ProjektInfo* projekt = GetProjekt()) view_hooks::HideHoverToolTip(projekt);
  m_ClickPending = 1;
  m_PressTime = static_cast<uint32_t>(::GetMessageTime());
  m_PressPoint = POINT{point.x, point.y};
  g_crossWindowDrag = false;
  // With the capture, moves and the release arrive here even when the pointer has left the view.
  SetCapture();
}

// Returns the movie that a move or release belongs to. When that is another movie with a view,
// point is rewritten to that view's client coordinates; in the fallbacks to the own movie it stays
// as it was. The result is null when the view has no movie.
ProjektInfo* CBex4View::RouteToProjekt(CPoint* point) {
  ProjektInfo* own = GetProjekt();
  if (!g_crossWindowDrag) return own;
  POINT screen{point->x, point->y};
  ::ClientToScreen(m_hWnd, &screen);
  HWND under = ::WindowFromPoint(screen);
  if (!under) return own;
  ProjektInfo* target = FindProjektOfWindow(under);
  if (!target) return own;
  if (CBex4View* view = GetProjektView(target)) {
    POINT client = screen;
    ::ScreenToClient(view->m_hWnd, &client);
    *point = CPoint(client.x, client.y);
  }
  return target;
}

void CBex4View::OnLButtonDown(UINT nFlags, CPoint point) {
  PressBookkeeping(point);
  // Reset ahead of the early return, so a press never inherits the answer of the one before.
  m_NoTrackAtPress = 0;
  Default();
  ProjektInfo* projekt = GetProjekt();
  if (!projekt) return;
  // Set before the press is passed on, so IsLeftButtonDownInView already answers true while it is
  // handled.
  g_leftButtonDown = true;
  view_hooks::RulerMouseDown(projekt, point.x, point.y, nFlags, 0);
  if (GetTrackIndexAtPoint(projekt, point.x, point.y) < 0) m_NoTrackAtPress = 1;
}

void CBex4View::OnLButtonUp(UINT nFlags, CPoint point) {
  Default();
  // Another window may have taken the capture in the meantime, and then it isn't this view's to
  // release.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  // Every release brings the information bar up to date: an edit made
  // before it without measuring the disc (a transition from a menu that
  // shortened the movie) shows from the next click on.
  if (auto measure = GetInsertServices().updateDiscFillLevel) measure();
  ProjektInfo* target = RouteToProjekt(&point);
  g_leftButtonDown = false;
  if (!target) return;
  // Unsigned arithmetic keeps the difference right when the system's millisecond counter wraps
  // between press and release.
  const uint32_t held = static_cast<uint32_t>(::GetMessageTime()) - m_PressTime;
  view_hooks::RulerMouseUp(target, point.x, point.y, nFlags, static_cast<int32_t>(held));
}

// Windows sends this in place of the second press, so no capture is taken and the press time and
// point remain those of the first click.
void CBex4View::OnLButtonDblClk(UINT nFlags, CPoint point) {
  Default();
  if (ProjektInfo* projekt = GetProjekt()) view_hooks::RulerDoubleClick(projekt, point.x, point.y, nFlags);
}

void CBex4View::OnRButtonDown(UINT nFlags, CPoint point) {
  PressBookkeeping(point);
  Default();
  ProjektInfo* projekt = GetProjekt();
  if (!projekt) return;
  if (auto* child = dynamic_cast<CMDIChildWnd*>(GetParentFrame())) child->MDIActivate();
  // The markers, the scroll bars and the zoom gadgets have menus of their own.
  if (RightClickRulerMenus(projekt, point.x, point.y)) return;
  if (nFlags & MK_LBUTTON) return;  // a right press while the left is held does nothing more
  const bool storyboard = IsStoryboardMode(projekt->pi_DrawMode);
  // A storyboard cell under the press opens the menu of its object.
  PlayListEntry* cell = storyboard && projekt->pi_SampleInfos > 0
                            ? FindObjectAtInTrack(projekt, point.x, point.y, FirstTrack(projekt))
                            : nullptr;
  // The right press selects like a left click first.
  view_hooks::RulerMouseDown(projekt, point.x, point.y, nFlags, 1);
  // The release follows at once. The -1 stands where a left release passes the time the button was
  // held.
  view_hooks::RulerMouseUp(projekt, point.x, point.y, nFlags, -1);
  // The object menu needs a movie project, a mouse mode other than 0 and a point off the ruler
  // strips, in storyboard mode also a cell under the pointer. Mouse mode 0 goes to the ruler's own
  // right press instead.
  if (projekt->pi_Type == PROJEKT_MOVIE && CurrentMouseMode != 0 && (!storyboard || cell) &&
      FindRulerStripAtPoint(projekt, point.x, point.y, nullptr) < 0) {
    // PressBookkeeping took the capture; it is given up before the menu opens, as a menu tracks
    // the mouse itself.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    ShowObjectContextMenu(static_cast<CWnd*>(projekt->pi_Frame), point.x, point.y, projekt);
  } else if (CurrentMouseMode == 0) {
    view_hooks::RulerRightButtonDown(projekt, point.x, point.y, nFlags);
  }
}

void CBex4View::OnRButtonUp(UINT nFlags, CPoint point) {
  Default();
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ProjektInfo* target = RouteToProjekt(&point);
  // Counterpart of the mouse mode 0 branch in OnRButtonDown. In the other modes that press has
  // already sent its own release.
  if (target && CurrentMouseMode == 0) view_hooks::ForwardObjectMouseUp(target, point.x, point.y, nFlags);
}

void CBex4View::OnRButtonDblClk(UINT nFlags, CPoint point) {
  Default();
  (void)nFlags;
  (void)point;
}

void CBex4View::OnMButtonDown(UINT, CPoint) {
  Default();
  if (ProjektInfo* projekt = GetProjekt()) TogglePlayback(projekt);
}

BOOL CBex4View::OnMouseWheel(UINT nFlags, short zDelta, CPoint) {
  ProjektInfo* projekt = GetProjekt();
  if (!projekt || zDelta == 0) return FALSE;
  if (nFlags & MK_CONTROL) {
    // The direction of the wheel counts and not the amount: a delta of 240 zooms or scrolls no
    // further than 120.
    view_hooks::ZoomActiveView(projekt, zDelta > 0);
  } else {
    view_hooks::ScrollActiveViewByPercent(projekt, zDelta > 0 ? -50 : 50);
  }
  return FALSE;
}

void CBex4View::OnMouseMove(UINT nFlags, CPoint point) {
  Default();
  view_shell::SetStatusText("");
  // Layouts that follow the mouse make the movie under it the active one.
  if (GetCurrentLayoutFlags() & 0x1) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(GetParentFrame())) {
      CMDIFrameWnd* frame = child->GetMDIFrame();
      if (frame && frame->MDIGetActive() != child) child->MDIActivate();
    }
  }
  ProjektInfo* target = RouteToProjekt(&point);
  if (!target) return;
  const bool far = std::abs(point.x - m_PressPoint.x) > kFarPixels || std::abs(point.y - m_PressPoint.y) > kFarPixels;
  // Without a pending click the move is reported as a full drag: the click time is over and the
  // pointer counts as far.
  bool clickOver = true;
  bool isFar = true;
  if (m_ClickPending) {
    const uint32_t now = static_cast<uint32_t>(::GetMessageTime());
    // The move that finds the time expired still reports the click as running. After a press at
    // 1000 ms, a move at 1250 ms clears the flag but passes clickOver as false; the next move
    // passes true.
    m_ClickPending = now - m_PressTime < kClickMillis ? 1 : 0;
    clickOver = false;
    isFar = far;
  }
  TrackHover(target, nFlags, point);
  view_hooks::RulerMouseMove(target, point.x, point.y, nFlags, clickOver, isFar);
}

namespace view_input_impl {

std::string StringOf(UINT id, const char* fallback) {
  char text[260] = {};
  return LoadString(nullptr, id, text, sizeof(text)) > 0 ? std::string(text) : fallback;
}

// Null, empty and the localized word for unknown all count as not known.
bool Known(const char* text, const std::string& unknown) { return text && *text && unknown != text; }

// Objects whose hover tip says something: storyboard objects, and sounds
// with a title, artist and album that are known.
bool HasHoverTip(const PlayListEntry* object) {
  if (!object) return false;
  if (object->ple_StoryBoardObjectType != 0) return true;
  // Apart from storyboard objects, the source sample must have at least one of the kind bits in
  // 0x23.
  if (!object->ple_SourceSample || !(object->ple_SourceSample->si_Kind & 0x23)) return false;
  const std::string unknown = StringOf(3613, "unknown");
  // All three texts must be known, so a single missing one suppresses the tip. OnHoverToolTipTimer
  // relies on this when it prints them without a null test.
  return Known(object->ple_InfoFileName, unknown) && Known(object->ple_InfoArtist, unknown) &&
         Known(object->ple_InfoTitle, unknown);
}

// Null outside the views and where no track lies under the point.
PlayListEntry* ObjectAtViewPoint(ProjektInfo* projekt, int32_t x, int32_t y) {
  SampleInfo* track = nullptr;
  if (!FindViewAtPoint(projekt, x, y, &track) || !track) return nullptr;
  return FindObjectAtInTrack(projekt, x, y, track);
}

}  // namespace view_input_impl

// Runs the tip by m_HoverState: -1 before the first move, 0 with no tip up, 1 once
// OnHoverToolTipTimer has shown one. Moves merely start the timer; the tip itself comes from the
// timer's handler.
void CBex4View::TrackHover(ProjektInfo* projekt, UINT keys, CPoint point) {
  auto* tip = projekt ? static_cast<CJXPirv_ToolTip*>(projekt->pi_ToolTip) : nullptr;
  if (!tip) return;
  PlayListEntry* candidate = nullptr;
  // A held button hides the tip and leaves no candidate, so a move during a drag also brings state
  // 1 back to 0.
  if (keys & (MK_LBUTTON | MK_RBUTTON)) {
    KillTimer(kHoverToolTipTimer);
    tip->Deactivate();
  } else {
    candidate = ObjectAtViewPoint(projekt, point.x, point.y);
    if (!HasHoverTip(candidate)) candidate = nullptr;
  }
  // Windows can send moves without any movement. Those must not restart the delay, or the tip
  // would be put off.
  const bool moved = point.x != m_LastMouse.x || point.y != m_LastMouse.y;
  if (m_HoverState == -1) {
    m_LastMouse = POINT{point.x, point.y + 1};
    m_HoverState = 0;
  } else if (m_HoverState == 0 && moved) {
    KillTimer(kHoverToolTipTimer);
    tip->Deactivate();
    // Restarted with each real move, so the pointer has to rest on the object for a second.
    if (candidate) SetTimer(kHoverToolTipTimer, 1000, nullptr);
  } else if (m_HoverState == 1 && moved) {
    if (candidate != m_HoverObject) tip->Deactivate();
    if (candidate) {
      // Once a tip is up, the next one follows after a tenth of a second, so sweeping over
      // neighbouring objects shows their tips quickly.
      SetTimer(kHoverToolTipTimer, 100, nullptr);
    } else {
      m_HoverObject = nullptr;
      m_HoverState = 0;
    }
  }
  m_LastMouse = POINT{point.x, point.y};
}

void CBex4View::OnHoverToolTipTimer() {
  ProjektInfo* projekt = GetProjekt();
  auto* tip = projekt ? static_cast<CJXPirv_ToolTip*>(projekt->pi_ToolTip) : nullptr;
  // Window timers repeat until killed, and this one is meant to fire once per rest of the pointer.
  KillTimer(kHoverToolTipTimer);
  if (!tip) return;
  tip->Deactivate();
  // Looked up again at the last position, as the object there may have changed since the timer was
  // set.
  PlayListEntry* object = ObjectAtViewPoint(projekt, m_LastMouse.x, m_LastMouse.y);
  if (!object) return;
  std::string text;
  switch (object->ple_StoryBoardObjectType) {
    case 0:
      if (HasHoverTip(object)) {
        const ProjectTimeInfo time = GetProjektTimeInfo(projekt);
        char length[64] = {};
        FormatTimePosition(&time, object->ple_EndZeit - object->ple_StartZeit, length, 0, 2);
        // ple_InfoFileName serves as the heading with the length behind it, and ple_InfoTitle is
        // printed after the album label. Longer texts are cut to the buffer.
        char composed[700];
        std::snprintf(composed, sizeof(composed), "%s (%s)\n \n%s: %s\n%s: %s", object->ple_InfoFileName, length,
                      StringOf(3619, "Artists").c_str(), object->ple_InfoArtist, StringOf(3620, "Album").c_str(),
                      object->ple_InfoTitle);
        text = composed;
      }
      break;
    case 1: text = StringOf(207, "Effects"); break;
    case 2:
      text = (object->ple_SourceSample && (object->ple_SourceSample->si_Kind & 0x10)) ? StringOf(206, "Volume")
                                                                                    : StringOf(205, "Rotate photo by 90 degrees");
      break;
    case 4: text = StringOf(204, "Titel Editor"); break;
    case 5: text = StringOf(208, "Change object length"); break;
    default: break;
  }
  // Types without a text, and sounds that lack one of their details, show nothing.
  if (text.empty()) return;
  POINT at = m_LastMouse;
  ::ClientToScreen(m_hWnd, &at);
  at.x -= 2;
  at.y -= 18;
  tip->SetDelay(2000);
  // The state moves to 1 after the tip is really shown, so a failed attempt doesn't turn on the
  // short delay.
  if (tip->ShowText(text.c_str(), &at, 4)) {
    m_HoverObject = object;
    m_HoverState = 1;
  }
}

void CBex4View::OnCaptureChanged(CWnd* pWnd) { CView::OnCaptureChanged(pWnd); }

// The cursor tells what a press would do: resize arrows over an object's
// edges and handles in the object mouse modes, the arrow elsewhere.
BOOL CBex4View::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  ProjektInfo* projekt = GetProjekt();
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(m_hWnd, &point);
  // Null means not decided yet. The stages below go from special to general, and a later one runs
  // while no earlier one has chosen a shape.
  LPCTSTR shape = nullptr;
  // A file dragged over the arranger.
  if (IsFileDragOverArranger()) shape = IDC_SIZEWE;
  // The scroll bar under a view: the thumb's edges resize it.
  const int32_t zoomView = projekt && !shape ? GetViewIndexAtPoint(projekt, point.x, point.y) : -1;
  // Indexes from kViewsPerProjekt upwards mean the scroll bar of the view with that number less.
  if (zoomView >= kViewsPerProjekt) {
    if (IsStoryboardMode(projekt->pi_DrawMode)) return TRUE;
    const int32_t v = zoomView - kViewsPerProjekt;
    SampleInfo* first = GetFirstVisibleTrack(projekt, v);
    RECT thumb{};
    if (IsRulerGestureActive()) {
      shape = IDC_SIZEWE;
    } else if (first && GetZoomBarThumbRect(&thumb, &first->si_View[v], projekt, &projekt->pi_ZoomView[zoomView])) {
      // The grip reaches one pixel outside the thumb and six inside. A thumb from 100 to 200 is
      // resized at 99 to 106 and at 194 to 201.
      const bool nearLeft = point.x >= thumb.left - 1 && point.x < thumb.left + 7;
      const bool nearRight = point.x > thumb.right - 7 && point.x <= thumb.right + 1;
      if (nearLeft || nearRight) shape = IDC_SIZEWE;
    }
  }
  if (!shape && projekt && projekt->pi_Type == PROJEKT_MOVIE && (CurrentMouseMode & EDITMODE_SINGLE) &&
      !IsStoryboardMode(projekt->pi_DrawMode) && !view_shell::ObjectPointersOff()) {
    SampleInfo* track = nullptr;
    SampleInfoView* row = FindViewAtPoint(projekt, point.x, point.y, &track);
    const uint32_t mode = CurrentMouseMode;
    if (row && track) {
      for (PlayListEntry* object : ObjectsOf(track)) {
        SampleInfoView area{};
        if (!GetViewAtLevel(&area, row, object, track, projekt, SIV_LEVEL_OBJECT, SIV_ORIGIN_WINDOW, 0)) continue;
        if (point.x < area.siv_Left || point.x > area.siv_Left + area.siv_Width) continue;
        ObjectHandleLayout layout{};
        GetObjectHandleLayout(&layout, object, row, &area, track, projekt);
        // Handles the layout left out must not match, so presence is tested before the point.
        auto in = [&](const RECT& r) { return IsRectPresent(r) && ::PtInRect(&r, point); };
        const uint32_t kind = object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
        const bool deleting = (mode & EDITMODE_DELETE_AT_ONCE) != 0;
        // Visual effect objects have no fade cursor, and in the delete mode a press on a fade
        // handle deletes like one anywhere else on the object.
        const bool fades = !deleting && !(kind & SF_VFX) && (in(layout.fadeInHandle) || in(layout.fadeOutHandle));
        // The modes that do one thing to any object show that, then the handles what they do.
        if (deleting) shape = MAKEINTRESOURCE(1023);
        else if (mode & EDITMODE_CUT_AT_POINTER) shape = MAKEINTRESOURCE(1024);
        else if (mode & EDITMODE_PREVIEW) shape = MAKEINTRESOURCE(1025);
        else if (mode & EDITMODE_SCRUB) shape = MAKEINTRESOURCE(1026);
        else if (in(layout.leftIcon) || in(layout.rightIcon) || in(layout.menuButton) || in(layout.effectIcon))
          shape = MAKEINTRESOURCE(1030);
        else if (fades) shape = in(layout.fadeInHandle) ? IDC_SIZENWSE : IDC_SIZENESW;
        else if (in(layout.volumeHandle) && !(kind & SF_VFX)) shape = IDC_SIZENS;
        else if (in(layout.startHandle) || in(layout.endHandle) || in(layout.leftEdge) || in(layout.rightEdge))
          shape = IDC_SIZEWE;
        else if ((kind & SF_VFX) || (object->ple_Flags & 0x40000000u)) shape = MAKEINTRESOURCE(3702);
        else if (mode & EDITMODE_KEEP_TRACK) shape = MAKEINTRESOURCE(1027);
        else if (!(mode & EDITMODE_INTELLI)) shape = MAKEINTRESOURCE(KeyDown(VK_LBUTTON) ? 1022 : 1019);
        else continue;
        // The first object that yields a shape ends the search. A plain body in the
        // EDITMODE_INTELLI mode yields none and goes on to the next object, whose handles may lie
        // under the same point.
        break;
      }
    }
  }
  // Near a grid line of the ruler a press takes the line.
  if (!shape && projekt && !IsStoryboardMode(projekt->pi_DrawMode)) {
    int32_t xs[kGridLinesChecked];
    const int32_t count = ActiveViewGridLines(projekt, xs, kGridLinesChecked);
    for (int32_t i = 0; i < count && !shape; ++i)
      if (std::abs(xs[i] - point.x) <= kGridLineSlop && FindViewAtPoint(projekt, point.x, point.y, nullptr))
        shape = MAKEINTRESOURCE(1031);
  }
  // A shape that can't be loaded falls through to the arrow.
  HCURSOR cursor = shape ? ::LoadCursor(nullptr, shape) : nullptr;
  if (cursor) {
    ::SetCursor(cursor);
    return TRUE;
  }
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  (void)pWnd;
  (void)nHitTest;
  (void)message;
  // TRUE ends the handling; otherwise the default would put the window class's cursor back.
  return TRUE;
}

void CBex4View::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (ProjektInfo* projekt = GetProjekt()) {
    if (nChar == VK_DELETE) {
      // The document deletes; the key then still runs through the transport handler, which
      // declines it.
      if (CArrangerDocument* document = GetArrangerDocument()) document->OnDeleteKey();
    }
    // Ctrl with F2 held: the movie's object list for the developer.
    if (nChar == VK_CONTROL && KeyDown(VK_F2)) ShowVIPObjectsListDialog(projekt);
    HandleTransportKeyDown(nChar, nRepCnt, nFlags, projekt);
  }
  Default();
}

void CBex4View::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  HandleTransportKeyUp(nChar, nRepCnt, nFlags, GetProjekt());
  Default();
}

void CBex4View::OnDropFiles(HANDLE hDropInfo) {
  HDROP drop = static_cast<HDROP>(hDropInfo);
  POINT point{0, 0};
  DragQueryPoint(drop, &point);
  // The drop point is relative to the window that received the drop, so that window has to do the
  // conversion to screen coordinates. The view stands in when it isn't known.
  HWND receiver = JxDragQueryWindow(drop);
  if (!receiver) receiver = m_hWnd;
  POINT screen = point;
  ::ClientToScreen(receiver, &screen);
  std::vector<std::string> paths;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char buffer[260] = {};
    DragQueryFile(drop, i, buffer, sizeof(buffer));
    paths.emplace_back(buffer);
  }
  // Frees the drop handle, so the point, the window and all paths have to be copied out before.
  DragFinish(drop);
  // The files go to the movie whose window lies under the drop point, which may be another than
  // this view's. Over no movie they are ignored.
  HWND under = ::WindowFromPoint(screen);
  ProjektInfo* target = under ? FindProjektOfWindow(under) : nullptr;
  if (target) DropFilesIntoMovie(target, screen, paths);
}
