#include "audio/playback/PlaybackClock.h"

#include "audio/playback/VideoClock.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "audio/output/PeakMeters.h"
#include "audio/playback/DirectSoundOutput.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/SmartPreviewObject.h"
#include "core/events/PlayPosition.h"
#include "core/events/PlaybackEvent.h"
#include "core/log/Logger.h"
#include "core/log/PlaybackValues.h"
#include "core/memory/ProgramBase.h"
#include "model/objects/Scrubbing.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/media/AudioDevice.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "video/media/FrameReaderThread.h"

namespace {
constexpr uint32_t kFlagsAutoScroll = 0x1;  // "Factors" "Flags"
std::mutex meterLock;
DeliveredMeter lastMeter;
// Nudge steps the timers counted (forward positive); the marker list is the
// interface thread's, so they are applied there.
std::atomic<int32_t> pendingNudges{0};

void ApplyPendingNudges(ProjektInfo* project) {
  const int32_t steps = pendingNudges.exchange(0);
  if (!steps || !project) return;
  MarkerListEntry* start = FindCursorEntry(project, MARKER_START, nullptr);
  if (!start) return;
  const double target = start->mle_StartSample + steps * GetNudgeStep(project, false);
  MoveCursorEntry(project, start, static_cast<int32_t>(std::clamp(target, 0.0, double(project->pi_Size))), -1, 0,
                  nullptr);
}
}  // namespace

void NoteNudgeTick(const PlayUnit* unit) {
  const int32_t direction = unit ? unit->pu_DSNudge.load() : 0;
  if (direction == 1) ++pendingNudges;
  if (direction == 2) --pendingNudges;
}

PlaybackClockFields& PlaybackClock() {
  static PlaybackClockFields clock;
  return clock;
}

void ClearPlaybackClock() {
  PlaybackClockFields& c = PlaybackClock();
  c.referenceTime = 0;
  c.referenceOffset = 0;
  c.referenceDevicePosition = 0;
  c.lastDevicePosition = 0;
  c.lastDoneTime = 0;
  c.startTime = 0;
  c.lastPlayTime = 0;
  c.devicePosition = 0;
}

void StartPlaybackClock(int32_t sampleRate) {
  PlaybackClockFields& c = PlaybackClock();
  const DWORD now = JxMediaTimeMs();
  c.sampleRate = sampleRate;
  c.referenceOffset = 0;
  c.referenceDevicePosition = 0;
  c.lastDevicePosition = 0;
  c.devicePosition = 0;
  c.lastPlayTime = 0;
  c.startTime = now;
  c.lastDoneTime = now;
  c.referenceTime = now;
}

void SyncPlaybackClock(int64_t position, int32_t sampleRate) {
  if (sampleRate <= 0) return;
  PlaybackClockFields& c = PlaybackClock();
  const DWORD now = JxMediaTimeMs();
  c.sampleRate = sampleRate;
  c.referenceDevicePosition = position;
  c.referenceOffset = position * 1000 / sampleRate;
  c.referenceTime = now;
}

int64_t GetPlayTimeSamples() {
  PlaybackClockFields& c = PlaybackClock();
  const int32_t rate = c.sampleRate;
  const int64_t ms = static_cast<int64_t>(static_cast<int32_t>(JxMediaTimeMs() - c.referenceTime)) + c.referenceOffset;
  const int64_t samples = rate > 0 ? ms * rate / 1000 : 0;
  // Two threads may ask at once: the larger answer wins.
  int64_t last = c.lastPlayTime;
  while (true) {
    if (last > 0 && last > samples) return last;
    if (c.lastPlayTime.compare_exchange_weak(last, samples)) return samples;
  }
}

void PrepCacheFrame(PlayUnit* unit) {
  if (!PlaybackIsPlaying.load() || !unit) return;
  DeliverPlaybackEvents(unit, true);
  RenderCacheFramesAhead(unit);
}

void DeliverPlaybackEvents(PlayUnit* unit, bool consume) {
  const int64_t t = GetPlayTimeSamples();
  const int64_t stopAt = PlaybackStopAt;
  if (stopAt >= 0 && t > stopAt) {
    ProjektInfo* project = GetCurrentProject();
    StopPlaybackAndNotify(project);
    PlaybackToggleState = 0;
    // In the record screen a movie that has played to its end goes back to
    // its start.
    if (project && preview::MainFrameWorkMode() == 0) MoveStartMarkerToBegin(project);
    return;
  }
  if (!unit) return;
  ApplyPendingNudges(unit->pu_Project);
  PlaybackEventQueues& queues = PlaybackEvents();
  bool found = false;
  int32_t position = 0;
  int64_t latest = -1;
  {
    std::lock_guard hold(queues.lock);
    const bool remove = consume && unit->pu_State == PU_STATE_RUNNING;
    // The queue is in time order: the due events are at its front.
    size_t due = 0;
    for (const PositionEvent& event : queues.positions) {
      if (event.pe_Time >= t) break;
      if (event.pe_Time > latest) {
        latest = event.pe_Time;
        position = event.pe_Position;
        found = true;
      }
      ++due;
    }
    if (remove) queues.positions.erase(queues.positions.begin(), queues.positions.begin() + static_cast<long>(due));
  }
  if (found && latest > 0) {
    PlayUnits[0].pu_PlayPosition = position;
    RedrawPlayCursor(&PlayUnits[0]);
  }
  size_t delivered = 0;
  {
    std::lock_guard hold(queues.lock);
    for (const MeterEvent& event : queues.meters) {
      if (event.me_Time >= t) break;
      {
        std::lock_guard<std::mutex> keep(meterLock);
        lastMeter = {event.me_Left, event.me_Right, event.me_TrackIndex, event.me_Time};
      }
      peers::SetMixerMeterLevels(unit->pu_Project, event.me_TrackIndex, event.me_Left, event.me_Right);
      ++delivered;
    }
    if (consume) queues.meters.erase(queues.meters.begin(), queues.meters.begin() + static_cast<long>(delivered));
  }
  if (delivered && unit->pu_Project && unit->pu_Project == PlayUnits[0].pu_Project && PlaybackIsPlaying)
    peers::RedrawMixerMeters(unit->pu_Project);
}

DeliveredMeter LastDeliveredMeter() {
  std::lock_guard<std::mutex> keep(meterLock);
  return lastMeter;
}

void ClearPlaybackEventQueues() {
  ResetPlaybackEvents();
  pendingNudges = 0;
}

int32_t ReadQueuedPlayPosition() {
  static std::atomic<int64_t> lastTime{0};
  static std::atomic<int32_t> lastPosition{0};
  const int64_t t = GetPlayTimeSamples();
  const int64_t before = lastTime.exchange(t);
  if (t < before && before - t < 44100)
    TraceLog("SampleCountLow %8ld LastSampleCount %8ld Dif %8ld\n", static_cast<long>(t), static_cast<long>(before),
             static_cast<long>(before - t));
  const int64_t stopAt = PlaybackStopAt;
  if (stopAt >= 0 && t > stopAt) {
    TraceLog("Was tue ich hier?\n");
    return 0;
  }
  PlaybackEventQueues& queues = PlaybackEvents();
  int64_t latest = -1;
  int32_t position = -1;
  {
    std::lock_guard hold(queues.lock);
    for (const PositionEvent& event : queues.positions) {
      if (event.pe_Time >= t) break;
      if (event.pe_Time > latest) {
        latest = event.pe_Time;
        position = event.pe_Position;
      }
    }
  }
  if (position < 0) return lastPosition;
  const int32_t previous = lastPosition.exchange(position);
  if (position < previous && previous - position < 44100)
    TraceLog("Position %8ld LastPosition %8ld Dif %8ld\n", static_cast<long>(position), static_cast<long>(previous),
             static_cast<long>(previous - position));
  return position;
}

int32_t RedrawPlayCursor(PlayUnit* unit) {
  if (!unit || !unit->pu_Project) return 0;
  const int32_t position = unit->pu_PlayPosition;
  const int32_t drawn = unit->pu_DrawnPosition;
  if (drawn == position) return 0;
  ProjektInfo* project = unit->pu_Project;
  // A media project's cursor is drawn by the recording dialog when it is
  // shown, else by the tempo dialogs.
  if (project->pi_Type != PROJEKT_MOVIE && !peers::DrawCaptureDialogCursor(project, drawn, position))
    peers::DrawTempoDialogCursor(project, drawn, position);
  unit->pu_DrawnPosition = position;
  PlaybackUpdatePositionDisplay(unit->pu_Project, position);
  // The views draw the cursor and follow it; the disc maker hears of the
  // chapter marks crossed.
  events::OnPlayPosition().Publish({project, drawn, position, GetArrangerCursorColor()});
  // A new frame only; the video clock, or the looping output's timer when
  // the picture follows the sound's clock, shows the frames itself.
  if (position < 0 || IsVideoClockTimerRunning() || IsScrubbing()) return 0;
  if (unit->pu_UseDirectSound && (InitialSettings.flags & kFlagsVideoFollowsAudio)) return 0;
  const ProjectTimeInfo time = GetProjektTimeInfo(project);
  if (time.frameRate > 0 && time.periods > 0) {
    const double at = SnapToFrameGridRounded(project, position, 0.5);
    const auto frame = static_cast<int32_t>(std::floor(at * time.frameRate / time.periods + 0.5));
    if (frame == GetLastFrameNumber()) return 0;
    SetLastFrameNumber(frame, true);
  }
  // A picture that does not follow the sound's clock gives way while the
  // device waits for more than one buffer.
  if ((InitialSettings.flags & kFlagsVideoFollowsAudio) || PlaybackReturnedBuffers < 2)
    PlaybackShowFrame(project, position);
  return 0;
}

void NotifyProjektEvent(ProjektInfo* projekt, int32_t event) {
  // Every listener of the program hears of it: the monitor, the mixer's
  // transport, the views, the recorder's bar, the wizards, the play-out, the
  // disc maker's preview, the effect previews and a temporary play mode.
  events::OnPlaybackEvent().Publish({projekt, event});
  // The smart preview learns that playback runs, or ends its preview; the
  // frame reader's background work waits while the sound plays.
  if (event == PLAYBACK_EVENT_STARTING) {
    SetSmartPreviewPlaybackState(true);
    GetCacheThread().SetPaused(true);
  }
  if (event == PLAYBACK_EVENT_STOPPED) {
    RefreshTrackDisplaysForPlayback(projekt, false);
    SetSmartPreviewPlaybackState(false);
    // Views that followed the cursor are drawn whole again.
    if (projekt && (InitialSettings.flags & kFlagsAutoScroll)) views::RedrawProjektViews(projekt, 0);
    GetCacheThread().SetPaused(false);
  }
  if (HWND frame = PlaybackMainFrame()) PostMessage(frame, WM_IDLE_UPDATE_COMMANDS, 0, 0);
}

// The bit of a view mode's flags that shows the picture track.
constexpr uint64_t kViewModeShowsPictureTrack = 0x40;

int32_t RefreshTrackDisplaysForPlayback(ProjektInfo* projekt, bool playing) {
  if (!projekt) return 0;
  // A movie whose window mode shows the picture track needs its view.
  if (projekt->pi_Type == PROJEKT_MOVIE && (views::ViewModeFlags(projekt->pi_DrawMode) & kViewModeShowsPictureTrack) &&
      !IsProjektOpenInView(projekt))
    return 0;
  peers::SetMixerStripsPlaying(projekt, playing);
  return 1;
}
