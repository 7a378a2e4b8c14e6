/*
 * Keeps the picture in step with the sound during wave-out playback. A tick turns the queued play
 * position into a frame number and draws only when that number has moved on from the last one
 * shown. RenderCacheFramesAhead starts from the same last-frame number and fills the cache, so
 * both depend on it being set. The tick does nothing while no timer is running, even when it is
 * called directly.
 */
#include "audio/playback/VideoClock.h"

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/output/UnifiedOutput.h"
#include "audio/playback/DirectSoundOutput.h"
#include "audio/preview/TransportCommands.h"
#include "core/log/PlaybackValues.h"
#include "core/memory/ProgramBase.h"
#include "core/text/TimeFormat.h"
#include "model/objects/Scrubbing.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/media/AudioDevice.h"
#include "platform/ui/User.h"
#include "platform/win/LockRank.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheMonitor.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/engine/PerfStage.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"
#include "video/media/FrameReads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace video_clock_impl {

// Guards the start of the timer and the body of a tick; stopping works on the atomic id alone.
RankedMutex<std::mutex> g_clockLock(LockRank::VideoClock, "video clock lock");
// Zero means no timer. Stop and the running query read it without the lock, hence the atomic.
std::atomic<UINT> g_timer{0};
// The last frame the clock saw at a real position, and when.
int32_t g_lastRealFrame = -1;
DWORD g_lastRealTime = 0;

bool IsArrangement(const ProjektInfo* project) { return project && project->pi_Type == PROJEKT_MOVIE; }

void TimerProc(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { VideoClockTick(); }

}  // namespace video_clock_impl

void StartVideoClockTimer() {
  namespace impl = video_clock_impl;
  const FrameCacheSettings& settings = GetFrameCacheSettings();
  if (!settings.useMultiMediaTimerForVideoPlayback) return;
  std::lock_guard hold(impl::g_clockLock);
  // A second start leaves the running timer and its last real frame as they are.
  if (impl::g_timer) return;
  impl::g_lastRealFrame = -1;
  impl::g_lastRealTime = timeGetTime();
  // A configured period of 0 or less becomes 1.
  const UINT period = static_cast<UINT>(std::max(1, settings.videoTimerPeriod));
  impl::g_timer = JxMediaSetTimer(period, impl::TimerProc, 0);
}

void StopVideoClockTimer() {
  // The exchange hands the id to one caller only, so two stops cannot kill the same timer twice.
  const UINT id = video_clock_impl::g_timer.exchange(0);
  if (id) JxMediaKillTimer(id);
}

bool IsVideoClockTimerRunning() { return video_clock_impl::g_timer != 0; }

void DrawCacheFrame(ProjektInfo* project, int32_t position) {
  PerfStage stage(&PT_DrawCacheFrame);
  const FrameCacheSettings& settings = GetFrameCacheSettings();
  if (!settings.useDynamicFrameCache) {
    DrawRealTimeBMPandAVI(project, position, DRBAA_WHILE_PLAYING);
    return;
  }
  ShowPlaybackFrame(project, position);
  // Mode 2 delivers events after each shown frame; mode 1 does it in RenderCacheFramesAhead after
  // each rendered one.
  if (settings.cursorDrawMode == 2) DeliverPlaybackEvents(GetPlayUnit(project), false);
  UpdateFrameCacheOverload(project, position);
}

void VideoClockTick() {
  namespace impl = video_clock_impl;
  if (!PlaybackIsPlaying.load() || GetAbortFlag()) return;
  PerfStage stage(&PT_TimeFuncVideo);
  bool marked = false;
  const auto mark = [&marked](COLORREF colour) {
    MarkCacheTimeStrip(colour);
    marked = true;
  };
  {
    std::unique_lock hold(impl::g_clockLock, std::try_to_lock);
    // A tick that finds the clock busy (the timer being stopped) is skipped.
    if (!hold.owns_lock() || !impl::g_timer) return;
    if (PlayUnits[0].pu_State == PU_STATE_RUNNING) mark(0xDCDCDC);
    ProjektInfo* project = GetCurrentProject();
    if (!project || !(InitialSettings.flags & kFlagsVideoFollowsAudio) || GetAbortFlag() || IsScrubbing() ||
        GetTransportShuttle().positionMode == 8) {
      mark(0x008080);
    } else {
      const int32_t queued = ReadQueuedPlayPosition();
      NoteNudgeTick(&PlayUnits[0]);
      // From here on the position lies on a frame boundary, so the frame number and the drawn
      // position agree.
      int32_t position = SnapToFrameGridRounded(project, queued, 0.5);
      const ProjectTimeInfo time = GetProjektTimeInfo(project);
      if (position >= 0 && time.frameRate > 0 && time.frameRate <= 1000 && time.periods > 0) {
        // At 44100 Hz and 25 frames a second, position 88200 gives frame 50.
        int32_t frame = static_cast<int32_t>(position * time.frameRate / time.periods);
        const DWORD now = timeGetTime();
        // A result of 0 or more means the right button is up. While it is held, or at position 0,
        // the frame is extrapolated: last real frame 50 at 25 frames a second, 220 ms later, gives
        // 50 + 5 = 55.
        if (position > 0 && GetAsyncKeyState(VK_RBUTTON) >= 0) {
          impl::g_lastRealFrame = frame;
          impl::g_lastRealTime = now;
        } else if (impl::g_lastRealFrame >= 0) {
          // Between the sound's positions the picture goes on by the clock.
          frame = impl::g_lastRealFrame + static_cast<int32_t>(time.frameRate * (now - impl::g_lastRealTime) * 0.001);
          position = static_cast<int32_t>(FramesToSamples(&time, frame));
        }
        // The first tick only seeds the number, so the test below sees no advance and drawing
        // begins with a later frame.
        if (GetLastFrameNumber() < 0) SetLastFrameNumber(frame, true);
        if (PlayUnits[0].pu_PlayMode == PLAY_MODE_PROJECT && impl::IsArrangement(project) && frame > 0) {
          const int32_t last = GetLastFrameNumber();
          // Any step forward is drawn, a step back only beyond 10 frames, so small jitter does not
          // flicker. With 100 shown last, 101 and 89 are drawn but 95 is not.
          if (frame + 10 < last || frame > last) {
            SetLastFrameNumber(frame, true);
            DrawCacheFrame(project, position);
            PlayUnits[0].pu_PlayPosition = position;
            mark(0x0000FF);
          } else {
            mark(0xB4B4FF);
          }
        } else {
          mark(0x800080);
        }
      }
    }
  }
  if (!marked) MarkCacheTimeStrip(0xC800C8);
}

void RenderCacheFramesAhead(PlayUnit* unit) {
  const FrameCacheSettings& settings = GetFrameCacheSettings();
  ProjektInfo* project = unit ? unit->pu_Project : nullptr;
  if (!settings.useDynamicFrameCache || !project || GetLastFrameNumber() < 0) return;
  // A cache that is already full is left alone.
  if (CountOutFrames() >= settings.maxFrameCaches) return;
  const ProjectTimeInfo time = GetProjektTimeInfo(project);
  const int32_t left = static_cast<int32_t>(std::lround(SamplesToFrames(&time, project->pi_RangeInfo.ri_Left)));
  const int32_t right = static_cast<int32_t>(std::lround(SamplesToFrames(&time, project->pi_RangeInfo.ri_Right)));
  // The unit plays by the switches it took at its start (or a play-once
  // toggle since), not by what the movie holds now.
  const bool once = (unit->pu_ProjectFlags & PLAYMODE_ONCE) != 0;
  int32_t current = GetLastFrameNumber();
  int32_t rendered = 0;
  for (int32_t i = 0; i < settings.maxFrameCaches && rendered < settings.numberOfReLoadFrames; ++i) {
    int32_t frame = current + i;
    if (right > left && frame > right) {
      if (once) break;
      // Shifts the base so that later passes count on from the left edge. With range 10 to 20 and
      // last frame 19, passes 0 to 3 visit 19, 20, 10 and 11.
      current = left - i;
      frame = left;
    }
    const int32_t at = static_cast<int32_t>(FramesToSamples(&time, frame));
    // A frame already cached uses up a pass but not the reload quota.
    if (!FindOutFrameCacheNode(project, at)) {
      PerfStage stage(&PT_PrepCacheFrame, true);
      MarkCacheTimeStrip(0xFF0000);
      RenderFrameIntoCache(project, at);
      MarkCacheTimeStrip(0xFF6400);
      ++rendered;
      if (settings.cursorDrawMode == 1) DeliverPlaybackEvents(unit, false);
    }
    // Under overload, where several video objects overlap, one pass is enough for this call;
    // holding the numeric minus key keeps the loop going.
    if (IsFrameCacheOverloaded() && CountVideoObjectsAt(project, at) > 1 && GetAsyncKeyState(VK_SUBTRACT) >= 0)
      break;
  }
}
