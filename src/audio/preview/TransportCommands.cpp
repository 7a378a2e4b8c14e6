/*
 * Carries out the transport's buttons, slider and arrow keys, either on the arranger's playback or
 * on a running preview. A command first tests for suppression and answers 1 if it is suppressed,
 * else 0 at its end. It then reads the preview state and branches: when idle or in arranger
 * playback it works on the project passed in, otherwise it requests a state change and, where a
 * marker has to move, mostly uses the current project. The arrow keys and the stepping functions
 * share one shuttle record, whose mode must be ended before another begins.
 */
#include "audio/preview/TransportCommands.h"

#include <algorithm>
#include <cmath>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "core/events/PositionShown.h"
#include "core/text/TimeFormat.h"
#include "model/objects/Scrubbing.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "video/engine/RenderEntry.h"

namespace {

// The one shuttle record. GetTransportShuttle hands it out by reference, so code elsewhere can
// change it between two calls here.
TransportShuttle transportShuttle;

// The states in which a command may work on the passed project directly, without a preview state
// request.
bool TransportIdleOrArranger(uint32_t state) {
  return state == PREVIEW_STATE_NONE || state == PREVIEW_STATE_ARRANGER_PLAYBACK;
}

// Callers pass the state read before their pause request, so a preview that was running still
// counts as smart afterwards.
bool TransportSmartState(uint32_t state) {
  return state == PREVIEW_STATE_SMARTPREVIEW_RUNNING || state == PREVIEW_STATE_SMARTPREVIEW_PAUSED;
}

// START before END: otherwise END goes to the project's end; the range then
// follows the markers unless the position is scrubbed or jogged.
void TransportValidateMarkers(ProjektInfo* project) {
  // Either marker may be missing. The order is then not checked, and the side without a marker
  // keeps its old range value.
  MarkerListEntry* start = FindCursorEntry(project, MARKER_START, nullptr);
  MarkerListEntry* end = FindCursorEntry(project, MARKER_END, nullptr);
  // Equal positions count as wrong too, because the range would be empty: START and END both at
  // 5000 send END to pi_Size.
  if (start && end && start->mle_StartSample >= end->mle_StartSample)
    MoveCursorEntry(project, end, project->pi_Size, -1, MCE_NO_LINKED_MOVE | MCE_NO_PICTURE, nullptr);
  // The order has been put right by now; only the copy into the range is skipped.
  if (IsScrubbing() || transportShuttle.positionMode == 8) return;
  if (start) project->pi_RangeInfo.ri_Left = start->mle_StartSample;
  if (end) project->pi_RangeInfo.ri_Right = end->mle_StartSample;
}

using TransportCommand = int32_t (*)(ProjektInfo* project);
// Ties a command id to a function that needs nothing but the project. TransportSetPosition and the
// slider take more arguments and so cannot stand in the table.
struct TransportCommandEntry {
  UINT id;
  TransportCommand command;
};
constexpr TransportCommandEntry kTransportCommands[] = {
    {ID_TRANSPORT_PLAY, TransportPlay},
    {ID_TRANSPORT_STOP_BUTTON, TransportStop},
    {ID_TRANSPORT_STOP, TransportStop},
    {ID_TRANSPORT_RECORD, TransportStopPreviewToNone},
    {ID_TRANSPORT_STEP_BACKWARD, TransportStepBackward},
    {ID_TRANSPORT_STEP_FORWARD, TransportStepForward},
    {ID_TRANSPORT_GOTO_START, TransportGoToStart},
    {ID_TRANSPORT_END_MARKER_TO_END, TransportEndMarkerToEnd},
};

}  // namespace

TransportShuttle& GetTransportShuttle() { return transportShuttle; }

// True means that the id belongs to the transport, not that the command did anything: its result
// is dropped, so a suppressed command also gives true.
bool OnTransportCommand(UINT id, ProjektInfo* project) {
  for (const TransportCommandEntry& entry : kTransportCommands) {
    if (entry.id != id) continue;
    entry.command(project);
    return true;
  }
  return false;
}

// Works as a toggle. A smart preview alternates between running and paused, a pending preview
// starts, and arranger playback stops. A null project is caught only in the idle state, where the
// markers are needed.
int32_t TransportPlay(ProjektInfo* project) {
  if (preview::TestAndClearCommandSuppression()) return 1;
  const uint32_t s = GetPreviewState();
  if (s == PREVIEW_STATE_NONE) {
    if (!project) return 0;
    TransportValidateMarkers(project);
    if (project->pi_PlaySwitches & PLAY_LOOP_OFF)
      TogglePlaybackOnce(project);
    else
      StartPlaybackFrom(project, -1);
  } else if (s == PREVIEW_STATE_ARRANGER_PLAYBACK) {
    // Stopping with Play leaves the START marker where playback stopped.
    StopPlaybackAndSetCursor(project, false);
  } else if (IsPlayWaveState(s)) {
    // With the smart flag set, a playing wave falls back to the pending class, from which Play can
    // run it again, and otherwise to none.
    PreviewStateChangeRequest(s, GetPreviewSmartFlag() ? PREVIEW_STATECLASS_PENDING : PREVIEW_STATECLASS_NONE, false);
  } else if (s == PREVIEW_STATE_SMARTPREVIEW_RUNNING) {
    PreviewStateChangeRequest(s, PREVIEW_STATECLASS_PAUSED, false);
  } else if (s == PREVIEW_STATE_PREVIEW_PENDING || s == PREVIEW_STATE_SMARTPREVIEW_PAUSED) {
    PreviewStateChangeRequest(s, PREVIEW_STATECLASS_RUN, false);
  }
  return 0;
}

// The shuttle is ended before the preview state is read, so the branch below sees the state that
// remains. A suppressed stop leaves the shuttle alone. A paused preview matches neither branch and
// stays paused.
int32_t TransportStop(ProjektInfo* project) {
  if (preview::TestAndClearCommandSuppression()) return 1;
  EndCurrentTransportShuttleMode();
  preview::EndShuttleControl();
  transportShuttle.running = 0;
  const uint32_t s = GetPreviewState();
  if (TransportIdleOrArranger(s))
    StopPlaybackAndSetCursor(project, true);
  else if (PreviewStateClass(s) == PREVIEW_STATECLASS_RUN)
    PreviewStateChangeRequest(s, GetPreviewSmartFlag() ? PREVIEW_STATECLASS_PENDING : PREVIEW_STATECLASS_NONE, false);
  return 0;
}

// Needs no project: whatever the state, it asks for none and then shows the dialog.
int32_t TransportStopPreviewToNone(ProjektInfo*) {
  if (preview::TestAndClearCommandSuppression()) return 1;
  PreviewStateChangeRequest(GetPreviewState(), PREVIEW_STATECLASS_NONE, false);
  preview::ShowRecordDecisionDialog();
  return 0;
}

// A running smart preview is paused, moved and set running again, so the nudge happens while it is
// held.
int32_t TransportStepBackward(ProjektInfo* project) {
  if (preview::TestAndClearCommandSuppression()) return 1;
  const uint32_t s = GetPreviewState();
  if (TransportIdleOrArranger(s)) {
    NudgeStartMarkerLeft(project);
    return 0;
  }
  if (s == PREVIEW_STATE_SMARTPREVIEW_RUNNING) PreviewStateChangeRequest(s, PREVIEW_STATECLASS_PAUSED, true);
  if (TransportSmartState(s) || PreviewStateClass(GetPreviewState()) == PREVIEW_STATECLASS_PAUSED)
    NudgeStartMarkerLeft(GetCurrentProject());
  // Asks for the state again, because the pause request may have changed it, while `s` still tells
  // that the preview was running before.
  if (s == PREVIEW_STATE_SMARTPREVIEW_RUNNING) PreviewStateChangeRequest(GetPreviewState(), PREVIEW_STATECLASS_RUN, false);
  return 0;
}

int32_t TransportStepForward(ProjektInfo* project) {
  if (preview::TestAndClearCommandSuppression()) return 1;
  const uint32_t s = GetPreviewState();
  if (TransportIdleOrArranger(s)) {
    NudgeStartMarkerRight(project);
    return 0;
  }
  // A pending preview is paused here as well, but only one that was running is resumed below; the
  // pending one stays paused after the step.
  if (s == PREVIEW_STATE_SMARTPREVIEW_RUNNING || s == PREVIEW_STATE_PREVIEW_PENDING)
    PreviewStateChangeRequest(s, PREVIEW_STATECLASS_PAUSED, s == PREVIEW_STATE_SMARTPREVIEW_RUNNING);
  if (PreviewStateClass(GetPreviewState()) == PREVIEW_STATECLASS_PAUSED) NudgeStartMarkerRight(GetCurrentProject());
  if (s == PREVIEW_STATE_SMARTPREVIEW_RUNNING) PreviewStateChangeRequest(GetPreviewState(), PREVIEW_STATECLASS_RUN, false);
  return 0;
}

// The passed project counts only when idle or in arranger playback; a preview moves the marker of
// the current project. Unlike the step commands, this does not resume a smart preview it has
// paused.
int32_t TransportSetPosition(ProjektInfo* project, int32_t position) {
  if (preview::TestAndClearCommandSuppression()) return 1;
  const uint32_t s = GetPreviewState();
  if (TransportIdleOrArranger(s)) {
    if (project) MoveStartMarkerAndScroll(project, position);
    return 0;
  }
  if (IsPlayWaveState(s))
    PreviewStateChangeRequest(s, PREVIEW_STATECLASS_NONE, true);
  else if (s == PREVIEW_STATE_SMARTPREVIEW_RUNNING)
    PreviewStateChangeRequest(s, PREVIEW_STATECLASS_PAUSED, true);
  if (TransportSmartState(s) || PreviewStateClass(GetPreviewState()) == PREVIEW_STATECLASS_PAUSED) {
    if (ProjektInfo* current = GetCurrentProject()) MoveStartMarkerAndScroll(current, position);
  }
  return 0;
}

int32_t TransportGoToStart(ProjektInfo* project) { return TransportSetPosition(project, 0); }

// Does not look at the preview state, so the END marker moves in any of them.
int32_t TransportEndMarkerToEnd(ProjektInfo* project) {
  if (preview::TestAndClearCommandSuppression()) return 1;
  if (project) MoveEndMarkerToMovieEnd(project);
  return 0;
}

// Maps the slider linearly onto the range. With value 25 of 0 to 100 and a range of 1000 to 5000,
// the offset is 25 * 4000 / 100 = 1000 and the position 2000. The value is not clamped: 110 would
// give 5400.
int32_t TransportSetPositionFromSlider(ProjektInfo* project, int32_t value, int32_t minimum, int32_t maximum,
                                      bool moveStart, int32_t rangeStart, int32_t rangeEnd) {
  if (preview::TestAndClearCommandSuppression()) return 1;
  const uint32_t s = GetPreviewState();
  if (s == PREVIEW_STATE_SMARTPREVIEW_RUNNING || s == PREVIEW_STATE_PREVIEW_PENDING)
    PreviewStateChangeRequest(s, PREVIEW_STATECLASS_PAUSED, false);
  if (IsPlayWaveState(s)) return 0;
  // A preview works on the current project; the passed one remains if there is none.
  if (!TransportIdleOrArranger(s))
    if (ProjektInfo* current = GetCurrentProject()) project = current;
  if (!project) return 0;
  // An empty or reversed range, such as 0 and 0, stands for the whole project.
  if (rangeStart >= rangeEnd) {
    rangeStart = 0;
    rangeEnd = project->pi_Size;
  }
  // A slider without a span has only its start.
  double offset = 0;
  if (maximum != minimum)
    offset = static_cast<double>(value - minimum) * (static_cast<double>(rangeEnd) - rangeStart) / (maximum - minimum);
  // Adding 0.5 before the floor rounds to the nearest sample, with halves going up.
  const int32_t position = static_cast<int32_t>(std::floor(offset + rangeStart + 0.5));
  if (moveStart && TransportSmartState(s)) {
    if (MarkerListEntry* start = FindCursorEntry(project, MARKER_START, nullptr))
      MoveCursorEntry(project, start, position, -1, 0, nullptr);
    // Set even if there is no START marker, so that the range's left side follows the slider
    // regardless.
    project->pi_RangeInfo.ri_Left = position;
  }
  SetStartMarkerPos(project, position, moveStart);
  return 0;
}

// A negative position asks for the START marker's. That can be negative itself, hence the lower
// bound of 0.
void UpdatePlayPositionDisplay(ProjektInfo* project, int32_t position, bool redrawVideo) {
  if (!project) return;
  if (position < 0) position = std::max(0, GetStartMarkerPos(project));
  char text[100] = {};
  const ProjectTimeInfo time = GetProjektTimeInfo(project);
  FormatPositionByTimeFormat(&time, position, text, project->pi_TimeFormat == 6 ? 0 : 4, false);
  preview::SendSyncPosition(project);
  if (redrawVideo && project->pi_Type == PROJEKT_MOVIE) RedrawVIPAtPlayPosition(project);
  // The transport panel, the recorder's bar, the mixer's transport, a wizard
  // and the windows that depend on the position show it.
  events::OnPositionShown().Publish({project, position, text});
}

// True means the message is used up and must not be dispatched further.
bool PreTranslateTransportKeys(const MSG* message) {
  if (!message || preview::IsRecorderWindowActive()) return false;
  // The span begins at WM_KEYDOWN and takes in WM_KEYUP and WM_CHAR too, so the tests below also
  // swallow releases and characters.
  const bool key = message->message >= WM_KEYDOWN && message->message <= 0x108;
  if (transportShuttle.running == 0 && message->message == WM_KEYDOWN &&
      (message->wParam == VK_LEFT || message->wParam == VK_RIGHT)) {
    const uint32_t s = GetPreviewState();
    // Leaves the arrow keys to the ordinary handling while no preview is up.
    if (TransportIdleOrArranger(s)) return false;
    if (s != PREVIEW_STATE_SMARTPREVIEW_PAUSED) PreviewStateChangeRequest(s, PREVIEW_STATE_SMARTPREVIEW_PAUSED, false);
    const bool left = message->wParam == VK_LEFT;
    EndCurrentTransportShuttleMode();
    // The shuttle engine steps one frame now and winds while the key is held.
    if (preview::BeginKeyShuttle(left)) return true;
    // The fallback if the shuttle engine did not take the key. It does not set `running`, so while
    // that is 0 a repeated key message comes through here again and steps another frame.
    if (CanShuttleOperate()) {
      transportShuttle.mode = left ? 6 : 7;
      transportShuttle.active = true;
      transportShuttle.startTime = GetTickCount();
      transportShuttle.accumulators[0] = transportShuttle.accumulators[1] = 0;
      if (left)
        transportShuttle.speed = preview::ShuttleStepAccelerated();
      else
        SetShuttleSpeedPair(0, 0);
      StepShuttleFrames(left ? -1.0 : 1.0);
    }
    // The key is consumed even if no project could be stepped.
    return true;
  }
  // Keys pressed while a held arrow key winds are swallowed.
  if (key && preview::IsKeyShuttleRunning()) return true;
  if (transportShuttle.running != 0 && key && transportShuttle.active &&
      (transportShuttle.mode == 6 || transportShuttle.mode == 7))
    return true;
  if (message->message == WM_MOUSEWHEEL) {
    // The wheel turns the shuttle control under the cursor, focused or not.
    POINT at{};
    GetCursorPos(&at);
    HWND under = WindowFromPoint(at);
    if (peers::IsShuttleControl(under))
      return SendMessage(under, message->message, message->wParam, message->lParam) != 0;
  }
  return false;
}

namespace {
// Ends a mode only if it is the active one, so a late call for mode 3 cannot stop mode 6.
void EndShuttleModeOf(int32_t mode) {
  TransportShuttle& shuttle = transportShuttle;
  if (!shuttle.active || shuttle.mode != mode) return;
  // Modes 2 and 5 leave the sum of the pair as the speed: 1.5 and -0.5 give 1.0.
  if (mode == 2 || mode == 5) shuttle.speed = shuttle.speedPair[0] + shuttle.speedPair[1];
  shuttle.active = false;
  shuttle.mode = 0;
}
}  // namespace

void EndTransportShuttleMode(int32_t mode) { EndShuttleModeOf(mode); }
void EndCurrentTransportShuttleMode() {
  if (transportShuttle.mode >= 1 && transportShuttle.mode <= 7) EndShuttleModeOf(transportShuttle.mode);
}

// The pair is stored first, as the call that follows takes no arguments and could only find it in
// the shared record. The speed becomes that call's result, not the sum.
void SetShuttleSpeedPair(double a, double b) {
  transportShuttle.speedPair[0] = a;
  transportShuttle.speedPair[1] = b;
  transportShuttle.speed = preview::ShuttleStepAccelerated();
}

// The shuttle's own project takes precedence. If it is set but no longer known, the answer is
// false, without falling back to the current one.
bool CanShuttleOperate() {
  ProjektInfo* project = transportShuttle.project ? transportShuttle.project : GetCurrentProject();
  return project && IsKnownProjekt(project);
}

// Moves by frames converted to samples. With pi_Periods 48000 and pi_FrameRate 25 a frame is 1920
// samples, so one step back from 10000 gives 8080, and from 1000 it is held at 0. The frame rate
// is tested first because it is the divisor.
void StepShuttleFrames(double frames) {
  ProjektInfo* project = transportShuttle.project ? transportShuttle.project : GetCurrentProject();
  if (!project || !IsKnownProjekt(project) || project->pi_FrameRate <= 0) return;
  const int32_t start = GetStartMarkerPos(project);
  // Starts from the marker, so moves made elsewhere are taken up. The stored position serves only
  // when the marker's is negative.
  if (start >= 0) transportShuttle.position = start;
  double position = transportShuttle.position + frames * project->pi_Periods / project->pi_FrameRate;
  position = std::clamp(position, 0.0, static_cast<double>(project->pi_Size));
  transportShuttle.position = position;
  SetStartMarkerPos(project, static_cast<int32_t>(std::lround(position)), false);
}
