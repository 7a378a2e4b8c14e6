/*
 * Builds the transport panel from single controls, shows it in its own window and keeps it in step
 * with the current project. Window messages go through the panel's host to the controls'
 * callbacks, which act on the project; the project's state comes back through SetQuiet and
 * SetDisplay. Panel and window are shared file-wide and live separately: closing the window
 * destroys the window alone, and the panel with its controls stays until FreeTransportPanel. The
 * controls must be built before the skin is read, and the zoom's base size is taken after it.
 */
#include "audio/mixer/MixerTransport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/mixer/MixerBitmap.h"
#include "audio/mixer/MixerChannelLaws.h"
#include "audio/mixer/MixerMeters.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerSkin.h"
#include "audio/mixer/SCtrlHost.h"
#include "audio/mixer/SCtrlPaint.h"
#include "audio/output/AudioServices.h"
#include "audio/output/MixerStrips.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/TransportCommands.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "model/records/MixerServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Menus.h"
#include "records/Projekt.h"

namespace {

constexpr char kTransportClass[] = "New Style Mixer Transport Class";
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;
// A panel whose skin lets it be resized gets a sizing frame, and its window's
// size sets its zoom.
constexpr char kTransportZoomClass[] = "New Style Mixer Transport Class Zoom";
// The body of 91 and the volume band of 38 make up the 129 the panel is created with.
constexpr int32_t kBaseWidth = 91, kBaseHeight = 262, kVolumeBand = 38;

SCtrlPanel* gPanel = nullptr;
HWND gWindow = nullptr;
HRGN gRegion = nullptr;
SCtrlWindowHost gHost;
// Set by SaveTransportPlacement, so that TransportWasOpen can still answer true after the window
// has been destroyed.
bool gWasOpen = false;
// True from the press on the position slider to its release. Meanwhile UpdateTransportTimes leaves
// the slider alone, or it would pull the thumb away from the mouse.
bool gDragging = false;
bool gClassDone = false;

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

ProjektInfo* Current() { return MixerGetCurrentProject(); }
bool Playing() { return PlaybackIsPlaying.load(); }

// Null without a panel. `sub` tells apart controls that share an id, such as the two peak meters
// with 0 and 1.
SCtrl* Find(int32_t id, int32_t sub = 0) { return gPanel ? FindSCtrl(gPanel, id, -1, sub) : nullptr; }

void Redraw() {
  if (gWindow) InvalidateRect(gWindow, nullptr, FALSE);
}

void SetQuiet(int32_t id, double value) {
  SCtrl* c = Find(id);
  if (!c) return;
  if (IsSCtrlSlider(c)) {
    c->value = c->previousValue = std::clamp(value, 0.0, 1.0);
    FormatSliderLabel(c);
  } else if (c->stateWord != static_cast<int32_t>(value)) {
    SetSCtrlValue(c, value, 0);
  }
  RequestSCtrlRedraw(c);
  Redraw();
}

// An id without a control is ignored, so callers may set displays the panel does not have. A
// display being edited keeps what the user is typing, and an unchanged text returns before any
// redraw, which keeps repeated time updates cheap.
void SetDisplay(int32_t id, const char* text) {
  SCtrl* c = Find(id);
  if (!c || (gPanel->editCtrl == c)) return;
  if (std::strcmp(c->text, text ? text : "") == 0) return;
  UpdateSCtrlText(c, text ? text : "", -1);
  // The old text goes with the background under it: the small panel is drawn whole.
  gPanel->dirtyUpper = 1;
  RequestSCtrlRedraw(c);
  Redraw();
}

// Looping is stored inverted: PLAY_LOOP_OFF set means no loop. Of the speed just the sign counts,
// and it goes into bit 0x10. When playback already runs, the switches change but nothing is
// started again.
void StartTransportPlayback(ProjektInfo* project, double speed, bool looping) {
  if (!project) return;
  uint32_t& s = project->pi_PlaySwitches;
  s = looping ? (s & ~PLAY_LOOP_OFF) : (s | PLAY_LOOP_OFF);
  s &= ~0x200000u;
  s = speed < 0 ? (s | 0x10u) : (s & ~0x10u);
  if (!Playing()) TransportPlay(project);
  SyncTransportPlayButton();
}

void StopTransportPlayback(ProjektInfo* project, bool keepCursor) {
  if (Playing()) StopPlaybackAndSetCursor(project, keepCursor);
}

// --- Control routines -------------------------------------------------------

void OnPlay(SCtrl* c, ProjektInfo*, int32_t, int32_t, float value) {
  // Starts when the button goes down and nothing plays; in the other cases, including a press
  // during playback, it stops. The sync at the end sets the button by whether playback really
  // runs, so a start that failed leaves it up.
  ProjektInfo* project = Current();
  if (value > 0.5f && !Playing()) {
    if (!project) {
      // The toggle is already down at this point, and the early return skips the sync, so it is
      // put back here.
      SetSCtrlValue(c, 0, 0);
      RequestSCtrlRedraw(c);
      return;
    }
    SCtrl* loop = Find(TRID_LOOP);
    StartTransportPlayback(project, 1.0, loop && loop->stateWord != 0);
  } else {
    // The cursor is not kept here, while OnStop asks for it to be kept; that is the difference
    // between the two ways to stop.
    StopTransportPlayback(project, false);
  }
  SyncTransportPlayButton();
}

void OnStop(SCtrl*, ProjektInfo*, int32_t, int32_t, float) {
  StopTransportPlayback(Current(), true);
  SyncTransportPlayButton();
  UpdateTransportTimes(Current());
}

void OnForward(SCtrl*, ProjektInfo*, int32_t, int32_t, float) {
  if (ProjektInfo* p = Current()) TransportStepForward(p);
  UpdateTransportTimes(Current());
}

void OnBackward(SCtrl*, ProjektInfo*, int32_t, int32_t, float) {
  if (ProjektInfo* p = Current()) TransportStepBackward(p);
  UpdateTransportTimes(Current());
}

void OnRewind(SCtrl*, ProjektInfo*, int32_t, int32_t, float) {
  if (ProjektInfo* p = Current()) TransportGoToStart(p);
  UpdateTransportTimes(Current());
}

void OnRecord(SCtrl* c, ProjektInfo*, int32_t, int32_t, float) {
  // Posted, not sent: the callback finishes and puts the toggle back up before the main window
  // handles the command.
  if (HWND main = MainWindow()) PostMessage(main, WM_COMMAND, kRecordWindowCommand, 0);
  SetSCtrlValue(c, 0, 0);
  RequestSCtrlRedraw(c);
}

void OnLoop(SCtrl*, ProjektInfo*, int32_t, int32_t, float value) {
  ProjektInfo* p = Current();
  if (!p) return;
  if (value > 0.5f) p->pi_PlaySwitches &= ~PLAY_LOOP_OFF;
  else p->pi_PlaySwitches |= PLAY_LOOP_OFF;
}

void OnClose(SCtrl*, ProjektInfo*, int32_t, int32_t, float) {
  // The window is gone when SendMessage returns, but the panel lives on, so the button whose
  // callback is running stays valid.
  if (gWindow) SendMessage(gWindow, WM_CLOSE, 0, 0);
}

void SendCommand(UINT id) {
  if (HWND main = MainWindow()) SendMessage(main, WM_COMMAND, id, 0);
}
void OnTempoUp(SCtrl*, ProjektInfo*, int32_t, int32_t, float) { SendCommand(kTempoUpCommand); }
void OnTempoDown(SCtrl*, ProjektInfo*, int32_t, int32_t, float) { SendCommand(kTempoDownCommand); }
void OnRasterUp(SCtrl*, ProjektInfo*, int32_t, int32_t, float) { SendCommand(kRasterUpCommand); }
void OnRasterDown(SCtrl*, ProjektInfo*, int32_t, int32_t, float) { SendCommand(kRasterDownCommand); }

void OnMeterPress(SCtrl*, ProjektInfo*, int32_t, int32_t, float) { ResetMixerMeters(Current(), true); }

void OnPositionPress(SCtrl*, ProjektInfo*, int32_t, int32_t, float) {
  // Set before playback is stopped, so that a time update during the stop cannot move the slider.
  gDragging = true;
  if (Playing()) StopPlayback(1);
}

// Turns the slider's fraction into a sample position: 0.25 of a project of 1,000,000 samples gives
// 250,000. `final` is false for the moves of a drag and true for the release. An empty project is
// left alone.
void Locate(float value, bool final) {
  ProjektInfo* p = Current();
  if (!p || p->pi_Size <= 0) return;
  const int32_t position = static_cast<int32_t>(value * p->pi_Size);
  TransportSetPositionFromSlider(p, position, 0, p->pi_Size, final, p->pi_RangeInfo.ri_Left, p->pi_RangeInfo.ri_Right);
}

void OnPositionChange(SCtrl*, ProjektInfo*, int32_t, int32_t, float value) {
  Locate(value, false);
  UpdateTransportTimes(Current());
}

void OnPositionRelease(SCtrl*, ProjektInfo*, int32_t, int32_t, float value) {
  Locate(value, true);
  // Cleared after the final move and before the update, so the update may set the slider to the
  // position the project really took.
  gDragging = false;
  UpdateTransportTimes(Current());
}

void OnTempoControl(SCtrl*, ProjektInfo*, int32_t, int32_t, float value) {
  // Tempo goes to the active project first, with the current one as fallback; the other callbacks
  // here use the current one. SyncMixerTempoControl reads from the active project as well.
  ProjektInfo* p = shell::GetActiveProjekt();
  if (!p) p = Current();
  if (!p) return;
  AudioSetProjectTempoFactor(p, TempoFactorFromControl(value));
  UpdateBpmStatusText(p);
}

void OnVolumeControl(SCtrl*, ProjektInfo*, int32_t, int32_t, float value) {
  ProjektInfo* p = Current();
  if (!p || p->pi_Type != PROJEKT_MOVIE) return;
  MixMaster* m = GetMixMaster(p);
  if (!m) return;
  // Both channels get the same gain, so an earlier difference between left and right is replaced.
  m->mm_VolumeLeft = m->mm_VolumeRight = MasterGainFromFader(value);
  MarkProjectChanged(p);
  mixer::MasterVolumeChanged(p, 0x1D);
  SyncMixerMasterVolume(p);
}

// Opens or closes the band at the panel's right by changing the panel and the window by the same
// amount. At a zoom of 1.5 the 38 units become 57 pixels.
void OnVolumeSection(SCtrl*, ProjektInfo*, int32_t, int32_t, float value) {
  if (!gPanel) return;
  const int32_t dx = value >= 0.5f ? kVolumeBand : -kVolumeBand;
  // The base width must change before SetWindowPos: that sends WM_SIZE, and OnTransportSize
  // divides the new client width by it. With the old base the zoom would jump.
  gPanel->baseWidth += dx;
  gPanel->width += dx;
  gPanel->right += dx;
  if (gWindow) {
    // A zoomed panel's band is as wide as the zoom draws it, so the zoom stays.
    const LONG step = std::lround(dx * SCtrlPanelZoomX(gPanel));
    RECT r;
    GetWindowRect(gWindow, &r);
    SetWindowPos(gWindow, nullptr, 0, 0, r.right - r.left + step, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ApplyTransportRegion();
}

// The displays' menus: the time formats go to the transport window, which
// hands the choice on; the tempo and raster menus go to the main window.
constexpr UINT kTimeFormatMenu = 103, kTempoMenu = 526, kRasterMenu = 558;

// The item of the time format menu that shows the project's format.
UINT TimeFormatItem(int32_t format) {
  // The 30 frame formats share one menu item. The result 0 stands for no check mark, since
  // ShowTransportPopupMenu skips an id of 0.
  switch (format) {
    case TIMEFORMAT_SAMPLES: return 33041;
    case TIMEFORMAT_MILLISECONDS: return 33042;
    case TIMEFORMAT_BARS: return 33046;
    case TIMEFORMAT_SMPTE24: return 33043;
    case TIMEFORMAT_SMPTE25: return 33044;
    case TIMEFORMAT_SMPTE30DF:
    case TIMEFORMAT_SMPTE2997:
    case TIMEFORMAT_SMPTE30: return 33045;
    case TIMEFORMAT_FRAMES: return 33595;
    default: return 0;
  }
}

void OnTimeMenu(SCtrl*, ProjektInfo*, int32_t, int32_t, float) {
  ProjektInfo* p = Current();
  // The transport window is the menu's owner, so the choice arrives as WM_COMMAND in
  // TransportWindowProc, which updates the displays once the format has changed.
  ShowTransportPopupMenu(kTimeFormatMenu, 0, -1, p ? TimeFormatItem(p->pi_TimeFormat) : 0, 0, gWindow, -1);
  UpdateTransportTimes(p);
}

// The program's skinned menu at the panel's point (50, 50), for the main window.
void ShowSkinnedMenu(UINT menuId) {
  if (!gWindow) return;
  CWnd* owner = CWnd::FromHandle(MainWindow());
  if (!owner) return;
  TW_Menu menu;
  if (!menu.BuildFromResource(menuId, 0, TWM_DEFAULTFLAGS)) return;
  menu.LoadColors();
  LOGFONT font{};
  // A negative height asks for the height of the characters themselves, without the internal
  // leading.
  font.lfHeight = -11;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = 1;
  font.lfOutPrecision = 1;
  font.lfClipPrecision = 2;
  font.lfQuality = 4;
  font.lfPitchAndFamily = 0x22;
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Arial");
  menu.SetLogFont(font);
  menu.SetFontSizes(11, 11);
  // These are window pixels, so the menu's distance from the corner does not grow with the zoom.
  POINT at{50, 50};
  ClientToScreen(gWindow, &at);
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, owner);
}

void OnTempoMenu(SCtrl*, ProjektInfo*, int32_t, int32_t, float) { ShowSkinnedMenu(kTempoMenu); }
void OnRasterMenu(SCtrl*, ProjektInfo*, int32_t, int32_t, float) { ShowSkinnedMenu(kRasterMenu); }

// --- Building ---------------------------------------------------------------

SCtrl* Button(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t style2, SCtrlValueProc change) {
  SCtrl* c = CreateChildSCtrl(gPanel, SCTRL_BUTTON, x, y, w, h);
  // The id is what Find and TransportToolTipText look a control up by.
  SetSCtrlIds(c, id, kSCtrlNoIndex, 0);
  c->style2 = style2;
  c->templateDraw = 1;
  c->onChange = change;
  return c;
}

SCtrl* Display(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const char* text) {
  SCtrl* c = CreateChildSCtrl(gPanel, SCTRL_STATIC, x, y, w, h);
  SetSCtrlIds(c, id, kSCtrlNoIndex, 0);
  c->style |= 0xC04;
  SetSCtrlText(c, text, -1, -1);
  // The time format menu is the default for displays; the tempo and raster displays replace it
  // after they are created.
  c->onRightClick = OnTimeMenu;
  return c;
}

SCtrl* HFader(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, double value, SCtrlValueProc change,
              int32_t thumbWidth) {
  SCtrl* c = CreateChildSCtrl(gPanel, SCTRL_HFADER, x, y, w, h);
  SetSCtrlIds(c, id, kSCtrlNoIndex, 0);
  // The thumb's width bounds its travel: at the end it stands inside the
  // control, not past its right edge.
  c->geomA = thumbWidth;
  c->geomB = 0;
  c->value = c->defaultValue = c->previousValue = value;
  c->onChange = change;
  return c;
}

// Needs gPanel, its fonts and its bitmap cache. The places given here hold until the skin moves a
// control, so the skin must be read afterwards.
void BuildTransportControls() {
  constexpr uint32_t kToggle = SCB_ON_RELEASE, kMomentary = SCB_ON_RELEASE | SCB_MOMENTARY;
  constexpr uint32_t kStep = SCB_MOMENTARY | SCB_REPEAT;
  SCtrl* position = HFader(TRID_POSITION, 23, 18, 277, 12, 0, OnPositionChange, 23);
  position->sliderFlags |= SCSL_NO_INVERT;
  position->onPress = OnPositionPress;
  position->onRelease = OnPositionRelease;
  Display(TRID_POSITION_DISPLAY, 12, 29, 70, 17, "");
  Button(TRID_PLAY, 47, 165, 43, 44, kToggle, OnPlay);
  Button(TRID_STOP, 2, 165, 44, 44, kMomentary, OnStop);
  // The winding buttons change on the press (which steps once) and step
  // again at every repeat while they are held.
  Button(TRID_FFWD, 211, 31, 43, 29, kStep, OnForward)->onRepeat = OnForward;
  Button(TRID_FBWD, 69, 31, 43, 29, kStep, OnBackward)->onRepeat = OnBackward;
  Button(TRID_REWIND, 50, 223, 17, 17, kMomentary, OnRewind);
  Button(TRID_RECORD, 70, 223, 17, 19, kToggle, OnRecord);
  Button(TRID_LOOP, 6, 223, 21, 21, kToggle, OnLoop);
  Button(TRID_CLOSE, 63, 1, 27, 13, kMomentary, OnClose);
  // Both meters carry the same id, with `sub` as the channel. They are 3 wide at x 115 and 119,
  // one unit apart.
  for (int32_t sub = 0; sub < 2; ++sub) {
    SCtrl* meter = CreateChildSCtrl(gPanel, SCTRL_METER, 115 + 4 * sub, 31, 3, 200);
    SetSCtrlIds(meter, TRID_PEAKMETERS, kSCtrlNoIndex, sub);
    meter->meterFlags |= 0xE;
    meter->onPress = OnMeterPress;
  }
  Button(TRID_VOLUMESECTION, 63, 249, 25, 10, kToggle, OnVolumeSection);
  // Starts outside the panel, so the volume fader cannot be seen until the skin gives it a place.
  SCtrl* volume = HFader(TRID_VOLUME, -100, -100, 10, 10, DbToFader(0), OnVolumeControl, 23);
  volume->toDisplay = FaderDbDisplay;
  volume->fromDisplay = FaderDbParse;
  volume->formatLabel = FaderDbLabel;
  // The middle, 0.5, is a tempo factor of 1.0.
  SCtrl* tempo = HFader(TRID_TEMPO, 7, 137, 78, 10, 0.5, OnTempoControl, 24);
  tempo->sliderFlags |= SCSL_NO_INVERT;
  Display(TRID_TEMPO_DISPLAY, 16, 67, 48, 21, "")->onRightClick = OnTempoMenu;
  Display(TRID_RASTER_DISPLAY, 16, 95, 48, 21, "raster")->onRightClick = OnRasterMenu;
  Button(TRID_TEMPOUP, 63, 67, 14, 9, kMomentary, OnTempoUp);
  Button(TRID_TEMPODOWN, 63, 76, 14, 9, kMomentary, OnTempoDown);
  Button(TRID_RASTERUP, 63, 94, 14, 9, kMomentary, OnRasterUp);
  Button(TRID_RASTERDOWN, 63, 102, 14, 9, kMomentary, OnRasterDown);
}

void RememberPlace(HWND hwnd) {
  WINDOWPLACEMENT wp{};
  // GetWindowPlacement fails unless the length is filled in first.
  wp.length = sizeof wp;
  if (!GetWindowPlacement(hwnd, &wp)) return;
  // The normal rectangle is the restored one, even if the window is minimized. For a tool window
  // it is in screen coordinates, which is what CreateWindowEx takes when the place is used again.
  const RECT& r = wp.rcNormalPosition;
  int32_t* place = ProgramSettings.TransportWindow;
  place[0] = r.left;
  place[1] = r.top;
  place[2] = r.right;
  place[3] = r.bottom;
}

// The tip of the control under the mouse in the current movie's tip window;
// presses put it away.
SCtrl* gTipControl = nullptr;

// Called after the host has handled the message, so `hovered` already belongs to the new mouse
// position.
void UpdateTransportToolTip(HWND hwnd, UINT message) {
  ProjektInfo* project = Current();
  auto* tip = project ? static_cast<CJXPirv_ToolTip*>(project->pi_ToolTip) : nullptr;
  if (!tip || !gPanel) return;
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_RBUTTONDOWN) {
    tip->Deactivate();
    // Forgetting the control lets the next mouse move show the tip again, even over the same
    // control.
    gTipControl = nullptr;
    return;
  }
  SCtrl* c = gPanel->hovered;
  if (c == gTipControl) return;
  // Stored before the text is looked up, and for null too, so that moving on over a place without
  // a tip does not deactivate again at every mouse move.
  gTipControl = c;
  char text[128];
  // This also returns false for a null control, so `c` can be used below.
  if (!TransportToolTipText(c, text, sizeof text)) {
    tip->Deactivate();
    return;
  }
  const double sx = gPanel->scaleMode == 3 ? gPanel->scaleX : 1.0, sy = gPanel->scaleMode == 3 ? gPanel->scaleY : 1.0;
  // Two units below the control's left bottom corner, taken to pixels by the zoom: left 47 and
  // bottom 209 at 1.5 give (70, 316).
  POINT at{static_cast<LONG>(c->left * sx), static_cast<LONG>((c->bottom + 2) * sy)};
  ClientToScreen(hwnd, &at);
  tip->ShowText(text, &at, 4);
}

// A scaled panel takes its zoom from the window's client size against its
// base size, and is drawn anew at it.
void OnTransportSize(int32_t width, int32_t height) {
  // A minimized window reports a size of 0 by 0; it is ignored and the last zoom stays.
  if (!gPanel || gPanel->scaleMode != 3 || width <= 0 || height <= 0) return;
  if (gPanel->baseWidth <= 0 || gPanel->baseHeight <= 0) return;
  // The two directions are zoomed separately, so the proportions follow the window: a base of 200
  // x 100 in a client area of 300 x 100 gives 1.5 and 1.0.
  gPanel->scaleX = static_cast<double>(width) / gPanel->baseWidth;
  gPanel->scaleY = static_cast<double>(height) / gPanel->baseHeight;
  // The buffer and the region both depend on the zoom, so they are renewed after the factors are
  // set and before the redraw.
  EnsureSCtrlPanelBuffer(&gHost, gPanel);
  gPanel->dirtyUpper = 1;
  gHost.painted = false;
  ApplyTransportRegion();
  Redraw();
}

LRESULT TransportWindowProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  // While CreateWindowEx runs, gWindow is not set yet, and after WM_DESTROY it is null again.
  // Messages at those times get the default handling, so the WM_SIZE of the creation does not
  // change the zoom.
  if (!gPanel || hwnd != gWindow) {
    if (message == WM_CLOSE) {
      DestroyWindow(hwnd);
      return 0;
    }
    return DefWindowProc(hwnd, message, wp, lp);
  }
  LRESULT result = 0;
  switch (message) {
    case WM_PAINT:
      EnsureSCtrlPanelBuffer(&gHost, gPanel);
      SCtrlHostMessage(&gHost, hwnd, message, wp, lp, &result);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE) {
        TogglePlayback(nullptr);
        return 0;
      }
      break;
    case WM_COMMAND:
      // A choice of the time format menu: the document carries it out, the
      // displays follow.
      if (!lp) {
        // Sent, not posted: the new format must be in the project before the displays are
        // formatted again.
        if (HWND main = MainWindow()) SendMessage(main, message, wp, lp);
        UpdateTransportTimes(Current());
        return 0;
      }
      break;
    case WM_SIZE:
      OnTransportSize(LOWORD(lp), HIWORD(lp));
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      // The window still exists here, so its place can be read. This covers every way of closing,
      // since they all end in WM_DESTROY.
      RememberPlace(hwnd);
      StopSCtrlRepeat(&gHost, hwnd);
      if (gRegion) {
        DeleteObject(gRegion);
        gRegion = nullptr;
      }
      // The panel stays for the next opening, but no longer points at a window. Functions that
      // test gWindow take the transport as closed from here on.
      gWindow = nullptr;
      gPanel->window = nullptr;
      gTipControl = nullptr;
      return 0;
    default:
      if (SCtrlHostMessage(&gHost, hwnd, message, wp, lp, &result)) {
        // Timers other than the button repeats do not cause a redraw, which would otherwise happen
        // at every tick.
        if (message != WM_TIMER || (wp >= SCM_REPEAT_DOWN && wp <= SCM_REPEAT_BUTTON)) Redraw();
        if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
            message == WM_RBUTTONDOWN)
          UpdateTransportToolTip(hwnd, message);
        return result;
      }
      break;
  }
  return DefWindowProc(hwnd, message, wp, lp);
}

}  // namespace

// Does nothing when the panel exists. It can be called without a window, because the window is
// made later by ShowTransportWindow.
void CreateTransportPanel() {
  if (gPanel) return;
  // A root panel of its own window, freed here rather than by its tree.
  gPanel = new SCtrlPanel();
  InitSCtrl(gPanel, SCTRL_ROOTPANEL, 0, 0, 129, kBaseHeight);
  gPanel->baseWidth = kBaseWidth;
  gPanel->baseHeight = kBaseHeight;
  gPanel->ownerMode = 3;
  gPanel->scaleMode = 0;
  gPanel->scaleX = gPanel->scaleY = 1.0;
  gPanel->panelTextColor = 0x96FFFF;
  gPanel->fontDefault = 4;
  gPanel->fontA = 6;
  gPanel->fontB = gPanel->fontFurther = 5;
  // The transport's own two sizes: 14 for its default texts and 18 for its
  // displays, both fixed, so they keep their size when the window zooms.
  SetMixerFontHeight(4, 14);
  SetMixerFontHeight(5, 18);
  RebuildMixerFonts(1.0);
  // The cache has to point at the skin folder before the skin file and the background are loaded
  // through it.
  InitMixerBitmapList(&gPanel->bitmapCache, MixerSkinFolder().c_str());
  gPanel->panelOptions &= ~SCO_UPPER_BUTTONS;
  BuildTransportControls();
  // Given before the skin is read, so the skin can still change them; the tests below see the
  // options as the skin left them.
  gPanel->panelOptions = (gPanel->panelOptions & ~SCO_CAPTION) | SCO_GLOBAL_DRAG | SCO_UPPER_BUTTONS | SCO_SKINNED;
  ReadMixerSkinFile(gPanel, "transport.ini", 0, TransportSectionTable, 0);
  // The panel's own background, which changed texts are drawn over.
  if (!gPanel->bitmaps[0]) LoadSCtrlBitmap(gPanel, 0, "transport_back.bmp");
  // The skin's size is the size the window's zoom is measured against; a
  // panel with a caption of its own measures the caption and frame too.
  gPanel->baseWidth = gPanel->width;
  gPanel->baseHeight = gPanel->height;
  // A skin of 200 x 100 with a caption gets a base of 204 x 121.
  if (gPanel->panelOptions & SCO_CAPTION) {
    gPanel->baseHeight += 21;
    gPanel->baseWidth += 4;
  }
  // Mode 3 is what OnTransportSize, the tooltip's place and the choice of window class go by.
  if (gPanel->panelOptions & SCO_RESIZE) gPanel->scaleMode = 3;
  if (gPanel->panelOptions & SCO_GLOBAL_DRAG) {
    // Made after the skin is read, because it covers the whole panel at its final size.
    SCtrl* mover = CreateChildSCtrl(gPanel, SCTRL_MOVER, 0, 0, gPanel->width, gPanel->height);
    SetSCtrlIds(mover, 0, kSCtrlNoIndex, 0);
  }
  gHost = SCtrlWindowHost{};
  gHost.panel = gPanel;
  gHost.buttonDelay = 40;
  gHost.buttonInterval = 40;
}

void FreeTransportPanel() {
  // The window goes first: its WM_DESTROY handler still writes to the panel. The handler sets
  // gWindow to null.
  if (gWindow) DestroyWindow(gWindow);
  if (!gPanel) return;
  gPanel->panelOptions |= 0x10000;
  FreeSCtrl(gPanel);
  FreeSCtrlPanelBuffer(gPanel);
  ReleaseSCtrlPanel(gPanel);
  delete gPanel;
  gPanel = nullptr;
  gHost = SCtrlWindowHost{};
}

// A caption takes precedence over the popup styles. The sizing frame is added in both cases when
// the panel can be zoomed.
DWORD TransportWindowStyle(uint32_t panelOptions, bool zoomed) {
  if (panelOptions & SCO_CAPTION) return WS_CAPTION | WS_SYSMENU | (zoomed ? WS_THICKFRAME : 0);
  return zoomed ? WS_POPUP | WS_BORDER | WS_THICKFRAME : WS_POPUP;
}

SCtrlPanel* GetTransportPanel() { return gPanel; }
HWND GetTransportWindow() { return gWindow; }
bool IsTransportOpen() { return gWindow != nullptr; }
bool TransportWasOpen() { return gWindow != nullptr || gWasOpen; }

// Must be called while the window is still open; without one it clears the flag, and
// TransportWasOpen then answers false.
int32_t SaveTransportPlacement() {
  if (!gWindow) {
    gWasOpen = false;
    return 0;
  }
  RememberPlace(gWindow);
  gWasOpen = true;
  return 1;
}

bool ShowTransportWindow(bool show) {
  if (!show) {
    if (gWindow) SendMessage(gWindow, WM_CLOSE, 0, 0);
    return true;
  }
  if (!gPanel) CreateTransportPanel();
  if (!gPanel) return false;
  if (gWindow) return true;
  // A window class can be registered once per process under a name, while the window may be opened
  // many times. The second class differs in its redraw at every size change.
  if (!gClassDone) {
    WNDCLASS wc{};
    wc.lpfnWndProc = TransportWindowProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kTransportClass;
    RegisterClass(&wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpszClassName = kTransportZoomClass;
    RegisterClass(&wc);
    gClassDone = true;
  }
  const bool zoomed = gPanel->scaleMode == 3;
  const DWORD style = TransportWindowStyle(gPanel->panelOptions, zoomed);
  // The window shows the panel at its zoom (1.0 until the window is resized).
  const SIZE pixels = SCtrlPanelPixels(gPanel);
  RECT r{0, 0, pixels.cx, pixels.cy};
  // The same style is used for measuring and for creating, so the client area comes out at the
  // panel's pixel size.
  AdjustWindowRectEx(&r, style, FALSE, kExStyle);
  const int32_t* place = ProgramSettings.TransportWindow;
  // A negative stored coordinate becomes 0: a place of (-300, 50) opens at (0, 50). The stored
  // right and bottom are not used, as the size comes from the panel.
  const int32_t x = place[0] >= 0 ? place[0] : 0, y = place[1] >= 0 ? place[1] : 0;
  // The main window is the owner, which keeps this window above it and destroys it together with
  // it.
  gWindow = CreateWindowEx(kExStyle, zoomed ? kTransportZoomClass : kTransportClass, "Transport", style, x, y,
                           r.right - r.left, r.bottom - r.top, MainWindow(), nullptr, nullptr, nullptr);
  if (!gWindow) return false;
  gPanel->window = gWindow;
  // The buffer may stem from an earlier window, so it is dropped and made anew for this one.
  FreeSCtrlPanelBuffer(gPanel);
  EnsureSCtrlPanelBuffer(&gHost, gPanel);
  // Shown without being activated, so the main window keeps the keyboard.
  ShowWindow(gWindow, SW_SHOWNOACTIVATE);
  ApplyTransportRegion();
  OnTransportFocus(Current());
  return true;
}

void OnTransportPlaybackStarted() {
  ProjektInfo* p = GetCurrentProject();
  if (!p) return;
  SetQuiet(TRID_PLAY, 1);
  SyncTransportLoopButton(p);
}

void OnTransportPlaybackStopped() {
  if (!GetCurrentProject()) return;
  SetQuiet(TRID_PLAY, 0);
  SetQuiet(TRID_RECORD, 0);
}

// Sets the buttons from the real playback state. Without a current project, playback counts as
// stopped; the record button is then released as well.
void SyncTransportPlayButton() {
  if (Playing() && GetCurrentProject()) {
    SetQuiet(TRID_PLAY, 1);
  } else {
    SetQuiet(TRID_PLAY, 0);
    SetQuiet(TRID_RECORD, 0);
  }
}

void SyncTransportLoopButton(ProjektInfo* project) {
  // Lit if none of the bits in the mask is set; a null project shows it off.
  SetQuiet(TRID_LOOP, project && !(project->pi_PlaySwitches & 0x1DE08) ? 1 : 0);
}

// Shortens a time text in place; it can only get shorter, so no buffer size is needed. In format 1
// the last four characters become " T", so 11 characters turn into 9. In format 2 the last three
// are cut, so 10 turn into 7. In format 9 one leading zero goes: "01:02" becomes "1:02".
void FitTransportTime(char* text, int32_t timeFormat) {
  const size_t n = std::strlen(text);
  if (timeFormat == 1 && n > 10) {
    text[n - 4] = ' ';
    text[n - 3] = 'T';
    text[n - 2] = 0;
  } else if (timeFormat == 2 && n > 9) {
    text[n - 3] = 0;
  } else if (timeFormat == 9 && text[0] == '0') {
    // Moving n bytes from the second character on takes the terminating zero along.
    std::memmove(text, text + 1, n);
  }
}

// Null empties the displays, while a project that is not the current one is ignored, so it cannot
// overwrite the current one's times.
void UpdateTransportTimes(ProjektInfo* project) {
  if (!gPanel) return;
  if (!project) {
    for (int32_t id : {TRID_POSITION_DISPLAY, TRID_RANGEEND_DISPLAY, TRID_RANGELENGTH_DISPLAY}) SetDisplay(id, "");
    return;
  }
  if (project != Current()) return;
  const ProjectTimeInfo info = GetProjektTimeInfo(project);
  auto show = [&](int32_t id, int32_t samples, bool duration) {
    // A negative position or length leaves the old text standing.
    if (samples < 0) return;
    char text[kTimeTextSize] = {};
    FormatPositionByTimeFormat(&info, samples, text, duration ? 1 : 0, false);
    FitTransportTime(text, project->pi_TimeFormat);
    SetDisplay(id, text);
  };
  const RangeInfo& range = project->pi_RangeInfo;
  if (range.ri_Left == range.ri_Right) {
    SetDisplay(TRID_RANGEEND_DISPLAY, "");
    SetDisplay(TRID_RANGELENGTH_DISPLAY, "");
  } else {
    show(TRID_RANGELENGTH_DISPLAY, range.ri_Right - range.ri_Left, true);
    show(TRID_RANGEEND_DISPLAY, range.ri_Right, false);
  }
  // While stopped, the left end of the range serves as the cursor position.
  const int32_t position = Playing() ? GetPlayPosition(project) : range.ri_Left;
  show(TRID_POSITION_DISPLAY, position, false);
  // The reverse of Locate: position 250,000 of 1,000,000 sets the slider to 0.25. The size test
  // also prevents a division by zero.
  if (!gDragging && project->pi_Size > 0 && position >= 0)
    SetQuiet(TRID_POSITION, static_cast<double>(position) / project->pi_Size);
}

// This and the next function are inverses (2.5 is 1 / 0.4) and must be changed together. The
// slider's 0 to 1 covers factors from 0.8 to 1.2; a factor of 1.1 gives 0.75, and 0.75 gives 1.1.
double TempoControlFromFactor(double factor) { return (factor - 1.0) * 2.5 + 0.5; }
double TempoFactorFromControl(double value) { return (value - 0.5) * 0.4 + 1.0; }

void SyncMixerTempoControl() {
  ProjektInfo* p = shell::GetActiveProjekt();
  // Without an active project the factor is 1.0, which centers the slider.
  const double factor = p ? AudioProjectTempoFactor(p) : 1.0;
  SetQuiet(TRID_TEMPO, TempoControlFromFactor(factor));
}

void SyncTransportVolume(ProjektInfo* project) {
  MixMaster* m = GetMixMaster(project);
  if (!m) return;
  // One slider stands for two channels, so it shows their mean.
  SetQuiet(TRID_VOLUME, FaderFromMasterGain((m->mm_VolumeLeft + m->mm_VolumeRight) / 2));
}

void SetTempoDisplayText(const char* text) { SetDisplay(TRID_TEMPO_DISPLAY, text ? text : ""); }
void SetRasterDisplayText(const char* text) { SetDisplay(TRID_RASTER_DISPLAY, text ? text : ""); }

// On false `out` is left untouched, so callers must not read it then. A text that is too long is
// cut to `size`, including its terminating zero.
bool TransportToolTipText(SCtrl* c, char* out, int32_t size) {
  if (!c || !out || size <= 0 || c->kind == SCTRL_METER || c->kind == SCTRL_MOVER) return false;
  // The walk skips the dummy first row and ends at type 0. The first row with the control's id
  // decides, even if it has no name to show.
  for (const MixerSectionEntry* row = TransportSectionTable + 1; row->typeId; ++row) {
    if (row->typeId != c->id) continue;
    if (!row->displayName || !row->displayName[0]) return false;
    std::snprintf(out, static_cast<size_t>(size), "%s", row->displayName);
    return true;
  }
  return false;
}

// The meter models are reset whether or not the window is open; the repaint needs the window.
void ResetMixerMeters(ProjektInfo* project, bool full) {
  for (int32_t ch = 0; ch < 2; ++ch) {
    MeterModel* model = GetMasterMeter(project, ch, 0);
    InitMeterModel(model, -1, 0, 0, 0, 0, nullptr);
    ResetMeterModel(model, full);
    ResetMeterHold(Find(TRID_PEAKMETERS, ch), true, full);
  }
  if (gWindow) InvalidateRect(gWindow, nullptr, FALSE);
}

void RefreshTransportMeters(ProjektInfo* project) {
  // The meters are drawn straight into the panel's buffer, so without its DC there is nothing to
  // draw on. The invalidation then brings the buffer to the window.
  if (!gPanel || !gPanel->drawDC || !gWindow) return;
  for (int32_t ch = 0; ch < 2; ++ch)
    if (SCtrl* meter = Find(TRID_PEAKMETERS, ch))
      UpdateMeterControl(GetMasterMeter(project, ch, 0), gPanel->drawDC, meter, false);
  InvalidateRect(gWindow, nullptr, FALSE);
}

// Brings the panel up to date for a project; ShowTransportWindow calls it for a window just
// opened. The tempo is read from the active project, not from the argument.
void OnTransportFocus(ProjektInfo* project) {
  ResetMixerMeters(project, true);
  SyncTransportLoopButton(project);
  UpdateTransportTimes(project);
  SyncMixerTempoControl();
}

void ShowTransportPopupMenu(UINT menuId, int32_t sub, int32_t sub2, UINT check1, UINT check2, HWND owner,
                            int32_t sub3) {
  HMENU resource = LoadMenu(nullptr, MAKEINTRESOURCE(menuId));
  if (!resource) return;
  HMENU menu = resource;
  // The indices lead down through the submenus one after the other; a negative one is skipped, so
  // 0, -1, -1 ends at the first submenu.
  for (int32_t index : {sub, sub2, sub3})
    if (menu && index >= 0) menu = GetSubMenu(menu, index);
  if (menu) {
    for (UINT id : {check1, check2})
      if (id) CheckMenuItem(menu, id, MF_BYCOMMAND | MF_CHECKED);
    POINT at{};
    GetCursorPos(&at);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x - 10, at.y - 22, 0, owner, nullptr);
  }
  // Destroying the loaded menu frees its submenus too, so `menu` needs no call of its own.
  // TrackPopupMenu has returned by then, and the menu is closed.
  DestroyMenu(resource);
}

void ApplyTransportRegion() {
  if (!gPanel || !gWindow) return;
  // The window is first given back its full rectangle. With the volume section closed or absent it
  // stays that way.
  SetWindowRgn(gWindow, nullptr, FALSE);
  if (gRegion) {
    DeleteObject(gRegion);
    gRegion = nullptr;
  }
  SCtrl* section = Find(TRID_VOLUMESECTION);
  if (!section || section->stateWord == 0) return;
  // The body and the band beside it (for the panel of 129 x 262: the body
  // to x 90, the band to 127 from y 12 to 248).
  // A zoomed panel's region is zoomed with it.
  const double sx = SCtrlPanelZoomX(gPanel), sy = SCtrlPanelZoomY(gPanel);
  auto px = [sx](double v) { return static_cast<LONG>(v * sx); };
  auto py = [sy](double v) { return static_cast<LONG>(v * sy); };
  // The region is in window coordinates: the panel's shape moved to where
  // the frame puts the client area, the frame kept around the body.
  RECT window, client;
  GetWindowRect(gWindow, &window);
  GetClientRect(gWindow, &client);
  POINT origin{0, 0};
  ClientToScreen(gWindow, &origin);
  // The widths of the frame and caption at the left and top, measured from the window's corner to
  // the client area's.
  const LONG ox = origin.x - window.left, oy = origin.y - window.top;
  const LONG bottom = window.bottom - window.top;
  // At a zoom of 2 with a frame of 3 pixels, a panel 129 wide has its body end at 3 + 180 = 183
  // and its band at 3 + 254 = 257.
  const LONG body = ox + px(gPanel->width - kVolumeBand - 1), band = ox + px(gPanel->width - 2);
  const LONG top = oy + py(12), bandBottom = oy + py(gPanel->height - 14);
  // If a frame lies below the client area, the region runs to the window's lower edge to keep it;
  // otherwise it ends with the panel.
  const LONG h = client.bottom > 0 && bottom > oy + client.bottom ? bottom : oy + py(gPanel->height - 1);
  const POINT polygon[] = {{0, 0}, {body, 0}, {body, top}, {band, top}, {band, bandBottom}, {body, bandBottom}, {body, h}, {0, h}};
  gRegion = CreatePolygonRgn(polygon, 8, ALTERNATE);
  // The window keeps its own copy: ours is deleted with the next change.
  HRGN copy = CreatePolygonRgn(polygon, 8, ALTERNATE);
  SetWindowRgn(gWindow, copy, TRUE);
}
