/*
 * Runs one scrub at a time from file-level state. A start stores length and position, sets the
 * project's range to them, shows the frame there and begins playback if some object has sound; a
 * move shifts the range and shows the new frame; a stop ends playback and puts the play switches
 * back. Moves and stops do nothing until a start has set the running flag, and a second start is
 * refused while it is set.
 */
#include "model/objects/Scrubbing.h"

#include <atomic>

#include "model/objects/ObjectEditServices.h"
#include "model/records/Lookups.h"
#include "model/records/PlaybackServices.h"
#include "model/services/Traversal.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

// Source kinds whose sound a scrub plays.
constexpr uint32_t kScrubSoundKinds = 0xB;

struct ScrubState {
  int32_t length = 0;
  int32_t position = 0;
  uint32_t savedPlaySwitches = 0;
};
// Plain fields, so the timer thread gets the atomic flag alone and these stay with the start,
// move, stop and reset calls.
ScrubState Scrub;
// Asked by the playback clocks on the timer thread while the UI thread
// starts and stops the scrub.
std::atomic<bool> Scrubbing{false};

}  // namespace

bool IsScrubbing() { return Scrubbing.load(); }

void ResetScrubState() {
  Scrub = ScrubState{};
  Scrubbing = false;
}

PlayListEntry* FindFirstSoundObject(ProjektInfo* projekt) {
  if (!projekt) return nullptr;
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* o : ObjectsOf(track))
      if (ObjectKind(o) & kScrubSoundKinds) return o;
  return nullptr;
}

bool StartScrubbing(ProjektInfo* projekt, int32_t length, int32_t position) {
  if (!projekt || Scrubbing.load()) return false;
  const ObjectEditServices& services = GetObjectEditServices();
  if (services.showVideoFrameAt) services.showVideoFrameAt(projekt, position);
  Scrubbing = true;
  Scrub.length = length;
  Scrub.position = position;
  projekt->pi_RangeInfo.ri_Left = position;
  // Position 5000 with length 10000 gives the range 5000 to 15000.
  projekt->pi_RangeInfo.ri_Right = position + length;
  if (FindFirstSoundObject(projekt)) {
    Scrub.savedPlaySwitches = projekt->pi_PlaySwitches;
    // Clearing this bit lets the range repeat; the switches are saved first because the change is
    // made in the project itself.
    projekt->pi_PlaySwitches &= ~PLAY_LOOP_OFF;
    if (services.startPlayback) services.startPlayback(projekt, position, position + length);
  }
  return true;
}

void MoveScrubPosition(ProjektInfo* projekt, int32_t position) {
  // A pointer resting in place requests no new frame.
  if (!projekt || !Scrubbing.load() || position == Scrub.position) return;
  Scrub.position = position;
  projekt->pi_RangeInfo.ri_Left = position;
  projekt->pi_RangeInfo.ri_Right = position + Scrub.length;
  const ObjectEditServices& services = GetObjectEditServices();
  if (services.showVideoFrameAt) services.showVideoFrameAt(projekt, position);
}

bool StopScrubbing(ProjektInfo* projekt) {
  if (!projekt || !Scrubbing.load()) return false;
  const ObjectEditServices& services = GetObjectEditServices();
  if (services.isPlaying && services.isPlaying(projekt) && services.stopPlayback) services.stopPlayback(projekt);
  // Same test as at the start: without a sound object no switches were saved.
  if (FindFirstSoundObject(projekt)) projekt->pi_PlaySwitches = Scrub.savedPlaySwitches;
  // Cleared before the last call, so code asking IsScrubbing during it already gets false.
  Scrubbing = false;
  playback::StopPlaybackAndSetCursor(projekt, true);
  return true;
}
