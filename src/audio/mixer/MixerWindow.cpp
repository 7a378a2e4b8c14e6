/*
 * Runs the mixer's top-level window: opening and closing it, dispatching its messages, choosing
 * its size and place, deciding how many strips show, and handling the box in which a slider's
 * value is typed. One gBinding joins the single window to the panel it shows, and binding another
 * panel moves the same window over to it. MixerWindowProc answers the frame's own messages and
 * passes painting, mouse and other input to the control host in gHost. Changes to the visible
 * strips end in MixerResizeWindowToContent, whose WM_SIZE comes back to MixerOnSize, which saves
 * the state once the sizes agree. MixerInit comes before a window is made, and MixerToggleWindow
 * calls it if needed. A timer that lives as long as the window drives MixerMeterTick.
 */
#include "audio/mixer/MixerWindow.h"
#include "audio/output/AudioServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/mixer/MixerBitmap.h"
#include "audio/mixer/MixerLayoutOps.h"
#include "audio/mixer/MixerMeters.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerSkin.h"
#include "audio/mixer/MixerTransport.h"
#include "audio/mixer/SCtrlHost.h"
#include "audio/mixer/SCtrlPaint.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlayUnit.h"
#include "core/events/PlaybackEvent.h"
#include "core/settings/ProgramSettings.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/edit/EditFlags.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "records/Projekt.h"

namespace {

constexpr char kMixerClass[] = "New Style Mixer Window Class";
constexpr char kMixerZoomClass[] = "New Style Mixer Window Class Zoom";
constexpr char kEditClass[] = "MixerEdit";
// FrameFor and CreateWindowEx must use the same two styles, or the client area no longer comes out
// at the panel's size.
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_POPUP;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;

// The window is set here only after CreateWindowEx returns, so messages sent during creation take
// the plain branch of MixerWindowProc.
MixerWindowBinding gBinding;
events::Subscription gPlaybackEvents;
SCtrlWindowHost gHost;
bool gInitialised = false;
intptr_t gOpenings = 0;
// The system edit control's own procedure, to which MixerEditProc hands on what it does not take
// itself.
WNDPROC gEditProc = nullptr;
int32_t gDepth = 0;

void RetireNumberField(CJX_Edit* field);

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

// The number of strips stacked in one column: 1 when tracks stand singly, 2 when they stand in
// pairs. Widths divide by it, and scrolling steps by it so that a pair stays together.
int32_t Horizontal() { return (GetMixerLayout()->flagsB & MIXB_TRACKS_SINGLE) ? 1 : 2; }

// The window frame around a client area of that size.
SIZE FrameFor(int32_t width, int32_t height) {
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The rectangle around all monitors, whose left and top can be negative. If the metrics give an
// empty area, the primary screen is used.
RECT VirtualScreen() {
  RECT r{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
  r.right = r.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  r.bottom = r.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (r.right <= r.left || r.bottom <= r.top) r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return r;
}

// The panel's offscreen buffer follows the panel's size.
void EnsureBuffer(SCtrlPanel* p) { EnsureSCtrlPanelBuffer(&gHost, p); }

// Both pointers go together. Once the binding's window is null, the messages that still arrive
// during destruction take the plain branch of MixerWindowProc and no longer reach the panel.
void ForgetWindow(SCtrlPanel* p) {
  if (p) p->window = nullptr;
  gBinding.window = nullptr;
}

// No rectangle at all counts as accepted; otherwise TestRectOnScreen must find nothing to correct.
bool PanelRectAccepted(SCtrlPanel*, const RECT* rect) { return !rect || TestRectOnScreen(rect) == 0; }

void OpenEditBox(SCtrlPanel*, SCtrl* c) { MixerEditOpen(c); }
void CloseEditBox(SCtrlPanel* p, bool accept) {
  if (p && p->editCtrl) MixerEditClose(p->editCtrl, accept);
}

void Prepare(SCtrlPanel* p) {
  if (!p) return;
  p->openEdit = OpenEditBox;
  p->closeEdit = CloseEditBox;
  p->acceptWindowRect = PanelRectAccepted;
}

// Runs from WM_DESTROY, while the window and its children still exist. Both places are stored
// first, because MixerSaveWindowState reads the placement through the panel's window pointer. An
// open value box is closed without applying its text, and ForgetWindow has to come last.
void OnMixerDestroy(HWND hwnd) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (GetWindowPlacement(hwnd, &wp)) {
    const RECT& r = wp.rcNormalPosition;
    ProgramSettings.SmallMixerWindow[0] = r.left;
    ProgramSettings.SmallMixerWindow[1] = r.top;
    ProgramSettings.SmallMixerWindow[2] = r.right;
    ProgramSettings.SmallMixerWindow[3] = r.bottom;
  }
  MixerSaveWindowState(GetMixerProject(), 0);
  KillTimer(hwnd, kMixerMeterTimer);
  ShowTransportWindow(false);
  StopSCtrlRepeat(&gHost, hwnd);
  if (gBinding.panel && gBinding.panel->editWindow) MixerEditClose(gBinding.panel->editCtrl, false);
  ForgetWindow(gBinding.panel);
}

// The tip of the control under the mouse, below it, in the movie's tooltip
// window (the one its view made); presses put it away.
SCtrl* gTipControl = nullptr;

// While the mouse stays on one control the tip is left alone, except during a drag, when each
// message fetches the text anew so that the tip can follow the value. The panel itself being
// captured does not count as a drag. A press clears gTipControl too, so the next move treats the
// control as new.
void UpdateMixerToolTip(SCtrlPanel* p, HWND hwnd, UINT message) {
  ProjektInfo* project = GetPanelProject(p);
  auto* tip = project ? static_cast<CJXPirv_ToolTip*>(project->pi_ToolTip) : nullptr;
  if (!tip) return;
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_RBUTTONDOWN) {
    tip->Deactivate();
    gTipControl = nullptr;
    return;
  }
  SCtrl* c = p->hovered;
  const bool dragging = p->captured && p->captured != p;
  if (c == gTipControl && !dragging) return;
  gTipControl = c;
  char text[256];
  if (!c || c->kind == SCTRL_METER || c->kind == SCTRL_MOVER || !MixerToolTipText(p, text, sizeof text, dragging) ||
      !text[0]) {
    tip->Deactivate();
    return;
  }
  POINT at{c->left, c->bottom + 2};
  ClientToScreen(hwnd, &at);
  tip->ShowText(text, &at, 4);
}

// The help context of the mixer window.
constexpr DWORD kMixerHelpContext = 98705;

// Returns true when the key is used up here. Only the key-down is taken, so the matching key-up
// still goes the caller's usual way.
bool OnMixerKey(HWND hwnd, UINT message, WPARAM wp) {
  if (message != WM_KEYDOWN) return false;
  if (wp == VK_SPACE) {
    TogglePlayback(GetMixerProject());
    return true;
  }
  // F1 stays here: the window's help follows.
  if (wp == VK_F1) {
    PostMessage(hwnd, WM_HELP, 0, 0);
    return true;
  }
  return false;
}

LRESULT MixerWindowProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  SCtrlPanel* p = gBinding.panel;
  // Another window, an unbound panel or a panel with this option bit gets default handling only.
  // WM_CLOSE still destroys the window there, but OnMixerDestroy does not run.
  if (!p || hwnd != gBinding.window || (p->panelOptions & 0x10000)) {
    if (message == WM_CLOSE) {
      DestroyWindow(hwnd);
      return 0;
    }
    return DefWindowProc(hwnd, message, wp, lp);
  }
  ++gDepth;
  struct Leave {
    ~Leave() { --gDepth; }
  } leave;
  LRESULT result = 0;
  switch (message) {
    // The buffer has to match the panel's size before the host draws into it.
    case WM_PAINT:
      EnsureBuffer(p);
      gHost.panel = p;
      SCtrlHostMessage(&gHost, hwnd, message, wp, lp, &result);
      return 0;
    case WM_TIMER:
      if (wp == kMixerMeterTimer) {
        MixerMeterTick();
        return 0;
      }
      break;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_KEYUP:
      if (OnMixerKey(hwnd, message, wp)) return 0;
      // With a caption, key-down and key-up go on to the main window so that its shortcuts work
      // while the mixer has the focus. Without one they end here. Characters fall through to the
      // default handling.
      if (message != WM_CHAR && (p->panelOptions & SCO_CAPTION) && MainWindow()) {
        PostMessage(MainWindow(), message, wp, lp);
        return 0;
      }
      if (message != WM_CHAR) return 0;
      break;
    case WM_COMMAND:
      // Notifications of the value box carry its handle in lp. They stop here and must not be
      // forwarded as commands.
      if (lp && p->editWindow && reinterpret_cast<HWND>(lp) == p->editWindow) return 0;
      // A choice of a slot's plug-in menu.
      if (!lp && LOWORD(wp) >= 50000 && AudioRunPlugInMenuCommand(GetMixerProject(), LOWORD(wp))) {
        MixerRefreshMaster(GetMixerProject());
        return 0;
      }
      // Ids below 50000, and higher ones the plug-in menu did not take, belong to the main window.
      if (!lp && MainWindow()) {
        PostMessage(MainWindow(), message, wp, lp);
        return 0;
      }
      break;
    case WM_MOVE:
      MixerSaveWindowState(GetMixerProject(), 0);
      return 0;
    case WM_SIZE:
      MixerOnSize(GetMixerProject(), LOWORD(lp), HIWORD(lp));
      return 0;
    // TestRectOnScreen's bits say which way to correct: 1 brings the left edge to 0, 2 the top
    // edge, 3 both. The case must leave by break, because DefWindowProc is what sends WM_MOVE and
    // WM_SIZE from this message, and saving and resizing depend on those.
    case WM_WINDOWPOSCHANGED: {
      RECT r;
      GetWindowRect(hwnd, &r);
      int32_t off = TestRectOnScreen(&r);
      if (off != 0) {
        WINDOWPLACEMENT wpl{};
        wpl.length = sizeof wpl;
        GetWindowPlacement(hwnd, &wpl);
        RECT& n = wpl.rcNormalPosition;
        if (off & 1) OffsetRect(&n, -n.left, 0);
        if (off & 2) OffsetRect(&n, 0, -n.top);
        SetWindowPlacement(hwnd, &wpl);
      }
      break;
    }
    case WM_ACTIVATE:
      p->dirtyUpper = 1;
      break;
    // Returning 1 tells Windows that the background is done, so nothing is wiped before the paint
    // and the window does not flicker.
    case WM_ERASEBKGND:
      p->dirtyUpper = 1;
      return 1;
    case WM_SETCURSOR:
      // Only the client area gets the panel's cursor; over the frame the default handling chooses
      // it.
      if (p->cursor && LOWORD(lp) == HTCLIENT) {
        SetCursor(p->cursor);
        return TRUE;
      }
      break;
    case WM_GETMINMAXINFO:
      return 0;
    case WM_HELP:
      if (CWinApp* app = AfxGetApp()) app->WinHelp(kMixerHelpContext, 1);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      OnMixerDestroy(hwnd);
      if (HWND main = MainWindow()) SetActiveWindow(main);
      return 0;
    default: {
      // The host needs the current panel before each message. If it does not take the message, the
      // default procedure does. The whole client area is redrawn only after the mouse messages
      // listed, not after everything the host handles.
      gHost.panel = p;
      if (SCtrlHostMessage(&gHost, hwnd, message, wp, lp, &result)) {
        if (message == WM_MOUSEWHEEL || message == WM_LBUTTONUP || message == WM_MOUSEMOVE ||
            message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_LBUTTONDBLCLK)
          InvalidateRect(hwnd, nullptr, FALSE);
        if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
            message == WM_RBUTTONDOWN || message == WM_MOUSEWHEEL)
          UpdateMixerToolTip(p, hwnd, message);
        return result;
      }
      break;
    }
  }
  return DefWindowProc(hwnd, message, wp, lp);
}

// Window procedure of the value box. It steps in only for the box recorded in the panel; before
// MixerEditOpen has stored the handle and after MixerEditClose has cleared it, messages go
// straight to the edit control. Return applies the text, while Escape and loss of focus drop it.
LRESULT MixerEditProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  SCtrlPanel* p = gBinding.panel;
  if (p && p->editWindow == hwnd) {
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && (wp == VK_RETURN || wp == VK_ESCAPE)) {
      MixerEditClose(p->editCtrl, wp == VK_RETURN);
      return 0;
    }
    if (message == WM_KILLFOCUS) {
      MixerEditClose(p->editCtrl, false);
      return 0;
    }
    if (message == WM_SETTEXT && gEditProc) {
      // A number stepped in by the arrow keys is read whole: the caret
      // stands after it, not on its sign at the box's left edge.
      const LRESULT done = CallWindowProc(gEditProc, hwnd, message, wp, lp);
      const int end = GetWindowTextLength(hwnd);
      CallWindowProc(gEditProc, hwnd, EM_SETSEL, static_cast<WPARAM>(end), end);
      return done;
    }
  }
  return gEditProc ? CallWindowProc(gEditProc, hwnd, message, wp, lp) : DefWindowProc(hwnd, message, wp, lp);
}

void RegisterClasses() {
  WNDCLASS wc{};
  wc.lpfnWndProc = MixerWindowProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kMixerClass;
  RegisterClass(&wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpszClassName = kMixerZoomClass;
  RegisterClass(&wc);
  WNDCLASS edit{};
  // The value box's class is a copy of the system's EDIT class with MixerEditProc in front, so it
  // keeps the edit control's behaviour and window data. gEditProc must be stored before the copy's
  // procedure is replaced.
  if (GetClassInfo(nullptr, "EDIT", &edit)) {
    gEditProc = edit.lpfnWndProc;
    edit.lpfnWndProc = MixerEditProc;
    edit.lpszClassName = kEditClass;
    RegisterClass(&edit);
  }
}

}  // namespace

// --- Bindings ---------------------------------------------------------------

MixerWindowBinding* FindBindingByKey(int32_t key) { return key == 1 ? &gBinding : nullptr; }
// 0 stands for a null panel or one that is not bound.
int32_t GetBindingKey(SCtrlPanel* panel) { return panel && panel == gBinding.panel ? gBinding.key : 0; }

// Drops every pointer that could outlive the panel: the tip's control, the binding and the host's
// state. The window itself stays open and gets default handling until another panel is bound.
void MixerUnbindPanel(SCtrlPanel* panel) {
  if (!panel || gBinding.panel != panel) return;
  gTipControl = nullptr;
  gBinding.panel = nullptr;
  gHost = SCtrlWindowHost{};
}

// An open window survives a change of panel. The old panel's value box is closed first, since it
// is a child of that window and refers to the old panel's control. The host starts afresh, so no
// state from the old controls carries over.
void MixerBindPanel(SCtrlPanel* panel) {
  if (gBinding.panel && gBinding.panel != panel) {
    if (gBinding.panel->editWindow) MixerEditClose(gBinding.panel->editCtrl, false);
    gBinding.panel->window = nullptr;
  }
  gBinding.panel = panel;
  gTipControl = nullptr;
  gHost = SCtrlWindowHost{};
  gHost.panel = panel;
  if (panel) {
    Prepare(panel);
    panel->window = gBinding.window;
  }
}

// Calling it again is harmless and returns 1. The binding is reset here, so this must run before a
// panel is bound.
int32_t MixerInit() {
  if (gInitialised) return 1;
  gBinding = MixerWindowBinding{};
  InitMixerFontHeights();
  RebuildMixerFonts(1.0);
  RegisterClasses();
  CreateTransportPanel();
  // The transport shows the play state.
  gPlaybackEvents = events::OnPlaybackEvent().Subscribe([](const PlaybackEvent& e) {
    // Event 5 switches the transport to playing and 6 to stopped. The times are refreshed on 6 and
    // 7, and during playback MixerMeterTick does that.
    if (e.event == 5) OnTransportPlaybackStarted();
    else if (e.event == 6) OnTransportPlaybackStopped();
    if (e.event == 6 || e.event == 7) UpdateTransportTimes(MixerGetCurrentProject());
  });
  gInitialised = true;
  return 1;
}

// The order matters. Events stop first, so none reaches a freed transport panel. The window goes
// while the panels still live, because its WM_DESTROY saves their state and may close a value box.
// That can retire a number field, so the retired field is freed only afterwards. The fonts go
// last.
int32_t MixerShutdown() {
  if (!gInitialised) return 1;
  gPlaybackEvents.Reset();
  if (gBinding.window) DestroyWindow(gBinding.window);
  FreeTransportPanel();
  MixerFreeAllPanels();
  RetireNumberField(nullptr);
  gBinding = MixerWindowBinding{};
  gHost = SCtrlWindowHost{};
  DeleteMixerFonts();
  gInitialised = false;
  return 1;
}

bool MixerIsInitialised() { return gInitialised; }

void MixerReloadSkin(int32_t kind) {
  if (kind == 1) {
    MixerRebuildAll(0);
  } else if (kind == 2) {
    // Read before the panel is freed, so that a transport that was closed stays closed with the
    // new skin.
    const bool open = IsTransportOpen();
    FreeTransportPanel();
    CreateTransportPanel();
    if (open) ShowTransportWindow(true);
  }
}

// --- Opening, closing, placing ----------------------------------------------

bool MixerIsWindowOpen() { return gBinding.window != nullptr; }

// Without a project this is the open window whatever it shows. With one it is null unless that
// project's panel holds the window, since MixerBindPanel clears the pointer of the panel it
// replaces.
HWND GetMixerWindow(ProjektInfo* project) {
  if (!project) return gBinding.window;
  SCtrlPanel* p = GetProjectMixerPanel(project, 1);
  return p ? p->window : nullptr;
}

// Returns 0 only when the given project has no mixer panel, and 1 even if no window was open. It
// closes the one bound window, whichever panel that shows. WM_CLOSE is sent, not posted, so the
// state is saved before the call returns.
int32_t MixerCloseWindow(ProjektInfo* project, int32_t) {
  SCtrlPanel* p = project ? GetProjectMixerPanel(project, 1) : gBinding.panel;
  if (!p && project) return 0;
  if (HWND w = gBinding.window) {
    SendMessage(w, WM_CLOSE, 0, 0);
    ForgetWindow(p);
  }
  return 1;
}

void RefreshMixerByKind(int32_t /*kind*/) {
  ProjektInfo* project = GetMixerProject();
  RefreshMixerFromProject(project);
  if (SCtrlPanel* p = GetProjectMixerPanel(project, 1)) {
    p->dirtyUpper = 1;
    if (p->window) InvalidateRect(p->window, nullptr, FALSE);
  }
  UpdateTransportTimes(MixerGetCurrentProject());
}

// The transport is raised first, so the mixer ends up above it. Neither takes the activation.
void MixerBringToTop() {
  if (HWND transport = GetTransportWindow())
    SetWindowPos(transport, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  if (gBinding.window) SetWindowPos(gBinding.window, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

// Finds the panel from its value box as well. A null window must be refused, because a closed
// panel's own handles are null and would match.
SCtrlPanel* FindPanelByWindow(HWND window) {
  SCtrlPanel* p = gBinding.panel;
  if (p && window && (p->window == window || p->editWindow == window)) return p;
  return nullptr;
}

// Tells whether enough of a window can be reached: 0 is fine, 1 asks for a horizontal move, 2 for
// a vertical one, 3 for both. At least 10 pixels must show each way. No rectangle gives 3.
int32_t TestRectOnScreen(const RECT* rect) {
  if (!rect) return 3;
  RECT area = VirtualScreen();
  RECT work{};
  if (SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) {
    // The taskbar's space is cut off only on a side where the whole desktop ends with the primary
    // screen; elsewhere another monitor lies beyond.
    if (area.right == GetSystemMetrics(SM_CXSCREEN)) area.right = work.right;
    if (area.bottom == GetSystemMetrics(SM_CYSCREEN)) area.bottom = work.bottom;
  }
  // On a lone 1920 by 1080 screen with 40 pixels of taskbar at the bottom, the area ends at 1905
  // and 1025. A window with its top at 1020 shows 5 rows and gives 2, one at 1015 shows 10 and
  // passes.
  if (area.right - area.left > 15) area.right -= 15;
  if (area.bottom - area.top > 15) area.bottom -= 15;
  RECT both;
  if (IntersectRect(&both, rect, &area)) {
    if (both.bottom - both.top <= 9) return 2;
    if (both.right - both.left < 10) return 1;
    return 0;
  }
  // Nothing overlaps. If a side edge still lies within the area's width, only the height is wrong;
  // otherwise both directions are corrected.
  const bool leftInside = rect->left > area.left && rect->left < area.right;
  const bool rightInside = rect->right > area.left && rect->right < area.right;
  return leftInside || rightInside ? 2 : 3;
}

// The client size the panel needs. The product is formed before the division: 8 paired strips at a
// track width of 90 take 8 * 90 / 2 = 360. An odd count in pairs would give half a column, which
// is why MixerOnSize rounds it up beforehand.
SIZE MixerContentSize(SCtrlPanel* p) {
  MixerLayout* l = GetMixerLayout();
  const int32_t width = l->headWidth + l->tailWidth + l->masterWidth + p->visibleStrips * l->trackWidth / Horizontal();
  return SIZE{width, p->height};
}

// A width or height of -1 means the panel's own. With keepBottom the bottom right corner stays
// put: at top 100, a client height going from 600 to 400 moves the top to 300.
void MixerResizeWindowToContent(ProjektInfo* project, int32_t width, int32_t height, bool keepBottom, int32_t) {
  SCtrlPanel* p = GetProjectMixerPanel(project, 1);
  HWND w = p ? p->window : nullptr;
  if (!w) return;
  if (width == -1) width = p->width;
  if (height == -1) height = p->height;
  const SIZE frame = FrameFor(width, height);
  RECT old;
  GetWindowRect(w, &old);
  int32_t left = old.left, top = old.top;
  if (keepBottom && !(GetMixerLayout()->flagsA & MIXA_HIDEFX_HEAD)) {
    RECT client;
    GetClientRect(w, &client);
    const int32_t newTop = old.top + (client.bottom - client.top) - height;
    const int32_t newLeft = old.right - frame.cx;
    // The new place is used only if a strip 15 pixels high at its top would touch the desktop, so
    // that the caption can still be grasped. Otherwise the old corner stays.
    RECT probe{newLeft, newTop, old.right + 20, newTop + 15};
    RECT area = VirtualScreen(), both;
    if (IntersectRect(&both, &probe, &area)) {
      left = newLeft;
      top = newTop;
    }
  }
  EnsureBuffer(p);
  SetWindowPos(w, nullptr, left, top, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  p->dirtyUpper = 1;
  InvalidateRect(w, nullptr, FALSE);
}

// Holds the client area to the panel's content. A size within 5 pixels both ways is accepted,
// redrawn and saved. Any other is replaced by the content's size, and the WM_SIZE this causes
// arrives here again, now matching, which ends the round.
void MixerOnSize(ProjektInfo* project, int32_t width, int32_t height) {
  SCtrlPanel* p = GetProjectMixerPanel(project, 1);
  if (!p || !p->window) return;
  if (p->visibleStrips > p->stripCount) p->visibleStrips = p->stripCount;
  if (Horizontal() == 2 && (p->visibleStrips & 1)) ++p->visibleStrips;
  if (p->editWindow) MixerEditClose(p->editCtrl, false);
  const SIZE content = MixerContentSize(p);
  if (std::abs(content.cx - width) <= 5 && std::abs(content.cy - height) <= 5) {
    p->dirtyUpper = 1;
    InvalidateRect(p->window, nullptr, FALSE);
    MixerSaveWindowState(project, 0);
  } else {
    MixerResizeWindowToContent(project, content.cx, content.cy, false, 1);
  }
}

// Only slot 0 is written. The counts are stored one higher, 8 strips as 9, so a reader has to
// subtract one. The placement is touched only while the window exists, so after closing the last
// one remains for the next opening.
void MixerSaveWindowState(ProjektInfo* project, int32_t slot) {
  MixerWindowState* s = GetMixerWindowState(project);
  SCtrlPanel* p = GetProjectMixerPanel(project, 1);
  if (!s || !p || slot != 0) return;
  s->flags |= 0x1;
  s->firstStrip = p->firstStrip;
  s->visiblePlusOne = p->visibleStrips + 1;
  s->secondPlusOne = p->stripCount + 1;
  s->panelFlags = p->panelFlags;
  s->mixerHeight = p->height;
  s->zoomY = static_cast<float>(p->scaleY);
  if (p->window) {
    s->placement.length = sizeof s->placement;
    GetWindowPlacement(p->window, &s->placement);
  }
}

// Opens the mixer for a movie project or, if the window is open, closes it. Returns 0 when nothing
// could be opened; a successful opening gives a running count that starts at 1.
intptr_t MixerToggleWindow(ProjektInfo* project) {
  if (!project || project->pi_Type != PROJEKT_MOVIE) return 0;
  if (!gInitialised) MixerInit();
  if (gBinding.window) {
    LRESULT r = SendMessage(gBinding.window, WM_CLOSE, 0, 0);
    ForgetWindow(gBinding.panel);
    return r;
  }
  SCtrlPanel* p = MixerCreatePanel(project, 1);
  if (!p) return 0;
  SetMixerProject(project);
  // The panel is bound while there is no window yet; both window pointers are filled in once
  // CreateWindowEx has succeeded.
  MixerBindPanel(p);
  MixerWindowState* state = GetMixerWindowState(project);
  WINDOWPLACEMENT placement = state->placement;
  // A right edge of 0 means that this project has no stored placement. Size and place are then
  // worked out from the program settings, in which -1 stands for unset.
  const bool saved = placement.rcNormalPosition.right != 0;
  const SIZE frame = FrameFor(p->width, p->height);
  HWND w = CreateWindowEx(kExStyle, kMixerClass, "Mixer", kStyle, p->left + 10, p->top + 10, frame.cx, frame.cy,
                          MainWindow(), nullptr, nullptr, nullptr);
  if (!w) return 0;
  gBinding.window = w;
  p->window = w;
  if (!saved) {
    int32_t* remembered = ProgramSettings.SmallMixerWindow;
    HWND main = MainWindow();
    if (main && remembered[1] == -1) {
      WINDOWPLACEMENT mp{};
      mp.length = sizeof mp;
      GetWindowPlacement(main, &mp);
      remembered[1] = mp.rcNormalPosition.bottom - 435;
    }
    const RECT screen = VirtualScreen();
    const int32_t usable = (screen.bottom - screen.top) - 25;
    struct Fold {
      int32_t code, button;
    } folds[] = {{9, 439}, {8, 438}, {7, 434}, {1, 421}};
    // Folds sections away in this order until the panel fits, testing its height again before
    // each. On a desktop 1080 high, usable is 1055, so the panel may be 1030 high. Sections
    // already hidden are skipped, and the button of each folded one is set to 1 to agree.
    for (const Fold& f : folds) {
      if (p->height + 25 <= usable) break;
      const uint32_t mask = MixerSectionHideMask(f.code);
      if (mask && (p->panelFlags & mask)) continue;
      ResizeMixerForSection(p, f.code, 0x3, 1);
      if (SCtrl* b = FindSCtrl(p, f.button, -1, -1)) SetSCtrlValue(b, 1.0, 0);
    }
    ScrollMixerStripsAndRefresh(p, GetMixerLayout()->trackWidth, 0, IsMixerModeOne(GetPanelProject(p)));
    const SIZE content = MixerContentSize(p);
    const SIZE sized = FrameFor(content.cx, content.cy);
    placement.length = sizeof placement;
    GetWindowPlacement(w, &placement);
    RECT& n = placement.rcNormalPosition;
    n.right = n.left + sized.cx;
    n.bottom = n.top + sized.cy;
    // A remembered coordinate wins; -1 keeps what the new window got. If the result cannot be
    // reached on the screen, the window goes to 0, 0.
    const int32_t left = remembered[0] == -1 ? n.left : remembered[0];
    const int32_t top = remembered[1] == -1 ? n.top : remembered[1];
    OffsetRect(&n, left - n.left, top - n.top);
    if (TestRectOnScreen(&n) != 0) OffsetRect(&n, -n.left, -n.top);
  }
  // A stored placement may carry another show state, but opening must always give a normal,
  // visible window.
  placement.showCmd = SW_SHOWNORMAL;
  EnsureBuffer(p);
  SetWindowPlacement(w, &placement);
  ShowWindow(w, SW_SHOWNORMAL);
  // Stopped again in OnMixerDestroy.
  SetTimer(w, kMixerMeterTimer, kMixerMeterPeriod, nullptr);
  p->dirtyUpper = 1;
  InvalidateRect(w, nullptr, FALSE);
  // The transport panel comes with the mixer.
  ShowTransportWindow(true);
  return ++gOpenings;
}

// --- Visible strips and scrolling -------------------------------------------

namespace {

// Columns of strips added (or with a negative count taken away): the tracks
// group, the scroll bar and the panel grow, the master and tail move.
void AddVisibleColumns(SCtrlPanel* p, int32_t columns) {
  // Counts columns, not strips: 2 columns of pairs at a track width of 90 widen the panel by 180
  // and add 4 strips. Width and right edge of a control have to change together. The window is not
  // resized here; that is left to the caller.
  if (!p || columns == 0) return;
  const int32_t dx = columns * GetMixerLayout()->trackWidth;
  p->visibleStrips += columns * Horizontal();
  if (SCtrl* tracks = GetMixerGroup(p, kMixerGroupTracks)) {
    tracks->width += dx;
    tracks->right += dx;
  }
  if (SCtrl* bar = FindSCtrl(p, kMixerScrollBar, -1, -1)) {
    bar->width += dx;
    bar->right += dx;
  }
  if (SCtrl* right = FindSCtrl(p, kMixerScrollRight, -1, 0)) MoveSCtrl(right, dx, 0, -1, 0);
  ShiftMixerTail(p, dx);
  p->dirtyUpper = 1;
}

}  // namespace

// Brings the visible count within the strips there are and lets it grow no further than the
// layout's initVisibleTracks. A single row of tracks wider than 400 shows one at a time.
void MixerFitVisibleTracks(SCtrlPanel* p) {
  if (!p) return;
  MixerLayout* l = GetMixerLayout();
  const int32_t h = Horizontal();
  int32_t available = p->stripCount;
  if (h == 1 && l->trackWidth > 400) available = 1;
  // Paired strips show an odd count one short (the last is scrolled to), but
  // a single strip keeps its column: with none there is nothing to scroll.
  if (h == 2 && available == 1) available = 2;
  int32_t columns = 0;
  if (p->visibleStrips > available) {
    // In pairs the surplus is rounded up to whole columns: 8 visible with 5 available takes (3 +
    // 1) / 2 = 2 columns away and leaves 4.
    columns = -(h == 1 ? p->visibleStrips - available : (p->visibleStrips - available + 1) / 2);
  } else if (p->visibleStrips < available && l->initVisibleTracks > 0 && p->visibleStrips < l->initVisibleTracks) {
    // Growth is rounded down: from 4 visible towards 8 with 7 available, 3 / 2 gives one column
    // and 6 strips.
    const int32_t target = std::min(available, l->initVisibleTracks) - p->visibleStrips;
    columns = h == 1 ? target : target / 2;
  }
  AddVisibleColumns(p, columns);
}

// With makeVisible the index is a track's, translated to its strip, and the view moves only if
// that strip is out of sight. Without it the index is the strip to put first.
void MixerScrollToTrack(ProjektInfo* project, int32_t index, bool makeVisible) {
  SCtrlPanel* p = GetProjectMixerPanel(project, 1);
  if (!p) return;
  const int32_t h = Horizontal();
  int32_t first = p->firstStrip;
  if (makeVisible) {
    index = TrackStripIndex(project, index);
    if (index >= p->firstStrip && index < p->firstStrip + p->visibleStrips) {
      p->dirtyUpper = 1;
      if (p->window) InvalidateRect(p->window, nullptr, FALSE);
      return;
    }
    // Beyond the right end the view moves just far enough: with pairs, 8 visible and strip 10
    // wanted, first becomes 10 - 8 + 2 = 4. To the left, the strip itself comes first.
    first = index >= p->firstStrip + p->visibleStrips ? index - p->visibleStrips + h : index;
  } else {
    first = index;
  }
  int32_t excess = p->stripCount - p->visibleStrips;
  // With 11 strips in pairs and 8 visible the excess of 3 becomes 4, so that the last strip can be
  // reached. If all strips fit, the excess is not positive and the clamp gives 0.
  if (h == 2 && (excess & 1)) ++excess;
  first = std::max(std::min(first, excess), 0);
  if (first == p->firstStrip) return;
  p->firstStrip = first;
  ScrollMixerStripsAndRefresh(p, GetMixerLayout()->trackWidth, 0, IsMixerModeOne(GetPanelProject(p)));
  p->dirtyUpper = 1;
  if (p->window) InvalidateRect(p->window, nullptr, FALSE);
}

namespace {

// The wish is stored in the layout, where MixerFitVisibleTracks finds it when growing. That
// function shrinks only to the number of strips, so going below it to a smaller wish is done here
// first.
void ChangeVisibleCount(SCtrlPanel* p, ProjektInfo* project, int32_t visible) {
  MixerLayout* l = GetMixerLayout();
  l->initVisibleTracks = visible;
  if (visible < p->visibleStrips) AddVisibleColumns(p, -((p->visibleStrips - visible) / Horizontal()));
  MixerFitVisibleTracks(p);
  ScrollMixerStripsAndRefresh(p, l->trackWidth, 0, IsMixerModeOne(GetPanelProject(p)));
  p->dirtyUpper = 1;
  const SIZE content = MixerContentSize(p);
  MixerResizeWindowToContent(project, content.cx, content.cy, false, 1);
}

}  // namespace

// The buttons change on their release (momentary): one call a click.
void OnScrollLeftButton(SCtrl* c, ProjektInfo* owner, int32_t, int32_t sub, float) {
  SCtrlPanel* p = c ? c->panel : nullptr;
  if (!p) return;
  // A plain click scrolls by one column. With Shift, or a sub index other than 0, the button
  // changes the number of visible strips: this one takes 2 away while more than 4 show, the right
  // one adds 2 up to the strip count.
  if (sub == 0 && GetKeyState(VK_SHIFT) >= 0) {
    MixerScrollToTrack(owner, p->firstStrip - Horizontal(), false);
    return;
  }
  int32_t visible = GetMixerLayout()->initVisibleTracks > 0 ? GetMixerLayout()->initVisibleTracks : 8;
  visible = std::min(visible, p->stripCount);
  if (visible > 4) visible -= 2;
  ChangeVisibleCount(p, owner, visible);
}

void OnScrollRightButton(SCtrl* c, ProjektInfo* owner, int32_t, int32_t sub, float) {
  SCtrlPanel* p = c ? c->panel : nullptr;
  if (!p) return;
  if (sub == 0 && GetKeyState(VK_SHIFT) >= 0) {
    MixerScrollToTrack(owner, p->firstStrip + Horizontal(), false);
    return;
  }
  int32_t visible = GetMixerLayout()->initVisibleTracks > 0 ? GetMixerLayout()->initVisibleTracks : 8;
  if (visible < p->stripCount) visible += 2;
  ChangeVisibleCount(p, owner, std::min(visible, std::max(p->stripCount, 1)));
}

void OnScrollBar(SCtrl* c, ProjektInfo* owner, int32_t, int32_t, float value) {
  SCtrlPanel* p = c ? c->panel : nullptr;
  if (!p) return;
  // From 0 to 1 the value is a position: 0.5 with 24 strips asks for strip 12, and
  // MixerScrollToTrack limits it at the end. Larger values are codes, 16 and 17 for a page left
  // and right, 18 and 19 for a column. The added 0.1 keeps a code that is a hair low from being
  // cut to the one below.
  if (value >= 0 && value <= 1) {
    MixerScrollToTrack(owner, static_cast<int32_t>(value * p->stripCount), false);
    return;
  }
  const int32_t code = static_cast<int32_t>(value + 0.1);
  const int32_t h = Horizontal();
  switch (code) {
    case 16: MixerScrollToTrack(owner, p->firstStrip - p->visibleStrips, false); break;
    case 17: MixerScrollToTrack(owner, p->firstStrip + p->visibleStrips, false); break;
    case 18: MixerScrollToTrack(owner, p->firstStrip - h, false); break;
    case 19: MixerScrollToTrack(owner, p->firstStrip + h, false); break;
    default: break;
  }
}

void MixerToggleTracks(SCtrlPanel* p, ProjektInfo* project, bool on) {
  if (!p) return;
  MixerLayout* l = GetMixerLayout();
  const int32_t h = Horizontal();
  // Shared by all panels. It holds the count before the last hiding; if that is 0, or more than
  // the strips now present, showing falls back to at most 8.
  static int32_t remembered = 0;
  int32_t visible = p->visibleStrips;
  if (!on) {
    remembered = visible;
    const int32_t dx = -(visible * l->trackWidth / h);
    p->visibleStrips = 0;
    if (SCtrl* tracks = GetMixerGroup(p, kMixerGroupTracks)) {
      tracks->width += dx;
      tracks->right += dx;
    }
    MoveScrollControls(p, dx, 0, 0);
    ShiftMixerTail(p, dx);
  } else {
    int32_t count = remembered;
    if (count == 0 || count > p->stripCount) count = std::min(p->stripCount, 8);
    const int32_t dx = (count - p->visibleStrips) * l->trackWidth / h;
    p->visibleStrips = count;
    if (SCtrl* tracks = GetMixerGroup(p, kMixerGroupTracks)) {
      tracks->width += dx;
      tracks->right += dx;
    }
    MoveScrollControls(p, dx, 0, 1);
    ShiftMixerTail(p, dx);
  }
  ScrollMixerStripsAndRefresh(p, l->trackWidth, 0, IsMixerModeOne(GetPanelProject(p)));
  p->dirtyUpper = 1;
  const SIZE content = MixerContentSize(p);
  MixerResizeWindowToContent(project, content.cx, content.cy, false, 1);
}

// --- The value edit box -----------------------------------------------------

namespace {

// The number field of the last closed box: a box closes from inside the
// field's own key handling (Return, Escape), so the field is let go only
// at the next close, the next box or the mixer's end.
CJX_Edit* gRetiredField = nullptr;

// Keeps one closed field alive and frees the one before it. The same field given twice must be
// left alone, or it would be deleted while still remembered.
void RetireNumberField(CJX_Edit* field) {
  if (field == gRetiredField) return;
  delete gRetiredField;
  gRetiredField = field;
}

// A slider with the number-edit style gets a number field: its keys, wheel
// and drags step the number by the slider's display step (1 for a whole
// number format) within +-100000, written in the label format.
void MakeNumberField(SCtrl* c, HWND edit, double shown) {
  if (!IsSCtrlSlider(c) || !(c->style & SCS_NUMERIC_EDIT)) return;
  auto* field = new CJX_Edit();
  // If the field cannot attach, the box stays a plain edit control and still works.
  if (!field->SubclassWindow(edit)) {
    delete field;
    return;
  }
  // A display step of 0 counts as 0.1, and a format such as "%.0f" forces whole steps. A format
  // that begins with a minus sign is not handed on; "%.3f" is used in its place, as for an empty
  // one.
  float step = c->displayStep == 0 ? 0.1f : static_cast<float>(c->displayStep);
  if (std::strstr(c->format, ".0")) step = 1.0f;
  const bool signedFormat = c->format[0] == '-';
  field->Init(step, 100000.0f, -100000.0f, signedFormat ? 0u : JXE_FLOAT_EDIT, nullptr, 0);
  field->SetNumberFormat(signedFormat || !c->format[0] ? "%.3f" : c->format);
  char text[64];
  GetWindowText(edit, text, sizeof text);
  field->SetValueEx(shown, text, false);
  // The panel holds the field until MixerEditClose detaches and retires it.
  c->panel->editObject = field;
}

}  // namespace

// The value box keeps this far inside its strip's edges: the frame's pixel
// and one of the strip's ground.
constexpr int32_t kEditBoxFrameGap = 2;

// Opens the box over a slider's label; other controls get none. A panel has one box at a time, so
// an open one is closed first and its text dropped.
void MixerEditOpen(SCtrl* c) {
  if (!c || !c->panel) return;
  SCtrlPanel* p = c->panel;
  if (p->editWindow) MixerEditClose(p->editCtrl, false);
  char text[64];
  RECT r;
  double shown = c->value;
  if (IsSCtrlSlider(c)) {
    // Converted values need both directions, since the typed number has to be turned back on
    // closing. A displayed -0.04 rounds to -0.0, and adding 0.0 makes that a plain 0.0.
    if (c->toDisplay && c->fromDisplay) {
      // Rounded first, so that a hair below zero does not read "-0.0".
      shown = std::round(c->toDisplay(c, SCtrlOwner(c), c->index, c->subIndex, static_cast<float>(c->value)) * 10.0) /
                  10.0 + 0.0;
      std::snprintf(text, sizeof text, "%.1f", shown);
    } else {
      std::snprintf(text, sizeof text, "%.3f", c->value);
    }
    const int32_t x = c->left + c->labelRect[0], y = c->top + c->labelRect[1];
    r = RECT{x, y, x + c->labelRect[2] + 15, y + c->labelRect[3] + 2};
    // The 15 extra pixels must not reach over the strip's frame into the next
    // strip: a label near its strip's right edge has its box grow to the left.
    if (const SCtrl* group = c->parent) {
      int32_t right = group->left + group->width;
      if (group->bitmaps[0] && group->bitmaps[0]->width > 0) right = std::min(right, group->left + group->bitmaps[0]->width);
      right -= kEditBoxFrameGap;
      if (group->width > 0 && r.right > right) {
        // For a strip from 100 to 190 the limit is 188: a box from 150 to 200 moves by -12 to 138
        // to 188. The second term stops the move at the strip's left gap, so a box wider than the
        // strip still begins inside it.
        const int32_t shift = std::max(right - static_cast<int32_t>(r.right),
                                       group->left + kEditBoxFrameGap - static_cast<int32_t>(r.left));
        r.left += shift;
        r.right += shift;
      }
    }
    if (p->scaleMode == 3)
      r = RECT{static_cast<LONG>(r.left * p->scaleX), static_cast<LONG>(r.top * p->scaleY),
               static_cast<LONG>(r.right * p->scaleX), static_cast<LONG>(r.bottom * p->scaleY)};
  } else {
    return;
  }
  if (c->onEditFocus) c->onEditFocus(c, text);
  if (!p->window) return;
  HWND edit = CreateWindowEx(WS_EX_TRANSPARENT, kEditClass, text, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, r.left,
                             r.top, r.right - r.left, r.bottom - r.top, p->window, nullptr, nullptr, nullptr);
  if (c->onEditFocus) c->onEditFocus(c, nullptr);
  if (!edit) return;
  // From here on MixerEditProc treats the box as open. Both fields must be set before the focus
  // goes there, so that losing it again closes the box.
  p->editWindow = edit;
  p->editCtrl = c;
  const int32_t font = c->editFont >= 0 ? c->editFont : p->fontDefault;
  if (HFONT f = MixerFont(font)) SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(f), 0);
  MakeNumberField(c, edit, shown);
  SendMessage(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
}

// Closes the panel's box and, with apply, gives its text to the control. Without a control it
// closes the bound panel's box and applies nothing. The text is fetched first, because the box is
// gone before the value is set.
void MixerEditClose(SCtrl* c, bool apply) {
  SCtrlPanel* p = c ? c->panel : gBinding.panel;
  if (!p || !p->editWindow) return;
  HWND edit = p->editWindow;
  char text[101] = {};
  if (apply) GetWindowText(edit, text, 100);
  // Cleared before DestroyWindow, which takes the focus from the box: the WM_KILLFOCUS then no
  // longer matches in MixerEditProc and cannot close the box a second time.
  p->editWindow = nullptr;
  p->editCtrl = nullptr;
  if (auto* field = static_cast<CJX_Edit*>(p->editObject)) {
    p->editObject = nullptr;
    field->UnsubclassWindow();
    RetireNumberField(field);
  }
  DestroyWindow(edit);
  if (apply && c && IsSCtrlSlider(c)) {
    // A control with its own handler finds the text in its label and does the rest itself.
    if (c->onEditDone) {
      CopyStringTerminated(c->label, text, 50);
      c->onEditDone(c, 0);
    } else {
      double number = 0;
      if (std::sscanf(text, "%lf", &number) == 1) {
        if (c->toDisplay && c->fromDisplay)
          number = c->fromDisplay(c, SCtrlOwner(c), c->index, c->subIndex, static_cast<float>(number));
        // The control's value runs from 0 to 1. Without converters "0.75" is set, while "1.5" is
        // dropped and the old value stays, as it does for text that is no number.
        if (number >= 0 && number <= 1) SetSCtrlValue(c, number, 0x20013);
      }
    }
  }
  p->dirtyUpper = 1;
  if (p->window) InvalidateRect(p->window, nullptr, FALSE);
}

// --- The meter tick ---------------------------------------------------------

void MixerMeterTick() {
  // The mixer follows the movie being played, else the active one.
  ProjektInfo* follow = GetCurrentProject();
  // The current project counts only if it is a movie and playback is running.
  if (!follow || follow->pi_Type != PROJEKT_MOVIE || !PlaybackIsPlaying.load()) follow = shell::GetActiveProjekt();
  if (follow && follow->pi_Type == PROJEKT_MOVIE && follow != GetMixerProject()) MixerActivateProject(follow);
  ProjektInfo* project = GetMixerProject();
  if (!project) return;
  // The strips are matched to the project before the meters on them are refreshed.
  SyncMixerStrips(project);
  RefreshProjectMeters(project);
  // Only playback moves the times by itself, so with the transport at rest the tick leaves its
  // window alone.
  if (PlaybackIsPlaying.load() && GetTransportWindow()) {
    UpdateTransportTimes(MixerGetCurrentProject());
    InvalidateRect(GetTransportWindow(), nullptr, FALSE);
  }
}
