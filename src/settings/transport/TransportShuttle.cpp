/*
 * Winds the play position of a project at a variable speed, whether playback is stopped or
 * running. shuttleMode selects the way: 1 moves the start marker, 2 pauses playback and draws
 * single frames, 4 lets playback run at a changed tempo, 8 moves a play range one frame long.
 * BeginShuttle picks the project and the mode, SetSpeed, SetOffset and SetPosition steer, repeated
 * Update calls carry the position on with the clock, and EndShuttle restores the tempo. The
 * derived class adds buttons, arrow keys and the recorder bar, with activeControl naming the
 * control that owns the one shared shuttle. A new control must call EndActiveControl before it
 * begins.
 */
#include "settings/transport/TransportShuttle.h"

#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"

#include <algorithm>
#include <cmath>

#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "audiofx/audioeffect/TempoParameters.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "settings/transport/ShuttleControls.h"
#include "video/engine/RenderEntry.h"
#include "video/media/MediaReaders.h"
#include "wizards/styles/StyleFileHelpers.h"

namespace {

// Within these limits, and if the options allow it, a speed is played as a tempo change. Zero and
// backward speeds lie outside and need mode 2 or 8.
constexpr double kVarispeedLowest = 0.25;
constexpr double kVarispeedHighest = 4.0;
constexpr int32_t kDefaultSampleRate = 48000;
// Tempo only, the pitch untouched.
constexpr uint32_t kTempoOnly = 5;
// The start delay of a held arrow key before it winds.
constexpr double kKeyStartDelay = 250;

// Factors of the held arrow keys with Shift, one per keyboard repeat.
constexpr int32_t kArrowAcceleration[46] = {5,  6,  7,  8,  9,  10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                            22, 23, 24, 25, 26, 27, 29, 30, 35, 40, 45, 50, 50, 50, 50, 50,
                                            50, 65, 70, 75, 75, 75, 75, 75, 85, 90, 90, 90, 95, 100};

// Rounds both directions alike: 2.5 becomes 3 and -2.5 becomes -3.
double RoundHalfAway(double value) { return value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5); }
bool NearlyEqual(double a, double b) { return std::fabs(a - b) < 1e-6; }

// The view option that makes the views follow the cursor ("Factors" "Flags").
constexpr uint32_t kFollowCursorOption = 0x1;

// The shuttle reaches the clock, the preview state, markers and playback through this table, so a
// different host can be passed to its constructor.
TransportShuttleHost MakeDefaultHost() {
  TransportShuttleHost h{};
  // The clock the window system's timers tick on, which drive the shuttle.
  h.now = [] { return static_cast<double>(JxClockNow()); };
  h.previewState = [] { return GetPreviewState(); };
  h.confirmPendingPreview = [] { return ConfirmPendingPreview(); };
  h.requestPreviewState = [](uint32_t from, uint32_t to) { PreviewStateChangeRequest(from, to, false); };
  h.activeProject = [] { return shell::GetActiveProjekt(); };
  h.previewProject = [] { return preview::GetPreviewProject(); };
  h.startMarker = [](ProjektInfo* p) { return GetStartMarkerPos(p); };
  h.moveStartMarker = [](ProjektInfo* p, int32_t at, bool keepViews) {
    MarkerListEntry* start = FindCursorEntry(p, MARKER_START, nullptr);
    if (!start) return;
    // The views' follow-the-cursor option is off while a wound marker moves.
    const uint32_t follow = InitialSettings.flags & kFollowCursorOption;
    if (keepViews) InitialSettings.flags &= ~kFollowCursorOption;
    MoveCursorEntry(p, start, at, 10, 0, nullptr);
    // Puts back this one bit only, so that other flags changed during the move keep their new
    // state.
    if (keepViews) InitialSettings.flags = (InitialSettings.flags & ~kFollowCursorOption) | follow;
  };
  h.playPosition = [](ProjektInfo* p) { return GetPlayPosition(p); };
  h.tempoFactor = [](ProjektInfo* p, double* tempo) {
    double pitch = 0;
    return afx::GetProjectTSPSResParams(p, tempo, &pitch, kTempoOnly);
  };
  h.setTempoFactor = [](ProjektInfo* p, double tempo) { afx::SetProjectTSPSResParams(p, tempo, 0, kTempoOnly); };
  h.drawFrame = [](ProjektInfo* p, int32_t at) { DrawRealTimeBMPandAVI(p, at, 0); };
  h.drawCursor = [](ProjektInfo* p, int32_t from, int32_t to) { views::DrawCursorInAllViews(p, from, to); };
  h.setPlayRange = [](ProjektInfo* p, int32_t start, int32_t end) {
    p->pi_RangeInfo.ri_Left = start;
    p->pi_RangeInfo.ri_Right = end;
  };
  h.stopPlayback = [] { StopPlayback(193); };
  h.startPlayback = [](ProjektInfo* p, int32_t at) { StartPlaybackFrom(p, at); };
  // One idle pass of the application, so that its displays follow the shuttle.
  h.idle = [] {
    if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
  };
  h.frameRate = [](ProjektInfo* p) { return GetProjectFrameRate(p); };
  h.shiftDown = [] { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; };
  h.keyDown = [](int32_t key) { return GetAsyncKeyState(key) != 0; };
  h.keyboardRepeatInterval = [] { return JxKeyboardRepeatInterval(); };
  return h;
}

}  // namespace

const TransportShuttleHost& DefaultTransportShuttleHost() {
  static const TransportShuttleHost host = MakeDefaultHost();
  return host;
}

// The steps grow with the speed: 0.01, 0.1, 0.25, 0.5 and 1. So 0.37 becomes 0.4, 1.3 becomes
// 1.25, 3.3 becomes 3.5 and 7.4 becomes 7; negative speeds mirror this.
double QuantizeShuttleSpeed(double value) {
  const double a = std::fabs(value);
  double steps;
  if (a < 0.1)
    steps = 100;
  else if (a < 0.5)
    steps = 10;
  else if (a < 2.0)
    steps = 4;
  else if (a < 5.0)
    steps = 2;
  else
    steps = 1;
  const double q = RoundHalfAway(a * steps) / steps;
  return value < 0 ? -q : q;
}

CTransportShuttleHandling::CTransportShuttleHandling(const TransportShuttleHost& h) : host(h) {}

CTransportShuttleHandling::~CTransportShuttleHandling() {
  // Leaving through SwitchMode gives a wound marker its last position and restarts playback that
  // mode 2 had paused.
  if (shuttleMode != 0) SwitchMode(shuttleMode, 0);
}

// GetProject returns null for a pending preview, yet BeginShuttle can confirm that preview and
// then find its project.
bool CTransportShuttleHandling::CanOperate() {
  if (host.previewState() == PREVIEW_STATE_PREVIEW_PENDING) return true;
  return GetProject() != nullptr;
}

// The preview flag is written even when the result is null. Wave previews and a pending preview
// have no project to wind.
ProjektInfo* CTransportShuttleHandling::GetProject(bool* preview) {
  const uint32_t state = host.previewState();
  const bool arranger = state == PREVIEW_STATE_NONE || state == PREVIEW_STATE_ARRANGER_PLAYBACK;
  if (preview) *preview = !arranger;
  if (arranger) return host.activeProject();
  if (state == PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING || state == PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING ||
      state == PREVIEW_STATE_PREVIEW_PENDING)
    return nullptr;
  return host.previewProject();
}

int32_t CTransportShuttleHandling::GetRangeStart(ProjektInfo*) { return rangeStart > 0 ? rangeStart : 0; }

// The end is exclusive. Zero or less means no bound of its own, and then the size of the given
// project, or else of the shuttled one, applies.
int32_t CTransportShuttleHandling::GetRangeEnd(ProjektInfo* p) {
  if (rangeEnd > 0) return rangeEnd;
  if (p) return p->pi_Size;
  if (project) return project->pi_Size;
  return kDefaultSampleRate;
}

// Returns the raw old bounds, including -1 for unset, so that a caller can restore them exactly.
void CTransportShuttleHandling::SetRange(int32_t* oldStart, int32_t* oldEnd, int32_t start, int32_t end) {
  if (oldStart) *oldStart = rangeStart;
  if (oldEnd) *oldEnd = rangeEnd;
  rangeStart = start;
  rangeEnd = end;
}

void CTransportShuttleHandling::ResetRange() { SetRange(nullptr, nullptr, -1, -1); }

void CTransportShuttleHandling::GetRange(int32_t* start, int32_t* end) {
  if (start) *start = rangeStart;
  if (end) *end = rangeEnd;
}

bool CTransportShuttleHandling::IsPlaybackRunning() {
  const uint32_t state = host.previewState();
  return state == PREVIEW_STATE_ARRANGER_PLAYBACK || state == PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING ||
         state == PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING || state == PREVIEW_STATE_SMARTPREVIEW_RUNNING;
}

// During a shuttle this also advances the stored position, since ComputeShuttlePosition moves it
// on to the present time.
double CTransportShuttleHandling::GetCurrentPosition() {
  if (shuttleMode != 0) return ComputeShuttlePosition();
  ProjektInfo* p = GetProject();
  if (!p) return 0.0;
  const uint32_t state = host.previewState();
  double at;
  if (state == PREVIEW_STATE_ARRANGER_PLAYBACK || state == PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING ||
      state == PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING || state == PREVIEW_STATE_SMARTPREVIEW_RUNNING)
    at = host.playPosition(p);
  else if (state == PREVIEW_STATE_PREVIEW_PENDING)
    at = 0;
  else
    at = host.startMarker(p);
  if (at < 0) at = host.startMarker(p);
  return at;
}

// Modes 1, 2 and 8 add the way covered since the last call, so it may be called at any interval.
// With pi_Periods at 48000, speed 2 and 20 milliseconds that is 1920. In mode 4 the playback
// itself moves, and the stored position stays as it was.
double CTransportShuttleHandling::ComputeShuttlePosition() {
  if (!project) return 0.0;
  if (shuttleMode == 1 || shuttleMode == 2 || shuttleMode == 8) {
    const double now = host.now();
    position += (now - lastTickTime) * project->pi_Periods * speed * 0.001;
    position = std::max(position, static_cast<double>(GetRangeStart(nullptr)));
    position = std::min(position, static_cast<double>(GetRangeEnd(nullptr)) - 1);
    lastTickTime = now;
  }
  // The offset is in seconds and is added to the result only, so an offset back at 0 gives the
  // unshifted position again.
  const double at = project->pi_Periods * offset + position;
  return std::clamp(at, 0.0, static_cast<double>(project->pi_Size));
}

void CTransportShuttleHandling::MoveStartMarkerTo(double at, bool keepViews) {
  host.moveStartMarker(project, static_cast<int32_t>(RoundHalfAway(at)), keepViews);
}

void CTransportShuttleHandling::Update() {
  const double p = ComputeShuttlePosition();
  if (!project) return;
  if (shuttleMode == 1) {
    // The views do not scroll after the marker while it is wound.
    MoveStartMarkerTo(p, true);
    // An open style wizard's display follows the wound marker.
    const int32_t r = static_cast<int32_t>(RoundHalfAway(p));
    if (r != lastDrawnPosition) UpdateStyleWizardPosition(r);
    lastDrawnPosition = r;
  } else if (shuttleMode == 2) {
    const int32_t r = static_cast<int32_t>(RoundHalfAway(p));
    // Frame and cursor are drawn again only when the rounded position has changed; this return
    // also skips the idle pass.
    if (r == lastDrawnPosition) return;
    host.drawFrame(project, r);
    host.drawCursor(project, lastDrawnPosition, r);
    lastDrawnPosition = r;
    // Playback is paused: the style wizard's display hears of the position from here.
    UpdateStyleWizardPosition(r);
  } else if (shuttleMode == 8) {
    const double rate = project->pi_FrameRate > 0 ? project->pi_FrameRate : 25.0;
    const double samplesPerFrame = project->pi_Periods / rate;
    // The range snaps to the nearest frame. With 1920 samples per frame, position 5000 is 2.6
    // frames, so frame 3 plays from 5760 to 7679.
    const double frame = RoundHalfAway(p / samplesPerFrame);
    const int32_t start = static_cast<int32_t>(RoundHalfAway(frame * samplesPerFrame));
    const int32_t next = static_cast<int32_t>(RoundHalfAway((frame + 1) * samplesPerFrame));
    // At least 128 samples stay in the range, however high the frame rate.
    host.setPlayRange(project, start, std::max(start + 128, next) - 1);
  } else {
    return;
  }
  host.idle();
}

bool CTransportShuttleHandling::BeginShuttle() {
  if (shuttleMode != 0) return false;
  // The confirmation comes before GetProject, which gives no project while the preview is pending.
  if (!host.confirmPendingPreview()) return false;
  project = GetProject(&isPreview);
  if (!project) return false;
  double tempo = 1.0;
  if (!host.tempoFactor(project, &tempo)) tempo = 1.0;
  savedTempoFactor = static_cast<float>(tempo);
  lastTickTime = host.now();
  if (IsPlaybackRunning()) {
    // The option bits carry the numbers of the modes they permit. During playback 4 is preferred,
    // then 8, then 2; with none of them the shuttle is refused.
    if ((options & (2 | 4 | 8)) == 0) {
      project = nullptr;
      return false;
    }
    const int32_t mode = (options & 4) ? 4 : (options & 8) ? 8 : 2;
    // Starting from the current tempo lets playback go on unchanged until a control sets another
    // speed.
    speed = savedTempoFactor;
    offset = 0;
    // Read before SwitchMode, which pauses the playback when the mode is 2.
    position = host.playPosition(project);
    return SwitchMode(0, mode);
  }
  if (options & 1) {
    speed = 0;
    offset = 0;
    position = host.startMarker(project);
    return SwitchMode(0, 1);
  }
  // A refused start leaves no project behind, since other methods take a set project as a shuttle
  // in progress.
  project = nullptr;
  return false;
}

void CTransportShuttleHandling::EndShuttle() {
  // The tempo is restored before SwitchMode, which may start playback again, and the project is
  // cleared last because both steps use it.
  if (project) host.setTempoFactor(project, savedTempoFactor);
  if (shuttleMode != 0) SwitchMode(shuttleMode, 0);
  project = nullptr;
}

void CTransportShuttleHandling::Pause() {
  if (!project) return;
  // A preview is paused through its state. Arranger playback is stopped, and SwitchMode later
  // starts it anew from the position reached.
  if (isPreview)
    host.requestPreviewState(host.previewState(), PREVIEW_STATE_SMARTPREVIEW_PAUSED);
  else
    host.stopPlayback();
}

// Does the work of leaving the old mode and only then stores the new one, so
// ComputeShuttlePosition still counts by the old mode in between. Returns false, with nothing
// changed, for a direct change between winding the marker and a playback mode.
bool CTransportShuttleHandling::SwitchMode(int32_t from, int32_t to) {
  if (from == to) return true;
  switch (from) {
    case 0:
      if (to == 2) Pause();
      break;
    case 1:
      if (to != 0) return false;
      // This last move passes false for keepViews, so the views' follow option applies again.
      if (project) MoveStartMarkerTo(ComputeShuttlePosition(), false);
      lastDrawnPosition = -1;
      break;
    case 2: {
      if (to == 1) return false;
      if (project) {
        // The cursor drawn by Update is taken away before playback resumes; -1 means that none is
        // drawn.
        if (lastDrawnPosition >= 0) {
          host.drawCursor(project, lastDrawnPosition, -1);
          lastDrawnPosition = -1;
        }
        const int32_t at = static_cast<int32_t>(ComputeShuttlePosition());
        if (isPreview) {
          host.moveStartMarker(project, at, false);
          host.requestPreviewState(host.previewState(), PREVIEW_STATE_SMARTPREVIEW_RUNNING);
        } else {
          host.startPlayback(project, at);
        }
      }
      break;
    }
    // Playback is still running in these modes, so only the change to mode 2 needs an action.
    default:  // 4 and 8
      if (to == 1) return false;
      if (to == 2) Pause();
      break;
  }
  shuttleMode = to;
  return true;
}

void CTransportShuttleHandling::GetVarispeedLimits(double* lowest, double* highest) {
  if (lowest) *lowest = kVarispeedLowest;
  if (highest) *highest = kVarispeedHighest;
}

// Chooses the mode to suit the speed. With options 2 and 4 during playback, -3 leads to mode 2
// with drawn frames, and a later 1.5 returns to mode 4 with real playback. In mode 4 an unsuitable
// speed is ignored if neither 2 nor 8 is permitted.
void CTransportShuttleHandling::SetSpeed(double v) {
  double lowest = 0, highest = 0;
  GetVarispeedLimits(&lowest, &highest);
  const bool varispeed = v >= lowest && v <= highest && (options & 4);
  if (shuttleMode == 1) {
    // The time since the last tick will count at the new speed. A caller that needs the old speed
    // for it computes the position first, as SetRecorderBarShuttle does.
    speed = v;
  } else if (shuttleMode == 2 || shuttleMode == 8) {
    speed = v;
    if (varispeed) {
      // The tempo is set first, because leaving mode 2 starts playback.
      host.setTempoFactor(project, v);
      SwitchMode(shuttleMode, 4);
    }
  } else if (shuttleMode == 4) {
    if (varispeed) {
      host.setTempoFactor(project, v);
      speed = v;
    } else if (options & (2 | 8)) {
      speed = v;
      // Mode 4 does not keep the stored position up to date, so clock and position are taken
      // afresh before playback may be paused.
      lastTickTime = host.now();
      position = host.playPosition(project);
      host.setTempoFactor(project, savedTempoFactor);
      SwitchMode(4, (options & 8) ? 8 : 2);
    }
  }
  Update();
}

void CTransportShuttleHandling::SetOffset(double seconds) {
  offset = seconds;
  Update();
}

// Jumps to a position in samples. Clearing the offset and restarting the clock keeps earlier
// jogging and elapsed time from being added to it. In mode 1 the limits are applied by
// ComputeShuttlePosition.
void CTransportShuttleHandling::SetPosition(double x) {
  if (shuttleMode == 0 || !project) return;
  if (shuttleMode != 1) x = std::clamp(x, 0.0, static_cast<double>(project->pi_Size));
  position = x;
  offset = 0;
  lastTickTime = host.now();
  Update();
}

// The buttons, the keys and the handing over between controls.

CTransportShuttleButtons::~CTransportShuttleButtons() {
  if (shuttleMode != 0) SwitchMode(shuttleMode, 0);
}

// Calling this has an effect: the first call with Shift down starts the acceleration time, and a
// call without Shift ends it.
double CTransportShuttleButtons::GetShuttleStepAccelerated() {
  double s = step;
  const bool down = host.shiftDown();
  if (down) {
    const double now = host.now();
    if (!shiftHeld) shiftDownTime = now;
    const double t = now - shiftDownTime;
    double factor;
    if (activeControl == SHUTTLE_CONTROL_KEY_LEFT || activeControl == SHUTTLE_CONTROL_KEY_RIGHT) {
      int32_t interval = host.keyboardRepeatInterval();
      if (interval <= 0) interval = 50;
      // The index counts keyboard repeats and stays at the last entry. After 500 milliseconds at
      // an interval of 50 it is 10, which gives a factor of 16.
      const int64_t i = std::min<int64_t>(static_cast<int64_t>(t / interval), 45);
      factor = kArrowAcceleration[std::max<int64_t>(i, 0)];
    } else {
      // Rises evenly from 2 to 30 within three seconds. After 1.5 seconds the factor is 16, so a
      // step of -2 winds at -32.
      factor = std::clamp(2 + t * 28 / 3000, 2.0, 30.0);
    }
    s *= factor;
  }
  shiftHeld = down;
  return QuantizeShuttleSpeed(s);
}

void CTransportShuttleButtons::EndActiveControl() {
  ForgetClosedRecorderBarProject();
  const int32_t control = activeControl;
  // The comparison relies on the numeric order of the control constants, so a new one has to be
  // placed with care.
  if (control >= SHUTTLE_CONTROL_KNOB && control <= SHUTTLE_CONTROL_KEY_RIGHT && IsActive()) {
    // Jog wheel and fader hold the speed at 0, so the saved one is put back before the shuttle
    // ends.
    if (control == SHUTTLE_CONTROL_JOG || control == SHUTTLE_CONTROL_FADER) SetSpeed(savedSpeed);
    EndShuttle();
    activeControl = SHUTTLE_CONTROL_NONE;
  }
  shiftHeld = false;
}

void CTransportShuttleButtons::Update() {
  ForgetClosedRecorderBarProject();
  // The arrow key's state is polled here, so the wind ends even if no key-up message arrives.
  if ((activeControl == SHUTTLE_CONTROL_KEY_LEFT && !host.keyDown(VK_LEFT)) ||
      (activeControl == SHUTTLE_CONTROL_KEY_RIGHT && !host.keyDown(VK_RIGHT))) {
    if (IsActive()) {
      EndShuttle();
      activeControl = SHUTTLE_CONTROL_NONE;
    }
    return;
  }
  // Until the delay is over step is 0 and the position rests after its first single frame. Then
  // the held key begins to wind, once, because keyDownTime is cleared.
  if (keyDownTime > 0 && host.now() > keyDownTime + kKeyStartDelay) {
    keyDownTime = 0;
    if (activeControl == SHUTTLE_CONTROL_KEY_LEFT || activeControl == SHUTTLE_CONTROL_KEY_RIGHT) {
      step = activeControl == SHUTTLE_CONTROL_KEY_LEFT ? -1.0 : 1.0;
      SetSpeed(GetShuttleStepAccelerated());
    }
    return;
  }
  if (activeControl == SHUTTLE_CONTROL_REWIND || activeControl == SHUTTLE_CONTROL_FAST_FORWARD ||
      activeControl == SHUTTLE_CONTROL_KEY_LEFT || activeControl == SHUTTLE_CONTROL_KEY_RIGHT) {
    // Worked out on each pass because the factor grows while Shift is held; SetSpeed is called
    // only for a real change.
    const double s = GetShuttleStepAccelerated();
    if (!NearlyEqual(GetSpeed(), s)) SetSpeed(s);
  }
  CTransportShuttleHandling::Update();
}

void CTransportShuttleButtons::PressWindButton(bool rewind) {
  EndActiveControl();
  shiftHeld = false;
  if (!BeginShuttle()) return;
  // Set before the speed is computed, since GetShuttleStepAccelerated chooses its acceleration by
  // the active control.
  activeControl = rewind ? SHUTTLE_CONTROL_REWIND : SHUTTLE_CONTROL_FAST_FORWARD;
  step = rewind ? -2.0 : 2.0;
  SetSpeed(GetShuttleStepAccelerated());
}

void CTransportShuttleButtons::ReleaseWindButton(bool rewind) {
  const int32_t control = rewind ? SHUTTLE_CONTROL_REWIND : SHUTTLE_CONTROL_FAST_FORWARD;
  // A late release must not end a wind that another control has started meanwhile.
  if (IsActive() && activeControl == control) {
    EndShuttle();
    activeControl = SHUTTLE_CONTROL_NONE;
  }
}

bool CTransportShuttleButtons::PressArrowKey(bool left) {
  EndActiveControl();
  if (!BeginShuttle()) return false;
  activeControl = left ? SHUTTLE_CONTROL_KEY_LEFT : SHUTTLE_CONTROL_KEY_RIGHT;
  step = 0;
  keyDownTime = host.now();
  if (keyDownTime <= 0) keyDownTime = 1;  // 0 means no pending start
  SetSpeed(0);
  if (ProjektInfo* p = GetShuttleProject()) {
    double rate = host.frameRate(p);
    if (rate < 1) rate = 25.0;
    // A tap moves by one frame: with pi_Periods at 48000 and 25 frames per second that is 1920
    // samples.
    SetPosition(GetCurrentPosition() + (left ? -1.0 : 1.0) * p->pi_Periods / rate);
  }
  return true;
}

// Starts mode 1 directly instead of through BeginShuttle, because the caller names the project and
// the preview state is not consulted. Returns false for a null project, for a shuttle still
// active, or if the options do not permit winding the marker.
bool CTransportShuttleButtons::BeginRecorderBarShuttle(ProjektInfo* p, double v, int32_t end) {
  EndActiveControl();
  if (!p || IsActive() || !(options & 1)) return false;
  project = p;
  isPreview = false;
  double tempo = 1.0;
  if (!host.tempoFactor(project, &tempo)) tempo = 1.0;
  savedTempoFactor = static_cast<float>(tempo);
  // The range end is exclusive, so 1 is added to let the marker reach the given end: 1000 is
  // stored as 1001. Without an end, 0 leaves the project's size as the limit.
  SetRange(&savedRangeStart, &savedRangeEnd, 0, end > 0 ? end + 1 : 0);
  barRangeSet = true;
  lastTickTime = host.now();
  speed = v;
  offset = 0;
  position = host.startMarker(project);
  if (!SwitchMode(0, 1)) {
    SetRange(nullptr, nullptr, savedRangeStart, savedRangeEnd);
    barRangeSet = false;
    project = nullptr;
    return false;
  }
  activeControl = SHUTTLE_CONTROL_RECORDER_BAR;
  return true;
}

// A project may be closed while the bar winds it. The pointer is only compared with the open
// projects, and if it is not among them the state is reset by hand, because SwitchMode and
// EndShuttle would still use the project. Without a SampleBase no project counts as open.
void CTransportShuttleButtons::ForgetClosedRecorderBarProject() {
  if (!barRangeSet || !project) return;
  if (SampleBase)
    for (ProjektInfo* open : ProjektsIn(&SampleBase->sb_PLProjektList))
      if (open == project) return;
  project = nullptr;
  shuttleMode = 0;
  lastDrawnPosition = -1;
  activeControl = SHUTTLE_CONTROL_NONE;
  SetRange(nullptr, nullptr, savedRangeStart, savedRangeEnd);
  barRangeSet = false;
}

bool CTransportShuttleButtons::IsRecorderBarShuttleRunning() {
  ForgetClosedRecorderBarProject();
  return IsActive() && activeControl == SHUTTLE_CONTROL_RECORDER_BAR && barRangeSet;
}

double CTransportShuttleButtons::GetCurrentPosition() {
  ForgetClosedRecorderBarProject();
  return CTransportShuttleHandling::GetCurrentPosition();
}

void CTransportShuttleButtons::SetRecorderBarShuttle(double v, int32_t end) {
  if (!IsRecorderBarShuttleRunning()) return;
  // The way so far at the old speed, then on at the new one.
  ComputeShuttlePosition();
  // The new end is set after the position was computed, so the way so far was still limited by the
  // old one.
  rangeEnd = end > 0 ? end + 1 : 0;
  SetSpeed(v);
}

void CTransportShuttleButtons::EndRecorderBarShuttle() {
  if (!IsRecorderBarShuttleRunning()) return;
  EndShuttle();
  activeControl = SHUTTLE_CONTROL_NONE;
}

void CTransportShuttleButtons::EndShuttle() {
  // The base class goes first: its last position has to be computed within the bar's bounds,
  // before the shuttle's own return.
  CTransportShuttleHandling::EndShuttle();
  // However a bar's wind ends (let go, or another control taking over), the
  // shuttle's own bounds come back.
  if (barRangeSet) SetRange(nullptr, nullptr, savedRangeStart, savedRangeEnd);
  barRangeSet = false;
}

// All controls share this one object, which is how each sees through activeControl whether another
// has taken over.
CTransportShuttleButtons& TheTransportShuttle() {
  static CTransportShuttleButtons shuttle;
  return shuttle;
}

// Enters the shuttle's functions in the service slots, through which other modules use it without
// naming this class.
void InstallTransportShuttleServices() {
  PreviewServiceSlot().Update([](PreviewServices& set) {
    set.shuttleStepAccelerated = [] { return TheTransportShuttle().GetShuttleStepAccelerated(); };
    set.beginKeyShuttle = [](bool left) { return TheTransportShuttle().PressArrowKey(left); };
    set.isKeyShuttleRunning = [] {
      CTransportShuttleButtons& shuttle = TheTransportShuttle();
      return shuttle.IsActive() && (shuttle.activeControl == SHUTTLE_CONTROL_KEY_LEFT ||
                                    shuttle.activeControl == SHUTTLE_CONTROL_KEY_RIGHT);
    };
    set.endShuttleControl = [] { TheTransportShuttle().EndActiveControl(); };
    set.pressWindButton = [](bool rewind) {
      CTransportShuttleButtons& shuttle = TheTransportShuttle();
      shuttle.PressWindButton(rewind);
      // BeginShuttle can refuse, so the result tells whether this button really drives the
      // shuttle.
      return shuttle.IsActive() &&
             shuttle.activeControl == (rewind ? SHUTTLE_CONTROL_REWIND : SHUTTLE_CONTROL_FAST_FORWARD);
    };
    set.releaseWindButton = [](bool rewind) { TheTransportShuttle().ReleaseWindButton(rewind); };
    // A slider held over the shuttle, as the transport bar's position fader:
    // the speed is kept aside while it is held and given back when let go.
    set.beginSliderShuttle = [] {
      CTransportShuttleButtons& shuttle = TheTransportShuttle();
      shuttle.EndActiveControl();
      if (!shuttle.BeginShuttle()) return false;
      shuttle.savedSpeed = shuttle.GetSpeed();
      shuttle.SetSpeed(0);
      shuttle.activeControl = SHUTTLE_CONTROL_FADER;
      return true;
    };
    set.setSliderShuttlePosition = [](double samples) {
      CTransportShuttleButtons& shuttle = TheTransportShuttle();
      // Positions from a slider that no longer owns the shuttle are dropped.
      if (shuttle.IsActive() && shuttle.activeControl == SHUTTLE_CONTROL_FADER) shuttle.SetPosition(samples);
    };
    set.endSliderShuttle = [] {
      CTransportShuttleButtons& shuttle = TheTransportShuttle();
      if (!shuttle.IsActive() || shuttle.activeControl != SHUTTLE_CONTROL_FADER) return;
      // If the slider interrupted running playback, the saved speed can bring back mode 4 before
      // the shuttle is closed.
      shuttle.SetSpeed(shuttle.savedSpeed);
      shuttle.EndShuttle();
      shuttle.activeControl = SHUTTLE_CONTROL_NONE;
    };
    set.shuttlePosition = [] { return TheTransportShuttle().GetCurrentPosition(); };
    set.beginRecorderBarShuttle = [](ProjektInfo* project, double speed, int32_t end) {
      return TheTransportShuttle().BeginRecorderBarShuttle(project, speed, end);
    };
    set.setRecorderBarShuttle = [](double speed, int32_t end) { TheTransportShuttle().SetRecorderBarShuttle(speed, end); };
    set.isRecorderBarShuttleRunning = [] { return TheTransportShuttle().IsRecorderBarShuttleRunning(); };
    set.endRecorderBarShuttle = [] { TheTransportShuttle().EndRecorderBarShuttle(); };
  });
  // The wheel turns the band control under the mouse, focused or not.
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& set) { set.isShuttleControl = IsShuttleControlWindow; });
}
