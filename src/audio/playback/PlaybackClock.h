// The playback clock: how far playback has got, in samples, from the system
// time since the last synchronisation with the device; the delivery of the
// position and meter events whose time has come; the play cursor; and the
// broadcast of playback start and stop.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win/WinTypes.h"

struct PlayUnit;
struct ProjektInfo;

// Written by the thread that synchronises (the user-interface thread for
// wave-out, the timer for the looping output), read by every thread.
struct PlaybackClockFields {
  std::atomic<DWORD> referenceTime{0};          // ms of the last synchronisation
  std::atomic<int64_t> referenceOffset{0};      // played ms at the reference time
  std::atomic<int64_t> referenceDevicePosition{0};
  std::atomic<int64_t> lastDevicePosition{0};
  std::atomic<DWORD> lastDoneTime{0};
  std::atomic<DWORD> startTime{0};
  std::atomic<int64_t> lastPlayTime{0};         // keeps the clock from going back
  std::atomic<int32_t> sampleRate{0};
  std::atomic<int64_t> devicePosition{0};       // frames the looping output has played
};
PlaybackClockFields& PlaybackClock();

// Every field 0 (a unit is being prepared).
void ClearPlaybackClock();
// The clock starts now at 0 for the rate.
void StartPlaybackClock(int32_t sampleRate);
// Synchronises with the device: `position` frames have been played now.
void SyncPlaybackClock(int64_t position, int32_t sampleRate);

// The current play time in samples, never less than a value returned before
// during the same playback.
int64_t GetPlayTimeSamples();
// Stop-at check, then the latest due position becomes the play position and
// the due meter levels go to the meters; `consume` removes what was
// delivered.
void DeliverPlaybackEvents(PlayUnit* unit, bool consume);
// The main frame's timer tick while playing: the due positions and levels
// reach the cursor, the monitor and the meters, then frames ahead of the
// shown one are rendered into the out-frame cache.
void PrepCacheFrame(PlayUnit* unit);
void ClearPlaybackEventQueues();
// The latest due position without removing it (the looping output's video).
int32_t ReadQueuedPlayPosition();
// Draws the cursor where the unit plays now (erases it at -1).
int32_t RedrawPlayCursor(PlayUnit* unit);
// Events 5 starting, 6 stopped, 7 playing, 28 end of play-once; the main
// frame then gets the idle update (1171).
void NotifyProjektEvent(ProjektInfo* projekt, int32_t event);
// The mixer's strips switch to the play state (at prepare and at the stop).
int32_t RefreshTrackDisplaysForPlayback(ProjektInfo* projekt, bool playing);
// A video tick of a timer while the shuttle holds a nudge direction: the
// START marker moves one nudge step, on the interface thread with the next
// delivery of the events.
void NoteNudgeTick(const PlayUnit* unit);
// The levels of the last delivered meter events (master: track -1).
struct DeliveredMeter {
  int32_t left = 0;
  int32_t right = 0;
  int32_t track = -1;
  int64_t time = 0;
};
DeliveredMeter LastDeliveredMeter();
